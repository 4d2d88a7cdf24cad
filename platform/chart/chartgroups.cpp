#include "platform/chart/chartgroups.h"

#include "platform/chart/chart.h"
#include "platform/chart/chartlegend.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QXYSeries>

namespace zyl {

namespace {

constexpr char kGroupWired[] = "zylGroupWired";

QList<QLegendMarker*> markersOf(TChart& chart, TChartSeries* s)
{
    if (!s || s->chart() != &chart || !s->legendSeries() || !chart.chart())
        return {};
    return chart.chart()->legend()->markers(s->legendSeries());
}

} // namespace

TChartSeriesGroups::TChartSeriesGroups(TChart& chart) : QObject(&chart), m_chart(chart) {}

void TChartSeriesGroups::setGroupName(int group, const QString& name)
{
    m_groups[group].name = name;
    if (TChartSeries* e = entry(group))
        e->setTitle(name);
}

QString TChartSeriesGroups::groupName(int group) const
{
    return m_groups.value(group).name;
}

void TChartSeriesGroups::add(int group, TChartSeries* series)
{
    if (!series || series->chart() != &m_chart)
        return;
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
        it->series.removeAll(QPointer<TChartSeries>(series));
    Group& g = m_groups[group];
    g.series.removeAll(QPointer<TChartSeries>());
    g.series.append(series);
    if (g.series.size() == 1) {
        series->setTitle(g.name);
        SetShownOnLegend(m_chart, *series, !g.name.isEmpty());
        wireEntry(group);
    } else {
        SetShownOnLegend(m_chart, *series, false);
        // A member added to a group that is off is off too.
        series->setActive(entry(group)->active());
    }
}

void TChartSeriesGroups::clear()
{
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
        it->series.clear();
}

QList<TChartSeries*> TChartSeriesGroups::members(int group) const
{
    QList<TChartSeries*> out;
    for (const QPointer<TChartSeries>& s : m_groups.value(group).series)
        if (s)
            out.append(s.data());
    return out;
}

int TChartSeriesGroups::groupOf(const TChartSeries* series) const
{
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it)
        for (const QPointer<TChartSeries>& s : it->series)
            if (s && s.data() == series)
                return it.key();
    return -1;
}

TChartSeries* TChartSeriesGroups::entry(int group) const
{
    const QList<TChartSeries*> m = members(group);
    return m.isEmpty() ? nullptr : m.front();
}

void TChartSeriesGroups::setGroupActive(int group, bool on)
{
    const QList<TChartSeries*> m = members(group);
    if (m.isEmpty())
        return;
    for (TChartSeries* s : m)
        s->setActive(on);
    showEntry(group);
    Q_EMIT groupSwitched(group, on);
}

bool TChartSeriesGroups::groupActive(int group) const
{
    for (TChartSeries* s : members(group))
        if (s->active())
            return true;
    return false;
}

int TChartSeriesGroups::groupOfMarker(QLegendMarker* marker) const
{
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        TChartSeries* e = entry(it.key());
        if (e && marker && e->legendSeries() == marker->series())
            return it.key();
    }
    return -1;
}

void TChartSeriesGroups::wireEntry(int group)
{
    for (QLegendMarker* m : markersOf(m_chart, entry(group))) {
        if (m->property(kGroupWired).toBool())
            continue;
        m->setProperty(kGroupWired, true);
        connect(m, &QLegendMarker::clicked, this, [this, m] {
            const int g = groupOfMarker(m);
            if (g >= 0)
                setGroupActive(g, !groupActive(g));
        });
    }
    showEntry(group);
}

void TChartSeriesGroups::showEntry(int group)
{
    TChartSeries* e = entry(group);
    if (!e || m_groups.value(group).name.isEmpty())
        return;
    // Qt hides an entry with its series: the entry stays, pale while off.
    const bool on = groupActive(group);
    for (QLegendMarker* m : markersOf(m_chart, e)) {
        m->setVisible(true);
        QColor label = m_chart.chart()->legend()->labelColor();
        label.setAlphaF(on ? 1.0 : 0.4);
        m->setLabelBrush(label);
        QBrush b = m->brush();
        QColor c = b.color();
        c.setAlphaF(on ? 1.0 : 0.4);
        b.setColor(c);
        m->setBrush(b);
        QPen p = m->pen();
        QColor pc = p.color();
        pc.setAlphaF(on ? 1.0 : 0.4);
        p.setColor(pc);
        m->setPen(p);
    }
}

} // namespace zyl
