#pragma once
// One running copy per user: a lock file named after the instance name in the
// user's runtime folder (the temporary folder when there is none). The lock
// is held for the life of the TSingleInstance object; a lock left behind by a
// process that has ended is taken over.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QLockFile;

namespace zyl {

// The instance name; the lock file is "<name>.lock".
inline constexpr char kInstanceMutexName[] = "KWX_Software_6";
// The first argument that lets a second copy start (debugging beside a
// running program).
inline constexpr char kInstanceDebugArg[] = "DBG";

// The user's runtime folder, else the temporary folder.
QString DefaultInstanceLockFolder();

class TSingleInstance {
public:
    // `folder` empty: DefaultInstanceLockFolder().
    explicit TSingleInstance(const QString& folder = QString());
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // Takes the lock; false when another live process holds it. Taking it
    // twice from one object is a success.
    bool TryAcquire();
    bool IsHeld() const { return m_held; }
    QString LockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};

// The start-up rule: takes the lock; when another copy holds it and the
// first argument (args[1], args[0] being the program) is not exactly "DBG",
// tells the operator "ZYL Software is already running!" through messenger()
// and returns false: the caller ends the process at once.
bool CheckSingleInstance(TSingleInstance& lock, const QStringList& args);

} // namespace zyl
