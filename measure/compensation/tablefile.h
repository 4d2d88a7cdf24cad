#pragma once
// Writing a table or part program as the controllers read it: one line per
// entry, each ended by CR LF, in the 8-bit code page the program's files use
// (Windows-1250, plain ASCII for every table this program writes). Through
// QSaveFile, so a failed save leaves any earlier file whole.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zyl {

// False, with the reason logged, when the file cannot be written.
bool SaveTableLines(const QString& path, const QStringList& lines);

} // namespace zyl
