#include "measure/positioning/offaxis.h"

#include "core/numberformat.h"
#include "core/utils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zyl {

std::unique_ptr<TOffAxisGenerator> RotaryOffAxisGenerator;

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
// Wide enough for any compensation-axis position in millimetres.
constexpr int kFixedPrecision = 15;

} // namespace

void TOffAxisGenerator::SetDigits(int v)
{
    FDigits = std::clamp(v, 0, 15);
}

void TOffAxisGenerator::SetParameters(const TOffAxisParameters& p)
{
    FRotationAxisValue = p.RotationAxisValue;
    FOffAxisCompensationAxisName = p.OffAxisCompensationAxisName;
    FX0 = p.X0;
    FXPlusAlpha = p.XPlusAlpha;
    FXMinusAlpha = p.XMinusAlpha;
    FFirstPointValueOfPerpendicularAxis = p.FirstPointValueOfPerpendicularAxis;
    FSmallAngleRotationMode = p.SmallAngleRotationMode;
}

void TOffAxisGenerator::CalculateOffAxisParameters()
{
    const double alpha = (FSmallAngleRotationMode ? 5.0 : 45.0) * 0.017453292519943295;
    const double dp = FXPlusAlpha - FX0;
    const double dm = FXMinusAlpha - FX0;
    FAmplitude = 0.0;
    FPhase = 0.0;

    const double a = (dp + dm) / (2.0 * (std::cos(alpha) - 1.0)); // R sin(phi)
    const double b = (dp - dm) / (2.0 * std::sin(alpha));         // R cos(phi)
    const double r = std::sqrt(a * a + b * b);
    // Readings that overflow or are not numbers give no curve: the axis then
    // stays where it is.
    if (std::isfinite(a) && std::isfinite(b) && std::isfinite(r)) {
        FAmplitude = r;
        const bool rising = TUtils::CompareDoubleValues(dp, dm, TDoubleRelationship::GreaterThanValue);
        if (a == 0.0) {
            FPhase = rising ? 0.0 : std::numbers::pi;
        } else {
            // |a| <= r holds in exact arithmetic; the clamp keeps rounding
            // from leaving asin's domain.
            const double s = std::asin(std::clamp(a / r, -1.0, 1.0));
            FPhase = rising ? s : std::numbers::pi - s;
        }
    }

    FCenterOfCircleMainAxisValue = FX0 - FAmplitude * std::sin(FPhase);
    FPhase -= alpha;
}

void TOffAxisGenerator::CalculateCenterOfCircleForAuxAxis()
{
    FCenterOfCircleAuxAxisValue = FFirstPointValueOfPerpendicularAxis - std::cos(FPhase) * FAmplitude;
}

void TOffAxisGenerator::Init()
{
    CalculateOffAxisParameters();
    FBasePoint = FXMinusAlpha;
    // A generator used before starts its walk afresh at the first reading.
    FDistanceFromStartPoint = 0.0;
    FPreviousPoint = 0.0;
    CalculateOffAxisCompensationPoint(0.0);
    CalculateCenterOfCircleForAuxAxis();
}

void TOffAxisGenerator::ChangeStartPoint(double NewStartPoint)
{
    FDistanceFromStartPoint = 0.0;
    FPreviousPoint = 0.0;
    FPhase += NewStartPoint * kDegToRad;
    // The absolute position at the new start. With no curve (optics on the
    // axis) the axis stays where all three readings found it. The readings
    // themselves stay, so Init fits the same curve again.
    FBasePoint = FAmplitude == 0.0 ? FCenterOfCircleMainAxisValue : CalculateOffAxisCompensationPoint(0.0);
}

double TOffAxisGenerator::CalculateOffAxisCompensationPoint(double distance)
{
    if (FAmplitude == 0.0)
        return 0.0;
    FDistanceFromStartPoint += distance;
    const double p = FAmplitude * std::sin(FDistanceFromStartPoint * kDegToRad + FPhase)
                     + FCenterOfCircleMainAxisValue;
    const double increment = p - FPreviousPoint;
    FPreviousPoint = p;
    return increment;
}

QString TOffAxisGenerator::GetOffAxisCompensationBasePoint() const
{
    return GetOffAxisCompensationBasePoint(decimalSeparator());
}

QString TOffAxisGenerator::GetOffAxisCompensationBasePoint(QChar decimalSep) const
{
    return FOffAxisCompensationAxisName + formatFixed(FBasePoint, FDigits, kFixedPrecision, decimalSep);
}

QString TOffAxisGenerator::GetOffAxisCompensationPoint(double distance)
{
    return GetOffAxisCompensationPoint(distance, decimalSeparator());
}

QString TOffAxisGenerator::GetOffAxisCompensationPoint(double distance, QChar decimalSep)
{
    const double increment = CalculateOffAxisCompensationPoint(distance);
    return FOffAxisCompensationAxisName + formatFixed(increment, FDigits, kFixedPrecision, decimalSep);
}

double TOffAxisGenerator::GetPointIncrementValueOfPerpendicularAxis(double angle) const
{
    return FAmplitude * std::cos(angle * kDegToRad + FPhase);
}

} // namespace zyl
