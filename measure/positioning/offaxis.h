#pragma once
// Off-axis geometry of a rotary-axis measurement.
//
// With the optics mounted away from the axis of rotation they travel on a
// circle as the table turns, and a linear axis of the machine (the
// compensation axis) has to follow them to keep the beam on the optics. The
// operator reads that axis at three rotary angles one step apart (45 degrees,
// or 5 in the small-angle mode); the generator fits the sine curve
//
//     x(theta) = C + R * sin(theta * pi / 180 + phi)     (theta in degrees)
//
// through them and gives
//   - the absolute position of the compensation axis at the program's start
//     angle (the header of a path program),
//   - the incremental companion move of the compensation axis for every
//     rotary move of a path program,
//   - the displacement of the perpendicular axis, R * cos(theta + phi), that
//     the rotary positioning store corrects its deviations with.
//
// After Init, theta = 0 is the angle of the first reading (XMinusAlpha);
// after ChangeStartPoint it is the program's start angle. Lengths are in
// millimetres, angles in degrees unless a name says otherwise.
//
// Not thread-safe: main thread only.

#include "core/geometry_types.h"

#include <QtCore/QChar>
#include <QtCore/QString>

#include <memory>

namespace zyl {

class TOffAxisGenerator {
public:
    // --- the readings and settings (the wizard's inputs)
    const QString& OffAxisCompensationAxisName() const { return FOffAxisCompensationAxisName; }
    void SetOffAxisCompensationAxisName(const QString& v) { FOffAxisCompensationAxisName = v; }
    // Rotary angle at which XMinusAlpha was read.
    double RotationAxisValue() const { return FRotationAxisValue; }
    void SetRotationAxisValue(double v) { FRotationAxisValue = v; }
    // Compensation-axis readings at that angle, one step and two steps after it.
    double XMinusAlpha() const { return FXMinusAlpha; }
    void SetXMinusAlpha(double v) { FXMinusAlpha = v; }
    double X0() const { return FX0; }
    void SetX0(double v) { FX0 = v; }
    double XPlusAlpha() const { return FXPlusAlpha; }
    void SetXPlusAlpha(double v) { FXPlusAlpha = v; }
    // The step is 5 degrees instead of 45.
    bool SmallAngleRotationMode() const { return FSmallAngleRotationMode; }
    void SetSmallAngleRotationMode(bool v) { FSmallAngleRotationMode = v; }
    // Position of the perpendicular axis at the first angle.
    double FirstPointValueOfPerpendicularAxis() const { return FFirstPointValueOfPerpendicularAxis; }
    void SetFirstPointValueOfPerpendicularAxis(double v) { FFirstPointValueOfPerpendicularAxis = v; }
    // Reference displacement kept by the rotary positioning store (the value
    // at the first point of the first run).
    double OffsetOfPerpendicularAxis() const { return FOffsetOfPerpendicularAxis; }
    void SetOffsetOfPerpendicularAxis(double v) { FOffsetOfPerpendicularAxis = v; }
    // Decimals of the texts, 0..15.
    int Digits() const { return FDigits; }
    void SetDigits(int v);

    // Takes all the wizard's inputs at once.
    void SetParameters(const TOffAxisParameters& p);

    // --- the fitted curve and the walk along it
    double Amplitude() const { return FAmplitude; }
    double Phase() const { return FPhase; } // radians
    double CenterOfCircleMainAxisValue() const { return FCenterOfCircleMainAxisValue; }
    double CenterOfCircleAuxAxisValue() const { return FCenterOfCircleAuxAxisValue; }
    double BasePoint() const { return FBasePoint; }
    double DistanceFromStartPoint() const { return FDistanceFromStartPoint; }
    double PreviousPoint() const { return FPreviousPoint; }

    // Fits the curve to the readings and puts theta = 0 on the first reading.
    void Init();
    // Moves theta = 0 to NewStartPoint degrees from the first reading. The
    // base point becomes the absolute position there (without a curve,
    // amplitude 0, the common reading). The readings are kept.
    void ChangeStartPoint(double NewStartPoint);
    // Advances by `distance` degrees and returns the increment of the
    // compensation axis since the last call (0 while the amplitude is 0).
    double CalculateOffAxisCompensationPoint(double distance);
    // Axis name + base point / + increment in fixed notation with Digits
    // decimals; with the program-wide separator unless one is given (path
    // programs use '.').
    QString GetOffAxisCompensationBasePoint() const;
    QString GetOffAxisCompensationBasePoint(QChar decimalSep) const;
    QString GetOffAxisCompensationPoint(double distance);
    QString GetOffAxisCompensationPoint(double distance, QChar decimalSep);
    // Perpendicular displacement at `angle` degrees (mm).
    double GetPointIncrementValueOfPerpendicularAxis(double angle) const;

    // The steps of Init.
    void CalculateOffAxisParameters();
    void CalculateCenterOfCircleForAuxAxis();

private:
    QString FOffAxisCompensationAxisName;
    double FBasePoint = 0.0;
    double FRotationAxisValue = 0.0;
    double FX0 = 0.0;
    double FXPlusAlpha = 0.0;
    double FXMinusAlpha = 0.0;
    double FAmplitude = 0.0;
    double FPhase = 0.0;
    double FCenterOfCircleMainAxisValue = 0.0;
    double FCenterOfCircleAuxAxisValue = 0.0;
    double FDistanceFromStartPoint = 0.0;
    double FPreviousPoint = 0.0;
    bool FSmallAngleRotationMode = false;
    double FFirstPointValueOfPerpendicularAxis = 0.0;
    double FOffsetOfPerpendicularAxis = 0.0;
    int FDigits = 0;
};

// The program-wide instance: created and freed by the main window, set up by
// the path dialog for a rotary test, read by the rotary positioning store.
extern std::unique_ptr<TOffAxisGenerator> RotaryOffAxisGenerator;

} // namespace zyl
