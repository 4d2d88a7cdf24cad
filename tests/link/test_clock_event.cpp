#include "link/clock.h"
#include "link/event.h"

#include <gtest/gtest.h>

#include <thread>

using namespace zyl;

TEST(LinkClock, FakeClockSleepAdvancesVirtualTime)
{
    TFakeClock clock(500);
    clock.sleepMs(200);
    clock.advance(3);
    EXPECT_EQ(clock.nowMs(), 703);
}

TEST(LinkClock, BlockingFakeClockWakesWhenAdvanced)
{
    TFakeClock clock(0, true);
    std::thread sleeper([&] { clock.sleepMs(50); });
    clock.advance(20);
    clock.advance(30);
    sleeper.join();
    EXPECT_EQ(clock.nowMs(), 50);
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
