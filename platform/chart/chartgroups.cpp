/*
 * Sorts a chart's series into numbered groups and keeps two legends in step with them: a strip of
 * check boxes on screen and the chart's own Qt legend. Changes are first recorded in m_groups,
 * then apply() pushes them to the series and their legend markers, and showEntries() rebuilds the
 * boxes from the same records. A box that is toggled comes back through setGroupActive() and takes
 * the same path. When a series is destroyed, applyLater() runs that path from the event loop. Once
 * the chart announces its destruction m_chart is null, and apply() does nothing.
 */
#include "platform/chart/chartgroups.h"

#include "platform/chart/chart.h"
#include "platform/chart/chartlegend.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QXYSeries>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>

#include <cmath>

namespace zyl {

namespace {

// The entry's symbol as the pictures draw it, sized for the screen's font.
QPixmap symbolPixmap(TChart& chart, TChartSeries* entry, const QFontMetrics& fm)
{
    const int h = fm.height();
    // A font 16 pixels high gives a symbol 24 wide: 16 * 1.5, or three quarters of 32.
    const int w = int(std::lround(h * 1.5)); // as the pictures: three quarters of two lines' height
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QLegendMarker* marker = nullptr;
    if (entry && entry->legendSeries() && chart.chart()) {
        const auto markers = chart.chart()->legend()->markers(entry->legendSeries());
        if (!markers.isEmpty())
            marker = markers.front();
    }
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    PaintLegendSymbol(p, LegendSymbolOf(marker), QPointF(0, h / 2.0), w);
    return pm;
}

// The group's name on the series' legend entry; empty: the entry reads the
// series' own title again. The series keeps its title either way.
constexpr char kLabelled[] = "zylGroupLabel";

// The label last set is kept as a property on the Qt series, so a repeated call can tell whether
// there is anything to do. An empty label takes back an earlier one.
void labelEntry(TChart& chart, TChartSeries* series, const QString& label)
{
    QXYSeries* q = series ? series->legendSeries() : nullptr;
    if (!q || !chart.chart())
        return;
    const QString had = q->property(kLabelled).toString();
    // Never labelled and nothing to set, the usual case for every member but the first: the marker
    // is left alone.
    if (had.isEmpty() && label.isEmpty())
        return;
    const auto markers = chart.chart()->legend()->markers(q);
    // The property alone is not enough, since a marker may carry another text than the one
    // recorded; the work is skipped only if each marker still shows the label.
    if (had == label) {
        bool same = true;
        for (QLegendMarker* m : markers)
            same = same && m->label() == label;
        if (same)
            return;
    }
    q->setProperty(kLabelled, label);
    for (QLegendMarker* m : markers)
        m->setLabel(label);
    if (label.isEmpty()) {
        // Qt's marker takes its series' name again on the next change of it.
        const QString name = q->name();
        // Setting an unchanged name signals nothing, so the name is changed by a trailing space
        // and put back; the series ends with the name it had.
        q->setName(name + QLatin1Char(' '));
        q->setName(name);
    }
}

} // namespace

// Any edge other than the right one is taken as the bottom.
TChartSeriesGroups::TChartSeriesGroups(TChart& chart, Qt::Edge edge)
    : QWidget(&chart), m_chart(&chart), m_edge(edge == Qt::RightEdge ? Qt::RightEdge : Qt::BottomEdge)
{
    setObjectName(chart.objectName() + QStringLiteral("Legend"));
    setAutoFillBackground(false);
    if (m_edge == Qt::RightEdge) {
        // One entry a line beside the plot.
        m_row = new QBoxLayout(QBoxLayout::TopToBottom, this);
        m_row->setContentsMargins(6, 4, 8, 4);
        m_row->setSpacing(4);
    } else {
        m_row = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_row->setContentsMargins(6, 0, 6, 2);
        m_row->setSpacing(14);
    }
    // The entries stand in the middle, between the two stretches.
    m_row->addStretch(1);
    // With both stretches in place the layout's index 0 is the first of them; showEntries() relies
    // on this and inserts its boxes from index 1.
    m_row->addStretch(1);
    connect(&chart, &TChart::aboutToBeDestroyed, this, [this] { m_chart = nullptr; });
    chart.setScreenLegend(this, m_edge);
}

TChartSeriesGroups::~TChartSeriesGroups()
{
    // The chart may have been given another legend since; only this one is withdrawn.
    if (m_chart && m_chart->screenLegend() == this)
        m_chart->setScreenLegend(nullptr);
}

void TChartSeriesGroups::setGroupName(int group, const QString& name)
{
    // Naming an unknown number creates the group, switched on and without members; it gets no box
    // until a series joins.
    m_groups[group].name = name;
    apply();
}

QString TChartSeriesGroups::groupName(int group) const
{
    return m_groups.value(group).name;
}

void TChartSeriesGroups::setGroupSymbol(int group, const QList<QPen>& lines)
{
    m_groups[group].symbol = lines;
    apply();
}

void TChartSeriesGroups::add(int group, TChartSeries* series)
{
    if (!series || !m_chart || series->chart() != m_chart)
        return;
    // A series leaving for -1 is out of apply()'s reach afterwards, so its old label has to go
    // now.
    if (groupOf(series) >= 0)
        labelEntry(*m_chart, series, QString());
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
        it->series.removeAll(QPointer<TChartSeries>(series));
    // Adding a series again to its own group moves it to the end: with members A, B, adding A
    // gives B, A, and B then carries the entry.
    if (group >= 0)
        m_groups[group].series.append(series);
    // Another series of its group carries the entry once it is gone.
    connect(series, &QObject::destroyed, this, &TChartSeriesGroups::applyLater, Qt::UniqueConnection);
    apply();
}

void TChartSeriesGroups::clear()
{
    // No member is left for apply() to work on, so the labels are taken back here and
    // showEntries() is called directly. With every list empty it only removes boxes, which needs
    // no chart. The switches go on without groupSwitched.
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
        if (m_chart)
            for (const QPointer<TChartSeries>& s : it->series)
                labelEntry(*m_chart, s.data(), QString());
        it->series.clear();
        it->on = true;
    }
    showEntries();
}

QList<TChartSeries*> TChartSeriesGroups::members(int group) const
{
    QList<TChartSeries*> out;
    const auto it = m_groups.constFind(group);
    if (it == m_groups.cend())
        return out;
    for (const QPointer<TChartSeries>& s : it->series)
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

QList<int> TChartSeriesGroups::entryGroups() const
{
    QList<int> out;
    // QMap walks its keys in ascending order, so the numbers come out sorted.
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it)
        if (it->box)
            out.append(it.key());
    return out;
}

// An unknown group is ignored, not created. Even an unchanged switch is applied again, which
// brings members back in line if their active state was altered elsewhere. The signal comes last,
// when series and boxes already show the new state.
void TChartSeriesGroups::setGroupActive(int group, bool on)
{
    const auto it = m_groups.find(group);
    if (it == m_groups.end())
        return;
    const bool changed = it->on != on;
    it->on = on;
    apply();
    if (changed)
        Q_EMIT groupSwitched(group, on);
}

bool TChartSeriesGroups::groupActive(int group) const
{
    const auto it = m_groups.constFind(group);
    return it != m_groups.cend() && it->on;
}

QCheckBox* TChartSeriesGroups::checkBox(int group) const
{
    return m_groups.value(group).box;
}

QSize TChartSeriesGroups::sizeHint() const
{
    // Without an entry the legend takes no room.
    return entryGroups().isEmpty() ? QSize(0, 0) : m_row->sizeHint();
}

// Qt hands an ignored mouse event on to the parent widget, here the chart; accepting it ends it at
// the legend.
void TChartSeriesGroups::mousePressEvent(QMouseEvent* e)
{
    e->accept();
}

void TChartSeriesGroups::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
}

void TChartSeriesGroups::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
}

void TChartSeriesGroups::applyLater()
{
    // Many series destroyed in one go lead to a single apply().
    if (m_applyQueued)
        return;
    m_applyQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the call, so that a series destroyed during apply() can queue another
        // run.
        m_applyQueued = false;
        apply();
    });
}

void TChartSeriesGroups::apply()
{
    if (!m_chart)
        return;
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
        Group& g = *it;
        // A null QPointer equals those whose series is gone, so this drops the dead ones. Index 0
        // below is then the first living series, and the pointers need no null check.
        g.series.removeAll(QPointer<TChartSeries>());
        for (int i = 0; i < g.series.size(); ++i) {
            TChartSeries* s = g.series[i].data();
            if (s->active() != g.on)
                s->setActive(g.on);
            // The first series carries the group's entry on the pictures'
            // legend, under the group's name and with its symbol.
            const bool first = i == 0 && !g.name.isEmpty();
            // For a group "Forward" with members A, B, C, A is labelled "Forward" and B and C get
            // an empty label. Once A is gone, B stands at index 0 and takes the label over. In a
            // group without a name no member is first, so all stay off the legend.
            labelEntry(*m_chart, s, first ? g.name : QString());
            SetShownOnLegend(*m_chart, *s, first);
            SetLegendSymbol(*m_chart, *s, first ? g.symbol : QList<QPen>());
        }
    }
    showEntries();
}

// Creates, updates or deletes one box per group, and lays the row out again only if a box came,
// went or changed its text. A shown entry needs m_chart, which apply() has checked.
void TChartSeriesGroups::showEntries()
{
    bool changed = false;
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
        Group& g = *it;
        TChartSeries* e = entry(it.key());
        const bool shown = e && !g.name.isEmpty();
        if (!shown) {
            if (g.box) {
                delete g.box;
                g.box = nullptr;
                changed = true;
            }
            continue;
        }
        if (!g.box) {
            // Copied for the lambda, which outlives the iterator.
            const int group = it.key();
            g.box = new QCheckBox(this);
            g.box->setObjectName(objectName() + QStringLiteral("Group%1").arg(group));
            g.box->setFocusPolicy(Qt::NoFocus);
            connect(g.box, &QCheckBox::toggled, this, [this, group](bool on) { setGroupActive(group, on); });
            changed = true;
        }
        if (g.box->text() != g.name) {
            g.box->setText(g.name);
            changed = true;
        }
        {
            // Without the blocker setChecked() would emit toggled and lead back through
            // setGroupActive() into this method.
            const QSignalBlocker quiet(g.box);
            g.box->setChecked(g.on);
        }
        // Drawn anew each time, as the marker's look may have changed; apply() sets the legend
        // symbols before it comes here.
        const QPixmap symbol = symbolPixmap(*m_chart, e, g.box->fontMetrics());
        g.box->setIcon(QIcon(symbol));
        g.box->setIconSize(symbol.size());
    }
    if (!changed)
        return;
    // In the groups' order, between the two stretches.
    for (Group& g : m_groups)
        if (g.box)
            m_row->removeWidget(g.box);
    // All boxes were taken out first, so a group 1 named late still lands between 0 and 2. Groups
    // 0 and 3 alone get indexes 1 and 2, and the closing stretch moves to 3.
    int at = 1;
    for (Group& g : m_groups)
        if (g.box) {
            m_row->insertWidget(at++, g.box);
            g.box->show();
        }
    // Brings the layout up to date before the chart is handed the legend again.
    m_row->activate();
    if (m_chart)
        m_chart->setScreenLegend(this, m_edge); // its size has changed
}

} // namespace zyl
