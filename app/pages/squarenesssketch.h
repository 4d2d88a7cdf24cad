#pragma once
// The sketch of a squareness or parallelism result: the reference lines,
// the measured line and the result text, drawn for any size on any painter
// (the pages' sketches on screen and the printed pictures).

#include "measure/straightness/squareness.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QPainter;

namespace zyl {

// The side view of the laser head beside the corner of a squareness sketch:
// its right edge 5 units left of `corner`, its middle 20 units below it (a
// unit is a pixel on screen). Returns the rectangle it covers.
QRectF PaintLaserHead(QPainter& p, QPointF corner, double unit = 1.0);

// A squareness sketch names the two axes beside their lines. The lines fill
// `target`; the texts stand clear of them. Without `texts` the lines alone.
void PaintSquarenessSketch(QPainter& p, const QRectF& target, const QString& text,
                           const TSquarenessSketch& sketch, TSquarenessKind kind, bool texts = true);

// The sketch on a page (objectName "SketchChart"): the result text inside
// it, where PaintSquarenessSketch places it.
class TSquarenessSketchView : public QWidget {
    Q_OBJECT
public:
    explicit TSquarenessSketchView(QWidget* parent = nullptr);
    void show(const QString& text, const TSquarenessSketch& sketch, TSquarenessKind kind);
    QString text() const { return m_text; }
    const TSquarenessSketch& sketch() const { return m_sketch; }
    // The sketch as on screen, drawn into `target` of any painter.
    void paintInto(QPainter& p, const QRectF& target) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text = QStringLiteral("---");
    TSquarenessSketch m_sketch;
    TSquarenessKind m_kind = TSquarenessKind::Squareness;
};

} // namespace zyl
