#pragma once
// Target-point lists of the positioning test: reading and writing point
// files, sorted insertion and the generation of evenly spaced targets.
//
// A point file holds the positions (Dystans) of a TPunkt in one of two forms:
//  - text: one position per line in the base unit, CR LF line ends, 8-bit
//    Windows-1250 text (a byte-order mark is honoured when reading);
//  - binary: the bare TPunkt stream (int32 count, then 24-byte points).
// A name ending in ".txt" (any letter case) is read as text, and as binary
// when the text does not parse (binary lists under ".TXT" exist). Any other
// name is read as binary when the file size is exactly 4 + 24 x its count,
// else as text: lists are always saved as text whatever their extension, so
// a list saved under another extension must still load. Under such a name a
// file of no bytes is refused: a binary list of no points still holds its
// count. Writing always makes the text form.
//
// Text is read with the program-wide decimal separator; a file written while
// the other separator was in use is still accepted (the number texts have no
// thousands separators, so the two readings never disagree).
//
// Main thread only (a long binary read shows the progress window).

#include "core/datamodel.h"

#include <QtCore/QChar>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace zyl {

// Reads the point file `fileName` into `punkty`. On success the list is
// replaced by the file's points and true is returned; on any failure (file
// missing or unreadable, a line that is not a number, a binary file shorter
// than its count, an empty file not named ".txt") false is returned and
// `punkty` is left exactly as it was.
bool OdczytPunkty(TPunkt& punkty, const QString& fileName);

// Writes the text form of `punkty` to `fileName` (created or replaced through
// a temporary file: a failed save leaves an existing file untouched). False
// on any failure; an empty list under a name not ".txt" is refused (nothing
// written, TSaveReason says why).
bool ZapisPunkty(const TPunkt& punkty, const QString& fileName);

// The same two with the file first, as the settings code calls them for the
// list kept between runs.
inline bool LoadPoints(const QString& path, TPunkt& out) { return OdczytPunkty(out, path); }
inline bool SavePoints(const QString& path, const TPunkt& in) { return ZapisPunkty(in, path); }

// Name of the list kept between runs, inside the working folder.
inline constexpr char kDefaultPointsFile[] = "defp.txt";

// Inserts `wartosc` into a list kept in ascending order of Dystans (binary
// search). Nothing is inserted when a point with exactly that value exists.
// Only Dystans values move: a point is appended and the positions from the
// insertion place on shift up by one, Xa and Xr stay at their indices.
void WstawDystans(TPunkt& lista, double wartosc);

// `text` with the digits after the first `sep` cut (not rounded) to
// `decimals` (no separator left for 0 decimals). Unchanged when `text` holds
// no `sep` or has no more digits than that.
QString PoprawPrecyzje(const QString& text, QChar sep, int decimals);

// ---------------------------------------------------------------- generation

// The most steps of the step mode: at most kMaxSteps + 1 points.
inline constexpr int kMaxSteps = 10000;
// Range of the number of points.
inline constexpr int kMinPointCount = 2;
inline constexpr int kMaxPointCount = 10000;

enum class TPointListError {
    NoneSet,
    DistanceZero,             // the distance is 0
    StepNotPositive,        // the step is not greater than 0
    DistanceNotAboveStep, // |distance| is not greater than the step
    EndEqualsStart,        // the end point equals the start point
};

// Everything in the display unit.
struct TPointListParameters {
    double Start = 0.0;
    double Dystans = 0.0;
    double LastPosition = 0.0;
    double Odstep = 0.0;
    int PointCount = 5;
    bool FromDistance = true; // "Dystans" chosen, else "Punkt koncowy"
    bool FromStep = true;  // "Odstęp" chosen, else "Liczba punktów"
};

struct TPointListResult {
    TPointListError Blad = TPointListError::NoneSet;
    std::vector<double> PointPositions; // display unit, in order; empty on error
    // Values the window shows afterwards (only those that are set).
    std::optional<double> Dystans;
    std::optional<double> LastPosition;
    std::optional<double> Odstep;
    std::optional<int> PointCount;

    bool ok() const { return Blad == TPointListError::NoneSet; }
};

// Step mode: start, start +- step, ... up to the first point at or beyond the
// distance (at most kMaxSteps + 1 points). Number mode: exactly
// PointCount points from the start to the distance or end point.
TPointListResult GeneratePoints(const TPointListParameters& p);

} // namespace zyl
