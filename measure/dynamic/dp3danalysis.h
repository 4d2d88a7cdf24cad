#pragma once
// Straightness along the travel of a DP3D test: the transverse samples of
// every pass the continuous-run splitter found are put on positions, smoothed,
// averaged forward and backward, and their end-point line or least-squares
// line is removed.
//
// Points: X = position (mm), Y = deviation (micrometres). The X series take
// the Y of each transverse sample, the Y series its X.
//
// Init starts from empty lists and leaves them empty when it fails, so an
// earlier analysis never shows through.

#include "measure/dynamic/dpdata.h"

#include <span>
#include <vector>

namespace zyl {

// Smoothing strength; stored as its ordinal.
enum TDP3DAvgLevel : int { _dp3d_avg_low, _dp3d_avg_medium, _dp3d_avg_high };

class TDP3DSpliter {
public:
    TDP3DSpliter() = default;

    // xy: transverse samples (one per four distance samples); ids: (first,
    // last) distance-sample id of every pass; the positions of the first and
    // the last error point. False when the samples do not cover the passes,
    // a pass is too short, there is no backward pass or a value is not
    // finite; every list is then empty. Fewer than two ids: true, all empty.
    bool Init(const TDPData& xy, std::span<const int> ids, double startPosition, double stopPosition);

    // Removes the line through points a and b (equal: the first and the last)
    // from copies of the result lists. False, with empty fitted lists, when a
    // point does not exist or both are the same point.
    bool EndPointFitting(int a, int b);
    // Removes each series' least-squares line from copies of the result lists.
    void LeastSquaresFitting();
    // Point-wise mean of the forward and backward means, unfitted.
    bool PrepareAvgSeriesForStraightness();
    // Point-wise means of the end-point fitted (0), least-squares fitted (1)
    // or unfitted (other) lists.
    bool PrepareAvgSeriesForCompensation(int statistics);

    static void AssingDPDataObjectList(const std::vector<TDPData>& source,
                                       std::vector<TDPData>& destination);

    TDP3DAvgLevel DP3DAvgLevel() const { return FDP3DAvgLevel; }
    void SetDP3DAvgLevel(TDP3DAvgLevel level) { FDP3DAvgLevel = level; }
    static double SmoothingFactor(TDP3DAvgLevel level);

    const std::vector<TDPData>& ResultXList() const { return FResultXList; }
    const std::vector<TDPData>& ResultYList() const { return FResultYList; }
    const std::vector<TDPData>& ResultXEndPointFittingList() const { return FResultXEndPointFittingList; }
    const std::vector<TDPData>& ResultYEndPointFittingList() const { return FResultYEndPointFittingList; }
    const std::vector<TDPData>& ResultXLeastSquaresFittingList() const { return FResultXLeastSquaresFittingList; }
    const std::vector<TDPData>& ResultYLeastSquaresFittingList() const { return FResultYLeastSquaresFittingList; }
    const TDPData& AvgXRawStraightnessData() const { return FAvgXRawStraightnessData; }
    const TDPData& AvgYRawStraightnessData() const { return FAvgYRawStraightnessData; }
    const TDPData& AvgXData() const { return FAvgXCompensationData; }
    const TDPData& AvgYData() const { return FAvgYCompensationData; }

private:
    void ClearAll();
    bool AllFinite() const;

    TDP3DAvgLevel FDP3DAvgLevel = _dp3d_avg_medium;
    std::vector<TDPData> FResultXList, FResultYList;
    std::vector<TDPData> FResultXEndPointFittingList, FResultYEndPointFittingList;
    std::vector<TDPData> FResultXLeastSquaresFittingList, FResultYLeastSquaresFittingList;
    TDPData FAvgXRawStraightnessData, FAvgYRawStraightnessData;
    TDPData FAvgXCompensationData, FAvgYCompensationData;
};

} // namespace zyl
