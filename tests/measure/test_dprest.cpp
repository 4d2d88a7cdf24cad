// The one stood-still rule of the continuous recordings (mm, 1000 samples a
// second): the rest is the quietest second the recording holds (a quarter of
// a shorter one), wherever it lies, and the axis moved when any position
// leaves that rest's band.

#include "measure/dynamic/dprest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

using namespace zyl;

namespace {

std::vector<double> recording(int n, const std::function<double(int)>& at)
{
    std::vector<double> r(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        r[std::size_t(i)] = at(i);
    return r;
}

// A move from `from` to `to` at `mmPerS`, starting at sample `start`.
double moveAt(int i, int start, double from, double to, double mmPerS)
{
    const double d = std::max(0.0, double(i - start)) * mmPerS / 1000.0;
    return to > from ? std::min(to, from + d) : std::max(to, from - d);
}

} // namespace

TEST(DPRest, TheRestIsTheQuietestSecondTheRecordingHolds)
{
    EXPECT_EQ(DPRestBand({}), 0.0);
    EXPECT_EQ(DPRestWindow({}).count, 0u);
    // A move through the first two seconds, then a rest jittering by 2e-6:
    // the rest band is the rest's, not the first second's.
    const std::vector<double> r =
        recording(6000, [](int i) { return i < 2000 ? 0.05 * i : 100.0 + (i % 3) * 1e-6; });
    const TDPRestWindow w = DPRestWindow(r);
    EXPECT_EQ(w.count, std::size_t(kDPRestWindowSteps) + 1);
    EXPECT_GE(w.first, 2000u);
    EXPECT_NEAR(DPRestBand(r), 2e-6 * 1.05, 1e-12);
    // Equal rests: the earliest.
    EXPECT_EQ(DPRestWindow(recording(9000, [](int) { return 4.0; })).first, 0u);
    // A recording shorter than four seconds: windows of a quarter of it.
    EXPECT_EQ(DPRestWindowLength(800), 200u);
    EXPECT_EQ(DPRestWindowLength(3), 2u);
    EXPECT_EQ(DPRestWindowLength(1), 1u);
    const std::vector<double> kurz = {1.0, 1.004, 0.999};
    EXPECT_NEAR(DPRestBand(kurz), 0.004 * 1.05, 1e-15);
}

TEST(DPRest, TheAxisMovedWhenItLeftTheRestWhereverTheMoveLies)
{
    std::mt19937 rng(17);
    std::normal_distribution<double> szum(0.0, 5e-6);  // a head's jitter: 5 nm
    struct Case {
        const char* name;
        std::vector<double> r;
        bool still;
    };
    const Case cases[] = {
        {"nothing recorded", {}, true},
        {"a flat reading", recording(5000, [](int) { return 12.5; }), true},
        // A minute's extremes of the jitter reach further than one second's.
        {"a minute of jitter at rest", recording(60000, [&](int) { return 12.5 + szum(rng); }), true},
        {"half a second of jitter at rest", recording(500, [&](int) { return 12.5 + szum(rng); }), true},
        {"a machine humming by 5 um at rest", recording(20000, [](int i) {
             return 3.0 + 0.0025 * std::sin(2.0 * std::numbers::pi * 50.0 * i / 1000.0);
         }), true},
        {"a creep of half a micrometre after the first second",
         recording(5000, [&](int i) { return 12.5 + szum(rng) * 0.4 + (i > 2000 ? 5e-4 : 0.0); }), false},
        // 0 -> 100 mm at 70 mm/s from the first sample, then five seconds at rest.
        {"a move from the first sample", recording(6430, [&](int i) { return moveAt(i, 0, 0.0, 100.0, 70.0) + szum(rng); }),
         false},
        {"a move within the first second", recording(7000, [&](int i) { return moveAt(i, 300, 0.0, 20.0, 50.0) + szum(rng); }),
         false},
        // 0.8 s over 40 mm: no rest at all.
        {"a short recording of a move", recording(800, [](int i) { return 0.05 * i; }), false},
        {"a short recording that stops", recording(900, [](int i) { return moveAt(i, 0, 0.0, 30.0, 60.0); }), false},
        {"three samples of a move", {0.0, 10.0, 20.0}, false},
        {"a rest, then a move", recording(9000, [&](int i) { return moveAt(i, 3000, 5.0, -95.0, 50.0) + szum(rng); }),
         false},
        {"a 50 mm move there and back", recording(20000, [](int i) {
             return 0.05e3 * std::sin(i * std::numbers::pi / 20000.0);
         }), false},
        {"a move back to the start", recording(8000, [](int i) {
             return i < 2000 || i > 6000 ? 0.0 : -100.0;
         }), false},
        {"to and fro without a rest", recording(8000, [](int i) {
             const double u = std::fmod(i / 1000.0, 2.0);
             return 70.0 * (u < 1.0 ? u : 2.0 - u);
         }), false},
        {"a reading that is not a number", recording(3000, [](int i) {
             return i == 2500 ? std::numeric_limits<double>::quiet_NaN() : 1.0;
         }), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DPRecordingStoodStill(c.r), c.still) << c.name;
}
