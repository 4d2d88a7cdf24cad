/*
 * Paints a black area with a yellow arrowhead for the direction of travel. The setters store or
 * clear an optional direction and schedule a repaint, which takes the polygon from the current
 * size.
 */
#include "ui/controls/directionarrow.h"

#include <QtGui/QPainter>

#include <cmath>

namespace zyl {

namespace {
int px(double v)
{
    return int(std::lround(v));
}
} // namespace

// For 48 x 48 forward gives (24, 0), (48, 24), (24, 48), (30, 24); reverse has its notch at x =
// 18.
QPolygon DirectionArrowPolygon(int w, int h, bool forward)
{
    QPolygon p;
    if (forward)
        p << QPoint(px(w / 2.0), 0) << QPoint(w, px(h / 2.0)) << QPoint(px(w / 2.0), h)
          << QPoint(px(5.0 * w / 8.0), px(h / 2.0));
    else
        p << QPoint(px(w / 2.0), 0) << QPoint(0, px(h / 2.0)) << QPoint(px(w / 2.0), h)
          << QPoint(px(3.0 * w / 8.0), px(h / 2.0));
    return p;
}

TDirectionArrow::TDirectionArrow(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent must fill the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(24, 24);
}

void TDirectionArrow::setForward(bool forward)
{
    m_forward = forward;
    update();
}

void TDirectionArrow::clearDirection()
{
    m_forward.reset();
    update();
}

void TDirectionArrow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!m_forward)
        return;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 0));
    p.drawPolygon(DirectionArrowPolygon(width(), height(), *m_forward));
}

} // namespace zyl
