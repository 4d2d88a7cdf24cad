#pragma once
// Measurement files of the continuous tests and their text exports.
//
//   kind   extension  configuration  raw stream
//   DP     .dt12      TDPConfig      TDPRawData   (distance samples)
//   DC     .dt13      TDCConfig      TDP3DRawData (transverse record)
//   DP3D   .dt14      TDPConfig      TDP3DRawData (transverse record)
//
// Each file is a measurement-file container (core/container.h) of exactly two
// streams: an XML document (core/xmlhelper.h) with root "File" holding
// "FileInfo" (attribute version = 1; "CreateDateTime", "SoftwareVersion"),
// "MachineData" and the configuration ("DPConfig" or "DCConfig"), then the
// raw stream (measure/dynamic/dpdata.h).
//
// Contract for the callers (the pages' file commands):
//   - A save returns false when the file was not written; the file that was
//     there stays. The caller then shows "ErrBladZapPlikDane" and leaves the
//     saved flag and the recent-file list as they were; only a save that
//     returned true marks the measurement saved and lists the path.
//   - A load returns false for a missing, damaged or foreign file (container
//     check, no "File" root, a raw stream that is short, lies about its
//     count or leaves bytes over). It is all or nothing: the store, the
//     configuration and the machine data are replaced together, and only
//     when the raw stream was read too. On false the caller shows
//     "ErrBladOdczPlikDane" and leaves the recent-file list as it was.
//     Clearing DPErrorIsToHigh before a DP or DP3D load is the caller's.
//   - Nothing here shows a message or touches program-wide state.
//
// Main thread or any single thread; the functions share nothing.

#include "core/datamodel.h"
#include "core/machinedata.h"
#include "measure/dynamic/dpconfig.h"
#include "measure/dynamic/dpdata.h"

#include <QtCore/QByteArray>
#include <QtCore/QChar>
#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace zyl {

// The software version written into "FileInfo".
inline constexpr char kContinuousFileSoftwareVersion[] = "2022.10.1";

// ---------------------------------------------------------------- file images
// The complete file content, saved at `savedAt`; throw on failure (a store
// too large for the format).
QByteArray DPFileImage(const TDPRawData& data, const TDPConfig& config,
                       const TDane_Maszyna& machine, const QDateTime& savedAt);
QByteArray DCFileImage(const TDP3DRawData& data, const TDCConfig& config,
                       const TDane_Maszyna& machine, const QDateTime& savedAt);
QByteArray DP3DFileImage(const TDP3DRawData& data, const TDPConfig& config,
                         const TDane_Maszyna& machine, const QDateTime& savedAt);

// Reads a complete file content; never throws. All or nothing (see above).
bool DPReadFileImage(QByteArray image, TDPRawData& data, TDPConfig& config, TDane_Maszyna& machine);
bool DCReadFileImage(QByteArray image, TDP3DRawData& data, TDCConfig& config, TDane_Maszyna& machine);
bool DP3DReadFileImage(QByteArray image, TDP3DRawData& data, TDPConfig& config,
                       TDane_Maszyna& machine);

// ---------------------------------------------------------------- files
// Writers stamp the current time. None throws.
bool DPSaveFile(const QString& path, const TDPRawData& data, const TDPConfig& config,
                const TDane_Maszyna& machine);
bool DPLoadFile(const QString& path, TDPRawData& data, TDPConfig& config, TDane_Maszyna& machine);
bool DCSaveFile(const QString& path, const TDP3DRawData& data, const TDCConfig& config,
                const TDane_Maszyna& machine);
bool DCLoadFile(const QString& path, TDP3DRawData& data, TDCConfig& config, TDane_Maszyna& machine);
bool DP3DSaveFile(const QString& path, const TDP3DRawData& data, const TDPConfig& config,
                  const TDane_Maszyna& machine);
bool DP3DLoadFile(const QString& path, TDP3DRawData& data, TDPConfig& config,
                  TDane_Maszyna& machine);

// The straightness run of a DP3D test: one run of the mean transverse
// profiles (positions in mm, deviations in micrometres), point i at xs[i].X
// with xs[i].Y as Xa and ys[i].Y (0 beyond ys) as Xr, both in millimetres.
TCykl DP3DStraightnessRuns(const TDPData& xs, const TDPData& ys);

// The straightness file beside a DP3D file (.dt4): that run, written by the
// straightness writer as a 3D measurement with interferometer (Dane "3"),
// the header otherwise `machine`, so the straightness pages open it. False,
// with nothing written and the reason in TSaveReason, when the run holds
// no profile the straightness reader keeps (HasStraightnessProfile).
bool DP3DStraightnessFileSave(const QString& path, const TDPData& xs, const TDPData& ys,
                              const TDane_Maszyna& machine);

// ---------------------------------------------------------------- text exports
// CR LF lines, numbers with `separator`, 8-bit code page. True when every
// file was written; a failed write leaves what was there.

// One line per distance sample: up to 15 significant digits, fixed notation
// from 0.00001 up to below 10^15 (and 0), exponent form otherwise.
bool DPExportToTXTFile(const QString& path, const TDPRawData& data, QChar separator);

// The two files of a DP3D export: <folder>/<name>_Distance<.ext> and
// <folder>/<name>_3D<.ext>; nothing is written under `path` itself.
struct TDP3DExportNames {
    QString distance;
    QString transverse;
};
TDP3DExportNames DP3DExportFileNames(const QString& path);
// "%.6f" per distance sample and "%.1f;%.1f" per transverse point. Both
// files are attempted; false when either failed.
bool DP3DExportToTXTFile(const QString& path, const TDP3DRawData& data, QChar separator);

// One "%.2f;%.2f" line (X;Y) per transverse point; the distance samples are
// not exported.
bool DCExportToTXTFile(const QString& path, const TDP3DRawData& data, QChar separator);

} // namespace zyl
