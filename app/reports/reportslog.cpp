#include "app/reports/reportslog.h"

namespace zyl {

Q_LOGGING_CATEGORY(zylAppReports, "zyl.app.reports")

} // namespace zyl
