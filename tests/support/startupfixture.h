#pragma once
// What a start of the program needs before its main window is made, set up
// as main() does it: the scripted messenger, a fresh splash with a fast tick
// and no simulation chosen yet. Undone when the fixture goes.

#include "app/mainform.h"
#include "app/shellwiring.h"
#include "app/splash.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "link/meteothread.h"
#include "link/signalthread.h"
#include "link/startup.h"
#include "tests/support/shipped_language.h"
#include "ui/dialogs/simulatorform.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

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

// The simulator's window, once the start has made it; null before.
inline TSymulatorForm* SimulatorWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<TSymulatorForm*>(w))
            return s;
    return nullptr;
}

// The program's start as main() makes it, with the operator choosing the
// simulator (F5) on the splash; settings and documents in `folder`.
inline void StartWithSimulator(TMainForm& form, const QString& folder, TSplashScreen* splash)
{
    form.SettingsPath = folder + QStringLiteral("/ZYL_Software.ini");
    form.DocumentsFolder = folder;
    InstallProgramLinks(form);
    form.FormCreate();
    QTest::keyClick(splash, Qt::Key_F5);
    splash->StartConnection();
}

// The program's own event loop with `driver` playing the operator, ended
// with code 7 after `limitMs` at the latest; then what main() does after its
// loop. The loop's exit code.
inline int RunProgramLoop(QTimer& driver, int limitMs)
{
    QTimer::singleShot(limitMs, qApp, [] { QCoreApplication::exit(7); });
    driver.start();
    const int rc = QCoreApplication::exec();
    driver.stop();
    LoadProgramOff();
    OdczytSygnaluOff();
    WeatherReaderStop();
    UninstallProgramLinks();
    return rc;
}

} // namespace zyl::testsupport
