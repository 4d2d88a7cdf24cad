/*
 * Carries out the rotary device operations behind the program's controls (link, rotation, signal
 * search and self-calibration) and tells the windows the outcome through Qt signals. One object,
 * made on first use and owned by the application, holds the current device. Installing it for a
 * main form hands it the device of the form's accessories, registers the calibration and arranges
 * for the device to be dropped when the accessories go. Giving up a device first emits a signal,
 * which ends a running calibration, and then stops the search.
 */
#include "app/rotarycontrols.h"

#include "app/accessories.h"
#include "app/log.h"
#include "app/mainform.h"
#include "core/global.h"
#include "core/language.h"
#include "core/log.h"
#include "core/mainthread.h"
#include "core/numberformat.h"
#include "core/messenger.h"
#include "core/progress.h"
#include "core/settings.h"
#include "link/headio.h"
#include "link/rotary/rotary.h"
#include "link/rotary/rotarysearch.h"
#include "link/status.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <stdexcept>

namespace zyl {

namespace {

// Becomes null by itself when the application deletes the object, so instance() does not return a
// dangling reference.
QPointer<TRotaryControls> g_controls;

// r, beta and the rejected readings: five decimals, the program's separator;
// a rejected reading in the exponent form beyond five integer digits.
QString fixed5(double v, int precision = 18)
{
    return formatFixed(v, 5, precision);
}

} // namespace

TRotaryControls::TRotaryControls(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("RotaryControls"));
}

TRotaryControls::~TRotaryControls()
{
    // Joins the search thread before the members are destroyed and closes its progress display if
    // it was still running.
    stopSearch();
}

TRotaryControls& TRotaryControls::instance()
{
    if (!g_controls)
        g_controls = new TRotaryControls(QCoreApplication::instance());
    return *g_controls;
}

void TRotaryControls::setDevice(rotary::TRotary* rotary)
{
    // Setting the same device again must not stop its search or end its calibration.
    if (rotary == m_rotary)
        return;
    if (m_rotary) {
        // Emitted while the old pointer is still set, so listeners and the search let go of the
        // device before it is replaced.
        Q_EMIT deviceGoing();
        stopSearch();
    }
    m_rotary = rotary;
}

std::optional<TRotaryTestDevice> TRotaryControls::testDevice() const
{
    // An installed source has priority even when it returns nothing; the real device is then not
    // tried.
    if (m_testSource)
        return m_testSource();
    if (!m_rotary)
        return std::nullopt;
    return TRotaryTestDevice::Of(*m_rotary);
}

void TRotaryControls::setTestDeviceSource(std::function<std::optional<TRotaryTestDevice>()> source)
{
    // A calibration may be running on the old source; the signal makes it stop at its next second.
    // An empty function brings the real device back.
    if (m_testSource)
        Q_EMIT deviceGoing();
    m_testSource = std::move(source);
}

void TRotaryControls::setSecondsWait(std::function<void(int)> wait)
{
    m_wait = std::move(wait);
}

void TRotaryControls::LinkClicked()
{
    // A second click that arrives while the first is still being handled is dropped.
    if (!m_linkEnabled)
        return;
    m_linkEnabled = false;
    Q_EMIT linkButtonEnabledChanged(false);
    Q_EMIT linkStateShown(Is_Rotary_Link());
    try {
        if (MainForm && MainForm->akcesoria())
            MainForm->akcesoria()->RotaryLinkSpeedButtonClick();
    } catch (const std::exception& e) {
        logCaught(zylApp(), "rotary link button", e);
    }
    // Placed after the catch, so a failed link attempt still gives the button back.
    m_linkEnabled = true;
    Q_EMIT linkButtonEnabledChanged(true);
    Q_EMIT linkStateShown(Is_Rotary_Link());
    RestartOknaPomiarowego();
}

void TRotaryControls::RotateClicked(double degrees)
{
    // Without a device or a rotate function the click does nothing. The angle is passed in arc
    // seconds: 1.5 degrees is 5400.
    if (auto d = testDevice(); d && d->RotateByAngle)
        d->RotateByAngle(DegreesToArcsecTruncated(degrees));
}

void TRotaryControls::SearchSignalClicked()
{
    if (!m_rotary || searching())
        return;
    // Only a finished search can be left here; its object is released before a new one takes its
    // place.
    stopSearch();
    // Opened before the thread starts, so that a search ending at once finds the display already
    // open to close.
    progressSink().open(0, true);
    QPointer<TRotaryControls> self(this);
    // The callback posts to the main thread and does not wait for it: stopSearch() joins this
    // thread, and each would wait for the other. The guarded pointer is tested only there, as the
    // object may be gone by then.
    m_search = std::make_unique<rotary::TSignalSearchThread2>(
        rotary::TSignalSearchDevice::Of(*m_rotary), [self](rotary::TSignalSearchResult) {
            runOnMainThread([self] {
                if (self)
                    progressSink().close();
            }, MainThreadCall::Post);
        });
    m_search->Start();
}

bool TRotaryControls::searching() const
{
    // The object stays after its search has ended, so its presence alone does not mean that one is
    // running.
    return m_search && m_search->Result() == rotary::TSignalSearchResult::Running;
}

void TRotaryControls::stopSearch()
{
    if (!m_search)
        return;
    // Read before the reset, because afterwards searching() is false and the progress display
    // would stay open.
    const bool running = searching();
    m_search.reset();  // asks it to stop and joins it
    if (running)
        progressSink().close();
}

bool TRotaryControls::RotaryKalibracja(TMainForm& form)
{
    // The event loop used for waiting lets clicks through, so this can be entered again during a
    // calibration.
    if (m_calibrating)
        return false;
    auto dev = testDevice();
    // A device that offers no connection test counts as connected.
    if (!dev || (dev->Connected && !dev->Connected())) {
        // Turning nothing for six seconds would end in a warning about the
        // optics' adjustment, which is not what is wrong.
        ShowWarning(WyswietlString(QStringLiteral("RotaryNotConnected"),
                                   QStringLiteral("The rotary device is not connected.")));
        return false;
    }
    m_calibrating = true;
    bool gone = false;
    // The lambda writes to a local variable, so the connection has to be cut before this method
    // returns.
    const QMetaObject::Connection goneWatch = connect(this, &TRotaryControls::deviceGoing, this, [&gone] { gone = true; });
    // Old firmware doubles the progress range, from 6 steps to 12; each second waited moves it by
    // one.
    const int scaler = dev->IsOldFirmwareVersion && dev->IsOldFirmwareVersion() ? 2 : 1;
    IProgressSink& postep = progressSink();
    postep.open(6 * scaler, false);

    TRotarySelfCalibrationSteps steps;
    // The form can be closed while the event loop runs, so the step checks that it still exists.
    QPointer<TMainForm> f(&form);
    steps.resetErrorFlags = [f] {
        if (f && f->hooks().resetErrorFlags)
            f->hooks().resetErrorFlags();
    };
    steps.zero = [] { IO_Zerowanie(); };
    steps.wait = [this, &postep, &gone](int sekundy) {
        // Waits in single seconds, so the progress moves and a lost device is noticed within about
        // a second.
        for (int i = 0; i < sekundy; ++i) {
            if (m_wait) {
                m_wait(1);
            } else {
                // The windows stay responsive; the signal thread keeps
                // writing the displacement meanwhile.
                QEventLoop petla;
                QTimer::singleShot(1000, &petla, &QEventLoop::quit);
                petla.exec();
            }
            postep.step();
            // The exception leaves the calibration routine from inside its wait step and ends in
            // the catch below.
            if (gone)
                throw std::runtime_error("the rotary device went during its self-calibration");
        }
    };

    bool ok = false;
    try {
        const TRotarySelfCalibrationRun run = RunRotarySelfCalibration(*dev, steps, ProgramSettings().Wsp_Optyki_Katowej);
        // Closed before the results and a possible warning are shown.
        postep.close();
        showSelfCalibration(run);
        ok = run.result.accepted;
        if (!ok)
            ShowWarning(WyswietlString(QStringLiteral("BriskCalibrationWarning"),
                                       QStringLiteral("Incorrect adjustment of the angular optics or incorrect "
                                                      "angular optics coefficient (Configuration -> Advanced -> "
                                                      "Parameters).")));
    } catch (const std::exception& e) {
        logCaught(zylApp(), "rotary self-calibration", e);
        // The throw may have skipped the close above, so the display is closed here before the
        // error message.
        postep.close();
        ShowError(QStringLiteral("Rotary self-calibration failed: ") + QString::fromLocal8Bit(e.what()));
    }
    disconnect(goneWatch);
    m_calibrating = false;
    return ok;
}

void TRotaryControls::showSelfCalibration(const TRotarySelfCalibrationRun& run)
{
    const auto& w = run.result;
    // An accepted run shows r and beta with their captions; a rejected one shows the raw a and b,
    // with the smaller precision.
    if (w.accepted) {
        m_rText = QStringLiteral("Wartosc r:") + fixed5(w.r);
        m_betaText = QStringLiteral("Wartosc beta:") + fixed5(w.beta);
    } else {
        m_rText = fixed5(w.a, 5);
        m_betaText = fixed5(w.b, 5);
    }
    // The ping is shown for accepted and rejected runs alike.
    m_pingText = QStringLiteral("Brisk link PING: ") + run.ping;
    Q_EMIT selfCalibrationShown(m_rText, m_betaText);
    Q_EMIT pingShown(m_pingText);
}

void InstallRotaryControls(TMainForm& form)
{
    TAccessories* a = form.akcesoria();
    if (!a)
        return;
    TRotaryControls& c = TRotaryControls::instance();
    c.setDevice(&a->rotary());
    QPointer<TMainForm> f(&form);
    QPointer<TRotaryControls> cp(&c);
    // The accessories keep this function, so it holds guarded pointers and returns false once the
    // form or the controls are gone.
    a->setCalibration([f, cp] { return f && cp && cp->RotaryKalibracja(*f); });
    rotary::TRotary* r = &a->rotary();
    // The device is dropped only if it is still the one installed here; a newer one set meanwhile
    // stays.
    a->whenGone([cp, r] {
        if (cp && cp->device() == r)
            cp->setDevice(nullptr);
    });
}

void TRotaryControls::ShowServiceAngles(double laser)
{
    // Without a device the angle is shown as 0.0, beside the laser value as given.
    Q_EMIT serviceAnglesShown(m_rotary ? m_rotary->RelativeValue() : 0.0, laser);
}

void TRotaryControls::ShowSampleLag(std::int64_t ms)
{
    Q_EMIT sampleLagShown(qint64(ms));
}

} // namespace zyl
