/*
 * Tests a ring that turns while something is busy: starting and stopping, the angle after each
 * step, the painted arcs and the timer. Most tests call advance() by hand so the angles are exact;
 * just the last one waits for the timer.
 */
#include "tests/support/waits.h"
#include "ui/controls/turningring.h"

#include <QtTest/QTest>

#include <cmath>

using namespace zyl;

namespace {

// Colour at `angleDeg` (counter-clockwise from the right) half way through the ring.
QColor ringPixel(TTurningRing& ring, double angleDeg)
{
    // A new QImage has undefined pixels, so it is filled before the ring is rendered into it.
    QImage img(ring.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    ring.render(&img);
    const double outer = std::min(ring.width(), ring.height()) / 2.0 - 1.0;
    // The mean of the outer radius and the hole's radius, which keeps the sample away from both
    // antialiased edges.
    const double r = outer * (1.0 + TTurningRing::Hole) / 2.0;
    const double a = angleDeg * M_PI / 180.0;
    const QPointF c = QRectF(ring.rect()).center();
    return img.pixelColor(int(std::lround(c.x() + r * std::cos(a))), int(std::lround(c.y() - r * std::sin(a))));
}

} // namespace

class TestTurningRing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startShowsAndStopHides();
    void stepsTurnClockwiseAndWrap();
    void paintedArcsFollowTheRotation();
    void timerTurnsTheRing();
};

void TestTurningRing::startShowsAndStopHides()
{
    QWidget host;
    TTurningRing ring(&host);
    host.show();
    // Showing a parent also shows its children unless they were hidden explicitly, so the ring has
    // to hide itself beforehand.
    QVERIFY(!ring.isVisible());
    QVERIFY(!ring.isTurning());
    ring.start();
    QVERIFY(ring.isVisible());
    QVERIFY(ring.isTurning());
    // Moves the angle off 0, so that the check after stop() proves a reset.
    ring.advance();
    ring.stop();
    QVERIFY(!ring.isVisible());
    QVERIFY(!ring.isTurning());
    QCOMPARE(ring.rotation(), 0.0);
}

void TestTurningRing::stepsTurnClockwiseAndWrap()
{
    TTurningRing ring;
    ring.advance();
    QCOMPARE(ring.rotation(), 352.0);
    ring.advance();
    QCOMPARE(ring.rotation(), 344.0);
    // Starts at 2 because two steps are already done.
    for (int i = 2; i < 45; ++i)
        ring.advance();
    QCOMPARE(ring.rotation(), 0.0); // 45 steps of 8 degrees
}

void TestTurningRing::paintedArcsFollowTheRotation()
{
    TTurningRing ring;
    ring.resize(150, 150);
    const QColor blue = ring.ringColor();
    QCOMPARE(ringPixel(ring, 15), blue);
    QCOMPARE(ringPixel(ring, 195), blue);
    QVERIFY(ringPixel(ring, 100) != blue);
    // Two steps later the arc starting at 344 degrees covers 350 but no longer 35.
    ring.advance();
    ring.advance();
    QCOMPARE(ringPixel(ring, 350), blue);
    QVERIFY(ringPixel(ring, 28) != blue);
}

void TestTurningRing::timerTurnsTheRing()
{
    TTurningRing ring;
    ring.start();
    QTRY_VERIFY_WITH_TIMEOUT(ring.rotation() != 0.0, kTestWaitMs);
    ring.stop();
}

QTEST_MAIN(TestTurningRing)
#include "test_turningring.moc"
