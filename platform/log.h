#pragma once
// Logging categories of the platform adapters. logCaught() comes from core/log.h.

#include "core/log.h"

namespace zyl {

Q_DECLARE_LOGGING_CATEGORY(zylPlatformFtdi)  // zyl.platform.ftdi (defined in platform/ftdi)

} // namespace zyl
