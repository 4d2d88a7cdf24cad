#include "link/clock.h"
#include "link/sendtable.h"
#include "link/simulator.h"
#include "tests/support/logcapture.h"
#include "tests/support/threadstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

using namespace zyl;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes toBytes(const TWysylanie_Ramka& r) { return Bytes(r.begin(), r.end()); }

// Every clock call and write in order, so pauses can be checked against sends.
struct TEventLog {
    std::vector<std::string> events;
};

class TRecordingClock final : public IClock {
public:
    TRecordingClock(TFakeClock& inner, TEventLog& log) : m_inner(inner), m_log(log) {}
    std::int64_t nowMs() override { return m_inner.nowMs(); }
    void sleepMs(std::int64_t ms) override
    {
        m_log.events.push_back("sleep " + std::to_string(ms));
        m_inner.sleepMs(ms);
    }

private:
    TFakeClock& m_inner;
    TEventLog& m_log;
};

// A writer that records each frame with the clock time; it can fail on demand.
struct TRecordingWriter {
    explicit TRecordingWriter(IClock& c) : clock(c) {}
    IClock& clock;
    std::vector<Bytes> frames;
    std::vector<std::int64_t> times;
    int failNext = 0;
    TEventLog* log = nullptr;

    TFrameWriter fn()
    {
        return [this](const std::uint8_t* d, int n) {
            if (log)
                log->events.push_back("write");
            if (failNext > 0) {
                --failNext;
                return false;
            }
            frames.emplace_back(d, d + n);
            times.push_back(clock.nowMs());
            return true;
        };
    }
};

// The sender's loop in virtual time: a pass, then 3 ms twice.
void runFor(TSendTable& t, IClock& clock, const TFrameWriter& w, std::int64_t ms)
{
    const std::int64_t end = clock.nowMs() + ms;
    while (clock.nowMs() < end) {
        t.ServicePass(clock, w);
        clock.sleepMs(3);
        clock.sleepMs(3);
    }
}

// The simulator as the head behind the writer: each frame is answered at
// once, and a reply with the frame's command acknowledges it, as the reply
// decoder does, unless that reply is lost on the way, comes twice or is held
// back (a head busy with a dynamic burst answers late).
struct TEchoingHead {
    TSendTable& table;
    TSymulator sim;
    std::vector<int> written;                 // the commands, in the order received
    // The sampling the simulator does not play, as a head that answers its
    // switches keeps it: the vibrometer (179 on, 180 off) and the high-rate
    // sampling with the transverse values (176 on, 177 off).
    bool vibrometer = false;
    bool sampling3D = false;
    std::map<int, std::vector<int>> words;    // command -> the second data words received
    std::map<int, int> repliesToLose;         // command -> how many of its replies
    std::map<int, int> repliesToRepeat;       // command -> how many of its replies come twice
    bool holdReplies = false;
    std::vector<std::pair<int, int>> held;    // target, command
    // The next write fails (nothing reaches the head) while the oldest held
    // reply arrives.
    bool failNextWithLateReply = false;

    explicit TEchoingHead(TSendTable& t) : table(t) {}

    void deliverOne()
    {
        if (held.empty())
            return;
        const auto [cel, rozkaz] = held.front();
        held.erase(held.begin());
        table.Acknowledge(cel, rozkaz);
    }

    void deliverHeld()
    {
        holdReplies = false;
        while (!held.empty())
            deliverOne();
    }

    TFrameWriter fn()
    {
        return [this](const std::uint8_t* d, int n) {
            if (failNextWithLateReply) {
                failNextWithLateReply = false;
                deliverOne();
                return false;
            }
            written.push_back(d[2]);
            words[d[2]].push_back(d[5] * 256 + d[6]);
            sim.write(d, n);
            std::vector<std::pair<int, int>> answers;  // target, command
            const std::vector<std::uint8_t> replies = sim.takeQueued();
            for (std::size_t i = 0; i + TSymulator::FrameSize <= replies.size(); i += TSymulator::FrameSize)
                if (replies[i] == 0xAA && replies[i + 2] != 0)
                    answers.emplace_back(replies[i + 1], replies[i + 2]);
            if (d[1] == TargetSYS) {
                switch (d[2]) {
                case 176: sampling3D = true; break;
                case 177: sampling3D = false; break;
                case 179: vibrometer = true; break;
                case 180: vibrometer = false; break;
                default: break;
                }
                if (d[2] == 176 || d[2] == 177 || d[2] == 179 || d[2] == 180)
                    answers.emplace_back(d[1], d[2]);
            }
            for (const auto& [cel, rozkaz] : answers) {
                if (repliesToLose[rozkaz] > 0) {
                    --repliesToLose[rozkaz];
                    continue;
                }
                int copies = 1;
                if (repliesToRepeat[rozkaz] > 0) {
                    --repliesToRepeat[rozkaz];
                    copies = 2;
                }
                for (int k = 0; k < copies; ++k) {
                    if (holdReplies)
                        held.emplace_back(cel, rozkaz);
                    else
                        table.Acknowledge(cel, rozkaz);
                }
            }
            return true;
        };
    }
};

// One step of a scripted exchange between the pages, the sender and the head.
struct Step {
    enum { Queue, Pass, Wait, HoldReplies, DeliverOne, DeliverReplies, FailNextWithLateReply } what;
    int value = 0;  // the command; for Wait, milliseconds of the sender's loop
    int word = 1;   // the second data word
    int cel = TargetSYS;
};

// Plays the steps, then the sender's loop for 2 s more.
void runSteps(TSendTable& t, TFakeClock& clock, TEchoingHead& head, const std::vector<Step>& steps)
{
    for (const Step& st : steps) {
        switch (st.what) {
        case Step::Queue: ASSERT_TRUE(t.TryQueue(st.cel, st.value, 0, st.word)); break;
        case Step::Pass:
            t.ServicePass(clock, head.fn());
            clock.advance(6);
            break;
        case Step::Wait: runFor(t, clock, head.fn(), st.value); break;
        case Step::HoldReplies: head.holdReplies = true; break;
        case Step::DeliverOne: head.deliverOne(); break;
        case Step::DeliverReplies: head.deliverHeld(); break;
        case Step::FailNextWithLateReply: head.failNextWithLateReply = true; break;
        }
    }
    runFor(t, clock, head.fn(), 2000);
}

} // namespace

TEST(HeadFrame, BytesAndCrcOfKnownFrames)
{
    struct Case {
        int cel, rozkaz, dane_h, dane_l;
        Bytes expected;
    };
    const Case cases[] = {
        {176, 72, 0, 0, {0xAA, 0xB0, 0x48, 0x00, 0x00, 0x00, 0x00, 0x62}},
        {176, 64, 1, 0, {0xAA, 0xB0, 0x40, 0x00, 0x01, 0x00, 0x00, 0x1A}},
        {176, 82, 0, 0, {0xAA, 0xB0, 0x52, 0x00, 0x00, 0x00, 0x00, 0xB7}},
    };
    for (const auto& c : cases) {
        const auto r = BuildFrame(c.cel, c.rozkaz, c.dane_h, c.dane_l);
        EXPECT_EQ(toBytes(r), c.expected) << c.cel << "/" << c.rozkaz;
    }
}

TEST(HeadFrame, MasksValuesToTheirWidthAndCrcOverWholeFrameIsZero)
{
    struct Case {
        int cel, rozkaz, dane_h, dane_l;
        std::uint8_t b1, b2, b3, b4, b5, b6;
    };
    const Case cases[] = {
        {176, 9, 0x12345, -1, 0xB0, 0x09, 0x23, 0x45, 0xFF, 0xFF},
        {173, 15, -2, 0x7FFF, 0xAD, 0x0F, 0xFF, 0xFE, 0x7F, 0xFF},
        {213 + 256, 3 + 512, 0x10000, 0x8000, 0xD5, 0x03, 0x00, 0x00, 0x80, 0x00},
        {0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    };
    for (const auto& c : cases) {
        const auto r = BuildFrame(c.cel, c.rozkaz, c.dane_h, c.dane_l);
        const Bytes head{0xAA, c.b1, c.b2, c.b3, c.b4, c.b5, c.b6};
        EXPECT_EQ(Bytes(r.begin(), r.begin() + 7), head) << c.cel << "/" << c.rozkaz;
        EXPECT_EQ(LiczCrc(std::span<const std::uint8_t>(r)), 0) << c.cel << "/" << c.rozkaz;
        // A single flipped bit anywhere is caught.
        for (int i = 0; i < 8; ++i) {
            auto bad = r;
            bad[i] ^= 0x04;
            EXPECT_NE(LiczCrc(std::span<const std::uint8_t>(bad)), 0) << "byte " << i;
        }
    }
}

TEST(HeadFrame, CrcMatchesPublishedCheckValue)
{
    const char* digits = "123456789";
    const auto* p = reinterpret_cast<const std::uint8_t*>(digits);
    EXPECT_EQ(LiczCrc(std::span<const std::uint8_t>(p, std::strlen(digits))), 0xF7);
    // The byte step is the same computation one byte at a time.
    std::uint8_t crc = 0xFF;
    for (std::size_t i = 0; i < std::strlen(digits); ++i)
        crc = LiczCrc(crc, p[i]);
    EXPECT_EQ(crc, 0xF7);
}

TEST(SendTable, SameCommandReplacesPendingFrame)
{
    TFakeClock clock;
    TRecordingWriter w(clock);
    TSendTable t;
    ASSERT_TRUE(t.TryQueue(176, 50, 0, 0));
    ASSERT_TRUE(t.TryQueue(176, 9, 1, 2));
    t.ServicePass(clock, w.fn());
    ASSERT_EQ(t.ack(1).sendsLeft, 5);

    ASSERT_TRUE(t.TryQueue(176, 9, 3, 4));
    EXPECT_EQ(t.pendingCount(), 2);
    EXPECT_EQ(toBytes(t.frame(1)), toBytes(BuildFrame(176, 9, 3, 4)));
    EXPECT_EQ(t.ack(1).key, 176 * 256 + 9);
    EXPECT_EQ(t.ack(1).sendsLeft, 6);
    EXPECT_EQ(t.ack(1).lastTick, 0);

    // The new data goes out on the very next pass, not 200 ms later.
    w.frames.clear();
    clock.advance(6);
    t.ServicePass(clock, w.fn());
    ASSERT_EQ(w.frames.size(), 1u);
    EXPECT_EQ(w.frames[0], toBytes(BuildFrame(176, 9, 3, 4)));
}

TEST(SendTable, AcknowledgeClearsOnlyTheSlotOfItsKey)
{
    TSendTable t;
    ASSERT_TRUE(t.TryQueue(176, 72, 0, 0));
    ASSERT_TRUE(t.TryQueue(173, 72, 0, 0));
    ASSERT_TRUE(t.TryQueue(213, 3, 0, 0));
    // Written: from now on a reply can be their own.
    TFakeClock clock;
    t.ServicePass(clock, [](const std::uint8_t*, int) { return true; });

    t.Acknowledge(176, 73);  // no such key
    t.Acknowledge(0, 0);
    EXPECT_EQ(t.pendingCount(), 3);

    t.Acknowledge(173 + 256, 72);  // only the low byte of the target counts
    EXPECT_EQ(t.pendingCount(), 2);
    EXPECT_EQ(t.ack(1).key, 0);
    EXPECT_EQ(t.ack(1).sendsLeft, 0);
    EXPECT_EQ(t.ack(0).key, 176 * 256 + 72);
    EXPECT_EQ(t.ack(2).key, 213 * 256 + 3);

    // The freed slot is the first free one for the next new command.
    ASSERT_TRUE(t.TryQueue(176, 61, 0, 0));
    EXPECT_EQ(t.ack(1).key, 176 * 256 + 61);
}

TEST(SendTable, UnansweredFrameIsSentSixTimesMoreThan200msApart)
{
    TFakeClock clock;
    TRecordingWriter w(clock);
    TSendTable t;
    ASSERT_TRUE(t.TryQueue(176, 50, 0, 0));
    const std::int64_t queuedAt = clock.nowMs();
    ASSERT_TRUE(t.TryQueue(176, 9, 7, 8));
    // The head answers the 50 only: slot 0 free again, slot 1 pending.
    const TFrameWriter recording = w.fn();
    const TFrameWriter writer = [&](const std::uint8_t* d, int n) {
        if (d[2] != 50)
            return recording(d, n);
        t.Acknowledge(176, 50);
        return true;
    };

    runFor(t, clock, writer, 3000);

    ASSERT_EQ(w.frames.size(), 6u);
    for (const auto& f : w.frames)
        EXPECT_EQ(f, toBytes(BuildFrame(176, 9, 7, 8)));
    EXPECT_LE(w.times[0] - queuedAt, 6);
    for (std::size_t i = 1; i < w.times.size(); ++i) {
        EXPECT_GT(w.times[i] - w.times[i - 1], 200) << "send " << i + 1;
        EXPECT_LE(w.times[i] - w.times[i - 1], 210) << "send " << i + 1;
    }
    runFor(t, clock, writer, 2000);
    EXPECT_EQ(w.frames.size(), 6u);

    // Abandoned: no count left, the key stays, so the next frame of the same
    // command takes this slot even though slot 0 comes first.
    EXPECT_EQ(t.ack(1).sendsLeft, 0);
    EXPECT_EQ(t.ack(1).key, 176 * 256 + 9);
    ASSERT_TRUE(t.TryQueue(176, 9, 0, 0));
    EXPECT_EQ(t.ack(1).sendsLeft, 6);
    EXPECT_EQ(t.ack(0).sendsLeft, 0);
    ASSERT_TRUE(t.TryQueue(173, 1, 0, 0));
    EXPECT_EQ(t.ack(0).key, 173 * 256 + 1);
}

TEST(SendTable, OneMillisecondPauseBeforeFourthToSixthSend)
{
    TFakeClock fake;
    TEventLog log;
    TRecordingClock clock(fake, log);
    TRecordingWriter w(clock);
    w.log = &log;
    TSendTable t;
    ASSERT_TRUE(t.TryQueue(176, 9, 0, 0));

    runFor(t, clock, w.fn(), 2000);

    std::vector<bool> pausedBefore;
    for (std::size_t i = 0; i < log.events.size(); ++i)
        if (log.events[i] == "write")
            pausedBefore.push_back(i > 0 && log.events[i - 1] == "sleep 1");
    EXPECT_EQ(pausedBefore, (std::vector<bool>{false, false, false, true, true, true}));
}

TEST(SendTable, FailedWriteKeepsItsSend)
{
    TFakeClock clock;
    TRecordingWriter w(clock);
    TSendTable t;
    ASSERT_TRUE(t.TryQueue(176, 9, 0, 0));

    w.failNext = 5;
    for (int pass = 0; pass < 5; ++pass) {
        t.ServicePass(clock, w.fn());
        clock.advance(6);
        EXPECT_EQ(t.ack(0).sendsLeft, 6) << "pass " << pass;
        EXPECT_EQ(t.ack(0).lastTick, 0);
    }
    EXPECT_EQ(w.failNext, 0);  // tried on every pass, not only every 200 ms

    // A writer that throws counts as a failed write too.
    int thrown = 0;
    {
        test::TLogCapture log;
        t.ServicePass(clock, [&](const std::uint8_t*, int) -> bool {
            ++thrown;
            throw std::runtime_error("link gone");
        });
        // ...and leaves a line naming what failed.
        EXPECT_EQ(log.warnings(), QStringList{QStringLiteral("zyl.link.sender: writing a frame: link gone (failure 1 so far)")});
    }
    EXPECT_EQ(thrown, 1);
    EXPECT_EQ(t.writeErrors(), 1u);
    EXPECT_EQ(t.ack(0).sendsLeft, 6);

    runFor(t, clock, w.fn(), 3000);
    EXPECT_EQ(w.frames.size(), 6u);
}

TEST(SendTable, AWriteThatThrowsOnEveryPassIsLoggedAtPowersOfTwo)
{
    TFakeClock clock;
    TSendTable t;
    ASSERT_TRUE(t.TryQueue(176, 9, 0, 0));
    test::TLogCapture log;
    for (int pass = 0; pass < 9; ++pass) {
        t.ServicePass(clock, [](const std::uint8_t*, int) -> bool { throw std::runtime_error("link gone"); });
        clock.advance(6);
    }
    EXPECT_EQ(t.writeErrors(), 9u);
    QStringList expected;
    for (int n : {1, 2, 4, 8})
        expected << QStringLiteral("zyl.link.sender: writing a frame: link gone (failure %1 so far)").arg(n);
    EXPECT_EQ(log.warnings(), expected);
}

TEST(SendTable, AcknowledgeOrReplaceDuringWriteWins)
{
    TFakeClock clock;
    TSendTable t;
    ASSERT_TRUE(t.TryQueue(176, 9, 1, 1));

    // The writer runs without the table lock: it can acknowledge meanwhile,
    // and the acknowledged slot is not revived by the finished send.
    t.ServicePass(clock, [&](const std::uint8_t*, int) {
        t.Acknowledge(176, 9);
        return true;
    });
    EXPECT_EQ(t.ack(0).key, 0);
    EXPECT_EQ(t.ack(0).sendsLeft, 0);

    ASSERT_TRUE(t.TryQueue(176, 9, 1, 1));
    std::vector<Bytes> sent;
    auto replacing = [&](const std::uint8_t* d, int n) {
        sent.emplace_back(d, d + n);
        if (sent.size() == 1) {
            EXPECT_TRUE(t.TryQueue(176, 9, 2, 2));
        }
        return true;
    };
    t.ServicePass(clock, replacing);
    // The replacement was not sent yet: it stays at six sends, due at once.
    EXPECT_EQ(t.ack(0).sendsLeft, 6);
    EXPECT_EQ(t.ack(0).lastTick, 0);
    clock.advance(6);
    t.ServicePass(clock, replacing);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], toBytes(BuildFrame(176, 9, 2, 2)));
    EXPECT_EQ(t.ack(0).sendsLeft, 5);
}

TEST(SendTable, FullTableWaitsBoundedAndThenRefuses)
{
    TFakeClock clock;
    TSendTable t;
    for (int i = 0; i < TSendTable::kSlots; ++i)
        ASSERT_TRUE(t.TryQueue(176, i, 0, 0)) << i;
    EXPECT_FALSE(t.TryQueue(173, 1, 0, 0));
    // A pending command still replaces its own slot when the table is full.
    EXPECT_TRUE(t.TryQueue(176, 5, 9, 9));

    const std::int64_t start = clock.nowMs();
    EXPECT_FALSE(t.Queue(173, 1, 0, 0, clock, 2000));
    EXPECT_GE(clock.nowMs() - start, 2000);
    EXPECT_LT(clock.nowMs() - start, 2000 + 10);
    EXPECT_EQ(t.ack(100).key, 176 * 256 + 100);
}

TEST(SendTable, FullTableWaiterTakesSlotFreedByAnotherThread)
{
    TFakeClock clock(1000, true);  // sleeping waits for advance()
    TSendTable t;
    for (int i = 0; i < TSendTable::kSlots; ++i)
        ASSERT_TRUE(t.TryQueue(176, i, 0, 0));
    t.ServicePass(clock, [](const std::uint8_t*, int) { return true; });

    std::atomic<int> result{-1};
    std::thread caller([&] { result = t.Queue(173, 1, 0, 0, clock, 2000) ? 1 : 0; });
    clock.advance(100);
    EXPECT_EQ(result.load(), -1);
    t.Acknowledge(176, 40);
    // Poll steps go by until the caller has its slot, however late a loaded
    // machine runs it; fake time stays inside its wait, so a freed slot that
    // is not seen shows as a timeout.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (result.load() == -1 && std::chrono::steady_clock::now() < limit) {
        if (clock.nowMs() - 1000 < 1500)
            clock.advance(TSendTable::kPollMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (result.load() == -1)
        clock.advance(5000);  // never hang: let the wait run out
    caller.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(t.ack(40).key, 173 * 256 + 1);
}

TEST(SendTable, CloseRefusesAndEndsWaits)
{
    TFakeClock clock(1000, true);
    TSendTable t;
    for (int i = 0; i < TSendTable::kSlots; ++i)
        ASSERT_TRUE(t.TryQueue(176, i, 0, 0));
    std::atomic<int> result{-1};
    std::thread caller([&] { result = t.Queue(173, 1, 0, 0, clock, 2000) ? 1 : 0; });
    t.Close();
    // One more poll step is enough for the waiter to see the close. Real
    // time is generous (a loaded machine may not run the caller for a
    // while); fake time stays well inside the wait so a close that is not
    // seen shows as a timeout.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (result.load() == -1 && std::chrono::steady_clock::now() < limit) {
        if (clock.nowMs() - 1000 < 1500)
            clock.advance(TSendTable::kPollMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (result.load() == -1)
        clock.advance(5000);  // never hang: let the wait run out
    caller.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_LT(clock.nowMs() - 1000, 2000);

    t.Clear();
    EXPECT_FALSE(t.TryQueue(176, 1, 0, 0));
    EXPECT_EQ(t.pendingCount(), 0);
}

TEST(SendTable, SenderSleepsUntilAFrameIsPendingTheTableClosesOrItIsStopped)
{
    // What ends the wait, from another thread; an acknowledged or exhausted
    // frame is nothing to send.
    struct Przypadek {
        const char* nazwa;
        std::function<void(TSendTable&, std::stop_source&)> budzi;
    };
    const Przypadek przypadki[] = {
        {"a frame queued", [](TSendTable& t, std::stop_source&) { t.TryQueue(176, 73, 0, 0); }},
        {"the table closed", [](TSendTable& t, std::stop_source&) { t.Close(); }},
        {"a stop asked for", [](TSendTable&, std::stop_source& s) { s.request_stop(); }},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        TSendTable t;
        TFakeClock clock;
        t.TryQueue(176, 10, 0, 0);
        t.TryQueue(176, 11, 0, 0);
        for (int i = 0; i < TSendTable::kSends; ++i) {
            t.ServicePass(clock, [](const std::uint8_t*, int) { return true; });
            clock.advance(TSendTable::kResendMs + 1);
            t.Acknowledge(176, 10);
        }
        ASSERT_EQ(t.pendingCount(), 0);
        std::stop_source stop;
        std::atomic<bool> wrocil{false};
        std::atomic<pid_t> watek{0};
        std::thread sender([&] {
            watek = testsupport::threadId();
            t.WaitForPending(stop.get_token());
            wrocil = true;
        });
        EXPECT_TRUE(testsupport::waitUntilAsleep(watek, [&] { return wrocil.load(); }));
        EXPECT_FALSE(wrocil.load()) << "nothing pending: it sleeps";
        p.budzi(t, stop);
        sender.join();
        EXPECT_TRUE(wrocil.load());
    }
    // A frame pending already: no wait at all.
    TSendTable t;
    t.TryQueue(176, 73, 0, 0);
    std::stop_source stop;
    t.WaitForPending(stop.get_token());
}

TEST(SendTable, ConcurrentQueueAckAndSendNeverMixFrames)
{
    TFakeClock clock;
    TSendTable t;
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::atomic<int> written{0};
    // Each frame carries its data word twice, the second inverted: a frame
    // built from two different queue calls breaks the pair (or the CRC).
    auto check = [&](const std::uint8_t* d, int n) {
        const bool ok = n == 8 && d[0] == 0xAA && LiczCrc(std::span<const std::uint8_t>(d, 8)) == 0 &&
                        std::uint8_t(~d[3]) == d[5] && std::uint8_t(~d[4]) == d[6];
        if (!ok)
            ++bad;
        ++written;
        return true;
    };
    std::atomic<int> passes{0};
    std::thread sender([&] {
        while (!done.load()) {
            t.ServicePass(clock, check);
            clock.advance(50);
            ++passes;
        }
    });
    std::vector<std::thread> queuers;
    for (int q = 0; q < 4; ++q) {
        queuers.emplace_back([&, q] {
            while (passes.load() == 0)
                std::this_thread::yield();
            for (int i = 0; i < 3000; ++i) {
                const int data = (i * 7919 + q) & 0xFFFF;
                t.TryQueue(176, 10 + q * 3 + i % 3, data, ~data);
                if (i % 5 == 0)
                    t.Acknowledge(176, 10 + q * 3 + (i + 1) % 3);
            }
        });
    }
    for (auto& th : queuers)
        th.join();
    done = true;
    sender.join();
    t.ServicePass(clock, check);
    EXPECT_EQ(bad.load(), 0);
    EXPECT_GT(written.load(), 0);
}

TEST(SendTable, StateTellsPendingAcknowledgedAndDroppedApart)
{
    using S = TSendTable::TFrameState;
    TFakeClock clock;
    TRecordingWriter w(clock);
    TSendTable t;
    EXPECT_EQ(t.state(176, 190), S::Gone);

    ASSERT_TRUE(t.TryQueue(176, 190, 0, 1));
    ASSERT_TRUE(t.TryQueue(176, 191, 0, 1));
    EXPECT_EQ(t.state(176, 190), S::Pending);
    runFor(t, clock, w.fn(), 300);
    EXPECT_EQ(t.state(176, 190), S::Pending) << "still being resent";

    t.Acknowledge(176, 190);
    EXPECT_EQ(t.state(176, 190), S::Gone);
    EXPECT_EQ(t.state(176, 191), S::Pending) << "another command is not affected";

    runFor(t, clock, w.fn(), 2000);
    EXPECT_EQ(t.state(176, 191), S::Dropped);
    // Queued again after being given up: pending again.
    ASSERT_TRUE(t.TryQueue(176, 191, 0, 2));
    EXPECT_EQ(t.state(176, 191), S::Pending);
    // The same command of another target is another key.
    EXPECT_EQ(t.state(173, 191), S::Gone);
}

// What the head receives is what the pages asked for, in their order, even
// when a freed low slot takes a later frame or a reply is lost, late or
// repeated. A reply can be a late one to an earlier write of its command, so
// a frame is acknowledged only once it has gone out. Each case ends with the
// head's streams as the last command left them.
TEST(SendTable, TheHeadGetsTheCommandsInTheOrderTheyWereQueued)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::map<int, int> repliesToLose;
        std::vector<int> written;  // the head's commands over 2 s
        std::uint8_t streams;      // the head's stream bits at the end
        bool velocity;
        std::map<int, int> repliesToRepeat = {};
        // The second data words the head received for one command.
        int wordsOf = 0;
        std::vector<int> words = {};
    };
    constexpr std::uint8_t kBeamStream = TSymulator::XYStream;
    using S = Step;
    const Case cases[] = {
        // The menu's "streams off" is still pending when the linear page asks
        // for samples and velocities; an acknowledgement has freed slot 0.
        {"a later frame in a freed lower slot",
         {{S::Queue, 73}, {S::Queue, 60}, {S::HoldReplies}, {S::Pass}, {S::DeliverOne}, {S::Queue, 50},
          {S::Queue, 52}, {S::Pass}, {S::DeliverReplies}},
         {},
         {73, 60, 50, 52},
         TSymulator::SampleStream | 0x02,
         true},
        // Not only the sample streams: weather on, then off, ends off.
        {"weather switched on and then off",
         {{S::Queue, 73}, {S::Queue, 70}, {S::HoldReplies}, {S::Pass}, {S::DeliverOne}, {S::Queue, 71},
          {S::Pass}, {S::DeliverReplies}},
         {},
         {73, 70, 71},
         0,
         false},
        // The menu switches the weather station off (122, 71) and the page
        // on again (121, 70), then zeroes (72): a resent 71 never comes
        // after the 70, and the zeroing leaves the station on.
        {"weather off with the 71's reply lost, then on and zeroed",
         {{S::Queue, 122}, {S::Queue, 71}, {S::Pass}, {S::Queue, 121}, {S::Queue, 70}, {S::Queue, 72}},
         {{71, 1}},
         {122, 71, 72, 71, 121, 70},
         0x08,
         false},
        {"weather off with the 71's replies late, then on",
         {{S::Queue, 122}, {S::Queue, 71}, {S::HoldReplies}, {S::Pass}, {S::Queue, 121}, {S::Queue, 70},
          {S::Wait, 250}, {S::DeliverReplies}},
         {},
         {122, 122, 71, 121, 70},
         0x08,
         false},
        // The first reply to the 50 is lost: it is sent again, before the 52.
        {"samples on, the reply lost, then velocities",
         {{S::Queue, 50}, {S::Pass, 0}, {S::Queue, 52}},
         {{50, 1}},
         {50, 50, 52},
         TSymulator::SampleStream | 0x02,
         true},
        {"velocities, then streams off with its reply lost",
         {{S::Queue, 52}, {S::Queue, 60}, {S::Pass, 0}, {S::Queue, 50}},
         {{60, 2}},
         {52, 60, 60, 60, 50},
         TSymulator::SampleStream,
         false},
        // A command the head never answers holds nothing back: only the
        // stream switches wait for each other.
        // The dynamic page's 50 and 174 are answered only after the menu and
        // the linear page queued theirs: the late reply to the first 50 is
        // not taken for the linear page's, which replaced it unsent.
        {"late replies to the frames a page change replaced",
         {{S::Queue, 50}, {S::Queue, 174}, {S::HoldReplies, 0}, {S::Pass, 0}, {S::Queue, 175}, {S::Queue, 60},
          {S::Queue, 50}, {S::Queue, 52}, {S::DeliverReplies, 0}},
         {},
         {50, 174, 175, 60, 50, 52},
         TSymulator::SampleStream | 0x02,
         true},
        {"an unanswered command before a stream switch",
         {{S::Queue, 58}, {S::Queue, 50}, {S::Queue, 52}},
         {},
         {58, 50, 52, 58, 58, 58, 58, 58},
         TSymulator::SampleStream | 0x02,
         true},
        // The dynamic page's 50 is resent before its first reply comes and
        // clears it; the linear page queues 60, 50, 52, and then the
        // resend's reply arrives: the new 50 has not gone out yet.
        {"the reply to a resend after the page change",
         {{S::Queue, 50}, {S::HoldReplies}, {S::Pass}, {S::Wait, 250}, {S::DeliverOne}, {S::Queue, 60},
          {S::Queue, 50}, {S::Queue, 52}, {S::DeliverOne}, {S::DeliverReplies}},
         {},
         {50, 50, 60, 50, 52},
         TSymulator::SampleStream | 0x02,
         true},
        {"a reply that comes twice after the page change",
         {{S::Queue, 50}, {S::HoldReplies}, {S::Pass}, {S::DeliverOne}, {S::Queue, 60}, {S::Queue, 50},
          {S::Queue, 52}, {S::DeliverOne}, {S::DeliverReplies}},
         {},
         {50, 60, 50, 52},
         TSymulator::SampleStream | 0x02,
         true,
         {{50, 1}}},
        // EEPROM words go one by one, each after the last one's reply: the
        // late reply to the first word's resend is not the second word's.
        {"the next EEPROM word after a resent one",
         {{S::Queue, 172, 1, TargetDSP}, {S::HoldReplies}, {S::Pass}, {S::Wait, 250}, {S::DeliverOne},
          {S::Queue, 172, 2, TargetDSP}, {S::DeliverOne}, {S::DeliverReplies}},
         {},
         {172, 172, 172},
         0,
         false,
         {},
         172,
         {1, 1, 2}},
        // Given up after six sends whose replies were all held; queued again,
        // the six replies arrive before it is written.
        {"a given-up frame queued again",
         {{S::Queue, 101, 1}, {S::HoldReplies}, {S::Wait, 1300}, {S::Queue, 101, 2}, {S::DeliverOne},
          {S::DeliverReplies}},
         {},
         {101, 101, 101, 101, 101, 101, 101},
         0,
         false,
         {},
         101,
         {1, 1, 1, 1, 1, 1, 2}},
        // The first write of the next word fails while the resend's reply of
        // the word before comes: nothing of the new word reached the head.
        {"a late reply during a failed first write",
         {{S::Queue, 101, 1}, {S::HoldReplies}, {S::Pass}, {S::Wait, 250}, {S::DeliverOne}, {S::Queue, 101, 2},
          {S::FailNextWithLateReply}, {S::Pass}, {S::DeliverReplies}},
         {},
         {101, 101, 101},
         0,
         false,
         {},
         101,
         {1, 1, 2}},
        // The circular test's start: streams off, samples, beam positions.
        {"the circular start with the 60's first reply lost",
         {{S::Queue, 60}, {S::Queue, 50}, {S::Queue, 88}},
         {{60, 1}},
         {60, 60, 50, 88},
         TSymulator::SampleStream | kBeamStream,
         false},
        {"the circular start with the 60's replies late",
         {{S::Queue, 60}, {S::Queue, 50}, {S::Queue, 88}, {S::HoldReplies}, {S::Pass}, {S::Wait, 250},
          {S::DeliverReplies}},
         {},
         {60, 60, 50, 88},
         TSymulator::SampleStream | kBeamStream,
         false},
        // Its start again after a warm-up while the first start's replies
        // come late and twice.
        {"the circular start again, the replies late and repeated",
         {{S::Queue, 50}, {S::Queue, 88}, {S::HoldReplies}, {S::Pass}, {S::DeliverOne}, {S::Pass}, {S::Queue, 60},
          {S::Queue, 50}, {S::Queue, 88}, {S::DeliverReplies}},
         {},
         {50, 88, 60, 50, 88},
         TSymulator::SampleStream | kBeamStream,
         false,
         {{50, 1}, {88, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeClock clock;
        TSendTable t;
        TEchoingHead head(t);
        head.repliesToLose = c.repliesToLose;
        head.repliesToRepeat = c.repliesToRepeat;
        ASSERT_NO_FATAL_FAILURE(runSteps(t, clock, head, c.steps));
        EXPECT_EQ(head.written, c.written);
        EXPECT_EQ(int(head.sim.dataflag()), int(c.streams));
        // The head measures velocity when 52 was the last mode command it got.
        const auto lastMode = std::find_if(head.written.rbegin(), head.written.rend(),
                                           [](int r) { return r == 50 || r == 52 || r == 53 || r == 60; });
        EXPECT_EQ(lastMode != head.written.rend() && *lastMode == 52, c.velocity);
        if (c.wordsOf != 0) {
            EXPECT_EQ(head.words[c.wordsOf], c.words);
        }
        EXPECT_EQ(t.pendingCount(), 0) << "every frame acknowledged or given up";
    }
}

// The vibrometer and the 3D high-rate sampling switched on and off by the
// dynamic and continuous pages, with a head that answers these switches:
// a lost, late or repeated reply to the "on" never lets it be resent after
// the "off", so the head ends as the last switch left it.
TEST(SendTable, TheVibrometerAnd3DSamplingSwitchesKeepTheirOrder)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::map<int, int> repliesToLose;
        std::map<int, int> repliesToRepeat;
        std::vector<int> written;  // the head's commands
        bool vibrometer;           // at the end
        bool sampling3D;
    };
    using S = Step;
    const Case cases[] = {
        // The dynamic page's vibrometer run, stopped at once.
        {"vibrometer on with its first reply lost, then off",
         {{S::Queue, 50, 0}, {S::Queue, 179, 0}, {S::Pass}, {S::Queue, 180, 0}, {S::Queue, 50, 0}},
         {{179, 1}},
         {},
         {50, 179, 179, 180, 50},
         false,
         false},
        // A dynamic burst delays every reply past the resend period.
        {"vibrometer on with its replies late, then off",
         {{S::Queue, 179, 0}, {S::HoldReplies}, {S::Pass}, {S::Queue, 180, 0}, {S::Queue, 50, 0},
          {S::Wait, 250}, {S::DeliverReplies}},
         {},
         {},
         {179, 179, 180, 50},
         false,
         false},
        {"vibrometer on with its reply repeated late, then off",
         {{S::Queue, 179, 0}, {S::HoldReplies}, {S::Pass}, {S::Queue, 180, 0}, {S::DeliverOne}, {S::Pass},
          {S::DeliverReplies}},
         {},
         {{179, 1}},
         {179, 180},
         false,
         false},
        {"vibrometer off with its reply lost, then on again",
         {{S::Queue, 180, 0}, {S::Pass}, {S::Queue, 179, 0}},
         {{180, 2}},
         {},
         {180, 180, 180, 179},
         true,
         false},
        // The circular and DP3D pages' stop: 177, 50, 88.
        {"3D sampling on with its first reply lost, then the stop",
         {{S::Queue, 176, 1}, {S::Pass}, {S::Queue, 177, 0}, {S::Queue, 50, 0}, {S::Queue, 88, 0}},
         {{176, 1}},
         {},
         {176, 176, 177, 50, 88},
         false,
         false},
        {"3D sampling on with its replies late, then the stop",
         {{S::Queue, 176, 1}, {S::HoldReplies}, {S::Pass}, {S::Queue, 177, 0}, {S::Queue, 50, 0},
          {S::Queue, 88, 0}, {S::Wait, 250}, {S::DeliverOne}, {S::DeliverReplies}},
         {},
         {},
         {176, 176, 177, 50, 88},
         false,
         false},
        // The stop's 177 is lost twice: nothing after it overtakes it.
        {"the stop's 177 lost, the run started again",
         {{S::Queue, 177, 0}, {S::Queue, 50, 0}, {S::Pass}, {S::Queue, 176, 1}},
         {{177, 2}},
         {},
         {177, 177, 177, 50, 176},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeClock clock;
        TSendTable t;
        TEchoingHead head(t);
        head.repliesToLose = c.repliesToLose;
        head.repliesToRepeat = c.repliesToRepeat;
        ASSERT_NO_FATAL_FAILURE(runSteps(t, clock, head, c.steps));
        EXPECT_EQ(head.written, c.written);
        EXPECT_EQ(head.vibrometer, c.vibrometer);
        EXPECT_EQ(head.sampling3D, c.sampling3D);
        EXPECT_EQ(t.pendingCount(), 0) << "every frame acknowledged";
    }
}

// A stream switch that the head never acknowledges holds the next one back
// only for its six sends.
TEST(SendTable, AnUnacknowledgedStreamSwitchHoldsTheNextOneForItsSixSendsOnly)
{
    TFakeClock clock;
    TRecordingWriter w(clock);
    TSendTable t;
    ASSERT_TRUE(t.TryQueue(TargetSYS, 60, 0, 0));
    ASSERT_TRUE(t.TryQueue(TargetSYS, 50, 0, 1));
    runFor(t, clock, w.fn(), 3000);
    ASSERT_EQ(w.frames.size(), 12u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w.frames[std::size_t(i)], toBytes(BuildFrame(TargetSYS, 60, 0, 0))) << i;
    EXPECT_EQ(w.frames[6], toBytes(BuildFrame(TargetSYS, 50, 0, 1)));
    // Right after the last send of the 60, not a whole resend period later.
    EXPECT_LE(w.times[6] - w.times[5], 6);
}

// A reply says only which command it answers. One that comes after the
// frame was queued again (new data, not yet written) belongs to a write
// before, also when the frame before was given up after its six sends.
TEST(SendTable, AReplyToAReplacedFrameDoesNotAcknowledgeItsReplacement)
{
    using S = TSendTable::TFrameState;
    TFakeClock clock;
    TRecordingWriter w(clock);
    TSendTable t;
    ASSERT_TRUE(t.TryQueue(TargetSYS, 101, 1, 0));
    t.ServicePass(clock, w.fn());
    ASSERT_TRUE(t.TryQueue(TargetSYS, 101, 2, 0));
    t.Acknowledge(TargetSYS, 101);
    EXPECT_EQ(t.state(TargetSYS, 101), S::Pending);
    clock.advance(6);
    t.ServicePass(clock, w.fn());
    ASSERT_EQ(w.frames.size(), 2u);
    EXPECT_EQ(w.frames[1], toBytes(BuildFrame(TargetSYS, 101, 2, 0)));
    // Written now: the next reply is its own.
    t.Acknowledge(TargetSYS, 101);
    EXPECT_EQ(t.state(TargetSYS, 101), S::Gone);

    // Queued again while the head still takes the first write (a dynamic
    // burst holds it): the reply that follows is the first write's.
    ASSERT_TRUE(t.TryQueue(TargetSYS, 103, 1, 0));
    clock.advance(6);
    t.ServicePass(clock, [&](const std::uint8_t*, int) {
        EXPECT_TRUE(t.TryQueue(TargetSYS, 103, 2, 0));
        return true;
    });
    t.Acknowledge(TargetSYS, 103);
    EXPECT_EQ(t.state(TargetSYS, 103), S::Pending);
    clock.advance(6);
    t.ServicePass(clock, w.fn());
    EXPECT_EQ(w.frames.back(), toBytes(BuildFrame(TargetSYS, 103, 2, 0)));

    // Given up after six sends, then queued again: a reply before its write
    // is a late one of the six; the first after it is its own.
    ASSERT_TRUE(t.TryQueue(TargetSYS, 102, 0, 0));
    runFor(t, clock, w.fn(), 2000);
    ASSERT_EQ(t.state(TargetSYS, 102), S::Dropped);
    ASSERT_TRUE(t.TryQueue(TargetSYS, 102, 0, 1));
    t.Acknowledge(TargetSYS, 102);
    EXPECT_EQ(t.state(TargetSYS, 102), S::Pending);
    clock.advance(6);
    t.ServicePass(clock, w.fn());
    EXPECT_EQ(w.frames.back(), toBytes(BuildFrame(TargetSYS, 102, 0, 1)));
    t.Acknowledge(TargetSYS, 102);
    EXPECT_EQ(t.state(TargetSYS, 102), S::Gone);
}
