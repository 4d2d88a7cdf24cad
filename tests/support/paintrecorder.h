#pragma once
// What a drawing paints, in order: a paint device whose engine keeps every
// line, filled rectangle and word (with the box its font gives it) in
// device coordinates instead of pixels. A picture recorded for a report
// (RecordReportDrawing) is played into it, so a test sees where the
// drawing put its labels and its lines.

#include "platform/chart/segmentbox.h"
#include "platform/report/reportmodel.h"
#include "platform/report/reportpaint.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPicture>
#include <QtGui/QTextItem>

#include <climits>
#include <cmath>
#include <variant>

namespace zyl::testsupport {

struct TPaintedLine {
    QLineF line;
    QColor colour;
};

struct TPaintedText {
    QString text;
    QRectF box; // ascent to descent, advance wide
    double pointSize = 0; // the font it is painted in
};

struct TPaintedFill {
    QRectF rect;
    QColor colour;
};

// One painted item: a straight line piece, an opaque fill or a text.
using TPaintedItem = std::variant<TPaintedLine, TPaintedFill, TPaintedText>;

class TPaintRecorder : public QPaintDevice {
public:
    explicit TPaintRecorder(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QList<TPaintedItem>& items() const { return m_engine.items; }

    QList<TPaintedText> texts() const
    {
        QList<TPaintedText> out;
        for (const TPaintedItem& i : items())
            if (const auto* t = std::get_if<TPaintedText>(&i))
                out << *t;
        return out;
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return int(m_size.width() * 25.4 / ReportDrawingDpi());
        case PdmHeightMM: return int(m_size.height() * 25.4 / ReportDrawingDpi());
        // The recorded picture's own resolution: played back one to one.
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return ReportDrawingDpi();
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return QPaintDevice::metric(m);
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        // The painter's own state at each call: a picture played back sets
        // it through the painter, whatever the engine is told.
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawLines(const QLineF* lines, int count) override
        {
            if (pen().style() == Qt::NoPen)
                return;
            for (int i = 0; i < count; ++i)
                items << TPaintedLine{transform().map(lines[i]), pen().color()};
        }
        void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
        {
            QPolygonF poly;
            for (int i = 0; i < count; ++i)
                poly << points[i];
            shape(transform().map(poly), mode != PolylineMode);
        }
        void drawPath(const QPainterPath& path) override
        {
            for (const QPolygonF& poly : transform().map(path).toSubpathPolygons())
                shape(poly, true);
        }
        void drawRects(const QRectF* rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                shape(transform().map(QPolygonF(rects[i])), true);
        }
        void drawRects(const QRect* rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                shape(transform().map(QPolygonF(QRectF(rects[i]))), true);
        }
        void drawTextItem(const QPointF& p, const QTextItem& textItem) override
        {
            const QFontMetricsF fm(textItem.font());
            const QRectF box(p.x(), p.y() - fm.ascent(), fm.horizontalAdvance(textItem.text()), fm.height());
            items << TPaintedText{textItem.text(), transform().mapRect(box), textItem.font().pointSizeF()};
        }

        QList<TPaintedItem> items;

    private:
        // An opaque filled rectangle is a fill; any other shape its outline.
        void shape(const QPolygonF& poly, bool closed)
        {
            const QBrush b = painter()->brush();
            const QRectF r = poly.boundingRect();
            double area = 0;
            for (qsizetype i = 0; i < poly.size(); ++i)
                area += poly[i].x() * poly[(i + 1) % poly.size()].y() - poly[(i + 1) % poly.size()].x() * poly[i].y();
            if (closed && b.style() == Qt::SolidPattern && b.color().alpha() == 255 && !r.isEmpty()
                && std::abs(std::abs(area) / 2 - r.width() * r.height()) < 0.01 * r.width() * r.height()) {
                items << TPaintedFill{r, b.color()};
                return;
            }
            outline(poly, closed);
        }
        void outline(const QPolygonF& poly, bool closed)
        {
            if (pen().style() == Qt::NoPen || poly.size() < 2)
                return;
            for (qsizetype i = 0; i + 1 < poly.size(); ++i)
                items << TPaintedLine{QLineF(poly[i], poly[i + 1]), pen().color()};
            if (closed && poly.first() != poly.last())
                items << TPaintedLine{QLineF(poly.last(), poly.first()), pen().color()};
        }
        QPen pen() const { return painter()->pen(); }
        QTransform transform() const { return painter()->combinedTransform(); }
    };

    QSize m_size;
    mutable Engine m_engine;
};

// What a report drawing paints, played back in order.
inline QList<TPaintedItem> paintedItems(const TReportVector& drawing)
{
    TPaintRecorder rec(drawing.size.toSize());
    {
        QPainter p(&rec);
        p.drawPicture(QPointF(0, 0), drawing.commands);
    }
    return rec.items();
}

// Whether line `l` passes through `r` (an end inside or a side crossed).
inline bool lineCrosses(const QLineF& l, const QRectF& r) { return SegmentMeetsRect(l, r); }

inline bool isLight(const QColor& c) { return c.lightness() > 200; }

// The texts something runs through where it shows, each with the first such
// thing: a line or a dark fill (a point) painted before the text unless a
// light fill painted between them covers the text, and anything but text
// painted after it. `shrink` pixels of a text's box may be touched.
inline QStringList textsCrossed(const QList<TPaintedItem>& items, double shrink = 0.5)
{
    QStringList crossed;
    for (qsizetype t = 0; t < items.size(); ++t) {
        const auto* text = std::get_if<TPaintedText>(&items[t]);
        if (!text || text->text.trimmed().isEmpty())
            continue;
        const QRectF box = text->box.adjusted(shrink, shrink, -shrink, -shrink);
        for (qsizetype i = 0; i < items.size(); ++i) {
            QString what;
            if (const auto* line = std::get_if<TPaintedLine>(&items[i])) {
                if (lineCrosses(line->line, box))
                    what = QStringLiteral("line (%1, %2)-(%3, %4)")
                               .arg(line->line.x1(), 0, 'f', 0)
                               .arg(line->line.y1(), 0, 'f', 0)
                               .arg(line->line.x2(), 0, 'f', 0)
                               .arg(line->line.y2(), 0, 'f', 0);
            } else if (const auto* fill = std::get_if<TPaintedFill>(&items[i])) {
                if (fill->rect.intersects(box) && (i > t || !isLight(fill->colour)))
                    what = QStringLiteral("fill (%1, %2) %3 x %4")
                               .arg(fill->rect.left(), 0, 'f', 0)
                               .arg(fill->rect.top(), 0, 'f', 0)
                               .arg(fill->rect.width(), 0, 'f', 0)
                               .arg(fill->rect.height(), 0, 'f', 0);
            }
            if (what.isEmpty())
                continue;
            bool covered = false;
            for (qsizetype f = i + 1; f < t && !covered; ++f)
                if (const auto* fill = std::get_if<TPaintedFill>(&items[f]))
                    covered = isLight(fill->colour) && fill->rect.contains(box);
            if (!covered) {
                crossed << QStringLiteral("\"%1\" at (%2, %3) by %4")
                               .arg(text->text)
                               .arg(box.left(), 0, 'f', 0)
                               .arg(box.top(), 0, 'f', 0)
                               .arg(what);
                break;
            }
        }
    }
    return crossed;
}

} // namespace zyl::testsupport
