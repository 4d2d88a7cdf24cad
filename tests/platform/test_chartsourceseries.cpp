// A chart line that reads its points from a source shows exactly what the
// same points handed over as an array show: the same picture (whole, zoomed,
// on logarithmic axes), the same automatic ranges, the same point under a
// click, the same points read back; and it keeps no array of them.
#include "platform/chart/chart.h"

#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace zyl;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class TArraySource final : public TChartSource
{
public:
    explicit TArraySource(std::vector<QPointF> p) : pts(std::move(p)) {}
    std::size_t size() const override { return pts.size(); }
    double x(std::size_t i) const override { return pts[i].x(); }
    void ys(std::size_t from, std::size_t count, double* out) const override
    {
        for (std::size_t k = 0; k < count; ++k)
            out[k] = pts[from + k].y();
    }
    std::vector<QPointF> pts;
};

// A noisy sine over 300,000 samples, a gap of lost samples, spikes, and
// values at or below 0 for the logarithmic axis to leave out.
std::vector<QPointF> trace()
{
    std::vector<QPointF> v;
    unsigned r = 1;
    for (int i = 0; i < 300000; ++i) {
        r = r * 1103515245u + 12345u;
        const double noise = double(r >> 16 & 0x7fff) / 32768.0 - 0.5;
        v.emplace_back(0.5 + i * 1e-3, 2.0 + std::sin(i * 1e-4) + 0.3 * noise);
    }
    for (int i = 120000; i < 121000; ++i)
        v[std::size_t(i)].setY(kNaN);
    v[77777].setY(9.0);
    v[222222].setY(-4.0);
    v[5].setY(0.0);
    return v;
}

struct TPair
{
    TChart array, source;
    TFastLineSeries* a;
    TFastLineSeries* s;
    std::shared_ptr<TArraySource> src;
    TPair()
    {
        const std::vector<QPointF> pts = trace();
        for (TChart* c : {&array, &source})
            c->resize(900, 500);
        a = array.addFastLineSeries(QStringLiteral("line"));
        s = source.addFastLineSeries(QStringLiteral("line"));
        a->setPoints(pts);
        src = std::make_shared<TArraySource>(pts);
        s->setSource(src);
        array.refresh();
        source.refresh();
    }
    template <class F> void both(F&& f)
    {
        f(array);
        f(source);
    }
};

} // namespace

class TestChartSourceSeries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawsWhatTheArrayDraws();
    void readsBackAndHitsTheSamePoints();
    void singlePointChangesTakeThePointsOver();
};

void TestChartSourceSeries::drawsWhatTheArrayDraws()
{
    TPair p;
    auto same = [&](const char* what) {
        QCOMPARE(p.source.bottomAxis()->minimum(), p.array.bottomAxis()->minimum());
        QCOMPARE(p.source.bottomAxis()->maximum(), p.array.bottomAxis()->maximum());
        QCOMPARE(p.source.leftAxis()->minimum(), p.array.leftAxis()->minimum());
        QCOMPARE(p.source.leftAxis()->maximum(), p.array.leftAxis()->maximum());
        QCOMPARE(p.s->drawnPointCount(), p.a->drawnPointCount());
        QVERIFY2(p.s->drawnPointCount() > 100, what);
        QVERIFY2(p.source.renderToImage() == p.array.renderToImage(), what);
    };
    same("whole");
    p.both([](TChart& c) { c.zoomToValues(QRectF(QPointF(60.0, 4.0), QPointF(140.0, 0.5))); });
    same("zoomed");
    p.both([](TChart& c) { c.zoomToValues(QRectF(QPointF(119.9, 4.0), QPointF(121.2, 0.5))); });
    same("zoomed to the gap's end");
    p.both([](TChart& c) { c.undoZoom(); });
    same("zoom undone");
    p.both([](TChart& c) {
        c.bottomAxis()->setLogarithmic(true);
        c.leftAxis()->setLogarithmic(true);
        c.refresh();
    });
    same("logarithmic axes");
    p.both([](TChart& c) {
        c.bottomAxis()->setLogarithmic(false);
        c.refresh();
    });
    same("logarithmic left axis");
}

void TestChartSourceSeries::readsBackAndHitsTheSamePoints()
{
    TPair p;
    QCOMPARE(p.s->count(), p.a->count());
    for (int i : {0, 5, 77777, 120500, 299999}) {
        QCOMPARE(p.s->x(i), p.a->x(i));
        QCOMPARE(std::isnan(p.s->y(i)), std::isnan(p.a->y(i)));
        if (!std::isnan(p.a->y(i)))
            QCOMPARE(p.s->y(i), p.a->y(i));
    }
    // A click on the spike finds the same point on both.
    p.both([](TChart& c) { c.zoomToValues(QRectF(QPointF(77.0, 10.0), QPointF(79.0, -5.0))); });
    const QPoint at = p.array.pixelOf(p.a->point(77777)).toPoint();
    QCOMPARE(p.source.pixelOf(p.s->point(77777)).toPoint(), at);
    QSignalSpy hitA(&p.array, &TChart::seriesClicked), hitS(&p.source, &TChart::seriesClicked);
    for (TChart* c : {&p.array, &p.source}) {
        QTest::mousePress(c->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(c->viewport(), Qt::LeftButton, {}, at);
    }
    QCOMPARE(hitA.size(), 1);
    QCOMPARE(hitS.size(), 1);
    QCOMPARE(hitS[0][1].toInt(), hitA[0][1].toInt());
    // The points as an array, asked for, are the source's.
    const std::vector<QPointF>& all = p.s->points();
    QCOMPARE(all.size(), p.src->pts.size());
    QCOMPARE(all[77777], p.src->pts[77777]);
}

// Moving, adding or deleting one point of a line read from a source first
// takes its points into an array: the change is that of an array line.
void TestChartSourceSeries::singlePointChangesTakeThePointsOver()
{
    TChart chart;
    TFastLineSeries* s = chart.addFastLineSeries(QStringLiteral("s"));
    auto src = std::make_shared<TArraySource>(std::vector<QPointF>{{0, 1}, {1, 2}, {2, 3}});
    s->setSource(src);
    QCOMPARE(s->add(1.5, 9), 2);
    QVERIFY(!s->source());
    QCOMPARE(s->count(), 4);
    QCOMPARE(s->point(2), QPointF(1.5, 9));
    s->setSource(src);
    s->deletePoint(0);
    QCOMPARE(s->points(), (std::vector<QPointF>{{1, 2}, {2, 3}}));
    s->setSource(src);
    s->clear();
    QCOMPARE(s->count(), 0);
    QVERIFY(!s->source());
}

QTEST_MAIN(TestChartSourceSeries)
#include "test_chartsourceseries.moc"
