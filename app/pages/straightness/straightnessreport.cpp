#include "app/pages/straightness/straightnessreport.h"

#include "app/dialogs/straightnessparameters.h"
#include "app/mainform.h"
#include "app/pages/straightness/straightnesscontroller.h"
#include "app/pages/straightness/straightnesstablecontroller.h"
#include "app/report/reportrun.h"
#include "core/global.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/units.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPagedPaintDevice>
#include <QtGui/QPainter>

namespace zyl {

namespace {

QString L(const char* key, const char* def)
{
    return WyswietlString(QString::fromLatin1(key), QString::fromUtf8(def));
}

QString methodText(TProstoliniowosc_Metoda m, bool abs3D)
{
    switch (m) {
    case _prost_katowa: return L("InfoKatowa", "Angular");
    case _prost_wollaston: return L("InfoWoll", "Wollaston");
    case _prost_3d: return abs3D ? L("Info3D", "3D") + QStringLiteral(" ABS") : L("Info3D", "3D");
    case _prost_pitch: return L("InfoPitch", "Pitch/yaw");
    }
    return QString();
}

QString opticsText(int typ)
{
    switch (typ) {
    case 1: return QStringLiteral("QV1");
    case 2: return L("InfoVX2Lewa", "VX2 left");
    case 3: return L("InfoVX2Prawa", "VX2 right");
    default: return L("InfoOptykaAuto", "Automatic");
    }
}

QString statisticText(int s)
{
    switch (s) {
    case 1: return L("InforMetNajmKwad", "Least squares");
    case 2: return L("InfoBrak", "None");
    default: return L("InfoMetPunktKon", "End points");
    }
}

// Runs that hold points.
int measuredRuns(const TCykl& cykl)
{
    int n = 0;
    for (int i = 0; i < cykl.Count(); ++i)
        if (cykl[i].Punkt.Count() > 0)
            ++n;
    return n;
}

void machineData(QList<QPair<QString, QString>>& out, const TDane_Maszyna& d)
{
    const auto add = [&out](const char* key, const char* def, const QString& v) { out.append({L(key, def), v}); };
    add("InfoNazwMasz", "Machine name", d.Nazwa);
    add("InfoNrSer", "Serial number", d.Nr_Seryjny);
    add("InfoOper", "Operator", d.Operator);
    add("InfoFirm", "Company", d.Firma);
    add("InfoDataPom", "Date of measurement", d.Data);
    add("InfoOs", "Axis", d.Os);
    add("InfoTempPow", "Air temperature", d.Temperatura_Powietrza);
    add("InfoTempMat", "Material temperature", d.Temperatura_Materialu);
    add("InfoWilg", "Humidity", d.Wilgotnosc);
    add("InfoCis", "Pressure", d.Cisnienie);
    add("InfoTempRef", "Reference temperature", d.Temperatura_Odniesienia);
    QStringList uwagi;
    for (const QString& u : d.Informacje)
        if (!u.isEmpty())
            uwagi << u;
    add("InfoUwag", "Notes", uwagi.join(QStringLiteral("; ")));
}

// A two-column table of label and value rows under a header row.
QList<QStringList> pairRows(const QString& naglowek, const QList<QPair<QString, QString>>& pary)
{
    QList<QStringList> rows{{naglowek, QString()}};
    for (const auto& [k, v] : pary)
        rows << QStringList{k, v};
    return rows;
}

} // namespace

TStraightnessReportContent BuildStraightnessReport(const TProstoliniowoscController& c, bool tabele)
{
    const TMainForm& f = c.form();
    TStraightnessReportContent r;
    const TStraightnessReport wykresy = c.reportRequest();
    const TProstoliniowosc_Metoda metoda = c.Method();
    const bool katowa = metoda == _prost_katowa || metoda == _prost_pitch;
    const bool abs3D = c.MethodItem() == kType3DAbs;
    const QString baza = DynamicStraightness.load() ? L("InfoWykDynProst", "Dynamic straightness")
                                                    : L("InfoWykProst", "Straightness");
    r.title = baza;
    const TDane_Maszyna& d = f.Dane_Maszyna;
    r.titleLines = {{L("InfoMetPom", "Method"), methodText(metoda, abs3D)},
                    {L("InfoNazwMasz", "Machine name"), d.Nazwa},
                    {L("InfoNrSer", "Serial number"), d.Nr_Seryjny},
                    {L("InfoOs", "Axis"), d.Os},
                    {L("InfoDataPom", "Date of measurement"), d.Data},
                    {L("InfoOper", "Operator"), d.Operator},
                    {L("InfoFirm", "Company"), d.Firma}};

    r.parameters.append({L("InfoMetPom", "Method"), methodText(metoda, abs3D)});
    if (katowa) {
        const double w = wspOptykiQV1ZPomiaru > 0.0 ? wspOptykiQV1ZPomiaru : f.Wsp_Optyki_Katowej;
        const TDystans_Unit du = TypDystansUnit(_typ_dystans, false);
        r.parameters.append({L("InfoOptyka", "Optics"), opticsText(ProstoliniowoscTypKorekty.load())});
        r.parameters.append({L("InfoWspOptyki", "Optics coefficient"), QString::number(w, 'f', 2)});
        r.parameters.append({L("InfoZnakKorekty", "Sign"), ProstoliniowoscZnakKorekrty.load() < 0 ? QStringLiteral("-")
                                                                                               : QStringLiteral("+")});
        r.parameters.append({L("InfoDlugPodst", "Base length"),
                             DystToStr(du, f.Dlugosc_Podstawka) + u' ' + DystUnitText(du)});
    }
    r.parameters.append({L("InfoRodzStat", "Statistics"), statisticText(ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki)});
    r.parameters.append({L("InfoLiczCykl", "Runs"), QString::number(measuredRuns(f.Cykl))});
    r.parameters.append({L("InfoCykl", "Cycle"), QString::number(f.Cykl_Wyswietlany + 1)});
    machineData(r.parameters, d);

    r.chartTitles = wykresy.tytuly;
    r.chartRanges = wykresy.parametry;

    r.tables = tabele;
    if (tabele) {
        const int n = f.Cykl_Wyswietlany;
        const TPunkt pusta;
        const TPunkt& run = n >= 0 && n < f.Prostoliniowosc.Count() ? f.Prostoliniowosc[n].Punkt : pusta;
        r.runTitle = L("InfoCykl", "Cycle") + u' ' + QString::number(n + 1);
        r.run = StraightnessTableRows(run, metoda);
        if (measuredRuns(f.Cykl) > 1 && !f.Prostoliniowosc_Mapa_Plaskosci) {
            r.meanTitle = L("InfoSredni", "Mean");
            r.mean = StraightnessMeanRows(f, metoda, c.evalOptions());
        }
    }
    return r;
}

QList<TReportPageOutline> PaintStraightnessReport(QPagedPaintDevice& urzadzenie, QPainter& p,
                                                  const TStraightnessReportContent& tresc,
                                                  const TReportChartPainter& wykres)
{
    QList<TReportPageOutline> strony;
    const QRectF obszar = ReportPageArea(urzadzenie);
    auto nowaStrona = [&](const QString& rodzaj, const QStringList& teksty) {
        if (!strony.isEmpty())
            urzadzenie.newPage();
        strony.append({rodzaj, teksty});
    };
    // Pages a table ran on beyond its first.
    auto dalszeStrony = [&](int dodane) {
        for (int i = 0; i < dodane; ++i)
            strony.append({QStringLiteral("table"), {}});
    };

    // Title page: the heading a third down, the main facts under it.
    nowaStrona(QStringLiteral("title"), {tresc.title});
    {
        const QFont stary = p.font();
        QFont duzy(QStringLiteral("Sans Serif"), 20);
        duzy.setBold(true);
        p.setFont(duzy);
        const qreal h = QFontMetricsF(duzy, &urzadzenie).height() * 2;
        p.drawText(QRectF(0, obszar.height() / 3, obszar.width(), h), Qt::AlignCenter, tresc.title);
        QFont zwykly(QStringLiteral("Sans Serif"), 11);
        p.setFont(zwykly);
        const qreal w = QFontMetricsF(zwykly, &urzadzenie).height() * 1.6;
        qreal y = obszar.height() / 3 + h + w;
        for (const auto& [k, v] : tresc.titleLines) {
            if (v.isEmpty())
                continue;
            p.drawText(QRectF(0, y, obszar.width() / 2 - w, w), Qt::AlignRight | Qt::AlignVCenter, k + u':');
            p.drawText(QRectF(obszar.width() / 2, y, obszar.width() / 2, w), Qt::AlignLeft | Qt::AlignVCenter, v);
            y += w;
        }
        p.setFont(stary);
    }

    // Parameters page.
    const QString parametry = L("InfoParametry", "Parameters");
    nowaStrona(QStringLiteral("parameters"), {parametry});
    {
        const QRectF reszta = PaintReportTitle(p, obszar, parametry);
        int dodane = 0;
        PaintReportTable(urzadzenie, p, reszta.top(), QString(), pairRows(QString(), tresc.parameters), {1, 2}, true,
                         &dodane);
        dalszeStrony(dodane);
    }

    // One page per chart, its range text under it.
    for (int i = 0; i < tresc.chartTitles.size(); ++i) {
        const QString zakres = tresc.chartRanges.value(i);
        nowaStrona(QStringLiteral("chart"), {tresc.chartTitles[i], zakres});
        QRectF pod;
        PaintReportChartPage(p, obszar, tresc.chartTitles[i], [&](QPainter& pp, const QRectF& r) {
            if (wykres)
                wykres(i, pp, r);
            pod = QRectF(r.left(), r.bottom(), r.width(), obszar.height() * 0.05);
        });
        if (!zakres.isEmpty())
            p.drawText(pod, Qt::AlignHCenter | Qt::AlignVCenter, zakres);
    }

    if (tresc.tables) {
        nowaStrona(QStringLiteral("table"), {tresc.runTitle});
        QList<qreal> szerokosci{1};
        for (int k = 1; k < kStraightnessTableColumns; ++k)
            szerokosci.append(2);
        int dodane = 0;
        PaintReportTable(urzadzenie, p, 0, tresc.runTitle, tresc.run, szerokosci, true, &dodane);
        dalszeStrony(dodane);
        if (!tresc.meanTitle.isEmpty()) {
            nowaStrona(QStringLiteral("table"), {tresc.meanTitle});
            dodane = 0;
            PaintReportTable(urzadzenie, p, 0, tresc.meanTitle, tresc.mean, szerokosci, true, &dodane);
            dalszeStrony(dodane);
        }
    }
    return strony;
}

} // namespace zyl
