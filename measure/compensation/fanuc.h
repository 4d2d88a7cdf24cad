#pragma once
// Fanuc: the pitch-error compensation parameters of one axis as a parameter
// tape, in the layout of the chosen control family.

#include "measure/compensation/compensation.h"

namespace zyl {

// Control families: the items of the family list.
inline constexpr std::array<const char*, 7> FANUC_TYP_STRING = {
    "0/00", "0i", "0i-MF", "10/11/12/100/110", "15", "16/18/160/180", "30/31/32/300/310"};

// The tape of the main curve: incremental bidirectional means in machine
// units (micrometres, thousandths of a degree on a rotary axis), each
// rounded with the rest of the one before. Needs two points for the spacing.
TCompensationText TabelaKompensacjiFanuc(const TCompensationInput& in, const TCompensationOptions& o);

// Whether the family's tape carries parameters 3620 and 3621, which the
// window names in the base-point and offset labels.
bool FanucTypeUses3620(int fanucType);

} // namespace zyl
