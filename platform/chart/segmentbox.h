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

// The shortest distance between two segments (0 where they cross).
inline double SegmentDistance(const QLineF& a, const QLineF& b)
{
    if (a.intersects(b, nullptr) == QLineF::BoundedIntersection)
        return 0.0;
    const auto toSegment = [](const QPointF& p, const QLineF& l) {
        const QPointF d = l.p2() - l.p1();
        const double len2 = d.x() * d.x() + d.y() * d.y();
        double t = len2 > 0.0 ? QPointF::dotProduct(p - l.p1(), d) / len2 : 0.0;
        t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
        return QLineF(p, l.p1() + d * t).length();
    };
    double m = toSegment(a.p1(), b);
    for (double v : {toSegment(a.p2(), b), toSegment(b.p1(), a), toSegment(b.p2(), a)})
        m = v < m ? v : m;
    return m;
}

} // namespace zyl
