#pragma once
// When the axis of a continuous recording (positions in mm, 1000 a second)
// stands still: one rule for the program. A recording starts with the axis
// at rest, and its first second shows how far the reading jitters there;
// the splitter reads the axis' rests by that band, and the page tells a run
// that never moved by it.

#include "measure/dynamic/dptolerance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>

namespace zyl {

// Steps of the rest window at the start of a recording: its first second.
inline constexpr int kDPRestWindowSteps = 1000;

// The lowest and the highest position of the rest window: the first
// kDPRestWindowSteps + 1 samples, or all there are. The recording is not empty.
inline std::pair<double, double> DPRestWindowExtremes(std::span<const double> recording)
{
    const std::size_t n = std::min(recording.size(), std::size_t(kDPRestWindowSteps) + 1);
    const auto [lo, hi] = std::minmax_element(recording.begin(), recording.begin() + std::ptrdiff_t(n));
    return {*lo, *hi};
}

// The rest band: the spread of the positions over the rest window, with 5 %
// added.
inline double DPRestBand(std::span<const double> recording)
{
    if (recording.empty())
        return 0.0;
    const auto [lo, hi] = DPRestWindowExtremes(recording);
    return (hi - lo) * 1.05;
}

// The axis stood still through the whole recording: every position lies
// within the rest band of where it stood, the middle of the rest window's
// positions. A head's jitter at rest stays there; a move leaves it. An empty
// recording stood still.
inline bool DPRecordingStoodStill(std::span<const double> recording)
{
    if (recording.empty())
        return true;
    const double band = DPRestBand(recording);
    const auto [lo, hi] = DPRestWindowExtremes(recording);
    const double rest = (lo + hi) / 2.0;
    return std::all_of(recording.begin(), recording.end(),
                       [&](double x) { return dptol::lessOrEqual(std::fabs(x - rest), band); });
}

} // namespace zyl
