#include "measure/positioning/offaxis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace zyl;

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// Readings of the compensation axis on the curve C + R sin(t + phi), taken
// one step before, at and one step after the angle where t = 0.
TOffAxisGenerator Generator(double C, double R, double phiDeg, bool small)
{
    const double a = small ? 5.0 : 45.0;
    TOffAxisGenerator g;
    g.SetSmallAngleRotationMode(small);
    g.SetXMinusAlpha(C + R * std::sin((phiDeg - a) * kDeg));
    g.SetX0(C + R * std::sin(phiDeg * kDeg));
    g.SetXPlusAlpha(C + R * std::sin((phiDeg + a) * kDeg));
    return g;
}

// The curve after Init: theta = 0 at the first reading.
double Curve(double C, double R, double phiDeg, bool small, double thetaDeg)
{
    const double a = small ? 5.0 : 45.0;
    return C + R * std::sin((thetaDeg + phiDeg - a) * kDeg);
}

} // namespace

TEST(OffAxis, FitsTheSineCurveThroughThreeReadings)
{
    struct Case {
        double C, R, phi;
        bool small;
    };
    // Phases in all four quadrants take both branches of the arcsine.
    const Case cases[] = {
        {10.0, 50.0, 30.0, false},  {10.0, 50.0, 30.0, true},   {-3.0, 120.0, 120.0, false},
        {250.0, 7.5, -60.0, false}, {0.0, 35.0, -150.0, true}, {1.0, 2.0, 80.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "C=" << c.C << " R=" << c.R << " phi=" << c.phi
                                        << " small=" << c.small);
        TOffAxisGenerator g = Generator(c.C, c.R, c.phi, c.small);
        g.Init();
        EXPECT_NEAR(g.Amplitude(), c.R, 1e-9 * c.R + 1e-9);
        EXPECT_NEAR(g.CenterOfCircleMainAxisValue(), c.C, 1e-7);
        // Phase after the shift by the step, compared as an angle.
        const double dphi = g.Phase() - (c.phi - (c.small ? 5.0 : 45.0)) * kDeg;
        EXPECT_NEAR(std::remainder(dphi, 2.0 * std::numbers::pi), 0.0, 1e-9);

        // Walking along the curve from the first reading passes the other two.
        EXPECT_DOUBLE_EQ(g.BasePoint(), g.XMinusAlpha());
        const double step = c.small ? 5.0 : 45.0;
        EXPECT_NEAR(g.CalculateOffAxisCompensationPoint(step), g.X0() - g.XMinusAlpha(), 1e-7);
        EXPECT_NEAR(g.CalculateOffAxisCompensationPoint(step), g.XPlusAlpha() - g.X0(), 1e-7);
    }
}

TEST(OffAxis, PerpendicularDisplacementCompletesTheCircle)
{
    TOffAxisGenerator g = Generator(10.0, 50.0, 30.0, false);
    g.Init();
    // Along the compensation axis x - C, across it the perpendicular value:
    // together a point of the circle of radius R that turns with the angle.
    for (double theta : {0.0, 17.0, 90.0, 200.0, -75.0}) {
        SCOPED_TRACE(theta);
        const double along = Curve(10.0, 50.0, 30.0, false, theta) - 10.0;
        const double across = g.GetPointIncrementValueOfPerpendicularAxis(theta);
        EXPECT_NEAR(along * along + across * across, 2500.0, 1e-7);
        // The perpendicular value is the slope of the curve (per radian).
        const double h = 1e-4;
        const double slope = (Curve(10.0, 50.0, 30.0, false, theta + h)
                              - Curve(10.0, 50.0, 30.0, false, theta - h)) / (2.0 * h * kDeg);
        EXPECT_NEAR(across, slope, 1e-4);
    }
    g.SetFirstPointValueOfPerpendicularAxis(4.0);
    g.CalculateCenterOfCircleForAuxAxis();
    EXPECT_NEAR(g.CenterOfCircleAuxAxisValue(), 4.0 - g.GetPointIncrementValueOfPerpendicularAxis(0.0), 1e-12);
}

TEST(OffAxis, CompanionMovesAddUpToTheChangeOfTheCurve)
{
    for (double start : {0.0, 30.0, -95.0}) {
        SCOPED_TRACE(start);
        TOffAxisGenerator g = Generator(10.0, 50.0, 30.0, false);
        g.SetOffAxisCompensationAxisName(QStringLiteral("Y"));
        g.SetDigits(3);
        g.Init();
        const double x0 = g.X0();
        g.ChangeStartPoint(start);

        const double atStart = Curve(10.0, 50.0, 30.0, false, start);
        EXPECT_NEAR(g.BasePoint(), atStart, 1e-9);
        // The reading stays a reading: a second fit finds the same curve.
        EXPECT_EQ(g.X0(), x0);
        const double a = g.CalculateOffAxisCompensationPoint(10.0);
        const double b = g.CalculateOffAxisCompensationPoint(10.0);
        EXPECT_NEAR(a + b, Curve(10.0, 50.0, 30.0, false, start + 20.0) - atStart, 1e-9);
        EXPECT_NEAR(g.DistanceFromStartPoint(), 20.0, 1e-12);
    }
}

TEST(OffAxis, TextsUseTheGivenSeparatorAndDigits)
{
    TOffAxisGenerator g = Generator(12.0, 0.0, 0.0, false);
    g.SetOffAxisCompensationAxisName(QStringLiteral("Y"));
    g.SetX0(12.34567);
    g.SetXMinusAlpha(12.34567);
    g.SetXPlusAlpha(12.34567);
    g.SetDigits(3);
    g.Init();
    EXPECT_EQ(g.GetOffAxisCompensationBasePoint(QLatin1Char('.')), QStringLiteral("Y12.346"));
    EXPECT_EQ(g.GetOffAxisCompensationBasePoint(QLatin1Char(',')), QStringLiteral("Y12,346"));

    TOffAxisGenerator h = Generator(0.0, 50.0, 30.0, false);
    h.SetOffAxisCompensationAxisName(QStringLiteral("X"));
    h.SetDigits(2);
    h.Init();
    h.ChangeStartPoint(0.0);
    // sin(30) - sin(-15) = 0.7588..., times 50
    EXPECT_EQ(h.GetOffAxisCompensationPoint(45.0, QLatin1Char('.')), QStringLiteral("X37.94"));

    h.SetDigits(-4);
    EXPECT_EQ(h.Digits(), 0);
    h.SetDigits(40);
    EXPECT_EQ(h.Digits(), 15);
}

TEST(OffAxis, OpticsOnTheAxisGiveNoMovesAndKeepTheAxisAtItsReading)
{
    TOffAxisGenerator g;
    g.SetOffAxisCompensationAxisName(QStringLiteral("Y"));
    g.SetDigits(3);
    g.SetXMinusAlpha(123.4);
    g.SetX0(123.4);
    g.SetXPlusAlpha(123.4);
    g.Init();
    EXPECT_EQ(g.Amplitude(), 0.0);
    // A is zero and dp is not greater than dm: phase pi before the shift.
    EXPECT_NEAR(g.Phase() + 45.0 * kDeg, std::numbers::pi, 1e-15);
    g.ChangeStartPoint(30.0);
    // No curve to follow: the axis stays where the three readings found it,
    // not at the machine's absolute 0.
    EXPECT_EQ(g.X0(), 123.4);
    EXPECT_EQ(g.BasePoint(), 123.4);
    EXPECT_EQ(g.PreviousPoint(), 0.0);
    EXPECT_EQ(g.GetOffAxisCompensationBasePoint(QLatin1Char('.')), QStringLiteral("Y123.400"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(g.GetOffAxisCompensationPoint(10.0, QLatin1Char('.')), QStringLiteral("Y0.000"));
    EXPECT_EQ(g.GetPointIncrementValueOfPerpendicularAxis(77.0), 0.0);
}

TEST(OffAxis, PhaseWhenTheSineTermVanishes)
{
    struct Case {
        double xMinus, x0, xPlus;
        double phaseBeforeShift;
    };
    // dp + dm = 0: A is zero, the direction of the readings picks 0 or pi.
    const Case cases[] = {{-1.0, 0.0, 1.0, 0.0}, {1.0, 0.0, -1.0, std::numbers::pi}};
    for (const Case& c : cases) {
        TOffAxisGenerator g;
        g.SetXMinusAlpha(c.xMinus);
        g.SetX0(c.x0);
        g.SetXPlusAlpha(c.xPlus);
        g.Init();
        EXPECT_NEAR(g.Phase() + 45.0 * kDeg, c.phaseBeforeShift, 1e-15);
        EXPECT_NEAR(g.Amplitude(), 1.0 / std::sin(45.0 * kDeg), 1e-12);
        EXPECT_NEAR(g.CenterOfCircleMainAxisValue(), 0.0, 1e-12);
    }
}

TEST(OffAxis, FittingAgainAfterAStartChangeGivesTheSameCurve)
{
    TOffAxisGenerator g = Generator(10.0, 50.0, 30.0, false);
    g.Init();
    const double amplitude = g.Amplitude();
    const double centre = g.CenterOfCircleMainAxisValue();
    g.ChangeStartPoint(40.0);
    const double base = g.BasePoint();
    g.Init();
    EXPECT_DOUBLE_EQ(g.Amplitude(), amplitude);
    EXPECT_DOUBLE_EQ(g.CenterOfCircleMainAxisValue(), centre);
    g.ChangeStartPoint(40.0);
    EXPECT_DOUBLE_EQ(g.BasePoint(), base);
}

TEST(OffAxis, InitAgainStartsTheWalkAtTheFirstReading)
{
    TOffAxisGenerator g = Generator(10.0, 50.0, 30.0, false);
    g.Init();
    g.CalculateOffAxisCompensationPoint(100.0);
    g.Init();
    EXPECT_EQ(g.DistanceFromStartPoint(), 0.0);
    EXPECT_NEAR(g.PreviousPoint(), g.XMinusAlpha(), 1e-9);
    EXPECT_NEAR(g.CalculateOffAxisCompensationPoint(45.0), g.X0() - g.XMinusAlpha(), 1e-9);
}

TEST(OffAxis, ReadingsThatAreNotNumbersGiveNoCurve)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf}) {
        TOffAxisGenerator g;
        g.SetXMinusAlpha(1.0);
        g.SetX0(2.0);
        g.SetXPlusAlpha(bad);
        g.Init();
        EXPECT_EQ(g.Amplitude(), 0.0);
        EXPECT_EQ(g.CalculateOffAxisCompensationPoint(10.0), 0.0);
        EXPECT_EQ(g.GetPointIncrementValueOfPerpendicularAxis(10.0), 0.0);
    }
}

TEST(OffAxis, SetParametersTakesTheWizardsInputs)
{
    TOffAxisParameters p;
    p.RotationAxisValue = 15.0;
    p.OffAxisCompensationAxisName = QStringLiteral("Z");
    p.XMinusAlpha = 1.0;
    p.X0 = 2.0;
    p.XPlusAlpha = 3.5;
    p.FirstPointValueOfPerpendicularAxis = -4.0;
    p.SmallAngleRotationMode = true;
    TOffAxisGenerator g;
    g.SetParameters(p);
    EXPECT_EQ(g.RotationAxisValue(), 15.0);
    EXPECT_EQ(g.OffAxisCompensationAxisName(), QStringLiteral("Z"));
    EXPECT_EQ(g.XMinusAlpha(), 1.0);
    EXPECT_EQ(g.X0(), 2.0);
    EXPECT_EQ(g.XPlusAlpha(), 3.5);
    EXPECT_EQ(g.FirstPointValueOfPerpendicularAxis(), -4.0);
    EXPECT_TRUE(g.SmallAngleRotationMode());
}
