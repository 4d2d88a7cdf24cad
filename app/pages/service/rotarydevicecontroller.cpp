/*
 * Drives the rotary device's service tests and direct controls, and turns their progress into
 * signals for the page. Device, table, sensors, beep and log are reached through hooks, filled
 * with the program's own where the caller left them empty. A start method stops the previous run
 * of its kind, gathers a context, hands a test body to that kind's run object and sets a
 * one-second timer going. That timer polls the run records, emits texts and chart points, and
 * stops itself once nothing runs. Two further timers serve the lag displays, one of them only
 * while the rotary tab is shown.
 */
#include "app/pages/service/rotarydevicecontroller.h"

#include "app/captureservices.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/pages/linear/linearpage.h"
#include "app/rotarycontrols.h"
#include "app/pages/service/serviceangle.h"
#include "core/global.h"
#include "core/language.h"
#include "core/mainthread.h"
#include "core/messenger.h"
#include "core/textformat.h"
#include "core/utils.h"
#include "link/headio.h"
#include "link/headlink.h"
#include "link/logfile.h"
#include "link/reftable/referencetable.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>

namespace zyl {

TRotaryDeviceController::TRotaryDeviceController(TRotaryDeviceHooks hooks, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks))
{
    // Registered so that these types can travel as signal arguments over queued connections.
    qRegisterMetaType<TRotaryRunKind>();
    qRegisterMetaType<std::vector<QPointF>>();
    // Each kind gets its run object here and keeps it, so the code below dereferences m_runs
    // without a null check.
    for (auto& r : m_runs)
        r = std::make_unique<TRotaryTestRun>();
    // Only empty hooks are replaced, so a caller can override some and keep the rest. After this
    // block these hooks can be called without a test; clock and logFolder are not filled in here.
    if (!m_hooks.device)
        m_hooks.device = [] { return TRotaryControls::instance().testDevice(); };
    if (!m_hooks.table)
        m_hooks.table = [] { return OldRotaryInstance(); };
    if (!m_hooks.resetErrorFlags)
        m_hooks.resetErrorFlags = [] { ResetFlagiBledowSystem(); };
    if (!m_hooks.zero)
        m_hooks.zero = [] { IO_Zerowanie(); };
    if (!m_hooks.baseSensors)
        m_hooks.baseSensors = [](bool on) {
            if (auto* p = MainForm ? MainForm->pageOf<TLinearPage>() : nullptr)
                p->UstawCzujnikiBazy(on);
        };
    if (!m_hooks.beep)
        m_hooks.beep = [] { appCaptureServices().beep(); };
    if (!m_hooks.saveLog)
        m_hooks.saveLog = [](bool on) {
            const bool logging = LogFile.SaveLog(on);
            // A file picked but not opened is said; a cancelled dialog is not.
            if (on && !logging && !LogFile.LastError().isEmpty())
                ShowSaveError(LogFile.LastError());
            // Reports whether logging is really on, not what was asked for: a cancelled dialog
            // gives false, so the caller can tell.
            return logging;
        };

    BriskTestTimer.setInterval(1000);
    connect(&BriskTestTimer, &QTimer::timeout, this, &TRotaryDeviceController::BriskTestTimerTimer);
    RotaryLagTestTimer.setInterval(1000);
    connect(&RotaryLagTestTimer, &QTimer::timeout, this, &TRotaryDeviceController::RotaryLagTestTimerTimer);
    // Ticks for the controller's whole life; the handler returns at once unless the lag sheet is
    // active.
    RotaryLagTestTimer.start();
    BriskLagTestTimer.setInterval(100);
    connect(&BriskLagTestTimer, &QTimer::timeout, this, &TRotaryDeviceController::BriskLagTestTimerTimer);

    // The program's device is about to go: nothing may still run on it.
    connect(&TRotaryControls::instance(), &TRotaryControls::deviceGoing, this, &TRotaryDeviceController::abortAll,
            Qt::DirectConnection);
    connect(&TRotaryControls::instance(), &TRotaryControls::sampleLagShown, this,
            [this](qint64 ms) { SampleLag(double(ms)); });
}

TRotaryDeviceController::~TRotaryDeviceController()
{
    abortAll();
}

// Gives the device only when it can be used now. One without a Connected callback counts as
// connected. Code that must also reach a disconnected device calls m_hooks.device() directly.
std::optional<TRotaryTestDevice> TRotaryDeviceController::device()
{
    auto d = m_hooks.device();
    if (d && d->Connected && !d->Connected())
        return std::nullopt;
    return d;
}

QString TRotaryDeviceController::logFolder() const
{
    if (!m_hooks.logFolder.isEmpty())
        return m_hooks.logFolder;
    return QDir(TAppDataHelper::programDataFolder()).filePath(QStringLiteral("service/rotary"));
}

// ---- the page

void TRotaryDeviceController::RotaryTabSheetShow()
{
    // Asks the hook rather than device(), so the mode is switched even while the device reports no
    // connection.
    if (auto d = m_hooks.device(); d && d->SetCalibrationMode)
        d->SetCalibrationMode(true);
    BriskLagTestTimer.start();
}

void TRotaryDeviceController::RotaryTabSheetHide()
{
    if (auto d = m_hooks.device(); d && d->SetCalibrationMode)
        d->SetCalibrationMode(false);
    BriskLagTestTimer.stop();
}

void TRotaryDeviceController::ServicePageLeft()
{
    RotaryTabSheetHide();
    abortAll();
}

void TRotaryDeviceController::abortAll()
{
    // Ask all first, so they end side by side, then wait for each.
    for (auto& r : m_runs)
        r->requestStop();
    for (auto& r : m_runs)
        r->stop();
    // Must follow the stops: the sensors stay off as long as a stabilisation or pendulum run still
    // counts as running.
    restoreBaseSensors();
    // The timer was the only thing due to show the final states, so after stopping it one tick is
    // made by hand.
    if (BriskTestTimer.isActive()) {
        BriskTestTimer.stop();
        BriskTestTimerTimer();
    }
}

// ---- direct controls

void TRotaryDeviceController::RotaryMotorOnButtonClick()
{
    if (auto d = device(); d && d->SendTurnEngineOnFrame)
        d->SendTurnEngineOnFrame();
}

void TRotaryDeviceController::RotaryMotorOffButtonClick()
{
    if (auto d = device(); d && d->SendTurnEngineOffFrame)
        d->SendTurnEngineOffFrame();
}

void TRotaryDeviceController::RotaryRotateButtonClick(double degrees)
{
    if (auto d = device())
        d->RotateByAngle(DegreesToArcsecTruncated(degrees));
}

bool TRotaryDeviceController::BriskDynamicSaveToFileCheckBoxClick(bool on)
{
    return m_hooks.saveLog(on);
}

void TRotaryDeviceController::Button3Click()
{
    auto d = device();
    if (!d || !d->LinkedWithLaser)
        return;
    // teraz is the new state, the opposite of the current one. It is stored in the device first,
    // then the matching frame is sent.
    const bool teraz = !d->LinkedWithLaser();
    d->SetLinkedWithLaser(teraz);
    if (teraz)
        d->SendSetLinkFrame();
    else
        d->SendBreakLinkFrame();
}

void TRotaryDeviceController::RotaryLagTestButtonClick()
{
    // The angle is in arcseconds: 18000 / 3600 = 5 degrees.
    if (auto d = device())
        d->RotateByAngle(18000.0);
}

void TRotaryDeviceController::RotaryLagChartClearButtonClick()
{
    // Restarts the x index, so the next sample is drawn at 0.
    m_sampleLagPoints = 0;
    Q_EMIT lagChartCleared();
}

void TRotaryDeviceController::SampleLag(double ms)
{
    Q_EMIT sampleLagShown(double(m_sampleLagPoints++), ms);
    // The index grows before the test, so points 0 to kSampleLagPoints are shown; the last of them
    // triggers the clearing and the next sample starts again at 0.
    if (m_sampleLagPoints > kSampleLagPoints) {
        m_sampleLagPoints = 0;
        Q_EMIT sampleLagCleared();
    }
}

void TRotaryDeviceController::RotaryCalibrationFirmwareVersionTabSheetShow()
{
    auto d = m_hooks.device();
    Q_EMIT firmwareShown(d && d->FirmwareVersionText ? d->FirmwareVersionText() : QString());
}

void TRotaryDeviceController::RotaryCalibrationGetFirmwareVersionButtonClick()
{
    // Blanks the old text first, so a refusal does not leave an earlier version on show.
    Q_EMIT firmwareShown(QString());
    auto d = device();
    if (!d) {
        Q_EMIT refused(L("RotaryNotConnected", "The rotary device is not connected."));
        return;
    }
    if (d->SendGetFirmwareVersion)
        d->SendGetFirmwareVersion();
    // The answer comes later; it shows when the sheet is shown again.
    Q_EMIT firmwareShown(d->FirmwareVersionText ? d->FirmwareVersionText() : QString());
}

// ---- runs

std::optional<TRotaryTestContext> TRotaryDeviceController::prepare(bool baseSensorsOff)
{
    // An empty result means refused has already been emitted, so callers just return. Both checks
    // come before the sensors, error flags and zero are touched, so a refusal changes none of
    // them.
    auto d = device();
    if (!d) {
        Q_EMIT refused(L("RotaryNotConnected", "The rotary device is not connected."));
        return std::nullopt;
    }
    const QString folder = logFolder();
    if (!QDir().mkpath(folder)) {
        Q_EMIT refused(FormatTextV(L("RotaryTestBrakFolderu", "The folder for the test logs cannot be made: %s"), folder));
        return std::nullopt;
    }
    ServiceAngleMeasurement();
    if (baseSensorsOff) {
        m_hooks.baseSensors(false);
        // Remembered so that restoreBaseSensors() switches on only what was switched off here.
        m_baseSensorsOff = true;
    }
    m_hooks.resetErrorFlags();
    m_hooks.zero();
    TRotaryTestContext c;
    c.device = std::move(*d);
    c.clock = m_hooks.clock;
    c.logFolder = folder;
    return c;
}

void TRotaryDeviceController::started(TRotaryRunKind kind)
{
    // Cleared so that even a run that ends before the first tick gets its final state shown once.
    m_shownFinal[std::size_t(kind)] = false;
    BriskTestTimer.start();
    BriskTestTimerTimer();
}

bool TRotaryDeviceController::StartStabilization(int tag, int waitMs)
{
    // Has to come before prepare(): StopRun() may switch the base sensors back on, which would
    // undo what prepare() does.
    StopRun(TRotaryRunKind::Stabilization);
    auto c = prepare(true);
    if (!c)
        return false;
    TStabilizationParams p;
    // tag counts tenths of a degree: 5 gives 5 * 3600 / 10 = 1800 arcseconds, half a degree.
    // Multiplying first keeps the integer result exact.
    p.stepArcsec = tag * 3600 / 10;
    p.sign = 1;
    p.waitBeforeNextMoveMs = waitMs;
    runOf(TRotaryRunKind::Stabilization).start(StabilizationTest(std::move(*c), p));
    started(TRotaryRunKind::Stabilization);
    return true;
}

bool TRotaryDeviceController::StartPendulum(int waitMs)
{
    StopRun(TRotaryRunKind::Pendulum);
    QString why;
    auto table = m_hooks.table();
    // Checked before prepare(), so a missing table is refused without switching sensors or
    // zeroing.
    if (!table || !table->isConnected()) {
        Q_EMIT refused(L("RotaryTestWahadloBezStolu", "The pendulum test needs the reference rotary table: link it first."));
        return false;
    }
    auto c = prepare(true);
    if (!c)
        return false;
    TPendulumParams p;
    p.waitBeforeNextMoveMs = waitMs;
    auto body = PendulumTest(std::move(*c), p, table, &why);
    if (!body) {
        Q_EMIT refused(why);
        return false;
    }
    runOf(TRotaryRunKind::Pendulum).start(std::move(body));
    started(TRotaryRunKind::Pendulum);
    return true;
}

bool TRotaryDeviceController::StartStepComparison(bool changeSign, double degrees)
{
    StopRun(TRotaryRunKind::StepComparison);
    auto c = prepare(false);
    if (!c)
        return false;
    TStepComparisonParams p;
    p.sign = changeSign ? 1 : -1;
    p.stepArcsec = int(DegreesToArcsecTruncated(degrees));
    QPointer<TRotaryDeviceController> self(this);
    auto beep = m_hooks.beep;
    // Posted, not waited for: the main thread may be inside stop() waiting for this run, and a
    // blocking call would hang both. self is tested in the posted part because the controller may
    // be gone by then.
    p.prompt = [self, beep](bool move) {
        runOnMainThread([self, beep, move] {
            if (!self)
                return;
            if (move && beep)
                beep();
            Q_EMIT self->stepPromptShown(move);
        }, MainThreadCall::Post);
    };
    runOf(TRotaryRunKind::StepComparison).start(StepComparisonTest(std::move(*c), p));
    started(TRotaryRunKind::StepComparison);
    return true;
}

bool TRotaryDeviceController::StartLoad(TRotaryLoadKind kind)
{
    // The two load kinds have separate run slots, so starting one does not stop the other.
    const TRotaryRunKind k =
        kind == TRotaryLoadKind::Alternating ? TRotaryRunKind::LoadAlternating : TRotaryRunKind::LoadForward;
    StopRun(k);
    auto d = device();
    if (!d) {
        Q_EMIT refused(L("RotaryNotConnected", "The rotary device is not connected."));
        return false;
    }
    // Built here without prepare(): a load run leaves base sensors, error flags and zero as they
    // are.
    TRotaryTestContext c;
    c.device = std::move(*d);
    c.clock = m_hooks.clock;
    c.logFolder = logFolder();
    runOf(k).start(LoadTest(std::move(c), kind));
    started(k);
    return true;
}

void TRotaryDeviceController::StopRun(TRotaryRunKind kind)
{
    runOf(kind).stop();
    restoreBaseSensors();
    // Shows the stopped state at once instead of at the next timer tick.
    BriskTestTimerTimer();
}

void TRotaryDeviceController::restoreBaseSensors()
{
    // Stabilisation and pendulum share the sensors, so stopping one leaves them off while the
    // other runs.
    if (!m_baseSensorsOff || run(TRotaryRunKind::Stabilization).running() || run(TRotaryRunKind::Pendulum).running())
        return;
    m_baseSensorsOff = false;
    m_hooks.baseSensors(true);
}

// ---- timers

QString TRotaryDeviceController::stateText(const TRotaryTestRecord& rec)
{
    const QString n = QString::number(rec.size());
    switch (rec.state()) {
    case TRotaryTestState::Idle: return QString();
    case TRotaryTestState::Running: return FormatTextV(L("RotaryTestTrwa", "running: %s"), n);
    case TRotaryTestState::Finished:
        return FormatTextV(L("RotaryTestZakonczony", "finished: %s, log %s"), n, rec.logPath());
    case TRotaryTestState::Stopped:
        return rec.logPath().isEmpty()
                   ? FormatTextV(L("RotaryTestZatrzymany", "stopped: %s"), n)
                   : FormatTextV(L("RotaryTestZatrzymanyLog", "stopped: %s, log %s"), n, rec.logPath());
    case TRotaryTestState::Failed: return FormatTextV(L("RotaryTestBlad", "error: %s"), rec.error());
    }
    return QString();
}

void TRotaryDeviceController::BriskTestTimerTimer()
{
    bool anyRunning = false;
    for (int k = 0; k < kRotaryRunKinds; ++k) {
        const TRotaryTestRun& r = *m_runs[std::size_t(k)];
        const auto rec = r.record();
        // Read before the state text below. The other way round, a run ending in between could
        // pair an old "running" text with running == false, and m_shownFinal would then keep that
        // text on the page.
        const bool running = r.running();
        anyRunning = anyRunning || running;
        // An ended run is shown once and then skipped, until started() clears its flag.
        if (!running && m_shownFinal[std::size_t(k)])
            continue;
        m_shownFinal[std::size_t(k)] = !running;
        Q_EMIT runStateShown(TRotaryRunKind(k), stateText(*rec), rec->state() == TRotaryTestState::Failed);
        if (k == int(TRotaryRunKind::LoadAlternating) && !rec->status().isEmpty())
            Q_EMIT loadCountersShown(rec->status());
    }
    // The chart: the stabilisation's ranges, or the pendulum's values.
    const auto chart = [this](TRotaryRunKind k, int column) {
        // x is the row number, y the chosen column. The column index is not checked, so
        // stabilisation rows need at least four values.
        const auto rows = run(k).record()->rows();
        std::vector<QPointF> pts;
        pts.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            pts.emplace_back(double(i), rows[i][std::size_t(column)]);
        Q_EMIT chartShown(pts);
    };
    // A running pendulum takes the chart; otherwise it shows the stabilisation, if one was ever
    // started.
    if (run(TRotaryRunKind::Pendulum).running())
        chart(TRotaryRunKind::Pendulum, 0);
    else if (run(TRotaryRunKind::Stabilization).record()->state() != TRotaryTestState::Idle)
        chart(TRotaryRunKind::Stabilization, 3);
    // Comes last, so the tick that finds everything ended has already emitted the final states.
    if (!anyRunning)
        BriskTestTimer.stop();
}

void TRotaryDeviceController::RotaryLagTestTimerTimer()
{
    if (!m_lagSheetActive)
        return;
    auto d = m_hooks.device();
    if (!d || !d->SentRelativeMoves || !d->AckedRelativeMoves)
        return;
    // Signed, so the difference can go below zero: 10 sent and 8 acknowledged shows "10 8 -2", and
    // 0 means nothing is outstanding.
    const auto q = qint64(d->SentRelativeMoves());
    const auto a = qint64(d->AckedRelativeMoves());
    Q_EMIT lagCountersShown(QStringLiteral("%1 %2 %3").arg(q).arg(a).arg(a - q));
}

void TRotaryDeviceController::BriskLagTestTimerTimer()
{
    auto d = device();
    if (!d || !d->LagTestCounter)
        return;
    // m_lag decides from the device's counter whether to show a value, send a new frame, or both;
    // a value is shown before the next frame goes out.
    const auto t = m_lag.tick(d->LagTestCounter());
    if (t.show)
        Q_EMIT lagShown(QString::number(t.value) + QStringLiteral(" ms"), double(t.value));
    if (t.send && d->SendLagTestFrame)
        d->SendLagTestFrame();
}

} // namespace zyl
