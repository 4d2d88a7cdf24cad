/*
 * Splits a circular-test recording into its two runs and turns them into radial deviations and ISO
 * 230 figures. Init computes the angular speed about the origin, cuts it into stretches by a
 * threshold and, if that does not give two runs, repeats the search about a first fitted centre.
 * The points of each run are then fitted and measured, alone and together. The search works in
 * filtered values, each standing for two recorded points, so an index is doubled whenever it meets
 * the recording. The ISO 230 class only reads the finished deviation lists and takes their
 * extremes.
 */
#include "measure/dynamic/dcspliter.h"

#include "core/windowextreme.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

namespace zyl {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The tolerance is relative, so it shrinks with the values; two zeros count as equal, and a NaN
// equals nothing.
bool nearlyEqual(double a, double b)
{
    return std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
}

// The recorded points first..last (clamped to the recording) that are
// numbers: a transverse reading the head marked invalid arrives as a
// non-finite value and is no point of the circle.
std::vector<TDoublePoint> runPoints(std::span<const TDoublePoint> source, int first, int last)
{
    std::vector<TDoublePoint> run;
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(source.size()) - 1);
    if (first > last)
        return run;
    run.reserve(static_cast<std::size_t>(last - first + 1));
    for (int k = first; k <= last; ++k) {
        const TDoublePoint& p = source[static_cast<std::size_t>(k)];
        if (std::isfinite(p.X) && std::isfinite(p.Y))
            run.push_back(p);
    }
    return run;
}

// The circle through `points`; false (and `circle` all 0) when there is none.
bool fitCircle(std::span<const TDoublePoint> points, TDCFittedCircle& circle, TCircleFitFailure& failure)
{
    TCircleFitter fit;
    const bool ok = fit.circleFittingTaubin(points);
    circle = {fit.FX, fit.FY, fit.FR};
    failure = fit.failure();
    return ok;
}

// (angle in degrees, distance from the circle) of every point.
std::vector<TDoublePoint> deviationsAbout(std::span<const TDoublePoint> points, const TDCFittedCircle& circle)
{
    std::vector<TDoublePoint> result;
    result.reserve(points.size());
    const TDoublePoint centre(circle.X, circle.Y);
    for (const TDoublePoint& p : points) {
        const TDoublePoint polar = TDCSpliter::CartesianCoordinateToPolar(p, centre);
        // For a circle about (0,0) with R 10, the point (0,10.5) gives 90 degrees and +0.5.
        result.emplace_back(polar.X * 180.0 / std::numbers::pi, polar.Y - circle.R);
    }
    return result;
}

} // namespace

std::vector<double> TDCSpliter::Derivative(std::span<const double> list)
{
    std::vector<double> out;
    if (list.size() < 2)
        return out;
    out.reserve(list.size() - 1);
    for (std::size_t i = 1; i < list.size(); ++i)
        out.push_back(std::abs(list[i] - list[i - 1]));
    return out;
}

std::vector<double> TDCSpliter::FilterData(std::span<const double> list)
{
    std::vector<double> out;
    out.reserve(list.size() / 2);
    for (std::size_t i = 1; i < list.size(); i += 2) {
        // With steps 0.01, 0.005, 6.28, 0.01 the means are 0.0075 and 3.145; the second is above
        // WrapLimit and becomes 0.0075. An odd last step has no partner and is dropped.
        double v = (std::abs(list[i]) + std::abs(list[i - 1])) / 2.0;
        // The angle's wrap from +pi to -pi (and a sample that is not a number)
        // would look like a burst of speed.
        if (!(v <= WrapLimit))
            v = out.empty() ? 0.0 : out.back();
        out.push_back(v);
    }
    return out;
}

// Gives what Derivative and then FilterData would give for the list of angles. Value j comes from
// points 2j, 2j+1 and 2j+2, which is why doubling its index leads back to the recording. A point
// that is not finite makes the means it touches NaN, and they repeat the value before.
std::vector<double> TDCSpliter::PrepareData(std::span<const TDoublePoint> source, const TDoublePoint& centre)
{
    // The angle steps and their pairwise means in one pass, without the two
    // lists between.
    std::vector<double> out;
    if (source.size() < 2)
        return out;
    out.reserve((source.size() - 1) / 2);
    // Measured from the +Y axis: X in the place of the ordinate.
    const auto angle = [&](std::size_t k) { return std::atan2(source[k].X - centre.X, source[k].Y - centre.Y); };
    double prev = angle(0);
    const std::size_t steps = source.size() - 1;
    for (std::size_t i = 1; i < steps; i += 2) {
        const double a1 = angle(i), a2 = angle(i + 1);
        double v = (std::abs(a1 - prev) + std::abs(a2 - a1)) / 2.0;
        if (!(v <= WrapLimit))
            v = out.empty() ? 0.0 : out.back();
        out.push_back(v);
        // The last point of this pair of steps is the first of the next, so no step is skipped and
        // each angle is computed once.
        prev = a2;
    }
    return out;
}

double TDCSpliter::CalcMaxVibrationThreshold(std::span<const double> list, int startId)
{
    if (startId < 0 || static_cast<std::size_t>(startId) >= list.size())
        return 0.0;
    const std::size_t end = std::min(list.size(), static_cast<std::size_t>(startId) + ThresholdWindow);
    double a = 0.0;
    for (std::size_t i = static_cast<std::size_t>(startId); i < end; ++i)
        if (std::isfinite(list[i]))
            a = std::max(a, std::abs(list[i]));
    // A largest value of 0.001 at rest gives 0.00205, so motion has to be about twice as fast as
    // the rest's worst vibration.
    return a + 1.05 * a;
}

int TDCSpliter::QuietestWindow(std::span<const double> list)
{
    const std::size_t len = static_cast<std::size_t>(ThresholdWindow);
    if (list.size() <= len)
        return 0;
    TWindowMax highs(len);  // the window's largest |v|
    double least = std::numeric_limits<double>::infinity();
    std::size_t best = 0;
    for (const double v : list) {
        // A value that is not finite still goes in, as 0, so that positions in the window stay in
        // line with the list.
        highs.push(std::isfinite(v) ? std::abs(v) : 0.0);
        if (highs.full() && highs.value() < least) {
            least = highs.value();
            best = highs.first();
        }
    }
    return static_cast<int>(best);
}

std::vector<int> TDCSpliter::SearchSections(std::span<const double> list, double threshold)
{
    // A recording perfectly still at its start gives a threshold of 0, and
    // then the rounding of the angles alone would count as motion.
    if (!(threshold >= StillSpeed))
        threshold = StillSpeed;
    std::vector<int> markers;
    bool moving = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const double v = list[i];
        // A value on the threshold leaves the state as it is, so rounding there cannot open or
        // close a stretch. With threshold 2 the list 1, 3, 4, 1, 3 gives markers 1, 3, 4: an end
        // is the first value below, and a last start without an end leaves an odd count.
        if (nearlyEqual(v, threshold))
            continue;
        if (!moving && v > threshold) {
            markers.push_back(static_cast<int>(i));
            moving = true;
        } else if (moving && v < threshold) {
            markers.push_back(static_cast<int>(i));
            moving = false;
        }
    }
    return markers;
}

void TDCSpliter::FindProperSectionMarkes(std::vector<int>& markers)
{
    if (markers.size() < 4) {
        markers.clear();
        return;
    }
    std::vector<int> kept;
    kept.reserve(markers.size());
    for (int m : markers)
        if (kept.empty() || m >= kept.back() + MinSectionLength)
            kept.push_back(m);
    markers = std::move(kept);
}

void TDCSpliter::ExpandSection(std::vector<int>& markers)
{
    // Comes after the selection, because MinSectionLength and the other searches count in filtered
    // values.
    for (int& m : markers)
        m *= 2;
}

double TDCSpliter::Turn(std::span<const TDoublePoint> source, int first, int last, const TDoublePoint& centre)
{
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(source.size()) - 1);
    double turn = 0.0, previous = 0.0;
    bool started = false;
    for (int k = first; k <= last; ++k) {
        const TDoublePoint& p = source[static_cast<std::size_t>(k)];
        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
            continue;
        const double angle = std::atan2(p.Y - centre.Y, p.X - centre.X);
        if (started) {
            // Brings the step to the short way round: from 3.1 to -3.1 it is -6.2, which becomes
            // about +0.083. The sum can therefore pass a full turn, provided neighbouring valid
            // points lie less than half a turn apart.
            double step = angle - previous;
            if (step > std::numbers::pi)
                step -= kTwoPi;
            else if (step < -std::numbers::pi)
                step += kTwoPi;
            turn += step;
        }
        previous = angle;
        started = true;
    }
    return turn;
}

bool TDCSpliter::FirstCentre(std::span<const TDoublePoint> source, std::span<const int> markers, TDoublePoint& centre)
{
    int best = -1;
    // Stepping by two visits only starts that have an end. The comparison is strict, so the
    // earliest of equally long stretches wins.
    for (std::size_t k = 0; k + 1 < markers.size(); k += 2)
        if (best < 0 || markers[k + 1] - markers[k] > markers[std::size_t(best) + 1] - markers[std::size_t(best)])
            best = static_cast<int>(k);
    if (best < 0)
        return false;
    // Whichever stretch is longest, a run or a piece of one, lies on the
    // circle; a move between the runs is never the longest.
    TCircleFitter fit;
    if (!fit.circleFittingTaubin(runPoints(source, 2 * markers[std::size_t(best)],
                                           2 * markers[std::size_t(best) + 1])))
        return false;
    centre = TDoublePoint(fit.FX, fit.FY);
    return true;
}

std::vector<int> TDCSpliter::SearchRuns(std::span<const TDoublePoint> source, const TDoublePoint& centre,
                                        double& threshold)
{
    threshold = 0.0;
    std::vector<int> runs;
    const std::vector<double> speed = PrepareData(source, centre);
    if (speed.size() < static_cast<std::size_t>(ThresholdWindow))
        return runs;
    // Angular speeds change with the centre, so the threshold found about the origin does not
    // carry over and the rest is searched again.
    threshold = CalcMaxVibrationThreshold(speed, QuietestWindow(speed));
    const std::vector<int> sections = SearchSections(speed, threshold);
    // A stretch still moving when the recording ends has no end marker and
    // is no run, as in the search about the origin.
    for (std::size_t k = 0; k + 1 < sections.size(); k += 2) {
        const int first = sections[k], last = sections[k + 1];
        // Length alone would let a long slow move through, and turn alone a short jump close to
        // the centre; a run has to pass both tests.
        if (last - first < MinSectionLength)
            continue;
        if (std::abs(Turn(source, 2 * first, 2 * last, centre)) < MinRunTurn)
            continue;
        runs.push_back(first);
        runs.push_back(last);
    }
    return runs;
}

TDoublePoint TDCSpliter::CartesianCoordinateToPolar(const TDoublePoint& point, const TDoublePoint& centre)
{
    const double x = point.X - centre.X;
    const double y = point.Y - centre.Y;
    const double r = std::sqrt(x * x + y * y);
    if (r == 0.0)
        return {0.0, 0.0};
    double theta = std::atan2(y, x);
    if (theta < 0.0)
        theta += kTwoPi;
    // A tiny negative angle such as -1e-20 plus 2pi rounds to exactly 2pi; setting it to 0 keeps
    // the angle below a full turn.
    if (theta >= kTwoPi)
        theta = 0.0;
    return {theta, r};
}

std::vector<TDoublePoint> TDCSpliter::PrepareResultList(std::span<const TDoublePoint> source, int startId, int stopId,
                                                        TDCFittedCircle& circle, TCircleFitFailure& failure)
{
    // Here startId and stopId are already recorded-point indices, not filtered ones. Points that
    // are not finite are left out, so the result can be shorter than the range.
    const std::vector<TDoublePoint> run = runPoints(source, startId, stopId);
    if (!fitCircle(run, circle, failure))
        return {};
    return deviationsAbout(run, circle);
}

void TDCSpliter::Init(std::span<const TDoublePoint> source, const TDCConfig& config)
{
    FScale = 0.0;
    FForwardResultList.clear();
    FBackwardResultList.clear();
    FBidirectionalResultList.clear();
    FForwardCircle = FBackwardCircle = FBidirectionalCircle = {};
    FFitFailure = TCircleFitFailure::None;
    FDBGSplitIdList.clear();
    FMaxVibrationThreshold = 0.0;
    FDCConfig.Assign(config);

    const std::vector<double> speed = PrepareData(source);
    std::vector<int> sections;
    if (speed.size() >= static_cast<std::size_t>(ThresholdWindow)) {
        FMaxVibrationThreshold = CalcMaxVibrationThreshold(speed, QuietestWindow(speed));
        sections = SearchSections(speed, FMaxVibrationThreshold);
    }
    // The thinning works on a copy: FirstCentre needs the untouched start and end pairs, which
    // thinning may empty or put out of step.
    std::vector<int> markers = sections;
    FindProperSectionMarkes(markers);
    const auto goesRound = [&](int first, int last) {
        return std::abs(Turn(source, 2 * first, 2 * last, TDoublePoint())) >= MinRunTurn;
    };
    bool found = markers.size() == 4 && goesRound(markers[0], markers[1]) && goesRound(markers[2], markers[3]);
    if (!found) {
        // Moves between the runs that turn about the origin of the readings
        // (a circle off that origin, backlash) give stretches of their own:
        // look for the runs as the motion round the circle instead.
        TDoublePoint centre;
        // Kept apart from FMaxVibrationThreshold, which takes it over only if this search finds
        // both runs, so that the reported threshold belongs to the reported markers.
        double threshold = 0.0;
        if (FirstCentre(source, sections, centre)) {
            std::vector<int> runs = SearchRuns(source, centre, threshold);
            if (runs.size() == 4) {
                markers = std::move(runs);
                FMaxVibrationThreshold = threshold;
                found = true;
            }
        }
    }
    ExpandSection(markers);
    // Stored before the early return, so the markers can be looked at even when no two runs were
    // found.
    FDBGSplitIdList = markers;
    if (!found)
        return;

    const auto spread = [](const TDCCircle& c) {
        if (c.empty())
            return 0.0;
        const auto [lo, hi] = std::minmax_element(c.begin(), c.end(),
                                                  [](const TDoublePoint& a, const TDoublePoint& b) { return a.Y < b.Y; });
        return hi->Y - lo->Y;
    };
    // Which run is forward follows from the order in the recording alone; the direction of turning
    // is not compared.
    const std::vector<TDoublePoint> forwardRun = runPoints(source, markers[0], markers[1]);
    const std::vector<TDoublePoint> backwardRun = runPoints(source, markers[2], markers[3]);
    TCircleFitFailure why = TCircleFitFailure::None;
    TDCCircle forward, backward;
    if (fitCircle(forwardRun, FForwardCircle, why))
        forward = deviationsAbout(forwardRun, FForwardCircle);
    else
        FFitFailure = why;
    if (fitCircle(backwardRun, FBackwardCircle, why))
        backward = deviationsAbout(backwardRun, FBackwardCircle);
    else
        FFitFailure = why;
    if (!forward.empty() && !backward.empty()) {
        // Each run about its own centre hides any shift or change of radius
        // between them; the figures of both take one centre for the two.
        std::vector<TDoublePoint> both;
        both.reserve(forwardRun.size() + backwardRun.size());
        both.insert(both.end(), forwardRun.begin(), forwardRun.end());
        both.insert(both.end(), backwardRun.begin(), backwardRun.end());
        // If this fit fails, the lists of the two runs are still filled below, but the ISO 230
        // figures stay 0, as they need all three lists.
        if (fitCircle(both, FBidirectionalCircle, why))
            FBidirectionalResultList.push_back(deviationsAbout(both, FBidirectionalCircle));
        else
            FFitFailure = why;
    }
    if (!forward.empty()) {
        // The spread has to be read before the list is moved away. Only the runs' own deviations
        // enter FScale, not the joint ones.
        FScale = std::max(FScale, spread(forward));
        FForwardResultList.push_back(std::move(forward));
    }
    if (!backward.empty()) {
        FScale = std::max(FScale, spread(backward));
        FBackwardResultList.push_back(std::move(backward));
    }
}

// ---------------------------------------------------------------- ISO 230

TCircularityStandardISO230::TCircularityStandardISO230(const std::vector<TDCCircle>& ForwardResultList,
                                                       const std::vector<TDCCircle>& BackwardResultList,
                                                       const std::vector<TDCCircle>& BidirectionalResultList)
{
    // Leaving early keeps every figure at 0 and valid() false. The test for empty circles matters
    // as well, since range starts from the first point.
    if (ForwardResultList.size() != 1 || BackwardResultList.size() != 1 || BidirectionalResultList.size() != 1)
        return;
    const TDCCircle& f = ForwardResultList.front();
    const TDCCircle& b = BackwardResultList.front();
    const TDCCircle& both = BidirectionalResultList.front();
    if (f.empty() || b.empty() || both.empty())
        return;
    const auto range = [](const TDCCircle& c, double& lo, double& hi) {
        lo = hi = c.front().Y;
        for (const TDoublePoint& p : c) {
            lo = std::min(lo, p.Y);
            hi = std::max(hi, p.Y);
        }
    };
    range(f, FFMinForward, FFMaxForward);
    range(b, FFMinBackward, FFMaxBackward);
    double lo = 0.0, hi = 0.0;
    range(both, lo, hi);
    FGForward = FFMaxForward - FFMinForward;
    FGBackward = FFMaxBackward - FFMinBackward;
    FGBidirectional = hi - lo;
    FD = FGBidirectional;
    FValid = true;
}

namespace {

std::vector<TDCCircle> together(const std::vector<TDCCircle>& a, const std::vector<TDCCircle>& b)
{
    // An empty result makes the constructor's size test refuse the input. For runs with deviations
    // -2..3 and -1..4 the joined list spans -2..4, so each G is 5 and the bidirectional G is 6.
    if (a.size() != 1 || b.size() != 1)
        return {};
    TDCCircle both = a.front();
    both.insert(both.end(), b.front().begin(), b.front().end());
    return {std::move(both)};
}

} // namespace

TCircularityStandardISO230::TCircularityStandardISO230(const std::vector<TDCCircle>& ForwardResultList,
                                                       const std::vector<TDCCircle>& BackwardResultList)
    : TCircularityStandardISO230(ForwardResultList, BackwardResultList,
                                 together(ForwardResultList, BackwardResultList))
{
}

} // namespace zyl
