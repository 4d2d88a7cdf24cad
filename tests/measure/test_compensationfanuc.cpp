// The Fanuc pitch-error tape: family layouts, incremental values with the
// carried rounding rest, and a rotary axis in thousandths of a degree.

#include "measure/compensation/fanuc.h"

#include "tests/measure/compensationcurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace zyl;
using compcurves::Curve;
using compcurves::Even;
using compcurves::Input;
using compcurves::Lines;

namespace {

using Text = std::vector<std::string>;

TCompensationOptions Fanuc(int family)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_fanuc;
    o.fanucType = family;
    o.axisText = QStringLiteral("1");
    return o;
}

// Targets 0, 10, 20 mm, means 0, 0.004, 0.010 mm.
TPunkt ThreeTargets() { return Even(0, 10, {0.0, 0.004, 0.010}); }

TEST(CompensationFanuc, WritesTheIncrementsOfTheMeanCurve)
{
    TCompensationOptions o = Fanuc(0);
    EXPECT_EQ(Lines(TabelaKompensacjiFanuc(Input(ThreeTargets()), o)),
              (Text{"%", "N0712  P 10000", "N1000 P0", "N1001 P4", "N1002 P6", "%"}));
    o.negative = true;
    EXPECT_EQ(Lines(TabelaKompensacjiFanuc(Input(ThreeTargets()), o)),
              (Text{"%", "N0712  P 10000", "N1000 P0", "N1001 P-4", "N1002 P-6", "%"}));
}

// Two targets 10 mm apart; forward 0.001 / 0.004, reverse 0.003 / 0.010:
// backlash B = 0.004 mm; base point 1 leaves the means -0.005 and 0.
TEST(CompensationFanuc, FamilyLayouts)
{
    const TPunkt curve = Curve({{0, 0.001, 0.003}, {10, 0.004, 0.010}});
    struct Case {
        int family;
        Text text;
    };
    const std::vector<Case> cases = {
        {0, {"%", "N0712  P 10000", "N1100 P-5", "N1101 P5", "%"}},
        {1,
         {"%", "N1851 P2R4;", "N1852 P2R4;", "N3620 P2R101;", "N3621 P2R100;", "N3622 P2R101;",
          "N3623 P2R1;", "N3624 P2R10000;", "N10100 R-5;", "N10101 R5;", "%"}},
        {2,
         {"%", "N1851 A2 P4", "N1852 A2 P4", "N3605 A2 P0", "N3620 A2 P101", "N3621 A2 P100",
          "N3622 A2 P101", "N3623 A2 P1", "N3624 A2 P10000", "N10100 P-5", "N10101 P5",
          "N3605 A2 P1", "%"}},
        {3,
         {"%", "N5420 A2P101", "N5421 A2P100", "N5422 A2P101", "N5423 A2P1", "N5424 A2P10000",
          "N10100 P-5", "N10101 P5", "%"}},
        {4,
         {"%", "N5420 A2P101", "N5421 A2P100", "N5422 A2P101", "N5423 A2P1", "N5424 A2P10000",
          "N10100 P-5", "N10101 P5", "%"}},
        {5,
         {"%", "N1851 A2 P4", "N1852 A2 P4", "N3605 A2 P0", "N3620 A2 P101", "N3621 A2 P100",
          "N3622 A2 P101", "N3623 A2 P1", "N3624 A2 P10000", "N10100 P-5", "N10101 P5",
          "N3605 A2 P1", "%"}},
        {6,
         {"%", "N3605Q1A2P0", "N3620Q1A2P101", "N3621Q1A2P100", "N3622Q1A2P101", "N3623Q1A2P1",
          "N3624Q1A2P10000", "N10100Q0P-5", "N10101Q0P5", "N3605Q1A2P1", "%"}},
    };
    for (const Case& c : cases) {
        TCompensationOptions o = Fanuc(c.family);
        o.axisText = QStringLiteral("2");
        o.fanucOffset = 100;
        o.basePoint = 1;
        const TCompensationText t = TabelaKompensacjiFanuc(Input(curve), o);
        EXPECT_EQ(Lines(t), c.text) << "family " << c.family;
        EXPECT_EQ(t.FileExt, QStringLiteral("txt"));
        EXPECT_EQ(t.FileName, UsualFileName(Input(curve)));
    }
}

TEST(CompensationFanuc, ReversedOrderKeepsTheMeasuredSpacing)
{
    TCompensationOptions o = Fanuc(0);
    o.reverse = true;   // base point 0 is now the target at 10 mm
    EXPECT_EQ(Lines(TabelaKompensacjiFanuc(Input(Curve({{0, 0.001, 0.003}, {10, 0.004, 0.010}})), o)),
              (Text{"%", "N0712  P 10000", "N1000 P0", "N1001 P-5", "%"}));
    // Descending targets give a signed spacing.
    EXPECT_EQ(Lines(TabelaKompensacjiFanuc(Input(Even(20, -10, {0.0, 0.004})), Fanuc(0)))[1], "N0712  P -10000");
}

TEST(CompensationFanuc, OffsetNumbersTheParametersAndPoints)
{
    TCompensationOptions o = Fanuc(2);
    o.fanucOffset = 100;
    const Text t = Lines(TabelaKompensacjiFanuc(Input(Even(0, 10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})), o));
    EXPECT_EQ(t[4], "N3620 A1 P100");
    EXPECT_EQ(t[5], "N3621 A1 P100");
    EXPECT_EQ(t[6], "N3622 A1 P110");
    EXPECT_EQ(t[9], "N10100 P0");
    EXPECT_EQ(t[19], "N10110 P0");
    o.fanucType = 0;
    EXPECT_EQ(Lines(TabelaKompensacjiFanuc(Input(Even(0, 10, {0, 0})), o))[2], "N1100 P0");
}

// Machine units: each increment is rounded with the rest of the one
// before, so the written units add up to the rounded running total.
TEST(CompensationFanuc, MachineUnitCarriesTheRoundingRest)
{
    struct Case {
        double unit;
        std::vector<double> means;
        Text points;
    };
    const std::vector<Case> cases = {
        // 0.005 is 2.5 units of 0.002: 2 (a tie goes to even), rest 0.001;
        // then 0.006 is 3 units.
        {2.0, {0.0, 0.005, 0.010}, {"N1000 P0", "N1001 P2", "N1002 P3"}},
        // Steps of 0.0025: 0.004 -> 2 (rest -0.001), 0.003 -> 1 (rest
        // 0.0005), 0.0045 -> 2 (rest -0.0005), 0.0005 -> 0.
        {2.5, {0.0, 0.004, 0.008, 0.012, 0.013},
         {"N1000 P0", "N1001 P2", "N1002 P1", "N1003 P2", "N1004 P0"}},
    };
    for (const Case& c : cases) {
        TCompensationOptions o = Fanuc(0);
        o.machineUnit = c.unit;
        const Text t = Lines(TabelaKompensacjiFanuc(Input(Even(0, 10, c.means)), o));
        EXPECT_EQ(Text(t.begin() + 2, t.end() - 1), c.points) << "unit " << c.unit;
    }
}

TEST(CompensationFanuc, WrittenUnitsAddUpToTheRoundedTotal)
{
    // A slow error with increments that are never whole units.
    TPunkt curve;
    for (int i = 0; i < 60; ++i) {
        const double e = 0.0137 * std::sin(i / 7.0) + 0.00031 * i;
        curve.Add(TP{5.0 * i, e - 0.0004, e + 0.0004});
    }
    for (double unit : {1.0, 2.0, 2.5, 5.0}) {
        TCompensationOptions o = Fanuc(5);
        o.machineUnit = unit;
        const Text t = Lines(TabelaKompensacjiFanuc(Input(curve), o));
        long sum = 0;
        for (int i = 0; i < curve.Count(); ++i) {
            const std::string& line = t[9 + static_cast<std::size_t>(i)];
            sum += std::stol(line.substr(line.find('P') + 1));
            // The running total stays within half a unit of the rounded mean.
            const double total = (curve[i].Xa + curve[i].Xr) / 2.0 - (curve[0].Xa + curve[0].Xr) / 2.0;
            EXPECT_NEAR(sum * unit / 1000.0, total, unit / 2000.0 + 1e-4) << "unit " << unit << " point " << i;
        }
    }
}

// A rotary axis (arcseconds) is written in thousandths of a degree: the
// spacing, the backlash and the points alike, each point rounded in that
// unit with the rest carried.
TEST(CompensationFanuc, RotaryAxisInThousandthsOfADegree)
{
    // Targets every 10 degrees; reverse 3.6" above forward (backlash
    // 1 mdeg); increments of 2.52" = 0.7 mdeg.
    TPunkt curve;
    for (int i = 0; i < 5; ++i)
        curve.Add(TP{36000.0 * i, 2.52 * i, 2.52 * i + 3.6});
    TCompensationOptions o = Fanuc(1);
    o.axisText = QStringLiteral("4");
    EXPECT_EQ(Lines(TabelaKompensacjiFanuc(Input(curve, true), o)),
              (Text{"%", "N1851 P4R1;", "N1852 P4R1;", "N3620 P4R0;", "N3621 P4R0;", "N3622 P4R4;",
                    "N3623 P4R1;", "N3624 P4R10000;", "N10000 R0;", "N10001 R1;", "N10002 R0;",
                    "N10003 R1;", "N10004 R1;", "%"}));
}

TEST(CompensationFanuc, RefusesWhatItCannotWrite)
{
    const TCompensationOptions o = Fanuc(0);
    // One point has no spacing; an empty curve nothing to write.
    EXPECT_THROW(TabelaKompensacjiFanuc(Input(Even(0, 10, {0.001})), o), CompensationError);
    EXPECT_THROW(TabelaKompensacjiFanuc(Input(TPunkt{}), o), CompensationError);
    TCompensationOptions outside = o;
    outside.basePoint = 3;
    EXPECT_THROW(TabelaKompensacjiFanuc(Input(ThreeTargets()), outside), CompensationError);
}

TEST(CompensationFanuc, FamiliesWithParameter3620)
{
    std::vector<bool> uses;
    for (int t = 0; t < 7; ++t)
        uses.push_back(FanucTypeUses3620(t));
    EXPECT_EQ(uses, (std::vector<bool>{false, true, true, false, false, true, true}));
}

} // namespace
