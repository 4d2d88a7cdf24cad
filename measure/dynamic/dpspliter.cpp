#include "measure/dynamic/dpspliter.h"

#include "measure/dynamic/dprest.h"
#include "measure/dynamic/dptolerance.h"
#include "measure/log.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace zyl {

namespace {

// The programmed length of the move: axis 1's range for a 1D test; a
// diagonal run travels the diagonal its axes span, not its share along
// axis 1.
double NominalLength(const TDPConfig& c)
{
    switch (c.Mode()) {
    case _dpm_linear_2D:
        return std::hypot(c.Axis1().GetLength(), c.Axis2().GetLength());
    case _dpm_linear_3D:
        return std::hypot(c.Axis1().GetLength(), c.Axis2().GetLength(), c.Axis3().GetLength());
    case _dpm_linear_1D:
        break;
    }
    return c.Axis1().GetLength();
}

constexpr int kMinSteps = kDPRestWindowSteps;  // fewer steps hold no pass
constexpr int kMinPassSteps = 600;        // pass bounds must lie further apart
constexpr std::int64_t kSettleAfterPass = 2000;   // 2 s after full speed ended
constexpr double kFastFeed = 10000.0;     // mm/min: from here on the backlash margin
constexpr std::int64_t kFastMargin = 1500;
// The axis stands still where this many steps in a row keep every sample
// within the rest band (0.1 s): one quiet step is no proof, a move that
// starts or ends with a smooth ramp creeps at speeds far below the noise.
constexpr std::int64_t kStillSteps = 100;

// Recordings of more samples than this would overflow the int ids.
constexpr std::size_t kMaxSamples = std::size_t(INT_MAX) - 4 * kSettleAfterPass;

std::int64_t clampId(std::int64_t i, std::size_t n)
{
    return std::clamp<std::int64_t>(i, 0, std::int64_t(n) - 1);
}

// Nearest integer, halves to the even one, whatever the FPU rounding mode.
double roundHalfEven(double v)
{
    const double f = std::floor(v);
    const double d = v - f;
    if (d > 0.5)
        return f + 1.0;
    if (d < 0.5)
        return f;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

std::int64_t pow10i(int e)
{
    std::int64_t r = 1;
    for (int i = 0; i < e; ++i)
        r *= 10;
    return r;
}

void appendPoints(TDPData& out, const std::vector<double>& x, const std::vector<double>& y)
{
    for (std::size_t i = 0; i < x.size(); ++i)
        out.Add(TDoublePoint(x[i], y[i]));
}

bool finite(const TDPData& d)
{
    for (int i = 0; i < d.Count(); ++i) {
        if (!std::isfinite(d[i].X) || !std::isfinite(d[i].Y))
            return false;
    }
    return true;
}

} // namespace

// The recording as the analysis sees it: sign-normalised, unchanged in memory.
struct TDPSpliter::Samples {
    std::span<const double> rec;
    double sign = 1.0;
    double operator[](std::int64_t i) const { return sign * rec[std::size_t(i)]; }
    std::size_t size() const { return rec.size(); }
};

// The absolute step list |s[i+1] - s[i]|, worked out where it is read rather
// than stored: a recording of 10^7 samples would need another 80 MB for it.
struct TDPSpliter::Steps {
    std::span<const double> rec;
    double operator[](std::int64_t i) const
    {
        return std::fabs(rec[std::size_t(i) + 1] - rec[std::size_t(i)]);
    }
    std::size_t size() const { return rec.empty() ? 0 : rec.size() - 1; }
};

// ---------------------------------------------------------------- public steps

std::vector<double> TDPSpliter::Derivative(std::span<const double> recording)
{
    std::vector<double> v;
    DerivativeInto(recording, v);
    return v;
}

void TDPSpliter::DerivativeInto(std::span<const double> recording, std::vector<double>& v)
{
    const std::size_t n = recording.size() < 2 ? 0 : recording.size() - 1;
    // Resized, not cleared first: a list of the same length is written over
    // in place, without a pass that zeroes it.
    v.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = recording[i + 1] - recording[i];
}

// Pass bounds (first id, last id); an unpaired first id when the recording
// ends inside a pass. False for a step that is not finite.
bool TDPSpliter::GetSplitIdList3(const Steps& v, std::vector<int>& ids)
{
    ids.clear();
    if (v.size() < std::size_t(kMinSteps))
        return true;

    // Rest threshold: 5 % above the largest step while standing still, in
    // the rest the recording holds (a run may move from its first sample).
    const TDPRestWindow rest = DPRestWindow(v.rec);
    double t = -2147483648.0;
    for (std::size_t i = rest.first; i + 1 < rest.first + rest.count; ++i) {
        const double a = v[std::int64_t(i)];
        if (dptol::greater(a, t))
            t = a;
    }
    t = t + 0.05 * t;
    FMaxVibrationThreshold = t;
    // Rest band: 5 % above the spread of the positions over the same rest.
    FRestBand = rest.spread() * 1.05;

    const std::int64_t count = std::int64_t(v.size());
    const dptol::Above aboveRest(t);
    double sum = 0.0;
    std::size_t moving = 0;
    bool finiteSteps = true;
    for (std::int64_t i = 0; i < count; ++i) {
        const double x = v[i];
        finiteSteps = finiteSteps && std::isfinite(x);
        if (aboveRest(x)) {
            sum += x;
            ++moving;
        }
    }
    if (!finiteSteps || !std::isfinite(t) || !std::isfinite(FRestBand))
        return false;
    if (moving == 0)
        return true;
    const double mean = sum / double(moving);
    const double fullSpeed = mean - 0.01 * mean;
    const dptol::Above aboveFull(fullSpeed);

    bool inPass = false;
    for (std::int64_t i = 0; i < count; ++i) {
        const double x = v[i];
        if (!inPass) {
            if (aboveRest(x) && aboveFull(x)) {
                ids.push_back(int(i));
                inPass = true;
            }
        } else if (!aboveRest(x)) {
            // A step no larger than the rest's ends the pass: a head whose
            // reading does not move at rest gives a threshold of 0, and its
            // steps at rest are exactly 0.
            // Back to the last step at full speed.
            std::int64_t j = i;
            while (j > ids.back() && !aboveFull(v[j]))
                --j;
            ids.push_back(int(j));
            inPass = false;
        }
    }
    return true;
}

std::vector<int> TDPSpliter::CheckSize(const std::vector<int>& ids)
{
    std::vector<int> kept;
    for (std::size_t k = 0; k < ids.size() / 2; ++k) {
        const std::int64_t a = ids[2 * k], b = ids[2 * k + 1];
        if (std::llabs(a - b) > kMinPassSteps) {
            kept.push_back(ids[2 * k]);
            kept.push_back(ids[2 * k + 1]);
        }
    }
    return kept;
}

std::int64_t TDPSpliter::RoundToNMostSignificantDigits(int digits, double value)
{
    // Beyond this the products below leave the 64-bit range.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18 || digits < 1 || digits > 18)
        return 0;
    const auto a = std::int64_t(roundHalfEven(value));
    int e = 10;
    while (a % pow10i(e) == a && e > 1)
        --e;
    const double scaled = std::pow(10.0, digits - 1) * value / std::pow(10.0, e);
    const double m = roundHalfEven(scaled);
    const int shift = e - digits + 1;
    if (shift >= 0)
        return std::int64_t(m) * pow10i(shift);
    return std::int64_t(roundHalfEven(m / std::pow(10.0, -shift)));
}

QString TDPSpliter::GetFeedrate() const
{
    return QString::number(qlonglong(RoundToNMostSignificantDigits(2, FFeedrate)));
}

// ---------------------------------------------------------------- analysis

void TDPSpliter::ClearResults()
{
    FRealDistance = 0.0;
    FFeedrate = 0.0;
    FTrendLineInclination = 0.0;
    FBacklash = 0.0;
    FBacklashStartPosition = 0.0;
    FBacklashStopPosition = 0.0;
    FErrorMinError = 2147483647.0;
    FErrorMaxError = -2147483648.0;
    FResultList.clear();
    FAvgDataForward.Clear();
    FAvgDataBackward.Clear();
}

bool TDPSpliter::Init(const TDPRawData& recording, const TDPConfig& config)
{
    return Init(std::span<const double>(recording.data(), std::size_t(recording.Count())), config);
}

bool TDPSpliter::Init(std::span<const double> recording, const TDPConfig& config)
{
    ClearResults();
    FSign = 1.0;
    FMaxVibrationThreshold = 0.0;
    FRestBand = 0.0;
    FDBGSplitIdList.clear();
    FDBGCalcIdList.clear();
    FDBGViewIdList.clear();
    FDPConfig.Assign(config);

    const bool ok = Analyse(recording);
    if (!ok || FResultList.empty())
        ClearResults();
    return ok;
}

bool TDPSpliter::Analyse(std::span<const double> recording)
{
    if (recording.size() > kMaxSamples) {
        qCWarning(zylMeasure) << "continuous run: recording of" << recording.size()
                              << "samples is too long to analyse";
        return false;
    }
    const Steps v{recording};
    std::vector<int> split;
    if (!GetSplitIdList3(v, split)) {
        qCWarning(zylMeasure) << "continuous run: the recording holds a value that is not finite";
        return false;
    }
    const std::vector<int> ids = CheckSize(split);
    FDBGSplitIdList = ids;

    // The first pass always runs towards positive readings.
    if (ids.size() >= 2) {
        const std::int64_t mid = (std::int64_t(ids[0]) + ids[1]) / 2;
        if (dptol::less(recording[std::size_t(mid)], 0.0))
            FSign = -1.0;
    }
    const Samples s{recording, FSign};

    const int thr = FindViewThreshold(v, ids);
    const bool backlashMeasured = CalculateRealDistanceAndBacklash(s, ids, v);
    if (!std::isfinite(FFeedrate) || !std::isfinite(FRealDistance) || !std::isfinite(FBacklash)
        || !std::isfinite(FTrendLineInclination)) {
        qCWarning(zylMeasure) << "continuous run: feed rate, distance or backlash is not finite";
        return false;
    }
    // No backlash pair measured: no pass to show. Whether a pair was
    // measured is what decides, never its value: two equal means (an axis
    // without backlash read to the count) are a measurement like any other.
    if (!backlashMeasured)
        return true;

    std::vector<Series> list;
    if (!PrepareSmoothedResultSeries(s, ids, thr, list))
        return false;
    AdjustSize(list);
    AdjustDistance(list);
    Downsampling(list);
    for (const Series& one : list) {
        FResultList.emplace_back();
        appendPoints(FResultList.back(), one.x, one.y);
    }
    PrepareAvgSeries(list);

    if (!ResultsFinite()) {
        qCWarning(zylMeasure) << "continuous run: an error series is not finite";
        return false;
    }
    return true;
}

int TDPSpliter::FindViewThreshold(const Steps& v, const std::vector<int>& ids)
{
    if (ids.size() < 2)
        return 0;
    const std::int64_t a = ids[0], b = ids[1];
    const std::int64_t p = (b - a) / 100;   // one per cent of the first pass
    // Mean step of a window; NaN for a window outside the steps, which then
    // fails the analysis through the feed rate or matches no window.
    auto calcAvg = [&](std::int64_t start) {
        if (p <= 0 || start < 0 || start + p > std::int64_t(v.size()))
            return std::nan("");
        double sum = 0.0;
        for (std::int64_t i = start; i < start + p; ++i)
            sum += v[i];
        return sum / double(p);
    };

    const double x = calcAvg(a + (b - a) / 2 - p / 2);
    FFeedrate = x * 1000.0 * 60.0;
    for (std::int64_t j = 1; j <= 10; ++j) {
        if (dptol::less(std::fabs(x - calcAvg(a + j * p)), 0.001 * x))
            return int(j * p + p / 2);
    }
    return 0;
}

int TDPSpliter::SearchFId(const Steps& v, std::int64_t start, std::int64_t maximum)
{
    if (start < 0 || start >= std::int64_t(v.size()))
        return 0;
    const double quiet = v[start] / 100.0;
    for (std::int64_t i = start; i >= 0; --i) {
        if (start - i >= maximum)
            return int(start - maximum);
        if (dptol::less(v[i], quiet))
            return int(start - 3 * (start - i));
    }
    return 0;
}

// Largest e in [lo + kStillSteps, hi] whose last kStillSteps steps keep the
// samples within the band; -1 when there is none.
std::int64_t TDPSpliter::LastStillEnd(const Samples& s, std::int64_t lo, std::int64_t hi, double band)
{
    for (std::int64_t e = hi; e - kStillSteps >= lo; --e) {
        // From the later end back: a window that reaches into a move fails at once.
        double mn = s[e], mx = mn;
        std::int64_t j = e - 1;
        for (; j >= e - kStillSteps; --j) {
            mn = std::min(mn, s[j]);
            mx = std::max(mx, s[j]);
            if (!dptol::lessOrEqual(mx - mn, band))
                break;
        }
        if (j < e - kStillSteps)
            return e;
    }
    return -1;
}

// Smallest b in [lo, hi - kStillSteps] whose next kStillSteps steps keep the
// samples within the band; -1 when there is none.
std::int64_t TDPSpliter::FirstStillStart(const Samples& s, std::int64_t lo, std::int64_t hi, double band)
{
    for (std::int64_t b = lo; b + kStillSteps <= hi; ++b) {
        double mn = s[b], mx = mn;
        std::int64_t j = b + 1;
        for (; j <= b + kStillSteps; ++j) {
            mn = std::min(mn, s[j]);
            mx = std::max(mx, s[j]);
            if (!dptol::lessOrEqual(mx - mn, band))
                break;
        }
        if (j > b + kStillSteps)
            return b;
    }
    return -1;
}

// How far from `from` (inclusive) towards `to` the samples stay within the
// band together: the last id of that stretch.
std::int64_t TDPSpliter::StillReach(const Samples& s, std::int64_t from, std::int64_t to, double band)
{
    const std::int64_t dir = to < from ? -1 : 1;
    double mn = s[from], mx = mn;
    std::int64_t i = from;
    while (i != to) {
        const double x = s[i + dir];
        const double nmn = std::min(mn, x), nmx = std::max(mx, x);
        if (!dptol::lessOrEqual(nmx - nmn, band))
            break;
        mn = nmn;
        mx = nmx;
        i += dir;
    }
    return i;
}

bool TDPSpliter::CalculateRealDistanceAndBacklash(const Samples& s, const std::vector<int>& ids,
                                                  const Steps& v)
{
    FRealDistance = 0.0;
    FTrendLineInclination = 0.0;
    FBacklashStartPosition = 0.0;
    FBacklashStopPosition = 0.0;
    if (ids.empty())
        return false;

    const std::size_t n = s.size();
    const std::int64_t lastId = std::int64_t(n) - 1;
    const std::size_t passes = ids.size() / 2;
    // At high feed rates the rest is read further away from the move.
    const std::int64_t margin = dptol::greaterOrEqual(FFeedrate, kFastFeed) ? kFastMargin : 0;
    std::vector<double> atStart, atEnd;   // rest positions at the start end and the far end
    for (std::size_t k = 0; k < passes; ++k) {
        const std::int64_t first = ids[2 * k], last = ids[2 * k + 1];
        const std::int64_t p = std::max<std::int64_t>(10, (last - first) / 100);
        // First guesses: a little before the move began, 2 s after full speed
        // ended. A long or smooth ramp, or a short dwell, puts them where the
        // axis still moves; then they go to the rest next to the move.
        const std::int64_t f0 = clampId(SearchFId(v, first, 4 * p), n);
        const std::int64_t l0 = clampId(last + kSettleAfterPass, n);
        std::int64_t f = f0, l = l0;
        std::int64_t fm = clampId(f0 - margin, n), lm = clampId(l0 + margin, n);

        // The rest the move leaves: the last still stretch before full speed,
        // not reaching back past the previous pass.
        const std::int64_t before = k > 0 ? ids[2 * k - 1] : 0;
        const std::int64_t e = LastStillEnd(s, before, std::min(first, lastId), FRestBand);
        if (e >= 0) {
            const std::int64_t reach =
                std::max<std::int64_t>(before, std::min(f0, e - kStillSteps) - margin);
            const std::int64_t from = StillReach(s, e, reach, FRestBand);
            if (f0 < from || f0 > e)
                f = e - kStillSteps;   // a full still window away from the move
            fm = std::max(f - margin, from);
        }
        // The rest the move arrives at: the first still stretch after full
        // speed, not reaching into the next pass.
        const std::int64_t after = k + 1 < passes ? std::int64_t(ids[2 * k + 2]) : lastId;
        const std::int64_t b = FirstStillStart(s, std::min<std::int64_t>(last, lastId), after, FRestBand);
        if (b >= 0) {
            const std::int64_t reach = std::min(after, std::max(l0, b + kStillSteps) + margin);
            const std::int64_t to = StillReach(s, b, reach, FRestBand);
            if (l0 < b || l0 > to)
                l = b + kStillSteps;
            lm = std::min(l + margin, to);
        }

        if (l == f)
            continue;
        FRealDistance += std::fabs(s[l] - s[f]);
        if (k % 2 == 0) {
            atStart.push_back(s[fm]);
            atEnd.push_back(s[lm]);
        } else {
            atStart.push_back(s[lm]);
            atEnd.push_back(s[fm]);
        }
        FDBGCalcIdList.push_back(int(fm));
        FDBGCalcIdList.push_back(int(lm));
    }

    if (atStart.size() > 1 && atEnd.size() > 1 && ids.size() > 1) {
        FRealDistance = FRealDistance / double(ids.size() / 2);
        FTrendLineInclination = FRealDistance - NominalLength(FDPConfig);
        auto meanReturn = [](const std::vector<double>& r) {
            const std::size_t pairs = r.size() / 2;
            double sum = 0.0;
            for (std::size_t m = 0; m < pairs; ++m)
                sum += r[2 * m + 1] - r[2 * m];
            return sum / double(pairs);
        };
        FBacklashStartPosition = meanReturn(atStart);
        FBacklashStopPosition = meanReturn(atEnd);
        FBacklash = -(FBacklashStartPosition + FBacklashStopPosition) / 2.0;
        return true;
    }
    return false;
}

// The error series of every pass, smoothed as it is built and every tenth
// point kept: the recursion only needs the points in order, so a pass never
// exists at full length.
bool TDPSpliter::PrepareSmoothedResultSeries(const Samples& s, const std::vector<int>& ids, int thr,
                                             std::vector<Series>& out)
{
    out.clear();
    const std::size_t n = s.size();
    // A 1D test is placed on its machine axis; a diagonal is a length from
    // its start, whichever way its axes run.
    const bool diagonal = FDPConfig.Mode() != _dpm_linear_1D;
    const double axisStart = FDPConfig.Axis1().StartPoint;
    const double axisEnd = FDPConfig.Axis1().EndPoint;
    const double startPoint = diagonal ? 0.0 : axisStart;
    const double ys = !diagonal && dptol::greater(axisStart, axisEnd) ? -1.0 : 1.0;
    const double xs = FDPConfig.GetMovementSign();
    const bool absolute = diagonal || dptol::differ(axisStart, axisEnd);

    for (std::size_t i = 0; i < ids.size() / 2; ++i) {
        out.emplace_back();
        Series& ser = out.back();
        const std::int64_t first = ids[2 * i], last = ids[2 * i + 1];
        const std::int64_t p = std::max<std::int64_t>(10, (last - first) / 100);
        const std::int64_t f = clampId(first + thr, n);
        const std::int64_t l = clampId(last - thr, n);
        if (l == f) {
            qCWarning(zylMeasure) << "continuous run: pass" << i << "leaves no error series";
            return false;
        }
        FDBGViewIdList.push_back(int(f));
        FDBGViewIdList.push_back(int(l));
        const std::int64_t count = l - f;
        // The end offsets read 2p samples inwards from each bound.
        if (count < 10 || f + 2 * p > std::int64_t(n) || l - 2 * p + 1 < 0) {
            qCWarning(zylMeasure) << "continuous run: pass" << i << "is too short for its error series";
            return false;
        }
        const double nd = double(count);

        double k = (s[l] - s[f]) / nd;
        double sumF = 0.0, sumL = 0.0;
        for (std::int64_t j = 0; j < 2 * p; ++j) {
            sumF += s[f + j] - double(j) * k;
            sumL += s[l - j] - double(count - j) * k;
        }
        const double f0 = sumF / double(2 * p);
        const double l0 = sumL / double(2 * p);
        k = (l0 - f0) / nd + k;
        const bool falling = dptol::less(k, 0.0);
        const double bc = (FBacklashStopPosition - FBacklashStartPosition) / nd;
        const double r = std::fabs((s[l] - s[f]) / FRealDistance);
        const bool backward = i % 2 == 1;

        // Smoothing factor: the recursion diverges above 1.
        const double alpha = std::min(1.0, 6500.0 / nd * 0.5);
        ser.x.reserve(std::size_t(count / 10));
        ser.y.reserve(std::size_t(count / 10));
        double acc = 0.0;
        for (std::int64_t j = 0; j < count; ++j) {
            const double sq = s[f + j];
            const double x = xs * (absolute ? std::fabs(sq) : sq) + startPoint;
            double y = sq - double(j) * k - f0;
            const double w = falling ? double(count - j) : double(j);
            y = y + w * FTrendLineInclination / nd;
            y = r * y;
            if (backward)
                y = y + (FBacklashStopPosition - double(j) * bc);
            y = ys * y;
            if (j == 0)
                acc = y;
            acc = (1.0 - alpha) * acc + alpha * y;
            if ((j + 1) % 10 == 0) {
                ser.x.push_back(x);
                ser.y.push_back(acc);
            }
        }
        if (!std::isfinite(acc)) {
            qCWarning(zylMeasure) << "continuous run: the error series of pass" << i << "is not finite";
            return false;
        }
    }
    return true;
}

void TDPSpliter::AdjustSize(std::vector<Series>& list)
{
    if (list.empty())
        return;
    std::size_t shortest = list.front().size();
    for (const Series& s : list)
        shortest = std::min(shortest, s.size());
    for (Series& s : list) {
        const auto drop = std::ptrdiff_t(s.size() - shortest);
        s.x.erase(s.x.begin(), s.x.begin() + drop);
        s.y.erase(s.y.begin(), s.y.begin() + drop);
    }
}

void TDPSpliter::AdjustDistance(std::vector<Series>& list)
{
    for (std::size_t i = 1; i < list.size(); i += 2) {
        std::reverse(list[i].x.begin(), list[i].x.end());
        std::reverse(list[i].y.begin(), list[i].y.end());
    }
    for (std::size_t i = 1; i < list.size(); ++i) {
        const std::size_t c = std::min(list[i].size(), list[0].size());
        std::copy_n(list[0].x.begin(), c, list[i].x.begin());
    }
}

void TDPSpliter::Downsampling(std::vector<Series>& list)
{
    for (Series& s : list) {
        const std::size_t c = s.size();
        const std::size_t b = c > 999 ? c / 1000 : 1;
        if (b == 1)
            continue;   // blocks of one point: the series itself
        Series thin;
        thin.x.reserve(c / b + 1);
        thin.y.reserve(c / b + 1);
        const std::size_t blocks = c / b;
        for (std::size_t m = 0; m < blocks; ++m) {
            double sum = 0.0;
            for (std::size_t q = m * b; q < m * b + b; ++q)
                sum += s.y[q];
            thin.x.push_back(s.x[m * b + b - 1 - b / 2]);
            thin.y.push_back(sum / double(b));
        }
        if (const std::size_t rest = c % b; rest != 0) {
            double sum = 0.0;
            for (std::size_t q = blocks * b; q < c; ++q)
                sum += s.y[q];
            thin.x.push_back(s.x[c - 1]);
            thin.y.push_back(sum / double(rest));
        }
        s = std::move(thin);
    }
}

void TDPSpliter::PrepareAvgSeries(const std::vector<Series>& list)
{
    FAvgDataForward.Clear();
    FAvgDataBackward.Clear();
    FErrorMinError = 2147483647.0;
    FErrorMaxError = -2147483648.0;
    if (list.size() < 2)
        return;
    std::size_t c = list.front().size();
    for (const Series& s : list)
        c = std::min(c, s.size());
    if (c == 0)
        return;

    const double nForward = double((list.size() + 1) / 2);
    const double nBackward = double(list.size() / 2);
    std::vector<double> bx, by;   // backward mean, from the start end
    for (std::size_t r = 0; r < c; ++r) {
        double sumF = 0.0, sumB = 0.0;
        for (std::size_t i = 0; i < list.size(); i += 2)
            sumF += list[i].y[r];
        for (std::size_t i = 1; i < list.size(); i += 2)
            sumB += list[i].y[r];
        const double fwd = sumF / nForward;
        const double bwd = sumB / nBackward;
        FAvgDataForward.Add(TDoublePoint(list[0].x[r], fwd));
        bx.push_back(list[1].x[r]);
        by.push_back(bwd);
        for (double e : {fwd, bwd}) {
            if (dptol::less(e, FErrorMinError))
                FErrorMinError = e;
            if (dptol::greater(e, FErrorMaxError))
                FErrorMaxError = e;
        }
    }
    // The backward mean runs from the end point towards the start point.
    for (std::size_t r = c; r-- > 0;)
        FAvgDataBackward.Add(TDoublePoint(bx[r], by[r]));
}

bool TDPSpliter::ResultsFinite() const
{
    for (const TDPData& d : FResultList) {
        if (!finite(d))
            return false;
    }
    return finite(FAvgDataForward) && finite(FAvgDataBackward) && std::isfinite(FErrorMinError)
        && std::isfinite(FErrorMaxError);
}

} // namespace zyl
