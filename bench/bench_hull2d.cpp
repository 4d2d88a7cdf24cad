// Minimum zone of bowed straightness profiles, every point on the hull (the
// worst case of the zone search): 10,000 points should take under 2 ms,
// 1,000,000 under 0.3 s. The profile comes in measuring order, as the
// analysis hands it over; the shuffled case adds the sort. The plain search of
// every edge against every hull entry is timed beside it for comparison.
#include "measure/geometry/hull2d.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using zyl::TDoubleCoord;

std::vector<TDoubleCoord> bowedProfile(int n, bool shuffled)
{
    // 1000 mm of travel, 8 µm of bow, positions not quite evenly spaced.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
    std::vector<TDoubleCoord> pts;
    pts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x = 1000.0 * (i + jitter(rng) * (i > 0 && i + 1 < n)) / (n - 1);
        const double u = 2.0 * x / 1000.0 - 1.0;
        pts.push_back({x, 0.008 * u * u});
    }
    if (shuffled)
        std::shuffle(pts.begin(), pts.end(), rng);
    return pts;
}

void BM_MinZone(benchmark::State& state)
{
    const auto pts = bowedProfile(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        zyl::TMinZone2D zone(pts);
        zone.Calculate();
        benchmark::DoNotOptimize(zone.MaxDistance());
    }
    zyl::TMinZone2D zone(pts);
    zone.Calculate();
    state.counters["hull"] = static_cast<double>(zone.ConvexHull().ConvexHullPointList().size());
}
BENCHMARK(BM_MinZone)
    ->ArgNames({"points", "shuffled"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_PlainSearch(benchmark::State& state)
{
    const auto pts = bowedProfile(static_cast<int>(state.range(0)), false);
    zyl::TMinZone2D zone(pts);
    zone.Calculate();
    const auto& hull = zone.ConvexHull().ConvexHullPointList();
    const auto& lines = zone.LineList();
    for (auto _ : state) {
        double best = zyl::TMinZone2D::kNoZone;
        for (const auto& line : lines) {
            double c = -1.0;
            for (const auto& p : hull)
                c = std::max(c, line.GetDistance(p));
            if (c > 1e-12)
                best = std::min(best, c);
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_PlainSearch)->ArgName("points")->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
