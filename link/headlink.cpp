/*
 * Finds head devices, opens one link over USB, a named serial line or Bluetooth, and closes it
 * again. A connect first drops the previous link, then runs the path for the requested type;
 * success leaves transport, link type and connected flag set together, which the write code relies
 * on. USB publishes these before its trial reset frames and withdraws them on failure, while
 * Bluetooth publishes them after the head has answered. A lost line is reported once and only
 * marked; IO_Disconnect still has to close the transport. Waits handle the calling thread's
 * events, so other handlers can run in the middle of them.
 */
#include "link/headlink.h"

#include "core/global.h"
#include "core/language.h"
#include "core/settings.h"
#include "link/bttransport.h"
#include "link/clock.h"
#include "link/headevents.h"
#include "link/headio.h"
#include "link/linkcontext.h"
#include "link/log.h"
#include "link/receiver.h"
#include "link/sendtable.h"
#include "link/ttytransport.h"
#include "link/usbdevice.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <algorithm>
#include <mutex>
#include <utility>

namespace zyl {

std::atomic<bool> Is_Polaczenie{false};
std::atomic<std::uint32_t> Con_Handle{0};
// True from just before the Bluetooth reset frames until the wait for their answer ends; at other
// times received data does not set Reset_Event.
std::atomic<bool> send_message{false};

namespace {

constexpr std::int64_t kWaitStepMs = 5;
constexpr int kPauseAfterUsbResetMs = 50;
constexpr int kPauseAfterBtDisconnectMs = 100;
constexpr int kPauseAfterFlagClearMs = 50;

// ---------------------------------------------------------------- USB routines as the bus
constexpr std::int32_t kHeadBaud = 3000000;

// The named serial device's line, or empty when none is offered now.
QString opisTty()
{
    if (Is_Symulacja.load())
        return {};
    const QString sciezka = headTty();
    return sciezka.isEmpty() ? QString() : TtyDeviceName(sciezka);
}

// Puts the named serial device behind the same interface as the USB devices, as one more entry at
// the end of the list. The count and the descriptions must both include it, or a connect could
// give up before trying it.
class TUsbRoutinesBus final : public IHeadUsbBus {
public:
    bool CreateDeviceList(std::uint32_t& count) override
    {
        bool ok = CreateUSBDeviceInfoList(count);
        if (!opisTty().isEmpty()) {
            // A failed USB listing counts as zero: with a serial device named the result is 1 and
            // true, and with two USB devices it is 3.
            count = (ok ? count : 0) + 1;
            ok = true;
        }
        return ok;
    }

    QStringList DeviceDescriptions() override
    {
        TUsbDeviceTable table;
        const int n = std::clamp(GetUSBDeviceInfoList(table), 0, UsbDeviceTableSize);
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << UsbDeviceName(table[std::size_t(i)]);
        if (const QString tty = opisTty(); !tty.isEmpty())
            out << tty;
        return out;
    }

    std::shared_ptr<IByteTransport> MakeTransport(const QString& description) override
    {
        if (const QString tty = opisTty(); !tty.isEmpty() && description == tty)
            return std::make_shared<TTtyTransport>(headTty(), kHeadBaud);
        return std::make_shared<TUsbTransport>(description);
    }

    std::uint32_t Handle(const IByteTransport& transport) const override
    {
        // Sees the handle only in a bare TUsbTransport; a serial line gives 0, and so would the
        // write guard, so polaczUsb passes the device itself.
        const auto* usb = dynamic_cast<const TUsbTransport*>(&transport);
        return usb ? usb->handle() : 0;
    }
};

TUsbRoutinesBus g_usbRoutines;

// ---------------------------------------------------------------- Bluetooth objects
// The client's data event: while a connect waits, the first chunk is the
// head's answer to the reset frames. The bytes themselves are already in the
// transport's receive ring.
void btDaneOdebrane(std::int64_t /*size*/)
{
    if (send_message.load()) {
        // The flag ends the first wait in polaczBt and the event its second, which covers the
        // moment when the flag is set and the event is not yet.
        linkContext().headAnswered.store(true);
        Reset_Event.set();
    }
}

// Counts what the writes through it achieved: the reset frames of a USB
// connect tell whether the device really takes data.
class TStraznikZapisow final : public IByteTransport {
public:
    explicit TStraznikZapisow(std::shared_ptr<IByteTransport> t) : m_t(std::move(t)) {}

    bool open() override { return m_t->open(); }
    void close() override { m_t->close(); }
    bool isOpen() const override { return m_t->isOpen(); }
    std::int64_t write(const std::uint8_t* data, std::int64_t n) override
    {
        // A short write counts as failed. Two whole reset frames give 2 and 0, so udane() is true;
        // one whole and one short give 1 and 1, so it is false.
        const std::int64_t r = m_t->write(data, n);
        (r == n ? m_udane : m_nieudane).fetch_add(1);
        return r;
    }
    std::int64_t bytesAvailable() override { return m_t->bytesAvailable(); }
    std::int64_t read(std::uint8_t* buf, std::int64_t maxLen) override { return m_t->read(buf, maxLen); }
    bool purge(bool rx, bool tx) override { return m_t->purge(rx, tx); }
    QString description() const override { return m_t->description(); }

    // At least one write went out whole and none failed.
    bool udane() const { return m_udane.load() > 0 && m_nieudane.load() == 0; }

private:
    std::shared_ptr<IByteTransport> m_t;
    std::atomic<int> m_udane{0};
    std::atomic<int> m_nieudane{0};
};

void przetworzZdarzenia()
{
    // Handles the calling thread's events (none on a thread without a loop).
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool klientRozlaczony(TBtTransport& bt)
{
    return bt.client().state() == TRfcommState::Disconnected;
}

// Removes the transport without closing it, so a caller that still has to close it must hold its
// own pointer before calling this.
void zerujStanLacza()
{
    setHeadTransport(nullptr);
    Con_Handle.store(0);
    Is_Polaczenie.store(false);
    Typ_Polaczenie.store(_brak_polaczenia);
}

// A connect replaces the link that was open: whatever transport is installed
// is closed (the Bluetooth client is left to the Bluetooth path, which waits
// after disconnecting it).
void zamknijPoprzednie(TTyp_Polaczenie sciezka)
{
    // Both pointers are taken before the state is cleared, because clearing it drops the installed
    // one.
    const auto t = headTransport();
    const auto bt = headBtTransport();
    zerujStanLacza();
    if (t && t != bt)
        t->close();
    if (sciezka == _polacz_usb && bt && !klientRozlaczony(*bt))
        bt->close();
}

// ---------------------------------------------------------------- USB path
int polaczUsb(const QString& nazwa)
{
    std::shared_ptr<IByteTransport> t;  // the device being tried
    try {
        IHeadUsbBus& bus = headUsbBus();
        std::uint32_t liczba = 0;
        if (!bus.CreateDeviceList(liczba) || liczba == 0)
            return IOConnectNoDevices;
        const QStringList opisy = bus.DeviceDescriptions();
        if (opisy.isEmpty())
            return IOConnectNoDevices;
        for (const QString& opis : opisy) {
            // A substring match: an empty nazwa fits every description, and the first device that
            // passes all the steps wins.
            if (!opis.contains(nazwa))
                continue;
            t = bus.MakeTransport(opis);
            if (!t)
                continue;
            if (!t->open()) {
                t->close();  // whatever a half-done set-up left open
                t.reset();
                continue;
            }
            // The reset frames go out through a guard that tells whether the
            // device took them; one that fails here is not kept.
            const auto straz = std::make_shared<TStraznikZapisow>(t);
            // The state is set before the reset because writeLink refuses to write without a
            // transport and a link type. Is_Polaczenie is therefore already true for a device
            // still on trial.
            Con_Handle.store(bus.Handle(*t));
            setHeadTransport(straz);
            Typ_Polaczenie.store(_polacz_usb);
            Is_Polaczenie.store(true);
            IO_Reset();
            linkClock().sleepMs(kPauseAfterUsbResetMs);
            if (straz->udane() && t->isOpen()) {
                // The bare device replaces the guard, so later writes are no longer counted and
                // loss reports are matched against the device itself.
                setHeadTransport(t);
                return IOConnectOk;
            }
            // Uninstalled before it is closed, so new writers find no transport rather than one
            // that is shutting down.
            zerujStanLacza();
            t->close();
            t.reset();
        }
        return IOConnectNotOpened;
    } catch (const std::exception& e) {
        logCaught(zylLinkTransport(), "connecting over USB", e);
        zerujStanLacza();
        if (t)
            t->close();
        return IOConnectException;
    } catch (...) {
        logCaught(zylLinkTransport(), "connecting over USB");
        zerujStanLacza();
        if (t)
            t->close();
        return IOConnectException;
    }
}

// ---------------------------------------------------------------- Bluetooth path
int polaczBt(std::uint64_t adres, std::uint64_t radio)
{
    const auto bt = headBtTransport();
    // What an exception leaves behind: no half-open link.
    auto cleanUpAfterException = [&bt] {
        // Cleared first, so data arriving during the clean-up no longer counts as an answer.
        send_message.store(false);
        zerujStanLacza();
        if (bt) {
            try {
                bt->close();
            } catch (const std::exception& e) {
                logCaught(zylLinkTransport(), "closing the Bluetooth link after a failure", e);
            } catch (...) {
                logCaught(zylLinkTransport(), "closing the Bluetooth link after a failure");
            }
        }
        return IOConnectException;
    };
    try {
        WysylanieRamkaOff();
        OdczytRamkaOff();
        if (!bt)
            return IOConnectNotConnected;
        IRfcommClient& klient = bt->client();
        IClock& zegar = linkClock();

        // The client may still hold the previous link, which zamknijPoprzednie leaves open for
        // this path. The state is read again after the pause: a client that is still not
        // disconnected gets no new attempt.
        if (klient.state() != TRfcommState::Disconnected) {
            klient.disconnect();
            zegar.sleepMs(BtPauseAfterDisconnectMs);
        }
        if (klient.state() == TRfcommState::Disconnected && adres != 0) {
            // Radio 0 lets the system choose; a radio that is not there
            // cannot carry the link.
            std::optional<std::uint64_t> przez;
            if (radio == 0)
                przez = 0;
            else if (const auto r = FindRadioByAddress(radio))
                przez = r->address;
            // An empty przez differs from 0: radio 0 goes ahead with the system's choice, while an
            // address that no radio has leaves it empty, skips the attempt and ends in
            // IOConnectNotConnected.
            if (przez) {
                klient.setAddress(adres);
                bt->setRadio(*przez);
                if (klient.connect(*przez))
                    WaitProcessingEvents([&] { return klient.state() != TRfcommState::Connecting; },
                                        BtConnectLimitMs);
            }
        }

        const TRfcommState stan = klient.state();
        if (stan == TRfcommState::Connected) {
            static const TWysylanie_Ramka reset = BuildFrame(TargetSYS, 82, 0, 0);
            // Order matters: event and flag are cleared before send_message opens the gate, and
            // the gate opens before the first frame goes out. Otherwise an old answer could count,
            // or a quick one be missed.
            Reset_Event.reset();
            linkContext().headAnswered.store(false);
            send_message.store(true);
            for (int k = 0; k < 3; ++k) {
                // Written straight to bt, because nothing is installed yet and writeLink would
                // refuse. The result is ignored; the head's answer decides.
                bt->write(reset.data(), std::int64_t(reset.size()));
                if (k < 2)
                    zegar.sleepMs(BtResetPauseMs);
            }
            WaitProcessingEvents([] { return linkContext().headAnswered.load(); }, BtAnswerLimitMs);
            // Closes the gate whether or not an answer came. The wait on the event below then
            // catches one whose handler had passed the gate but not yet set the event.
            send_message.store(false);
            const bool odpowiedz = WaitProcessingEvents([] { return Reset_Event.isSet(); }, BtLimitResetEventMs);
            // Events ran during the waits, so the link may have dropped again after the answer;
            // the state is checked once more.
            if (odpowiedz && klient.state() == TRfcommState::Connected) {
                // The reader starts at what comes next, as after any start.
                bt->purge(true, false);
                setHeadTransport(bt);
                Typ_Polaczenie.store(_polacz_bt);
                Is_Polaczenie.store(true);
                return IOConnectOk;
            }
            klient.disconnect();
            return IOConnectNoAnswer;
        }
        if (stan == TRfcommState::Connecting) {
            klient.disconnect();  // the attempt would otherwise go on alone
            return IOConnectInProgress;
        }
        return IOConnectNotConnected;
    } catch (const std::exception& e) {
        logCaught(zylLinkTransport(), "connecting over Bluetooth", e);
        return cleanUpAfterException();
    } catch (...) {
        logCaught(zylLinkTransport(), "connecting over Bluetooth");
        return cleanUpAfterException();
    }
}

} // namespace

TTyp_Polaczenie LastConnection()
{
    return linkContext().lastLinkType.load();
}

void setHeadTty(const QString& path)
{
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.ttyMx);
    // A path of blanks becomes empty, which means no serial device.
    c.tty = path.trimmed();
}

QString headTty()
{
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.ttyMx);
    return c.tty;
}

// Starts with ProductWord so that the filter in usbEnumDevices keeps it; /dev/ttyUSB0 gives that
// word followed by " (/dev/ttyUSB0)".
QString TtyDeviceName(const QString& path)
{
    return QLatin1String(ProductWord) + QStringLiteral(" (") + path + QLatin1Char(')');
}

bool IsTtyDevice(const QString& name)
{
    const QString sciezka = headTty();
    return !sciezka.isEmpty() && name == TtyDeviceName(sciezka);
}

IHeadUsbBus& headUsbBus()
{
    IHeadUsbBus* bus = linkContext().usbBus.load();
    return bus ? *bus : g_usbRoutines;
}

// Not owned: the bus must outlive its use here. Null brings back the built-in one.
void setHeadUsbBus(IHeadUsbBus* bus)
{
    linkContext().usbBus.store(bus);
}

void setHeadBluetooth(IBtManager* manager, std::shared_ptr<TBtTransport> transport)
{
    std::shared_ptr<TBtTransport> stary;
    {
        TLinkContext& c = linkContext();
        std::lock_guard lk(c.btMx);
        c.btManager = manager;
        stary = std::exchange(c.btTransport, transport);
    }
    // The replaced transport stops reporting, or its late data could pass for the answer in a
    // connect over the new one.
    if (stary && stary != transport)
        stary->setReceiveObserver({});
    if (transport)
        transport->setReceiveObserver(btDaneOdebrane);
}

IBtManager* headBtManager()
{
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.btMx);
    return c.btManager.data();
}

std::shared_ptr<TBtTransport> headBtTransport()
{
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.btMx);
    return c.btTransport;
}

// Holds the raw finds of the last search, including devices that btEnumDevices left out because of
// their name.
std::vector<TFoundDevice> btFoundDeviceList()
{
    return linkContext().foundDevices;
}

std::optional<TBtRadio> FindRadioByAddress(std::uint64_t addr)
{
    IBtManager* m = headBtManager();
    if (!m)
        return std::nullopt;
    try {
        return m->findRadioByAddress(addr);
    } catch (const std::exception& e) {
        logCaught(zylLinkTransport(), "finding a Bluetooth radio", e);
        return std::nullopt;
    } catch (...) {
        logCaught(zylLinkTransport(), "finding a Bluetooth radio");
        return std::nullopt;
    }
}

int IO_Connect(TTyp_Polaczenie typ_polaczenie_in, std::uint64_t com_polaczenie_in, std::uint64_t bt_radio,
               const QString& bt_name)
{
    // While the count is above zero, ReportLinkLoss ignores reports, since failed writes are part
    // of a connect. The destructor lowers it on every way out, and a count, unlike a flag, stays
    // right when connects overlap.
    struct TWTrakcie {
        TWTrakcie() { linkContext().connectsRunning.fetch_add(1); }
        ~TWTrakcie() { linkContext().connectsRunning.fetch_sub(1); }
    } wTrakcie;
    TTyp_Polaczenie sciezka = typ_polaczenie_in;
    if (Is_Symulacja.load()) {
        sciezka = _polacz_usb;
        ProgramSettings().Typ_Polaczenie_To_Be = _polacz_usb;
    }
    zamknijPoprzednie(sciezka);

    int wynik = IOConnectNoDevices;
    switch (sciezka) {
    case _polacz_usb: wynik = polaczUsb(bt_name); break;
    case _polacz_bt: wynik = polaczBt(com_polaczenie_in, bt_radio); break;
    case _brak_polaczenia: break;
    }
    if (wynik == IOConnectOk)
        linkContext().lastLinkType.store(sciezka);
    return wynik;
}

bool IO_Disconnect()
{
    bool wynik = false;
    try {
        const auto t = headTransport();
        const auto bt = headBtTransport();
        setHeadTransport(nullptr);
        // Going by the type as well means that a second call after a Bluetooth link was closed
        // still returns true.
        const bool przezBt = Typ_Polaczenie.load() == _polacz_bt || (t && t == bt);
        if (przezBt) {
            if (bt && !klientRozlaczony(*bt)) {
                bt->close();
                linkClock().sleepMs(kPauseAfterBtDisconnectMs);
            }
            wynik = true;
        } else if (t) {
            const bool otwarty = t->isOpen();
            t->close();
            // Over USB success needs a device that was open and is now closed; in simulation the
            // result is true either way.
            wynik = (otwarty && !t->isOpen()) || Is_Symulacja.load();
        } else if (Is_Symulacja.load()) {
            // Closing in simulation stops the simulator even without a device.
            if (const auto s = SimulatedHead())
                s->stop();
            wynik = true;
        }
    } catch (const std::exception& e) {
        logCaught(zylLinkTransport(), "disconnecting", e);
        wynik = false;
    } catch (...) {
        logCaught(zylLinkTransport(), "disconnecting");
        wynik = false;
    }
    Con_Handle.store(0);
    Is_Symulacja.store(false);
    Is_Polaczenie.store(false);
    // The link type stays that of the closed link: the FFT sample count and
    // the connection tab's choice still follow it. Nothing is written
    // through it, as no transport is installed.
    return wynik;
}

bool usbEnumDevices(QStringList& lista)
{
    try {
        IHeadUsbBus& bus = headUsbBus();
        std::uint32_t liczba = 0;
        if (!bus.CreateDeviceList(liczba) || liczba == 0)
            return false;
        const QStringList opisy = bus.DeviceDescriptions();
        for (const QString& opis : opisy) {
            if (opis.contains(QLatin1String(ProductWord)))
                lista << Rebranding(opis);
        }
        // Tells whether any device is present, not whether one was added: with only foreign names
        // lista is unchanged and the result is true.
        return !opisy.isEmpty();
    } catch (const std::exception& e) {
        logCaught(zylLinkTransport(), "listing USB devices", e);
        return false;
    } catch (...) {
        logCaught(zylLinkTransport(), "listing USB devices");
        return false;
    }
}

bool btEnumDevices(QStringList& lista)
{
    TSettingsValues& u = ProgramSettings();
    try {
        linkContext().foundDevices.clear();
        // The wait below handles events, which may destroy the manager. The QPointer then turns
        // null, and it is tested again before the names are read.
        const QPointer<IBtManager> m = headBtManager();
        if (!m) {
            u.bt_name_list.clear();
            u.bt_radio_list.clear();
            u.bt_address_list.clear();
            return false;
        }
        {
            // The handler lives as long as this search.
            QObject kontekst;
            QObject::connect(m.data(), &IBtManager::deviceFound, &kontekst, [](quint64 radio, quint64 urzadzenie) {
                linkContext().foundDevices.push_back(TFoundDevice::Create(std::int64_t(radio), std::int64_t(urzadzenie)));
            });
            bool dostepne = false;
            bool wystartowalo = false;
            for (const TBtRadio& r : m->radios()) {
                if (m->startDiscovery(r.address, BtSearchTimeMs))
                    wystartowalo = true;
                dostepne = dostepne || r.available;
                linkClock().sleepMs(100);
            }
            // Nothing to wait for when no discovery started.
            if (dostepne && wystartowalo)
                WaitProcessingEvents([&m] { return !m || !m->isDiscovering(); }, BtSearchLimitMs);
        }

        u.bt_name_list.clear();
        u.bt_radio_list.clear();
        u.bt_address_list.clear();
        if (!m)
            return false;
        for (const TFoundDevice& f : linkContext().foundDevices) {
            const auto radio = FindRadioByAddress(std::uint64_t(f.radioAddress));
            if (!radio)
                continue;
            const QString nazwa = m->remoteName(radio->address, std::uint64_t(f.devAddress));
            // Only the name is turned to upper case, so ProductWord must itself be upper case to
            // match.
            if (!nazwa.toUpper().contains(QLatin1String(ProductWord)))
                continue;
            // The three lists grow together: one index names the same device in each, which needs
            // every skip to come before the first append.
            u.bt_address_list << QString::number(quint64(f.devAddress));
            u.bt_radio_list << QString::number(quint64(f.radioAddress));
            u.bt_name_list << nazwa;
            lista << Rebranding(nazwa);
        }
        return true;
    } catch (const std::exception& e) {
        logCaught(zylLinkTransport(), "listing Bluetooth devices", e);
        return false;
    } catch (...) {
        logCaught(zylLinkTransport(), "listing Bluetooth devices");
        return false;
    }
}

void ResetFlagiBledowSystem()
{
    // Goes out in the listed order, with 64 last; the results of the sends are dropped.
    for (const int rozkaz : {61, 63, 65, 64})
        WysylanieRamka(TargetSYS, rozkaz, 0, 0);
    linkClock().sleepMs(kPauseAfterFlagClearMs);
}

bool ReportLinkLoss(const IByteTransport* transport, const QString& cause)
{
    if (!transport || linkContext().connectsRunning.load() > 0)
        return false;
    const auto t = headTransport();
    // A writer may hold a transport that has since been replaced; its late report must not end the
    // new link.
    if (t.get() != transport)
        return false;
    // Only one report ends the link; the others find it closed already.
    if (!Is_Polaczenie.exchange(false))
        return false;
    // Before the signal thread, seeing Is_System false, ends the run.
    const bool biegl = Is_Pomiar_Start.load();
    Is_System.store(false);
    Typ_Komunikat.store(_error_polaczenie);
    // The hook is copied under the mutex and called after its release, so it can call
    // LastLinkLoss, which takes the same mutex, and find this loss already stored.
    std::function<void()> hook;
    {
        TLinkContext& c = linkContext();
        std::lock_guard lk(c.linkLossMx);
        hook = c.linkLossHook;
        const QString linia = t->description();
        const QString co = cause.isEmpty() ? QStringLiteral("the line failed") : cause;
        c.lastLinkLoss = {linia.isEmpty() ? co : linia + QStringLiteral(": ") + co, biegl};
    }
    if (hook) {
        try {
            hook();
        } catch (const std::exception& e) {
            logCaught(zylLinkTransport(), "the lost-link hook", e);
        }
    }
    return true;
}

TLinkLossReport LastLinkLoss()
{
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.linkLossMx);
    return c.lastLinkLoss;
}

void setLinkLossHook(std::function<void()> hook)
{
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.linkLossMx);
    c.linkLossHook = std::move(hook);
}

bool LinkBroken(IByteTransport& transport)
{
    try {
        if (!transport.isOpen())
            return true;
        std::uint8_t probe = 0;
        // A read of zero bytes takes nothing from the input; a negative result is taken as a dead
        // line. A write that failed on a line that still passes this test leaves the link up.
        return transport.read(&probe, 0) < 0;
    } catch (const std::exception& e) {
        logCaught(zylLinkTransport(), "checking the line", e);
        return true;
    }
}

// The condition is tested at least once, even with a limit of 0. An empty warunek just waits out
// the limit. Handlers run from here may call link functions, so callers must recheck shared state
// afterwards.
bool WaitProcessingEvents(const std::function<bool()>& warunek, std::int64_t limitMs)
{
    IClock& zegar = linkClock();
    const std::int64_t start = zegar.nowMs();
    for (;;) {
        przetworzZdarzenia();
        if (warunek && warunek())
            return true;
        const std::int64_t minelo = zegar.nowMs() - start;
        if (minelo >= limitMs)
            return false;
        // The last sleep is cut to what remains: with exact sleeps, a limit of 12 ms is spent as
        // 5, 5 and 2.
        zegar.sleepMs(std::min(kWaitStepMs, limitMs - minelo));
    }
}

} // namespace zyl
