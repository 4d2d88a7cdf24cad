#include "app/simulatorplacement.h"

#include "app/log.h"
#include "app/mainform.h"

#include <QtCore/QEvent>
#include <QtCore/QMetaObject>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtGui/QWindowStateChangeEvent>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <utility>

namespace zyl {

namespace {

// How often the windows are put right again while a window manager
// settles their frames (a manager that will not have it keeps its way),
// and for how long after the manager last moved, sized or framed a window
// a window moved elsewhere was moved by the manager rather than by the
// operator.
constexpr int kCorrections = 6;
constexpr int kSettlingMs = 1500;

constexpr Qt::WindowStates kFullStates = Qt::WindowMaximized | Qt::WindowFullScreen;

QMargins toolkitFrame(const QWidget& w)
{
    const QRect f = w.frameGeometry();
    const QRect g = w.geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// A window manager places a window that is mapped anew by its own rule, and
// a geometry the toolkit believes the window already has sends nothing: it
// is always sent. The client area is given, so the manager puts its frame
// around it where it is.
void placeClient(QWidget* w, QRect client)
{
    if (w->geometry() == client)
        w->setGeometry(client.translated(1, 0));
    w->setGeometry(client);
}

} // namespace

TSimulatorPlacement::TSimulatorPlacement(TMainForm& form, QWidget* simulator)
    : QObject(&form), m_form(&form), m_symulator(simulator), m_frameMargins(toolkitFrame)
{
    form.installEventFilter(this);
    if (simulator)
        simulator->installEventFilter(this);
}

void TSimulatorPlacement::setFrameMargins(FrameMargins margins)
{
    m_frameMargins = margins ? std::move(margins) : FrameMargins(toolkitFrame);
}

bool TSimulatorPlacement::eventFilter(QObject* o, QEvent* e)
{
    if (!m_form || !m_symulator)
        return QObject::eventFilter(o, e);
    if (o == m_symulator.data()) {
        switch (e->type()) {
        case QEvent::Show:
            // Placed before the window system maps it; again at each show
            // unless the operator has put it somewhere else.
            if (!m_reshowing && m_form->isVisible() && (!m_placed || !movedByOperator())) {
                startSettling();
                place(true);
            }
            break;
        case QEvent::Hide:
            // Gone by the program's (or the operator's) hand, not with a
            // minimised main window.
            if (!m_reshowing && !e->spontaneous())
                QMetaObject::invokeMethod(this, [this] { giveBack(); }, Qt::QueuedConnection);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            // Framed by the manager: its frame is known now.
            if (m_placed) {
                managerBusy();
                settleLater();
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(o, e);
    }

    if (e->type() == QEvent::Show && !m_mainShown && m_symulator->isVisible()) {
        // The simulator came first (chosen at the splash): the main window
        // makes its room before the window system maps it, so it never
        // opens over the simulator.
        makeRoomBeforeMap();
    }
    if (e->type() == QEvent::WindowStateChange) {
        // Its frame as it was: the manager frames it for the new state later.
        m_stateFrame = m_frameMargins(*m_form);
        const bool pelne = m_form->windowState() & kFullStates;
        const bool bylo = static_cast<QWindowStateChangeEvent*>(e)->oldState() & kFullStates;
        if (!pelne && bylo && m_operatorMaximised) {
            // Restored by the operator: where the manager puts it back is
            // the operator's, the simulator follows it.
            m_corrections = 0;
            m_restoredFrom = m_form->geometry();
        } else {
            m_restoredFrom.reset();
        }
        if (!pelne)
            m_operatorMaximised = false;
        else if (!bylo && !m_changingState && m_placed)
            m_operatorMaximised = true;
    } else if (m_stateFrame && m_frameMargins(*m_form) != *m_stateFrame) {
        m_stateFrame.reset();
    }
    if (e->type() == QEvent::Show && !m_mainShown) {
        m_mainShown = true;
        // A window manager that met the tool window before its main window
        // does not keep it above that window (a click in the main window
        // would bury it): it is shown anew after the main window's show, so
        // the manager ties the two, and raised without taking the keyboard.
        QPointer<TSimulatorPlacement> ja = this;
        QMetaObject::invokeMethod(
            this,
            [ja] {
                QWidget* f = ja ? ja->m_symulator.data() : nullptr;
                if (!f || !f->isVisible())
                    return;
                ja->m_reshowing = true;
                f->hide();
                f->show();
                ja->m_reshowing = false;
                f->raise();
                ja->settleLater();
            },
            Qt::QueuedConnection);
    }
    switch (e->type()) {
    case QEvent::Show:
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::WindowStateChange:
    case QEvent::WindowActivate:
        if (m_placed) {
            managerBusy();
            settleLater();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(o, e);
}

QMargins TSimulatorPlacement::frameMargins(const QWidget* w) const
{
    if (!w)
        return {};
    const QMargins m = m_frameMargins(*w);
    if (!m.isNull())
        return m;
    const QWidget* inny = w == m_form.data() ? m_symulator.data() : static_cast<const QWidget*>(m_form.data());
    return inny ? m_frameMargins(*inny) : QMargins();
}

QRect TSimulatorPlacement::frameOf(const QWidget* w) const
{
    return w->geometry().marginsAdded(frameMargins(w));
}

QRect TSimulatorPlacement::available() const
{
    QScreen* ekran = m_form && m_form->screen() ? m_form->screen() : QGuiApplication::primaryScreen();
    return ekran ? ekran->availableGeometry() : QRect();
}

// The simulator's frame size: what it asks for, or has once shown.
QSize TSimulatorPlacement::simulatorFrame() const
{
    QWidget* f = m_symulator.data();
    f->ensurePolished();
    const QSize rozmiar = f->testAttribute(Qt::WA_Resized) ? f->size() : f->sizeHint();
    return rozmiar.grownBy(frameMargins(f));
}

std::optional<TToolWindowRoom> TSimulatorPlacement::room(QRect ekran) const
{
    QWidget* f = m_symulator.data();
    return RoomForToolWindow(ekran, m_form->minimumSize().grownBy(frameMargins(m_form.data())), simulatorFrame(),
                             f->minimumSizeHint().expandedTo(f->minimumSize()).grownBy(frameMargins(f)));
}

// The window system keeps a client area where it was put when it frames
// it: one elsewhere was put there by the operator.
bool TSimulatorPlacement::movedByOperator() const
{
    return !settling() && m_symulator->geometry().topLeft() != m_placedClient.topLeft();
}

bool TSimulatorPlacement::settling() const
{
    return m_corrections > 0 && !m_settling.hasExpired();
}

void TSimulatorPlacement::startSettling()
{
    m_corrections = kCorrections;
    m_settling.setRemainingTime(kSettlingMs);
}

// The settling time counts from the manager's last word, not from the
// placement: a manager slowed down (a loaded machine) may frame a window
// later than that time after the placement, and its frame must still be
// put right.
void TSimulatorPlacement::managerBusy()
{
    if (settling())
        m_settling.setRemainingTime(kSettlingMs);
}

void TSimulatorPlacement::placeSimulator(QRect frame)
{
    QWidget* f = m_symulator.data();
    const QRect klient = frame.marginsRemoved(frameMargins(f));
    if (f->geometry() != klient || !f->testAttribute(Qt::WA_WState_Visible))
        placeClient(f, klient);
    m_placedClient = klient;
    m_placed = true;
}

// The main window takes `r.owner`, the simulator `r.tool` (frames).
void TSimulatorPlacement::giveRoom(const TToolWindowRoom& r)
{
    TMainForm* form = m_form.data();
    // The layout the operator has now: when room is first made, or made
    // again for a main window maximised since; not while it settles.
    if (!m_lent || !m_ownerFrame || (form->windowState() & kFullStates))
        m_lent = TLentLayout{form->isMaximized(), form->normalGeometry().size(), {}};
    m_ownerFrame = r.owner;
    qCDebug(zylApp) << "simulator placement: room on" << available() << "main window" << r.owner
                    << "simulator" << r.tool << "frames" << frameMargins(form)
                    << frameMargins(m_symulator.data()) << "simulator's minimum"
                    << m_symulator->minimumSizeHint();
    fitOwner();
    placeSimulator(r.tool);
}

// The main window's frame to the part it was given, with the margins it
// has now (a manager frames it after the first try).
void TSimulatorPlacement::fitOwner()
{
    TMainForm* form = m_form.data();
    if (form->windowState() & kFullStates) {
        if (m_operatorMaximised) {
            // Maximised by the operator it stays so: the manager keeps it
            // within the width its part allows.
            capOwner();
            return;
        }
        m_changingState = true;
        form->setWindowState(form->windowState() & ~kFullStates);
        m_changingState = false;
    }
    placeClient(form, m_ownerFrame->marginsRemoved(frameMargins(form)));
    capOwner();
    // As the toolkit has it (within the window's minimum).
    if (m_lent)
        m_lent->given = form->geometry();
}

// No wider than its part (frame included): a window manager maximises the
// main window within that, and the operator's own sizing stops at the strip.
// Only the window system hears of it (the window's size hints): the widget
// itself, resized by the program while maximised, would take itself for
// restored while its manager keeps it maximised.
void TSimulatorPlacement::capOwner()
{
    TMainForm* form = m_form.data();
    QWindow* okno = form ? form->windowHandle() : nullptr;
    if (!okno || !m_ownerFrame)
        return;
    // Till the manager has framed it for a new state its frame is the old
    // one: the part with no side borders then (as a maximised window has
    // them), so the window the manager lays out now is never squeezed.
    const QMargins m = m_stateFrame ? QMargins() : frameMargins(form);
    const int szerokosc =
        std::max(form->minimumWidth(), std::min(m_ownerFrame->width() - m.left() - m.right(), form->maximumWidth()));
    const QSize najwiekszy(szerokosc, form->maximumHeight());
    if (okno->maximumSize() != najwiekszy)
        okno->setMaximumSize(najwiekszy);
    m_capped = true;
}

void TSimulatorPlacement::uncapOwner()
{
    if (!std::exchange(m_capped, false) || !m_form || !m_form->windowHandle())
        return;
    m_form->windowHandle()->setMaximumSize(m_form->maximumSize());
}

void TSimulatorPlacement::makeRoomBeforeMap()
{
    const QRect ekran = available();
    if (ekran.isEmpty())
        return;
    const QRect okno = m_form->isMaximized() ? ekran : frameOf(m_form.data());
    if (ToolWindowBeside(ekran, okno, simulatorFrame()))
        return;
    if (const std::optional<TToolWindowRoom> r = room(ekran)) {
        startSettling();
        giveRoom(*r);
    }
}

void TSimulatorPlacement::place(bool mayMakeRoom)
{
    TMainForm* form = m_form.data();
    const QRect ekran = available();
    if (ekran.isEmpty())
        return;
    const QSize rozmiar = simulatorFrame();
    // While the main window is still settling into the part it was given,
    // that part is where it will be.
    // A main window the operator maximised in its part is held there.
    const bool pelne = form->windowState() & kFullStates;
    const QRect okno = pelne && m_operatorMaximised && m_ownerFrame ? *m_ownerFrame
                       : pelne                                      ? ekran
                       : m_ownerFrame && settling()                 ? *m_ownerFrame
                                                                    : frameOf(form);
    if (const std::optional<QPoint> p = ToolWindowBeside(ekran, okno, rozmiar)) {
        placeSimulator(QRect(*p, rozmiar));
        return;
    }
    if (const std::optional<TToolWindowRoom> r = mayMakeRoom ? room(ekran) : std::nullopt) {
        giveRoom(*r);
        return;
    }
    QList<QList<QRect>> strony;
    for (int n = TPage::Linear; n < kPageCount; ++n)
        if (QWidget* p = form->page(TPage::Id(n)))
            strony << OperatorControls(*form, p);
    placeSimulator(QRect(ToolWindowFirstPlace(ekran, okno, rozmiar, OperatorControls(*form, form->page(TPage::Menu)),
                                              strony),
                         rozmiar));
}

void TSimulatorPlacement::settleLater()
{
    if (m_settlePending)
        return;
    m_settlePending = true;
    QMetaObject::invokeMethod(this, [this] { settle(); }, Qt::QueuedConnection);
}

void TSimulatorPlacement::settle()
{
    m_settlePending = false;
    TMainForm* form = m_form.data();
    QWidget* f = m_symulator.data();
    if (!form || !f || !f->isVisible() || !form->isVisible() || form->isMinimized())
        return;
    const bool pelne = form->windowState() & kFullStates;
    const QRect glowne = form->geometry();
    const QRect symulator = f->geometry();
    if (m_ownerFrame && !pelne && settling()) {
        // The room again with the frames known now: the main window to its
        // part, the simulator's strip narrowed to what is left.
        const std::optional<TToolWindowRoom> r = room(available());
        if (r && (r->owner != *m_ownerFrame || frameOf(f) != r->tool))
            giveRoom(*r);
        else if (frameOf(form) != *m_ownerFrame)
            fitOwner();
    }
    if (m_ownerFrame && !pelne && m_lent && frameOf(form) == *m_ownerFrame) {
        // Where it was meant to be: the geometry the settings recognise as
        // the one given. A manager still busy with the window's state held it
        // elsewhere when it was asked, so what it had then is not that.
        m_lent->given = form->geometry();
    }
    // Moved by the operator meanwhile: it stays where it was put, and the
    // main window may take the strip it left.
    if (m_placed && movedByOperator()) {
        uncapOwner();
        return;
    }
    // Its part with the frame it has now (a manager frames a maximised
    // window without side borders).
    if (m_ownerFrame && (!pelne || m_operatorMaximised))
        capOwner();
    // Restored by the operator, it keeps its maximised place and size till
    // its manager has moved and sized it (it frames it anew first, and a
    // move and a size arrive apart, so till then it reads as one state's
    // frame around the other's place): the simulator stays put.
    if (m_restoredFrom && form->geometry().topLeft() != m_restoredFrom->topLeft()
        && form->size() != m_restoredFrom->size())
        m_restoredFrom.reset();
    // A maximised main window leaves no room unless it makes it again.
    if (!m_restoredFrom || pelne)
        place(pelne);
    if (form->geometry() != glowne || f->geometry() != symulator) {
        if (m_corrections > 0)
            --m_corrections;
        qCDebug(zylApp) << "simulator placement corrected: main window" << frameOf(form) << "simulator"
                        << frameOf(f) << "corrections left" << m_corrections;
    } else if (!m_frameMargins(*form).isNull() && !m_frameMargins(*f).isNull()
               && !(m_stateFrame && *m_stateFrame == m_frameMargins(*form))) {
        // Both framed and where they were meant to be, the main window
        // framed anew since its state last changed (a manager does so late):
        // from now on a move is the operator's.
        m_corrections = 0;
    }
}

// The simulator is gone: a main window still where it made room gets the
// operator's layout back.
void TSimulatorPlacement::giveBack()
{
    TMainForm* form = m_form.data();
    if (!form || !m_symulator || m_symulator->isVisible())
        return;
    const std::optional<TLentLayout> lent = std::exchange(m_lent, std::nullopt);
    m_ownerFrame.reset();
    m_corrections = 0;
    // A maximised main window fills the screen again (its manager sees the
    // size hints change).
    uncapOwner();
    if (!lent || !form->isVisible() || (form->windowState() & kFullStates) || form->geometry() != lent->given)
        return;
    if (lent->maximised) {
        m_changingState = true;
        form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        m_changingState = false;
    } else if (lent->normalSize.isValid()) {
        const QRect ekran = available();
        QSize rozmiar = lent->normalSize;
        if (!ekran.isEmpty())
            rozmiar = rozmiar.boundedTo(ekran.size().shrunkBy(frameMargins(form)));
        form->resize(rozmiar);
    }
}

std::optional<TLentLayout> LentLayoutOf(const QWidget& window)
{
    const auto* placement = window.findChild<const TSimulatorPlacement*>(QString(), Qt::FindDirectChildrenOnly);
    return placement ? placement->lentLayout() : std::nullopt;
}

QWidget* SimulatorWindowOf(const QWidget& window)
{
    return window.findChild<QWidget*>(QStringLiteral("SymulatorForm"), Qt::FindDirectChildrenOnly);
}

} // namespace zyl
