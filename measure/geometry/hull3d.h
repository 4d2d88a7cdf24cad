#pragma once
// The convex hull of a point set in space, built by Qhull (reentrant library)
// and kept in our own small form: the hull's vertices, its facets (convex
// polygons with an outward unit normal and an offset), the vertex ids of
// every facet in order and the facet across each of its edges, and the edges
// with the two facets that meet there.
//
// Qhull merges facets that round-off leaves nearly coplanar, so a facet may
// have more than three vertices; a point may lie within round-off outside
// its facet's plane. Input with no volume (fewer than four distinct points,
// all points on one line or in one plane) is no hull: it is reported as flat,
// with the points that span it, and never handed to Qhull.

#include "core/geometry_types.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace zyl {

struct THullFacet {
    TPoint3d normal;      // unit, outward
    double offset = 0.0;  // normal . p + offset: signed distance of p from the plane, negative inside
    int first = 0;        // where the facet's vertices and neighbours start
    int count = 0;        // how many vertices (and edges) the facet has
};

// An edge a-b of the hull. It runs a -> b in the vertex order of facet
// `left` and b -> a in that of facet `right`.
struct THullEdge {
    int a = 0;
    int b = 0;
    int left = 0;
    int right = 0;
};

class THull3D {
public:
    enum class Status {
        Empty,   // no points
        Solid,   // a hull with volume
        Flat,    // no volume: see flatRank()
        Failed,  // bad input or a Qhull error: see error()
    };

    // Builds the hull of `points`. Never throws for bad input: a non-finite
    // coordinate or a Qhull error gives Status::Failed with its message
    // (also logged).
    static THull3D build(std::span<const TPoint3d> points);
    // The same with further Qhull options appended to the ones used (tests
    // use it to make Qhull fail).
    static THull3D build(std::span<const TPoint3d> points, const char* extraOptions);

    Status status() const { return m_status; }
    bool isSolid() const { return m_status == Status::Solid; }
    const std::string& error() const { return m_error; }

    // How many independent directions the points span: 0 (one point,
    // repeated or not), 1 (a line), 2 (a plane), 3 (a solid). -1 when empty
    // or failed.
    int flatRank() const { return m_rank; }
    // Input ids of the points that span the set: the first flatRank() + 1
    // are meaningful (the first point, the point farthest from it, the one
    // farthest from their line, the one farthest from their plane).
    const std::array<int, 4>& spanIds() const { return m_span; }

    // Input ids of the hull's vertices, ascending.
    const std::vector<int>& vertexIds() const { return m_vertexIds; }
    const std::vector<THullFacet>& facets() const { return m_facets; }
    // Input ids of a facet's vertices, counter-clockwise seen from outside.
    std::span<const int> facetVertices(int facet) const;
    // The facet across each edge of `facet`: entry k lies across the edge
    // from vertex k to vertex k + 1 (the last to the first).
    std::span<const int> facetNeighbours(int facet) const;
    const std::vector<THullEdge>& edges() const { return m_edges; }

private:
    Status m_status = Status::Empty;
    std::string m_error;
    int m_rank = -1;
    std::array<int, 4> m_span{0, 0, 0, 0};
    std::vector<int> m_vertexIds;
    std::vector<THullFacet> m_facets;
    std::vector<int> m_facetVertexIds;
    std::vector<int> m_facetNeighbourIds;
    std::vector<THullEdge> m_edges;

    friend struct THull3DBuilder;
};

} // namespace zyl
