/*
 * Paints a round gauge from a maximum, a reading and a list of coloured ranges. The setters store
 * state and ask for a repaint; the drawing itself happens in paintEvent. The reading is kept
 * twice: m_reading feeds the text and may exceed the scale, m_value is the same number clamped for
 * the needle. angleOf places ranges, ticks and needle alike, so they agree on one scale.
 */
#include "ui/controls/speedgauge.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

// The sweep is subtracted from the start, so values grow clockwise; the 90 degrees left over at
// the bottom hold the value text.
constexpr double kStartDeg = 225.0;
constexpr double kSweepDeg = 270.0;

QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

TSpeedGauge::TSpeedGauge(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TSpeedGauge::setMaximum(double maximum)
{
    // Written as a negation so that NaN is refused too; angleOf and paintEvent divide by the
    // maximum.
    if (!(maximum > 0.0) || !std::isfinite(maximum))
        return;
    m_maximum = maximum;
    // Clamped anew from the reading, not from the old needle value: 3500 on a scale of 3000 pins
    // the needle at 3000, and raising the maximum to 4000 moves it to 3500.
    m_value = std::clamp(m_reading, 0.0, m_maximum);
    update();
}

void TSpeedGauge::setValue(double value)
{
    // No number is shown for an infinite reading: it pins at the scale's end.
    const double r = std::isnan(value) ? 0.0 : std::isinf(value) ? (value > 0 ? m_maximum : 0.0) : std::max(value, 0.0);
    const double v = std::clamp(r, 0.0, m_maximum);
    // Past the scale's end the needle stays put while the number changes, so both must match
    // before the repaint is skipped.
    if (v == m_value && r == m_reading)
        return;
    m_value = v;
    m_reading = r;
    update();
}

QString TSpeedGauge::readingText() const
{
    return QString::number(m_reading, 'f', 0) + (m_unit.isEmpty() ? QString() : QStringLiteral(" ") + m_unit);
}

void TSpeedGauge::setCenterColor(const QColor& c)
{
    m_center = c;
    update();
}

void TSpeedGauge::setUnit(const QString& unit)
{
    m_unit = unit;
    update();
}

void TSpeedGauge::addRange(const TGaugeRange& range)
{
    // Also refuses NaN ends, and keeps the divisor in colourAt above zero.
    if (!(range.to > range.from))
        return;
    TGaugeRange r = range;
    // Middle before end, so a range given only a start colour gets it in all three.
    if (!r.middle.isValid())
        r.middle = r.start;
    if (!r.end.isValid())
        r.end = r.middle;
    m_ranges.push_back(r);
    update();
}

void TSpeedGauge::clearRanges()
{
    m_ranges.clear();
    update();
}

double TSpeedGauge::angleOf(double value) const
{
    // std::clamp alone would let NaN through.
    const double v = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, m_maximum);
    return kStartDeg - kSweepDeg * v / m_maximum;
}

QColor TSpeedGauge::colourAt(double value) const
{
    // Where ranges overlap or touch, the one added first wins.
    for (const TGaugeRange& r : m_ranges) {
        if (value < r.from || value > r.to)
            continue;
        // Measured on the range's own ends, not the clipped ones: for 0 to 4000 on a scale of 3000
        // the arc stops at t = 0.75, halfway from middle to end.
        const double t = (value - r.from) / (r.to - r.from);
        return t < 0.5 ? mix(r.start, r.middle, t * 2.0) : mix(r.middle, r.end, (t - 0.5) * 2.0);
    }
    return {};
}

void TSpeedGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height()) - 4.0;
    if (side < 20)
        return;
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    const QPointF c = box.center();
    const double radius = side / 2.0;

    p.setPen(QPen(QColor(120, 120, 120), 1.5));
    p.setBrush(QColor(250, 250, 250, 230));
    p.drawEllipse(box);

    // The ranges, drawn in short steps so a gradient follows the arc.
    const double band = radius * 0.14;
    const QRectF arcBox = box.adjusted(band, band, -band, -band);
    for (const TGaugeRange& r : m_ranges) {
        const double from = std::clamp(r.from, 0.0, m_maximum), to = std::clamp(r.to, 0.0, m_maximum);
        // A full scale gives 90 steps of 3 degrees, half a scale 45; a sliver still gets one.
        const int steps = std::max(1, int((to - from) / m_maximum * 90.0));
        for (int i = 0; i < steps; ++i) {
            const double a = from + (to - from) * i / steps, b = from + (to - from) * (i + 1) / steps;
            p.setPen(QPen(colourAt((a + b) / 2.0), band, Qt::SolidLine, Qt::FlatCap));
            const double a0 = angleOf(a), a1 = angleOf(b);
            // drawArc counts in sixteenths of a degree, negative being clockwise. Each step but
            // the last runs half a degree on to hide the seam, and the next step covers the
            // excess: 3 degrees are drawn as -56 rather than -48.
            p.drawArc(arcBox, int(a0 * 16), int((a1 - a0) * 16 - (i + 1 < steps ? 8 : 0)));
        }
    }

    // Ticks and labels at every tenth of the scale.
    QFont f = font();
    f.setPointSizeF(std::max(6.0, side / 22.0));
    p.setFont(f);
    for (int i = 0; i <= 10; ++i) {
        const double rad = angleOf(m_maximum * i / 10.0) * M_PI / 180.0;
        // Screen y grows downwards, hence the negated sine.
        const QPointF dir(std::cos(rad), -std::sin(rad));
        p.setPen(QPen(QColor(60, 60, 60), i % 5 == 0 ? 2.0 : 1.0));
        p.drawLine(c + dir * (radius - band * 0.4), c + dir * (radius - band * 1.6));
        if (i % 2 == 0) {
            const QPointF t = c + dir * (radius - band * 2.8);
            p.drawText(QRectF(t.x() - 30, t.y() - 8, 60, 16), Qt::AlignCenter,
                       QString::number(m_maximum * i / 10.0, 'f', 0));
        }
    }

    // Needle and knob.
    const double rad = angleOf(m_value) * M_PI / 180.0;
    const QPointF dir(std::cos(rad), -std::sin(rad));
    p.setPen(QPen(QColor(200, 30, 30), std::max(2.0, side / 60.0), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + dir * (radius - band * 1.2));
    p.setPen(Qt::NoPen);
    p.setBrush(m_center);
    p.drawEllipse(c, radius * 0.1, radius * 0.1);

    p.setPen(Qt::black);
    QFont vf = font();
    vf.setBold(true);
    const QString text = readingText();
    // Low in the gap between the scale's two ends, shrunk to stay clear of
    // their labels.
    const QRectF valueBox(c.x() - radius * 0.5, c.y() + radius * 0.6, radius, radius * 0.32);
    double size = std::max(7.0, side / 14.0);
    vf.setPointSizeF(size);
    // Goes down by half points and stops at 5 or just below, where a still longer text may overrun
    // the box.
    while (size > 5.0 && QFontMetricsF(vf).horizontalAdvance(text) > valueBox.width())
        vf.setPointSizeF(size -= 0.5);
    p.setFont(vf);
    p.drawText(valueBox, Qt::AlignCenter, text);
}

} // namespace zyl
