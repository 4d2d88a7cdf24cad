#pragma once
// The MPS three-axis test's picture and squareness angles: the walk over the
// grid points of one face, the chart coordinates of a grid point, its mark
// text, and the angles between the axes with their degree-minute-second text.
//
// Axes 1, 2, 3 are the machine's X, Y and Z. A face runs over two axes
// (Cykl1, Cykl2) at the first or last point of the third (the fixed axis):
//   kind 0: X, Z at fixed Y;  kind 1: X, Y at fixed Z;  kind 2: Y, Z at fixed X.
// Nothing here converts units: callers pass positions and deviations already
// in display units and scaled.

#include "core/datamodel.h"

#include <QtCore/QString>

#include <array>
#include <vector>

namespace zyl {

// One grid point of a face: i on Cykl1, k on Cykl2.
struct MpsGridIndex {
    int i = 0;
    int k = 0;
    bool operator==(const MpsGridIndex&) const = default;
};

// The grid points of a face as one continuous line, in drawing order: the
// lines of Cykl2 then those of Cykl1, alternating direction, one line run
// again where a count is even so the path always continues from the corner it
// reached. przod true ends at (0, 0), false at (n1-1, n2-1). Empty when a
// count is below 1.
std::vector<MpsGridIndex> MpsFaceWalk(int n1, int n2, bool przod);

// The values of one axis at one target: position d, deviation along the axis
// o, horizontal oH (Punkt_X) and vertical oV (Punkt_Y) transverse deviations.
// Forward or reverse means alike: the formula is the same.
struct MpsAxisValue {
    double d = 0.0;
    double o = 0.0;
    double oH = 0.0;
    double oV = 0.0;
};

// Chart coordinates: x along X, y (vertical) along Z, z (depth) along Y.
struct MpsPoint3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    bool operator==(const MpsPoint3&) const = default;
};

// The chart point of the machine point made of target values of X, Y and Z.
// Each transverse component is added in the direction it acts in:
// X: horizontal toward Y, vertical toward Z; Y: horizontal toward X, vertical
// toward Z; Z: horizontal toward Y, vertical toward X.
MpsPoint3 MpsChartPoint(const MpsAxisValue& x, const MpsAxisValue& y, const MpsAxisValue& z);

// The same for a face of kind nrplaszczyzny (0, 1, 2) with v1, v2, v3 the
// values of Cykl1, Cykl2 and the fixed Cykl3. Throws std::invalid_argument
// for another kind.
MpsPoint3 MpsFacePoint(int nrplaszczyzny, const MpsAxisValue& v1, const MpsAxisValue& v2,
                       const MpsAxisValue& v3);

// The mark text of a grid point: indexes on axes 1, 2, 3 joined by ",",
// for example "3,0,5". t is the fixed index of Cykl3. Throws
// std::invalid_argument for a kind other than 0, 1, 2.
QString MpsMarkText(int nrplaszczyzny, int i, int k, int t);

// One face point ready for a series.
struct MpsFaceVertex {
    MpsPoint3 p;
    QString mark;
};

// Every point of one face in drawing order (MpsFaceWalk). The fixed axis is
// read at index 0 when przod is true, at its last index otherwise. Empty when
// any of the three arrays is empty.
std::vector<MpsFaceVertex> MpsFacePoints(int nrplaszczyzny, const std::vector<MpsAxisValue>& cykl1,
                                         const std::vector<MpsAxisValue>& cykl2,
                                         const std::vector<MpsAxisValue>& cykl3, bool przod);

// The per-target means of one axis: element 0 the main component (Punkt),
// element 1 the horizontal (Punkt_X), element 2 the vertical (Punkt_Y).
using TDaneOs = std::array<TPunkt, 3>;

// The slopes of one axis in arcseconds, from the end-point fit of the
// forward means of its transverse components: horizontal from Punkt_X,
// vertical from Punkt_Y. The main component is deviation along the axis and
// says nothing about squareness, so it is not used. Position and transverse
// deviation must be in one unit. 0 when a list has fewer than two points or
// its end targets coincide.
struct MpsAxisSlopes {
    double h = 0.0;
    double v = 0.0;
};
MpsAxisSlopes MpsAxisSlope(const TDaneOs& os);

// The three squareness angles in arcseconds (324000 = 90 degrees).
struct MpsAngles {
    double kat_xy = 0.0; // axes 1 and 2
    double kat_xz = 0.0; // axes 1 and 3
    double kat_yz = 0.0; // axes 2 and 3
};
MpsAngles ObliczKaty(const TDaneOs& pomiarOsX, const TDaneOs& pomiarOsY, const TDaneOs& pomiarOsZ);

// An angle in whole degrees, minutes and seconds. The angle is rounded to
// whole seconds (nearest, halves to even) before it is split, so the seconds
// never read 60.
struct MpsDms {
    long long stopnie = 0;
    long long minuty = 0;
    long long sekundy = 0;
};
MpsDms MpsSplitAngle(double katSek);

// "D° M' S\"" of an angle in arcseconds.
QString MpsAngleText(double katSek);

// A label's text: the first 9 characters of its caption (for example
// "∢(2,3) = ") followed by MpsAngleText.
QString MpsAngleLabel(const QString& caption, double katSek);

} // namespace zyl
