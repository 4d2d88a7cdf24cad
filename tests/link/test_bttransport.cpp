// The Bluetooth byte link: chunks from the RFCOMM client go through the
// receive ring to read(), writes return what the client really did, and the
// ring's fall-behind rule shows through. The client is a scripted fake.

#include "link/bttransport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace zyl;

namespace {

// Stands in for the RFCOMM client: a test scripts the outcomes through the public fields and reads
// back what the transport called. Only the state and the handler slot are made for two threads;
// the counters and `written` have no lock, so calls that change them belong on one thread.
class FakeRfcommClient final : public IRfcommClient {
public:
    // Set by the destructor: whether the transport had let go of the handler.
    bool* handlerGoneAtDestruction = nullptr;

    // Tests also assign this directly, which drops the link without a disconnect() call. Atomic
    // because one thread may deliver chunks while another has the transport query the state.
    std::atomic<TRfcommState> st{TRfcommState::Disconnected};
    bool connectStarts = true;
    // connect() sets this at once and nothing moves the state on afterwards, so Connecting here
    // plays an attempt that never finishes.
    TRfcommState stateAfterConnect = TRfcommState::Connected;
    // Other values are returned as they are. A positive one must not exceed the length passed to
    // write(), which copies that many bytes out of the caller's buffer.
    std::int64_t writeResult = -2;  // -2: take everything
    std::vector<std::uint8_t> written;
    int writeCalls = 0;
    int connectCalls = 0;
    int disconnectCalls = 0;
    std::uint64_t connectRadio = 0;
    // Stays -1 until waitWhileConnecting() is called, so a check for more than 4000 also fails
    // when no wait took place.
    int waitedMs = -1;

    // Runs when the transport frees its client. An empty handler at this moment means the
    // transport had already taken its callback back.
    ~FakeRfcommClient() override
    {
        if (handlerGoneAtDestruction)
            *handlerGoneAtDestruction = !m_data;
    }

    // The client's thread delivering a chunk.
    void receive(const std::vector<std::uint8_t>& bytes) { receive(bytes.data(), std::int64_t(bytes.size())); }
    // The lock is held throughout the callback, so a handler cannot be swapped in the middle of a
    // delivery. The mutex is not recursive: a handler that called setDataHandler() from here would
    // deadlock. With no handler set the bytes are dropped.
    void receive(const std::uint8_t* p, std::int64_t n)
    {
        std::lock_guard lk(m_mx);
        if (m_data)
            m_data(p, n);
    }

    void setAddress(std::uint64_t a) override { m_address = a; }
    std::uint64_t address() const override { return m_address; }
    void setChannel(int c) override { m_channel = c; }
    int channel() const override { return m_channel; }
    void setTimeout(int ms) override { m_timeout = ms; }
    int timeout() const override { return m_timeout; }

    // The radio is noted before the refusal, so a refused attempt can be checked for it too. A
    // refusal leaves the state as it was.
    bool connect(std::uint64_t radio) override
    {
        ++connectCalls;
        connectRadio = radio;
        if (!connectStarts)
            return false;
        st = stateAfterConnect;
        return true;
    }
    void disconnect() override
    {
        ++disconnectCalls;
        st = TRfcommState::Disconnected;
    }
    TRfcommState state() const override { return st; }
    // Returns at once instead of sleeping, so tests with timeouts of seconds take no real time.
    TRfcommState waitWhileConnecting(int ms) override
    {
        waitedMs = ms;
        return st;
    }
    TRfcommError lastError() const override { return TRfcommError::None; }

    std::int64_t write(const std::uint8_t* data, std::int64_t n) override
    {
        ++writeCalls;
        // With a result of 3 and a frame of 8 bytes, the first 3 bytes are recorded and 3 is
        // returned; -1 records nothing and is passed on as the failure.
        const std::int64_t took = writeResult == -2 ? n : writeResult;
        if (took > 0)
            written.insert(written.end(), data, data + took);
        return took;
    }

    // Waits for a delivery in progress, so once this returns the previous handler is no longer
    // running and what it used may be destroyed.
    void setDataHandler(DataHandler h) override
    {
        std::lock_guard lk(m_mx);
        m_data = std::move(h);
    }
    void setConnectHandler(ConnectHandler) override {}
    void setDisconnectHandler(DisconnectHandler) override {}

private:
    std::mutex m_mx;
    DataHandler m_data;
    std::uint64_t m_address = 0;
    int m_channel = 0;
    int m_timeout = 10000;
};

// The transport owns the client; `fake` is a borrowed pointer that dangles as soon as the
// transport is destroyed.
struct Link {
    FakeRfcommClient* fake;
    std::unique_ptr<TBtTransport> transport;
};

Link makeLink(TRfcommState initial = TRfcommState::Connected)
{
    auto client = std::make_unique<FakeRfcommClient>();
    // Taken before the move below, which leaves `client` null. The state is likewise set first, so
    // the transport is built on a client already in it.
    FakeRfcommClient* fake = client.get();
    fake->st = initial;
    return {fake, std::make_unique<TBtTransport>(std::move(client))};
}

// Byte k of the test stream.
std::uint8_t streamByte(std::uint64_t k)
{
    // The second term changes the pattern from one 256-byte block to the next: byte 0 is 0 and
    // byte 256 is 7. One lap of the 60,000-byte ring further on, byte 60000 is 134, so a stale
    // byte from the lap before shows up as wrong.
    return std::uint8_t((k * 131u + (k >> 8) * 7u) & 0xFF);
}

// `n` must not be negative: the cast to size_t would ask for an enormous vector.
std::vector<std::uint8_t> streamBytes(std::uint64_t from, std::int64_t n)
{
    std::vector<std::uint8_t> v(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        v[std::size_t(i)] = streamByte(from + std::uint64_t(i));
    return v;
}

} // namespace

TEST(BtTransport, ChunksOfAnySizeComeOutInOrderAcrossManyRingLaps)
{
    struct Case {
        std::vector<std::int64_t> chunks;  // repeated until `total`
        std::int64_t readPiece;
    };
    const Case cases[] = {
        {{1}, 1},
        {{7, 1, 4096, 13}, 1000},
        {{TBtRing::MaxBacklog}, 5000},    // the largest chunk that is never dropped
        {{9999, 1, 2047, 12288}, 65536},  // sizes that land the write position everywhere
    };
    for (const Case& c : cases) {
        Link l = makeLink();
        ASSERT_TRUE(l.transport->open());
        // Single bytes go round the ring just once, to keep that case short; the other cases pass
        // its end four times.
        const std::int64_t total = c.chunks.size() == 1 && c.chunks[0] == 1 ? 70000 : 250000;
        std::uint64_t sent = 0;
        std::vector<std::uint8_t> got;
        std::vector<std::uint8_t> buf(std::size_t(c.readPiece));
        for (std::size_t i = 0; std::int64_t(sent) < total; ++i) {
            const std::int64_t n = c.chunks[i % c.chunks.size()];
            l.fake->receive(streamBytes(sent, n));
            sent += std::uint64_t(n);
            // The previous chunk was read to the end, so exactly this one is pending, and the
            // backlog never grows beyond one chunk.
            ASSERT_EQ(l.transport->bytesAvailable(), n);
            std::int64_t r;
            while ((r = l.transport->read(buf.data(), c.readPiece)) > 0)
                got.insert(got.end(), buf.begin(), buf.begin() + r);
            ASSERT_EQ(r, 0);
        }
        // Compared up to `sent`, not `total`, since whole chunks overshoot: 21 chunks of 12,288
        // make 258,048 bytes.
        EXPECT_EQ(got, streamBytes(0, std::int64_t(sent))) << "read piece " << c.readPiece;
        EXPECT_EQ(l.transport->skips(), 0u);
    }
}

TEST(BtTransport, ProducerThreadAndReaderThreadMeetWithoutLoss)
{
    Link l = makeLink();
    ASSERT_TRUE(l.transport->open());
    constexpr std::int64_t kTotal = 3'000'000;
    std::atomic<bool> producerDone{false};
    std::thread producer([&] {
        std::mt19937 rng(7);
        std::uniform_int_distribution<std::int64_t> size(1, 3000);
        std::int64_t sent = 0;
        while (sent < kTotal) {
            // Keep the backlog well inside the ring's limit: this test is
            // about order and completeness, not about falling behind.
            while (l.transport->bytesAvailable() > 8000)
                std::this_thread::yield();
            // At most 3000 bytes on top of at most 8000 pending gives 11,000, below the 12,288 at
            // which the reader still keeps its backlog. The minimum makes the last chunk end
            // exactly at kTotal.
            const std::int64_t n = std::min(size(rng), kTotal - sent);
            l.fake->receive(streamBytes(std::uint64_t(sent), n));
            sent += n;
        }
        // Set after the last delivery, so a reader that sees it knows that no more bytes will
        // come.
        producerDone = true;
    });
    std::vector<std::uint8_t> got;
    got.reserve(std::size_t(kTotal));
    std::uint8_t buf[1500];
    while (std::int64_t(got.size()) < kTotal) {
        const std::int64_t r = l.transport->read(buf, sizeof buf);
        ASSERT_GE(r, 0);
        got.insert(got.end(), buf, buf + r);
        // The way out if bytes were lost, as the size would then never reach kTotal. The pending
        // count is asked for after the flag because a last chunk may arrive between the empty read
        // and the flag.
        if (r == 0 && producerDone && l.transport->bytesAvailable() == 0)
            break;
    }
    producer.join();
    EXPECT_EQ(l.transport->skips(), 0u);
    ASSERT_EQ(std::int64_t(got.size()), kTotal);
    EXPECT_EQ(got, streamBytes(0, kTotal));
}

TEST(BtTransport, AReaderTooFarBehindLosesTheBacklogAndGoesOn)
{
    Link l = makeLink();
    ASSERT_TRUE(l.transport->open());
    std::vector<std::uint8_t> buf(100000);

    // Exactly the backlog limit is still read.
    l.fake->receive(streamBytes(0, TBtRing::MaxBacklog));
    EXPECT_EQ(l.transport->read(buf.data(), std::int64_t(buf.size())), TBtRing::MaxBacklog);
    EXPECT_EQ(l.transport->skips(), 0u);

    // One byte more, in two chunks, and the reader starts over.
    l.fake->receive(streamBytes(0, 5000));
    // 5000 + 7289 = 12,289 pending bytes: the limit applies to the sum of unread chunks, not to a
    // single one.
    l.fake->receive(streamBytes(5000, TBtRing::MaxBacklog - 5000 + 1));
    // Falling behind is reported as 0 bytes, not as the -1 of a dead link; only skips() tells it
    // from an idle link.
    EXPECT_EQ(l.transport->read(buf.data(), std::int64_t(buf.size())), 0);
    EXPECT_EQ(l.transport->skips(), 1u);
    EXPECT_EQ(l.transport->bytesAvailable(), 0);

    const std::vector<std::uint8_t> next = streamBytes(777, 5);
    l.fake->receive(next);
    ASSERT_EQ(l.transport->read(buf.data(), std::int64_t(buf.size())), 5);
    EXPECT_TRUE(std::equal(next.begin(), next.end(), buf.begin()));

    // A chunk longer than the whole ring is dropped the same way.
    l.fake->receive(streamBytes(0, TBtRing::Size + 10000));
    EXPECT_EQ(l.transport->read(buf.data(), std::int64_t(buf.size())), 0);
    EXPECT_EQ(l.transport->skips(), 2u);
    l.fake->receive(next);
    EXPECT_EQ(l.transport->read(buf.data(), std::int64_t(buf.size())), 5);
}

TEST(BtTransport, WriteReturnsWhatTheClientDidAndFailsWhileTheLinkIsDown)
{
    const std::vector<std::uint8_t> frame{0xAA, 0xB0, 0x52, 0, 0, 0, 0, 0xB7};
    struct Case {
        TRfcommState state;
        std::int64_t clientResult;  // -2: all
        std::int64_t expected;
        int clientCalls;
    };
    const Case cases[] = {
        {TRfcommState::Connected, -2, 8, 1},
        {TRfcommState::Connected, 3, 3, 1},     // the link took only part of it
        {TRfcommState::Connected, -1, -1, 1},   // the link failed
        {TRfcommState::Disconnected, -2, -1, 0},
        {TRfcommState::Connecting, -2, -1, 0},
        {TRfcommState::Disconnecting, -2, -1, 0},
    };
    for (const Case& c : cases) {
        Link l = makeLink(c.state);
        l.fake->writeResult = c.clientResult;
        // No open() is needed here: the client's state alone decides. When it is not Connected,
        // the count of 0 calls below shows that the transport refuses by itself.
        EXPECT_EQ(l.transport->write(frame.data(), std::int64_t(frame.size())), c.expected)
            << "state " << int(c.state) << " client result " << c.clientResult;
        EXPECT_EQ(l.fake->writeCalls, c.clientCalls);
        // Guards the iterator arithmetic: with an expected -1, begin() - 1 would be invalid.
        if (c.expected > 0) {
            EXPECT_EQ(l.fake->written, std::vector<std::uint8_t>(frame.begin(), frame.begin() + c.expected));
        }
    }
}

TEST(BtTransport, AfterTheLinkDropsWhatCameIsStillReadThenReadFails)
{
    Link l = makeLink();
    ASSERT_TRUE(l.transport->open());
    std::uint8_t buf[16];
    EXPECT_EQ(l.transport->read(buf, sizeof buf), 0);  // up, nothing came
    l.fake->receive(streamBytes(0, 10));
    // The link drops without close(), so the 10 bytes already in the ring remain readable: 4, then
    // 6, and only then -1.
    l.fake->st = TRfcommState::Disconnected;
    EXPECT_FALSE(l.transport->isOpen());
    EXPECT_EQ(l.transport->read(buf, 4), 4);
    EXPECT_EQ(l.transport->read(buf, sizeof buf), 6);
    // The second read put stream bytes 4 to 9 at the start of the buffer, so index 5 holds the
    // last one.
    EXPECT_EQ(buf[5], streamByte(9));
    EXPECT_EQ(l.transport->read(buf, sizeof buf), -1);
}

TEST(BtTransport, OpenTakesAConnectedClientAndReadsOnlyWhatComesAfter)
{
    Link l = makeLink(TRfcommState::Connected);
    l.fake->receive(streamBytes(0, 300));  // before the reader started
    ASSERT_TRUE(l.transport->open());
    EXPECT_EQ(l.fake->connectCalls, 0);
    // open() starts the reader at the current write position, so the 300 earlier bytes do not
    // count as pending.
    EXPECT_EQ(l.transport->bytesAvailable(), 0);
    l.fake->receive(streamBytes(300, 2));
    std::uint8_t buf[8];
    ASSERT_EQ(l.transport->read(buf, sizeof buf), 2);
    EXPECT_EQ(buf[0], streamByte(300));
}

TEST(BtTransport, OpenConnectsThroughTheChosenRadioAndWaitsLongerThanTheClientTimeout)
{
    struct Case {
        TRfcommState initial;
        bool connectStarts;
        TRfcommState afterConnect;
        bool opened;
        int connectCalls;
    };
    const Case cases[] = {
        {TRfcommState::Disconnected, true, TRfcommState::Connected, true, 1},
        {TRfcommState::Disconnected, false, TRfcommState::Connected, false, 1},     // refused at once
        {TRfcommState::Disconnected, true, TRfcommState::Connecting, false, 1},     // never finished
        {TRfcommState::Disconnected, true, TRfcommState::Disconnected, false, 1},   // failed
        {TRfcommState::Connecting, true, TRfcommState::Connected, false, 0},        // joins, still connecting
        {TRfcommState::Disconnecting, true, TRfcommState::Connected, false, 0},
    };
    for (const Case& c : cases) {
        Link l = makeLink(c.initial);
        l.fake->connectStarts = c.connectStarts;
        l.fake->stateAfterConnect = c.afterConnect;
        l.fake->setTimeout(4000);
        l.transport->setRadio(0x00A0B0C0D0E0ull);
        EXPECT_EQ(l.transport->open(), c.opened) << "initial " << int(c.initial);
        EXPECT_EQ(l.fake->connectCalls, c.connectCalls);
        if (c.connectCalls > 0) {
            EXPECT_EQ(l.fake->connectRadio, 0x00A0B0C0D0E0ull);
        }
        // A wait is expected only where an attempt is under way, whether started here or joined. A
        // refused connect() and a client that is disconnecting leave nothing to wait for.
        if (c.connectStarts && c.initial != TRfcommState::Disconnecting) {
            EXPECT_GT(l.fake->waitedMs, 4000);
        }
        EXPECT_EQ(l.transport->isOpen(), c.opened);
    }
}

TEST(BtTransport, PurgeDropsUnreadInputAndCloseDisconnects)
{
    Link l = makeLink();
    ASSERT_TRUE(l.transport->open());
    l.fake->receive(streamBytes(0, 500));
    EXPECT_TRUE(l.transport->purge(true, false));
    EXPECT_EQ(l.transport->bytesAvailable(), 0);
    l.fake->receive(streamBytes(500, 3));
    EXPECT_TRUE(l.transport->purge(false, true));  // output only: input stays
    std::uint8_t buf[8];
    ASSERT_EQ(l.transport->read(buf, sizeof buf), 3);
    // Byte 500, not byte 0: the first purge removed the earlier input and the second left these
    // three alone.
    EXPECT_EQ(buf[0], streamByte(500));

    l.transport->close();
    EXPECT_EQ(l.fake->disconnectCalls, 1);
    EXPECT_FALSE(l.transport->isOpen());
    EXPECT_EQ(l.transport->write(buf, 1), -1);
}

TEST(BtTransport, ObserverSeesEachChunkAfterItIsInTheRing)
{
    Link l = makeLink();
    ASSERT_TRUE(l.transport->open());
    std::vector<std::int64_t> sizes;
    std::vector<std::int64_t> availableThen;
    // Called within receive(), on the delivering thread and with the fake's lock held, so it must
    // not change the data handler.
    l.transport->setReceiveObserver([&](std::int64_t n) {
        sizes.push_back(n);
        availableThen.push_back(l.transport->bytesAvailable());
    });
    l.fake->receive(streamBytes(0, 8));
    l.fake->receive(streamBytes(8, 1));
    EXPECT_EQ(sizes, (std::vector<std::int64_t>{8, 1}));
    // Nothing is read in between, so the counts add up to 8 and 9; an observer called before the
    // ring write would see 0 and 8.
    EXPECT_EQ(availableThen, (std::vector<std::int64_t>{8, 9}));
}

TEST(BtTransport, LetsGoOfTheClientHandlerBeforeTheRingGoes)
{
    // Declared outside the inner block because the fake's destructor writes to it when the link
    // goes out of scope.
    bool handlerGone = false;
    {
        Link l = makeLink();
        l.fake->handlerGoneAtDestruction = &handlerGone;
        l.fake->receive(streamBytes(0, 3));
    }
    EXPECT_TRUE(handlerGone);
}
