// A controller puts entry k of a table at the first position plus k times
// the step the table states. For every writer that states a step, a grid laid
// by the re-sampling panel (by point count or by step, over spans and counts
// that do not divide evenly) must be written so that the written step times
// the intervals is the written span, and a curve whose targets do not lie at
// the step the table can write is refused rather than written.

#include "measure/compensation/resampling.h"
#include "measure/compensation/siemens.h"
#include "measure/compensation/straightnesscomp.h"
#include "tests/measure/compensationcurves.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

#include <cmath>
#include <functional>
#include <optional>

using namespace zyl;

namespace {

// A smooth error curve measured at 11 uneven targets over [lo, hi].
TPunkt measured(double lo, double hi)
{
    TPunkt c;
    const double at[] = {0, 0.07, 0.18, 0.29, 0.41, 0.5, 0.62, 0.71, 0.83, 0.94, 1.0};
    for (double f : at) {
        const double p = lo + f * (hi - lo);
        AddPointToSrednia(c, p, 0.004 * std::sin(3 * f), 0.004 * std::sin(3 * f) + 0.002);
    }
    return c;
}

// What a table states: its step, its first and last position and the number
// of entries, each as written (numbers in the table's own unit).
struct TStated {
    double step = 0, first = 0, last = 0;
    int count = 0;
    double resolution = 0;   // the last digit the step is written with
};

double num(const QString& line, const char* pattern)
{
    const QRegularExpressionMatch m = QRegularExpression(QString::fromUtf8(pattern)).match(line);
    return m.hasMatch() ? m.captured(1).toDouble() : std::nan("");
}

int countMatching(const QStringList& lines, const char* pattern)
{
    const QRegularExpression re{QString::fromUtf8(pattern)};
    int n = 0;
    for (const QString& l : lines)
        n += re.match(l).hasMatch() ? 1 : 0;
    return n;
}

double findNum(const QStringList& lines, const char* pattern)
{
    for (const QString& l : lines) {
        const double v = num(l, pattern);
        if (!std::isnan(v))
            return v;
    }
    ADD_FAILURE() << "no line matches " << pattern;
    return std::nan("");
}

struct TWriter {
    const char* name;
    TFormat_Danych format;
    std::function<void(TCompensationOptions&)> options;
    // The table's statement; `grid` is the curve it was written from (for the
    // formats that name no position, the positions the grid laid).
    std::function<TStated(const QStringList&, const TPunkt& grid)> stated;
};

const std::vector<TWriter>& writers()
{
    static const std::vector<TWriter> w = {
        {"SIEMENS 840d", TFormat_Danych::_siemens, [](TCompensationOptions& o) { o.siemensType = QStringLiteral("840d"); },
         [](const QStringList& l, const TPunkt&) {
             return TStated{findNum(l, R"(^\$AA_ENC_COMP_STEP\[.*\]=(-?[0-9.]+)$)"),
                            findNum(l, R"(^\$AA_ENC_COMP_MIN\[.*\]=(-?[0-9.]+)$)"),
                            findNum(l, R"(^\$AA_ENC_COMP_MAX\[.*\]=(-?[0-9.]+)$)"),
                            countMatching(l, R"(^\$AA_ENC_COMP\[[0-9]+,[0-9]+,)"), 1e-4};
         }},
        {"SIEMENS-CEC", TFormat_Danych::_siemens_cec, [](TCompensationOptions& o) { o.cec.Table1 = 1; },
         [](const QStringList& l, const TPunkt&) {
             return TStated{findNum(l, R"(^\$AN_CEC_STEP\[0\]=(-?[0-9.]+)$)"),
                            findNum(l, R"(^\$AN_CEC_MIN\[0\]=(-?[0-9.]+)$)"),
                            findNum(l, R"(^\$AN_CEC_MAX\[0\]=(-?[0-9.]+)$)"),
                            countMatching(l, R"(^\$AN_CEC\[0,[0-9]+\]=)"), 1e-4};
         }},
        {"Fanuc 0/00", TFormat_Danych::_fanuc, [](TCompensationOptions& o) { o.fanucType = 0; },
         [](const QStringList& l, const TPunkt& grid) {
             // Whole micrometres; the tape names no position, the entries
             // lie where the grid laid them.
             return TStated{findNum(l, R"(^N0712  P (-?[0-9]+)$)") / 1000.0, grid[0].Dystans,
                            grid[grid.Count() - 1].Dystans, countMatching(l, R"(^N1[0-9]{3} P)"), 1e-3};
         }},
        {"Fanuc 30i", TFormat_Danych::_fanuc, [](TCompensationOptions& o) { o.fanucType = 6; },
         [](const QStringList& l, const TPunkt&) {
             const double first = findNum(l, R"(^N3621Q1A1P([0-9]+)$)");
             const double last = findNum(l, R"(^N3622Q1A1P([0-9]+)$)");
             const double step = findNum(l, R"(^N3624Q1A1P(-?[0-9]+)$)") / 1000.0;
             // The span the point numbers cover at the written spacing must
             // hold the entries written.
             return TStated{step, 0.0, (last - first) * step, countMatching(l, R"(^N1[0-9]{4}Q0P)"), 1e-3};
         }},
        {"Mitsubishi", TFormat_Danych::_Mitsubishi, [](TCompensationOptions& o) { o.mitsubishi.FirstCalibrationPointId = 1; },
         [](const QStringList& l, const TPunkt& grid) {
             return TStated{findNum(l, R"(/07(-?[0-9]+)$)") / 10000.0, grid[0].Dystans,
                            grid[grid.Count() - 1].Dystans, countMatching(l, R"(^\*[0-9]+#)"), 1e-4};
         }},
        {"Delta-china absolute", TFormat_Danych::_deltaChinaAbsolute, [](TCompensationOptions&) {},
         [](const QStringList& l, const TPunkt&) {
             return TStated{findNum(l, "^补偿间隔 ([0-9.]+) "), findNum(l, "^补偿起点 (-?[0-9.]+) "),
                            findNum(l, "^补偿终点 (-?[0-9.]+) "), countMatching(l, R"(^ {0,5}[0-9]+ +-?[0-9]+\.[0-9]{4})"), 1e-4};
         }},
        {"Absolute - Simple", TFormat_Danych::_linear_simple, [](TCompensationOptions&) {},
         [](const QStringList& l, const TPunkt&) {
             return TStated{findNum(l, "^Interval: ([0-9.]+) "), findNum(l, "^Start position: (-?[0-9.]+) "),
                            findNum(l, "^End position: (-?[0-9.]+) "),
                            int(findNum(l, "^Number of Target Positions: ([0-9]+)$")), 1e-4};
         }},
    };
    return w;
}

struct TGridCase {
    const char* what;
    TResamplingGrid g;
};

using compcurves::ByCount;
using compcurves::ByStep;

} // namespace

TEST(CompensationWrittenStep, EveryStatedStepSpansTheWrittenPoints)
{
    const TGridCase grids[] = {
        {"999 over 20 mm", ByCount(0, 20, 999)},
        {"998 over 20 mm", ByCount(0, 20, 998)},
        {"999 over 200 mm", ByCount(0, 200, 999)},
        {"7 over 20 mm (3.333...)", ByCount(0, 20, 7)},
        {"11 over 100 mm", ByCount(0, 100, 11)},
        {"13 over 123.457 mm from -50", ByCount(-50, 73.457, 13)},
        {"2 over 0.5 mm", ByCount(0, 0.5, 2)},
        {"400 over 1000.001 mm", ByCount(0, 1000.001, 400)},
        {"descending, 31 over 1000 mm", ByCount(1000, 0, 31)},
        {"step 0.037 over 20 mm", ByStep(0, 20, 0.037)},
        {"step 30 over 100 mm (past the end)", ByStep(0, 100, 30)},
    };
    for (const TGridCase& c : grids) {
        const TResamplingGrid g = AgreeingGrid(c.g, 999);
        const bool descending = c.g.start > c.g.end;
        TPunkt source = measured(std::min(g.start, g.end), std::max(g.start, g.end));
        if (descending)
            ReverseOrder(source);
        const std::optional<TPunkt> laid = PrepareExtSrednia(source, g);
        ASSERT_TRUE(laid.has_value()) << c.what;
        // The panel's fields tell the grid laid, and the step is whole
        // micrometres whichever field lays it.
        EXPECT_EQ(laid->Count(), int(g.pointCount)) << c.what;
        EXPECT_NEAR(g.step * 1000.0, std::round(g.step * 1000.0), 1e-6) << c.what;
        for (const TWriter& w : writers()) {
            SCOPED_TRACE(std::string(c.what) + " / " + w.name);
            TCompensationOptions o;
            o.format = w.format;
            o.reverse = descending;   // the Siemens tables ascend
            w.options(o);
            const TCompensationText t = WriteCompensationTable(compcurves::Input(*laid), o);
            const TStated s = w.stated(t.lines, *laid);
            ASSERT_EQ(s.count, laid->Count());
            EXPECT_NEAR(std::fabs(s.step) * (s.count - 1), std::fabs(s.last - s.first), s.resolution / 2.0)
                << "step " << s.step << " x " << (s.count - 1) << " against " << s.first << " .. " << s.last;
        }
    }
}

// A table cannot state a step its points do not keep: targets measured
// unevenly, or a spacing finer than the format writes, are refused with the
// reason, for each writer that states one.
TEST(CompensationWrittenStep, PointsOffTheWrittenStepAreRefused)
{
    struct Case {
        const char* what;
        TPunkt curve;
        std::function<void(TCompensationOptions&)> options;
    };
    using compcurves::Even;
    const TPunkt uneven = compcurves::Curve({{0, 0, 0}, {10, 0.001, 0.001}, {25, 0.002, 0.002}, {30, 0.001, 0.001}});
    // 998 intervals over 200 mm: the step written as 0.2004 puts the last
    // entry 0.8 um x 199 short after 200 targets.
    const TPunkt subMicron = Even(0, 200.0 / 998.0, std::vector<double>(200, 0.001));
    const TPunkt fractionOfMm = Even(0, 12.5, {0, 0.001, 0.002});
    const Case cases[] = {
        {"SIEMENS, uneven", uneven, [](TCompensationOptions& o) { o.format = TFormat_Danych::_siemens; }},
        {"SIEMENS, 0.0008 um off per point", subMicron,
         [](TCompensationOptions& o) { o.format = TFormat_Danych::_siemens; }},
        {"SIEMENS-CEC, uneven", uneven,
         [](TCompensationOptions& o) {
             o.format = TFormat_Danych::_siemens_cec;
             o.cec.Table1 = 1;
         }},
        {"Fanuc, sub-micrometre step", subMicron, [](TCompensationOptions& o) { o.format = TFormat_Danych::_fanuc; }},
        {"Fanuc, uneven", uneven, [](TCompensationOptions& o) { o.format = TFormat_Danych::_fanuc; }},
        {"Heidenhain TNC 530, 12.5 mm written whole", fractionOfMm,
         [](TCompensationOptions& o) { o.format = TFormat_Danych::_heidenhain; }},
        {"Mitsubishi, uneven", uneven,
         [](TCompensationOptions& o) {
             o.format = TFormat_Danych::_Mitsubishi;
             o.mitsubishi.FirstCalibrationPointId = 1;
         }},
        {"Delta-china, uneven", uneven, [](TCompensationOptions& o) { o.format = TFormat_Danych::_deltaChinaAbsolute; }},
        {"WDT, uneven", uneven, [](TCompensationOptions& o) { o.format = TFormat_Danych::_wdt; }},
        {"SIEMENS 840c, step not whole MS units", Even(0, 10.0005, {0, 0.01, 0.02, 0.03}),
         [](TCompensationOptions& o) {
             o.format = TFormat_Danych::_siemens;
             o.siemensType = QStringLiteral("840c");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCompensationOptions o;
        c.options(o);
        try {
            WriteCompensationTable(compcurves::Input(c.curve), o);
            ADD_FAILURE() << "written";
        } catch (const CompensationError& e) {
            EXPECT_NE(std::string(e.what()).find("step"), std::string::npos) << e.what();
        }
    }
    // The same writers take evenly spaced targets at a step they write,
    // rotary ones in arcseconds (10 degrees) too.
    for (TFormat_Danych f : {TFormat_Danych::_siemens, TFormat_Danych::_siemens_cec, TFormat_Danych::_fanuc,
                             TFormat_Danych::_heidenhain, TFormat_Danych::_Mitsubishi,
                             TFormat_Danych::_deltaChinaAbsolute, TFormat_Danych::_wdt}) {
        TCompensationOptions o;
        o.format = f;
        o.cec.Table1 = 1;
        o.mitsubishi.FirstCalibrationPointId = 1;
        EXPECT_NO_THROW(WriteCompensationTable(compcurves::Input(Even(-20, 25, {0, 0.001, 0.002, 0.001})), o))
            << int(f);
    }
    for (TFormat_Danych f : {TFormat_Danych::_siemens, TFormat_Danych::_fanuc, TFormat_Danych::_heidenhain}) {
        TCompensationOptions o;
        o.format = f;
        EXPECT_NO_THROW(WriteCompensationTable(compcurves::Input(Even(0, 36000, {0, 1, 2, 1}), true), o)) << int(f);
    }
}

// The straightness window's CEC tables state MIN, MAX and STEP as well: a
// profile laid by count is written consistently, uneven lines are refused.
TEST(CompensationWrittenStep, StraightnessTableStepSpansItsPoints)
{
    TProstCompensationOptions o;
    o.format = TProstFormat_Danych::_siemens_cec;
    o.cecTableVertical = 1;
    o.cecAxisVertical = 1;
    o.cecAxisHorizontal = 2;
    for (double count : {999.0, 7.0, 40.0}) {
        SCOPED_TRACE(count);
        const TResamplingGrid g = AgreeingGrid(ByCount(0, 20, count), 999);
        const std::optional<TPunkt> laid = PrepareSrednia(measured(0, 20), g);
        ASSERT_TRUE(laid.has_value());
        TProstCompensationInput in;
        in.Srednia.Assign(*laid);
        const QStringList l = WriteStraightnessTable(in, o).lines;
        const double step = findNum(l, R"(^\$AN_CEC_STEP\[1\]=([0-9.]+)$)");
        const double lo = findNum(l, R"(^\$AN_CEC_MIN\[1\]=(-?[0-9.]+)$)");
        const double hi = findNum(l, R"(^\$AN_CEC_MAX\[1\]=(-?[0-9.]+)$)");
        const int n = countMatching(l, R"(^\$AN_CEC\[1,[0-9]+\]=)");
        EXPECT_EQ(n, laid->Count());
        EXPECT_NEAR(step * (n - 1), hi - lo, 0.5e-4);
    }
    TProstCompensationInput uneven;
    uneven.Srednia = compcurves::Curve({{0, 0, 0}, {10, 0.001, 0.001}, {25, 0.002, 0.002}});
    EXPECT_THROW(WriteStraightnessTable(uneven, o), CompensationError);
}
