#pragma once
// The rotary device's signal search: turns the device until the laser's
// signal is found, then sweeps back across the beam and stops in the middle
// between its two edges. Runs on a worker thread of its own; the commands go
// through the model's frame table, the signal level is the head's, written by
// the signal thread.

#include "core/workerslot.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace zyl {
class IClock;
} // namespace zyl

namespace zyl::rotary {

class TRotary;

enum class TSignalSearchResult { Running, Found, NoSignal, Stopped };

// What the search uses of the device and the head.
struct TSignalSearchDevice {
    std::function<void()> SetPositionMode;
    std::function<void()> SetVelocityMode;
    std::function<void(std::int32_t)> SetVelocity;
    std::function<void(double)> RotateByAngle;
    std::function<double()> RelativeValue;
    std::function<double()> SignalLevel;  // percent

    // The model's commands and the head's level (poziomSygnaluBrisk).
    static TSignalSearchDevice Of(TRotary& rotary);
};

class TSignalSearchThread2 {
public:
    static constexpr double SignalThreshold = 50.0;
    static constexpr std::int64_t PhaseTimeoutMs = 10000;
    static constexpr double StepArcsec = 1800.0;
    static constexpr int SweepSteps = 180;

    // `finished` runs once on the search's thread when it ends (the caller
    // posts the closing of its progress window to the main thread from it).
    TSignalSearchThread2(TSignalSearchDevice device, std::function<void(TSignalSearchResult)> finished = {},
                         IClock* clock = nullptr);
    ~TSignalSearchThread2();  // asks the search to stop and joins it

    void Start();
    void Stop();
    TSignalSearchResult Result() const { return m_result.load(); }

    // The search itself, on the calling thread (the thread runs this).
    TSignalSearchResult Execute(std::stop_token st);

private:
    TSignalSearchResult finish(TSignalSearchResult r);

    TSignalSearchDevice m_device;
    std::function<void(TSignalSearchResult)> m_finished;
    IClock* m_clock;
    std::int64_t FTimeoutTimer = 0;
    std::atomic<TSignalSearchResult> m_result{TSignalSearchResult::Running};
    WorkerSlot m_slot;  // last: stopped before the rest goes
};

} // namespace zyl::rotary
