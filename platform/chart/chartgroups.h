#pragma once
// Series groups of a TChart, each with one legend entry that switches the
// whole group on and off: the many passes of a run under one name, or the
// two lines of a band under the name of its upper line.
//
// A group is a number with a name. The first series put into a group
// carries the group's entry (its marker, titled with the group's name); the
// others stay off the legend. A click on the entry switches every series of
// the group; the entry stays, drawn pale while its group is off. A group
// without series has no entry. The names outlive the series: clear() drops
// the members (when the chart's series are replaced) and keeps the names.

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

class QLegendMarker;

namespace zyl {

class TChart;
class TChartSeries;

class TChartSeriesGroups : public QObject {
    Q_OBJECT
public:
    explicit TChartSeriesGroups(TChart& chart);

    void setGroupName(int group, const QString& name);
    QString groupName(int group) const;

    // Puts a series of the chart into `group` (out of any other). The
    // group's first series takes the group's name as its title; every other
    // member keeps its title and stays off the legend.
    void add(int group, TChartSeries* series);
    // Forgets every member; names stay.
    void clear();

    QList<TChartSeries*> members(int group) const;
    // The group of a series, -1 for none.
    int groupOf(const TChartSeries* series) const;
    // The series that carries the group's entry, or null.
    TChartSeries* entry(int group) const;

    // Every series of the group on or off, as a click on its entry does.
    void setGroupActive(int group, bool on);
    // On while any member is on; false for a group without members.
    bool groupActive(int group) const;
    // The group whose entry a click on `marker` switches, -1 for none.
    int groupOfMarker(QLegendMarker* marker) const;

Q_SIGNALS:
    void groupSwitched(int group, bool on);

private:
    struct Group {
        QString name;
        QList<QPointer<TChartSeries>> series;
    };
    void wireEntry(int group);
    void showEntry(int group);

    TChart& m_chart;
    QMap<int, Group> m_groups;
};

} // namespace zyl
