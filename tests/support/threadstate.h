#pragma once
// A thread of this process as the kernel sees it. A test that must act while
// another thread waits (on a condition, a lock, a read) looks for that thread
// asleep instead of sleeping long enough itself; one that must know a thread
// has ended looks for it gone. The time limits only end a wait that would
// otherwise never end: they fail the test, they never pass it.

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace zyl::testsupport {

// The kernel's id of the calling thread.
inline pid_t threadId() { return pid_t(::syscall(SYS_gettid)); }

enum class ThreadState { Running, Asleep, Gone };

inline ThreadState threadState(pid_t tid)
{
    if (tid <= 0)
        return ThreadState::Running;  // not started far enough to know its id
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string stat;
    if (!in || !std::getline(in, stat))
        return ThreadState::Gone;
    // "tid (name) S ...": the name may hold spaces and parentheses.
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return ThreadState::Gone;
    switch (stat[close + 2]) {
    case 'S': return ThreadState::Asleep;  // blocked: a futex, poll, read, sleep
    case 'Z':
    case 'X': return ThreadState::Gone;
    default: return ThreadState::Running;
    }
}

// Polls until pred() holds; false when the limit passed first.
template <class Pred>
bool pollUntil(Pred pred, std::chrono::milliseconds limit = std::chrono::minutes(1))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Waits until the thread is asleep or `over()` holds (it went past the point
// it should wait at). True when it was seen asleep. `tid` is a pid_t or an
// atomic one the thread sets itself once it runs.
template <class Tid, class Over>
bool waitUntilAsleep(const Tid& tid, Over over)
{
    bool asleep = false;
    pollUntil([&] {
        asleep = threadState(pid_t(tid)) == ThreadState::Asleep;
        return asleep || over();
    });
    return asleep;
}

// Waits until the thread has ended; false when it still runs at the limit.
inline bool waitUntilGone(pid_t tid)
{
    return tid > 0 && pollUntil([&] { return threadState(tid) == ThreadState::Gone; });
}

} // namespace zyl::testsupport
