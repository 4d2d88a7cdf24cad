/*
 * Defines the single instance of each event that the link's threads share.
 */
#include "link/headevents.h"

namespace zyl {

TManualResetEvent Measure_Event;
TManualResetEvent Meteo_Event;
TManualResetEvent Ack_Event;
TManualResetEvent Reset_Event;
TManualResetEvent Startup_Event;

} // namespace zyl
