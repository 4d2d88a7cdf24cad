#pragma once
// A main window for page and file tests: built with quiet hooks (nothing
// leaves it), its file dialogs scripted, a messenger that records what was
// asked, and the settings and globals a test changes given back after it.
// A test's fixture derives from it, sets what its page needs, then opens the
// window.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/measurementhooks.h"
#include "core/global.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "tests/support/fakefiledialogs.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"

#include <QtCore/QList>

#include <memory>
#include <utility>

namespace zyl::testsupport {

class TFormFixture {
public:
    TFormFixture()
    {
        globals.keep(ProgramSettings());
        globals.set(Is_Pomiar_Start, false);
        setMessenger(&msg);
    }
    ~TFormFixture()
    {
        closeForm();
        setMessenger(nullptr);
    }
    TFormFixture(const TFormFixture&) = delete;
    TFormFixture& operator=(const TFormFixture&) = delete;

    // Builds the window with `hooks`; its file dialogs are the scripted ones.
    void openForm(TMainFormHooks hooks = quietHooks())
    {
        form = std::make_unique<TMainForm>(std::move(hooks));
        form->Pliki().setDialogs(&dialogi);
    }
    // The same, every frame the window sends to the head kept in `ramki`.
    void openFormRecordingFrames(TMainFormHooks hooks = quietHooks())
    {
        hooks.sendFrame = [this](int c, int r, int dh, int dl) {
            ramki.append({c, r, dh, dl});
            return true;
        };
        openForm(std::move(hooks));
    }
    // A fixture whose members the window, its hooks or the messenger's
    // answer use, or whose tear-down resets what the window still uses,
    // closes it first in its own tear-down.
    void closeForm()
    {
        if (form)
            form->Pliki().setDialogs(nullptr);
        form.reset();
    }

    TGlobalState globals;
    TScriptedMessenger msg;
    TFakeFileDialogs dialogi;
    std::unique_ptr<TMainForm> form;
    QList<QList<int>> ramki;  // command, register, data high, data low
};

// Fills the hooks of a measurement page's set that are still empty and that
// every such page has with ones that reach nothing: the signal and the
// weather station come on at once, the pause is none, the menu stays. The
// leave question is left to the page.
template <class H>
void quietMeasurementHooks(H& h)
{
    TMeasurementHooks q;
    q.signalOn = [] { return true; };
    q.signalOff = [] {};
    q.zeroing = [] {};
    q.weatherOn = [] { return true; };
    q.weatherReset = [] {};
    q.weatherFinish = [] {};
    q.wait = [](int) {};
    q.menu = [] {};
    FillMeasurementHooks(h, q);
}

} // namespace zyl::testsupport
