// Straightness: the work done per accepted point with 10 runs of 10,000
// points (copy into the point-number list and evaluation of all runs),
// creating 10,000 empty runs, and reading a .dt4 file of 10 x 10,000 points.

#include "measure/straightness/straighteval.h"
#include "bench/benchstraightfile.h"
#include "measure/straightness/straightfile.h"

#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>

using namespace zyl;

namespace {

void MakeRuns(TCykl& c, int runs, int points)
{
    for (int r = 0; r < runs; ++r) {
        TPunkt& p = c.Add().Punkt;
        p.Reserve(points);
        for (int i = 0; i < points; ++i)
            p.Add({0.1 * i, 0.002 * std::sin(i / 700.0 + r) + 1e-6 * i, 0.0});
    }
}

void BM_AcceptedPoint_10x10000(benchmark::State& state)
{
    TCykl Cykl, Prost, Nr;
    MakeRuns(Cykl, 10, 10000);
    TStraightnessStores stores{Cykl, Prost, Nr};
    TStraightnessEvalOptions o;
    o.trueValues.metoda = static_cast<TProstoliniowosc_Metoda>(state.range(0));
    o.statystyka = _prost_punktow_koncowych;
    o.arrow1 = 100;
    o.arrow2 = 9000;
    for (auto _ : state) {
        CopyRunsInto(Cykl, Nr);
        ProstoliniowoscStatystyka(stores, -1, o);
        benchmark::DoNotOptimize(Prost[9].Punkt[5000].Xa);
    }
}
BENCHMARK(BM_AcceptedPoint_10x10000)->Arg(_prost_katowa)->Arg(_prost_wollaston)->Unit(benchmark::kMillisecond);

// The evaluation alone (argument: the method), end points and least squares.
void BM_EvaluateAllRuns_10x10000(benchmark::State& state)
{
    TCykl Cykl, Prost, Nr;
    MakeRuns(Cykl, 10, 10000);
    TStraightnessStores stores{Cykl, Prost, Nr};
    TStraightnessEvalOptions o;
    o.trueValues.metoda = static_cast<TProstoliniowosc_Metoda>(state.range(0));
    o.statystyka = static_cast<TProstoliniowosc_Rodzaj_Statystyki>(state.range(1));
    for (auto _ : state) {
        ProstoliniowoscStatystyka(stores, -1, o);
        benchmark::DoNotOptimize(Prost[9].Punkt[5000].Xa);
    }
}
BENCHMARK(BM_EvaluateAllRuns_10x10000)
    ->Args({_prost_katowa, _prost_punktow_koncowych})
    ->Args({_prost_pitch, _prost_punktow_koncowych})
    ->Args({_prost_katowa, _prost_najmniejszych_kwadratow})
    ->Args({_prost_wollaston, _prost_punktow_koncowych})
    ->Unit(benchmark::kMillisecond);

void BM_CreateEmptyRuns_10000(benchmark::State& state)
{
    TCykl Cykl, Prost, Nr;
    TStraightnessStores stores{Cykl, Prost, Nr};
    for (auto _ : state) {
        PomiarProstoliniowoscKasuj(stores, -1, 10000);
        benchmark::DoNotOptimize(Cykl.Count());
    }
}
BENCHMARK(BM_CreateEmptyRuns_10000)->Unit(benchmark::kMillisecond);

void BM_ReadDt4_10x10000(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.dt4"));
    TCykl runs;
    MakeRuns(runs, 10, 10000);
    TStraightnessFileInfo info;
    if (!ProstoliniowoscZapiszPlik(file, runs, TDane_Maszyna(), info)) {
        state.SkipWithError("could not write the file");
        return;
    }
    (void)ReadAndTakeStraightnessFile(state, file);
}
BENCHMARK(BM_ReadDt4_10x10000)->Unit(benchmark::kMillisecond);

} // namespace
