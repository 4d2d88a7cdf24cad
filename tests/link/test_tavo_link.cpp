// The angular test device's link: frame decoding, the device list, the
// connection against a scripted device on a pty behind a made-up sysfs tree,
// the receiver thread, an unplug, and the head simulator left alone.

#include "link/tavo/tavolink.h"
#include "link/tavo/tavoreceiver.h"

#include "core/global.h"
#include "link/usbdevice.h"
#include "platform/ftdi/d2xx.h"
#include "tests/support/fakeangular.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace zyl::tavo {
namespace {

using testsupport::angularFrame;
using testsupport::AngularSysfs;
using testsupport::ScriptedAngularDevice;
using testsupport::waitUntil;
using Bytes = std::vector<std::uint8_t>;

// Every access goes through mx, because in the device tests the receiver thread records while the
// test thread polls value() and chartCallCount(). The samples map has no locked reader, so a test
// that reads it directly must stop the receiver first.
class RecordingSink final : public ITavoDataSink {
public:
    void AddRawData(int value, std::uint16_t a, std::uint16_t b) override
    {
        std::lock_guard lk(mx);
        // The second word counts thousandths: 12 and 500 give 12.5. A repeated value number
        // overwrites the earlier reading, while valueCalls still goes up.
        values[value] = double(a) + double(b) / 1000.0;
        ++valueCalls;
    }
    void SetChartSamples(int chart, int first, const std::uint16_t (&s)[4]) override
    {
        std::lock_guard lk(mx);
        // A call carries four consecutive samples, so first = 1020 fills 1020 to 1023.
        for (int k = 0; k < 4; ++k)
            samples[chart][first + k] = s[k];
        ++chartCalls;
    }
    double value(int n)
    {
        std::lock_guard lk(mx);
        // Recorded values are sums of unsigned words and so never negative, which leaves -1.0 free
        // to mean "not received yet". The count() check keeps operator[] from inserting an entry
        // for a value that is merely asked about.
        return values.count(n) ? values[n] : -1.0;
    }
    int chartCallCount()
    {
        std::lock_guard lk(mx);
        return chartCalls;
    }
    std::mutex mx;
    std::map<int, double> values;
    std::map<int, std::map<int, std::uint16_t>> samples;
    int valueCalls = 0;
    int chartCalls = 0;
};

// ================================================================ decoding

TEST(TavoFrames, NoiseThenAFrameThenAPartialFrameKeepsThePartAtTheFront)
{
    // Five bytes of noise without the start byte 0xA7, to be skipped before the first frame.
    Bytes buf{0x01, 0x02, 0x55, 0xFF, 0x00};
    const Bytes full = angularFrame(8, 0, 0, {12, 500, 3, 1000});
    buf.insert(buf.end(), full.begin(), full.end());
    // The first 7 of a frame's 12 bytes: pair index 1, the word 5 complete, and just the low byte
    // of the word 7.
    const Bytes part{0xA7, 0x08, 0x01, 0x00, 0x05, 0x00, 0x07};
    buf.insert(buf.end(), part.begin(), part.end());
    RecordingSink sink;
    // ReadData works in place: it decodes the whole frame, moves the unfinished tail to the start
    // of the buffer and returns its length. A caller appends new bytes right after that tail.
    const std::size_t kept = ReadData(buf.data(), buf.size(), sink);
    ASSERT_EQ(kept, 7u);
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 7), part);
    EXPECT_EQ(sink.valueCalls, 2);
    EXPECT_DOUBLE_EQ(sink.value(1), 12.5);

    // The rest of the second frame completes it.
    Bytes next(buf.begin(), buf.begin() + 7);
    // The first zero is the high byte of the word 7 and the other four are the last two words.
    // Index 1 feeds values 3 and 4, so value 3 becomes 5 + 7/1000 = 5.007.
    for (std::uint8_t b : {0x00, 0x00, 0x00, 0x00, 0x00})
        next.push_back(b);
    EXPECT_EQ(ReadData(next.data(), next.size(), sink), 0u);
    EXPECT_DOUBLE_EQ(sink.value(3), 5.007);
}

TEST(TavoFrames, MeasuredValuesAreWordPlusThousandths)
{
    // Written out by hand to pin the byte layout independently of angularFrame: start byte,
    // target, two index bytes, then four words with the low byte first. 0xF4, 0x01 is 0x01F4 =
    // 500, and 0xE8, 0x03 is 1000, so value 2 is 3 + 1 = 4.0.
    Bytes f{0xA7, 0x08, 0x00, 0x00, 0x0C, 0x00, 0xF4, 0x01, 0x03, 0x00, 0xE8, 0x03};
    RecordingSink sink;
    // Starts at a wrong number so that the check for 12 proves the decoder wrote it.
    std::size_t used = 99;
    ASSERT_TRUE(DecodeSTDFrame(f.data(), f.size(), used, sink));
    EXPECT_EQ(used, 12u);
    EXPECT_DOUBLE_EQ(sink.value(1), 12.5);
    EXPECT_DOUBLE_EQ(sink.value(2), 4.0);
    EXPECT_DOUBLE_EQ(sink.value(3), -1.0);

    // Unsigned words: 65535 + 65535/1000.
    const Bytes big = angularFrame(8, 1, 0, {0xFFFF, 0xFFFF, 0x8000, 0});
    ASSERT_TRUE(DecodeSTDFrame(big.data(), big.size(), used, sink));
    EXPECT_DOUBLE_EQ(sink.value(3), 65535.0 + 65.535);
    // 0x8000 would come out negative if the word were read as signed.
    EXPECT_DOUBLE_EQ(sink.value(4), 32768.0);
}

TEST(TavoFrames, ProfileBlockGoesToItsSamples)
{
    // Block 0xFF is the last of a profile: 255 * 4 = 1020 is its first sample, and the final byte
    // of the header picks chart 1.
    const Bytes f = angularFrame(3, 0xFF, 1, {11, 22, 33, 44});
    RecordingSink sink;
    std::size_t used = 0;
    ASSERT_TRUE(DecodeSTDFrame(f.data(), f.size(), used, sink));
    ASSERT_EQ(sink.samples.size(), 1u);
    EXPECT_EQ(sink.samples[1], (std::map<int, std::uint16_t>{{1020, 11}, {1021, 22}, {1022, 33}, {1023, 44}}));
}

TEST(TavoFrames, FramesThatCarryNothingAreConsumedAndTheWalkGoesOn)
{
    struct Case {
        const char* what;
        Bytes frame;
    };
    // Each of these is followed by a valid value frame. The two value calls and value 1 = 7.0 can
    // come only from that second frame, which shows that exactly 12 bytes were passed over.
    const std::vector<Case> cases{
        {"unknown target", angularFrame(5, 0, 0, {1, 2, 3, 4})},
        {"profile id out of range", angularFrame(3, 0, 2, {1, 2, 3, 4})},
        {"value pair out of range", angularFrame(8, 2, 0, {1, 2, 3, 4})},
        // A frame whose data holds 0xA7 is still one frame.
        {"start byte inside", angularFrame(5, 0xA7, 0xA7, {0xA7A7, 0xA7A7, 0xA7A7, 0xA7A7})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes buf = c.frame;
        const Bytes value = angularFrame(8, 0, 0, {7, 0, 8, 0});
        buf.insert(buf.end(), value.begin(), value.end());
        RecordingSink sink;
        EXPECT_EQ(ReadData(buf.data(), buf.size(), sink), 0u);
        EXPECT_EQ(sink.valueCalls, 2);
        EXPECT_EQ(sink.chartCalls, 0);
        EXPECT_DOUBLE_EQ(sink.value(1), 7.0);
    }
}

TEST(TavoFrames, ShortInputIsNoFrame)
{
    const Bytes f = angularFrame(8, 0, 0, {1, 2, 3, 4});
    RecordingSink sink;
    std::size_t used = 5;
    // One byte short of a frame. The count must be reset to 0, not left at the 5 it came in with,
    // or a caller would skip bytes that still belong to the frame.
    EXPECT_FALSE(DecodeSTDFrame(f.data(), 11, used, sink));
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(sink.valueCalls, 0);
}

// ================================================================ device

// The ports the D2XX layer lists with a given description open here.
int openCount(const QString& description)
{
    // Creating the list takes a fresh snapshot, so the open flags are current; it has to come
    // before the details are fetched. A failure gives -1, which no check can mistake for "none
    // open".
    std::uint32_t n = 0;
    if (FT_CreateDeviceInfoList(&n) != FT_OK)
        return -1;
    std::array<FT_Device_List_Info_Node, 50> t{};
    if (FT_GetDeviceInfoList(t.data(), 50, &n) != FT_OK)
        return -1;
    int open = 0;
    for (std::uint32_t i = 0; i < n; ++i)
        if (QString::fromUtf8(t[i].Name) == description && (t[i].Flags & FT_FLAGS_OPENED))
            ++open;
    return open;
}

class TavoDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(device.ok());
        // A global flag, set here so that the outcome does not depend on which test ran before.
        Is_Symulacja = false;
    }
    // The made-up tree goes away with the fixture, so the D2XX layer must stop looking at it.
    void TearDown() override { D2xxSetEnvironment(TD2xxEnvironment{}); }

    // Takes pairs of product name and pty path and numbers the ttys from 0 in the order given. It
    // must run before the devices are listed; an empty list stands for a bus with nothing on it.
    void plugIn(std::initializer_list<std::pair<std::string, std::string>> ports)
    {
        int tty = 0;
        for (const auto& [product, node] : ports)
            sysfs.add(tty++, product, node);
        D2xxSetEnvironment(sysfs.environment());
    }

    // Declared before sysfs, which is built from its path and must be destroyed before the
    // directory is removed.
    QTemporaryDir dir;
    AngularSysfs sysfs{std::filesystem::path(dir.path().toStdString())};
    ScriptedAngularDevice device;
};

TEST_F(TavoDeviceTest, ListsOnlyTheAngularDevices)
{
    ScriptedAngularDevice second;
    plugIn({{"USB Serial Converter", second.slavePath()}, {"ANGULAR TEST", device.slavePath()}});
    TTavoConnection c;
    QStringList names;
    ASSERT_TRUE(c.GetAvailableDevices(names));
    EXPECT_EQ(names, QStringList{QStringLiteral("ANGULAR TEST")});

    // A name the listing left out selects nothing, even though such a port is present.
    c.SetDeviceID(QStringLiteral("USB Serial Converter"));
    EXPECT_TRUE(c.DeviceID().fullName.isEmpty());
    c.SetDeviceID(QStringLiteral("ANGULAR TEST"));
    EXPECT_EQ(c.DeviceID().connectionType, _usb);
    EXPECT_EQ(c.DeviceID().serialNumber, FixedSerialNumber);
}

TEST_F(TavoDeviceTest, TwoMatchingDevicesOpenOnlyOne)
{
    ScriptedAngularDevice second;
    // Both ports carry the same name, so the name alone cannot tell them apart; the first one
    // plugged in is expected to open.
    plugIn({{"ANGULAR", device.slavePath()}, {"ANGULAR", second.slavePath()}});
    TTavoConnection c;
    QStringList names;
    ASSERT_TRUE(c.GetAvailableDevices(names));
    ASSERT_EQ(names.size(), 2);
    c.SetDeviceID(names.front());
    ASSERT_TRUE(c.Connect());
    EXPECT_EQ(openCount(QStringLiteral("ANGULAR")), 1);

    // The one opened is the one that answers.
    std::uint32_t n = 12;
    const Bytes ask = angularFrame(7, 0, 0, {0, 0, 0, 0});
    ASSERT_TRUE(c.Send(ask.data(), n));
    // Waiting on the sum lets a command that reached the wrong device end the wait too; the next
    // check then tells which one got it.
    EXPECT_TRUE(waitUntil([&] { return device.commandCount() + second.commandCount() == 1; }));
    EXPECT_EQ(device.commandCount(), 1u);

    ASSERT_TRUE(c.Disconnect());
    EXPECT_EQ(openCount(QStringLiteral("ANGULAR")), 0);
}

TEST_F(TavoDeviceTest, NothingToConnectIsAnErrorAndSendsAreDropped)
{
    plugIn({});
    TTavoConnection c;
    EXPECT_FALSE(c.Connect());  // no selection
    EXPECT_EQ(c.Error(), _error);
    // A selection filled in by hand for a device that is not on the bus.
    TDeviceID gone;
    gone.connectionType = _usb;
    gone.fullName = QStringLiteral("ANGULAR");
    EXPECT_FALSE(c.Connect(gone));
    EXPECT_FALSE(c.Connected());
    const Bytes ask = angularFrame(7, 0, 0, {0, 0, 0, 0});
    std::uint32_t n = 12;
    EXPECT_FALSE(c.Send(ask.data(), n));
    // The count goes in as the bytes to send and comes back as the bytes sent, here 0 instead of
    // 12.
    EXPECT_EQ(n, 0u);
}

TEST_F(TavoDeviceTest, ReceiverHandsTheAnswersToTheSink)
{
    plugIn({{"ANGULAR TEST", device.slavePath()}});
    TTavoConnection c;
    QStringList names;
    ASSERT_TRUE(c.GetAvailableDevices(names));
    c.SetDeviceID(names.value(0));
    ASSERT_TRUE(c.Connect());
    RecordingSink sink;
    // Declared after the connection and the sink it works on, so it is destroyed before them.
    TReceiverThread rx(c, sink);
    rx.start();

    const Bytes values = angularFrame(7, 0, 0, {0, 0, 0, 0});
    std::uint32_t n = 12;
    ASSERT_TRUE(c.Send(values.data(), n));
    // One request brings all four values. Value 4 is the one waited for because the checks below
    // take 1 to 3 as already recorded.
    ASSERT_TRUE(waitUntil([&] { return sink.value(4) >= 0.0; }));
    EXPECT_DOUBLE_EQ(sink.value(1), 12.5);
    EXPECT_DOUBLE_EQ(sink.value(2), 4.0);
    EXPECT_DOUBLE_EQ(sink.value(3), 100.0);
    EXPECT_DOUBLE_EQ(sink.value(4), 2.25);

    const Bytes profile = angularFrame(2, 0, 1, {0, 0, 0, 0});
    // Send may change the count, so it is set again for each command.
    n = 12;
    ASSERT_TRUE(c.Send(profile.data(), n));
    // 1024 samples at four to a block make 256 calls.
    ASSERT_TRUE(waitUntil([&] { return sink.chartCallCount() == 256; }, 60000));
    // The checks below read the samples map without the lock, so the thread has to be finished
    // first.
    rx.stop();
    EXPECT_EQ(sink.samples.count(0), 0u);
    ASSERT_EQ(sink.samples[1].size(), 1024u);
    for (int i : {0, 1, 511, 1023})
        EXPECT_EQ(sink.samples[1][i], ScriptedAngularDevice::sample(1, i)) << i;
}

TEST_F(TavoDeviceTest, UnplugLeavesTheLinkDisconnectedAndTheReceiverRunning)
{
    plugIn({{"ANGULAR TEST", device.slavePath()}});
    TTavoConnection c;
    QStringList names;
    ASSERT_TRUE(c.GetAvailableDevices(names));
    c.SetDeviceID(names.value(0));
    ASSERT_TRUE(c.Connect());
    RecordingSink sink;
    TReceiverThread rx(c, sink);
    rx.start();
    ASSERT_TRUE(c.Connected());

    device.unplug();
    EXPECT_TRUE(waitUntil([&] { return !c.Connected(); }));
    EXPECT_EQ(c.Error(), _error);
    EXPECT_EQ(openCount(QStringLiteral("ANGULAR TEST")), 0);
    // A running flag alone would not show a stuck loop, so the pass counter has to move on by more
    // than 3 after the link is lost.
    const std::uint64_t before = rx.passes();
    EXPECT_TRUE(waitUntil([&] { return rx.passes() > before + 3; }));
    EXPECT_TRUE(rx.running());
    EXPECT_EQ(rx.failures(), 0u);
    std::uint32_t n = 0;
    EXPECT_FALSE(c.GetReadDataCount(n));
}

// What the head's USB routines would hand the simulator; nothing may come.
class CountingHead final : public ISimulatedHead {
public:
    std::int64_t write(const std::uint8_t*, std::int64_t n) override
    {
        ++calls;
        return n;
    }
    std::int64_t queueStatus() override
    {
        ++calls;
        return -1;
    }
    std::int64_t read(std::uint8_t*, std::int64_t) override
    {
        ++calls;
        return 0;
    }
    void clearQueue() override { ++calls; }
    void stop() override { ++calls; }
    // Atomic because calls could come from the receiver thread as well as from the test.
    std::atomic<int> calls{0};
};

TEST_F(TavoDeviceTest, InSimulationTheHeadSimulatorIsLeftAlone)
{
    // The test keeps its own reference, so the counter can still be read after the simulator is
    // unregistered.
    auto head = std::make_shared<CountingHead>();
    SetSimulatedHead(head);
    Is_Symulacja = true;
    plugIn({{"ANGULAR TEST", device.slavePath()}});
    {
        // The inner block ends the connection and the receiver while the simulator is still in
        // place, so calls made during their destruction are counted too.
        TTavoConnection c;
        QStringList names;
        ASSERT_TRUE(c.GetAvailableDevices(names));
        c.SetDeviceID(names.value(0));
        ASSERT_TRUE(c.Connect());
        RecordingSink sink;
        TReceiverThread rx(c, sink);
        rx.start();
        const Bytes values = angularFrame(7, 0, 0, {0, 0, 0, 0});
        std::uint32_t n = 12;
        ASSERT_TRUE(c.Send(values.data(), n));
        // An exact comparison works here because 12 + 500/1000 has no rounding error in binary.
        EXPECT_TRUE(waitUntil([&] { return sink.value(1) == 12.5; }));
        rx.stop();
        EXPECT_TRUE(c.Disconnect());
    }
    Is_Symulacja = false;
    SetSimulatedHead(nullptr);
    EXPECT_EQ(head->calls.load(), 0);
}

} // namespace
} // namespace zyl::tavo
