// The sliding window's extremes against a plain scan of each window.
#include "core/windowextreme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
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
