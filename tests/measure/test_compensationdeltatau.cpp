// The three Delta Tau files: the input file, the leadscrew table and the
// backlash table, in sixteenths of a count.

#include "measure/compensation/deltatau.h"

#include "tests/measure/compensationcurves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zyl;
using compcurves::Curve;
using compcurves::Even;
using compcurves::Input;
using compcurves::Lines;

namespace {

using Text = std::vector<std::string>;

TCompensationOptions DeltaTau(const char* axis, double counts)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_deltaTau;
    o.deltaTau.AxisNumber = QString::fromLatin1(axis).toInt() - 1;
    o.deltaTau.AxisNumberText = QString::fromLatin1(axis);
    o.deltaTau.CtsPerUnits = counts;
    return o;
}

// Targets 0, 25, 50 mm. Forward 0.0123 (12.3 counts x 16 = 196.8), -0.0123
// and 0.01 mm; forward - reverse 0.01, 0 and -0.0035 mm (-56 sixteenths,
// which the binary product puts at -55.99999999999999).
TPunkt ThreeTargets()
{
    return Curve({{0, 0.0123, 0.0023}, {25, -0.0123, -0.0123}, {50, 0.01, 0.0135}});
}

TEST(CompensationDeltaTau, WritesTheThreeFiles)
{
    const TCompensationText t = WriteDeltaTau(Input(ThreeTargets()), DeltaTau("3", 1000));
    ASSERT_EQ(t.files.size(), 3u);
    EXPECT_EQ(t.files[0].name, QStringLiteral("CompensationInput.PMC"));
    EXPECT_EQ(t.files[1].name, QStringLiteral("motor3CompTable.PMC"));
    EXPECT_EQ(t.files[2].name, QStringLiteral("motor3BacklashTable.PMC"));
    const std::string rule = "//--------------------------------------------------------------";
    EXPECT_EQ(Lines(t.files[0].lines),
              (Text{rule, "// CompensationInput.PMC", "// Compensation File to Download", rule, "I51 = 0",
                    "Del Gat", "Del Trace", "&1 Del Look", "&1 Del Rot",
                    "//---------------Remove LeadScrew Comp table-----------------------",
                    "#3 DEL BLCOMP", "#3 DEL COMP",
                    "//---------------Add LeadScrew Comp table-----------------------",
                    "#include \"motor3CompTable.PMC\"", "#include \"motor3BacklashTable.PMC\"", rule}));
    EXPECT_EQ(Lines(t.files[1].lines),
              (Text{rule, "// LeadScrew Compensation Table", rule,
                    "//---------- Leadscrew Table Definition-------------", "#3 DEF COMP 3, 75000",
                    "//---------- Leadscrew Table ------------", "196", "-196", "160",
                    "//---------- Leadscrew Table Ends ------------"}));
    EXPECT_EQ(Lines(t.files[2].lines),
              (Text{rule, "// Backlash Compensation Table", rule,
                    "//---------- BackLash Table Definition-------------", "#3 DEF COMP 3, 75000",
                    "//---------- Backlash Table ------------", "160", "0", "-56",
                    "//--Motor BackLash Size Ixx86 Variable and Take Up Rate Ixx85 --", "I386 = 0",
                    "I385 = 100000", "//---------- Backlash Table Ends ------------"}));
    // The memo shows the file of the tab.
    EXPECT_EQ(t.lines, t.files[0].lines);
    TCompensationOptions o = DeltaTau("3", 1000);
    o.tab = 2;
    EXPECT_EQ(WriteDeltaTau(Input(ThreeTargets()), o).lines, t.files[2].lines);
}

// The span of the table is the number of points times their spacing in
// counts, whatever the spacing and the direction.
TEST(CompensationDeltaTau, SpanCoversTheSpacingOfThePoints)
{
    struct Case {
        double first, spacing, counts;
        std::string definition;
    };
    const std::vector<Case> cases = {
        {0, 1, 1000, "#1 DEF COMP 11, 11000"},
        {0, 10, 1000, "#1 DEF COMP 11, 110000"},
        {100, -10, 1000, "#1 DEF COMP 11, 110000"},
        {0, 0.1, 1000, "#1 DEF COMP 11, 1100"},
        {0, 2.5, 4096, "#1 DEF COMP 11, 112640"},
    };
    for (const Case& c : cases) {
        const TPunkt curve = Even(c.first, c.spacing, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        const TCompensationText t = WriteDeltaTau(Input(curve), DeltaTau("1", c.counts));
        EXPECT_EQ(t.files[1].lines[4].toStdString(), c.definition) << "spacing " << c.spacing;
        EXPECT_EQ(t.files[2].lines[4].toStdString(), c.definition) << "spacing " << c.spacing;
    }
}

TEST(CompensationDeltaTau, UnidirectionalGivesAZeroBacklashTable)
{
    const TCompensationText t =
        WriteDeltaTau(Input(Even(0, 10, {0.0021, -0.0043, 0.0107})), DeltaTau("1", 1000));
    EXPECT_EQ(Lines(t.files[1].lines)[6], "33");
    EXPECT_EQ(Lines(t.files[1].lines)[7], "-68");
    const Text backlash = Lines(t.files[2].lines);
    EXPECT_EQ(Text(backlash.begin() + 6, backlash.begin() + 9), (Text{"0", "0", "0"}));
}

TEST(CompensationDeltaTau, RefusesWhatItCannotWrite)
{
    EXPECT_THROW(WriteDeltaTau(Input(Even(0, 10, {0.001})), DeltaTau("1", 1000)), CompensationError);
    EXPECT_THROW(WriteDeltaTau(Input(TPunkt{}), DeltaTau("1", 1000)), CompensationError);
    EXPECT_THROW(WriteDeltaTau(Input(ThreeTargets()), DeltaTau("1", 0)), CompensationError);
}

TEST(CompensationDeltaTau, TheSwitchReachesTheWriter)
{
    const TCompensationText t = WriteCompensationTable(Input(ThreeTargets()), DeltaTau("2", 1000));
    ASSERT_EQ(t.files.size(), 3u);
    EXPECT_EQ(t.files[2].name, QStringLiteral("motor2BacklashTable.PMC"));
}

} // namespace
