#pragma once
// The results blocks of the straightness, flatness, parallelism and
// squareness reports, built from the texts and figures the pages show so the
// printed block reads as the screen does.

#include "app/reports/reportsource.h"
#include "core/units.h"
#include "measure/straightness/straighteval.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zyl {

// The items of a label's caption: split at every '|' and at every blank or
// control character (a run of blanks separates once, a '|' between items
// leaves an empty item); text in double quotes stays one item, without its
// quotes ("" inside stands for one quote).
QStringList SplitLabelItems(const QString& text);

// The straightness block from the Ds label of the vertical chart, and for
// the 3D method also of the horizontal one: captions are items 1, 4 and 7,
// values the triples' value and unit. A label with fewer items (no extremes:
// "Ds: " alone) gives the triples it has.
TReportResults StraightnessResults(const QString& dsPionowy, const QString& dsPoziomy, bool metoda3D);

// The flatness map block: "InfoBlad" (envelope, the minimum zone) or
// "InfoElew" (the elevation), then "δ" with the centre closure, whatever the
// method; values in `jednostka`, "---" where there is no figure. Lines of
// the pattern not measured follow under "InfoLinieNiezmierzone", a few
// names to a line.
TReportResults FlatnessMapResults(bool koperta, std::optional<double> wartosc, std::optional<double> sigma,
                                  TDystans_Unit jednostka, const QStringList& brakujace = {});

// The parallelism and squareness block: "InfoKatNach" and the angle text,
// a line for each part between its " = ", captions level with their values.
TReportResults SquarenessAngleResults(const QString& katTekst);

// The evaluation the results come from, under them after an empty line:
// "Statistics:" and "end point fitting", "least squares fitting" or "none".
void AppendStraightnessStatistics(TReportResults& r, TProstoliniowosc_Rodzaj_Statystyki statystyka);

} // namespace zyl
