#pragma once
// Series groups of a TChart and their legend: the chart's series fall into
// numbered groups (the passes forward, the passes backward, their means; a
// band's plus line with its minus line), each group named, and the legend
// holds one entry per group, which shows or hides every series of the group
// at once.
//
// On screen the legend is a row of check boxes along the chart's bottom
// edge (or a column beside the plot), one per group that has series, each
// with the group's symbol and its name in full. Pictures of the chart carry
// the same entries, one per group shown: the group's first series carries
// it, under the group's name and drawn with the group's symbol; the other
// members stay off the legend. Every series keeps its own title.
//
//   auto* groups = new TChartSeriesGroups(*chart);
//   groups->setGroupName(0, "Forward");
//   groups->add(0, chart->addFastLineSeries("Pass1"));
//
// A group is a number with a name and a switch. A series joining a group
// that is off is hidden at once; when a group's first series goes, the next
// carries the entry. The names and switches outlive the series: clear()
// forgets the members (when the chart's series are replaced) and switches
// every group on again.

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QPen>
#include <QtWidgets/QWidget>

class QBoxLayout;
class QCheckBox;

namespace zyl {

class TChart;
class TChartSeries;

class TChartSeriesGroups : public QWidget {
    Q_OBJECT
public:
    // Becomes `chart`'s legend on screen along `edge` (bottom or right);
    // the chart's legend switch shows and hides it.
    explicit TChartSeriesGroups(TChart& chart, Qt::Edge edge = Qt::BottomEdge);
    ~TChartSeriesGroups() override;

    void setGroupName(int group, const QString& name);
    QString groupName(int group) const;
    // The group's symbol: short lines side by side before its name. Without
    // one the group shows its first series' own line or mark.
    void setGroupSymbol(int group, const QList<QPen>& lines);

    // Puts a series of the chart into `group` (out of any other; -1: out of
    // every group). The group's first series carries the group's entry;
    // every other member stays off the legend.
    void add(int group, TChartSeries* series);
    // Forgets every member and switches every group on; names stay.
    void clear();

    QList<TChartSeries*> members(int group) const;
    // The group of a series, -1 for none.
    int groupOf(const TChartSeries* series) const;
    // The series that carries the group's entry, or null.
    TChartSeries* entry(int group) const;
    // The groups with an entry on the legend, in order.
    QList<int> entryGroups() const;

    // Every series of the group on or off, as its check box does.
    void setGroupActive(int group, bool on);
    // The group's switch; false for a group never named nor filled.
    bool groupActive(int group) const;
    // The group's check box (objectName: the chart's name, "LegendGroup"
    // and the number), or null while the group has no entry.
    QCheckBox* checkBox(int group) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void groupSwitched(int group, bool on);

protected:
    // A click between the entries is the legend's, not the chart's zoom.
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    struct Group {
        QString name;
        QList<QPen> symbol;
        bool on = true;
        QList<QPointer<TChartSeries>> series;
        QCheckBox* box = nullptr;
    };
    void apply();
    void applyLater();
    void showEntries();

    // Null once the chart's destruction began: the legend (a child of the
    // chart's) may outlive that by a moment, and touches it no more.
    TChart* m_chart = nullptr;
    Qt::Edge m_edge;
    QMap<int, Group> m_groups;
    QBoxLayout* m_row = nullptr;
    bool m_applyQueued = false;
};

} // namespace zyl
