#include "app/reports/reportresults_dynamic.h"

#include "core/language.h"
#include "core/numberformat.h"

#include <cstddef>

namespace zyl {

namespace {

// Fixed-point, three decimals, in the program's number format.
QString fixed73(double v) { return formatFixed(v, 3, 7); }

QString unitText(TDystans_Unit u) { return DYSTANS_UNIT_STRING[std::size_t(u)].toString(); }

// The acceleration caption of a velocity-type unit (8..13); empty otherwise.
QString accelerationText(TDystans_Unit u)
{
    const auto i = std::size_t(u);
    return i < PREDKOSC_PRZYSPIESZENIE_UNIT_STRING.size() ? PREDKOSC_PRZYSPIESZENIE_UNIT_STRING[i].toString()
                                                          : QString();
}

void add(TReportResults& r, const QString& caption, const QString& value)
{
    r.captions << caption;
    r.values << value;
}

// Mean, maximum and minimum under the mean's caption, each with `unit`.
TReportResults meanMaxMin(const QString& meanCaption, double mean, double mx, double mn, const QString& unit)
{
    TReportResults r;
    const QString u = QLatin1Char(' ') + unit;
    add(r, meanCaption, fixed73(mean) + u);
    add(r, L("InfoDynamicMax", "Maximum"), fixed73(mx) + u);
    add(r, L("InfoDynamicMin", "Minimum"), fixed73(mn) + u);
    return r;
}

} // namespace

TReportResults VelocityReportResults(const TCykl& cykl, int pierwszy, int ostatni, TDystans_Unit predkoscUnit)
{
    TReportResults r;
    const TDystans_Unit u = predkoscUnit;
    const QString ut = QLatin1Char(' ') + unitText(u);
    double mn = kStatMinStart, mx = kStatMaxStart;
    PredkoscMinMax(cykl, pierwszy, ostatni, mn, mx);
    add(r, L("InfoPredSred", "Mean velocity"), PredToStr(u, PredkoscSrednia(cykl, pierwszy, ostatni)) + ut);
    add(r, L("InfoPredMin", "Minimum"), PredToStr(u, mn) + ut);
    add(r, L("InfoPredMax", "Maximum"), PredToStr(u, mx) + ut);
    // Distance and acceleration need a sample to read.
    const bool probki = cykl.Count() > 0 && cykl[0].Punkt.Count() > 0;
    const double dystans = probki ? PredkoscDystans(cykl, pierwszy, ostatni) : 0.0;
    const double przysp = probki ? PredkoscSredniePrzyspieszenie(cykl, pierwszy, ostatni) : 0.0;
    add(r, L("InfoPredDystans", "Distance"),
        fixed73(VelocityPairedLength(u, dystans)) + QLatin1Char(' ')
            + PREDKOSC_DYSTANS_UNIT_STRING[std::size_t(u)].toString());
    add(r, L("InfoPredPrzys", "Mean acceleration"),
        fixed73(VelocityPairedAcceleration(u, przysp)) + QLatin1Char(' ') + accelerationText(u));
    return r;
}

TReportResults FftReportResults(const TCykl& cykl, TFFT_Typ typ, const TFftUnits& u)
{
    QString caption, unit;
    switch (typ) {
    case _fft_dystans:
        caption = L("InfoDynamicSredniaDystans", "Mean distance");
        unit = unitText(u.dystans);
        break;
    case _fft_predkosc:
        caption = L("InfoDynamicSredniaPredkosc", "Mean velocity");
        unit = unitText(u.predkosc);
        break;
    default:
        caption = L("InfoDynamicSredniaPrzyspieszenie", "Mean acceleration");
        unit = accelerationText(u.przyspieszenie);
        break;
    }
    double mn = kStatMinStart, mx = kStatMaxStart;
    FFTMinMax(cykl, typ, u, mn, mx);
    return meanMaxMin(caption, FFTSrednia(cykl, typ, u), mx, mn, unit);
}

TReportResults DynamicReportResults(const TCykl& cykl, int item, const TDynamicSettings& s)
{
    static const char* const klucze[5] = {"InfoDynamicSredniaDystans", "InfoDynamicSredniaPredkosc",
                                          "InfoDynamicSredniaPrzyspieszenie", "InfoDynamicSrednia",
                                          "InfoDynamicSredniaDystans"};
    static const char* const domyslne[5] = {"Mean distance", "Mean velocity", "Mean acceleration", "Mean",
                                            "Mean distance"};
    if (item < 0 || item > 4)
        return {};
    QString unit;
    switch (item) {
    case 1: unit = unitText(s.predkoscUnit); break;
    case 2: unit = accelerationText(s.przyspieszenieUnit); break;
    case 3: unit = unitText(s.katUnit); break;
    default: unit = unitText(s.dystansUnit); break;
    }
    double mn = kStatMinStart, mx = kStatMaxStart;
    const double srednia = DynamicSredniaMinMax(cykl, s, mn, mx, -1, -1);
    return meanMaxMin(L(klucze[item], domyslne[item]), srednia, mx, mn, unit);
}

TReportResults ContinuousReportResults(const QList<QStringList>& grid, bool withFeedRate, const QString& feedRate)
{
    TReportResults r;
    for (const QStringList& row : grid)
        add(r, row.value(0), row.value(1));
    if (withFeedRate) {
        add(r, QString(), QString());
        add(r, L("FeedRate", "Feed rate"), feedRate + QStringLiteral(" mm/min"));
    }
    return r;
}

QString DPReportStandard(int standard)
{
    switch (standard) {
    case 0: return QStringLiteral("ISO 230-2:2014");
    case 1: return QStringLiteral("VDI 3441");
    default: return QString();
    }
}

} // namespace zyl
