#pragma once
// Connection management of the main window: the one connect routine (three
// tries one second apart), disconnect, the head's hardware reset, the link
// choice, the device search, the reconnect after the configuration window,
// and the link indicator's tick. All of it runs on the main thread.
//
// The routines report what happens as link events (link/linkevents.h) and
// ask the program what the operator chose through IConnectionChoice; both
// reach the installed IConnectionHost, whose default does nothing. Message
// boxes go through IMessenger (core/messenger.h). The Bluetooth data event is
// the head transport's receive ring with the observer of link/headlink.h.
//
// Every connect ends in the start-up thread: the caller (splash, reconnect,
// the service page's "load program" button) runs LadowanieProgramuClick,
// which starts it through the hook that the start-up layer installs with
// setLoadProgramHook. A connect asks a running start-up thread to end first,
// through setLoadProgramTerminateHook.

#include "core/enums.h"
#include "link/headlink.h"
#include "link/linkevents.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

namespace zyl {

// A device list box (or combo box): its lines and the selected line.
struct TDeviceList {
    QStringList pozycje;
    int wybrany = -1;  // -1: none

    // The selected line's text; empty when none is selected.
    QString selectedItemText() const;
};

// The selected item of the device list a connect uses.
struct TSelectedDevice {
    QString tekst;
    int indeks = -1;  // -1: nothing selected
};

// What the connection routines ask the program.
class IConnectionChoice {
public:
    virtual ~IConnectionChoice() = default;
    // The device a connect takes: the selected item of the configuration
    // window's list when it exists, else the splash's, else the service
    // page's. The lists' Bluetooth items stand first, parallel to the
    // settings' bt_* lists.
    virtual TSelectedDevice SelectedDevice() const { return {}; }
    // The link the operator chose (the service page's radio buttons).
    virtual TLinkRadio ChosenLink() const { return TLinkRadio::USB; }
    // How the error log names the page on screen ("page N (name)"); empty:
    // the log gives activePageMeasurementIndex alone.
    virtual QString ActivePageLogName() const { return {}; }
};

// What the program installs for the connection routines: the answers and
// the sink of their link events. The default answers as above and shows
// nothing.
class IConnectionHost : public IConnectionChoice, public ILinkEventSink {
public:
    void linkEvent(const TLinkEvent&) override {}
};

// Null restores the default.
void setConnectionHost(std::shared_ptr<IConnectionHost> host);
std::shared_ptr<IConnectionHost> connectionHost();
// Hands `event` to the installed host; for the program's own reports of
// the link (the start-up thread's log and status texts).
void reportLinkEvent(const TLinkEvent& event);

// Starts the start-up thread (LoadProgramOn); empty: nothing is started.
void setLoadProgramHook(std::function<void()> hook);
// Asks a running start-up thread to terminate; true when one was running.
void setLoadProgramTerminateHook(std::function<bool()> hook);

// The caption of try n: "usb (n)" or "BT (n)".
QString AttemptText(TTyp_Polaczenie typ, int n);

// The connect routine. Takes the device from the window's list (in
// simulation "ZYL" over USB), tries IO_Connect up to three times with a
// 1,000 ms sleep after each failure, and on success starts the frame sender
// and reader (the first success also installs the head's reply decoders). A failure is shown in the status bar
// and an error box whose caption holds the code. Returns IO_Connect's last
// code; a connect asked for while one is running does nothing and returns
// IOConnectNoDevices.
int SerwisPolaczeniePolaczButtonClick();
// Stops all transmissions, then the frame sender and reader, and closes the
// link; Typ_Polaczenie is _brak_polaczenia afterwards.
void SerwisPolaczenieRozlaczButtonClick();
// The main thread's answer to a lost link (ReportLinkLoss of
// link/headlink.h): a measurement run ends (Is_Pomiar_Start false), the
// indicator and the status bar show it at once with the warning beep, the
// signal thread stops, the disconnect routine closes what is left and
// TellLinkLost says it. Does nothing when the link was closed or reconnected
// since the report.
void LinkLost();
// Says that the head's link was lost, whatever noticed it (a failed line, a
// head that fell silent): a warning in the error log with `cause`, the page
// on screen and whether a measurement was ended, and the LinkLost event for
// the operator. Main thread.
void TellLinkLost(const QString& cause, bool measurementEnded);
// Hardware reset: signal and weather threads stopped, the frame reader put
// into greeting mode, the connection log cleared, the reset frame sent.
void SerwisPolaczenieResetButtonClick();
// The link choice of the three radio buttons: the simulator sets simulation
// mode and disables the search; USB and Bluetooth enable it. Never clears
// simulation mode.
void SerwisPolaczenieUSBRadioButtonClick();
// Cycles the USB port of the open device; false when none is open.
bool SerwisUSBResetButtonClick();

// The service page's search: EnumDevices on its list with Nazwa_Urzadzenia
// and _sc_all, the search button disabled meanwhile.
void SerwisPolaczenieSzukajButtonClick(TDeviceList& lista);
// Fills a device list: Bluetooth heads first (_sc_bt, _sc_all), then USB
// heads (_sc_usb, _sc_all; searched with simulation mode off and the
// Bluetooth twins of USB heads dropped). Reselects `nazwa` (or the line that
// was selected) with "-" read as a blank, setting Nazwa_Urzadzenia to it;
// otherwise line 0 is selected and Nazwa_Urzadzenia is empty.
void EnumDevices(TDeviceList& lista, const QString& nazwa, TSearchConnection typ);
// Drops from the first `liczbaBT` lines of `lista` (the Bluetooth items,
// parallel to the settings' bt_* lists) every head whose last six name
// characters (its serial number) equal those of a USB line after them; the
// bt_* entries go with them. A head seen over both links stays as USB.
void filtrBT(QStringList& lista, int liczbaBT);

// The reconnect timer's single tick (the shell disables the timer first):
// "InfoLaczSys" on the intro page and in the status bar, the connect, and
// then the start-up thread whatever the connect gave. Returns the connect's code.
int PolaczenieTimerTimer();
// Sleeps 100 ms, then starts the start-up thread through the hook.
void LadowanieProgramuClick();

// The 500 ms tick of the link indicator: label text and blink, the blinking
// of the device status fields, and the end of the weather station's
// reconnect display after 120 s.
void TypPolaczeniaTimerTimer();

// Lists serial ports into a combo box and reselects `port` (or the line that
// was selected); line 0 when it is not there.
void WyszukajRS(TDeviceList& lista, const QString& port, const QStringList& porty);
// The same with the system's serial ports.
void WyszukajRS(TDeviceList& lista, const QString& port);

} // namespace zyl
