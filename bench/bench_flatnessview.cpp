// One frame of the flatness map's 3D view offscreen: a grid map of
// 50 + 50 lines x 200 points (20,000 points, each line also drawn as a
// polyline) turned by a degree, projected, depth-sorted and painted into a
// 1000 x 700 image, the way the page redraws while the operator drags.
// Target: under 20 ms.

#include "measure/straightness/flatnessmap.h"
#include "platform/chart/view3dscene.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace zyl;

namespace {

// 50 horizontal lines over 1000 mm and 50 vertical lines over 800 mm with a
// shallow bowl, levelled by the grid method as the page does.
TFlatnessMapLevelling levelledGrid()
{
    constexpr int kLines = 50;
    constexpr int kPoints = 200;
    TCykl c;
    for (int i = 0; i < kFlatnessStoreLines; ++i)
        c.Add();
    auto h = [](double x, double z) { return 1e-8 * ((x - 500) * (x - 500) + (z - 400) * (z - 400)); };
    for (int m = 0; m < kLines; ++m) {
        const double z = 800.0 * m / (kLines - 1);
        for (int i = 0; i < kPoints; ++i) {
            const double x = 1000.0 * i / (kPoints - 1);
            c[m].Punkt.Add({x, h(x, z), 0.0});
        }
    }
    for (int k = 0; k < kLines; ++k) {
        const double x = 1000.0 * k / (kLines - 1);
        for (int i = 0; i < kPoints; ++i) {
            const double z = 800.0 * i / (kPoints - 1);
            c[kLines + k].Punkt.Add({z, h(x, z), 0.0});
        }
    }
    return LevelFlatnessGrid(c, kLines, kLines);
}

View3DScene sceneOf(const TFlatnessMapLevelling& mapa)
{
    View3DScene s;
    const double k = 1000.0;  // heights raised as the page raises them
    for (const TFlatnessMapPlotLine& l : mapa.plot) {
        std::vector<Vec3> pts;
        pts.reserve(l.points.size());
        for (const TPoint3d& p : l.points)
            pts.push_back({p.x, p.z, p.y * k});
        s.addPoints(pts, QColor(Qt::blue), 3.0);
        s.addLine(std::move(pts), QColor(Qt::blue), 1.0);
    }
    return s;
}

void BM_FlatnessMapFrame(benchmark::State& state)
{
    const TFlatnessMapLevelling mapa = levelledGrid();
    if (!mapa.ok) {
        state.SkipWithError("the grid did not level");
        return;
    }
    const View3DScene s = sceneOf(mapa);
    View3DProjection p;
    QImage img(1000, 700, QImage::Format_ARGB32_Premultiplied);
    double rot = -30;
    for (auto _ : state) {
        rot += 1;
        p.update(s, {rot, 30, 1, {}}, QRectF(0, 0, 1000, 700));
        img.fill(Qt::white);
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing, true);
        p.paint(painter);
        painter.end();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["points"] = s.pointCount();
}
BENCHMARK(BM_FlatnessMapFrame)->Unit(benchmark::kMillisecond);

} // namespace
