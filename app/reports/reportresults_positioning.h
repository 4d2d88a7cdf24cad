#pragma once
// The results blocks of the positioning report: the result grid as the page
// shows it (block 1) and the transverse straightness ranges of a combined
// positioning-and-straightness report (blocks 2 and 3).

#include "app/reports/reportsource.h"
#include "core/units.h"
#include "measure/positioning/resulttable.h"
#include "measure/positioning/statistics.h"

#include <vector>

namespace zyl {

// Captions and values of the result grid, row by row.
TReportResults PositioningGridResults(const std::vector<TResultRow>& rows);

// The nine lines of one transverse component: a heading, min, max and ds of
// the forward runs, a gap, the same of the reverse runs; values in `unit`
// with its caption. A range not measured prints "--".
TReportResults PositioningComponentResults(const TPozycjonowanieDs3D& forward, const TPozycjonowanieDs3D& backward,
                                           bool horizontal, TDystans_Unit unit);

} // namespace zyl
