#pragma once
// Deviations that files keep in thousandths of the unit the program works in
// (micrometres of a millimetre, thousandths of an arcsecond).
//
// A stored double divided by 1000 and multiplied by 1000 again is not always
// the double it was: near the top of a binade two stored values read as the
// same one, and the product lands on either. No rule of conversion can tell
// them apart, so a pass read from such a file keeps what the file stored
// where value x 1000 would not give it back (TPunkt::TStoredForm, a few in a
// hundred), and writing it takes each stored value back as long as the point
// still reads as it: a file opened and saved again keeps its bytes. A value
// that was not read so is written as value x 1000.

#include "core/datamodel.h"

namespace zyl {

struct TFileScale {
    double factor = 1000.0; // stored value = program value x factor
    // A stored value outside the measured range reads as the not-measured
    // marker whatever its size (files of writers that did not scale it).
    bool markerKept = false;

    // A stored value in the program's unit.
    double toProgram(double stored) const;
    // A value in the file's unit, for a value that has no stored form.
    double toFile(double value) const;
};

inline constexpr TFileScale kThousandths{1000.0, false};
inline constexpr TFileScale kThousandthsKeepingMarker{1000.0, true};

// Xa and Xr of every point from the file's unit into the program's; the
// pass keeps the points as they were stored.
void PassFromFile(TPunkt& pass, const TFileScale& scale);
// Xa and Xr of every point into the file's unit: a value that still reads
// as what the file stored is that stored value again (the pass read and
// written with one scale). The pass then holds file values and no stored
// form.
void PassToFile(TPunkt& pass, const TFileScale& scale);

// The main pass (Punkt) of every run.
void MainPassesFromFile(TCykl& runs, const TFileScale& scale);
void MainPassesToFile(TCykl& runs, const TFileScale& scale);

} // namespace zyl
