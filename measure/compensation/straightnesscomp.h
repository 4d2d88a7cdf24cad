#pragma once
// Straightness compensation tables: from the evaluated runs of a straightness
// measurement (per point the position in mm, Xa the vertical and Xr the
// horizontal deviation in mm) to a table a controller uses to compensate the
// transverse errors of an axis: a plain text table ("Absolute"), a Heidenhain
// cross-compensation table ("Heidenhain 3D") and a Siemens CEC part program
// ("SIEMENS-CEC").
//
// Pure functions like the positioning writers (compensation.h): values in,
// lines out, '.' whatever the locale. Every list the window would index out
// of range is refused with a CompensationError instead.

#include "measure/compensation/compensation.h"
#include "measure/compensation/resampling.h"

namespace zyl {

// The formats of the straightness window; the number is the item index of
// its format list. Not the positioning builder's TFormat_Danych.
enum class TProstFormat_Danych : int { _absolute = 0, _heidenhain_3D = 1, _siemens_cec = 2 };
inline constexpr int kProstFormatCount = 3;
inline constexpr std::array<const char*, kProstFormatCount> PROST_FORMAT_DANYCH_STRING = {
    "Absolute", "Heidenhain 3D", "SIEMENS-CEC"};

// Entries of the resolution list ("1" .. "20") and of the CEC lists: axes
// "AX1" .. "AX40", table numbers "0" .. "12".
inline constexpr int kProstResolutionCount = 20;
inline constexpr int kProstCecAxisCount = 40;
inline constexpr int kProstCecTableCount = 13;

// ---- The profile ---------------------------------------------------------

// Point by point mean of the runs over as many points as the shortest run
// holds: the positions of the first run, Xa and Xr averaged over all runs.
// Throws CompensationError when there is no run or a run holds no point.
TPunkt PrepareAvg(const TCykl& runs);

// The grid the profile is re-sampled onto: the positioning window's grid.
using TProstResampleRange = TResamplingGrid;

// The largest grid a re-sampling makes.
inline constexpr int kProstMaxResamplePoints = kMaxGridPoints;

// The runs a table is made from: StraightnessMeasuredRuns, copied in their
// order (the documents' rule, so the table and the printed mean agree).
TCykl MeasuredRuns(const TCykl& runs);

// The re-sampling source: the single run as it is, or the mean of several.
TPunkt ResampleSource(const TCykl& runs);

// The source re-sampled onto the grid: the positioning window's routine
// (PrepareExtSrednia), so both windows put a grid point between the two
// measured points that hold it. No value when the grid is not defined
// (ResamplingGridFault): the caller keeps its profile. Throws
// CompensationError when the source has fewer than two points or the grid
// would exceed kProstMaxResamplePoints.
std::optional<TPunkt> PrepareSrednia(const TPunkt& source, const TProstResampleRange& range);

// The profile runs towards smaller positions (its second point lies below the
// first): the first SIEMENS-CEC table then reverses the Absolute table once.
bool ProstProfileDescends(const TPunkt& profile);

// Initial grid of a window: the first run's ends, its number of points and
// the spacing of its first two points; by count. No value for a first run of
// fewer than two points.
std::optional<TProstResampleRange> InitialResampleRange(const TCykl& runs);

// ---- The tables ----------------------------------------------------------

struct TProstCompensationInput {
    TPunkt Srednia;                 // the (re-sampled) mean profile
    TDane_Maszyna Dane_Maszyna;
    QString measurementName;        // file-name part of the measurement file, or empty
    QString fileTabKomp = QStringLiteral("Compensation_table");   // text of "FileTabKomp"
    QDateTime now;                  // "Current date" of the Absolute table
    // The two lines of a parallelism or squareness measurement: the
    // SIEMENS-CEC vertical table is written from the Xa of cecTable1 and the
    // horizontal one from the Xr of cecTable2 instead of from Srednia. Either
    // may hold fewer than two points (a line not measured).
    bool ownCecTables = false;
    TPunkt cecTable1, cecTable2;
};

struct TProstCompensationOptions {
    TProstFormat_Danych format = TProstFormat_Danych::_absolute;
    // Absolute table: base point index into the points as written (after the
    // reversal), sign, absolute values, reversed order.
    int basePoint = 0;
    bool negative = false;
    bool absoluteValue = false;
    bool reverse = false;
    int resolution = 1;             // ResolutionComboBox, 1 .. 20 (um)
    // Heidenhain 3D: columns 0 X, 1 Y, 2 Z; the base point counts in the
    // profile's order.
    THeidenhainCrossOptions hhCross;
    // SIEMENS-CEC: item indexes of the axis lists ("AX1" = 0) and the table
    // numbers themselves (0 .. 12).
    int cecAxis = 0, cecAxisHorizontal = 0, cecAxisVertical = 0;
    int cecTableHorizontal = 0, cecTableVertical = 0;
};

// "Absolute" (.txt): position, H = horizontal (Xr) and V = vertical (Xa) in
// machine units of `resolution` micrometres.
TCompensationText TabelaKompensacjiAbsolutna(const TProstCompensationInput& in,
                                            const TProstCompensationOptions& o);
// "Heidenhain 3D" (.com): rows in ascending position, the main axis column 0,
// auxiliary axis 1 the horizontal and auxiliary axis 2 the vertical deviation.
// Needs two points.
TCompensationText TabelaKompensacjiHeidenhainCross(const TProstCompensationInput& in,
                                                  const TProstCompensationOptions& o);
// "SIEMENS-CEC" (.arc): the vertical table (Table 4) then the horizontal one
// (Table 3), each written from its smallest position up, so entry 0 lies at
// MIN whatever the direction measured. Needs two points of Srednia; with
// ownCecTables each block takes its own points instead, and a block of fewer
// than two has step 0 (and MIN, MAX 0 when empty).
TCompensationText TabelaKompensacjiSiemensCEC(const TProstCompensationInput& in,
                                             const TProstCompensationOptions& o);

// The writer of o.format.
TCompensationText WriteStraightnessTable(const TProstCompensationInput& in,
                                         const TProstCompensationOptions& o);

} // namespace zyl
