#pragma once
// The program's side of the connection routines (link/connection.h): what a
// connect, a disconnect, a reset, a search and the link indicator's tick show
// on the windows. Every window is looked up when it is needed and may be
// missing: the splash (SplashScreen()), the intro page's labels, the service
// page (page 12), the link indicator `TypPolaczeniaLabel` on the menu panel,
// the head status bar, and the configuration window while it is open.
//
// Main thread only, except WyswietlPolaczenieTerminal, which a worker may
// call: it is then posted to the main thread.

#include "link/connection.h"

#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <functional>

class QLabel;

namespace zyl {

class TMainForm;
class TServicePage;

// The configuration window's connection fields, while that window is open.
class IConnectionFields {
public:
    virtual ~IConnectionFields() = default;
    // The selected item of ConnectionDeviceListListBox.
    virtual TWybraneUrzadzenie WybraneUrzadzenie() const = 0;
    // ConnectionStatusEdit and FirmwareUpdateConnectionStateEdit.
    virtual void ShowConnectionStatus(const QString& tekst) = 0;
    // ConnectionInterfaceRadioGroup's item: 0 USB, 1 Bluetooth.
    virtual void SelectInterface(int pozycja) = 0;
};

class TConnectionWindow final : public IConnectionWindow {
public:
    explicit TConnectionWindow(TMainForm& form);

    // The open configuration window, or null; empty: there is none.
    void setConnectionFields(std::function<IConnectionFields*()> connectionFields)
    {
        m_connectionFields = std::move(connectionFields);
    }

    void WylaczListeSplash() override;
    TWybraneUrzadzenie WybraneUrzadzenie() const override;
    void PokazProbe(const QString& napis) override;
    void KopiujRadioDoKonfiguracji() override;
    void UstawStatusSerwisu(const QString& tekst) override;
    TRadioLacza ZaznaczoneRadio() const override;
    void PokazPolaczony(TRadioLacza radio) override;
    void PokazRozlaczony() override;
    void WlaczSzukaj(bool wlacz) override;
    void WylaczTransmisje() override;
    void WyswietlWstep(const QString& tekst) override;
    void WyswietlPolaczenieTerminal() override;
    void UstawWskaznikPolaczenia(const QString& tekst, bool podswietlony) override;
    void StatusBarRepaint() override;

    // The service page at its number, or null while another page stands there.
    TServicePage* ServicePage() const;
    // The indicator's two blink colours: the palette's highlight colour and
    // the menu panel's background.
    QColor KolorPodswietlenia() const;
    QColor KolorTla() const;

private:
    QLabel* etykieta(int strona, const char* nazwa) const;
    IConnectionFields* connectionFields() const;

    QPointer<TMainForm> m_form;
    std::function<IConnectionFields*()> m_connectionFields;
};

} // namespace zyl
