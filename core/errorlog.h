#pragma once
// The program's error log: warnings, criticals and fatals of every logging
// category are appended to one size-capped text file, so a failure in the
// field leaves a trace the user can send. Lines read
//   2026-01-31T12:00:00.000Z WARNING zyl.core.files: message
// (UTC). When a line would take the file over the cap, the file moves to
// "<path>.1" (replacing the older one) and a new file starts. Messages still
// go on to the handler that was installed before (stderr by default).
//
// Any thread may log; the file is written under a lock.

#include <QtCore/QString>

namespace zyl {

// The file's name inside the program's data folder.
inline constexpr const char* kErrorLogFileName = "ZYL_Software.log";
inline constexpr qint64 kErrorLogCap = 1024 * 1024;

// Opens (appending, creating when missing) the log at `path`, writes a start
// line and installs the message handler. False, with nothing installed, when
// the file cannot be opened or written; `why` then gets the system's reason,
// for the operator to be told (messages then reach only stderr). Installing
// again replaces the file and cap. A log that stops taking lines later (a
// full disk, a file that cannot be started again after a move to ".1") says
// so once on stderr, and is tried again with the next message.
bool installErrorLog(const QString& path, qint64 capBytes = kErrorLogCap, QString* why = nullptr);

// Restores the handler that was installed before and closes the file.
void removeErrorLog();

// The open log's path; empty when none is installed.
QString errorLogPath();

} // namespace zyl
