// The sliding window's extremes, and the quietest window of a sequence,
// against a plain scan of each window.
#include "core/windowextreme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <utility>
#include <vector>

using namespace zyl;

TEST(WindowExtreme, EachFullWindowGivesItsLargestAndSmallestValue)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> value(-5, 5);  // many equal values
    std::vector<double> v(200);
    for (double& x : v)
        x = value(rng);
    for (const std::size_t len : {std::size_t(1), std::size_t(2), std::size_t(7), std::size_t(200)}) {
        SCOPED_TRACE(len);
        TWindowMax highs(len);
        TWindowMin lows(len);
        for (std::size_t i = 0; i < v.size(); ++i) {
            highs.push(v[i]);
            lows.push(v[i]);
            ASSERT_EQ(highs.full(), i + 1 >= len) << i;
            if (!highs.full())
                continue;
            const std::size_t first = i + 1 - len;
            ASSERT_EQ(highs.first(), first);
            const auto b = v.begin() + std::ptrdiff_t(first), e = v.begin() + std::ptrdiff_t(i + 1);
            ASSERT_EQ(highs.value(), *std::max_element(b, e)) << i;
            ASSERT_EQ(lows.value(), *std::min_element(b, e)) << i;
        }
    }
}

// A value leaves the window after `length` more: a peak no longer counts.
TEST(WindowExtreme, APeakLeavesTheWindowAfterItsLength)
{
    TWindowMax highs(3);
    const double values[] = {1, 9, 2, 3, 4, 0};
    const double largest[] = {1, 9, 9, 9, 4, 4};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        highs.push(values[i]);
        EXPECT_EQ(highs.value(), largest[i]) << i;
    }
}

namespace {

// The quietest window by its definition: every window scanned whole.
TLeastSpread leastSpreadByScan(const std::vector<double>& v, std::size_t len)
{
    TLeastSpread best;
    if (len == 0 || len > v.size())
        return best;
    for (std::size_t first = 0; first + len <= v.size(); ++first) {
        const auto b = v.begin() + std::ptrdiff_t(first), e = b + std::ptrdiff_t(len);
        if (!std::all_of(b, e, [](double x) { return std::isfinite(x); }))
            continue;
        const auto [lo, hi] = std::minmax_element(b, e);
        if (*hi - *lo < best.spread())
            best = {true, first, *lo, *hi};
    }
    return best;
}

} // namespace

// The quietest window wherever it lies: the blocks that rule out stretches
// never rule out the one to take, nor make a later equal one win.
TEST(WindowExtreme, TheQuietestWindowIsTheOneAPlainScanFinds)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> jitter(-1e-4, 1e-4);
    // A ramp (a move) with rests of the given lengths at the given samples.
    const auto moveWithRests = [&](std::size_t n, std::vector<std::pair<std::size_t, std::size_t>> rests,
                                   double restJitter) {
        std::vector<double> v(n);
        double pos = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const bool resting = std::any_of(rests.begin(), rests.end(),
                                             [&](auto r) { return i >= r.first && i < r.first + r.second; });
            if (!resting)
                pos += 0.02;
            v[i] = pos + (resting ? restJitter : 1.0) * jitter(rng);
        }
        return v;
    };
    struct Case {
        const char* name;
        std::vector<double> v;
        std::size_t len;
    };
    std::vector<Case> cases = {
        {"the rest at the start", moveWithRests(20000, {{0, 1500}}, 0.1), 1001},
        {"the rest at the end", moveWithRests(20000, {{18700, 1300}}, 0.1), 1001},
        {"the rest ends at the last value", moveWithRests(20000, {{18999, 1001}}, 0.1), 1001},
        {"the rest in the middle", moveWithRests(20000, {{9373, 1200}}, 0.1), 1001},
        {"rests just one window long", moveWithRests(20000, {{3001, 1001}, {12345, 1001}}, 0.1), 1001},
        {"a rest shorter than the window", moveWithRests(20000, {{5000, 700}}, 0.1), 1001},
        {"two equal rests", moveWithRests(20000, {{2222, 1100}, {15000, 1100}}, 0.0), 1001},
        {"two rests of the same jitter", moveWithRests(30000, {{1000, 3000}, {21000, 1500}}, 0.01), 1001},
        {"at rest throughout", moveWithRests(12000, {{0, 12000}}, 1.0), 1001},
        {"a flat reading", std::vector<double>(9000, 4.0), 1001},
        {"no rest at all", moveWithRests(20000, {}, 1.0), 1001},
        {"a window of the whole", moveWithRests(1001, {{0, 1001}}, 1.0), 1001},
        {"a short window", moveWithRests(400, {{100, 150}}, 0.1), 100},
        {"a window too long", moveWithRests(300, {}, 1.0), 301},
        {"no window", moveWithRests(300, {}, 1.0), 0},
    };
    // A reading that is not a number, or infinite, in the quietest rest: no
    // window over it counts, the next quietest is taken.
    {
        Case c{"not a number inside the quietest rest", moveWithRests(20000, {{4000, 3000}, {14000, 1200}}, 0.1), 1001};
        c.v[5500] = nan;
        cases.push_back(c);
        c.name = "infinite inside the quietest rest";
        c.v[5500] = inf;
        cases.push_back(c);
        Case d{"not a number in every window", std::vector<double>(3000, 1.0), 1001};
        d.v[1000] = nan;
        d.v[2000] = -inf;
        cases.push_back(d);
        Case e{"not a number before a flat stretch", moveWithRests(6000, {{2000, 1500}}, 1.0), 1001};
        e.v[2100] = nan;
        cases.push_back(e);
    }
    for (const Case& c : cases) {
        const TLeastSpread want = leastSpreadByScan(c.v, c.len);
        const TLeastSpread got = LeastSpreadWindow(c.v, c.len);
        EXPECT_EQ(got.found, want.found) << c.name;
        EXPECT_EQ(got.first, want.first) << c.name;
        EXPECT_EQ(got.lo, want.lo) << c.name;
        EXPECT_EQ(got.hi, want.hi) << c.name;
    }
}
