// The phase pictures of the off-axis wizard: the laser head on the left, the
// rotary table with the optics mounted off its axis on the right, and what
// the operator does in that phase.

#include "app/dialogs/offaxisform.h"

#include <QtCore/QLineF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>
#include <numbers>

namespace zyl {

namespace {

// How far the table is drawn turned per step; the real step (5° or 45°) is
// in the title, the picture only shows the direction.
constexpr double kDrawnStep = 30.0;

enum class TAction { Axes, Align, Rotate, Move, Read, Check, Summary };

TAction actionOf(int page)
{
    switch (page) {
    case 0: return TAction::Axes;
    case 1: return TAction::Align;
    case 2: case 6: return TAction::Rotate;
    case 3: case 7: return TAction::Move;
    case 4: case 8: return TAction::Read;
    case 5: return TAction::Check;
    default: return TAction::Summary;
    }
}

int turnsOf(int page)
{
    if (page < 2)
        return 0;
    return page < 6 ? 1 : 2;
}

void arrowHead(QPainter& p, QPointF tip, double angleDeg, double len)
{
    const double a = angleDeg * std::numbers::pi / 180.0;
    const QPointF l(tip.x() - len * std::cos(a - 0.45), tip.y() + len * std::sin(a - 0.45));
    const QPointF r(tip.x() - len * std::cos(a + 0.45), tip.y() + len * std::sin(a + 0.45));
    p.drawPolygon(QPolygonF{tip, l, r});
}

void arrow(QPainter& p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    const double ang = std::atan2(-(to.y() - from.y()), to.x() - from.x()) * 180.0 / std::numbers::pi;
    arrowHead(p, to, ang, 9.0);
}

// The optics on the table, turned by `deg` about the table's centre.
QPointF opticsAt(QPointF centre, double radius, double deg)
{
    const double a = (180.0 + deg) * std::numbers::pi / 180.0;
    return centre + QPointF(radius * std::cos(a), -radius * std::sin(a));
}

void optics(QPainter& p, QPointF at, double deg, const QColor& c)
{
    p.save();
    p.translate(at);
    p.rotate(-deg);
    p.setBrush(c);
    p.drawRect(QRectF(-9, -9, 18, 18));
    p.restore();
}

} // namespace

QPixmap OffaxisPicture(int page, QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    const QPointF table(w * 0.68, h * 0.55);
    const double tableR = std::min(w, h) * 0.3;
    const double arm = tableR * 0.55;
    const TAction action = actionOf(page);
    const double turned = turnsOf(page) * kDrawnStep;

    // Laser head with its detector.
    const QRectF head(w * 0.04, h * 0.45, w * 0.16, h * 0.2);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(220, 220, 220));
    p.drawRect(head);
    const QPointF detector(head.right(), head.center().y());
    p.setBrush(Qt::white);
    p.drawEllipse(detector, 5, 5);

    // Rotary table.
    p.setBrush(QColor(235, 235, 250));
    p.drawEllipse(table, tableR, tableR);
    p.drawLine(table - QPointF(4, 0), table + QPointF(4, 0));
    p.drawLine(table - QPointF(0, 4), table + QPointF(0, 4));

    if (action == TAction::Summary) {
        const QColor ghosts[3] = {QColor(0, 0, 255), QColor(0, 128, 0), QColor(200, 120, 0)};
        for (int k = 0; k < 3; ++k)
            optics(p, opticsAt(table, arm, k * kDrawnStep), k * kDrawnStep, ghosts[k]);
        p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
        p.drawLine(detector, table);
        return pm;
    }

    const QPointF o = opticsAt(table, arm, turned);
    // The beam: on the detector after aligning and after moving the axis,
    // missing it just after a turn.
    const bool onDetector = action != TAction::Rotate;
    p.setPen(QPen(QColor(220, 0, 0), 2));
    p.drawLine(detector, o);
    if (!onDetector) {
        p.setPen(QPen(QColor(220, 0, 0), 2, Qt::DashLine));
        p.drawLine(o, QPointF(detector.x() + 10, detector.y() - h * 0.25));
    }
    p.setPen(QPen(Qt::black, 1.5));
    optics(p, o, turned, QColor(90, 90, 90));

    p.setPen(QPen(QColor(0, 90, 200), 2));
    p.setBrush(QColor(0, 90, 200));
    switch (action) {
    case TAction::Axes:
        arrow(p, QPointF(w * 0.3, h * 0.9), QPointF(w * 0.6, h * 0.9));
        arrow(p, QPointF(w * 0.3, h * 0.9), QPointF(w * 0.3, h * 0.62));
        p.setPen(Qt::black);
        p.drawText(QPointF(w * 0.62, h * 0.93), QStringLiteral("Main"));
        p.drawText(QPointF(w * 0.32, h * 0.62), QStringLiteral("Aux"));
        break;
    case TAction::Align:
    case TAction::Check: {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(detector, 11, 11);
        p.drawEllipse(detector, 17, 17);
        break;
    }
    case TAction::Rotate: {
        p.setBrush(Qt::NoBrush);
        const QRectF arc(table.x() - tableR - 8, table.y() - tableR - 8, 2 * tableR + 16, 2 * tableR + 16);
        p.drawArc(arc, int((180.0 - 40.0) * 16), int(-80.0 * 16));
        p.setBrush(QColor(0, 90, 200));
        arrowHead(p, opticsAt(table, tableR + 8, 40.0) , 90.0 + 40.0 + 180.0, 10.0);
        break;
    }
    case TAction::Move:
        arrow(p, QPointF(w * 0.45, h * 0.9), QPointF(w * 0.85, h * 0.9));
        arrow(p, QPointF(w * 0.85, h * 0.9), QPointF(w * 0.45, h * 0.9));
        break;
    case TAction::Read: {
        p.setPen(Qt::black);
        p.setBrush(QColor(250, 250, 200));
        const QRectF box(w * 0.35, h * 0.06, w * 0.3, h * 0.16);
        p.drawRect(box);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("P = ? mm"));
        break;
    }
    case TAction::Summary:
        break;
    }
    return pm;
}

} // namespace zyl
