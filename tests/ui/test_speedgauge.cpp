/*
 * Drives a speed gauge through its setters and checks what comes back: the held value, the scale
 * colours, the needle angle and the text. Each test builds its own gauge and sets the maximum
 * first, because clamping and angles depend on it. One test also grabs the painted widget and
 * samples pixels.
 */
#include "ui/controls/speedgauge.h"

#include <QtTest/QTest>

#include <cmath>
#include <limits>

using namespace zyl;

class TestSpeedGauge : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valueIsClampedToTheScale();
    void rangesColourTheScaleWithTheirGradient();
    void needleFollowsTheValue();
    void numberTellsTheReadingPastTheScale();
};

void TestSpeedGauge::valueIsClampedToTheScale()
{
    TSpeedGauge g;
    g.setMaximum(3000);
    struct {
        // Neither special value may reach the needle: NaN counts as 0 and infinity as the maximum.
        double in, out;
    } cases[] = {{1500, 1500}, {3100, 3000}, {-5, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
                 {std::numeric_limits<double>::infinity(), 3000}};
    for (auto c : cases) {
        g.setValue(c.in);
        QCOMPARE(g.value(), c.out);
    }
    // Lowering the maximum pulls a held value down with it, here from 2500 to 2000.
    g.setValue(2500);
    g.setMaximum(2000);
    QCOMPARE(g.value(), 2000.0);
    // Zero and NaN are no usable scale end, so both calls must leave 2000 in place.
    g.setMaximum(0);
    g.setMaximum(std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(g.maximum(), 2000.0);
}

void TestSpeedGauge::rangesColourTheScaleWithTheirGradient()
{
    TSpeedGauge g;
    g.setMaximum(3000);
    g.addRange({600, 2500, QColor(43, 213, 55), QColor(205, 250, 205), QColor(205, 250, 205)});
    g.addRange({2700, 3000, QColor(255, 0, 0), {}, {}});
    g.addRange({100, 100, Qt::blue, {}, {}}); // empty: not added
    QCOMPARE(int(g.ranges().size()), 2);
    QCOMPARE(g.colourAt(600), QColor(43, 213, 55));
    // 1550 is the midpoint of 600 and 2500, so the middle colour must come out unmixed.
    QCOMPARE(g.colourAt(1550), QColor(205, 250, 205));
    QCOMPARE(g.colourAt(2500), QColor(205, 250, 205));
    // missing colours repeat the start
    QCOMPARE(g.colourAt(2850), QColor(255, 0, 0));
    QVERIFY(!g.colourAt(2600).isValid());
    QVERIFY(!g.colourAt(100).isValid());
}

void TestSpeedGauge::needleFollowsTheValue()
{
    TSpeedGauge g;
    g.setMaximum(3000);
    // The scale sweeps 270 degrees clockwise, so 1500 of 3000 gives 225 - 135 = 90, straight up.
    QCOMPARE(g.angleOf(0), 225.0);
    QCOMPARE(g.angleOf(1500), 90.0);
    QCOMPARE(g.angleOf(3000), -45.0);
    QCOMPARE(g.angleOf(9000), -45.0);

    // The needle is drawn in its red where the value points, and not where 0 is.
    g.resize(200, 200);
    g.setValue(1500);
    const QImage img = g.grab().toImage();
    const QPoint up(100, 100 - 50); // straight up from the centre
    const QColor q = img.pixelColor(up);
    QVERIFY2(q.red() > 150 && q.green() < 100, qPrintable(q.name()));
    const double rad = 225.0 * M_PI / 180.0;
    // At 225 degrees both offsets truncate to -35, which gives pixel (65, 135), lower left because
    // rows count downwards.
    const QPoint atZero(100 + int(50 * std::cos(rad)), 100 - int(50 * std::sin(rad)));
    QVERIFY(!(img.pixelColor(atZero).red() > 150 && img.pixelColor(atZero).green() < 100));
}

void TestSpeedGauge::numberTellsTheReadingPastTheScale()
{
    TSpeedGauge g;
    g.setMaximum(3000);
    g.setUnit(QStringLiteral("mm/min"));
    struct {
        double in;
        const char* text;
        double needle;
    } cases[] = {{1500.4, "1500 mm/min", 1500.4},
                 {3100, "3100 mm/min", 3000},
                 {-5, "0 mm/min", 0},
                 {std::numeric_limits<double>::quiet_NaN(), "0 mm/min", 0},
                 {std::numeric_limits<double>::infinity(), "3000 mm/min", 3000},
                 {-std::numeric_limits<double>::infinity(), "0 mm/min", 0}};
    for (auto c : cases) {
        g.setValue(c.in);
        QCOMPARE(g.readingText(), QString::fromLatin1(c.text));
        QCOMPARE(g.value(), c.needle);
    }
    // A wider scale lets the needle reach a reading it had to stop short of.
    g.setValue(3100);
    g.setMaximum(4000);
    QCOMPARE(g.value(), 3100.0);
    QCOMPARE(g.readingText(), QStringLiteral("3100 mm/min"));
}

QTEST_MAIN(TestSpeedGauge)
#include "test_speedgauge.moc"
