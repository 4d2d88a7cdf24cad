// The rotary device model: the continuous angle across full turns, the
// compensated and averaged angle, zeroing, firmware thresholds and the value
// timer, automatic rotation in virtual time, and the EEPROM image.

#include "link/clock.h"
#include "link/rotary/rotary.h"
#include "tests/support/rotaryfakes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

using namespace zyl;
using namespace zyl::rotary;
using namespace zyl::testsupport;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Tests the model's arithmetic and timing by setting raw values, firmware versions and clock time
// directly, then reading its state or the commands it put on a fake wire. Time for automatic
// rotation moves when a test advances the fake clock, which lets limits be checked to the
// millisecond; the stream polling test runs in real time. The EEPROM tests use the container alone
// for its dump text and its rules on offsets, and a linked model for writing words to a scripted
// device. Commands are queued, so the queue is drained before the wire is read or cleared.
struct Linked {
    std::shared_ptr<TFakeRotaryWire> wire = std::make_shared<TFakeRotaryWire>();
    TFakeClock clock;
    TRotary r{nullptr, fakeLayerFactory(wire), &clock};

    // Without a connection the model still does its angle arithmetic, which is enough for the
    // tests that send nothing.
    explicit Linked(bool connect = true)
    {
        if (connect)
            r.Connection().Connect(rotaryDevice(QStringLiteral("ROTARY 100001")));
    }

    // Commands of one kind written since the last clear, as their int32 at byte 3.
    std::vector<std::int32_t> sent(int rozkaz)
    {
        // Draining first makes an empty result mean that no such command was sent. The wire is not
        // cleared here, so repeated calls return a growing list.
        EXPECT_TRUE(r.SendFrameThread().WaitUntilSent(60000));
        std::vector<Bytes> frames;
        EXPECT_TRUE(splitFrames(wire->writtenBytes(), frames));
        std::vector<std::int32_t> out;
        for (const Bytes& f : frames)
            if (f[2] == rozkaz)
                out.push_back(FrameInt32(f.data(), 3));
        return out;
    }
};

} // namespace

// ---------------------------------------------------------------- angles

TEST(RotaryModel, TheContinuousAngleFollowsFullTurns)
{
    // A full turn is 1296000 raw units, with quarter borders at 324000 and 972000.
    struct Case {
        double from, to;
        double growth;  // of the continuous angle from one frame to the next
    };
    // A step from the last quarter into the first counts as a forward turn, and the reverse as a
    // backward one. 1295000 to 1000 is -1294000 + 1296000 = 2000. 972000 to 324000 is still a
    // turn, giving 648000, but from 971999 it is a plain step back of 647999.
    const Case cases[] = {
        {1295000, 1000, 2000},          // forward through 360 degrees
        {1000, 1295000, -2000},         // backward through 0
        {500000, 800000, 300000},       // no quarter border crossed
        {972000, 324000, 648000},       // both borders belong to their quarters
        {971999, 324000, -647999},      // not from the last quarter: no turn
        {324001, 972000, 647999},       // not from the first quarter: no turn
    };
    for (const Case& c : cases) {
        // A new model for each case, so no turn counted earlier leaks in.
        Linked l(false);
        l.r.SetRawAbsoluteValue(c.from);
        const double before = l.r.RelativeVirtualValue();
        l.r.SetRawAbsoluteValue(c.to);
        EXPECT_DOUBLE_EQ(l.r.RelativeVirtualValue() - before, c.growth) << c.from << " -> " << c.to;
    }
}

TEST(RotaryModel, ZeroingInTheLastQuarterTurnCountsNoTurn)
{
    Linked l;
    // Close to the end of a turn, where a step from 0 instead of from this value would look like a
    // backward turn.
    l.r.SetRawAbsoluteValue(1295000);
    l.r.SendZeroFrame();
    l.r.SetRawAbsoluteValue(1295100);
    // Zeroing takes the last raw value as origin: 1295100 - 1295000 = 100.
    EXPECT_DOUBLE_EQ(l.r.RelativeVirtualValue(), 100);
    EXPECT_EQ(l.r.RotationCounter(), 0);
    l.r.SetRawAbsoluteValue(500);  // forward through 360 degrees
    // The turn is now real: 500 + 1296000 - 1295000 = 1500.
    EXPECT_DOUBLE_EQ(l.r.RelativeVirtualValue(), 1500);
}

TEST(RotaryModel, CompensatedAngleWithEachAveraging)
{
    // (old weight, new weight) of each averaging choice.
    const double weights[6][2] = {{0, 1}, {0.3, 0.7}, {0.5, 0.5}, {0.8, 0.2}, {0.98, 0.02}, {0.998, 0.002}};
    for (int idx = 0; idx < 6; ++idx) {
        // Starts with an old value of 0, which the first expected result relies on.
        Linked l(false);
        l.r.SetAveraging(idx);
        l.r.SetRawRelativeValue(100);
        const double v1 = weights[idx][1] * (1000 - 100);
        // The second result builds on the first, so the order of the two calls matters. With
        // weights 0.8 and 0.2, v1 is 0.2 * 900 = 180 and v2 is 0.8 * 180 + 0.2 * 1900 = 524.
        const double v2 = weights[idx][0] * v1 + weights[idx][1] * (2000 - 100);
        EXPECT_DOUBLE_EQ(l.r.GetCompensatedValue(1000), v1) << idx;
        EXPECT_DOUBLE_EQ(l.r.GetCompensatedValue(2000), v2) << idx;
    }
    // Averaging 0 is exactly laser - sign * relative.
    Linked l(false);
    l.r.SetAveraging(0);
    l.r.SetRawRelativeValue(100.25);
    l.r.SetAutoRotateSign(-1);
    // Exact comparison works because 1000.5 and 100.25 have exact binary forms. With sign -1 the
    // relative angle is added, giving 1100.75.
    EXPECT_EQ(l.r.GetCompensatedValue(1000.5), 1000.5 + 100.25);
    // Out of range: the nearest choice.
    l.r.SetAveraging(-3);
    EXPECT_EQ(l.r.AvgIndex(), 0);
    l.r.SetAveraging(9);
    EXPECT_EQ(l.r.AvgIndex(), 5);
}

TEST(RotaryModel, AfterZeroingTenValuesAreZeroAndTheEleventhStartsFromZero)
{
    Linked l;
    l.r.SetAveraging(3);  // 0.8 old, 0.2 new
    l.r.SetRawRelativeValue(40);
    // Twenty rounds bring the average near its limit of 4960, the laser value less the relative
    // angle.
    for (int i = 0; i < 20; ++i)
        l.r.GetCompensatedValue(5000);
    ASSERT_GT(l.r.OldCompensatedValue(), 1000);  // a value the zeroing must forget

    l.r.SendZeroFrame();
    // The input changes from call to call, so the zeros come from the count of calls and not from
    // a steady input.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(l.r.GetCompensatedValue(5000 + i), 0.0) << i;
    // Averages from 0: 0.2 * 2960 = 592. The relative angle of 40 still counts after zeroing.
    EXPECT_DOUBLE_EQ(l.r.GetCompensatedValue(3000), 0.2 * (3000 - 40));
}

// ---------------------------------------------------------------- firmware and timers

TEST(RotaryModel, FirmwareThresholdsAndTheValueTimer)
{
    Linked l;
    EXPECT_FALSE(l.r.GetValueTimerActive());  // nothing runs before a stream is asked for
    ASSERT_TRUE(l.r.IsInternalAutoRotationAvailable());  // unknown counts as new
    EXPECT_FALSE(l.r.IsOldFirmwareVersion());
    // Stands for a version not yet received; being above the thresholds, it makes the model act as
    // with new firmware.
    EXPECT_EQ(l.r.FirmwareVersion(), 999999.0);
    l.r.SendStartStreamFrame(20);
    EXPECT_TRUE(l.r.GetValueTimerActive());
    EXPECT_EQ(l.r.GetValueTimerInterval(), 20);

    struct Case {
        std::int32_t version;
        bool internal, old;
    };
    // Versions are in thousandths. Internal rotation starts at 3200 and old firmware ends below
    // 3100, so 3100 to 3199 is neither. Going from 3099 to 4000 also shows that a running timer is
    // stopped again.
    const Case cases[] = {{3200, true, false}, {3199, false, false}, {3100, false, false},
                          {3099, false, true}, {4000, true, false}};
    for (const Case& c : cases) {
        l.r.AddRawFirmwareVersion(c.version);
        EXPECT_EQ(l.r.IsInternalAutoRotationAvailable(), c.internal) << c.version;
        EXPECT_EQ(l.r.IsOldFirmwareVersion(), c.old) << c.version;
        // The value timer runs exactly where the firmware has no internal rotation.
        EXPECT_EQ(l.r.GetValueTimerActive(), !c.internal) << c.version;
        EXPECT_DOUBLE_EQ(l.r.FirmwareVersion(), c.version / 1000.0);
    }
}

TEST(RotaryModel, AStreamIntervalOfZeroStopsTheValueTimer)
{
    Linked l;
    l.r.AddRawFirmwareVersion(3099);  // old firmware: the timer polls
    l.r.SendStartStreamFrame(20);
    ASSERT_TRUE(l.r.GetValueTimerActive());
    l.wire->clearWritten();
    // The timer polls absolute positions.
    EXPECT_TRUE(eventually([&] { return !l.sent(1).empty() && !l.sent(101).empty(); }, 60000));

    l.r.SendStartStreamFrame(0);
    EXPECT_FALSE(l.r.GetValueTimerActive());
    EXPECT_EQ(l.r.GetValueTimerInterval(), 0);
    // Requests queued before the stop must be out before the wire is cleared, or they would look
    // like new polling.
    ASSERT_TRUE(l.r.SendFrameThread().WaitUntilSent(60000));
    l.wire->clearWritten();
    // Several times the old 20 ms interval, so a timer still running would show.
    pumpFor(150);  // a while with the timer stopped: nothing goes out
    EXPECT_TRUE(l.wire->writtenBytes().empty());

    // A disconnect stops both timers; they stay stopped without a device.
    l.r.SendStartStreamFrame(20);
    ASSERT_TRUE(l.r.GetValueTimerActive());
    ASSERT_TRUE(l.r.Disconnect());
    EXPECT_FALSE(l.r.GetValueTimerActive());
    EXPECT_FALSE(l.r.InitParamsTimerActive());
}

TEST(RotaryModel, ConnectAsksForParametersUntilTheVersionCame)
{
    Linked l(false);
    l.r.Connection().Connect(rotaryDevice(QStringLiteral("ROTARY 100001")));
    l.wire->clearWritten();
    ASSERT_TRUE(l.r.Connect());
    EXPECT_TRUE(l.r.InitParamsTimerActive());
    // The mode bytes are checked at the front because other frames may follow them.
    const Bytes first = l.wire->writtenBytes();
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 2), (Bytes{0xB1, 0x24}));

    l.wire->clearWritten();
    // Called directly, so the test need not wait for the timer to fire.
    l.r.OnInitParamsTimer();
    ASSERT_TRUE(l.r.SendFrameThread().WaitUntilSent(60000));
    std::vector<Bytes> frames;
    ASSERT_TRUE(splitFrames(l.wire->writtenBytes(), frames));
    // A set, because neither the order nor the number of repeats matters here.
    std::set<int> commands;
    for (const Bytes& f : frames)
        commands.insert(f[2]);
    // Firmware version, link, mode, battery parameter and stream.
    EXPECT_EQ(commands, (std::set<int>{96, 52, 88, 51, 6}));
    EXPECT_EQ(l.sent(6), std::vector<std::int32_t>{20});

    l.wire->deliver(deviceFrame(0xC1, 96, le32(3200)));
    ASSERT_TRUE(eventually([&] { return l.r.FirmwareVersion() < 100 && !l.r.GetValueTimerActive(); }));
    // With the version known, this call ends the asking.
    l.r.OnInitParamsTimer();
    EXPECT_FALSE(l.r.InitParamsTimerActive());
}

// ---------------------------------------------------------------- automatic rotation

TEST(RotaryModel, AutomaticRotationWithInternalRotation)
{
    Linked l;  // version unknown: internal rotation
    // Arms one correction and starts its waiting time at the clock's present value.
    l.r.SetAutoRotateFrameFlag(1, 0);
    l.wire->clearWritten();
    // The wait must be exceeded, not just reached: nothing goes out at 1000 ms, the command does
    // at 1001.
    l.clock.advance(1000);
    l.r.AutoRotate(100);
    EXPECT_TRUE(l.sent(17).empty());
    l.clock.advance(1);
    l.r.AutoRotate(100);
    // Turns against the deviation, in tenths: 100 becomes -1000.
    EXPECT_EQ(l.sent(17), std::vector<std::int32_t>{-1000});
    l.r.AutoRotate(100);  // the flag is used up
    EXPECT_EQ(l.sent(17).size(), 1u);

    // The other sign, halves to even, calibration mode waits 4 s.
    l.wire->clearWritten();
    l.r.SetAutoRotateSign(-1);
    l.r.SetCalibrationMode(true);
    l.r.SetAutoRotateFrameFlag(1, 0);
    l.r.SetAutoRotateFrameFlag(0, 0);  // not a link report: changes nothing
    l.clock.advance(4000);
    l.r.AutoRotate(2.5);
    EXPECT_TRUE(l.sent(17).empty());
    l.clock.advance(1);
    l.r.AutoRotate(2.5);
    // 2.5 rounds to the even 2 before it becomes tenths, hence 20 and not 25. Sign -1 keeps it
    // positive.
    EXPECT_EQ(l.sent(17), std::vector<std::int32_t>{20});

    // Far off: half the angle at most every 500 ms.
    l.wire->clearWritten();
    l.r.SetAutoRotateSign(1);
    l.r.AutoRotate(5001);
    l.r.AutoRotate(5001);
    // Half of 5001 is 2500.5, rounded to 2500 and sent as -25000. The second call falls in the
    // same 500 ms and adds nothing.
    EXPECT_EQ(l.sent(17), std::vector<std::int32_t>{-25000});
    l.clock.advance(500);
    l.r.AutoRotate(3601);
    EXPECT_EQ(l.sent(17).size(), 1u);
    l.clock.advance(1);
    // The time has passed by now, so the angle alone holds the command back: 3600 is the limit
    // itself.
    l.r.AutoRotate(3600);  // not beyond the limit
    EXPECT_EQ(l.sent(17).size(), 1u);
    l.r.AutoRotate(-3601);
    // The limit applies to the size of the angle: half of -3601 is -1800.5, which goes out as
    // +18000.
    EXPECT_EQ(l.sent(17), (std::vector<std::int32_t>{-25000, 18000}));
}

TEST(RotaryModel, AutomaticRotationWithOlderFirmware)
{
    Linked l;
    // One below the threshold for internal rotation, so the older path is taken.
    l.r.AddRawFirmwareVersion(3199);
    l.r.SetVelocityMode();
    l.r.AutoRotate(50);  // not in position mode: only arms the correction
    l.r.SetPositionMode();
    l.wire->clearWritten();
    // This path waits 200 ms, again to be exceeded.
    l.clock.advance(200);
    l.r.AutoRotate(-7.5);
    EXPECT_TRUE(l.sent(17).empty());
    l.clock.advance(1);
    l.r.AutoRotate(-7.5);
    // -7.5 rounds to -8, the even neighbour, and is turned round to 80 tenths.
    EXPECT_EQ(l.sent(17), std::vector<std::int32_t>{80});
    l.clock.advance(1000);
    l.r.AutoRotate(-7.5);
    // The correction is used up, so more waiting brings no second one.
    EXPECT_EQ(l.sent(17).size(), 1u);
}

TEST(RotaryModel, HomePositionAndRotationLag)
{
    Linked l;
    l.r.SetRawAbsoluteValue(1234.56);
    l.r.SetHomePosition();
    l.wire->clearWritten();
    l.r.GoToHomePosition();
    // The home position is kept in whole units: 1234.56 becomes 1235, then 12350 tenths. Unrounded
    // it would be 12346.
    EXPECT_EQ(l.sent(16), std::vector<std::int32_t>{12350});

    // Set by hand first, so that finding it clear afterwards proves the rotation resets it.
    l.r.RotateAckEvent().set();
    l.r.RotateByAngle(10);
    EXPECT_FALSE(l.r.RotateAckEvent().isSet());
    l.clock.advance(37);
    l.wire->deliver(deviceFrame(0xC1, 17));
    ASSERT_TRUE(eventually([&] { return l.r.RotateAckEvent().isSet(); }));
    // The time from the rotation to its acknowledgement, read from the fake clock and therefore
    // exact.
    EXPECT_EQ(l.r.LagCounter(), 37);
}

TEST(RotaryModel, BatteryManufacturerBytesAsHex)
{
    TBatteryManufacturerParameter p;
    for (int i = 0; i < 12; ++i)
        p.RawData[std::size_t(i)] = std::uint8_t(i * 0x11 + 0x0A);
    // Bytes 11 down to 5.
    EXPECT_EQ(p.GetRawDataAsString(), QStringLiteral("C5B4A39281705F"));
}

// ---------------------------------------------------------------- EEPROM

TEST(RotaryEeprom, DumpTextAndRoundTrip)
{
    TEepromContainter e;
    e.SetValue(0, 17);
    // Ascending without gaps, as the container takes a skipped offset for a read error.
    for (int k = 1; k < 200; ++k)
        e.SetValue(k, k == 5 ? -12 : k * 1000);
    const QStringList l = e.SaveToStringList();
    // A title, a header and 200 words.
    ASSERT_EQ(l.size(), 202);
    EXPECT_EQ(l[0], QStringLiteral("--- EEPROM dump ---"));
    EXPECT_EQ(l[1], QStringLiteral("index;value"));
    EXPECT_EQ(l[2], QStringLiteral("0 [0];17"));
    EXPECT_EQ(l[3], QStringLiteral("1 [1];1000"));
    // The number in brackets is twice the index less one, so 5 gives 9; index 0 keeps 0.
    EXPECT_EQ(l[7], QStringLiteral("5 [9];-12"));
    EXPECT_EQ(l[201], QStringLiteral("199 [397];199000"));
    EXPECT_EQ(e.GetEepromTable().size(), 101);
    // Word 100 is at position 1, so one line stands before the values.
    EXPECT_EQ(e.GetCalibrationTable()[1], QStringLiteral("100 [199];100000"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dump.txt"));
    ASSERT_TRUE(e.SaveToFile(path));
    // A second container, so equal words can have come from the file alone.
    TEepromContainter back;
    ASSERT_TRUE(back.LoadFromFile(path));
    for (int k = 0; k < 200; ++k)
        EXPECT_EQ(back.Word(k), e.Word(k)) << k;
    EXPECT_FALSE(back.LoadFromFile(dir.filePath(QStringLiteral("missing.txt"))));
}

TEST(RotaryEeprom, AnInvalidDumpChangesNoWord)
{
    TEepromContainter good;
    for (int k = 0; k < 200; ++k)
        good.SetValue(k, k + 1);
    const QStringList valid = good.SaveToStringList();
    struct Case {
        const char* what;
        std::function<void(QStringList&)> spoil;
    };
    // Each entry spoils one thing in a valid dump, so a refusal has one cause. 4294967296 is 2 to
    // the power 32, just past what 32 bits hold.
    const Case cases[] = {
        {"no title", [](QStringList& l) { l.removeFirst(); }},
        {"wrong header", [](QStringList& l) { l[1] = QStringLiteral("index,value"); }},
        {"a value not a number", [](QStringList& l) { l[150] = QStringLiteral("148 [295];12a"); }},
        {"an empty value", [](QStringList& l) { l[3] = QStringLiteral("1 [1];"); }},
        {"a value beyond 32 bits", [](QStringList& l) { l[4] = QStringLiteral("2 [3];4294967296"); }},
        {"a line missing", [](QStringList& l) { l.removeAt(100); }},
        {"a line too many", [](QStringList& l) { l << QStringLiteral("200 [399];1"); }},
        {"a third field", [](QStringList& l) { l[10] = QStringLiteral("8 [15];1;2"); }},
        {"lines out of order", [](QStringList& l) { l.swapItemsAt(20, 21); }},
        {"a decimal point", [](QStringList& l) { l[30] = QStringLiteral("28 [55];1.5"); }},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        QStringList l = valid;
        c.spoil(l);
        TEepromContainter e;
        // A marker value: a load that stored words before finding the fault would leave 1 here.
        e.SetValue(0, -7);
        const QString path = dir.filePath(QStringLiteral("bad.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(l.join(QStringLiteral("\r\n")).toLatin1());
        f.close();
        EXPECT_FALSE(e.LoadFromFile(path)) << c.what;
        EXPECT_EQ(e.Word(0), -7) << c.what;
        // Word 199 would be 200 if the dump had been taken over despite its fault.
        EXPECT_EQ(e.Word(199), 0) << c.what;
    }
    // The valid one with a final line break (and LF only) loads.
    TEepromContainter e;
    // The list form starts at the header, so the title is dropped; the empty string stands for
    // what follows a final line break.
    EXPECT_TRUE(e.LoadFromStringList(valid.mid(1) << QString()));
    EXPECT_EQ(e.Word(199), 200);
}

TEST(RotaryEeprom, AReadThatSkipsAnOffsetIsAnError)
{
    TEepromContainter e;
    for (int k : {0, 1, 2, 2, 3})
        e.SetValue(k, k);  // a repeated offset is accepted
    EXPECT_FALSE(e.ReadError());
    // The repeated offset counts too, so this is the number of values received and not of
    // different words.
    EXPECT_EQ(e.ReceivedDataCount(), 5);
    e.SetValue(5, 5);  // 4 skipped
    EXPECT_TRUE(e.ReadError());
    // The value that came after the gap is not stored.
    EXPECT_EQ(e.Word(5), 0);

    TEepromContainter f;
    f.SetValue(-1, 1);
    EXPECT_TRUE(f.ReadError());
    TEepromContainter g;
    for (int k = 0; k < 200; ++k)
        g.SetValue(k, k);
    // Next in order but past the last word, 199, so order alone does not make an offset valid.
    g.SetValue(200, 1);
    EXPECT_TRUE(g.ReadError());
}

TEST(RotaryEeprom, WordsTheDeviceDoesNotAcknowledgeAreReported)
{
    Linked l;
    TEepromContainter& e = l.r.EepromContainter();
    // Must be set before sending starts, since words 5 and 17 have to run into this limit.
    e.SetAckWaitMs(1000);  // the device's own wait; a loaded machine needs the margin
    for (int k = 0; k < 200; ++k)
        e.SetValue(k, 1000 + k);

    // The device acknowledges every word except 5 and 17.
    std::atomic<bool> stop{false};
    // Filled by the device thread without a lock, so the test may read it after the join and not
    // before.
    std::vector<std::pair<std::int32_t, std::int32_t>> words;
    std::thread device([&] {
        std::size_t seen = 0;
        while (!stop.load()) {
            Bytes all;
            {
                std::unique_lock lk(l.wire->mx);
                // The short limit lets the loop notice `stop` even when no more frames come.
                l.wire->cv.wait_for(lk, std::chrono::milliseconds(20),
                                    [&] { return l.wire->written.size() >= seen + 16; });
                // Copied under the lock, which is released before replies are delivered, so the
                // writer is not held up meanwhile.
                all = l.wire->written;
            }
            // Takes whole frames; a partly written one stays for the next round. Other commands
            // are skipped but still move `seen` on.
            for (; seen + 16 <= all.size(); seen += 16) {
                const std::uint8_t* f = all.data() + seen;
                if (f[2] != 81)
                    continue;
                const std::int32_t index = FrameInt32(f, 3);
                words.emplace_back(index, FrameInt32(f, 7));
                if (index != 5 && index != 17)
                    l.wire->deliver(deviceFrame(0xC1, 81));
            }
        }
    });
    const auto result = l.r.SendEeprom();
    stop = true;
    // Ends the device thread before its list is read.
    device.join();
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.unacknowledged, (std::vector<int>{5, 17}));
    EXPECT_FALSE(result.error.isEmpty());
    // Exactly 200 frames: a missing acknowledgement neither stops the transfer nor repeats a word.
    ASSERT_EQ(words.size(), 200u);
    for (int k = 0; k < 200; ++k)
        EXPECT_EQ(words[std::size_t(k)], std::make_pair(std::int32_t(k), std::int32_t(1000 + k)));

    // Without a link nothing is written and nothing is called a success.
    l.r.Disconnect();
    // Cleared after the disconnect, which may itself write to the wire.
    l.wire->clearWritten();
    const auto none = l.r.SendEeprom();
    EXPECT_FALSE(none.started);
    EXPECT_FALSE(none.ok());
    EXPECT_TRUE(l.wire->writtenBytes().empty());
}
