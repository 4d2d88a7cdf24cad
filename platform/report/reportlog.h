#pragma once
// Logging category of the report engine. logCaught() comes from core/log.h.

#include "core/log.h"

namespace zyl {

Q_DECLARE_LOGGING_CATEGORY(zylPlatformReport)  // zyl.platform.report

} // namespace zyl
