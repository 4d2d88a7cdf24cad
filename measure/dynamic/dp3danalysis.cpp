/*
 * Turns the transverse samples of a multi-pass run into straightness curves. Init drives the whole
 * chain: it cuts the samples into passes, turns the backward ones round, smooths and thins each
 * pass, and reduces them to one forward and one backward mean, kept in the result lists. The two
 * fits work on copies of those lists, so they can be repeated without a new Init. The compensation
 * means are taken from the fitted lists, so a fit has to be made before its mean is asked for. The
 * arithmetic runs on plain Series vectors, converted from and to TDPData around it.
 */
#include "measure/dynamic/dp3danalysis.h"

#include "measure/log.h"

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

constexpr int kTransverseEvery = 4;   // distance samples per transverse sample

// x and y must stay the same length, because size() looks at x alone and the loops index both with
// it.
struct Series {
    std::vector<double> x, y;
    std::size_t size() const { return x.size(); }
};

Series toSeries(const TDPData& d)
{
    Series s;
    s.x.reserve(std::size_t(d.Count()));
    s.y.reserve(std::size_t(d.Count()));
    for (int i = 0; i < d.Count(); ++i) {
        s.x.push_back(d[i].X);
        s.y.push_back(d[i].Y);
    }
    return s;
}

TDPData toData(const Series& s)
{
    TDPData d;
    for (std::size_t i = 0; i < s.size(); ++i)
        d.Add(TDoublePoint(s.x[i], s.y[i]));
    return d;
}

std::vector<Series> toSeriesList(const std::vector<TDPData>& list)
{
    std::vector<Series> out;
    out.reserve(list.size());
    for (const TDPData& d : list)
        out.push_back(toSeries(d));
    return out;
}

std::vector<TDPData> toDataList(const std::vector<Series>& list)
{
    std::vector<TDPData> out;
    out.reserve(list.size());
    for (const Series& s : list)
        out.push_back(toData(s));
    return out;
}

bool finite(const TDPData& d)
{
    for (int i = 0; i < d.Count(); ++i) {
        if (!std::isfinite(d[i].X) || !std::isfinite(d[i].Y))
            return false;
    }
    return true;
}

bool finite(const std::vector<TDPData>& list)
{
    return std::all_of(list.begin(), list.end(), [](const TDPData& d) { return finite(d); });
}

// Trend removed, smoothed, every tenth point kept, trend put back at the kept
// point's own index.
Series finalAveraging(const Series& in, double alpha)
{
    Series out;
    const std::size_t c = in.size();
    // At least two points are needed, since the slope below is divided by c - 1. Init refuses
    // passes under 20 points before it gets here.
    const double o = in.y[0];
    // The trend is a slope per index, not per millimetre: ten points running from 2 to 11 give t =
    // 1. Taking it out first matters because the recursive filter would trail behind a steady
    // slope.
    const double t = (in.y[c - 1] - in.y[0]) / double(c - 1);
    double a = 0.0;
    for (std::size_t i = 0; i < c; ++i) {
        const double y = in.y[i] - o - double(i) * t;
        // Starting the filter at the first value spares it a run-in from an arbitrary level.
        if (i == 0)
            a = y;
        a = (1.0 - alpha) * a + alpha * y;
        // Indexes 9, 19, 29 and so on are kept, and a rest shorter than ten is dropped: 25 samples
        // give two points.
        if ((i + 1) % 10 == 0) {
            out.x.push_back(in.x[i]);
            out.y.push_back(a + o + double(i) * t);
        }
    }
    return out;
}

// The list replaced by its forward mean (even series) and its backward mean
// (odd series), at the positions of the first series. False when a series is
// shorter than the first.
bool PrepareAvgForwardBackwardSeries(std::vector<Series>& list)
{
    Series fwd, bwd;
    if (!list.empty()) {
        const std::size_t c = list[0].size();
        // The check comes before anything is built, so the list is unchanged when false is
        // returned. Longer series pass and are cut to the length of the first.
        for (const Series& s : list) {
            if (s.size() < c)
                return false;
        }
        // The odd one out is a forward pass, as passes start forward: five series give nF = 3 and
        // nB = 2.
        const std::size_t nF = list.size() / 2 + list.size() % 2;
        const std::size_t nB = list.size() / 2;
        for (std::size_t q = 0; q < c; ++q) {
            double sumF = 0.0, sumB = 0.0;
            for (std::size_t i = 0; i < list.size(); i += 2)
                sumF += list[i].y[q];
            for (std::size_t i = 1; i < list.size(); i += 2)
                sumB += list[i].y[q];
            if (nF > 0) {
                fwd.x.push_back(list[0].x[q]);
                fwd.y.push_back(sumF / double(nF));
            }
            if (nB > 0) {
                bwd.x.push_back(list[0].x[q]);
                bwd.y.push_back(sumB / double(nB));
            }
        }
    }
    // The result has exactly two entries, forward then backward, even for an empty list. With a
    // single series the backward entry has no points.
    list.clear();
    list.push_back(std::move(fwd));
    list.push_back(std::move(bwd));
    return true;
}

// Removes the line through points a and b of every series; false when a
// series lacks one of them.
bool endPointFit(std::vector<Series>& list, std::size_t a, std::size_t b)
{
    // A false return can leave earlier series already changed, so callers pass copies. The indexes
    // a and b must differ, or the slope is divided by zero.
    for (Series& s : list) {
        if (a >= s.size() || b >= s.size())
            return false;
        const double ya = s.y[a];
        const double slope = (s.y[b] - s.y[a]) / (double(b) - double(a));
        // The line is taken over indexes, which equals a line over positions because the points
        // are evenly spaced. With a = 0, b = 2 and values 1, 2, 5 the slope is 2 and the result is
        // 0, -1, 0.
        for (std::size_t j = 0; j < s.size(); ++j)
            s.y[j] = s.y[j] - ya - (double(j) - double(a)) * slope;
    }
    return true;
}

// Solves the normal equations of a straight line for each series and subtracts that line. A series
// that is empty or has no two distinct positions keeps its values.
void leastSquaresFit(std::vector<Series>& list)
{
    for (Series& s : list) {
        const std::size_t n = s.size();
        if (n == 0)
            continue;
        // Counting from the first point keeps the sums small, so less precision is lost when large
        // products are subtracted in the determinant.
        const double x0 = s.x[0], y0 = s.y[0];
        // A line needs two positions: whether the points have them decides,
        // not how small the determinant of a narrow spread comes out.
        if (std::all_of(s.x.begin(), s.x.end(), [x0](double x) { return x == x0; }))
            continue;
        double su = 0.0, sd = 0.0, suu = 0.0, sud = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            // Millimetres become micrometres, the unit of the deviations, which makes the slope a
            // plain ratio.
            const double u = (s.x[k] - x0) * 1000.0;
            const double d = s.y[k] - y0;
            su += u;
            sd += d;
            suu += u * u;
            sud += u * d;
        }
        const double nd = double(n);
        const double det = su * su - nd * suu;
        if (det == 0.0)
            continue;   // spread below what the sums resolve: no line to take
        // For u = 0, 1, 2 and d = 0, 2, 4 the sums are su = 3, sd = 6, suu = 5, sud = 10. Then det
        // = 9 - 15 = -6, the intercept is (30 - 30) / -6 = 0 and the slope (18 - 30) / -6 = 2.
        const double intercept = (su * sud - suu * sd) / det;
        const double slope = (su * sd - nd * sud) / det;
        for (std::size_t k = 0; k < n; ++k) {
            const double u = (s.x[k] - x0) * 1000.0;
            s.y[k] = s.y[k] - (y0 + slope * u + intercept);
        }
    }
}

// Point-wise mean over the series at the positions of the first; false when
// a series is shorter than the first.
bool pointwiseMean(const std::vector<TDPData>& list, TDPData& out)
{
    // Clearing first means a false return leaves an empty mean rather than an earlier one. An
    // empty list counts as success.
    out.Clear();
    if (list.empty())
        return true;
    const int c = list[0].Count();
    for (const TDPData& d : list) {
        if (d.Count() < c)
            return false;
    }
    for (int p = 0; p < c; ++p) {
        double sum = 0.0;
        for (const TDPData& d : list)
            sum += d[p].Y;
        // Each series has the same weight. Over the result lists, forward and backward therefore
        // count half each, even when five passes gave three forward and two backward.
        out.Add(TDoublePoint(list[0][p].X, sum / double(list.size())));
    }
    return true;
}

} // namespace

// The factor is the share a new sample gets in the running mean, so a smaller number smooths more.
// A value outside the enumeration is treated as medium.
double TDP3DSpliter::SmoothingFactor(TDP3DAvgLevel level)
{
    switch (level) {
    case _dp3d_avg_low:
        return 0.01;
    case _dp3d_avg_medium:
        return 0.001;
    case _dp3d_avg_high:
        return 0.0005;
    }
    return 0.001;
}

void TDP3DSpliter::AssingDPDataObjectList(const std::vector<TDPData>& source,
                                          std::vector<TDPData>& destination)
{
    // Without this check, clearing the destination would also empty the source.
    if (&source == &destination)
        return;
    destination.clear();
    for (const TDPData& d : source) {
        destination.emplace_back();
        destination.back().Assign(d);
    }
}

// Drops results only; the chosen smoothing level survives, so it can be set before Init.
void TDP3DSpliter::ClearAll()
{
    FResultXList.clear();
    FResultYList.clear();
    FResultXEndPointFittingList.clear();
    FResultYEndPointFittingList.clear();
    FResultXLeastSquaresFittingList.clear();
    FResultYLeastSquaresFittingList.clear();
    FAvgXRawStraightnessData.Clear();
    FAvgYRawStraightnessData.Clear();
    FAvgXCompensationData.Clear();
    FAvgYCompensationData.Clear();
}

bool TDP3DSpliter::Init(const TDPData& xy, std::span<const int> ids, double startPosition,
                        double stopPosition)
{
    ClearAll();
    if (ids.size() < 2)
        return true;

    // Every failure leaves through here, which clears whatever the steps so far have filled.
    auto fail = [this](const char* why) {
        qCWarning(zylMeasure) << "transverse analysis:" << why;
        ClearAll();
        return false;
    };
    if (!std::isfinite(startPosition) || !std::isfinite(stopPosition))
        return fail("the pass positions are not finite");
    // An unpaired last id is ignored by the division. Two or three ids make one pass, which is
    // refused below.
    const std::size_t passes = ids.size() / 2;
    if (passes < 2)
        return fail("no backward pass");

    // Every pass gets the point count of the first.
    const std::int64_t points = (std::int64_t(ids[1]) - ids[0]) / kTransverseEvery;
    const double alpha = SmoothingFactor(FDP3DAvgLevel);
    // Thinning keeps every tenth point, so 20 samples leave two, the fewest an end-point line can
    // be drawn through.
    if (points < 20)
        return fail("the first pass is too short");
    // With 100 points from 0 to 100 mm the step is 1 mm and the last sample lies at 99, one step
    // short of the stop position.
    const double step = (stopPosition - startPosition) / double(points);

    // The X and the Y series of every pass, in one walk over the passes.
    std::vector<Series> xs, ys;
    for (std::size_t r = 0; r < passes; ++r) {
        // Only the first id of a later pass is used, its length being that of the first pass. For
        // ids 0, 400, 420, 820 there are 100 points, and the second pass covers samples 105 to
        // 204, so 205 samples must exist.
        const std::int64_t b = std::int64_t(ids[2 * r]) / kTransverseEvery;
        if (ids[2 * r] < 0 || b + points > std::int64_t(xy.Count()))
            return fail("a pass reaches past the transverse samples");
        Series sx, sy;
        sx.x.resize(std::size_t(points));
        sx.y.resize(std::size_t(points));
        sy.x.resize(std::size_t(points));
        sy.y.resize(std::size_t(points));
        const bool backward = r % 2 == 1;
        for (std::int64_t k = 0; k < points; ++k) {
            // A backward pass is read from its end, so that every series runs
            // from the start position upwards.
            const std::int64_t j = backward ? points - 1 - k : k;
            // For a backward pass points - 1 - j is k again, so both directions get the same
            // position for the same k. That is what allows point-by-point averaging across passes.
            const double x = startPosition + double(backward ? points - 1 - j : j) * step;
            const TDoublePoint& pt = xy[int(b + j)];
            sx.x[std::size_t(k)] = x;
            sx.y[std::size_t(k)] = pt.Y;
            sy.x[std::size_t(k)] = x;
            sy.y[std::size_t(k)] = pt.X;
        }
        xs.push_back(finalAveraging(sx, alpha));
        ys.push_back(finalAveraging(sy, alpha));
    }
    if (!PrepareAvgForwardBackwardSeries(xs) || !PrepareAvgForwardBackwardSeries(ys))
        return fail("the passes differ in length");
    FResultXList = toDataList(xs);
    FResultYList = toDataList(ys);

    // Two equal indexes ask for the line through the first and the last point.
    if (!EndPointFitting(0, 0))
        return fail("no end-point line");
    LeastSquaresFitting();
    // Compensation mean 0 reads the end-point fitted lists, so this has to follow EndPointFitting.
    if (!PrepareAvgSeriesForStraightness() || !PrepareAvgSeriesForCompensation(0))
        return fail("the means could not be formed");
    // Checked last, so that it covers the inputs as well as anything that overflowed in the fits
    // and means.
    if (!AllFinite())
        return fail("a value is not finite");
    return true;
}

bool TDP3DSpliter::EndPointFitting(int a, int b)
{
    // Emptied before any check, so a failed call leaves no earlier fit behind.
    FResultXEndPointFittingList.clear();
    FResultYEndPointFittingList.clear();
    if (b < a)
        std::swap(a, b);
    if (FResultXList.empty())
        return false;
    // Any equal pair, not just 0 and 0, selects the whole series. A series of one point then gives
    // a = b = 0 and an empty one b = -1, both turned away by the next check.
    if (a == b) {
        a = 0;
        b = FResultXList[0].Count() - 1;
    }
    if (a < 0 || b < 0 || b >= FResultXList[0].Count() || a == b)
        return false;

    std::vector<Series> xs = toSeriesList(FResultXList);
    std::vector<Series> ys = toSeriesList(FResultYList);
    // The range was tested on the first X series alone; endPointFit tests the others, including an
    // empty backward mean.
    if (!endPointFit(xs, std::size_t(a), std::size_t(b)) || !endPointFit(ys, std::size_t(a), std::size_t(b)))
        return false;
    FResultXEndPointFittingList = toDataList(xs);
    FResultYEndPointFittingList = toDataList(ys);
    return true;
}

// Always starts from the unfitted lists, so calls do not build on each other or on the end-point
// fit. The compensation means are not refreshed here; PrepareAvgSeriesForCompensation(1) does
// that.
void TDP3DSpliter::LeastSquaresFitting()
{
    std::vector<Series> xs = toSeriesList(FResultXList);
    std::vector<Series> ys = toSeriesList(FResultYList);
    leastSquaresFit(xs);
    leastSquaresFit(ys);
    FResultXLeastSquaresFittingList = toDataList(xs);
    FResultYLeastSquaresFittingList = toDataList(ys);
}

bool TDP3DSpliter::PrepareAvgSeriesForStraightness()
{
    return pointwiseMean(FResultXList, FAvgXRawStraightnessData)
        && pointwiseMean(FResultYList, FAvgYRawStraightnessData);
}

bool TDP3DSpliter::PrepareAvgSeriesForCompensation(int statistics)
{
    FAvgXCompensationData.Clear();
    FAvgYCompensationData.Clear();
    if (FResultXList.empty())
        return true;
    const std::vector<TDPData>* xl = &FResultXList;
    const std::vector<TDPData>* yl = &FResultYList;
    if (statistics == 0) {
        xl = &FResultXEndPointFittingList;
        yl = &FResultYEndPointFittingList;
    } else if (statistics == 1) {
        xl = &FResultXLeastSquaresFittingList;
        yl = &FResultYLeastSquaresFittingList;
    }
    if (xl->empty())
        return false;   // that fit has not been made
    return pointwiseMean(*xl, FAvgXCompensationData) && pointwiseMean(*yl, FAvgYCompensationData);
}

bool TDP3DSpliter::AllFinite() const
{
    return finite(FResultXList) && finite(FResultYList) && finite(FResultXEndPointFittingList)
        && finite(FResultYEndPointFittingList) && finite(FResultXLeastSquaresFittingList)
        && finite(FResultYLeastSquaresFittingList) && finite(FAvgXRawStraightnessData)
        && finite(FAvgYRawStraightnessData) && finite(FAvgXCompensationData)
        && finite(FAvgYCompensationData);
}

} // namespace zyl
