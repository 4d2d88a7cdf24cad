/*
 * Paints the gauge in layers inside MainBitmap: the full bar, a background rectangle over its
 * empty end, the border and the value text; paintEvent then copies the image to the widget. A ramp
 * or tiled bitmap is kept in TiledBarBitmap and rebuilt while painting if RegenerateBitmap is set
 * or the size differs. Setters that go through changed() set that flag and ask for a repaint,
 * while SetPosition asks for the repaint alone. Position is stored as given, and Min and Max are
 * applied to it only when FilledLength and PosText work out their results.
 */
#include "ui/controls/progressbar.h"

#include <QtGui/QPainter>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace zyl {

namespace {

// Windows-style MulDiv: a * b / c rounded half away from zero.
int mulDiv(int a, int b, int c)
{
    // The product is taken in 64 bits; c must not be 0. Adding half the divisor before the
    // truncating division rounds the magnitude, and the sign is put back last: -1 * 5 / 2 gives
    // (10 + 2) / 4 = 3, so -3.
    const long long p = static_cast<long long>(a) * b;
    const long long q = (std::llabs(p) * 2 + std::llabs(c)) / (2 * std::llabs(c));
    return static_cast<int>(((p < 0) != (c < 0)) ? -q : q);
}

} // namespace

TALProgressBar::TALProgressBar(QWidget* parent)
    : QWidget(parent)
    , FBackgroundColor(palette().color(QPalette::Button))
    , FBorderColor1(palette().color(QPalette::Dark))
    , FBorderColor2(palette().color(QPalette::Light))
    , FFontColor(palette().color(QPalette::WindowText))
{
    resize(1000, 20);
}

QColor TALProgressBar::GradientStep(const QColor& a, const QColor& b, int i, int n)
{
    if (i < 1 || i > n)
        throw std::out_of_range("ColorIndex can't be less than 1 or greater than " + std::to_string(n));
    // The formula below divides by n - 1, so a single step has to return before it.
    if (n == 1)
        return a; // a one-pixel ramp is its start colour
    // Step 1 gives a and step n gives b exactly. From 0 to 255 in 3 steps, the middle one is
    // mulDiv(1, 255, 2) = 128.
    auto comp = [&](int ca, int cb) { return ca + mulDiv(i - 1, cb - ca, n - 1); };
    return QColor(comp(a.red(), b.red()), comp(a.green(), b.green()), comp(a.blue(), b.blue()));
}

void TALProgressBar::changed()
{
    RegenerateBitmap = true;
    update();
}

void TALProgressBar::SetPosition(int v)
{
    if (v == FPosition)
        return;
    FPosition = v;
    // The gradient stays; only the covered part changes.
    update();
}

// These setters mark the ramp stale even where it does not depend on the value, and do not compare
// Min with Max.
void TALProgressBar::SetMin(int v) { FMin = v; changed(); }
void TALProgressBar::SetMax(int v) { FMax = v; changed(); }
void TALProgressBar::SetDirection(TProgressDirection d) { FDirection = d; changed(); }
void TALProgressBar::SetBarColorStyle(TBarColorStyle s) { FBarColorStyle = s; changed(); }
void TALProgressBar::SetBarColor1(const QColor& c) { FBarColor1 = c; changed(); }
void TALProgressBar::SetBarColor2(const QColor& c) { FBarColor2 = c; changed(); }
void TALProgressBar::SetBarColor3(const QColor& c) { FBarColor3 = c; changed(); }
void TALProgressBar::SetBarBitmap(const QPixmap& p) { FBarBitmap = p; changed(); }
void TALProgressBar::SetBackgroundColor(const QColor& c) { FBackgroundColor = c; changed(); }
void TALProgressBar::SetShowBorder(bool b) { FShowBorder = b; changed(); }
void TALProgressBar::SetBorderColor1(const QColor& c) { FBorderColor1 = c; changed(); }
void TALProgressBar::SetBorderColor2(const QColor& c) { FBorderColor2 = c; changed(); }
void TALProgressBar::SetShowPosText(bool b) { FShowPosText = b; changed(); }
void TALProgressBar::SetPercentage(bool b) { FPercentage = b; changed(); }
void TALProgressBar::SetPosTextPrefix(const QString& s) { FPosTextPrefix = s; changed(); }
void TALProgressBar::SetPosTextSuffix(const QString& s) { FPosTextSuffix = s; changed(); }
void TALProgressBar::SetText(const QString& s) { FText = s; changed(); }
void TALProgressBar::SetFontColor(const QColor& c) { FFontColor = c; changed(); }

void TALProgressBar::resizeEvent(QResizeEvent* e)
{
    RegenerateBitmap = true;
    QWidget::resizeEvent(e);
}

int TALProgressBar::pixelLength() const
{
    const bool vertical = FDirection == pdBottomToTop || FDirection == pdTopToBottom;
    // The border takes one pixel at each end.
    return (vertical ? height() : width()) - (FShowBorder ? 2 : 0);
}

int TALProgressBar::FilledLength() const
{
    // Equal limits must return here, as their difference is the divisor below.
    if (FPosition <= FMin || FMin == FMax)
        return 0;
    // Doubles keep the differences from overflowing int. With 0..255, position 128 and 100 pixels,
    // this gives 50.2, so 50 pixels. A position above Max gives more than pixelLength(), which
    // drawBar treats as full.
    const double part = (static_cast<double>(FPosition) - FMin) / std::fabs(static_cast<double>(FMax) - FMin);
    return static_cast<int>(std::nearbyint(part * pixelLength()));
}

QString TALProgressBar::PosText() const
{
    if (!FText.isEmpty())
        return FText;
    long long value;
    // An empty or inverted range shows 0, so qBound below always gets Min < Max. The subtraction
    // is widened because the limits may lie further apart than an int holds.
    if (static_cast<long long>(FMax) - FMin < 1)
        value = 0;
    else if (FPercentage) {
        // Only positions strictly inside the range are rounded, by default with halves going to
        // the even number: 1 of 0..8 is 12.5 and shows 12, 3 of 0..8 is 37.5 and shows 38.
        if (FPosition <= FMin)
            value = 0;
        else if (FPosition >= FMax)
            value = 100;
        else
            value = std::llround(std::nearbyint((static_cast<double>(FPosition) - FMin) / (static_cast<double>(FMax) - FMin) * 100.0));
    } else
        value = qBound(FMin, FPosition, FMax);
    return FPosTextPrefix + QString::number(value) + FPosTextSuffix;
}

void TALProgressBar::rebuildGradient()
{
    const int w = width();
    const int h = height();
    // At least 1 x 1, since a QPainter cannot open on a null image.
    TiledBarBitmap = QImage(qMax(w, 1), qMax(h, 1), QImage::Format_RGB32);
    TiledBarBitmap.fill(FBackgroundColor);
    QPainter p(&TiledBarBitmap);
    if (!FBarBitmap.isNull()) {
        // Whole copies from the top left corner.
        const int across = w / FBarBitmap.width() + 1;
        // The extra copy covers the remainder: a height of 100 with 30-pixel tiles needs 100 / 30
        // + 1 = 4, and what sticks out is clipped.
        const int down = h / FBarBitmap.height() + 1;
        for (int y = 0; y < down; ++y)
            for (int x = 0; x < across; ++x)
                p.drawPixmap(x * FBarBitmap.width(), y * FBarBitmap.height(), FBarBitmap);
        return;
    }
    const bool vertical = FDirection == pdBottomToTop || FDirection == pdTopToBottom;
    const int len = vertical ? h : w;
    // colourAt[k]: colour of line k counted from the left or the top.
    std::vector<QColor> colourAt(static_cast<size_t>(qMax(len, 0)));
    // Lines are counted from the left or top, so directions that start at the right or bottom swap
    // the end colours.
    const bool reversed = FDirection == pdRightToLeft || FDirection == pdBottomToTop;
    if (FBarColorStyle == cs2Colors) {
        const QColor a = reversed ? FBarColor2 : FBarColor1;
        const QColor b = reversed ? FBarColor1 : FBarColor2;
        for (int k = 0; k < len; ++k)
            colourAt[static_cast<size_t>(k)] = GradientStep(a, b, k + 1, len);
    } else {
        const QColor first = reversed ? FBarColor3 : FBarColor1;
        const QColor last = reversed ? FBarColor1 : FBarColor3;
        const int half = len / 2;
        for (int k = 0; k < half; ++k)
            colourAt[static_cast<size_t>(k)] = GradientStep(first, FBarColor2, k + 1, half);
        for (int k = half; k < len; ++k)
            colourAt[static_cast<size_t>(k)] = GradientStep(FBarColor2, last, k - half + 1, len - half);
    }
    for (int k = 0; k < len; ++k) {
        p.setPen(colourAt[static_cast<size_t>(k)]);
        if (vertical)
            p.drawLine(0, k, w - 1, k);
        else
            p.drawLine(k, 0, k, h - 1);
    }
}

void TALProgressBar::drawBar()
{
    QPainter p(&MainBitmap);
    // A bar bitmap takes precedence over the single colour; a plain fill needs no stored image.
    if (FBarBitmap.isNull() && FBarColorStyle == cs1Color) {
        MainBitmap.fill(FBarColor1);
    } else {
        if (RegenerateBitmap || TiledBarBitmap.size() != MainBitmap.size())
            rebuildGradient();
        RegenerateBitmap = false;
        p.drawImage(0, 0, TiledBarBitmap);
    }
    const int b = FShowBorder ? 1 : 0;
    const QRect inner(b, b, width() - 2 * b, height() - 2 * b);
    // The stored image is always full, so the level shows by covering the empty end, opposite to
    // where the bar starts.
    const int empty = pixelLength() - FilledLength();
    if (empty <= 0 || inner.isEmpty())
        return;
    QRect r;
    // QRect::right() and bottom() are the last pixel inside, hence the + 1. At width 102 with a
    // border and 50 pixels empty, inner spans 1..100 and the cover starts at 51.
    switch (FDirection) {
    case pdLeftToRight: r = QRect(inner.right() + 1 - empty, inner.top(), empty, inner.height()); break;
    case pdRightToLeft: r = QRect(inner.left(), inner.top(), empty, inner.height()); break;
    case pdBottomToTop: r = QRect(inner.left(), inner.top(), inner.width(), empty); break;
    case pdTopToBottom: r = QRect(inner.left(), inner.bottom() + 1 - empty, inner.width(), empty); break;
    }
    p.fillRect(r, FBackgroundColor);
}

void TALProgressBar::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    if (MainBitmap.size() != size())
        MainBitmap = QImage(w, h, QImage::Format_RGB32);
    // Overwrites the whole image, so nothing of the previous frame remains. Its painter closes on
    // return, before the next one opens on the same image.
    drawBar();
    QPainter p(&MainBitmap);
    if (FShowBorder) {
        p.setPen(FBorderColor1);
        p.drawLine(w - 1, 0, 0, 0);
        p.drawLine(0, 0, 0, h);
        p.setPen(FBorderColor2);
        // Starting at 1 leaves the bottom left corner in the first border colour; the next line
        // takes the top right corner for the second.
        p.drawLine(1, h - 1, w - 1, h - 1);
        p.drawLine(w - 1, h - 1, w - 1, 0);
    }
    if (FShowPosText) {
        const QString t = PosText();
        p.setFont(font());
        const QFontMetrics fm(font());
        const int x = w / 2 - fm.horizontalAdvance(t) / 2;
        const int y = h / 2 - fm.height() / 2;
        if (FTextOutline.isValid()) {
            // Eight copies shifted by one pixel form the ring; the text itself must come after
            // them to stay on top.
            p.setPen(FTextOutline);
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (dx != 0 || dy != 0)
                        p.drawText(x + dx, y + fm.ascent() + dy, t);
        }
        p.setPen(FFontColor);
        // drawText takes the baseline, so the ascent is added to the top edge y.
        p.drawText(x, y + fm.ascent(), t);
    }
    // Drawing into the image has to be finished before it is copied to the widget.
    p.end();
    QPainter out(this);
    out.drawImage(0, 0, MainBitmap);
}

void SetSignalLevelLook(TALProgressBar& bar, bool showText)
{
    // Low levels lie at the red end, the reverse of the default green to red ramp.
    bar.SetBarColorStyle(cs3Colors);
    bar.SetBarColor1(Qt::red);
    bar.SetBarColor2(Qt::yellow);
    bar.SetBarColor3(QColor(0, 255, 0));
    bar.SetBackgroundColor(Qt::black);
    bar.SetShowBorder(true);
    bar.SetBorderColor1(QColor(128, 128, 0));
    bar.SetBorderColor2(Qt::yellow);
    bar.SetPercentage(true);
    bar.SetPosTextSuffix(QStringLiteral("%"));
    bar.SetShowPosText(showText);
    // Read over black and over the ramp's yellow alike.
    bar.SetFontColor(Qt::white);
    bar.SetTextOutline(Qt::black);
}

TALProgressBar* NewSignalLevelBar(QWidget* parent, const QString& name)
{
    auto* bar = new TALProgressBar(parent);
    bar->setObjectName(name);
    // With Min left at 0, a level of 128 reads "50%" until a page sets another range.
    bar->SetMax(255);
    SetSignalLevelLook(*bar);
    bar->setFixedHeight(14);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return bar;
}

void SetSignalLevelRange(TALProgressBar& bar, int min, int max)
{
    // The maximum first, so a range above the old one never crosses it.
    bar.SetMax(max);
    bar.SetMin(min);
}

} // namespace zyl
