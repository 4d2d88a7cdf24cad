#include "link/clock.h"
#include "link/event.h"
#include "tests/support/rescue.h"
#include "tests/support/threadstate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <stop_token>
#include <thread>

using namespace zyl;

TEST(LinkClock, FakeClockSleepAdvancesVirtualTime)
{
    TFakeClock clock(500);
    clock.sleepMs(200);
    clock.advance(3);
    EXPECT_EQ(clock.nowMs(), 703);
}

TEST(LinkClock, BlockingFakeClockWakesOnlyWhenAdvancedFarEnough)
{
    TFakeClock clock(0, true);
    std::atomic<int64_t> wokeAt{-1};
    std::thread sleeper([&] {
        const int64_t start = clock.nowMs();
        clock.sleepMs(50);
        wokeAt = clock.nowMs() - start;
    });
    // Advance in small steps until the sleeper wakes, however late its thread
    // starts; it must not wake early.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (wokeAt.load() < 0 && std::chrono::steady_clock::now() < limit) {
        clock.advance(5);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    sleeper.join();
    EXPECT_GE(wokeAt.load(), 50);
}

TEST(ManualResetEvent, StaysSetUntilReset)
{
    TManualResetEvent ev;
    EXPECT_FALSE(ev.wait(1));
    ev.set();
    EXPECT_TRUE(ev.wait(0));
    EXPECT_TRUE(ev.wait(0));
    ev.reset();
    EXPECT_FALSE(ev.isSet());
    std::thread setter([&] { ev.set(); });
    EXPECT_TRUE(ev.wait(5000));
    setter.join();
}

TEST(ManualResetEvent, AWaitWithAStopTokenEndsOnTheSetOrTheStop)
{
    // Waits far longer than any test runs: only the set or the stop ends them.
    constexpr int kForever = std::numeric_limits<int>::max();
    TManualResetEvent ev;
    std::stop_source stop;
    const std::stop_token tok = stop.get_token();
    EXPECT_FALSE(ev.waitFor(1, tok));  // the time-out

    std::thread setter([&] { ev.set(); });
    EXPECT_TRUE(ev.waitFor(kForever, tok));
    setter.join();

    // The stop comes while the wait sleeps. Should it not end the wait, the
    // rescue sets the event, and the wait says so.
    ev.reset();
    const pid_t waiter = testsupport::threadId();
    std::thread stopper([&] {
        testsupport::waitUntilAsleep(waiter, [] { return false; });
        stop.request_stop();
    });
    {
        testsupport::TRescue rescue([&] { ev.set(); });
        EXPECT_FALSE(ev.waitFor(kForever, tok));
        rescue.release();
        EXPECT_FALSE(rescue.fired());
    }
    stopper.join();
    // Asked to stop already: no wait at all, the event as it is.
    EXPECT_FALSE(ev.waitFor(kForever, tok));
    ev.set();
    EXPECT_TRUE(ev.waitFor(kForever, tok));
}
