/*
 * Sends a byte stream straight to a file descriptor as it arrives. open() creates the QFile,
 * write() repeats the system call until all bytes are taken, and close() can sync first; a
 * non-null m_file is the open state, and m_reason keeps the text of the latest failure.
 */
#include "core/growingfile.h"

#include <QtCore/QFile>

#include <cerrno>

#include <unistd.h>

namespace zyl {

TGrowingFile::TGrowingFile() = default;

TGrowingFile::~TGrowingFile()
{
    close(false);
}

bool TGrowingFile::open(const QString& path)
{
    // A recording still open is closed here without a sync, even when the new path then fails to
    // open.
    close(false);
    auto f = std::make_unique<QFile>(path);
    // Unbuffered: a write is the system's once it returns.
    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_reason = f->errorString();
        return false;
    }
    m_reason.clear();
    m_file = std::move(f);
    return true;
}

bool TGrowingFile::isOpen() const
{
    return m_file != nullptr;
}

QString TGrowingFile::fileName() const
{
    return m_file ? m_file->fileName() : QString();
}

bool TGrowingFile::write(const QByteArray& bytes)
{
    if (!m_file) {
        m_reason = QStringLiteral("the file is not open");
        return false;
    }
    const int fd = m_file->handle();
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    // The system may take fewer bytes than offered: if 60 of 100 go, the next pass offers the
    // other 40. After a failure the part already written stays in the file.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, std::size_t(left));
        if (n < 0) {
            // A signal interrupted the call before any byte was written, so the same bytes are
            // offered again.
            if (errno == EINTR)
                continue;
            m_reason = qt_error_string(errno);
            return false;
        }
        if (n == 0) {
            m_reason = qt_error_string(ENOSPC);
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool TGrowingFile::close(bool sync)
{
    if (!m_file)
        return true;
    bool ok = true;
    // Must come before the close, which gives up the descriptor; a failed sync still closes the
    // file.
    if (sync && ::fsync(m_file->handle()) != 0) {
        m_reason = qt_error_string(errno);
        ok = false;
    }
    m_file->close();
    m_file.reset();
    return ok;
}

} // namespace zyl
