#include "app/singleinstance.h"

#include "core/language.h"
#include "core/messenger.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QStandardPaths>

namespace zyl {

QString DefaultInstanceLockFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    return folder;
}

TSingleInstance::TSingleInstance(const QString& folder)
{
    const QString dir = folder.isEmpty() ? DefaultInstanceLockFolder() : folder;
    m_path = QDir(dir).filePath(QLatin1String(kInstanceMutexName) + QLatin1String(".lock"));
    m_lock = std::make_unique<QLockFile>(m_path);
    // A running copy's lock never goes stale by age (the default would let a
    // second copy break the lock after 30 s); a dead owner's lock is still
    // recognised by its process id and taken over.
    m_lock->setStaleLockTime(0);
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::TryAcquire()
{
    if (m_held)
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_held = m_lock->tryLock(0);
    return m_held;
}

bool CheckSingleInstance(TSingleInstance& lock, const QStringList& args)
{
    if (lock.TryAcquire())
        return true;
    if (args.size() > 1 && args.at(1) == QLatin1String(kInstanceDebugArg))
        return true;
    // The language is not loaded yet: the caption's key falls back to English.
    messenger().ask(TMsgKind::Error, WyswietlString(QStringLiteral("ErrInfo"), QStringLiteral("Error")),
                    QStringLiteral("ZYL Software is already running!"), TMsgButtons::Ok);
    return false;
}

} // namespace zyl
