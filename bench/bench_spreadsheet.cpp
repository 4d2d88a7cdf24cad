// One row of the live spreadsheet export (12 cells: the 3D head's row) with
// the office running: written through the helper and waited for until the
// office has taken it. The goal is about 20 ms a row. Needs LibreOffice
// Calc and python3-uno; the office starts once, before the timing.
#include "platform/spreadsheet/spreadsheetbridge.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_SpreadsheetRowWithOfficeRunning(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench_spreadsheet";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    if (!zyl::TSpreadsheetBridge::CalcInstalled()) {
        state.SkipWithError("LibreOffice Calc or python3-uno is not installed");
        return;
    }
    zyl::TSpreadsheetBridge b;
    zyl::TSpreadsheetOpen o;
    o.sheetName = QStringLiteral("Bench");
    o.accept = QStringLiteral("pipe,name=zyl_calc_bench_%1").arg(QCoreApplication::applicationPid());
    o.headless = true;
    if (!b.start(o) || !b.waitReady(60000)) {
        state.SkipWithError(qPrintable(QStringLiteral("the office did not start: ") + b.lastError()));
        return;
    }
    zyl::TSpreadsheetReadings r;
    r.head3D = true;
    r.time = QStringLiteral("12:00:00");
    r.humidity = QStringLiteral("45.5%");
    r.pressure = QStringLiteral("1013.2 hPa");
    r.airTemperature = QStringLiteral("20.12 C");
    r.materialTemperature = QStringLiteral("20.50 C");
    for (auto& s : r.sensor)
        s = QStringLiteral("21.00 C");
    int nr = 1;
    for (auto _ : state) {
        r.nr = nr++;
        r.value = nr * 0.001;
        if (!b.writeCells(zyl::SpreadsheetRowCells(r)) || !b.waitIdle(10000)) {
            state.SkipWithError(qPrintable(QStringLiteral("the row failed: ") + b.lastError()));
            break;
        }
    }
    state.counters["rows"] = nr - 1;
    b.stop(true);
}
BENCHMARK(BM_SpreadsheetRowWithOfficeRunning)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
