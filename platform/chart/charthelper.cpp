/*
 * Gives a chart its standard mouse behaviour: a cursor line, a read-out box and drag zoom. The
 * helper keeps no list of charts; it finds its tools again through Tag among the chart's own
 * tools. Entering the chart switches the cursor on, each move rewrites and shows the box, and
 * leaving hides both. The last mouse position is shared by all charts.
 */
#include "platform/chart/charthelper.h"

#include <cmath>

namespace zyl {

int TChartHelper::X = 0;
int TChartHelper::Y = 0;

// Each step checks for a null chart itself. AddCursor() leaves the cursor off; the handlers that
// switch it are set by AddAnnotation().
void TChartHelper::DefaultConfig(TChart* chart)
{
    AddCursor(chart);
    AddAnnotation(chart);
    ConfigZoom(chart);
}

void TChartHelper::AddCursor(TChart* chart)
{
    if (!chart)
        return;
    // The tool's name is built from the chart's, so the chart should have its objectName before
    // this call.
    TChartCursorTool* cur = chart->addCursorTool(chart->objectName() + QStringLiteral("CursorTool"));
    cur->setTag(Tag);
    cur->setFollowMouse(true);
    cur->setStyle(TCursorStyle::Both);
    cur->setPen(QPen(QColor(Qt::red), 1, Qt::DashLine));
    // Shown only while the mouse is over the chart.
    cur->setActive(false);
}

void TChartHelper::AddAnnotation(TChart* chart)
{
    if (!chart)
        return;
    TAnnotationTool* an = chart->addAnnotation(chart->objectName() + QStringLiteral("AnnotationTool"));
    an->setTag(Tag);
    an->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    an->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    an->setTextOffset(QPoint(5, 1));
    an->setPosition(TAnnotationPosition::PlotTopRight);
    an->setSize(QSize(ReadoutWidth, ReadoutHeight));
    an->setActive(false);
    // These assignments take the place of handlers set on the chart earlier. The move handler
    // drives the box, the enter handler the cursor, the leave handler both.
    chart->OnMouseMove = [chart](Qt::KeyboardModifiers m, int x, int y) { ChartMouseMove(chart, m, x, y); };
    chart->OnMouseEnter = [chart] { ChartMouseEnter(chart); };
    chart->OnMouseLeave = [chart] { ChartMouseLeave(chart); };
    // With the tool as context the connection ends when the tool is destroyed. An emptied chart
    // hides the box until the next mouse move.
    QObject::connect(chart, &TChart::emptied, an, [an] { an->setActive(false); });
}

void TChartHelper::ConfigZoom(TChart* chart)
{
    if (!chart)
        return;
    chart->setZoomAllowed(true);
    chart->setZoomPen(QPen(QColor(Qt::red), 1, Qt::DashLine));
}

TChartCursorTool* TChartHelper::GetCursorTool(TChart* chart)
{
    if (!chart)
        return nullptr;
    // Cursor and read-out box share one tag, so the type tells them apart; the tag passes over
    // cursor tools added by others.
    for (TChartTool* t : chart->tools())
        if (auto* c = qobject_cast<TChartCursorTool*>(t); c && c->tag() == Tag)
            return c;
    return nullptr;
}

TAnnotationTool* TChartHelper::GetReadoutTool(TChart* chart)
{
    if (!chart)
        return nullptr;
    for (TChartTool* t : chart->tools())
        if (auto* a = qobject_cast<TAnnotationTool*>(t); a && a->tag() == Tag)
            return a;
    return nullptr;
}

void TChartHelper::EnableCursor(TChart* chart, bool on)
{
    if (TChartCursorTool* c = GetCursorTool(chart))
        c->setActive(on);
}

// A sender that is no chart casts to null, which EnableCursor() turns into no action.
void TChartHelper::ChartMouseEnter(QObject* sender)
{
    EnableCursor(qobject_cast<TChart*>(sender), true);
}

void TChartHelper::ChartMouseLeave(QObject* sender)
{
    auto* chart = qobject_cast<TChart*>(sender);
    EnableCursor(chart, false);
    // The box would otherwise stay until some repaint; it belongs to the mouse.
    if (TAnnotationTool* a = GetReadoutTool(chart))
        a->setActive(false);
}

void TChartHelper::ChartMouseMove(QObject* sender, Qt::KeyboardModifiers, int x, int y)
{
    X = x;
    Y = y;
    auto* chart = qobject_cast<TChart*>(sender);
    if (!chart)
        return;
    TAnnotationTool* a = GetReadoutTool(chart);
    if (!a)
        return;
    // The text is set before the box is switched on, so it does not come up with the previous
    // position.
    a->setText(ReadoutText(chart, x, y).join(QLatin1Char('\n')));
    a->setActive(true);
}

QStringList TChartHelper::ReadoutText(const TChart* chart, int x, int y)
{
    if (!chart)
        return {};
    const TChartAxis* bx = chart->bottomAxis();
    const TChartAxis* ly = chart->leftAxis();
    // X is always read on the bottom axis and Y on the left one, whichever axes the series use.
    return {QStringLiteral("X = ") + bx->readoutText(bx->valueAtPixel(x)),
            QStringLiteral("Y = ") + ly->readoutText(ly->valueAtPixel(y))};
}

QRect TChartHelper::ReadoutRect(const TChart* chart)
{
    if (!chart)
        return {};
    for (const TChartTool* t : chart->tools())
        if (const auto* a = qobject_cast<const TAnnotationTool*>(t); a && a->tag() == Tag)
            return a->boxRect();
    // Without a tagged tool the box is worked out at its least size. A plot area with its right
    // edge at 600 and top at 20 gives a rectangle at (515, 20), 85 wide and 30 high.
    const QRectF pa = chart->plotArea();
    const int right = int(std::lround(pa.right()));
    const int top = int(std::lround(pa.top()));
    return QRect(right - ReadoutWidth, top, ReadoutWidth, ReadoutHeight);
}

} // namespace zyl
