#include "platform/chart/chartlegend.h"

#include "platform/chart/chart.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QXYSeries>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>

namespace zyl {

namespace {

constexpr char kOffLegend[] = "zylOffLegend";
constexpr char kHooked[] = "zylLegendHooked";
constexpr char kSymbol[] = "zylLegendSymbol";

QXYSeries* qtOf(TChart& chart, TChartSeries& series)
{
    return series.chart() == &chart ? series.legendSeries() : nullptr;
}

// Hides the markers of a series kept off the legend (Qt shows a marker
// again when its series is shown again).
void hideIfOff(QChart* c, QXYSeries* q)
{
    if (!q->property(kOffLegend).toBool())
        return;
    for (QLegendMarker* m : c->legend()->markers(q))
        m->setVisible(false);
}

} // namespace

void SetShownOnLegend(TChart& chart, TChartSeries& series, bool on)
{
    QXYSeries* q = qtOf(chart, series);
    QChart* c = chart.chart();
    if (!q || !c)
        return;
    q->setProperty(kOffLegend, !on);
    for (QLegendMarker* m : c->legend()->markers(q))
        m->setVisible(on);
    if (!q->property(kHooked).toBool()) {
        // The legend shows a marker again whenever its series is shown again.
        q->setProperty(kHooked, true);
        QPointer<QChart> pc(c);
        QObject::connect(q, &QAbstractSeries::visibleChanged, q, [pc, q] {
            if (pc)
                QTimer::singleShot(0, q, [pc, q] {
                    if (pc)
                        hideIfOff(pc, q);
                });
        });
    }
}

bool ShownOnLegend(TChart& chart, TChartSeries& series)
{
    QXYSeries* q = qtOf(chart, series);
    if (!q || !chart.chart())
        return false;
    const auto markers = chart.chart()->legend()->markers(q);
    if (markers.isEmpty())
        return false;
    // While Qt's legend is hidden (off, or a legend of the screen's own in
    // its place) every marker is: the entry is on it unless kept off.
    if (!chart.chart()->legend()->isVisible())
        return !q->property(kOffLegend).toBool();
    return markers.front()->isVisible();
}

TLegendSymbol LegendSymbolOf(QLegendMarker* m)
{
    TLegendSymbol e;
    if (!m)
        return e;
    QAbstractSeries* series = m->series();
    const QList<QPen> given = series ? series->property(kSymbol).value<QList<QPen>>() : QList<QPen>();
    if (!given.isEmpty()) {
        e.lines = given;
    } else if (auto* points = qobject_cast<QScatterSeries*>(series)) {
        e.mark = points->markerSize();
        e.square = points->markerShape() == QScatterSeries::MarkerShapeRectangle;
        e.fill = points->brush();
        e.border = points->pen();
    } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
        e.lines = {line->pen()};
        if (line->pointsVisible()) { // as Qt draws them
            e.mark = 3.0 * line->pen().widthF();
            e.fill = line->pen().color();
        }
    } else {
        QColor colour = m->brush().color();
        if (m->brush().style() == Qt::NoBrush || colour.alpha() == 0)
            colour = m->pen().color();
        e.lines = {QPen(colour, 2)};
    }
    return e;
}

void PaintLegendSymbol(QPainter& painter, const TLegendSymbol& e, const QPointF& leftMiddle, double width)
{
    painter.save();
    const double x = leftMiddle.x();
    const double mid = leftMiddle.y();
    // Several lines share the width, a small gap between them.
    const int n = int(e.lines.size());
    const double gap = n > 1 ? width * 0.1 : 0.0;
    const double each = n > 0 ? (width - gap * (n - 1)) / n : 0.0;
    for (int i = 0; i < n; ++i) {
        if (e.lines[i].style() == Qt::NoPen)
            continue;
        QPen pen = e.lines[i];
        if (n > 1)
            pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        const double from = x + i * (each + gap);
        painter.drawLine(QPointF(from, mid), QPointF(from + each, mid));
    }
    if (e.mark > 0) {
        const QRectF mark(QPointF(x + width / 2 - e.mark / 2, mid - e.mark / 2), QSizeF(e.mark, e.mark));
        painter.setPen(e.border);
        painter.setBrush(e.fill);
        if (e.square)
            painter.drawRect(mark);
        else
            painter.drawEllipse(mark);
    }
    painter.restore();
}

void SetLegendSymbol(TChart& chart, TChartSeries& series, const QList<QPen>& lines)
{
    if (QXYSeries* q = qtOf(chart, series))
        q->setProperty(kSymbol, lines.isEmpty() ? QVariant() : QVariant::fromValue(lines));
}

void TPrintLegend::add(TChart& chart, const QList<QPair<TChartSeries*, QString>>& named)
{
    Kept k;
    k.chart = &chart;
    k.legend = chart.legendVisible();
    chart.refresh(); // every series has its legend marker
    for (TChartSeries* s : chart.seriesList()) {
        k.entries.push_back({s, s->title(), ShownOnLegend(chart, *s)});
        QString name;
        for (const auto& [series, title] : named)
            if (series == s)
                name = title;
        if (!name.isEmpty())
            s->setTitle(name);
        SetShownOnLegend(chart, *s, !name.isEmpty());
    }
    chart.setLegendVisible(true);
    m_kept.push_back(std::move(k));
}

TPrintLegend::~TPrintLegend()
{
    for (const Kept& k : m_kept) {
        if (!k.chart)
            continue;
        for (const Kept::Entry& e : k.entries) {
            if (!e.series)
                continue;
            e.series->setTitle(e.title);
            SetShownOnLegend(*k.chart, *e.series, e.shown);
        }
        k.chart->setLegendVisible(k.legend);
    }
}

} // namespace zyl
