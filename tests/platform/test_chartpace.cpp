// A chart whose points keep coming (a live run's samples) is drawn at the
// live pace, not at every point: points and titles that come soon after a
// drawing wait, while the chart's getters answer from its data; any other
// change or a picture draws all that waits at once, and at the pace all
// that waited is drawn.
#include "platform/chart/chart.h"
#include "tests/support/waits.h"

#include <QtCharts/QChart>
#include <QtCore/QEvent>
#include <QtTest/QtTest>

using namespace zyl;

namespace {

// The pace for one test, given back after it.
struct TPaceForTest {
    explicit TPaceForTest(int ms) : old(LivePaceMs()) { SetLivePaceMs(ms); }
    ~TPaceForTest() { SetLivePaceMs(old); }
    int old;
};

// A pace no test reaches: what waits is seen without a clock.
constexpr int kNever = 3'600'000;

// Paint events of a widget.
struct TPaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A chart on screen, drawn, with nothing waiting.
struct TShownChart {
    TChart chart;
    TLineSeries* line = nullptr;
    TShownChart()
    {
        chart.resize(500, 300);
        chart.setTitle(QStringLiteral("run"));
        line = chart.addLineSeries(QStringLiteral("live"));
        chart.show();
    }
    bool ready()
    {
        if (!QTest::qWaitForWindowExposed(&chart, kTestWaitMs))
            return false;
        chart.refresh();
        chart.grab();
        return true;
    }
};

} // namespace

class TestChartPace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A stream of points right after a drawing paints nothing till the
    // pace, and the chart still answers with every point and the title.
    void pointsSoonAfterADrawingWaitForThePace()
    {
        TShownChart s;
        QVERIFY(s.ready());
        TPaintCount count;
        s.chart.viewport()->installEventFilter(&count);
        TPaceForTest pace(kNever);
        for (int i = 0; i < 25; ++i) {
            s.line->add(i, i % 3);
            s.chart.setTitle(QStringLiteral("run<br>Point - %1").arg(i + 1));
            QCoreApplication::processEvents();
        }
        // At most the drawing before the points reaches the screen meanwhile.
        QVERIFY2(count.paints <= 1, qPrintable(QString::number(count.paints)));
        QCOMPARE(s.line->drawnPointCount(), 0);
        QCOMPARE(s.chart.chart()->title(), QStringLiteral("run"));
        QCOMPARE(s.line->count(), 25);
        QCOMPARE(s.chart.bottomAxis()->maximum(), 24.0);
        QCOMPARE(s.chart.title(), QStringLiteral("run<br>Point - 25"));
        // A picture (a print, a report) has all of it.
        s.chart.renderToImage(QSize(500, 300));
        QCOMPARE(s.line->drawnPointCount(), 25);
        QCOMPARE(s.chart.chart()->title(), QStringLiteral("run<br>Point - 25"));
    }

    // Any other change (the whole record set at a run's end, an axis) is
    // drawn at the next pass with every point that waited.
    void aWholeChangeDrawsWhatWaitedAtOnce()
    {
        TShownChart s;
        TLineSeries* mean = s.chart.addLineSeries(QStringLiteral("mean"));
        QVERIFY(s.ready());
        TPaceForTest pace(kNever);
        for (int i = 0; i < 10; ++i) {
            s.line->add(i, i);
            QCoreApplication::processEvents();
        }
        QCOMPARE(s.line->drawnPointCount(), 0);
        mean->setPoints(std::vector<QPointF>{{0, 1}, {9, 1}});
        QTRY_COMPARE_WITH_TIMEOUT(s.line->drawnPointCount(), 10, kTestWaitMs);
        QCOMPARE(mean->drawnPointCount(), 2);
    }

    // A chart says it follows its data at every sample: no change, and
    // nothing drawn for it.
    void anUnchangedAxisSettingDrawsNothing()
    {
        TShownChart s;
        QVERIFY(s.ready());
        s.chart.leftAxis()->setAutomatic(true);
        s.chart.grab();
        TPaceForTest pace(kNever);
        s.line->add(1, 1);
        s.chart.leftAxis()->setAutomatic(true);
        QCoreApplication::processEvents();
        QCOMPARE(s.line->drawnPointCount(), 0);
        QCOMPARE(s.chart.leftAxis()->minimum() <= 1.0 && s.chart.leftAxis()->maximum() >= 1.0, true);
    }

    // At the program's pace what waited is drawn without any other change:
    // the last point and title of a run that pauses are on screen.
    void whatWaitedIsDrawnAtThePace()
    {
        TShownChart s;
        QVERIFY(s.ready());
        TPaceForTest pace(kLivePaceMs);
        for (int i = 0; i < 20; ++i) {
            s.line->add(i, i % 3);
            s.chart.setTitle(QStringLiteral("Point - %1").arg(i + 1));
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE_WITH_TIMEOUT(s.line->drawnPointCount(), 20, kTestWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(s.chart.chart()->title(), QStringLiteral("Point - 20"), kTestWaitMs);
    }

    // A chart not on screen is drawn when shown, with all of it.
    void aHiddenChartTakesEverythingWhenShown()
    {
        TPaceForTest pace(kNever);
        TChart chart;
        chart.resize(400, 250);
        TLineSeries* line = chart.addLineSeries(QStringLiteral("live"));
        for (int i = 0; i < 7; ++i)
            line->add(i, -i);
        chart.setTitle(QStringLiteral("Point - 7"));
        QCOMPARE(chart.title(), QStringLiteral("Point - 7"));
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart, kTestWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(line->drawnPointCount(), 7, kTestWaitMs);
        QCOMPARE(chart.chart()->title(), QStringLiteral("Point - 7"));
    }
};

QTEST_MAIN(TestChartPace)
#include "test_chartpace.moc"
