/*
 * Checks how a 3D scene lands on a flat target and how a screen position finds its point again. A
 * test builds a scene, calls update() on a projection with that scene, a camera and a target, and
 * then reads positions, depth, scale, facing or picks from it. The expected numbers come from
 * plain geometry or, for picking among many points, from a linear search. A new camera or scene
 * takes effect through another update(), so one projection can serve several cases.
 */
#include "platform/chart/view3dscene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

using namespace zyl;

namespace {

// A box 2 x 4 x 4 around the origin: its bounding sphere has radius 3, so a
// 600 x 600 target fits it at 0.9 * 600 / 6 = 90 pixels per unit.
View3DScene boxScene()
{
    View3DScene s;
    s.addPoint({-1, -2, -2}, Qt::black);
    s.addPoint({1, 2, 2}, Qt::black);
    return s;
}

const QRectF kTarget(0, 0, 600, 600);

} // namespace

TEST(View3DProjection, ProjectsKnownPointsForCameraSettings)
{
    struct Case
    {
        const char* what;
        View3DCamera camera;
        Vec3 p;
        // Screen pixels, with y growing downwards, and a depth in scene units that is smaller the
        // nearer the point is to the viewer.
        double sx, sy, depth;
    };
    const double r2 = std::sqrt(2.0);
    // Zoom multiplies the 90 pixels per unit and pan is added afterwards in pixels: with zoom 2
    // and pan (10, -20), x = 1 lands at 300 + 180 + 10 = 490 and y at 300 - 20 = 280.
    const std::vector<Case> cases = {
        {"right of centre", {0, 0, 1, {}}, {1, 0, 0}, 390, 300, 0},
        {"above centre", {0, 0, 1, {}}, {0, 0, 1}, 300, 210, 0},
        {"front is near", {0, 0, 1, {}}, {0, -1, 0}, 300, 300, -1},
        {"turned 90: +x goes back", {90, 0, 1, {}}, {1, 0, 0}, 300, 300, 1},
        {"turned 90: front goes right", {90, 0, 1, {}}, {0, -1, 0}, 390, 300, 0},
        {"turned 45: diagonal goes back", {45, 0, 1, {}}, {1, 1, 0}, 300, 300, r2},
        {"from above: back is up", {0, 90, 1, {}}, {0, 1, 0}, 300, 210, 0},
        {"from above: top is near", {0, 90, 1, {}}, {0, 0, 1}, 300, 300, -1},
        {"from below: top is far", {0, -90, 1, {}}, {0, 0, 1}, 300, 300, 1},
        {"zoom and pan", {0, 0, 2, {10, -20}}, {1, 0, 0}, 490, 280, 0},
        {"zoom about centre", {0, 0, 0.5, {}}, {0, 0, -2}, 300, 390, 0},
    };
    const View3DScene scene = boxScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        View3DProjection p;
        p.update(scene, c.camera, kTarget);
        const QPointF s = p.project(c.p);
        EXPECT_NEAR(s.x(), c.sx, 1e-9);
        EXPECT_NEAR(s.y(), c.sy, 1e-9);
        EXPECT_NEAR(p.depth(c.p), c.depth, 1e-9);
    }
}

// The tight fit for paper: the scene as seen from the camera's direction
// touches two opposite sides of the target and sits in its middle, whatever
// the camera's own zoom and pan, for lines and quads as for points.
TEST(View3DProjection, FitCameraFillsTheTargetAlongOneSide)
{
    struct Case
    {
        const char* what;
        View3DCamera camera;
        QRectF target;
        // True when the width is the side that limits the fit. From the front the scene is 300
        // wide and 200 high, so a 900 x 300 target allows factors 3 and 1.5; the smaller one wins
        // and the height fills.
        bool widthFills;
    };
    const std::vector<Case> cases = {
        {"front, wide target", {0, 0, 0.7, {25, -40}}, QRectF(10, 20, 900, 300), false},
        {"front, tall target", {0, 0, 1, {}}, QRectF(0, 0, 200, 800), true},
        {"turned and from above", {-30, 20, 3, {}}, QRectF(50, 0, 600, 580), true},
    };
    View3DScene scene;
    scene.addLine({{0, 0, 0}, {300, 0, 0}, {300, 300, 0}}, Qt::blue);
    scene.addQuad({{{0, 0, 200}, {300, 0, 200}, {300, 300, 200}, {0, 300, 200}}}, Qt::red);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fitted camera goes back through an ordinary update(), so its zoom and pan must be
        // right relative to the projection's own default fit.
        const View3DCamera fitted = View3DFitCamera(scene, c.camera, c.target);
        EXPECT_DOUBLE_EQ(fitted.rotation, c.camera.rotation);
        EXPECT_DOUBLE_EQ(fitted.elevation, c.camera.elevation);
        View3DProjection p;
        p.update(scene, fitted, c.target);
        const QRectF r = p.sceneRect();
        EXPECT_NEAR(r.center().x(), c.target.center().x(), 1e-6);
        EXPECT_NEAR(r.center().y(), c.target.center().y(), 1e-6);
        if (c.widthFills) {
            EXPECT_NEAR(r.width(), c.target.width(), 1e-6);
            EXPECT_LE(r.height(), c.target.height() + 1e-6);
        } else {
            EXPECT_NEAR(r.height(), c.target.height(), 1e-6);
            EXPECT_LE(r.width(), c.target.width() + 1e-6);
        }
    }
    // Nothing to fit: the camera's direction, zoom 1, no pan.
    const View3DCamera empty = View3DFitCamera(View3DScene(), {10, 20, 5, {3, 4}}, QRectF(0, 0, 100, 100));
    EXPECT_EQ(empty, (View3DCamera{10, 20, 1, {}}));
}

TEST(View3DProjection, FitKeepsSizeWhenTurningAndCentresOffsetScenes)
{
    View3DScene s;
    s.addPoint({100, 200, 300}, Qt::black);
    s.addPoint({102, 204, 304}, Qt::black);
    View3DProjection a, b;
    a.update(s, {0, 0, 1, {}}, QRectF(0, 0, 800, 600));
    // Same scene and target, other angles: the scale comes from the bounding sphere, which looks
    // equally large from any direction.
    b.update(s, {37, 61, 1, {}}, QRectF(0, 0, 800, 600));
    EXPECT_DOUBLE_EQ(a.scale(), 90.0); // 0.9 * 600 / (2 * 3)
    EXPECT_DOUBLE_EQ(a.scale(), b.scale());
    // The middle of the two points, which has to land in the middle of the target although the
    // scene lies far from the origin.
    const QPointF c = b.project({101, 202, 302});
    EXPECT_NEAR(c.x(), 400, 1e-9);
    EXPECT_NEAR(c.y(), 300, 1e-9);
    // Every point stays inside the target at any angle.
    for (const QPointF& p : b.screenPoints())
        EXPECT_TRUE(QRectF(0, 0, 800, 600).contains(p));
}

TEST(View3DProjection, EmptyAndDegenerateScenesProjectSafely)
{
    View3DScene empty;
    View3DProjection p;
    p.update(empty, {}, kTarget);
    EXPECT_EQ(p.pick({300, 300}, 10), -1);
    View3DScene one;
    one.addPoint({5, 5, 5}, Qt::red);
    p.update(one, {}, kTarget);
    // A single point has a bounding sphere of radius 0, so dividing the target size by it would
    // give an infinite scale.
    EXPECT_TRUE(std::isfinite(p.scale()));
    EXPECT_EQ(p.pick({300, 300}, 1), 0);
}

TEST(View3DProjection, QuadFacingFollowsTheCamera)
{
    View3DScene s;
    s.addQuad({Vec3{-1, -1, -1}, Vec3{1, -1, -1}, Vec3{1, -1, 1}, Vec3{-1, -1, 1}}, Qt::red);
    const auto& q = s.quads()[0];
    View3DProjection p;
    p.update(s, {0, 0, 1, {}}, kTarget);
    // Facing is the cosine of the angle between the quad's normal and the view: 1 head on, 0 edge
    // on, 0.5 at 60 degrees, whether turned or tilted.
    EXPECT_NEAR(p.facing(q), 1.0, 1e-12);
    p.update(s, {90, 0, 1, {}}, kTarget);
    EXPECT_NEAR(p.facing(q), 0.0, 1e-12);
    p.update(s, {60, 0, 1, {}}, kTarget);
    EXPECT_NEAR(p.facing(q), 0.5, 1e-12);
    p.update(s, {0, 60, 1, {}}, kTarget);
    EXPECT_NEAR(p.facing(q), 0.5, 1e-12);
}

TEST(View3DProjection, PickFindsNearestPointWithinRadius)
{
    // The points added below lie within the box, so the bounding sphere and the 90 pixels per unit
    // stay as they were.
    View3DScene s = boxScene(); // points 0 and 1 at the box corners
    const int a = s.addPoint({0, 0, 0}, Qt::red);     // at (300, 300)
    const int b = s.addPoint({0.1, 0, 0}, Qt::red);   // at (309, 300)
    // Same pixel (300, 255); the far one is added first so that index order
    // alone would pick it.
    const int back = s.addPoint({0, 1, 0.5}, Qt::red);
    const int front = s.addPoint({0, -1, 0.5}, Qt::red);
    View3DProjection p;
    p.update(s, {}, kTarget);
    struct Case
    {
        QPointF at;
        double radius;
        int expected;
    };
    // At x = 306 the distances are 6 to the first point and 3 to the second, so the second wins.
    // At (300, 307) the nearest point is 7 pixels away, which radius 6.9 misses and 7.1 reaches.
    const std::vector<Case> cases = {
        {{300, 300}, 5, a},    {{303, 300}, 5, a},    {{306, 300}, 5, b},
        {{309, 301}, 2, b},    {{320, 300}, 5, -1},   {{300, 307}, 6.9, -1},
        {{300, 307}, 7.1, a},  {{300, 255}, 3, front}, {{-50, -50}, 5, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(p.pick(c.at, c.radius), c.expected)
            << "at " << c.at.x() << "," << c.at.y() << " r " << c.radius;
    // Turned round, the other of the two coinciding points is the near one.
    p.update(s, {180, 0, 1, {}}, kTarget);
    EXPECT_EQ(p.pick(p.project({0, 1, 0.5}), 3), back);
}

TEST(View3DProjection, PickMatchesBruteForceOnManyPoints)
{
    View3DScene s;
    // A fixed seed, so that a failing query number means the same query in the next run.
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> u(-10, 10);
    std::vector<Vec3> pts(20000);
    for (Vec3& v : pts)
        v = {u(gen), u(gen), u(gen)};
    s.addPoints(pts, Qt::blue, 2);
    View3DProjection p;
    p.update(s, {33, 21, 1.7, {15, -8}}, QRectF(0, 0, 1000, 700));
    // Queries also fall up to 20 pixels outside the target, where points near the edge can still
    // be within reach.
    std::uniform_real_distribution<double> sx(-20, 1020), sy(-20, 720);
    for (int k = 0; k < 500; ++k) {
        const QPointF at(sx(gen), sy(gen));
        const double radius = 3 + k % 20;
        int best = -1;
        double bestD2 = radius * radius;
        for (int i = 0; i < s.pointCount(); ++i) {
            const QPointF d = p.screenPoints()[size_t(i)] - at;
            const double d2 = d.x() * d.x() + d.y() * d.y();
            // Points projected outside the target cannot be picked. The strict comparison leaves
            // out a point exactly at the radius and keeps the lower index when two are equally
            // far.
            if (QRectF(0, 0, 1000, 700).contains(p.screenPoints()[size_t(i)]) && d2 < bestD2) {
                best = i;
                bestD2 = d2;
            }
        }
        ASSERT_EQ(p.pick(at, radius), best) << "query " << k;
    }
}
