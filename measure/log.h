#pragma once
// Logging category of the measurement computations. logCaught() comes from core/log.h.

#include "core/log.h"

namespace zyl {

Q_DECLARE_LOGGING_CATEGORY(zylMeasure)  // zyl.measure (defined in measure/positioning)

} // namespace zyl
