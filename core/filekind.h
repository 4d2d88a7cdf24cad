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

// What a header code says of a file's kind: `named`, the kinds whose
// writers give it, the surest first; `older`, the other kinds whose older
// files may carry it too (a rotary file of a version that kept no angle
// unit; a map, pair, velocity or vibration record of a version that wrote
// whatever code the machine record held). Both empty where the code decides
// nothing: the empty code, a code no writer gives.
struct TMeasurementFileKindsOfCode {
    std::vector<TMeasurementFileKind> named;
    std::vector<TMeasurementFileKind> older;
};
TMeasurementFileKindsOfCode MeasurementFileKindsOfCode(const QString& code);

// The header code of the file at `path`; none when the file has no header
// of its own to read (missing, unreadable, another layout, or the oldest
// header, whose "0" the conversion gives).
std::optional<QString> MeasurementFileCode(const QString& path);

// The kind of a file named `byName` whose header has `code`, read where
// `accepted` are. The name decides where the code names no kind, allows
// the name's kind, or may be carried by an older file of an accepted kind;
// else the code's accepted kind where it names one, else its surest kind.
TMeasurementFileKind MeasurementFileKindOfCode(TMeasurementFileKind byName, const std::optional<QString>& code,
                                               std::initializer_list<TMeasurementFileKind> accepted);

// Whether `path` may be read where files of `accepted` are read: a file
// whose header code or, where that decides nothing, name makes it a known
// kind not among them is refused, its reason recorded for the message
// (core/readrefusal.h); a file of no known kind is left to the reader.
bool FileOfAcceptedKind(const QString& path, std::initializer_list<TMeasurementFileKind> accepted);

} // namespace zyl
