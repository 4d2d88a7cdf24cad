#include "measure/positioning/standards.h"

#include <algorithm>
#include <cmath>

namespace zyl {

using SeriesUnit::kNotMeasured;
using SeriesUnit::TListOfSeries;
using SeriesUnit::TNewPoint;
using SeriesUnit::TSeries;

namespace {

// Largest and smallest of the values offered; nothing until the first one.
struct Extent {
    double hi = 0.0;
    double lo = 0.0;
    bool any = false;

    void add(double high, double low)
    {
        if (!any) {
            hi = high;
            lo = low;
            any = true;
            return;
        }
        hi = std::max(hi, high);
        lo = std::min(lo, low);
    }
    void add(double v) { add(v, v); }

    std::optional<double> range() const
    {
        return any ? std::optional<double>(hi - lo) : std::nullopt;
    }
    std::optional<double> max() const { return any ? std::optional<double>(hi) : std::nullopt; }
};

// Range over two extents together; needs both.
std::optional<double> jointRange(const Extent& a, const Extent& b)
{
    if (!a.any || !b.any)
        return std::nullopt;
    return std::max(a.hi, b.hi) - std::min(a.lo, b.lo);
}

struct Sum {
    double total = 0.0;
    int n = 0;

    void add(double v)
    {
        total += v;
        ++n;
    }
    std::optional<double> mean() const
    {
        return n > 0 ? std::optional<double>(total / n) : std::nullopt;
    }
};

std::optional<double> meanOf(const std::vector<double>& v)
{
    if (v.empty())
        return std::nullopt;
    double s = 0.0;
    for (double x : v)
        s += x;
    return s / static_cast<double>(v.size());
}

// Sample standard deviation (n - 1). Deviations from the mean are summed
// rather than sum² - (sum)²/n, which cancels badly for values far from 0.
std::optional<double> sigmaOf(const std::vector<double>& v)
{
    if (v.size() < 2)
        return std::nullopt;
    const double m = *meanOf(v);
    double ss = 0.0;
    for (double x : v)
        ss += (x - m) * (x - m);
    return std::sqrt(ss / static_cast<double>(v.size() - 1));
}

double orMarker(const std::optional<double>& v)
{
    return v ? *v : kNotMeasured;
}

// A difference or sum of two optional values.
std::optional<double> both(const std::optional<double>& a, const std::optional<double>& b, double sign)
{
    if (!a || !b)
        return std::nullopt;
    return *a + sign * *b;
}

bool usable(const TListOfSeries& runs)
{
    return !runs.isEmpty() && runs.Items(0).Count() > 0;
}

} // namespace

std::optional<double> TTargetStatistics::Mean() const
{
    if (!ForwardMean || !ReverseMean)
        return std::nullopt;
    return (*ForwardMean + *ReverseMean) / 2.0;
}

std::optional<double> TTargetStatistics::Backlash() const
{
    return both(ForwardMean, ReverseMean, -1.0);
}

// ---------------------------------------------------------------------------

TStandardStatistics::TStandardStatistics(const TListOfSeries& runs)
{
    if (!usable(runs))
        return;
    FListOfSeries.Assign(runs);

    const TSeries& first = FListOfSeries.Items(0);
    const int targets = first.Count();
    FTargets.resize(static_cast<std::size_t>(targets));

    std::vector<double> fwd, rev, all;
    for (int j = 0; j < targets; ++j) {
        fwd.clear();
        rev.clear();
        for (const TSeries& run : FListOfSeries) {
            if (j >= run.Count())
                continue; // a shorter run has no value here
            const TNewPoint& p = run.Items(j);
            if (Is_Zmierzona(p.ForwardError()))
                fwd.push_back(p.ForwardError());
            if (Is_Zmierzona(p.BackwardError()))
                rev.push_back(p.BackwardError());
        }
        TTargetStatistics& t = FTargets[static_cast<std::size_t>(j)];
        t.Distance = first.Items(j).Distance();
        t.ForwardCount = static_cast<int>(fwd.size());
        t.ReverseCount = static_cast<int>(rev.size());
        t.ForwardMean = meanOf(fwd);
        t.ReverseMean = meanOf(rev);
        t.ForwardSigma = sigmaOf(fwd);
        t.ReverseSigma = sigmaOf(rev);
        // Spread over both approaches only where both were measured.
        if (!fwd.empty() && !rev.empty()) {
            all = fwd;
            all.insert(all.end(), rev.begin(), rev.end());
            t.BidirectionalSigma = sigmaOf(all);
        }
    }
    FInitialized = true;
}

void TStandardStatistics::CalculateBacklashParameters()
{
    FBacklashParameters = {};
    Sum sum;
    Extent absMax;
    for (const TTargetStatistics& t : FTargets) {
        if (const auto b = t.Backlash()) {
            sum.add(*b);
            absMax.add(std::fabs(*b));
        }
    }
    FBacklashParameters.MeanBacklash = sum.mean();
    FBacklashParameters.MaxBacklash = absMax.max();
}

TSeries TStandardStatistics::GetMeanSeries() const
{
    TSeries s;
    for (const TTargetStatistics& t : FTargets)
        s.Add({t.Distance, orMarker(t.ForwardMean), orMarker(t.ReverseMean)});
    return s;
}

TSeries TStandardStatistics::GetStandardDeviationSeries() const
{
    TSeries s;
    for (const TTargetStatistics& t : FTargets)
        s.Add({orMarker(t.BidirectionalSigma), orMarker(t.ForwardSigma), orMarker(t.ReverseSigma)});
    return s;
}

TSeries TStandardStatistics::GetBacklashSeries() const
{
    TSeries s;
    for (const TTargetStatistics& t : FTargets) {
        const double b = orMarker(t.Backlash());
        s.Add({t.Distance, b, b});
    }
    return s;
}

// ---------------------------------------------------------------------------

TISO230_2_2014::TISO230_2_2014(const TListOfSeries& runs)
    : TStandardStatistics(runs)
{
    if (FInitialized)
        CalculateAllParameters();
}

void TISO230_2_2014::CalculateAllParameters()
{
    CalculateBacklashParameters();
    CalculateAccuracyParameters();
    CalculateRepeatabilityParameters();
}

void TISO230_2_2014::CalculateAccuracyParameters()
{
    Extent bandF, bandB, meanF, meanB, meanBi;
    for (const TTargetStatistics& t : FTargets) {
        if (t.ForwardMean) {
            meanF.add(*t.ForwardMean);
            if (t.ForwardSigma)
                bandF.add(*t.ForwardMean + 2.0 * *t.ForwardSigma, *t.ForwardMean - 2.0 * *t.ForwardSigma);
        }
        if (t.ReverseMean) {
            meanB.add(*t.ReverseMean);
            if (t.ReverseSigma)
                bandB.add(*t.ReverseMean + 2.0 * *t.ReverseSigma, *t.ReverseMean - 2.0 * *t.ReverseSigma);
        }
        if (const auto m = t.Mean())
            meanBi.add(*m);
    }
    TISO230Parameters& p = FISO230Parameters;
    p.ForwardAccuracy_AF = bandF.range();
    p.ReverseAccuracy_AB = bandB.range();
    p.BidirectionalAccuracy_A = jointRange(bandF, bandB);
    p.ForwardPositionalDeviation_EF = meanF.range();
    p.ReversePositionalDeviation_EB = meanB.range();
    p.BidirectionalPositionalDeviation_E = jointRange(meanF, meanB);
    p.MeanBidirectionalPositionalDeviation_M = meanBi.range();
}

void TISO230_2_2014::CalculateRepeatabilityParameters()
{
    Extent sF, sB, bi;
    for (const TTargetStatistics& t : FTargets) {
        if (t.ForwardSigma)
            sF.add(*t.ForwardSigma);
        if (t.ReverseSigma)
            sB.add(*t.ReverseSigma);
        const auto b = t.Backlash();
        if (t.ForwardSigma && t.ReverseSigma && b)
            bi.add(2.0 * *t.ForwardSigma + 2.0 * *t.ReverseSigma + std::fabs(*b));
    }
    TISO230Parameters& p = FISO230Parameters;
    p.ForwardRepeatability_RF = sF.any ? std::optional<double>(4.0 * sF.hi) : std::nullopt;
    p.ReverseRepeatability_RB = sB.any ? std::optional<double>(4.0 * sB.hi) : std::nullopt;
    // A target with both spreads and a reversal implies both R↑ and R↓ exist.
    if (bi.any)
        p.BidirectionalRepeatability_R = std::max({bi.hi, *p.ForwardRepeatability_RF, *p.ReverseRepeatability_RB});
}

TSeries TISO230_2_2014::GetMinus2SigmaSeries() const
{
    TSeries s;
    for (const TTargetStatistics& t : FTargets) {
        const auto f = t.ForwardSigma ? both(t.ForwardMean, 2.0 * *t.ForwardSigma, -1.0) : std::nullopt;
        const auto b = t.ReverseSigma ? both(t.ReverseMean, 2.0 * *t.ReverseSigma, -1.0) : std::nullopt;
        s.Add({t.Distance, orMarker(f), orMarker(b)});
    }
    return s;
}

TSeries TISO230_2_2014::GetPlus2SigmaSeries() const
{
    TSeries s;
    for (const TTargetStatistics& t : FTargets) {
        const auto f = t.ForwardSigma ? both(t.ForwardMean, 2.0 * *t.ForwardSigma, 1.0) : std::nullopt;
        const auto b = t.ReverseSigma ? both(t.ReverseMean, 2.0 * *t.ReverseSigma, 1.0) : std::nullopt;
        s.Add({t.Distance, orMarker(f), orMarker(b)});
    }
    return s;
}

// ---------------------------------------------------------------------------

TVDI3441::TVDI3441(const TListOfSeries& runs)
    : TStandardStatistics(runs)
{
    if (FInitialized)
        CalculateAllParameters();
}

std::optional<double> TVDI3441::PositionScatterOf(const TTargetStatistics& t)
{
    if (!t.ForwardSigma || !t.ReverseSigma)
        return std::nullopt;
    return 6.0 * (*t.ForwardSigma + *t.ReverseSigma) / 2.0;
}

void TVDI3441::CalculateAllParameters()
{
    CalculateBacklashParameters();
    CalculateVDIParameters();
}

void TVDI3441::CalculateBacklashParameters()
{
    FBacklashParameters = {};
    Sum sum;
    Extent absMax;
    for (const TTargetStatistics& t : FTargets) {
        if (const auto b = t.Backlash()) {
            sum.add(std::fabs(*b));
            absMax.add(std::fabs(*b));
        }
    }
    FBacklashParameters.MeanBacklash = sum.mean();
    FBacklashParameters.MaxBacklash = absMax.max();
}

void TVDI3441::CalculateVDIParameters()
{
    Extent mean, band, ps;
    Sum psSum;
    for (const TTargetStatistics& t : FTargets) {
        const auto m = t.Mean();
        if (!m)
            continue;
        mean.add(*m);
        const auto psj = PositionScatterOf(t);
        if (!psj)
            continue;
        ps.add(*psj);
        psSum.add(*psj);
        const double half = (std::fabs(*t.Backlash()) + *psj) / 2.0;
        band.add(*m + half, *m - half);
    }
    FVDIParameters.PositionDeviation = mean.range();
    FVDIParameters.PositionUncertainty = band.range();
    FVDIParameters.PositionScatter = ps.max();
    FVDIParameters.MeanPositionScatter = psSum.mean();
}

std::optional<double> TVDI3441::GetPositionScatterWithBacklash() const
{
    return both(FVDIParameters.PositionScatter, FBacklashParameters.MaxBacklash, 1.0);
}

TSeries TVDI3441::GetVDIMeanSeries() const
{
    TSeries s;
    for (const TTargetStatistics& t : FTargets) {
        const double m = orMarker(t.Mean());
        s.Add({t.Distance, m, m});
    }
    return s;
}

TSeries TVDI3441::GetBacklashUSeries() const
{
    TSeries s;
    for (const TTargetStatistics& t : FTargets) {
        const auto m = t.Mean();
        if (!m) {
            s.Add({t.Distance, kNotMeasured, kNotMeasured});
            continue;
        }
        const double halfU = std::fabs(*t.Backlash()) / 2.0;
        s.Add({t.Distance, *m + halfU, *m - halfU});
    }
    return s;
}

TSeries TVDI3441::GetPositionScatterWithBacklashSeries() const
{
    TSeries s;
    for (const TTargetStatistics& t : FTargets) {
        const auto m = t.Mean();
        const auto psj = PositionScatterOf(t);
        if (!m || !psj) {
            s.Add({t.Distance, kNotMeasured, kNotMeasured});
            continue;
        }
        const double halfU = std::fabs(*t.Backlash()) / 2.0;
        s.Add({t.Distance, *m + halfU + *psj / 2.0, *m - halfU - *psj / 2.0});
    }
    return s;
}

} // namespace zyl
