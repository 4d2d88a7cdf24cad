/*
 * Defines the logging category under which the rotary link's sources log.
 */
#include "link/rotary/rotarylog.h"

namespace zyl {

Q_LOGGING_CATEGORY(zylLinkRotary, "zyl.link.rotary")

} // namespace zyl
