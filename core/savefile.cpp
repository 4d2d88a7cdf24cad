#include "core/savefile.h"
#include "core/log.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtCore/QThread>

#include <cerrno>
#include <exception>
#include <memory>
#include <utility>

#include <unistd.h>

namespace zyl {

namespace {

// The innermost route of this thread.
thread_local TSaveReason* t_route = nullptr;

// The device's own reason when it has one.
QString reasonOf(const QIODevice& device, const QString& fallback)
{
    const auto& file = static_cast<const QFileDevice&>(device);
    if (file.error() != QFileDevice::NoError && !file.errorString().isEmpty())
        return file.errorString();
    return fallback;
}

// The system's reason a write to `device` failed. A write the system took
// only in part leaves the file class without one ("Unknown error", or no
// error at all when the short count was the writer's to check), although
// the system said why when it stopped. The file is being given up, so one
// more byte at its end asks the system again.
QString writeFailure(QIODevice& device, const QString& fallback)
{
    const auto& file = static_cast<const QFileDevice&>(device);
    if (file.isOpen() && file.handle() >= 0) {
        const char probe = 0;
        if (::write(file.handle(), &probe, 1) < 0)
            return qt_error_string(errno);
    }
    return reasonOf(file, fallback);
}

} // namespace

TWholeFile::TWholeFile(const QString& path)
    : m_path(path)
    , m_file(std::make_unique<QSaveFile>(path))
{
    // A target that cannot be replaced is never written in place: that would
    // leave it half written on a failure.
    m_file->setDirectWriteFallback(false);
}

TWholeFile::~TWholeFile() = default;

bool TWholeFile::fail(const QString& reason)
{
    qCWarning(zylCoreFiles).noquote() << "saving" << m_path << "failed:" << reason;
    if (m_file->isOpen())
        m_file->cancelWriting();
    m_result = {false, reason};
    NoteSaveFailure(reason);
    return false;
}

bool TWholeFile::open()
{
    if (m_path.isEmpty())
        return fail(QStringLiteral("No file name"));
    if (!m_file->open(QIODevice::WriteOnly)) {
        // The system's reason when it has one (a read-only device, no
        // permission), rather than the file class's own wording.
        const QFileInfo target(m_path);
        const QByteArray probe = QFile::encodeName(target.exists() ? m_path : target.absolutePath());
        if (::access(probe.constData(), W_OK) != 0)
            return fail(qt_error_string(errno));
        return fail(reasonOf(*m_file, QStringLiteral("The file could not be created")));
    }
    return true;
}

QIODevice& TWholeFile::device()
{
    return *m_file;
}

bool TWholeFile::write(const QByteArray& bytes)
{
    if (!m_file->isOpen())
        return m_result.reason.isEmpty() ? fail(QStringLiteral("The file was not opened")) : false;
    if (m_file->write(bytes) != bytes.size())
        return fail(writeFailure(*m_file, QStringLiteral("The data could not be written")));
    return true;
}

bool TWholeFile::flush()
{
    if (!m_file->isOpen())
        return m_result.reason.isEmpty() ? fail(QStringLiteral("The file was not opened")) : false;
    if (m_file->error() != QFileDevice::NoError || !m_file->flush())
        return fail(writeFailure(*m_file, QStringLiteral("The data could not be written")));
    return true;
}

void TWholeFile::discard(const QString& reason)
{
    fail(reason);
}

bool TWholeFile::ready()
{
    if (!m_file->isOpen())
        return m_result.reason.isEmpty() ? fail(QStringLiteral("The file was not opened")) : false;
    // Everything must be on the disk before the target is replaced: a write
    // that fails only when the last buffer goes out would otherwise be found
    // at commit, after the target was already replaced by an empty file.
    if (m_file->error() != QFileDevice::NoError || !m_file->flush())
        return fail(writeFailure(*m_file, QStringLiteral("The data could not be written")));
    if (::fsync(m_file->handle()) != 0)
        return fail(qt_error_string(errno));
    m_ready = true;
    return true;
}

bool TWholeFile::commit()
{
    if (!m_ready && !ready())
        return false;
    if (!m_file->commit() || m_file->error() != QFileDevice::NoError)
        return fail(reasonOf(*m_file, QStringLiteral("The file could not be replaced")));
    m_result = {true, {}};
    NoteSaveSuccess();
    return true;
}

namespace {

// Opens the file and runs `write` on it; false (the file given up, the
// reason in its result) when either fails.
bool writeWhole(TWholeFile& file, const std::function<bool(QIODevice&)>& write)
{
    if (!file.open())
        return false;
    bool written = false;
    try {
        written = write(file.device());
    } catch (const std::exception& e) {
        logCaught(zylCoreFiles(), "writing a file", e);
        // A writer that throws because a write failed: the device knows why.
        file.discard(writeFailure(file.device(), QString::fromLocal8Bit(e.what())));
        return false;
    } catch (...) {
        logCaught(zylCoreFiles(), "writing a file");
        file.discard(writeFailure(file.device(), QStringLiteral("The data could not be written")));
        return false;
    }
    if (!written) {
        file.discard(writeFailure(file.device(), QStringLiteral("The data could not be written")));
        return false;
    }
    return true;
}

} // namespace

TSaveResult SaveFileWhole(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    TWholeFile file(path);
    if (writeWhole(file, write))
        file.commit();
    return file.result();
}

namespace {

// The file a path names, the same for every spelling of it: a link, "..",
// a relative path. A link is keyed by where it leads even when nothing is
// there yet, as the save writes through it to that place.
QString sameFileKey(const QString& path)
{
    QFileInfo fi(path);
    for (int depth = 0; depth < 128 && fi.isSymLink(); ++depth)
        fi.setFile(fi.symLinkTarget());
    const QString canonical = fi.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A file not there yet: its folder may be a link all the same.
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : folder + QLatin1Char('/') + fi.fileName();
}

} // namespace

TSaveResult SaveFilesWhole(const std::vector<TSavePart>& parts)
{
    QSet<QString> seen;
    for (const TSavePart& part : parts) {
        if (part.path.isEmpty())
            continue;
        const QString key = sameFileKey(part.path);
        if (seen.contains(key)) {
            const QString reason = QStringLiteral("The files to save name %1 twice").arg(part.path);
            RefuseSave(part.path, reason);
            return {false, reason};
        }
        seen.insert(key);
    }
    std::vector<std::unique_ptr<TWholeFile>> files;
    files.reserve(parts.size());
    for (const TSavePart& part : parts) {
        auto file = std::make_unique<TWholeFile>(part.path);
        // The files prepared so far are discarded when `files` ends.
        if (!writeWhole(*file, part.write) || !file->ready())
            return file->result();
        files.push_back(std::move(file));
    }
    for (const auto& file : files)
        if (!file->commit())
            return file->result();
    return {true, {}};
}

TSaveResult SaveFileWhole(const QString& path, const QByteArray& bytes)
{
    return SaveFileWhole(path, [&bytes](QIODevice& dev) { return dev.write(bytes) == bytes.size(); });
}

namespace {

// How deep in event loops this thread runs now: a route hears only the calls
// made at its own depth.
int threadLoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

// The route a failure or success at this point belongs to, if any.
TSaveReason* currentRoute(int level)
{
    return t_route && t_route->loopLevel() == level ? t_route : nullptr;
}

} // namespace

TSaveReason::TSaveReason()
    : m_outer(t_route)
    , m_loopLevel(threadLoopLevel())
{
    t_route = this;
}

TSaveReason::~TSaveReason()
{
    t_route = m_outer;
}

QString TSaveReason::with(const QString& message)
{
    if (m_reason.isEmpty())
        return message;
    return message + QLatin1Char('\n') + std::exchange(m_reason, QString());
}

QString LastSaveError()
{
    const TSaveReason* route = currentRoute(threadLoopLevel());
    return route ? route->reason() : QString();
}

void NoteSaveFailure(const QString& reason)
{
    if (TSaveReason* route = currentRoute(threadLoopLevel()))
        route->m_reason = reason;
}

void NoteSaveSuccess()
{
    if (TSaveReason* route = currentRoute(threadLoopLevel()))
        route->m_reason.clear();
}

bool RefuseSave(const QString& path, const QString& reason)
{
    qCWarning(zylCoreFiles).noquote() << "not saving" << path << ":" << reason;
    NoteSaveFailure(reason);
    return false;
}

QString WithSaveReason(const QString& message)
{
    TSaveReason* route = currentRoute(threadLoopLevel());
    return route ? route->with(message) : message;
}

QString WithSaveReason(const QString& message, const QString& reason)
{
    return reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
}

} // namespace zyl
