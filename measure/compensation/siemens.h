#pragma once
// Siemens part programs: the encoder (leadscrew) error compensation of the
// types "810", "828" and "840d", the cross error compensation (SIEMENS-CEC)
// with up to four tables, and the bit-coded step table of the type "840c".

#include "measure/compensation/compensation.h"

#include <vector>

namespace zyl {

inline constexpr std::array<const char*, 4> SIEMENS_TYP_STRING = {"810", "828", "840c", "840d"};

// The text of the 840c step table when the first two targets lie more than
// 32000 MS units apart.
inline constexpr char kSiemens840cStepTooHigh[] = "step is too high - change MS unit";

// Format "SIEMENS": the program of o.siemensType, or the 840c table for
// "840c". The table runs from its smallest position up: a curve that would
// be written in descending order is refused (the window reverses a
// descending measurement itself). Needs two points for the step.
TCompensationText TabelaKompensacjiSiemens(const TCompensationInput& in, const TCompensationOptions& o);

// Format "SIEMENS-CEC". Table 1 applies in the direction the forward run
// travelled (the measured order of the main curve), table 2 in the other.
// Same order and point rules as TabelaKompensacjiSiemens; the straightness tables need
// SredniaYy / SredniaXx with a point per target.
TCompensationText TabelaKompensacjiSiemensCEC(const TCompensationInput& in, const TCompensationOptions& o);

// A SIEMENS-CEC table as the program numbers it: its number, whether it
// compensates straightness and, then, the item index of its output axis
// ("AX1" = 0).
struct TCecTable {
    int number = 0;
    bool straightness = false;
    bool vertical = false;   // a straightness table: vertical, else horizontal
    int outputAxis = 0;
};
// Refuses (CompensationError, the message names them) tables the controller
// would mix up: two of one number, the second overwriting the first, and a
// straightness table whose output axis is the input axis it is measured
// along.
void CheckCecTables(int inputAxis, const std::vector<TCecTable>& tables);

// The 840c step table (o.s840c, sign and reverse order; base point always
// the first point written).
TCompensationText TabelaKompensacjiSiemens840c(const TCompensationInput& in, const TCompensationOptions& o);

// The error the step table leaves with the quantum `c` MS units, summed
// over the points (in the curve's unit).
double CalcOverallErrorSiemens840c(const TCompensationInput& in, const TCompensationOptions& o,
                                   double c);
// The quantum 1 .. 100 that leaves the smallest |summed error|; the first
// of equal ones.
int Siemens840cBestCompensationValue(const TCompensationInput& in, const TCompensationOptions& o);

} // namespace zyl
