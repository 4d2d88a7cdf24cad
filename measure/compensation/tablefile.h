#pragma once
// Writing a table or part program as the controllers read it: one line per
// entry, each ended by CR LF, in the 8-bit code page the program's files use
// (Windows-1250). Through QSaveFile, so a failed save leaves any earlier file
// whole.

#include "core/savefile.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zyl {

// The bytes of a table file: each line ended by CR LF; UTF-8 behind a
// byte-order mark when `utf8Bom`, else Windows-1250, or UTF-8 when a
// character of the text (a name typed in the machine data) has no
// Windows-1250 byte, so that no character becomes '?'.
QByteArray TableFileBytes(const QStringList& lines, bool utf8Bom = false);

// Fails, with the reason logged and returned, when the file cannot be
// written. A text of blank lines only is refused (BlankTableReason): nothing
// is written and a file that was there stays.
TSaveResult SaveTableLines(const QString& path, const QStringList& lines, bool utf8Bom = false);

// No line holds anything but blanks (an empty list included).
bool TableTextBlank(const QStringList& lines);
// The reason a blank table is not saved, in the language of the program.
QString BlankTableReason();

} // namespace zyl
