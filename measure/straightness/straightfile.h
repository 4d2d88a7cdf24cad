#pragma once
// The content of the straightness files: the .dt4 measurement file (a cycle
// file, see measure/positioning/stepfiles.h), the text export of the
// evaluated runs and the text file of an angular device.
//
// The .dt4 header field Dane names the method:
//   "1" angular      + correction type digit + sign digit + ";W;"
//   "2" Wollaston
//   "3" 3D with interferometer
//   "4" pitch/yaw    + angle unit digit + correction type digit + sign digit + ";W;"
//   "5" 3D without interferometer
// correction type "0" auto, "1" QV1, "2" VX2 left, "3" VX2 right; sign "0"
// for the minus display sign, "1" otherwise; angle unit "0" arcseconds,
// "1" microradians, "2" degrees. W, the optics coefficient, is written with
// two decimals and "." and read with "." or ",", so a file travels between
// machines of any locale. The runs hold Dystans in mm and Xa, Xr multiplied
// by 1000; the comment is a single space.
//
// Nothing here changes program state: reading returns the content in
// temporaries that the caller takes over.
//
// Main thread only.

#include "core/datamodel.h"
#include "core/enums.h"
#include "core/filescale.h"
#include "core/machinedata.h"
#include "core/units.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zyl {

// Stored values of Xa and Xr are thousandths of the base unit.
inline constexpr double kStraightnessFileScale = 1000.0;
// The same scale for the passes read from or written to such a file.
inline constexpr TFileScale kStraightnessValues{kStraightnessFileScale, false};

// What Dane says about the measurement.
struct TStraightnessFileInfo {
    TProstoliniowosc_Metoda metoda = _prost_katowa;
    bool withInterferometer = true;  // 3D: "3" with, "5" without
    int typKorekty = 0;              // ProstoliniowoscTypKorekty
    int znakKorekty = 1;             // ProstoliniowoscZnakKorekrty; -1: the minus sign is down
    TDystans_Unit katUnit = _asec;   // pitch/yaw only
    double wspOptyki = 30.0;         // wspOptykiQV1ZPomiaru (angular and pitch/yaw)
};

// The Dane text of a measurement.
QString ProstoliniowoscDaneTekst(const TStraightnessFileInfo& info);

// What a file's Dane sets; a field left empty keeps the program's value.
struct TStraightnessDane {
    std::optional<TProstoliniowosc_Metoda> metoda;
    std::optional<bool> withInterferometer;  // 3D files
    std::optional<int> typKorekty;
    std::optional<int> znakKorekty;
    std::optional<TDystans_Unit> katUnit;
    double wspOptyki = 30.0;        // the file's coefficient, or the configured one
    bool wspOptykiZPliku = false;   // the file carried a usable coefficient
};

// Decodes Dane; `configuredWspOptyki` (Wsp_Optyki_Katowej) stands for a
// coefficient the text does not carry or that is not a number above 0.
TStraightnessDane ProstoliniowoscDaneOdczyt(const QString& dane, double configuredWspOptyki);

// ---------------------------------------------------------------- .dt4

// Whether some run holds two points or more: a profile the reader keeps.
// Without one the writer refuses to write and the reader refuses the file.
bool HasStraightnessProfile(const TCykl& runs);

// Writes the .dt4 file (deviations given in millimetres): all runs, or only run `tylkoCykl` (a flatness line)
// when it is 0 or more. The header is `daneMaszyna` with Dane replaced. False
// on any failure (a run that does not exist, or no run of two points, which
// the reader would refuse, included; TSaveReason says why); the file that
// was there stays.
bool ProstoliniowoscZapiszPlik(const QString& fileName, const TCykl& Cykl, const TDane_Maszyna& daneMaszyna,
                               const TStraightnessFileInfo& info, int tylkoCykl = -1);

struct TStraightnessFileContent {
    TCykl runs;             // the runs kept (two points or more), values in mm
    TDane_Maszyna header;   // as in the file (the caller registers it or not)
    TStraightnessDane dane;
    int runsInFile = 0;
    // The runs kept: the new Prostoliniowosc_Liczba_Cykl.
    int liczbaCykli() const { return runs.Count(); }
    // |Dystans of point 1 - Dystans of point 0| of the first run kept, when above 0.
    std::optional<double> dlugoscPodstawki;
};

// Reads a .dt4 file. Runs with fewer than two points are dropped. False on
// any failure (a file without a run of two points or more included), `out`
// then unchanged.
bool ProstoliniowoscOdczytPlik(const QString& fileName, double configuredWspOptyki,
                               TStraightnessFileContent& out);

// Moves the runs read into the stores, whatever the method (3D included):
// Cykl becomes them, Prostoliniowosc gets as many empty runs and
// ProstoliniowoscNrPunktu a copy. Returns the number of runs, the new
// Prostoliniowosc_Liczba_Cykl.
struct TStraightnessStores;
int ProstoliniowoscPrzyjmijPlik(TStraightnessStores& stores, TStraightnessFileContent& content);

// ---------------------------------------------------------------- a file into a flatness line

// The optics every line of a flatness map is evaluated with. A map has one
// set for all its lines, its first line's: its file stores one coefficient
// ("AOC") for them all.
struct TMapLineOptics {
    int typKorekty = 3;  // ProstoliniowoscTypKorekty of the lines
    int znakKorekty = 1; // ProstoliniowoscZnakKorekrty
    double wspOptyki = 30.0;
};

// What a straightness file was measured with where it differs from the
// map's lines; a member left empty agrees (or the file does not say).
struct TMapLineOpticsDifference {
    std::optional<int> typKorekty;
    std::optional<int> znakKorekty;
    std::optional<double> wspOptyki;
    bool any() const { return typKorekty || znakKorekty || wspOptyki; }
};

// Compares the optics of a file (its Dane read) with the map's lines'.
// Coefficients count as one when they agree to the two decimals the files
// store. With `mapHoldsNoOtherLine` the file's optics become the map's, so
// nothing differs.
TMapLineOpticsDifference MapLineOpticsDifference(const TStraightnessDane& file, const TMapLineOptics& map,
                                                 bool mapHoldsNoOtherLine);

// ---------------------------------------------------------------- text import

// An angular device writes a short line per reading, so its files stay far
// below the limit of the program's other text files (settings, languages).
// A larger file is refused unread: it is no such file, and reading it would
// take seconds and gigabytes.
inline constexpr qint64 kAngularDeviceMaxFileSize = qint64(8) * 1024 * 1024;

enum class TAngularImportFault {
    None,
    Unreadable,  // the file could not be opened or read
    TooLarge,    // beyond kAngularDeviceMaxFileSize; nothing was read
    NoReading,   // empty, or blank lines only
    BadLine,     // a line without two numbers (badLine)
};

struct TAngularDeviceImport {
    bool ok = false;
    TCykl runs;        // one run; on failure the points read before the bad line
    int badLine = 0;   // 1-based line of the failure, 0 when no line was at fault
    TAngularImportFault fault = TAngularImportFault::Unreadable;
    qint64 fileSize = 0;  // the size of a file refused as too large
    int points() const { return runs.Count() > 0 ? runs[0].Punkt.Count() : 0; }
};

// The text file of an angular device: one point per line, "horizontal;vertical"
// in µm with "." as decimal separator. Blank lines are skipped; the point
// takes its index as position and the two values in mm (Xr, Xa). A line
// without two numbers ends the import with ok false, and so does a file
// without any reading; `fault` says why.
TAngularDeviceImport LoadDataFromAngularDevice(const QString& path);
TAngularDeviceImport LoadDataFromAngularDeviceLines(const QStringList& lines);

// ---------------------------------------------------------------- text export

// The lines of the text export (tab-separated, without line ends) of the
// evaluated runs (ProstoliniowoscNrPunktu) in the display units: the machine
// data, the table of all runs ("--" where a run has no such point) and the
// mean profile over the points every run has.
QStringList ProstoliniowoscExportLines(const TCykl& runs, const TDane_Maszyna& dane, bool pitch);

// Writes the export in Windows-1250 with CR LF line ends. False on failure.
bool ProstoliniowoscZapiszTekst(const QString& fileName, const TCykl& runs, const TDane_Maszyna& dane, bool pitch);

} // namespace zyl
