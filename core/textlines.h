#pragma once
// Text files whose writer ends every line, the last one included. Such a
// file that does not end with a line end was cut inside its last line: the
// last number may have lost digits ("6363" read as "63"), so the reader
// refuses it instead of taking a shortened value. Files people write by hand
// or other programs write (language and settings files, target lists, a
// device's export) are not read this way, nor formats whose last line
// cannot be cut unnoticed (the detector image: a size and two-digit bytes).

#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

namespace zyl {

// True for an empty text and for one whose last character is a line end
// ('\n', or a lone '\r').
bool EndsWithLineEnd(QStringView text);
bool EndsWithLineEnd(QByteArrayView text);

// The reason a reader gives for a text that fails EndsWithLineEnd.
QString CutLastLineReason();

// The lines of a text typed in a box, as they are saved or sent: an empty
// box holds none, and an Enter after the last line starts no further line
// (the file would get a blank line the operator never typed). Lines between
// stay, blank ones included.
QStringList TypedLines(const QString& text);

// The lines as a file for a machine's controller holds them: each ended by
// CR LF, in the code page the program's files use (Windows-1250), so that
// generated ASCII text is as the controller reads it; a text the operator
// typed that the code page cannot hold makes the file UTF-8 rather than lose
// a character to "?". `utf8Bom`: UTF-8 with a byte-order mark, for the
// formats that ask for it.
QByteArray CrLfFileBytes(const QStringList& lines, bool utf8Bom = false);

} // namespace zyl
