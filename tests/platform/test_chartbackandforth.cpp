// A fast line kept in insertion order is drawn in full when its x runs back
// and forth (the passes of a continuous positioning test).
#include "platform/chart/chart.h"
#include "tests/support/pixels.h"

#include <QtGui/QPen>
#include <QtTest/QTest>

#include <cmath>

using namespace zyl;

using testsupport::colourNear;

class TestChartBackAndForth : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void passesRunningBothWaysAreDrawnInFull();
};

void TestChartBackAndForth::passesRunningBothWaysAreDrawnInFull()
{
    TChart chart;
    chart.resize(600, 360);
    TFastLineSeries* s = chart.addFastLineSeries(QStringLiteral("DPPassSeries"));
    s->setXOrder(TValueOrder::None);
    s->setColor(QColor(255, 0, 0));
    s->setPen(QPen(QColor(255, 0, 0), 3)); // wide enough to find unblended pixels
    // Forward at y = 1, backward at y = -1, forward at y = 3: 300000 points.
    std::vector<QPointF> pts;
    const double ys[3] = {1.0, -1.0, 3.0};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 100000; ++i) {
            const double x = (k % 2 == 0) ? i * 0.001 : 100.0 - i * 0.001;
            pts.emplace_back(x, ys[k]);
        }
    s->setPoints(std::move(pts));
    chart.bottomAxis()->setMinMax(0, 100);
    chart.leftAxis()->setMinMax(-4, 4);
    chart.refresh();
    QCOMPARE(s->count(), 300000);
    const int w = int(std::ceil(chart.plotArea().width()));
    QVERIFY2(s->drawnPointCount() >= 2 * w, "the backward pass is not collapsed");
    QVERIFY(s->drawnPointCount() <= 3 * 4 * w + 4);

    const QImage img = chart.renderToImage();
    for (double x : {10.0, 50.0, 90.0})
        for (double y : ys)
            QVERIFY2(colourNear(img, chart.pixelOf(QPointF(x, y)), QColor(255, 0, 0)),
                     qPrintable(QStringLiteral("pass at y=%1 missing at x=%2").arg(y).arg(x)));
    QVERIFY(!colourNear(img, chart.pixelOf(QPointF(50, 2)), QColor(255, 0, 0), 1));
}

QTEST_MAIN(TestChartBackAndForth)
#include "test_chartbackandforth.moc"
