/*
 * Binds each measurement hook to the program's own routine through a lambda, so nothing runs until
 * a page calls the hook. The lambdas that send frames or change the page hold the main window by
 * reference, so it must outlive them.
 */
#include "app/pages/measurementhooks.h"

#include "app/captureservices.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/shellquestions.h"
#include "link/headio.h"
#include "link/meteothread.h"
#include "link/signalthread.h"

namespace zyl {

namespace {

// The window's sender as it is when a frame goes out (a test may swap it).
std::function<bool(int, int, int, int)> FormSender(TMainForm& form)
{
    return [&form](int c, int r, int dh, int dl) { return form.hooks().sendFrame(c, r, dh, dl); };
}

} // namespace

TMeasurementHooks ProgramMeasurementHooks(TMainForm& form)
{
    TMeasurementHooks d;
    d.signalOn = [] { return OdczytSygnaluOn(); };
    d.signalOff = [] { OdczytSygnaluOff(); };
    d.zeroing = [&form] {
        IO_Zerowanie(FormSender(form), [&form] {
            const TMainFormHooks& fh = form.hooks();
            // Presence is asked at each zeroing, not when the hooks are built, so the answer may
            // change between calls.
            if (fh.rotaryPresent())
                fh.rotaryZero();
        });
    };
    d.weatherOn = [&form] {
        TServiceDataLink l;
        // Only the sender is set on this per-call link; its other members stay as constructed.
        l.SendFrame = FormSender(form);
        return SerwisMeteoOnButtonClick(l);
    };
    d.weatherReset = [] { ZerujMeteoMinMax(); };
    d.weatherFinish = [] { ZakonczPomiarMeteoMinMax(); };
    d.wait = [](int ms) { appCaptureServices().sleepMs(ms); };
    d.mayLeave = [] { return Is_Pomiar_OK(); };
    d.menu = [&form] { form.ChangeMeasurementPage(TPage::Menu); };
    return d;
}

} // namespace zyl
