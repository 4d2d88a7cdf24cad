// The longest vibration block, 2^21 samples taken over USB: the block
// conversion (distance, velocity, acceleration), the spectrum, the chart
// points of both charts and both charts drawn offscreen (the frequency
// chart with log axes in the second case). The target is 250 ms.

#include "link/capture_other.h"
#include "link/fftspectrum.h"
#include "measure/dynamic/fftstats.h"
#include "platform/chart/chart.h"

#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace zyl;

namespace {

constexpr int kSamples = 1 << 21;
constexpr double kRate = 100000.0;

void ensureApp()
{
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_fft";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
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
    const TFftUnits u{_um, _mm_s, _m_s};
    for (auto _ : state) {
        const TFftSamples p = ComputeFftBlock(raw(), kRate);
        TCykl c;
        TPunkt& rec = c.Add().Punkt;
        rec.Reserve(kSamples);
        for (int i = 0; i < kSamples; ++i)
            rec.Add(TP{p.d[std::size_t(i)], p.v[std::size_t(i)], p.a[std::size_t(i)]});
        TPunkt fft;
        FFTWylicz(_fft_dystans, c, fft);
        std::vector<QPointF> t, f;
        t.reserve(kSamples);
        for (int i = 0; i < kSamples; ++i)
            t.emplace_back(i / kRate, FFTWartosc(rec[i], _fft_dystans, u));
        const double bin = kRate / kSamples;
        f.reserve(std::size_t(fft.Count()));
        for (int k = 1; k < fft.Count(); ++k)
            f.emplace_back(k * bin, 1000.0 * FFTLineValue(TFftLinia::Amplituda, k, fft[k].Xa, fft[k].Xr));
        s->setPoints(std::move(t));
        w->setPoints(std::move(f));
        benchmark::DoNotOptimize(czas.renderToImage(QSize(1600, 400)).constBits());
        benchmark::DoNotOptimize(czest.renderToImage(QSize(1600, 400)).constBits());
    }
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
