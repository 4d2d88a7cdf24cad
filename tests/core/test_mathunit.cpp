#include "core/mathunit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace zyl;

TEST(MathUnit, ConversionFactors)
{
    struct Case {
        const char* name;
        double (*fn)(double);
        double in;
        double out;
    };
    const Case cases[] = {
        {"Rad2Sek", Rad2Sek, 1.0, 206264.8},
        {"Sek2Rad", Sek2Rad, 206264.8, 1.0},
        {"Sek2uRad", Sek2uRad, 1.0, 4.848136811},
        {"uRad2Sek", uRad2Sek, 4.848136811, 1.0},
        {"Sec2Deg", Sec2Deg, 3600.0, 1.0},
        {"Deg2Sec", Deg2Sec, 1.0, 3600.0},
        {"Sek2mDeg", Sek2mDeg, 3600.0, 1000.0},
        {"mDeg2Sek", mDeg2Sek, 1000.0, 3600.0},
        {"Sek2umPerM", Sek2umPerM, 1.0, 4.84813},
        {"Sec2Deg neg", Sec2Deg, -1800.0, -0.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.fn(c.in), c.out) << c.name;

    // The two "micro" factors are deliberately different constants.
    EXPECT_NE(Sek2uRad(1000.0), Sek2umPerM(1000.0));
    EXPECT_NEAR(Sek2uRad(1000.0) - Sek2umPerM(1000.0), 0.006811, 1e-9);
}

TEST(MathUnit, ArcSinSafeIsZeroOutsideDomain)
{
    EXPECT_EQ(ArcSinSafe(1.0000001), 0.0);
    EXPECT_EQ(ArcSinSafe(-1.0000001), 0.0);
    EXPECT_EQ(ArcSinSafe(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_DOUBLE_EQ(ArcSinSafe(-1.0), -std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(ArcSinSafe(1.0), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(ArcSinSafe(0.5), std::numbers::pi / 6);
}

namespace {
using RoundFn = std::optional<TRoundResult> (*)(double, double, int);

struct RoundCase {
    const char* what;
    RoundFn fn;
    double value;
    double step;
    int precision;
    double rounded;
};
} // namespace

TEST(MathUnit, RoundingTable)
{
    const RoundCase cases[] = {
        // tie rules
        {"R4 tie to even down", Round4, 2.5, 1.0, 0, 2.0},
        {"R4 tie to even up", Round4, 3.5, 1.0, 0, 4.0},
        {"R3 tie up", Round3, 2.5, 1.0, 0, 3.0},
        {"R4 negative tie", Round4, -2.5, 1.0, 0, -2.0},
        {"R3 negative tie away from zero", Round3, -2.5, 1.0, 0, -3.0},
        {"R4 sign kept", Round4, -2.6, 1.0, 0, -3.0},
        {"R3 sign kept", Round3, -2.6, 1.0, 0, -3.0},
        {"R3 half step up", Round3, 12.25, 0.5, 3, 12.5},
        {"R4 half step even", Round4, 12.25, 0.5, 3, 12.0},
        {"R3 below half", Round3, 12.24, 0.5, 3, 12.0},
        // 1.15 x 100 is 114.999..., truncated to 114 before dividing
        {"R3 truncation", Round3, 1.15, 0.1, 1, 1.1},
        {"R4 truncation", Round4, 1.15, 0.1, 1, 1.1},
        // negative precision counts as 0 (s = 10)
        {"R4 negative precision", Round4, 2.5, 1.0, -3, 2.0},
        {"R3 negative precision", Round3, 2.34, 0.1, -5, 2.3},
        // a step of one scaled unit leaves values already on the step alone
        {"R3 unit step exact value", Round3, 5.0, 0.0001, 3, 5.0},
        {"R3 unit step", Round3, 2.3, 0.1, 0, 2.3},
        // odd scaled step: 1/3 of the step is below half, 2/3 above
        {"R3 odd step below half", Round3, 1.0, 0.3, 0, 0.9},
        {"R3 odd step above half", Round3, 1.1, 0.3, 0, 1.2},
        {"R4 odd step below half", Round4, 1.0, 0.3, 0, 0.9},
        // past the old 32-bit limit of 214748.3647
        {"R3 large exact", Round3, 1e6, 0.001, 3, 1e6},
        {"R4 large exact", Round4, 1e6, 0.001, 3, 1e6},
        {"R3 large up", Round3, 1000000.0007, 0.001, 3, 1000000.001},
        {"R4 large up", Round4, 1000000.0007, 0.001, 3, 1000000.001},
        {"R3 large negative", Round3, -250000.0004, 0.001, 3, -250000.0},
        {"R3 just above 2^31 scaled", Round3, 214748.3648, 0.0001, 3, 214748.3648},
        // steps computed in floating point land a few ulps below their whole
        // number of scaled units (0.3 / 1000 x 10^4 = 2.9999999999999996)
        {"R4 machine unit 0.3", Round4, 0.0009, 0.3 / 1000, 3, 0.0009},
        {"R4 machine unit 1.2", Round4, 0.0024, 1.2 / 1000, 3, 0.0024},
        {"R4 machine unit 0.6, 6 digits", Round4, 0.0018, 0.6 / 1000, 6, 0.0018},
        {"R4 machine unit 0.7 / 10000", Round4, 0.00021, 0.7 / 10000, 4, 0.00021},
        {"R3 rounding step 0.043", Round3, 0.0861, 0.043, 3, 0.086},
        // decimals of the step past the scale still go by truncation
        {"R4 step beyond the scale", Round4, 0.00035, 0.00015, 3, 0.0003},
    };
    for (const auto& c : cases) {
        const auto r = c.fn(c.value, c.step, c.precision);
        ASSERT_TRUE(r.has_value()) << c.what;
        EXPECT_DOUBLE_EQ(r->RoundedValue, c.rounded) << c.what;
        EXPECT_DOUBLE_EQ(r->Difference, c.value - r->RoundedValue) << c.what;
    }
}

TEST(MathUnit, RoundingDifferenceKeepsSign)
{
    EXPECT_DOUBLE_EQ(Round4(2.5, 1.0, 0)->Difference, 0.5);
    EXPECT_DOUBLE_EQ(Round3(2.5, 1.0, 0)->Difference, -0.5);
    EXPECT_NEAR(Round4(-2.6, 1.0, 0)->Difference, 0.4, 1e-12);
}

TEST(MathUnit, RoundingNeverGivesNegativeZero)
{
    for (RoundFn fn : {RoundFn(Round3), RoundFn(Round4)}) {
        const auto r = fn(-0.4, 1.0, 0);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->RoundedValue, 0.0);
        EXPECT_FALSE(std::signbit(r->RoundedValue));
        EXPECT_DOUBLE_EQ(r->Difference, -0.4);
    }
}

TEST(MathUnit, RoundingRefusesWhatItCannotRound)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Bad {
        const char* what;
        double value;
        double step;
        int precision;
    };
    const Bad bad[] = {
        {"zero step", 1.0, 0.0, 3},
        {"step below one scaled unit", 1.0, 0.00001, 3},
        {"negative step", 1.0, -0.5, 3},
        {"NaN value", nan, 0.001, 3},
        {"infinite value", inf, 0.001, 3},
        {"NaN step", 1.0, nan, 3},
        {"value beyond 64 bits", 1e300, 0.001, 3},
        {"step beyond 64 bits", 1.0, 1e300, 3},
        {"precision beyond double range", 1.0, 1.0, 1000},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(Round3(b.value, b.step, b.precision).has_value()) << b.what;
        EXPECT_FALSE(Round4(b.value, b.step, b.precision).has_value()) << b.what;
    }
}
