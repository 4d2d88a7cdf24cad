#include "measure/geometry/hull2d.h"

#include "core/numberformat.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace zyl {

namespace {

// The tolerant comparison of TUtils::CompareDoubleValues, inlined for the
// sort and the scans (the same results, NaN never the same nor above).
inline bool same(double a, double b)
{
    if (a == b)
        return true;
    if (std::isinf(a) || std::isinf(b))
        return false;
    return std::fabs(a - b) <= std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
}

inline bool above(double a, double b) { return a > b && !same(a, b); }

// Merge sort on Compare. The tolerant ordering is not transitive (a chain of
// x values each within tolerance of the next), which a quicksort may answer
// by running off the array; merging only ever compares within its ranges.
void tolerantSort(std::vector<TDoubleCoord>& v)
{
    const std::size_t n = v.size();
    if (n < 2)
        return;
    auto sorted = [&](bool descending) {
        for (std::size_t i = 1; i < n; ++i) {
            const int c = TConvexHull2D::Compare(v[i - 1], v[i]);
            if (descending ? c < 0 : c > 0)
                return false;
        }
        return true;
    };
    // Profiles usually arrive in measuring order, one way or the other.
    if (sorted(false))
        return;
    if (sorted(true)) {
        std::reverse(v.begin(), v.end());
        return;
    }
    // Exact x then y is a sound ordering for a quicksort when no coordinate
    // is NaN, and agrees with the tolerant one unless x values within the
    // tolerance of each other hold y values the other way round.
    const bool numbers = std::none_of(v.begin(), v.end(), [](const TDoubleCoord& p) {
        return std::isnan(p.x) || std::isnan(p.y);
    });
    if (numbers) {
        std::sort(v.begin(), v.end(), [](const TDoubleCoord& a, const TDoubleCoord& b) {
            return a.x < b.x || (a.x == b.x && a.y < b.y);
        });
        if (sorted(false))
            return;
    }
    std::vector<TDoubleCoord> buffer(n);
    std::vector<TDoubleCoord>* from = &v;
    std::vector<TDoubleCoord>* to = &buffer;
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                (*to)[k++] = TConvexHull2D::Compare((*from)[j], (*from)[i]) < 0 ? (*from)[j++] : (*from)[i++];
            while (i < mid)
                (*to)[k++] = (*from)[i++];
            while (j < hi)
                (*to)[k++] = (*from)[j++];
        }
        std::swap(from, to);
    }
    if (from != &v)
        v.swap(buffer);
}

// The candidate line's scan over every hull entry, in order: the farthest
// entry whose distance is not the same as 0, a later entry replacing it only
// when it compares above. `widest` is the plain maximum of those distances.
struct EdgeScan {
    double farthest = -1.0;
    int farthestId = 0;
    double widest = -1.0;
};

EdgeScan scanEdge(const TStraightLine& line, const std::vector<TDoubleCoord>& hull)
{
    EdgeScan r;
    for (std::size_t j = 0; j < hull.size(); ++j) {
        const double e = line.GetDistance(hull[j]);
        if (same(e, 0.0))
            continue;
        if (above(e, r.farthest)) {
            r.farthest = e;
            r.farthestId = static_cast<int>(j);
        }
        if (e > r.widest)
            r.widest = e;
    }
    return r;
}

// Two candidate widths further apart than this cannot be confused by the
// tolerant comparisons of the zone search (four times the tolerance of the
// larger).
inline double separation(double larger) { return 4.0 * std::max(1e-12, 1e-12 * std::fabs(larger)); }

} // namespace

QString TDoubleCoord::ToString() const { return formatGeneral(x) + QLatin1Char(',') + formatGeneral(y); }

// ---- TConvexHull2D ----

int TConvexHull2D::Compare(const TDoubleCoord& left, const TDoubleCoord& right)
{
    if (!same(left.x, right.x))
        return above(left.x, right.x) ? 1 : -1;
    if (above(left.y, right.y))
        return 1;
    return same(left.y, right.y) ? 0 : -1;
}

void TConvexHull2D::Restart(std::span<const TDoubleCoord> points)
{
    FPointList.assign(points.begin(), points.end());
    tolerantSort(FPointList);
}

void TConvexHull2D::GenerateConvexHull2D()
{
    std::vector<TDoubleCoord>& H = FConvexHullPointList;
    H.clear();
    const std::vector<TDoubleCoord>& P = FPointList;
    const int n = static_cast<int>(P.size());
    if (n == 0)
        throw std::out_of_range("convex hull of no points");
    H.reserve(P.size() + 1);

    const int minmin = 0;
    int minmax = 0;
    while (minmax + 1 < n && same(P[minmax + 1].x, P[0].x))
        ++minmax;
    if (minmax == n - 1) {
        H.push_back(P[minmin]);
        if (!same(P[minmax].y, P[minmin].y))
            H.push_back(P[minmax]);
        H.push_back(P[minmin]);
        return;
    }

    const int maxmax = n - 1;
    int maxmin = n - 1;
    while (maxmin - 1 >= 0 && same(P[maxmin - 1].x, P[n - 1].x))
        --maxmin;

    // Lower chain.
    H.push_back(P[minmin]);
    for (int i = minmax + 1; i <= maxmin; ++i) {
        if (isLeft(P[minmin], P[maxmin], P[i]) >= 0 && i < maxmin)
            continue;
        while (H.size() >= 2 && isLeft(H[H.size() - 2], H.back(), P[i]) <= 0)
            H.pop_back();
        H.push_back(P[i]);
    }

    if (maxmax != maxmin)
        H.push_back(P[maxmax]);
    const std::size_t bot = H.size() - 1;

    // Upper chain.
    for (int i = maxmin - 1; i >= minmax; --i) {
        if (isLeft(P[maxmax], P[minmax], P[i]) >= 0 && i > minmax)
            continue;
        while (H.size() - 1 > bot && isLeft(H[H.size() - 2], H.back(), P[i]) <= 0)
            H.pop_back();
        H.push_back(P[i]);
    }

    if (minmax != minmin)
        H.push_back(P[minmin]);
}

// ---- TStraightLine ----

TStraightLine::TStraightLine(const TDoubleCoord& p, const TDoubleCoord& q)
{
    if (same(p.x, q.x))
        return;
    FA = p.y - q.y;
    FB = q.x - p.x;
    FC = p.x * q.y - q.x * p.y;
}

double TStraightLine::GetY(double x) const
{
    if (same(FB, 0.0))
        return 0.0;
    return -(FA * x + FC) / FB;
}

TDoubleCoord TStraightLine::ProjectionOfPoint(const TDoubleCoord& p) const
{
    const TDoubleCoord q{0.0, GetY(0.0)};
    const double s = FB * FB + FA * FA;
    if (same(s, 0.0))
        return {};
    const double t = (-FB * (p.x - q.x) + FA * (p.y - q.y)) / s;
    return {q.x - t * FB, q.y + t * FA};
}

TStraightLine TStraightLine::GetParallelStraightLineGoingThroughPoint(const TDoubleCoord& p) const
{
    return TStraightLine(FA, FB, -(FA * p.x + FB * p.y));
}

TDoubleCoord TStraightLine::GetTranslation(const TDoubleCoord& p) const
{
    const long double ax = 0.0L, ay = GetY(0.0);
    const long double bx = 5.0L, by = GetY(5.0);
    const long double side = (bx - ax) * (p.y - ay) - (by - ay) * (p.x - ax);
    const double sign = side < -1e-16L ? -1.0 : 1.0;
    return {ProjectionOfPoint(p).x, sign * GetDistance(p)};
}

// ---- TMinZone2D ----

void TMinZone2D::Calculate()
{
    GenerateConvexHull();
    GenerateLines();
    SearchMaxDistance();
    CreateParallelLines();
}

void TMinZone2D::GenerateConvexHull()
{
    FConvexHull.Restart(FPoints);
    FConvexHull.GenerateConvexHull2D();
}

void TMinZone2D::GenerateLines()
{
    const std::vector<TDoubleCoord>& H = FConvexHull.ConvexHullPointList();
    FLineList.clear();
    if (H.size() < 2)
        return;
    FLineList.reserve(H.size() - 1);
    for (std::size_t i = 0; i + 1 < H.size(); ++i)
        FLineList.emplace_back(H[i], H[i + 1]);
}

// The candidate of each edge is its farthest hull entry; the narrowest
// candidate wins, the earlier edge on a tie. Rotating calipers find every
// edge's farthest vertex in one turn round the hull. Only the edges whose
// widths cannot be told apart from the narrowest by the tolerant comparisons
// are then scanned entry by entry and compared in edge order, which gives
// exactly the choice the full comparison of every edge with every entry
// would give: an edge further away than that never replaces one of them and
// is always replaced by the first of them. The first candidate is taken
// whatever its width: kNoZone only stands for "no candidate", never for a
// width a zone cannot have.
void TMinZone2D::SearchMaxDistance()
{
    FMaxDistance = kNoZone;
    FFound = false;
    FMaxLineId = 0;
    FMaxPointId = 0;
    const std::vector<TDoubleCoord>& H = FConvexHull.ConvexHullPointList();
    const int edges = static_cast<int>(FLineList.size());
    if (edges == 0)
        return;
    // Beyond 1e150 products of coordinates may overflow.
    for (const TDoubleCoord& p : H) {
        if (!(std::fabs(p.x) < 1e150) || !(std::fabs(p.y) < 1e150)) {
            SearchMaxDistanceAllEdges();
            return;
        }
    }

    // Per edge the distance of its widest hull entry: a lower bound from the
    // caliper walk until the edge was scanned; negative for an edge that is
    // no candidate.
    std::vector<double> width(static_cast<std::size_t>(edges), -1.0);
    std::vector<unsigned char> scanned(static_cast<std::size_t>(edges), 0);
    std::vector<std::pair<int, EdgeScan>> scans;
    auto scan = [&](int i) {
        const EdgeScan r = scanEdge(FLineList[static_cast<std::size_t>(i)], H);
        scanned[static_cast<std::size_t>(i)] = 1;
        width[static_cast<std::size_t>(i)] = above(r.farthest, 0.0) ? r.widest : -1.0;
        scans.emplace_back(i, r);
    };

    // The hull is closed: H.back() repeats H[0], so the vertices are
    // H[0 .. edges-1] taken round.
    const int vertices = edges;
    long long j = 0; // antipodal vertex, counted on without wrapping
    for (int i = 0; i < edges; ++i) {
        const TStraightLine& line = FLineList[static_cast<std::size_t>(i)];
        const double s = line.A() * line.A() + line.B() * line.B();
        if (s <= 1e-12)
            continue; // no line: every distance is 0, never a candidate
        if (j < i + 1)
            j = i + 1;
        std::size_t at = static_cast<std::size_t>(j % vertices);
        double d = line.GetDistance(H[at]);
        while (j < i + vertices) {
            const std::size_t nextAt = at + 1 == static_cast<std::size_t>(vertices) ? 0 : at + 1;
            const double next = line.GetDistance(H[nextAt]);
            // Near the edge itself distances are round-off; only a drop
            // from a real distance marks the farthest vertex.
            if (!(next >= d) && d > 2e-12)
                break;
            d = next;
            at = nextAt;
            ++j;
        }
        if (d > 2e-12)
            width[static_cast<std::size_t>(i)] = d;
        else
            scan(i); // too close to "the same as 0" to judge from one vertex
    }

    // Narrowest group: the candidates chained to the narrowest by gaps no
    // wider than the separation, and a gap wider than it to all others.
    std::vector<int> group;
    auto byWidth = [&](int a, int b) { return width[static_cast<std::size_t>(a)] < width[static_cast<std::size_t>(b)]; };
    for (;;) {
        double narrowest = std::numeric_limits<double>::infinity();
        for (double w : width)
            if (w >= 0.0)
                narrowest = std::min(narrowest, w);
        if (narrowest == std::numeric_limits<double>::infinity())
            return; // no candidate: no zone

        double window = 1e-9 * std::max(1.0, narrowest);
        for (;;) {
            group.clear();
            double beyond = std::numeric_limits<double>::infinity();
            for (int i = 0; i < edges; ++i) {
                const double w = width[static_cast<std::size_t>(i)];
                if (w < 0.0)
                    continue;
                if (w <= narrowest + window)
                    group.push_back(i);
                else
                    beyond = std::min(beyond, w);
            }
            std::sort(group.begin(), group.end(), byWidth);
            std::size_t end = 1;
            while (end < group.size()) {
                const double w = width[static_cast<std::size_t>(group[end])];
                if (w - width[static_cast<std::size_t>(group[end - 1])] > separation(w))
                    break;
                ++end;
            }
            const double top = width[static_cast<std::size_t>(group[end - 1])];
            if (end < group.size() || std::isinf(beyond) || beyond - top > separation(beyond)) {
                group.resize(end);
                break;
            }
            window *= 1024.0;
        }

        bool allScanned = true;
        for (int i : group) {
            if (!scanned[static_cast<std::size_t>(i)]) {
                scan(i);
                allScanned = false;
            }
        }
        if (allScanned)
            break;
    }

    std::sort(group.begin(), group.end());
    std::sort(scans.begin(), scans.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i : group) {
        const auto found = std::lower_bound(scans.begin(), scans.end(), i,
                                            [](const auto& s, int id) { return s.first < id; });
        const EdgeScan& r = found->second;
        if (above(r.farthest, 0.0) && (!FFound || above(FMaxDistance, r.farthest))) {
            FMaxDistance = r.farthest;
            FFound = true;
            FMaxLineId = i;
            FMaxPointId = r.farthestId;
        }
    }
}

// Every candidate line against every hull entry. Used where the caliper
// walk cannot be trusted (a coordinate that is not a number or so large that
// its products overflow).
void TMinZone2D::SearchMaxDistanceAllEdges()
{
    FMaxDistance = kNoZone;
    FFound = false;
    FMaxLineId = 0;
    FMaxPointId = 0;
    const std::vector<TDoubleCoord>& H = FConvexHull.ConvexHullPointList();
    for (std::size_t i = 0; i < FLineList.size(); ++i) {
        const EdgeScan scan = scanEdge(FLineList[i], H);
        if (above(scan.farthest, 0.0) && (!FFound || above(FMaxDistance, scan.farthest))) {
            FMaxDistance = scan.farthest;
            FFound = true;
            FMaxLineId = static_cast<int>(i);
            FMaxPointId = scan.farthestId;
        }
    }
}

void TMinZone2D::CreateParallelLines()
{
    const std::vector<TDoubleCoord>& H = FConvexHull.ConvexHullPointList();
    FStraightLine1 = FLineList.at(static_cast<std::size_t>(FMaxLineId));
    FStraightLine2 = FStraightLine1.GetParallelStraightLineGoingThroughPoint(H.at(static_cast<std::size_t>(FMaxPointId)));
    FMeanLine = TStraightLine(FStraightLine1.A(), FStraightLine1.B(), (FStraightLine1.C() + FStraightLine2.C()) / 2.0);
}

} // namespace zyl
