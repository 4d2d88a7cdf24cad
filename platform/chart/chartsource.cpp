#include "platform/chart/chartsource.h"

#include "platform/chart/chartreduce.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyl {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A finite value as such; anything else as +inf for a minimum, -inf for a
// maximum. Branch-free, so the block loops vectorise.
inline double orHigh(double v)
{
    return std::fabs(v) <= std::numeric_limits<double>::max() ? v : kInf;
}
inline double orLow(double v)
{
    return std::fabs(v) <= std::numeric_limits<double>::max() ? v : -kInf;
}

} // namespace

// ================================================================ source

double TChartSource::y(std::size_t i) const
{
    double v;
    ys(i, 1, &v);
    return v;
}

std::size_t TChartSource::lowerBound(double v, std::size_t from, std::size_t to) const
{
    while (from < to) {
        const std::size_t mid = from + (to - from) / 2;
        if (x(mid) < v)
            from = mid + 1;
        else
            to = mid;
    }
    return from;
}

// ================================================================ pyramid

void TMinMaxPyramid::clear()
{
    levels_.clear();
    levels_.shrink_to_fit();
    n_ = 0;
}

std::size_t TMinMaxPyramid::bytes() const
{
    std::size_t b = 0;
    for (const auto& l : levels_)
        b += l.capacity() * sizeof(TMinMax);
    return b;
}

void TMinMaxPyramid::build(const TChartSource& source)
{
    chartdetail::clearUpperVectorState();
    clear();
    n_ = source.size();
    // A short line is read whole faster than a pyramid is made.
    if (n_ < kBase * kFan)
        return;
    std::vector<TMinMax> base((n_ + kBase - 1) / kBase);
    static_assert(kChartSourceBlock % kBase == 0);
    double buf[kChartSourceBlock];
    for (std::size_t from = 0; from < n_; from += kChartSourceBlock) {
        const std::size_t c = std::min(kChartSourceBlock, n_ - from);
        source.ys(from, c, buf);
        for (std::size_t b = 0; b < c; b += kBase) {
            const std::size_t e = std::min(c, b + kBase);
            double mn = kInf, mx = -kInf;
            for (std::size_t k = b; k < e; ++k) {
                mn = std::min(mn, orHigh(buf[k]));
                mx = std::max(mx, orLow(buf[k]));
            }
            base[(from + b) / kBase] = {mn, mx};
        }
    }
    levels_.push_back(std::move(base));
    while (levels_.back().size() > kFan) {
        const std::vector<TMinMax>& below = levels_.back();
        std::vector<TMinMax> up((below.size() + kFan - 1) / kFan);
        for (std::size_t k = 0; k < up.size(); ++k) {
            double mn = kInf, mx = -kInf;
            for (std::size_t c = k * kFan; c < std::min(below.size(), (k + 1) * kFan); ++c) {
                mn = std::min(mn, below[c].mn);
                mx = std::max(mx, below[c].mx);
            }
            up[k] = {mn, mx};
        }
        levels_.push_back(std::move(up));
    }
}

// The walks below split [a, b) into whole blocks, as large as their place
// allows, and the samples at the two ends that fill no block of the first
// level. A block is used only when it lies wholly inside the range.
template <class Raw, class Block>
void TMinMaxPyramid::walk(std::size_t a, std::size_t b, Raw&& raw, Block&& block) const
{
    std::size_t i = a;
    while (i < b) {
        if (levels_.empty() || i % kBase != 0 || i + kBase > b || i + kBase > n_) {
            const std::size_t e = std::min(b, (i / kBase + 1) * kBase);
            if (raw(i, e))
                return;
            i = e;
            continue;
        }
        std::size_t level = 0, size = kBase;
        while (level + 1 < levels_.size() && i % (size * kFan) == 0 && i + size * kFan <= b) {
            ++level;
            size *= kFan;
        }
        if (block(level, i / size))
            return;
        i += size;
    }
}

// Down from block `blk` of `level` to the samples: the first (or, with
// `backwards`, the last) sample `take` accepts, in the children `want` lets in.
template <class Want, class Take>
std::size_t TMinMaxPyramid::descend(const TChartSource& source, std::size_t level, std::size_t blk, bool backwards,
                                    Want&& want, Take&& take) const
{
    if (level == 0) {
        double buf[kBase];
        const std::size_t from = blk * kBase, to = std::min(n_, from + kBase);
        source.ys(from, to - from, buf);
        for (std::size_t k = 0; k < to - from; ++k) {
            const std::size_t at = backwards ? to - from - 1 - k : k;
            if (take(buf[at]))
                return from + at;
        }
        return kNone;
    }
    const auto& below = levels_[level - 1];
    const std::size_t first = blk * kFan, last = std::min(below.size(), (blk + 1) * kFan);
    for (std::size_t k = 0; k < last - first; ++k) {
        const std::size_t c = backwards ? last - 1 - k : first + k;
        if (!want(below[c]))
            continue;
        if (const std::size_t r = descend(source, level - 1, c, backwards, want, take); r != kNone)
            return r;
    }
    return kNone;
}

bool TMinMaxPyramid::range(const TChartSource& source, std::size_t a, std::size_t b, double& mn, double& mx) const
{
    double lo = kInf, hi = -kInf;
    double buf[kBase];
    walk(
        a, b,
        [&](std::size_t from, std::size_t to) {
            source.ys(from, to - from, buf);
            for (std::size_t k = 0; k < to - from; ++k) {
                lo = std::min(lo, orHigh(buf[k]));
                hi = std::max(hi, orLow(buf[k]));
            }
            return false;
        },
        [&](std::size_t level, std::size_t blk) {
            lo = std::min(lo, levels_[level][blk].mn);
            hi = std::max(hi, levels_[level][blk].mx);
            return false;
        });
    if (!(lo <= hi))
        return false;
    mn = lo;
    mx = hi;
    return true;
}

bool TMinMaxPyramid::extremes(const TChartSource& source, std::size_t a, std::size_t b, std::size_t& lo,
                              std::size_t& hi, std::size_t& last) const
{
    // Each is a sample, or a block still to be searched for it.
    struct TAt
    {
        std::size_t index = kNone, level = 0, blk = kNone;
    };
    TAt l, h, z;
    double mn = kInf, mx = -kInf;
    double buf[kBase];
    walk(
        a, b,
        [&](std::size_t from, std::size_t to) {
            source.ys(from, to - from, buf);
            for (std::size_t k = 0; k < to - from; ++k) {
                const double v = buf[k];
                if (!std::isfinite(v))
                    continue;
                z = {from + k};
                if (v < mn) {
                    mn = v;
                    l = {from + k};
                }
                if (v > mx) {
                    mx = v;
                    h = {from + k};
                }
            }
            return false;
        },
        [&](std::size_t level, std::size_t blk) {
            const TMinMax& m = levels_[level][blk];
            if (!(m.mn <= m.mx))
                return false;
            z = {kNone, level, blk};
            if (m.mn < mn) {
                mn = m.mn;
                l = {kNone, level, blk};
            }
            if (m.mx > mx) {
                mx = m.mx;
                h = {kNone, level, blk};
            }
            return false;
        });
    if (!(mn <= mx))
        return false;
    // The first sample of the value in its block: the first at all, as every
    // earlier block and sample holds a higher (lower) one.
    auto resolve = [&](const TAt& at, double v, bool isMin) {
        if (at.index != kNone)
            return at.index;
        return descend(
            source, at.level, at.blk, false, [&](const TMinMax& m) { return (isMin ? m.mn : m.mx) == v; },
            [&](double y) { return y == v; });
    };
    lo = resolve(l, mn, true);
    hi = resolve(h, mx, false);
    last = z.index != kNone ? z.index
                            : descend(
                                  source, z.level, z.blk, true, [](const TMinMax& m) { return m.mn <= m.mx; },
                                  [](double y) { return std::isfinite(y); });
    // A source whose values changed since the pyramid was made: any sample will do.
    lo = std::min(lo, b - 1);
    hi = std::min(hi, b - 1);
    last = std::min(last, b - 1);
    return true;
}

std::size_t TMinMaxPyramid::firstFinite(const TChartSource& source, std::size_t a, std::size_t b) const
{
    std::size_t found = b;
    double buf[kBase];
    walk(
        a, b,
        [&](std::size_t from, std::size_t to) {
            // The next sample is nearly always it: read one first.
            source.ys(from, 1, buf);
            if (std::isfinite(buf[0])) {
                found = from;
                return true;
            }
            source.ys(from, to - from, buf);
            for (std::size_t k = 1; k < to - from; ++k)
                if (std::isfinite(buf[k])) {
                    found = from + k;
                    return true;
                }
            return false;
        },
        [&](std::size_t level, std::size_t blk) {
            const TMinMax& m = levels_[level][blk];
            if (!(m.mn <= m.mx))
                return false;
            const std::size_t r = descend(
                source, level, blk, false, [](const TMinMax& c) { return c.mn <= c.mx; },
                [](double y) { return std::isfinite(y); });
            if (r == kNone)
                return false;
            found = r;
            return true;
        });
    return found;
}

std::size_t TMinMaxPyramid::lastFinite(const TChartSource& source, std::size_t a, std::size_t b) const
{
    double buf[kBase];
    std::size_t j = b;
    while (j > a) {
        if (levels_.empty() || j % kBase != 0 || j < a + kBase) {
            const std::size_t s = std::max(a, (j - 1) / kBase * kBase);
            source.ys(j - 1, 1, buf);
            if (std::isfinite(buf[0]))
                return j - 1;
            source.ys(s, j - s, buf);
            for (std::size_t k = j - s; k-- > 0;)
                if (std::isfinite(buf[k]))
                    return s + k;
            j = s;
            continue;
        }
        std::size_t level = 0, size = kBase;
        while (level + 1 < levels_.size() && j % (size * kFan) == 0 && j >= a + size * kFan) {
            ++level;
            size *= kFan;
        }
        const std::size_t blk = (j - size) / size;
        const TMinMax& m = levels_[level][blk];
        if (m.mn <= m.mx) {
            const std::size_t r = descend(
                source, level, blk, true, [](const TMinMax& c) { return c.mn <= c.mx; },
                [](double y) { return std::isfinite(y); });
            if (r != kNone)
                return r;
        }
        j -= size;
    }
    return b;
}

// ================================================================ reduction

void ReduceSourceInto(const TChartSource& source, const TMinMaxPyramid* pyramid, TReduceScale scale, double xMin,
                      double xMax, int pixelWidth, std::vector<QPointF>& out)
{
    out.clear();
    const std::size_t n = source.size();
    if (n == 0 || !std::isfinite(xMin) || !std::isfinite(xMax) || xMax < xMin)
        return;
    chartdetail::clearUpperVectorState();
    const chartdetail::TReduceColumns cols(xMin, xMax, pixelWidth);
    const auto sx = [&](std::size_t i) {
        const double v = source.x(i);
        return !scale.logX ? v : v > 0 ? std::log10(v) : -kInf;
    };
    const auto sy = [&](double v) { return !scale.logY ? v : v > 0 ? std::log10(v) : -kInf; };
    const auto at = [&](std::size_t i) { return QPointF(sx(i), sy(source.y(i))); };
    // The pyramid knows the values themselves, not their logarithms.
    const TMinMaxPyramid* pyr = (pyramid && !scale.logY && pyramid->size() == n) ? pyramid : nullptr;
    static const TMinMaxPyramid none;
    const TMinMaxPyramid& walk = pyr ? *pyr : none; // without levels it reads every sample

    // The points before p0 lie at or left of 0 on a logarithmic axis: no place.
    const std::size_t p0 = scale.logX ? source.lowerBound(std::numeric_limits<double>::denorm_min(), 0, n) : 0;
    // The first point from `from` on whose x does not lie left of v. Columns
    // are much alike: the search starts a column's length (`hint`) ahead and
    // widens from there, so it reads a few points near the answer instead of
    // halving the whole rest of the line.
    auto firstAtOrAbove = [&](double v, std::size_t from, std::size_t hint) {
        std::size_t lo = from, hi = n; // sx < v before lo, sx >= v from hi on
        const std::size_t guess = std::min(n, from + hint);
        std::size_t step = std::max<std::size_t>(hint / 16, 1);
        if (guess < n && sx(guess) < v) {
            lo = guess + 1;
            while (lo + step < n) {
                if (sx(lo + step) >= v) {
                    hi = lo + step;
                    break;
                }
                lo += step + 1;
                step *= 2;
            }
        } else {
            hi = guess;
            while (hi - lo > step) {
                if (sx(hi - step) < v) {
                    lo = hi - step + 1;
                    break;
                }
                hi -= step;
                step *= 2;
            }
        }
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (sx(mid) < v)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    double buf[kChartSourceBlock];
    // A value the scale can place (finite, and above 0 on a logarithmic axis).
    auto firstValid = [&](std::size_t a, std::size_t b) {
        if (!scale.logY)
            return walk.firstFinite(source, a, b);
        for (std::size_t from = a; from < b; from += kChartSourceBlock) {
            const std::size_t c = std::min(kChartSourceBlock, b - from);
            source.ys(from, c, buf);
            for (std::size_t k = 0; k < c; ++k)
                if (std::isfinite(sy(buf[k])))
                    return from + k;
        }
        return b;
    };
    auto lastValid = [&](std::size_t a, std::size_t b) {
        if (!scale.logY)
            return walk.lastFinite(source, a, b);
        for (std::size_t to = b; to > a;) {
            const std::size_t from = to - std::min(kChartSourceBlock, to - a);
            source.ys(from, to - from, buf);
            for (std::size_t k = to - from; k-- > 0;)
                if (std::isfinite(sy(buf[k])))
                    return from + k;
            to = from;
        }
        return b;
    };

    std::size_t i = firstAtOrAbove(xMin, p0, n);
    std::size_t hint = std::max<std::size_t>(1, (n - i) / std::size_t(std::max(pixelWidth, 1)));
    long before = -1;
    if (const std::size_t k = lastValid(p0, i); k < i)
        before = long(k);
    long after = -1;
    bool any = false;
    for (i = firstValid(i, n); i < n; i = firstValid(i, n)) {
        const double x = sx(i);
        if (x > xMax) {
            after = long(i);
            break;
        }
        if (!any && before >= 0)
            out.push_back(at(std::size_t(before)));
        any = true;

        // One column: first, lowest, highest and last point.
        const std::size_t j = firstAtOrAbove(cols.columnEnd(cols.column(x)), i + 1, hint);
        hint = j - i;
        std::size_t lo = i, hi = i, last = i;
        if (pyr) {
            pyr->extremes(source, i, j, lo, hi, last);
        } else {
            double mn = sy(source.y(i)), mx = mn;
            for (std::size_t from = i + 1; from < j; from += kChartSourceBlock) {
                const std::size_t c = std::min(kChartSourceBlock, j - from);
                source.ys(from, c, buf);
                for (std::size_t k = 0; k < c; ++k) {
                    const double v = sy(buf[k]);
                    if (!std::isfinite(v))
                        continue;
                    last = from + k;
                    if (v < mn) {
                        mn = v;
                        lo = from + k;
                    }
                    if (v > mx) {
                        mx = v;
                        hi = from + k;
                    }
                }
            }
        }
        const std::size_t idx[4] = {i, std::min(lo, hi), std::max(lo, hi), last};
        std::size_t prev = std::size_t(-1);
        for (std::size_t k : idx) {
            if (k != prev)
                out.push_back(at(k));
            prev = k;
        }
        i = j;
    }
    if (any) {
        if (after >= 0)
            out.push_back(at(std::size_t(after)));
    } else if (before >= 0 && after >= 0) {
        // Nothing inside, but the line crosses the range.
        out.push_back(at(std::size_t(before)));
        out.push_back(at(std::size_t(after)));
    }
}

// ================================================================ points

TChartPoints& TChartPoints::operator=(const TChartPoints& other)
{
    if (this != &other) {
        std::vector<QPointF> v = other.toVector();
        src_.reset();
        pts_ = std::move(v);
    }
    return *this;
}

void TChartPoints::clear()
{
    src_.reset();
    pts_.clear();
}

std::vector<QPointF> TChartPoints::toVector() const
{
    if (!src_)
        return pts_;
    std::vector<QPointF> v;
    v.reserve(src_->size());
    src_->forEachBlock([&](const QPointF* p, std::size_t c, std::size_t) { v.insert(v.end(), p, p + c); });
    return v;
}

} // namespace zyl
