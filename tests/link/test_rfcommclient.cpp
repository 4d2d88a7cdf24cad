// The real RFCOMM client, headless: its link machinery runs over one end of a
// socketpair (the same descriptor path a kernel RFCOMM socket takes), and a
// connect through the system's stack must end cleanly whether or not this
// machine has Bluetooth.

#include "link/bttransport.h"
#include "platform/bluetooth/rfcommclient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

using namespace zyl;
using namespace std::chrono_literals;

namespace {

// Collects what the client's handlers report, from the client's thread.
struct Recorder {
    std::mutex mx;
    std::condition_variable cv;
    std::vector<std::uint8_t> data;
    std::vector<TRfcommError> connects;
    int disconnects = 0;
    std::thread::id dataThread;

    void attach(IRfcommClient& c)
    {
        c.setDataHandler([this](const std::uint8_t* p, std::int64_t n) {
            std::lock_guard lk(mx);
            data.insert(data.end(), p, p + n);
            dataThread = std::this_thread::get_id();
            cv.notify_all();
        });
        c.setConnectHandler([this](TRfcommError e) {
            std::lock_guard lk(mx);
            connects.push_back(e);
            cv.notify_all();
        });
        c.setDisconnectHandler([this] {
            std::lock_guard lk(mx);
            ++disconnects;
            cv.notify_all();
        });
    }

    template <class Pred>
    bool waitFor(Pred pred, std::chrono::milliseconds limit = 60000ms)
    {
        std::unique_lock lk(mx);
        return cv.wait_for(lk, limit, pred);
    }
};

struct SocketPair {
    int mine = -1;  // handed to the client
    int peer = -1;  // the "device"
    SocketPair()
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) {
            mine = fds[0];
            peer = fds[1];
        }
    }
    ~SocketPair()
    {
        if (peer >= 0)
            ::close(peer);
    }
    void closePeer()
    {
        ::close(peer);
        peer = -1;
    }
};

std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed)
{
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = std::uint8_t(seed + i * 31 + (i >> 9));
    return v;
}

bool writeAll(int fd, const std::vector<std::uint8_t>& v)
{
    std::size_t done = 0;
    while (done < v.size()) {
        const ssize_t r = ::write(fd, v.data() + done, v.size() - done);
        if (r <= 0)
            return false;
        done += std::size_t(r);
    }
    return true;
}

std::vector<std::uint8_t> readExactly(int fd, std::size_t n)
{
    std::vector<std::uint8_t> v(n);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::read(fd, v.data() + done, n - done);
        if (r <= 0)
            break;
        done += std::size_t(r);
    }
    v.resize(done);
    return v;
}

} // namespace

TEST(RfcommClient, ReceivedBytesReachTheDataHandlerInOrderOnTheClientThread)
{
    SocketPair sp;
    ASSERT_GE(sp.mine, 0);
    // The recorder outlives the client: the client's thread calls into it.
    Recorder rec;
    TRfcommClient client;
    rec.attach(client);
    ASSERT_TRUE(client.adoptConnectedSocket(sp.mine));
    EXPECT_EQ(client.state(), TRfcommState::Connected);

    std::vector<std::uint8_t> sent;
    for (std::size_t n : {std::size_t(1), std::size_t(5000), std::size_t(300000), std::size_t(17)}) {
        const auto chunk = pattern(n, std::uint8_t(n));
        ASSERT_TRUE(writeAll(sp.peer, chunk));
        sent.insert(sent.end(), chunk.begin(), chunk.end());
    }
    ASSERT_TRUE(rec.waitFor([&] { return rec.data.size() >= sent.size(); }));
    std::lock_guard lk(rec.mx);
    EXPECT_EQ(rec.data, sent);
    EXPECT_NE(rec.dataThread, std::this_thread::get_id());
    EXPECT_TRUE(rec.connects.empty());  // adopting is no connect
}

TEST(RfcommClient, WriteReturnsWhatTheLinkTook)
{
    SocketPair sp;
    ASSERT_GE(sp.mine, 0);
    TRfcommClient client;
    ASSERT_TRUE(client.adoptConnectedSocket(sp.mine));

    const std::vector<std::uint8_t> frame{0xAA, 0xB0, 0x52, 0, 0, 0, 0, 0xB7};
    EXPECT_EQ(client.write(frame.data(), std::int64_t(frame.size())), 8);
    EXPECT_EQ(readExactly(sp.peer, 8), frame);
    EXPECT_EQ(client.write(frame.data(), 0), 0);

    // A device that takes nothing: the write gives up after its time-out and
    // says how much really went, not what it was asked to send.
    client.setWriteTimeout(150);
    const auto big = pattern(std::size_t(16) << 20, 3);
    const std::int64_t took = client.write(big.data(), std::int64_t(big.size()));
    EXPECT_GT(took, 0);
    EXPECT_LT(took, std::int64_t(big.size()));
}

TEST(RfcommClient, TheDeviceHangingUpEndsTheLink)
{
    SocketPair sp;
    ASSERT_GE(sp.mine, 0);
    // The recorder outlives the client: the client's thread calls into it.
    Recorder rec;
    TRfcommClient client;
    rec.attach(client);
    ASSERT_TRUE(client.adoptConnectedSocket(sp.mine));
    const auto last = pattern(100, 9);
    ASSERT_TRUE(writeAll(sp.peer, last));
    sp.closePeer();

    ASSERT_TRUE(rec.waitFor([&] { return rec.disconnects > 0; }));
    EXPECT_EQ(client.state(), TRfcommState::Disconnected);
    {
        std::lock_guard lk(rec.mx);
        EXPECT_EQ(rec.data, last);  // what came before the hang-up is kept
        EXPECT_EQ(rec.disconnects, 1);
    }
    const std::uint8_t b = 1;
    EXPECT_EQ(client.write(&b, 1), -1);
}

TEST(RfcommClient, DisconnectEndsTheLinkOnceAndTheDeviceSeesIt)
{
    SocketPair sp;
    ASSERT_GE(sp.mine, 0);
    // The recorder outlives the client: the client's thread calls into it.
    Recorder rec;
    TRfcommClient client;
    rec.attach(client);
    ASSERT_TRUE(client.adoptConnectedSocket(sp.mine));
    client.disconnect();
    EXPECT_EQ(client.state(), TRfcommState::Disconnected);
    client.disconnect();
    std::uint8_t b;
    EXPECT_EQ(::read(sp.peer, &b, 1), 0);  // end of file: our side closed
    std::lock_guard lk(rec.mx);
    EXPECT_EQ(rec.disconnects, 1);
    EXPECT_TRUE(rec.connects.empty());
}

TEST(RfcommClient, ConnectRefusesWhatCannotStart)
{
    // The recorder outlives the client: the client's thread calls into it.
    Recorder rec;
    TRfcommClient client;
    rec.attach(client);
    EXPECT_FALSE(client.connect());
    EXPECT_EQ(client.lastError(), TRfcommError::NoAddress);

    client.setAddress(0x001122334455ull);
    for (int ch : {-1, 31}) {
        client.setChannel(ch);
        EXPECT_FALSE(client.connect()) << ch;
        EXPECT_EQ(client.lastError(), TRfcommError::ServiceNotFound);
    }
    client.setChannel(0);

    SocketPair sp;
    ASSERT_GE(sp.mine, 0);
    ASSERT_TRUE(client.adoptConnectedSocket(sp.mine));
    EXPECT_FALSE(client.connect());
    EXPECT_EQ(client.lastError(), TRfcommError::Busy);
    EXPECT_EQ(client.state(), TRfcommState::Connected);
    EXPECT_FALSE(client.adoptConnectedSocket(sp.peer));

    std::lock_guard lk(rec.mx);
    EXPECT_TRUE(rec.connects.empty());
}

// On a machine without Bluetooth the attempt fails at once; with a radio it
// pages a device that is not there and the time-out ends it. Either way it
// ends, once, and leaves the client disconnected.
TEST(RfcommClient, AConnectToAnAbsentDeviceEndsCleanly)
{
    for (int channel : {0, 1}) {
        Recorder rec;
        auto client = std::make_unique<TRfcommClient>();
        rec.attach(*client);
        client->setAddress(0x0002A5F0E1D2ull);
        client->setChannel(channel);
        client->setTimeout(1500);
        const bool started = client->connect();
        const TRfcommState s = client->waitWhileConnecting(60000);
        EXPECT_EQ(s, TRfcommState::Disconnected) << "channel " << channel;
        if (started)
            ASSERT_TRUE(rec.waitFor([&] { return !rec.connects.empty(); })) << "channel " << channel;
        else {
            EXPECT_NE(client->lastError(), TRfcommError::None);
            EXPECT_NE(client->lastError(), TRfcommError::Busy);
        }
        const std::uint8_t b = 0;
        EXPECT_EQ(client->write(&b, 1), -1);
        // Gone, the client calls no handler any more: what it reported is all.
        client.reset();
        std::lock_guard lk(rec.mx);
        if (started) {
            EXPECT_EQ(rec.connects.size(), 1u) << "channel " << channel;
            EXPECT_NE(rec.connects.front(), TRfcommError::None);
        } else {
            EXPECT_TRUE(rec.connects.empty());
        }
    }
}

TEST(RfcommClient, DestroyingAConnectedClientCallsNoHandler)
{
    SocketPair sp;
    ASSERT_GE(sp.mine, 0);
    Recorder rec;
    {
        TRfcommClient client;
        rec.attach(client);
        ASSERT_TRUE(client.adoptConnectedSocket(sp.mine));
    }
    std::uint8_t b;
    EXPECT_EQ(::read(sp.peer, &b, 1), 0);  // the descriptor was closed
    std::lock_guard lk(rec.mx);
    EXPECT_EQ(rec.disconnects, 0);
}

TEST(RfcommClient, TransportOverTheRealClientEndToEnd)
{
    SocketPair sp;
    ASSERT_GE(sp.mine, 0);
    auto owned = std::make_unique<TRfcommClient>();
    TRfcommClient* client = owned.get();
    ASSERT_TRUE(client->adoptConnectedSocket(sp.mine));
    TBtTransport transport(std::move(owned));
    ASSERT_TRUE(transport.open());

    const std::vector<std::uint8_t> reset{0xAA, 0xB0, 0x52, 0, 0, 0, 0, 0xB7};
    EXPECT_EQ(transport.write(reset.data(), 8), 8);
    EXPECT_EQ(readExactly(sp.peer, 8), reset);

    const auto answer = pattern(10000, 77);
    ASSERT_TRUE(writeAll(sp.peer, answer));
    std::vector<std::uint8_t> got;
    std::uint8_t buf[4096];
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (got.size() < answer.size() && std::chrono::steady_clock::now() < deadline) {
        const std::int64_t r = transport.read(buf, sizeof buf);
        ASSERT_GE(r, 0);
        if (r == 0)
            std::this_thread::sleep_for(1ms);
        got.insert(got.end(), buf, buf + r);
    }
    EXPECT_EQ(got, answer);

    sp.closePeer();
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (transport.isOpen() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(transport.isOpen());
    EXPECT_EQ(transport.read(buf, sizeof buf), -1);
    EXPECT_EQ(transport.write(reset.data(), 8), -1);
}
