/*
 * Checks a progress bar in two ways: through the values it computes (fill length, text, gradient
 * steps) and through the pixels it paints into an offscreen image. The pixel tests share one path:
 * set up a bar, render it with shot(), then compare single points by px() and rgb(), which both
 * drop the alpha. Bars with a border are mostly 202 long so that 200 pixels remain inside, which
 * makes one percent two pixels. No state passes between the tests, as each builds its own bar.
 */
#include "ui/controls/progressbar.h"

#include <QtTest/QTest>

using namespace zyl;

namespace {

// Renders the widget without showing it. The image is first filled with magenta, a colour no test
// expects, so a pixel the widget leaves unpainted fails the comparison instead of matching by
// chance.
QImage shot(QWidget& w)
{
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(Qt::magenta);
    w.render(&img);
    return img;
}

// Colour of the pixel, without alpha.
QRgb px(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
// The mask must match the one in px(): QColor::rgb() and qRgb() carry an alpha of 0xFF, so an
// unmasked value would differ from a masked pixel of the same colour.
QRgb rgb(const QColor& c) { return c.rgb() & 0xFFFFFF; }

} // namespace

// Qt Test runs the private slots in this order and feeds a slot with the rows of the slot of the
// same name ending in _data.
class TestProgressBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void filledLengthAndText_data();
    void filledLengthAndText();
    void textReplacesValue();
    void paintedFillMatchesPosition_data();
    void paintedFillMatchesPosition();
    void threeColourGradientIsFixed();
    void twoColourAndSolid();
    void borderColours();
    void gradientStepRange();
    void signalLevelLook();
};

void TestProgressBar::defaults()
{
    TALProgressBar b;
    QCOMPARE(b.size(), QSize(1000, 20));
    QCOMPARE(b.Min(), 0);
    QCOMPARE(b.Max(), 100);
    QCOMPARE(b.Position(), 0);
    QCOMPARE(b.Direction(), pdLeftToRight);
    QCOMPARE(b.BarColorStyle(), cs3Colors);
    QCOMPARE(b.BarColor1(), QColor(0, 128, 0));
    QCOMPARE(b.BarColor2(), QColor(Qt::yellow));
    QCOMPARE(b.BarColor3(), QColor(Qt::red));
    QVERIFY(b.ShowBorder());
    QVERIFY(b.ShowPosText());
    QVERIFY(!b.Percentage());
}

// The fill length is not held to the range but the text is: position 150 of 0..100 gives 200 * 150
// / 100 = 300 pixels, yet the text stops at 100. Below the minimum the length is 0 and the text
// shows the minimum.
void TestProgressBar::filledLengthAndText_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("pos");
    QTest::addColumn<bool>("percentage");
    QTest::addColumn<int>("filled");
    QTest::addColumn<QString>("text");
    // 202 wide with border: 200 inner pixels
    QTest::newRow("half %") << 0 << 100 << 50 << true << 100 << "50%";
    QTest::newRow("half value") << 0 << 100 << 50 << false << 100 << "50";
    QTest::newRow("above max") << 0 << 100 << 150 << true << 300 << "100%";
    QTest::newRow("above max value") << 0 << 100 << 150 << false << 300 << "100";
    QTest::newRow("below min") << 10 << 60 << 5 << false << 0 << "10";
    QTest::newRow("at min %") << 10 << 60 << 10 << true << 0 << "0%";
    // The range is zero here, so a plain division by it would fail; both length and share are
    // expected as 0.
    QTest::newRow("min equals max") << 5 << 5 << 50 << true << 0 << "0%";
    // A reversed range gives 200 * (150 - 100) / (0 - 100) = -100, and the length is expected as
    // its magnitude, 100. The text is held to the maximum, 0.
    QTest::newRow("min above max") << 100 << 0 << 150 << false << 100 << "0";
    QTest::newRow("offset range") << 100 << 300 << 150 << true << 50 << "25%";
    // Both results are rounded to the nearest whole number: 200 * 2 / 3 = 133.3 gives 133, and
    // 66.7 percent gives 67.
    QTest::newRow("rounding %") << 0 << 3 << 2 << true << 133 << "67%";
}

void TestProgressBar::filledLengthAndText()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, pos);
    QFETCH(bool, percentage);
    QFETCH(int, filled);
    QFETCH(QString, text);
    TALProgressBar b;
    b.resize(202, 20);
    b.SetMin(min);
    b.SetMax(max);
    b.SetPosition(pos);
    b.SetPercentage(percentage);
    // Percentage turns the value into a share but adds no sign; the "%" in the expected text comes
    // from this suffix.
    if (percentage)
        b.SetPosTextSuffix(QStringLiteral("%"));
    QCOMPARE(b.FilledLength(), filled);
    QCOMPARE(b.PosText(), text);
}

void TestProgressBar::textReplacesValue()
{
    TALProgressBar b;
    b.SetPosition(42);
    b.SetPosTextPrefix(QStringLiteral("L="));
    b.SetPosTextSuffix(QStringLiteral(" %"));
    QCOMPARE(b.PosText(), QStringLiteral("L=42 %"));
    b.SetText(QStringLiteral("No signal"));
    QCOMPARE(b.PosText(), QStringLiteral("No signal"));
    // A null text ends the replacement, and the prefix, value and suffix set earlier come back
    // unchanged.
    b.SetText(QString());
    QCOMPARE(b.PosText(), QStringLiteral("L=42 %"));
}

void TestProgressBar::paintedFillMatchesPosition_data()
{
    QTest::addColumn<int>("dir");
    QTest::newRow("left to right") << int(pdLeftToRight);
    QTest::newRow("right to left") << int(pdRightToLeft);
    QTest::newRow("bottom to top") << int(pdBottomToTop);
    QTest::newRow("top to bottom") << int(pdTopToBottom);
}

void TestProgressBar::paintedFillMatchesPosition()
{
    QFETCH(int, dir);
    const auto d = static_cast<TProgressDirection>(dir);
    const bool vertical = d == pdBottomToTop || d == pdTopToBottom;
    TALProgressBar b;
    // The long side follows the direction, so that the 200 inner pixels lie along the way the bar
    // grows.
    b.resize(vertical ? QSize(20, 202) : QSize(202, 20));
    b.SetShowPosText(false);
    b.SetBarColorStyle(cs1Color);
    b.SetBarColor1(Qt::red);
    b.SetBackgroundColor(Qt::black);
    b.SetDirection(d);
    for (int pos : {0, 30, 50, 100}) {
        b.SetPosition(pos);
        const QImage img = shot(b);
        int lit = 0;
        // Pixels 0 and 201 belong to the border and are left out. Any pixel inside must be exactly
        // one of the two colours, so blending at the edge of the fill would fail as well.
        for (int k = 1; k <= 200; ++k) {
            const QRgb c = vertical ? px(img, 10, k) : px(img, k, 10);
            if (c == rgb(Qt::red))
                ++lit;
            else
                QCOMPARE(c, rgb(Qt::black));
        }
        // 200 pixels for 100 units: position 30 must light 60 pixels.
        QCOMPARE(lit, pos * 2);
        // The lit pixels sit at the start of the bar.
        if (pos > 0 && pos < 100) {
            int start = 1;
            int end = 200;
            // These two directions begin at the high end of the axis, because y grows downwards
            // and x to the right.
            if (d == pdRightToLeft || d == pdBottomToTop)
                std::swap(start, end);
            QCOMPARE(vertical ? px(img, 10, start) : px(img, start, 10), rgb(Qt::red));
            QCOMPARE(vertical ? px(img, 10, end) : px(img, end, 10), rgb(Qt::black));
        }
    }
}

// The ramp is laid over the whole bar, not over the covered part, so a pixel keeps its colour
// whatever the position. With 200 pixels each half takes 100 steps, which is why pixels 99 and 100
// both hold the middle colour: one ends the first half, the other starts the second.
void TestProgressBar::threeColourGradientIsFixed()
{
    TALProgressBar b;
    b.resize(200, 20);
    b.SetShowBorder(false);
    b.SetShowPosText(false);
    b.SetBackgroundColor(Qt::black);
    b.SetBarColor1(QColor(0, 255, 0));
    b.SetBarColor2(QColor(255, 255, 0));
    b.SetBarColor3(QColor(255, 0, 0));
    b.SetPosition(100);
    QImage full = shot(b);
    QCOMPARE(px(full, 0, 10), qRgb(0, 255, 0) & 0xFFFFFFu);
    QCOMPARE(px(full, 99, 10), qRgb(255, 255, 0) & 0xFFFFFFu);
    QCOMPARE(px(full, 100, 10), qRgb(255, 255, 0) & 0xFFFFFFu);
    QCOMPARE(px(full, 199, 10), qRgb(255, 0, 0) & 0xFFFFFFu);
    // Half way: the same colours where uncovered, background beyond.
    b.SetPosition(50);
    QImage half = shot(b);
    for (int x = 0; x < 100; ++x)
        QCOMPARE(px(half, x, 5), px(full, x, 5));
    for (int x = 100; x < 200; ++x)
        QCOMPARE(px(half, x, 5), rgb(Qt::black));
    // Back to full after a position-only repaint: nothing lost.
    b.SetPosition(100);
    QCOMPARE(shot(b), full);

    // Growing from the right: red at the left edge, green at the right.
    b.SetDirection(pdRightToLeft);
    QImage rl = shot(b);
    QCOMPARE(px(rl, 0, 10), qRgb(255, 0, 0) & 0xFFFFFFu);
    QCOMPARE(px(rl, 199, 10), qRgb(0, 255, 0) & 0xFFFFFFu);
    b.SetDirection(pdBottomToTop);
    b.resize(20, 200);
    QImage bt = shot(b);
    QCOMPARE(px(bt, 10, 0), qRgb(255, 0, 0) & 0xFFFFFFu);
    QCOMPARE(px(bt, 10, 199), qRgb(0, 255, 0) & 0xFFFFFFu);
}

void TestProgressBar::twoColourAndSolid()
{
    TALProgressBar b;
    // An odd length gives the ramp an exact middle pixel: number 50 of 0..100 lies halfway between
    // (0,0,0) and (200,100,0), at (100,50,0).
    b.resize(101, 10);
    b.SetShowBorder(false);
    b.SetShowPosText(false);
    b.SetBarColorStyle(cs2Colors);
    b.SetBarColor1(QColor(0, 0, 0));
    b.SetBarColor2(QColor(200, 100, 0));
    b.SetPosition(100);
    QImage img = shot(b);
    QCOMPARE(px(img, 0, 5), 0u);
    QCOMPARE(px(img, 50, 5), qRgb(100, 50, 0) & 0xFFFFFFu);
    QCOMPARE(px(img, 100, 5), qRgb(200, 100, 0) & 0xFFFFFFu);
    b.SetBarColorStyle(cs1Color);
    b.SetBarColor1(Qt::blue);
    img = shot(b);
    QCOMPARE(px(img, 0, 5), rgb(Qt::blue));
    QCOMPARE(px(img, 100, 5), rgb(Qt::blue));
}

void TestProgressBar::borderColours()
{
    // The first border colour is expected on the top and left edges, the second on the bottom and
    // right. The position stays at its default 0, so the inside shows the background.
    TALProgressBar b;
    b.resize(50, 10);
    b.SetShowPosText(false);
    b.SetBorderColor1(Qt::yellow);
    b.SetBorderColor2(Qt::cyan);
    b.SetBackgroundColor(Qt::black);
    const QImage img = shot(b);
    QCOMPARE(px(img, 10, 0), rgb(Qt::yellow));
    QCOMPARE(px(img, 0, 5), rgb(Qt::yellow));
    QCOMPARE(px(img, 10, 9), rgb(Qt::cyan));
    QCOMPARE(px(img, 49, 5), rgb(Qt::cyan));
    QCOMPARE(px(img, 10, 5), rgb(Qt::black));
}

void TestProgressBar::gradientStepRange()
{
    // Steps count from 1 to the given number, both ends included. Step 2 of 3 from black to white
    // is 127.5, rounded to 128. A ramp of one step returns the first colour, where dividing by the
    // count less one would be a division by zero.
    QCOMPARE(TALProgressBar::GradientStep(Qt::black, Qt::white, 1, 3).rgb(), QColor(Qt::black).rgb());
    QCOMPARE(TALProgressBar::GradientStep(QColor(0, 0, 0), QColor(255, 255, 255), 2, 3).rgb(), qRgb(128, 128, 128));
    QCOMPARE(TALProgressBar::GradientStep(Qt::red, Qt::blue, 1, 1).rgb(), QColor(Qt::red).rgb());
    try {
        TALProgressBar::GradientStep(Qt::black, Qt::white, 4, 3);
        QFAIL("no exception");
    } catch (const std::out_of_range& e) {
        QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("ColorIndex can't be less than 1 or greater than 3"));
    }
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, TALProgressBar::GradientStep(Qt::black, Qt::white, 0, 3));
}

void TestProgressBar::signalLevelLook()
{
    TALProgressBar b;
    b.resize(202, 20);
    b.SetMax(200);
    SetSignalLevelLook(b);
    b.SetPosition(100);
    QCOMPARE(b.PosText(), QStringLiteral("50%"));
    QVERIFY(b.ShowPosText());
    b.SetShowPosText(false); // the text aside, the pixels below are the bar's
    const QImage half = shot(b);
    // Red where the bar starts, black beyond the position, a yellow frame.
    QCOMPARE(px(half, 1, 10), rgb(TALProgressBar::GradientStep(Qt::red, Qt::yellow, 2, 101)));
    QCOMPARE(px(half, 150, 10), rgb(Qt::black));
    QCOMPARE(px(half, 201, 10), rgb(Qt::yellow));
    QCOMPARE(px(half, 100, 19), rgb(Qt::yellow));
    b.SetPosition(200);
    const QImage full = shot(b);
    QCOMPARE(px(full, 200, 10), rgb(TALProgressBar::GradientStep(Qt::yellow, QColor(0, 255, 0), 100, 101)));
    // Step 100 of 101 leaves one hundredth of the yellow's red, about 2.55, so the end must look
    // green even if GradientStep itself were wrong.
    QVERIFY(qGreen(px(full, 200, 10)) > 250 && qRed(px(full, 200, 10)) < 5);

    // A full bar puts its white "100%" on the ramp's yellow middle: a dark
    // ring keeps it readable there.
    b.resize(402, 24);
    b.SetShowPosText(true);
    const QImage text = shot(b);
    int white = 0, dark = 0;
    // The window of pixels surrounds the centre of the 402 x 24 bar, where the text is drawn. The
    // yellow behind it counts as neither white nor dark, since its blue is 0 and its red and green
    // are high.
    for (int x = 150; x < 252; ++x)
        for (int y = 2; y < 22; ++y) {
            const QRgb c = px(text, x, y);
            if (qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240)
                ++white;
            else if (qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60)
                ++dark;
        }
    QVERIFY2(white > 0 && dark > 0, qPrintable(QStringLiteral("white %1, dark %2").arg(white).arg(dark)));

    TALProgressBar beam;
    // With false as second argument the look leaves the position text hidden.
    SetSignalLevelLook(beam, false);
    QVERIFY(!beam.ShowPosText());
}

QTEST_MAIN(TestProgressBar)
#include "test_progressbar.moc"
