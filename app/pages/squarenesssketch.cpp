#include "app/pages/squarenesssketch.h"

#include "core/language.h"
#include "platform/chart/segmentbox.h"

#include <QtCore/QLineF>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace zyl {

QRectF PaintLaserHead(QPainter& p, QPointF corner, double unit)
{
    const QSizeF head(40.0 * unit, 14.0 * unit);
    const QRectF body(QPointF(corner.x() - 5.0 * unit - head.width(), corner.y() + 20.0 * unit - head.height() / 2),
                      head);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 32, 40), 1.0 * unit));
    p.setBrush(QColor(60, 64, 78));
    p.drawRoundedRect(body, 3.0 * unit, 3.0 * unit);
    // The beam leaves on the right, toward the corner.
    p.setPen(QPen(QColor(90, 0, 0), 1.0 * unit));
    p.setBrush(QColor(220, 30, 30));
    p.drawEllipse(QPointF(body.right() - 5.0 * unit, body.center().y()), 2.5 * unit, 2.5 * unit);
    p.restore();
    return body;
}

void PaintSquarenessSketch(QPainter& p, const QRectF& target, const QString& text, const TSquarenessSketch& sketch,
                           TSquarenessKind kind, bool texts)
{
    p.save();
    p.fillRect(target, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    // Line widths and fonts grow with the picture, so a printed sketch reads
    // as the one on screen.
    const double unit = std::max(1.0, std::min(target.width() / 400.0, target.height() / 250.0));
    QFont small = p.font();
    small.setPixelSize(int(std::lround(12 * unit)));
    const QFontMetricsF sm(small, p.device());
    const double m = std::max(20.0 * unit, sm.height() * 1.6);
    // The laser head stands below the corner of a squareness sketch: room
    // under the reference axis for it, texts or not, so the lines lie alike.
    const bool squareness = kind == TSquarenessKind::Squareness;
    const double below = squareness ? std::max(m, 29.0 * unit) : m;
    const double w = target.width() - 2 * m;
    const double h = target.height() - m - below;
    auto at = [&](QPointF v) {
        return QPointF(target.left() + m + (v.x() + 100.0) / 200.0 * w, target.top() + m + (100.0 - v.y()) / 100.0 * h);
    };
    const double pen = 3.0 * unit;
    std::vector<std::pair<QPointF, QPointF>> lines;
    for (std::size_t i = 1; i < sketch.reference.size(); ++i) {
        const QPointF a = sketch.reference[i - 1];
        const QPointF b = sketch.reference[i];
        if (!std::isnan(a.x()) && !std::isnan(b.x()))
            lines.emplace_back(at(a), at(b));
    }
    p.setPen(QPen(Qt::blue, pen));
    for (const auto& [a, b] : lines)
        p.drawLine(a, b);
    if (!sketch.reference.empty()) {
        lines.emplace_back(at(sketch.measured[0]), at(sketch.measured[1]));
        p.setPen(QPen(Qt::red, pen, Qt::DashLine));
        p.drawLine(lines.back().first, lines.back().second);
    }
    if (!texts) {
        p.restore();
        return;
    }
    const double gap = pen / 2.0 + 4.0 * unit;
    std::vector<QRectF> captions;
    if (squareness) {
        captions.push_back(PaintLaserHead(p, at({-60, 0}), unit));
    }
    if (squareness && !sketch.reference.empty()) {
        p.setFont(small);
        p.setPen(Qt::black);
        // Under the reference axis, from its corner on.
        const QPointF corner = at({-60, 0});
        const QString reference = L("sqrReferenceAxis", "reference axis");
        const QRectF under(corner.x(), corner.y() + gap, sm.horizontalAdvance(reference) + 2, sm.height());
        p.drawText(under, Qt::AlignLeft | Qt::AlignTop, reference);
        captions.push_back(under);
        // Left of both upright lines, along them.
        double left = corner.x();
        for (const QPointF& v : {at(sketch.measured[0]), at(sketch.measured[1]), at({-60, 100})})
            left = std::min(left, v.x());
        const QString second = L("sqrSecondAxis", "second axis");
        p.save();
        const double along = sm.horizontalAdvance(second);
        captions.push_back(QRectF(left - gap - sm.height(), target.top() + m + h / 2 - along / 2, sm.height(), along));
        p.translate(left - gap - sm.descent(), target.top() + m + h / 2);
        p.rotate(-90);
        p.drawText(QPointF(-sm.horizontalAdvance(second) / 2, 0), second);
        p.restore();
    }
    auto clear = [&](const QRectF& r) {
        if (!target.contains(r))
            return false;
        const QRectF room = r.adjusted(-gap, -gap, gap, gap);
        for (const QRectF& c : captions)
            if (room.intersects(c))
                return false;
        for (const auto& [a, b] : lines)
            if (SegmentMeetsRect(QLineF(a, b), room))
                return false;
        return true;
    };
    // The usual place first (a little left of the middle, above it), else
    // the first place on a grid over the sketch that no line runs through;
    // a smaller font where the text finds no room.
    QFont f(QStringLiteral("Segoe UI"));
    f.setBold(true);
    QRectF place;
    for (int px = int(std::lround(24 * unit)); px >= 8; px = px > 12 ? px * 5 / 6 : px - 1) {
        f.setPixelSize(px);
        const QFontMetricsF fm(f, p.device());
        const QSizeF size(fm.horizontalAdvance(text) + 2.0, fm.height());
        place = QRectF(QPointF(target.left() + target.width() / 2 - 100.0 * unit,
                               target.top() + target.height() / 2 - 2 * size.height()),
                       size);
        if (clear(place))
            break;
        bool found = false;
        for (int row = 0; row <= 12 && !found; ++row)
            for (int col = 0; col <= 24 && !found; ++col) {
                const QRectF r(QPointF(target.left() + m + col * (w - size.width()) / 24.0,
                                       target.top() + m + row * (h - size.height()) / 12.0),
                               size);
                if (clear(r)) {
                    place = r;
                    found = true;
                }
            }
        if (found)
            break;
    }
    p.setFont(f);
    p.setPen(Qt::blue);
    p.drawText(place, Qt::AlignLeft | Qt::AlignTop, text);
    p.restore();
}

} // namespace zyl
