/*
 * Compares MinimumZone3D, which looks for the narrowest pair of parallel, non-vertical planes
 * around a set of points, with known widths and with exhaustive searches. Zones go through
 * expectEnclosingZone, which checks that they hold the points but would accept one that is too
 * wide; the separate width comparison covers that side. For the searches the expected width comes
 * from widthAlong, run over point triples and pairs for small sets and over hull facets and edge
 * pairs for larger ones.
 */
#include "measure/geometry/minzone3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace zyl;

namespace {

using Points = std::vector<TPoint3d>;

TPoint3d zsub(const TPoint3d& a, const TPoint3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double zdot(const TPoint3d& a, const TPoint3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TPoint3d zcross(const TPoint3d& a, const TPoint3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Width of the points along n (any length), or +inf when n is vertical or zero.
double widthAlong(const TPoint3d& n, const Points& pts, bool allowVertical = false)
{
    const double len = std::sqrt(zdot(n, n));
    // An n with almost no z part is the normal of upright planes. Infinity loses every std::min,
    // so such a candidate drops out, as does the zero vector from coinciding points or parallel
    // edges. The limit is relative to len, so scaling n changes nothing.
    if (!(len > 0.0) || (!allowVertical && std::abs(n.z) <= 1e-12 * len))
        return std::numeric_limits<double>::infinity();
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const TPoint3d& p : pts) {
        lo = std::min(lo, zdot(n, p));
        hi = std::max(hi, zdot(n, p));
    }
    return (hi - lo) / len;
}

// The narrowest slab over every plane through three points and every
// direction across two point pairs, the candidates of every possible zone.
struct Brute {
    double nonVertical = std::numeric_limits<double>::infinity();
    // Counts upright slabs too, so it is never above nonVertical.
    double any = std::numeric_limits<double>::infinity();
};

// The narrowest slab rests on a facet and a vertex or on two edges: the triples cover the first
// kind, the pairs of pairs the second. For 15 points the second loop makes 105 * 105 = 11025
// directions, each measured twice over all points, so sets must stay small.
Brute bruteForce(const Points& p)
{
    Brute b;
    const std::size_t n = p.size();
    auto take = [&](const TPoint3d& d) {
        b.nonVertical = std::min(b.nonVertical, widthAlong(d, p));
        b.any = std::min(b.any, widthAlong(d, p, true));
    };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k)
                take(zcross(zsub(p[j], p[i]), zsub(p[k], p[i])));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = 0; k < n; ++k)
                for (std::size_t l = k + 1; l < n; ++l)
                    take(zcross(zsub(p[j], p[i]), zsub(p[l], p[k])));
    return b;
}

// The planes hold every point, are parallel at the reported width, and the
// mean plane lies halfway.
void expectEnclosingZone(const TMinZone3D& z, const Points& pts, const std::string& what)
{
    ASSERT_TRUE(z.found()) << what << ": " << z.error;
    const double tol = 1e-12 * std::max(1.0, std::abs(z.lower.d) + std::abs(z.upper.d));
    EXPECT_NEAR(std::sqrt(zdot(z.lower.normal, z.lower.normal)), 1.0, 1e-12) << what;
    // An upward normal settles which plane is called lower.
    EXPECT_GT(z.lower.normal.z, 0.0) << what;
    for (const TZonePlane* pl : {&z.upper, &z.mean}) {
        EXPECT_DOUBLE_EQ(pl->normal.x, z.lower.normal.x) << what;
        EXPECT_DOUBLE_EQ(pl->normal.y, z.lower.normal.y) << what;
        EXPECT_DOUBLE_EQ(pl->normal.z, z.lower.normal.z) << what;
    }
    // Each d is minus the plane's height along the normal: a box 2 high has lower.d = 0 and
    // upper.d = -2, so the width is 0 - (-2) = 2 and mean.d is -1.
    EXPECT_NEAR(z.width, z.lower.d - z.upper.d, tol) << what;
    EXPECT_NEAR(z.mean.d, (z.lower.d + z.upper.d) / 2.0, tol) << what;
    for (const TPoint3d& p : pts) {
        ASSERT_GE(z.lower.signedDistance(p), -tol) << what;
        ASSERT_LE(z.upper.signedDistance(p), tol) << what;
    }
}

Points boxCorners(double a, double b, double c)
{
    Points p;
    for (int i = 0; i < 8; ++i)
        p.push_back({(i & 1) ? a : 0.0, (i & 2) ? b : 0.0, (i & 4) ? c : 0.0});
    return p;
}

// Gives (2 * steps + 1)^2 points. z reaches 0.01 at the two corners where x and y agree in sign
// and -0.01 at the other two. steps must be positive, since it is a divisor.
Points saddleGrid(int steps)
{
    Points p;
    for (int i = -steps; i <= steps; ++i)
        for (int j = -steps; j <= steps; ++j) {
            const double x = 100.0 * i / steps;
            const double y = 100.0 * j / steps;
            p.push_back({x, y, 0.01 * x * y / 1e4});
        }
    return p;
}

} // namespace

TEST(MinZone3D, ExactZonesOfSmallShapes)
{
    struct Case {
        const char* name;
        Points pts;
        double width;
        TMinZone3D::Support support;
    };
    // The order counts: entries 0 and 2 are read again by index below.
    const std::vector<Case> cases{
        {"box 100 x 50 x 2", boxCorners(100, 50, 2), 2.0, TMinZone3D::Support::VertexFacet},
        // Two skew edges 0.01 apart; every facet plane gives 0.02.
        {"twisted tetrahedron", {{0, 0, 0}, {100, 0, 0}, {50, -50, 0.01}, {50, 50, 0.01}}, 0.01,
         TMinZone3D::Support::EdgeEdge},
        // The facets alone give 0.04.
        {"saddle corners", {{100, 100, 0.01}, {-100, -100, 0.01}, {100, -100, -0.01}, {-100, 100, -0.01}},
         0.02, TMinZone3D::Support::EdgeEdge},
        {"saddle grid", saddleGrid(10), 0.02, TMinZone3D::Support::EdgeEdge},
        // A flat tetrahedron whose lowest facet height wins.
        {"flat tetrahedron", {{0, 0, 0}, {100, 0, 0}, {0, 80, 0}, {30, 30, 0.5}}, 0.5,
         TMinZone3D::Support::VertexFacet},
    };
    for (const Case& c : cases) {
        const TMinZone3D z = MinimumZone3D(c.pts);
        expectEnclosingZone(z, c.pts, c.name);
        EXPECT_NEAR(z.width, c.width, 1e-12) << c.name;
        EXPECT_EQ(z.support, c.support) << c.name;
    }

    // The saddle's facet planes really are twice as wide as its zone.
    const Points saddle = cases[2].pts;
    const THull3D h = THull3D::build(saddle);
    ASSERT_TRUE(h.isSolid());
    double facetsOnly = std::numeric_limits<double>::infinity();
    for (const THullFacet& f : h.facets())
        facetsOnly = std::min(facetsOnly, widthAlong(f.normal, saddle));
    // The plane through the corners at z = 0.01, 0.01 and -0.01 reaches 0.03 above the fourth
    // corner, which is at -0.01, so it misses it by 0.04. Its slight tilt takes about 4e-10 off
    // the perpendicular width, within the 1e-9 allowed.
    EXPECT_NEAR(facetsOnly, 0.04, 1e-9);

    const TMinZone3D box = MinimumZone3D(cases[0].pts);
    EXPECT_NEAR(box.lower.normal.z, 1.0, 1e-15);
    EXPECT_NEAR(box.lower.zAt(30, 20), 0.0, 1e-12);
    EXPECT_NEAR(box.upper.zAt(30, 20), 2.0, 1e-12);
    EXPECT_NEAR(box.mean.zAt(30, 20), 1.0, 1e-12);
}

TEST(MinZone3D, FlatAndDegenerateInput)
{
    Points level;
    Points tilted;
    for (int i = 0; i < 11; ++i)
        for (int j = 0; j < 6; ++j) {
            level.push_back({i * 10.0, j * 10.0, 0.0});
            tilted.push_back({i * 10.0, j * 10.0, 5.0 + 0.002 * i * 10.0 - 0.001 * j * 10.0});
        }

    const TMinZone3D z0 = MinimumZone3D(level);
    expectEnclosingZone(z0, level, "z = 0");
    // Exact comparison works here, since every z is 0 and nothing rounds; the tilted plane needs a
    // tolerance.
    EXPECT_EQ(z0.width, 0.0);
    EXPECT_EQ(z0.support, TMinZone3D::Support::Flat);
    EXPECT_EQ(z0.mean.zAt(37, 12), 0.0);

    const TMinZone3D zt = MinimumZone3D(tilted);
    expectEnclosingZone(zt, tilted, "tilted plane");
    EXPECT_LT(zt.width, 1e-12);
    EXPECT_NEAR(zt.mean.zAt(40, 20), 5.0 + 0.08 - 0.02, 1e-12);

    // Endless planes hold a line. The zone has to choose one that is not upright, which
    // expectEnclosingZone checks through normal.z.
    const Points slanted{{0, 0, 1}, {10, 5, 2}, {20, 10, 3}, {5, 2.5, 1.5}};
    const TMinZone3D zl = MinimumZone3D(slanted);
    expectEnclosingZone(zl, slanted, "slanted line");
    EXPECT_LT(zl.width, 1e-12);
    EXPECT_EQ(zl.support, TMinZone3D::Support::Flat);

    const Points single{{3, 4, 5}, {3, 4, 5}};
    const TMinZone3D zs = MinimumZone3D(single);
    expectEnclosingZone(zs, single, "one point");
    EXPECT_EQ(zs.width, 0.0);
    // The point is at (3, 4), so the height 5 above (0, 0) tests which plane was chosen: a level
    // one gives it.
    EXPECT_EQ(zs.mean.zAt(0, 0), 5.0);

    struct NoZone {
        const char* name;
        Points pts;
        TMinZone3D::Status status;
    };
    // The points satisfy y = 1 + x / 2 at every height, an upright plane.
    Points verticalPlane;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 5; ++j)
            verticalPlane.push_back({2.0 * i, 1.0 + i, 0.3 * j});
    // Points on a vertical line or plane have no narrowest zone: as the normal tips towards level,
    // the width of a tilted slab shrinks towards 0 without reaching it. The last entry is read
    // again by index below.
    const std::vector<NoZone> none{
        {"no points", {}, TMinZone3D::Status::NoPoints},
        {"one vertical line", {{5, 5, 0}, {5, 5, 1}, {5, 5, 2.5}, {5, 5, -4}}, TMinZone3D::Status::Vertical},
        {"one vertical plane", verticalPlane, TMinZone3D::Status::Vertical},
        {"a NaN", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, std::nan("")}}, TMinZone3D::Status::HullFailed},
    };
    for (const NoZone& c : none) {
        const TMinZone3D z = MinimumZone3D(c.pts);
        EXPECT_FALSE(z.found()) << c.name;
        EXPECT_EQ(z.status, c.status) << c.name;
    }
    EXPECT_FALSE(MinimumZone3D(none[3].pts).error.empty());
}

TEST(MinZone3D, SmallRandomSetsMatchBruteForce)
{
    std::mt19937 rng(5112);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // Both ends are included. Four points are the fewest that can have volume; 15 keeps the brute
    // force affordable.
    std::uniform_int_distribution<int> count(4, 15);
    std::uniform_int_distribution<int> cell(0, 4);
    int compared = 0;
    int edgeEdge = 0;
    for (int set = 0; set < 600; ++set) {
        Points p;
        const int n = count(rng);
        const int kind = set % 4;
        for (int i = 0; i < n; ++i) {
            switch (kind) {
            case 0:  // a cube
                p.push_back({u(rng), u(rng), u(rng)});
                break;
            case 1:  // a flatness map: wide, low
                p.push_back({100.0 * u(rng), 50.0 * u(rng), 0.01 * u(rng)});
                break;
            case 2:  // a coarse lattice: repeated points, coplanar facets, ties
                p.push_back({25.0 * cell(rng), 25.0 * cell(rng), 0.005 * cell(rng)});
                break;
            default:  // a tilted slab
            {
                const double x = 100.0 * u(rng);
                const double y = 100.0 * u(rng);
                p.push_back({x, y, 0.3 * x - 0.2 * y + 0.05 * u(rng)});
            }
            }
        }
        const std::string what = "set " + std::to_string(set);
        const Brute b = bruteForce(p);
        const TMinZone3D z = MinimumZone3D(p);
        // No candidate is finite when the points all lie in one upright plane or line, and then no
        // zone may be reported.
        if (!std::isfinite(b.nonVertical)) {
            EXPECT_FALSE(z.found()) << what;
            continue;
        }
        expectEnclosingZone(z, p, what);
        const double tol = 1e-9 * std::max(1.0, b.nonVertical);
        // Never narrower than the narrowest candidate: the zone is one of them.
        EXPECT_GE(z.width, b.nonVertical - tol) << what;
        // A vertical slab that is narrower still is no zone, and beside it
        // the narrowest tilted one need not be any facet or edge pair.
        if (b.any < b.nonVertical - tol)
            continue;
        EXPECT_NEAR(z.width, b.nonVertical, tol) << what << " with " << n << " points";
        ++compared;
        edgeEdge += z.support == TMinZone3D::Support::EdgeEdge;
    }
    // Guards against passing by skipping: at most 99 of the 600 sets may drop out.
    EXPECT_GT(compared, 500);
    EXPECT_GT(edgeEdge, 20) << "the sets should exercise the edge pairs";
}

TEST(MinZone3D, LargerSetsMatchEveryFacetAndEdgePairOfTheirHull)
{
    // Between the brute force over points and the benchmarks: the zone
    // against every facet and every pair of hull edges, measured on the
    // hull's vertices.
    std::mt19937 rng(117);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    struct Case {
        const char* name;
        Points pts;
    };
    Points noisy;
    for (int i = 0; i < 3000; ++i) {
        const double x = 100.0 * u(rng);
        const double y = 50.0 * u(rng);
        noisy.push_back({x, y, 0.001 * x + 0.002 * std::sin(y / 7.0) + 0.003 * u(rng)});
    }
    Points bowl;
    for (int i = 0; i < 300; ++i) {
        const double x = 100.0 * u(rng);
        const double y = 100.0 * u(rng);
        // A strictly convex surface puts its points on the hull, so edges are many: 300 vertices
        // allow up to 3 * 300 - 6 = 894, or 399171 pairs. More points would make the pair loop
        // below grow with the square.
        bowl.push_back({x, y, 1e-3 * (x * x + y * y) + 0.2 * x});
    }
    for (const Case& c : {Case{"noisy plane", noisy}, Case{"tilted bowl", bowl}, Case{"saddle", saddleGrid(15)}}) {
        const THull3D h = THull3D::build(c.pts);
        ASSERT_TRUE(h.isSolid()) << c.name;
        // The extremes along any direction are reached at hull vertices, so measuring these alone
        // gives the same width as all points at less cost.
        Points verts;
        for (int id : h.vertexIds())
            verts.push_back(c.pts[static_cast<std::size_t>(id)]);
        double expected = std::numeric_limits<double>::infinity();
        for (const THullFacet& f : h.facets())
            expected = std::min(expected, widthAlong(f.normal, verts));
        const auto& edges = h.edges();
        for (std::size_t i = 0; i < edges.size(); ++i) {
            const TPoint3d e = zsub(c.pts[static_cast<std::size_t>(edges[i].b)], c.pts[static_cast<std::size_t>(edges[i].a)]);
            for (std::size_t j = i + 1; j < edges.size(); ++j) {
                const TPoint3d f = zsub(c.pts[static_cast<std::size_t>(edges[j].b)], c.pts[static_cast<std::size_t>(edges[j].a)]);
                // Parallel edges give a zero cross product, which widthAlong turns into infinity.
                // Starting j after i is enough, since swapping the edges flips the normal but
                // leaves the width alone.
                expected = std::min(expected, widthAlong(zcross(e, f), verts));
            }
        }
        // This overload takes a finished hull. It is given the points the hull was built from and
        // not verts, because the hull's ids index the full array.
        const TMinZone3D z = MinimumZone3D(h, c.pts);
        expectEnclosingZone(z, c.pts, c.name);
        EXPECT_NEAR(z.width, expected, 1e-9) << c.name;
    }
}
