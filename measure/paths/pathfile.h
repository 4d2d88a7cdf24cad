#pragma once
// Saving a path program: the file types of each control, the proposed name,
// what a save changes in the program, and the file itself (Windows-1250, CR LF).

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zyl {

// The file extensions offered for a control (TCNCTypes): "nc" for Fanuc and
// OSAI, "arc" and "mpf" for Sinumerik, "h" Heidenhain, "ncp" Mefi, "EIA"
// Mazak Matrix 2, "PIT" Fagor.
QStringList PathFileExtensions(int CNCType);

// The proposed file name: `fileGcodes` + "_" for Fanuc, "P" + the number
// padded to six digits for Fagor, "CODE" for the others.
QString DefaultPathFileName(int CNCType, long long fileNumber, const QString& fileGcodes);

// What saving as `path` changes in the program: a Sinumerik program saved as
// .mpf loses a first line beginning with "%"; a Heidenhain program takes the
// file's name in its "BEGIN PGM" and "END PGM" lines, which must name the
// file the control loads. `header` and `footer` may be the same list (a
// program in one block).
void PreparePathProgramForSave(int CNCType, const QString& path, QStringList& header, QStringList& footer);

// The lines as the file holds them: each ended by CR LF, in the code page the
// program's files use (Windows-1250), so the generated ASCII text is as the
// control reads it; a text the operator typed that the code page cannot
// hold makes the file UTF-8 rather than lose a character to "?".
QByteArray PathFileBytes(const QStringList& lines);

// Writes the file whole or not at all; false with the reason in `error`.
bool WritePathFile(const QString& path, const QStringList& lines, QString* error = nullptr);

} // namespace zyl
