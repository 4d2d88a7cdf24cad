#pragma once
// The curves a compensation table is written from, laid on the controller's
// grid: equally spaced targets from a start to an end, by a step or a point
// count. A step test's mean curves are interpolated linearly onto the grid; a
// continuous test's forward and backward averages are first picked onto the
// grid of its axis (each target takes the first sample at or beyond it).
//
// Pure functions over copies. A grid that asks nothing (a point count below
// two, start equal to end, a zero step: ResamplingGridFault) gives
// std::nullopt: the caller keeps its curves. A curve the grid cannot be laid on (one point where a spacing
// is needed, no forward average, a backward average shorter than the forward
// one, a grid of more than kMaxGridPoints targets) throws CompensationError;
// nothing the caller holds has changed then.

#include "core/utils.h"
#include "measure/compensation/compensation.h"
#include "measure/dynamic/dpdata.h"

#include <optional>

namespace zyl {

// A grid beyond any controller's table; a finer one is refused rather than
// filling the memory.
inline constexpr int kMaxGridPoints = 100000;

// The grid's step is laid in whole micrometres: the finest spacing every
// controller format writes exactly (some count whole micrometres), so the
// step a table states and the positions its values belong to agree.
inline constexpr int kGridStepDecimals = 3;

// The step a point count lays between bounds `span` apart: the spacing of
// that count rounded up to whole micrometres, so the grid still reaches the
// end. The count then follows from the step (ResamplingGridCount), one or a
// few less than asked when the rounding makes the last interval redundant.
double GridStepForCount(double span, double pointCount);

// The re-sampling panel.
struct TResamplingGrid {
    double start = 0.0;       // "Start position" (either bound)
    double end = 0.0;         // "End position"
    bool byStep = false;      // "Step" chosen; else "Point count"
    double step = 0.0;        // the step edit
    double pointCount = 10;   // the point-count edit
};

// What a continuous test gives the table: the averaged passes (X position
// and Y deviation in mm), the transverse averages of a DP3D test (Y in
// micrometres) and axis 1 of the test's configuration.
struct TDPCompensationSource {
    TDPData forward;       // the splitter's AvgDataForward
    TDPData backward;      // its AvgDataBackward, in the opposite order
    TDPData transverseX;   // the 3D analysis' AvgXData: horizontal
    TDPData transverseY;   // its AvgYData: vertical
    double axisStart = 0.0;
    double axisEnd = 0.0;
    double backlash = 0.0;  // the splitter's mean backlash, mm
};

// The main curve and the two transverse curves (Dystans, Xa, Xr).
struct TCompensationCurves {
    TPunkt Srednia, SredniaXx, SredniaYy;
};

// What keeps a grid from being laid between the bounds a and b: fewer than
// two points (the count decides in step mode too), an end equal to the start,
// a step of zero or less in step mode. The re-sampling leaves the curves as
// they are then; the window says which it was.
enum class TGridFault { None, TooFewPoints, EndEqualsStart, StepNotPositive };
TGridFault ResamplingGridFault(double a, double b, const TResamplingGrid& g);
// The same between the panel's own start and end.
TGridFault ResamplingGridFault(const TResamplingGrid& g);
// What the operator reads for a fault (empty for None), in the words the
// path dialogs use for their step and points.
QString ResamplingGridFaultText(TGridFault fault);

// The re-sampling panel's step and point count drive each other: the one
// chosen lays the grid, the other shows what that grid is, so both always
// tell the table that will be written. Their ranges are the ones in force:
// at least two points and at most as many as the finest whole-micrometre
// step lays within `maxCount`; a step no larger than the span from start to
// end (the grid ends at the first target that reaches or passes the end),
// nor so small that the grid would exceed `maxCount` points. Without a span
// (start equal to end) the step keeps its design range [0, 1e6]: "Update"
// says what is wrong then.
struct TResamplingRanges {
    bool spanned = false;   // start and end lie apart
    double stepMin = 0.0, stepMax = 1e6;
    double countMin = 2.0, countMax = 999.0;
};
TResamplingRanges ResamplingRanges(double start, double end, int maxCount);
// The number of targets the grid lays from start to end by `step`, as the
// re-sampling of a step test lays them (PrepareExtSrednia); 0 without a span
// or a step, kMaxGridPoints + 1 for any grid larger than kMaxGridPoints.
int ResamplingGridCount(double start, double end, double step);
// `g` with the field not chosen following the chosen one, the chosen one
// brought into its range first. By count the step is GridStepForCount and
// the count the one that step lays, which is what "Update" lays.
TResamplingGrid AgreeingGrid(TResamplingGrid g, int maxCount);

// Appends (position, forward, backward) as Dystans, Xa, Xr.
void AddPointToSrednia(TPunkt& target, double position, double forward, double backward);

// The grid from `start` towards `end` by `step` while `end rel cur` holds;
// each target takes the first forward sample at or beyond it (targets before
// the data the first sample, past the data the last). The reverse value is
// the backward sample of the mirrored index (the backward list runs the
// other way); without a backward list it is the forward sample itself, as
// for a transverse average that serves both directions. Empty when a list is
// empty.
TPunkt FillSredniaUsingDPData(double start, double end, double step, TDoubleRelationship rel,
                              const TDPData& forward, const TDPData* backward);

// The three curves of a continuous test on the grid of its axis 1 (the
// panel's step or count); the transverse deviations in mm.
std::optional<TCompensationCurves> PrepareDPSrednia(const TDPCompensationSource& dp,
                                                    const TResamplingGrid& grid);

// `source` interpolated onto the panel's grid (extrapolated on the first and
// last segment), ascending or descending like the source. The last target is
// the first that reaches or passes the end.
std::optional<TPunkt> PrepareExtSrednia(const TPunkt& source, const TResamplingGrid& grid);

// "Update": for a continuous test (dp not null) the origins become its
// curves on the grid; then the curves become the origins re-sampled (the
// transverse ones only for a three-axis measurement; an empty one stays
// empty). All or nothing: on CompensationError both stay as they were.
void ResampleCurves(TCompensationCurves& origins, TCompensationCurves& curves,
                    const TDPCompensationSource* dp, bool threeAxis, const TResamplingGrid& grid);

} // namespace zyl
