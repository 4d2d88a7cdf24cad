// The DP3D transverse analysis on transverse samples laid out the way the
// head delivers them: one per four distance samples, backward passes in
// travel order (from the far end).

#include "measure/dynamic/dp3danalysis.h"
#include "measure/dynamic/dpspliter.h"
#include "tests/support/dprecording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace zyl {
namespace {

constexpr double kStart = 10.0;    // position of the first error point
constexpr double kStop = 110.0;    // position of the last
constexpr double kJunk = 777.0;    // transverse samples outside every pass

struct Layout {
    std::vector<int> ids;   // distance-sample ids (first, last) per pass
    TDPData xy;
    int points = 0;         // transverse points per pass (from the first pass)
};

// Passes of the given lengths (distance samples), 4000 samples apart. Point k
// along the travel (k = 0 at the start position) of a pass carries
// (profileY(k), profileX(k)) as its (X, Y) transverse sample, so the X series
// follow profileX and the Y series follow profileY.
Layout layout(const std::vector<int>& lengths, const std::function<double(int)>& profileX,
              const std::function<double(int)>& profileY)
{
    Layout l;
    int at = 4000;
    for (int len : lengths) {
        l.ids.push_back(at);
        l.ids.push_back(at + len);
        at += len + 4000;
    }
    l.points = (l.ids[1] - l.ids[0]) / 4;
    for (int i = 0; i < at / 4 + 10; ++i)
        l.xy.Add(kJunk, kJunk);
    for (std::size_t r = 0; r < lengths.size(); ++r) {
        const int b = l.ids[2 * r] / 4;
        for (int j = 0; j < l.points; ++j) {
            const int k = r % 2 == 0 ? j : l.points - 1 - j;
            l.xy[b + j] = TDoublePoint(profileY(k), profileX(k));
        }
    }
    return l;
}

double positionOf(int k, int points) { return kStart + k * ((kStop - kStart) / points); }

void expectAllEmpty(const TDP3DSpliter& s)
{
    EXPECT_TRUE(s.ResultXList().empty());
    EXPECT_TRUE(s.ResultYList().empty());
    EXPECT_TRUE(s.ResultXEndPointFittingList().empty());
    EXPECT_TRUE(s.ResultYEndPointFittingList().empty());
    EXPECT_TRUE(s.ResultXLeastSquaresFittingList().empty());
    EXPECT_TRUE(s.ResultYLeastSquaresFittingList().empty());
    EXPECT_TRUE(s.AvgXRawStraightnessData().isEmpty());
    EXPECT_TRUE(s.AvgYRawStraightnessData().isEmpty());
    EXPECT_TRUE(s.AvgXData().isEmpty());
    EXPECT_TRUE(s.AvgYData().isEmpty());
}

void expectNear(const TDPData& d, const std::function<double(double)>& expected, double tol)
{
    for (int i = 0; i < d.Count(); ++i)
        ASSERT_NEAR(d[i].Y, expected(d[i].X), tol) << "point " << i << " at " << d[i].X;
}

// ---------------------------------------------------------------- straight lines

TEST(DP3DAnalysis, StraightLinesComeBackAsThemselves)
{
    // Deviations in micrometres, rising 0.02 and falling 0.015 per point.
    auto lineX = [](int k) { return 3.0 + 0.02 * k; };
    auto lineY = [](int k) { return -1.5 - 0.015 * k; };
    // The first pass (8000 samples) decides the points of every pass.
    const Layout l = layout({8000, 9000, 8000, 8400}, lineX, lineY);
    ASSERT_EQ(l.points, 2000);
    const double step = (kStop - kStart) / l.points;
    auto atX = [&](double x) { return lineX(0) + 0.02 * (x - kStart) / step; };
    auto atY = [&](double x) { return lineY(0) - 0.015 * (x - kStart) / step; };
    auto zero = [](double) { return 0.0; };

    for (TDP3DAvgLevel level : {_dp3d_avg_low, _dp3d_avg_medium, _dp3d_avg_high}) {
        SCOPED_TRACE(level);
        TDP3DSpliter s;
        s.SetDP3DAvgLevel(level);
        ASSERT_TRUE(s.Init(l.xy, l.ids, kStart, kStop));
        ASSERT_EQ(s.ResultXList().size(), 2u);
        ASSERT_EQ(s.ResultYList().size(), 2u);
        for (int m = 0; m < 2; ++m) {
            const TDPData& x = s.ResultXList()[std::size_t(m)];
            // Every tenth point is kept: the tenth, the twentieth, ...
            ASSERT_EQ(x.Count(), 200);
            EXPECT_DOUBLE_EQ(x[0].X, positionOf(9, l.points));
            EXPECT_DOUBLE_EQ(x[199].X, positionOf(1999, l.points));
            expectNear(x, atX, 1e-9);
            expectNear(s.ResultYList()[std::size_t(m)], atY, 1e-9);
            expectNear(s.ResultXEndPointFittingList()[std::size_t(m)], zero, 1e-9);
            expectNear(s.ResultYEndPointFittingList()[std::size_t(m)], zero, 1e-9);
            expectNear(s.ResultXLeastSquaresFittingList()[std::size_t(m)], zero, 1e-9);
            expectNear(s.ResultYLeastSquaresFittingList()[std::size_t(m)], zero, 1e-9);
        }
        expectNear(s.AvgXRawStraightnessData(), atX, 1e-9);
        expectNear(s.AvgYRawStraightnessData(), atY, 1e-9);
        ASSERT_EQ(s.AvgXData().Count(), 200);
        expectNear(s.AvgXData(), zero, 1e-9);
        expectNear(s.AvgYData(), zero, 1e-9);
    }
}

// A line is taken wherever the points lie at more than one position, however
// close: how small the sums' determinant comes out decides nothing.
TEST(DP3DAnalysis, LeastSquaresLineOverANarrowSpreadOfPositions)
{
    auto lineX = [](int k) { return 3.0 + 0.02 * k; };
    auto lineY = [](int k) { return -1.5 - 0.015 * k; };
    const Layout l = layout({8000, 9000}, lineX, lineY);
    auto zero = [](double) { return 0.0; };
    for (double span : {1e-11, 1e-9, 100.0}) {
        SCOPED_TRACE(span);
        TDP3DSpliter s;
        ASSERT_TRUE(s.Init(l.xy, l.ids, 0.0, span));
        ASSERT_EQ(s.ResultXLeastSquaresFittingList().size(), 2u);
        for (int m = 0; m < 2; ++m) {
            const TDPData& x = s.ResultXLeastSquaresFittingList()[std::size_t(m)];
            ASSERT_EQ(x.Count(), 200);
            EXPECT_LT(x[0].X, x[199].X);
            expectNear(x, zero, 1e-9);
            expectNear(s.ResultYLeastSquaresFittingList()[std::size_t(m)], zero, 1e-9);
        }
    }
}

// ---------------------------------------------------------------- profiles

TEST(DP3DAnalysis, ForwardAndBackwardMeansAndTheCompensationChoice)
{
    // A bow, and a backward offset of 2 um on the Y deviation.
    auto bow = [](int k) { return 4e-6 * (k - 1000.0) * (k - 1000.0); };
    const Layout fwdOnly = layout({8000, 8000, 8000}, bow, [](int) { return 0.0; });
    Layout l = fwdOnly;
    // Backward pass (r = 1): Y deviation raised by 2.
    for (int j = 0; j < l.points; ++j)
        l.xy[l.ids[2] / 4 + j].X += 2.0;

    TDP3DSpliter s;
    s.SetDP3DAvgLevel(_dp3d_avg_low);
    ASSERT_TRUE(s.Init(l.xy, l.ids, kStart, kStop));
    const TDPData& yf = s.ResultYList()[0];
    const TDPData& yb = s.ResultYList()[1];
    ASSERT_EQ(yf.Count(), yb.Count());
    for (int i = 0; i < yf.Count(); ++i) {
        EXPECT_NEAR(yf[i].Y, 0.0, 1e-12);
        EXPECT_NEAR(yb[i].Y, 2.0, 1e-12);
        EXPECT_EQ(yb[i].X, yf[i].X);
    }
    // The forward mean of passes 0 and 2 equals the backward pass 1 here.
    const TDPData& xf = s.ResultXList()[0];
    const TDPData& xb = s.ResultXList()[1];
    for (int i = 0; i < xf.Count(); ++i)
        EXPECT_NEAR(xf[i].Y, xb[i].Y, 1e-12);
    // The smoothed bow: low in the middle, zero-based at the fitted ends.
    const int mid = xf.Count() / 2;
    EXPECT_LT(xf[mid].Y, xf[0].Y);
    EXPECT_LT(xf[mid].Y, xf[xf.Count() - 1].Y);

    // 0: end-point fitted (starts and ends at 0), 1: least squares (residuals
    // sum to 0), 2: unfitted (the raw straightness means).
    ASSERT_TRUE(s.PrepareAvgSeriesForCompensation(2));
    ASSERT_EQ(s.AvgXData().Count(), s.AvgXRawStraightnessData().Count());
    for (int i = 0; i < s.AvgXData().Count(); ++i) {
        EXPECT_EQ(s.AvgXData()[i].Y, s.AvgXRawStraightnessData()[i].Y);
        EXPECT_EQ(s.AvgYData()[i].Y, s.AvgYRawStraightnessData()[i].Y);
        EXPECT_NEAR(s.AvgYData()[i].Y, 1.0, 1e-12);
    }
    ASSERT_TRUE(s.PrepareAvgSeriesForCompensation(0));
    const int last = s.AvgXData().Count() - 1;
    EXPECT_NEAR(s.AvgXData()[0].Y, 0.0, 1e-12);
    EXPECT_NEAR(s.AvgXData()[last].Y, 0.0, 1e-12);
    EXPECT_LT(s.AvgXData()[mid].Y, -0.5);
    ASSERT_TRUE(s.PrepareAvgSeriesForCompensation(1));
    double sum = 0.0;
    for (int i = 0; i <= last; ++i)
        sum += s.AvgXData()[i].Y;
    EXPECT_NEAR(sum, 0.0, 1e-9);
    EXPECT_GT(s.AvgXData()[0].Y, 0.5);
}

TEST(DP3DAnalysis, EndPointFittingThroughChosenPoints)
{
    auto bow = [](int k) { return 4e-6 * (k - 700.0) * (k - 700.0); };
    const Layout l = layout({8000, 8000}, bow, bow);
    TDP3DSpliter s;
    ASSERT_TRUE(s.Init(l.xy, l.ids, kStart, kStop));
    // Points 120 and 30 given in either order: the line through them.
    ASSERT_TRUE(s.EndPointFitting(120, 30));
    for (const TDPData& d : s.ResultXEndPointFittingList()) {
        EXPECT_NEAR(d[30].Y, 0.0, 1e-12);
        EXPECT_NEAR(d[120].Y, 0.0, 1e-12);
        EXPECT_GT(std::fabs(d[0].Y), 0.1);
    }
    // A point that does not exist: no fit, nothing left of the earlier one.
    EXPECT_FALSE(s.EndPointFitting(0, 200));
    EXPECT_TRUE(s.ResultXEndPointFittingList().empty());
    EXPECT_TRUE(s.ResultYEndPointFittingList().empty());
    EXPECT_FALSE(s.EndPointFitting(-1, 5));
}

// ---------------------------------------------------------------- failures

TEST(DP3DAnalysis, FailedOrEmptyAnalysisLeavesNothingOfTheEarlierOne)
{
    auto line = [](int k) { return 0.01 * k; };
    const Layout good = layout({8000, 8000, 8000, 8000}, line, line);
    Layout shortXy = good;
    shortXy.xy.points().resize(std::size_t(good.ids[6] / 4 + good.points - 1));
    Layout nan = good;
    nan.xy[good.ids[4] / 4 + 10].Y = std::numeric_limits<double>::quiet_NaN();

    struct Case {
        const char* name;
        TDPData xy;
        std::vector<int> ids;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"one id", good.xy, {4000}, true},
        {"no ids", good.xy, {}, true},
        {"a single pass", good.xy, {4000, 12000}, false},
        {"transverse samples end inside the last pass", shortXy.xy, good.ids, false},
        {"a sample that is not a number", nan.xy, good.ids, false},
        {"a first pass of 40 samples", good.xy, {4000, 4040, 12000, 20000}, false},
        {"a negative id", good.xy, {-8, 8000, 12000, 20000}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDP3DSpliter s;
        ASSERT_TRUE(s.Init(good.xy, good.ids, kStart, kStop));
        ASSERT_FALSE(s.AvgXData().isEmpty());
        EXPECT_EQ(s.Init(c.xy, c.ids, kStart, kStop), c.ok);
        expectAllEmpty(s);
    }
    TDP3DSpliter s;
    EXPECT_FALSE(s.Init(good.xy, good.ids, kStart, std::numeric_limits<double>::infinity()));
    expectAllEmpty(s);
}

// ---------------------------------------------------------------- with the splitter

TEST(DP3DAnalysis, FollowsThePassesTheSplitterFound)
{
    testsupport::TDPRecordingPlan sp;
    sp.feedMmMin = 1200.0;
    sp.length = 100.0;
    sp.backlash = 0.01;
    sp.asymmetry = 0.002;
    sp.passes = 4;
    const std::vector<double> rec = testsupport::makeDPRecording(sp);
    TDPConfig cfg;
    cfg.Axis1().EndPoint = sp.length;
    TDPSpliter split;
    ASSERT_TRUE(split.Init(rec, cfg));
    ASSERT_EQ(split.FDBGViewIdList.size(), 8u);

    // The beam drifts 0.5 um per mm of travel horizontally; every fourth
    // distance sample has its transverse sample.
    TDPData xy;
    for (std::size_t i = 0; i < rec.size(); i += 4)
        xy.Add(0.0, 0.5 * rec[i]);
    const TDPData& first = split.ResultList()[0];
    const double x0 = first[0].X;
    const double x1 = first[first.Count() - 1].X;
    TDP3DSpliter s;
    ASSERT_TRUE(s.Init(xy, split.FDBGViewIdList, x0, x1));
    const TDPData& fwd = s.ResultXList()[0];
    const TDPData& bwd = s.ResultXList()[1];
    ASSERT_GT(fwd.Count(), 100);
    // Both means rise with the position they are shown at. The first error
    // point lies ten samples into the pass (0.2 mm here), which shifts the
    // positions by up to 0.3 mm (0.15 um).
    for (const TDPData* d : {&fwd, &bwd}) {
        for (int i = 0; i < d->Count(); ++i)
            EXPECT_NEAR((*d)[i].Y, 0.5 * (*d)[i].X, 0.15) << i;
    }
    for (int i = 0; i < s.ResultXLeastSquaresFittingList()[0].Count(); ++i)
        EXPECT_NEAR(s.ResultXLeastSquaresFittingList()[0][i].Y, 0.0, 0.05);
}

} // namespace
} // namespace zyl
