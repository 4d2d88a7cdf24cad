// A live recording's cost on the main thread: a page of a window shown at
// 1366 x 768 gets a recording at a head's rate, one batch every 40 ms as the
// frames come, and the event loop runs between them as in the program, so
// the charts, the grid and the figures are drawn as an operator sees them.
// The velocity page takes one sample a batch (25 a second), the vibration
// page's circularity and the DP page what a serial head gives in 40 ms
// (1 kHz), the dynamic page its chosen rate's. A run starts empty, or with
// a long record already taken (over three minutes of a velocity run, a
// minute at 1 kHz). "main_ms_per_s" is this thread's processor time per second of
// recording; of_goal holds it against a tenth of a core (at most 1 meets it).

#include "bench/benchapp.h"
#include "app/mainform.h"
#include "app/pages/continuous/dpcontroller.h"
#include "app/pages/continuous/dppage.h"
#include "app/pages/dynamic/dynamiccontroller.h"
#include "app/pages/dynamic/dynamicpage.h"
#include "app/pages/dynamic/fftcontroller.h"
#include "app/pages/dynamic/fftpage.h"
#include "app/pages/dynamic/velocitycontroller.h"
#include "app/pages/dynamic/velocitypage.h"
#include "core/global.h"
#include "core/settings.h"
#include "link/capture_other.h"
#include "link/headio.h"
#include "link/headstate.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "platform/chart/chart.h"
#include "tests/support/mainform_hooks.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace zyl;

namespace {

constexpr int kBatchMs = 40;           // a batch of frames
constexpr int kRecordedSeconds = 4;    // measured per run
constexpr double kGoalMsPerS = 100.0;  // a tenth of a core

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

template <class H> void quietPageHooks(H& h)
{
    h.signalOn = [] { return true; };
    h.signalOff = [] {};
    h.zeroing = [] {};
    h.weatherOn = [] {};
    h.weatherReset = [] {};
    h.weatherFinish = [] {};
    h.menu = [] {};
}

// The window's page P with quiet hooks that never wait, and what `more`
// adds; none, the benchmark skipped, when the window has no such page.
template <class P, class H>
P* quietPage(const std::unique_ptr<TMainForm>& form, benchmark::State& state, const char* missing,
             const std::function<void(H&)>& more = {})
{
    auto* page = form->pageOf<P>();
    if (!page) {
        state.SkipWithError(missing);
        return nullptr;
    }
    H hooks;
    quietPageHooks(hooks);
    hooks.wait = [](int) {};
    if (more)
        more(hooks);
    page->setHooks(hooks);
    return page;
}

// A smooth signal with a little noise, as an axis gives it.
double signal(int i) { return 50.0 * std::sin(i / 40.0) + 0.01 * (i % 7); }

// The window, shown, with a head that is on and has its signal, and the
// charts at the given pace.
struct TWindow {
    std::unique_ptr<TMainForm> form;
    int pace = LivePaceMs();
    explicit TWindow(int paceMs)
    {
        ensureApp();
        SetLivePaceMs(paceMs);
        Is_System.store(true);
        Is_Symulacja.store(false);
        Dystans_Unit.store(_mm);
        Predkosc_Unit.store(_mm_s);
        Przyspieszenie_Unit.store(_m_s);
        Typ_Polaczenie.store(_brak_polaczenia);
        headState().Read_Flaga = FlagHeadOk | FlagSignalOk | FlagHeadOn;
        form = std::make_unique<TMainForm>(testsupport::quietHooks());
        form->resize(1366, 768);
        form->show();
    }
    ~TWindow()
    {
        form->Is_Zapisane = true;
        form.reset();
        headState().Read_Flaga = 0;
        Is_System.store(false);
        SetLivePaceMs(pace);
    }
};

// Runs `batch` every 40 ms with the event loop between: a second first,
// unmeasured (the page's first layout and drawing), then the measured
// seconds; the main thread's processor time per second of recording.
double recordAtHeadRate(const std::function<void()>& batch)
{
    QEventLoop loop;
    QTimer head;
    head.setTimerType(Qt::PreciseTimer);
    head.setInterval(kBatchMs);
    const int warm = 1000 / kBatchMs;
    int done = 0;
    double t0 = 0.0;
    QObject::connect(&head, &QTimer::timeout, &loop, [&] {
        batch();
        if (++done == warm)
            t0 = cpuMs();
        if (done >= warm + kRecordedSeconds * 1000 / kBatchMs)
            loop.quit();
    });
    head.start();
    loop.exec();
    const double spent = cpuMs() - t0;
    head.stop();
    return spent / kRecordedSeconds;
}

void report(benchmark::State& state, double perSecond)
{
    state.counters["main_ms_per_s"] = perSecond;
    state.counters["goal_ms_per_s"] = kGoalMsPerS;
    state.counters["of_goal"] = perSecond / kGoalMsPerS;
}

// 25 samples a second through the capture step; the grid of values shown
// or the chart.
void BM_VelocityRecording(benchmark::State& state)
{
    const int before = int(state.range(0));
    TWindow w(int(state.range(1)));
    auto* page = quietPage<TVelocityPage, TVelocityPageHooks>(w.form, state, "no velocity page");
    if (!page)
        return;
    TVelocityController& c = page->controller();
    double perSecond = 0.0;
    for (auto _ : state) {
        w.form->Is_Zapisane = true;
        c.MenuPredkoscBitBtnClick();
        c.PredkoscPomiarStartButtonClick();
        TMeasurementState s;
        s.Pomiar_Akcja = _pomiar_reset;
        int n = 0;
        for (; n < before; ++n) {
            s.Wartosc_Real = signal(n);
            c.CaptureStep()->StepTick(s);
        }
        QCoreApplication::processEvents();
        perSecond = recordAtHeadRate([&] {
            s.Wartosc_Real = signal(n++);
            c.CaptureStep()->StepTick(s);
        });
        c.PredkoscPomiarStartButtonClick(); // Stop
        QCoreApplication::processEvents();
    }
    report(state, perSecond);
}
BENCHMARK(BM_VelocityRecording)->ArgsProduct({{0, 5000}, {kLivePaceMs, 0}})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The circularity run's first side: 40 samples a batch onto the live chart,
// as the capture hands them over.
void BM_VibrationRecording(benchmark::State& state)
{
    const int before = int(state.range(0));
    TWindow w(int(state.range(1)));
    auto* page = quietPage<TFftPage, TFftPageHooks>(w.form, state, "no vibration page");
    if (!page)
        return;
    TFftController& c = page->controller();
    IFftCaptureView& v = c;
    double perSecond = 0.0;
    for (auto _ : state) {
        w.form->Is_Zapisane = true;
        c.CyrkulacjaBitBtnClick();
        c.FFTPomiarStartButtonClick();
        v.PomiarFFTKasuj();
        int n = 0;
        auto take = [&] {
            const double d = 0.001 * signal(n);
            v.PomiarFFTDodajPunkt(n, d, 0.0, 0.0);
            v.WykresFFTDodajPunkt(n);
            ++n;
        };
        while (n < before)
            take();
        QCoreApplication::processEvents();
        perSecond = recordAtHeadRate([&] {
            for (int k = 0; k < kBatchMs; ++k)
                take();
        });
        c.FFTPomiarStartButtonClick(); // Stop
        QCoreApplication::processEvents();
    }
    report(state, perSecond);
}
BENCHMARK(BM_VibrationRecording)->ArgsProduct({{0, 60000}, {kLivePaceMs, 0}})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The dynamic page's run at its chosen rate: the samples into the record
// and the bar, as the capture step takes them.
void BM_DynamicRecording(benchmark::State& state)
{
    TWindow w(int(state.range(0)));
    auto* page = quietPage<TDynamicPage, TDynamicPageHooks>(w.form, state, "no dynamic page", [](TDynamicPageHooks& h) {
        h.usbLink = [] { return false; };
        h.angularOptics = [] { return true; };
    });
    if (!page)
        return;
    TDynamicController& c = page->controller();
    IDynamicCaptureView& v = c;
    double perSecond = 0.0;
    for (auto _ : state) {
        w.form->Is_Zapisane = true;
        c.DynamicBitBtnClick(true);
        c.DynamicPomiarStartButtonClick();
        v.PomiarDynamicKasuj();
        const int total = v.Dynamic_Liczba_Probek();
        v.SampleCountBar(total - 1, 0);
        const int perBatch = std::max(1, int(std::lround(double(SampleRate.load()) * kBatchMs / 1000.0)));
        int n = 0;
        QCoreApplication::processEvents();
        perSecond = recordAtHeadRate([&] {
            v.SampleCountBarPosition(n);
            for (int k = 0; k < perBatch && n < total - 1; ++k, ++n)
                v.PomiarDynamicDodajPunkt(n, 1e-3 * signal(n));
        });
        c.DynamicPomiarStartButtonClick(); // Stop
        QCoreApplication::processEvents();
    }
    report(state, perSecond);
}
BENCHMARK(BM_DynamicRecording)->Arg(kLivePaceMs)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A DP run: 40 distances a batch into the run and the read-out of the last.
void BM_DPRecording(benchmark::State& state)
{
    TWindow w(int(state.range(0)));
    auto* page = qobject_cast<TDPPage*>(w.form->page(TPage::DP));
    if (!page) {
        state.SkipWithError("no DP page");
        return;
    }
    TDPPageHooks hooks;
    hooks.signalOn = [] { return true; };
    hooks.zeroing = [] {};
    hooks.weatherOn = [] {};
    hooks.weatherReset = [] {};
    hooks.weatherFinish = [] {};
    hooks.waitMs = [](int) {};
    hooks.mayLeave = [] { return true; };
    hooks.menu = [] {};
    page->setHooks(hooks);
    TDPController& c = page->controller();
    IContinuousCaptureView& v = c;
    double perSecond = 0.0;
    for (auto _ : state) {
        w.form->Is_Zapisane = true;
        c.DPFirstPointExit(0.0);
        c.DPLastPointExit(100.0);
        c.DPStartButtonClick();
        v.Clear();
        int n = 0;
        QCoreApplication::processEvents();
        perSecond = recordAtHeadRate([&] {
            double d = 0.0;
            for (int k = 0; k < kBatchMs; ++k, ++n) {
                d = 0.05 * n;
                v.AddPoint(d / 1000.0);
            }
            TMeasuredValue m;
            m.Wartosc_Real = d;
            c.WyswietlanieWartoscPomiarowa(m);
        });
        v.Stop();
        QCoreApplication::processEvents();
    }
    report(state, perSecond);
}
BENCHMARK(BM_DPRecording)->Arg(kLivePaceMs)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
