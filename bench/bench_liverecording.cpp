// A live recording's cost on the main thread: the velocity page of a window
// shown at 1366 x 768 gets its samples through its capture step at the
// head's velocity rate (25 a second, one every 40 ms), and the event loop
// runs between them as in the program, so the chart, the grid and the
// figures are drawn as an operator sees them. The run starts empty, or with
// 5,000 samples already on the chart (the end of a four-minute run); the
// second argument is the live pace (ms): the program's own, or 0, which
// draws at every sample as the program did before it had one.
// "main_ms_per_s" is this thread's processor time per second of recording
// (of_goal against a tenth of a core: at most 1 meets it).

#include "bench/benchapp.h"
#include "app/mainform.h"
#include "app/pages/dynamic/velocitycontroller.h"
#include "app/pages/dynamic/velocitypage.h"
#include "core/global.h"
#include "core/livepace.h"
#include "core/settings.h"
#include "link/capture_other.h"
#include "link/headstate.h"
#include "link/signalthread.h"
#include "link/status.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <memory>

using namespace zyl;

namespace {

constexpr int kRate = 25;             // samples a second
constexpr int kRecordedSeconds = 6;   // measured per run
constexpr double kGoalMsPerS = 100.0; // a tenth of a core

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

TMainFormHooks quietHooks()
{
    TMainFormHooks h;
    h.sendFrame = [](int, int, int, int) { return true; };
    h.serviceOff = [] {};
    h.resetErrorFlags = [] {};
    h.signalOff = [] {};
    h.signalReset = [] {};
    h.rotaryPresent = [] { return false; };
    h.rotaryZero = [] {};
    h.levelZero = [] {};
    h.statusTexts = [] {};
    h.disconnectHead = [] {};
    h.KonfiguracjaOn = [] {};
    return h;
}

double velocity(int i) { return 50.0 * std::sin(i / 40.0) + 0.01 * (i % 7); }

void BM_VelocityRecording(benchmark::State& state)
{
    ensureApp();
    const int before = int(state.range(0));
    const int pace = LivePaceMs();
    SetLivePaceMs(int(state.range(1)));
    Is_System.store(true);
    Predkosc_Unit.store(_mm_s);
    headState().Read_Flaga = FlagHeadOk | FlagSignalOk | FlagHeadOn;
    auto form = std::make_unique<TMainForm>(quietHooks());
    form->resize(1366, 768);
    form->show();
    auto* page = form->pageOf<TVelocityPage>();
    if (!page) {
        state.SkipWithError("no velocity page");
        SetLivePaceMs(pace);
        return;
    }
    TVelocityPageHooks hooks;
    hooks.signalOn = [] { return true; };
    hooks.signalOff = [] {};
    hooks.zeroing = [] {};
    hooks.weatherOn = [] {};
    hooks.weatherReset = [] {};
    hooks.weatherFinish = [] {};
    hooks.menu = [] {};
    hooks.wait = [](int) {};
    page->setHooks(hooks);
    TVelocityController& c = page->controller();
    double total = 0.0;
    for (auto _ : state) {
        form->Is_Zapisane = true;
        c.MenuPredkoscBitBtnClick();
        c.PredkoscPomiarStartButtonClick();
        TMeasurementState s;
        s.Pomiar_Akcja = _pomiar_reset;
        int n = 0;
        for (; n < before; ++n) {
            s.Wartosc_Real = velocity(n);
            c.CaptureStep()->StepTick(s);
        }
        QCoreApplication::processEvents();
        const int last = before + kRate * kRecordedSeconds;
        QEventLoop loop;
        QTimer head;
        head.setTimerType(Qt::PreciseTimer);
        head.setInterval(1000 / kRate);
        QObject::connect(&head, &QTimer::timeout, &loop, [&] {
            s.Wartosc_Real = velocity(n);
            c.CaptureStep()->StepTick(s);
            if (++n >= last)
                loop.quit();
        });
        const double t0 = cpuMs();
        head.start();
        loop.exec();
        total += cpuMs() - t0;
        head.stop();
        c.PredkoscPomiarStartButtonClick(); // Stop
        QCoreApplication::processEvents();
    }
    const double perSecond = total / double(state.iterations()) / kRecordedSeconds;
    state.counters["main_ms_per_s"] = perSecond;
    state.counters["goal_ms_per_s"] = kGoalMsPerS;
    state.counters["of_goal"] = perSecond / kGoalMsPerS;
    form->Is_Zapisane = true;
    form.reset();
    headState().Read_Flaga = 0;
    Is_System.store(false);
    SetLivePaceMs(pace);
}
BENCHMARK(BM_VelocityRecording)
    ->ArgsProduct({{0, 5000}, {kLivePaceMs, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
