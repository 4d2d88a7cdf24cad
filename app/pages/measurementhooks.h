#pragma once
// The hooks every measurement page has (signal on/off, zeroing, the weather
// station, the pause after the head frames, leaving to the menu page), with
// the program's own routine behind each. A page keeps its own hook set with
// its own names; FillMeasurementHooks puts the program's routine into each
// member of it that is still empty, so a test's recorder stays where it is.
//
// Main thread only.

#include <functional>

namespace zyl {

class TMainForm;

struct TMeasurementHooks {
    std::function<bool()> signalOn;      // OdczytSygnaluOn
    std::function<void()> signalOff;     // OdczytSygnaluOff
    std::function<void()> zeroing;       // IO_Zerowanie, the rotary device's zero first
    std::function<bool()> weatherOn;     // SerwisMeteoOnButtonClick
    std::function<void()> weatherReset;  // ZerujMeteoMinMax
    std::function<void()> weatherFinish; // ZakonczPomiarMeteoMinMax
    std::function<void(int ms)> wait;    // the settle pause after the head frames
    std::function<bool()> mayLeave;      // Is_Pomiar_OK
    std::function<void()> menu;          // back to the menu page
};

// The program's routines; frames go out through the window's frame sender
// as it is when the routine runs.
TMeasurementHooks ProgramMeasurementHooks(TMainForm& form);

// An empty hook takes the fallback; a void hook may take a routine with a result.
template <class R, class S, class... A>
void FillHook(std::function<R(A...)>& hook, const std::function<S(A...)>& fallback)
{
    if (!hook)
        hook = fallback;
}

// Fills the empty members of a page's hook set that carry the common names
// (a set need not have them all).
// A page whose pause has another name fills it with FillHook(h.x, d.wait).
template <class H>
void FillMeasurementHooks(H& h, const TMeasurementHooks& d)
{
    if constexpr (requires { h.signalOn; })
        FillHook(h.signalOn, d.signalOn);
    if constexpr (requires { h.signalOff; })
        FillHook(h.signalOff, d.signalOff);
    if constexpr (requires { h.zeroing; })
        FillHook(h.zeroing, d.zeroing);
    if constexpr (requires { h.weatherOn; })
        FillHook(h.weatherOn, d.weatherOn);
    if constexpr (requires { h.weatherReset; })
        FillHook(h.weatherReset, d.weatherReset);
    if constexpr (requires { h.weatherFinish; })
        FillHook(h.weatherFinish, d.weatherFinish);
    if constexpr (requires { h.wait; })
        FillHook(h.wait, d.wait);
    if constexpr (requires { h.mayLeave; })
        FillHook(h.mayLeave, d.mayLeave);
    if constexpr (requires { h.menu; })
        FillHook(h.menu, d.menu);
}

template <class H>
void FillMeasurementHooks(H& h, TMainForm& form)
{
    FillMeasurementHooks(h, ProgramMeasurementHooks(form));
}

} // namespace zyl
