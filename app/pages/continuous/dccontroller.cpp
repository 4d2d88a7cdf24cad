#include "app/pages/continuous/dccontroller.h"
#include "core/numberformat.h"

#include "app/borrowedsettings.h"
#include "app/dialogs/pathdialogs.h"
#include "app/filedispatch.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/page.h"
#include "app/pages/measurementhooks.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/pages/service/servicepage.h"
#include "app/shellquestions.h"
#include "core/global.h"
#include "core/language.h"
#include "core/log.h"
#include "core/machinedata.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "core/textformat.h"
#include "core/units.h"
#include "link/capture_other.h"
#include "link/headio.h"
#include "link/meteothread.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "measure/dynamic/dpcapturestore.h"
#include "measure/paths/pathprogram.h"

#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace zyl {

namespace {

QString value3(double v)
{
    // Three decimals in the program's separator; a figure that is not a
    // number never reaches the table.
    return std::isfinite(v) ? formatFixed(v, 3) : QString();
}

} // namespace

double DCAxisMinimum(double scale)
{
    if (!std::isfinite(scale))
        return -0.05;
    return -std::max(scale, 0.05);
}

TDCResultView DCResultOf(const TDCSpliter& spliter)
{
    TDCResultView r;
    r.axisMinimum = DCAxisMinimum(spliter.Scale());
    if (spliter.HasBothCircles()) {
        r.forward = spliter.ForwardResultList().front();
        r.backward = spliter.BackwardResultList().front();
    }
    const QString przod = L("InfoWPrzod", "forward");
    const QString tyl = L("InfoWTyl", "reversal");
    const QString dwu = L("InfoDwukier", "bi-directional");
    const QString min = L("InfoPredMin", "Min");
    const QString max = L("InfoPredMax", "Max");
    r.captions = {QString(),
                  L("InfoKol", "Circular deviation") + QStringLiteral(":"),
                  przod + QStringLiteral(" G"),
                  tyl + QStringLiteral(" G"),
                  dwu + QStringLiteral(" G"),
                  QString(),
                  L("InfoKolPro", "Radial deviation") + QStringLiteral(":"),
                  min + QLatin1Char(' ') + przod + QStringLiteral(" F"),
                  max + QLatin1Char(' ') + przod + QStringLiteral(" F"),
                  min + QLatin1Char(' ') + tyl + QStringLiteral(" F"),
                  max + QLatin1Char(' ') + tyl + QStringLiteral(" F"),
                  dwu + QStringLiteral(" D")};
    r.texts = QStringList(12, QString());
    r.texts[0] = L("InfoWart", "Value") + QStringLiteral(" [") + DystUnitText(_um) + QStringLiteral("]");
    const TCircularityStandardISO230 iso(spliter);
    if (iso.valid()) {
        const double v[] = {iso.GForward(), iso.GBackward(), iso.GBidirectional(), iso.FMinForward(),
                            iso.FMaxForward(), iso.FMinBackward(), iso.FMaxBackward(), iso.D()};
        const int rows[] = {2, 3, 4, 7, 8, 9, 10, 11};
        for (int k = 0; k < 8; ++k)
            r.texts[rows[k]] = value3(v[k]);
        r.values = true;
    }
    return r;
}

namespace {

// The simulated head streams no transverse samples: a circular test on it
// records nothing, however the simulated axis moves.
QString dcWaitingText()
{
    if (Is_Symulacja.load())
        return L("InfoSymulatorBezProbek",
                 "No samples come: the simulator sends none for this measurement, which needs a laser head. "
                 "Press Stop.");
    return L("InfoDCCzekaNaRuch", "Waiting for the machine to move: start the circle program.");
}

} // namespace

QString DCNoCircleText(bool moved, const TDCSpliter& spliter, int transverse, int samples)
{
    // Nothing came at all: there is no recording to keep. On the simulator
    // the reason is the simulator.
    if (samples == 0 && transverse == 0) {
        QString tekst = L("InfoDCBrakProbek", "Nothing was recorded: no samples came from the laser head. Press "
                                              "Start to measure again.");
        if (Is_Symulacja.load())
            tekst += QLatin1Char('\n')
                     + L("InfoSymulatorNieWysyla",
                         "The simulator sends no samples for this measurement: it needs a laser head.");
        return tekst;
    }
    QString why;
    if (!moved) {
        why = FormatTextV(L("InfoDCBrakRuchu", "No circle was found: the machine never moved faster than %s mm/min "
                                                "during the recording."),
                          QString::number(TContinuousCapture::MotionVelocity));
    } else if (transverse < DCLeastTransverseReadings) {
        why = FormatTextV(L("InfoDCZaKrotki", "No circle was found: the recording holds %s readings of the 3D head's "
                                               "beam position, the analysis needs at least %s."),
                          QString::number(transverse), QString::number(DCLeastTransverseReadings));
    } else if (spliter.FitFailure() != TCircleFitFailure::None) {
        why = L("InfoDCBrakDopasowania", "No circle was found: no circle fits the points of a run (they lie on one "
                                         "line or are not numbers).");
    } else {
        why = L("InfoDCBrakKol", "No circle was found in the recording: the machine has to run the circle forward "
                                 "and back before it stops.");
    }
    return why + QLatin1Char(' ') +
           L("InfoDCNagranieZachowane", "The recording is kept: File > Save stores it, Start measures again.");
}

TDCController::TDCController(TMainForm& form, QObject* parent)
    : QObject(parent),
      m_form(form),
      m_pageRun(form, {[this] { m_hooks.weatherFinish(); }, [this] { runStopped(); }, [this] { return IsDCDataOK(); }, {}})
{
    qRegisterMetaType<TDCControl>();
    qRegisterMetaType<TDCResultView>();
    m_store = std::make_unique<TContinuousCaptureStore>(TContinuousTestKind::DC, m_data, [this] { DCStop(); });
    m_step = std::make_shared<TContinuousCapture>(TContinuousTestKind::DC, *m_store);
    m_result = DCResultOf(m_spliter);
    setHooks({});
}

TDCController::~TDCController() = default;

void TDCController::setHooks(TDCPageHooks h)
{
    const TMeasurementHooks d = ProgramMeasurementHooks(m_form);
    FillMeasurementHooks(h, d);
    FillHook(h.pause, d.wait);
    if (!h.serviceTab)
        h.serviceTab = [this] { return ServiceCheckTicked(m_form, TServiceCheck::DCShowServiceTabCheckBox); };
    m_hooks = std::move(h);
}

// ---------------------------------------------------------------- helpers

void TDCController::setShown(TDCControl k, bool on)
{
    m_shown[std::size_t(k)] = on;
    Q_EMIT controlVisible(k, on);
}

void TDCController::setText(TDCControl k, const QString& t)
{
    m_texts[std::size_t(k)] = t;
    Q_EMIT controlText(k, t);
}

void TDCController::setRing(bool on)
{
    m_ring = on;
    Q_EMIT ringShown(on);
}

void TDCController::showSheet(int s)
{
    m_sheet = s;
    Q_EMIT sheetShown(s);
}

bool TDCController::wyslij(int cel, int rozkaz, int dane_h, int dane_l)
{
    return m_form.hooks().sendFrame(cel, rozkaz, dane_h, dane_l);
}

void TDCController::Zerowanie()
{
    m_hooks.zeroing();
}

bool TDCController::IsDCDataOK() const { return zyl::IsDCDataOK(m_data); }

void TDCController::ClearDCData() { zyl::ClearDCData(m_data); }

// ---------------------------------------------------------------- entering

void TDCController::AfterPagesCreated(TPage& strona)
{
    if (auto* menu = m_form.pageOf<TMenuPage>())
        menu->PodlaczKlawisz(TMenuKlawisz::DC, &strona, [this] { DCBitBtnClick(); });
}

void TDCController::DCBitBtnClick()
{
    ++ProgramSettings().Statystyki.DC;
    ClearDCData();
    Q_EMIT chartCleared();
    m_pageRun.drop();
    m_run = TDCRun::None;
    m_form.Pliki().OpenDialog.FileName.clear();
    setRing(false);
    wyslij(213, 34, 200, 20);
    DCStart();
}

void TDCController::DCStart()
{
    TMainForm& f = m_form;
    wyslij(176, 50, 0, 0);
    wyslij(176, 88, 0, 0);
    if (f.page(TPage::DC) && activePageMeasurementIndex.load() != TPage::DC)
        f.ChangeMeasurementPage(TPage::DC);
    Q_EMIT windowTitleShown(L("CapLaserSysPomZYL", "ZYL Software") + QStringLiteral(" - ") + reportTitle());
    showSheet(0);
    Q_EMIT tabHeadersVisible(m_hooks.serviceTab());
    setShown(TDCControl::StartButton, false);
    setText(TDCControl::StartButton, L("InfoStartBut", "Start"));
    setText(TDCControl::StatusLabel, QStringLiteral("..."));
    setShown(TDCControl::StatusLabel, true);
    m_groupNames = {L("DCForwardMeasurement", "Forward"), L("DCBackwardMeasurement", "Reverse"),
                    L("DCAvgMeasurement", "Average")};
    Q_EMIT chartGroupsNamed(m_groupNames);
    Typ_Pomiar.store(_dystans);
    // The page measures in millimetres; the operator's unit comes back
    // when it is left.
    BorrowedSettings(f).lend({TPage::DC}, Dystans_Unit, _mm);
    f.UstawJednostki();
    Typ_Komunikat.store(_brakbledu);
    if (!Is_System.load()) {
        // No head takes the run just begun: none goes on.
        m_pageRun.drop();
        setText(TDCControl::StatusLabel, L("InfoBrakInterf", "No connection with the laser head"));
    } else {
        wyslij(176, 58, 0, 0);
        wyslij(176, 101, 1, 0);
        m_hooks.weatherOn();
        wyslij(176, 73, 0, 0);
        m_hooks.pause(50);
        if (Is_Glowica_Ok()) {
            setShown(TDCControl::StatusLabel, false);
            setShown(TDCControl::StartButton, true);
            if (f.hooks().resetErrorFlags)
                f.hooks().resetErrorFlags();
            Zerowanie();
            m_config.Radius = m_radius;
            if (m_pageRun.active()) {
                setText(TDCControl::StartButton, L("InfoStopBut", "Stop"));
                setShown(TDCControl::ClearButton, false);
                f.Is_Zapisane = false;
                setRing(true);
                // The ring alone does not say that the run waits for the machine.
                m_run = TDCRun::WaitingForMotion;
                setText(TDCControl::StatusLabel, dcWaitingText());
                setShown(TDCControl::StatusLabel, true);
                wyslij(176, 176, 100, 1);
            }
            m_hooks.signalOn();
        } else {
            m_pageRun.drop();
            setText(TDCControl::StatusLabel, Is_Glowica_On() ? L("InfoLasTrakWygrz", "Laser head is warming up...")
                                                             : L("InfoLaserOff", "Laser head is switched off"));
            wyslij(176, 60, 0, 0);
            if (f.hooks().resetErrorFlags)
                f.hooks().resetErrorFlags();
            Zerowanie();
            wyslij(176, 50, 0, 0);
            wyslij(176, 88, 0, 0);
            m_hooks.signalOn();
        }
    }
    f.UstawMenu();
    f.WyswietlanieStatus();
}

// ---------------------------------------------------------------- the run

void TDCController::DCStartButtonClick()
{
    // A run the status check ended still shows Stop: it stops, it never
    // starts a new run over the recording.
    if (m_pageRun.end(TRunEnd::Stop))
        return;
    // The circle's radius sets the analysis: a test without one measures
    // nothing the operator could use.
    if (const std::optional<TPathRefusal> r = CheckDCRadius(m_radius)) {
        ShowError(PathRefusalText(*r, MaxFileNumber(_cnc_fanuc)));
        return;
    }
    if (!IsDCMeasurementSaved())
        return;
    Q_EMIT chartCleared();
    ClearDCData();
    m_hooks.weatherReset();
    m_pageRun.begin();
    DCStart();
}

void TDCController::DCStop()
{
    // The capture's end of a run; without one, the result as after it.
    m_pageRun.stopped();
}

void TDCController::runStopped()
{
    TMainForm& f = m_form;
    const TDCRun run = std::exchange(m_run, TDCRun::None);
    setRing(false);
    wyslij(176, 177, 0, 0);
    wyslij(176, 50, 0, 0);
    wyslij(176, 88, 0, 0);
    setText(TDCControl::StartButton, L("InfoStartBut", "Start"));
    setShown(TDCControl::ClearButton, true);
    setShown(TDCControl::StatusLabel, false);
    if (run != TDCRun::None) {
        DCShowChart();
        if (!m_spliter.HasBothCircles()) {
            // No circle: an empty polar chart says nothing. The page stays
            // where the run was and says why; the recording stays until New,
            // Menu or a file replaces it, and File > Save keeps it.
            f.UstawMenu();
            f.WyswietlanieStatus();
            setText(TDCControl::StatusLabel, DCNoCircleText(run == TDCRun::Recording, m_spliter,
                                                            m_data.XYRawData.Count(), m_data.DPRawData.Count()));
            setShown(TDCControl::StatusLabel, true);
            showSheet(0);
            return;
        }
    }
    f.UstawMenu();
    f.WyswietlanieStatus();
    DCShowResult();
}

void TDCController::DCShowResult()
{
    QString plik = QFileInfo(m_form.Pliki().OpenDialog.FileName).fileName();
    if (plik.isEmpty())
        plik = L("CapBezNazwy", "untitled");
    // The page's own name, not "Dynamic measurement": that is the dynamic page's.
    Q_EMIT windowTitleShown(L("CapLaserSysPomZYL", "ZYL Software") + QStringLiteral(" - ") + reportTitle() +
                            QStringLiteral(" - ") + plik);
    DCShowChart();
    showSheet(1);
}

void TDCController::DCShowChart()
{
    // The analysis reports what it cannot fit; nothing it does may leave a
    // half-drawn result, so a failure shows the empty result.
    try {
        m_spliter.Init(m_data.XYRawData, m_config);
        m_result = DCResultOf(m_spliter);
    } catch (const std::exception& e) {
        logCaught(zylApp(), "the circular test analysis", e);
        m_spliter.Init(std::span<const TDoublePoint>{}, m_config);
        m_result = DCResultOf(m_spliter);
    }
    m_radius = m_config.Radius;
    Q_EMIT radiusShown(m_config.Radius);
    Q_EMIT resultShown(m_result);
}

void TDCController::DCMenuButtonClick()
{
    // Asked first: a "No" leaves a running recording untouched, with the
    // head still sending.
    if (!m_hooks.mayLeave())
        return;
    wyslij(213, 34, 20, Usrednianie3D.load());
    // A run left ends as a stop ends it: what it recorded is analysed and
    // shown, and stays when it is kept below.
    if (!m_pageRun.end(TRunEnd::Leaving)) {
        wyslij(176, 177, 0, 0);
        wyslij(176, 50, 0, 0);
        wyslij(176, 88, 0, 0);
    }
    // The recording is not dropped unsaved.
    if (!IsDCMeasurementSaved())
        return;
    Q_EMIT chartCleared();
    ClearDCData();
    if (m_hooks.menu)
        m_hooks.menu();
    else
        m_form.ChangeMeasurementPage(TPage::Menu);
}

void TDCController::DCNewMeasurementButtonClick()
{
    if (!IsDCMeasurementSaved())
        return;
    Q_EMIT chartCleared();
    ClearDCData();
    // A new run is no file's yet: neither the title nor Save may name the
    // one opened before.
    m_form.Pliki().OpenDialog.FileName.clear();
    m_hooks.weatherReset();
    DCStart();
}

void TDCController::DCBackToPreviewButtonClick() { showSheet(0); }

void TDCController::DCClearValueButtonClick() { Zerowanie(); }

bool TDCController::IsDCMeasurementSaved()
{
    return m_pageRun.mayDrop(IsDCDataOK());
}

void TDCController::UstawJednostki()
{
    if (m_ostatniOdczyt)
        Q_EMIT valueShown(DystToDystUnit(Dystans_Unit.load(), m_ostatniOdczyt->first), m_ostatniOdczyt->second);
}

void TDCController::WyswietlanieWartoscPomiarowa(const TMeasuredValue& w)
{
    if (w.strona != TPage::DC)
        return;
    // The velocity with its sign, as the head moves; motion is its magnitude.
    const double v = DystToDystUnit(_mm_min, w.DPDistanceValue - w.DPOldDistanceValue);
    m_ostatniOdczyt = std::pair{w.Wartosc_Real, std::isfinite(v) ? v : 0.0};
    Q_EMIT valueShown(DystToDystUnit(Dystans_Unit.load(), w.Wartosc_Real), m_ostatniOdczyt->second);
    // The capture step's own rule for motion: from here the run ends by the
    // machine's standstill.
    if (m_run == TDCRun::WaitingForMotion && Is_Pomiar_Start.load() && std::isfinite(v)
        && std::abs(v) > TContinuousCapture::MotionVelocity) {
        m_run = TDCRun::Recording;
        // On the simulator nothing is recorded however the axis moves: the
        // label keeps saying so.
        if (!Is_Symulacja.load())
            setText(TDCControl::StatusLabel,
                    FormatTextV(L("InfoDCRejestracja",
                                  "Recording: the run ends when the machine has stood still for %s s."),
                                QString::number(TContinuousCapture::StandstillMs / 1000.0)));
    }
}

} // namespace zyl
