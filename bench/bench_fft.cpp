// The longest vibration block, 2^21 samples taken over USB: the block
// conversion (distance, velocity, acceleration), the spectrum, the lines of
// both charts (read from the record and the spectrum, as the page makes
// them) and both charts drawn offscreen (the frequency chart with log axes
// in the second case), block after block and for the first block on a new
// page. Goal: the first showing of a block (spectrum, lines, both charts
// drawn) within 300 ms, and the memory the charts keep at most 0.2 times
// the record's. Each prints its time (ms) and that against the goal
// (of_goal, at most 1 meets it); the first showing prints the memory kept
// (chart_MB) against the record's (of_recording), and the processor time of
// its parts (*_cpu_ms: this thread's, which a machine busy with other work
// does not stretch as it does the wall-clock time).

#include "bench/benchapp.h"
#include "app/pages/dynamic/fftcontroller.h"
#include "link/capture_other.h"
#include "link/fftspectrum.h"
#include "measure/dynamic/fftstats.h"
#include "platform/chart/chart.h"

#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

using namespace zyl;

namespace {

constexpr int kSamples = 1 << 21;
constexpr double kRate = 100000.0;
constexpr double kRecordBytes = double(kSamples) * sizeof(TP);
constexpr double kGoalMs = 300.0;
constexpr double kGoalMemory = 0.2;

double heapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

void reportGoal(benchmark::State& state, double totalMs)
{
    const double n = double(state.iterations());
    state.counters["ms"] = totalMs / n;
    state.counters["goal_ms"] = kGoalMs;
    state.counters["of_goal"] = totalMs / n / kGoalMs;
}

const std::vector<std::int64_t>& raw()
{
    static const std::vector<std::int64_t> r = [] {
        std::vector<std::int64_t> v(kSamples);
        for (int i = 0; i < kSamples; ++i)  // 5 µm at 120 Hz, 1e-10 m per count
            v[std::size_t(i)] = std::int64_t(50000.0 * std::sin(2 * 3.141592653589793 * 120.0 * i / kRate));
        return v;
    }();
    return r;
}

// This thread's processor time (ms).
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double msSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// What the page keeps from block to block: the converted block, the record
// (run 0 of the window's Cykl), the spectrum lines and the charts' lines.
struct TPageBuffers {
    TFftSamples block;
    TCykl c;
    TPunkt fft;
    TChartPoints t, f;
    TPageBuffers() { c.Add(); }
};

// The charts' part of a block as the page does it: the extremes of both
// lines (for the axes), the lines reading the record and the spectrum,
// handed to the charts.
void chartLines(TPageBuffers& b, TFastLineSeries* s, TFastLineSeries* w, double* parts)
{
    const TFftUnits u{_um, _mm_s, _m_s};
    auto t0 = std::chrono::steady_clock::now();
    const TPunkt& rec = b.c[0].Punkt;
    double mn = 1e12, mx = -1e12;
    for (const TP& p : rec) {
        const double v = FFTWartosc(p, _fft_dystans, u);
        mn = std::min(mn, v);
        mx = std::max(mx, v);
    }
    const int bins = b.fft.Count();
    const double skala = 1000.0; // the page's micrometres against the operator's millimetres
    for (int k = 1; k < bins; ++k) {
        const double v = FFTLineValue(TFftLinia::Amplituda, b.fft[k].Xa * skala, b.fft[k].Xr * skala);
        mn = std::min(mn, v);
        mx = std::max(mx, v);
    }
    benchmark::DoNotOptimize(mn + mx);
    b.t = TChartPoints(FftTimeSource(b.c, rec.Count(), false, kRate, TFftTimeValue::Quantity, _fft_dystans, u));
    b.f = TChartPoints(FftSpectrumSource(b.fft, 1, bins, kRate / (2.0 * bins), TFftLinia::Amplituda, skala));
    parts[3] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    t0 = std::chrono::steady_clock::now();
    s->setPoints(b.t);
    w->setPoints(b.f);
    parts[4] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// One block as the page takes it. parts: conversion, record, spectrum,
// chart points, series fill, drawing (ms, summed).
void oneBlock(TPageBuffers& b, TFastLineSeries* s, TFastLineSeries* w, TChart& czas, TChart& czest, double* parts)
{
    auto t0 = std::chrono::steady_clock::now();
    ComputeFftBlockInto(raw(), kRate, b.block);
    parts[0] += msSince(t0);
    t0 = std::chrono::steady_clock::now();
    TPunkt& rec = b.c[0].Punkt;
    rec.Clear();
    rec.Reserve(kSamples);
    for (int i = 0; i < kSamples; ++i)
        rec.Add(TP{b.block.d[std::size_t(i)], b.block.v[std::size_t(i)], b.block.a[std::size_t(i)]});
    parts[1] += msSince(t0);
    t0 = std::chrono::steady_clock::now();
    FFTWylicz(_fft_dystans, b.c, b.fft);
    parts[2] += msSince(t0);
    chartLines(b, s, w, parts);
    t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(czas.renderToImage(QSize(1600, 400)).constBits());
    benchmark::DoNotOptimize(czest.renderToImage(QSize(1600, 400)).constBits());
    parts[5] += msSince(t0);
}

// Blocks after the first, as a continuous run takes them: every buffer is
// reused.
void blockToCharts(benchmark::State& state, bool log)
{
    ensureApp();
    Dystans_Unit.store(_mm);
    TChart czas, czest;
    czas.resize(1600, 400);
    czest.resize(1600, 400);
    TFastLineSeries* s = czas.addFastLineSeries(QStringLiteral("czas"));
    TFastLineSeries* w = czest.addFastLineSeries(QStringLiteral("widmo"));
    czest.bottomAxis()->setLogarithmic(log);
    czest.leftAxis()->setLogarithmic(log);
    TPageBuffers b;
    double parts[6] = {};
    oneBlock(b, s, w, czas, czest, parts); // the first block
    std::fill(std::begin(parts), std::end(parts), 0.0);
    for (auto _ : state)
        oneBlock(b, s, w, czas, czest, parts);
    const double n = double(state.iterations());
    const char* names[6] = {"convert_ms", "record_ms", "spectrum_ms", "lines_ms", "setPoints_ms", "render_ms"};
    for (int i = 0; i < 6; ++i)
        state.counters[names[i]] = parts[i] / n;
    // The showing: spectrum, lines and charts (the block's capture apart).
    reportGoal(state, parts[2] + parts[3] + parts[4] + parts[5]);
}

// The first block: the page and its charts exist, every buffer is fresh.
void BM_FftFirstBlockToCharts(benchmark::State& state)
{
    ensureApp();
    Dystans_Unit.store(_mm);
    double parts[6] = {};
    for (auto _ : state) {
        state.PauseTiming();
        auto czas = std::make_unique<TChart>();
        auto czest = std::make_unique<TChart>();
        czas->resize(1600, 400);
        czest->resize(1600, 400);
        TFastLineSeries* s = czas->addFastLineSeries(QStringLiteral("czas"));
        TFastLineSeries* w = czest->addFastLineSeries(QStringLiteral("widmo"));
        auto b = std::make_unique<TPageBuffers>();
        state.ResumeTiming();
        oneBlock(*b, s, w, *czas, *czest, parts);
        state.PauseTiming();
        czas.reset();
        czest.reset();
        b.reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    const char* names[6] = {"convert_ms", "record_ms", "spectrum_ms", "lines_ms", "setPoints_ms", "render_ms"};
    for (int i = 0; i < 6; ++i)
        state.counters[names[i]] = parts[i] / n;
    // Capture and showing together (the first showing alone: BM_FftFirstShowing).
    reportGoal(state, parts[0] + parts[1] + parts[2] + parts[3] + parts[4] + parts[5]);
}

// The first showing of a block that came in: on a new page, the record in
// place (its capture apart), the spectrum, the lines and both charts drawn.
// The memory the charts keep after it, against the record's.
void BM_FftFirstShowing(benchmark::State& state)
{
    ensureApp();
    Dystans_Unit.store(_mm);
    double parts[6] = {};
    double cpu[3] = {}; // spectrum, lines and setPoints, render
    double kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto czas = std::make_unique<TChart>();
        auto czest = std::make_unique<TChart>();
        czas->resize(1600, 400);
        czest->resize(1600, 400);
        TFastLineSeries* s = czas->addFastLineSeries(QStringLiteral("czas"));
        TFastLineSeries* w = czest->addFastLineSeries(QStringLiteral("widmo"));
        auto b = std::make_unique<TPageBuffers>();
        ComputeFftBlockInto(raw(), kRate, b->block);
        TPunkt& rec = b->c[0].Punkt;
        rec.Reserve(kSamples);
        for (int i = 0; i < kSamples; ++i)
            rec.Add(TP{b->block.d[std::size_t(i)], b->block.v[std::size_t(i)], b->block.a[std::size_t(i)]});
        b->block = {};
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        double c0 = cpuMs();
        FFTWylicz(_fft_dystans, b->c, b->fft);
        parts[2] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        cpu[0] += cpuMs() - c0;
        state.PauseTiming();
        const double before = heapBytes();
        state.ResumeTiming();
        c0 = cpuMs();
        chartLines(*b, s, w, parts);
        cpu[1] += cpuMs() - c0;
        t0 = std::chrono::steady_clock::now();
        c0 = cpuMs();
        benchmark::DoNotOptimize(czas->renderToImage(QSize(1600, 400)).constBits());
        benchmark::DoNotOptimize(czest->renderToImage(QSize(1600, 400)).constBits());
        parts[5] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        cpu[2] += cpuMs() - c0;
        state.PauseTiming();
        kept = std::max(kept, heapBytes() - before);
        czas.reset();
        czest.reset();
        b.reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["spectrum_ms"] = parts[2] / n;
    state.counters["lines_ms"] = parts[3] / n;
    state.counters["setPoints_ms"] = parts[4] / n;
    state.counters["render_ms"] = parts[5] / n;
    state.counters["spectrum_cpu_ms"] = cpu[0] / n;
    state.counters["lines_cpu_ms"] = cpu[1] / n;
    state.counters["render_cpu_ms"] = cpu[2] / n;
    state.counters["cpu_ms"] = (cpu[0] + cpu[1] + cpu[2]) / n;
    reportGoal(state, parts[2] + parts[3] + parts[4] + parts[5]);
    state.counters["chart_MB"] = kept / 1e6;
    state.counters["of_recording"] = kept / kRecordBytes;
    state.counters["memory_goal"] = kGoalMemory;
}

// The parts on their own: conversion into the record, the spectrum, the
// two charts filled and drawn.
TCykl record()
{
    const TFftSamples p = ComputeFftBlock(raw(), kRate);
    TCykl c;
    TPunkt& rec = c.Add().Punkt;
    rec.Reserve(kSamples);
    for (int i = 0; i < kSamples; ++i)
        rec.Add(TP{p.d[std::size_t(i)], p.v[std::size_t(i)], p.a[std::size_t(i)]});
    return c;
}

void BM_FftBlockConversionOnly(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeFftBlock(raw(), kRate).d.data());
}

void BM_FftConversion(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(record()[0].Punkt.data());
}

void BM_FftSpectrum(benchmark::State& state)
{
    Dystans_Unit.store(_mm);
    const TCykl c = record();
    TPunkt fft;
    FFTWylicz(_fft_dystans, c, fft);  // the plan is made once per length
    for (auto _ : state) {
        FFTWylicz(_fft_dystans, c, fft);
        benchmark::DoNotOptimize(fft.data());
    }
}

void BM_FftChartsOnly(benchmark::State& state)
{
    ensureApp();
    TChart czas, czest;
    czas.resize(1600, 400);
    czest.resize(1600, 400);
    TFastLineSeries* s = czas.addFastLineSeries(QStringLiteral("czas"));
    TFastLineSeries* w = czest.addFastLineSeries(QStringLiteral("widmo"));
    std::vector<QPointF> t, f;
    for (int i = 0; i < kSamples; ++i)
        t.emplace_back(i / kRate, std::sin(i * 0.01));
    for (int k = 1; k < kSamples / 2; ++k)
        f.emplace_back(k * kRate / kSamples, 1.0 / k);
    for (auto _ : state) {
        s->setPoints(t);
        w->setPoints(f);
        benchmark::DoNotOptimize(czas.renderToImage(QSize(1600, 400)).constBits());
        benchmark::DoNotOptimize(czest.renderToImage(QSize(1600, 400)).constBits());
    }
}

void BM_FftBlockToCharts(benchmark::State& state) { blockToCharts(state, false); }
void BM_FftBlockToChartsLogAxes(benchmark::State& state) { blockToCharts(state, true); }

} // namespace

BENCHMARK(BM_FftBlockConversionOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FftConversion)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FftSpectrum)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FftChartsOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FftBlockToCharts)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FftBlockToChartsLogAxes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FftFirstBlockToCharts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FftFirstShowing)->Unit(benchmark::kMillisecond)->Iterations(3);
