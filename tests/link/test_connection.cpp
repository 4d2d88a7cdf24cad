// The main window's connection routines: a connect in simulation mode end to
// end through the USB routines and the simulator, the three tries in virtual
// time against a scripted USB bus, the Bluetooth item of a device list, the
// disconnect, the reset, the device search and the indicator tick.

#include "link/connection.h"

#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/linkcontext.h"
#include "link/bttransport.h"
#include "link/clock.h"
#include "link/headio.h"
#include "link/headlink.h"
#include "link/meteothread.h"
#include "link/receiver.h"
#include "link/sendtable.h"
#include "link/simulator.h"
#include "link/status.h"
#include "link/usbdevice.h"
#include "tests/support/fakebtmanager.h"
#include "tests/support/faketransport.h"
#include "tests/support/globalstate.h"
#include "tests/support/headstatekeeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include "link/headstate.h"

namespace zyl {
namespace {

using Bytes = std::vector<std::uint8_t>;
// The connect in simulation mode must write this frame first, twice, and the hardware reset must
// write it twice and nothing else.
const Bytes kReset{0xAA, 0xB0, 0x52, 0x00, 0x00, 0x00, 0x00, 0xB7};

// Polls in real time, not on the link clock, because it waits for work done by running threads.
// The condition is tested before the deadline, so one that already holds returns at once, and one
// that comes true during the last 2 ms sleep still counts. Past the limit it returns false instead
// of hanging the test.
template <class P>
bool czekaj(P warunek, int limitMs = 30000)
{
    const auto koniec = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!warunek()) {
        if (std::chrono::steady_clock::now() > koniec)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// ================================================================ fakes
using testsupport::TFakeTransport;

// A USB device as the bus hands it out: closed until opened, refuses writes
// while closed.
std::shared_ptr<TFakeTransport> makeUsb(bool opens)
{
    auto t = std::make_shared<TFakeTransport>(QString(), 0);
    t->openResult = opens ? TFakeTransport::OpenResult::Opens : TFakeTransport::OpenResult::Refuses;
    t->closedWritesFail = true;
    return t;
}

// Each device made opens or not by the script, in order; past its end none
// opens.
class TFakeBus final : public IHeadUsbBus {
public:
    // Notes whether simulation was on at the moment of the listing, which is how the search test
    // sees that it is switched off for the USB enumeration and only then restored. Always reports
    // success, even with no descriptions.
    bool CreateDeviceList(std::uint32_t& count) override
    {
        symulacjaPrzyLiscie.push_back(Is_Symulacja.load());
        count = std::uint32_t(opisy.size());
        return true;
    }
    QStringList DeviceDescriptions() override { return opisy; }
    std::shared_ptr<IByteTransport> MakeTransport(const QString& description) override
    {
        // Every requested name is kept, also for a device that will refuse to open, so the tests
        // can tell how often and under which name the USB road was taken.
        nazwy.push_back(description);
        // The number of devices made so far is the index into the script. With otwarcia {false,
        // true} the first device refuses, the second opens, and a third would refuse because index
        // 2 lies past the end.
        const bool otwiera = zrobione.size() < otwarcia.size() && otwarcia[zrobione.size()];
        // The bus shares ownership of each device, so a test can still ask whether it is open
        // after the connection routines have let go of it.
        zrobione.push_back(makeUsb(otwiera));
        return zrobione.back();
    }
    // Zero for a closed device and a fixed non-zero number for an open one.
    std::uint32_t Handle(const IByteTransport& t) const override { return t.isOpen() ? 7 : 0; }

    QStringList opisy{QStringLiteral("ZYL 000001")};
    std::vector<bool> otwarcia;
    std::vector<std::shared_ptr<TFakeTransport>> zrobione;
    QStringList nazwy;
    std::vector<bool> symulacjaPrzyLiscie;
};

// A Bluetooth client that connects at once and without fail, so waitWhileConnecting has nothing to
// wait for and returns the present state. It keeps the address and radio it was given and counts
// the connects, which lets a test prove that the Bluetooth road was, or was not, taken.
class TFakeKlient final : public IRfcommClient {
public:
    void setAddress(std::uint64_t a) override { adres = a; }
    std::uint64_t address() const override { return adres; }
    void setChannel(int) override {}
    int channel() const override { return 0; }
    void setTimeout(int) override {}
    int timeout() const override { return 10000; }
    bool connect(std::uint64_t r) override
    {
        ++polaczenia;
        radio = r;
        st = TRfcommState::Connected;
        return true;
    }
    void disconnect() override { st = TRfcommState::Disconnected; }
    TRfcommState state() const override { return st; }
    TRfcommState waitWhileConnecting(int) override { return st; }
    TRfcommError lastError() const override { return TRfcommError::None; }
    std::int64_t write(const std::uint8_t*, std::int64_t n) override
    {
        // The head answers the first reset frame.
        if (m_data && !odpowiedzial.exchange(true)) {
            // Runs inside write, on the writer's own thread, so the answer arrives before write
            // returns. The handler is tested before the exchange: a write made while no handler is
            // installed does not use up the single answer. Later writes find the flag set and stay
            // unanswered.
            const std::uint8_t b[2] = {0x0D, 0x0A};
            m_data(b, 2);
        }
        return n;
    }
    void setDataHandler(DataHandler h) override { m_data = std::move(h); }
    void setConnectHandler(ConnectHandler) override {}
    void setDisconnectHandler(DisconnectHandler) override {}

    std::atomic<TRfcommState> st{TRfcommState::Disconnected};
    std::atomic<bool> odpowiedzial{false};
    std::uint64_t adres = 0;
    std::uint64_t radio = 0;
    int polaczenia = 0;

private:
    DataHandler m_data;
};

// The settings hold radio addresses as decimal text, so the tests store this through
// QString::number and expect the same number back at the client.
constexpr std::uint64_t kRadio = 0x00AABBCCDD01;

// The machine's one radio.
void zJednymRadiem(testsupport::TFakeBtManager& m)
{
    m.radia = {TBtRadio{kRadio, QStringLiteral("hci0"), true}};
}

// Records the link events the routines report and answers with the
// operator's choice.
class TOkno final : public IConnectionHost {
public:
    TSelectedDevice SelectedDevice() const override { return wybrane; }
    TLinkRadio ChosenLink() const override { return radio; }
    void linkEvent(const TLinkEvent& e) override
    {
        // There is no default label, so a compiler with switch warnings on points out an event
        // kind that is added later and not handled here.
        switch (e.kind) {
        case TLinkEventKind::ConnectStarted: ++splash; break;
        case TLinkEventKind::Attempt:
            // The time comes from the link clock, so under a TFakeClock the distance between two
            // tries is exact and can be compared with equality.
            attempts.push_back({linkClock().nowMs(), e.text});
            if (wZagniezdzeniu) {
                // Cleared before the nested call, so that an attempt reported from within it could
                // not start yet another connect. Calling from the Attempt event guarantees that
                // the outer connect is still under way.
                wZagniezdzeniu = false;
                zagniezdzone = SerwisPolaczeniePolaczButtonClick();
            }
            break;
        case TLinkEventKind::AttemptsEnded: ++connectionFields; break;
        case TLinkEventKind::StatusText: statusy << e.text; break;
        case TLinkEventKind::Connected: polaczony = e.link; break;
        case TLinkEventKind::Disconnected: ++rozlaczony; break;
        case TLinkEventKind::SearchAvailable: szukaj.push_back(e.flag); break;
        case TLinkEventKind::Disconnecting:
            ++transmisje;
            // Sampled at the moment of the event: true means the sender and the reader were both
            // still running when the disconnect was announced, so the window hears of it before
            // the threads end.
            watkiPrzyWylaczeniu = WysylanieRamkaThread() != nullptr && FrameReaderRunning();
            break;
        case TLinkEventKind::Reconnecting: wstep << e.text; break;
        case TLinkEventKind::ConnectionLogChanged: ++terminal; break;
        case TLinkEventKind::LinkIndicator: wskaznik.push_back({e.text, e.flag}); break;
        case TLinkEventKind::HeadStatusChanged: ++repaint; break;
        case TLinkEventKind::LinkLost: break;
        }
    }

    // The three-tries test leaves this default-constructed and names its device through
    // Nazwa_Urzadzenia; the Bluetooth and tty tests fill in a list line and its index.
    TSelectedDevice wybrane;
    TLinkRadio radio = TLinkRadio::USB;
    bool wZagniezdzeniu = false;
    // Empty until the nested connect has returned, so a nested call that never ran cannot pass for
    // one that gave a code.
    std::optional<int> zagniezdzone;

    int splash = 0;
    int connectionFields = 0;
    int rozlaczony = 0;
    int transmisje = 0;
    int terminal = 0;
    int repaint = 0;
    bool watkiPrzyWylaczeniu = false;
    std::vector<std::pair<std::int64_t, QString>> attempts;
    QStringList statusy;
    QStringList wstep;
    std::optional<TLinkRadio> polaczony;
    std::vector<bool> szukaj;
    std::vector<std::pair<QString, bool>> wskaznik;
};

// ================================================================ fixture
class Connection : public ::testing::Test {
protected:
    // Builds the surroundings of a connect from fakes: a window that records events, a messenger
    // that answers by itself and a USB bus under script. Simulation is off and no device is named,
    // so a test that needs either sets it.
    void SetUp() override
    {
        globals.keep(ProgramSettings());
        globals.set(Is_Symulacja, false);
        globals.set(Nazwa_Urzadzenia, QString());
        // What a connect and the head's start-up answers leave behind.
        testsupport::keepHeadState(globals);
        for (auto* v : {&Is_System, &Is_Polaczenie, &Stabilizacja_warning})
            globals.keep(*v);
        globals.keep(Typ_Komunikat);
        globals.keep(Con_Handle);
        okno = std::make_shared<TOkno>();
        setConnectionHost(okno);
        setMessenger(&msg);
        // Every question is answered with Ok straight away, so a failing connect runs on past its
        // error message; the message itself stays in msg.asked for the checks.
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        setHeadUsbBus(&bus);

        // Each text here is compared by a test below: the caption "Error (-5)", for instance, is
        // the ErrInfo text followed by the code of the failed connect.
        TLista_Jezyk teksty;
        teksty.Add(QStringLiteral("ErrInfo"), QStringLiteral("Error"));
        teksty.Add(QStringLiteral("ErrOtwPolacz"), QStringLiteral("Cannot open"));
        teksty.Add(QStringLiteral("InfoPolOtw"), QStringLiteral("Opened"));
        teksty.Add(QStringLiteral("InfoPolZam"), QStringLiteral("Closed"));
        teksty.Add(QStringLiteral("InfoLaczSys"), QStringLiteral("Connecting"));
        teksty.Add(QStringLiteral("USBLabel"), QStringLiteral("USB"));
        teksty.Add(QStringLiteral("BTLabel"), QStringLiteral("Bluetooth"));
        teksty.Add(QStringLiteral("SymulatorLabel"), QStringLiteral("Simulator"));
        Lista_Jezyk().Merge(teksty);
    }
    void TearDown() override
    {
        // The sender and the reader end before the link they work on is closed. This runs after
        // every test, also after those that never connected or have already disconnected, so the
        // three calls must put up with having nothing to stop.
        WysylanieRamkaOff();
        OdczytRamkaOff();
        IO_Disconnect();
        setHeadBluetooth(nullptr, nullptr);  // lets go of the client's data observer
        // The messenger is a member of the fixture, so the pointer to it is withdrawn before it is
        // destroyed.
        setMessenger(nullptr);
        SetSimulatedHead(nullptr);
        Lista_Jezyk().Clear();
    }

    std::shared_ptr<TOkno> okno;
    TScriptedMessenger msg;
    TFakeBus bus;
    // Members are destroyed in reverse order, so this one goes after linkScope but before the bus,
    // the messenger and the window. A new member that the link uses has to be declared above
    // linkScope.
    testsupport::TGlobalState globals;
    TLinkContextScope linkScope;  // last: the link ends before the bus and the window go
};

// ================================================================ simulation end to end
// The simulator answers through the USB routines, as in the program: the
// connect takes the same USB path as with a device, so this exercises it.
class TNagrywanySymulator final : public ISimulatedHead {
public:
    // Passes every call on to the real simulator and keeps a copy of what was written, so a test
    // can check the exact frames without changing how the simulator answers.
    explicit TNagrywanySymulator(std::shared_ptr<TSymulator> s) : sym(std::move(s)) {}
    std::int64_t write(const std::uint8_t* data, std::int64_t n) override
    {
        {
            // The sender thread may write while the test looks at the record, hence the lock. It
            // is released before the simulator is called, so the simulator's own work never runs
            // under it.
            std::lock_guard lk(mx);
            zapisy.emplace_back(data, data + n);
        }
        return sym->write(data, n);
    }
    std::int64_t queueStatus() override { return sym->queueStatus(); }
    std::int64_t read(std::uint8_t* buf, std::int64_t maxLen) override { return sym->read(buf, maxLen); }
    void clearQueue() override { sym->clearQueue(); }
    void stop() override { sym->stop(); }

    // Returns a copy made under the lock, so the caller can go through it while further frames are
    // still being written.
    std::vector<Bytes> zapisane()
    {
        std::lock_guard lk(mx);
        return zapisy;
    }

    std::shared_ptr<TSymulator> sym;
    std::mutex mx;
    std::vector<Bytes> zapisy;
};

TEST_F(Connection, SimulationConnectOpensTheLinkAndDisconnectStopsEverything)
{
    setHeadUsbBus(nullptr);  // the USB routines
    auto sym = std::make_shared<TSymulator>();
    auto head = std::make_shared<TNagrywanySymulator>(sym);
    SetSimulatedHead(head);
    // The hook holds its own reference to the simulator, so it can be called whatever becomes of
    // the local pointer.
    setSimulationResetHook([sym] { sym->ResetSymulacji(); });
    Is_Symulacja = true;
    okno->radio = TLinkRadio::Symulator;
    // Starts with the wrong link type on purpose: the connect has to replace it with USB, since
    // the simulator is reached on the USB road.
    ProgramSettings().Typ_Polaczenie_To_Be = _polacz_bt;

    ASSERT_EQ(SerwisPolaczeniePolaczButtonClick(), IOConnectOk);
    EXPECT_TRUE(msg.asked.isEmpty());
    EXPECT_EQ(okno->attempts.size(), 1u);
    EXPECT_EQ(okno->attempts[0].second, QStringLiteral("usb (0)"));
    EXPECT_EQ(ProgramSettings().Typ_Polaczenie_To_Be, _polacz_usb);
    EXPECT_EQ(Typ_Polaczenie.load(), _polacz_usb);
    EXPECT_TRUE(Is_Polaczenie.load());
    EXPECT_TRUE(IsSimulatedUsbHandle(Con_Handle.load()));
    EXPECT_EQ(okno->polaczony, TLinkRadio::Symulator);
    EXPECT_EQ(okno->statusy, QStringList{QStringLiteral("Opened")});
    EXPECT_EQ(okno->connectionFields, 1);

    // Sender and reader run; the head was reset twice and restarted.
    EXPECT_NE(WysylanieRamkaThread(), nullptr);
    EXPECT_TRUE(FrameReaderRunning());
    const auto zapisy = head->zapisane();
    // Only a lower bound, because the sender is already running and may have written more frames
    // by now. ASSERT stops the test here if the two entries indexed below do not exist.
    ASSERT_GE(zapisy.size(), 2u);
    EXPECT_EQ(zapisy[0], kReset);
    EXPECT_EQ(zapisy[1], kReset);
    EXPECT_TRUE(sym->dataThreadRunning());

    // The decoders are installed: a queued command's reply lands.
    headState().Nr_Systemu = 0;
    // Nr_Systemu was set to zero just before, so a number left over from the start-up cannot
    // satisfy the wait that follows.
    ASSERT_TRUE(WysylanieRamka(TargetSYS, 56, 0, 0));
    // The field is a signed 32-bit number, so 0xDEADC0DE is stored as -559038242. Without the cast
    // the comparison would be made against the positive 3735929054 in a wider or unsigned type.
    EXPECT_TRUE(czekaj([] { return headState().Nr_Systemu.load() == std::int32_t(0xDEADC0DE); }));
    // The reply is handled on another thread, so the entry may leave the send table a little later
    // than the value shows up; this is a second wait and not a plain check.
    EXPECT_TRUE(czekaj([] { return WysylanieRamkaThread()->table().pendingCount() == 0; }));

    SerwisPolaczenieRozlaczButtonClick();
    EXPECT_EQ(okno->transmisje, 1);
    EXPECT_TRUE(okno->watkiPrzyWylaczeniu);  // transmissions stopped first
    EXPECT_EQ(WysylanieRamkaThread(), nullptr);
    EXPECT_FALSE(FrameReaderRunning());
    EXPECT_FALSE(sym->dataThreadRunning());
    EXPECT_FALSE(Is_Polaczenie.load());
    EXPECT_EQ(Typ_Polaczenie.load(), _polacz_usb);  // the closed link's type stays
    EXPECT_EQ(Con_Handle.load(), 0u);
    EXPECT_EQ(headTransport(), nullptr);
    EXPECT_EQ(okno->rozlaczony, 1);
    EXPECT_EQ(okno->statusy.back(), QStringLiteral("Closed"));
    // The simulator radio is still checked: the link choice turns simulation
    // back on and keeps the search off.
    EXPECT_TRUE(Is_Symulacja.load());
    EXPECT_EQ(okno->szukaj, std::vector<bool>{false});
    // With the link closed there is no head to reset, and the routine says so by returning false.
    EXPECT_FALSE(SerwisUSBResetButtonClick());
}

TEST_F(Connection, AConnectForgetsThePinOptionsOfTheLastHead)
{
    setHeadUsbBus(nullptr);
    auto sym = std::make_shared<TSymulator>();
    SetSimulatedHead(std::make_shared<TNagrywanySymulator>(sym));
    setSimulationResetHook([sym] { sym->ResetSymulacji(); });
    Is_Symulacja = true;
    okno->radio = TLinkRadio::Symulator;
    // Leaves two kinds of traces, an added option on pin 9 and a selection on pin 2. Both are
    // asserted, since the checks after the connect would prove nothing if there had been nothing
    // to forget.
    ASSERT_TRUE(DodajOpcjeDoPinu(9, 0, 0, QStringLiteral("from the last head")));
    ASSERT_TRUE(pinOptions().setSelected(2, 1, 1));

    ASSERT_EQ(SerwisPolaczeniePolaczButtonClick(), IOConnectOk);
    EXPECT_FALSE(pinOptions().istnieje(9));
    EXPECT_EQ(pinOptions().wybrane_opcje(2), (std::array<std::int32_t, 2>{0, 0}));
    SerwisPolaczenieRozlaczButtonClick();
}

// ================================================================ three tries
TEST_F(Connection, ThreeTriesOneSecondApartStopAtTheFirstSuccess)
{
    // One row is one press of the connect button: how the bus behaves, which device is named, and
    // the code, tries and link type that must come out.
    struct Case {
        const char* nazwa;
        std::vector<bool> otwarcia;
        QString urzadzenie;  // Nazwa_Urzadzenia; "BT" in it takes the Bluetooth road
        int kod;
        QStringList attempts;
        TTyp_Polaczenie typPo;  // the link type the tries leave: USB whatever their outcome
    };
    // In the second row the device made at t0 refuses and the one made at t0 + 1000 opens, giving
    // two tries and code 1. In the fourth the bus would open a device, but its only description,
    // ZYL 000001, is not the one asked for, so all three tries fail. The last row is the one that
    // ends with _brak_polaczenia.
    const std::vector<Case> cases = {
        {"never opens", {}, QStringLiteral("ZYL 000001"), -5,
         {QStringLiteral("usb (0)"), QStringLiteral("usb (1)"), QStringLiteral("usb (2)")}, _polacz_usb},
        {"second try opens", {false, true}, QStringLiteral("ZYL 000001"), 1,
         {QStringLiteral("usb (0)"), QStringLiteral("usb (1)")}, _polacz_usb},
        {"first try opens", {true}, QStringLiteral("ZYL 000001"), 1, {QStringLiteral("usb (0)")}, _polacz_usb},
        {"no device matches", {true}, QStringLiteral("ZYL 999999"), -5,
         {QStringLiteral("usb (0)"), QStringLiteral("usb (1)"), QStringLiteral("usb (2)")}, _polacz_usb},
        // A Bluetooth item without addresses: no link to try.
        {"Bluetooth, nothing selected", {}, QStringLiteral("ZYL BT 000001"), -10,
         {QStringLiteral("BT (0)"), QStringLiteral("BT (1)"), QStringLiteral("BT (2)")}, _brak_polaczenia},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nazwa);
        // Sleeping on this clock just moves its time on, so the seconds between tries cost no real
        // time.
        TFakeClock zegar(50000);
        setLinkClock(&zegar);
        // A new bus for each case: devices left in zrobione would shift the index into the script,
        // and the next case would start in the middle of it or past its end.
        bus = TFakeBus{};
        bus.otwarcia = c.otwarcia;
        okno = std::make_shared<TOkno>();
        setConnectionHost(okno);
        msg.asked.clear();
        Nazwa_Urzadzenia = c.urzadzenie;
        auto k = std::make_unique<TFakeKlient>();
        // A plain view of the client, whose ownership moves into the transport on the next line.
        // It is good only as long as that transport lives, so it stays local to this case.
        TFakeKlient* klient = k.get();
        setHeadBluetooth(nullptr, std::make_shared<TBtTransport>(std::move(k)));

        const std::int64_t t0 = zegar.nowMs();
        const int kod = SerwisPolaczeniePolaczButtonClick();
        const std::int64_t czas = zegar.nowMs() - t0;
        EXPECT_EQ(kod, c.kod);
        EXPECT_EQ(Typ_Polaczenie.load(), c.typPo);

        QStringList attempts;
        for (std::size_t n = 0; n < okno->attempts.size(); ++n) {
            attempts << okno->attempts[n].second;
            // The tries fall at 0, 1000 and 2000 ms after the start.
            EXPECT_EQ(okno->attempts[n].first - t0, std::int64_t(n) * 1000);
        }
        EXPECT_EQ(attempts, c.attempts);
        // Holds for the Bluetooth row as well: with no address to go to, the try fails before the
        // client is asked to connect.
        EXPECT_EQ(klient->polaczenia, 0);

        if (kod == IOConnectOk) {
            EXPECT_TRUE(msg.asked.isEmpty());
            EXPECT_NE(WysylanieRamkaThread(), nullptr);
            EXPECT_TRUE(FrameReaderRunning());
            EXPECT_EQ(okno->polaczony, TLinkRadio::USB);
        } else {
            EXPECT_EQ(czas, 3000);  // a sleep after each failed try, the third too
            // One message for the whole connect, not one for each failed try. ASSERT, because the
            // lines below index the entry.
            ASSERT_EQ(msg.asked.size(), 1);
            EXPECT_EQ(msg.asked[0].kind, TMsgKind::Error);
            EXPECT_EQ(msg.asked[0].caption, QStringLiteral("Error (%1)").arg(c.kod));
            EXPECT_EQ(msg.asked[0].text, QStringLiteral("Cannot open"));
            EXPECT_EQ(okno->statusy, QStringList{QStringLiteral("Cannot open")});
            // A failed connect opens no link and starts nothing.
            EXPECT_FALSE(Is_Polaczenie.load());
            EXPECT_EQ(headTransport(), nullptr);
            EXPECT_EQ(WysylanieRamkaThread(), nullptr);
            EXPECT_FALSE(FrameReaderRunning());
            EXPECT_FALSE(okno->polaczony.has_value());
            // Also true when no device was made at all; the loop then checks nothing.
            for (const auto& d : bus.zrobione)
                EXPECT_FALSE(d->isOpen());
        }
        // The start and the end of the tries are each reported once, however many tries lie
        // between them.
        EXPECT_EQ(okno->splash, 1);
        EXPECT_EQ(okno->connectionFields, 1);

        // The next case must begin without threads or a link. The clock is withdrawn last, after
        // everything that may still read it, because it is a local of this round of the loop.
        WysylanieRamkaOff();
        OdczytRamkaOff();
        IO_Disconnect();
        setLinkClock(nullptr);
    }
}

TEST_F(Connection, AConnectInsideAConnectDoesNothing)
{
    TFakeClock zegar;
    setLinkClock(&zegar);
    okno->wZagniezdzeniu = true;
    // The default script opens nothing, so the outer connect goes through all its tries and fails
    // by itself, while the nested call comes back with a different code. That keeps the two
    // results apart.
    EXPECT_EQ(SerwisPolaczeniePolaczButtonClick(), IOConnectNotOpened);
    EXPECT_EQ(okno->zagniezdzone, IOConnectNoDevices);
    EXPECT_EQ(okno->attempts.size(), 3u);  // the nested one tried nothing
    EXPECT_EQ(bus.nazwy.size(), 3);
    // The one message belongs to the outer connect; the refused nested call shows none.
    EXPECT_EQ(msg.asked.size(), 1);
}

// ================================================================ Bluetooth item
TEST_F(Connection, BluetoothItemIsConnectedUnderItsNameAndAddresses)
{
    testsupport::TFakeBtManager manager;
    zJednymRadiem(manager);
    auto k = std::make_unique<TFakeKlient>();
    TFakeKlient* klient = k.get();
    setHeadBluetooth(&manager, std::make_shared<TBtTransport>(std::move(k)));
    TSettingsValues& u = ProgramSettings();
    u.bt_name_list = {QStringLiteral("ZYL BT 000001"), QStringLiteral("ZYL 3D BT 000002")};
    // The three lists run in parallel and the index of the selected line picks from each. The
    // second address needs 61 bits, so reading it by way of a double, which holds 53, would change
    // its last digits. The short first address would give away a wrong index.
    u.bt_address_list = {QStringLiteral("11"), QStringLiteral("1234605616436508552")};
    u.bt_radio_list = {QString::number(kRadio), QString::number(kRadio)};
    okno->wybrane = {QStringLiteral("ZYL 3D BT 000002"), 1};

    ASSERT_EQ(SerwisPolaczeniePolaczButtonClick(), IOConnectOk);
    // The space before 3D in the list line becomes a hyphen in the device name.
    EXPECT_EQ(Nazwa_Urzadzenia, QStringLiteral("ZYL-3D BT 000002"));
    EXPECT_EQ(u.Typ_Polaczenie_To_Be, _polacz_bt);
    EXPECT_EQ(klient->adres, 1234605616436508552ull);  // all 64 bits of the decimal text
    EXPECT_EQ(klient->radio, kRadio);
    EXPECT_EQ(Typ_Polaczenie.load(), _polacz_bt);
    EXPECT_EQ(okno->polaczony, TLinkRadio::Bluetooth);
    EXPECT_EQ(okno->attempts.size(), 1u);
    EXPECT_EQ(okno->attempts[0].second, QStringLiteral("BT (0)"));
    EXPECT_NE(WysylanieRamkaThread(), nullptr);
    EXPECT_TRUE(FrameReaderRunning());
    // No transport was requested from the USB bus, so the Bluetooth road was taken alone.
    EXPECT_TRUE(bus.nazwy.isEmpty());
}

// ================================================================ command-line tty
TEST_F(Connection, CommandLineTtyIsOpenedAsUsbWhateverItsPathSays)
{
    struct Case {
        QString tty;      // the path given on the command line
        QString wybrany;  // the selected line
        TTyp_Polaczenie typ;
    };
    // The path contains "BT", which in a device name leads to the Bluetooth road. A command-line
    // tty must be recognised before that rule is applied.
    const QString btPath = QStringLiteral("/dev/ttyBT0");
    const std::vector<Case> cases = {
        {btPath, TtyDeviceName(btPath), _polacz_usb},
        {QStringLiteral("/dev/ttyUSB0"), TtyDeviceName(QStringLiteral("/dev/ttyUSB0")), _polacz_usb},
        // A real Bluetooth head keeps its road while a tty is offered.
        {btPath, QStringLiteral("ZYL BT 000001"), _polacz_bt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wybrany.toStdString());
        TFakeClock zegar(50000);
        setLinkClock(&zegar);
        setHeadTty(c.tty);
        bus = TFakeBus{};
        // The bus offers the tty under the same name that the selected line carries in the first
        // two rows, so the USB routines find a match there.
        bus.opisy = {TtyDeviceName(c.tty)};
        bus.otwarcia = {true};
        okno = std::make_shared<TOkno>();
        setConnectionHost(okno);
        okno->wybrane = {c.wybrany, 0};
        auto k = std::make_unique<TFakeKlient>();
        TFakeKlient* klient = k.get();
        setHeadBluetooth(nullptr, std::make_shared<TBtTransport>(std::move(k)));

        const int kod = SerwisPolaczeniePolaczButtonClick();
        // Withdrawn right after the connect, before the checks, so that the path does not reach a
        // later case or test.
        setHeadTty(QString());
        EXPECT_EQ(ProgramSettings().Typ_Polaczenie_To_Be, c.typ);
        if (c.typ == _polacz_usb) {
            EXPECT_EQ(kod, IOConnectOk);
            EXPECT_EQ(bus.nazwy, QStringList{c.wybrany});
            EXPECT_EQ(okno->attempts.at(0).second, QStringLiteral("usb (0)"));
            EXPECT_EQ(klient->polaczenia, 0);
        } else {
            // Only the road is checked here, not the code: the row has no Bluetooth addresses to
            // connect to, and what matters is that the offered tty was left alone.
            EXPECT_TRUE(bus.nazwy.isEmpty());
            EXPECT_EQ(okno->attempts.at(0).second, QStringLiteral("BT (0)"));
        }
        WysylanieRamkaOff();
        OdczytRamkaOff();
        IO_Disconnect();
        setLinkClock(nullptr);
    }
}

// ================================================================ reset
TEST_F(Connection, HardwareResetEntersGreetingModeAndSendsTheResetFrame)
{
    TFakeClock zegar;
    setLinkClock(&zegar);
    auto lacze = makeUsb(true);
    // The device is opened and installed by hand, since no connect runs in this test; the fake
    // refuses writes while closed, so the reset frames would otherwise not be recorded.
    lacze->open();
    setHeadTransport(lacze);
    Typ_Polaczenie = _polacz_usb;
    // Begins outside the greeting mode, so that Reset_Bios being set afterwards is the work of the
    // reset. It is ended again below for the sake of later tests.
    EndGreetingMode();
    WyswietlPolaczenieTerminalSL.Add(QStringLiteral("old line"));

    SerwisPolaczenieResetButtonClick();
    EXPECT_TRUE(Reset_Bios.load());
    EXPECT_EQ(WyswietlPolaczenieTerminalSL.Count(), 0);
    EXPECT_EQ(okno->terminal, 1);
    EXPECT_EQ(lacze->writtenFrames(), (std::vector<Bytes>{kReset, kReset}));
    EndGreetingMode();
    Typ_Polaczenie = _brak_polaczenia;
}

// ================================================================ link choice
TEST_F(Connection, LinkChoiceSetsSimulationButNeverClearsIt)
{
    struct Case {
        TLinkRadio radio;
        bool przed, po, szukaj;
    };
    // The USB row is the telling one: simulation was on and stays on, yet the search becomes
    // available, because the search follows the chosen radio and not the simulation flag.
    const Case cases[] = {
        {TLinkRadio::Symulator, false, true, false},
        {TLinkRadio::USB, true, true, true},
        {TLinkRadio::Bluetooth, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.radio));
        okno->radio = c.radio;
        okno->szukaj.clear();
        Is_Symulacja = c.przed;
        SerwisPolaczenieUSBRadioButtonClick();
        EXPECT_EQ(Is_Symulacja.load(), c.po);
        EXPECT_EQ(okno->szukaj, std::vector<bool>{c.szukaj});
    }
}

// ================================================================ device search
TEST_F(Connection, SearchListsBluetoothFirstAndDropsTwinsOfUsbHeads)
{
    TFakeClock zegar;
    setLinkClock(&zegar);
    testsupport::TFakeBtManager manager;
    zJednymRadiem(manager);
    setHeadBluetooth(&manager, nullptr);
    manager.devices = {{1, QStringLiteral("ZYL BT 123456")}, {2, QStringLiteral("ZYL BT 654321")}};
    bus.opisy = {QStringLiteral("ZYL 123456"), QStringLiteral("FT232R")};
    // Switched on beforehand, so the checks can tell a search that turns simulation off for a
    // while and restores it from one that never touches it.
    Is_Symulacja = true;

    TDeviceList lista{{QStringLiteral("old")}, 0};
    // The hyphen in the requested name does not prevent the match with "ZYL 123456". That head
    // also appears as "ZYL BT 123456"; the USB line wins and the Bluetooth twin goes, together
    // with its address 1. The remaining Bluetooth line takes index 0, so the selected USB head
    // ends at index 1.
    EnumDevices(lista, QStringLiteral("ZYL-123456"), _sc_all);
    EXPECT_EQ(lista.pozycje, (QStringList{QStringLiteral("ZYL BT 654321"), QStringLiteral("ZYL 123456")}));
    EXPECT_EQ(lista.wybrany, 1);
    EXPECT_EQ(Nazwa_Urzadzenia, QStringLiteral("ZYL 123456"));
    EXPECT_EQ(ProgramSettings().bt_name_list, QStringList{QStringLiteral("ZYL BT 654321")});
    EXPECT_EQ(ProgramSettings().bt_address_list, QStringList{QStringLiteral("2")});
    EXPECT_EQ(ProgramSettings().bt_radio_list, QStringList{QString::number(kRadio)});
    // USB heads are searched for real, and simulation comes back.
    EXPECT_EQ(bus.symulacjaPrzyLiscie, std::vector<bool>{false});
    EXPECT_TRUE(Is_Symulacja.load());

    // The selected line is reselected when no name is given; an unknown one
    // leaves line 0 selected and no device name.
    lista.wybrany = 0;
    EnumDevices(lista, QString(), _sc_all);
    EXPECT_EQ(lista.wybrany, 0);
    EXPECT_EQ(Nazwa_Urzadzenia, QStringLiteral("ZYL BT 654321"));
    EnumDevices(lista, QStringLiteral("ZYL 777777"), _sc_all);
    EXPECT_EQ(lista.wybrany, 0);
    EXPECT_TRUE(Nazwa_Urzadzenia.isEmpty());

    // Nothing found: an empty list and no device name.
    manager.devices.clear();
    bus.opisy.clear();
    EnumDevices(lista, QStringLiteral("ZYL 123456"), _sc_all);
    EXPECT_TRUE(lista.pozycje.isEmpty());
    EXPECT_EQ(lista.wybrany, -1);
    EXPECT_TRUE(Nazwa_Urzadzenia.isEmpty());
}

TEST_F(Connection, UsbOnlySearchKeepsEveryUsbHead)
{
    // Bluetooth lists left from the settings describe no line of this list.
    ProgramSettings().bt_name_list = {QStringLiteral("ZYL BT 123456")};
    ProgramSettings().bt_address_list = {QStringLiteral("5")};
    ProgramSettings().bt_radio_list = {QStringLiteral("6")};
    bus.opisy = {QStringLiteral("ZYL 111111"), QStringLiteral("ZYL 123456")};
    TDeviceList lista;
    EnumDevices(lista, QString(), _sc_usb);
    EXPECT_EQ(lista.pozycje, (QStringList{QStringLiteral("ZYL 111111"), QStringLiteral("ZYL 123456")}));
    // The search left the stored names alone: they neither entered the list nor removed the USB
    // head with the same number.
    EXPECT_EQ(ProgramSettings().bt_name_list, QStringList{QStringLiteral("ZYL BT 123456")});
}

TEST_F(Connection, FiltrBTDropsEveryTwinWithItsAddresses)
{
    TSettingsValues& u = ProgramSettings();
    // Two differently named Bluetooth lines share the number 123456 and stand next to each other.
    // Once the first is removed the second moves into its place, so a loop that steps on
    // regardless would miss it.
    u.bt_name_list = {QStringLiteral("ZYL BT 123456"), QStringLiteral("ZYL2 BT 123456"),
                      QStringLiteral("ZYL BT 999999")};
    // All different, so the checks show that the address removed was the one at the same index as
    // the name.
    u.bt_address_list = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    u.bt_radio_list = {QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("8")};
    QStringList lista = u.bt_name_list;
    lista << QStringLiteral("ZYL 123456") << QStringLiteral("ZYL 555555");

    filtrBT(lista, 3);
    EXPECT_EQ(lista, (QStringList{QStringLiteral("ZYL BT 999999"), QStringLiteral("ZYL 123456"),
                                  QStringLiteral("ZYL 555555")}));
    EXPECT_EQ(u.bt_name_list, QStringList{QStringLiteral("ZYL BT 999999")});
    EXPECT_EQ(u.bt_address_list, QStringList{QStringLiteral("3")});
    EXPECT_EQ(u.bt_radio_list, QStringList{QStringLiteral("8")});
}

// ================================================================ reconnect
TEST_F(Connection, ReconnectRunsTheStartUpOnceWhateverTheConnectGives)
{
    TFakeClock zegar;
    setLinkClock(&zegar);
    std::vector<std::pair<std::string, std::int64_t>> wywolania;
    setLoadProgramTerminateHook([&] {
        wywolania.push_back({"terminate", zegar.nowMs()});
        return true;
    });
    // Records the start-up being run again. It must come once and last, although the connect
    // before it fails.
    setLoadProgramHook([&] { wywolania.push_back({"start", zegar.nowMs()}); });

    const std::int64_t t0 = zegar.nowMs();
    // The default bus script opens nothing, so this is the failing path with all three tries,
    // which makes the times below predictable.
    EXPECT_EQ(PolaczenieTimerTimer(), IOConnectNotOpened);
    EXPECT_EQ(okno->wstep, QStringList{QStringLiteral("Connecting")});
    EXPECT_EQ(okno->statusy.first(), QStringLiteral("Connecting"));
    ASSERT_EQ(wywolania.size(), 2u);
    EXPECT_EQ(wywolania[0].first, "terminate");
    EXPECT_EQ(wywolania[0].second, t0);
    EXPECT_EQ(wywolania[1].first, "start");
    // 10 ms after asking the start-up to end, three tries, then 100 ms.
    EXPECT_EQ(wywolania[1].second, t0 + 10 + 3000 + 100);
    EXPECT_EQ(okno->attempts.front().first, t0 + 10);
}

// ================================================================ indicator
TEST_F(Connection, IndicatorTickShowsTheLinkAndBlinks)
{
    // Starts well above zero because the station's start time is counted back from it in unsigned
    // numbers: 1000000 - 119999 gives 880001, whereas a clock near zero would wrap around.
    TFakeClock zegar(1000000);
    setLinkClock(&zegar);
    struct Case {
        bool polaczenie, symulacja;
        TTyp_Polaczenie typ;
        QString tekst;
    };
    // In the third row the link type is USB, yet the text is the simulator's: simulation takes
    // precedence. Without a link the text is empty whatever the type.
    const Case cases[] = {
        {true, false, _polacz_usb, QStringLiteral("USB")},
        {true, false, _polacz_bt, QStringLiteral("Bluetooth")},
        {true, true, _polacz_usb, QStringLiteral("Simulator")},
        {false, false, _polacz_usb, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tekst.toStdString());
        Is_Polaczenie = c.polaczenie;
        Is_Symulacja = c.symulacja;
        Typ_Polaczenie = c.typ;
        okno->wskaznik.clear();
        // Two ticks, because the phase of the blinking at the start is not known; the checks only
        // ask that the two flags differ, or that both are false without a link.
        TypPolaczeniaTimerTimer();
        TypPolaczeniaTimerTimer();
        ASSERT_EQ(okno->wskaznik.size(), 2u);
        EXPECT_EQ(okno->wskaznik[0].first, c.tekst);
        EXPECT_EQ(okno->wskaznik[1].first, c.tekst);
        if (c.polaczenie)
            EXPECT_NE(okno->wskaznik[0].second, okno->wskaznik[1].second);
        else
            EXPECT_FALSE(okno->wskaznik[0].second || okno->wskaznik[1].second);
    }
    Is_Polaczenie = false;
    Typ_Polaczenie = _brak_polaczenia;

    // Device status fields blink only for the error kinds.
    const TTyp_Komunikat komunikat = Typ_Komunikat.load();
    // Walks through the kinds by number, so it covers every enumerator between these two values; a
    // kind added after _error_overheat would need a new upper end.
    for (int k = _brakbledu; k <= _error_overheat; ++k) {
        SCOPED_TRACE(k);
        Typ_Komunikat = TTyp_Komunikat(k);
        // Reset for each kind, so a tick that toggles the flag shows as true and a tick that
        // leaves it alone shows as false.
        Stabilizacja_warning = false;
        okno->repaint = 0;
        TypPolaczeniaTimerTimer();
        const bool miga = k == _error_stabilizacja || k == _error_predkosc || k == _error_sygnal
                          || k == _error_predkosc_sygnal || k == _error_overheat;
        EXPECT_EQ(Stabilizacja_warning.load(), miga);
        // The window is asked to repaint only when the flag has changed; the other kinds cause no
        // event.
        EXPECT_EQ(okno->repaint, miga ? 1 : 0);
    }
    Typ_Komunikat = komunikat;
    Stabilizacja_warning = false;

    // The weather station's reconnect field blinks for 120 s, then ends.
    ASSERT_FALSE(SkyvaneTempOn());
    const auto teraz = std::uint32_t(zegar.nowMs());
    // One millisecond short of the limit: 119999 ms have passed, so the tick still blinks and
    // keeps the start time. After the clock moves on by 1 the full 120000 ms have passed, and the
    // next tick sets the time to zero, so the limit itself already counts as over.
    skyvane_reconnect_time = teraz - 119999;
    skyvane_reconnect_status = false;
    TypPolaczeniaTimerTimer();
    EXPECT_TRUE(skyvane_reconnect_status.load());
    EXPECT_EQ(skyvane_reconnect_time.load(), teraz - 119999);
    zegar.advance(1);
    TypPolaczeniaTimerTimer();
    EXPECT_EQ(skyvane_reconnect_time.load(), 0u);
    skyvane_reconnect_status = false;
}

// ================================================================ serial ports
TEST(ConnectionPorts, SerialPortListReselectsThePort)
{
    // ttyUSB1 is selected at index 1. The new list has ttyUSB0 in between, so the port must be
    // found by its name and end at index 2; keeping the old index would select another port.
    TDeviceList lista{{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB1")}, 1};
    const QStringList porty{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0"), QStringLiteral("ttyUSB1")};
    WyszukajRS(lista, QString(), porty);
    EXPECT_EQ(lista.pozycje, porty);
    EXPECT_EQ(lista.wybrany, 2);
    // A name that is not in the list falls back to the first line instead of keeping the earlier
    // selection.
    WyszukajRS(lista, QStringLiteral("ttyACM9"), porty);
    EXPECT_EQ(lista.wybrany, 0);
    // With no ports there is no line to select, not even for a name that was valid before, so the
    // index becomes -1.
    WyszukajRS(lista, QStringLiteral("ttyS0"), {});
    EXPECT_EQ(lista.wybrany, -1);
}

} // namespace
} // namespace zyl
