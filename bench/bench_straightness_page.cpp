// The straightness page on a window: the work per accepted point with 10
// runs of 10,000 points (copy into the point-number list, evaluation of all
// runs, chart data, series and the paint of the page), creating 10,000
// empty runs for a new measurement, and opening a .dt4 file of 10 x 10,000
// points (read, evaluation and the browse view). Offscreen.

#include "bench/benchapp.h"
#include "app/mainform.h"
#include "app/pages/straightness/straightnesscontroller.h"
#include "app/pages/straightness/straightnesspage.h"
#include "core/global.h"
#include "core/settings.h"
#include "measure/straightness/straightfile.h"
#include "measure/straightness/straightstore.h"
#include "tests/support/mainform_hooks.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace zyl;

namespace {

void MakeRuns(TCykl& c, int runs, int points)
{
    c.Clear();
    for (int r = 0; r < runs; ++r) {
        TPunkt& p = c.Add().Punkt;
        p.Reserve(points);
        for (int i = 0; i < points; ++i)
            p.Add({0.1 * i, 0.002 * std::sin(i / 700.0 + r) + 1e-6 * i, 0.0});
    }
}

// A main window with page 7 on screen and the settings of an angular run.
struct PageFixture {
    std::unique_ptr<TMainForm> form;
    TStraightnessPage* page = nullptr;

    PageFixture()
    {
        ensureApp();
        Is_System.store(false);
        Is_Pomiar_Start.store(false);
        ProgramSettings().Prostoliniowosc_Metoda = _prost_katowa;
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = _prost_punktow_koncowych;
        ProgramSettings().ProstoliniowoscPionowyNumerPunktuMenuItem = true;
        // The first angular entry's optics dialog would wait for an operator.
        PierwszeUruchomienieProstoliniowosciKatowe = false;
        form = std::make_unique<TMainForm>(testsupport::quietHooks());
        page = form->pageOf<TStraightnessPage>();
        TStraightnessPageHooks h;
        h.signalOn = [] { return true; };
        h.signalOff = [] {};
        h.signalAccept = [] { return true; };
        h.zeroing = [] {};
        h.weatherReset = [] {};
        h.weatherFinish = [] {};
        h.parametersDialog = [](int) { return true; };
        h.opticsCoefficientDialog = [] { return true; };
        h.menu = [] {};
        if (page)
            page->setHooks(h);
        form->resize(1400, 900);
        form->show();
        form->ChangeMeasurementPage(TPage::Straightness);
        QApplication::processEvents();
    }
};

void BM_PageAcceptedPoint_10x10000(benchmark::State& state)
{
    PageFixture fx;
    if (!fx.page) {
        state.SkipWithError("page 7 is missing");
        return;
    }
    TMainForm& f = *fx.form;
    MakeRuns(f.Cykl, 10, 10000);
    f.Cykl_Wyswietlany = 9;
    TProstoliniowoscController& c = fx.page->controller();
    for (auto _ : state) {
        c.CopyPointNumber();
        c.ProstoliniowoscStatystyka(-1);
        c.WykresProstoliniowoscWyswietl(9, true);
        QApplication::processEvents();  // the paint of the page
        benchmark::DoNotOptimize(f.Prostoliniowosc[9].Punkt[5000].Xa);
    }
}
BENCHMARK(BM_PageAcceptedPoint_10x10000)->Unit(benchmark::kMillisecond);

void BM_PageNewMeasurement_10000Runs(benchmark::State& state)
{
    PageFixture fx;
    if (!fx.page) {
        state.SkipWithError("page 7 is missing");
        return;
    }
    TMainForm& f = *fx.form;
    TStraightnessStores s{f.Cykl, f.Prostoliniowosc, f.ProstoliniowoscNrPunktu};
    for (auto _ : state) {
        PomiarProstoliniowoscKasuj(s, -1, 10000);
        benchmark::DoNotOptimize(f.Cykl.Count());
    }
}
BENCHMARK(BM_PageNewMeasurement_10000Runs)->Unit(benchmark::kMillisecond);

void BM_PageOpenDt4_10x10000(benchmark::State& state)
{
    PageFixture fx;
    if (!fx.page) {
        state.SkipWithError("page 7 is missing");
        return;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.dt4"));
    TCykl runs;
    MakeRuns(runs, 10, 10000);
    if (!ProstoliniowoscZapiszPlik(file, runs, TDane_Maszyna(), TStraightnessFileInfo())) {
        state.SkipWithError("could not write the file");
        return;
    }
    TProstoliniowoscController& c = fx.page->controller();
    for (auto _ : state) {
        if (!c.OdczytDanych(file, false)) {
            state.SkipWithError("could not read the file");
            return;
        }
        QApplication::processEvents();
        benchmark::DoNotOptimize(fx.form->Cykl.Count());
    }
}
BENCHMARK(BM_PageOpenDt4_10x10000)->Unit(benchmark::kMillisecond);

} // namespace
