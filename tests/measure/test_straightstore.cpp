/*
 * Checks the straightness routines with small hand-worked profiles: storing and remeasuring
 * points, correcting a profile for the optics' linear term, finding its extent, and averaging
 * several runs. A measuring test first has the stores cleared with -1 and a run count, which
 * creates the empty runs, and then adds points to them in order. The correction, extent and mean
 * tests skip that step and build their profiles directly. A point is written as position, Xa, Xr
 * throughout. Exact comparison is used where a value must come through unchanged or be reproduced
 * by the same arithmetic, and a tolerance where the expected value comes from a closed formula.
 */
#include "measure/straightness/straightstore.h"

#include "core/mathunit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace zyl;

namespace {

// The lists a routine changes through s are the ones beside it, so a test calls with st.s and then
// looks at st.Cykl or st.Prostoliniowosc.
struct Stores {
    TCykl Cykl, Prostoliniowosc, NrPunktu;
    TStraightnessStores s{Cykl, Prostoliniowosc, NrPunktu};
};

// Sets just the method and the coordinates. The interferometer and beam flags keep their defaults,
// so a 3D case that depends on them must set them on the returned context.
TStraightnessPointContext context(TProstoliniowosc_Metoda m, double start, double end, double interval)
{
    TStraightnessPointContext c;
    c.metoda = m;
    c.wspolrzedne.StartPosition = start;
    c.wspolrzedne.EndPosition = end;
    c.wspolrzedne.Interval = interval;
    return c;
}

// Feeds readings as the capture step does (point number = count before).
void feed(TCykl& cykl, const TStraightnessPointContext& ctx, const std::vector<double>& readings,
          const std::vector<double>& x = {}, const std::vector<double>& y = {})
{
    // Run 0 must exist already, and x and y must be empty or at least as long as the readings, as
    // they are indexed unchecked. A failed ASSERT_TRUE leaves this helper but not the calling
    // test, which is why callers check the point count before indexing the points.
    for (std::size_t i = 0; i < readings.size(); ++i)
        ASSERT_TRUE(PomiarProstoliniowoscDodajPunkt(cykl, ctx, 0, cykl[0].Punkt.Count(), readings[i],
                                                    x.empty() ? 0.0 : x[i], y.empty() ? 0.0 : y[i]));
}

// Xr is filled with 0, 0.5, 1.0 and so on, values unlike Xa, so a test can tell whether Xr was
// carried over or mixed up with Xa. The list a must be at least as long as d.
TPunkt profile(const std::vector<double>& d, const std::vector<double>& a)
{
    TPunkt p;
    for (std::size_t i = 0; i < d.size(); ++i)
        p.Add({d[i], a[i], 0.5 * double(i)});
    return p;
}

// Base length and configured fallback values stay at their defaults; tests of the fallbacks
// overwrite them afterwards.
TTrueValueOptions trueOptions(TProstoliniowosc_Metoda m, int typ, int znak, double w)
{
    TTrueValueOptions o;
    o.metoda = m;
    o.typKorekty = typ;
    o.znakKorekty = znak;
    o.wspOptyki = w;
    return o;
}

} // namespace

// ---------------------------------------------------------------- the point routine

TEST(StraightnessPoint, AngularSumsStepsAndIgnoresTheFirstReading)
{
    Stores st;
    PomiarProstoliniowoscKasuj(st.s, -1, 1);
    // With a step of 100 the second point rises by 100 sin(60") = about 0.0291, and the third
    // reading takes the same amount off again, so the sum returns to exactly 0.
    feed(st.Cykl, context(_prost_katowa, 0, 200, 100), {0.0, 60.0, -60.0});
    const TPunkt& p = st.Cykl[0].Punkt;
    ASSERT_EQ(p.Count(), 3);
    EXPECT_EQ(p[0].Xa, 0.0);
    // 206264.8 is the number of arc seconds in a radian. The comparison is exact, so the routine
    // has to use this same constant; a more precise one would fail here.
    EXPECT_EQ(p[1].Xa, 100.0 * std::sin(60.0 / 206264.8));
    EXPECT_EQ(p[2].Xa, 0.0);
    EXPECT_EQ(p[2].Dystans, 200.0);
    for (const TP& q : p)
        EXPECT_EQ(q.Xr, 0.0);

    // A first reading of any size still gives 0.
    Stores other;
    PomiarProstoliniowoscKasuj(other.s, -1, 1);
    feed(other.Cykl, context(_prost_katowa, 0, 200, 100), {500.0});
    EXPECT_EQ(other.Cykl[0].Punkt[0].Xa, 0.0);
}

TEST(StraightnessPoint, EachMethodFillsItsFields)
{
    struct Case {
        const char* name;
        TProstoliniowosc_Metoda m;
        bool interferometer, interrupted;
        std::vector<double> readings, x, y;
        // The transverse readings land crosswise: y is stored in Xa and x in Xr. Reading 500.2
        // with x 0.1 and y 0.3 therefore gives {500.2, 0.3, 0.1}.
        std::vector<TP> expected;
    };
    // Start above end: positions go down by the interval.
    const std::vector<Case> cases = {
        {"Wollaston", _prost_wollaston, true, false, {0.004, -0.002}, {}, {}, {{500, 0.004, 0}, {490, -0.002, 0}}},
        {"pitch", _prost_pitch, true, false, {12.0, 7.5, -3.0}, {}, {}, {{500, 0, 0}, {490, 7.5, 0}, {480, -3.0, 0}}},
        {"3D position read", _prost_3d, true, false, {500.2, 489.9}, {0.1, 0.2}, {0.3, 0.4},
         {{500.2, 0.3, 0.1}, {489.9, 0.4, 0.2}}},
        {"3D ABS position read", _prost_3d, false, true, {500.2, 489.9}, {0.1, 0.2}, {0.3, 0.4},
         {{500.2, 0.3, 0.1}, {489.9, 0.4, 0.2}}},
        // The beam was lost: the positions count from the start by the
        // interval in the direction of the run (down here), whatever is read.
        {"3D beam interrupted", _prost_3d, true, true, {1.0, 2.0, 3.0}, {0, 0, 0}, {0, 0, 0},
         {{500, 0, 0}, {490, 0, 0}, {480, 0, 0}}},
    };
    for (const Case& c : cases) {
        Stores st;
        PomiarProstoliniowoscKasuj(st.s, -1, 1);
        TStraightnessPointContext ctx = context(c.m, 500, 0, 10);
        ctx.withInterferometer = c.interferometer;
        ctx.beamInterrupted = c.interrupted;
        feed(st.Cykl, ctx, c.readings, c.x, c.y);
        const TPunkt& p = st.Cykl[0].Punkt;
        ASSERT_EQ(p.Count(), static_cast<int>(c.expected.size())) << c.name;
        for (int i = 0; i < p.Count(); ++i)
            EXPECT_EQ(p[i], c.expected[std::size_t(i)]) << c.name << " point " << i;
    }
    // A run upwards with the beam lost counts up.
    Stores st;
    PomiarProstoliniowoscKasuj(st.s, -1, 1);
    TStraightnessPointContext ctx = context(_prost_3d, 0, 500, 10);
    ctx.withInterferometer = true;
    ctx.beamInterrupted = true;
    // The same reading three times, and a negative one, so positions 0, 10 and 20 can come from
    // nothing but the point number and the interval.
    feed(st.Cykl, ctx, {-7.0, -7.0, -7.0});
    ASSERT_EQ(st.Cykl[0].Punkt.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(st.Cykl[0].Punkt[i].Dystans, 10.0 * i) << "upwards, point " << i;
}

TEST(StraightnessPoint, WrongIndicesChangeNothing)
{
    Stores st;
    PomiarProstoliniowoscKasuj(st.s, -1, 2);
    const auto ctx = context(_prost_wollaston, 0, 100, 10);
    // With two runs the valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(PomiarProstoliniowoscDodajPunkt(st.Cykl, ctx, 2, 0, 1, 0, 0));
    EXPECT_FALSE(PomiarProstoliniowoscDodajPunkt(st.Cykl, ctx, -1, 0, 1, 0, 0));
    EXPECT_FALSE(PomiarProstoliniowoscDodajPunkt(st.Cykl, ctx, 1, 1, 1, 0, 0));  // not the next point
    // The refused calls must not have left a point behind, as one stored point would turn this
    // true.
    EXPECT_FALSE(Is_PomiarProstoliniowosc_OK(st.Cykl));
    EXPECT_TRUE(PomiarProstoliniowoscDodajPunkt(st.Cykl, ctx, 1, 0, 1, 0, 0));
    // A point in run 1 is enough although run 0 is still empty.
    EXPECT_TRUE(Is_PomiarProstoliniowosc_OK(st.Cykl));
}

TEST(StraightnessPoint, ClearingOneRunOrAll)
{
    Stores st;
    // A run index of -1 rebuilds both the raw and the result list with the given number of empty
    // runs, which is why the loop below may index either list straight away.
    PomiarProstoliniowoscKasuj(st.s, -1, 2);
    const auto ctx = context(_prost_wollaston, 0, 100, 10);
    for (int c = 0; c < 2; ++c) {
        PomiarProstoliniowoscDodajPunkt(st.Cykl, ctx, c, 0, 1, 0, 0);
        st.Prostoliniowosc[c].Punkt.Add({0, 1, 0});
    }
    st.NrPunktu.Add().Punkt.Add({0, 1, 0});

    // With a run index of 0 or more the last argument is not a new run count: passing 0 here
    // empties run 1 in both lists and leaves run 0 with its point.
    EXPECT_TRUE(PomiarProstoliniowoscKasuj(st.s, 1, 0));
    EXPECT_EQ(st.Cykl[0].Punkt.Count(), 1);
    EXPECT_EQ(st.Cykl[1].Punkt.Count(), 0);
    EXPECT_EQ(st.Prostoliniowosc[1].Punkt.Count(), 0);
    EXPECT_FALSE(PomiarProstoliniowoscKasuj(st.s, 2, 0));

    // Going from two runs to three also discards the point still held by run 0, so the measurement
    // no longer counts as OK.
    EXPECT_TRUE(PomiarProstoliniowoscKasuj(st.s, -1, 3));
    EXPECT_EQ(st.Cykl.Count(), 3);
    EXPECT_EQ(st.Prostoliniowosc.Count(), 3);
    EXPECT_FALSE(Is_PomiarProstoliniowosc_OK(st.Cykl));
    EXPECT_EQ(st.NrPunktu.Count(), 1);  // not the routine's list
}

TEST(StraightnessPoint, RemeasureOnlyAnExisting3DPoint)
{
    Stores st;
    PomiarProstoliniowoscKasuj(st.s, -1, 1);
    feed(st.Cykl, context(_prost_3d, 0, 100, 10), {0.0, 10.0}, {0, 0}, {0, 0});
    EXPECT_TRUE(PomiarProstoliniowoscDomierzPunkt3D(st.Cykl, _prost_3d, 0, 1, 10.5, 12.0, -4.0));
    // Remeasuring divides the transverse values by 1000, which adding a point does not: x 12.0
    // becomes Xr 0.012 and y -4.0 becomes Xa -0.004. The position 10.5 is stored as given.
    EXPECT_EQ(st.Cykl[0].Punkt[1], (TP{10.5, -0.004, 0.012}));

    const TP before = st.Cykl[0].Punkt[1];
    // Refused in turn: a method other than 3D, a point one past the last, a run that does not
    // exist, and a negative point number. Remeasuring never appends.
    EXPECT_FALSE(PomiarProstoliniowoscDomierzPunkt3D(st.Cykl, _prost_pitch, 0, 1, 1, 1, 1));
    EXPECT_FALSE(PomiarProstoliniowoscDomierzPunkt3D(st.Cykl, _prost_3d, 0, 2, 1, 1, 1));
    EXPECT_FALSE(PomiarProstoliniowoscDomierzPunkt3D(st.Cykl, _prost_3d, 1, 0, 1, 1, 1));
    EXPECT_FALSE(PomiarProstoliniowoscDomierzPunkt3D(st.Cykl, _prost_3d, 0, -1, 1, 1, 1));
    EXPECT_EQ(st.Cykl[0].Punkt[1], before);
}

// ---------------------------------------------------------------- true values

TEST(StraightnessTrueValues, AngularLinearTermClosedForm)
{
    // With term_n = sign (L^2 K / W) n(n-1)/2: a QV1 run (type 1) stays as
    // measured, the right VX2 (type 3) takes raw - term, the left VX2
    // (type 2) the negative of raw + term.
    const std::vector<double> raw = {0.0, 0.003, -0.001, 0.002, 0.0045, 0.001};
    // Evenly spaced by 50, so the step the routine takes from the positions equals the L of the
    // closed form.
    const std::vector<double> pos = {0, 50, 100, 150, 200, 250};
    const double L = 50.0;
    for (double W : {1.0, 30.0, 50.85}) {
        for (int znak : {1, -1}) {
            const TPunkt src = profile(pos, raw);
            for (int typ : {1, 2, 3}) {
                // The target starts as a copy because a type 1 run is refused and its target left
                // alone; the raw values expected below are then simply those already there.
                TPunkt cel = src;
                EXPECT_EQ(WyliczPrawdziweWartosciProstoliniowosci(src, cel, trueOptions(_prost_katowa, typ, znak, W)), typ != 1);
                ASSERT_EQ(cel.Count(), src.Count());
                for (int n = 0; n < cel.Count(); ++n) {
                    // The factor n(n-1)/2 runs 0, 0, 1, 3, 6, 10, so the first two points carry no
                    // correction and the last carries ten times the unit term.
                    const double term = znak * (L * L * kStraightnessLinearTerm / W) * n * (n - 1) / 2.0;
                    const double expected = typ == 1 ? raw[n] : typ == 2 ? -(raw[n] + term) : raw[n] - term;
                    EXPECT_NEAR(cel[n].Xa, expected, 1e-12) << "W " << W << " sign " << znak << " type " << typ << " n " << n;
                    EXPECT_EQ(cel[n].Dystans, src[n].Dystans);
                    EXPECT_EQ(cel[n].Xr, src[n].Xr);
                }
            }
        }
    }
}

TEST(StraightnessTrueValues, PitchWithZeroReadings)
{
    // Only the linear term is left, against the display sign for either
    // VX2 mounting; nothing for a QV1 run.
    const double L = 25.0, W = 30.0;
    const TPunkt src = profile({0, 25, 50, 75}, {0, 0, 0, 0});
    for (int typ : {1, 2, 3}) {
        for (int znak : {1, -1}) {
            TPunkt cel = src;
            EXPECT_EQ(WyliczPrawdziweWartosciProstoliniowosci(src, cel, trueOptions(_prost_pitch, typ, znak, W)), typ != 1);
            const int s = typ == 1 ? 0 : -znak;
            for (int i = 0; i < cel.Count(); ++i) {
                // For pitch the term grows in proportion to the point number, not with n(n-1)/2 as
                // in the angular method, and is an angle turned into arc seconds. Point 0 stays 0.
                const double expected = i == 0 ? 0.0 : Rad2Sek(std::asin(i * s * L * kStraightnessLinearTerm / W));
                EXPECT_NEAR(cel[i].Xa, expected, 1e-9) << "type " << typ << " sign " << znak << " point " << i;
            }
            // Makes sure the correction is really present: if the term were below the tolerance
            // above, a routine that did nothing would pass.
            EXPECT_EQ(cel[3].Xa != 0.0, typ != 1);
        }
    }
}

TEST(StraightnessTrueValues, AutomaticTypeFollowsTheSlope)
{
    // Rising profile: slope > 0, so d = -1 and s = -sign; falling: d = +1.
    const std::vector<double> pos = {0, 100, 200, 300};
    for (double slope : {1e-5, -1e-5}) {
        std::vector<double> raw;
        for (double d : pos)
            raw.push_back(slope * d);
        const TPunkt src = profile(pos, raw);
        TPunkt cel = src;
        ASSERT_TRUE(WyliczPrawdziweWartosciProstoliniowosci(src, cel, trueOptions(_prost_katowa, 0, 1, 30.0)));
        const double d = slope < 0 ? 1.0 : -1.0;
        // The 3.0 is n(n-1)/2 for the last point, n = 3. A falling profile gets raw + term without
        // the change of sign that type 2 applies to the whole value.
        const double term = d * (100.0 * 100.0 * kStraightnessLinearTerm / 30.0) * 3.0;
        EXPECT_NEAR(cel[3].Xa, raw[3] + term, 1e-12) << slope;
    }
    // Type 3 always runs the other way.
    const TPunkt src = profile(pos, {0, 0, 0, 0});
    TPunkt cel = src;
    ASSERT_TRUE(WyliczPrawdziweWartosciProstoliniowosci(src, cel, trueOptions(_prost_katowa, 3, 1, 30.0)));
    // On a zero profile just the correction remains, so the result is minus three unit terms.
    EXPECT_NEAR(cel[3].Xa, -(100.0 * 100.0 * kStraightnessLinearTerm / 30.0) * 3.0, 1e-12);
}

TEST(StraightnessTrueValues, LeftAloneWhereNotApplicable)
{
    const TPunkt src = profile({0, 10, 20}, {0.1, 0.2, 0.3});
    // Differs from the source in length and values, so a refused call that still copied or cleared
    // the target would be noticed.
    const TPunkt marker = profile({7}, {7});
    struct Case {
        const char* name;
        TTrueValueOptions o;
    };
    TTrueValueOptions noCoefficient = trueOptions(_prost_katowa, 3, 1, 0.0);
    // Both coefficients have to be zero, since a zero wspOptyki alone falls back to the configured
    // one and the correction would go ahead.
    noCoefficient.configuredWspOptyki = 0.0;
    for (const Case& c : {Case{"QV1", trueOptions(_prost_katowa, 1, 1, 1.0)},
                          Case{"QV1 pitch/yaw", trueOptions(_prost_pitch, 1, -1, 30.0)},
                          Case{"Wollaston", trueOptions(_prost_wollaston, 3, 1, 1.0)},
                          Case{"3D", trueOptions(_prost_3d, 3, 1, 1.0)}, Case{"no coefficient", noCoefficient}}) {
        TPunkt cel = marker;
        EXPECT_FALSE(WyliczPrawdziweWartosciProstoliniowosci(src, cel, c.o)) << c.name;
        EXPECT_EQ(cel, marker) << c.name;
    }
}

TEST(StraightnessTrueValues, NeverNaNFromCoefficientOrStep)
{
    // W = 0 (the window's unset value) or NaN falls back to the configured
    // coefficient; a step of 0 (two points at one position, a single point)
    // falls back to the base length.
    const TPunkt src = profile({0, 10, 20, 30}, {0.0, 0.01, 0.015, 0.012});
    TPunkt reference = src;
    TTrueValueOptions ok = trueOptions(_prost_katowa, 3, 1, 30.0);
    ASSERT_TRUE(WyliczPrawdziweWartosciProstoliniowosci(src, reference, ok));

    // A negative coefficient counts as unset too. Each of the three must give exactly the profile
    // obtained by passing 30.0 directly.
    for (double w : {0.0, -5.0, std::nan("")}) {
        TTrueValueOptions o = ok;
        o.wspOptyki = w;
        o.configuredWspOptyki = 30.0;
        TPunkt cel = src;
        ASSERT_TRUE(WyliczPrawdziweWartosciProstoliniowosci(src, cel, o)) << w;
        EXPECT_EQ(cel, reference) << w;
    }

    const TPunkt samePlace = profile({5, 5, 5}, {0.0, 0.01, 0.02});
    // Type 0 adds a second danger to the zero step: it follows the slope of the profile, and three
    // points at position 5 have no spread to take a slope from.
    for (TProstoliniowosc_Metoda m : {_prost_katowa, _prost_pitch}) {
        TTrueValueOptions o = trueOptions(m, 0, 1, 30.0);
        o.dlugoscPodstawki = 0.0;  // the window's unset base length
        o.configuredDlugoscPodstawki = 100.0;
        TPunkt cel = samePlace;
        ASSERT_TRUE(WyliczPrawdziweWartosciProstoliniowosci(samePlace, cel, o));
        for (const TP& p : cel)
            EXPECT_TRUE(std::isfinite(p.Xa)) << m;
    }

    // One point: the base length is the step and the point comes back.
    const TPunkt one = profile({3}, {0.25});
    TTrueValueOptions o = trueOptions(_prost_katowa, 3, 1, 30.0);
    o.dlugoscPodstawki = 0.0;
    TPunkt cel = one;
    ASSERT_TRUE(WyliczPrawdziweWartosciProstoliniowosci(one, cel, o));
    // For n = 0 the term is zero whatever the step, so 0.25 must survive.
    EXPECT_NEAR(cel[0].Xa, 0.25, 1e-15);

    TPunkt empty, celEmpty;
    // An empty profile still returns true, so true means the correction applies, not that a point
    // was changed.
    EXPECT_TRUE(WyliczPrawdziweWartosciProstoliniowosci(empty, celEmpty, ok));
    EXPECT_TRUE(celEmpty.isEmpty());
}

TEST(StraightnessTrueValues, SourceMayBeTheTarget)
{
    const TPunkt src = profile({0, 10, 20, 30}, {0.0, -0.01, -0.015, -0.02});
    TPunkt expected = src;
    const TTrueValueOptions o = trueOptions(_prost_katowa, 0, -1, 30.0);
    ASSERT_TRUE(WyliczPrawdziweWartosciProstoliniowosci(src, expected, o));
    TPunkt same = src;
    // The correction needs the slope and step of the uncorrected profile. Reading points already
    // overwritten would change them, so the result in place must match the one with separate lists
    // exactly.
    ASSERT_TRUE(WyliczPrawdziweWartosciProstoliniowosci(same, same, o));
    EXPECT_EQ(same, expected);
}

// ---------------------------------------------------------------- extent and mean

TEST(StraightnessExtent, RangesOverTheVisiblePoints)
{
    TCykl ev;
    TPunkt& p = ev.Add().Punkt;
    const std::vector<double> a = {0.0, 3.0, -2.0, 5.0, 1.0};
    const std::vector<double> r = {1.0, -1.0, 4.0, 0.5, -3.0};
    for (std::size_t i = 0; i < a.size(); ++i)
        p.Add({double(i), a[i], r[i]});

    // The first pair of indices bounds Xa and gives Ds_Y, the second bounds Xr and gives Ds_X. The
    // range -5 to 99 is cut to the points present, 0 to 4.
    const TStraightnessExtent all = DsMax(ev, 0, -5, 99, 0, 4);
    EXPECT_EQ(all.max_A, 5.0);
    EXPECT_EQ(all.min_A, -2.0);
    EXPECT_EQ(all.Ds_Y, 7.0);
    EXPECT_EQ(all.Ds_X, 7.0);

    // The two ranges are independent: Xa over points 1 and 2 is 3 and -2, range 5, while Xr over
    // points 3 and 4 is 0.5 and -3.
    const TStraightnessExtent part = DsMax(ev, 0, 1, 2, 3, 4);
    EXPECT_EQ(part.Ds_Y, 5.0);
    EXPECT_EQ(part.max_R, 0.5);
    EXPECT_EQ(part.min_R, -3.0);

    // Start above end: nothing covered on that side.
    const TStraightnessExtent reversed = DsMax(ev, 0, 3, 1, 0, 4);
    EXPECT_EQ(reversed.Ds_Y, 0.0);
    // With nothing covered the maximum stays below the minimum. Subtracting them would give a huge
    // negative range, so Ds_Y is 0 instead and the point count tells that the side is empty.
    EXPECT_EQ(reversed.max_A, -kExtentMarker);
    EXPECT_EQ(reversed.min_A, kExtentMarker);
    EXPECT_EQ(reversed.verticalPoints, 0);
    EXPECT_EQ(reversed.horizontalPoints, 5);
    EXPECT_EQ(reversed.Ds_X, 7.0);

    // A run index outside the list gives the empty result on both sides.
    for (int c : {1, -1}) {
        const TStraightnessExtent none = DsMax(ev, c, 0, 4, 0, 4);
        EXPECT_EQ(none.Ds_X, 0.0);
        EXPECT_EQ(none.Ds_Y, 0.0);
        EXPECT_EQ(none.max_R, -kExtentMarker);
    }
}

// A range is empty when it covers no point, whatever the points' values: a
// deviation beyond the 1e12 markers (a run read with a wild optics factor) is
// still a point with its extremes and range; one that is not a number is none.
TEST(StraightnessExtent, EmptyOnlyWhenNoPointIsCovered)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<double> a, r;   // Xa, Xr of the points
        int points;                 // covered on each side
        double minimum, maximum;    // of Xa; Xr is its mirror
    } cases[] = {
        {"all above the marker", {3e12, 5e12}, {-3e12, -5e12}, 2, 3e12, 5e12},
        {"one point beyond the marker", {2e12}, {-2e12}, 1, 2e12, 2e12},
        {"exactly the markers", {-1e12, 1e12}, {1e12, -1e12}, 2, -1e12, 1e12},
        {"not numbers around a point", {nan, 4.0, nan}, {nan, -4.0, nan}, 1, 4.0, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCykl ev;
        TPunkt& p = ev.Add().Punkt;
        for (std::size_t i = 0; i < c.a.size(); ++i)
            p.Add({double(i), c.a[i], c.r[i]});
        const TStraightnessExtent e = DsMax(ev, 0, 0, 99, 0, 99);
        EXPECT_EQ(e.verticalPoints, c.points);
        EXPECT_EQ(e.horizontalPoints, c.points);
        EXPECT_EQ(e.min_A, c.minimum);
        EXPECT_EQ(e.max_A, c.maximum);
        // Xr is the negative of Xa in these cases, so its minimum is minus the maximum of Xa and
        // the other way round.
        EXPECT_EQ(e.min_R, -c.maximum);
        EXPECT_EQ(e.max_R, -c.minimum);
        EXPECT_EQ(e.Ds_Y, c.maximum - c.minimum);
        EXPECT_EQ(e.Ds_X, c.maximum - c.minimum);
    }
    TCykl nothing;
    // The point exists but neither value is a number, so it must not be counted on either side.
    nothing.Add().Punkt.Add({0.0, nan, nan});
    const TStraightnessExtent none = DsMax(nothing, 0, 0, 0, 0, 0);
    EXPECT_EQ(none.verticalPoints, 0);
    EXPECT_EQ(none.horizontalPoints, 0);
    EXPECT_EQ(none.Ds_Y, 0.0);
    EXPECT_EQ(none.max_A, -kExtentMarker);
}

TEST(StraightnessPosition, PointPositionsFollowTheDirection)
{
    TStraightnessDistanceCoordinate k;
    k.StartPosition = 100;
    k.EndPosition = 0;
    k.Interval = 25;
    // 100 - 3 x 25 = 25. The end position decides just the direction; the interval itself stays
    // positive.
    EXPECT_EQ(k.GetPositionOfPoint(3), 25.0);
    k.EndPosition = 200;
    EXPECT_EQ(k.GetPositionOfPoint(3), 175.0);
}

TEST(StraightnessMean, AveragesOverThePointsEveryRunHas)
{
    TCykl runs;
    TPunkt srednia;
    ObliczProstoliniowoscSrednia(runs, srednia);
    EXPECT_TRUE(srednia.isEmpty());

    runs.Add().Punkt = profile({0, 10, 20}, {1, 2, 3});
    runs.Add().Punkt = profile({1, 11}, {3, 4});  // shorter than the first
    runs.Add().Punkt = profile({2, 12, 22, 32}, {5, 6, 7, 8});
    // A leftover point, to show that the target is replaced and not added to.
    srednia.Add({9, 9, 9});
    ObliczProstoliniowoscSrednia(runs, srednia);
    ASSERT_EQ(srednia.Count(), 2);
    // Xa is (1 + 3 + 5) / 3 = 3, but the position is that of the first run, 0; an average of 0, 1
    // and 2 would give 1.
    EXPECT_EQ(srednia[0], (TP{0.0, 3.0, 0.0}));
    EXPECT_EQ(srednia[1], (TP{10.0, 4.0, 0.5}));

    runs.Add();  // an empty run: nothing in common
    ObliczProstoliniowoscSrednia(runs, srednia);
    EXPECT_TRUE(srednia.isEmpty());
}

// The runs measured are the ones holding points; the mean of some runs
// averages those alone, wherever the empty ones stand.
TEST(StraightnessMean, OfTheRunsMeasured)
{
    TCykl runs;
    EXPECT_TRUE(StraightnessMeasuredRuns(runs).isEmpty());
    runs.Add().Punkt = profile({0, 10, 20}, {1, 2, 3});
    runs.Add();
    runs.Add().Punkt = profile({0, 10, 20}, {5, 6, 7});
    runs.Add();  // prepared for the next run
    const QList<int> zmierzone = StraightnessMeasuredRuns(runs);
    EXPECT_EQ(zmierzone, (QList<int>{0, 2}));
    // A run stopped at its first point holds no profile: counted, the mean
    // would shrink to that one point.
    runs.Add().Punkt = profile({0}, {9});
    EXPECT_EQ(StraightnessMeasuredRuns(runs), (QList<int>{0, 2}));

    TPunkt srednia;
    ObliczProstoliniowoscSrednia(runs, zmierzone, srednia);
    ASSERT_EQ(srednia.Count(), 3);
    // (1 + 5) / 2 = 3. The empty runs neither cut the mean to nothing, as they do when all runs
    // are averaged, nor count in the divisor.
    EXPECT_EQ(srednia[0], (TP{0.0, 3.0, 0.0}));
    EXPECT_EQ(srednia[2], (TP{20.0, 5.0, 1.0}));
    // Indexes beyond the runs are no runs.
    ObliczProstoliniowoscSrednia(runs, {0, 7}, srednia);
    ASSERT_EQ(srednia.Count(), 3);
    // The value is that of run 0 alone: index 7 is dropped before dividing, otherwise 2.0 would be
    // halved.
    EXPECT_EQ(srednia[1], (TP{10.0, 2.0, 0.5}));
}
