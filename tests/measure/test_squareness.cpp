/*
 * Checks the angle between two axes, as worked out from their straightness profiles, against
 * numbers known in advance. Profiles with a chosen slope go through EvaluateSquareness, which
 * turns them into slopes s1 and s2 in arcseconds and a difference d based on s2 - s1;
 * SquarenessResultText then makes the displayed string from that result. Squareness also takes off
 * the standard's error and adds 90°, parallelism does neither. The remaining tests call the
 * helpers directly: the split into degrees, minutes and seconds, the mean of several runs, the
 * band filter and the sketch. The tests share no state.
 */
#include "measure/straightness/squareness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zyl;

namespace {

// About 206264.8 arcseconds to a radian, so a slope of 0.001 is close to 206.26".
constexpr double kRadToSec = 180.0 / M_PI * 3600.0;

// A line of n points over 1000 mm whose Xa rises by `pionowy` and Xr by
// `poziomy` per mm, with a small bow on top that the fits must not mistake
// for slope.
TPunkt line(double pionowy, double poziomy, int n = 21, double start = 0.0)
{
    TPunkt p;
    for (int i = 0; i < n; ++i) {
        // n must be at least 2, since n - 1 divides here; the default 21 points lie 50 mm apart.
        const double x = start + 1000.0 * i / (n - 1);
        // Half a sine wave: practically zero at both ends, so the end-point line stays put, and
        // symmetric about the middle, so it adds nothing to the least-squares slope.
        const double bow = 0.0005 * std::sin(M_PI * i / (n - 1));
        p.Add({x, pionowy * (x - start) + bow, poziomy * (x - start) - bow});
    }
    return p;
}

// The slope of an arcsecond angle.
double slopeOf(double sec) { return std::tan(sec / kRadToSec); }

} // namespace

TEST(Squareness, EqualSlopesGiveExactlyNinetyDegrees)
{
    for (TSquarenessFit fit : {TSquarenessFit::EndPoints, TSquarenessFit::LeastSquares}) {
        TSquarenessOptions o;
        o.fit = fit;
        const TSquarenessResult r = EvaluateSquareness(line(0.0002, 0.0), line(0.0002, 0.0), o);
        ASSERT_TRUE(r.ok);
        EXPECT_NEAR(r.d, 0.0, 1e-9);
        const TDms k = ArcsecToDms(r.angle);
        // Seconds are cut, not rounded, so an angle half an arcsecond short of 324000 would
        // already read 89° 59' 59".
        EXPECT_EQ(k.D, 90);
        EXPECT_EQ(k.M, 0);
        EXPECT_EQ(k.S, 0);
        EXPECT_EQ(SquarenessResultText(r, TSquarenessKind::Squareness, "sec", QChar('.')),
                  QString::fromUtf8("90\u00B0 0' 0\" = 0.00 \u00B5m/m"));
    }
}

TEST(Squareness, SecondMinusFirstLessTheStandardsErrorWithSecondsTruncated)
{
    // d - error = -12.5": 89° 59' 47" (47.5 cut, not rounded), -60.60 µm/m.
    TSquarenessOptions o;
    o.fit = TSquarenessFit::LeastSquares;
    o.bladWzorca = 2.5;
    // d = s2 - s1 - bladWzorca = 0 - 10 - 2.5. The angle is 324000 - 12.5 = 323987.5": 89° leaves
    // 3587.5, and 59' leaves 47.5.
    const TSquarenessResult r = EvaluateSquareness(line(slopeOf(10.0), 0.0), line(slopeOf(0.0), 0.0), o);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.s1, 10.0, 1e-6);
    EXPECT_NEAR(r.d, -12.5, 1e-6);
    EXPECT_NEAR(r.umPerM, -60.601625, 1e-4);
    EXPECT_EQ(SquarenessResultText(r, TSquarenessKind::Squareness, "sec", QChar(',')),
              QString::fromUtf8("89\u00B0 59' 47\" = -60,60 \u00B5m/m"));

    // Parallelism ignores the standard's error and adds no 90°.
    o.kind = TSquarenessKind::Parallelism;
    // o still carries bladWzorca = 2.5, so -10 instead of -12.5 shows that the error was left out.
    const TSquarenessResult p = EvaluateSquareness(line(slopeOf(10.0), 0.0), line(slopeOf(0.0), 0.0), o);
    EXPECT_NEAR(p.d, -10.0, 1e-6);
    EXPECT_NEAR(p.angle, -10.0, 1e-6);
    EXPECT_EQ(SquarenessResultText(p, TSquarenessKind::Parallelism, "sec", QChar('.')),
              QString::fromUtf8("-10.00 sec = -48.48 \u00B5m/m"));
}

TEST(Squareness, ParallelismOfARisingAxisAgainstAFlatOne)
{
    // Xa = 0.001 x on the first axis, flat second axis: -206.26".
    for (TSquarenessFit fit : {TSquarenessFit::EndPoints, TSquarenessFit::LeastSquares}) {
        TSquarenessOptions o;
        o.kind = TSquarenessKind::Parallelism;
        o.fit = fit;
        TPunkt a, b;
        for (int i = 0; i <= 10; ++i) {
            a.Add({100.0 * i, 0.001 * 100.0 * i, 0.0});
            b.Add({100.0 * i, 0.0, 0.0});
        }
        const TSquarenessResult r = EvaluateSquareness(a, b, o);
        ASSERT_TRUE(r.ok);
        // Only the angle part is compared. Reading 0.001 as a sine or as a tangent changes it by
        // about 0.0001", so one string serves both fits.
        EXPECT_EQ(SquarenessResultText(r, TSquarenessKind::Parallelism, "sec", QChar('.')).left(12),
                  QStringLiteral("-206.26 sec "));
    }
}

TEST(Squareness, PlaneChoiceTakesEachAxisOwnComponent)
{
    // First axis: vertical 20", horizontal 50"; second: vertical 5", horizontal 30".
    const TPunkt a = line(slopeOf(20.0), slopeOf(50.0));
    const TPunkt b = line(slopeOf(5.0), slopeOf(30.0));
    struct Case {
        bool v1, v2;
        double s1, s2;
    };
    // The four slopes all differ, so a swapped axis or plane shows up in s1 or s2.
    for (const Case c : {Case{true, true, 20, 5}, Case{false, true, 50, 5}, Case{true, false, 20, 30},
                         Case{false, false, 50, 30}}) {
        TSquarenessOptions o;
        o.kind = TSquarenessKind::Parallelism;
        o.fit = TSquarenessFit::LeastSquares;
        o.firstVertical = c.v1;
        o.secondVertical = c.v2;
        const TSquarenessResult r = EvaluateSquareness(a, b, o);
        ASSERT_TRUE(r.ok);
        EXPECT_NEAR(r.s1, c.s1, 1e-5) << c.v1 << c.v2;
        EXPECT_NEAR(r.s2, c.s2, 1e-5) << c.v1 << c.v2;
        EXPECT_NEAR(r.d, c.s2 - c.s1, 1e-5);
    }
}

TEST(Squareness, TheChosenFitDecidesTheSlope)
{
    // End points on a profile whose last point sticks out: the end-point line
    // follows it, least squares hardly.
    TPunkt a;
    for (int i = 0; i <= 10; ++i)
        a.Add({100.0 * i, i == 10 ? 0.01 : 0.0, 0.0});
    const TPunkt flat = line(0.0, 0.0);
    TSquarenessOptions o;
    o.kind = TSquarenessKind::Parallelism;
    o.fit = TSquarenessFit::EndPoints;
    const double kon = EvaluateSquareness(a, flat, o).s1;
    o.fit = TSquarenessFit::LeastSquares;
    const double mnk = EvaluateSquareness(a, flat, o).s1;
    // The rise over the length is taken as a sine here, about 2.06"; at this size a tangent would
    // agree far within the tolerance.
    EXPECT_NEAR(kon, std::asin(0.01 / 1000.0) * kRadToSec, 1e-6);
    // Least squares: sum (x - 500) y / sum (x - 500)^2 = 5 / 1.1e6.
    EXPECT_NEAR(mnk, std::atan(5.0 / 1.1e6) * kRadToSec, 1e-6);
}

TEST(Squareness, NoResultWithoutTwoFittedLines)
{
    TSquarenessOptions o;
    TPunkt jeden;
    jeden.Add({0.0, 0.001, 0.0});
    // No points on the first axis, none on the second, then a single point, which has no slope.
    for (const auto& [a, b] : {std::pair{TPunkt{}, line(0, 0)}, std::pair{line(0, 0), TPunkt{}},
                               std::pair{jeden, line(0, 0)}}) {
        const TSquarenessResult r = EvaluateSquareness(a, b, o);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(SquarenessResultText(r, TSquarenessKind::Squareness, "sec", QChar('.')), QStringLiteral("---"));
    }
    // A line of one axis alone still has its slope.
    const TSquarenessResult r = EvaluateSquareness(line(slopeOf(7.0), 0.0), TPunkt{}, o);
    EXPECT_TRUE(r.axes[0].fitted);
    EXPECT_NEAR(r.axes[0].slopeVertical, 7.0, 1e-3);
    EXPECT_FALSE(r.axes[1].hasPoints);
}

TEST(Squareness, NegativeAnglesTruncateTowardZero)
{
    const TDms k = ArcsecToDms(-12.0);
    EXPECT_EQ(k.D, 0);
    EXPECT_EQ(k.M, 0);
    EXPECT_EQ(k.S, -12);
    // 3725.9 = 3600 + 2 * 60 + 5.9. Each nonzero field carries the sign, so for -12" only S shows
    // that the angle is negative.
    const TDms m = ArcsecToDms(-3725.9);
    EXPECT_EQ(m.D, -1);
    EXPECT_EQ(m.M, -2);
    EXPECT_EQ(m.S, -5);
}

TEST(Squareness, MeanProfileOfRuns)
{
    TCykl c;
    TPunkt& a = c.Add().Punkt;
    TPunkt& b = c.Add().Punkt;
    TPunkt& k = c.Add().Punkt;
    for (int i = 0; i < 4; ++i) {
        a.Add({10.0 * i, 1.0 * i, 2.0});
        b.Add({10.0 * i + 0.1, 3.0 * i, 4.0});
    }
    // A short run, one of whose Xr was not measured.
    k.Add({0.0, 2.0, 1e12});
    k.Add({10.0, 2.0, 0.0});
    const TPunkt m = ProstoliniowoscSredniaOdchylka(c);
    ASSERT_EQ(m.Count(), 4);
    // Distances are not averaged: the 10.1 of the second run would pull the mean to about 10.03.
    EXPECT_DOUBLE_EQ(m[1].Dystans, 10.0);
    EXPECT_DOUBLE_EQ(m[0].Xa, 2.0 / 3.0);
    // One unmeasured Xr makes the mean at that point 0, not the 3 that the two measured values
    // would give.
    EXPECT_DOUBLE_EQ(m[0].Xr, 0.0);
    EXPECT_DOUBLE_EQ(m[1].Xa, 2.0);
    // (2 + 4 + 0) / 3: a measured 0 counts like any other value.
    EXPECT_DOUBLE_EQ(m[1].Xr, 2.0);
    // The short run has ended here, so the divisor drops to two: (3 + 9) / 2.
    EXPECT_DOUBLE_EQ(m[3].Xa, 6.0);
    EXPECT_DOUBLE_EQ(m[3].Xr, 3.0);
    EXPECT_EQ(ProstoliniowoscSredniaOdchylka(TCykl{}).Count(), 0);
}

TEST(Squareness, BandKeepsThePointsInside)
{
    const TPunkt p = line(0.0, 0.0, 11);
    // The limits may come in descending order, and a point lying exactly on one, here 700, is
    // kept.
    const TPunkt b = PointsInBand(p, 700.0, 250.0);
    ASSERT_EQ(b.Count(), 5);
    EXPECT_DOUBLE_EQ(b[0].Dystans, 300.0);
    EXPECT_DOUBLE_EQ(b[4].Dystans, 700.0);
}

TEST(Squareness, SketchTiltsByTensOfMicrometresAndStopsAtTheLimits)
{
    struct Case {
        TSquarenessKind kind;
        double u;
        QPointF end;
    };
    // The end moves one unit per 10 µm/m, cut toward zero and held within 20 units: 56 gives 5,
    // -60.6 gives -6, 250 gives 20. A positive value lowers x for squareness and raises y for
    // parallelism.
    const Case cases[] = {
        {TSquarenessKind::Squareness, 0.0, {-60, 100}},   {TSquarenessKind::Squareness, 56.0, {-65, 100}},
        {TSquarenessKind::Squareness, -60.6, {-54, 100}}, {TSquarenessKind::Squareness, 250.0, {-80, 100}},
        {TSquarenessKind::Squareness, -201.0, {-40, 100}}, {TSquarenessKind::Parallelism, 0.0, {100, 80}},
        {TSquarenessKind::Parallelism, 35.0, {100, 83}},  {TSquarenessKind::Parallelism, 201.0, {100, 100}},
        {TSquarenessKind::Parallelism, -300.0, {100, 60}},
    };
    for (const Case& c : cases) {
        const TSquarenessSketch s = SquarenessSketch(c.kind, c.u);
        EXPECT_EQ(s.measured[1], c.end) << c.u;
    }
    EXPECT_EQ(SquarenessSketch(TSquarenessKind::Squareness, 0).measured[0], QPointF(-60, 0));
    EXPECT_EQ(SquarenessSketch(TSquarenessKind::Squareness, 0).reference.size(), 3u);
}
