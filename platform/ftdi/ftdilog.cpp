/*
 * Defines the logging category for messages from the FTDI code.
 */
#include "platform/log.h"

namespace zyl {

Q_LOGGING_CATEGORY(zylPlatformFtdi, "zyl.platform.ftdi")

} // namespace zyl
