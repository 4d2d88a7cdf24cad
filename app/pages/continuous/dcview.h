#pragma once
// The widgets of page 17, the circular test: the measurement sheet (distance
// and velocity displays, nominal radius, start, menu and zero buttons, the
// turning ring while a run is recorded), the report sheet (the polar
// chart of both runs and the ISO 230 table) and the service sheet (an empty
// chart of the recording's speed). Shows what the controller says; reports
// what the operator does.

#include "app/pages/continuous/dccontroller.h"

#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace zyl {

class TChart;
class TChartSeriesGroups;
class TALProgressBar;

class TDisplay;
class TOldRealSpinEdit;
class TPolarChart;
class TPolarSeries;
class TTurningRing;

class TDCView : public QWidget {
    Q_OBJECT
public:
    explicit TDCView(QWidget* parent = nullptr);

    TPolarChart& resultChart() const { return *m_resultChart; }
    // The recording's chart.
    TChart& chart() const { return *m_chart; }
    // The table as rows of (caption, value) for the report.
    QList<QStringList> tableRows() const;
    // The report sheet's print and preview buttons.
    QList<QPushButton*> printButtons() const { return m_druk; }
    // The radius at the edit's decimals, as it shows it.
    double radiusValue() const;

public Q_SLOTS:
    void showControl(TDCControl k, bool on);
    void setControlText(TDCControl k, const QString& text);
    void showSheet(int sheet);
    void showTabHeaders(bool on);
    // The signal level of the head's latest sample, and its range.
    void showSignalLevel(int poziom);
    void showSignalLevelRange(int min, int max);
    void showRing(bool turning);
    // The names of the chart's series groups 0, 1 and 2.
    void nameChartGroups(const QStringList& names);
    // The chart's legend hidden and its series gone.
    void clearChart();
    void showRadius(double mm);
    void showResult(const TDCResultView& r);
    void showValue(double distance, double velocity);

Q_SIGNALS:
    void startClicked();
    void menuClicked();
    void clearClicked();
    void backClicked();
    void printClicked();
    void previewClicked();
    void newClicked();
    void radiusEdited(double mm);

private:
    QWidget* buildMeasurementSheet();
    QWidget* buildReportSheet();
    QWidget* buildServiceSheet();

    QTabWidget* m_pages = nullptr;
    TDisplay* m_distance = nullptr;
    TDisplay* m_velocity = nullptr;
    TALProgressBar* m_poziom = nullptr;
    QSpinBox* m_digits = nullptr;
    QLabel* m_radiusLabel = nullptr;
    TOldRealSpinEdit* m_radius = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_menu = nullptr;
    QPushButton* m_clear = nullptr;
    TChart* m_chart = nullptr;
    TChartSeriesGroups* m_chartGroups = nullptr;
    TTurningRing* m_ring = nullptr;
    TPolarChart* m_resultChart = nullptr;
    QList<QPushButton*> m_druk;  // print, preview
    TPolarSeries* m_forward1 = nullptr;
    TPolarSeries* m_forward2 = nullptr;
    TPolarSeries* m_backward1 = nullptr;
    TPolarSeries* m_backward2 = nullptr;
    TPolarSeries* DCZeroSeries = nullptr;
    QTableWidget* m_grid = nullptr;
};

// A circle's deviations by angle (degrees, µm) as a polar line.
void DCShowSeries(TPolarSeries& series, const std::vector<TDoublePoint>& points);
// The reference ring: deviation 0 every tenth of a degree round.
void DCShowZeroSeries(TPolarSeries& series);

// The two arrows drawn from the centre of the polar chart after each paint,
// up and right and up and left, 35 pixels along each axis (device pixels).
void DrawDCArrows(QPainter& p, QPointF from, double scale = 1.0);
// What those arrows cover, pens included.
QPainterPath DCArrowsShape(QPointF from, double scale = 1.0);

} // namespace zyl
