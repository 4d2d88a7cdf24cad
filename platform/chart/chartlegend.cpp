#include "platform/chart/chartlegend.h"

#include "platform/chart/chart.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QXYSeries>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

namespace zyl {

namespace {

constexpr char kOffLegend[] = "zylOffLegend";
constexpr char kHooked[] = "zylLegendHooked";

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
