// Replacing a series' points: the copying and the moving form keep the same
// points (finite x only, stably sorted by x unless the order is None), the
// moved-in buffer is taken over, and a series handed its own points keeps them.
#include "platform/chart/chart.h"

#include <QtTest/QTest>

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

QTEST_MAIN(TestChartSetPoints)
#include "test_chartsetpoints.moc"
