#include "app/pages/continuous/dpcontroller.h"

#include "app/borrowedsettings.h"
#include "app/filedispatch.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/pages/headmessage.h"
#include "app/menucommands.h"
#include "app/page.h"
#include "app/pages/measurementhooks.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/pages/service/servicepage.h"
#include "app/shellquestions.h"
#include "core/global.h"
#include "core/language.h"
#include "core/machinedata.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/headio.h"
#include "link/meteothread.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "measure/dynamic/dprest.h"
#include "measure/dynamic/dptolerance.h"

#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <atomic>
#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

// Axis 1 of each test for the signal thread's display step.
struct TAxisCopy {
    std::atomic<double> sign{1.0};
    std::atomic<double> start{0.0};
};
TAxisCopy g_axis[2];

} // namespace

TContinuousTestAxis ContinuousTestAxis(bool dp3d)
{
    const TAxisCopy& a = g_axis[dp3d ? 1 : 0];
    TContinuousTestAxis r;
    r.motionSign = a.sign.load();
    r.punktStartowy = a.start.load();
    return r;
}

TDPController::TDPController(TMainForm& form, TDPKind kind, QObject* parent)
    : QObject(parent),
      m_form(form),
      m_kind(kind),
      m_pageRun(form, {[this] { m_hooks.weatherFinish(); }, [this] { runStopped(); },
                       [this] { return holdsRecording(); }, {}})
{
    qRegisterMetaType<TDPControl>();
    qRegisterMetaType<TDPTab>();
    m_step = std::make_shared<TContinuousCapture>(kind == TDPKind::DP3D ? TContinuousTestKind::DP3D
                                                                        : TContinuousTestKind::DP,
                                                  *this);
    m_enabled.fill(true);
    m_shown[std::size_t(TDPControl::MenuPanel)] = true;
    m_shown[std::size_t(TDPControl::StatusLabel)] = true;
    m_shown[std::size_t(TDPControl::ZeroButton)] = true;
    m_enabled[std::size_t(TDPControl::ReportButton)] = false;
    m_text[std::size_t(TDPControl::StartButton)] = L("InfoStartBut", "Start");
    setHooks({});
}

TDPController::~TDPController() = default;

void TDPController::setHooks(TDPPageHooks h)
{
    const TMeasurementHooks d = ProgramMeasurementHooks(m_form);
    FillMeasurementHooks(h, d);
    FillHook(h.waitMs, d.wait);
    if (!h.serviceTab)
        h.serviceTab = [this] { return ServiceCheckTicked(m_form, TServiceCheck::DPShowServiceTabCheckBox); };
    m_hooks = std::move(h);
}

void TDPController::AfterPagesCreated(TPage& strona)
{
    if (auto* menu = m_form.pageOf<TMenuPage>())
        menu->PodlaczKlawisz(is3D() ? TMenuKlawisz::DP3D : TMenuKlawisz::DP, &strona, [this] { DPBitBtnClick(); });
    publishAxis();
}

// ---------------------------------------------------------------- helpers

void TDPController::setShown(TDPControl k, bool on)
{
    m_shown[std::size_t(k)] = on;
    Q_EMIT controlVisible(k, on);
}

void TDPController::setEnabledState(TDPControl k, bool on)
{
    m_enabled[std::size_t(k)] = on;
    Q_EMIT controlEnabled(k, on);
}

void TDPController::setText(TDPControl k, const QString& t)
{
    m_text[std::size_t(k)] = t;
    Q_EMIT controlText(k, t);
}

void TDPController::showTab(TDPTab t)
{
    if (m_tab == TDPTab::Service && t != TDPTab::Service)
        DPServiceTabShown(false);
    const TDPTab przed = m_tab;
    m_tab = t;
    Q_EMIT tabShown(t);
    // The pictogram item depends on the tab in front.
    if (przed != t && activePageMeasurementIndex.load() == pageNumber())
        m_form.UstawMenu();
}

void TDPController::PokazPiktogram(bool piktogram)
{
    showTab(piktogram ? TDPTab::Pictogram : TDPTab::Measurement);
}

bool TDPController::send(int cel, int rozkaz, int h, int l)
{
    return m_form.hooks().sendFrame(cel, rozkaz, h, l);
}

void TDPController::zero()
{
    m_hooks.zeroing();
}

void TDPController::clearStore()
{
    if (is3D())
        ClearDP3DData(m_store);
    else
        ClearDPData(m_store.DPRawData);
}

void TDPController::clearCharts()
{
    m_passChart = {};
    m_passChart.legend = false;
    Q_EMIT passChartChanged(m_passChart);
    m_straightness3D = {};
    if (is3D())
        Q_EMIT straightnessChanged({});
    setNotice({});
}

void TDPController::publishAxis()
{
    TAxisCopy& a = g_axis[is3D() ? 1 : 0];
    a.sign.store(double(m_config.GetMovementSign()));
    a.start.store(m_config.Axis1().StartPoint);
}

void TDPController::stopFrames()
{
    if (is3D()) {
        send(176, 177, 0, 0);
        send(176, 50, 0, 0);
        send(176, 88, 0, 0);
    } else {
        send(176, 175, 0, 0);
        send(176, 50, 0, 0);
    }
}

bool TDPController::errorTooHigh() const
{
    return m_passChart.errorTooHigh;
}

void TDPController::setNotice(const TDPNotice& n)
{
    if (n == m_notice)
        return;
    m_notice = n;
    Q_EMIT noticeChanged(n);
}

namespace {

// The simulated head streams no transverse samples: a DP 3D run records
// nothing of the axis it moves. Its dynamic blocks carry the simulated
// distance, so a DP run records.
bool simulatorSendsNoSamples(bool dp3d)
{
    return dp3d && Is_Symulacja.load();
}

QString simulatorText()
{
    return L("InfoSymulatorBezProbek",
             "No samples come: the simulator sends none for this measurement, which needs a laser head. Press Stop.");
}

} // namespace

bool TDPController::recordingMoved() const
{
    return !DPRecordingStoodStill(m_store.DPRawData.values());
}

bool TDPController::holdsRecording() const
{
    return (is3D() ? IsDP3DDataOK(m_store) : IsDPDataOK(m_store.DPRawData)) && !m_simulatorRun && recordingMoved();
}

TDPNotice TDPController::noResultNotice() const
{
    // On the simulator whatever came is not the axis: the reason is the simulator.
    // The notice names the button on screen: New beside a result, Start once
    // the head's restart has brought the start panel back.
    // The DP 3D result tabs show Back alone: they get a text of their own.
    const bool nowy = isShown(TDPControl::PreviewPanel);
    if (m_store.DPRawData.isEmpty() || m_simulatorRun)
        return {nowy ? L("InfoDPBrakProbek",
                         "Nothing was recorded: no samples came from the laser head. Press New to measure again.")
                     : L("InfoDPBrakProbekStart",
                         "Nothing was recorded: no samples came from the laser head. Press Start to measure again."),
                m_simulatorRun
                    ? L("InfoSymulatorNieWysyla", "The simulator sends no samples for this measurement: it needs a laser head.")
                    : QString(),
                true,
                L("InfoDPBrakProbekWstecz",
                  "Nothing was recorded: no samples came from the laser head. Press Back to measure again.")};
    if (!recordingMoved())
        return {nowy ? L("InfoDPBezRuchu",
                         "No movement was recorded: the machine stood still. Press New and Start, then start the path program.")
                     : L("InfoDPBezRuchuStart",
                         "No movement was recorded: the machine stood still. Press Start, then start the path program."),
                QString(), true,
                L("InfoDPBezRuchuWstecz", "No movement was recorded: the machine stood still. Press Back to measure again.")};
    if (is3D())
        return {L("DP3DErrorIsTooHigh", "The overall error is too high."),
                L("DP3DErrorIsTooHighSolution", "Check quality of movement (velocity) using Dynamic measurement."), true,
                QString()};
    return {L("DPErrorIsTooHigh", "The overall error is too high"),
            L("DPErrorIsTooHighSolution", "Check quality of movement (velocity) using Dynamic measurement."), true,
            QString()};
}

// ---------------------------------------------------------------- the run

void TDPController::DPBitBtnClick()
{
    if (!is3D())
        ++ProgramSettings().Statystyki.DP;
    clearStore();
    clearCharts();
    m_pageRun.drop();
    m_form.Pliki().OpenDialog.FileName.clear();
    if (is3D()) {
        // The transverse channel samples faster while the page is open.
        send(213, 34, 250, 10);
        m_statistics = 2;
        m_avgLevel = 1;
        Q_EMIT choicesShown(m_statistics, m_avgLevel);
    }
    DPStart();
}

void TDPController::DPStart()
{
    TMainForm& f = m_form;
    const bool biegnie = m_pageRun.active();
    send(176, 50, 0, 0);
    if (is3D())
        send(176, 88, 0, 0);
    if (f.page(pageNumber()) && activePageMeasurementIndex.load() != pageNumber())
        f.ChangeMeasurementPage(pageNumber());
    showWindowTitle(QString());
    m_przegrzanie = false;
    showTab(TDPTab::Measurement);
    Q_EMIT tabHeadersVisible(m_hooks.serviceTab());
    Q_EMIT runningChanged(false);
    setShown(TDPControl::BacklashLabel, false);
    setShown(TDPControl::MenuPanel, true);
    setShown(TDPControl::PreviewPanel, false);
    setShown(TDPControl::StartButton, false);
    setShown(TDPControl::Gauge, false);
    setText(TDPControl::StartButton, L("InfoStartBut", "Start"));
    setText(TDPControl::StatusLabel, QStringLiteral("..."));
    setShown(TDPControl::StatusLabel, true);
    // A result's notice stays through the restart and names the start panel's button.
    if (!biegnie && m_notice.error)
        setNotice(noResultNotice());

    Typ_Pomiar.store(_dystans);
    // The page measures in millimetres; the operator's unit comes back
    // when it is left.
    BorrowedSettings(m_form).lend({pageNumber()}, Dystans_Unit, _mm);
    f.UstawJednostki();
    Typ_Komunikat.store(_brakbledu);
    Q_EMIT digitsShown(m_digits);
    Q_EMIT pointsShown(m_config.Axis1().StartPoint, m_config.Axis1().EndPoint);
    ProgramSettings().Dystans_Punkt_Startowy = m_config.Axis1().StartPoint;
    publishAxis();

    if (!Is_System.load()) {
        setText(TDPControl::StatusLabel, L("InfoBrakInterf", "No connection with the laser head"));
        // No head takes the run just begun: none goes on.
        m_pageRun.drop();
        f.UstawMenu();
        f.WyswietlanieStatus();
        return;
    }
    send(176, 58, 0, 0);
    send(176, 101, 1, 0);
    m_hooks.weatherOn();
    send(176, 73, 0, 0);
    m_hooks.waitMs(50);
    if (Is_Glowica_Ok()) {
        setShown(TDPControl::StatusLabel, false);
        setShown(TDPControl::StartButton, true);
        f.hooks().resetErrorFlags();
        zero();
        if (biegnie) {
            setText(TDPControl::StartButton, L("InfoStopBut", "Stop"));
            setShown(TDPControl::ZeroButton, false);
            f.Is_Zapisane = false;
            setShown(TDPControl::Gauge, true);
            m_simulatorRun = simulatorSendsNoSamples(is3D());
            // Nothing on the chart says that the run waits for the machine.
            m_run = TDPRun::WaitingForMotion;
            setNotice({simulatorSendsNoSamples(is3D())
                           ? simulatorText()
                           : L("InfoDPCzekaNaRuch", "Waiting for the machine to move: start the path program."),
                       QString(), false, QString()});
            Q_EMIT runningChanged(true);
            // High-rate sampling, 100 x 10 samples per second.
            send(176, is3D() ? 176 : 174, 100, 0);
        } else {
            setShown(TDPControl::ZeroButton, true);
        }
    } else {
        m_pageRun.drop();
        setText(TDPControl::StatusLabel, Is_Glowica_On() ? L("InfoLasTrakWygrz", "Laser head is warming up...")
                                                         : L("InfoLaserOff", "Laser head is switched off"));
        send(176, 60, 0, 0);
        f.hooks().resetErrorFlags();
        zero();
        send(176, 50, 0, 0);
        if (is3D())
            send(176, 88, 0, 0);
    }
    m_hooks.signalOn();
    f.UstawMenu();
    f.WyswietlanieStatus();
}

void TDPController::DPStartButtonClick()
{
    if (m_pageRun.end(TRunEnd::Stop))
        return;
    const TDPAxisConfig& a = m_config.Axis1();
    if (!dptol::differ(a.StartPoint, a.EndPoint)) {
        // The continuous test's own words: it has no base length to enter.
        Q_EMIT hintShown(L("DPSetParamWarning", "The start and the end point of the run must differ: enter both "
                                                "points, then press Start."));
        return;
    }
    if (!IsDPMeasurementSaved())
        return;
    Q_EMIT hintShown(QString());
    clearCharts();
    clearStore();
    m_hooks.weatherReset();
    m_pageRun.begin();
    DPStart();
}

void TDPController::DPStop()
{
    // The capture's end of a run; without one, the result as after it.
    m_pageRun.stopped();
}

void TDPController::runStopped()
{
    TMainForm& f = m_form;
    m_run = TDPRun::None;
    stopFrames();
    setText(TDPControl::StartButton, L("InfoStartBut", "Start"));
    setShown(TDPControl::ZeroButton, true);
    setShown(TDPControl::Gauge, false);
    Q_EMIT runningChanged(false);
    f.UstawMenu();
    f.WyswietlanieStatus();
    DPShowResult();
}

void TDPController::DPShowResult()
{
    setShown(TDPControl::MenuPanel, false);
    setShown(TDPControl::PreviewPanel, true);
    ShowFileName();
    DPShowChart();
}

void TDPController::PokazKomunikatGlowicy(TTyp_Komunikat typ)
{
    const bool przegrzana = typ == _error_overheat;
    if (przegrzana == m_przegrzanie || !isShown(TDPControl::MenuPanel))
        return;
    m_przegrzanie = przegrzana;
    // Once cooled down, what the start shows for the head as it is now.
    const std::optional<QString> tekst = HeadStatusMessage(przegrzana);
    if (tekst)
        setText(TDPControl::StatusLabel, *tekst);
    setShown(TDPControl::StatusLabel, tekst.has_value());
}

void TDPController::ShowFileName()
{
    const QString plik = m_form.Pliki().OpenDialog.FileName;
    showWindowTitle(QStringLiteral(" - ") + (plik.isEmpty() ? L("CapBezNazwy", "untitled") : QFileInfo(plik).fileName()));
}

void TDPController::showWindowTitle(const QString& tail)
{
    // The page's own name, not "Dynamic measurement": that is the dynamic page's.
    m_windowTitle = L("CapLaserSysPomZYL", "ZYL Software") + QStringLiteral(" - ") +
                    (is3D() ? L("CapDP3D", "Continuous positioning 3D") : L("CapDP", "Continuous positioning")) +
                    tail;
    if (activePageMeasurementIndex.load() == pageNumber())
        SetPageTitle(m_form, pageNumber(), m_windowTitle);
}

void TDPController::DPMenuButtonClick()
{
    // Asked before anything reaches the head: a "No" leaves the run going.
    const bool biegnie = running();
    if (biegnie && !m_hooks.mayLeave())
        return;
    if (is3D())
        send(213, 34, 20, int(Usrednianie3D.load()));
    // The run cut short is analysed and may be saved below.
    if (!m_pageRun.end(TRunEnd::Leaving) && is3D())
        stopFrames();
    if (!IsDPMeasurementSaved())
        return;
    clearCharts();
    clearStore();
    m_hooks.menu();
}

void TDPController::DPNewMeasurementButtonClick()
{
    if (!IsDPMeasurementSaved())
        return;
    clearCharts();
    clearStore();
    // A new run is no file's yet: neither the title nor Save may name the
    // one opened before.
    m_form.Pliki().OpenDialog.FileName.clear();
    m_hooks.weatherReset();
    DPStart();
}

void TDPController::DPClearValueButtonClick()
{
    zero();
}

void TDPController::DPDisplayDigitsStep(bool up)
{
    const int n = std::clamp(m_digits + (up ? 1 : -1), 0, 6);
    if (n == m_digits)
        return;
    m_digits = n;
    Q_EMIT digitsShown(n);
}

void TDPController::DPDisplaySignPngBitBtnClick()
{
    if (is3D())
        DP3DDisplaySign.store(-DP3DDisplaySign.load());
    else
        DPDisplaySign.store(-DPDisplaySign.load());
}

void TDPController::DPFirstPointExit(double value)
{
    m_config.Axis1().StartPoint = value;
    if (!running())
        ProgramSettings().Dystans_Punkt_Startowy = value;
    publishAxis();
    pointsTaken();
}

void TDPController::DPLastPointExit(double value)
{
    m_config.Axis1().EndPoint = value;
    publishAxis();
    pointsTaken();
}

void TDPController::pointsTaken()
{
    // The note that the two points must differ is done with once they do.
    const TDPAxisConfig& a = m_config.Axis1();
    if (dptol::differ(a.StartPoint, a.EndPoint))
        Q_EMIT hintShown(QString());
}

void TDPController::ShowPathPoints(double start, double end)
{
    DPFirstPointExit(start);
    DPLastPointExit(end);
    Q_EMIT pointsShown(start, end);
}

bool TDPController::IsDPMeasurementSaved()
{
    // A recording of an axis that never moved holds no pass and the page
    // says to measure again: there is nothing to lose, so nothing to ask.
    return m_pageRun.mayDrop(holdsRecording());
}

// ---------------------------------------------------------------- capture view

void TDPController::Clear()
{
    clearStore();
}

void TDPController::AddPoint(double wartosc)
{
    if (is3D())
        DP3DAddPoint(m_store, wartosc);
    else
        DPAddPoint(m_store.DPRawData, wartosc);
}

void TDPController::AddXYPoint(double x, double y)
{
    if (is3D())
        DP3DAddXYPoint(m_store, x, y);
}

void TDPController::UstawJednostki()
{
    const TDystans_Unit u = Dystans_Unit.load();
    Q_EMIT distanceUnitShown(DystUnitText(u));
    if (const auto& o = m_ostatniOdczyt)
        Q_EMIT liveValue(DystToDystUnit(u, (*o)[0]), (*o)[1], (*o)[2], (*o)[3]);
}

void TDPController::WyswietlanieWartoscPomiarowa(const TMeasuredValue& w)
{
    if (activePageMeasurementIndex.load() != pageNumber())
        return;
    const double v = std::min(3100.0, std::abs(DystToDystUnit(_mm_min, w.DPDistanceValue - w.DPOldDistanceValue)));
    m_ostatniOdczyt = std::array<double, 4>{w.Wartosc_Real, v, w.Wartosc_X, w.Wartosc_Y};
    Q_EMIT liveValue(DystToDystUnit(Dystans_Unit.load(), w.Wartosc_Real), v, w.Wartosc_X, w.Wartosc_Y);
    // The capture step's own rule for motion.
    if (m_run == TDPRun::WaitingForMotion && Is_Pomiar_Start.load() && std::isfinite(v) && v > TContinuousCapture::MotionVelocity) {
        m_run = TDPRun::Recording;
        // A simulated DP 3D run records nothing however the axis moves: the
        // notice keeps saying so.
        if (!m_simulatorRun)
            setNotice({is3D() ? L("DP3DMeasurementInProgress", "Measurement in progress...")
                              : L("DPMeasurementInProgress", "Measurement in progress..."),
                       QString(), false, QString()});
    }
}

} // namespace zyl
