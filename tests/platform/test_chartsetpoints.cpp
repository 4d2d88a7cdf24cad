// Replacing a series' points: the copying and the moving form keep the same
// points (finite x only, stably sorted by x unless the order is None), the
// moved-in buffer is taken over, and a series handed its own points keeps them.
#include "platform/chart/chart.h"

#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace zyl;

Q_DECLARE_METATYPE(std::vector<QPointF>)

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Equal, NaN y included (QPointF's == is fuzzy and never equal for NaN).
bool samePoints(const std::vector<QPointF>& a, const std::vector<QPointF>& b)
{
    if (a.size() != b.size())
        return false;
    auto same = [](double x, double y) { return (std::isnan(x) && std::isnan(y)) || x == y; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same(a[i].x(), b[i].x()) || !same(a[i].y(), b[i].y()))
            return false;
    return true;
}

} // namespace

class TestChartSetPoints : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copyAndMoveKeepTheSamePoints_data();
    void copyAndMoveKeepTheSamePoints();
    void ownPointsAndRefillsAreKept();
    void boundsOfHandedPoints_data();
    void boundsOfHandedPoints();
    void movedInBufferComesBackForTheNextFill();
};

void TestChartSetPoints::copyAndMoveKeepTheSamePoints_data()
{
    QTest::addColumn<std::vector<QPointF>>("in");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<std::vector<QPointF>>("expected");
    QTest::newRow("empty") << std::vector<QPointF>{} << true << std::vector<QPointF>{};
    QTest::newRow("sorted") << std::vector<QPointF>{{0, 1}, {1, 2}, {2, 3}} << true
                            << std::vector<QPointF>{{0, 1}, {1, 2}, {2, 3}};
    // Equal x keep their order: the sort is stable.
    QTest::newRow("unsorted, ties") << std::vector<QPointF>{{2, 1}, {1, 5}, {2, 2}, {1, 6}, {0, 0}} << true
                                    << std::vector<QPointF>{{0, 0}, {1, 5}, {1, 6}, {2, 1}, {2, 2}};
    QTest::newRow("non-finite x dropped, NaN y kept")
        << std::vector<QPointF>{{kNaN, 1}, {3, kNaN}, {kInf, 2}, {1, 1}, {-kInf, 0}} << true
        << std::vector<QPointF>{{1, 1}, {3, kNaN}};
    QTest::newRow("order none: as given") << std::vector<QPointF>{{2, 1}, {kNaN, 0}, {1, 5}, {3, 2}} << false
                                          << std::vector<QPointF>{{2, 1}, {1, 5}, {3, 2}};
}

void TestChartSetPoints::copyAndMoveKeepTheSamePoints()
{
    QFETCH(std::vector<QPointF>, in);
    QFETCH(bool, ascending);
    QFETCH(std::vector<QPointF>, expected);
    TChart chart;
    TLineSeries* copied = chart.addLineSeries(QStringLiteral("copied"));
    TLineSeries* moved = chart.addLineSeries(QStringLiteral("moved"));
    TLineSeries* added = chart.addLineSeries(QStringLiteral("added"));
    for (TLineSeries* s : {copied, moved, added}) {
        s->setXOrder(ascending ? TValueOrder::Ascending : TValueOrder::None);
        s->add(100, 100); // replaced, not kept
    }
    copied->setPoints(in);
    std::vector<QPointF> buffer = in;
    const QPointF* data = buffer.data();
    moved->setPoints(std::move(buffer));
    added->clear();
    added->addPoints(in);

    QVERIFY(samePoints(copied->points(), expected));
    QVERIFY(samePoints(moved->points(), expected));
    QVERIFY(samePoints(added->points(), expected));
    if (!in.empty())
        QCOMPARE(moved->points().data(), data); // the buffer itself, not a copy
    // The bounds follow the new points (the old 100, 100 is gone).
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    const bool any = moved->bounds(x0, x1, y0, y1);
    QCOMPARE(any, !expected.empty());
    if (any)
        QVERIFY(x1 < 100 && y1 < 100);
}

void TestChartSetPoints::ownPointsAndRefillsAreKept()
{
    TChart chart;
    TLineSeries* s = chart.addLineSeries(QStringLiteral("s"));
    s->setPoints(std::vector<QPointF>{{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    s->setPoints(s->points());
    QVERIFY(samePoints(s->points(), {{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
    // A shorter refill after a longer one leaves nothing of the old points.
    const std::vector<QPointF> shorter{{5, 6}, {4, 7}};
    s->setPoints(shorter);
    QVERIFY(samePoints(s->points(), {{4, 7}, {5, 6}}));
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    QVERIFY(s->bounds(x0, x1, y0, y1));
    QCOMPARE(x0, 4.0);
    QCOMPARE(y1, 7.0);
}

using TBounds = std::vector<double>; // x0, x1, y0, y1; empty: no bounds
Q_DECLARE_METATYPE(TBounds)

// The bounds come from the pass that takes the points in, for every way of
// handing them over: only points with both coordinates finite count.
void TestChartSetPoints::boundsOfHandedPoints_data()
{
    QTest::addColumn<std::vector<QPointF>>("in");
    QTest::addColumn<TBounds>("expected");
    QTest::newRow("empty") << std::vector<QPointF>{} << TBounds{};
    QTest::newRow("unsorted") << std::vector<QPointF>{{3, -4}, {1, 2}, {2, 7}} << TBounds{1, 3, -4, 7};
    QTest::newRow("non-finite y: kept, not counted")
        << std::vector<QPointF>{{0, kNaN}, {1, 1}, {2, kInf}, {1.5, -1}} << TBounds{1, 1.5, -1, 1};
    QTest::newRow("non-finite x: dropped") << std::vector<QPointF>{{kNaN, 100}, {1, 1}, {kInf, -100}, {2, 2}}
                                           << TBounds{1, 2, 1, 2};
    QTest::newRow("nothing finite") << std::vector<QPointF>{{0, kNaN}, {kNaN, 1}} << TBounds{};
}

void TestChartSetPoints::boundsOfHandedPoints()
{
    QFETCH(std::vector<QPointF>, in);
    QFETCH(TBounds, expected);
    auto boundsOf = [](const TXYSeries* s) {
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        return s->bounds(x0, x1, y0, y1) ? TBounds{x0, x1, y0, y1} : TBounds{};
    };
    TChart chart;
    TLineSeries* copied = chart.addLineSeries(QStringLiteral("copied"));
    TLineSeries* moved = chart.addLineSeries(QStringLiteral("moved"));
    TLineSeries* added = chart.addLineSeries(QStringLiteral("added"));
    TLineSeries* onto = chart.addLineSeries(QStringLiteral("onto"));
    for (TLineSeries* s : {copied, moved, added, onto}) {
        s->setPoints(std::vector<QPointF>{{-50, 50}, {50, -50}});
        QCOMPARE(boundsOf(s), (TBounds{-50, 50, -50, 50}));
    }
    copied->setPoints(in);
    moved->setPoints(std::vector<QPointF>(in));
    added->clear();
    added->addPoints(in);
    onto->clear();
    onto->add(10, 20);
    onto->addPoints(in); // appended to a point already there
    QCOMPARE(boundsOf(copied), expected);
    QCOMPARE(boundsOf(moved), expected);
    QCOMPARE(boundsOf(added), expected);
    TBounds withOld = expected.empty() ? TBounds{10, 10, 20, 20} : expected;
    withOld[0] = std::min(withOld[0], 10.0);
    withOld[1] = std::max(withOld[1], 10.0);
    withOld[2] = std::min(withOld[2], 20.0);
    withOld[3] = std::max(withOld[3], 20.0);
    QCOMPARE(boundsOf(onto), withOld);
}

// A page that refills a long line on every redraw hands its points over and
// gets the series' old buffer back, emptied, so the next fill needs no fresh
// memory.
void TestChartSetPoints::movedInBufferComesBackForTheNextFill()
{
    TChart chart;
    TFastLineSeries* s = chart.addFastLineSeries(QStringLiteral("s"));
    std::vector<QPointF> a{{0, 1}, {1, 2}, {2, 3}};
    const QPointF* first = a.data();
    s->setPoints(std::move(a));
    QCOMPARE(s->points().data(), first);

    std::vector<QPointF> b{{5, 5}, {6, 6}};
    const QPointF* second = b.data();
    s->setPoints(std::move(b));
    QVERIFY(b.empty());
    QCOMPARE(b.data(), first); // the series' old buffer
    QVERIFY(b.capacity() >= 3);
    QCOMPARE(s->points().data(), second);
    QVERIFY(samePoints(s->points(), {{5, 5}, {6, 6}}));

    // Refilled in place and handed over again: the two buffers take turns.
    for (int i = 0; i < 3; ++i)
        b.emplace_back(10 + i, i);
    s->setPoints(std::move(b));
    QCOMPARE(s->points().data(), first);
    QCOMPARE(b.data(), second);
    QVERIFY(samePoints(s->points(), {{10, 0}, {11, 1}, {12, 2}}));
}

QTEST_MAIN(TestChartSetPoints)
#include "test_chartsetpoints.moc"
