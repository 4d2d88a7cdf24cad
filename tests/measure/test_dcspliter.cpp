#include "measure/dynamic/dcspliter.h"

#include "tests/support/dcrecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace zyl;
using zyl::testsupport::makeDCRecording;
using zyl::testsupport::TDCRecordingBounds;
using zyl::testsupport::TDCRecordingPlan;

namespace {

struct TSpan {
    double minAngle = 1e9, maxAngle = -1e9, minDev = 1e9, maxDev = -1e9;
};

TSpan spanOf(const TDCCircle& c)
{
    TSpan s;
    for (const TDoublePoint& p : c) {
        s.minAngle = std::min(s.minAngle, p.X);
        s.maxAngle = std::max(s.maxAngle, p.X);
        s.minDev = std::min(s.minDev, p.Y);
        s.maxDev = std::max(s.maxDev, p.Y);
    }
    return s;
}

TDCCircle circleOf(std::initializer_list<double> deviations)
{
    TDCCircle c;
    double a = 0.0;
    for (double d : deviations)
        c.emplace_back(a += 10.0, d);
    return c;
}

} // namespace

TEST(DCSpliter, SyntheticRecordingGivesFourMarkersAndBothCircles)
{
    TDCRecordingBounds b;
    const auto rec = makeDCRecording(TDCRecordingPlan{}, &b);
    TDCConfig cfg;
    cfg.Radius = 50.0;
    TDCSpliter sp;
    sp.Init(rec, cfg);
    ASSERT_EQ(sp.DBGSplitIdList().size(), 4u);
    const int want[4] = {b.forwardStart, b.forwardEnd, b.backwardStart, b.backwardEnd};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(sp.DBGSplitIdList()[std::size_t(k)], want[k], 4) << "marker " << k;
    ASSERT_TRUE(sp.HasBothCircles());
    EXPECT_EQ(sp.DCConfig().Radius, 50.0);
    EXPECT_GT(sp.MaxVibrationThreshold(), 0.0);
    for (const TDCCircle* c : {&sp.ForwardResultList()[0], &sp.BackwardResultList()[0]}) {
        const TSpan s = spanOf(*c);
        EXPECT_LT(s.minAngle, 1.0);
        EXPECT_GT(s.maxAngle, 359.0);
        EXPECT_GE(s.minAngle, 0.0);
        EXPECT_LT(s.maxAngle, 360.0);
        EXPECT_LT(s.maxDev - s.minDev, 0.2); // noise only
        EXPECT_GT(c->size(), 2900u);
    }
    EXPECT_NEAR(sp.ForwardCircle().R, 50000.0, 0.01);
    EXPECT_NEAR(sp.BackwardCircle().R, 50000.0, 0.01);
    EXPECT_GT(sp.Scale(), 0.0);
    EXPECT_LT(sp.Scale(), 0.2);
}

TEST(DCSpliter, CircleOffTheOriginOrWithBacklashGivesItsCircles)
{
    // A 1 mm circle as the test program runs it: radial moves of 2.83 mm out
    // and back before, between and after the runs. Off the origin of the
    // readings those moves turn about it; backlash turns them a little about
    // any centre. Either way the runs are the two motions round the circle.
    const struct {
        const char* name;
        double cx, cy, backlashX, backlashY, noise;
        bool outerMoves;
    } cases[] = {
        {"150 um off along X", 150.0, 0.0, 0.0, 0.0, 0.05, false},
        {"150 um off along -Y", 0.0, -150.0, 0.0, 0.0, 0.05, true},
        {"off both ways", -150.0, 100.0, 0.0, 0.0, 0.05, true},
        {"off, perfectly still", 150.0, 0.0, 0.0, 0.0, 0.0, true},
        {"backlash 3 um in both axes", 0.0, 0.0, 3.0, 3.0, 0.05, false},
        {"backlash 5 and 2 um", 0.0, 0.0, 5.0, 2.0, 0.05, true},
        {"backlash and off the origin", 150.0, -60.0, 3.0, 3.0, 0.05, true},
    };
    for (const auto& k : cases) {
        TDCRecordingPlan plan;
        plan.radius = 1000.0;
        plan.radialDistance = 2830.0;
        plan.centreX = k.cx;
        plan.centreY = k.cy;
        plan.backlashX = k.backlashX;
        plan.backlashY = k.backlashY;
        plan.noise = k.noise;
        plan.outerMoves = k.outerMoves;
        TDCRecordingBounds b;
        const auto rec = makeDCRecording(plan, &b);
        TDCSpliter sp;
        sp.Init(rec, TDCConfig{});
        ASSERT_EQ(sp.DBGSplitIdList().size(), 4u) << k.name;
        const int want[4] = {b.forwardStart, b.forwardEnd, b.backwardStart, b.backwardEnd};
        for (int m = 0; m < 4; ++m)
            EXPECT_NEAR(sp.DBGSplitIdList()[std::size_t(m)], want[m], 4) << k.name << " marker " << m;
        ASSERT_TRUE(sp.HasBothCircles()) << k.name;
        // The play moves each half of the circle by up to half of it.
        const double slack = std::max(k.backlashX, k.backlashY) / 2.0 + 0.05;
        for (const TDCFittedCircle& c : {sp.ForwardCircle(), sp.BackwardCircle()}) {
            EXPECT_NEAR(c.X, k.cx, slack) << k.name;
            EXPECT_NEAR(c.Y, k.cy, slack) << k.name;
            EXPECT_NEAR(c.R, 1000.0, slack) << k.name;
        }
        const TCircularityStandardISO230 iso(sp);
        EXPECT_LT(iso.GForward(), k.backlashX + k.backlashY + 0.2) << k.name;
        EXPECT_LT(iso.GBackward(), k.backlashX + k.backlashY + 0.2) << k.name;
        for (const TDCCircle* c : {&sp.ForwardResultList()[0], &sp.BackwardResultList()[0]})
            EXPECT_GT(c->size(), 2990u) << k.name;
    }
}

TEST(DCSpliter, ARecordingThatMovesFromItsFirstSampleGivesItsCircles)
{
    // The rest is wherever the recording holds one: a run that starts with
    // the first sample, or after a rest too short for the threshold's
    // window, is found as one that starts after a long rest.
    const struct {
        const char* name;
        double radius, cx;
        int startRest;
        bool outerMoves;
    } cases[] = {
        {"circle from the first sample", 50000.0, 0.0, 0, false},
        {"radial move from the first sample", 1000.0, 0.0, 0, true},
        {"circle after 100 samples at rest", 50000.0, 0.0, 100, false},
        {"off the origin, from the first sample", 1000.0, 150.0, 0, true},
    };
    for (const auto& k : cases) {
        TDCRecordingPlan plan;
        plan.radius = k.radius;
        plan.radialDistance = k.radius * 2.83;
        plan.centreX = k.cx;
        plan.startRest = k.startRest;
        plan.outerMoves = k.outerMoves;
        TDCRecordingBounds b;
        const auto rec = makeDCRecording(plan, &b);
        TDCSpliter sp;
        sp.Init(rec, TDCConfig{});
        ASSERT_TRUE(sp.HasBothCircles()) << k.name;
        // The rest's noise, not the motion, sets the threshold: far below the
        // run's angular speed.
        EXPECT_LT(sp.MaxVibrationThreshold(), 2.0 * std::numbers::pi / plan.perCircle / 10.0) << k.name;
        const int want[4] = {b.forwardStart, b.forwardEnd, b.backwardStart, b.backwardEnd};
        ASSERT_EQ(sp.DBGSplitIdList().size(), 4u) << k.name;
        for (int m = 0; m < 4; ++m)
            EXPECT_NEAR(sp.DBGSplitIdList()[std::size_t(m)], want[m], 4) << k.name << " marker " << m;
        EXPECT_NEAR(sp.ForwardCircle().R, k.radius, 0.05) << k.name;
        EXPECT_NEAR(sp.BackwardCircle().R, k.radius, 0.05) << k.name;
    }
}

TEST(DCSpliter, TheThresholdWindowIsTheQuietestStretch)
{
    const int w = TDCSpliter::ThresholdWindow;
    const struct {
        const char* name;
        std::vector<double> list;
        int want;
    } cases[] = {
        {"shorter than a window", std::vector<double>(std::size_t(w) - 1, 1.0), 0},
        {"all alike: the first", std::vector<double>(std::size_t(3 * w), 0.001), 0},
        {"moving first, rest at the end", [&] {
             std::vector<double> v(std::size_t(3 * w), 0.01);
             std::fill(v.begin() + 2 * w, v.end(), 0.0001);
             return v;
         }(), 2 * w},
        {"a rest in the middle", [&] {
             std::vector<double> v(std::size_t(4 * w), 0.01);
             std::fill(v.begin() + w + 7, v.begin() + 2 * w + 7, -0.0001);
             return v;
         }(), w + 7},
        {"one jump inside a rest moves the window off it", [&] {
             std::vector<double> v(std::size_t(3 * w), 0.0001);
             v[10] = 0.5;
             return v;
         }(), 11},
    };
    for (const auto& k : cases)
        EXPECT_EQ(TDCSpliter::QuietestWindow(k.list), k.want) << k.name;
}

TEST(DCSpliter, SearchAlongTheCircleStillNeedsTwoClearRuns)
{
    // Off the origin the search round the circle takes over; it keeps the
    // rules of the search about the origin.
    TDCRecordingPlan off;
    off.radius = 1000.0;
    off.radialDistance = 2830.0;
    off.centreX = 150.0;
    off.outerMoves = true;
    auto single = makeDCRecording(off);
    single.resize(std::size_t(off.rest + off.radialMove + off.rest + off.perCircle * 2 + off.rest));
    TDCRecordingPlan shortRuns = off;
    shortRuns.perCircle = 300;
    shortRuns.circles = 1; // a run of 300 points: under 200 filtered values
    const auto brief = makeDCRecording(shortRuns);
    const auto twice = makeDCRecording(off);
    std::vector<TDoublePoint> three = twice;
    three.insert(three.end(), twice.begin() + off.rest, twice.end()); // four runs
    TDCRecordingPlan stillMoving = off;
    stillMoving.rest = 500;
    auto unfinished = makeDCRecording(stillMoving);
    unfinished.resize(unfinished.size() - std::size_t(stillMoving.rest * 2 + stillMoving.radialMove + 100));
    const struct {
        const char* name;
        std::span<const TDoublePoint> pts;
    } cases[] = {
        {"one run only", single},
        {"runs too short", brief},
        {"four runs", three},
        {"recording ends in the second run", unfinished},
    };
    for (const auto& k : cases) {
        TDCSpliter sp;
        sp.Init(k.pts, TDCConfig{});
        EXPECT_FALSE(sp.HasBothCircles()) << k.name;
        EXPECT_TRUE(sp.ForwardResultList().empty()) << k.name;
        EXPECT_TRUE(sp.BidirectionalResultList().empty()) << k.name;
        EXPECT_EQ(sp.Scale(), 0.0) << k.name;
    }
}

TEST(DCSpliter, RunsAlongTheCircleSteps)
{
    // Turn: signed, across the wrap of the angle, points that are not numbers skipped.
    const TDoublePoint centre(10.0, -20.0);
    std::vector<TDoublePoint> cw, line;
    for (int i = 0; i <= 720; ++i) {
        const double t = 0.3 - 4.0 * std::numbers::pi * i / 720.0;
        cw.emplace_back(centre.X + 5.0 * std::cos(t), centre.Y + 5.0 * std::sin(t));
        line.emplace_back(centre.X + 3.0 + 0.01 * i, centre.Y + 3.0 + 0.01 * i);
    }
    cw[100] = TDoublePoint(std::nan(""), 0.0);
    EXPECT_NEAR(TDCSpliter::Turn(cw, 0, 720, centre), -4.0 * std::numbers::pi, 1e-9);
    EXPECT_NEAR(TDCSpliter::Turn(cw, 0, 180, centre), -std::numbers::pi, 1e-9);
    EXPECT_NEAR(TDCSpliter::Turn(line, 0, 720, centre), 0.0, 1e-12);
    EXPECT_EQ(TDCSpliter::Turn(cw, 5, 5, centre), 0.0);
    // Measured about another point inside the circle, whole circles turn as much.
    EXPECT_NEAR(TDCSpliter::Turn(cw, 0, 720, TDoublePoint(12.0, -19.0)), -4.0 * std::numbers::pi, 1e-9);

    // FirstCentre fits the longest stretch (filtered indices, times 2 in points).
    std::vector<TDoublePoint> rec(200, TDoublePoint(0.0, 0.0));
    for (int i = 0; i < 400; ++i)
        rec.emplace_back(centre.X + 5.0 * std::cos(i * 0.01), centre.Y + 5.0 * std::sin(i * 0.01));
    TDoublePoint c;
    EXPECT_TRUE(TDCSpliter::FirstCentre(rec, std::vector<int>{0, 20, 100, 299}, c));
    EXPECT_NEAR(c.X, centre.X, 1e-9);
    EXPECT_NEAR(c.Y, centre.Y, 1e-9);
    EXPECT_FALSE(TDCSpliter::FirstCentre(rec, std::vector<int>{}, c));
    EXPECT_FALSE(TDCSpliter::FirstCentre(rec, std::vector<int>{5}, c));
    EXPECT_FALSE(TDCSpliter::FirstCentre(rec, std::vector<int>{0, 90}, c)); // all one point

    // SearchRuns about the true centre of an off-centre recording: exactly the
    // two runs, the moves between them left out.
    TDCRecordingPlan plan;
    plan.radius = 1000.0;
    plan.radialDistance = 2830.0;
    plan.centreX = 150.0;
    plan.outerMoves = true;
    TDCRecordingBounds b;
    const auto off = makeDCRecording(plan, &b);
    double threshold = -1.0;
    std::vector<int> runs = TDCSpliter::SearchRuns(off, TDoublePoint(150.0, 0.0), threshold);
    EXPECT_GT(threshold, 0.0);
    ASSERT_EQ(runs.size(), 4u);
    TDCSpliter::ExpandSection(runs);
    const int want[4] = {b.forwardStart, b.forwardEnd, b.backwardStart, b.backwardEnd};
    for (int m = 0; m < 4; ++m)
        EXPECT_NEAR(runs[std::size_t(m)], want[m], 4) << m;
    EXPECT_TRUE(TDCSpliter::SearchRuns(std::span(off).first(499), {}, threshold).empty());
    EXPECT_EQ(threshold, 0.0);
}

TEST(DCSpliter, PerfectlyStillRestStillEndsTheMotion)
{
    TDCRecordingPlan plan;
    plan.noise = 0.0;
    const auto rec = makeDCRecording(plan);
    TDCSpliter sp;
    sp.Init(rec, TDCConfig{});
    EXPECT_EQ(sp.MaxVibrationThreshold(), 0.0);
    EXPECT_EQ(sp.DBGSplitIdList().size(), 4u);
    EXPECT_TRUE(sp.HasBothCircles());
}

TEST(DCSpliter, LobedCircleOffTheOriginShowsOnlyItsLobes)
{
    // r = R + A cos 3 theta about (e, 0): the deviation spread is 2A wherever
    // the circle lies; measured from the origin it would be about 2e.
    for (double e : {0.0, 5.0, 20.0, 300.0}) {
        std::vector<TDoublePoint> run;
        for (int i = 0; i < 3600; ++i) {
            const double t = 2.0 * std::numbers::pi * i / 3600.0;
            const double r = 50000.0 + 2.0 * std::cos(3.0 * t);
            run.emplace_back(e + r * std::cos(t), r * std::sin(t));
        }
        TDCSpliter sp;
        TDCFittedCircle circle;
        TCircleFitFailure why = TCircleFitFailure::NotFinite;
        const TDCCircle c = sp.PrepareResultList(run, 0, 3599, circle, why);
        ASSERT_EQ(why, TCircleFitFailure::None);
        ASSERT_EQ(c.size(), run.size());
        EXPECT_NEAR(circle.X, e, 1e-9) << e;
        EXPECT_NEAR(circle.Y, 0.0, 1e-9) << e;
        EXPECT_NEAR(spanOf(c).maxDev - spanOf(c).minDev, 4.0, 1e-9) << e;
        // Point 0 (theta 0) is the top of a lobe, point 600 (60 degrees) the bottom.
        EXPECT_NEAR(c[0].X, 0.0, 1e-9);
        EXPECT_NEAR(c[600].X, 60.0, 1e-9);
        EXPECT_NEAR(c[0].Y - c[600].Y, 4.0, 1e-9);
    }
    // The same through the whole analysis: the runs found by the motion search
    // are not whole circles, so the figure is near 2A, never near 2e.
    for (double e : {0.0, 300.0}) {
        TDCRecordingPlan plan;
        plan.lobeAmp = 2.0;
        plan.noise = 0.0;
        plan.centreX = e;
        plan.radialMove = 0; // radial about the centre is not radial about the origin
        TDCSpliter sp;
        sp.Init(makeDCRecording(plan), TDCConfig{});
        ASSERT_TRUE(sp.HasBothCircles()) << e;
        const TCircularityStandardISO230 iso(sp.ForwardResultList(), sp.BackwardResultList());
        EXPECT_NEAR(iso.GForward(), 4.0, 0.01) << e;
        EXPECT_NEAR(iso.GBackward(), 4.0, 0.01) << e;
        EXPECT_NEAR(iso.GBidirectional(), 4.0, 0.01) << e;
    }
}

TEST(DCSpliter, BothRunsKeepTheOutwardSignAndThePhysicalAngle)
{
    // One bump outward at 90 degrees (physical), in both runs.
    TDCRecordingPlan plan;
    plan.noise = 0.0;
    auto rec = makeDCRecording(plan);
    TDCSpliter probe;
    probe.Init(rec, TDCConfig{});
    ASSERT_EQ(probe.DBGSplitIdList().size(), 4u);
    const auto& m = probe.DBGSplitIdList();
    int bumps = 0;
    for (int run = 0; run < 2; ++run)
        for (int k = m[std::size_t(2 * run)]; k <= m[std::size_t(2 * run + 1)]; ++k) {
            TDoublePoint& p = rec[std::size_t(k)];
            const double a = std::atan2(p.Y, p.X) * 180.0 / std::numbers::pi;
            if (std::abs(a - 90.0) < 0.13) { // one sample a circle
                p.Y += 10.0; // 10 um outward
                ++bumps;
            }
        }
    ASSERT_GE(bumps, 2);
    TDCSpliter sp;
    sp.Init(rec, TDCConfig{});
    ASSERT_TRUE(sp.HasBothCircles());
    for (const TDCCircle* c : {&sp.ForwardResultList()[0], &sp.BackwardResultList()[0]}) {
        const auto top = std::max_element(c->begin(), c->end(), [](auto& a, auto& b) { return a.Y < b.Y; });
        EXPECT_NEAR(top->X, 90.0, 0.2);
        EXPECT_GT(top->Y, 9.0);
    }
}

TEST(DCSpliter, ShortOrUnclearRecordingsGiveNoCircle)
{
    const auto full = makeDCRecording(TDCRecordingPlan{});
    const std::vector<TDoublePoint> rest500(500, TDoublePoint(100.0, 100.0));
    TDCRecordingPlan oneRun;
    oneRun.circles = 2;
    auto single = makeDCRecording(oneRun);
    single.resize(std::size_t(oneRun.rest + oneRun.perCircle * 2 + oneRun.rest)); // forward run only
    TDCRecordingPlan shortRuns;
    shortRuns.perCircle = 300; // a run of 600 points: 300 filtered values... each run ok
    shortRuns.circles = 1;     // a run of 300 points: under 200 filtered values
    const auto brief = makeDCRecording(shortRuns);
    const struct {
        const char* name;
        std::span<const TDoublePoint> pts;
    } cases[] = {
        {"empty", {}},
        {"500 points", std::span(full).first(500)},
        {"500 points at rest", rest500},
        {"one run only", single},
        {"runs too short", brief},
    };
    for (const auto& k : cases) {
        TDCSpliter sp;
        sp.Init(k.pts, TDCConfig{});
        EXPECT_FALSE(sp.HasBothCircles()) << k.name;
        EXPECT_TRUE(sp.ForwardResultList().empty()) << k.name;
        EXPECT_TRUE(sp.BackwardResultList().empty()) << k.name;
        EXPECT_EQ(sp.Scale(), 0.0) << k.name;
    }
    // A result does not survive the next analysis.
    TDCSpliter sp;
    sp.Init(full, TDCConfig{});
    ASSERT_TRUE(sp.HasBothCircles());
    sp.Init(std::span(full).first(500), TDCConfig{});
    EXPECT_FALSE(sp.HasBothCircles());
    EXPECT_TRUE(sp.DBGSplitIdList().empty());
    EXPECT_EQ(sp.Scale(), 0.0);
}

TEST(DCSpliter, FilterSearchAndMarkerSteps)
{
    // Pair means, the wrap replaced by the value before it.
    const std::vector<double> d{0.01, 0.01, 0.004, 0.002, 6.2, 6.2, 0.0, 0.002, 0.5};
    const auto f = TDCSpliter::FilterData(d);
    ASSERT_EQ(f.size(), 4u);
    EXPECT_DOUBLE_EQ(f[0], 0.01);
    EXPECT_DOUBLE_EQ(f[1], 0.003);
    EXPECT_DOUBLE_EQ(f[2], 0.003);
    EXPECT_DOUBLE_EQ(f[3], 0.001);
    EXPECT_EQ(TDCSpliter::FilterData(std::vector<double>{7.0, 7.0})[0], 0.0);
    EXPECT_TRUE(TDCSpliter::Derivative(std::vector<double>{1.0}).empty());

    std::vector<double> win(300, 0.001);
    win[100] = -0.004;
    win[260] = 1.0; // outside the 250 values
    EXPECT_DOUBLE_EQ(TDCSpliter::CalcMaxVibrationThreshold(win, 0), 2.05 * 0.004);
    EXPECT_EQ(TDCSpliter::CalcMaxVibrationThreshold(win, 400), 0.0);

    const std::vector<double> speed{0, 0.5, 2, 2, 1, 0.2, 3, 1, 0};
    EXPECT_EQ(TDCSpliter::SearchSections(speed, 1.0), (std::vector<int>{2, 5, 6, 8}));

    const struct {
        std::vector<int> in, out;
    } thin[] = {
        {{10, 500, 900}, {}},
        {{10, 500, 900, 1300}, {10, 500, 900, 1300}},
        {{10, 100, 500, 650, 900, 1300}, {10, 500, 900, 1300}},
        {{10, 209, 210, 600}, {10, 210, 600}},
    };
    for (const auto& k : thin) {
        std::vector<int> m = k.in;
        TDCSpliter::FindProperSectionMarkes(m);
        EXPECT_EQ(m, k.out);
    }
    // PrepareData is the filtered derivative of the angles from +Y, also for
    // odd and even counts and across the wrap of the angle.
    for (std::size_t n : {0u, 1u, 2u, 3u, 700u, 701u}) {
        std::vector<TDoublePoint> pts;
        std::vector<double> angles;
        for (std::size_t k = 0; k < n; ++k) {
            const double t = 3.0 - 0.011 * double(k) + 0.003 * double(k % 3);
            pts.emplace_back(100.0 * std::sin(t), 100.0 * std::cos(t));
            angles.push_back(std::atan2(pts.back().X, pts.back().Y));
        }
        EXPECT_EQ(TDCSpliter::PrepareData(pts), TDCSpliter::FilterData(TDCSpliter::Derivative(angles))) << n;
    }

    std::vector<int> m{1, 5};
    TDCSpliter::ExpandSection(m);
    EXPECT_EQ(m, (std::vector<int>{2, 10}));
}

TEST(DCSpliter, PolarCoordinates)
{
    const struct {
        TDoublePoint p, centre;
        double angleDeg, r;
    } cases[] = {
        {{0, 0}, {}, 0, 0},      {{0, -5}, {}, 270, 5},     {{5, 0}, {}, 0, 5},
        {{-2, 0}, {}, 180, 2},   {{1, 1}, {}, 45, M_SQRT2}, {{13, 2}, {3, 2}, 0, 10},
        {{3, -8}, {3, 2}, 270, 10},
    };
    for (const auto& k : cases) {
        const TDoublePoint q = TDCSpliter::CartesianCoordinateToPolar(k.p, k.centre);
        EXPECT_NEAR(q.X * 180.0 / std::numbers::pi, k.angleDeg, 1e-12) << k.p.X << "," << k.p.Y;
        EXPECT_NEAR(q.Y, k.r, 1e-12);
    }
}

TEST(DCSpliter, InvalidPointsAreLeftOutNeverANumberOnScreen)
{
    auto rec = makeDCRecording(TDCRecordingPlan{});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t k = 700; k < rec.size(); k += 97)
        rec[k] = TDoublePoint(nan, nan);
    TDCSpliter sp;
    sp.Init(rec, TDCConfig{});
    ASSERT_TRUE(sp.HasBothCircles());
    for (const TDCCircle* c : {&sp.ForwardResultList()[0], &sp.BackwardResultList()[0]})
        for (const TDoublePoint& p : *c)
            ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
    EXPECT_TRUE(std::isfinite(sp.Scale()));
    EXPECT_LT(sp.Scale(), 0.2);
}

TEST(CircularityISO230, BothRunsAboutOneCentreShowWhatSeparatesThem)
{
    // Forward about (0, 0) with radius 1000, backward shifted and resized:
    // each run alone is round, but the two paths lie apart by up to
    // |shift| + |radius change|, which is the figure of both runs.
    const struct {
        double dx, dy, dr, both;
    } cases[] = {
        {0.0, 0.0, 0.0, 0.0}, {1.0, 0.0, -1.0, 2.0}, {1.0, 0.0, 0.0, 1.0},
        {0.0, 0.0, -1.0, 1.0}, {0.0, -2.0, 0.5, 2.5}, {0.6, 0.8, 0.0, 1.0},
    };
    for (const auto& k : cases) {
        TDCRecordingPlan plan;
        plan.radius = 1000.0;
        plan.radialDistance = 2830.0;
        plan.noise = 0.0;
        plan.backwardShiftX = k.dx;
        plan.backwardShiftY = k.dy;
        plan.backwardRadiusChange = k.dr;
        TDCSpliter sp;
        sp.Init(makeDCRecording(plan), TDCConfig{});
        ASSERT_TRUE(sp.HasBothCircles()) << k.dx << " " << k.dy << " " << k.dr;
        ASSERT_EQ(sp.BidirectionalResultList().size(), 1u);
        EXPECT_EQ(sp.BidirectionalResultList()[0].size(),
                  sp.ForwardResultList()[0].size() + sp.BackwardResultList()[0].size());
        // Each run keeps its own centre.
        EXPECT_NEAR(sp.ForwardCircle().X, 0.0, 1e-6);
        EXPECT_NEAR(sp.BackwardCircle().X, k.dx, 1e-6);
        EXPECT_NEAR(sp.BackwardCircle().Y, k.dy, 1e-6);
        EXPECT_NEAR(sp.BackwardCircle().R, 1000.0 + k.dr, 1e-6);
        const TCircularityStandardISO230 iso(sp);
        ASSERT_TRUE(iso.valid());
        EXPECT_NEAR(iso.GForward(), 0.0, 1e-6);
        EXPECT_NEAR(iso.GBackward(), 0.0, 1e-6);
        EXPECT_NEAR(iso.FMinForward(), 0.0, 1e-6);
        EXPECT_NEAR(iso.FMaxBackward(), 0.0, 1e-6);
        EXPECT_NEAR(iso.GBidirectional(), k.both, 0.01) << k.dx << " " << k.dy << " " << k.dr;
        EXPECT_EQ(iso.D(), iso.GBidirectional());
        // The one centre lies between the two.
        EXPECT_NEAR(sp.BidirectionalCircle().X, k.dx / 2.0, 0.01);
        EXPECT_NEAR(sp.BidirectionalCircle().R, 1000.0 + k.dr / 2.0, 0.01);
    }

    // Without a list of both runs about one centre there is no figure.
    const std::vector<TDCCircle> one{circleOf({0.5, -1.5})};
    const std::vector<TDCCircle> none;
    const TCircularityStandardISO230 z(one, one, none);
    EXPECT_FALSE(z.valid());
    EXPECT_EQ(z.GForward(), 0.0);
    EXPECT_EQ(z.GBidirectional(), 0.0);
    const TCircularityStandardISO230 w(one, one, std::vector<TDCCircle>{circleOf({-3.0, 4.0})});
    EXPECT_TRUE(w.valid());
    EXPECT_DOUBLE_EQ(w.GForward(), 2.0);
    EXPECT_DOUBLE_EQ(w.GBidirectional(), 7.0);
    EXPECT_DOUBLE_EQ(w.D(), 7.0);
}

TEST(CircularityISO230, FiguresOfTheTwoRuns)
{
    const std::vector<TDCCircle> fwd{circleOf({0.5, -1.5, 2.0, 0.0})};
    const std::vector<TDCCircle> bwd{circleOf({-0.5, 1.0, 0.25})};
    const TCircularityStandardISO230 iso(fwd, bwd);
    EXPECT_TRUE(iso.valid());
    EXPECT_DOUBLE_EQ(iso.FMinForward(), -1.5);
    EXPECT_DOUBLE_EQ(iso.FMaxForward(), 2.0);
    EXPECT_DOUBLE_EQ(iso.FMinBackward(), -0.5);
    EXPECT_DOUBLE_EQ(iso.FMaxBackward(), 1.0);
    EXPECT_DOUBLE_EQ(iso.GForward(), 3.5);
    EXPECT_DOUBLE_EQ(iso.GBackward(), 1.5);
    EXPECT_DOUBLE_EQ(iso.GBidirectional(), 3.5);
    EXPECT_DOUBLE_EQ(iso.D(), 3.5);

    // The backward run reaching further both ways widens the bidirectional figure.
    const TCircularityStandardISO230 wide(fwd, std::vector<TDCCircle>{circleOf({-2.5, 2.25})});
    EXPECT_DOUBLE_EQ(wide.GBidirectional(), 4.75);

    const TCircularityStandardISO230 flat(std::vector<TDCCircle>{circleOf({0.7, 0.7, 0.7})}, bwd);
    EXPECT_DOUBLE_EQ(flat.GForward(), 0.0);

    const std::vector<TDCCircle> none;
    const std::vector<TDCCircle> two{circleOf({1, 2}), circleOf({3, 4})};
    for (const auto& [f, b] : {std::pair{&none, &bwd}, std::pair{&fwd, &none}, std::pair{&two, &bwd}}) {
        const TCircularityStandardISO230 z(*f, *b);
        EXPECT_FALSE(z.valid());
        for (double v : {z.GForward(), z.GBackward(), z.GBidirectional(), z.D(), z.FMinForward(), z.FMaxForward(),
                         z.FMinBackward(), z.FMaxBackward()})
            EXPECT_EQ(v, 0.0);
    }
}
