#pragma once
// The five manual-reset events of the head link. The frame reader sets the
// first three, the Bluetooth connect the fourth, the decoders the last; a
// waiter resets its event before it waits.

#include "link/event.h"

namespace zyl {

extern TManualResetEvent Measure_Event;
extern TManualResetEvent Meteo_Event;
extern TManualResetEvent Ack_Event;
extern TManualResetEvent Reset_Event;
extern TManualResetEvent Startup_Event;

} // namespace zyl
