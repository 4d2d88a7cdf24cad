// Per-target statistics and the figures of both families of standards.
// Expected values are worked out by hand from the readings (in micrometres).

#include "measure/positioning/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace zyl;

namespace {

constexpr double X = kNotMeasuredYet;  // a reverse value not measured

struct Run {
    std::vector<double> fwd;  // um per target
    std::vector<double> rev;  // um per target, X = not measured
};

double mm(double um) { return um == X ? X : um / 1000.0; }

TCykl Runs(const std::vector<Run>& runs)
{
    TCykl c;
    for (const Run& r : runs) {
        TC& tc = c.Add();
        for (std::size_t j = 0; j < r.fwd.size(); ++j) {
            const TP p{10.0 * double(j), mm(r.fwd[j]), mm(r.rev[j])};
            tc.Punkt.Add(p);
            tc.Punkt_X.Add(TP{p.Dystans, 0.0, 0.0});
            tc.Punkt_Y.Add(TP{p.Dystans, 0.0, 0.0});
        }
    }
    return c;
}

using Want = std::optional<double>;  // um; nullopt: no result expected
const Want none = std::nullopt;

void ExpectFigure(const TOutcome& got, const Want& want, const std::string& what)
{
    if (!want) {
        EXPECT_FALSE(got.has_value()) << what << " should have no result, got " << *got * 1000.0;
        return;
    }
    ASSERT_TRUE(got.has_value()) << what << " has no result, expected " << *want;
    EXPECT_NEAR(*got * 1000.0, *want, 1e-9) << what;
}

const double r2 = std::sqrt(2.0);
const double r25 = std::sqrt(2.5);

} // namespace

// ---------------------------------------------------------------- means and deviations

TEST(PositioningStatistics, MeanOverRunsDividesByTheReverseValuesPresent)
{
    // Reverse values 5, 5, missing, 5: the mean is 5, the missing value is no 0.
    const TCykl c = Runs({{{1}, {5}}, {{2}, {5}}, {{3}, {X}}, {{4}, {5}}});
    TPunkt srednia, sx, sy, sigma, gx, gy;
    SredniaOdchylka(c, srednia, sx, sy);
    OdchylenieStandartowe(c, sigma, gx, gy);
    ASSERT_EQ(srednia.Count(), 1);
    EXPECT_NEAR(srednia[0].Xa * 1000, 2.5, 1e-12);
    EXPECT_NEAR(srednia[0].Xr * 1000, 5.0, 1e-12);
    EXPECT_DOUBLE_EQ(srednia[0].Dystans, 0.0);
    // Sigma: forward over 4 values, reverse over the 3 present, bidirectional
    // over 7 values (sum of squares 105, sum 25).
    EXPECT_NEAR(sigma[0].Xa * 1000, std::sqrt(5.0 / 3.0), 1e-12);
    EXPECT_NEAR(sigma[0].Xr * 1000, 0.0, 1e-12);
    EXPECT_NEAR(sigma[0].Dystans * 1000, std::sqrt((105.0 - 625.0 / 7.0) / 6.0), 1e-12);

    const TStatistics s = ComputeStatistics(c);
    EXPECT_EQ(s.TargetStats[0].nForward, 4);
    EXPECT_EQ(s.TargetStats[0].nBackward, 3);
}

TEST(PositioningStatistics, NegatedMarkerIsStillNotMeasured)
{
    // Deviations shown with the opposite sign turn the marker into -1e12.
    TCykl c = Runs({{{1, 2}, {3, X}}, {{3, 2}, {5, 4}}});
    for (int r = 0; r < c.Count(); ++r)
        for (TP& p : c[r].Punkt) {
            p.Xa = -p.Xa;
            p.Xr = -p.Xr;
        }
    const TStatistics s = ComputeStatistics(c);
    EXPECT_EQ(s.TargetStats[1].nBackward, 1);
    EXPECT_NEAR(s.TargetStats[1].meanBackward * 1000, -4.0, 1e-12);
    ExpectFigure(LuzZwrotnyAvg(c, 0), 2.0, "run 0: -1 - (-3) over its one complete point");
}

TEST(PositioningStatistics, StandardDeviationCountsOnlyPresentValues)
{
    // 4, 6 and a missing value: s = sqrt(2), not the spread of 4, 6, 0.
    const TStatistics s = ComputeStatistics(Runs({{{0}, {4}}, {{0}, {6}}, {{0}, {X}}}));
    EXPECT_NEAR(s.TargetStats[0].meanBackward * 1000, 5.0, 1e-12);
    EXPECT_NEAR(s.TargetStats[0].sigmaBackward * 1000, r2, 1e-12);
    // A single reverse value gives no reverse standard deviation.
    const TStatistics one = ComputeStatistics(Runs({{{1}, {4}}, {{3}, {X}}}));
    EXPECT_EQ(one.TargetStats[0].nBackward, 1);
    EXPECT_FALSE(one.TargetStats[0].hasSigmaBackward());
    EXPECT_DOUBLE_EQ(one.TargetStats[0].sigmaBackward, 0.0);
}

TEST(PositioningStatistics, TransverseReverseValuesFollowTheMainAxis)
{
    // The transverse pass keeps 0 where the main reverse point was never
    // taken; that 0 must not pull the transverse reverse mean down.
    TCykl c;
    for (int r = 0; r < 2; ++r) {
        TC& tc = c.Add();
        tc.Punkt.Add(TP{0.0, 0.001, r == 0 ? 0.002 : X});
        tc.Punkt_X.Add(TP{0.25, 0.003, r == 0 ? 0.004 : 0.0});
        tc.Punkt_Y.Add(TP{0.5, -0.001, r == 0 ? -0.002 : 0.0});
    }
    TPunkt s, sx, sy;
    SredniaOdchylka(c, s, sx, sy);
    ASSERT_EQ(sx.Count(), 1);
    EXPECT_DOUBLE_EQ(sx[0].Dystans, 0.25);
    EXPECT_NEAR(sx[0].Xa, 0.003, 1e-15);
    EXPECT_NEAR(sx[0].Xr, 0.004, 1e-15);
    EXPECT_NEAR(sy[0].Xr, -0.002, 1e-15);
    EXPECT_EQ(ComputeStatistics(c, _sc_x).TargetStats[0].nBackward, 1);
}

TEST(PositioningStatistics, ShorterRunContributesNothingForTargetsItLacks)
{
    TCykl c = Runs({{{1, 2, 3}, {0, 0, 0}}, {{3, 4}, {0, 0}}});
    const TStatistics s = ComputeStatistics(c);
    ASSERT_EQ(s.TargetStats.size(), 3u);
    EXPECT_EQ(s.TargetStats[2].nForward, 1);
    EXPECT_NEAR(s.TargetStats[2].meanForward * 1000, 3.0, 1e-12);
    EXPECT_NEAR(s.TargetStats[1].meanForward * 1000, 3.0, 1e-12);
    // Only targets with two values give a repeatability.
    ExpectFigure(PowtarzalnoscISO(s).RForward, 4 * r2, "R up");
    ExpectFigure(PowtarzalnoscCykl(c), 1.0, "half range");
}

TEST(PositioningStatistics, NothingToComputeFromGivesNoResult)
{
    const TCykl empty;
    TPunkt s, sx, sy;
    s.Add();
    SredniaOdchylka(empty, s, sx, sy);
    EXPECT_EQ(s.Count(), 0);
    ExpectFigure(PowtarzalnoscCykl(empty), none, "half range without runs");

    const TStatistics e = ComputeStatistics(empty);
    const TAccuracyISO a = DokladnoscISO(e);
    ExpectFigure(a.AForward, none, "A up");
    ExpectFigure(a.A, none, "A");
    ExpectFigure(PowtarzalnoscISO(e).R, none, "R");
    ExpectFigure(Powtarzalnosc(e).PsMean, none, "Ps mean");
    ExpectFigure(Dokladnosc(e).P, none, "P");
    ExpectFigure(PositionalDeviationMeanBidirectionalISO(e), none, "M");
    ExpectFigure(LuzZwrotny(e, _ISO_2014).Max, none, "B max");
    ExpectFigure(LuzZwrotnyAvg(empty, 0), none, "run reversal");
}

// ---------------------------------------------------------------- figures, case table

struct FigureCase {
    const char* name;
    std::vector<Run> runs;
    // ISO 230-2:2014
    Want A_up, A_down, A, R_up, R_down, R, E_up, E_down, E, M, B_mean, B_max;
    // three-sigma family
    Want A3_up, A3_down, A3_bi, A3, Pa, P, R6_up, R6_down, R6_bi, R6, PsMax, PsMean, PsU;
    Want Bvdi_mean, Bvdi_max, halfRange;
};

class Figures : public ::testing::TestWithParam<FigureCase> {};

TEST_P(Figures, MatchHandWorkedValues)
{
    const FigureCase& k = GetParam();
    const TCykl c = Runs(k.runs);
    const TStatistics s = ComputeStatistics(c);

    const TAccuracyISO a = DokladnoscISO(s);
    ExpectFigure(a.AForward, k.A_up, "ISO A up");
    ExpectFigure(a.ABackward, k.A_down, "ISO A down");
    ExpectFigure(a.A, k.A, "ISO A");
    const TRepeatabilityISO r = PowtarzalnoscISO(s);
    ExpectFigure(r.RForward, k.R_up, "ISO R up");
    ExpectFigure(r.RBackward, k.R_down, "ISO R down");
    ExpectFigure(r.R, k.R, "ISO R");
    for (const TPositionDeviation& e : {DokladnoscCyklISO(s), DokladnoscCykl(s)}) {
        ExpectFigure(e.EForward, k.E_up, "E up");
        ExpectFigure(e.EBackward, k.E_down, "E down");
        ExpectFigure(e.E, k.E, "E");
    }
    ExpectFigure(PositionalDeviationMeanBidirectionalISO(s), k.M, "M");
    const TBacklash b = LuzZwrotny(s, _ISO_2014);
    ExpectFigure(b.Srednia, k.B_mean, "B mean");
    ExpectFigure(b.Max, k.B_max, "B max");

    const TAccuracy d = Dokladnosc(s);
    ExpectFigure(d.AForward, k.A3_up, "A3 up");
    ExpectFigure(d.ABackward, k.A3_down, "A3 down");
    ExpectFigure(d.ABidirectional, k.A3_bi, "A3 bidirectional");
    ExpectFigure(d.A, k.A3, "A3");
    ExpectFigure(d.Pa, k.Pa, "Pa");
    ExpectFigure(d.P, k.P, "P");
    const TRepeatability p = Powtarzalnosc(s);
    ExpectFigure(p.RForward, k.R6_up, "R6 up");
    ExpectFigure(p.RBackward, k.R6_down, "R6 down");
    ExpectFigure(p.RBidirectional, k.R6_bi, "R6 bidirectional");
    ExpectFigure(p.R, k.R6, "R6");
    ExpectFigure(p.PsMax, k.PsMax, "Ps max");
    ExpectFigure(p.PsMean, k.PsMean, "Ps mean");
    ExpectFigure(p.PsU, k.PsU, "Ps + U");
    for (TNorma n : {_VDI, _VDI_2617}) {
        const TBacklash v = LuzZwrotny(s, n);
        ExpectFigure(v.Srednia, k.Bvdi_mean, "VDI B mean");
        ExpectFigure(v.Max, k.Bvdi_max, "VDI B max");
    }
    ExpectFigure(PowtarzalnoscCykl(c), k.halfRange, "half range");
}

INSTANTIATE_TEST_SUITE_P(
    PositioningStatistics, Figures,
    ::testing::Values(
        // One run: no standard deviation, so no repeatability; accuracy is the
        // range of the deviations, the bidirectional one the range of the
        // bidirectional means (the run's reversal is no scatter).
        FigureCase{"OneRunTwoWay",
                   {{{1, -3}, {0, -1}}},
                   4, 1, 4, none, none, none, 4, 1, 4, 2.5, -0.5, 2,
                   4, 1, 2.5, 4, 2.5, 4,
                   none, none, none, none, none, none, none,
                   1.5, 2, none},
        // Two runs, two targets: x-up 2, -2; x-down 1, -2; s-up sqrt2, 0; s-down sqrt2, sqrt2.
        FigureCase{"TwoRunsTwoWay",
                   {{{1, -2}, {0, -1}}, {{3, -2}, {2, -3}}},
                   4 + 2 * r2, 3 + 4 * r2, 4 + 4 * r2, 4 * r2, 4 * r2, 1 + 4 * r2, 4, 3, 4, 3.5, 0.5, 1,
                   6 * r2, 3 + 6 * r2, 3.5 + 3 * std::sqrt(5.0 / 3.0) + 3 * std::sqrt(2.0 / 3.0),
                   4 + 6 * r2, 3.5, 4 + 4.5 * r2,
                   6 * r2, 6 * r2, 6 * std::sqrt(5.0 / 3.0), 1 + 6 * r2, 6 * r2, 4.5 * r2, 1 + 6 * r2,
                   0.5, 1, 1},
        // Five runs; target 0 straddles zero (-2..2 forward), target 1 is flat.
        FigureCase{"FiveRunsStraddlingZero",
                   {{{-2, 1}, {1, 1}}, {{-1, 1}, {2, 1}}, {{0, 1}, {3, 1}}, {{1, 1}, {4, 1}},
                    {{2, 1}, {5, 1}}},
                   4 * r25, 4 * r25, 3 + 4 * r25, 4 * r25, 4 * r25, 3 + 4 * r25, 1, 2, 3, 0.5, -1.5, 3,
                   6 * r25, 6 * r25, 6 * std::sqrt(42.5 / 9.0), 3 + 6 * r25, 0.5, 3 + 6 * r25,
                   6 * r25, 6 * r25, 6 * std::sqrt(42.5 / 9.0), 3 + 6 * r25, 6 * r25, 3 * r25,
                   3 + 6 * r25,
                   1.5, 3, 2},
        // One-way: no reverse value at all; nothing that needs one is
        // computed, the two-way A, R and E no more than the reverse ones
        // (they would repeat the forward figures under a two-way name).
        FigureCase{"TwoRunsOneWay",
                   {{{1, -1}, {X, X}}, {{3, -1}, {X, X}}},
                   3 + 2 * r2, none, none, 4 * r2, none, none, 3, none, none, none, none, none,
                   6 * r2, none, none, none, none, none,
                   6 * r2, none, none, none, none, none, none,
                   none, none, 1},
        // A test evaluated on its forward run alone (its reverse pass was
        // never made): one run, no reverse value.
        FigureCase{"OneForwardRun",
                   {{{0.5, -3.8}, {X, X}}},
                   4.3, none, none, none, none, none, 4.3, none, none, none, none, none,
                   4.3, none, none, none, none, none,
                   none, none, none, none, none, none, none,
                   none, none, none},
        // A reverse value missing in the middle run. Forward 0, 0, 0 (s = 0 from
        // three values); reverse 4, 6 (mean 5, s = sqrt2); B = -5; bidirectional
        // s over 0, 0, 0, 4, 6: squares about 2 sum to 32 over 4, s = sqrt8.
        FigureCase{"ThreeRunsMissingReverse",
                   {{{0}, {4}}, {{0}, {X}}, {{0}, {6}}},
                   0, 4 * r2, 5 + 2 * r2, 0, 4 * r2, 5 + 2 * r2, 0, 0, 5, 0, -5, 5,
                   0, 6 * r2, 6 * std::sqrt(8.0), 5 + 3 * r2, 0, 5 + 3 * r2,
                   0, 6 * r2, 6 * std::sqrt(8.0), 5 + 3 * r2, 3 * r2, 3 * r2, 5 + 3 * r2,
                   5, 5, 0},
        // Two runs, the second stopped before its reverse value: forward 1, 3
        // (s = sqrt2), reverse 7 alone (s = 0, not left out); B = -5. The
        // repeatability figures take the target with s down = 0; only the
        // 6 s bidirectional one needs two values of each direction.
        // Bidirectional s over 1, 3, 7: sqrt(28/3).
        FigureCase{"TwoRunsOneReverseValue",
                   {{{1}, {7}}, {{3}, {X}}},
                   4 * r2, 0, 5 + 2 * r2, 4 * r2, 0, 5 + 2 * r2, 0, 0, 5, 0, -5, 5,
                   6 * r2, 0, 6 * std::sqrt(28.0 / 3.0), 5 + 3 * r2, 0, 5 + 3 * r2,
                   6 * r2, 0, none, 5 + 3 * r2, 3 * r2, 3 * r2, 5 + 3 * r2,
                   5, 5, 1}),
    [](const ::testing::TestParamInfo<FigureCase>& i) { return std::string(i.param.name); });

// Fewer than two runs: every standard deviation is 0, in the stored lists
// too, and the bidirectional accuracy is the range of the bidirectional means.
TEST(PositioningStatistics, OneRunHasNoStandardDeviation)
{
    // Forward 0, 4; reverse 3, 3: the reversals -3 and 1 would give a
    // bidirectional s of 3/sqrt2 and 1/sqrt2 from one run.
    TCykl c = Runs({{{0, 4}, {3, 3}}});
    for (TP& p : c[0].Punkt_X)
        p = TP{p.Dystans, 0.002, -0.002};
    TPunkt sigma, gx, gy;
    OdchylenieStandartowe(c, sigma, gx, gy);
    for (const TPunkt* lista : {&sigma, &gx, &gy}) {
        ASSERT_EQ(lista->Count(), 2);
        for (const TP& p : *lista) {
            EXPECT_EQ(p.Dystans, 0.0);
            EXPECT_EQ(p.Xa, 0.0);
            EXPECT_EQ(p.Xr, 0.0);
        }
    }
    const TStatistics s = ComputeStatistics(c);
    const TAccuracy d = Dokladnosc(s);
    ExpectFigure(d.ABidirectional, 2.0, "A bidirectional: means 1.5 and 3.5");
    ExpectFigure(d.Pa, 2.0, "Pa");
    ExpectFigure(Powtarzalnosc(s).RBidirectional, none, "R bidirectional");

    // Lists handed in with a spread: one run still has none.
    TPunkt srednia, sx, sy;
    SredniaOdchylka(c, srednia, sx, sy);
    TPunkt rozrzut;
    rozrzut.Add(TP{0.005, 0.001, 0.001});
    rozrzut.Add(TP{0.005, 0.001, 0.001});
    const TStatistics zList = StatisticsFromLists(srednia, rozrzut, 1);
    ExpectFigure(Dokladnosc(zList).ABidirectional, 2.0, "A bidirectional from lists");
    ExpectFigure(Dokladnosc(zList).AForward, 4.0, "A up from lists");
    // Two runs keep the spread of the lists.
    ExpectFigure(Dokladnosc(StatisticsFromLists(srednia, rozrzut, 2)).AForward, 10.0, "A up, two runs");
}

TEST(PositioningStatistics, HalfRangeUsesSignedReadings)
{
    // +1 and -1 um: a spread of 2, half range 1 (absolute values would give 0).
    ExpectFigure(PowtarzalnoscCykl(Runs({{{1}, {0}}, {{-1}, {0}}})), 1.0, "+1/-1");
    ExpectFigure(PowtarzalnoscCykl(Runs({{{5, 2}, {0, 0}}})), none, "one run");
}

// ---------------------------------------------------------------- reversal

TEST(PositioningStatistics, ReversalOfMeanListSignedOrAbsoluteByStandard)
{
    TPunkt srednia;
    srednia.Add(TP{0.0, 0.000, 0.003});   // B = -3 um
    srednia.Add(TP{10.0, 0.002, 0.001});  // B = +1 um
    struct {
        TNorma norma;
        double mean, max;
    } cases[] = {{_VDI, 2, 3}, {_VDI_2617, 2, 3}, {_ISO_2014, -1, 3}, {_ISO_1997, -1, 3},
                 {_BSI, -1, 3}, {_JIS, -1, 3}};
    for (const auto& k : cases) {
        const TBacklash b = LuzZwrotny(srednia, k.norma);
        ExpectFigure(b.Srednia, k.mean, "mean, standard " + std::to_string(int(k.norma)));
        ExpectFigure(b.Max, k.max, "max, standard " + std::to_string(int(k.norma)));
    }
    // A continuous test's backlash replaces the mean; the max stays.
    const TBacklash dp = LuzZwrotny(srednia, _ISO_2014, 0.0007);
    ExpectFigure(dp.Srednia, 0.7, "continuous mean");
    ExpectFigure(dp.Max, 3, "continuous max");
}

TEST(PositioningStatistics, ReversalOfOneRunUsesPointsWithBothValues)
{
    TCykl c;
    TC& r = c.Add();
    r.Punkt.Add(TP{0, 0.003, 0.001});
    r.Punkt.Add(TP{10, 0.005, X});
    r.Punkt.Add(TP{20, -0.001, 0.001});
    ExpectFigure(LuzZwrotnyAvg(c, 0), 0.0, "mean of +2 and -2");
    ExpectFigure(LuzZwrotnyAvg(c, 1), none, "index beyond the runs");
    ExpectFigure(LuzZwrotnyAvg(c, -1), none, "negative index");
    TC& oneWay = c.Add();
    oneWay.Punkt.Add(TP{0, 0.004, X});
    ExpectFigure(LuzZwrotnyAvg(c, 1), none, "no reverse value");
}

// ---------------------------------------------------------------- transverse ranges

TEST(PositioningStatistics, Ds3DRangesOfTheCorrectedTransverseMeans)
{
    TPunkt xx, yy;
    xx.Add(TP{0, 0.001, -0.002});
    xx.Add(TP{10, 0.004, 0.001});
    yy.Add(TP{0, -0.003, 0.0});
    yy.Add(TP{10, 0.002, 0.005});
    TPozycjonowanieDs3D fh, bh, fv, bv;
    Ds3DMax(fh, bh, fv, bv, 0, 1, xx, yy);
    EXPECT_NEAR(fh.ds, 0.003, 1e-15);
    EXPECT_NEAR(bh.ds, 0.003, 1e-15);
    EXPECT_NEAR(fv.ds, 0.005, 1e-15);
    EXPECT_NEAR(bv.ds, 0.005, 1e-15);
    EXPECT_DOUBLE_EQ(fv.min, -0.003);
    EXPECT_DOUBLE_EQ(bv.max, 0.005);

    Ds3DMax(fh, bh, fv, bv, 1, 1, xx, yy);  // index beyond the runs
    for (const TPozycjonowanieDs3D* r : {&fh, &bh, &fv, &bv}) {
        EXPECT_EQ(r->min, 1e12);
        EXPECT_EQ(r->max, -1e12);
        EXPECT_EQ(r->ds, 0.0);
    }
    Ds3DMax(fh, bh, fv, bv, 0, 1, TPunkt{}, yy);  // empty list: no range
    EXPECT_EQ(fh.ds, 0.0);
    EXPECT_EQ(fh.min, 1e12);
}

// ---------------------------------------------------------------- list form

TEST(PositioningStatistics, FiguresFromListsMatchFiguresFromRuns)
{
    const TCykl c = Runs({{{-2, 1}, {1, 1}}, {{-1, 1}, {2, 1}}, {{0, 1}, {3, 1}}, {{1, 1}, {4, 1}},
                          {{2, 1}, {5, 1}}});
    TPunkt srednia, sx, sy, sigma, gx, gy;
    SredniaOdchylka(c, srednia, sx, sy);
    OdchylenieStandartowe(c, sigma, gx, gy);
    const TStatistics fromRuns = ComputeStatistics(c);
    const TStatistics fromLists = StatisticsFromLists(srednia, sigma, c.Count());
    EXPECT_NEAR(*Dokladnosc(fromLists).P, *Dokladnosc(fromRuns).P, 1e-15);
    EXPECT_NEAR(*Powtarzalnosc(fromLists).PsU, *Powtarzalnosc(fromRuns).PsU, 1e-15);
    EXPECT_NEAR(*PowtarzalnoscISO(fromLists).R, *PowtarzalnoscISO(fromRuns).R, 1e-15);
    // A list from a single run holds no standard deviation to repeat with.
    EXPECT_FALSE(PowtarzalnoscISO(StatisticsFromLists(srednia, sigma, 1)).RForward);
}
