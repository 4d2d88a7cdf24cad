// The rotary device's frames: every command byte for byte on the wire, and
// the decoder against split, corrupted and foreign frames.

#include "link/rotary/rotary.h"
#include "link/rotary/rotaryframe.h"
#include "tests/support/rotaryfakes.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <vector>

using namespace zyl;
using namespace zyl::rotary;
using namespace zyl::testsupport;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Checks the frame format in both directions. For sending, a model linked to a fake wire runs one
// command at a time, and the bytes written are cut into 16-byte frames and compared with expected
// ones. For receiving, bytes go either straight into the assembler, whose handler here keeps a
// copy of what it decodes, or over the fake wire into a whole model whose fields are then read
// back. Sending is queued and replies arrive asynchronously, so the tests drain the queue or poll
// for a state before they compare.
struct Recorder final : IRotaryFrameHandler {
    std::vector<Bytes> frames;
    void RamkaSTDDekoduj(const std::uint8_t* f) override { frames.emplace_back(f, f + 16); }
};

// Joins the parts with nothing between them, so the decoder has to find the frame borders itself.
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A model linked to a scripted wire.
struct LinkedRotary {
    // Shared between the test and the layer built by the factory. It must stand before `rotary`,
    // whose initialiser uses it; members end in reverse order, so the model goes first.
    std::shared_ptr<TFakeRotaryWire> wire = std::make_shared<TFakeRotaryWire>();
    TRotary rotary{nullptr, fakeLayerFactory(wire)};

    LinkedRotary()
    {
        // Connects with a ready device description, so no search runs and the Bluetooth manager
        // can be null.
        rotary.Connection().Connect(rotaryDevice(QStringLiteral("ROTARY 100001")));
    }

    // The frames written after `run`, once `count` of them are there.
    std::vector<Bytes> framesOf(const std::function<void()>& run, std::size_t count)
    {
        // Drops what earlier commands wrote, so the count below starts at zero.
        wire->clearWritten();
        run();
        // The wait counts bytes: two expected frames mean 32. It proves that enough came, not that
        // nothing follows.
        EXPECT_TRUE(wire->waitWritten(count * 16, std::chrono::seconds(60)));
        // All the run queued is out: a frame more would be on the wire now.
        EXPECT_TRUE(rotary.SendFrameThread().WaitUntilSent(60000));
        std::vector<Bytes> frames;
        EXPECT_TRUE(splitFrames(wire->writtenBytes(), frames));
        return frames;
    }
};

} // namespace

TEST(RotaryFrames, EveryCommandGoesOutByteForByte)
{
    struct Case {
        const char* name;
        std::function<void(TRotary&)> send;
        std::uint8_t rozkaz;
        // At most 12 bytes fit: the payload is bytes 3 to 14, and byte 15 is the CRC.
        Bytes dane;  // bytes 3.. (the rest are 0)
    };
    // Integers go out low byte first, and angles in tenths. RotateByAngle(-1800) becomes -18000,
    // or 0xFFFFB9B0, sent as B0 B9 FF FF; 0.25 becomes 2.5 tenths and rounds to 2. A PID pair
    // takes six bytes, a 16-bit id and a 32-bit value, so two pairs fill the payload.
    const Case cases[] = {
        {"absolute position", [](TRotary& r) { r.SendGetAbsolutePosition(); }, 1, {}},
        {"relative position", [](TRotary& r) { r.SendGetRelativePosition(); }, 2, {}},
        {"rotate -1800", [](TRotary& r) { r.RotateByAngle(-1800); }, 17, {0xB0, 0xB9, 0xFF, 0xFF}},
        {"rotate 0.25 (half to even)", [](TRotary& r) { r.RotateByAngle(0.25); }, 17, {2, 0, 0, 0}},
        {"set position 12.34", [](TRotary& r) { r.SetPosition(12.34); }, 16, {123, 0, 0, 0}},
        {"stream 20 ms", [](TRotary& r) { r.SendStartStreamFrame(20); }, 6, {20, 0, 0, 0}},
        {"engine on", [](TRotary& r) { r.SendTurnEngineOnFrame(); }, 32, {1, 0, 0, 0}},
        {"engine off", [](TRotary& r) { r.SendTurnEngineOffFrame(); }, 32, {}},
        {"battery parameter", [](TRotary& r) { r.SendGetBatteryParameterFrame(7, 0x1234); }, 50, {7, 0x34, 0x12, 0}},
        {"set battery parameter", [](TRotary& r) { r.SetBatteryParameter(0, 0x0102, 41); }, 51,
         {0, 0x02, 0x01, 41, 0, 0, 0}},
        {"link state", [](TRotary& r) { r.SendGetLinkStateFrame(); }, 52, {}},
        {"set link", [](TRotary& r) { r.SendSetLinkFrame(); }, 52, {1, 0, 0, 0}},
        {"break link", [](TRotary& r) { r.SendBreakLinkFrame(); }, 52, {2, 0, 0, 0}},
        {"monitor data", [](TRotary& r) { r.SendGetMonitorDataFrame(); }, 64, {}},
        {"monitor channels", [](TRotary& r) { r.SetMonitorDataChannels(1, 2, 3); }, 65, {1, 2, 3, 0}},
        {"PID values", [](TRotary& r) { r.SetPIDValues({0x0102, -2}, {0x0304, 70000}); }, 72,
         {0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x70, 0x11, 0x01, 0x00}},
        {"PID request", [](TRotary& r) { r.SendGetPIDDataFrame({5, 0}, {6, 0}); }, 71,
         {5, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0}},
        {"position mode", [](TRotary& r) { r.SetPositionMode(); }, 88, {}},
        {"velocity mode", [](TRotary& r) { r.SetVelocityMode(); }, 88, {1, 0, 0, 0}},
        {"gyroscope mode", [](TRotary& r) { r.SetGyroscopeMode(); }, 88, {2, 0, 0, 0}},
        {"velocity", [](TRotary& r) { r.SetVelocity(1000000); }, 89, {0x40, 0x42, 0x0F, 0x00}},
        {"firmware", [](TRotary& r) { r.SendGetFirmwareVersion(); }, 96, {}},
        {"accelerometer on", [](TRotary& r) { r.SendAccelerometerOn(); }, 97, {1, 0, 0, 0}},
        {"accelerometer off", [](TRotary& r) { r.SendAccelerometerOff(); }, 97, {}},
        {"accelerometer raw", [](TRotary& r) { r.SendGetAccelerometerRawData(); }, 98, {}},
        {"accelerometer", [](TRotary& r) { r.SendGetAccelerometerData(); }, 99, {}},
        {"gyroscope raw", [](TRotary& r) { r.SendGetGyroscopeRawData(); }, 100, {}},
        {"gyroscope", [](TRotary& r) { r.SendGetGyroscopeData(); }, 101, {}},
        {"gyroscope offset", [](TRotary& r) { r.SendClearGyroscopeOffset(); }, 102, {}},
        {"EEPROM read", [](TRotary& r) { r.EepromContainter().ReadEeprom(); }, 80, {}},
    };
    LinkedRotary l;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = l.framesOf([&] { c.send(l.rotary); }, 1);
        // Must stop the test on a wrong count, because frames[0] is read below.
        ASSERT_EQ(frames.size(), 1u);
        Bytes expected(16, 0);
        expected[0] = 0xAA;
        expected[1] = 0xC1;
        expected[2] = c.rozkaz;
        std::copy(c.dane.begin(), c.dane.end(), expected.begin() + 3);
        // Comes last because the CRC covers the 15 bytes before it, payload included.
        expected[15] = crc8Bitwise(expected.data(), 15);
        EXPECT_EQ(frames[0], expected);
    }
}

TEST(RotaryFrames, RawFramesBypassTheTable)
{
    LinkedRotary l;
    // The lag test's frame: command 96, zero data, CRC 0x0D.
    l.wire->clearWritten();
    ASSERT_TRUE(l.rotary.SendLagTestFrame());
    const Bytes lag{0xAA, 0xC1, 96, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0D};
    // Read without waiting for the queue: the bytes must be on the wire when the call returns.
    EXPECT_EQ(l.wire->writtenBytes(), lag);
    EXPECT_EQ(LagTestFrame()[15], 0x0D);

    l.wire->clearWritten();
    ASSERT_TRUE(l.rotary.SendNormalModeFrame());
    // Two bytes without marker or CRC, so the whole output is compared rather than split into
    // frames.
    EXPECT_EQ(l.wire->writtenBytes(), (Bytes{0xB1, 0x24}));

    // Zeroing: the gyroscope offset first, then the zero command.
    const auto frames = l.framesOf([&] { l.rotary.SendZeroFrame(); }, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0][2], 102);
    EXPECT_EQ(frames[1][2], 5);
}

TEST(RotaryFrames, AFrameSplitOverTwoReadsIsDecodedOnce)
{
    const Bytes f = positionFrame(1, 1234.5, 55);
    // Cuts from 1 to 15 leave both reads non-empty, down to a lone marker byte in the first.
    for (std::size_t cut = 1; cut < 16; ++cut) {
        SCOPED_TRACE(cut);
        Recorder rec;
        TRotaryFrameAssembler a(rec);
        a.Feed(f.data(), cut);
        EXPECT_TRUE(rec.frames.empty());
        EXPECT_EQ(a.carried(), cut);
        a.Feed(f.data() + cut, 16 - cut);
        ASSERT_EQ(rec.frames.size(), 1u);
        EXPECT_EQ(rec.frames[0], f);
        // Nothing may stay behind, or the next frame would be joined to old bytes.
        EXPECT_EQ(a.carried(), 0u);
    }
}

TEST(RotaryFrames, ABadCrcIsResynchronisedByteByByte)
{
    const Bytes good = positionFrame(2, -77.7, 12);
    // A start marker whose 16 bytes fail the CRC, the real frame starting
    // inside them; also a whole corrupted frame in front.
    Bytes corrupted = positionFrame(1, 5.0);
    // One flipped payload bit is enough for the CRC to fail, while marker and length stay right.
    corrupted[8] ^= 0x40;
    // In the third stream the false marker and its 14 bytes make the real marker the 16th byte of
    // the rejected window. Dropping that window whole would lose the good frame, so the search
    // must go on from the next byte. The last stream ends in an unfinished frame, which must yield
    // nothing.
    const Bytes streams[] = {
        cat({{0xAA}, good}),
        cat({{0xAA, 0x01, 0x02}, good}),
        cat({{0xAA, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, good}),
        cat({corrupted, good}),
        cat({{0x00, 0x13, 0xAA, 0xAA}, good, {0xAA, 0x01}}),
    };
    for (const Bytes& s : streams) {
        SCOPED_TRACE(s.size());
        // In one piece, and cut at every place (the carry-over path).
        for (std::size_t cut = 0; cut < s.size(); ++cut) {
            Recorder rec;
            TRotaryFrameAssembler a(rec);
            if (cut == 0) {
                a.Feed(s.data(), s.size());
            } else {
                a.Feed(s.data(), cut);
                a.Feed(s.data() + cut, s.size() - cut);
            }
            ASSERT_EQ(rec.frames.size(), 1u) << "cut " << cut;
            EXPECT_EQ(rec.frames[0], good) << "cut " << cut;
            // A lower bound, as the number of false starts differs: the last stream has two
            // markers in front of the real one.
            EXPECT_GE(a.crcErrors(), 1u);
        }
    }
}

TEST(RotaryFrames, FramesAmongGarbageInRandomChunksComeOutInOrder)
{
    // A fixed seed gives the same stream on each run, so a failure can be repeated.
    std::mt19937 rng(17);
    std::vector<Bytes> sent;
    Bytes stream;
    for (int i = 0; i < 2000; ++i) {
        const int garbage = int(rng() % 20);
        for (int g = 0; g < garbage; ++g) {
            std::uint8_t b = std::uint8_t(rng());
            if (b == 0xAA)
                b = 0x55;  // garbage holds no marker, so every frame is found
            stream.push_back(b);
        }
        // The payload carries the index, so 300 gives bytes 44 and 1 and a swapped pair of frames
        // shows. The 0xAA after it is a marker inside a valid frame, where decoding must not
        // start.
        Bytes f = deviceFrame(0xC1, std::uint8_t(rng() % 110), {std::uint8_t(i), std::uint8_t(i >> 8), 0xAA});
        sent.push_back(f);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    Recorder rec;
    TRotaryFrameAssembler a(rec);
    std::size_t at = 0;
    while (at < stream.size()) {
        // Chunks of 1 to 40 bytes may hold a piece of a frame or two whole ones; the last is cut
        // to what remains.
        const std::size_t n = std::min<std::size_t>(stream.size() - at, 1 + rng() % 40);
        a.Feed(stream.data() + at, n);
        at += n;
    }
    EXPECT_EQ(rec.frames, sent);
    EXPECT_EQ(a.frames(), sent.size());
}

TEST(RotaryFrames, DeviceFramesSetTheModelAndOnlyTheRotaryTypeIsAcknowledged)
{
    LinkedRotary l;
    TRotary& r = l.rotary;
    struct Counter final : TObserver {
        // Atomic because the test reads it while incoming frames are still being handled.
        std::atomic<int> n{0};
        void Notify(TSubjectBase&) override { ++n; }
    } observer;
    r.AddObserver(&observer);

    // A foreign type with a valid CRC: consumed without effect or acknowledgement.
    l.wire->deliver(cat({deviceFrame(0x55, 17), positionFrame(1, 1.0), deviceFrame(0x55, 1, le32(99990)),
                         positionFrame(2, 3.0)}));
    // The last frame delivered is a genuine position, so the second notification means the foreign
    // frames before it have been passed.
    ASSERT_TRUE(eventually([&] { return observer.n.load() == 2; }));
    EXPECT_EQ(r.SendFrameThread().RelativeIncrementAckCounter(), 0u);
    // The foreign position frame carried 99990 tenths; had it been applied, this would read 9999.
    EXPECT_EQ(r.AbsoluteValue(), 1.0);
    EXPECT_EQ(r.RelativeValue(), 3.0);

    l.wire->deliver(cat({positionFrame(1, 12345.6, 77), positionFrame(6, -50.5, 40, 25000), deviceFrame(0xC1, 17)}));
    // The acknowledgement is last in the delivery, so once it is counted both positions are in the
    // model.
    ASSERT_TRUE(eventually([&] { return r.SendFrameThread().RelativeIncrementAckCounter() == 1; }));
    EXPECT_DOUBLE_EQ(r.AbsoluteValue(), 12345.6);
    EXPECT_DOUBLE_EQ(r.RelativeValue(), -50.5);
    EXPECT_DOUBLE_EQ(r.GyroscopeData().Z, 2.5);
    // The later frame wins: 77 from the first is replaced by 40.
    EXPECT_EQ(r.BatteryLevel(), 40);
    EXPECT_TRUE(r.RotateAckEvent().isSet());
    // Two more than before: the positions notify, the rotation acknowledgement does not.
    EXPECT_EQ(observer.n.load(), 4);

    // The other replies land in their fields.
    Bytes pid(12, 0);
    // Ids sit at bytes 0 and 6 of the payload, their values at 2 and 8.
    pid[0] = 5;
    pid[6] = 6;
    r.SendGetPIDDataFrame({5, 0}, {6, 0});
    auto p1 = le32(-300), p2 = le32(400);
    std::copy(p1.begin(), p1.end(), pid.begin() + 2);
    std::copy(p2.begin(), p2.end(), pid.begin() + 8);
    Bytes battery{3, 0x34, 0x12, 0};
    for (auto b : le32(1111))
        battery.push_back(b);
    for (auto b : le32(-2222))
        battery.push_back(b);
    l.wire->deliver(cat({deviceFrame(0xC1, 71, pid), deviceFrame(0xC1, 50, battery),
                         deviceFrame(0xC1, 64, cat({le32(1), le32(-2), le32(3)})),
                         deviceFrame(0xC1, 99, cat({le32(150), le32(-250), le32(1000)})),
                         deviceFrame(0xC1, 96, le32(3150))}));
    // The version reads 999999 until a reply comes. Its frame is last, so a value below 100 means
    // the replies before it have landed too.
    ASSERT_TRUE(eventually([&] { return r.FirmwareVersion() < 100.0; }));
    EXPECT_EQ(r.PIDCH1().Value, -300);
    EXPECT_EQ(r.PIDCH2().Value, 400);
    EXPECT_EQ(r.BatteryData().Cmd, 3);
    EXPECT_EQ(r.BatteryData().Id, 0x1234);
    EXPECT_EQ(r.BatteryData().Value, 1111);
    EXPECT_EQ(r.BatteryData().Value2, -2222);
    EXPECT_EQ(r.MonitorData(), (std::array<std::int32_t, 3>{1, -2, 3}));
    // Hundredths on the wire: 150 reads as 1.5.
    EXPECT_DOUBLE_EQ(r.AccelerometerData().X, 1.5);
    EXPECT_DOUBLE_EQ(r.AccelerometerData().Y, -2.5);
    EXPECT_EQ(r.GetFirmwareVersionAsString(), QStringLiteral("3.150"));
    // The observer is a local that ends before the model does, so it must be taken off first.
    r.RemoveObserver(&observer);
}
