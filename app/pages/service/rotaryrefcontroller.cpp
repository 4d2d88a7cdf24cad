/*
 * Handles the operator's work with a reference table (search, connect, home, step) and runs the
 * calibration of the rotary device against it. One function gathers the callbacks through which a
 * calibration reaches the device, the measured angle and the zeroing. The controller keeps its
 * state in members and announces changes as signals. One timer watches the table's link
 * throughout, and another shows snapshots only while a calibration is held. Hooks left empty are
 * filled in the constructor, so the methods call them without a check.
 */
#include "app/pages/service/rotaryrefcontroller.h"

#include "app/accessories.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/pages/linear/linearpage.h"
#include "app/rotarycontrols.h"
#include "app/pages/service/serviceangle.h"
#include "core/capturemode.h"
#include "core/global.h"
#include "core/language.h"
#include "core/mainthread.h"
#include "core/textformat.h"
#include "core/utils.h"
#include "link/headio.h"
#include "link/headlink.h"
#include "link/reftable/oldrotary.h"
#include "link/rotary/rotary.h"
#include "link/status.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

#include <algorithm>

namespace zyl {

namespace {

// Runs fn with the program's rotary device on the main thread (where the
// accessories are made and freed); false when there is none.
bool withRotary(const std::function<void(rotary::TRotary&)>& fn)
{
    bool found = false;
    // The result and fn are captured by reference, so this relies on runOnMainThread returning
    // only after the lambda has run.
    runOnMainThread([&] {
        if (MainForm)
            if (TAccessories* a = MainForm->akcesoria()) {
                found = true;
                fn(a->rotary());
            }
    });
    return found;
}

} // namespace

// The device callbacks go through withRotary, so a calibration can call them from its own thread.
// With no device, the connection reads false, the request does nothing and the position reads 0.0;
// only deviceConnected tells that 0.0 from a real angle.
TCalibrationEnv ProgramCalibrationEnv()
{
    TCalibrationEnv env;
    env.table = OldRotaryInstance();
    env.deviceConnected = [] {
        bool up = false;
        withRotary([&](rotary::TRotary& r) { up = r.FConnected(); });
        return up;
    };
    env.requestAbsolutePosition = [] { withRotary([](rotary::TRotary& r) { r.SendGetAbsolutePosition(); }); };
    env.absolutePosition = [] {
        double v = 0.0;
        withRotary([&](rotary::TRotary& r) { v = r.AbsoluteValue(); });
        return v;
    };
    // The signal thread stores the angle only while the service page is on
    // screen; elsewhere it would be a stale value.
    env.measuredAngle = []() -> std::optional<double> {
        if (activeCaptureMode.load() != TCaptureMode::service)
            return std::nullopt;
        return wartoscKata.load();
    };
    // The flags are reset before the zeroing, both in one trip to the main thread.
    env.zeroReading = [] {
        runOnMainThread([] {
            ResetFlagiBledowSystem();
            IO_Zerowanie();
        });
    };
    // mkpath also makes missing parent folders and leaves an existing folder as it is.
    const QString folder = QDir(TAppDataHelper::programDataFolder()).filePath(QStringLiteral("service"));
    QDir().mkpath(folder);
    env.folder = folder;
    return env;
}

TReferenceTableController::TReferenceTableController(TReferenceTableHooks hooks, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks))
{
    // The cast gives null when the program's table is of another type, so users of table() check
    // the pointer.
    if (!m_hooks.table)
        m_hooks.table = [] { return std::dynamic_pointer_cast<TOldRotary>(OldRotaryInstance()); };
    if (!m_hooks.calibrationEnv)
        m_hooks.calibrationEnv = ProgramCalibrationEnv;
    // Without a main window or a linear page the default does nothing.
    if (!m_hooks.baseSensors)
        m_hooks.baseSensors = [](bool on) {
            if (MainForm)
                if (auto* p = MainForm->pageOf<TLinearPage>())
                    p->UstawCzujnikiBazy(on);
        };
    if (!m_hooks.linkRotary)
        m_hooks.linkRotary = [] { TRotaryControls::instance().LinkClicked(); };
    if (!m_hooks.rotaryLinked)
        m_hooks.rotaryLinked = [] { return Is_Rotary_Link(); };
    NewRotaryCalibrationStatusTimer.setInterval(StatusTimerMs);
    connect(&NewRotaryCalibrationStatusTimer, &QTimer::timeout, this, [this] { NewRotaryCalibrationStatusTimerTimer(); });
    m_linkTimer.setInterval(LinkCheckMs);
    connect(&m_linkTimer, &QTimer::timeout, this, [this] { CheckLink(); });
    // Runs for the controller's whole life; the status timer waits for a calibration to start it.
    m_linkTimer.start();
    // A run ends before the window and the accessories it reads go.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { stopCalibration(); });
}

// stopCalibration may already have run when the application quit; with no run left, the second
// call only stops a stopped timer.
TReferenceTableController::~TReferenceTableController()
{
    stopCalibration();
}

std::shared_ptr<TOldRotary> TReferenceTableController::table() const
{
    return m_hooks.table();
}

// The status is stored as well as shown, because the search reads it back to see whether it is
// already running.
void TReferenceTableController::setStatus(const QString& s)
{
    m_status = s;
    Q_EMIT statusShown(s);
}

void TReferenceTableController::setConnectEnabled(bool on)
{
    m_connectEnabled = on;
    Q_EMIT connectEnabledShown(on);
}

void TReferenceTableController::setDisconnectEnabled(bool on)
{
    m_disconnectEnabled = on;
    Q_EMIT disconnectEnabledShown(on);
}

// The status text doubles as the busy flag: a click that gets in during a search is dropped. With
// no table, or nothing found, the list is empty, the row is -1 and connecting stays disabled;
// otherwise row 0 is offered.
void TReferenceTableController::CalibratorSearchButtonClick()
{
    if (m_status == QStringLiteral("Searching..."))
        return;
    setStatus(QStringLiteral("Searching..."));
    QStringList names;
    if (auto t = table())
        t->GetAvailableDevices(names);
    m_devices = names;
    Q_EMIT devicesShown(names, names.isEmpty() ? -1 : 0);
    setConnectEnabled(!names.isEmpty());
    setStatus(QStringLiteral("Search completed"));
}

// The row indexes the list of the last search, so an empty or outdated choice is turned away
// before the table is touched. Connecting is disabled during the attempt and comes back only if it
// fails. Once connected, the table is sent home.
void TReferenceTableController::CalibratorConnectButtonClick(int row)
{
    if (row < 0 || row >= m_devices.size()) {
        setStatus(QStringLiteral("Select device"));
        return;
    }
    auto t = table();
    if (!t) {
        setStatus(QStringLiteral("Connection error"));
        return;
    }
    t->SetDeviceID(m_devices.at(row));
    setConnectEnabled(false);
    if (t->Connect()) {
        m_linkShown = true;
        setStatus(QStringLiteral("Connected"));
        t->PostHome();
        setDisconnectEnabled(true);
    } else {
        setConnectEnabled(true);
        setStatus(QStringLiteral("Connection error"));
    }
}

void TReferenceTableController::CalibratorDisconnectButtonClick()
{
    m_devices.clear();
    Q_EMIT devicesShown({}, -1);
    if (auto t = table())
        t->Disconnect();
    // Cleared so that CheckLink does not report a wanted disconnection as a lost link.
    m_linkShown = false;
    setStatus(QStringLiteral("Disconnected"));
    setDisconnectEnabled(false);
}

void TReferenceTableController::OldRotaryGoHomeButtonClick()
{
    if (auto t = table())
        t->PostHome();
}

// The cast cuts the fraction towards zero: 2.9 posts 2 and -2.9 posts -2.
void TReferenceTableController::OldRotaryRotateButtonClick(double step)
{
    if (auto t = table())
        t->PostStep(int(step));
}

// Each tick shows the position if there is a table. A loss is reported only while a link is shown,
// and clearing m_linkShown keeps the next ticks from repeating it.
void TReferenceTableController::CheckLink()
{
    auto t = table();
    if (t)
        Q_EMIT positionShown(t->GetActualRotaryPosition());
    if (!m_linkShown || (t && !t->LinkLost()))
        return;
    // The port failed: say so and let the operator connect again.
    m_linkShown = false;
    setStatus(L("RotaryStolBrakPolaczenia", "Link lost"));
    setConnectEnabled(!m_devices.isEmpty());
}

// Ends a run without showing its last values, unlike the stop button. It is used before a new
// start, at quit and on destruction, and does no harm when there is no run.
void TReferenceTableController::stopCalibration()
{
    NewRotaryCalibrationStatusTimer.stop();
    if (m_calibration) {
        m_calibration->stop();
        m_calibration.reset();
    }
}

// The flag blocks a second click while the first link is still being made. The link hook returns
// nothing, so success is read from rotaryLinked afterwards.
void TReferenceTableController::LinkNewRotaryButtonClick()
{
    if (!m_linkNewRotaryEnabled)
        return;
    m_linkNewRotaryEnabled = false;
    Q_EMIT linkNewRotaryEnabledShown(false);
    setStatus(QStringLiteral("preparing rotary link"));
    ServiceAngleMeasurement();
    // The link runs the self-calibration, with its progress window and its
    // warning when the optics are not set right.
    m_hooks.linkRotary();
    setStatus(m_hooks.rotaryLinked() ? QStringLiteral("Start calibration")
                                     : QStringLiteral("error - wrong paramteres"));
    m_linkNewRotaryEnabled = true;
    Q_EMIT linkNewRotaryEnabledShown(true);
}

// An earlier run is ended first, so two never work at once. A failure on the way is logged and
// shown as the status instead of leaving the click handler.
void TReferenceTableController::StartCalibrationNewRotaryButtonClick(int waitMs)
{
    try {
        stopCalibration();
        ServiceAngleMeasurement();
        m_hooks.baseSensors(false);
        Q_EMIT calibrationCleared();
        auto run = std::make_unique<TCalibrationThread>(m_hooks.calibrationEnv());
        // A wait outside the limits is moved to the nearer one, not refused.
        run->setWaitTimeBeforeCaptureTimeout(std::clamp(waitMs, MinWaitMs, MaxWaitMs));
        run->start();
        // Stored only after start has returned, so if anything above throws, m_calibration stays
        // empty and the status timer stays off.
        m_calibration = std::move(run);
        NewRotaryCalibrationStatusTimer.start();
        // Shows the first snapshot at once, without waiting for a tick.
        NewRotaryCalibrationStatusTimerTimer();
    } catch (const std::exception& e) {
        logCaught(zylApp(), "rotary calibration start", e);
        setStatus(FormatTextV(L("RotaryKalibBlad", "calibration error: %s"), QString::fromLocal8Bit(e.what())));
    }
}

// The run is stopped before its snapshot is taken, so the values left on screen are the last ones;
// only then is it released.
void TReferenceTableController::StopCalibrationNewRotaryButtonClick()
{
    NewRotaryCalibrationStatusTimer.stop();
    m_hooks.baseSensors(true);
    if (m_calibration) {
        m_calibration->stop();
        // The last values and state stay on screen.
        Q_EMIT calibrationShown(m_calibration->snapshot());
    }
    m_calibration.reset();
}

void TReferenceTableController::NewRotaryCalibrationStatusTimerTimer()
{
    if (!m_calibration)
        return;
    Q_EMIT calibrationShown(m_calibration->snapshot());
}

} // namespace zyl
