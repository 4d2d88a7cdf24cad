// Series groups of a chart: one legend entry per group, named by the group,
// the other members off the legend, and a click on the entry switching every
// member while the entry stays; the names outlive the series.

#include "platform/chart/chart.h"
#include "platform/chart/chartgroups.h"
#include "platform/chart/chartlegend.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QXYSeries>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

using namespace zyl;

namespace {

QLegendMarker* markerOf(TChart& chart, TChartSeries* s)
{
    const auto m = chart.chart()->legend()->markers(s->legendSeries());
    return m.isEmpty() ? nullptr : m.front();
}

TFastLineSeries* line(TChart& chart, const QString& title)
{
    TFastLineSeries* s = chart.addFastLineSeries(title);
    s->setTitle(title);
    s->setPoints(std::vector<QPointF>{{0, 0}, {1, 1}});
    return s;
}

} // namespace

class TestChartGroups : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneEntryPerGroupSwitchesItsMembers();
    void namesOutliveTheSeries();
    void aMouseClickOnTheEntrySwitchesTheGroup();
};

// The operator's click on the legend reaches the entry (the chart's own
// left-button handling, zoom and clicks on series, keeps off the legend).
void TestChartGroups::aMouseClickOnTheEntrySwitchesTheGroup()
{
    TChart chart;
    chart.resize(600, 400);
    chart.setLegendVisible(true);
    TChartSeriesGroups groups(chart);
    groups.setGroupName(0, QStringLiteral("Forward"));
    TFastLineSeries* a = line(chart, QStringLiteral("pass 1"));
    TFastLineSeries* b = line(chart, QStringLiteral("pass 3"));
    chart.refresh();
    groups.add(0, a);
    groups.add(0, b);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QTRY_VERIFY(chart.chart()->legend()->geometry().width() > 10);
    // The only entry: the legend's middle.
    const QPoint at = chart.mapFromScene(chart.chart()->legend()->geometry().center());
    QTest::mouseClick(chart.viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!a->active());
    QVERIFY(!b->active());
    QVERIFY(!chart.isZoomed());
    QTest::mouseClick(chart.viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(a->active());
    QVERIFY(b->active());
}

void TestChartGroups::oneEntryPerGroupSwitchesItsMembers()
{
    TChart chart;
    chart.resize(600, 400);
    chart.setLegendVisible(true);
    TChartSeriesGroups groups(chart);
    groups.setGroupName(0, QStringLiteral("Forward"));
    groups.setGroupName(1, QStringLiteral("Backward"));
    TFastLineSeries* f1 = line(chart, QStringLiteral("pass 1"));
    TFastLineSeries* b1 = line(chart, QStringLiteral("pass 2"));
    TFastLineSeries* f2 = line(chart, QStringLiteral("pass 3"));
    TFastLineSeries* alone = line(chart, QStringLiteral("alone"));
    chart.refresh();
    groups.add(0, f1);
    groups.add(1, b1);
    groups.add(0, f2);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));

    QCOMPARE(groups.members(0), (QList<TChartSeries*>{f1, f2}));
    QCOMPARE(groups.groupOf(b1), 1);
    QCOMPARE(groups.groupOf(alone), -1);
    QCOMPARE(groups.entry(0), f1);
    // The entry carries the group's name; the other members are off the legend.
    QCOMPARE(f1->title(), QStringLiteral("Forward"));
    QCOMPARE(b1->title(), QStringLiteral("Backward"));
    QVERIFY(ShownOnLegend(chart, *f1));
    QVERIFY(ShownOnLegend(chart, *b1));
    QVERIFY(!ShownOnLegend(chart, *f2));
    QVERIFY(ShownOnLegend(chart, *alone));

    // A click on the entry switches the whole group, and only it.
    QSignalSpy switched(&groups, &TChartSeriesGroups::groupSwitched);
    QLegendMarker* forward = markerOf(chart, f1);
    QVERIFY(forward);
    Q_EMIT forward->clicked();
    QVERIFY(!f1->active());
    QVERIFY(!f2->active());
    QVERIFY(b1->active());
    QVERIFY(alone->active());
    QVERIFY(!groups.groupActive(0));
    QCOMPARE(switched.count(), 1);
    QCOMPARE(switched.at(0).at(0).toInt(), 0);
    QCOMPARE(switched.at(0).at(1).toBool(), false);
    // The entry stays to switch it back, pale meanwhile.
    QCoreApplication::processEvents();
    QVERIFY(forward->isVisible());
    QVERIFY(forward->labelBrush().color().alphaF() < 0.5);
    QVERIFY(!ShownOnLegend(chart, *f2));
    // A member added while its group is off is off too.
    TFastLineSeries* f3 = line(chart, QStringLiteral("pass 5"));
    groups.add(0, f3);
    QVERIFY(!f3->active());
    Q_EMIT forward->clicked();
    for (TChartSeries* s : {static_cast<TChartSeries*>(f1), static_cast<TChartSeries*>(f2),
                            static_cast<TChartSeries*>(f3)})
        QVERIFY(s->active());
    QCOMPARE(forward->labelBrush().color().alphaF(), 1.0);
    // The other group's entry switches its own.
    Q_EMIT markerOf(chart, b1)->clicked();
    QVERIFY(!b1->active());
    QVERIFY(f1->active());
}

void TestChartGroups::namesOutliveTheSeries()
{
    TChart chart;
    TChartSeriesGroups groups(chart);
    groups.setGroupName(2, QStringLiteral("Average"));
    TFastLineSeries* a = line(chart, QStringLiteral("mean"));
    groups.add(2, a);
    chart.removeSeries(a);
    QVERIFY(groups.members(2).isEmpty());
    QVERIFY(!groups.entry(2));
    groups.clear();
    QCOMPARE(groups.groupName(2), QStringLiteral("Average"));
    TFastLineSeries* b = line(chart, QStringLiteral("mean again"));
    groups.add(2, b);
    QCOMPARE(b->title(), QStringLiteral("Average"));
    // Renaming follows on the entry.
    groups.setGroupName(2, QStringLiteral("Mean"));
    QCOMPARE(b->title(), QStringLiteral("Mean"));
    // Switching a group without members does nothing.
    groups.setGroupActive(7, false);
    QVERIFY(!groups.groupActive(7));
    QVERIFY(b->active());
}

QTEST_MAIN(TestChartGroups)
#include "test_chartgroups.moc"
