// The rotary device's connection: the search list, the watchdog in virtual
// time, failures of the reader loop reported as a lost link, and the
// Bluetooth layer's receive ring.

#include "link/clock.h"
#include "link/rotary/rotary.h"
#include "link/rotary/rotaryconnection.h"
#include "link/rotary/rotaryphy.h"
#include "link/status.h"
#include "platform/bluetooth/btmanager.h"
#include "platform/bluetooth/rfcommclient.h"
#include "tests/support/rotaryfakes.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

using namespace zyl;
using namespace zyl::rotary;
using namespace zyl::testsupport;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct LostLog {
    std::mutex mx;
    QStringList reasons;
    TConnection::TLinkLostHandler handler()
    {
        return [this](const QString& r) {
            std::lock_guard lk(mx);
            reasons << r;
        };
    }
    QStringList get()
    {
        std::lock_guard lk(mx);
        return reasons;
    }
};

// Installs a rotary device behind the status for one test.
struct StatusOf {
    explicit StatusOf(IRotaryLinkState* s) { setRotaryLinkState(s); }
    ~StatusOf() { setRotaryLinkState(nullptr); }
};

} // namespace

TEST(RotaryConnection, SerialNumbersFromDeviceNames)
{
    struct Case {
        const char* name;
        std::int32_t serial;
    };
    const Case cases[] = {
        {"ROTARY", 0}, {"ROTARY 12", 0}, {"ROTARY 123456", 123456}, {"ROTARY 000042", 42}, {"ROTARY X00042", 0}, {"ROTARY ABCDEF", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TPhyLayer::GetSerialNumber(QString::fromLatin1(c.name)), c.serial) << c.name;
}

TEST(RotaryConnection, SearchKeepsOneDevicePerSerialNumberAcrossSearches)
{
    auto wire = std::make_shared<TFakeRotaryWire>();
    wire->devices = {rotaryDevice(QStringLiteral("ROTARY 100001"), 1), rotaryDevice(QStringLiteral("ROTARY A"), 2),
                     rotaryDevice(QStringLiteral("ROTARY B"), 3),  // serial 0 again: dropped
                     rotaryDevice(QStringLiteral("ROTARY 100001"), 4)};
    TConnection c(nullptr, fakeLayerFactory(wire));
    QStringList names;
    ASSERT_TRUE(c.GetAvailableDevices(names));
    EXPECT_EQ(names, (QStringList{QStringLiteral("ROTARY 100001"), QStringLiteral("ROTARY A")}));
    names.clear();
    ASSERT_TRUE(c.GetAvailableDevices(names));
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(c.Devices().size(), 2u);

    c.SetDeviceID(QStringLiteral("ROTARY A"));
    EXPECT_EQ(c.SelectedDevice().Fbt_address, 2u);
    EXPECT_TRUE(c.IsConnectedViaBT());
    c.SetDeviceID(QStringLiteral("nothing of that name"));
    EXPECT_EQ(c.SelectedDevice().Fbt_address, 2u);

    // A connect without a selected name fails and makes no layer.
    TConnection empty(nullptr, fakeLayerFactory(wire));
    const int made = wire->layersMade.load();
    EXPECT_FALSE(empty.Connect());
    EXPECT_EQ(wire->layersMade.load(), made);
}

TEST(RotaryConnection, TwoMinutesOfSilenceInVirtualTimeDropTheLink)
{
    auto wire = std::make_shared<TFakeRotaryWire>();
    TFakeClock clock;
    TConnection c(nullptr, fakeLayerFactory(wire), &clock);
    LostLog lost;
    c.SetLinkLostHandler(lost.handler());
    ASSERT_TRUE(c.Connect(rotaryDevice(QStringLiteral("ROTARY 100001"))));

    int n = 0;
    clock.advance(119999);
    ASSERT_TRUE(c.GetReadDataCount(n));
    EXPECT_TRUE(c.FConnected());

    // Data stops the watchdog; the next empty count starts it again.
    wire->deliver(positionFrame(1, 1.0));
    ASSERT_TRUE(c.GetReadDataCount(n));
    EXPECT_EQ(n, 16);
    Bytes buf(16);
    int got = 0;
    ASSERT_TRUE(c.Read(buf.data(), 16, got));
    clock.advance(500000);
    ASSERT_TRUE(c.GetReadDataCount(n));  // starts the watchdog now
    EXPECT_EQ(n, 0);
    clock.advance(120000);
    ASSERT_TRUE(c.GetReadDataCount(n));
    EXPECT_TRUE(c.FConnected());
    EXPECT_TRUE(lost.get().isEmpty());

    clock.advance(1);
    EXPECT_FALSE(c.GetReadDataCount(n));
    EXPECT_FALSE(c.FConnected());
    EXPECT_EQ(c.LinkLostCount(), 1u);
    ASSERT_EQ(lost.get().size(), 1);
    EXPECT_TRUE(lost.get()[0].contains(QStringLiteral("120 s")));
    EXPECT_FALSE(c.Send(buf.data(), 16));
    EXPECT_FALSE(c.Read(buf.data(), 16, got));

    // The radio link is still up: a connect takes it again without a new
    // connect, and a disconnect closes it.
    const int connects = wire->connects.load();
    ASSERT_TRUE(c.Connect());
    EXPECT_EQ(wire->connects.load(), connects);
    EXPECT_TRUE(c.FConnected());
    ASSERT_TRUE(c.Disconnect());
    EXPECT_FALSE(wire->up.load());
    EXPECT_EQ(c.LinkLostCount(), 1u);  // an operator's disconnect is no loss
}

TEST(RotaryConnection, TheReaderThreadNoticesTheSilenceAndTheStatusDropsTheLaserLink)
{
    auto wire = std::make_shared<TFakeRotaryWire>();
    TFakeClock clock;
    TRotary r(nullptr, fakeLayerFactory(wire), &clock);
    r.ReadFrameThread().SetIdleWakeMs(20);
    StatusOf status(&r);
    ASSERT_TRUE(r.Connection().Connect(rotaryDevice(QStringLiteral("ROTARY 100001"))));
    r.SetLinkedWithLaser(true);
    EXPECT_TRUE(Is_Rotary_Present());
    EXPECT_TRUE(Is_Rotary_Link());

    clock.advance(60000);
    wire->deliver(positionFrame(2, 10.0));
    ASSERT_TRUE(eventually([&] { return r.RelativeValue() == 10.0; }));
    // A pass begun after the one that read the frame, and ended: its empty
    // count started the watchdog at 60 s.
    const auto passesSoFar = [&] { return r.ReadFrameThread().LoopPasses(); };
    const std::uint64_t afterFrame = passesSoFar();
    ASSERT_TRUE(eventually([&] { return passesSoFar() >= afterFrame + 2; }));
    clock.advance(110000);  // 110 s after the last data: still linked
    const std::uint64_t afterAdvance = passesSoFar();
    ASSERT_TRUE(eventually([&] { return passesSoFar() >= afterAdvance + 2; }));  // the watchdog looked
    EXPECT_TRUE(r.FConnected());

    clock.advance(10001);
    ASSERT_TRUE(eventually([&] { return !r.FConnected(); }));
    EXPECT_FALSE(Is_Rotary_Link());
    EXPECT_FALSE(Is_Rotary_Present());
    EXPECT_FALSE(r.FLinkedWithLaser());  // the status cleared it
}

TEST(RotaryConnection, AReaderFailureIsCaughtCountedReportedAsLostAndTheLoopGoesOn)
{
    auto wire = std::make_shared<TFakeRotaryWire>();
    TRotary r(nullptr, fakeLayerFactory(wire));
    LostLog lost;
    r.Connection().SetLinkLostHandler(lost.handler());
    const TDevice_ID dev = rotaryDevice(QStringLiteral("ROTARY 100001"));

    // The layer throws.
    ASSERT_TRUE(r.Connection().Connect(dev));
    wire->throwOnCount = 1;
    wire->deliver(positionFrame(2, 1.0));
    // The reader counts, then reports; the connection drops, then counts the
    // loss: each is waited for, none follows from another at once.
    const auto failedAndLost = [&](std::uint64_t n) {
        return eventually([&] {
            return r.ReadFrameThread().LoopFailures() == n && !r.FConnected() && r.Connection().LinkLostCount() == n;
        });
    };
    ASSERT_TRUE(failedAndLost(1));
    ASSERT_TRUE(eventually([&] { return lost.get().size() == 1; }));
    EXPECT_TRUE(lost.get()[0].contains(QStringLiteral("injected layer failure")));

    // An observer behind the decoder throws.
    struct Throwing final : TObserver {
        std::atomic<int> calls{0};
        void Notify(TSubjectBase&) override
        {
            if (calls.fetch_add(1) == 0)
                throw std::runtime_error("observer failed");
        }
    } observer;
    r.AddObserver(&observer);
    ASSERT_TRUE(r.Connection().Connect(dev));
    ASSERT_TRUE(eventually([&] { return r.RelativeValue() == 1.0; }));  // the frame left in the ring
    ASSERT_TRUE(failedAndLost(2));

    // Connected again, the same thread reads on.
    ASSERT_TRUE(r.Connection().Connect(dev));
    wire->deliver(positionFrame(2, 7.5));
    ASSERT_TRUE(eventually([&] { return r.RelativeValue() == 7.5; }));
    ASSERT_TRUE(eventually([&] { return observer.calls.load() == 2; }));  // told after the value is set
    EXPECT_TRUE(r.FConnected());
    EXPECT_EQ(r.ReadFrameThread().LoopFailures(), 2u);
    r.RemoveObserver(&observer);
}

TEST(RotaryConnection, ASenderFailureIsReportedAsALostLink)
{
    auto wire = std::make_shared<TFakeRotaryWire>();
    TRotary r(nullptr, fakeLayerFactory(wire));
    ASSERT_TRUE(r.Connection().Connect(rotaryDevice(QStringLiteral("ROTARY 100001"))));
    wire->throwOnWrite = 1;
    r.SendGetAbsolutePosition();
    ASSERT_TRUE(eventually([&] { return !r.FConnected() && r.Connection().LinkLostCount() == 1; }));
    EXPECT_EQ(r.SendFrameThread().LoopFailures(), 1u);
    ASSERT_TRUE(r.Connection().Connect());
    wire->clearWritten();
    r.SendGetRelativePosition();
    ASSERT_TRUE(wire->waitWritten(16));
    EXPECT_EQ(wire->writtenBytes()[2], 2);
}

TEST(RotaryConnection, IdleThreadsSleepUntilSomethingHappens)
{
    auto wire = std::make_shared<TFakeRotaryWire>();
    TRotary r(nullptr, fakeLayerFactory(wire));
    // No device: neither thread polls. The reader wakes for the watchdog
    // alone: five of its wakes go by, and the sender has not made a pass
    // past its first.
    r.ReadFrameThread().SetIdleWakeMs(20);
    const auto woke = r.ReadFrameThread().LoopPasses();
    ASSERT_TRUE(eventually([&] { return r.ReadFrameThread().LoopPasses() >= woke + 5; }, 60000));
    EXPECT_LE(r.SendFrameThread().LoopPasses(), 1u);
    EXPECT_FALSE(r.GetValueTimerActive());
    EXPECT_FALSE(r.InitParamsTimerActive());

    // Linked, the watchdog's wake out of reach: each thread is woken by its
    // own work only, never by the other's.
    r.ReadFrameThread().SetIdleWakeMs(600000);
    ASSERT_TRUE(r.Connection().Connect(rotaryDevice(QStringLiteral("ROTARY 100001"))));
    ASSERT_TRUE(r.SendFrameThread().WaitUntilSent(60000));  // what the connect sent is out
    wire->clearWritten();
    r.SendGetRelativePosition();  // each thread has been at work once
    ASSERT_TRUE(wire->waitWritten(16, std::chrono::seconds(60)));
    wire->deliver(positionFrame(2, 1.0));
    ASSERT_TRUE(eventually([&] { return r.RelativeValue() == 1.0; }, 60000));
    ASSERT_TRUE(waitUntilAsleep(wire->readerTid, [] { return false; }));
    ASSERT_TRUE(waitUntilAsleep(wire->writerTid, [] { return false; }));

    // Twenty frames written: the reader sleeps on.
    const auto reads = r.ReadFrameThread().LoopPasses();
    wire->clearWritten();
    for (std::size_t i = 1; i <= 20; ++i) {
        r.SendGetAbsolutePosition();
        ASSERT_TRUE(wire->waitWritten(16 * i, std::chrono::seconds(60))) << i;
    }
    ASSERT_TRUE(waitUntilAsleep(wire->writerTid, [] { return false; }));
    EXPECT_EQ(r.ReadFrameThread().LoopPasses(), reads);

    // Twenty values read: the sender sleeps on.
    const auto sends = r.SendFrameThread().LoopPasses();
    for (int i = 1; i <= 20; ++i) {
        wire->deliver(positionFrame(2, 10.0 + i));
        ASSERT_TRUE(eventually([&] { return r.RelativeValue() == 10.0 + i; }, 60000)) << i;
    }
    ASSERT_TRUE(waitUntilAsleep(wire->readerTid, [] { return false; }));
    EXPECT_EQ(r.SendFrameThread().LoopPasses(), sends);

    // A frame is written on the one pass its queueing woke.
    wire->clearWritten();
    r.SendGetAbsolutePosition();
    ASSERT_TRUE(wire->waitWritten(16, std::chrono::seconds(60)));
    EXPECT_EQ(r.SendFrameThread().LoopPasses() - sends, 1u);
}

// ---------------------------------------------------------------- the Bluetooth layer

namespace {

class ScriptedClient final : public IRfcommClient {
public:
    std::atomic<TRfcommState> st{TRfcommState::Disconnected};
    std::mutex mx;
    DataHandler data;
    std::uint64_t addr = 0;
    std::uint64_t connectRadio = 0;
    int timeoutMs = 0;
    int channelNo = -1;

    void push(const Bytes& b)
    {
        std::lock_guard lk(mx);
        if (data)
            data(b.data(), std::int64_t(b.size()));
    }

    void setAddress(std::uint64_t a) override { addr = a; }
    std::uint64_t address() const override { return addr; }
    void setChannel(int c) override { channelNo = c; }
    int channel() const override { return channelNo; }
    void setTimeout(int ms) override { timeoutMs = ms; }
    int timeout() const override { return timeoutMs; }
    bool connect(std::uint64_t radio) override
    {
        connectRadio = radio;
        st = TRfcommState::Connected;
        return true;
    }
    void disconnect() override { st = TRfcommState::Disconnected; }
    TRfcommState state() const override { return st; }
    TRfcommState waitWhileConnecting(int) override { return st; }
    TRfcommError lastError() const override { return TRfcommError::None; }
    std::int64_t write(const std::uint8_t*, std::int64_t n) override
    {
        return st == TRfcommState::Connected ? n : -1;
    }
    void setDataHandler(DataHandler h) override
    {
        std::lock_guard lk(mx);
        data = std::move(h);
    }
    void setConnectHandler(ConnectHandler) override {}
    void setDisconnectHandler(DisconnectHandler) override {}
};

class OneRadio final : public IBtManager {
public:
    QList<TBtRadio> radios() override { return {TBtRadio{0xA0, QStringLiteral("hci0"), true}}; }
    std::optional<TBtRadio> findRadioByAddress(std::uint64_t a) override
    {
        if (a == 0xA0)
            return TBtRadio{0xA0, QStringLiteral("hci0"), true};
        return std::nullopt;
    }
    bool startDiscovery(std::uint64_t, int) override { return false; }
    void stopDiscovery() override {}
    bool isDiscovering() const override { return false; }
    QString remoteName(std::uint64_t, std::uint64_t) const override { return {}; }
    bool requestPairing(std::uint64_t, std::uint64_t) override { return false; }
    bool isPaired(std::uint64_t, std::uint64_t) override { return true; }
};

} // namespace

TEST(RotaryBluetoothLayer, TheRingKeepsOrderAcrossLapsAndDropsABacklogAbove3200)
{
    OneRadio radio;
    auto owned = std::make_unique<ScriptedClient>();
    ScriptedClient* client = owned.get();
    TBTConnection bt(&radio, std::move(owned));
    ASSERT_FALSE(bt.Init());
    EXPECT_EQ(client->channelNo, 0);
    EXPECT_EQ(client->timeoutMs, 20000);

    int n = 0;
    EXPECT_TRUE(bt.IO_GetReadDataCount(n));  // not connected: an error
    EXPECT_TRUE(bt.IO_Connect(rotaryDevice(QStringLiteral("ROTARY 1"), 0x55, 0xB0)));  // no such radio
    ASSERT_FALSE(bt.IO_Connect(rotaryDevice(QStringLiteral("ROTARY 1"), 0x55, 0xA0)));
    EXPECT_EQ(client->addr, 0x55u);
    EXPECT_EQ(client->connectRadio, 0xA0u);

    // Many laps of the 10,000-byte ring in chunks of odd sizes.
    std::uint64_t k = 0, r = 0;
    Bytes out(4000);
    for (int lap = 0; lap < 200; ++lap) {
        Bytes chunk(std::size_t(1 + (lap * 797) % 3200));
        for (auto& b : chunk)
            b = std::uint8_t(k++ * 7);
        client->push(chunk);
        ASSERT_FALSE(bt.IO_GetReadDataCount(n));
        ASSERT_EQ(n, int(chunk.size()));
        int got = 0;
        ASSERT_FALSE(bt.IO_Read(out.data(), n, got));
        ASSERT_EQ(got, n);
        for (int i = 0; i < got; ++i)
            ASSERT_EQ(out[std::size_t(i)], std::uint8_t(r++ * 7));
    }

    // 3,200 pending are kept; 3,201 are dropped and reading goes on with what comes next.
    client->push(Bytes(3200, 1));
    ASSERT_FALSE(bt.IO_GetReadDataCount(n));
    EXPECT_EQ(n, 3200);
    client->push(Bytes(1, 2));
    ASSERT_FALSE(bt.IO_GetReadDataCount(n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(bt.droppedBacklogs(), 1u);
    client->push(Bytes{9, 8});
    ASSERT_FALSE(bt.IO_GetReadDataCount(n));
    ASSERT_EQ(n, 2);
    int got = 0;
    bt.IO_Read(out.data(), 2, got);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(out[1], 8);

    EXPECT_FALSE(bt.IO_Disconnect());
    EXPECT_EQ(client->st.load(), TRfcommState::Disconnected);
    EXPECT_TRUE(bt.IO_Write(out.data(), 2));  // not connected: an error
}
