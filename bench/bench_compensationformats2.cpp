// Compensation table writers of the Fidia, Willtec, Bosch Rexroth, OSAI,
// Fagor, HuoXing, Delta-china, Mitsubishi, UCC2, WDT and Mefi formats on a
// three-axis curve of 1,000 targets, as the window writes them on every
// change of an option (budget: 5 ms each).

#include "measure/compensation/compensation.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace zyl;

namespace {

TCompensationInput MakeInput(int targets)
{
    TCompensationInput in;
    for (int j = 0; j < targets; ++j) {
        const double x = 2.0 * j;
        const double e = 0.004 * std::sin(x / 150.0) + 0.0003 * std::cos(0.7 * j);
        in.Srednia.Add(TP{x, e, e - 0.002});
        in.SredniaXx.Add(TP{x, 0.001 * std::sin(x / 90.0), 0.001 * std::sin(x / 90.0) + 0.0002});
        in.SredniaYy.Add(TP{x, 0.002 * std::cos(x / 70.0), 0.002 * std::cos(x / 70.0) - 0.0001});
    }
    in.is3D = true;
    in.Dane_Maszyna.Nazwa = QStringLiteral("Bench");
    in.Dane_Maszyna.Nr_Seryjny = QStringLiteral("1");
    in.Dane_Maszyna.Os = QStringLiteral("X");
    in.measurementName = QStringLiteral("bench.dt1");
    in.now = QDateTime::currentDateTime();
    return in;
}

void BM_Write1000(benchmark::State& state)
{
    const TCompensationInput in = MakeInput(1000);
    TCompensationOptions o;
    o.format = TFormat_Danych(state.range(0));
    o.basePoint = 500;
    o.reverse = true;
    o.negative = true;
    o.absoluteValue = true;
    o.machineUnit = 2.5;
    o.mitsubishi.FirstCalibrationPointId = 1;
    o.mitsubishi.BasePoint = 10;
    o.mitsubishi.Scale = 1;
    for (auto _ : state) {
        const TCompensationText t = WriteCompensationTable(in, o);
        benchmark::DoNotOptimize(t.lines.size());
    }
    state.SetLabel(FORMAT_DANYCH_STRING[std::size_t(state.range(0))]);
}

} // namespace

BENCHMARK(BM_Write1000)
    ->Arg(int(TFormat_Danych::_fidia))
    ->Arg(int(TFormat_Danych::_Willtec))
    ->Arg(int(TFormat_Danych::_boschrexroth))
    ->Arg(int(TFormat_Danych::_osai))
    ->Arg(int(TFormat_Danych::_fagor))
    ->Arg(int(TFormat_Danych::_HuoXingNo1))
    ->Arg(int(TFormat_Danych::_deltaChinaAbsolute))
    ->Arg(int(TFormat_Danych::_deltaChinaIncrement))
    ->Arg(int(TFormat_Danych::_Mitsubishi))
    ->Arg(int(TFormat_Danych::_ucc2))
    ->Arg(int(TFormat_Danych::_wdt))
    ->Arg(int(TFormat_Danych::_mefi))
    ->Unit(benchmark::kMicrosecond);
