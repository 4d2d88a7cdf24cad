#include "measure/geometry/hull3d.h"

#include "core/log.h"

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <string>

namespace zyl {

Q_LOGGING_CATEGORY(zylGeometryHull, "zyl.measure.hull")

namespace {

// A set is flat when no point lies farther than this, relative to the
// bounding box's diagonal, from the line or plane of the points found first.
constexpr double kFlatRelative = 1e-12;

TPoint3d sub(const TPoint3d& a, const TPoint3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const TPoint3d& a, const TPoint3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TPoint3d cross(const TPoint3d& a, const TPoint3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(const TPoint3d& a) { return std::sqrt(dot(a, a)); }

// The facets as Qhull leaves them, before the edges are paired.
struct RawHull {
    std::vector<THullFacet> facets;
    std::vector<int> vertexIds;  // per facet, in Qhull's order
};

// Reads the facets out of a finished Qhull run. Qhull reports an internal
// inconsistency by longjmp to qh->errexit, so this frame holds the setjmp and
// no object with a destructor lives between it and Qhull's calls.
int readFacets(qhT* qh, const coordT* base, RawHull* out)
{
    qh->NOerrexit = False;
    const int code = setjmp(qh->errexit);
    if (code == 0) {
        facetT* facet;
        vertexT* vertex;
        vertexT** vertexp;
        out->facets.reserve(static_cast<std::size_t>(qh->num_facets));
        out->vertexIds.reserve(static_cast<std::size_t>(qh->num_facets) * 3);
        FORALLfacets {
            setT* ordered = qh_facet3vertex(qh, facet);
            const int first = static_cast<int>(out->vertexIds.size());
            FOREACHvertex_(ordered) {
                out->vertexIds.push_back(static_cast<int>((vertex->point - base) / 3));
            }
            qh_settempfree(qh, &ordered);
            out->facets.push_back({{facet->normal[0], facet->normal[1], facet->normal[2]},
                                   facet->offset, first,
                                   static_cast<int>(out->vertexIds.size()) - first});
        }
    }
    qh->NOerrexit = True;
    return code;
}

std::string firstLines(const std::string& text, int lines)
{
    std::size_t pos = 0;
    for (int i = 0; i < lines && pos != std::string::npos; ++i) {
        pos = text.find('\n', pos);
        if (pos != std::string::npos)
            ++pos;
    }
    std::string s = pos == std::string::npos ? text : text.substr(0, pos);
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// Runs Qhull on `coords` (x y z per point). On success fills `raw`; otherwise
// returns Qhull's exit code and its first message lines in `message`.
int runQhull(std::vector<coordT>& coords, const char* extraOptions, RawHull& raw, std::string& message)
{
    std::string options = "qhull";
    if (extraOptions && *extraOptions) {
        options += ' ';
        options += extraOptions;
    }
    std::vector<char> cmd(options.begin(), options.end());
    cmd.push_back('\0');

    char* errText = nullptr;
    std::size_t errSize = 0;
    FILE* errFile = open_memstream(&errText, &errSize);

    qhT qhStore;
    qhT* qh = &qhStore;
    qh_zero(qh, errFile);
    const int numPoints = static_cast<int>(coords.size() / 3);
    int code = qh_new_qhull(qh, 3, numPoints, coords.data(), False, cmd.data(), nullptr, errFile);
    if (code == qh_ERRnone) {
        try {
            code = readFacets(qh, coords.data(), &raw);
        } catch (const std::exception& e) {
            // Only allocation throws here. The jump target is gone with
            // readFacets' frame: Qhull must not jump there while freeing.
            qh->NOerrexit = True;
            logCaught(zylGeometryHull(), "reading the hull's facets", e);
            code = qh_ERRmem;
        }
    }
    qh_freeqhull(qh, !qh_ALL);
    int curLong = 0;
    int totLong = 0;
    qh_memfreeshort(qh, &curLong, &totLong);

    if (errFile) {
        std::fclose(errFile);
        if (code != qh_ERRnone && errText)
            message = firstLines(std::string(errText, errSize), 1);
        std::free(errText);
    }
    return code;
}

} // namespace

struct THull3DBuilder {
    static void fail(THull3D& h, std::string message)
    {
        h = THull3D{};
        h.m_status = THull3D::Status::Failed;
        h.m_error = std::move(message);
        qCWarning(zylGeometryHull, "3D hull: %s", h.m_error.c_str());
    }

    // The rank of the set and the points that span it; false when a
    // coordinate is not finite.
    static bool findSpan(THull3D& h, std::span<const TPoint3d> pts)
    {
        TPoint3d lo = pts[0];
        TPoint3d hi = pts[0];
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const TPoint3d& p = pts[i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                fail(h, "point " + std::to_string(i) + " has a coordinate that is not a number");
                return false;
            }
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        const double tol = kFlatRelative * norm(sub(hi, lo));
        const TPoint3d p0 = pts[0];
        auto farthest = [&](auto&& measure) {
            std::size_t best = 0;
            double bestValue = -1.0;
            for (std::size_t i = 0; i < pts.size(); ++i) {
                const double v = measure(sub(pts[i], p0));
                if (v > bestValue) {
                    bestValue = v;
                    best = i;
                }
            }
            return std::pair{static_cast<int>(best), bestValue};
        };
        h.m_span = {0, 0, 0, 0};
        h.m_rank = 0;
        const auto [i1, d1] = farthest([](const TPoint3d& d) { return norm(d); });
        if (!(d1 > tol))
            return true;
        h.m_span[1] = i1;
        h.m_rank = 1;
        const TPoint3d u = sub(pts[static_cast<std::size_t>(i1)], p0);
        const double uLen = norm(u);
        const auto [i2, d2] = farthest([&](const TPoint3d& d) { return norm(cross(d, u)) / uLen; });
        if (!(d2 > tol))
            return true;
        h.m_span[2] = i2;
        h.m_rank = 2;
        TPoint3d n = cross(u, sub(pts[static_cast<std::size_t>(i2)], p0));
        const double nLen = norm(n);
        n = {n.x / nLen, n.y / nLen, n.z / nLen};
        const auto [i3, d3] = farthest([&](const TPoint3d& d) { return std::abs(dot(d, n)); });
        if (!(d3 > tol))
            return true;
        h.m_span[3] = i3;
        h.m_rank = 3;
        return true;
    }

    // Puts each facet's vertices counter-clockwise seen from outside, pairs
    // every directed edge with its reverse and fills edges, neighbours and
    // vertices. False when the edges do not pair up.
    static bool connect(THull3D& h, RawHull& raw, std::span<const TPoint3d> pts)
    {
        h.m_facets = std::move(raw.facets);
        h.m_facetVertexIds = std::move(raw.vertexIds);
        for (const THullFacet& f : h.m_facets) {
            if (f.count < 3)
                return false;
            int* ids = h.m_facetVertexIds.data() + f.first;
            // Newell's normal of the polygon in the order given.
            TPoint3d nw{0.0, 0.0, 0.0};
            for (int k = 0; k < f.count; ++k) {
                const TPoint3d& a = pts[static_cast<std::size_t>(ids[k])];
                const TPoint3d& b = pts[static_cast<std::size_t>(ids[(k + 1) % f.count])];
                nw.x += (a.y - b.y) * (a.z + b.z);
                nw.y += (a.z - b.z) * (a.x + b.x);
                nw.z += (a.x - b.x) * (a.y + b.y);
            }
            if (dot(nw, f.normal) < 0.0)
                std::reverse(ids, ids + f.count);
        }
        return pairEdges(h, pts.size());
    }

    static bool pairEdges(THull3D& h, std::size_t numPoints)
    {
        const std::vector<int>& ids = h.m_facetVertexIds;
        const std::size_t halfCount = ids.size();
        std::vector<int> facetOf(halfCount);
        std::vector<int> target(halfCount);
        for (std::size_t f = 0; f < h.m_facets.size(); ++f) {
            const THullFacet& fc = h.m_facets[f];
            for (int k = 0; k < fc.count; ++k) {
                const auto e = static_cast<std::size_t>(fc.first + k);
                facetOf[e] = static_cast<int>(f);
                target[e] = ids[static_cast<std::size_t>(fc.first + (k + 1) % fc.count)];
            }
        }
        // Counting sort of the half-edges by their lower vertex id, then each
        // bucket (one vertex's edges) by the upper id: the two halves of an
        // edge come out side by side, without a hash and in linear time for
        // vertices of any degree.
        auto lower = [&](std::size_t e) { return std::min(ids[e], target[e]); };
        auto upper = [&](std::size_t e) { return std::max(ids[e], target[e]); };
        std::vector<int> start(numPoints + 1, 0);
        for (std::size_t e = 0; e < halfCount; ++e)
            ++start[static_cast<std::size_t>(lower(e)) + 1];
        for (std::size_t v = 0; v < numPoints; ++v)
            start[v + 1] += start[v];
        std::vector<int> order(halfCount);
        {
            std::vector<int> fill(start.begin(), start.end() - 1);
            for (std::size_t e = 0; e < halfCount; ++e)
                order[static_cast<std::size_t>(fill[static_cast<std::size_t>(lower(e))]++)] = static_cast<int>(e);
        }
        h.m_facetNeighbourIds.assign(halfCount, -1);
        h.m_edges.clear();
        h.m_edges.reserve(halfCount / 2);
        std::vector<char> isVertex(numPoints, 0);
        for (std::size_t v = 0; v < numPoints; ++v) {
            const auto b = order.begin() + start[v];
            const auto e = order.begin() + start[v + 1];
            if (b == e)
                continue;
            isVertex[v] = 1;
            std::sort(b, e, [&](int x, int y) {
                return upper(static_cast<std::size_t>(x)) < upper(static_cast<std::size_t>(y));
            });
            if ((e - b) % 2 != 0)
                return false;
            for (auto it = b; it != e; it += 2) {
                const auto h1 = static_cast<std::size_t>(it[0]);
                const auto h2 = static_cast<std::size_t>(it[1]);
                if (upper(h1) != upper(h2) || ids[h1] != target[h2] || ids[h2] != target[h1]
                    || ids[h1] == target[h1])
                    return false;
                isVertex[static_cast<std::size_t>(upper(h1))] = 1;
                h.m_facetNeighbourIds[h1] = facetOf[h2];
                h.m_facetNeighbourIds[h2] = facetOf[h1];
                h.m_edges.push_back({ids[h1], target[h1], facetOf[h1], facetOf[h2]});
            }
        }
        h.m_vertexIds.clear();
        for (std::size_t v = 0; v < numPoints; ++v)
            if (isVertex[v])
                h.m_vertexIds.push_back(static_cast<int>(v));
        return true;
    }
};

THull3D THull3D::build(std::span<const TPoint3d> points)
{
    return build(points, nullptr);
}

THull3D THull3D::build(std::span<const TPoint3d> points, const char* extraOptions)
{
    THull3D h;
    if (points.empty())
        return h;
    if (points.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 3)) {
        THull3DBuilder::fail(h, "too many points for one hull: " + std::to_string(points.size()));
        return h;
    }
    if (!THull3DBuilder::findSpan(h, points))
        return h;
    if (h.m_rank < 3) {
        h.m_status = Status::Flat;
        return h;
    }

    std::vector<coordT> coords;
    coords.reserve(points.size() * 3);
    for (const TPoint3d& p : points) {
        coords.push_back(p.x);
        coords.push_back(p.y);
        coords.push_back(p.z);
    }
    RawHull raw;
    std::string message;
    const int code = runQhull(coords, extraOptions, raw, message);
    if (code == qh_ERRsingular) {
        // Flat within Qhull's own precision, though not within ours.
        qCInfo(zylGeometryHull, "3D hull: Qhull finds the points flat: %s", message.c_str());
        h.m_rank = 2;
        h.m_span[3] = 0;
        h.m_status = Status::Flat;
        return h;
    }
    if (code != qh_ERRnone) {
        THull3DBuilder::fail(h, "Qhull failed with code " + std::to_string(code)
                                    + (message.empty() ? std::string() : ": " + message));
        return h;
    }
    if (!THull3DBuilder::connect(h, raw, points)) {
        THull3DBuilder::fail(h, "the facets Qhull returned do not close up");
        return h;
    }
    h.m_status = Status::Solid;
    return h;
}

std::span<const int> THull3D::facetVertices(int facet) const
{
    const THullFacet& f = m_facets.at(static_cast<std::size_t>(facet));
    return {m_facetVertexIds.data() + f.first, static_cast<std::size_t>(f.count)};
}

std::span<const int> THull3D::facetNeighbours(int facet) const
{
    const THullFacet& f = m_facets.at(static_cast<std::size_t>(facet));
    return {m_facetNeighbourIds.data() + f.first, static_cast<std::size_t>(f.count)};
}

} // namespace zyl
