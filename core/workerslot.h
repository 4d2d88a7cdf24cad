#pragma once
// One worker thread: start it with a loop, ask it to stop, stop and join it.
//
// The loop gets a stop token and returns when it is asked to stop. Joining
// on the main thread runs the waiting main-thread calls of workers meanwhile
// (core/mainthread.h) and nothing else, so a worker blocked on such a call
// still ends. A thread never waits for itself: from the worker's own thread,
// and from inside a waiting call the worker made (it is blocked until that
// call returns), stop() only asks, join() returns at once, and the
// destructor lets the thread run out on its own.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace zyl {

// Names the calling thread for top, ps and the debugger (15 characters are
// kept).
void nameCurrentThread(const char* name);

class WorkerSlot {
public:
    using Loop = std::function<void(std::stop_token)>;

    WorkerSlot();
    ~WorkerSlot();  // stops and joins
    WorkerSlot(const WorkerSlot&) = delete;
    WorkerSlot& operator=(const WorkerSlot&) = delete;

    // Starts `loop` on a new thread unless one runs that was not asked to
    // stop. One that was asked to stop is joined first, so a quick stop and
    // start always leaves a new thread running. False from the worker's own
    // thread while the old loop is still running (it cannot wait for itself).
    // Throws when no thread can be created.
    bool start(Loop loop);
    // Asks the loop to end; returns at once. Also before any start.
    void requestStop();
    bool stopRequested() const;
    // The token the current (or next) loop gets.
    std::stop_token stopToken() const;
    // Waits for the loop to end and joins the thread (not from the thread).
    void join();
    // requestStop() and join().
    void stop();

    // Started and its loop has not returned yet.
    bool running() const;
    // The caller is this slot's worker thread.
    bool onWorkerThread() const;

private:
    // The worker cannot be waited for from here (see above).
    bool cannotWaitHere() const;

    struct Run {
        std::stop_source stop;
        std::atomic<bool> running{false};
        std::thread::id id;
    };

    mutable std::mutex m_mx;
    std::shared_ptr<Run> m_run;
    std::thread m_thread;
};

// The current worker of one kind, where each start makes a new worker object
// (a class that runs its loop in a WorkerSlot of its own). It holds the
// bookkeeping every such "On / Off / stop and wait" routine needs:
//  - start() keeps a worker that runs and was not asked to stop; one asked to
//    stop is waited for first, outside the lock (its last cycle may still
//    call into the routines that use this), so two loops never run side by
//    side and a quick stop and start always leaves a new one running;
//  - a worker that cannot be waited for from the calling thread (the caller
//    runs a call the worker is waiting for) is kept aside and joined by a
//    later start() or stop();
//  - a worker never replaces or waits for itself: from its own thread start()
//    is false once it was asked to stop, and stop() only asks.
// W provides start(), requestStop(), join(), running(), stopRequested() and
// onWorkerThread(); and canBeJoinedHere() when it hands calls to the main
// thread in a way of its own (false while the caller runs such a call the
// worker waits for; WorkerSlot::join already knows the waiting calls of
// core/mainthread.h).
template <class W>
class RestartableWorker {
public:
    using Make = std::function<std::shared_ptr<W>()>;

    RestartableWorker() = default;
    RestartableWorker(const RestartableWorker&) = delete;
    RestartableWorker& operator=(const RestartableWorker&) = delete;

    // The worker started last, also one that has ended or was asked to stop
    // (null before the first start and after stop()).
    std::shared_ptr<W> current() const
    {
        std::lock_guard lk(m_mx);
        return m_current;
    }
    // The current worker while its loop runs and it was not asked to stop.
    std::shared_ptr<W> active() const
    {
        std::lock_guard lk(m_mx);
        return m_current && m_current->running() && !m_current->stopRequested() ? m_current : nullptr;
    }

    // Starts make()'s worker unless one is active (see above). Throws what
    // make() or W::start() throw.
    bool start(const Make& make)
    {
        for (;;) {
            std::vector<std::shared_ptr<W>> waitFor;
            {
                std::lock_guard lk(m_mx);
                if (m_current && m_current->running() && !m_current->stopRequested())
                    return true;
                if (m_current && m_current->onWorkerThread())
                    return false;
                retireCurrent();
                takeWaitable(waitFor);
                if (waitFor.empty()) {
                    auto w = make();
                    w->start();
                    m_current = std::move(w);
                    return true;
                }
            }
            joinAll(waitFor);
        }
    }

    // Asks the current worker to stop; returns at once.
    void requestStop()
    {
        std::lock_guard lk(m_mx);
        if (m_current)
            m_current->requestStop();
    }

    // Asks the current worker to stop and waits for it and for the earlier
    // ones that can be waited for here. `keepCurrent`: the ended worker stays
    // current (its results are read later). False from the worker's own
    // thread, where it only asks.
    bool stop(bool keepCurrent = false)
    {
        std::vector<std::shared_ptr<W>> waitFor;
        bool own = false;
        {
            std::lock_guard lk(m_mx);
            if (m_current) {
                m_current->requestStop();
                if (m_current->onWorkerThread())
                    own = true;
                else if (keepCurrent)
                    waitFor.push_back(m_current);
                else
                    retireCurrent();
            }
            takeWaitable(waitFor);
        }
        joinAll(waitFor);
        return !own;
    }

private:
    void retireCurrent()
    {
        if (!m_current)
            return;
        m_current->requestStop();
        m_retired.push_back(std::move(m_current));
        m_current.reset();
    }
    // Moves the retired workers that need no waiting or can be waited for
    // here into `out`.
    void takeWaitable(std::vector<std::shared_ptr<W>>& out)
    {
        for (auto it = m_retired.begin(); it != m_retired.end();) {
            const auto& w = *it;
            if (!w->running() || (!w->onWorkerThread() && canBeJoinedHere(*w))) {
                out.push_back(std::move(*it));
                it = m_retired.erase(it);
            } else {
                ++it;
            }
        }
    }
    static bool canBeJoinedHere(const W& w)
    {
        if constexpr (requires { w.canBeJoinedHere(); })
            return w.canBeJoinedHere();
        else
            return true;
    }
    // Outside the lock; the last references go here as well.
    static void joinAll(std::vector<std::shared_ptr<W>>& workers)
    {
        for (auto& w : workers)
            w->join();
        workers.clear();
    }

    mutable std::mutex m_mx;
    std::shared_ptr<W> m_current;
    std::vector<std::shared_ptr<W>> m_retired;  // asked to stop, not joined yet
};

} // namespace zyl
