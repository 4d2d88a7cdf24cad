// Squareness from the triangle of two axes and a diagonal, or from the two
// diagonals of a rectangle: exact answers from rectangles with a known angle
// error, and the continuous-test files read through the loader and splitter.

#include "measure/dynamic/dpfiles.h"
#include "measure/dynamic/squarenessdiagonal.h"

#include "tests/support/dprecording.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zyl;
using testsupport::makeDPRecording;
using testsupport::TDPRecordingPlan;

namespace {

constexpr double kRad = 648000.0 / std::numbers::pi;  // arcseconds per radian

// Sides a, b at 90° + e (arcseconds): the diagonal c opposite that angle.
double diagonalFor(double a, double b, double eArcsec)
{
    return std::sqrt(a * a + b * b + 2.0 * a * b * std::sin(eArcsec / kRad));
}

} // namespace

TEST(SquarenessDiagonalMath, TriangleGivesTheAngleWithItsSign)
{
    struct Case {
        const char* name;
        double a, b, c;
        double angle;  // arcseconds
    };
    const Case cases[] = {
        {"3-4-5", 3, 4, 5, kSquarenessRightAngle},
        {"+10 arcseconds", 1000, 500, diagonalFor(1000, 500, 10.0), kSquarenessRightAngle + 10.0},
        {"-12.5 arcseconds", 800, 600, diagonalFor(800, 600, -12.5), kSquarenessRightAngle - 12.5},
        {"obtuse 60 arcseconds", 300, 400, diagonalFor(300, 400, 60.0), kSquarenessRightAngle + 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto angle = SquarenessFromTriangle(c.a, c.b, c.c);
        ASSERT_TRUE(angle);
        EXPECT_NEAR(*angle, c.angle, 1e-6);
    }
    // Above and below 90° are told apart (an arcsine of the area would not).
    EXPECT_GT(*SquarenessFromTriangle(300, 400, 500.01), kSquarenessRightAngle);
    EXPECT_LT(*SquarenessFromTriangle(300, 400, 499.99), kSquarenessRightAngle);
    // A very flat triangle that still exists keeps its angle near 180°.
    const auto flat = SquarenessFromTriangle(1, 1, 1.999999);
    ASSERT_TRUE(flat);
    EXPECT_GT(*flat, 2 * kSquarenessRightAngle - 600.0);
    EXPECT_LT(*flat, 2 * kSquarenessRightAngle);
    EXPECT_FALSE(SquarenessFromTriangle(0, 4, 5));
    EXPECT_FALSE(SquarenessFromTriangle(3, std::nan(""), 5));
}

TEST(SquarenessDiagonalMath, LengthsThatFormNoTriangleGiveNoAngle)
{
    // Neither 180° nor 0° from a clamped sine: no result at all.
    struct Case {
        const char* name;
        double a, b, c;
    };
    const Case cases[] = {
        {"diagonal too long", 1, 1, 3},
        {"diagonal too short", 3, 1, 1},
        {"second axis too long", 1, 3, 1},
        {"flat, diagonal the sum", 1, 2, 3},
        {"flat, reference axis the sum", 3, 1, 2},
        {"flat, second axis the sum", 1, 3, 2},
        {"a hair past flat", 1, 1, 2.0000000001},
        // The sum of the two sides rounds above the third.
        {"flat in millimetres, rounded", 700.7, 500.35, 1201.05},
        {"flat in metres, rounded", 0.1, 0.2, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto angle = SquarenessFromTriangle(c.a, c.b, c.c);
        EXPECT_FALSE(angle.has_value()) << *angle;
    }
}

TEST(SquarenessDiagonalMath, RightTrianglesAreExactlyNinetyDegrees)
{
    // Pythagorean triples scaled and lengths of a true rectangle: never NaN,
    // always 90° 0′ 0″.
    int checked = 0;
    for (int m = 2; m < 30; ++m)
        for (int n = 1; n < m; ++n)
            for (double k : {0.1, 1.0, 7.3}) {
                const double a = k * (m * m - n * n), b = k * 2 * m * n, c = k * (m * m + n * n);
                const auto angle = SquarenessFromTriangle(a, b, c);
                ASSERT_TRUE(angle);
                ASSERT_FALSE(std::isnan(*angle));
                const TSquarenessDisplay d = SquarenessDisplay(*angle);
                ASSERT_EQ(d.degrees * 3600 + d.minutes * 60 + d.seconds, 324000) << a << " " << b << " " << c;
                ++checked;
            }
    EXPECT_GT(checked, 1000);
}

TEST(SquarenessDiagonalMath, TwoDiagonalsAndTheDisplay)
{
    // a = 1000, b = 500: equal diagonals are square; d1 − d2 = 0.01 mm.
    const double D = std::sqrt(1000.0 * 1000.0 + 500.0 * 500.0);
    EXPECT_DOUBLE_EQ(*SquarenessFromDiagonals(1000, 500, D, D), kSquarenessRightAngle);
    const auto angle = SquarenessFromDiagonals(1000, 500, D + 0.005, D - 0.005);
    ASSERT_TRUE(angle);
    const TSquarenessDisplay d = SquarenessDisplay(*angle);
    EXPECT_EQ(d.degrees, 89);
    EXPECT_EQ(d.minutes, 59);
    EXPECT_EQ(d.seconds, 57);
    EXPECT_NEAR(d.deviationUmPerM, -11.18, 0.005);
    EXPECT_FALSE(SquarenessFromDiagonals(0, 500, D, D));

    // The diagonals of a parallelogram with a known angle give it back.
    const double a = 800, b = 300, e = 25.0 / kRad;  // angle 90° − 25″
    const double g = std::numbers::pi / 2 - e;
    const double d1 = std::sqrt(a * a + b * b + 2 * a * b * std::cos(g));
    const double d2 = std::sqrt(a * a + b * b - 2 * a * b * std::cos(g));
    EXPECT_NEAR(*SquarenessFromDiagonals(a, b, d1, d2), kSquarenessRightAngle - 25.0, 1e-6);

    const TSquarenessDisplay m = SquarenessDisplay(kSquarenessRightAngle - 12.5);
    EXPECT_EQ(m.degrees * 10000 + m.minutes * 100 + m.seconds, 895947);
    EXPECT_NEAR(m.deviationUmPerM, -60.60, 0.005);
    const TSquarenessDisplay p = SquarenessDisplay(kSquarenessRightAngle + 10.0 - 1e-9);
    EXPECT_EQ(p.degrees * 10000 + p.minutes * 100 + p.seconds, 900010);
}

namespace {

TDPConfig config(double len1, double len2)
{
    TDPConfig c;
    c.Axis1().StartPoint = 0;
    c.Axis1().EndPoint = len1;
    c.Axis2().StartPoint = 0;
    c.Axis2().EndPoint = len2;
    return c;
}

// A DP file of a move of `length` mm travelled as `travelled` mm.
QString dpFile(const QTemporaryDir& dir, const QString& name, double length, double travelled, const TDPConfig& c)
{
    TDPRecordingPlan plan;
    plan.feedMmMin = 3000.0;
    plan.length = length;
    plan.scaleError = travelled / length - 1.0;
    plan.noise = 1e-6;
    plan.backlash = 0.01;
    plan.asymmetry = 0.0025;
    plan.passes = 2;
    TDPRawData data;
    for (double v : makeDPRecording(plan))
        data.Add(v);
    const QString path = dir.filePath(name);
    if (!DPSaveFile(path, data, c, TDane_Maszyna()))
        return {};
    return path;
}

} // namespace

TEST(SquarenessDiagonalController, EntriesFromDPFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A 300 × 400 rectangle whose diagonal is 0.002 mm long: above 90°.
    const double c = 500.002;
    const QString fa = dpFile(dir, QStringLiteral("a.dt12"), 300, 300, config(300, 0));
    const QString fb = dpFile(dir, QStringLiteral("b.DT12"), 400, 400, config(400, 0));
    const QString fc = dpFile(dir, QStringLiteral("c.dt12"), 500, c, config(300, 400));
    ASSERT_FALSE(fa.isEmpty());
    ASSERT_FALSE(fb.isEmpty());
    ASSERT_FALSE(fc.isEmpty());

    TSDController sd;
    EXPECT_FALSE(sd.LoadFile(fa, 3));
    EXPECT_FALSE(sd.LoadFile(fa, -1));
    ASSERT_TRUE(sd.LoadFile(fa, 0));
    ASSERT_TRUE(sd.LoadFile(fb, 1));  // the extension's case does not matter
    EXPECT_NEAR(*sd.Length(0), 300.0, 1e-5);
    EXPECT_NEAR(*sd.Length(1), 400.0, 1e-5);
    sd.CalcSquareness();
    EXPECT_FALSE(sd.HasResult());     // no diagonal yet
    ASSERT_TRUE(sd.LoadFile(fc, 2));
    EXPECT_EQ(sd.DataSourceType(2), _sdds_dp);
    ASSERT_NE(sd.GetAxis3DPSplitter(), nullptr);
    EXPECT_NEAR(*sd.Length(2), c, 1e-5);
    sd.CalcSquareness();
    ASSERT_TRUE(sd.HasResult());
    EXPECT_NEAR(sd.SquarenessAngle(), *SquarenessFromTriangle(300, 400, c), 0.01);
    EXPECT_GT(sd.SquarenessAngle(), kSquarenessRightAngle);

    // Two diagonals of the 300 × 400 rectangle named in entry 0's test.
    TSDController two;
    two.SetSDMethod(_sdm_2_diagonal);
    ASSERT_TRUE(two.LoadFile(fc, 0));
    const QString fd = dpFile(dir, QStringLiteral("d.dt12"), 500, 500.0, config(300, 400));
    ASSERT_TRUE(two.LoadFile(fd, 1));
    two.CalcSquareness();
    ASSERT_TRUE(two.HasResult());
    EXPECT_NEAR(two.SquarenessAngle(), *SquarenessFromDiagonals(300, 400, c, 500.0), 0.01);
    EXPECT_LT(two.SquarenessAngle(), kSquarenessRightAngle);

    // A failed load empties the entry; the evaluation then has no result.
    const QString broken = dir.filePath(QStringLiteral("broken.dt12"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a container");
    f.close();
    EXPECT_FALSE(sd.LoadFile(broken, 2));
    EXPECT_EQ(sd.DataSourceType(2), _sdds_none);
    EXPECT_EQ(sd.GetAxis3DPSplitter(), nullptr);
    TDane_Maszyna m;
    m.Dane = QStringLiteral("kept");
    EXPECT_FALSE(sd.GetAxisMachineData(2, m));
    EXPECT_EQ(m.Dane, QStringLiteral("kept"));
    sd.CalcSquareness();
    EXPECT_FALSE(sd.HasResult());
    EXPECT_FALSE(sd.LoadFile(dir.filePath(QStringLiteral("a.txt")), 2));
}

// A file whose recording holds no pass measured no length: its entry is
// loaded (the recording is a good file) but gives no side, not one of 0 mm.
TEST(SquarenessDiagonalController, ARecordingWithoutPassesGivesNoLength)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString diagonal = dpFile(dir, QStringLiteral("d1.dt12"), 500, 500.002, config(300, 400));
    ASSERT_FALSE(diagonal.isEmpty());
    // Twenty seconds of an axis that never moved.
    TDPRawData still;
    for (int i = 0; i < 20000; ++i)
        still.Add(12.5 + (i % 2 == 0 ? 1e-6 : -1e-6));
    const QString atRest = dir.filePath(QStringLiteral("d2.dt12"));
    ASSERT_TRUE(DPSaveFile(atRest, still, config(300, 400), TDane_Maszyna()));

    for (TSDMethod method : {_sdm_2_diagonal, _sdm_triangle}) {
        SCOPED_TRACE(int(method));
        TSDController sd;
        sd.SetSDMethod(method);
        ASSERT_TRUE(sd.LoadFile(diagonal, 0));
        ASSERT_TRUE(sd.LoadFile(atRest, 1));
        ASSERT_TRUE(sd.LoadFile(diagonal, 2));
        EXPECT_EQ(sd.DataSourceType(1), _sdds_dp);
        ASSERT_NE(sd.GetAxis2DPSplitter(), nullptr);
        EXPECT_TRUE(sd.GetAxis2DPSplitter()->ResultList().empty());
        EXPECT_TRUE(sd.Length(0).has_value());
        EXPECT_FALSE(sd.Length(1).has_value());
        sd.CalcSquareness();
        EXPECT_FALSE(sd.HasResult());
        EXPECT_EQ(sd.SquarenessAngle(), kNoSquareness);
    }
}
