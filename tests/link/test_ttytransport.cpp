// The tty link against a pty pair: the master end plays the far side.

#include "link/ttytransport.h"

#include "tests/support/pty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace zyl {
namespace {

using testsupport::PtyPair;
using testsupport::waitUntil;

using Bytes = std::vector<std::uint8_t>;


Bytes allByteValues()
{
    Bytes b(256);
    std::iota(b.begin(), b.end(), std::uint8_t(0));
    return b;
}

class TtyTransportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty.ok()) << "no pty available"; }

    PtyPair pty;
};

// Every byte value crosses unchanged both ways: no CR/LF mapping, no flow
// control characters eaten, no signals from ^C; the line runs at the rate
// asked for.
TEST_F(TtyTransportTest, BytesPassUnchangedBothWays)
{
    TTtyTransport t(pty.slave(), 3000000);
    ASSERT_TRUE(t.open()) << t.errorString().toStdString();
    EXPECT_TRUE(t.isOpen());

    termios tio{};
    ASSERT_EQ(tcgetattr(pty.master(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B3000000));
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));

    const Bytes all = allByteValues();
    EXPECT_EQ(t.write(all.data(), std::int64_t(all.size())), 256);
    EXPECT_EQ(pty.receive(256, 30000), all);

    ASSERT_TRUE(pty.send(all));
    ASSERT_TRUE(waitUntil([&] { return t.bytesAvailable() == 256; })) << t.bytesAvailable();
    Bytes got(256);
    EXPECT_EQ(t.read(got.data(), 100), 100);
    EXPECT_EQ(t.bytesAvailable(), 156);  // a short read leaves the rest
    EXPECT_EQ(t.read(got.data() + 100, 1000), 156);
    EXPECT_EQ(got, all);
    EXPECT_EQ(t.bytesAvailable(), 0);
}

// A read hands over what is there and never waits for more: nothing there
// gives 0, three bytes there give three for a request of sixteen.
TEST_F(TtyTransportTest, ReadHandsOverWhatIsThere)
{
    TTtyTransport t(pty.slave());
    ASSERT_TRUE(t.open());
    std::uint8_t b[16];
    EXPECT_EQ(t.read(b, sizeof b), 0);
    ASSERT_TRUE(pty.send({4, 5, 6}));
    ASSERT_TRUE(waitUntil([&] { return t.bytesAvailable() == 3; }, 60000));
    EXPECT_EQ(t.read(b, sizeof b), 3);
    EXPECT_EQ(Bytes(b, b + 3), (Bytes{4, 5, 6}));
    EXPECT_EQ(t.read(b, sizeof b), 0);
}

TEST_F(TtyTransportTest, PurgeDropsUnreadInputOnly)
{
    TTtyTransport t(pty.slave());
    ASSERT_TRUE(t.open());
    ASSERT_TRUE(pty.send(Bytes(10, 0x55)));
    ASSERT_TRUE(waitUntil([&] { return t.bytesAvailable() == 10; }));

    EXPECT_TRUE(t.purge(true, false));
    EXPECT_EQ(t.bytesAvailable(), 0);
    std::uint8_t b[16];
    EXPECT_EQ(t.read(b, sizeof b), 0);

    // What comes after the purge is kept, and the line still sends.
    ASSERT_TRUE(pty.send({1, 2, 3}));
    ASSERT_TRUE(waitUntil([&] { return t.bytesAvailable() == 3; }));
    EXPECT_EQ(t.read(b, sizeof b), 3);
    EXPECT_EQ(Bytes(b, b + 3), (Bytes{1, 2, 3}));
    const Bytes out{0xAA, 0xB0};
    EXPECT_EQ(t.write(out.data(), 2), 2);
    EXPECT_EQ(pty.receive(2, 30000), out);
}

// A failed read ends the line only when the descriptor says so (or when it
// keeps failing with no byte between): the toolkit's code does not tell a
// read that found nothing from a device that is gone.
TEST(TtyReadFailure, TheDescriptorDecides)
{
    struct Case {
        const char* name;
        QSerialPort::SerialPortError error;
        short revents;
        int inARow;
        bool ends;
    };
    const Case cases[] = {
        {"read error, line readable", QSerialPort::ReadError, POLLIN, 1, false},
        {"read error, nothing to read", QSerialPort::ReadError, 0, 1, false},
        {"lost resource (stale EAGAIN), line readable", QSerialPort::ResourceError, POLLIN, 1, false},
        {"lost resource, nothing to read", QSerialPort::ResourceError, 0, 1, false},
        {"hung up", QSerialPort::ResourceError, POLLIN | POLLHUP, 1, true},
        {"descriptor error", QSerialPort::ReadError, POLLERR, 1, true},
        {"no descriptor", QSerialPort::ResourceError, POLLNVAL, 1, true},
        {"the 100th in a row", QSerialPort::ReadError, POLLIN, 100, false},
        {"the 101st in a row", QSerialPort::ReadError, POLLIN, 101, true},
        {"a write error is not the reader's", QSerialPort::WriteError, POLLHUP, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TtyReadFailureEndsTheLine(c.error, c.revents, c.inARow), c.ends) << c.name;
}

// A purge while the far end sends (the head streams, or answers the reset)
// can drop input the port was about to read, so that read finds nothing.
// That is no lost line: the port stays open, takes what comes next and
// still sends. The purges go on until one has met a read that way.
TEST_F(TtyTransportTest, APurgeMeetingAReadLeavesTheLineOpen)
{
    TTtyTransport t(pty.slave(), 3000000);
    ASSERT_TRUE(t.open());
    std::atomic<bool> sending{true};
    std::thread head([&] {
        const Bytes chunk(64, 0x55);
        while (sending.load()) {
            pty.send(chunk);
            std::this_thread::sleep_for(std::chrono::microseconds(200));  // a head's pace
        }
    });
    auto lineLives = [&] {
        std::uint8_t probe = 0;
        return !t.port().failed() && t.read(&probe, 0) >= 0;
    };
    long purges = 0;
    while (t.port().passingReadErrors() == 0 && lineLives() && purges < 1000000) {
        t.purge(true, false);
        ++purges;
    }
    sending = false;
    head.join();
    if (lineLives() && t.port().passingReadErrors() == 0)
        GTEST_SKIP() << "no purge met a read in " << purges << " purges";
    ASSERT_TRUE(lineLives()) << "after " << purges << " purges: " << t.errorString().toStdString();

    // No purge since: what the far end sends now still arrives.
    const Bytes marker{1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(pty.send(marker));
    Bytes got;
    EXPECT_TRUE(waitUntil([&] {
        std::uint8_t b[512];
        const std::int64_t n = t.read(b, sizeof b);
        got.insert(got.end(), b, b + std::max<std::int64_t>(n, 0));
        return got.size() >= marker.size() && Bytes(got.end() - 8, got.end()) == marker;
    }, 60000));
    const Bytes out{0xAA, 0xB0};
    EXPECT_EQ(t.write(out.data(), 2), 2);
    EXPECT_TRUE(lineLives());
}

TEST_F(TtyTransportTest, ClosedPortTakesNothingAndReopens)
{
    TTtyTransport t(pty.slave());
    ASSERT_TRUE(t.open());
    ASSERT_TRUE(pty.send({9, 9, 9}));
    ASSERT_TRUE(waitUntil([&] { return t.bytesAvailable() == 3; }));
    t.close();

    EXPECT_FALSE(t.isOpen());
    const Bytes out{1, 2, 3, 4};
    EXPECT_EQ(t.write(out.data(), 4), -1);
    std::uint8_t b[8];
    EXPECT_EQ(t.read(b, sizeof b), -1);
    EXPECT_EQ(t.bytesAvailable(), 0);  // unread input went with the close
    EXPECT_TRUE(pty.receive(1, 100).empty());

    ASSERT_TRUE(t.open());
    EXPECT_EQ(t.bytesAvailable(), 0);
    EXPECT_EQ(t.write(out.data(), 4), 4);
    EXPECT_EQ(pty.receive(4, 30000), out);
    ASSERT_TRUE(pty.send({7, 8}));
    ASSERT_TRUE(waitUntil([&] { return t.bytesAvailable() == 2; }));
    EXPECT_EQ(t.read(b, sizeof b), 2);
    EXPECT_EQ(b[0], 7);
    EXPECT_EQ(b[1], 8);
}

TEST_F(TtyTransportTest, FailedOpenLeavesNothingOpen)
{
    TTtyTransport t(QStringLiteral("/dev/zyl-no-such-tty"));
    EXPECT_FALSE(t.open());
    EXPECT_FALSE(t.isOpen());
    EXPECT_FALSE(t.errorString().isEmpty());
    const std::uint8_t b[2] = {1, 2};
    EXPECT_EQ(t.write(b, 2), -1);
    EXPECT_FALSE(t.purge(true, true));
}

// The far end going away (an unplugged adapter) shows as a failed read, not
// as a quiet line.
TEST_F(TtyTransportTest, LostLineIsReported)
{
    TTtyTransport t(pty.slave());
    ASSERT_TRUE(t.open());
    pty.closeMaster();
    std::uint8_t b[8];
    EXPECT_TRUE(waitUntil([&] { return t.read(b, sizeof b) == -1; }));
    const std::uint8_t out[2] = {1, 2};
    EXPECT_EQ(t.write(out, 2), -1);
}

} // namespace
} // namespace zyl
