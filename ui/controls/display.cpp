#include "ui/controls/display.h"

#include "core/numberformat.h"

#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zyl {

// ---------------------------------------------------------------- helpers

long double Power10(int p)
{
    long double r = 1.0L;
    if (p >= 0)
        for (int i = 0; i < p; ++i)
            r *= 10.0L;
    else
        for (int i = 0; i < -p; ++i)
            r *= 0.1L;
    return r;
}

// Rounds halves away from zero by working on the magnitude and putting the sign back: with p = 0,
// -2.5 becomes floor(2.5 + 0.5) = 3 and then -3. A negative p rounds to tens, hundreds and so on.
double RoundIt(double x, int p)
{
    const long double s = x >= 0 ? 1.0L : -1.0L;
    const long double f = Power10(p);
    return static_cast<double>(s * std::floor(f * std::fabs(static_cast<long double>(x)) + 0.5L) / f);
}

// Splits off the sign first, so the three parts are never negative: -3725 gives '-', 1, 2, 5.
Tdms CStoDMS(long long seconds)
{
    Tdms r;
    if (seconds < 0) {
        r.sign = QLatin1Char('-');
        seconds = -seconds;
    }
    r.deg = static_cast<int>(seconds / 3600);
    r.min = static_cast<int>((seconds % 3600) / 60);
    r.sec = static_cast<int>(seconds % 60);
    return r;
}

// Prints v with a fixed number of decimals but at most `significant` meaningful digits; places
// beyond those are filled with zeros. With 4 digits and 3 decimals, 123.456 is cut to the digits
// 1235 and comes out as 123.500. The digits are taken from exponent notation, so rounding happens
// once, at the last digit kept.
QString FormatSignificantFixed(double v, int significant, int decimals, QChar sep)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    decimals = qBound(0, decimals, 18);
    significant = qBound(1, significant, 17);
    char buf[64];
    QString intPart;
    QString frac;
    if (v != 0.0) {
        std::snprintf(buf, sizeof buf, "%.*e", significant - 1, v);
        int e = std::atoi(std::strchr(buf, 'e') + 1);
        // With 4 significant digits, 12300 needs five integer places and becomes 1.230E+04.
        if (e + 1 > significant) {
            // Too many integer digits for fixed notation.
            std::snprintf(buf, sizeof buf, "%.*E", significant - 1, v);
            QString r = QString::fromLatin1(buf);
            r.replace(QLatin1Char('.'), sep);
            return r;
        }
        const int n = qMin(significant, e + 1 + decimals);
        // The first digit lies beyond the last decimal, so plain fixed printing decides whether it
        // rounds up: with 2 decimals 0.004 gives 0.00 and 0.006 gives 0.01.
        if (n <= 0) {
            std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v));
            const QString t = QString::fromLatin1(buf);
            intPart = t.section(QLatin1Char('.'), 0, 0);
            frac = t.section(QLatin1Char('.'), 1, 1);
        } else {
            std::snprintf(buf, sizeof buf, "%.*e", n - 1, std::fabs(v));
            QString digits;
            const char* p = buf;
            for (; *p && *p != 'e'; ++p)
                if (*p >= '0' && *p <= '9')
                    digits.append(QLatin1Char(*p));
            e = std::atoi(p + 1); // a carry may have raised it
            if (e >= 0) {
                // Needed after a carry: 9.6 without decimals prints as 1e+01, and the single digit
                // 1 has to become 10.
                while (digits.size() < e + 1)
                    digits.append(QLatin1Char('0'));
                intPart = digits.left(e + 1);
                frac = digits.mid(e + 1);
            } else {
                intPart = QStringLiteral("0");
                frac = QString(-e - 1, QLatin1Char('0')) + digits;
            }
        }
    } else {
        intPart = QStringLiteral("0");
    }
    frac = frac.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    // A minus is kept only if some digit is not zero, so -0.004 with 2 decimals reads 0.00 and not
    // -0.00.
    bool nonzero = false;
    for (QChar c : QString(intPart + frac))
        if (c != QLatin1Char('0'))
            nonzero = true;
    QString r = (v < 0 && nonzero) ? QStringLiteral("-") + intPart : intPart;
    if (decimals > 0)
        r += sep + frac;
    return r;
}

// Tries S, then 90%, 80% and so on of S, not of the previous size. From 20 it goes 18, 16, 14, 12,
// 10; if 10 fails too, 8 is below half and is returned without asking fits().
int ShrinkFontSize(int S, const std::function<bool(int)>& fits)
{
    int size = S;
    for (int k = 1; !fits(size); ++k) {
        size = qMax(1, static_cast<int>(std::nearbyint(S * (1.0 - k / 10.0))));
        if (size < S / 2 || size <= 1)
            break;
    }
    return size;
}

// ---------------------------------------------------------------- TDisplay

namespace {

// A font set in points reports a pixel size of -1. Reading and writing go by the same test, so a
// font keeps its unit.
int fontSize(const QFont& f) { return f.pixelSize() > 0 ? f.pixelSize() : f.pointSize(); }
void setFontSize(QFont& f, int s)
{
    if (f.pixelSize() > 0)
        f.setPixelSize(s);
    else
        f.setPointSize(s);
}

} // namespace

TDisplay::TDisplay(QWidget* parent)
    : QWidget(parent)
    , FDecSep(decimalSeparator())
    , FColor(palette().color(QPalette::Window))
    , FFontColor(palette().color(QPalette::WindowText))
{
    resize(60, 12);
}

void TDisplay::changed()
{
    // Counts requests, not paints: Qt may merge several update() calls into one paintEvent.
    ++FRepaintCount;
    update();
}

void TDisplay::SetValue(double v)
{
    // Compares after rounding, so noise below the precision causes no repaint: with 2 places,
    // 1.234 after 1.231 is still 1.23.
    const double r = RoundIt(v, FPrecision);
    if (!FEmpty && r == FValue && !std::isnan(r) && !std::isnan(FValue))
        return;
    FEmpty = false;
    FValue = r;
    changed();
}

void TDisplay::Clear()
{
    if (FEmpty)
        return;
    FEmpty = true;
    changed();
}

void TDisplay::SetPrecision(int n)
{
    if (n < 0 || n > 14)
        return;
    // FValue keeps the rounding it was stored with; more places show more digits only after the
    // next SetValue.
    FPrecision = n;
    changed();
}

void TDisplay::SetDecSep(QChar c) { FDecSep = c; changed(); }
void TDisplay::SetAngle(bool b) { FAngle = b; changed(); }
// The colours are set again on every status bar paint: the big reading is
// painted again only when one really changes.
void TDisplay::SetColor(const QColor& c)
{
    if (c == FColor)
        return;
    FColor = c;
    changed();
}

void TDisplay::SetFontColor(const QColor& c)
{
    if (c == FFontColor)
        return;
    FFontColor = c;
    changed();
}

void TDisplay::SetFontHeightFraction(double f)
{
    // 0 means that the widget's own font size is used; a fraction outside (0, 1] falls back to it.
    FFontHeightFraction = f > 0.0 && f <= 1.0 ? f : 0.0;
    changed();
}

// Puts two spaces before a number with at most one integer digit, so "5.25" and "5" are padded
// while "12.5" stays.
QString TDisplay::DodajSpacje(const QString& text) const
{
    const int p = text.indexOf(FDecSep) + 1; // 1-based, 0 when absent
    if (p == 1 || p == 2 || (p == 0 && text.size() == 1))
        return QStringLiteral("  ") + text;
    return text;
}

QString TDisplay::DisplayText() const
{
    if (FEmpty)
        return QStringLiteral("--");
    // NaN and infinity must not reach the cast to long long below, which is undefined for them.
    if (!FAngle || !std::isfinite(FValue))
        return FormatSignificantFixed(FValue, 10, FPrecision, FDecSep);
    // In angle mode FValue counts seconds. 3725.5 splits into 3725, giving 1 degree, 2 minutes and
    // 5 seconds, and the fraction 0.5 is added back to make 5.5 seconds.
    const double whole = std::trunc(FValue);
    const Tdms d = CStoDMS(static_cast<long long>(whole));
    const double secs = d.sec + std::fabs(FValue - whole);
    return QString(d.sign) + QString::number(d.deg) + QChar(0x00B0) + DodajSpacje(QString::number(d.min))
        + QLatin1Char('\'') + DodajSpacje(FormatSignificantFixed(secs, 4, FPrecision, FDecSep))
        + QLatin1Char('"');
}

void TDisplay::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    QImage pic(w, h, QImage::Format_ARGB32_Premultiplied);
    pic.fill(FColor.isValid() ? FColor : QColor(Qt::transparent));
    const QString text = DisplayText();
    QFont f = font();
    if (FFontHeightFraction > 0.0)
        f.setPixelSize(std::max(1, int(std::lround(h * FFontHeightFraction))));
    const int S = fontSize(f);
    if (S > 0) {
        const int size = ShrinkFontSize(S, [&](int s) {
            QFont t = f;
            setFontSize(t, s);
            return QFontMetrics(t).horizontalAdvance(text) <= w;
        });
        setFontSize(f, size);
        FLastFontSize = size;
    }
    {
        QPainter p(&pic);
        p.setClipRect(pic.rect());
        p.setFont(f);
        p.setPen(FFontColor);
        const QFontMetrics fm(f);
        // Aligns to the right. If the text is too wide even at the smallest size, x is negative
        // and the leading characters are clipped.
        const int x = w - fm.horizontalAdvance(text);
        const int y = (h - fm.height()) / 2;
        // drawText wants the baseline, hence the ascent on top of the upper edge.
        p.drawText(x, y + fm.ascent(), text);
    }
    QPainter out(this);
    out.drawImage(0, 0, pic);
}

// ---------------------------------------------------------------- TOdometer

namespace {

constexpr int kStripWidth = 41;
constexpr int kCellHeight = 58;
const char kDigitChars[] = "0123456789ABCDEF";

// Any character that is not a digit, such as a space, maps to 16, the blank cell.
int charIndex(QChar c)
{
    for (int i = 0; i < 16; ++i)
        if (c == QLatin1Char(kDigitChars[i]))
            return i;
    return 16;
}

// Seven segments a..g as bits 0..6, per cell 0..15.
constexpr quint8 kSegments[16] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07,
                                  0x7F, 0x6F, 0x77, 0x7C, 0x39, 0x5E, 0x79, 0x71};

} // namespace

// The cells are stacked downwards, cell c starting at row c * 58. Cells 0 to 15 hold the digits
// and cell 16 stays blank, so users of the strip divide its height by 17 to get the cell height.
QImage OdometerDigitStrip(bool red)
{
    // Drawn once per colour; the glyphs are segment shapes so the strip looks
    // the same on every system whatever fonts it has.
    static QImage strips[2];
    QImage& strip = strips[red ? 1 : 0];
    if (!strip.isNull())
        return strip;
    strip = QImage(kStripWidth, 17 * kCellHeight, QImage::Format_RGB32);
    const QColor tile = red ? QColor(150, 20, 20) : QColor(60, 60, 60);
    const QColor edge = red ? QColor(90, 0, 0) : QColor(30, 30, 30);
    const QColor glyph(235, 235, 235);
    QPainter p(&strip);
    for (int c = 0; c < 17; ++c) {
        const int top = c * kCellHeight;
        p.fillRect(0, top, kStripWidth, kCellHeight, edge);
        p.fillRect(2, top + 2, kStripWidth - 4, kCellHeight - 4, tile);
        if (c == 16)
            continue;
        // For example 0x06 for the digit 1 sets bits 1 and 2, the two strokes on the right.
        const quint8 s = kSegments[c];
        const int l = 10, r = 30, t = top + 9, m = top + 28, b = top + 47, th = 4;
        auto hseg = [&](int y) { p.fillRect(l + th, y - th / 2, r - l - th, th, glyph); };
        auto vseg = [&](int x, int y0, int y1) { p.fillRect(x - th / 2, y0 + th / 2, th, y1 - y0 - th, glyph); };
        if (s & 0x01) hseg(t);
        if (s & 0x02) vseg(r, t, m);
        if (s & 0x04) vseg(r, m, b);
        if (s & 0x08) hseg(b);
        if (s & 0x10) vseg(l, m, b);
        if (s & 0x20) vseg(l, t, m);
        if (s & 0x40) hseg(m);
    }
    return strip;
}

QString StringImage(TBaseType base, quint32 value, int digits)
{
    switch (base) {
    case btBinary: {
        // Capped because shifting a 32-bit value by 32 or more is undefined.
        const int n = qMin(digits, 32);
        QString r;
        for (int i = n - 1; i >= 0; --i)
            r.append((value >> i) & 1u ? QLatin1Char('1') : QLatin1Char('0'));
        return r;
    }
    case btHexadecimal:
        return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
    case btDecimal:
    default:
        return QString::number(value).rightJustified(digits, QLatin1Char('0'));
    }
}

// Letters follow on from 9, as 'A' is 65 and 65 - 55 = 10; "1F" in base 16 gives 1 * 16 + 15 = 31.
// No character is checked, so the caller must pass only digits of the base.
quint32 Numb2Dec(const QString& text, int base)
{
    quint32 r = 0;
    for (QChar c : text.toUpper()) {
        const int code = c.unicode();
        r = r * static_cast<quint32>(base) + static_cast<quint32>(code < 'A' ? code - 48 : code - 55);
    }
    return r;
}

TOdometer::TOdometer(QWidget* parent)
    : QWidget(parent)
    , FTimer(new QTimer(this))
{
    FTimer->setInterval(30);
    connect(FTimer, &QTimer::timeout, this, [this] { TimerEvent(); });
    // Must come before SetDigitCount, which takes the widget's width from the strip.
    FDigits = OdometerDigitStrip(false);
    FDigitHeight = FDigits.height() / 17;
    FDisplay = QImage(FDigits.width(), FDigitHeight, QImage::Format_RGB32);
    SetDigitCount(8);
    UpdateLimit();
    Draw();
}

TOdometer::~TOdometer() = default;

bool TOdometer::Animating() const { return FTimer->isActive(); }

// Sets the largest value that fits the digits, 9999 for four decimal ones, and no more than
// 2147483647 for long displays.
void TOdometer::UpdateLimit()
{
    auto power = [](quint64 base, int n) {
        quint64 r = 1;
        for (int i = 0; i < n; ++i)
            r *= base;
        return r;
    };
    const int n = FDigitCount;
    switch (FBaseType) {
    case btDecimal: FLimit = n < 10 ? static_cast<quint32>(power(10, n) - 1) : 2147483647u; break;
    case btHexadecimal: FLimit = n < 8 ? static_cast<quint32>(power(16, n) - 1) : 2147483647u; break;
    case btBinary: FLimit = n < 32 ? static_cast<quint32>(power(2, n) - 1) : 2147483647u; break;
    }
}

void TOdometer::SetValue(quint32 v)
{
    if (v > FLimit)
        v %= FLimit;
    // Drops a roll still under way; the next one starts from the whole digits of FValue. A change
    // by one rolls through Increase or Decrease, any other, including the same value again, is
    // drawn at once.
    FTimer->stop();
    if (FValue < FLimit && v == FValue + 1)
        Increase();
    else if (FValue > 0 && v == FValue - 1)
        Decrease();
    else {
        FValue = v;
        Draw();
    }
}

void TOdometer::Increase()
{
    FTimer->stop();
    const QString old = StringImage(FBaseType, FValue, FDigitCount);
    // The value changes at once and only the picture lags behind, so the old digits have to be
    // taken before this. FLimit wraps to 0.
    FValue = FValue == FLimit ? 0 : FValue + 1;
    const QString now = StringImage(FBaseType, FValue, FDigitCount);
    switch (AnimationType) {
    case atNone: Draw(); break;
    case atSynchronous: DrawAnimated(old, now, true); break;
    case atAsynchronous: StartTimerAni(old, now, true); break;
    }
}

void TOdometer::Decrease()
{
    FTimer->stop();
    const QString old = StringImage(FBaseType, FValue, FDigitCount);
    FValue = FValue == 0 ? FLimit : FValue - 1;
    const QString now = StringImage(FBaseType, FValue, FDigitCount);
    switch (AnimationType) {
    case atNone: Draw(); break;
    case atSynchronous: DrawAnimated(old, now, false); break;
    case atAsynchronous: StartTimerAni(old, now, false); break;
    }
}

void TOdometer::SetBaseType(TBaseType b)
{
    if (b == FBaseType)
        return;
    FTimer->stop();
    FBaseType = b;
    UpdateLimit();
    // Setting the same value again folds it into the new limit and redraws it in the new base.
    SetValue(FValue);
}

void TOdometer::SetDigitCount(int n)
{
    if (n == FDigitCount || n <= 0 || n > 32)
        return;
    FTimer->stop();
    FDigitCount = n;
    setFixedSize(FDigits.width() * n, FDigitHeight);
    FDisplay = QImage(width(), FDigitHeight, QImage::Format_RGB32);
    FDisplay.fill(Qt::black);
    UpdateLimit();
    SetValue(FValue);
}

int TOdometer::FrameInterval() const { return FTimer->interval() & 0xFF; }

void TOdometer::SetFrameInterval(int ms)
{
    // Only the low byte counts, so 300 becomes 44. 0 is raised to 1, as a zero interval would fire
    // on every pass of the event loop.
    ms &= 0xFF;
    FTimer->setInterval(ms == 0 ? 1 : ms);
}

void TOdometer::SetExternalRes(bool b)
{
    if (!b) {
        FExtRes = false; // the red strip stays, as it always did
        return;
    }
    FExtRes = true;
    FDigits = OdometerDigitStrip(true);
    UpdateLimit();
    Draw();
}

// Builds one digit cell while it rolls from oldc to newc, with q running from 0 (old) to 255
// (new). At q = 128, p is 29 of 58 rows, so half of each glyph shows. Digits that are not
// neighbours switch to the new one without rolling.
QImage TOdometer::GetDigitImage(QChar oldc, QChar newc, int q) const
{
    const int H = FDigitHeight;
    const int W = FDigits.width();
    const int p = H * q / 255;
    const int oi = charIndex(oldc);
    const int ni = charIndex(newc);
    const int M = FBaseType == btBinary ? 1 : FBaseType == btDecimal ? 9 : 15;
    QImage cell(W, H, QImage::Format_RGB32);
    QPainter pt(&cell);
    auto glyph = [&](int idx, int fromRow, int rows) {
        return FDigits.copy(0, idx * H + fromRow, W, rows);
    };
    auto rollUp = [&] {
        if (H - p > 0)
            pt.drawImage(0, 0, glyph(oi, p, H - p));
        if (p > 0)
            pt.drawImage(0, H - p, glyph(ni, 0, p));
    };
    auto rollDown = [&] {
        if (H - p > 0)
            pt.drawImage(0, p, glyph(oi, 0, H - p));
        if (p > 0)
            pt.drawImage(0, 0, glyph(ni, H - p, p));
    };
    // Counting up brings the new digit in from below, counting down from above; IncTopToBottom
    // swaps the two.
    auto stepDown = [&] { IncTopToBottom ? rollUp() : rollDown(); };
    auto stepUp = [&] { IncTopToBottom ? rollDown() : rollUp(); };
    // The wrap is tested before the neighbour checks. In binary, 0 to 1 while decreasing is a wrap
    // and must roll down, though it looks like a step up. The FLimit test covers leading digits
    // that wrap to less than M, such as the 2 of 2147483647.
    if (oi == 0 && !FIncreasing && (ni == M || FValue == FLimit))
        stepDown();
    else if (ni == 0 && FIncreasing && (oi == M || FValue == 0))
        stepUp();
    else if (ni - oi == 1)
        stepUp();
    else if (oi - ni == 1)
        stepDown();
    else
        pt.drawImage(0, 0, glyph(ni, 0, H));
    return cell;
}

void TOdometer::Draw()
{
    const QString digits = StringImage(FBaseType, FValue, FDigitCount);
    QPainter p(&FDisplay);
    // 255 makes p the full cell height, so the new digit is whole even for F, whose index 15 is
    // next to the blank's 16 and takes a rolling branch.
    for (int i = 0; i < digits.size(); ++i)
        p.drawImage(i * FDigits.width(), 0, GetDigitImage(QLatin1Char(' '), digits.at(i), 255));
    p.end();
    update();
}

void TOdometer::DrawAnimated(const QString& oldv, const QString& newv, bool up)
{
    // The roll runs on the window's timer: a step never holds up the main
    // thread, which also serves the head's data.
    StartTimerAni(oldv, newv, up);
}

void TOdometer::StartTimerAni(const QString& oldv, const QString& newv, bool up)
{
    FFrameNo = 0;
    FOldValue = oldv;
    FNewValue = newv;
    FIncreasing = up;
    FTimer->start();
}

void TOdometer::TimerEvent()
{
    const int H = FDigitHeight;
    const int q = H > 0 ? FFrameNo * 255 / H : 255;
    {
        // The block ends the painter before repaint() reads FDisplay.
        QPainter p(&FDisplay);
        const int n = qMin(FOldValue.size(), FNewValue.size());
        for (int i = 0; i < n; ++i)
            p.drawImage(i * FDigits.width(), 0, GetDigitImage(FOldValue.at(i), FNewValue.at(i), q));
    }
    if (isVisible())
        repaint();
    // Stops only after frame H, where q is 255, so the roll ends on whole digits.
    if (FFrameNo < H)
        ++FFrameNo;
    else
        FTimer->stop();
    // Runs after each frame, not just the last; by the last one Animating() is already false.
    if (RotateEnd)
        RotateEnd(this);
}

void TOdometer::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    // Copies just the exposed part, as FDisplay holds the current frame.
    p.drawImage(e->rect(), FDisplay, e->rect());
}

} // namespace zyl
