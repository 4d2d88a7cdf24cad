// The developer tab "Tavo" driven as an operator does: on the service page,
// against a scripted angular device, with a fake rotary device; runs that
// end, runs stopped by hiding the tab, and the head's connector test.

#include "app/mainform.h"
#include "app/pages/service/servicepage.h"
#include "app/pages/service/tavotab.h"
#include "core/global.h"
#include "platform/chart/chart.h"
#include "platform/ftdi/d2xx.h"
#include "tests/support/fakeangular.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/stopnotingclock.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"
#include "ui/controls/realspinedit.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <atomic>
#include <tuple>
#include <vector>

using namespace zyl;
using zyl::testsupport::child;

namespace {

// Stands in for the laser head and the rotary table. The fields are atomic because a run calls the
// hooks from its own thread while the test reads them. The hooks capture this, so a Bench must be
// declared before the tab that uses it and so outlive it.
struct Bench {
    std::atomic<double> angle{0.0};
    std::atomic<double> laser{0.0};
    std::atomic<int> rotations{0};

    TTavoTabHooks hooks(const QString& folder)
    {
        TTavoTabHooks h;
        h.logFolder = folder;
        // Each call steps the reading by one and returns the new value, so a test sees 1, 2, 3 and
        // can tell from the number which reading it got.
        h.laserReading = [this] { return laser = laser + 1.0; };
        h.rotaryAngle = [this] { return angle.load(); };
        // The move is done at once and always succeeds. rotations counts calls, not degrees.
        h.rotateByAngle = [this](double a) {
            ++rotations;
            angle = angle + a;
            return true;
        };
        return h;
    }
};

// Counts newline characters, so a last line without one is not counted. A file that cannot be
// opened gives -1, which no expected count can match, whereas 0 could pass for an empty log.
int lineCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(f.readAll().count('\n'));
}

void setValue(TTavoTab& tab, const char* name, double v)
{
    child<TOldRealSpinEdit>(tab, name).SetValue(v);
}

} // namespace

// Each test builds its own tab, and most of them a temporary folder too. A failed QVERIFY or
// QCOMPARE returns from the slot at once, so what must be undone after a failure belongs in
// cleanup().
class TestTavoTab : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends the standard paths to separate test locations, so the user's own settings
    // and data stay untouched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt runs this after every test, failed ones included. The D2xx environment is global, and
    // without the reset a later test would still look for devices in a deleted temporary folder.
    void cleanup() { D2xxSetEnvironment(TD2xxEnvironment{}); }

    void tabSitsOnTheServicePageAndTheConnectorTestReachesTheHead()
    {
        std::vector<std::tuple<int, int, int, int>> frames;
        TMainFormHooks h = testsupport::quietHooks();
        // The lambda writes into frames by reference, so frames is declared before the form and is
        // destroyed after it.
        h.sendFrame = [&](int a, int b, int c, int d) {
            frames.emplace_back(a, b, c, d);
            return true;
        };
        TMainForm form{h};
        auto* s = form.pageOf<TServicePage>();
        QVERIFY(s);
        auto& tab = child<TTavoTab>(*s, "TavoTabSheet");
        QVERIFY(s->findChild<QLabel*>(QStringLiteral("TavoTabSheetPlaceholderLabel")) == nullptr);
        QVERIFY(tab.findChild<QPushButton*>(QStringLiteral("TavoTestStartButton")));
        QVERIFY(!tab.session().Test());  // nothing made before it is shown

        child<QPushButton>(*s, "TestExternalConnectorButton").click();
        // Checking the count first makes frames[0] valid, and it also shows that one click sends
        // exactly one frame.
        QCOMPARE(frames.size(), std::size_t(1));
        QCOMPARE(frames[0], std::make_tuple(176, 224, 1, 0));
    }

    void connectsPollsAndDrawsTheScriptedDevice()
    {
        QTemporaryDir dir;
        testsupport::ScriptedAngularDevice device;
        QVERIFY(device.ok());
        testsupport::AngularSysfs sysfs(std::filesystem::path(dir.path().toStdString()) / "sys");
        sysfs.add(0, "ANGULAR DEVICE", device.slavePath());
        // The environment has to be in place before the connect click, which finds the device
        // through it.
        D2xxSetEnvironment(sysfs.environment());

        Bench bench;
        TTavoTab tab(nullptr, bench.hooks(dir.filePath(QStringLiteral("logs"))));
        tab.show();
        QVERIFY(tab.session().Test());
        child<QPushButton>(tab, "TavoTestConnectButton").click();
        QCOMPARE(child<QLabel>(tab, "TavoTestConnectLabel").text(), QStringLiteral("connected"));

        child<QCheckBox>(tab, "TavoTestGetDataCheckBox").setChecked(true);
        // The timer slot is called by hand to step the exchange: one tick sends the request, the
        // answer arrives later, and the next tick puts it in the label. Hence the wait between the
        // two calls.
        tab.TavoTestTimerTimer();  // asks
        QTRY_COMPARE_WITH_TIMEOUT(tab.session().Test()->Data4(), 2.25, kTestWaitMs);
        tab.TavoTestTimerTimer();  // shows
        QCOMPARE(child<QLabel>(tab, "TavoTestReadLabel").text(),
                 QStringLiteral("12.50 4.00 100.00 2.25"));

        child<QCheckBox>(tab, "TavoTestGetDataCheckBox").setChecked(false);
        child<QCheckBox>(tab, "TavoTestGetChartCheckBox").setChecked(true);
        tab.TavoTestTimerTimer();  // the second profile first
        // 1023 is the last index of a 1024-point profile, so waiting for that sample waits for the
        // end of the profile.
        QTRY_COMPARE_WITH_TIMEOUT(int(tab.session().Test()->GetChart2Data(1023)), int(testsupport::ScriptedAngularDevice::sample(1, 1023)), kTestWaitMs);
        tab.TavoTestTimerTimer();  // draws it, asks for the first
        QTRY_COMPARE_WITH_TIMEOUT(int(tab.session().Test()->GetChart1Data(1023)), int(testsupport::ScriptedAngularDevice::sample(0, 1023)), kTestWaitMs);
        tab.TavoTestTimerTimer();
        auto& s1 = child<TLineSeries>(tab, "TavoTestSeries");
        auto& s2 = child<TLineSeries>(tab, "TavoTestSeries2");
        auto& s3 = child<TLineSeries>(tab, "TavoTestSeries3");
        QCOMPARE(s1.count(), 1024);
        QCOMPARE(s2.y(1023), double(testsupport::ScriptedAngularDevice::sample(1, 1023)));
        QCOMPARE(s1.y(5), double(testsupport::ScriptedAngularDevice::sample(0, 5)));
        // Amplitude 12.5 at centre 4, width 100, offset 2.25.
        QCOMPARE(s3.y(4), 14.75);

        // Set commands carry the edits' values.
        setValue(tab, "TavoTestData2RealSpinEdit", -3);
        child<QPushButton>(tab, "TavoTestSendButton").click();
        // The wait tests for an empty list first, since back() on one is undefined, and then for
        // command 4, so that an earlier command is not taken for this one.
        QTRY_VERIFY_WITH_TIMEOUT(!device.commands().empty() && device.commands().back()[1] == 4, kTestWaitMs);
        // The value travels as a two's complement byte: -3 becomes 256 - 3 = 253, which is 0xFD.
        QCOMPARE(int(device.commands().back()[8]), 0xFD);

        // Timer interval: the period shown is the one in force; 0 is no
        // period, so the field holds 1 ms at least (never 0 shown while
        // another period runs).
        auto& period = child<TOldRealSpinEdit>(tab, "TavoTestTimerRealSpinEdit");
        setValue(tab, "TavoTestTimerRealSpinEdit", 250);
        QCOMPARE(tab.findChild<QTimer*>(QStringLiteral("TavoTestTimer"))->interval(), 250);
        period.setFocus();
        // With the old text selected, the typed 0 replaces 250; otherwise it would be inserted
        // into it. Settle() then commits the typed text, a different path from SetValue().
        period.selectAll();
        QTest::keyClicks(&period, QStringLiteral("0"));
        period.Settle();
        QCOMPARE(period.text(), QStringLiteral("1"));
        QCOMPARE(tab.findChild<QTimer*>(QStringLiteral("TavoTestTimer"))->interval(), 1);
        tab.hide();
        QVERIFY(!tab.session().Test());
    }

    void aRunEndsWithItsLogAndANewRunNeverOverwritesIt()
    {
        QTemporaryDir dir;
        Bench bench;
        TTavoTab tab(nullptr, bench.hooks(dir.path()));
        tab.show();
        setValue(tab, "TavoTestIntervalRealSpinEdit", 100);
        setValue(tab, "TavoTestIntervalCountRealSpinEdit", 2);
        setValue(tab, "TavoTestSeriesCountRealSpinEdit", 1);
        setValue(tab, "TavoTestDelayRealSpinEdit", 0);
        // The flag is global and outlives the tab. Clearing it first means that the check after
        // the click proves the start set it.
        Is_Rotary_Pomiar = false;
        auto& start = child<QPushButton>(tab, "TavoTestStartButton");
        auto& stop = child<QPushButton>(tab, "TavoTestStopButton");
        start.click();
        QVERIFY(Is_Rotary_Pomiar.load());
        QVERIFY(!start.isEnabled());
        QVERIFY(stop.isEnabled());
        // The wait keeps the event loop turning, which lets the end of the run reach the buttons.
        // A plain sleep here would block that.
        QTRY_VERIFY_WITH_TIMEOUT(start.isEnabled(), kTestWaitMs);
        QVERIFY(!stop.isEnabled());
        QCOMPARE(child<QLabel>(tab, "TavoTestConnectLabel").text(), QStringLiteral("thread -> exit"));
        const QString first = tab.runLogPath();
        // Two intervals and one series give 4 rotations and 6 points, with one log line for each
        // point.
        QCOMPARE(lineCount(first), 6);
        QCOMPARE(bench.rotations.load(), 4);
        QCOMPARE(tab.points().series[0].size(), std::size_t(6));

        start.click();
        QTRY_VERIFY_WITH_TIMEOUT(start.isEnabled(), kTestWaitMs);
        QVERIFY(tab.runLogPath() != first);
        // Still 6 lines: the second run neither replaced the first log nor appended to it, which
        // would have made 12.
        QCOMPARE(lineCount(first), 6);
        QCOMPARE(lineCount(tab.runLogPath()), 6);
        Is_Rotary_Pomiar = false;
    }

    void hidingTheTabMidRunEndsTheRunFirst()
    {
        QTemporaryDir dir;
        Bench bench;
        testsupport::TStopNotingClock clock;
        TTavoTabHooks hooks = bench.hooks(dir.path());
        hooks.clock = &clock;
        TTavoTab tab(nullptr, hooks);
        tab.show();
        setValue(tab, "TavoTestIntervalCountRealSpinEdit", 100);
        setValue(tab, "TavoTestSeriesCountRealSpinEdit", 100);
        // 600000 ms is ten minutes a step, so the run cannot finish by itself within the test.
        setValue(tab, "TavoTestDelayRealSpinEdit", 600000);
        auto& start = child<QPushButton>(tab, "TavoTestStartButton");
        start.click();
        // The first laser reading shows that the run's thread is really at work before the tab is
        // hidden.
        QTRY_VERIFY_WITH_TIMEOUT(bench.laser.load() >= 1.0, kTestWaitMs);
        QVERIFY(tab.session().RunActive());

        // Set before hide(), because the run is ended inside that call and the clock has to be
        // noting by then.
        clock.stopping = true;
        tab.hide();
        // The run ended at the hide within the slice it was sleeping, not
        // after the rest of its ten-minute step, and its thread is gone.
        QVERIFY2(clock.afterStop.load() <= 50, qPrintable(QString::number(clock.afterStop.load())));
        QVERIFY(!tab.session().RunActive());
        QVERIFY(!tab.session().Test());
        QVERIFY(start.isEnabled());

        // Shown again, it starts afresh.
        tab.show();
        QVERIFY(tab.session().Test());
        QVERIFY(!tab.session().RunActive());
        Is_Rotary_Pomiar = false;
    }

    void handPointsAndTheirPairFile()
    {
        QTemporaryDir dir;
        Bench bench;
        TTavoTab tab(nullptr, bench.hooks(dir.path()));
        tab.show();
        tab.session().Test()->AddRawData(2, 10, 0);
        auto& c = child<QPushButton>(tab, "Button7");
        c.click();
        c.click();
        child<QCheckBox>(tab, "TavoTestRevCheckBox1").click();
        c.click();
        QCOMPARE(tab.points().series[0].size(), std::size_t(3));
        // Bench's readings go 1, 2, 3, one for each click, and the raw value set above is 10, so
        // the third point lies at 10 + 3 = 13.
        QCOMPARE(tab.points().series[0][2].x, 13.0);  // value 2 + third reading
        QCOMPARE(tab.points().series[0][2].y, 1.0);
        QCOMPARE(child<TLineSeries>(tab, "TavoTestSeries").count(), 3);
        QCOMPARE(lineCount(tab.session().Test()->LogPath()), 3);

        child<QPushButton>(tab, "Button9").click();
        // The file is found by pattern because its full name is not known here. The folder also
        // takes the tab's logs, which the pattern keeps out of the count.
        const QStringList charts = QDir(dir.path()).entryList({QStringLiteral("chart-*.txt")});
        QCOMPARE(charts.size(), 1);
        QCOMPARE(lineCount(dir.filePath(charts[0])), 3);

        // Clearing comes last, since the checks above need the three points. It resets the point
        // counter as well as the drawn series.
        child<QPushButton>(tab, "Button8").click();
        QCOMPARE(tab.points().ChartTavoTestId, 0);
        QCOMPARE(child<TLineSeries>(tab, "TavoTestSeries").count(), 0);
    }
};

// With QtWidgets included, this macro creates a QApplication, which the widgets need. The moc file
// is included below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestTavoTab)
#include "test_tavotab.moc"
