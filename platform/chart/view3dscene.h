#pragma once
// The 3D view's scene and its projection, without widgets: points, polylines
// and shaded quads in machine coordinates (Z up), a camera (rotation about
// the vertical axis, elevation, zoom, pan), the projection onto a screen
// rectangle, painting back to front and picking of the nearest point.
//
// The projection is orthographic: the views show machine volumes and flat
// maps where equal lengths must look equal, and no perspective keeps the
// projection, the depth order and picking simple and fast.

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QColor>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

namespace zyl {

struct Vec3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class View3DScene
{
public:
    struct Line
    {
        std::vector<Vec3> points;
        QColor colour;
        double width = 1.0;
    };
    struct Quad
    {
        std::array<Vec3, 4> corners;
        QColor colour;
    };

    void clear();

    // Returns the index of the (first) point added; picking answers these.
    int addPoint(const Vec3& p, const QColor& colour, double size = 3.0);
    int addPoints(const std::vector<Vec3>& points, const QColor& colour, double size = 3.0);
    void addLine(std::vector<Vec3> points, const QColor& colour, double width = 1.0);
    // Corners go round the quad (not criss-cross).
    void addQuad(const std::array<Vec3, 4>& corners, const QColor& colour);

    int pointCount() const { return int(m_points.size()); }
    const Vec3& point(int i) const { return m_points[size_t(i)]; }
    const std::vector<Vec3>& points() const { return m_points; }
    QRgb pointColour(int i) const { return m_pointColours[size_t(i)]; }
    float pointSize(int i) const { return m_pointSizes[size_t(i)]; }
    const std::vector<Line>& lines() const { return m_lines; }
    const std::vector<Quad>& quads() const { return m_quads; }
    bool isEmpty() const { return m_points.empty() && m_lines.empty() && m_quads.empty(); }

    // Quads first, then points and lines over them, each group back to front.
    // For marks lying on faces (measured points on a volume's sides): by
    // mean depth alone a face seen at an angle covers half of its own marks.
    void setMarksOverQuads(bool on) { m_marksOverQuads = on; }
    bool marksOverQuads() const { return m_marksOverQuads; }

    // Axis-aligned bounds of everything; false when the scene is empty.
    bool bounds(Vec3& lo, Vec3& hi) const;

private:
    void grow(const Vec3& p);

    std::vector<Vec3> m_points;
    std::vector<QRgb> m_pointColours;
    std::vector<float> m_pointSizes;
    std::vector<Line> m_lines;
    std::vector<Quad> m_quads;
    Vec3 m_lo, m_hi;
    bool m_hasBounds = false;
    bool m_marksOverQuads = false;
};

struct View3DCamera
{
    double rotation = 0.0;  // degrees about the vertical (Z) axis
    double elevation = 0.0; // degrees, positive looks down from above
    double zoom = 1.0;      // 1 fits the whole scene into the rectangle
    QPointF offset;         // pan in screen pixels

    bool operator==(const View3DCamera&) const = default;
};

// The scene projected for one camera and one target rectangle. Built once per
// camera, scene or size change; painting and picking then reuse it.
class View3DProjection
{
public:
    void update(const View3DScene& scene, const View3DCamera& camera, const QRectF& target);

    // Screen position and depth (larger is farther from the eye).
    QPointF project(const Vec3& p) const;
    double depth(const Vec3& p) const;
    // Pixels per scene unit at this zoom.
    double scale() const { return m_scale; }
    QRectF target() const { return m_target; }
    // Shade factor 0..1 for a quad: 1 faces the eye, 0 is seen edge on.
    double facing(const View3DScene::Quad& q) const;

    const std::vector<QPointF>& screenPoints() const { return m_screen; }
    // Where the scene lies in the target: the bounds of its projected
    // points, line vertices and quad corners (null for an empty scene).
    QRectF sceneRect() const;

    // The scene point nearest to `at` within `radius` pixels, or -1. Among
    // equally near points the one nearer the eye wins.
    int pick(QPointF at, double radius) const;
    // The last scene point (highest index) whose screen position lies
    // strictly within `half` pixels of `at` horizontally and vertically, or -1.
    int pickLast(QPointF at, double half) const;

    // Draws back to front into the painter (which is already set up for the
    // target rectangle's coordinates).
    void paint(QPainter& painter) const;

private:
    enum Kind : std::uint32_t { PointItem = 0, SegmentItem = 1, QuadItem = 2 };
    struct Item
    {
        float depth;
        std::uint32_t kind;
        std::uint32_t index;  // point, line or quad index
        std::uint32_t vertex; // segment start within its line
    };
    void buildGrid() const;
    template <class Visit>
    bool forEachNear(QPointF at, double r, Visit&& visit) const;

    // Above this many items painting groups lines and points by depth slab
    // (kSlabCount slabs over the depth range) instead of keeping the exact back-to-front order, and lines are
    // drawn one pixel wide without antialiasing: a wide pen costs a stroke
    // per segment, which a view of a hundred thousand segments cannot pay.
    static constexpr std::size_t kSlabItems = 20000;
    static constexpr std::size_t kSlabCount = 96;

    const View3DScene* m_scene = nullptr;
    QRectF m_target;
    double m_cosR = 1.0, m_sinR = 0.0, m_cosE = 1.0, m_sinE = 0.0;
    double m_scale = 1.0;
    Vec3 m_centre;
    QPointF m_origin;
    std::vector<QPointF> m_screen;
    std::vector<float> m_depth;
    std::vector<Item> m_order;

    // Screen-space buckets for picking, built on the first pick.
    mutable bool m_gridValid = false;
    mutable double m_cell = 16.0;
    mutable int m_cols = 0, m_rows = 0;
    mutable std::vector<std::uint32_t> m_cellStart; // m_cols * m_rows + 1
    mutable std::vector<std::uint32_t> m_cellPoints;
};

// `camera` with zoom and offset chosen so that the scene, seen from the
// camera's direction, fills `target` edge to edge along one side and sits in
// its middle. A print uses this: the fit of a zoom of 1 keeps room for any
// turn of the scene, which on paper is wasted.
View3DCamera View3DFitCamera(const View3DScene& scene, View3DCamera camera, const QRectF& target);

} // namespace zyl
