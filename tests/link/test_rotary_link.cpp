// A whole rotary device link: search through a scripted Bluetooth manager,
// connect, parameters, streamed values, a rotation and a disconnect, over the
// real RFCOMM client whose link is one end of a socket pair; the other end is
// a small device. And the model ending while the device streams.

#include "link/rotary/rotary.h"
#include "platform/bluetooth/btmanager.h"
#include "platform/bluetooth/rfcommclient.h"
#include "tests/support/rotaryfakes.h"
#include "tests/support/socketpairclient.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace zyl;
using namespace zyl::rotary;
using namespace zyl::testsupport;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr quint64 kRadio = 0x00A0B0C0D0E0ull;
constexpr quint64 kRotary = 0x0011223344C1ull;
constexpr quint64 kPhone = 0x0011223344BBull;

// Limits of the waits for a state: the real client and the device's thread
// between them want more time than the scripted layer, and a loaded machine
// more again; only a fault runs into them.
constexpr int kWaitMs = 30000;

// One radio with a phone and a rotary device around it; a discovery ends
// from the event loop, as the system's does.
class TFakeBtManager final : public IBtManager {
public:
    int searches = 0;

    QList<TBtRadio> radios() override { return {TBtRadio{kRadio, QStringLiteral("hci0"), true}}; }
    std::optional<TBtRadio> findRadioByAddress(std::uint64_t a) override
    {
        if (a == kRadio)
            return TBtRadio{kRadio, QStringLiteral("hci0"), true};
        return std::nullopt;
    }
    bool startDiscovery(std::uint64_t radio, int timeLimitMs) override
    {
        if (timeLimitMs < 1 || m_busy || radio != kRadio)
            return false;
        m_busy = true;
        ++searches;
        QTimer::singleShot(30, this, [this] {
            Q_EMIT deviceFound(kRadio, kPhone);
            Q_EMIT deviceFound(kRadio, kRotary);
            m_busy = false;
            Q_EMIT discoveryCompleted(kRadio, true);
            Q_EMIT allDiscoveriesCompleted();
        });
        return true;
    }
    void stopDiscovery() override {}
    bool isDiscovering() const override { return m_busy; }
    QString remoteName(std::uint64_t radio, std::uint64_t device) const override
    {
        if (radio != kRadio)
            return {};
        if (device == kRotary)
            return QStringLiteral("ROTARY 100042");
        if (device == kPhone)
            return QStringLiteral("Phone");
        return {};
    }
    bool requestPairing(std::uint64_t, std::uint64_t) override { return false; }
    bool isPaired(std::uint64_t, std::uint64_t) override { return true; }

private:
    bool m_busy = false;
};

// The real client; a connect to the rotary device's address takes the socket
// pair's end as its link (once), anything else fails as an absent device.
class TSocketPairClient final : public TSocketPairClientBase {
public:
    explicit TSocketPairClient(std::shared_ptr<std::atomic<int>> fd) : m_fd(std::move(fd)) {}

    bool connect(std::uint64_t radio) override
    {
        if (address() != kRotary || radio != kRadio)
            return false;
        const int fd = m_fd->exchange(-1);
        return fd >= 0 && adopt(fd);
    }

private:
    std::shared_ptr<std::atomic<int>> m_fd;
};

// The rotary device at the other end of the socket pair: answers the
// firmware request, acknowledges rotations, streams relative angles while a
// stream is asked for.
class TFakeRotaryDevice {
public:
    explicit TFakeRotaryDevice(int fd, int streamEveryMs = 5) : m_fd(fd), m_every(streamEveryMs) {}
    ~TFakeRotaryDevice()
    {
        stop();
        ::close(m_fd);
    }
    void start()
    {
        m_thread = std::thread([this] { run(); });
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    std::atomic<bool> normalMode{false};
    std::atomic<bool> closed{false};
    std::atomic<int> streamed{0};

    // Commands received in order, with their int32 at byte 3.
    std::vector<std::pair<int, std::int32_t>> commands()
    {
        std::lock_guard lk(m_mx);
        return m_commands;
    }
    bool saw(int rozkaz, std::int32_t value)
    {
        for (const auto& c : commands())
            if (c.first == rozkaz && c.second == value)
                return true;
        return false;
    }

private:
    void send(const Bytes& b)
    {
        std::size_t done = 0;
        while (done < b.size()) {
            const ssize_t r = ::send(m_fd, b.data() + done, b.size() - done, MSG_NOSIGNAL);
            if (r <= 0)
                return;
            done += std::size_t(r);
        }
    }

    void run()
    {
        Bytes in;
        auto lastStream = std::chrono::steady_clock::now();
        double angle = 0.0;
        while (!m_stop.load() && !closed.load()) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 1) > 0) {
                std::uint8_t buf[512];
                const ssize_t r = ::read(m_fd, buf, sizeof buf);
                if (r <= 0) {
                    closed = true;
                    break;
                }
                in.insert(in.end(), buf, buf + r);
            }
            for (;;) {
                if (in.size() >= 2 && in[0] == 0xB1 && in[1] == 0x24) {
                    normalMode = true;
                    in.erase(in.begin(), in.begin() + 2);
                    continue;
                }
                if (in.size() < 16)
                    break;
                if (in[0] != 0xAA || crc8Bitwise(in.data(), 16) != 0) {
                    in.erase(in.begin());
                    continue;
                }
                handle(in.data());
                in.erase(in.begin(), in.begin() + 16);
            }
            const auto now = std::chrono::steady_clock::now();
            if (m_streaming && now - lastStream >= std::chrono::milliseconds(m_every)) {
                lastStream = now;
                angle += 0.5;
                send(positionFrame(6, angle, 80));
                ++streamed;
            }
        }
    }

    void handle(const std::uint8_t* f)
    {
        const int rozkaz = f[2];
        const std::int32_t v = FrameInt32(f, 3);
        {
            std::lock_guard lk(m_mx);
            m_commands.emplace_back(rozkaz, v);
        }
        switch (rozkaz) {
        case 96: send(deviceFrame(0xC1, 96, le32(3200))); break;
        case 17: send(deviceFrame(0xC1, 17)); break;
        case 1: send(positionFrame(1, 5000.0, 80)); break;
        case 6: m_streaming = v > 0; break;
        default: break;
        }
    }

    int m_fd;
    int m_every;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    bool m_streaming = false;
    std::mutex m_mx;
    std::vector<std::pair<int, std::int32_t>> m_commands;
};

struct Rig {
    TFakeBtManager bt;
    std::shared_ptr<std::atomic<int>> hostFd = std::make_shared<std::atomic<int>>(-1);
    std::unique_ptr<TFakeRotaryDevice> device;

    explicit Rig(int streamEveryMs = 5)
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
            return;
        hostFd->store(fds[0]);
        device = std::make_unique<TFakeRotaryDevice>(fds[1], streamEveryMs);
        device->start();
    }
    ~Rig()
    {
        const int fd = hostFd->exchange(-1);
        if (fd >= 0)
            ::close(fd);
    }

    TConnection::TLayerFactory factory()
    {
        return [this]() -> std::unique_ptr<TPhyLayer> {
            auto layer = std::make_unique<TBTConnection>(&bt, std::make_unique<TSocketPairClient>(hostFd));
            if (layer->Init())
                return nullptr;
            return layer;
        };
    }
};

struct CountingObserver final : TObserver {
    std::atomic<int> n{0};
    void Notify(TSubjectBase&) override { ++n; }
};

} // namespace

TEST(RotaryLink, AWholeConnectThroughASocketPair)
{
    Rig rig;
    ASSERT_TRUE(rig.device);
    TRotary r(&rig.bt, rig.factory());
    CountingObserver observer;
    r.AddObserver(&observer);

    QStringList names;
    ASSERT_TRUE(r.Connection().GetAvailableDevices(names));
    EXPECT_EQ(names, QStringList{QStringLiteral("ROTARY 100042")});
    EXPECT_EQ(rig.bt.searches, 1);
    r.Connection().SetDeviceID(names.value(0));
    EXPECT_EQ(r.Connection().SelectedDevice().Fserial_number, 100042);
    ASSERT_TRUE(r.Connect());
    EXPECT_TRUE(r.FConnected());
    ASSERT_TRUE(eventually([&] { return rig.device->normalMode.load(); }, kWaitMs));

    // The parameters; the device answers with version 3.200 and streams.
    r.OnInitParamsTimer();
    ASSERT_TRUE(eventually([&] {
        return r.FirmwareVersion() < 100.0 && observer.n.load() >= 5 && !r.GetValueTimerActive();
    }, kWaitMs));
    EXPECT_DOUBLE_EQ(r.FirmwareVersion(), 3.2);
    EXPECT_TRUE(r.IsInternalAutoRotationAvailable());
    EXPECT_EQ(r.BatteryLevel(), 80);
    EXPECT_GT(r.RelativeValue(), 0.0);
    EXPECT_TRUE(rig.device->saw(6, 20));
    EXPECT_TRUE(rig.device->saw(52, 2));
    r.OnInitParamsTimer();
    EXPECT_FALSE(r.InitParamsTimerActive());

    // A rotation goes out as tenths and comes back acknowledged.
    r.SendFrameThread().ClearRelativeCounters();
    r.RotateByAngle(-1800);
    ASSERT_TRUE(r.RotateAckEvent().wait(kWaitMs));
    EXPECT_TRUE(rig.device->saw(17, -18000));
    EXPECT_EQ(r.SendFrameThread().SendRelativeCounterFrameCounter(), 1u);
    EXPECT_TRUE(eventually([&] { return r.SendFrameThread().RelativeIncrementAckCounter() == 1u; }, kWaitMs));
    r.SendGetAbsolutePosition();
    ASSERT_TRUE(eventually([&] { return r.AbsoluteValue() == 5000.0; }, kWaitMs));

    // The disconnect stops the stream before the link closes.
    ASSERT_TRUE(r.Disconnect());
    EXPECT_FALSE(r.FConnected());
    ASSERT_TRUE(eventually([&] { return rig.device->closed.load(); }, kWaitMs));
    const auto cmds = rig.device->commands();
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds.back(), std::make_pair(6, std::int32_t(0)));
    EXPECT_EQ(r.Connection().LinkLostCount(), 0u);
    r.RemoveObserver(&observer);
}

TEST(RotaryLink, TheModelEndsCleanlyWhileLinkedAndStreaming)
{
    Rig rig(1);
    ASSERT_TRUE(rig.device);
    auto r = std::make_unique<TRotary>(&rig.bt, rig.factory());
    CountingObserver observer;
    r->AddObserver(&observer);
    QStringList names;
    ASSERT_TRUE(r->Connection().GetAvailableDevices(names));
    r->Connection().SetDeviceID(QStringLiteral("ROTARY 100042"));
    ASSERT_TRUE(r->Connect());
    r->SendStartStreamFrame(1);
    ASSERT_TRUE(eventually([&] { return observer.n.load() > 50; }, kWaitMs));

    // The signal thread and a service thread at work meanwhile.
    std::atomic<bool> stop{false};
    std::thread signal([&] {
        r->SetLinkedWithLaser(true);
        double x = 0;
        while (!stop.load()) {
            x = r->GetCompensatedValue(x + 1.0);
            r->AutoRotate(x);
        }
    });
    std::atomic<int> asked{0};
    std::thread service([&] {
        while (!stop.load()) {
            r->SendGetMonitorDataFrame();
            ++asked;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Both at work while more of the stream comes in.
    const int seen = observer.n.load();
    ASSERT_TRUE(eventually([&] { return asked.load() >= 50 && observer.n.load() > seen + 50; }, kWaitMs));
    stop = true;
    signal.join();
    service.join();

    r->RemoveObserver(&observer);
    r.reset();  // still linked, the device still streaming
    ASSERT_TRUE(eventually([&] { return rig.device->closed.load(); }, kWaitMs));
    EXPECT_GT(rig.device->streamed.load(), 50);
}
