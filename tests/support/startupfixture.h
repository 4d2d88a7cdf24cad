#pragma once
// What a start of the program needs before its main window is made, set up
// as main() does it: the scripted messenger, a fresh splash with a fast tick
// and no simulation chosen yet. Undone when the fixture goes.

#include "app/splash.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "tests/support/shipped_language.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>

namespace zyl::testsupport {

// A splash device search that finds nothing, so F5 picks the simulator.
class TNoSplashDevices final : public ISplashDevices {
public:
    int Search(TDeviceList& lista) override
    {
        lista.pozycje.clear();
        lista.wybrany = -1;
        return 0;
    }
};

class TStartupFixture {
public:
    // devices: null keeps the splash's own search.
    TStartupFixture(const QString& settingsPath, TMsgAnswer answer,
                    std::shared_ptr<ISplashDevices> devices = nullptr)
    {
        msg.answer = [answer](const TScriptedMessenger::Asked&) { return answer; };
        setMessenger(&msg);
        Is_Symulacja = false;
        Nazwa_Urzadzenia.clear();
        splash = new TSplashScreen(nullptr, settingsPath);
        if (devices)
            splash->SetDevices(std::move(devices));
        splash->SetTickInterval(10);
        SplashScreen() = splash;
        splash->show();
    }
    ~TStartupFixture()
    {
        // The splash deletes itself when the start goes through.
        delete SplashScreen().data();
        Is_Symulacja = false;
        setMessenger(nullptr);
    }
    TStartupFixture(const TStartupFixture&) = delete;
    TStartupFixture& operator=(const TStartupFixture&) = delete;

    TScriptedMessenger msg;
    QPointer<TSplashScreen> splash;
};

} // namespace zyl::testsupport
