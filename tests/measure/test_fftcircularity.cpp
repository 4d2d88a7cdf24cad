// The circularity comparison: search windows, the hit tolerance and the
// deviations against the reference curve.

#include "measure/dynamic/fftcircularity.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zyl;

namespace {

// N samples: side A reads 0, side B `b`, except the given side A readings.
TPunkt record(int n, double b, std::initializer_list<std::pair<int, double>> a)
{
    TPunkt p;
    for (int i = 0; i < n; ++i)
        p.Add(TP{0.0, b, 0.0});
    for (const auto& [i, d] : a)
        p[i].Dystans = d;
    return p;
}

} // namespace

TEST(CircularitySearchWindows, StartsRoundHalvesToEven)
{
    const TCircularityWindows w = CircularitySearchWindows(1024);
    EXPECT_EQ(w.T, 255);
    EXPECT_EQ(w.startA, 230);  // 229.5
    EXPECT_EQ(w.startB, 790);  // 790.5
    EXPECT_EQ(w.steps, 51);    // k = 0 .. 50
    const TCircularityWindows z = CircularitySearchWindows(4);
    EXPECT_EQ(z.T, 0);
    EXPECT_EQ(z.steps, 0);
}

TEST(CircularityHit, ToleranceOnTheAbsoluteValue)
{
    struct Case {
        double d;
        bool hit;
    };
    for (const Case c : {Case{-30.0004, true}, Case{-30.0006, false}, Case{30.0005, true}, Case{29.9995, true},
                         Case{29.9994, false}, Case{30.0, true}, Case{0.0, false}})
        EXPECT_EQ(CircularityHit(c.d), c.hit) << c.d;
}

TEST(CircularityCompare, DeviationsAgainstTheReferenceCurve)
{
    // Hits at 240 (window A: 230 .. 280) and 780 (window B: 790 .. 740):
    // the comparison runs from 241 to 781, 540 samples a turn.
    const int n = 1024;
    const TPunkt p = record(n, 0.5, {{240, -30.0004}, {780, 30.0}});
    const TCircularityResult r = CircularityCompare(p);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.first, 241);
    EXPECT_EQ(r.last, 781);
    ASSERT_EQ(r.bladA.size(), 541u);
    ASSERT_EQ(r.bladB.size(), 541u);
    ASSERT_EQ(r.polarA.size(), 541u);
    // The mean gap counts every sample.
    EXPECT_NEAR(r.L, (1022 * 0.5 + 30.5004 + 29.5) / 1024.0, 1e-12);

    // θ = 0, π/2, π, 3π/2 and 2π: the reference is -30, 0, 0, -30, -30 mm.
    struct At {
        int q;
        double ref;
    };
    for (const At a : {At{241, -30.0}, At{376, 0.0}, At{511, 0.0}, At{646, -30.0}, At{781, -30.0}}) {
        const std::size_t j = std::size_t(a.q - 241);
        EXPECT_DOUBLE_EQ(r.bladA[j].x(), a.q);
        EXPECT_NEAR(r.bladA[j].y(), 1000.0 * a.ref, 1e-9) << a.q;
        EXPECT_NEAR(r.bladB[j].y(), 1000.0 * (a.ref - 0.5), 1e-9) << a.q;
        EXPECT_NEAR(r.zeroLine[j].y(), a.ref - 0.5, 1e-12) << a.q;
        EXPECT_NEAR(r.polarA[j].x(), (a.q - 241) * 360.0 / 540.0, 1e-9);
        EXPECT_NEAR(r.polarA[j].y(), a.ref + 0.2, 1e-12);
        EXPECT_DOUBLE_EQ(r.polarIdeal[j].y(), 0.2);
        // Side B lies L further out, less its own extra gap.
        EXPECT_NEAR(r.polarB[j].y(), a.ref - 0.5 + 0.2 + r.L, 1e-12);
    }
    // The side A reading of 30 mm at 780 deviates by the reference there less 30.
    const double theta = 539.0 * 2.0 * std::acos(-1.0) / 540.0;
    const double ref780 = 15 * std::sin(theta) - 15 * std::cos(theta) - 15;
    EXPECT_NEAR(r.bladA[539].y(), 1000.0 * (ref780 - 30.0), 1e-9);
    EXPECT_NEAR(r.minimum, ref780 - 30.0, 1e-12);
    EXPECT_NEAR(r.maximum, 15 * std::sqrt(2.0) - 15, 1e-3);
}

TEST(CircularityCompare, TheLastHitOfAWindowWins)
{
    const TPunkt p = record(1024, 0.0, {{235, 30.0}, {250, -30.0}, {789, 30.0}, {760, 30.0}});
    const TCircularityResult r = CircularityCompare(p);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.first, 251);
    EXPECT_EQ(r.last, 761);
}

TEST(CircularityCompare, NothingFoundNothingDrawn)
{
    // One window without a hit (-30.0006 is outside), a hit outside both
    // windows, an empty record.
    for (const TPunkt& p : {record(1024, 0.0, {{240, -30.0006}, {780, 30.0}}),
                            record(1024, 0.0, {{100, 30.0}, {780, 30.0}}), TPunkt{}}) {
        const TCircularityResult r = CircularityCompare(p);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.bladA.empty());
        EXPECT_TRUE(r.polarB.empty());
    }
}
