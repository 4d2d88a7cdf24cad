// The one stood-still rule of the continuous recordings (mm, 1000 samples a
// second): the rest band of the first second, and whether the axis ever
// left it around where it stood.

#include "measure/dynamic/dprest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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

} // namespace

TEST(DPRest, TheRestBandIsTheFirstSecondsSpreadWithFivePerCent)
{
    EXPECT_EQ(DPRestBand({}), 0.0);
    // Samples 0..1000 are the rest window; the move after it is not.
    const std::vector<double> r = recording(3000, [](int i) { return i <= 1000 ? 5.0 + (i % 3) * 1e-6 : 5.0 + i; });
    EXPECT_NEAR(DPRestBand(r), 2e-6 * 1.05, 1e-15);
    // A recording shorter than a second: what there is.
    const std::vector<double> kurz = {1.0, 1.004, 0.999};
    EXPECT_NEAR(DPRestBand(kurz), 0.005 * 1.05, 1e-15);
}

TEST(DPRest, ARecordingStoodStillWhileItKeepsToItsRestBand)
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
        {"a machine humming by 5 um at rest", recording(20000, [](int i) {
             return 3.0 + 0.0025 * std::sin(2.0 * std::numbers::pi * 50.0 * i / 1000.0);
         }), true},
        {"a creep of half a micrometre after the first second",
         recording(5000, [&](int i) { return 12.5 + szum(rng) * 0.4 + (i > 2000 ? 5e-4 : 0.0); }), false},
        {"a 50 mm move there and back", recording(20000, [](int i) {
             return 0.05e3 * std::sin(i * std::numbers::pi / 20000.0);
         }), false},
        {"a move back to the start", recording(8000, [](int i) {
             return i < 2000 || i > 6000 ? 0.0 : -100.0;
         }), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DPRecordingStoodStill(c.r), c.still) << c.name;
}
