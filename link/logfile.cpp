#include "link/logfile.h"

#include "core/inidoc.h"

namespace zyl {

TLogFile LogFile;

TLogFile::~TLogFile()
{
    std::lock_guard lk(m_mx);
    closeLocked();
}

void TLogFile::setPathChooser(TPathChooser chooser)
{
    std::lock_guard lk(m_mx);
    m_chooser = std::move(chooser);
}

bool TLogFile::SaveLog(bool enabled)
{
    TPathChooser chooser;
    {
        std::lock_guard lk(m_mx);
        chooser = m_chooser;
    }
    return SaveLog(enabled, chooser);
}

bool TLogFile::SaveLog(bool enabled, const TPathChooser& chooser)
{
    if (!enabled) {
        std::lock_guard lk(m_mx);
        closeLocked();
        m_save = false;
        return false;
    }
    // The dialog runs without the lock so writers on other threads go on.
    const QString path = chooser ? chooser() : QString();
    std::lock_guard lk(m_mx);
    if (path.isEmpty()) {
        // Cancelled: no failure to report.
        m_save = false;
        m_lastError.clear();
        return false;
    }
    closeLocked();
    m_save = openLocked(path);
    return m_save;
}

bool TLogFile::SaveLogTo(const QString& path)
{
    std::lock_guard lk(m_mx);
    m_save = false;
    closeLocked();
    m_save = openLocked(path);
    return m_save;
}

bool TLogFile::SaveLineToFile(const QString& line)
{
    std::lock_guard lk(m_mx);
    if (!m_save || !m_file || !m_file->isOpen())
        return false;
    QByteArray bytes = EncodeWindows1250(line);
    bytes.append("\r\n", 2);
    const qint64 written = m_file->write(bytes);
    if (written != bytes.size() || !m_file->flush()) {
        m_lastError = m_file->errorString();
        closeLocked();
        m_save = false;
        return false;
    }
    return true;
}

void TLogFile::CloseLogFile()
{
    std::lock_guard lk(m_mx);
    closeLocked();
}

bool TLogFile::IsLogging() const
{
    std::lock_guard lk(m_mx);
    return m_save && m_file && m_file->isOpen();
}

QString TLogFile::FileName() const
{
    std::lock_guard lk(m_mx);
    return m_file ? m_file->fileName() : QString();
}

QString TLogFile::LastError() const
{
    std::lock_guard lk(m_mx);
    return m_lastError;
}

bool TLogFile::openLocked(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_lastError = file->errorString();
        return false;
    }
    m_lastError.clear();
    m_file = std::move(file);
    return true;
}

void TLogFile::closeLocked()
{
    if (!m_file)
        return;
    if (m_file->isOpen()) {
        // A failed flush only loses what the failing write lost already.
        m_file->flush();
        m_file->close();
    }
    m_file.reset();
}

} // namespace zyl
