// The reference rotary table: its reply lines, its commands and the serial
// link against a scripted table on a pty.

#include "link/clock.h"
#include "link/reftable/oldrotary.h"
#include "link/reftable/reftableline.h"

#include "tests/support/pty.h"
#include "tests/support/notingclock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <termios.h>

namespace zyl {
namespace {

using testsupport::PtyPair;
using testsupport::waitUntil;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// ---------------------------------------------------------------- reply lines

struct LineCase {
    const char* name;
    std::string input;
    std::vector<int> steps;  // reported, in order
    int pending;             // bytes kept for the next read
};

class ReferenceLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReferenceLineTest, DecodesWhatIsComplete)
{
    const LineCase& c = GetParam();
    TReferenceLineBuffer b;
    const Bytes in = bytes(c.input);
    ASSERT_EQ(b.append(in.data(), int(in.size())), int(in.size()));
    std::vector<int> got;
    b.decode([&](int s) { got.push_back(s); });
    EXPECT_EQ(got, c.steps);
    EXPECT_EQ(b.pending(), c.pending);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReferenceLineTest,
    ::testing::Values(
        LineCase{"Position", "01023\r\n", {23}, 0},
        LineCase{"OtherType", "02123\r\n", {}, 0},
        LineCase{"TypeOnly", "01\r\n", {}, 0},
        LineCase{"TooFewDigits", "0123\r\n", {}, 0},
        LineCase{"NotDigits", "01x2a\r\n", {}, 0},
        LineCase{"DigitLikeBytes", "01:;<\r\n", {}, 0},
        LineCase{"PastLastStep", "01072\r\n", {}, 0},
        LineCase{"LastStep", "01071\r\n", {71}, 0},
        LineCase{"LongerLine", "01 step 005\r\n", {5}, 0},
        LineCase{"NoiseAround", "xx\xff 01004\r\nzz01005\r\n\n", {4, 5}, 0},
        LineCase{"StrayStartBeforeLine", "0\r\n01005\r\n", {5}, 0},
        LineCase{"CrWithoutLf", "01007\r01008\r\n", {8}, 0},
        LineCase{"UnfinishedKept", "01003\r\n0100", {3}, 4},
        LineCase{"CrLfSplit", "01009\r", {}, 6},
        // Sixty bytes from a line start and no CR LF: dropped a byte at a
        // time until fifty remain.
        LineCase{"NeverEnding", std::string(60, '0'), {}, 50},
        LineCase{"NeverEndingText", "0" + std::string(59, 'x'), {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReferenceLineBuffer, SplitLineDecodedOnceComplete)
{
    TReferenceLineBuffer b;
    std::vector<int> got;
    auto feed = [&](const std::string& s) {
        const Bytes in = bytes(s);
        b.append(in.data(), int(in.size()));
        b.decode([&](int st) { got.push_back(st); });
    };
    feed("0");
    feed("10");
    feed("17\r");
    EXPECT_TRUE(got.empty());
    feed("\n01018\r\n");
    EXPECT_EQ(got, (std::vector<int>{17, 18}));
    EXPECT_EQ(b.pending(), 0);
}

TEST(ReferenceLineBuffer, TakesNoMoreThanItsFreeSpace)
{
    TReferenceLineBuffer b;
    const Bytes flood(3000, '7');
    EXPECT_EQ(b.append(flood.data(), int(flood.size())), TReferenceLineBuffer::Size);
    EXPECT_EQ(b.freeSpace(), 0);
    EXPECT_EQ(b.append(flood.data(), 10), 0);
    b.commit(50);  // a read that claims more than it had room for
    EXPECT_EQ(b.pending(), TReferenceLineBuffer::Size);
    b.decode({});
    EXPECT_EQ(b.pending(), 0);  // none of it can start a line
}

TEST(ReferenceTableCommands, StepIsReducedIntoTheTable)
{
    const std::map<int, const char*> cases{{-1, "A71"}, {72, "A00"},  {5, "A05"},   {0, "A00"},
                                           {71, "A71"}, {143, "A71"}, {-73, "A71"}, {-72, "A00"}};
    for (const auto& [step, text] : cases)
        EXPECT_EQ(TOldRotary::StepCommand(step), QByteArray(text)) << step;
}

// ---------------------------------------------------------------- the table on a pty

// The far side: reads commands ending in CR and answers each with
// "01ddd" CR LF after a delay; steps in `refused` get no answer. Replies are
// written in two pieces with noise before them.
class ScriptedTable {
public:
    explicit ScriptedTable(PtyPair& pty) : m_pty(pty)
    {
        m_thread = std::thread([this] { loop(); });
    }
    ~ScriptedTable()
    {
        m_quit = true;
        m_thread.join();
    }

    void refuse(int step) { m_refused.store(step); }
    std::vector<std::string> commands()
    {
        std::lock_guard lk(m_mx);
        return m_commands;
    }
    std::string raw()
    {
        std::lock_guard lk(m_mx);
        return m_raw;
    }

private:
    void loop()
    {
        std::string line;
        while (!m_quit) {
            const Bytes in = m_pty.receive(64, 20);
            for (std::uint8_t c : in) {
                {
                    std::lock_guard lk(m_mx);
                    m_raw.push_back(char(c));
                }
                if (c != '\r') {
                    line.push_back(char(c));
                    continue;
                }
                {
                    std::lock_guard lk(m_mx);
                    m_commands.push_back(line);
                }
                answer(line);
                line.clear();
            }
        }
    }
    void answer(const std::string& cmd)
    {
        int step = -1;
        if (cmd == "H")
            step = 0;
        else if (cmd.size() == 3 && cmd[0] == 'A')
            step = std::stoi(cmd.substr(1));
        if (step < 0 || step == m_refused.load())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        char reply[16];
        std::snprintf(reply, sizeof reply, "01%03d\r\n", step);
        m_pty.send(bytes("\x07noise 0"));  // a stray "0" that never becomes a line
        m_pty.send(bytes(std::string("\r\n") + std::string(reply, 3)));
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        m_pty.send(bytes(reply + 3));
    }

    PtyPair& m_pty;
    std::atomic<bool> m_quit{false};
    std::atomic<int> m_refused{-1};
    std::mutex m_mx;
    std::vector<std::string> m_commands;
    std::string m_raw;
    std::thread m_thread;
};

class OldRotaryPtyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty->ok()) << "no pty available"; }

    TReferenceTableLinks links()
    {
        TReferenceTableLinks l;
        l.listPorts = [this] {
            std::lock_guard lk(m_mx);
            return m_ports;
        };
        return l;
    }
    void listPort(const QString& p)
    {
        std::lock_guard lk(m_mx);
        m_ports = {QStringLiteral("/dev/ttyS-none"), p};
    }
    bool connect(TOldRotary& t, const QString& path)
    {
        listPort(path);
        QStringList names;
        t.GetAvailableDevices(names);
        t.SetDeviceID(path);
        return t.Connect();
    }

    std::unique_ptr<PtyPair> pty = std::make_unique<PtyPair>();
    std::mutex m_mx;
    QStringList m_ports;
};

TEST_F(OldRotaryPtyTest, ConnectsAtTheTableLineSettingsAndFollowsItsReplies)
{
    ScriptedTable table(*pty);
    TOldRotary t(links());
    EXPECT_FALSE(t.Connect());  // nothing selected
    ASSERT_TRUE(connect(t, pty->slave())) << t.LastError().toStdString();
    EXPECT_TRUE(t.isConnected());

    const termios tio = pty->lineSettings();
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B3000000));
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & PARENB, tcflag_t(0));
    EXPECT_EQ(tio.c_cflag & CSTOPB, tcflag_t(0));

    ASSERT_TRUE(t.SetRotaryPosition(5));
    EXPECT_TRUE(waitUntil([&] { return t.GetActualRotaryPosition() == 5; }));
    ASSERT_TRUE(t.SetRotaryPosition(-1));
    EXPECT_TRUE(waitUntil([&] { return t.GetActualRotaryPosition() == 71; }));
    ASSERT_TRUE(t.GoToHomePosition());
    EXPECT_TRUE(waitUntil([&] { return t.GetActualRotaryPosition() == 0; }));

    // A step the table refuses (it has the command and says nothing) leaves
    // the last reported one.
    table.refuse(13);
    ASSERT_TRUE(t.SetRotaryPosition(13));
    ASSERT_TRUE(waitUntil([&] { return table.commands().size() == 4; }, 60000));
    EXPECT_EQ(t.GetActualRotaryPosition(), 0);

    EXPECT_EQ(table.commands(), (std::vector<std::string>{"A05", "A71", "H", "A13"}));
}

TEST_F(OldRotaryPtyTest, CommandsFromSeveralThreadsNeverInterleave)
{
    ScriptedTable table(*pty);
    // The table's clock stands still until the posts are in, then runs on
    // (five milliseconds a real millisecond) until the table goes.
    TFakeClock clock(0, true);
    std::atomic<bool> flowing{false};
    std::jthread ticker([&](std::stop_token st) {
        while (!st.stop_requested()) {
            if (flowing.load())
                clock.advance(5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    TReferenceTableLinks l = links();
    l.clock = &clock;
    TOldRotary t(l);
    ASSERT_TRUE(connect(t, pty->slave()));
    std::vector<std::thread> senders;
    for (int k = 0; k < 3; ++k)
        senders.emplace_back([&t, k] {
            for (int i = 0; i < 3; ++i)
                t.SetRotaryPosition(10 * k + i);
        });
    // A sender has its command out and waits out the gap after it, holding
    // the line while the clock stands still: the main thread posts meanwhile
    // and never waits for the gap (it would wait here for ever).
    ASSERT_TRUE(waitUntil([&] { return table.commands().size() == 1; }, 60000));
    EXPECT_TRUE(t.PostStep(40));
    EXPECT_TRUE(t.PostHome());
    flowing = true;
    for (auto& s : senders)
        s.join();
    // Eleven commands, each followed by its gap before the next one.
    ASSERT_TRUE(waitUntil([&] { return table.commands().size() == 11; }, 60000));
    EXPECT_GE(clock.nowMs(), 10 * TOldRotary::CommandGapMs);
    const std::vector<std::string> cmds = table.commands();
    std::multiset<std::string> all(cmds.begin(), cmds.end());
    EXPECT_EQ(all, (std::multiset<std::string>{"A00", "A01", "A02", "A10", "A11", "A12", "A20", "A21", "A22", "A40",
                                               "H"}));
    // Posted commands keep their order.
    EXPECT_LT(std::find(cmds.begin(), cmds.end(), "A40"), std::find(cmds.begin(), cmds.end(), "H"));
}

TEST_F(OldRotaryPtyTest, LostPortShowsAndOpensAgain)
{
    TOldRotary t(links());
    {
        ScriptedTable table(*pty);
        ASSERT_TRUE(connect(t, pty->slave()));
        ASSERT_TRUE(t.SetRotaryPosition(7));
        ASSERT_TRUE(waitUntil([&] { return t.GetActualRotaryPosition() == 7; }));
    }
    pty->closeMaster();  // the table's cable is pulled
    EXPECT_TRUE(waitUntil([&] { return t.LinkLost(); })) << "a dead port still reads as linked";
    EXPECT_FALSE(t.isConnected());
    EXPECT_FALSE(t.SetRotaryPosition(8));
    EXPECT_EQ(t.GetActualRotaryPosition(), 7);  // the last report stays

    // The table comes back on a new port: search, connect, it answers.
    pty = std::make_unique<PtyPair>();
    ASSERT_TRUE(pty->ok());
    ScriptedTable table(*pty);
    ASSERT_TRUE(connect(t, pty->slave())) << t.LastError().toStdString();
    EXPECT_FALSE(t.LinkLost());
    ASSERT_TRUE(t.SetRotaryPosition(9));
    EXPECT_TRUE(waitUntil([&] { return t.GetActualRotaryPosition() == 9; }));
}

TEST_F(OldRotaryPtyTest, DisconnectEndsReadingAndSending)
{
    ScriptedTable table(*pty);
    testsupport::TNotingClock clock;
    TReferenceTableLinks l = links();
    l.clock = &clock;
    TOldRotary t(l);
    ASSERT_TRUE(connect(t, pty->slave()));
    ASSERT_TRUE(t.SetRotaryPosition(3));
    ASSERT_TRUE(waitUntil([&] { return t.GetActualRotaryPosition() == 3; }));
    const std::set<pid_t> readers = clock.otherThreads();
    ASSERT_FALSE(readers.empty());
    EXPECT_TRUE(t.Disconnect());
    EXPECT_FALSE(t.isConnected());
    EXPECT_FALSE(t.SetRotaryPosition(4));
    // The reader has ended: what the table sends now is read by no one.
    for (const pid_t reader : readers)
        EXPECT_TRUE(testsupport::waitUntilGone(reader)) << reader;
    pty->send(bytes("01006\r\n"));
    EXPECT_EQ(t.GetActualRotaryPosition(), 3);
    // (With the port closed the pty echoes what the table sends itself.)
    const std::vector<std::string> cmds = table.commands();
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds.front(), "A03");
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "A04"), 0);
}

// A port that does not open (or refuses the speed) is a connection error;
// a name that is not listed is never selected.
TEST(OldRotary, PortThatDoesNotOpenIsAnError)
{
    struct Refusing final : IByteTransport {
        bool open() override { return false; }
        void close() override {}
        bool isOpen() const override { return false; }
        int64_t write(const uint8_t*, int64_t) override { return -1; }
        int64_t bytesAvailable() override { return 0; }
        int64_t read(uint8_t*, int64_t) override { return -1; }
        bool purge(bool, bool) override { return true; }
    };
    TReferenceTableLinks l;
    l.listPorts = [] { return QStringList{QStringLiteral("/dev/ttyUSB7"), QStringLiteral("/dev/nonexistent-zyl")}; };
    std::vector<QString> made;
    l.makePort = [&](const QString& p) -> std::unique_ptr<IByteTransport> {
        made.push_back(p);
        return std::make_unique<Refusing>();
    };
    TOldRotary t(l);
    QStringList names{QStringLiteral("kept")};
    ASSERT_TRUE(t.GetAvailableDevices(names));
    EXPECT_EQ(names, (QStringList{QStringLiteral("kept"), QStringLiteral("/dev/ttyUSB7"),
                                  QStringLiteral("/dev/nonexistent-zyl")}));
    t.SetDeviceID(QStringLiteral("/dev/ttyUSB9"));
    EXPECT_TRUE(t.SelectedDevice().isEmpty());
    t.SetDeviceID(QStringLiteral("/dev/ttyUSB7"));
    EXPECT_FALSE(t.Connect());
    EXPECT_FALSE(t.isConnected());
    EXPECT_FALSE(t.LastError().isEmpty());
    EXPECT_FALSE(t.GoToHomePosition());
    EXPECT_EQ(made, std::vector<QString>{QStringLiteral("/dev/ttyUSB7")});

    // The real tty back end on a node that does not exist.
    TOldRotary real(TReferenceTableLinks{l.listPorts, {}, nullptr});
    real.GetAvailableDevices(names);
    real.SetDeviceID(QStringLiteral("/dev/nonexistent-zyl"));
    EXPECT_FALSE(real.Connect());
    EXPECT_FALSE(real.isConnected());
}

} // namespace
} // namespace zyl
