#pragma once
// The program's side of the connection routines (link/connection.h): it
// answers what they ask and shows their link events (link/linkevents.h) on
// the windows. Every window is looked up when it is needed and may be
// missing: the splash (SplashScreen()), the intro page's labels, the service
// page (page 12), the link indicator `TypPolaczeniaLabel` on the menu panel,
// the head status bar, and the configuration window while it is open.
//
// Main thread only, except the ConnectionLogChanged event, which a worker
// may report: it is then posted to the main thread.

#include "link/connection.h"

#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <functional>

class QLabel;


namespace zyl {

class TMainForm;
class TIntroPage;
class TServicePage;

// The configuration window's connection fields, while that window is open.
class IConnectionFields {
public:
    virtual ~IConnectionFields() = default;
    // The selected item of ConnectionDeviceListListBox.
    virtual TSelectedDevice WybraneUrzadzenie() const = 0;
    // ConnectionStatusEdit and FirmwareUpdateConnectionStateEdit.
    virtual void ShowConnectionStatus(const QString& tekst) = 0;
    // ConnectionInterfaceRadioGroup's item: 0 USB, 1 Bluetooth.
    virtual void SelectInterface(int pozycja) = 0;
    // The start-up's progress (0..100) in ConnectionStatusProgressBar and
    // the firmware page's connection bar.
    virtual void ShowConnectionProgress(int /*pozycja*/) {}
    // A start-up ended (after the window's reconnect or any other connect):
    // Connect, Apply and Cancel can be used again.
    virtual void ReconnectEnded() {}
};

class TConnectionWindow final : public IConnectionHost {
public:
    explicit TConnectionWindow(TMainForm& form);

    // The open configuration window, or null; empty: there is none.
    void setConnectionFields(std::function<IConnectionFields*()> connectionFields)
    {
        m_connectionFields = std::move(connectionFields);
    }

    TSelectedDevice SelectedDevice() const override;
    TLinkRadio ChosenLink() const override;
    // From the page table.
    QString ActivePageLogName() const override;
    void linkEvent(const TLinkEvent& event) override;

    // What the start-up thread shows (link/startup.h, through the start-up
    // shell): the intro text, also in the open configuration window's status
    // fields; the progress on the service page and in that window; the end
    // of a start-up, which gives that window's buttons back.
    void WyswietlWstep(const QString& tekst);
    void WyswietlaniePostep(int pozycja);
    void ConfigureAfterStart();

    // The service page at its number, or null while another page stands there.
    TServicePage* ServicePage() const;
    // The indicator's two blink colours: the palette's highlight colour and
    // the menu panel's background.
    QColor HighlightColour() const;
    QColor BackgroundColour() const;

private:
    // Where each event shows.
    void DisableSplashList();
    void ShowAttempt(const QString& napis);
    void CopyRadioToConfiguration();
    void SetServiceStatus(const QString& tekst);
    void ShowConnected(TLinkRadio radio);
    void ShowDisconnected();
    void EnableSearch(bool wlacz);
    void WylaczTransmisje();
    void WyswietlPolaczenieTerminal();
    void SetLinkIndicator(const QString& tekst, bool podswietlony);
    void StatusBarRepaint();
    void ShowLinkLost(const QString& tekst, bool pomiarPrzerwany);

    TIntroPage* stronaWstepu() const;
    IConnectionFields* connectionFields() const;

    QPointer<TMainForm> m_form;
    std::function<IConnectionFields*()> m_connectionFields;
    // The menu page's link label, looked up once: the blink runs twice a
    // second on every page, a search of the whole window each time is not free.
    QPointer<QLabel> m_linkLabel;
};

} // namespace zyl
