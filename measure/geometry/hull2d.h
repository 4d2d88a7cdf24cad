#pragma once
// Planar geometry of the straightness analysis: convex hull, straight lines
// in general form and the minimum zone of a point set (two parallel lines
// carried by a hull edge and its farthest hull point, and the mean line
// halfway between them).
//
// No units: every distance is in the unit of the coordinates given.
//
// Two doubles count as "the same" when they differ by at most
// max(1e-12, 1e-12 x min(|a|, |b|)) (TUtils::CompareDoubleValues). The hull's
// turn test is compared with exact zero.

#include <QtCore/QString>

#include <cmath>
#include <span>
#include <vector>

namespace zyl {

struct TDoubleCoord {
    double x = 0.0;
    double y = 0.0;

    static TDoubleCoord Point(double x, double y) { return {x, y}; }
    // "x,y" in the general number format with the program-wide decimal
    // separator.
    QString ToString() const;

    bool operator==(const TDoubleCoord&) const = default;
};

class TConvexHull2D {
public:
    // Replaces the working copy by a sorted copy of `points` (order of
    // Compare; not stable).
    void Restart(std::span<const TDoubleCoord> points);

    // Builds the hull of the working copy: counter-clockwise, starting and
    // ending with the lowest of the leftmost points; points on an edge
    // between two vertices are dropped. Every x the same: the lowest point,
    // the highest (when its y differs) and the lowest again.
    // Throws std::out_of_range (with an empty hull) on an empty working copy.
    void GenerateConvexHull2D();

    const std::vector<TDoubleCoord>& PointList() const { return FPointList; }
    const std::vector<TDoubleCoord>& ConvexHullPointList() const { return FConvexHullPointList; }

    // Ordering by x, then y, both under the tolerant comparison: -1, 0, +1.
    static int Compare(const TDoubleCoord& left, const TDoubleCoord& right);
    // Above zero when p2 lies left of the directed line p0 -> p1, zero on it.
    static double isLeft(const TDoubleCoord& p0, const TDoubleCoord& p1, const TDoubleCoord& p2)
    {
        return (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    }

private:
    std::vector<TDoubleCoord> FPointList;
    std::vector<TDoubleCoord> FConvexHullPointList;
};

// The line A*x + B*y + C = 0. All three coefficients zero stands for "no
// line"; a line through two points of the same x is that.
class TStraightLine {
public:
    TStraightLine() = default;
    TStraightLine(double a, double b, double c) : FA(a), FB(b), FC(c) {}
    TStraightLine(const TDoubleCoord& p, const TDoubleCoord& q);

    double A() const { return FA; }
    double B() const { return FB; }
    double C() const { return FC; }

    // Unsigned distance; 0 for a line whose A^2 + B^2 is the same as 0.
    double GetDistance(const TDoubleCoord& p) const
    {
        const double s = FA * FA + FB * FB;
        if (s <= 1e-12) // the same as 0
            return 0.0;
        return std::fabs(FA * p.x + FB * p.y + FC) / std::sqrt(s);
    }
    // y on the line at x; 0 when B is the same as 0.
    double GetY(double x) const;
    // Foot of the perpendicular from p; (0, 0) when A^2 + B^2 is the same as 0.
    TDoubleCoord ProjectionOfPoint(const TDoubleCoord& p) const;
    TStraightLine GetParallelStraightLineGoingThroughPoint(const TDoubleCoord& p) const;
    // p seen from the line: x = the x of its projection, y = its distance,
    // negative below the line (for B > 0), positive on or above it.
    TDoubleCoord GetTranslation(const TDoubleCoord& p) const;

    bool operator==(const TStraightLine&) const = default;

private:
    double FA = 0.0;
    double FB = 0.0;
    double FC = 0.0;
};

class TMinZone2D {
public:
    // Width reported when no zone exists (a single point, collinear points).
    static constexpr double kNoZone = 999999999.0;

    // Keeps a view of `points`: they must stay alive and unchanged until
    // Calculate returns.
    explicit TMinZone2D(std::span<const TDoubleCoord> points) : FPoints(points) {}
    // A temporary list would be gone before Calculate.
    explicit TMinZone2D(std::vector<TDoubleCoord>&&) = delete;

    // Hull, one candidate line per hull edge, the chosen line and its
    // farthest hull point, the result lines. Among the candidates the
    // narrowest wins; widths that are the same go to the earlier edge, and
    // farthest points that are the same go to the earlier hull entry.
    // Throws std::out_of_range on an empty point list.
    void Calculate();

    double MaxDistance() const { return FMaxDistance; }
    // Whether a candidate line was chosen: false for a single point or
    // collinear points, where MaxDistance keeps kNoZone.
    bool Found() const { return FFound; }
    // The chosen hull-edge line, its parallel through the farthest hull
    // point, and the line halfway between them.
    const TStraightLine& StraightLine1() const { return FStraightLine1; }
    const TStraightLine& StraightLine2() const { return FStraightLine2; }
    const TStraightLine& MeanLine() const { return FMeanLine; }

    const TConvexHull2D& ConvexHull() const { return FConvexHull; }
    // Candidate lines, one per hull edge in hull order.
    const std::vector<TStraightLine>& LineList() const { return FLineList; }
    int MaxLineId() const { return FMaxLineId; }
    int MaxPointId() const { return FMaxPointId; }

private:
    void GenerateConvexHull();
    void GenerateLines();
    void SearchMaxDistance();
    void SearchMaxDistanceAllEdges();
    void CreateParallelLines();

    std::span<const TDoubleCoord> FPoints;
    TConvexHull2D FConvexHull;
    std::vector<TStraightLine> FLineList;
    int FMaxLineId = 0;
    int FMaxPointId = 0;
    double FMaxDistance = kNoZone;
    bool FFound = false;
    TStraightLine FStraightLine1;
    TStraightLine FStraightLine2;
    TStraightLine FMeanLine;
};

} // namespace zyl
