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
