#pragma once
// A folder on a device that refuses writes, for the writers' failure tests:
// a tiny memory file system mounted for the test and filled up (Full), or
// mounted read-only (ReadOnly). Mounting needs root. Without it the full
// disk is not available (why() says so, and the test skips); the read-only
// folder then becomes a folder without write permission.
//
//   TRefusingFolder folder(TRefusingFolder::Kind::Full);
//   if (!folder.available()) GTEST_SKIP() << folder.why();
//   folder.put("old.dt2", oldBytes);     // a file that was there before
//   folder.refuse();                     // from now on writes fail
//   ... save to folder.path("old.dt2"), expect false and the old bytes ...
//
// A full device may keep some room (refuse(bytes)): a save of several files
// then finds room for the first ones only.

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zyl::testsupport {

class TRefusingFolder {
public:
    enum class Kind { Full, ReadOnly };

    explicit TRefusingFolder(Kind kind)
        : m_kind(kind)
    {
        if (!m_base.isValid()) {
            m_why = QStringLiteral("no temporary folder");
            return;
        }
        m_dir = m_base.path() + QStringLiteral("/dev");
        QDir().mkpath(m_dir);
        const QByteArray dir = QFile::encodeName(m_dir);
        if (::mount("tmpfs", dir.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0777") == 0) {
            m_mounted = true;
        } else if (kind == Kind::Full) {
            m_why = QStringLiteral("a full device needs a small file system mounted, which was refused (%1)")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        } else if (::geteuid() == 0) {
            m_why = QStringLiteral("root writes into a folder without write permission, and mounting failed");
            return;
        }
        m_available = true;
    }

    ~TRefusingFolder()
    {
        const QByteArray dir = QFile::encodeName(m_dir);
        if (m_mounted)
            ::umount2(dir.constData(), MNT_DETACH);
        else if (!m_dir.isEmpty())
            ::chmod(dir.constData(), 0755);
    }

    TRefusingFolder(const TRefusingFolder&) = delete;
    TRefusingFolder& operator=(const TRefusingFolder&) = delete;

    bool available() const { return m_available; }
    QString why() const { return m_why; }
    QString dir() const { return m_dir; }
    QString path(const QString& name) const { return m_dir + QLatin1Char('/') + name; }

    // Puts a file there while writes still work.
    bool put(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
    }

    QByteArray contents(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The names in the folder, the filler left out.
    QStringList entries() const
    {
        QStringList names = QDir(m_dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeAll(QString::fromLatin1(kFiller));
        return names;
    }

    // The device's block: the unit its room is counted in.
    qint64 blockSize() const
    {
        struct statvfs st {};
        return ::statvfs(QFile::encodeName(m_dir).constData(), &st) == 0 ? qint64(st.f_bsize) : 0;
    }

    // The room left on the device, in bytes.
    qint64 room() const
    {
        struct statvfs st {};
        return ::statvfs(QFile::encodeName(m_dir).constData(), &st) == 0 ? qint64(st.f_bavail) * qint64(st.f_frsize)
                                                                         : -1;
    }

    // From now on every write there fails: the device is filled to the last
    // block, or made read-only. A full device may keep `roomLeft` bytes (whole
    // blocks) free, so that only writes beyond them fail.
    bool refuse(qint64 roomLeft = 0)
    {
        const QByteArray dir = QFile::encodeName(m_dir);
        if (m_kind == Kind::ReadOnly) {
            if (m_mounted)
                return ::mount(nullptr, dir.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
            return ::chmod(dir.constData(), 0555) == 0;
        }
        const QByteArray filler = dir + '/' + kFiller;
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        char block[1024] = {};
        // Page by page, then byte by byte, until nothing more goes in.
        for (std::size_t size : {sizeof block, std::size_t(1)})
            while (::write(fd, block, size) > 0) {
            }
        bool full = errno == ENOSPC;
        if (full && roomLeft > 0) {
            struct stat st {};
            full = ::fstat(fd, &st) == 0 && st.st_size >= roomLeft && ::ftruncate(fd, st.st_size - roomLeft) == 0
                   && room() == roomLeft;
        }
        ::close(fd);
        return full;
    }

private:
    static constexpr const char* kFiller = ".filler";

    Kind m_kind;
    QTemporaryDir m_base;
    QString m_dir;
    QString m_why;
    bool m_mounted = false;
    bool m_available = false;
};

// A full folder and a read-only one, for a test of two refusals in a row:
//   TRefusingFolders folders;
//   if (!folders.available()) QSKIP(qPrintable(folders.why()));
//   QVERIFY(folders.refuse());
//   auto& [full, readOnly] = folders;
struct TRefusingFolders {
    TRefusingFolder full{TRefusingFolder::Kind::Full};
    TRefusingFolder readOnly{TRefusingFolder::Kind::ReadOnly};

    bool available() const { return full.available() && readOnly.available(); }
    QString why() const { return full.why() + readOnly.why(); }
    bool refuse() { return full.refuse() && readOnly.refuse(); }
};

} // namespace zyl::testsupport
