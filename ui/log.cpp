#include "ui/log.h"

namespace zyl {

Q_LOGGING_CATEGORY(zylUi, "zyl.ui")

} // namespace zyl
