#pragma once
// Edits for real numbers with step buttons.
//
// The value lives in the edit's text, formatted with `Precision` decimals and
// the program-wide decimal separator (core/numberformat.h); every read parses
// the text again. Both '.' and ',' typed or pasted become the program-wide
// separator, and both are accepted when the text is read.
//
// TOldRealSpinEdit: a small up/down spin button at the right edge; typed
// characters are checked one by one (digits, separator, exponent, '-' when
// Minus or bounded). A number typed is written with Precision decimals on
// leaving or Enter where that keeps its value; one with more decimals stays
// as typed.
// TRealSpinEdit: a "-" button at the left and a "+" button at the right; every
// typed or pasted text is checked as a whole by a regular expression.
//
// Either may hold a whole number in hexadecimal instead (SetHexDigits).
//
// A character refused, a value brought into the range and a text that is no
// number put back are each said in a note beside the edit.
//
// An unparsable text (empty, "-", rubbish set by code) never turns into the
// minimum: reading it gives the last committed value (set by code, stepped, or
// typed and confirmed by Enter or by leaving the edit), and leaving the edit or
// Enter puts that value back into the text. Enter and leaving also bring an
// out-of-range value into the range (TRealSpinEdit then raises Confirm and
// shows the value anew with its decimals, said when that changed the number).
//
// A reader always gets the value in range, and the value it gets is the one
// shown: a read from outside the edit's own handling of a key, paste or drop
// (a button that takes no focus, a timer, a dialog's Enter) brings an
// out-of-range text into the range as leaving does, note included. A read
// from a change handler while the operator types gives the value in range
// and leaves the text alone, so the handler does not fight the typing.
//
// A change Enter makes to the typed text keeps the key from the window, and a
// click that takes the focus from the edit and changes its text does not act
// in a dialog: the note is seen before a dialog closes with the value. A
// button that takes no focus and a shortcut (Alt+letter, Ctrl+key, F-key)
// leave the edit too: its text is settled and Exit raised before the button
// or the shortcut acts, so the action reads the number typed; in a dialog a
// change holds that click or key as well. Cancel (SetDropsNumbers) acts at
// once.

#include <QtWidgets/QLineEdit>

#include <functional>

class QAbstractButton;
class QToolButton;
class QPushButton;

namespace zyl {

class RealSpinEditValidator;

// Shared base of the two edits: range, step, precision and the text rules.
class TCustomRealSpinEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(bool EditorEnabled READ EditorEnabled WRITE SetEditorEnabled)
    Q_PROPERTY(bool Minus READ Minus WRITE SetMinus)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)

public:
    ~TCustomRealSpinEdit() override;

    // The text's value; the last committed value when the text does not parse
    // (then, unless the operator is editing, the text shows that value again).
    double Value();
    // Shows `v` with Precision decimals; non-finite values are ignored.
    virtual void SetValue(double v);

    // When MinValue equals MaxValue the value has no bounds at all.
    double MinValue() const { return FMinValue; }
    void SetMinValue(double v) { FMinValue = v; }
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double v) { FMaxValue = v; }
    double Increment() const { return FIncrement; }
    void SetIncrement(double v) { FIncrement = v; }
    // Typing, pasting, cutting and deleting; the step buttons work either way.
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool on) { FEditorEnabled = on; }
    // Whether a minus sign may be typed. A bounded edit takes it anyway:
    // leaving brings a negative value to the range's minimum, visibly, and
    // "-5" never reads as 5.
    bool Minus() const { return FMinus; }
    void SetMinus(bool on) { FMinus = on; }
    int Precision() const { return FPrecision; }
    // 0..14; anything else is ignored. Re-formats the current value.
    void SetPrecision(int p);
    // Select the whole text when the edit gets the focus by keyboard or code.
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool on) { FAutoSelect = on; }
    // A count (points, seconds, digits): a value with a fraction ("0.2",
    // "1e-1") is rounded to a whole number when confirmed, said. The decimal
    // separator is typeable all the same, so "0.2" never reads as 2.
    bool WholeNumbers() const { return FWholeNumbers; }
    void SetWholeNumbers(bool on);
    // A whole number typed and shown in hexadecimal (upper case, at least
    // `digits` digits); 0 returns to decimal. Hex digits are the only
    // characters taken, so "e" is a digit here, never an exponent.
    int HexDigits() const { return FHexDigits; }
    void SetHexDigits(int digits);

    // Brings the text to the value in force as leaving the edit does (into
    // the range, a whole number where asked, a non-number put back), saying
    // what it changed; true when it changed the number typed.
    bool Settle();

    // `v` clamped to the range (unchanged when the range is empty).
    virtual double CheckValue(double v) const;

    // Whether the typed character `c` (already mapped to the decimal
    // separator) may go into the text at the caret.
    virtual bool IsValidChar(QChar c) const = 0;

public Q_SLOTS:
    // Value + / - Increment, clamped, then UpDownChange; a beep when read-only.
    virtual void UpClick();
    virtual void DownClick();

Q_SIGNALS:
    // After a step by a button or an arrow key.
    void UpDownChange();
    // After the edit lost the focus and did its own range check.
    void Exit();

protected:
    explicit TCustomRealSpinEdit(QWidget* parent);

    // The sound for a refused character or a step on a read-only edit.
    virtual void Beep();

    // Whether a change that inserted `inserted` and gave the text `after` is
    // allowed; separators in `inserted` are already mapped, blanks removed.
    virtual bool AcceptsInsertion(const QString& after, const QString& inserted) const = 0;

    // Leaving the edit (keyboard or mouse focus moved inside the window);
    // true when it changed the number typed.
    virtual bool DoExit() = 0;

    // Parses the text; false when it is no number.
    bool ParseText(double* v) const;
    // Puts the last committed value back into the text.
    void RestoreText();
    // Takes `v` as the last valid value without touching the text.
    void Commit(double v) { m_committed = v; }
    // The text as it would be after typing `c` at the caret.
    QString TextAfterTyping(QChar c) const;
    static QChar MapSeparator(QChar c);
    QString Format(double v) const;
    int MinimumEditHeight() const;
    // Editing allowed: editor enabled and not read-only.
    bool EditAllowed() const { return FEditorEnabled && !isReadOnly(); }

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

    // Keys a kind of edit treats itself (before the character check); true
    // when the key was handled.
    virtual bool HandleSpecialKey(QKeyEvent* e);

    void StepBy(double delta);

    // The value in force for a parsed `v`: in the range, whole where asked,
    // with the edit's decimals where leaving shows the value anew.
    double InForce(double v) const;
    // Whether leaving writes the value again with Precision decimals.
    virtual bool ShowsValueAnew() const { return false; }

    // Leaving's own settling of the text: a value it sets keeps the note it
    // makes. Counts a nested settling while in scope.
    struct SettlingGuard {
        explicit SettlingGuard(int& depth) : m_depth(depth) { ++m_depth; }
        ~SettlingGuard() { --m_depth; }
        SettlingGuard(const SettlingGuard&) = delete;
        SettlingGuard& operator=(const SettlingGuard&) = delete;
        int& m_depth;
    };
    int m_settling = 0;

private:
    friend class RealSpinEditValidator;
    void OnTextChanged(const QString& t);
    // A click that took the focus and changed the text must not close a dialog.
    void HoldClickAfterChange(QFocusEvent* e);
    // Leaving without losing the focus (a button that takes none, a
    // shortcut): settles the text and raises Exit; true when the action is
    // to be held.
    bool LeaveInPlace();
    friend class FocusedEditWatch;

    double FMinValue = 0.0;
    double FMaxValue = 0.0;
    double FIncrement = 1.0;
    bool FEditorEnabled = true;
    bool FMinus = true;
    int FPrecision = 3;
    bool FAutoSelect = true;
    bool FWholeNumbers = false;
    int FHexDigits = 0;
    int m_ownEvent = 0;           // depth of the edit's own event handling
    bool m_menuChange = false;    // a change from the edit's context menu
    bool m_swallowKey = false;    // the key of a held shortcut comes as a key press
    QString m_refusedRun;         // characters refused one after another, said together
    class FocusedEditWatch* m_watch = nullptr;

    double m_committed = 0.0;     // last valid value set or confirmed
    QString m_lastText;           // text before the change being validated
    RealSpinEditValidator* m_validator = nullptr;
};

// The older edit: one up/down spin button at the right edge.
class TOldRealSpinEdit : public TCustomRealSpinEdit {
    Q_OBJECT
public:
    explicit TOldRealSpinEdit(QWidget* parent = nullptr);

    // Clamps before showing.
    void SetValue(double v) override;
    bool IsValidChar(QChar c) const override;

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

protected:
    bool AcceptsInsertion(const QString& after, const QString& inserted) const override;
    bool DoExit() override;
    bool HandleSpecialKey(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void LayoutButton();
    // The spin button: its up and down halves in one part.
    QWidget* FButton = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};

// The newer edit: "-" at the left, "+" at the right, centred text, the typed
// text checked by a regular expression, Confirm on Enter and on leaving.
class TRealSpinEdit : public TCustomRealSpinEdit {
    Q_OBJECT
public:
    explicit TRealSpinEdit(QWidget* parent = nullptr);

    bool IsValidChar(QChar c) const override;
    // The value clamped and re-formatted, then Confirm (as on leaving).
    void CheckValueRange();
    // Compares the bounds with a relative tolerance.
    double CheckValue(double v) const override;

    void UpClick() override;
    void DownClick() override;

    QPushButton* PlusButton() const { return FPlusButton; }
    QPushButton* MinusButton() const { return FMinusButton; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width at which `text` shows whole between the two buttons.
    int WidthForText(const QString& text) const;

Q_SIGNALS:
    // The value was confirmed by Enter or by leaving the edit.
    void Confirm();

protected:
    bool AcceptsInsertion(const QString& after, const QString& inserted) const override;
    bool DoExit() override;
    bool HandleSpecialKey(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool ShowsValueAnew() const override { return true; }

private:
    bool TextMatches(const QString& text) const;
    void LayoutButtons();
    QPushButton* FPlusButton = nullptr;
    QPushButton* FMinusButton = nullptr;
};

// Settles every number edit of `window` (Settle); true when one of them
// changed a number typed. A dialog whose confirming button takes no focus
// stays open then, so that the note is seen before the value is taken.
bool SettleNumberFields(QWidget* window);

// Marks `b` as a button that closes its window without taking what the
// number edits hold (Cancel): a click on it acts at once, even when leaving an
// edit changed the number. A dialog button box's reject role counts too.
void SetDropsNumbers(QAbstractButton* b);
bool DropsNumbers(const QAbstractButton* b);

// Calls `f` with the value in force whenever the text changes, typing
// included (a Qt spin box's valueChanged).
void OnValueChanged(TCustomRealSpinEdit* e, QObject* context, std::function<void(double)> f);
// Calls `f` with the value when the operator is done with it: leaving the
// edit, Enter, a step (a Qt spin box's editingFinished).
void OnValueConfirmed(TCustomRealSpinEdit* e, QObject* context, std::function<void(double)> f);

} // namespace zyl
