#pragma once
// The one way worker threads hand work to the main thread.
//
// A value needed at once is a waiting call: direct when the caller already is
// the main thread (or no application object exists), otherwise queued to the
// main thread with the caller blocked until it has run. Display updates are
// posted and never waited for. The waiting calls go through our own queue, not
// through Qt::BlockingQueuedConnection, so that a main thread waiting for a
// worker to end (WorkerSlot::join) can run exactly these calls and nothing
// else: no user input or other event is dispatched in the middle of a stop,
// and a worker blocked on such a call while it is being joined cannot deadlock.

#include <functional>
#include <thread>

namespace zyl {

enum class MainThreadCall {
    Wait,       // run there and wait for it (direct on the main thread)
    Post,       // queue it and return, also from the main thread itself
    NowOrPost,  // direct on the main thread, queued and not waited for elsewhere
};

// True on the Qt application's main thread (false without an application).
bool isMainThread();

// Runs fn on the main thread. Without an application object fn runs directly
// on the calling thread. An exception of a waited-for call reaches the caller;
// one of a posted call is logged.
void runOnMainThread(std::function<void()> fn, MainThreadCall mode = MainThreadCall::Wait);

// Main thread: returns once done() holds, running meanwhile the waiting calls
// workers hand over through runOnMainThread (those only). Elsewhere it just
// waits. done() is checked again whenever wakeMainThreadWait() is called, and
// at least every few milliseconds.
void waitRunningMainThreadCalls(const std::function<bool()>& done);
void wakeMainThreadWait();

// True while the calling thread runs a waiting call made by thread `id` (that
// thread is blocked until the call returns, so it must not be waited for).
bool runningWaitingCallOf(std::thread::id id);

// Runs the waiting calls queued so far (main thread only). The queued event
// behind each call runs this too; exposed for tests.
void runPendingMainThreadCalls();

} // namespace zyl
