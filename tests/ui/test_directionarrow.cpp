// The direction of travel beside the positioning page's target display:
// black everywhere, with the yellow arrowhead of the run's direction.

#include "ui/controls/directionarrow.h"

#include <QtGui/QImage>
#include <QtTest/QtTest>

using namespace zyl;

class TestDirectionArrow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void polygonOfEachDirection()
    {
        QCOMPARE(DirectionArrowPolygon(80, 40, true),
                 QPolygon({QPoint(40, 0), QPoint(80, 20), QPoint(40, 40), QPoint(50, 20)}));
        QCOMPARE(DirectionArrowPolygon(80, 40, false),
                 QPolygon({QPoint(40, 0), QPoint(0, 20), QPoint(40, 40), QPoint(30, 20)}));
        // Odd sizes round to whole pixels.
        QCOMPARE(DirectionArrowPolygon(81, 41, true),
                 QPolygon({QPoint(41, 0), QPoint(81, 21), QPoint(41, 41), QPoint(51, 21)}));
    }

    // What the operator sees: the area black, the arrowhead yellow on the
    // side it points to, nothing but black before a direction is known.
    void paintedArea_data()
    {
        QTest::addColumn<int>("kierunek");  // -1 none, 0 forward, 1 reverse
        QTest::addColumn<bool>("prawaZolta");
        QTest::addColumn<bool>("lewaZolta");
        QTest::newRow("none") << -1 << false << false;
        QTest::newRow("forward") << 0 << true << false;
        QTest::newRow("reverse") << 1 << false << true;
    }
    void paintedArea()
    {
        QFETCH(int, kierunek);
        QFETCH(bool, prawaZolta);
        QFETCH(bool, lewaZolta);
        TDirectionArrow w;
        w.resize(80, 40);
        if (kierunek >= 0)
            w.setForward(kierunek == 0);
        QCOMPARE(w.kierunek(), kierunek);
        const QImage obraz = w.grab().toImage();
        const QColor czarny(Qt::black), zolty(255, 255, 0);
        auto kolor = [&obraz](int x, int y) { return obraz.pixelColor(x, y); };
        // Corners and the middle (the notch of either arrowhead) stay black.
        for (const QPoint& p : {QPoint(1, 1), QPoint(78, 1), QPoint(1, 38), QPoint(78, 38), QPoint(40, 20)})
            QCOMPARE(kolor(p.x(), p.y()), czarny);
        QCOMPARE(kolor(68, 20), prawaZolta ? zolty : czarny);
        QCOMPARE(kolor(12, 20), lewaZolta ? zolty : czarny);
        w.clearDirection();
        QCOMPARE(w.kierunek(), -1);
        QCOMPARE(w.grab().toImage().pixelColor(68, 20), czarny);
    }
};

QTEST_MAIN(TestDirectionArrow)
#include "test_directionarrow.moc"
