// The electronic level: its line decoder (whole lines only, cut and run-on
// lines skipped, a full buffer without a line end cut back, '.' whatever the
// locale), its receive ring, and the whole link through a socket pair
// standing in for RFCOMM: search, connect, angles, zeroing, reconnect,
// disconnect, a lost link and shutdown while linked.

#include "core/global.h"
#include "core/mathunit.h"
#include "link/clock.h"
#include "link/rotary/levellink.h"
#include "tests/support/globalstate.h"
#include "tests/support/socketpairclient.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>

#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <locale>
#include <map>
#include <stdexcept>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace zyl;
using namespace zyl::tiltor;
using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// An angle line: ':' 'L', filler, mode at 15, units at 17, value at 19..24,
// filler, LF at 29.
std::string angleLine(char mode, char units, const std::string& value6)
{
    std::string l = ":L 01 02 03 04 ";  // 0..14
    l += mode;                          // 15
    l += ' ';
    l += units;                         // 17
    l += ' ';
    l += value6;                        // 19..24
    l += " 00 ";                        // 25..28
    l += '\n';                          // 29
    return l;
}

// A status line: temperature at 19..21, voltage at 23..25, LF at 30.
std::string statusLine() { return ":M 01 02 03 04 05  025 3.6    \n"; }

TLevelLineBuffer decoded(const std::string& stream)
{
    TLevelLineBuffer b;
    const Bytes s = bytesOf(stream);
    b.feed(s.data(), s.size());
    return b;
}

// ---------------------------------------------------------------- lines

TEST(LevelLine, LayoutOfTheTestLines)
{
    EXPECT_EQ(angleLine('2', '1', "000123").size(), std::size_t(AngleLineSize));
    EXPECT_EQ(statusLine().size(), std::size_t(StatusLineSize));
}

TEST(LevelLine, AngleValueScaling)
{
    struct Case {
        char mode, units;
        const char* value;
        double expected;
    } cases[] = {
        {'2', '1', "000123", 123.0},
        {'1', '1', "000123", 12.3},
        {'1', '0', "000123", uRad2Sek(123.0)},
        {'2', '0', "000123", uRad2Sek(1230.0)},
        {'2', '1', "-00123", -123.0},
        {'2', '1', "+12.50", 12.5},
        {'2', '1', " 12.5 ", 12.5},
        {'3', '1', "-1.234", -0.1234},
    };
    for (const Case& c : cases) {
        const Bytes l = bytesOf(angleLine(c.mode, c.units, c.value));
        int consumed = -1;
        double angle = 0.0;
        EXPECT_EQ(TReadTiltorFrame::Dekoduj(l.data(), int(l.size()), consumed, angle), TLineKind::Angle)
            << c.value;
        EXPECT_EQ(consumed, AngleLineSize);
        EXPECT_NEAR(angle, c.expected, 1e-9) << c.mode << c.units << c.value;
    }
}

TEST(LevelLine, UnreadableFieldsGiveNoAngle)
{
    struct Case {
        char mode, units;
        const char* value;
    } cases[] = {
        {'2', '1', "1,2345"}, {'2', '1', "abcdef"}, {'2', '1', "      "}, {'2', '1', "12 345"},
        {'2', '1', "--1234"}, {'2', '1', "1e5   "}, {'x', '1', "000123"}, {'2', ' ', "000123"},
        {'2', '1', "   nan"}, {'2', '1', "   inf"},
    };
    for (const Case& c : cases) {
        const Bytes l = bytesOf(angleLine(c.mode, c.units, c.value));
        int consumed = -1;
        double angle = 42.0;
        EXPECT_EQ(TReadTiltorFrame::Dekoduj(l.data(), int(l.size()), consumed, angle), TLineKind::BadValue)
            << c.mode << c.units << c.value;
        EXPECT_EQ(consumed, AngleLineSize);
        EXPECT_EQ(angle, 42.0);
    }
}

// A ',' locale in C++ and in Qt changes nothing: the level writes '.'.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(LevelLine, DecimalPointWhateverTheLocale)
{
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    const QLocale qtBefore;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const TLevelLineBuffer dot = decoded(angleLine('2', '1', "012.25"));
    const TLevelLineBuffer comma = decoded(angleLine('2', '1', "012,25"));
    QLocale::setDefault(qtBefore);
    std::locale::global(before);

    ASSERT_TRUE(dot.lastAngle().has_value());
    EXPECT_DOUBLE_EQ(*dot.lastAngle(), 12.25);
    EXPECT_FALSE(comma.lastAngle().has_value());
    EXPECT_EQ(comma.counts().badValues, 1u);
}

// ---------------------------------------------------------------- streams

TEST(LevelStream, LineSplitOverTwoReadsIsDecodedOnceWhenItsEndArrives)
{
    const std::string line = angleLine('2', '1', "000321");
    for (std::size_t cut = 1; cut < line.size(); ++cut) {
        TLevelLineBuffer b;
        const Bytes first = bytesOf("xy" + line.substr(0, cut));
        b.feed(first.data(), first.size());
        EXPECT_FALSE(b.lastAngle().has_value()) << cut;
        EXPECT_EQ(b.carried(), int(cut)) << cut;  // from the ':' on
        const Bytes rest = bytesOf(line.substr(cut));
        b.feed(rest.data(), rest.size());
        ASSERT_TRUE(b.lastAngle().has_value()) << cut;
        EXPECT_DOUBLE_EQ(*b.lastAngle(), 321.0);
        EXPECT_EQ(b.counts().angleLines, 1u) << cut;
        EXPECT_EQ(b.counts().skippedBytes, 2u) << cut;
        EXPECT_EQ(b.carried(), 0) << cut;
    }
}

TEST(LevelStream, WrongLengthLinesAreSkippedToTheirEndAndCounted)
{
    const std::string good = angleLine('2', '1', "000777");
    std::string overlong = angleLine('2', '1', "000111");
    overlong.insert(20, "9");  // the value shifted by one byte: LF at 30
    std::string shortLine = angleLine('2', '1', "000222");
    shortLine.erase(5, 1);     // a byte lost: LF at 28
    std::string statusLong = statusLine();
    statusLong.insert(3, "x");

    struct Case {
        const char* name;
        std::string stream;
        std::uint64_t malformed, angles, status, other;
        double lastAngle;
    } cases[] = {
        {"short angle line", shortLine + good, 1, 1, 0, 0, 777.0},
        {"overlong angle line", overlong + good, 1, 1, 0, 0, 777.0},
        {"very short, under ten bytes", ":L12\n" + good, 1, 1, 0, 0, 777.0},
        {"status line", statusLine() + good, 0, 1, 1, 0, 777.0},
        {"status line of an angle's length", ":M" + std::string(27, ' ') + "\n" + good, 1, 1, 0, 0, 777.0},
        {"overlong status line", statusLong + good, 1, 1, 0, 0, 777.0},
        {"other line", ":X anything at all\n" + good, 0, 1, 0, 1, 777.0},
        {"empty line", ":\n" + good, 0, 1, 0, 1, 777.0},
        {"angle after an angle", good + angleLine('1', '1', "000050"), 0, 2, 0, 0, 5.0},
    };
    for (const Case& c : cases) {
        const TLevelLineBuffer b = decoded(c.stream);
        EXPECT_EQ(b.counts().malformedLines, c.malformed) << c.name;
        EXPECT_EQ(b.counts().angleLines, c.angles) << c.name;
        EXPECT_EQ(b.counts().statusLines, c.status) << c.name;
        EXPECT_EQ(b.counts().otherLines, c.other) << c.name;
        ASSERT_TRUE(b.lastAngle().has_value()) << c.name;
        EXPECT_DOUBLE_EQ(*b.lastAngle(), c.lastAngle) << c.name;
        EXPECT_EQ(b.carried(), 0) << c.name;
    }
}

TEST(LevelStream, ShortLineCutByALostLineEndIsNotReadAcrossTheNextLine)
{
    // The first line lost its LF: it runs into the second, whose LF ends an
    // overlong line. No value may be read from either at a wrong offset.
    std::string cut = angleLine('2', '1', "000999");
    cut.pop_back();
    const TLevelLineBuffer b = decoded(cut + angleLine('2', '1', "000444") + angleLine('2', '1', "000555"));
    EXPECT_EQ(b.counts().malformedLines, 1u);
    EXPECT_EQ(b.counts().angleLines, 1u);
    EXPECT_DOUBLE_EQ(*b.lastAngle(), 555.0);
}

TEST(LevelStream, GarbageBetweenLinesCostsOnlyItsBytes)
{
    const std::string garbage = std::string("\x00\xff\x10 L123\nM", 11);
    const TLevelLineBuffer b =
        decoded(garbage + angleLine('2', '1', "000001") + garbage + angleLine('2', '1', "000002") + garbage);
    EXPECT_EQ(b.counts().angleLines, 2u);
    EXPECT_EQ(b.counts().skippedBytes, 3 * garbage.size());
    EXPECT_DOUBLE_EQ(*b.lastAngle(), 2.0);
}

TEST(LevelStream, FullBufferWithoutLineEndIsCutBackToTheNextLineStart)
{
    // A line start and then nothing but noise: the buffer fills without LF.
    {
        TLevelLineBuffer b;
        const Bytes noise = bytesOf(":L" + std::string(2000, 'x'));
        b.feed(noise.data(), noise.size());
        EXPECT_GE(b.counts().fullBufferDrops, 1u);
        EXPECT_GT(b.room(), 0);
        const Bytes good = bytesOf(angleLine('2', '1', "000008"));
        b.feed(good.data(), good.size());
        ASSERT_TRUE(b.lastAngle().has_value());
        EXPECT_DOUBLE_EQ(*b.lastAngle(), 8.0);
    }
    // A later ':' in the full buffer is where a line may begin: kept.
    {
        TLevelLineBuffer b;
        const std::string line = angleLine('2', '1', "000009");
        const Bytes noise = bytesOf(":L" + std::string(TLevelLineBuffer::Size - 2 - 10, 'x') + line.substr(0, 10));
        ASSERT_EQ(noise.size(), std::size_t(TLevelLineBuffer::Size));
        b.feed(noise.data(), noise.size());
        EXPECT_EQ(b.counts().fullBufferDrops, 1u);
        EXPECT_EQ(b.carried(), 10);
        const Bytes rest = bytesOf(line.substr(10));
        b.feed(rest.data(), rest.size());
        ASSERT_TRUE(b.lastAngle().has_value());
        EXPECT_DOUBLE_EQ(*b.lastAngle(), 9.0);
    }
}

// ---------------------------------------------------------------- ring

TEST(LevelRing, WrapsAndDropsABacklogAboveItsLimit)
{
    TLevelReceiveRing ring;
    Bytes chunk(3000);
    for (std::size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = std::uint8_t(i * 7);
    Bytes out(4000);
    // Around the ring a few times: bytes come back in order.
    for (int lap = 0; lap < 8; ++lap) {
        ring.write(chunk.data(), std::int64_t(chunk.size()));
        ASSERT_EQ(ring.pending(), 3000);
        ASSERT_EQ(ring.read(out.data(), 4000), 3000);
        ASSERT_TRUE(std::equal(chunk.begin(), chunk.end(), out.begin())) << lap;
    }
    ring.write(chunk.data(), 3000);
    ring.write(chunk.data(), 201);  // 3,201 behind
    EXPECT_EQ(ring.pending(), 0);
    EXPECT_EQ(ring.drops(), 1u);
    ring.write(chunk.data(), 10);
    EXPECT_EQ(ring.read(out.data(), 4000), 10);
}

// ---------------------------------------------------------------- the whole link

constexpr std::uint64_t kRadio = 0x00AABBCCDD01;
constexpr std::uint64_t kLevel = 0x0011223344A1;
constexpr std::uint64_t kLevel2 = 0x0011223344A2;
constexpr std::uint64_t kPhone = 0x0011223344F0;

class TFakeManager final : public IBtManager {
public:
    struct Device {
        std::uint64_t address;
        QString name;
    };
    QList<Device> devices;
    bool completes = true;
    int searches = 0;
    int stops = 0;

    QList<TBtRadio> radios() override { return {TBtRadio{kRadio, QStringLiteral("hci0"), true}}; }
    std::optional<TBtRadio> findRadioByAddress(std::uint64_t a) override
    {
        if (a == kRadio)
            return TBtRadio{kRadio, QStringLiteral("hci0"), true};
        return std::nullopt;
    }
    bool startDiscovery(std::uint64_t radio, int) override
    {
        ++searches;
        m_running = true;
        QMetaObject::invokeMethod(
            this,
            [this, radio] {
                for (const Device& d : devices)
                    Q_EMIT deviceFound(radio, d.address);
                if (!completes)
                    return;
                m_running = false;
                Q_EMIT discoveryCompleted(radio, true);
                Q_EMIT allDiscoveriesCompleted();
            },
            Qt::QueuedConnection);
        return true;
    }
    void stopDiscovery() override
    {
        ++stops;
        m_running = false;
    }
    bool isDiscovering() const override { return m_running; }
    QString remoteName(std::uint64_t, std::uint64_t device) const override
    {
        QString name;
        for (const Device& d : devices)
            if (d.address == device)
                name = d.name;
        return name;
    }
    bool requestPairing(std::uint64_t, std::uint64_t) override { return false; }
    bool isPaired(std::uint64_t, std::uint64_t) override { return false; }

private:
    bool m_running = false;
};

// One end of a socket pair per reachable level: the other end is the level.
struct TSockets {
    std::mutex mx;
    std::map<std::uint64_t, std::deque<int>> free;  // device -> our ends
    std::atomic<int> connects{0};
    std::uint64_t lastAddress = 0;
    std::uint64_t lastRadio = 0;
    int channel = -1;

    ~TSockets()
    {
        for (auto& [a, q] : free)
            for (int fd : q)
                ::close(fd);
    }
};

// The real RFCOMM client running a socket pair's end as its link.
class TSocketPairClient final : public testsupport::TSocketPairClientBase {
public:
    explicit TSocketPairClient(TSockets& s) : m_s(s) {}

    void setChannel(int channel) override
    {
        m_s.channel = channel;
        testsupport::TSocketPairClientBase::setChannel(channel);
    }
    bool connect(std::uint64_t radio) override
    {
        std::lock_guard lk(m_s.mx);
        ++m_s.connects;
        m_s.lastAddress = address();
        m_s.lastRadio = radio;
        auto& q = m_s.free[address()];
        if (q.empty())
            return false;  // out of reach
        const int fd = q.front();
        if (!adopt(fd))
            return false;
        q.pop_front();
        return true;
    }

private:
    TSockets& m_s;
};

// The level at the other end: answers "?L" with an angle line in two
// pieces, zeroes on "!Z", and remembers what it was sent.
class TFakeLevel {
public:
    explicit TFakeLevel(int fd, std::string value = "000123") : m_fd(fd), m_value(std::move(value))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~TFakeLevel()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    // The level switched off: the link sees its end.
    void hangUp() { ::shutdown(m_fd, SHUT_RDWR); }
    void setAnswering(bool on) { m_answering = on; }
    std::string received()
    {
        std::lock_guard lk(m_mx);
        return m_received;
    }
    bool sawEnd() const { return m_eof.load(); }

private:
    void run()
    {
        const int fd = m_fd;
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char buf[256];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) {
                m_eof = true;
                return;
            }
            std::string value;
            {
                std::lock_guard lk(m_mx);
                m_received.append(buf, std::size_t(n));
                if (m_received.find("!Z\n", m_zeroSeen) != std::string::npos) {
                    m_zeroSeen = m_received.size();
                    m_value = "000000";
                }
                value = m_value;
            }
            if (!m_answering || std::string(buf, std::size_t(n)).find("?L\n") == std::string::npos)
                continue;
            // Noise, then the line cut in two writes.
            const std::string line = "~~" + angleLine('2', '1', value);
            (void)!::send(fd, line.data(), 17, MSG_NOSIGNAL);
            std::this_thread::sleep_for(2ms);
            (void)!::send(fd, line.data() + 17, line.size() - 17, MSG_NOSIGNAL);
        }
    }

    std::mutex m_mx;
    int m_fd;
    std::string m_value;
    std::string m_received;
    std::size_t m_zeroSeen = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_eof{false};
    std::atomic<bool> m_answering{true};
    std::thread m_thread;
};

template <class Pred>
bool processUntil(Pred pred, std::chrono::milliseconds limit = 30000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class LevelLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        globals.set(IsTiltorConnected, false);
        globals.set(IsTiltorMeasurement, false);
        globals.set(TiltorError, false);
        globals.set(TiltorAngleInSek, 0.0);
        globals.set(old_dlugosc_podstawki, 0.0);
        manager.devices = {{kPhone, QStringLiteral("Phone")},
                           {kLevel, QStringLiteral("Level 000123")},
                           {0x0011223344B0, QStringLiteral("level 000555")},
                           {kLevel2, QStringLiteral("Level 000124")}};
        link = makeLink();
    }
    void TearDown() override { link.reset(); }

    std::unique_ptr<TLevelLink> makeLink()
    {
        auto l = std::make_unique<TLevelLink>(
            &manager, TLevelLink::bluetoothChannels(&manager, [this] { return std::make_unique<TSocketPairClient>(sockets); }),
            nullptr);
        l->setBaseLengthHooks([this] { return baseLength; }, [this](double v) { baseLength = v; });
        return l;
    }

    // A level in reach at `address`; returns its end.
    std::unique_ptr<TFakeLevel> level(std::uint64_t address, std::string value = "000123")
    {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        {
            std::lock_guard lk(sockets.mx);
            sockets.free[address].push_back(fds[0]);
        }
        return std::make_unique<TFakeLevel>(fds[1], std::move(value));
    }

    QStringList search()
    {
        QStringList names;
        bool done = false;
        QObject ctx;
        QObject::connect(link.get(), &TLevelLink::searchFinished, &ctx, [&](const QStringList& n) {
            names = n;
            done = true;
        });
        EXPECT_TRUE(link->StartSearch());
        EXPECT_TRUE(processUntil([&] { return done; }));
        return names;
    }

    testsupport::TGlobalState globals;
    TFakeManager manager;
    TSockets sockets;
    double baseLength = 100.0;
    std::unique_ptr<TLevelLink> link;
};

TEST_F(LevelLink, SearchListsOnlyLevelsAndSelectsTheLastOfEqualNames)
{
    manager.devices.push_back({0x0011223344A9, QStringLiteral("Level 000123")});
    EXPECT_EQ(search(), (QStringList{QStringLiteral("Level 000123"), QStringLiteral("Level 000124"),
                                     QStringLiteral("Level 000123")}));
    const TDevices_ID_List list = link->connection().Devices_List();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].Fserial_number, 123);
    EXPECT_EQ(list[0].Fbt_radio, kRadio);
    EXPECT_EQ(list[0].Fbt_address, kLevel);
    ASSERT_TRUE(link->connection().SetDeviceID(QStringLiteral("Level 000123")));
    EXPECT_EQ(link->connection().SelectedDevice().Fbt_address, 0x0011223344A9u);
    EXPECT_FALSE(link->connection().SetDeviceID(QStringLiteral("Level 999999")));
    EXPECT_EQ(link->connection().SelectedDevice().Fbt_address, 0x0011223344A9u);
}

TEST_F(LevelLink, SearchEndsAtItsTimeLimitWhenDiscoveryNeverCompletes)
{
    manager.completes = false;
    link->setSearchLimitMs(200);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(search(), (QStringList{QStringLiteral("Level 000123"), QStringLiteral("Level 000124")}));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 190ms);
    EXPECT_EQ(manager.stops, 1);
    EXPECT_FALSE(link->searching());
}

TEST(LevelSerial, LastSixCharactersOfTheName)
{
    EXPECT_EQ(GetSerialNumber(QStringLiteral("Level 000123")), 123);
    EXPECT_EQ(GetSerialNumber(QStringLiteral("123456")), 123456);
    EXPECT_EQ(GetSerialNumber(QStringLiteral("12345")), 0);
    EXPECT_EQ(GetSerialNumber(QStringLiteral("Level AB0123")), 0);
}

TEST_F(LevelLink, WholeConnectReadsAnglesZeroesAndDisconnects)
{
    auto device = level(kLevel, "000321");
    search();
    ASSERT_TRUE(link->Connect(QStringLiteral("Level 000123")));
    EXPECT_EQ(sockets.lastAddress, kLevel);
    EXPECT_EQ(sockets.lastRadio, kRadio);
    EXPECT_EQ(sockets.channel, 0);  // the serial-port service
    EXPECT_TRUE(IsTiltorConnected.load());
    EXPECT_TRUE(link->polling());
    EXPECT_TRUE(link->reader().Running());
    EXPECT_EQ(baseLength, LevelBaseLengthMm);
    EXPECT_EQ(old_dlugosc_podstawki, 100.0);

    // The poll asks, the level answers in pieces, the reader publishes.
    ASSERT_TRUE(processUntil([] { return TiltorAngleInSek.load() == 321.0; }));
    EXPECT_EQ(device->received().substr(0, 3), "?L\n");
    EXPECT_FALSE(TiltorError.load());
    EXPECT_EQ(link->reader().Counts().malformedLines, 0u);
    EXPECT_GT(link->reader().Counts().skippedBytes, 0u);  // the noise before each line

    ASSERT_TRUE(link->Zero());
    ASSERT_TRUE(processUntil([] { return TiltorAngleInSek.load() == 0.0; }));
    EXPECT_NE(device->received().find("!Z\n"), std::string::npos);

    IsTiltorMeasurement = true;
    EXPECT_TRUE(link->Disconnect());
    EXPECT_FALSE(link->polling());
    EXPECT_FALSE(link->reader().Running());
    EXPECT_FALSE(IsTiltorConnected.load());
    EXPECT_FALSE(IsTiltorMeasurement.load());
    EXPECT_EQ(baseLength, 100.0);
    EXPECT_TRUE(processUntil([&] { return device->sawEnd(); }));
    EXPECT_FALSE(link->Zero());
}

TEST_F(LevelLink, ConnectFailureChangesNothing)
{
    search();
    // No socket for the level: out of reach.
    EXPECT_FALSE(link->Connect(QStringLiteral("Level 000123")));
    EXPECT_EQ(sockets.connects.load(), 1);
    EXPECT_FALSE(link->Connect(QStringLiteral("Not listed")));
    EXPECT_EQ(sockets.connects.load(), 1);
    EXPECT_FALSE(IsTiltorConnected.load());
    EXPECT_FALSE(link->polling());
    EXPECT_FALSE(link->reader().Running());
    EXPECT_EQ(baseLength, 100.0);
    EXPECT_TRUE(link->Disconnect());
    EXPECT_EQ(baseLength, 100.0);
}

TEST_F(LevelLink, ReconnectJoinsTheOldReaderAndKeepsTheFirstBaseLength)
{
    auto first = level(kLevel, "000111");
    auto second = level(kLevel2, "000222");
    search();

    // Runs on the reader threads: which reader (numbered by its first pass)
    // made each pass.
    std::mutex mx;
    std::vector<int> passes;
    static std::atomic<int> readers{0};
    readers = 0;
    const_cast<TReadTiltorFrameThread&>(link->reader()).setPassHook([&] {
        thread_local int reader = 0;
        if (reader == 0)
            reader = ++readers;
        std::lock_guard lk(mx);
        passes.push_back(reader);
    });

    ASSERT_TRUE(link->Connect(QStringLiteral("Level 000123")));
    ASSERT_TRUE(processUntil([] { return TiltorAngleInSek.load() == 111.0; }));
    // The same level again: the link is kept, the reader is a new one.
    ASSERT_TRUE(link->Connect(QStringLiteral("Level 000123")));
    EXPECT_EQ(sockets.connects.load(), 1);
    ASSERT_TRUE(processUntil([] { return readers.load() == 2; }));
    baseLength = 170.0;  // the operator's change while linked is not what comes back
    // Another level: the first link ends.
    ASSERT_TRUE(link->Connect(QStringLiteral("Level 000124")));
    EXPECT_EQ(sockets.connects.load(), 2);
    EXPECT_TRUE(processUntil([&] { return first->sawEnd(); }));
    ASSERT_TRUE(processUntil([] { return TiltorAngleInSek.load() == 222.0; }));
    EXPECT_EQ(link->reader().Starts(), 3u);

    EXPECT_TRUE(link->Disconnect());
    EXPECT_EQ(baseLength, 100.0);
    EXPECT_EQ(old_dlugosc_podstawki, 100.0);
    // Each reader ran alone: once the next one ran, no earlier one did.
    std::lock_guard lk(mx);
    EXPECT_EQ(readers.load(), 3);
    EXPECT_TRUE(std::is_sorted(passes.begin(), passes.end()));
}

TEST_F(LevelLink, LostLevelStopsThePollAndDisconnectStillRestores)
{
    auto device = level(kLevel);
    search();
    bool lost = false;
    QObject ctx;
    QObject::connect(link.get(), &TLevelLink::levelLost, &ctx, [&] { lost = true; });
    ASSERT_TRUE(link->Connect(QStringLiteral("Level 000123")));
    ASSERT_TRUE(processUntil([] { return TiltorAngleInSek.load() == 123.0; }));
    IsTiltorMeasurement = true;

    device->hangUp();
    // The poll and the reader each find the end on their own, in either
    // order: the poll may stop before the reader's next pass.
    ASSERT_TRUE(processUntil([&] { return lost && !link->polling() && link->reader().Error(); }));
    EXPECT_TRUE(TiltorError.load());
    EXPECT_FALSE(IsTiltorConnected.load());
    EXPECT_FALSE(IsTiltorMeasurement.load());
    // The reader stays (it never ends on its own) but sleeps.
    EXPECT_TRUE(link->reader().Running());
    // Over four more passes a busy loop takes a few milliseconds, a sleeping
    // one an idle wait for each but the one it may have been in already.
    const auto before = link->reader().Passes();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(processUntil([&] { return link->reader().Passes() - before >= 4; }, 60000ms));
    const auto idleWaits = (std::chrono::steady_clock::now() - start) / std::chrono::milliseconds(TReadTiltorFrameThread::IdleWaitMs);
    EXPECT_LE(link->reader().Passes() - before, 2u + std::uint64_t(idleWaits));

    EXPECT_TRUE(link->Disconnect());
    EXPECT_FALSE(link->reader().Running());
    EXPECT_EQ(baseLength, 100.0);
}

TEST_F(LevelLink, ReaderSleepsWhileTheLevelIsSilent)
{
    auto device = level(kLevel);
    device->setAnswering(false);
    search();
    ASSERT_TRUE(link->Connect(QStringLiteral("Level 000123")));
    const auto polls = [&] {
        const std::string r = device->received();
        std::size_t n = 0;
        for (auto at = r.find("?L\n"); at != std::string::npos; at = r.find("?L\n", at + 1))
            ++n;
        return n;
    };
    // Counted from the first poll on (the connect's own wakes lie before),
    // over three more polls the level leaves unanswered: a 3 ms loop would
    // pass about a hundred times, a sleeping reader once per idle wait at
    // most, however long the machine takes for them.
    ASSERT_TRUE(processUntil([&] { return polls() >= 1; }));
    const auto before = link->reader().Passes();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(processUntil([&] { return polls() >= 4; }));
    const auto idleWaits = (std::chrono::steady_clock::now() - start) / std::chrono::milliseconds(TReadTiltorFrameThread::IdleWaitMs);
    EXPECT_LE(link->reader().Passes() - before, 2u + std::uint64_t(idleWaits));
    EXPECT_FALSE(TiltorError.load());
}

TEST_F(LevelLink, ExceptionInTheReaderIsCountedReportedAndTheLoopGoesOn)
{
    auto device = level(kLevel, "000042");
    search();
    std::atomic<int> pass{0};
    const_cast<TReadTiltorFrameThread&>(link->reader()).setPassHook([&] {
        if (++pass == 1)
            throw std::runtime_error("test fault");
    });
    ASSERT_TRUE(link->Connect(QStringLiteral("Level 000123")));
    ASSERT_TRUE(processUntil([&] { return link->reader().Exceptions() == 1; }));
    EXPECT_TRUE(TiltorError.load());  // reported as a failed read
    // TiltorError stops the poll at its next tick, as a failed read does.
    ASSERT_TRUE(processUntil([&] { return !link->polling(); }));
    // The reader goes on: what the level sends is still read.
    EXPECT_TRUE(link->reader().Running());
    const Bytes ask = bytesOf("?L\n");
    ASSERT_TRUE(link->connection().Send(ask.data(), 3));
    EXPECT_TRUE(processUntil([] { return TiltorAngleInSek.load() == 42.0; }));
    EXPECT_EQ(link->reader().Exceptions(), 1u);
    EXPECT_TRUE(link->Disconnect());
}

TEST_F(LevelLink, ShutdownWhileLinkedEndsReaderAndLink)
{
    auto device = level(kLevel, "000077");
    search();
    ASSERT_TRUE(link->Connect(QStringLiteral("Level 000123")));
    ASSERT_TRUE(processUntil([] { return TiltorAngleInSek.load() == 77.0; }));
    link.reset();  // polling, reading, linked
    EXPECT_FALSE(IsTiltorConnected.load());
    EXPECT_TRUE(processUntil([&] { return device->sawEnd(); }));
    // The hooks are not called on the way out.
    EXPECT_EQ(baseLength, LevelBaseLengthMm);
}

TEST_F(LevelLink, ConnectionReconnectPausesInLinkTimeAndReportsTheOutcome)
{
    TFakeClock clock;
    setLinkClock(&clock);
    struct Restore {
        ~Restore() { setLinkClock(nullptr); }
    } restore;
    auto first = level(kLevel);
    search();
    TConnection& c = link->connection();
    ASSERT_TRUE(c.SetDeviceID(QStringLiteral("Level 000123")));
    ASSERT_TRUE(c.Connect());
    // No second end for the level: the reconnect cannot link it again.
    const auto t0 = clock.nowMs();
    EXPECT_FALSE(c.Reconnect());
    EXPECT_GE(clock.nowMs() - t0, TConnection::ReconnectPauseMs);
    EXPECT_FALSE(c.IsConnected());
    EXPECT_TRUE(processUntil([&] { return first->sawEnd(); }));
    // With one, it does.
    auto again = level(kLevel);
    EXPECT_TRUE(c.Reconnect());
    EXPECT_TRUE(c.IsConnected());
    EXPECT_TRUE(c.CheckConnection());
}

} // namespace
