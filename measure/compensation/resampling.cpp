#include "measure/compensation/resampling.h"

#include "core/language.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zyl {

namespace {

using Rel = TDoubleRelationship;

bool cmp(double a, double b, Rel rel) { return TUtils::CompareDoubleValues(a, b, rel); }

bool isZero(double v) { return std::fabs(v) <= 1e-12; }

struct TSpan {
    double lo, hi, step;
};

// The bounds and the step of the panel's grid, or nothing when the grid asks
// no change.
std::optional<TSpan> span(double a, double b, const TResamplingGrid& g)
{
    if (ResamplingGridFault(a, b, g) != TGridFault::None)
        return std::nullopt;
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    const double step = g.byStep ? g.step : GridStepForCount(hi - lo, g.pointCount);
    if (!std::isfinite(step) || !((hi - lo) / std::fabs(step) < kMaxGridPoints))
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompZaDuzoPunktow"), QStringLiteral("The grid asks for too many compensation points: choose a larger step.")));
    return TSpan{lo, hi, step};
}

// Targets start + k x step, counted so that a long grid does not drift.
class TGridWalk {
public:
    TGridWalk(double start, double step) : m_start(start), m_step(step) {}
    double cur() const { return m_cur; }
    void next()
    {
        if (++m_k >= kMaxGridPoints)
            throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompZaDuzoPunktow"), QStringLiteral("The grid asks for too many compensation points: choose a larger step.")));
        m_cur = m_start + m_k * m_step;
    }

private:
    double m_start, m_step;
    int m_k = 0;
    double m_cur = m_start;
};

} // namespace

TGridFault ResamplingGridFault(double a, double b, const TResamplingGrid& g)
{
    // The count decides in step mode too, as the panels always did.
    if (!(std::trunc(g.pointCount) >= 2.0))
        return TGridFault::TooFewPoints;
    if (!std::isfinite(a) || !std::isfinite(b) || cmp(std::max(a, b), std::min(a, b), Rel::EqualsValue))
        return TGridFault::EndEqualsStart;
    if (g.byStep && !(g.step > 0.0 && !isZero(g.step)))
        return TGridFault::StepNotPositive;
    return TGridFault::None;
}

TGridFault ResamplingGridFault(const TResamplingGrid& g)
{
    return ResamplingGridFault(g.start, g.end, g);
}

QString ResamplingGridFaultText(TGridFault fault)
{
    switch (fault) {
    case TGridFault::None: break;
    case TGridFault::TooFewPoints:
        return WyswietlString(QStringLiteral("ErrTabKompLiczbaPunktow"),
                              QStringLiteral("The point count must be at least 2."));
    case TGridFault::EndEqualsStart:
        return WyswietlString(QStringLiteral("ErrEndEqStartPoint"),
                              QStringLiteral("The end point must differ from the start point."));
    case TGridFault::StepNotPositive:
        return WyswietlString(QStringLiteral("ErrOdstWiekZero"), QStringLiteral("The step must be greater than zero."));
    }
    return {};
}

double GridStepForCount(double span, double pointCount)
{
    const double k = std::pow(10.0, kGridStepDecimals);
    const double exact = std::fabs(span) / (std::trunc(pointCount) - 1.0);
    // A hair over a whole micrometre is that micrometre, not the next.
    return std::ceil(exact * k - 1e-6) / k;
}

int ResamplingGridCount(double start, double end, double step)
{
    const double lo = std::min(start, end), hi = std::max(start, end);
    if (!std::isfinite(lo) || !std::isfinite(hi) || cmp(hi, lo, Rel::EqualsValue) || !(step > 0.0) || isZero(step))
        return 0;
    if (!((hi - lo) / step < kMaxGridPoints + 1.0))
        return kMaxGridPoints + 1;
    // The targets strictly before the end (start + k x step, as the walk
    // lays them), and the first that reaches or passes it.
    for (int k = 0;; ++k) {
        if (!cmp(hi, lo + k * step, Rel::GreaterThanValue))
            return k + 1;
        if (k > kMaxGridPoints)
            return kMaxGridPoints + 1;
    }
}

TResamplingRanges ResamplingRanges(double start, double end, int maxCount)
{
    TResamplingRanges r;
    r.countMax = std::max(2, maxCount);
    const double span = std::fabs(end - start);
    if (!std::isfinite(span) || ResamplingGridCount(start, end, span) != 2)
        return r;
    r.spanned = true;
    r.stepMax = span;
    const double unit = std::pow(10.0, -kGridStepDecimals);
    double lo = std::max(unit, GridStepForCount(span, r.countMax));
    while (lo < span && ResamplingGridCount(start, end, lo) > r.countMax)
        lo += unit;
    r.stepMin = std::min(lo, span);
    // The most points a whole-micrometre step lays.
    r.countMax = std::max(2, ResamplingGridCount(start, end, r.stepMin));
    return r;
}

TResamplingGrid AgreeingGrid(TResamplingGrid g, int maxCount)
{
    const TResamplingRanges r = ResamplingRanges(g.start, g.end, maxCount);
    const double span = std::fabs(g.end - g.start);
    if (!g.byStep) {
        g.pointCount = std::clamp(std::round(g.pointCount), r.countMin, r.countMax);
        if (!r.spanned) {
            g.step = 0.0;
            return g;
        }
        g.step = GridStepForCount(span, g.pointCount);
    }
    g.step = std::clamp(g.step, r.stepMin, r.stepMax);
    if (r.spanned)
        g.pointCount = std::clamp(double(ResamplingGridCount(g.start, g.end, g.step)), r.countMin, r.countMax);
    return g;
}

void AddPointToSrednia(TPunkt& target, double position, double forward, double backward)
{
    TP& p = target.Add();
    p.Dystans = position;
    p.Xa = forward;
    p.Xr = backward;
}

TPunkt FillSredniaUsingDPData(double start, double end, double step, TDoubleRelationship rel,
                              const TDPData& forward, const TDPData* backward)
{
    TPunkt r;
    if (forward.isEmpty() || (backward && backward->isEmpty()))
        return r;
    const int n = forward.Count();
    if (backward && backward->Count() < n)
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompWsteczKrotsza"), QStringLiteral("The backward average of the continuous test is shorter than the forward one.")));
    auto back = [&](int i) { return backward ? (*backward)[backward->Count() - 1 - i].Y : forward[i].Y; };
    TGridWalk g(start, step);
    int i = 0;
    bool beforeData = true;   // the grid moves one way: once past the first sample, for good
    while (cmp(end, g.cur(), rel)) {
        if (beforeData) {
            if (cmp(forward[0].X, g.cur(), rel)) {
                AddPointToSrednia(r, g.cur(), forward[0].Y, back(0));
                g.next();
                continue;
            }
            beforeData = false;
        }
        // The samples short of the target only move the scan on.
        while (i < n - 1 && !cmp(forward[i].X, g.cur(), rel))
            ++i;
        if (cmp(forward[i].X, g.cur(), rel)) {
            AddPointToSrednia(r, g.cur(), forward[i].Y, back(i));
            g.next();
        }
        if (i < n - 1) {
            ++i;
        } else if (cmp(end, g.cur(), rel)) {
            AddPointToSrednia(r, g.cur(), forward[i].Y, back(i));
            g.next();
        }
    }
    return r;
}

std::optional<TCompensationCurves> PrepareDPSrednia(const TDPCompensationSource& dp,
                                                    const TResamplingGrid& grid)
{
    const std::optional<TSpan> s = span(dp.axisStart, dp.axisEnd, grid);
    if (!s)
        return std::nullopt;
    if (dp.forward.isEmpty())
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompBrakSredniejDP"), QStringLiteral("The continuous test has no forward average to build the table from.")));
    // The grid runs to its first target that reaches or passes the axis'
    // end, as the panel counts it: a whole-micrometre step may pass it.
    const double reach = (ResamplingGridCount(s->lo, s->hi, s->step) - 1) * s->step;
    double start = s->lo, end = s->lo + reach, step = s->step;
    Rel rel = Rel::GreaterOrEqual;
    if (cmp(dp.forward[0].X, dp.forward[dp.forward.Count() - 1].X, Rel::GreaterThanValue)) {
        start = s->hi;
        end = s->hi - reach;
        step = -step;
        rel = Rel::LessOrEqualValue;
    }
    TCompensationCurves c;
    c.Srednia = FillSredniaUsingDPData(start, end, step, rel, dp.forward, &dp.backward);
    c.SredniaXx = FillSredniaUsingDPData(start, end, step, rel, dp.transverseX, nullptr);
    c.SredniaYy = FillSredniaUsingDPData(start, end, step, rel, dp.transverseY, nullptr);
    for (TPunkt* t : {&c.SredniaXx, &c.SredniaYy}) {
        for (TP& p : *t) {
            p.Xa /= 1000.0;
            p.Xr /= 1000.0;
        }
    }
    return c;
}

std::optional<TPunkt> PrepareExtSrednia(const TPunkt& source, const TResamplingGrid& grid)
{
    const std::optional<TSpan> s = span(grid.start, grid.end, grid);
    if (!s)
        return std::nullopt;
    const int n = source.Count();
    if (n < 2)
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompDwaPunktySiatki"), QStringLiteral("The curve needs at least two points to be laid on a grid from start to end.")));
    double start = s->lo, end = s->hi, step = s->step;
    Rel before = Rel::GreaterThanValue;   // the end lies strictly beyond cur
    if (cmp(source[0].Dystans, source[n - 1].Dystans, Rel::GreaterThanValue)) {
        start = s->hi;
        end = s->lo;
        step = -step;
        before = Rel::LessThanValue;
    }
    TPunkt r;
    TGridWalk g(start, step);
    int i = 1;
    auto add = [&] {
        const TP& a = source[i - 1];
        const TP& b = source[i];
        using UtilsUnit::TDoublePoint;
        const double xa = TInterpolator::LinearInterpolation(TDoublePoint(a.Dystans, a.Xa),
                                                             TDoublePoint(b.Dystans, b.Xa), g.cur());
        const double xr = TInterpolator::LinearInterpolation(TDoublePoint(a.Dystans, a.Xr),
                                                             TDoublePoint(b.Dystans, b.Xr), g.cur());
        AddPointToSrednia(r, g.cur(), xa, xr);
        g.next();
    };
    while (cmp(end, g.cur(), before)) {
        if (cmp(source[i].Dystans, g.cur(), before))
            add();
        else if (i < n - 1)
            ++i;
        else
            break;
    }
    double added = g.cur();
    do {
        // The end may lie inside the data, beyond the segment the loop
        // stopped on: a target between two points is interpolated between
        // them, only one past the last point is extrapolated.
        while (i < n - 1 && !cmp(source[i].Dystans, g.cur(), before))
            ++i;
        added = g.cur();
        add();
        // Up to the first target that reaches or passes the end, as the
        // panel counts the grid, also where the data end short of it.
    } while (cmp(end, added, before));
    return r;
}

void ResampleCurves(TCompensationCurves& origins, TCompensationCurves& curves,
                    const TDPCompensationSource* dp, bool threeAxis, const TResamplingGrid& grid)
{
    TCompensationCurves o = origins;
    if (dp) {
        if (std::optional<TCompensationCurves> c = PrepareDPSrednia(*dp, grid))
            o = std::move(*c);
    }
    TCompensationCurves c = curves;
    if (std::optional<TPunkt> r = PrepareExtSrednia(o.Srednia, grid))
        c.Srednia = std::move(*r);
    if (threeAxis) {
        // A transverse curve the test did not give stays empty: the main
        // axis' table is still wanted.
        for (auto [from, to] : {std::pair{&o.SredniaXx, &c.SredniaXx}, std::pair{&o.SredniaYy, &c.SredniaYy}}) {
            if (from->isEmpty())
                to->Clear();
            else if (std::optional<TPunkt> r = PrepareExtSrednia(*from, grid))
                *to = std::move(*r);
        }
    }
    origins = std::move(o);
    curves = std::move(c);
}

} // namespace zyl
