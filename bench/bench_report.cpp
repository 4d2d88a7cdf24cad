// The report engine on the largest documents it makes: the measurement
// table of 100 series x 1,000 points laid out (target 0.5 s) and painted to
// PDF (target 5 s), and the preview of a 5-page composite opened and drawn
// on screen (target 0.3 s).

#include "bench/benchapp.h"
#include "app/reports/reportform.h"
#include "platform/report/reportpaint.h"
#include "platform/report/reportpreview.h"

#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace zyl;

namespace {

// The holder with a table of `series` x `points` and the value texts a
// table prints (numbers as the program formats them).
std::unique_ptr<TReportForm> tableForm(int series, int points)
{
    auto f = std::make_unique<TReportForm>();
    TReportForm* raw = f.get();
    f->RunCount = [series] { return series; };
    f->SeriesCountfrxUserDataSet.onFirst = f->SeriesCountfrxUserDataSet.onNext = [raw, points] {
        raw->PointCountfrxUserDataSet.setCount(raw->SeriesCountfrxUserDataSet.eof() ? 0 : points);
    };
    const QLocale c = QLocale::c();
    f->TablePagefrxReport.addValueHandler([raw, c](const QString& n, QVariant& v) {
        const int s = raw->SeriesCountfrxUserDataSet.recNo(), p = raw->PointCountfrxUserDataSet.recNo();
        if (ReportNameIs(n, QLatin1StringView("pointno")))
            v = p + 1;
        else if (ReportNameIs(n, QLatin1StringView("distance")))
            v = c.toString(p * 10.0, 'f', 3);
        else if (ReportNameIs(n, QLatin1StringView("forwarderror")))
            v = c.toString(std::sin(p * 0.01 + s) * 5, 'f', 2);
        else if (ReportNameIs(n, QLatin1StringView("backwarderror")))
            v = c.toString(std::cos(p * 0.01 + s) * 5, 'f', 2);
        else if (ReportNameIs(n, QLatin1StringView("seriesno")))
            v = QStringLiteral("Series: %1").arg(s + 1);
        else if (ReportNameIs(n, QLatin1StringView("tabletitle")))
            v = QStringLiteral("Measurement table");
    });
    return f;
}

void BM_LayoutTable100x1000(benchmark::State& state)
{
    ensureApp();
    auto f = tableForm(100, 1000);
    for (auto _ : state) {
        if (!f->AddToMainReport(f->TablePagefrxReport, true))
            state.SkipWithError("layout failed");
        benchmark::DoNotOptimize(f->MainfrxReport.prepared().pageCount());
    }
    state.counters["pages"] = f->MainfrxReport.prepared().pageCount();
}
BENCHMARK(BM_LayoutTable100x1000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PdfTable100x1000(benchmark::State& state)
{
    ensureApp();
    auto f = tableForm(100, 1000);
    f->AddToMainReport(f->TablePagefrxReport, true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.pdf"));
    for (auto _ : state) {
        if (!WriteReportPdf(path, f->MainfrxReport.prepared()))
            state.SkipWithError("PDF failed");
    }
    state.counters["MB"] = QFileInfo(path).size() / 1e6;
}
BENCHMARK(BM_PdfTable100x1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PreviewComposite5Pages(benchmark::State& state)
{
    ensureApp();
    auto f = tableForm(2, 10);
    QImage chart(1046, 582, QImage::Format_RGB32);
    chart.fill(Qt::white);
    f->ChartPicture = f->ChartPicture2 = chart;
    f->AddToMainReport(f->TitlePagefrxReport, true);
    f->AddToMainReport(f->ParametersPagefrxReport, false);
    f->AddToMainReport(f->ChartPagefrxReport, false);
    f->RepeatPageCounter = 2;
    f->AddToMainReport(f->ChartPagefrxReport, false);
    f->RepeatPageCounter = 1;
    f->AddToMainReport(f->TablePagefrxReport, false);
    if (f->MainfrxReport.prepared().pageCount() != 5)
        state.SkipWithError("not 5 pages");
    for (auto _ : state) {
        // Made, shown and drawn once: what the operator waits for.
        TReportPreview preview(f->MainfrxReport.prepared());
        preview.show();
        preview.view()->viewport()->repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(preview.view()->paintedPages().size());
    }
}
BENCHMARK(BM_PreviewComposite5Pages)->Unit(benchmark::kMillisecond);

} // namespace
