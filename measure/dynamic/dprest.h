#pragma once
// When the axis of a continuous recording (positions in mm, 1000 a second)
// stands still: one rule for the program. The rest is the stretch the
// recording really holds with the least spread: a second of it (a quarter of
// a recording shorter than four seconds), wherever it lies. A run may start
// moving at its first sample, so the first second proves nothing; a stretch
// that holds part of a move spreads further than one at rest. The splitter
// reads the axis' rests by that stretch's band, and the page tells a run
// that never moved by it.

#include "core/windowextreme.h"
#include "measure/dynamic/dptolerance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

namespace zyl {

// Steps of the rest window of a long recording: a second.
inline constexpr int kDPRestWindowSteps = 1000;

// The rest window: samples [first, first + count), their lowest and highest
// position.
struct TDPRestWindow {
    std::size_t first = 0;
    std::size_t count = 0;
    double lo = 0.0;
    double hi = 0.0;
    double spread() const { return hi - lo; }
};

// Samples of the rest window of a recording of n samples: a second
// (kDPRestWindowSteps + 1 samples), or a quarter of a shorter recording (a
// steady move spreads a quarter of its length over it, less than half the
// distance to its far end), at least two samples (all of a recording of
// fewer).
inline std::size_t DPRestWindowLength(std::size_t n)
{
    const std::size_t longest = std::size_t(kDPRestWindowSteps) + 1;
    return std::clamp<std::size_t>(n / 4, std::min<std::size_t>(n, 2), longest);
}

// The window of DPRestWindowLength samples whose positions spread least, the
// earliest of equal ones; a window holding a reading that is not a number
// (or is infinite) spreads by none. The first window when none spreads by a
// number. An empty recording gives an empty window.
inline TDPRestWindow DPRestWindow(std::span<const double> recording)
{
    const std::size_t n = recording.size();
    if (n == 0)
        return {};
    const std::size_t len = DPRestWindowLength(n);
    // The recording may hold hours: a search linear in it, that reads most of
    // a move once only.
    const TLeastSpread least = LeastSpreadWindow(recording, len);
    if (least.found)
        return {least.first, len, least.lo, least.hi};
    const auto [lo, hi] = std::minmax_element(recording.begin(), recording.begin() + std::ptrdiff_t(len));
    return {0, len, *lo, *hi};
}

// The rest band: the spread of the rest window, with 5 % added.
inline double DPRestBand(std::span<const double> recording)
{
    if (recording.empty())
        return 0.0;
    return DPRestWindow(recording).spread() * 1.05;
}

// The axis stood still through the whole recording: every position lies
// within the rest band of where it rested, the middle of the rest window.
// A head's jitter at rest stays there; a move leaves it, wherever it lies in
// the recording. An empty recording stood still.
inline bool DPRecordingStoodStill(std::span<const double> recording)
{
    if (recording.empty())
        return true;
    const TDPRestWindow w = DPRestWindow(recording);
    const double band = w.spread() * 1.05;
    const double rest = (w.lo + w.hi) / 2.0;
    return std::all_of(recording.begin(), recording.end(),
                       [&](double x) { return dptol::lessOrEqual(std::fabs(x - rest), band); });
}

} // namespace zyl
