#include "tests/support/waits.h"
#include "ui/controls/display.h"

#include "core/numberformat.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <vector>

using namespace zyl;

namespace {

// Position in this string is the glyph's row in the strip, so the order matters. Only upper-case
// hex letters are found.
const char kChars[] = "0123456789ABCDEF";

// Cuts one glyph out of a strip of 17 equally high cells stacked vertically. The conversion to
// RGB32 matters because QImage comparison fails when the formats differ, even for equal pixels.
QImage glyph(const QImage& strip, char c)
{
    // Any character not in kChars selects the last cell, the one after 'F'.
    int idx = 16;
    for (int i = 0; i < 16; ++i)
        if (kChars[i] == c)
            idx = i;
    const int h = strip.height() / 17;
    return strip.copy(0, idx * h, strip.width(), h).convertToFormat(QImage::Format_RGB32);
}

// Cell 0 is the leftmost, most significant digit. The result has the same format as glyph(), so
// the two can be compared directly.
QImage cellOf(const QImage& display, int i, int w)
{
    return display.copy(i * w, 0, w, display.height()).convertToFormat(QImage::Format_RGB32);
}

// What a cell shows at pixel offset p when the new glyph comes in from below
// (up = true) or from above.
QImage rolled(const QImage& strip, char oldc, char newc, int p, bool up)
{
    // With H = 30 and p = 20, rolling up puts old rows 20 to 29 at the top and new rows 0 to 19
    // below them. Rolling down puts new rows 10 to 29 at the top and old rows 0 to 9 below.
    const QImage o = glyph(strip, oldc);
    const QImage n = glyph(strip, newc);
    const int H = o.height();
    // Starts uninitialised. No fill is needed because the two pieces, H - p and p rows high,
    // together cover the whole cell.
    QImage cell(o.size(), QImage::Format_RGB32);
    QPainter pt(&cell);
    if (up) {
        pt.drawImage(0, 0, o.copy(0, p, o.width(), H - p));
        pt.drawImage(0, H - p, n.copy(0, 0, n.width(), p));
    } else {
        pt.drawImage(0, p, o.copy(0, 0, o.width(), H - p));
        pt.drawImage(0, 0, n.copy(0, H - p, n.width(), p));
    }
    return cell;
}

// Records the counter's image at one frame of each animation.
struct FrameRecorder {
    // Number of RotateEnd calls so far, so during a call it is the zero-based index of that frame.
    // Reset it before recording another roll; otherwise it has already passed wanted and the old
    // snapshot stays.
    int frames = 0;
    // The default -1 never matches a frame, which leaves a recorder that only counts.
    int wanted = -1;
    QImage snapshot;
    void attach(TOdometer& o)
    {
        // The callback captures this recorder's address, so the recorder must neither move nor go
        // away while the odometer can still roll.
        o.RotateEnd = [this](TOdometer* od) {
            // Compared before the increment: wanted = 20 picks the 21st call. The deep copy keeps
            // the snapshot independent of later drawing.
            if (frames == wanted)
                snapshot = od->DisplayImage().copy();
            ++frames;
        };
    }
};

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the test of the same name, which then runs once per row.
class TestDisplay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundingAndRepaints();
    void precisionRange();
    void textFormats_data();
    void textFormats();
    void angleText_data();
    void angleText();
    void separatorIsLocal();
    void shrinkSteps();
    void paintedRightAlignedAndShrunk();

    void limits_data();
    void limits();
    void digitTexts();
    void valueModuloAndDigitCount();
    void rollUnitsDigitOnly();
    void jumpRedrawsAtOnce();
    void wrapRollsEveryDigit();
    void reversedDirection();
    void asynchronousAnimation();
    void redStrip();
};

void TestDisplay::roundingAndRepaints()
{
    TDisplay d;
    d.SetPrecision(2);
    // Repaints are checked relative to this count, so those caused by the setup above do not
    // matter.
    const int base = d.RepaintCount();
    d.SetValue(1.23456);
    QCOMPARE(d.Value(), 1.23);
    QCOMPARE(d.DisplayText(), QStringLiteral("1") + d.DecSep() + QStringLiteral("23"));
    QCOMPARE(d.RepaintCount(), base + 1);
    d.SetValue(1.2349); // rounds to what is shown
    QCOMPARE(d.RepaintCount(), base + 1);
    d.SetValue(-1.235001);
    QCOMPARE(d.Value(), -1.24);
    QCOMPARE(d.RepaintCount(), base + 2);
    // The status bar sets the colours on every paint: the same colour again
    // repaints nothing, a new one does.
    const int beforeColours = d.RepaintCount();
    // Two setters, two new colours, two repaints. The loop below passes yellow as RGB values to
    // show that equality of colour counts, not how it was written.
    d.SetFontColor(Qt::yellow);
    d.SetColor(Qt::black);
    QCOMPARE(d.RepaintCount(), beforeColours + 2);
    for (int i = 0; i < 5; ++i) {
        d.SetFontColor(QColor(255, 255, 0));
        d.SetColor(Qt::black);
    }
    QCOMPARE(d.RepaintCount(), beforeColours + 2);
    d.SetFontColor(QColor(255, 153, 0));
    QCOMPARE(d.FontColor(), QColor(255, 153, 0));
    QCOMPARE(d.RepaintCount(), beforeColours + 3);
    // Still at precision 2 here, so -2.5 is stored unchanged. Setting it again at precision 0
    // rounds it to -3.
    d.SetValue(-2.5);
    d.SetPrecision(0);
    d.SetValue(-2.5); // half away from zero
    QCOMPARE(d.Value(), -3.0);
    QCOMPARE(RoundIt(-0.5, 0), -1.0);
    QCOMPARE(RoundIt(0.5, 0), 1.0);
    // Negative digits round to the left of the decimal point: -2 means hundreds, so 1234.5678
    // gives 1200.
    QCOMPARE(RoundIt(1234.5678, -2), 1200.0);
}

void TestDisplay::precisionRange()
{
    TDisplay d;
    QCOMPARE(d.Precision(), 3);
    // Values outside 0 to 14 are ignored rather than clamped: 15 and -1 both leave the default of
    // 3.
    d.SetPrecision(15);
    QCOMPARE(d.Precision(), 3);
    d.SetPrecision(-1);
    QCOMPARE(d.Precision(), 3);
    d.SetPrecision(14);
    QCOMPARE(d.Precision(), 14);
    d.SetPrecision(0);
    QCOMPARE(d.Precision(), 0);
    // the stored value is not rounded again by a precision change
    d.SetPrecision(3);
    d.SetValue(1.234);
    // Precision affects the stored value only when SetValue is called. Here the text shortens to
    // one decimal while Value keeps 1.234.
    d.SetPrecision(1);
    QCOMPARE(d.Value(), 1.234);
    QCOMPARE(d.DisplayText(), QStringLiteral("1") + d.DecSep() + QStringLiteral("2"));
}

void TestDisplay::textFormats_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << 3 << "0.000";
    // The sign of a negative zero must not reach the text.
    QTest::newRow("negative zero") << -0.0 << 2 << "0.00";
    QTest::newRow("small") << 0.25 << 2 << "0.25";
    QTest::newRow("negative") << -12.5 << 3 << "-12.500";
    QTest::newRow("no decimals") << 2.5 << 0 << "3";
    // Only ten significant digits are kept and the remaining decimals are filled with zeros:
    // 1234.567890 plus 00.
    QTest::newRow("ten significant") << 1234.56789012 << 8 << "1234.56789000";
    QTest::newRow("tiny") << 0.00012345 << 8 << "0.00012345";
    // Ten decimals would need eleven significant digits here. Rounding to ten carries into a new
    // integer digit, giving 10 padded with zeros.
    QTest::newRow("carry") << 9.9999999999 << 10 << "10.0000000000";
    QTest::newRow("ten digits") << 1234567890.0 << 1 << "1234567890.0";
    // Eleven integer digits no longer fit the ten significant ones, so the text switches to
    // exponent form and the final 1 is lost.
    QTest::newRow("too many digits") << 12345678901.0 << 1 << "1.234567890E+10";
}

void TestDisplay::textFormats()
{
    QFETCH(double, value);
    QFETCH(int, precision);
    QFETCH(QString, text);
    TDisplay d;
    d.SetDecSep(QLatin1Char('.'));
    d.SetPrecision(precision);
    d.SetValue(value);
    QCOMPARE(d.DisplayText(), text);
}

// Values are in seconds of arc, split into degrees, minutes and seconds: 3723.5 is 1 * 3600 + 2 *
// 60 + 3.5. One-digit minutes and seconds are padded with a blank, and a blank stands where a
// minus would go.
void TestDisplay::angleText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("text");
    QTest::newRow("positive") << 45296.789 << 3 << QString::fromUtf8(" 12°34'56.790\"");
    QTest::newRow("negative") << -3723.5 << 1 << QString::fromUtf8("-1°  2'  3.5\"");
    QTest::newRow("below a second") << -0.5 << 1 << QString::fromUtf8(" 0°  0'  0.5\"");
    QTest::newRow("whole") << 3600.0 << 0 << QString::fromUtf8(" 1°  0'  0\"");
    QTest::newRow("full circle") << 1296000.0 << 0 << QString::fromUtf8(" 360°  0'  0\"");
}

void TestDisplay::angleText()
{
    QFETCH(double, value);
    QFETCH(int, precision);
    QFETCH(QString, text);
    TDisplay d;
    d.SetDecSep(QLatin1Char('.'));
    d.SetAngle(true);
    d.SetPrecision(precision);
    d.SetValue(value);
    QCOMPARE(d.DisplayText(), text);
}

void TestDisplay::separatorIsLocal()
{
    // The program-wide separator is shared by all tests in this process, so it is set explicitly
    // here and put back to '.' at the end.
    setDecimalSeparator(QLatin1Char('.'));
    TDisplay d;
    QCOMPARE(d.DecSep(), QLatin1Char('.'));
    d.SetDecSep(QLatin1Char(','));
    d.SetValue(2.5);
    QCOMPARE(d.DisplayText(), QStringLiteral("2,500"));
    d.resize(100, 20);
    QImage img(d.size(), QImage::Format_ARGB32);
    // Painting is included because a separator switched globally while drawing would show up in
    // the two checks that follow.
    d.render(&img);
    QCOMPARE(decimalSeparator(), QLatin1Char('.'));
    QCOMPARE(formatFixed(1.5, 1), QStringLiteral("1.5"));
    // a separator of the program set before creation is taken over
    setDecimalSeparator(QLatin1Char(','));
    TDisplay e;
    QCOMPARE(e.DecSep(), QLatin1Char(','));
    setDecimalSeparator(QLatin1Char('.'));
}

void TestDisplay::shrinkSteps()
{
    // Records the sizes offered to the predicate. They fall by tenths of the starting size,
    // rounded: 84, 75.6 to 76, 67.2 to 67, down to half. The next step, 33.6 to 34, is returned
    // without being tried.
    std::vector<int> tried;
    const int size = ShrinkFontSize(84, [&](int s) {
        tried.push_back(s);
        return false;
    });
    QCOMPARE(size, 34);
    QCOMPARE(tried, (std::vector<int>{84, 76, 67, 59, 50, 42}));
    QCOMPARE(ShrinkFontSize(84, [](int s) { return s <= 60; }), 59);
    QCOMPARE(ShrinkFontSize(84, [](int) { return true; }), 84);
    // tiny fonts end without going to 0
    QVERIFY(ShrinkFontSize(1, [](int) { return false; }) >= 1);
    // For such small sizes a tenths step could round to 0, which is no usable pixel size, so the
    // result must stay at least 1.
    QVERIFY(ShrinkFontSize(3, [](int) { return false; }) >= 1);
}

void TestDisplay::paintedRightAlignedAndShrunk()
{
    TDisplay d;
    d.resize(200, 40);
    d.SetColor(Qt::black);
    d.SetFontColor(Qt::yellow);
    QFont f = d.font();
    f.setPixelSize(30);
    d.setFont(f);
    d.SetDecSep(QLatin1Char('.'));
    d.SetPrecision(1);
    d.SetValue(7.5);
    QImage img(d.size(), QImage::Format_RGB32);
    // Magenta is used by neither text nor background, so a surviving magenta pixel proves that the
    // display left part of its area unpainted.
    img.fill(Qt::magenta);
    d.render(&img);
    // Start values lie outside the 200 pixel width, so maxX stays -1 if no text pixel is found.
    int minX = 1000, maxX = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Masks off the alpha byte so that the comparison sees only the colour.
            const QRgb c = img.pixel(x, y) & 0xFFFFFF;
            if (c == 0xFF00FF)
                QFAIL("background not filled");
            // The loose thresholds also accept partly blended edge pixels of the yellow text;
            // black fails on red.
            if (qRed(c) > 128 && qBlue(c) < 100) {
                minX = qMin(minX, x);
                maxX = qMax(maxX, x);
            }
        }
    QVERIFY2(maxX >= 0, "no text painted");
    QVERIFY(maxX >= 185);   // against the right edge
    QVERIFY(minX >= 100);   // nothing in the left half
    QCOMPARE(d.LastFontSize(), 30);
    // a long value no longer fits: the font shrinks
    d.SetPrecision(6);
    d.SetValue(-123456.123456);
    d.render(&img);
    QVERIFY(d.LastFontSize() < 30);
    QVERIFY(d.LastFontSize() >= 15);
    // Shrinking applies to the painting only. The widget's own font stays at 30, so a shorter
    // value can use the full size again.
    QCOMPARE(d.font().pixelSize(), 30);
}

void TestDisplay::limits_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("digits");
    QTest::addColumn<quint32>("limit");
    QTest::newRow("dec 6") << int(btDecimal) << 6 << 999999u;
    QTest::newRow("dec 9") << int(btDecimal) << 9 << 999999999u;
    // Ten decimal digits would reach 9999999999, so the limit is capped at 2147483647, the largest
    // signed 32-bit value. The same cap applies to 32 binary and 8 hexadecimal digits, while 31
    // binary digits reach it exactly.
    QTest::newRow("dec 10") << int(btDecimal) << 10 << 2147483647u;
    QTest::newRow("bin 2") << int(btBinary) << 2 << 3u;
    QTest::newRow("bin 31") << int(btBinary) << 31 << 2147483647u;
    QTest::newRow("bin 32") << int(btBinary) << 32 << 2147483647u;
    QTest::newRow("hex 4") << int(btHexadecimal) << 4 << 65535u;
    QTest::newRow("hex 7") << int(btHexadecimal) << 7 << 268435455u;
    QTest::newRow("hex 8") << int(btHexadecimal) << 8 << 2147483647u;
}

void TestDisplay::limits()
{
    QFETCH(int, base);
    QFETCH(int, digits);
    QFETCH(quint32, limit);
    TOdometer o;
    o.AnimationType = atNone;
    o.SetDigitCount(digits);
    o.SetBaseType(static_cast<TBaseType>(base));
    QCOMPARE(o.Limit(), limit);
    QCOMPARE(o.width(), o.DigitWidth() * digits);
    QCOMPARE(o.height(), o.DigitHeight());
}

void TestDisplay::digitTexts()
{
    QCOMPARE(StringImage(btDecimal, 42, 6), QStringLiteral("000042"));
    QCOMPARE(StringImage(btBinary, 5, 4), QStringLiteral("0101"));
    // Asking for 40 binary digits yields 32, the width of the value.
    QCOMPARE(StringImage(btBinary, 0xFFFFFFFFu, 40).size(), 32);
    QCOMPARE(StringImage(btHexadecimal, 255, 4), QStringLiteral("00FF"));
    QCOMPARE(Numb2Dec(QStringLiteral("ff"), 16), 255u);
    QCOMPARE(Numb2Dec(QStringLiteral("0101"), 2), 5u);
    QCOMPARE(Numb2Dec(QStringLiteral("000042"), 10), 42u);

    // the image shows each digit's glyph
    TOdometer o;
    o.AnimationType = atNone;
    o.SetDigitCount(4);
    o.SetBaseType(btHexadecimal);
    o.SetValue(0x1A0F);
    const QImage strip = OdometerDigitStrip(false);
    // Four different characters, digits and letters mixed, reveal a wrong cell order or a wrong
    // glyph index.
    const char* want = "1A0F";
    for (int i = 0; i < 4; ++i)
        QCOMPARE(cellOf(o.DisplayImage(), i, o.DigitWidth()), glyph(strip, want[i]));
    // Guards the comparisons above: if glyphs looked alike, a wrong digit would pass unnoticed.
    QVERIFY(glyph(strip, '1') != glyph(strip, '7'));
    QVERIFY(glyph(strip, 'B') != glyph(strip, '8'));
}

void TestDisplay::valueModuloAndDigitCount()
{
    TOdometer o;
    o.AnimationType = atNone;
    o.SetDigitCount(6);
    // A value above the limit is reduced modulo the limit itself, not limit + 1: 1000000 % 999999
    // is 1. The limit itself is kept, as the wrap test relies on.
    o.SetValue(1000000);
    QCOMPARE(o.Value(), 1u);
    o.SetValue(5000);
    // Digit counts of 33 and 0 are ignored and the previous 6 stays.
    o.SetDigitCount(33);
    QCOMPARE(o.DigitCount(), 6);
    o.SetDigitCount(0);
    QCOMPARE(o.DigitCount(), 6);
    // Fewer digits lower the limit to 999, and the current value is reduced again: 5000 - 5 * 999
    // is 5.
    o.SetDigitCount(3);
    QCOMPARE(o.Limit(), 999u);
    QCOMPARE(o.Value(), 5u);
    o.SetFrameInterval(0);
    QCOMPARE(o.FrameInterval(), 1);
    o.SetFrameInterval(30);
    QCOMPARE(o.FrameInterval(), 30);
}

void TestDisplay::rollUnitsDigitOnly()
{
    TOdometer o;
    o.SetFrameInterval(1);
    o.SetDigitCount(6);
    o.SetValue(41);
    // Waits with events running, so that a roll towards the starting value cannot add to the
    // recorded frames.
    QTRY_VERIFY_WITH_TIMEOUT(!o.Animating(), kTestWaitMs);
    const QImage strip = OdometerDigitStrip(false);
    const int H = o.DigitHeight();
    const int W = o.DigitWidth();
    FrameRecorder rec;
    rec.wanted = 20;
    rec.attach(o);
    o.SetValue(42);
    QTRY_VERIFY_WITH_TIMEOUT(!o.Animating(), kTestWaitMs);
    QCOMPARE(o.Value(), 42u);
    // A roll moves the glyph through offsets 0 to H inclusive, hence one frame more than the
    // height.
    QCOMPARE(rec.frames, H + 1);
    // Repeats the control's integer arithmetic: the frame is scaled to 0..255 and back to pixels,
    // truncating twice. With H = 26, frame 20 becomes 196 and then 19, so using 20 directly could
    // be one pixel off.
    const int p = H * (20 * 255 / H) / 255;
    QVERIFY(p > 0 && p < H);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(cellOf(rec.snapshot, i, W), glyph(strip, '0'));
    QCOMPARE(cellOf(rec.snapshot, 4, W), glyph(strip, '4'));
    // counting up: the new digit comes in from below
    QCOMPARE(cellOf(rec.snapshot, 5, W), rolled(strip, '1', '2', p, true));
    // and the last frame shows the plain new value
    QCOMPARE(cellOf(o.DisplayImage(), 5, W), glyph(strip, '2'));

    // a carry: 9 rolls into 0 and 1 into 2, the rest stand still
    o.SetValue(19);
    QTRY_VERIFY_WITH_TIMEOUT(!o.Animating(), kTestWaitMs);
    // Going from 42 to 19 is a jump. The count restarts here so that frame 20 of the next roll is
    // captured.
    rec.frames = 0;
    o.SetValue(20);
    QTRY_VERIFY_WITH_TIMEOUT(!o.Animating(), kTestWaitMs);
    QCOMPARE(cellOf(rec.snapshot, 3, W), glyph(strip, '0'));
    QCOMPARE(cellOf(rec.snapshot, 4, W), rolled(strip, '1', '2', p, true));
    QCOMPARE(cellOf(rec.snapshot, 5, W), rolled(strip, '9', '0', p, true));
    // counting down: from above
    rec.frames = 0;
    o.SetValue(19);
    QTRY_VERIFY_WITH_TIMEOUT(!o.Animating(), kTestWaitMs);
    QCOMPARE(cellOf(rec.snapshot, 4, W), rolled(strip, '2', '1', p, false));
    QCOMPARE(cellOf(rec.snapshot, 5, W), rolled(strip, '0', '9', p, false));
}

void TestDisplay::jumpRedrawsAtOnce()
{
    TOdometer o;
    o.SetFrameInterval(1);
    o.SetDigitCount(6);
    o.SetValue(42);
    FrameRecorder rec;
    rec.attach(o);
    o.SetValue(45);
    QCOMPARE(rec.frames, 0);
    QCOMPARE(cellOf(o.DisplayImage(), 5, o.DigitWidth()), glyph(OdometerDigitStrip(false), '5'));
    o.SetValue(999999);
    // SetValue treats this as a jump although the two values are neighbours on a wrapping counter.
    // Increase and Decrease do roll across that boundary.
    o.SetValue(0); // from the limit straight to 0: no roll
    QCOMPARE(rec.frames, 0);
    QCOMPARE(o.Value(), 0u);
}

void TestDisplay::wrapRollsEveryDigit()
{
    TOdometer o;
    o.SetFrameInterval(1);
    o.SetDigitCount(6);
    // Animation is off while the starting value is set, and is switched on afterwards for the
    // steps under test.
    o.AnimationType = atNone;
    o.SetValue(999999);
    QTRY_VERIFY_WITH_TIMEOUT(!o.Animating(), kTestWaitMs);
    o.AnimationType = atSynchronous;
    const QImage strip = OdometerDigitStrip(false);
    const int H = o.DigitHeight();
    const int W = o.DigitWidth();
    const int p = H * (20 * 255 / H) / 255;
    FrameRecorder rec;
    rec.wanted = 20;
    rec.attach(o);
    // One step past the limit gives 0, and since all six digits change from 9 to 0, all six cells
    // must show the same half-rolled picture.
    o.Increase();
    QTRY_VERIFY_WITH_TIMEOUT(!o.Animating(), kTestWaitMs);
    QCOMPARE(o.Value(), 0u);
    QCOMPARE(rec.frames, H + 1);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(cellOf(rec.snapshot, i, W), rolled(strip, '9', '0', p, true));
    rec.frames = 0;
    o.Decrease();
    QTRY_VERIFY_WITH_TIMEOUT(!o.Animating(), kTestWaitMs);
    QCOMPARE(o.Value(), 999999u);
    QCOMPARE(rec.frames, H + 1);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(cellOf(rec.snapshot, i, W), rolled(strip, '0', '9', p, false));
}

void TestDisplay::reversedDirection()
{
    TOdometer o;
    o.SetFrameInterval(1);
    o.SetDigitCount(2);
    o.SetValue(41 % 100);
    QTRY_VERIFY_WITH_TIMEOUT(!o.Animating(), kTestWaitMs);
    // Swaps the side the new glyph enters from: counting up now comes from above and counting down
    // from below.
    o.IncTopToBottom = true;
    const QImage strip = OdometerDigitStrip(false);
    const int H = o.DigitHeight();
    const int p = H * (20 * 255 / H) / 255;
    FrameRecorder rec;
    rec.wanted = 20;
    rec.attach(o);
    o.SetValue(42);
    QTRY_VERIFY_WITH_TIMEOUT(!o.Animating(), kTestWaitMs);
    QCOMPARE(cellOf(rec.snapshot, 1, o.DigitWidth()), rolled(strip, '1', '2', p, false));
    rec.frames = 0;
    o.SetValue(41);
    QTRY_VERIFY_WITH_TIMEOUT(!o.Animating(), kTestWaitMs);
    QCOMPARE(cellOf(rec.snapshot, 1, o.DigitWidth()), rolled(strip, '2', '1', p, true));
}

void TestDisplay::asynchronousAnimation()
{
    TOdometer o;
    o.SetFrameInterval(1);
    o.SetDigitCount(3);
    o.AnimationType = atAsynchronous;
    o.SetValue(7);
    FrameRecorder rec;
    rec.attach(o);
    o.SetValue(8);
    QCOMPARE(o.Value(), 8u); // already the new value while it rolls
    QVERIFY(o.Animating());
    // SetValue returned before any frame was drawn; the frames arrive once the wait below lets
    // events run.
    QCOMPARE(rec.frames, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!o.Animating(), kTestWaitMs);
    QCOMPARE(rec.frames, o.DigitHeight() + 1);
    // a new step cancels the running one
    rec.frames = 0;
    o.SetValue(9);
    QVERIFY(o.Animating());
    // 9 to 500 is a jump, so the roll just started is dropped and the final image is there at
    // once, with no waiting.
    o.SetValue(500);
    QVERIFY(!o.Animating());
    QCOMPARE(cellOf(o.DisplayImage(), 0, o.DigitWidth()), glyph(OdometerDigitStrip(false), '5'));
}

void TestDisplay::redStrip()
{
    TOdometer o;
    o.AnimationType = atNone;
    o.SetDigitCount(2);
    o.SetValue(12);
    const QImage before = o.DisplayImage().copy();
    // Switching the strip redraws immediately, without a new SetValue.
    o.SetExternalRes(true);
    QVERIFY(o.ExternalRes());
    QVERIFY(o.DisplayImage() != before);
    QCOMPARE(cellOf(o.DisplayImage(), 1, o.DigitWidth()), glyph(OdometerDigitStrip(true), '2'));
    const QImage red = o.DisplayImage().copy();
    o.SetExternalRes(false);
    QVERIFY(!o.ExternalRes());
    // Clearing the flag leaves the displayed image as it was, still drawn from the other strip.
    QCOMPARE(o.DisplayImage(), red);
}

// Supplies main() and runs the class. The moc output is included below because the Q_OBJECT class
// is defined in a source file, not a header.
QTEST_MAIN(TestDisplay)
#include "test_display.moc"
