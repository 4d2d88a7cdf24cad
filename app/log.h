#pragma once
// Logging categories of the application shell and its pages. logCaught() comes from core/log.h.

#include "core/log.h"

namespace zyl {

Q_DECLARE_LOGGING_CATEGORY(zylApp)       // zyl.app
Q_DECLARE_LOGGING_CATEGORY(zylAppFiles)  // zyl.app.files: opening and saving from the pages

} // namespace zyl
