#include "link/clock.h"
#include "link/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
    // Advance in small steps until the sleeper wakes; it must not wake early.
    for (int i = 0; i < 10000 && wokeAt.load() < 0; ++i) {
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
