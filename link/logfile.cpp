/*
 * Keeps at most one text file open and appends encoded lines to it. The public methods take one
 * non-recursive mutex and work through openLocked and closeLocked, which expect it held and must
 * not lock it again. A line goes out only while the flag is set and a file is open.
 */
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
    // Copied out so that the overload called below can take the lock itself; holding it across
    // that call would deadlock.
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
        FSaveLogFile = false;
        return false;
    }
    // The dialog runs without the lock so writers on other threads go on.
    const QString path = chooser ? chooser() : QString();
    std::lock_guard lk(m_mx);
    if (path.isEmpty()) {
        // Cancelled: no failure to report.
        FSaveLogFile = false;
        m_lastError.clear();
        return false;
    }
    // The old log is flushed and closed before the open, which may truncate the same path. If the
    // open fails, no log is left open.
    closeLocked();
    FSaveLogFile = openLocked(path);
    return FSaveLogFile;
}

bool TLogFile::SaveLogTo(const QString& path)
{
    std::lock_guard lk(m_mx);
    FSaveLogFile = false;
    closeLocked();
    FSaveLogFile = openLocked(path);
    return FSaveLogFile;
}

bool TLogFile::SaveLineToFile(const QString& line)
{
    std::lock_guard lk(m_mx);
    if (!FSaveLogFile || !FLogFile || !FLogFile->isOpen())
        return false;
    QByteArray bytes = EncodeWindows1250(line);
    bytes.append("\r\n", 2);
    const qint64 written = FLogFile->write(bytes);
    if (written != bytes.size() || !FLogFile->flush()) {
        // The error text is read before closeLocked destroys the file object that holds it.
        m_lastError = FLogFile->errorString();
        closeLocked();
        FSaveLogFile = false;
        return false;
    }
    return true;
}

void TLogFile::CloseLogFile()
{
    std::lock_guard lk(m_mx);
    // The flag keeps its value; the missing file alone makes later lines return false.
    closeLocked();
}

bool TLogFile::IsLogging() const
{
    std::lock_guard lk(m_mx);
    return FSaveLogFile && FLogFile && FLogFile->isOpen();
}

QString TLogFile::FileName() const
{
    std::lock_guard lk(m_mx);
    return FLogFile ? FLogFile->fileName() : QString();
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
    // Moved in only after a successful open, so a failure leaves the member as it was.
    FLogFile = std::move(file);
    return true;
}

void TLogFile::closeLocked()
{
    if (!FLogFile)
        return;
    if (FLogFile->isOpen()) {
        // A failed flush only loses what the failing write lost already.
        FLogFile->flush();
        FLogFile->close();
    }
    FLogFile.reset();
}

} // namespace zyl
