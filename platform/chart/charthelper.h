#pragma once
// The program's standard chart interaction: a red dashed cursor that follows
// the mouse, a read-out box of the mouse position in axis units, and drag
// zoom. Used only through static members.

#include "platform/chart/chart.h"

#include <QtCore/QStringList>

namespace zyl {

class TChartHelper
{
public:
    // Tools added here carry this tag; the helper finds them by it.
    static constexpr int Tag = 12344321;
    // The read-out box's least size in pixels; it grows to hold its text.
    static constexpr int ReadoutWidth = 85;
    static constexpr int ReadoutHeight = 30;

    // Last mouse position seen over any chart, in chart pixels.
    static int X;
    static int Y;

    // AddCursor, AddAnnotation, ConfigZoom.
    static void DefaultConfig(TChart* chart);
    // A cursor tool that follows the mouse, red dashed pen, tagged.
    static void AddCursor(TChart* chart);
    // The tagged annotation (read-out box) and the chart's mouse-move, -enter
    // and -leave handlers set to ChartMouseMove, ChartMouseEnter, ChartMouseLeave.
    static void AddAnnotation(TChart* chart);
    // Drag zoom allowed, red dashed rubber band of width 1.
    static void ConfigZoom(TChart* chart);

    // The first tagged cursor tool of the chart, or nullptr (also for no chart).
    static TChartCursorTool* GetCursorTool(TChart* chart);
    // Activates or deactivates the tagged cursor when there is one (the report
    // renderer switches it off while it draws a chart into a picture).
    static void EnableCursor(TChart* chart, bool on);

    // Handlers. `sender` that is not a TChart is ignored by ChartMouseMove
    // beyond storing X and Y.
    static void ChartMouseEnter(QObject* sender);
    static void ChartMouseLeave(QObject* sender);
    static void ChartMouseMove(QObject* sender, Qt::KeyboardModifiers shift, int x, int y);

    // The two read-out lines for a pixel: "X = " + the bottom axis's read-out
    // of the value at x, "Y = " + the left axis's read-out of the value at y.
    static QStringList ReadoutText(const TChart* chart, int x, int y);
    // The read-out box's rectangle: at least 85 x 30, wide enough for its
    // text, top right corner at the plot area's top right corner.
    static QRect ReadoutRect(const TChart* chart);
    // The tagged annotation tool, or nullptr.
    static TAnnotationTool* GetReadoutTool(TChart* chart);
};

} // namespace zyl
