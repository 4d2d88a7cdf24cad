#include "measure/geometry/hull2d.h"

#include "core/numberformat.h"
#include "core/utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zyl;

namespace {

using Points = std::vector<TDoubleCoord>;

TDoubleCoord P(double x, double y) { return TDoubleCoord::Point(x, y); }

bool same(double a, double b) { return TUtils::CompareDoubleValues(a, b, TDoubleRelationship::EqualsValue); }
bool above(double a, double b) { return TUtils::CompareDoubleValues(a, b, TDoubleRelationship::GreaterThanValue); }

void expectLine(const TStraightLine& l, double a, double b, double c, const std::string& what)
{
    EXPECT_NEAR(l.A(), a, 1e-12) << what << " A";
    EXPECT_NEAR(l.B(), b, 1e-12) << what << " B";
    EXPECT_NEAR(l.C(), c, 1e-12) << what << " C";
}

// The zone search written out as plainly as possible: every candidate line
// against every hull entry in order, with the tolerant comparisons. The first
// candidate is taken whatever its width.
struct Choice {
    double width = TMinZone2D::kNoZone;
    int line = 0;
    int point = 0;
    bool found = false;
};

Choice plainSearch(const TMinZone2D& zone)
{
    const Points& h = zone.ConvexHull().ConvexHullPointList();
    const std::vector<TStraightLine>& lines = zone.LineList();
    Choice best;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double c = -1.0;
        int at = 0;
        for (std::size_t j = 0; j < h.size(); ++j) {
            const double e = lines[i].GetDistance(h[j]);
            if (!same(e, 0.0) && above(e, c)) {
                c = e;
                at = static_cast<int>(j);
            }
        }
        if (above(c, 0.0) && (!best.found || above(best.width, c)))
            best = {c, static_cast<int>(i), at, true};
    }
    return best;
}

// Minimum width over lines through two input points with every point on one
// side: the narrowest strip any direction gives (vertical directions left out,
// as the zone leaves them out).
double bruteForceWidth(const Points& pts)
{
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t a = 0; a < pts.size(); ++a) {
        for (std::size_t b = 0; b < pts.size(); ++b) {
            const double dx = pts[b].x - pts[a].x, dy = pts[b].y - pts[a].y;
            const double len = std::hypot(dx, dy);
            if (a == b || std::fabs(dx) < 1e-9 * std::max(1.0, len))
                continue;
            double lo = 0.0, hi = 0.0;
            for (const TDoubleCoord& p : pts) {
                const double s = (dx * (p.y - pts[a].y) - dy * (p.x - pts[a].x)) / len;
                lo = std::min(lo, s);
                hi = std::max(hi, s);
            }
            if (lo > -1e-9 * std::max(1.0, hi))
                best = std::min(best, hi);
        }
    }
    return best;
}

// Signed value of the line at p, scaled to a distance.
double side(const TStraightLine& l, const TDoubleCoord& p)
{
    return (l.A() * p.x + l.B() * p.y + l.C()) / std::hypot(l.A(), l.B());
}

// The hull as a polygon: closed on its first entry, which is the lowest of
// the leftmost points, counter-clockwise with no three consecutive vertices
// on a line, every input point inside or on it, every vertex an input point.
// A repeated end point may stand twice in a row.
void expectHull(const Points& input, const Points& hull, double eps, const std::string& what)
{
    EXPECT_EQ(hull.front(), hull.back()) << what;
    const TDoubleCoord first = *std::min_element(input.begin(), input.end(), [](auto a, auto b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    EXPECT_EQ(hull.front(), first) << what;
    Points h;
    for (const TDoubleCoord& p : hull)
        if (h.empty() || !(h.back() == p))
            h.push_back(p);
    ASSERT_GE(h.size(), 4u) << what;
    const std::size_t v = h.size() - 1;
    for (std::size_t i = 0; i < v; ++i) {
        EXPECT_NE(std::find(input.begin(), input.end(), h[i]), input.end()) << what << " vertex " << i;
        const TDoubleCoord& prev = h[(i + v - 1) % v];
        EXPECT_GT(TConvexHull2D::isLeft(prev, h[i], h[(i + 1) % v]), 0.0) << what << " turn at " << i;
        for (const TDoubleCoord& p : input)
            ASSERT_GE(TConvexHull2D::isLeft(h[i], h[i + 1], p), -eps) << what << " edge " << i << " point "
                                                                      << p.x << "," << p.y;
    }
}

} // namespace

TEST(Hull2D, ToleranceOrdering)
{
    struct Case {
        TDoubleCoord l, r;
        int expected;
    } cases[] = {
        {P(1, 0), P(2, 0), -1},
        {P(2, 0), P(1, 0), 1},
        {P(0, 1), P(1e-13, 0), 1},          // x the same: y decides
        {P(0, 0), P(1e-13, 0), 0},
        {P(0, 0), P(2e-12, 5), -1},         // beyond the absolute tolerance
        {P(1e6, 0), P(1e6 + 1e-7, -1), 1},  // relative tolerance of large x
        {P(1e6, 0), P(1e6 + 1e-5, -1), -1},
        {P(3, 4), P(3, 4 + 1e-13), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TConvexHull2D::Compare(c.l, c.r), c.expected) << c.l.ToString().toStdString() << " vs "
                                                                 << c.r.ToString().toStdString();
}

TEST(Hull2D, CoordinateText)
{
    const QChar saved = decimalSeparator();
    setDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(P(1.5, -2).ToString(), QStringLiteral("1.5,-2"));
    EXPECT_EQ(P(0.1, 1e20).ToString(), QStringLiteral("0.1,1E20"));
    setDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(P(1.5, -2).ToString(), QStringLiteral("1,5,-2"));
    setDecimalSeparator(saved);
}

TEST(Hull2D, DegenerateAndSmallSets)
{
    const double none = TMinZone2D::kNoZone;
    struct Line {
        double a, b, c;
    };
    struct Case {
        const char* name;
        Points input;
        Points hull;
        double width;
        int lineId, pointId;
        Line l1, l2, mean;
    } cases[] = {
        {"triangle", {P(0, 0), P(5, 1), P(10, 0)}, {P(0, 0), P(10, 0), P(5, 1), P(0, 0)},
         1, 0, 2, {0, 10, 0}, {0, 10, -10}, {0, 10, -5}},
        {"rectangle: the bottom edge wins the tie, and the earlier of its two far corners",
         {P(0, 1), P(10, 1), P(0, 0), P(10, 0)}, {P(0, 0), P(10, 0), P(10, 1), P(0, 1), P(0, 0)},
         1, 0, 2, {0, 10, 0}, {0, 10, -10}, {0, 10, -5}},
        {"two points", {P(10, 2), P(0, 0)}, {P(0, 0), P(10, 2), P(0, 0)},
         none, 0, 0, {-2, 10, 0}, {-2, 10, 0}, {-2, 10, 0}},
        {"collinear, differing x", {P(5, 1), P(0, 0), P(10, 2), P(2.5, 0.5), P(7.5, 1.5)}, {P(0, 0), P(10, 2), P(0, 0)},
         none, 0, 0, {-2, 10, 0}, {-2, 10, 0}, {-2, 10, 0}},
        {"single point", {P(3, 4)}, {P(3, 4), P(3, 4)}, none, 0, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"one x", {P(2, 5), P(2, 1), P(2, 3)}, {P(2, 1), P(2, 5), P(2, 1)}, none, 0, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"one x, one y", {P(2, 5), P(2, 5)}, {P(2, 5), P(2, 5)}, none, 0, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"equal-x runs at both ends",
         {P(0, 2), P(0, 0), P(0, 1), P(5, -1), P(10, 3), P(10, 0)},
         {P(0, 0), P(5, -1), P(10, 0), P(10, 3), P(0, 2), P(0, 0)},
         35 / std::sqrt(101.0), 3, 1, {1, -10, 20}, {1, -10, -15}, {1, -10, 2.5}},
        {"x within tolerance counts as one run",
         {P(0, 1), P(1e-13, 0), P(5, -1), P(10, 0)},
         {P(1e-13, 0), P(5, -1), P(10, 0), P(0, 1), P(1e-13, 0)},
         -1, -1, -1, {}, {}, {}},
        {"repeated points add only lines that never win",
         {P(0, 0), P(10, 0), P(0, 0), P(5, 1), P(10, 0)},
         {P(0, 0), P(10, 0), P(10, 0), P(5, 1), P(0, 0), P(0, 0)},
         1, 0, 3, {0, 10, 0}, {0, 10, -10}, {0, 10, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMinZone2D zone(c.input);
        zone.Calculate();
        EXPECT_EQ(zone.ConvexHull().ConvexHullPointList(), c.hull);
        EXPECT_EQ(zone.LineList().size(), c.hull.size() - 1);
        if (c.lineId < 0)
            continue;
        EXPECT_EQ(zone.Found(), c.width != none);
        EXPECT_NEAR(zone.MaxDistance(), c.width, 1e-12);
        EXPECT_EQ(zone.MaxLineId(), c.lineId);
        EXPECT_EQ(zone.MaxPointId(), c.pointId);
        expectLine(zone.StraightLine1(), c.l1.a, c.l1.b, c.l1.c, "line 1");
        expectLine(zone.StraightLine2(), c.l2.a, c.l2.b, c.l2.c, "line 2");
        expectLine(zone.MeanLine(), c.mean.a, c.mean.b, c.mean.c, "mean line");
    }
}

// Whether a zone was found is whether a candidate was chosen, never its
// width: a zone as wide as the "no zone" value, or wider, is a zone.
TEST(Hull2D, AZoneOfAnyWidthIsFound)
{
    for (double w : {TMinZone2D::kNoZone / 2, TMinZone2D::kNoZone, 3e9, 4e12}) {
        SCOPED_TRACE(w);
        const Points pts = {P(0, 0), P(10 * w, 0), P(5 * w, w)};
        TMinZone2D zone(pts);
        zone.Calculate();
        EXPECT_TRUE(zone.Found());
        EXPECT_NEAR(zone.MaxDistance(), w, 1e-12 * w);
        EXPECT_EQ(zone.MaxLineId(), 0);
        EXPECT_EQ(zone.MaxPointId(), 2);
        const Choice plain = plainSearch(zone);
        EXPECT_TRUE(plain.found);
        EXPECT_EQ(zone.MaxDistance(), plain.width);
    }
}

TEST(Hull2D, TranslationOnTheMeanLine)
{
    struct Case {
        const char* name;
        Points input;
        Points translated; // of each input point, in input order
    } cases[] = {
        {"triangle", {P(0, 0), P(5, 1), P(10, 0)}, {P(0, -0.5), P(5, 0.5), P(10, -0.5)}},
        {"two points", {P(0, 0), P(10, 2)}, {P(0, 0), P(10, 0)}},
        {"collinear", {P(0, 0), P(5, 1), P(10, 2), P(2.5, 0.5)}, {P(0, 0), P(5, 1), P(10, 2), P(2.5, 0.5)}},
        {"one x", {P(2, 5), P(2, 1)}, {P(0, 0), P(0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMinZone2D zone(c.input);
        zone.Calculate();
        for (std::size_t i = 0; i < c.input.size(); ++i) {
            const TDoubleCoord t = zone.MeanLine().GetTranslation(c.input[i]);
            // Collinear points translate to their own projection, which for
            // a point on the line is its own x, at distance 0.
            const TDoubleCoord want = std::string(c.name) == "collinear" ? P(c.translated[i].x, 0) : c.translated[i];
            EXPECT_NEAR(t.x, want.x, 1e-12) << "point " << i;
            EXPECT_NEAR(t.y, want.y, 1e-12) << "point " << i;
        }
    }
}

TEST(Hull2D, LineOperations)
{
    const TStraightLine l(P(0, 1), P(4, 3)); // y = 0.5 x + 1
    EXPECT_NEAR(l.GetY(2), 2.0, 1e-15);
    EXPECT_NEAR(l.GetDistance(P(0, 1 + std::sqrt(5.0))), 2.0, 1e-12);
    const TDoubleCoord foot = l.ProjectionOfPoint(P(1, 4)); // along the normal (-1, 2)
    EXPECT_NEAR(foot.x, 2.0, 1e-12);
    EXPECT_NEAR(foot.y, 2.0, 1e-12);
    const TStraightLine parallel = l.GetParallelStraightLineGoingThroughPoint(P(1, 4));
    EXPECT_NEAR(parallel.GetY(1), 4.0, 1e-12);
    EXPECT_NEAR(parallel.GetY(3), 5.0, 1e-12);
    // Below the line the distance is negative; on it and above positive.
    const TDoubleCoord below = l.GetTranslation(P(2, 2 - std::sqrt(1.25)));
    EXPECT_NEAR(below.y, -1.0, 1e-12);
    const TDoubleCoord above = l.GetTranslation(P(1, 4));
    EXPECT_NEAR(above.x, 2.0, 1e-12);
    EXPECT_NEAR(above.y, std::sqrt(5.0), 1e-12);
    EXPECT_EQ(TStraightLine(P(3, 0), P(3, 7)), TStraightLine(0, 0, 0));
    EXPECT_EQ(TStraightLine(0, 0, 0).GetY(4), 0.0);
    EXPECT_EQ(TStraightLine(0, 0, 0).ProjectionOfPoint(P(4, 5)), P(0, 0));
    EXPECT_EQ(TStraightLine(0, 0, 0).GetTranslation(P(4, 5)), P(0, 0));
}

TEST(Hull2D, EmptyInputRaisesTheIndexError)
{
    const Points none;
    TMinZone2D zone(none);
    EXPECT_THROW(zone.Calculate(), std::out_of_range);
    EXPECT_TRUE(zone.ConvexHull().ConvexHullPointList().empty());
}

TEST(Hull2D, ParabolaWithItsMidpoint)
{
    // y = c x^2 on [0, L]: the chord through the ends carries the zone, the
    // midpoint is the farthest point, width (c L^2 / 4) / sqrt(1 + (c L)^2).
    struct Case {
        double c, L;
        int n; // intervals, even so that L/2 is sampled
        bool shuffled;
    } cases[] = {{0.002, 100, 100, false}, {1.0, 3.0, 30, true}, {1e-7, 1000, 2000, true}, {-0.5, 8, 16, false}};
    std::mt19937 rng(5);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.c);
        Points pts;
        for (int i = 0; i <= k.n; ++i) {
            const double x = k.L * i / k.n;
            pts.push_back(P(x, k.c * x * x));
        }
        if (k.shuffled)
            std::shuffle(pts.begin(), pts.end(), rng);
        TMinZone2D zone(pts);
        zone.Calculate();
        const double width = std::fabs(k.c) * k.L * k.L / 4 / std::sqrt(1 + k.c * k.L * k.c * k.L);
        EXPECT_NEAR(zone.MaxDistance(), width, 1e-12 * std::max(1.0, width));
        const Points& h = zone.ConvexHull().ConvexHullPointList();
        EXPECT_EQ(h.at(static_cast<std::size_t>(zone.MaxPointId())), P(k.L / 2, k.c * k.L * k.L / 4));
        const TStraightLine& l1 = zone.StraightLine1();
        EXPECT_NEAR(side(l1, P(0, 0)), 0.0, 1e-12);
        EXPECT_NEAR(side(l1, P(k.L, k.c * k.L * k.L)), 0.0, 1e-9);
        EXPECT_NEAR(std::fabs(side(zone.MeanLine(), P(k.L / 2, k.c * k.L * k.L / 4))), width / 2, 1e-12 * std::max(1.0, width));
    }
}

TEST(Hull2D, RandomSetsAgainstBruteForce)
{
    std::mt19937 rng(21);
    for (int trial = 0; trial < 300; ++trial) {
        const int kind = trial % 3;
        const int n = 3 + trial % 37;
        Points pts;
        std::uniform_real_distribution<double> u(-100, 100);
        std::uniform_int_distribution<int> grid(-4, 4);
        for (int i = 0; i < n; ++i) {
            if (kind == 0)
                pts.push_back(P(u(rng), u(rng)));
            else if (kind == 1) // integer grid: collinear points, equal x, repeats
                pts.push_back(P(grid(rng), grid(rng)));
            else // straightness-like profile: long in x, small in y
                pts.push_back(P(10.0 * i + u(rng) * 0.01, 1e-3 * u(rng)));
        }
        const std::string what = "trial " + std::to_string(trial);
        TMinZone2D zone(pts);
        zone.Calculate();
        const Points& h = zone.ConvexHull().ConvexHullPointList();
        const double width = bruteForceWidth(pts);
        if (!std::isfinite(width) || h.size() < 4) {
            EXPECT_EQ(zone.MaxDistance(), TMinZone2D::kNoZone) << what;
            EXPECT_FALSE(zone.Found()) << what;
            continue;
        }
        EXPECT_TRUE(zone.Found()) << what;
        expectHull(pts, h, kind == 1 ? 0.0 : 1e-9, what);
        EXPECT_NEAR(zone.MaxDistance(), width, 1e-9 * std::max(1.0, width)) << what;
        const Choice plain = plainSearch(zone);
        EXPECT_EQ(zone.MaxDistance(), plain.width) << what;
        EXPECT_EQ(zone.MaxLineId(), plain.line) << what;
        EXPECT_EQ(zone.MaxPointId(), plain.point) << what;
        // The strip holds every point, its first line carries a hull edge,
        // the second the farthest point, and the mean line lies halfway.
        const TStraightLine& l1 = zone.StraightLine1();
        const TStraightLine& l2 = zone.StraightLine2();
        const double s2 = side(l1, h.at(static_cast<std::size_t>(zone.MaxPointId())));
        EXPECT_NEAR(std::fabs(s2), width, 1e-9 * std::max(1.0, width)) << what;
        const auto lineId = static_cast<std::size_t>(zone.MaxLineId());
        EXPECT_NEAR(side(l1, h.at(lineId)), 0.0, 1e-9) << what;
        EXPECT_NEAR(side(l1, h.at(lineId + 1)), 0.0, 1e-9) << what;
        for (const TDoubleCoord& p : pts) {
            const double s = side(l1, p);
            EXPECT_GE(s * (s2 > 0 ? 1 : -1), -1e-9) << what;
            EXPECT_LE(std::fabs(side(l2, p) - (s - s2)), 1e-9) << what;
            EXPECT_LE(std::fabs(side(zone.MeanLine(), p)), width / 2 + 1e-9) << what;
        }
    }
}

TEST(Hull2D, TiesGoToTheEarlierEdgeAndEntry)
{
    // Sets whose widths tie exactly or within the tolerance: regular polygons
    // (every edge as narrow as the next, far edges parallel to near ones),
    // the same with noise at the size of the tolerance, symmetric bows. The
    // choice must be the one of the plain search of every edge against every
    // entry.
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> u(0, 1);
    int trials = 0;
    for (int k = 3; k <= 40; ++k) {
        for (int rep = 0; rep < 12; ++rep) {
            const double r = std::pow(10.0, 4 * u(rng) - 2);
            const double turn = rep == 0 ? 0.0 : 2 * std::numbers::pi * u(rng);
            const double noise = rep < 4 ? 0.0 : r * 1e-12 * (rep % 4);
            Points pts;
            for (int i = 0; i < k; ++i) {
                const double a = turn + 2 * std::numbers::pi * i / k;
                pts.push_back(P(r * std::cos(a) + noise * (u(rng) - 0.5), r * std::sin(a) + noise * (u(rng) - 0.5)));
            }
            TMinZone2D zone(pts);
            zone.Calculate();
            const Choice plain = plainSearch(zone);
            const std::string what = std::to_string(k) + "-gon, rep " + std::to_string(rep);
            EXPECT_EQ(zone.MaxDistance(), plain.width) << what;
            EXPECT_EQ(zone.MaxLineId(), plain.line) << what;
            EXPECT_EQ(zone.MaxPointId(), plain.point) << what;
            ++trials;
        }
    }
    for (int n : {2, 3, 10, 101, 1000, 3001}) {
        for (double sag : {1e-3, 1.0, 1e-9}) {
            Points pts;
            for (int i = 0; i <= n; ++i) {
                const double x = -500.0 + 1000.0 * i / n;
                pts.push_back(P(x, sag * (x / 500) * (x / 500)));
            }
            TMinZone2D zone(pts);
            zone.Calculate();
            const Choice plain = plainSearch(zone);
            const std::string what = "bow " + std::to_string(n) + " " + std::to_string(sag);
            EXPECT_EQ(zone.MaxDistance(), plain.width) << what;
            EXPECT_EQ(zone.MaxLineId(), plain.line) << what;
            EXPECT_EQ(zone.MaxPointId(), plain.point) << what;
            ++trials;
        }
    }
    EXPECT_GT(trials, 400);
}

TEST(Hull2D, HostileInputEndsWithoutHanging)
{
    // A chain of x values each within the tolerance of the next (an ordering
    // that is not transitive), coordinates that are not numbers, and
    // coordinates whose products overflow.
    Points chain;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < 2000; ++i)
        chain.push_back(P(0.6e-12 * (i * 7919 % 2000), u(rng)));
    chain.push_back(P(1, 0));
    Points nan = {P(0, 0), P(5, std::numeric_limits<double>::quiet_NaN()), P(10, 0), P(5, 1)};
    Points huge = {P(0, 0), P(1e200, 1e199), P(2e200, 0), P(1e200, -3e199)};
    for (const Points* pts : {&chain, &nan, &huge}) {
        TMinZone2D zone(*pts);
        zone.Calculate();
        const Points& h = zone.ConvexHull().ConvexHullPointList();
        ASSERT_GE(h.size(), 2u);
        EXPECT_LT(zone.MaxLineId(), static_cast<int>(zone.LineList().size()));
        EXPECT_LT(zone.MaxPointId(), static_cast<int>(h.size()));
        const Choice plain = plainSearch(zone);
        EXPECT_EQ(zone.MaxLineId(), plain.line);
        EXPECT_EQ(zone.MaxPointId(), plain.point);
    }
}
