#include "measure/straightness/straighteval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zyl;

namespace {

struct Stores {
    TCykl Cykl, Prostoliniowosc, NrPunktu;
    TStraightnessStores s{Cykl, Prostoliniowosc, NrPunktu};
};

// A bumpy run of n points from `start` in steps of `step` (negative: backwards).
void addRun(TCykl& c, int n, double start, double step, double seed = 0.0)
{
    TPunkt& p = c.Add().Punkt;
    for (int i = 0; i < n; ++i)
        p.Add({start + step * i, 0.001 * std::sin(1.3 * i + seed) + 0.0002 * i, 0.002 * std::cos(0.7 * i + seed)});
}

TStraightnessEvalOptions options(TProstoliniowosc_Metoda m, TProstoliniowosc_Rodzaj_Statystyki stat)
{
    TStraightnessEvalOptions o;
    o.trueValues.metoda = m;
    o.statystyka = stat;
    return o;
}

// The indices where the residual of Xa vanishes: the points the line went through.
std::vector<int> zeroResiduals(const TPunkt& p)
{
    std::vector<int> out;
    for (int i = 0; i < p.Count(); ++i)
        if (std::fabs(p[i].Xa) < 1e-15)
            out.push_back(i);
    return out;
}

} // namespace

TEST(StraightnessEvaluation, BackwardRunMirrorsTheArrows)
{
    Stores st;
    addRun(st.Cykl, 10, 90.0, -10.0);
    TStraightnessEvalOptions o = options(_prost_wollaston, _prost_punktow_koncowych);
    o.arrow1 = 2;
    o.arrow2 = 6;
    ASSERT_TRUE(ProstoliniowoscStatystyka(st.s, -1, o));
    EXPECT_EQ(zeroResiduals(st.Prostoliniowosc[0].Punkt), (std::vector<int>{3, 7}));
    EXPECT_EQ(zeroResiduals(st.NrPunktu[0].Punkt), (std::vector<int>{3, 7}));

    // Drawn against the point number the arrows are taken as they stand.
    o.chartsByPointNumber = true;
    ASSERT_TRUE(ProstoliniowoscStatystyka(st.s, -1, o));
    EXPECT_EQ(zeroResiduals(st.Prostoliniowosc[0].Punkt), (std::vector<int>{2, 6}));
}

TEST(StraightnessEvaluation, EndPointsAreWorkedOutForEachRun)
{
    struct Case {
        const char* name;
        int arrow1, arrow2;
        std::vector<std::vector<int>> expected;  // per run
    };
    // Runs: backward 10, forward 10, forward 4, forward 12.
    const std::vector<Case> cases = {
        {"arrows 2 and 6", 2, 6, {{3, 7}, {2, 6}, {2, 3}, {2, 6}}},
        {"arrows 1 and 9", 1, 9, {{0, 8}, {1, 9}, {1, 3}, {1, 9}}},
        {"arrows not set", -1, -1, {{0, 9}, {0, 9}, {0, 3}, {0, 11}}},
        {"only the second set", -1, 5, {{4, 9}, {0, 5}, {0, 3}, {0, 5}}},
    };
    for (const Case& c : cases) {
        Stores st;
        addRun(st.Cykl, 10, 90.0, -10.0, 0.1);
        addRun(st.Cykl, 10, 0.0, 10.0, 0.2);
        addRun(st.Cykl, 4, 0.0, 10.0, 0.3);
        addRun(st.Cykl, 12, 0.0, 10.0, 0.4);
        TStraightnessEvalOptions o = options(_prost_wollaston, _prost_punktow_koncowych);
        o.arrow1 = c.arrow1;
        o.arrow2 = c.arrow2;
        ASSERT_TRUE(ProstoliniowoscStatystyka(st.s, -1, o)) << c.name;
        ASSERT_EQ(st.Prostoliniowosc.Count(), 4);
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(st.Prostoliniowosc[r].Punkt.Count(), st.Cykl[r].Punkt.Count()) << c.name << " run " << r;
            EXPECT_EQ(zeroResiduals(st.Prostoliniowosc[r].Punkt), c.expected[std::size_t(r)]) << c.name << " run " << r;
        }
    }
}

TEST(StraightnessEvaluation, StatisticsAndMethods)
{
    // An angular profile with a slope.
    Stores st;
    addRun(st.Cykl, 8, 0.0, 25.0);
    addRun(st.Cykl, 8, 0.0, 25.0, 1.0);

    // None: the true values (which differ from the measured profile) without slope removal.
    TStraightnessEvalOptions none = options(_prost_katowa, _prost_brak);
    none.trueValues.typKorekty = 3;
    ASSERT_TRUE(ProstoliniowoscStatystyka(st.s, -1, none));
    for (int r = 0; r < 2; ++r) {
        TPunkt expected = st.Cykl[r].Punkt;
        ASSERT_TRUE(WyliczPrawdziweWartosciProstoliniowosci(st.Cykl[r].Punkt, expected, none.trueValues));
        EXPECT_EQ(st.Prostoliniowosc[r].Punkt, expected);
        EXPECT_EQ(st.NrPunktu[r].Punkt, expected);
        EXPECT_NE(expected, st.Cykl[r].Punkt);
    }

    // Wollaston with none: as measured; the point-number list is left to its caller.
    Stores w;
    addRun(w.Cykl, 5, 0.0, 25.0);
    w.NrPunktu.Add().Punkt.Add({1, 2, 3});
    ASSERT_TRUE(ProstoliniowoscStatystyka(w.s, -1, options(_prost_wollaston, _prost_brak)));
    EXPECT_EQ(w.Prostoliniowosc[0].Punkt, w.Cykl[0].Punkt);
    EXPECT_EQ(w.NrPunktu[0].Punkt.Count(), 1);

    // Least squares: residuals without mean and without slope.
    ASSERT_TRUE(ProstoliniowoscStatystyka(st.s, -1, options(_prost_katowa, _prost_najmniejszych_kwadratow)));
    for (int r = 0; r < 2; ++r) {
        double sum = 0.0, moment = 0.0;
        for (const TP& p : st.Prostoliniowosc[r].Punkt) {
            sum += p.Xa;
            moment += p.Xa * p.Dystans;
        }
        EXPECT_NEAR(sum, 0.0, 1e-12);
        EXPECT_NEAR(moment, 0.0, 1e-9);
        EXPECT_TRUE(zeroResiduals(st.Prostoliniowosc[r].Punkt).empty());
    }

    // A flatness line is fitted by end points whatever statistic is chosen.
    TStraightnessEvalOptions line = options(_prost_katowa, _prost_najmniejszych_kwadratow);
    line.flatnessLine = true;
    ASSERT_TRUE(ProstoliniowoscStatystyka(st.s, -1, line));
    EXPECT_EQ(zeroResiduals(st.Prostoliniowosc[0].Punkt), (std::vector<int>{0, 7}));
}

TEST(StraightnessEvaluation, WindowCoefficientZeroUsesTheConfiguredOne)
{
    Stores a, b;
    addRun(a.Cykl, 6, 0.0, 50.0);
    addRun(b.Cykl, 6, 0.0, 50.0);
    TStraightnessEvalOptions o = options(_prost_katowa, _prost_punktow_koncowych);
    o.trueValues.wspOptyki = 0.0;
    o.trueValues.configuredWspOptyki = 30.0;
    o.trueValues.dlugoscPodstawki = 0.0;
    ASSERT_TRUE(ProstoliniowoscStatystyka(a.s, -1, o));
    o.trueValues.wspOptyki = 30.0;
    ASSERT_TRUE(ProstoliniowoscStatystyka(b.s, -1, o));
    EXPECT_EQ(a.Prostoliniowosc[0].Punkt, b.Prostoliniowosc[0].Punkt);
    for (const TP& p : a.Prostoliniowosc[0].Punkt)
        EXPECT_TRUE(std::isfinite(p.Xa));
}

TEST(StraightnessEvaluation, ThreeDTransverseListsAndOneRun)
{
    Stores st;
    addRun(st.Cykl, 6, 0.0, 10.0);
    addRun(st.Cykl, 6, 0.0, 10.0, 0.5);
    for (int r = 0; r < 2; ++r) {
        st.Cykl[r].Punkt_X = st.Cykl[r].Punkt;
        st.Cykl[r].Punkt_Y = st.Cykl[r].Punkt;
    }
    // Stale evaluated lists of another size are brought to the runs' count.
    for (int i = 0; i < 5; ++i)
        st.Prostoliniowosc.Add();

    TStraightnessEvalOptions o = options(_prost_3d, _prost_punktow_koncowych);
    o.arrow1 = 1;
    o.arrow2 = 4;
    ASSERT_TRUE(ProstoliniowoscStatystyka(st.s, -1, o));
    ASSERT_EQ(st.Prostoliniowosc.Count(), 2);
    ASSERT_EQ(st.NrPunktu.Count(), 2);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(zeroResiduals(st.Prostoliniowosc[r].Punkt_X), (std::vector<int>{1, 4}));
        EXPECT_EQ(zeroResiduals(st.NrPunktu[r].Punkt_Y), (std::vector<int>{1, 4}));
    }

    // One run: Cykl_Wyswietlany with PunktX0/PunktX1 (beyond the run: clamped).
    Stores one;
    addRun(one.Cykl, 6, 0.0, 10.0);
    addRun(one.Cykl, 6, 0.0, 10.0, 0.5);
    TStraightnessEvalOptions r = options(_prost_wollaston, _prost_punktow_koncowych);
    r.Cykl_Wyswietlany = 1;
    r.PunktX0 = 2;
    r.PunktX1 = 40;
    ASSERT_TRUE(ProstoliniowoscStatystyka(one.s, 0, r));
    EXPECT_EQ(zeroResiduals(one.Prostoliniowosc[1].Punkt), (std::vector<int>{2, 5}));
    EXPECT_TRUE(one.Prostoliniowosc[0].Punkt.isEmpty());

    r.Cykl_Wyswietlany = 2;
    EXPECT_FALSE(ProstoliniowoscStatystyka(one.s, 0, r));

    // Empty and one-point runs evaluate without trouble.
    Stores odd;
    odd.Cykl.Add();
    addRun(odd.Cykl, 1, 0.0, 10.0);
    ASSERT_TRUE(ProstoliniowoscStatystyka(odd.s, -1, options(_prost_katowa, _prost_punktow_koncowych)));
    EXPECT_TRUE(odd.Prostoliniowosc[0].Punkt.isEmpty());
    EXPECT_EQ(odd.Prostoliniowosc[1].Punkt.Count(), 1);
}

// One run on its own: a line of a flatness map converted to true values is
// fitted through its first and last point whatever PunktX0 and PunktX1 say;
// a profile taken as measured, or the run on screen of a plain measurement,
// through the points chosen, which are indices of the run also when it was
// measured backwards.
TEST(StraightnessEvaluation, OneRunWithTrueValuesIsFittedEndToEnd)
{
    const struct {
        const char* name;
        TProstoliniowosc_Metoda metoda;
        int typKorekty;    // 1 QV1: taken as measured
        double wspOptyki;  // the measurement's and the configured coefficient
        double step;       // negative: measured backwards
        bool flatnessLine;
        std::vector<int> through;
    } cases[] = {
        {"angular", _prost_katowa, 3, 30.0, 10.0, true, {0, 5}},
        {"pitch/yaw", _prost_pitch, 3, 30.0, 10.0, true, {0, 5}},
        {"angular backwards", _prost_katowa, 3, 30.0, -10.0, true, {0, 5}},
        {"angular, QV1", _prost_katowa, 1, 30.0, 10.0, true, {2, 4}},
        {"angular without a coefficient", _prost_katowa, 3, 0.0, 10.0, true, {2, 4}},
        {"Wollaston", _prost_wollaston, 3, 30.0, 10.0, true, {2, 4}},
        {"Wollaston backwards", _prost_wollaston, 3, 30.0, -10.0, true, {2, 4}},
        {"angular, not a flatness line", _prost_katowa, 3, 30.0, 10.0, false, {2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stores st;
        addRun(st.Cykl, 6, c.step < 0 ? 50.0 : 0.0, c.step);
        TStraightnessEvalOptions o = options(c.metoda, _prost_punktow_koncowych);
        o.flatnessLine = c.flatnessLine;
        o.trueValues.typKorekty = c.typKorekty;
        o.trueValues.wspOptyki = o.trueValues.configuredWspOptyki = c.wspOptyki;
        o.PunktX0 = 2;
        o.PunktX1 = 4;
        ASSERT_TRUE(ProstoliniowoscStatystyka(st.s, 0, o));
        EXPECT_EQ(zeroResiduals(st.Prostoliniowosc[0].Punkt), c.through);
        EXPECT_EQ(zeroResiduals(st.NrPunktu[0].Punkt), c.through);
        EXPECT_EQ(TrueValuesApply(o.trueValues) && c.flatnessLine, c.through.front() == 0);
    }
}

TEST(StraightnessEvaluation, CopyRunsIntoListsOfAnySize)
{
    TCykl src;
    addRun(src, 4, 0.0, 10.0);
    addRun(src, 2, 5.0, 10.0);
    src[1].Punkt_X.Add({1, 2, 3});
    for (int before : {0, 1, 5}) {
        TCykl cel;
        for (int i = 0; i < before; ++i)
            addRun(cel, 7, 100.0, 1.0);
        CopyRunsInto(src, cel);
        ASSERT_EQ(cel.Count(), 2) << before;
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(cel[r], src[r]) << before << " run " << r;
    }
    CopyRunsInto(src, src);
    EXPECT_EQ(src.Count(), 2);
    EXPECT_EQ(src[0].Punkt.Count(), 4);
}
