// The continuous test's service chart over a recording of 10^7 distance
// samples (about 2.8 hours at 1000 samples per second): building the speed
// series (the step list in mm/min) onto a chart, again and for the first
// time (fresh memory only), and redrawing that chart
// offscreen. Targets: built within 200 ms, redrawn within 50 ms. Also the
// in-order reduction of one line of the same size running back and forth
// ten times.

#include "app/pages/continuous/dpcontroller.h"
#include "measure/dynamic/dpspliter.h"
#include "platform/chart/chart.h"
#include "platform/chart/chartreduceinorder.h"

#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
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

// What the service tab does on showing: the steps in mm/min against their
// index, built by the page's own routine and swapped into the speed line,
// which the view keeps (emptied) while the tab is hidden. `service` is the
// controller's kept buffer.
void fillSpeed(TChart& chart, TFastLineSeries*& speed, TDPServiceChart& service, const std::vector<double>& rec)
{
    static const TDPSpliter spliter;
    DPServiceChartInto(rec, spliter, service);
    while (!chart.seriesList().isEmpty() && chart.seriesList().back() != speed)
        chart.removeSeries(chart.seriesList().back());
    if (!speed)
        speed = chart.addFastLineSeries(QStringLiteral("DPVelocitySeries"));
    speed->setPoints(std::move(service.speed));
    chart.refresh();
}

double msSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Showing the tab again: the buffers of the earlier showings are reused. The counters split the time: the points built, swapped in and
// reduced.
void BM_ServiceChartBuild(benchmark::State& state)
{
    ensureApp();
    const auto& rec = recording(); // made once, outside the timing
    TChart chart;
    chart.resize(1600, 900);
    TFastLineSeries* speed = nullptr;
    TDPServiceChart service;
    // Two showings before: the controller's and the line's buffers both exist.
    fillSpeed(chart, speed, service, rec);
    fillSpeed(chart, speed, service, rec);
    static const TDPSpliter spliter;
    double build = 0, hand = 0, draw = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        DPServiceChartInto(rec, spliter, service);
        build += msSince(t);
        t = std::chrono::steady_clock::now();
        if (!speed)
            speed = chart.addFastLineSeries(QStringLiteral("DPVelocitySeries"));
        speed->setPoints(std::move(service.speed));
        hand += msSince(t);
        t = std::chrono::steady_clock::now();
        chart.refresh();
        draw += msSince(t);
    }
    const double n = double(state.iterations());
    state.counters["points_ms"] = build / n;
    state.counters["setPoints_ms"] = hand / n;
    state.counters["reduce_ms"] = draw / n;
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_ServiceChartBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first showing: nothing to reuse, every buffer is fresh memory.
void BM_ServiceChartFirstBuild(benchmark::State& state)
{
    ensureApp();
    const auto& rec = recording();
    for (auto _ : state) {
        state.PauseTiming(); // the page and its chart exist before the tab shows
        auto chart = std::make_unique<TChart>();
        chart->resize(1600, 900);
        TFastLineSeries* speed = nullptr;
        auto service = std::make_unique<TDPServiceChart>();
        state.ResumeTiming();
        fillSpeed(*chart, speed, *service, rec);
        benchmark::DoNotOptimize(speed->count());
        state.PauseTiming();
        chart.reset();
        service.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ServiceChartFirstBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ServiceChartRedraw(benchmark::State& state)
{
    ensureApp();
    TChart chart;
    chart.resize(1600, 900);
    TFastLineSeries* speed = nullptr;
    TDPServiceChart service;
    fillSpeed(chart, speed, service, recording());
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
