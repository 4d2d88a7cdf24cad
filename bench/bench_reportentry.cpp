// The extended positioning report through its entry routine: 10 runs of
// 100 targets with a chart, from the call to the prepared pages (title,
// parameters, chart and the measurement table). Target: 1 s.

#include "bench/benchapp.h"
#include "app/reports/reportentry.h"
#include "app/reports/reportform.h"
#include "app/reports/reporthelpers.h"
#include "app/reports/reportsource.h"
#include "app/reports/reportvalues.h"
#include "core/datamodel.h"
#include "platform/chart/chart.h"

#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace zyl;

namespace {

void BM_ExtendedPositioningReport10x100(benchmark::State& state)
{
    ensureApp();
    TReportForm form;
    ReportForm = &form;
    InstallReportValueHandlers(form);
    TCykl runs;
    for (int r = 0; r < 10; ++r) {
        TC& run = runs.Add();
        for (int i = 0; i < 100; ++i) {
            TP& p = run.Punkt.Add();
            p.Dystans = 10.0 * i;
            p.Xa = 0.001 * std::sin(i * 0.1 + r);
            p.Xr = 0.001 * std::cos(i * 0.1 + r);
        }
    }
    TChart chart;
    chart.resize(900, 500);
    TLineSeries* s = chart.addLineSeries(QStringLiteral("forward"));
    for (int i = 0; i < 100; ++i)
        s->add(10.0 * i, std::sin(i * 0.1));

    TReportSource source;
    source.page = 4;
    source.machine.Nazwa = QStringLiteral("Bench");
    source.normText = QStringLiteral("ISO 230-2:2014");
    source.runs = &runs;
    source.positionUnit = _mm;
    source.deviationUnit = _um;
    for (int i = 0; i < 20; ++i) {
        source.results[0].captions << QStringLiteral("Result %1").arg(i);
        source.results[0].values << QStringLiteral("%1").arg(i * 0.1);
    }
    // The extended report (the question's third button); the preview shows
    // nothing and says it was closed.
    SetMyMessageDlgHandler([](const QString&, QMessageBox::Icon, QMessageBox::StandardButtons, const QStringList&,
                              const QString&) { return int(QMessageBox::Cancel); });
    int pages = 0;
    form.previewRunner = [&pages](const TReportDocument& doc, QWidget*) {
        pages = doc.pageCount();
        return true;
    };
    for (auto _ : state) {
        if (RaportDrukowanieWykresOn(false, &chart, QStringLiteral("Positioning chart"), QString(), source)
            != TReportOutcome::Previewed)
            state.SkipWithError("report failed");
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    SetMyMessageDlgHandler({});
    ReportForm = nullptr;
}
BENCHMARK(BM_ExtendedPositioningReport10x100)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
