// Positioning statistics and result table: a test of 100 targets by 10
// two-way runs, evaluated to all twelve standards (statistics, figures and
// the rows' texts), as the report page does on every change of standard.

#include "measure/positioning/resulttable.h"
#include "measure/positioning/statistics.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace zyl;

namespace {

TCykl MakeRuns(int targets, int runs)
{
    TCykl c;
    for (int r = 0; r < runs; ++r) {
        TC& tc = c.Add();
        for (int j = 0; j < targets; ++j) {
            const double x = 10.0 * j;
            // A slow pitch error, a reversal and a scatter that differs per run.
            const double e = 0.004 * std::sin(x / 150.0) + 0.0005 * std::sin(1.7 * r + 0.3 * j);
            tc.Punkt.Add(TP{x, e, e - 0.002 - 0.0003 * std::cos(r + j)});
            tc.Punkt_X.Add(TP{x, 0.0001 * r, 0.0001 * j});
            tc.Punkt_Y.Add(TP{x, -0.0001 * r, 0.0});
        }
    }
    return c;
}

TMachine MakeMachine()
{
    TMachine m;
    TMachineParams& g = m.FPositioningParameters;
    for (TISOParams* p : {&g.FNTBA, &g.FISO1997, &g.FISO2014, &g.FGB, &g.FASME, &g.FJIS1999, &g.FKestrova}) {
        p->AccuracyForward = p->AccuracyReverse = p->AccuracyBidirectional = 8;
        p->RepeatabilityForward = p->RepeatabilityReverse = p->RepeatabilityBidirectional = 4;
        p->ReverseMean = p->ReverseMax = 3;
    }
    g.FVDI.Vdi_dok_p = g.FVDI2617.Vdi_dok_p = 8;
    g.FBSI.Bsi_pow_p = 8;
    g.FPN.Pn_mar = 8;
    g.FJIS.JIS_Rep = 2;
    return m;
}

void BM_AllStandards_100x10(benchmark::State& state)
{
    const TCykl c = MakeRuns(100, 10);
    const TMachine m = MakeMachine();
    TResultOptions o;
    o.maszyna = &m;
    o.jednostka = _um;
    for (auto _ : state) {
        int rows = 0;
        for (int n = 0; n < 12; ++n) {
            o.norma = TNorma(n);
            const auto w = PozycjonowanieRaportWyswietlWyniki(c, o);
            rows += int(w.size());
            benchmark::DoNotOptimize(w.data());
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_AllStandards_100x10)->Unit(benchmark::kMicrosecond);

// The window's statistics lists of the report chart (main axis and both
// transverse components).
void BM_MeanAndSigmaLists_100x10(benchmark::State& state)
{
    const TCykl c = MakeRuns(100, 10);
    TPunkt s, sx, sy, g, gx, gy;
    for (auto _ : state) {
        SredniaOdchylka(c, s, sx, sy);
        OdchylenieStandartowe(c, g, gx, gy);
        benchmark::DoNotOptimize(s.data());
        benchmark::DoNotOptimize(g.data());
    }
}
BENCHMARK(BM_MeanAndSigmaLists_100x10)->Unit(benchmark::kMicrosecond);

} // namespace
