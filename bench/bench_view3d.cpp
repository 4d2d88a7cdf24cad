// The 3D view with a machine volume's worth of face points: about 120,000
// points, a few thousand line segments and six shaded faces. Measured: the
// projection and depth sort after a camera change, the redraw of a
// 1000 x 700 image (target under 100 ms for both together), and picking the
// point under the mouse (target under 5 ms, including the first pick's
// screen grid).

#include "platform/chart/view3dscene.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace zyl;

namespace {

const QRectF kTarget(0, 0, 1000, 700);

// Points on the six faces of a 1000 x 800 x 600 box, 100 targets per axis
// and ~2,000 points per face row, plus grid lines along the faces.
const View3DScene& scene()
{
    static const View3DScene s = [] {
        View3DScene sc;
        std::mt19937 gen(11);
        std::normal_distribution<double> dev(0.0, 2.0);
        const int n = 141; // 141^2 * 6 ~ 120,000 face points
        std::vector<Vec3> pts;
        pts.reserve(size_t(n) * n * 6);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const double a = i * (1.0 / (n - 1)), b = j * (1.0 / (n - 1));
                pts.push_back({a * 1000, 0 + dev(gen), b * 600});
                pts.push_back({a * 1000, 800 + dev(gen), b * 600});
                pts.push_back({0 + dev(gen), a * 800, b * 600});
                pts.push_back({1000 + dev(gen), a * 800, b * 600});
                pts.push_back({a * 1000, b * 800, 0 + dev(gen)});
                pts.push_back({a * 1000, b * 800, 600 + dev(gen)});
            }
        sc.addPoints(pts, QColor(200, 30, 30), 2);
        for (int i = 0; i < 60; ++i) {
            std::vector<Vec3> line;
            for (int k = 0; k <= 50; ++k)
                line.push_back({k * 20.0, i * (800.0 / 59), 600 + dev(gen)});
            sc.addLine(std::move(line), QColor(30, 30, 200), 1);
        }
        const QColor face(180, 180, 180, 90);
        sc.addQuad({Vec3{0, 0, 0}, {1000, 0, 0}, {1000, 0, 600}, {0, 0, 600}}, face);
        sc.addQuad({Vec3{0, 800, 0}, {1000, 800, 0}, {1000, 800, 600}, {0, 800, 600}}, face);
        sc.addQuad({Vec3{0, 0, 0}, {0, 800, 0}, {0, 800, 600}, {0, 0, 600}}, face);
        sc.addQuad({Vec3{1000, 0, 0}, {1000, 800, 0}, {1000, 800, 600}, {1000, 0, 600}}, face);
        sc.addQuad({Vec3{0, 0, 0}, {1000, 0, 0}, {1000, 800, 0}, {0, 800, 0}}, face);
        sc.addQuad({Vec3{0, 0, 600}, {1000, 0, 600}, {1000, 800, 600}, {0, 800, 600}}, face);
        return sc;
    }();
    return s;
}

void BM_View3DProject(benchmark::State& state)
{
    const View3DScene& s = scene();
    View3DProjection p;
    double rot = 30;
    for (auto _ : state) {
        rot += 1;
        p.update(s, {rot, 25, 1, {}}, kTarget);
        benchmark::DoNotOptimize(p.screenPoints().data());
    }
    state.counters["points"] = s.pointCount();
}
BENCHMARK(BM_View3DProject)->Unit(benchmark::kMillisecond);

void BM_View3DPaint(benchmark::State& state)
{
    const View3DScene& s = scene();
    View3DProjection p;
    p.update(s, {30, 25, 1, {}}, kTarget);
    QImage img(1000, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing, true);
        p.paint(painter);
        painter.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_View3DPaint)->Unit(benchmark::kMillisecond);

// A full redraw after the camera moved: projection, sort and paint.
void BM_View3DTurnAndRedraw(benchmark::State& state)
{
    const View3DScene& s = scene();
    View3DProjection p;
    QImage img(1000, 700, QImage::Format_ARGB32_Premultiplied);
    double rot = 30;
    for (auto _ : state) {
        rot += 1;
        p.update(s, {rot, 25, 1, {}}, kTarget);
        img.fill(Qt::white);
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing, true);
        p.paint(painter);
        painter.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_View3DTurnAndRedraw)->Unit(benchmark::kMillisecond);

// The first pick after a camera change builds the grid.
void BM_View3DFirstPick(benchmark::State& state)
{
    const View3DScene& s = scene();
    View3DProjection p;
    double rot = 30;
    int found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rot += 1;
        p.update(s, {rot, 25, 1, {}}, kTarget);
        state.ResumeTiming();
        found += p.pick({500, 350}, 6) >= 0;
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_View3DFirstPick)->Unit(benchmark::kMillisecond);

// Later picks while the mouse moves over the same view.
void BM_View3DHoverPick(benchmark::State& state)
{
    const View3DScene& s = scene();
    View3DProjection p;
    p.update(s, {30, 25, 1, {}}, kTarget);
    p.pick({0, 0}, 1);
    double x = 0;
    for (auto _ : state) {
        x = x >= 999 ? 0 : x + 7;
        benchmark::DoNotOptimize(p.pick({x, 350}, 6));
    }
}
BENCHMARK(BM_View3DHoverPick)->Unit(benchmark::kMicrosecond);

// The MPS picture's shape: each face drawn as one polyline through its grid
// points (about two segments per point) with a mark on every point, four
// series, 100 targets per axis: ~120,000 marks and ~240,000 segments whose
// depths interleave, so nothing batches by accident.
const View3DScene& polylineScene()
{
    static const View3DScene s = [] {
        View3DScene sc;
        const int n = 100;
        const QColor colours[4] = {QColor(0, 0, 255), QColor(0, 0, 200), QColor(255, 0, 0), QColor(200, 0, 0)};
        for (int series = 0; series < 4; ++series) {
            std::vector<Vec3> line;
            std::vector<Vec3> marks;
            const double shift = series * 0.5;
            for (int face = 0; face < 3; ++face) {
                const double fixed = (series % 2) ? 1000.0 : 0.0;
                auto at = [&](int i, int k) -> Vec3 {
                    const double a = i * 10.0 + shift, b = k * 10.0 + shift;
                    return face == 0 ? Vec3{a, fixed, b} : face == 1 ? Vec3{a, b, fixed} : Vec3{fixed, a, b};
                };
                for (int i = 0; i < n; ++i)
                    for (int k = 0; k < n; ++k) {
                        const Vec3 v = at(i, (i % 2) ? n - 1 - k : k);
                        line.push_back(v);
                        marks.push_back(v);
                    }
                for (int k = n - 1; k >= 0; --k)
                    for (int i = 0; i < n; ++i)
                        line.push_back(at(((n - 1 - k) % 2) ? i : n - 1 - i, k));
            }
            sc.addLine(std::move(line), colours[series], 2);
            sc.addPoints(marks, colours[series], 4);
        }
        return sc;
    }();
    return s;
}

void BM_View3DPolylineTurnAndRedraw(benchmark::State& state)
{
    const View3DScene& s = polylineScene();
    View3DProjection p;
    QImage img(1000, 700, QImage::Format_ARGB32_Premultiplied);
    double rot = 30;
    for (auto _ : state) {
        rot += 1;
        p.update(s, {rot, 25, 1, {}}, kTarget);
        img.fill(Qt::white);
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing, true);
        p.paint(painter);
        painter.end();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["points"] = s.pointCount();
}
BENCHMARK(BM_View3DPolylineTurnAndRedraw)->Unit(benchmark::kMillisecond);

void BM_View3DPolylineProject(benchmark::State& state)
{
    const View3DScene& s = polylineScene();
    View3DProjection p;
    double rot = 30;
    for (auto _ : state) {
        rot += 1;
        p.update(s, {rot, 25, 1, {}}, kTarget);
        benchmark::DoNotOptimize(p.screenPoints().data());
    }
}
BENCHMARK(BM_View3DPolylineProject)->Unit(benchmark::kMillisecond);

} // namespace
