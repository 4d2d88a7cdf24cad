/*
 * Evaluates the stored positioning runs and feeds the report view and the browse view.
 * PozycjonowanieRaportStart takes the full path: ocen trims the stored runs into m_evaluation, the
 * button states go out by signal, and WykresPozycjonowanieRaportWyswietl draws a copy that it then
 * leaves in PozycjonowanieCykl_tmp for the result table. Refresh skips the evaluation, so a change
 * to the stored runs needs a start or EvaluateRuns first. The handlers change the run shown, a
 * setting or the levelling end points and then go through one of these routines. The run shown
 * lives in the stores and the end points in globals, so both outlast a single redraw.
 */
#include "app/pages/positioning/positioningreportcontroller.h"

#include "app/mainstores.h"
#include "app/pages/positioninggrid.h"
#include "core/global.h"
#include "core/language.h"
#include "core/machinelimits.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/poskonfig.h"
#include "core/settings.h"
#include "core/textformat.h"
#include "core/units.h"
#include "link/signalthread.h"
#include "measure/positioning/positioningtext.h"
#include "ui/dialogs/skalowanieosi.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zyl {

namespace {

// The rotary flag is read at each call, so texts made after a switch between linear and rotary
// come out in the matching unit.
TDystans_Unit deviationUnit()
{
    return TypDystansUnit(_typ_odchylka, Is_Rotary_Pomiar.load());
}

// True means the caller may go on: no measurement is running, or the answer was something other
// than No. The function asks the question but does not stop the measurement itself.
bool Is_Pomiar_OK()
{
    if (!Is_Pomiar_Start.load())
        return true;
    return messenger().ask(TMsgKind::Warning, WyswietlString(QStringLiteral("ErrUwag"), QStringLiteral("Warning")),
                           WyswietlString(QStringLiteral("InfoAplTrakPom"),
                                          QStringLiteral("A measurement is running. Do you want to stop it?")),
                           TMsgButtons::YesNo)
           != TMsgAnswer::No;
}

} // namespace

TPozycjonowanieRaportController::TPozycjonowanieRaportController(TMainStores& stores, TPage::Id numerStrony,
                                                                 TPositioningReportShell shell, QObject* parent)
    : QObject(parent), m_stores(stores), m_numerStrony(numerStrony), m_shell(std::move(shell))
{
    // A stored index outside the list is pulled to its nearest end, so -1 becomes 0. The stored
    // setting keeps its value until UstawNorme writes a new one.
    m_norma = std::clamp(ProgramSettings().PozycjonowanieRaportNormaComboBox, 0, int(STANDARD_NAMES.size()) - 1);
    m_numerPunktu = ProgramSettings().PozycjonowanieRaportNumerPunktuMenuItem;
    // The measured points are shown until the parameters dialog says otherwise.
    m_stores.PositioningReportVisibility.PozycjonowanieRaportPomiaryDoPrzoduPointSeries_Active = true;
    m_stores.PositioningReportVisibility.PozycjonowanieRaportPomiaryDoTyluPointSeries_Active = true;
    WykresPozycjonowanieRaportNorma(m_stores.PositioningReportVisibility, Norma());
}

TPozycjonowanieRaportController::~TPozycjonowanieRaportController() = default;

// ---------------------------------------------------------------- state

bool TPozycjonowanieRaportController::aktywna() const
{
    return activePageMeasurementIndex.load() == m_numerStrony;
}

TNorma TPozycjonowanieRaportController::Norma() const
{
    return StandardFromIndex(m_norma);
}

// Null when the list is marked as unavailable, does not exist, or the index lies outside it, which
// covers the initial -1. The pointer is borrowed from the list's entry, so the caller must not
// delete it or keep it beyond that entry's life.
const TMachine* TPozycjonowanieRaportController::Maszyna() const
{
    const int i = m_maszyna;
    if (!m_maszynyDostepne || i < 0 || !MachineList || i >= MachineList->Count())
        return nullptr;
    return MachineList->MachineDB()[std::size_t(i)].get();
}

void TPozycjonowanieRaportController::UstawNorme(int indeks)
{
    // A Qt combo box reports -1 when nothing is selected; the standard in force and its stored
    // setting then stay as they are.
    if (indeks < 0)
        return;
    m_norma = indeks;
    ProgramSettings().PozycjonowanieRaportNormaComboBox = indeks;
}

bool TPozycjonowanieRaportController::menuChecked(const QString& nazwa, bool domyslnie) const
{
    return m_shell.menuChecked ? m_shell.menuChecked(nazwa, domyslnie) : domyslnie;
}

// Takes a snapshot of the settings, globals and visibility flags for one drawing, so the view gets
// its choices from one place. A new choice that affects the charts has to be copied here to reach
// them.
TReportDrawing TPozycjonowanieRaportController::rysowanie(int cykl, TTyp_Wykres widok) const
{
    TReportDrawing r;
    r.cykl = cykl;
    // Whatever is not _raport, _bez_zmian included, is drawn as the browse view. The caller tests
    // this mapped value, so such a redraw leaves the result table alone.
    r.widok = widok == _raport ? _raport : _przegladanie;
    r.norma = Norma();
    r.jednokierunkowy = Pozycjonowanie_Pomiar_Jednokierunkowy.load();
    r.poprzeczne = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    r.rotary = Is_Rotary_Pomiar.load();
    r.pointNumber = m_numerPunktu;
    r.allCycles = menuChecked(QStringLiteral("WszystkieCykleMenuItem"), ProgramSettings().WszystkieCykleMenuItem);
    r.statisticsKind = ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki;
    r.pointX0 = PunktX0;
    r.pointX1 = PunktX1;
    r.pointY0 = PunktY0;
    r.pointY1 = PunktY1;
    r.noref = noref;
    r.positionUnit = TypDystansUnit(_typ_dystans, r.rotary);
    r.deviationUnit = TypDystansUnit(_typ_odchylka, r.rotary);
    r.digitsMm = PozycjonowanieWyswietlaczMierzonaCyfry.load();
    r.flagi = m_stores.PositioningReportVisibility;
    r.flagsX = VisibilityX;
    r.flagsY = VisibilityY;
    r.yMinAuto = m_stores.PozycjonowanieRaportWykres_Y_Min_Auto;
    r.yMaxAuto = m_stores.PozycjonowanieRaportWykres_Y_Max_Auto;
    return r;
}

// ---------------------------------------------------------------- evaluation

QString RunsLeftOutText(const std::vector<TRunLeftOut>& pominiete)
{
    if (pominiete.empty())
        return {};
    QStringList cykle;
    // The empty run is tested first, then missing reverse values, and a differing point count is
    // what remains. Cycle counts from 0 and the text from 1: Cycle 2 with 10 points and 3 of them
    // without a reverse value gives "run 3 (no reverse value at 3 of 10 points)".
    for (const TRunLeftOut& r : pominiete) {
        const int nr = r.Cycle + 1;
        if (r.Points == 0)
            cykle << FormatTextV(WyswietlString(QStringLiteral("InfoPozCyklPusty"), QStringLiteral("run %d (no points)")),
                                 nr);
        else if (r.WithoutReverse > 0)
            cykle << FormatTextV(WyswietlString(QStringLiteral("InfoPozCyklBezPowrotu"),
                                                QStringLiteral("run %d (no reverse value at %d of %d points)")),
                                 nr, r.WithoutReverse, r.Points);
        else
            cykle << FormatTextV(WyswietlString(QStringLiteral("InfoPozCyklInnaLiczba"),
                                                QStringLiteral("run %d (%d points, the first run has %d)")),
                                 nr, r.Points, r.FirstRunPoints);
    }
    return FormatTextV(WyswietlString(QStringLiteral("InfoPozCyklePominiete"),
                                      QStringLiteral("Left out of the evaluation: %s")),
                       cykle.join(QStringLiteral(", ")));
}

void TPozycjonowanieRaportController::ocen()
{
    // Cleared first, so that with no stored runs, or when the check returns nothing, the
    // evaluation is empty and LiczbaCykli gives 0 instead of the count from the previous
    // evaluation.
    m_evaluation = TTrimmedCycles{};
    const TCykl& C = m_stores.Cykl;
    const TPositioningOptions o = TPositioningOptions::biezace();
    if (C.Count() > 0) {
        if (std::optional<TTrimmedCycles> w = PomiarPozycjonowanieSprawdzCykle(C, o))
            m_evaluation = std::move(*w);
    }
    // A reference, so the sign changes below stay in the evaluated copy. With both switches on
    // they cancel out: a held -3 turns to +3 and back to -3.
    TCykl& W = m_evaluation.Cykl;
    // Runs held with the opposite sign go back to the measured sign first.
    if (m_stores.IsReversedErrorSign)
        ReverseErrorSign(W);

    // The option to show deviations with the opposite sign acts here only.
    if (ProgramSettings().ReverseError)
        ReverseErrorSign(W);

    // Also a reference: the clamped index is written back to the stores. With 3 runs left an index
    // of 5 becomes 2. With none it is set to 0 directly, because std::clamp(c, 0, -1) would have
    // its bounds the wrong way round, which is undefined behaviour.
    std::int32_t& c = m_stores.Cykl_Wyswietlany;
    c = W.Count() > 0 ? std::clamp(c, 0, W.Count() - 1) : 0;

    m_leftOutText = RunsLeftOutText(m_evaluation.LeftOut);
    Q_EMIT pominieteZmienione(m_leftOutText);
}

void TPozycjonowanieRaportController::WykresPozycjonowanieRaportWyswietl(int cykl, TTyp_Wykres widok)
{
    TCykl W;
    // Each drawing starts from a fresh copy. Reversing m_evaluation itself would flip the sign
    // again at every redraw.
    W.Assign(m_evaluation.Cykl);
    // VDI 2617 states the deviations with the opposite sign of VDI/DGQ 3441.
    if (Norma() == _VDI_2617)
        ReverseErrorSign(W);
    const TReportDrawing r = rysowanie(cykl, widok);
    // The statistics in the stores are filled by rysuj, so the drawing has to come before the Ds
    // texts and the result table below. Without charts that step is skipped and the stores keep
    // the statistics they had.
    if (m_charts)
        m_last = m_charts->rysuj(W, r, m_stores);
    // What was evaluated stays for printing and the compensation tables.
    m_stores.PozycjonowanieCykl_tmp = std::move(W);
    if (r.poprzeczne)
        PozycjonowanieWyswietlDs();
    // The table reads PozycjonowanieCykl_tmp, so it can be computed only after the move above has
    // put the runs there. W must not be used from here on.
    if (r.widok == _raport)
        PozycjonowanieRaportWyswietlWyniki();
}

void TPozycjonowanieRaportController::PozycjonowanieRaportWyswietlWyniki()
{
    TResultOptions o = TResultOptions::FromProgramState(m_norma, Maszyna());
    o.jednostka = deviationUnit();
    // The zyl:: prefix is needed: an unqualified call would find this method, which hides the free
    // function of the same name.
    m_wyniki = zyl::PozycjonowanieRaportWyswietlWyniki(m_stores.PozycjonowanieCykl_tmp, o);
    Q_EMIT wynikiZmienione(m_wyniki);
}

// ---------------------------------------------------------------- start and views

void TPozycjonowanieRaportController::PozycjonowanieRaportStart(bool raport)
{
    if (m_shell.wylaczSygnal)
        m_shell.wylaczSygnal();
    // Comes before the states are filled in, because it sets the number of evaluated runs and
    // brings the displayed index into range, and the button states below depend on both.
    ocen();

    TRaportStanWidoku s;
    s.raport = raport;
    const bool rotary = Is_Rotary_Pomiar.load();
    s.os = rotary ? WyswietlString(QStringLiteral("InfoKat"), QStringLiteral("Angle"))
                  : WyswietlString(QStringLiteral("InfoDyst"), QStringLiteral("Distance"));
    s.jednokierunkowy = Pozycjonowanie_Pomiar_Jednokierunkowy.load();
    s.szerokoscScrollbar = m_stores.Szerokosc_Scrollbar;
    s.poprzeczne = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    const int n = LiczbaCykli();
    const int c = m_stores.Cykl_Wyswietlany;
    // With 3 runs and index 1 all four buttons are on. With one run both tests fail, as 0 > 0 and
    // 0 < 0 are false, and with no run the second becomes 0 < -1, so all four are off.
    s.pierwszy = s.poprzedni = c > 0;
    s.nastepny = s.ostatni = c < n - 1;
    s.przegladanieRaport = n > 0;
    // Runs can be deleted or added for the linear method only. Deleting needs at least one
    // evaluated run, while adding is possible from an empty store.
    const bool liniowa = Pozycjonowanie_Metoda.load() == _poz_liniowa;
    s.usun = liniowa && n > 0;
    s.dodaj = liniowa;
    s.tabelaOdchylek = menuChecked(QStringLiteral("TabelaOdchylekMenuItem"), ProgramSettings().TabelaOdchylekMenuItem);
    // Refresh and TabelaOdchylek decide by this flag, so it has to match the state sent out below.
    m_widokRaportu = raport;

    if (m_shell.tytulOkna)
        m_shell.tytulOkna(TytulOkna());
    if (m_shell.pokazStrone)
        m_shell.pokazStrone(m_numerStrony);
    Q_EMIT stanWidoku(s);
    measurementType3D(s.poprzeczne);

    if (raport) {
        // A start in the report view runs the standard's preset over the shared visibility flags
        // again. The browse view uses the flags as they stand.
        WykresPozycjonowanieRaportNorma(m_stores.PositioningReportVisibility, Norma());
        if (s.poprzeczne) {
            PositioningReportStandardXY(VisibilityX);
            PositioningReportStandardXY(VisibilityY);
        }
        WykresPozycjonowanieRaportWyswietl(c, _raport);
        Q_EMIT luzZmieniony(QString(), false);
    } else {
        WykresPozycjonowanieRaportWyswietl(c, _przegladanie);
        PozycjonowanieRaportWyswietlLuzZwrotny();
    }
    if (m_shell.odswiezMenuIStatus)
        m_shell.odswiezMenuIStatus();
    Q_EMIT pierwszaZakladka();
}

// Redraws from the last evaluation without running ocen. It suits changes of units, axes or flags,
// but not a change to the stored runs or to the ReverseError option.
void TPozycjonowanieRaportController::Refresh()
{
    WykresPozycjonowanieRaportWyswietl(m_stores.Cykl_Wyswietlany, m_widokRaportu ? _raport : _przegladanie);
}

// m_widokRaportu is left untouched, so a later Refresh still picks the view on screen. The runs
// come from the last evaluation, as ocen is not called here.
void TPozycjonowanieRaportController::DrawReportViewForDocument()
{
    WykresPozycjonowanieRaportNorma(m_stores.PositioningReportVisibility, Norma());
    if (Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load()) {
        PositioningReportStandardXY(VisibilityX);
        PositioningReportStandardXY(VisibilityY);
    }
    WykresPozycjonowanieRaportWyswietl(m_stores.Cykl_Wyswietlany, _raport);
}

// The means are filled while drawing, so ocen alone would leave the old ones in the stores; the
// redraw brings them up to date.
void TPozycjonowanieRaportController::EvaluateRuns()
{
    ocen();
    Refresh();
}

void TPozycjonowanieRaportController::TabelaOdchylek(bool widoczna)
{
    Q_EMIT tabelaOdchylekWidoczna(widoczna && !m_widokRaportu);
}

void TPozycjonowanieRaportController::PozycjonowanieRaportNormaComboBoxChange()
{
    // The settings reader chooses the stored standard before any page is
    // shown: only the preset follows then.
    if (!aktywna()) {
        WykresPozycjonowanieRaportNorma(m_stores.PositioningReportVisibility, Norma());
        return;
    }
    // On the active page a new standard leads to the report view, even when the browse view was
    // showing.
    PozycjonowanieRaportStart(true);
}

void TPozycjonowanieRaportController::PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick()
{
    m_stores.Cykl_Wyswietlany = 0;
    // Index 0 and -1 put the levelling line back to the full range, -1 standing for the last point
    // until a click replaces it with a real index. Reading, saving and exporting come through here
    // too, by way of showFirstCycle, and reset the end points of both charts.
    PunktX0 = 0;
    PunktX1 = -1;
    PunktY0 = 0;
    PunktY1 = -1;
    PozycjonowanieRaportStart(false);
}

void TPozycjonowanieRaportController::PozycjonowanieRaportPrzegladaniePoprzedniSpeedButtonClick()
{
    std::int32_t& c = m_stores.Cykl_Wyswietlany;
    if (c > 0)
        --c;
    PozycjonowanieRaportStart(false);
}

void TPozycjonowanieRaportController::PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick()
{
    std::int32_t& c = m_stores.Cykl_Wyswietlany;
    // The limit is the number of evaluated runs from the last ocen, not of stored ones, since runs
    // left out cannot be shown.
    if (c < LiczbaCykli() - 1)
        ++c;
    PozycjonowanieRaportStart(false);
}

void TPozycjonowanieRaportController::PozycjonowanieRaportPrzegladanieOstatniSpeedButtonClick()
{
    // With no runs LiczbaCykli() - 1 is -1, and std::max keeps the index at 0.
    m_stores.Cykl_Wyswietlany = std::max(LiczbaCykli() - 1, 0);
    PozycjonowanieRaportStart(false);
}

void TPozycjonowanieRaportController::PozycjonowanieRaportPrzegladanieButtonClick()
{
    // Goes back to the first run but, unlike the button for the first run, keeps the levelling end
    // points.
    m_stores.Cykl_Wyswietlany = 0;
    PozycjonowanieRaportStart(true);
}

void TPozycjonowanieRaportController::PozycjonowanieRaportPrzegladanieUsunButtonClick()
{
    const TMsgAnswer odp = messenger().ask(
        TMsgKind::Warning, WyswietlString(QStringLiteral("ErrUwag"), QStringLiteral("Warning")),
        WyswietlString(QStringLiteral("InfoKasAktualCykl"), QStringLiteral("Do you want to delete the cycle shown?")),
        TMsgButtons::YesNo);
    if (odp != TMsgAnswer::Yes)
        return;
    std::int32_t& c = m_stores.Cykl_Wyswietlany;
    const int n = LiczbaCykli();
    // The displayed index counts evaluated runs, so it is checked against them and their source
    // table before use. If it does not fit, nothing is deleted and the view returns to the first
    // run.
    if (n == 0 || c < 0 || c >= n || std::size_t(c) >= m_evaluation.SourceCycle.size()) {
        c = 0;
    } else {
        // Translates the evaluated index into the stored one. If stored run 1 of runs 0 to 3 was
        // left out, the table holds 0, 2, 3, and deleting displayed run 1 removes stored run 2.
        // Using c directly would delete the wrong run.
        const int zrodlo = m_evaluation.SourceCycle[std::size_t(c)];
        if (zrodlo >= 0 && zrodlo < m_stores.Cykl.Count()) {
            m_stores.Cykl.Delete(zrodlo);
            // The measurement on screen no longer matches any file.
            m_stores.Is_Zapisane = false;
        }
        // n was counted before the deletion, so n - 2 is the last index afterwards. With 4 runs,
        // deleting index 3 shows 2 and deleting 2 shows 1, the run before in both cases. Index 0
        // stays, and a single run gives -1, raised to 0. The start below evaluates again and
        // clamps once more, as the trimming may change the count.
        const int ostatni = n - 2;
        if (c > ostatni)
            c = std::max(ostatni, 0);
        else if (c > 0)
            --c;
    }
    PozycjonowanieRaportStart(false);
}

void TPozycjonowanieRaportController::PozycjonowanieRaportPrzegladanieDodajButtonClick()
{
    // An answer other than _cykl_pomiar or _cykl_plik adds nothing, and the page stays as it is.
    const TWstawCykl skad = m_hooks.WstawCyklOn ? m_hooks.WstawCyklOn() : WstawCyklOn();
    if (skad == _cykl_pomiar) {
        if (m_hooks.NextCycle)
            m_hooks.NextCycle();
    } else if (skad == _cykl_plik) {
        if (m_shell.otworzDodajac)
            m_shell.otworzDodajac();
    }
}

void TPozycjonowanieRaportController::PozycjonowanieRaportPrzegladanieWrocButtonClick()
{
    if (!m_hooks.PozycjonowanieStop) {
        // The measurement page keeps its own targets; show it as it is.
        if (m_shell.pokazStrone)
            m_shell.pokazStrone(TPage::Positioning);
        return;
    }
    // The stored targets are overwritten with their corrected values, and this has to happen
    // before PozycjonowanieStop is called. The path without that hook returns earlier and so
    // leaves them unchanged.
    if (menuChecked(QStringLiteral("PunktyListaMenuItem"), ProgramSettings().PunktyListaMenuItem))
        for (TP& p : m_stores.Punkty)
            p.Dystans = PozKorygujWyswietlanie(p.Dystans);
    m_hooks.PozycjonowanieStop();
}

void TPozycjonowanieRaportController::PozycjonowanieRaportPrzegladanieMenuButtonClick()
{
    // Qt keeps override cursors on a stack and each restore removes one, so the loop runs until
    // none is left.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (m_stores.Is_MPS) {
        if (!Is_Pomiar_OK())
            return;
        // The axis store is overwritten only by runs that pass the check; otherwise it keeps its
        // earlier runs. An axis that is neither X nor Y goes to CyklZ.
        if (Is_PomiarPozycjonowanie_OK(m_stores.Cykl)) {
            TCykl& cel = MPS_os == _os_X ? m_stores.CyklX : MPS_os == _os_Y ? m_stores.CyklY : m_stores.CyklZ;
            cel.Assign(m_stores.Cykl);
            m_stores.Is_Zapisane = false;
        }
        if (m_hooks.MPSStart)
            m_hooks.MPSStart();
        else if (m_shell.pokazStrone)
            m_shell.pokazStrone(TPage::Mps);
        return;
    }
    // The save question comes up only after the one about a running measurement has been passed.
    // Both come before any change of state, so a refusal leaves the page and the rotary flag as
    // they were.
    if (!Is_Pomiar_OK() || !Is_PozycjonowanieZapis_OK())
        return;
    // The start and second point of the positioning page are kept for the
    // axis kind they were entered for.
    const bool rotary = Is_Rotary_Pomiar.load();
    if (m_shell.zapamietajPunktyStartowe)
        m_shell.zapamietajPunktyStartowe(rotary);
    // The flag is cleared after the start points have been handed over, and the local copy keeps
    // the axis kind they belong to.
    if (rotary)
        Is_Rotary_Pomiar = false;
    if (m_hooks.SetRotaryMeasurementOff)
        m_hooks.SetRotaryMeasurementOff();
    if (m_shell.pokazStrone)
        m_shell.pokazStrone(TPage::Menu);
}

void TPozycjonowanieRaportController::PozycjonowanieRaportParametryButtonClick()
{
    const bool ok = m_hooks.ParametersOn ? m_hooks.ParametersOn(m_stores.PositioningReportVisibility)
                                        : WykresPozycjonowanieRaportParametryOn(
                                              m_stores.PositioningReportVisibility, BandFactor(Norma()));
    // A redraw is enough, and a full start would be wrong here: in the report view it would run
    // the standard's preset over the flags just chosen. A cancelled dialog draws nothing.
    if (ok)
        Refresh();
}

void TPozycjonowanieRaportController::PozycjonowanieRaportNumerPunktuMenuItemClick()
{
    m_numerPunktu = true;
    // The two settings are written as a pair with opposite values, here and in the handler for the
    // distance, so that exactly one of the menu items is in force.
    ProgramSettings().PozycjonowanieRaportNumerPunktuMenuItem = true;
    ProgramSettings().PozycjonowanieRaportDystansMenuItem = false;
    Refresh();
}

void TPozycjonowanieRaportController::PozycjonowanieRaportDystansMenuItemClick()
{
    m_numerPunktu = false;
    ProgramSettings().PozycjonowanieRaportNumerPunktuMenuItem = false;
    ProgramSettings().PozycjonowanieRaportDystansMenuItem = true;
    Refresh();
}

void TPozycjonowanieRaportController::PozycjonowanieRaportOsYMenuItemClick(IChartAxisView& os)
{
    bool& autoMax = m_stores.PozycjonowanieRaportWykres_Y_Max_Auto;
    bool& autoMin = m_stores.PozycjonowanieRaportWykres_Y_Min_Auto;
    if (m_hooks.SkalowanieOsiOn)
        m_hooks.SkalowanieOsiOn(os, autoMax, autoMin);
    else
        SkalowanieOsiOn(os, 1, _dystans, autoMax, autoMin);
    // Redraws whatever the dialog returned, since the two automatic flags are passed by reference
    // and its result is not looked at.
    Refresh();
}

// Compares the click with each mean point in the unit of the axis: the point number j + 1, or the
// target converted to the displayed unit. With point numbers, x = 2.4 lies 1.4, 0.4 and 0.6 from
// the first three points, so index 1 is taken. On a tie the lower index wins, and with no means
// nothing happens.
void TPozycjonowanieRaportController::KliknietoLinieCyklu(bool osX, double x)
{
    const TDystans_Unit u = TypDystansUnit(_typ_dystans, Is_Rotary_Pomiar.load());
    int najblizszy = -1;
    double odleglosc = std::numeric_limits<double>::infinity();
    for (int j = 0; j < m_stores.Srednia.Count(); ++j) {
        const double xj = m_numerPunktu ? double(j + 1) : DystToDystUnit(u, m_stores.Srednia[j].Dystans);
        if (std::fabs(xj - x) < odleglosc) {
            odleglosc = std::fabs(xj - x);
            najblizszy = j;
        }
    }
    if (najblizszy >= 0)
        PozycjonowanieRaportPomiarDoPrzoduLineSeriesClickPointer(osX, najblizszy);
}

void TPozycjonowanieRaportController::PozycjonowanieRaportPomiarDoPrzoduLineSeriesClickPointer(bool osX, int i)
{
    // References to the globals of the chart clicked, so the new end point reaches the drawing
    // through rysowanie and stays for later redraws.
    std::int32_t& p0 = osX ? PunktX0 : PunktY0;
    std::int32_t& p1 = osX ? PunktX1 : PunktY1;
    const int n = m_stores.Srednia.Count();
    if (i < 0 || i >= n)
        return;
    if (p1 == -1)
        p1 = n - 1;
    // The end point nearer to the click moves, and a tie moves p1. With 11 points and ends 0 and
    // 10, a click at 3 moves p0 to 3, since 3 is less than 7, while a click at 5 would move p1 to
    // 5.
    if (p1 >= p0) {
        if (std::abs(i - p0) < std::abs(i - p1))
            p0 = i;
        else
            p1 = i;
    } else if (i > 0) {
        p1 = i;
    }
    WykresPozycjonowanieRaportWyswietl(m_stores.Cykl_Wyswietlany, _bez_zmian);
}

void TPozycjonowanieRaportController::PozycjonowanieRaportOdchylkaStringGridMouseUp(int kolumna)
{
    // Clicks in the grid are ignored while a measurement runs, so noref cannot change under it.
    if (Is_Pomiar_Start.load())
        return;
    if (kolumna == 0) {
        noref = !noref;
        WykresPozycjonowanieRaportWyswietl(m_stores.Cykl_Wyswietlany, _bez_zmian);
    } else if (kolumna == 1 || kolumna == 2) {
        WykresPozycjonowanieRaportWyswietl(m_stores.Cykl_Wyswietlany, _bez_zmian);
    }
}

void TPozycjonowanieRaportController::PozycjonowanieRaportWyswietlLuzZwrotny()
{
    if (Pozycjonowanie_Pomiar_Jednokierunkowy.load()) {
        Q_EMIT luzZmieniony(QString(), false);
        return;
    }
    const TDystans_Unit u = deviationUnit();
    // Taken from m_evaluation and not from the drawn copy, so the VDI 2617 reversal does not act
    // on the backlash. A run without a result shows "--" in place of a number.
    const TOutcome luz = LuzZwrotnyAvg(m_evaluation.Cykl, m_stores.Cykl_Wyswietlany);
    Q_EMIT luzZmieniony(WyswietlString(QStringLiteral("InfoLuzZwrot"), QStringLiteral("Backlash"))
                            + QStringLiteral(": ") + (luz ? DystToStr(u, *luz) : QStringLiteral("--"))
                            + QLatin1Char(' ') + DystUnitText(u),
                        true);
}

void TPozycjonowanieRaportController::PozycjonowanieWyswietlDs()
{
    TMainStores& f = m_stores;
    Ds3DMax(f.forwardH, f.backwardH, f.forwardV, f.backwardV, f.Cykl_Wyswietlany, LiczbaCykli(), f.SredniaXx,
            f.SredniaYy);
    // A one-way test has no reverse straightness: its zeros are no readings.
    if (RunsForwardOnly())
        f.backwardH = f.backwardV = TPozycjonowanieDs3D{};
    const TDystans_Unit u = deviationUnit();
    const QString jt = QLatin1Char(' ') + DystUnitText(u);
    auto wartosc = [&](double v) -> QString { return DystToStr(u, v) + jt; };
    auto tekst = [&](const TPozycjonowanieDs3D& d, bool wPrzod) -> QString {
        const QString kierunek = wPrzod ? WyswietlString(QStringLiteral("InfoWPrzod"), QStringLiteral("Forward"))
                                        : WyswietlString(QStringLiteral("InfoWTyl"), QStringLiteral("Reverse"));
        // Extremes still at the kNotMeasuredYet bounds mean that no reading has come in, so the
        // text shows kNoValue instead of the bounds themselves.
        if (d.max > -kNotMeasuredYet && d.min < kNotMeasuredYet)
            return kierunek + QStringLiteral(": Min:") + wartosc(d.min) + QStringLiteral("  Max:") + wartosc(d.max)
                   + QStringLiteral("  Ds: ") + wartosc(d.ds);
        return kierunek + QStringLiteral(": Ds: ") + kNoValue.toString();
    };
    // The order has to match the signal's parameters: H fills the two X texts and V the two Y
    // texts, forward before reverse. All four are strings, so the compiler would not notice a
    // swap.
    Q_EMIT dsZmienione(tekst(f.forwardH, true), tekst(f.backwardH, false), tekst(f.forwardV, true),
                       tekst(f.backwardV, false));
}

// True lets the caller leave the page. There is no question when the runs fail the check or are
// already saved. No goes on without saving, Cancel stays, and Yes goes on only if the save reports
// success, so without a save routine it gives false.
bool TPozycjonowanieRaportController::Is_PozycjonowanieZapis_OK()
{
    if (!Is_PomiarPozycjonowanie_OK(m_stores.Cykl) || m_stores.Is_Zapisane)
        return true;
    const TMsgAnswer odp = messenger().ask(
        TMsgKind::Warning, WyswietlString(QStringLiteral("ErrUwag"), QStringLiteral("Warning")),
        WyswietlString(QStringLiteral("InfoPomNieZap"),
                       QStringLiteral("The measurement has not been saved. Do you want to save it?")),
        TMsgButtons::YesNoCancel);
    if (odp == TMsgAnswer::Cancel)
        return false;
    // Runs the operator wants kept are never dropped by a save that did not
    // happen (Cancel in the machine data or the file dialog, a failed write).
    if (odp == TMsgAnswer::Yes)
        return m_shell.zapiszJako && m_shell.zapiszJako();
    return true;
}

// ---------------------------------------------------------------- files

TPositioningFileStores TPozycjonowanieRaportController::fileStoresOf()
{
    TMainStores& f = m_stores;
    // The members are filled by position, so this list must follow the order in which the struct
    // declares them. Neighbours of the same type, such as the two automatic axis flags, could be
    // swapped without a compile error.
    return TPositioningFileStores{f.Cykl,
                                     f.Punkty,
                                     f.Dane_Maszyna,
                                     f.Is_Zapisane,
                                     f.Cykl_Wyswietlany,
                                     f.IsReversedErrorSign,
                                     f.PozycjonowanieRaportWykres_Y_Min_Auto,
                                     f.PozycjonowanieRaportWykres_Y_Max_Auto,
                                     f.Lista_Pliki_Pozycjonowanie,
                                     f.Lista_Pliki_Rotary};
}

void TPozycjonowanieRaportController::measurementType3D(bool jest3D)
{
    if (m_hooks.MeasurementType3D)
        m_hooks.MeasurementType3D(jest3D);
    else if (m_shell.measurementType3D)
        m_shell.measurementType3D(jest3D);
}

bool TPozycjonowanieRaportController::OdczytDanych(const QString& path, bool dodaj)
{
    TPositioningFileStores st = fileStoresOf();
    const TPositioningReadResult w = PozycjonowanieOdczytDanych(st, path, dodaj);
    // A file not taken (its message shown) leaves the page as it was.
    if (!w.przyjeto())
        return false;
    // The selector and the start point are set before showFirstCycle, because that call evaluates
    // and draws the new runs at once. A file without a start point leaves the one in force.
    measurementType3D(w.selector3D);
    if (w.punktStartowy)
        Dystans_Punkt_Startowy = *w.punktStartowy;
    showFirstCycle();
    return true;
}

bool TPozycjonowanieRaportController::SaveDataFile(const QString& path)
{
    TPositioningFileStores st = fileStoresOf();
    TPositioningSaveOptions o;
    o.separator = decimalSeparator();
    o.selector3D = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    // The outcome is kept before the view starts again. The page returns to the first run in the
    // browse view even when the write has failed.
    const bool ok = PozycjonowanieZapisDanych(st, path, false, o);
    showFirstCycle();
    return ok;
}

bool TPozycjonowanieRaportController::ExportData(const QString& path)
{
    TPositioningFileStores st = fileStoresOf();
    TPositioningSaveOptions o;
    o.separator = decimalSeparator();
    o.selector3D = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    // Captures nothing: the end points are globals and are read when the writer calls this.
    o.prepareStatistics = [](const TCykl& runs, TCykl& levelled) {
        PozycjonowaniePrzygotujStatystyke(runs, levelled, ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki, PunktX0,
                                          PunktX1, PunktY0, PunktY1);
    };
    // Has to run before showFirstCycle, which resets the end points to 0 and -1; in the other
    // order the exported statistics would lose the levelling range chosen by the user.
    const bool ok = PozycjonowanieZapisDanych(st, path, true, o);
    showFirstCycle();
    return ok;
}

QString TPozycjonowanieRaportController::TytulOkna() const
{
    // The title shows the name without its folder, so /data/axis.pos gives axis.pos. A missing
    // name routine and an empty path both lead to the text for an untitled file.
    QString plik = m_shell.nazwaPliku ? QFileInfo(m_shell.nazwaPliku()).fileName() : QString();
    if (plik.isEmpty())
        plik = WyswietlString(QStringLiteral("CapBezNazwy"), QStringLiteral("untitled"));
    return WyswietlString(QStringLiteral("CapLaserSysPomZYL"), QStringLiteral("ZYL Software")) + QStringLiteral(" - ")
           + WyswietlString(QStringLiteral("CapPoz"), QStringLiteral("Positioning")) + QStringLiteral(" - ") + plik;
}

} // namespace zyl
