#pragma once
// The rotary device as its operator controls reach it: the linear page's
// rotary group (link with the laser, rotate, signal search, the optics'
// r and beta), the angular optics' self-calibration behind the link, and
// the device the service page's rotary sheets drive.
//
// One instance for the program (a child of the application); the program's
// accessories hand it their device and take it back before it goes, and
// everything that runs on the device (the signal search, the service
// page's test runs) is stopped and joined first.

#include "service/rotaryselfcalibration.h"
#include "service/rotarytestdevice.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zyl {

class TMainForm;

namespace rotary {
class TRotary;
class TSignalSearchThread2;
} // namespace rotary

class TRotaryControls : public QObject {
    Q_OBJECT
public:
    static TRotaryControls& instance();
    ~TRotaryControls() override;

    // Main thread. Null: the device is going; deviceGoing() is emitted first
    // (directly) so that nothing running still uses it.
    void setDevice(rotary::TRotary* rotary);
    rotary::TRotary* device() const { return m_rotary; }
    // The device as the runs see it; none without a device.
    std::optional<TRotaryTestDevice> testDevice() const;
    // A test puts a scripted device in (none: the program's).
    void setTestDeviceSource(std::function<std::optional<TRotaryTestDevice>()> source);
    // A test's wait for the self-calibration's seconds (none: the event
    // loop runs for each second).
    void setSecondsWait(std::function<void(int)> wait);

    // RotaryLinkSpeedButtonClick: while the button is enabled, breaks or
    // makes the link (the accessories' routine), then restarts the page.
    void LinkClicked();
    // RotateByAnglePngSpeedButtonClick: degrees, truncated to arcseconds.
    void RotateClicked(double degrees);
    // RotarySearchSignalPngSpeedButtonClick: the signal search on its own
    // thread with a running progress bar.
    void SearchSignalClicked();
    bool searching() const;

    // RotaryKalibracja with its progress window, labels and warning.
    bool RotaryKalibracja(TMainForm& form);
    // What the labels show now.
    QString rText() const { return m_rText; }
    QString betaText() const { return m_betaText; }
    QString pingText() const { return m_pingText; }
    // The service page's angle readings of one sample: the device's relative
    // angle (0 without a device) and the laser's angle, arcseconds.
    void ShowServiceAngles(double laser);
    // The service page's sample lag: milliseconds between two samples.
    void ShowSampleLag(std::int64_t ms);

Q_SIGNALS:
    void deviceGoing();
    void selfCalibrationShown(const QString& rText, const QString& betaText);
    void pingShown(const QString& text);
    void linkStateShown(bool linked);  // the link button's glyph follows
    void linkButtonEnabledChanged(bool enabled);
    void serviceAnglesShown(double rotary, double laser);
    void sampleLagShown(qint64 ms);

private:
    explicit TRotaryControls(QObject* parent);
    void stopSearch();
    void showSelfCalibration(const TRotarySelfCalibrationRun& run);

    rotary::TRotary* m_rotary = nullptr;
    std::function<std::optional<TRotaryTestDevice>()> m_testSource;
    std::function<void(int)> m_wait;
    std::unique_ptr<rotary::TSignalSearchThread2> m_search;
    QString m_rText;
    QString m_betaText;
    QString m_pingText;
    bool m_linkEnabled = true;
    bool m_calibrating = false;
};

// Hands the form's accessories' device to the controls and installs the
// self-calibration behind the link; the accessories take it back when they go.
void InstallRotaryControls(TMainForm& form);

} // namespace zyl
