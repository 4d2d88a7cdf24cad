#pragma once
// Splits a continuous back-and-forth recording (1000 distance samples per
// second, mm) into its constant-speed passes and turns it into the result of a
// positioning test: feed rate, mean travelled length, backlash, one error
// series per pass (smoothed and thinned) and the forward and backward means.
//
// Length and backlash come from the rest positions before and after every
// pass, read where the axis stands still (all samples of 0.1 s within the
// band of the recording's rest, measure/dynamic/dprest.h), not where a ramp
// still creeps.
//
// The recording is never changed. A recording whose first pass lies at
// negative readings is analysed as if negated (SignFactor() tells which), so
// the samples stay as measured for saving and export.
//
// The passes are shown once both ends gave pairs of rest positions (two
// passes or more), whatever the return differences: equal ones, as an axis
// without backlash read to the count gives, are a measurement like any
// other. A head whose reading does not move at rest gives a rest threshold
// of 0; its first step at rest ends a pass.
//
// Init starts from a clean state: every result list, the feed rate, the
// distances, the backlash and the extremes are cleared first, and again when
// no pass comes out of the recording or the analysis fails. The three id lists
// keep what was found on the way, for the service chart.

#include "measure/dynamic/dpconfig.h"
#include "measure/dynamic/dpdata.h"

#include <QtCore/QString>

#include <cstdint>
#include <span>
#include <vector>

namespace zyl {

class TDPSpliter {
public:
    TDPSpliter() = default;

    // The whole analysis. False when it failed: a step it cannot compute (a
    // pass whose error series comes out empty or too short for its end
    // offsets) or a value that is not finite; the results are then cleared.
    // True also when no pass was found (ResultList() empty).
    bool Init(std::span<const double> recording, const TDPConfig& config);
    bool Init(const TDPRawData& recording, const TDPConfig& config);

    // Step list v[i] = s[i+1] - s[i] (empty for fewer than two samples).
    static std::vector<double> Derivative(std::span<const double> recording);
    // The same into `v`, whose buffer is reused: for a recording of hours a
    // fresh list is tens of megabytes of memory never touched before.
    static void DerivativeInto(std::span<const double> recording, std::vector<double>& v);

    // Feed rate to two significant digits, no decimals ("1200").
    QString GetFeedrate() const;

    // v rounded to `digits` significant digits (half to even), as an integer:
    // (2, 12345.6) -> 12000, (2, 987) -> 990, (2, 56) -> 56. 0 for a value
    // that is not finite or beyond the 64-bit range.
    static std::int64_t RoundToNMostSignificantDigits(int digits, double value);

    // The pairs whose bounds are more than 600 steps apart; drops an unpaired id.
    static std::vector<int> CheckSize(const std::vector<int>& ids);

    double MeasuredDistance() const { return FRealDistance; }
    double Feedrate() const { return FFeedrate; }
    double TrendLineInclination() const { return FTrendLineInclination; }
    double Backlash() const { return FBacklash; }
    double BacklashStartPosition() const { return FBacklashStartPosition; }
    double BacklashStopPosition() const { return FBacklashStopPosition; }
    double MaxVibrationThreshold() const { return FMaxVibrationThreshold; }
    double ErrorMinError() const { return FErrorMinError; }
    double ErrorMaxError() const { return FErrorMaxError; }
    // +1, or -1 when the recording was analysed negated.
    double SignFactor() const { return FSign; }

    const std::vector<TDPData>& ResultList() const { return FResultList; }
    const TDPData& AvgDataForward() const { return FAvgDataForward; }
    const TDPData& AvgDataBackward() const { return FAvgDataBackward; }
    const TDPConfig& DPConfig() const { return FDPConfig; }

    std::vector<int> FDBGSplitIdList;   // pass bounds after the size check
    std::vector<int> FDBGCalcIdList;    // samples used for length and backlash
    std::vector<int> FDBGViewIdList;    // bounds of each error series; the
                                        // pass list of the transverse analysis

private:
    struct Series {
        std::vector<double> x, y;
        std::size_t size() const { return x.size(); }
    };
    struct Samples;
    struct Steps;

    void ClearResults();
    bool Analyse(std::span<const double> recording);
    bool GetSplitIdList3(const Steps& v, std::vector<int>& ids);
    int FindViewThreshold(const Steps& v, const std::vector<int>& ids);
    static int SearchFId(const Steps& v, std::int64_t start, std::int64_t maximum);
    static std::int64_t LastStillEnd(const Samples& s, std::int64_t lo, std::int64_t hi, double band);
    static std::int64_t FirstStillStart(const Samples& s, std::int64_t lo, std::int64_t hi, double band);
    static std::int64_t StillReach(const Samples& s, std::int64_t from, std::int64_t to, double band);
    // True when both ends gave a pair of rest positions to compare, that
    // is when length and backlash were measured.
    bool CalculateRealDistanceAndBacklash(const Samples& s, const std::vector<int>& ids, const Steps& v);
    bool PrepareSmoothedResultSeries(const Samples& s, const std::vector<int>& ids, int thr,
                                     std::vector<Series>& out);
    static void AdjustSize(std::vector<Series>& list);
    static void AdjustDistance(std::vector<Series>& list);
    static void Downsampling(std::vector<Series>& list);
    void PrepareAvgSeries(const std::vector<Series>& list);
    bool ResultsFinite() const;

    double FRealDistance = 0.0;
    double FFeedrate = 0.0;
    double FTrendLineInclination = 0.0;
    double FBacklash = 0.0;
    double FBacklashStartPosition = 0.0;
    double FBacklashStopPosition = 0.0;
    double FMaxVibrationThreshold = 0.0;
    double FRestBand = 0.0;   // spread of the positions at rest, with 5 % added
    double FErrorMinError = 2147483647.0;
    double FErrorMaxError = -2147483648.0;
    double FSign = 1.0;
    std::vector<TDPData> FResultList;
    TDPData FAvgDataForward;
    TDPData FAvgDataBackward;
    TDPConfig FDPConfig;
};

} // namespace zyl
