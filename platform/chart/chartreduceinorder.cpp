#include "platform/chart/chartreduceinorder.h"

#include "platform/chart/chartreduce.h"

#include <algorithm>
#include <cmath>

namespace zyl {

void ReduceMinMaxInOrderInto(std::span<const QPointF> points, double xMin, double xMax, int pixelWidth,
                             std::vector<QPointF>& out)
{
    out.clear();
    if (points.empty() || !std::isfinite(xMin) || !std::isfinite(xMax) || xMax < xMin)
        return;
    chartdetail::clearUpperVectorState();
    const int width = std::max(pixelWidth, 1);
    const double span = xMax - xMin;
    const double scale = (span > 0 && std::isfinite(span)) ? double(width) / span : 0.0;
    // Column of a point: -1 left of the range, width right of it.
    auto column = [&](double x) -> long {
        if (x < xMin)
            return -1;
        if (x > xMax)
            return width;
        return scale == 0.0 ? 0L : std::min(long((x - xMin) * scale), long(width - 1));
    };

    const size_t n = points.size();
    size_t i = 0;
    while (i < n && !(std::isfinite(points[i].x()) && std::isfinite(points[i].y())))
        ++i;
    while (i < n) {
        const long c = column(points[i].x());
        size_t first = i, lo = i, hi = i, last = i;
        double mn = points[i].y(), mx = mn;
        for (++i; i < n; ++i) {
            const QPointF& p = points[i];
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                continue;
            if (column(p.x()) != c)
                break;
            last = i;
            if (p.y() < mn) {
                mn = p.y();
                lo = i;
            }
            if (p.y() > mx) {
                mx = p.y();
                hi = i;
            }
        }
        const bool outside = c < 0 || c >= width;
        size_t idx[4] = {first, std::min(lo, hi), std::max(lo, hi), last};
        if (outside)
            idx[1] = idx[2] = first; // only where the line leaves and enters
        size_t prev = size_t(-1);
        for (size_t k : idx) {
            if (k != prev)
                out.push_back(points[k]);
            prev = k;
        }
    }
    // A line that never reaches the range, nor crosses it, shows nothing.
    const bool anyInside = std::any_of(out.begin(), out.end(), [&](const QPointF& p) {
        const long c = column(p.x());
        return c >= 0 && c < width;
    });
    if (!anyInside) {
        bool crosses = false;
        for (size_t k = 1; k < out.size() && !crosses; ++k)
            crosses = (column(out[k - 1].x()) < 0) != (column(out[k].x()) < 0);
        if (!crosses)
            out.clear();
    }
}

std::vector<QPointF> ReduceMinMaxInOrder(std::span<const QPointF> points, double xMin, double xMax, int pixelWidth)
{
    std::vector<QPointF> out;
    ReduceMinMaxInOrderInto(points, xMin, xMax, pixelWidth, out);
    return out;
}

} // namespace zyl
