// The rotary device's operator controls: the Rotary tab's device sheets on
// the service page (direct controls, lag test, the test runs with their
// refusals, states and abort on leaving the page) and the self-calibration
// behind the linear page's rotary group, all on a scripted device.

#include "app/mainform.h"
#include "app/pages/linear/rotaryparamgroup.h"
#include "app/pages/service/rotarydevicecontroller.h"
#include "app/pages/service/rotarydeviceview.h"
#include "app/pages/service/servicepage.h"
#include "app/rotarycontrols.h"
#include "app/accessories.h"
#include "app/shellwiring.h"
#include "core/global.h"
#include "core/numberformat.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/clock.h"
#include "platform/chart/chart.h"
#include "link/logfile.h"
#include "link/reftable/referencetable.h"
#include "tests/service/fakerotarytestdevice.h"
#include "tests/support/fakebtmanager.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/rotaryfakes.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"
#include "ui/controls/display.h"
#include "ui/controls/realspinedit.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QTabWidget>

#include <cmath>
#include <numbers>

using namespace zyl;
using namespace zyl::testsupport;

namespace {

// Tally of what the controls sent through the device. Calibration mode is kept as a list and not
// as a count, so a test can check the order of switching on and off as well as the last state.
struct TDeviceCalls {
    std::vector<bool> calibrationMode;
    int motorOn = 0, motorOff = 0, setLink = 0, breakLink = 0, lagFrames = 0, firmwareAsked = 0;
};

// The scripted device with the service page's controls recorded.
TRotaryTestDevice recorded(TFakeRotaryTestDevice& dev, TDeviceCalls& calls)
{
    // Starts from the fake's own device and replaces only the functions the tests count or script;
    // whatever is not assigned below still behaves as the fake defines it. The lambdas hold
    // references to dev and calls, so both must outlive every copy of the returned device.
    TRotaryTestDevice d = dev.device();
    d.SetCalibrationMode = [&calls](bool on) { calls.calibrationMode.push_back(on); };
    d.SendTurnEngineOnFrame = [&calls] { ++calls.motorOn; };
    d.SendTurnEngineOffFrame = [&calls] { ++calls.motorOff; };
    d.LinkedWithLaser = [&dev] { return dev.linked.load(); };
    // The two link frames only count. They leave dev.linked alone, so the link state the button
    // test reads has to change through another function of the device.
    d.SendSetLinkFrame = [&calls] { ++calls.setLink; };
    d.SendBreakLinkFrame = [&calls] { ++calls.breakLink; };
    d.SendLagTestFrame = [&calls] { ++calls.lagFrames; };
    d.LagTestCounter = [&dev] { return dev.lag.load(); };
    d.SendGetFirmwareVersion = [&calls] { ++calls.firmwareAsked; };
    // The answer depends on whether a request went out: "1.25" before the first one, "?"
    // afterwards. That lets a test tell a text shown from what was already known from one read
    // after asking.
    d.FirmwareVersionText = [&calls] { return calls.firmwareAsked ? QStringLiteral("?") : QStringLiteral("1.25"); };
    return d;
}

} // namespace

// QtTest runs all the slots on one object of this class, so the members carry over from one test
// to the next; init() puts back those the slots rely on. Lambdas handed to controllers and to the
// TRotaryControls singleton point into this object.
class TestRotaryDevice : public QObject {
    Q_OBJECT

    TFakeRotaryTestDevice dev;
    TDeviceCalls calls;
    // Handed to each controller by address through hooks(). init() does not set it back, so no
    // test may count on its reading at the start.
    TFakeClock clock{1000};
    QTemporaryDir dir;
    // Read each time a controller asks for its device, not when the controller is built, so a test
    // can take the device away or bring it back under a living controller.
    bool connected = true;

    // Builds the surroundings of a controller: the scripted device, the fake clock and a temporary
    // log folder. Without an argument the table hook yields null, which is the "no reference
    // table" case the pendulum run must refuse.
    TRotaryDeviceHooks hooks(std::shared_ptr<IReferenceTable> table = nullptr)
    {
        TRotaryDeviceHooks h;
        // The return type is spelled out because the two returns differ, std::nullopt and a
        // device, and the compiler could not deduce a common one.
        h.device = [this]() -> std::optional<TRotaryTestDevice> {
            if (!connected)
                return std::nullopt;
            return recorded(dev, calls);
        };
        h.table = [table] { return table; };
        // These hooks do nothing, but they are set, so a run may call them without the test having
        // to provide sensors, a zero point or a sound.
        h.resetErrorFlags = [] {};
        h.zero = [] {};
        h.baseSensors = [](bool) {};
        h.beep = [] {};
        h.clock = &clock;
        // Run logs land in the fixture's temporary folder, which QTemporaryDir removes together
        // with the object.
        h.logFolder = dir.path();
        return h;
    }

private Q_SLOTS:
    // Runs once before the other slots and points QStandardPaths at its test locations, so nothing
    // here reads or writes the user's own settings and data folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // QtTest calls this before each test slot. Clearing onRotate matters most: the failing-run
    // test leaves a script there that throws, and a later run would stop on it. The lag of 12 is
    // the number behind the "12 ms" and "PING:  12ms" texts. The sent, acked and relative values
    // are not reset, so tests that need them set them first.
    void init()
    {
        calls = {};
        connected = true;
        dev.rotations.clear();
        dev.onRotate = nullptr;
        dev.linked.store(false);
        dev.lag.store(12);
    }

    void directControlsReachTheDevice()
    {
        TRotaryDeviceController c(hooks());
        c.RotaryMotorOnButtonClick();
        c.RotaryMotorOffButtonClick();
        c.RotaryRotateButtonClick(2.3);
        c.RotaryRotateButtonClick(-0.5);
        c.RotaryLagTestButtonClick();
        // Angles are given in degrees and reach the device in seconds of arc: 2.3 * 3600 = 8280
        // and -0.5 * 3600 = -1800. The last entry comes from the lag test button, which turns the
        // device by 18000, that is 5 degrees.
        QCOMPARE(dev.rotationsSoFar(), (std::vector<double>{8280.0, -1800.0, 18000.0}));
        QCOMPARE(calls.motorOn, 1);
        QCOMPARE(calls.motorOff, 1);
        // One button serves both directions: it looks at the present link state, so the first
        // click links and the second breaks the link, with one frame sent for each.
        c.Button3Click();
        QVERIFY(dev.linked.load());
        c.Button3Click();
        QVERIFY(!dev.linked.load());
        QCOMPARE(calls.setLink, 1);
        QCOMPARE(calls.breakLink, 1);

        // Showing the sheet emits the version already known and sends no request; the button emits
        // an empty text, asks, then emits the answer. That makes three signals for a single
        // request.
        QSignalSpy fw(&c, &TRotaryDeviceController::firmwareShown);
        c.RotaryCalibrationFirmwareVersionTabSheetShow();
        c.RotaryCalibrationGetFirmwareVersionButtonClick();
        QCOMPARE(calls.firmwareAsked, 1);
        QCOMPARE(fw.size(), 3);
        QCOMPARE(fw[0][0].toString(), QStringLiteral("1.25"));
        QCOMPARE(fw[1][0].toString(), QString());  // emptied before asking
        QCOMPARE(fw[2][0].toString(), QStringLiteral("?"));
    }

    // The linear page's "Rotate" takes no focus: it reads the angle while the
    // operator is still in the edit, and gets the one the edit then shows,
    // never the 1e9 typed into a -360 .. 360 field.
    void linearRotateTakesTheAngleShown()
    {
        TRotaryControls& c = TRotaryControls::instance();
        // The group talks to the device through the singleton, not through hooks(), so the
        // scripted device is put in there.
        c.setTestDeviceSource([this] { return std::optional(recorded(dev, calls)); });
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        lay->addWidget(new TRotaryParamGroup(&w));
        w.show();
        // Key clicks and focus changes work only in an active window, so the test waits for it
        // before it types.
        QVERIFY(QTest::qWaitForWindowActive(&w, kTestWaitMs));
        auto& e = child<TOldRealSpinEdit>(w, "RotateByAngleRealSpinEdit");
        auto& rotate = child<QToolButton>(w, "RotateByAnglePngSpeedButton");
        // The edit limits the first two entries to 360 and -360, which arrive as 1296000 and
        // -1296000 seconds of arc; 12.5 is in range and arrives as 45000.
        for (const char* typed : {"1e9", "-400", "12.5"}) {
            e.setFocus();
            // Selecting the old text makes the typed one replace it; otherwise the second case
            // would be added to what the first left in the edit.
            e.selectAll();
            QTest::keyClicks(&e, QLatin1String(typed));
            QTest::mouseClick(&rotate, Qt::LeftButton);
        }
        QCOMPARE(dev.rotationsSoFar(), (std::vector<double>{360.0 * 3600, -360.0 * 3600, 12.5 * 3600}));
        QCOMPARE(e.text(), QStringLiteral("12.5"));
        // The singleton outlives this slot and the source captures the fixture, so it is taken out
        // again before the next test.
        c.setTestDeviceSource({});
    }

    void runsRefuseWithoutDeviceOrTable()
    {
        connected = false;
        TRotaryDeviceController c(hooks());
        QSignalSpy refused(&c, &TRotaryDeviceController::refused);
        QVERIFY(!c.StartStabilization(20, 7000));
        QVERIFY(!c.StartStepComparison(false, 1.0));
        QVERIFY(!c.StartLoad(TRotaryLoadKind::Alternating));
        // With the device back, the only thing lacking for the pendulum run is the table, so the
        // fourth refusal must name the table and not the device.
        connected = true;
        QVERIFY(!c.StartPendulum(7000));  // no reference table linked
        QCOMPARE(refused.size(), 4);
        QVERIFY(refused[3][0].toString().contains(QStringLiteral("reference rotary table")));
        // A refused start must leave no trace: none of the run kinds is running and, below, no
        // rotation has reached the device.
        for (int k = 0; k < kRotaryRunKinds; ++k)
            QVERIFY(!c.run(TRotaryRunKind(k)).running());
        QVERIFY(dev.rotationsSoFar().empty());
    }

    void stabilisationRunShowsItsStateChartAndLog()
    {
        TRotaryDeviceController c(hooks());
        QSignalSpy states(&c, &TRotaryDeviceController::runStateShown);
        QSignalSpy chart(&c, &TRotaryDeviceController::chartShown);
        QVERIFY(c.StartStabilization(20, 7000));
        QVERIFY(c.briskTestTimerActive());
        // QTRY keeps the event loop turning while it waits, so the controller's own timer may tick
        // in the meantime.
        QTRY_VERIFY_WITH_TIMEOUT(!c.run(TRotaryRunKind::Stabilization).running(), kTestWaitMs);
        // One more tick by hand after the run has ended guarantees that the final state and chart
        // were emitted, whatever the timer's interval. A tick that finds the run finished also
        // stops the timer, as checked below.
        c.BriskTestTimerTimer();
        const auto rec = c.run(TRotaryRunKind::Stabilization).record();
        QCOMPARE(rec->state(), TRotaryTestState::Finished);
        QCOMPARE(rec->size(), std::size_t(179));
        QVERIFY(!c.briskTestTimerActive());
        QVERIFY(!states.isEmpty());
        QVERIFY(states.last()[1].toString().startsWith(QStringLiteral("finished: 179")));
        // The last chart signal carries the whole curve, as many points as the record has samples,
        // and not just those added since the tick before.
        QCOMPARE(chart.last()[0].value<std::vector<QPointF>>().size(), std::size_t(179));
        QVERIFY(QFileInfo::exists(rec->logPath()));
        QCOMPARE(QFileInfo(rec->logPath()).absolutePath(), QDir(dir.path()).absolutePath());
    }

    void aFailingRunShowsItsError()
    {
        auto h = hooks();
        // A plain file standing where the log folder should be makes creating the folder fail
        // without any need to change access rights.
        h.logFolder = dir.filePath(QStringLiteral("file-not-folder"));
        QFile blocker(h.logFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TRotaryDeviceController c(h);
        QSignalSpy refused(&c, &TRotaryDeviceController::refused);
        QVERIFY(!c.StartStabilization(20, 7000));  // the folder cannot be made
        QCOMPARE(refused.size(), 1);

        TRotaryDeviceController c2(hooks());
        QSignalSpy states(&c2, &TRotaryDeviceController::runStateShown);
        // The exception is thrown from inside the run, when it first rotates. The start has
        // therefore already returned true, and the failure can show only as the run's state, not
        // as a refusal.
        dev.onRotate = [](int, double) { throw std::runtime_error("frame table full"); };
        QVERIFY(c2.StartStepComparison(true, 1.0));
        QTRY_VERIFY_WITH_TIMEOUT(!c2.run(TRotaryRunKind::StepComparison).running(), kTestWaitMs);
        c2.BriskTestTimerTimer();
        QCOMPARE(states.last()[1].toString(), QStringLiteral("error: frame table full"));
        QVERIFY(states.last()[2].toBool());

        // Both texts are the language file's.
        TLista_Jezyk texts;
        texts.Add(QStringLiteral("RotaryTestBrakFolderu"), QStringLiteral("Katalog nie powsta\u0142: %s"));
        texts.Add(QStringLiteral("RotaryTestBlad"), QStringLiteral("B\u0142\u0105d: %s"));
        Lista_Jezyk().Merge(texts);
        // The language table is global. A guard is used because a failing QCOMPARE or QVERIFY
        // returns from the slot at once and would skip a plain call at the end.
        const auto untranslate = qScopeGuard([] { Lista_Jezyk().Clear(); });
        QVERIFY(!c.StartStabilization(20, 7000));
        QCOMPARE(refused.size(), 2);
        QVERIFY(refused.last()[0].toString().startsWith(QStringLiteral("Katalog nie powsta\u0142: ")));
        // The record keeps the bare message and stateText() adds the wording when called, so a run
        // that failed before the texts were merged now reads in the new language.
        QCOMPARE(TRotaryDeviceController::stateText(*c2.run(TRotaryRunKind::StepComparison).record()),
                 QStringLiteral("B\u0142\u0105d: frame table full"));
    }

    void lagTimerRunsOnlyWhileTheTabIsShown()
    {
        TRotaryDeviceController c(hooks());
        QVERIFY(!c.briskLagTestTimerActive());
        c.RotaryTabSheetShow();
        QVERIFY(c.briskLagTestTimerActive());
        QSignalSpy lag(&c, &TRotaryDeviceController::lagShown);
        // The ticks are made by hand with no event loop running in between, so the timer itself
        // cannot add any and the counts are exact.
        for (int i = 0; i < 12; ++i)
            c.BriskLagTestTimerTimer();
        QCOMPARE(lag.size(), 12);
        QCOMPARE(lag[0][0].toString(), QStringLiteral("12 ms"));
        QCOMPARE(calls.lagFrames, 1);  // a second after the first answer
        c.RotaryTabSheetHide();
        QVERIFY(!c.briskLagTestTimerActive());
        // Showing the tab puts the device into calibration mode and hiding it takes it out again,
        // once each.
        QCOMPARE(calls.calibrationMode, (std::vector<bool>{true, false}));

        QSignalSpy counters(&c, &TRotaryDeviceController::lagCountersShown);
        dev.sent.store(7);
        dev.acked.store(5);
        c.RotaryLagTestTimerTimer();
        QCOMPARE(counters.size(), 0);  // the lag sheet is not the active one
        c.setLagSheetActive(true);
        c.RotaryLagTestTimerTimer();
        // The third number is acknowledged minus sent, 5 - 7 = -2, so frames still without an
        // answer show as a negative value.
        QCOMPARE(counters.last()[0].toString(), QStringLiteral("7 5 -2"));
    }

    // The sample series of the lag chart (Series2) takes each service
    // sample's lag, starts over once it holds more than 10000 points, and
    // is cleared with the lag test's series by the clear button.
    void sampleLagSeriesStartsOverPastTenThousandPoints()
    {
        QTabWidget pages;
        new TRotaryDeviceSheets(&pages, hooks());
        auto& lag = child<TLineSeries>(pages, "Series2");
        // Service samples come in through the singleton and reach the chart of the sheets just
        // built, without a call to their controller.
        TRotaryControls& c = TRotaryControls::instance();
        for (int i = 0; i < TRotaryDeviceController::kSampleLagPoints; ++i)
            c.ShowSampleLag(i % 7);
        QCOMPARE(lag.count(), 10000);
        // The x value is the sample's index since the last start, so the 10000th point lies at
        // 9999; its lag is 9999 % 7 = 3.
        QCOMPARE(lag.points().back(), QPointF(9999, 9999 % 7));
        // The sample that takes the series over the limit is dropped with the rest: the 5 is not
        // kept, and the next sample, 6, becomes the point at x = 0.
        c.ShowSampleLag(5);
        QCOMPARE(lag.count(), 0);
        c.ShowSampleLag(6);
        QCOMPARE(lag.points(), std::vector<QPointF>{QPointF(0, 6)});
        child<QPushButton>(pages, "RotaryLagChartClearButton").click();
        QCOMPARE(lag.count(), 0);
        // The clear button must reset the index as well as the points, or the 8 would be drawn at
        // x = 1.
        c.ShowSampleLag(8);
        QCOMPARE(lag.points(), std::vector<QPointF>{QPointF(0, 8)});
        c.ShowSampleLag(9);
        QCOMPARE(lag.points(), (std::vector<QPointF>{QPointF(0, 8), QPointF(1, 9)}));
    }

    // The "Save" box opens and closes the program's text log: ticked only
    // while lines go to the file the technician picked; a cancelled dialog
    // leaves it clear without a word, a file that cannot be made is said.
    void saveBoxSwitchesTheProgramLog()
    {
        TScriptedMessenger msg;
        setMessenger(&msg);
        QString picked;
        int asked = 0;
        // The chooser replaces the file dialog. It reads picked at each call, so the test chooses
        // the next answer by assigning to it; an empty path stands for a cancelled dialog.
        LogFile.setPathChooser([&] {
            ++asked;
            return picked;
        });
        // LogFile and the messenger are global and now refer to locals of this slot. Declared
        // after msg, picked and asked, the guard runs before those are destroyed, on an early
        // return too.
        const auto restore = qScopeGuard([] {
            LogFile.SaveLog(false);
            LogFile.setPathChooser({});
            setMessenger(nullptr);
        });
        QTabWidget pages;
        new TRotaryDeviceSheets(&pages, hooks());
        auto& save = child<QCheckBox>(pages, "BriskDynamicSaveToFileCheckBox");
        QCOMPARE(save.text(), QStringLiteral("Save"));

        picked = dir.filePath(QStringLiteral("Log_rotary.txt"));
        save.click();
        QCOMPARE(asked, 1);
        QVERIFY(save.isChecked());
        QVERIFY(LogFile.IsLogging());
        QCOMPARE(LogFile.FileName(), picked);
        QVERIFY(LogFile.SaveLineToFile(QStringLiteral("1;2")));
        save.click();
        QVERIFY(!save.isChecked());
        QVERIFY(!LogFile.IsLogging());
        QVERIFY(!LogFile.SaveLineToFile(QStringLiteral("3;4")));
        QFile f(picked);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is opened without the text flag, so the line end is compared as written,
        // carriage return included. It also shows that the line refused after closing, "3;4", left
        // nothing behind.
        QCOMPARE(f.readAll(), QByteArray("1;2\r\n"));
        QCOMPARE(asked, 1);  // clearing asks nothing

        picked.clear();  // cancelled
        save.click();
        QVERIFY(!save.isChecked());
        QVERIFY(!LogFile.IsLogging());
        QVERIFY(msg.asked.isEmpty());

        // The folder "missing" does not exist, so the log cannot be created. The box must fall
        // back to clear and exactly one error be reported; the check for no messages above ties
        // that one to this case.
        picked = dir.filePath(QStringLiteral("missing/Log_.txt"));
        save.click();
        QVERIFY(!save.isChecked());
        QVERIFY(!LogFile.IsLogging());
        QCOMPARE(msg.asked.size(), 1);
        QCOMPARE(msg.asked[0].kind, TMsgKind::Error);
        QVERIFY(!QFile::exists(picked));
    }

    void leavingTheServicePageAbortsAndJoinsTheRuns()
    {
        TMainForm form{quietHooks()};
        auto* s = form.pageOf<TServicePage>();
        QVERIFY(s);
        auto& pages = child<QTabWidget>(*s, "RotaryCalibrationPageControl");
        auto* sheets = pages.findChild<TRotaryDeviceSheets*>(QStringLiteral("RotaryDeviceSheets"));
        QVERIFY(sheets);
        // The page's sheets on the scripted device, in real time: the run
        // sleeps for seconds between its steps.
        TRotaryControls::instance().setTestDeviceSource([this] { return std::optional(recorded(dev, calls)); });
        form.show();
        form.ChangeMeasurementPage(TPage::Service);
        QWidget& rotaryTab = child<QWidget>(*s, "RotaryTabSheet");
        // The sheet's direct parent is an inner widget of the tab control, so the code climbs
        // until it meets the nearest QTabWidget, the one that can bring the sheet to the front.
        QTabWidget* notebook = nullptr;
        for (QWidget* p = rotaryTab.parentWidget(); p && !notebook; p = p->parentWidget())
            notebook = qobject_cast<QTabWidget*>(p);
        QVERIFY(notebook);
        notebook->setCurrentWidget(&rotaryTab);
        QTRY_VERIFY_WITH_TIMEOUT(rotaryTab.isVisible(), kTestWaitMs);
        // back() on an empty vector is undefined, so an empty list counts as false and fails the
        // comparison properly.
        QCOMPARE(calls.calibrationMode.empty() ? false : calls.calibrationMode.back(), true);
        QVERIFY(sheets->controller().briskLagTestTimerActive());

        pages.setCurrentWidget(&child<QWidget>(*s, "TabSheet2"));
        child<QPushButton>(*s, "Button11").click();
        QVERIFY(sheets->controller().run(TRotaryRunKind::StepComparison).running());

        form.ChangeMeasurementPage(TPage::Linear);
        // Synchronously: the run was asked to stop and joined.
        QVERIFY(!sheets->controller().run(TRotaryRunKind::StepComparison).running());
        QCOMPARE(sheets->controller().run(TRotaryRunKind::StepComparison).record()->state(),
                 TRotaryTestState::Stopped);
        // Leaving the page has the same effect as hiding the tab: besides ending the run it stops
        // the lag timer and takes the device out of calibration mode.
        QVERIFY(!sheets->controller().briskLagTestTimerActive());
        QCOMPARE(calls.calibrationMode.back(), false);
        TRotaryControls::instance().setTestDeviceSource({});
        form.hide();
    }

    // Each service sample shows the device's and the laser's angle as
    // degrees, minutes and seconds with a decimal comma, and their sum
    // smoothed by the factor of the edit beside it.
    void serviceAnglesShowAsDegreesMinutesAndSeconds()
    {
        TMainForm form{quietHooks()};
        auto* s = form.pageOf<TServicePage>();
        QVERIFY(s);
        TRotaryControls& c = TRotaryControls::instance();
        // The expected rotary angle of zero holds only with no device registered, so a device left
        // over from another test is caught here first.
        QCOMPARE(c.device(), nullptr);
        auto& rotary = child<TDisplay>(*s, "RotarySerwisDisplay");
        auto& laser = child<TDisplay>(*s, "LaserSerwisDisplay");
        auto& suma = child<TDisplay>(*s, "LaserAndRotarySerwisDisplay");
        auto& k = child<TRealSpinEdit>(*s, "RealSpinEdit1");
        for (TDisplay* d : {&rotary, &laser, &suma}) {
            QVERIFY(d->Angle());
            QCOMPARE(d->Precision(), 3);
            QCOMPARE(d->DecSep(), QLatin1Char(','));
        }
        // 45296.789 seconds are 12 * 3600 + 34 * 60 + 56.789. The laser display is expected to end
        // in 56,790 and its label in .79, while the sum's value keeps the full .789.
        c.ShowServiceAngles(45296.789);
        QCOMPARE(laser.DisplayText(), QStringLiteral(" 12\u00B034'56,790\""));
        QCOMPARE(rotary.DisplayText(), QStringLiteral(" 0\u00B0  0'  0,000\""));  // no device
        QCOMPARE(child<QLabel>(*s, "LaserSerwisLabel").text(), QStringLiteral("45296.79"));
        QCOMPARE(child<QLabel>(*s, "RotarySerwisLabel").text(), QStringLiteral("0.00"));
        QCOMPARE(suma.Value(), 45296.789);
        k.SetValue(0.5);
        c.ShowServiceAngles(-3723.5);
        // -3723.5 is -(3600 + 2 * 60 + 3.5). The sign stands once in front of the whole angle, and
        // minutes and seconds below ten are padded with a blank.
        QCOMPARE(laser.DisplayText(), QStringLiteral("-1\u00B0  2'  3,500\""));
        // The new reading and the previous sum each weigh one half: -1861.75 + 22648.3945 =
        // 20786.6445, then rounded to three places.
        QCOMPARE(suma.Value(), RoundIt(0.5 * -3723.5 + 0.5 * 45296.789, 3));
    }

    void theProgramHandsItsDeviceAndCalibrationToTheControls()
    {
        TScriptedMessenger m;
        setMessenger(&m);
        {
            TMainForm form{quietHooks()};
            InstallHeadBluetooth(form, new TFakeBtManager, nullptr);
            auto wire = std::make_shared<TFakeRotaryWire>();
            InstalujAkcesoria(form, {fakeLayerFactory(wire), {}});
            TRotaryControls& c = TRotaryControls::instance();
            QVERIFY(form.akcesoria());
            // The controls hold a plain pointer to the rotary device owned by the form's
            // accessories. It must go back to null when they are removed, as checked below, or it
            // would dangle.
            QCOMPARE(c.device(), &form.akcesoria()->rotary());
            // The link button reaches the self-calibration, which refuses a
            // device that is not connected (not "no self-calibration").
            form.akcesoria()->RotaryLinkSpeedButtonClick();
            QCOMPARE(m.asked.size(), 1);
            QVERIFY(m.asked[0].text.contains(QStringLiteral("not connected")));
            form.setAkcesoria(nullptr);
            QCOMPARE(c.device(), nullptr);
            UninstallProgramLinks();
        }
        setMessenger(nullptr);
    }

    void selfCalibrationShowsItsResultOnTheLinearPage()
    {
        TGlobalState g;
        // These globals are put in keeping before the first write to them below, so what is kept
        // is their state from before the test.
        g.keep(ProgramSettings());
        g.keep(wartosc_r);
        g.keep(wartosc_b);
        g.keep(wartosc_kalibracja);
        g.keep(Is_Pomiar_Start);
        ProgramSettings().Wsp_Optyki_Katowej = 11000.0;
        TScriptedMessenger m;
        setMessenger(&m);
        TMainForm form{quietHooks()};
        TRotaryControls& c = TRotaryControls::instance();
        c.setTestDeviceSource([this] { return std::optional(recorded(dev, calls)); });

        struct TCase {
            double a, b;
            bool ok;
            QString r, beta;
        };
        // The expected radius for readings of -1000 and 1000 at turns of 5 degrees to either side:
        // 1000 / sin(5 degrees), about 11473.7. The readings are symmetric, so the expected beta
        // is zero.
        const double r = 1000.0 / std::sin(5.0 * std::numbers::pi / 180.0);
        // A separator that is not the C locale's: the labels follow it.
        const QChar was = decimalSeparator();
        setDecimalSeparator(QLatin1Char(','));
        const auto restore = qScopeGuard([was] { setDecimalSeparator(was); });
        const TCase cases[] = {
            // The program's decimal separator, as every read-out.
            {-1000.0, 1000.0, true, QStringLiteral("Wartosc r:") + formatFixed(r, 5),
             QStringLiteral("Wartosc beta:") + formatFixed(0.0, 5)},
            {1000.0, 1000.0, false, formatFixed(1000.0, 5), formatFixed(1000.0, 5)},
        };
        // In the second case both sides read 1000, as if the turn had not moved the beam. The
        // calibration fails, the labels show the two raw readings instead of a result, and one
        // message is given.
        for (const TCase& k : cases) {
            dev.relative.store(0.0);
            m.asked.clear();
            // Takes the place of the real waiting and plays the laser as well: at each wait it
            // sets the reading that belongs to the side the device is turned to. The case is
            // captured by value because the function stays in the singleton after this pass of the
            // loop.
            c.setSecondsWait([this, k](int) {
                const double kat = dev.relative.load();
                wartosc_kalibracja.store(kat < -1.0 ? k.a : kat > 1.0 ? k.b : 0.0);
            });
            QCOMPARE(c.RotaryKalibracja(form), k.ok);
            QCOMPARE(child<QLabel>(*form.page(TPage::Linear), "RotaryWartoscRLabel").text(), k.r);
            QCOMPARE(child<QLabel>(*form.page(TPage::Linear), "RotaryWartoscBetaLabel").text(), k.beta);
            QCOMPARE(m.asked.size(), k.ok ? 0 : 1);
            QVERIFY(c.pingText().startsWith(QStringLiteral("Brisk link PING:  12ms")));
        }
        // A device that is not connected is not turned for six seconds to
        // end in a warning about the optics.
        dev.rotations.clear();
        m.asked.clear();
        // Here a device is present but reports itself as not connected, which is different from
        // having none. The refusal must come before the first rotation, hence the empty list
        // below.
        c.setTestDeviceSource([this] {
            TRotaryTestDevice d = recorded(dev, calls);
            d.Connected = [] { return false; };
            return std::optional(d);
        });
        QVERIFY(!c.RotaryKalibracja(form));
        QCOMPARE(m.asked.size(), 1);
        QVERIFY(m.asked[0].text.contains(QStringLiteral("not connected")));
        QVERIFY(dev.rotationsSoFar().empty());
        // Both functions capture the fixture and the messenger is a local, so all three are taken
        // out of the globals before the slot ends.
        c.setTestDeviceSource({});
        c.setSecondsWait({});
        setMessenger(nullptr);
    }
};

// Makes the application object the widgets need and runs the slots in the order they are declared.
// The moc output is included after it because the Q_OBJECT class is defined in this source and not
// in a header.
QTEST_MAIN(TestRotaryDevice)
#include "test_rotarydevice.moc"
