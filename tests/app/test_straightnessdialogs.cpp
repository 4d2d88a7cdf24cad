// The straightness optics dialogs: the optics coefficient, the sign
// calibration (decision, confirm, the sign it sets through the main window)
// and the parameters dialog (layouts per type, refusal of an incomplete
// set-up, inch conversion, the settings written on acceptance, the question
// before unsaved cycles are lost, the way back to the menu).

#include "app/dialogs/straightnessoptics.h"
#include "app/dialogs/straightnessparameters.h"
#include "app/config/radiogroup.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "core/capturemode.h"
#include "core/global.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/signalthread.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/widgetutil.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

#include <cmath>
#include <memory>
#include <vector>

using namespace zyl;
using testsupport::child;

namespace {

// A main window that sends nothing and counts its status refreshes.
struct Window {
    // Counts from construction on, so a test that cares about the number takes a reading first and
    // compares the difference, as opticsButtonDecidesTheResult does.
    int statusRefreshes = 0;
    // Declared after the counter on purpose: members are destroyed in reverse order, so the form,
    // whose hook writes to the counter, goes first.
    std::unique_ptr<TMainForm> form;
    Window()
    {
        TMainFormHooks h = testsupport::quietHooks();
        // The hook holds this, so a Window has to stay where it was built; moving one would leave
        // the form counting into the old object.
        h.statusTexts = [this] { ++statusRefreshes; };
        form = std::make_unique<TMainForm>(h);
    }
    // setChecked changes the tick without emitting triggered, so the menu state is set up without
    // running a command bound to that signal. Call it before Prepare, which reads the capture
    // method from these ticks.
    void tickCapture(const char* name) { form->menuItem(QString::fromLatin1(name))->setChecked(true); }
    // Automatic capture chosen, with the base length and feed its dialog opens with.
    void automaticCapture(double baseLength, int feed)
    {
        // Tick, base length and feed go in together because Prepare works out the slider's range
        // from the feed and then places the base length in it. Set after Prepare they would come
        // too late for the dialog under test.
        tickCapture("AutomatyczneZaliczenieMenuItem");
        form->Dlugosc_Podstawka = baseLength;
        form->Predkosc_Posuwu = feed;
    }
};

bool checked(const TMainForm& f, const char* name) { return f.menuItem(QString::fromLatin1(name))->isChecked(); }

// Feeds the sign calibration dialog the readings and gives its state.
struct SignRun {
    TStraightnessCalibrationSign sign;
    int beeps;
    bool active;
    double gauge;
};

// Builds a fresh dialog for each call, so the first reading of the list is the zero that the later
// ones are measured from. {100, 110, 126} therefore ends with the gauge on 26.
SignRun feed(const QList<double>& readings)
{
    TStraightnessSignCalibrationForm f;
    int beeps = 0;
    // The hook is set before the first reading, so the signal given on a decision is counted and
    // the machine running the tests stays silent.
    f.beep = [&beeps] { ++beeps; };
    for (double r : readings)
        f.UpdateValue(r);
    // The state is copied out while the dialog still exists; its Chart belongs to the form and
    // must not be reached through the returned struct.
    return {f.Sign(), beeps, f.ApplyActive(), f.Chart->Value()};
}

} // namespace

// Qt Test runs init before and cleanup after each test function, and once per data row. A test may
// therefore change program globals freely, provided init has saved them; a global changed here for
// the first time has to be added there.
class TestStraightnessDialogs : public QObject {
    Q_OBJECT

    testsupport::TGlobalState globals;

private Q_SLOTS:
    // Several tests compare label texts with literal English sentences, so the shipped English
    // texts have to be loaded first. A failure here makes Qt Test skip the tests instead of
    // reporting each text as wrong.
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void init()
    {
        // Saving comes before the assignment on the next line. The other way round, restore()
        // would bring back the defaults and not the settings found at the start.
        globals.keep(ProgramSettings());
        // Default settings are a starting point that tests count on: an optics coefficient of 30,
        // a base length of 100 and no values left by an earlier test.
        ProgramSettings() = TSettingsValues{};
        globals.set(Dystans_Unit, _mm);
        globals.set(IsTiltorConnected, false);
        globals.set(Typ_Pomiar, _dystans);
        globals.set(DynamicStraightness, false);
        globals.set(measurement3DWithInterferometer, true);
        globals.set(ProstoliniowoscTypKorekty, 0);
        globals.set(ProstoliniowoscMetodaZaliczaniaPunktow, 0);
        // Starts as true so that signConfirmOnlyAfterDecision can see the sign dialog clear it
        // when it opens, and so that the parameters dialog first shows its error picture.
        globals.set(ProstoliniowoscPierwszeUruchomienie, true);
        globals.set(ProstoliniowoscCalibrationSign, _scs_undefined);
        globals.set(PierwszeUruchomienieProstoliniowosciKatowe, true);
        // Start and end are both zero here, which the parameters dialog takes as an incomplete
        // set-up. Tests that need an acceptable dialog set two different positions themselves.
        globals.set(StraightnessDistanceCoordinate, TStraightnessDistanceCoordinate{});
        globals.set(old_dlugosc_podstawki_wczytaj_plik, 0.0);
        globals.set(Dystans_Punkt_Startowy, 0.0);
        // Leaving the parameters dialog without accepting leads back to the menu from this page
        // and not from the dynamic one, so the page has to be fixed before such a test.
        globals.set(activeCaptureMode, TCaptureMode::straightness);
    }
    // Qt Test calls this after a failed test too, so a QVERIFY that returns early does not pass
    // its changed globals on to the next one.
    void cleanup() { globals.restore(); }

    // ------------------------------------------------ one source for the optics values

    void mainWindowOpticsValuesAreTheSettings()
    {
        Window w;
        // Neither value was set by the test: both are the defaults that init put into the
        // settings, read here through the window.
        QCOMPARE(w.form->Wsp_Optyki_Katowej, 30.0);
        QCOMPARE(w.form->Dlugosc_Podstawka, 100.0);

        // A settings file read after the window exists is what the window uses.
        QTemporaryDir dir;
        // The file lives in a temporary directory that is removed together with its object, so the
        // test leaves nothing behind and reads no settings of the user.
        const QString plik = dir.filePath(QStringLiteral("s.ini"));
        QFile f(plik);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Both numbers are stored as scaled integers: 4525 reads as 45.25, a factor of 100, and
        // 250000 as 250.0, a factor of 1000. The spelling of the keys is the one the reader looks
        // up, so it has to stay exactly so.
        f.write("[Options]\r\nAngular_Optics_Coeff=4525\r\nBase_Lenght=250000\r\n");
        // Closing flushes the buffered text; without it the reader could find an empty or partial
        // file.
        f.close();
        OdczytajUstawieniaRejestr(plik);
        QCOMPARE(w.form->Wsp_Optyki_Katowej, 45.25);
        QCOMPARE(w.form->Dlugosc_Podstawka, 250.0);

        // And what the window's dialogs store is what the settings write.
        w.form->Wsp_Optyki_Katowej = 40.0;
        // The opposite direction of the check above. If the window held a copy of its own, the
        // settings would still show the 45.25 read from the file.
        QCOMPARE(ProgramSettings().Wsp_Optyki_Katowej, 40.0);
    }

    // ------------------------------------------------ optics coefficient

    void coefficientDialogOpensWithNothingChosen()
    {
        Window w;
        int beeps = 0;
        bool seen = false;
        TOpticsCoefficientHooks h;
        h.beep = [&beeps] { ++beeps; };
        // The hook takes the place of the modal loop: it gets the dialog as it would be shown,
        // examines it and returns the result a user's action would have given.
        h.exec = [&seen](TProstoliniowoscWspolczynnikiForm& f) {
            seen = true;
            // QCOMPARE and QVERIFY leave the enclosing function with a plain return, which does
            // not compile in a lambda that returns int. The inner void lambda gives them something
            // to leave; the outer one then still returns its result.
            [&] {
                QCOMPARE(RadioGroupIndex(f.WspolczynnikRadioGroup), -1);
                QVERIFY(!f.WspolczynnikRealSpinEdit->isEnabled());
                // The window holds 42 at this moment, so 30 shows that the field does not start
                // from the stored coefficient.
                QCOMPARE(f.WspolczynnikRealSpinEdit->Value(), 30.0);
                QCOMPARE(f.WspolczynnikRealSpinEdit->MinValue(), 5.0);
                QCOMPARE(f.WspolczynnikRealSpinEdit->MaxValue(), 1000.0);
                QVERIFY(!f.ApplyImage->isEnabled());
                // The picture does nothing before a choice.
                f.ApplyImageClick();
                QCOMPARE(f.result(), int(QDialog::Rejected));
            }();
            return int(QDialog::Rejected);
        };
        // A value unlike both the default and the 30 in the field, so that any write made on
        // leaving the dialog would show.
        w.form->Wsp_Optyki_Katowej = 42.0;
        QVERIFY(!ProstoliniowoscWspolczynnikiOn(*w.form, false, h));
        // Without this flag the checks inside the hook would be skipped unnoticed if the dialog
        // were never opened, and the test would pass for the wrong reason.
        QVERIFY(seen);
        QCOMPARE(beeps, 1);
        // Left without confirming: the old coefficient, and not offered again.
        QCOMPARE(w.form->Wsp_Optyki_Katowej, 42.0);
        QVERIFY(!PierwszeUruchomienieProstoliniowosciKatowe);
    }

    void coefficientChoiceIsStored_data()
    {
        // The column shown is what the field holds right after the choice, before typed is
        // entered. For the custom entry that is 50.85, the same figure as the first optics, with
        // the field open for editing.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("shown");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<double>("stored");
        QTest::newRow("first optics") << 0 << QString() << 50.85 << false << 50.85;
        QTest::newRow("second optics") << 1 << QString() << 30.0 << false << 30.0;
        QTest::newRow("third optics") << 2 << QString() << 25.4 << false << 25.4;
        QTest::newRow("custom 40") << 3 << QStringLiteral("40") << 50.85 << true << 40.0;
        // The 2 lies under the field's minimum of 5.0, so accepting stores 5.0: a number out of
        // range is brought to the nearest end and does not block the dialog.
        QTest::newRow("custom below the range") << 3 << QStringLiteral("2") << 50.85 << true << 5.0;
    }

    void coefficientChoiceIsStored()
    {
        QFETCH(int, item);
        QFETCH(QString, typed);
        QFETCH(double, shown);
        QFETCH(bool, editable);
        QFETCH(double, stored);
        Window w;
        TOpticsCoefficientHooks h;
        h.beep = [] {};
        h.exec = [&](TProstoliniowoscWspolczynnikiForm& f) {
            // click() takes the user's route through the button's signals, so the dialog fills the
            // field and enables the tick; setting the checked state alone would test less.
            RadioGroupButtons(f.WspolczynnikRadioGroup)[item]->click();
            [&] {
                QCOMPARE(f.WspolczynnikRealSpinEdit->Value(), shown);
                QCOMPARE(f.WspolczynnikRealSpinEdit->isEnabled(), editable);
                QVERIFY(f.ApplyImage->isEnabled());
            }();
            // An empty text marks a row with fixed optics, whose field is disabled and must keep
            // the figure it was given.
            if (!typed.isEmpty())
                f.WspolczynnikRealSpinEdit->setText(typed);
            // The text was set without leaving the field, so the tick itself has to read what
            // stands there.
            f.ApplyImage->click();
            return f.result();
        };
        QVERIFY(ProstoliniowoscWspolczynnikiOn(*w.form, false, h));
        // Compared through the window and through the settings, since the dialogs write by one
        // name and the settings file is written from the other.
        QCOMPARE(w.form->Wsp_Optyki_Katowej, stored);
        QCOMPARE(ProgramSettings().Wsp_Optyki_Katowej, stored);
    }

    // Enter confirms each dialog as its tick does, from whichever control
    // has the focus, and only when the tick would.
    void enterConfirmsLikeTheTick_data()
    {
        // The rows pair each dialog with a state in which its tick would confirm and one in which
        // it would not. Return and keypad Enter are different key codes in Qt, which is why the
        // position field has a row for both.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("focus");  // the control the key goes to
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ready");     // the tick would confirm
        QTest::newRow("parameters: position edit") << "parameters" << "EndPositionRealSpinEdit"
                                                   << int(Qt::Key_Return) << true;
        QTest::newRow("parameters: keypad Enter") << "parameters" << "EndPositionRealSpinEdit"
                                                  << int(Qt::Key_Enter) << true;
        QTest::newRow("parameters: type list") << "parameters" << "MeasurmentTypeComboBox" << int(Qt::Key_Return)
                                               << true;
        QTest::newRow("parameters: incomplete") << "parameters" << "EndPositionRealSpinEdit"
                                                << int(Qt::Key_Return) << false;
        QTest::newRow("coefficient: chosen") << "coefficient" << "WspolczynnikRealSpinEdit" << int(Qt::Key_Return)
                                             << true;
        // The focus column may name the dialog itself; here it does, because the coefficient field
        // is disabled until something is chosen and could not take the key.
        QTest::newRow("coefficient: nothing chosen") << "coefficient" << "ProstoliniowoscWspolczynnikiForm"
                                                     << int(Qt::Key_Return) << false;
        QTest::newRow("sign: decided") << "sign" << "StraightnessSignCalibrationForm" << int(Qt::Key_Return)
                                       << true;
        QTest::newRow("sign: undecided") << "sign" << "StraightnessSignCalibrationForm" << int(Qt::Key_Return)
                                         << false;
    }

    void enterConfirmsLikeTheTick()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, ready);
        Window w;
        w.tickCapture("ReczneZaliczenieMenuItem");
        // The coefficient dialog writes its result into this variable, so it is declared before
        // the dialog pointer and outlives the dialog.
        double coefficient = 0.0;
        std::unique_ptr<QDialog> d;
        if (dialog == QLatin1String("parameters")) {
            auto* f = new TStraightnessParametersForm(*w.form);
            d.reset(f);
            f->Prepare(kStraightnessDialogWollaston);
            f->StartPositionRealSpinEdit->SetValue(10.0);
            // Equal positions, 10 and 10, make the set-up incomplete; 10 to 510 completes it.
            // Wollaston has no optics panel, so nothing else has to be chosen.
            f->EndPositionRealSpinEdit->setText(ready ? QStringLiteral("510") : QStringLiteral("10"));
        } else if (dialog == QLatin1String("coefficient")) {
            auto* f = new TProstoliniowoscWspolczynnikiForm(coefficient);
            d.reset(f);
            if (ready) {
                RadioGroupButtons(f->WspolczynnikRadioGroup)[3]->click();  // the operator's own
                f->WspolczynnikRealSpinEdit->setText(QStringLiteral("40"));
            }
        } else {
            auto* f = new TStraightnessSignCalibrationForm;
            d.reset(f);
            f->beep = [] {};
            f->UpdateValue(100);
            // Measured from the first reading of 100, 130 is a move of 30 and decides the sign,
            // while 110 is a move of 10 and stays under the threshold of 25.
            f->UpdateValue(ready ? 130 : 110);
        }
        // findChild looks at descendants and never returns the object it is called on, so the
        // dialog has to be compared by name separately.
        QWidget* target = d->objectName() == focus ? d.get() : d->findChild<QWidget*>(focus);
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key));
        // A new QDialog already has the result 0, which equals Rejected. The refused rows thus
        // show that nothing accepted the dialog, not that something rejected it.
        QCOMPARE(d->result(), ready ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (dialog == QLatin1String("parameters") && ready)
            QCOMPARE(StraightnessDistanceCoordinate.EndPosition, 510.0);  // the typed text counts
        if (dialog == QLatin1String("coefficient") && ready)
            QCOMPARE(coefficient, 40.0);
    }

    // ------------------------------------------------ sign calibration

    void signDecision_data()
    {
        // The sign follows from the distance to the first reading and needs a move of more than 25
        // in either direction. The gauge column is the last reading minus the first, whether or
        // not that reading was the one that decided.
        QTest::addColumn<QList<double>>("readings");
        QTest::addColumn<int>("sign");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<double>("gauge");
        QTest::newRow("26 up decides plus") << QList<double>{100, 110, 126} << int(_scs_plus) << 1 << 26.0;
        // The boundary belongs to the undecided side: 125 - 100 is exactly 25, and a comparison
        // changed to include the limit would fail here and in the next row.
        QTest::newRow("exactly 25 up decides nothing") << QList<double>{100, 125} << int(_scs_undefined) << 0
                                                       << 25.0;
        QTest::newRow("exactly 25 down decides nothing") << QList<double>{100, 75} << int(_scs_undefined) << 0
                                                         << -25.0;
        // -65.5 minus -40 is -25.5. A first reading other than zero, and a negative one, catches
        // code that compares the raw reading with the threshold.
        QTest::newRow("past 25 down decides minus") << QList<double>{-40, -65.5} << int(_scs_minus) << 1 << -25.5;
        // 30 decides plus and beeps once. The later -60 is well past the limit on the other side,
        // yet it only moves the gauge: neither the sign nor the count of beeps changes.
        QTest::newRow("the first decision stays") << QList<double>{0, 30, -60} << int(_scs_plus) << 1 << -60.0;
        QTest::newRow("no reading") << QList<double>{} << int(_scs_undefined) << 0 << 0.0;
    }

    void signDecision()
    {
        QFETCH(QList<double>, readings);
        QFETCH(int, sign);
        QFETCH(int, beeps);
        QFETCH(double, gauge);
        const SignRun r = feed(readings);
        QCOMPARE(int(r.sign), sign);
        QCOMPARE(r.beeps, beeps);
        // The tick is active exactly when a sign has been decided, so no row needs a column of its
        // own for it.
        QCOMPARE(r.active, sign != _scs_undefined);
        QCOMPARE(r.gauge, gauge);
    }

    // The dial's figure: none before a reading, then the angle in the
    // program's decimal separator.
    void dialFigureInTheProgramsSeparator()
    {
        testsupport::TGlobalState separator;
        // The separator is changed through a setter, so it is kept by its reader and setter and
        // not as a variable. This has to happen before the loop sets it for the first time.
        separator.keepThrough(decimalSeparator, setDecimalSeparator);
        for (const auto& [sep, figure] : {std::pair{u'.', "-65.5\""}, std::pair{u',', "-65,5\""}}) {
            // Set before the dialog is built, and each pass builds a new one, so that neither
            // separator is checked on a dial that has already shown the other.
            setDecimalSeparator(sep);
            TStraightnessSignCalibrationForm f;
            f.beep = [] {};
            QCOMPARE(f.Chart->Figure(), QStringLiteral("---"));
            f.UpdateValue(-40.0);  // the dial turns from the first reading
            // -105.54 minus -40 is -65.54, and the dial shows it with one decimal as -65.5 or
            // -65,5 with the seconds mark.
            f.UpdateValue(-105.54);
            QCOMPARE(f.Chart->Figure(), QString::fromUtf8(figure));
        }
    }

    void signConfirmOnlyAfterDecision()
    {
        TStraightnessSignCalibrationForm f;
        f.beep = [] {};
        QVERIFY(!ProstoliniowoscPierwszeUruchomienie);  // opening counts as choosing a sign
        // The dialog makes itself known on construction. The live readings find it through this
        // function, so it has to work without the dialog being shown.
        QCOMPARE(StraightnessSignCalibrationWindow(), &f);
        f.UpdateValue(100);
        f.UpdateValue(125);
        // The move is exactly 25 at this point, so the direct call has to be refused and the tip
        // must still ask for the optics to be touched.
        f.ApplyImageClick();
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(f.TipLabel->text(), QStringLiteral("please touch the arrow on the QV1 optics"));
        // Half a second more makes 25.5 from the first reading of 100, which is past the limit:
        // the tip changes and the same handler now accepts.
        f.UpdateValue(125.5);
        QCOMPARE(f.TipLabel->text(), QStringLiteral("calibration completed"));
        f.ApplyImageClick();
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }

    // The live display passes angles only, without the display sign, and
    // only those read with the signal: one without could decide the sign.
    void liveReadingsReachTheSignCalibration()
    {
        // Builds one reading as the live display would pass it on. The signal is good unless a
        // call says otherwise, so the single bad reading stands out below.
        auto reading = [](TTyp_Pomiar typ, double v, bool signalOk = true) {
            TMeasuredValue w;
            w.typ = typ;
            w.Wartosc_Real = v;
            w.signalOk = signalOk;
            return w;
        };
        StraightnessSignCalibrationReading(reading(_kat, 1.0), false);  // no dialog: nothing happens
        TStraightnessSignCalibrationForm f;
        f.beep = [] {};
        // Were this distance taken as the first reading, it would become the zero of the whole
        // calibration and falsify the moves that follow.
        StraightnessSignCalibrationReading(reading(_dystans, 500.0), false);
        QVERIFY(!f.Chart->HasValue());
        // Shown with the minus sign: -100 then -126 is a raw move of +26.
        StraightnessSignCalibrationReading(reading(_kat, -100.0), true);
        // Without the minus sign this is 60, a move of -40 from the first 100. It would decide
        // minus if the signal flag were ignored, and the first decision is final.
        StraightnessSignCalibrationReading(reading(_kat, -60.0, false), true);
        QCOMPARE(f.Sign(), _scs_undefined);
        StraightnessSignCalibrationReading(reading(_kat, -126.0), true);
        // The display value was -100 with the minus sign on, so the 100 shows that the sign was
        // taken off before the dialog got the reading.
        QCOMPARE(f.FirstValue(), 100.0);
        QCOMPARE(f.Sign(), _scs_plus);
    }

    // The main window's sign calibration command runs the real dialog; the
    // live readings reach it through the window while it is open.
    void signCalibrationCommandTurnsTheDisplaySign()
    {
        Window w;
        TMenuCommands* cmd = w.form->polecenia();
        QVERIFY(cmd);
        QList<bool> znaki;
        cmd->hooks().DisplaySign = [&](bool plus) { znaki << plus; };
        // Queued before the command is called, because that call blocks in the dialog's own event
        // loop. The zero timer fires once that loop runs, when the dialog is open and can be
        // found.
        QTimer::singleShot(0, [] {
            TStraightnessSignCalibrationForm* f = StraightnessSignCalibrationWindow();
            // A failed lookup only returns; the guard below then closes whatever modal window is
            // open, and the comparisons after the command report the failure.
            if (!f)
                return;
            f->beep = [] {};
            // The move of 26 from the first reading decides plus, so the confirmation that follows
            // is accepted.
            for (double v : {100.0, 110.0, 126.0})
                f->UpdateValue(v);
            f->ApplyImageClick();
        });
        // Should the dialog not be found, the test fails instead of waiting.
        QTimer guard;
        // Armed before the blocking call for the same reason as the zero timer: after it, nothing
        // could stop a dialog left open.
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] {
            if (QWidget* m = QApplication::activeModalWidget())
                m->close();
        });
        guard.start(5000);
        // Returns once the dialog has closed, so the checks that follow see the finished state.
        cmd->StraightnessSignCalibrationPngBitBtnClick();
        // The dialog has withdrawn its registration; a pointer left behind would let the next live
        // reading reach a destroyed form.
        QCOMPARE(StraightnessSignCalibrationWindow(), nullptr);
        // Comparing the whole list also shows that the display sign was set once and not again on
        // the way.
        QCOMPARE(znaki, QList<bool>{false});  // plus selects the minus display sign
        QCOMPARE(ProstoliniowoscCalibrationSign, _scs_plus);
    }

    // ------------------------------------------------ parameters dialog

    void typesSelectTheirLayout_data()
    {
        // typ is the number passed to Prepare, item the entry then selected in the type list; -1
        // means no entry, which goes with the hidden list. The stored method matters for the
        // angular type alone: rows 2 differ in method and get different entries.
        QTest::addColumn<int>("typ");
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("typeList");
        QTest::addColumn<bool>("optics");
        QTest::addColumn<bool>("startEnd");
        QTest::addColumn<bool>("laser");
        QTest::newRow("dynamic") << 0 << int(_prost_katowa) << -1 << false << true << false << false;
        QTest::newRow("flatness line") << 1 << int(_prost_katowa) << -1 << false << true << true << false;
        QTest::newRow("angular") << 2 << int(_prost_katowa) << 0 << true << true << true << false;
        QTest::newRow("angular type, pitch method") << 2 << int(_prost_pitch) << 3 << true << true << true << false;
        // The angular type takes entry 0 for the angular method; in these rows the pitch method
        // and the Wollaston method both lead to entry 3. A stored method that does not fit the
        // type must not leave the list without a selection.
        QTest::newRow("angular type, other method") << 2 << int(_prost_wollaston) << 3 << true << true << true << false;
        QTest::newRow("Wollaston") << 3 << int(_prost_wollaston) << 1 << true << false << true << false;
        QTest::newRow("3D") << 4 << int(_prost_3d) << 2 << true << false << true << false;
        QTest::newRow("3D ABS") << 5 << int(_prost_3d) << 4 << true << false << true << true;
    }

    void typesSelectTheirLayout()
    {
        QFETCH(int, typ);
        QFETCH(int, method);
        QFETCH(int, item);
        QFETCH(bool, typeList);
        QFETCH(bool, optics);
        QFETCH(bool, startEnd);
        QFETCH(bool, laser);
        // Stored before the dialog is prepared, since the angular type picks its list entry from
        // it.
        ProgramSettings().Prostoliniowosc_Metoda = TProstoliniowosc_Metoda(method);
        Window w;
        w.tickCapture("ReczneZaliczenieMenuItem");
        TStraightnessParametersForm f(*w.form);
        f.Prepare(typ);
        QCOMPARE(f.MeasurmentTypeComboBox->currentIndex(), item);
        // isVisibleTo tells whether a panel would be seen if the form were shown. isVisible would
        // be false for each panel here, because the form never is.
        QCOMPARE(f.TopPanel->isVisibleTo(&f), typeList);
        QCOMPARE(f.OpticsConfigPanel->isVisibleTo(&f), optics);
        QCOMPARE(f.StartEndPositionPanel->isVisibleTo(&f), startEnd);
        QCOMPARE(f.LaserHeadImage->isVisibleTo(&f), laser);
        // The dynamic type, number 0, has neither capture methods nor a base length; the others
        // show both.
        QCOMPARE(f.PointCaptureRadioGroup->isVisibleTo(&f), typ != 0);
        QCOMPARE(f.BaseLengthPanel->isVisibleTo(&f), typ != 0);
        // Manual capture is ticked, so neither the time nor the automatic settings have a reason
        // to appear, whatever the type.
        QVERIFY(!f.TimeIntervalPanel->isVisibleTo(&f));
        QVERIFY(!f.AutomaticPointCapturePanel->isVisibleTo(&f));
        // Every layout leaves room for the whole title.
        QVERIFY(!f.windowTitle().isEmpty());
        QVERIFY2(f.width() >= TitleWidth(&f), qPrintable(QString::number(f.width())));
    }

    void captureMethodFollowsTheMenu_data()
    {
        // Besides the radio button, the choice decides which panels appear: the timed method adds
        // the interval, the automatic one swaps the base length panel for its own.
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("automaticPanel");
        QTest::addColumn<bool>("baseLength");
        QTest::addColumn<bool>("time");
        QTest::newRow("manual") << QStringLiteral("ReczneZaliczenieMenuItem") << 0 << false << true << false;
        QTest::newRow("timed") << QStringLiteral("CzasoweZaliczenieMenuItem") << 1 << false << true << true;
        QTest::newRow("automatic") << QStringLiteral("AutomatyczneZaliczenieMenuItem") << 2 << true << false << false;
    }

    void captureMethodFollowsTheMenu()
    {
        QFETCH(QString, menuItem);
        QFETCH(int, method);
        QFETCH(bool, automaticPanel);
        QFETCH(bool, baseLength);
        QFETCH(bool, time);
        Window w;
        // Ticked before the dialog is built; Prepare then takes the method over. The row's number
        // is both the index of the radio button and the value of the method, so the two must keep
        // the same order.
        w.form->menuItem(menuItem)->setChecked(true);
        TStraightnessParametersForm f(*w.form);
        f.Prepare(kStraightnessDialogAngular);
        QCOMPARE(int(f.StraightnessPointCaptureMethod), method);
        QCOMPARE(RadioGroupIndex(f.PointCaptureRadioGroup), method);
        QCOMPARE(f.AutomaticPointCapturePanel->isVisibleTo(&f), automaticPanel);
        QCOMPARE(f.BaseLengthPanel->isVisibleTo(&f), baseLength);
        QCOMPARE(f.TimeIntervalPanel->isVisibleTo(&f), time);

        // The flatness line follows a change of the capture method too.
        TStraightnessParametersForm linia(*w.form);
        linia.Prepare(kStraightnessDialogFlatnessLine);
        // Button 1 is the timed method. For the automatic row this click also has to put the
        // automatic panel away.
        RadioGroupButtons(linia.PointCaptureRadioGroup)[1]->click();
        QVERIFY(linia.TimeIntervalPanel->isVisibleTo(&linia));
        QVERIFY(!linia.AutomaticPointCapturePanel->isVisibleTo(&linia));
    }

    // The warning about equal positions covers no control of the window (the
    // positions and the base length it asks for among them) and takes none
    // of their clicks: a click on the End field, with the warning up, lands
    // in that field and what is typed goes there. Its room is kept while it
    // is hidden, so the window keeps its size.
    void positionsWarningLeavesTheFieldsFree()
    {
        for (const int typ : {kStraightnessDialogAngular, kStraightnessDialogWollaston, kStraightnessDialogFlatnessLine}) {
            Window w;
            w.tickCapture("ReczneZaliczenieMenuItem");
            TStraightnessParametersForm f(*w.form);
            f.Prepare(typ);
            // The form has to be on screen: positions within the layout and keyboard focus mean
            // nothing before that.
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
            // Taken before the warning appears and compared afterwards, which shows that the
            // warning does not make the window grow.
            const QSize before = f.size();
            // Start and end are both zero from init, so this is refused and should bring up the
            // warning.
            f.ApplyImageClick();
            // The warning is for a shown pair of positions.
            QCOMPARE(f.BalloonShown(), f.StartEndPositionPanel->isVisibleTo(&f));
            if (!f.BalloonShown())
                continue;
            // The warning and each control may have different parents, so both rectangles are
            // brought into the form's coordinates before they are compared.
            const QRect balon(f.FBalloonHint->mapTo(&f, QPoint(0, 0)), f.FBalloonHint->size());
            const auto controls = f.findChildren<QWidget*>();
            int checked = 0;
            for (QWidget* pole : controls) {
                const bool control = qobject_cast<QAbstractSpinBox*>(pole) || qobject_cast<QLineEdit*>(pole)
                    || qobject_cast<QAbstractSlider*>(pole) || qobject_cast<QAbstractButton*>(pole)
                    || qobject_cast<QComboBox*>(pole);
                // Controls hidden in this layout cannot be covered, and parts of the warning
                // itself would always overlap it; both are left out of the count.
                if (!control || !pole->isVisibleTo(&f) || f.FBalloonHint->isAncestorOf(pole))
                    continue;
                ++checked;
                const QRect r(pole->mapTo(&f, QPoint(0, 0)), pole->size());
                QVERIFY2(!balon.intersects(r), qPrintable(QString::number(typ) + QLatin1Char(' ') + pole->objectName()));
            }
            // Guards against a loop that compares nothing: if the lookup or the filter stopped
            // finding controls, the test would otherwise pass without checking.
            QVERIFY(checked > 4);
            QCOMPARE(f.size(), before);
            QVERIFY(balon.bottom() < f.height());
            // Clicks through the warning reach what lies under it.
            QVERIFY(f.FBalloonHint->testAttribute(Qt::WA_TransparentForMouseEvents));
            QWidget* koniec = f.EndPositionRealSpinEdit;
            // mouseClick below delivers its event straight to the field whatever lies above it.
            // This lookup by position is what shows that a real click would find the field.
            QCOMPARE(f.childAt(koniec->mapTo(&f, koniec->rect().center())), koniec);
            // Focus starts in the other field, so finding it in the End field afterwards can be
            // put down to the click.
            f.StartPositionRealSpinEdit->setFocus();
            QTest::mouseClick(koniec, Qt::LeftButton, {}, koniec->rect().center());
            QTRY_VERIFY_WITH_TIMEOUT(koniec->hasFocus(), kTestWaitMs);
            f.hide();
        }
    }

    void startAndEndZeroIsRefused()
    {
        Window w;
        w.tickCapture("ReczneZaliczenieMenuItem");
        TStraightnessParametersForm f(*w.form);
        f.Prepare(kStraightnessDialogAngular);
        // With a start and an end of zero there is no distance to measure, so the dialog is not
        // ready although both fields hold valid numbers.
        QVERIFY(!f.RequirementsMet());
        f.ApplyImageClick();
        // goToMenu stays true as long as the dialog has not been accepted; it is how the tests
        // tell a refusal from a dialog that closed with a result other than Accepted.
        QVERIFY(f.goToMenu());
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QVERIFY(f.Blinking());
        QVERIFY(f.BalloonShown());
        QCOMPARE(f.FBalloonHint->text(), WyswietlString(QStringLiteral("ProstSetParamWarning")));

        // The blink turns the positions red and the optics prompt black, and back.
        f.BlinkTimerTimer();
        QCOMPARE(f.StartPositionRealSpinEdit->palette().color(QPalette::Text), QColor(Qt::red));
        QCOMPARE(f.SelectOpticsConfLabel->palette().color(QPalette::WindowText), QColor(Qt::black));
        f.BlinkTimerTimer();
        QCOMPARE(f.StartPositionRealSpinEdit->palette().color(QPalette::Text), QColor(Qt::black));

        // Editing a position stops it; a run downwards (100 to 0) is complete.
        f.BlinkTimerTimer();
        f.StartPositionRealSpinEdit->setText(QStringLiteral("100"));
        QVERIFY(!f.Blinking());
        QVERIFY(!f.BalloonShown());
        QCOMPARE(f.StartPositionRealSpinEdit->palette().color(QPalette::Text), QColor(Qt::black));
        // Only a difference between start and end is asked for, not its direction: 100 to 0 is as
        // acceptable as 0 to 100.
        QVERIFY(f.RequirementsMet());

        // Texts that read as the same number are still equal; rubbish reads 0.
        f.EndPositionRealSpinEdit->setText(QStringLiteral("100,0"));
        // The positions are compared as numbers. 100 and 100,0 differ as text, and a text
        // comparison would let a measurement of no length through.
        QVERIFY(!f.RequirementsMet());
        // A lone minus sign, as left by someone halfway through typing, reads as 0 and so equals
        // the 0 in the End field.
        f.StartPositionRealSpinEdit->setText(QStringLiteral("-"));
        f.EndPositionRealSpinEdit->setText(QStringLiteral("0"));
        QVERIFY(!f.RequirementsMet());
    }

    // The optics prompt is red while the dialog is not ready and plain once
    // the positions and the optics choice are; it turns red again when
    // something goes missing.
    void opticsPromptFollowsReadiness()
    {
        Window w;
        w.tickCapture("ReczneZaliczenieMenuItem");
        StraightnessDistanceCoordinate = {0.0, 0.0, 0.0};
        TStraightnessParametersForm f(*w.form);
        f.Prepare(kStraightnessDialogAngular);
        // Reads the colour anew on each call, because the palette changes with every edit and
        // blink.
        const auto kolor = [&f] { return f.SelectOpticsConfLabel->palette().color(QPalette::WindowText); };
        QVERIFY(f.SelectOpticsConfLabel->isVisibleTo(&f));
        QVERIFY(!f.RequirementsMet());
        QCOMPARE(kolor(), QColor(Qt::red));
        f.EndPositionRealSpinEdit->setText(QStringLiteral("300"));
        // Readiness for the angular type takes two things, differing positions and an optics
        // button that is down. The colour is checked after both are given.
        f.QV1SpeedButton->click();
        QVERIFY(f.RequirementsMet());
        QCOMPARE(kolor(), QColor(Qt::black));
        // The end equals the start of 0 again, so the prompt has to go back to red although the
        // optics button is still down.
        f.EndPositionRealSpinEdit->setText(QStringLiteral("0"));
        QCOMPARE(kolor(), QColor(Qt::red));
        // A refused accept blinks; the blink's plain phase, then ready again.
        f.ApplyImageClick();
        QVERIFY(f.Blinking());
        // Black here does not mean ready: it is the blink phase opposite to the red fields. Colour
        // alone therefore tells nothing about readiness while Blinking() is true.
        f.BlinkTimerTimer();
        QCOMPARE(kolor(), QColor(Qt::black));
        // The edit does two things at once, stopping the blink and completing the set-up, so the
        // prompt has to settle on black and not fall back to red.
        f.EndPositionRealSpinEdit->setText(QStringLiteral("250"));
        QVERIFY(!f.Blinking());
        QCOMPARE(kolor(), QColor(Qt::black));
    }

    void positionsAreEditedInTheDistanceUnit_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("caption");
        // The dialog edits in millimetres or inches only: micrometres are shown as millimetres,
        // and mils as inches, hence the factor 25.4 for both inch rows.
        QTest::addColumn<double>("factor");  // mm per unit shown
        QTest::newRow("mm") << int(_mm) << QStringLiteral("mm") << 1.0;
        QTest::newRow("um shows mm") << int(_um) << QStringLiteral("mm") << 1.0;
        QTest::newRow("inch") << int(_inch) << QStringLiteral("inch") << 25.4;
        QTest::newRow("mils shows inch") << int(_mils) << QStringLiteral("inch") << 25.4;
    }

    void positionsAreEditedInTheDistanceUnit()
    {
        QFETCH(int, unit);
        QFETCH(QString, caption);
        QFETCH(double, factor);
        Dystans_Unit = TDystans_Unit(unit);
        // These lengths are whole in both units, 25.4, 254 and 101.6 mm being 1, 10 and 4 inches,
        // so rounding in the fields cannot blur the comparison.
        StraightnessDistanceCoordinate = {25.4, 254.0, 0.0};
        Window w;
        w.tickCapture("ReczneZaliczenieMenuItem");
        w.form->Dlugosc_Podstawka = 101.6;
        TStraightnessParametersForm f(*w.form);
        f.Prepare(kStraightnessDialog3D);
        QCOMPARE(f.StartUnitLabel->text(), caption);
        QCOMPARE(f.BaseLengthUnitLabel->text(), caption);
        QCOMPARE(f.StartPositionRealSpinEdit->Value(), 25.4 / factor);
        QCOMPARE(f.EndPositionRealSpinEdit->Value(), 254.0 / factor);
        QCOMPARE(f.BaseLengthRealSpinEdit->Value(), 101.6 / factor);

        // In inches the three entries become -50.8, 304.8 and 101.6 mm. The negative start also
        // shows that positions may lie on either side of zero.
        f.StartPositionRealSpinEdit->SetValue(-2.0);
        f.EndPositionRealSpinEdit->SetValue(12.0);
        f.BaseLengthRealSpinEdit->SetValue(4.0);
        f.ApplyImageClick();
        QVERIFY(!f.goToMenu());
        QCOMPARE(StraightnessDistanceCoordinate.StartPosition, -2.0 * factor);
        QCOMPARE(StraightnessDistanceCoordinate.EndPosition, 12.0 * factor);
        // The interval of the coordinates and the window's base length are two records of one
        // number, and acceptance has to write both, along with the copy checked two lines below.
        QCOMPARE(StraightnessDistanceCoordinate.Interval, 4.0 * factor);
        QCOMPARE(w.form->Dlugosc_Podstawka, 4.0 * factor);
        QCOMPARE(old_dlugosc_podstawki_wczytaj_plik, 4.0 * factor);
        QCOMPARE(ProgramSettings().Dystans_Punkt_Startowy, -2.0 * factor);
        // The start position is likewise kept twice, in the settings and in the global read while
        // the program runs; a difference would appear only after a restart.
        QCOMPARE(Dystans_Punkt_Startowy.load(), -2.0 * factor);
    }

    // A whole base length shown in inches reads back a hair below itself;
    // automatic capture puts the slider on it, and accepting the dialog
    // untouched keeps the base length the operator had.
    void automaticCaptureKeepsAWholeBaseLengthShownInInches_data()
    {
        // 100 mm is 3.93700787 inch. Shown as 3.937 it reads back as 99.9998 mm, and cutting that
        // to a whole number would give 99.
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("baza");
        QTest::newRow("mm") << int(_mm) << 100.0;
        QTest::newRow("inch") << int(_inch) << 100.0;
        QTest::newRow("mils shows inch") << int(_mils) << 100.0;
        QTest::newRow("inch, 37 mm") << int(_inch) << 37.0;
    }

    void automaticCaptureKeepsAWholeBaseLengthShownInInches()
    {
        QFETCH(int, unit);
        QFETCH(double, baza);
        Dystans_Unit = TDystans_Unit(unit);
        StraightnessDistanceCoordinate = {0.0, 254.0, baza};
        Window w;
        // With a feed of 1000 the slider runs from 17 to 200, so 37 and 100 are both within reach
        // and are not moved by the limits.
        w.automaticCapture(baza, 1000);
        TStraightnessParametersForm f(*w.form);
        f.Prepare(kStraightnessDialogWollaston);
        // Chosen again although Prepare has already set it, because the handler places the slider
        // from the field, which is where the loss could come in.
        f.PointCaptureRadioGroupClick(_spcm_automatic);
        QCOMPARE(f.BaseLengthTrackBar->value(), int(baza));
        f.ApplyImageClick();
        QVERIFY(!f.goToMenu());
        // The tolerance lets through the 0.0002 mm of the inch rounding and still catches the loss
        // of a whole millimetre.
        QVERIFY2(std::fabs(w.form->Dlugosc_Podstawka - baza) < 0.03,
                 qPrintable(QString::number(w.form->Dlugosc_Podstawka, 'f', 4)));
    }

    // Start, end and base length shown in the dialog's unit and accepted
    // untouched come back as the very millimetres they were, however often
    // the dialog is opened and accepted; one the operator types is taken as
    // typed.
    void untouchedLengthsKeepTheirMillimetres_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("mm");
        const std::pair<const char*, int> jednostki[] = {{"mm", _mm}, {"inch", _inch}, {"mils", _mils}};
        // 0.1 and 12.345 mm have no short inch figure and 0.1 no exact binary one either, so a
        // value taken back from the displayed text would be easily told from the original.
        for (const auto& [nazwa, unit] : jednostki)
            for (double mm : {100.0, 300.0, 37.0, 0.1, 12.345})
                QTest::addRow("%s, %g mm", nazwa, mm) << unit << mm;
    }

    void untouchedLengthsKeepTheirMillimetres()
    {
        QFETCH(int, unit);
        QFETCH(double, mm);
        Dystans_Unit = TDystans_Unit(unit);
        // Start -mm and end 3 * mm differ for each positive mm of the table, so the dialog is
        // ready without an edit.
        StraightnessDistanceCoordinate = {-mm, 3.0 * mm, mm};
        Window w;
        w.tickCapture("ReczneZaliczenieMenuItem");
        w.form->Dlugosc_Podstawka = mm;
        // Compares with == on purpose: QCOMPARE allows doubles a small relative difference, and
        // that is the very thing this test must not forgive. The result is empty on equality,
        // otherwise it shows both values with 17 digits.
        auto exact = [](double got, double want) {
            return got == want ? QString() : QString::number(got, 'g', 17) + QStringLiteral(" != ")
                                                 + QString::number(want, 'g', 17);
        };
        // Three rounds, each with a new dialog fed by what the last one stored, would let a small
        // error per opening add up and show.
        for (int otwarcie = 1; otwarcie <= 3; ++otwarcie) {
            TStraightnessParametersForm f(*w.form);
            f.Prepare(kStraightnessDialogWollaston);
            f.ApplyImageClick();
            QVERIFY(!f.goToMenu());
            for (const auto& [got, want] : {std::pair{StraightnessDistanceCoordinate.StartPosition, -mm},
                                            std::pair{StraightnessDistanceCoordinate.EndPosition, 3.0 * mm},
                                            std::pair{w.form->Dlugosc_Podstawka, mm},
                                            std::pair{StraightnessDistanceCoordinate.Interval, mm},
                                            std::pair{Dystans_Punkt_Startowy.load(), -mm}})
                QVERIFY2(exact(got, want).isEmpty(), qPrintable(QStringLiteral("opening %1: ").arg(otwarcie)
                                                               + exact(got, want)));
        }

        // Typed over the same text the value is the one shown.
        TStraightnessParametersForm f(*w.form);
        f.Prepare(kStraightnessDialogWollaston);
        TOldRealSpinEdit* e = f.BaseLengthRealSpinEdit;
        const QString shown = e->text();
        e->setFocus();
        // Selecting the text makes the typed 7 replace it; otherwise the digit would be added to
        // the old number.
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("7"));
        f.ApplyImageClick();
        QVERIFY(!f.goToMenu());
        // In the inch rows 7 is taken as inches and becomes 177.8 mm. An edited field must lose
        // the remembered millimetres, or the old length would be stored in place of the typed one.
        const double typed = f.Inches() ? Dyst_inch_mm(7.0) : 7.0;
        QVERIFY2(exact(w.form->Dlugosc_Podstawka, typed).isEmpty(), qPrintable(shown));
    }

    // Automatic capture: the slider stands on the whole millimetre the edit
    // shows, also for a length kept a hair below it, and accepting untouched
    // keeps the base length exactly, opening after opening.
    void automaticCaptureSliderKeepsTheBaseLength_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("stored");  // kept before the dialog opens
        QTest::addColumn<int>("slider");
        QTest::addColumn<double>("kept");    // after each acceptance
        const std::pair<const char*, int> jednostki[] = {{"mm", _mm}, {"inch", _inch}, {"mils", _mils}};
        for (const auto& [nazwa, unit] : jednostki) {
            QTest::addRow("%s, 100 mm", nazwa) << unit << 100.0 << 100 << 100.0;
            QTest::addRow("%s, 37 mm", nazwa) << unit << 37.0 << 37 << 37.0;
            // 3.937 inch is 99.9998 mm. The slider has to stand on 100, and since the slider works
            // in whole millimetres, acceptance turns the stored length into exactly 100 and keeps
            // it there.
            QTest::addRow("%s, 150 mm", nazwa) << unit << 150.0 << 150 << 150.0;
            // Kept from an earlier reading of 3.937 inch.
            QTest::addRow("%s, 99.9998 mm", nazwa) << unit << Dyst_inch_mm(3.937) << 100 << 100.0;
        }
    }

    void automaticCaptureSliderKeepsTheBaseLength()
    {
        QFETCH(int, unit);
        QFETCH(double, stored);
        QFETCH(int, slider);
        QFETCH(double, kept);
        Dystans_Unit = TDystans_Unit(unit);
        StraightnessDistanceCoordinate = {0.0, 300.0, stored};
        Window w;
        // Automatic capture is ticked before the dialog opens, so the slider is already in charge
        // after Prepare and its position can be checked before any click.
        w.automaticCapture(stored, 1000);
        for (int otwarcie = 1; otwarcie <= 3; ++otwarcie) {
            TStraightnessParametersForm f(*w.form);
            f.Prepare(kStraightnessDialogWollaston);
            QCOMPARE(f.BaseLengthTrackBar->value(), slider);
            // The capture radio clicked again puts the slider on the same place.
            f.PointCaptureRadioGroupClick(_spcm_automatic);
            QCOMPARE(f.BaseLengthTrackBar->value(), slider);
            f.ApplyImageClick();
            QVERIFY(!f.goToMenu());
            // Exact equality again, after each of the three openings: the first may tidy 99.9998
            // to 100, the later ones may not change it any more.
            QVERIFY2(w.form->Dlugosc_Podstawka == kept,
                     qPrintable(QStringLiteral("opening %1: %2").arg(otwarcie).arg(w.form->Dlugosc_Podstawka, 0, 'g', 17)));
            // The slider concerns the base length alone; the end position shown in inches must
            // come back untouched beside it.
            QVERIFY(StraightnessDistanceCoordinate.EndPosition == 300.0);
        }
    }

    // Every number of the dialog keeps to its range: a number typed beyond
    // it is brought to its end with a note, the first click on the tick is
    // held so that the note is seen, the next one takes the value in range.
    void everyFieldKeepsToItsRange_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("capture");  // the capture method ticked in the menu
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("typed");
        // kept is compared with the field, stored with what is written. They differ in the inch
        // row, where the limit of 100000 mm appears as 3937.008.
        QTest::addColumn<double>("kept");    // shown, in the dialog's unit
        QTest::addColumn<double>("stored");  // written, in millimetres (seconds, mm/min)
        const QString reczne = QStringLiteral("ReczneZaliczenieMenuItem");
        QTest::newRow("end position") << QStringLiteral("EndPositionRealSpinEdit") << reczne << int(_mm)
                                      << QStringLiteral("1e9") << 100000.0 << 100000.0;
        QTest::newRow("start position") << QStringLiteral("StartPositionRealSpinEdit") << reczne << int(_mm)
                                        << QStringLiteral("-1e9") << -100000.0 << -100000.0;
        QTest::newRow("end position in inches") << QStringLiteral("EndPositionRealSpinEdit") << reczne << int(_inch)
                                                << QStringLiteral("1e9") << 3937.008 << 100000.0;
        QTest::newRow("base length") << QStringLiteral("BaseLengthRealSpinEdit") << reczne << int(_mm)
                                     << QStringLiteral("1e9") << 99999.0 << 99999.0;
        // The interval and the feed are visible only under their own capture method, so these rows
        // tick a different menu item from the others.
        QTest::newRow("time interval") << QStringLiteral("TimeIntervalOldRealSpinEdit")
                                       << QStringLiteral("CzasoweZaliczenieMenuItem") << int(_mm)
                                       << QStringLiteral("99999") << 3600.0 << 3600.0;
        QTest::newRow("feed rate") << QStringLiteral("FeedRateRealSpinEdit")
                                   << QStringLiteral("AutomatyczneZaliczenieMenuItem") << int(_mm)
                                   << QStringLiteral("1e9") << 10000.0 << 10000.0;
    }
    void everyFieldKeepsToItsRange()
    {
        QFETCH(QString, field);
        QFETCH(QString, capture);
        QFETCH(int, unit);
        QFETCH(QString, typed);
        QFETCH(double, kept);
        QFETCH(double, stored);
        Dystans_Unit = TDystans_Unit(unit);
        // The starting set-up is complete and within range. What holds the first click is
        // therefore the number typed below and not a missing position.
        StraightnessDistanceCoordinate = {0.0, 500.0, 100.0};
        Window w;
        w.form->Dlugosc_Podstawka = 100.0;
        w.form->Predkosc_Posuwu = 1000;
        w.tickCapture(capture.toLatin1().constData());
        TStraightnessParametersForm f(*w.form);
        f.Prepare(kStraightnessDialogWollaston);
        auto& e = child<TOldRealSpinEdit>(f, field.toLatin1().constData());
        // Typing into a field the layout hides would prove nothing, so a row with the wrong
        // capture method fails here.
        QVERIFY(e.isVisibleTo(&f));
        e.setFocus();
        e.selectAll();
        QTest::keyClicks(&e, typed);

        // This click still finds the number out of range: it is changed in the field, but nothing
        // is accepted yet.
        f.ApplyImageClick();
        QVERIFY2(f.goToMenu(), "the first click is held for the note");
        // The tolerance grows with the number. In the inch row it is about 0.000004, tight enough
        // to tell the rounded 3937.008 from the unrounded 3937.00787.
        QVERIFY(std::abs(e.Value() - kept) < 1e-9 * std::max(1.0, std::abs(kept)));
        auto* nota = f.findChild<QLabel*>(QStringLiteral("RealSpinEditHint"));
        QVERIFY2(nota && !nota->isHidden(), "the change is said");
        // The note has to name the number the field now holds, so that the operator sees what will
        // be taken.
        QVERIFY2(nota->text().contains(e.text()), qPrintable(nota->text()));

        // The field is in range now, and the same action goes through without another edit.
        f.ApplyImageClick();
        QVERIFY(!f.goToMenu());
        double zapisane = 0.0;
        // Picks the place where acceptance wrote the field under test, by the beginning of its
        // name; the last branch takes the feed rate. A row for a new field needs a branch here.
        if (field.startsWith(QStringLiteral("End")))
            zapisane = StraightnessDistanceCoordinate.EndPosition;
        else if (field.startsWith(QStringLiteral("Start")))
            zapisane = StraightnessDistanceCoordinate.StartPosition;
        else if (field.startsWith(QStringLiteral("BaseLength")))
            zapisane = w.form->Dlugosc_Podstawka;
        else if (field.startsWith(QStringLiteral("TimeInterval")))
            zapisane = ProgramSettings().ProstoliniowoscPomiarCzasRealSpinEdit;
        else
            zapisane = w.form->Predkosc_Posuwu;
        // The margin covers the rounding in inches: 3937.008 inch is 100000.0032 mm.
        QVERIFY2(std::abs(zapisane - stored) < 0.05, qPrintable(QString::number(zapisane, 'g', 12)));
    }

    void acceptWritesTheSettings_data()
    {
        QTest::addColumn<int>("capture");
        QTest::addColumn<QString>("ticked");
        // The number written is not the index of the radio button but runs the other way: manual 0
        // is written as 2, timed 1 as 1 and automatic 2 as 0. Only automatic capture sets the
        // dynamic flag.
        QTest::addColumn<int>("zaliczanie");
        QTest::addColumn<bool>("dynamic");
        QTest::newRow("manual") << 0 << QStringLiteral("ReczneZaliczenieMenuItem") << 2 << false;
        QTest::newRow("time interval") << 1 << QStringLiteral("CzasoweZaliczenieMenuItem") << 1 << false;
        QTest::newRow("automatic") << 2 << QStringLiteral("AutomatyczneZaliczenieMenuItem") << 0 << true;
    }

    void acceptWritesTheSettings()
    {
        QFETCH(int, capture);
        QFETCH(QString, ticked);
        QFETCH(int, zaliczanie);
        QFETCH(bool, dynamic);
        Window w;
        // Manual is ticked at first for each row, so in the timed and automatic rows the tick
        // found afterwards can only come from the acceptance.
        w.tickCapture("ReczneZaliczenieMenuItem");
        w.form->Predkosc_Posuwu = 1200;
        QList<int> lista;
        TStraightnessParametersHooks h;
        h.typeListChanged = [&lista](int item) { lista << item; };
        TStraightnessParametersForm f(*w.form, h);
        f.Prepare(kStraightnessDialogWollaston);
        RadioGroupButtons(f.PointCaptureRadioGroup)[capture]->click();
        f.StartPositionRealSpinEdit->SetValue(10.0);
        f.EndPositionRealSpinEdit->SetValue(510.0);
        // Interval and feed are filled for each capture method, also where their panels are
        // hidden, and the checks below expect both to be stored regardless.
        f.TimeIntervalOldRealSpinEdit->SetValue(7.0);
        f.FeedRateRealSpinEdit->SetValue(1500.0);
        f.ApplyImageClick();

        QCOMPARE(f.result(), int(QDialog::Accepted));  // no optics panel for Wollaston
        QVERIFY(w.form->menuItem(ticked)->isChecked());
        QCOMPARE(ProstoliniowoscMetodaZaliczaniaPunktow, zaliczanie);
        QCOMPARE(DynamicStraightness.load(), dynamic);
        QCOMPARE(ProgramSettings().ProstoliniowoscPomiarCzasRealSpinEdit, 7.0);
        QCOMPARE(w.form->Predkosc_Posuwu, 1500);
        QCOMPARE(StraightnessDistanceCoordinate.EndPosition, 510.0);
        QCOMPARE(ProgramSettings().Prostoliniowosc_Metoda, _prost_wollaston);
        // The type list is told once, with the entry of the type just accepted.
        QCOMPARE(lista, QList<int>{kTypeWollaston});
    }

    void opticsButtonDecidesTheResult_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("typKorekty");
        QTest::addColumn<int>("result");
        // All three buttons close the dialog and store their number, but QV1 alone ends it as
        // Accepted. A Rejected result therefore does not mean that nothing was written.
        QTest::newRow("QV1") << QStringLiteral("QV1SpeedButton") << 1 << int(QDialog::Accepted);
        QTest::newRow("left VX2") << QStringLiteral("LeftVX2SpeedButton") << 2 << int(QDialog::Rejected);
        QTest::newRow("right VX2") << QStringLiteral("RightVX2SpeedButton") << 3 << int(QDialog::Rejected);
    }

    void opticsButtonDecidesTheResult()
    {
        QFETCH(QString, button);
        QFETCH(int, typKorekty);
        QFETCH(int, result);
        Window w;
        w.tickCapture("ReczneZaliczenieMenuItem");
        // Differing positions leave the optics button as the one thing that decides the outcome.
        StraightnessDistanceCoordinate = {0.0, 300.0, 0.0};
        TStraightnessParametersHooks h;
        int menu = 0;
        h.backToMenu = [&menu] { ++menu; };
        h.beep = [] {};
        h.exec = [&](TStraightnessParametersForm& f) {
            child<QToolButton>(f, button).click();
            f.ApplyImage->click();
            return f.result();
        };
        // Taken after the window is built, so refreshes made during construction do not count.
        const int przed = w.statusRefreshes;
        // The function returns true for an Accepted result only, so a caller gets false for the
        // VX2 optics even though they were stored.
        QCOMPARE(AngularOpticsOn(*w.form, kStraightnessDialogAngular, h), result == QDialog::Accepted);
        QCOMPARE(ProstoliniowoscTypKorekty.load(), typKorekty);
        QCOMPARE(menu, 0);  // closed by the dialog: no way back to the menu
        QCOMPARE(w.statusRefreshes, przed + 1);
    }

    void leavingWithoutAcceptGoesBackToTheMenu_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("menu");
        // The result is the same in both rows; the page on screen decides whether the menu is
        // called up.
        QTest::newRow("straightness page") << int(TCaptureMode::straightness) << 1;
        QTest::newRow("dynamic page") << int(TCaptureMode::dynamic) << 0;
    }

    void leavingWithoutAcceptGoesBackToTheMenu()
    {
        QFETCH(int, mode);
        QFETCH(int, menu);
        Window w;
        activeCaptureMode = TCaptureMode(mode);  // the page on screen
        // Remembered so that the test can show the base length unchanged, whatever its default is.
        const double baza = w.form->Dlugosc_Podstawka;
        int wywolania = 0;
        TStraightnessParametersHooks h;
        h.backToMenu = [&wywolania] { ++wywolania; };
        h.beep = [] {};
        h.exec = [](TStraightnessParametersForm& f) {
            // Valid, differing positions are entered before closing. Were they written while being
            // edited and not on acceptance, the end position below would be 50.
            f.StartPositionRealSpinEdit->SetValue(5.0);
            f.EndPositionRealSpinEdit->SetValue(50.0);
            return int(QDialog::Rejected);  // the window's close control
        };
        QVERIFY(!AngularOpticsOn(*w.form, kStraightnessDialog3D, h));
        QCOMPARE(wywolania, menu);
        QCOMPARE(StraightnessDistanceCoordinate.EndPosition, 0.0);
        QCOMPARE(w.form->Dlugosc_Podstawka, baza);
    }

    void unsavedCyclesAreAskedFor()
    {
        Window w;
        w.tickCapture("ReczneZaliczenieMenuItem");
        bool wolno = false;
        int pytania = 0;
        QList<int> lista;
        TStraightnessParametersHooks h;
        // Counts the questions and answers with a variable, so the same dialog can be refused
        // first and allowed later.
        h.mayDiscardUnsavedCycles = [&] {
            ++pytania;
            return wolno;
        };
        h.typeListChanged = [&lista](int item) { lista << item; };
        TStraightnessParametersForm f(*w.form, h);
        f.Prepare(kStraightnessDialog3D);
        f.StartPositionRealSpinEdit->SetValue(0.0);
        f.EndPositionRealSpinEdit->SetValue(400.0);
        // The set-up is complete, so the question about the cycles is what stops this first
        // attempt.
        f.ApplyImageClick();
        QCOMPARE(pytania, 1);
        QVERIFY(f.goToMenu());  // kept open, nothing written
        QCOMPARE(StraightnessDistanceCoordinate.EndPosition, 0.0);
        QVERIFY(lista.isEmpty());
        wolno = true;
        // Pressed again without an edit: the refusal must have left the entered positions in the
        // fields, and the question has to be put anew.
        f.ApplyImageClick();
        QCOMPARE(pytania, 2);
        QVERIFY(!f.goToMenu());
        QCOMPARE(StraightnessDistanceCoordinate.EndPosition, 400.0);
        QCOMPARE(lista, QList<int>{kType3D});
        QVERIFY(measurement3DWithInterferometer.load());

        // A line of a flatness map empties no straightness cycles.
        w.form->Prostoliniowosc_Mapa_Plaskosci = true;
        TStraightnessParametersForm linia(*w.form, h);
        linia.Prepare(kStraightnessDialogFlatnessLine);
        // The line is ready without any input, because the acceptance above left the positions 0
        // and 400 and the right VX2 is down when the line opens.
        linia.ApplyImageClick();
        QCOMPARE(pytania, 2);
        QCOMPARE(linia.result(), int(QDialog::Rejected));  // right VX2: closes without OK
        QVERIFY(!linia.goToMenu());
        QCOMPARE(ProstoliniowoscTypKorekty.load(), 3);
        // Still the single entry from the 3D acceptance: a flatness line changes no type list, as
        // its method belongs to the map.
        QCOMPARE(lista, QList<int>{kType3D});
    }

    void automaticCaptureBaseLengthFollowsTheFeed()
    {
        Window w;
        // 500 lies beyond the slider's maximum, so opening the dialog has to bring it down to 200
        // in slider, field and label alike.
        w.automaticCapture(500.0, 1000);
        TStraightnessParametersForm f(*w.form);
        f.Prepare(kStraightnessDialogAngular);
        // The minimum depends on the feed and matches a sixtieth of it as a whole number: 1000 /
        // 60 is 16.67 and gives 17, and 6000 / 60 gives the 100 expected below.
        QCOMPARE(f.BaseLengthTrackBar->minimum(), 17);
        QCOMPARE(f.BaseLengthTrackBar->maximum(), 200);
        QCOMPARE(f.BaseLengthRealSpinEdit->MinValue(), 17.0);
        QCOMPARE(f.BaseLengthTrackBar->value(), 200);
        QCOMPARE(f.BaseLengthRealSpinEdit->Value(), 200.0);
        QCOMPARE(f.BaseLengthValueLabel->text(), QStringLiteral("200"));

        // A faster feed raises the minimum and drags the base length along.
        f.FeedRateRealSpinEdit->SetValue(6000.0);
        // The new limit is worked out when the feed field is left. The test moves no focus, so it
        // calls the handler itself.
        f.FeedRateExit();
        // 50 would have been allowed under the old minimum of 17; now the slider goes to 100 and
        // takes the field with it.
        f.BaseLengthTrackBar->setValue(50);
        QCOMPARE(f.BaseLengthTrackBar->value(), 100);
        QCOMPARE(f.BaseLengthRealSpinEdit->Value(), 100.0);
    }

    void electronicLevelTakesTheChoicesAway()
    {
        IsTiltorConnected = true;
        Window w;
        // Timed capture and optics 3 are set beforehand so that the level has something to
        // override; starting from manual and 1, the checks at the end would prove nothing.
        w.tickCapture("CzasoweZaliczenieMenuItem");
        ProstoliniowoscTypKorekty = 3;
        TStraightnessParametersHooks h;
        h.beep = [] {};
        h.exec = [](TStraightnessParametersForm& f) {
            [&] {
                QVERIFY(!f.PointCaptureRadioGroup->isVisibleTo(&f));
                QVERIFY(!f.OpticsConfigPanel->isVisibleTo(&f));
                QVERIFY(!f.SelectOpticsConfLabel->isVisibleTo(&f));
                // The choice is not merely hidden: the dialog works with manual capture although
                // the menu still has the timed method ticked.
                QCOMPARE(int(f.StraightnessPointCaptureMethod), int(_spcm_manual));
            }();
            f.StartPositionRealSpinEdit->SetValue(0.0);
            f.EndPositionRealSpinEdit->SetValue(200.0);
            f.ApplyImageClick();
            return f.result();
        };
        QVERIFY(AngularOpticsOn(*w.form, kStraightnessDialogAngular, h));
        // With the level linked, acceptance stores 1, the number of the QV1, without a button
        // pressed; this is also why the dialog ends as Accepted.
        QCOMPARE(ProstoliniowoscTypKorekty.load(), 1);
        QCOMPARE(ProstoliniowoscMetodaZaliczaniaPunktow, 2);
        QVERIFY(checked(*w.form, "ReczneZaliczenieMenuItem"));
    }

    // A line of a flatness map is measured with the map's optics: the first
    // line of a map on the right VX2 (centred, the window 550 high) or a
    // QV1, a later line with the optics of the map's measured lines only,
    // and with the electronic level linked as a QV1 without a choice. The
    // map's method is fixed: never a type list.
    void flatnessLineOffersTheMapsOptics_data()
    {
        // mapOptics counts only when another line of the map holds points; for a new map
        // pageOptics decides, and a left VX2, which a new map does not offer, falls back to the
        // right one. In the level rows the 0 under down is a filler, as no button is shown.
        QTest::addColumn<bool>("otherLine");  // the map holds another measured line
        QTest::addColumn<int>("mapOptics");
        QTest::addColumn<int>("pageOptics");
        QTest::addColumn<bool>("level");
        QTest::addColumn<QList<int>>("offered");  // buttons shown
        QTest::addColumn<int>("down");
        QTest::addColumn<int>("accepted");        // optics type after the tick
        QTest::addColumn<bool>("ok");
        QTest::newRow("new map") << false << 3 << 3 << false << QList<int>{1, 3} << 3 << 3 << false;
        QTest::newRow("new map, the page on the QV1") << false << 3 << 1 << false << QList<int>{1, 3} << 1 << 1 << true;
        QTest::newRow("new map, the page on the left VX2") << false << 3 << 2 << false << QList<int>{1, 3} << 3 << 3 << false;
        QTest::newRow("a QV1 map") << true << 1 << 3 << false << QList<int>{1} << 1 << 1 << true;
        QTest::newRow("a right VX2 map") << true << 3 << 1 << false << QList<int>{3} << 3 << 3 << false;
        QTest::newRow("a left VX2 map") << true << 2 << 3 << false << QList<int>{2} << 2 << 2 << false;
        QTest::newRow("new map, the level") << false << 3 << 3 << true << QList<int>{} << 0 << 1 << true;
        QTest::newRow("a QV1 map, the level") << true << 1 << 3 << true << QList<int>{} << 0 << 1 << true;
    }

    void flatnessLineOffersTheMapsOptics()
    {
        QFETCH(bool, otherLine);
        QFETCH(int, mapOptics);
        QFETCH(int, pageOptics);
        QFETCH(bool, level);
        QFETCH(QList<int>, offered);
        QFETCH(int, down);
        QFETCH(int, accepted);
        QFETCH(bool, ok);
        IsTiltorConnected = level;
        ProstoliniowoscTypKorekty = pageOptics;
        ProgramSettings().Prostoliniowosc_Metoda = _prost_katowa;
        Window w;
        // Timed capture, so that the manual method found at the end of the level rows is a change
        // made by the dialog.
        w.tickCapture("CzasoweZaliczenieMenuItem");
        TMainForm& m = *w.form;
        m.Prostoliniowosc_Mapa_Plaskosci = true;
        // Makes sure that the cycles 1 and 2 exist whatever number the window starts with;
        // reaching for an index not yet added would go past the end.
        while (m.Cykl.Count() < 3)
            m.Cykl.Add();
        m.Cykl_Wyswietlany = 1;
        // The line on display has a point of its own and must still not count as another measured
        // line, or a new map would be held to mapOptics.
        m.Cykl[1].Punkt.Add({0.0, 0.0, 0.0});  // the line measured again
        if (otherLine)
            m.Cykl[2].Punkt.Add({0.0, 0.0, 0.0});
        m.MapaPlaskosciTypKorekty = mapOptics;
        // Differing positions, so that readiness inside the hook depends on the optics alone.
        StraightnessDistanceCoordinate = {0.0, 300.0, 0.0};
        TStraightnessParametersHooks h;
        h.beep = [] {};
        h.exec = [&](TStraightnessParametersForm& f) {
            [&] {
                QVERIFY(!f.TopPanel->isVisibleTo(&f));
                QCOMPARE(f.OpticsConfigPanel->isVisibleTo(&f), !level);
                QCOMPARE(f.PointCaptureRadioGroup->isVisibleTo(&f), !level);
                QList<int> pokazane;
                const std::pair<int, QToolButton*> przyciski[] = {
                    {1, f.QV1SpeedButton}, {2, f.LeftVX2SpeedButton}, {3, f.RightVX2SpeedButton}};
                for (const auto& [typ, b] : przyciski)
                    if (b->isVisibleTo(&f))
                        pokazane << typ;
                if (!level)
                    QCOMPARE(pokazane, offered);
                // With the level no button is offered, so the state of the hidden buttons is left
                // out of the comparison.
                QCOMPARE(level ? 0 : f.OpticsDown(), down);
                QVERIFY(f.RequirementsMet());
                // 550 is a wish and not a limit: where fonts or style need more room, the layout's
                // minimum height wins.
                if (!level && !otherLine && down == 3)
                    QCOMPARE(f.height(), std::max(550, f.minimumSizeHint().height()));
                // Another capture method keeps the optics pressed.
                if (!level) {
                    // A change of the capture method lays the dialog out again, and that must not
                    // reset the optics to the preset.
                    RadioGroupButtons(f.PointCaptureRadioGroup)[0]->click();
                    QCOMPARE(f.OpticsDown(), down);
                }
            }();
            f.ApplyImageClick();
            return f.result();
        };
        // The outcome follows the optics taken: QV1 and the level give true, the two VX2 types
        // false, as for the angular type.
        QCOMPARE(AngularOpticsOn(m, kStraightnessDialogFlatnessLine, h), ok);
        QCOMPARE(ProstoliniowoscTypKorekty.load(), accepted);
        QCOMPARE(ProgramSettings().Prostoliniowosc_Metoda, _prost_katowa);
        if (level)
            QCOMPARE(ProstoliniowoscMetodaZaliczaniaPunktow, 2);  // manual
    }

    void dynamicTypeWritesTheOpticsOnly()
    {
        Window w;
        w.tickCapture("ReczneZaliczenieMenuItem");
        // Three different values, none of them zero, so that a write of either the defaults or a
        // swapped field would be noticed.
        StraightnessDistanceCoordinate = {1.0, 2.0, 3.0};
        const double baza = w.form->Dlugosc_Podstawka;
        TStraightnessParametersForm f(*w.form);
        f.Prepare(kStraightnessDialogDynamic);
        QVERIFY(f.RequirementsMet());  // the right VX2 is down from the start
        f.QV1SpeedButton->click();
        f.ApplyImageClick();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(ProstoliniowoscTypKorekty.load(), 1);
        QCOMPARE(StraightnessDistanceCoordinate.EndPosition, 2.0);
        QCOMPARE(StraightnessDistanceCoordinate.Interval, 3.0);
        QCOMPARE(w.form->Dlugosc_Podstawka, baza);
        // Manual capture is ticked and would be written as 2; the 0 from init shows that this type
        // leaves the capture method alone.
        QCOMPARE(ProstoliniowoscMetodaZaliczaniaPunktow, 0);
    }

    // The sign calibration runs with angular readings and gives the state
    // picture of its outcome; the quantity and method come back afterwards.
    void signCalibrationButtonOfTheParameters()
    {
        Window w;
        Typ_Pomiar = _dystans;
        ProgramSettings().Prostoliniowosc_Metoda = _prost_katowa;
        TMenuCommands* cmd = w.form->polecenia();
        QList<bool> znaki;
        cmd->hooks().DisplaySign = [&](bool plus) { znaki << plus; };
        // Both start with the values that hold outside the calibration. If the hook were never
        // called, the comparisons with the angular quantity and the pitch method would fail.
        TTyp_Pomiar wTrakcie = _dystans;
        TProstoliniowosc_Metoda metodaWTrakcie = _prost_katowa;
        // Takes the place of the modal sign dialog and notes, at the moment it would be open,
        // which quantity and method are in force.
        cmd->hooks().StraightnessSignCalibration = [&] {
            wTrakcie = Typ_Pomiar.load();
            metodaWTrakcie = ProgramSettings().Prostoliniowosc_Metoda;
            // The real dialog clears this flag when it opens; the hook has to do the same, since
            // it replaces that opening.
            ProstoliniowoscPierwszeUruchomienie = false;
            return _scs_minus;
        };
        TStraightnessParametersForm f(*w.form);
        f.Prepare(kStraightnessDialogAngular);
        // Before the calibration the first-run flag is set and the sign undefined, so the button
        // carries the error picture.
        QCOMPARE(f.SignCalibrationPngBitBtn->property("picture").toString(), QStringLiteral("StatusError"));
        f.SignCalibrationPngBitBtn->click();
        QCOMPARE(wTrakcie, _kat);
        QCOMPARE(metodaWTrakcie, _prost_pitch);
        // Quantity and method are switched only for the duration of the calibration; left
        // switched, the next measurement would run with angular readings.
        QCOMPARE(Typ_Pomiar.load(), _dystans);
        QCOMPARE(ProgramSettings().Prostoliniowosc_Metoda, _prost_katowa);
        QCOMPARE(znaki, QList<bool>{true});  // minus selects the plus display sign
        QCOMPARE(ProstoliniowoscCalibrationSign, _scs_minus);
        // The picture has to be renewed by the click itself, as the dialog is not prepared again.
        QCOMPARE(f.SignCalibrationPngBitBtn->property("picture").toString(), QStringLiteral("StatusOK"));
    }
};

// Widgets need a QApplication, which this macro creates before it runs the slots. The include
// after it brings in the meta-object code, needed here because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_MAIN(TestStraightnessDialogs)
#include "test_straightnessdialogs.moc"
