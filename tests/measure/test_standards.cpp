#include "measure/positioning/seriesunit.h"
#include "measure/positioning/standards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zyl;
using SeriesUnit::kNotMeasured;
using SeriesUnit::TListOfSeries;
using SeriesUnit::TNewPoint;
using SeriesUnit::TSeries;

namespace {

constexpr double M = kNotMeasured; // reverse value not measured
const std::optional<double> kNone = std::nullopt;

struct FR {
    double f;
    double r;
};

// runs[k][j] = forward and reverse deviation of run k at target j.
TListOfSeries makeRuns(const std::vector<double>& targets, const std::vector<std::vector<FR>>& runs)
{
    TListOfSeries list;
    for (const auto& run : runs) {
        TSeries& s = list.Add();
        for (std::size_t j = 0; j < run.size(); ++j)
            s.Add({j < targets.size() ? targets[j] : 0.0, run[j].f, run[j].r});
    }
    return list;
}

void expectOpt(const std::optional<double>& got, const std::optional<double>& want, const std::string& what)
{
    if (!want) {
        EXPECT_FALSE(got.has_value()) << what << " should have no result, got " << got.value_or(0.0);
        return;
    }
    ASSERT_TRUE(got.has_value()) << what << " should be " << *want;
    EXPECT_NEAR(*got, *want, 1e-9) << what;
}

} // namespace

// ---------------------------------------------------------------------------
// Series classes

TEST(SeriesUnit, SeriesAssignAppendsListAssignReplaces)
{
    TSeries a;
    a.Add({1, 2, 3});
    TSeries b;
    b.Add({9, 9, 9});
    b.Assign(a);
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(b[0], TNewPoint(9, 9, 9));
    EXPECT_EQ(b[1], TNewPoint(1, 2, 3));

    // Assigning to itself must not read storage that moved while growing.
    for (int i = 0; i < 5; ++i)
        b.Assign(b);
    ASSERT_EQ(b.Count(), 64);
    EXPECT_EQ(b[63], TNewPoint(1, 2, 3));

    TListOfSeries l1, l2;
    l1.Add().Add({5, 6, 7});
    l2.Add();
    l2.Add();
    l2.Assign(l1);
    ASSERT_EQ(l2.Count(), 1);
    EXPECT_EQ(l2[0][0], TNewPoint(5, 6, 7));
    l2.Assign(l2);
    EXPECT_EQ(l2.Count(), 1);

    EXPECT_THROW(a.Items(1), std::out_of_range);
    EXPECT_THROW(a.Items(-1), std::out_of_range);
    EXPECT_THROW(l1.Items(1), std::out_of_range);
    EXPECT_TRUE(IsMeasured(-5.0));
    EXPECT_FALSE(IsMeasured(1e12));
    // A sign reversal turns the marker into -1e12: still not measured.
    EXPECT_FALSE(IsMeasured(-1e12));
    EXPECT_FALSE(IsMeasured(std::nan("")));
}

// ---------------------------------------------------------------------------
// Two runs at one target: forward 1 and 3, reverse 0 and 2.

TEST(Standards, TwoRunsAtOneTargetWorkedNumbers)
{
    const TListOfSeries runs = makeRuns({100.0}, {{{1, 0}}, {{3, 2}}});
    const double r2 = std::sqrt(2.0);

    TISO230_2_2014 iso(runs);
    ASSERT_TRUE(iso.Initialized());
    ASSERT_EQ(iso.Targets().size(), 1u);
    const TTargetStatistics& t = iso.Targets()[0];
    expectOpt(t.ForwardMean, 2.0, "mean fwd");
    expectOpt(t.ReverseMean, 1.0, "mean rev");
    expectOpt(t.ForwardSigma, r2, "s fwd");
    expectOpt(t.ReverseSigma, r2, "s rev");
    expectOpt(t.BidirectionalSigma, std::sqrt(5.0 / 3.0), "s bidirectional");

    expectOpt(iso.GetForwardAccuracy(), 4 * r2, "A fwd");
    expectOpt(iso.GetReverseAccuracy(), 4 * r2, "A rev");
    expectOpt(iso.GetBiDirectionalAccuracy(), (2 + 2 * r2) - (1 - 2 * r2), "A");
    expectOpt(iso.GetForwardRepeatability(), 4 * r2, "R fwd");
    expectOpt(iso.GetReverseRepeatability(), 4 * r2, "R rev");
    expectOpt(iso.GetBiDirectionalRepeatability(), 4 * r2 + 1, "R");
    expectOpt(iso.GetMeanBacklash(), 1.0, "B mean");
    expectOpt(iso.GetMaxBacklash(), 1.0, "B max");
    expectOpt(iso.GetForwardPositionDeviation(), 0.0, "E fwd");
    expectOpt(iso.GetBiDirectionalPositionDeviation(), 1.0, "E");
    expectOpt(iso.GetMeanBidirectionalPositionalDeviation(), 0.0, "M");

    const TSeries minus = iso.GetMinus2SigmaSeries();
    const TSeries plus = iso.GetPlus2SigmaSeries();
    ASSERT_EQ(minus.Count(), 1);
    ASSERT_EQ(plus.Count(), 1);
    EXPECT_DOUBLE_EQ(minus[0].Distance(), 100.0);
    EXPECT_DOUBLE_EQ(minus[0].ForwardError(), 2 - 2 * r2);
    EXPECT_DOUBLE_EQ(minus[0].BackwardError(), 1 - 2 * r2);
    EXPECT_DOUBLE_EQ(plus[0].ForwardError(), 2 + 2 * r2);
    EXPECT_DOUBLE_EQ(plus[0].BackwardError(), 1 + 2 * r2);
    const TSeries mean = iso.GetMeanSeries();
    EXPECT_EQ(mean[0], TNewPoint(100.0, 2.0, 1.0));
    const TSeries backlash = iso.GetBacklashSeries();
    EXPECT_EQ(backlash[0], TNewPoint(100.0, 1.0, 1.0));
    const TSeries sigma = iso.GetStandardDeviationSeries();
    EXPECT_DOUBLE_EQ(sigma[0].Distance(), std::sqrt(5.0 / 3.0));
    EXPECT_DOUBLE_EQ(sigma[0].ForwardError(), r2);

    TVDI3441 vdi(runs);
    ASSERT_TRUE(vdi.Initialized());
    expectOpt(vdi.GetMaxPositionScatter(), 6 * r2, "Ps max");
    expectOpt(vdi.GetMeanPositionScatter(), 6 * r2, "Ps mean");
    expectOpt(vdi.GetPositionDeviation(), 0.0, "Pa");
    expectOpt(vdi.GetPositionUncertainty(), 1 + 6 * r2, "P");
    expectOpt(vdi.GetPositionScatterWithBacklash(), 6 * r2 + 1, "Ps + U");
    expectOpt(vdi.GetMeanBacklash(), 1.0, "U mean");
    expectOpt(vdi.GetMaxBacklash(), 1.0, "U max");

    // Mean 1.5; reversal band ± U/2; expected scatter ± (U + Ps)/2.
    EXPECT_EQ(vdi.GetVDIMeanSeries()[0], TNewPoint(100.0, 1.5, 1.5));
    EXPECT_EQ(vdi.GetBacklashUSeries()[0], TNewPoint(100.0, 2.0, 1.0));
    const TNewPoint sc = vdi.GetPositionScatterWithBacklashSeries()[0];
    EXPECT_DOUBLE_EQ(sc.ForwardError(), 2.0 + 3 * r2);
    EXPECT_DOUBLE_EQ(sc.BackwardError(), 1.0 - 3 * r2);
}

// ---------------------------------------------------------------------------
// Table: 1, 2 and 5 runs, missing reverse values, readings straddling 0.

namespace {

struct Expected {
    std::optional<double> AF, AB, A, RF, RB, R, EF, EB, E, M, Bmean, Bmax;
    std::optional<double> Pa, P, PsMax, PsMean, PsU, Umean, Umax;
};

struct TableCase {
    const char* name;
    std::vector<double> targets;
    std::vector<std::vector<FR>> runs;
    // Per target: forward and reverse mean, forward and reverse sigma.
    std::vector<std::vector<std::optional<double>>> perTarget;
    Expected e;
};

std::vector<TableCase> tableCases()
{
    const double s25 = std::sqrt(2.5);
    const double r2 = std::sqrt(2.0);
    std::vector<TableCase> c;

    // One run: means and reversal exist, every s is 0. Accuracy takes s = 0
    // (A up = E up, P from the reversals alone); repeatability is the
    // reversal alone (R = max |B|, Ps 0, Ps + U = U max).
    c.push_back({"one run",
                 {0.0, 100.0},
                 {{{1, -1}, {3, 2}}},
                 {{1.0, -1.0, kNone, kNone}, {3.0, 2.0, kNone, kNone}},
                 {.AF = 2.0, .AB = 3.0, .A = 4.0, .RF = 0.0, .RB = 0.0, .R = 2.0,
                  .EF = 2.0, .EB = 3.0, .E = 4.0, .M = 2.5, .Bmean = 1.5, .Bmax = 2.0,
                  .Pa = 2.5, .P = 4.0, .PsMax = 0.0, .PsMean = 0.0, .PsU = 2.0,
                  .Umean = 1.5, .Umax = 2.0}});

    // One run whose reversals differ in sign: R and U max are the largest
    // |B|, the ISO mean the signed one; one run one way: R up 0 and nothing
    // that needs the reverse direction.
    c.push_back({"one run, reversals of both signs",
                 {0.0, 100.0},
                 {{{-1, 2}, {3, 2}}},
                 {{-1.0, 2.0, kNone, kNone}, {3.0, 2.0, kNone, kNone}},
                 {.AF = 4.0, .AB = 0.0, .A = 4.0, .RF = 0.0, .RB = 0.0, .R = 3.0,
                  .EF = 4.0, .EB = 0.0, .E = 4.0, .M = 2.0, .Bmean = -1.0, .Bmax = 3.0,
                  .Pa = 2.0, .P = 4.0, .PsMax = 0.0, .PsMean = 0.0, .PsU = 3.0,
                  .Umean = 2.0, .Umax = 3.0}});
    c.push_back({"one run one way",
                 {0.0, 100.0},
                 {{{1, M}, {-1, M}}},
                 {{1.0, kNone, kNone, kNone}, {-1.0, kNone, kNone, kNone}},
                 {.AF = 2.0, .AB = kNone, .A = kNone, .RF = 0.0, .RB = kNone, .R = kNone,
                  .EF = 2.0, .EB = kNone, .E = kNone, .M = kNone, .Bmean = kNone, .Bmax = kNone,
                  .Pa = kNone, .P = kNone, .PsMax = kNone, .PsMean = kNone, .PsU = kNone,
                  .Umean = kNone, .Umax = kNone}});

    // Two runs, one way only: nothing that needs both directions; A, R and
    // E over both directions have no result either (they would repeat the
    // forward figures under a two-way name), as in the step report.
    c.push_back({"two runs one way",
                 {0.0, 50.0},
                 {{{1, M}, {-1, M}}, {{3, M}, {-1, M}}},
                 {{2.0, kNone, r2, kNone}, {-1.0, kNone, 0.0, kNone}},
                 {.AF = 3 + 2 * r2, .AB = kNone, .A = kNone, .RF = 4 * r2, .RB = kNone, .R = kNone,
                  .EF = 3.0, .EB = kNone, .E = kNone, .M = kNone, .Bmean = kNone, .Bmax = kNone,
                  .Pa = kNone, .P = kNone, .PsMax = kNone, .PsMean = kNone, .PsU = kNone,
                  .Umean = kNone, .Umax = kNone}});

    // Five runs straddling 0, two reverse values missing: the reverse mean is
    // over the three present (1, 3, 2), not over all five runs.
    c.push_back({"five runs, reverse missing",
                 {10.0},
                 {{{-2, 1}}, {{-1, M}}, {{0, 3}}, {{1, M}}, {{2, 2}}},
                 {{0.0, 2.0, s25, 1.0}},
                 {.AF = 4 * s25, .AB = 4.0, .A = 4 + 2 * s25, .RF = 4 * s25, .RB = 4.0, .R = 4 + 2 * s25,
                  .EF = 0.0, .EB = 0.0, .E = 2.0, .M = 0.0, .Bmean = -2.0, .Bmax = 2.0,
                  .Pa = 0.0, .P = 2 + 3 * (s25 + 1), .PsMax = 3 * (s25 + 1), .PsMean = 3 * (s25 + 1),
                  .PsU = 3 * (s25 + 1) + 2, .Umean = 2.0, .Umax = 2.0}});

    // Five complete runs at two targets: extremes come from different targets.
    c.push_back({"five runs two targets",
                 {0.0, 50.0},
                 {{{-1, 1}, {0, 0}}, {{-1, 1}, {2, 0}}, {{-1, 1}, {0, 0}}, {{-1, 1}, {2, 0}}, {{-1, 1}, {1, 0}}},
                 {{-1.0, 1.0, 0.0, 0.0}, {1.0, 0.0, 1.0, 0.0}},
                 {.AF = 4.0, .AB = 1.0, .A = 4.0, .RF = 4.0, .RB = 0.0, .R = 4.0,
                  .EF = 2.0, .EB = 1.0, .E = 2.0, .M = 0.5, .Bmean = -0.5, .Bmax = 2.0,
                  .Pa = 0.5, .P = 4.0, .PsMax = 3.0, .PsMean = 1.5, .PsU = 5.0, .Umean = 1.5, .Umax = 2.0}});
    return c;
}

} // namespace

TEST(Standards, TableOfRunCounts)
{
    for (const TableCase& c : tableCases()) {
        SCOPED_TRACE(c.name);
        const TListOfSeries runs = makeRuns(c.targets, c.runs);
        TISO230_2_2014 iso(runs);
        TVDI3441 vdi(runs);
        ASSERT_TRUE(iso.Initialized());
        ASSERT_TRUE(vdi.Initialized());
        ASSERT_EQ(iso.Targets().size(), c.perTarget.size());
        for (std::size_t j = 0; j < c.perTarget.size(); ++j) {
            const TTargetStatistics& t = iso.Targets()[j];
            const std::string at = " at target " + std::to_string(j);
            EXPECT_DOUBLE_EQ(t.Distance, c.targets[j]);
            expectOpt(t.ForwardMean, c.perTarget[j][0], "mean fwd" + at);
            expectOpt(t.ReverseMean, c.perTarget[j][1], "mean rev" + at);
            expectOpt(t.ForwardSigma, c.perTarget[j][2], "s fwd" + at);
            expectOpt(t.ReverseSigma, c.perTarget[j][3], "s rev" + at);
        }
        const Expected& e = c.e;
        expectOpt(iso.GetForwardAccuracy(), e.AF, "A fwd");
        expectOpt(iso.GetReverseAccuracy(), e.AB, "A rev");
        expectOpt(iso.GetBiDirectionalAccuracy(), e.A, "A");
        expectOpt(iso.GetForwardRepeatability(), e.RF, "R fwd");
        expectOpt(iso.GetReverseRepeatability(), e.RB, "R rev");
        expectOpt(iso.GetBiDirectionalRepeatability(), e.R, "R");
        expectOpt(iso.GetForwardPositionDeviation(), e.EF, "E fwd");
        expectOpt(iso.GetReversePositionDeviation(), e.EB, "E rev");
        expectOpt(iso.GetBiDirectionalPositionDeviation(), e.E, "E");
        expectOpt(iso.GetMeanBidirectionalPositionalDeviation(), e.M, "M");
        expectOpt(iso.GetMeanBacklash(), e.Bmean, "B mean");
        expectOpt(iso.GetMaxBacklash(), e.Bmax, "B max");
        expectOpt(vdi.GetPositionDeviation(), e.Pa, "Pa");
        expectOpt(vdi.GetPositionUncertainty(), e.P, "P");
        expectOpt(vdi.GetMaxPositionScatter(), e.PsMax, "Ps max");
        expectOpt(vdi.GetMeanPositionScatter(), e.PsMean, "Ps mean");
        expectOpt(vdi.GetPositionScatterWithBacklash(), e.PsU, "Ps + U");
        expectOpt(vdi.GetMeanBacklash(), e.Umean, "U mean");
        expectOpt(vdi.GetMaxBacklash(), e.Umax, "U max");

        // Series never carry NaN or infinity: a missing value is the marker.
        const TSeries all[] = {iso.GetMeanSeries(), iso.GetStandardDeviationSeries(), iso.GetBacklashSeries(),
                               iso.GetMinus2SigmaSeries(), iso.GetPlus2SigmaSeries(), vdi.GetVDIMeanSeries(),
                               vdi.GetBacklashUSeries(), vdi.GetPositionScatterWithBacklashSeries()};
        for (const TSeries& s : all) {
            ASSERT_EQ(s.Count(), static_cast<int>(c.targets.size()));
            for (const TNewPoint& p : s) {
                EXPECT_TRUE(std::isfinite(p.ForwardError()) && std::isfinite(p.BackwardError()));
                EXPECT_TRUE(std::isfinite(p.Distance()));
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The evaluators and the step report give the same figures on the same runs.

namespace {

TCykl asStepRuns(const TListOfSeries& runs)
{
    TCykl c;
    for (const TSeries& s : runs) {
        TC& run = c.Add();
        for (const TNewPoint& p : s) {
            run.Punkt.Add(TP{p.Distance(), p.ForwardError(), p.BackwardError()});
            run.Punkt_X.Add();
            run.Punkt_Y.Add();
        }
    }
    return c;
}

void expectSame(const std::optional<double>& evaluator, const TOutcome& step, const std::string& what)
{
    ASSERT_EQ(evaluator.has_value(), step.has_value()) << what;
    if (step) {
        EXPECT_NEAR(*evaluator, *step, 1e-12) << what;
    }
}

} // namespace

TEST(Standards, SameFiguresAsTheStepReport)
{
    struct Case {
        const char* name;
        TListOfSeries runs;
    };
    // Two runs, the reverse value missing in run 0 at target 1 and in run 1
    // at target 3; the single reverse value 9 at target 1 is the largest.
    const TListOfSeries gaps = makeRuns({0, 10, 20, 30, 40}, {{{0, 1}, {2, M}, {4, 5}, {1, 3}, {-1, 0}},
                                                              {{1, 2}, {3, 9}, {3, 6}, {2, M}, {0, 1}}});
    const Case cases[] = {
        {"two runs with gaps", gaps},
        {"one run", makeRuns({0, 10, 20}, {{{1, -1}, {3, 2}, {0, 4}}})},
        {"one way", makeRuns({0, 10}, {{{1, M}, {-1, M}}, {{3, M}, {-1, M}}})},
        {"three runs", makeRuns({0, 10}, {{{1, 0}, {2, 1}}, {{3, 2}, {1, M}}, {{2, 2}, {0, 1}}})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const TISO230_2_2014 iso(k.runs);
        const TVDI3441 vdi(k.runs);
        const TStatistics st = ComputeStatistics(asStepRuns(k.runs));

        const TAccuracyISO a = DokladnoscISO(st);
        // The evaluators give one run repeatability figures of s = 0.
        const TRepeatabilityISO r = PowtarzalnoscISO(st, TOneRunRepeatability::Zero);
        const TPositionDeviation e = DokladnoscCyklISO(st);
        const TBacklash b = LuzZwrotny(st, _ISO_2014);
        expectSame(iso.GetForwardAccuracy(), a.AForward, "A up");
        expectSame(iso.GetReverseAccuracy(), a.ABackward, "A down");
        expectSame(iso.GetBiDirectionalAccuracy(), a.A, "A");
        expectSame(iso.GetForwardRepeatability(), r.RForward, "R up");
        expectSame(iso.GetReverseRepeatability(), r.RBackward, "R down");
        expectSame(iso.GetBiDirectionalRepeatability(), r.R, "R");
        expectSame(iso.GetForwardPositionDeviation(), e.EForward, "E up");
        expectSame(iso.GetReversePositionDeviation(), e.EBackward, "E down");
        expectSame(iso.GetBiDirectionalPositionDeviation(), e.E, "E");
        expectSame(iso.GetMeanBidirectionalPositionalDeviation(), PositionalDeviationMeanBidirectionalISO(st), "M");
        expectSame(iso.GetMeanBacklash(), b.Srednia, "B mean");
        expectSame(iso.GetMaxBacklash(), b.Max, "B max");

        const TAccuracy d = Dokladnosc(st);
        const TRepeatability p = Powtarzalnosc(st, TOneRunRepeatability::Zero);
        const TBacklash u = LuzZwrotny(st, _VDI);
        expectSame(vdi.GetPositionDeviation(), d.Pa, "Pa");
        expectSame(vdi.GetPositionUncertainty(), d.P, "P");
        expectSame(vdi.GetMaxPositionScatter(), p.PsMax, "Ps max");
        expectSame(vdi.GetMeanPositionScatter(), p.PsMean, "Ps mean");
        expectSame(vdi.GetMeanBacklash(), u.Srednia, "U mean");
        expectSame(vdi.GetMaxBacklash(), u.Max, "U max");

        // The bands are those of the step report's chart: mean +- 2 s, and
        // mean +- (U + Ps) / 2, with s = 0 where a direction has one value.
        const TSeries plus = iso.GetPlus2SigmaSeries();
        const TSeries minus = iso.GetMinus2SigmaSeries();
        const TSeries scatter = vdi.GetPositionScatterWithBacklashSeries();
        ASSERT_EQ(plus.Count(), static_cast<int>(st.TargetStats.size()));
        for (int j = 0; j < plus.Count(); ++j) {
            const TTargetStats& c = st.TargetStats[std::size_t(j)];
            if (c.hasMeanBackward()) {
                EXPECT_NEAR(plus[j].BackwardError(), c.meanBackward + 2 * c.sigmaBackward, 1e-12) << j;
                EXPECT_NEAR(minus[j].BackwardError(), c.meanBackward - 2 * c.sigmaBackward, 1e-12) << j;
            }
            if (c.hasTwoMeans()) {
                EXPECT_NEAR(scatter[j].ForwardError() - scatter[j].BackwardError(),
                            std::fabs(c.luz()) + 3 * (c.sigmaForward + c.sigmaBackward), 1e-12)
                    << j;
            }
        }
    }

    // Worked by hand for the runs with gaps. Reverse: target 0 1, 2; target 1
    // 9 alone (s = 0); target 2 5, 6; target 4 0, 1 (s = sqrt 0.5 each).
    // A down = 9 - (0.5 - 2 sqrt 0.5) = 8.5 + sqrt 2; leaving targets 1 and 3
    // out of the band would give 5 + 2 sqrt 2.
    const TISO230_2_2014 iso(gaps);
    expectOpt(iso.GetReverseAccuracy(), 8.5 + std::sqrt(2.0), "A down with gaps");
    EXPECT_DOUBLE_EQ(iso.GetPlus2SigmaSeries()[1].BackwardError(), 9.0);
    EXPECT_DOUBLE_EQ(iso.GetMinus2SigmaSeries()[3].BackwardError(), 3.0);
    expectOpt(iso.Targets()[1].ReverseSigma, kNone, "one reverse value has no spread");
    expectOpt(iso.GetReverseRepeatability(), 4 * std::sqrt(0.5), "R down over targets with two values");
}

TEST(Standards, MissingValuesShowAsMarkerInSeries)
{
    // One-way test: reverse slots and everything bidirectional are markers;
    // the backlash series does not turn into the forward means.
    const TListOfSeries runs = makeRuns({0.0, 50.0}, {{{1, M}, {-1, M}}, {{3, M}, {-1, M}}});
    TISO230_2_2014 iso(runs);
    const TSeries mean = iso.GetMeanSeries();
    EXPECT_DOUBLE_EQ(mean[0].ForwardError(), 2.0);
    EXPECT_EQ(mean[0].BackwardError(), kNotMeasured);
    for (const TNewPoint& p : iso.GetBacklashSeries()) {
        EXPECT_EQ(p.ForwardError(), kNotMeasured);
        EXPECT_EQ(p.BackwardError(), kNotMeasured);
    }
    // No spread over both approaches without a reverse value (not the spread
    // of the forward values and zeros).
    EXPECT_FALSE(iso.Targets()[0].BidirectionalSigma.has_value());
    EXPECT_EQ(iso.GetStandardDeviationSeries()[0].Distance(), kNotMeasured);
    const TSeries plus = iso.GetPlus2SigmaSeries();
    EXPECT_DOUBLE_EQ(plus[0].ForwardError(), 2.0 + 2 * std::sqrt(2.0));
    EXPECT_EQ(plus[0].BackwardError(), kNotMeasured);
    // The two-way figures have no result: they would repeat the forward ones.
    expectOpt(iso.GetForwardAccuracy(), 3.0 + 2 * std::sqrt(2.0), "A up");
    EXPECT_FALSE(iso.GetBiDirectionalAccuracy().has_value());
    EXPECT_FALSE(iso.GetBiDirectionalRepeatability().has_value());
    EXPECT_FALSE(iso.GetBiDirectionalPositionDeviation().has_value());
    EXPECT_FALSE(iso.GetMeanBidirectionalPositionalDeviation().has_value());
    const TVDI3441 vdi(runs);
    EXPECT_FALSE(vdi.GetPositionDeviation().has_value());
    EXPECT_FALSE(vdi.GetPositionUncertainty().has_value());
    EXPECT_FALSE(vdi.GetMaxPositionScatter().has_value());
    EXPECT_FALSE(vdi.GetPositionScatterWithBacklash().has_value());
    EXPECT_FALSE(vdi.GetMaxBacklash().has_value());

    // A value above the marker and a NaN are not measured either.
    const TListOfSeries odd = makeRuns({0.0}, {{{1, 5e12}}, {{3, std::nan("")}}, {{5, 4}}});
    TISO230_2_2014 iso2(odd);
    expectOpt(iso2.Targets()[0].ReverseMean, 4.0, "reverse mean over the one present value");
    EXPECT_EQ(iso2.Targets()[0].ReverseCount, 1);
    expectOpt(iso2.Targets()[0].ReverseSigma, kNone, "one reverse value has no spread");
}

TEST(Standards, OneValueAtATargetCountsWithNoSpread)
{
    // One run, and two runs whose second stopped in its reverse pass before
    // targets 0 and 10. Standard-deviation series per target: s, s up,
    // s down; where a direction has a mean from one value it is 0, never the
    // marker.
    struct Case {
        const char* name;
        TListOfSeries runs;
        std::vector<TNewPoint> sigma;
    };
    const double r2 = std::sqrt(2.0);
    const TListOfSeries stopped =
        makeRuns({0, 10, 20}, {{{0, 1}, {2, 9}, {1, 2}}, {{2, M}, {4, M}, {3, 4}}});
    const Case cases[] = {
        {"one run", makeRuns({0, 10}, {{{1, -1}, {3, 2}}}), {{0, 0, 0}, {0, 0, 0}}},
        {"second run stopped in reverse", stopped,
         {{1.0, r2, 0.0}, {std::sqrt(13.0), r2, 0.0}, {std::sqrt(5.0 / 3.0), r2, r2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TISO230_2_2014 iso(c.runs);
        const TVDI3441 vdi(c.runs);
        for (const TSeries& sigma : {iso.GetStandardDeviationSeries(), vdi.GetStandardDeviationSeries()}) {
            ASSERT_EQ(sigma.Count(), static_cast<int>(c.sigma.size()));
            for (int j = 0; j < sigma.Count(); ++j) {
                EXPECT_NEAR(sigma[j].Distance(), c.sigma[std::size_t(j)].Distance(), 1e-12) << "s at " << j;
                EXPECT_NEAR(sigma[j].ForwardError(), c.sigma[std::size_t(j)].ForwardError(), 1e-12)
                    << "s up at " << j;
                EXPECT_NEAR(sigma[j].BackwardError(), c.sigma[std::size_t(j)].BackwardError(), 1e-12)
                    << "s down at " << j;
            }
        }
    }

    // The stopped test by hand. Means up 1, 3, 2; down 1, 9, 3 (targets 0
    // and 10 from one value each); B = 0, -6, -1; x = 1, 6, 2.5.
    const TISO230_2_2014 iso(stopped);
    expectOpt(iso.GetForwardAccuracy(), 2 + 4 * r2, "A up");
    expectOpt(iso.GetReverseAccuracy(), 6 + 2 * r2, "A down: 9 - (3 - 2 sqrt2)");
    expectOpt(iso.GetBiDirectionalAccuracy(), 8 + 2 * r2, "A");
    expectOpt(iso.GetForwardRepeatability(), 4 * r2, "R up");
    expectOpt(iso.GetReverseRepeatability(), 4 * r2, "R down");
    // |B| + 2 s up + 2 s down at target 10, with s down = 0; leaving the
    // target out would give 1 + 4 sqrt2 from target 20.
    expectOpt(iso.GetBiDirectionalRepeatability(), 6 + 2 * r2, "R");
    expectOpt(iso.GetBiDirectionalPositionDeviation(), 8.0, "E");
    expectOpt(iso.GetMeanBidirectionalPositionalDeviation(), 5.0, "M");
    expectOpt(iso.GetMeanBacklash(), -7.0 / 3.0, "B mean");
    expectOpt(iso.GetMaxBacklash(), 6.0, "B max");
    EXPECT_DOUBLE_EQ(iso.GetPlus2SigmaSeries()[1].BackwardError(), 9.0);
    EXPECT_DOUBLE_EQ(iso.GetMinus2SigmaSeries()[0].BackwardError(), 1.0);

    // Psj = 3 (s up + s down): 3 sqrt2, 3 sqrt2, 6 sqrt2. The mean over all
    // three targets; over target 20 alone it would be 6 sqrt2.
    const TVDI3441 vdi(stopped);
    expectOpt(vdi.GetMaxPositionScatter(), 6 * r2, "Ps max");
    expectOpt(vdi.GetMeanPositionScatter(), 4 * r2, "Ps mean");
    expectOpt(vdi.GetPositionScatterWithBacklash(), 6 * r2 + 6, "Ps + U");
    expectOpt(vdi.GetPositionDeviation(), 5.0, "Pa");
    expectOpt(vdi.GetPositionUncertainty(), 7 + 4.5 * r2, "P: 9 + (6 + 3 sqrt2)/2 - (2.5 - (1 + 6 sqrt2)/2)");
    expectOpt(vdi.GetMeanBacklash(), 7.0 / 3.0, "U mean");
    expectOpt(TVDI3441::PositionScatterOf(vdi.Targets()[0]), 3 * r2, "Ps at target 0");
    const TNewPoint band = vdi.GetPositionScatterWithBacklashSeries()[0];
    EXPECT_DOUBLE_EQ(band.ForwardError(), 1 + 1.5 * r2);
    EXPECT_DOUBLE_EQ(band.BackwardError(), 1 - 1.5 * r2);
}

TEST(Standards, SpreadStaysExactFarFromZero)
{
    // Deviations carried on a large offset: sum² - (sum)²/n would cancel to
    // noise here (the sums of squares are 2e12 with a resolution of 2e-4).
    // The inputs themselves are only good to about 1e-10.
    const TListOfSeries runs =
        makeRuns({0.0}, {{{1e6 + 0.001, 1e6}}, {{1e6 + 0.003, 1e6 + 0.002}}});
    TISO230_2_2014 iso(runs);
    ASSERT_TRUE(iso.Targets()[0].ForwardSigma.has_value());
    EXPECT_NEAR(*iso.Targets()[0].ForwardSigma, 0.001 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(*iso.Targets()[0].BidirectionalSigma, 0.001 * std::sqrt(5.0 / 3.0), 1e-9);
}

TEST(Standards, UnusableRunsGiveNoResult)
{
    struct Case {
        const char* name;
        TListOfSeries runs;
    };
    std::vector<Case> cases;
    cases.push_back({"no runs", TListOfSeries()});
    {
        TListOfSeries l;
        l.Add();
        cases.push_back({"first run without targets", std::move(l)});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TISO230_2_2014 iso(c.runs);
        TVDI3441 vdi(c.runs);
        EXPECT_FALSE(iso.Initialized());
        EXPECT_FALSE(vdi.Initialized());
        EXPECT_FALSE(iso.GetBiDirectionalAccuracy().has_value());
        EXPECT_FALSE(iso.GetForwardPositionDeviation().has_value());
        EXPECT_FALSE(iso.GetMaxBacklash().has_value());
        EXPECT_FALSE(vdi.GetPositionUncertainty().has_value());
        EXPECT_FALSE(vdi.GetPositionScatterWithBacklash().has_value());
        EXPECT_EQ(iso.GetMeanSeries().Count(), 0);
        EXPECT_EQ(iso.GetPlus2SigmaSeries().Count(), 0);
        EXPECT_EQ(vdi.GetBacklashUSeries().Count(), 0);
    }
}

TEST(Standards, RunsOfUnequalLengthFollowTheFirstRun)
{
    // The second run lacks target 1 (its values there count as missing); the
    // third has a point beyond the first run's targets, which is ignored.
    const TListOfSeries runs =
        makeRuns({0.0, 10.0, 20.0}, {{{1, 0}, {5, 4}}, {{3, 2}}, {{2, 1}, {7, 6}, {99, 99}}});
    TISO230_2_2014 iso(runs);
    ASSERT_TRUE(iso.Initialized());
    ASSERT_EQ(iso.Targets().size(), 2u);
    EXPECT_EQ(iso.Targets()[0].ForwardCount, 3);
    EXPECT_EQ(iso.Targets()[1].ForwardCount, 2);
    expectOpt(iso.Targets()[1].ForwardMean, 6.0, "mean fwd at target 1");
    expectOpt(iso.Targets()[1].ReverseSigma, std::sqrt(2.0), "s rev at target 1");
    EXPECT_EQ(iso.GetMeanSeries().Count(), 2);
}

TEST(Standards, EvaluatorKeepsItsOwnCopyOfTheRuns)
{
    TListOfSeries runs = makeRuns({0.0}, {{{1, 0}}, {{3, 2}}});
    TVDI3441 vdi(runs);
    runs.Items(0).Items(0).SetForwardError(100.0);
    runs.Clear();
    expectOpt(vdi.GetPositionUncertainty(), 1 + 6 * std::sqrt(2.0), "P");
    EXPECT_DOUBLE_EQ(vdi.ListOfSeries()[0][0].ForwardError(), 1.0);
}
