#include "measure/dynamic/dcspliter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zyl {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

bool nearlyEqual(double a, double b)
{
    return std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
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
        double v = (std::abs(list[i]) + std::abs(list[i - 1])) / 2.0;
        // The angle's wrap from +pi to -pi (and a sample that is not a number)
        // would look like a burst of speed.
        if (!(v <= WrapLimit))
            v = out.empty() ? 0.0 : out.back();
        out.push_back(v);
    }
    return out;
}

std::vector<double> TDCSpliter::PrepareData(std::span<const TDoublePoint> source)
{
    // Derivative and FilterData in one pass, without the two lists between.
    std::vector<double> out;
    if (source.size() < 2)
        return out;
    out.reserve((source.size() - 1) / 2);
    // Measured from the +Y axis: X in the place of the ordinate.
    const auto angle = [&](std::size_t k) { return std::atan2(source[k].X, source[k].Y); };
    double prev = angle(0);
    const std::size_t steps = source.size() - 1;
    for (std::size_t i = 1; i < steps; i += 2) {
        const double a1 = angle(i), a2 = angle(i + 1);
        double v = (std::abs(a1 - prev) + std::abs(a2 - a1)) / 2.0;
        if (!(v <= WrapLimit))
            v = out.empty() ? 0.0 : out.back();
        out.push_back(v);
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
    return a + 1.05 * a;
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
    for (int& m : markers)
        m *= 2;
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
    if (theta >= kTwoPi)
        theta = 0.0;
    return {theta, r};
}

std::vector<TDoublePoint> TDCSpliter::PrepareResultList(std::span<const TDoublePoint> source, int startId, int stopId,
                                                        TDCFittedCircle& circle, TCircleFitFailure& failure)
{
    std::vector<TDoublePoint> result;
    circle = {};
    failure = TCircleFitFailure::None;
    const int n = static_cast<int>(source.size());
    startId = std::max(startId, 0);
    stopId = std::min(stopId, n - 1);
    if (startId > stopId) {
        failure = TCircleFitFailure::TooFewPoints;
        return result;
    }
    // A transverse reading the head marked invalid arrives as a non-finite
    // value; it is no point of the circle.
    std::vector<TDoublePoint> run;
    run.reserve(static_cast<std::size_t>(stopId - startId + 1));
    for (int k = startId; k <= stopId; ++k) {
        const TDoublePoint& p = source[static_cast<std::size_t>(k)];
        if (std::isfinite(p.X) && std::isfinite(p.Y))
            run.push_back(p);
    }
    TCircleFitter fit;
    if (!fit.circleFittingTaubin(run)) {
        failure = fit.failure();
        return result;
    }
    circle = {fit.FX, fit.FY, fit.FR};
    const TDoublePoint centre(fit.FX, fit.FY);
    result.reserve(run.size());
    for (const TDoublePoint& p : run) {
        const TDoublePoint polar = CartesianCoordinateToPolar(p, centre);
        result.emplace_back(polar.X * 180.0 / std::numbers::pi, polar.Y - fit.FR);
    }
    return result;
}

void TDCSpliter::Init(std::span<const TDoublePoint> source, const TDCConfig& config)
{
    FScale = 0.0;
    FForwardResultList.clear();
    FBackwardResultList.clear();
    FForwardCircle = FBackwardCircle = {};
    FFitFailure = TCircleFitFailure::None;
    FDBGSplitIdList.clear();
    FMaxVibrationThreshold = 0.0;
    FDCConfig.Assign(config);

    const std::vector<double> speed = PrepareData(source);
    std::vector<int> markers;
    if (speed.size() >= static_cast<std::size_t>(ThresholdWindow)) {
        FMaxVibrationThreshold = CalcMaxVibrationThreshold(speed, 0);
        markers = SearchSections(speed, FMaxVibrationThreshold);
    }
    FindProperSectionMarkes(markers);
    ExpandSection(markers);
    FDBGSplitIdList = markers;
    if (markers.size() != 4)
        return;

    const auto spread = [](const TDCCircle& c) {
        if (c.empty())
            return 0.0;
        const auto [lo, hi] = std::minmax_element(c.begin(), c.end(),
                                                  [](const TDoublePoint& a, const TDoublePoint& b) { return a.Y < b.Y; });
        return hi->Y - lo->Y;
    };
    TCircleFitFailure why = TCircleFitFailure::None;
    TDCCircle forward = PrepareResultList(source, markers[0], markers[1], FForwardCircle, why);
    if (why != TCircleFitFailure::None)
        FFitFailure = why;
    TDCCircle backward = PrepareResultList(source, markers[2], markers[3], FBackwardCircle, why);
    if (why != TCircleFitFailure::None)
        FFitFailure = why;
    if (!forward.empty()) {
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
                                                       const std::vector<TDCCircle>& BackwardResultList)
{
    if (ForwardResultList.size() != 1 || BackwardResultList.size() != 1)
        return;
    const TDCCircle& f = ForwardResultList.front();
    const TDCCircle& b = BackwardResultList.front();
    if (f.empty() || b.empty())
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
    FGForward = FFMaxForward - FFMinForward;
    FGBackward = FFMaxBackward - FFMinBackward;
    FGBidirectional = std::max(FFMaxForward, FFMaxBackward) - std::min(FFMinForward, FFMinBackward);
    FD = FGBidirectional;
    FValid = true;
}

} // namespace zyl
