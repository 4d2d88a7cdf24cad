// The HP error plot and the Renishaw file.

#include "measure/compensation/hprenishaw.h"

#include "core/machinedata.h"
#include "tests/measure/compensationcurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace zyl;
using compcurves::B;
using compcurves::Curve;
using compcurves::Even;
using compcurves::Input;
using compcurves::Lines;

namespace {

using Text = std::vector<std::string>;

// Targets 0, 100, 200 mm; forward 0, 0.0021, 0.0042 mm, reverse 0.001 mm
// above (backlash 1 um).
TCompensationInput HpInput()
{
    // Each entry is target, forward and reverse, in mm.
    TCompensationInput in = Input(Curve({{0, 0, 0.001}, {100, 0.0021, 0.0031}, {200, 0.0042, 0.0052}}));
    in.measurementName = QStringLiteral("X-axis run 3");
    in.Dane_Maszyna.Data = QStringLiteral("2026/03/04 10:11:12");
    // A fixed time makes the "Current date" line reproducible.
    in.now = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9));
    in.materialExpansion = 11.5e-6;
    in.positionUnit = _mm;
    // Deviations are stored in mm but written in micrometres, so 0.0021 comes out as 2.
    in.deviationUnit = _um;
    return in;
}

std::string Row(const char* nr, const char* pos, const char* fwd, const char* rev)
{
    // Pads on the left, so numbers line up at the right edge: 6 characters for the number and 20
    // for each other column. A text must fit its width, since w - s.size() is unsigned.
    auto r = [](const std::string& s, std::size_t w) { return std::string(w - s.size(), ' ') + s; };
    return r(nr, 6) + r(pos, 20) + r(fwd, 20) + r(rev, 20);
}

TEST(CompensationHp, WritesHeaderAndPoints)
{
    const TCompensationInput in = HpInput();
    const TCompensationText t = TabelaKompensacjiHp(in, TCompensationOptions{});
    // The expected date goes through the same conversion function, so this test does not fix the
    // date format itself.
    const std::string now = MachineDataDateTimeText(in.now).toStdString();
    // Each direction is taken relative to its own value at the base point, so the reverse column
    // also starts at 0: target 100 gives 0.0031 - 0.001 = 2.1 um, written as 2. The offset between
    // the directions shows up only in the "Mean Backlash" line.
    EXPECT_EQ(Lines(t),
              (Text{"ZYL-3D Linear Error Plot - X-Axis", "Filename: X-axis run 3",
                    "Acquisition date: 2026/03/04 10:11:12", "Current date: " + now,
                    "Expansion Coefficient: 11.5 \u00B5m/\u00B0C",
                    "Compensation: Absolute / Recorded Error / Algebraic Sign Convention",
                    "Machine Zero Pt target value: 0 mm", "Independent Forward and Reverse Compensation",
                    "Machine units - 1 micrometer", "Number of Target Positions: 3",
                    "Mean Backlash: 1 \u00B5m", "",
                    B(4) + "Pos. #" + B(6) + "Pos.Value [mm]" + B(11) + "Fwd. [\u00B5m]" + B(11)
                        + "Rev. [\u00B5m]",
                    "..", Row("1", "0.0000", "0", "0"), Row("2", "100.0000", "2", "2"),
                    Row("3", "200.0000", "4", "4")}));
    EXPECT_EQ(t.FileExt, QStringLiteral("txt"));
    EXPECT_EQ(t.FileName, UsualFileName(in));
}

TEST(CompensationHp, OrderBasePointAndSign)
{
    struct Case {
        bool reverse, negative;
        int basePoint;
        Text rows;
    };
    // The base point counts in the order written. In the first case the rows are reversed, so
    // index 0 is target 200: target 0 gives 0 - 4.2 = -4.2 um, which the sign change turns into 4.
    // In the second case 2.1 um is subtracted, giving -2, 0 and 2.
    const std::vector<Case> cases = {
        {true, true, 0, {Row("1", "200.0000", "0", "0"), Row("2", "100.0000", "2", "2"), Row("3", "0.0000", "4", "4")}},
        {false, false, 1,
         {Row("1", "0.0000", "-2", "-2"), Row("2", "100.0000", "0", "0"), Row("3", "200.0000", "2", "2")}},
        {false, true, 2,
         {Row("1", "0.0000", "4", "4"), Row("2", "100.0000", "2", "2"), Row("3", "200.0000", "0", "0")}},
    };
    for (const Case& c : cases) {
        TCompensationOptions o;
        o.reverse = c.reverse;
        o.negative = c.negative;
        o.basePoint = c.basePoint;
        const Text t = Lines(TabelaKompensacjiHp(HpInput(), o));
        // The rows start at index 14, after the thirteen header lines and the "..", and run to the
        // end because no closing line follows them.
        EXPECT_EQ(Text(t.begin() + 14, t.end()), c.rows) << "base point " << c.basePoint;
    }
}

TEST(CompensationHp, RefusesAnEmptyCurveAndABasePointOutside)
{
    TCompensationInput in = HpInput();
    TCompensationOptions o;
    // Three targets have the indices 0 to 2, so 3 is the first one outside.
    o.basePoint = 3;
    EXPECT_THROW(TabelaKompensacjiHp(in, o), CompensationError);
    // The second call uses the default options, so the empty curve alone must cause the refusal.
    in.Srednia.Clear();
    EXPECT_THROW(TabelaKompensacjiHp(in, TCompensationOptions{}), CompensationError);
}

// ---- Renishaw -----------------------------------------------------------

TCykl Runs(int runs, int targets, double spacing = 10.0)
{
    TCykl c;
    for (int j = 0; j < runs; ++j) {
        TC& run = c.Add();
        // The value tells run and target apart: forward grows by 1 um per target and 0.1 um per
        // run, so target 1 of the second run is 1.1 um. Reverse is the negative target number in
        // um and is the same in every run.
        for (int p = 0; p < targets; ++p)
            run.Punkt.Add(TP{spacing * p, 0.001 * (p + 1) + 0.0001 * j, -0.001 * (p + 1)});
    }
    return c;
}

TCompensationInput RenishawInput(const TCykl& runs)
{
    TCompensationInput in = Input(Even(0, 10, {0, 0}));
    // Only the address is stored, so the runs must live at least as long as the input is used.
    in.Cykl = &runs;
    TDane_Maszyna& d = in.Dane_Maszyna;
    d.Data = QStringLiteral("2026/03/04 10:11:12");
    d.Operator = QStringLiteral("Anna");
    // The empty entries check that blank comment lines are kept in place and not skipped.
    d.Informacje = {QStringLiteral("first"), QString(), QStringLiteral("third"), QString(),
                    QStringLiteral("fifth")};
    d.Temperatura_Powietrza = QStringLiteral("20.1");
    d.Cisnienie = QStringLiteral("1013.2");
    d.Wilgotnosc = QStringLiteral("45");
    d.Temperatura_Materialu = QStringLiteral("20.4");
    return in;
}

TEST(CompensationRenishaw, WritesTheRunsAsMeasured)
{
    TCykl runs;
    TC& run = runs.Add();
    run.Punkt.Add(TP{0, 0.001, 0.002});
    run.Punkt.Add(TP{12.5, -0.0025, 0.0005});
    TCompensationOptions o;
    o.negative = true;
    const TCompensationText t = TabelaKompensacjiRenishaw(RenishawInput(runs), o);
    // One measured run yields two written runs, forward and then return, and the return starts at
    // the last target. The values are in um, negated and without a base point: 0.001 mm becomes
    // -1.000 even at the first target.
    EXPECT_EQ(Lines(t),
              (Text{"HEADER::", "File type  : RTL", "Owner      : Linear", "Version no : V5.20.0L", "",
                    "TARGET DATA::", "Filetype  : ISO", "Target-count: 2", "Targets :",
                    B(6) + "0.000000" + B(5) + "12.500000", "Flags: 0 0 2 1", "", "USER-TEXT::",
                    "Machine:Mill", "Serial number:S1", "Date:2026/03/04 10:11:12", "Operator:Anna",
                    "Axis:X", "Comment:", "first", "", "third", "", "fifth", "", "RUNS::", "Run-count:2",
                    "", "DEVIATIONS::", "Run Target Data:", " 1    1" + B(14) + "-1.000",
                    " 1    2" + B(15) + "2.500", " 2    2" + B(14) + "-0.500", " 2    1" + B(14) + "-2.000",
                    "", "ENVIRONMENT::", "Air temp    :20.1", "Air press   :1013.2", "Air humid   :45",
                    "Mat temp    :20.4", "Date time   :\"2026/03/04 10:11:12\"", "", "EOF::"}));
    EXPECT_EQ(t.FileExt, QStringLiteral("txt"));
}

TEST(CompensationRenishaw, TargetLinesHoldFiveEach)
{
    struct Case {
        int targets;
        std::vector<int> fields;   // fields per target line
    };
    // A full line of five is always closed before the next one starts, so 5 and 10 targets leave
    // an empty line, counted as 0 fields, ahead of the flags.
    for (const Case& c : std::vector<Case>{{7, {5, 2}}, {10, {5, 5, 0}}, {5, {5, 0}}, {1, {1}}}) {
        const TCykl runs = Runs(1, c.targets);
        const Text t = Lines(TabelaKompensacjiRenishaw(RenishawInput(runs), TCompensationOptions{}));
        std::vector<int> fields;
        // Target lines begin at index 9, and the flags line is what ends the loop, so it has to be
        // present.
        for (std::size_t i = 9; t[i] != "Flags: 0 0 2 1"; ++i) {
            // Each target is right-aligned in 14 characters, so the line length gives the number
            // of fields.
            EXPECT_EQ(t[i].size() % 14, 0u);
            fields.push_back(static_cast<int>(t[i].size() / 14));
        }
        EXPECT_EQ(fields, c.fields) << c.targets << " targets";
    }
    const Text seven = Lines(TabelaKompensacjiRenishaw(RenishawInput(Runs(1, 7)), TCompensationOptions{}));
    EXPECT_EQ(seven[10], B(5) + "50.000000" + B(5) + "60.000000");
}

TEST(CompensationRenishaw, ReturnRunsCountTargetsDown)
{
    const TCykl runs = Runs(3, 11);
    const Text t = Lines(TabelaKompensacjiRenishaw(RenishawInput(runs), TCompensationOptions{}));
    const auto at = std::find(t.begin(), t.end(), "Run Target Data:");
    // The iterator is used for slicing below, so the test must stop here if the heading is absent.
    ASSERT_NE(at, t.end());
    EXPECT_EQ(*std::find(t.begin(), t.end(), "Run-count:6"), "Run-count:6");
    // Three runs in two directions over 11 targets make 3 * 2 * 11 = 66 rows.
    const Text rows(at + 1, at + 1 + 66);
    EXPECT_EQ(*(at + 67), "");   // the empty line after the 66 rows
    EXPECT_EQ(rows[0], " 1    1" + B(15) + "1.000");
    // Index 11 is the first return row and begins at target 11. The deviation keeps a width of 20,
    // so the two-digit target number makes the row one character longer.
    EXPECT_EQ(rows[11], " 2    11" + B(13) + "-11.000");
    EXPECT_EQ(rows[21], " 2    1" + B(14) + "-1.000");
    // The second measured run is written as runs 3 and 4, so its forward part starts here with 1.1
    // um.
    EXPECT_EQ(rows[22], " 3    1" + B(15) + "1.100");
    EXPECT_EQ(rows[65], " 6    1" + B(14) + "-1.000");
}

// The targets written are those of the runs, also when the curve has been
// re-sampled onto another grid.
TEST(CompensationRenishaw, TargetsComeFromTheRuns)
{
    const TCykl runs = Runs(2, 3, 25.0);
    TCompensationInput in = RenishawInput(runs);
    // The curve now has six targets 10 mm apart, while the runs have three at 25 mm. A count of 6
    // or a target of 10 in the output would mean the curve had been used.
    in.Srednia.Assign(Even(0, 10, {0, 0, 0, 0, 0, 0}));
    const Text t = Lines(TabelaKompensacjiRenishaw(in, TCompensationOptions{}));
    EXPECT_EQ(t[7], "Target-count: 3");
    EXPECT_EQ(t[9], B(6) + "0.000000" + B(5) + "25.000000" + B(5) + "50.000000");
}

TEST(CompensationRenishaw, RefusesMissingRuns)
{
    TCompensationInput in = RenishawInput(Runs(1, 3));
    // The runs passed on the line above are a temporary that ends with that statement, so the
    // pointer has to be replaced before the first call.
    in.Cykl = nullptr;
    EXPECT_THROW(TabelaKompensacjiRenishaw(in, TCompensationOptions{}), CompensationError);
    const TCykl none;
    in.Cykl = &none;
    EXPECT_THROW(TabelaKompensacjiRenishaw(in, TCompensationOptions{}), CompensationError);
    // A run that stops short of the first run's targets.
    TCykl shortRun = Runs(2, 3);
    // The second run keeps two of its three targets, while the first run sets the count for the
    // whole file.
    shortRun[1].Punkt.Delete(2);
    in.Cykl = &shortRun;
    EXPECT_THROW(TabelaKompensacjiRenishaw(in, TCompensationOptions{}), CompensationError);
}

} // namespace
