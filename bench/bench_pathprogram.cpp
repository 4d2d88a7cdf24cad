// Path programs: a linear test of 10,000 targets by 10 two-way runs with
// clearance and comments (200,000 moves, 400,000 lines and more), generated
// in each dialect. The budget is 50 ms a program. The first runs of a
// process also pay for fresh memory, hence the longer measuring time.

#include "measure/paths/pathprogram.h"

#include <benchmark/benchmark.h>

using namespace zyl;

namespace {

void BM_LinearProgram_10000x10(benchmark::State& state)
{
    TPathProgramInput in;
    in.CNCType = int(state.range(0));
    in.Method = _pm_linear;
    in.StartPoint = 0;
    in.EndPoint = 9999 * 0.25;
    in.Step = 0.25;
    in.Clearance = 1;
    in.SeriesCount = 10;
    in.StopTime = 3;
    in.AddComments = true;
    qsizetype lines = 0;
    for (auto _ : state) {
        const TPathProgram p = GeneratePathProgram(in);
        lines = p.Data.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = double(lines);
    state.SetLabel(QStringLiteral("dialect %1").arg(in.CNCType).toStdString());
}

} // namespace

BENCHMARK(BM_LinearProgram_10000x10)->DenseRange(0, kCNCTypeCount - 1)->MinTime(2.0)->Unit(benchmark::kMillisecond);
