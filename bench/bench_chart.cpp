// Redrawing a 6,000,000-sample trace 1920 pixels wide: the per-pixel min/max
// reduction alone, the reduction plus drawing the polyline into an image,
// and a whole chart (zoom change, reduction, Qt Charts layout and paint)
// rendered offscreen, from a point array and from a source read on demand
// (through its min/max pyramid). Goal: reduce and paint within 15 ms; each
// benchmark prints its time per run (ms) and that against the goal
// (of_goal, at most 1 meets it); reduce and paint also print this thread's
// processor time (*_cpu_ms), which other work on the machine does not
// stretch as it does the wall-clock time.
//
// The reduce's time depends mostly on how fast the machine reads fresh
// memory (6M points are 96 MB), so BM_Reduce also times a plain read pass
// over the same points in the same rounds and reports vs_read_pass: the
// reduce's time over that pass's (at most 1.5 meets the goal), on the
// thread's processor time, and vs_read_pass_wall on wall-clock time. The
// two run alternately, so a busy machine slows both alike.

#include "bench/benchapp.h"
#include "platform/chart/chart.h"
#include "platform/chart/chartreduce.h"
#include "platform/chart/chartsource.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace zyl;

namespace {

constexpr int kSamples = 6'000'000;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kGoalMs = 15.0; // reduce and paint

double msSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// This thread's processor time (ms).
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Time per run and its share of the goal, as counters.
void reportGoal(benchmark::State& state, double totalMs, double goalMs = kGoalMs)
{
    const double n = double(state.iterations());
    state.counters["ms"] = totalMs / n;
    state.counters["goal_ms"] = goalMs;
    state.counters["of_goal"] = totalMs / n / goalMs;
}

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
// The trace's points handed out by a source, as a page's line reads its
// recording.
class TTraceSource final : public TChartSource
{
public:
    std::size_t size() const override { return trace().size(); }
    double x(std::size_t i) const override { return trace()[i].x(); }
    void ys(std::size_t from, std::size_t count, double* out) const override
    {
        const QPointF* p = trace().data() + from;
        for (std::size_t k = 0; k < count; ++k)
            out[k] = p[k].y();
    }
};

// Reads every coordinate of every point once. Eight independent sums keep
// the adds off the critical path, so the memory sets the pace.
double readPass(const std::vector<QPointF>& t)
{
    double s[8] = {};
    const QPointF* p = t.data();
    const std::size_t n = t.size();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (int k = 0; k < 4; ++k) {
            s[2 * k] += p[i + std::size_t(k)].x();
            s[2 * k + 1] += p[i + std::size_t(k)].y();
        }
    for (; i < n; ++i)
        s[0] += p[i].x() + p[i].y();
    return ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
}

constexpr double kReadPassGoal = 1.5;  // the reduce within 1.5 read passes

void BM_Reduce(benchmark::State& state)
{
    const auto& t = trace();
    const double lo = t.front().x(), hi = t.back().x();
    std::vector<QPointF> out;
    double total = 0, cpu = 0, readWall = 0, readCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto r0 = std::chrono::steady_clock::now();
        const double rc0 = cpuMs();
        benchmark::DoNotOptimize(readPass(t));
        readWall += msSince(r0);
        readCpu += cpuMs() - rc0;
        state.ResumeTiming();

        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuMs();
        ReduceMinMaxInto(t, lo, hi, kWidth, out);
        benchmark::DoNotOptimize(out.data());
        total += msSince(t0);
        cpu += cpuMs() - c0;
    }
    const double n = double(state.iterations());
    state.counters["points_out"] = double(out.size());
    state.counters["cpu_ms"] = cpu / n;
    state.counters["read_pass_ms"] = readCpu / n;
    state.counters["vs_read_pass"] = readCpu > 0 ? cpu / readCpu : 0;
    state.counters["vs_read_pass_wall"] = readWall > 0 ? total / readWall : 0;
    state.counters["vs_read_pass_goal"] = kReadPassGoal;
    reportGoal(state, total);
}
BENCHMARK(BM_Reduce)->Unit(benchmark::kMillisecond);

void BM_ReduceAndPaint(benchmark::State& state)
{
    const auto& t = trace();
    const double lo = t.front().x(), hi = t.back().x();
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<QPointF> out, px; // kept from run to run, as the chart keeps them
    double total = 0, reduce = 0, paint = 0, cpuReduce = 0, cpuTotal = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuMs();
        ReduceMinMaxInto(t, lo, hi, kWidth, out);
        reduce += msSince(t0);
        cpuReduce += cpuMs() - c0;
        img.fill(Qt::white);
        const auto tp = std::chrono::steady_clock::now();
        QPainter p(&img);
        p.setPen(QPen(Qt::red, 1));
        // value -> pixel: x over the width, y -1.5..1.5 over the height
        px.resize(out.size());
        for (size_t i = 0; i < out.size(); ++i)
            px[i] = QPointF((out[i].x() - lo) / (hi - lo) * (kWidth - 1),
                            (1.5 - out[i].y()) / 3.0 * (kHeight - 1));
        p.drawPolyline(px.data(), int(px.size()));
        p.end();
        paint += msSince(tp);
        benchmark::DoNotOptimize(img.constBits());
        total += msSince(t0);
        cpuTotal += cpuMs() - c0;
    }
    state.counters["reduce_ms"] = reduce / double(state.iterations());
    state.counters["reduce_cpu_ms"] = cpuReduce / double(state.iterations());
    state.counters["cpu_ms"] = cpuTotal / double(state.iterations());
    state.counters["paint_ms"] = paint / double(state.iterations());
    reportGoal(state, total);
}
BENCHMARK(BM_ReduceAndPaint)->Unit(benchmark::kMillisecond);

// The same through a source and its pyramid: the whole width, and a zoom
// to a tenth of the trace.
void BM_SourceReduce(benchmark::State& state)
{
    const TTraceSource src;
    TMinMaxPyramid pyr;
    const auto tb = std::chrono::steady_clock::now();
    pyr.build(src);
    const double buildMs = msSince(tb);
    const auto& t = trace();
    const double lo = t.front().x(), hi = t.back().x();
    const double zlo = lo + (hi - lo) * 0.45, zhi = lo + (hi - lo) * 0.55;
    std::vector<QPointF> out;
    double total = 0;
    bool zoom = state.range(0) != 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ReduceSourceInto(src, &pyr, {}, zoom ? zlo : lo, zoom ? zhi : hi, kWidth, out);
        benchmark::DoNotOptimize(out.data());
        total += msSince(t0);
    }
    state.counters["pyramid_build_ms"] = buildMs;
    state.counters["pyramid_of_samples"] = double(pyr.bytes()) / double(t.size() * sizeof(double));
    reportGoal(state, total);
}
BENCHMARK(BM_SourceReduce)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A whole chart: every iteration changes the visible range (zoom / undo),
// so the reduction is recomputed, and renders the chart into an image.
void BM_ChartZoomAndRender(benchmark::State& state)
{
    ensureApp();
    TChart chart;
    chart.resize(kWidth, kHeight);
    TFastLineSeries* s = chart.addFastLineSeries(QStringLiteral("BenchFastLineSeries"));
    if (state.range(0) != 0)
        s->setSource(std::make_shared<TTraceSource>());
    else
        s->setPoints(trace());
    chart.refresh();
    const double lo = trace().front().x(), hi = trace().back().x();
    bool zoom = false;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        zoom = !zoom;
        if (zoom)
            chart.zoomToValues(
                QRectF(QPointF(lo + (hi - lo) * 0.1, 1.5), QPointF(lo + (hi - lo) * 0.9, -1.5)));
        else
            chart.undoZoom();
        QImage img = chart.renderToImage();
        benchmark::DoNotOptimize(img.constBits());
        total += msSince(t0);
    }
    state.counters["points_drawn"] = s->drawnPointCount();
    reportGoal(state, total, 50.0); // a zoom redraw of the whole chart
}
// 0: the points as an array, 1: read from a source.
BENCHMARK(BM_ChartZoomAndRender)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
