#pragma once
// The widgets of page 6 (the velocity run): the read-out with its sign
// buttons, the chart with its message, mean and zero lines and pop-up menu,
// the value grid, the four parameters under the chart, and the measuring
// and report sheets with their buttons. It shows what it is handed and
// reports what the operator does.
//
// Main thread only.

#include "app/pages/dynamic/velocitycontroller.h"
#include "app/pages/positioninggrid.h"
#include "platform/chart/chartlegend.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <memory>

class QLabel;
class QTimer;
class QMenu;
class QAction;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace zyl {

class TALProgressBar;

class TChart;
class TLineSeries;
class TDisplay;

class TVelocityView : public QWidget {
    Q_OBJECT
public:
    // The report sheet's preview and print buttons.
    QList<QPushButton*> printButtons() const { return m_druk; }
    explicit TVelocityView(QWidget* parent = nullptr);
    ~TVelocityView() override;

    TChart* chart() const { return m_chart; }
    // The chart's legend for a printed picture, while the result lives.
    std::unique_ptr<TPrintLegend> printLegend();
    // The chart's bottom axis range now.
    double axisMinimum() const;
    double axisMaximum() const;
    // The y-axis flags the last redraw used (the axis dialog changes them).
    void setAxisFlags(bool* minAuto, bool* maxAuto);
    // The left axis's range after the axis dialog applied it: what a later
    // redraw gives back to the ends the operator fixed.
    void takeFixedAxisEnds();
    // The limits of the read-out's digits up-down (the unit sets the maximum).
    int digitsMinimum() const;
    int digitsMaximum() const;

public Q_SLOTS:
    void showControl(zyl::TVelocityControl k, bool widoczna);
    void setControlText(zyl::TVelocityControl k, const QString& tekst);
    void showChartMessage(const QString& tekst);
    void showChartTitle(const QString& tytul);
    void redrawChart(const zyl::TVelocityChartData& dane, bool zachowajZoom);
    void addChartPoint(QPointF probka, QPointF srednia, double wartosc);
    void showParameters(const QStringList& teksty);
    void showReading(double wartosc, zyl::TDystans_Unit unit);
    // The signal level of the head's latest sample, and its range.
    void showSignalLevel(int poziom);
    void showSignalLevelRange(int min, int max);
    void showAxisMode(bool osCzasu);
    void showMeanLine(const std::vector<QPointF>& punkty);
    void showDigits(int cyfry);
    void showStatus(const QStringList& teksty);

Q_SIGNALS:
    void startClicked();
    void menuClicked();
    void acceptClicked();
    void newClicked();
    void previewClicked();
    void printClicked();
    void pointNumberAxisChosen();
    void timeAxisChosen();
    void yAxisDialogRequested();
    void copyRequested();
    void meanToggled();
    void signClicked(bool plus);
    // The digits up-down: +1 up, -1 down.
    void digitsStepped(int kierunek);
    // What the chart shows changed (redraw, zoom, undo zoom): the bottom
    // axis range.
    void visibleRangeChanged(double od, double do_);

private:
    void reportVisibleRange();

    TDisplay* m_wyswietlacz = nullptr;
    QWidget* m_cyfry = nullptr;
    QWidget* m_statusBar = nullptr;
    QLabel* m_status0 = nullptr;
    TALProgressBar* m_poziom = nullptr;
    QWidget* m_wyswietlaczPanel = nullptr;
    QPushButton* m_plus = nullptr;
    QPushButton* m_minus = nullptr;
    TChart* m_chart = nullptr;
    TLineSeries* m_pomiar = nullptr;
    TLineSeries* m_srednia = nullptr;
    TLineSeries* m_zero = nullptr;
    QLabel* m_komunikatWykres = nullptr;
    QWidget* m_parametryPanel = nullptr;
    QLabel* m_parametry[4] = {};
    QTableView* m_siatka = nullptr;
    // A live run's rows go into the grid as they come and reach the screen
    // at the charts' live pace: a repaint per sample cost more than the rows.
    QTimer* m_siatkaPace = nullptr;
    bool m_siatkaWaits = false;
    void showGridRows();
    class TGridModel;
    TGridModel* m_model = nullptr;
    QStackedWidget* m_arkusze = nullptr;
    QLabel* m_komunikat = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_zalicz = nullptr;
    QList<QPushButton*> m_druk;  // preview, print
    QMenu* m_menu = nullptr;
    QAction* m_numer = nullptr;
    QAction* m_czas = nullptr;
    bool* m_yMinAuto = nullptr;
    bool* m_yMaxAuto = nullptr;
    TFixedAxisEnds m_stale;
};

} // namespace zyl
