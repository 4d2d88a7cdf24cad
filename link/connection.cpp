#include "link/connection.h"

#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/captureservices.h"
#include "link/clock.h"
#include "link/log.h"
#include "link/headdecoders.h"
#include "link/headlink.h"
#include "link/startup.h"
#include "link/headio.h"
#include "link/linkcontext.h"
#include "link/meteothread.h"
#include "link/receiver.h"
#include "link/sendtable.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "link/usbdevice.h"

#include <QtCore/QCoreApplication>
#include <QtSerialPort/QSerialPortInfo>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>

namespace zyl {

namespace {

constexpr int kAttempts = 3;
constexpr int kPauseAfterAttemptMs = 1000;
constexpr int kPauseAfterStartupEndMs = 10;
constexpr int kPauseAfterThreadStartMs = 100;
constexpr int kPauseBeforeDisconnectMs = 500;
constexpr int kPauseBeforeResetMs = 100;
constexpr int kPauseBeforeStartMs = 100;
constexpr std::uint32_t kSkyvaneEndMs = 120000;

IConnectionHost& noHost()
{
    static IConnectionHost none;
    return none;
}

// The installed host, kept alive for the caller's use.
std::shared_ptr<IConnectionHost> okno()
{
    std::lock_guard lk(linkContext().connectionMx);
    if (linkContext().connectionHost)
        return linkContext().connectionHost;
    return std::shared_ptr<IConnectionHost>(std::shared_ptr<IConnectionHost>{}, &noHost());
}

void tell(IConnectionHost& w, TLinkEventKind kind, QString text = {}, bool flag = false)
{
    w.linkEvent(TLinkEvent{kind, std::move(text), flag});
}

void przetworzZdarzenia()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A 64-bit address kept as unsigned decimal text; 0 when there is none.
std::uint64_t adresZListy(const QStringList& lista, int i)
{
    if (i < 0 || i >= lista.size())
        return 0;
    bool ok = false;
    const qulonglong v = lista[i].trimmed().toULongLong(&ok);
    return ok ? std::uint64_t(v) : 0;
}

// Clears the flag when the connect routine leaves, however it leaves.
struct TStraznikLaczenia {
    ~TStraznikLaczenia() { linkContext().connecting.store(false); }
};

// Puts the simulation flag back when a search leaves.
struct TPrzywrocSymulacje {
    bool byla = Is_Symulacja.load();
    ~TPrzywrocSymulacje() { Is_Symulacja.store(byla); }
};

} // namespace

QString TDeviceList::selectedItemText() const
{
    return wybrany >= 0 && wybrany < pozycje.size() ? pozycje[wybrany] : QString();
}

void setConnectionHost(std::shared_ptr<IConnectionHost> host)
{
    std::lock_guard lk(linkContext().connectionMx);
    linkContext().connectionHost = std::move(host);
}

std::shared_ptr<IConnectionHost> connectionHost()
{
    return okno();
}

void reportLinkEvent(const TLinkEvent& event)
{
    okno()->linkEvent(event);
}

void setLoadProgramHook(std::function<void()> hook)
{
    std::lock_guard lk(linkContext().connectionMx);
    linkContext().loadProgramHook = std::move(hook);
}

void setLoadProgramTerminateHook(std::function<bool()> hook)
{
    std::lock_guard lk(linkContext().connectionMx);
    linkContext().loadProgramTerminateHook = std::move(hook);
}

QString AttemptText(TTyp_Polaczenie typ, int n)
{
    return (typ == _polacz_bt ? QStringLiteral("BT (") : QStringLiteral("usb (")) + QString::number(n)
           + QLatin1Char(')');
}

int SerwisPolaczeniePolaczButtonClick()
{
    // The waits below handle events, so a timer or a button could ask for a
    // second connect inside this one.
    if (linkContext().connecting.exchange(true))
        return IOConnectNoDevices;
    TStraznikLaczenia straznik;

    const auto w = okno();
    IClock& zegar = linkClock();
    TSettingsValues& u = ProgramSettings();

    std::function<bool()> zakoncz;
    {
        std::lock_guard lk(linkContext().connectionMx);
        zakoncz = linkContext().loadProgramTerminateHook;
    }
    if (zakoncz && zakoncz())
        zegar.sleepMs(kPauseAfterStartupEndMs);

    tell(*w, TLinkEventKind::ConnectStarted);
    Typ_Polaczenie.store(_brak_polaczenia);
    // The connector's pin options read from the last head may not fit the
    // next one.
    pinOptions().Clear();

    const bool symulacja = Is_Symulacja.load();
    TSelectedDevice wybrane;
    if (symulacja) {
        u.Typ_Polaczenie_To_Be = _polacz_usb;
    } else {
        wybrane = w->SelectedDevice();
        if (wybrane.indeks >= 0)
            Nazwa_Urzadzenia = Rebranding(wybrane.tekst);
        Nazwa_Urzadzenia.replace(QStringLiteral("ZYL 3D"), QStringLiteral("ZYL-3D"), Qt::CaseInsensitive);
        // Heads tell Bluetooth by their name; the named serial device is
        // opened as a tty whatever its path says.
        const bool bt = !IsTtyDevice(Nazwa_Urzadzenia) && Nazwa_Urzadzenia.contains(QLatin1String("BT"));
        u.Typ_Polaczenie_To_Be = bt ? _polacz_bt : _polacz_usb;
    }
    const TTyp_Polaczenie typ = u.Typ_Polaczenie_To_Be;

    int wynik = IOConnectNoDevices;
    for (int n = 0; n < kAttempts; ++n) {
        tell(*w, TLinkEventKind::Attempt, AttemptText(typ, n));
        if (typ == _polacz_usb) {
            przetworzZdarzenia();
            wynik = IO_Connect(_polacz_usb, 0, 0, symulacja ? QStringLiteral("ZYL") : Nazwa_Urzadzenia);
        } else {
            const int i = wybrane.indeks;
            const QString nazwa = i >= 0 && i < u.bt_name_list.size() ? u.bt_name_list[i] : QString();
            wynik = IO_Connect(_polacz_bt, adresZListy(u.bt_address_list, i), adresZListy(u.bt_radio_list, i),
                               nazwa);
        }
        if (wynik == IOConnectOk)
            break;
        zegar.sleepMs(kPauseAfterAttemptMs);
    }
    // The USB road keeps its type after a failure, like a closed link (the
    // indicator and the next reset still know the chosen road); writes stay
    // refused, as no transport is open.
    if (typ == _polacz_usb)
        Typ_Polaczenie.store(_polacz_usb);
    else if (wynik != IOConnectOk)
        Typ_Polaczenie.store(_brak_polaczenia);

    tell(*w, TLinkEventKind::AttemptsEnded);

    if (wynik != IOConnectOk) {
        const QString tekst = WyswietlString(QStringLiteral("ErrOtwPolacz"), QString());
        tell(*w, TLinkEventKind::StatusText, tekst);
        messenger().ask(TMsgKind::Error,
                        WyswietlString(QStringLiteral("ErrInfo"), QString()) + QStringLiteral(" (")
                            + QString::number(wynik) + QLatin1Char(')'),
                        tekst, TMsgButtons::Ok);
        return wynik;
    }

    const TLinkRadio radio = Typ_Polaczenie.load() == _polacz_bt ? TLinkRadio::Bluetooth
                              : Is_Symulacja.load()                ? TLinkRadio::Symulator
                                                                   : TLinkRadio::USB;
    TLinkEvent polaczony{TLinkEventKind::Connected};
    polaczony.link = radio;
    w->linkEvent(polaczony);
    tell(*w, TLinkEventKind::StatusText, WyswietlString(QStringLiteral("InfoPolOtw"), QString()));
    // The start-up matches each reply to its item through this reply log.
    std::call_once(linkContext().replyLogDecodersInstalled, [] { InstallHeadDecodersWithReplyLog(); });
    WysylanieRamkaOn();
    OdczytRamkaOn();
    zegar.sleepMs(kPauseAfterThreadStartMs);
    return wynik;
}

void SerwisPolaczenieRozlaczButtonClick()
{
    const auto w = okno();
    tell(*w, TLinkEventKind::Disconnecting);
    linkClock().sleepMs(kPauseBeforeDisconnectMs);
    WysylanieRamkaOff();
    OdczytRamkaOff();
    IO_Disconnect();
    tell(*w, TLinkEventKind::Disconnected);
    SerwisPolaczenieUSBRadioButtonClick();
    tell(*w, TLinkEventKind::StatusText, WyswietlString(QStringLiteral("InfoPolZam"), QString()));
}

void LinkLost()
{
    // A disconnect since the report took the transport away; a connect
    // since then opened a new link.
    if (Is_Polaczenie.load() || !headTransport())
        return;
    const TLinkLossReport utrata = LastLinkLoss();
    // The run ends with the link, as when the head falls silent; the signal
    // thread may have ended it already on a sample handled meanwhile.
    const bool biegl = Is_Pomiar_Start.exchange(false) || utrata.measurementRunning;
    const auto w = okno();
    tell(*w, TLinkEventKind::LinkIndicator);
    tell(*w, TLinkEventKind::HeadStatusChanged);
    ICaptureServices* uslugi = nullptr;
    {
        TLinkContext& c = linkContext();
        std::lock_guard lk(c.signalControlMx);
        uslugi = c.signalEnvironment.uslugi;
    }
    // The warning beep of a lost link.
    if (uslugi)
        uslugi->beep();
    OdczytSygnaluOff();
    SerwisPolaczenieRozlaczButtonClick();
    tell(*w, TLinkEventKind::HeadStatusChanged);
    TellLinkLost(utrata.cause.isEmpty() ? QStringLiteral("the line failed") : utrata.cause, biegl);
}

void TellLinkLost(const QString& cause, bool measurementEnded)
{
    QString strona = okno()->ActivePageLogName();
    if (strona.isEmpty())
        strona = QStringLiteral("page %1").arg(activePageMeasurementIndex.load());
    QString linia = QStringLiteral("link to the head lost: ") + cause + QStringLiteral("; on ") + strona;
    if (measurementEnded)
        linia += QStringLiteral("; the measurement running there was ended");
    qCWarning(zylLinkTransport).noquote() << linia;
    tell(*okno(), TLinkEventKind::LinkLost,
         WyswietlString(QStringLiteral("ErrPolaczenieUtracone"),
                        QStringLiteral("The connection with the laser head was lost.")),
         measurementEnded);
}

void SerwisPolaczenieResetButtonClick()
{
    OdczytSygnaluOff();
    OdczytMeteoOff();
    linkClock().sleepMs(kPauseBeforeResetMs);
    EnterGreetingMode();
    WyswietlPolaczenieTerminalSL.Clear();
    tell(*okno(), TLinkEventKind::ConnectionLogChanged);
    IO_Reset();
}

void SerwisPolaczenieUSBRadioButtonClick()
{
    const auto w = okno();
    if (w->ChosenLink() == TLinkRadio::Symulator) {
        tell(*w, TLinkEventKind::SearchAvailable, {}, false);
        Is_Symulacja.store(true);
    } else {
        tell(*w, TLinkEventKind::SearchAvailable, {}, true);
    }
}

bool SerwisUSBResetButtonClick()
{
    const std::uint32_t h = Con_Handle.load();
    return h != 0 && CycleUSBPort(h);
}

void SerwisPolaczenieSzukajButtonClick(TDeviceList& lista)
{
    const auto w = okno();
    tell(*w, TLinkEventKind::SearchAvailable, {}, false);
    EnumDevices(lista, Nazwa_Urzadzenia, _sc_all);
    tell(*w, TLinkEventKind::SearchAvailable, {}, true);
}

void EnumDevices(TDeviceList& lista, const QString& nazwa, TSearchConnection typ)
{
    QString doWybrania = nazwa.isEmpty() ? lista.selectedItemText() : nazwa;
    lista.pozycje.clear();
    lista.wybrany = -1;

    int liczbaBT = 0;
    if (typ == _sc_bt || typ == _sc_all) {
        btEnumDevices(lista.pozycje);
        liczbaBT = int(lista.pozycje.size());
    }
    {
        // USB heads are searched for real even in simulation.
        TPrzywrocSymulacje przywroc;
        Is_Symulacja.store(false);
        if (typ == _sc_usb || typ == _sc_all) {
            usbEnumDevices(lista.pozycje);
            filtrBT(lista.pozycje, liczbaBT);
        }
    }

    lista.wybrany = lista.pozycje.isEmpty() ? -1 : 0;
    Nazwa_Urzadzenia.clear();
    doWybrania.replace(QLatin1Char('-'), QLatin1Char(' '));
    const int i = int(lista.pozycje.indexOf(doWybrania));
    if (i >= 0) {
        lista.wybrany = i;
        Nazwa_Urzadzenia = doWybrania;
    }
}

void filtrBT(QStringList& lista, int liczbaBT)
{
    TSettingsValues& u = ProgramSettings();
    // Only Bluetooth lines that this list really holds take part.
    int nBT = std::min({liczbaBT, int(lista.size()), int(u.bt_name_list.size())});
    if (lista.isEmpty() || nBT <= 0)
        return;
    for (int i = 0; i + nBT < lista.size(); ++i) {
        const QString numer = lista[i + nBT].right(6);
        int j = 0;
        while (j < nBT) {
            if (u.bt_name_list[j].right(6) != numer) {
                ++j;
                continue;
            }
            u.bt_name_list.removeAt(j);
            if (j < u.bt_radio_list.size())
                u.bt_radio_list.removeAt(j);
            if (j < u.bt_address_list.size())
                u.bt_address_list.removeAt(j);
            lista.removeAt(j);
            --nBT;
        }
    }
}

int PolaczenieTimerTimer()
{
    const auto w = okno();
    const QString tekst = WyswietlString(QStringLiteral("InfoLaczSys"), QString());
    tell(*w, TLinkEventKind::Reconnecting, tekst);
    tell(*w, TLinkEventKind::StatusText, tekst);
    przetworzZdarzenia();
    const int wynik = SerwisPolaczeniePolaczButtonClick();
    LadowanieProgramuClick();
    return wynik;
}

void LadowanieProgramuClick()
{
    linkClock().sleepMs(kPauseBeforeStartMs);
    std::function<void()> start;
    {
        std::lock_guard lk(linkContext().connectionMx);
        start = linkContext().loadProgramHook;
    }
    if (start)
        start();
}

void TypPolaczeniaTimerTimer()
{
    const auto w = okno();
    if (Is_Polaczenie.load()) {
        QString tekst;
        if (Is_Symulacja.load())
            tekst = WyswietlString(QStringLiteral("SymulatorLabel"), QString());
        else if (Typ_Polaczenie.load() == _polacz_usb)
            tekst = WyswietlString(QStringLiteral("USBLabel"), QString());
        else if (Typ_Polaczenie.load() == _polacz_bt)
            tekst = WyswietlString(QStringLiteral("BTLabel"), QString());
        linkContext().indicatorBlink = !linkContext().indicatorBlink;
        tell(*w, TLinkEventKind::LinkIndicator, tekst, linkContext().indicatorBlink);
    } else {
        tell(*w, TLinkEventKind::LinkIndicator);
    }

    // A page that does not read the head runs no status check: without this
    // the bar would keep what the last one found (a fault the head has
    // mended since, blinking on) or what it painted before it.
    if (HeadStatusWithoutReading())
        tell(*w, TLinkEventKind::HeadStatusChanged);

    switch (Typ_Komunikat.load()) {
    case _error_stabilizacja:
    case _error_predkosc:
    case _error_sygnal:
    case _error_predkosc_sygnal:
    case _error_overheat:
        Stabilizacja_warning.store(!Stabilizacja_warning.load());
        tell(*w, TLinkEventKind::HeadStatusChanged);
        break;
    default: break;
    }

    const std::uint32_t poczatek = skyvane_reconnect_time.load();
    if (poczatek != 0) {
        // Millisecond ticks wrap; their difference does not.
        const std::uint32_t teraz = std::uint32_t(linkClock().nowMs());
        if (std::uint32_t(teraz - poczatek) >= kSkyvaneEndMs) {
            skyvane_reconnect_time.store(0);
        } else if (!SkyvaneTempOn()) {
            skyvane_reconnect_status.store(!skyvane_reconnect_status.load());
            tell(*w, TLinkEventKind::HeadStatusChanged);
        }
    }
}

void WyszukajRS(TDeviceList& lista, const QString& port, const QStringList& porty)
{
    const QString doWybrania = port.isEmpty() ? lista.selectedItemText() : port;
    lista.pozycje = porty;
    lista.wybrany = lista.pozycje.isEmpty() ? -1 : 0;
    const int i = int(lista.pozycje.indexOf(doWybrania));
    if (i >= 0)
        lista.wybrany = i;
}

void WyszukajRS(TDeviceList& lista, const QString& port)
{
    QStringList porty;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
        porty << p.portName();
    porty.sort();
    WyszukajRS(lista, port, porty);
}

} // namespace zyl
