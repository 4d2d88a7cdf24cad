#pragma once
// The minimum zone of a point set in space: the two parallel planes that hold
// every point at the smallest separation, and the mean plane halfway between.
//
// Coordinates: x and y span the measured surface, z is the elevation (the
// deviation). A flatness map whose chart holds the deviation in its y value
// passes (chart x, chart z, chart y).
//
// Only planes that are not vertical count (a vertical plane says nothing
// about the elevation). Among those the zone is exact: the width of a convex
// set is smallest either where a vertex faces a facet or where two edges face
// each other, so the search takes every facet with its farthest vertex and
// every pair of edges whose normal cones meet in opposite directions, not the
// facets alone (a twisted surface would come out up to twice too wide).

#include "core/geometry_types.h"
#include "measure/geometry/hull3d.h"

#include <span>
#include <string>

namespace zyl {

// The plane normal . p + d = 0 with a unit normal pointing up (normal.z > 0).
struct TZonePlane {
    TPoint3d normal{0.0, 0.0, 1.0};
    double d = 0.0;

    // Positive above the plane.
    double signedDistance(const TPoint3d& p) const;
    // The plane's elevation over (x, y).
    double zAt(double x, double y) const;
};

struct TMinZone3D {
    enum class Status {
        Found,
        NoPoints,    // empty input
        Vertical,    // the points lie on a vertical line or in a vertical plane: no zone qualifies
        HullFailed,  // bad input or a hull error (see error)
    };
    // What decided the zone.
    enum class Support {
        None,
        Flat,         // the points have no volume: width 0 up to round-off
        VertexFacet,  // a hull facet and the vertex farthest from it
        EdgeEdge,     // two hull edges facing each other
    };

    Status status = Status::NoPoints;
    Support support = Support::None;
    double width = 0.0;  // upper.d and lower.d apart, in the units of the input
    TZonePlane lower;    // every point lies on or above it
    TZonePlane upper;    // every point lies on or below it
    TZonePlane mean;
    std::string error;

    bool found() const { return status == Status::Found; }
};

TMinZone3D MinimumZone3D(std::span<const TPoint3d> points);
// The same over a hull already built from `points`.
TMinZone3D MinimumZone3D(const THull3D& hull, std::span<const TPoint3d> points);

} // namespace zyl
