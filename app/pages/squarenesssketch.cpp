#include "app/pages/squarenesssketch.h"

#include "core/language.h"
#include "platform/chart/segmentbox.h"

#include <QtCore/QLineF>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>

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

namespace {

// Where the sketch's coordinates (−100..100 across, 0..100 up) lie in a
// picture, with room around for the texts and below a squareness corner for
// the laser head.
struct TSketchFrame {
    QRectF target;
    double unit = 1.0;
    double margin = 20.0;
    double width = 0.0;
    double height = 0.0;
    QFont small;
    QPointF at(QPointF v) const
    {
        return QPointF(target.left() + margin + (v.x() + 100.0) / 200.0 * width,
                       target.top() + margin + (100.0 - v.y()) / 100.0 * height);
    }
};

using TSegments = std::vector<std::pair<QPointF, QPointF>>;

// The names of the two axes beside their lines, shown while the reference
// has points (squareness only). Returns the rectangles they cover.
std::vector<QRectF> SketchChartBeforeDrawChart(QPainter& p, const TSketchFrame& f, const TSquarenessSketch& sketch,
                                               double gap)
{
    std::vector<QRectF> captions;
    if (sketch.reference.empty())
        return captions;
    const QFontMetricsF sm(f.small, p.device());
    p.setFont(f.small);
    p.setPen(Qt::black);
    // Under the reference axis, from its corner on.
    const QPointF corner = f.at({-60, 0});
    const QString reference = L("sqrReferenceAxis", "reference axis");
    const QRectF under(corner.x(), corner.y() + gap, sm.horizontalAdvance(reference) + 2, sm.height());
    p.drawText(under, Qt::AlignLeft | Qt::AlignTop, reference);
    captions.push_back(under);
    // Left of both upright lines, along them.
    double left = corner.x();
    for (const QPointF& v : {f.at(sketch.measured[0]), f.at(sketch.measured[1]), f.at({-60, 100})})
        left = std::min(left, v.x());
    const QString second = L("sqrSecondAxis", "second axis");
    p.save();
    const double along = sm.horizontalAdvance(second);
    captions.push_back(QRectF(left - gap - sm.height(), f.target.top() + f.margin + f.height / 2 - along / 2,
                              sm.height(), along));
    p.translate(left - gap - sm.descent(), f.target.top() + f.margin + f.height / 2);
    p.rotate(-90);
    p.drawText(QPointF(-sm.horizontalAdvance(second) / 2, 0), second);
    p.restore();
    return captions;
}

// The result text in blue, bold "Segoe UI" of 18 points (24 pixels on
// screen) with its top left at (width / 2 − 100, height / 2 − the height of
// "XXXX"), somewhat smaller where it would run off the picture there; where a
// line or a name runs through that place, the first place on a grid over the
// sketch that none does, in a smaller font where the text finds no room. Then the laser head below a squareness corner.
void SketchChartAfterDraw(QPainter& p, const TSketchFrame& f, const QString& text, const TSegments& lines,
                          std::vector<QRectF> captions, bool squareness, double gap)
{
    if (squareness)
        captions.push_back(PaintLaserHead(p, f.at({-60, 0}), f.unit));
    const QRectF& target = f.target;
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
    QFont font(QStringLiteral("Segoe UI"));
    font.setBold(true);
    const int full = int(std::lround(24 * f.unit));
    auto next = [](int px) { return px > 12 ? px * 5 / 6 : px - 1; };
    auto at = [&](int px) {
        font.setPixelSize(px);
        const QFontMetricsF fm(font, p.device());
        const QSizeF size(fm.horizontalAdvance(text) + 2.0, fm.height());
        return QRectF(QPointF(target.left() + target.width() / 2 - 100.0 * f.unit,
                              target.top() + target.height() / 2 - fm.height()),
                      size);
    };
    // Its own place first, a little smaller where it runs off the picture;
    // only then elsewhere.
    QRectF place;
    bool placed = false;
    for (int px = full; px >= std::max(8, full * 2 / 3) && !placed; px = next(px)) {
        place = at(px);
        placed = clear(place);
    }
    for (int px = full; px >= 8 && !placed; px = next(px)) {
        place = at(px);
        for (int row = 0; row <= 12 && !placed; ++row)
            for (int col = 0; col <= 24 && !placed; ++col) {
                const QRectF r(QPointF(target.left() + f.margin + col * (f.width - place.width()) / 24.0,
                                       target.top() + f.margin + row * (f.height - place.height()) / 12.0),
                               place.size());
                if (clear(r)) {
                    place = r;
                    placed = true;
                }
            }
    }
    p.setFont(font);
    p.setPen(Qt::blue);
    p.drawText(place, Qt::AlignLeft | Qt::AlignTop, text);
}

} // namespace

void PaintSquarenessSketch(QPainter& p, const QRectF& target, const QString& text, const TSquarenessSketch& sketch,
                           TSquarenessKind kind, bool texts)
{
    p.save();
    p.fillRect(target, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    TSketchFrame f;
    f.target = target;
    // Line widths and fonts grow with the picture, so a printed sketch reads
    // as the one on screen.
    f.unit = std::max(1.0, std::min(target.width() / 400.0, target.height() / 250.0));
    f.small = p.font();
    f.small.setPixelSize(int(std::lround(12 * f.unit)));
    const QFontMetricsF sm(f.small, p.device());
    f.margin = std::max(20.0 * f.unit, sm.height() * 1.6);
    // The laser head stands below the corner of a squareness sketch: room
    // under the reference axis for it, texts or not, so the lines lie alike.
    const bool squareness = kind == TSquarenessKind::Squareness;
    const double below = squareness ? std::max(f.margin, 29.0 * f.unit) : f.margin;
    f.width = target.width() - 2 * f.margin;
    f.height = target.height() - f.margin - below;
    const double pen = 3.0 * f.unit;
    // The reference lines (blue, in the order their points come; a point
    // that is not a number breaks the line) and the measured line (red,
    // dashed), both 3 wide.
    const QPen SketchReferenceSeries(Qt::blue, pen);
    const QPen SketchSeries(Qt::red, pen, Qt::DashLine);
    TSegments lines;
    for (std::size_t i = 1; i < sketch.reference.size(); ++i) {
        const QPointF a = sketch.reference[i - 1];
        const QPointF b = sketch.reference[i];
        if (!std::isnan(a.x()) && !std::isnan(b.x()))
            lines.emplace_back(f.at(a), f.at(b));
    }
    p.setPen(SketchReferenceSeries);
    for (const auto& [a, b] : lines)
        p.drawLine(a, b);
    if (!sketch.reference.empty()) {
        lines.emplace_back(f.at(sketch.measured[0]), f.at(sketch.measured[1]));
        p.setPen(SketchSeries);
        p.drawLine(lines.back().first, lines.back().second);
    }
    if (texts) {
        const double gap = pen / 2.0 + 4.0 * f.unit;
        std::vector<QRectF> captions;
        if (squareness)
            captions = SketchChartBeforeDrawChart(p, f, sketch, gap);
        SketchChartAfterDraw(p, f, text, lines, std::move(captions), squareness, gap);
    }
    p.restore();
}

TSquarenessSketchView::TSquarenessSketchView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SketchChart"));
    setMinimumSize(200, 150);
}

void TSquarenessSketchView::show(const QString& text, const TSquarenessSketch& s, TSquarenessKind kind)
{
    m_text = text;
    m_sketch = s;
    m_kind = kind;
    update();
}

void TSquarenessSketchView::paintInto(QPainter& p, const QRectF& target) const
{
    PaintSquarenessSketch(p, target, m_text, m_sketch, m_kind);
}

void TSquarenessSketchView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintInto(p, QRectF(rect()));
}

} // namespace zyl
