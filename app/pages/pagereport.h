#pragma once
// The end of every chart page's Preview and Print: the button that asked is
// off while the report runs, a throw is logged, and a print that did not
// come out is told to the operator. Main thread only.

#include "app/reports/reportentry.h"

#include <QtCore/QList>

#include <functional>

class QPushButton;

namespace zyl {

// Runs a report entry routine with `przyciski` (the page's print and preview
// buttons) off meanwhile; a failure shows `bladKlucz` (its default text
// `bladDomyslny`) under "ErrInfo". Returns what the routine said.
TReportOutcome RunReportEntry(const QList<QPushButton*>& przyciski, const char* bladKlucz, const char* bladDomyslny,
                              const std::function<TReportOutcome()>& report);

// A Preview or Print with nothing measured or opened yet: tells the
// operator so (information, "InfoNicDoWydruku") and gives Cancelled.
TReportOutcome NothingToPrint();

// Runs `report` (true when the report was produced) and returns its answer;
// `przycisk` may be null or go away meanwhile, `co` names the report in the log.
bool RunPageReport(bool drukuj, QPushButton* przycisk, const char* co, const std::function<bool()>& report);

} // namespace zyl
