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

namespace zyl {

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

} // namespace zyl
