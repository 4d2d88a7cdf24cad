/*
 * Stores points, lines and quads with their bounding box, and projects them in parallel, without
 * perspective, onto a target rectangle. View3DProjection::update() does the work once per camera
 * or size: it sets the scale, computes the screen place of each point and sorts points, line
 * segments and quads into one list, farthest first. paint() then draws that list back to front, so
 * nearer items cover farther ones, while pick() and pickLast() search the same screen places
 * through a grid built at the first query. The projection keeps a pointer to the scene and indices
 * into it, so the scene must outlive it, and an edit calls for another update().
 */
#include "platform/chart/view3dscene.h"

#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zyl {

namespace {

// Share of the shorter side the fitted scene takes, leaving a margin.
constexpr double kFitShare = 0.9;
// Brightness of a quad seen edge on; one facing the eye keeps its colour.
constexpr double kAmbient = 0.35;

// Scales the colour by a factor from 0.35 to 1 and leaves its opacity alone: at facing 0.5 the
// factor is 0.35 + 0.65 * 0.5 = 0.675, so a red of 200 becomes 135.
QColor shaded(const QColor& c, double facing)
{
    const double k = kAmbient + (1.0 - kAmbient) * std::clamp(facing, 0.0, 1.0);
    return QColor(int(std::lround(c.red() * k)), int(std::lround(c.green() * k)),
                  int(std::lround(c.blue() * k)), c.alpha());
}

} // namespace

// ---------------------------------------------------------------- scene

void View3DScene::clear()
{
    m_points.clear();
    m_pointColours.clear();
    m_pointSizes.clear();
    m_lines.clear();
    m_quads.clear();
    m_hasBounds = false;
}

// Widens the bounding box to take in p. A point with a coordinate that is not finite is left out,
// as it would spoil the centre and scale of the whole view. The box does not shrink until clear().
void View3DScene::grow(const Vec3& p)
{
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return;
    if (!m_hasBounds) {
        m_lo = m_hi = p;
        m_hasBounds = true;
        return;
    }
    m_lo = {std::min(m_lo.x, p.x), std::min(m_lo.y, p.y), std::min(m_lo.z, p.z)};
    m_hi = {std::max(m_hi.x, p.x), std::max(m_hi.y, p.y), std::max(m_hi.z, p.z)};
}

int View3DScene::addPoint(const Vec3& p, const QColor& colour, double size)
{
    // The three vectors run in parallel: entry i of each belongs to point i, so they must grow
    // together.
    m_points.push_back(p);
    m_pointColours.push_back(colour.rgba());
    m_pointSizes.push_back(float(size));
    grow(p);
    return int(m_points.size()) - 1;
}

// The points take consecutive indices from the returned one on; an empty list returns the index
// the next point will get.
int View3DScene::addPoints(const std::vector<Vec3>& points, const QColor& colour, double size)
{
    const int first = int(m_points.size());
    m_points.insert(m_points.end(), points.begin(), points.end());
    m_pointColours.insert(m_pointColours.end(), points.size(), colour.rgba());
    m_pointSizes.insert(m_pointSizes.end(), points.size(), float(size));
    for (const Vec3& p : points)
        grow(p);
    return first;
}

void View3DScene::addLine(std::vector<Vec3> points, const QColor& colour, double width)
{
    // The box has to grow before the move below empties the list.
    for (const Vec3& p : points)
        grow(p);
    m_lines.push_back({std::move(points), colour, width});
}

void View3DScene::addQuad(const std::array<Vec3, 4>& corners, const QColor& colour)
{
    for (const Vec3& p : corners)
        grow(p);
    m_quads.push_back({corners, colour});
}

bool View3DScene::bounds(Vec3& lo, Vec3& hi) const
{
    if (!m_hasBounds)
        return false;
    lo = m_lo;
    hi = m_hi;
    return true;
}

// ----------------------------------------------------------- projection

void View3DProjection::update(const View3DScene& scene, const View3DCamera& camera,
                              const QRectF& target)
{
    m_scene = &scene;
    m_target = target;
    constexpr double toRad = std::numbers::pi / 180.0;
    m_cosR = std::cos(camera.rotation * toRad);
    m_sinR = std::sin(camera.rotation * toRad);
    m_cosE = std::cos(camera.elevation * toRad);
    m_sinE = std::sin(camera.elevation * toRad);

    // The fit uses the bounding sphere, so turning the scene never changes
    // its size on screen.
    Vec3 lo, hi;
    double radius = 1.0;
    m_centre = {};
    if (scene.bounds(lo, hi)) {
        m_centre = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
        const double dx = hi.x - lo.x, dy = hi.y - lo.y, dz = hi.z - lo.z;
        // Half the box's diagonal. A box of 6 by 8 by 0 has radius 5; in a target of 400 by 300 at
        // zoom 1 the scale is 300 * 0.9 / 10 = 27 pixels per unit.
        radius = std::sqrt(dx * dx + dy * dy + dz * dz) / 2;
        // A single point, or several at one place, has no extent; radius 1 avoids a division by
        // zero.
        if (!(radius > 0.0))
            radius = 1.0;
    }
    const double side = std::max(1.0, std::min(target.width(), target.height()));
    const double zoom = camera.zoom > 0.0 ? camera.zoom : 1.0;
    m_scale = side * kFitShare / (2.0 * radius) * zoom;
    m_origin = target.center() + camera.offset;

    const auto& pts = scene.points();
    m_screen.resize(pts.size());
    m_depth.resize(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        m_screen[i] = project(pts[i]);
        m_depth[i] = float(depth(pts[i]));
    }

    m_order.clear();
    m_order.reserve(pts.size() + scene.quads().size() + 64);
    // Items whose depth is not finite stay out of the list: they have no place on screen, and a
    // NaN would break the ordering std::sort relies on. They keep their entry in m_screen, which
    // is indexed by point number.
    for (size_t i = 0; i < pts.size(); ++i)
        if (std::isfinite(m_depth[i]))
            m_order.push_back({m_depth[i], PointItem, std::uint32_t(i), 0});
    const auto& lines = scene.lines();
    for (size_t l = 0; l < lines.size(); ++l) {
        const auto& lp = lines[l].points;
        // Lines are sorted piece by piece, each at the mean depth of its ends, so one line can
        // pass both behind and in front of a face. Writing v + 1 < size keeps an empty line from
        // wrapping round below zero. A vertex that is not finite drops the pieces on both its
        // sides and leaves a gap.
        for (size_t v = 0; v + 1 < lp.size(); ++v) {
            const float d = float((depth(lp[v]) + depth(lp[v + 1])) / 2);
            if (std::isfinite(d))
                m_order.push_back({d, SegmentItem, std::uint32_t(l), std::uint32_t(v)});
        }
    }
    const auto& quads = scene.quads();
    for (size_t q = 0; q < quads.size(); ++q) {
        // A quad has one place in the order, the mean depth of its corners, and is drawn whole
        // there.
        double d = 0.0;
        for (const Vec3& c : quads[q].corners)
            d += depth(c);
        if (std::isfinite(d))
            m_order.push_back({float(d / 4), QuadItem, std::uint32_t(q), 0});
    }
    // Farthest first. At equal depth faces go under lines and lines under
    // points, so marks lying on a face stay visible when it faces the eye.
    const bool quadsFirst = scene.marksOverQuads();
    // With marksOverQuads() set, the quads all come before the points and lines, so the list as a
    // whole is no longer sorted by depth, only each of its two parts. Index and vertex settle the
    // remaining ties, so equal scenes draw alike and the pieces of a line at one depth stay in
    // sequence.
    std::sort(m_order.begin(), m_order.end(), [quadsFirst](const Item& a, const Item& b) {
        if (quadsFirst && (a.kind == QuadItem) != (b.kind == QuadItem))
            return a.kind == QuadItem;
        if (a.depth != b.depth)
            return a.depth > b.depth;
        if (a.kind != b.kind)
            return a.kind > b.kind;
        if (a.index != b.index)
            return a.index < b.index;
        return a.vertex < b.vertex;
    });
    m_gridValid = false;
}

// Turns p about the vertical z axis through the centre, then tilts it by the elevation. At
// elevation 0 the view is from the side and z points up the screen; at 90 it is from above and the
// turned y does. The height is subtracted because pixel rows count downwards.
QPointF View3DProjection::project(const Vec3& p) const
{
    const double qx = p.x - m_centre.x, qy = p.y - m_centre.y, qz = p.z - m_centre.z;
    const double x1 = qx * m_cosR - qy * m_sinR;
    const double y1 = qx * m_sinR + qy * m_cosR;
    const double up = y1 * m_sinE + qz * m_cosE;
    return {m_origin.x() + m_scale * x1, m_origin.y() - m_scale * up};
}

// Distance from the scene's centre along the line of sight, in scene units: larger is farther,
// negative is in front of the centre. Zoom and offset do not enter. At elevation 90 it is -qz, so
// higher points are nearer.
double View3DProjection::depth(const Vec3& p) const
{
    const double qx = p.x - m_centre.x, qy = p.y - m_centre.y, qz = p.z - m_centre.z;
    const double y1 = qx * m_sinR + qy * m_cosR;
    return y1 * m_cosE - qz * m_sinE;
}

// The cosine of the angle between the face's normal and the line of sight, without its sign: 1 for
// a face seen square on, 0 for one seen edge on or without area.
double View3DProjection::facing(const View3DScene::Quad& q) const
{
    const Vec3 &a = q.corners[0], &b = q.corners[1], &c = q.corners[2], &d = q.corners[3];
    // Normal from the two diagonals: robust for slightly non-planar quads.
    const Vec3 u{c.x - a.x, c.y - a.y, c.z - a.z};
    const Vec3 v{d.x - b.x, d.y - b.y, d.z - b.z};
    const Vec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(len > 0.0))
        return 0.0;
    // Viewing direction in scene coordinates; the light sits at the eye and
    // both sides of a face are lit alike.
    const Vec3 dir{m_cosE * m_sinR, m_cosE * m_cosR, -m_sinE};
    // dir has length 1 and follows the same formula as depth(); a change to the turning there has
    // to be made here too.
    return std::abs(n.x * dir.x + n.y * dir.y + n.z * dir.z) / len;
}

// The box around the projected places of points, line vertices and quad corners. Point sizes and
// line widths do not count, so marks at the rim can reach beyond it.
QRectF View3DProjection::sceneRect() const
{
    if (!m_scene)
        return {};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    const auto grow = [&](const QPointF& s) {
        if (!std::isfinite(s.x()) || !std::isfinite(s.y()))
            return;
        x0 = std::min(x0, s.x());
        y0 = std::min(y0, s.y());
        x1 = std::max(x1, s.x());
        y1 = std::max(y1, s.y());
    };
    for (const QPointF& s : m_screen)
        grow(s);
    for (const auto& l : m_scene->lines())
        for (const Vec3& v : l.points)
            grow(project(v));
    for (const auto& q : m_scene->quads())
        for (const Vec3& c : q.corners)
            grow(project(c));
    // Still inverted when no finite place was met. A single point passes and gives a rectangle of
    // zero size.
    if (x1 < x0)
        return {};
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// Measures the scene at zoom 1 without offset, then derives the zoom and offset that make its
// drawn extent fill the target; rotation and elevation stay. Unlike the bounding sphere fit of
// update(), the result depends on the angles and leaves no margin.
View3DCamera View3DFitCamera(const View3DScene& scene, View3DCamera camera, const QRectF& target)
{
    camera.zoom = 1.0;
    camera.offset = QPointF();
    if (scene.isEmpty() || target.isEmpty())
        return camera;
    View3DProjection p;
    p.update(scene, camera, target);
    const QRectF r = p.sceneRect();
    // The projection scales about the target's centre (plus the offset).
    double k = 0.0;
    if (r.width() > 0.0)
        k = target.width() / r.width();
    // The tighter side decides. A scene without width is fitted by its height alone, and the other
    // way round; with neither, k stays 0 and becomes 1 below.
    if (r.height() > 0.0)
        k = k > 0.0 ? std::min(k, target.height() / r.height()) : target.height() / r.height();
    if (!(k > 0.0) || !std::isfinite(k))
        k = 1.0;
    camera.zoom = k;
    // Zooming by k also multiplies the distance of the drawn middle from the target's centre. If
    // the middle lies at 220, the centre at 200 and k is 2, it would move to 240, so the offset is
    // (200 - 220) * 2 = -40.
    camera.offset = (target.center() - r.center()) * k;
    return camera;
}

// Sorts the point numbers by grid cell with a counting sort: the points of cell c end up in
// m_cellPoints from m_cellStart[c] up to, but not including, m_cellStart[c + 1]. For points in
// cells 0, 2 and 2 of three cells, the counts 0, 1, 0, 2 add up to the starts 0, 1, 1, 3.
void View3DProjection::buildGrid() const
{
    m_gridValid = true;
    // The extra column takes points exactly on the right edge, which contains() accepts: at a
    // width of ten cells they fall in column 10, the eleventh.
    m_cols = std::max(1, int(std::ceil(m_target.width() / m_cell)) + 1);
    m_rows = std::max(1, int(std::ceil(m_target.height() / m_cell)) + 1);
    const size_t cells = size_t(m_cols) * size_t(m_rows);
    m_cellStart.assign(cells + 1, 0);
    // The value cells, one past the last cell, marks a point that is in no cell.
    std::vector<std::uint32_t> cellOf(m_screen.size(), std::uint32_t(cells));
    for (size_t i = 0; i < m_screen.size(); ++i) {
        const QPointF& s = m_screen[i];
        if (!m_target.contains(s))
            continue; // not on screen: cannot be under the mouse
        const int cx = int((s.x() - m_target.left()) / m_cell);
        const int cy = int((s.y() - m_target.top()) / m_cell);
        if (cx < 0 || cy < 0 || cx >= m_cols || cy >= m_rows)
            continue;
        cellOf[i] = std::uint32_t(cy * m_cols + cx);
        // Counted one place further on, so that the running sum below turns counts into starts.
        ++m_cellStart[cellOf[i] + 1];
    }
    for (size_t c = 0; c < cells; ++c)
        m_cellStart[c + 1] += m_cellStart[c];
    m_cellPoints.resize(m_cellStart[cells]);
    // A copy of the starts serves as write positions, since m_cellStart itself must stay as it is
    // for the lookups.
    std::vector<std::uint32_t> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    for (size_t i = 0; i < m_screen.size(); ++i)
        if (cellOf[i] < cells)
            m_cellPoints[fill[cellOf[i]]++] = std::uint32_t(i);
}

// Calls `visit` with every point in the grid cells within `r` of `at`; false
// when there is nothing to pick from or the place is not a number.
template <class Visit>
bool View3DProjection::forEachNear(QPointF at, double r, Visit&& visit) const
{
    // Written as !(r >= 0.0) so that a NaN radius is turned away along with a negative one.
    if (!m_scene || m_screen.empty() || !(r >= 0.0) || !std::isfinite(r) || !std::isfinite(at.x()) ||
        !std::isfinite(at.y()))
        return false;
    if (!m_gridValid)
        buildGrid();
    const auto cellIndex = [this](double v, double origin, int count) {
        // A place outside the target is moved to the nearest border cell. Together with whole
        // cells being visited, this means a visitor also gets points beyond r and has to test the
        // distance itself.
        return std::clamp(int(std::floor((v - origin) / m_cell)), 0, count - 1);
    };
    const int x0 = cellIndex(at.x() - r, m_target.left(), m_cols);
    const int x1 = cellIndex(at.x() + r, m_target.left(), m_cols);
    const int y0 = cellIndex(at.y() - r, m_target.top(), m_rows);
    const int y1 = cellIndex(at.y() + r, m_target.top(), m_rows);
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx) {
            const size_t c = size_t(cy) * size_t(m_cols) + size_t(cx);
            for (std::uint32_t k = m_cellStart[c]; k < m_cellStart[c + 1]; ++k)
                visit(m_cellPoints[k]);
        }
    return true;
}

// The nearest point within the radius, a point exactly on it included: the best distance starts at
// the radius itself, and best < 0 lets the first equal one in. Among points equally far from the
// mouse the one nearer the eye wins, which is the one drawn on top.
int View3DProjection::pick(QPointF at, double radius) const
{
    int best = -1;
    double bestD2 = radius * radius;
    forEachNear(at, radius, [&](std::uint32_t i) {
        const double dx = m_screen[i].x() - at.x(), dy = m_screen[i].y() - at.y();
        const double d2 = dx * dx + dy * dy;
        if (d2 < bestD2 || (d2 == bestD2 && (best < 0 || m_depth[i] < m_depth[size_t(best)]))) {
            best = int(i);
            bestD2 = d2;
        }
    });
    return best;
}

int View3DProjection::pickLast(QPointF at, double half) const
{
    if (!(half > 0.0))
        return -1;
    int last = -1;
    forEachNear(at, half, [&](std::uint32_t i) {
        // Cells are visited by row and column, not by point number, so the highest number has to
        // be kept explicitly.
        if (std::abs(m_screen[i].x() - at.x()) < half && std::abs(m_screen[i].y() - at.y()) < half)
            last = std::max(last, int(i));
    });
    return last;
}

void View3DProjection::paint(QPainter& painter) const
{
    if (!m_scene)
        return;
    painter.save();
    const auto& lines = m_scene->lines();
    const auto& quads = m_scene->quads();
    const bool antialias = painter.testRenderHint(QPainter::Antialiasing);

    const auto drawPoints = [&](const std::vector<QRectF>& rects, QRgb colour) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colour));
        painter.drawRects(rects.data(), int(rects.size()));
        painter.setRenderHint(QPainter::Antialiasing, antialias);
    };
    const auto drawSegments = [&](const std::vector<QLineF>& segs, const View3DScene::Line& line, bool thin) {
        // A pen of width 0 is one device pixel wide at any painter scale.
        QPen pen(line.colour, thin ? 0.0 : line.width);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLines(segs.data(), int(segs.size()));
    };
    const auto drawQuad = [&](const View3DScene::Quad& q) {
        QPolygonF poly;
        for (const Vec3& c : q.corners)
            poly << project(c);
        const QColor c = shaded(q.colour, facing(q));
        // Outlined in its own colour: no hairline gaps between faces.
        painter.setPen(QPen(c, 0));
        painter.setBrush(c);
        painter.drawPolygon(poly);
    };
    const auto pointRect = [&](std::uint32_t index, float size) {
        const QPointF& s = m_screen[index];
        return QRectF(s.x() - size / 2, s.y() - size / 2, size, size);
    };
    const auto segment = [&](const Item& it) {
        const auto& lp = lines[it.index].points;
        return QLineF(project(lp[it.vertex]), project(lp[it.vertex + 1]));
    };

    if (m_order.size() > kSlabItems) {
        // Large views: lines and points in thin depth slabs, each slab as
        // each line's segments in one call and then each point style in one
        // call. Order inside a slab is lost, which a slab this thin never
        // shows; a face ends a slab.
        float nearest = m_order.front().depth, farthest = nearest;
        // All items are scanned, because with the quads sorted first the ends of the list need not
        // be the nearest and farthest ones.
        for (const Item& it : m_order) {
            nearest = std::min(nearest, it.depth);
            farthest = std::max(farthest, it.depth);
        }
        const float window = (farthest - nearest) / float(kSlabCount);
        std::vector<std::vector<QLineF>> perLine(lines.size());
        std::vector<std::uint32_t> touched;
        struct PointGroup {
            QRgb colour;
            float size;
            std::vector<QRectF> rects;
        };
        std::vector<PointGroup> groups;
        for (std::size_t a = 0; a < m_order.size();) {
            if (m_order[a].kind == QuadItem) {
                // Faces keep their exact place: they hide what lies behind.
                drawQuad(quads[m_order[a].index]);
                ++a;
                continue;
            }
            std::size_t b = a;
            // Item a itself always passes, its difference being 0, so each round moves on by at
            // least one item even when the window is 0.
            while (b < m_order.size() && m_order[b].kind != QuadItem &&
                   m_order[a].depth - m_order[b].depth <= window)
                ++b;
            touched.clear();
            // Only the rectangles go; the groups and their memory serve the next slab again.
            for (PointGroup& g : groups)
                g.rects.clear();
            for (std::size_t i = a; i < b; ++i) {
                const Item& it = m_order[i];
                if (it.kind == SegmentItem) {
                    auto& v = perLine[it.index];
                    if (v.empty())
                        touched.push_back(it.index);
                    v.push_back(segment(it));
                } else {
                    const QRgb colour = m_scene->pointColour(int(it.index));
                    const float size = m_scene->pointSize(int(it.index));
                    auto g = std::find_if(groups.begin(), groups.end(), [&](const PointGroup& x) {
                        return x.colour == colour && x.size == size;
                    });
                    if (g == groups.end()) {
                        groups.push_back({colour, size, {}});
                        g = groups.end() - 1;
                    }
                    g->rects.push_back(pointRect(it.index, size));
                }
            }
            // Lines go before points, so that within a slab the points stay on top.
            for (std::uint32_t l : touched) {
                painter.setRenderHint(QPainter::Antialiasing, false);
                drawSegments(perLine[l], lines[l], true);
                painter.setRenderHint(QPainter::Antialiasing, antialias);
                // Emptied here because an empty list is what tells the next slab that the line is
                // not yet in touched.
                perLine[l].clear();
            }
            for (const PointGroup& g : groups)
                if (!g.rects.empty())
                    drawPoints(g.rects, g.colour);
            a = b;
        }
        painter.restore();
        return;
    }

    std::vector<QRectF> rects;
    std::vector<QLineF> segs;
    size_t i = 0;
    while (i < m_order.size()) {
        const Item& it = m_order[i];
        if (it.kind == PointItem) {
            // One run of equally styled points in one call: the per-point
            // cost must stay tiny for views with a hundred thousand points.
            const QRgb colour = m_scene->pointColour(int(it.index));
            const float size = m_scene->pointSize(int(it.index));
            rects.clear();
            // The run ends at the first item of another kind, colour or size, so batching does not
            // change the drawing order.
            for (; i < m_order.size() && m_order[i].kind == PointItem &&
                   m_scene->pointColour(int(m_order[i].index)) == colour &&
                   m_scene->pointSize(int(m_order[i].index)) == size;
                 ++i)
                rects.push_back(pointRect(m_order[i].index, size));
            drawPoints(rects, colour);
        } else if (it.kind == SegmentItem) {
            segs.clear();
            // Pieces of one line that follow each other in depth order go out together at the
            // line's full width; another item between them starts a new call.
            for (; i < m_order.size() && m_order[i].kind == SegmentItem &&
                   m_order[i].index == it.index;
                 ++i)
                segs.push_back(segment(m_order[i]));
            drawSegments(segs, lines[it.index], false);
        } else {
            drawQuad(quads[it.index]);
            ++i;
        }
    }
    painter.restore();
}

} // namespace zyl
