#include "platform/chart/chartreduce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

using zyl::ReduceMinMax;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<QPointF> ramp(int n)
{
    std::vector<QPointF> v;
    for (int i = 0; i < n; ++i)
        v.emplace_back(i, i * 10);
    return v;
}

std::vector<double> xs(const std::vector<QPointF>& v)
{
    std::vector<double> r;
    for (const QPointF& p : v)
        r.push_back(p.x());
    return r;
}

} // namespace

TEST(ChartReduce, NothingToDrawGivesNothing)
{
    const auto data = ramp(10);
    EXPECT_TRUE(ReduceMinMax({}, 0, 10, 100).empty());
    EXPECT_TRUE(ReduceMinMax(data, 5, 4, 100).empty()) << "inverted range";
    EXPECT_TRUE(ReduceMinMax(data, kNaN, 4, 100).empty());
    EXPECT_TRUE(ReduceMinMax(data, 0, kNaN, 100).empty());
    EXPECT_TRUE(ReduceMinMax(data, -std::numeric_limits<double>::infinity(), 4, 100).empty());
    // Range wholly left or right of the data: the line never enters it.
    EXPECT_TRUE(ReduceMinMax(data, -20, -1, 100).empty());
    EXPECT_TRUE(ReduceMinMax(data, 9.5, 30, 100).empty());
}

TEST(ChartReduce, OnePointAndZeroWidth)
{
    const std::vector<QPointF> one{{3, 7}};
    ASSERT_EQ(ReduceMinMax(one, 0, 10, 100), one);
    EXPECT_EQ(ReduceMinMax(one, 3, 3, 100), one) << "zero-width range is one column";
    EXPECT_EQ(ReduceMinMax(one, 0, 10, 0), one) << "no pixels still draws one column";
    EXPECT_TRUE(ReduceMinMax(one, 4, 10, 100).empty());
}

TEST(ChartReduce, AllInOneColumnKeepsFirstMinMaxLastInOrder)
{
    // max comes before min here; output must keep the original order.
    const std::vector<QPointF> data{{0.0, 5}, {0.1, 9}, {0.2, 1}, {0.3, 4}, {0.4, 6}, {0.5, 3}};
    const auto r = ReduceMinMax(data, 0, 100, 10); // one column is 10 units wide
    EXPECT_EQ(r, (std::vector<QPointF>{{0.0, 5}, {0.1, 9}, {0.2, 1}, {0.5, 3}}));

    // First point is the minimum, last the maximum: no repeats.
    const std::vector<QPointF> rising{{0, 1}, {0.1, 2}, {0.2, 3}};
    EXPECT_EQ(ReduceMinMax(rising, 0, 100, 10), (std::vector<QPointF>{{0, 1}, {0.2, 3}}));
}

TEST(ChartReduce, NaNAndInfinitePointsAreSkipped)
{
    std::vector<QPointF> data = ramp(20);
    data[5].setY(kNaN);
    data[12] = QPointF(kNaN, kNaN);
    data[1].setX(kNaN); // left of a zoomed range: must not disturb the search
    data[8].setY(std::numeric_limits<double>::infinity());
    const auto r = ReduceMinMax(data, 3, 15, 1000);
    for (const QPointF& p : r)
        EXPECT_FALSE(std::isnan(p.x()) || std::isnan(p.y()));
    // Every valid point of 3..15 plus the neighbours 2 and 16.
    EXPECT_EQ(xs(r), (std::vector<double>{2, 3, 4, 6, 7, 9, 10, 11, 13, 14, 15, 16}));
}

TEST(ChartReduce, ZoomedRangeKeepsNeighboursForTheEdges)
{
    const auto data = ramp(100);
    auto r = ReduceMinMax(data, 10.5, 20.5, 1000);
    std::vector<double> want;
    for (int x = 10; x <= 21; ++x)
        want.push_back(x);
    EXPECT_EQ(xs(r), want);

    // Nothing inside, but the line crosses the range: both neighbours.
    r = ReduceMinMax(data, 10.2, 10.8, 100);
    EXPECT_EQ(xs(r), (std::vector<double>{10, 11}));
}

TEST(ChartReduce, ExtremesOfEveryColumnArePreservedExactly)
{
    std::mt19937 rng(12345);
    std::normal_distribution<double> step(0.0, 1.0);
    std::uniform_real_distribution<double> gap(0.0, 2.0);
    std::vector<QPointF> data;
    double x = 0, y = 0;
    for (int i = 0; i < 200000; ++i) {
        x += gap(rng); // irregular spacing, repeats of x possible (gap 0)
        y += step(rng);
        data.emplace_back(x, y);
    }
    data[777].setY(1e9); // single spikes must survive
    data[150000].setY(-1e9);

    struct Case
    {
        double lo, hi;
        int width;
    };
    for (const Case c : {Case{data.front().x(), data.back().x(), 1920}, Case{1000.5, 5000.25, 37},
                         Case{data.front().x(), data.back().x(), 1}}) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " @" << c.width);
        const auto r = ReduceMinMax(data, c.lo, c.hi, c.width);
        ASSERT_LE(r.size(), size_t(4 * c.width + 2));
        ASSERT_TRUE(std::is_sorted(r.begin(), r.end(),
                                   [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
        // Per column extremes, computed straight from the input.
        const double scale = c.width / (c.hi - c.lo);
        auto column = [&](double px) { return std::min(long((px - c.lo) * scale), long(c.width - 1)); };
        std::map<long, std::pair<double, double>> in, out;
        auto note = [&](std::map<long, std::pair<double, double>>& m, const QPointF& p) {
            auto [it, fresh] = m.try_emplace(column(p.x()), p.y(), p.y());
            it->second.first = std::min(it->second.first, p.y());
            it->second.second = std::max(it->second.second, p.y());
        };
        for (const QPointF& p : data)
            if (p.x() >= c.lo && p.x() <= c.hi)
                note(in, p);
        for (const QPointF& p : r) {
            if (p.x() >= c.lo && p.x() <= c.hi)
                note(out, p);
            // Only input points, unchanged.
            ASSERT_TRUE(std::binary_search(data.begin(), data.end(), p,
                                           [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
        }
        EXPECT_EQ(in, out);
    }
    const auto all = ReduceMinMax(data, data.front().x(), data.back().x(), 1920);
    const auto [mn, mx] = std::minmax_element(
        all.begin(), all.end(), [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    EXPECT_EQ(mn->y(), -1e9);
    EXPECT_EQ(mx->y(), 1e9);
    EXPECT_EQ(all.front(), data.front());
    EXPECT_EQ(all.back(), data.back());
}

// A column that ends at 0 (a range such as -1 .. 3, a logarithmic axis from
// 0.1 to 1000, drawn 828 pixels wide) has its end found as at any other
// place: the end was once sought one double at a time, down through every
// subnormal, and the chart never finished drawing.
TEST(ChartReduce, ColumnsEndExactlyAlsoWhereTheyMeetZero)
{
    struct Case
    {
        double lo, hi;
        int width;
    };
    for (const Case c : {Case{-1, 3, 828}, Case{-1, 3, 832}, Case{-2, 2, 100}, Case{-1e-3, 1e-3, 2},
                         Case{-3, 1, 4}, Case{0.5, 300.5, 821}, Case{-7.25, 1e6, 1920}}) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " @" << c.width);
        const zyl::chartdetail::TReduceColumns cols(c.lo, c.hi, c.width);
        const double below = -std::numeric_limits<double>::infinity();
        for (long k = 0; k < c.width - 1; ++k) {
            const double end = cols.columnEnd(k);
            ASSERT_GT(cols.column(end), k) << "column " << k << " ends at " << end;
            ASSERT_LE(cols.column(std::nextafter(end, below)), k) << "column " << k << " ends at " << end;
        }
        // A line through the range, 0 included, a few points a column.
        std::vector<QPointF> data;
        const int n = 5 * c.width + 1;
        for (int i = 0; i < n; ++i)
            data.emplace_back(c.lo + (c.hi - c.lo) * i / (n - 1), std::sin(i * 0.1));
        data.emplace_back(0.0, 2.0);
        std::sort(data.begin(), data.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        const auto r = ReduceMinMax(data, c.lo, c.hi, c.width);
        EXPECT_LE(r.size(), size_t(4 * c.width));
        EXPECT_TRUE(std::any_of(r.begin(), r.end(), [](const QPointF& p) { return p.y() == 2.0; }));
    }
}
