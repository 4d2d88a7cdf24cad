// 65,536-point real FFT: the shared cached plan against planning afresh each time.
#include "platform/fft/realfft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <random>
#include <vector>

namespace {

constexpr long kLength = 65536;

std::vector<double> samples()
{
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> x(kLength);
    for (double& v : x)
        v = dist(gen);
    return x;
}

void BM_RealFftCachedPlan(benchmark::State& state)
{
    const auto in = samples();
    std::vector<double> out(kLength);
    for (auto _ : state) {
        zyl::TRealFFT fft(kLength);
        fft.do_fft(in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RealFftCachedPlan);

void BM_RealFftFreshPlan(benchmark::State& state)
{
    auto in = samples();
    std::vector<fftw_complex> bins(kLength / 2 + 1);
    for (auto _ : state) {
        fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(kLength), in.data(), bins.data(),
                                              FFTW_ESTIMATE);
        fftw_execute(plan);
        fftw_destroy_plan(plan);
        benchmark::DoNotOptimize(bins.data());
    }
}
BENCHMARK(BM_RealFftFreshPlan);

} // namespace

namespace {

// The longest USB block (2^21 samples): the layer's transform, output
// rearranged into the spectrum code's layout, beside FFTW called directly
// on a plan made once. Aim: within 1.1x.
constexpr long kLong = 1L << 21;

std::vector<double> longSamples()
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> x(kLong);
    for (double& v : x)
        v = dist(gen);
    return x;
}

void BM_RealFft2p21Layer(benchmark::State& state)
{
    const auto in = longSamples();
    std::vector<double> out(kLong);
    zyl::TRealFFT fft(kLong);
    for (auto _ : state) {
        fft.do_fft(in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RealFft2p21Layer)->Unit(benchmark::kMillisecond);

void BM_RealFft2p21FftwDirect(benchmark::State& state)
{
    auto in = longSamples();
    std::vector<fftw_complex> bins(kLong / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(kLong), in.data(), bins.data(),
                                          FFTW_ESTIMATE);
    for (auto _ : state) {
        fftw_execute(plan);
        benchmark::DoNotOptimize(bins.data());
    }
    fftw_destroy_plan(plan);
}
BENCHMARK(BM_RealFft2p21FftwDirect)->Unit(benchmark::kMillisecond);

} // namespace
