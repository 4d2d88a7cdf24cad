// Siemens programs: the encoder compensation of 810 / 828 / 840d, the
// cross compensation (SIEMENS-CEC) and the 840c step table.

#include "measure/compensation/siemens.h"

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

// Targets 0, 100, 200 mm; forward 0, 0.002, 0.005, reverse 0.002, 0.004,
// 0.0075: mean backlash 0.0021667 mm. After the base point 0 the means are
// 0, 0.002, 0.00525 (written 0.0052: a tie of 0.0001 steps goes to even).
TPunkt Main() { return Curve({{0, 0, 0.002}, {100, 0.002, 0.004}, {200, 0.005, 0.0075}}); }
TPunkt MainDescending() { return Curve({{200, 0.005, 0.0075}, {100, 0.002, 0.004}, {0, 0, 0.002}}); }

TCompensationOptions Siemens(const char* type)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_siemens;
    o.siemensType = QString::fromLatin1(type);
    o.axisText = QStringLiteral("AX1");
    o.axisAlias = QStringLiteral("X1");
    return o;
}

TEST(CompensationSiemens, Type840dWithAlias)
{
    const TCompensationText t = TabelaKompensacjiSiemens(Input(Main()), Siemens("840d"));
    EXPECT_EQ(Lines(t), (Text{"%_N_AX1_EEC_INI",
                              "",
                              "METRIC",
                              "",
                              "CHANDATA(1)",
                              "N32700 $MA_ENC_COMP_ENABLE[0,X1]=0",
                              "N32450 $MA_BACKLASH[0,X1]=0.0022",
                              "NEWCONF",
                              "$AA_ENC_COMP_MIN[0,X1]=0.0000",
                              "$AA_ENC_COMP_MAX[0,X1]=200.0000",
                              "$AA_ENC_COMP_STEP[0,X1]=100.0000",
                              "$AA_ENC_COMP[0,0,X1]=0.0000",
                              "$AA_ENC_COMP[0,1,X1]=0.0020",
                              "$AA_ENC_COMP[0,2,X1]=0.0052",
                              "N32700 $MA_ENC_COMP_ENABLE[0,X1]=1",
                              "NEWCONF",
                              "M17"}));
    EXPECT_EQ(t.FileExt, QStringLiteral("arc"));
    EXPECT_EQ(t.FileName, UsualFileName(Input(Main())));
}

TEST(CompensationSiemens, Types810And828)
{
    TCompensationOptions o = Siemens("810");
    o.system = 1;
    o.negative = true;
    EXPECT_EQ(Lines(TabelaKompensacjiSiemens(Input(Main()), o)),
              (Text{"%_N_AX1_EEC_INI", "", "METRIC", "", "CHANDATA(1)", "N32700 $MA_ENC_COMP_ENABLE[1,X1]=0",
                    "N32450 $MA_BACKLASH[1,X1]=0.0022", "$AA_ENC_COMP_MIN[1,X1]=0.0000",
                    "$AA_ENC_COMP_MAX[1,X1]=200.0000", "$AA_ENC_COMP_STEP[1,X1]=100.0000",
                    "$AA_ENC_COMP[1,0,X1]=0.0000", "$AA_ENC_COMP[1,1,X1]=-0.0020",
                    "$AA_ENC_COMP[1,2,X1]=-0.0052", "N32700 $MA_ENC_COMP_ENABLE[1,X1]=1", "M17"}));
    // 828 has no head block and ignores the alias.
    EXPECT_EQ(Lines(TabelaKompensacjiSiemens(Input(Main()), Siemens("828"))),
              (Text{"N32700 $MA_ENC_COMP_ENABLE[0,AX1]=0", "N32450 $MA_BACKLASH[0,AX1]=0.0022",
                    "$AA_ENC_COMP_MIN[0,AX1]=0.0000", "$AA_ENC_COMP_MAX[0,AX1]=200.0000",
                    "$AA_ENC_COMP_STEP[0,AX1]=100.0000", "$AA_ENC_COMP[0,0,AX1]=0.0000",
                    "$AA_ENC_COMP[0,1,AX1]=0.0020", "$AA_ENC_COMP[0,2,AX1]=0.0052",
                    "N32700 $MA_ENC_COMP_ENABLE[0,AX1]=1", "M00;Data Loaded", "M30"}));
    // Without an alias every line names the axis.
    TCompensationOptions plain = Siemens("840d");
    plain.axisAlias.clear();
    EXPECT_EQ(Lines(TabelaKompensacjiSiemens(Input(Main()), plain))[5], "N32700 $MA_ENC_COMP_ENABLE[0,AX1]=0");
}

TEST(CompensationSiemens, BasePointInTheMiddle)
{
    TCompensationOptions o = Siemens("840d");
    o.basePoint = 1;
    const Text t = Lines(TabelaKompensacjiSiemens(Input(Main()), o));
    // Means -0.002, 0, 0.00325 (a tie: 0.0032).
    EXPECT_EQ(Text(t.begin() + 11, t.begin() + 14),
              (Text{"$AA_ENC_COMP[0,0,X1]=-0.0020", "$AA_ENC_COMP[0,1,X1]=0.0000",
                    "$AA_ENC_COMP[0,2,X1]=0.0032"}));
}

// A descending measurement is written ascending once the window has ticked
// the reverse box; written descending the table would be mirrored against
// MIN and MAX, so it is refused.
TEST(CompensationSiemens, TableRunsFromTheSmallestPositionUp)
{
    TCompensationOptions reversed = Siemens("840d");
    reversed.reverse = true;
    EXPECT_EQ(Lines(TabelaKompensacjiSiemens(Input(MainDescending()), reversed)), Lines(TabelaKompensacjiSiemens(Input(Main()), Siemens("840d"))));
    EXPECT_THROW(TabelaKompensacjiSiemens(Input(MainDescending()), Siemens("840d")), CompensationError);
    EXPECT_THROW(TabelaKompensacjiSiemens(Input(Main()), reversed), CompensationError);
}

TEST(CompensationSiemens, RotaryAxisInDegrees)
{
    const Text t = Lines(TabelaKompensacjiSiemens(Input(Even(0, 36000, {0.0, 3.6, 7.2}), true), Siemens("828")));
    EXPECT_EQ(t, (Text{"N32700 $MA_ENC_COMP_ENABLE[0,AX1]=0", "N32450 $MA_BACKLASH[0,AX1]=0.0000",
                       "$AA_ENC_COMP_MIN[0,AX1]=0.0000", "$AA_ENC_COMP_MAX[0,AX1]=20.0000",
                       "$AA_ENC_COMP_STEP[0,AX1]=10.0000", "$AA_ENC_COMP[0,0,AX1]=0.0000",
                       "$AA_ENC_COMP[0,1,AX1]=0.0010", "$AA_ENC_COMP[0,2,AX1]=0.0020",
                       "N32700 $MA_ENC_COMP_ENABLE[0,AX1]=1", "M00;Data Loaded", "M30"}));
}

TEST(CompensationSiemens, RefusesWhatItCannotWrite)
{
    EXPECT_THROW(TabelaKompensacjiSiemens(Input(Even(0, 10, {0.001})), Siemens("840d")), CompensationError);
    EXPECT_THROW(TabelaKompensacjiSiemens(Input(TPunkt{}), Siemens("810")), CompensationError);
    EXPECT_THROW(TabelaKompensacjiSiemens(Input(Main()), Siemens("880")), CompensationError);
    TCompensationOptions outside = Siemens("840d");
    outside.basePoint = 3;
    EXPECT_THROW(TabelaKompensacjiSiemens(Input(Main()), outside), CompensationError);
}

// ---- SIEMENS-CEC --------------------------------------------------------

TCompensationOptions Cec(int t1, int t2, int t3 = 0, int t4 = 0)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_siemens_cec;
    o.cec.Table1 = t1;
    o.cec.Table2 = t2;
    o.cec.TableHorizontal = t3;
    o.cec.TableVertical = t4;
    o.cec.Axis = 0;
    o.cec.AxisHorizontal = 1;
    o.cec.AxisVertical = 2;
    return o;
}

// A table block as the controller reads it; MIN 0, MAX 200, STEP 100.
Text Block(const std::string& t, const Text& values, const std::string& out, const std::string& direction)
{
    Text l;
    for (std::size_t i = 0; i < values.size(); ++i)
        l.push_back("$AN_CEC[" + t + "," + std::to_string(i) + "]=" + values[i]);
    for (const std::string& s :
         {"$AN_CEC_INPUT_AXIS[" + t + "]=(AX1)", "$AN_CEC_OUTPUT_AXIS[" + t + "]=(" + out + ")",
          "$AN_CEC_STEP[" + t + "]=100.0000", "$AN_CEC_MIN[" + t + "]=0.0000", "$AN_CEC_MAX[" + t + "]=200.0000",
          "$AN_CEC_DIRECTION[" + t + "]=" + direction, "$AN_CEC_MULT_BY_TABLE[" + t + "]=0",
          "$AN_CEC_IS_MODULO[" + t + "]=0", std::string("STOPRE"), std::string()})
        l.push_back(s);
    return l;
}

Text Join(std::initializer_list<Text> parts)
{
    Text all;
    for (const Text& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(CompensationSiemensCec, Bidirectional)
{
    // Table numbers "0" and "1" (items 1 and 2 of the lists).
    const TCompensationText t = TabelaKompensacjiSiemensCEC(Input(Main()), Cec(1, 2));
    EXPECT_EQ(Lines(t), (Text{"%_N_AX1_CEC_INI",
                              "",
                              "METRIC",
                              "",
                              "CHANDATA(1)",
                              "",
                              "$MA_CEC_ENABLE[AX1]=0",
                              "$SN_CEC_TABLE_ENABLE[0]=0",
                              "$SN_CEC_TABLE_ENABLE[1]=0",
                              "N32450 $MA_BACKLASH[0,AX1]=0.0022",
                              "NEWCONF",
                              "STOPRE",
                              "",
                              "$AN_CEC[0,0]=0.0000",
                              "$AN_CEC[0,1]=0.0020",
                              "$AN_CEC[0,2]=0.0050",
                              "$AN_CEC_INPUT_AXIS[0]=(AX1)",
                              "$AN_CEC_OUTPUT_AXIS[0]=(AX1)",
                              "$AN_CEC_STEP[0]=100.0000",
                              "$AN_CEC_MIN[0]=0.0000",
                              "$AN_CEC_MAX[0]=200.0000",
                              "$AN_CEC_DIRECTION[0]=1",
                              "$AN_CEC_MULT_BY_TABLE[0]=0",
                              "$AN_CEC_IS_MODULO[0]=0",
                              "STOPRE",
                              "",
                              "$AN_CEC[1,0]=0.0000",
                              "$AN_CEC[1,1]=0.0020",
                              "$AN_CEC[1,2]=0.0055",
                              "$AN_CEC_INPUT_AXIS[1]=(AX1)",
                              "$AN_CEC_OUTPUT_AXIS[1]=(AX1)",
                              "$AN_CEC_STEP[1]=100.0000",
                              "$AN_CEC_MIN[1]=0.0000",
                              "$AN_CEC_MAX[1]=200.0000",
                              "$AN_CEC_DIRECTION[1]=-1",
                              "$AN_CEC_MULT_BY_TABLE[1]=0",
                              "$AN_CEC_IS_MODULO[1]=0",
                              "STOPRE",
                              "",
                              "$MA_CEC_ENABLE[AX1]=1",
                              "$SN_CEC_TABLE_ENABLE[0]=1",
                              "$SN_CEC_TABLE_ENABLE[1]=1",
                              "STOPRE",
                              "NEWCONF",
                              "",
                              "M17"}));
    EXPECT_EQ(t.FileExt, QStringLiteral("arc"));
}

const Text kCecHead = {"%_N_AX1_CEC_INI", "", "METRIC", "", "CHANDATA(1)", "", "$MA_CEC_ENABLE[AX1]=0"};

// Table 1 holds the forward run's values: it applies in the direction that
// run travelled, which the measured order of the curve shows, for a step
// test as for a continuous one.
TEST(CompensationSiemensCec, DirectionFollowsTheForwardRun)
{
    TCompensationOptions o = Cec(3, 4);
    o.reverse = true;   // the window's automatic reversal of a descending curve
    const Text t = Lines(TabelaKompensacjiSiemensCEC(Input(MainDescending()), o));
    EXPECT_EQ(Text(t.begin() + 13, t.end() - 7),
              Join({Block("2", {"0.0000", "0.0020", "0.0050"}, "AX1", "-1"),
                    Block("3", {"0.0000", "0.0020", "0.0055"}, "AX1", "1")}));
    // Written from the largest position down the table would not match MIN.
    EXPECT_THROW(TabelaKompensacjiSiemensCEC(Input(MainDescending()), Cec(3, 4)), CompensationError);
}

TEST(CompensationSiemensCec, Unidirectional)
{
    TCompensationOptions o = Cec(1, 2);
    o.cec.Unidirectional = true;
    EXPECT_EQ(Lines(TabelaKompensacjiSiemensCEC(Input(Main()), o)),
              Join({kCecHead,
                    {"$SN_CEC_TABLE_ENABLE[0]=0", "N32450 $MA_BACKLASH[0,AX1]=0.0022", "NEWCONF", "STOPRE", ""},
                    Block("0", {"0.0000", "0.0020", "0.0052"}, "AX1", "0"),
                    {"$MA_CEC_ENABLE[AX1]=1", "$SN_CEC_TABLE_ENABLE[0]=1", "STOPRE", "NEWCONF", "", "M17"}}));
}

TEST(CompensationSiemensCec, NoTableChosenWritesHeadAndFoot)
{
    EXPECT_EQ(Lines(TabelaKompensacjiSiemensCEC(Input(Main()), Cec(0, 0))),
              Join({kCecHead,
                    {"$SN_CEC_TABLE_ENABLE[]=0", "$SN_CEC_TABLE_ENABLE[]=0", "N32450 $MA_BACKLASH[0,AX1]=0.0022",
                     "NEWCONF", "STOPRE", "", "$MA_CEC_ENABLE[AX1]=1", "$SN_CEC_TABLE_ENABLE[]=1",
                     "$SN_CEC_TABLE_ENABLE[]=1", "STOPRE", "NEWCONF", "", "M17"}}));
}

// Straightness tables: vertical (table 4) before horizontal (table 3), on
// the main curve's MIN, MAX and STEP, direction 0.
TEST(CompensationSiemensCec, StraightnessTables)
{
    TCompensationInput in = Input(Main());
    in.SredniaYy.Assign(Even(0, 100, {0.001, 0.0015, -0.0005}));
    in.SredniaXx.Assign(Even(0, 100, {0.0, -0.0003, 0.0004}));
    in.is3D = true;
    const Text t = Lines(TabelaKompensacjiSiemensCEC(in, Cec(0, 0, 11, 13)));
    EXPECT_EQ(Text(t.begin() + 13, t.end() - 7),
              Join({Block("12", {"0.0000", "0.0005", "-0.0015"}, "AX3", "0"),
                    Block("10", {"0.0000", "-0.0003", "0.0004"}, "AX2", "0")}));
    in.SredniaXx.Clear();
    EXPECT_THROW(TabelaKompensacjiSiemensCEC(in, Cec(0, 0, 11, 13)), CompensationError);
}

// The machine unit rounds the values; they are written in mm whatever it is.
TEST(CompensationSiemensCec, MachineUnitRoundsInMillimetres)
{
    TCompensationOptions o = Cec(1, 0);
    o.cec.Unidirectional = true;
    o.machineUnit = 2;   // steps of 0.0002 mm
    const Text t = Lines(TabelaKompensacjiSiemensCEC(Input(Even(0, 100, {0.0, 0.0013, 0.0030})), o));
    EXPECT_EQ(Text(t.begin() + 12, t.begin() + 15),
              (Text{"$AN_CEC[0,0]=0.0000", "$AN_CEC[0,1]=0.0012", "$AN_CEC[0,2]=0.0030"}));
}

TEST(CompensationSiemensCec, OnePointHasNoStep)
{
    EXPECT_THROW(TabelaKompensacjiSiemensCEC(Input(Even(0, 10, {0.001})), Cec(1, 2)), CompensationError);
}

// ---- 840c ---------------------------------------------------------------

TCompensationOptions S840c(double axis, double ms, double c, double offset)
{
    TCompensationOptions o = Siemens("840c");
    o.s840c.Axis = axis;
    o.s840c.MS = ms;
    o.s840c.CompensationValue = c;
    o.s840c.ReferenceOffset = offset;
    return o;
}

// Targets every 10 mm with means 0, 3, 4, 1, -2 um; a quantum of 2 um:
// point 1 steps up (rest 1), point 2 reaches the quantum with its rest,
// points 3 and 4 step down.
TPunkt FivePoints() { return Even(0, 10, {0.0, 0.003, 0.004, 0.001, -0.002}); }

TEST(CompensationSiemens840c, StepTable)
{
    const TCompensationText t = TabelaKompensacjiSiemens(Input(FivePoints()), S840c(1, 1, 2, 0));
    EXPECT_EQ(Lines(t), (Text{"N2201=0", "N3161=0", "N3201=0", "N3241=10000", "N3281=2", "",
                              "N6000=11101000", "N6001=00000011"}));
    EXPECT_EQ(t.FileExt, QStringLiteral("txt"));

    // The sign swaps the steps; the reference offset numbers the lines.
    TCompensationOptions o = S840c(12, 1, 2, 5);
    o.negative = true;
    EXPECT_EQ(Lines(TabelaKompensacjiSiemens840c(Input(FivePoints()), o)),
              (Text{"N22012=0", "N31612=5", "N32012=5", "N32412=10000", "N32812=2", "", "N6005=10111100",
                    "N6006=00000010"}));
}

TEST(CompensationSiemens840c, QuantumZeroStepsAtEveryPoint)
{
    const Text t = Lines(TabelaKompensacjiSiemens840c(Input(FivePoints()), S840c(1, 1, 0, 0)));
    // 0 counts as a rounded error of 0 or more: "10".
    EXPECT_EQ(Text(t.begin() + 6, t.end()), (Text{"N6000=10101010", "N6001=00000011"}));
}

TEST(CompensationSiemens840c, StepLimit)
{
    // 250 mm in 1 um units is too many; in 10 um units it fits.
    const TPunkt apart = Even(0, 250, {0, 0});
    EXPECT_EQ(Lines(TabelaKompensacjiSiemens840c(Input(apart), S840c(1, 1, 1, 0))), (Text{"step is too high - change MS unit"}));
    EXPECT_EQ(Lines(TabelaKompensacjiSiemens840c(Input(apart), S840c(1, 10, 1, 0)))[3], "N3241=25000");
    EXPECT_EQ(Lines(TabelaKompensacjiSiemens840c(Input(Even(0, 32, {0, 0})), S840c(1, 1, 1, 0)))[3], "N3241=32000");
}

TEST(CompensationSiemens840c, BacklashTruncatesTowardZero)
{
    struct Case {
        double reverseAbove;
        std::string line;
    };
    for (const Case& c : std::vector<Case>{{0.0037, "N2201=3"}, {0.043, "N2201=43"}, {-0.0037, "N2201=-3"}}) {
        TPunkt curve;
        for (int i = 0; i < 3; ++i)
            curve.Add(TP{10.0 * i, 0.001 * i, 0.001 * i + c.reverseAbove});
        EXPECT_EQ(Lines(TabelaKompensacjiSiemens840c(Input(curve), S840c(1, 1, 1, 0)))[0], c.line);
    }
}

TEST(CompensationSiemens840c, ReverseOrderAndFirstPointAsBase)
{
    TCompensationOptions o = S840c(1, 1, 2, 0);
    o.reverse = true;
    o.basePoint = 2;   // not used: the base point is the first point written
    // Reversed: means -2, 1, 4, 3, 0 shifted to 0, 3, 6, 5, 2 um; the
    // increments 3, 3, -1, -3 step up, up, not, down.
    const Text t = Lines(TabelaKompensacjiSiemens840c(Input(FivePoints()), o));
    EXPECT_EQ(Text(t.begin() + 6, t.end()), (Text{"N6000=00101000", "N6001=00000011"}));
}

TEST(CompensationSiemens840c, SearchTakesTheSmallestError)
{
    // Increments of 5 um: a quantum of 5 leaves nothing.
    const TCompensationInput in = Input(Even(0, 10, {0.0, 0.005, 0.010, 0.015, 0.020}));
    const TCompensationOptions o = S840c(1, 1, 1, 0);
    EXPECT_EQ(Siemens840cBestCompensationValue(in, o), 5);
    EXPECT_NEAR(CalcOverallErrorSiemens840c(in, o, 5), 0.0, 1e-12);
    // c = 10: steps every second point, rests 0.005, 0, 0.005, 0 (+ 0 first).
    EXPECT_NEAR(CalcOverallErrorSiemens840c(in, o, 10), 0.010, 1e-12);
    // A flat curve leaves nothing for every quantum: the first wins.
    EXPECT_EQ(Siemens840cBestCompensationValue(Input(Even(0, 10, {0, 0, 0})), o), 1);
}

TEST(CompensationSiemens840c, RefusesOnePointAndAnMsUnitOfZero)
{
    EXPECT_THROW(TabelaKompensacjiSiemens840c(Input(Even(0, 10, {0.001})), S840c(1, 1, 1, 0)), CompensationError);
    EXPECT_THROW(TabelaKompensacjiSiemens840c(Input(FivePoints()), S840c(1, 0, 1, 0)), CompensationError);
}

TEST(CompensationSiemens, TheSwitchReachesTheWriters)
{
    struct Case {
        TFormat_Danych format;
        const char* type;
        std::string first;
    };
    for (const Case& c : std::vector<Case>{{TFormat_Danych::_siemens, "840d", "%_N_AX1_EEC_INI"},
                                            {TFormat_Danych::_siemens, "840c", "N2201=0"},
                                            {TFormat_Danych::_siemens_cec, "840d", "%_N_AX1_CEC_INI"}}) {
        TCompensationOptions o = Siemens(c.type);
        o.format = c.format;
        EXPECT_EQ(Lines(WriteCompensationTable(Input(FivePoints()), o))[0], c.first);
    }
}

} // namespace
