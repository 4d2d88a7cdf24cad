#pragma once
// Delta Tau: an input file that replaces the motor's leadscrew and backlash
// tables, and the two tables, in sixteenths of an encoder count.

#include "measure/compensation/compensation.h"

namespace zyl {

// The three files in `files` ("CompensationInput.PMC",
// "motor<n>CompTable.PMC", "motor<n>BacklashTable.PMC"), `lines` the one of
// o.tab. Reads the main curve only; sign, order, base point, machine unit
// and error unit do not apply.
TCompensationText WriteDeltaTau(const TCompensationInput& in, const TCompensationOptions& o);

} // namespace zyl
