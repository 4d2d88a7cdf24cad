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

#include "core/language.h"
#include "core/units.h"

#include <algorithm>

namespace zyl {

namespace {

// The runs and targets without a reverse value, one line a run.
QString MissingReverseText(const TCompensationInput& in, const std::vector<TMissingReverse>& missing)
{
    // The explanation comes first, then a line for each entry of `missing` with its positions in
    // the measurement's own unit.
    QString text = WyswietlString(
        QStringLiteral("ErrTabKompBrakWartosciWstecz"),
        QStringLiteral("The reverse values of these targets were not measured, so no compensation table "
                       "is made: their mean would be half the error. Measure the reverse runs again."));
    const QString unit = QLatin1Char(' ') + DystUnitText(in.positionUnit);
    const QString run = WyswietlString(QStringLiteral("InfoTabKompPrzejazd"), QStringLiteral("Run"));
    const QString mean = WyswietlString(QStringLiteral("InfoTabKompSrednia"), QStringLiteral("Mean"));
    for (const TMissingReverse& m : missing) {
        QStringList positions;
        for (double t : m.targets)
            positions << DystToStr(in.positionUnit, t) + unit;
        // Runs count from 1 here; run 0 stands for the mean curves, so an entry made by
        // MarkedTargets is headed with the word for the mean.
        text += u'\n' + (m.run > 0 ? run + u' ' + QString::number(m.run) : mean) + QStringLiteral(": ")
                + positions.join(QStringLiteral(", "));
    }
    return text;
}

// The targets of the curves whose values carry the not-measured marker
// (run 0: the means).
std::vector<TMissingReverse> MarkedTargets(const TCompensationInput& in)
{
    // A single entry gathers the targets of all three curves, its run left as it is constructed.
    TMissingReverse m;
    for (const TPunkt* c : {&in.Srednia, &in.SredniaXx, &in.SredniaYy}) {
        for (const TP& p : *c) {
            // One marked value of the pair is enough. A position found in several curves is listed
            // once, compared exactly, so positions that differ in the last bit appear separately.
            if ((!IsMeasured(p.Xa) || !IsMeasured(p.Xr))
                && std::find(m.targets.begin(), m.targets.end(), p.Dystans) == m.targets.end())
                m.targets.push_back(p.Dystans);
        }
    }
    // The caller tests the vector for emptiness, so an entry without targets must not be returned:
    // it would count as a missing value.
    if (m.targets.empty())
        return {};
    return {m};
}

} // namespace

// Two checks come before the dispatch: first the runs, through MissingReverseValues, then the mean
// curves, through MarkedTargets. The writers can therefore rely on Srednia, SredniaXx and
// SredniaYy holding no not-measured marker, as long as they are reached through this function.
TCompensationText WriteCompensationTable(const TCompensationInput& in,
                                         const TCompensationOptions& o)
{
    // A table is never made from a reverse value that was not measured.
    if (const std::vector<TMissingReverse> missing = MissingReverseValues(in); !missing.empty())
        throw CompensationError(MissingReverseText(in, missing).toStdString());
    // Marked values are an error in a two-way measurement but expected in a one-way one, where
    // they are filled in below.
    if (const std::vector<TMissingReverse> marked = MarkedTargets(in); !marked.empty()) {
        if (!in.unidirectional)
            throw CompensationError(MissingReverseText(in, marked).toStdString());
        // A one-way test's forward values stand for both directions.
        TCompensationInput copy = in;
        // The filling is done on a copy, so the caller's curves keep their markers and still show
        // which values were not measured.
        for (TPunkt* c : {&copy.Srednia, &copy.SredniaXx, &copy.SredniaYy}) {
            for (TP& p : *c) {
                // Xa must be cleared of the marker before Xr borrows it; in the other order a
                // point with both values marked would pass the marker on. Xa 0.004 with Xr marked
                // gives 0.004 for both, and two marked values give 0 for both.
                p.Xa = MeasuredOrZero(p.Xa);
                p.Xr = IsMeasured(p.Xr) ? p.Xr : p.Xa;
            }
        }
        // The second pass finds no marker left in the three curves, so it goes on to the switch
        // and does not come back here.
        return WriteCompensationTable(copy, o);
    }
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a format added without a writer.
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
    // Shares the writer of _fidia, which receives the options and so can still read the format
    // from them.
    case TFormat_Danych::_Willtec: return TabelaKompensacjiFidia(in, o);
    case TFormat_Danych::_deltaTau: return WriteDeltaTau(in, o);
    case TFormat_Danych::_wdt: return TabelaKompensacjiWDT(in, o);
    case TFormat_Danych::_mefi: return TabelaKompensacjiMefi(in, o);
    case TFormat_Danych::_Mitsubishi: return TabelaKompensacjiMitsubishi(in, o);
    case TFormat_Danych::_deltaChinaAbsolute: return TabelaKompensacjiDeltaChinaAbsolute(in, o);
    case TFormat_Danych::_deltaChinaIncrement: return TabelaKompensacjiDeltaChinaIncremental(in, o);
    case TFormat_Danych::_fagor: return TabelaKompensacjiFagor(in, o);
    }
    // Any format value without a case above ends here, so the function never returns an empty
    // table in its place.
    throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompFormat"), QStringLiteral("This controller format is not available yet.")));
}

} // namespace zyl
