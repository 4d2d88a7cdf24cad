// The straightness page's status bar, chart menus and line mode (the page
// measuring one line of a flatness map, a parallelism or a squareness
// measurement for page 10).

#include "app/pages/straightness/straightnesscontroller.h"

#include "app/dialogs/straightnessparameters.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/page.h"
#include "app/statusbar.h"
#include "app/unitcaptions.h"
#include "core/global.h"
#include "core/language.h"
#include "core/log.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/signalthread.h"
#include "measure/geometry/flatnesspattern.h"
#include "measure/straightness/straightstore.h"

#include <algorithm>
#include <exception>

namespace zyl {

namespace {

// The page line mode returns to.

} // namespace

QStringList StraightnessLineItems(TMapa_Plaskosci_Metoda metoda, int poziome, int pionowe,
                                  TTyp_Pomiar_Rownoleglosc typ)
{
    QStringList out;
    const auto siatka = [&] {
        for (int i = 1; i <= poziome; ++i)
            out << QStringLiteral("H") + QString::number(i);
        for (int i = 1; i <= pionowe; ++i)
            out << QStringLiteral("V") + QString::number(i);
    };
    switch (metoda) {
    case _mapa_siatka: siatka(); break;
    case _mapa_koperta_rozszerzona:
        out << QStringLiteral("1") << QStringLiteral("2");
        siatka();
        break;
    default: {
        const int n = IsFrameMode(typ) ? 2 : 8;
        for (int i = 1; i <= n; ++i)
            out << QString::number(i);
        break;
    }
    }
    return out;
}

// ---------------------------------------------------------------- status bar

void TProstoliniowoscController::StatusTexts(int szerokosc)
{
    const TMainForm& f = m_form;
    TPageStatusState s;
    s.strona = TPage::Straightness;
    s.runs = f.Cykl.Count();
    // The run on screen: while cycle 1 of 3 is measured the last run is
    // still empty and would show no points at all.
    const int nr = f.Cykl_Wyswietlany;
    s.last = nr >= 0 && nr < f.Cykl.Count() ? f.Cykl[nr].Punkt.Count() : 0;
    s.Prostoliniowosc_Metoda = int(Method());
    s.Prostoliniowosc_Rodzaj_Statystyki = ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki;
    s.Is_PomiarProstoliniowosc_OK = Is_PomiarProstoliniowosc_OK(f.Cykl);
    s.Dlugosc_Podstawka = f.Dlugosc_Podstawka;
    s.positionUnit = TypDystansUnit(_typ_dystans, false);
    const auto pasek = zyl::WyswietlanieStatus(s, std::max(szerokosc, 4));
    if (!pasek)
        return;
    const bool pogrubiony = s.Is_PomiarProstoliniowosc_OK || Method() == _prost_3d || Method() == _prost_pitch;
    Q_EMIT statusShown(pasek->teksty, pasek->szerokosci, pogrubiony);
}

bool TProstoliniowoscController::ProstoliniowoscStatusBarClick(int panel) const
{
    return m_przegladanie && panel >= 2;
}

void TProstoliniowoscController::StatisticChosen(int rodzaj)
{
    if (rodzaj < _prost_punktow_koncowych || rodzaj > _prost_brak)
        return;
    ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = rodzaj;
    ProstoliniowoscPrzegladanie();
}

// ---------------------------------------------------------------- chart menus

void TProstoliniowoscController::XAxisChosen(bool numerPunktu)
{
    ProgramSettings().ProstoliniowoscPionowyNumerPunktuMenuItem = numerPunktu;
    // The arrows' indices meant points on the other axis.
    m_strzalka1 = m_strzalka2 = -1;
    PunktX0 = 0;
    PunktX1 = -1;
    if (m_przegladanie)
        ProstoliniowoscPrzegladanie();
    else
        WykresProstoliniowoscWyswietl(m_form.Cykl_Wyswietlany, false);
}

bool& TProstoliniowoscController::AxisAutomatic(bool pionowy, bool maksimum)
{
    return m_osAuto[pionowy ? 0 : 1][maksimum ? 1 : 0];
}

void TProstoliniowoscController::ValueAxisScaled()
{
    WykresProstoliniowoscWyswietl(m_form.Cykl_Wyswietlany, false);
}

// ---------------------------------------------------------------- line mode

void TProstoliniowoscController::MeasureMapLine(int methodItem)
{
    TMainForm& f = m_form;
    TSettingsValues& s = ProgramSettings();
    switch (methodItem) {
    case kTypeWollaston: s.Prostoliniowosc_Metoda = _prost_wollaston; break;
    case kType3D:
    case kType3DAbs: s.Prostoliniowosc_Metoda = _prost_3d; break;
    case kTypePitch: s.Prostoliniowosc_Metoda = _prost_pitch; break;
    default: s.Prostoliniowosc_Metoda = _prost_katowa; break;
    }
    if (methodItem == kType3DAbs)
        measurement3DWithInterferometer.store(false);
    else if (methodItem == kType3D)
        measurement3DWithInterferometer.store(true);
    Q_EMIT methodItemShown(MethodItem());
    setEnabledState(TStraightnessControl::MethodCombo, false);
    PunktX0 = 0;
    PunktX1 = -1;
    PunktY0 = 0;
    PunktY1 = -1;
    m_strzalka1 = m_strzalka2 = -1;
    restoreBaseLength();
    old_dlugosc_podstawki_wczytaj_plik = f.Dlugosc_Podstawka;
    setShown(TStraightnessControl::CyclePanel, false);
    Q_EMIT opticsCheckShown(false);
    // The line's own runs: the main point list of the line selected.
    CopyRunsInto(f.Cykl, f.ProstoliniowoscNrPunktu);
    if (f.page(TPage::Straightness) && activePageMeasurementIndex.load() != TPage::Straightness)
        f.ChangeMeasurementPage(TPage::Straightness);
    ProstoliniowoscPrzegladanie();
}

void TProstoliniowoscController::SetStraightnessOpticsButton(int typKorekty)
{
    if (typKorekty < 1 || typKorekty > 3)
        return;
    ProstoliniowoscTypKorekty.store(typKorekty);
    Q_EMIT opticsShown(typKorekty);
}

void TProstoliniowoscController::EnableStraightnessMethodChoice(bool on)
{
    setEnabledState(TStraightnessControl::MethodCombo, on);
}

void TProstoliniowoscController::ProstoliniowoscParametryNrOsiComboBoxChange(int indeks)
{
    TMainForm& f = m_form;
    if (!f.Prostoliniowosc_Mapa_Plaskosci || Is_Pomiar_Start.load())
        return;
    f.Cykl_Wyswietlany = std::clamp(indeks, 0, std::max(0, f.Cykl.Count() - 1));
    // Each line has its own end points.
    PunktX0 = 0;
    PunktX1 = -1;
    m_strzalka1 = m_strzalka2 = -1;
    ProstoliniowoscPrzegladanie();
}

void TProstoliniowoscController::ProstoliniowoscParametryImageMouseDown(int linia)
{
    // The extended envelope's picture names lines the combo does not list
    // in that order: its lines are chosen in the combo only.
    if (ProgramSettings().Mapa_Plaskosci_Metoda == _mapa_koperta_rozszerzona)
        return;
    ProstoliniowoscParametryNrOsiComboBoxChange(linia);
}

void TProstoliniowoscController::ProstoliniowoscCyklWrocButtonClick()
{
    m_pageRun.end(TRunEnd::Leaving);
    try {
        if (m_hooks.mapPage) {
            m_hooks.mapPage();
        } else if (auto* p = dynamic_cast<IPageCommands*>(m_form.page(TPage::Flatness))) {
            p->MapaPlaskosciStart(true);
        } else {
            qCWarning(zylApp) << "the flatness map page is missing: line mode has nowhere to return";
        }
    } catch (const std::exception& e) {
        // The operator stays on this page with the line kept.
        logCaught(zylApp(), "returning to the flatness map", e);
    } catch (...) {
        logCaught(zylApp(), "returning to the flatness map");
    }
}

void TProstoliniowoscController::showLineMode()
{
    const TMainForm& f = m_form;
    const bool linia = f.Prostoliniowosc_Mapa_Plaskosci;
    setShown(TStraightnessControl::BackButton, linia);
    setShown(TStraightnessControl::LinePanel, linia && m_przegladanie);
    // Without these the browse view of a line offers no way to measure it.
    setShown(TStraightnessControl::LineRunButtons, linia && m_przegladanie);
    if (!linia || !m_przegladanie)
        return;
    const TSettingsValues& s = ProgramSettings();
    Q_EMIT lineItemsShown(StraightnessLineItems(s.Mapa_Plaskosci_Metoda, s.Mapa_Plaskosci_Liczba_Poziomych,
                                                s.Mapa_Plaskosci_Liczba_Pionowych, typ_pomiaru_rownoleglosc),
                          f.Cykl_Wyswietlany);
    Q_EMIT mapShown(f.Cykl_Wyswietlany);
}

// ---------------------------------------------------------------- live reading and re-measure

void TProstoliniowoscController::WyswietlanieWartoscPomiarowa(const TMeasuredValue& w)
{
    m_odczyt = w.Wartosc_Real;
    m_odczytX = w.Wartosc_X_Real;
    m_odczytY = w.Wartosc_Y_Real;
    if (activePageMeasurementIndex.load() != TPage::Straightness)
        return;
    m_ostatniOdczyt = w;
    const TProstoliniowosc_Metoda m = Method();
    // A 3D run shows its reading also while the beam is interrupted.
    if (!w.signalOk && m != _prost_3d)
        return;
    TDystans_Unit jednostka = TypDystansUnit(_typ_dystans, false);
    if (m == _prost_katowa || m == _prost_pitch)
        jednostka = TDystans_Unit(Kat_Unit.load());
    else if (m == _prost_wollaston)
        jednostka = Wollaston_Unit.load();
    // The base value the display shows, in mm (or arcseconds).
    double wartosc = w.Wartosc_Real;
    if (m == _prost_3d && measurement3DWithInterferometer.load() && Flaga_Przerwanej_Wiazki_Prost_3D.load()) {
        // The beam is interrupted: the position the next point is taken at,
        // one base length past the last point taken in the direction of the
        // run; in the display unit as every reading is.
        const TMainForm& f = m_form;
        const int c = f.Cykl_Wyswietlany;
        wartosc = 0.0;
        if (c >= 0 && c < f.Cykl.Count() && f.Cykl[c].Punkt.Count() > 0)
            wartosc = f.Cykl[c].Punkt[f.Cykl[c].Punkt.Count() - 1].Dystans
                      + StraightnessDistanceCoordinate.DirectionSign() * f.Dlugosc_Podstawka;
    }
    const TDystans_Unit ou = TypDystansUnit(_typ_odchylka, false);
    Q_EMIT readingShown(DystToDystUnit(jednostka, wartosc), digits(), DystToDystUnit(ou, w.Wartosc_Y_Real),
                        DystToDystUnit(ou, w.Wartosc_X_Real));
}

void TProstoliniowoscController::setRemeasurePoint(int punkt)
{
    m_domierzany = punkt >= 0 ? punkt : -1;
    Q_EMIT remeasureAvailable(m_przegladanie && Method() == _prost_3d, m_domierzany >= 0);
}

void TProstoliniowoscController::remeasurePicked(int punkt)
{
    setRemeasurePoint(punkt);
    if (m_domierzany >= 0)
        DomierzPunktMenuItemClick();
}

void TProstoliniowoscController::DomierzPunktMenuItemClick()
{
    TMainForm& f = m_form;
    if (m_pytanieDomierz || m_domierzany < 0 || Is_Pomiar_Start.load())
        return;
    const int n = m_domierzany;
    m_pytanieDomierz = true;
    const TMsgAnswer a = messenger().ask(TMsgKind::Question, L("CapLaserSysPomZYL", "ZYL Software"),
                                         L("ProstDomierzInfo", "Measure again point") + u' ' + QString::number(n + 1)
                                             + u'?',
                                         TMsgButtons::OkCancel);
    m_pytanieDomierz = false;
    if (a == TMsgAnswer::Cancel)
        return;
    // The displays show the transverse readings in µm.
    if (!PomiarProstoliniowoscDomierzPunkt3D(f.Cykl, Method(), f.Cykl_Wyswietlany, n, m_odczyt, m_odczytX * 1000.0,
                                             m_odczytY * 1000.0)) {
        ShowError(L("ProstDomierzError", "The point could not be measured again."));
        return;
    }
    // A point measured again is data not saved yet.
    f.Is_Zapisane = false;
    CopyRunsInto(f.Cykl, f.ProstoliniowoscNrPunktu);
    PunktX0 = 0;
    PunktX1 = -1;
    PunktY0 = 0;
    PunktY1 = -1;
    m_strzalka1 = m_strzalka2 = -1;
    ProstoliniowoscPrzegladanie();
}

} // namespace zyl
