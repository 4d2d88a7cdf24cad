#pragma once
// The widgets of the continuous-test pages (16 DP, 18 DP3D): the measurement
// tab with the pass chart, the read-outs and the two button panels, the
// standard report tab, the service tab and, for DP3D, the XY straightness
// and speed tabs (TDP3DTabs). Object names carry the page's prefix ("DP" or
// "DP3D"): DPStartButton, DP3DStartButton, ...
//
// It shows what the controller's signals hand it and says what the operator
// did; it holds no logic. Main thread only.

#include "app/pages/continuous/dpcontroller.h"

#include <QtCore/QList>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <array>

class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QTimer;
class QTableWidget;
class QToolButton;

namespace zyl {

class TALProgressBar;

class TChart;
class TFastLineSeries;
class TDisplay;
class TOldRealSpinEdit;
class TSpeedGauge;
class TDP3DTabs;

class TChartSeriesGroups;

// Puts the series on a chart in place of what it held: fast lines kept in
// insertion order (passes run back and forth), point series for marks.
// With `groups`, a series of a group (TDPSeries::group) goes into it and a
// minus line (pairedWith) into the group of its plus line, so one legend
// entry switches them together; the groups' names stay as they were.
void ShowDPSeries(TChart& chart, const QVector<TDPSeries>& series, TChartSeriesGroups* groups = nullptr);
// Axis titles of the continuous tests' charts: distance [mm], error [µm].
void SetDPAxisTitles(TChart& chart);

// A notice drawn on a chart: centred, wrapped to the plot's width, the top
// of its first line at a quarter of the chart's height less that line's,
// clear of the axes' labels. Clicks go through to the chart.
class TChartNotice : public QLabel {
    Q_OBJECT
public:
    explicit TChartNotice(TChart* chart);
    // Puts it where it belongs on the chart now.
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TChart* m_chart = nullptr;
};

class TDPView : public QWidget {
    Q_OBJECT
public:
    TDPView(TDPKind kind, QWidget* parent = nullptr);
    ~TDPView() override;

    QString prefix() const { return m_prefix; }
    TChart* passChart() const { return m_chart; }
    TChart* reportChart() const { return m_reportChart; }
    // The report chart's legend groups: one entry switches its group.
    TChartSeriesGroups* reportGroups() const { return m_reportGroups; }
    // The report sheet's print and preview buttons.
    QList<QPushButton*> printButtons() const { return m_druk; }
    TDP3DTabs* tabs3D() const { return m_tabs3D; }
    QString backlashText() const;

public Q_SLOTS:
    // Above the pass chart, clear of it; hidden without a text.
    void showNotice(const zyl::TDPNotice& notice);
    void showControl(TDPControl k, bool on);
    void enableControl(TDPControl k, bool on);
    void showControlText(TDPControl k, const QString& text);
    void showTab(TDPTab tab);
    void showTabHeaders(bool on);
    // The signal level of the head's latest sample, and its range.
    void showSignalLevel(int poziom);
    void showSignalLevelRange(int min, int max);
    void showRunning(bool on);
    void showPassChart(const TDPPassChart& chart);
    void showReport(const TDPReport& report);
    void showServiceChart(zyl::TDPServiceChart* chart);  // takes the speed points over
    void clearServiceChart();
    void showPoints(double start, double end);
    void showDigits(int digits);
    void showHint(const QString& text);
    void showLiveValue(double position, double speedMmMin, double x, double y);
    void showDistanceUnit(const QString& unit);

Q_SIGNALS:
    void startClicked();
    void menuClicked();
    void zeroClicked();
    void newClicked();
    void reportClicked();
    void backClicked();
    void printClicked();
    void previewClicked();
    void signClicked();
    void digitsStepped(bool up);
    void firstPointLeft(double value);
    void lastPointLeft(double value);
    void standardChosen(int standard);
    void serviceTabShown(bool shown);
    void button3DClicked();
    void velocityClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void placeGauge();
    QWidget* buildMeasurementTab();
    QWidget* buildPictogramTab();
    QWidget* buildReportTab();
    QWidget* buildServiceTab();
    QWidget* control(TDPControl k) const;
    // The object name of a control on this page: the DP or the DP 3D one.
    QString name(const char* dp, const char* dp3d) const
    {
        return QString::fromLatin1(m_kind == TDPKind::DP3D ? dp3d : dp);
    }
    // Columns 1 and 2 as wide as their widest text, column 0 the rest.
    void DPScaleStringGrid();

    TDPKind m_kind;
    QString m_prefix;
    QTabWidget* m_pages = nullptr;
    TChart* m_chart = nullptr;
    TChartSeriesGroups* m_passGroups = nullptr;
    TChartSeriesGroups* m_reportGroups = nullptr;
    TSpeedGauge* m_gauge = nullptr;
    TChartNotice* m_notice = nullptr;
    TDisplay* m_display = nullptr;
    QLabel* m_displayUnit = nullptr;
    TALProgressBar* m_poziom = nullptr;
    QSpinBox* m_digits = nullptr;
    QToolButton* m_sign = nullptr;
    QLabel* m_speed = nullptr;
    TDisplay* m_xDisplay = nullptr;
    TDisplay* m_yDisplay = nullptr;
    TOldRealSpinEdit* m_first = nullptr;
    TOldRealSpinEdit* m_last = nullptr;
    QLabel* m_backlash = nullptr;
    QWidget* m_menuPanel = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_menu = nullptr;
    QPushButton* m_zero = nullptr;
    QWidget* m_previewPanel = nullptr;
    QPushButton* m_showReport = nullptr;
    QLabel* m_hint = nullptr;
    QTimer* m_hintTimer = nullptr;
    QTabBar* m_standards = nullptr;
    QLabel* m_feed = nullptr;
    TChart* m_reportChart = nullptr;
    QTableWidget* m_grid = nullptr;
    TChart* m_serviceChart = nullptr;
    TFastLineSeries* m_serviceSpeed = nullptr;  // kept, emptied, while the tab is hidden
    TDP3DTabs* m_tabs3D = nullptr;
    QList<QPushButton*> m_druk;  // print, preview
    int m_serviceIndex = -1;
    int m_pictogramIndex = -1;
    int m_lastTab = 0;
};

} // namespace zyl
