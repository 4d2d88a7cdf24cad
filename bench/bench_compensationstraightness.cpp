// Straightness compensation tables from three runs of 1,000 points: the
// mean, its re-sampling onto a 1,000-point grid and each format's text, as
// the window does on every change of an option (budget: 5 ms each).

#include "measure/compensation/straightnesscomp.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace zyl;

namespace {

TCykl MakeRuns(int points)
{
    TCykl runs;
    for (int r = 0; r < 3; ++r) {
        TPunkt& p = runs.Add().Punkt;
        for (int j = 0; j < points; ++j) {
            const double x = 1.5 * j;
            p.Add(TP{x, 0.004 * std::sin(x / 150.0) + 0.0001 * r, 0.002 * std::cos(x / 90.0) - 0.0001 * r});
        }
    }
    return runs;
}

void BM_Refresh1000(benchmark::State& state)
{
    const TCykl runs = MakeRuns(1000);
    TProstResampleRange grid = *InitialResampleRange(runs);
    TProstCompensationInput in;
    in.Dane_Maszyna.Nazwa = QStringLiteral("Bench");
    in.Dane_Maszyna.Nr_Seryjny = QStringLiteral("1");
    in.Dane_Maszyna.Os = QStringLiteral("X");
    in.measurementName = QStringLiteral("bench.dt4");
    in.now = QDateTime::currentDateTime();
    TProstCompensationOptions o;
    o.format = TProstFormat_Danych(state.range(0));
    o.basePoint = 500;
    o.hhCross.MainBasePoint = 500;
    o.reverse = true;
    o.negative = true;
    o.resolution = 2;
    o.cecTableHorizontal = 3;
    o.cecTableVertical = 4;
    o.cecAxisHorizontal = 1;   // each table corrects an axis of its own
    o.cecAxisVertical = 2;
    // The window keeps the table shown until the new one replaces it.
    TCompensationText shown;
    for (auto _ : state) {
        in.Srednia = *PrepareSrednia(ResampleSource(runs), grid);
        shown = WriteStraightnessTable(in, o);
        benchmark::DoNotOptimize(shown.lines.size());
    }
    state.SetLabel(PROST_FORMAT_DANYCH_STRING[std::size_t(state.range(0))]);
}

} // namespace

BENCHMARK(BM_Refresh1000)->DenseRange(0, kProstFormatCount - 1)->Unit(benchmark::kMicrosecond);
