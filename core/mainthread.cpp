#include "core/mainthread.h"
#include "core/log.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace zyl {

namespace {

struct PendingCall {
    std::function<void()> fn;
    std::thread::id caller;
    std::exception_ptr error;
    bool done = false;
};

std::mutex g_mx;
std::condition_variable g_cv;  // a call was queued, a call ended, or a wait may be over
std::deque<std::shared_ptr<PendingCall>> g_pending;

// The callers whose waiting calls this thread is running, innermost last.
thread_local std::vector<std::thread::id> t_serving;

void runLogged(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        logCaught(zylCore(), "a main-thread call", e);
    } catch (...) {
        logCaught(zylCore(), "a main-thread call");
    }
}

} // namespace

bool isMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool runningWaitingCallOf(std::thread::id id)
{
    return std::find(t_serving.begin(), t_serving.end(), id) != t_serving.end();
}

void runPendingMainThreadCalls()
{
    for (;;) {
        std::shared_ptr<PendingCall> call;
        {
            std::lock_guard lk(g_mx);
            if (g_pending.empty())
                return;
            call = std::move(g_pending.front());
            g_pending.pop_front();
        }
        t_serving.push_back(call->caller);
        try {
            call->fn();
        } catch (...) {
            call->error = std::current_exception();
        }
        t_serving.pop_back();
        {
            std::lock_guard lk(g_mx);
            call->done = true;
        }
        g_cv.notify_all();
    }
}

void runOnMainThread(std::function<void()> fn, MainThreadCall mode)
{
    QCoreApplication* app = QCoreApplication::instance();
    const bool here = !app || QThread::currentThread() == app->thread();
    if (mode == MainThreadCall::Post && app) {
        QMetaObject::invokeMethod(app, [fn = std::move(fn)] { runLogged(fn); }, Qt::QueuedConnection);
        return;
    }
    if (here) {
        if (mode == MainThreadCall::Wait)
            fn();
        else
            runLogged(fn);
        return;
    }
    if (mode == MainThreadCall::NowOrPost) {
        QMetaObject::invokeMethod(app, [fn = std::move(fn)] { runLogged(fn); }, Qt::QueuedConnection);
        return;
    }
    auto call = std::make_shared<PendingCall>();
    call->fn = std::move(fn);
    call->caller = std::this_thread::get_id();
    {
        std::lock_guard lk(g_mx);
        g_pending.push_back(call);
    }
    g_cv.notify_all();  // a main thread waiting for a worker runs it from there
    QMetaObject::invokeMethod(app, [] { runPendingMainThreadCalls(); }, Qt::QueuedConnection);
    std::unique_lock lk(g_mx);
    g_cv.wait(lk, [&] { return call->done; });
    if (call->error)
        std::rethrow_exception(call->error);
}

void wakeMainThreadWait()
{
    // Under the lock, so a waiter between its check and its wait is not missed.
    std::lock_guard lk(g_mx);
    g_cv.notify_all();
}

void waitRunningMainThreadCalls(const std::function<bool()>& done)
{
    const bool main = isMainThread();
    for (;;) {
        if (main)
            runPendingMainThreadCalls();
        if (done())
            return;
        std::unique_lock lk(g_mx);
        if (main && !g_pending.empty())
            continue;
        // The time-out only covers a done() that changes without a wake.
        g_cv.wait_for(lk, std::chrono::milliseconds(5));
    }
}

} // namespace zyl
