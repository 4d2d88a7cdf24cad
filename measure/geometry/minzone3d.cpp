#include "measure/geometry/minzone3d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace zyl {

namespace {

// A direction whose unit vector has |z| up to this is vertical.
constexpr double kVertical = 1e-12;

TPoint3d sub(const TPoint3d& a, const TPoint3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const TPoint3d& a, const TPoint3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TPoint3d cross(const TPoint3d& a, const TPoint3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
TPoint3d unit(const TPoint3d& a)
{
    const double len = std::sqrt(dot(a, a));
    return {a.x / len, a.y / len, a.z / len};
}

// The planes of direction n (unit, not vertical) that hold every point.
void setPlanes(TMinZone3D& z, TPoint3d n, std::span<const TPoint3d> points)
{
    if (n.z < 0.0)
        n = {-n.x, -n.y, -n.z};
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const TPoint3d& p : points) {
        const double v = dot(n, p);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    z.status = TMinZone3D::Status::Found;
    z.width = hi - lo;
    z.lower = {n, -lo};
    z.upper = {n, -hi};
    z.mean = {n, -(lo + hi) / 2.0};
}

// The hull's vertices with their neighbours, numbered from 0.
struct VertexGraph {
    std::vector<TPoint3d> pos;
    std::vector<int> start;  // neighbours of v: adj[start[v] .. start[v + 1])
    std::vector<int> adj;
    std::vector<int> local;  // input id -> vertex number

    VertexGraph(const THull3D& hull, std::span<const TPoint3d> points)
    {
        const std::vector<int>& ids = hull.vertexIds();
        local.assign(points.size(), -1);
        pos.reserve(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            local[static_cast<std::size_t>(ids[i])] = static_cast<int>(i);
            pos.push_back(points[static_cast<std::size_t>(ids[i])]);
        }
        start.assign(ids.size() + 1, 0);
        for (const THullEdge& e : hull.edges()) {
            ++start[static_cast<std::size_t>(local[static_cast<std::size_t>(e.a)]) + 1];
            ++start[static_cast<std::size_t>(local[static_cast<std::size_t>(e.b)]) + 1];
        }
        for (std::size_t v = 0; v < ids.size(); ++v)
            start[v + 1] += start[v];
        adj.resize(static_cast<std::size_t>(start.back()));
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (const THullEdge& e : hull.edges()) {
            const int a = local[static_cast<std::size_t>(e.a)];
            const int b = local[static_cast<std::size_t>(e.b)];
            adj[static_cast<std::size_t>(fill[static_cast<std::size_t>(a)]++)] = b;
            adj[static_cast<std::size_t>(fill[static_cast<std::size_t>(b)]++)] = a;
        }
    }

    double along(const TPoint3d& n, int v) const { return dot(n, pos[static_cast<std::size_t>(v)]); }

    // The vertex lowest along n, by steepest descent from `from`: on a convex
    // polytope a vertex no neighbour of which is lower is the lowest.
    int lowest(const TPoint3d& n, int from) const
    {
        int v = from;
        double value = along(n, v);
        for (;;) {
            int best = v;
            for (int k = start[static_cast<std::size_t>(v)]; k < start[static_cast<std::size_t>(v) + 1]; ++k) {
                const int u = adj[static_cast<std::size_t>(k)];
                const double w = along(n, u);
                if (w < value) {
                    value = w;
                    best = u;
                }
            }
            if (best == v)
                return v;
            v = best;
        }
    }
};

struct Best {
    double width = std::numeric_limits<double>::infinity();
    TPoint3d dir{0.0, 0.0, 1.0};
    TMinZone3D::Support support = TMinZone3D::Support::None;

    // d need not be unit; top and bottom are d . p of the two supports.
    void offer(const TPoint3d& d, double top, double bottom, TMinZone3D::Support s)
    {
        const double len = std::sqrt(dot(d, d));
        if (!(len > 0.0) || std::abs(d.z) <= kVertical * len)
            return;
        const double w = (top - bottom) / len;
        if (w < width) {
            width = w;
            dir = {d.x / len, d.y / len, d.z / len};
            support = s;
        }
    }
};

TMinZone3D flatZone(const THull3D& hull, std::span<const TPoint3d> points)
{
    TMinZone3D z;
    const auto& s = hull.spanIds();
    auto at = [&](int k) { return points[static_cast<std::size_t>(s[static_cast<std::size_t>(k)])]; };
    TPoint3d n{0.0, 0.0, 1.0};
    if (hull.flatRank() == 1) {
        const TPoint3d u = unit(sub(at(1), at(0)));
        const TPoint3d across{-u.y, u.x, 0.0};  // horizontal, across the line
        if (std::sqrt(dot(across, across)) <= kVertical) {
            z.status = TMinZone3D::Status::Vertical;
            return z;
        }
        n = unit(cross(u, across));
    } else if (hull.flatRank() == 2) {
        n = unit(cross(sub(at(1), at(0)), sub(at(2), at(0))));
        if (std::abs(n.z) <= kVertical) {
            z.status = TMinZone3D::Status::Vertical;
            return z;
        }
    }
    setPlanes(z, n, points);
    z.support = TMinZone3D::Support::Flat;
    return z;
}

} // namespace

double TZonePlane::signedDistance(const TPoint3d& p) const { return dot(normal, p) + d; }

double TZonePlane::zAt(double x, double y) const { return -(normal.x * x + normal.y * y + d) / normal.z; }

TMinZone3D MinimumZone3D(std::span<const TPoint3d> points)
{
    return MinimumZone3D(THull3D::build(points), points);
}

TMinZone3D MinimumZone3D(const THull3D& hull, std::span<const TPoint3d> points)
{
    TMinZone3D z;
    switch (hull.status()) {
    case THull3D::Status::Empty:
        return z;
    case THull3D::Status::Failed:
        z.status = TMinZone3D::Status::HullFailed;
        z.error = hull.error();
        return z;
    case THull3D::Status::Flat:
        return flatZone(hull, points);
    case THull3D::Status::Solid:
        break;
    }

    const VertexGraph g(hull, points);
    const std::vector<THullFacet>& facets = hull.facets();
    const std::size_t facetCount = facets.size();
    Best best;

    // Vertex against facet: the lowest vertex under every facet, found by
    // descent from the one under a neighbouring facet (breadth first, so the
    // start is close).
    std::vector<int> lowestUnder(facetCount, -1);
    std::vector<int> startAt(facetCount, -1);
    std::vector<int> queue;
    queue.reserve(facetCount);
    for (std::size_t root = 0; root < facetCount; ++root) {
        if (startAt[root] >= 0)
            continue;
        startAt[root] = g.local[static_cast<std::size_t>(hull.facetVertices(static_cast<int>(root))[0])];
        queue.push_back(static_cast<int>(root));
        for (std::size_t qi = queue.size() - 1; qi < queue.size(); ++qi) {
            const int f = queue[qi];
            const THullFacet& fc = facets[static_cast<std::size_t>(f)];
            const int low = g.lowest(fc.normal, startAt[static_cast<std::size_t>(f)]);
            lowestUnder[static_cast<std::size_t>(f)] = low;
            double top = -std::numeric_limits<double>::infinity();
            for (int id : hull.facetVertices(f))
                top = std::max(top, g.along(fc.normal, g.local[static_cast<std::size_t>(id)]));
            best.offer(fc.normal, top, g.along(fc.normal, low), TMinZone3D::Support::VertexFacet);
            for (int nb : hull.facetNeighbours(f)) {
                if (startAt[static_cast<std::size_t>(nb)] < 0) {
                    startAt[static_cast<std::size_t>(nb)] = low;
                    queue.push_back(nb);
                }
            }
        }
    }

    // Edge against edge: turn the direction d(t) = (1 - t) n1 + t n2 from one
    // facet of an edge to the other. The edge stays highest along d(t); the
    // lowest vertex moves on across an edge of the hull each time a neighbour
    // drops below it, and every such move is an edge facing this one.
    for (const THullEdge& e : hull.edges()) {
        const TPoint3d& n1 = facets[static_cast<std::size_t>(e.left)].normal;
        const TPoint3d& n2 = facets[static_cast<std::size_t>(e.right)].normal;
        const TPoint3d& top = g.pos[static_cast<std::size_t>(g.local[static_cast<std::size_t>(e.a)])];
        int v = lowestUnder[static_cast<std::size_t>(e.left)];
        double t = 0.0;
        for (;;) {
            const double v1 = g.along(n1, v);
            const double v2 = g.along(n2, v);
            int next = -1;
            double nextT = std::numeric_limits<double>::infinity();
            for (int k = g.start[static_cast<std::size_t>(v)]; k < g.start[static_cast<std::size_t>(v) + 1]; ++k) {
                const int u = g.adj[static_cast<std::size_t>(k)];
                // Each move lowers the value along n2, so the walk ends.
                const double b = g.along(n2, u) - v2;
                if (!(b < 0.0))
                    continue;
                const double a = g.along(n1, u) - v1;
                const double tu = a > 0.0 ? std::max(t, a / (a - b)) : t;
                if (tu < nextT) {
                    nextT = tu;
                    next = u;
                }
            }
            if (next < 0)
                break;
            t = std::min(nextT, 1.0);
            if (t > 0.0 && t < 1.0) {
                const TPoint3d d{(1.0 - t) * n1.x + t * n2.x, (1.0 - t) * n1.y + t * n2.y,
                                 (1.0 - t) * n1.z + t * n2.z};
                best.offer(d, dot(d, top), g.along(d, v), TMinZone3D::Support::EdgeEdge);
            }
            v = next;
        }
    }

    if (best.support == TMinZone3D::Support::None) {
        // Not reached for a bounded solid (its top facet is never vertical).
        z.status = TMinZone3D::Status::Vertical;
        return z;
    }
    // The chosen direction measured over every point, so that points Qhull
    // merged into a facet within round-off are inside the zone too.
    setPlanes(z, best.dir, points);
    z.support = best.support;
    return z;
}

} // namespace zyl
