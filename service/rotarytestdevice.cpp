/*
 * Binds the set of device calls to the live device model and the signal thread's angle, and gives
 * the runs a sleep that a stop can cut short and a conversion from degrees. The calls on the model
 * hold a reference to it, so a value is read when the call is made, not when the set is built.
 * Copies of the set therefore act on the same model.
 */
#include "service/rotarytestdevice.h"

#include "core/global.h"
#include "link/clock.h"
#include "link/rotary/rotary.h"

#include <algorithm>
#include <cmath>

namespace zyl {

TRotaryTestDevice TRotaryTestDevice::Of(rotary::TRotary& r)
{
    TRotaryTestDevice d;
    d.RotateByAngle = [&r](double a) { return r.RotateByAngle(a); };
    d.SetPosition = [&r](double a) { return r.SetPosition(a); };
    d.SetPositionMode = [&r] { r.SetPositionMode(); };
    d.AbsoluteValue = [&r] { return r.AbsoluteValue(); };
    d.RelativeValue = [&r] { return r.RelativeValue(); };
    d.AutoRotateSign = [&r] { return r.AutoRotateSign(); };
    d.SetAutoRotateSign = [&r](int s) { r.SetAutoRotateSign(s); };
    d.SetLinkedWithLaser = [&r](bool on) { r.SetLinkedWithLaser(on); };
    d.IsOldFirmwareVersion = [&r] { return r.IsOldFirmwareVersion(); };
    d.LagCounter = [&r] { return r.LagCounter(); };
    d.SentRelativeMoves = [&r] { return r.SendFrameThread().SendRelativeCounterFrameCounter(); };
    d.AckedRelativeMoves = [&r] { return r.SendFrameThread().RelativeIncrementAckCounter(); };
    d.ClearRelativeCounters = [&r] { r.SendFrameThread().ClearRelativeCounters(); };
    d.Connected = [&r] { return r.FConnected(); };
    // The one call that does not go through the model: it reads the global that the signal thread
    // writes.
    d.LaserAngle = [] { return wartoscKata2.load(); };
    d.LinkedWithLaser = [&r] { return r.FLinkedWithLaser(); };
    d.SendSetLinkFrame = [&r] { r.SendSetLinkFrame(); };
    d.SendBreakLinkFrame = [&r] { r.SendBreakLinkFrame(); };
    d.SendTurnEngineOnFrame = [&r] { r.SendTurnEngineOnFrame(); };
    d.SendTurnEngineOffFrame = [&r] { r.SendTurnEngineOffFrame(); };
    d.SendLagTestFrame = [&r] { r.SendLagTestFrame(); };
    d.LagTestCounter = [&r] { return r.LagTestCounter(); };
    d.SendGetFirmwareVersion = [&r] { r.SendGetFirmwareVersion(); };
    d.FirmwareVersionText = [&r] { return r.GetFirmwareVersionAsString(); };
    d.SetCalibrationMode = [&r](bool on) { r.SetCalibrationMode(on); };
    return d;
}

bool SleepUnlessStopped(IClock& clock, std::int64_t ms, const std::stop_token& st)
{
    // Slices short enough that a stop is seen within a tenth of a second.
    constexpr std::int64_t slice = 50;
    // 120 ms is slept as 50, 50 and 20. Zero or less sleeps nothing and only reports whether a
    // stop was asked.
    while (ms > 0) {
        if (st.stop_requested())
            return false;
        const std::int64_t t = std::min(ms, slice);
        clock.sleepMs(t);
        ms -= t;
    }
    return !st.stop_requested();
}

// 2.3 degrees gives 8280 and -2.3 gives -8280; 0.0001 degrees is 0.36 arcseconds and gives 0.
double DegreesToArcsecTruncated(double degrees)
{
    // The spin edit's tenth of a degree is not exact in binary: 2.3 degrees
    // would truncate to 8279 without the rounding to a micro-arcsecond.
    return std::trunc(std::round(degrees * 3600.0 * 1e6) / 1e6);
}

} // namespace zyl
