// The continuous-run splitter on a recording of 10^7 samples (20 passes over
// an 8.2 m axis at 1000 mm/min): time per analysis, and the memory it
// allocates beyond the recording (peak of the counting allocator below,
// against the recording's own 80 MB). Also its step list (the derivative),
// made fresh and into a buffer kept from the last call: goal, nothing
// allocated on a call after the first (extra_MB 0).

#include "measure/dynamic/dpspliter.h"
#include "tests/support/dprecording.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> g_current{0};
std::atomic<long long> g_peak{0};

void countAlloc(long long n)
{
    const long long now = g_current.fetch_add(n) + n;
    long long peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

constexpr std::size_t kHeader = 16;   // keeps the block 16-byte aligned

} // namespace

void* operator new(std::size_t n)
{
    void* p = std::malloc(n + kHeader);
    if (!p)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    countAlloc((long long)n);
    return static_cast<char*>(p) + kHeader;
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    char* block = static_cast<char*>(p) - kHeader;
    g_current.fetch_sub((long long)*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

std::vector<double> benchRecording()
{
    zyl::testsupport::TDPRecordingPlan sp;
    sp.feedMmMin = 1000.0;
    sp.length = 8200.0;
    sp.scaleError = 1e-4;
    sp.backlash = 0.01;
    sp.asymmetry = 0.002;
    sp.passes = 20;
    return zyl::testsupport::makeDPRecording(sp);
}

void BM_DPSpliterInit(benchmark::State& state)
{
    const std::vector<double> rec = benchRecording();
    zyl::TDPConfig cfg;
    cfg.Axis1().EndPoint = 8200.0;
    zyl::TDPSpliter s;
    long long extra = 0;
    for (auto _ : state) {
        const long long before = g_current.load();
        g_peak.store(before);
        const bool ok = s.Init(rec, cfg);
        extra = std::max(extra, g_peak.load() - before);
        if (!ok || s.ResultList().size() != 20) {
            state.SkipWithError("the recording did not split into 20 passes");
            break;
        }
        benchmark::DoNotOptimize(s.AvgDataForward().Count());
    }
    const double recordingBytes = double(rec.size() * sizeof(double));
    state.counters["samples"] = double(rec.size());
    state.counters["extra_MB"] = double(extra) / 1e6;
    state.counters["extra_per_recording"] = double(extra) / recordingBytes;
}
BENCHMARK(BM_DPSpliterInit)->Unit(benchmark::kMillisecond)->Iterations(5);

// 0: Derivative (a fresh list every call), 1: DerivativeInto a kept buffer.
void BM_DPSpliterDerivative(benchmark::State& state)
{
    const std::vector<double> rec = benchRecording();
    std::vector<double> kept;
    zyl::TDPSpliter::DerivativeInto(rec, kept);
    long long extra = 0;
    for (auto _ : state) {
        const long long before = g_current.load();
        g_peak.store(before);
        if (state.range(0) == 0) {
            const std::vector<double> v = zyl::TDPSpliter::Derivative(rec);
            benchmark::DoNotOptimize(v.data());
        } else {
            zyl::TDPSpliter::DerivativeInto(rec, kept);
            benchmark::DoNotOptimize(kept.data());
        }
        extra = std::max(extra, g_peak.load() - before);
    }
    state.counters["extra_MB"] = double(extra) / 1e6;
    state.counters["extra_per_recording"] = double(extra) / double(rec.size() * sizeof(double));
}
BENCHMARK(BM_DPSpliterDerivative)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
