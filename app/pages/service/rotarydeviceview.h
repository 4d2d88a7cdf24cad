#pragma once
// The Rotary tab's device sheets on the service page: the device's direct
// controls, the lag test, the stabilisation and pendulum tests, the step
// comparison and the firmware version. Built into the Rotary tab's notebook;
// the sheets follow the Rotary tab's showing and hiding, and leaving the
// service page aborts every run.

#include "app/pages/service/rotarydevicecontroller.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zyl {

class TChart;
class TLineSeries;
class TDisplay;
class TOldRealSpinEdit;
class TRealSpinEdit;

class TRotaryDeviceSheets : public QObject {
    Q_OBJECT
public:
    // Adds the sheets to `pages` (the Rotary tab's notebook, whose parent is
    // the Rotary tab) and owns the controller; a child of `pages`.
    TRotaryDeviceSheets(QTabWidget* pages, TRotaryDeviceHooks hooks);
    TRotaryDeviceController& controller() { return *m_controller; }
    // Where the stabilisation and pendulum tests read their wait: the
    // calibration sheet's BriskWaitTimeBeforePointCaptureRealSpinEdit. None:
    // the calibration's default wait.
    void setWaitSource(std::function<int()> source) { m_waitSource = std::move(source); }
    int waitMs() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildDeviceSheet();
    void ShowAngles(double rotary, double laser);
    QWidget* buildLagSheet();
    QWidget* buildStabilizationSheet();
    QWidget* buildStepSheet();
    QWidget* buildFirmwareSheet();
    void connectController();
    void pageChanged();
    QPushButton* button(QWidget* parent, const char* name, const QString& text);
    QLabel* label(QWidget* parent, const char* name, const QString& text = QString());

    QPointer<QTabWidget> m_pages;
    QPointer<QWidget> m_rotaryTab;
    QPointer<QWidget> m_servicePage;
    TRotaryDeviceController* m_controller = nullptr;
    QWidget* m_lagSheet = nullptr;
    QWidget* m_firmwareSheet = nullptr;

    TOldRealSpinEdit* RotaryCalibrationOldRealSpinEdit = nullptr;
    TDisplay* RotarySerwisDisplay = nullptr;
    TDisplay* LaserSerwisDisplay = nullptr;
    TDisplay* LaserAndRotarySerwisDisplay = nullptr;
    QLabel* RotarySerwisLabel = nullptr;
    QLabel* LaserSerwisLabel = nullptr;
    TRealSpinEdit* RealSpinEdit1 = nullptr;  // smoothing of the sum, 0..1
    QLabel* RotaryBTLagTestLabel = nullptr;
    QLabel* LagTestLabel = nullptr;
    QLabel* RotaryLagTestLabel = nullptr;
    QLabel* Label7 = nullptr;
    TChart* RotaryLagTestChart = nullptr;
    TLineSeries* RotaryLagTestSeries = nullptr;
    TLineSeries* Series2 = nullptr;
    std::function<int()> m_waitSource;
    QCheckBox* BriskDynamicSaveToFileCheckBox = nullptr;
    TChart* RotaryTestChart = nullptr;
    TLineSeries* RotaryTestSeries = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    TOldRealSpinEdit* OldRealSpinEdit1 = nullptr;
    QLabel* RotaryStepTestPromptLabel = nullptr;
    QLabel* RotaryCalibrationFirmwareLabel = nullptr;
    std::array<QLabel*, kRotaryRunKinds> m_stateLabels{};
    int m_lagPoints = 0;
};

// The one call the Rotary tab's builder makes; the program's own hooks.
TRotaryDeviceSheets* BuildRotaryDeviceSheets(QTabWidget* pages);

} // namespace zyl
