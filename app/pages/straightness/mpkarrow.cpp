/*
 * Draws a picture near the chart's bottom edge under one point of a series and lets the mouse drag
 * it from point to point. A press inside the picture starts the drag, moves choose the nearest
 * point, and the release calls the callback. A move changes just the point's index; the next Paint
 * turns it into a position and renews the rectangle that presses are tested against. The chart and
 * the points are borrowed and must outlive their use here.
 */
#include "app/pages/straightness/mpkarrow.h"

#include "platform/chart/chart.h"

#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <cmath>
#include <limits>

namespace zyl {

namespace {

// The picture's top edge lies this far above the chart's bottom edge.
constexpr int kFromBottom = 25;

} // namespace

TMPKArrow::TMPKArrow(const QPixmap& picture, TMPKArrowProc proc, TChart* chart, const QVector<QPointF>* points)
    : FPNG(picture), FChart(chart), FLineSeries(points), FMPKArrowProc(std::move(proc))
{
    updateRect();
}

void TMPKArrow::updateRect() { FPosRect = QRect(FLeft, FTop, FPNG.width(), FPNG.height()); }

void TMPKArrow::SetLeft(int left)
{
    FLeft = left;
    updateRect();
}

void TMPKArrow::SetTop(int top)
{
    FTop = top;
    updateRect();
}

void TMPKArrow::MouseDown(int x, int y)
{
    if (FPosRect.contains(x, y))
        FIsDrag = true;
}

bool TMPKArrow::MouseMove(int x, int y)
{
    if (!FIsDrag || !FChart)
        return false;
    // True tells the caller that the point was chosen anew and a repaint is due.
    FPointId = GetNearestPointId(FChart->valueAt(QPointF(x, y)).x());
    return true;
}

void TMPKArrow::MouseUp(int, int)
{
    const bool byl = FIsDrag;
    // Cleared before the callback, which thus finds the drag already over.
    FIsDrag = false;
    if (byl && FMPKArrowProc)
        FMPKArrowProc();
}

int TMPKArrow::GetNearestPointId(double xValue) const
{
    if (!FLineSeries || FLineSeries->isEmpty())
        return 0;
    const int n = int(FLineSeries->size());
    // The visible points: those within the bottom axis's range.
    int first = -1, last = -1;
    if (FChart) {
        const double od = FChart->bottomAxis()->minimum(), do_ = FChart->bottomAxis()->maximum();
        for (int i = 0; i < n; ++i) {
            const double x = (*FLineSeries)[i].x();
            if (x < od || x > do_)
                continue;
            // With x in rising order, first to last spans just the visible points.
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // With no chart or no point in range, the whole series is searched.
    if (first < 0)
        first = 0;
    if (last < 0 || last >= n)
        last = n - 1;
    int best = 0;
    double najmniejsza = std::numeric_limits<double>::infinity();
    for (int i = first; i <= last; ++i) {
        const double d = std::abs(xValue - (*FLineSeries)[i].x());
        // Strictly less, so the earlier point wins a tie: for x = 15 between points at 10 and 20,
        // the one at 10.
        if (d < najmniejsza) {
            najmniejsza = d;
            best = i;
        }
    }
    return best;
}

void TMPKArrow::Paint(QPainter* painter)
{
    if (!FChart)
        return;
    FTop = FChart->viewport()->height() - kFromBottom;
    if (FPointId != -1 && FLineSeries && FPointId >= 0 && FPointId < FLineSeries->size()) {
        // A position that is not finite can't be converted to int, so the arrow then keeps its
        // last left edge.
        const double px = FChart->pixelOf((*FLineSeries)[FPointId]).x();
        // Centres the picture: px = 100.7 and a width of 11 give 100 - 5 = 95, covering pixels 95
        // to 105.
        if (std::isfinite(px))
            FLeft = int(std::trunc(px)) - FPNG.width() / 2;
    }
    updateRect();
    if (FVisible && painter)
        painter->drawPixmap(FLeft, FTop, FPNG);
}

QPixmap TMPKArrow::DefaultPicture()
{
    QPixmap pm(11, 16);
    // A new pixmap's contents are undefined until filled.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::red);
    // Head up, then the shaft.
    p.drawPolygon(QPolygonF({QPointF(5.5, 0), QPointF(11, 7), QPointF(0, 7)}));
    p.drawRect(QRectF(3.5, 7, 4, 9));
    return pm;
}

TMPKArrowLayer::TMPKArrowLayer(QWidget* viewport) : QWidget(viewport)
{
    setObjectName(QStringLiteral("ProstoliniowoscStrzalkiLayer"));
    // Mouse events pass through to the widget beneath, so the layer itself starts no drag.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(viewport->rect());
}

void TMPKArrowLayer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (TMPKArrow* a : m_arrows)
        a->Paint(&p);
}

} // namespace zyl
