#pragma once
// Change notification between data objects and the objects that watch them.
//
// A subject calls NotifyAllObservers after it changed; each observer's Notify
// runs on the notifying thread (a reader thread, usually) and looks at the
// class of the subject it is given. An observer that touches a window must
// hand that work to the main thread as a queued call and not wait for it.
//
// The lists are safe across threads: attach, detach and notify may come from
// any thread, a walk works on the entries present when it started, and an
// observer detached during a walk (by itself or by another observer) is not
// called afterwards. Called outside a notification of the same subject,
// RemoveObserver returns only when no other thread is still inside that
// entry's Notify, so the caller may destroy the observer next; therefore a
// Notify must never wait for a thread that detaches observers (the main
// thread, usually). Called from inside a notification it does not wait.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zyl {

class TSubjectBase;

class TObserver {
public:
    TObserver() = default;
    virtual ~TObserver() = default;
    TObserver(const TObserver&) = delete;
    TObserver& operator=(const TObserver&) = delete;

    virtual void Notify(TSubjectBase& subject) = 0;
};

// The observer list shared by TSubject and TDualLink. It does not own the
// observers; the same observer may stand in it more than once.
class TSubjectBase {
public:
    TSubjectBase() = default;
    virtual ~TSubjectBase();
    TSubjectBase(const TSubjectBase&) = delete;
    TSubjectBase& operator=(const TSubjectBase&) = delete;

    // Appends (duplicates allowed); null is ignored.
    void AddObserver(TObserver* observer);
    // Removes the first occurrence; absent: nothing.
    void RemoveObserver(TObserver* observer);
    // Notifies the observer once when it is in the list.
    void NotifyObserver(TObserver* observer);
    // Notifies every entry present at the start, in order of attachment.
    void NotifyAllObservers();
    int ObserversCount() const;
    bool IsAnyObserverConnected() const;

private:
    struct Entry {
        TObserver* observer = nullptr;
        bool attached = true;
        // Threads inside this entry's Notify right now (one per call).
        std::vector<std::thread::id> callers;
    };

    void call(const std::shared_ptr<Entry>& entry);

    mutable std::mutex m_mx;
    std::condition_variable m_idle;
    std::vector<std::shared_ptr<Entry>> m_list;
    // Threads inside a notification of this subject (one per nested call).
    std::vector<std::thread::id> m_inside;
};

class TSubject : public TSubjectBase {
};

// Observes one subject and is observed itself; a concrete link overrides
// Notify and usually ends it with NotifyAllObservers.
class TDualLink : public TObserver, public TSubjectBase {
};

} // namespace zyl
