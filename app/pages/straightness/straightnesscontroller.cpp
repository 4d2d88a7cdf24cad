#include "app/pages/straightness/straightnesscontroller.h"
#include "app/pages/measurementhooks.h"

#include "app/dialogs/straightnessoptics.h"
#include "app/dialogs/straightnessparameters.h"
#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/simulatorplacement.h"
#include "app/page.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/log.h"
#include "app/menucommands.h"
#include "app/pages/linear/linearcontroller.h"
#include "core/global.h"
#include "core/language.h"
#include "core/machinedata.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/headio.h"
#include "link/meteothread.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "measure/straightness/flatnessmap.h"

#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace zyl {

TProstoliniowoscController::TProstoliniowoscController(TMainForm& form, QObject* parent)
    : QObject(parent),
      m_form(form),
      m_pageRun(form, {[this] { m_hooks.weatherFinish(); }, [this] { runStopped(); },
                       [this] { return runMeasured(m_form.Cykl_Wyswietlany); },
                       [this] { m_hooks.signCalibrationUndefined(); }})
{
    qRegisterMetaType<TStraightnessControl>();
    qRegisterMetaType<TStraightnessChartData>();
    qRegisterMetaType<TStraightnessGridRow>();
    m_dostepna.fill(true);
    m_step = std::make_shared<TStraightnessCapture>(*this);
    m_startTimer = new QTimer(this);
    m_startTimer->setObjectName(QStringLiteral("ProstoliniowoscStartAutoZaliczaniaPunktowTimer"));
    m_startTimer->setInterval(100);
    connect(m_startTimer, &QTimer::timeout, this,
            &TProstoliniowoscController::ProstoliniowoscStartAutoZaliczaniaPunktowTimerTimer);
    m_acceptTimer = new QTimer(this);
    m_acceptTimer->setObjectName(QStringLiteral("ProstoliniowoscAutoZaliczaniePunktowTimer"));
    connect(m_acceptTimer, &QTimer::timeout, this,
            &TProstoliniowoscController::ProstoliniowoscAutoZaliczaniePunktowTimerTimer);
    setHooks({});
}

TProstoliniowoscController::~TProstoliniowoscController() = default;

void TProstoliniowoscController::setHooks(TStraightnessPageHooks h)
{
    FillMeasurementHooks(h, m_form);
    if (!h.signalAccept)
        h.signalAccept = [] { return OdczytSygnaluZalicz(); };
    if (!h.parametersDialog)
        h.parametersDialog = [this](int typ) {
            TStraightnessParametersHooks d;
            d.mayDiscardUnsavedCycles = [this] { return Is_ProstoliniowoscZapis_OK(true); };
            d.typeListChanged = [this](int item) { ProstoliniowoscParmetryWyborComboBoxChange(item); };
            d.backToMenu = [this] { ProstoliniowoscCyklMenuButtonClick(); };
            return AngularOpticsOn(m_form, typ, std::move(d));
        };
    if (!h.opticsCoefficientDialog)
        h.opticsCoefficientDialog = [this] { return ProstoliniowoscWspolczynnikiOn(m_form, false); };
    if (!h.signCalibrationUndefined)
        h.signCalibrationUndefined = [this] {
            if (TMenuCommands* m = PoleceniaMenu(m_form))
                m->StraightnessChangeSignCalibrationStatus(_scs_undefined);
            else
                ProstoliniowoscCalibrationSign = _scs_undefined;
        };
    if (!h.resetXY)
        h.resetXY = [](TXY_Reset r) { return OdczytSygnaluResetXY(r); };
    if (!h.simulatorShown)
        h.simulatorShown = [this](bool widoczne) {
            if (!Is_Symulacja.load())
                return;
            QWidget* okno = SimulatorWindowOf(m_form);
            if (!okno)
                return;
            if (!widoczne) {
                okno->hide();
            } else if (!okno->isVisible()) {
                okno->show();
                okno->raise();
            }
        };
    m_hooks = std::move(h);
}

// ---------------------------------------------------------------- helpers

void TProstoliniowoscController::setShown(TStraightnessControl k, bool on)
{
    m_widoczna[std::size_t(k)] = on;
    Q_EMIT controlVisible(k, on);
}

void TProstoliniowoscController::setEnabledState(TStraightnessControl k, bool on)
{
    m_dostepna[std::size_t(k)] = on;
    Q_EMIT controlEnabled(k, on);
}

void TProstoliniowoscController::setText(TStraightnessControl k, const QString& t)
{
    Q_EMIT controlText(k, t);
}

bool TProstoliniowoscController::wyslij(int cel, int rozkaz, int dane_h, int dane_l)
{
    return m_form.hooks().sendFrame(cel, rozkaz, dane_h, dane_l);
}

void TProstoliniowoscController::Zerowanie()
{
    m_hooks.zeroing();
}

bool TProstoliniowoscController::zaznaczone(const char* pozycja) const
{
    const QAction* a = m_form.menuItem(QString::fromLatin1(pozycja));
    return a && a->isChecked();
}

TStraightnessStores TProstoliniowoscController::stores()
{
    return {m_form.Cykl, m_form.Prostoliniowosc, m_form.ProstoliniowoscNrPunktu};
}

int TProstoliniowoscController::liczbaCykli() const
{
    return std::max(1, int(Prostoliniowosc_Liczba_Cykl));
}

void TProstoliniowoscController::PomiarKasuj(int numer_cyklu)
{
    TStraightnessStores s = stores();
    // A line of a map empties that line alone and keeps the map's layout.
    if (m_form.Prostoliniowosc_Mapa_Plaskosci && numer_cyklu >= 0)
        PomiarMapaPlaskosciKasuj(s, numer_cyklu);
    else
        PomiarProstoliniowoscKasuj(s, numer_cyklu, liczbaCykli());
}

void TProstoliniowoscController::restoreBaseLength()
{
    // A file read replaced the base length with its own step; the settings
    // must not keep it.
    if (m_dlugoscZPliku && old_dlugosc_podstawki_wczytaj_plik > 0.0)
        m_form.Dlugosc_Podstawka = old_dlugosc_podstawki_wczytaj_plik;
    m_dlugoscZPliku = false;
}

int TProstoliniowoscController::MethodItem() const
{
    switch (ProgramSettings().Prostoliniowosc_Metoda) {
    case _prost_katowa: return kTypeAngular;
    case _prost_wollaston: return kTypeWollaston;
    case _prost_pitch: return kTypePitch;
    case _prost_3d: return measurement3DWithInterferometer.load() ? kType3D : kType3DAbs;
    }
    return kTypeAngular;
}

void TProstoliniowoscController::showWindowTitle()
{
    QString metoda;
    switch (ProgramSettings().Prostoliniowosc_Metoda) {
    case _prost_katowa: metoda = L("InfoKatowa", "Angular"); break;
    case _prost_wollaston: metoda = L("InfoWoll", "Wollaston"); break;
    case _prost_3d: metoda = L("Info3D", "3D"); break;
    case _prost_pitch: metoda = L("InfoPitch", "Pitch/Yaw"); break;
    }
    const QString rodzaj = DynamicStraightness.load() ? L("CapDynProsto", "Dynamic straightness")
                                                      : L("CapProsto", "Straightness");
    Q_EMIT windowTitleShown(L("CapLaserSysPomZYL", "ZYL Software") + QStringLiteral(" - ") + rodzaj
                            + QStringLiteral(" - ") + L("InfoMetPom", "Measurement method") + QStringLiteral(": ")
                            + metoda);
    setShown(TStraightnessControl::HorizontalChart, ProgramSettings().Prostoliniowosc_Metoda == _prost_3d);
}

// ---------------------------------------------------------------- entering

void TProstoliniowoscController::AfterPagesCreated(TPage& strona)
{
    if (auto* menu = m_form.pageOf<TMenuPage>()) {
        menu->PodlaczKlawisz(TMenuKlawisz::Prostoliniowosc, &strona, [this] { MenuProstoliniowoscBitBtnClick(); });
        menu->PodlaczKlawisz(TMenuKlawisz::Pitch, &strona, [this] { MenuPitchBitBtnClick(); });
    }
}

void TProstoliniowoscController::MenuProstoliniowoscBitBtnClick(bool odUzytkownika)
{
    wejscie(odUzytkownika, false);
}

void TProstoliniowoscController::MenuPitchBitBtnClick()
{
    ProgramSettings().Prostoliniowosc_Metoda = _prost_pitch;
    wejscie(true, true);
}

void TProstoliniowoscController::pierwszeUruchomienieKatowe()
{
    if (ProgramSettings().Prostoliniowosc_Metoda == _prost_katowa && PierwszeUruchomienieProstoliniowosciKatowe) {
        m_hooks.opticsCoefficientDialog();
        // Confirmed or not, it is asked once.
        PierwszeUruchomienieProstoliniowosciKatowe = false;
    }
}

void TProstoliniowoscController::wejscie(bool odUzytkownika, bool pitch)
{
    ++ProgramSettings().Statystyki.Prostoliniowosc;
    m_form.Prostoliniowosc_Mapa_Plaskosci = false;
    restoreBaseLength();
    old_dlugosc_podstawki_wczytaj_plik = m_form.Dlugosc_Podstawka;
    m_form.Cykl_Wyswietlany = 0;
    PomiarKasuj(-1);
    m_form.ProstoliniowoscNrPunktu.Clear();
    // The page holds no file now: nothing may still quote the one opened.
    m_form.Pliki().OpenDialog.FileName.clear();
    setShown(TStraightnessControl::CyclePanel, false);
    // Without the level the method is chosen in the parameters dialog.
    setEnabledState(TStraightnessControl::MethodCombo, IsTiltorConnected.load());
    m_przegladanie = false;
    showAcceptance();
    ProstoliniowoscMenu(false);
    if (!pitch) {
        // Which angular optics is mounted is asked before the first angular
        // measurement; the operator's entry starts the sign calibration anew.
        pierwszeUruchomienieKatowe();
        if (odUzytkownika)
            m_hooks.signCalibrationUndefined();
    }
    if (odUzytkownika)
        ProstoliniowoscUstawTypKorekty();
}

void TProstoliniowoscController::showAcceptance()
{
    // Automatic acceptance belongs to dynamic straightness only.
    int& metoda = ProstoliniowoscMetodaZaliczaniaPunktow;
    if (metoda < 0 || metoda > 2 || (metoda == 0 && !DynamicStraightness.load()))
        metoda = 2;
    // The Measurement menu and the parameters dialog show this page's
    // acceptance, not the one another page left ticked.
    if (QAction* a = m_form.menuItem(QString::fromLatin1(kAcceptanceMenuItems[std::size_t(metoda)]))) {
        a->setCheckable(true);
        a->setChecked(true);
    }
}

void TProstoliniowoscController::AcceptanceChosen(int metoda)
{
    if (metoda < 0 || metoda > 2)
        return;
    ProstoliniowoscMetodaZaliczaniaPunktow = metoda;
    // Points taken by hand or by time are no dynamic straightness.
    if (metoda != 0)
        DynamicStraightness.store(false);
    showAcceptance();
    showWindowTitle();
    WykresProstoliniowoscWyswietl(m_form.Cykl_Wyswietlany, true);
    m_form.UstawMenu();
}

TTyp_Pomiar StraightnessReadingType(TProstoliniowosc_Metoda m)
{
    return m == _prost_wollaston ? _wollaston : m == _prost_3d ? _dystans : _kat;
}

void TProstoliniowoscController::ProstoliniowoscMenu(bool reset)
{
    Typ_Pomiar.store(StraightnessReadingType(ProgramSettings().Prostoliniowosc_Metoda));
    PomiarKasuj(m_form.Cykl_Wyswietlany);
    m_pageRun.drop();
    ProstoliniowoscStart();
    if (reset)
        m_hooks.signCalibrationUndefined();
}

void TProstoliniowoscController::Restart()
{
    if (runMeasured(m_form.Cykl_Wyswietlany)) {
        if (m_przegladanie)
            ProstoliniowoscPrzegladanie();
        else
            ProstoliniowoscStart();
        m_hooks.signCalibrationUndefined();
        return;
    }
    ProstoliniowoscMenu(true);
}

void TProstoliniowoscController::ProstoliniowoscStart()
{
    TMainForm& f = m_form;
    const TProstoliniowosc_Metoda metoda = ProgramSettings().Prostoliniowosc_Metoda;
    const bool biegnie = Is_Pomiar_Start.load();
    m_hooks.signalOn();
    // The signal thread takes the angle from the level while it is linked.
    IsTiltorMeasurement.store(IsTiltorConnected.load());
    wyslij(176, 50, 0, 1);
    if (f.page(TPage::Straightness) && activePageMeasurementIndex.load() != TPage::Straightness)
        f.ChangeMeasurementPage(TPage::Straightness);
    // A head that cannot measure shows no reading: the last one would pass
    // for a live value beside the head's message.
    if (!Is_System.load() || !Is_Glowica_Ok()) {
        setShown(TStraightnessControl::Display, false);
        setShown(TStraightnessControl::SignButtons, false);
    }
    setShown(TStraightnessControl::ChartReadings, false);
    setShown(TStraightnessControl::AveragingLabel, false);
    m_przegladanie = false;
    Q_EMIT promptShown(QString());
    PunktX0 = 0;
    PunktX1 = -1;
    PunktY0 = 0;
    PunktY1 = -1;
    m_strzalka1 = m_strzalka2 = -1;
    showAcceptance();
    Flaga_Przerwanej_Wiazki_Prost_3D.store(false);
    setShown(TStraightnessControl::OpticsPanel, metoda == _prost_katowa || metoda == _prost_pitch);
    setEnabledState(TStraightnessControl::OpticsPanel, true);
    setShown(TStraightnessControl::PrintButtons, false);
    setShown(TStraightnessControl::StartButton, false);
    setShown(TStraightnessControl::ZeroButton, false);
    setShown(TStraightnessControl::AcceptButton, false);
    setShown(TStraightnessControl::MenuButton, !f.Prostoliniowosc_Mapa_Plaskosci);
    setShown(TStraightnessControl::BrowseButtons, false);
    // Next, Repeat and Report belong between cycles: during a run they would
    // leave it half taken. The run's stop offers them again.
    if (biegnie)
        setShown(TStraightnessControl::CyclePanel, false);
    showLineMode();
    setShown(TStraightnessControl::DeviationGrid, zaznaczone("TabelaOdchylekMenuItem"));
    m_osAuto[0][0] = m_osAuto[0][1] = m_osAuto[1][0] = m_osAuto[1][1] = true;
    m_domierzany = -1;
    Q_EMIT remeasureAvailable(false, false);
    setText(TStraightnessControl::StartButton, L("InfoStartBut", "Start"));
    setText(TStraightnessControl::MessageLabel, QStringLiteral("..."));
    const bool abs3D = MethodItem() == kType3DAbs;
    wyslij(176, 187, abs3D ? 1 : 0, 0);
    Q_EMIT methodItemShown(MethodItem());
    // A line of a map keeps the optics page 10 set, the map's: of the
    // buttons only the right VX2 stays usable there.
    Q_EMIT opticsShown(ProstoliniowoscTypKorekty.load());
    Q_EMIT lineOpticsLocked(f.Prostoliniowosc_Mapa_Plaskosci);
    Q_EMIT opticsCheckShown(false);
    showWindowTitle();
    // The sign of the angular readings is calibrated on the optics.
    const bool katowa = metoda == _prost_katowa || metoda == _prost_pitch;
    setShown(TStraightnessControl::SignCalibrationButton, katowa);
    Q_EMIT arrowErrorShown(katowa);
    // The reading's unit caption and the chart readings' digits.
    f.UstawJednostki();
    WykresProstoliniowoscWyswietl(f.Cykl_Wyswietlany, false);
    // A map that holds measured lines keeps the sign and coefficient they
    // were measured with: a run of others is refused at its start.
    const bool opticsMapy = f.Prostoliniowosc_Mapa_Plaskosci && mapHoldsOtherLine(-1);
    if (!opticsMapy)
        ProstoliniowoscZnakKorekrty.store(LinearMinusSign() ? -1 : 1);
    setEnabledState(TStraightnessControl::OpticsConfigButton, true);
    if (!Is_System.load()) {
        setText(TStraightnessControl::MessageLabel, L("InfoBrakInterf", "No connection with the laser head"));
        setShown(TStraightnessControl::MessageLabel, true);
        setShown(TStraightnessControl::Display, false);
        return;
    }
    wyslij(176, 58, 0, 0);
    wyslij(176, 101, Usrednianie.load(), 0);
    // The menu page switched the weather station off.
    m_hooks.weatherOn();
    wyslij(176, 73, 0, 0);
    m_hooks.wait(100);
    if (Is_Glowica_Ok()) {
        setShown(TStraightnessControl::MessageLabel, false);
        setShown(TStraightnessControl::Display, true);
        setShown(TStraightnessControl::ChartReadings, metoda == _prost_3d);
        setEnabledState(TStraightnessControl::ChartZeroButtons, !biegnie);
        setShown(TStraightnessControl::StartButton, true);
        setShown(TStraightnessControl::ZeroButton, !biegnie);
        setShown(TStraightnessControl::SignButtons, !biegnie);
        if (biegnie) {
            setEnabledState(TStraightnessControl::OpticsConfigButton, false);
            setEnabledState(TStraightnessControl::OpticsPanel, false);
            Q_EMIT opticsCheckShown(!f.Prostoliniowosc_Mapa_Plaskosci);
            setShown(TStraightnessControl::AcceptButton, ManualAccept());
            setText(TStraightnessControl::StartButton, L("InfoStopBut", "Stop"));
            if (AutomaticAccept() && metoda != _prost_3d) {
                m_odliczanie = 50;
                m_startTimer->start();
            }
            f.Is_Zapisane = false;
        } else {
            setEnabledState(TStraightnessControl::OpticsPanel, true);
        }
        // The measurement's own coefficient: a file read later may replace it.
        if (!opticsMapy)
            wspOptykiQV1ZPomiaru = f.Wsp_Optyki_Katowej;
        f.hooks().resetErrorFlags();
        wyslij(176, 50, 0, 0);
        // A 3D run takes its transverse readings from the head's XY
        // stream, which the menu page switched off.
        if (metoda == _prost_3d)
            SerwisXYOnButtonClick({[this](int c, int r, int h, int l) { return wyslij(c, r, h, l); }, {}, {}});
        if (!biegnie)
            ProstoliniowoscPomiarZerowanieButtonClick();
        m_hooks.signalOn();
    } else {
        setText(TStraightnessControl::MessageLabel, Is_Glowica_On() ? L("InfoLasTrakWygrz", "Laser head is warming up...")
                                                                    : L("InfoLaserOff", "Laser head is switched off"));
        setShown(TStraightnessControl::MessageLabel, true);
        wyslij(176, 60, 0, 0);
        f.hooks().resetErrorFlags();
        wyslij(176, 50, 0, 0);
        Zerowanie();
        m_hooks.signalOn();
    }
    f.UstawMenu();
    f.WyswietlanieStatus();
}

// ---------------------------------------------------------------- the run

void TProstoliniowoscController::ProstoliniowoscPomiarStartButtonClick()
{
    startRun({});
}

void TProstoliniowoscController::startRun(std::function<void()> putBack)
{
    TMainForm& f = m_form;
    // A run the status check cut off still shows Stop: it ends as at Stop,
    // it never starts a new run over the points.
    if (m_pageRun.end(TRunEnd::Stop))
        return;
    if (!Is_ProstoliniowoscZapis_OK(false))
        return;
    if (!mapLineMayBeMeasured())
        return;
    if (!putBack)
        putBack = heldRuns();
    restoreBaseLength();
    PomiarKasuj(f.Cykl_Wyswietlany);
    if (f.Prostoliniowosc_Mapa_Plaskosci)
        takeMapLineOptics(liveLineOptics(), f.Cykl_Wyswietlany);
    if (!f.Prostoliniowosc_Mapa_Plaskosci)
        m_hooks.weatherReset();
    // The reading counts from this test's start position, whatever another
    // page's start point was left in the shared offset.
    Dystans_Punkt_Startowy.store(StraightnessDistanceCoordinate.StartPosition);
    m_pageRun.begin(std::move(putBack));
    setEnabledState(TStraightnessControl::MethodCombo, false);
    ProstoliniowoscStart();
}

void TProstoliniowoscController::ProstoliniowoscStop()
{
    // The capture's end of a run; without one, the page as after it.
    m_pageRun.stopped();
}

void TProstoliniowoscController::runStopped()
{
    TMainForm& f = m_form;
    stopAcceptTimers();
    StopMicrosecondTimer();
    Q_EMIT promptShown(QString());
    setEnabledState(TStraightnessControl::OpticsPanel, true);
    setText(TStraightnessControl::StartButton, L("InfoStartBut", "Start"));
    if (!f.Prostoliniowosc_Mapa_Plaskosci && !runMeasured(f.Cykl_Wyswietlany)) {
        // Stopped before its first point: nothing to look at, so the page
        // is ready to measure again (the reference point taken by itself
        // at the start goes with the run).
        PomiarKasuj(f.Cykl_Wyswietlany);
        CopyRunsInto(f.Cykl, f.ProstoliniowoscNrPunktu);
        setShown(TStraightnessControl::CyclePanel, false);
        ProstoliniowoscStart();
        return;
    }
    CopyRunsInto(f.Cykl, f.ProstoliniowoscNrPunktu);
    ProstoliniowoscPrzegladanie();
    if (!f.Prostoliniowosc_Mapa_Plaskosci && Prostoliniowosc_Liczba_Cykl >= 2) {
        setEnabledState(TStraightnessControl::NextButton, f.Cykl_Wyswietlany < Prostoliniowosc_Liczba_Cykl - 1);
        setShown(TStraightnessControl::CyclePanel, true);
        // Between cycles the head stays read and zeroed for the next run.
        ProstoliniowoscStart();
    }
}

void TProstoliniowoscController::ProstoliniowoscPomiarZerowanieButtonClick()
{
    Zerowanie();
    // The electronic level zeroes with the display: its angle replaces the
    // optics' one in an angular run.
    if (m_form.hooks().levelZero)
        m_form.hooks().levelZero();
    if (m_form.hooks().resetErrorFlags)
        m_form.hooks().resetErrorFlags();
    Flaga_Przerwanej_Wiazki_Prost_3D.store(false);
}

void TProstoliniowoscController::ProstoliniowoscPomiarZaliczenieButtonClick()
{
    if (Is_Pomiar_Start.load())
        m_hooks.signalAccept();
}

void TProstoliniowoscController::SpaceKey()
{
    // While a point dwells its accept button gives way to the dwell bar; a
    // press then still reaches the capture step, which says why it waits.
    if (isShown(TStraightnessControl::AcceptButton) || isShown(TStraightnessControl::DwellBar))
        ProstoliniowoscPomiarZaliczenieButtonClick();
}

void TProstoliniowoscController::Enter()
{
    if (isShown(TStraightnessControl::StartButton) && !m_przegladanie)
        ProstoliniowoscPomiarStartButtonClick();
}

void TProstoliniowoscController::ProstoliniowoscNastepnyButtonClick()
{
    // Past the last cycle there is no next one: the cycle shown would be
    // emptied for it.
    if (m_form.Cykl_Wyswietlany >= Prostoliniowosc_Liczba_Cykl - 1)
        return;
    setShown(TStraightnessControl::CyclePanel, false);
    ++m_form.Cykl_Wyswietlany;
    ProstoliniowoscMenu(false);
}

bool TProstoliniowoscController::mapLineMayBeMeasured()
{
    // A line of a map is measured with the optics of the map's other lines,
    // or not at all: the line keeps what it holds.
    if (!m_form.Prostoliniowosc_Mapa_Plaskosci)
        return true;
    const QString dlaczego = mapLineOpticsRefusal(liveLineOptics(), m_form.Cykl_Wyswietlany, TMapLineSource::Measurement);
    if (dlaczego.isEmpty())
        return true;
    qCInfo(zylApp) << "a map line of other optics than the map's lines not measured:" << dlaczego;
    messenger().ask(TMsgKind::Error, L("ErrInfo", "Error"), dlaczego, TMsgButtons::Ok);
    return false;
}

void TProstoliniowoscController::ProstoliniowoscPrzegladaniePowtorzPomiarButtonClick()
{
    // The run measured again replaces what it held: its points are asked
    // about first (a line of a map by the map's own question).
    if (!mapLineMayBeMeasured() || !mayMeasureAgain())
        return;
    std::function<void()> putBack = heldRuns();
    setShown(TStraightnessControl::LineRunButtons, false);
    ProstoliniowoscMenu(false);
    startRun(std::move(putBack));
}

void TProstoliniowoscController::ProstoliniowoscPowtorzButtonClick()
{
    // The cycle measured again replaces what it held: asked about first,
    // nothing else is lost.
    if (!mapLineMayBeMeasured() || !mayMeasureAgain())
        return;
    std::function<void()> putBack = heldRuns();
    setShown(TStraightnessControl::CyclePanel, false);
    PomiarKasuj(m_form.Cykl_Wyswietlany);
    ProstoliniowoscMenu(false);
    startRun(std::move(putBack));
}

bool TProstoliniowoscController::mayMeasureAgain()
{
    TMainForm& f = m_form;
    if (!f.Prostoliniowosc_Mapa_Plaskosci)
        return Is_ProstoliniowoscZapis_OK(false);
    if (!runMeasured(f.Cykl_Wyswietlany))
        return true;
    TPage* mapa = f.page(TPage::Flatness);
    return !mapa || mapa->SavedCheck();
}

bool TProstoliniowoscController::runMeasured(int nr) const
{
    const TCykl& c = m_form.Cykl;
    if (nr < 0 || nr >= c.Count())
        return false;
    // The first point of the angular, Wollaston and pitch methods is the
    // reference the run takes by itself; a 3D run takes its first point by
    // itself too, at the start position, unless its points are accepted by
    // hand.
    const bool wlasnyPierwszy = Method() != _prost_3d || !ManualAccept();
    return c[nr].Punkt.Count() > (wlasnyPierwszy ? 1 : 0);
}

namespace {

std::vector<TC> runsOf(const TCykl& c)
{
    std::vector<TC> r;
    r.reserve(std::size_t(c.Count()));
    for (int i = 0; i < c.Count(); ++i)
        r.push_back(c[i]);
    return r;
}

// In place: the runs keep their address.
void putRunsBack(TCykl& c, const std::vector<TC>& runs)
{
    while (c.Count() > int(runs.size()))
        c.Delete(c.Count() - 1);
    while (c.Count() < int(runs.size()))
        c.Add();
    for (int i = 0; i < c.Count(); ++i)
        c[i] = runs[std::size_t(i)];
}

} // namespace

std::function<void()> TProstoliniowoscController::heldRuns()
{
    TMainForm& f = m_form;
    struct THeld {
        std::vector<TC> cykl, prost, nrPunktu;
        double dlugosc = 0.0;
        bool dlugoscZPliku = false;
        int mapaTypKorekty = 0;
        int typKorekty = 0;
        int znak = 1;
        double wspOptyki = 0.0;
    };
    auto h = std::make_shared<THeld>();
    h->cykl = runsOf(f.Cykl);
    h->prost = runsOf(f.Prostoliniowosc);
    h->nrPunktu = runsOf(f.ProstoliniowoscNrPunktu);
    h->dlugosc = f.Dlugosc_Podstawka;
    h->dlugoscZPliku = m_dlugoscZPliku;
    h->mapaTypKorekty = f.MapaPlaskosciTypKorekty;
    h->typKorekty = ProstoliniowoscTypKorekty.load();
    h->znak = ProstoliniowoscZnakKorekrty.load();
    h->wspOptyki = wspOptykiQV1ZPomiaru;
    return [this, h] {
        TMainForm& f = m_form;
        putRunsBack(f.Cykl, h->cykl);
        putRunsBack(f.Prostoliniowosc, h->prost);
        putRunsBack(f.ProstoliniowoscNrPunktu, h->nrPunktu);
        f.Dlugosc_Podstawka = h->dlugosc;
        m_dlugoscZPliku = h->dlugoscZPliku;
        f.MapaPlaskosciTypKorekty = h->mapaTypKorekty;
        ProstoliniowoscTypKorekty.store(h->typKorekty);
        ProstoliniowoscZnakKorekrty.store(h->znak);
        wspOptykiQV1ZPomiaru = h->wspOptyki;
        Q_EMIT opticsShown(h->typKorekty);
    };
}

void TProstoliniowoscController::ProstoliniowoscRaportButtonClick()
{
    m_form.Cykl_Wyswietlany = 0;
    setShown(TStraightnessControl::CyclePanel, false);
    ProstoliniowoscPrzegladanie();
}

void TProstoliniowoscController::ProstoliniowoscCyklNowyButtonClick()
{
    // A new measurement empties every cycle; in line mode the line shown.
    if (m_form.Prostoliniowosc_Mapa_Plaskosci ? !mapLineMayBeMeasured() || !mayMeasureAgain()
                                              : !Is_ProstoliniowoscZapis_OK(true))
        return;
    restoreBaseLength();
    setShown(TStraightnessControl::CyclePanel, false);
    if (!m_form.Prostoliniowosc_Mapa_Plaskosci) {
        MenuProstoliniowoscBitBtnClick(false);
        return;
    }
    // A line of a map: that line is measured again; the map's other lines,
    // its layout and the line mode stay.
    ProstoliniowoscMenu(false);
    const TProstoliniowosc_Metoda m = Method();
    if (IsTiltorConnected.load() && (m == _prost_katowa || m == _prost_pitch)) {
        SetStraightnessOpticsButton(1);
        showTiltorImage(true, TiltorConnectedPicture);
        return;
    }
    showTiltorImage(false, m_poziomicaObraz);
    if (m == _prost_katowa || m == _prost_pitch) {
        m_hooks.parametersDialog(kStraightnessDialogFlatnessLine);
        Q_EMIT opticsShown(ProstoliniowoscTypKorekty.load());
    } else if (m == _prost_3d && !measurement3DWithInterferometer.load()) {
        m_hooks.parametersDialog(kStraightnessDialog3DAbs);
    }
    afterParameters();
}

void TProstoliniowoscController::afterParameters()
{
    // The dialog may have made the line dynamic or plain: a line of a map is
    // not entered anew, so its title and menu are shown again here.
    showWindowTitle();
    m_form.UstawMenu();
}

void TProstoliniowoscController::ProstoliniowoscCyklMenuButtonClick()
{
    // Asked before anything changes: a run the operator keeps goes on with
    // its timers and the head's mode untouched.
    if (!m_hooks.mayLeave())
        return;
    restoreBaseLength();
    stopAcceptTimers();
    StopMicrosecondTimer();
    DynamicStraightness.store(false);
    measurement3DWithInterferometer.store(true);
    wyslij(176, 187, 0, 0);
    m_pageRun.end(TRunEnd::Leaving);
    if (!Is_ProstoliniowoscZapis_OK(true))
        return;
    // Hidden for the level's run, even when the level went meanwhile.
    if (std::exchange(m_symulatorUkryty, false))
        m_hooks.simulatorShown(true);
    m_hooks.menu();
}

void TProstoliniowoscController::MethodChosen(int item)
{
    // The method in force picked again changes nothing: the page is not
    // entered anew, which would empty every cycle.
    if (item == MethodItem())
        return;
    ProstoliniowoscParmetryWyborComboBoxChange(item);
}

void TProstoliniowoscController::ProstoliniowoscParmetryWyborComboBoxChange(int item)
{
    TSettingsValues& s = ProgramSettings();
    const TProstoliniowosc_Metoda nowa = item == kTypeWollaston ? _prost_wollaston
                                         : item == kType3D || item == kType3DAbs ? _prost_3d
                                         : item == kTypePitch ? _prost_pitch
                                                              : _prost_katowa;
    const bool nowa3DAbs = item == kType3DAbs;
    if (nowa != s.Prostoliniowosc_Metoda || nowa3DAbs != !measurement3DWithInterferometer.load()) {
        // A new method empties the cycles: unsaved ones are asked about first.
        if (!Is_ProstoliniowoscZapis_OK(true)) {
            Q_EMIT methodItemShown(MethodItem());
            return;
        }
    }
    s.Prostoliniowosc_Metoda = nowa;
    if (nowa == _prost_3d)
        measurement3DWithInterferometer.store(!nowa3DAbs);
    if (item == kType3D || item == kType3DAbs)
        m_form.Cykl_Wyswietlany = 0;
    pierwszeUruchomienieKatowe();
    ProstoliniowoscKoniecKonfiguracja(true);
}

bool TProstoliniowoscController::ConfigurationMayApply(bool is_reset)
{
    // A line of a map keeps its lines whatever changes; a change that keeps
    // the runs drops nothing.
    if (m_form.Prostoliniowosc_Mapa_Plaskosci || !is_reset)
        return true;
    return Is_ProstoliniowoscZapis_OK(true);
}

void TProstoliniowoscController::ProstoliniowoscKoniecKonfiguracja(bool is_reset)
{
    // Entering the page again empties every run: a line of a map (whose
    // runs are the map's lines) and the cycles measured so far stay, and the
    // page is prepared again with the new settings instead.
    if (m_form.Prostoliniowosc_Mapa_Plaskosci) {
        if (m_przegladanie)
            ProstoliniowoscPrzegladanie();
        else
            ProstoliniowoscStart();
        return;
    }
    if (is_reset)
        MenuProstoliniowoscBitBtnClick(false);
    else if (m_przegladanie)
        ProstoliniowoscPrzegladanie();
    else if (Is_PomiarProstoliniowosc_OK(m_form.Cykl))
        ProstoliniowoscStart();
    else
        MenuProstoliniowoscBitBtnClick(false);
}

void TProstoliniowoscController::ProstoliniowoscUstawTypKorekty()
{
    int typ = kStraightnessDialogAngular;
    switch (ProgramSettings().Prostoliniowosc_Metoda) {
    case _prost_katowa:
    case _prost_pitch:
        // A line of a map keeps the map's method: its dialog has no type
        // list, and takes the level's set-up (a QV1) when the level is linked.
        typ = m_form.Prostoliniowosc_Mapa_Plaskosci ? kStraightnessDialogFlatnessLine : kStraightnessDialogAngular;
        break;
    case _prost_wollaston: typ = kStraightnessDialogWollaston; break;
    case _prost_3d:
        typ = measurement3DWithInterferometer.load() ? kStraightnessDialog3D : kStraightnessDialog3DAbs;
        break;
    }
    m_hooks.parametersDialog(typ);
    afterParameters();
    // Read after the dialog: the level may have been linked or lost meanwhile.
    const TProstoliniowosc_Metoda m = Method();
    if (IsTiltorConnected.load() && (m == _prost_katowa || m == _prost_pitch)) {
        SetStraightnessOpticsButton(1);
        showTiltorImage(true, TiltorConnectedPicture);
        m_hooks.simulatorShown(false);
        m_symulatorUkryty = true;
        return;
    }
    Q_EMIT opticsShown(ProstoliniowoscTypKorekty.load());
    showTiltorImage(false, m_poziomicaObraz);
}

void TProstoliniowoscController::TiltorLost()
{
    showTiltorImage(m_poziomicaWidoczna, TiltorLostPicture);
}

void TProstoliniowoscController::TiltorConnectedChanged(bool polaczony)
{
    showTiltorImage(m_poziomicaWidoczna, polaczony ? TiltorConnectedPicture : TiltorLostPicture);
}

void TProstoliniowoscController::showTiltorImage(bool widoczny, int obraz)
{
    m_poziomicaWidoczna = widoczny;
    m_poziomicaObraz = obraz;
    Q_EMIT tiltorImageChanged(widoczny, obraz);
}

void TProstoliniowoscController::UsunPierwszyPunktMenuItemClick()
{
    TCykl& c = m_form.Cykl;
    const int nr = m_form.Cykl_Wyswietlany;
    // Not while the capture appends to the run.
    if (Is_Pomiar_Start.load() || nr < 0 || nr >= c.Count() || c[nr].Punkt.Count() <= 2)
        return;
    c[nr].Punkt.Delete(0);
    m_form.Is_Zapisane = false;
    CopyRunsInto(c, m_form.ProstoliniowoscNrPunktu);
    ProstoliniowoscPrzegladanie();
}

void TProstoliniowoscController::UsunOstatniPunktMenuItemClick()
{
    TCykl& c = m_form.Cykl;
    const int nr = m_form.Cykl_Wyswietlany;
    // Not while the capture appends to the run.
    if (Is_Pomiar_Start.load() || nr < 0 || nr >= c.Count() || c[nr].Punkt.Count() <= 2)
        return;
    c[nr].Punkt.Delete(c[nr].Punkt.Count() - 1);
    m_form.Is_Zapisane = false;
    CopyRunsInto(c, m_form.ProstoliniowoscNrPunktu);
    ProstoliniowoscPrzegladanie();
}

bool TProstoliniowoscController::Is_ProstoliniowoscZapis_OK(bool menu)
{
    TMainForm& f = m_form;
    if (typ_pomiaru_rownoleglosc != _brak)
        return true;
    const int nr = f.Cykl_Wyswietlany;
    const bool biezacyMa = nr >= 0 && nr < f.Cykl.Count() && f.Cykl[nr].Punkt.Count() > 0;
    return m_pageRun.mayDrop((menu || biezacyMa) && Is_PomiarProstoliniowosc_OK(f.Cykl));
}

// ---------------------------------------------------------------- browse view

void TProstoliniowoscController::ProstoliniowoscPrzegladanie()
{
    TMainForm& f = m_form;
    const bool m3d = Method() == _prost_3d;
    if (!m3d)
        m_hooks.signalOff();
    // The browse view is this page's: a file opened on the table page shows
    // here, never under the table of the runs it replaced.
    if (f.page(TPage::Straightness) && activePageMeasurementIndex.load() == TPage::StraightnessTable)
        f.ChangeMeasurementPage(TPage::Straightness);
    m_przegladanie = true;
    setShown(TStraightnessControl::StartButton, false);
    setShown(TStraightnessControl::ZeroButton, false);
    setShown(TStraightnessControl::AcceptButton, false);
    setShown(TStraightnessControl::Display, m3d);
    setShown(TStraightnessControl::ChartReadings, m3d && isShown(TStraightnessControl::ChartReadings));
    setShown(TStraightnessControl::SignButtons, false);
    setShown(TStraightnessControl::AveragingLabel, false);
    setShown(TStraightnessControl::DeviationGrid, zaznaczone("TabelaOdchylekMenuItem"));
    setEnabledState(TStraightnessControl::OpticsConfigButton, false);
    setShown(TStraightnessControl::MessageLabel, false);
    setShown(TStraightnessControl::MenuButton, !f.Prostoliniowosc_Mapa_Plaskosci);
    // Outside line mode the optics are set up before a run only.
    setShown(TStraightnessControl::OpticsPanel, f.Prostoliniowosc_Mapa_Plaskosci
                                                    && (Method() == _prost_katowa || Method() == _prost_pitch));
    const int nr = f.Cykl_Wyswietlany;
    setShown(TStraightnessControl::PrintButtons, true);
    setEnabledState(TStraightnessControl::PrintButtons,
                    nr >= 0 && nr < f.Cykl.Count() && f.Cykl[nr].Punkt.Count() > 0);
    Q_EMIT promptShown(QString());
    showWindowTitle();
    showBrowseButtons();
    showLineMode();
    // Points of a 3D run can be measured again while browsing.
    Q_EMIT remeasureAvailable(m3d, m_domierzany >= 0);
    try {
        ProstoliniowoscStatystyka(f.Is_Mapa_Plaskosci ? f.Cykl_Wyswietlany : -1);
    } catch (const std::exception& e) {
        // The points stay on screen unevaluated.
        logCaught(zylApp(), "straightness browse", e);
    }
    WykresProstoliniowoscWyswietl(f.Cykl_Wyswietlany, false);
    f.UstawMenu();
    f.WyswietlanieStatus();
}

void TProstoliniowoscController::showBrowseButtons()
{
    setShown(TStraightnessControl::BrowseButtons, m_przegladanie && Prostoliniowosc_Liczba_Cykl > 1
                                                      && Method() != _prost_3d && !m_form.Prostoliniowosc_Mapa_Plaskosci);
}

void TProstoliniowoscController::ProstoliniowoscZmienWyswietlanyCykl(int nr_cyklu)
{
    if (nr_cyklu < 0)
        m_form.Cykl_Wyswietlany = 0;
    else if (nr_cyklu <= m_form.Cykl.Count() - 1)
        m_form.Cykl_Wyswietlany = nr_cyklu;
    ProstoliniowoscPrzegladanie();
}

void TProstoliniowoscController::previousCycle() { ProstoliniowoscZmienWyswietlanyCykl(m_form.Cykl_Wyswietlany - 1); }
void TProstoliniowoscController::nextCycle() { ProstoliniowoscZmienWyswietlanyCykl(m_form.Cykl_Wyswietlany + 1); }
void TProstoliniowoscController::lastCycle() { ProstoliniowoscZmienWyswietlanyCykl(m_form.Cykl.Count() - 1); }

} // namespace zyl
