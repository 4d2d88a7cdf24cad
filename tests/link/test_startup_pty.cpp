// The start-up handshake over a real tty: the program's side is the slave of
// a pty pair behind the tty transport; a scripted head on the master side
// answers every command frame with the bytes the simulator would send.

#include "core/global.h"
#include "link/headevents.h"
#include "link/headio.h"
#include "core/settings.h"
#include "link/clock.h"
#include "link/connection.h"
#include "link/headlink.h"
#include "link/linkcontext.h"
#include "tests/support/globalstate.h"
#include "tests/support/headstatekeeper.h"
#include "link/headstate.h"
#include "link/receiver.h"
#include "link/sendtable.h"
#include "link/simulator.h"
#include "link/startup.h"
#include "link/ttytransport.h"
#include "tests/support/scriptedhead.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <map>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

using namespace zyl;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using Klucz = std::pair<int, int>;

// The head on the master end of a pty.
class TPtyHead : public testsupport::TScriptedHead {
public:
    TPtyHead() { openPty(); }
};

class TShell final : public IStartupShell {
public:
    void WyswietlanieNapisWstep(const QString& t) override
    {
        std::lock_guard lk(mx);
        wstep << t;
    }
    void WyswietlanieBlad(const QString&, const QString& tekst) override
    {
        std::lock_guard lk(mx);
        bledy << tekst;
    }
    QStringList wstepKopia() const
    {
        std::lock_guard lk(mx);
        return wstep;
    }
    QStringList bledyKopia() const
    {
        std::lock_guard lk(mx);
        return bledy;
    }

private:
    mutable std::mutex mx;
    QStringList wstep;
    QStringList bledy;
};

class StartupPtyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(head.ok());
        testsupport::keepStartState(globals);
        headState().Nr_Systemu = 0;
        headState().Nr_ADC = 0;
        headState().WyswietlWersjaSystemu_Value = -1;
        headState().XY_Kalibracja_X = 0.0;
        Zakres_Wskaznik_Max = -1;
        Is_System = false;

        tty = std::make_shared<TTtyTransport>(head.slave());
        ASSERT_TRUE(tty->open());
        setHeadTransport(tty);
        Typ_Polaczenie = _polacz_usb;
        Is_Polaczenie = true;
        Is_Symulacja = false;
        InstallHeadDecodersWithReplyLog();
        ASSERT_TRUE(WysylanieRamkaOn());
        ASSERT_TRUE(OdczytRamkaOn());
        shell = std::make_shared<TShell>();
    }

    void TearDown() override
    {
        OdczytRamkaOff();
        WysylanieRamkaOff();
        if (tty)
            tty->close();
        head.stop();
        EndGreetingMode();
    }

    TStartupResult uruchom()
    {
        TStartupEnvironment env;
        env.okno = shell;  // the real waits
        env.wyslij = [this](int cel, int rozkaz, int dane_h, int dane_l) {
            {
                std::lock_guard lk(sendsMx);
                ++sends[Klucz(cel, rozkaz)];
            }
            return WysylanieRamka(cel, rozkaz, dane_h, dane_l);
        };
        TLoadProgramThread t(env);
        t.start();
        t.join();
        return t.wynik();
    }

    // How often the start-up queued each frame.
    int sent(Klucz k)
    {
        std::lock_guard lk(sendsMx);
        return sends[k];
    }

    TPtyHead head;
    std::mutex sendsMx;
    std::map<Klucz, int> sends;
    std::shared_ptr<TTtyTransport> tty;
    std::shared_ptr<TShell> shell;
    testsupport::TGlobalState globals;
    TLinkContextScope linkScope;  // last: the link's threads end before the head goes
};

TEST_F(StartupPtyTest, HandshakeOverTtyReadsEveryItem)
{
    head.start();
    EXPECT_EQ(uruchom(), TStartupResult::SystemOk);
    EXPECT_TRUE(Is_System.load());
    // Each item answered to its first send.
    for (const Klucz& k : {Klucz{176, 56}, Klucz{176, 83}, Klucz{173, 44}, Klucz{173, 46}, Klucz{213, 3},
                          Klucz{173, 15}, Klucz{173, 17}, Klucz{173, 18}, Klucz{173, 21}, Klucz{176, 79}})
        EXPECT_EQ(sent(k), 1) << k.first << "/" << k.second;
    EXPECT_EQ(head.badFrameCount(), 0);

    // The greeting arrived over the line and was parsed as such.
    EXPECT_TRUE(WyswietlPolaczenieTerminalSL.Lines().contains(QString::number(0x03016300)));
    EXPECT_EQ(headState().Nr_Systemu.load(), std::int32_t(0xDEADC0DEu));
    EXPECT_EQ(headState().WyswietlWersjaSystemu_Value.load(), 0xAABB);
    EXPECT_EQ(headState().Nr_ADC.load(), std::int32_t(0xDEADC0DEu));
    EXPECT_DOUBLE_EQ(headState().XY_Kalibracja_X.load(), 10.0);
    EXPECT_EQ(Zakres_Wskaznik_Max.load(), 0xDD);
    EXPECT_EQ(shell->wstepKopia().last(), QStringLiteral("System ready"));
    EXPECT_TRUE(shell->bledyKopia().isEmpty());
    // Reset first, then the start code, then the first item.
    const auto receivedBytes = head.receivedBytes();
    ASSERT_GE(receivedBytes.size(), 3u);
    EXPECT_EQ(receivedBytes[0], Klucz(TargetSYS, 82));
    const auto it = std::find(receivedBytes.begin(), receivedBytes.end(), Klucz(TargetSYS, 237));
    ASSERT_NE(it, receivedBytes.end());
    EXPECT_EQ(*(it + 1), Klucz(TargetSYS, 56));
}

// The head hangs up the line in the middle: the tty port still counts as
// open, but the start-up sees the failed line and ends with the error at
// once instead of sitting out its sends.
TEST_F(StartupPtyTest, HeadHangingUpMidHandshakeEndsWithTheError)
{
    head.breakAt(Klucz(TargetADC, 15));
    head.start();
    EXPECT_EQ(uruchom(), TStartupResult::BadParameters);
    // The item the head hung up on was sent once, the last item not at all.
    EXPECT_EQ(sent(Klucz(TargetADC, 15)), 1);
    EXPECT_EQ(sent(Klucz(TargetSYS, 79)), 0);
    EXPECT_FALSE(Is_System.load());
    EXPECT_EQ(shell->bledyKopia(),
              QStringList{QStringLiteral("Error reading the calibration data of the system.")});
    const QStringList log = WyswietlPolaczenieTerminalSL.Lines();
    EXPECT_TRUE(log.contains(QStringLiteral("DSP firmware version: OK")));
    EXPECT_TRUE(log.contains(QStringLiteral("Wavelength and XY offsets: ERROR")));
}

// A tty that is not there when the connect first tries it (its device is
// made a moment later, as a helper under load may) is tried again after the
// connect's pause and opened then; the head answers its reset.
TEST(ConnectPty, ATtyMadeAfterTheFirstTryIsOpenedByALaterOne)
{
    TLinkContextScope linkScope;
    testsupport::TGlobalState globals;
    testsupport::keepStartState(globals);
    globals.keep(Nazwa_Urzadzenia);
    globals.keep(ProgramSettings());
    TPtyHead head;
    ASSERT_TRUE(head.ok());
    head.start();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("head"));

    // The real clock, except that the pause after a failed try is when the
    // device appears.
    class TDeviceLaterClock final : public IClock {
    public:
        TDeviceLaterClock(QString link, QString target) : m_link(std::move(link)), m_target(std::move(target)) {}
        std::int64_t nowMs() override { return m_real.nowMs(); }
        void sleepMs(std::int64_t ms) override
        {
            if (ms >= 1000 && !QFileInfo::exists(m_link))
                made = QFile::link(m_target, m_link);
            m_real.sleepMs(ms);
        }
        bool made = false;

    private:
        QString m_link, m_target;
        TSystemClock m_real;
    } zegar(link, head.slave());
    setLinkClock(&zegar);

    Is_Symulacja = false;
    setHeadTty(link);
    Nazwa_Urzadzenia = TtyDeviceName(link);
    const int kod = SerwisPolaczeniePolaczButtonClick();
    EXPECT_TRUE(zegar.made);
    EXPECT_EQ(kod, IOConnectOk);
    EXPECT_TRUE(Is_Polaczenie.load());
    EXPECT_EQ(Typ_Polaczenie.load(), _polacz_usb);
    const auto got = head.receivedBytes();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), Klucz(TargetSYS, 82));

    SerwisPolaczenieRozlaczButtonClick();
    setHeadTty(QString());
    setLinkClock(nullptr);
    head.stop();
}

} // namespace
