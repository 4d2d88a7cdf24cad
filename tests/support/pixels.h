#pragma once
// Pixels of a rendered widget or chart: whether a colour was drawn near a
// point, within a tolerance that antialiasing and blending leave.

#include <QtCore/QPointF>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <cmath>
#include <cstdlib>

namespace zyl::testsupport {

// Is any pixel within `r` of `at` within `tol` of `c` in each channel?
inline bool colourNear(const QImage& img, QPointF at, QColor c, int r = 2, int tol = 60)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const QPoint p(int(std::lround(at.x())) + dx, int(std::lround(at.y())) + dy);
            if (!img.rect().contains(p))
                continue;
            const QColor q = img.pixelColor(p);
            if (std::abs(q.red() - c.red()) < tol && std::abs(q.green() - c.green()) < tol
                && std::abs(q.blue() - c.blue()) < tol)
                return true;
        }
    return false;
}

} // namespace zyl::testsupport
