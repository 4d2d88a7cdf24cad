#include "app/pendingcommands.h"

#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/shell/emptypage.h"
#include "core/global.h"
#include "core/language.h"

#include <QtCore/QEvent>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>

#include <iterator>

namespace zyl {

namespace {

enum class TCel {
    Strona,            // a measurement page (not a TEmptyPage any more)
};

struct TWpis {
    const char* nazwa;  // objectName of the button or menu item
    TCel cel;
    int strona;         // for TCel::Strona
};

// One line per control; the line goes once its page or window is built.
constexpr TWpis kTabela[] = {
    {"MenuPredkoscBitBtn", TCel::Strona, 6},
    {"MenuProstoliniowoscBitBtn", TCel::Strona, 7},
    {"DSBitBtn", TCel::Strona, 7},
    {"MenuPitchBitBtn", TCel::Strona, 7},
    {"MenuMapaPlaskosciBitBtn", TCel::Strona, 10},
    {"RownolegloscBitBtn", TCel::Strona, 10},
    {"ProstopadloscBitBtn", TCel::Strona, 10},
    {"MenuFFTBitBtn", TCel::Strona, 11},
    {"DynamicBitBtn", TCel::Strona, 15},
    {"DPBitBtn", TCel::Strona, 16},
    {"DCBitBtn", TCel::Strona, 17},
    {"DP3DBitBtn", TCel::Strona, 18},
    {"MenuStraightnessAnalysisBitBtn", TCel::Strona, 19},
    {"MenuSquarenessDiagonalBitBtn", TCel::Strona, 20},
};
constexpr int kEntries = int(std::size(kTabela));

int wpis(const QString& nazwa)
{
    for (int i = 0; i < kEntries; ++i)
        if (nazwa == QLatin1String(kTabela[i].nazwa))
            return i;
    return -1;
}

void ustawPodpowiedz(QObject* c, const QString& tekst)
{
    if (auto* a = qobject_cast<QAction*>(c)) {
        a->setToolTip(tekst);
        a->setStatusTip(tekst);
    } else if (auto* w = qobject_cast<QWidget*>(c)) {
        w->setToolTip(tekst);
        w->setStatusTip(tekst);
    }
}

QString podpowiedz(const QObject* c)
{
    if (auto* a = qobject_cast<const QAction*>(c))
        return a->toolTip();
    if (auto* w = qobject_cast<const QWidget*>(c))
        return w->toolTip();
    return {};
}

void wlacz(QObject* c, bool on)
{
    if (auto* a = qobject_cast<QAction*>(c))
        a->setEnabled(on);
    else if (auto* w = qobject_cast<QWidget*>(c))
        w->setEnabled(on);
}

} // namespace

QString PendingCommandHint()
{
    return WyswietlString(QStringLiteral("InfoPolecenieNiedostepne"), QStringLiteral("This command is not available yet."));
}

TPendingCommands::TPendingCommands(TMainForm& form) : QObject(&form), m_form(form)
{
    setObjectName(QStringLiteral("PendingCommands"));
}

bool TPendingCommands::pending(int i) const
{
    const TWpis& w = kTabela[i];
    switch (w.cel) {
    case TCel::Strona:
        return !m_form.page(w.strona) || dynamic_cast<TEmptyPage*>(m_form.page(w.strona));
    }
    return false;
}

QObject* TPendingCommands::control(int i) const
{
    const QString nazwa = QLatin1String(kTabela[i].nazwa);
    if (QAction* a = m_form.menuItem(nazwa))
        return a;
    return m_form.findChild<QAbstractButton*>(nazwa);
}

QString TPendingCommands::HintOf(const QString& name) const
{
    const int i = wpis(name);
    if (i < 0)
        return {};
    switch (kTabela[i].cel) {
    case TCel::Strona:
        return WyswietlString(QStringLiteral("InfoPomiarNiedostepny"),
                              QStringLiteral("This measurement is not available yet."));
    default:
        return PendingCommandHint();
    }
}

bool TPendingCommands::IsPending(const QString& name) const
{
    const int i = wpis(name);
    return i >= 0 && pending(i);
}

QStringList TPendingCommands::PendingNames() const
{
    QStringList r;
    for (int i = 0; i < kEntries; ++i)
        if (pending(i))
            r << QLatin1String(kTabela[i].nazwa);
    return r;
}

void TPendingCommands::hold(int i, QObject* c)
{
    Held h;
    h.entry = i;
    h.control = c;
    if (auto* a = qobject_cast<QAction*>(c)) {
        // Whoever enables the item while its target is missing is overruled.
        h.guard = connect(a, &QAction::enabledChanged, this, [this, a, i](bool on) {
            if (on && pending(i))
                a->setEnabled(false);
        });
    } else {
        c->installEventFilter(this);
    }
    m_held.push_back(h);
}

void TPendingCommands::release(Held& h)
{
    QObject* c = h.control.data();
    if (!c)
        return;
    disconnect(h.guard);
    c->removeEventFilter(this);
    if (podpowiedz(c) == HintOf(QLatin1String(kTabela[h.entry].nazwa)))
        ustawPodpowiedz(c, QString());
    wlacz(c, true);
}

void TPendingCommands::Apply()
{
    // Targets that have come since: their controls are given back.
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (!it->control || !pending(it->entry)) {
            release(*it);
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = 0; i < kEntries; ++i) {
        if (!pending(i))
            continue;
        QObject* c = control(i);
        if (!c)
            continue;
        bool held = false;
        for (const Held& h : m_held)
            held = held || h.control == c;
        if (!held)
            hold(i, c);
        wlacz(c, false);
        // Again after every language load, which may set the hint.
        ustawPodpowiedz(c, HintOf(QLatin1String(kTabela[i].nazwa)));
    }
}

bool TPendingCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->isEnabled()) {
            const int i = wpis(w->objectName());
            if (i >= 0 && pending(i))
                w->setEnabled(false);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zyl
