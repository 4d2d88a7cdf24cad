#pragma once
// The live charts and deviation grids of page 3: for the main axis and the
// two transverse components a chart (zero line, forward and reverse line,
// forward and reverse points) and a grid of the deviations per target. A
// part of TPozycjonowanieView; it draws the runs it is handed and keeps
// what it drew per target and direction, so a point taken again replaces
// the one drawn before.
//
// Main thread only.

#include "core/datetext.h"
#include "measure/positioning/pointstore.h"

#include <QtCore/QString>

#include <array>
#include <vector>

class QAction;
class QObject;
class QTabWidget;

namespace zyl {

class TChart;
class TExtStringGrid;
class TLineSeries;
class TPointSeries;
class TXYSeries;

class TPositioningLiveCharts {
public:
    // Builds the three tabs (chart and grid each) into `zakladki`; the grids
    // report their resizes and clicks to `filtr`.
    void build(QTabWidget* zakladki, QObject* filtr);

    TChart* chart(int i) const { return m_wykres[std::size_t(i)]; }
    TExtStringGrid* grid(int i) const { return m_odchylka[std::size_t(i)]; }
    // The grid whose viewport or child `obiekt` is, or -1.
    int gridOf(const QObject* obiekt) const;

    // The menu item whose check mark puts point numbers (else positions) on
    // the x axis; `cyfry` the decimals of a target in the grid.
    void setAxisKindItem(const QAction* pointNumber) { m_numerPunktu = pointNumber; }
    void setDigits(int cyfry) { m_cyfry = cyfry; }
    void setScrollbarWidth(int szerokosc) { m_scrollbar = szerokosc; }

    // Point p of run c in direction k (the runs as stored).
    void addPoint(const TCykl& cykl, int c, int p, TKierunek_Pomiar k);
    // What was drawn for target p in direction k.
    void removePoint(int p, TKierunek_Pomiar k);
    // Everything again from the runs; `automatyczny`: the axes follow the
    // data, else the range is set from the data with the Y-axis flags.
    void redraw(const TCykl& cykl, bool automatyczny, bool yMinAuto, bool yMaxAuto);
    void showTitle(int c, int n);
    // The date the titles name from the next title on.
    void setTitleDate(const QString& data) { m_data = data; }
    void showAxes();
    void fitGrids();
    void fitGrid(int i);
    void showGrids(bool widoczne);

private:
    struct TDrawnPoint {
        bool jest = false;
        double x = 0.0;
        double t = 0.0;
    };
    std::vector<TDrawnPoint>& rysowane(TKierunek_Pomiar k) { return k == _w_przod ? m_forward : m_backward; }
    void storeDrawn(TKierunek_Pomiar k, int p, double x, double t);
    // Moves point p of direction k's mean lines to target `dystans` with the
    // values `y` (main, X, Y; in the chart's unit), dropping the one drawn before.
    void moveMeanPoint(TKierunek_Pomiar k, int p, double dystans, const std::array<double, 3>& y);
    bool numerPunktuOs() const;
    double chartX(int p, double dystans) const;
    double targetX(double dystans) const;
    QString addedTargetText(double dystans, bool glowny, bool metodaLiniowa) const;
    void setRows(int wiersze);
    void setHeaders();
    static void removeSeriesPoint(TXYSeries* seria, double x);
    static void setLinePoint(TXYSeries* seria, double x, double y);

    // Charts: main axis, transverse X, transverse Y; per chart the zero
    // line, forward line, reverse line, forward points, reverse points.
    std::array<TChart*, 3> m_wykres{};
    std::array<TLineSeries*, 3> m_liniaZera{};
    std::array<TLineSeries*, 3> m_pomiarDoPrzodu{};
    std::array<TLineSeries*, 3> m_pomiarDoTylu{};
    std::array<TPointSeries*, 3> m_pomiaryDoPrzodu{};
    std::array<TPointSeries*, 3> m_pomiaryDoTylu{};
    std::array<TExtStringGrid*, 3> m_odchylka{};
    std::vector<TDrawnPoint> m_forward, m_backward;
    const QAction* m_numerPunktu = nullptr;
    int m_cyfry = 2;
    QString m_data = TodayShortDateText();
    int m_scrollbar = 0;
};

} // namespace zyl
