// Straightness compensation tables: the mean of the runs and its
// re-sampling onto the operator's grid, and the Absolute, Heidenhain 3D and
// SIEMENS-CEC texts. In a straightness point Xa is the vertical and Xr the
// horizontal deviation; each table must put each where its column says.

#include "measure/compensation/straightnesscomp.h"
#include "measure/compensation/tablefile.h"

#include "tests/measure/compensationcurves.h"

#include "core/machinedata.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace zyl;
using compcurves::B;
using compcurves::Curve;
using compcurves::Lines;

namespace {

using Text = std::vector<std::string>;

// Positions 0, 50, 100 mm; vertical (Xa) and horizontal (Xr) deviations
// that differ at every point, so a swapped column shows.
TPunkt Ascending() { return Curve({{0, 0.001, -0.0005}, {50, 0.0023, 0.0012}, {100, -0.0014, 0.0031}}); }
// The same points measured from 100 down to 0.
TPunkt Descending() { return Curve({{100, -0.0014, 0.0031}, {50, 0.0023, 0.0012}, {0, 0.001, -0.0005}}); }

const QDateTime kNow(QDate(2024, 5, 2), QTime(9, 30));

TProstCompensationInput Input(const TPunkt& profile)
{
    TProstCompensationInput in;
    in.Srednia.Assign(profile);
    in.Dane_Maszyna.Nazwa = QStringLiteral("Mill");
    in.Dane_Maszyna.Nr_Seryjny = QStringLiteral("S1");
    in.Dane_Maszyna.Os = QStringLiteral("X");
    in.Dane_Maszyna.Data = QStringLiteral("2024-05-01 10:00");
    in.measurementName = QStringLiteral("run.dt4");
    in.now = kNow;
    return in;
}

TProstCompensationOptions Options(TProstFormat_Danych f)
{
    TProstCompensationOptions o;
    o.format = f;
    return o;
}

// A row of the Absolute table.
std::string Row(int k, const char* pos, const char* h, const char* v)
{
    auto right = [](const std::string& s, std::size_t w) { return std::string(w > s.size() ? w - s.size() : 0, ' ') + s; };
    return right(std::to_string(k), 6) + right(pos, 20) + right(h, 12) + right(v, 12);
}

Text AbsoluteHead(int points)
{
    return {"ZYL-3D Linear Error Plot - X-Axis",
            "Filename: run.dt4",
            "Acquisition date: 2024-05-01 10:00",
            "Current date: " + MachineDataDateTimeText(kNow).toStdString(),
            "Machine units - 1 micrometer",
            "Number of Target Positions: " + std::to_string(points),
            "",
            "Pos. #      Pos.Value [mm]     H. [\xC2\xB5m]     V. [\xC2\xB5m]",
            ""};
}

// ---- Absolute ------------------------------------------------------------

struct AbsoluteCase {
    const char* name;
    TPunkt (*profile)();
    int basePoint;
    bool negative, reverse, absolute;
    int resolution;
    Text rows;
};

// Worked by hand: deviations made relative to the base point, H from Xr and
// V from Xa, times the sign, plus the position when absolute, rounded to
// `resolution` micrometres and written as a count of them.
TEST(StraightnessAbsolute, Rows)
{
    const AbsoluteCase cases[] = {
        {"plain", Ascending, 0, false, false, false, 1,
         {Row(1, "0.0000", "0", "0"), Row(2, "50.0000", "2", "1"), Row(3, "100.0000", "4", "-2")}},
        {"negative", Ascending, 0, true, false, false, 1,
         {Row(1, "0.0000", "0", "0"), Row(2, "50.0000", "-2", "-1"), Row(3, "100.0000", "-4", "2")}},
        {"base point in the middle", Ascending, 1, false, false, false, 1,
         {Row(1, "0.0000", "-2", "-1"), Row(2, "50.0000", "0", "0"), Row(3, "100.0000", "2", "-4")}},
        {"reversed, base point first written", Ascending, 0, false, true, false, 1,
         {Row(1, "100.0000", "0", "0"), Row(2, "50.0000", "-2", "4"), Row(3, "0.0000", "-4", "2")}},
        {"descending as measured", Descending, 0, false, false, false, 1,
         {Row(1, "100.0000", "0", "0"), Row(2, "50.0000", "-2", "4"), Row(3, "0.0000", "-4", "2")}},
        {"resolution 2: units of 2 um", Ascending, 0, false, false, false, 2,
         {Row(1, "0.0000", "0", "0"), Row(2, "50.0000", "1", "1"), Row(3, "100.0000", "2", "-1")}},
        {"absolute value", Ascending, 0, false, false, true, 1,
         {Row(1, "0.0000", "0", "0"), Row(2, "50.0000", "50002", "50001"), Row(3, "100.0000", "100004", "99998")}},
    };
    for (const AbsoluteCase& c : cases) {
        TProstCompensationOptions o = Options(TProstFormat_Danych::_absolute);
        o.basePoint = c.basePoint;
        o.negative = c.negative;
        o.reverse = c.reverse;
        o.absoluteValue = c.absolute;
        o.resolution = c.resolution;
        const TCompensationText t = WriteStraightnessTable(Input(c.profile()), o);
        const Text l = Lines(t);
        ASSERT_EQ(l.size(), 12u) << c.name;
        EXPECT_EQ(Text(l.begin() + 9, l.end()), c.rows) << c.name;
    }
}

TEST(StraightnessAbsolute, HeadAndFileName)
{
    const TCompensationText t = TabelaKompensacjiAbsolutna(Input(Ascending()), Options(TProstFormat_Danych::_absolute));
    const Text l = Lines(t);
    EXPECT_EQ(Text(l.begin(), l.begin() + 9), AbsoluteHead(3));
    EXPECT_EQ(t.FileName, QStringLiteral("Compensation_table_Mill_S1_X"));
    EXPECT_EQ(t.FileExt, QStringLiteral("txt"));

    TProstCompensationOptions o = Options(TProstFormat_Danych::_absolute);
    o.resolution = 2;
    const Text two = Lines(TabelaKompensacjiAbsolutna(Input(Ascending()), o));
    EXPECT_EQ(two[7], "Pos. #      Pos.Value [mm]   H. [2 \xC2\xB5m]   V. [2 \xC2\xB5m]");
}

// ---- Heidenhain 3D -------------------------------------------------------

std::string HhRow(int k, const char* pos, const char* x, const char* y, const char* z)
{
    auto left = [](const std::string& s, std::size_t w) { return s + std::string(w > s.size() ? w - s.size() : 0, ' '); };
    return left(std::to_string(k), 10) + left(pos, 15) + left("+0.0000", 15) + left(x, 15) + left(y, 15) + left(z, 15);
}

struct HhCase {
    const char* name;
    TPunkt (*profile)();
    int main, aux1, aux2;
    bool mainNeg, aux1Neg, aux2Neg;
    int basePoint;
    Text rows;
};

// Rows ascend; the main axis column holds 0, auxiliary axis 1 the
// horizontal (Xr) and auxiliary axis 2 the vertical (Xa) deviation, each
// relative to the base point chosen by its place in the profile.
TEST(StraightnessHeidenhainCross, Rows)
{
    const HhCase cases[] = {
        {"X main, Y horizontal, Z vertical", Ascending, 0, 1, 2, false, false, false, 0,
         {HhRow(0, "+0.0000", "+0.0000", "+0.0000", "+0.0000"), HhRow(1, "+50.0000", "+0.0000", "+0.0017", "+0.0013"),
          HhRow(2, "+100.0000", "+0.0000", "+0.0036", "-0.0024")}},
        {"descending, base point the first measured (100 mm)", Descending, 0, 1, 2, false, false, false, 0,
         {HhRow(0, "+0.0000", "+0.0000", "-0.0036", "+0.0024"), HhRow(1, "+50.0000", "+0.0000", "-0.0019", "+0.0037"),
          HhRow(2, "+100.0000", "+0.0000", "+0.0000", "+0.0000")}},
        {"signs of the auxiliary axes; the main sign leaves 0", Ascending, 0, 1, 2, true, true, false, 0,
         {HhRow(0, "+0.0000", "+0.0000", "+0.0000", "+0.0000"), HhRow(1, "+50.0000", "+0.0000", "-0.0017", "+0.0013"),
          HhRow(2, "+100.0000", "+0.0000", "-0.0036", "-0.0024")}},
        {"Z main, X horizontal, Y vertical", Ascending, 2, 0, 1, false, false, false, 0,
         {HhRow(0, "+0.0000", "+0.0000", "+0.0000", "+0.0000"), HhRow(1, "+50.0000", "+0.0017", "+0.0013", "+0.0000"),
          HhRow(2, "+100.0000", "+0.0036", "-0.0024", "+0.0000")}},
        {"base point in the middle", Ascending, 0, 1, 2, false, false, false, 1,
         {HhRow(0, "+0.0000", "+0.0000", "-0.0017", "-0.0013"), HhRow(1, "+50.0000", "+0.0000", "+0.0000", "+0.0000"),
          HhRow(2, "+100.0000", "+0.0000", "+0.0019", "-0.0037")}},
    };
    for (const HhCase& c : cases) {
        TProstCompensationOptions o = Options(TProstFormat_Danych::_heidenhain_3D);
        o.hhCross = {c.main, c.aux1, c.aux2, c.mainNeg, c.aux1Neg, c.aux2Neg, c.basePoint};
        const TCompensationText t = WriteStraightnessTable(Input(c.profile()), o);
        const Text l = Lines(t);
        ASSERT_EQ(l.size(), 6u) << c.name;
        EXPECT_EQ(l[0], "BEGIN FILENAME.COM MM") << c.name;
        EXPECT_EQ(l[1], "NR        AXISPOS        BACKLASH       X              Y              Z              ")
            << c.name;
        EXPECT_EQ(Text(l.begin() + 2, l.end() - 1), c.rows) << c.name;
        EXPECT_EQ(l.back(), "[END]") << c.name;
        EXPECT_EQ(t.FileName, QStringLiteral("FILENAME.COM"));
        EXPECT_EQ(t.FileExt, QStringLiteral("com"));
    }
}

// A later column choice overwrites an earlier one; a column nobody chooses
// stays empty.
TEST(StraightnessHeidenhainCross, SharedColumnLeavesAnotherEmpty)
{
    TProstCompensationOptions o = Options(TProstFormat_Danych::_heidenhain_3D);
    o.hhCross = {0, 1, 1, false, false, false, 0};
    const Text l = Lines(TabelaKompensacjiHeidenhainCross(Input(Ascending()), o));
    EXPECT_EQ(l[3], "1         +50.0000       +0.0000        +0.0000        +0.0013        " + B(15));
}

// ---- SIEMENS-CEC ---------------------------------------------------------

Text CecBlock(const std::string& t, const Text& values, const std::string& out)
{
    Text b;
    for (std::size_t i = 0; i < values.size(); ++i)
        b.push_back("$AN_CEC[" + t + "," + std::to_string(i) + "]=" + values[i]);
    for (const std::string& s :
         {"$AN_CEC_INPUT_AXIS[" + t + "]=(AX1)", "$AN_CEC_OUTPUT_AXIS[" + t + "]=(" + out + ")",
          "$AN_CEC_STEP[" + t + "]=50.0000", "$AN_CEC_MIN[" + t + "]=0.0000", "$AN_CEC_MAX[" + t + "]=100.0000",
          "$AN_CEC_DIRECTION[" + t + "]=0", "$AN_CEC_MULT_BY_TABLE[" + t + "]=0", "$AN_CEC_IS_MODULO[" + t + "]=0",
          std::string("STOPRE"), std::string()})
        b.push_back(s);
    return b;
}

TProstCompensationOptions Cec()
{
    TProstCompensationOptions o = Options(TProstFormat_Danych::_siemens_cec);
    o.cecAxis = 0;
    o.cecAxisHorizontal = 1;
    o.cecAxisVertical = 2;
    o.cecTableHorizontal = 1;
    o.cecTableVertical = 2;
    return o;
}

// Table 4 (vertical, Xa) before Table 3 (horizontal, Xr); values as
// measured, not shifted, in mm.
TEST(StraightnessSiemensCec, Program)
{
    const TCompensationText t = WriteStraightnessTable(Input(Ascending()), Cec());
    Text want = {"%_N_AX1_CEC_INI", "", "METRIC", "", "CHANDATA(1)", "", "$MA_CEC_ENABLE[AX1]=0",
                 "$SN_CEC_TABLE_ENABLE[1]=0", "$SN_CEC_TABLE_ENABLE[2]=0", "NEWCONF", "STOPRE", ""};
    for (const Text& block : {CecBlock("2", {"0.0010", "0.0023", "-0.0014"}, "AX3"),
                              CecBlock("1", {"-0.0005", "0.0012", "0.0031"}, "AX2")})
        want.insert(want.end(), block.begin(), block.end());
    for (const char* s : {"$MA_CEC_ENABLE[AX1]=1", "$SN_CEC_TABLE_ENABLE[1]=1", "$SN_CEC_TABLE_ENABLE[2]=1", "STOPRE",
                          "NEWCONF", "", "M17"})
        want.push_back(s);
    EXPECT_EQ(Lines(t), want);
    EXPECT_EQ(t.FileName, QStringLiteral("Compensation_table_Mill_S1_X"));
    EXPECT_EQ(t.FileExt, QStringLiteral("arc"));
}

// The controller puts entry 0 at MIN: a profile measured downwards is
// written from its smallest position up, the same program as upwards,
// whatever the Absolute table's reverse box says.
TEST(StraightnessSiemensCec, DescendingProfileFromMinUp)
{
    TProstCompensationOptions o = Cec();
    EXPECT_EQ(Lines(TabelaKompensacjiSiemensCEC(Input(Descending()), o)),
              Lines(TabelaKompensacjiSiemensCEC(Input(Ascending()), o)));
    o.reverse = true;
    o.basePoint = 2;
    EXPECT_EQ(Lines(TabelaKompensacjiSiemensCEC(Input(Descending()), o)),
              Lines(TabelaKompensacjiSiemensCEC(Input(Ascending()), Cec())));
}

// The two lines of a parallelism or squareness measurement: each block its
// own points (table 1 its Xa, table 2 its Xr) on its own grid, whatever
// Srednia holds; a line of one point or none writes what it has, step 0.
TEST(StraightnessSiemensCec, OwnTablesPerBlock)
{
    struct Case {
        const char* name;
        TPunkt table2;
        Text block1;
    };
    const Text tail = {"$AN_CEC_DIRECTION[1]=0", "$AN_CEC_MULT_BY_TABLE[1]=0", "$AN_CEC_IS_MODULO[1]=0", "STOPRE", ""};
    const std::vector<Case> cases = {
        {"three points downwards", Curve({{40, 0.0, 0.003}, {20, 0.0, 0.002}, {0, 0.0, 0.001}}),
         {"$AN_CEC[1,0]=0.0010", "$AN_CEC[1,1]=0.0020", "$AN_CEC[1,2]=0.0030", "$AN_CEC_INPUT_AXIS[1]=(AX1)",
          "$AN_CEC_OUTPUT_AXIS[1]=(AX2)", "$AN_CEC_STEP[1]=20.0000", "$AN_CEC_MIN[1]=0.0000",
          "$AN_CEC_MAX[1]=40.0000"}},
        {"one point", Curve({{25, 0.0, 0.007}}),
         {"$AN_CEC[1,0]=0.0070", "$AN_CEC_INPUT_AXIS[1]=(AX1)", "$AN_CEC_OUTPUT_AXIS[1]=(AX2)",
          "$AN_CEC_STEP[1]=0.0000", "$AN_CEC_MIN[1]=25.0000", "$AN_CEC_MAX[1]=25.0000"}},
        {"no point", TPunkt{},
         {"$AN_CEC_INPUT_AXIS[1]=(AX1)", "$AN_CEC_OUTPUT_AXIS[1]=(AX2)", "$AN_CEC_STEP[1]=0.0000",
          "$AN_CEC_MIN[1]=0.0000", "$AN_CEC_MAX[1]=0.0000"}},
    };
    for (const Case& c : cases) {
        TProstCompensationInput in = Input(TPunkt{});
        in.ownCecTables = true;
        in.cecTable1.Assign(Descending());
        in.cecTable2.Assign(c.table2);
        const Text l = Lines(TabelaKompensacjiSiemensCEC(in, Cec()));
        // Header 12 lines, block 1 from the first line's Xa from its smallest position up.
        const Text block2 = CecBlock("2", {"0.0010", "0.0023", "-0.0014"}, "AX3");
        ASSERT_GE(l.size(), 12 + block2.size()) << c.name;
        EXPECT_EQ(Text(l.begin() + 12, l.begin() + 12 + long(block2.size())), block2) << c.name;
        Text want = c.block1;
        want.insert(want.end(), tail.begin(), tail.end());
        const auto from = l.begin() + 12 + long(block2.size());
        ASSERT_GE(l.end() - from, long(want.size())) << c.name;
        EXPECT_EQ(Text(from, from + long(want.size())), want) << c.name;
        EXPECT_EQ(l.back(), "M17") << c.name;
    }
    // Without its own tables an empty profile is still refused.
    EXPECT_THROW(TabelaKompensacjiSiemensCEC(Input(TPunkt{}), Cec()), CompensationError);
}

// The resolution sets the rounding step (resolution tenths of a micrometre);
// the values stay millimetres.
TEST(StraightnessSiemensCec, ResolutionRoundsInMillimetres)
{
    TProstCompensationOptions o = Cec();
    o.resolution = 2;
    const Text l = Lines(TabelaKompensacjiSiemensCEC(
        Input(Curve({{0, 0.00133, 0.00107}, {10, -0.00133, 0.0}})), o));
    EXPECT_EQ(Text(l.begin() + 12, l.begin() + 14), (Text{"$AN_CEC[2,0]=0.0014", "$AN_CEC[2,1]=-0.0014"}));
    EXPECT_EQ(l[24], "$AN_CEC[1,0]=0.0010");
}

// ---- Refusals ------------------------------------------------------------

TEST(StraightnessTables, RangeErrorsAreRefused)
{
    struct Case {
        const char* name;
        TPunkt profile;
        TProstCompensationOptions o;
    };
    TProstCompensationOptions base = Options(TProstFormat_Danych::_absolute);
    base.basePoint = 3;
    TProstCompensationOptions hhBase = Options(TProstFormat_Danych::_heidenhain_3D);
    hhBase.hhCross.MainBasePoint = -1;
    TProstCompensationOptions res = Options(TProstFormat_Danych::_absolute);
    res.resolution = 0;
    const TPunkt one = Curve({{0, 0.001, 0.002}});
    const Case cases[] = {
        {"empty Absolute", TPunkt{}, Options(TProstFormat_Danych::_absolute)},
        {"empty Heidenhain", TPunkt{}, Options(TProstFormat_Danych::_heidenhain_3D)},
        {"empty CEC", TPunkt{}, Cec()},
        {"one point Heidenhain", one, Options(TProstFormat_Danych::_heidenhain_3D)},
        {"one point CEC", one, Cec()},
        {"base point outside", Ascending(), base},
        {"Heidenhain base point outside", Ascending(), hhBase},
        {"resolution 0", Ascending(), res},
    };
    for (const Case& c : cases)
        EXPECT_THROW(WriteStraightnessTable(Input(c.profile), c.o), CompensationError) << c.name;
    // One point is a table for the Absolute format.
    EXPECT_EQ(Lines(TabelaKompensacjiAbsolutna(Input(one), Options(TProstFormat_Danych::_absolute))).size(), 10u);
}

// ---- The mean and the grid ----------------------------------------------

TCykl Runs(std::initializer_list<TPunkt> runs)
{
    TCykl c;
    for (const TPunkt& p : runs)
        c.Add().Punkt.Assign(p);
    return c;
}

TEST(StraightnessProfile, MeanOfRuns)
{
    const TCykl runs = Runs({Curve({{0, 0.003, -0.003}, {10, 0.006, 0.0}}), Curve({{0.1, 0.0, 0.003}, {10.1, 0.0, 0.003}}),
                             Curve({{0, 0.0, 0.0}, {10, 0.003, 0.006}})});
    const TPunkt mean = PrepareAvg(runs);
    ASSERT_EQ(mean.Count(), 2);
    EXPECT_EQ(mean[0].Dystans, 0.0);   // the first run's positions
    EXPECT_EQ(mean[1].Dystans, 10.0);
    EXPECT_DOUBLE_EQ(mean[0].Xa, 0.001);
    EXPECT_DOUBLE_EQ(mean[0].Xr, 0.0);
    EXPECT_DOUBLE_EQ(mean[1].Xa, 0.003);
    EXPECT_DOUBLE_EQ(mean[1].Xr, 0.003);
    // A single run is its own source; several are averaged.
    EXPECT_EQ(ResampleSource(Runs({Curve({{0, 1, 2}})})), Curve({{0, 1, 2}}));
    EXPECT_EQ(ResampleSource(runs), mean);
}

// Runs of different lengths are averaged over the points every run holds,
// whichever run is the short one; no run, or an empty one, gives no profile.
TEST(StraightnessProfile, MeanCoversTheShortestRun)
{
    const TPunkt eleven = compcurves::Even(0, 10, std::vector<double>(11, 0.001));
    const TPunkt ten = compcurves::Even(0, 10, std::vector<double>(10, 0.003));
    const TPunkt nine = compcurves::Even(5, 10, std::vector<double>(9, 0.005));
    struct Case {
        const char* name;
        TCykl runs;
        int count;
        double first;   // position of the first point: the first run's
        double mean;    // Xa and Xr of every point
    };
    const Case cases[] = {
        {"long then short", Runs({eleven, ten}), 10, 0.0, 0.002},
        {"short then long", Runs({ten, eleven}), 10, 0.0, 0.002},
        {"shortest in the middle", Runs({eleven, nine, ten}), 9, 0.0, 0.003},
        {"shortest first", Runs({nine, eleven}), 9, 5.0, 0.003},
        {"equal", Runs({ten, ten}), 10, 0.0, 0.003},
    };
    for (const Case& c : cases) {
        const TPunkt mean = PrepareAvg(c.runs);
        ASSERT_EQ(mean.Count(), c.count) << c.name;
        for (int j = 0; j < mean.Count(); ++j) {
            EXPECT_DOUBLE_EQ(mean[j].Dystans, c.first + 10.0 * j) << c.name << " point " << j;
            EXPECT_DOUBLE_EQ(mean[j].Xa, c.mean) << c.name << " point " << j;
            EXPECT_DOUBLE_EQ(mean[j].Xr, c.mean) << c.name << " point " << j;
        }
    }
    EXPECT_THROW(PrepareAvg(TCykl{}), CompensationError);
    EXPECT_THROW(PrepareAvg(Runs({TPunkt{}, TPunkt{}})), CompensationError);
    EXPECT_THROW(PrepareAvg(Runs({ten, TPunkt{}})), CompensationError);
}

TProstResampleRange Grid(double start, double end, double count, double step = 0, bool byStep = false)
{
    TProstResampleRange r;
    r.start = start;
    r.end = end;
    r.pointCount = count;
    r.step = step;
    r.byStep = byStep;
    return r;
}

// The source: 0 .. 100 every 25 mm, Xa = position / 1000, Xr = -Xa / 2,
// so every interpolated or extrapolated value is known.
TPunkt Linear(bool down = false)
{
    TPunkt p;
    for (int i = 0; i <= 4; ++i) {
        const double x = down ? 100 - 25 * i : 25 * i;
        p.Add(TP{x, x / 1000, -x / 2000});
    }
    return p;
}

TEST(StraightnessProfile, Resampling)
{
    struct Case {
        const char* name;
        bool down;
        TProstResampleRange grid;
        std::vector<double> positions;
    };
    const Case cases[] = {
        {"0 to 100, 11 points", false, Grid(0, 100, 11), {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {"ends given the other way round", false, Grid(100, 0, 5), {0, 25, 50, 75, 100}},
        {"step 30: the last point passes the end", false, Grid(0, 100, 11, 30, true), {0, 30, 60, 90, 120}},
        {"measured downwards: the grid runs down", true, Grid(0, 100, 5), {100, 75, 50, 25, 0}},
        {"a grid inside the source", false, Grid(10, 20, 3), {10, 15, 20}},
        {"tenths over a long range stay on count", false, Grid(0, 100, 1001), {}},
    };
    for (const Case& c : cases) {
        const std::optional<TPunkt> r = PrepareSrednia(Linear(c.down), c.grid);
        ASSERT_TRUE(r) << c.name;
        if (!c.positions.empty()) {
            ASSERT_EQ(r->Count(), int(c.positions.size())) << c.name;
            for (std::size_t i = 0; i < c.positions.size(); ++i)
                EXPECT_NEAR((*r)[int(i)].Dystans, c.positions[i], 1e-9) << c.name << " point " << i;
        } else {
            EXPECT_EQ(r->Count(), 1001) << c.name;
            EXPECT_NEAR((*r)[1000].Dystans, 100.0, 1e-9) << c.name;
        }
        for (const TP& p : *r) {
            EXPECT_NEAR(p.Xa, p.Dystans / 1000, 1e-12) << c.name << " at " << p.Dystans;
            EXPECT_NEAR(p.Xr, -p.Dystans / 2000, 1e-12) << c.name << " at " << p.Dystans;
        }
    }
}

TEST(StraightnessProfile, GridNotDefinedKeepsTheProfile)
{
    for (const TProstResampleRange& g : {Grid(0, 100, 1), Grid(0, 100, 0), Grid(0, 100, 1, 10, true),
                                         Grid(50, 50, 11), Grid(0, 100, 11, 0, true)})
        EXPECT_FALSE(PrepareSrednia(Linear(), g));
}

TEST(StraightnessProfile, ResamplingRefusesWhatItCannotDo)
{
    EXPECT_THROW(PrepareSrednia(Curve({{0, 0.001, 0.0}}), Grid(0, 100, 11)), CompensationError);
    EXPECT_THROW(PrepareSrednia(TPunkt{}, Grid(0, 100, 11)), CompensationError);
    EXPECT_THROW(PrepareSrednia(Linear(), Grid(0, 1000, 11, 0.001, true)), CompensationError);
}

TEST(StraightnessProfile, InitialGridAndDirection)
{
    const std::optional<TProstResampleRange> r = InitialResampleRange(Runs({Linear(true), Linear()}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->start, 100.0);
    EXPECT_EQ(r->end, 0.0);
    EXPECT_EQ(r->pointCount, 5.0);
    EXPECT_EQ(r->step, 25.0);
    EXPECT_FALSE(r->byStep);
    EXPECT_FALSE(InitialResampleRange(Runs({Curve({{0, 0, 0}})})));
    EXPECT_FALSE(InitialResampleRange(TCykl{}));
    EXPECT_TRUE(ProstProfileDescends(Linear(true)));
    EXPECT_FALSE(ProstProfileDescends(Linear()));
    EXPECT_FALSE(ProstProfileDescends(Curve({{10, 0, 0}})));
}

// ---- Saving --------------------------------------------------------------

TEST(StraightnessTables, SavedWithCrLf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.arc"));
    ASSERT_TRUE(SaveTableLines(path, {QStringLiteral("M17"), QString(), QStringLiteral("$AN_CEC[1,0]=0.0010")}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("M17\r\n\r\n$AN_CEC[1,0]=0.0010\r\n"));
    // A folder that does not exist: refused, nothing made.
    EXPECT_FALSE(SaveTableLines(dir.filePath(QStringLiteral("no/such/t.arc")), {QStringLiteral("M17")}));
}

// The bytes of every table file: the system's code page where it holds the
// text, UTF-8 where a character has no byte there (never a '?'), UTF-8
// behind a byte-order mark where the format asks.
TEST(StraightnessTables, TableFileBytesByText)
{
    struct Case {
        const char* what;
        QString line;
        bool bom;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"ASCII", QStringLiteral("N32700 $MA_ENC_COMP_ENABLE[0,AX1]=0"), false,
         "N32700 $MA_ENC_COMP_ENABLE[0,AX1]=0\r\n"},
        {"micro sign and Polish letters: one Windows-1250 byte each",
         QStringLiteral("Operator: \u0141\u00F3d\u017A 5 \u00B5m"), false, "Operator: \xA3\xF3\x64\x9F 5 \xB5m\r\n"},
        {"a letter without a Windows-1250 byte: UTF-8", QStringLiteral("Operator: \u00C5sa"), false,
         "Operator: \xC3\x85sa\r\n"},
        {"byte-order mark", QStringLiteral("\u8865\u507F"), true, "\xEF\xBB\xBF\xE8\xA1\xA5\xE5\x81\xBF\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TableFileBytes({c.line}, c.bom), c.bytes) << c.what;
}

} // namespace

// Both windows lay a grid point on the measured segment that holds it,
// wherever the walk over the source stopped. H (Xr) 0, 16, 8, 8 um at 0, 80,
// 90 and 100 mm; the grid 0 .. 85 in two points puts 85 between 80 and 90:
// 12 um, not the 17 um extrapolated from the segment 0 .. 80.
TEST(StraightnessProfile, GridPointTakesTheSegmentThatHoldsIt)
{
    const TPunkt source = Curve({{0, 0.0, 0.0}, {80, 0.0, 0.016}, {90, 0.0, 0.008}, {100, 0.0, 0.008}});
    struct Case {
        const char* name;
        TProstResampleRange grid;
        double position, h;   // the last grid point
    };
    const Case cases[] = {
        {"end inside the data", Grid(0, 85, 2), 85, 0.012},
        {"by step, the last step inside the data", Grid(0, 95, 2, 95, true), 95, 0.008},
        {"past the data: extrapolated on the last segment", Grid(0, 110, 2), 110, 0.008},
    };
    for (const Case& c : cases) {
        for (bool straightness : {true, false}) {
            const std::optional<TPunkt> r = straightness ? PrepareSrednia(source, c.grid) : PrepareExtSrednia(source, c.grid);
            ASSERT_TRUE(r) << c.name;
            const TP& last = (*r)[r->Count() - 1];
            EXPECT_NEAR(last.Dystans, c.position, 1e-9) << c.name;
            EXPECT_NEAR(last.Xr, c.h, 1e-12) << c.name << (straightness ? ", straightness" : ", positioning");
        }
    }
    // The Absolute table of the straightness window writes it.
    TProstCompensationInput in;
    in.Srednia = *PrepareSrednia(source, Grid(0, 85, 2));
    const QStringList l = TabelaKompensacjiAbsolutna(in, TProstCompensationOptions{}).lines;
    EXPECT_EQ(l.value(10), QStringLiteral("     2") + QString(13, u' ') + QStringLiteral("85.0000") + QString(10, u' ')
                               + QStringLiteral("12") + QString(11, u' ') + QStringLiteral("0"));
}
