// The start-up handshake end to end: the simulator behind the head link, the
// frame sender and reader running, the start-up thread started the way the
// connect routine starts it.

#include "core/capturemode.h"
#include "core/global.h"
#include "core/language.h"
#include "link/clock.h"
#include "link/connection.h"
#include "link/decoder_adcdsp.h"
#include "link/linkcontext.h"
#include "tests/support/globalstate.h"
#include "tests/support/headstatekeeper.h"
#include "link/headdecoders.h"
#include "link/headevents.h"
#include "link/headio.h"
#include "link/headlink.h"
#include "link/headstate.h"
#include "link/receiver.h"
#include "link/sendtable.h"
#include "link/simulator.h"
#include "link/startup.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <ostream>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

using namespace zyl;

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using Klucz = std::pair<int, int>;  // target, command
using SteadyClock = std::chrono::steady_clock;

// Everything the start-up did on the windows, in order.
class TRecordingShell final : public IStartupShell {
public:
    QStringList argumenty;

    void ShowSplash(const QString& t) override { add(QStringLiteral("splash ") + t); }
    void WyswietlaniePostep(int p) override
    {
        std::lock_guard lk(mx);
        postep.push_back(p);
    }
    void WyswietlanieNapisWstep(const QString& t) override
    {
        std::lock_guard lk(mx);
        wstep << t;
    }
    void WyswietlanieBlad(const QString& tytul, const QString& tekst) override
    {
        std::lock_guard lk(mx);
        bledy << tytul + QLatin1Char('|') + tekst;
    }
    void WyswietlPolaczenieTerminal() override {}
    void UstawSerwisStatusBar(const QString& t) override { add(QStringLiteral("status ") + t); }
    void ConfigureAfterStart() override { add(QStringLiteral("config")); }
    void ShowMenuPage() override { add(QStringLiteral("page 1")); }
    QStringList ProgramArguments() const override { return argumenty; }
    void OpenStartupFile(TStartupFileKind r, const QString& plik) override
    {
        add(QStringLiteral("file %1 ").arg(int(r)) + plik);
    }
    void RemoveSplash() override { add(QStringLiteral("splash off")); }
    void ShowMainWindow() override { add(QStringLiteral("main shown")); }

    QStringList zdarzeniaKopia() const
    {
        std::lock_guard lk(mx);
        return zdarzenia;
    }
    std::vector<int> postepKopia() const
    {
        std::lock_guard lk(mx);
        return postep;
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
    void add(const QString& s)
    {
        std::lock_guard lk(mx);
        zdarzenia << s;
    }
    mutable std::mutex mx;
    QStringList zdarzenia;
    std::vector<int> postep;
    QStringList wstep;
    QStringList bledy;
};

// The simulator as the head link, with a script in front of it: frames the
// head ignores, frames it mistakes for another command, and a link that dies
// when a given frame is written.
class TScriptedLink final : public IByteTransport {
public:
    explicit TScriptedLink(TSymulator& sym) : m_inner(sym) {}

    std::set<Klucz> ignoruj;             // no answer at all
    std::map<Klucz, Klucz> zamiast;      // answered as if it were the other command
    std::optional<Klucz> breakAt;     // the link dies when this frame is written
    bool milczy = false;                 // the head answers nothing

    bool open() override { return m_inner.open(); }
    void close() override { m_inner.close(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    std::int64_t write(const std::uint8_t* data, std::int64_t n) override
    {
        if (n < 3 || !data)
            return -1;
        const Klucz k{data[1], data[2]};
        std::lock_guard lk(m_mx);
        m_zapisane.push_back(k);
        if (const auto it = m_unwritten.find(k); it != m_unwritten.end() && it->second > 0)
            --it->second;
        if (!m_inner.isOpen())
            return -1;
        if (breakAt && *breakAt == k) {
            m_inner.close();
            return -1;
        }
        if (milczy || ignoruj.count(k))
            return n;
        if (const auto it = zamiast.find(k); it != zamiast.end()) {
            const TWysylanie_Ramka r = BuildFrame(it->second.first, it->second.second, 0, 0);
            m_inner.write(r.data(), std::int64_t(r.size()));
            return n;
        }
        return m_inner.write(data, n);
    }
    std::int64_t bytesAvailable() override { return m_inner.bytesAvailable(); }
    std::int64_t read(std::uint8_t* buf, std::int64_t maxLen) override
    {
        const std::int64_t n = m_inner.read(buf, maxLen);
        // A read of nothing is a check of the line (the start-up makes one
        // at every wait step), not the reader coming back for more: counted,
        // it would call the line quiet while the reader still assembles the
        // bytes it took.
        if (maxLen <= 0)
            return n;
        std::lock_guard lk(m_mx);
        ++m_reads;
        if (n > 0)
            m_lastFullRead = m_reads;
        return n;
    }
    bool purge(bool rx, bool tx) override { return m_inner.purge(rx, tx); }

    // The start-up queues a frame (counted, so quiet() knows it is owed).
    void owe(Klucz k)
    {
        std::lock_guard lk(m_mx);
        ++m_owed[k];
        ++m_unwritten[k];
    }
    // How often the start-up queued this frame.
    std::ptrdiff_t owed(Klucz k) const
    {
        std::lock_guard lk(m_mx);
        const auto it = m_owed.find(k);
        return it == m_owed.end() ? 0 : it->second;
    }
    // The head has nothing more to say for now: every frame the start-up
    // queued has been written at least once, its reply (if any) taken from
    // the line, and the reader has come back for more after the last bytes
    // it took, so it has assembled them.
    bool quiet() const
    {
        std::lock_guard lk(m_mx);
        for (const auto& [k, n] : m_unwritten)
            if (n > 0)
                return false;
        return m_reads > m_lastFullRead && const_cast<TSimulatorTransport&>(m_inner).bytesAvailable() == 0;
    }

    std::vector<Klucz> zapisane() const
    {
        std::lock_guard lk(m_mx);
        return m_zapisane;
    }
    bool cichy() const
    {
        std::lock_guard lk(m_mx);
        return milczy;
    }
    bool zapisano(Klucz k) const
    {
        const auto z = zapisane();
        return std::find(z.begin(), z.end(), k) != z.end();
    }
    void ustaw(const std::function<void(TScriptedLink&)>& f)
    {
        std::lock_guard lk(m_mx);
        f(*this);
    }

private:
    TSimulatorTransport m_inner;
    mutable std::mutex m_mx;
    std::vector<Klucz> m_zapisane;
    std::map<Klucz, std::ptrdiff_t> m_owed;
    std::map<Klucz, std::ptrdiff_t> m_unwritten;  // owed, not written since
    std::uint64_t m_reads = 0;
    std::uint64_t m_lastFullRead = 0;
};

// The start-up's clock where a test shortens its waits: a wait step ends
// once the head has answered all it was asked (the link is quiet), and then
// at once in virtual time. An item the head answers is read however slow
// the machine; one it ignores fails without sitting out real time.
class TQuietLineClock final : public IClock {
public:
    explicit TQuietLineClock(const TScriptedLink& link) : m_link(link) {}
    std::int64_t nowMs() override { return m_now.load(); }
    void sleepMs(std::int64_t ms) override
    {
        // A head that never gets quiet (a stuck line) lets the wait end
        // after a minute, so such a fault fails the test instead of hanging it.
        const auto limit = SteadyClock::now() + std::chrono::minutes(1);
        while (!m_link.quiet() && SteadyClock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (ms > 0)
            m_now += ms;
    }

private:
    const TScriptedLink& m_link;
    std::atomic<std::int64_t> m_now{1000};
};

// Texts the terminal gets (the English defaults: no language is loaded).
const QString kSysSerOk = QStringLiteral("System serial number: OK");
const QString kSysWerOk = QStringLiteral("System firmware version: OK");
const QString kSysWerErr = QStringLiteral("System firmware version: ERROR");
const QString kAdcSerOk = QStringLiteral("ADC serial number: OK");
const QString kAdcSerErr = QStringLiteral("ADC serial number: ERROR");
const QString kAdcWerOk = QStringLiteral("ADC firmware version: OK");
const QString kAdcWerErr = QStringLiteral("ADC firmware version: ERROR");
const QString kDspOk = QStringLiteral("DSP firmware version: OK");
const QString kLambOk = QStringLiteral("Wavelength and XY offsets: OK");
const QString kXyzOk = QStringLiteral("XYZ calibration: OK");
const QString kZakrOk = QStringLiteral("Signal level range: OK");
const QString kXyOk = QStringLiteral("XY calibration: OK");
const QString kGlowOk = QStringLiteral("Head calibration: OK");
const QString kGlowErr = QStringLiteral("Head calibration: ERROR");
const QString kBezLad = QStringLiteral("System started without loading the program");
const QString kBlad = QStringLiteral("Error reading the calibration data of the system.");
const QString kStartupErr = QStringLiteral("StartupEventOk -> ERROR");

// Short waits for the failing cases (the real ones are tested in virtual time).
TStartupTimings krotkieCzasy()
{
    TStartupTimings c;
    c.greetingUsb = 300;
    c.greetingBt = 300;
    c.pauseBeforeReset = 5;
    c.attempts = 2;
    c.replyWait = 270;
    c.lookStep = 10;
    return c;
}

// The lines after the greeting: from the first start-up line on. The
// reader logs the greeting's system number just after it wakes the start-up,
// so that line may come later; it is left out.
QStringList raport(const QStringList& log)
{
    const qsizetype i = log.indexOf(kBezLad);
    QStringList r = i < 0 ? QStringList{} : log.mid(i);
    r.removeIf([](const QString& s) {
        bool liczba = false;
        s.toLongLong(&liczba);
        return liczba;
    });
    return r;
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        globals.keep(activeCaptureMode);
        testsupport::keepStartState(globals);
        ForgetStartupFile();

        // Values the simulator does not send, so a test can tell it wrote them.
        headState().Nr_Systemu = 0;
        headState().Nr_ADC = 0;
        headState().WyswietlWersjaSystemu_Value = -1;
        headState().Lambda = 0.0;
        headState().XYZ_G0_min = -1;
        headState().XYZ_G1_max = -1;
        Zakres_Wskaznik_Min = -1;
        Zakres_Wskaznik_Max = -1;
        headState().XY_Kalibracja_X = 0.0;
        headState().Is_Dynamic3D_Available = false;
        Temperatura_Odniesienia = 0.0;
        Is_System = false;
        activeCaptureMode = TCaptureMode::intro;

        link->open();
        setHeadTransport(link);
        Typ_Polaczenie = _polacz_usb;
        Is_Polaczenie = true;
        Is_Symulacja = true;
        // A silent head does not greet after its reset either.
        setSimulationResetHook([this] {
            if (!link->cichy())
                sym.ResetSymulacji();
        });
        // The plain decoders, as the connect routine installs them: the
        // start-up puts the reply log in front of them itself.
        InstallHeadDecoders();
        ASSERT_TRUE(WysylanieRamkaOn());
        ASSERT_TRUE(OdczytRamkaOn());

        shell = std::make_shared<TRecordingShell>();
        InstallLoadProgramHooks();
    }

    void TearDown() override
    {
        LoadProgramOff();
        OdczytRamkaOff();
        WysylanieRamkaOff();
        sym.stop();
        EndGreetingMode();
    }

    // The start-up's environment: this test's windows, and for shortened
    // waits (`cisza`) the quiet-line clock, with every frame it queues owed.
    TStartupEnvironment srodowisko(std::optional<TStartupTimings> cisza = std::nullopt)
    {
        TStartupEnvironment env;
        env.okno = shell;
        env.wyslij = [l = link](int cel, int rozkaz, int dane_h, int dane_l) {
            l->owe(Klucz(cel, rozkaz));
            return WysylanieRamka(cel, rozkaz, dane_h, dane_l);
        };
        if (cisza) {
            env.timings = *cisza;
            env.zegar = &quietClock;
        }
        return env;
    }

    // Starts the start-up as the connect routine does and waits for its end:
    // with the real waits, or with the shortened ones on the quiet-line clock.
    std::shared_ptr<TLoadProgramThread> uruchom(std::optional<TStartupTimings> cisza = std::nullopt)
    {
        const TStartupEnvironment env = srodowisko(cisza);
        setStartupEnvironment(env);
        const auto przed = LastLoadProgramThread();
        LadowanieProgramuClick();  // through the hook the connect routine calls
        auto t = LastLoadProgramThread();
        EXPECT_NE(t, przed);
        if (t)
            t->join();
        return t;
    }

    TSymulator sym;
    std::shared_ptr<TScriptedLink> link = std::make_shared<TScriptedLink>(sym);
    TQuietLineClock quietClock{*link};
    std::shared_ptr<TRecordingShell> shell;
    testsupport::TGlobalState globals;
    TLinkContextScope linkScope;  // last: the link's threads end before the head goes
};

// The whole handshake with the real waits: every item answered at once.
TEST_F(StartupTest, SimulatedHeadFillsIdentityVersionsAndCalibration)
{
    const auto t = uruchom();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->wynik(), TStartupResult::SystemOk);
    EXPECT_TRUE(Is_System.load());
    EXPECT_TRUE(replyLog().fed());      // put in front of the plain decoders
    EXPECT_FALSE(LoadProgramThread());  // cleared when it ended
    // No item waited out its reply for a second send.
    for (const Klucz& k : {Klucz{176, 56}, Klucz{176, 83}, Klucz{173, 44}, Klucz{173, 46}, Klucz{213, 3},
                          Klucz{173, 15}, Klucz{173, 17}, Klucz{173, 18}, Klucz{173, 21}, Klucz{176, 79}})
        EXPECT_EQ(link->owed(k), 1) << k.first << "/" << k.second;

    // The simulator's replies, decoded into the program's values.
    EXPECT_EQ(headState().Nr_Systemu.load(), std::int32_t(0xDEADC0DEu));
    EXPECT_EQ(headState().WyswietlWersjaSystemu_Value.load(), 0xAABB);
    EXPECT_EQ(headState().Nr_ADC.load(), std::int32_t(0xDEADC0DEu));
    EXPECT_TRUE(headState().Is_Dynamic3D_Available.load());  // DSP version 9999
    EXPECT_DOUBLE_EQ(headState().Lambda.load(), 0x25BAAE58 / 1000000.0);
    EXPECT_EQ(headState().XYZ_G0_min.load(), 0xAABB);
    EXPECT_EQ(headState().XYZ_G1_max.load(), 0xAABB);
    EXPECT_EQ(Zakres_Wskaznik_Min.load(), 0xCC);
    EXPECT_EQ(Zakres_Wskaznik_Max.load(), 0xDD);
    EXPECT_DOUBLE_EQ(headState().XY_Kalibracja_X.load(), 10.0);
    // One of the five frames sent without waiting between items 5 and 6.
    EXPECT_DOUBLE_EQ(Temperatura_Odniesienia.load(), 20.0);

    EXPECT_EQ(raport(WyswietlPolaczenieTerminalSL.Lines()),
              (QStringList{kBezLad, kSysSerOk, kSysWerOk, kAdcSerOk, kAdcWerOk, kDspOk, kLambOk, kXyzOk,
                           kZakrOk, kXyOk, kGlowOk}));
    EXPECT_FALSE(WyswietlPolaczenieTerminalSL.Lines().contains(kStartupErr));

    // The head was reset first, then the items were asked for in order.
    const auto z = link->zapisane();
    ASSERT_FALSE(z.empty());
    EXPECT_EQ(z.front(), Klucz(TargetSYS, 82));
    std::vector<Klucz> pozycje;
    const std::set<Klucz> lista{{176, 56}, {176, 83}, {173, 44}, {173, 46}, {213, 3},
                                {173, 15}, {173, 17}, {173, 18}, {173, 21}, {176, 79}};
    for (const Klucz& k : z)
        if (lista.count(k) && (pozycje.empty() || pozycje.back() != k))
            pozycje.push_back(k);
    EXPECT_EQ(pozycje, (std::vector<Klucz>{{176, 56}, {176, 83}, {173, 44}, {173, 46}, {213, 3},
                                           {173, 15}, {173, 17}, {173, 18}, {173, 21}, {176, 79}}));

    EXPECT_EQ(shell->postepKopia(), (std::vector<int>{25, 50, 80, 100}));
    EXPECT_EQ(shell->wstepKopia(),
              (QStringList{QStringLiteral("Reading the system parameters..."), QStringLiteral("System ready")}));
    EXPECT_TRUE(shell->bledyKopia().isEmpty());
    const QStringList zd = shell->zdarzeniaKopia();
    EXPECT_TRUE(zd.contains(QStringLiteral("status Loading...")));
    // Once the parameters are in, the status no longer says it loads.
    EXPECT_EQ(zd.filter(QRegularExpression(QStringLiteral("^status"))).last(), QStringLiteral("status "));
    EXPECT_EQ(zd.mid(zd.indexOf(QStringLiteral("config"))),
              (QStringList{QStringLiteral("config"), QStringLiteral("page 1"), QStringLiteral("splash off"),
                           QStringLiteral("main shown")}));
    // The reader runs again after the start-up restarted it.
    EXPECT_TRUE(FrameReaderRunning());
    EXPECT_FALSE(Reset_Bios.load());
}

// A head that stays silent after the reset: the error path, and greeting
// mode ended so that the head's later frames are decoded again.
TEST_F(StartupTest, HeadThatNeverGreetsReportsTheErrorAndLeavesGreetingMode)
{
    link->ustaw([](TScriptedLink& l) { l.milczy = true; });
    const auto t = uruchom(krotkieCzasy());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->wynik(), TStartupResult::NoGreeting);
    EXPECT_FALSE(Is_System.load());
    EXPECT_FALSE(Reset_Bios.load());

    const QStringList log = WyswietlPolaczenieTerminalSL.Lines();
    EXPECT_EQ(log, (QStringList{kStartupErr, kBezLad, kBlad}));
    EXPECT_EQ(shell->bledyKopia(), QStringList{QStringLiteral("Error|") + kBlad});
    EXPECT_EQ(shell->wstepKopia().last(), QStringLiteral("System error"));
    EXPECT_TRUE(shell->zdarzeniaKopia().contains(QStringLiteral("main shown")));
    const QStringList statusy = shell->zdarzeniaKopia().filter(QRegularExpression(QStringLiteral("^status")));
    ASSERT_FALSE(statusy.isEmpty());
    EXPECT_EQ(statusy.last(), QStringLiteral("status System error"));
    // No parameter was asked for.
    for (const Klucz& k : link->zapisane())
        EXPECT_EQ(k, Klucz(TargetSYS, 82));

    // The head speaks again: its reply is a frame, not greeting text.
    link->ustaw([](TScriptedLink& l) { l.milczy = false; });
    const std::uint32_t przed = replyLog().seq(TargetSYS, 56);
    ASSERT_TRUE(WysylanieRamka(TargetSYS, 56, 0, 0));
    const auto koniec = SteadyClock::now() + std::chrono::minutes(1);
    while (replyLog().seq(TargetSYS, 56) == przed && SteadyClock::now() < koniec)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(headState().Nr_Systemu.load(), std::int32_t(0xDEADC0DEu));
}

// Failures inside the chain: the later items are not asked for, the last
// item is, and the error path runs.
TEST_F(StartupTest, ItemFailureSkipsTheRestOfTheChainButNotTheLastItem)
{
    struct Przypadek {
        Klucz cichy;
        QStringList oczekiwane;
        std::vector<Klucz> nieWyslane;
    };
    const Przypadek przypadki[] = {
        {{173, 44},
         {kBezLad, kSysSerOk, kSysWerOk, kAdcSerErr, kGlowOk, kBlad},
         {{173, 46}, {213, 3}, {173, 53}, {173, 15}, {173, 17}, {173, 18}, {173, 21}}},
        {{176, 79},  // the last item's failure does not count
         {kBezLad, kSysSerOk, kSysWerOk, kAdcSerOk, kAdcWerOk, kDspOk, kLambOk, kXyzOk, kZakrOk, kXyOk,
          kGlowErr},
         {}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.cichy.second);
        link->ustaw([&](TScriptedLink& l) { l.ignoruj = {p.cichy}; });
        Is_System = false;
        const auto t = uruchom(krotkieCzasy());
        ASSERT_TRUE(t);
        const bool ok = p.nieWyslane.empty();
        EXPECT_EQ(t->wynik(), ok ? TStartupResult::SystemOk : TStartupResult::BadParameters);
        EXPECT_EQ(Is_System.load(), ok);
        EXPECT_EQ(raport(WyswietlPolaczenieTerminalSL.Lines()), p.oczekiwane);
        for (const Klucz& k : p.nieWyslane)
            EXPECT_FALSE(link->zapisano(k)) << k.first << "/" << k.second;
        // Progress 80 comes whatever the outcome so far.
        const auto postep = shell->postepKopia();
        EXPECT_NE(std::find(postep.begin(), postep.end(), 80), postep.end());
        shell = std::make_shared<TRecordingShell>();
    }
}

// The link dies while the items are read: with the real waits the start-up
// would sit out 10 sends of 2.25 s for two items; it ends at once instead.
TEST_F(StartupTest, LinkDroppedMidHandshakeEndsWithTheErrorWithoutWaitingOut)
{
    link->ustaw([](TScriptedLink& l) { l.breakAt = Klucz(TargetADC, 46); });
    const auto t = uruchom();  // the real waits
    ASSERT_TRUE(t);
    EXPECT_EQ(t->wynik(), TStartupResult::BadParameters);
    // The item the link died on was sent once, the last item not at all.
    EXPECT_EQ(link->owed(Klucz(TargetADC, 46)), 1);
    EXPECT_EQ(link->owed(Klucz(TargetSYS, 79)), 0);
    EXPECT_FALSE(Is_System.load());
    EXPECT_EQ(raport(WyswietlPolaczenieTerminalSL.Lines()),
              (QStringList{kBezLad, kSysSerOk, kSysWerOk, kAdcSerOk, kAdcWerErr, kGlowErr, kBlad}));
    EXPECT_EQ(shell->bledyKopia().size(), 1);
    EXPECT_TRUE(shell->zdarzeniaKopia().contains(QStringLiteral("main shown")));
}

// The head answers the firmware-version request with a second copy of the
// serial-number reply: that reply belongs to the item before and must not
// mark the version as read.
TEST_F(StartupTest, LateDuplicateReplyDoesNotMarkTheNextItemAsRead)
{
    link->ustaw([](TScriptedLink& l) { l.zamiast = {{Klucz(TargetSYS, 83), Klucz(TargetSYS, 56)}}; });
    const auto t = uruchom(krotkieCzasy());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->wynik(), TStartupResult::BadParameters);
    EXPECT_EQ(headState().WyswietlWersjaSystemu_Value.load(), -1);  // never decoded
    EXPECT_EQ(raport(WyswietlPolaczenieTerminalSL.Lines()),
              (QStringList{kBezLad, kSysSerOk, kSysWerErr, kGlowOk, kBlad}));
    EXPECT_FALSE(link->zapisano(Klucz(TargetADC, 44)));
}

// A connect asks a running start-up to stop and starts its own: the old one
// ends at its next wait step without reporting, the new one runs.
TEST_F(StartupTest, StopRequestEndsTheStartUpAndAFreshOneStarts)
{
    link->ustaw([](TScriptedLink& l) { l.milczy = true; });
    TStartupEnvironment env = srodowisko();
    env.timings.greetingUsb = 600000;  // the first one never ends its wait alone
    setStartupEnvironment(env);
    ASSERT_TRUE(LoadProgramOn());
    const auto stary = LoadProgramThread();
    ASSERT_TRUE(stary);
    // In its greeting wait: the reset is out.
    const auto limit = SteadyClock::now() + std::chrono::minutes(1);
    while (!link->zapisano(Klucz(TargetSYS, 82)) && SteadyClock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(link->zapisano(Klucz(TargetSYS, 82)));
    ASSERT_TRUE(stary->running());

    LoadProgramTerminate();
    link->ustaw([](TScriptedLink& l) { l.milczy = false; });
    setStartupEnvironment(srodowisko(krotkieCzasy()));
    ASSERT_TRUE(LoadProgramOn());  // waits for the one asked to stop
    EXPECT_FALSE(stary->running());
    EXPECT_EQ(stary->wynik(), TStartupResult::Interrupted);
    const auto nowy = LastLoadProgramThread();
    ASSERT_TRUE(nowy);
    EXPECT_NE(nowy, stary);
    nowy->join();
    EXPECT_EQ(nowy->wynik(), TStartupResult::SystemOk);
    // Only the second start-up reported and finished.
    EXPECT_TRUE(shell->bledyKopia().isEmpty());
    EXPECT_EQ(shell->zdarzeniaKopia().count(QStringLiteral("main shown")), 1);
}

// No link: nothing is sent, the start-up finishes without a head; the
// command-line file is opened by the first start-up only.
TEST_F(StartupTest, WithoutLinkTheStartUpFinishesAndOpensTheCommandLineFileOnce)
{
    Is_Polaczenie = false;  // the connect failed
    shell->argumenty = {QStringLiteral("/data/run.DT4"), QStringLiteral("x.dt2")};
    auto t = uruchom(krotkieCzasy());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->wynik(), TStartupResult::NoConnection);
    EXPECT_TRUE(link->zapisane().empty());
    EXPECT_FALSE(Is_System.load());
    EXPECT_EQ(shell->zdarzeniaKopia(),
              (QStringList{QStringLiteral("splash Reading the system parameters..."), QStringLiteral("config"),
                           QStringLiteral("page 1"),
                           QStringLiteral("file %1 /data/run.DT4").arg(int(TStartupFileKind::Prostoliniowosc)),
                           QStringLiteral("splash off"), QStringLiteral("main shown")}));

    // A reconnect with another page on screen: no page change, no file.
    shell = std::make_shared<TRecordingShell>();
    shell->argumenty = {QStringLiteral("/data/run.dt4")};
    activeCaptureMode = TCaptureMode::positioningResults;
    t = uruchom(krotkieCzasy());
    ASSERT_TRUE(t);
    const QStringList zd = shell->zdarzeniaKopia();
    EXPECT_FALSE(zd.contains(QStringLiteral("page 1")));
    for (const QString& s : zd)
        EXPECT_FALSE(s.startsWith(QStringLiteral("file"))) << s.toStdString();
}

TEST(StartupPlikTest, KindFollowsTheLastExtensionInLowerCase)
{
    const std::pair<const char*, TStartupFileKind> przypadki[] = {
        {"run.dt2", TStartupFileKind::Pozycjonowanie},   {"run.DT3", TStartupFileKind::Predkosc},
        {"C:/x/run.Dt4", TStartupFileKind::Prostoliniowosc}, {"run.dt5", TStartupFileKind::MapaPlaskosci},
        {"run.dt6", TStartupFileKind::Prostopadlosc},    {"a.b.dt7", TStartupFileKind::FFT},
        {"run.dt8", TStartupFileKind::Rownoleglosc},     {"run.dt10", TStartupFileKind::Dynamic},
        {"run.dt11", TStartupFileKind::Rotary},          {"run.dt1", TStartupFileKind::NoneSet},
        {"run.dt12", TStartupFileKind::NoneSet},            {"run.dt4.bak", TStartupFileKind::NoneSet},
        {"dir.dt2/run", TStartupFileKind::NoneSet},         {"run", TStartupFileKind::NoneSet},
        {"run.mps", TStartupFileKind::NoneSet},             {"", TStartupFileKind::NoneSet},
    };
    for (const auto& [plik, rodzaj] : przypadki)
        EXPECT_EQ(StartupFileKindOf(QString::fromUtf8(plik)), rodzaj) << plik;
}

// One item in virtual time with the real schedule: 10 sends, each waiting
// up to 2250 ms for its reply and looking for it every 5 ms; only a reply of
// the item's own target and command counts.
TEST(StartupItemTest, ItemCountsOnlyItsOwnReplyOnTheRealSchedule)
{
    struct Przypadek {
        const char* nazwa;
        int odpowiedzPrzyWysylce;  // the own reply comes with this send (0: never)
        bool obcaOdpowiedz;        // every send also brings another command's reply
        bool ok;
        int wysylki;
        std::int64_t czasMs;
    };
    const Przypadek przypadki[] = {
        {"answered at once", 1, false, true, 1, 5},
        {"answered at the third send", 3, false, true, 3, 2 * 2250 + 5},
        {"only a stale reply of the item before", 0, true, false, 10, 22500},
        {"silent", 0, false, false, 10, 22500},
    };
    testsupport::TGlobalState globals;
    globals.keep(headState().Dane_Odpowiedz_OK);
    testsupport::keepConnectionLog(globals);
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        TFakeClock zegar;
        TReplyLog log;
        log.attach();
        int wysylki = 0;
        TStartupEnvironment env;
        env.zegar = &zegar;
        env.log = &log;
        env.connectionOpen = [] { return true; };
        env.wyslij = [&](int cel, int rozkaz, int, int) {
            ++wysylki;
            if (p.obcaOdpowiedz) {
                log.note(TargetSYS, 56);
                headState().Dane_Odpowiedz_OK = true;  // what the shared mark would have said
            }
            if (wysylki == p.odpowiedzPrzyWysylce)
                log.note(cel, rozkaz);
            return true;
        };
        TLoadProgramThread t(env);
        const std::int64_t start = zegar.nowMs();
        EXPECT_EQ(t.PobierzDaneKalibracji(TargetSYS, 83, QStringLiteral("err"), QStringLiteral("ok")), p.ok);
        EXPECT_EQ(wysylki, p.wysylki);
        EXPECT_EQ(zegar.nowMs() - start, p.czasMs);
        EXPECT_EQ(WyswietlPolaczenieTerminalSL.Lines().last(), p.ok ? QStringLiteral("ok") : QStringLiteral("err"));
        log.detach();
    }
}

// The greeting's wait is counted in the start-up's own steps, as the
// replies' are: a head that greets within 1,500 ms of them (5,000 ms over
// Bluetooth) is read however late a busy machine runs the steps; one that
// greets later is not.
TEST(StartupGreetingTest, TheGreetingWaitCountsTheStartUpsSteps)
{
    // Virtual time; the greeting comes when the start-up's sleeps reach it.
    class TGreetingClock final : public IClock {
    public:
        explicit TGreetingClock(std::int64_t greetAt) : m_greetAt(greetAt) {}
        std::int64_t nowMs() override { return m_now; }
        void sleepMs(std::int64_t ms) override
        {
            m_now += std::max<std::int64_t>(ms, 0);
            if (m_greetAt >= 0 && m_now >= m_greetAt && !std::exchange(m_greeted, true))
                Startup_Event.set();
        }

    private:
        std::int64_t m_now = 0;
        std::int64_t m_greetAt;
        bool m_greeted = false;
    };
    struct Przypadek {
        const char* nazwa;
        TTyp_Polaczenie typ;
        std::int64_t powitanie;  // virtual ms after the reset; -1: never
        TStartupResult wynik;
    };
    const Przypadek przypadki[] = {
        {"USB, at the limit", _polacz_usb, 1500, TStartupResult::BadParameters},
        {"USB, after it", _polacz_usb, 1505, TStartupResult::NoGreeting},
        {"Bluetooth, within its longer limit", _polacz_bt, 4990, TStartupResult::BadParameters},
        {"silent", _polacz_usb, -1, TStartupResult::NoGreeting},
    };
    TLinkContextScope linkScope;
    testsupport::TGlobalState globals;
    testsupport::keepStartState(globals);
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Typ_Polaczenie = p.typ;
        TGreetingClock zegar(p.powitanie);
        TReplyLog log;
        log.attach();  // no reply comes: the parameters fail after the greeting
        auto shell = std::make_shared<TRecordingShell>();
        TStartupEnvironment env;
        env.okno = shell;
        env.zegar = &zegar;
        env.log = &log;
        env.connectionOpen = [] { return true; };
        env.wyslij = [](int, int, int, int) { return true; };
        env.timings.pauseBeforeReset = 0;  // virtual time starts at the reset
        env.timings.attempts = 1;
        TLoadProgramThread t(env);
        t.Execute();
        EXPECT_EQ(t.wynik(), p.wynik);
        EXPECT_EQ(WyswietlPolaczenieTerminalSL.Lines().contains(kStartupErr),
                  p.wynik == TStartupResult::NoGreeting);
        log.detach();
        EndGreetingMode();
    }
    Typ_Polaczenie = _brak_polaczenia;
}

// The reply log counts what the decoders handled, after they stored it.
TEST(StartupReplyLogTest, DecodersNoteRepliesByTargetAndCommand)
{
    struct TInner final : IFrameDecoders {
        TReplyLog* log = nullptr;
        std::uint32_t widzianePrzyDekodowaniu = 99;
        void OdczytDanychSYS(const std::uint8_t* d, int) override { widzianePrzyDekodowaniu = log->seq(TargetSYS, d[2]); }
        void OdczytDanychADC(const std::uint8_t*) override {}
        void OdczytDanychDSP(const std::uint8_t*) override {}
    };
    TReplyLog log;
    auto inner = std::make_shared<TInner>();
    inner->log = &log;
    {
        TReplyLogDecoders dec(inner, log);
        EXPECT_TRUE(log.fed());
        std::array<std::uint8_t, 117> f{};
        f[0] = 0xAA;
        f[1] = TargetSYS;
        f[2] = 56;
        dec.OdczytDanychSYS(f.data(), 16);
        EXPECT_EQ(inner->widzianePrzyDekodowaniu, 0u);  // noted only after the decoder ran
        EXPECT_EQ(log.seq(TargetSYS, 56), 1u);
        f[0] = 0xAB;  // a data block is no reply
        dec.OdczytDanychSYS(f.data(), 117);
        EXPECT_EQ(log.seq(TargetSYS, 56), 1u);
        f[0] = 0xAA;
        f[1] = TargetADC;
        f[2] = 44;
        dec.OdczytDanychADC(f.data());
        f[1] = TargetDSP;
        f[2] = 3;
        dec.OdczytDanychDSP(f.data());
        EXPECT_EQ(log.seq(TargetADC, 44), 1u);
        EXPECT_EQ(log.seq(TargetDSP, 3), 1u);
        EXPECT_EQ(log.seq(TargetADC, 56), 0u);
        EXPECT_EQ(log.seq(99, 56), 0u);
    }
    EXPECT_FALSE(log.fed());
}

} // namespace
