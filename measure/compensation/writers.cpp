// The writer of each format. Each format's writer lives in its own file;
// this switch is the one place that names them all.
#include "measure/compensation/compensation.h"
#include "measure/compensation/chinese.h"
#include "measure/compensation/fidiagroup.h"
#include "measure/compensation/mefigroup.h"

namespace zyl {

TCompensationText WriteCompensationTable(const TCompensationInput& in,
                                         const TCompensationOptions& o)
{
    switch (o.format) {
    case TFormat_Danych::_linear:
    case TFormat_Danych::_incremental:
    case TFormat_Danych::_linear_simple:
    case TFormat_Danych::_incremental_simple:
    case TFormat_Danych::_siemens:
    case TFormat_Danych::_siemens_cec:
    case TFormat_Danych::_hp:
    case TFormat_Danych::_fanuc:
    case TFormat_Danych::_heidenhain:
    case TFormat_Danych::_heidenhain_cross:
    case TFormat_Danych::_renishaw:
        break;
    case TFormat_Danych::_fidia: return TabelaKompensacjiFidia(in, o);
    case TFormat_Danych::_boschrexroth: return TabelaKompensacjiBoschRexroth(in, o);
    case TFormat_Danych::_osai: return TabelaKompensacjiOSAI(in, o);
    case TFormat_Danych::_ucc2: return TabelaKompensacjiUCC2(in, o);
    case TFormat_Danych::_HuoXingNo1: return TabelaKompensacjiHuoXingNo1(in, o);
    case TFormat_Danych::_Willtec: return TabelaKompensacjiFidia(in, o);
    case TFormat_Danych::_deltaTau:
        break;
    case TFormat_Danych::_wdt: return TabelaKompensacjiWDT(in, o);
    case TFormat_Danych::_mefi: return TabelaKompensacjiMefi(in, o);
    case TFormat_Danych::_Mitsubishi: return TabelaKompensacjiMitsubishi(in, o);
    case TFormat_Danych::_deltaChinaAbsolute: return TabelaKompensacjiDeltaChinaAbsolute(in, o);
    case TFormat_Danych::_deltaChinaIncrement: return TabelaKompensacjiDeltaChinaIncremental(in, o);
    case TFormat_Danych::_fagor: return TabelaKompensacjiFagor(in, o);
    }
    throw CompensationError("This controller format is not available yet.");
}

} // namespace zyl
