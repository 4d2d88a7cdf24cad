#pragma once
// The beams on the XY detector as the alignment charts show them: the value
// types the head link's display routine fills, and where each chart series
// puts its marks. Plain functions, so the drawing rules are checked without
// widgets; the charts themselves are in app/.

#include <QtCore/QPointF>

namespace zyl {

// One beam on a beam chart: position in micrometres, the detector's signal
// level for it (0..255) and the colour it is drawn in (an RGB value).
class TAlignmentPoint {
public:
    TAlignmentPoint() = default;
    TAlignmentPoint(double x, double y, int signalStrength, int color)
        : FX(x), FY(y), FSignalStrength(signalStrength), FColor(color)
    {
    }

    void Assign(const TAlignmentPoint& source) { *this = source; }

    double X() const { return FX; }
    double Y() const { return FY; }
    int SignalStrength() const { return FSignalStrength; }
    int Color() const { return FColor; }
    void setX(double v) { FX = v; }
    void setY(double v) { FY = v; }
    void setSignalStrength(int v) { FSignalStrength = v; }
    void setColor(int v) { FColor = v; }

    bool operator==(const TAlignmentPoint&) const = default;

private:
    double FX = 0.0;
    double FY = 0.0;
    int FSignalStrength = 0;
    int FColor = 0;
};

// Both beams of one detector reading, written by the display routine before
// it notifies a view.
class TSignalReader {
public:
    TAlignmentPoint& MeasurementBeamCoordinates() { return FMeasurementBeamCoordinates; }
    TAlignmentPoint& ReferenceBeamCoordinates() { return FReferenceBeamCoordinates; }
    const TAlignmentPoint& MeasurementBeamCoordinates() const { return FMeasurementBeamCoordinates; }
    const TAlignmentPoint& ReferenceBeamCoordinates() const { return FReferenceBeamCoordinates; }

private:
    TAlignmentPoint FMeasurementBeamCoordinates;
    TAlignmentPoint FReferenceBeamCoordinates;
};

// ---------------------------------------------------------------- geometry

// Half the width of the area a view shows, micrometres: the service page's
// chart and the off-axis wizard's.
inline constexpr double kAlignmentViewRange = 2000.0;
inline constexpr double kOffaxisViewRange = 1000.0;

// What a view derives from its range R.
struct TAlignmentRange {
    double R = kAlignmentViewRange;
    // Where hidden marks go: off the chart, below and left.
    double hidden() const { return -2.0 * R; }
    // How far an arrow towards a beam off the chart may reach.
    double arrowClamp() const { return 0.8 * R; }
};

// -R <= x <= R and -R <= y <= R. A position that is not a number is never
// inside.
bool BeamInside(double x, double y, TAlignmentRange range);

// One axis of a cross centred on c: its lines reach past both edges of the
// chart whatever c is, so the centre is the beam.
struct TCrossSpan {
    double from = 0.0;
    double to = 0.0;
};
TCrossSpan CalculateCrossCoordinate(double c, TAlignmentRange range);

struct TCrossRect {
    double x0 = 0.0;
    double x1 = 0.0;
    double y0 = 0.0;
    double y1 = 0.0;
    QPointF centre() const { return {(x0 + x1) / 2.0, (y0 + y1) / 2.0}; }
    bool operator==(const TCrossRect&) const = default;
};

struct TArrowLine {
    QPointF from;
    QPointF to;
    bool operator==(const TArrowLine&) const = default;
};

// Where a beam's three marks go: its point, its cross and its arrow. A
// beam inside shows the point and the cross, and its arrow is hidden; a
// beam outside hides the point and the cross and shows an arrow from the
// centre towards it, clamped inside the chart. A position that is not a
// number hides all three.
struct TBeamMarks {
    bool inside = false;
    QPointF point;
    TCrossRect cross;
    TArrowLine arrow;
};
TBeamMarks BeamMarks(double x, double y, TAlignmentRange range);
inline TBeamMarks BeamMarks(const TAlignmentPoint& p, TAlignmentRange range)
{
    return BeamMarks(p.X(), p.Y(), range);
}

// The size of the marks at scale s (1 normal, 2 full screen).
struct TAlignmentScale {
    int pointSize = 5;
    int penWidth = 2;
    int fontSize = 8;
};
TAlignmentScale AlignmentScale(int s);

} // namespace zyl
