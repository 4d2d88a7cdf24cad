#include "app/reports/reportvalues.h"

#include "app/reports/reportform.h"
#include "app/reports/reportsource.h"
#include "app/reports/reporttexts.h"
#include "core/datamodel.h"
#include "core/language.h"
#include "platform/report/reportdata.h"

#include <QtCore/QStringList>

namespace zyl {

namespace {

QString L(const char* key, const char* def = "")
{
    return WyswietlString(QLatin1String(key), QString::fromUtf8(def));
}

QString pair(const char* key, const char* def, const QString& value)
{
    return L(key, def) + QStringLiteral(": ") + value;
}

// The non-empty note lines, one per line.
QString comments(const TDane_Maszyna& m)
{
    QStringList lines;
    for (const QString& l : m.Informacje)
        if (!l.isEmpty())
            lines << l;
    return lines.join(QLatin1Char('\n'));
}

bool is(const QString& n, const char* known) { return ReportNameIs(n, QLatin1StringView(known)); }

// The variables every template may use; true when `n` was one of them.
bool shared(const QString& n, QVariant& v)
{
    const TReportSource* s = CurrentReportSource();
    if (!s)
        return false;
    const TDane_Maszyna& m = s->machine;
    if (is(n, "softwarename"))
        v = L("RaportSystemNazwa", "ZYL Software");
    else if (is(n, "softversion"))
        v = QStringLiteral("v.2022.10.1");
    else if (is(n, "machine"))
        v = pair("RaportMaszyna", "Machine", m.Nazwa);
    else if (is(n, "machineSN") || is(n, "serialno"))
        v = pair("RaportNrSeryjny", "Serial number", m.Nr_Seryjny);
    else if (is(n, "axis"))
        v = pair("RaportOs", "Axis", m.Os);
    else if (is(n, "acquisitiondate"))
        v = pair("RaportDataPomiaru", "Measurement date", m.Data);
    else if (is(n, "printdate"))
        v = QString(L("RaportDataWydruku", "Print date") + QStringLiteral(": "));
    else if (is(n, "company"))
        v = pair("RaportFirma", "Company", m.Firma);
    else if (is(n, "operator"))
        v = pair("RaportOperator", "Operator", m.Operator);
    else if (is(n, "signature"))
        v = QString(L("RaportPodpis", "Signature") + QLatin1Char(':'));
    else if (is(n, "commentheader"))
        v = L("RaportUwagi", "Comments");
    else if (is(n, "comments"))
        v = comments(m);
    else
        return false;
    return true;
}

// The four texts of the parameters block and the standard line.
bool parameters(const TReportForm& f, const QString& n, QVariant& v)
{
    const TReportSource* s = CurrentReportSource();
    if (!s)
        return false;
    const int r = f.RepeatPageCounter;
    if (is(n, "norm"))
        v = PrepareNormHeader(*s, r);
    else if (is(n, "parametersheaders"))
        v = PrepareNormResultsHeaders(*s, r);
    else if (is(n, "parametersvalues"))
        v = PrepareNormResultsData(*s, r);
    else if (is(n, "conditionsheaders"))
        v = PrepareMeasurementConditionsHeaders(*s);
    else if (is(n, "conditionsvalues"))
        v = PrepareMeasurementConditionsData(*s);
    else
        return false;
    return true;
}

QString subtitle(const TReportSource& s, int repeat)
{
    if ((s.page == 3 || s.page == 4) && !s.rotary) {
        if (repeat == 2)
            return L("PomPozH", "Positioning measurement - horizontal axis");
        if (repeat == 3)
            return L("PomPozV", "Positioning measurement - vertical axis");
    }
    return ReportKindText(s);
}

const TP* pointOf(const TReportSource& s, int series, int point)
{
    if (!s.runs || series < 0 || series >= s.runs->Count())
        return nullptr;
    const TPunkt& p = (*s.runs)[series].Punkt;
    return point >= 0 && point < p.Count() ? &p[point] : nullptr;
}

bool table(const TReportForm& f, const QString& n, QVariant& v)
{
    const TReportSource* s = CurrentReportSource();
    if (!s)
        return false;
    const int series = f.SeriesCountfrxUserDataSet.recNo();
    const int point = f.PointCountfrxUserDataSet.recNo();
    const QString devUnit = DYSTANS_UNIT_STRING[s->deviationUnit].toString();
    if (is(n, "tabletitle"))
        v = s->rotary ? L("TabPomPozAng", "Angular positioning measurement table")
                      : L("TabPomPoz", "Positioning measurement table");
    else if (is(n, "pointnoheader"))
        v = L("TabPomPozKol1", "Point");
    else if (is(n, "distanceheader"))
        v = L("TabPomPozKol2", "Position");
    else if (is(n, "forwarderrorheader"))
        v = L("TabPomPozKol3", "Forward deviation");
    else if (is(n, "backwarderrorheader"))
        v = L("TabPomPozKol4", "Reverse deviation");
    else if (is(n, "distanceunit"))
        v = DYSTANS_UNIT_STRING[s->positionUnit].toString();
    else if (is(n, "forwarderrorunit") || is(n, "backwarderrorunit"))
        v = devUnit;
    else if (is(n, "seriesno"))
        v = pair("RaportNrSerii", "Series no.", QString::number(series + 1));
    else if (is(n, "pointno"))
        v = point + 1;
    else if (is(n, "distance") || is(n, "forwarderror") || is(n, "backwarderror")) {
        const TP* p = pointOf(*s, series, point);
        if (!p) {
            v = QString();
            return true;
        }
        const double sign = s->reverseSign ? -1.0 : 1.0;
        if (is(n, "distance"))
            v = DystToStr(s->positionUnit, p->Dystans);
        else
            v = DystToStr(s->deviationUnit, sign * (is(n, "forwarderror") ? p->Xa : p->Xr));
    } else
        return false;
    return true;
}

} // namespace

void InstallReportValueHandlers(TReportForm& form)
{
    TReportForm* f = &form;
    form.TitlePagefrxReport.addValueHandler([](const QString& n, QVariant& v) {
        if (shared(n, v))
            return;
        if (is(n, "report"))
            if (const TReportSource* s = CurrentReportSource())
                v = ReportKindText(*s);
    });
    form.ParametersPagefrxReport.addValueHandler([f](const QString& n, QVariant& v) {
        if (shared(n, v) || parameters(*f, n, v))
            return;
        const TReportSource* s = CurrentReportSource();
        if (is(n, "results"))
            v = L("RaportWyniki", "Results");
        else if (is(n, "conditions"))
            v = L("RaportWarunkiPomiaru", "Measurement conditions");
        else if (is(n, "subtitle") && s)
            v = subtitle(*s, f->RepeatPageCounter);
    });
    form.ChartPagefrxReport.addValueHandler([f](const QString& n, QVariant& v) {
        if (shared(n, v))
            return;
        if (is(n, "chartsubtitle"))
            v = f->RepeatPageCounter == 2 ? f->Title2 : f->RepeatPageCounter == 3 ? f->Title3 : f->Title;
    });
    form.TablePagefrxReport.addValueHandler([f](const QString& n, QVariant& v) {
        if (!shared(n, v))
            table(*f, n, v);
    });
    form.SimplePagefrxReport.addValueHandler([f](const QString& n, QVariant& v) {
        if (shared(n, v) || parameters(*f, n, v))
            return;
        if (is(n, "chartsubtitle"))
            if (const TReportSource* s = CurrentReportSource())
                v = QString(ReportKindText(*s) + QLatin1Char(' ') + PrepareNormHeader(*s, 1));
    });
    // Rows of the measurement table: as many points as the current run has.
    auto points = [f] {
        const TReportSource* s = CurrentReportSource();
        const int series = f->SeriesCountfrxUserDataSet.recNo();
        int n = 0;
        if (s && s->runs && !f->SeriesCountfrxUserDataSet.eof() && series < s->runs->Count())
            n = (*s->runs)[series].Punkt.Count();
        f->PointCountfrxUserDataSet.setCount(n);
    };
    form.SeriesCountfrxUserDataSet.onFirst = points;
    form.SeriesCountfrxUserDataSet.onNext = points;
    // The number of runs comes from the source's runs.
    form.RunCount = [] {
        const TReportSource* s = CurrentReportSource();
        return s && s->runs ? s->runs->Count() : 0;
    };
}

} // namespace zyl
