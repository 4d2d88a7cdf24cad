// The continuous test's service chart over a recording of 10^7 distance
// samples (about 2.8 hours at 1000 samples per second): building the speed
// series (the step list in mm/min) onto a chart, and redrawing that chart
// offscreen. Targets: built within 200 ms, redrawn within 50 ms. Also the
// in-order reduction of one line of the same size running back and forth
// ten times.

#include "measure/dynamic/dpspliter.h"
#include "platform/chart/chart.h"
#include "platform/chart/chartreduceinorder.h"

#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace zyl;

namespace {

constexpr int kSamples = 10'000'000;

const std::vector<double>& recording()
{
    static const std::vector<double> r = [] {
        std::vector<double> v(kSamples);
        // Ten passes back and forth over 500 mm (0.0005 mm per sample).
        double x = 0.0, step = 0.0005;
        for (double& s : v) {
            x += step;
            if (x > 500.0 || x < 0.0)
                step = -step;
            s = x + 1e-5 * std::sin(double(&s - v.data()));
        }
        return v;
    }();
    return r;
}

void ensureApp()
{
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_dpservicechart";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

// What the service tab does on showing: the steps in mm/min against their index.
void fillSpeed(TChart& chart, const std::vector<double>& rec)
{
    // The steps go straight into the points, as DPServiceChart builds them.
    std::vector<QPointF> pts(rec.size() - 1);
    for (std::size_t i = 0; i + 1 < rec.size(); ++i)
        pts[i] = QPointF(double(i), std::abs(rec[i + 1] - rec[i]) * 1000.0 * 60.0);
    while (!chart.seriesList().isEmpty())
        chart.removeSeries(chart.seriesList().back());
    TFastLineSeries* s = chart.addFastLineSeries(QStringLiteral("DPVelocitySeries"));
    s->setPoints(std::move(pts));
    chart.refresh();
}

void BM_ServiceChartBuild(benchmark::State& state)
{
    ensureApp();
    const auto& rec = recording(); // made once, outside the timing
    TChart chart;
    chart.resize(1600, 900);
    for (auto _ : state)
        fillSpeed(chart, rec);
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_ServiceChartBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ServiceChartRedraw(benchmark::State& state)
{
    ensureApp();
    TChart chart;
    chart.resize(1600, 900);
    fillSpeed(chart, recording());
    bool wide = false;
    for (auto _ : state) {
        // A zoom change forces a new reduction, then the picture.
        chart.bottomAxis()->setMinMax(0, wide ? kSamples : kSamples / 2);
        wide = !wide;
        chart.refresh();
        QImage img = chart.renderToImage();
        benchmark::DoNotOptimize(img.bits());
    }
}
BENCHMARK(BM_ServiceChartRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReduceBackAndForth(benchmark::State& state)
{
    const auto& rec = recording();
    std::vector<QPointF> pts(rec.size());
    for (std::size_t i = 0; i < rec.size(); ++i)
        pts[i] = QPointF(rec[i], std::sin(double(i) * 1e-4));
    std::vector<QPointF> out;
    for (auto _ : state) {
        ReduceMinMaxInOrderInto(pts, 0.0, 500.0, 1600, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ReduceBackAndForth)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace {

// The step list alone, and the step list turned into chart points.
void BM_ServiceChartSteps(benchmark::State& state)
{
    const auto& rec = recording();
    for (auto _ : state) {
        std::vector<double> v = TDPSpliter::Derivative(rec);
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_ServiceChartSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
