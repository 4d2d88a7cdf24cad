// The rotary device's signal search in virtual time against a simulated
// turntable and beam: found and centred, no signal at all, a beam never left,
// and a stop.

#include "link/clock.h"
#include "link/rotary/rotarysearch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace zyl;
using namespace zyl::rotary;

namespace {

// A turntable at angle p; the laser sees the beam within `half` of `beam`.
struct Sim {
    double p = 0.0;
    double beam = 20000.0;
    double half = 4500.0;
    bool velocity = false;
    std::int32_t speed = 0;
    double level = -1;  // >= 0: this level always
    std::vector<char> modes;
    std::atomic<int> looks{0};  // signal levels read

    TSignalSearchDevice device()
    {
        TSignalSearchDevice d;
        d.SetPositionMode = [this] { velocity = false; modes.push_back('P'); };
        d.SetVelocityMode = [this] { velocity = true; modes.push_back('V'); };
        d.SetVelocity = [this](std::int32_t v) { speed = v; };
        d.RotateByAngle = [this](double a) { p += a; };
        d.RelativeValue = [this] { return p; };
        d.SignalLevel = [this] {
            ++looks;
            if (velocity && speed > 0)
                p += 700.0;  // turning at speed between two looks
            if (level >= 0)
                return level;
            return std::fabs(p - beam) <= half ? 90.0 : 10.0;
        };
        return d;
    }
};

struct SearchRun {
    TSignalSearchResult result = TSignalSearchResult::Running;
    int finishedCalls = 0;
};

TSignalSearchResult search(Sim& sim, TFakeClock& clock, SearchRun& run)
{
    TSignalSearchThread2 t(sim.device(), [&](TSignalSearchResult r) {
        ++run.finishedCalls;
        run.result = r;
    }, &clock);
    std::stop_source never;
    return t.Execute(never.get_token());
}

} // namespace

TEST(RotarySignalSearch, FindsTheBeamAndStopsInItsMiddle)
{
    for (double beam : {20000.0, -30000.0, 4000.0}) {
        Sim sim;
        sim.beam = beam;
        sim.p = beam < 0 ? beam - 60000 : 0.0;
        TFakeClock clock;
        SearchRun run;
        EXPECT_EQ(search(sim, clock, run), TSignalSearchResult::Found) << beam;
        EXPECT_EQ(run.finishedCalls, 1);
        EXPECT_LE(std::fabs(sim.p - beam), 1800.0) << beam;
        EXPECT_FALSE(sim.velocity);
    }
}

TEST(RotarySignalSearch, NoSignalEndsAfterTenSecondsInPositionMode)
{
    Sim sim;
    sim.level = 10;
    TFakeClock clock;
    SearchRun run;
    const std::int64_t t0 = clock.nowMs();
    EXPECT_EQ(search(sim, clock, run), TSignalSearchResult::NoSignal);
    EXPECT_EQ(run.finishedCalls, 1);
    EXPECT_GT(clock.nowMs() - t0, 10000);
    EXPECT_LT(clock.nowMs() - t0, 12000);
    ASSERT_FALSE(sim.modes.empty());
    EXPECT_EQ(sim.modes.back(), 'P');
}

TEST(RotarySignalSearch, ABeamNeverLeftEndsAfterTenSeconds)
{
    Sim sim;
    sim.level = 90;
    TFakeClock clock;
    SearchRun run;
    EXPECT_EQ(search(sim, clock, run), TSignalSearchResult::NoSignal);
    // 100 ms a step: about 100 steps of 1800 arcseconds forward.
    EXPECT_GT(sim.p, 90 * 1800.0);
    EXPECT_LT(sim.p, 110 * 1800.0);
}

TEST(RotarySignalSearch, AStopEndsTheThreadPromptly)
{
    Sim sim;
    sim.level = 90;  // a search that would run for 10 s
    std::atomic<int> finished{0};
    TSignalSearchThread2 t(sim.device(), [&](TSignalSearchResult) { ++finished; });
    t.Start();
    // Searching: it has looked at the signal.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (sim.looks.load() == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(sim.looks.load(), 0);
    t.Stop();
    // Ended by the stop, not by its ten seconds running out.
    EXPECT_EQ(t.Result(), TSignalSearchResult::Stopped);
    EXPECT_EQ(finished.load(), 1);
}
