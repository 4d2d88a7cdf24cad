// A line read from a source must draw exactly what the same points as an
// array draw: the reduction over the source (with and without the min/max
// pyramid, on linear and logarithmic axes) against the array reduction, the
// pyramid's range answers against a plain scan, and the points type that
// holds either kind.
#include "platform/chart/chartreduce.h"
#include "platform/chart/chartsource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace zyl;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The points of an array, handed out as a source; counts its reads.
class TArraySource final : public TChartSource
{
public:
    explicit TArraySource(std::vector<QPointF> p) : pts(std::move(p)) {}
    std::size_t size() const override { return pts.size(); }
    double x(std::size_t i) const override { return pts[i].x(); }
    void ys(std::size_t from, std::size_t count, double* out) const override
    {
        reads += count;
        for (std::size_t k = 0; k < count; ++k)
            out[k] = pts[from + k].y();
    }
    std::vector<QPointF> pts;
    mutable std::size_t reads = 0;
};

double toScale(double v, bool log)
{
    return !log ? v : v > 0 ? std::log10(v) : -kInf;
}

// What the chart reduces for an array: the points in scale terms, those
// without a finite place left out on a logarithmic scale.
std::vector<QPointF> arrayReduction(const std::vector<QPointF>& pts, TReduceScale s, double lo, double hi, int w)
{
    std::vector<QPointF> out;
    if (!s.logX && !s.logY) {
        ReduceMinMaxInto(pts, lo, hi, w, out);
        return out;
    }
    std::vector<QPointF> scaled;
    for (const QPointF& p : pts) {
        const QPointF q(toScale(p.x(), s.logX), toScale(p.y(), s.logY));
        if (std::isfinite(q.x()) && std::isfinite(q.y()))
            scaled.push_back(q);
    }
    ReduceMinMaxInto(scaled, toScale(lo, s.logX), toScale(hi, s.logX), w, out);
    return out;
}

bool sameBits(const std::vector<QPointF>& a, const std::vector<QPointF>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(QPointF)) == 0);
}

// Rising x with repeats, y a random walk with plateaus (ties), NaN, ±inf,
// ±0 and values at or below 0 (for the logarithmic scale) mixed in.
std::vector<QPointF> awkward(std::size_t n, unsigned seed, double x0 = 0.0)
{
    std::mt19937 rng(seed);
    std::vector<QPointF> v;
    double x = x0, y = 5.0;
    for (std::size_t i = 0; i < n; ++i) {
        x += double(rng() % 4) * 0.25;
        if (rng() % 3 == 0)
            y += double(int(rng() % 5) - 2);
        double yy = y;
        switch (rng() % 60) {
        case 0: yy = kNaN; break;
        case 1: yy = kInf; break;
        case 2: yy = -kInf; break;
        case 3: yy = -0.0; break;
        case 4: yy = 0.0; break;
        default: break;
        }
        v.emplace_back(x, yy);
    }
    return v;
}

// The per-pixel reduction one point at a time, as its contract reads: the
// reference for the array reduction, which takes four points a step.
std::vector<QPointF> reducePlainly(const std::vector<QPointF>& pts, double xMin, double xMax, int w)
{
    std::vector<QPointF> out;
    if (pts.empty() || !std::isfinite(xMin) || !std::isfinite(xMax) || xMax < xMin)
        return out;
    const chartdetail::TReduceColumns cols(xMin, xMax, w);
    auto valid = [](const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };
    std::size_t i = std::size_t(std::lower_bound(pts.begin(), pts.end(), xMin,
                                                 [](const QPointF& p, double v) { return p.x() < v; }) -
                                pts.begin());
    long before = -1, after = -1;
    for (long k = long(i) - 1; k >= 0 && before < 0; --k)
        if (valid(pts[std::size_t(k)]))
            before = k;
    bool any = false;
    while (i < pts.size()) {
        const QPointF p = pts[i];
        if (!valid(p)) {
            ++i;
            continue;
        }
        if (p.x() < xMin) {
            before = long(i++);
            continue;
        }
        if (p.x() > xMax) {
            after = long(i);
            break;
        }
        if (!any && before >= 0)
            out.push_back(pts[std::size_t(before)]);
        any = true;
        const double end = cols.columnEnd(cols.column(p.x()));
        std::size_t lo = i, hi = i, last = i;
        const std::size_t first = i;
        for (++i; i < pts.size(); ++i) {
            if (std::isnan(pts[i].x()))
                continue;
            if (!(pts[i].x() < end))
                break;
            if (!valid(pts[i]))
                continue;
            last = i;
            if (pts[i].y() < pts[lo].y())
                lo = i;
            if (pts[i].y() > pts[hi].y())
                hi = i;
        }
        std::size_t prev = std::size_t(-1);
        for (std::size_t k : {first, std::min(lo, hi), std::max(lo, hi), last}) {
            if (k != prev)
                out.push_back(pts[k]);
            prev = k;
        }
    }
    if (any && after >= 0)
        out.push_back(pts[std::size_t(after)]);
    else if (!any && before >= 0 && after >= 0)
        out.insert(out.end(), {pts[std::size_t(before)], pts[std::size_t(after)]});
    return out;
}

} // namespace

TEST(ChartSource, ArrayReductionMatchesOnePointAtATime)
{
    std::mt19937 rng(21);
    for (int t = 0; t < 400; ++t) {
        std::vector<QPointF> pts = awkward(rng() % 3000 + 1, unsigned(t));
        // A NaN or infinite x here and there (the contract allows them).
        for (QPointF& p : pts) {
            const unsigned r = rng() % 90;
            if (r == 0)
                p.setX(kNaN);
            else if (r == 1 && &p == &pts.front())
                p.setX(-kInf);
        }
        const double span = pts.back().x() - pts.front().x();
        const double lo = pts.front().x() + span * double(rng() % 100) / 200.0 - 2.0;
        const double hi = lo + span * double(rng() % 100) / 80.0;
        const int w = int(rng() % 700);
        SCOPED_TRACE(testing::Message() << "case " << t);
        std::vector<QPointF> got;
        ReduceMinMaxInto(pts, lo, hi, w, got);
        EXPECT_TRUE(sameBits(got, reducePlainly(pts, lo, hi, w)));
    }
}

TEST(ChartSource, ReductionDrawsWhatTheArrayDraws)
{
    struct Data
    {
        std::size_t n;
        unsigned seed;
        double x0;
    };
    for (const Data d : {Data{60, 1, 0.0}, Data{20000, 2, -300.0}, Data{150000, 3, 0.0}}) {
        TArraySource src(awkward(d.n, d.seed, d.x0));
        TMinMaxPyramid pyr;
        pyr.build(src);
        const double first = src.pts.front().x(), last = src.pts.back().x();
        struct Range
        {
            double lo, hi;
            int w;
        };
        const Range ranges[] = {{first, last, 1920},
                                {first, last, 1},
                                {first + (last - first) * 0.31, first + (last - first) * 0.47, 613},
                                {first + (last - first) * 0.5, first + (last - first) * 0.5, 200}, // zero width
                                {first + 0.3, first + 0.6, 100},  // between two samples
                                {last + 1, last + 50, 100},        // right of the line
                                {first - 50, first - 1, 100},      // left of it
                                {first - 40, last + 40, 0},        // no pixels
                                {1e-3, last, 800}};                // log axis from near 0
        for (const TReduceScale s : {TReduceScale{false, false}, TReduceScale{true, false},
                                     TReduceScale{false, true}, TReduceScale{true, true}}) {
            for (const Range r : ranges) {
                SCOPED_TRACE(testing::Message() << "n " << d.n << " log " << s.logX << s.logY << " range " << r.lo
                                                << ".." << r.hi << " @" << r.w);
                const std::vector<QPointF> want = arrayReduction(src.pts, s, r.lo, r.hi, r.w);
                std::vector<QPointF> got;
                ReduceSourceInto(src, &pyr, s, toScale(r.lo, s.logX), toScale(r.hi, s.logX), r.w, got);
                EXPECT_TRUE(sameBits(got, want)) << got.size() << " points, not " << want.size();
                ReduceSourceInto(src, nullptr, s, toScale(r.lo, s.logX), toScale(r.hi, s.logX), r.w, got);
                EXPECT_TRUE(sameBits(got, want)) << "without the pyramid";
            }
        }
    }
}

// The pyramid answers a column from a few blocks: over a million samples a
// whole-width reduction reads a small part of them, and the pyramid is far
// below an eighth of the values it covers.
TEST(ChartSource, PyramidReadsLittleAndIsSmall)
{
    std::vector<QPointF> pts;
    std::mt19937 rng(9);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (int i = 0; i < 1'000'000; ++i)
        pts.emplace_back(i, std::sin(i * 1e-4) + noise(rng));
    pts[123457].setY(kNaN);
    pts[654321].setY(40.0);
    TArraySource src(pts);
    TMinMaxPyramid pyr;
    pyr.build(src);
    EXPECT_LE(pyr.bytes() * 8, src.size() * sizeof(double));
    src.reads = 0;
    std::vector<QPointF> got;
    ReduceSourceInto(src, &pyr, {}, 0, 999'999, 1600, got);
    EXPECT_LT(src.reads, src.size() / 5) << "read " << src.reads;
    EXPECT_TRUE(sameBits(got, arrayReduction(pts, {}, 0, 999'999, 1600)));
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const QPointF& p) { return p.y() == 40.0; }));
}

TEST(ChartSource, PyramidRangesMatchAPlainScan)
{
    TArraySource src(awkward(30000, 5));
    // A stretch with nothing finite, longer than several blocks.
    for (std::size_t i = 9000; i < 14000; ++i)
        src.pts[i].setY(i % 2 ? kNaN : kInf);
    TMinMaxPyramid pyr;
    pyr.build(src);
    ASSERT_FALSE(pyr.empty());
    std::mt19937 rng(11);
    for (int t = 0; t < 3000; ++t) {
        std::size_t a = rng() % src.size(), b = rng() % src.size() + 1;
        if (a >= b)
            std::swap(a, b);
        if (a == b)
            continue;
        double mn = kInf, mx = -kInf;
        std::size_t firstF = b, lastF = b;
        for (std::size_t i = a; i < b; ++i) {
            const double y = src.pts[i].y();
            if (!std::isfinite(y))
                continue;
            mn = std::min(mn, y);
            mx = std::max(mx, y);
            if (firstF == b)
                firstF = i;
            lastF = i;
        }
        SCOPED_TRACE(testing::Message() << a << ".." << b);
        double pmn = 0, pmx = 0;
        ASSERT_EQ(pyr.range(src, a, b, pmn, pmx), firstF < b);
        std::size_t unused = 0;
        EXPECT_EQ(pyr.extremes(src, a, b, unused, unused, unused), firstF < b);
        EXPECT_EQ(pyr.firstFinite(src, a, b), firstF);
        EXPECT_EQ(pyr.lastFinite(src, a, b), lastF);
        if (firstF == b)
            continue;
        EXPECT_EQ(pmn, mn);
        EXPECT_EQ(pmx, mx);
        std::size_t firstMin = a, firstMax = a;
        while (src.pts[firstMin].y() != mn)
            ++firstMin;
        while (src.pts[firstMax].y() != mx)
            ++firstMax;
        std::size_t lo = 0, hi = 0, last = 0;
        ASSERT_TRUE(pyr.extremes(src, a, b, lo, hi, last));
        EXPECT_EQ(lo, firstMin);
        EXPECT_EQ(hi, firstMax);
        EXPECT_EQ(last, lastF);
    }
}

// A copy owns its points, so it outlives whatever the source reads; a move
// hands the source on. Both kinds index and iterate alike.
TEST(ChartSource, PointsCopyOwnsAndMoveShares)
{
    const std::vector<QPointF> pts{{0, 3}, {1, 9}, {2, -4}, {3, 1}};
    auto src = std::make_shared<TArraySource>(pts);
    TChartPoints onSource{std::shared_ptr<const TChartSource>(src)};
    TChartPoints onArray{pts};
    for (const TChartPoints* p : {&onSource, &onArray}) {
        ASSERT_EQ(p->size(), pts.size());
        EXPECT_EQ(p->front(), pts.front());
        EXPECT_EQ(p->back(), pts.back());
        EXPECT_EQ((*p)[2], pts[2]);
        const auto top = std::max_element(p->begin(), p->end(),
                                          [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        EXPECT_EQ(top->x(), 1.0);
        EXPECT_EQ(std::vector<QPointF>(*p), pts);
    }
    TChartPoints copy = onSource;
    TChartPoints assigned;
    assigned = onSource;
    src->pts.assign(4, QPointF(7, 7)); // what the source reads changes
    EXPECT_EQ(onSource[2], QPointF(7, 7));
    EXPECT_FALSE(copy.source());
    EXPECT_EQ(copy.toVector(), pts);
    EXPECT_EQ(assigned.toVector(), pts);
    TChartPoints moved = std::move(onSource);
    EXPECT_EQ(moved.source().get(), src.get());
    moved.clear();
    EXPECT_TRUE(moved.empty());
}
