/*
 * Keeps a subject's observers as shared entries and calls them with the mutex released, so a
 * Notify may itself attach, detach or notify again. That one mutex guards the list, the entries'
 * attached flags and caller ids, and the record of threads inside. Both notify methods copy
 * entries out under the lock and hand them to call, which checks the flag once more before it runs
 * the observer. RemoveObserver clears the flag, then may wait on the condition variable that call
 * signals on its way out.
 */
#include "link/observer.h"

#include <algorithm>

namespace zyl {

TSubjectBase::~TSubjectBase()
{
    std::lock_guard lk(m_mx);
    for (auto& e : m_list)
        e->attached = false;
    m_list.clear();
}

void TSubjectBase::AddObserver(TObserver* observer)
{
    if (!observer)
        return;
    auto entry = std::make_shared<Entry>();
    entry->observer = observer;
    std::lock_guard lk(m_mx);
    m_list.push_back(std::move(entry));
}

void TSubjectBase::RemoveObserver(TObserver* observer)
{
    std::unique_lock lk(m_mx);
    const auto it = std::find_if(m_list.begin(), m_list.end(),
                                 [&](const auto& e) { return e->observer == observer; });
    if (it == m_list.end())
        return;
    std::shared_ptr<Entry> entry = *it;
    // A walk on another thread may already hold a copy of this entry; erasing it from the list
    // would not stop that walk, but call tests this flag and skips it.
    entry->attached = false;
    m_list.erase(it);

    // Wait for calls still running on other threads, unless this thread is
    // itself inside a notification of this subject: two notifying threads
    // detaching each other's entries would otherwise wait for each other.
    const auto self = std::this_thread::get_id();
    if (std::find(m_inside.begin(), m_inside.end(), self) != m_inside.end())
        return;
    m_idle.wait(lk, [&] { return entry->callers.empty(); });
}

void TSubjectBase::NotifyObserver(TObserver* observer)
{
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard lk(m_mx);
        const auto it = std::find_if(m_list.begin(), m_list.end(),
                                     [&](const auto& e) { return e->observer == observer; });
        if (it == m_list.end())
            return;
        entry = *it;
    }
    call(entry);
}

void TSubjectBase::NotifyAllObservers()
{
    std::vector<std::shared_ptr<Entry>> walk;
    {
        std::lock_guard lk(m_mx);
        walk = m_list;
    }
    for (const auto& entry : walk)
        call(entry);
}

int TSubjectBase::ObserversCount() const
{
    std::lock_guard lk(m_mx);
    return int(m_list.size());
}

bool TSubjectBase::IsAnyObserverConnected() const
{
    return ObserversCount() > 0;
}

void TSubjectBase::call(const std::shared_ptr<Entry>& entry)
{
    const auto self = std::this_thread::get_id();
    TObserver* observer = nullptr;
    {
        std::lock_guard lk(m_mx);
        if (!entry->attached || !entry->observer)
            return;
        observer = entry->observer;
        // One id per running call: a nested notification pushes the same id again and each exit
        // erases one, so the thread counts as inside until its outermost call returns.
        entry->callers.push_back(self);
        m_inside.push_back(self);
    }

    // Leaves the entry even when Notify throws, so a detacher never hangs.
    struct Leave {
        TSubjectBase* subject;
        Entry* entry;
        std::thread::id self;
        ~Leave()
        {
            {
                std::lock_guard lk(subject->m_mx);
                auto& c = entry->callers;
                c.erase(std::find(c.begin(), c.end(), self));
                auto& in = subject->m_inside;
                in.erase(std::find(in.begin(), in.end(), self));
            }
            subject->m_idle.notify_all();
        }
    } leave{this, entry.get(), self};

    observer->Notify(*this);
}

} // namespace zyl
