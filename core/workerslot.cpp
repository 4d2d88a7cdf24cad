#include "core/workerslot.h"
#include "core/log.h"

#include "core/mainthread.h"

#include <QtCore/QtGlobal>

#include <exception>
#include <string>

#include <pthread.h>

namespace zyl {

void nameCurrentThread(const char* name)
{
    // The kernel keeps 15 characters and refuses longer names.
    const std::string kept = std::string(name).substr(0, 15);
    pthread_setname_np(pthread_self(), kept.c_str());
}

WorkerSlot::WorkerSlot() : m_run(std::make_shared<Run>()) {}

WorkerSlot::~WorkerSlot()
{
    requestStop();
    if (cannotWaitHere()) {
        // The last owner let go on the thread itself (or inside its waiting
        // call): the run's state is shared with the thread, so it may end
        // after we are gone.
        std::lock_guard lk(m_mx);
        if (m_thread.joinable())
            m_thread.detach();
        return;
    }
    join();
}

bool WorkerSlot::start(Loop loop)
{
    for (;;) {
        {
            std::lock_guard lk(m_mx);
            if (m_run->running.load() && !m_run->stop.stop_requested())
                return true;
            if (!m_thread.joinable() || !m_run->running.load()) {
                if (m_thread.joinable()) {
                    if (m_thread.get_id() == std::this_thread::get_id())
                        m_thread.detach();  // its loop has returned; only the tail is left
                    else
                        m_thread.join();    // ended already: at once
                }
                // A stop asked for before this start still holds for it.
                auto run = std::make_shared<Run>();
                if (m_run->stop.stop_requested() && m_run->id == std::thread::id())
                    run->stop.request_stop();
                run->running.store(true);
                std::thread t([run, loop = std::move(loop)] {
                    try {
                        loop(run->stop.get_token());
                    } catch (const std::exception& e) {
                        logCaught(zylCore(), "a worker loop", e);
                    } catch (...) {
                        logCaught(zylCore(), "a worker loop");
                    }
                    run->running.store(false);
                    wakeMainThreadWait();
                });
                run->id = t.get_id();
                m_run = std::move(run);
                m_thread = std::move(t);
                return true;
            }
            const std::thread::id id = m_thread.get_id();
            if (id == std::this_thread::get_id() || runningWaitingCallOf(id))
                return false;
        }
        // Asked to stop but still in its last cycle: wait for it (outside the
        // lock) so that two loops never run side by side, then look again.
        join();
    }
}

void WorkerSlot::requestStop()
{
    std::lock_guard lk(m_mx);
    m_run->stop.request_stop();
}

bool WorkerSlot::stopRequested() const
{
    std::lock_guard lk(m_mx);
    return m_run->stop.stop_requested();
}

std::stop_token WorkerSlot::stopToken() const
{
    std::lock_guard lk(m_mx);
    return m_run->stop.get_token();
}

void WorkerSlot::join()
{
    std::shared_ptr<Run> run;
    {
        std::lock_guard lk(m_mx);
        if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id() ||
            runningWaitingCallOf(m_thread.get_id()))
            return;
        run = m_run;
    }
    waitRunningMainThreadCalls([&run] { return !run->running.load(); });
    std::thread t;
    {
        std::lock_guard lk(m_mx);
        if (m_run == run && m_thread.joinable())
            t = std::move(m_thread);
    }
    if (t.joinable())
        t.join();  // its loop has returned: only the thread's tail is left
}

void WorkerSlot::stop()
{
    requestStop();
    join();
}

bool WorkerSlot::running() const
{
    std::lock_guard lk(m_mx);
    return m_run->running.load();
}

bool WorkerSlot::cannotWaitHere() const
{
    std::lock_guard lk(m_mx);
    if (!m_thread.joinable())
        return false;
    const std::thread::id id = m_thread.get_id();
    return id == std::this_thread::get_id() || runningWaitingCallOf(id);
}

bool WorkerSlot::onWorkerThread() const
{
    std::lock_guard lk(m_mx);
    return m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id();
}

} // namespace zyl
