#pragma once
// What the running program plugs into the lower layers once the main window
// exists: the main-thread invokers the worker threads call through, the
// start-up thread's windows, the settings reader's hooks, the progress
// window and the small dialogs' host. Tests build a TMainForm without any of
// this and install only what they drive.

#include "app/accessories.h"
#include "app/page.h"
#include "link/startup.h"

#include <functional>
#include <memory>
#include <optional>

namespace zyl {

class IBtManager;
class IRfcommClient;
class TMainForm;

// The start-up thread's view of the windows: splash, intro page, service
// page, main window, and the configuration window while it is open (through
// the installed connection window).
class TStartupShell : public IStartupShell {
public:
    explicit TStartupShell(TMainForm& form) : m_form(form) {}

    void ShowSplash(const QString& tekst) override;
    void WyswietlanieNapisWstep(const QString& tekst) override;
    void WyswietlaniePostep(int pozycja) override;
    void WyswietlPolaczenieTerminal() override;
    void UstawSerwisStatusBar(const QString& tekst) override;
    // The open configuration window's Connect, Apply and Cancel back on.
    void ConfigureAfterStart() override;
    void ShowMenuPage() override;
    QStringList ProgramArguments() const override;
    void OpenStartupFile(TStartupFileKind rodzaj, const QString& plik) override;
    void RemoveSplash() override;
    void ShowMainWindow() override;

private:
    TMainForm& m_form;
};

// Page that opens a measurement file of this kind; none for none.
std::optional<TPage::Id> StartupFilePage(TStartupFileKind rodzaj);

// The head's Bluetooth link: the manager (it becomes a child of the main
// window) and the RFCOMM client under the head's transport (serial-port
// service, no authentication or encryption). InstallProgramLinks
// installs the system's; tests replace them with their own.
void InstallHeadBluetooth(TMainForm& form, IBtManager* manager, std::unique_ptr<IRfcommClient> klient);

// The rotary device and the electronic level on the head's Bluetooth manager,
// held by `form` with every hook that uses them (the ones held before go
// first). InstallProgramLinks makes them over Bluetooth; tests reach
// their devices through `links`.
void InstalujAkcesoria(TMainForm& form, TAccessoryLinks links = {});

// Installs every hook of the running program on `form`; the uninstall puts
// the defaults back (before the window goes).
void InstallProgramLinks(TMainForm& form);
void UninstallProgramLinks();

} // namespace zyl
