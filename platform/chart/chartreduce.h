#pragma once
// Per-pixel min/max reduction of long x-sorted traces, so a line of millions
// of samples is drawn from a few points per screen column.

#include <QtCore/QPointF>

#include <algorithm>
#include <bit>
#include <cstdint>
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
    // Searched among the doubles taken in order as integers: from the
    // estimate outwards in growing steps, then halving. Stepping one double
    // at a time takes for ever where a column ends at 0 (every double down to
    // the smallest subnormal lies in between); this takes a few steps next
    // to the estimate and at most about 130 anywhere.
    double columnEnd(long c) const
    {
        if (c >= width_ - 1 || scale_ == 0.0)
            return pastEnd_;
        using U = std::uint64_t;
        const U first = orderKey(xMin_), last = orderKey(pastEnd_);
        const U guess = orderKey(std::clamp(xMin_ + double(c + 1) / scale_, xMin_, pastEnd_));
        const auto after = [&](U k) { return column(fromOrderKey(k)) > c; };
        // lo still in column c (or xMin), hi past it (or just past xMax).
        U lo = first, hi = last;
        if (after(guess)) {
            hi = guess;
            for (U step = 1; hi - first > step; step *= 2) {
                if (!after(hi - step)) {
                    lo = hi - step;
                    break;
                }
                hi -= step;
            }
        } else {
            lo = guess;
            for (U step = 1; last - lo > step; step *= 2) {
                if (after(lo + step)) {
                    hi = lo + step;
                    break;
                }
                lo += step;
            }
        }
        while (hi - lo > 1) {
            const U mid = lo + (hi - lo) / 2;
            (after(mid) ? hi : lo) = mid;
        }
        return std::min(fromOrderKey(hi), pastEnd_);
    }

private:
    // Doubles in their order as unsigned integers (-0 and 0 alike): the
    // negative ones below 2^63, mirrored, the others from 2^63 up.
    static std::uint64_t orderKey(double x)
    {
        constexpr std::uint64_t sign = std::uint64_t(1) << 63;
        const auto bits = std::bit_cast<std::uint64_t>(x);
        return bits & sign ? sign - (bits & ~sign) : sign + bits;
    }
    static double fromOrderKey(std::uint64_t k)
    {
        constexpr std::uint64_t sign = std::uint64_t(1) << 63;
        return std::bit_cast<double>(k >= sign ? k - sign : sign | (sign - k));
    }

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
