#pragma once
// The system's time for a run on its own thread, noting what the run still
// sleeps once the test says it is stopping it: a stop that is heard at once
// leaves no more than the slice of the wait it came in.
//
// realTime() stays false, so the run paces on sleepMs and every wait is seen.

#include "link/clock.h"

#include <atomic>
#include <cstdint>

namespace zyl::testsupport {

class TStopNotingClock final : public IClock {
public:
    std::int64_t nowMs() override { return m_real.nowMs(); }
    void sleepMs(std::int64_t ms) override
    {
        if (stopping.load())
            afterStop.fetch_add(ms);
        m_real.sleepMs(ms);
    }

    std::atomic<bool> stopping{false};
    std::atomic<std::int64_t> afterStop{0};  // ms slept since `stopping`

private:
    TSystemClock m_real;
};

} // namespace zyl::testsupport
