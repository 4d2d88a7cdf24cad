#pragma once
// ISO 230-2:2014 and VDI 3441 evaluation of a bidirectional positioning test
// given as a list of runs (SeriesUnit). The continuous tests build such a
// list from the moves of a recording, create an evaluator, read its figures
// and chart series, and drop it.
//
// The figures are those of the step positioning report on the same runs:
// both take the per-target statistics and the figures of
// measure/positioning/statistics.h, so a continuous test and a step test
// give the same numbers for the same deviations, but for one run: the step
// report gives it no repeatability, the evaluators its reversal alone.
//
// Statistics per target j over the runs (values in the caller's unit):
//   x̄↑j, x̄↓j  forward / reverse mean over the values that were measured;
//   s↑j, s↓j  forward / reverse sample standard deviation (n - 1);
//   sj        bidirectional standard deviation over the forward and reverse
//             values together (n↑ + n↓ - 1);
//   x̄j = (x̄↑j + x̄↓j) / 2, Bj = x̄↑j - x̄↓j (signed reversal).
//
// Missing values: a deviation that is not measured (see SeriesUnit) never
// enters a sum; means divide by the number of values present. A target with
// one value in a direction (a run stopped early) has no spread there: the
// figures, the bands and the standard-deviation series take s = 0 for it.
// With fewer than two runs every standard deviation is 0, so the accuracy is
// the range of the deviations and the repeatability is the reversal alone:
// R up = R down = 0, R = max |B|, Ps max = Ps mean = 0, Ps + U = U max. A
// bidirectional value needs both directions. What cannot be computed is
// std::nullopt; a figure over the targets is taken over the targets that have
// its inputs and is std::nullopt when none has them. In the result series
// such a value is SeriesUnit::kNotMeasured; TTargetStatistics holds a
// standard deviation only where there was a spread to compute.
//
// Targets are those of the first run, matched by index in the others, with
// the first run's positions. A shorter run gives no value for the targets it
// lacks; points beyond the first run's count are ignored. Without a run or
// with a first run without targets the evaluator is not Initialized(): every
// figure is std::nullopt and every series empty.
//
// An evaluator computes everything in its constructor over its own copy of
// the runs and is read-only afterwards. Series getters return independent
// copies.

#include "measure/positioning/seriesunit.h"
#include "measure/positioning/statistics.h"

#include <optional>
#include <vector>

namespace zyl {

struct TBacklashParameters {
    std::optional<double> MeanBacklash;
    std::optional<double> MaxBacklash;
};

// Statistics of one target over the runs.
struct TTargetStatistics {
    double Distance = 0.0;
    int ForwardCount = 0; // measured forward values
    int ReverseCount = 0; // measured reverse values
    std::optional<double> ForwardMean;
    std::optional<double> ReverseMean;
    // Present with at least two values of the direction.
    std::optional<double> ForwardSigma;
    std::optional<double> ReverseSigma;
    // Present with both means over at least two runs.
    std::optional<double> BidirectionalSigma;

    // (x̄↑ + x̄↓) / 2 when both means exist.
    std::optional<double> Mean() const;
    // x̄↑ - x̄↓ (signed) when both means exist.
    std::optional<double> Backlash() const;
};

// The repeatability of a single run (defined in statistics.cpp beside the
// step report's forms): none in the step report, which has no spread to
// give; every standard deviation 0 in these evaluators, so that only the
// reversal remains.
enum class TOneRunRepeatability { None, Zero };
TRepeatabilityISO PowtarzalnoscISO(const TStatistics& s, TOneRunRepeatability jeden);
TRepeatability Powtarzalnosc(const TStatistics& s, TOneRunRepeatability jeden);

class TStandardStatistics {
public:
    virtual ~TStandardStatistics() = default;

    bool Initialized() const { return FInitialized; }
    // One entry per target of the first run; empty when not initialized.
    const std::vector<TTargetStatistics>& Targets() const { return FTargets; }
    // The evaluator's own copy of the runs.
    const SeriesUnit::TListOfSeries& ListOfSeries() const { return FListOfSeries; }

    // The per-target series, computed once with the evaluator.
    // Per target: x̄↑j (forward), x̄↓j (backward).
    const SeriesUnit::TSeries& GetMeanSeries() const { return FMeanSeries; }
    // Per target: s↑j (forward), s↓j (backward) and sj in the Distance slot;
    // 0 where the direction (sj: either) has a mean but no spread, the marker
    // where it has no mean.
    const SeriesUnit::TSeries& GetStandardDeviationSeries() const { return FStandardDeviationSeries; }
    // Per target: Bj in both slots.
    const SeriesUnit::TSeries& GetBacklashSeries() const { return FBacklashSeries; }

    std::optional<double> GetMeanBacklash() const { return FBacklashParameters.MeanBacklash; }
    std::optional<double> GetMaxBacklash() const { return FBacklashParameters.MaxBacklash; }

protected:
    explicit TStandardStatistics(const SeriesUnit::TListOfSeries& runs);

    // Max |Bj| and the mean of the signed Bj over the targets.
    virtual void CalculateBacklashParameters();

    SeriesUnit::TListOfSeries FListOfSeries;
    // The step report's statistics of the runs: the figures are computed
    // from these (their standard deviations are 0 where none exists).
    TStatistics FStatistics;
    std::vector<TTargetStatistics> FTargets;
    SeriesUnit::TSeries FMeanSeries;
    SeriesUnit::TSeries FStandardDeviationSeries;
    SeriesUnit::TSeries FBacklashSeries;
    TBacklashParameters FBacklashParameters;
    bool FInitialized = false;

private:
    void CalculateMeanSeries();
    void CalculateStandardDeviationSeries();
    void CalculateBacklashSeries();
};

struct TISO230Parameters {
    std::optional<double> ForwardAccuracy_AF;
    std::optional<double> ReverseAccuracy_AB;
    std::optional<double> BidirectionalAccuracy_A;
    std::optional<double> ForwardRepeatability_RF;
    std::optional<double> ReverseRepeatability_RB;
    std::optional<double> BidirectionalRepeatability_R;
    std::optional<double> ForwardPositionalDeviation_EF;
    std::optional<double> ReversePositionalDeviation_EB;
    std::optional<double> BidirectionalPositionalDeviation_E;
    std::optional<double> MeanBidirectionalPositionalDeviation_M;
};

// ISO 230-2:2014: bands of two standard deviations.
//   A↑ = max(x̄↑j + 2s↑j) - min(x̄↑j - 2s↑j), A↓ likewise, A over both
//   directions; R↑ = 4 max s↑j, R↓ likewise, R = max(2s↑j + 2s↓j + |Bj|,
//   R↑, R↓); E↑ = range of x̄↑j, E↓ likewise, E over both; M = range of x̄j.
class TISO230_2_2014 : public TStandardStatistics {
public:
    explicit TISO230_2_2014(const SeriesUnit::TListOfSeries& runs);

    const TISO230Parameters& Parameters() const { return FISO230Parameters; }

    std::optional<double> GetForwardAccuracy() const { return FISO230Parameters.ForwardAccuracy_AF; }
    std::optional<double> GetReverseAccuracy() const { return FISO230Parameters.ReverseAccuracy_AB; }
    std::optional<double> GetBiDirectionalAccuracy() const { return FISO230Parameters.BidirectionalAccuracy_A; }
    std::optional<double> GetForwardRepeatability() const { return FISO230Parameters.ForwardRepeatability_RF; }
    std::optional<double> GetReverseRepeatability() const { return FISO230Parameters.ReverseRepeatability_RB; }
    std::optional<double> GetBiDirectionalRepeatability() const { return FISO230Parameters.BidirectionalRepeatability_R; }
    std::optional<double> GetForwardPositionDeviation() const { return FISO230Parameters.ForwardPositionalDeviation_EF; }
    std::optional<double> GetReversePositionDeviation() const { return FISO230Parameters.ReversePositionalDeviation_EB; }
    std::optional<double> GetBiDirectionalPositionDeviation() const { return FISO230Parameters.BidirectionalPositionalDeviation_E; }
    std::optional<double> GetMeanBidirectionalPositionalDeviation() const
    {
        return FISO230Parameters.MeanBidirectionalPositionalDeviation_M;
    }

    // Per target: x̄↑j - 2s↑j (forward), x̄↓j - 2s↓j (backward), s = 0 where
    // a direction has one value.
    SeriesUnit::TSeries GetMinus2SigmaSeries() const { return minus2Sigma; }
    // Per target: x̄↑j + 2s↑j (forward), x̄↓j + 2s↓j (backward).
    SeriesUnit::TSeries GetPlus2SigmaSeries() const { return plus2Sigma; }

private:
    void CalculateAllParameters();
    void CalculateAccuracyParameters();
    void CalculateRepeatabilityParameters();
    void CalculateSigmaSeries();

    TISO230Parameters FISO230Parameters;
    SeriesUnit::TSeries minus2Sigma;
    SeriesUnit::TSeries plus2Sigma;
};

struct TVDIParameters {
    std::optional<double> PositionDeviation;   // Pa
    std::optional<double> PositionUncertainty; // P
    std::optional<double> PositionScatter;     // Ps max
    std::optional<double> MeanPositionScatter; // Ps mean
};

// VDI 3441: with the reversal Uj = |Bj| and the position scatter
// Psj = 6 (s↑j + s↓j) / 2:
//   Pa = range of x̄j; P = max(x̄j + (Uj + Psj)/2) - min(x̄j - (Uj + Psj)/2);
//   Ps max, Ps mean over the targets; U max = max Uj, U mean = mean Uj;
//   Ps + U = Ps max + U max.
class TVDI3441 : public TStandardStatistics {
public:
    explicit TVDI3441(const SeriesUnit::TListOfSeries& runs);

    const TVDIParameters& Parameters() const { return FVDIParameters; }

    std::optional<double> GetPositionDeviation() const { return FVDIParameters.PositionDeviation; }
    std::optional<double> GetPositionUncertainty() const { return FVDIParameters.PositionUncertainty; }
    std::optional<double> GetMaxPositionScatter() const { return FVDIParameters.PositionScatter; }
    std::optional<double> GetMeanPositionScatter() const { return FVDIParameters.MeanPositionScatter; }
    std::optional<double> GetPositionScatterWithBacklash() const;

    // Per target: x̄j in both slots.
    SeriesUnit::TSeries GetVDIMeanSeries() const { return FVDIMeanSeries; }
    // The reversal band: x̄j + Uj/2 (forward), x̄j - Uj/2 (backward).
    SeriesUnit::TSeries GetBacklashUSeries() const { return FBacklashUSeries; }
    // The expected scatter: x̄j + Uj/2 + Psj/2 (forward), x̄j - Uj/2 - Psj/2
    // (backward), s = 0 where a direction has one value (the band of P).
    SeriesUnit::TSeries GetPositionScatterWithBacklashSeries() const { return FPositionScatterWithBacklashSeries; }

    // Psj of one target, when it has both means; s = 0 for a direction with
    // one value.
    static std::optional<double> PositionScatterOf(const TTargetStatistics& t);

protected:
    // U max = max |Bj|, U mean = the mean of |Bj|.
    void CalculateBacklashParameters() override;

private:
    void CalculateAllParameters();
    void CalculateVDIParameters();
    void CalculateVDISeries();
    void CalculateVDIMeanSeries();
    void CalculateBacklashUSeries();
    void CalculatePositionScatterWithBacklashSeries();

    TVDIParameters FVDIParameters;
    SeriesUnit::TSeries FPositionScatterWithBacklashSeries;
    SeriesUnit::TSeries FBacklashUSeries;
    SeriesUnit::TSeries FVDIMeanSeries;
};

} // namespace zyl
