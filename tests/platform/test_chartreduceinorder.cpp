#include "platform/chart/chartreduce.h"
#include "platform/chart/chartreduceinorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

using zyl::ReduceMinMaxInOrder;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Passes over [0, length]: forward, backward, ... `perPass` points each, the
// y of pass k offset by k * 10 with a small wave, so each pass is told apart.
std::vector<QPointF> passes(int count, int perPass, double length)
{
    std::vector<QPointF> v;
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < perPass; ++i) {
            const double t = double(i) / (perPass - 1);
            const double x = (k % 2 == 0) ? t * length : (1.0 - t) * length;
            v.emplace_back(x, k * 10.0 + std::sin(i * 0.01));
        }
    return v;
}

long columnOf(double x, double xMin, double xMax, int width)
{
    return std::min(long((x - xMin) * width / (xMax - xMin)), long(width - 1));
}

// Per column, the lowest and highest y of the points of one pass (a band of
// y values the pass index selects).
std::map<long, std::pair<double, double>> extremes(const std::vector<QPointF>& pts, int pass, double xMin,
                                                   double xMax, int width)
{
    std::map<long, std::pair<double, double>> m;
    for (const QPointF& p : pts) {
        if (std::lround(std::floor(p.y() / 10.0 + 0.5)) != pass || p.x() < xMin || p.x() > xMax)
            continue;
        const long c = columnOf(p.x(), xMin, xMax, width);
        auto [it, fresh] = m.try_emplace(c, p.y(), p.y());
        if (!fresh) {
            it->second.first = std::min(it->second.first, p.y());
            it->second.second = std::max(it->second.second, p.y());
        }
    }
    return m;
}

// How many times the reduced line changes its direction of travel over the
// pixel columns (steps within one column do not count).
int reversals(const std::vector<QPointF>& v, double xMin, double xMax, int width)
{
    int turns = 0, dir = 0;
    long prev = columnOf(v.front().x(), xMin, xMax, width);
    for (size_t i = 1; i < v.size(); ++i) {
        const long c = columnOf(v[i].x(), xMin, xMax, width);
        if (c == prev)
            continue;
        const int s = c > prev ? 1 : -1;
        if (dir != 0 && s != dir)
            ++turns;
        dir = s;
        prev = c;
    }
    return turns;
}

// Drops the columns where the line turns (a turn column holds the end of one
// pass and the start of the next as one stretch).
std::map<long, std::pair<double, double>> withoutTurns(std::map<long, std::pair<double, double>> m, double length,
                                                       double xMin, double xMax, int width)
{
    for (double turn : {0.0, length})
        if (turn >= xMin && turn <= xMax)
            m.erase(columnOf(turn, xMin, xMax, width));
    return m;
}

} // namespace

TEST(ChartReduceInOrder, FallingLineIsDrawnInFullWhereTheSortedReductionCollapsesIt)
{
    const auto data = passes(2, 20000, 100.0); // forward then backward
    const std::vector<QPointF> falling(data.begin() + 20000, data.end());
    const int width = 200;

    // The fault this reduction is for: the sorted one sees a falling line as
    // lying left of the range after its first point and gives next to nothing.
    EXPECT_LT(zyl::ReduceMinMax(falling, 0, 100, width).size(), 5u);

    const auto r = ReduceMinMaxInOrder(falling, 0, 100, width);
    ASSERT_GE(r.size(), size_t(2 * width)) << "every column keeps its points";
    EXPECT_LE(r.size(), size_t(4 * width));
    EXPECT_DOUBLE_EQ(r.front().x(), 100.0);
    EXPECT_DOUBLE_EQ(r.back().x(), 0.0);
    for (size_t i = 1; i < r.size(); ++i)
        EXPECT_LE(r[i].x(), r[i - 1].x()) << "order kept at " << i;
    EXPECT_EQ(extremes(r, 1, 0, 100, width), extremes(falling, 1, 0, 100, width));
}

TEST(ChartReduceInOrder, BackAndForthKeepsEveryPassAndItsExtremes)
{
    const auto data = passes(5, 30000, 250.0);
    struct Case {
        double xMin, xMax;
        int width;
    } cases[] = {{0, 250, 300}, {0, 250, 37}, {100, 150, 400}, {-50, 300, 120}};
    for (const Case& c : cases) {
        const auto r = ReduceMinMaxInOrder(data, c.xMin, c.xMax, c.width);
        SCOPED_TRACE(testing::Message() << c.xMin << ".." << c.xMax << " @" << c.width);
        EXPECT_LE(r.size(), size_t(5 * 4 * c.width + 20));
        EXPECT_EQ(reversals(r, c.xMin, c.xMax, c.width), 4) << "five passes, four turns";
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(withoutTurns(extremes(r, k, c.xMin, c.xMax, c.width), 250.0, c.xMin, c.xMax, c.width),
                      withoutTurns(extremes(data, k, c.xMin, c.xMax, c.width), 250.0, c.xMin, c.xMax, c.width))
                << "pass " << k;
        // Across all passes every column keeps its lowest and highest point.
        std::map<long, std::pair<double, double>> all, kept;
        for (int k = 0; k < 5; ++k) {
            for (auto [col, mm] : extremes(data, k, c.xMin, c.xMax, c.width)) {
                auto [it, fresh] = all.try_emplace(col, mm);
                if (!fresh)
                    it->second = {std::min(it->second.first, mm.first), std::max(it->second.second, mm.second)};
            }
            for (auto [col, mm] : extremes(r, k, c.xMin, c.xMax, c.width)) {
                auto [it, fresh] = kept.try_emplace(col, mm);
                if (!fresh)
                    it->second = {std::min(it->second.first, mm.first), std::max(it->second.second, mm.second)};
            }
        }
        EXPECT_EQ(kept, all);
    }
}

TEST(ChartReduceInOrder, LeavingAndReenteringTheRangeKeepsTheEdgePoints)
{
    // Zoomed into the middle: each pass enters and leaves the range, and the
    // points just outside are kept so the line runs on to the plot edges.
    const auto data = passes(3, 1001, 100.0);
    const auto r = ReduceMinMaxInOrder(data, 40, 60, 50);
    int outsideLeft = 0, outsideRight = 0;
    for (const QPointF& p : r) {
        outsideLeft += p.x() < 40;
        outsideRight += p.x() > 60;
    }
    // Pass 0 comes from the left and leaves right; pass 1 back; pass 2 again:
    // at most the first and the last point of each outside stretch.
    EXPECT_GE(outsideLeft, 3);
    EXPECT_GE(outsideRight, 3);
    EXPECT_LE(outsideLeft + outsideRight, 8);
    EXPECT_LT(r.front().x(), 40) << "the first point still leads into the range";
}

TEST(ChartReduceInOrder, EdgeCases)
{
    const std::vector<QPointF> line = {{0, 0}, {10, 1}, {5, 2}, {20, 3}};
    EXPECT_TRUE(ReduceMinMaxInOrder({}, 0, 10, 100).empty());
    EXPECT_TRUE(ReduceMinMaxInOrder(line, 5, 4, 100).empty()) << "inverted range";
    EXPECT_TRUE(ReduceMinMaxInOrder(line, kNaN, 4, 100).empty());
    EXPECT_TRUE(ReduceMinMaxInOrder(line, 30, 40, 100).empty()) << "all left of the range";
    EXPECT_TRUE(ReduceMinMaxInOrder(line, -40, -30, 100).empty()) << "all right of the range";
    const std::vector<QPointF> crossing = {{0, 0}, {100, 1}};
    EXPECT_EQ(ReduceMinMaxInOrder(crossing, 40, 60, 10).size(), 2u) << "a crossing line is drawn";

    std::vector<QPointF> withNaN = {{0, 0}, {kNaN, 1}, {1, kNaN}, {2, 2}, {1, 3}};
    const auto r = ReduceMinMaxInOrder(withNaN, 0, 2, 2);
    for (const QPointF& p : r)
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[2], QPointF(1, 3)) << "the step back is kept";

    // Zero-width range: one column.
    const std::vector<QPointF> same = {{5, 1}, {5, 9}, {5, -3}, {5, 2}};
    EXPECT_EQ(ReduceMinMaxInOrder(same, 5, 5, 100).size(), 4u);
}
