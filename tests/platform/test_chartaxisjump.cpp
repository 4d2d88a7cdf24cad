// A value axis whose range grows by orders of magnitude at once (a chart
// that showed nothing, then a record in micrometres) gets its new label
// step before its new range, so Qt never lays out one tick per old step.

#include "platform/chart/chart.h"

#include <QtCharts/QValueAxis>
#include <QtTest/QtTest>

using namespace zyl;

class TestChartAxisJump : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wideRangeAfterAShortStep();
};

void TestChartAxisJump::wideRangeAfterAShortStep()
{
    TChart chart;
    chart.resize(300, 200);
    TLineSeries* s = chart.addLineSeries(QStringLiteral("Line"));
    chart.leftAxis()->setIncrement(1.0);
    chart.bottomAxis()->setIncrement(1.0);
    chart.refresh();
    QCOMPARE(chart.leftAxis()->qtAxis()->tickInterval(), 1.0);

    // Fifty million units under a step of 10: a few labels (millions of them
    // would hold the refresh for minutes).
    s->setPoints({{0, -40'000'000}, {1e7, 10'000'000}});
    chart.leftAxis()->setIncrement(10.0);
    chart.refresh();
    const double step = chart.leftAxis()->qtAxis()->tickInterval();
    QVERIFY(step >= 1e6);
    QVERIFY(50'000'000 / step <= 20);
    QVERIFY(chart.bottomAxis()->qtAxis()->tickInterval() >= 1e5);

    // And back to a narrow range with a fine step.
    s->setPoints({{0, 0}, {1, 1}});
    chart.leftAxis()->setIncrement(0.1);
    chart.bottomAxis()->setIncrement(0.1);
    chart.refresh();
    QVERIFY(chart.leftAxis()->qtAxis()->tickInterval() <= 0.5);
    QCOMPARE(chart.leftAxis()->qtAxis()->min(), 0.0);
    QCOMPARE(chart.leftAxis()->qtAxis()->max(), 1.0);
}

QTEST_MAIN(TestChartAxisJump)
#include "test_chartaxisjump.moc"
