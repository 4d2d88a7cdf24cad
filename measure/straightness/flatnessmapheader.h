#pragma once
// The comment line a flatness, squareness or parallelism file carries:
// method, line counts and the optics coefficient the lines were measured
// with, e.g. "methode: 1; axis number (h/v): 5 / 4; AOC: 30.00". Numbers are
// written and read with a point whatever the system's locale.

#include "core/datamodel.h"
#include "core/enums.h"

#include <QtCore/QString>

namespace zyl {

QString FormatFlatnessMapHeader(TMapa_Plaskosci_Metoda metoda, int H, int V, double wspOptyki);

struct TFlatnessMapHeader {
    // As found in the file: -1 where the field is missing or not a number.
    int metodaRead = -1;
    int hRead = -1;
    int vRead = -1;
    // Brought into range the way a file opens: an unknown method is the
    // envelope, a count outside 3..50 is 3, and an extended envelope too
    // large for the store keeps the grid's counts only when they fit
    // (otherwise 3 x 3).
    TMapa_Plaskosci_Metoda metoda = _mapa_koperta;
    int H = 3;
    int V = 3;
    // The coefficient of the file; the configured one for files without
    // the field; 30 when the field is not a number.
    double wspOptyki = 30.0;
    bool wspOptykiFromFile = false;
};

TFlatnessMapHeader ParseFlatnessMapHeader(const QString& comment, double configuredWspOptyki);

// The optics a flatness map's lines were measured with besides the
// coefficient of the comment line: its optics type (ProstoliniowoscTypKorekty:
// 0 automatic, 1 QV1, 2 left VX2, 3 right VX2) and its sign
// (ProstoliniowoscZnakKorekrty). A map file keeps them in the header field
// Dane as "F", the type digit and the sign digit ("0" minus, "1" plus), e.g.
// "F11" for QV1 lines measured with the plus sign. The letter tells the code
// from the digit codes other measurement files put there (a straightness
// file's "13...", a positioning file's "0"), which older map files may carry
// over from the measurement before them; readers of the comment line and of
// the positioning flag leave such a Dane alone.
struct TFlatnessMapOptics {
    int typKorekty = 3;
    int znakKorekty = 1;
};

QString FormatFlatnessMapOptics(const TFlatnessMapOptics& optics);

enum class TFlatnessMapOpticsRead {
    Absent,   // no map code: a file written before the optics were kept
    Read,
    Invalid,  // a map code that does not parse
};

TFlatnessMapOpticsRead ParseFlatnessMapOptics(const QString& dane, TFlatnessMapOptics& out);

// A map file may hold fewer runs than the store; the missing lines are
// appended empty so that every line index of a pattern exists.
void PadFlatnessMapRuns(TCykl& Cykl);

} // namespace zyl
