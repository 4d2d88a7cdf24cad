#pragma once
// The Rotary tab's reference table and calibration sheets: the logic.
// Search, connect and disconnect the reference table, send it home or to a
// step, and start, stop and follow the rotary device's calibration against
// it. The view shows what the controller's signals say.

#include "service/rotarycalibration.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <functional>
#include <memory>

namespace zyl {

class TOldRotary;

struct TReferenceTableHooks {
    // The program's table. Empty: OldRotaryInstance().
    std::function<std::shared_ptr<TOldRotary>()> table;
    // What a calibration run uses. Empty: the program's rotary device, laser
    // angle and head, the files in the service data folder.
    std::function<TCalibrationEnv()> calibrationEnv;
    // The base sensors off for the run and on after it (UstawCzujnikiBazy).
    // Empty: the linear page's.
    std::function<void(bool on)> baseSensors;
    // The linear page's rotary link button (the self-calibration behind it)
    // and whether the device is linked with the laser after it. Empty: the
    // program's (TRotaryControls, Is_Rotary_Link).
    std::function<void()> linkRotary;
    std::function<bool()> rotaryLinked;
};

class TReferenceTableController : public QObject {
    Q_OBJECT
public:
    static constexpr int StatusTimerMs = 1000;
    static constexpr int LinkCheckMs = 500;
    static constexpr int MinWaitMs = 7000;
    static constexpr int MaxWaitMs = 60000;

    explicit TReferenceTableController(TReferenceTableHooks hooks = {}, QObject* parent = nullptr);
    ~TReferenceTableController() override;  // stops a run and waits for it

    // ---- the connection
    void CalibratorSearchButtonClick();
    // `row`: the entry chosen in the device list, -1 for none.
    void CalibratorConnectButtonClick(int row);
    void CalibratorDisconnectButtonClick();
    void OldRotaryGoHomeButtonClick();
    void OldRotaryRotateButtonClick(double step);
    // The link status: a table whose port failed shows the link lost.
    void CheckLink();

    // ---- the calibration
    // Links the rotary device with the laser for a calibration: an angle
    // measurement with the device, then the linear page's link button.
    void LinkNewRotaryButtonClick();
    void StartCalibrationNewRotaryButtonClick(int waitMs);
    void StopCalibrationNewRotaryButtonClick();
    void NewRotaryCalibrationStatusTimerTimer();

    QString status() const { return m_status; }
    QStringList devices() const { return m_devices; }
    bool statusTimerActive() const { return NewRotaryCalibrationStatusTimer.isActive(); }
    TCalibrationThread* calibration() const { return m_calibration.get(); }

Q_SIGNALS:
    void statusShown(const QString& text);
    void devicesShown(const QStringList& names, int selected);
    void connectEnabledShown(bool on);
    void disconnectEnabledShown(bool on);
    void linkNewRotaryEnabledShown(bool on);
    // The step the table last reported.
    void positionShown(int step);
    // The run's state and values (the status timer and the end of a run).
    void calibrationShown(const zyl::TCalibrationSnapshot& s);
    // A new run: the chart and the table start empty.
    void calibrationCleared();

private:
    std::shared_ptr<TOldRotary> table() const;
    void setStatus(const QString& s);
    void setConnectEnabled(bool on);
    void setDisconnectEnabled(bool on);
    void stopCalibration();

    TReferenceTableHooks m_hooks;
    QString m_status;
    QStringList m_devices;
    bool m_connectEnabled = false;
    bool m_disconnectEnabled = false;
    bool m_linkNewRotaryEnabled = true;
    bool m_linkShown = false;  // "Connected" is on screen
    QTimer NewRotaryCalibrationStatusTimer;
    QTimer m_linkTimer;
    std::unique_ptr<TCalibrationThread> m_calibration;
};

// The program's calibration env (see TReferenceTableHooks).
TCalibrationEnv ProgramCalibrationEnv();

} // namespace zyl
