#pragma once
// Program-wide state shared by every page, thread and dialog.

#include <atomic>

namespace zyl {

// Number of the page on screen; selects every page dispatch and the stream
// layout of the run model. Written by the main thread, read by workers.
extern std::atomic<int> activePageMeasurementIndex;

// Extended display precision (settings key Extended_Precision).
extern std::atomic<bool> Rozszerzona_Precyzja;

// Positioning with straightness: runs carry the transverse point lists.
extern std::atomic<bool> Pozycjonowanie_Pozycjonowanie_Prostoliniowosc;

} // namespace zyl
