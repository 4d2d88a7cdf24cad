// The path dialogs as the operator meets them: the CNC menu's path command
// opens the right one on each page; the step tests' dialog sets itself up by
// page and axis, generates, refuses nonsense with a message that names the
// field, saves (with what a save changes), runs the off-axis wizard, hands
// the start and second point back, and shows and logs a failure; the
// continuous-test dialog hands its path to both DP pages; the circular-test
// window hands its radius to its page; print and preview wait for the report
// engine with the pending hint.

#include "app/dialogs/dcgcodeform.h"
#include "app/dialogs/dpgcodesform.h"
#include "app/dialogs/gcodesform.h"
#include "app/dialogs/offaxisform.h"
#include "app/dialogs/pathdialogs.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/continuous/dcpage.h"
#include "app/pages/continuous/dppage.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/reports/reportform.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/poskonfig.h"
#include "core/units.h"
#include "measure/paths/pathprogram.h"
#include "measure/positioning/offaxis.h"
#include "tests/support/pdftext.h"
#include "tests/support/reportpdf.h"
#include "tests/support/fakefiledialogs.h"
#include "tests/support/globalstate.h"
#include "tests/support/logcapture.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/widgetutil.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <stdexcept>

using namespace zyl;
using testsupport::child;

namespace {

// One test's surroundings: a main window built without the usual hooks, a scripted messenger and
// scripted file dialogs, a fresh positioning configuration and a temporary folder. The constructor
// swaps these in for the program-wide ones and the destructor takes them out again, so a test only
// has to name its page and whether the axis is rotary. The global state is declared first and so
// is destroyed last, after the window and everything else here.
struct Fixture {
    testsupport::TGlobalState globals;
    TScriptedMessenger msg;
    testsupport::TFakeFileDialogs dialogs;
    std::unique_ptr<TMainForm> form;
    // Holds the program's own configuration while the test's one sits in KonfPoz; ownership moves
    // back in the destructor.
    std::unique_ptr<TPozycjonowanieKonfiguracja> oldKonfPoz;
    QTemporaryDir dir;

    // The page index is only kept here and set as the last step, because building the window
    // changes it. The other globals are set before the window exists, so it is built with the
    // test's units and axis kind.
    explicit Fixture(TPage::Id page, bool rotary = false)
    {
        globals.keep(activePageMeasurementIndex);
        globals.set(Is_Rotary_Pomiar, rotary);
        globals.set(Dystans_Unit, _mm);
        globals.set(Kat_Unit, _dyst_deg);
        globals.set(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc, false);
        globals.keep(OffAxisParameters);
        setMessenger(&msg);
        oldKonfPoz = std::move(KonfPoz);
        // A new object instead of changes to the old one: each test starts from the same linear
        // defaults, whatever the test before it did.
        KonfPoz = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::liniowa());
        // The step tests' dialog adds 2 s to this time, so a linear axis opens with a dwell of 3
        // s.
        KonfPoz->setStandstillTime(10);  // 1 s at a point
        form = std::make_unique<TMainForm>(testsupport::quietHooks());
        form->Katalog_Pozycjonowanie = dir.path();
        // The page on screen, as the dialogs read it (the window starts on
        // its menu page).
        activePageMeasurementIndex = page;
    }
    // The window goes first, while the configuration and the messenger it was built with are still
    // in place. The messenger pointer is then cleared, since msg dies with this object.
    ~Fixture()
    {
        form.reset();
        KonfPoz = std::move(oldKonfPoz);
        setMessenger(nullptr);
    }

    // Builds the hooks that let a test play the operator. The script runs in place of the dialog's
    // modal loop, on the finished dialog, and the dialog's own result is returned afterwards. The
    // dialog is not shown unless the script shows it. The hooks point into this fixture and
    // usually capture the test's locals by reference, so they must not outlive either.
    TPathDialogHooks hooks(std::function<void(QDialog&)> operatorDoes)
    {
        TPathDialogHooks h;
        h.dialogs = &dialogs;
        h.exec = [operatorDoes](QDialog& d) {
            // A failed QVERIFY or QCOMPARE in the script leaves only the script: the failure is
            // recorded, but the dialog still returns and the test function runs on.
            operatorDoes(d);
            return d.result();
        };
        return h;
    }

    TPozycjonowanieController& positioning()
    {
        return form->pageOf<TPositioningPage>()->controller();
    }

    // The texts of the error messages in the order they were shown, with other kinds of message
    // left out. Tests compare the whole list, so an error too many fails as surely as a missing
    // one.
    QStringList errors() const
    {
        QStringList e;
        for (const TScriptedMessenger::Asked& a : msg.asked)
            if (a.kind == TMsgKind::Error)
                e << a.text;
        return e;
    }
};

// Sets the field from code, not by keystrokes. The name is the widget's object name and must match
// the dialog's.
void setEdit(QDialog& d, const char* name, double v)
{
    child<TOldRealSpinEdit>(d, name).SetValue(v);
}

double editValue(QObject& parent, const char* name)
{
    return child<TOldRealSpinEdit>(parent, name).Value();
}

// Splitting an empty text would give a list with one empty string, so an empty box is turned into
// an empty list and isEmpty() can mean "no program". A text that ends in a line break does give an
// empty last line.
QStringList memoLines(QDialog& d, const char* name)
{
    const QString t = child<QPlainTextEdit>(d, name).toPlainText();
    return t.isEmpty() ? QStringList() : t.split(u'\n');
}

// Looking the widget up as QAbstractButton lets one helper serve push buttons, radio buttons and
// check boxes. Qt ignores click() on a disabled button, so a button that is off shows up only
// through the effect that is missing.
void click(QDialog& d, const char* name)
{
    child<QAbstractButton>(d, name).click();
}

// The short test of the Fanuc example: 0 to 2 by 1, one run, no clearance,
// dwell 3 s, feed 1000, program 1000.
void shortTest(QDialog& d)
{
    // These eight values are repeated in shortInput(); change both together, or every test that
    // compares a box with the generator fails.
    setEdit(d, "ParametryPunktStartowyRealSpinEdit", 0);
    setEdit(d, "ParametryPunktKoncowyRealSpinEdit", 2);
    setEdit(d, "ParametryKrokRealSpinEdit", 1);
    setEdit(d, "ParametryIloscCykliRealSpinEdit", 1);
    setEdit(d, "ParametryOdjazdRealSpinEdit", 0);
    setEdit(d, "ParametryCzasPostojuRealSpinEdit", 3);
    setEdit(d, "ParametryPrzesuwRealSpinEdit", 1000);
    setEdit(d, "FileNameOldRealSpinEdit", 1000);
}

// The generator's input for the values shortTest() types. Tests run it through
// GeneratePathProgram() and compare the result with the boxes, which checks that the dialog passes
// its fields on correctly; the few literal lines in the tests check the generated text itself.
TPathProgramInput shortInput(int cnc)
{
    TPathProgramInput in;
    in.CNCType = cnc;
    in.StartPoint = 0;
    in.EndPoint = 2;
    in.Step = 1;
    in.Clearance = 0;
    in.SeriesCount = 1;
    in.StopTime = 3;
    in.Feedrate = 1000;
    in.FileNumber = 1000;
    return in;
}

// A file that can't be opened gives the same empty array as an empty file. The callers compare
// with text that isn't empty, so a missing file fails there.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test of its own and feeds it the rows of the slot with the
// same name plus _data. Most tests build a Fixture, hand a script to GcodesOn() or DPGcodesOn(),
// and look at the files, messages and page values once the call is back.
class TestPathDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. Test mode moves Qt's standard paths away from the user's own
    // folders. The English texts have to be loaded because tests look for literal words such as
    // "Cycle" and "(go to start position)".
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(testsupport::useShippedEnglish());
    }

    // ---------------------------------------------------------------- the menu

    void menuOpensTheDialogOfThePage_data()
    {
        // Six pages share three dialogs. The expected name is the dialog's object name, and Qt
        // Test stores the string literals as QString, which matches the column.
        QTest::addColumn<TPage::Id>("page");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("positioning") << TPage::Positioning << "GcodesForm";
        QTest::newRow("positioning report") << TPage::PositioningReport << "GcodesForm";
        QTest::newRow("straightness") << TPage::Straightness << "GcodesForm";
        QTest::newRow("DP") << TPage::DP << "DPGcodesForm";
        QTest::newRow("circular test") << TPage::DC << "DCGcodeForm";
        QTest::newRow("DP3D") << TPage::DP3D << "DPGcodesForm";
    }

    // Takes the operator's own way through the menu item, with no script hooked in, so the dialog
    // runs its real modal loop and has to be examined from inside that loop.
    void menuOpensTheDialogOfThePage()
    {
        QFETCH(TPage::Id, page);
        QFETCH(QString, dialog);
        // Starts on the menu page so that the switch to the tested page is a real change, checked
        // through the global index just below.
        Fixture fx(TPage::Menu);
        fx.form->show();
        fx.form->ChangeMeasurementPage(page);
        QCOMPARE(activePageMeasurementIndex.load(), page);
        QAction* item = fx.form->menuItem(QStringLiteral("GenerujTraseMenuItem"));
        QVERIFY(item);
        QVERIFY2(item->isEnabled(), "the path command is offered on an idle page");
        QString seen;
        // Queued before trigger(), which doesn't return while the dialog is open. The timer fires
        // once the dialog's event loop turns, notes the name and rejects the dialog, and that lets
        // trigger() come back. Without a modal window it leaves the name empty and the comparison
        // below fails.
        QTimer::singleShot(0, [&seen] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            seen = w->objectName();
            // Without the report holder both buttons stay off.
            for (QPushButton* b : w->findChildren<QPushButton*>()) {
                // The dialogs name these buttons differently, in Polish or in English, so the test
                // goes by parts of the names; the continuous tests' preview button matches none of
                // the parts and is listed by its full name.
                if (b->objectName().contains(QLatin1String("Print")) || b->objectName().contains(QLatin1String("Drukuj"))
                    || b->objectName().contains(QLatin1String("Podglad")) || b->objectName().contains(QLatin1String("Preview"))
                    || b->objectName() == QLatin1String("ShowReportButton")) {
                    QVERIFY(!b->isEnabled());
                }
            }
            qobject_cast<QDialog*>(w)->reject();
        });
        item->trigger();
        QCOMPARE(seen, dialog);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // ---------------------------------------------------------------- the step tests' dialog

    void generatesTheProgramOfTheTest()
    {
        Fixture fx(TPage::Positioning);
        bool ran = false;
        // The flag shows that the script really ran. Without it a call that succeeded without
        // opening a dialog would pass, as none of the checks inside would be reached.
        QVERIFY(GcodesOn(*fx.form, fx.hooks([&](QDialog& d) {
            ran = true;
            QCOMPARE(d.objectName(), QStringLiteral("GcodesForm"));
            // Opened on a positioning page: the method list and the cycles.
            QVERIFY(child<QComboBox>(d, "ParametryMetodaPomiaruComboBox").isEnabled());
            // isHidden() and not isVisible(): the dialog isn't on screen here, so isVisible()
            // would be false for every control, while isHidden() tells whether the control itself
            // was hidden.
            QVERIFY(!child<TOldRealSpinEdit>(d, "ParametryIloscCykliRealSpinEdit").isHidden());
            QCOMPARE(child<QComboBox>(d, "ParametryRuchOsComboBox").currentText(), QStringLiteral("X"));
            QCOMPARE(child<QLabel>(d, "ParametryPunktStartowyUnitLabel").text(), QStringLiteral("mm"));
            QCOMPARE(editValue(d, "ParametryCzasPostojuRealSpinEdit"), 3.0);  // 1 s needed + 2
            // A linear axis: the off-axis box shown but not offered.
            QVERIFY(!child<QCheckBox>(d, "OffAxisCheckBox").isHidden());
            QVERIFY(!child<QCheckBox>(d, "OffAxisCheckBox").isEnabled());
            shortTest(d);
            click(d, "GenerujButton");
            const TPathProgram want = GeneratePathProgram(shortInput(_cnc_fanuc));
            QCOMPARE(memoLines(d, "NaglowekMemo"), want.Header);
            QCOMPARE(memoLines(d, "TabelaProgramuMemo"), want.Data);
            QCOMPARE(memoLines(d, "StopkaMemo"), want.Footer);
            // A literal line beside the generated comparison: the dwell of 3 s is written as 3000,
            // and the comment names the second point of the first run.
            QCOMPARE(memoLines(d, "TabelaProgramuMemo").value(1), QStringLiteral("G04 P3000        (P2 - Cycle 1)"));
            // One run from 0 to 2 without clearance covers 2 mm. Only the end is compared, as the
            // start of the label is a caption.
            QVERIFY(child<QLabel>(d, "CalyDystansLabel").text().endsWith(QLatin1String(" 2.000 mm")));

            // Another control, and a pilgrim run with clearance.
            child<QRadioButton>(d, "ParametryTypRadioGroupItem1").click();
            // Index 2 of the list has to mean the pilgrim method; the comparison with in.Method
            // below fails if the list is reordered.
            child<QComboBox>(d, "ParametryMetodaPomiaruComboBox").setCurrentIndex(2);
            setEdit(d, "ParametryOdjazdRealSpinEdit", 1);
            click(d, "GenerujButton");
            // Only the control, the method and the clearance differ from the short test. The other
            // fields must have kept what was typed before the first Generate.
            TPathProgramInput in = shortInput(_cnc_sinumerik);
            in.Method = _pm_pilgirm;
            in.Clearance = 1;
            QCOMPARE(memoLines(d, "TabelaProgramuMemo"), GeneratePathProgram(in).Data);
            click(d, "ZamknijButton");
        })));
        QVERIFY(ran);
        QVERIFY(fx.errors().isEmpty());
    }

    // The program's footer (END PGM, M2, %) is in view without scrolling in
    // the dialog as it opens on a 1366 x 768 and a 1280 x 800 screen (it
    // asks for more height than either has: it takes the screen's less the
    // frame), for every control.
    void footerInViewWithoutScrolling_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("control");
        // Two screen heights times three controls give six rows. Items 0, 1 and 2 are Fanuc,
        // Sinumerik and Heidenhain in the other tests.
        for (const auto& [screen, h] : {std::pair{"1366 x 768", 768}, std::pair{"1280 x 800", 800}})
            for (int c : {0, 1, 2})
                QTest::newRow(qPrintable(QStringLiteral("%1, control %2").arg(QLatin1String(screen)).arg(c)))
                    << h << c;
    }
    void footerInViewWithoutScrolling()
    {
        QFETCH(int, height);
        QFETCH(int, control);
        Fixture fx(TPage::Positioning);
        bool ran = false;
        QVERIFY(GcodesOn(*fx.form, fx.hooks([&](QDialog& d) {
            ran = true;
            child<QRadioButton>(d, qPrintable(QStringLiteral("ParametryTypRadioGroupItem%1").arg(control))).click();
            shortTest(d);
            click(d, "GenerujButton");
            QVERIFY(!memoLines(d, "StopkaMemo").isEmpty());
            // The screen's full height less the allowance for the window frame, the most the
            // dialog can have for its content on that screen.
            d.resize(d.width(), height - kFrameAllowance.height());
            // The script hook doesn't show the dialog, and positions are worth measuring only
            // after the window is exposed and laid out.
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d, kTestWaitMs));
            // Delivers the layout requests still waiting for any widget, so the geometry read
            // below is less likely to be an old one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            auto& stopka = child<QPlainTextEdit>(d, "StopkaMemo");
            auto& obszar = child<QScrollArea>(d, "GcodesContentScrollArea");
            // Moves the footer box into the viewport's coordinates and asks for the whole
            // rectangle to be inside; a box cut off at the lower edge doesn't count as in view.
            const auto wWidoku = [&] {
                return obszar.viewport()->rect().contains(QRect(stopka.mapTo(obszar.viewport(), QPoint()), stopka.size()));
            };
            // Repeated until it holds or the time is up, since the layout may need further turns
            // of the event loop. The message gives the footer's top and bottom and the height of
            // the view, which tells how many pixels are lacking.
            QTRY_VERIFY2_WITH_TIMEOUT(wWidoku(), qPrintable(QStringLiteral("footer at %1..%2 of a view %3 high")
                                                   .arg(stopka.mapTo(obszar.viewport(), QPoint()).y())
                                                   .arg(stopka.mapTo(obszar.viewport(), QPoint(0, stopka.height())).y())
                                                   .arg(obszar.viewport()->height())), kTestWaitMs);
            // The footer could also be in view because the area had scrolled down to it; a scroll
            // bar at 0 rules that out.
            QCOMPARE(obszar.verticalScrollBar()->value(), 0);
            click(d, "ZamknijButton");
        })));
        QVERIFY(ran);
    }

    // On a straightness page the dialog takes away the choice of method, the number of cycles and
    // the off-axis box, and the program it makes is a single one-way run.
    void aStraightnessPageGetsOneWayOnly()
    {
        Fixture fx(TPage::Straightness);
        QVERIFY(GcodesOn(*fx.form, fx.hooks([&](QDialog& d) {
            QVERIFY(!child<QComboBox>(d, "ParametryMetodaPomiaruComboBox").isEnabled());
            QVERIFY(child<TOldRealSpinEdit>(d, "ParametryIloscCykliRealSpinEdit").isHidden());
            QVERIFY(child<QCheckBox>(d, "OffAxisCheckBox").isHidden());
            shortTest(d);
            setEdit(d, "ParametryIloscCykliRealSpinEdit", 5);  // hidden: one run
            click(d, "GenerujButton");
            // SeriesCount stays 1 here although 5 was put into the hidden field, so equal output
            // proves that the field is ignored.
            TPathProgramInput in = shortInput(_cnc_fanuc);
            in.Unidirectional = true;
            QCOMPARE(memoLines(d, "TabelaProgramuMemo"), GeneratePathProgram(in).Data);
            // A one-way run ends far from where it began, and the last line of the table takes the
            // axis back.
            QVERIFY(memoLines(d, "TabelaProgramuMemo").last().endsWith(QLatin1String("(go to start position)")));
        })));
    }

    // The largest file number depends on the control: four digits for Fanuc, six for Fagor.
    void fileNumberFollowsTheControl()
    {
        Fixture fx(TPage::Positioning);
        QVERIFY(GcodesOn(*fx.form, fx.hooks([&](QDialog& d) {
            auto& number = child<TOldRealSpinEdit>(d, "FileNameOldRealSpinEdit");
            QCOMPARE(number.MaxValue(), 9999.0);
            child<QRadioButton>(d, "ParametryTypRadioGroupItem6").click();  // Fagor
            QCOMPARE(number.MaxValue(), 999999.0);
            number.SetValue(123456);
            QCOMPARE(number.Value(), 123456.0);
            child<QRadioButton>(d, "ParametryTypRadioGroupItem0").click();
            QCOMPARE(number.MaxValue(), 9999.0);
            // Going back to the smaller range pulls the number to the new limit: 123456 becomes
            // 9999 and is not cut to some of its digits.
            QCOMPARE(number.Value(), 9999.0);
        })));
    }

    void refusesNonsenseAndSaysWhy_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("axis");
        QTest::addColumn<QString>("message");
        // Read from the language file that initTestCase() loaded. The check that it isn't empty
        // keeps a row from comparing one missing text with another.
        const QString noStep = WyswietlString(QStringLiteral("ErrOdstWiekZero"));
        QVERIFY(!noStep.isEmpty());
        QTest::newRow("step zero") << "ParametryKrokRealSpinEdit" << 0.0 << "X" << noStep;
        // The short test runs from 0 to 2, a distance of 2, so a step of 2.5 doesn't fit even
        // once. The 9999 handed to the message is the largest file number of the control chosen at
        // the start.
        QTest::newRow("step beyond the end")
            << "ParametryKrokRealSpinEdit" << 2.5 << "X"
            << PathRefusalText({TPathField::Step, TPathFault::LargerThanDistance}, 9999);
        QTest::newRow("end at the start") << "ParametryPunktKoncowyRealSpinEdit" << 0.0 << "X"
                                          << WyswietlString(QStringLiteral("ErrEndEqStartPoint"));
        QTest::newRow("no dwell") << "ParametryCzasPostojuRealSpinEdit" << 0.0 << "X"
                                  << PathRefusalText({TPathField::StopTime, TPathFault::NotPositive}, 9999);
        QTest::newRow("file number 0") << "FileNameOldRealSpinEdit" << 0.0 << "X"
                                       << PathRefusalText({TPathField::FileNumber, TPathFault::OutOfRange}, 9999);
        // An empty field name means that no number is changed: the short test stays as it is and
        // only the axis name is wrong.
        QTest::newRow("axis with a sign") << "" << 0.0 << "X-"
                                          << PathRefusalText({TPathField::AxisName, TPathFault::NotAlphanumeric}, 9999);
        // The axis is a single blank, yet the expected refusal is the one for an empty name, so
        // blanks alone don't count as a name.
        QTest::newRow("no axis") << "" << 0.0 << " "
                                 << PathRefusalText({TPathField::AxisName, TPathFault::Empty}, 9999);
    }

    // Each row spoils one field of a program that is otherwise good, then generates and tries to
    // save. Exactly one message is expected, the generator must not be reached, and the boxes must
    // stay empty.
    void refusesNonsenseAndSaysWhy()
    {
        QFETCH(QString, edit);
        QFETCH(double, value);
        QFETCH(QString, axis);
        QFETCH(QString, message);
        // A proper message is a sentence and so has a blank in it. This stops a row whose expected
        // text came out empty or as a bare key.
        QVERIFY(message.contains(u' '));
        Fixture fx(TPage::Positioning);
        KonfPoz->setStandstillTime(5);  // no dwell needed: 0 s can be typed
        int generated = 0;
        TPathDialogHooks h = fx.hooks([&](QDialog& d) {
            shortTest(d);
            if (!edit.isEmpty())
                setEdit(d, edit.toLatin1().constData(), value);
            // Typed as free text after the numbers, since names such as "X-" are not in the list.
            child<QComboBox>(d, "ParametryRuchOsComboBox").setCurrentText(axis);
            click(d, "GenerujButton");
            QVERIFY(memoLines(d, "NaglowekMemo").isEmpty());
            QVERIFY(memoLines(d, "TabelaProgramuMemo").isEmpty());
            click(d, "ZapisButton");  // nothing to save but the empty boxes
        });
        // Wraps the real generator to count its calls. A count of 0 at the end shows that the
        // fields are checked before the generator is called, not by it.
        h.generate = [&](const TPathProgramInput& in) {
            ++generated;
            return GeneratePathProgram(in);
        };
        fx.dialogs.path.clear();  // the operator cancels the save
        QVERIFY(GcodesOn(*fx.form, h));
        QCOMPARE(generated, 0);
        // One message for the whole visit: the refusal. The cancelled save afterwards adds none.
        QCOMPARE(fx.errors(), QStringList{message});
        QCOMPARE(fx.msg.asked.value(0).caption, WyswietlString(QStringLiteral("ErrInfo")));
    }

    // Three saves in one visit to the dialog: Heidenhain, Sinumerik, and one that fails. The boxes
    // are checked after each save; the bytes on disk and the requests to the save dialog are
    // checked after the visit.
    void savesWhatTheBoxesHold()
    {
        Fixture fx(TPage::Positioning);
        const QString probe = fx.dir.filePath(QStringLiteral("PROBE.h"));
        const QString mpf = fx.dir.filePath(QStringLiteral("O1.mpf"));
        QVERIFY(GcodesOn(*fx.form, fx.hooks([&](QDialog& d) {
            shortTest(d);
            // Heidenhain: the program takes the file's name at both ends.
            // The operator's Enter after the footer's last line adds none.
            child<QRadioButton>(d, "ParametryTypRadioGroupItem2").click();
            click(d, "GenerujButton");
            auto& footer = child<QPlainTextEdit>(d, "StopkaMemo");
            // The box now ends in an empty line. The file below is expected to end in one line
            // break, not two.
            footer.setPlainText(footer.toPlainText() + u'\n');
            fx.dialogs.path = probe;
            click(d, "ZapisButton");
            // Saving also writes the name back into the boxes, so the dialog goes on showing what
            // the file holds.
            QCOMPARE(memoLines(d, "NaglowekMemo").first(), QStringLiteral("BEGIN PGM PROBE MM"));
            QCOMPARE(memoLines(d, "StopkaMemo").last(), QStringLiteral("END PGM PROBE MM"));

            // Sinumerik as .mpf: no "%MPF" line; a hand edit goes along,
            // a Polish comment in the program's code page.
            child<QRadioButton>(d, "ParametryTypRadioGroupItem1").click();
            click(d, "GenerujButton");
            // The footer is replaced by hand, with a letter that Latin-1 doesn't have, to show
            // that the save takes the boxes as they stand and doesn't generate again.
            child<QPlainTextEdit>(d, "StopkaMemo").setPlainText(QString::fromUtf8("M2\nM30 ; oś"));
            fx.dialogs.path = mpf;
            click(d, "ZapisButton");
            QCOMPARE(memoLines(d, "NaglowekMemo").first(), QStringLiteral("N5    G94 G71"));

            // A failed write says so and keeps the dialog and its text.
            fx.dialogs.path = fx.dir.filePath(QStringLiteral("missing/O2.nc"));
            // The folder "missing" was never made, so the file can't be opened for writing. The
            // table is noted first to compare it after the attempt.
            const QStringList before = memoLines(d, "TabelaProgramuMemo");
            click(d, "ZapisButton");
            QCOMPARE(memoLines(d, "TabelaProgramuMemo"), before);
            // Still the result a new dialog starts with: the failed save didn't accept the dialog.
            QCOMPARE(d.result(), 0);
        })));
        TPathProgram h = GeneratePathProgram(shortInput(_cnc_heidenhein));
        // The generator knows nothing of the file's name, so the expected program gets PROBE put
        // into its first and last line by hand.
        h.Header.first() = QStringLiteral("BEGIN PGM PROBE MM");
        h.Footer.last() = QStringLiteral("END PGM PROBE MM");
        // Lines are parted by CR LF, with a single CR LF after the last one, whatever line break
        // the platform uses.
        QCOMPARE(fileBytes(probe), ((h.Header + h.Data + h.Footer).join(QLatin1String("\r\n")) + "\r\n").toLatin1());
        TPathProgram s = GeneratePathProgram(shortInput(_cnc_sinumerik));
        // mid(1) leaves out the "%MPF" line that an .mpf file goes without. The line break typed
        // between M2 and M30 becomes CR LF as well. The byte 9C is the last letter of the comment
        // in Windows-1250; it is added as a raw byte because toLatin1() can't produce it.
        QCOMPARE(fileBytes(mpf),
                 ((s.Header.mid(1) + s.Data + QStringList{"M2"}).join(QLatin1String("\r\n")) + "\r\nM30 ; o").toLatin1()
                     + "\x9C\r\n");
        // Only the third save complains: the program's own sentence first, then the system's
        // reason on a line of its own.
        QCOMPARE(fx.errors(), QStringList{WyswietlString(QStringLiteral("ErrBladZapPlikDane")) + QStringLiteral("\nNo such file or directory")});

        // What the save dialog was asked: the control's types, the proposed
        // name, the positioning folder, ".txt" when none is typed.
        QCOMPARE(fx.dialogs.saves.size(), 3);
        const TFileRequest& heidenhain = fx.dialogs.saves[0];
        QCOMPARE(heidenhain.Nazwa, QStringLiteral("CODE"));
        QCOMPARE(heidenhain.StartFolder, fx.dir.path());
        QCOMPARE(heidenhain.FileExtension, QStringLiteral("txt"));
        QVERIFY(heidenhain.ConfirmOverwrite);
        QVERIFY(heidenhain.FilterList.value(0).contains(QLatin1String("*.h")));
        // The order of the filters counts: .arc comes before .mpf, although this save was given an
        // .mpf name.
        const TFileRequest& sinumerik = fx.dialogs.saves[1];
        QVERIFY(sinumerik.FilterList.value(0).contains(QLatin1String("*.arc")));
        QVERIFY(sinumerik.FilterList.value(1).contains(QLatin1String("*.mpf")));
    }

    // With Fagor chosen, the proposed name is a P and the file number filled up to six digits: 42
    // gives P000042.
    void proposesTheFagorName()
    {
        Fixture fx(TPage::Positioning);
        // An empty path plays a cancelled save. The request is recorded all the same, and that is
        // all this test looks at.
        fx.dialogs.path.clear();
        QVERIFY(GcodesOn(*fx.form, fx.hooks([&](QDialog& d) {
            child<QRadioButton>(d, "ParametryTypRadioGroupItem6").click();
            setEdit(d, "FileNameOldRealSpinEdit", 42);
            click(d, "ZapisButton");
        })));
        QCOMPARE(fx.dialogs.saves.value(0).Nazwa, QStringLiteral("P000042"));
        QVERIFY(fx.dialogs.saves.value(0).FilterList.value(0).contains(QLatin1String("*.PIT")));
    }

    // The second point lies one step from the start towards the end. The direction comes from the
    // two ends and not from the sign of the step: 100 down to 0 by 10 gives 90, and 10 up to 20 by
    // -2.5 gives 12.5.
    void handsTheStartAndSecondPointBack_data()
    {
        QTest::addColumn<bool>("rotary");
        QTest::addColumn<int>("angleUnit");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("wantStart");
        QTest::addColumn<double>("wantSecond");
        QTest::newRow("up") << false << int(_dyst_deg) << 0.0 << 100.0 << 10.0 << 0.0 << 10.0;
        QTest::newRow("down") << false << int(_dyst_deg) << 100.0 << 0.0 << 10.0 << 100.0 << 90.0;
        // A step typed negative still goes towards the end.
        QTest::newRow("down, negative step") << false << int(_dyst_deg) << 10.0 << 0.0 << -2.5 << 10.0 << 7.5;
        QTest::newRow("up, negative step") << false << int(_dyst_deg) << 10.0 << 20.0 << -2.5 << 10.0 << 12.5;
        QTest::newRow("rotary") << true << int(_dyst_deg) << -10.0 << 350.0 << 5.0 << -10.0 << -5.0;
        // Degrees in the dialog, arcseconds on the page.
        QTest::newRow("rotary in arcseconds") << true << int(_asec) << -10.0 << 350.0 << 5.0 << -36000.0 << -18000.0;
    }

    // No program is generated here: closing the dialog is enough to hand the points to the page.
    void handsTheStartAndSecondPointBack()
    {
        QFETCH(bool, rotary);
        QFETCH(int, angleUnit);
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(double, step);
        QFETCH(double, wantStart);
        QFETCH(double, wantSecond);
        Fixture fx(TPage::Positioning, rotary);
        // Replaces the degrees set by the fixture, and has to happen before the dialog opens and
        // converts anything. It goes through the fixture's globals like the other units.
        fx.globals.set(Kat_Unit, TDystans_Unit(angleUnit));
        QVERIFY(GcodesOn(*fx.form, fx.hooks([&](QDialog& d) {
            setEdit(d, "ParametryPunktStartowyRealSpinEdit", start);
            setEdit(d, "ParametryPunktKoncowyRealSpinEdit", end);
            setEdit(d, "ParametryKrokRealSpinEdit", step);
            click(d, "ZamknijButton");
        })));
        const auto [s, second] = fx.positioning().startPoints();
        QCOMPARE(s, wantStart);
        QCOMPARE(second, wantSecond);
    }

    // The footer (M2, %) stays in view without scrolling on the screens
    // the program is used on, with the off-axis summary shown as well: the
    // dialog as tall as a 1366 x 768 and a 1280 x 800 screen give it.
    void footerInViewWithTheOffAxisSummary_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("summary");
        // Each height is 40 less than a screen of 768 or 800 lines. Without the summary the rows
        // show that the plain dialog fits, with it that the extra label doesn't push the footer
        // out.
        for (int height : {728, 760})
            for (bool summary : {false, true})
                QTest::addRow("%d%s", height, summary ? " with the summary" : "") << height << summary;
    }
    void footerInViewWithTheOffAxisSummary()
    {
        QFETCH(int, height);
        QFETCH(bool, summary);
        Fixture fx(TPage::Positioning, true);
        // Emptied so that the wizard doesn't start from values left by an earlier test.
        OffAxisParameters = {};
        bool checked = false;
        TPathDialogHooks h = fx.hooks([&](QDialog& d) {
            d.resize(900, height);
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d, kTestWaitMs));
            if (summary) {
                // Ticking the box runs the wizard and also generates the program, so this branch
                // needs no click on Generate; the wait for the footer text below depends on that.
                child<QCheckBox>(d, "OffAxisCheckBox").click();
                checked = child<QCheckBox>(d, "OffAxisCheckBox").isChecked();
            } else {
                click(d, "GenerujButton");
            }
            QTRY_VERIFY_WITH_TIMEOUT(!memoLines(d, "StopkaMemo").isEmpty(), kTestWaitMs);
            auto& footer = child<QPlainTextEdit>(d, "StopkaMemo");
            auto* area = d.findChild<QScrollArea*>();
            QVERIFY(area);
            // Wait for the layout to take the summary in.
            QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(d, "OffaxisSummaryLabel").isVisible(), summary, kTestWaitMs);
            QApplication::processEvents();
            const QRect seen = area->viewport()->rect();
            // The footer's rectangle in the viewport's coordinates, to be compared with the part
            // of the content that is on screen.
            const QRect at(footer.mapTo(area->viewport(), QPoint(0, 0)), footer.size());
            QVERIFY2(seen.contains(at),
                     qPrintable(QStringLiteral("footer %1,%2 %3x%4 in a view of %5 lines")
                                    .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height()).arg(seen.height())));
            QCOMPARE(area->verticalScrollBar()->value(), 0);
            // And both of its lines whole.
            const QFontMetrics fm(footer.font());
            // A footer squeezed to a single line would pass the check above, so the box must also
            // be tall enough for two lines of its own font.
            QVERIFY2(footer.viewport()->height() >= 2 * fm.lineSpacing(),
                     qPrintable(QString::number(footer.viewport()->height())));
            click(d, "ZamknijButton");
        });
        // A fixed answer, so that the test doesn't depend on what the real question would bring.
        h.rotaryOldFirmware = [] { return false; };
        h.offAxisWizard = [](TOffaxisParameters& p, QWidget*) {
            // Y differs from the measured rotary axis A; with the same name the program would be
            // refused and the footer would stay empty.
            p.axisName = QStringLiteral("Y");
            p.mainAtAlpha = 2.25;
            // The wizard's summary: seven lines.
            p.summary = QStringLiteral("Linear axis - Main: Y\r\nY = 2.250 mm\r\nY + 45\u00B0 = 0.000 mm\r\n"
                                       "Y + 90\u00B0 = 0.000 mm\r\n\r\nLinear axis - Aux\r\n0.000 mm");
            return false;
        };
        QVERIFY(GcodesOn(*fx.form, h));
        // The box stays ticked although the wizard returned false. In the rows without a summary
        // it was never touched and the flag is still false.
        QCOMPARE(checked, summary);
    }

    // The wizard's main linear axis is the measured rotary axis: the
    // program would command that axis twice in a block; it is refused with
    // the message, and no such block is shown.
    void offAxisOnTheMeasuredAxisIsRefused()
    {
        Fixture fx(TPage::Positioning, true);
        OffAxisParameters = {};
        QStringList data;
        TPathDialogHooks h = fx.hooks([&](QDialog& d) {
            QCOMPARE(child<QComboBox>(d, "ParametryRuchOsComboBox").currentText(), QStringLiteral("A"));
            child<QCheckBox>(d, "OffAxisCheckBox").click();
            data = memoLines(d, "TabelaProgramuMemo");
            click(d, "ZamknijButton");
        });
        h.rotaryOldFirmware = [] { return false; };
        h.offAxisWizard = [](TOffaxisParameters& p, QWidget*) {
            // Lower case against the measured axis "A": the comparison has to ignore case for this
            // to be refused.
            p.axisName = QStringLiteral("a");
            p.mainAtAlpha = 2.25;
            return true;
        };
        QVERIFY(GcodesOn(*fx.form, h));
        QCOMPARE(fx.errors(), QStringList{PathRefusalText({TPathField::CompensationAxisName, TPathFault::Equal}, 9999)});
        // On failure the lines are shown joined by bars, so the doubled axis can be seen in the
        // test's output.
        QVERIFY2(data.isEmpty(), qPrintable(data.join(u'|')));
    }

    // Follows the off-axis readings all the way: from the values kept in the program into the
    // wizard, from the wizard into the generated lines, then back into the kept values and into
    // the curve the rotary measurement uses.
    void offAxisWizardFeedsTheProgram()
    {
        Fixture fx(TPage::Positioning, true);
        const double kDeg = std::numbers::pi / 180.0;
        // The companion axis follows a sine of amplitude 50 around 10, shifted by 15 degrees. At 0
        // degrees it gives 10 - 12.941 = -2.941, at 45 degrees 10 + 25 = 35, and at 90 degrees 10
        // + 48.296 = 58.296. These three are the wizard's readings.
        auto curve = [&](double angle) { return 10.0 + 50.0 * std::sin((angle - 15.0) * kDeg); };
        TOffaxisParameters handedIn;
        int wizards = 0;
        OffAxisParameters = {};
        OffAxisParameters.OffAxisCompensationAxisName = QStringLiteral("Y");
        // Comes out as the wizard's reading at one step, checked after the dialog. 7 is unlike any
        // reading on the curve, so an old value can't be taken for a new one.
        OffAxisParameters.X0 = 7.0;
        TPathDialogHooks h = fx.hooks([&](QDialog& d) {
            QCOMPARE(child<QComboBox>(d, "ParametryRuchOsComboBox").currentText(), QStringLiteral("A"));
            QCOMPARE(child<QLabel>(d, "ParametryKrokUnitLabel").text(), QStringLiteral("deg"));
            QCOMPARE(child<QLabel>(d, "ParametryPrzesuwUnitLabel").text(), QStringLiteral("deg/min"));
            QCOMPARE(editValue(d, "ParametryPunktKoncowyRealSpinEdit"), 350.0);
            QCOMPARE(editValue(d, "ParametryCzasPostojuRealSpinEdit"), 4.0);  // 2 s for the device + 2
            auto& box = child<QCheckBox>(d, "OffAxisCheckBox");
            QVERIFY(box.isEnabled());
            setEdit(d, "ParametryPunktStartowyRealSpinEdit", 0);
            setEdit(d, "ParametryPunktKoncowyRealSpinEdit", 90);
            // From 0 to 90 by 45 the axis stops at 0, 45 and 90, the very angles the wizard's
            // readings are taken at.
            setEdit(d, "ParametryKrokRealSpinEdit", 45);
            setEdit(d, "ParametryOdjazdRealSpinEdit", 0);
            setEdit(d, "ParametryIloscCykliRealSpinEdit", 1);
            box.click();
            QVERIFY(box.isChecked());
            QVERIFY(!child<QLabel>(d, "OffaxisSummaryLabel").isHidden());
            QCOMPARE(child<QLabel>(d, "OffaxisSummaryLabel").text(), QStringLiteral("Y: 3 readings"));
            // Generated again with the readings: the base point on the
            // curve, a companion move with every rotary move.
            const QStringList header = memoLines(d, "NaglowekMemo");
            // The base line holds the companion axis's absolute position at the start angle,
            // -2.941.
            QCOMPARE(header.value(6), QStringLiteral("A0.000 Y") + PathLength(curve(0)));
            const QStringList data = memoLines(d, "TabelaProgramuMemo");
            // The moves after it are relative: from 0 to 45 degrees the companion axis travels 35
            // - (-2.941) = 37.941.
            QCOMPARE(data.value(0), QStringLiteral("A45.000 Y") + PathLength(curve(45) - curve(0)));
            // The second click takes the tick away and hides the summary. It must not open the
            // wizard again, which the count of 1 below confirms.
            box.click();
            QVERIFY(child<QLabel>(d, "OffaxisSummaryLabel").isHidden());
        });
        h.rotaryOldFirmware = [] { return false; };
        h.offAxisWizard = [&](TOffaxisParameters& p, QWidget* parent) {
            ++wizards;
            // A copy taken before the fields are overwritten, to see what the dialog handed to the
            // wizard.
            handedIn = p;
            p.axisName = QStringLiteral("Y");
            p.rotaryAxis = 0;
            p.mainAtAlpha = curve(0);
            p.mainAtStep = curve(45);
            p.mainAtTwoSteps = curve(90);
            p.auxPosition = 3;
            p.summary = QStringLiteral("Y: 3 readings");
            // QVERIFY contains a plain return, which doesn't compile in a function that returns
            // bool; the inner lambda returns nothing and gives it a place.
            [&] { QVERIFY(parent); }();
            // Closed by its window button, not by Next on the last page:
            // what its fields held is taken all the same.
            return false;
        };
        QVERIFY(GcodesOn(*fx.form, h));
        QCOMPARE(wizards, 1);
        // The wizard opened with what the program kept from last time.
        QCOMPARE(handedIn.axisName, QStringLiteral("Y"));
        QCOMPARE(handedIn.mainAtStep, 7.0);
        // The new reading at 45 degrees, 35, has replaced the 7 and will be offered next time.
        QCOMPARE(OffAxisParameters.X0, curve(45));
        QCOMPARE(OffAxisParameters.FirstPointValueOfPerpendicularAxis, 3.0);
        // The rotary measurement follows the same curve from the start angle.
        QVERIFY(RotaryOffAxisGenerator);
        // The base point and the amplitude are worked out from the three readings, so they are
        // compared with a small tolerance instead of exactly. Getting 50 back means that the sine
        // was recovered, not just the points on it.
        QVERIFY(std::fabs(RotaryOffAxisGenerator->BasePoint() - curve(0)) < 1e-9);
        QVERIFY(std::fabs(RotaryOffAxisGenerator->Amplitude() - 50.0) < 1e-9);
    }

    void aFailureIsShownLoggedAndEndsTheDialog()
    {
        Fixture fx(TPage::Positioning);
        // Values the short test can't produce: it would hand back 0 and 1, so any hand-back after
        // the failure would show.
        fx.positioning().SetStartPoints(1.0, 2.0);
        bool after = false;
        TPathDialogHooks h = fx.hooks([&](QDialog& d) {
            shortTest(d);
            click(d, "GenerujButton");
            after = true;
        });
        // Thrown from inside a button click. It must not escape through Qt's event code, so the
        // dialog has to catch it; the script running on to its end, checked through the flag,
        // shows that it does.
        h.generate = [](const TPathProgramInput&) -> TPathProgram { throw std::runtime_error("no memory left"); };
        // Set up before the dialog opens, to catch the warning that the failure writes to the log.
        test::TLogCapture log;
        // The call reports the failure by returning false, after the message was shown once.
        QVERIFY(!GcodesOn(*fx.form, h));
        QVERIFY(after);
        QCOMPARE(fx.errors().size(), 1);
        QVERIFY(fx.errors().first().contains(QLatin1String("no memory left")));
        QVERIFY(log.warnings().join(u'\n').contains(QLatin1String("no memory left")));
        // Nothing handed back from a failed window.
        QCOMPARE(fx.positioning().startPoints(), std::make_pair(1.0, 2.0));
    }

    void printAndPreviewReachTheReportWithTheBoxes()
    {
        Fixture fx(TPage::Positioning);
        QList<std::pair<QStringList, bool>> reports;
        TPathDialogHooks h = fx.hooks([&](QDialog& d) {
            QVERIFY(child<QPushButton>(d, "DrukujButton").isEnabled());
            QVERIFY(child<QPushButton>(d, "PodgladButton").toolTip().isEmpty());
            shortTest(d);
            click(d, "GenerujButton");
            // Changes the footer after generating. The reports must hold M30, which shows that
            // both buttons read the boxes and not the program as it was generated.
            child<QPlainTextEdit>(d, "StopkaMemo").setPlainText(QStringLiteral("M30"));
            click(d, "DrukujButton");
            click(d, "PodgladButton");
        });
        // Takes the place of the report. The flag is true for printing and false for a preview,
        // and the two calls are expected in the order of the clicks.
        h.report = [&](const QStringList& lines, bool print) {
            reports.append({lines, print});
            return true;
        };
        QVERIFY(GcodesOn(*fx.form, h));
        const TPathProgram p = GeneratePathProgram(shortInput(_cnc_fanuc));
        const QStringList lines = p.Header + p.Data + QStringList{"M30"};
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports[0].first, lines);
        QVERIFY(reports[0].second);
        QVERIFY(!reports[1].second);
    }

    // With the program's report holder each dialog gathers its boxes and
    // prints or previews them through its listing (the step tests' and the
    // circular test's program: GCode; the continuous tests': DPGCode), every
    // line on the page; the print button waits meanwhile; a failure is said.
    void printAndPreviewThroughTheHoldersListing_data()
    {
        // Each row gives a page, its three buttons, its boxes from top to bottom, and which of the
        // two listings it uses. The circular test has one box for the whole program.
        QTest::addColumn<TPage::Id>("page");
        QTest::addColumn<QStringList>("buttons");  // generate, print, preview
        QTest::addColumn<QStringList>("memos");
        QTest::addColumn<bool>("dpListing");
        QTest::newRow("step tests") << TPage::Positioning << QStringList{"GenerujButton", "DrukujButton", "PodgladButton"}
                                    << QStringList{"NaglowekMemo", "TabelaProgramuMemo", "StopkaMemo"} << false;
        QTest::newRow("continuous tests") << TPage::DP << QStringList{"GenerateButton", "PrintButton", "ShowReportButton"}
                                          << QStringList{"HeaderMemo", "MainProgramMemo", "FooterMemo"} << true;
        QTest::newRow("circular test") << TPage::DC << QStringList{"DCGenerateButton", "DCPrintButton", "DCPreviewButton"}
                                       << QStringList{"DCCodeMemo"} << false;
    }

    void printAndPreviewThroughTheHoldersListing()
    {
        QFETCH(TPage::Id, page);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, memos);
        QFETCH(bool, dpListing);
        Fixture fx(page);
        // Making the holder sets the global ReportForm, checked on the next line. It must exist
        // before the dialog opens, because the dialogs switch their print and preview buttons on
        // only when there is something to report with.
        TReportForm raporty;
        QCOMPARE(ReportForm, &raporty);
        TReport& listing = dpListing ? raporty.DPGCodefrxReport : raporty.GCodefrxReport;
        TReport& other = dpListing ? raporty.GCodefrxReport : raporty.DPGCodefrxReport;
        QStringList listed, lines;
        const TReportDocument* previewed = nullptr;
        bool waiting = false, previewOk = true;
        QPushButton* print = nullptr;
        // Called in place of the preview window. It notes which document it was given and whether
        // the print button was off at that moment, the only time at which that can be seen.
        raporty.previewRunner = [&](const TReportDocument& doc, QWidget*) {
            previewed = &doc;
            waiting = print && !print->isEnabled();
            // The test previews twice, so the list starts afresh each time. Of a page's texts the
            // first three and the last are left out: from ten texts, the six at index 3 to 8 are
            // taken.
            listed.clear();
            // Between the page header (name, version, title) and the page count.
            for (int p = 0; p < doc.pageCount(); ++p)
                listed += doc.texts(p).mid(3, doc.texts(p).size() - 4);
            return previewOk;
        };
        // The row's page picks the file name: 3 is the step tests' page, 16 the continuous tests'
        // and 17 the circular test's, as in the branches further down.
        const QString pdf = testsupport::reportPdfPath(
            page == 3 ? "listing-gcode.pdf" : page == 16 ? "listing-dp-gcode.pdf" : "listing-circular-test-program.pdf");
        // Answers the print dialog at once and sends the output to a PDF file, so no printer is
        // needed and the printed text can be read back.
        raporty.printDialog = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        auto operatorDoes = [&](QDialog& d) {
            // Set before the first preview, because the preview runner looks at this button
            // through the pointer.
            print = &child<QPushButton>(d, buttons[1].toLatin1().constData());
            auto& preview = child<QPushButton>(d, buttons[2].toLatin1().constData());
            QVERIFY(print->isEnabled() && preview.isEnabled());
            QVERIFY(preview.toolTip().isEmpty());
            if (page == 3)
                shortTest(d);
            if (page == 16) {
                setEdit(d, "StartPointRealSpinEdit", 5);
                setEdit(d, "StopPointRealSpinEdit", 305);
            }
            // The radius and a second axis name are set, since the circular test refuses a program
            // without a radius or with one axis named twice.
            if (page == 17) {
                setEdit(d, "DCGCodeRadiusOldRealSpinEdit", 10);
                child<QComboBox>(d, "DCAxis2NameComboBox").setCurrentText(QStringLiteral("Y"));
            }
            click(d, buttons[0].toLatin1().constData());
            // A hand edit: an empty line and a note at the end.
            auto& last = child<QPlainTextEdit>(d, memos.last().toLatin1().constData());
            // The empty line checks that the listing keeps blank lines instead of dropping them,
            // which would shift every line after it.
            last.appendPlainText(QString());
            last.appendPlainText(QStringLiteral("; checked"));
            for (const QString& m : memos)
                lines += memoLines(d, m.toLatin1().constData());
            // Two lines were just added by hand, so more than three means that Generate put in at
            // least two of its own.
            QVERIFY(lines.size() > 3);
            preview.click();
            QVERIFY(waiting);
            QVERIFY(print->isEnabled());
            print->click();
            QVERIFY(print->isEnabled());
            // Makes the next preview report a failure. The print button must come back on after
            // that too, and the one error expected at the end comes from here.
            previewOk = false;
            preview.click();
            QVERIFY(print->isEnabled());
            click(d, page == 17 ? "DCCloseButton" : page == 16 ? "CloseButton" : "ZamknijButton");
        };
        QVERIFY(page == 16 ? DPGcodesOn(*fx.form, fx.hooks(operatorDoes)) : GcodesOn(*fx.form, fx.hooks(operatorDoes)));
        // Compares addresses: the preview must have been given the very document that this
        // dialog's listing prepared, while the other listing has no pages at all.
        QVERIFY(previewed == &listing.prepared());
        QVERIFY(other.prepared().pages.isEmpty());
        QCOMPARE(listed, lines);
        QCOMPARE(dpListing ? raporty.DPGCodeLines : raporty.GCodeLines, lines);
        QVERIFY(QFileInfo(pdf).size() > 0);
        // Every line of the program is printed as it stands in the boxes.
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            // Reached only where the pdftotext tool is installed; elsewhere the check that the PDF
            // isn't empty has to do.
            const QString printed = testsupport::pdfText(pdf);
            QVERIFY2(!printed.isEmpty(), "no text");
            const QString missing = testsupport::firstLineMissing(printed, lines);
            QVERIFY2(missing.isEmpty(), qPrintable(missing + QLatin1Char('\n') + printed));
        }
        QCOMPARE(fx.errors(), QStringList{WyswietlString(QStringLiteral("ErrDrukProgram"),
                                                         QStringLiteral("Error while printing the program."))});
    }

    // ---------------------------------------------------------------- the continuous tests' dialog

    void continuousPathGoesToBothPages()
    {
        Fixture fx(TPage::DP);
        QVERIFY(DPGcodesOn(*fx.form, fx.hooks([&](QDialog& d) {
            QCOMPARE(d.objectName(), QStringLiteral("DPGcodesForm"));
            QVERIFY(!child<QPushButton>(d, "PrintButton").isEnabled());
            QVERIFY(!child<QPushButton>(d, "ShowReportButton").isEnabled());
            setEdit(d, "StartPointRealSpinEdit", 5);
            setEdit(d, "StopPointRealSpinEdit", 305);
            setEdit(d, "SeriesCountRealSpinEdit", 1);
            click(d, "GenerateButton");
            TPathProgramInput in = shortInput(_cnc_fanuc);
            in.Method = _pm_linear_dynamic;
            in.StartPoint = 5;
            in.EndPoint = 305;
            // A continuous run has no stops on the way, so its one step is the whole distance: 305
            // - 5 = 300.
            in.Step = 300;
            // Not typed in the script: the dwell, the feed and this clearance of 2 have to be what
            // the dialog opens with.
            in.Clearance = 2;
            in.AddComments = false;
            QCOMPARE(memoLines(d, "HeaderMemo"), GeneratePathProgram(in).Header);
            QCOMPARE(memoLines(d, "MainProgramMemo"), GeneratePathProgram(in).Data);
            QVERIFY(!memoLines(d, "MainProgramMemo").join(u' ').contains(QLatin1String("Cycle")));

            // The diagonal: 2 units of clearance split along it.
            child<QTabWidget>(d, "CNCPageControl").setCurrentIndex(1);
            setEdit(d, "Axis1EndPointRealSpinEdit", 300);
            setEdit(d, "Axis2EndPointRealSpinEdit", 400);
            click(d, "GenerateButton");
            // The diagonal of 300 by 400 is 500 long, so the clearance of 2 splits into 2 * 300 /
            // 500 = 1.2 and 2 * 400 / 500 = 1.6. Both are negative because the run-up lies before
            // the start at 0.
            QCOMPARE(memoLines(d, "MainProgramMemo").value(0), QStringLiteral("X-1.200 Y-1.600"));
            // Same axis twice: refused.
            child<QLineEdit>(d, "Axis2Name").setText(QStringLiteral("x"));
            click(d, "GenerateButton");
            // Put right again, so that the dialog closes with a valid diagonal to hand over.
            child<QLineEdit>(d, "Axis2Name").setText(QStringLiteral("Y"));
            click(d, "CloseButton");
        })));
        QCOMPARE(fx.errors(), QStringList{WyswietlString(QStringLiteral("DCNameOfAxisErr"),
                                                         QStringLiteral("Name of axis shouldn't be the same"))});
        // The path handed over is the one on the tab open at closing: the diagonal, from 0 to its
        // length of 500, and not the 5 to 305 of the first tab. Both pages get it, though the
        // dialog was opened for one.
        for (TPage::Id n : {TPage::DP, TPage::DP3D}) {
            auto* page = qobject_cast<TDPPage*>(fx.form->page(n));
            QVERIFY(page);
            const QString prefix = n == 16 ? QStringLiteral("DP") : QStringLiteral("DP3D");
            QCOMPARE(editValue(*page, (prefix + "FirstPointOldRealSpinEdit").toLatin1().constData()), 0.0);
            QCOMPARE(editValue(*page, (prefix + "LastPointOldRealSpinEdit").toLatin1().constData()), 500.0);
            // The fields alone could be right while the measurement still used old values, so the
            // controller's configuration is checked too.
            QCOMPARE(page->controller().config().Axis1().StartPoint, 0.0);
            QCOMPARE(page->controller().config().Axis1().EndPoint, 500.0);
        }
    }

    // ---------------------------------------------------------------- the circular test's window

    void circularTestProgramAndRadius()
    {
        Fixture fx(TPage::DC);
        auto* dc = fx.form->pageOf<TDCPage>();
        QVERIFY(dc);
        // Set before the window opens, with a value that differs from the radii typed later, so
        // each can be told apart.
        dc->controller().ShowRadius(40.0);
        QVERIFY(GcodesOn(*fx.form, fx.hooks([&](QDialog& d) {
            QCOMPARE(d.objectName(), QStringLiteral("DCGcodeForm"));
            // The window starts from the page's radius.
            QCOMPARE(editValue(d, "DCGCodeRadiusOldRealSpinEdit"), 40.0);
            QVERIFY(!child<QPushButton>(d, "DCPrintButton").isEnabled());
            QVERIFY(!child<QPushButton>(d, "DCPreviewButton").isEnabled());
            // The axes start as X and Y: the defaults make a program.
            QCOMPARE(child<QComboBox>(d, "DCAxis1NameComboBox").currentText(), QStringLiteral("X"));
            QCOMPARE(child<QComboBox>(d, "DCAxis2NameComboBox").currentText(), QStringLiteral("Y"));
            setEdit(d, "DCGCodeRadiusOldRealSpinEdit", 10);
            click(d, "DCGenerateButton");
            // Only the radius is set: the defaults of this structure have to match the window's
            // own starting values.
            TDCProgramInput in;
            in.Radius = 10;
            QCOMPARE(memoLines(d, "DCCodeMemo"), GenerateDCProgram(in));
            // The centre lies at 45 degrees from the start point, so each part is 10 / sqrt(2) =
            // 7.071.
            QCOMPARE(memoLines(d, "DCCodeMemo").value(11), QStringLiteral("G2 I7.071 J7.071"));
            // The same axis twice: refused, the box emptied.
            child<QComboBox>(d, "DCAxis2NameComboBox").setCurrentText(QStringLiteral("X"));
            click(d, "DCGenerateButton");
            // A refused program doesn't leave the earlier one standing, where it could be saved or
            // printed under settings it wasn't made for.
            QVERIFY(memoLines(d, "DCCodeMemo").isEmpty());
            child<QComboBox>(d, "DCAxis2NameComboBox").setCurrentText(QStringLiteral("Y"));
            // Fills the box again, so that the next refusal has something to empty.
            click(d, "DCGenerateButton");
            QCOMPARE(memoLines(d, "DCCodeMemo"), GenerateDCProgram(in));
            // No radius: refused, the box emptied.
            setEdit(d, "DCGCodeRadiusOldRealSpinEdit", 0);
            click(d, "DCGenerateButton");
            QVERIFY(memoLines(d, "DCCodeMemo").isEmpty());
            // Sinumerik saved as .mpf.
            setEdit(d, "DCGCodeRadiusOldRealSpinEdit", 12.5);
            child<QRadioButton>(d, "DCGCodeTypeRadioGroupItem1").click();
            click(d, "DCGenerateButton");
            fx.dialogs.path = fx.dir.filePath(QStringLiteral("CIRCLE.mpf"));
            click(d, "DCSaveButton");
            QCOMPARE(memoLines(d, "DCCodeMemo").value(0), QStringLiteral("N5 G91"));
            click(d, "DCCloseButton");
        })));
        // One message for each refusal, in the order they were caused. The list stands in
        // parentheses because the macro would otherwise split it at its commas.
        QCOMPARE(fx.errors(), (QStringList{WyswietlString(QStringLiteral("DCNameOfAxisErr"),
                                                          QStringLiteral("Name of axis shouldn't be the same")),
                                           WyswietlString(QStringLiteral("DCRadiusErr"), QStringLiteral("Set circle radius"))}));
        // The saved file starts with the first line of the box, and its lines end in CR LF like
        // those of the step tests' files.
        QVERIFY(fileBytes(fx.dir.filePath(QStringLiteral("CIRCLE.mpf"))).startsWith("N5 G91\r\nN10 G04 F2\r\n"));
        QCOMPARE(fx.dialogs.saves.value(0).Nazwa, QStringLiteral("CODE"));
        // The last radius in the window goes back to the page on closing, both into its field and
        // into its controller, replacing the 40 it started with.
        QCOMPARE(editValue(*dc, "DCRadiusOldRealSpinEdit"), 12.5);
        QCOMPARE(dc->controller().radius(), 12.5);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below it
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPathDialogs)
#include "test_pathdialogs.moc"
