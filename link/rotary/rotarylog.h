#pragma once
// Logging category of the rotary device's link. logCaught() comes from core/log.h.

#include "core/log.h"

namespace zyl {

Q_DECLARE_LOGGING_CATEGORY(zylLinkRotary)  // zyl.link.rotary: the rotary device, its link and threads

} // namespace zyl
