#pragma once
// What the layers under the pages do for the page on screen. The main window
// sets it on every page change from its page table; the link, the stores and
// the dialogs read it instead of the page number, so none of them knows
// which number a page has. A page whose kind needs its own handling below the
// pages gets its own value here and in its page-table line; pages the lower
// layers treat alike share one.

#include <atomic>
#include <cstdint>

namespace zyl {

enum class TCaptureMode : std::uint8_t {
    none,                 // menu, empty sheets, charts and analyses
    intro,                // the start-up leaves it for the menu when it is done
    linear,               // live display: accepts on a trigger only, its XY and
                          // inclination tabs, the rotary break-link, status texts
    positioning,          // positioning capture: display digits, transverse runs
    positioningResults,   // positioning report and table: digits and runs of positioning
    multiAxisPositioning, // three-axis positioning: transverse runs
    straightness,         // straightness capture: 3D method digits and beam checks
    straightnessResults,  // straightness table: pitch/yaw shown as angles
    service,              // service mode: terminal, beam and tilt views, raw values
    dynamic,              // dynamic recording: a silent head is expected
    diagonal,             // continuous diagonal test (DP)
    diagonal3D,           // continuous diagonal test with the 3D head (DP3D)
};

// The mode of the page on screen. Written by the main thread, read anywhere.
extern std::atomic<TCaptureMode> activeCaptureMode;

// Positioning, its report or its table.
constexpr bool isPositioningView(TCaptureMode m)
{
    return m == TCaptureMode::positioning || m == TCaptureMode::positioningResults;
}

// Runs carry the transverse passes when positioning with straightness.
constexpr bool holdsPositioningRuns(TCaptureMode m)
{
    return isPositioningView(m) || m == TCaptureMode::multiAxisPositioning;
}

// Straightness or its table.
constexpr bool isStraightnessView(TCaptureMode m)
{
    return m == TCaptureMode::straightness || m == TCaptureMode::straightnessResults;
}

// One of the two continuous diagonal tests.
constexpr bool isDiagonalTest(TCaptureMode m)
{
    return m == TCaptureMode::diagonal || m == TCaptureMode::diagonal3D;
}

} // namespace zyl
