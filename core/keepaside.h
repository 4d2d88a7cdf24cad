#pragma once
// A file of the program's own that is there but could not be read at start
// (the settings, the machine tolerance limits) must not be written over by
// what the program saves later: the operator's data may still be in it. It
// is moved aside under a name that says so, the operator is told where, and
// the program goes on as if there had been no file.

#include <QtCore/QString>

namespace zyl {

// A file the start found but could not read.
struct TUnreadFile {
    QString path;      // the file
    QString reason;    // why it was not read; empty: read, or there was none
    QString keptAs;    // where it was moved; empty when it was not moved
    QString notMoved;  // why it stayed where it was (with reason non-empty)

    bool failed() const { return !reason.isEmpty(); }
};

// Renames the plain file `file.path` to <name>-unreadable<.ext> in its
// folder (the first free of that name and its numbered followers) and fills
// keptAs, or notMoved with the system's reason. Anything but a plain file
// (a folder in the file's place) stays. The rename is logged.
void KeepUnreadableAside(TUnreadFile& file);

// The lines that follow a message's first line: the reason, then where the
// file was kept or why it stays, in the current language. Empty when the
// file was read.
QString UnreadFileLines(const TUnreadFile& file);

// The whole message for the operator: the text `key` of the current language
// (`def` without one) with the file's name for its %s, then UnreadFileLines.
QString UnreadFileMessage(const char* key, const QString& def, const TUnreadFile& file);

} // namespace zyl
