/*
 * Turns a painted ring by a timer: start shows it and runs the timer, every tick calls advance,
 * which moves rotation_ and asks for a repaint, and paintEvent draws the arcs from that angle.
 * stop ends the ticks and hides the ring.
 */
#include "ui/controls/turningring.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace zyl {

TTurningRing::TTurningRing(QWidget* parent) : QWidget(parent)
{
    timer_.setInterval(IntervalMs);
    connect(&timer_, &QTimer::timeout, this, &TTurningRing::advance);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TTurningRing::start()
{
    rotation_ = 0.0;
    show();
    if (parentWidget())
        raise(); // over the chart it turns on
    timer_.start();
    update();
}

void TTurningRing::stop()
{
    timer_.stop();
    rotation_ = 0.0;
    hide();
}

void TTurningRing::advance()
{
    // fmod keeps the sign of its first argument, so 0 - 8 gives -8 and is lifted to 352. A full
    // turn takes 45 steps of 30 ms, about 1.35 s.
    rotation_ = std::fmod(rotation_ + StepDeg, 360.0);
    if (rotation_ < 0.0)
        rotation_ += 360.0;
    update();
}

void TTurningRing::setRingColor(const QColor& c)
{
    colour_ = c;
    update();
}

void TTurningRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double outer = std::max(0.0, std::min(width(), height()) / 2.0 - 1.0);
    const double inner = outer * Hole;
    const QPointF c = QRectF(rect()).center();
    const QRectF outerBox(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerBox(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
    // Slices 1 : 5 : 1 : 5 of the ring; only the two short ones are painted,
    // the long ones stay the background.
    for (int k = 0; k < 2; ++k) {
        const double start = rotation_ + k * 180.0;
        const double span = 30.0;
        QPainterPath path;
        path.arcMoveTo(outerBox, start);
        path.arcTo(outerBox, start, span);
        // Back along the inner edge; arcTo joins the two arcs with a straight line, and closing
        // the path adds the other end.
        path.arcTo(innerBox, start + span, -span);
        path.closeSubpath();
        p.fillPath(path, colour_);
    }
}

} // namespace zyl
