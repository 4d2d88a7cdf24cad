#pragma once
// The optional text log the user chooses for service and test routines: one
// line per event, the layout being the caller's. Lines go out in the 8-bit
// code page (Windows-1250) ended by CR LF, flushed line by line.
//
// Any thread may write. A failed write or flush closes the log and stops
// logging; the caller sees false, nothing is thrown.

#include <QtCore/QFile>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <mutex>

namespace zyl {

class TLogFile {
public:
    // Asks the user for the file (save dialog with kDialogFilter and
    // kSuggestedName); an empty result means cancelled. Runs on the caller's
    // thread, without the log's lock held.
    using TPathChooser = std::function<QString()>;

    static constexpr const char* kDialogFilter = "Log File (*.txt)";
    static constexpr const char* kSuggestedName = "Log_";

    TLogFile() = default;
    ~TLogFile();
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    // The dialog the shell installs for SaveLog(true); none: every request
    // counts as cancelled.
    void setPathChooser(TPathChooser chooser);

    // true: ask for a file; confirmed: the open log (if any) is closed and the
    // chosen file created or truncated; cancelled: logging stops (an open file
    // stays open, unused). false: close and stop. Returns whether lines are
    // now written.
    bool SaveLog(bool enabled);
    bool SaveLog(bool enabled, const TPathChooser& chooser);
    // The same without a dialog.
    bool SaveLogTo(const QString& path);

    // Writes the line and CR LF when logging; false when nothing was written.
    bool SaveLineToFile(const QString& line);
    // Flushes and closes the open file.
    void CloseLogFile();

    bool IsLogging() const;
    QString FileName() const;
    // Why the last open or write failed; empty after a success or a
    // cancelled request.
    QString LastError() const;

private:
    bool openLocked(const QString& path);
    void closeLocked();

    mutable std::mutex m_mx;
    TPathChooser m_chooser;
    std::unique_ptr<QFile> FLogFile;  // the open log, if any
    bool FSaveLogFile = false;        // whether lines are to be written
    QString m_lastError;
};

// The program's log; closed until the user switches it on.
extern TLogFile LogFile;

} // namespace zyl
