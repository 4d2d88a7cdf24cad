/*
 * Checks the Taubin circle fit on point sets whose answer is known beforehand. Points are laid on
 * a circle, or on a line or at one spot for the sets that must fail, and go through
 * circleFittingTaubin; the centre, radius and failure reason are then read from the fitter object.
 * As the object keeps its results between calls, one test reuses it to show that each fit starts
 * afresh and that a failed fit leaves zeros.
 */
#include "measure/dynamic/circlefit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace zyl;

namespace {

// Angles are in degrees. The end of the span is left out, so a full circle does not repeat its
// first point; 50 points over 90 degrees from 20 end at 20 + 90 * 49 / 50 = 108.2.
std::vector<TDoublePoint> circlePoints(double cx, double cy, double r, int n, double from = 0.0, double span = 360.0)
{
    std::vector<TDoublePoint> pts;
    for (int i = 0; i < n; ++i) {
        const double a = (from + span * i / n) * std::numbers::pi / 180.0;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return pts;
}

// The tolerance grows with the expected value but never falls below rel itself: for 50 and 1e-12
// it is 5e-11, for 0.1 it is 1e-12.
void expectRelative(double got, double want, double rel, const char* what)
{
    EXPECT_LE(std::abs(got - want), rel * std::max(1.0, std::abs(want))) << what << ": " << got << " vs " << want;
}

} // namespace

TEST(CircleFit, ExactCirclesGiveTheirCentreAndRadius)
{
    const struct {
        double cx, cy, r;
        int n;
        double from, span;
    } cases[] = {
        {3.0, -2.0, 50.0, 360, 0, 360},
        {3.0, -2.0, 50.0, 7, 10, 360},
        {0.1, -0.2, 1000.0, 10000, 0, 360},
        {-40000.0, 25000.0, 50000.0, 2000, 0, 360},
        {3.0, -2.0, 50.0, 50, 20, 90}, // a quarter arc
    };
    for (const auto& k : cases) {
        TCircleFitter fit;
        ASSERT_TRUE(fit.circleFittingTaubin(circlePoints(k.cx, k.cy, k.r, k.n, k.from, k.span))) << k.n;
        EXPECT_EQ(fit.failure(), TCircleFitFailure::None);
        // Rounding follows the largest number involved, not each coordinate: with a radius of
        // 50000 the centre may be off by 5e-8.
        const double tol = 1e-12 * std::max({std::abs(k.cx), std::abs(k.cy), k.r});
        EXPECT_NEAR(fit.FX, k.cx, tol) << k.n;
        EXPECT_NEAR(fit.FY, k.cy, tol) << k.n;
        expectRelative(fit.FR, k.r, 1e-12, "radius");
        EXPECT_LT(fit.iter, 10) << "a handful of Newton steps";
    }
}

TEST(CircleFit, ThreePointsInAnyOrderAreFittedExactly)
{
    // The offsets from the centre (3, -2) are (50, 0), (0, 50) and (-30, -40), each exactly 50
    // long.
    std::vector<TDoublePoint> pts{{3.0 + 50.0, -2.0}, {3.0, -2.0 + 50.0}, {3.0 - 30.0, -2.0 - 40.0}};
    // next_permutation visits all orders only when it starts from the smallest one, and it needs
    // the same comparison as this sort.
    std::sort(pts.begin(), pts.end(), [](auto& a, auto& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
    int orders = 0;
    do {
        TCircleFitter fit;
        ASSERT_TRUE(fit.circleFittingTaubin(pts));
        expectRelative(fit.FX, 3.0, 1e-12, "x");
        expectRelative(fit.FY, -2.0, 1e-12, "y");
        expectRelative(fit.FR, 50.0, 1e-12, "r");
        ++orders;
    } while (std::next_permutation(pts.begin(), pts.end(),
                                   [](auto& a, auto& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); }));
    EXPECT_EQ(orders, 6);
}

TEST(CircleFit, SecondFitOnOneObjectKeepsNothingOfTheFirst)
{
    TCircleFitter fit;
    ASSERT_TRUE(fit.circleFittingTaubin(circlePoints(100, 100, 10, 40)));
    ASSERT_TRUE(fit.circleFittingTaubin(circlePoints(-5, 7, 2, 40)));
    expectRelative(fit.FX, -5, 1e-12, "x");
    expectRelative(fit.FY, 7, 1e-12, "y");
    expectRelative(fit.FR, 2, 1e-12, "r");
    // After a failure the old result is gone as well.
    EXPECT_FALSE(fit.circleFittingTaubin(std::vector<TDoublePoint>{{1, 1}}));
    // Zeros, not the -5 and 2 of the fit before, so a caller that misses the failure does not see
    // an old circle.
    EXPECT_EQ(fit.FX, 0.0);
    EXPECT_EQ(fit.FR, 0.0);
    // The iteration limit is a setting and not a result, so the failure leaves it alone.
    EXPECT_EQ(fit.iter_max, 99);
}

TEST(CircleFit, DegenerateSetsFailCleanly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<TDoublePoint> tilted;
    // Points on y = 2x + 1.7. Rounding puts many of them slightly off the line, so the fit has to
    // find them degenerate without an exact zero to go by.
    for (int i = 0; i < 1000; ++i)
        tilted.emplace_back(0.1 * i - 3.3, 2.0 * (0.1 * i - 3.3) + 1.7);
    const struct {
        const char* name;
        std::vector<TDoublePoint> pts;
        TCircleFitFailure why;
    } cases[] = {
        {"empty", {}, TCircleFitFailure::TooFewPoints},
        {"one", {{1, 2}}, TCircleFitFailure::TooFewPoints},
        {"two", {{1, 2}, {3, 4}}, TCircleFitFailure::TooFewPoints},
        {"three collinear", {{0, 0}, {1, 1}, {2, 2}}, TCircleFitFailure::Degenerate},
        {"three collinear on an axis", {{-5, 3}, {1, 3}, {7, 3}}, TCircleFitFailure::Degenerate},
        {"collinear, tilted, rounded", tilted, TCircleFitFailure::Degenerate},
        {"all equal", {{4, 4}, {4, 4}, {4, 4}, {4, 4}}, TCircleFitFailure::Degenerate},
        {"not a number", {{0, 1}, {1, 0}, {nan, 0}, {-1, 0}}, TCircleFitFailure::NotFinite},
        {"infinite", {{0, 1}, {1, 0}, {0, inf}, {-1, 0}}, TCircleFitFailure::NotFinite},
    };
    for (const auto& k : cases) {
        TCircleFitter fit;
        EXPECT_FALSE(fit.circleFittingTaubin(k.pts)) << k.name;
        EXPECT_EQ(fit.failure(), k.why) << k.name;
        EXPECT_EQ(fit.FX, 0.0) << k.name;
        EXPECT_EQ(fit.FY, 0.0) << k.name;
        EXPECT_EQ(fit.FR, 0.0) << k.name;
    }
}

TEST(CircleFit, NoisyCircleStaysNearTheTruth)
{
    std::vector<TDoublePoint> pts = circlePoints(12.0, -7.0, 250.0, 5000);
    // A fixed start value makes the noise the same on each run; the unsigned arithmetic below
    // wraps by definition.
    std::uint32_t s = 99;
    for (auto& p : pts) {
        s = s * 1664525u + 1013904223u;
        // The shift keeps the upper 24 bits, which gives a fraction from 0 up to but not including
        // 1, so the offset lies between -0.005 and 0.005.
        p.X += 0.01 * ((s >> 8) / double(1u << 24) - 0.5);
        s = s * 1664525u + 1013904223u;
        p.Y += 0.01 * ((s >> 8) / double(1u << 24) - 0.5);
    }
    TCircleFitter fit;
    ASSERT_TRUE(fit.circleFittingTaubin(pts));
    // The limit is a fifth of the largest offset of a single point: over 5000 points the noise
    // mostly averages out.
    EXPECT_NEAR(fit.FX, 12.0, 1e-3);
    EXPECT_NEAR(fit.FY, -7.0, 1e-3);
    EXPECT_NEAR(fit.FR, 250.0, 1e-3);
}
