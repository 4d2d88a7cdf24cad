// The grid capture in virtual time, and the table's way to the head and back.
#include "service/calibrationcontroller.h"

#include "core/savefile.h"
#include "tests/support/logcapture.h"
#include "tests/support/refusingfolder.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

using namespace zyl;

namespace {

// Counts notifications, so that tests can tell one from several for the same event.
class Counter : public TObserver {
public:
    int calls = 0;
    void Notify(TSubjectBase&) override { ++calls; }
};

// A controller set to a 3 x 3 grid with pitch 500, so the nominal nodes lie at -500, 0 and 500 on
// both axes. Time passes only when a test advances the clock.
class Capture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.setPointsInRow(3));
        ASSERT_TRUE(c.setPitch(500));
        // Registered after the settings, so that the count starts at zero whatever they notify.
        c.AddObserver(&seen);
    }
    // The counter is declared after the controller and so destroyed before it; it has to be taken
    // off the list while both still exist.
    void TearDown() override { c.RemoveObserver(&seen); }

    // One reading of both beams after `ms` of virtual time.
    void at(std::int64_t ms, double x, double y, double rx = 0, double ry = 0)
    {
        // The clock moves first, so the reading is taken at the new time and `ms` is the gap since
        // the previous one.
        clock.advance(ms);
        c.SetBeamPositions(x, y, rx, ry);
    }
    // Leaves the last node for (x, y) and rests there for more than 3.5 s.
    void visit(double x, double y, double rx = 0, double ry = 0)
    {
        // The first reading makes the move away, the second starts the rest, and the third comes
        // 3501 ms later within 2 µm on each axis, which takes the node. The node gets the last
        // reading, so it is exactly (x, y).
        at(100, x, y, rx, ry);
        at(100, x + 1, y - 1, rx, ry);
        at(3501, x, y, rx, ry);
    }
    int measured() { return c.MeasurementBeamCalibrationData().measuredCount(); }

    // The controller keeps a pointer to the clock, so the clock is declared first and outlives it.
    TFakeClock clock{1000};
    TCalibrationController c{&clock};
    Counter seen;
};

} // namespace

TEST_F(Capture, ANodeNeedsAMoveAwayAndARestOfMoreThanTheWaitingTime)
{
    ASSERT_TRUE(c.start());
    at(0, 0, 0);  // where the beam was at the start: never a node
    at(4000, 0, 0);
    EXPECT_EQ(measured(), 0);

    at(100, 300, 0);     // left by more than 50 µm
    at(100, 301.5, -1);  // rest starts: timer runs from here
    at(3400, 302, 0.5);  // within 2 µm, 3400 ms
    EXPECT_EQ(measured(), 0);
    at(100, 300.5, 1);   // 3500 ms: not yet (strictly more)
    EXPECT_EQ(measured(), 0);
    at(1, 301.5, -1);    // 3501 ms
    EXPECT_EQ(measured(), 1);
    // The start gave no notification of its own; the one counted here belongs to the node.
    EXPECT_EQ(seen.calls, 1);

    // Resting on: no second node without another move of more than 50 µm.
    for (int i = 0; i < 5; ++i)
        at(4000, 301.5, -1);
    at(100, 351.5, -1);  // exactly 50 µm: not left
    at(4000, 351.5, -1);
    EXPECT_EQ(measured(), 1);
    at(100, 351.6, -1);  // left
    at(100, 351.6, -1);
    // The 2 µm hold per axis: x and y both differ by 2 here, although the straight distance is
    // about 2.8.
    at(3501, 353.6, -3);  // exactly 2 µm from the rest's first reading: resting
    EXPECT_EQ(measured(), 2);
    // Nodes fill the grid in the order they are taken, not by where the beam is: the second one
    // goes to row 0, column 1, far as it is from the nominal (0, 500).
    EXPECT_EQ(c.MeasurementBeamCalibrationData().PointList()[0][1], (TPoint3D{353.6f, -3.0f, 0.0f}));
}

TEST_F(Capture, AJumpDuringTheRestDoesNotRestartTheTimer)
{
    ASSERT_TRUE(c.start());
    at(0, 0, 0);
    at(100, -500, 500);
    at(100, -500, 500);   // first resting reading: the timer starts
    at(1000, -497, 500);  // 3 µm jump: outside the rest window
    at(100, -497, 500);
    EXPECT_EQ(measured(), 0);
    // The time adds up as 1000 + 100 + 2402. Had the jump restarted the timer, only about 2500 ms
    // would have passed and no node would be taken.
    at(2402, -497, 500);  // 3502 ms after the first resting reading
    EXPECT_EQ(measured(), 1);
}

TEST_F(Capture, InvalidOrStoppedReadingsTakeNothing)
{
    ASSERT_TRUE(c.start());
    at(0, 0, 0);
    ASSERT_TRUE(c.stop());
    // A full visit that would take a node if the capture were still running.
    visit(500, 500);
    EXPECT_EQ(measured(), 0);
    EXPECT_EQ(c.CalibrationState(), TCalibrationCaptureState::_standby);
}

TEST_F(Capture, TheNinthNodeEndsAThreeByThreeCaptureOnce)
{
    ASSERT_TRUE(c.start());
    EXPECT_TRUE(c.busy());
    // While capturing the settings, the files and the transfers are refused.
    EXPECT_FALSE(c.setPointsInRow(5));
    EXPECT_FALSE(c.setPitch(100));
    EXPECT_FALSE(c.clearData());
    EXPECT_EQ(c.sendCalibrationData(), TSendCheck::Busy);
    EXPECT_FALSE(c.readCalibrationData());
    // A path that does not exist still gives Busy, so the state is checked before the file is
    // looked at.
    EXPECT_EQ(c.loadFromFile(QStringLiteral("/nonexistent")), TCalibrationFileResult::Busy);

    // The start must lie away from the first node at (-500, 500), because the place where the beam
    // starts is not taken as a node.
    at(0, 1000, 1000);
    // The operator visits the nodes top row first, left to right; each is
    // off its nominal place by (k, -k) and the reference beam by (2k, 0).
    int k = 0;
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 3; ++j, ++k) {
            // Checked before each visit, so the capture may end with the ninth node but not
            // sooner.
            EXPECT_EQ(c.CalibrationState(), TCalibrationCaptureState::_capturing);
            // Nominal place plus the deviation: for r = 1, j = 2 the count k is 5 and the reading
            // is (505, -5).
            const double x = -500 + 500 * j + k, y = 500 - 500 * r - k;
            visit(x, y, x + 2 * k, y);
        }
    EXPECT_EQ(c.CalibrationState(), TCalibrationCaptureState::_standby);
    EXPECT_FALSE(c.busy());
    // Readings after the end add nothing and compute nothing again.
    visit(2000, 2000);
    visit(0, 0);

    const TCalibrationData m = c.MeasurementBeamCalibrationData();
    const TCalibrationData ref = c.ReferenceBeamCalibrationData();
    ASSERT_EQ(m.ErrorPointList().size(), 3u);
    k = 0;
    for (int r = 0; r < 3; ++r) {
        ASSERT_EQ(m.PointList()[r].size(), 3u);
        ASSERT_EQ(m.ErrorPointList()[r].size(), 3u);
        ASSERT_EQ(ref.ErrorPointList()[r].size(), 3u);
        for (int j = 0; j < 3; ++j, ++k) {
            // The error is the reading minus the nominal place. At k = 5 the measurement beam
            // reads 505 against 500, giving 5, and the reference beam reads 515, giving 15, which
            // is why its factor is 3.
            EXPECT_EQ(m.ErrorPointList()[r][j], (TPoint3D{float(k), float(-k), 0})) << r << j;
            EXPECT_EQ(ref.ErrorPointList()[r][j], (TPoint3D{float(3 * k), float(-k), 0})) << r << j;
        }
    }
    EXPECT_EQ(seen.calls, 9);  // eight nodes, and the ninth with the end
    EXPECT_EQ(c.sendCalibrationData(), TSendCheck::Ok);
}

TEST_F(Capture, AnEvenGridIsCapturedWholeAroundTheCentre)
{
    // Changes the count alone; the pitch of 500 from the fixture stays in force.
    ASSERT_TRUE(c.setPointsInRow(4));
    ASSERT_TRUE(c.start());
    at(0, 2000, 2000);
    int k = 0;
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j, ++k) {
            EXPECT_EQ(c.CalibrationState(), TCalibrationCaptureState::_capturing) << k;
            // With four points in a row the grid reaches (4 - 1) * 500 / 2 = 750 to each side. The
            // inner nodes lie at -250 and 250, so no node sits on the centre itself.
            const double x = -750 + 500 * j + k, y = 750 - 500 * r - k;
            visit(x, y, x + 1, y);
        }
    EXPECT_EQ(c.CalibrationState(), TCalibrationCaptureState::_standby);
    const TCalibrationData m = c.MeasurementBeamCalibrationData();
    const TCalibrationData ref = c.ReferenceBeamCalibrationData();
    // Stops the test here if a grid has gaps, before the loops below index into it.
    ASSERT_TRUE(m.complete(true));
    ASSERT_TRUE(ref.complete(true));
    k = 0;
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j, ++k) {
            EXPECT_EQ(m.ErrorPointList()[r][j], (TPoint3D{float(k), float(-k), 0})) << r << j;
            EXPECT_EQ(ref.ErrorPointList()[r][j], (TPoint3D{float(k + 1), float(-k), 0})) << r << j;
        }
    EXPECT_EQ(c.sendCalibrationData(), TSendCheck::Ok);
}

TEST_F(Capture, StartIsRefusedWithoutAUsableGrid)
{
    // A controller without the fixture's settings, to show that both the count and the pitch are
    // needed before a start.
    TCalibrationController fresh{&clock};
    EXPECT_FALSE(fresh.start());
    EXPECT_FALSE(fresh.busy());
    ASSERT_TRUE(fresh.setPointsInRow(3));
    EXPECT_FALSE(fresh.start());  // no pitch yet
    ASSERT_TRUE(fresh.setPitch(10));
    EXPECT_TRUE(fresh.start());
    EXPECT_TRUE(fresh.stop());
}

// ---------------------------------------------------------------- the capture's log

namespace {

// Text that a new capture would not write, so a test can tell an old log left alone from one that
// was replaced.
const QByteArray kOldLog = "the log of an earlier capture\n";

QByteArray contents(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty result as an empty file, so the tests that
    // care look at the folder's entries as well.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(Capture, TheLogIsWrittenWhileTheCaptureRuns)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("CalibrationDataLogger.txt"));
    // An old log must be there first, or the empty file after the start would not show that it was
    // replaced.
    ASSERT_TRUE(SaveFileWhole(log, kOldLog).ok);
    c.setLogPath(log);
    ASSERT_TRUE(c.start());
    // The file is the capture's from its start.
    EXPECT_EQ(contents(log), QByteArray());
    at(0, 1000, 1000);
    visit(-500, 500);
    ASSERT_EQ(measured(), 1);
    // Capturing: what was read is in the file already, for anyone watching
    // it and for a program that would end here.
    const QByteArray capturing = contents(log);
    // The log begins with the first reading of the visit. The starting position (1000, 1000) is
    // not in it.
    EXPECT_TRUE(capturing.startsWith("-500.000;500.000;0.000\n")) << capturing.toStdString();
    EXPECT_TRUE(capturing.contains("***ASSIGNED***\n-500.000;500.000;0.000\n***ASSIGNED***\n"))
        << capturing.toStdString();
    ASSERT_TRUE(c.stop());
    // Stopping may add to the log but must not rewrite what was already there.
    EXPECT_TRUE(contents(log).startsWith(capturing));
    EXPECT_TRUE(c.takeLogFailure().isEmpty());
    // Hidden files are counted too, so a temporary file left beside the log would fail this.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The capture goes on without its log; the reason is there once for the
// page to tell. A log that cannot be made leaves the old one; one on a full
// device keeps what reached it (nothing here).
TEST_F(Capture, ALogOnADeviceThatRefusesWritesIsGivenUpAndSaysWhyOnce)
{
    using testsupport::TRefusingFolder;
    struct Case {
        TRefusingFolder::Kind kind;
        const char* what;
        // Tells when the reason has to show up: right after start() if the file cannot be created,
        // otherwise by the end of the capture.
        bool atStart;  // the log cannot even be made
        // The system may word the refusal in more than one way; any one of these is accepted.
        QStringList reasons;
    };
    const Case cases[] = {
        {TRefusingFolder::Kind::Full, "full device", false, {QStringLiteral("No space left on device")}},
        {TRefusingFolder::Kind::ReadOnly, "read-only folder", true,
         {QStringLiteral("Read-only file system"), QStringLiteral("Permission denied")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TRefusingFolder folder(k.kind);
        // The skip returns from the whole test, so the cases after an unavailable folder do not
        // run either.
        if (!folder.available())
            GTEST_SKIP() << folder.why().toStdString();
        // A full device: no old log whose room the new one could take.
        if (k.atStart) {
            ASSERT_TRUE(folder.put(QStringLiteral("log.txt"), kOldLog));
        }
        // The old log has to be put in place before this call, while the folder still takes files.
        ASSERT_TRUE(folder.refuse());
        c.setLogPath(folder.path(QStringLiteral("log.txt")));

        ASSERT_TRUE(c.start());
        // Taking the reason also clears it, so it is taken once here and once after the stop to
        // see which moment produced it.
        const QString atStart = c.takeLogFailure();
        EXPECT_EQ(atStart.isEmpty(), !k.atStart);
        at(0, 1000, 1000);
        visit(-500, 500);
        // The node is captured as usual, with or without a log.
        EXPECT_EQ(measured(), 1);
        ASSERT_TRUE(c.stop());
        const QString atEnd = c.takeLogFailure();
        EXPECT_TRUE(k.reasons.contains(k.atStart ? atStart : atEnd)) << QString(atStart + atEnd).toStdString();
        if (k.atStart) {
            EXPECT_TRUE(atEnd.isEmpty());
        }
        EXPECT_TRUE(c.takeLogFailure().isEmpty());
        // On the read-only folder the old text survives untouched; on the full device the log
        // exists but is empty.
        EXPECT_EQ(folder.contents(QStringLiteral("log.txt")), k.atStart ? kOldLog : QByteArray());
        EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("log.txt")});
    }
}

// ---------------------------------------------------------------- transfer

namespace {

// A head that keeps the table frames it receives and, asked with DSP 174,
// answers with its table through the manager, as the frame reader does.
class TableHead {
public:
    // How the head answers a read: the table as stored, nothing at all, the table without its
    // first entry, with the two beams' columns exchanged, or in reverse order with one entry sent
    // twice.
    enum class Answer { Whole, Never, DropOne, SwapBeams, Shuffled };

    TCalibrationCommunicationManager::TLinks links(IClock& clock)
    {
        TCalibrationCommunicationManager::TLinks l;
        l.clock = &clock;
        l.write = [this](const std::uint8_t* d, int n) {
            // Recorded before any check, so a frame whose write is reported as failed still counts
            // in `frames`.
            frames.emplace_back(d, d + n);
            if (n != 8 || d[0] != 0xA9)
                return false;
            // The parameters frame opens a new table, so entries of an earlier one are dropped.
            // The words come low byte first: 0x88 0x13 is 5000, a pitch of 500 in tenths.
            if (d[1] == 255) {
                params = {d[3] | (d[4] << 8), d[5] | (d[6] << 8)};
                table.clear();
            } else if (d[1] != 254)
                table[{d[1], d[2]}] = {std::uint16_t(d[3] | (d[4] << 8)), std::uint16_t(d[5] | (d[6] << 8))};
            return writeOk;
        };
        l.request = [this](int cel, int rozkaz, int, int) {
            requests.push_back({cel, rozkaz});
            // The answer is given inside this call: the whole table has reached the manager before
            // the request returns.
            if (cel == 213 && rozkaz == 174)
                answer();
            return true;
        };
        return l;
    }

    void answer()
    {
        // The manager belongs to a controller that is built from this head's links, so the pointer
        // can only be set after that controller exists.
        if (mode == Answer::Never || !manager)
            return;
        manager->receiveFrame(255, 255, std::uint16_t(params.first), std::uint16_t(params.second));
        const int n = params.second;
        // A copy of the table in map order, by column and then row, so that reversing it leaves
        // the stored table as it was.
        std::vector<std::pair<std::pair<int, int>, std::pair<std::uint16_t, std::uint16_t>>> all(table.begin(),
                                                                                                 table.end());
        if (mode == Answer::Shuffled) {
            std::reverse(all.begin(), all.end());
            all.push_back(all.front());  // a duplicate changes nothing
        }
        bool dropped = false;
        for (auto [key, words] : all) {
            if (mode == Answer::DropOne && !dropped) {
                dropped = true;
                continue;
            }
            int col = key.first;
            // Columns 0 to n - 1 hold the measurement beam and n to 2n - 1 the reference beam: for
            // n = 3, column 1 goes out as 4 and column 4 as 1.
            if (mode == Answer::SwapBeams)
                col = col < n ? col + n : col - n;
            manager->receiveFrame(std::uint32_t(col), std::uint32_t(key.second), words.first, words.second);
        }
        // The closing frame, sent even when an entry was dropped, so the manager has to notice the
        // gap itself.
        manager->receiveFrame(254, 255, 0, 0);
    }

    Answer mode = Answer::Whole;
    bool writeOk = true;
    TCalibrationCommunicationManager* manager = nullptr;
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<std::pair<int, int>> requests;
    // Pitch in tenths of a micrometre, then the number of points in a row, as received.
    std::pair<int, int> params{0, 0};
    // Keyed by column and row; the values are the x and y deviations as raw 16-bit words, negative
    // ones in two's complement.
    std::map<std::pair<int, int>, std::pair<std::uint16_t, std::uint16_t>> table;
};

class Transfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Joins the two ends: the head writes its answers straight into this controller's manager.
        head.manager = &c.ReceiveAndSendDataController();
        load(3);
    }

    // An n x n grid (pitch 500) whose deviations differ per node and per
    // beam, through a file the controller loads.
    void load(int n)
    {
        // The file starts with pitch and count; each beam then has a line of stars and its rows,
        // top row first, as x;y; pairs.
        QByteArray t = "500.000;" + QByteArray::number(n) + "\r\n";
        const double half = (n - 1) * 500.0 / 2;
        for (int beam = 0; beam < 2; ++beam) {
            t += "***\r\n";
            for (int r = 0; r < n; ++r) {
                for (int j = 0; j < n; ++j) {
                    // The count r * n + j makes x differ at each node, so entries in swapped
                    // places would show. The reference beam is shifted by a further (10, -20), so
                    // that exchanged beams show as well.
                    const double x = -half + 500 * j + 0.25 * (r * n + j) + beam * 10;
                    const double y = half - 500 * r - 0.5 * (r + j) - beam * 20;
                    t += QByteArray::number(x, 'f', 3) + ';' + QByteArray::number(y, 'f', 3) + ';';
                }
                t += "\r\n";
            }
        }
        const QString p = dir.filePath(QStringLiteral("g%1.txt").arg(n));
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(t);
        // Closed before loading, so that the buffered text is in the file when the controller
        // reads it.
        f.close();
        ASSERT_EQ(c.loadFromFile(p), TCalibrationFileResult::Ok);
    }

    // Ticks every 5 ms of virtual time until the transfer ends.
    TTransferOutcome run(int limitMs = 60000)
    {
        auto& m = c.ReceiveAndSendDataController();
        // The limit is virtual time: a transfer that never ends gives a wrong outcome here rather
        // than a test that hangs.
        for (int t = 0; t < limitMs && m.busy(); t += 5) {
            clock.advance(5);
            m.tick();
        }
        return m.status().outcome;
    }

    QTemporaryDir dir;
    TFakeClock clock{1000};
    TableHead head;
    // Declared last because it uses the clock and the head; both must exist when it is built and
    // still be there when it is destroyed.
    TCalibrationController c{&clock, head.links(clock)};
};

} // namespace

TEST_F(Transfer, SendWritesTheWholeTableAndReadsItBack)
{
    EXPECT_EQ(c.sendCalibrationData(), TSendCheck::Ok);
    EXPECT_TRUE(c.busy());
    EXPECT_FALSE(c.clearData());
    EXPECT_EQ(run(), TTransferOutcome::Completed);

    // Parameters, 2 x 9 nodes, end; then one request for the read-back.
    ASSERT_EQ(head.frames.size(), 20u);
    // Pitch 500 goes out as 5000, which is 0x1388, low byte first, followed by the count 3. The
    // last byte is taken from ParametersFrame and the other seven are spelled out.
    EXPECT_EQ(head.frames.front(), (std::vector<std::uint8_t>{0xA9, 0xFF, 0xFF, 0x88, 0x13, 0x03, 0x00,
                                                              TCalibrationCommunicationManager::ParametersFrame(500, 3)[7]}));
    EXPECT_EQ(head.frames.back()[1], 254);
    EXPECT_EQ(head.requests, (std::vector<std::pair<int, int>>{{213, 174}}));
    // Bottom row first; measurement beam in columns 0..2.
    EXPECT_EQ(head.frames[1][1], 0);
    EXPECT_EQ(head.frames[1][2], 0);
    // Frame 0 holds the parameters and 1 to 9 the measurement beam, so frame 10 is the first of
    // the reference beam, whose columns start at 3.
    EXPECT_EQ(head.frames[10][1], 3);
    // Measurement node top right (row 2, column 2): (0.25 * 2, -0.5 * 2) -> 5, -10.
    EXPECT_EQ(head.table.at({2, 2}), (std::pair<std::uint16_t, std::uint16_t>{5, std::uint16_t(-10)}));
    // Reference node top left: (10, -20) -> 100, -200.
    EXPECT_EQ(head.table.at({3, 2}), (std::pair<std::uint16_t, std::uint16_t>{100, std::uint16_t(-200)}));
}

TEST_F(Transfer, ReadingTheSentTableGivesTheSameGridsPerBeam)
{
    // Copies taken before the transfers, because the read replaces the controller's grids.
    const TCalibrationData m0 = c.MeasurementBeamCalibrationData();
    const TCalibrationData r0 = c.ReferenceBeamCalibrationData();
    ASSERT_EQ(c.sendCalibrationData(), TSendCheck::Ok);
    ASSERT_EQ(run(), TTransferOutcome::Completed);
    ASSERT_TRUE(c.readCalibrationData());
    EXPECT_EQ(run(), TTransferOutcome::Completed);
    const TCalibrationData m1 = c.MeasurementBeamCalibrationData();
    const TCalibrationData r1 = c.ReferenceBeamCalibrationData();
    EXPECT_EQ(m1.Pitch(), 500.0);
    EXPECT_EQ(m1.NumberOfPointsInRow(), 3);
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 3; ++j) {
            // Deviations go in tenths of a micrometre, truncated.
            EXPECT_NEAR(m1.ErrorPointList()[r][j].X, m0.ErrorPointList()[r][j].X, 0.1) << r << j;
            EXPECT_NEAR(m1.ErrorPointList()[r][j].Y, m0.ErrorPointList()[r][j].Y, 0.1) << r << j;
            EXPECT_NEAR(r1.ErrorPointList()[r][j].X, r0.ErrorPointList()[r][j].X, 0.1) << r << j;
            EXPECT_NEAR(r1.ErrorPointList()[r][j].Y, r0.ErrorPointList()[r][j].Y, 0.1) << r << j;
            // The points are not sent themselves; they have to come back as the nominal place plus
            // the deviation.
            EXPECT_NEAR(r1.PointList()[r][j].X, r0.PointList()[r][j].X, 0.1) << r << j;
        }
}

TEST_F(Transfer, AnEvenTableGoesToTheHeadAndIsReadBackWithAWarning)
{
    load(4);
    const TCalibrationData m0 = c.MeasurementBeamCalibrationData();
    const TCalibrationData r0 = c.ReferenceBeamCalibrationData();
    ASSERT_EQ(m0.NumberOfPointsInRow(), 4);
    ASSERT_EQ(c.sendCalibrationData(), TSendCheck::Ok);
    EXPECT_EQ(run(), TTransferOutcome::Completed);

    // Parameters, 2 x 16 nodes, end.
    ASSERT_EQ(head.frames.size(), 34u);
    EXPECT_EQ(head.params, (std::pair<int, int>{5000, 4}));
    // Rows 0..3 from the bottom; measurement beam in columns 0..3, reference 4..7.
    ASSERT_EQ(head.table.size(), 32u);
    // Two beams of four columns and four rows. With 32 distinct keys inside these bounds, each
    // place in the table is filled.
    for (const auto& [key, words] : head.table) {
        EXPECT_LT(key.first, 8);
        EXPECT_LT(key.second, 4);
    }
    // Measurement top right: (0.25 * 3, -0.5 * 3) -> 7, -15 (truncated).
    EXPECT_EQ(head.table.at({3, 3}), (std::pair<std::uint16_t, std::uint16_t>{7, std::uint16_t(-15)}));
    // Reference bottom left: (0.25 * 12 + 10, -0.5 * 3 - 20) -> 130, -215.
    EXPECT_EQ(head.table.at({4, 0}), (std::pair<std::uint16_t, std::uint16_t>{130, std::uint16_t(-215)}));

    // Begins after the send, so a warning found below comes from the read.
    test::TLogCapture log;
    ASSERT_TRUE(c.readCalibrationData());
    EXPECT_EQ(run(), TTransferOutcome::Completed);
    EXPECT_EQ(c.ReceiveAndSendDataController().status().pointsInRow, 4);
    bool warned = false;
    // Looks for one warning that has both the category and the text; others may be logged beside
    // it.
    for (const QString& w : log.warnings())
        warned = warned || (w.startsWith(QStringLiteral("zyl.service.calibration:"))
                            && w.contains(QLatin1String(kEvenPointsInRowWarning)));
    EXPECT_TRUE(warned) << log.warnings().join(u'\n').toStdString();

    const TCalibrationData m1 = c.MeasurementBeamCalibrationData();
    const TCalibrationData r1 = c.ReferenceBeamCalibrationData();
    EXPECT_EQ(m1.NumberOfPointsInRow(), 4);
    EXPECT_EQ(m1.Pitch(), 500.0);
    ASSERT_TRUE(m1.complete(true));
    ASSERT_TRUE(r1.complete(true));
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(m1.ErrorPointList()[r][j].X, m0.ErrorPointList()[r][j].X, 0.1) << r << j;
            EXPECT_NEAR(m1.ErrorPointList()[r][j].Y, m0.ErrorPointList()[r][j].Y, 0.1) << r << j;
            EXPECT_NEAR(r1.ErrorPointList()[r][j].X, r0.ErrorPointList()[r][j].X, 0.1) << r << j;
            EXPECT_NEAR(r1.PointList()[r][j].Y, r0.PointList()[r][j].Y, 0.1) << r << j;
        }
}

TEST_F(Transfer, AReadBackUnlikeTheTableSentIsReported)
{
    struct Case {
        TableHead::Answer answer;
        TTransferOutcome outcome;
    };
    const Case cases[] = {{TableHead::Answer::SwapBeams, TTransferOutcome::Mismatch},
                          {TableHead::Answer::DropOne, TTransferOutcome::Mismatch},
                          {TableHead::Answer::Never, TTransferOutcome::TimedOut},
                          {TableHead::Answer::Shuffled, TTransferOutcome::Completed}};
    // The rounds share one controller, so this also shows that a failed transfer leaves it ready
    // to send the same table again.
    for (const Case& k : cases) {
        head.mode = k.answer;
        ASSERT_EQ(c.sendCalibrationData(), TSendCheck::Ok);
        EXPECT_EQ(run(), k.outcome) << int(k.answer);
        EXPECT_FALSE(c.busy());
    }
    head.mode = TableHead::Answer::Whole;
    head.writeOk = false;
    // The check looks at the table, not at the connection, so it passes here and the failure shows
    // in the outcome.
    ASSERT_EQ(c.sendCalibrationData(), TSendCheck::Ok);
    EXPECT_EQ(run(), TTransferOutcome::WriteFailed);
    // Each of the four rounds above wrote its 20 frames whatever the answer was, so the total is
    // 81 and the remainder 1.
    EXPECT_EQ(head.frames.size() % 20, 1u);  // stopped at the first failed frame
}

TEST_F(Transfer, AnIncompleteOrOversizedTableFromTheHeadLeavesTheGrids)
{
    const TCalibrationData before = c.MeasurementBeamCalibrationData();
    // Gives the head a valid 3 x 3 table to answer with; the reads below spoil it in one way at a
    // time.
    ASSERT_EQ(c.sendCalibrationData(), TSendCheck::Ok);
    ASSERT_EQ(run(), TTransferOutcome::Completed);

    head.mode = TableHead::Answer::DropOne;
    ASSERT_TRUE(c.readCalibrationData());
    EXPECT_EQ(run(), TTransferOutcome::Incomplete);
    EXPECT_EQ(c.ReceiveAndSendDataController().status().missing, 1);
    EXPECT_EQ(c.MeasurementBeamCalibrationData().PointList(), before.PointList());

    head.mode = TableHead::Answer::Whole;
    // Only the announced pitch and count are changed, and the head keeps its nine nodes per beam.
    // Counts of 2, 128 and 129 and a pitch of 0 must all leave the grids alone.
    for (const std::pair<int, int>& bad : {std::pair{5000, 2}, {5000, 128}, {5000, 129}, {0, 3}}) {
        head.params = bad;
        ASSERT_TRUE(c.readCalibrationData());
        EXPECT_EQ(run(), TTransferOutcome::Incomplete) << bad.first << " " << bad.second;
        EXPECT_EQ(c.MeasurementBeamCalibrationData().PointList(), before.PointList());
    }

    head.mode = TableHead::Answer::Never;
    ASSERT_TRUE(c.readCalibrationData());
    EXPECT_EQ(run(), TTransferOutcome::TimedOut);
    EXPECT_EQ(c.MeasurementBeamCalibrationData().PointList(), before.PointList());
}

TEST_F(Transfer, EntriesNotAskedForOrOutsideTheTableChangeNothing)
{
    const TCalibrationData before = c.MeasurementBeamCalibrationData();
    auto& m = c.ReceiveAndSendDataController();
    // A complete opening, entry and end, but without a request before them, so all three are
    // counted as ignored.
    m.receiveFrame(255, 255, 5000, 3);
    m.receiveFrame(0, 0, 100, 100);
    m.receiveFrame(254, 255, 0, 0);
    EXPECT_EQ(c.MeasurementBeamCalibrationData().PointList(), before.PointList());
    EXPECT_EQ(m.status().ignored, 3);

    // Asked, with stray entries (column 6 and row 3 do not exist for N = 3).
    head.mode = TableHead::Answer::Never;
    // The head stays silent in this mode, so the request is open and the test can play the answer
    // frame by frame.
    ASSERT_TRUE(c.readCalibrationData());
    m.receiveFrame(255, 255, 5000, 3);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 6; ++col)
            m.receiveFrame(col, row, 10, 20);
    // For three points in a row the columns run from 0 to 5 and the rows from 0 to 2; each of
    // these two entries is one step outside.
    m.receiveFrame(6, 0, 999, 999);
    m.receiveFrame(0, 3, 999, 999);
    m.receiveFrame(254, 255, 0, 0);
    // The end frame settles the read at once, without a tick.
    EXPECT_EQ(m.status().outcome, TTransferOutcome::Completed);
    EXPECT_EQ(m.status().ignored, 2);  // counted afresh for this read
    const TCalibrationData got = c.MeasurementBeamCalibrationData();
    for (const auto& row : got.ErrorPointList())
        for (const TPoint3D& p : row)
            EXPECT_EQ(p, (TPoint3D{1.0f, 2.0f, 0.0f}));
}

TEST_F(Transfer, TablesThatCannotGoWholeSendNothing)
{
    // A deviation of 3300 µm does not fit 16 bits after x 10.
    const QString p = dir.filePath(QStringLiteral("far.txt"));
    {
        // The file lives in its own block, so it is closed and its text written out before the
        // controller loads it.
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray t = "500.000;3\r\n";
        for (int beam = 0; beam < 2; ++beam) {
            t += "***\r\n";
            // Only the reference beam's middle row starts at 2800 where -500 is nominal: 3300 * 10
            // = 33000, above the 32767 a signed 16-bit word can hold. The other deviations reach
            // 500 at most and fit.
            for (int r = 0; r < 3; ++r)
                t += QByteArray(r == 1 && beam == 1 ? "2800.000;0.000;" : "-500.000;0.000;")
                     + "0.000;0.000;500.000;0.000;\r\n";
        }
        f.write(t);
    }
    // The file itself is accepted; the limit belongs to the transfer, not to loading.
    ASSERT_EQ(c.loadFromFile(p), TCalibrationFileResult::Ok);
    EXPECT_EQ(c.sendCalibrationData(), TSendCheck::DeviationOutOfRange);
    EXPECT_EQ(c.ReceiveAndSendDataController().status().outcome, TTransferOutcome::Refused);

    TCalibrationController empty{&clock, head.links(clock)};
    ASSERT_TRUE(empty.setPointsInRow(3));
    ASSERT_TRUE(empty.setPitch(500));
    // Count and pitch alone are not enough, as no node has a reading yet.
    EXPECT_EQ(empty.sendCalibrationData(), TSendCheck::EmptyNode);
    EXPECT_FALSE(empty.busy());
    // Covers both refusals above, since the two controllers write to the same head.
    EXPECT_TRUE(head.frames.empty());

    // A zero table is sendable and goes out whole.
    ASSERT_TRUE(empty.zeroData());
    ASSERT_EQ(empty.sendCalibrationData(), TSendCheck::Ok);
    // The head still answers to the fixture's controller. It has to be pointed at this one before
    // the ticks reach the read-back, or the answer would go to the wrong manager.
    head.manager = &empty.ReceiveAndSendDataController();
    for (int t = 0; t < 5000 && empty.busy(); t += 5) {
        clock.advance(5);
        empty.ReceiveAndSendDataController().tick();
    }
    EXPECT_EQ(empty.ReceiveAndSendDataController().status().outcome, TTransferOutcome::Completed);
    EXPECT_EQ(head.frames.size(), 20u);
    // Leaves out the parameters frame at the front and the end frame at the back. Bytes 3 to 6 of
    // a node frame are its two deviation words.
    for (std::size_t i = 1; i + 1 < head.frames.size(); ++i)
        EXPECT_EQ(std::vector<int>(head.frames[i].begin() + 3, head.frames[i].begin() + 7),
                  (std::vector<int>{0, 0, 0, 0}));
}
