// Controller formats: a curve of 1,000 targets written by each writer, as
// the compensation window does on every change of a parameter (budget:
// 5 ms per refresh).

#include "measure/compensation/deltatau.h"
#include "measure/compensation/fanuc.h"
#include "measure/compensation/heidenhain.h"
#include "measure/compensation/hprenishaw.h"
#include "measure/compensation/siemens.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace zyl;

namespace {

constexpr int kTargets = 1000;

TPunkt Curve()
{
    TPunkt c;
    for (int i = 0; i < kTargets; ++i) {
        const double e = 0.012 * std::sin(i / 90.0) + 0.00002 * i;
        c.Add(TP{2.0 * i, e - 0.0015, e + 0.0015});
    }
    return c;
}

struct Fixture {
    TCykl runs;
    TCompensationInput in;

    Fixture()
    {
        in.Srednia.Assign(Curve());
        in.SredniaXx.Assign(in.Srednia);
        in.SredniaYy.Assign(in.Srednia);
        for (int r = 0; r < 5; ++r)
            runs.Add().Punkt.Assign(in.Srednia);
        in.Cykl = &runs;
        in.Dane_Maszyna.Nazwa = QStringLiteral("Mill");
        in.Dane_Maszyna.Os = QStringLiteral("X");
        in.is3D = true;
    }
};

const Fixture& Data()
{
    static const Fixture f;
    return f;
}

void Run(benchmark::State& state, TCompensationOptions o)
{
    const TCompensationInput& in = Data().in;
    for (auto _ : state) {
        TCompensationText t = WriteCompensationTable(in, o);
        benchmark::DoNotOptimize(t);
    }
}

void BM_Siemens840d(benchmark::State& s)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_siemens;
    Run(s, o);
}
void BM_Siemens840c(benchmark::State& s)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_siemens;
    o.siemensType = QStringLiteral("840c");
    o.s840c.MS = 10;
    Run(s, o);
}
void BM_Siemens840cSearch(benchmark::State& state)
{
    TCompensationOptions o;
    o.s840c.MS = 10;
    for (auto _ : state)
        benchmark::DoNotOptimize(Siemens840cBestCompensationValue(Data().in, o));
}
void BM_SiemensCEC(benchmark::State& s)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_siemens_cec;
    o.cec = {1, 2, 3, 4, 0, 1, 2, false};
    Run(s, o);
}
void BM_Hp(benchmark::State& s)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_hp;
    Run(s, o);
}
void BM_Fanuc(benchmark::State& s)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_fanuc;
    o.fanucType = 5;
    o.machineUnit = 2.5;
    Run(s, o);
}
void BM_Heidenhain(benchmark::State& s)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_heidenhain;
    o.heidenhainType = 1;
    Run(s, o);
}
void BM_HeidenhainCross(benchmark::State& s)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_heidenhain_cross;
    Run(s, o);
}
void BM_Renishaw(benchmark::State& s)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_renishaw;
    Run(s, o);
}
void BM_DeltaTau(benchmark::State& s)
{
    TCompensationOptions o;
    o.format = TFormat_Danych::_deltaTau;
    Run(s, o);
}

} // namespace

BENCHMARK(BM_Siemens840d)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Siemens840c)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Siemens840cSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiemensCEC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fanuc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Heidenhain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeidenhainCross)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Renishaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeltaTau)->Unit(benchmark::kMillisecond);
