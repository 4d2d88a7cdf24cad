#pragma once
// The value handlers of the report templates: every bracketed variable of
// the title, parameters, chart, table and simple templates, read from the
// current report source (reportsource.h) and the holder's state.

#include "core/machinedata.h"

#include <QtCore/QList>

namespace zyl {

class TReportForm;

// One record for several measurements: each of machine, serial number,
// axis, date, operator and company the value they share, or their different
// values in turn ("--" when none has one); each condition likewise, a
// file's "--" among them; the notes of every file, each line once; the
// other fields from `base`. No record: `base` with the names "--".
TDane_Maszyna ReportSharedRecord(const QList<const TDane_Maszyna*>& records, TDane_Maszyna base = {});

// While it lives, the machine variables of every template read `record`
// (null: the report source's), for a page about one file of several.
class TReportPageRecordScope {
public:
    explicit TReportPageRecordScope(const TDane_Maszyna* record);
    ~TReportPageRecordScope();
    TReportPageRecordScope(const TReportPageRecordScope&) = delete;
    TReportPageRecordScope& operator=(const TReportPageRecordScope&) = delete;

private:
    const TDane_Maszyna* m_previous;
};

// Binds the handlers and the table's dataset handlers to `form`'s
// templates; once, after the templates are loaded.
void InstallReportValueHandlers(TReportForm& form);

} // namespace zyl
