/*
 * Works out where a beam's point, cross and arrow go on a chart reaching from -R to R on both
 * axes. BeamMarks starts with all three hidden, then places either the point and cross or the
 * arrow.
 */
#include "service/alignment.h"

#include <cmath>

namespace zyl {

bool BeamInside(double x, double y, TAlignmentRange range)
{
    // Written so that NaN compares outside.
    return x >= -range.R && x <= range.R && y >= -range.R && y <= range.R;
}

TCrossSpan CalculateCrossCoordinate(double c, TAlignmentRange range)
{
    // The far end mirrors the near edge about c: with R = 2000, c = 500 gives -2000 to 3000, whose
    // middle is 500.
    if (c >= 0.0)
        return {-range.R, 2.0 * c + range.R};
    return {2.0 * c - range.R, range.R};
}

namespace {

double clampArrowEnd(double v, TAlignmentRange range)
{
    // Only a coordinate beyond the edge is pulled in: with R = 2000, 2500 becomes 1600, but 1900
    // stays.
    if (v < -range.R)
        return -range.arrowClamp();
    if (v > range.R)
        return range.arrowClamp();
    return v;
}

} // namespace

TBeamMarks BeamMarks(double x, double y, TAlignmentRange range)
{
    const double h = range.hidden();
    TBeamMarks m;
    m.point = QPointF(h, h);
    m.cross = TCrossRect{h, h, h, h};
    m.arrow = TArrowLine{QPointF(h, h), QPointF(h, h)};
    if (!std::isfinite(x) || !std::isfinite(y))
        return m;
    m.inside = BeamInside(x, y, range);
    if (m.inside) {
        m.point = QPointF(x, y);
        const TCrossSpan sx = CalculateCrossCoordinate(x, range);
        const TCrossSpan sy = CalculateCrossCoordinate(y, range);
        m.cross = TCrossRect{sx.from, sx.to, sy.from, sy.to};
    } else {
        m.arrow = TArrowLine{QPointF(0.0, 0.0), QPointF(clampArrowEnd(x, range), clampArrowEnd(y, range))};
    }
    return m;
}

TAlignmentScale AlignmentScale(int s)
{
    return TAlignmentScale{5 * s, 2 * s, 8 * s};
}

} // namespace zyl
