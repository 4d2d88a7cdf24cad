#include "link/servicestream.h"

#include "core/inidoc.h"
#include "core/savefile.h"
#include "link/log.h"

#include <QtCore/QFile>

#include <cerrno>
#include <exception>
#include <utility>

#include <unistd.h>

namespace zyl {

namespace {

// Writes all of `bytes` to `fd`; the system's reason when it could not.
QString writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, std::size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return qt_error_string(errno);
        }
        if (n == 0)
            return qt_error_string(ENOSPC);
        p += n;
        left -= n;
    }
    return {};
}

} // namespace

TServiceStream::TServiceStream(TStreamEncoding encoding, std::size_t capBytes)
    : m_encoding(encoding), m_cap(capBytes)
{
}

TServiceStream::~TServiceStream()
{
    try {
        close();
    } catch (const std::exception& e) {
        logCaught(zylLinkTransport(), "closing a recording", e);
    } catch (...) {
        logCaught(zylLinkTransport(), "closing a recording");
    }
}

bool TServiceStream::open(const QString& path)
{
    close();
    auto f = std::make_unique<QFile>(path);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_error = f->errorString();
        SetLastSaveError(m_error);
        return false;
    }
    m_error.clear();
    m_name = path;
    m_dropped = 0;
    m_lines = 0;
    {
        std::lock_guard w(m_writeMx);
        m_file = std::move(f);
    }
    {
        std::lock_guard lk(m_mx);
        m_buffer.clear();
        m_failed = false;
        m_failure.clear();
        m_open = true;
    }
    try {
        m_writer.start([this](std::stop_token st) { writerLoop(std::move(st)); });
    } catch (const std::exception& e) {
        // No thread: the page's timer writes the lines instead.
        logCaught(zylLinkTransport(), "starting the writer of a recording", e);
    }
    return true;
}

void TServiceStream::writerLoop(std::stop_token st)
{
    nameCurrentThread("zyl-recording");
    for (;;) {
        {
            std::unique_lock lk(m_mx);
            m_wake.wait(lk, st, [this] { return !m_buffer.isEmpty(); });
            if (m_buffer.isEmpty())
                return;  // asked to stop: the main thread writes the rest
        }
        if (!writePending())
            return;
    }
}

bool TServiceStream::writePending()
{
    std::lock_guard w(m_writeMx);
    QByteArray porcja;
    {
        std::lock_guard lk(m_mx);
        if (m_failed)
            return false;
        porcja.swap(m_buffer);
    }
    if (porcja.isEmpty() || !m_file)
        return true;
    const QString why = writeAll(m_file->handle(), porcja);
    if (why.isEmpty())
        return true;
    // The recording stays open until the main thread learns of it (flush,
    // close); lines appended meanwhile go nowhere.
    std::lock_guard lk(m_mx);
    m_failed = true;
    m_failure = why;
    m_buffer.clear();
    return false;
}

bool TServiceStream::finish(bool sync)
{
    {
        std::lock_guard lk(m_mx);
        m_open = false;
    }
    m_writer.stop();
    bool ok = writePending();
    std::lock_guard w(m_writeMx);
    if (ok && m_file && sync && ::fsync(m_file->handle()) != 0) {
        std::lock_guard lk(m_mx);
        m_failed = true;
        m_failure = qt_error_string(errno);
        ok = false;
    }
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
    std::lock_guard lk(m_mx);
    m_buffer.clear();
    if (m_failed) {
        m_error = m_failure;
        SetLastSaveError(m_error);
        ok = false;
    }
    m_failed = false;
    m_failure.clear();
    return ok;
}

void TServiceStream::giveUp()
{
    finish(false);
}

bool TServiceStream::close()
{
    {
        std::lock_guard w(m_writeMx);
        if (!m_file && !m_open.load())
            return true;
    }
    return finish(true);
}

bool TServiceStream::flush()
{
    {
        std::lock_guard w(m_writeMx);
        if (!m_file)
            return true;
    }
    if (writePending())
        return true;
    // The file keeps the lines written before; the recording ends here.
    giveUp();
    return false;
}

QByteArray TServiceStream::encode(const QString& line) const
{
    const QString z = line + QStringLiteral("\r\n");
    if (m_encoding == TStreamEncoding::Utf16Le) {
        QByteArray b;
        b.resize(z.size() * 2);
        char* o = b.data();
        for (QChar c : z) {
            const char16_t u = c.unicode();
            *o++ = char(u & 0xFF);
            *o++ = char(u >> 8);
        }
        return b;
    }
    return EncodeWindows1250(z);
}

void TServiceStream::append(const QString& line)
{
    if (!m_open.load())
        return;
    // Encoded outside the lock: the writers only meet over the append.
    const QByteArray b = encode(line);
    {
        std::lock_guard lk(m_mx);
        if (!m_open.load() || m_failed)
            return;
        if (std::size_t(m_buffer.size()) + std::size_t(b.size()) > m_cap) {
            m_dropped.fetch_add(1);
            return;
        }
        m_buffer.append(b);
        m_lines.fetch_add(1);
    }
    m_wake.notify_one();
}

QString TServiceStream::fileName() const
{
    return m_name;
}

QString TServiceStream::lastError() const
{
    return m_error;
}

} // namespace zyl
