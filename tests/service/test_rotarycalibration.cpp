// The rotary device's calibration against the reference table, run in
// virtual time with a scripted table, device and laser angle.

#include "service/rotarycalibration.h"

#include "core/language.h"
#include "core/numberformat.h"
#include "link/clock.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to live in QString's
// own namespace, which the Qt macros open when Qt is built with one. A failed comparison then
// prints readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace zyl {
namespace {

using namespace rotarycal;

// Halves to the even neighbour, written out without the library's rounding.
long roundHalfEven(double x)
{
    // floor and not a cast, because a cast truncates towards zero. For -2.5 the floor is -3 and
    // the rest 0.5; -3 is odd, so the result is -2. For 2.5 the floor 2 is even and stays.
    const double f = std::floor(x);
    const double r = x - f;
    long n = long(f);
    // The remainder of a negative odd number is -1 in C++, so the test is for non-zero and not for
    // 1.
    if (r > 0.5 || (r == 0.5 && (n % 2 != 0)))
        ++n;
    return n;
}

// The table reaches every step at once, except the one it refuses.
class FakeTable final : public IReferenceTable {
public:
    bool GoToHomePosition() override { return SetRotaryPosition(0); }
    // A refused move still counts in sent and still returns true. The failure shows only when the
    // position is read back, which is what the calibration has to notice.
    bool SetRotaryPosition(int step) override
    {
        ++sent;
        // The second modulo folds negative steps into 0..71: -1 gives -1, then 71, and 72 gives 0.
        const int s = ((step % Steps) + Steps) % Steps;
        if (s != refused.load())
            pos.store(s);
        return true;
    }
    int GetActualRotaryPosition() const override { return pos.load(); }
    bool isConnected() const override { return connected.load(); }

    // Atomics, because the calibration thread moves the table while the test's thread owns the
    // object.
    std::atomic<int> pos{0};
    // A folded step is never negative, so -1 refuses nothing.
    std::atomic<int> refused{-1};
    std::atomic<int> sent{0};
    std::atomic<bool> connected{true};
};

// Deviations in eighths of an arcsecond, so every sum and mean is exact and
// some grid values fall on halves of a tenth.
double rawDeviation(int step)
{
    // The remainder runs from 0 to 22, so the result lies between -1.375 and 1.375. Step 0 gives
    // -11 * 0.125 = -1.375, step 3 gives 111 % 23 = 19 and so 1.0.
    return double((step * 37) % 23 - 11) * 0.125;
}

// What the laser reads: its display is zeroed at step 0.
double deviation(int step)
{
    // Step 0 holds the smallest raw value, so no deviation is negative. Step 3 gives 1.0 + 1.375 =
    // 2.375.
    return rawDeviation(step) - rawDeviation(0);
}

// Wires the calibration's environment to the fakes and runs it to its end. The callbacks hold
// this, so a Bench has to stay in place and outlive the thread that run() starts.
struct Bench {
    explicit Bench(double offset = 9000.0) : offset(offset)
    {
        env.table = table;
        env.clock = &clock;
        env.folder = dir.path();
        env.deviceConnected = [this] { return deviceUp.load(); };
        // The position changes only on request: offset 9000 with the table at step 2 gives 45000.
        // A disconnected or frozen device leaves the old value standing, so a frozen one reports
        // 0.0 at each step.
        env.requestAbsolutePosition = [this] {
            if (deviceUp.load() && !deviceFrozen.load())
                absolute.store(this->offset + table->pos.load() * StepAngle);
        };
        env.absolutePosition = [this] { return absolute.load(); };
        env.measuredAngle = [this]() -> std::optional<double> {
            // Counts readings from 0 across the whole run, so n / Steps is the series and n %
            // Steps the point within it as long as each point is read once.
            const int n = angleReads++;
            // The stop is requested from inside the calibration thread, in the middle of a
            // reading. This makes the moment exact, and the reading itself is still delivered.
            if (n == stopAtRead && worker)
                worker->requestStop();
            if (n >= angleGoneAt)
                return std::nullopt;
            // The sixteenth series reads far off: it is never averaged.
            const double off = n / Steps == SeriesCount - 1 ? 1000.0 : 0.0;
            // The table's nominal angle plus its deviation, as the laser would see it: step 3
            // reads 54000 + 2.375. The position is taken once so that both terms belong to the
            // same step.
            const int p = table->pos.load();
            return p * StepAngle + deviation(p) + off;
        };
        env.zeroReading = [this] { ++zeroed; };
    }

    // Returns after the thread has been joined, so the caller reads its state, its files and the
    // counters without racing it.
    std::unique_ptr<TCalibrationThread> run()
    {
        auto t = std::make_unique<TCalibrationThread>(env);
        // Set before start() and cleared after join(), so the plain pointer is not written while
        // the thread can read it.
        worker = t.get();
        t->setWaitTimeBeforeCaptureTimeout(300);
        t->start();
        t->join();
        worker = nullptr;
        return t;
    }
    QString file(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    QStringList lines(const char* name) const
    {
        QFile f(file(name));
        // A missing file gives an empty list, which the callers' size assertions then report.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromLatin1(f.readAll());
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        QStringList l = text.split(QStringLiteral("\r\n"));
        // The text ends in a line break, so split() leaves an empty piece after it. Dropping it
        // keeps the list's size equal to the number of lines.
        l.removeLast();
        return l;
    }
    // Where the device's position `y` (mod one turn) has its step.
    int stepAt(double y) const
    {
        // Inverts offset + step * StepAngle. fmod keeps the sign of its first argument, hence the
        // added turn: with offset 9000, y = -9000 gives -18000, then 1278000, which is step 71.
        double r = std::fmod(y - offset, FullTurn);
        if (r < 0)
            r += FullTurn;
        // A remainder just under a full turn rounds to 72, which the modulo brings back to step 0.
        return int(std::lround(r / StepAngle)) % Steps;
    }

    // The device's absolute position with the table at step 0, in arcseconds like StepAngle.
    double offset;
    // The folder is removed together with the Bench, so output files have to be read while it
    // still exists.
    QTemporaryDir dir;
    TFakeClock clock{1000};
    std::shared_ptr<FakeTable> table = std::make_shared<FakeTable>();
    TCalibrationEnv env;
    std::atomic<double> absolute{0.0};
    std::atomic<bool> deviceUp{true};
    // Unlike a device that is down, a frozen one still reports itself connected.
    std::atomic<bool> deviceFrozen{false};
    std::atomic<int> angleReads{0};
    std::atomic<int> zeroed{0};
    // Readings count from 0, so -1 means no stop.
    int stopAtRead = -1;
    int angleGoneAt = 1 << 30;
    TCalibrationThread* worker = nullptr;
};

// The device's positions lie half a step beside the grid, so each grid
// point is the mean of the two steps around it.
void expectCorrectionTable(const Bench& b)
{
    // An assertion failing here leaves only this helper; the calling test carries on.
    const QStringList cal = b.lines("calibration_final.cal");
    ASSERT_EQ(cal.size(), 101);
    EXPECT_EQ(cal[0], QStringLiteral("index;value"));
    int ties = 0;
    for (int i = 0; i < 100; ++i) {
        const int word = 100 + i;
        // Words 172 to 199 lie beyond the 72 grid points and are expected to hold zero.
        long v = 0;
        if (i < Steps) {
            const double x = i * StepAngle;
            // With offset 9000, grid point 0 lies between step 71 (0.625) and step 0 (0). The mean
            // 0.3125 is 3.125 tenths, so the line reads "100 [199];-3".
            const double mean = (deviation(b.stepAt(x - 9000.0)) + deviation(b.stepAt(x + 9000.0))) / 2.0;
            const double tenths = 10.0 * mean;
            // Comparing with 0.5 exactly is sound here, as the deviations are multiples of an
            // eighth and nothing has been rounded yet.
            ties += tenths - std::floor(tenths) == 0.5;
            // The table holds the correction, so its sign is opposite to the deviation's.
            v = -roundHalfEven(tenths);
        }
        EXPECT_EQ(cal[i + 1], QStringLiteral("%1 [%2];%3").arg(word).arg(2 * word - 1).arg(v)) << "word " << word;
    }
    EXPECT_GT(ties, 0) << "the fixture no longer checks the rounding of halves";
}

// The parameter is the device's absolute position at step 0.
class CompleteRun : public ::testing::TestWithParam<double> {};

TEST_P(CompleteRun, WritesTheAveragedInterpolatedTable)
{
    Bench b(GetParam());
    const auto t = b.run();
    EXPECT_EQ(t->CalibrationState(), QStringLiteral("success"));
    EXPECT_FALSE(t->failed());
    const TCalibrationSnapshot s = t->snapshot();
    EXPECT_EQ(s.seriesIndex, SeriesCount);
    EXPECT_FALSE(s.running);
    EXPECT_EQ(b.zeroed.load(), 1);
    EXPECT_EQ(b.angleReads.load(), SeriesCount * Steps);
    // The wait between points is the one set, not the default.
    EXPECT_LT(b.clock.nowMs(), 16LL * 72 * 3500);
    // The sixteenth series reads 1000 too high. Were it averaged in with the rest, each mean would
    // move by 62.5 and the table would not match.
    expectCorrectionTable(b);

    const QStringList raw = b.lines("calibration.txt");
    // A heading and 72 positions, then for each of the 16 series a title and 72 values: 73 + 16 *
    // 73 = 1241 lines.
    ASSERT_EQ(raw.size(), 1 + Steps + SeriesCount * (1 + Steps));
    EXPECT_EQ(raw[0], QStringLiteral("AbsolutePosition"));
    // Fifteen digits, because the default six would turn 1287000 into 1.287e+06.
    EXPECT_EQ(raw[1], QString::number(GetParam(), 'g', 15));
    EXPECT_EQ(raw[1 + Steps], QStringLiteral("series 1"));
    EXPECT_EQ(raw[1 + Steps + 1 + 3].toDouble(), deviation(3));
    // The raw file does keep the series that the averaging leaves out: 0.625 + 1000.
    EXPECT_EQ(raw.last().toDouble(), deviation(71) + 1000.0);
}

// Positions beside the grid, across the 360° mark, and from the middle.
INSTANTIATE_TEST_SUITE_P(Offsets, CompleteRun, ::testing::Values(9000.0, 1287000.0, 657000.0, -9000.0));

TEST(RotaryCalibrationRun, StoppedInTheSecondSeriesAveragesTheFirst)
{
    Bench b;
    // Reading 82 is the eleventh point of the second series, so exactly one series is complete.
    // Its deviations repeat in each series, so the expected table is that of a full run.
    b.stopAtRead = Steps + 10;
    const auto t = b.run();
    EXPECT_EQ(t->CalibrationState(), QStringLiteral("terminated"));
    EXPECT_EQ(t->snapshot().seriesIndex, 1);
    expectCorrectionTable(b);
}

struct FailureCase {
    const char* name;
    std::function<void(Bench&)> arrange;
    // Not looked at when key is set, as the translated text is compared instead.
    QString state;     // the state the run ends in (a prefix)
    bool rawFile;      // calibration.txt written
    const char* key = nullptr;  // the state's text in the program's language, if it has one
};

class RotaryCalibrationFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RotaryCalibrationFailure, EndsInAnErrorStateWithoutATable)
{
    const FailureCase& c = GetParam();
    TLista_Jezyk texts;
    if (c.key)
        texts.Add(QLatin1String(c.key), QStringLiteral("t\u0142umaczenie %s %s"));
    Lista_Jezyk().Merge(texts);
    // The language list is global to the program. The guard empties it on each way out, so a
    // translation cannot leak into the next case.
    const auto untranslate = qScopeGuard([] { Lista_Jezyk().Clear(); });
    Bench b;
    // The faults are set before run() starts the thread, which sees them from its first step on.
    c.arrange(b);
    const auto t = b.run();
    const QString state = c.key ? QStringLiteral("t\u0142umaczenie") : c.state;
    EXPECT_TRUE(t->CalibrationState().startsWith(state)) << t->CalibrationState().toStdString();
    // Checked for translated states too, so failed() must not depend on the English wording.
    EXPECT_TRUE(t->failed());
    EXPECT_FALSE(t->snapshot().running);
    EXPECT_FALSE(QFileInfo::exists(b.file("calibration_final.cal")));
    EXPECT_EQ(QFileInfo::exists(b.file("calibration.txt")), c.rawFile);
}

// Refusing 71 blocks the way home because the fake folds -1 into 71, while the error text keeps
// the -1 that was asked for. Reading 30 falls in the first series, so a stop there leaves no
// complete series to average. The last argument turns each name into part of a test name, so names
// have to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Failures, RotaryCalibrationFailure,
    ::testing::Values(
        FailureCase{"TableFailsAtStep17", [](Bench& b) { b.table->refused = 17; },
                    QStringLiteral("old rotary error 17"), true},
        FailureCase{"TableFailsOnTheWayHome", [](Bench& b) { b.table->refused = 71; },
                    QStringLiteral("old rotary error -1"), true},
        FailureCase{"DevicePositionsConstant", [](Bench& b) { b.deviceFrozen = true; },
                    QStringLiteral("calibration data error"), true},
        FailureCase{"DeviceNotConnected", [](Bench& b) { b.deviceUp = false; },
                    QStringLiteral("rotary device not connected"), false, "RotaryKalibUrzadzenieNiepodlaczone"},
        FailureCase{"TableNotConnected", [](Bench& b) { b.table->connected = false; },
                    QStringLiteral("old rotary not connected"), false, "RotaryKalibStolNiepodlaczony"},
        FailureCase{"StoppedInTheFirstSeries", [](Bench& b) { b.stopAtRead = 30; },
                    QStringLiteral("calibration data error"), true},
        FailureCase{"AngleNoLongerFed", [](Bench& b) { b.angleGoneAt = 30; },
                    QStringLiteral("terminated: the angle"), true},
        FailureCase{"AngleNoLongerFedTranslated", [](Bench& b) { b.angleGoneAt = 30; }, QString(), true,
                    "RotaryKalibBrakKata"},
        FailureCase{"FolderNotWritable",
                    [](Bench& b) { b.env.folder = QDir(b.dir.path()).filePath(QStringLiteral("missing/deeper")); },
                    QStringLiteral("file error"), false},
        FailureCase{"FolderNotWritableTranslated",
                    [](Bench& b) { b.env.folder = QDir(b.dir.path()).filePath(QStringLiteral("missing/deeper")); },
                    QString(), false, "RotaryKalibBladPliku"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RotaryCalibrationRun, TableFailingAtStep17StopsTryingAfterTwentyAttempts)
{
    Bench b;
    b.table->refused = 17;
    const auto t = b.run();
    const TCalibrationSnapshot s = t->snapshot();
    // 3 moves home, 17 reached, then 20 tries at step 17.
    EXPECT_EQ(b.table->sent.load(), 3 + 16 + 20);
    // Step 0 is reached by the moves home, which is why steps 1 to 16 cost 16 moves. Point 17 is
    // the one that failed, and its slot keeps NoValue.
    EXPECT_EQ(s.pointIndex, 17);
    EXPECT_EQ(s.series[0][16], deviation(16));
    EXPECT_EQ(s.series[0][17], NoValue);
}

TEST(RotaryCalibrationPositions, AcceptsOnlyOneTurnInFiveDegreeSteps)
{
    // Builds the ideal device: 72 positions exactly one step apart, counting up from offset.
    auto even = [](double offset) {
        TCalibrationSeries a{};
        for (int q = 0; q < Steps; ++q)
            a[std::size_t(q)] = offset + q * StepAngle;
        return a;
    };
    struct Case {
        const char* name;
        std::function<void(TCalibrationSeries&)> change;
        bool valid;
    };
    // Single errors of 900 and 1500 pass and one of 2000 does not, so the tolerance lies between
    // 1500 and 2000. TurnsBackHalfway jumps half a turn between points 35 and 36 and then counts
    // down. NaN has its own case because comparisons with it are false, so a check for values out
    // of range would let it through.
    const Case cases[] = {
        {"Even", [](TCalibrationSeries&) {}, true},
        {"SmallErrors", [](TCalibrationSeries& a) { a[5] += 900; a[40] -= 1500; }, true},
        {"Constant", [](TCalibrationSeries& a) { a.fill(123.0); }, false},
        // A device that counts down as the table turns forward.
        {"Backwards", [](TCalibrationSeries& a) { std::reverse(a.begin(), a.end()); }, true},
        {"BackwardsWithSmallErrors",
         [](TCalibrationSeries& a) { std::reverse(a.begin(), a.end()); a[5] += 900; }, true},
        {"TurnsBackHalfway", [](TCalibrationSeries& a) { std::reverse(a.begin() + 36, a.end()); }, false},
        {"OneMissing", [](TCalibrationSeries& a) { a[30] = NoValue; }, false},
        {"TwoSwapped", [](TCalibrationSeries& a) { std::swap(a[10], a[11]); }, false},
        {"OneRepeated", [](TCalibrationSeries& a) { a[20] = a[19]; }, false},
        {"HalfDegreeOff", [](TCalibrationSeries& a) { a[50] += 2000; }, false},
        {"NotFinite", [](TCalibrationSeries& a) { a[0] = std::nan(""); }, false},
    };
    // The verdict must not depend on where the device starts: 1290000 passes the full turn at step
    // 1, and -50000 stays negative up to step 2.
    for (double offset : {0.0, 1290000.0, -50000.0})
        for (const Case& c : cases) {
            // A fresh series for each case, since change() alters it in place.
            TCalibrationSeries a = even(offset);
            c.change(a);
            EXPECT_EQ(TCalibrationThread::AbsolutePositionsValid(a), c.valid) << c.name << " at " << offset;
        }
}

TEST(RotaryCalibrationTable, ADeviceCountingDownGetsItsTable)
{
    // Positions 9000, -9000, -27000, ...: each grid point lies between two
    // steps counted backwards; series 0 is averaged (series 1 is the last).
    std::array<TCalibrationSeries, SeriesCount> series{};
    for (auto& s : series)
        s.fill(NoValue);
    TCalibrationSeries absolute{};
    for (int q = 0; q < Steps; ++q) {
        absolute[std::size_t(q)] = 9000.0 - q * StepAngle;
        series[0][std::size_t(q)] = deviation(q);
        // Marks the last series begun. Averaging it in would shift the means by about 500.
        series[1][std::size_t(q)] = 1000.0;
    }
    const auto lines = TCalibrationThread::Corrections(absolute, series);
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 101);
    for (int i = 0; i < Steps; ++i) {
        // Grid point 0 lies between steps 0 and 1: the mean of 0 and 1.75 is 0.875, so the word is
        // -9. Grid point 1 lies between steps 71 and 0, as step 71 stands at 27000 after adding
        // one turn.
        const double mean = (deviation((Steps - i) % Steps) + deviation((Steps + 1 - i) % Steps)) / 2.0;
        EXPECT_EQ((*lines)[i + 1], QStringLiteral("%1 [%2];%3").arg(100 + i).arg(199 + 2 * i).arg(-roundHalfEven(10.0 * mean)))
            << "grid point " << i;
    }
}

TEST(RotaryCalibrationTable, RawNumbersUseTheProgramsSeparator)
{
    const QChar was = decimalSeparator();
    // The separator is global, so it is put back even when an assertion ends the test early.
    const auto restore = qScopeGuard([was] { setDecimalSeparator(was); });
    std::array<TCalibrationSeries, SeriesCount> series{};
    for (auto& s : series)
        s.fill(NoValue);
    TCalibrationSeries absolute{};
    absolute.fill(NoValue);
    absolute[0] = 9000.5;
    series[0][0] = -1.25;
    series[0][1] = 0.0001;
    for (const QChar sep : {u',', u'.'}) {
        setDecimalSeparator(sep);
        const QStringList l = TCalibrationThread::RawLines(absolute, series);
        ASSERT_EQ(l.size(), 1 + Steps + SeriesCount * (1 + Steps));
        EXPECT_EQ(l[1], QStringLiteral("9000") + sep + u'5');
        // NoValue is written out as a plain number, the same under both separators.
        EXPECT_EQ(l[2], QStringLiteral("99999999"));
        EXPECT_EQ(l[1 + Steps], QStringLiteral("series 1"));
        EXPECT_EQ(l[2 + Steps], QStringLiteral("-1") + sep + QStringLiteral("25"));
        EXPECT_EQ(l[3 + Steps], QStringLiteral("0") + sep + QStringLiteral("0001"));
    }
}

TEST(RotaryCalibrationInterpolation, EveryGridPointOrNoTable)
{
    TBriskInterpolator bi;
    // Equal values make each interpolation give -1, also grid point 0, which lies between the last
    // position and the first across the full turn.
    for (int q = 0; q < Steps; ++q)
        bi.Data.push_back({9000.0 + q * StepAngle, 1.0});
    const auto ok = bi.Calc();
    ASSERT_TRUE(ok.has_value());
    for (double v : *ok)
        EXPECT_EQ(v, -1.0);
    // A position past one turn still gives every grid point its word.
    bi.Data[71].X = FullTurn + 9000.0;
    const auto past = bi.Calc();
    ASSERT_TRUE(past.has_value());
    EXPECT_EQ((*past)[70], -1.0);
    // No table rather than one with words shifted or made up.
    bi.Data[30].X = std::nan("");
    EXPECT_FALSE(bi.Calc().has_value());
    // Puts back the original 9000 + 30 * 18000, so that the infinite value is the only thing wrong
    // in the next check.
    bi.Data[30].X = 549000.0;
    bi.Data[31].Y = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(bi.Calc().has_value());
    EXPECT_FALSE(TBriskInterpolator{}.Calc().has_value());
}

TEST(RotaryCalibrationInterpolation, PositionsOnTheGridGiveTheirOwnValues)
{
    // A device whose positions fall on the grid, 0° included: each grid
    // point is its own step's value, the first as well.
    TBriskInterpolator bi;
    for (int q = 0; q < Steps; ++q)
        bi.Data.push_back({q * StepAngle, q + 1.0});
    const auto c = bi.Calc();
    ASSERT_TRUE(c.has_value());
    // Grid point 0 has to be -1; mixing in its neighbour across the full turn, whose value is 72,
    // would show at once.
    for (int i = 0; i < Steps; ++i)
        EXPECT_EQ((*c)[std::size_t(i)], -(i + 1.0)) << "grid point " << i;
    // And through the whole table, one turn off being the same device.
    for (const double offset : {0.0, FullTurn, -FullTurn}) {
        TCalibrationSeries absolute{};
        for (int q = 0; q < Steps; ++q)
            absolute[std::size_t(q)] = offset + q * StepAngle;
        std::array<TCalibrationSeries, SeriesCount> series{};
        for (auto& s : series)
            s.fill(NoValue);
        // Tenths of q + 1, so the words come out as whole numbers: step 71 holds 7.2 and gives
        // -72. Both series are equal, so leaving the last one out changes nothing.
        for (int q = 0; q < Steps; ++q)
            series[0][std::size_t(q)] = series[1][std::size_t(q)] = (q + 1) / 10.0;
        const auto lines = TCalibrationThread::Corrections(absolute, series);
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ((*lines)[1], QStringLiteral("100 [199];-1"));
        EXPECT_EQ((*lines)[72], QStringLiteral("171 [341];-72"));
    }
}

TEST(RotaryCalibrationInterpolation, LinearBetweenTwoPoints)
{
    EXPECT_EQ(TBriskInterpolator::LinearInterpolation({0, 1}, {10, 3}, 5), 2.0);
    // The value falls from 4 to 0 over 20, so halfway it is 4 - 4 * 10 / 20 = 2.
    EXPECT_EQ(TBriskInterpolator::LinearInterpolation({-10, 4}, {10, 0}, 0), 2.0);
    // Two points with the same X have no slope. The result is 0 instead of a division by zero, and
    // neither point's own value.
    EXPECT_EQ(TBriskInterpolator::LinearInterpolation({7, 4}, {7, 9}, 7), 0.0);
}

} // namespace
} // namespace zyl
