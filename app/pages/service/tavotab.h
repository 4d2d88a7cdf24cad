#pragma once
// The service page's developer tab "Tavo": the angular test device's two
// profiles and reference curve, its four polled values and set commands, the
// rotary device's turn, the angular test runs and their logs.
//
// The test object lives while the tab is shown; hiding the tab stops and
// joins a running test before the test object goes. Everything the run shows
// is posted to the main thread.

#include "service/tavorun.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace zyl {

class TChart;
class TLineSeries;
class TOldRealSpinEdit;

// What the tab reaches outside itself; an empty member gets the program's
// own (found through the main window the tab sits in).
struct TTavoTabHooks {
    std::function<double()> laserReading;        // latest angle reading, arcseconds
    std::function<double()> rotaryAngle;         // the rotary device's relative angle
    std::function<bool(double)> rotateByAngle;   // turns the rotary device
    std::function<std::unique_ptr<service::TTavoTest>()> makeTest;
    IClock* clock = nullptr;                     // the run's waits; null: the link's clock
    QString logFolder;                           // empty: the program's data folder
};

// The latest reading of the signal thread while the service page is shown.
void TavoLaserReadingChanged(double value);
double TavoLaserReading();

class TTavoTab final : public QWidget {
    Q_OBJECT
public:
    explicit TTavoTab(QWidget* parent = nullptr, TTavoTabHooks hooks = {});
    ~TTavoTab() override;

    void setHooks(TTavoTabHooks hooks);
    service::TTavoSession& session() { return m_session; }
    const service::TTavoChartPoints& points() const { return m_points; }
    QString logFolder() const;
    QString runLogPath() const { return m_runLog; }

    // The controls' routines (also what the buttons call).
    void TavoTestConnectButtonClick();
    void TavoTestSendButtonClick();
    void TavoTestSend1ButtonClick();
    void TavoTestRotateButtonClick();
    void TavoTestStartButtonClick();
    void TavoTestStopButtonClick();
    void TavoTestTimerTimer();
    void TavoTestTimerRealSpinEditChange();
    void TavoTestRevCheckBox1Click();
    void Button7Click();  // "C"
    void Button8Click();  // "cc"
    void Button9Click();  // "S"

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void build();
    void opened();
    void closed();
    void redraw();
    void runEnded();
    void setStatus(const QString& s);
    double laser() const;

    TTavoTabHooks m_hooks;
    service::TTavoSession m_session;
    service::TTavoChartPoints m_points;
    QString m_runLog;
    bool m_open = false;

    QTimer* m_timer = nullptr;
    TChart* m_chart = nullptr;
    TLineSeries* m_series[3] = {};
    QLabel* m_status = nullptr;
    QLabel* m_read = nullptr;
    QLineEdit* m_logs = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QCheckBox* m_rev = nullptr;
    QCheckBox* m_getChart = nullptr;
    QCheckBox* m_getData = nullptr;
    QCheckBox* m_neg = nullptr;
    QCheckBox* m_negWL = nullptr;
    QCheckBox* m_stab = nullptr;
    QCheckBox* m_moveBrisk = nullptr;
    QCheckBox* m_laser = nullptr;
    TOldRealSpinEdit* m_data2 = nullptr;
    TOldRealSpinEdit* m_data3 = nullptr;
    TOldRealSpinEdit* m_rotate = nullptr;
    TOldRealSpinEdit* m_interval = nullptr;
    TOldRealSpinEdit* m_intervalCount = nullptr;
    TOldRealSpinEdit* m_seriesCount = nullptr;
    TOldRealSpinEdit* m_delay = nullptr;
    TOldRealSpinEdit* m_timerEdit = nullptr;
};

// Puts the developer tab on the service page's notebook.
TTavoTab* BuildTavoTab(QTabWidget* notebook);

// The head's external connector test ("test" in the AQB Signal group): sends
// the head's main processor the connector test command through the main
// window's frame sender.
QPushButton* AddExternalConnectorTest(QBoxLayout* row, QWidget* parent);
inline constexpr int ExternalConnectorTestTarget = 176;
inline constexpr int ExternalConnectorTestCommand = 224;

} // namespace zyl
