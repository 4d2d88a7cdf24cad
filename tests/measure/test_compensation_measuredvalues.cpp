// What the compensation tables are made from: a continuous test's own
// backlash, never a value that was not measured (a one-way test's reverse
// runs, a reverse pass that never came), and SIEMENS-CEC tables the
// controller can tell apart.

#include "measure/compensation/compensation.h"
#include "measure/compensation/siemens.h"
#include "measure/compensation/straightnesscomp.h"

#include "core/units.h"

#include "tests/measure/compensationcurves.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <string>

using namespace zyl;
using namespace compcurves;

namespace {

constexpr double kMarker = kNotMeasuredYet;

// Three targets 0, 100, 200 mm; `reverse` gives each run's reverse values.
TCykl Runs(const std::vector<std::array<double, 3>>& reverse, std::array<double, 3> forward = {0.0, 0.003, 0.006})
{
    TCykl c;
    for (const auto& r : reverse) {
        TC& run = c.Add();
        for (int j = 0; j < 3; ++j) {
            run.Punkt.Add(TP{100.0 * j, forward[std::size_t(j)], r[std::size_t(j)]});
            run.Punkt_X.Add(TP{100.0 * j, 0.0, 0.0});
            run.Punkt_Y.Add(TP{100.0 * j, 0.0, 0.0});
        }
    }
    return c;
}

TCompensationInput ThreeAxis(const TPunkt& srednia)
{
    TCompensationInput in = Input(srednia);
    in.SredniaXx.Assign(srednia);
    in.SredniaYy.Assign(srednia);
    in.is3D = true;
    in.now = QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC);
    return in;
}

QString AllText(const TCompensationText& t)
{
    QStringList all = t.lines;
    for (const TCompensationFile& f : t.files)
        all << f.lines;
    return all.join(QLatin1Char('\n'));
}

QString LineStarting(const QStringList& lines, const QString& start)
{
    for (const QString& l : lines)
        if (l.startsWith(start))
            return l;
    return QStringLiteral("(none)");
}

} // namespace

// A continuous test's backlash is its splitter's, measured at the turning
// points; the curve the table is written from (the averaged passes, or a
// transverse curve that serves both directions) gives another one or none.
// The curve's own: forward - reverse = -0.001 mm at both targets, so B would
// be +0.001; the splitter's backlash -0.003 mm gives B = +0.003.
TEST(CompensationMeasuredValues, ContinuousTestBacklashIsTheSplitters)
{
    struct Case {
        const char* name;
        TFormat_Danych format;
        TOs3D curve;
        const char* line;   // the start of the line that carries B
        const char* want;   // that line
    };
    const Case cases[] = {
        {"Absolute, horizontal curve", TFormat_Danych::_linear, TOs3D::_3Dpozioma, "Mean Backlash",
         "Mean Backlash: 3 Machine Units"},
        {"Absolute, main curve", TFormat_Danych::_linear, TOs3D::_3Dglowna, "Mean Backlash",
         "Mean Backlash: 3 Machine Units"},
        {"HP", TFormat_Danych::_hp, TOs3D::_3Dglowna, "Mean Backlash", "Mean Backlash: 3 \u00B5m"},
        {"SIEMENS-CEC", TFormat_Danych::_siemens_cec, TOs3D::_3Dglowna, "N32450",
         "N32450 $MA_BACKLASH[0,AX1]=0.0030"},
        {"SIEMENS 840d", TFormat_Danych::_siemens, TOs3D::_3Dglowna, "N32450",
         "N32450 $MA_BACKLASH[0,AX1]=0.0030"},
    };
    // The horizontal curve of a DP3D test: one average for both directions.
    TCompensationInput in = ThreeAxis(Curve({{0, 0.001, 0.002}, {100, 0.003, 0.004}}));
    in.SredniaXx = Curve({{0, 0.002, 0.002}, {100, 0.005, 0.005}});
    in.continuousBacklash = -0.003;
    for (const Case& c : cases) {
        TCompensationOptions o;
        o.format = c.format;
        o.curve = c.curve;
        o.axisText = QStringLiteral("AX1");
        const TCompensationText t = WriteCompensationTable(in, o);
        EXPECT_EQ(LineStarting(t.lines, QString::fromUtf8(c.line)).toStdString(), std::string(c.want)) << c.name;
    }
    // A step test keeps its curve's own.
    TCompensationInput step = ThreeAxis(Curve({{0, 0.001, 0.002}, {100, 0.003, 0.004}}));
    TCompensationOptions o;
    o.format = TFormat_Danych::_siemens_cec;
    EXPECT_EQ(LineStarting(WriteCompensationTable(step, o).lines, QStringLiteral("N32450")),
              QStringLiteral("N32450 $MA_BACKLASH[0,AX1]=0.0010"));
}

// A one-way test never measured a reverse value: its runs keep the marker.
// No format writes it: every table is the one written from the forward
// values standing for both directions and return runs of zeros.
TEST(CompensationMeasuredValues, OneWayTestNeverWritesTheMarker)
{
    const TCykl cykl = Runs({{kMarker, kMarker, kMarker}, {kMarker, kMarker, kMarker}});
    TCompensationInput in = ThreeAxis(Curve({{0, 0.0, kMarker}, {100, 0.003, kMarker}, {200, 0.006, kMarker}}));
    in.Cykl = &cykl;
    in.unidirectional = true;
    const TCykl zeros = Runs({{0, 0, 0}, {0, 0, 0}});
    TCompensationInput clean = ThreeAxis(Curve({{0, 0.0, 0.0}, {100, 0.003, 0.003}, {200, 0.006, 0.006}}));
    clean.Cykl = &zeros;
    for (int f = 0; f < kFormatCount; ++f) {
        TCompensationOptions o;
        o.format = TFormat_Danych(f);
        const char* name = FORMAT_DANYCH_STRING[std::size_t(f)];
        try {
            const QString text = AllText(WriteCompensationTable(in, o));
            const QString want = AllText(WriteCompensationTable(clean, o));
            EXPECT_EQ(text.toStdString(), want.toStdString()) << name;
        } catch (const CompensationError& e) {
            ADD_FAILURE() << name << ": " << e.what();
        }
    }
    TCompensationOptions o;
    o.format = TFormat_Danych::_renishaw;
    const QStringList l = WriteCompensationTable(in, o).lines;
    // Run 2 returns over the targets 3, 2, 1: "%20s" of 0 with three decimals.
    EXPECT_TRUE(l.contains(QStringLiteral(" 2    3") + QString(15, u' ') + QStringLiteral("0.000")));
    EXPECT_TRUE(l.contains(QStringLiteral(" 4    1") + QString(15, u' ') + QStringLiteral("0.000")));
    EXPECT_TRUE(l.contains(QStringLiteral(" 3    2") + QString(15, u' ') + QStringLiteral("3.000")));
    EXPECT_TRUE(l.contains(QStringLiteral("Run-count:4")));
}

// A two-way test whose reverse values were not measured at some targets:
// their reverse mean is 0, no measurement, and the bidirectional mean half
// the error (+3 um written as +0.0015 mm). Every format refuses, naming the
// runs and targets; a target that another run measured is no refusal,
// except for the Renishaw file, which writes every run.
TEST(CompensationMeasuredValues, MissingReverseValuesAreRefusedByName)
{
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> reverse;   // of each run
        std::vector<double> reverseMeans;   // of the mean curve, as the report gives them
        std::string named;                  // the lines naming the runs, empty: written
    };
    // "Run n: " and the positions in the program's position text.
    auto run = [](int n, std::initializer_list<double> targets) {
        QStringList p;
        for (double t : targets)
            p << DystToStr(_mm, t) + QStringLiteral(" mm");
        const QString line = QStringLiteral("Run ") + QString::number(n) + QStringLiteral(": ") + p.join(QStringLiteral(", "));
        return line.toStdString();
    };
    const std::vector<Case> cases = {
        {"the reverse pass never came", {{kMarker, kMarker, kMarker}}, {0, 0, 0}, run(1, {0, 100, 200})},
        {"a run ended early", {{kMarker, kMarker, 0.004}}, {0, 0, 0.004}, run(1, {0, 100})},
        {"two runs, neither returned to 100 mm", {{0.001, kMarker, 0.004}, {0.001, kMarker, 0.004}},
         {0.001, 0, 0.004}, run(1, {100}) + "\n" + run(2, {100})},
        {"the second run measured what the first missed", {{kMarker, kMarker, 0.004}, {0.001, 0.003, 0.004}},
         {0.001, 0.003, 0.004}, ""},
    };
    for (const Case& c : cases) {
        TPunkt srednia;
        for (int j = 0; j < 3; ++j)
            srednia.Add(TP{100.0 * j, 0.003 * j, c.reverseMeans[std::size_t(j)]});
        TCompensationInput in = ThreeAxis(srednia);
        const TCykl runs = Runs(c.reverse);
        in.Cykl = &runs;
        for (int f = 0; f < kFormatCount; ++f) {
            TCompensationOptions o;
            o.format = TFormat_Danych(f);
            const char* format = FORMAT_DANYCH_STRING[std::size_t(f)];
            if (c.named.empty() && o.format == TFormat_Danych::_renishaw) {
                // A Renishaw file holds each run's own values: the first
                // run's missing ones are named, never written as 0.
                try {
                    WriteCompensationTable(in, o);
                    ADD_FAILURE() << c.name << ": a Renishaw file was written";
                } catch (const CompensationError& e) {
                    EXPECT_NE(std::string(e.what()).find("run 1 at " + DystToStr(_mm, 0).toStdString() + " mm, "
                                                         + DystToStr(_mm, 100).toStdString() + " mm"),
                              std::string::npos)
                        << e.what();
                    EXPECT_EQ(std::string(e.what()).find("run 2"), std::string::npos) << e.what();
                }
                continue;
            }
            if (c.named.empty()) {
                EXPECT_NO_THROW(WriteCompensationTable(in, o)) << c.name << ", " << format;
                continue;
            }
            try {
                WriteCompensationTable(in, o);
                ADD_FAILURE() << c.name << ", " << format << ": a table was written";
            } catch (const CompensationError& e) {
                EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos)
                    << c.name << ", " << format << ":\n" << e.what();
            }
        }
    }
    // The Heidenhain mean of +3 um forward and a reverse value not measured.
    const TCykl one = Runs({{kMarker, kMarker, kMarker}}, {0.0, 0.003, 0.003});
    TCompensationInput in = Input(Curve({{0, 0.0, 0.0}, {100, 0.003, 0.0}}));
    in.Cykl = &one;
    TCompensationOptions o;
    o.format = TFormat_Danych::_heidenhain;
    EXPECT_THROW(WriteCompensationTable(in, o), CompensationError);
}

// The controller keeps one table per number and corrects the output axis
// by the input axis' position: two tables of one number, or a straightness
// table on its own input axis, are refused with the reason.
TEST(CompensationMeasuredValues, SiemensCecTablesTheControllerCanTellApart)
{
    struct Case {
        const char* name;
        int table3, table4;      // straightness window: horizontal, vertical numbers
        int axis, axisH, axisV;  // item indexes, AX1 = 0
        const char* refusal;     // a part of the message; empty: written
    };
    const Case cases[] = {
        {"the defaults: AX1 everywhere, both tables 0", 0, 0, 0, 0, 0, "number 0"},
        {"one number", 5, 5, 0, 1, 2, "number 5"},
        {"horizontal output on the input axis", 3, 4, 0, 0, 2, "horizontal table (table 3) is its input axis AX1"},
        {"vertical output on the input axis", 3, 4, 1, 0, 1, "vertical table (table 4) is its input axis AX2"},
        {"apart", 3, 4, 0, 1, 2, ""},
    };
    TProstCompensationInput sin;
    sin.Srednia = Curve({{0, 0.001, 0.002}, {100, 0.003, 0.004}});
    for (const Case& c : cases) {
        TProstCompensationOptions so;
        so.format = TProstFormat_Danych::_siemens_cec;
        so.cecTableHorizontal = c.table3;
        so.cecTableVertical = c.table4;
        so.cecAxis = c.axis;
        so.cecAxisHorizontal = c.axisH;
        so.cecAxisVertical = c.axisV;
        // The positioning window's straightness tables: the item index is
        // the number + 1 (item 0: no table).
        TCompensationInput pin = ThreeAxis(Curve({{0, 0.001, 0.002}, {100, 0.003, 0.004}}));
        TCompensationOptions po;
        po.format = TFormat_Danych::_siemens_cec;
        po.cec.TableHorizontal = c.table3 + 1;
        po.cec.TableVertical = c.table4 + 1;
        po.cec.Axis = c.axis;
        po.cec.AxisHorizontal = c.axisH;
        po.cec.AxisVertical = c.axisV;
        for (bool straightnessWindow : {true, false}) {
            const char* window = straightnessWindow ? "straightness window" : "positioning window";
            try {
                const TCompensationText t = straightnessWindow ? WriteStraightnessTable(sin, so)
                                                               : WriteCompensationTable(pin, po);
                EXPECT_FALSE(*c.refusal) << c.name << ", " << window << ": written";
                EXPECT_TRUE(t.lines.contains(QStringLiteral("$AN_CEC_OUTPUT_AXIS[4]=(AX3)"))) << c.name << ", " << window;
            } catch (const CompensationError& e) {
                EXPECT_TRUE(*c.refusal) << c.name << ", " << window << ": " << e.what();
                if (*c.refusal) {
                    EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos)
                        << c.name << ", " << window << ": " << e.what();
                }
            }
        }
    }
    // The positioning tables 1 and 2 of the same number as a straightness
    // table: refused too.
    TCompensationInput pin = ThreeAxis(Curve({{0, 0.001, 0.002}, {100, 0.003, 0.004}}));
    TCompensationOptions po;
    po.format = TFormat_Danych::_siemens_cec;
    po.cec.Table1 = 1;   // table 0
    po.cec.Table2 = 2;   // table 1
    po.cec.TableVertical = 2;
    po.cec.AxisVertical = 2;
    EXPECT_THROW(WriteCompensationTable(pin, po), CompensationError);
    po.cec.Unidirectional = true;   // table 2 is not written then
    EXPECT_NO_THROW(WriteCompensationTable(pin, po));
}
