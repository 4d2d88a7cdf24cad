#pragma once
// The circularity test on the vibration page: side A's and side B's
// distances recorded at the same places of a circular path, compared with
// the fixed reference curve r(θ) = A sin θ − A cos θ − A (A = 15 mm) between
// the two places where side A reads 30 mm. Headless.

#include "core/datamodel.h"

#include <QtCore/QPointF>

#include <vector>

namespace zyl {

// Where the two places of 30 mm are searched for in N samples: T =
// (N − 1) div 4; window A starts at 0.9 T and runs up, window B at 3.1 T
// and runs down (both rounded half to even), each for the steps k with
// k < 0.2 T.
struct TCircularityWindows {
    int T = 0;
    int startA = 0;
    int startB = 0;
    int steps = 0;
};
TCircularityWindows CircularitySearchWindows(int n);

// |d| within 30 ± 0.0005 mm.
bool CircularityHit(double d);

struct TCircularityResult {
    // Both windows found a hit and the span between them lies inside the
    // record; otherwise nothing below is filled.
    bool ok = false;
    int first = 0, last = 0;  // the compared indices, both included
    double L = 0.0;           // mean gap between the sides (mm)
    double minimum = 999999999.0, maximum = -99999999.0;  // deviations (mm)
    std::vector<QPointF> bladA, bladB;  // (index, deviation in µm)
    std::vector<QPointF> zeroLine;      // (index, side B's deviation in mm)
    // Polar points (angle in degrees, radius in mm): side A around the
    // reference circle of radius 0.2, side B L further out.
    std::vector<QPointF> polarA, polarIdeal, polarB;
};

inline constexpr double kCircularityAmplitude = 15.0;  // mm
inline constexpr double kCircularityRadius = 0.2;      // mm, the reference circle on the polar chart

// The comparison over the samples of `rekord` (Dystans = side A, Xa = side B).
TCircularityResult CircularityCompare(const TPunkt& rekord);

} // namespace zyl
