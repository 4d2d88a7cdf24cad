#pragma once
// A signal thread that hands each sample to its window at once, and the
// program-wide values such a thread and the pages it feeds write, saved
// for the next test.
//
//   TGlobalState globals;
//   keepSignalThreadState(globals);           // before the test changes any
//   TManualResetEvent noSamples;
//   auto thread = startHandingThread(noSamples);  // after the window's links

#include "core/global.h"
#include "link/linkcontext.h"
#include "link/signalthread.h"
#include "tests/support/globalstate.h"
#include "tests/support/headstatekeeper.h"

#include <memory>

namespace zyl::testsupport {

// The head state and the flags a run, the thread and the pages change.
inline void keepSignalThreadState(TGlobalState& g)
{
    keepHeadState(g);
    g.keep(Is_System);
    g.keep(Is_Polaczenie);
    g.keep(Is_Pomiar_Start);
    g.keep(activePageMeasurementIndex);
    g.keep(activeCaptureMode);
    g.keep(Typ_Pomiar);
    g.keep(Typ_Komunikat);
    g.keep(Dystans_Punkt_Startowy);
    g.keep(UstawWartoscResult);
    g.keep(old_stabilizacja);
    g.keep(mod_test);
}

// The program's thread with the current link context's environment, except
// that it sends nothing and its own loop only waits on `noSamples` (never
// set): each sample is handled where the test hands it over. Null when the
// thread did not start.
inline std::shared_ptr<TOdczytSygnaluThread> startHandingThread(TManualResetEvent& noSamples)
{
    TSignalThreadEnvironment env = linkContext().signalEnvironment;
    env.naGlowny = {};
    env.wyslij = [](int, int, int, int) {};
    env.sampleEvent = &noSamples;
    env.czekanieMs = 600000;
    setSignalThreadEnvironment(env);
    if (OdczytSygnaluOn())
        return OdczytSygnaluThread();
    return nullptr;
}

} // namespace zyl::testsupport
