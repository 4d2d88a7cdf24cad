#pragma once
// What the rotary self-calibration and the workshop test runs use of the
// rotary device and of the laser: a set of plain calls, so the runs work the
// same on the program's device model and on a scripted one in tests.
// Every call may come from a worker thread; the model's calls store atomics
// or queue one frame.

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <stop_token>

namespace zyl {

class IClock;

namespace rotary {
class TRotary;
}

struct TRotaryTestDevice {
    std::function<bool(double)> RotateByAngle;  // arcseconds
    std::function<bool(double)> SetPosition;    // arcseconds
    std::function<void()> SetPositionMode;
    std::function<double()> AbsoluteValue;
    std::function<double()> RelativeValue;
    std::function<int()> AutoRotateSign;
    std::function<void(int)> SetAutoRotateSign;
    std::function<void(bool)> SetLinkedWithLaser;
    std::function<bool()> IsOldFirmwareVersion;
    std::function<std::int64_t()> LagCounter;       // round trip of the last rotate, ms
    std::function<std::uint64_t()> SentRelativeMoves;
    std::function<std::uint64_t()> AckedRelativeMoves;
    std::function<void()> ClearRelativeCounters;
    std::function<bool()> Connected;
    // The laser's angle of the device (arcseconds), written by the signal thread.
    std::function<double()> LaserAngle;

    // The service page's direct controls.
    std::function<bool()> LinkedWithLaser;
    std::function<void()> SendSetLinkFrame;
    std::function<void()> SendBreakLinkFrame;
    std::function<void()> SendTurnEngineOnFrame;
    std::function<void()> SendTurnEngineOffFrame;
    std::function<void()> SendLagTestFrame;
    std::function<std::int64_t()> LagTestCounter;  // round trip of the last lag frame, ms
    std::function<void()> SendGetFirmwareVersion;
    std::function<QString()> FirmwareVersionText;
    std::function<void(bool)> SetCalibrationMode;

    // The program's device model and the signal thread's angle. The model
    // must outlive every run handed this.
    static TRotaryTestDevice Of(rotary::TRotary& rotary);
};

// Sleeps `ms` on `clock` in short slices; false as soon as a stop is asked
// (the rest of the sleep is skipped).
bool SleepUnlessStopped(IClock& clock, std::int64_t ms, const std::stop_token& st);

// Arcseconds of an angle in degrees, truncated towards zero.
double DegreesToArcsecTruncated(double degrees);

} // namespace zyl
