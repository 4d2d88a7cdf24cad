#include "tests/support/waits.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/formresizer.h"

#include "core/numberformat.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QClipboard>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using namespace zyl;

namespace {

// Counts beeps instead of sounding them.
template <class Base>
class Probe : public Base {
public:
    Probe(QWidget* parent, int* beeps)
        : Base(parent)
        , m_beeps(beeps)
    {
    }

protected:
    void Beep() override { ++*m_beeps; }

private:
    int* m_beeps;
};

// A window with the edit under test and a second control to move the focus to.
struct Host {
    QWidget window;
    TCustomRealSpinEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    int beeps = 0;

    explicit Host(const QString& kind)
    {
        auto* lay = new QVBoxLayout(&window);
        if (kind == QLatin1String("old"))
            edit = new Probe<TOldRealSpinEdit>(&window, &beeps);
        else
            edit = new Probe<TRealSpinEdit>(&window, &beeps);
        other = new QLineEdit(&window);
        lay->addWidget(edit);
        lay->addWidget(other);
        other->setFocus(); // the edit gets the focus only when a test moves it there
        window.show();
        window.activateWindow();
    }

    bool focusEdit()
    {
        if (!QTest::qWaitForWindowActive(&window, kTestWaitMs))
            return false;
        edit->setFocus(Qt::OtherFocusReason);
        return edit->hasFocus();
    }

    // Operator clears the edit (select all, delete) while it has the focus.
    void clearByKeys()
    {
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
    }

    void leave() { other->setFocus(Qt::TabFocusReason); }
};

// The note the edit shows beside itself; empty when none is shown.
QString shownHint(QWidget& window)
{
    auto* l = window.findChild<QLabel*>(QStringLiteral("RealSpinEditHint"));
    return l && l->isVisible() ? l->text() : QString();
}

} // namespace

class TestRealSpinEdit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { setDecimalSeparator(QLatin1Char('.')); }

    void typedCharacters_data();
    void typedCharacters();
    void typingOverSelectionIsCheckedAsResultingText();
    void pasteIsMappedAndChecked_data();
    void pasteIsMappedAndChecked();
    void editorDisabledRefusesEditsButButtonsStep();
    void steps_data();
    void steps();
    void readOnlyBeepsOnSteps();
    void precisionDisplay();
    void unparsableTextRestoresLastValue_data();
    void unparsableTextRestoresLastValue();
    void leavingClampsOutOfRange();
    void enterConfirmsClampedValue();
    void rangeToleranceDiffersBetweenKinds();
    void spaceMovesFocusInOldEdit();
    void refusedCharactersAreSaid_data();
    void refusedCharactersAreSaid();
    void leavingSaysWhatItChanged_data();
    void leavingSaysWhatItChanged();
    void disabledStepButtonsGreyOut();
    void aReaderGetsTheValueShown_data();
    void aReaderGetsTheValueShown();
    void aRealEditSaysTheDecimalsItKeeps_data();
    void aRealEditSaysTheDecimalsItKeeps();
    void anOldEditWritesTheNumberTypedWithItsDecimals_data();
    void anOldEditWritesTheNumberTypedWithItsDecimals();
    void aChangeHandlerLeavesTheTypingAlone();
    void aDialogShowsTheChangedNumberBeforeItCloses_data();
    void aDialogShowsTheChangedNumberBeforeItCloses();
    void cancelActsAtOnceAndRefusedLettersAreNamedWhole();
    void aPageButtonOrShortcutActsWithTheNumberTyped_data();
    void aPageButtonOrShortcutActsWithTheNumberTyped();
    void wholeNumbers_data();
    void wholeNumbers();
    void hexNumbers_data();
    void hexNumbers();
    void aNoteGoesWhenTheFieldTakesAValue_data();
    void aNoteGoesWhenTheFieldTakesAValue();
    void anotherFieldsValueLeavesTheNote();
    void layoutKeepsTextBetweenButtons();
    void buttonsFollowEveryResizeInAScaledWindow_data();
    void buttonsFollowEveryResizeInAScaledWindow();
};

void TestRealSpinEdit::typedCharacters_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<bool>("minus");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");

    const QString o = QStringLiteral("old");
    const QString r = QStringLiteral("real");
    QTest::newRow("old digits and dot") << o << "." << true << "12.5" << "12.5" << 0;
    QTest::newRow("old dot becomes comma") << o << "," << true << "12.5" << "12,5" << 0;
    QTest::newRow("old comma becomes dot") << o << "." << true << "3,75" << "3.75" << 0;
    QTest::newRow("old percent and quote refused") << o << "." << true << "1%2'3" << "123" << 2;
    QTest::newRow("old letters refused") << o << "." << true << "a1b" << "1" << 2;
    QTest::newRow("old minus allowed") << o << "." << true << "-5" << "-5" << 0;
    QTest::newRow("old minus refused") << o << "." << false << "-5" << "5" << 1;
    QTest::newRow("old checks single characters") << o << "." << true << "1..2-" << "1..2-" << 0;
    QTest::newRow("real digits and dot") << r << "." << true << "12.5" << "12.5" << 0;
    QTest::newRow("real dot becomes comma") << r << "," << true << "1.5" << "1,5" << 0;
    QTest::newRow("real second separator refused") << r << "," << true << "1,2.3" << "1,23" << 1;
    QTest::newRow("real separator first refused") << r << "." << true << ".5" << "5" << 1;
    QTest::newRow("real minus in front") << r << "." << true << "-5" << "-5" << 0;
    QTest::newRow("real minus refused") << r << "." << false << "-5" << "5" << 1;
    QTest::newRow("real minus after digit refused") << r << "." << true << "5-" << "5" << 1;
    QTest::newRow("real percent and quote refused") << r << "." << true << "%'" << "" << 2;
    QTest::newRow("real exponent taken") << r << "." << true << "1e3" << "1e3" << 0;
    QTest::newRow("old exponent taken") << o << "." << true << "2E-4" << "2E-4" << 0;
    QTest::newRow("real exponent without mantissa refused") << r << "." << true << "e3" << "3" << 1;
    QTest::newRow("real blank refused") << r << "." << true << "1 2" << "12" << 1;
}

void TestRealSpinEdit::typedCharacters()
{
    QFETCH(QString, kind);
    QFETCH(QString, sep);
    QFETCH(bool, minus);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, beeps);

    setDecimalSeparator(sep.at(0));
    Host h(kind);
    QVERIFY(h.focusEdit());
    h.edit->SetMinus(minus);
    h.clearByKeys();
    QCOMPARE(h.edit->text(), QString());
    QTest::keyClicks(h.edit, typed);
    QCOMPARE(h.edit->text(), text);
    QCOMPARE(h.beeps, beeps);
}

void TestRealSpinEdit::typingOverSelectionIsCheckedAsResultingText()
{
    Host h(QStringLiteral("real"));
    QVERIFY(h.focusEdit());
    h.clearByKeys();
    QTest::keyClicks(h.edit, QStringLiteral("12"));
    h.edit->selectAll();
    // "." over the whole text would leave a lone separator
    QTest::keyClick(h.edit, Qt::Key_Period, Qt::NoModifier);
    QCOMPARE(h.edit->text(), QStringLiteral("12"));
    QCOMPARE(h.beeps, 1);
    // "7" is tested as "7", not "127"
    h.edit->selectAll();
    QTest::keyClicks(h.edit, QStringLiteral("7"));
    QCOMPARE(h.edit->text(), QStringLiteral("7"));
    QCOMPARE(h.beeps, 1);
}

void TestRealSpinEdit::pasteIsMappedAndChecked_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("text");

    QTest::newRow("real other separator and blanks") << "real" << " 3.25\n" << "3,25";
    QTest::newRow("real two separators refused") << "real" << "1.2.3" << "7";
    QTest::newRow("real letters refused") << "real" << "12abc" << "7";
    QTest::newRow("old number") << "old" << "-0.5" << "7-0,5";
    QTest::newRow("old percent refused") << "old" << "5%" << "7";
    QTest::newRow("old letters refused") << "old" << "abc" << "7";
}

void TestRealSpinEdit::pasteIsMappedAndChecked()
{
    QFETCH(QString, kind);
    QFETCH(QString, clip);
    QFETCH(QString, text);

    setDecimalSeparator(QLatin1Char(','));
    Host h(kind);
    QVERIFY(h.focusEdit());
    h.clearByKeys();
    QTest::keyClicks(h.edit, QStringLiteral("7"));
    if (kind == QLatin1String("real"))
        h.edit->selectAll();
    QGuiApplication::clipboard()->setText(clip);
    QTest::keyClick(h.edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), text);
    // A refused paste is said, a taken one is not.
    const bool refused = text == QLatin1String("7");
    QCOMPARE(!shownHint(h.window).isEmpty(), refused);
}

void TestRealSpinEdit::editorDisabledRefusesEditsButButtonsStep()
{
    for (const char* kind : {"old", "real"}) {
        Host h(QString::fromLatin1(kind));
        QVERIFY(h.focusEdit());
        h.edit->SetValue(4.0);
        h.edit->SetEditorEnabled(false);
        const QString before = h.edit->text();

        h.edit->setCursorPosition(static_cast<int>(before.size()));
        QTest::keyClicks(h.edit, QStringLiteral("12"));
        QTest::keyClick(h.edit, Qt::Key_Backspace);
        QTest::keyClick(h.edit, Qt::Key_Home);
        QTest::keyClick(h.edit, Qt::Key_Delete);
        h.edit->selectAll();
        QTest::keyClick(h.edit, Qt::Key_X, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QStringLiteral("9"));
        QTest::keyClick(h.edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.edit->text(), before);
        QCOMPARE(h.beeps, 2); // the two typed digits

        QTest::keyClick(h.edit, Qt::Key_Up);
        QCOMPARE(h.edit->Value(), 5.0);
    }
}

void TestRealSpinEdit::steps_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("inc");
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("actions"); // u/d: buttons, U/D: arrow keys
    QTest::addColumn<double>("value");

    for (const char* k : {"old", "real"}) {
        const QString kind = QString::fromLatin1(k);
        const QByteArray p = QByteArray(k) + ' ';
        QTest::newRow(QByteArray(p + "no bounds when min equals max").constData())
            << kind << 0.0 << 0.0 << 10.0 << 5.0 << "dd" << -15.0;
        QTest::newRow(QByteArray(p + "max reached stays").constData()) << kind << 2.0 << 20.0 << 1.0 << 20.0 << "u" << 20.0;
        QTest::newRow(QByteArray(p + "clamped to min").constData()) << kind << 2.0 << 20.0 << 2.5 << 3.0 << "d" << 2.0;
        QTest::newRow(QByteArray(p + "arrow keys small step").constData())
            << kind << -1.0 << 1.0 << 0.1 << 0.0 << "UUUD" << 0.2;
        QTest::newRow(QByteArray(p + "arrow key clamps").constData()) << kind << -1.0 << 1.0 << 0.75 << 0.5 << "U" << 1.0;
        QTest::newRow(QByteArray(p + "down arrow below zero").constData())
            << kind << -100.0 << 100.0 << 7.0 << 0.0 << "DDu" << -7.0;
    }
}

void TestRealSpinEdit::steps()
{
    QFETCH(QString, kind);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, inc);
    QFETCH(double, start);
    QFETCH(QString, actions);
    QFETCH(double, value);

    Host h(kind);
    QVERIFY(QTest::qWaitForWindowActive(&h.window, kTestWaitMs));
    h.edit->SetMinValue(min);
    h.edit->SetMaxValue(max);
    h.edit->SetIncrement(inc);
    h.edit->SetValue(start);
    QSignalSpy spy(h.edit, &TCustomRealSpinEdit::UpDownChange);

    QWidget* up = nullptr;
    QWidget* down = nullptr;
    if (auto* o = qobject_cast<TOldRealSpinEdit*>(h.edit)) {
        up = o->UpButton();
        down = o->DownButton();
    } else {
        auto* r = qobject_cast<TRealSpinEdit*>(h.edit);
        up = r->PlusButton();
        down = r->MinusButton();
    }
    for (QChar a : actions) {
        switch (a.toLatin1()) {
        case 'u': QTest::mouseClick(up, Qt::LeftButton); break;
        case 'd': QTest::mouseClick(down, Qt::LeftButton); break;
        case 'U': QTest::keyClick(h.edit, Qt::Key_Up); break;
        case 'D': QTest::keyClick(h.edit, Qt::Key_Down); break;
        }
    }
    QCOMPARE(h.edit->Value(), value);
    QCOMPARE(h.edit->text(), formatFixed(value, 3, 15, QLatin1Char('.')));
    QCOMPARE(spy.count(), actions.size());
    QCOMPARE(h.beeps, 0);
    // the newer edit takes the focus when its buttons are used
    if (kind == QLatin1String("real") && actions.contains(QLatin1Char('u')))
        QVERIFY(h.edit->hasFocus());
}

void TestRealSpinEdit::readOnlyBeepsOnSteps()
{
    for (const char* kind : {"old", "real"}) {
        Host h(QString::fromLatin1(kind));
        QVERIFY(QTest::qWaitForWindowActive(&h.window, kTestWaitMs));
        h.edit->SetValue(3.0);
        h.edit->setReadOnly(true);
        QSignalSpy spy(h.edit, &TCustomRealSpinEdit::UpDownChange);
        h.edit->UpClick();
        QTest::keyClick(h.edit, Qt::Key_Down);
        QCOMPARE(h.edit->Value(), 3.0);
        QCOMPARE(h.beeps, 2);
        QCOMPARE(spy.count(), 0);
    }
}

void TestRealSpinEdit::precisionDisplay()
{
    for (const char* kind : {"old", "real"}) {
        setDecimalSeparator(QLatin1Char(','));
        Host h(QString::fromLatin1(kind));
        QCOMPARE(h.edit->text(), QStringLiteral("0,000"));
        setDecimalSeparator(QLatin1Char('.'));

        h.edit->SetPrecision(0);
        h.edit->SetValue(12.6);
        QCOMPARE(h.edit->text(), QStringLiteral("13"));
        h.edit->SetPrecision(3);
        h.edit->SetValue(1.23456);
        QCOMPARE(h.edit->text(), QStringLiteral("1.235"));
        // the value lives in the text: more decimals show the rounded value
        h.edit->SetPrecision(5);
        QCOMPARE(h.edit->text(), QStringLiteral("1.23500"));
        h.edit->SetPrecision(15);
        h.edit->SetPrecision(-1);
        QCOMPARE(h.edit->Precision(), 5);
        h.edit->SetPrecision(14);
        h.edit->SetValue(0.1);
        QCOMPARE(h.edit->text(), QStringLiteral("0.10000000000000"));
        h.edit->SetValue(-0.0004);
        h.edit->SetPrecision(3);
        QCOMPARE(h.edit->text(), QStringLiteral("0.000"));
    }
}

void TestRealSpinEdit::unparsableTextRestoresLastValue_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("old") << "old";
    QTest::newRow("real") << "real";
}

void TestRealSpinEdit::unparsableTextRestoresLastValue()
{
    QFETCH(QString, kind);
    Host h(kind);
    QVERIFY(h.focusEdit());
    QCOMPARE(h.edit->selectedText(), h.edit->text()); // focus by code selects all
    h.edit->SetMinValue(-5.0);
    h.edit->SetMaxValue(50.0);
    h.edit->SetValue(7.5);

    // cleared by the operator: reads give the last value, the text is left
    // alone while editing and restored on leaving
    h.clearByKeys();
    QCOMPARE(h.edit->Value(), 7.5);
    QCOMPARE(h.edit->text(), QString());
    QTest::keyClicks(h.edit, QStringLiteral("-"));
    QCOMPARE(h.edit->Value(), 7.5);
    QCOMPARE(h.edit->text(), QStringLiteral("-"));
    h.leave();
    QCOMPARE(h.edit->text(), QStringLiteral("7.500"));
    QCOMPARE(h.edit->Value(), 7.5);

    // a typed value that was left becomes the value to restore
    QVERIFY(h.focusEdit());
    h.clearByKeys();
    QTest::keyClicks(h.edit, QStringLiteral("12"));
    h.leave();
    QCOMPARE(h.edit->Value(), 12.0);
    QVERIFY(h.focusEdit());
    h.clearByKeys();
    h.leave();
    QCOMPARE(h.edit->Value(), 12.0);

    // rubbish put in by code is replaced on the first read
    h.edit->setText(QStringLiteral("abc"));
    QCOMPARE(h.edit->Value(), 12.0);
    QCOMPARE(h.edit->text(), QStringLiteral("12.000"));
    h.edit->setText(QStringLiteral("3,5"));
    QCOMPARE(h.edit->Value(), 3.5);
    h.edit->setText(QStringLiteral("%"));
    QCOMPARE(h.edit->Value(), 3.5);

    // a step from an unparsable text starts at the last value
    QVERIFY(h.focusEdit());
    h.clearByKeys();
    QTest::keyClick(h.edit, Qt::Key_Up);
    QCOMPARE(h.edit->Value(), 4.5);
}

void TestRealSpinEdit::leavingClampsOutOfRange()
{
    struct Case {
        const char* kind;
        const char* typed;
        const char* text;
        int confirms;
    };
    const Case cases[] = {
        {"old", "25", "10.000", 0},
        {"old", "-3", "0.000", 0},
        {"old", "5", "5.000", 0}, // inside the range written with the edit's decimals
        {"real", "25", "10.000", 1},
        {"real", "5", "5.000", 1},
    };
    for (const Case& c : cases) {
        Host h(QString::fromLatin1(c.kind));
        h.edit->SetMinValue(0.0);
        h.edit->SetMaxValue(10.0);
        const bool real = QString::fromLatin1(c.kind) == QLatin1String("real");
        std::unique_ptr<QSignalSpy> confirm;
        if (real)
            confirm = std::make_unique<QSignalSpy>(qobject_cast<TRealSpinEdit*>(h.edit), &TRealSpinEdit::Confirm);
        QSignalSpy exit(h.edit, &TCustomRealSpinEdit::Exit);
        QVERIFY(h.focusEdit());
        h.clearByKeys();
        QTest::keyClicks(h.edit, QString::fromLatin1(c.typed));
        h.leave();
        QCOMPARE(h.edit->text(), QString::fromLatin1(c.text));
        QCOMPARE(exit.count(), 1);
        if (real)
            QCOMPARE(confirm->count(), c.confirms);
    }

    // values set by code: the older edit clamps; the newer one shows what it
    // is given, and a reader gets it brought into the range and shown so,
    // quietly (nothing the operator typed changed)
    Host o(QStringLiteral("old"));
    o.edit->SetMinValue(0.0);
    o.edit->SetMaxValue(10.0);
    o.edit->SetValue(50.0);
    QCOMPARE(o.edit->Value(), 10.0);
    Host r(QStringLiteral("real"));
    r.edit->SetMinValue(0.0);
    r.edit->SetMaxValue(10.0);
    r.edit->SetValue(50.0);
    QCOMPARE(r.edit->text(), QStringLiteral("50.000"));
    QCOMPARE(r.edit->Value(), 10.0);
    QCOMPARE(r.edit->text(), QStringLiteral("10.000"));
    QVERIFY(shownHint(r.window).isEmpty());
}

void TestRealSpinEdit::enterConfirmsClampedValue()
{
    {
        // the older edit clamps on Enter too, before a dialog reads it
        Host h(QStringLiteral("old"));
        h.edit->SetMinValue(1.0);
        h.edit->SetMaxValue(9.0);
        QSignalSpy returned(h.edit, &QLineEdit::returnPressed);
        QVERIFY(h.focusEdit());
        h.clearByKeys();
        QTest::keyClicks(h.edit, QStringLiteral("95"));
        QTest::keyClick(h.edit, Qt::Key_Return);
        QCOMPARE(h.edit->text(), QStringLiteral("9.000"));
        // The change keeps the key: the note is seen; the next Enter goes on.
        QCOMPARE(returned.count(), 0);
        QTest::keyClick(h.edit, Qt::Key_Return);
        QCOMPARE(returned.count(), 1);
        QCOMPARE(h.beeps, 0);
    }

    Host h(QStringLiteral("real"));
    auto* edit = qobject_cast<TRealSpinEdit*>(h.edit);
    edit->SetMinValue(1.0);
    edit->SetMaxValue(9.0);
    edit->SetValue(2.0);
    QSignalSpy confirm(edit, &TRealSpinEdit::Confirm);
    QVERIFY(h.focusEdit());
    h.clearByKeys();
    QTest::keyClicks(edit, QStringLiteral("95"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), QStringLiteral("9.000"));
    QCOMPARE(confirm.count(), 1);
    h.clearByKeys();
    QTest::keyClick(edit, Qt::Key_Enter);
    QCOMPARE(edit->text(), QStringLiteral("9.000"));
    QCOMPARE(confirm.count(), 2);
    QCOMPARE(h.beeps, 0);
}

void TestRealSpinEdit::rangeToleranceDiffersBetweenKinds()
{
    // 0.1 * 3 and 0.3 differ in the last bit only
    const double a = 0.1 * 3.0;
    const double b = 0.3;
    QVERIFY(a != b);
    TOldRealSpinEdit old;
    old.SetMinValue(a);
    old.SetMaxValue(b);
    QCOMPARE(old.CheckValue(5.0), a);
    TRealSpinEdit real;
    real.SetMinValue(a);
    real.SetMaxValue(b);
    QCOMPARE(real.CheckValue(5.0), 5.0);
    real.SetMaxValue(0.31);
    QCOMPARE(real.CheckValue(5.0), 0.31);
}

void TestRealSpinEdit::spaceMovesFocusInOldEdit()
{
    Host h(QStringLiteral("old"));
    QVERIFY(h.focusEdit());
    h.clearByKeys();
    QTest::keyClicks(h.edit, QStringLiteral("4 "));
    QVERIFY(h.other->hasFocus());
    QCOMPARE(h.edit->text(), QStringLiteral("4.000"));
    QCOMPARE(h.other->text(), QString());
    QCOMPARE(h.beeps, 0);
}

void TestRealSpinEdit::layoutKeepsTextBetweenButtons()
{
    TRealSpinEdit real;
    QCOMPARE(real.width(), 145);
    QVERIFY(real.height() >= 22);
    real.show();
    real.resize(200, 30);
    QCOMPARE(real.MinusButton()->geometry(), QRect(0, 0, 30, 30));
    QCOMPARE(real.PlusButton()->geometry(), QRect(170, 0, 30, 30));
    QVERIFY(real.textMargins().left() >= 30 - real.style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    QCOMPARE(real.MinusButton()->focusPolicy(), Qt::NoFocus);

    TOldRealSpinEdit old;
    old.show();
    old.resize(120, 10); // raised to the font's minimum height
    QVERIFY(old.height() >= old.fontMetrics().height() + 6);
    old.resize(120, 40);
    const QRect b = old.UpButton()->parentWidget()->geometry();
    QCOMPARE(b.width(), 23); // (2 x 40 - 10) / 3 rounded
    QVERIFY(b.right() < old.width());
    QCOMPARE(old.textMargins().right(), 25);
}

// The window's resizer scales every widget it finds; the step buttons are
// the edit's own and sit at its edges for whatever size the window gives it,
// however often and in whichever direction the window changes.
void TestRealSpinEdit::buttonsFollowEveryResizeInAScaledWindow_data()
{
    QTest::addColumn<bool>("old");
    QTest::addColumn<bool>("shownFirst");
    QTest::newRow("up/down, shown") << true << true;
    QTest::newRow("up/down, hidden while scaled") << true << false;
    QTest::newRow("-/+, shown") << false << true;
    QTest::newRow("-/+, hidden while scaled") << false << false;
}

void TestRealSpinEdit::buttonsFollowEveryResizeInAScaledWindow()
{
    QFETCH(bool, old);
    QFETCH(bool, shownFirst);
    QWidget window;
    window.resize(400, 200);
    TCustomRealSpinEdit* edit = old ? static_cast<TCustomRealSpinEdit*>(new TOldRealSpinEdit(&window))
                                    : new TRealSpinEdit(&window);
    edit->setGeometry(10, 10, 90, 24);
    if (shownFirst)
        window.show();
    TFormResizer resizer(&window);
    resizer.InitializeForm();

    // The two buttons in the edit's own coordinates.
    auto buttons = [&]() -> std::pair<QRect, QRect> {
        QWidget* a = old ? static_cast<QWidget*>(static_cast<TOldRealSpinEdit*>(edit)->UpButton())
                         : static_cast<TRealSpinEdit*>(edit)->MinusButton();
        QWidget* b = old ? static_cast<QWidget*>(static_cast<TOldRealSpinEdit*>(edit)->DownButton())
                         : static_cast<TRealSpinEdit*>(edit)->PlusButton();
        return {QRect(a->mapTo(edit, QPoint(0, 0)), a->size()), QRect(b->mapTo(edit, QPoint(0, 0)), b->size())};
    };
    const int fw = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    for (const QSize size : {QSize(1366, 740), QSize(1920, 1050), QSize(700, 400), QSize(1920, 1050)}) {
        window.resize(size);
        resizer.ResizeAll();
        if (!shownFirst)
            window.show();
        QApplication::processEvents();
        const int w = edit->width();
        const int h = edit->height();
        const QString at = QStringLiteral("window %1x%2, edit %3x%4").arg(size.width()).arg(size.height()).arg(w).arg(h);
        QVERIFY2(w > 90 || size.width() < 1366, qPrintable(at));
        const auto [first, second] = buttons();
        if (old) {
            // One column at the right edge, split evenly: the down arrow is
            // as tall as the up arrow.
            QVERIFY2(first.right() == w - fw - 1 && second.right() == w - fw - 1, qPrintable(at));
            QVERIFY2(first.top() == fw && second.bottom() == h - fw - 1, qPrintable(at));
            QVERIFY2(second.top() == first.bottom() + 1, qPrintable(at));
            QVERIFY2(qAbs(first.height() - second.height()) <= 1, qPrintable(at));
            QVERIFY2(first.width() == second.width() && first.width() >= 8, qPrintable(at));
        } else {
            // Squares as high as the edit at its two ends.
            QCOMPARE(first, QRect(0, 0, h, h));
            QCOMPARE(second, QRect(w - h, 0, h, h));
        }
        if (!shownFirst)
            window.hide();
    }
}

// A character the edit does not take is said beside it, with the range when
// there is one: "-5" never reads as 5 and "1e9" never as 19 without a word.
void TestRealSpinEdit::refusedCharactersAreSaid_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("minus");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("said");   // in the note; empty: no note

    const QString o = QStringLiteral("old");
    const QString r = QStringLiteral("real");
    QTest::newRow("old minus where none may be typed") << o << false << 0.0 << 0.0 << "-5" << "5" << "\"-\"";
    QTest::newRow("real minus where none may be typed") << r << false << 0.0 << 0.0 << "-2" << "2" << "\"-\"";
    QTest::newRow("old range named") << o << true << 1.0 << 99.0 << "5x" << "5" << "1.000 .. 99.000";
    QTest::newRow("old letter") << o << true << 0.0 << 0.0 << "1x9" << "19" << "\"x\"";
    QTest::newRow("real letter") << r << true << 0.0 << 0.0 << "1x3" << "13" << "\"x\"";
    QTest::newRow("real range named") << r << true << 0.0 << 5.0 << "2x" << "2" << "0.000 .. 5.000";
    QTest::newRow("old exponent taken") << o << true << 0.0 << 0.0 << "1e9" << "1e9" << "";
    QTest::newRow("real exponent taken") << r << true << 0.0 << 0.0 << "1e9" << "1e9" << "";
    QTest::newRow("old number taken whole") << o << true << 0.0 << 0.0 << "-12.5" << "-12.5" << "";
    QTest::newRow("real number taken whole") << r << false << 0.0 << 100.0 << "12.5" << "12.5" << "";
    // Bounded: the minus stays and leaving brings the value into the range.
    QTest::newRow("old minus kept where bounded") << o << false << 1.0 << 99.0 << "-5" << "-5" << "";
    QTest::newRow("real minus kept where bounded") << r << false << 1.0 << 99.0 << "-5" << "-5" << "";
}

void TestRealSpinEdit::refusedCharactersAreSaid()
{
    QFETCH(QString, kind);
    QFETCH(bool, minus);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, said);

    Host h(kind);
    h.edit->SetMinus(minus);
    h.edit->SetMinValue(min);
    h.edit->SetMaxValue(max);
    QVERIFY(h.focusEdit());
    h.clearByKeys();
    QTest::keyClicks(h.edit, typed);
    QCOMPARE(h.edit->text(), text);
    const QString note = shownHint(h.window);
    if (said.isEmpty())
        QVERIFY2(note.isEmpty(), qPrintable(note));
    else
        QVERIFY2(note.contains(said), qPrintable(note));
}

// Leaving the edit with a value outside the range takes the limit and says
// so; a text that is no number is said as it is put back; a value inside the
// range is taken without a note.
void TestRealSpinEdit::leavingSaysWhatItChanged_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("minus");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("said");

    for (const QString& k : {QStringLiteral("old"), QStringLiteral("real")}) {
        const QByteArray n = k.toLatin1();
        QTest::newRow(QByteArray(n + " above the range").constData()) << k << true << "999999999" << "100.000"
                                              << QStringList{"999999999.000", "100.000"};
        QTest::newRow(QByteArray(n + " exponent above the range").constData()) << k << true << "1e9" << "100.000"
                                                       << QStringList{"1000000000.000", "100.000"};
        QTest::newRow(QByteArray(n + " below the range").constData()) << k << true << "-5" << "1.000" << QStringList{"-5.000", "1.000"};
        QTest::newRow(QByteArray(n + " negative where no minus is asked for").constData())
            << k << false << "-5" << "1.000" << QStringList{"-5.000", "1.000"};
        QTest::newRow(QByteArray(n + " no number").constData()) << k << true << "-" << "7.000" << QStringList{"\"-\"", "7.000"};
        QTest::newRow(QByteArray(n + " inside the range").constData()) << k << true << "50" << "50.000"
                                               << QStringList();
        // Both write a number in range with their decimals; one with more
        // decimals the older edit keeps as typed, the newer shows anew with
        // its decimals and says so.
        const bool old = k == QLatin1String("old");
        QTest::newRow(QByteArray(n + " more decimals than shown").constData())
            << k << true << "12.34567" << (old ? "12.34567" : "12.346")
            << (old ? QStringList() : QStringList{"\"12.34567\" has more decimals", "12.346 is taken"});
    }
}

void TestRealSpinEdit::leavingSaysWhatItChanged()
{
    QFETCH(QString, kind);
    QFETCH(bool, minus);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QStringList, said);

    Host h(kind);
    h.edit->SetMinus(minus);
    h.edit->SetMinValue(1.0);
    h.edit->SetMaxValue(100.0);
    h.edit->SetValue(7.0);
    QVERIFY(h.focusEdit());
    h.clearByKeys();
    QTest::keyClicks(h.edit, typed);
    QVERIFY(shownHint(h.window).isEmpty());
    h.leave();
    QCOMPARE(h.edit->text(), text);
    const QString note = shownHint(h.window);
    QCOMPARE(note.isEmpty(), said.isEmpty());
    for (const QString& part : said)
        QVERIFY2(note.contains(part), qPrintable(note));
}

// The "-" and "+" of the newer edit grey out with the edit, as every
// disabled button does; usable, they take the text's colour.
void TestRealSpinEdit::disabledStepButtonsGreyOut()
{
    QWidget window;
    auto* edit = new TRealSpinEdit(&window);
    QPushButton plain(&window);
    const QColor grey = plain.palette().color(QPalette::Disabled, QPalette::ButtonText);
    const QColor text = edit->palette().color(QPalette::Active, QPalette::WindowText);
    QVERIFY(grey != text);
    for (QPushButton* b : {edit->PlusButton(), edit->MinusButton()}) {
        QCOMPARE(b->palette().color(QPalette::Active, QPalette::ButtonText), text);
        QCOMPARE(b->palette().color(QPalette::Disabled, QPalette::ButtonText), grey);
    }
    edit->setEnabled(false);
    QVERIFY(!edit->PlusButton()->isEnabled());
    QCOMPARE(edit->PlusButton()->palette().color(edit->PlusButton()->palette().currentColorGroup(), QPalette::ButtonText),
             grey);
}

// Whoever reads the edit gets the value in range, the one the edit shows,
// and the operator is told what became of the number typed: a button that
// takes no focus reads while the operator is still in the edit (the linear
// page's "Rotate" over a -360 .. 360 field), and so does a timer.
void TestRealSpinEdit::aReaderGetsTheValueShown_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("read");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("said");
    for (const QString& k : {QStringLiteral("old"), QStringLiteral("real")}) {
        const QByteArray n = k.toLatin1();
        QTest::addRow("%s exponent", n.constData())
            << k << "1e9" << 360.0 << "360.000" << "1000000000.000 lies outside -360.000 .. 360.000: 360.000 is taken.";
        QTest::addRow("%s below", n.constData())
            << k << "-400" << -360.0 << "-360.000" << "-400.000 lies outside -360.000 .. 360.000: -360.000 is taken.";
        // The press on the button leaves the edit: the value is shown anew
        // with its decimals, as leaving it does.
        QTest::addRow("%s inside", n.constData()) << k << "12.5" << 12.5 << "12.500" << QString();
        // The newer edit's value in force has its decimals: a reader gets
        // the number leaving would show, shown and said at once.
        const bool old = k == QLatin1String("old");
        QTest::addRow("%s more decimals", n.constData())
            << k << "12.34567" << (old ? 12.34567 : 12.346) << (old ? "12.34567" : "12.346")
            << (old ? QString() : QStringLiteral("\"12.34567\" has more decimals than this field keeps: 12.346 is taken."));
    }
}

// The newer edit shows every confirmed value with its decimals; a typed
// number that has more is rounded to them and said, a whole-number
// precision included, whatever form the number was typed in.
void TestRealSpinEdit::aRealEditSaysTheDecimalsItKeeps_data()
{
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("said");
    QTest::newRow("no decimals, a fraction") << 0 << "2.6" << "3" << 3.0 << "\"2.6\" is no whole number: 3 is taken.";
    QTest::newRow("no decimals, an exponent") << 0 << "26e-1" << "3" << 3.0 << "\"26e-1\" is no whole number: 3 is taken.";
    QTest::newRow("no decimals, whole") << 0 << "7" << "7" << 7.0 << QString();
    QTest::newRow("two decimals, three typed") << 2 << "1.234" << "1.23" << 1.23
                                               << "\"1.234\" has more decimals than this field keeps: 1.23 is taken.";
    QTest::newRow("two decimals, one typed") << 2 << "1.2" << "1.20" << 1.2 << QString();
    QTest::newRow("two decimals, exponent") << 2 << "1.235e1" << "12.35" << 12.35 << QString();
    QTest::newRow("past the range and more decimals") << 2 << "123.456" << "100.00" << 100.0
                                                      << "123.46 lies outside 0.00 .. 100.00: 100.00 is taken.";
}

void TestRealSpinEdit::anOldEditWritesTheNumberTypedWithItsDecimals_data()
{
    QTest::addColumn<QString>("sep");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("hex");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter"); // Enter instead of leaving
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("zero") << "." << 3 << 0 << "0" << false << "0.000" << 0.0;
    QTest::newRow("whole") << "." << 3 << 0 << "50" << false << "50.000" << 50.0;
    QTest::newRow("by Enter") << "." << 3 << 0 << "200" << true << "200.000" << 200.0;
    QTest::newRow("fewer decimals") << "." << 3 << 0 << "2.5" << false << "2.500" << 2.5;
    QTest::newRow("negative") << "." << 1 << 0 << "-7" << false << "-7.0" << -7.0;
    QTest::newRow("exponent") << "." << 2 << 0 << "1e3" << false << "1000.00" << 1000.0;
    QTest::newRow("comma") << "," << 3 << 0 << "2,5" << false << "2,500" << 2.5;
    // More decimals than the edit's: written so, it would read another
    // number; the number typed stays as typed.
    QTest::newRow("more decimals kept") << "." << 3 << 0 << "1.23456" << false << "1.23456" << 1.23456;
    QTest::newRow("more decimals by Enter") << "." << 0 << 0 << "0.5" << true << "0.5" << 0.5;
    QTest::newRow("hexadecimal") << "." << 3 << 4 << "1f" << false << "001F" << 31.0;
}

void TestRealSpinEdit::anOldEditWritesTheNumberTypedWithItsDecimals()
{
    QFETCH(QString, sep);
    QFETCH(int, precision);
    QFETCH(int, hex);
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(QString, text);
    QFETCH(double, value);
    const QChar before = decimalSeparator();
    setDecimalSeparator(sep.at(0));
    const auto restore = qScopeGuard([before] { setDecimalSeparator(before); });
    Host h(QStringLiteral("old"));
    h.edit->SetMinValue(-1000.0);
    h.edit->SetMaxValue(1000.0);
    h.edit->SetPrecision(precision);
    h.edit->SetHexDigits(hex);
    h.edit->SetValue(9.0);
    QSignalSpy exit(h.edit, &TCustomRealSpinEdit::Exit);
    QVERIFY(h.focusEdit());
    h.clearByKeys();
    QTest::keyClicks(h.edit, typed);
    if (enter)
        QTest::keyClick(h.edit, Qt::Key_Return);
    else
        h.leave();
    QCOMPARE(h.edit->text(), text);
    QCOMPARE(h.edit->Value(), value);
    QCOMPARE(exit.count(), enter ? 0 : 1);
    QVERIFY(shownHint(h.window).isEmpty()); // nothing changed that needs saying
    // Left again untouched: the text stays as it is.
    QVERIFY(h.focusEdit());
    h.leave();
    QCOMPARE(h.edit->text(), text);
}

void TestRealSpinEdit::aRealEditSaysTheDecimalsItKeeps()
{
    QFETCH(int, precision);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(QString, said);
    Host h(QStringLiteral("real"));
    h.edit->SetMinValue(0.0);
    h.edit->SetMaxValue(100.0);
    h.edit->SetPrecision(precision);
    h.edit->SetValue(5.0);
    auto* r = static_cast<TRealSpinEdit*>(h.edit);
    QSignalSpy confirmed(r, &TRealSpinEdit::Confirm);
    QVERIFY(h.focusEdit());
    h.clearByKeys();
    QTest::keyClicks(h.edit, typed);
    h.leave();
    QCOMPARE(h.edit->text(), text);
    QCOMPARE(h.edit->Value(), value);
    QCOMPARE(shownHint(h.window), said);
    QCOMPARE(confirmed.count(), 1);
}

void TestRealSpinEdit::aReaderGetsTheValueShown()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(double, read);
    QFETCH(QString, shown);
    QFETCH(QString, said);
    Host h(kind);
    h.edit->SetMinValue(-360.0);
    h.edit->SetMaxValue(360.0);
    h.edit->SetValue(0.0);
    auto* rotate = new QPushButton(QStringLiteral("Rotate"), &h.window);
    rotate->setFocusPolicy(Qt::NoFocus);
    rotate->show();
    double got = 0.0;
    QObject::connect(rotate, &QPushButton::clicked, [&] { got = h.edit->Value(); });
    QVERIFY(h.focusEdit());
    h.clearByKeys();
    QTest::keyClicks(h.edit, typed);
    QTest::mouseClick(rotate, Qt::LeftButton);
    QVERIFY(h.edit->hasFocus());
    QCOMPARE(got, read);
    QCOMPARE(h.edit->text(), shown);
    QCOMPARE(shownHint(h.window), said);
    // Read again: the same value, nothing more said.
    QCOMPARE(h.edit->Value(), read);
}

// A handler of the text's changes reads while the operator types: it gets
// the value in range, and the text is left to the typing.
void TestRealSpinEdit::aChangeHandlerLeavesTheTypingAlone()
{
    for (const QString& k : {QStringLiteral("old"), QStringLiteral("real")}) {
        Host h(k);
        h.edit->SetMinValue(0.1);
        h.edit->SetMaxValue(50.0);
        h.edit->SetValue(7.0);
        QList<double> reads;
        QObject::connect(h.edit, &QLineEdit::textChanged, [&] { reads << h.edit->Value(); });
        QVERIFY(h.focusEdit());
        h.clearByKeys();
        QTest::keyClicks(h.edit, QStringLiteral("0.5"));
        QCOMPARE(h.edit->text(), QStringLiteral("0.5"));
        // "0" reads as the minimum, "0." too, then 0.5; nothing rewritten.
        QCOMPARE(reads.mid(1), (QList<double>{0.1, 0.1, 0.5}));
        QVERIFY(shownHint(h.window).isEmpty());
        reads.clear();
        h.clearByKeys();
        QTest::keyClicks(h.edit, QStringLiteral("1e9"));
        QCOMPARE(h.edit->text(), QStringLiteral("1e9"));
        QCOMPARE(reads.last(), 50.0);
    }
}

// Enter or a click on the dialog's button that changes the number typed
// does not close the dialog: the changed number and its note are seen, and
// the next Enter or click takes the value shown. A click on a button that
// takes no focus does the same where the dialog asks its edits to settle.
void TestRealSpinEdit::aDialogShowsTheChangedNumberBeforeItCloses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("held");
    // "window ..." clicks go through the window as the window system's do
    // (the window's release comes before the button's); "bare no focus"
    // has a button that takes no focus and a handler that does not settle
    // the edits itself; "shortcut" presses the button's Alt+letter.
    for (const QString& k : {QStringLiteral("old"), QStringLiteral("real")})
        for (const QString& how : {QStringLiteral("enter"), QStringLiteral("click"), QStringLiteral("no focus"),
                                   QStringLiteral("window click"), QStringLiteral("window no focus"),
                                   QStringLiteral("window bare no focus"), QStringLiteral("shortcut")}) {
            const QByteArray n = (k + QLatin1Char(' ') + how).toLatin1();
            QTest::addRow("%s, base 0", n.constData()) << k << how << "0" << true;
            QTest::addRow("%s, no number", n.constData()) << k << how << "x" << false;
            QTest::addRow("%s, inside", n.constData()) << k << how << "12" << false;
            QTest::addRow("%s, above", n.constData()) << k << how << "1e9" << true;
            QTest::addRow("%s, emptied", n.constData()) << k << how << "" << true;
        }
}

void TestRealSpinEdit::aDialogShowsTheChangedNumberBeforeItCloses()
{
    QFETCH(QString, kind);
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(bool, held);
    QDialog d;
    auto* lay = new QVBoxLayout(&d);
    TCustomRealSpinEdit* e = kind == QLatin1String("old") ? static_cast<TCustomRealSpinEdit*>(new TOldRealSpinEdit(&d))
                                                          : new TRealSpinEdit(&d);
    e->SetPrecision(1);
    e->SetMinValue(0.1);
    e->SetMaxValue(500.0);
    e->SetValue(100.0);
    auto* ok = new QPushButton(QStringLiteral("&OK"), &d);
    ok->setDefault(true);
    const bool bare = how.contains(QLatin1String("bare"));
    const bool noFocus = how.contains(QLatin1String("no focus"));
    if (noFocus)
        ok->setFocusPolicy(Qt::NoFocus);
    double taken = -1.0;
    QObject::connect(ok, &QPushButton::clicked, &d, [&] {
        if (noFocus && !bare && SettleNumberFields(&d))
            return;
        taken = e->Value();
        d.accept();
    });
    lay->addWidget(e);
    lay->addWidget(ok);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d, kTestWaitMs));
    e->setFocus();
    e->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, typed);
    const auto act = [&] {
        if (how == QLatin1String("enter")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else if (how == QLatin1String("shortcut")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        } else if (how.startsWith(QLatin1String("window"))) {
            const QPoint p = ok->mapTo(&d, ok->rect().center());
            QTest::mousePress(d.windowHandle(), Qt::LeftButton, {}, p);
            QTest::mouseRelease(d.windowHandle(), Qt::LeftButton, {}, p);
        } else {
            QTest::mouseClick(ok, Qt::LeftButton);
        }
    };
    act();
    if (held) {
        // A shortcut that went through would have pressed the button.
        QVERIFY(!ok->isDown());
        QVERIFY(d.isVisible());
        QCOMPARE(taken, -1.0);
        QVERIFY(!shownHint(d).isEmpty());
        const QString shown = e->text();
        act();
        // A shortcut clicks its button a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), kTestWaitMs);
        QCOMPARE(QString::number(taken, 'f', 1), shown);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), kTestWaitMs);
        QCOMPARE(taken, typed == QLatin1String("12") ? 12.0 : 100.0);
    }
}

// On a page a button that takes no focus, or a shortcut, acts with the
// number typed: the edit is left first (Exit raised, the range applied and
// said) while it keeps the focus, so what listens to Exit (a display, the
// page's settings) has the number before the button's own handler runs.
void TestRealSpinEdit::aPageButtonOrShortcutActsWithTheNumberTyped_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("taken");
    for (const QString& how : {QStringLiteral("window no focus"), QStringLiteral("shortcut")}) {
        const QByteArray n = how.toLatin1();
        QTest::addRow("%s, inside", n.constData()) << how << "100" << 100.0;
        QTest::addRow("%s, above", n.constData()) << how << "1e9" << 50000.0;
    }
}

void TestRealSpinEdit::aPageButtonOrShortcutActsWithTheNumberTyped()
{
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(double, taken);
    QWidget page;
    auto* lay = new QVBoxLayout(&page);
    auto* e = new TOldRealSpinEdit(&page);
    e->SetMinValue(-50000.0);
    e->SetMaxValue(50000.0);
    e->SetValue(50.0);
    auto* start = new QPushButton(QStringLiteral("&Start"), &page);
    if (how.contains(QLatin1String("no focus")))
        start->setFocusPolicy(Qt::NoFocus);
    QList<double> exits;
    QObject::connect(e, &TCustomRealSpinEdit::Exit, &page, [&] { exits << e->Value(); });
    double seenByExit = -1.0;
    double read = -1.0;
    QObject::connect(start, &QPushButton::clicked, &page, [&] {
        seenByExit = exits.isEmpty() ? -1.0 : exits.last();
        read = e->Value();
    });
    lay->addWidget(e);
    lay->addWidget(start);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page, kTestWaitMs));
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, typed);
    if (how == QLatin1String("shortcut")) {
        QTest::keyClick(e, Qt::Key_S, Qt::AltModifier);
    } else {
        const QPoint p = start->mapTo(&page, start->rect().center());
        QTest::mousePress(page.windowHandle(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(page.windowHandle(), Qt::LeftButton, {}, p);
    }
    QTRY_COMPARE_WITH_TIMEOUT(read, taken, kTestWaitMs);
    QCOMPARE(seenByExit, taken);
    QVERIFY(e->hasFocus());
    // Written with the edit's decimals, as leaving it does.
    QCOMPARE(e->text(), formatFixed(taken, e->Precision(), 15, decimalSeparator()));
    QCOMPARE(shownHint(page).isEmpty(), taken == 100.0);
}

// Cancel drops what was typed at once, whichever way it is reached, and a
// refused run of letters is named whole.
void TestRealSpinEdit::cancelActsAtOnceAndRefusedLettersAreNamedWhole()
{
    for (const bool marked : {true, false}) {
        QDialog d;
        auto* lay = new QVBoxLayout(&d);
        auto* e = new TOldRealSpinEdit(&d);
        e->SetMinValue(0.1);
        e->SetMaxValue(500.0);
        e->SetValue(100.0);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), &d);
        cancel->setObjectName(QStringLiteral("AnulujButton"));
        if (marked)
            SetDropsNumbers(cancel);
        QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
        lay->addWidget(e);
        lay->addWidget(cancel);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d, kTestWaitMs));
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("1e9"));
        const QPoint p = cancel->mapTo(&d, cancel->rect().center());
        QTest::mousePress(d.windowHandle(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(d.windowHandle(), Qt::LeftButton, {}, p);
        // Only a button marked as dropping the numbers acts at once; a name
        // alone says nothing.
        QCOMPARE(d.isVisible(), !marked);
    }
    Host h(QStringLiteral("old"));
    QVERIFY(h.focusEdit());
    QTest::keyClicks(h.edit, QStringLiteral("abc"));
    QVERIFY2(shownHint(h.window).contains(QLatin1String("\"abc\"")),
             qPrintable(shownHint(h.window)));
}

// A count takes whole numbers only: a number with a fraction is rounded and
// said, and the reader gets the whole number shown. The decimal sign is
// typed like any other, so the digits after it never join those before it
// ("0.2" is no 2).
void TestRealSpinEdit::wholeNumbers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");  // after leaving
    QTest::addColumn<QString>("said");
    for (const QString& k : {QStringLiteral("old"), QStringLiteral("real")}) {
        const QByteArray n = k.toLatin1();
        QTest::addRow("%s seconds 0.2", n.constData()) << k << "0.2" << "1" << "\"0.2\" is no whole number: 1 is taken.";
        QTest::addRow("%s seconds 2.6", n.constData()) << k << "2.6" << "3" << "\"2.6\" is no whole number: 3 is taken.";
        QTest::addRow("%s seconds 7,4", n.constData()) << k << "7,4" << "7" << "\"7.4\" is no whole number: 7 is taken.";
        QTest::addRow("%s fraction", n.constData()) << k << "405e-2" << "4" << "\"405e-2\" is no whole number: 4 is taken.";
        QTest::addRow("%s exponent", n.constData()) << k << "1e9" << "59" << "1000000000 lies outside 1 .. 59: 59 is taken.";
        QTest::addRow("%s negative", n.constData()) << k << "-5" << "1" << "-5 lies outside 1 .. 59: 1 is taken.";
        QTest::addRow("%s whole", n.constData()) << k << "30" << "30" << QString();
    }
}

void TestRealSpinEdit::wholeNumbers()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, said);
    Host h(kind);
    h.edit->SetWholeNumbers(true);
    h.edit->SetMinus(false);
    h.edit->SetMinValue(1);
    h.edit->SetMaxValue(59);
    h.edit->SetValue(5);
    QCOMPARE(h.edit->Precision(), 0);
    QVERIFY(h.focusEdit());
    h.clearByKeys();
    QTest::keyClicks(h.edit, typed);
    const QString whileTyping = shownHint(h.window);
    h.leave();
    QCOMPARE(h.edit->text(), text);
    QCOMPARE(h.edit->Value(), text.toDouble());
    const QString note = whileTyping.isEmpty() ? shownHint(h.window) : whileTyping;
    QCOMPARE(note, said);
}

// A byte in hexadecimal: hex digits typed and shown, "e" a digit and no
// exponent, the range said in hex; the value read is the one shown.
void TestRealSpinEdit::hexNumbers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");  // after leaving
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("said");
    for (const QString& k : {QStringLiteral("old"), QStringLiteral("real")}) {
        const QByteArray n = k.toLatin1();
        // Both show the value anew on leaving, with the edit's digits.
        QTest::addRow("%s digits", n.constData()) << k << "aF" << "AF" << 175.0 << QString();
        QTest::addRow("%s e is a digit", n.constData()) << k << "1e" << "1E" << 30.0 << QString();
        QTest::addRow("%s past a byte", n.constData()) << k << "1FF" << "FF" << 255.0 << "1FF lies outside 00 .. FF: FF is taken.";
        QTest::addRow("%s negative", n.constData()) << k << "-5" << "00" << 0.0 << "-05 lies outside 00 .. FF: 00 is taken.";
        QTest::addRow("%s no hex digit", n.constData()) << k << "1g" << "01" << 1.0 << "This field takes a number in 00 .. FF: \"g\" is not taken.";
        QTest::addRow("%s no separator", n.constData()) << k << "1.5" << "15" << 21.0 << "This field takes a number in 00 .. FF: \".\" is not taken.";
    }
}

void TestRealSpinEdit::hexNumbers()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(QString, said);
    Host h(kind);
    h.edit->SetHexDigits(2);
    h.edit->SetMinValue(0);
    h.edit->SetMaxValue(255);
    h.edit->SetValue(10);
    QCOMPARE(h.edit->text(), QStringLiteral("0A"));
    QVERIFY(h.focusEdit());
    h.clearByKeys();
    QTest::keyClicks(h.edit, typed);
    const QString whileTyping = shownHint(h.window);
    h.leave();
    QCOMPARE(h.edit->text(), text);
    QCOMPARE(h.edit->Value(), value);
    const QString note = whileTyping.isEmpty() ? shownHint(h.window) : whileTyping;
    QCOMPARE(note, said);
    // Set by code: shown in hex with its digits.
    h.edit->SetValue(171);
    QCOMPARE(h.edit->text(), QStringLiteral("AB"));
    QCOMPARE(h.edit->Value(), 171.0);
}

// A note speaks of the value refused or brought into the range. Once the
// field takes another value (stepped, set by code) or is no longer seen, the
// note would speak of a value gone; a value typed and taken as it is makes
// a note of an earlier leaving stale too. A note of characters refused
// while typing stays when the field takes the rest: the number taken is
// still not the text typed.
void TestRealSpinEdit::aNoteGoesWhenTheFieldTakesAValue_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("note");  // "refused": a letter typed; "range": left out of range
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("gone");
    for (const char* k : {"old", "real"})
        for (const char* n : {"refused", "range"})
            for (const char* w : {"step button", "arrow key", "set by code", "typed and left", "typed and Enter",
                                  "hidden"}) {
                const bool typed = QByteArray(w).startsWith("typed");
                QTest::addRow("%s, %s, %s", k, n, w) << QString::fromLatin1(k) << QString::fromLatin1(n)
                                                     << QString::fromLatin1(w)
                                                     << !(typed && QByteArray(n) == "refused");
            }
}

void TestRealSpinEdit::aNoteGoesWhenTheFieldTakesAValue()
{
    QFETCH(QString, kind);
    QFETCH(QString, note);
    QFETCH(QString, way);
    QFETCH(bool, gone);
    Host h(kind);
    h.edit->SetMinValue(1.0);
    h.edit->SetMaxValue(100.0);
    h.edit->SetValue(7.0);
    QVERIFY(h.focusEdit());
    h.clearByKeys();
    if (note == QLatin1String("refused")) {
        QTest::keyClicks(h.edit, QStringLiteral("5x"));
    } else {
        QTest::keyClicks(h.edit, QStringLiteral("500"));
        h.leave();
        QCOMPARE(h.edit->Value(), 100.0);
        QVERIFY(h.focusEdit());
    }
    const QString said = shownHint(h.window);
    QVERIFY2(!said.isEmpty(), "no note to begin with");

    if (way == QLatin1String("step button")) {
        QAbstractButton* down = kind == QLatin1String("old")
            ? static_cast<QAbstractButton*>(static_cast<TOldRealSpinEdit*>(h.edit)->DownButton())
            : static_cast<TRealSpinEdit*>(h.edit)->MinusButton();
        down->click();
    } else if (way == QLatin1String("arrow key")) {
        QTest::keyClick(h.edit, Qt::Key_Down);
    } else if (way == QLatin1String("set by code")) {
        h.edit->SetValue(42.0);
    } else if (way == QLatin1String("typed and left")) {
        h.clearByKeys();
        QTest::keyClicks(h.edit, QStringLiteral("42"));
        h.leave();
    } else if (way == QLatin1String("typed and Enter")) {
        h.clearByKeys();
        QTest::keyClicks(h.edit, QStringLiteral("42"));
        QTest::keyClick(h.edit, Qt::Key_Return);
    } else {
        h.edit->hide();
    }
    QCOMPARE(shownHint(h.window), gone ? QString() : said);
}

// A note belongs to its field: another field taking a value, or the same
// value set again, leaves it up; a value the field itself brings into the
// range is said anew.
void TestRealSpinEdit::anotherFieldsValueLeavesTheNote()
{
    for (const QString& kind : {QStringLiteral("old"), QStringLiteral("real")}) {
        Host h(kind);
        auto* second = new TRealSpinEdit(&h.window);
        h.window.layout()->addWidget(second);
        second->show();
        h.edit->SetMinValue(1.0);
        h.edit->SetMaxValue(100.0);
        QVERIFY(h.focusEdit());
        h.clearByKeys();
        QTest::keyClicks(h.edit, QStringLiteral("500"));
        h.leave();
        const QString said = shownHint(h.window);
        QVERIFY2(said.contains(QLatin1String("100")), qPrintable(said));
        second->SetValue(3.0);
        second->UpClick();
        QCOMPARE(shownHint(h.window), said);
        // The window showing the value just taken once more changes nothing.
        h.edit->SetValue(100.0);
        QCOMPARE(shownHint(h.window), said);
        // Out of range again: the new note stays after leaving.
        QVERIFY(h.focusEdit());
        h.clearByKeys();
        QTest::keyClicks(h.edit, QStringLiteral("0"));
        h.leave();
        QVERIFY2(shownHint(h.window).contains(QLatin1String("1.000 is taken")), qPrintable(shownHint(h.window)));
    }
}

QTEST_MAIN(TestRealSpinEdit)
#include "test_realspinedit.moc"
