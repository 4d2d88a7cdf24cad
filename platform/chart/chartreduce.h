#pragma once
// Per-pixel min/max reduction of long x-sorted traces, so a line of millions
// of samples is drawn from a few points per screen column.

#include <QtCore/QPointF>

#include <span>
#include <vector>

namespace zyl {

// Reduces `points` (ascending x) to what a polyline over the visible range
// [xMin, xMax] drawn `pixelWidth` columns wide needs: per column the first,
// the lowest, the highest and the last point, in their original order and
// without repeats (at most 4 per column). The last point before the range
// and the first after it are kept when the trace reaches into the range or
// crosses it, so the line runs on to the plot edges. Points with a NaN or
// infinite coordinate are skipped. An inverted or non-finite range gives
// nothing; a zero-width range (xMin == xMax) is one column.
std::vector<QPointF> ReduceMinMax(std::span<const QPointF> points, double xMin, double xMax, int pixelWidth);

// The same, appending to `out` (cleared first) so a caller can keep its buffer.
void ReduceMinMaxInto(std::span<const QPointF> points, double xMin, double xMax, int pixelWidth,
                      std::vector<QPointF>& out);

} // namespace zyl
