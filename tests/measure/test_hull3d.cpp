/*
 * Exercises THull3D::build on shapes with known facets, on input without volume, on coordinates
 * that are not finite and on large random clouds. Tests that expect volume hand the hull to
 * expectSoundHull with the very points it was built from, because the hull names points by their
 * index in that array. Flat and failed results are judged by status, rank and an empty facet list
 * instead. The random clouds start from fixed seeds, so a failure can be repeated with the same
 * standard library.
 */
#include "measure/geometry/hull3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace zyl;

namespace {

using Points = std::vector<TPoint3d>;

double hdot(const TPoint3d& a, const TPoint3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The largest absolute coordinate, so a measure of distance from the origin and not of the cloud's
// size. Rounding in a plane equation grows with it, so the tolerance is scaled by it. An empty set
// gives 0.
double extent(const Points& pts)
{
    double m = 0.0;
    for (const TPoint3d& p : pts)
        m = std::max({m, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    return m;
}

// Everything a finished hull must satisfy, whatever the input: unit outward
// normals with no point in front, vertices on their facet's plane in
// counter-clockwise order seen from outside, neighbours and edges that agree,
// and Euler's V - E + F = 2.
void expectSoundHull(const THull3D& h, const Points& pts, const std::string& what)
{
    // ASSERT leaves this helper and not the test that called it, so the caller's next lines still
    // run after a failure here.
    ASSERT_EQ(h.status(), THull3D::Status::Solid) << what << ": " << h.error();
    EXPECT_EQ(h.flatRank(), 3) << what;
    // Coordinates up to 100 give 1e-7; for those below 1 the tolerance stays at 1e-9 and does not
    // shrink to nothing.
    const double tol = 1e-9 * std::max(1.0, extent(pts));
    const auto& facets = h.facets();
    const auto V = static_cast<long>(h.vertexIds().size());
    const auto E = static_cast<long>(h.edges().size());
    const auto F = static_cast<long>(facets.size());
    EXPECT_EQ(V - E + F, 2) << what << ": V " << V << " E " << E << " F " << F;

    std::set<int> onFacets;
    for (int f = 0; f < static_cast<int>(F); ++f) {
        const THullFacet& fc = facets[static_cast<std::size_t>(f)];
        EXPECT_NEAR(std::sqrt(hdot(fc.normal, fc.normal)), 1.0, 1e-12) << what << " facet " << f;
        const auto ids = h.facetVertices(f);
        const auto nbs = h.facetNeighbours(f);
        ASSERT_GE(ids.size(), 3u) << what;
        ASSERT_EQ(nbs.size(), ids.size()) << what;
        // Newell's sum over the edges points along the normal of a counter-clockwise polygon and
        // is twice its area long, for any number of corners. The unit square (0,0), (1,0), (1,1),
        // (0,1) gives z = 2; the reverse order gives -2.
        TPoint3d newell{0.0, 0.0, 0.0};
        for (std::size_t k = 0; k < ids.size(); ++k) {
            const TPoint3d& a = pts[static_cast<std::size_t>(ids[k])];
            const TPoint3d& b = pts[static_cast<std::size_t>(ids[(k + 1) % ids.size()])];
            newell.x += (a.y - b.y) * (a.z + b.z);
            newell.y += (a.z - b.z) * (a.x + b.x);
            newell.z += (a.x - b.x) * (a.y + b.y);
            onFacets.insert(ids[k]);
            EXPECT_NEAR(hdot(fc.normal, a) + fc.offset, 0.0, tol) << what << " facet " << f;
            // The neighbour across edge k holds the same two vertices the other way round.
            const int nb = nbs[k];
            ASSERT_TRUE(nb >= 0 && nb < static_cast<int>(F) && nb != f) << what;
            const auto nids = h.facetVertices(nb);
            bool reversed = false;
            for (std::size_t j = 0; j < nids.size(); ++j)
                reversed |= nids[j] == ids[(k + 1) % ids.size()] && nids[(j + 1) % nids.size()] == ids[k];
            EXPECT_TRUE(reversed) << what << " facet " << f << " edge " << k;
        }
        EXPECT_GT(hdot(newell, fc.normal), 0.0) << what << " facet " << f << " is clockwise";
        // Each point is tried against each facet. ASSERT stops at the first one outside, so a
        // wrong plane does not print a failure for each of up to 100000 points.
        for (const TPoint3d& p : pts)
            ASSERT_LE(hdot(fc.normal, p) + fc.offset, tol) << what << ": a point lies outside facet " << f;
    }
    // The set iterates in ascending order without repeats, so this also demands that vertexIds is
    // sorted and unique.
    EXPECT_EQ(std::vector<int>(onFacets.begin(), onFacets.end()), h.vertexIds()) << what;
    for (const THullEdge& e : h.edges()) {
        const auto l = h.facetVertices(e.left);
        bool inLeft = false;
        for (std::size_t k = 0; k < l.size(); ++k)
            inLeft |= l[k] == e.a && l[(k + 1) % l.size()] == e.b;
        EXPECT_TRUE(inLeft) << what;
        EXPECT_NE(e.left, e.right) << what;
    }
}

// Bit 0 of the index picks x, bit 1 y and bit 2 z, so point 5 is (a, 0, c). The box test relies on
// the corners coming first, as ids 0 to 7.
Points boxCorners(double a, double b, double c)
{
    Points p;
    for (int i = 0; i < 8; ++i)
        p.push_back({(i & 1) ? a : 0.0, (i & 2) ? b : 0.0, (i & 4) ? c : 0.0});
    return p;
}

} // namespace

TEST(Hull3D, TetrahedronAndAFifthPoint)
{
    const Points tetra{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    const THull3D h = THull3D::build(tetra);
    expectSoundHull(h, tetra, "tetrahedron");
    EXPECT_EQ(h.facets().size(), 4u);
    EXPECT_EQ(h.edges().size(), 6u);
    EXPECT_EQ(h.vertexIds(), (std::vector<int>{0, 1, 2, 3}));
    for (int f = 0; f < 4; ++f) {
        std::set<int> nbs(h.facetNeighbours(f).begin(), h.facetNeighbours(f).end());
        EXPECT_EQ(nbs.size(), 3u) << "facet " << f << " borders every other facet";
    }

    Points inside = tetra;
    inside.push_back({1, 1, 1});
    const THull3D hi = THull3D::build(inside);
    expectSoundHull(hi, inside, "fifth point inside");
    EXPECT_EQ(hi.facets().size(), 4u);
    EXPECT_EQ(hi.vertexIds(), (std::vector<int>{0, 1, 2, 3}));

    Points outside = tetra;
    outside.push_back({5, 5, 5});  // beyond the slanted face only
    const THull3D ho = THull3D::build(outside);
    expectSoundHull(ho, outside, "fifth point outside one face");
    // The point's coordinates sum to 15, past the face x + y + z = 10, so that face goes and three
    // new ones join its edges to the point: 4 - 1 + 3 = 6.
    EXPECT_EQ(ho.facets().size(), 6u);
    EXPECT_EQ(ho.vertexIds().size(), 5u);
}

TEST(Hull3D, CoplanarTrianglesAreMergedIntoOneFacet)
{
    Points box = boxCorners(100, 50, 2);
    // Points in the faces and on the edges are no vertices.
    box.push_back({50, 25, 2});
    box.push_back({50, 0, 0});
    box.push_back({30, 20, 1});
    const THull3D h = THull3D::build(box);
    expectSoundHull(h, box, "box");
    // Left as triangles, eight vertices would give 2 * 8 - 4 = 12 facets.
    ASSERT_EQ(h.facets().size(), 6u);
    EXPECT_EQ(h.vertexIds(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    int horizontal = 0;
    for (const THullFacet& f : h.facets()) {
        // For a unit vector the absolute components sum to 1 just when it lies along an axis; a
        // tilt makes the sum larger.
        EXPECT_NEAR(std::abs(f.normal.x) + std::abs(f.normal.y) + std::abs(f.normal.z), 1.0, 1e-12);
        if (std::abs(f.normal.z) > 0.5) {
            ++horizontal;
            // The product recovers the plane's height: the top has normal z 1 and offset -2,
            // giving 2, and the bottom has normal z -1 and offset 0, giving 0.
            EXPECT_NEAR(-f.offset * f.normal.z, f.normal.z > 0 ? 2.0 : 0.0, 1e-12);
        }
    }
    EXPECT_EQ(horizontal, 2);
}

TEST(Hull3D, InputWithoutVolumeIsReportedFlat)
{
    struct Case {
        const char* name;
        Points pts;
        THull3D::Status status;
        // Dimension the points span: 0 for a point, 1 for a line, 2 for a plane, and -1 when there
        // are none.
        int rank;
    };
    Points grid;
    Points tilted;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 10; ++j) {
            grid.push_back({i * 5.0, j * 5.0, 0.0});
            // Linear in i and j, hence a plane, but the rounded coordinates miss it by tiny
            // amounts and must still count as flat.
            tilted.push_back({i * 5.0, j * 5.0, 3.0 + 0.001 * i - 0.002 * j});
        }
    Points line;
    for (int i = 0; i < 50; ++i)
        line.push_back({1.0 + i, 2.0 + 2.0 * i, -0.5 * i});
    const std::vector<Case> cases{
        {"no points", {}, THull3D::Status::Empty, -1},
        {"one point", {{1, 2, 3}}, THull3D::Status::Flat, 0},
        {"one point repeated", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, THull3D::Status::Flat, 0},
        {"two points repeated", {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}}, THull3D::Status::Flat, 1},
        {"points on a line", line, THull3D::Status::Flat, 1},
        {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 5}}, THull3D::Status::Flat, 2},
        {"three distinct points in five", {{0, 0, 0}, {1, 0, 0}, {0, 1, 5}, {1, 0, 0}, {0, 0, 0}},
         THull3D::Status::Flat, 2},
        {"four points in a plane", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, THull3D::Status::Flat, 2},
        {"a level grid", grid, THull3D::Status::Flat, 2},
        {"a tilted grid", tilted, THull3D::Status::Flat, 2},
    };
    for (const Case& c : cases) {
        const THull3D h = THull3D::build(c.pts);
        EXPECT_EQ(h.status(), c.status) << c.name;
        EXPECT_EQ(h.flatRank(), c.rank) << c.name;
        EXPECT_TRUE(h.facets().empty()) << c.name;
        if (c.rank >= 1) {
            // The span points really span: distinct, and not on one line for a plane.
            const auto& s = h.spanIds();
            const TPoint3d p0 = c.pts[static_cast<std::size_t>(s[0])];
            const TPoint3d p1 = c.pts[static_cast<std::size_t>(s[1])];
            const TPoint3d u{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
            EXPECT_GT(hdot(u, u), 0.0) << c.name;
            if (c.rank == 2) {
                const TPoint3d p2 = c.pts[static_cast<std::size_t>(s[2])];
                const TPoint3d w{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
                const TPoint3d n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
                // The squared cross product is |u|^2 |w|^2 sin^2 of the angle between them, so the
                // limit asks for a sine above 0.001 whatever the size of the input.
                EXPECT_GT(hdot(n, n), 1e-6 * hdot(u, u) * hdot(w, w)) << c.name;
            }
        }
    }
}

TEST(Hull3D, BadInputAndQhullErrorsAreReportedNotThrown)
{
    Points withNan = boxCorners(1, 1, 1);
    withNan[5].y = std::numeric_limits<double>::quiet_NaN();
    Points withInf = boxCorners(1, 1, 1);
    withInf[2].z = std::numeric_limits<double>::infinity();
    for (const auto& [name, pts] : {std::pair{"NaN", withNan}, std::pair{"infinity", withInf}}) {
        const THull3D h = THull3D::build(pts);
        EXPECT_EQ(h.status(), THull3D::Status::Failed) << name;
        EXPECT_EQ(h.flatRank(), -1) << name;
        EXPECT_TRUE(h.facets().empty()) << name;
        EXPECT_NE(h.error().find("point"), std::string::npos) << name << ": " << h.error();
    }

    // A nearly flat cloud with Qhull's merging turned off ends in a precision
    // error inside Qhull: it must come back as a failure, the process intact.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    std::uniform_real_distribution<double> noise(-1e-11, 1e-11);
    Points thin;
    for (int i = 0; i < 2000; ++i)
        thin.push_back({u(rng), u(rng), noise(rng)});
    // The peak gives the cloud real volume; without it the z values would all lie within 2e-11 of
    // each other.
    thin.push_back({50, 50, 1});
    const THull3D bad = THull3D::build(thin, "Q0");
    EXPECT_EQ(bad.status(), THull3D::Status::Failed);
    EXPECT_NE(bad.error().find("Qhull"), std::string::npos) << bad.error();
    EXPECT_TRUE(bad.facets().empty());
    // The same cloud with merging is a sound hull.
    expectSoundHull(THull3D::build(thin), thin, "thin cloud with a peak");
}

TEST(Hull3D, LargeRandomSetsGiveAClosedHullWithNoPointOutside)
{
    std::mt19937 rng(20261214);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::normal_distribution<double> g(0.0, 1.0);

    Points cube;
    for (int i = 0; i < 100000; ++i)
        cube.push_back({100.0 * u(rng), 50.0 * u(rng), 2.0 * u(rng)});
    expectSoundHull(THull3D::build(cube), cube, "100000 points in a box");

    // Every point a vertex.
    Points sphere;
    for (int i = 0; i < 3000; ++i) {
        const TPoint3d d{g(rng), g(rng), g(rng)};
        const double len = std::sqrt(hdot(d, d));
        // Scaling triples of normal values to one length spreads the points evenly over the
        // sphere, as their density depends on the length alone.
        sphere.push_back({10.0 * d.x / len, 10.0 * d.y / len, 10.0 * d.z / len});
    }
    const THull3D hs = THull3D::build(sphere);
    expectSoundHull(hs, sphere, "points on a sphere");
    EXPECT_EQ(hs.vertexIds().size(), sphere.size());

    // A grid with small noise: many nearly coplanar facets for Qhull to merge.
    Points grid;
    // 61 by 31 points with noise up to 1e-9, far below the 1.2e-7 that expectSoundHull allows
    // here, yet the hull must still come out Solid and closed.
    for (int i = 0; i <= 60; ++i)
        for (int j = 0; j <= 30; ++j)
            grid.push_back({i * 2.0, j * 2.0, 1e-9 * u(rng)});
    expectSoundHull(THull3D::build(grid), grid, "noisy grid");
}
