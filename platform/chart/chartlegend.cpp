#include "platform/chart/chartlegend.h"

#include "platform/chart/chart.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QXYSeries>

namespace zyl {

namespace {

// The Qt series a chart series draws through is its child.
QXYSeries* qtOf(TChart& chart, TChartSeries& series)
{
    if (series.chart() != &chart)
        return nullptr;
    return series.findChild<QXYSeries*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

void SetShownOnLegend(TChart& chart, TChartSeries& series, bool on)
{
    QXYSeries* q = qtOf(chart, series);
    if (!q || !chart.chart())
        return;
    for (QLegendMarker* m : chart.chart()->legend()->markers(q))
        m->setVisible(on);
}

bool ShownOnLegend(TChart& chart, TChartSeries& series)
{
    QXYSeries* q = qtOf(chart, series);
    if (!q || !chart.chart())
        return false;
    const auto markers = chart.chart()->legend()->markers(q);
    return !markers.isEmpty() && markers.front()->isVisible();
}

} // namespace zyl
