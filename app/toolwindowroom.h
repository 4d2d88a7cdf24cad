#pragma once
// A tool window (the simulator's) beside the main window: where it fits,
// and the room the main window makes for it where it leaves none. Pure
// functions of screen rectangles (frames throughout), so they can be
// checked without a window.

#include <QtCore/QList>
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

// Where a tool window of `size` (its frame) goes first, in screen
// coordinates, beside the main window `owner` (its frame) on the usable
// screen area `screen`: right of it, else left, below or above, whichever
// has room. With no room beside it (a maximised main window), the place
// inside `screen` that covers the least of the `first` controls (screen
// rectangles: the page the operator meets first), then touches the fewest
// of the `others` (one list a page), then covers the least of them, then of
// the main window.
QPoint ToolWindowFirstPlace(QRect screen, QRect owner, QSize size, const QList<QRect>& first,
                            const QList<QList<QRect>>& others);

// The screen rectangles of what an operator works with in `window` (buttons,
// edits, lists, readings, the menu bar): those around the pages' stack and
// those `page` shows, laid out as it is even while another page is on
// screen. With `page` null, the page on screen's.
QList<QRect> OperatorControls(const QWidget& window, const QWidget* page);


} // namespace zyl
