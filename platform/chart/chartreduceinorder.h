#pragma once
// Per-pixel min/max reduction of long traces whose x may fall as well as
// rise (a machine moving back and forth): the points stay in their order and
// every pass over a screen column keeps its own extremes, so no pass is lost.

#include <QtCore/QPointF>

#include <span>
#include <vector>

namespace zyl {

// Walks `points` in order and groups each stretch of consecutive points that
// fall into the same pixel column of [xMin, xMax] (drawn `pixelWidth`
// columns wide): of each stretch the first, the lowest, the highest and the
// last point are kept, in their original order and without repeats. A
// stretch outside the range on one side keeps its first and last point, so a
// line that leaves the plot and comes back (or crosses it) is still drawn to
// the edges. Points with a NaN or infinite coordinate are skipped. An
// inverted or non-finite range gives nothing; a zero-width range is one
// column. Linear in the number of points whatever their order.
void ReduceMinMaxInOrderInto(std::span<const QPointF> points, double xMin, double xMax, int pixelWidth,
                             std::vector<QPointF>& out);
std::vector<QPointF> ReduceMinMaxInOrder(std::span<const QPointF> points, double xMin, double xMax,
                                         int pixelWidth);

} // namespace zyl
