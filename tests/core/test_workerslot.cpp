#include "core/mainthread.h"
#include "core/workerslot.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace zyl;
using namespace std::chrono_literals;

namespace {

// Waits on the calling thread without dispatching anything. The limit only
// fails a wait that would never end.
template <class P>
bool eventually(P p, std::chrono::milliseconds limit = 60000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!p()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Sleeps until the stop is asked for (at once if it was already).
void untilStopped(const std::stop_token& st)
{
    std::mutex mx;
    std::condition_variable_any cv;
    std::unique_lock lk(mx);
    cv.wait(lk, st, [] { return false; });
}

// Loops until asked to stop, counting its runs and how many run at once.
struct CountingLoop {
    std::atomic<int> runs{0};
    std::atomic<int> active{0};
    std::atomic<int> mostAtOnce{0};

    WorkerSlot::Loop loop()
    {
        return [this](std::stop_token st) {
            ++runs;
            const int now = ++active;
            int seen = mostAtOnce.load();
            while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
            }
            untilStopped(st);
            // A last cycle's work after the request: a loop the start did not
            // wait for would still be counted active when the next one begins.
            std::this_thread::sleep_for(1ms);
            --active;
        };
    }
};

} // namespace

TEST(WorkerSlot, QuickStopAndStartAlwaysLeavesOneNewThreadRunning)
{
    CountingLoop c;
    WorkerSlot slot;
    EXPECT_FALSE(slot.running());
    ASSERT_TRUE(slot.start(c.loop()));
    for (int i = 0; i < 40; ++i) {
        slot.requestStop();
        ASSERT_TRUE(slot.start(c.loop())) << i;
        EXPECT_TRUE(slot.running()) << i;
        EXPECT_FALSE(slot.stopRequested()) << i;
    }
    // A start while one runs keeps that one.
    ASSERT_TRUE(slot.start(c.loop()));

    // Every thread a start made has been joined by the next start or by this
    // stop, so each has counted its run: one more thread would show here.
    slot.stop();
    EXPECT_EQ(c.runs.load(), 41);
    EXPECT_EQ(c.mostAtOnce.load(), 1);  // the old loop always ended first
    EXPECT_FALSE(slot.running());
    EXPECT_EQ(c.active.load(), 0);
    // Stopped and joined: a start begins a new run.
    ASSERT_TRUE(slot.start(c.loop()));
    EXPECT_TRUE(eventually([&] { return c.runs.load() == 42; }));
    EXPECT_TRUE(slot.running());
}

TEST(WorkerSlot, StopAskedBeforeTheFirstStartHoldsForIt)
{
    std::atomic<bool> sawStop{false};
    WorkerSlot slot;
    slot.requestStop();
    EXPECT_TRUE(slot.stopRequested());
    EXPECT_TRUE(slot.stopToken().stop_requested());
    ASSERT_TRUE(slot.start([&](std::stop_token st) { sawStop = st.stop_requested(); }));
    slot.join();
    EXPECT_TRUE(sawStop.load());
}

TEST(WorkerSlot, CallsFromItsOwnThreadNeverWaitForItself)
{
    WorkerSlot slot;
    std::atomic<bool> onOwn{false}, startWhileRunning{false}, startAfterStop{true}, ended{false};
    ASSERT_TRUE(slot.start([&](std::stop_token st) {
        onOwn = slot.onWorkerThread();
        startWhileRunning = slot.start([](std::stop_token) {});  // keeps this one
        slot.stop();   // only asks
        slot.join();   // returns at once
        startAfterStop = slot.start([](std::stop_token) {});  // cannot replace itself
        EXPECT_TRUE(st.stop_requested());
        ended = true;
    }));
    ASSERT_TRUE(eventually([&] { return ended.load(); }));
    slot.join();
    EXPECT_TRUE(onOwn.load());
    EXPECT_FALSE(slot.onWorkerThread());
    EXPECT_TRUE(startWhileRunning.load());
    EXPECT_FALSE(startAfterStop.load());
    EXPECT_FALSE(slot.running());
}

TEST(WorkerSlot, LastOwnerLettingGoOnTheWorkerThreadDoesNotJoinItself)
{
    auto slot = std::make_shared<WorkerSlot>();
    std::weak_ptr<WorkerSlot> weak = slot;
    std::atomic<bool> released{false};
    auto holder = std::make_shared<std::shared_ptr<WorkerSlot>>(slot);
    slot->start([holder, &released](std::stop_token) {
        holder->reset();  // the last owner goes here, on the thread itself
        released = true;
    });
    slot.reset();
    ASSERT_TRUE(eventually([&] { return released.load(); }));
    EXPECT_TRUE(weak.expired());
}

TEST(WorkerSlot, LoopThatThrowsEndsAndCanBeRestarted)
{
    WorkerSlot slot;
    ASSERT_TRUE(slot.start([](std::stop_token) { throw std::runtime_error("broken loop"); }));
    slot.join();
    EXPECT_FALSE(slot.running());
    std::atomic<bool> ran{false};
    ASSERT_TRUE(slot.start([&](std::stop_token) { ran = true; }));
    slot.join();
    EXPECT_TRUE(ran.load());
}

// The main thread stops a worker that is blocked on a waiting call to the
// main thread: the join runs that call (and only it) instead of deadlocking.
TEST(WorkerSlot, JoinOnTheMainThreadRunsTheWorkersWaitingCallOnly)
{
    ASSERT_TRUE(isMainThread());
    std::atomic<bool> callBegun{false}, callReturned{false};
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> otherEventRan{false};
    WorkerSlot slot;
    ASSERT_TRUE(slot.start([&](std::stop_token st) {
        untilStopped(st);
        callBegun = true;
        // The value is needed at once, on the way out.
        runOnMainThread([&] { ranOnMain = isMainThread(); }, MainThreadCall::Wait);
        callReturned = true;
    }));
    // An ordinary event that must not be dispatched in the middle of a stop.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { otherEventRan = true; }, Qt::QueuedConnection);

    slot.stop();  // would hang if the join waited without running the call

    EXPECT_TRUE(callBegun.load());
    EXPECT_TRUE(callReturned.load());
    EXPECT_TRUE(ranOnMain.load());
    EXPECT_FALSE(otherEventRan.load());
    EXPECT_FALSE(slot.running());
    QCoreApplication::processEvents();
    EXPECT_TRUE(otherEventRan.load());
}

// The worker's own waiting call stops the worker (a disconnect answered on
// the main thread): the stop only asks, since the worker waits for the call.
TEST(WorkerSlot, StopInsideTheWorkersOwnWaitingCallOnlyAsks)
{
    WorkerSlot slot;
    std::atomic<bool> restarted{true}, returned{false};
    ASSERT_TRUE(slot.start([&](std::stop_token st) {
        runOnMainThread([&] {
            slot.stop();
            restarted = slot.start([](std::stop_token) {});
        }, MainThreadCall::Wait);
        returned = st.stop_requested();
    }));
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (slot.running() && std::chrono::steady_clock::now() < end)
        runPendingMainThreadCalls();
    slot.join();
    EXPECT_TRUE(returned.load());
    EXPECT_FALSE(restarted.load());
    EXPECT_FALSE(slot.running());
}

TEST(WorkerSlot, JoinFromAnotherWorkerWaitsWithoutTheMainThread)
{
    WorkerSlot inner;
    std::atomic<bool> begun{false};
    ASSERT_TRUE(inner.start([&](std::stop_token st) {
        begun = true;
        untilStopped(st);
    }));
    ASSERT_TRUE(eventually([&] { return begun.load(); }));
    WorkerSlot outer;
    std::atomic<bool> innerStopped{false};
    ASSERT_TRUE(outer.start([&](std::stop_token) {
        inner.stop();
        innerStopped = !inner.running();
    }));
    outer.join();
    EXPECT_TRUE(innerStopped.load());
}

TEST(MainThreadInvoker, EachModeRunsWhereAndWhenItShould)
{
    struct Case {
        MainThreadCall mode;
        bool fromWorker;
        bool ranBeforeReturn;  // before the caller went on
        bool ranWithoutEvents; // without the main thread processing events
    };
    const Case cases[] = {
        {MainThreadCall::Wait, false, true, true},
        {MainThreadCall::NowOrPost, false, true, true},
        {MainThreadCall::Post, false, false, false},
        {MainThreadCall::NowOrPost, true, false, false},
        {MainThreadCall::Post, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode) * 10 + int(c.fromWorker));
        std::atomic<bool> ran{false}, onMain{false}, ranBeforeReturn{false};
        auto call = [&] {
            runOnMainThread([&] { onMain = isMainThread(); ran = true; }, c.mode);
            ranBeforeReturn = ran.load();
        };
        if (c.fromWorker)
            std::thread(call).join();
        else
            call();
        EXPECT_EQ(ranBeforeReturn.load(), c.ranBeforeReturn);
        EXPECT_EQ(ran.load(), c.ranWithoutEvents);
        QCoreApplication::processEvents();
        EXPECT_TRUE(ran.load());
        EXPECT_TRUE(onMain.load());
    }
}

TEST(MainThreadInvoker, WaitingCallFromAWorkerRunsOnTheMainThreadAndPassesItsErrorBack)
{
    std::atomic<int> value{0};
    std::atomic<bool> done{false};
    std::string error;
    std::thread worker([&] {
        runOnMainThread([&] { value = isMainThread() ? 7 : -1; }, MainThreadCall::Wait);
        try {
            runOnMainThread([] { throw std::runtime_error("no window"); }, MainThreadCall::Wait);
        } catch (const std::exception& e) {
            error = e.what();
        }
        done = true;
    });
    // The main thread serves the calls from its event loop.
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!done.load() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    EXPECT_EQ(value.load(), 7);
    EXPECT_EQ(error, "no window");
}

// ---------------------------------------------------------------- restartable worker

namespace {

// A worker object of the kind RestartableWorker keeps: its loop runs until
// asked to stop, then, if `hold` is set, until it is released.
class TestWorker {
public:
    explicit TestWorker(CountingLoop& count, std::function<void(TestWorker&)> body = {})
        : m_count(count), m_body(std::move(body))
    {
    }
    void start()
    {
        m_slot.start([this](std::stop_token st) {
            if (m_body)
                m_body(*this);
            m_count.loop()(st);
            hold.wait(true);
        });
    }
    void requestStop() { m_slot.requestStop(); }
    void join() { m_slot.join(); }
    bool running() const { return m_slot.running(); }
    bool stopRequested() const { return m_slot.stopRequested(); }
    bool onWorkerThread() const { return m_slot.onWorkerThread(); }
    bool canBeJoinedHere() const { return joinableHere.load(); }
    void release()
    {
        hold = false;
        hold.notify_all();
    }

    std::atomic<bool> hold{false};
    std::atomic<bool> joinableHere{true};

private:
    CountingLoop& m_count;
    std::function<void(TestWorker&)> m_body;
    WorkerSlot m_slot;  // last
};

} // namespace

TEST(RestartableWorker, KeepsARunningWorkerAndReplacesAStoppingOneAfterItEnded)
{
    CountingLoop c;
    RestartableWorker<TestWorker> w;
    const auto make = [&c] { return std::make_shared<TestWorker>(c); };
    EXPECT_EQ(w.current(), nullptr);
    ASSERT_TRUE(w.start(make));
    const auto first = w.current();
    ASSERT_TRUE(first);
    EXPECT_EQ(w.active(), first);
    ASSERT_TRUE(w.start(make));
    EXPECT_EQ(w.current(), first) << "a running worker is kept";

    for (int i = 0; i < 20; ++i) {
        const auto old = w.current();
        w.requestStop();
        EXPECT_EQ(w.active(), nullptr) << i;
        ASSERT_TRUE(w.start(make)) << i;
        EXPECT_NE(w.current(), old) << i;
        EXPECT_FALSE(old->running()) << "the old loop ended before the new one started";
    }
    const auto last = w.current();
    EXPECT_TRUE(w.stop());
    EXPECT_FALSE(last->running());
    EXPECT_EQ(c.mostAtOnce.load(), 1);
    EXPECT_EQ(c.runs.load(), 21);
    EXPECT_EQ(w.current(), nullptr);
    EXPECT_TRUE(w.stop()) << "nothing to stop is no failure";

    // Kept: the ended worker stays for its results.
    ASSERT_TRUE(w.start(make));
    const auto kept = w.current();
    EXPECT_TRUE(w.stop(true));
    EXPECT_EQ(w.current(), kept);
    EXPECT_FALSE(kept->running());
    EXPECT_EQ(w.active(), nullptr);
}

TEST(RestartableWorker, OneThatCannotBeWaitedForHereIsKeptAsideAndJoinedLater)
{
    CountingLoop c;
    RestartableWorker<TestWorker> w;
    ASSERT_TRUE(w.start([&c] { return std::make_shared<TestWorker>(c); }));
    const auto old = w.current();
    old->hold = true;
    old->joinableHere = false;  // the caller runs a call this worker waits for
    w.requestStop();

    // The restart does not wait for it (that would never end).
    ASSERT_TRUE(w.start([&c] { return std::make_shared<TestWorker>(c); }));
    const auto fresh = w.current();
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(old->running());
    EXPECT_TRUE(fresh->running());

    // Once it can be waited for, the next stop joins both.
    old->joinableHere = true;
    old->release();
    EXPECT_TRUE(w.stop());
    EXPECT_FALSE(old->running());
    EXPECT_FALSE(fresh->running());
}

TEST(RestartableWorker, FromItsOwnThreadAWorkerOnlyAsksAndNeverReplacesItself)
{
    CountingLoop c;
    RestartableWorker<TestWorker> w;
    std::atomic<int> startWhileRunning{-1}, stopped{-1}, startAfterStop{-1};
    const auto make = [&] {
        return std::make_shared<TestWorker>(c, [&](TestWorker&) {
            startWhileRunning = w.start([&c] { return std::make_shared<TestWorker>(c); });
            stopped = w.stop();
            startAfterStop = w.start([&c] { return std::make_shared<TestWorker>(c); });
        });
    };
    ASSERT_TRUE(w.start(make));
    const auto first = w.current();
    ASSERT_TRUE(eventually([&] { return !first->running(); }));
    EXPECT_EQ(startWhileRunning.load(), 1) << "it runs: nothing to start";
    EXPECT_EQ(stopped.load(), 0) << "it only asked";
    EXPECT_EQ(startAfterStop.load(), 0) << "it cannot replace itself";
    EXPECT_EQ(w.current(), first);
    EXPECT_EQ(c.runs.load(), 1);
    EXPECT_TRUE(w.stop());
}
