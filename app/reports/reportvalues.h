#pragma once
// The value handlers of the report templates: every bracketed variable of
// the title, parameters, chart, table and simple templates, read from the
// current report source (reportsource.h) and the holder's state.

namespace zyl {

class TReportForm;

// Binds the handlers and the table's dataset handlers to `form`'s
// templates; once, after the templates are loaded.
void InstallReportValueHandlers(TReportForm& form);

} // namespace zyl
