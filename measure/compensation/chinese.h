#pragma once
// HuoXing No. 1 and Delta-china tables. Both are saved as UTF-8 with a
// byte-order mark (the Delta-china header is Chinese); see compensation.h
// for the contract of a writer.

#include "measure/compensation/compensation.h"

namespace zyl {

// XML check points: nominal position and the physical positions reached
// forwards and backwards (nominal + deviation rounded to the machine unit,
// in mm). Axis: OS_FIDIA_STRING[o.axis].
TCompensationText TabelaKompensacjiHuoXingNo1(const TCompensationInput& in,
                                              const TCompensationOptions& o);

// Chinese header, then forward and reverse errors per target in µm, each
// value rounded on its own. Needs two targets for the interval line. The
// machine unit is not offered for these formats: they write 0.001 mm steps.
TCompensationText TabelaKompensacjiDeltaChinaAbsolute(const TCompensationInput& in,
                                                      const TCompensationOptions& o);
// The same with the changes from one target to the next, each column
// carrying its rounding rest so the increments add up to the rounded totals.
TCompensationText TabelaKompensacjiDeltaChinaIncremental(const TCompensationInput& in,
                                                         const TCompensationOptions& o);

} // namespace zyl
