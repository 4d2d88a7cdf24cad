#pragma once
// The kinds of measurement file and how a file's kind is told: by the code
// each writer puts into the header (the machine record's Dane) where that
// code names the kind, else by the last extension of its name, the one the
// program saves every kind under. The one table of kinds: the File menu,
// the start-up file, the recent-file entries and the readers the frames and
// pages call for a file of one kind all ask it, so a file of one page's
// kind never opens as another's.

#include <QtCore/QString>

#include <initializer_list>
#include <optional>
#include <vector>

namespace zyl {

enum class TMeasurementFileKind {
    Unknown,      // any other extension: only the reader can say what it holds
    Positioning,  // ".dt2", a linear axis (and the MPS axis files)
    Velocity,     // ".dt3"
    Straightness, // ".dt4"
    Flatness,     // ".dt5"
    Squareness,   // ".dt6"
    Vibration,    // ".dt7"
    Parallelism,  // ".dt8"
    MPS,          // ".dt9"
    Dynamic,      // ".dt10"
    Rotary,       // ".dt11"
    DP,           // ".dt12"
    DC,           // ".dt13"
    DP3D,         // ".dt14"
};

// The kind by the file name's last extension, in any case; a folder's dot
// on the path counts for nothing.
TMeasurementFileKind MeasurementFileKindOf(const QString& path);
// The kind whose extension (without its dot) is `extension`.
TMeasurementFileKind MeasurementFileKindOfExtension(const QString& extension);
// The extension without its dot; empty for Unknown.
QString MeasurementFileExtension(TMeasurementFileKind kind);
// The kind as the operator reads it, with its extension:
// "Rotary positioning data (*.dt11)".
QString MeasurementFileKindText(TMeasurementFileKind kind);

// The kinds whose writers give a header the code `code`, the first the one
// it names most surely. Empty where the code decides nothing: the empty
// code of the kinds without one and of older files, a code no writer gives.
// "0" and "1" also stand for a rotary file of a version that kept no angle
// unit, so they list the rotary kind after the linear one.
std::vector<TMeasurementFileKind> MeasurementFileKindsOfCode(const QString& code);

// The header code of the file at `path`; none when the file has no header
// of its own to read (missing, unreadable, another layout, or the oldest
// header, whose "0" the conversion gives).
std::optional<QString> MeasurementFileCode(const QString& path);

// The kind of a file named `byName` whose header has `code`, read where
// `accepted` are: the code's kind where it names one; among several the
// name's kind when the code allows it, else an accepted one it allows;
// without a deciding code the name's.
TMeasurementFileKind MeasurementFileKindOfCode(TMeasurementFileKind byName, const std::optional<QString>& code,
                                               std::initializer_list<TMeasurementFileKind> accepted);

// Whether `path` may be read where files of `accepted` are read: a file
// whose header code or, where that decides nothing, name makes it a known
// kind not among them is refused, its reason recorded for the message
// (core/readrefusal.h); a file of no known kind is left to the reader.
bool FileOfAcceptedKind(const QString& path, std::initializer_list<TMeasurementFileKind> accepted);

} // namespace zyl
