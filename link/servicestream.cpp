#include "link/servicestream.h"

#include "core/inidoc.h"
#include "core/savefile.h"

#include <utility>

namespace zyl {

TServiceStream::TServiceStream(TStreamEncoding encoding, std::size_t capBytes)
    : m_encoding(encoding), m_cap(capBytes)
{
}

TServiceStream::~TServiceStream()
{
    close();
}

bool TServiceStream::open(const QString& path)
{
    close();
    auto f = std::make_unique<TWholeFile>(path);
    if (!f->open()) {
        m_error = f->result().reason;
        return false;
    }
    m_error.clear();
    m_name = path;
    m_file = std::move(f);
    m_dropped = 0;
    m_lines = 0;
    std::lock_guard lk(m_mx);
    m_buffer.clear();
    m_open = true;
    return true;
}

void TServiceStream::giveUp()
{
    {
        std::lock_guard lk(m_mx);
        m_open = false;
        m_buffer.clear();
    }
    // The file has given itself up already: the target stays as it was.
    m_file.reset();
}

bool TServiceStream::close()
{
    QByteArray reszta;
    {
        std::lock_guard lk(m_mx);
        if (!m_open.load() && !m_file)
            return true;
        m_open = false;
        reszta.swap(m_buffer);
    }
    if (!m_file)
        return true;
    // Only a recording that is whole on the disk replaces the target.
    const bool ok = writeOut(reszta) && m_file->ready() && m_file->commit();
    if (!ok)
        m_error = m_file->result().reason;
    m_file.reset();
    return ok;
}

bool TServiceStream::flush()
{
    if (!m_file)
        return true;
    QByteArray porcja;
    {
        std::lock_guard lk(m_mx);
        porcja.swap(m_buffer);
    }
    if (!writeOut(porcja) || !m_file->flush()) {
        m_error = m_file->result().reason;
        giveUp();
        return false;
    }
    return true;
}

bool TServiceStream::writeOut(const QByteArray& bytes)
{
    return bytes.isEmpty() || m_file->write(bytes);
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
    std::lock_guard lk(m_mx);
    if (!m_open.load())
        return;
    if (std::size_t(m_buffer.size()) + std::size_t(b.size()) > m_cap) {
        m_dropped.fetch_add(1);
        return;
    }
    m_buffer.append(b);
    m_lines.fetch_add(1);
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
