/*
 * Checks how frames for the head leave the program: directly through IO_SendString, as a timed
 * pair from IO_Reset, and through the sender thread, which keeps queued frames in a table until
 * they are acknowledged. The link type, the transport and the clock are program-wide, so the
 * fixture installs a fake transport that records writes and a clock that the tests can move.
 * Typ_Polaczenie decides whether anything is written and which pauses or purges apply. A test that
 * starts the sender relies on it being stopped before the transport and the clock are gone.
 */
#include "core/global.h"
#include "link/clock.h"
#include "link/headio.h"
#include "link/headstate.h"
#include "link/linkcontext.h"
#include "link/sendtable.h"
#include "tests/support/faketransport.h"
#include "tests/support/globalstate.h"
#include "tests/support/headstatekeeper.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace zyl;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Byte 1 is the target, 0xB0 = 176, and byte 2 the command, here 0x52; acknowledgements are
// matched on this same pair.
const Bytes kReset{0xAA, 0xB0, 0x52, 0x00, 0x00, 0x00, 0x00, 0xB7};

using testsupport::TFakeTransport;

// Collects the sniffer's lines in the order they were logged, so tests can compare both their
// number and their exact text.
class TRecordingSink final : public ISentFrameSink {
public:
    void ZapiszWyslaneDane(const QString& line) override { lines.push_back(line); }
    std::vector<QString> lines;
};

// A link context of its own; the other program-wide values these tests
// change are put back after each.
class HeadIo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Remembers the filters as they are, because the tests assign to them directly; the values
        // come back when globals is destroyed.
        for (auto* f : {&SniffFiltrWyslane, &SniffFiltrADC, &SniffFiltrSYS, &SniffFiltrDSP})
            globals.keep(*f);
        globals.set(SniffMonitor, false);
        globals.set(Is_Symulacja, false);
        testsupport::keepHeadState(globals);  // the zeroing counter
        transport = std::make_shared<TFakeTransport>();
        setHeadTransport(transport);
        setLinkClock(&clock);
    }
    // Stops a sender that a test left running while its transport and clock still exist. Without a
    // sender the call simply succeeds.
    void TearDown() override { WysylanieRamkaOff(); }

    // The start value shows up as the tick in the sniffer's lines.
    TFakeClock clock{5000};
    std::shared_ptr<TFakeTransport> transport;
    testsupport::TGlobalState globals;
    TLinkContextScope linkScope;  // last: its threads end before the clock goes
};

// Polls (real time) until pred holds or the limit passes.
template <class P>
bool waitFor(P pred, int limitMs)
{
    // Measured on the real clock, since the sender thread needs real time to run and the fake
    // clock would never reach the limit by itself.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    // The condition is tested before the time, so one that already holds returns at once, whatever
    // the limit.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

TEST_F(HeadIo, SendStringResultFollowsLinkAndTransport)
{
    struct Case {
        const char* name;
        TTyp_Polaczenie typ;
        bool installed, open;
        std::optional<std::int64_t> writeResult;
        bool expected;
        int expectedWriteCalls;
    };
    // An empty writeResult lets the fake accept the whole frame. Anything short of 8 bytes counts
    // as failure on both links, and the single write call shows that the rest is not retried. With
    // no link, a closed transport or none installed, the write is not even tried.
    const Case cases[] = {
        {"usb all written", _polacz_usb, true, true, {}, true, 1},
        {"usb short write", _polacz_usb, true, true, 7, false, 1},
        {"usb write error", _polacz_usb, true, true, -1, false, 1},
        {"bt all written", _polacz_bt, true, true, {}, true, 1},
        {"bt write error reported", _polacz_bt, true, true, -1, false, 1},
        {"bt short write reported", _polacz_bt, true, true, 3, false, 1},
        {"no link", _brak_polaczenia, true, true, {}, false, 0},
        {"closed transport", _polacz_usb, true, false, {}, false, 0},
        {"no transport", _polacz_bt, false, true, {}, false, 0},
    };
    const auto frame = BuildFrame(176, 72, 0, 0);
    for (const auto& c : cases) {
        auto t = std::make_shared<TFakeTransport>();
        t->opened = c.open;
        t->writeResult = c.writeResult;
        // In the "no transport" row t is built but not installed, so its counters must stay at 0.
        setHeadTransport(c.installed ? t : nullptr);
        Typ_Polaczenie = c.typ;
        EXPECT_EQ(IO_SendString(frame.data(), 8), c.expected) << c.name;
        EXPECT_EQ(t->writeCalls, c.expectedWriteCalls) << c.name;
        EXPECT_EQ(t->writesWhileClosed, 0) << c.name;
        if (c.expected) {
            ASSERT_EQ(t->writes.size(), 1u);
            EXPECT_EQ(t->writes[0], Bytes(frame.begin(), frame.end())) << c.name;
        }
    }
    Typ_Polaczenie = _polacz_usb;
    setHeadTransport(transport);
    // A null buffer or a zero length is refused before the transport is reached. The fixture's own
    // transport was not used by the rows above, so its count is still 0.
    EXPECT_FALSE(IO_SendString(nullptr, 8));
    EXPECT_FALSE(IO_SendString(frame.data(), 0));
    EXPECT_EQ(transport->writeCalls, 0);
}

TEST_F(HeadIo, SnifferLogsSentFramesByTargetFilter)
{
    auto sink = std::make_shared<TRecordingSink>();
    setSentFrameSink(sink);
    Typ_Polaczenie = _polacz_usb;

    struct Case {
        bool monitor, wyslane, adc, sys, dsp;
        int cel;
        bool logged;
    };
    // SniffMonitor and SniffFiltrWyslane must both be on. After that the target picks its filter:
    // 176 goes by SYS, 173 by ADC and 213 by DSP.
    const Case cases[] = {
        {true, true, true, true, true, 176, true},
        {true, true, false, false, false, 176, false},
        {true, true, true, false, false, 176, false},
        {true, true, false, true, false, 176, true},
        {true, true, false, false, false, 173, false},
        {true, true, true, false, false, 173, true},
        {true, true, false, false, false, 213, false},
        {true, true, false, false, true, 213, true},
        {true, true, false, false, false, 0x42, true},  // any other target: always
        {true, false, true, true, true, 176, false},
        {false, true, true, true, true, 0x42, false},
    };
    for (const auto& c : cases) {
        SniffMonitor = c.monitor;
        SniffFiltrWyslane = c.wyslane;
        SniffFiltrADC = c.adc;
        SniffFiltrSYS = c.sys;
        SniffFiltrDSP = c.dsp;
        sink->lines.clear();
        const auto f = BuildFrame(c.cel, 1, 0, 0);
        // The send succeeds in every row: filtering affects only the log, not the write.
        EXPECT_TRUE(IO_SendString(f.data(), 8));
        EXPECT_EQ(sink->lines.size(), c.logged ? 1u : 0u)
            << "target " << c.cel << " adc " << c.adc << " sys " << c.sys << " dsp " << c.dsp;
    }
}

TEST_F(HeadIo, SnifferLineIsTickAndHexBytes)
{
    auto sink = std::make_shared<TRecordingSink>();
    setSentFrameSink(sink);
    SniffMonitor = true;
    SniffFiltrWyslane = true;
    SniffFiltrSYS = true;
    Typ_Polaczenie = _brak_polaczenia;  // logged even when the write fails

    const auto f = BuildFrame(176, 72, 0, 0);
    EXPECT_FALSE(IO_SendString(f.data(), 8));
    // Ten bytes, of which only the first eight are logged: the expected line stops at 05, and 06
    // and 07 are left out. The three-byte buffer is logged at its own length, without padding.
    const std::uint8_t longer[10] = {0xAA, 0xB0, 0x0F, 1, 2, 3, 4, 5, 6, 7};
    const std::uint8_t shorter[3] = {0xAA, 0xB0, 0xFE};
    clock.advance(12);
    IO_SendString(longer, 10);
    IO_SendString(shorter, 3);
    ASSERT_EQ(sink->lines.size(), 3u);
    EXPECT_EQ(sink->lines[0], QStringLiteral("5000 AA,B0,48,00,00,00,00,62,"));
    EXPECT_EQ(sink->lines[1], QStringLiteral("5012 AA,B0,0F,01,02,03,04,05,"));
    EXPECT_EQ(sink->lines[2], QStringLiteral("5012 AA,B0,FE,"));
}

TEST_F(HeadIo, ResetWritesFrameTwiceWithPausesOfTheLink)
{
    struct Case {
        const char* name;
        TTyp_Polaczenie typ;
        bool symulacja;
        std::vector<std::int64_t> writeTimes;  // after start
        std::int64_t duration;
        int simulatorRestarts;
    };
    // Bluetooth waits 300 ms, writes, waits 200, writes again and waits 300 more, 800 in all; USB
    // writes at 0 and 50 and ends at 100. The simulator restarts only on USB with the flag set.
    // Without a link nothing is written, waited for or restarted.
    const Case cases[] = {
        {"bluetooth", _polacz_bt, false, {300, 500}, 800, 0},
        {"bluetooth, simulation flag", _polacz_bt, true, {300, 500}, 800, 0},
        {"usb", _polacz_usb, false, {0, 50}, 100, 0},
        {"usb simulated", _polacz_usb, true, {0, 50}, 100, 1},
        {"no link", _brak_polaczenia, true, {}, 0, 0},
    };
    for (const auto& c : cases) {
        auto t = std::make_shared<TFakeTransport>();
        // Stamps each write with the virtual time, which lets the pauses be compared exactly
        // rather than within a tolerance.
        t->stampClock = &clock;
        setHeadTransport(t);
        Typ_Polaczenie = c.typ;
        Is_Symulacja = c.symulacja;
        int restarts = 0;
        std::int64_t restartAt = -1;
        setSimulationResetHook([&] {
            ++restarts;
            restartAt = clock.nowMs();
        });
        const std::int64_t start = clock.nowMs();
        IO_Reset();
        EXPECT_EQ(clock.nowMs() - start, c.duration) << c.name;
        ASSERT_EQ(t->writes.size(), c.writeTimes.size()) << c.name;
        for (std::size_t i = 0; i < t->writes.size(); ++i) {
            EXPECT_EQ(t->writes[i], kReset) << c.name;
            EXPECT_EQ(t->times[i] - start, c.writeTimes[i]) << c.name;
        }
        EXPECT_EQ(restarts, c.simulatorRestarts) << c.name;
        if (restarts) {
            // On USB the second write is at 50 and the restart at 100, so the simulator restarts
            // only after the final pause.
            EXPECT_EQ(restartAt - start, c.duration) << "restart after the writes";
        }
    }
}

TEST_F(HeadIo, ResetNeverWritesToClosedTransport)
{
    // The link type alone would allow the write; only the closed transport holds it back.
    Typ_Polaczenie = _polacz_usb;
    transport->setOpen(false);
    IO_Reset();
    EXPECT_EQ(transport->writeCalls, 0);
}

TEST(SenderOff, QueueingWithoutSenderReturnsFalse)
{
    // Depends on every earlier test having stopped its sender, as the fixture does in TearDown.
    ASSERT_EQ(WysylanieRamkaThread(), nullptr);
    EXPECT_FALSE(WysylanieRamka(176, 72, 0, 0));
    PotwierdzRamke(176, 72);  // no sender: no effect, no crash
    EXPECT_TRUE(WysylanieRamkaOff());
}

// The sender's own thread from here on. Its resends are timed on the link's
// clock, so the tests move virtual time past them and then send a frame of
// their own: once that is out, everything the sender had to send before it
// is out too (frames go in the order they were queued).

TEST_F(HeadIo, SenderThreadSendsQueuedFramesAndStopsOnAck)
{
    Typ_Polaczenie = _polacz_usb;

    ASSERT_TRUE(WysylanieRamkaOn());
    const auto first = WysylanieRamkaThread();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(WysylanieRamkaOn());
    EXPECT_EQ(WysylanieRamkaThread(), first);  // one sender at most

    // The head answers at once: each frame is acknowledged during its write.
    transport->answer = [](const TFakeTransport::Bytes& b) { PotwierdzRamke(b[1], b[2]); };
    ASSERT_TRUE(WysylanieRamka(176, 64, 1, 0));
    // The table must be empty before the clock moves. A frame still pending would become due for a
    // resend and could take the place of the second write.
    ASSERT_TRUE(waitFor([&] { return first->table().pendingCount() == 0; }, 60000));
    // Past the resend time an acknowledged frame is not sent again: the next
    // frame is the next write.
    clock.advance(TSendTable::kResendMs * 2);
    ASSERT_TRUE(WysylanieRamka(176, 73, 0, 0));
    ASSERT_TRUE(waitFor([&] { return transport->writtenFrames().size() >= 2; }, 60000));
    const auto frames = transport->writtenFrames();
    // Exactly two: a resend of the acknowledged frame would have gone out ahead of command 73 and
    // made three.
    ASSERT_EQ(frames.size(), 2u);
    // The first parameter, 1, appears in byte 4, the lower half of its pair.
    EXPECT_EQ(frames[0], (Bytes{0xAA, 0xB0, 0x40, 0x00, 0x01, 0x00, 0x00, 0x1A}));
    EXPECT_EQ(frames[1][2], 73);

    EXPECT_TRUE(WysylanieRamkaOff());
    EXPECT_EQ(WysylanieRamkaThread(), nullptr);
    EXPECT_FALSE(WysylanieRamka(176, 64, 1, 0));
    // Stopping twice is allowed; the second call finds no sender and still gives true.
    EXPECT_TRUE(WysylanieRamkaOff());
}

TEST_F(HeadIo, NewSenderStartsWithEmptyTable)
{
    Typ_Polaczenie = _polacz_usb;
    transport->setOpen(false);  // writes fail: the frame stays pending

    ASSERT_TRUE(WysylanieRamkaOn());
    ASSERT_TRUE(WysylanieRamka(176, 72, 0, 0));
    // The closed transport never answers, so the frame stays in the table. That gives the old
    // sender something the new one must not inherit.
    EXPECT_EQ(WysylanieRamkaThread()->table().pendingCount(), 1);
    ASSERT_TRUE(WysylanieRamkaOff());

    transport->setOpen(true);
    transport->answer = [](const TFakeTransport::Bytes& b) { PotwierdzRamke(b[1], b[2]); };
    ASSERT_TRUE(WysylanieRamkaOn());
    // The new sender's first write is its own first frame.
    ASSERT_TRUE(WysylanieRamka(176, 73, 0, 0));
    ASSERT_TRUE(waitFor([&] { return transport->writtenFrames().size() >= 1; }, 60000));
    const auto frames = transport->writtenFrames();
    ASSERT_EQ(frames.size(), 1u);
    // Had the table survived the restart, command 72 would have been written first.
    EXPECT_EQ(frames[0][2], 73);
    EXPECT_EQ(transport->writesWhileClosed, 0);
}

TEST_F(HeadIo, ZerowanieQueuesZeroingAndPurgesUsbInput)
{
    setLinkClock(nullptr);
    ASSERT_TRUE(WysylanieRamkaOn());

    struct Case {
        const char* name;
        TTyp_Polaczenie typ;
        bool purgeResult;
        bool expected;
        std::size_t purges;
    };
    // Only USB purges, and a failed purge makes the result false. The zeroing still goes ahead in
    // that row: the counter, the hook and both frames are checked the same way for all three.
    const Case cases[] = {
        {"usb", _polacz_usb, true, true, 1},
        {"usb purge fails", _polacz_usb, false, false, 1},
        {"bluetooth", _polacz_bt, false, true, 0},
    };
    for (const auto& c : cases) {
        // A new transport for each row, so the first two frames and the purge count belong to this
        // row alone.
        auto t = std::make_shared<TFakeTransport>();
        t->purgeResult = c.purgeResult;
        setHeadTransport(t);
        Typ_Polaczenie = c.typ;
        int rotaryZeros = 0;
        setRotaryZeroHook([&] { ++rotaryZeros; });
        // Put back to 0 so that the 30 below proves this call set it, not the row before.
        headState().Zerowanie_Licznik = 0;

        EXPECT_EQ(IO_Zerowanie(), c.expected) << c.name;
        EXPECT_EQ(headState().Zerowanie_Licznik.load(), 30) << c.name;
        EXPECT_EQ(rotaryZeros, 1) << c.name;
        ASSERT_EQ(t->purges.size(), c.purges) << c.name;
        if (c.purges) {
            EXPECT_EQ(t->purges[0], std::make_pair(true, false)) << "receive queue only";
        }

        ASSERT_TRUE(waitFor([&] { return t->writtenFrames().size() >= 2; }, 60000)) << c.name;
        const auto frames = t->writtenFrames();
        // Command 72 has to go out before command 64; the order of the queue keeps it so.
        EXPECT_EQ(frames[0], (Bytes{0xAA, 0xB0, 0x48, 0x00, 0x00, 0x00, 0x00, 0x62})) << c.name;
        EXPECT_EQ(frames[1], (Bytes{0xAA, 0xB0, 0x40, 0x00, 0x00, 0x00, 0x00, 0x5C})) << c.name;
        // Nothing answers on this transport, so both frames are acknowledged by hand. Left
        // pending, they could be sent again into the next row's transport and upset its first two
        // frames.
        PotwierdzRamke(176, 72);
        PotwierdzRamke(176, 64);
    }
}
