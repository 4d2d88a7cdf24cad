#pragma once
// Per-series legend entries of a TChart, and the legend a printed chart
// shows.

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QBrush>
#include <QtGui/QPen>

#include <vector>

class QLegendMarker;
class QPainter;
class QPointF;

namespace zyl {

class TChart;
class TChartSeries;

// Shows or hides the series' entry on the chart's legend (the series is
// still drawn). Nothing for a series of another chart.
void SetShownOnLegend(TChart& chart, TChartSeries& series, bool on);
// Whether the series has a visible legend entry (while Qt's legend is
// hidden: whether it would have one).
bool ShownOnLegend(TChart& chart, TChartSeries& series);

// What a legend entry draws before its text, on screen and in pictures
// alike: its series' own line (colour, width, dashes), its mark, or both (a
// line with marks at its points); or the short lines side by side its
// series was given (SetLegendSymbol).
struct TLegendSymbol {
    QList<QPen> lines;
    QPen border = Qt::NoPen; // the mark's
    QBrush fill;
    double mark = 0.0; // the mark's size; 0: none
    bool square = false;
};
TLegendSymbol LegendSymbolOf(QLegendMarker* marker);
// Draws `symbol` across `width` from `leftMiddle`.
void PaintLegendSymbol(QPainter& painter, const TLegendSymbol& symbol, const QPointF& leftMiddle, double width);
// The series' legend entry draws these lines side by side; none: its own
// line or mark again.
void SetLegendSymbol(TChart& chart, TChartSeries& series, const QList<QPen>& lines);

// The legends of charts being printed: while this lives each chart added
// shows its legend with the given series under the given names and every
// other series off it; afterwards titles, entries and legends are as before.
class TPrintLegend {
public:
    TPrintLegend() = default;
    ~TPrintLegend();
    TPrintLegend(const TPrintLegend&) = delete;
    TPrintLegend& operator=(const TPrintLegend&) = delete;

    void add(TChart& chart, const QList<QPair<TChartSeries*, QString>>& named);

private:
    struct Kept {
        QPointer<TChart> chart;
        bool legend = false;
        struct Entry {
            QPointer<TChartSeries> series;
            QString title;
            bool shown = false;
        };
        std::vector<Entry> entries;
    };
    std::vector<Kept> m_kept;
};

} // namespace zyl
