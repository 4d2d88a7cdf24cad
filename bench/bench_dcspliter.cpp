// The circular test's analysis: the circle fit and the whole split of a
// recording, each on a million points.
#include "measure/dynamic/circlefit.h"
#include "measure/dynamic/dcspliter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace zyl;

namespace {

std::vector<TDoublePoint> circle(int n)
{
    std::vector<TDoublePoint> pts;
    pts.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * std::numbers::pi * i / n;
        const double r = 50000.0 + 2.0 * std::cos(3.0 * t);
        pts.emplace_back(3.0 + r * std::cos(t), -2.0 + r * std::sin(t));
    }
    return pts;
}

// Rest, two circles one way, rest, two circles the other way, rest.
std::vector<TDoublePoint> recording(int n)
{
    std::vector<TDoublePoint> pts;
    pts.reserve(std::size_t(n));
    const int part = n / 5;
    const int perCircle = part / 2;
    std::uint32_t s = 1;
    const auto noise = [&] {
        s = s * 1664525u + 1013904223u;
        return 0.05 * ((s >> 8) / double(1u << 24) - 0.5);
    };
    const auto at = [&](double t) { pts.emplace_back(50000.0 * std::cos(t) + noise(), 50000.0 * std::sin(t) + noise()); };
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < part; ++i) {
            if (k == 1)
                at(-2.0 * std::numbers::pi * i / perCircle);
            else if (k == 3)
                at(2.0 * std::numbers::pi * i / perCircle);
            else
                at(0.0);
        }
    return pts;
}

void BM_CircleFit(benchmark::State& state)
{
    const auto pts = circle(int(state.range(0)));
    for (auto _ : state) {
        TCircleFitter fit;
        benchmark::DoNotOptimize(fit.circleFittingTaubin(pts));
        benchmark::DoNotOptimize(fit.FR);
    }
}
BENCHMARK(BM_CircleFit)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_DCSplit(benchmark::State& state)
{
    const auto pts = recording(int(state.range(0)));
    TDCSpliter sp;
    for (auto _ : state) {
        sp.Init(pts, TDCConfig{});
        benchmark::DoNotOptimize(sp.Scale());
    }
    if (!sp.HasBothCircles())
        state.SkipWithError("no circles found");
}
BENCHMARK(BM_DCSplit)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
