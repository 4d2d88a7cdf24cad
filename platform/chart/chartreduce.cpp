#include "platform/chart/chartreduce.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyl {

namespace {

bool finite2(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

void ReduceMinMaxInto(std::span<const QPointF> points, double xMin, double xMax, int pixelWidth,
                      std::vector<QPointF>& out)
{
    out.clear();
    if (points.empty() || !std::isfinite(xMin) || !std::isfinite(xMax) || xMax < xMin)
        return;
    const int width = std::max(pixelWidth, 1);
    const size_t n = points.size();
    const double inf = std::numeric_limits<double>::infinity();

    // First point not left of the range. A NaN x compares as "not less", so the
    // search can only land early; the scan below skips what lies left of xMin.
    size_t i = size_t(std::lower_bound(points.begin(), points.end(), xMin,
                                       [](const QPointF& p, double v) { return p.x() < v; }) -
                      points.begin());

    // The last valid point left of the range (walk back over NaNs).
    long before = -1;
    for (long k = long(i) - 1; k >= 0; --k) {
        if (finite2(points[size_t(k)])) {
            before = k;
            break;
        }
    }

    const double span = xMax - xMin;
    const double scale = (span > 0 && std::isfinite(span)) ? double(width) / span : 0.0;
    auto column = [&](double x) {
        return scale == 0.0 ? 0L : std::min(long((x - xMin) * scale), long(width - 1));
    };
    const double pastEnd = std::nextafter(xMax, inf); // first x right of the range
    // Smallest x that falls into a column after c (exact, so the tight loop
    // below splits the points as column() does).
    auto columnEnd = [&](long c) {
        if (c >= width - 1 || scale == 0.0)
            return pastEnd;
        double b = xMin + double(c + 1) / scale;
        while (column(b) <= c)
            b = std::nextafter(b, inf);
        while (column(std::nextafter(b, -inf)) > c)
            b = std::nextafter(b, -inf);
        return std::min(b, pastEnd);
    };

    long after = -1;
    bool any = false;
    while (i < n) {
        const QPointF& p = points[i];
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
            out.push_back(points[size_t(before)]);
        any = true;

        // One column: first, lowest, highest and last point.
        const double end = columnEnd(column(p.x()));
        size_t first = i, lo = i, hi = i, last = i;
        double mn = p.y(), mx = p.y();
        for (++i; i < n; ++i) {
            const double x = points[i].x();
            if (!(x < end)) {
                if (std::isnan(x))
                    continue;
                break;
            }
            const double y = points[i].y();
            if (!std::isfinite(y) || !std::isfinite(x))
                continue;
            last = i;
            if (y < mn) {
                mn = y;
                lo = i;
            }
            if (y > mx) {
                mx = y;
                hi = i;
            }
        }
        size_t idx[4] = {first, std::min(lo, hi), std::max(lo, hi), last};
        size_t prev = size_t(-1);
        for (size_t k : idx) {
            if (k != prev)
                out.push_back(points[k]);
            prev = k;
        }
    }
    if (any) {
        if (after >= 0)
            out.push_back(points[size_t(after)]);
    } else if (before >= 0 && after >= 0) {
        // Nothing inside, but the line crosses the range.
        out.push_back(points[size_t(before)]);
        out.push_back(points[size_t(after)]);
    }
}

std::vector<QPointF> ReduceMinMax(std::span<const QPointF> points, double xMin, double xMax, int pixelWidth)
{
    std::vector<QPointF> out;
    ReduceMinMaxInto(points, xMin, xMax, pixelWidth, out);
    return out;
}

} // namespace zyl
