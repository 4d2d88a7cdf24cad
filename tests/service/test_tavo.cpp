// The angular test object against a scripted device, the reference curve,
// the tab's chart points, the test run in virtual time and the session that
// frees the test object only after the run has ended.

#include "service/tavorun.h"
#include "service/tavotest.h"

#include "core/global.h"
#include "core/numberformat.h"
#include "link/clock.h"
#include "platform/ftdi/d2xx.h"
#include "tests/support/fakeangular.h"
#include "tests/support/stopnotingclock.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace zyl::service {
namespace {

using testsupport::angularFrame;
using testsupport::AngularSysfs;
using testsupport::ScriptedAngularDevice;
using testsupport::waitUntil;

// Opened as text, so CR LF and LF files read alike. A missing file gives a marker line, which
// keeps it apart from an empty file with its empty list.
QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("<missing>")};
    QStringList out = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!out.isEmpty() && out.back().isEmpty())
        out.removeLast();
    return out;
}

// Column k of every line.
std::vector<double> column(const QStringList& lines, int k)
{
    std::vector<double> v;
    for (const QString& l : lines)
        v.push_back(l.split(QLatin1Char(' ')).value(k).toDouble());
    return v;
}

// ================================================================ with the device

class TavoTestDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(device.ok());
        // A global that outlives each test, set here so that a test does not depend on what an
        // earlier one left in it.
        Is_Symulacja = false;
    }
    // The environment belongs to the whole process and points into this test's temporary folder,
    // so it is put back to the default before that folder goes.
    void TearDown() override { D2xxSetEnvironment(TD2xxEnvironment{}); }

    QTemporaryDir dir;
    // Built from dir's path, so dir has to be declared before it.
    AngularSysfs sysfs{std::filesystem::path(dir.path().toStdString()) / "sys"};
    ScriptedAngularDevice device;
};

// Requests go out and answers arrive later on the receiver's thread, so each check first waits for
// the last item of the answer. The two profiles are asked for one after the other to show that
// each request fills its own chart.
TEST_F(TavoTestDevice, ConnectsTheOneDeviceAndReadsValuesAndProfiles)
{
    sysfs.add(0, "ANGULAR DEVICE", device.slavePath());
    D2xxSetEnvironment(sysfs.environment());
    TTavoTest t(dir.path());
    ASSERT_TRUE(t.Connect());
    EXPECT_EQ(t.DevicesFound(), 1);

    ASSERT_TRUE(t.SendGetDataFrame());
    // The fourth value starts at 0 and is scripted as 2.25, so its change marks the arrival of the
    // data. The checks of the other three rely on them being in by then.
    ASSERT_TRUE(waitUntil([&] { return t.Data4() != 0.0; }));
    EXPECT_DOUBLE_EQ(t.Data1(), 12.5);
    EXPECT_DOUBLE_EQ(t.Data2(), 4.0);
    EXPECT_DOUBLE_EQ(t.Data3(), 100.0);
    EXPECT_DOUBLE_EQ(t.Data4(), 2.25);

    ASSERT_TRUE(t.SendGetChart2DataFrame());
    // Sample 1023 is the last of the 1024, so the whole profile is taken to be in once it matches.
    ASSERT_TRUE(waitUntil([&] { return t.GetChart2Data(1023) == ScriptedAngularDevice::sample(1, 1023); }, 60000));
    const TChartData c2 = t.Chart2Data();
    // ASSERT ends the test at the first wrong sample, where EXPECT could print a thousand
    // failures.
    for (int i = 0; i < TavoChartSamples; ++i)
        ASSERT_EQ(c2[std::size_t(i)], ScriptedAngularDevice::sample(1, i)) << i;
    // Chart 1 has not been requested yet. A value here would mean that chart 2's samples went into
    // the wrong profile.
    EXPECT_EQ(t.GetChart1Data(1023), 0);

    ASSERT_TRUE(t.SendGetChart1DataFrame());
    EXPECT_TRUE(waitUntil([&] { return t.GetChart1Data(1023) == ScriptedAngularDevice::sample(0, 1023); }, 60000));
}

// A command frame has 12 bytes: 0xA7, the command, and the value low byte first at bytes 8 and 9.
// So -2 is sent as FE FF and 300, which is 0x012C, as 2C 01. Bytes 10 and 11 stay zero for a
// negative value too: the sign is not extended into them.
TEST_F(TavoTestDevice, SetCommandsCarryTheSignedValueInTheThirdWord)
{
    sysfs.add(0, "ANGULAR DEVICE", device.slavePath());
    D2xxSetEnvironment(sysfs.environment());
    TTavoTest t(dir.path());
    ASSERT_TRUE(t.Connect());
    ASSERT_TRUE(t.SendGetData2Frame(4, -2));
    ASSERT_TRUE(t.SendGetData2Frame(17, 300));
    ASSERT_TRUE(waitUntil([&] { return device.commandCount() == 2; }));
    using F = ScriptedAngularDevice::Frame;
    EXPECT_EQ(device.commands()[0], (F{0xA7, 4, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF, 0, 0}));
    EXPECT_EQ(device.commands()[1], (F{0xA7, 17, 0, 0, 0, 0, 0, 0, 0x2C, 0x01, 0, 0}));
}

// With two devices present there is no telling which one is meant, so Connect() reports the count,
// refuses, and must not have written to either.
TEST_F(TavoTestDevice, SeveralDevicesAreNotConnectedAndNoneIsOpened)
{
    ScriptedAngularDevice second;
    sysfs.add(0, "ANGULAR A", device.slavePath());
    sysfs.add(1, "ANGULAR B", second.slavePath());
    D2xxSetEnvironment(sysfs.environment());
    TTavoTest t(dir.path());
    EXPECT_FALSE(t.Connect());
    EXPECT_EQ(t.DevicesFound(), 2);
    EXPECT_FALSE(t.Connection().Connected());
    EXPECT_FALSE(t.SendGetDataFrame());
    // A frame of the test's own behind anything the program wrote: once it is
    // in, each device has read all that came before it.
    using F = ScriptedAngularDevice::Frame;
    const F own{0xA7, 0x55, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (ScriptedAngularDevice* d : {&device, &second}) {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        const int fd = ::open(d->slavePath().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, own.data(), own.size()), ssize_t(own.size()));
        // Waits for one frame or more, so an unwanted frame that came first also ends the wait and
        // then shows up in the exact comparison below.
        EXPECT_TRUE(waitUntil([&] { return d->commandCount() >= 1; }));
        ::close(fd);
        EXPECT_EQ(d->commands(), std::vector<F>{own});
    }
}

TEST_F(TavoTestDevice, UnplugIsSeenAsDisconnected)
{
    sysfs.add(0, "ANGULAR DEVICE", device.slavePath());
    D2xxSetEnvironment(sysfs.environment());
    TTavoTest t(dir.path());
    ASSERT_TRUE(t.Connect());
    device.unplug();
    EXPECT_TRUE(waitUntil([&] { return !t.Connection().Connected(); }));
    // Losing the device ends the connection but not the receiver thread, which keeps running while
    // sends are refused.
    EXPECT_TRUE(t.ReceiverThread().running());
    EXPECT_FALSE(t.SendGetDataFrame());
}

// ================================================================ values, curve, points

TEST(TavoReference, GaussianOfTheFourValues)
{
    QTemporaryDir dir;
    TTavoTest t(dir.path());
    struct Case {
        const char* what;
        std::array<double, 4> v;  // amplitude, centre, width, offset
        double x;
        double expected;
    };
    const std::vector<Case> cases{
        {"zero width is flat at 0", {50, 10, 0, 7}, 10, 0.0},
        {"zero width far out", {50, 10, 0, 7}, 900, 0.0},
        {"zero amplitude is the offset", {0, 10, 20, 7}, 3, 7.0},
        {"centre", {50, 10, 20, 7}, 10, 57.0},
        {"one width away", {50, 10, 20, 7}, 10 + std::sqrt(20.0), 50 * std::exp(-1.0) + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < 4; ++k) {
            const double v = c.v[std::size_t(k)];
            // Values are numbered from 1 and arrive as a whole part and thousandths: 12.5 would be
            // 12 and 500. Rounding keeps a fraction that is not exact in binary from losing a
            // thousandth.
            t.AddRawData(k + 1, std::uint16_t(v), std::uint16_t(std::lround((v - std::floor(v)) * 1000)));
        }
        EXPECT_NEAR(t.Gauss(c.x), c.expected, 1e-9);
    }
    // Every sample of a flat curve is flat.
    TTavoChartPoints p;
    // Centre 10 and offset 7 remain from the last case. The zero width alone must make the drawn
    // curve 0 throughout.
    t.AddRawData(1, 0, 0);
    t.AddRawData(3, 0, 0);
    p.FillProfiles(t);
    ASSERT_EQ(p.series[2].size(), 1024u);
    for (const TTavoPoint& q : p.series[2])
        ASSERT_EQ(q.y, 0.0);
}

// A hand point takes the sum of its two values as x and the current id as y, and then moves the id
// on: up normally, down in reverse. The second point is therefore (4 + 11.5, 1). Switching to
// reverse steps the id back to the last point drawn, from 2 to 1, and switching back steps it
// forward from 0 to 1.
TEST(TavoPoints, HandPointsRevAndClear)
{
    TTavoChartPoints p;
    p.RevClicked(true);  // nothing drawn yet: the id stays
    EXPECT_EQ(p.ChartTavoTestId, 0);
    p.AddHandPoint(4.0, 10.0, false);
    p.AddHandPoint(4.0, 11.5, false);
    EXPECT_EQ(p.ChartTavoTestId, 2);
    p.RevClicked(true);
    EXPECT_EQ(p.ChartTavoTestId, 1);
    p.AddHandPoint(4.0, 12.0, true);
    EXPECT_EQ(p.ChartTavoTestId, 0);
    p.RevClicked(false);
    EXPECT_EQ(p.ChartTavoTestId, 1);
    ASSERT_EQ(p.series[0].size(), 3u);
    EXPECT_DOUBLE_EQ(p.series[0][1].x, 15.5);
    EXPECT_DOUBLE_EQ(p.series[0][1].y, 1.0);
    EXPECT_DOUBLE_EQ(p.series[0][2].y, 1.0);
    p.Clear();
    EXPECT_EQ(p.ChartTavoTestId, 0);
    for (const auto& s : p.series)
        EXPECT_TRUE(s.empty());
}

TEST(TavoPoints, PairLinesRunToTheLongerSeries)
{
    TTavoChartPoints p;
    for (int i = 0; i < 5; ++i)
        p.series[0].push_back({double(i), 1.5 + i});
    for (double y : {0.0, -0.25, -0.5})
        p.series[1].push_back({double(p.series[1].size()), y});
    // Only the y values are written, the first series on the left. Where the shorter series has
    // run out its field stays empty but keeps its semicolon, so the columns do not shift.
    EXPECT_EQ(p.PairLines(), (QStringList{"1.5;0;", "2.5;-0.25;", "3.5;-0.5;", "4.5;;", "5.5;;"}));
    std::swap(p.series[0], p.series[1]);
    // With the series swapped the left one is the shorter, and its missing value must leave an
    // empty first field.
    EXPECT_EQ(p.PairLines().back(), QStringLiteral(";5.5;"));
}

TEST(TavoLogs, NumbersHaveTwoDecimalsAndTheProgramsSeparator)
{
    // The logs, the labels and the saved chart points, with either separator.
    const QChar was = decimalSeparator();
    // A guard, because a failed ASSERT returns from the middle of the loop and the separator would
    // otherwise stay changed for the tests that follow.
    const auto restore = qScopeGuard([was] { setDecimalSeparator(was); });
    QTemporaryDir dir;
    TTavoChartPoints p;
    p.series[0] = {{0, 1.5}, {1, -0.125}};
    p.series[1] = {{0, 2.0}};
    for (const QChar sep : {u',', u'.'}) {
        SCOPED_TRACE(QString(sep).toStdString());
        setDecimalSeparator(sep);
        const QString d(sep);
        EXPECT_EQ(TavoValues({1.5, -0.25, 1234.567, 0.0}),
                  "1" + d + "50 -0" + d + "25 1234" + d + "57 0" + d + "00");
        // The saved chart points follow the separator but keep their digits: -0.125 is written in
        // full, where the log format would cut it to two decimals.
        EXPECT_EQ(p.PairLines(), (QStringList{"1" + d + "5;2;", "-0" + d + "125;;"}));
        TTavoTest t(dir.path());
        ASSERT_TRUE(t.WriteLog(-3.75));
        // The reading passed in comes first. The other two fields are 0 because this object has
        // received no data from a device.
        EXPECT_EQ(readLines(t.LogPath()), QStringList{"-3" + d + "75 0" + d + "00 0" + d + "00"});
    }
}

TEST(TavoLogs, NamesAreNeverReused)
{
    QTemporaryDir dir;
    const QString a = TavoLogPath(dir.path(), QStringLiteral("tavotest"));
    ASSERT_TRUE(TavoWriteLines(a, {QStringLiteral("first")}));
    // Asked for only when the first file exists, the case in which a reused name would cost that
    // file its contents.
    const QString b = TavoLogPath(dir.path(), QStringLiteral("tavotest"));
    EXPECT_NE(a, b);
    ASSERT_TRUE(TavoWriteLines(b, {QStringLiteral("second")}));
    EXPECT_EQ(readLines(a), QStringList{QStringLiteral("first")});
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith(QStringLiteral("tavotest-")));

    // Two test objects keep their own logs.
    TTavoTest t1(dir.path());
    ASSERT_TRUE(t1.WriteLog(1.0));
    TTavoTest t2(dir.path());
    ASSERT_TRUE(t2.WriteLog(2.0));
    ASSERT_TRUE(t2.WriteLog(3.0));
    EXPECT_NE(t1.LogPath(), t2.LogPath());
    EXPECT_EQ(readLines(t1.LogPath()), QStringList{QStringLiteral("1.00 0.00 0.00")});
    // Further lines of the same object are added to its log and do not replace it.
    EXPECT_EQ(readLines(t2.LogPath()).size(), 2);
}

// ================================================================ runs

// A rotary device that turns at once (or never) and a laser reading that
// counts its calls, so every log line tells when it was taken.
struct FakeBench {
    // Atomic because the session test runs the bench on the run's thread while the test thread
    // reads the counters.
    std::atomic<double> angle{0.0};
    std::atomic<int> laserCalls{0};
    std::atomic<int> rotations{0};
    bool stuck = false;

    // The callbacks point back at this bench, so it has to outlive any run that was given them.
    TTavoRunDevices devices(IClock* clock)
    {
        TTavoRunDevices d;
        d.clock = clock;
        d.laserReading = [this] { return double(++laserCalls); };
        d.rotaryAngle = [this] { return angle.load(); };
        // Reports success even when stuck, so a run can notice the missing movement only from the
        // angle.
        d.rotateByAngle = [this](double a) {
            ++rotations;
            if (!stuck)
                angle = angle + a;
            return true;
        };
        return d;
    }
};

class TavoRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    TTavoRunSettings settings(int count, int series, bool fixed)
    {
        TTavoRunSettings s;
        // One path for all runs of a test. Each run starts the file afresh, which is why the line
        // counts in the tables below hold case after case.
        s.LogFilePath = dir.filePath(QStringLiteral("run.txt"));
        s.RotationInterval = 100;
        s.RotationCount = count;
        s.SeriesCount = series;
        s.Delay = 20;
        s.FixedPosition = fixed;
        s.MoveBrisk = true;
        return s;
    }

    QStringList run(const TTavoRunSettings& s)
    {
        TTavoTestThread r(test, s, bench.devices(&clock), display());
        // Runs on the test's own thread and returns when the run is over, so the display callbacks
        // need no locking. The token's source is gone at once, so this run can never be asked to
        // stop.
        r.Execute(std::stop_source().get_token());
        failure = r.failure();
        return readLines(s.LogFilePath);
    }

    TTavoRunDisplay display()
    {
        TTavoRunDisplay d;
        d.status = [this](const QString& s) { statuses << s; };
        d.UpdateChart = [this](double x, double rot, double laser) { points.push_back({x, rot, laser}); };
        return d;
    }

    QTemporaryDir dir;
    // Takes its folder from dir, which must therefore be declared first.
    TTavoTest test{dir.path()};
    TFakeClock clock;
    FakeBench bench;
    QStringList statuses;
    std::vector<std::array<double, 3>> points;
    QString failure;
};

// Three steps out and three back make six rotations but eight readings, since the start and the
// turning point are each read on their own. Reading 5 is taken at 300 and reading 8 at 0. The log
// lists the way back by rising angle, while the chart points keep the order in which they were
// taken.
TEST_F(TavoRun, ForwardAndBackWritesTheBackwardStepsInPositionOrder)
{
    const QStringList lines = run(settings(3, 1, false));
    ASSERT_EQ(lines.size(), 8);
    // Laser readings 1..8 in the order taken: the last four come reversed.
    EXPECT_EQ(column(lines, 0), (std::vector<double>{1, 2, 3, 4, 8, 7, 6, 5}));
    EXPECT_EQ(column(lines, 5), (std::vector<double>{0, 100, 200, 300, 0, 100, 200, 300}));
    EXPECT_EQ(bench.rotations.load(), 6);
    EXPECT_TRUE(failure.isEmpty());
    EXPECT_EQ(statuses.back(), QStringLiteral("thread -> exit"));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Series: 1, -Point: 3")));
    // Steps counted from -1: forward to 2, back to -1.
    ASSERT_EQ(points.size(), 8u);
    EXPECT_EQ(points[3][0], 2.0);
    EXPECT_EQ(points[7][0], -1.0);
}

// Each pass has count + 1 lines, and there are two passes per series unless the position is fixed.
// So 2 steps in 2 series give 3 x 2 x 2 = 12 lines, and 0 steps still give a reading out and a
// reading back.
TEST_F(TavoRun, SeriesAndFixedPositionTable)
{
    struct Case {
        int count, series;
        bool fixed;
        int lines;
        std::vector<double> firstLaser;  // laser column of the first lines
    };
    const std::vector<Case> cases{
        {3, 1, true, 4, {1, 2, 3, 4}},
        {2, 2, false, 12, {1, 2, 3, 6, 5, 4, 7}},
        {1, 3, true, 6, {1, 2, 3, 4, 5, 6}},
        {0, 1, false, 2, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " x " << c.series << (c.fixed ? " fixed" : ""));
        // Readings are numbered from 1 again in each case. The bench's angle is not reset, and
        // only the laser column is compared.
        bench.laserCalls = 0;
        const QStringList lines = run(settings(c.count, c.series, c.fixed));
        ASSERT_EQ(lines.size(), c.lines);
        const std::vector<double> laser = column(lines, 0);
        EXPECT_EQ(std::vector<double>(laser.begin(), laser.begin() + std::ptrdiff_t(c.firstLaser.size())),
                  c.firstLaser);
    }
}

// The sign is turned for the chart only: the second reading is drawn at -2 and logged as 2.
TEST_F(TavoRun, NegativeDrawsTheLaserNegatedButLogsItAsRead)
{
    TTavoRunSettings s = settings(1, 1, true);
    s.Negative = true;
    const QStringList lines = run(s);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1][2], -2.0);
    EXPECT_EQ(column(lines, 0)[1], 2.0);
}

// The device accepts each turn but stays at 0. The run must give up each wait after its limit, log
// the step with the angle it found and carry on, without calling it a failure.
TEST_F(TavoRun, ARotationThatNeverArrivesIsWaitedForAndTheRunGoesOn)
{
    bench.stuck = true;
    const std::int64_t t0 = clock.nowMs();
    const QStringList lines = run(settings(3, 1, false));
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(statuses.back(), QStringLiteral("thread -> exit"));
    // Every step is logged, each with the angle the device stayed at.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(column(lines, 5), std::vector<double>(8, 0.0));
    EXPECT_EQ(bench.rotations.load(), 6);
    // Each of the six steps waited its 2001 polls of 10 ms.
    EXPECT_GE(clock.nowMs() - t0, 6 * 20000);
    // Six waits of 2001 x 10 ms make 120060 ms. The upper limit leaves almost 3 s a step for the
    // other pauses but not for a second wait.
    EXPECT_LT(clock.nowMs() - t0, 6 * 23000);
}

// Stop pressed while the device turns (forward or backward): the step ends
// there, what was taken is written and the status says the run ended.
TEST_F(TavoRun, StopDuringAStepEndsWithTheExitStatus)
{
    // Rotation 3 is the last one forward and rotation 5 the second one back, so both directions
    // are stopped in mid-step.
    for (int stopAt : {3, 5}) {
        SCOPED_TRACE(stopAt);
        // The fixture is shared by both passes, and stopAt is compared with the rotations of the
        // current pass only.
        statuses.clear();
        bench.rotations = 0;
        std::stop_source stop;
        TTavoRunDevices d = bench.devices(&clock);
        auto rotate = d.rotateByAngle;
        // Wraps the bench's own callback, of which it holds a copy. The stop comes after the turn
        // was made, so the run meets it while dealing with that step.
        d.rotateByAngle = [&, rotate](double a) {
            const bool ok = rotate(a);
            if (bench.rotations.load() == stopAt)
                stop.request_stop();
            return ok;
        };
        const TTavoRunSettings s = settings(3, 2, false);
        TTavoTestThread r(test, s, d, display());
        r.Execute(stop.get_token());
        EXPECT_TRUE(r.failure().isEmpty()) << r.failure().toStdString();
        ASSERT_FALSE(statuses.isEmpty());
        EXPECT_EQ(statuses.back(), QStringLiteral("thread -> exit"));
        EXPECT_EQ(bench.rotations.load(), stopAt);
        // The start line and the steps done before the stopped one.
        EXPECT_EQ(readLines(s.LogFilePath).size(), stopAt <= 3 ? stopAt : stopAt + 1);
    }
}

// The readings are taken as usual, 3 out and 3 back, with no turn between them.
TEST_F(TavoRun, WithoutMovingTheRotaryDeviceIsNotTurned)
{
    TTavoRunSettings s = settings(2, 1, false);
    s.MoveBrisk = false;
    EXPECT_EQ(run(s).size(), 6);
    EXPECT_EQ(bench.rotations.load(), 0);
}

TEST_F(TavoRun, AnUnwritableLogIsAFailure)
{
    TTavoRunSettings s = settings(1, 1, false);
    s.LogFilePath = dir.filePath(QStringLiteral("run.txt/inside.txt"));
    // Makes run.txt an ordinary file, so a path below it cannot be created whatever rights the
    // test runs with. The run must report this before it turns the device.
    ASSERT_TRUE(TavoWriteLines(dir.filePath(QStringLiteral("run.txt")), {}));
    run(s);
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(bench.rotations.load(), 0);
}

// One step at a fixed position gives two readings, each with a data request (7). Between them
// commands 4 and 17 are first sent with 3 and then with the settings' own values, 9 and -2.
TEST(TavoRunDevice, MovingSendsTheSetCommandsAroundEachRotation)
{
    QTemporaryDir dir;
    ScriptedAngularDevice device;
    AngularSysfs sysfs{std::filesystem::path(dir.path().toStdString()) / "sys"};
    sysfs.add(0, "ANGULAR DEVICE", device.slavePath());
    D2xxSetEnvironment(sysfs.environment());
    {
        TTavoTest t(dir.path());
        ASSERT_TRUE(t.Connect());
        TFakeClock clock;
        FakeBench bench;
        TTavoRunSettings s;
        s.LogFilePath = dir.filePath(QStringLiteral("run.txt"));
        s.RotationInterval = 50;
        s.RotationCount = 1;
        s.SeriesCount = 1;
        s.FixedPosition = true;
        s.MoveBrisk = true;
        s.Data2 = 9;
        // The set value is a 16-bit pattern: 0xFFFE goes out as FE FF and reads back as -2 when
        // taken as signed.
        s.Data3 = 0xFFFE;
        TTavoTestThread r(t, s, bench.devices(&clock));
        r.Execute(std::stop_source().get_token());
        ASSERT_TRUE(waitUntil([&] { return device.commandCount() == 6; }));
        std::vector<std::pair<int, int>> sent;  // command, value
        for (const auto& f : device.commands())
            sent.push_back({f[1], std::int16_t(f[8] | (f[9] << 8))});
        EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{7, 0}, {4, 3}, {17, 3}, {4, 9}, {17, -2}, {7, 0}}));
    }
    // Done by hand because this test does not use the fixture whose TearDown resets the
    // environment. The inner scope has already ended the test object's use of the device.
    D2xxSetEnvironment(TD2xxEnvironment{});
}

// ================================================================ session

// A test object that checks, as it goes, that no run is still using it.
class WatchedTest final : public TTavoTest {
public:
    // Keeps a reference to the caller's pointer, not its value, because the session's address is
    // filled in only after the session has been built.
    WatchedTest(const QString& folder, const TTavoSession*& session, std::atomic<int>& runsAtFree)
        : TTavoTest(folder), m_session(session), m_runsAtFree(runsAtFree)
    {
    }
    // Adds one to the count if the session still has a run active at the moment its test object is
    // freed. While the pointer is null nothing is counted.
    ~WatchedTest() override { m_runsAtFree += m_session && m_session->RunActive() ? 1 : 0; }

private:
    const TTavoSession*& m_session;
    std::atomic<int>& m_runsAtFree;
};

// The run uses the test object from its own thread, so Close() has to stop and join the run first
// and free the object afterwards. WatchedTest checks that order from inside its destructor.
TEST(TavoSession, HidingMidRunJoinsTheRunBeforeFreeingTheTest)
{
    QTemporaryDir dir;
    const TTavoSession* watched = nullptr;
    std::atomic<int> runsAtFree{0};
    FakeBench bench;
    std::atomic<int> finished{0};
    {
        TTavoSession session([&]() -> std::unique_ptr<TTavoTest> {
            return std::make_unique<WatchedTest>(dir.path(), watched, runsAtFree);
        });
        watched = &session;
        session.Open();
        ASSERT_NE(session.Test(), nullptr);
        TTavoRunSettings s;
        s.LogFilePath = dir.filePath(QStringLiteral("run.txt"));
        s.RotationInterval = 10;
        s.RotationCount = 1000;
        s.SeriesCount = 1000;
        s.Delay = 60000;  // a real-time step far longer than the test
        TTavoRunDisplay d;
        d.finished = [&] { ++finished; };
        testsupport::TStopNotingClock clock;
        ASSERT_TRUE(session.StartRun(s, bench.devices(&clock), d));
        EXPECT_FALSE(session.StartRun(s, bench.devices(&clock), d));  // one at a time
        // The first reading shows that the run has started. Its next 60 s pause is what Close()
        // has to interrupt.
        ASSERT_TRUE(waitUntil([&] { return bench.laserCalls.load() >= 1; }, 60000));
        EXPECT_TRUE(session.RunActive());

        // Set before Close(), so that what the run sleeps while it is being joined is counted.
        clock.stopping = true;
        session.Close();
        // The run ended at the close within the slice it was sleeping, not
        // after the rest of its 60 s step.
        EXPECT_LE(clock.afterStop.load(), 50);
        EXPECT_EQ(session.Test(), nullptr);
        EXPECT_FALSE(session.RunActive());
        // The notice has come by the time Close() returns, and only once: the refused second start
        // was given the same callback and must not have used it.
        EXPECT_EQ(finished.load(), 1);

        // Shown again: a new test object and a new run may start.
        session.Open();
        s.Delay = 0;
        s.RotationCount = 1;
        s.SeriesCount = 1;
        ASSERT_TRUE(session.StartRun(s, bench.devices(nullptr), d));
        ASSERT_TRUE(waitUntil([&] { return finished.load() == 2; }, 5000));
        // The run ended by itself, so collecting it must bring back no text.
        EXPECT_TRUE(session.ReapRun().isEmpty());
    }
    // Read after the session is gone, so it covers the object freed by Close() as well as the one
    // the session still held at its end.
    EXPECT_EQ(runsAtFree.load(), 0);
}

} // namespace
} // namespace zyl::service
