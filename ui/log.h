#pragma once
// Logging category of the shared widgets and dialogs. logCaught() comes from core/log.h.

#include "core/log.h"

namespace zyl {

Q_DECLARE_LOGGING_CATEGORY(zylUi)  // zyl.ui

} // namespace zyl
