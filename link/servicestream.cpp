#include "link/servicestream.h"

#include "core/growingfile.h"
#include "core/inidoc.h"
#include "link/log.h"

#include <exception>
#include <utility>

namespace zyl {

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
    auto f = std::make_unique<TGrowingFile>();
    if (!f->open(path)) {
        m_error = f->reason();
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
            // Asleep while nothing waits; then what comes within the
            // interval goes with the first line, sooner once the amount
            // waits.
            m_wake.wait(lk, st, [this] { return !m_buffer.isEmpty(); });
            m_wake.wait_for(lk, st, kWriteInterval, [this] { return std::size_t(m_buffer.size()) >= kWakeBytes; });
            if (st.stop_requested())
                return;  // the main thread writes the rest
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
    if (m_file->write(porcja))
        return true;
    const QString why = m_file->reason();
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
    // Synced only when all of it went in: a recording given up is not.
    if (m_file && !m_file->close(ok && sync)) {
        std::lock_guard lk(m_mx);
        m_failed = true;
        m_failure = m_file->reason();
        ok = false;
    }
    m_file.reset();
    std::lock_guard lk(m_mx);
    m_buffer.clear();
    if (m_failed) {
        m_error = m_failure;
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
        // The writer is woken by the first line it has to write and by the
        // one that fills the amount, not by those between.
        const std::size_t before = std::size_t(m_buffer.size());
        const bool wake = before == 0 || (before < kWakeBytes && before + std::size_t(b.size()) >= kWakeBytes);
        m_buffer.append(b);
        m_lines.fetch_add(1);
        if (!wake)
            return;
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
