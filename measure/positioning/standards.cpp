/*
 * Evaluates the runs of a bidirectional test by ISO 230-2:2014 or VDI 3441 and keeps the figures
 * and the per-target series for drawing. The base constructor copies the runs, computes the
 * statistics and fills the series common to both; the derived constructors then add their own
 * figures and series, and do so only if FInitialized was set. Missing figures stay empty
 * optionals, while missing series values become kNotMeasured, because a series point holds plain
 * doubles.
 */
#include "measure/positioning/standards.h"

#include <cmath>

namespace zyl {

using SeriesUnit::kNotMeasured;
using SeriesUnit::TListOfSeries;
using SeriesUnit::TNewPoint;
using SeriesUnit::TSeries;

namespace {

double orMarker(const std::optional<double>& v)
{
    return v ? *v : kNotMeasured;
}

// Gives a + sign * b, and no result unless both operands exist. A sign of -1 gives the backlash,
// +1 the sum of scatter and backlash.
std::optional<double> both(const std::optional<double>& a, const std::optional<double>& b, double sign)
{
    if (!a || !b)
        return std::nullopt;
    return *a + sign * *b;
}

bool usable(const TListOfSeries& runs)
{
    // The empty test must stay first, since Items(0) throws on an empty list. Only the first run
    // is looked at.
    return !runs.isEmpty() && runs.Items(0).Count() > 0;
}

// The runs as the step statistics read them: the main pass only.
TCykl asRuns(const TListOfSeries& runs)
{
    TCykl cykl;
    for (const TSeries& series : runs) {
        TC& run = cykl.Add();
        run.Punkt.Reserve(series.Count());
        for (const TNewPoint& p : series)
            run.Punkt.Add(TP{p.Distance(), p.ForwardError(), p.BackwardError()});
    }
    return cykl;
}

TTargetStatistics targetOf(const TTargetStats& c, int runs)
{
    TTargetStatistics t;
    t.Distance = c.Dystans;
    t.ForwardCount = c.nForward;
    t.ReverseCount = c.nBackward;
    if (c.hasMeanForward())
        t.ForwardMean = c.meanForward;
    if (c.hasMeanBackward())
        t.ReverseMean = c.meanBackward;
    if (c.hasSigmaForward())
        t.ForwardSigma = c.sigmaForward;
    if (c.hasSigmaBackward())
        t.ReverseSigma = c.sigmaBackward;
    // The bidirectional sigma needs both means and at least two runs; otherwise it stays empty and
    // CalculateStandardDeviationSeries decides what to show.
    if (c.hasTwoMeans() && runs >= 2)
        t.BidirectionalSigma = c.sigma;
    return t;
}

} // namespace

std::optional<double> TTargetStatistics::Mean() const
{
    if (!ForwardMean || !ReverseMean)
        return std::nullopt;
    return (*ForwardMean + *ReverseMean) / 2.0;
}

// Forward mean minus reverse mean, so the sign tells the direction: 0.002 and 0.005 give -0.003.
std::optional<double> TTargetStatistics::Backlash() const
{
    return both(ForwardMean, ReverseMean, -1.0);
}

// ---------------------------------------------------------------------------

TStandardStatistics::TStandardStatistics(const TListOfSeries& runs)
{
    if (!usable(runs))
        return;
    // Everything below is computed from this copy, so the evaluator does not depend on the
    // caller's list afterwards.
    FListOfSeries.Assign(runs);
    FStatistics = ComputeStatistics(asRuns(FListOfSeries), _sc_main);
    FTargets.reserve(FStatistics.TargetStats.size());
    for (const TTargetStats& c : FStatistics.TargetStats)
        FTargets.push_back(targetOf(c, FStatistics.LiczbaCykli));
    // The three series are read from FTargets, so they can be built only after the loop above.
    // Backlash figures are left to the derived classes, because the standard passed to LuzZwrotny
    // differs.
    CalculateMeanSeries();
    CalculateStandardDeviationSeries();
    CalculateBacklashSeries();
    FInitialized = true;
}

void TStandardStatistics::CalculateBacklashParameters()
{
    const TBacklash b = LuzZwrotny(FStatistics, _ISO_2014);
    FBacklashParameters.MeanBacklash = b.Srednia;
    FBacklashParameters.MaxBacklash = b.Max;
}

void TStandardStatistics::CalculateMeanSeries()
{
    for (const TTargetStatistics& t : FTargets)
        FMeanSeries.Add({t.Distance, orMarker(t.ForwardMean), orMarker(t.ReverseMean)});
}

void TStandardStatistics::CalculateStandardDeviationSeries()
{
    // s = 0 where the mean rests on a single value (or a single run), as the
    // figures and the bands take it; the marker only without a mean.
    auto sigma = [](const std::optional<double>& mean, const std::optional<double>& s) {
        return mean ? s.value_or(0.0) : kNotMeasured;
    };
    // The first field of these points holds the bidirectional sigma, not the target position. Code
    // that draws this series must take the positions from another series with the same index, such
    // as FMeanSeries.
    for (const TTargetStatistics& t : FTargets)
        FStandardDeviationSeries.Add({sigma(t.Mean(), t.BidirectionalSigma), sigma(t.ForwardMean, t.ForwardSigma),
                                      sigma(t.ReverseMean, t.ReverseSigma)});
}

void TStandardStatistics::CalculateBacklashSeries()
{
    for (const TTargetStatistics& t : FTargets) {
        const double b = orMarker(t.Backlash());
        // Backlash has no direction of its own, so both fields carry the same value.
        FBacklashSeries.Add({t.Distance, b, b});
    }
}

// ---------------------------------------------------------------------------

TISO230_2_2014::TISO230_2_2014(const TListOfSeries& runs)
    : TStandardStatistics(runs)
{
    if (!FInitialized)
        return;
    CalculateAllParameters();
    CalculateSigmaSeries();
}

void TISO230_2_2014::CalculateAllParameters()
{
    CalculateBacklashParameters();
    CalculateAccuracyParameters();
    CalculateRepeatabilityParameters();
}

void TISO230_2_2014::CalculateAccuracyParameters()
{
    const TAccuracyISO a = DokladnoscISO(FStatistics);
    const TPositionDeviation e = DokladnoscCyklISO(FStatistics);
    TISO230Parameters& p = FISO230Parameters;
    p.ForwardAccuracy_AF = a.AForward;
    p.ReverseAccuracy_AB = a.ABackward;
    p.BidirectionalAccuracy_A = a.A;
    p.ForwardPositionalDeviation_EF = e.EForward;
    p.ReversePositionalDeviation_EB = e.EBackward;
    p.BidirectionalPositionalDeviation_E = e.E;
    p.MeanBidirectionalPositionalDeviation_M = PositionalDeviationMeanBidirectionalISO(FStatistics);
}

void TISO230_2_2014::CalculateRepeatabilityParameters()
{
    // Zero is asked for explicitly here, while the result table calls the same function without
    // this argument.
    const TRepeatabilityISO r = PowtarzalnoscISO(FStatistics, TOneRunRepeatability::Zero);
    FISO230Parameters.ForwardRepeatability_RF = r.RForward;
    FISO230Parameters.ReverseRepeatability_RB = r.RBackward;
    FISO230Parameters.BidirectionalRepeatability_R = r.R;
}

namespace {

// Mean +- k s per target and direction, as the step report's chart bands
// (s = 0 where a direction has one value); the marker without a mean.
TSeries band(const TStatistics& st, double k)
{
    TSeries s;
    for (const TTargetStats& c : st.TargetStats) {
        // With a mean of 0.010 and a sigma of 0.001, k = -2 gives 0.008 and k = 2 gives 0.012.
        const double f = c.hasMeanForward() ? c.meanForward + k * c.sigmaForward : kNotMeasured;
        const double b = c.hasMeanBackward() ? c.meanBackward + k * c.sigmaBackward : kNotMeasured;
        s.Add({c.Dystans, f, b});
    }
    return s;
}

} // namespace

void TISO230_2_2014::CalculateSigmaSeries()
{
    minus2Sigma = band(FStatistics, -2.0);
    plus2Sigma = band(FStatistics, 2.0);
}

// ---------------------------------------------------------------------------

TVDI3441::TVDI3441(const TListOfSeries& runs)
    : TStandardStatistics(runs)
{
    if (!FInitialized)
        return;
    CalculateAllParameters();
    CalculateVDISeries();
}

// Six times the average of the two directions' sigmas: 0.001 and 0.002 give 0.009. A sigma that is
// missing beside an existing mean counts as 0, but without both means there is no scatter.
std::optional<double> TVDI3441::PositionScatterOf(const TTargetStatistics& t)
{
    if (!t.ForwardMean || !t.ReverseMean)
        return std::nullopt;
    return 6.0 * (t.ForwardSigma.value_or(0.0) + t.ReverseSigma.value_or(0.0)) / 2.0;
}

void TVDI3441::CalculateAllParameters()
{
    CalculateBacklashParameters();
    CalculateVDIParameters();
}

// Differs from the base version in asking LuzZwrotny for the VDI reversal figures.
void TVDI3441::CalculateBacklashParameters()
{
    const TBacklash b = LuzZwrotny(FStatistics, _VDI);
    FBacklashParameters.MeanBacklash = b.Srednia;
    FBacklashParameters.MaxBacklash = b.Max;
}

void TVDI3441::CalculateVDIParameters()
{
    const TAccuracy a = Dokladnosc(FStatistics);
    const TRepeatability r = Powtarzalnosc(FStatistics, TOneRunRepeatability::Zero);
    FVDIParameters.PositionDeviation = a.Pa;
    FVDIParameters.PositionUncertainty = a.P;
    FVDIParameters.PositionScatter = r.PsMax;
    FVDIParameters.MeanPositionScatter = r.PsMean;
}

// Adds the largest scatter and the largest backlash of the whole axis, which may come from
// different targets. The series below instead combines the two target by target.
std::optional<double> TVDI3441::GetPositionScatterWithBacklash() const
{
    return both(FVDIParameters.PositionScatter, FBacklashParameters.MaxBacklash, 1.0);
}

void TVDI3441::CalculateVDISeries()
{
    CalculateVDIMeanSeries();
    CalculateBacklashUSeries();
    CalculatePositionScatterWithBacklashSeries();
}

void TVDI3441::CalculateVDIMeanSeries()
{
    for (const TTargetStatistics& t : FTargets) {
        const double m = orMarker(t.Mean());
        FVDIMeanSeries.Add({t.Distance, m, m});
    }
}

void TVDI3441::CalculateBacklashUSeries()
{
    for (const TTargetStatistics& t : FTargets) {
        const auto m = t.Mean();
        if (!m) {
            FBacklashUSeries.Add({t.Distance, kNotMeasured, kNotMeasured});
            continue;
        }
        // Backlash() can be dereferenced here because it needs the same two means as Mean(), which
        // was just checked. The absolute value keeps the upper edge in the forward field whichever
        // direction lies higher.
        const double halfU = std::fabs(*t.Backlash()) / 2.0;
        FBacklashUSeries.Add({t.Distance, *m + halfU, *m - halfU});
    }
}

void TVDI3441::CalculatePositionScatterWithBacklashSeries()
{
    for (const TTargetStats& c : FStatistics.TargetStats) {
        if (!c.hasTwoMeans()) {
            FPositionScatterWithBacklashSeries.Add({c.Dystans, kNotMeasured, kNotMeasured});
            continue;
        }
        // Half of U + Ps, as in P and in the step report's chart band.
        const double half = (std::fabs(c.luz()) + 3.0 * (c.sigmaForward + c.sigmaBackward)) / 2.0;
        FPositionScatterWithBacklashSeries.Add({c.Dystans, c.srednia() + half, c.srednia() - half});
    }
}

} // namespace zyl
