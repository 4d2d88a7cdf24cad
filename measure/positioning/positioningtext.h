#pragma once
// Display helpers of the positioning pages: the display unit of a position or
// a deviation in the current context, and the texts of the result-table rows
// (cells separated by '|').
//
// Tolerance limits come in micrometres for a linear axis and in arcseconds
// for a rotary axis; a limit of 0 or less (or NaN) means no limit and is
// shown as "--".

#include "core/capturemode.h"
#include "core/enums.h"
#include "core/units.h"

#include <QtCore/QString>

namespace zyl {

// Text in place of a limit that is not set, or of a figure with no result.
inline constexpr QStringView kNoValue = u"--";

// A deviation's text in `unit`, or kNoValue for the mark of a value not
// measured (either sign): tables, documents and exports never show the mark
// as a number.
QString DeviationToStr(TDystans_Unit unit, double value);
// The same for a reverse value of a transverse pass: the pass holds a plain 0
// where its run never came back, so the main pass's reverse value tells.
QString TransverseReverseToStr(TDystans_Unit unit, double value, double mainReverse);

// Whether positions and deviations are angles: a rotary axis, the dynamic
// page showing angles, or the pitch/yaw straightness method on the
// straightness page or its table.
bool IsAngularContext(bool rotary, TCaptureMode mode, TTyp_Dynamic dynamicView,
                       TProstoliniowosc_Metoda prostoliniowoscMetoda);

// The display unit of a position or deviation for the program state now
// (Is_Rotary_Pomiar, the page on screen, the dynamic view, the straightness
// method, Dystans_Unit, Kat_Unit).
TDystans_Unit TypDystansUnit(TTyp_Dystans_Unit kind);

// The name of a positioning method (`Pozycjonowanie_Metoda`), the same in
// the window title, the status bars and wherever else the method is named;
// empty for a value that names no method.
QString PositioningMethodText(int metoda);

// A heading row: the caption, ":| | ".
QString NazwaToStr(const QString& caption);

// A limit in base units (linear: from micrometres to mm; rotary unchanged).
double LimitToBase(double limit, bool rotary);
// The limit's text in `unit`, or "--" when the limit is not above 0.
QString LimitToStr(double limit, bool rotary, TDystans_Unit unit);

// A value row: caption "|" value "|" limit, value (base units) and limit in
// `unit`.
QString WartToStr(const QString& caption, double value, double limit, bool rotary,
                  TDystans_Unit unit);
// The same for the program state now: Is_Rotary_Pomiar and the deviation
// unit TypDystansUnit(_typ_odchylka).
QString WartToStr(const QString& caption, double value, double limit);

} // namespace zyl
