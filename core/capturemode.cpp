#include "core/capturemode.h"

namespace zyl {

std::atomic<TCaptureMode> activeCaptureMode{TCaptureMode::intro};

} // namespace zyl
