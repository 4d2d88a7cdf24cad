#pragma once
// The straightness analysis page's report, made by the report engine like
// every other document: the chart page of the program's chart template
// (header with the date and title, the chart drawn as lines and text, the
// machine data, the footer with the page number), then the figures of every
// series in a table that goes on over as many pages as it needs, each with
// the same header and footer and the machine data above the table.

#include "platform/report/report.h"

#include <QtCore/QString>

class QWidget;

namespace zyl {

class TChart;
class TReportForm;
struct TStraightnessAnalysisReport;

// Loads the analysis template (made from `form`'s chart template) into
// `report`, with its variables and rows bound to `r`, and `chart` drawn
// into its picture (null: an empty picture). The machine data printed are
// the analysed files': one row when they agree, else `files` gives a row
// per file under the chart. `report` reads `r` while it prepares, so `r`
// must outlive preparing. False (logged) when the chart template did not
// load.
bool BindStraightnessAnalysisReport(TReportForm& form, TReport& report, TReportDataset& rows, TReportDataset& files,
                                    const TStraightnessAnalysisReport& r, TChart* chart);

// print = false: the document in the program's preview window; print =
// true: the print dialog, then the pages. A busy cursor shows while the
// document is made. False when it could not be made, shown or printed; a
// cancelled print dialog is not a failure.
bool RunStraightnessAnalysisReport(bool print, const TStraightnessAnalysisReport& r, TChart* chart,
                                   QWidget* parent);

} // namespace zyl
