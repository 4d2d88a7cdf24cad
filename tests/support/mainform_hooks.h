#pragma once
// Main-window hooks for tests: nothing leaves the window (no frames, no
// threads, no disconnect), so a test drives only what it means to.

#include "app/mainform.h"

namespace zyl::testsupport {

inline TMainFormHooks quietHooks()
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
    h.KonfiguracjaOn = [] {};  // the modal window would wait for an operator
    return h;
}

} // namespace zyl::testsupport
