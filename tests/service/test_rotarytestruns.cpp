// The rotary device's test runs against a scripted device, a scripted
// reference table and virtual time.

#include "core/numberformat.h"
#include "link/clock.h"
#include "link/reftable/referencetable.h"
#include "service/rotarytestruns.h"
#include "tests/service/fakerotarytestdevice.h"
#include "tests/support/stopnotingclock.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

using namespace zyl;
using zyl::testsupport::TFakeRotaryTestDevice;

namespace {

// A reference table that takes a step only on the n-th "Axx" for it.
class TScriptedTable final : public IReferenceTable {
public:
    explicit TScriptedTable(int triesNeeded) : m_triesNeeded(triesNeeded) {}
    bool GoToHomePosition() override { return SetRotaryPosition(0); }
    // Returns true for each request, reached or not, so a caller learns the outcome only by
    // reading the position back. With three tries needed, the requests 0, 0, 0 leave the position
    // at 50, 50 and then 0.
    bool SetRotaryPosition(int step) override
    {
        std::lock_guard lk(m_mx);
        m_sent.push_back(step);
        // A request for another step starts the count again, so tries for one step never count
        // towards the next.
        if (step != m_lastAsked) {
            m_lastAsked = step;
            m_tries = 0;
        }
        // The count runs on past the number needed, so asking again for a step just reached
        // succeeds at the first try.
        if (++m_tries >= m_triesNeeded)
            m_position = step;
        // The handler runs with m_mx held, and std::mutex is not recursive: it must work from its
        // two arguments and not call sent() or GetActualRotaryPosition().
        if (onMove)
            onMove(step, m_position == step);
        return true;
    }
    int GetActualRotaryPosition() const override
    {
        std::lock_guard lk(m_mx);
        return m_position;
    }
    bool isConnected() const override { return connected; }
    std::vector<int> sent() const
    {
        std::lock_guard lk(m_mx);
        return m_sent;
    }

    bool connected = true;
    std::function<void(int, bool)> onMove;

private:
    mutable std::mutex m_mx;
    int m_triesNeeded;
    int m_tries = 0;
    int m_lastAsked = -1000;
    // The tests ask for 0, 1, 2, 5, 10 and 71. Starting at a position outside these keeps a step
    // from looking reached before its tries are used up.
    int m_position = 50;
    std::vector<int> m_sent;
};

// Splits at CR LF and drops the empty item that follows the last line end. A file that cannot be
// opened gives the same empty list as an empty file. Without the Text flag the line ends arrive as
// written, so a log with bare LF would come back as one line.
QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    QStringList l = QString::fromUtf8(all).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

class RotaryTestRuns : public ::testing::Test {
protected:
    // Each call gives a fresh context on the fixture's device, clock and folder, so a test can
    // replace a member in its own copy. The fixed date and time make log names predictable and
    // make runs in one folder compete for the same name.
    TRotaryTestContext context()
    {
        TRotaryTestContext c;
        c.device = dev.device();
        c.clock = &clock;
        c.logFolder = dir.path();
        c.now = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
        return c;
    }

    TFakeRotaryTestDevice dev;
    TFakeClock clock{1000};
    QTemporaryDir dir;
    // A stop once requested cannot be withdrawn, so tests that run a body several times after a
    // stop assign a new source.
    std::stop_source stop;
    TRotaryTestRecord rec;
};

} // namespace

// A turn is 1,296,000 arc seconds. Steps of 7200 divide it into 180 and steps of 1800 into 720,
// and the run makes one step fewer than that: 179 and 719 rotations, with one log line for each.
TEST_F(RotaryTestRuns, StabilisationStepsRoundTheTurnAndLogsEveryStep)
{
    struct TCase {
        int step;
        int lines;
    };
    for (const TCase c : {TCase{7200, 179}, TCase{1800, 719}}) {
        SCOPED_TRACE(c.step);
        TRotaryTestRecord r;
        dev.rotations.clear();
        // The device keeps the position it was turned to, so the second case has to start from
        // zero again for its last position to be 719 x 1800.
        dev.absolute.store(0.0);
        StabilizationTest(context(), {c.step, 1, 300})(r, stop.get_token());
        const auto rot = dev.rotationsSoFar();
        ASSERT_EQ(int(rot.size()), c.lines);
        EXPECT_TRUE(std::all_of(rot.begin(), rot.end(), [&](double a) { return a == c.step; }));
        const QStringList lines = readLines(r.logPath());
        // The position is the first field. For 7200 it must read 179 x 7200 = 1288800.00, written
        // with a point, so this comparison relies on the program's separator being a point here.
        ASSERT_EQ(lines.size(), c.lines);
        // The device follows its commands: the last position is n - 1 steps on.
        EXPECT_EQ(lines.last().split(QLatin1Char(';')).first(),
                  QString::number(double(c.lines) * c.step, 'f', 2));
        EXPECT_NE(r.state(), TRotaryTestState::Failed) << r.error().toStdString();
    }
}

TEST(RotaryTestLogs, StabilisationNumbersUseTheProgramsSeparatorStepComparisonAPoint)
{
    // The separator is one setting for the whole program, which the log functions read for
    // themselves. It is put back at the end because other tests compare text written with it.
    const QChar was = decimalSeparator();
    const std::vector<TRotaryTestRow> rows{{1800.5, -0.26, 2.126, 3.0}};
    for (const QChar sep : {u',', u'.'}) {
        SCOPED_TRACE(QString(sep).toStdString());
        setDecimalSeparator(sep);
        const QString d(sep);
        EXPECT_EQ(StabilizationLogLines(rows), QStringList{"1800" + d + "50;-0" + d + "26;2" + d + "13;3" + d + "00"});
        // The two heading lines come first, so the first row is at index 2. One decimal is kept,
        // -0.26 becoming -0.3, and the point stays whichever separator is set.
        EXPECT_EQ(StepComparisonLogLines(rows).at(2), QStringLiteral("1800.5;-0.3;2.1;3.0"));
    }
    setDecimalSeparator(was);
}

TEST_F(RotaryTestRuns, StabilisationStoppedAfterThreeStepsLogsThree)
{
    // Stopped as the fourth step begins: three steps were measured (the
    // fourth, whose window read nothing, is not logged).
    dev.onRotate = [this](int n, double) {
        if (n == 4)
            stop.request_stop();
    };
    // The device wanders while it is sampled: the range shows it.
    std::atomic<int> reads{0};
    auto c = context();
    // Successive reads fall 1.5 below and 1.5 above the true position, so a window with at least
    // two readings spans exactly 3.00, the fourth field checked below.
    c.device.AbsoluteValue = [&] { return dev.absolute.load() + (reads++ % 2 ? 1.5 : -1.5); };
    StabilizationTest(c, {7200, 1, 300})(rec, stop.get_token());
    const QStringList lines = readLines(rec.logPath());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(rec.size(), 3u);
    EXPECT_EQ(lines[0].split(QLatin1Char(';')).value(3), QStringLiteral("3.00"));
    // The stamp in the name comes from the context's fixed time, 4 March 2026 at 05:06:07.
    EXPECT_TRUE(QFileInfo(rec.logPath()).fileName().startsWith(QStringLiteral("stabTest-20260304-050607")));
}

// The range is the window's: the position read after it (here 105 after
// ten readings of 100) is the step's position, not one of its readings. A
// step stopped before its window read anything is not logged.
TEST_F(RotaryTestRuns, StabilisationRangeIsTheWindowsReadingsOnly)
{
    std::atomic<int> readsThisStep{0};
    // Restarting the count at each rotation ties the readings to their step. The stop at the
    // second rotation leaves the first step as the only one logged.
    dev.onRotate = [&](int n, double) {
        readsThisStep = 0;
        if (n == 2)
            stop.request_stop();
    };
    auto c = context();
    // 300 ms: ten readings in the window, the eleventh is the one after it.
    c.device.AbsoluteValue = [&] { return ++readsThisStep <= 10 ? 100.0 : 105.0; };
    StabilizationTest(c, {7200, 1, 300})(rec, stop.get_token());
    const auto rows = rec.rows();
    ASSERT_EQ(rows.size(), 1u);
    // The eleventh reading is the step's position. Had it also counted as one of the window's
    // readings, the range would be 105 - 100 = 5 instead of 0.
    EXPECT_DOUBLE_EQ(rows[0][0], 105.0);
    EXPECT_DOUBLE_EQ(rows[0][1], 100.0);
    EXPECT_DOUBLE_EQ(rows[0][2], 100.0);
    EXPECT_DOUBLE_EQ(rows[0][3], 0.0);
    EXPECT_EQ(readLines(rec.logPath()), QStringList{formatFixed(105.0, 2) + ";" + formatFixed(100.0, 2) + ";" +
                                                    formatFixed(100.0, 2) + ";" + formatFixed(0.0, 2)});
}

// Three runs with the same time stamp want the same file name. Each must find a free one and leave
// the earlier logs with their single line.
TEST_F(RotaryTestRuns, LogsAreNeverOverwritten)
{
    for (int i = 0; i < 3; ++i) {
        TRotaryTestRecord r;
        dev.onRotate = [this](int n, double) {
            if (n == 2)
                stop.request_stop();
        };
        stop = std::stop_source();
        // The stop waits for n == 2 in each pass, so the numbering of rotations has to start over
        // together with the list.
        dev.rotations.clear();
        StabilizationTest(context(), {7200, 1, 300})(r, stop.get_token());
        EXPECT_EQ(readLines(r.logPath()).size(), 1);
    }
    // Sorted by name, the suffixed files come first because '-' has a lower character code than
    // '.'.
    QStringList names = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("stabTest-20260304-050607-2.txt"),
                                  QStringLiteral("stabTest-20260304-050607-3.txt"),
                                  QStringLiteral("stabTest-20260304-050607.txt")}));
}

TEST_F(RotaryTestRuns, AnUnwritableLogFailsTheRun)
{
    auto c = context();
    c.logFolder = dir.filePath(QStringLiteral("no/such/folder"));
    // The stop at the first rotation keeps the run short whenever the log failure is noticed. The
    // result must still be Failed, not Stopped, and the error must name the path.
    dev.onRotate = [this](int, double) { stop.request_stop(); };
    StabilizationTest(c, {7200, 1, 300})(rec, stop.get_token());
    EXPECT_EQ(rec.state(), TRotaryTestState::Failed);
    EXPECT_TRUE(rec.error().contains(QStringLiteral("no/such/folder"))) << rec.error().toStdString();
}

// A wait settles only after it has seen a movement and then 20 still samples. In "moves, then
// still" the fifth sample is the last movement, so it ends at 5 + 20 = 25. Without a movement, or
// without 20 still samples after one, it gives up after 150. The drift of 0.4 a sample does not
// count as movement, though it adds up to 59.6.
TEST(RotarySettleWait, StartsFromTheFirstSample)
{
    struct TCase {
        const char* name;
        std::function<double(int)> value;  // by sample number
        // The position known before the wait began. With it, a move completed before the first
        // sample is still noticed: 3600 against 0 counts as movement at sample 1, and 20 still
        // samples make 21.
        std::optional<double> start;
        bool settled;
        int samples;
    };
    const TCase cases[] = {
        // Far from zero but still: measured from zero, the first sample
        // would count as a movement and the wait end "settled" after 21.
        {"never moves", [](int) { return 1000.0; }, std::nullopt, false, 150},
        {"never moves from its start", [](int) { return 1000.0; }, 1000.0, false, 150},
        {"never moves at zero", [](int) { return 0.0; }, std::nullopt, false, 150},
        {"moves, then still", [](int i) { return i < 5 ? 100.0 * i : 400.2; }, std::nullopt, true, 25},
        {"moved before the first sample", [](int) { return 3600.0; }, 0.0, true, 21},
        {"small drift", [](int i) { return 1000.0 + 0.4 * i; }, std::nullopt, false, 150},
        {"keeps moving", [](int i) { return 10.0 * i; }, std::nullopt, false, 150},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeClock clock(0);
        int i = 0;
        std::stop_source st;
        const auto w = WaitUntilSettled([&] { return c.value(i++); }, clock, st.get_token(), c.start);
        EXPECT_EQ(w.settled, c.settled);
        EXPECT_EQ(w.samples, c.samples);
        // Samples are 100 ms apart. A settled wait returns right after its last sample, so 25
        // samples take 2400 ms, while one that gives up also sleeps after the last: 150 samples
        // take 15000 ms.
        EXPECT_EQ(clock.nowMs(), 100 * (w.samples - (w.settled ? 1 : 0)));
    }
}

// A row holds the laser and device positions before the step and then after it. It is taken before
// the operator is asked to move, so the 3590 added at the first prompt first shows in the second
// row.
TEST_F(RotaryTestRuns, StepComparisonRecordsEachStepAndPromptsTheOperator)
{
    std::vector<bool> prompts;
    TStepComparisonParams p;
    p.stepArcsec = 3600;
    p.sign = -1;
    p.prompt = [&](bool move) {
        prompts.push_back(move);
        if (move)  // the operator moves the machine after the device
            dev.laser.store(dev.laser.load() + 3590.0);
        // The prompt has already been added to the list, so size 4 means the second step's closing
        // prompt. Stopping there leaves two complete rows.
        if (!move && prompts.size() == 4)
            stop.request_stop();
    };
    StepComparisonTest(context(), p)(rec, stop.get_token());
    const auto rows = rec.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (TRotaryTestRow{0.0, 0.0, 0.0, -3600.0}));
    EXPECT_EQ(rows[1], (TRotaryTestRow{3590.0, -3600.0, 3590.0, -7200.0}));
    EXPECT_EQ(prompts, (std::vector<bool>{true, false, true, false}));
    // The second half of the log holds each row's differences, device first: -7200 - (-3600) =
    // -3600.0 and 3590 - 3590 = 0.0 for the second row. A log of n rows therefore has 4 + 2n
    // lines.
    EXPECT_EQ(readLines(rec.logPath()),
              (QStringList{"--------RAW----------", "pLaser;pBrisk;Laser;Brisk", "0.0;0.0;0.0;-3600.0",
                           "3590.0;-3600.0;3590.0;-7200.0", "--------CALC---------", "brisk;maszyna?",
                           "-3600.0;0.0", "-3600.0;0.0"}));
}

TEST_F(RotaryTestRuns, StepComparisonWithADeviceThatNeverMovesGivesUpEachWait)
{
    dev.moves.store(false);
    // A still device far from zero. If the wait measured from zero it would take this for a
    // movement and settle after 21 samples, well short of the time checked below.
    dev.relative.store(5000.0);
    int points = 0;
    TStepComparisonParams p;
    p.prompt = [&](bool move) {
        if (move && ++points == 1)
            stop.request_stop();
    };
    const auto t0 = clock.nowMs();
    StepComparisonTest(context(), p)(rec, stop.get_token());
    // Giving up a wait is no failure of the run: the step is recorded although the device stayed
    // where it was.
    ASSERT_EQ(rec.size(), 1u);
    // 100 ms, 1 s, then the whole 15 s of a wait that never saw a movement.
    EXPECT_GE(clock.nowMs() - t0, 100 + 1000 + 149 * 100);
}

TEST_F(RotaryTestRuns, PendulumSwingsAndMovesTheTableWithRetries)
{
    auto table = std::make_shared<TScriptedTable>(3);
    table->onMove = [&](int step, bool reached) {
        if (step == 2 && reached)
            stop.request_stop();
    };
    dev.sign.store(-1);
    dev.laser.store(100.0);
    QString why;
    // A refusal comes back as an empty body with the reason in the text, so the body is checked
    // before it is called.
    auto body = PendulumTest(context(), {200, 2}, table, &why);
    ASSERT_TRUE(body);
    body(rec, stop.get_token());
    // Step 0 at the start (three tries), again after position 0 (already
    // there), then steps 1 and 2 with three tries each.
    EXPECT_EQ(table->sent(), (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 2, 2, 2}));
    // Two cycles of four swings at positions 0, 1 and 2.
    const auto rot = dev.rotationsSoFar();
    // Three positions of two cycles with four swings each make 3 x 2 x 4 = 24. The table moves
    // after a position's swings, so the stop at step 2 comes when the third set is complete.
    ASSERT_EQ(rot.size(), 24u);
    EXPECT_EQ(std::vector<double>(rot.begin(), rot.begin() + 4),
              (std::vector<double>{10800.0, -10800.0, -10800.0, 10800.0}));
    const auto rows = rec.rows();
    ASSERT_EQ(rows.size(), 24u);
    // Laser minus the signed device angle: 100 - (-1 x 10800).
    EXPECT_DOUBLE_EQ(rows[0][0], 10900.0);
    // The second swing brings the device back to zero, which leaves the laser's 100 alone.
    EXPECT_DOUBLE_EQ(rows[1][0], 100.0);
    // Linked with the laser only while the table moves.
    EXPECT_EQ(dev.linkChanges.front(), true);
    EXPECT_FALSE(dev.linked.load());
    // No file: the values are the record's.
    EXPECT_TRUE(rec.logPath().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(RotaryTestRuns, PendulumRefusesWithoutALinkedTable)
{
    QString why;
    EXPECT_FALSE(PendulumTest(context(), {}, nullptr, &why));
    EXPECT_FALSE(why.isEmpty());
    auto table = std::make_shared<TScriptedTable>(1);
    table->connected = false;
    // Cleared so that the reason left by the first refusal cannot pass for the second one's.
    why.clear();
    EXPECT_FALSE(PendulumTest(context(), {}, table, &why));
    EXPECT_FALSE(why.isEmpty());
}

// Each try costs 3500 ms and a reached step another 10000 ms. Step -1 is sent as 72 - 1 = 71, and
// with two tries takes 2 x 3500 + 10000 = 17000 ms. After five tries the move gives up without the
// last pause, although the table accepted each request, so success must come from the position
// read back.
TEST(RotaryReferenceTableMove, TriesFiveTimesAndCountsNegativeStepsFrom72)
{
    struct TCase {
        int step, triesNeeded;
        bool reached;
        std::vector<int> sent;
        int ms;
    };
    const TCase cases[] = {
        {5, 1, true, {5}, 3500 + 10000},
        {-1, 2, true, {71, 71}, 2 * 3500 + 10000},
        {10, 5, true, {10, 10, 10, 10, 10}, 5 * 3500 + 10000},
        {10, 6, false, {10, 10, 10, 10, 10}, 5 * 3500},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.step);
        TScriptedTable t(c.triesNeeded);
        TFakeClock clock(0);
        std::stop_source st;
        EXPECT_EQ(MoveReferenceTable(t, c.step, clock, st.get_token()), c.reached);
        EXPECT_EQ(t.sent(), c.sent);
        EXPECT_EQ(clock.nowMs(), c.ms);
    }
}

// Four rotations are enough to tell the two kinds apart: alternating returns after each turn,
// forward adds up to four turns of 3600 the same way.
TEST_F(RotaryTestRuns, LoadTestsAlternateOrTurnOneWay)
{
    struct TCase {
        TRotaryLoadKind kind;
        std::vector<double> rotations;
    };
    for (const TCase& c : {TCase{TRotaryLoadKind::Alternating, {3600.0, -3600.0, 3600.0, -3600.0}},
                           TCase{TRotaryLoadKind::Forward, {3600.0, 3600.0, 3600.0, 3600.0}}}) {
        TRotaryTestRecord r;
        stop = std::stop_source();
        dev.rotations.clear();
        // A count left over from earlier traffic. If the run did not clear it, the status would
        // show more than the four questions it sent.
        dev.sent.store(77);
        dev.onRotate = [this](int n, double) {
            if (n == 4)
                stop.request_stop();
        };
        LoadTest(context(), c.kind)(r, stop.get_token());
        EXPECT_EQ(dev.rotationsSoFar(), c.rotations);
        if (c.kind == TRotaryLoadKind::Alternating) {
            EXPECT_EQ(r.status(), QStringLiteral("Q: 4 A: 4"));  // counters cleared first
        }
    }
}

// While answers come in time the ticker shows them and sends every 10 ticks, at 11, 21, 31 and so
// on. A value that is too large, whether a late answer or a bare time stamp, is not shown and
// slows the sending to every 100 ticks, at 101, 201 and 301.
TEST(RotaryLagTest, PacesFramesByTheAnswers)
{
    struct TCase {
        const char* name;
        std::int64_t counter;
        bool shown;
        int firstSend, period;
    };
    const TCase cases[] = {
        {"answers come", 35, true, 11, 10},
        {"answer too late", 12000, false, 101, 100},
        {"no answer, time stamp", 1'000'000'000, false, 101, 100},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TLagTestTicker t;
        std::vector<int> sends;
        for (int k = 0; k < 400; ++k) {
            const auto tick = t.tick(c.counter);
            EXPECT_EQ(tick.show, c.shown);
            if (tick.show) {
                EXPECT_EQ(tick.value, c.counter);
            }
            if (tick.send)
                sends.push_back(k);
        }
        // At least two sends are needed for the first index and for the loop over the gaps to
        // check anything.
        ASSERT_GE(sends.size(), 2u);
        EXPECT_EQ(sends[0], c.firstSend);
        for (std::size_t i = 1; i < sends.size(); ++i)
            EXPECT_EQ(sends[i] - sends[i - 1], c.period);
    }
}

TEST_F(RotaryTestRuns, ARunCatchesWhatItsThreadThrowsAndItsRecordOutlivesIt)
{
    // Declared outside the run's scope: the shared pointer must keep the record readable after the
    // run object is destroyed.
    std::shared_ptr<const TRotaryTestRecord> kept;
    {
        TRotaryTestRun run;
        auto c = context();
        // An exception that left the thread's function would end the process through
        // std::terminate, so the run has to catch it and turn its text into the record's error.
        c.device.SetPosition = [](double) -> bool { throw std::runtime_error("frame table full"); };
        run.start(StabilizationTest(c, {7200, 1, 300}));
        // Joins the thread, so the record has its final state when it is read below.
        run.stop();
        kept = run.record();
    }
    EXPECT_EQ(kept->state(), TRotaryTestState::Failed);
    EXPECT_EQ(kept->error(), QStringLiteral("frame table full"));
}

TEST_F(RotaryTestRuns, StopJoinsARunningRunAndKeepsWhatItRecorded)
{
    // A stop before any start must not hold for the first start.
    TRotaryTestRun run;
    run.requestStop();
    run.stop();
    // A real-time clock: the run waits seconds for the device to settle. It
    // notes what the run still sleeps once it is asked to stop.
    testsupport::TStopNotingClock real;
    auto c = context();
    c.clock = &real;
    std::atomic<bool> swung{false};
    dev.onRotate = [&](int, double) { swung.store(true); };
    run.start(StepComparisonTest(c, {}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // Waits for the first rotation, which shows the run is under way on its own thread. The
    // deadline turns a run that never gets there into a failed test instead of a hang.
    while (!swung.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(swung.load());
    EXPECT_TRUE(run.running());
    // Set before the stop is requested, so that sleeping done while stop() joins the thread is
    // counted.
    real.stopping = true;
    run.stop();
    // It woke within the wait it was in (a slice of a pause, a settle sample)
    // and slept no more: not the seconds of the rest of its waits.
    EXPECT_LE(real.afterStop.load(), 100);
    EXPECT_FALSE(run.running());
    EXPECT_EQ(run.record()->state(), TRotaryTestState::Stopped);
    const std::size_t n = run.record()->size();
    // Two headings for each half and, for each recorded step, one raw and one calculated line. A
    // run stopped before its first record still writes the four headings.
    EXPECT_EQ(readLines(run.record()->logPath()).size(), qsizetype(4 + 2 * n));
}
