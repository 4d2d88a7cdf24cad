#pragma once
// The rotary device's side of the configuration window's connection page:
// search, connect and the link state of the device, shown in the page's
// status edit, progress bar, device list and Connect button, and the
// battery panel fed by a one-second timer. The page makes one when it comes
// on screen and frees it when it leaves.
//
// The device is looked up at each use: the main window's accessories may be
// missing (then every link action ends in the error state, a check in the
// disconnected one). Main thread only; the search and the connect block it
// while the device's link works.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace zyl {

class TMainForm;

namespace rotary {
class TRotary;
}

enum class TConfigConnectionState {
    _disconnected = 0,
    _connected = 1,
    _searching = 2,
    _searching_completed = 3,
    _error = 4,
};

// The state's text in the status edit.
QString ConfigConnectionStateText(TConfigConnectionState state);

// The controls of the page the view writes.
struct TRotaryConnectionControls {
    QLineEdit* status = nullptr;         // ConnectionStatusEdit
    QProgressBar* progress = nullptr;    // ConnectionStatusProgressBar
    QListWidget* devices = nullptr;      // ConnectionDeviceListListBox
    QPushButton* connect = nullptr;      // ConnectionConnectButton
    QLabel* batteryLevel = nullptr;      // BriskBatteryLevelLabel
    QLabel* batteryImage = nullptr;      // BriskBatteryImage
};

class TNewConfigRotaryConnectionView : public QObject {
    Q_OBJECT
public:
    static constexpr int BatteryTimerMs = 1000;

    // The battery timer runs from here on.
    TNewConfigRotaryConnectionView(TMainForm& form, const TRotaryConnectionControls& controls,
                                   QObject* parent = nullptr);
    ~TNewConfigRotaryConnectionView() override;

    // Checks the link; the device selected for it, if any, is the only line
    // of the list, selected.
    void Init();
    // Lists the devices in reach (ignored while a search runs) and selects
    // the one connected last when it is there.
    void Search();
    // Connects the selected line's device (after a disconnect).
    void Connect();
    void Disconnect();
    void Reconnect();
    void CheckConnection();

    // The state's text into the status edit.
    void SetStateToForm();
    // The battery level and its picture.
    void OnBatteryTimer();
    void RefreshBatteryImage();

    TConfigConnectionState State() const { return FState; }
    QString DeviceId() const { return FDeviceId; }
    int BatteryImageIndex() const { return FOldBatteryImageIndex; }
    QTimer& BatteryTimer() { return FBatteryTimer; }

Q_SIGNALS:
    void stateChanged(zyl::TConfigConnectionState state);

private:
    rotary::TRotary* device() const;
    void setState(TConfigConnectionState state);
    void setMarquee(bool on);

    QPointer<TMainForm> m_form;
    TRotaryConnectionControls m_controls;
    TConfigConnectionState FState = TConfigConnectionState::_disconnected;
    QString FDeviceId;
    QTimer FBatteryTimer;
    int FOldBatteryImageIndex = -1;
};

} // namespace zyl
