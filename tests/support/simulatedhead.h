#pragma once
// The program's main window and signal thread on the simulated head, driven
// round by round in virtual time.
//
//   TSimulatedHeadWindow w;
//   start a page's run, then w.settle(passes); w.round(passes); ...

#include "app/mainform.h"
#include "app/shellwiring.h"
#include "core/global.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/clock.h"
#include "link/event.h"
#include "link/headdecoders.h"
#include "link/headstate.h"
#include "link/linkcontext.h"
#include "link/receiver.h"
#include "link/sendtable.h"
#include "link/signalthread.h"
#include "link/simulator.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/signalthreadwindow.h"

#include <memory>
#include <vector>

namespace zyl::testsupport {

// The program's window and signal thread on a simulated head in virtual
// time: each round the simulator runs its passes, the frame reader takes
// what it sent and the thread handles the samples at once.
struct TSimulatedHeadWindow {
    TGlobalState globals;
    TLinkContextScope link;
    TScriptedMessenger msg;
    TManualResetEvent noSamples;  // the loop waits on it; rounds come by hand
    TFakeClock clock{0};
    TSymulator sim;
    THeadDecoders decoders;
    TFrameAssembler reader{&decoders, nullptr};
    std::vector<int> sent;  // target * 256 + command of every frame the pages sent
    std::unique_ptr<TMainForm> form;
    std::shared_ptr<TOdczytSygnaluThread> thread;

    TSimulatedHeadWindow()
    {
        keepSignalThreadState(globals);
        globals.keep(Zakres_Wskaznik_Min);
        globals.keep(Zakres_Wskaznik_Max);
        globals.keep(ProgramSettings());
        Is_System.store(true);
        Is_Polaczenie.store(true);
        Is_Pomiar_Start.store(false);
        // Stable before the page opened: the first sample restarts no page.
        old_stabilizacja = true;
        setMessenger(&msg);
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
        sim.state().HeadFlags = SimFlagHeadOnOff | SimFlagSignal | SimFlagStabilisation;
        headState().Read_Flaga = FlagHeadOk | FlagSignalOk | FlagHeadOn;
        TMainFormHooks h = quietHooks();
        h.sendFrame = [this](int cel, int rozkaz, int dh, int dl) {
            sent.push_back(cel * 256 + rozkaz);
            const TWysylanie_Ramka f = BuildFrame(cel, rozkaz, dh, dl);
            return sim.write(f.data(), std::int64_t(f.size())) == std::int64_t(f.size());
        };
        form = std::make_unique<TMainForm>(h);
        InstallProgramLinks(*form);
        thread = startHandingThread(noSamples);
    }
    ~TSimulatedHeadWindow()
    {
        Is_Pomiar_Start.store(false);
        thread.reset();
        SignalThreadFinish();
        UninstallProgramLinks();
        form.reset();
        setMessenger(nullptr);
        dynamicHandOver().reset();
    }

    // Passes of the simulator, then one of the signal thread over what came.
    void round(int passes)
    {
        for (int k = 0; k < passes; ++k)
            sim.DataPass(clock);
        std::vector<std::uint8_t> buf(std::size_t(TSymulator::MaxCursor) * TSymulator::FrameSize);
        std::int64_t n;
        while ((n = sim.read(buf.data(), std::int64_t(buf.size()))) > 0)
            reader.OdczytDanych(buf.data(), n);
        // The thread reading now: a page that switched the reading off and
        // on again reads through a new one.
        if (auto t = OdczytSygnaluThread())
            t->RunPass(true);
    }
    // The page on screen, the thread having seen the head ready.
    void settle(int passes)
    {
        if (auto t = OdczytSygnaluThread())
            t->Reset();
        round(passes);
        round(passes);
    }
    bool blockStreamOn() const { return (sim.dataflag() & TSymulator::DynamicStream) != 0; }
};

} // namespace zyl::testsupport
