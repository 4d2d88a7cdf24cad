// The compensation-table window's refresh: re-sampling a 1,000-target mean
// curve onto a 1,000-point grid and writing the table of each format (goal
// under 5 ms); and the continuous test's averages of 10^6 samples picked
// onto 1,000 targets and interpolated (goal under 50 ms). A format whose
// writer is not in the build is reported as skipped.

#include "measure/compensation/compensation.h"
#include "measure/compensation/resampling.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace zyl;

namespace {

constexpr int kTargets = 1000;

// The targets `step` apart.
TCompensationCurves stepTest(double step)
{
    TCompensationCurves c;
    for (int i = 0; i < kTargets; ++i) {
        const double p = step * i;
        for (TPunkt* t : {&c.Srednia, &c.SredniaXx, &c.SredniaYy}) {
            TP& q = t->Add();
            q.Dystans = p;
            q.Xa = 0.004 * std::sin(p / 300.0) + 0.00001 * (i % 7);
            q.Xr = q.Xa + 0.002 + 0.00002 * (i % 5);
        }
    }
    return c;
}

TResamplingGrid grid(double end)
{
    TResamplingGrid g;
    g.start = 0;
    g.end = end;
    g.pointCount = kTargets;
    return g;
}

void BM_Refresh(benchmark::State& state)
{
    const auto format = TFormat_Danych(state.range(0));
    // The plain Heidenhain table states its step in whole units.
    const double step = format == TFormat_Danych::_heidenhain ? 2.0 : 2.5;
    const TCompensationCurves origins = stepTest(step);
    TCykl runs;
    for (int r = 0; r < 3; ++r)
        runs.Add().Punkt.Assign(origins.Srednia);
    TCompensationOptions o;
    o.format = format;
    o.errorUnit = _um;
    o.machineUnit = 2.5;
    o.basePoint = kTargets / 2;
    o.axisText = QStringLiteral("1");
    o.deltaTau.AxisNumberText = QStringLiteral("1");
    o.deltaTau.CtsPerUnits = 1000;
    TCompensationInput in;
    in.Cykl = &runs;
    in.is3D = true;
    in.now = QDateTime::currentDateTime();
    try {
        in.Srednia = origins.Srednia;
        in.SredniaXx = origins.SredniaXx;
        in.SredniaYy = origins.SredniaYy;
        (void)WriteCompensationTable(in, o);
    } catch (const CompensationError& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        TCompensationCurves o2 = origins;
        TCompensationCurves curves = origins;
        ResampleCurves(o2, curves, nullptr, true, grid(step * (kTargets - 1)));
        in.Srednia = std::move(curves.Srednia);
        in.SredniaXx = std::move(curves.SredniaXx);
        in.SredniaYy = std::move(curves.SredniaYy);
        const TCompensationText t = WriteCompensationTable(in, o);
        benchmark::DoNotOptimize(t.lines.size());
    }
    state.SetLabel(FORMAT_DANYCH_STRING[std::size_t(state.range(0))]);
}
BENCHMARK(BM_Refresh)->DenseRange(0, kFormatCount - 1)->Unit(benchmark::kMillisecond);

void BM_ResampleContinuousTest(benchmark::State& state)
{
    // 10^6 averaged samples over 2 m, each direction and both transverse.
    constexpr int n = 1000000;
    TDPCompensationSource dp;
    for (TDPData* d : {&dp.forward, &dp.backward, &dp.transverseX, &dp.transverseY})
        d->reserve(n);
    for (int k = 0; k < n; ++k) {
        const double x = 0.002 * k;
        dp.forward.Add(x, 0.003 * std::sin(x / 200.0));
        dp.backward.Add(0.002 * (n - 1 - k), 0.003 * std::sin(x / 200.0) + 0.002);
        dp.transverseX.Add(x, 1.5 * std::cos(x / 300.0));
        dp.transverseY.Add(x, -0.5);
    }
    dp.axisStart = 0;
    dp.axisEnd = 0.002 * (n - 1);
    for (auto _ : state) {
        TCompensationCurves origins, curves;
        ResampleCurves(origins, curves, &dp, true, grid(dp.axisEnd));
        benchmark::DoNotOptimize(curves.Srednia.Count());
    }
}
BENCHMARK(BM_ResampleContinuousTest)->Unit(benchmark::kMillisecond);

} // namespace
