// The MPS three-axis test: the picture data of one redraw (means, six faces,
// read-out coordinates, angles) for 100 targets per axis, two-way, 3 runs;
// and the memory of the read-out store of the face points as the number of
// targets per axis grows (it must grow with the faces, N^2, never N^3).

#include "measure/positioning/mpstest.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>

using namespace zyl;

namespace {

void MakeAxis(TCykl& c, int targets, int runs, double step)
{
    c.Clear();
    for (int r = 0; r < runs; ++r) {
        TC& tc = c.Add();
        for (int j = 0; j < targets; ++j) {
            const double x = step * j;
            const double e = 0.004 * std::sin(x / 150.0) + 0.0005 * std::sin(1.7 * r + 0.3 * j);
            tc.Punkt.Add(TP{x, e, e - 0.002});
            tc.Punkt_X.Add(TP{x, 1e-5 * x + 0.0001 * r, 1e-5 * x});
            tc.Punkt_Y.Add(TP{x, -2e-5 * x, -2e-5 * x + 0.0001 * r});
        }
    }
}

void BM_MpsBuildPicture(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TCykl x, y, z;
    MakeAxis(x, n, 3, 10.0);
    MakeAxis(y, n, 3, 8.0);
    MakeAxis(z, n, 3, 5.0);
    std::size_t points = 0;
    for (auto _ : state) {
        TMpsPicture pic = MpsBuildPicture(x, y, z);
        points = pic.series[0].size() + pic.series[1].size() + pic.series[2].size() +
                 pic.series[3].size();
        benchmark::DoNotOptimize(pic);
    }
    state.counters["series_points"] = static_cast<double>(points);
}
BENCHMARK(BM_MpsBuildPicture)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// Heap bytes the store holds after taking every face point of an N^3 grid.
void BM_MpsFaceStoreMemory(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::size_t bytes = 0;
    std::size_t entries = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        {
            TMpsFaceCoordinates c;
            const std::size_t area = 2 * 3 * static_cast<std::size_t>(n) * n;
            c.reserve(area);
            const int l = n - 1;
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < n; ++k) {
                    for (int t : {0, l}) {
                        c.put({i, t, k}, {1.0 * i, 1.0 * t, 1.0 * k});
                        c.put({i, k, t}, {1.0 * i, 1.0 * k, 1.0 * t});
                        c.put({t, i, k}, {1.0 * t, 1.0 * i, 1.0 * k});
                    }
                }
            bytes = mallinfo2().uordblks - before;
            entries = c.size();
            benchmark::DoNotOptimize(c);
        }
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["bytes_per_N2"] = static_cast<double>(bytes) / (static_cast<double>(n) * n);
}
BENCHMARK(BM_MpsFaceStoreMemory)->Arg(100)->Arg(300)->Arg(1000)->Iterations(1)->Unit(
    benchmark::kMillisecond);

} // namespace
