// The signal thread's work per head sample (conversion into the displayed
// value, status check, capture dispatch) on the live linear display page,
// without the 500 ms wait: how many samples one core could turn into values.
#include "core/global.h"
#include "link/clock.h"
#include "link/headlink.h"
#include "link/headstate.h"
#include "link/signalthread.h"
#include "link/status.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SignalSample(benchmark::State& state)
{
    zyl::Is_System.store(true);
    zyl::Is_Polaczenie.store(true);
    zyl::activePageMeasurementIndex.store(2);
    zyl::Typ_Pomiar.store(zyl::_dystans);
    zyl::headState().Read_Flaga.store(zyl::FlagHeadOk | zyl::FlagSignalOk
                                      | zyl::FlagHeadOn);
    zyl::TFakeClock clock(1000);
    zyl::TSignalThreadEnvironment env;
    env.zegar = &clock;
    env.wyslij = [](int, int, int, int) {};
    zyl::TOdczytSygnaluThread t(env);
    // The first sample resets the thread, the second initialises it.
    t.RunPass(true);
    t.RunPass(true);
    double v = 0.0;
    for (auto _ : state) {
        v += 1.0;
        zyl::headState().Read_Sygnal_Pomiarowy.publish([&](zyl::TMeasurementReading& o) {
            o.sygnal.Wartosc = v;
            o.sygnal.Typ = 22;
            o.sygnal.Poziom = 200;
        });
        t.RunPass(true);
        benchmark::DoNotOptimize(t.Read_Wartosc());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SignalSample);

} // namespace
