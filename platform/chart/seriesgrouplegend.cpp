/*
 * Ties the check boxes of a legend row to the series of a chart through a group number kept as a
 * property on each series. A change of a box, a name or a membership ends in apply(), which walks
 * the chart's series in their order, switches them on or off and gives one series per group the
 * legend entry. setGroups() comes before addToGroup(), since a number outside the present groups
 * is stored as none. The death of a series leads to the same pass through a zero timer.
 */
#include "platform/chart/seriesgrouplegend.h"

#include "platform/chart/chart.h"
#include "platform/chart/chartlegend.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QXYSeries>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>

namespace zyl {

namespace {

// The series' group, kept on the series itself so that it leaves with it.
constexpr char kGroup[] = "zylSeriesGroup";

// Short lines side by side, each 10 pixels long, at the middle.
QPixmap symbolPixmap(const QList<QPen>& pens, int height)
{
    constexpr int kLength = 10;
    constexpr int kGap = 2;
    // An empty symbol still gives a picture one line long, fully transparent; two pens give 2 * 10
    // + 1 * 2 = 22 pixels.
    const int n = std::max<int>(1, int(pens.size()));
    QPixmap pm(n * kLength + (n - 1) * kGap, height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    int x = 0;
    for (const QPen& pen : pens) {
        QPen flat = pen;
        flat.setCapStyle(Qt::FlatCap);
        p.setPen(flat);
        p.drawLine(QPointF(x, height / 2.0), QPointF(x + kLength, height / 2.0));
        x += kLength + kGap;
    }
    return pm;
}

} // namespace

TSeriesGroupLegend::TSeriesGroupLegend(TChart* chart) : QWidget(chart), m_chart(chart)
{
    setObjectName(chart->objectName() + QStringLiteral("Legend"));
    setAutoFillBackground(false);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(6, 0, 6, 2);
    m_row->setSpacing(14);
    m_row->addStretch(1);
    m_row->addStretch(1);
    chart->setScreenLegend(this);
    chart->setLegendVisible(true);
}

TSeriesGroupLegend::~TSeriesGroupLegend()
{
    // The chart may be gone already, or may have taken another legend since; only this one is
    // withdrawn.
    if (m_chart && m_chart->screenLegend() == this)
        m_chart->setScreenLegend(nullptr);
}

void TSeriesGroupLegend::setGroups(const QList<TSeriesGroup>& groups)
{
    // Deleting a box also takes it out of the row, so the row is back to its two stretches before
    // the new boxes go in.
    for (Group& g : m_groups)
        delete g.box;
    m_groups.clear();
    const int h = fontMetrics().height();
    for (int i = 0; i < groups.size(); ++i) {
        Group g;
        g.look = groups[i];
        g.box = new QCheckBox(g.look.name, this);
        g.box->setObjectName(objectName() + QStringLiteral("Group%1").arg(i));
        g.box->setChecked(true);
        const QPixmap symbol = symbolPixmap(g.look.symbol, h);
        g.box->setIcon(QIcon(symbol));
        g.box->setIconSize(symbol.size());
        g.box->setFocusPolicy(Qt::NoFocus);
        // Between the two stretches: the entries stand in the middle.
        m_row->insertWidget(1 + i, g.box);
        // Connected after setChecked(true), so building the entry raises no toggle. The lambda
        // holds the number, not the Group, whose address changes when the vector grows.
        connect(g.box, &QCheckBox::toggled, this, [this, i](bool on) { setGroupShown(i, on); });
        m_groups.push_back(g);
    }
    if (m_chart)
        m_chart->setScreenLegend(this); // its height may have changed
    apply();
}

void TSeriesGroupLegend::setGroupName(int group, const QString& name)
{
    if (group < 0 || group >= groupCount())
        return;
    Group& g = m_groups[size_t(group)];
    g.look.name = name;
    g.box->setText(name);
    apply();
}

QString TSeriesGroupLegend::groupName(int group) const
{
    return group >= 0 && group < groupCount() ? m_groups[size_t(group)].look.name : QString();
}

void TSeriesGroupLegend::addToGroup(TChartSeries* series, int group)
{
    if (!series || !m_chart || series->chart() != m_chart)
        return;
    series->setProperty(kGroup, group >= 0 && group < groupCount() ? group : -1);
    if (!series->property("zylGroupHooked").toBool()) {
        series->setProperty("zylGroupHooked", true);
        // Another series of its group carries the entry once it is gone.
        connect(series, &QObject::destroyed, this, &TSeriesGroupLegend::applyLater);
    }
    apply();
}

int TSeriesGroupLegend::groupOf(const TChartSeries* series) const
{
    if (!series || series->chart() != m_chart)
        return -1;
    bool ok = false;
    // A series that was not put in a group has no such property, so ok turns false; a number left
    // from a longer list of groups also counts as none.
    const int g = series->property(kGroup).toInt(&ok);
    return ok && g >= 0 && g < groupCount() ? g : -1;
}

void TSeriesGroupLegend::setGroupShown(int group, bool on)
{
    if (group < 0 || group >= groupCount())
        return;
    Group& g = m_groups[size_t(group)];
    // Read before the new state is stored: setChecked() below calls this method again through
    // toggled(), and the inner call must find shown equal to on, so that groupToggled goes out
    // once.
    const bool changed = g.shown != on;
    g.shown = on;
    if (g.box->isChecked() != on)
        g.box->setChecked(on); // comes back here with nothing changed
    apply();
    if (changed)
        Q_EMIT groupToggled(group, on);
}

bool TSeriesGroupLegend::groupShown(int group) const
{
    return group >= 0 && group < groupCount() && m_groups[size_t(group)].shown;
}

QCheckBox* TSeriesGroupLegend::checkBox(int group) const
{
    return group >= 0 && group < groupCount() ? m_groups[size_t(group)].box : nullptr;
}

QSize TSeriesGroupLegend::sizeHint() const
{
    return m_row->sizeHint();
}

void TSeriesGroupLegend::applyLater()
{
    if (m_applyQueued)
        return;
    m_applyQueued = true;
    // destroyed() is emitted from inside the series' destructor, so the pass over the series waits
    // for the event loop. Several series dying in one go share one pass.
    QTimer::singleShot(0, this, [this] {
        m_applyQueued = false;
        apply();
    });
}

void TSeriesGroupLegend::apply()
{
    if (!m_chart)
        return;
    // For series of groups 0, 1, 0 in chart order, the first two carry the entries and the third
    // stays off the legend.
    std::vector<bool> entry(m_groups.size(), false);
    for (TChartSeries* s : m_chart->seriesList()) {
        const int g = groupOf(s);
        if (g < 0)
            continue;
        const Group& group = m_groups[size_t(g)];
        s->setActive(group.shown);
        // The first series of a group carries its entry, under its name, on
        // the pictures' legend; the others stay off it.
        const bool first = !entry[size_t(g)];
        entry[size_t(g)] = true;
        SetShownOnLegend(*m_chart, *s, first);
        if (QXYSeries* q = s->legendSeries())
            for (QLegendMarker* m : m_chart->chart()->legend()->markers(q))
                m->setLabel(group.look.name);
    }
}

} // namespace zyl
