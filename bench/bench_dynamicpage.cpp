// The dynamic page's record of 6,000,000 samples (100 kHz x 60 s): the
// derived values with the trend removal in one pass, the chart line that
// reads them from the record, handed to the chart's fast line (again, and
// the first time on a new page), a zoom redraw rendered offscreen, and the
// statistics of the whole record. Goals: a redraw (derivation, trend, line
// and its first reduction) within 300 ms, a zoom redraw within 50 ms, the
// memory the chart keeps at most 0.2 times the record's. Each prints its
// time (ms) and that against its goal (of_goal, at most 1 meets it); the
// first redraw prints the memory kept (chart_MB) against the record's
// (of_recording).

#include "bench/benchapp.h"
#include "app/pages/dynamic/dynamiccontroller.h"
#include "measure/dynamic/velocitystats.h"
#include "platform/chart/chart.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

using namespace zyl;

namespace {

constexpr int kSamples = 6'000'000;
constexpr int kRate = 100'000;
constexpr double kRecordBytes = double(kSamples) * sizeof(TP);
constexpr double kGoalRedrawMs = 300.0;
constexpr double kGoalZoomMs = 50.0;
constexpr double kGoalMemory = 0.2;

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

TCykl& record()
{
    static TCykl c = [] {
        TCykl r;
        TPunkt& p = r.Add().Punkt;
        p.Reserve(kSamples);
        std::mt19937 gen(3);
        std::normal_distribution<double> noise(0.0, 2e-8);
        for (int i = 0; i < kSamples; ++i)
            p.Add(TP{1e-3 * std::sin(i * 1e-4) + i * 1e-9 + noise(gen), 0.0, 0.0});
        return r;
    }();
    return c;
}

TDynamicSettings settings(TTyp_Dynamic typ)
{
    TDynamicSettings s;
    s.typ = typ;
    s.sampleRate = kRate;
    return s;
}

std::vector<QPointF> points(const TDynamicLine& l)
{
    std::vector<QPointF> v(l.ys.size());
    for (std::size_t j = 0; j < l.ys.size(); ++j)
        v[j] = QPointF(double(l.first + int(j)) / kRate, l.ys[j]);
    return v;
}

// Derivation (acceleration: two differences per sample) and trend removal.
void BM_DeriveAndDetrend(benchmark::State& state)
{
    TCykl& c = record();
    TDynamicLine l;
    for (auto _ : state) {
        DynamicDerivedLineInto(c, settings(_dynamic_przyspieszenie), true, l);
        benchmark::DoNotOptimize(l.ys.data());
    }
}
BENCHMARK(BM_DeriveAndDetrend)->Unit(benchmark::kMillisecond);

// The same as the page does it now: the values stay in the record.
void BM_DeriveAndTrendInRecord(benchmark::State& state)
{
    TCykl& c = record();
    TDynamicLine l;
    for (auto _ : state) {
        DynamicDerivedTrendInto(c, settings(_dynamic_przyspieszenie), true, l);
        benchmark::DoNotOptimize(l.slope);
    }
}
BENCHMARK(BM_DeriveAndTrendInRecord)->Unit(benchmark::kMillisecond);

double msSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// What a redraw of the page does: derivation and trend (the values stay in
// the record), the line that reads them, handed to the chart, the chart's
// reduction (which makes the line's pyramid).
void redraw(TCykl& c, TDynamicLine& l, TChartPoints& p, TFastLineSeries* s, TChart& chart, double* parts)
{
    auto t = std::chrono::steady_clock::now();
    DynamicDerivedTrendInto(c, settings(_dynamic_predkosc), true, l);
    parts[0] += msSince(t);
    t = std::chrono::steady_clock::now();
    p = TChartPoints(DynamicLineSource(c, l, 1.0 / double(kRate)));
    parts[1] += msSince(t);
    t = std::chrono::steady_clock::now();
    s->setPoints(std::move(p));
    parts[2] += msSince(t);
    t = std::chrono::steady_clock::now();
    chart.refresh();
    parts[3] += msSince(t);
}

void partCounters(benchmark::State& state, const double* parts)
{
    const double n = double(state.iterations());
    state.counters["derive_ms"] = parts[0] / n;
    state.counters["points_ms"] = parts[1] / n;
    state.counters["setPoints_ms"] = parts[2] / n;
    state.counters["reduce_ms"] = parts[3] / n;
    reportGoal(state, parts[0] + parts[1] + parts[2] + parts[3], kGoalRedrawMs);
}

// Redraws after the first two: every buffer is reused.
void BM_RedrawWithChartFill(benchmark::State& state)
{
    ensureApp();
    TCykl& c = record();
    TChart chart;
    chart.resize(1600, 800);
    TFastLineSeries* s = chart.addFastLineSeries(QStringLiteral("DynamicLineSeries"));
    TDynamicLine l;
    TChartPoints p;
    double parts[4] = {};
    redraw(c, l, p, s, chart, parts);
    redraw(c, l, p, s, chart, parts);
    std::fill(std::begin(parts), std::end(parts), 0.0);
    for (auto _ : state) {
        redraw(c, l, p, s, chart, parts);
        benchmark::DoNotOptimize(s->count());
    }
    partCounters(state, parts);
}
BENCHMARK(BM_RedrawWithChartFill)->Unit(benchmark::kMillisecond);

// The first redraw after a record came in: a new page, nothing to reuse.
// The memory the page's line and chart keep after it.
void BM_FirstRedraw(benchmark::State& state)
{
    ensureApp();
    TCykl& c = record();
    double parts[4] = {};
    double kept = 0;
    for (auto _ : state) {
        state.PauseTiming(); // the page and its chart exist before the record comes
        auto chart = std::make_unique<TChart>();
        chart->resize(1600, 800);
        TFastLineSeries* s = chart->addFastLineSeries(QStringLiteral("DynamicLineSeries"));
        auto l = std::make_unique<TDynamicLine>();
        auto p = std::make_unique<TChartPoints>();
        const double before = heapBytes();
        state.ResumeTiming();
        redraw(c, *l, *p, s, *chart, parts);
        benchmark::DoNotOptimize(s->count());
        state.PauseTiming();
        kept = std::max(kept, heapBytes() - before);
        chart.reset();
        l.reset();
        p.reset();
        state.ResumeTiming();
    }
    partCounters(state, parts);
    state.counters["chart_MB"] = kept / 1e6;
    state.counters["of_recording"] = kept / kRecordBytes;
    state.counters["memory_goal"] = kGoalMemory;
}
BENCHMARK(BM_FirstRedraw)->Unit(benchmark::kMillisecond)->Iterations(3);

// A zoom in or out on the filled chart, rendered.
void BM_ZoomRedraw(benchmark::State& state)
{
    ensureApp();
    TChart chart;
    chart.resize(1600, 800);
    TFastLineSeries* s = chart.addFastLineSeries(QStringLiteral("DynamicLineSeries"));
    TDynamicLine l;
    DynamicDerivedTrendInto(record(), settings(_dynamic_dystans), false, l);
    s->setSource(DynamicLineSource(record(), l, 1.0 / double(kRate)));
    chart.refresh();
    const double hi = double(kSamples - 1) / kRate;
    bool zoom = false;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        zoom = !zoom;
        if (zoom)
            chart.zoomToValues(QRectF(QPointF(hi * 0.2, 2.0), QPointF(hi * 0.7, -2.0)));
        else
            chart.undoZoom();
        QImage img = chart.renderToImage();
        benchmark::DoNotOptimize(img.constBits());
        total += msSince(t0);
    }
    reportGoal(state, total, kGoalZoomMs);
}
BENCHMARK(BM_ZoomRedraw)->Unit(benchmark::kMillisecond);

// The mean and extremes of the whole record (the parameters and the report).
void BM_Statistics(benchmark::State& state)
{
    TCykl& c = record();
    const TDynamicSettings s = settings(_dynamic_predkosc);
    for (auto _ : state) {
        double mn = 0, mx = 0;
        const double m = DynamicSredniaMinMax(c, s, mn, mx);
        benchmark::DoNotOptimize(m + mn + mx);
    }
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The chart's part alone for a line of points as an array (as the page
// drew it before it read the record): the points handed over and pushed to Qt.
void BM_ChartFillOnly(benchmark::State& state)
{
    ensureApp();
    const std::vector<QPointF> p = points(DynamicDerivedLine(record(), settings(_dynamic_dystans), false));
    TChart chart;
    chart.resize(1600, 800);
    TFastLineSeries* s = chart.addFastLineSeries(QStringLiteral("DynamicLineSeries"));
    for (auto _ : state) {
        s->clear();
        s->addPoints(p);
        chart.refresh();
        benchmark::DoNotOptimize(s->count());
    }
}
BENCHMARK(BM_ChartFillOnly)->Unit(benchmark::kMillisecond);

} // namespace
