#pragma once
// Point tables for Fidia, Willtec, Bosch Rexroth, OSAI and Fagor controls.
// All read the main curve with the shared reverse, base-point and sign
// options; see compensation.h for the contract of a writer.

#include "measure/compensation/compensation.h"

namespace zyl {

// Fidia, or the Willtec variant (German comment header) when o.format is
// _Willtec. Axis: OS_FIDIA_STRING[o.axis].
TCompensationText TabelaKompensacjiFidia(const TCompensationInput& in, const TCompensationOptions& o);

// Bosch Rexroth "lsecc<axis>.tab": start and spacing in µm, then the forward
// and reverse deviations in µm. Needs two targets. Axis: o.axis + 1 (1..64).
TCompensationText TabelaKompensacjiBoschRexroth(const TCompensationInput& in,
                                                const TCompensationOptions& o);

// OSAI: forward lines up the axis, reverse lines (with the mean backlash
// added back) down it, in the error unit; reads "Absolute value". Axis:
// o.axis + 1 (1..8). Linear units only (mm, µm, inch, mils).
TCompensationText TabelaKompensacjiOSAI(const TCompensationInput& in, const TCompensationOptions& o);

// Fagor: "P001 ..." lines of forward and reverse errors in machine units,
// no extension; reads "Absolute value". Axis: OS_FIDIA_STRING[o.axis].
TCompensationText TabelaKompensacjiFagor(const TCompensationInput& in, const TCompensationOptions& o);

} // namespace zyl
