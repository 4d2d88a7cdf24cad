// The writer of each format. Each format's writer lives in its own file;
// this switch is the one place that names them all.
#include "measure/compensation/compensation.h"
#include "measure/compensation/chinese.h"
#include "measure/compensation/deltatau.h"
#include "measure/compensation/fanuc.h"
#include "measure/compensation/fidiagroup.h"
#include "measure/compensation/heidenhain.h"
#include "measure/compensation/hprenishaw.h"
#include "measure/compensation/mefigroup.h"
#include "measure/compensation/siemens.h"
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
    case TFormat_Danych::_siemens: return TabelaKompensacjiSiemens(in, o);
    case TFormat_Danych::_siemens_cec: return TabelaKompensacjiSiemensCEC(in, o);
    case TFormat_Danych::_hp: return TabelaKompensacjiHp(in, o);
    case TFormat_Danych::_fanuc: return TabelaKompensacjiFanuc(in, o);
    case TFormat_Danych::_heidenhain: return TabelaKompensacjiHeidenhain(in, o);
    case TFormat_Danych::_heidenhain_cross: return TabelaKompensacjiHeidenhainCross(in, o);
    case TFormat_Danych::_renishaw: return TabelaKompensacjiRenishaw(in, o);
    case TFormat_Danych::_fidia: return TabelaKompensacjiFidia(in, o);
    case TFormat_Danych::_boschrexroth: return TabelaKompensacjiBoschRexroth(in, o);
    case TFormat_Danych::_osai: return TabelaKompensacjiOSAI(in, o);
    case TFormat_Danych::_ucc2: return TabelaKompensacjiUCC2(in, o);
    case TFormat_Danych::_HuoXingNo1: return TabelaKompensacjiHuoXingNo1(in, o);
    case TFormat_Danych::_Willtec: return TabelaKompensacjiFidia(in, o);
    case TFormat_Danych::_deltaTau: return WriteDeltaTau(in, o);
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
