#include "platform/report/reportlog.h"

namespace zyl {

Q_LOGGING_CATEGORY(zylPlatformReport, "zyl.platform.report")

} // namespace zyl
