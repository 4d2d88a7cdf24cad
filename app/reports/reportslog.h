#pragma once
// Logging category of the reports: the holder, its templates and documents.

#include "core/log.h"

namespace zyl {

Q_DECLARE_LOGGING_CATEGORY(zylAppReports)  // zyl.app.reports

} // namespace zyl
