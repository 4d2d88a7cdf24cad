#include "ui/controls/realspinedit.h"

#include "core/language.h"
#include "core/numberformat.h"
#include "core/textformat.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QValidator>
#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

// A whole number in hexadecimal, upper case, at least `digits` digits.
QString hexText(double v, int digits)
{
    const qint64 n = qint64(std::llround(v));
    const QString h = QString::number(n < 0 ? -n : n, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + h : h;
}

// The value as the edit shows it.
QString shown(const TCustomRealSpinEdit& e, double v)
{
    if (e.HexDigits() > 0)
        return hexText(v, e.HexDigits());
    return formatFixed(v, e.Precision(), 15, decimalSeparator());
}

// The range as text, empty when the value has no bounds.
QString rangeText(const TCustomRealSpinEdit& e)
{
    if (e.MinValue() == e.MaxValue())
        return QString();
    return shown(e, e.MinValue()) + QStringLiteral(" .. ") + shown(e, e.MaxValue());
}

// A bounded edit takes a minus sign even without Minus: leaving brings the
// value to the minimum, visibly, so "-5" never reads as 5.
bool minusTypeable(const TCustomRealSpinEdit& e)
{
    return e.Minus() || e.MinValue() != e.MaxValue();
}

// The note remembers the edit it speaks of: only that edit taking a value
// makes it stale.
class RealSpinEditHint : public QLabel {
public:
    using QLabel::QLabel;
    QPointer<TCustomRealSpinEdit> owner;
    // Says what typing or pasting left out: true of the text the field
    // takes on leaving as well.
    bool refusal = false;
};

RealSpinEditHint* findHint(QWidget* okno)
{
    return dynamic_cast<RealSpinEditHint*>(
        okno->findChild<QLabel*>(QStringLiteral("RealSpinEditHint"), Qt::FindDirectChildrenOnly));
}

// A note below the edit for a few seconds, on top of the window's controls;
// it never takes the focus. One note a window.
void showHint(TCustomRealSpinEdit& e, const QString& text, bool refusal = false)
{
    QWidget* okno = e.window();
    auto* hint = findHint(okno);
    if (!hint) {
        hint = new RealSpinEditHint(okno);
        hint->setObjectName(QStringLiteral("RealSpinEditHint"));
        hint->setAutoFillBackground(true);
        hint->setFrameShape(QFrame::Box);
        hint->setMargin(3);
        hint->setFocusPolicy(Qt::NoFocus);
        hint->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette pal = hint->palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
        pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
        hint->setPalette(pal);
        auto* timer = new QTimer(hint);
        timer->setObjectName(QStringLiteral("RealSpinEditHintTimer"));
        timer->setSingleShot(true);
        timer->setInterval(5000);
        QObject::connect(timer, &QTimer::timeout, hint, &QWidget::hide);
    }
    hint->owner = &e;
    hint->refusal = refusal;
    hint->setText(text);
    hint->setWordWrap(false);
    hint->adjustSize();
    // A narrow window (the simulator's) gets the note in lines of its width.
    if (hint->width() > okno->width()) {
        hint->setWordWrap(true);
        hint->resize(okno->width(), hint->heightForWidth(okno->width()));
    }
    QPoint p = &e == okno ? QPoint(0, 0) : e.mapTo(okno, QPoint(0, e.height()));
    p.setX(std::clamp(p.x(), 0, std::max(0, okno->width() - hint->width())));
    if (&e != okno && p.y() + hint->height() > okno->height())
        p.setY(std::max(0, e.mapTo(okno, QPoint(0, 0)).y() - hint->height()));
    hint->move(p);
    hint->raise();
    hint->show();
    if (auto* timer = hint->findChild<QTimer*>(QStringLiteral("RealSpinEditHintTimer")))
        timer->start();
}

// The edit took a value of its own: what its note said no longer holds.
// Leaving with the text typed keeps a note of characters refused while
// typing it (`keepRefusal`): the number taken is still not the one typed.
void hideHint(TCustomRealSpinEdit& e, bool keepRefusal = false)
{
    auto* hint = findHint(e.window());
    if (!hint || hint->owner != &e || (keepRefusal && hint->refusal))
        return;
    hint->hide();
    if (auto* timer = hint->findChild<QTimer*>(QStringLiteral("RealSpinEditHintTimer")))
        timer->stop();
}

// The note for characters the edit does not take.
QString refusedText(const TCustomRealSpinEdit& e, const QString& refused)
{
    const QString range = rangeText(e);
    if (range.isEmpty())
        return FormatText(L("InfoPoleLiczbaZnak", "This field takes a number: \"%s\" is not taken."), {refused});
    return FormatText(L("InfoPoleLiczbaZakresZnak", "This field takes a number in %s: \"%s\" is not taken."),
                      {range, refused});
}

// What leaving the edit makes of the operator's text: `typed` (parsed or
// not) becomes `inRange`, said when they differ.
void tellLeaving(TCustomRealSpinEdit& e, const QString& text, bool parsed, double typed, double inRange)
{
    if (!parsed) {
        if (text.trimmed().isEmpty())
            showHint(e, FormatText(L("InfoPolePuste", "The field is empty: %s stays."), {shown(e, inRange)}));
        else
            showHint(e, FormatText(L("InfoPoleNieLiczba", "\"%s\" is no number: %s stays."), {text, shown(e, inRange)}));
    } else if (typed != inRange) {
        const bool fraction = e.WholeNumbers() && typed != std::round(typed);
        // Inside the range only the decimals the edit keeps changed it.
        const bool digits = !fraction && e.CheckValue(typed) == typed;
        if ((fraction && e.CheckValue(std::round(typed)) == inRange) || (digits && e.Precision() == 0))
            showHint(e, FormatText(L("InfoPoleLiczbaCalkowita", "\"%s\" is no whole number: %s is taken."),
                                   {text, shown(e, inRange)}));
        else if (digits)
            showHint(e, FormatText(L("InfoPoleLiczbaCyfry", "\"%s\" has more decimals than this field keeps: %s is taken."),
                                   {text, shown(e, inRange)}));
        else
            showHint(e, FormatText(L("InfoPoleLiczbaPozaZakresem", "%s lies outside %s: %s is taken."),
                                   {fraction ? text : shown(e, typed), rangeText(e), shown(e, inRange)}));
    }
}

// Lets the next mouse release on a button of `window` pass without a click:
// the press took the focus from an edit (or reached a button that takes no
// focus) and changed its number, and the operator sees the note before the
// button acts. The release reaches the window system's window first; only
// the one a widget gets counts.
class ClickHold : public QObject {
public:
    explicit ClickHold(QWidget* window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (m_done || e->type() != QEvent::MouseButtonRelease || !o->isWidgetType())
            return false;
        m_done = true;
        if (auto* b = qobject_cast<QAbstractButton*>(o); b && b->window() == m_window && !DropsNumbers(b))
            b->setDown(false);
        deleteLater();
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_done = false;
};

} // namespace

// While an edit has the focus: a press on a button that takes no focus (or
// on the menu bar) leaves the edit without taking its focus, so the button's
// action reads the number typed. A button that takes the focus leaves the
// edit through focusOut as usual.
class FocusedEditWatch : public QObject {
public:
    explicit FocusedEditWatch(TCustomRealSpinEdit* edit)
        : QObject(edit)
        , m_edit(edit)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonPress || !o->isWidgetType() || !m_edit->hasFocus())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (w == m_edit || m_edit->isAncestorOf(w) || w->window() != m_edit->window())
            return false;
        const bool button = qobject_cast<QAbstractButton*>(w) != nullptr;
        if (!(button || qobject_cast<QMenuBar*>(w)) || (w->focusPolicy() & Qt::ClickFocus))
            return false;
        if (m_edit->LeaveInPlace() && button && !DropsNumbers(static_cast<QAbstractButton*>(w)))
            new ClickHold(m_edit->window());
        return false;
    }

private:
    TCustomRealSpinEdit* m_edit;
};

void SetDropsNumbers(QAbstractButton* b)
{
    if (b)
        b->setProperty("dropsNumbers", true);
}

bool DropsNumbers(const QAbstractButton* b)
{
    if (!b)
        return false;
    if (b->property("dropsNumbers").toBool())
        return true;
    for (const QWidget* p = b->parentWidget(); p; p = p->parentWidget())
        if (auto* box = qobject_cast<const QDialogButtonBox*>(p)) {
            const auto role = box->buttonRole(const_cast<QAbstractButton*>(b));
            return role == QDialogButtonBox::RejectRole || role == QDialogButtonBox::DestructiveRole;
        }
    return false;
}

// Every change of the text by the operator (typing, pasting, dropping, the
// selection paste of X11, input methods) passes here and is undone when
// refused; Qt shows setText here as well but keeps the text whatever the
// answer. Only what a change inserts is checked: deleting is always fine while
// editing is allowed.
class RealSpinEditValidator : public QValidator {
public:
    explicit RealSpinEditValidator(TCustomRealSpinEdit* edit)
        : QValidator(edit)
        , m_edit(edit)
    {
    }

    State validate(QString& input, int& pos) const override
    {
        const QString& before = m_edit->m_lastText;
        if (input == before)
            return Acceptable;
        if (!m_edit->EditAllowed())
            return Invalid;

        const qsizetype common = std::min(before.size(), input.size());
        qsizetype p = 0;
        while (p < common && before.at(p) == input.at(p))
            ++p;
        qsizetype s = 0;
        while (s < common - p && before.at(before.size() - 1 - s) == input.at(input.size() - 1 - s))
            ++s;
        const QString inserted = input.mid(p, input.size() - p - s);
        if (inserted.isEmpty())
            return Acceptable;

        QString mapped;
        mapped.reserve(inserted.size());
        for (QChar c : inserted)
            if (!c.isSpace())
                mapped.append(TCustomRealSpinEdit::MapSeparator(c));
        const QString after = input.left(p) + mapped + input.right(s);
        if (!mapped.isEmpty() && !m_edit->AcceptsInsertion(after, mapped)) {
            // The operator's paste or drop: said, not only dropped.
            if (m_edit->hasFocus())
                showHint(*m_edit, refusedText(*m_edit, mapped), true);
            return Invalid;
        }
        if (after != input) {
            input = after;
            pos = static_cast<int>(p + mapped.size());
        }
        return Acceptable;
    }

private:
    TCustomRealSpinEdit* m_edit;
};

// ---------------------------------------------------------------------------

TCustomRealSpinEdit::TCustomRealSpinEdit(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &TCustomRealSpinEdit::OnTextChanged);
    setMinimumHeight(MinimumEditHeight());
    SetValue(0.0);
    // Qt runs the validator on setText too; the checks of the kinds of edit
    // exist only once their constructors run, so it goes in after the first text.
    m_validator = new RealSpinEditValidator(this);
    setValidator(m_validator);
}

TCustomRealSpinEdit::~TCustomRealSpinEdit() = default;

QChar TCustomRealSpinEdit::MapSeparator(QChar c)
{
    if (c == QLatin1Char('.') || c == QLatin1Char(','))
        return decimalSeparator();
    return c;
}

QString TCustomRealSpinEdit::Format(double v) const
{
    if (FHexDigits > 0)
        return hexText(v, FHexDigits);
    return formatFixed(v, FPrecision, 15, decimalSeparator());
}

bool TCustomRealSpinEdit::ParseText(double* v) const
{
    if (FHexDigits > 0) {
        QString t = text().trimmed();
        const bool negative = t.startsWith(QLatin1Char('-'));
        if (negative)
            t.remove(0, 1);
        bool ok = false;
        const qulonglong n = t.toULongLong(&ok, 16);
        // Past 2^53 a double no longer holds every whole number.
        if (!ok || t.startsWith(QLatin1Char('+')) || n > (1ULL << 53))
            return false;
        *v = negative ? -double(n) : double(n);
        return true;
    }
    const QChar sep = decimalSeparator();
    QString t = text();
    for (QChar& c : t)
        if (c == QLatin1Char('.') || c == QLatin1Char(','))
            c = sep;
    bool ok = false;
    const double r = parseDouble(t, sep, &ok);
    if (!ok || !std::isfinite(r))
        return false;
    *v = r;
    return true;
}

void TCustomRealSpinEdit::OnTextChanged(const QString& t)
{
    m_lastText = t;
    // A text put in by code counts as committed; the operator's typing
    // (the edit's own key, paste or drop, its menu) commits only when
    // confirmed or when the edit is left.
    if (m_ownEvent == 0 && !m_menuChange) {
        double v = 0.0;
        if (ParseText(&v))
            m_committed = v;
    }
}

double TCustomRealSpinEdit::InForce(double v) const
{
    const double w = CheckValue(FWholeNumbers ? std::round(v) : v);
    if (!ShowsValueAnew() || FHexDigits > 0)
        return w;
    // Shown anew with Precision decimals on leaving: what that text reads is
    // the value in force, so a reader gets it and the change is said.
    bool ok = false;
    const double r = parseDouble(Format(w), decimalSeparator(), &ok);
    return ok && std::isfinite(r) ? r : w;
}

double TCustomRealSpinEdit::Value()
{
    double v = 0.0;
    if (ParseText(&v)) {
        const double w = InForce(v);
        if (w == v)
            return v;
        // A change handler while the operator types: the value in range,
        // the text left to the typing.
        if (m_ownEvent > 0 || m_menuChange)
            return w;
        // Any other reader acts on the value: it is the one shown.
        Settle();
        return m_committed;
    }
    if (!hasFocus())
        RestoreText();
    return m_committed;
}

bool TCustomRealSpinEdit::Settle()
{
    // Only the operator's own typing is said; a text put in by code is
    // brought to the value in force quietly.
    const bool typedByOperator = isModified();
    const QString typed = text();
    double v = 0.0;
    if (!ParseText(&v)) {
        RestoreText();
        if (typedByOperator)
            tellLeaving(*this, typed, false, 0.0, m_committed);
        // An emptied field put back is a change the operator is shown too.
        return typedByOperator;
    }
    const double w = InForce(v);
    if (w != v) {
        {
            const SettlingGuard g(m_settling);
            SetValue(w);
        }
        if (typedByOperator)
            tellLeaving(*this, typed, true, v, w);
        return typedByOperator;
    }
    Commit(v); // inside the range the typed text stays
    // The number typed is taken as it is: a note of an earlier leaving (a
    // value brought into the range, a text put back) is stale.
    hideHint(*this, true);
    return false;
}

void TCustomRealSpinEdit::SetWholeNumbers(bool on)
{
    FWholeNumbers = on;
    if (on)
        SetPrecision(0);
}

void TCustomRealSpinEdit::SetHexDigits(int digits)
{
    double v = m_committed;
    ParseText(&v);
    FHexDigits = std::clamp(digits, 0, 16);
    if (FHexDigits > 0) {
        FWholeNumbers = true;
        FPrecision = 0;
    }
    SetValue(FHexDigits > 0 ? std::round(v) : v);
}

void TCustomRealSpinEdit::SetValue(double v)
{
    if (!std::isfinite(v))
        return;
    // Set by code or stepped to another number: the note spoke of the
    // value before. The same number shown again (a window echoing the value
    // it just took) leaves it; leaving shows its own note after it settled
    // the value.
    double shownBefore = 0.0;
    if (m_settling == 0 && !(ParseText(&shownBefore) && Format(shownBefore) == Format(v)))
        hideHint(*this);
    setText(Format(v));
    double shown = 0.0;
    m_committed = ParseText(&shown) ? shown : v;
}

void TCustomRealSpinEdit::RestoreText()
{
    setText(Format(m_committed));
}

void TCustomRealSpinEdit::SetPrecision(int p)
{
    if (p < 0 || p > 14)
        return;
    // The number as it stands: a change of digits is no reading.
    double v = m_committed;
    ParseText(&v);
    FPrecision = p;
    SetValue(v);
}

double TCustomRealSpinEdit::CheckValue(double v) const
{
    if (FMinValue == FMaxValue)
        return v;
    if (v < FMinValue)
        return FMinValue;
    if (v > FMaxValue)
        return FMaxValue;
    return v;
}

void TCustomRealSpinEdit::StepBy(double delta)
{
    if (isReadOnly()) {
        Beep();
        return;
    }
    SetValue(CheckValue(Value() + delta));
    Q_EMIT UpDownChange();
}

void TCustomRealSpinEdit::UpClick() { StepBy(FIncrement); }

void TCustomRealSpinEdit::DownClick() { StepBy(-FIncrement); }

void TCustomRealSpinEdit::Beep() { QApplication::beep(); }

QString TCustomRealSpinEdit::TextAfterTyping(QChar c) const
{
    QString t = text();
    int pos = cursorPosition();
    if (hasSelectedText()) {
        pos = selectionStart();
        t.remove(pos, selectionLength());
    }
    t.insert(pos, c);
    return t;
}

int TCustomRealSpinEdit::MinimumEditHeight() const
{
    const int own = QFontMetrics(font()).height();
    const int sys = QFontMetrics(QApplication::font()).height();
    const int border = 1;
    return 4 * border + std::min(own, sys) / 4 + own + 2;
}

bool TCustomRealSpinEdit::HandleSpecialKey(QKeyEvent*) { return false; }

void TCustomRealSpinEdit::keyPressEvent(QKeyEvent* e)
{
    if (m_swallowKey) {
        // The shortcut held for the note: its key does nothing here either.
        m_swallowKey = false;
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Up && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        UpClick();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Down && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        DownClick();
        e->accept();
        return;
    }
    if (HandleSpecialKey(e))
        return;
    // Undo would bring back texts without passing the check.
    if (!EditAllowed() && (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo))) {
        e->accept();
        return;
    }
    // Shortcuts (Ctrl+A, Ctrl+C...) may carry their letter as text.
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool shortcut = (mods & (Qt::ControlModifier | Qt::MetaModifier))
        && (mods & (Qt::ControlModifier | Qt::AltModifier)) != (Qt::ControlModifier | Qt::AltModifier);
    const QString t = e->text();
    if (!shortcut && t.size() == 1 && t.at(0).isPrint()) {
        const QChar c = MapSeparator(t.at(0));
        if (!IsValidChar(c)) {
            Beep();
            // The operator is told: what is typed next must not read as
            // the number meant. Letters refused one after another are
            // named together ("abc", not "c").
            if (EditAllowed()) {
                m_refusedRun += t;
                showHint(*this, refusedText(*this, m_refusedRun), true);
            }
            e->accept();
            return;
        }
        m_refusedRun.clear();
        if (c != t.at(0)) {
            insert(QString(c));
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TCustomRealSpinEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    m_refusedRun.clear();
    if (!m_watch)
        m_watch = new FocusedEditWatch(this);
    const Qt::FocusReason r = e->reason();
    if (FAutoSelect && r != Qt::MouseFocusReason && r != Qt::PopupFocusReason
        && r != Qt::ActiveWindowFocusReason && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}

bool TCustomRealSpinEdit::event(QEvent* e)
{
    ++m_ownEvent;
    const bool r = QLineEdit::event(e);
    --m_ownEvent;
    // A shortcut the edit does not take itself (Alt+letter of a button,
    // Ctrl+S, F-keys) acts with the number typed: the edit is left first.
    if (e->type() == QEvent::ShortcutOverride && m_swallowKey) {
        // The held shortcut may be offered again before its key press.
        e->accept();
        return true;
    }
    if (e->type() == QEvent::KeyRelease)
        m_swallowKey = false;
    if (e->type() == QEvent::ShortcutOverride && !e->isAccepted() && hasFocus() && isModified()) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const int key = k->key();
        const bool fkey = key >= Qt::Key_F1 && key <= Qt::Key_F35;
        // A modifier pressed alone comes as a key of its own: no shortcut yet.
        const bool modifierAlone = key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift
            || key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_unknown;
        if (!modifierAlone && ((k->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) || fkey)) {
            if (LeaveInPlace()) {
                m_swallowKey = true;
                e->accept();
            }
        }
    }
    return r;
}

bool TCustomRealSpinEdit::LeaveInPlace()
{
    if (!isModified())
        return false;
    const bool changed = DoExit();
    // The text now reads the value in force; a later leaving has nothing
    // of the operator's to settle.
    setModified(false);
    Q_EMIT Exit();
    return changed && qobject_cast<QDialog*>(window()) != nullptr;
}

void TCustomRealSpinEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    m_refusedRun.clear();
    if (m_watch) {
        m_watch->deleteLater();
        m_watch = nullptr;
    }
    // A menu popping up or another window getting active is no leaving.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (DoExit())
        HoldClickAfterChange(e);
    Q_EMIT Exit();
}

void TCustomRealSpinEdit::HoldClickAfterChange(QFocusEvent* e)
{
    // On a page the button acts with the value shown beside the note; a
    // dialog's button would close the window and the note with it.
    if (e->reason() == Qt::MouseFocusReason && qobject_cast<QDialog*>(window()))
        new ClickHold(window());
}

void TCustomRealSpinEdit::hideEvent(QHideEvent* e)
{
    QLineEdit::hideEvent(e);
    // A page turned away or a panel closed: the note would speak of a
    // field no longer seen.
    hideHint(*this);
}

void TCustomRealSpinEdit::changeEvent(QEvent* e)
{
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        setMinimumHeight(MinimumEditHeight());
}

void TCustomRealSpinEdit::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    if (!EditAllowed()) {
        for (QAction* a : menu->actions()) {
            const QString n = a->objectName();
            if (n == QLatin1String("edit-undo") || n == QLatin1String("edit-redo")
                || n == QLatin1String("edit-cut") || n == QLatin1String("edit-paste")
                || n == QLatin1String("edit-delete"))
                a->setEnabled(false);
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu hides before its action pastes or undoes: what its change
    // handlers read is typing.
    connect(menu, &QMenu::aboutToHide, this, [this] {
        m_menuChange = true;
        QTimer::singleShot(0, this, [this] { m_menuChange = false; });
    });
    menu->popup(e->globalPos());
}

// ---------------------------------------------------------------------------

TOldRealSpinEdit::TOldRealSpinEdit(QWidget* parent)
    : TCustomRealSpinEdit(parent)
{
    FButton = new QWidget(this);
    // A "qt_" part is placed by its parent: the window's resizer leaves the
    // buttons to LayoutButton instead of scaling them after it.
    FButton->setObjectName(QStringLiteral("qt_spinedit_buttons"));
    FButton->setCursor(Qt::ArrowCursor);
    auto* lay = new QVBoxLayout(FButton);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_up = new QToolButton(FButton);
    m_down = new QToolButton(FButton);
    for (QToolButton* b : {m_up, m_down}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        lay->addWidget(b);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { UpClick(); });
    connect(m_down, &QToolButton::clicked, this, [this] { DownClick(); });
    FButton->resize(15, 17);
    LayoutButton();
}

void TOldRealSpinEdit::SetValue(double v) { TCustomRealSpinEdit::SetValue(CheckValue(v)); }

bool TOldRealSpinEdit::IsValidChar(QChar c) const
{
    const char16_t u = c.unicode();
    if (u == 3) // copy
        return true;
    if (!EditorEnabled())
        return false;
    if (u == 8 || u == 22) // backspace, paste
        return true;
    if (u >= '0' && u <= '9')
        return true;
    if (HexDigits() > 0 && ((u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
        return true;
    if (HexDigits() > 0 && u != '-')
        return false;
    // A whole-number edit takes the sign too: a refused one would join the
    // digits after it to those before ("0.2" read as 2); leaving rounds, said.
    if (u == '.' || u == ',')
        return true;
    // "1e9" reads as the number typed, never as 19.
    if (u == 'e' || u == 'E')
        return true;
    return u == '-' && minusTypeable(*this);
}

bool TOldRealSpinEdit::AcceptsInsertion(const QString&, const QString& inserted) const
{
    return std::all_of(inserted.begin(), inserted.end(), [this](QChar c) { return IsValidChar(c); });
}

bool TOldRealSpinEdit::HandleSpecialKey(QKeyEvent* e)
{
    if (e->text() == QLatin1String(" ")) {
        focusNextChild();
        e->accept();
        return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter usually closes the dialog at once: the range check of leaving
        // comes first, so the dialog reads a value inside the range. A
        // change to the typed number keeps the key, so that the note is
        // seen; the next Enter takes the value shown.
        if (DoExit()) {
            e->accept();
            return true;
        }
        QLineEdit::keyPressEvent(e);
        return true;
    }
    return false;
}

bool TOldRealSpinEdit::DoExit()
{
    const bool typed = isModified();
    const bool changed = Settle();
    // A number the operator typed reads as the program writes it ("50" as
    // "50.000" beside its neighbours), unless the edit's decimals would
    // change it: then it stays as typed.
    double v = 0.0;
    if (typed && !changed && ParseText(&v)) {
        const QString written = Format(v);
        bool ok = HexDigits() > 0; // a whole number in hexadecimal reads back as it is
        const double back = ok ? v : parseDouble(written, decimalSeparator(), &ok);
        if (written != text() && ok && back == v) {
            const SettlingGuard g(m_settling);
            SetValue(v);
        }
    }
    return changed;
}

void TOldRealSpinEdit::resizeEvent(QResizeEvent* e)
{
    TCustomRealSpinEdit::resizeEvent(e);
    LayoutButton();
}

void TOldRealSpinEdit::LayoutButton()
{
    const int h = height();
    const int fw = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int bw = std::max(8, static_cast<int>(std::lround((2.0 * h - 10.0) / 3.0)));
    FButton->setGeometry(width() - fw - bw, fw, bw, std::max(4, h - 2 * fw));
    setTextMargins(0, 0, bw + 2, 0);
}

// ---------------------------------------------------------------------------

TRealSpinEdit::TRealSpinEdit(QWidget* parent)
    : TCustomRealSpinEdit(parent)
{
    setAlignment(Qt::AlignCenter);
    FMinusButton = new QPushButton(QStringLiteral("-"), this);
    FPlusButton = new QPushButton(QStringLiteral("+"), this);
    // Placed by LayoutButtons alone, never scaled by the window's resizer.
    FMinusButton->setObjectName(QStringLiteral("qt_spinedit_minus"));
    FPlusButton->setObjectName(QStringLiteral("qt_spinedit_plus"));
    QFont bf = QApplication::font();
    bf.setPointSize(11);
    for (QPushButton* b : {FMinusButton, FPlusButton}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setCursor(Qt::ArrowCursor);
        b->setFont(bf);
        // The text's colour while usable; disabled they grey out like
        // every other control.
        QPalette pal = b->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            pal.setColor(g, QPalette::ButtonText, pal.color(g, QPalette::WindowText));
        b->setPalette(pal);
        b->resize(20, 17);
    }
    connect(FPlusButton, &QPushButton::clicked, this, [this] { UpClick(); });
    connect(FMinusButton, &QPushButton::clicked, this, [this] { DownClick(); });
    resize(145, std::max(22, MinimumEditHeight()));
    LayoutButtons();
}

QSize TRealSpinEdit::sizeHint() const { return QSize(145, std::max(22, MinimumEditHeight())); }

QSize TRealSpinEdit::minimumSizeHint() const
{
    const int h = MinimumEditHeight();
    return QSize(2 * h + 24, h);
}

bool TRealSpinEdit::TextMatches(const QString& text) const
{
    // An empty match does not count: the empty text is no number.
    if (text.isEmpty())
        return false;
    if (HexDigits() > 0) {
        const QRegularExpression hex(QRegularExpression::anchoredPattern(
            (minusTypeable(*this) ? QStringLiteral("[-]?") : QString()) + QStringLiteral("[0-9A-Fa-f]*")));
        return hex.match(text).hasMatch();
    }
    const QString sep = QRegularExpression::escape(QString(decimalSeparator()));
    const QString fraction = QStringLiteral("[") + sep + QStringLiteral("]?[0-9]*");
    const QString pattern = (minusTypeable(*this) ? QStringLiteral("[-]?") : QString())
        + QStringLiteral("([0-9]+") + fraction + QStringLiteral("([eE][-+]?[0-9]*)?)?");
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.match(text).hasMatch();
}

bool TRealSpinEdit::IsValidChar(QChar c) const
{
    const char16_t u = c.unicode();
    if (u == 3) // copy
        return true;
    if (!EditorEnabled())
        return false;
    if (u == 8 || u == 22) // backspace, paste
        return true;
    return TextMatches(TextAfterTyping(c));
}

bool TRealSpinEdit::AcceptsInsertion(const QString& after, const QString&) const
{
    return EditorEnabled() && TextMatches(after);
}

double TRealSpinEdit::CheckValue(double v) const
{
    const double a = MinValue();
    const double b = MaxValue();
    const double eps = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-15, 1e-15);
    if (std::fabs(a - b) <= eps)
        return v;
    if (v < a)
        return a;
    if (v > b)
        return b;
    return v;
}

void TRealSpinEdit::CheckValueRange()
{
    SetValue(CheckValue(Value()));
    Q_EMIT Confirm();
}

void TRealSpinEdit::UpClick()
{
    TCustomRealSpinEdit::UpClick();
    if (!isReadOnly())
        setFocus(Qt::OtherFocusReason);
}

void TRealSpinEdit::DownClick()
{
    TCustomRealSpinEdit::DownClick();
    if (!isReadOnly())
        setFocus(Qt::OtherFocusReason);
}

bool TRealSpinEdit::HandleSpecialKey(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // A change to the typed number keeps the key, so that the note is
        // seen; else the base emits returnPressed and lets a dialog's default
        // button see the key.
        if (DoExit()) {
            e->accept();
            return true;
        }
        QLineEdit::keyPressEvent(e);
        return true;
    }
    return false;
}

bool TRealSpinEdit::DoExit()
{
    const bool changed = Settle();
    // Shows the settled value anew; the note leaving made stays.
    const SettlingGuard g(m_settling);
    CheckValueRange();
    return changed;
}

void TRealSpinEdit::resizeEvent(QResizeEvent* e)
{
    TCustomRealSpinEdit::resizeEvent(e);
    LayoutButtons();
}

int TRealSpinEdit::WidthForText(const QString& text) const
{
    // The buttons are as wide as the edit is high; LayoutButtons keeps the
    // text clear of them. QLineEdit adds 2 px beside the text and the cursor.
    const int h = sizeHint().height();
    const int fw = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int margin = std::max(0, h + 2 - fw);
    return fontMetrics().horizontalAdvance(text) + 2 * (margin + fw) + 8;
}

void TRealSpinEdit::LayoutButtons()
{
    const int h = height();
    const int fw = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    FMinusButton->setGeometry(0, 0, h, h);
    FPlusButton->setGeometry(width() - h, 0, h, h);
    const int margin = std::max(0, h + 2 - fw);
    setTextMargins(margin, 0, margin, 0);
}

bool SettleNumberFields(QWidget* window)
{
    bool changed = false;
    for (TCustomRealSpinEdit* e : window->findChildren<TCustomRealSpinEdit*>())
        if (e->isVisibleTo(window) && e->isEnabled())
            changed = e->Settle() || changed;
    return changed;
}

void OnValueChanged(TCustomRealSpinEdit* e, QObject* context, std::function<void(double)> f)
{
    QObject::connect(e, &QLineEdit::textChanged, context, [e, f = std::move(f)] { f(e->Value()); });
}

void OnValueConfirmed(TCustomRealSpinEdit* e, QObject* context, std::function<void(double)> f)
{
    auto tell = [e, f = std::move(f)] { f(e->Value()); };
    QObject::connect(e, &TCustomRealSpinEdit::Exit, context, tell);
    QObject::connect(e, &QLineEdit::returnPressed, context, tell);
    QObject::connect(e, &TCustomRealSpinEdit::UpDownChange, context, tell);
}

} // namespace zyl
