// Redrawing a 6,000,000-sample trace 1920 pixels wide: the per-pixel min/max
// reduction alone, the reduction plus drawing the polyline into an image,
// and a whole chart (zoom change, reduction, Qt Charts layout and paint)
// rendered offscreen. The target for a redraw is under 50 ms.

#include "platform/chart/chart.h"
#include "platform/chart/chartreduce.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using namespace zyl;

namespace {

constexpr int kSamples = 6'000'000;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

const std::vector<QPointF>& trace()
{
    static const std::vector<QPointF> t = [] {
        std::vector<QPointF> v;
        v.reserve(kSamples);
        std::mt19937 gen(7);
        std::normal_distribution<double> noise(0.0, 0.05);
        for (int i = 0; i < kSamples; ++i)
            v.emplace_back(i * 1e-4, std::sin(i * 2e-5) + noise(gen));
        return v;
    }();
    return t;
}

// Widgets need an application object; one for the whole run, offscreen.
void ensureApp()
{
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_chart";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

void BM_Reduce(benchmark::State& state)
{
    const auto& t = trace();
    const double lo = t.front().x(), hi = t.back().x();
    std::vector<QPointF> out;
    for (auto _ : state) {
        ReduceMinMaxInto(t, lo, hi, kWidth, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["points_out"] = double(out.size());
}
BENCHMARK(BM_Reduce)->Unit(benchmark::kMillisecond);

void BM_ReduceAndPaint(benchmark::State& state)
{
    const auto& t = trace();
    const double lo = t.front().x(), hi = t.back().x();
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<QPointF> out;
    for (auto _ : state) {
        ReduceMinMaxInto(t, lo, hi, kWidth, out);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(QPen(Qt::red, 1));
        // value -> pixel: x over the width, y -1.5..1.5 over the height
        std::vector<QPointF> px(out.size());
        for (size_t i = 0; i < out.size(); ++i)
            px[i] = QPointF((out[i].x() - lo) / (hi - lo) * (kWidth - 1),
                            (1.5 - out[i].y()) / 3.0 * (kHeight - 1));
        p.drawPolyline(px.data(), int(px.size()));
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_ReduceAndPaint)->Unit(benchmark::kMillisecond);

// A whole chart: every iteration changes the visible range (zoom / undo),
// so the reduction is recomputed, and renders the chart into an image.
void BM_ChartZoomAndRender(benchmark::State& state)
{
    ensureApp();
    TChart chart;
    chart.resize(kWidth, kHeight);
    TFastLineSeries* s = chart.addFastLineSeries(QStringLiteral("BenchFastLineSeries"));
    s->setPoints(trace());
    chart.refresh();
    const double lo = trace().front().x(), hi = trace().back().x();
    bool zoom = false;
    for (auto _ : state) {
        zoom = !zoom;
        if (zoom)
            chart.zoomToValues(
                QRectF(QPointF(lo + (hi - lo) * 0.1, 1.5), QPointF(lo + (hi - lo) * 0.9, -1.5)));
        else
            chart.undoZoom();
        QImage img = chart.renderToImage();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["points_drawn"] = s->drawnPointCount();
}
BENCHMARK(BM_ChartZoomAndRender)->Unit(benchmark::kMillisecond);

} // namespace
