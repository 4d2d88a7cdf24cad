/*
 * Walks a straightness run from start towards end in either direction, the sign being derived from
 * the two positions.
 */
#include "core/geometry_types.h"

#include "core/utils.h"

namespace zyl {

int TStraightnessDistanceCoordinate::DirectionSign() const
{
    return StartPosition > EndPosition ? -1 : 1;
}

double TStraightnessDistanceCoordinate::GetPositionOfPoint(int n) const
{
    // Interval is a plain step length: start 100, end 0, step 10 puts point 3 at 70.
    return StartPosition + DirectionSign() * Interval * n;
}

bool TStraightnessDistanceCoordinate::IsPointReachedEndPosition(int n) const
{
    const double pos = GetPositionOfPoint(n);
    return DirectionSign() > 0
        ? TUtils::CompareDoubleValues(pos, EndPosition, TDoubleRelationship::GreaterOrEqual)
        : TUtils::CompareDoubleValues(pos, EndPosition, TDoubleRelationship::LessOrEqualValue);
}

} // namespace zyl
