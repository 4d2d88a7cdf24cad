/*
 * Defines, once for the program, the logging categories its pages use.
 */
#include "app/log.h"

namespace zyl {

Q_LOGGING_CATEGORY(zylApp, "zyl.app")
Q_LOGGING_CATEGORY(zylAppFiles, "zyl.app.files")

} // namespace zyl
