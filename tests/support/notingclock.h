#pragma once
// A clock that passes everything on to another (the system's time unless it
// is given one) and notes who sleeps on it: how many sleeps there were, how
// long the thread that made it slept, and which other threads slept. A test
// waits on these counts (a loop's passes, a pause taken) instead of on time,
// and looks for the other threads gone once they should have ended.

#include "link/clock.h"
#include "tests/support/threadstate.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

namespace zyl::testsupport {

class TNotingClock final : public IClock {
public:
    explicit TNotingClock(IClock* inner = nullptr) : m_inner(inner ? inner : &m_system) {}

    std::int64_t nowMs() override { return m_inner->nowMs(); }
    void sleepMs(std::int64_t ms) override
    {
        sleeps.fetch_add(1);
        if (std::this_thread::get_id() == m_owner) {
            ownerSlept.fetch_add(ms);
        } else {
            std::lock_guard lk(m_mx);
            m_others.insert(threadId());
        }
        m_inner->sleepMs(ms);
    }
    bool realTime() const override { return m_inner->realTime(); }

    // The threads other than the owner that slept on it.
    std::set<pid_t> otherThreads() const
    {
        std::lock_guard lk(m_mx);
        return m_others;
    }

    std::atomic<std::int64_t> sleeps{0};      // by any thread
    std::atomic<std::int64_t> ownerSlept{0};  // ms, by the thread that made it

private:
    const std::thread::id m_owner = std::this_thread::get_id();
    TSystemClock m_system;
    IClock* m_inner;
    mutable std::mutex m_mx;
    std::set<pid_t> m_others;
};

} // namespace zyl::testsupport
