// The straightness page's chart content, end points and files.

#include "app/pages/straightness/straightnesscontroller.h"

#include "app/borrowedsettings.h"
#include "app/pages/charttitle.h"
#include "app/filedispatch.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/pages/pagefiles.h"
#include "app/pages/linear/linearcontroller.h"
#include "core/global.h"
#include "core/language.h"
#include "core/machinedata.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/readrefusal.h"
#include "core/settings.h"
#include "core/textformat.h"
#include "core/units.h"
#include "link/meteothread.h"
#include "core/savefile.h"
#include "measure/straightness/flatnessmap.h"
#include "measure/straightness/straightfile.h"
#include "measure/straightness/straightstore.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace zyl {

namespace {

QString unitText(TDystans_Unit u) { return DystUnitText(int(u)); }

// "Min: .. Max: .. Ds: .." in the deviation unit; "Ds: .." alone when the
// range covered no point.
QString rangeText(TDystans_Unit ou, double mn, double mx, double zakres, int punkty)
{
    const QString u = unitText(ou);
    if (punkty > 0)
        return QStringLiteral("Min: ") + DystToStr(ou, mn) + u' ' + u + QStringLiteral("  Max: ") + DystToStr(ou, mx)
               + u' ' + u + QStringLiteral("  Ds: ") + DystToStr(ou, zakres) + u' ' + u;
    return QStringLiteral("Ds: ") + DystToStr(ou, zakres) + u' ' + u;
}

} // namespace

bool TProstoliniowoscController::chartsByPointNumber() const
{
    return ProgramSettings().ProstoliniowoscPionowyNumerPunktuMenuItem;
}

TTrueValueOptions StraightnessPageTrueValueOptions(const TMainForm& f, TProstoliniowosc_Metoda metoda)
{
    TTrueValueOptions o;
    o.metoda = metoda;
    // A line of a map is evaluated as the map's other lines are, whatever
    // optics the page was set to since.
    o.typKorekty = f.Prostoliniowosc_Mapa_Plaskosci && (metoda == _prost_katowa || metoda == _prost_pitch)
                       ? f.MapaPlaskosciTypKorekty
                       : ProstoliniowoscTypKorekty.load();
    o.znakKorekty = ProstoliniowoscZnakKorekrty.load();
    o.wspOptyki = wspOptykiQV1ZPomiaru;
    o.configuredWspOptyki = f.Wsp_Optyki_Katowej;
    o.dlugoscPodstawki = f.Dlugosc_Podstawka;
    o.configuredDlugoscPodstawki = old_dlugosc_podstawki_wczytaj_plik > 0.0 ? old_dlugosc_podstawki_wczytaj_plik : 100.0;
    return o;
}

TTrueValueOptions TProstoliniowoscController::trueValueOptions() const
{
    return StraightnessPageTrueValueOptions(m_form, Method());
}

TStraightnessEvalOptions TProstoliniowoscController::evalOptions() const
{
    TStraightnessEvalOptions o;
    o.trueValues = trueValueOptions();
    const int rodzaj = ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki;
    o.statystyka = rodzaj == 1 ? _prost_najmniejszych_kwadratow : rodzaj == 2 ? _prost_brak : _prost_punktow_koncowych;
    o.flatnessLine = m_form.Is_Mapa_Plaskosci;
    o.Cykl_Wyswietlany = m_form.Cykl_Wyswietlany;
    o.PunktX0 = PunktX0;
    o.PunktX1 = PunktX1;
    // The run on screen of a plain measurement (its table) is fitted where
    // the chart fits it: through the points under the arrows.
    const int c = m_form.Cykl_Wyswietlany;
    if (!o.flatnessLine && c >= 0 && c < m_form.Cykl.Count()) {
        const TEndPoints e = StraightnessRunEndPoints(m_form.Cykl[c].Punkt, m_strzalka1, m_strzalka2, chartsByPointNumber());
        o.PunktX0 = e.p0;
        o.PunktX1 = e.p1;
    }
    o.arrow1 = m_strzalka1;
    o.arrow2 = m_strzalka2;
    o.chartsByPointNumber = chartsByPointNumber();
    return o;
}

// ---------------------------------------------------------------- charts

TStraightnessChartData TProstoliniowoscController::buildChartData(int numer_cyklu) const
{
    TStraightnessChartData d;
    const TProstoliniowosc_Metoda metoda = Method();
    const bool pitch = metoda == _prost_pitch;
    const bool m3d = metoda == _prost_3d;
    const bool biegnie = Is_Pomiar_Start.load();
    const bool poNumerze = chartsByPointNumber();
    const TDystans_Unit du = TypDystansUnit(_typ_dystans, false);
    const TDystans_Unit ou = TypDystansUnit(_typ_odchylka, pitch);
    const TCykl& runs = poNumerze ? m_form.ProstoliniowoscNrPunktu : m_form.Prostoliniowosc;
    const int klik = ProgramSettings().Prostoliniowosc_click;

    const QString baza = DynamicStraightness.load() ? L("InfoWykDynProst", "Dynamic straightness")
                                                    : L("InfoWykProst", "Straightness");
    const QString data = ChartTitleDate(m_form);
    d.tytulPionowy = TitleWithDate(m3d ? QString(baza + QStringLiteral(" - ") + L("InfoOsPion", "Vertical axis")) : baza, data);
    d.tytulPoziomy = baza + QStringLiteral(" - ") + L("InfoOsPoziom", "Horizontal axis");
    d.osPionowaY = (pitch ? L("InfoPitch2", "Angle") : L("InfoBlad", "Error")) + QStringLiteral(" [") + unitText(ou)
                   + QStringLiteral("]");
    d.osPoziomaY = d.osPionowaY;
    d.osX = poNumerze ? L("InfoNrPunkt", "Point number")
                      : L("InfoDyst", "Distance") + QStringLiteral(" [")
                            + ((du == _mm || du == _um) ? QStringLiteral("mm") : QStringLiteral("inch"))
                            + QStringLiteral("]");
    d.naglowek = {klik == 0 ? L("InfoNr", "No.") : QStringLiteral("D [") + unitText(du) + u']',
                  (m3d ? QStringLiteral("Xv [") : QStringLiteral("\u0394 [")) + unitText(ou) + u']',
                  QStringLiteral("Xh [") + unitText(ou) + u']'};
    d.poziomyWidoczny = m3d;
    d.klik = klik;
    d.poNumerze = poNumerze;
    d.autoMinA = m_osAuto[0][0];
    d.autoMaxA = m_osAuto[0][1];
    d.autoMinR = m_osAuto[1][0];
    d.autoMaxR = m_osAuto[1][1];
    d.du = du;
    d.ou = ou;

    double minA = std::numeric_limits<double>::infinity(), maxA = -minA, minR = minA, maxR = -minA;
    int wszystkie = 0;
    for (int i = 0; i < runs.Count(); ++i)
        wszystkie += runs[i].Punkt.Count();
    // Marks of every run only while they stay few enough to draw at once.
    const bool punktyWszystkich = !m_form.Prostoliniowosc_Mapa_Plaskosci && wszystkie <= kMaxRunMarks;
    if (numer_cyklu >= 0 && numer_cyklu < runs.Count()) {
        for (int i = 0; i < runs.Count(); ++i) {
            const TPunkt& p = runs[i].Punkt;
            for (int j = 0; j < p.Count(); ++j) {
                const double x = poNumerze ? double(j) : DystToDystUnit(du, p[j].Dystans);
                const double ya = DystToDystUnit(ou, p[j].Xa);
                const double yr = DystToDystUnit(ou, p[j].Xr);
                minA = std::min(minA, ya);
                maxA = std::max(maxA, ya);
                minR = std::min(minR, yr);
                maxR = std::max(maxR, yr);
                if (i == numer_cyklu) {
                    d.pionowy.append({x, ya});
                    d.poziomy.append({x, yr});
                    d.wiersze.append({pitch ? j + 1 : j, p[j].Dystans, p[j].Xa, p[j].Xr});
                }
                if (punktyWszystkich) {
                    d.pionowyPunkty.append({x, ya});
                    d.poziomyPunkty.append({x, yr});
                }
            }
        }
    }
    d.zakres = std::isfinite(minA);
    if (d.zakres) {
        d.minA = minA;
        d.maxA = maxA;
        d.minR = minR;
        d.maxR = maxR;
    }

    // The mean of the runs measured (the run prepared for the next one is
    // none yet), only where every one is as long as the first.
    const TCykl& nr = m_form.ProstoliniowoscNrPunktu;
    const QList<int> zmierzone = StraightnessMeasuredRuns(nr);
    bool rowne = zmierzone.size() > 1;
    for (int i : zmierzone)
        rowne = rowne && nr[i].Punkt.Count() == nr[zmierzone.front()].Punkt.Count();
    if (!biegnie && rowne && runs.Count() == nr.Count() && !m_form.Is_Mapa_Plaskosci) {
        TPunkt srednia;
        ObliczProstoliniowoscSrednia(runs, zmierzone, srednia);
        for (int j = 0; j < srednia.Count(); ++j) {
            const double x = poNumerze ? double(j) : DystToDystUnit(du, srednia[j].Dystans);
            d.pionowySrednia.append({x, DystToDystUnit(ou, srednia[j].Xa)});
            d.poziomySrednia.append({x, DystToDystUnit(ou, srednia[j].Xr)});
        }
        d.sredniaWidoczna = !d.pionowySrednia.isEmpty();
    }

    const int n = int(d.pionowy.size());
    d.strzalkiWidoczne = n > 0 && !biegnie
                         && ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki == _prost_punktow_koncowych;
    // The arrows stand under the points the evaluation fits through.
    if (numer_cyklu >= 0 && numer_cyklu < m_form.Cykl.Count() && !biegnie) {
        const TEndPoints e = StraightnessRunEndPoints(m_form.Cykl[numer_cyklu].Punkt, m_strzalka1, m_strzalka2, poNumerze);
        d.strzalka1 = std::min(e.p0, std::max(0, n - 1));
        d.strzalka2 = std::min(e.p1, std::max(0, n - 1));
    } else {
        d.strzalka1 = 0;
        d.strzalka2 = std::max(0, n - 1);
    }

    const TStraightnessExtent e = DsMax(runs, numer_cyklu, 0, n - 1, 0, n - 1);
    d.dsPionowy = rangeText(ou, e.min_A, e.max_A, e.Ds_Y, e.verticalPoints);
    d.dsPoziomy = rangeText(ou, e.min_R, e.max_R, e.Ds_X, e.horizontalPoints);
    return d;
}

void TProstoliniowoscController::WykresProstoliniowoscWyswietl(int c, bool zachowajZoom)
{
    m_wykres = buildChartData(c);
    m_wykresCykl = c;
    Q_EMIT chartsRedrawn(m_wykres, zachowajZoom);
}

std::pair<int, int> VisibleIndexRange(const QVector<QPointF>& punkty, double od, double do_)
{
    int pierwszy = 0, ostatni = -1;
    for (int i = 0; i < punkty.size(); ++i) {
        const double x = punkty[i].x();
        if (x < od || x > do_)
            continue;
        if (ostatni < pierwszy)
            pierwszy = i;
        ostatni = i;
    }
    return {pierwszy, ostatni};
}

void TProstoliniowoscController::ProstoliniowoscWyswietlDs(double pionowyOd, double pionowyDo, double poziomyOd,
                                                           double poziomyDo)
{
    // While a run is measured the chart data are those of its start.
    if (m_wykresCykl < 0 || Is_Pomiar_Start.load())
        return;
    const TCykl& runs = chartsByPointNumber() ? m_form.ProstoliniowoscNrPunktu : m_form.Prostoliniowosc;
    const auto [p0, p1] = VisibleIndexRange(m_wykres.pionowy, pionowyOd, pionowyDo);
    const auto [h0, h1] = VisibleIndexRange(m_wykres.poziomy, poziomyOd, poziomyDo);
    const TStraightnessExtent e = DsMax(runs, m_wykresCykl, p0, p1, h0, h1);
    m_wykres.dsPionowy = rangeText(m_wykres.ou, e.min_A, e.max_A, e.Ds_Y, e.verticalPoints);
    m_wykres.dsPoziomy = rangeText(m_wykres.ou, e.min_R, e.max_R, e.Ds_X, e.horizontalPoints);
    Q_EMIT rangeTextsShown(m_wykres.dsPionowy, m_wykres.dsPoziomy);
}

void TProstoliniowoscController::WykresProstoliniowoscDodajPunkt(int c, int n)
{
    const TCykl& cykl = m_form.Cykl;
    if (c < 0 || c >= cykl.Count() || n < 0 || n >= cykl[c].Punkt.Count())
        return;
    // The new point shows as the table after the run will show it: the run
    // so far evaluated and drawn by the routine of the full redraw, so the
    // first point too reads as evaluated, under its position.
    CopyPointNumber();
    ProstoliniowoscStatystyka(c);
    m_wykres = buildChartData(c);
    m_wykresCykl = c;
    Q_EMIT chartPointAdded(m_wykres);
    // The point count on the status bar.
    m_form.WyswietlanieStatus();
}

void TProstoliniowoscController::WykresProstoliniowoscWyswietlanieTytul(int c, int n)
{
    Q_UNUSED(c);
    const TStraightnessChartData d = buildChartData(-1);
    QString pionowy = d.tytulPionowy;
    if (Is_Pomiar_Start.load())
        pionowy += u'\n' + L("InfoPunkt", "Point") + QStringLiteral(" - ") + QString::number(n + 1);
    Q_EMIT chartTitleShown(pionowy, d.tytulPoziomy);
}

QString StraightnessGridText(const TStraightnessChartData& d, const TStraightnessGridRow& r, int kolumna)
{
    switch (kolumna) {
    case 0:
        if (d.klik == 0)
            return QString::number(r.numer);
        if (d.klik == 1)
            return QString::number(std::lround(DystToDystUnit(d.du, r.pozycja)));
        return DystToStr(d.du, r.pozycja);
    case 1: return DystToStr(d.ou, r.xa);
    case 2: return DystToStr(d.ou, r.xr);
    default: return {};
    }
}

// ---------------------------------------------------------------- end points

int NearestPointIndex(const QVector<QPointF>& punkty, double x)
{
    int najblizszy = 0;
    double odleglosc = std::numeric_limits<double>::infinity();
    for (int i = 0; i < punkty.size(); ++i) {
        const double d = std::abs(punkty[i].x() - x);
        if (d < odleglosc) {
            odleglosc = d;
            najblizszy = i;
        }
    }
    return najblizszy;
}

void TProstoliniowoscController::chartPointClicked(int v)
{
    const int n = int(m_wykres.pionowy.size());
    if (Is_Pomiar_Start.load() || v < 0 || v >= n)
        return;
    if (PunktX0 > PunktX1) {
        // The end is still the last point by default: the click sets it; the
        // start stays where its arrow stands.
        if (v > 0) {
            arrowsMoved(m_wykres.strzalka1, v);
            return;
        }
        ProstoliniowoscStatystyka(m_form.Is_Mapa_Plaskosci ? m_form.Cykl_Wyswietlany : -1);
        WykresProstoliniowoscWyswietl(m_form.Cykl_Wyswietlany, false);
        return;
    }
    int p0 = PunktX0;
    int p1 = PunktX1;
    if (std::abs(v - p0) < std::abs(v - p1))
        p0 = v;
    else
        p1 = v;
    arrowsMoved(p0, p1);
}

void TProstoliniowoscController::arrowsMoved(int p1, int p2)
{
    // p1, p2 are the points under the arrows; the arrows mark chart
    // positions, which a run measured backwards meets in mirrored order.
    p1 = std::max(0, p1);
    p2 = std::max(0, p2);
    // The one-run fit takes the run's own points.
    PunktX0 = std::min(p1, p2);
    PunktX1 = std::max(p1, p2);
    const int c = m_form.Cykl_Wyswietlany;
    if (c >= 0 && c < m_form.Cykl.Count() && !chartsByPointNumber()) {
        const TPunkt& run = m_form.Cykl[c].Punkt;
        const int last = run.Count() - 1;
        if (last > 0 && run[last].Dystans < run[0].Dystans) {
            p1 = std::max(0, last - p1);
            p2 = std::max(0, last - p2);
        }
    }
    if (p1 > p2)
        std::swap(p1, p2);
    m_strzalka1 = p1;
    m_strzalka2 = p2;
    ProstoliniowoscStatystyka(m_form.Is_Mapa_Plaskosci ? m_form.Cykl_Wyswietlany : -1);
    // New end points move the profile: the value axis follows it.
    WykresProstoliniowoscWyswietl(m_form.Cykl_Wyswietlany, false);
}

TCykl TProstoliniowoscController::CompensationRuns() const
{
    const TMainForm& f = m_form;
    bool wszystkie = f.Prostoliniowosc.Count() == f.Cykl.Count();
    for (int i = 0; wszystkie && i < f.Cykl.Count(); ++i)
        wszystkie = f.Prostoliniowosc[i].Punkt.Count() == f.Cykl[i].Punkt.Count();
    TCykl runs;
    if (wszystkie) {
        runs.Assign(f.Prostoliniowosc);
        return runs;
    }
    TCykl kopia, nrPunktu;
    kopia.Assign(f.Cykl);
    TStraightnessStores s{kopia, runs, nrPunktu};
    zyl::ProstoliniowoscStatystyka(s, -1, evalOptions());
    return runs;
}

// ---------------------------------------------------------------- menu

void TProstoliniowoscController::UstawMenu()
{
    TMainForm& f = m_form;
    f.MenuItemsOff();
    const bool idle = !Is_Pomiar_Start.load();
    const bool dane = idle && Is_PomiarProstoliniowosc_OK(f.Cykl);
    auto on = [&f](const char* nazwa, bool dostepny) { f.MenuItemsOn(QString::fromLatin1(nazwa), dostepny); };
    on("PlikMenuItem", true);
    on("OtworzMenuItem", idle);
    on("ZapiszMenuItem", dane);
    on("ZapiszJakoMenuItem", dane);
    on("EksportMenuItem", dane);
    // The report is of the run shown in the browse view.
    on("DrukujMenuItem", dane && m_przegladanie);
    on("PodgladWydrukuMenuItem", dane && m_przegladanie);
    on("KoniecMenuItem", true);
    on("EdycjaMenuItem", true);
    on("DaneMaszynyMenuItem", idle);
    on("DlugoscPodstawkaMenuItem", idle);
    on("KonfiguracjaMenuItem", idle);
    on("TabelaPomiarowMenuItem", dane);
    on("CNCMenuItem", true);
    on("GenerujTraseMenuItem", idle);
    on("TabelaKompensacjiMenuItem", dane);
    on("PomiarMenuItem", true);
    on("AutomatyczneZaliczenieMenuItem", idle && DynamicStraightness.load());
    f.AttachAzpConfiguration();
    on("CzasoweZaliczenieMenuItem", idle);
    on("ReczneZaliczenieMenuItem", idle);
    on("WidokMenuItem", true);
    on("TabelaOdchylekMenuItem", true);
    on("PomocMenuItem", true);
    on("OProgramieMenuItem", idle);
    f.MenuBelkaOn();
    f.PrzypiszListePlikowMenu(f.Lista_Pliki_Prostoliniowosc);
}

// ---------------------------------------------------------------- files

const TFileKind* TProstoliniowoscController::FileKind() const { return &FileKinds::Prostoliniowosc; }
const TExportKind* TProstoliniowoscController::ExportKind() const { return &ExportKinds::Prostoliniowosc; }
TRecentFileList* TProstoliniowoscController::RecentList() { return &m_form.Lista_Pliki_Prostoliniowosc; }

TStraightnessFileInfo TProstoliniowoscController::fileInfo() const
{
    TStraightnessFileInfo i;
    i.metoda = Method();
    i.withInterferometer = measurement3DWithInterferometer.load();
    // A line of a map is stored with the optics it is evaluated with, as
    // the map's other lines are, whatever the page was set to since.
    i.typKorekty = trueValueOptions().typKorekty;
    i.znakKorekty = ProstoliniowoscZnakKorekrty.load();
    i.katUnit = Kat_Unit.load();
    i.wspOptyki = wspOptykiQV1ZPomiaru > 0.0 ? wspOptykiQV1ZPomiaru : m_form.Wsp_Optyki_Katowej;
    return i;
}

bool TProstoliniowoscController::SaveDataFile(const QString& path)
{
    TSaveReason route;
    TMainForm& f = m_form;
    const bool ok = ProstoliniowoscZapiszPlik(path, f.Cykl, f.Dane_Maszyna, fileInfo(),
                                              f.Is_Mapa_Plaskosci ? f.Cykl_Wyswietlany : -1);
    FinishDataFile(f, ok, f.Lista_Pliki_Prostoliniowosc, path, TDataFileStep::Write);
    afterFileWritten();
    return ok;
}

bool TProstoliniowoscController::ExportData(const QString& path)
{
    TSaveReason route;
    TMainForm& f = m_form;
    const bool ok = ProstoliniowoscZapiszTekst(path, f.ProstoliniowoscNrPunktu, f.Dane_Maszyna, Method() == _prost_pitch);
    if (!ok)
        ShowError(WithSaveReason(L("ErrBladZapPlikDane", "Error writing the data file")));
    afterFileWritten();
    return ok;
}

void TProstoliniowoscController::afterFileWritten()
{
    // Between the cycles of a run the page stays ready for the next one:
    // the browse view would take Start, Next and Repeat away from a run that
    // is not finished.
    if (!m_przegladanie && !Is_Pomiar_Start.load()) {
        m_form.UstawMenu();
        m_form.WyswietlanieStatus();
        return;
    }
    ProstoliniowoscPrzegladanie();
}

namespace {

// The read error, and on a line of its own why nothing was taken when the
// file says more than that its lines are bad.
QString angularImportError(const TAngularDeviceImport& imp)
{
    const QString blad = L("ErrBladOdczPlikDane", "Error reading the data file");
    switch (imp.fault) {
    case TAngularImportFault::TooLarge:
        return blad + u'\n' + FileTooLargeText(imp.fileSize, kAngularDeviceMaxFileSize);
    case TAngularImportFault::NoReading:
        return blad + u'\n' + L("ErrPlikBezOdczytow", "The file holds no reading.");
    default:
        return blad;
    }
}

// A method as a refusal names it.
QString methodWord(TProstoliniowosc_Metoda m)
{
    switch (m) {
    case _prost_katowa: return L("InfoKatowa", "Angular");
    case _prost_wollaston: return L("InfoWoll", "Wollaston");
    case _prost_3d: return L("Info3D", "3D");
    case _prost_pitch: return L("InfoPitch", "Pitch/yaw");
    }
    return QStringLiteral("?");
}

QString opticsWord(int typKorekty)
{
    switch (typKorekty) {
    case 1: return QStringLiteral("QV1");
    case 2: return L("InfoVX2Lewa", "VX2 left");
    case 3: return L("InfoVX2Prawa", "VX2 right");
    default: return L("InfoOptykaAuto", "Automatic");
    }
}

QString signWord(int znak) { return znak < 0 ? QStringLiteral("-") : QStringLiteral("+"); }

QString coefficientWord(double w) { return formatFixed(w, 2); }

// One line of a refusal: what the file holds against what the map's lines hold.
QString differenceLine(const QString& co, const QString& plik, const QString& mapa)
{
    return FormatTextV(L("InfoMapaLiniaRozne", "%s: %s in the file, %s in the lines of the map"), co, plik, mapa);
}

// The same for a line about to be measured.
QString measurementDifferenceLine(const QString& co, const QString& pomiar, const QString& mapa)
{
    return FormatTextV(L("InfoMapaLiniaRoznePomiar", "%s: %s for this measurement, %s in the lines of the map"), co,
                       pomiar, mapa);
}

// Why a line of other optics than the map's lines is refused: each optics
// setting that differs, the line's and the map's.
QString opticsRefusal(const TMapLineOpticsDifference& d, const TMapLineOptics& mapa, bool zPliku)
{
    const auto roznica = zPliku ? differenceLine : measurementDifferenceLine;
    QStringList linie{zPliku ? L("ErrMapaLiniaOptyka", "The file was measured with other optics than the lines of this map.")
                             : L("ErrMapaLiniaOptykaPomiar",
                                 "The line cannot be measured: its optics differ from those of the lines of this map.")};
    if (d.typKorekty)
        linie << roznica(L("InfoOptyka", "Optics"), opticsWord(*d.typKorekty), opticsWord(mapa.typKorekty));
    if (d.znakKorekty)
        linie << roznica(L("InfoZnakKorekty", "Sign"), signWord(*d.znakKorekty), signWord(mapa.znakKorekty));
    if (d.wspOptyki)
        linie << roznica(L("InfoWspOptyki", "Optics coefficient"), coefficientWord(*d.wspOptyki),
                         coefficientWord(mapa.wspOptyki));
    return linie.join(u'\n');
}

// The optics sign and coefficient a file was measured with, and its machine.
void TakeFileOpticsAndMachine(const TStraightnessFileContent& w, TMainForm& f)
{
    if (w.dane.znakKorekty)
        ProstoliniowoscZnakKorekrty.store(*w.dane.znakKorekty);
    // The file's angle unit holds while the straightness page shows it.
    if (w.dane.katUnit)
        BorrowedSettings(f).lend({TPage::Straightness}, Kat_Unit, *w.dane.katUnit);
    wspOptykiQV1ZPomiaru = w.dane.wspOptyki;
    f.Dane_Maszyna = w.header;
}

} // namespace

bool TProstoliniowoscController::OdczytDanych(const QString& path, bool dodaj)
{
    if (dodaj)
        return false;
    TMainForm& f = m_form;
    // The file is read before anything of the page changes: a file that
    // cannot be read leaves the runs, the view and the settings as they were.
    const bool tekst = QFileInfo(path).suffix().compare(QStringLiteral("txt"), Qt::CaseInsensitive) == 0;
    TAngularDeviceImport imp;
    TStraightnessFileContent w;
    if (tekst) {
        imp = LoadDataFromAngularDevice(path);
        // A text file without a reading (empty, too large, its first line
        // already bad) holds nothing to show; one that fails later keeps the
        // points read before its bad line.
        if (!imp.ok && imp.points() == 0) {
            ShowError(angularImportError(imp));
            return false;
        }
    } else if (!ProstoliniowoscOdczytPlik(path, f.Wsp_Optyki_Katowej, w)) {
        ShowReadError();
        return false;
    }

    if (f.Prostoliniowosc_Mapa_Plaskosci) {
        // A text file is one 3D run.
        if (tekst)
            w.runs = std::move(imp.runs);
        const bool wzieta = OdczytDanychLinia(path, tekst ? _prost_3d : w.dane.metoda.value_or(Method()), w);
        // A text line is measured now, as a line the page takes: the map
        // dates it so, with the weather its live lines gathered.
        if (wzieta && tekst)
            DaneMaszynaUstawWarunki(f.Dane_Maszyna, MeasurementConditions());
        if (wzieta && tekst && !imp.ok)
            ShowError(L("ErrBladOdczPlikDane", "Error reading the data file"));
        return wzieta && (!tekst || imp.ok);
    }

    TStraightnessStores s = stores();
    // The base length before any file: a second file must not make the
    // first one's step the operator's value.
    restoreBaseLength();
    old_dlugosc_podstawki_wczytaj_plik = f.Dlugosc_Podstawka;
    m_strzalka1 = m_strzalka2 = -1;
    PunktX0 = 0;
    PunktX1 = -1;
    f.Cykl_Wyswietlany = 0;
    bool ok = true;
    if (tekst) {
        ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
        PomiarProstoliniowoscKasuj(s, -1, 0);
        f.Cykl = std::move(imp.runs);
        while (f.Prostoliniowosc.Count() < f.Cykl.Count())
            f.Prostoliniowosc.Add();
        CopyRunsInto(f.Cykl, f.ProstoliniowoscNrPunktu);
        Prostoliniowosc_Liczba_Cykl = std::max(1, f.Cykl.Count());
        // The text holds no date or conditions: the run is dated by its
        // import, never by the file the record came from before.
        DaneMaszynaUstawWarunki(f.Dane_Maszyna, ConditionsNotFollowed());
        f.Is_Zapisane = true;
        ok = imp.ok;
        if (!ok)
            ShowError(L("ErrBladOdczPlikDane", "Error reading the data file"));
    } else {
        TSettingsValues& ust = ProgramSettings();
        if (w.dane.metoda)
            ust.Prostoliniowosc_Metoda = *w.dane.metoda;
        if (w.dane.withInterferometer)
            measurement3DWithInterferometer.store(*w.dane.withInterferometer);
        if (w.dane.typKorekty)
            ProstoliniowoscTypKorekty.store(*w.dane.typKorekty);
        TakeFileOpticsAndMachine(w, f);
        if (w.dlugoscPodstawki) {
            f.Dlugosc_Podstawka = *w.dlugoscPodstawki;
            m_dlugoscZPliku = true;
            // However the page is left, the settings keep the operator's length.
            BorrowedSettings(f).lend({TPage::Straightness}, &f.Dlugosc_Podstawka, [this] { restoreBaseLength(); });
        }
        Prostoliniowosc_Liczba_Cykl = std::max(1, ProstoliniowoscPrzyjmijPlik(s, w));
        f.Is_Zapisane = true;
        f.DodajPlikDoListy(f.Lista_Pliki_Prostoliniowosc, path);
    }
    // The live reading is of the method the page now shows (an angular
    // page given a 3D file reads distances from here on), with its unit
    // and the controls of that method.
    Typ_Pomiar.store(StraightnessReadingType(Method()));
    m_form.UstawJednostki();
    const bool katowa = Method() == _prost_katowa || Method() == _prost_pitch;
    setShown(TStraightnessControl::SignCalibrationButton, katowa);
    Q_EMIT arrowErrorShown(katowa);
    Q_EMIT methodItemShown(MethodItem());
    ProstoliniowoscPrzegladanie();
    return ok;
}

bool TProstoliniowoscController::OdczytDanychLinia(const QString& path, TProstoliniowosc_Metoda metodaPliku,
                                                   TStraightnessFileContent& w)
{
    TMainForm& f = m_form;
    const int linia = f.Cykl_Wyswietlany;
    if (linia < 0 || linia >= f.Cykl.Count()) {
        qCWarning(zylApp) << "no line" << linia << "of the map to open" << path << "into";
        RefuseFileRead(path, FormatTextV(L("ErrMapaLiniaBrak", "The map has no line %d to open the file into."), linia + 1));
        ShowReadError();
        return false;
    }
    // A file of another method holds other quantities: it is refused and
    // the line keeps the profile it had.
    const TProstoliniowosc_Metoda metoda = Method();
    if (metodaPliku != metoda) {
        RefuseFileRead(path, L("ErrMapaLiniaMetoda", "The file holds a measurement of another method than the lines of this map.")
                                 + u'\n'
                                 + differenceLine(L("InfoMetPom", "Measurement method"), methodWord(metodaPliku),
                                                  methodWord(metoda)));
        ShowReadError();
        return false;
    }
    const bool katowa = metoda == _prost_katowa || metoda == _prost_pitch;
    if (const QString dlaczego = mapLineOpticsRefusal(w.dane, linia, TMapLineSource::File); !dlaczego.isEmpty()) {
        qCInfo(zylApp) << "a file of other optics than the map's lines refused:" << path;
        RefuseFileRead(path, dlaczego);
        ShowReadError();
        return false;
    }
    // The file goes into the line shown as one profile, the mean of its
    // runs. The map's other lines and what they are evaluated with stay,
    // and so do the machine data and the base length.
    TStraightnessStores s = stores();
    PomiarMapaPlaskosciKasuj(s, linia);
    TPunkt srednia;
    ObliczProstoliniowoscSrednia(w.runs, srednia);
    f.Cykl[linia].Punkt = srednia;
    f.ProstoliniowoscNrPunktu[linia].Punkt = srednia;
    f.DodajPlikDoListy(f.Lista_Pliki_Prostoliniowosc, path);
    if (katowa)
        takeMapLineOptics(w.dane, linia);
    // The map no longer is what any file of it holds.
    f.Is_Zapisane = false;
    m_strzalka1 = m_strzalka2 = -1;
    PunktX0 = 0;
    PunktX1 = -1;
    PunktY0 = 0;
    PunktY1 = -1;
    ProstoliniowoscPrzegladanie();
    return true;
}

// All lines of a map are evaluated with one optics type, sign and
// coefficient, its first line's (its file keeps one coefficient for them
// all): a line measured with others would change its shape without a word,
// so it is refused like a file of another method.
QString TProstoliniowoscController::mapLineOpticsRefusal(const TStraightnessDane& linia, int nr,
                                                         TMapLineSource zrodlo) const
{
    const TProstoliniowosc_Metoda metoda = Method();
    if (metoda != _prost_katowa && metoda != _prost_pitch)
        return {};
    const TMapLineOptics mapa{m_form.MapaPlaskosciTypKorekty, ProstoliniowoscZnakKorekrty.load(),
                              wspOptykiQV1ZPomiaru > 0.0 ? wspOptykiQV1ZPomiaru : m_form.Wsp_Optyki_Katowej};
    const TMapLineOpticsDifference roznica = MapLineOpticsDifference(linia, mapa, !mapHoldsOtherLine(nr));
    if (!roznica.any())
        return {};
    return opticsRefusal(roznica, mapa, zrodlo == TMapLineSource::File);
}

void TProstoliniowoscController::takeMapLineOptics(const TStraightnessDane& linia, int nr)
{
    // The first line measured gives the map its optics, sign and coefficient.
    const TProstoliniowosc_Metoda metoda = Method();
    const bool katowa = metoda == _prost_katowa || metoda == _prost_pitch;
    if (!mapHoldsOtherLine(nr)) {
        if (katowa && linia.typKorekty)
            m_form.MapaPlaskosciTypKorekty = *linia.typKorekty;
        if (linia.znakKorekty)
            ProstoliniowoscZnakKorekrty.store(*linia.znakKorekty);
        wspOptykiQV1ZPomiaru = linia.wspOptyki;
    }
    // The page shows the optics the line is evaluated with.
    if (katowa) {
        ProstoliniowoscTypKorekty.store(m_form.MapaPlaskosciTypKorekty);
        Q_EMIT opticsShown(m_form.MapaPlaskosciTypKorekty);
    }
}

bool TProstoliniowoscController::mapHoldsOtherLine(int nr) const
{
    const TCykl& c = m_form.Cykl;
    for (int i = 0; i < c.Count(); ++i)
        if (i != nr && !c[i].Punkt.isEmpty())
            return true;
    return false;
}

bool TProstoliniowoscController::mapKeepsItsSign() const
{
    const TProstoliniowosc_Metoda metoda = Method();
    return m_form.Prostoliniowosc_Mapa_Plaskosci && (metoda == _prost_katowa || metoda == _prost_pitch)
           && mapHoldsOtherLine(-1);
}

TStraightnessDane TProstoliniowoscController::liveLineOptics() const
{
    TStraightnessDane d;
    d.metoda = Method();
    // The level gives the angles itself, as a QV1 does, whatever the buttons show.
    const bool katowa = d.metoda == _prost_katowa || d.metoda == _prost_pitch;
    d.typKorekty = katowa && IsTiltorConnected.load() ? 1 : ProstoliniowoscTypKorekty.load();
    d.znakKorekty = LinearMinusSign() ? -1 : 1;
    // The coefficient the signal thread converts the readings with.
    d.wspOptyki = m_form.Wsp_Optyki_Katowej > 0.0 ? m_form.Wsp_Optyki_Katowej : kDefaultOpticsCoefficient;
    return d;
}

TStraightnessReport TProstoliniowoscController::reportRequest() const
{
    TStraightnessReport r;
    const QString baza = DynamicStraightness.load() ? L("InfoWykDynProst", "Dynamic straightness")
                                                    : L("InfoWykProst", "Straightness");
    r.obaWykresy = Method() == _prost_3d;
    r.cykl = m_wykresCykl;
    if (r.obaWykresy) {
        r.tytuly = {baza + QStringLiteral(" - ") + L("InfoOsPion", "Vertical axis"),
                    baza + QStringLiteral(" - ") + L("InfoOsPoziom", "Horizontal axis")};
        r.parametry = {m_wykres.dsPionowy, m_wykres.dsPoziomy};
    } else {
        r.tytuly = {baza};
        r.parametry = {m_wykres.dsPionowy};
    }
    return r;
}

} // namespace zyl
