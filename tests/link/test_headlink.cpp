// Opening and closing the head link against a scripted USB bus, a scripted
// RFCOMM client inside the real Bluetooth transport and a scripted Bluetooth
// manager, all in virtual time; the device lists of the USB routines in
// simulation and with no device.

#include "link/headlink.h"

#include "core/global.h"
#include "core/settings.h"
#include "link/linkcontext.h"
#include "tests/support/globalstate.h"
#include "link/bttransport.h"
#include "link/clock.h"
#include "link/headevents.h"
#include "link/headio.h"
#include "link/receiver.h"
#include "link/sendtable.h"
#include "link/usbdevice.h"

#include "tests/support/fakebtmanager.h"
#include "tests/support/faketransport.h"
#include "tests/support/notingclock.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zyl {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The frame both connect tests look for on the wire: a USB link that is kept has taken it exactly
// twice, a Bluetooth connect that runs its full course has sent it three times.
const Bytes kReset{0xAA, 0xB0, 0x52, 0x00, 0x00, 0x00, 0x00, 0xB7};

// ================================================================ virtual time
// Sleeping advances the clock and runs, in time order, what falls due: the
// head's answers, a link dropping, a discovery ending. One thread only.
class TScenariusz final : public IClock {
public:
    std::int64_t nowMs() override { return m_now; }
    // Time moves only in here. Each pass takes the earliest event, steps the clock to it and runs
    // it, so code that polls in short sleeps meets an answer at the moment it was planned for.
    // From 100000, a sleep of 100 with events at 100030 and 100100 runs both and ends at 100100;
    // one at 100101 stays for the next sleep.
    void sleepMs(std::int64_t ms) override
    {
        if (ms <= 0)
            return;
        const std::int64_t koniec = m_now + ms;
        for (;;) {
            // Events are kept unsorted; min_element returns the first of equal times, so two
            // planned for the same moment run in the order they were added.
            auto it = std::min_element(m_wydarzenia.begin(), m_wydarzenia.end(),
                                       [](const auto& a, const auto& b) { return a.first < b.first; });
            if (it == m_wydarzenia.end() || it->first > koniec)
                break;
            // An event planned for a time already past runs now; the max keeps the clock from
            // stepping back to it.
            m_now = std::max(m_now, it->first);
            // Taken out of the list before the call: the action may plan another event, and the
            // growing vector would invalidate the iterator.
            auto f = std::move(it->second);
            m_wydarzenia.erase(it);
            f();
        }
        m_now = koniec;
    }
    void o(std::int64_t t, std::function<void()> f) { m_wydarzenia.emplace_back(t, std::move(f)); }
    // Drops what has not happened yet (it may refer to a fake that is gone).
    void wyczysc() { m_wydarzenia.clear(); }

private:
    std::int64_t m_now = 100000;
    std::vector<std::pair<std::int64_t, std::function<void()>>> m_wydarzenia;
};

// ================================================================ USB
using testsupport::TFakeTransport;
using Otwarcie = TFakeTransport::OpenResult;

// A USB device as the bus hands it out: closed until opened, refuses writes
// while closed.
std::shared_ptr<TFakeTransport> makeUsb(const QString& description, std::uint32_t handle)
{
    auto t = std::make_shared<TFakeTransport>(description, handle);
    t->closedWritesFail = true;
    return t;
}

struct TUsbTryb {
    Otwarcie otwarcie = Otwarcie::Opens;
    bool zapisyZawodza = false;
};

class TFakeBus final : public IHeadUsbBus {
public:
    bool CreateDeviceList(std::uint32_t& count) override
    {
        count = std::uint32_t(opisy.size());
        return sterownik;
    }
    QStringList DeviceDescriptions() override { return opisy; }
    std::shared_ptr<IByteTransport> MakeTransport(const QString& description) override
    {
        if (rzucaj)
            throw std::runtime_error("bus");
        // Handles count up from 100, so the first device has 100 and the second 101. None is 0,
        // which Handle() returns for a closed device.
        auto d = makeUsb(description, std::uint32_t(100 + zrobione.size()));
        const auto it = tryby.find(description);
        if (it != tryby.end()) {
            d->openResult = it->second.otwarcie;
            if (it->second.zapisyZawodza)
                d->writeResult = -1;
        }
        zrobione.push_back(d);
        return d;
    }
    std::uint32_t Handle(const IByteTransport& t) const override
    {
        const auto* d = dynamic_cast<const TFakeTransport*>(&t);
        return d && d->isOpen() ? d->handle : 0;
    }

    QStringList zrobioneOpisy() const
    {
        QStringList out;
        for (const auto& d : zrobione)
            out << d->name;
        return out;
    }

    bool sterownik = true;
    bool rzucaj = false;
    QStringList opisy;
    std::map<QString, TUsbTryb> tryby;
    std::vector<std::shared_ptr<TFakeTransport>> zrobione;
};

// ================================================================ Bluetooth
enum class Laczenie { OdRazu, StillRunning, Odmowa, Nieudane };

// Stands in for the RFCOMM socket under the real TBtTransport. A test picks the outcome of
// connect() with tryb, and plays the head through poZapisie and odbierz().
class TFakeKlient final : public IRfcommClient {
public:
    void odbierz(const Bytes& b)
    {
        if (m_data)
            m_data(b.data(), std::int64_t(b.size()));
    }

    void setAddress(std::uint64_t a) override { adres = a; }
    std::uint64_t address() const override { return adres; }
    void setChannel(int) override {}
    int channel() const override { return 0; }
    void setTimeout(int) override {}
    int timeout() const override { return 10000; }
    bool connect(std::uint64_t radio) override
    {
        ++polaczenia;
        radioPolaczenia = radio;
        // Odmowa and Nieudane differ in how the failure shows: the first returns false and leaves
        // st alone, the second returns true and the caller has to find Disconnected in state().
        switch (tryb) {
        case Laczenie::OdRazu: st = TRfcommState::Connected; return true;
        case Laczenie::StillRunning: st = TRfcommState::Connecting; return true;
        case Laczenie::Odmowa: return false;
        case Laczenie::Nieudane: st = TRfcommState::Disconnected; return true;
        }
        return false;
    }
    void disconnect() override
    {
        ++rozlaczenia;
        st = TRfcommState::Disconnected;
    }
    TRfcommState state() const override { return st; }
    // Returns at once without moving the virtual clock, so a caller waiting for the connect has to
    // let time pass by its own sleeps.
    TRfcommState waitWhileConnecting(int) override { return st; }
    TRfcommError lastError() const override { return TRfcommError::None; }
    std::int64_t write(const std::uint8_t* data, std::int64_t n) override
    {
        // Counted apart from the good writes, so a test can show that the connect does not go on
        // writing after a drop.
        if (st != TRfcommState::Connected) {
            ++zapisyBezLacza;
            return -1;
        }
        zapisy.emplace_back(data, data + n);
        // Called after the write is stored, so k is its index. The hook may answer or drop the
        // link from inside this call; the write that set it off still returns n, and a drop shows
        // at the next look at the state.
        if (poZapisie)
            poZapisie(int(zapisy.size()) - 1);
        return n;
    }
    void setDataHandler(DataHandler h) override { m_data = std::move(h); }
    void setConnectHandler(ConnectHandler) override {}
    void setDisconnectHandler(DisconnectHandler) override {}

    Laczenie tryb = Laczenie::OdRazu;
    TRfcommState st = TRfcommState::Disconnected;
    std::function<void(int k)> poZapisie;  // after write k (from 0)
    std::uint64_t adres = 0;
    // Starts as a value no test asks for. 0 would not do, since it is a real request that leaves
    // the radio to the system.
    std::uint64_t radioPolaczenia = 0xFFFF;
    int polaczenia = 0;
    int rozlaczenia = 0;
    int zapisyBezLacza = 0;
    std::vector<Bytes> zapisy;

private:
    DataHandler m_data;
};

constexpr std::uint64_t kRadioA = 0x00AABBCCDD01;
constexpr std::uint64_t kRadioB = 0x00AABBCCDD02;
constexpr std::uint64_t kGlowica = 0x001122334455;

// ================================================================ fixture
class HeadLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        globals.keep(ProgramSettings());
        globals.set(Is_Symulacja, false);
        setLinkClock(&zegar);
        setHeadUsbBus(&bus);
        // The raw pointer is taken before the move: the transport owns the client, and klient
        // stays valid only as long as that transport lives.
        auto k = std::make_unique<TFakeKlient>();
        klient = k.get();
        bt = std::make_shared<TBtTransport>(std::move(k));
        manager.radia = {{kRadioA, QStringLiteral("hci0"), true}, {kRadioB, QStringLiteral("hci1"), false}};
        setHeadBluetooth(&manager, bt);
    }
    void TearDown() override
    {
        WysylanieRamkaOff();
        OdczytRamkaOff();
        setHeadBluetooth(nullptr, nullptr);  // lets go of the client's data observer
        Is_Polaczenie = false;
        Con_Handle = 0;
    }

    // What every connect must leave, by its result.
    void sprawdzStan(int kod, TTyp_Polaczenie typ, const std::shared_ptr<IByteTransport>& lacze)
    {
        // Only IOConnectOk counts as success. For any other code the type must be none and the
        // transport null, whatever typ and lacze say, so callers can pass the same arguments for
        // good and bad cases.
        const bool ok = kod == IOConnectOk;
        EXPECT_EQ(Is_Polaczenie.load(), ok);
        EXPECT_EQ(Typ_Polaczenie.load(), ok ? typ : _brak_polaczenia);
        EXPECT_EQ(headTransport(), ok ? lacze : nullptr);
        EXPECT_FALSE(send_message.load());
    }

    TScenariusz zegar;
    TFakeBus bus;
    testsupport::TFakeBtManager manager;
    TFakeKlient* klient = nullptr;
    std::shared_ptr<TBtTransport> bt;
    testsupport::TGlobalState globals;
    TLinkContextScope linkScope;  // last: the link ends before the fakes go
};

// ================================================================ USB connect
TEST_F(HeadLink, UsbConnectKeepsOnlyTheDeviceThatTakesTheReset)
{
    struct Case {
        const char* nazwa;
        bool sterownik;
        QStringList opisy;
        std::map<QString, TUsbTryb> tryby;
        TTyp_Polaczenie typ;
        int kod;
        QStringList zrobione;  // devices tried, in order
        QString zostaje;       // the one kept open
    };
    const QString z1 = QStringLiteral("ZYL 1"), z2 = QStringLiteral("ZYL 2"), z3 = QStringLiteral("ZYL 3");
    // The code is -1 when the driver fails, the list is empty or no link type is asked for, and -5
    // when devices are listed but none could be kept. Matching looks at case: "zyl 9" is not tried
    // for "ZYL". In the set-up row ZYL 1 is made and fails, Other is passed over, ZYL 2 is kept
    // with code 1, and ZYL 3 is never made.
    const std::vector<Case> cases = {
        {"no device", true, {}, {}, _polacz_usb, -1, {}, {}},
        {"driver fails", false, {z1}, {}, _polacz_usb, -1, {}, {}},
        {"none matches", true, {QStringLiteral("FT232R"), QStringLiteral("zyl 9")}, {}, _polacz_usb, -5, {}, {}},
        {"fails to open", true, {z1}, {{z1, {Otwarcie::Refuses}}}, _polacz_usb, -5, {z1}, {}},
        {"set-up fails, next one taken", true, {z1, QStringLiteral("Other"), z2, z3},
         {{z1, {Otwarcie::SetUpFails}}}, _polacz_usb, 1, {z1, z2}, z2},
        {"drops mid-way", true, {z1}, {{z1, {Otwarcie::Opens, true}}}, _polacz_usb, -5, {z1}, {}},
        {"first ok", true, {z1, z2}, {}, _polacz_usb, 1, {z1}, z1},
        {"no link asked for", true, {z1}, {}, _brak_polaczenia, -1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nazwa);
        // Assigned in place, so the address given to setHeadUsbBus() in SetUp stays good while the
        // devices and settings of the last case go.
        bus = TFakeBus{};
        bus.sterownik = c.sterownik;
        bus.opisy = c.opisy;
        bus.tryby = c.tryby;

        const int kod = IO_Connect(c.typ, 0, 0, QStringLiteral("ZYL"));
        EXPECT_EQ(kod, c.kod);
        EXPECT_EQ(bus.zrobioneOpisy(), c.zrobione);

        std::shared_ptr<IByteTransport> zostal;
        for (const auto& d : bus.zrobione) {
            SCOPED_TRACE(d->name.toStdString());
            // With zostaje empty this demands that every device tried is closed again, including
            // one that opened and then failed its writes.
            EXPECT_EQ(d->isOpen(), d->name == c.zostaje);
            EXPECT_EQ(d->writesWhileClosed, 0);
            if (d->name == c.zostaje)
                zostal = d;
        }
        sprawdzStan(kod, _polacz_usb, zostal);
        if (zostal) {
            const auto d = std::static_pointer_cast<TFakeTransport>(zostal);
            EXPECT_EQ(Con_Handle.load(), d->handle);
            EXPECT_EQ(d->writtenFrames(), (std::vector<Bytes>{kReset, kReset}));
            EXPECT_EQ(LastConnection(), _polacz_usb);
        } else {
            EXPECT_EQ(Con_Handle.load(), 0u);
        }
        IO_Disconnect();
    }
}

TEST_F(HeadLink, UsbExceptionGivesMinus3AndLeavesNothingOpen)
{
    // A matching device has to be listed, or the connect would end before MakeTransport(), where
    // the fake throws.
    bus.opisy = {QStringLiteral("ZYL 1")};
    bus.rzucaj = true;
    EXPECT_EQ(IO_Connect(_polacz_usb, 0, 0, QStringLiteral("ZYL")), IOConnectException);
    sprawdzStan(IOConnectException, _polacz_usb, nullptr);
}

TEST_F(HeadLink, SimulationServesABluetoothRequestOverUsb)
{
    // With simulation on, the Bluetooth request below goes to the USB bus, and the wanted type in
    // the settings is rewritten to match.
    Is_Symulacja = true;
    ProgramSettings().Typ_Polaczenie_To_Be = _polacz_bt;
    bus.opisy = {QStringLiteral("ZYL")};
    EXPECT_EQ(IO_Connect(_polacz_bt, kGlowica, kRadioA, QStringLiteral("ZYL")), IOConnectOk);
    EXPECT_EQ(Typ_Polaczenie.load(), _polacz_usb);
    EXPECT_EQ(ProgramSettings().Typ_Polaczenie_To_Be, _polacz_usb);
    EXPECT_EQ(klient->polaczenia, 0);
    ASSERT_EQ(bus.zrobione.size(), 1u);
    EXPECT_EQ(headTransport(), bus.zrobione[0]);
}

TEST_F(HeadLink, AConnectClosesTheLinkThatWasOpen)
{
    bus.opisy = {QStringLiteral("ZYL 1")};
    ASSERT_EQ(IO_Connect(_polacz_usb, 0, 0, QStringLiteral("ZYL")), IOConnectOk);
    ASSERT_EQ(IO_Connect(_polacz_usb, 0, 0, QStringLiteral("ZYL")), IOConnectOk);
    ASSERT_EQ(bus.zrobione.size(), 2u);
    EXPECT_FALSE(bus.zrobione[0]->isOpen());
    EXPECT_TRUE(bus.zrobione[1]->isOpen());

    // A Bluetooth link left up is dropped when USB takes over.
    klient->st = TRfcommState::Connected;
    // The client was set to Connected by hand, without a Bluetooth connect, so this shows that the
    // USB path closes the Bluetooth transport itself and not just the link currently in use.
    ASSERT_EQ(IO_Connect(_polacz_usb, 0, 0, QStringLiteral("ZYL")), IOConnectOk);
    EXPECT_EQ(klient->st, TRfcommState::Disconnected);
    EXPECT_FALSE(bus.zrobione[1]->isOpen());

    // A failed connect closes the old link too: nothing is left to write to.
    bus.tryby[QStringLiteral("ZYL 1")] = {Otwarcie::Refuses};
    EXPECT_EQ(IO_Connect(_polacz_usb, 0, 0, QStringLiteral("ZYL")), IOConnectNotOpened);
    // Index 2 is the link from the connect before; the device that refused is index 3.
    EXPECT_FALSE(bus.zrobione[2]->isOpen());
    EXPECT_EQ(headTransport(), nullptr);
    // With no transport a send reports failure instead of reaching a closed device, which the loop
    // below checks for all four.
    EXPECT_FALSE(IO_SendString(kReset.data(), int(kReset.size())));
    for (const auto& d : bus.zrobione)
        EXPECT_EQ(d->writesWhileClosed, 0);
}

// ================================================================ Bluetooth connect
TEST_F(HeadLink, BluetoothConnectWaitsForTheHeadsAnswer)
{
    const Bytes odpowiedz{0x0D, 0x0A, 0x0D, 0x0A};
    struct Case {
        const char* nazwa;
        Laczenie tryb;
        TRfcommState poczatek;
        std::uint64_t adres;
        std::uint64_t radio;
        // Sets the head's behaviour; t0 is the time the connect starts.
        std::function<void(TScenariusz&, TFakeKlient&, std::int64_t t0)> glowica;
        int kod;
        // Measured from t0. The writes fall at 0, 100 and 200 ms, so the answer is awaited until
        // 5,200 and the failure comes at 6,200. Closing an old link first adds 1,000: 1,200
        // instead of 200.
        std::int64_t czasMin, czasMax;  // virtual time the connect takes
        int zapisyResetu;
    };
    // Answers from inside the first write, before that write has returned, so an answer this early
    // has to be noticed although two more resets follow.
    const auto odRazu = [odpowiedz](TScenariusz&, TFakeKlient& k, std::int64_t) {
        k.poZapisie = [&k, odpowiedz](int n) {
            if (n == 0)
                k.odbierz(odpowiedz);
        };
    };
    // Plans the answer by the clock and not by the writes. At 5,150 it comes 50 ms before the wait
    // ends at 5,200 and the connect succeeds; at 5,600 it falls in the extra second, is ignored,
    // and the connect still fails at 6,200.
    const auto po = [odpowiedz](std::int64_t ms) {
        return [odpowiedz, ms](TScenariusz& z, TFakeKlient& k, std::int64_t t0) {
            z.o(t0 + ms, [&k, odpowiedz] { k.odbierz(odpowiedz); });
        };
    };
    const auto nic = [](TScenariusz&, TFakeKlient&, std::int64_t) {};
    // Drops the link in the first write, with or without an answer just before. Either way one
    // reset is stored and the connect must fail with -7: an answer does not count once the link is
    // gone. Without an answer the full 6,200 ms still pass, as the drop does not cut the wait
    // short.
    const auto zrywa = [](bool poOdpowiedzi) {
        return [poOdpowiedzi](TScenariusz&, TFakeKlient& k, std::int64_t) {
            k.poZapisie = [&k, poOdpowiedzi](int n) {
                if (n != 0)
                    return;
                if (poOdpowiedzi)
                    k.odbierz({0x0D, 0x0A});
                k.st = TRfcommState::Disconnected;
            };
        };
    };
    // Three writes 100 ms apart, then 5,000 ms for the answer and 1,000 ms
    // more for the reset event.
    const std::vector<Case> cases = {
        {"answers at once", Laczenie::OdRazu, TRfcommState::Disconnected, kGlowica, kRadioA, odRazu, 1, 200, 210, 3},
        {"answers within the 5 s", Laczenie::OdRazu, TRfcommState::Disconnected, kGlowica, kRadioA, po(5150), 1,
         5150, 5155, 3},
        // Only an answer while the connect waits for it counts.
        {"answers late", Laczenie::OdRazu, TRfcommState::Disconnected, kGlowica, kRadioA, po(5600), -7, 6200, 6210,
         3},
        {"never answers", Laczenie::OdRazu, TRfcommState::Disconnected, kGlowica, kRadioA, nic, -7, 6200, 6210, 3},
        {"drops mid-connect", Laczenie::OdRazu, TRfcommState::Disconnected, kGlowica, kRadioA, zrywa(false), -7,
         6200, 6210, 1},
        {"drops right after answering", Laczenie::OdRazu, TRfcommState::Disconnected, kGlowica, kRadioA,
         zrywa(true), -7, 200, 1210, 1},
        {"still connecting", Laczenie::StillRunning, TRfcommState::Disconnected, kGlowica, kRadioA, nic, -8, 10000, 10005,
         0},
        {"connect refused", Laczenie::Odmowa, TRfcommState::Disconnected, kGlowica, kRadioA, nic, -10, 0, 0, 0},
        {"connect fails", Laczenie::Nieudane, TRfcommState::Disconnected, kGlowica, kRadioA, nic, -10, 0, 5, 0},
        {"no address", Laczenie::OdRazu, TRfcommState::Disconnected, 0, kRadioA, odRazu, -10, 0, 0, 0},
        {"radio not there", Laczenie::OdRazu, TRfcommState::Disconnected, kGlowica, kRadioB, odRazu, -10, 0, 0, 0},
        {"radio left to the system", Laczenie::OdRazu, TRfcommState::Disconnected, kGlowica, 0, odRazu, 1, 200, 210,
         3},
        {"old link closed first", Laczenie::OdRazu, TRfcommState::Connected, kGlowica, kRadioA, odRazu, 1, 1200,
         1210, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nazwa);
        auto k = std::make_unique<TFakeKlient>();
        klient = k.get();
        bt = std::make_shared<TBtTransport>(std::move(k));
        setHeadBluetooth(&manager, bt);
        klient->tryb = c.tryb;
        klient->st = c.poczatek;
        const std::int64_t t0 = zegar.nowMs();
        c.glowica(zegar, *klient, t0);

        const int kod = IO_Connect(_polacz_bt, c.adres, c.radio, QStringLiteral("ZYL BT 1"));
        const std::int64_t czas = zegar.nowMs() - t0;
        EXPECT_EQ(kod, c.kod);
        EXPECT_GE(czas, c.czasMin);
        EXPECT_LE(czas, c.czasMax);
        sprawdzStan(kod, _polacz_bt, bt);
        // Connected exactly when the connect succeeded: nothing stays open.
        EXPECT_EQ(klient->st == TRfcommState::Connected, kod == IOConnectOk);
        // No reset may reach the client on a dead link, so the state has to be looked at before
        // each write; in the drop rows that leaves one write instead of three.
        EXPECT_EQ(klient->zapisyBezLacza, 0);
        EXPECT_EQ(klient->zapisy, std::vector<Bytes>(std::size_t(c.zapisyResetu), kReset));
        // Rows that fail before the client is asked have no address or radio to compare. A radio
        // of 0 must arrive as 0.
        if (klient->polaczenia > 0) {
            EXPECT_EQ(klient->adres, c.adres);
            EXPECT_EQ(klient->radioPolaczenia, c.radio);
        }
        if (kod == IOConnectOk) {
            EXPECT_EQ(LastConnection(), _polacz_bt);
        }
        IO_Disconnect();
        zegar.wyczysc();
    }
}

TEST_F(HeadLink, BluetoothConnectStopsTheFrameThreads)
{
    // Takes away the virtual clock, which has no lock and is for one thread only, because two real
    // threads start below.
    setLinkClock(nullptr);
    ASSERT_TRUE(WysylanieRamkaOn());
    ASSERT_TRUE(OdczytRamkaOn());
    klient->tryb = Laczenie::Odmowa;
    EXPECT_EQ(IO_Connect(_polacz_bt, kGlowica, kRadioA, QString()), IOConnectNotConnected);
    EXPECT_EQ(WysylanieRamkaThread(), nullptr);
    EXPECT_FALSE(FrameReaderRunning());
}

TEST_F(HeadLink, BluetoothWithoutTransportIsNotConnected)
{
    setHeadBluetooth(nullptr, nullptr);
    EXPECT_EQ(IO_Connect(_polacz_bt, kGlowica, kRadioA, QString()), IOConnectNotConnected);
    sprawdzStan(IOConnectNotConnected, _polacz_bt, nullptr);
}

// ================================================================ disconnect
// The link type is kept: it names the link that was closed.
TEST_F(HeadLink, DisconnectClosesTheLinkAndKeepsItsLinkType)
{
    // Bluetooth.
    klient->poZapisie = [this](int n) {
        if (n == 0)
            klient->odbierz({0x0D});
    };
    ASSERT_EQ(IO_Connect(_polacz_bt, kGlowica, kRadioA, QString()), IOConnectOk);
    // Set after the connect, since simulation would have sent the request to USB. The disconnect
    // has to clear it.
    Is_Symulacja = true;
    std::int64_t t0 = zegar.nowMs();
    EXPECT_TRUE(IO_Disconnect());
    EXPECT_EQ(zegar.nowMs() - t0, 100);
    EXPECT_EQ(klient->st, TRfcommState::Disconnected);
    EXPECT_FALSE(Is_Polaczenie.load());
    EXPECT_FALSE(Is_Symulacja.load());
    EXPECT_EQ(Typ_Polaczenie.load(), _polacz_bt);
    EXPECT_EQ(headTransport(), nullptr);
    EXPECT_EQ(LastConnection(), _polacz_bt);
    // Nothing goes out through the closed link.
    const std::size_t zapisane = klient->zapisy.size();
    IO_Reset();
    EXPECT_EQ(klient->zapisy.size(), zapisane);

    // USB.
    bus.opisy = {QStringLiteral("ZYL 1")};
    ASSERT_EQ(IO_Connect(_polacz_usb, 0, 0, QStringLiteral("ZYL")), IOConnectOk);
    EXPECT_NE(Con_Handle.load(), 0u);
    EXPECT_TRUE(IO_Disconnect());
    EXPECT_FALSE(bus.zrobione[0]->isOpen());
    EXPECT_EQ(Con_Handle.load(), 0u);
    EXPECT_EQ(Typ_Polaczenie.load(), _polacz_usb);
    EXPECT_EQ(headTransport(), nullptr);
    EXPECT_EQ(LastConnection(), _polacz_usb);

    // Nothing open: nothing closed.
    EXPECT_FALSE(IO_Disconnect());
}

// ================================================================ Bluetooth search
TEST_F(HeadLink, BluetoothSearchListsHeadsByProductWord)
{
    manager.devices = {
        {1, QStringLiteral("zyl bt 000111"), kRadioA},
        {2, QStringLiteral("Phone"), kRadioA},
        {3, QStringLiteral("ZYL-3D BT 000222"), kRadioA},
        {4, QStringLiteral("ZYL BT 000444"), kRadioB},  // radio B is off
    };
    // Old entries show that the search replaces the three settings lists, while the caller's list
    // is added to and keeps "kept".
    ProgramSettings().bt_name_list = {QStringLiteral("stale")};
    ProgramSettings().bt_radio_list = {QStringLiteral("7")};
    ProgramSettings().bt_address_list = {QStringLiteral("8")};
    QStringList lista{QStringLiteral("kept")};

    const std::int64_t t0 = zegar.nowMs();
    EXPECT_TRUE(btEnumDevices(lista));
    EXPECT_LT(zegar.nowMs() - t0, 1000);  // the discovery's end ends the wait
    ASSERT_EQ(manager.starts.size(), 1u);
    // One discovery, on radio A alone: radio B is off, so it is not searched and its ZYL device is
    // not listed.
    EXPECT_EQ(manager.starts[0], (std::pair<std::uint64_t, int>{kRadioA, 7000}));

    // Here the word is found in either case, unlike in the USB list. The dash becomes a blank in
    // the shown name but stays in bt_name_list, so the two lists cannot be matched by text for
    // such a device.
    EXPECT_EQ(lista, (QStringList{QStringLiteral("kept"), QStringLiteral("zyl bt 000111"),
                                  QStringLiteral("ZYL 3D BT 000222")}));
    const QString radio = QString::number(kRadioA);
    EXPECT_EQ(ProgramSettings().bt_name_list, (QStringList{QStringLiteral("zyl bt 000111"), QStringLiteral("ZYL-3D BT 000222")}));
    // The three lists run in step: entry 1 of each belongs to the device at address 3. Addresses
    // and radios are kept as decimal text.
    EXPECT_EQ(ProgramSettings().bt_address_list, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(ProgramSettings().bt_radio_list, (QStringList{radio, radio}));
    // All devices found on radio A, the phone included; the product word filters just the lists
    // above.
    EXPECT_EQ(btFoundDeviceList().size(), 3u);
}

TEST_F(HeadLink, BluetoothSearchWaitsAtMostTwentySeconds)
{
    manager.finishes = false;
    manager.devices = {{5, QStringLiteral("ZYL BT 5"), kRadioA}};
    QStringList lista;
    const std::int64_t t0 = zegar.nowMs();
    EXPECT_TRUE(btEnumDevices(lista));
    const std::int64_t czas = zegar.nowMs() - t0;
    EXPECT_GE(czas, 20000);
    // Up to 20,205 ms: the limit, two steps of 100 ms and 5 ms to spare.
    EXPECT_LE(czas, 20000 + 2 * 100 + 5);
    EXPECT_EQ(lista, QStringList{QStringLiteral("ZYL BT 5")});  // found before the limit
}

TEST_F(HeadLink, BluetoothSearchWithoutRadiosOrManagerFindsNothing)
{
    ProgramSettings().bt_name_list = {QStringLiteral("stale")};
    // A manager without radios is a search that succeeds, finds nothing and takes no time; a
    // missing manager is a failure. Both still clear the old names from the settings.
    manager.radia.clear();
    QStringList lista;
    const std::int64_t t0 = zegar.nowMs();
    EXPECT_TRUE(btEnumDevices(lista));
    EXPECT_EQ(zegar.nowMs(), t0);
    EXPECT_TRUE(lista.isEmpty());
    EXPECT_TRUE(ProgramSettings().bt_name_list.isEmpty());

    ProgramSettings().bt_name_list = {QStringLiteral("stale")};
    setHeadBluetooth(nullptr, nullptr);
    EXPECT_FALSE(btEnumDevices(lista));
    EXPECT_TRUE(lista.isEmpty());
    EXPECT_TRUE(ProgramSettings().bt_name_list.isEmpty());
    EXPECT_FALSE(FindRadioByAddress(kRadioA).has_value());
}

// ================================================================ USB list
TEST_F(HeadLink, UsbListHoldsDevicesWithTheProductWord)
{
    // Two of the four pass: the product word has to be in capitals here, and the dash is again
    // shown as a blank.
    bus.opisy = {QStringLiteral("ZYL-3D 123456"), QStringLiteral("FT232R USB UART"), QStringLiteral("zyl 9"),
                 QStringLiteral("ZYL 000777")};
    QStringList lista{QStringLiteral("ZYL BT 1")};
    EXPECT_TRUE(usbEnumDevices(lista));
    EXPECT_EQ(lista, (QStringList{QStringLiteral("ZYL BT 1"), QStringLiteral("ZYL 3D 123456"),
                                  QStringLiteral("ZYL 000777")}));
    EXPECT_TRUE(bus.zrobione.empty());  // listing opens nothing

    bus.opisy.clear();
    // An empty bus and a failing driver both return false and leave the list as it was, with its
    // three entries.
    EXPECT_FALSE(usbEnumDevices(lista));
    bus.opisy = {QStringLiteral("ZYL 1")};
    bus.sterownik = false;
    EXPECT_FALSE(usbEnumDevices(lista));
    EXPECT_EQ(lista.size(), 3);
}

// The USB routines themselves: the simulator is one "ZYL" device; with no
// device the list stays empty.
TEST(HeadLinkUsbRoutines, DeviceListsOfSimulationAndOfNoDevice)
{
    TLinkContextScope linkScope;  // the USB routines, no link open
    testsupport::TGlobalState globals;
    globals.keep(Is_Symulacja);

    Is_Symulacja = true;
    QStringList lista;
    EXPECT_TRUE(usbEnumDevices(lista));
    EXPECT_EQ(lista, QStringList{QStringLiteral("ZYL")});

    Is_Symulacja = false;
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Points the USB routines at an empty temporary folder, so a device plugged into the test
    // machine cannot turn up.
    D2xxSetEnvironment({root.path(), root.path() + QStringLiteral("/dev"), false});
    lista.clear();
    EXPECT_FALSE(usbEnumDevices(lista));
    EXPECT_TRUE(lista.isEmpty());
    EXPECT_EQ(IO_Connect(_polacz_usb, 0, 0, QStringLiteral("ZYL")), IOConnectNoDevices);
    EXPECT_FALSE(Is_Polaczenie.load());
    EXPECT_EQ(Typ_Polaczenie.load(), _brak_polaczenia);

    // The environment outlives this test, so the default is put back for those that follow.
    D2xxSetEnvironment(TD2xxEnvironment{});
}

// ================================================================ error flags

TEST(HeadLinkFrames, ResetFlagiBledowSystemQueuesTheFourClears)
{
    testsupport::TNotingClock zegar;
    TLinkContextScope linkScope;
    setLinkClock(&zegar);
    // Opened and handed over by hand: IO_Connect would send its reset frames first, and they would
    // be among the writes counted here.
    auto lacze = makeUsb(QStringLiteral("ZYL"), 1);
    ASSERT_TRUE(lacze->open());
    setHeadTransport(lacze);
    Typ_Polaczenie = _polacz_usb;
    ASSERT_TRUE(WysylanieRamkaOn());

    // The caller pauses after queueing, so the head takes the clears first.
    ResetFlagiBledowSystem();
    EXPECT_GE(zegar.ownerSlept.load(), 50);
    // Each frame's first write, in order (an unanswered frame is resent, and
    // a late pass may resend one before the next goes out the first time).
    auto pierwsze = [&] {
        // Keeps the first copy of each different frame, which works because the four clears differ
        // from one another.
        std::vector<Bytes> z;
        for (const Bytes& b : lacze->writtenFrames())
            if (std::find(z.begin(), z.end(), b) == z.end())
                z.push_back(b);
        return z;
    };
    // The sender runs on a real thread, so the wait is in real time; the minute is just an upper
    // limit for a slow machine.
    const auto koniec = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (pierwsze().size() < 4 && std::chrono::steady_clock::now() < koniec)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    WysylanieRamkaOff();

    const auto zapisy = pierwsze();
    ASSERT_EQ(zapisy.size(), 4u);
    const int rozkazy[] = {61, 63, 65, 64};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Built with BuildFrame, so this checks which commands go out and in what order, not how a
        // frame is encoded.
        const TWysylanie_Ramka ramka = BuildFrame(TargetSYS, rozkazy[i], 0, 0);
        EXPECT_EQ(zapisy[std::size_t(i)], Bytes(ramka.begin(), ramka.end()));
    }
}

} // namespace
} // namespace zyl
