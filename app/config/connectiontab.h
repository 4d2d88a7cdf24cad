#pragma once
// The configuration window's "Connection" page: the head's link (USB,
// Bluetooth, the simulator) and the rotary device ("Brisk"). Search lists
// the devices of the chosen interface; Connect for the head disconnects it
// and arms the main window's reconnect timer, whose connect takes the device
// chosen here and whose start-up reports its progress back here and gives
// Connect, Apply and Cancel back when it ends. Connect for the rotary device
// goes through the device's view, made while the page is on screen.

#include "app/config/configtab.h"
#include "app/connectionwindow.h"

#include <memory>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zyl {

class TNewConfigRotaryConnectionView;

// The connection routines show their progress here while the window is open
// (IConnectionFields, reached through MainConfigForm).
class TConnectionTab : public TConfigTab, public IConnectionFields {
    Q_OBJECT
public:
    // The items of ConnectionInterfaceRadioGroup.
    enum TInterface { Usb = 0, Bluetooth = 1, Simulator = 2, Brisk = 3 };

    explicit TConnectionTab(TMainConfigForm& window);
    ~TConnectionTab() override;

    void Prepare() override;

    // ---- IConnectionFields
    TSelectedDevice WybraneUrzadzenie() const override;
    // Also the firmware page's connection state.
    void ShowConnectionStatus(const QString& tekst) override;
    void SelectInterface(int pozycja) override;
    void ShowConnectionProgress(int pozycja) override;
    void ReconnectEnded() override;

    // ---- the operator's actions
    // Picks an interface as a click on its item does.
    void ChooseInterface(TInterface interfejs);
    void ConnectionSearchButtonClick();
    // Connect with the interface chosen.
    void ConnectionConnectButtonClick();
    // The head again after a firmware upload: Connect with the head's
    // interface, USB when the rotary device's is chosen (the upload took the
    // head's USB device).
    void ReconnectHead();

    // The chosen item; -1 when none.
    int ChosenInterface() const;
    // The head's link in use (or, before a connect, the one chosen for it).
    TLinkRadio LinkInUse() const;
    // The rotary device's view while the page is on screen, else null.
    TNewConfigRotaryConnectionView* rotaryView() const { return NewConfigRotaryConnectionView.get(); }

protected:
    // Shown: the rotary device's connection view is made for the tab's
    // controls; hidden: it is dropped and the battery panel follows.
    void Shown() override;
    void Hidden() override;

private:
    void ConnectionInterfaceRadioGroupClick();
    void connectHead();
    void connectRotary();
    bool rotaryConnected() const;
    void refreshBatteryPanel();

    QGroupBox* ConnectionInterfaceRadioGroup = nullptr;
    QButtonGroup* m_interfaces = nullptr;
    QLineEdit* ConnectionStatusEdit = nullptr;
    QProgressBar* ConnectionStatusProgressBar = nullptr;
    QListWidget* ConnectionDeviceListListBox = nullptr;
    QPushButton* ConnectionSearchButton = nullptr;
    QPushButton* ConnectionConnectButton = nullptr;
    QFrame* BriskBatteryPanel = nullptr;
    QLabel* BriskBatteryImage = nullptr;
    QLabel* BriskBatteryLevelLabel = nullptr;

    // The device list holds rotary devices (else heads).
    bool m_listOfRotary = false;
    std::unique_ptr<TNewConfigRotaryConnectionView> NewConfigRotaryConnectionView;
};

} // namespace zyl
