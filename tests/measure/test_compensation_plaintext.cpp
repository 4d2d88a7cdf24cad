// The four plain-text compensation tables, against texts worked out by hand:
// title blocks, the column layout, machine units with carried rests, sign,
// absolute value, reverse order and base point, the error units (linear and
// rotary), and the short curves.

#include "measure/compensation/plaintext.h"

#include "core/units.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace zyl;

namespace {

std::string joined(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

// A QLocale default for the "Current date" line, put back afterwards.
class TLocaleScope {
public:
    explicit TLocaleScope(const QLocale& l) { QLocale::setDefault(l); }
    ~TLocaleScope() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

void add(TPunkt& c, double p, double xa, double xr)
{
    TP& t = c.Add();
    t.Dystans = p;
    t.Xa = xa;
    t.Xr = xr;
}

// Targets 0 .. 30 mm. Mean backlash -(mean of Xa - Xr) = 0.0018 mm; shifted
// to base point 0 the reverse deviations are 0, 0.0040, 0.0081, 0.0117.
TPunkt curveA()
{
    TPunkt c;
    add(c, 0, 0.0000, 0.0020);
    add(c, 10, 0.0042, 0.0060);
    add(c, 20, 0.0081, 0.0101);
    add(c, 30, 0.0123, 0.0137);
    return c;
}

TCompensationInput input(const TPunkt& main)
{
    TCompensationInput in;
    in.Srednia = main;
    in.Dane_Maszyna.Os = QStringLiteral("X");
    in.Dane_Maszyna.Data = QStringLiteral("01.12.2026 10:00:00");
    in.Dane_Maszyna.Operator = QStringLiteral("Kowalski");
    in.Dane_Maszyna.Nazwa = QStringLiteral("Mill");
    in.Dane_Maszyna.Nr_Seryjny = QStringLiteral("S/7");
    in.measurementName = QStringLiteral("m1.dt2");
    in.now = QDateTime(QDate(2026, 12, 14), QTime(17, 31, 5), Qt::UTC);
    return in;
}

TCompensationOptions options(TFormat_Danych f, TDystans_Unit unit, double mu = 1.0)
{
    TCompensationOptions o;
    o.format = f;
    o.errorUnit = unit;
    o.machineUnit = mu;
    return o;
}

const QString kHeaderFull = QStringLiteral("Pos. #      Pos.Value [mm]   Fwd. [MU]   Rev. [MU]   Mean [MU]");

// The rows after the title block (which ends with header and empty line).
QStringList rows(const TCompensationText& t)
{
    const int h = int(t.lines.indexOf(QString())) ;
    return t.lines.mid(h + 3);
}

} // namespace

class CompensationPlainText : public ::testing::Test {
protected:
    TLocaleScope locale{QLocale::c()};
};

TEST_F(CompensationPlainText, AbsoluteInMachineUnitsOfHalfAMicrometre)
{
    // MU 0.5 um: each value rounded to 0.0005 mm on its own, written as a
    // count of half micrometres; the backlash 0.0018 mm -> 0.0020 -> 4.
    const TCompensationText t =
        TabelaKompensacjiLinear(input(curveA()), options(TFormat_Danych::_linear, _um, 0.5));
    const QStringList expected = {
        "ZYL-3D Linear Error Plot - X-Axis",
        "Filename: m1.dt2",
        "Acquisition date: 01.12.2026 10:00:00",
        "Current date: 14 Dec 2026 17:31:05 UTC",
        "Machine unit [MU] - 0.5 \u00B5m",
        "Number of Target Positions: 4",
        "Mean Backlash: 4 Machine Units",
        "",
        kHeaderFull,
        "",
        "     1              0.0000           0           0           0",
        "     2             10.0000           8           8           8",
        "     3             20.0000          16          16          16",
        "     4             30.0000          25          23          24",
    };
    EXPECT_EQ(joined(t.lines), joined(expected));
    EXPECT_EQ(t.FileExt, QStringLiteral("txt"));
    EXPECT_EQ(t.FileName, QStringLiteral("Compensation_table_Mill_S_7_X"));
    EXPECT_FALSE(t.utf8Bom);
    EXPECT_TRUE(t.files.empty());
}

TEST_F(CompensationPlainText, SimpleAbsoluteReversedWithTheBaseInTheMiddle)
{
    // Reversed: 30, 20, 10, 0; base index 1 is the target 20 mm, so Xa and
    // Xr are each shifted by their own value there. The title block shows the
    // copy after reversal; the mean backlash is not rounded to the machine
    // unit, only written in whole micrometres (1.8 um reads 2).
    TCompensationOptions o = options(TFormat_Danych::_linear_simple, _um);
    o.reverse = true;
    o.basePoint = 1;
    o.basePointText = QStringLiteral("20,000 mm");
    const TCompensationText t = TabelaKompensacjiSimpleLinear(input(curveA()), o);
    const QStringList expected = {
        "ZYL-3D Linear Error - X-Axis",
        "Filename: m1.dt2",
        "Acquisition date: 01.12.2026 10:00:00",
        "Current date: 14 Dec 2026 17:31:05 UTC",
        "Axis: X",
        "Operator: Kowalski",
        "Reference position: 20,000 mm",
        "Start position: 30.0000 mm",
        "End position: 0.0000 mm",
        "Interval: 10.0000 mm",
        "Number of Target Positions: 4",
        "Mean Backlash: 2 \u00B5m",
        "",
        "Pos. #      Pos.Value [\u00B5m]Average compensating value [\u00B5m]",
        "",
        "     1          30000.0000         3.9",
        "     2          20000.0000         0.0",
        "     3          10000.0000        -4.0",
        "     4              0.0000        -8.1",
    };
    EXPECT_EQ(joined(t.lines), joined(expected));
}

TEST_F(CompensationPlainText, IncrementalCarriesTheRestsOfMachineUnit2p5)
{
    // Steps of 0.0025 mm. Forward increments 0.0042, 0.0039, 0.0042: 0.0042
    // -> 2 units (rest -0.0008); -0.0008 + 0.0039 -> 1 (rest 0.0006; alone
    // it would be 2); 0.0048 -> 2. 5 units, the rounded total of 0.0123.
    const TCompensationText t =
        TabelaKompensacjiIncremental(input(curveA()), options(TFormat_Danych::_incremental, _um, 2.5));
    EXPECT_EQ(t.lines[0], QStringLiteral("ZYL-3D Incremental Error Plot - X-Axis"));
    EXPECT_EQ(t.lines[4], QStringLiteral("Machine unit [MU] - 2.5 \u00B5m"));
    EXPECT_EQ(t.lines[6], QStringLiteral("Mean Backlash: 1 Machine Units"));
    const QStringList expected = {
        "     1              0.0000           0           0           0",
        "     2             10.0000           2           2           2",
        "     3             20.0000           1           1           1",
        "     4             30.0000           2           2           2",
    };
    EXPECT_EQ(joined(rows(t)), joined(expected));
}

TEST_F(CompensationPlainText, RowsByUnitSignAndOptions)
{
    struct Case {
        const char* what;
        TFormat_Danych format;
        TDystans_Unit unit;
        bool negative;
        bool absolute;
        QString backlashLine;
        QStringList rows;
    };
    const Case cases[] = {
        // The backlash keeps the decimals of its unit: 0.0020, not 0. The
        // sign turns every value and the full tables' backlash.
        {"absolute mm, negative", TFormat_Danych::_linear, _mm, true, false,
         "Mean Backlash: -0.0020 Machine Units",
         {"     1              0.0000      0.0000      0.0000      0.0000",
          "     2             10.0000     -0.0040     -0.0040     -0.0040",
          "     3             20.0000     -0.0080     -0.0080     -0.0080",
          "     4             30.0000     -0.0120     -0.0120     -0.0120"}},
        // Inches beside mils: positions / 25.4, values x 1000 / 25.4.
        {"absolute mils", TFormat_Danych::_linear, _mils, false, false,
         "Mean Backlash: 0.0787 Machine Units",
         {"     1              0.0000      0.0000      0.0000      0.0000",
          "     2              0.3937      0.1575      0.1575      0.1575",
          "     3              0.7874      0.3150      0.3150      0.3150",
          "     4              1.1811      0.4724      0.4724      0.4724"}},
        // Mean increments 0.0041, 0.0040, 0.0039, negated, plus the target:
        // 9.9959 -> 9.996 (rest -0.0001), 19.9959 -> 19.996, 29.996.
        {"simple incremental mm, negative, absolute value", TFormat_Danych::_incremental_simple, _mm,
         true, true, "Mean Backlash: 0.0018 mm",
         {"     1              0.0000      0.0000", "     2             10.0000      9.9960",
          "     3             20.0000     19.9960", "     4             30.0000     29.9960"}},
        // The simple incremental table in micrometres writes whole units.
        {"simple incremental um", TFormat_Danych::_incremental_simple, _um, false, false,
         "Mean Backlash: 2 \u00B5m",
         {"     1              0.0000           0", "     2          10000.0000           4",
          "     3          20000.0000           4", "     4          30000.0000           4"}},
    };
    for (const Case& c : cases) {
        TCompensationOptions o = options(c.format, c.unit);
        o.negative = c.negative;
        o.absoluteValue = c.absolute;
        const TCompensationText t = WriteCompensationTable(input(curveA()), o);
        EXPECT_TRUE(t.lines.contains(c.backlashLine)) << c.what << "\n" << joined(t.lines);
        EXPECT_EQ(joined(rows(t)), joined(c.rows)) << c.what;
    }
}

TEST_F(CompensationPlainText, RotaryAxisInDegrees)
{
    // Arcseconds: targets 0, 10, 20 degrees. Base point 0 shifts Xr by 1.8;
    // everything written is divided by 3600, the position header says deg.
    TPunkt c;
    add(c, 0, 0.0, 1.8);
    add(c, 36000, 3.6, 5.4);
    add(c, 72000, 7.2, 10.2);
    TCompensationInput in = input(c);
    in.rotary = true;
    const TCompensationText t = TabelaKompensacjiLinear(in, options(TFormat_Danych::_linear, _dyst_deg));
    EXPECT_EQ(t.lines[4], QStringLiteral("Machine unit [MU] - 1 deg"));
    // -(mean of -1.8, -1.8, -3.0) = 2.2 asec = 0.0006 deg
    EXPECT_EQ(t.lines[6], QStringLiteral("Mean Backlash: 0.0006 Machine Units"));
    EXPECT_EQ(t.lines[8], QStringLiteral("Pos. #     Pos.Value [deg]   Fwd. [MU]   Rev. [MU]   Mean [MU]"));
    const QStringList expected = {
        "     1              0.0000      0.0000      0.0000      0.0000",
        "     2             10.0000      0.0010      0.0010      0.0010",
        "     3             20.0000      0.0020      0.0023      0.0022",
    };
    EXPECT_EQ(joined(rows(t)), joined(expected));
}

TEST_F(CompensationPlainText, IncrementsAddUpToTheRunningTotal)
{
    // Equal raw increments of 0.4 of a step: each written increment is 0 or
    // 1 step, and the written sum never strays a step from the raw sum.
    TPunkt c;
    for (int i = 0; i < 12; ++i)
        add(c, 10.0 * i, 0.0004 * i, 0.0004 * i);
    for (TFormat_Danych f : {TFormat_Danych::_incremental, TFormat_Danych::_incremental_simple}) {
        const TCompensationText t = WriteCompensationTable(input(c), options(f, _um));
        const QStringList r = rows(t);
        ASSERT_EQ(r.size(), 12);
        double written = 0, raw = 0;
        for (int i = 1; i < r.size(); ++i) {
            const double inc = r[i].split(QLatin1Char(' '), Qt::SkipEmptyParts).last().toDouble();
            EXPECT_TRUE(inc == 0 || inc == 1) << r[i].toStdString();
            written += inc;
            raw += 0.4;
            EXPECT_LE(std::fabs(written - raw), 1.0) << "row " << i;
        }
        EXPECT_EQ(written, 4.0);   // 4.4 units rounded
    }
}

TEST_F(CompensationPlainText, CurveChoiceDescendingTargetsAndShortCurves)
{
    // The tab's curve: the horizontal transverse curve of a 3D measurement.
    TCompensationInput in = input(curveA());
    in.is3D = true;
    add(in.SredniaXx, 0, 0.0, 0.0);
    add(in.SredniaXx, 10, 0.0031, 0.0011);
    TCompensationOptions o = options(TFormat_Danych::_linear, _um);
    o.curve = TOs3D::_3Dpozioma;
    TCompensationText t = TabelaKompensacjiLinear(in, o);
    EXPECT_EQ(t.lines[5], QStringLiteral("Number of Target Positions: 2"));
    EXPECT_EQ(rows(t).value(1), QStringLiteral("     2             10.0000           3           1           2"));

    // Measured from 30 down to 0: rows in the measured order, base point 0
    // is the first target measured.
    TPunkt d;
    add(d, 30, 0.0010, 0.0010);
    add(d, 0, 0.0050, 0.0030);
    t = TabelaKompensacjiLinear(input(d), options(TFormat_Danych::_linear, _um));
    EXPECT_EQ(joined(rows(t)), joined({"     1             30.0000           0           0           0",
                                       "     2              0.0000           4           2           3"}));

    // One point: a full table has its one row; a simple table has no
    // interval and is refused. No point: the full table's title block alone.
    TPunkt one;
    add(one, 5, 0.0021, 0.0011);
    t = TabelaKompensacjiLinear(input(one), options(TFormat_Danych::_linear, _um));
    EXPECT_EQ(joined(rows(t)), "     1              5.0000           0           0           0");
    EXPECT_THROW(TabelaKompensacjiSimpleLinear(input(one), options(TFormat_Danych::_linear_simple, _um)),
                 CompensationError);
    EXPECT_THROW(TabelaKompensacjiSimpleIncremental(input(one), options(TFormat_Danych::_incremental_simple, _um)),
                 CompensationError);
    t = TabelaKompensacjiIncremental(input(TPunkt{}), options(TFormat_Danych::_incremental, _um));
    EXPECT_EQ(t.lines.size(), 10);
    EXPECT_EQ(t.lines[5], QStringLiteral("Number of Target Positions: 0"));

    // A base point past the curve's end is refused, not read.
    o = options(TFormat_Danych::_linear, _um);
    o.basePoint = 4;
    EXPECT_THROW(TabelaKompensacjiLinear(input(curveA()), o), CompensationError);
}

TEST_F(CompensationPlainText, EmptyMachineDataLeaveNothingAfterTheLabels)
{
    TCompensationInput in = input(curveA());
    in.Dane_Maszyna = TDane_Maszyna{};
    in.measurementName.clear();
    const TCompensationText t = TabelaKompensacjiSimpleIncremental(in, options(TFormat_Danych::_incremental_simple, _um));
    EXPECT_EQ(t.lines[0], QStringLiteral("ZYL-3D Incremental Error - -Axis"));
    // A measurement no file holds says so rather than leave its label bare.
    EXPECT_EQ(t.lines[1], QStringLiteral("Filename: (not saved)"));
    EXPECT_EQ(t.lines[2], QStringLiteral("Acquisition date: "));
    EXPECT_EQ(t.lines[4], QStringLiteral("Axis: "));
    EXPECT_EQ(t.lines[5], QStringLiteral("Operator: "));
}
