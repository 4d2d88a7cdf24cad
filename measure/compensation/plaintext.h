#pragma once
// The controller-independent text tables: "Absolute" and "Incremental" give
// the forward, reverse and mean value of each target in machine units,
// "Absolute - Simple" and "Incremental - Simple" only the mean in the error
// unit behind a longer title block. The incremental tables carry each
// rounding rest into the next row, so their increments add up to the rounded
// running total.
//
// Pure functions (see compensation.h). A simple table names the spacing of
// the first two targets and so needs two of them; with fewer it throws
// CompensationError. The full tables write their title block and no rows for
// an empty curve.

#include "measure/compensation/compensation.h"

namespace zyl {

TCompensationText TabelaKompensacjiLinear(const TCompensationInput& in, const TCompensationOptions& o);
TCompensationText TabelaKompensacjiIncremental(const TCompensationInput& in, const TCompensationOptions& o);
TCompensationText TabelaKompensacjiSimpleLinear(const TCompensationInput& in, const TCompensationOptions& o);
TCompensationText TabelaKompensacjiSimpleIncremental(const TCompensationInput& in,
                                                     const TCompensationOptions& o);

} // namespace zyl
