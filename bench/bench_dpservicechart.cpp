// The continuous test's service chart over a recording of 10^7 distance
// samples (about 2.8 hours at 1000 samples per second): showing the speed
// line (the step list in mm/min, read from the recording) on a chart, again
// and for the first time, and redrawing that chart offscreen. Goals: the
// first showing within 300 ms, a redraw within 50 ms, and the memory the
// chart keeps at most 0.2 times the recording's. Each prints its time (ms)
// and that against its goal (of_goal, at most 1 meets it); the showings
// print the memory kept (chart_MB) and that against the recording's
// (of_recording, goal 0.2). Also the in-order reduction of one line of the
// same size running back and forth ten times, and the step list made fresh
// and into a kept buffer.

#include "bench/benchapp.h"
#include "app/pages/continuous/dpcontroller.h"
#include "measure/dynamic/dpspliter.h"
#include "platform/chart/chart.h"
#include "platform/chart/chartreduceinorder.h"

#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace zyl;

namespace {

constexpr int kSamples = 10'000'000;
constexpr double kRecordingBytes = double(kSamples) * sizeof(double);
constexpr double kGoalShowMs = 300.0;
constexpr double kGoalRedrawMs = 50.0;
constexpr double kGoalMemory = 0.2; // of the recording

// Heap in use now (what malloc handed out and not yet got back).
double heapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

void reportGoal(benchmark::State& state, double totalMs, double goalMs)
{
    const double n = double(state.iterations());
    state.counters["ms"] = totalMs / n;
    state.counters["goal_ms"] = goalMs;
    state.counters["of_goal"] = totalMs / n / goalMs;
}

void reportMemory(benchmark::State& state, double bytes)
{
    state.counters["chart_MB"] = bytes / 1e6;
    state.counters["of_recording"] = bytes / kRecordingBytes;
    state.counters["memory_goal"] = kGoalMemory;
}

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

// What the service tab does on showing: the steps in mm/min against their
// index, handed by the page's own routine to the speed line, which the view
// keeps (emptied) while the tab is hidden.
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

// Showing the tab again. The counters split the time: the line's points
// handed over, taken by the line and reduced (the pyramid is made here).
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
    reportGoal(state, build + hand + draw, kGoalShowMs);
}
BENCHMARK(BM_ServiceChartBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first showing: nothing to reuse. The memory the page's chart keeps
// after it, and after the tab has been shown a second time.
void BM_ServiceChartFirstBuild(benchmark::State& state)
{
    ensureApp();
    const auto& rec = recording();
    double total = 0, kept = 0, keptTwice = 0;
    for (auto _ : state) {
        state.PauseTiming(); // the page and its chart exist before the tab shows
        auto chart = std::make_unique<TChart>();
        chart->resize(1600, 900);
        TFastLineSeries* speed = nullptr;
        auto service = std::make_unique<TDPServiceChart>();
        const double before = heapBytes();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        fillSpeed(*chart, speed, *service, rec);
        benchmark::DoNotOptimize(speed->count());
        total += msSince(t0);
        state.PauseTiming();
        kept = std::max(kept, heapBytes() - before);
        fillSpeed(*chart, speed, *service, rec);
        keptTwice = std::max(keptTwice, heapBytes() - before);
        chart.reset();
        service.reset();
        state.ResumeTiming();
    }
    reportGoal(state, total, kGoalShowMs);
    reportMemory(state, kept);
    state.counters["chart_MB_shown_twice"] = keptTwice / 1e6;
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
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // A zoom change forces a new reduction, then the picture.
        chart.bottomAxis()->setMinMax(0, wide ? kSamples : kSamples / 2);
        wide = !wide;
        chart.refresh();
        QImage img = chart.renderToImage();
        benchmark::DoNotOptimize(img.bits());
        total += msSince(t0);
    }
    reportGoal(state, total, kGoalRedrawMs);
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

// The splitter's step list: made fresh every time (80 MB never touched
// before), and into a buffer kept from the last time.
void BM_ServiceChartSteps(benchmark::State& state)
{
    const auto& rec = recording();
    for (auto _ : state) {
        std::vector<double> v = TDPSpliter::Derivative(rec);
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_ServiceChartSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ServiceChartStepsInto(benchmark::State& state)
{
    const auto& rec = recording();
    std::vector<double> v;
    TDPSpliter::DerivativeInto(rec, v);
    for (auto _ : state) {
        TDPSpliter::DerivativeInto(rec, v);
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_ServiceChartStepsInto)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
