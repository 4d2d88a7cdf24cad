#include "platform/chart/chartreduce.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyl {

namespace {

bool finite2(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

static_assert(sizeof(QPointF) == 2 * sizeof(double), "QPointF is read as two doubles");

// Whether all four points q[0..3] count for a column that ends at `end` (x
// before it, x and y finite), and then their lowest and highest y. One
// branch for four points: the loop over a column runs at memory speed.
inline bool fourInColumn(const QPointF* q, double end, double& fourMin, double& fourMax)
{
#if defined(__SSE2__)
    // Lane 0 of a point is x, lane 1 y: x < end (false for NaN) and y < inf,
    // |x| and |y| at most the largest double.
    const __m128d limit = _mm_set_pd(std::numeric_limits<double>::infinity(), end);
    const __m128d maxv = _mm_set1_pd(std::numeric_limits<double>::max());
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const double* d = reinterpret_cast<const double*>(q);
    const __m128d p0 = _mm_loadu_pd(d), p1 = _mm_loadu_pd(d + 2), p2 = _mm_loadu_pd(d + 4), p3 = _mm_loadu_pd(d + 6);
    auto counts = [&](__m128d v) {
        return _mm_and_pd(_mm_cmplt_pd(v, limit), _mm_cmple_pd(_mm_and_pd(v, absMask), maxv));
    };
    const __m128d all = _mm_and_pd(_mm_and_pd(counts(p0), counts(p1)), _mm_and_pd(counts(p2), counts(p3)));
    if (_mm_movemask_pd(all) != 3)
        return false;
    const __m128d vmin = _mm_min_pd(_mm_min_pd(p0, p1), _mm_min_pd(p2, p3));
    const __m128d vmax = _mm_max_pd(_mm_max_pd(p0, p1), _mm_max_pd(p2, p3));
    fourMin = _mm_cvtsd_f64(_mm_unpackhi_pd(vmin, vmin));
    fourMax = _mm_cvtsd_f64(_mm_unpackhi_pd(vmax, vmax));
    return true;
#else
    const double big = std::numeric_limits<double>::max();
    bool ok = true;
    for (int k = 0; k < 4; ++k)
        ok = ok & (q[k].x() < end) & (std::fabs(q[k].x()) <= big) & (std::fabs(q[k].y()) <= big);
    if (!ok)
        return false;
    const double a = std::min(q[0].y(), q[1].y()), b = std::min(q[2].y(), q[3].y());
    const double c = std::max(q[0].y(), q[1].y()), e = std::max(q[2].y(), q[3].y());
    fourMin = std::min(a, b);
    fourMax = std::max(c, e);
    return true;
#endif
}

} // namespace

void ReduceMinMaxInto(std::span<const QPointF> points, double xMin, double xMax, int pixelWidth,
                      std::vector<QPointF>& out)
{
    out.clear();
    if (points.empty() || !std::isfinite(xMin) || !std::isfinite(xMax) || xMax < xMin)
        return;
    chartdetail::clearUpperVectorState();
    const chartdetail::TReduceColumns cols(xMin, xMax, pixelWidth);
    const size_t n = points.size();
    const QPointF* pts = points.data();

    // First point not left of the range. A NaN x compares as "not less", so the
    // search can only land early; the scan below skips what lies left of xMin.
    size_t i = size_t(std::lower_bound(points.begin(), points.end(), xMin,
                                       [](const QPointF& p, double v) { return p.x() < v; }) -
                      points.begin());

    // The last valid point left of the range (walk back over NaNs).
    long before = -1;
    for (long k = long(i) - 1; k >= 0; --k) {
        if (finite2(pts[size_t(k)])) {
            before = k;
            break;
        }
    }

    long after = -1;
    bool any = false;
    while (i < n) {
        const QPointF& p = pts[i];
        if (!finite2(p)) {
            ++i;
            continue;
        }
        if (p.x() < xMin) { // only after a NaN-disturbed search
            before = long(i++);
            continue;
        }
        if (p.x() > xMax) {
            after = long(i);
            break;
        }
        if (!any && before >= 0)
            out.push_back(pts[size_t(before)]);
        any = true;

        // One column: first, lowest, highest and last point, in one pass.
        const double end = cols.columnEnd(cols.column(p.x()));
        size_t first = i, lo = i, hi = i, last = i;
        // An extreme found four points at a time is the first of its value
        // in those four: looked up once the column is done.
        bool loInFour = false, hiInFour = false;
        double mn = p.y(), mx = p.y();
        ++i;
        for (;;) {
            double fourMin = 0, fourMax = 0;
            for (; i + 4 <= n && fourInColumn(pts + i, end, fourMin, fourMax); i += 4) {
                if (fourMin < mn) {
                    mn = fourMin;
                    lo = i;
                    loInFour = true;
                }
                if (fourMax > mx) {
                    mx = fourMax;
                    hi = i;
                    hiInFour = true;
                }
                last = i + 3;
            }
            if (i >= n)
                break;
            const double x = pts[i].x();
            if (!(x < end)) {
                if (std::isnan(x)) {
                    ++i;
                    continue;
                }
                break;
            }
            const double y = pts[i].y();
            if (std::isfinite(y) && std::isfinite(x)) {
                last = i;
                if (y < mn) {
                    mn = y;
                    lo = i;
                    loInFour = false;
                }
                if (y > mx) {
                    mx = y;
                    hi = i;
                    hiInFour = false;
                }
            }
            ++i;
        }
        if (loInFour)
            while (pts[lo].y() != mn)
                ++lo;
        if (hiInFour)
            while (pts[hi].y() != mx)
                ++hi;
        size_t idx[4] = {first, std::min(lo, hi), std::max(lo, hi), last};
        size_t prev = size_t(-1);
        for (size_t k : idx) {
            if (k != prev)
                out.push_back(pts[k]);
            prev = k;
        }
    }
    if (any) {
        if (after >= 0)
            out.push_back(pts[size_t(after)]);
    } else if (before >= 0 && after >= 0) {
        // Nothing inside, but the line crosses the range.
        out.push_back(pts[size_t(before)]);
        out.push_back(pts[size_t(after)]);
    }
}

std::vector<QPointF> ReduceMinMax(std::span<const QPointF> points, double xMin, double xMax, int pixelWidth)
{
    std::vector<QPointF> out;
    ReduceMinMaxInto(points, xMin, xMax, pixelWidth, out);
    return out;
}

} // namespace zyl
