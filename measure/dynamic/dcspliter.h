#pragma once
// Finds the forward and the backward circle in a circular-test recording of
// transverse X/Y points (micrometres, recording order), fits a circle to each
// and turns each into radial deviations by angle.
//
// The motion search uses the angular speed of the points about the origin of
// the readings: a stretch begins where that speed rises above a threshold
// taken from the quietest stretch of the recording (its rest, wherever it
// lies) and ends where it falls back. About the origin, the short radial move the test program makes
// between the runs shows no speed and stays out of the stretches.
// When the circle lies off the origin, or the axes' backlash turns the
// radial moves a little, those moves show up as stretches of their own and
// that search does not end with two stretches that go round the circle. The
// runs are then taken as the motion round a first fitted centre: the
// stretches that go a good way round it, whatever else moved between them.
//
// Radius and angle of every point of a run are taken about that run's fitted
// centre, so a circle that is off the origin shows no deviation of its own.
// Both runs keep the physical sense: a point outside the fitted circle has a
// positive deviation, and its angle is where it lies (counter-clockwise from
// +X), whichever direction the machine went. For the figures of both runs
// together, both are measured once more about one circle fitted to the two.

#include "measure/dynamic/circlefit.h"
#include "measure/dynamic/dpconfig.h"
#include "measure/dynamic/dpdata.h"

#include <numbers>
#include <span>
#include <vector>

namespace zyl {

// The circle of one run: (angle in degrees 0..360, radial deviation) per
// point, in recording order, and the fitted circle it was measured against.
using TDCCircle = std::vector<TDoublePoint>;

struct TDCFittedCircle {
    double X = 0.0, Y = 0.0, R = 0.0;
};

class TDCSpliter {
public:
    // A recording needs this many filtered speed values (twice as many points)
    // for the rest threshold.
    static constexpr int ThresholdWindow = 250;
    // Markers closer than this many filtered values to a kept one are dropped.
    static constexpr int MinSectionLength = 200;
    // Half the sum of two angle steps above this is the wrap of the angle.
    static constexpr double WrapLimit = 0.02;
    // The lowest threshold of the motion search, radians per sample: below
    // it the angle changes by rounding only.
    static constexpr double StillSpeed = 1e-9;
    // A run goes at least this far round the centre (radians); the moves
    // between the runs and the jumps of backlash turn by far less.
    static constexpr double MinRunTurn = std::numbers::pi / 2.0;

    // The whole analysis; the results of the last call stay until the next.
    void Init(std::span<const TDoublePoint> source, const TDCConfig& config);
    void Init(const TDPData& source, const TDCConfig& config) { Init(std::span(source.points()), config); }

    // After a successful analysis each holds exactly one circle.
    const std::vector<TDCCircle>& ForwardResultList() const { return FForwardResultList; }
    const std::vector<TDCCircle>& BackwardResultList() const { return FBackwardResultList; }
    bool HasBothCircles() const { return FForwardResultList.size() == 1 && FBackwardResultList.size() == 1; }
    const TDCFittedCircle& ForwardCircle() const { return FForwardCircle; }
    const TDCFittedCircle& BackwardCircle() const { return FBackwardCircle; }
    // Both runs about the one circle fitted to the two together: the points
    // of the forward run, then those of the backward run. Exactly one list
    // when there are both circles, otherwise none.
    const std::vector<TDCCircle>& BidirectionalResultList() const { return FBidirectionalResultList; }
    const TDCFittedCircle& BidirectionalCircle() const { return FBidirectionalCircle; }
    // Why a run found in the recording could not be fitted (None otherwise).
    TCircleFitFailure FitFailure() const { return FFitFailure; }
    const TDCConfig& DCConfig() const { return FDCConfig; }
    double MaxVibrationThreshold() const { return FMaxVibrationThreshold; }
    // Largest spread (max - min) of the deviations over the circles found; 0 without one.
    double Scale() const { return FScale; }
    // Section markers of the last analysis (indices of recorded points).
    const std::vector<int>& DBGSplitIdList() const { return FDBGSplitIdList; }

    // ---- the steps
    // Filtered angular speed about `centre` (radians per recorded sample);
    // the angle is taken from the +Y direction.
    static std::vector<double> PrepareData(std::span<const TDoublePoint> source, const TDoublePoint& centre = {});
    // |v[i] - v[i-1]| for i = 1 .. n-1.
    static std::vector<double> Derivative(std::span<const double> list);
    // Mean of each pair of values; a mean above WrapLimit (or not finite) is
    // replaced by the one before it (0 for the first).
    static std::vector<double> FilterData(std::span<const double> list);
    // 2.05 times the largest |v| of the ThresholdWindow values from startId
    // (fewer when the list ends sooner; 0 for none).
    static double CalcMaxVibrationThreshold(std::span<const double> list, int startId);
    // Start of the ThresholdWindow values whose largest |v| is least, the
    // earliest of equal ones: the rest the recording really holds, wherever
    // it lies (a circle may start at the first sample). 0 for a shorter list.
    static int QuietestWindow(std::span<const double> list);
    // Alternating start and end indices of the stretches above `threshold`
    // (at least StillSpeed).
    static std::vector<int> SearchSections(std::span<const double> list, double threshold);
    // Empties a list of fewer than four markers; otherwise drops every marker
    // within MinSectionLength after one kept.
    static void FindProperSectionMarkes(std::vector<int>& markers);
    // Filtered-value indices to recorded-point indices (times 2).
    static void ExpandSection(std::vector<int>& markers);
    // Signed angle (radians, counter-clockwise positive) the recorded points
    // first..last go round `centre`; points that are not numbers are skipped.
    static double Turn(std::span<const TDoublePoint> source, int first, int last, const TDoublePoint& centre);
    // A centre for the search along the circle: the circle fitted to the
    // longest stretch of `markers` (start, end, ... in filtered values).
    // False when there is no stretch or it cannot be fitted.
    static bool FirstCentre(std::span<const TDoublePoint> source, std::span<const int> markers, TDoublePoint& centre);
    // The runs as motion round `centre`: the stretches of the angular speed
    // about it (threshold from its first ThresholdWindow values, left in
    // `threshold`) that last at least MinSectionLength filtered values and
    // turn by at least MinRunTurn. Start and end of each, in filtered values;
    // empty for a recording shorter than the threshold window.
    static std::vector<int> SearchRuns(std::span<const TDoublePoint> source, const TDoublePoint& centre,
                                       double& threshold);
    // (angle in radians 0..2pi counter-clockwise from +X, radius) of `point`
    // about `centre`; angle 0 for a point on the centre.
    static TDoublePoint CartesianCoordinateToPolar(const TDoublePoint& point, const TDoublePoint& centre = {});
    // The deviations of the recorded points startId..stopId (both included).
    // Empty when the run cannot be fitted (failure says why).
    std::vector<TDoublePoint> PrepareResultList(std::span<const TDoublePoint> source, int startId, int stopId,
                                                TDCFittedCircle& circle, TCircleFitFailure& failure);

private:
    std::vector<TDCCircle> FForwardResultList;
    std::vector<TDCCircle> FBackwardResultList;
    std::vector<TDCCircle> FBidirectionalResultList;
    TDCFittedCircle FForwardCircle, FBackwardCircle, FBidirectionalCircle;
    TCircleFitFailure FFitFailure = TCircleFitFailure::None;
    TDCConfig FDCConfig;
    double FMaxVibrationThreshold = 0.0;
    double FScale = 0.0;
    std::vector<int> FDBGSplitIdList;
};

// ISO 230 circular deviations of the circles of a TDCSpliter: G of each run
// and of both, F min and max of each run, D. Each run's figures come from its
// own list; G of both runs and D from the bidirectional list, both runs about
// one centre, so that a shift or a change of radius between the runs shows.
// All 0 unless each list holds exactly one circle. Micrometres when the
// points are.
class TCircularityStandardISO230 {
public:
    TCircularityStandardISO230(const std::vector<TDCCircle>& ForwardResultList,
                               const std::vector<TDCCircle>& BackwardResultList,
                               const std::vector<TDCCircle>& BidirectionalResultList);
    // Two runs already measured about one centre: the bidirectional figures
    // from the two lists together.
    TCircularityStandardISO230(const std::vector<TDCCircle>& ForwardResultList,
                               const std::vector<TDCCircle>& BackwardResultList);
    // The figures of the spliter's last analysis.
    explicit TCircularityStandardISO230(const TDCSpliter& spliter)
        : TCircularityStandardISO230(spliter.ForwardResultList(), spliter.BackwardResultList(),
                                     spliter.BidirectionalResultList())
    {
    }

    double GForward() const { return FGForward; }
    double GBackward() const { return FGBackward; }
    double GBidirectional() const { return FGBidirectional; }
    double D() const { return FD; }
    double FMinForward() const { return FFMinForward; }
    double FMaxForward() const { return FFMaxForward; }
    double FMinBackward() const { return FFMinBackward; }
    double FMaxBackward() const { return FFMaxBackward; }
    bool valid() const { return FValid; }

private:
    double FGForward = 0, FGBackward = 0, FGBidirectional = 0, FD = 0;
    double FFMinForward = 0, FFMaxForward = 0, FFMinBackward = 0, FFMaxBackward = 0;
    bool FValid = false;
};

} // namespace zyl
