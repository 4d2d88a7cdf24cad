#pragma once
// Mitsubishi, UCC2, WDT and Mefi tables (linear axes). See compensation.h for
// the contract of a writer.

#include "measure/compensation/compensation.h"

namespace zyl {

// Pitch-error parameter tape: the parameter line of the axis, then one
// "*<point>#<value>" line per target with the increment of the mean error,
// inverted, in units of 0.1 µm × machine unit (rest carried). Reads
// o.mitsubishi, the machine unit and the reverse box. Needs two targets.
TCompensationText TabelaKompensacjiMitsubishi(const TCompensationInput& in,
                                              const TCompensationOptions& o);

// Measuring-machine error file: header of o.ucc2, then nominal and
// nominal - mean per target. No shared option applies.
TCompensationText TabelaKompensacjiUCC2(const TCompensationInput& in, const TCompensationOptions& o);

// SERCOS ASCII drive parameters: start, spacing and the forward and reverse
// correction tables. No shared option applies. Needs two targets.
TCompensationText TabelaKompensacjiWDT(const TCompensationInput& in, const TCompensationOptions& o);

// Numbered value lists in `files`: "_mean", "_forward", "_backward", and for a
// three-axis measurement "_vertical" (the vertical curve SredniaYy) and
// "_horizontal" (SredniaXx). `lines` is the file of o.tab.
TCompensationText TabelaKompensacjiMefi(const TCompensationInput& in, const TCompensationOptions& o);

} // namespace zyl
