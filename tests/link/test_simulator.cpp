#include "link/simulator.h"
#include "link/linkcontext.h"

#include "core/global.h"
#include "link/clock.h"
#include "link/usbdevice.h"
#include "tests/support/notingclock.h"
#include "tests/support/rescue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <future>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

using namespace zyl;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Frame = TSymulator::TSimFrame;

// The head's CRC-8, written out independently of the link code.
std::uint8_t crc8(const std::uint8_t* p, std::size_t n)
{
    std::uint8_t crc = 0xFF;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80) ? std::uint8_t((crc << 1) ^ 0x31) : std::uint8_t(crc << 1);
    }
    return crc;
}

bool crcOk(const Frame& f) { return crc8(f.data(), f.size()) == 0; }

// Splits queued bytes into 16-byte entries.
std::vector<Frame> frames(const Bytes& b)
{
    EXPECT_EQ(b.size() % 16, 0u);
    std::vector<Frame> out(b.size() / 16);
    for (std::size_t i = 0; i < out.size(); ++i)
        std::copy_n(b.begin() + std::ptrdiff_t(i * 16), 16, out[i].begin());
    return out;
}

// A host command frame: AA, target, command, two zero data words, CRC.
Bytes cmd(std::uint8_t cel, std::uint8_t rozkaz)
{
    Bytes f = {0xAA, cel, rozkaz, 0, 0, 0, 0, 0};
    f[7] = crc8(f.data(), 7);
    return f;
}

std::vector<Frame> send(TSymulator& s, std::uint8_t cel, std::uint8_t rozkaz)
{
    const Bytes f = cmd(cel, rozkaz);
    EXPECT_EQ(s.write(f.data(), std::int64_t(f.size())), 8);
    return frames(s.takeQueued());
}

// Header and payload as given (bytes 0..14, trailing zeros left out).
Frame expect(std::initializer_list<std::uint8_t> head)
{
    Frame f{};
    std::copy(head.begin(), head.end(), f.begin());
    return f;
}

bool sameBody(const Frame& a, const Frame& b) { return std::equal(a.begin(), a.begin() + 15, b.begin()); }

// The greeting parse of the frame reader: four text lines ended by CR LF,
// four bytes, bytes up to a marker 0xC8/0xC9, four bytes of system number.
std::optional<std::uint32_t> parseGreeting(const Bytes& b)
{
    int state = 0;
    std::uint8_t d[4] = {};
    for (std::size_t i = 0; i < b.size(); ++i) {
        const std::uint8_t c = b[i];
        if (state > 14)
            state = 0;
        if (state <= 4) {
            if (state == 0)
                state = 1;
            if (c == 0x0D && i + 1 < b.size() && b[i + 1] == 0x0A) {
                ++i;
                ++state;
            }
        } else if (state <= 8) {
            ++state;
        } else if (state == 9) {
            if (c == 0xC8 || c == 0xC9)
                state = 10;
        } else if (state <= 12) {
            d[state - 10] = c;
            ++state;
        } else {
            d[3] = c;
            return (std::uint32_t(d[0]) << 24) | (std::uint32_t(d[1]) << 16) | (std::uint32_t(d[2]) << 8) | d[3];
        }
    }
    return std::nullopt;
}

struct FakeWindow : ISimulatorWindow {
    std::atomic<int> shown{0};
    std::atomic<int> hidden{0};
    void ShowSimulator() override { ++shown; }
    void HideSimulator() override { ++hidden; }
};

// A link context of its own with the given clock.
struct ClockGuard {
    explicit ClockGuard(IClock* c) { setLinkClock(c); }
    TLinkContextScope scope;
};

} // namespace

TEST(SimulatorCrc, IndependentCrcMatchesHeadCheckValue)
{
    const std::uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc8(digits, 9), 0xF7);
    const Bytes reset = cmd(176, 82);
    EXPECT_EQ(reset, (Bytes{0xAA, 0xB0, 0x52, 0, 0, 0, 0, 0xB7}));
}

// Each listed command: its single reply as bytes 0..14 with a valid CRC.
TEST(SimulatorReplies, SingleReplyTable)
{
    struct Case {
        std::uint8_t cel, rozkaz;
        Frame reply;
    };
    const Case cases[] = {
        {176, 50, expect({0xAA, 0xB0, 50, 50})},
        {176, 175, expect({0xAA, 0xB0, 175, 175})},
        // The weather station's off and the zeroing are both acknowledged.
        {176, 71, expect({0xAA, 0xB0, 71, 71})},
        {176, 72, expect({0xAA, 0xB0, 72, 72})},
        {176, 56, expect({0xAA, 0xB0, 56, 0xDE, 0xAD, 0xC0, 0xDE, 0x00, 0x00, 0xC9})},
        {176, 79, expect({0xAA, 0xB0, 79})},
        {176, 80, expect({0xAA, 0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x01, 0x09, 0x00})},
        {176, 81, expect({0xAA, 0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x01, 0x09, 0x00})},
        {176, 82, expect({0xAA, 0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x01, 0x09, 0x00})},
        {176, 83, expect({0xAA, 0xB0, 83, 0xAA, 0xBB})},
        {176, 100, expect({0xAA, 0xB0, 100, 0xFF, 0xFF, 0xFF, 0xFF})},
        {176, 104, expect({0xAA, 0xB0, 104, 0xFF, 0xFF, 0xFF, 0xFF})},
        {176, 109, expect({0xAA, 0xB0, 109, 0xFF, 0xFF, 0xFF, 0xFF})},
        {176, 110, expect({0xAA, 0xB0, 110, 0xFF, 0xFF, 0xFF, 0xFF})},
        {176, 255, expect({0xAA, 0xB0, 255, 0xFF, 0xFF, 0xFF, 0xFF})},
        // Unknown to the simulator: a reply with command 0 carrying the command.
        {176, 163, expect({0xAA, 0xB0, 0x00, 163})},
        {176, 241, expect({0xAA, 0xB0, 0x00, 241})},
        {176, 9, expect({0xAA, 0xB0, 0x00, 9})},
        {176, 0, expect({0xAA, 0xB0, 0x00, 0})},
        {176, 105, expect({0xAA, 0xB0, 0x00, 105})},
        {173, 15, expect({0xAA, 0xAD, 15, 0x25, 0xBA, 0xAE, 0x58})},
        {173, 17, expect({0xAA, 0xAD, 17, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0xAA, 0xBB})},
        {173, 18, expect({0xAA, 0xAD, 18, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0xAA, 0xBB})},
        {173, 21, expect({0xAA, 0xAD, 21, 0x00, 0x64, 0xCC, 0xDD, 0xEE, 0xFF, 0xAA, 0xBB})},
        {173, 44, expect({0xAA, 0xAD, 44, 0xDE, 0xAD, 0xC0, 0xDE})},
        {173, 46, expect({0xAA, 0xAD, 46, 0xDE, 0xAD})},
        {173, 54, expect({0xAA, 0xAD, 54, 0x07, 0xD0})},
        {173, 66, expect({0xAA, 0xAD, 66, 66})},
        {173, 99, expect({0xAA, 0xAD, 99, 99})},
        {213, 3, expect({0xAA, 0xD5, 3, 0x27, 0x0F})},
        {213, 150, expect({0xAA, 0xD5, 150, 150})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.cel) << "/" << int(c.rozkaz));
        TSymulator s;
        const auto got = send(s, c.cel, c.rozkaz);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(sameBody(got[0], c.reply));
        EXPECT_TRUE(crcOk(got[0]));
    }
}

TEST(SimulatorReplies, SilentCommandsAndTargets)
{
    TSymulator s;
    for (std::uint8_t r : {57, 58, 59, 61, 63, 64, 65})
        EXPECT_TRUE(send(s, 176, r).empty()) << int(r);
    for (std::uint8_t cel : {0, 1, 0xB1, 0xAC, 0xFF})
        EXPECT_TRUE(send(s, cel, 50).empty()) << int(cel);
    // A write too short to carry target and command is taken but not answered.
    const std::uint8_t shortFrame[] = {0xAA, 0xB0};
    EXPECT_EQ(s.write(shortFrame, 2), 2);
    EXPECT_EQ(s.queueStatus(), -1);
    EXPECT_EQ(s.write(nullptr, 0), 0);
}

TEST(SimulatorReplies, StatusWordReplyFollowsWindowState)
{
    TSymulator s;
    s.state().HeadFlags = SimFlagHeadOnOff | SimFlagStabilisationWarning | SimFlagSignal | SimFlagStabilisation;
    const auto got = send(s, 176, 73);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(sameBody(got[0], expect({0xAA, 0xB0, 73, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x18, 0x09, 0xFF})));
    EXPECT_TRUE(crcOk(got[0]));
}

TEST(SimulatorReplies, TablesOfTwentyFourReplies)
{
    for (std::uint8_t r : {95, 96, 97, 98, 99}) {
        SCOPED_TRACE(int(r));
        TSymulator s;
        const auto got = send(s, 176, r);
        ASSERT_EQ(got.size(), 24u);
        const std::uint8_t v = r <= 97 ? 0 : 0x20;
        const std::uint8_t w = r <= 97 ? 0x15 : 0x20;
        for (int k = 0; k < 24; ++k) {
            EXPECT_TRUE(sameBody(got[std::size_t(k)],
                                 expect({0xAA, 0xB0, r, v, w, v, w, v, w, v, w, 0, 0, 0, std::uint8_t(8 * k)})))
                << k;
            EXPECT_TRUE(crcOk(got[std::size_t(k)]));
        }
    }
}

TEST(SimulatorReplies, StreamBitsFollowCommands)
{
    struct Step {
        std::uint8_t rozkaz;
        std::uint8_t flag;  // dataflag afterwards
    };
    const Step steps[] = {
        {50, 0x01}, {52, 0x03}, {66, 0x07}, {70, 0x0F}, {86, 0x1F}, {93, 0x3F}, {174, 0x7F},
        {51, 0x7E}, {53, 0x7C}, {67, 0x78}, {71, 0x70}, {89, 0x60}, {94, 0x40}, {175, 0x00},
        {121, 0x08}, {122, 0x00}, {87, 0x10}, {89, 0x00}, {88, 0x10}, {174, 0x50}, {60, 0x00},
        // Commands that answer but switch nothing: the zeroing (72) leaves
        // the weather station on.
        {50, 0x01}, {56, 0x01}, {73, 0x01}, {9, 0x01}, {70, 0x09}, {72, 0x09}, {64, 0x09}, {71, 0x01},
    };
    TSymulator s;
    for (const Step& st : steps) {
        send(s, 176, st.rozkaz);
        EXPECT_EQ(s.dataflag(), st.flag) << int(st.rozkaz);
    }
    // Other targets never touch the streams.
    send(s, 173, 51);
    send(s, 213, 60);
    EXPECT_EQ(s.dataflag(), 0x01);
}

TEST(SimulatorQueue, StatusReadAndOverflow)
{
    TSymulator s;
    EXPECT_EQ(s.queueStatus(), -1);
    std::uint8_t buf[4096];
    EXPECT_EQ(s.read(buf, sizeof buf), 0);

    send(s, 176, 50);  // drained by send
    const Bytes c = cmd(176, 95);
    s.write(c.data(), 8);
    EXPECT_EQ(s.queueStatus(), 24 * 16);
    EXPECT_EQ(s.queuedFrames(), 24);
    // The reader gets every queued frame at once and the queue is empty after.
    EXPECT_EQ(s.read(buf, sizeof buf), 24 * 16);
    EXPECT_EQ(s.queueStatus(), -1);
    EXPECT_EQ(buf[23 * 16 + 14], 8 * 23);

    // 210 frames without a read: 200 entries, the last holding the newest.
    for (int i = 0; i < 210; ++i) {
        const std::uint8_t d[] = {std::uint8_t(i)};
        s.SymulujWyslijRamke(176, 7, d);
    }
    EXPECT_EQ(s.queuedFrames(), TSymulator::MaxCursor);
    const auto got = frames(s.takeQueued());
    ASSERT_EQ(got.size(), 200u);
    for (int i = 0; i < 199; ++i)
        EXPECT_EQ(got[std::size_t(i)][3], i);
    EXPECT_EQ(got[199][3], 209);
    EXPECT_TRUE(crcOk(got[199]));
}

TEST(SimulatorQueue, ShortReadsKeepTheRestInOrder)
{
    TSymulator s;
    const Bytes c = cmd(176, 98);
    s.write(c.data(), 8);
    const Bytes all = [&] {
        TSymulator t;
        t.write(c.data(), 8);
        return t.takeQueued();
    }();
    ASSERT_EQ(all.size(), 24u * 16);

    Bytes got;
    std::uint8_t buf[37];
    for (;;) {
        const auto n = s.read(buf, sizeof buf);
        if (n == 0)
            break;
        ASSERT_GT(n, 0);
        got.insert(got.end(), buf, buf + n);
        const auto left = std::int64_t(all.size() - got.size());
        EXPECT_EQ(s.queueStatus(), left == 0 ? -1 : left);
    }
    EXPECT_EQ(got, all);
}

TEST(SimulatorQueue, LongBlockIsCutIntoPaddedEntries)
{
    TSymulator s;
    Bytes data(20);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(i + 1);
    s.SymulujWyslijRamkeDanePM(0xAB, 176, data, 23);
    const Bytes q = s.takeQueued();
    ASSERT_EQ(q.size(), 32u);
    Bytes want(32, 0);
    want[0] = 0xAB;
    want[1] = 0xB0;
    want[2] = 23;
    std::copy(data.begin(), data.end(), want.begin() + 3);
    EXPECT_EQ(q, want);
}

TEST(SimulatorGreeting, ResetFramesAndGreetingGiveSystemNumber)
{
    TSymulator s;
    auto win = std::make_shared<FakeWindow>();
    s.setWindow(win);
    // What the reset does in simulation: the reset frame twice, then the restart.
    const Bytes reset = cmd(176, 82);
    s.write(reset.data(), 8);
    s.write(reset.data(), 8);
    s.ResetSymulacji();
    EXPECT_TRUE(s.dataThreadRunning());
    EXPECT_EQ(win->shown.load(), 1);
    const Bytes q = s.takeQueued();
    s.stop();
    EXPECT_FALSE(s.dataThreadRunning());
    EXPECT_EQ(win->hidden.load(), 1);

    ASSERT_EQ(q.size(), 3u * 16);
    // The raw greeting entry: no header, no CRC, zero padded.
    const Bytes greeting(q.begin() + 32, q.end());
    EXPECT_EQ(greeting, (Bytes{0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0xCA, 0xC9, 0x03, 0x01, 0x63,
                               0x00, 0x00}));
    // The boot-text replies supply the four line ends and the four bytes, so
    // the reader waits for the marker when the greeting's own line ends come;
    // the number follows the greeting's marker, the padding giving its last byte.
    EXPECT_EQ(parseGreeting(q), 0x03016300u);
    // Without the boot text the greeting's marker falls among the four bytes
    // and the number never completes.
    EXPECT_EQ(parseGreeting(greeting), std::nullopt);
}

TEST(SimulatorGreeting, StreamsSurviveRestartAndSystemNumberCommand)
{
    TSymulator s;
    send(s, 176, 86);
    s.ResetSymulacji();
    s.ResetSymulacji();
    s.stop();
    EXPECT_EQ(s.dataflag(), 0x10);

    s.clearQueue();
    const auto got = send(s, 176, 56);
    ASSERT_EQ(got.size(), 1u);
    const std::uint32_t nr = (std::uint32_t(got[0][3]) << 24) | (std::uint32_t(got[0][4]) << 16) |
                             (std::uint32_t(got[0][5]) << 8) | got[0][6];
    EXPECT_EQ(nr, 0xDEADC0DEu);
}

// ------------------------------------------------------------ data thread in virtual time

TEST(SimulatorData, PassPacingAndSingleSample)
{
    {
        TFakeClock clock(0);
        TSymulator s;
        // No stream: one pass sleeps 11 ms and queues nothing.
        s.DataPass(clock);
        EXPECT_EQ(clock.nowMs(), 11);
        EXPECT_EQ(s.queueStatus(), -1);
        // A stream that produces nothing (the vibration block's) still paces at 1 ms.
        send(s, 176, 66);
        s.DataPass(clock);
        EXPECT_EQ(clock.nowMs(), 12);
        EXPECT_EQ(s.queueStatus(), -1);
    }

    struct Case {
        std::int32_t dystans;
        std::uint16_t flagi;
        Frame want;
    };
    const Case cases[] = {
        // Track bar at 3: 15,000 counts.
        {3 * 5000, 0x0009, expect({0xAA, 0xB0, 21, 0, 0, 0, 0, 0, 0x3A, 0x98, 0, 0, 0x00, 0x09, 0xFF})},
        {-2, 0x1100, expect({0xAA, 0xB0, 21, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0x11, 0x00, 0xFF})},
        {-1000000, 0, expect({0xAA, 0xB0, 21, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xBD, 0xC0, 0, 0, 0, 0, 0xFF})},
        {0x7FFFFFFF, 0xFFFF, expect({0xAA, 0xB0, 21, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dystans);
        // A head just started: its axis stands at the distance set, and the
        // stream's first sample goes with the first pass.
        TFakeClock clock(0);
        TSymulator s;
        s.state().SymulowanyDystans = c.dystans;
        s.state().HeadFlags = c.flagi;
        send(s, 176, 50);
        s.DataPass(clock);
        EXPECT_EQ(clock.nowMs(), 1);
        const auto got = frames(s.takeQueued());
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(sameBody(got[0], c.want));
        EXPECT_TRUE(crcOk(got[0]));
    }
}

// A press of the remote input goes with the next single sample, bit 1 of
// its status word, and with that one only.
TEST(SimulatorData, TheRemoteInputGoesWithTheNextSingleSampleOnly)
{
    TFakeClock clock(0);
    TSymulator s;
    send(s, 176, 50);
    s.state().HeadFlags = 0x1009;
    s.state().RemoteInput = true;
    for (const std::uint8_t low : {std::uint8_t(0x0B), std::uint8_t(0x09)}) {
        std::vector<Frame> got;
        for (int i = 0; i < TSymulator::SampleMs && got.empty(); ++i) {
            s.DataPass(clock);
            got = frames(s.takeQueued());
        }
        ASSERT_EQ(got.size(), 1u);
        ASSERT_EQ(got[0][2], 21);
        EXPECT_EQ(got[0][12], 0x10);
        EXPECT_EQ(got[0][13], low);
        EXPECT_TRUE(crcOk(got[0]));
    }
    EXPECT_FALSE(s.state().RemoteInput.load());
}

// A run on the simulator can be repeated: two simulators given the same
// commands on the same clock send the same high-rate samples, their jitter
// drawn from the same seed; another seed draws another jitter.
TEST(SimulatorData, TheSameRunGivesTheSameRandomNumbers)
{
    auto run = [](std::optional<std::uint32_t> seed) {
        TFakeClock clock(0);
        TSymulator s;
        if (seed)
            s.seed(*seed);
        send(s, 176, 174);
        s.takeQueued();
        std::vector<std::uint8_t> bytes;
        while (clock.nowMs() < 1000) {
            s.DataPass(clock);
            const std::vector<std::uint8_t> q = s.takeQueued();
            bytes.insert(bytes.end(), q.begin(), q.end());
        }
        return bytes;
    };
    const auto first = run(std::nullopt);
    ASSERT_GE(first.size(), 1000u);
    EXPECT_EQ(run(std::nullopt), first);
    EXPECT_EQ(run(TSymulator::DefaultSeed), first);
    EXPECT_NE(run(TSymulator::DefaultSeed + 1), first);
}

TEST(SimulatorData, RateOfSamplesAndBeamFramesOverOneSecond)
{
    TFakeClock clock(0);
    TSymulator s;
    s.seed(7);
    s.state().SymulowanyDystans = 5000;
    s.state().PowerX = 17;
    s.state().PowerY = 250;
    send(s, 176, 50);
    send(s, 176, 88);

    std::vector<std::int64_t> sampleAt;
    std::vector<std::int64_t> beamAt;
    while (clock.nowMs() < 1000) {
        const auto t = clock.nowMs();
        s.DataPass(clock);
        for (const Frame& f : frames(s.takeQueued())) {
            ASSERT_TRUE(crcOk(f));
            if (f[1] == 176 && f[2] == 21) {
                sampleAt.push_back(t);
            } else {
                ASSERT_EQ(f[1], 213);
                ASSERT_EQ(f[2], 1);
                beamAt.push_back(t);
                // The beam stands still on the detector, as a head's at rest.
                EXPECT_TRUE(sameBody(f, expect({0xAA, 0xD5, 1, 0, 0, 0, 0, 0, TSymulator::BeamDelta, 0,
                                                TSymulator::BeamDelta, 17, 250, 0, 0xFF})));
            }
        }
    }
    // A head's 100 distances a second, one every 10 ms.
    ASSERT_EQ(sampleAt.size(), 100u);
    for (std::size_t i = 0; i < sampleAt.size(); ++i)
        EXPECT_EQ(sampleAt[i], std::int64_t(i) * TSymulator::SampleMs);
    EXPECT_EQ(beamAt, (std::vector<std::int64_t>{0, 300, 600, 900}));

    // Switching the beam stream off and on again does not restart its count.
    send(s, 176, 89);
    s.DataPass(clock);
    send(s, 176, 86);
    s.DataPass(clock);
    int beams = 0;
    for (const Frame& f : frames(s.takeQueued()))
        beams += f[1] == 213;
    EXPECT_EQ(beams, 0);
}

namespace {

std::int64_t sampleValue(const Frame& f);

// The packed run of a dynamic block, read bit by bit independently of the
// decoder: a 38-bit start, then 39 steps of 22 bits, two's complement.
std::vector<std::int64_t> packedRun(const std::uint8_t* blok)
{
    int bit = 5 * 8;
    auto take = [&](int n) {
        std::uint64_t v = 0;
        for (int k = 0; k < n; ++k, ++bit)
            v = (v << 1) | ((blok[bit / 8] >> (7 - bit % 8)) & 1u);
        if (v & (std::uint64_t(1) << (n - 1)))
            v |= ~((std::uint64_t(1) << n) - 1);
        return std::int64_t(v);
    };
    std::vector<std::int64_t> out{take(38)};
    for (int i = 1; i < 40; ++i)
        out.push_back(out.back() + take(22));
    return out;
}

} // namespace

// Ten blocks, one every 40 ms, each carrying the head's signal level, its
// status word as the window sets it and forty samples at the simulated
// distance. With the single
// samples on, they go on between the blocks at their own rate, four to a
// block, each in its millisecond: the pages' velocity keeps up with the axis
// during the burst.
TEST(SimulatorData, DynamicBurstCarriesTheHeadsStatusAndDistance)
{
    struct Case {
        const char* name;
        std::uint16_t flagi;
        std::int64_t dystans;
        bool singles;
    };
    const Case cases[] = {
        {"head ready", SimFlagHeadOnOff | SimFlagSignal | SimFlagStabilisation, 15000, false},
        {"no signal, negative", SimFlagHeadOnOff | SimFlagStabilisation, -1000000, false},
        {"all window flags, with singles", 0x1D19, 2000000LL * 5000, true},
        {"beyond 38 bits: the largest", 0x1009, std::int64_t(1) << 40, false},
        {"nothing ticked", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeClock clock(0);
        TSymulator s;
        s.state().HeadFlags = c.flagi;
        s.state().SymulowanyDystans = c.dystans;
        if (c.singles)
            send(s, 176, 50);
        send(s, 176, 174);
        s.DataPass(clock);
        // One block every 40 ms (40 samples, 1000 a second), the first at once.
        EXPECT_EQ(clock.nowMs(), 9 * TSymulator::DynamicBlockMs + 1);
        const Bytes q = s.takeQueued();
        const std::int64_t want = std::clamp<std::int64_t>(c.dystans, -((std::int64_t(1) << 37) - 1),
                                                           (std::int64_t(1) << 37) - 1);
        // Entry by entry: a single sample is one entry, a block (117 bytes)
        // eight; how many singles came before each block.
        std::vector<int> singlesBefore;
        int singles = 0;
        for (std::size_t pos = 0; pos < q.size();) {
            SCOPED_TRACE(pos);
            if (q[pos] == 0xAA) {
                Frame f;
                std::copy_n(q.begin() + std::ptrdiff_t(pos), 16, f.begin());
                EXPECT_TRUE(crcOk(f));
                EXPECT_EQ(f[2], 21);
                EXPECT_EQ(sampleValue(f), c.dystans);
                ++singles;
                pos += 16;
                continue;
            }
            ASSERT_LE(pos + 128, q.size());
            const std::uint8_t* b = q.data() + pos;
            EXPECT_EQ(b[0], 0xAB);
            // Byte 1 of a block is the head's signal level, the one its
            // single samples and status replies carry.
            EXPECT_EQ(b[1], 0xFF);
            EXPECT_EQ(b[2], 23);
            EXPECT_EQ((b[3] << 8) | b[4], c.flagi);
            // The axis as it stands, with a head's jitter at rest.
            for (std::int64_t v : packedRun(b))
                EXPECT_LE(std::abs(v - want), TSymulator::RestNoise) << v;
            EXPECT_TRUE(std::all_of(b + 117, b + 128, [](std::uint8_t x) { return x == 0; }));
            singlesBefore.push_back(std::exchange(singles, 0));
            pos += 128;
        }
        ASSERT_EQ(singlesBefore.size(), 10u);
        EXPECT_EQ(singles, 0);
        // The first at once with the first block (its 40 ms lie before it),
        // then four in the 40 ms of each block after.
        for (std::size_t i = 0; i < singlesBefore.size(); ++i)
            EXPECT_EQ(singlesBefore[i], !c.singles ? 0 : i == 0 ? 1 : 4) << i;
    }
}

namespace {

// A case of an axis travelling steadily under a data thread that may wake late.
struct TAxisRun {
    const char* name;
    std::int64_t speed;  // counts a millisecond
    int late;            // ms the thread's every sleep takes
};

// Virtual time in which the axis moves: every sleep advances the clock by
// `step` ms per ms asked (a data thread that wakes late) and puts the axis
// where `at` says it is then.
class TMovingAxisClock final : public IClock {
public:
    TMovingAxisClock(TSymulator& s, std::function<std::int64_t(std::int64_t)> at, int step)
        : m_sim(s), m_at(std::move(at)), m_step(step)
    {
        m_sim.state().SymulowanyDystans = m_at(m_now);
    }
    std::int64_t nowMs() override { return m_now; }
    void sleepMs(std::int64_t ms) override
    {
        m_now += ms * m_step;
        m_sim.state().SymulowanyDystans = m_at(m_now);
    }

private:
    TSymulator& m_sim;
    std::function<std::int64_t(std::int64_t)> m_at;
    int m_step;
    std::int64_t m_now = 0;
};

} // namespace

// The samples of the dynamic blocks are the axis one millisecond after
// another, each where the axis was at its moment, also across blocks and
// bursts and when the data thread wakes late; none repeats the one before
// (a standing step every 40 samples read as a machine stopping). A stream
// switched on anew starts where the axis is.
TEST(SimulatorData, DynamicSamplesFollowTheAxisMillisecondByMillisecond)
{
    const TAxisRun cases[] = {
        {"forward, 3000 mm/min", 500000, 1},
        {"backward, 60 mm/min", -10000, 1},
        {"forward, the thread 7 ms late", 500000, 7},
        {"backward, the thread 3 ms late", -250000, 3},
    };
    for (const TAxisRun& c : cases) {
        SCOPED_TRACE(c.name);
        TSymulator s;
        s.state().HeadFlags = 0x1009;
        const std::int64_t x0 = 1000000000;
        auto at = [&c, x0](std::int64_t t) { return x0 + c.speed * t; };
        TMovingAxisClock clock(s, at, c.late);
        send(s, 176, 174);
        std::vector<std::int64_t> samples;
        for (int pass = 0; pass < 3; ++pass) {
            s.DataPass(clock);
            const Bytes q = s.takeQueued();
            ASSERT_EQ(q.size(), 10u * 8 * 16);
            for (int i = 0; i < 10; ++i) {
                const std::vector<std::int64_t> run = packedRun(q.data() + i * 128);
                samples.insert(samples.end(), run.begin(), run.end());
            }
        }
        ASSERT_EQ(samples.size(), 3u * 10 * 40);
        // The first block is the axis where the stream found it.
        for (std::size_t k = 0; k < 40; ++k)
            EXPECT_LE(std::abs(samples[k] - x0), TSymulator::RestNoise) << k;
        // From then on, sample k is the axis at millisecond k - 39.
        for (std::size_t k = 40; k < samples.size(); ++k) {
            const std::int64_t want = at(std::int64_t(k) - 39);
            ASSERT_LE(std::abs(samples[k] - want), TSymulator::RestNoise + 1) << k;
            // A step of the axis' speed, never a standstill.
            const std::int64_t krok = samples[k] - samples[k - 1];
            if (k > 40) {
                ASSERT_LE(std::abs(krok - c.speed), 2 * TSymulator::RestNoise + 2) << k;
            }
        }

        // Off and on again: the next recording starts with the axis of its
        // own 40 ms, not where the last one ended.
        send(s, 176, 175);
        send(s, 176, 174);
        const std::int64_t teraz = clock.nowMs();
        s.DataPass(clock);
        const Bytes again = s.takeQueued();
        ASSERT_GE(again.size(), 128u);
        const std::vector<std::int64_t> first = packedRun(again.data());
        for (std::size_t k = 0; k < first.size(); ++k)
            EXPECT_LE(std::abs(first[k] - at(teraz - 39 + std::int64_t(k))), TSymulator::RestNoise + 1) << k;
    }
}

// A distance set at once (typed, or the track bar dragged) is travelled at
// the feed limit, steadily, then the axis rests there.
TEST(SimulatorData, AJumpOfTheDistanceIsTravelledAtTheFeedLimit)
{
    TFakeClock clock(0);
    TSymulator s;
    s.state().SymulowanyDystans = 0;
    send(s, 176, 174);
    s.DataPass(clock);
    s.takeQueued();
    const std::int64_t cel = 100 * 10000000LL;  // 100 mm
    s.state().SymulowanyDystans = cel;
    std::vector<std::int64_t> samples;
    for (int pass = 0; pass < 8; ++pass) {
        s.DataPass(clock);
        const Bytes q = s.takeQueued();
        for (std::size_t pos = 0; pos + 128 <= q.size(); pos += 128) {
            const std::vector<std::int64_t> run = packedRun(q.data() + pos);
            samples.insert(samples.end(), run.begin(), run.end());
        }
    }
    // 100 mm at 3000 mm/min: two seconds of equal steps, then the rest.
    int moving = 0;
    for (std::size_t k = 1; k < samples.size(); ++k) {
        const std::int64_t krok = samples[k] - samples[k - 1];
        ASSERT_LE(krok, TSymulator::MaxAxisStep + 2 * TSymulator::RestNoise) << k;
        moving += krok > TSymulator::MaxAxisStep / 2;
    }
    EXPECT_NEAR(moving, 2000, 2);
    EXPECT_LE(std::abs(samples.back() - cel), TSymulator::RestNoise);
}

// At rest the samples jitter by a few nanometres, as a head's do: the
// continuous tests take that for the stillness, and every step of a moving
// axis stands well above it.
TEST(SimulatorData, DynamicSamplesJitterAtRestByAFewNanometres)
{
    TFakeClock clock(0);
    TSymulator s;
    s.state().SymulowanyDystans = 123456789;
    send(s, 176, 174);
    std::vector<std::int64_t> samples;
    for (int pass = 0; pass < 3; ++pass) {
        s.DataPass(clock);
        const Bytes q = s.takeQueued();
        for (std::size_t pos = 0; pos + 128 <= q.size(); pos += 128) {
            const std::vector<std::int64_t> run = packedRun(q.data() + pos);
            samples.insert(samples.end(), run.begin(), run.end());
        }
    }
    ASSERT_EQ(samples.size(), 1200u);
    const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
    EXPECT_GE(*lo, 123456789 - TSymulator::RestNoise);
    EXPECT_LE(*hi, 123456789 + TSymulator::RestNoise);
    // Not a flat line: a reading that never moves gives a rest threshold of
    // nothing, and a run whose passes never end.
    EXPECT_GT(*hi - *lo, TSymulator::RestNoise);
    int standing = 0;
    for (std::size_t k = 1; k < samples.size(); ++k)
        standing += samples[k] == samples[k - 1];
    EXPECT_LT(standing, 100);
}

// A reader that takes nothing for three bursts: the third waits a while
// for room, then drops its blocks whole. What the queue holds are whole
// blocks, each with its single sample, never a block with a foreign entry
// in it (which unpacks as garbage).
TEST(SimulatorData, AFullQueueLosesWholeBlocksNeverPartOfOne)
{
    TFakeClock clock(0);
    TSymulator s;
    s.state().HeadFlags = 0x1009;
    send(s, 176, 50);
    send(s, 176, 174);
    for (int pass = 0; pass < 3; ++pass) {
        s.state().SymulowanyDystans = 1000 * (pass + 1);
        s.DataPass(clock);
    }
    EXPECT_GT(s.lostBlocks(), 0);
    const Bytes q = s.takeQueued();
    // The later bursts waited for room and then filled what there was.
    EXPECT_GT(q.size(), std::size_t(TSymulator::MaxCursor - 8) * 16);
    // Entry by entry: single samples and whole blocks, nothing else.
    int blocks = 0;
    std::int64_t last = 0;
    for (std::size_t pos = 0; pos < q.size();) {
        SCOPED_TRACE(pos);
        if (q[pos] == 0xAA) {
            Frame f;
            std::copy_n(q.begin() + std::ptrdiff_t(pos), 16, f.begin());
            ASSERT_TRUE(crcOk(f));
            ASSERT_EQ(f[2], 21);
            pos += 16;
            continue;
        }
        ASSERT_EQ(q[pos], 0xAB);
        ASSERT_LE(pos + 128, q.size());
        EXPECT_EQ((q[pos + 3] << 8) | q[pos + 4], 0x1009);
        const std::vector<std::int64_t> run = packedRun(q.data() + pos);
        // The axis between the distances of the three passes.
        EXPECT_GE(run.back(), 1000 - TSymulator::RestNoise);
        EXPECT_LE(run.back(), 3000 + TSymulator::RestNoise);
        EXPECT_TRUE(std::all_of(q.begin() + std::ptrdiff_t(pos + 117), q.begin() + std::ptrdiff_t(pos + 128),
                                [](std::uint8_t x) { return x == 0; }));
        last = run.back();
        ++blocks;
        pos += 128;
    }
    EXPECT_EQ(blocks + s.lostBlocks(), 30);
    // The blocks after go on with the axis as it is then.
    s.state().SymulowanyDystans = 9000;
    s.DataPass(clock);
    const Bytes next = s.takeQueued();
    std::size_t blok = 0;
    while (blok < next.size() && next[blok] == 0xAA)
        blok += 16;  // the single samples before it
    ASSERT_GE(next.size(), blok + 128u);
    const std::vector<std::int64_t> run = packedRun(next.data() + blok);
    EXPECT_LE(std::abs(run.back() - 9000), TSymulator::RestNoise);
    (void)last;
}

// A command written during the dynamic burst: the writer (the main thread)
// does not wait out the half second, and the reply follows the ten blocks,
// as a head's does; a reader gets them whole.
TEST(SimulatorData, ACommandDuringTheBurstIsAnsweredAfterItsBlocksWithoutWaiting)
{
    TFakeClock clock(0, true);
    TSymulator s;
    send(s, 176, 174);
    std::atomic<bool> done{false};
    std::thread data([&] {
        s.DataPass(clock);
        done = true;
    });
    // Bounded only so that a writer held by the burst fails instead of hanging.
    auto writer = std::async(std::launch::async, [&] {
        while (s.queuedFrames() < 8)
            std::this_thread::yield();
        const Bytes f = cmd(176, 56);
        return s.write(f.data(), std::int64_t(f.size()));
    });
    const bool wrote = writer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    std::uint8_t probe[16];
    EXPECT_EQ(s.read(probe, 16), 0) << "a block read before the burst ended";
    while (!done) {
        clock.advance(50);
        std::this_thread::yield();
    }
    data.join();
    EXPECT_TRUE(wrote) << "the write waited for the burst";
    EXPECT_EQ(writer.get(), 8);

    const std::vector<Frame> q = frames(s.takeQueued());
    ASSERT_GT(q.size(), 80u);
    for (std::size_t i = 0; i < 80; i += 8)
        EXPECT_EQ(q[i][0], 0xAB) << i;
    EXPECT_EQ(q[80][0], 0xAA);
    EXPECT_EQ(q[80][2], 56);
}

namespace {

// The value of a single-sample frame: bytes 3-9, a signed 56-bit number.
std::int64_t sampleValue(const Frame& f)
{
    std::uint64_t v = 0;
    for (int i = 3; i < 10; ++i)
        v = (v << 8) | f[std::size_t(i)];
    if (v & (std::uint64_t(1) << 55))
        v |= ~((std::uint64_t(1) << 56) - 1);
    return std::int64_t(v);
}

} // namespace

// The single samples as a head sends them while the axis moves steadily:
// after 50 the distance, 100 a second, each the axis at its millisecond;
// after 52 the velocity, 25 a second, the axis' speed in counts a
// millisecond (0.1 um/s). Whichever of the two came last decides, while its
// bit is on; the thread may wake late.
TEST(SimulatorData, SingleSamplesCarryTheAxisDistanceOrVelocityAtAHeadsRate)
{
    struct Step {
        std::uint8_t mode;      // command sent before the passes
        std::uint8_t streams;   // stream bits after it
        bool velocity;          // what the samples carry then
    };
    const Step steps[] = {
        {50, 0x01, false}, {52, 0x03, true}, {53, 0x01, false}, {52, 0x03, true},
        {50, 0x03, false}, {52, 0x03, true}, {51, 0x02, true},  {50, 0x03, false},
    };
    const TAxisRun cases[] = {
        {"forward, 1000 mm/min", 166667, 1},
        {"backward, 3000 mm/min, the thread 3 ms late", -500000, 3},
        {"standing", 0, 1},
    };
    for (const TAxisRun& c : cases) {
        SCOPED_TRACE(c.name);
        TSymulator s;
        s.state().HeadFlags = 0x1009;
        const std::int64_t x0 = -20000000;
        auto at = [&c, x0](std::int64_t t) { return x0 + c.speed * t; };
        TMovingAxisClock clock(s, at, c.late);
        for (const Step& st : steps) {
            SCOPED_TRACE(testing::Message() << "after " << int(st.mode));
            send(s, 176, st.mode);
            ASSERT_EQ(int(s.dataflag()), int(st.streams));
            // A second of passes; the first sample after a switch may still
            // be of the interval before it.
            std::vector<std::pair<std::int64_t, std::int64_t>> got;  // time, value
            const std::int64_t end = clock.nowMs() + 1000;
            while (clock.nowMs() < end) {
                const std::int64_t t = clock.nowMs();
                s.DataPass(clock);
                for (const Frame& f : frames(s.takeQueued())) {
                    ASSERT_TRUE(crcOk(f));
                    ASSERT_EQ(f[2], 21);
                    got.emplace_back(t, sampleValue(f));
                }
            }
            const int interval = st.velocity ? TSymulator::VelocitySampleMs : TSymulator::SampleMs;
            const int rate = 1000 / interval;
            ASSERT_GE(int(got.size()), rate - 1);
            ASSERT_LE(int(got.size()), rate + 1);
            for (std::size_t i = 2; i < got.size(); ++i) {
                // Never closer than the interval, never a whole one missed.
                const std::int64_t gap = got[i].first - got[i - 1].first;
                ASSERT_GE(gap, interval - c.late + 1) << i;
                ASSERT_LE(gap, interval + c.late - 1) << i;
                const std::int64_t want = st.velocity ? c.speed : at(got[i].first);
                ASSERT_LE(std::abs(got[i].second - want), 1) << i;
            }
        }
    }
}

// The axis' readings are kept only as far back as a sample still needs
// them: over ten minutes of readings (a millisecond apart as while blocks
// are recorded, or a batch apart as between single samples) a few stay, and
// every sample still to come reads the axis as it would off all of them. A
// grid left from a recording that ended keeps nothing.
TEST(SimulatorData, TheAxisReadingsStayFewAndHoldWhatASampleNeeds)
{
    using R = TSymulator::TAxisReadings;
    constexpr int most = std::max(TSymulator::VelocitySampleMs, TSymulator::DynamicSamples);
    struct Case {
        const char* name;
        int maxStep;       // readings 1..maxStep ms apart
        bool blocksOn;
        bool staleGrid;    // the next block's millisecond stays where a recording left it
        std::size_t kept;  // the most readings kept
    };
    const Case cases[] = {
        {"blocks recorded", 1, true, false, std::size_t(2 * TSymulator::DynamicSamples + 2)},
        {"single samples after a recording", 1, false, true, std::size_t(most + 2)},
        {"batches of single samples", TSymulator::BatchMs, false, false, std::size_t(most + 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 gen(7);
        std::uniform_int_distribution<int> krok(1, c.maxStep);
        R all, kept;
        std::int64_t t = 0;
        std::optional<std::int64_t> grid = c.staleGrid ? std::optional<std::int64_t>(-5000) : std::nullopt;
        for (int i = 0; i < 600000 / c.maxStep; ++i) {
            t += krok(gen);
            const std::int64_t v = (t * 37) % 100003 - 50000;
            all.emplace_back(t, v);
            kept.emplace_back(t, v);
            // A reader keeping up: the next block starts a block's length back.
            if (c.blocksOn && !c.staleGrid && (!grid || t >= *grid + 2 * TSymulator::DynamicSamples - 1))
                grid = t - (TSymulator::DynamicSamples - 1);
            TSymulator::TrimReadings(kept, grid, c.blocksOn);
            ASSERT_LE(kept.size(), c.kept) << "at " << t;
            if (i % 997 != 0)
                continue;
            const std::int64_t od = std::min<std::int64_t>(t - most, c.blocksOn && grid ? *grid : t);
            for (std::int64_t u = od; u <= t + 1; ++u)
                ASSERT_EQ(TSymulator::AxisAt(kept, u), TSymulator::AxisAt(all, u)) << "at " << t << ", ms " << u;
        }
    }
}

// A distance typed while the samples run is travelled, by every stream
// alike: the single distances follow the axis that the dynamic blocks
// carry, and the velocities read the feed limit while it moves and nothing
// once it stands.
TEST(SimulatorData, ATypedDistanceIsTravelledInEveryStream)
{
    const std::int64_t cel = 50 * 10000000LL;  // 50 mm: one second at 3000 mm/min
    {
        SCOPED_TRACE("distances beside the dynamic blocks");
        TFakeClock clock(0);
        TSymulator s;
        s.seed(3);
        send(s, 176, 50);
        send(s, 176, 174);
        s.DataPass(clock);
        s.takeQueued();
        s.state().SymulowanyDystans = cel;
        // The samples of the blocks, one a millisecond, and the singles with
        // the milliseconds they belong to (the block after them ends there
        // or later).
        std::vector<std::int64_t> blocks;
        std::vector<std::int64_t> singles;
        for (int pass = 0; pass < 4; ++pass) {
            s.DataPass(clock);
            const Bytes q = s.takeQueued();
            for (std::size_t pos = 0; pos < q.size();) {
                if (q[pos] == 0xAA) {
                    Frame f;
                    std::copy_n(q.begin() + std::ptrdiff_t(pos), 16, f.begin());
                    singles.push_back(sampleValue(f));
                    pos += 16;
                } else {
                    const std::vector<std::int64_t> run = packedRun(q.data() + pos);
                    blocks.insert(blocks.end(), run.begin(), run.end());
                    pos += 128;
                }
            }
        }
        // Every single sample lies on the axis the blocks carry, within
        // their jitter: it is one of the positions the axis went through.
        int moving = 0;
        for (std::size_t i = 0; i < singles.size(); ++i) {
            const std::int64_t v = singles[i];
            const bool onTheAxis = std::any_of(blocks.begin(), blocks.end(), [v](std::int64_t b) {
                return std::abs(b - v) <= TSymulator::RestNoise;
            });
            ASSERT_TRUE(onTheAxis) << i << ": " << v;
            moving += v > 0 && v < cel;
            if (i > 0) {
                ASSERT_GE(v, singles[i - 1]) << i;
                ASSERT_LE(v - singles[i - 1], TSymulator::MaxAxisStep * TSymulator::SampleMs) << i;
            }
        }
        // The second of travel, at 100 samples a second.
        EXPECT_NEAR(moving, 1000 / TSymulator::SampleMs, 2);
        EXPECT_EQ(singles.back(), cel);
    }
    {
        SCOPED_TRACE("velocities");
        TFakeClock clock(0);
        TSymulator s;
        send(s, 176, 52);
        s.DataPass(clock);
        s.takeQueued();
        s.state().SymulowanyDystans = -cel;
        std::vector<std::int64_t> v;
        while (clock.nowMs() < 1600) {
            s.DataPass(clock);
            for (const Frame& f : frames(s.takeQueued()))
                v.push_back(sampleValue(f));
        }
        ASSERT_EQ(v.size(), 1600u / TSymulator::VelocitySampleMs - 1);
        int atTheLimit = 0;
        for (std::int64_t x : v) {
            ASSERT_LE(x, 0);
            ASSERT_GE(x, -TSymulator::MaxAxisStep);
            atTheLimit += x == -TSymulator::MaxAxisStep;
        }
        EXPECT_GE(atTheLimit, 1000 / TSymulator::VelocitySampleMs - 2);
        EXPECT_EQ(v.back(), 0);
    }
}

// A zeroing makes the axis' position of that moment the head's 0: the next
// distance reads 0, a move after it reads as the move, a second zeroing
// reads 0 again; in the single samples and in the dynamic blocks alike.
TEST(SimulatorData, AZeroingReadsZeroWhereTheAxisStandsAndTheMoveAfterIt)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> streams;
    };
    const Case cases[] = {
        {"distance samples", {50}},
        {"distances beside the dynamic blocks", {50, 174}},
    };
    const std::int64_t start = 123456789;     // 12.3456789 mm
    const std::int64_t move = -50000000;      // 5 mm back
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeClock clock(0);
        TSymulator s;
        s.seed(7);
        s.state().SymulowanyDystans = start;
        for (std::uint8_t r : c.streams)
            send(s, 176, r);
        std::vector<std::int64_t> singles;
        std::vector<std::vector<std::int64_t>> blocks;
        auto run = [&](std::int64_t ms) {
            singles.clear();
            blocks.clear();
            const std::int64_t end = clock.nowMs() + ms;
            while (clock.nowMs() < end) {
                s.DataPass(clock);
                const Bytes q = s.takeQueued();
                for (std::size_t pos = 0; pos < q.size();) {
                    if (q[pos] == 0xAA) {
                        Frame f;
                        std::copy_n(q.begin() + std::ptrdiff_t(pos), 16, f.begin());
                        if (f[2] == 21)
                            singles.push_back(sampleValue(f));
                        pos += 16;
                    } else {
                        blocks.push_back(packedRun(q.data() + pos));
                        pos += 128;
                    }
                }
            }
            ASSERT_FALSE(singles.empty());
            ASSERT_EQ(blocks.empty(), c.streams.size() == 1);
        };
        // The last sample, and the blocks of the later half, once the axis stands.
        auto expectReads = [&](std::int64_t want) {
            EXPECT_EQ(singles.back(), want);
            for (std::size_t i = blocks.size() / 2; i < blocks.size(); ++i)
                for (std::int64_t v : blocks[i])
                    ASSERT_LE(std::abs(v - want), TSymulator::RestNoise) << i << ": " << v;
        };
        run(500);
        expectReads(start);

        const std::vector<Frame> echo = send(s, 176, 72);
        ASSERT_EQ(echo.size(), 1u);
        run(500);
        // The first distance after the zeroing is already 0, and every one after.
        EXPECT_TRUE(std::all_of(singles.begin(), singles.end(), [](std::int64_t v) { return v == 0; }));
        expectReads(0);
        for (std::size_t i = 1; i < blocks.size(); ++i)
            for (std::int64_t v : blocks[i])
                ASSERT_LE(std::abs(v), TSymulator::RestNoise) << i << ": " << v;
        if (!blocks.empty()) {
            EXPECT_LE(std::abs(blocks.front().back()), TSymulator::RestNoise);
        }

        s.state().SymulowanyDystans = start + move;
        run(1000);
        expectReads(move);

        send(s, 176, 72);
        run(500);
        EXPECT_EQ(singles.front(), 0);
        expectReads(0);
    }
}

namespace {

// Virtual time whose sleep runs a hook part-way through, as a command from
// another thread comes while the data thread sleeps.
class THookClock final : public IClock {
public:
    std::int64_t nowMs() override { return now; }
    void sleepMs(std::int64_t ms) override
    {
        if (hook && at > 0 && at < ms) {
            now += at;
            auto h = std::move(hook);
            hook = nullptr;
            h();
            now += ms - at;
        } else {
            now += ms;
        }
    }
    std::int64_t now = 0;
    std::int64_t at = 0;
    std::function<void()> hook;
};

void append(Bytes& to, const Bytes& b) { to.insert(to.end(), b.begin(), b.end()); }

} // namespace

TEST(SimulatorData, BatchesGiveTheFramesOfPassByPass)
{
    TSymulator batched, single;
    for (TSymulator* s : {&batched, &single}) {
        s->seed(11);
        s->state().SymulowanyDystans = -123456;
        s->state().HeadFlags = 0x0009;
        s->state().PowerX = 40;
        s->state().PowerY = 90;
        send(*s, 176, 50);
        send(*s, 176, 86);
    }
    TFakeClock cb(0), cs(0);
    Bytes a, b;
    std::int64_t since = 0;
    while (cb.nowMs() < 2000) {
        since = batched.DataBatch(cb, since);
        append(a, batched.takeQueued());
    }
    while (cs.nowMs() < 2000) {
        single.DataPass(cs);
        append(b, single.takeQueued());
    }
    EXPECT_EQ(since, 2000);
    EXPECT_EQ(batched.passes(), single.passes());
    EXPECT_EQ(a.size(), (200u + 7u) * 16u);  // a sample every 10 passes, a beam frame every 300
    EXPECT_TRUE(a == b);
}

TEST(SimulatorData, ACommandDuringABatchComesAfterTheSamplesDueBeforeIt)
{
    // The command comes 4 ms into a batch of 16: the sample of millisecond
    // 0 goes before its reply, the one of millisecond 10 after it when the
    // stream goes on.
    struct Case {
        std::uint8_t rozkaz;
        int samplesAfter;  // in the same batch
    };
    const Case cases[] = {
        {51, 0},  // sample stream off
        {174, 0}, // the dynamic burst starts with the next wake-up
        {56, 1},  // a plain request: the samples go on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.rozkaz));
        TSymulator s;
        send(s, 176, 50);
        THookClock clock;
        clock.at = 4;
        clock.hook = [&] {
            const Bytes f = cmd(176, c.rozkaz);
            s.write(f.data(), std::int64_t(f.size()));
        };
        EXPECT_EQ(s.DataBatch(clock, 0), TSymulator::BatchMs);
        const auto got = frames(s.takeQueued());
        ASSERT_EQ(got.size(), std::size_t(1 + 1 + c.samplesAfter));
        for (std::size_t i = 0; i < got.size(); ++i) {
            const bool reply = i == 1;
            EXPECT_EQ(got[i][1], 176) << i;
            EXPECT_EQ(got[i][2], reply ? c.rozkaz : 21) << i;
        }
    }
}

TEST(SimulatorData, AThreadHeldUpHalfASecondSendsEverySampleOfThatTime)
{
    // A busy machine wakes the data thread 500 ms late, and a command came
    // 488 ms into that time: the 49 distance samples due before it go out
    // before its reply, the one of millisecond 490 after it.
    TSymulator s;
    send(s, 176, 50);
    THookClock clock;
    clock.now = 484;
    clock.at = 4;
    clock.hook = [&] {
        const Bytes f = cmd(176, 56);
        s.write(f.data(), std::int64_t(f.size()));
    };
    EXPECT_EQ(s.DataBatch(clock, 0), 500);
    const auto got = frames(s.takeQueued());
    ASSERT_EQ(got.size(), 51u);
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i][2], i == 49 ? 56 : 21) << i;
}

TEST(SimulatorData, ABatchMakesUpForAStallOnlyInPart)
{
    TSymulator s;
    send(s, 176, 50);
    TFakeClock clock(5000);
    EXPECT_EQ(s.DataBatch(clock, 0), 5000 + TSymulator::BatchMs);
    EXPECT_EQ(frames(s.takeQueued()).size(), std::size_t(TSymulator::MaxBatchPasses / TSymulator::SampleMs));
    // A clock that went back makes no pass.
    EXPECT_EQ(s.DataBatch(clock, 9000), 5000 + 2 * TSymulator::BatchMs);
    EXPECT_EQ(s.queueStatus(), -1);
}

// A head zeroes where the axis is as the command comes: a move set right
// after it is read as a move, however late the next pass comes; during a
// batch, and on the data thread waiting with no stream on.
TEST(SimulatorData, AZeroingTakesTheAxisAsTheCommandComesNotAMoveAfterIt)
{
    const std::int64_t at = 123456789;
    const std::int64_t move = 400000;  // travelled within a millisecond
    auto distances = [](const Bytes& b) {
        std::vector<std::int64_t> out;
        for (const Frame& f : frames(b))
            if (f[0] == 0xAA && f[2] == 21)
                out.push_back(sampleValue(f));
        return out;
    };
    {
        SCOPED_TRACE("during a batch");
        TSymulator s;
        s.state().SymulowanyDystans = at;
        send(s, 176, 50);
        THookClock clock;
        std::int64_t since = s.DataBatch(clock, 0);
        ASSERT_EQ(distances(s.takeQueued()).back(), at);
        clock.at = 4;
        clock.hook = [&] {
            const Bytes f = cmd(176, 72);
            s.write(f.data(), std::int64_t(f.size()));
            s.state().SymulowanyDystans = at + move;
        };
        for (int k = 0; k < 4; ++k)
            since = s.DataBatch(clock, since);
        const std::vector<std::int64_t> got = distances(s.takeQueued());
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got.back(), move);
    }
    {
        SCOPED_TRACE("the data thread waiting for a stream");
        testsupport::TNotingClock wall;
        ClockGuard guard(&wall);
        TSymulator s;
        s.state().SymulowanyDystans = at;
        s.ResetSymulacji();
        s.takeQueued();
        send(s, 176, 72);
        s.state().SymulowanyDystans = at + move;
        send(s, 176, 50);
        // The second sample is 10 ms after the stream's start: the axis has
        // travelled by then whatever millisecond the first came in.
        std::vector<std::int64_t> got;
        testsupport::TRescue rescue([&] { s.stop(); });
        while (got.size() < 2 && s.dataThreadRunning()) {
            s.waitForReplies(100, {});
            const std::vector<std::int64_t> more = distances(s.takeQueued());
            got.insert(got.end(), more.begin(), more.end());
        }
        rescue.release();
        s.stop();
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got[1], move);
    }
}

// The link closed and opened again: the simulator's axis stands at the
// distance set meanwhile, not where it stood when the link closed.
TEST(SimulatorData, AStoppedSimulatorFindsItsAxisAtTheDistanceSet)
{
    TSymulator s;
    send(s, 176, 50);
    TFakeClock clock(0);
    s.DataPass(clock);
    ASSERT_EQ(sampleValue(frames(s.takeQueued()).back()), 0);
    s.stop();
    const std::int64_t far = 1000000000;  // 100 mm: 200 ms at the feed
    s.state().SymulowanyDystans = far;
    s.DataPass(clock);
    while (s.queueStatus() < 0)
        s.DataPass(clock);
    EXPECT_EQ(sampleValue(frames(s.takeQueued()).back()), far);
}

namespace {

// An idle data pass on the wall clock, on a thread of its own.
struct TIdlePass {
    TSymulator s;
    std::atomic<bool> done{false};
    std::atomic<pid_t> id{0};
    std::jthread t;
    explicit TIdlePass(testsupport::TNotingClock& wall)
        : t([this, &wall](std::stop_token st) {
              id = testsupport::threadId();
              s.DataBatch(wall, wall.nowMs(), st);
              done = true;
          })
    {
    }
    bool asleep() { return testsupport::waitUntilAsleep(id, [this] { return done.load(); }); }
};

} // namespace

TEST(SimulatorData, OnTheWallClockAnIdleWakeUpWaitsForAStreamOrTheStop)
{
    testsupport::TNotingClock wall;  // the system's time
    {
        // Asleep on its input, not in an idle pass's paced sleep.
        TIdlePass p(wall);
        EXPECT_TRUE(p.asleep());
        EXPECT_FALSE(p.done.load());
        EXPECT_EQ(wall.sleeps.load(), 0);
        testsupport::TRescue rescue([&] { p.t.request_stop(); });
        send(p.s, 176, 50);
        p.t.join();
        rescue.release();
        EXPECT_FALSE(rescue.fired()) << "the stream did not wake it";
        EXPECT_TRUE(p.done.load());
    }
    {
        TIdlePass p(wall);
        EXPECT_TRUE(p.asleep());
        EXPECT_FALSE(p.done.load());
        testsupport::TRescue rescue([&] { send(p.s, 176, 50); });
        p.t.request_stop();
        p.t.join();
        rescue.release();
        EXPECT_FALSE(rescue.fired()) << "the stop did not wake it";
        EXPECT_EQ(p.s.queueStatus(), -1);
    }
    EXPECT_EQ(wall.sleeps.load(), 0);
}

TEST(SimulatorQueue, AWaitingReaderWakesForAReplyOrTheStop)
{
    // Waits far longer than any test runs: only the reply or the stop ends them.
    constexpr int kForever = std::numeric_limits<int>::max();
    TSymulator s;
    const pid_t reader = testsupport::threadId();
    std::thread writer([&] {
        testsupport::waitUntilAsleep(reader, [] { return false; });
        send(s, 176, 56);  // takes its own reply, so queue one more after it
        s.SymulujWyslijRamke(176, 83, {});
    });
    {
        // A reply that does not wake the wait leaves it to the rescue's stop.
        std::stop_source rescueStop;
        testsupport::TRescue rescue([&] { rescueStop.request_stop(); });
        EXPECT_TRUE(s.waitForReplies(kForever, rescueStop.get_token()));
        rescue.release();
        EXPECT_FALSE(rescue.fired());
    }
    writer.join();
    EXPECT_GT(s.queueStatus(), 0);
    s.clearQueue();

    std::stop_source stop;
    std::thread stopper([&] {
        testsupport::waitUntilAsleep(reader, [] { return false; });
        stop.request_stop();
    });
    {
        // A stop that does not end the wait leaves it to the rescue's reply.
        testsupport::TRescue rescue([&] { s.SymulujWyslijRamke(176, 83, {}); });
        EXPECT_TRUE(s.waitForReplies(kForever, stop.get_token()));
        rescue.release();
        EXPECT_FALSE(rescue.fired());
    }
    stopper.join();
    EXPECT_EQ(s.queueStatus(), -1);

    // A closed transport does not wait; an open one does until the time-out.
    TSimulatorTransport t(s);
    EXPECT_FALSE(t.waitForInput(kForever, {}));
    t.open();
    EXPECT_TRUE(t.waitForInput(1, {}));
}

TEST(SimulatorData, ThreadRunsOnTheLinkClockUntilStopped)
{
    TFakeClock clock(0);
    testsupport::TNotingClock noting(&clock);  // notes the simulator's thread
    ClockGuard guard(&noting);
    TSymulator s;
    s.state().SymulowanyDystans = 15000;
    send(s, 176, 50);
    s.ResetSymulacji();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (s.passes() < 50 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    s.stop();
    const auto passes = std::int64_t(s.passes());
    ASSERT_GE(passes, 50);
    // One millisecond of virtual time per pass with a sample stream on.
    EXPECT_GE(clock.nowMs(), passes - 1);
    EXPECT_LE(clock.nowMs(), passes);

    const auto got = frames(s.takeQueued());
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0][0], 0x0D);  // the greeting comes first
    for (std::size_t i = 1; i < got.size(); ++i) {
        EXPECT_TRUE(crcOk(got[i]));
        EXPECT_TRUE(sameBody(got[i], expect({0xAA, 0xB0, 21, 0, 0, 0, 0, 0, 0x3A, 0x98, 0, 0, 0, 0, 0xFF})));
    }
    // The passes of milliseconds 0, 1, ... and a sample every 10 of them.
    const std::int64_t samples = (passes + TSymulator::SampleMs - 1) / TSymulator::SampleMs;
    EXPECT_EQ(got.size(), std::size_t(std::min<std::int64_t>(samples + 1, TSymulator::MaxCursor)));

    // Stopped: its thread has ended, so nothing more arrives.
    const std::set<pid_t> threads = noting.otherThreads();
    ASSERT_FALSE(threads.empty());
    for (const pid_t id : threads)
        EXPECT_TRUE(testsupport::waitUntilGone(id)) << id;
    EXPECT_EQ(s.queueStatus(), -1);
    EXPECT_EQ(s.loopErrors(), 0u);
}

TEST(SimulatorTransport, ByteTransportOverTheSimulator)
{
    TSymulator s;
    auto win = std::make_shared<FakeWindow>();
    s.setWindow(win);
    TSimulatorTransport t(s);
    const Bytes c = cmd(173, 15);
    EXPECT_EQ(t.write(c.data(), 8), -1);  // not open yet
    ASSERT_TRUE(t.open());
    EXPECT_TRUE(t.isOpen());
    EXPECT_EQ(t.bytesAvailable(), 0);
    EXPECT_EQ(t.write(c.data(), 8), 8);
    EXPECT_EQ(t.write(c.data(), 8), 8);
    EXPECT_EQ(t.bytesAvailable(), 32);
    std::uint8_t buf[64] = {};
    EXPECT_EQ(t.read(buf, 20), 20);
    EXPECT_EQ(t.bytesAvailable(), 12);
    EXPECT_EQ(buf[16], 0xAA);
    EXPECT_EQ(buf[19], 0x25);
    EXPECT_TRUE(t.purge(true, false));
    EXPECT_EQ(t.bytesAvailable(), 0);
    EXPECT_EQ(t.read(buf, sizeof buf), 0);

    s.ResetSymulacji();
    t.close();
    EXPECT_FALSE(t.isOpen());
    EXPECT_FALSE(s.dataThreadRunning());
    EXPECT_EQ(win->hidden.load(), 1);
    EXPECT_EQ(t.read(buf, sizeof buf), -1);
}

// The USB routines in simulation mode, answered by this simulator.
TEST(SimulatorTransport, UsbRoutinesInSimulationMode)
{
    auto s = std::make_shared<TSymulator>();
    SetSimulatedHead(s);
    const bool wasSim = Is_Symulacja.exchange(true);
    std::uint32_t h = 0;
    ASSERT_TRUE(OpenUSBDeviceName(h, QStringLiteral("ZYL")));
    EXPECT_EQ(GetUSBDeviceQueueStatus(h), -1);
    const Bytes c = cmd(176, 83);
    EXPECT_EQ(WriteUSBDevice(h, c.data(), 8), 8u);
    EXPECT_EQ(WriteUSBDevice(h, c.data(), 8), 8u);
    EXPECT_EQ(GetUSBDeviceQueueStatus(h), 32);
    std::uint8_t buf[64] = {};
    EXPECT_EQ(ReadUSBDevice(h, buf, sizeof buf), 32u);
    EXPECT_EQ(GetUSBDeviceQueueStatus(h), -1);
    EXPECT_EQ(buf[16 + 3], 0xAA);
    EXPECT_EQ(buf[16 + 4], 0xBB);
    EXPECT_TRUE(CloseUSBDevice(h));
    Is_Symulacja = wasSim;
    SetSimulatedHead(nullptr);
}
