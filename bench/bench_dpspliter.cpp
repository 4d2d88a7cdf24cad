// The continuous-run splitter on a recording of 10^7 samples (20 passes over
// an 8.2 m axis at 1000 mm/min): time per analysis, and the memory it
// allocates beyond the recording (peak of the counting allocator below,
// against the recording's own 80 MB). Also its step list (the derivative),
// made fresh and into a buffer kept from the last call: goal, nothing
// allocated on a call after the first (extra_MB 0). And the search for the
// recording's rest (its quietest second) against the splitting before that
// search, side by side in one run (BM_DPSpliterRestSearchCost).

#include "core/windowextreme.h"
#include "measure/dynamic/dprest.h"
#include "measure/dynamic/dpspliter.h"
#include "tests/support/dprecording.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <limits>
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

// The first search for the quietest second, kept here as the reference only:
// every window of the whole recording slid value by value.
std::size_t slidQuietestWindow(std::span<const double> rec)
{
    const std::size_t len = zyl::DPRestWindowLength(rec.size());
    zyl::TWindowMin lows(len);
    zyl::TWindowMax highs(len);
    double least = std::numeric_limits<double>::infinity();
    std::size_t first = 0;
    for (const double x : rec) {
        lows.push(x);
        highs.push(x);
        if (lows.full() && highs.value() - lows.value() < least) {
            least = highs.value() - lows.value();
            first = lows.first();
        }
    }
    return first;
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// In each iteration, one after the other on the same recording: the
// splitter's whole analysis, its rest search alone, the rule before the
// search (the extremes of the first second) and the first search. The
// splitting before the search is the analysis less the search plus the
// first second's extremes; nothing else of it changed. Thread CPU time, the
// least of the iterations (the one the machine's load disturbed least).
// Goal: vs_before at most 1.2.
void BM_DPSpliterRestSearchCost(benchmark::State& state)
{
    const std::vector<double> rec = benchRecording();
    zyl::TDPConfig cfg;
    cfg.Axis1().EndPoint = 8200.0;
    zyl::TDPSpliter s;
    constexpr double inf = std::numeric_limits<double>::infinity();
    double analysis = inf, search = inf, firstSecond = inf, slid = inf;
    for (auto _ : state) {
        double t0 = threadCpuMs();
        const bool ok = s.Init(rec, cfg);
        double t1 = threadCpuMs();
        analysis = std::min(analysis, t1 - t0);
        if (!ok || s.ResultList().size() != 20) {
            state.SkipWithError("the recording did not split into 20 passes");
            break;
        }
        t0 = threadCpuMs();
        const zyl::TDPRestWindow rest = zyl::DPRestWindow(rec);
        t1 = threadCpuMs();
        search = std::min(search, t1 - t0);
        t0 = threadCpuMs();
        const auto [lo, hi] = std::minmax_element(rec.begin(), rec.begin() + zyl::kDPRestWindowSteps + 1);
        t1 = threadCpuMs();
        firstSecond = std::min(firstSecond, t1 - t0);
        benchmark::DoNotOptimize(*lo);
        benchmark::DoNotOptimize(*hi);
        t0 = threadCpuMs();
        const std::size_t slidFirst = slidQuietestWindow(rec);
        t1 = threadCpuMs();
        slid = std::min(slid, t1 - t0);
        if (slidFirst != rest.first) {
            state.SkipWithError("the two searches found different rests");
            break;
        }
    }
    const double before = analysis - search + firstSecond;
    const double withSlid = before - firstSecond + slid;
    state.counters["analysis_ms"] = analysis;
    state.counters["search_ms"] = search;
    state.counters["before_ms"] = before;
    state.counters["slid_search_ms"] = slid;
    state.counters["with_slid_search_ms"] = withSlid;
    state.counters["vs_before"] = analysis / before;
    state.counters["slid_vs_before"] = withSlid / before;
    char line[200];
    std::snprintf(line, sizeof line, "splitting %.0f ms against %.0f ms before the rest search: %.2f times (goal <= 1.2)",
                  analysis, before, analysis / before);
    state.SetLabel(line);
}
BENCHMARK(BM_DPSpliterRestSearchCost)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
