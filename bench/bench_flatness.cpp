// Flatness map of 50 horizontal and 50 vertical lines of 200 points each:
// grid levelling with the points to draw, then the report table. Aim: under
// 30 ms together. The minimum zone of the same map is timed apart.
#include "measure/straightness/flatnessmap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

constexpr int kLines = 50;
constexpr int kPoints = 200;

// A 995 x 597 mm table with a slight twist and 2 um of noise; every line
// starts at 100 mm on the scale.
zyl::TCykl gridMap()
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const double stepX = 5.0;
    const double stepZ = 3.0;
    const double A = stepX * (kPoints - 1);
    const double B = stepZ * (kPoints - 1);
    auto h = [&](double x, double z) { return 1e-7 * x * z + 0.0002 * x + 0.002 * u(rng); };
    zyl::TCykl c;
    for (int i = 0; i < zyl::kFlatnessStoreLines; ++i)
        c.Add();
    for (int m = 0; m < kLines; ++m) {
        const double z = B * m / (kLines - 1);
        for (int i = 0; i < kPoints; ++i)
            c[m].Punkt.Add({100.0 + stepX * i, h(stepX * i, z), 0.0});
    }
    for (int k = 0; k < kLines; ++k) {
        const double x = A * k / (kLines - 1);
        for (int i = 0; i < kPoints; ++i)
            c[kLines + k].Punkt.Add({100.0 + stepZ * i, h(x, stepZ * i), 0.0});
    }
    return c;
}

void BM_GridLevellingAndTable(benchmark::State& state)
{
    const zyl::TCykl c = gridMap();
    for (auto _ : state) {
        const auto r = zyl::LevelFlatnessGrid(c, kLines, kLines);
        if (!r.ok)
            state.SkipWithError(r.why.c_str());
        const auto t = zyl::PrepareFlatnessTable(r, 3);
        benchmark::DoNotOptimize(t.cells.data());
    }
}
BENCHMARK(BM_GridLevellingAndTable)->Unit(benchmark::kMillisecond);

void BM_GridLevellingOnly(benchmark::State& state)
{
    const zyl::TCykl c = gridMap();
    for (auto _ : state) {
        const auto r = zyl::LevelFlatnessGrid(c, kLines, kLines);
        benchmark::DoNotOptimize(r.plot.data());
    }
}
BENCHMARK(BM_GridLevellingOnly)->Unit(benchmark::kMillisecond);

void BM_GridFigures(benchmark::State& state)
{
    const zyl::TCykl c = gridMap();
    const auto r = zyl::LevelFlatnessGrid(c, kLines, kLines);
    for (auto _ : state) {
        const auto f = zyl::FlatnessMapFigures(r, zyl::_mapa_siatka);
        if (!f || !f->minimumZone)
            state.SkipWithError("no zone");
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_GridFigures)->Unit(benchmark::kMillisecond);

} // namespace
