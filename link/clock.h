#pragma once
// Millisecond time behind an interface so that every time-out, resend and
// pacing rule of the link can run in virtual time in tests.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace zyl {

class IClock {
public:
    virtual ~IClock() = default;
    // Monotonic milliseconds.
    virtual int64_t nowMs() = 0;
    virtual void sleepMs(int64_t ms) = 0;
    // True for the wall clock: a loop may then wait on its input with a
    // time-out of its own instead of pacing on sleepMs. In virtual time every
    // pause goes through sleepMs, so a test that drives the time sees each one.
    virtual bool realTime() const { return false; }
};

class TSystemClock final : public IClock {
public:
    int64_t nowMs() override;
    void sleepMs(int64_t ms) override;
    bool realTime() const override { return true; }
};

// Virtual time: sleeping advances the clock at once (single-threaded tests),
// or, with blockingSleep, waits until another thread advances it.
class TFakeClock final : public IClock {
public:
    explicit TFakeClock(int64_t start = 1000, bool blockingSleep = false)
        : m_now(start), m_blocking(blockingSleep) {}
    int64_t nowMs() override { return m_now.load(); }
    void sleepMs(int64_t ms) override;
    void advance(int64_t ms);

private:
    std::atomic<int64_t> m_now;
    bool m_blocking;
    std::mutex m_mx;
    std::condition_variable m_cv;
};

// The clock the link uses; the system clock unless a test installs another.
IClock& linkClock();
void setLinkClock(IClock* clock);

} // namespace zyl
