#include "app/pages/straightness/straightnessreportsource.h"

#include "app/mainform.h"
#include "app/reports/reportresults_straightness.h"
#include "core/global.h"
#include "core/units.h"
#include "measure/straightness/straighteval.h"
#include "measure/straightness/straightstore.h"

namespace zyl {

namespace {

// Every run of Cykl has its evaluated points.
bool allEvaluated(const TCykl& cykl, const TCykl& ocenione)
{
    if (ocenione.Count() != cykl.Count())
        return false;
    for (int i = 0; i < cykl.Count(); ++i)
        if (ocenione[i].Punkt.Count() != cykl[i].Punkt.Count())
            return false;
    return true;
}

} // namespace

TDystans_Unit StraightnessReportPositionUnit(TDystans_Unit dystans)
{
    return dystans == _mm || dystans == _um ? _mm : _inch;
}

void BuildStraightnessReportSource(const TMainForm& f, int strona, TProstoliniowosc_Metoda metoda,
                                   const QString& dsPionowy, const QString& dsPoziomy,
                                   const TStraightnessEvalOptions& opcje, TStraightnessReportData& d)
{
    TReportSource& s = d.source;
    s = TReportSource{};
    s.page = strona;
    s.machine = f.Dane_Maszyna;
    s.parallelismKind = typ_pomiaru_rownoleglosc;
    s.normText = QStringLiteral("ISO 230-1:2014");
    s.results[0] = StraightnessResults(dsPionowy, dsPoziomy, metoda == _prost_3d);
    // A flatness line is evaluated by its end points whatever is chosen.
    AppendStraightnessStatistics(s.results[0], opcje.flatnessLine ? _prost_punktow_koncowych : opcje.statystyka);

    // The tables read every run: runs looked at one by one leave the others
    // unevaluated, so those are evaluated here into a copy.
    const TCykl* ocenione = &f.Prostoliniowosc;
    d.evaluated.Clear();
    if (!allEvaluated(f.Cykl, f.Prostoliniowosc)) {
        TCykl kopia, nrPunktu;
        kopia.Assign(f.Cykl);
        TStraightnessStores st{kopia, d.evaluated, nrPunktu};
        ProstoliniowoscStatystyka(st, -1, opcje);
        ocenione = &d.evaluated;
    }
    s.runs = &f.Cykl;
    s.straightnessRuns = ocenione;
    s.straightnessOfFlatness = f.Prostoliniowosc_Mapa_Plaskosci;
    s.straightness3D = metoda == _prost_3d;
    s.dynamicStraightness = DynamicStraightness.load();
    // A run prepared for the next measurement and never measured is left
    // out of the tables and the mean; the mean is of two runs or more.
    const QList<int> zmierzone = StraightnessMeasuredRuns(f.Cykl);
    d.mean.Clear();
    if (zmierzone.size() > 1 && !f.Prostoliniowosc_Mapa_Plaskosci)
        ObliczProstoliniowoscSrednia(*ocenione, zmierzone, d.mean);
    s.straightnessMean = d.mean.Count() > 0 ? &d.mean : nullptr;
    s.positionUnit = StraightnessReportPositionUnit(Dystans_Unit.load());
    s.deviationUnit = TypDystansUnit(_typ_odchylka, metoda == _prost_pitch);
}

} // namespace zyl
