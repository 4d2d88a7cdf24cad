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
    virtual int Szukaj(TListaUrzadzen& lista) = 0;
};

// The link layer's search: EnumDevices over every link with the remembered
// device name; the Bluetooth count is the settings' bt_name_list.
class TLinkSplashDevices : public ISplashDevices {
public:
    int Szukaj(TListaUrzadzen& lista) override;
};

enum TSplashScreenState : int { _sss_wait = 0, _sss_connect = 1, _sss_cancel = 2 };

// The device filter's items.
enum TSplashFiltr : int { _sf_wszystkie = 0, _sf_usb = 1, _sf_bt = 2 };

// Client height of the expanded window for the system icon width.
int SplashRozwinietaWysokosc(int szerokoscIkony);

class TSplashScreen : public QWidget {
    Q_OBJECT

public:
    // `sciezkaUstawien` empty: the program's settings file (SciezkaUstawien()).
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
    void WypelnijListeUrzadzen();
    // Called once after all windows exist: decides how the connection starts.
    void StartConnection();

    // Offers a new search when nothing was found: runs the search again and
    // shows what it found (the operator's Connect on an empty list).
    void SzukajPonownie();

    // What the connection routines read from the splash.
    TWybraneUrzadzenie WybraneUrzadzenie() const;
    void PokazProbe(const QString& napis);
    void WylaczListe();

    TSplashScreenState State() const { return state; }
    int Czas() const { return czas; }
    int Counter() const { return counter; }
    int LiczbaBT() const { return m_liczbaBT; }
    bool IsExpanded() const { return m_rozwiniety; }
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
    void DeviceFilter(QListWidget* lista, TSplashFiltr filtr);
    TSplashFiltr Filtr() const;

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
    QRadioButton* SplashFiltrRadio[3] = {nullptr, nullptr, nullptr};
    QTimer* StartConnectionTimer = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void FormShow();
    void polacz();
    void laduj();
    void zatrzymajTimer();
    void kolorujListe();
    // Status texts for the list as it stands: with no head, the simulator or
    // a new search is offered and Connect searches again.
    void pokazStanListy();
    void ustawStatus(const QString& tekst, bool alarm);
    void ustawWysokoscGrupy();

    QString m_sciezkaUstawien;
    std::function<void()> m_connect;
    std::function<void()> m_load;
    std::shared_ptr<ISplashDevices> m_devices;
    QStringList FFoundDeviceList;
    TSplashScreenState state = _sss_wait;
    int counter = 0;
    int czas = 5;
    int m_liczbaBT = 0;
    bool m_pokazany = false;
    bool m_rozwiniety = false;
    bool m_timerZakonczony = false;  // once stopped, never started again
    QString m_polaczTekst;           // Connect's caption in the window's language
};

// The main window's creation moves the splash's bar (1 to 10); nothing
// happens without a splash.
void SplashPostep(int pozycja);

// The program's one splash (null when there is none).
QPointer<TSplashScreen>& SplashScreen();

} // namespace zyl
