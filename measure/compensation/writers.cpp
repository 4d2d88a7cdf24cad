// The writer of each format. Each format's writer lives in its own file;
// this switch is the one place that names them all.
#include "measure/compensation/compensation.h"
#include "measure/compensation/plaintext.h"

namespace zyl {

TCompensationText WriteCompensationTable(const TCompensationInput& in,
                                         const TCompensationOptions& o)
{
    switch (o.format) {
    case TFormat_Danych::_linear: return TabelaKompensacjiLinear(in, o);
    case TFormat_Danych::_incremental: return TabelaKompensacjiIncremental(in, o);
    case TFormat_Danych::_linear_simple: return TabelaKompensacjiSimpleLinear(in, o);
    case TFormat_Danych::_incremental_simple: return TabelaKompensacjiSimpleIncremental(in, o);
    case TFormat_Danych::_siemens:
    case TFormat_Danych::_siemens_cec:
    case TFormat_Danych::_hp:
    case TFormat_Danych::_fanuc:
    case TFormat_Danych::_heidenhain:
    case TFormat_Danych::_heidenhain_cross:
    case TFormat_Danych::_renishaw:
    case TFormat_Danych::_fidia:
    case TFormat_Danych::_boschrexroth:
    case TFormat_Danych::_osai:
    case TFormat_Danych::_ucc2:
    case TFormat_Danych::_HuoXingNo1:
    case TFormat_Danych::_Willtec:
    case TFormat_Danych::_deltaTau:
    case TFormat_Danych::_wdt:
    case TFormat_Danych::_mefi:
    case TFormat_Danych::_Mitsubishi:
    case TFormat_Danych::_deltaChinaAbsolute:
    case TFormat_Danych::_deltaChinaIncrement:
    case TFormat_Danych::_fagor:
        break;
    }
    (void)in;
    throw CompensationError("This controller format is not available yet.");
}

} // namespace zyl
