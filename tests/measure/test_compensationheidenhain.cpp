// Heidenhain tables: the TNC 530 and TNC 640 layouts of one axis, and the
// three-axis table.

#include "measure/compensation/heidenhain.h"

#include "tests/measure/compensationcurves.h"

#include <gtest/gtest.h>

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

// The axis counts from 0: with type 0, axis 1 heads its column "2=F()", and with type 1, axis 2
// lands under Z. Sign and base point keep their defaults, so a test sets on the returned options
// only what it is about.
TCompensationOptions Heidenhain(int type, int axis)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_heidenhain;
    o.heidenhainType = type;
    o.axis = axis;
    return o;
}

// Targets 0 .. 200 mm every 50 mm with means 0, 0.002, 0.004, 0.003, 0.001.
TPunkt Ascending() { return Even(0, 50, {0.0, 0.002, 0.004, 0.003, 0.001}); }
// The means are listed backwards along with the targets, so each target keeps its value and only
// the index changes: target 0 is index 4 here and index 0 in Ascending().
TPunkt Descending() { return Even(200, -50, {0.001, 0.003, 0.004, 0.002, 0.0}); }

// NR and its blanks fill 20 characters, which covers the row number and the position of the rows
// below. The axis column therefore starts at character 20, and each column from there on is 10
// wide.
const std::string kTnc530Head = "NR" + B(18) + "2=F()     C1        C2        C3        C4        C5        C6        ";

TEST(CompensationHeidenhain, Tnc530)
{
    // DATUM is the lowest target and DISTANCE the step between targets. Trailing blanks belong to
    // the expected text, because each field is padded to 10 characters.
    const TCompensationText t = TabelaKompensacjiHeidenhain(Input(Ascending()), Heidenhain(0, 1));
    EXPECT_EQ(Lines(t), (Text{"BEGIN FILENAME.COM DATUM:+0 DISTANCE:50", kTnc530Head,
                              "0         +0.0000   +0.0000   ", "1         +50.0000  +0.0020   ",
                              "2         +100.0000 +0.0040   ", "3         +150.0000 +0.0030   ",
                              "4         +200.0000 +0.0010   ", "[END]"}));
    EXPECT_EQ(t.FileName, QStringLiteral("FILENAME.COM"));
    EXPECT_EQ(t.FileExt, QStringLiteral("com"));

    TCompensationOptions o = Heidenhain(0, 1);
    o.negative = true;
    const Text negative = Lines(TabelaKompensacjiHeidenhain(Input(Ascending()), o));
    // The slice drops the two header lines and [END]. Row 0 shows that negating a zero mean must
    // still print a plus sign.
    EXPECT_EQ(Text(negative.begin() + 2, negative.end() - 1),
              (Text{"0         +0.0000   +0.0000   ", "1         +50.0000  -0.0020   ",
                    "2         +100.0000 -0.0040   ", "3         +150.0000 -0.0030   ",
                    "4         +200.0000 -0.0010   "}));
}

TEST(CompensationHeidenhain, RowsAscendWhateverTheOrderMeasured)
{
    for (int type : {0, 1}) {
        // The base point counts in the measured order: target 0 is the last
        // of the descending run.
        TCompensationOptions down = Heidenhain(type, 0);
        down.basePoint = 4;
        // Both calls take target 0 as the base, so the whole text must agree, including DATUM, the
        // row numbers and the order of the rows.
        EXPECT_EQ(Lines(TabelaKompensacjiHeidenhain(Input(Descending()), down)),
                  Lines(TabelaKompensacjiHeidenhain(Input(Ascending()), Heidenhain(type, 0))))
            << "type " << type;
    }
}

TEST(CompensationHeidenhain, BasePointInTheMiddle)
{
    TCompensationOptions o = Heidenhain(0, 0);
    // The mean at index 2, 0.004, is subtracted from every row: target 0 gives 0 - 0.004 = -0.0040
    // and target 150 gives 0.003 - 0.004 = -0.0010. The positions are not shifted.
    o.basePoint = 2;
    const Text t = Lines(TabelaKompensacjiHeidenhain(Input(Ascending()), o));
    EXPECT_EQ(Text(t.begin() + 2, t.end() - 1),
              (Text{"0         +0.0000   -0.0040   ", "1         +50.0000  -0.0020   ",
                    "2         +100.0000 +0.0000   ", "3         +150.0000 -0.0010   ",
                    "4         +200.0000 -0.0030   "}));
    // Characters 20 to 29 of the header are the axis column, and axis 0 is written there as 1.
    EXPECT_EQ(t[1].substr(20, 10), "1=F()     ");
}

TEST(CompensationHeidenhain, Tnc640PutsTheMeanUnderTheAxisColumn)
{
    // Forward and reverse differ so the BACKLASH column shows the reverse.
    const TPunkt curve = Curve({{-20, 0.001, 0.003}, {30, 0.004, 0.010}});
    // The means are 0.002 and 0.007, so relative to the first point the second row gets 0.005 in
    // the axis column. BACKLASH has its own base: 0.010 - 0.003 = 0.007.
    const TCompensationText t = TabelaKompensacjiHeidenhain(Input(curve), Heidenhain(1, 2));
    // NR takes 10 characters and every later column 15. The 30 blanks in the rows below are thus
    // the empty X and Y columns, and a row ends after its axis column without padding for the
    // rest.
    const std::string head = "NR" + B(8) + "AXISPOS" + B(8) + "BACKLASH" + B(7) + "X" + B(14) + "Y" + B(14)
                             + "Z" + B(14) + "A" + B(14) + "B" + B(14) + "C" + B(14) + "U" + B(14) + "V"
                             + B(14) + "W" + B(14) + "S" + B(14) + "S1" + B(13) + "S2" + B(13);
    EXPECT_EQ(Lines(t), (Text{"BEGIN FILENAME.COM MM", head,
                              "0" + B(9) + "-20.0000" + B(7) + "+0.0000" + B(8) + B(30) + "+0.0000" + B(8),
                              "1" + B(9) + "+30.0000" + B(7) + "+0.0070" + B(8) + B(30) + "+0.0050" + B(8),
                              "[END]"}));
    // The axis X puts it right after BACKLASH.
    EXPECT_EQ(Lines(TabelaKompensacjiHeidenhain(Input(curve), Heidenhain(1, 0)))[3],
              "1" + B(9) + "+30.0000" + B(7) + "+0.0070" + B(8) + "+0.0050" + B(8));
}

// A rotary axis is written in degrees, the header included.
TEST(CompensationHeidenhain, RotaryAxisInDegrees)
{
    // Positions and deviations go in as arc seconds, 3600 to a degree: -36000 becomes -10 degrees,
    // and the last deviation 7.2 becomes 0.0020.
    const TPunkt curve = Even(-36000, 36000, {0.0, 3.6, 7.2});
    const Text t = Lines(TabelaKompensacjiHeidenhain(Input(curve, true), Heidenhain(0, 5)));
    EXPECT_EQ(t[0], "BEGIN FILENAME.COM DATUM:-10 DISTANCE:10");
    EXPECT_EQ(t[2], "0         -10.0000  +0.0000   ");
    EXPECT_EQ(t[4], "2         +10.0000  +0.0020   ");
    const Text t640 = Lines(TabelaKompensacjiHeidenhain(Input(curve, true), Heidenhain(1, 0)));
    // Index 3 is the second row, target 0, where 3.6 / 3600 = 0.0010. BACKLASH and the axis column
    // agree because both directions have the same deviation here.
    EXPECT_EQ(t640[3], "1" + B(9) + "+0.0000" + B(8) + "+0.0010" + B(8) + "+0.0010" + B(8));
}

TEST(CompensationHeidenhain, OnePoint)
{
    // TNC 530 needs the distance of two targets; TNC 640 writes one row.
    EXPECT_THROW(TabelaKompensacjiHeidenhain(Input(Even(0, 50, {0.002})), Heidenhain(0, 0)), CompensationError);
    // The single point is its own base, so 0.002 - 0.002 leaves zero in both columns, while the
    // position 5 is kept.
    EXPECT_EQ(Lines(TabelaKompensacjiHeidenhain(Input(Even(5, 50, {0.002})), Heidenhain(1, 0)))[2],
              "0" + B(9) + "+5.0000" + B(8) + "+0.0000" + B(8) + "+0.0000" + B(8));
    TCompensationOptions outside = Heidenhain(1, 0);
    // With one point the only valid base index is 0, so 1 is already outside and must be refused,
    // not clamped.
    outside.basePoint = 1;
    EXPECT_THROW(TabelaKompensacjiHeidenhain(Input(Even(5, 50, {0.002})), outside), CompensationError);
}

TEST(CompensationHeidenhain, SavedNameReplacesFilenameInTheFirstLine)
{
    // HeidenhainNameFile changes the list it is given, so the test works on its own copy of the
    // lines.
    QStringList l = TabelaKompensacjiHeidenhain(Input(Ascending()), Heidenhain(0, 0)).lines;
    HeidenhainNameFile(l, QStringLiteral("X_AXIS.COM"));
    EXPECT_EQ(l[0].toStdString(), "BEGIN X_AXIS.COM DATUM:+0 DISTANCE:50");
    QStringList m = TabelaKompensacjiHeidenhain(Input(Ascending()), Heidenhain(1, 0)).lines;
    HeidenhainNameFile(m, QStringLiteral("X_AXIS.COM"));
    EXPECT_EQ(m[0].toStdString(), "BEGIN X_AXIS.COM MM");
    // Compared with a freshly made table, everything below the first line must be untouched.
    EXPECT_EQ(m.mid(1), TabelaKompensacjiHeidenhain(Input(Ascending()), Heidenhain(1, 0)).lines.mid(1));
}

TEST(CompensationHeidenhain, ConvertValueToString)
{
    EXPECT_EQ(ConvertValueToString(0.0).toStdString(), "+0.0000");
    // Negative zero, and a tiny negative remainder as left by subtracting the base point, would
    // print as -0.0000 with plain formatting. The text must carry a plus sign for both.
    EXPECT_EQ(ConvertValueToString(-0.0).toStdString(), "+0.0000");
    EXPECT_EQ(ConvertValueToString(-1e-15).toStdString(), "+0.0000");
    EXPECT_EQ(ConvertValueToString(12.34567).toStdString(), "+12.3457");
    EXPECT_EQ(ConvertValueToString(-0.00204).toStdString(), "-0.0020");
}

// ---- Heidenhain 3D ------------------------------------------------------

// Main curve 0.001 / 0.003 (0 / 0.002 after the base point), horizontal
// 0.0005 / -0.0015, vertical -0.002 / 0.004, targets 0 and 100 mm.
TCompensationInput Cross(bool descending = false)
{
    TCompensationInput in = Input(Even(0, 100, {0.001, 0.003}));
    in.SredniaXx.Assign(Even(0, 100, {0.0005, -0.0015}));
    in.SredniaYy.Assign(Even(0, 100, {-0.002, 0.004}));
    // All three curves are turned together, because one index must mean the same target in each of
    // them.
    if (descending)
        for (TPunkt* c : {&in.Srednia, &in.SredniaXx, &in.SredniaYy})
            ReverseOrder(*c);
    in.is3D = true;
    return in;
}

std::string Row(const char* nr, const char* pos, const char* back, const std::string& x, const std::string& y,
                const std::string& z)
{
    // Pads on the right, to 10 characters for the number and 15 for each other column. A text must
    // not be longer than its column, since w - s.size() is unsigned and would wrap. An empty text
    // gives a blank column.
    auto f = [](const std::string& s, std::size_t w) { return s + std::string(w - s.size(), ' '); };
    return f(nr, 10) + f(pos, 15) + f(back, 15) + f(x, 15) + f(y, 15) + f(z, 15);
}

TEST(CompensationHeidenhain, CrossTable)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_heidenhain_cross;
    // Only the main curve is taken relative to the base point: 0.003 - 0.001 = 0.0020 in X and
    // BACKLASH. The transverse curves keep their measured values, which is why row 0 shows +0.0005
    // and -0.0020.
    const TCompensationText t = TabelaKompensacjiHeidenhainCross(Cross(), o);
    EXPECT_EQ(Lines(t), (Text{"BEGIN FILENAME.COM MM", Row("NR", "AXISPOS", "BACKLASH", "X", "Y", "Z"),
                              Row("0", "+0.0000", "+0.0000", "+0.0000", "+0.0005", "-0.0020"),
                              Row("1", "+100.0000", "+0.0020", "+0.0020", "-0.0015", "+0.0040"), "[END]"}));
    EXPECT_EQ(t.FileExt, QStringLiteral("com"));

    // A descending measurement gives the same table (base point mirrored).
    TCompensationOptions down = o;
    // After the reversal target 0 sits at index 1, so the same 0.001 is subtracted as in the
    // ascending case.
    down.hhCross.MainBasePoint = 1;
    EXPECT_EQ(Lines(TabelaKompensacjiHeidenhainCross(Cross(true), down)), Lines(t));
}

TEST(CompensationHeidenhain, CrossColumnsFollowTheAxisChoice)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_heidenhain_cross;
    // Auxiliary 2 overrides auxiliary 1 in column Y; nothing goes to Z.
    o.hhCross = {0, 1, 1, false, false, false, 0};
    EXPECT_EQ(Lines(TabelaKompensacjiHeidenhainCross(Cross(), o))[3],
              Row("1", "+100.0000", "+0.0020", "+0.0020", "+0.0040", ""));
    // Signs per axis; the main curve in Z.
    o.hhCross = {2, 0, 1, true, false, true, 0};
    EXPECT_EQ(Lines(TabelaKompensacjiHeidenhainCross(Cross(), o))[3],
              Row("1", "+100.0000", "+0.0020", "-0.0015", "-0.0040", "-0.0020"));
}

TEST(CompensationHeidenhain, CrossNeedsBothTransverseCurves)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_heidenhain_cross;
    TCompensationInput in = Cross();
    in.SredniaYy.Clear();
    EXPECT_THROW(TabelaKompensacjiHeidenhainCross(in, o), CompensationError);
    in = Cross();
    // The horizontal curve now has three targets against two in the others, so the rows could no
    // longer be matched by index.
    in.SredniaXx.Add(TP{200, 0, 0});
    EXPECT_THROW(TabelaKompensacjiHeidenhainCross(in, o), CompensationError);
}

} // namespace
