// Logarithmic chart axes: decade ranges from the positive data, pixel
// mapping, drawing, zoom and the switch back to a linear axis.

#include "platform/chart/chart.h"

#include <QtCharts/QChart>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QtTest/QtTest>

#include <cmath>

using namespace zyl;

namespace {

bool redNear(const QImage& img, QPointF at, int r = 2)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const QPoint p(int(std::lround(at.x())) + dx, int(std::lround(at.y())) + dy);
            if (!img.rect().contains(p))
                continue;
            const QColor q = img.pixelColor(p);
            if (q.red() > 180 && q.green() < 90 && q.blue() < 90)
                return true;
        }
    return false;
}

} // namespace

class TestChartLogAxis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rangesAreWholeDecadesOfThePositiveData();
    void pixelsFollowTheLogScale();
    void aLineIsDrawnInLogTerms();
    void zoomAndManualEnds();
    void pointsAtOrBelowZeroAreLeftOutAndLinearComesBack();
};

void TestChartLogAxis::rangesAreWholeDecadesOfThePositiveData()
{
    TChart chart;
    chart.resize(500, 400);
    TLineSeries* s = chart.addLineSeries(QStringLiteral("Line"));
    s->setPoints({{0, 5}, {1.5, 0.02}, {20, 300}, {80, -4}});
    chart.bottomAxis()->setLogarithmic(true);
    chart.leftAxis()->setLogarithmic(true);
    QVERIFY(chart.bottomAxis()->logarithmic());
    QCOMPARE(chart.bottomAxis()->minimum(), 1.0);
    QCOMPARE(chart.bottomAxis()->maximum(), 100.0);
    QCOMPARE(chart.leftAxis()->minimum(), 0.01);
    QCOMPARE(chart.leftAxis()->maximum(), 1000.0);

    // The Qt axis in use is the logarithmic one, with the same range, and the
    // series hangs on it.
    chart.refresh();
    auto* log = qobject_cast<QLogValueAxis*>(chart.leftAxis()->qtAttachedAxis());
    QVERIFY(log);
    QCOMPARE(log->min(), 0.01);
    QCOMPARE(log->max(), 1000.0);
    QVERIFY(chart.chart()->axes().contains(log));
    QVERIFY(!chart.chart()->axes().contains(chart.leftAxis()->qtAxis()));

    // One positive value only: a decade around it, never an empty range.
    s->setPoints({{5, 5}});
    QCOMPARE(chart.bottomAxis()->minimum(), 1.0);
    QCOMPARE(chart.bottomAxis()->maximum(), 10.0);
    s->setPoints({{10, 10}});
    QCOMPARE(chart.leftAxis()->minimum(), 10.0);
    QCOMPARE(chart.leftAxis()->maximum(), 100.0);
    // Nothing positive at all: a usable default.
    s->setPoints({{-1, -1}, {0, 0}});
    QVERIFY(chart.leftAxis()->minimum() > 0);
    QVERIFY(chart.leftAxis()->maximum() > chart.leftAxis()->minimum());
}

void TestChartLogAxis::pixelsFollowTheLogScale()
{
    TChart chart;
    chart.resize(500, 400);
    TLineSeries* s = chart.addLineSeries(QStringLiteral("Line"));
    s->setPoints({{1, 1}, {100, 1000}});
    chart.bottomAxis()->setLogarithmic(true);
    chart.leftAxis()->setLogarithmic(true);
    chart.refresh();
    const QRectF pa = chart.plotArea();
    // 10 is half way between 1 and 100; 10 a third of the way up 1 .. 1000.
    QVERIFY(std::abs(chart.bottomAxis()->pixelOfValue(10) - pa.center().x()) < 1e-6);
    QVERIFY(std::abs(chart.leftAxis()->pixelOfValue(10) - (pa.bottom() - pa.height() / 3)) < 1e-6);
    QVERIFY(std::abs(chart.bottomAxis()->valueAtPixel(pa.center().x()) - 10.0) < 1e-9);
    QVERIFY(std::abs(chart.leftAxis()->valueAtPixel(pa.top()) - 1000.0) < 1e-9);
    // A value with no place on the scale lies outside the plot area.
    QVERIFY(chart.bottomAxis()->pixelOfValue(0) < pa.left());
    QVERIFY(chart.leftAxis()->pixelOfValue(-3) > pa.bottom());
    // The read-out text of a log axis is the value itself.
    QCOMPARE(chart.bottomAxis()->labelText(0.5), QStringLiteral("0.5"));
}

void TestChartLogAxis::aLineIsDrawnInLogTerms()
{
    // y = x^2 is a straight line on log-log axes: the drawn line passes
    // (sqrt(10), 10), where a linear segment from (1, 1) to (10, 100) would
    // be at 24.8.
    for (bool fast : {false, true}) {
        TChart chart;
        chart.resize(600, 450);
        TLineSeries* s = fast ? chart.addFastLineSeries(QStringLiteral("Fast")) : chart.addLineSeries(QStringLiteral("Line"));
        s->setColor(Qt::red);
        s->setPoints({{1, 1}, {10, 100}, {100, 10000}});
        chart.bottomAxis()->setLogarithmic(true);
        chart.leftAxis()->setLogarithmic(true);
        const QImage img = chart.renderToImage(QSize(600, 450));
        const QPointF on = chart.pixelOf(QPointF(std::sqrt(10.0), 10.0));
        const QPointF linear = chart.pixelOf(QPointF(std::sqrt(10.0), 24.8));
        QVERIFY2(redNear(img, on), fast ? "fast" : "line");
        QVERIFY2(!redNear(img, linear), fast ? "fast" : "line");
    }
}

void TestChartLogAxis::zoomAndManualEnds()
{
    TChart chart;
    chart.resize(500, 400);
    TLineSeries* s = chart.addLineSeries(QStringLiteral("Line"));
    s->setPoints({{1, 1}, {1000, 1000}});
    chart.bottomAxis()->setLogarithmic(true);
    chart.refresh();
    chart.zoomToValues(QRectF(QPointF(10, 900), QPointF(100, 50)));
    QVERIFY(std::abs(chart.bottomAxis()->minimum() - 10.0) < 0.2);
    QVERIFY(std::abs(chart.bottomAxis()->maximum() - 100.0) < 2.0);
    chart.undoZoom();
    QCOMPARE(chart.bottomAxis()->minimum(), 1.0);
    QCOMPARE(chart.bottomAxis()->maximum(), 1000.0);

    // A manual end at or below 0 gives way to the data; a positive one holds.
    chart.bottomAxis()->setMinMax(-5, 500);
    QCOMPARE(chart.bottomAxis()->minimum(), 1.0);
    QCOMPARE(chart.bottomAxis()->maximum(), 500.0);
    chart.bottomAxis()->setMinMax(2, 500);
    QCOMPARE(chart.bottomAxis()->minimum(), 2.0);
}

void TestChartLogAxis::pointsAtOrBelowZeroAreLeftOutAndLinearComesBack()
{
    TChart chart;
    chart.resize(500, 400);
    TPointSeries* p = chart.addPointSeries(QStringLiteral("Points"));
    p->setPoints({{1, 2}, {2, 0}, {3, -1}, {4, 8}});
    chart.leftAxis()->setLogarithmic(true);
    chart.refresh();
    QScatterSeries* q = nullptr;
    for (QAbstractSeries* a : chart.chart()->series())
        if (auto* sc = qobject_cast<QScatterSeries*>(a))
            q = sc;
    QVERIFY(q);
    QCOMPARE(q->count(), 2);
    QCOMPARE(p->count(), 4); // the series itself keeps them
    QVERIFY(q->attachedAxes().contains(chart.leftAxis()->qtAttachedAxis()));

    chart.leftAxis()->setLogarithmic(false);
    chart.refresh();
    QCOMPARE(q->count(), 4);
    QCOMPARE(chart.leftAxis()->minimum(), -1.0);
    QCOMPARE(chart.leftAxis()->maximum(), 8.0);
    QCOMPARE(chart.leftAxis()->qtAttachedAxis(), static_cast<QAbstractAxis*>(chart.leftAxis()->qtAxis()));
    QVERIFY(q->attachedAxes().contains(chart.leftAxis()->qtAxis()));
    QVERIFY(chart.chart()->axes().contains(chart.leftAxis()->qtAxis()));
    // Tick settings of the linear axis work again.
    chart.leftAxis()->setIncrement(2.5);
    chart.refresh();
    QCOMPARE(chart.leftAxis()->qtAxis()->tickInterval(), 2.5);
}

QTEST_MAIN(TestChartLogAxis)
#include "test_chartlogaxis.moc"
