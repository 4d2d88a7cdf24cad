// Laying the compensation curves on the controller's grid: interpolation of a
// step test's means, picking of a continuous test's averages, the grids that
// change nothing, and the curves that are refused without a change.

#include "measure/compensation/resampling.h"
#include "tests/measure/compensationcurves.h"
#include "tests/support/gridfaultcases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zyl;

namespace {

struct Pt {
    double p, xa, xr;
};

TPunkt curve(const std::vector<Pt>& pts)
{
    TPunkt c;
    for (const Pt& q : pts)
        AddPointToSrednia(c, q.p, q.xa, q.xr);
    return c;
}

void expectCurve(const TPunkt& got, const std::vector<Pt>& want, const char* what)
{
    ASSERT_EQ(got.Count(), int(want.size())) << what;
    for (int i = 0; i < got.Count(); ++i) {
        EXPECT_NEAR(got[i].Dystans, want[std::size_t(i)].p, 1e-9) << what << " point " << i;
        EXPECT_NEAR(got[i].Xa, want[std::size_t(i)].xa, 1e-12) << what << " point " << i;
        EXPECT_NEAR(got[i].Xr, want[std::size_t(i)].xr, 1e-12) << what << " point " << i;
    }
}

// Targets 0 .. 100 mm every 10; Xa = i^2 x 0.0001, Xr = Xa + 0.002.
TPunkt squares()
{
    std::vector<Pt> v;
    for (int i = 0; i <= 10; ++i)
        v.push_back({10.0 * i, i * i * 0.0001, i * i * 0.0001 + 0.002});
    return curve(v);
}

using compcurves::ByCount;
using compcurves::ByStep;

} // namespace

TEST(CompensationResampling, StepTestCurvesOnTheGrid)
{
    struct Case {
        const char* what;
        TPunkt source;
        TResamplingGrid grid;
        std::vector<Pt> want;
    };
    std::vector<Pt> same;
    for (int i = 0; i <= 10; ++i)
        same.push_back({10.0 * i, i * i * 0.0001, i * i * 0.0001 + 0.002});
    std::vector<Pt> down(same.rbegin(), same.rend());
    TPunkt descending = squares();
    ReverseOrder(descending);
    const Case cases[] = {
        // Every target on a source point: the curve comes back.
        {"the report's own grid", squares(), ByCount(0, 100, 11), same},
        {"bounds given the other way round", squares(), ByCount(100, 0, 11), same},
        // The last target is the first at or past the end, extrapolated on
        // the last segment: 0.0081 + 0.0019 x 3 = 0.0138.
        {"step 30 on 0 .. 100", squares(), ByStep(0, 100, 30),
         {{0, 0, 0.002}, {30, 0.0009, 0.0029}, {60, 0.0036, 0.0056}, {90, 0.0081, 0.0101},
          {120, 0.0138, 0.0158}}},
        // Between two points the line through them, also for the last
        // target when the end lies inside the data.
        {"inside the data", squares(), ByCount(5, 25, 3),
         {{5, 0.00005, 0.00205}, {15, 0.00025, 0.00225}, {25, 0.00065, 0.00265}}},
        // Before the first point: the first segment extended.
        {"starting before the data", squares(), ByCount(-10, 10, 3),
         {{-10, -0.0001, 0.0019}, {0, 0, 0.002}, {10, 0.0001, 0.0021}}},
        // Descending targets give a descending grid from the larger bound.
        {"descending targets", descending, ByCount(0, 100, 11), down},
    };
    for (const Case& c : cases) {
        const std::optional<TPunkt> r = PrepareExtSrednia(c.source, c.grid);
        ASSERT_TRUE(r.has_value()) << c.what;
        expectCurve(*r, c.want, c.what);
    }
}

TEST(CompensationResampling, GridsThatAskNothingAndCurvesThatAreRefused)
{
    const TPunkt one = curve({{50, 0.001, 0.002}});
    // No change: a point count of 0 or 1, start equal to end, a zero step.
    for (const TResamplingGrid& g : {ByCount(0, 100, 1), ByCount(0, 100, 0), ByCount(40, 40, 5), ByStep(0, 100, 0)}) {
        EXPECT_FALSE(PrepareExtSrednia(squares(), g).has_value());
        EXPECT_FALSE(PrepareExtSrednia(one, g).has_value());
    }
    // One point, or none, cannot be laid on a grid from start to end.
    EXPECT_THROW(PrepareExtSrednia(one, ByCount(0, 100, 5)), CompensationError);
    EXPECT_THROW(PrepareExtSrednia(TPunkt{}, ByCount(0, 100, 5)), CompensationError);
    // A grid too fine for any table is refused before it fills the memory.
    EXPECT_THROW(PrepareExtSrednia(squares(), ByStep(0, 100000, 0.001)), CompensationError);
}

namespace {

// Forward samples at 0.4, 1.4, .. 10.4 mm (Y = X / 1000); the backward
// list runs the other way with Y = -X / 1000, so the backward value of
// forward sample i is -Y(i).
TDPCompensationSource dpSource(bool descending = false)
{
    TDPCompensationSource s;
    for (int k = 0; k <= 10; ++k) {
        const double x = descending ? 9.6 - k : 0.4 + k;
        s.forward.Add(x, x / 1000.0);
        s.transverseX.Add(x, 1.0 + k);      // micrometres
        s.transverseY.Add(x, -2.0 * k);
    }
    for (int k = 10; k >= 0; --k)
        s.backward.Add(s.forward[k].X, -s.forward[k].Y);
    s.axisStart = 0;
    s.axisEnd = 10;
    return s;
}

} // namespace

TEST(CompensationResampling, ContinuousTestAveragesPickedOntoTheAxisGrid)
{
    // Each target takes the first sample at or beyond it; the target 0
    // before the data takes the first sample.
    const std::optional<TCompensationCurves> c = PrepareDPSrednia(dpSource(), ByCount(-5, 99, 11));
    ASSERT_TRUE(c.has_value());
    std::vector<Pt> main, x, y;
    for (int k = 0; k <= 10; ++k) {
        const double v = (0.4 + k) / 1000.0;
        main.push_back({double(k), v, -v});
        // The transverse average serves both directions: the reverse value
        // is the average at the same target, in mm.
        x.push_back({double(k), (1.0 + k) / 1000.0, (1.0 + k) / 1000.0});
        y.push_back({double(k), -2.0 * k / 1000.0, -2.0 * k / 1000.0});
    }
    expectCurve(c->Srednia, main, "main");
    expectCurve(c->SredniaXx, x, "horizontal");
    expectCurve(c->SredniaYy, y, "vertical");

    // Samples running downwards: the grid runs from 10 down to 0.
    const std::optional<TCompensationCurves> d = PrepareDPSrednia(dpSource(true), ByCount(0, 10, 11));
    ASSERT_TRUE(d.has_value());
    ASSERT_EQ(d->Srednia.Count(), 11);
    EXPECT_DOUBLE_EQ(d->Srednia[0].Dystans, 10.0);
    EXPECT_NEAR(d->Srednia[0].Xa, 0.0096, 1e-15);
    EXPECT_DOUBLE_EQ(d->Srednia[10].Dystans, 0.0);
    EXPECT_NEAR(d->Srednia[10].Xa, -0.0004, 1e-15);

    // Step 2.5 from the axis bounds, the panel's bounds play no part; 2.5
    // takes the sample at 3.4, the first at or beyond it.
    const std::optional<TCompensationCurves> e = PrepareDPSrednia(dpSource(), ByStep(3, 4, 2.5));
    ASSERT_TRUE(e.has_value());
    expectCurve(e->Srednia, {{0, 0.0004, -0.0004}, {2.5, 0.0034, -0.0034}, {5, 0.0054, -0.0054},
                             {7.5, 0.0084, -0.0084}, {10, 0.0104, -0.0104}}, "step 2.5");
}

TEST(CompensationResampling, ContinuousTestRefusals)
{
    EXPECT_FALSE(PrepareDPSrednia(dpSource(), ByCount(0, 10, 1)).has_value());
    TDPCompensationSource same = dpSource();
    same.axisEnd = same.axisStart;
    EXPECT_FALSE(PrepareDPSrednia(same, ByCount(0, 10, 11)).has_value());

    TDPCompensationSource noForward = dpSource();
    noForward.forward.Clear();
    EXPECT_THROW(PrepareDPSrednia(noForward, ByCount(0, 10, 11)), CompensationError);
    TDPCompensationSource shortBackward = dpSource();
    shortBackward.backward.points().pop_back();
    EXPECT_THROW(PrepareDPSrednia(shortBackward, ByCount(0, 10, 11)), CompensationError);
    // A DP test without transverse averages: empty transverse curves.
    TDPCompensationSource flat = dpSource();
    flat.transverseX.Clear();
    flat.transverseY.Clear();
    const std::optional<TCompensationCurves> c = PrepareDPSrednia(flat, ByCount(0, 10, 11));
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->Srednia.Count(), 11);
    EXPECT_TRUE(c->SredniaXx.isEmpty());
}

TEST(CompensationResampling, UpdateIsAllOrNothing)
{
    // A step test in three axes: the transverse curves follow the grid.
    TCompensationCurves origins{squares(), squares(), squares()};
    TCompensationCurves curves = origins;
    ResampleCurves(origins, curves, nullptr, true, ByStep(0, 100, 50));
    EXPECT_EQ(curves.Srednia.Count(), 3);
    EXPECT_EQ(curves.SredniaXx.Count(), 3);
    EXPECT_EQ(origins.Srednia, squares());   // the origins of a step test stay

    // A transverse curve of one point cannot follow: nothing changes.
    TCompensationCurves o2{squares(), curve({{0, 0, 0}}), squares()};
    TCompensationCurves c2 = o2;
    const TCompensationCurves before = c2;
    EXPECT_THROW(ResampleCurves(o2, c2, nullptr, true, ByCount(0, 100, 5)), CompensationError);
    EXPECT_EQ(c2.Srednia, before.Srednia);
    EXPECT_EQ(c2.SredniaXx, before.SredniaXx);

    // A continuous test: its curves become the origins, then the curves.
    TCompensationCurves o3;
    TCompensationCurves c3;
    const TDPCompensationSource dp = dpSource();
    ResampleCurves(o3, c3, &dp, true, ByCount(0, 10, 11));
    EXPECT_EQ(o3.Srednia.Count(), 11);
    EXPECT_EQ(c3.Srednia.Count(), 11);
    EXPECT_EQ(c3.SredniaYy.Count(), 11);
    // An empty forward average refuses the update and keeps what was there.
    TDPCompensationSource none = dp;
    none.forward.Clear();
    EXPECT_THROW(ResampleCurves(o3, c3, &none, true, ByCount(0, 10, 11)), CompensationError);
    EXPECT_EQ(o3.Srednia.Count(), 11);
}

// Entries that lay no grid, each with what the operator is told: the count
// decides in step mode too; a negative step is no step.
TEST(CompensationResampling, EntriesThatLayNoGridAreNamed)
{
    struct Case {
        const char* what;
        TResamplingGrid grid;
        TGridFault fault;
    };
    std::vector<Case> cases = {
        {"no point", ByCount(0, 100, 0), TGridFault::TooFewPoints},
        {"a negative count", ByCount(0, 100, -3), TGridFault::TooFewPoints},
        {"a step with one point", [] { TResamplingGrid g = ByStep(0, 100, 10); g.pointCount = 1; return g; }(),
         TGridFault::TooFewPoints},
        {"a negative step", ByStep(0, 100, -10), TGridFault::StepNotPositive},
        {"a grid", ByStep(0, 100, 10), TGridFault::None},
        {"ends the other way round", ByCount(100, 0, 3), TGridFault::None},
    };
    // The three the windows show, in their words.
    for (const testsupport::TGridFaultCase& f : testsupport::gridFaultCases(ByCount(0, 100, 10))) {
        cases.push_back({f.name, f.grid, f.fault});
        EXPECT_EQ(ResamplingGridFaultText(f.fault), f.text) << f.name;
    }
    QStringList texts;
    for (const Case& c : cases) {
        EXPECT_EQ(ResamplingGridFault(c.grid), c.fault) << c.what;
        EXPECT_EQ(PrepareExtSrednia(squares(), c.grid).has_value(), c.fault == TGridFault::None) << c.what;
        const QString text = ResamplingGridFaultText(c.fault);
        EXPECT_EQ(text.isEmpty(), c.fault == TGridFault::None) << c.what;
        if (!text.isEmpty() && !texts.contains(text))
            texts << text;
    }
    EXPECT_EQ(texts.size(), 3);   // one text a fault
}

// The panel's step and point count tell the grid that will be laid: by
// count, the step is that count's spacing rounded up to whole micrometres
// and the count the one that step lays; by step, the count is the number of
// targets the re-sampling lays, the last at the first step that reaches or
// passes the end. Either way the count stays in [2, max] and the step in
// (0, span].
TEST(CompensationResampling, StepAndPointCountAgreeWithTheGridLaid)
{
    struct Case {
        const char* what;
        TResamplingGrid g;
        double step, count;
    };
    const Case cases[] = {
        {"999 points over 200 mm: 0.201 lays 997", ByCount(0, 200, 999), 0.201, 997},
        {"999 points over 20 mm: 0.021 lays 954", ByCount(0, 20, 999), 0.021, 954},
        {"7 points over 20 mm: 3.334", ByCount(0, 20, 7), 3.334, 7},
        {"400 points over 1000 mm: 2.507", ByCount(0, 1000, 400), 2.507, 400},
        {"11 points over 100 mm", ByCount(0, 100, 11), 10.0, 11},
        {"11 points, start above end", ByCount(100, 0, 11), 10.0, 11},
        {"one point is two", ByCount(0, 100, 1), 100.0, 2},
        {"no point is two", ByCount(0, 100, 0), 100.0, 2},
        {"a count past the maximum", ByCount(0, 100, 5000), 0.101, 992},
        {"step 30 over 100 mm: 0 .. 120", ByStep(0, 100, 30), 30.0, 5},
        {"step 10 over 100 mm", ByStep(0, 100, 10), 10.0, 11},
        {"step 0.1 over 100 mm, too fine", ByStep(0, 100, 0.1), 0.101, 992},
        {"step 0", ByStep(0, 100, 0), 0.101, 992},
        {"step past the span", ByStep(0, 100, 250), 100.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TResamplingGrid a = AgreeingGrid(c.g, 999);
        EXPECT_EQ(a.byStep, c.g.byStep);
        EXPECT_NEAR(a.step, c.step, 1e-9);
        EXPECT_EQ(a.pointCount, c.count);
        // What the fields say is the grid "Update" lays.
        const std::optional<TPunkt> laid = PrepareExtSrednia(squares(), a);
        ASSERT_TRUE(laid.has_value());
        EXPECT_EQ(laid->Count(), int(a.pointCount));
        for (int i = 1; i < laid->Count(); ++i)
            ASSERT_NEAR(std::fabs((*laid)[i].Dystans - (*laid)[0].Dystans), i * a.step, 1e-9) << i;
    }
}

TEST(CompensationResampling, RangesInForceForStepAndCount)
{
    const TResamplingRanges r = ResamplingRanges(0, 200, 999);
    EXPECT_TRUE(r.spanned);
    EXPECT_EQ(r.countMin, 2.0);
    EXPECT_NEAR(r.stepMax, 200.0, 1e-12);
    // The finest whole-micrometre step whose grid keeps to 999 points, and
    // no finer; the most points are the ones it lays.
    EXPECT_LE(ResamplingGridCount(0, 200, r.stepMin), 999);
    EXPECT_GT(ResamplingGridCount(0, 200, r.stepMin - 1e-3), 999);
    EXPECT_NEAR(r.stepMin, 0.201, 1e-12);
    EXPECT_EQ(r.countMax, 997.0);
    // A span that 999 points divide in whole micrometres keeps 999.
    EXPECT_EQ(ResamplingRanges(0, 998, 999).countMax, 999.0);
    // Start equal to end: no span, the design range, "Update" says why.
    const TResamplingRanges none = ResamplingRanges(50, 50, 999);
    EXPECT_FALSE(none.spanned);
    EXPECT_EQ(none.stepMin, 0.0);
    EXPECT_EQ(none.stepMax, 1e6);
    EXPECT_EQ(none.countMin, 2.0);
    const TResamplingGrid g = AgreeingGrid(ByCount(50, 50, 10), 999);
    EXPECT_EQ(g.step, 0.0);
    EXPECT_EQ(ResamplingGridFault(g), TGridFault::EndEqualsStart);
}
