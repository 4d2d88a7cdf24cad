#pragma once
// Whether a drawn line piece passes over a box: what keeps a label clear of
// the lines of a picture.

#include <QtCore/QLineF>
#include <QtCore/QRectF>

namespace zyl {

// The segment `l` touches or crosses the rectangle `r` (an end inside it
// counts).
inline bool SegmentMeetsRect(const QLineF& l, const QRectF& r)
{
    if (!QRectF(l.p1(), l.p2()).normalized().adjusted(-0.5, -0.5, 0.5, 0.5).intersects(r))
        return false;
    if (r.contains(l.p1()) || r.contains(l.p2()))
        return true;
    const QLineF edges[4] = {{r.topLeft(), r.topRight()}, {r.topRight(), r.bottomRight()},
                             {r.bottomRight(), r.bottomLeft()}, {r.bottomLeft(), r.topLeft()}};
    for (const QLineF& e : edges)
        if (l.intersects(e, nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

} // namespace zyl
