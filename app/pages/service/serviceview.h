#pragma once
// The widgets of the service page (app/pages/service/servicepage.h): the page-wide
// controls, its three notebooks and its own status bar. The tabs are built
// by plain parts (serviceview_head.cpp, serviceview_tools.cpp,
// serviceview_optics.cpp) into one register of controls keyed by
// app/pages/service/serviceids.h; the view shows what it is told by those keys and
// reports the operator's clicks and edits by them.

#include "app/pages/service/serviceids.h"
#include "link/linkevents.h"
#include "link/meteothread.h"

#include <QtCore/QPointF>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <array>
#include <vector>
#include <cstdint>

class QAbstractButton;
class QAbstractSlider;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;

namespace zyl {

class TChart;
class TLineSeries;
class TOldRealSpinEdit;
class TRealSpinEdit;
class TAlignmentView;
class TServiceOpticsWidgets;

// The read-outs of the version tab.
enum class TServiceVersionField {
    SystemSerial,   // SerwisWersjaSNSystemRealSpinEdit
    AdcSerial,      // SerwisWersjaSNADCRealSpinEdit
    System,         // SerwisWersjaSystemValueLabel
    Adc,            // SerwisWersjaADCValueLabel
    Avr,            // SerwisWersjaAVRValueLabel
    Dsp,            // SerwisWersjaDSPValueLabel
    Board,          // SerwisWersjaBoardValueLabel
    Wireless,       // SerwisWersjaSkyvaneValueLabel
};

// The controls the parts build, by key. Filled once while the view is built.
struct TServiceWidgets {
    std::array<TRealSpinEdit*, kServiceEditCount> edits{};
    std::array<QAbstractButton*, kServiceCheckCount> checks{};
    std::array<QAbstractSlider*, kServiceSliderCount> sliders{};
    std::array<QPushButton*, kServiceCommandCount> commands{};
    std::array<QLabel*, kServiceLabelCount> labels{};
    std::array<QListWidget*, kServiceListCount> lists{};
    QComboBox* stateCombo = nullptr;  // SerwisADCStanComboBox
    TChart* chart = nullptr;          // SerwisWykresChart
    std::array<TLineSeries*, 5> chartSeries{};
    TChart* zylChart = nullptr;       // SerwisZYLChart
    TLineSeries* circleSeries = nullptr;  // KolkoSeries
    TLineSeries* zylSeries = nullptr;     // ZYLSeries_X
    QProgressBar* signalLevel = nullptr;  // SerwisSignalLevelALProgressBar
    // The Rotary tab's own notebook: the reference table, calibration and
    // test parts each add their sheets to it.
    QTabWidget* rotaryPages = nullptr;    // RotaryCalibrationPageControl
    // The beams on AdjustmentChart.
    TAlignmentView* alignment = nullptr;
    // The detector and optics tabs' own controls.
    TServiceOpticsWidgets* optics = nullptr;

    // Makes a control of that key as the lists describe it, named after it.
    TRealSpinEdit* edit(QWidget* parent, TServiceEdit e);
    QAbstractButton* check(QWidget* parent, TServiceCheck c, const QString& caption);
    QAbstractSlider* slider(QWidget* parent, TServiceSlider s, Qt::Orientation o = Qt::Horizontal);
    QPushButton* command(QWidget* parent, TServiceCommand c, const QString& caption);
    QLabel* label(QWidget* parent, TServiceLabel l, const QString& text = QStringLiteral("-"));
    QListWidget* list(QWidget* parent, TServiceList l);
};

// A tab sheet named `name` added to `notebook`; returns the panel inside it
// that takes the tab's controls (it scrolls when the tab is lower).
QWidget* serviceTab(QTabWidget* notebook, const char* name, const QString& caption);
// A caption label named after the control it describes.
QLabel* serviceCaption(QWidget* parent, const QString& controlName, const QString& text);

// The parts: each builds its tabs into the register, in the notebook's order.
// serviceview_head.cpp: the head's command tabs.
void BuildServiceMeteoTab(TServiceWidgets& w, QTabWidget* notebook);
void BuildServiceADCTab(TServiceWidgets& w, QTabWidget* notebook);
void BuildServiceSettingsTab(TServiceWidgets& w, QTabWidget* notebook);
void BuildServiceVersionTab(TServiceWidgets& w, QTabWidget* notebook);
void BuildServiceZYLTab(TServiceWidgets& w, QTabWidget* notebook);
void BuildServiceZYLRFTab(TServiceWidgets& w, QTabWidget* notebook);
// serviceview_optics.cpp: the detector tabs (XY, new XY, XYZ, Optyka) and
// the accessory tabs (Rotary, Tavo, Calibration3D).
void BuildServiceOpticsTabs(TServiceWidgets& w, QTabWidget* notebook);
void BuildServiceAccessoryTabs(TServiceWidgets& w, QTabWidget* notebook);
// serviceview_tools.cpp: the sniffer tab, the terminal notebook (Terminal,
// Wykres, 3D) and the sender notebook (Send, 3D chart).
void BuildServiceSnifferTab(TServiceWidgets& w, QTabWidget* notebook);
void BuildServiceTerminalTabs(TServiceWidgets& w, QTabWidget* notebook);
void BuildServiceSendTabs(TServiceWidgets& w, QTabWidget* notebook);

class TServiceView : public QWidget {
    Q_OBJECT
public:
    explicit TServiceView(QWidget* parent);

    // ---- the register's controls
    void showValue(TServiceEdit e, double v);
    void showCheck(TServiceCheck c, bool on);
    void showSlider(TServiceSlider s, int pos, int min, int max);
    void showText(TServiceLabel l, const QString& text);
    void showLabel(TServiceLabel l, bool visible);
    void addLine(TServiceList l, const QString& text);
    void removeFirstLine(TServiceList l);
    void clearList(TServiceList l);
    void showConverter(const QString& dec, const QString& hex);
    void showState(int index);
    void showCircleCaption(const QString& text);
    // The service chart's five series, oldest point first.
    void showChart(const std::array<QList<std::int64_t>, 5>& series);
    void showSignalLevel(int level);
    // The weather thread's labels (their objectNames are in the list).
    void showWeatherLabels(const std::vector<TWeatherLabel>& labels);
    // The signal circle of the "ZYL" tab. Points and trims wait until the
    // decoder asks for a repaint (every ZYLOdzwiezWykresStep frames, as the
    // refresh track bar sets): the chart is drawn then, not at every point.
    void addCirclePoint(double x, double y);
    void removeOldestCirclePoints(int n);
    int circlePointCount() const;
    void refreshCircle();
    void drawReferenceCircle();
    // The tab on screen of the page's main notebook.
    TServiceTab currentTab() const;
    // The beams on the "3D" chart of the sender notebook.
    TAlignmentView* alignmentView() const { return m_w.alignment; }
    // The detector and optics tabs' own controls.
    TServiceOpticsWidgets* opticsWidgets() const { return m_w.optics; }

    // ---- connection tab
    void showDevices(const QStringList& lines, int selected);
    TLinkRadio checkedLink() const;
    void checkLink(TLinkRadio link);
    void showConnected(TLinkRadio link);
    void showDisconnected();
    void setSearchEnabled(bool enabled);
    void showConnectionLog(const QStringList& lines);
    void showProgress(int position);

    // ---- status bar
    void showStatus(const QString& text);
    QString status() const;

    // ---- version tab
    void showVersion(TServiceVersionField field, const QString& text);
    QString version(TServiceVersionField field) const;

Q_SIGNALS:
    void editChanged(TServiceEdit e, double v);
    void editEntered(TServiceEdit e);
    void checkClicked(TServiceCheck c, bool on);
    void sliderMoved(TServiceSlider s, int pos);
    void commandClicked(TServiceCommand c);
    void stateChosen(int index);
    void decEntered(const QString& text);
    void hexEntered(const QString& text);
    void tabChanged(TServiceTab tab);

    void connectClicked();
    void disconnectClicked();
    void resetClicked();
    void loadClicked();
    void searchClicked();
    void usbResetClicked();
    void linkClicked();
    // The operator selected a line of the device list (-1: none).
    void deviceSelected(int row);

private:
    void buildPanel(QWidget* top);
    void buildConnectionTab();
    void connectWidgets();

    TServiceWidgets m_w;
    std::vector<QPointF> m_circlePending;  // added since the last repaint
    int m_circleDrop = 0;                  // oldest points to go at the next repaint
    QTabWidget* SerwisPageControl = nullptr;
    QTabWidget* SerwisTerminalPageControl = nullptr;
    QTabWidget* Serwis2PageControl = nullptr;
    QStatusBar* SerwisStatusBar = nullptr;
    TOldRealSpinEdit* SerwisDecEdit = nullptr;  // a 32-bit number
    TOldRealSpinEdit* SerwisHexEdit = nullptr;  // the same in hexadecimal

    QWidget* SerwisPolaczenieTabSheet = nullptr;
    QListWidget* SerwisPolaczenieListBox = nullptr;
    QListWidget* SerwisPolaczenieUrzadzeniaListBox = nullptr;
    QPushButton* SerwisPolaczeniePolaczButton = nullptr;
    QPushButton* SerwisPolaczenieRozlaczButton = nullptr;
    QPushButton* SerwisPolaczenieResetButton = nullptr;
    QPushButton* SerwisPolaczenieLoadButton = nullptr;
    QPushButton* SerwisPolaczenieSzukajButton = nullptr;
    QPushButton* SerwisUSBResetButton = nullptr;
    QRadioButton* SerwisPolaczenieUSBRadioButton = nullptr;
    QRadioButton* SerwisPolaczenieRSRadioButton = nullptr;
    QRadioButton* SerwisPolaczenieSymulatorRadioButton = nullptr;
    QProgressBar* SerwisPolaczenieProgressBar = nullptr;
};

} // namespace zyl
