#include "measure/log.h"

namespace zyl {

Q_LOGGING_CATEGORY(zylMeasure, "zyl.measure")

} // namespace zyl
