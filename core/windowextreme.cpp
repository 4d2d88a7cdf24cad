#include "core/windowextreme.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zyl {

namespace {

// Every window starting in [from, to), each value slid through once; a
// window holding a value that is not finite is passed over. Later windows
// replace `best` only when they spread less, so of equal ones the earliest
// stays as long as the calls go in order.
void slideWindows(std::span<const double> v, std::size_t length, std::size_t from, std::size_t to,
                  TLeastSpread& best)
{
    const std::size_t end = to + length - 1;  // past the last value of the last window
    std::size_t i = from;
    while (i < end) {
        // A stretch of finite values from i: the windows inside it.
        const std::size_t start = i;
        TWindowMin lows(length);
        TWindowMax highs(length);
        for (; i < end; ++i) {
            const double x = v[i];
            if (!std::isfinite(x))
                break;
            lows.push(x);
            highs.push(x);
            if (!lows.full())
                continue;
            const double lo = lows.value();
            const double hi = highs.value();
            if (hi - lo < best.spread())
                best = {true, start + lows.first(), lo, hi};
        }
        ++i;  // past the value that is not finite
    }
}

struct Block {
    double lo;
    double hi;
    bool finite;
};

// Values a block's extremes read: one of a stride, each on a cache line of
// its own, so most of a long recording is never brought in from memory.
constexpr std::size_t kStride = 32;

// Extremes of every kStride-th value of blocks of `size` values (the first
// of each block among them), and whether those are finite. Read so, a block
// gives a lower bound of the spread of any window that holds it whole.
std::vector<Block> blockExtremes(std::span<const double> v, std::size_t size)
{
    const std::size_t n = v.size();
    std::vector<Block> blocks;
    blocks.reserve((n + size - 1) / size);
    for (std::size_t a = 0; a < n; a += size) {
        const std::size_t e = std::min(n, a + size);
        double lo = v[a], hi = v[a];
        double zero = 0.0;  // x - x: 0 for a finite x, NaN for any other
        for (std::size_t i = a; i < e; i += kStride) {
            const double x = v[i];
            lo = x < lo ? x : lo;
            hi = x > hi ? x : hi;
            zero += x - x;
        }
        blocks.push_back({lo, hi, zero == 0.0});
    }
    return blocks;
}

// Spread of what blocks [a, b] read; infinity when one read a value that is
// not finite.
double blocksSpread(const std::vector<Block>& blocks, std::size_t a, std::size_t b)
{
    double lo = blocks[a].lo, hi = blocks[a].hi;
    for (std::size_t j = a; j <= b; ++j) {
        if (!blocks[j].finite)
            return std::numeric_limits<double>::infinity();
        lo = std::min(lo, blocks[j].lo);
        hi = std::max(hi, blocks[j].hi);
    }
    return hi - lo;
}

// Spread of the window [first, first + length); infinity when it holds a
// value that is not finite.
double windowSpread(std::span<const double> v, std::size_t first, std::size_t length)
{
    double lo = v[first], hi = v[first];
    for (std::size_t i = first; i < first + length; ++i) {
        const double x = v[i];
        if (!std::isfinite(x))
            return std::numeric_limits<double>::infinity();
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    return hi - lo;
}

} // namespace

TLeastSpread LeastSpreadWindow(std::span<const double> values, std::size_t length)
{
    TLeastSpread best;
    const std::size_t n = values.size();
    if (length == 0 || length > n)
        return best;
    const std::size_t starts = n - length + 1;
    const std::size_t size = length / 8;
    if (size < 8) {
        slideWindows(values, length, 0, starts, best);
        return best;
    }

    // Windows starting in block k hold blocks k+1 .. k+whole whole: their
    // spread is at least what those blocks read. The window starting where
    // that bound is least spreads by some amount, and no window whose bound
    // lies above it can be the quietest.
    const std::vector<Block> blocks = blockExtremes(values, size);
    const std::size_t whole = length / size - 1;
    const std::size_t ranges = (starts + size - 1) / size;
    std::vector<double> least(ranges);
    std::size_t likely = 0;
    for (std::size_t k = 0; k < ranges; ++k) {
        least[k] = blocksSpread(blocks, k + 1, k + whole);
        if (least[k] < least[likely])
            likely = k;
    }
    const double bound = windowSpread(values, likely * size, length);

    // Slide through the ranges whose least spread can reach the bound; a
    // range whose whole blocks hold a value that is not finite holds no
    // window to take.
    std::size_t k = 0;
    while (k < ranges) {
        const auto candidate = [&](std::size_t r) { return std::isfinite(least[r]) && least[r] <= bound; };
        if (!candidate(k)) {
            ++k;
            continue;
        }
        std::size_t last = k;
        while (last + 1 < ranges && candidate(last + 1))
            ++last;
        slideWindows(values, length, k * size, std::min(starts, (last + 1) * size), best);
        k = last + 1;
    }
    return best;
}

} // namespace zyl
