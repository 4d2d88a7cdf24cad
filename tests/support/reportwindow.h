#pragma once
// The main window of a report test: fresh program settings, millimetres and
// arc seconds, '.' as the decimal separator, no parallelism kind, every
// question answered Yes, the menu commands connected. `prepare` sets what a
// test needs besides, before the window is made.

#include "app/mainform.h"
#include "app/menucommands.h"
#include "core/global.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"

#include <QtCore/QTemporaryDir>

#include <functional>
#include <memory>

namespace zyl::testsupport {

struct TReportWindow {
    TGlobalState globals;
    TScriptedMessenger msg;
    std::unique_ptr<TMainForm> form;
    QTemporaryDir dir;

    explicit TReportWindow(const std::function<void(TGlobalState&)>& prepare = {})
    {
        globals.keep(ProgramSettings());
        ProgramSettings() = TSettingsValues{};
        globals.set(Is_System, false);
        globals.set(Is_Pomiar_Start, false);
        globals.set(Dystans_Unit, _mm);
        globals.set(Kat_Unit, _asec);
        globals.keep(typ_pomiaru_rownoleglosc);
        globals.keep(wspOptykiQV1ZPomiaru);
        globals.keepThrough(decimalSeparator, setDecimalSeparator);
        setDecimalSeparator(QLatin1Char('.'));
        typ_pomiaru_rownoleglosc = _brak;
        if (prepare)
            prepare(globals);
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Yes; };
        setMessenger(&msg);
        form = std::make_unique<TMainForm>(quietHooks());
        form->Pliki().setMachineData([](TDane_Maszyna&) {});
        ConnectMenuCommands(*form);
    }
    ~TReportWindow()
    {
        form.reset();
        setMessenger(nullptr);
    }
    TReportWindow(const TReportWindow&) = delete;
    TReportWindow& operator=(const TReportWindow&) = delete;
};

} // namespace zyl::testsupport
