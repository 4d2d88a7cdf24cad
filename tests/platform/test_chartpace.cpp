// A chart whose data keeps changing (a live run's samples) is drawn at the
// live pace, not at every change: what comes soon after a drawing waits,
// while the chart's getters answer from the data as it is; a repaint, a
// picture or refresh() draws all of it at once, and at the pace all that
// waited is drawn, the title with it.
#include "core/livepace.h"
#include "platform/chart/chart.h"

#include <QtCharts/QChart>
#include <QtTest/QtTest>

using namespace zyl;

namespace {

// The pace for one test, given back after it.
struct TPaceForTest {
    explicit TPaceForTest(int ms) : old(LivePaceMs()) { SetLivePaceMs(ms); }
    ~TPaceForTest() { SetLivePaceMs(old); }
    int old;
};

} // namespace

class TestChartPace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesSoonAfterADrawingWaitForThePace()
    {
        TChart chart;
        chart.resize(500, 300);
        chart.setTitle(QStringLiteral("run"));
        TLineSeries* s = chart.addLineSeries(QStringLiteral("live"));
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.refresh();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // A pace no test reaches: what waits is seen without a clock.
        TPaceForTest pace(3'600'000);
        s->add(1.0, 2.0);
        chart.setTitle(QStringLiteral("run<br>Point - 1"));
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            s->add(2.0 + i, 3.0);
        }
        QCoreApplication::processEvents();
        QCOMPARE(s->drawnPointCount(), 0);
        QCOMPARE(chart.chart()->title(), QStringLiteral("run"));
        // The chart answers from its data all the same.
        QCOMPARE(s->count(), 6);
        QCOMPARE(chart.bottomAxis()->maximum(), 6.0);
        QCOMPARE(chart.title(), QStringLiteral("run<br>Point - 1"));
        // A repaint draws what waited.
        chart.grab();
        QCOMPARE(s->drawnPointCount(), 6);
        QCOMPARE(chart.chart()->title(), QStringLiteral("run<br>Point - 1"));
    }

    void whatWaitedIsDrawnAtThePace()
    {
        TChart chart;
        chart.resize(500, 300);
        TLineSeries* s = chart.addLineSeries(QStringLiteral("live"));
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.refresh();
        TPaceForTest pace(kLivePaceMs);
        for (int i = 0; i < 20; ++i) {
            s->add(i, i % 3);
            chart.setTitle(QStringLiteral("Point - %1").arg(i + 1));
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(s->drawnPointCount(), 20);
        QTRY_COMPARE(chart.chart()->title(), QStringLiteral("Point - 20"));
    }
};

QTEST_MAIN(TestChartPace)
#include "test_chartpace.moc"
