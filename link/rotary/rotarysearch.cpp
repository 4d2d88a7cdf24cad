/*
 * Searches for the laser's signal by turning the device and watching the level. It spins until the
 * level reaches the threshold, steps forward out of the beam, then steps back across it and turns
 * to the middle of the two edges. Device, head and clock are reached through function objects and
 * IClock, so the search does not depend on real hardware. A stop request is noticed only between
 * sleeps.
 */
#include "link/rotary/rotarysearch.h"

#include "core/global.h"
#include "link/clock.h"
#include "link/rotary/rotary.h"
#include "link/rotary/rotarylog.h"

#include <cmath>

namespace zyl::rotary {

// The lambdas hold a reference to the model, so it must outlive the returned object and any search
// that uses it.
TSignalSearchDevice TSignalSearchDevice::Of(TRotary& r)
{
    TSignalSearchDevice d;
    d.SetPositionMode = [&r] { r.SetPositionMode(); };
    d.SetVelocityMode = [&r] { r.SetVelocityMode(); };
    d.SetVelocity = [&r](std::int32_t v) { r.SetVelocity(v); };
    d.RotateByAngle = [&r](double a) { r.RotateByAngle(a); };
    d.RelativeValue = [&r] { return r.RelativeValue(); };
    d.SignalLevel = [] { return poziomSygnaluBrisk.load(); };
    return d;
}

TSignalSearchThread2::TSignalSearchThread2(TSignalSearchDevice device,
                                           std::function<void(TSignalSearchResult)> finished, IClock* clock)
    : m_device(std::move(device)), m_finished(std::move(finished)), m_clock(clock ? clock : &linkClock())
{
}

TSignalSearchThread2::~TSignalSearchThread2()
{
    m_slot.stop();
}

void TSignalSearchThread2::Start()
{
    // Reset before the thread starts, so that Result() does not show the outcome of an earlier
    // search.
    m_result.store(TSignalSearchResult::Running);
    m_slot.start([this](std::stop_token st) {
        try {
            Execute(st);
        } catch (const std::exception& e) {
            logCaught(zylLinkRotary(), "the rotary signal search", e);
            finish(TSignalSearchResult::Stopped);
        }
    });
}

void TSignalSearchThread2::Stop()
{
    m_slot.stop();
}

TSignalSearchResult TSignalSearchThread2::finish(TSignalSearchResult r)
{
    // Stored before the callback runs, so that a callback asking for Result() gets the final
    // value.
    m_result.store(r);
    if (m_finished)
        m_finished(r);
    return r;
}

TSignalSearchResult TSignalSearchThread2::Execute(std::stop_token st)
{
    TSignalSearchDevice& d = m_device;
    auto elapsed = [this](std::int64_t since) { return m_clock->nowMs() - since; };

    d.SetPositionMode();
    m_clock->sleepMs(100);

    // No signal: turn at speed until it shows.
    if (d.SignalLevel() < SignalThreshold) {
        d.SetVelocityMode();
        m_clock->sleepMs(50);
        d.SetVelocity(1000000);
        const std::int64_t start = m_clock->nowMs();
        while (d.SignalLevel() < SignalThreshold) {
            if (st.stop_requested() || elapsed(start) > PhaseTimeoutMs) {
                // Position mode is restored on this way out too, so that a stop or a timeout does
                // not leave the device in velocity mode.
                d.SetPositionMode();
                return finish(st.stop_requested() ? TSignalSearchResult::Stopped : TSignalSearchResult::NoSignal);
            }
            m_clock->sleepMs(10);
        }
        d.SetPositionMode();
    }

    m_clock->sleepMs(300);
    FTimeoutTimer = m_clock->nowMs();
    for (;;) {
        // Forward out of the beam.
        while (d.SignalLevel() > SignalThreshold) {
            if (st.stop_requested())
                return finish(TSignalSearchResult::Stopped);
            if (elapsed(FTimeoutTimer) > PhaseTimeoutMs)
                return finish(TSignalSearchResult::NoSignal);
            d.RotateByAngle(StepArcsec);
            m_clock->sleepMs(100);
        }
        // Back across it, noting where the signal starts and ends.
        bool seen = false;
        double first = 0.0;
        double last = 0.0;
        // The sweep is bounded by its steps, not by time: 180 steps of 1800 arcseconds cover 90
        // degrees.
        for (int i = 0; i < SweepSteps; ++i) {
            if (st.stop_requested())
                return finish(TSignalSearchResult::Stopped);
            d.RotateByAngle(-StepArcsec);
            m_clock->sleepMs(100);
            if (d.SignalLevel() > SignalThreshold) {
                const double here = d.RelativeValue();
                if (!seen)
                    first = here;
                seen = true;
                last = here;
            } else if (seen) {
                m_clock->sleepMs(100);
                // The device is already one step past last. With first at 9000 and last at 1800 it
                // stands at 0 and the middle is 5400: 1800 - 5400 - 1800 is -5400, and the minus
                // sign turns it forward by 5400.
                d.RotateByAngle(-std::nearbyint(last - (last + first) / 2.0 - StepArcsec));
                m_clock->sleepMs(100);
                return finish(TSignalSearchResult::Found);
            }
        }
        // A whole sweep without the beam: search again only within the time.
        if (elapsed(FTimeoutTimer) > PhaseTimeoutMs)
            return finish(TSignalSearchResult::NoSignal);
    }
}

} // namespace zyl::rotary
