#pragma once
// The logic of the Rotary tab's device sheets on the service page: the
// device's direct controls, the lag test, the firmware version and the
// workshop test runs (service/rotarytestruns.h). The runs own their threads;
// this keeps one run of each kind, shows their records on its timer, and
// aborts and joins them when the service page is left or the device goes.

#include "service/rotarytestdevice.h"
#include "service/rotarytestruns.h"

#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zyl {

class IClock;
class IReferenceTable;

enum class TRotaryRunKind { Stabilization, Pendulum, StepComparison, LoadAlternating, LoadForward };
inline constexpr int kRotaryRunKinds = 5;

// Everything outside the sheets; an empty member gets the program's own.
struct TRotaryDeviceHooks {
    std::function<std::optional<TRotaryTestDevice>()> device;     // the program's rotary device
    std::function<std::shared_ptr<IReferenceTable>()> table;      // OldRotaryInstance()
    std::function<void()> resetErrorFlags;                        // ResetFlagiBledowSystem
    std::function<void()> zero;                                   // IO_Zerowanie
    std::function<void(bool)> baseSensors;                        // UstawCzujnikiBazy of the linear page
    std::function<void()> beep;
    // LogFile.SaveLog: on asks for the file; the result says whether the
    // log is now written.
    std::function<bool(bool on)> saveLog;
    IClock* clock = nullptr;                                      // the link's clock
    QString logFolder;                                            // "service/rotary" in the data folder
};

class TRotaryDeviceController : public QObject {
    Q_OBJECT
public:
    explicit TRotaryDeviceController(TRotaryDeviceHooks hooks = {}, QObject* parent = nullptr);
    ~TRotaryDeviceController() override;  // aborts and joins every run

    // ---- the page
    void RotaryTabSheetShow();
    void RotaryTabSheetHide();
    // The service page is left: every run is aborted and joined.
    void ServicePageLeft();
    void setLagSheetActive(bool active) { m_lagSheetActive = active; }
    void abortAll();

    // ---- direct controls
    void RotaryMotorOnButtonClick();
    void RotaryMotorOffButtonClick();
    void RotaryRotateButtonClick(double degrees);
    void Button3Click();  // link toggle
    // The "Save" box: the program's text log on or off; whether it is on.
    bool BriskDynamicSaveToFileCheckBoxClick(bool on);
    void RotaryLagTestButtonClick();
    void RotaryLagChartClearButtonClick();
    // One sample of the signal thread on the service page, `ms` after the
    // one before: a point of the lag chart's sample series, which starts
    // over once it holds more than kSampleLagPoints.
    void SampleLag(double ms);
    static constexpr int kSampleLagPoints = 10000;
    void RotaryCalibrationFirmwareVersionTabSheetShow();
    void RotaryCalibrationGetFirmwareVersionButtonClick();

    // ---- runs (false: refused, and refused() says why)
    bool StartStabilization(int tag, int waitMs);  // tag 5: 0.5 degree, 20: 2 degrees
    bool StartPendulum(int waitMs);
    bool StartStepComparison(bool changeSign, double degrees);
    bool StartLoad(TRotaryLoadKind kind);
    void StopRun(TRotaryRunKind kind);
    const TRotaryTestRun& run(TRotaryRunKind kind) const { return *m_runs[std::size_t(kind)]; }

    // ---- timers (the tests call them)
    void BriskTestTimerTimer();      // chart and the runs' states
    void RotaryLagTestTimerTimer();  // frame counters while the lag sheet is active
    void BriskLagTestTimerTimer();   // lag frames while the Rotary tab is shown
    bool briskTestTimerActive() const { return BriskTestTimer.isActive(); }
    bool briskLagTestTimerActive() const { return BriskLagTestTimer.isActive(); }

    static QString stateText(const TRotaryTestRecord& rec);

Q_SIGNALS:
    void chartShown(const std::vector<QPointF>& points);  // the test chart's first series
    void lagShown(const QString& text, double ms);        // LagTestLabel and a lag chart point
    void lagChartCleared();
    void sampleLagShown(double x, double ms);  // a point of the sample series (Series2)
    void sampleLagCleared();
    void lagCountersShown(const QString& text);           // RotaryLagTestLabel
    void loadCountersShown(const QString& text);          // Label7
    void runStateShown(TRotaryRunKind kind, const QString& text, bool failed);
    void stepPromptShown(bool moveMachine);
    void firmwareShown(const QString& text);              // RotaryCalibrationFirmwareLabel
    void refused(const QString& why);

private:
    std::optional<TRotaryTestDevice> device();
    // The common start: device present, the log folder made, flags, zero.
    std::optional<TRotaryTestContext> prepare(bool baseSensorsOff);
    void started(TRotaryRunKind kind);
    // Gives the linear page its base sensors back once no test that took
    // them runs.
    void restoreBaseSensors();
    TRotaryTestRun& runOf(TRotaryRunKind kind) { return *m_runs[std::size_t(kind)]; }
    QString logFolder() const;

    TRotaryDeviceHooks m_hooks;
    QTimer BriskTestTimer;
    QTimer RotaryLagTestTimer;
    QTimer BriskLagTestTimer;
    TLagTestTicker m_lag;
    bool m_lagSheetActive = false;
    int m_sampleLagPoints = 0;
    bool m_baseSensorsOff = false;
    std::array<bool, kRotaryRunKinds> m_shownFinal{};
    // Last: the runs are joined before the rest goes.
    std::array<std::unique_ptr<TRotaryTestRun>, kRotaryRunKinds> m_runs;
};

} // namespace zyl

Q_DECLARE_METATYPE(zyl::TRotaryRunKind)
