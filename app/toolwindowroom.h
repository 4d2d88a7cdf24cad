#pragma once
// A tool window (the simulator's) beside the main window: where it fits,
// and the room the main window makes for it where it leaves none. Pure
// functions of screen rectangles (frames throughout), so they can be
// checked without a window.

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>

#include <optional>

class QWidget;

namespace zyl {

// The first place beside `owner` (right, left, below, above, level with
// its top or left edge) where a tool window of `size` lies whole on
// `screen`; none when the main window leaves no such room.
std::optional<QPoint> ToolWindowBeside(QRect screen, QRect owner, QSize size);

// Room made for a tool window on a screen where its main window leaves
// none: the main window takes the screen's left part, the tool window the
// strip right of it, level with its top. The strip is as wide as the tool
// window asks, narrowed to what the main window's minimum leaves but not
// below the tool window's own minimum; its height is the tool window's,
// cut to the screen's. None when the two minimums do not fit side by side.
struct TToolWindowRoom {
    QRect owner;
    QRect tool;
};
std::optional<TToolWindowRoom> RoomForToolWindow(QRect screen, QSize ownerMinimum, QSize tool,
                                                 QSize toolMinimum);

// A main window that gave a tool window room left its maximised state or
// its size for it. While it keeps the geometry it was given (`given`, its
// client area), the settings store the layout it had before, so the
// operator's choice outlives the simulator.
struct TLentLayout {
    bool maximised = false;
    QSize normalSize;
    QRect given;
};
void SetLentLayout(QWidget& window, const std::optional<TLentLayout>& layout);
std::optional<TLentLayout> LentLayout(const QWidget& window);

} // namespace zyl
