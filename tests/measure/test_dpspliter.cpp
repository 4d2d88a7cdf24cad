// The continuous-run splitter on synthetic recordings with a known feed rate,
// scale error and backlash.

#include "measure/dynamic/dpspliter.h"
#include "tests/support/dprecording.h"

#include <QtXml/QDomDocument>
#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <iomanip>
#include <limits>

namespace zyl {
namespace {

using testsupport::makeDPRecording;
using testsupport::TDPRecordingPlan;

TDPConfig config1D(double start, double end)
{
    TDPConfig c;
    c.Axis1().StartPoint = start;
    c.Axis1().EndPoint = end;
    return c;
}

bool allFinite(const TDPData& d)
{
    for (int i = 0; i < d.Count(); ++i) {
        if (!std::isfinite(d[i].X) || !std::isfinite(d[i].Y))
            return false;
    }
    return true;
}

void expectSameData(const TDPData& a, const TDPData& b)
{
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i) {
        EXPECT_EQ(a[i].X, b[i].X) << i;
        EXPECT_EQ(a[i].Y, b[i].Y) << i;
    }
}

void expectSameResults(const TDPSpliter& a, const TDPSpliter& b)
{
    EXPECT_EQ(a.Feedrate(), b.Feedrate());
    EXPECT_EQ(a.MeasuredDistance(), b.MeasuredDistance());
    EXPECT_EQ(a.Backlash(), b.Backlash());
    EXPECT_EQ(a.ErrorMinError(), b.ErrorMinError());
    EXPECT_EQ(a.ErrorMaxError(), b.ErrorMaxError());
    ASSERT_EQ(a.ResultList().size(), b.ResultList().size());
    for (std::size_t i = 0; i < a.ResultList().size(); ++i)
        expectSameData(a.ResultList()[i], b.ResultList()[i]);
    expectSameData(a.AvgDataForward(), b.AvgDataForward());
    expectSameData(a.AvgDataBackward(), b.AvgDataBackward());
    EXPECT_EQ(a.FDBGViewIdList, b.FDBGViewIdList);
}

void expectCleared(const TDPSpliter& s)
{
    EXPECT_TRUE(s.ResultList().empty());
    EXPECT_EQ(s.AvgDataForward().Count(), 0);
    EXPECT_EQ(s.AvgDataBackward().Count(), 0);
    EXPECT_EQ(s.Backlash(), 0.0);
    EXPECT_EQ(s.Feedrate(), 0.0);
    EXPECT_EQ(s.GetFeedrate(), "0");
    EXPECT_EQ(s.MeasuredDistance(), 0.0);
    EXPECT_EQ(s.ErrorMinError(), 2147483647.0);
    EXPECT_EQ(s.ErrorMaxError(), -2147483648.0);
}

// ---------------------------------------------------------------- injected values

struct InjectedCase {
    const char* name;
    TDPRecordingPlan plan;
};

TDPRecordingPlan plan(double feed, double length, double scale, double backlash, int passes)
{
    TDPRecordingPlan s;
    s.feedMmMin = feed;
    s.length = length;
    s.scaleError = scale;
    s.backlash = backlash;
    s.asymmetry = backlash / 4.0;
    s.passes = passes;
    return s;
}

TEST(DPSpliterRecording, GivesTheInjectedFeedDistanceAndBacklash)
{
    std::vector<InjectedCase> cases = {
        {"1000 mm/min, 4 passes", plan(1000.0, 100.0, 2e-4, 0.012, 4)},
        {"3000 mm/min, 6 passes, shrinking", plan(3000.0, 250.0, -1e-4, 0.005, 6)},
        {"2 passes", plan(2000.0, 120.0, 3e-4, 0.008, 2)},
        {"5 passes (forward mean of three)", plan(1500.0, 80.0, 1e-4, 0.010, 5)},
        {"12000 mm/min, short lead-in and tail", plan(12000.0, 600.0, 5e-5, 0.020, 4)},
        {"10000 mm/min, margin reaches past both ends", plan(10000.0, 400.0, 1e-4, 0.015, 4)},
    };
    cases[4].plan.leadInS = 1.2;
    cases[4].plan.tailS = 2.5;
    cases[5].plan.leadInS = 1.05;
    cases[5].plan.tailS = 2.2;

    for (const InjectedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TDPRecordingPlan& sp = c.plan;
        const std::vector<double> rec = makeDPRecording(sp);
        TDPSpliter s;
        ASSERT_TRUE(s.Init(rec, config1D(0.0, sp.length)));
        ASSERT_EQ(s.ResultList().size(), std::size_t(sp.passes));

        // Feed from the middle window of the first pass: noise / window only.
        EXPECT_NEAR(s.Feedrate(), sp.feedMmMin, sp.feedMmMin * 2e-4);
        // Forward moves are shorter by the asymmetry, backward ones longer: an
        // odd number of passes has one short move more.
        const double travelled = sp.length * (1.0 + sp.scaleError)
            - sp.asymmetry * double(sp.passes % 2) / double(sp.passes);
        EXPECT_NEAR(s.MeasuredDistance(), travelled, 3 * sp.noise);
        EXPECT_NEAR(s.TrendLineInclination(), travelled - sp.length, 3 * sp.noise);
        EXPECT_NEAR(s.Backlash(), sp.backlash, 3 * sp.noise);
        EXPECT_NEAR(s.BacklashStartPosition(), -(sp.backlash + sp.asymmetry), 3 * sp.noise);
        EXPECT_NEAR(s.BacklashStopPosition(), -(sp.backlash - sp.asymmetry), 3 * sp.noise);
        for (int id : s.FDBGCalcIdList) {
            EXPECT_GE(id, 0);
            EXPECT_LT(id, int(rec.size()));
        }

        // The forward mean rises with the scale error along the travel
        // (error = position x (travelled - programmed) / travelled).
        const double scale = (travelled - sp.length) / travelled;
        const TDPData& fwd = s.AvgDataForward();
        const TDPData& bwd = s.AvgDataBackward();
        ASSERT_GE(fwd.Count(), 200);
        ASSERT_EQ(bwd.Count(), fwd.Count());
        const int last = fwd.Count() - 1;
        const double slope = (fwd[last].Y - fwd[0].Y) / (fwd[last].X - fwd[0].X);
        EXPECT_NEAR(slope, scale, 2e-6);
        EXPECT_NEAR(fwd[0].Y, 0.0, 3 * sp.noise);
        // Positions from the start point towards the end point; the backward
        // mean runs back from the end point.
        EXPECT_GT(fwd[0].X, 0.0);
        EXPECT_LT(fwd[last].X, sp.length);
        EXPECT_LT(fwd[0].X, fwd[last].X);
        EXPECT_EQ(bwd[0].X, fwd[last].X);
        EXPECT_EQ(bwd[last].X, fwd[0].X);
        // Backward passes carry the return difference, from the far end's at
        // the end point to the start end's at the start point.
        EXPECT_NEAR(bwd[0].Y - fwd[last].Y, -(sp.backlash - sp.asymmetry), 0.1 * sp.backlash);
        EXPECT_NEAR(bwd[last].Y - fwd[0].Y, -(sp.backlash + sp.asymmetry), 0.1 * sp.backlash);
        // Forward mean over the even passes, backward mean over the odd ones,
        // read from the end point back.
        const auto& passes = s.ResultList();
        for (int r = 0; r <= last; ++r) {
            double sumF = 0.0, sumB = 0.0;
            for (std::size_t i = 0; i < passes.size(); ++i)
                (i % 2 == 0 ? sumF : sumB) += passes[i][r].Y;
            ASSERT_EQ(fwd[r].Y, sumF / double((passes.size() + 1) / 2)) << r;
            ASSERT_EQ(bwd[last - r].Y, sumB / double(passes.size() / 2)) << r;
            ASSERT_EQ(passes[1][r].X, fwd[r].X);
        }
        EXPECT_LE(s.ErrorMinError(), std::min(fwd[0].Y, bwd[0].Y));
        EXPECT_GE(s.ErrorMaxError(), std::max(fwd[last].Y, bwd[last].Y));
    }
}

TEST(DPSpliterRecording, ShortPassesStaySmoothedAndFinite)
{
    // About 1200 and 2000 points per error series: a smoothing factor of
    // 3250/c would make the recursion grow without bound below 1625 points
    // and amplify the noise above that.
    for (double length : {22.0, 36.0}) {
        SCOPED_TRACE(length);
        const TDPRecordingPlan sp = plan(1000.0, length, 2e-4, 0.010, 4);
        const std::vector<double> rec = makeDPRecording(sp);
        TDPSpliter s;
        ASSERT_TRUE(s.Init(rec, config1D(0.0, sp.length)));
        ASSERT_EQ(s.FDBGViewIdList.size(), 8u);
        const int points = s.FDBGViewIdList[1] - s.FDBGViewIdList[0];
        EXPECT_LT(points, 2300);
        for (const TDPData& d : s.ResultList())
            EXPECT_TRUE(allFinite(d));
        EXPECT_NEAR(s.Backlash(), sp.backlash, 3 * sp.noise);
        // The forward mean follows the scale error within the noise.
        const TDPData& fwd = s.AvgDataForward();
        ASSERT_GT(fwd.Count(), 100);
        const double scale = (s.MeasuredDistance() - sp.length) / s.MeasuredDistance();
        for (int i = 0; i < fwd.Count(); ++i)
            ASSERT_NEAR(fwd[i].Y - fwd[0].Y, scale * (fwd[i].X - fwd[0].X), 3 * sp.noise) << i;
    }
}

// ---------------------------------------------------------------- rest around a move

// A run whose ramps take `accel` m/s^2 (the peak for S-shaped ramps), with about
// 2.5 s at full speed in every pass.
TDPRecordingPlan rampPlan(double feed, double accel, bool sRamp)
{
    const double speed = feed / 60000.0;   // m/s
    TDPRecordingPlan sp = plan(feed, 0.0, 3e-4, 0.006, 4);
    sp.sRamp = sRamp;
    sp.accelS = (sRamp ? 1.5 : 1.0) * speed / accel;
    // Two ramps cover speed x ramp time; round the length up to 10 mm.
    sp.length = std::ceil(speed * 1000.0 * (sp.accelS + 2.5) / 10.0) * 10.0;
    return sp;
}

// Distance and return differences between the rest positions before and
// after every pass, as the recording plan builds them.
void expectInjectedRest(const TDPSpliter& s, const TDPRecordingPlan& sp, double tol)
{
    const double travelled = sp.length * (1.0 + sp.scaleError)
        - sp.asymmetry * double(sp.passes % 2) / double(sp.passes);
    EXPECT_NEAR(s.MeasuredDistance(), travelled, tol);
    EXPECT_NEAR(s.TrendLineInclination(), travelled - sp.length, tol);
    EXPECT_NEAR(s.BacklashStartPosition(), -(sp.backlash + sp.asymmetry), tol);
    EXPECT_NEAR(s.BacklashStopPosition(), -(sp.backlash - sp.asymmetry), tol);
    EXPECT_NEAR(s.Backlash(), sp.backlash, tol);
}

TEST(DPSpliterRest, ReadWhereTheAxisStandsStillWhateverTheRamp)
{
    constexpr double kTol = 1e-3;   // 1 um
    for (bool sRamp : {false, true}) {
        for (double feed : {1000.0, 2500.0, 5000.0, 10000.0}) {
            for (double accel : {0.2, 0.5, 1.0, 2.0}) {
                const TDPRecordingPlan sp = rampPlan(feed, accel, sRamp);
                SCOPED_TRACE(testing::Message() << std::setprecision(4) << (sRamp ? "S-shaped " : "linear ")
                                                << feed << " mm/min, " << accel << " m/s^2, " << sp.length
                                                << " mm");
                const std::vector<double> rec = makeDPRecording(sp);
                TDPSpliter s;
                ASSERT_TRUE(s.Init(rec, config1D(0.0, sp.length)));
                ASSERT_EQ(s.ResultList().size(), std::size_t(sp.passes));
                expectInjectedRest(s, sp, kTol);
                ASSERT_EQ(s.FDBGCalcIdList.size(), 2u * std::size_t(sp.passes));
                for (int id : s.FDBGCalcIdList) {
                    EXPECT_GE(id, 0);
                    EXPECT_LT(id, int(rec.size()));
                }
            }
        }
    }
}

TEST(DPSpliterRest, ShortDwellsAndShortEndsOfTheRecording)
{
    struct Case {
        const char* name;
        TDPRecordingPlan plan;
    };
    std::vector<Case> cases;
    {
        // 83 ms ramps at 5000 mm/min: the move began before 4 % of the pass.
        TDPRecordingPlan sp = plan(5000.0, 100.0, 0.0, -0.0007, 4);
        sp.asymmetry = 0.0;
        sp.accelS = 0.083;
        cases.push_back({"5000 mm/min, 1 m/s^2", sp});
    }
    {
        // Arrival held for 1 s only: 2 s after full speed the axis is already
        // settling towards the next move.
        TDPRecordingPlan sp = rampPlan(3000.0, 0.5, true);
        sp.holdS = 1.0;
        sp.restS = 1.0;
        cases.push_back({"S-shaped, 1 s dwells", sp});
    }
    {
        // Margin of 1.5 s at high feed rates: it stays on the rest.
        TDPRecordingPlan sp = rampPlan(12000.0, 0.3, true);
        sp.holdS = 2.0;
        sp.restS = 1.2;
        sp.leadInS = 1.2;
        sp.tailS = 1.5;
        cases.push_back({"S-shaped, 12000 mm/min, short rests and ends", sp});
    }
    {
        // The rest band follows the noise of the head at rest.
        TDPRecordingPlan sp = rampPlan(2500.0, 0.2, false);
        sp.passes = 5;
        sp.noise = 2e-4;
        cases.push_back({"5 passes, noisier head", sp});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> rec = makeDPRecording(c.plan);
        TDPSpliter s;
        ASSERT_TRUE(s.Init(rec, config1D(0.0, c.plan.length)));
        ASSERT_EQ(s.ResultList().size(), std::size_t(c.plan.passes));
        expectInjectedRest(s, c.plan, std::max(1e-3, 3 * c.plan.noise));
        for (int id : s.FDBGCalcIdList) {
            EXPECT_GE(id, 0);
            EXPECT_LT(id, int(rec.size()));
        }
    }
}

// A run may start moving at its first sample (the operator pressed Start
// as the program began) or end before a second of rest: the rest threshold
// and band come from the rest the recording holds, not from its first second.
TEST(DPSpliterRest, ARunThatMovesFromItsFirstSampleIsAnalysed)
{
    for (double leadIn : {0.0, 0.3}) {
        SCOPED_TRACE(testing::Message() << leadIn << " s at rest before the first move");
        TDPRecordingPlan sp = plan(2000.0, 100.0, 3e-4, 0.008, 4);
        sp.leadInS = leadIn;
        const std::vector<double> rec = makeDPRecording(sp);
        TDPSpliter s;
        ASSERT_TRUE(s.Init(rec, config1D(0.0, sp.length)));
        ASSERT_EQ(s.ResultList().size(), std::size_t(sp.passes));
        EXPECT_NEAR(s.Feedrate(), sp.feedMmMin, sp.feedMmMin * 2e-4);
        // Without a rest before the first move its start is read at the
        // first sample, a ramp step away: to a micrometre, as for ramps.
        expectInjectedRest(s, sp, 1e-3);
        // The threshold is the jitter's, far below a step at full speed.
        EXPECT_LT(s.MaxVibrationThreshold(), 3 * sp.noise * 1.05);
    }
}

// ---------------------------------------------------------------- sign

TEST(DPSpliterRecording, NegativeRecordingIsAnalysedWithoutChangingIt)
{
    TDPRecordingPlan sp = plan(2000.0, 150.0, 1e-4, 0.01, 4);
    const std::vector<double> positive = makeDPRecording(sp);
    sp.sign = -1.0;
    std::vector<double> negative = makeDPRecording(sp);
    const std::vector<double> asMeasured = negative;

    TDPSpliter plus, minus, again;
    ASSERT_TRUE(plus.Init(positive, config1D(0.0, sp.length)));
    ASSERT_TRUE(minus.Init(negative, config1D(0.0, sp.length)));
    EXPECT_EQ(plus.SignFactor(), 1.0);
    EXPECT_EQ(minus.SignFactor(), -1.0);
    EXPECT_EQ(negative, asMeasured);   // the store keeps the samples as measured
    expectSameResults(plus, minus);

    ASSERT_TRUE(again.Init(negative, config1D(0.0, sp.length)));
    EXPECT_EQ(negative, asMeasured);
    expectSameResults(minus, again);
}

TEST(DPSpliterRecording, PositionsFollowTheConfiguredDirection)
{
    const TDPRecordingPlan sp = plan(2000.0, 100.0, 1e-4, 0.01, 4);
    const std::vector<double> rec = makeDPRecording(sp);
    struct Case {
        double start, end;
        double firstNear, lastNear;   // of the forward mean's positions
        double errorSign;   // 0: errors not comparable
    };
    // Equal points: the positions are the readings themselves.
    const Case cases[] = {
        {0.0, 100.0, 0.0, 100.0, 1.0},
        {50.0, 150.0, 50.0, 150.0, 1.0},
        {150.0, 50.0, 150.0, 50.0, -1.0},
        {20.0, 20.0, 20.0, 120.0, 0.0},
    };
    TDPSpliter ref;
    ASSERT_TRUE(ref.Init(rec, config1D(0.0, 100.0)));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.end);
        TDPSpliter s;
        ASSERT_TRUE(s.Init(rec, config1D(c.start, c.end)));
        const TDPData& fwd = s.AvgDataForward();
        ASSERT_GT(fwd.Count(), 2);
        // Within the settling length of the ends.
        EXPECT_NEAR(fwd[0].X, c.firstNear, 5.0);
        EXPECT_NEAR(fwd[fwd.Count() - 1].X, c.lastNear, 5.0);
        if (c.errorSign != 0.0) {
            EXPECT_EQ(fwd[1].Y, c.errorSign * ref.AvgDataForward()[1].Y);
        }
    }
}

// A test read from a file: the mode and the three axes' ranges.
TDPConfig configOf(int mode, std::array<std::array<double, 2>, 3> axes)
{
    QString xml = QStringLiteral("<File><DPConfig><DPMode>%1</DPMode>").arg(mode);
    for (int a = 0; a < 3; ++a)
        xml += QStringLiteral("<DPAxisConfigAxis%1><StartPoint>%2</StartPoint><EndPoint>%3</EndPoint>"
                              "</DPAxisConfigAxis%1>")
                   .arg(a + 1)
                   .arg(axes[a][0])
                   .arg(axes[a][1]);
    xml += QStringLiteral("</DPConfig></File>");
    QDomDocument doc;
    EXPECT_TRUE(bool(doc.setContent(xml)));
    TDPConfig c;
    c.LoadFromXML(doc.documentElement());
    return c;
}

TEST(DPSpliterRecording, DiagonalRunsAreMeasuredAgainstTheDiagonal)
{
    struct Case {
        const char* name;
        int mode;
        std::array<std::array<double, 2>, 3> axes;
        double nominal;   // programmed length of the move
    };
    // The recording travels the nominal length with a 20 um/m scale error.
    const Case cases[] = {
        {"plane diagonal", 1, {{{0, 300}, {0, 400}, {0, 0}}}, 500.0},
        {"plane diagonal, axis 1 running down", 1, {{{300, 0}, {0, 400}, {0, 0}}}, 500.0},
        {"plane diagonal from an offset corner", 1, {{{100, 400}, {-50, 350}, {0, 0}}}, 500.0},
        {"space diagonal", 2, {{{0, 200}, {0, 300}, {0, 600}}}, 700.0},
        {"1D test: axes 2 and 3 do not count", 0, {{{0, 300}, {0, 400}, {0, 600}}}, 300.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TDPConfig config = configOf(c.mode, c.axes);
        ASSERT_EQ(int(config.Mode()), c.mode);
        TDPRecordingPlan sp = plan(3000.0, c.nominal, 2e-5, 0.01, 2);
        sp.asymmetry = 0.0025;
        const std::vector<double> rec = makeDPRecording(sp);
        TDPSpliter s;
        ASSERT_TRUE(s.Init(rec, config));
        const double travelled = c.nominal * (1.0 + sp.scaleError);
        EXPECT_NEAR(s.MeasuredDistance(), travelled, 3 * sp.noise);
        EXPECT_NEAR(s.TrendLineInclination(), travelled - c.nominal, 3 * sp.noise);
        // The error grows by the scale error along the move, 10 to 14 um at
        // its end, not by the difference to one axis' share.
        const TDPData& fwd = s.AvgDataForward();
        ASSERT_GE(fwd.Count(), 200);
        const int last = fwd.Count() - 1;
        EXPECT_NEAR((fwd[last].Y - fwd[0].Y) / (fwd[last].X - fwd[0].X), sp.scaleError, 2e-6);
        EXPECT_LT(std::fabs(s.ErrorMaxError()), 0.05);
        EXPECT_LT(std::fabs(s.ErrorMinError()), 0.05);
        // A diagonal's positions run from 0 to its length (within the
        // settling length at each end).
        if (c.mode != 0) {
            EXPECT_NEAR(fwd[0].X, 0.0, 15.0);
            EXPECT_NEAR(fwd[last].X, c.nominal, 15.0);
        }
    }
}

// ---------------------------------------------------------------- no pass

// Rest, then `passes` moves of `steps` steps at a constant 1/60 mm per sample,
// with rests between them that differ at the two ends.
std::vector<double> blockRecording(int steps, int passes)
{
    std::vector<double> s;
    double pos = 0.0;
    auto rest = [&](int n) {
        for (int i = 0; i < n; ++i)
            s.push_back(pos);
    };
    rest(3000);
    for (int k = 0; k < passes; ++k) {
        // Backward moves travel 6 um further.
        const double step = k % 2 == 0 ? 1.0 / 60.0 : -(1.0 / 60.0 + 0.006 / steps);
        for (int i = 0; i < steps; ++i) {
            pos += step;
            s.push_back(pos);
        }
        rest(4000);
        pos += k % 2 == 0 ? -0.004 : 0.006;
        rest(3000);
    }
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] += i % 2 == 0 ? 1e-6 : -1e-6;
    return s;
}

TEST(DPSpliterRecording, PassBoundsMustLieMoreThan600StepsApart)
{
    TDPSpliter s;
    // 602 steps at full speed: bounds 601 apart.
    ASSERT_TRUE(s.Init(blockRecording(602, 4), config1D(0.0, 10.0)));
    ASSERT_EQ(s.FDBGSplitIdList.size(), 8u);
    EXPECT_EQ(s.FDBGSplitIdList[1] - s.FDBGSplitIdList[0], 601);
    EXPECT_EQ(s.ResultList().size(), 4u);

    ASSERT_TRUE(s.Init(blockRecording(601, 4), config1D(0.0, 10.0)));
    EXPECT_TRUE(s.FDBGSplitIdList.empty());
    expectCleared(s);
}

TEST(DPSpliterRecording, NoPassClearsTheEarlierResults)
{
    const TDPRecordingPlan good = plan(1000.0, 100.0, 2e-4, 0.012, 4);
    TDPRecordingPlan single = good;
    single.passes = 1;
    std::vector<double> short1000 = makeDPRecording(good);
    short1000.resize(1000);
    // Moves within the first 999 steps: still fewer than 1000 steps.
    for (int i = 500; i < 1000; ++i)
        short1000[std::size_t(i)] = (i - 500) / 60.0;

    struct Case {
        const char* name;
        std::vector<double> rec;
    };
    const Case cases[] = {
        {"1000 samples", short1000},
        {"at rest", std::vector<double>(20000, 1.25)},
        {"a single pass", makeDPRecording(single)},
        {"empty", {}},
    };
    const std::vector<double> goodRec = makeDPRecording(good);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDPSpliter s;
        ASSERT_TRUE(s.Init(goodRec, config1D(0.0, good.length)));
        ASSERT_FALSE(s.ResultList().empty());
        ASSERT_NE(s.Backlash(), 0.0);
        EXPECT_TRUE(s.Init(c.rec, config1D(0.0, good.length)));
        expectCleared(s);
    }
}

TEST(DPSpliterRecording, NonFiniteSamplesFailTheAnalysis)
{
    const TDPRecordingPlan good = plan(1000.0, 100.0, 2e-4, 0.012, 4);
    const std::vector<double> goodRec = makeDPRecording(good);
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       1.7e308}) {
        SCOPED_TRACE(bad);
        std::vector<double> rec = goodRec;
        rec[20000] = bad;
        rec[20001] = -1.7e308;
        TDPSpliter s;
        ASSERT_TRUE(s.Init(goodRec, config1D(0.0, good.length)));
        EXPECT_FALSE(s.Init(rec, config1D(0.0, good.length)));
        expectCleared(s);
    }
}

// ---------------------------------------------------------------- heads read to the count

// The recording as a head delivers it: whole counts of 1e-7 mm, the plan's
// own noise switched off; `jitter` counts either way in the first second
// only, 0 for a head whose reading does not move at rest. Its later rests
// are steady to the count, so the rest the thresholds are taken from (the
// quietest the recording holds) gives a threshold of 0 either way.
std::vector<double> countedRecording(TDPRecordingPlan sp, int jitter)
{
    sp.noise = 0.0;
    std::vector<double> rec = makeDPRecording(sp);
    for (std::size_t i = 0; i < rec.size(); ++i) {
        auto counts = std::llround(rec[i] * 1e7);
        if (i < 1000 && jitter > 0)
            counts += std::int64_t((i * 7) % std::size_t(2 * jitter + 1)) - jitter;
        rec[i] = double(counts) * 1e-7;
    }
    return rec;
}

// Whether a pass was measured is decided by the passes, never by the values
// the rest positions give: the return differences of both ends may be the
// same to the count (an axis without backlash, or with the same backlash at
// both ends), and a head that reads the same count at rest gives a rest
// threshold of 0.
TEST(DPSpliterRecording, RestAndReturnDifferencesSameToTheCountAreAnalysed)
{
    struct Case {
        const char* name;
        TDPRecordingPlan plan;
        int jitter;
    };
    TDPRecordingPlan noBacklash = plan(1000.0, 100.0, 2e-4, 0.0, 4);
    TDPRecordingPlan sameAtBothEnds = plan(2000.0, 150.0, -1e-4, 0.012, 4);
    sameAtBothEnds.asymmetry = 0.0;
    TDPRecordingPlan fivePasses = plan(1500.0, 80.0, 1e-4, 0.0, 5);
    const TDPRecordingPlan differing = plan(1000.0, 100.0, 2e-4, 0.012, 4);
    const Case cases[] = {
        {"no backlash, 2 counts of jitter at rest", noBacklash, 2},
        {"the same backlash at both ends, 20 counts of jitter", sameAtBothEnds, 20},
        {"no backlash, 5 passes, 1 count of jitter", fivePasses, 1},
        {"no backlash, a rest steady to the count", noBacklash, 0},
        {"the same backlash at both ends, a rest steady to the count", sameAtBothEnds, 0},
        {"backlash differing at the ends, a rest steady to the count", differing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TDPRecordingPlan& sp = c.plan;
        const std::vector<double> rec = countedRecording(sp, c.jitter);
        TDPSpliter s;
        ASSERT_TRUE(s.Init(rec, config1D(0.0, sp.length)));
        EXPECT_EQ(s.MaxVibrationThreshold(), 0.0);
        ASSERT_EQ(s.ResultList().size(), std::size_t(sp.passes));
        // Rest positions in whole counts: what the plan put in, to a count.
        constexpr double kCount = 1e-7;
        expectInjectedRest(s, sp, 2 * kCount);
        if (sp.asymmetry == 0.0) {
            EXPECT_LE(std::fabs(s.BacklashStartPosition() - s.BacklashStopPosition()), kCount);
        }
        EXPECT_NEAR(s.Feedrate(), sp.feedMmMin, sp.feedMmMin * 1e-4);
        const TDPData& fwd = s.AvgDataForward();
        ASSERT_GE(fwd.Count(), 200);
        ASSERT_EQ(s.AvgDataBackward().Count(), fwd.Count());
        for (const TDPData& d : s.ResultList())
            EXPECT_TRUE(allFinite(d));
        // A scale error along the travel and the backlash: errors of tens of
        // micrometres at most.
        EXPECT_LT(s.ErrorMaxError() - s.ErrorMinError(), 0.05);
        EXPECT_LE(s.ErrorMinError(), s.ErrorMaxError());
    }
}

// ---------------------------------------------------------------- feed rate text

TEST(DPSpliterFeedrate, RoundsToTwoSignificantDigitsHalfToEven)
{
    const struct {
        double v;
        std::int64_t expected;
    } cases[] = {
        {12345.6, 12000}, {987.0, 990},   {56.0, 56},     {0.3, 0},       {1249.9, 1200},
        {1250.0, 1200},   {1350.0, 1400}, {-987.0, -990}, {99.5, 100},    {9.5, 10},
        {8.5, 8},         {125.0, 120},   {135.0, 140},   {1.0e12, 1000000000000LL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDPSpliter::RoundToNMostSignificantDigits(2, c.v), c.expected) << c.v;
    EXPECT_EQ(TDPSpliter::RoundToNMostSignificantDigits(2, std::nan("")), 0);
    EXPECT_EQ(TDPSpliter::RoundToNMostSignificantDigits(2, 1e300), 0);
}

TEST(DPSpliterFeedrate, MeasuredFeedIsShownToTwoDigits)
{
    TDPRecordingPlan sp = plan(1249.9, 100.0, 0.0, 0.01, 2);
    sp.noise = 1e-7;
    TDPSpliter s;
    ASSERT_TRUE(s.Init(makeDPRecording(sp), config1D(0.0, sp.length)));
    EXPECT_NEAR(s.Feedrate(), 1249.9, 0.01);
    EXPECT_EQ(s.GetFeedrate(), "1200");
}

TEST(DPSpliterDerivative, StepsBetweenSamples)
{
    EXPECT_TRUE(TDPSpliter::Derivative({}).empty());
    const std::vector<double> one{3.0};
    EXPECT_TRUE(TDPSpliter::Derivative(one).empty());
    const std::vector<double> rec{1.0, 4.0, 2.5, 2.5};
    EXPECT_EQ(TDPSpliter::Derivative(rec), (std::vector<double>{3.0, -1.5, 0.0}));
}

// A refill works in the buffer it is handed: a list of the same length stays
// where it was, and a shorter or longer recording leaves nothing of the last.
TEST(DPSpliterDerivative, RefillReusesTheBuffer)
{
    std::vector<double> v;
    const std::vector<double> a{1.0, 4.0, 2.5, 2.5}, b{0.0, 0.5, 2.0, 1.0}, shorter{7.0, 9.0}, longer{0, 1, 3, 6, 10};
    TDPSpliter::DerivativeInto(a, v);
    const double* kept = v.data();
    TDPSpliter::DerivativeInto(b, v);
    EXPECT_EQ(v.data(), kept);
    EXPECT_EQ(v, (std::vector<double>{0.5, 1.5, -1.0}));
    TDPSpliter::DerivativeInto(shorter, v);
    EXPECT_EQ(v, std::vector<double>{2.0});
    TDPSpliter::DerivativeInto(longer, v);
    EXPECT_EQ(v, (std::vector<double>{1, 2, 3, 4}));
    TDPSpliter::DerivativeInto(std::vector<double>{5.0}, v);
    EXPECT_TRUE(v.empty());
}

} // namespace
} // namespace zyl
