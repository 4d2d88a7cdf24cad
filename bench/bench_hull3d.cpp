// 3D hull plus exact minimum zone, beside Qhull called directly on the same
// points (the floor: the hull alone, in Qhull's own form). Aims: 10^5 points on
// a noisy plane under 60 ms, 10^5 points on a bowl (every point on the hull)
// under 300 ms, 10^6 points on a noisy plane under 1.5 s.
#include "measure/geometry/hull3d.h"
#include "measure/geometry/minzone3d.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include <cmath>
#include <random>
#include <vector>

namespace {

using Points = std::vector<zyl::TPoint3d>;

// A 200 x 100 mm table with a slight twist and 5 um of noise.
Points noisyPlane(int n)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Points p;
    p.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x = 100.0 * u(rng);
        const double y = 50.0 * u(rng);
        p.push_back({x, y, 1e-6 * x * y + 0.005 * u(rng)});
    }
    return p;
}

// A paraboloid cap over a disc of radius 100 mm: every point is a hull vertex.
Points bowl(int n)
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Points p;
    p.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double r = 100.0 * std::sqrt(u(rng));
        const double a = 6.283185307179586 * u(rng);
        const double x = r * std::cos(a);
        const double y = r * std::sin(a);
        p.push_back({x, y, 1e-3 * (x * x + y * y)});
    }
    return p;
}

void zone(benchmark::State& state, const Points& pts)
{
    for (auto _ : state) {
        const zyl::TMinZone3D z = zyl::MinimumZone3D(pts);
        if (!z.found())
            state.SkipWithError("no zone");
        benchmark::DoNotOptimize(z.width);
    }
    state.counters["width"] = zyl::MinimumZone3D(pts).width;
    state.counters["vertices"] = static_cast<double>(zyl::THull3D::build(pts).vertexIds().size());
}

void hullOnly(benchmark::State& state, const Points& pts)
{
    for (auto _ : state) {
        const zyl::THull3D h = zyl::THull3D::build(pts);
        benchmark::DoNotOptimize(h.facets().data());
    }
}

void qhullDirect(benchmark::State& state, const Points& pts)
{
    std::vector<coordT> coords;
    for (const auto& p : pts) {
        coords.push_back(p.x);
        coords.push_back(p.y);
        coords.push_back(p.z);
    }
    char cmd[] = "qhull";
    for (auto _ : state) {
        qhT qhStore;
        qhT* qh = &qhStore;
        qh_zero(qh, stderr);
        const int code = qh_new_qhull(qh, 3, static_cast<int>(pts.size()), coords.data(), False, cmd,
                                      nullptr, stderr);
        if (code != 0)
            state.SkipWithError("qhull failed");
        benchmark::DoNotOptimize(qh->num_facets);
        qh_freeqhull(qh, !qh_ALL);
        int curLong = 0;
        int totLong = 0;
        qh_memfreeshort(qh, &curLong, &totLong);
    }
}

const Points& plane1e5()
{
    static const Points p = noisyPlane(100000);
    return p;
}
const Points& bowl1e5()
{
    static const Points p = bowl(100000);
    return p;
}
const Points& plane1e6()
{
    static const Points p = noisyPlane(1000000);
    return p;
}

void BM_Zone3D_NoisyPlane_1e5(benchmark::State& s) { zone(s, plane1e5()); }
void BM_Hull3D_NoisyPlane_1e5(benchmark::State& s) { hullOnly(s, plane1e5()); }
void BM_Qhull_NoisyPlane_1e5(benchmark::State& s) { qhullDirect(s, plane1e5()); }
void BM_Zone3D_Bowl_1e5(benchmark::State& s) { zone(s, bowl1e5()); }
void BM_Hull3D_Bowl_1e5(benchmark::State& s) { hullOnly(s, bowl1e5()); }
void BM_Qhull_Bowl_1e5(benchmark::State& s) { qhullDirect(s, bowl1e5()); }
void BM_Zone3D_NoisyPlane_1e6(benchmark::State& s) { zone(s, plane1e6()); }
void BM_Hull3D_NoisyPlane_1e6(benchmark::State& s) { hullOnly(s, plane1e6()); }
void BM_Qhull_NoisyPlane_1e6(benchmark::State& s) { qhullDirect(s, plane1e6()); }

BENCHMARK(BM_Zone3D_NoisyPlane_1e5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hull3D_NoisyPlane_1e5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qhull_NoisyPlane_1e5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zone3D_Bowl_1e5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hull3D_Bowl_1e5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qhull_Bowl_1e5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zone3D_NoisyPlane_1e6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hull3D_NoisyPlane_1e6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qhull_NoisyPlane_1e6)->Unit(benchmark::kMillisecond);

} // namespace
