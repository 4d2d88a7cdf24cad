#pragma once
// A manual-reset event: stays set until reset; waiters reset it themselves
// before they wait.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace zyl {

class TManualResetEvent {
public:
    void set()
    {
        {
            std::lock_guard lk(m_mx);
            m_set = true;
        }
        m_cv.notify_all();
    }
    void reset()
    {
        std::lock_guard lk(m_mx);
        m_set = false;
    }
    bool isSet() const
    {
        std::lock_guard lk(m_mx);
        return m_set;
    }
    // True when the event is (or becomes) set within timeoutMs.
    bool wait(int timeoutMs)
    {
        std::unique_lock lk(m_mx);
        return m_cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return m_set; });
    }

    // The same, ended early by a stop request (without waking in between).
    bool waitFor(int timeoutMs, const std::stop_token& st)
    {
        std::unique_lock lk(m_mx);
        return m_cv.wait_for(lk, st, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0), [&] { return m_set; });
    }

    // The same in slices of sliceMs, so that `stop()` (a stop request, a lost
    // link) ends the wait early. Whether the event is set when it ends.
    template <class Stop>
    bool waitFor(int timeoutMs, Stop&& stop, int sliceMs = 20)
    {
        using Clock = std::chrono::steady_clock;
        const auto koniec = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
        for (;;) {
            const auto zostalo = std::chrono::ceil<std::chrono::milliseconds>(koniec - Clock::now()).count();
            if (zostalo <= 0 || stop())
                return isSet();
            if (wait(int(zostalo < sliceMs ? zostalo : sliceMs)))
                return true;
        }
    }

private:
    mutable std::mutex m_mx;
    std::condition_variable_any m_cv;
    bool m_set = false;
};

} // namespace zyl
