#pragma once
// Per-pixel min/max reduction of long x-sorted traces, so a line of millions
// of samples is drawn from a few points per screen column.

#include <QtCore/QPointF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace zyl {

namespace chartdetail {

// The pixel columns of the range [xMin, xMax] drawn `pixelWidth` wide, as the
// reductions split points into them.
struct TReduceColumns
{
    TReduceColumns(double xMin, double xMax, int pixelWidth)
        : xMin_(xMin), width_(std::max(pixelWidth, 1)),
          pastEnd_(std::nextafter(xMax, std::numeric_limits<double>::infinity()))
    {
        const double span = xMax - xMin;
        scale_ = (span > 0 && std::isfinite(span)) ? double(width_) / span : 0.0;
    }
    long column(double x) const
    {
        return scale_ == 0.0 ? 0L : std::min(long((x - xMin_) * scale_), long(width_ - 1));
    }
    // The smallest x that falls into a column after c (exact, so a tight loop
    // can split the points as column() does); just past xMax for the last.
    double columnEnd(long c) const
    {
        const double inf = std::numeric_limits<double>::infinity();
        if (c >= width_ - 1 || scale_ == 0.0)
            return pastEnd_;
        double b = xMin_ + double(c + 1) / scale_;
        while (column(b) <= c)
            b = std::nextafter(b, inf);
        while (column(std::nextafter(b, -inf)) > c)
            b = std::nextafter(b, -inf);
        return std::min(b, pastEnd_);
    }

private:
    double xMin_;
    int width_;
    double pastEnd_;
    double scale_ = 0.0;
};

// Qt's AVX drawing routines can return with the upper halves of the vector
// registers in use; plain SSE code after that (all of ours: the program is
// built for the x86-64 baseline) then runs at a fraction of its speed on
// some processors, a 96 MB reduction after a paint in 18 ms instead of 7.
// Called where a long pass starts.
inline void clearUpperVectorState()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        __asm__ volatile("vzeroupper");
#endif
}

} // namespace chartdetail

// Reduces `points` (ascending x) to what a polyline over the visible range
// [xMin, xMax] drawn `pixelWidth` columns wide needs: per column the first,
// the lowest, the highest and the last point, in their original order and
// without repeats (at most 4 per column). The last point before the range
// and the first after it are kept when the trace reaches into the range or
// crosses it, so the line runs on to the plot edges. Points with a NaN or
// infinite coordinate are skipped. An inverted or non-finite range gives
// nothing; a zero-width range (xMin == xMax) is one column.
std::vector<QPointF> ReduceMinMax(std::span<const QPointF> points, double xMin, double xMax, int pixelWidth);

// The same, appending to `out` (cleared first) so a caller can keep its buffer.
void ReduceMinMaxInto(std::span<const QPointF> points, double xMin, double xMax, int pixelWidth,
                      std::vector<QPointF>& out);

} // namespace zyl
