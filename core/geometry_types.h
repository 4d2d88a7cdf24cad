#pragma once
// Small records shared by the capture, the pages and the files: 3D points,
// the 3D head's beam levels, the off-axis set-up of a rotary path program and
// the step geometry of a straightness run.

#include <QtCore/QString>

#include <cstdint>

namespace zyl {

struct TPoint3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct TIntPoint3d {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    bool operator==(const TIntPoint3d&) const = default;
};

// Signal levels of the two beams of the 3D head.
struct TSignalQuality3D {
    std::int32_t MeasurementBeam = 0;
    std::int32_t ReferenceBeam = 0;
};

// Off-axis set-up of a rotary-axis path program.
struct TOffAxisParameters {
    double RotationAxisValue = 0.0;
    QString OffAxisCompensationAxisName;
    double X0 = 0.0;
    double XPlusAlpha = 0.0;
    double XMinusAlpha = 0.0;
    double FirstPointValueOfPerpendicularAxis = 0.0;
    bool SmallAngleRotationMode = false;
};

// Start, end and step of the straightness points (millimetres along the axis).
struct TStraightnessDistanceCoordinate {
    double StartPosition = 0.0;
    double EndPosition = 0.0;
    double Interval = 0.0;

    // -1 when the run goes down (start above end), else +1.
    int DirectionSign() const;
    // Nominal position of point n (counted from 0).
    double GetPositionOfPoint(int n) const;
    // True when point n lies at or beyond the end in the direction of travel.
    // "At" allows the rounding noise of start + n x step, so that a run whose
    // length is a whole number of steps ends on its last step and does not
    // ask for one point beyond the end.
    bool IsPointReachedEndPosition(int n) const;
};

// A map point held in owning lists.
class TPoint3DObject {
public:
    TPoint3DObject() = default;
    TPoint3DObject(double x, double y, double z) : X(x), Y(y), Z(z) {}

    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

} // namespace zyl
