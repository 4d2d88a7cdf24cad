#pragma once
// Series groups of a TChart and their legend: a chart's series fall into
// numbered groups (the passes forward, the passes backward, the averages),
// and the legend along the chart's bottom edge holds one entry per group, a
// check box with the group's symbol and name, that shows or hides every
// series of its group at once. Pictures of the chart carry the same
// entries, one per group shown, in full.
//
//   auto* legenda = new TSeriesGroupLegend(chart);
//   legenda->setGroups({{"Forward", {QPen(Qt::blue, 2)}}, {"Backward", {QPen(Qt::red, 2)}}});
//   legenda->addToGroup(chart->addFastLineSeries("Pass1"), 0);
//
// A series keeps its own title; it belongs to its group until it is removed
// from the chart, and a series that joins a switched-off group is hidden at
// once. Series of no group are left as they are (off the legend).

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QPen>
#include <QtWidgets/QWidget>

#include <vector>

class QCheckBox;
class QHBoxLayout;

namespace zyl {

class TChart;
class TChartSeries;

struct TSeriesGroup {
    QString name;
    QList<QPen> symbol; // short lines drawn side by side before the name
};

class TSeriesGroupLegend : public QWidget {
    Q_OBJECT
public:
    // Becomes `chart`'s legend on screen (TChart::setScreenLegend) and
    // shows the chart's legend.
    explicit TSeriesGroupLegend(TChart* chart);
    ~TSeriesGroupLegend() override;

    // The groups, numbered from 0 in this order; every group starts shown.
    void setGroups(const QList<TSeriesGroup>& groups);
    // A new name for group `group` (the language changed).
    void setGroupName(int group, const QString& name);
    int groupCount() const { return int(m_groups.size()); }
    QString groupName(int group) const;

    // `series` (of this chart) joins group `group`; -1 takes it out of any.
    void addToGroup(TChartSeries* series, int group);
    // The group of `series`, -1 for none.
    int groupOf(const TChartSeries* series) const;

    // Shows or hides every series of the group, as its check box does.
    void setGroupShown(int group, bool on);
    bool groupShown(int group) const;
    // The group's check box (its objectName: the legend's name, "Group" and
    // the number).
    QCheckBox* checkBox(int group) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void groupToggled(int group, bool shown);

private:
    void apply();
    void applyLater();

    struct Group {
        TSeriesGroup look;
        bool shown = true;
        QCheckBox* box = nullptr;
    };
    QPointer<TChart> m_chart;
    std::vector<Group> m_groups;
    QHBoxLayout* m_row = nullptr;
    bool m_applyQueued = false;
};

} // namespace zyl
