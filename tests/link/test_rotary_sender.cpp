// The rotary device's frame table: one frame per key, whole frames on the
// wire whatever threads queue, a bounded wait on a full table, and a loop that
// survives its failures.

#include "link/clock.h"
#include "link/rotary/rotarysender.h"
#include "tests/support/rotaryfakes.h"
#include "tests/support/threadstate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace zyl;
using namespace zyl::rotary;
using namespace zyl::testsupport;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

namespace {

// The wire behind the sender.
struct Wire {
    std::mutex mx;
    std::condition_variable cv;
    Bytes bytes;
    int calls = 0;

    TSendFrameThread::TWriter writer()
    {
        return [this](const std::uint8_t* d, int n) {
            {
                std::lock_guard lk(mx);
                bytes.insert(bytes.end(), d, d + n);
                ++calls;
            }
            cv.notify_all();
            return true;
        };
    }
    std::vector<Bytes> frames()
    {
        std::lock_guard lk(mx);
        std::vector<Bytes> out;
        EXPECT_TRUE(splitFrames(bytes, out));
        return out;
    }
    bool waitFrames(std::size_t n)
    {
        std::unique_lock lk(mx);
        return cv.wait_for(lk, std::chrono::seconds(60), [&] { return bytes.size() >= n * 16; });
    }
};

} // namespace

TEST(RotarySender, TwoQueuesOfOneKeyInAPassWriteOnlyTheSecond)
{
    Wire w;
    TFakeClock clock;
    TSendFrameThread s(w.writer(), &clock);  // not started: passes by hand
    ASSERT_TRUE(s.WysylanieRamka(0xC1, 17, std::int32_t(100)));
    ASSERT_TRUE(s.WysylanieRamka(0xC1, 1, std::int32_t(0)));
    ASSERT_TRUE(s.WysylanieRamka(0xC1, 17, std::int32_t(-200)));
    EXPECT_EQ(s.SendPass(), 2);
    const auto f = w.frames();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0][2], 17);
    EXPECT_EQ(FrameInt32(f[0].data(), 3), -200);
    EXPECT_EQ(f[1][2], 1);
    // Each frame goes once: a second pass writes nothing.
    clock.advance(1000);
    EXPECT_EQ(s.SendPass(), 0);
    EXPECT_EQ(s.SendRelativeCounterFrameCounter(), 1u);
}

TEST(RotarySender, AFrameQueuedDuringItsOwnWriteIsNotLost)
{
    TFakeClock clock;
    Bytes wire;
    TSendFrameThread* self = nullptr;
    bool requeued = false;
    TSendFrameThread s(
        [&](const std::uint8_t* d, int n) {
            wire.insert(wire.end(), d, d + n);
            if (!requeued) {
                requeued = true;  // another thread queues the same key meanwhile
                self->WysylanieRamka(0xC1, 6, std::int32_t(0));
            }
            return true;
        },
        &clock);
    self = &s;
    s.WysylanieRamka(0xC1, 6, std::int32_t(20));
    EXPECT_EQ(s.SendPass(), 1);
    EXPECT_EQ(s.SendPass(), 1);
    std::vector<Bytes> f;
    ASSERT_TRUE(splitFrames(wire, f));
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(FrameInt32(f[0].data(), 3), 20);
    EXPECT_EQ(FrameInt32(f[1].data(), 3), 0);
}

TEST(RotarySender, FourThreadsQueueingPutOnlyWholeValidFramesOnTheWire)
{
    Wire w;
    TSendFrameThread s(w.writer());
    s.Start();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 3000;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(unsigned(t + 1));
            while (!go.load()) {
            }
            for (int i = 0; i < kPerThread; ++i) {
                // Every data byte the same: a frame mixed from two queueings shows.
                const auto v = std::uint8_t((t << 6) | (i & 0x1F));  // never 0xEE
                const Bytes d(12, v);
                ASSERT_TRUE(s.WysylanieRamka(0xC1, int(rng() % 6), std::span<const std::uint8_t>(d)));
                if (rng() % 64 == 0)
                    std::this_thread::yield();
            }
        });
    }
    go = true;
    for (auto& th : threads)
        th.join();
    // A last frame of each key after all of that: each must be the last of
    // its key on the wire (a queueing is never lost).
    const Bytes last(12, 0xEE);
    for (int k = 0; k < 6; ++k)
        ASSERT_TRUE(s.WysylanieRamka(0xC1, k, std::span<const std::uint8_t>(last)));
    ASSERT_TRUE(s.WaitUntilSent(60000));
    s.Stop();

    const auto frames = w.frames();
    ASSERT_FALSE(frames.empty());
    for (const Bytes& f : frames) {
        ASSERT_EQ(f[0], 0xAA);
        ASSERT_EQ(f[1], 0xC1);
        ASSERT_LT(f[2], 6);
        ASSERT_EQ(crc8Bitwise(f.data(), 16), 0);
        for (int i = 4; i < 15; ++i)
            ASSERT_EQ(f[std::size_t(i)], f[3]) << "a frame mixed from two queueings";
    }
    std::map<int, std::uint8_t> lastOfKey;
    for (const Bytes& f : frames)
        lastOfKey[f[2]] = f[3];
    ASSERT_EQ(lastOfKey.size(), 6u);
    for (const auto& [key, v] : lastOfKey)
        EXPECT_EQ(v, 0xEE) << "key " << key;
}

TEST(RotarySender, AFullTableWaitsABoundedTimeAndFails)
{
    Wire w;
    TSendFrameThread s(w.writer());
    s.SetFullTableWaitMs(100);
    for (int k = 0; k < TSendFrameThread::kSlots; ++k)
        ASSERT_TRUE(s.WysylanieRamka(0xC1, k, std::int32_t(k)));
    // A key already waiting is replaced, not refused.
    EXPECT_TRUE(s.WysylanieRamka(0xC1, 5, std::int32_t(-5)));

    const auto t0 = Clock::now();
    EXPECT_FALSE(s.WysylanieRamka(0xC1, 200, std::int32_t(1)));
    // It waited its time (at least; a busy machine makes it longer) and gave up.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count(), 90);
    EXPECT_EQ(s.FullTableRefusals(), 1u);

    // A waiting caller gets the first slot the sender frees.
    s.SetFullTableWaitMs(600000);  // never runs out, however late the sender starts
    const pid_t caller = testsupport::threadId();
    std::thread sender([&] {
        // Started once the caller sleeps in its wait for a slot.
        testsupport::waitUntilAsleep(caller, [] { return false; });
        s.Start();
    });
    EXPECT_TRUE(s.WysylanieRamka(0xC1, 201, std::int32_t(2)));
    sender.join();
    ASSERT_TRUE(w.waitFrames(101));
    ASSERT_TRUE(s.WaitUntilSent(60000));
    const auto f = w.frames();
    ASSERT_EQ(f.size(), 101u);
    EXPECT_EQ(FrameInt32(f[5].data(), 3), -5);
    EXPECT_EQ(f.back()[2], 201);
}

TEST(RotarySender, AFailingWriteIsCaughtCountedReportedAndTheLoopGoesOn)
{
    std::mutex mx;
    std::vector<int> sent;
    std::atomic<int> calls{0};
    TSendFrameThread s([&](const std::uint8_t* d, int) {
        if (calls.fetch_add(1) == 0)
            throw std::runtime_error("link gone");
        std::lock_guard lk(mx);
        sent.push_back(d[2]);
        return true;
    });
    std::mutex rmx;
    std::vector<QString> reports;
    s.SetFailureHandler([&](const QString& what) {
        std::lock_guard lk(rmx);
        reports.push_back(what);
    });
    s.Start();
    s.WysylanieRamka(0xC1, 1, std::int32_t(0));
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (s.LoopFailures() == 0 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(s.LoopFailures(), 1u);
    s.WysylanieRamka(0xC1, 2, std::int32_t(0));
    ASSERT_TRUE(s.WaitUntilSent(60000));
    {
        std::lock_guard lk(mx);
        EXPECT_EQ(sent, std::vector<int>{2});
    }
    std::lock_guard lk(rmx);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("link gone")));
    EXPECT_TRUE(s.Running());
}

TEST(RotarySender, AckCountsOnlyRotationsAndClearing)
{
    Wire w;
    TSendFrameThread s(w.writer());
    s.PotwierdzRamke(0xC1, 17);
    s.PotwierdzRamke(0xC1, 16);
    EXPECT_EQ(s.RelativeIncrementAckCounter(), 1u);
    s.WysylanieRamka(0xC1, 17, std::int32_t(1));
    s.WyczyscBuforACK();
    EXPECT_EQ(s.SendPass(), 0);  // cleared: nothing pending
    s.ClearRelativeCounters();
    EXPECT_EQ(s.RelativeIncrementAckCounter(), 0u);
}

// The device may acknowledge a rotation before the write call returns (its
// reply is read on another thread): the rotation counts as sent from the
// start of its write, so the lag view never shows more acknowledged than
// sent; a write that fails or throws takes its count back.
TEST(RotarySender, ARotationCountsAsSentBeforeItsAcknowledgement)
{
    std::uint64_t sentWhenAcked = 0;
    std::uint64_t acked = 0;
    int calls = 0;
    TSendFrameThread* self = nullptr;
    TSendFrameThread s([&](const std::uint8_t* d, int) {
        ++calls;
        if (calls == 2)
            return false;  // the line refused it
        if (calls == 3)
            throw std::runtime_error("link gone");
        if (d[2] == 17) {
            self->PotwierdzRamke(d[1], 17);  // answered within the write
            sentWhenAcked = self->SendRelativeCounterFrameCounter();
            acked = self->RelativeIncrementAckCounter();
        }
        return true;
    });
    self = &s;
    ASSERT_TRUE(s.WysylanieRamka(0xC1, 17, std::int32_t(-18000)));
    EXPECT_EQ(s.SendPass(), 1);
    EXPECT_EQ(acked, 1u);
    EXPECT_EQ(sentWhenAcked, 1u);
    EXPECT_EQ(s.SendRelativeCounterFrameCounter(), 1u);

    ASSERT_TRUE(s.WysylanieRamka(0xC1, 17, std::int32_t(100)));
    EXPECT_EQ(s.SendPass(), 0);
    EXPECT_EQ(s.SendRelativeCounterFrameCounter(), 1u);
    ASSERT_TRUE(s.WysylanieRamka(0xC1, 17, std::int32_t(200)));
    EXPECT_THROW(s.SendPass(), std::runtime_error);
    EXPECT_EQ(s.SendRelativeCounterFrameCounter(), 1u);
}

TEST(RotarySender, WordsGoHighByteFirstAndBytesInOrder)
{
    Wire w;
    TSendFrameThread s(w.writer());
    s.WysylanieRamka(0xC1, 40, std::uint16_t(0x1234), std::uint16_t(0xABCD));
    s.WysylanieRamka(0xC1, 41, std::uint8_t(9), std::uint8_t(8), std::uint8_t(7), std::uint8_t(6));
    // More than 12 data bytes are cut off; bytes after the data are 0.
    const Bytes big(20, 0x77);
    s.WysylanieRamka(0xC1, 42, std::span<const std::uint8_t>(big));
    s.SendPass();
    const auto f = w.frames();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(Bytes(f[0].begin() + 3, f[0].begin() + 8), (Bytes{0x12, 0x34, 0xAB, 0xCD, 0}));
    EXPECT_EQ(Bytes(f[1].begin() + 3, f[1].begin() + 8), (Bytes{9, 8, 7, 6, 0}));
    EXPECT_EQ(Bytes(f[2].begin() + 3, f[2].begin() + 15), Bytes(12, 0x77));
    for (const Bytes& x : f)
        EXPECT_EQ(crc8Bitwise(x.data(), 16), 0);
}
