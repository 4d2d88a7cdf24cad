#include "link/clock.h"
#include "link/linkcontext.h"

#include <chrono>
#include <thread>

namespace zyl {

int64_t TSystemClock::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TSystemClock::sleepMs(int64_t ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void TFakeClock::sleepMs(int64_t ms)
{
    if (ms <= 0)
        return;
    if (!m_blocking) {
        advance(ms);
        return;
    }
    std::unique_lock lk(m_mx);
    const int64_t until = m_now.load() + ms;
    m_cv.wait(lk, [&] { return m_now.load() >= until; });
}

void TFakeClock::advance(int64_t ms)
{
    {
        std::lock_guard lk(m_mx);
        m_now += ms;
    }
    m_cv.notify_all();
}

namespace {
TSystemClock g_system;
} // namespace

IClock& linkClock()
{
    IClock* c = linkContext().clock.load();
    return c ? *c : g_system;
}

void setLinkClock(IClock* clock) { linkContext().clock.store(clock); }

} // namespace zyl
