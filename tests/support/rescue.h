#pragma once
// A failure limit for a wait that has no time-out of its own (or one far
// longer than a test runs): unless the guard goes first, `rescue` ends the
// wait from another thread after a minute, and fired() tells the test that
// the wait did not end the way it should have. The limit never passes a
// test; it only turns a hang into a failure.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zyl::testsupport {

class TRescue {
public:
    explicit TRescue(std::function<void()> rescue, std::chrono::milliseconds limit = std::chrono::minutes(1))
        : m_thread([this, rescue = std::move(rescue), limit] {
              std::unique_lock lk(m_mx);
              if (m_cv.wait_for(lk, limit, [this] { return m_done; }))
                  return;
              m_fired = true;
              lk.unlock();
              rescue();
          })
    {
    }
    ~TRescue() { release(); }
    TRescue(const TRescue&) = delete;
    TRescue& operator=(const TRescue&) = delete;

    // The wait is over: no rescue any more.
    void release()
    {
        {
            std::lock_guard lk(m_mx);
            m_done = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    bool fired() const
    {
        std::lock_guard lk(m_mx);
        return m_fired;
    }

private:
    mutable std::mutex m_mx;
    std::condition_variable m_cv;
    bool m_done = false;
    bool m_fired = false;
    std::thread m_thread;  // last: it uses the members above
};

} // namespace zyl::testsupport
