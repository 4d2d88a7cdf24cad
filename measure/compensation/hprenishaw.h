#pragma once
// The text layouts of two other laser measuring systems: the HP error plot
// (per target the forward and reverse mean errors) and the Renishaw file
// (targets, machine data, every run, environment).

#include "measure/compensation/compensation.h"

namespace zyl {

TCompensationText TabelaKompensacjiHp(const TCompensationInput& in, const TCompensationOptions& o);

// Writes the runs of in.Cykl as measured, with the targets of its first run;
// needs at least one run, each holding the first run's targets. Only the
// sign option applies.
TCompensationText TabelaKompensacjiRenishaw(const TCompensationInput& in, const TCompensationOptions& o);

} // namespace zyl
