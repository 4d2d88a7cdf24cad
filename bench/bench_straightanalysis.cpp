// The straightness analysis page's loads and statistics switches: a file of
// 10 runs of 10,000 points read, fitted and shown (target under 300 ms), and
// every series refitted with the minimum zone and shown again (target under
// 50 ms for the fit).

#include "bench/benchapp.h"
#include "app/pages/straightness/straightnessanalysiscontroller.h"
#include "app/pages/straightness/straightnessanalysisview.h"
#include "platform/chart/chart.h"
#include "measure/straightness/straightanalysis.h"
#include "measure/straightness/straightfile.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

#include <cmath>

using namespace zyl;
using StraightnessUniversalSeriesUnit::TListOfSeries;

namespace {

constexpr int kRuns = 10;
constexpr int kPoints = 10000;

const QString& bigFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("big.dt4"));
        TCykl cykl;
        for (int r = 0; r < kRuns; ++r) {
            TPunkt& pts = cykl.Add().Punkt;
            for (int i = 0; i < kPoints; ++i) {
                const double x = i * 0.1;
                pts.Add({x, 0.002 * std::sin(x * 0.05 + r) + 1e-5 * x + 1e-4 * std::sin(i * 7.3), 0.0});
            }
        }
        TStraightnessFileInfo info;
        info.metoda = _prost_wollaston;
        ProstoliniowoscZapiszPlik(p, cykl, TDane_Maszyna(), info);
        return p;
    }();
    return path;
}

QList<TAnalysisSeriesView> views(int n)
{
    QList<TAnalysisSeriesView> v;
    for (int i = 0; i < n; ++i)
        v << TAnalysisSeriesView{QStringLiteral("Final %1").arg(i + 1), QStringLiteral("big.dt4"),
                                 {QStringLiteral("---"), QStringLiteral("---"), QStringLiteral("---")}, false};
    return v;
}

void BM_DropBigFileUntilShown(benchmark::State& state)
{
    ensureApp();
    TStraightnessAnalysisView view;
    view.resize(1600, 900);
    for (auto _ : state) {
        const TAnalysisFile f = ReadStraightnessAnalysisFile(bigFile());
        std::vector<TAnalysisFigures> figures;
        for (int i = 0; i < f.series.Count(); ++i)
            figures.push_back(AnalysisSeriesFigures(f.series.Items(i)));
        const TListOfSeries fitted = FitAnalysisSeriesList(f.series, _as_end_point);
        view.showSeries(fitted, views(fitted.Count()), _as_end_point);
        (void)view.chart()->renderToImage(QSize(800, 600));
        benchmark::DoNotOptimize(figures.data());
    }
}
BENCHMARK(BM_DropBigFileUntilShown)->Unit(benchmark::kMillisecond);

void BM_SwitchToMinimumZone(benchmark::State& state)
{
    const TAnalysisFile f = ReadStraightnessAnalysisFile(bigFile());
    for (auto _ : state) {
        TListOfSeries fitted = FitAnalysisSeriesList(f.series, _as_minimum_zone);
        benchmark::DoNotOptimize(fitted.Count());
    }
}
BENCHMARK(BM_SwitchToMinimumZone)->Unit(benchmark::kMillisecond);

void BM_SwitchToMinimumZoneShown(benchmark::State& state)
{
    ensureApp();
    TStraightnessAnalysisView view;
    view.resize(1600, 900);
    const TAnalysisFile f = ReadStraightnessAnalysisFile(bigFile());
    for (auto _ : state) {
        const TListOfSeries fitted = FitAnalysisSeriesList(f.series, _as_minimum_zone);
        view.showSeries(fitted, views(fitted.Count()), _as_minimum_zone);
        (void)view.chart()->renderToImage(QSize(800, 600));
    }
}
BENCHMARK(BM_SwitchToMinimumZoneShown)->Unit(benchmark::kMillisecond);

} // namespace
