#pragma once
// The splash window shown while the main window is built: version line,
// status texts, the list of heads found, and the choice between connecting
// a head, starting the simulator or going on without a connection.
//
// Connecting and loading the program are not done here: the splash calls the
// connect hook and then the load hook (the shell installs the connection
// routines there). The heads come from an ISplashDevices so tests can script
// the list.

#include "link/connection.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

namespace zyl {

// The device search behind the splash's list.
class ISplashDevices {
public:
    virtual ~ISplashDevices() = default;
    // Fills `lista` with the heads found (Bluetooth heads first, then USB
    // heads) and selects the remembered one when it is there. Returns how
    // many Bluetooth heads stand at the head of the list.
    virtual int Search(TDeviceList& lista) = 0;
};

// The link layer's search: EnumDevices over every link with the remembered
// device name; the Bluetooth count is the settings' bt_name_list.
class TLinkSplashDevices : public ISplashDevices {
public:
    int Search(TDeviceList& lista) override;
};

enum TSplashScreenState : int { _sss_wait = 0, _sss_connect = 1, _sss_cancel = 2 };

// The device filter's items.
enum TSplashFilter : int { _sf_all = 0, _sf_usb = 1, _sf_bt = 2 };

// Client height of the expanded window for the system icon width.
int SplashExpandedHeight(int szerokoscIkony);

class TSplashScreen : public QWidget {
    Q_OBJECT

public:
    // `sciezkaUstawien` empty: the program's settings file (SettingsFilePath()).
    explicit TSplashScreen(QWidget* parent = nullptr, const QString& sciezkaUstawien = QString());
    ~TSplashScreen() override;

    // Hooks; empty ones are skipped. By default the connect routine and the
    // load routine of link/connection.h.
    void SetConnectHook(std::function<void()> hook) { m_connect = std::move(hook); }
    void SetLoadHook(std::function<void()> hook) { m_load = std::move(hook); }
    // Null restores the link layer's search.
    void SetDevices(std::shared_ptr<ISplashDevices> devices);
    // The timer's interval (100 ms); tests shorten it.
    void SetTickInterval(int ms);

    // Searches the heads and fills the list (the settings reader's device
    // list step runs this while the main window is built).
    void FillDeviceList();
    // Called once after all windows exist: decides how the connection starts.
    void StartConnection();

    // Offers a new search when nothing was found: runs the search again and
    // shows what it found (the operator's Connect on an empty list).
    void SearchAgain();

    // What the connection routines read from the splash.
    TSelectedDevice WybraneUrzadzenie() const;
    void ShowAttempt(const QString& napis);
    void DisableList();

    TSplashScreenState State() const { return state; }
    int Czas() const { return czas; }
    int Counter() const { return counter; }
    bool IsExpanded() const { return m_expanded; }
    bool TimerActive() const;
    const QStringList& FoundDeviceList() const { return FFoundDeviceList; }

    // Handlers (public so the shell and tests can run them as the operator would).
    void SplashButton1Click();
    void SplashBitBtnClick();
    void SplashPolaczButtonClick();
    void SplashAnulujButtonClick();
    void SplashTypPolaczeniaRadioGroupClick();
    void StartConnectionTimerTimer();
    void StartSimulator();
    // Refills `lista` from the found list by `filtr`.
    void DeviceFilter(QListWidget* lista, TSplashFilter filtr);
    TSplashFilter Filter() const;

    QLabel* SplashLabel = nullptr;
    QLabel* SplashLabel2 = nullptr;
    QPushButton* SplashButton1 = nullptr;
    QProgressBar* SplashProgressBar = nullptr;
    QLabel* SplashWstepLabel = nullptr;
    QLabel* SplashWstepLabel2 = nullptr;
    QListWidget* SplashListBox = nullptr;
    QPushButton* SplashPolaczButton = nullptr;
    QPushButton* SplashAnulujButton = nullptr;
    QGroupBox* SplashGroupBox = nullptr;
    QPushButton* SplashBitBtn = nullptr;
    QGroupBox* SplashTypPolaczeniaRadioGroup = nullptr;
    QRadioButton* SplashFilterRadio[3] = {nullptr, nullptr, nullptr};
    QTimer* StartConnectionTimer = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void FormShow();
    void connectHead();
    void loadProgram();
    void stopTimer();
    void colourList();
    // Status texts for the list as it stands: with no head, the simulator or
    // a new search is offered and Connect searches again.
    void showListState();
    void setStatusText(const QString& tekst, bool alarm);
    void setGroupHeight();

    QString m_settingsPath;
    std::function<void()> m_connect;
    std::function<void()> m_load;
    std::shared_ptr<ISplashDevices> m_devices;
    QStringList FFoundDeviceList;
    TSplashScreenState state = _sss_wait;
    int counter = 0;
    int czas = 5;
    int m_bluetoothCount = 0;
    bool m_wasShown = false;
    bool m_expanded = false;
    bool m_timerFinished = false;  // once stopped, never started again
    QString m_connectText;           // Connect's caption in the window's language
};

// The main window's creation moves the splash's bar (1 to 10); nothing
// happens without a splash.
void SplashProgress(int pozycja);

// The program's one splash (null when there is none).
QPointer<TSplashScreen>& SplashScreen();

} // namespace zyl
