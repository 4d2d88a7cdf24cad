// The signal thread: its loop body pass by pass in virtual time, the value
// conversion, the status check, the capture dispatch, and the thread itself
// started, stopped and restarted against a hand-driven "main thread".

#include "link/signalthread.h"
#include "link/captureservices.h"

#include "core/capturemode.h"
#include "link/headevents.h"
#include "link/headlink.h"
#include "link/linkcontext.h"
#include "link/receiver.h"
#include "../support/logcapture.h"
#include "tests/support/globalstate.h"
#include "tests/support/headstatekeeper.h"
#include "tests/support/signalthreadwindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#include "link/headstate.h"

using namespace zyl;

namespace {

constexpr std::int32_t kFlagiOk = FlagHeadOk | FlagSignalOk | FlagHeadOn;

// The page on screen as the main window sets it: the number keys the page's
// capture step, the mode steers the thread.
void naStronie(int strona, TCaptureMode tryb)
{
    activePageMeasurementIndex.store(strona);
    activeCaptureMode.store(tryb);
}

struct Ramka {
    int cel, rozkaz, h, l;
    bool operator==(const Ramka&) const = default;
};

// Also the services: the warning beep lands in the same log.
class TFakeOkno : public ISignalWindow, public ICaptureServices {
public:
    mutable std::mutex mx;
    bool minus = false;
    double wollaston = 1.0;
    TContinuousTestAxis dp;
    bool ignorujPoziom = false;
    TProstoliniowosc_Metoda metoda = _prost_katowa;
    std::vector<TMeasuredValue> wartosci;
    std::vector<TLinearMessage> komunikaty;
    std::vector<TTyp_Komunikat> glowica;  // ShowHeadMessage, in order
    std::vector<std::string> log;

    void zapisz(const std::string& s)
    {
        std::lock_guard lk(mx);
        log.push_back(s);
    }
    int ile(const std::string& s) const
    {
        std::lock_guard lk(mx);
        return int(std::count(log.begin(), log.end(), s));
    }

    // Runs when the thread asks for the minus sign, in the middle of its
    // conversion: a way to change the program state between its reads.
    std::function<void()> przyZnaku;

    bool MinusSign() const override
    {
        if (przyZnaku)
            przyZnaku();
        return minus;
    }
    double WollastonFactor() const override { return wollaston; }
    TContinuousTestAxis DPOs(TCaptureMode) const override { return dp; }
    void ShowLinearMessage(const TLinearMessage& k) override
    {
        std::lock_guard lk(mx);
        komunikaty.push_back(k);
    }
    void WyswietlanieWartoscPomiarowa(const TMeasuredValue& w) override
    {
        std::lock_guard lk(mx);
        wartosci.push_back(w);
    }
    void StatusBarRepaint() override { zapisz("repaint"); }
    void ShowHeadMessage(TTyp_Komunikat typ) override
    {
        std::lock_guard lk(mx);
        glowica.push_back(typ);
    }
    void beep() override { zapisz("beep"); }
    void processEvents() override {}
    void sleepMs(int) override {}
    void RestartOknaPomiarowego() override { zapisz("restart"); }
    void SerwisPolaczenieRozlaczButtonClick() override { zapisz("rozlacz"); }
    bool IgnoreSignalLevel() const override { return ignorujPoziom; }
    TProstoliniowosc_Metoda ProstoliniowoscMetoda() const override { return metoda; }
    void StraightnessAcceptButtonEnabled(bool on) override { zapisz(on ? "akceptuj on" : "akceptuj off"); }
    void StopMicrosecondTimer() override { zapisz("timer stop"); }
};

class TFakeRotaryLink : public IRotaryLinkState {
public:
    bool polaczony = true;
    bool zLaserem = true;
    bool FConnected() const override { return polaczony; }
    bool FLinkedWithLaser() const override { return zLaserem; }
    void ClearLinkedWithLaser() override { zLaserem = false; }
};

class TFakeRotary : public ISignalRotary {
public:
    bool zLaserem = true;
    std::vector<double> autoRotate;
    std::vector<std::string> log;
    bool FLinkedWithLaser() const override { return zLaserem; }
    void AutoRotate(double v) override { autoRotate.push_back(v); }
    double GetCompensatedValue(double v) override { return v + 100.0; }
    double RelativeAngle() const override { return 42.0; }
    void UnlinkFromLaser() override
    {
        zLaserem = false;
        log.push_back("odlacz");
    }
    void SendBreakLinkFrame() override { log.push_back("break"); }
    void SetGyroscopeMode() override {}
};

// Records what the dispatch hands to a page's step.
class TFakeKrok : public ICaptureStep {
public:
    std::mutex mx;
    std::vector<TPomiar_Akcja> akcje;
    std::vector<bool> wyzwalacze;
    std::vector<const TMeasurementState*> stany;
    std::vector<std::thread::id> watki;
    void StepTick(TMeasurementState& s) override
    {
        std::lock_guard lk(mx);
        akcje.push_back(s.Pomiar_Akcja);
        wyzwalacze.push_back(s.Zdalne_Zaliczenie.load());
        stany.push_back(&s);
        watki.push_back(std::this_thread::get_id());
        s.Pomiar_Akcja = _pomiar_start;
        s.Zdalne_Zaliczenie.store(false);
    }
    int ile()
    {
        std::lock_guard lk(mx);
        return int(akcje.size());
    }
};

// A sample frame as the decoder publishes it, with the status word the
// test set.
void publikuj(double wartosc, std::int32_t typ = 22, std::int32_t poziom = 200)
{
    headState().Read_Sygnal_Pomiarowy.publish([&](TMeasurementReading& o) {
        o.sygnal.Wartosc = wartosc;
        o.sygnal.Typ = typ;
        o.sygnal.Poziom = poziom;
        o.flaga = headState().Read_Flaga.load();
        o.statusOnly = false;
        o.zerowanie = headState().Zerowanie_Licznik.load();
        o.zeroingSerial = headState().ZeroingSerial.load();
    });
}

class SignalThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Everything set here or by the thread goes back after the test.
        testsupport::keepSignalThreadState(globals);
        for (auto* v : {&Analiza_Danych, &measurement3DWithInterferometer, &IsTiltorMeasurement, &Is_Rotary_Pomiar,
                        &Is_Rotary_Kalibracja})
            globals.keep(*v);
        globals.keep(DPDisplaySign);
        globals.keep(TiltorAngleInSek);
        globals.keep(DP3DX);
        globals.keep(DP3DY);
        Is_System.store(true);
        Is_Polaczenie.store(true);
        naStronie(3, TCaptureMode::positioning);
        Is_Pomiar_Start.store(false);
        Typ_Pomiar.store(_dystans);
        Typ_Komunikat.store(_error_polaczenie);
        Dystans_Punkt_Startowy.store(0.0);
        UstawWartoscResult.set({0.0, 100.0});
        headState().Read_Flaga.store(kFlagiOk);
        headState().Zerowanie_Licznik.store(0);
        Analiza_Danych.store(false);
        measurement3DWithInterferometer.store(true);
        headState().XY_Kalibracja_X.store(1.0);
        headState().XY_Kalibracja_Y.store(1.0);
        IsTiltorMeasurement.store(false);
        Is_Rotary_Pomiar.store(false);
        Is_Rotary_Kalibracja.store(false);
        DPDisplaySign.store(1);
        old_stabilizacja = true;
        mod_test = false;
        publikuj(0.0);

        m_env.zegar = &m_zegar;
        m_env.okno = &m_okno;
        m_env.uslugi = &m_okno;
        m_env.wyslij = [this](int c, int r, int h, int l) {
            std::lock_guard lk(m_ramkiMx);
            m_ramki.push_back({c, r, h, l});
        };
    }
    void TearDown() override { SignalThreadFinish(); }

    int ramki(const Ramka& r)
    {
        std::lock_guard lk(m_ramkiMx);
        return int(std::count(m_ramki.begin(), m_ramki.end(), r));
    }

    // A thread object whose loop body the test drives: the first sample
    // resets it, the second (head ready) initialises it.
    std::unique_ptr<TOdczytSygnaluThread> gotowy()
    {
        auto t = std::make_unique<TOdczytSygnaluThread>(m_env);
        t->RunPass(true);
        t->RunPass(true);
        return t;
    }

    TFakeClock m_zegar{1000};
    TFakeOkno m_okno;
    // The wake-up of the threads a test starts; a member, so it outlives
    // the threads TearDown stops.
    TManualResetEvent m_ev;
    TSignalThreadEnvironment m_env;
    std::mutex m_ramkiMx;
    std::vector<Ramka> m_ramki;
    testsupport::TGlobalState globals;
    // Last: capture steps, rotary and environment are this test's alone,
    // and its threads end before the members above go.
    TLinkContextScope m_link;
};

const Ramka kKeepAlive{176, 73, 0, 0};

// ---------------------------------------------------------------- keep-alive and lost link

TEST_F(SignalThread, SilentHeadGetsFiftyKeepAlivesThenTheLinkIsDropped)
{
    TOdczytSygnaluThread t(m_env);
    for (int i = 0; i < 49; ++i)
        t.RunPass(false);
    EXPECT_EQ(ramki(kKeepAlive), 49);
    EXPECT_TRUE(Is_System.load());
    EXPECT_FALSE(t.stopRequested());
    EXPECT_EQ(m_zegar.nowMs(), 1000 + 49 * 10) << "each time-out sleeps 10 ms";

    t.RunPass(false);
    EXPECT_EQ(ramki(kKeepAlive), 50);
    EXPECT_FALSE(Is_System.load());
    EXPECT_EQ(Typ_Komunikat.load(), _error_polaczenie);
    EXPECT_FALSE(Is_Polaczenie.load());
    EXPECT_EQ(m_okno.ile("rozlacz"), 1);
    EXPECT_TRUE(t.stopRequested());
}

// A head that falls silent is a lost link like a hung-up line: the operator
// is told, with whether a run ended, and the error log says why and where:
// the page as the host names it, its number when the host names none.
TEST_F(SignalThread, ASilentHeadIsToldAndLoggedWithThePageAndTheRun)
{
    struct TUtrataOkno final : IConnectionHost {
        QString ActivePageLogName() const override { return nazwa; }
        void linkEvent(const TLinkEvent& e) override
        {
            if (e.kind == TLinkEventKind::LinkLost)
                utraty.push_back(e.flag);
        }
        QString nazwa;
        std::vector<bool> utraty;
    };
    struct Case {
        bool pomiar;
        int strona;
        TCaptureMode tryb;
        const char* nazwaHosta;
        const char* naStronie;
    };
    const Case cases[] = {
        {true, 3, TCaptureMode::positioning, "page 3 (positioning)", "on page 3 (positioning)"},
        {false, 2, TCaptureMode::linear, "page 2 (linear display)", "on page 2 (linear display)"},
        {false, 2, TCaptureMode::linear, "", "on page 2"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.naStronie);
        auto okno = std::make_shared<TUtrataOkno>();
        okno->nazwa = QString::fromLatin1(k.nazwaHosta);
        setConnectionHost(okno);
        naStronie(k.strona, k.tryb);
        Is_System.store(true);
        Is_Polaczenie.store(true);
        Is_Pomiar_Start.store(k.pomiar);
        test::TLogCapture log;
        TOdczytSygnaluThread t(m_env);
        for (int i = 0; i < TOdczytSygnaluThread::StartBudget; ++i)
            t.RunPass(false);
        EXPECT_TRUE(t.stopRequested());
        EXPECT_FALSE(Is_Pomiar_Start.load());
        EXPECT_EQ(okno->utraty, std::vector<bool>{k.pomiar});
        const QStringList linie = log.warnings().filter(QStringLiteral("zyl.link.transport: link to the head lost"));
        ASSERT_EQ(linie.size(), 1) << log.warnings().join(u'\n').toStdString();
        EXPECT_TRUE(linie.front().contains(QStringLiteral("fell silent")));
        EXPECT_TRUE(linie.front().contains(QLatin1String(k.naStronie)));
        EXPECT_EQ(linie.front().contains(QStringLiteral("measurement")), k.pomiar);
        setConnectionHost(nullptr);
    }
}

// Without a link there is nothing to lose: the program started without a
// head (Cancel on the splash), or a loss already told, runs out of its
// keep-alive budget without a word to the operator or a warning in the log.
TEST_F(SignalThread, NoLinkNoLossWhenTheBudgetRunsOut)
{
    struct TUtrataOkno final : IConnectionHost {
        void linkEvent(const TLinkEvent& e) override
        {
            if (e.kind == TLinkEventKind::LinkLost)
                ++utraty;
        }
        int utraty = 0;
    };
    auto okno = std::make_shared<TUtrataOkno>();
    setConnectionHost(okno);
    naStronie(2, TCaptureMode::linear);
    Is_Polaczenie.store(false);
    test::TLogCapture log;
    TOdczytSygnaluThread t(m_env);
    for (int i = 0; i < TOdczytSygnaluThread::StartBudget; ++i)
        t.RunPass(false);
    EXPECT_TRUE(t.stopRequested());
    EXPECT_EQ(okno->utraty, 0);
    EXPECT_TRUE(log.warnings().filter(QStringLiteral("link to the head lost")).isEmpty())
        << log.warnings().join(u'\n').toStdString();
    setConnectionHost(nullptr);
}

TEST_F(SignalThread, AfterSamplesTheBudgetIsTenTimeOuts)
{
    TOdczytSygnaluThread t(m_env);
    for (int i = 0; i < 30; ++i)
        t.RunPass(false);
    t.RunPass(true);
    EXPECT_EQ(t.Transmisja_Licznik(), TOdczytSygnaluThread::SampleBudget);
    for (int i = 0; i < 9; ++i)
        t.RunPass(false);
    EXPECT_FALSE(t.stopRequested());
    t.RunPass(false);
    EXPECT_TRUE(t.stopRequested());
    EXPECT_EQ(ramki(kKeepAlive), 40);
}

TEST_F(SignalThread, DynamicPageNeverUsesUpTheBudgetAndDecodingIsNotSilence)
{
    TOdczytSygnaluThread t(m_env);
    naStronie(15, TCaptureMode::dynamic);
    for (int i = 0; i < 200; ++i)
        t.RunPass(false);
    EXPECT_EQ(ramki(kKeepAlive), 200);
    EXPECT_FALSE(t.stopRequested());

    naStronie(3, TCaptureMode::positioning);
    Analiza_Danych.store(true);
    for (int i = 0; i < 100; ++i)
        t.RunPass(false);
    EXPECT_EQ(ramki(kKeepAlive), 200) << "no frame while the reader decodes";
    EXPECT_EQ(t.Transmisja_Licznik(), TOdczytSygnaluThread::StartBudget);
    EXPECT_FALSE(t.stopRequested());
}

// ---------------------------------------------------------------- start-up of the thread

TEST_F(SignalThread, FirstSampleResetsSecondInitialisesThirdCaptures)
{
    auto krok = std::make_shared<TFakeKrok>();
    setCaptureStep(3, krok);
    Is_Pomiar_Start.store(true);
    publikuj(1e10);
    TOdczytSygnaluThread t(m_env);

    t.RunPass(true);
    EXPECT_FALSE(t.Read_Wartosc());
    EXPECT_FALSE(t.Glowica_Stan());
    t.RunPass(true);
    EXPECT_TRUE(t.Glowica_Stan());
    EXPECT_TRUE(t.Read_Wartosc());
    EXPECT_TRUE(m_okno.wartosci.empty());
    EXPECT_EQ(krok->ile(), 0);

    t.RunPass(true);
    ASSERT_EQ(krok->ile(), 1);
    EXPECT_EQ(krok->akcje[0], _pomiar_reset) << "a new measurement starts the capture afresh";
    ASSERT_EQ(m_okno.wartosci.size(), 1u);
    EXPECT_DOUBLE_EQ(m_okno.wartosci[0].Wartosc_Real, 1000.0);

    // Reset goes back to the first step.
    t.Reset();
    t.RunPass(true);
    t.RunPass(true);
    EXPECT_EQ(krok->ile(), 1);
    t.RunPass(true);
    EXPECT_EQ(krok->ile(), 2);
    EXPECT_EQ(krok->akcje[1], _pomiar_reset);
}

TEST_F(SignalThread, HeadNotReadyShowsTheLevelAndChecksTheStatusOnly)
{
    headState().Read_Flaga.store(FlagHeadOn);  // switched on, not ready
    auto krok = std::make_shared<TFakeKrok>();
    setCaptureStep(3, krok);
    Is_Pomiar_Start.store(true);
    TOdczytSygnaluThread t(m_env);
    for (int i = 0; i < 5; ++i)
        t.RunPass(true);
    EXPECT_EQ(krok->ile(), 0);
    EXPECT_TRUE(m_okno.wartosci.empty());
    EXPECT_EQ(Typ_Komunikat.load(), _error_stabilizacja);
    EXPECT_FALSE(Is_Pomiar_Start.load());
}

TEST_F(SignalThread, SampleOfAnotherKindKeepsTheValue)
{
    auto t = gotowy();
    publikuj(1e10, 22, 150);
    t->RunPass(true);
    EXPECT_DOUBLE_EQ(t->stan().Wartosc_Real, 1000.0);
    publikuj(5e10, 7, 90);
    t->RunPass(true);
    EXPECT_DOUBLE_EQ(t->stan().Wartosc_Real, 1000.0);
    EXPECT_EQ(t->stan().Sygnal_Pomiarowy.Typ, 7);
    EXPECT_EQ(t->stan().Sygnal_Pomiarowy.Poziom, 90);
    EXPECT_EQ(t->Licznik_Serwis(), 50000000000LL);
    EXPECT_DOUBLE_EQ(poziomSygnaluBrisk.load(), 90.0);
    publikuj(3e10, 21);
    t->RunPass(true);
    EXPECT_DOUBLE_EQ(t->stan().Wartosc_Real, 3000.0);
}

// ---------------------------------------------------------------- conversion

TEST_F(SignalThread, ConversionGivesTheBaseUnitOfEachQuantity)
{
    struct Przypadek {
        const char* nazwa;
        TTyp_Pomiar typ;
        double probka;
        bool minus;
        double start;
        TCaptureMode tryb;
        double wynik;
    };
    const double kat = 206264.8 * std::asin(0.001);
    const Przypadek przypadki[] = {
        {"distance", _dystans, 1.2345e10, false, 0.0, TCaptureMode::positioning, 1234.5},
        {"distance with start", _dystans, 1.2345e10, false, 10.0, TCaptureMode::positioning, 1244.5},
        {"distance negated", _dystans, 1.2345e10, true, 10.0, TCaptureMode::positioning, -1224.5},
        {"3D distance", _dystans3d, 2e9, false, 1.0, TCaptureMode::linear, 201.0},
        {"velocity", _predkosc, 2e4, false, 10.0, TCaptureMode::none, 2.0},
        {"angle: optics, no offset", _kat, 3e5, false, 10.0, TCaptureMode::linear, kat},
        {"Wollaston", _wollaston, 1e7, false, 10.0, TCaptureMode::straightness, 2.5},
        {"DP: sign and start, no minus", _dystans, 1.2345e10, true, 10.0, TCaptureMode::diagonal, 1334.5},
    };
    m_okno.wollaston = 2.5;
    m_okno.dp = {-1.0, 100.0};
    DPDisplaySign.store(-1);
    for (const Przypadek& p : przypadki) {
        Typ_Pomiar.store(p.typ);
        m_okno.minus = p.minus;
        Dystans_Punkt_Startowy.store(p.start);
        activeCaptureMode.store(p.tryb);
        TOdczytSygnaluThread t(m_env);
        t.stan().Sygnal_Pomiarowy.Wartosc = p.probka;
        t.WyliczanieWartoscPomiarowa();
        EXPECT_NEAR(t.stan().Wartosc_Real, p.wynik, 1e-9) << p.nazwa;
    }
    Typ_Pomiar.store(_kat);
    IsTiltorMeasurement.store(true);
    TiltorAngleInSek.store(12.5);
    naStronie(2, TCaptureMode::linear);
    m_okno.minus = false;
    TOdczytSygnaluThread t(m_env);
    t.WyliczanieWartoscPomiarowa();
    EXPECT_DOUBLE_EQ(t.stan().Wartosc_Real, 12.5);
}

TEST_F(SignalThread, DisplayedRecordKeepsTheTypeItsValueWasScaledFor)
{
    // 474806975 counts: 47.48 mm as a distance, 47480.7 as a velocity. The
    // page switches the measurement type while the thread converts a sample;
    // the record then carries the value and the label of one and the same type.
    const double probka = 474806975.0;
    auto skalowana = [&](TTyp_Pomiar typ) {
        switch (typ) {
        case _dystans: return probka * 1e-7;
        case _predkosc: return probka * 1e-4;
        case _wollaston: return probka * 1e-7 * 2.5;
        default: return std::nan("");
        }
    };
    struct Przypadek {
        const char* nazwa;
        TTyp_Pomiar z, na;
    };
    const Przypadek przypadki[] = {
        {"distance to velocity", _dystans, _predkosc},
        {"velocity to distance", _predkosc, _dystans},
        {"distance to Wollaston", _dystans, _wollaston},
    };
    m_okno.wollaston = 2.5;
    publikuj(probka);
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Typ_Pomiar.store(p.z);
        auto t = gotowy();
        m_okno.wartosci.clear();
        int zmiany = 0;
        m_okno.przyZnaku = [&] {
            if (zmiany++ == 0)
                Typ_Pomiar.store(p.na);
        };
        t->RunPass(true);
        t->RunPass(true);
        m_okno.przyZnaku = nullptr;
        ASSERT_GE(zmiany, 1) << "the switch has to fall inside the conversion";
        ASSERT_EQ(m_okno.wartosci.size(), 2u);
        // The pass that saw the switch: scaled and labelled before it.
        EXPECT_EQ(m_okno.wartosci[0].typ, p.z);
        EXPECT_NEAR(m_okno.wartosci[0].Wartosc_Real, skalowana(p.z), 1e-9);
        // The next pass: the new type for both.
        EXPECT_EQ(m_okno.wartosci[1].typ, p.na);
        EXPECT_NEAR(m_okno.wartosci[1].Wartosc_Real, skalowana(p.na), 1e-9);
        for (const TMeasuredValue& w : m_okno.wartosci)
            EXPECT_NEAR(w.Wartosc_Real, skalowana(w.typ), 1e-9) << "label " << int(w.typ);
    }
}

TEST_F(SignalThread, RotaryAngleIsCompensatedSmoothedAndOffset)
{
    TFakeRotaryLink link;
    TFakeRotary rot;
    setRotaryLinkState(&link);
    setSignalRotary(&rot);
    Typ_Pomiar.store(_kat);
    Is_Rotary_Pomiar.store(true);
    wartosc_b.store(0.0);
    wartosc_r.store(30.0);
    Dystans_Punkt_Startowy.store(1000.0);
    naStronie(3, TCaptureMode::positioning);

    TOdczytSygnaluThread t(m_env);
    t.stan().Sygnal_Pomiarowy.Wartosc = 3e5;  // 0.03 mm on a 30 mm arm
    const double v = 206264.8 * std::asin(0.001);
    t.WyliczanieWartoscPomiarowa();
    EXPECT_NEAR(t.stan().Wartosc_Real, 0.2 * (v + 100.0) + 1000.0, 1e-9);
    ASSERT_EQ(rot.autoRotate.size(), 1u);
    EXPECT_NEAR(rot.autoRotate[0], v, 1e-9);
    t.WyliczanieWartoscPomiarowa();
    EXPECT_NEAR(t.stan().Wartosc_Real, 0.2 * (v + 100.0) + 0.8 * 0.2 * (v + 100.0) + 1000.0, 1e-9);

    rot.zLaserem = false;
    t.WyliczanieWartoscPomiarowa();
    EXPECT_EQ(rot.autoRotate.size(), 2u) << "AutoRotate only while linked with the laser";

    Is_Rotary_Kalibracja.store(true);
    t.WyliczanieWartoscPomiarowa();
    EXPECT_NEAR(t.stan().Wartosc_Real, 3e-5 + 1000.0, 1e-12);
    EXPECT_DOUBLE_EQ(wartoscKata2.load(), 42.0);
    EXPECT_NEAR(wartosc_kalibracja.load(), 0.03, 1e-12);
}

TEST_F(SignalThread, TransverseReadingsFollowTheDetectorMode)
{
    XY_Delta_X.store(1000);
    XY_Delta_Y.store(2000);
    XY_X.store(100);
    XY_Y.store(-50);
    headState().XY_Kalibracja_X.store(2.0);
    headState().XY_Kalibracja_Y.store(4.0);
    TOdczytSygnaluThread t(m_env);

    measurement3DWithInterferometer.store(true);
    t.WyliczanieWartoscPomiarowa();
    EXPECT_DOUBLE_EQ(t.Wartosc_X(), -500.0);
    EXPECT_DOUBLE_EQ(t.Wartosc_Y(), -500.0);
    EXPECT_DOUBLE_EQ(t.stan().Wartosc_X_Real, -0.5);
    EXPECT_DOUBLE_EQ(usredniana_wartosc_x_3d.load(), -0.5);
    EXPECT_DOUBLE_EQ(DP3DX.load(), -500.0);

    measurement3DWithInterferometer.store(false);
    t.WyliczanieWartoscPomiarowa();
    EXPECT_DOUBLE_EQ(t.Wartosc_X(), (200.0 + 1000.0) / 2.0 / 2.0);
    EXPECT_DOUBLE_EQ(t.Wartosc_Y(), (-100.0 + 2000.0) / 4.0 / 2.0);

    // The zero is the reading at the moment it is taken.
    t.ResetXY(_xy_reset_x_on);
    t.WyliczanieWartoscPomiarowa();
    EXPECT_DOUBLE_EQ(t.stan().Wartosc_X_Real, 0.0);
    EXPECT_DOUBLE_EQ(t.stan().Wartosc_Y_Real, 0.2375);
    t.ResetXY(_xy_reset_x_off);
    t.WyliczanieWartoscPomiarowa();
    EXPECT_DOUBLE_EQ(t.stan().Wartosc_X_Real, 0.3);

    for (auto kal : {std::pair{0.0, 1.0}, std::pair{1.0, 0.0}}) {
        headState().XY_Kalibracja_X.store(kal.first);
        headState().XY_Kalibracja_Y.store(kal.second);
        t.WyliczanieWartoscPomiarowa();
        EXPECT_EQ(t.Wartosc_X(), 0.0);
        EXPECT_EQ(t.Wartosc_Y(), 0.0);
    }
}

// ---------------------------------------------------------------- status check

TEST_F(SignalThread, StatusWordGivesTheMessageKindAndStopsOnBlockingErrors)
{
    struct Przypadek {
        const char* nazwa;
        std::int32_t flagi;
        bool rotary;
        TTyp_Komunikat typ;
        bool startZostaje;
        bool readWartosc;
    };
    const std::int32_t ok = kFlagiOk;
    const Przypadek przypadki[] = {
        {"all well", ok, true, _brakbledu, true, true},
        {"no rotary device", ok, false, _error_rotary_present, true, true},
        {"no signal", ok & ~FlagSignalOk, true, _error_sygnal, false, false},
        {"no signal, too fast", (ok & ~FlagSignalOk) | FlagVelocityError, true, _error_predkosc_sygnal, false,
         false},
        {"too fast", ok | FlagVelocityError, true, _error_predkosc, false, false},
        {"polarisation", ok | FlagPolarisationError, true, _warning_sygnal, false, true},
        {"head warning", ok | FlagHeadWarning, true, _warning_stabilizacja, true, true},
        {"no signal beats warning", (ok & ~FlagSignalOk) | FlagHeadWarning, true, _error_sygnal, false,
         false},
        {"not stable", ok & ~FlagHeadOk, true, _error_stabilizacja, false, false},
        {"overheat", ok | FlagOverheat, true, _error_overheat, false, false},
        {"head off", ok & ~FlagHeadOn, true, _error_glowica_on, false, false},
    };
    TFakeRotaryLink link;
    for (const Przypadek& p : przypadki) {
        setRotaryLinkState(p.rotary ? &link : nullptr);
        headState().Read_Flaga.store(p.flagi);
        Is_Pomiar_Start.store(true);
        TOdczytSygnaluThread t(m_env);
        t.OdczytywanieError();
        EXPECT_EQ(Typ_Komunikat.load(), p.typ) << p.nazwa;
        EXPECT_EQ(Is_Pomiar_Start.load(), p.startZostaje) << p.nazwa;
        EXPECT_EQ(t.Read_Wartosc(), p.readWartosc) << p.nazwa;
        // The page on screen hears the kind the check ends with.
        ASSERT_FALSE(m_okno.glowica.empty()) << p.nazwa;
        EXPECT_EQ(m_okno.glowica.back(), p.typ) << p.nazwa;
    }
}

TEST_F(SignalThread, StatusCheckSpecialCases)
{
    TFakeRotaryLink link;
    setRotaryLinkState(&link);

    // Link lost.
    Is_System.store(false);
    Is_Pomiar_Start.store(true);
    TOdczytSygnaluThread t(m_env);
    t.OdczytywanieError();
    EXPECT_EQ(Typ_Komunikat.load(), _error_polaczenie);
    EXPECT_FALSE(Is_Pomiar_Start.load());
    EXPECT_EQ(m_okno.ile("beep"), 1);
    EXPECT_FALSE(Is_Polaczenie.load());
    Is_System.store(true);

    // The service page only reads.
    naStronie(12, TCaptureMode::service);
    headState().Read_Flaga.store(0);
    Typ_Komunikat.store(_warning_sygnal);
    Is_Pomiar_Start.store(true);
    t.OdczytywanieError();
    EXPECT_TRUE(t.Read_Wartosc());
    EXPECT_EQ(Typ_Komunikat.load(), _warning_sygnal);
    EXPECT_TRUE(Is_Pomiar_Start.load());

    // Ignoring the level.
    naStronie(3, TCaptureMode::positioning);
    headState().Read_Flaga.store(kFlagiOk & ~FlagSignalOk);
    m_okno.ignorujPoziom = true;
    t.OdczytywanieError();
    EXPECT_EQ(Typ_Komunikat.load(), _brakbledu);
    m_okno.ignorujPoziom = false;

    // 3D straightness with the interferometer: the level drives the accept button.
    naStronie(7, TCaptureMode::straightness);
    m_okno.metoda = _prost_3d;
    t.stan().Pomiar_Akcja = _zaliczenie_punktu;
    t.stan().Sygnal_Pomiarowy.Poziom = 50;
    t.OdczytywanieError();
    EXPECT_TRUE(Is_Pomiar_Start.load());
    EXPECT_EQ(t.stan().Pomiar_Akcja, _wjazd_w_okno);
    EXPECT_EQ(m_okno.ile("akceptuj off"), 1);
    EXPECT_EQ(m_okno.ile("timer stop"), 1);
    t.stan().Sygnal_Pomiarowy.Poziom = 150;
    t.OdczytywanieError();
    EXPECT_EQ(m_okno.ile("akceptuj on"), 1);

    // Rotary measurement without the laser link.
    naStronie(3, TCaptureMode::positioning);
    headState().Read_Flaga.store(kFlagiOk);
    Is_Rotary_Pomiar.store(true);
    link.zLaserem = false;
    t.OdczytywanieError();
    EXPECT_EQ(Typ_Komunikat.load(), _error_rotary_link);
}

TEST_F(SignalThread, WithoutAReadingTheLatestStatusWordGivesTheKindTheCheckWould)
{
    TFakeRotaryLink link;
    setRotaryLinkState(&link);
    m_env.sampleEvent = &m_ev;
    m_env.czekanieMs = 600000;
    setSignalThreadEnvironment(m_env);
    const std::int32_t ok = kFlagiOk;
    // A fault, the head back, other faults, the head back again.
    const std::int32_t slowa[] = {ok & ~FlagSignalOk, ok, ok & ~FlagHeadOk, ok | FlagVelocityError,
                                  ok | FlagHeadWarning, ok & ~FlagHeadOn, ok};
    TTyp_Komunikat przed = _error_sygnal;
    for (const std::int32_t f : slowa) {
        headState().Read_Flaga.store(f);
        TOdczytSygnaluThread t(m_env);
        t.OdczytywanieError();
        const TTyp_Komunikat sprawdzony = Typ_Komunikat.load();
        Typ_Komunikat.store(przed);
        EXPECT_TRUE(HeadStatusWithoutReading()) << std::hex << f;
        EXPECT_EQ(Typ_Komunikat.load(), sprawdzony) << std::hex << f;
        przed = sprawdzony;
    }
    EXPECT_EQ(przed, _brakbledu);

    // No link: the bar says so itself; a reading on: its own check owns the kind.
    headState().Read_Flaga.store(ok & ~FlagSignalOk);
    Is_Polaczenie.store(false);
    EXPECT_FALSE(HeadStatusWithoutReading());
    EXPECT_EQ(Typ_Komunikat.load(), _brakbledu);
    Is_Polaczenie.store(true);
    ASSERT_TRUE(OdczytSygnaluOn());
    EXPECT_FALSE(HeadStatusWithoutReading());
    EXPECT_EQ(Typ_Komunikat.load(), _brakbledu);
    OdczytSygnaluOff();
    EXPECT_TRUE(HeadStatusWithoutReading());
    EXPECT_EQ(Typ_Komunikat.load(), _error_sygnal);
}

TEST_F(SignalThread, HeadBackInOrderRestartsThePageOnceAndTheLinearLabelFollowsTheKind)
{
    TFakeRotaryLink link;
    setRotaryLinkState(&link);
    naStronie(2, TCaptureMode::linear);
    old_stabilizacja = false;
    TOdczytSygnaluThread t(m_env);

    headState().Read_Flaga.store(FlagHeadOn);  // warming up
    t.OdczytywanieError();
    t.OdczytywanieError();
    EXPECT_EQ(m_okno.ile("restart"), 0);
    ASSERT_EQ(m_okno.komunikaty.size(), 1u) << "posted on a change only";
    EXPECT_FALSE(m_okno.komunikaty[0].measurementTab);
    EXPECT_TRUE(m_okno.komunikaty[0].showBar);

    headState().Read_Flaga.store(kFlagiOk);
    t.OdczytywanieError();
    t.OdczytywanieError();
    EXPECT_EQ(m_okno.ile("restart"), 1);
    ASSERT_EQ(m_okno.komunikaty.size(), 2u);
    EXPECT_TRUE(m_okno.komunikaty[1].measurementTab);

    headState().Read_Flaga.store(FlagHeadOn | FlagOverheat);
    t.OdczytywanieError();
    ASSERT_EQ(m_okno.komunikaty.size(), 3u);
    EXPECT_FALSE(m_okno.komunikaty[2].showBar);
    EXPECT_FALSE(m_okno.komunikaty[2].tekst.isEmpty());
    EXPECT_NE(m_okno.komunikaty[2].tekst, m_okno.komunikaty[0].tekst);

    // Overheated while still reporting itself ready: no restart per sample,
    // one restart once it has cooled down.
    headState().Read_Flaga.store(kFlagiOk | FlagOverheat);
    for (int i = 0; i < 5; ++i)
        t.OdczytywanieError();
    EXPECT_EQ(m_okno.ile("restart"), 1);
    headState().Read_Flaga.store(kFlagiOk);
    t.OdczytywanieError();
    t.OdczytywanieError();
    EXPECT_EQ(m_okno.ile("restart"), 2);
}

// ---------------------------------------------------------------- display and rotary

TEST_F(SignalThread, LinearPageWithoutSignalBreaksTheRotaryLinkEverySample)
{
    TFakeRotaryLink link;
    TFakeRotary rot;
    setRotaryLinkState(&link);
    setSignalRotary(&rot);
    naStronie(2, TCaptureMode::linear);
    auto t = gotowy();
    headState().Read_Flaga.store(kFlagiOk & ~FlagSignalOk);
    t->RunPass(true);  // shows the value, then the status check blocks reading
    headState().Read_Flaga.store(kFlagiOk);
    t->RunPass(true);  // status check clears the block
    headState().Read_Flaga.store(kFlagiOk & ~FlagSignalOk);
    t->RunPass(true);
    EXPECT_EQ(rot.log, (std::vector<std::string>{"odlacz", "break", "odlacz", "break"}));
    ASSERT_FALSE(m_okno.wartosci.empty());
    EXPECT_FALSE(m_okno.wartosci.back().signalOk);
}

TEST_F(SignalThread, PositioningDisplayGetsTheMirroredValue)
{
    UstawWartoscResult.set({0.0, -50.0});
    Dystans_Punkt_Startowy.store(5.0);
    publikuj(2e10);
    auto t = gotowy();
    t->RunPass(true);
    ASSERT_EQ(m_okno.wartosci.size(), 1u);
    EXPECT_DOUBLE_EQ(m_okno.wartosci[0].Wartosc_Real, 2005.0);
    EXPECT_DOUBLE_EQ(m_okno.wartosci[0].pozycjonowanie, 10.0 - 2005.0);
}

// ---------------------------------------------------------------- triggers and dispatch

TEST_F(SignalThread, RemoteAcceptanceIsOneTriggerPerLatchAndIsAcknowledged)
{
    TFakeRotaryLink link;
    setRotaryLinkState(&link);
    naStronie(2, TCaptureMode::linear);
    auto krok = std::make_shared<TFakeKrok>();
    setCaptureStep(2, krok);
    auto t = gotowy();
    // Each pass brings a reading: a trigger waits for one.
    auto pass = [&t] {
        publikuj(0.0);
        t->RunPass(true);
    };

    headState().Read_Flaga.store(kFlagiOk | FlagRemoteEvent);
    for (int i = 0; i < 3; ++i) {
        pass();
        m_zegar.advance(5);
    }
    EXPECT_EQ(krok->ile(), 1) << "a latch held over several samples is one point";
    EXPECT_EQ(ramki({176, 64, 1, 0}), 3) << "every sighting clears the head's latch";

    headState().Read_Flaga.store(kFlagiOk);
    pass();
    m_zegar.advance(20);
    headState().Read_Flaga.store(kFlagiOk | FlagRemoteEvent);
    pass();
    EXPECT_EQ(krok->ile(), 2);

    // The button folds into the same trigger; without one the page-2 step does not run.
    headState().Read_Flaga.store(kFlagiOk);
    pass();
    EXPECT_EQ(krok->ile(), 2);
    t->Zalicz();
    pass();
    EXPECT_EQ(krok->ile(), 3);
    EXPECT_TRUE(krok->wyzwalacze.back());
}

TEST_F(SignalThread, DispatchSkipsZeroingSamplesAndRestartsOnEveryNewMeasurement)
{
    TFakeRotaryLink link;
    setRotaryLinkState(&link);
    auto krok = std::make_shared<TFakeKrok>();
    setCaptureStep(3, krok);
    auto t = gotowy();

    t->RunPass(true);
    EXPECT_EQ(krok->ile(), 0) << "no measurement running";
    Is_Pomiar_Start.store(true);
    headState().Zerowanie_Licznik.store(5);
    t->RunPass(true);
    EXPECT_EQ(krok->ile(), 0);
    headState().Zerowanie_Licznik.store(0);
    t->RunPass(true);
    t->RunPass(true);
    ASSERT_EQ(krok->ile(), 2);
    EXPECT_EQ(krok->akcje[0], _pomiar_reset);
    EXPECT_EQ(krok->akcje[1], _pomiar_start);

    Is_Pomiar_Start.store(false);
    t->RunPass(true);
    EXPECT_FALSE(t->Is_Pomiar_Start_Old());
    Is_Pomiar_Start.store(true);
    t->RunPass(true);
    ASSERT_EQ(krok->ile(), 3);
    EXPECT_EQ(krok->akcje[2], _pomiar_reset);
}

// The samples a run records around its start's zeroing. Every run starts
// with a zeroing: what was published before it is not the run's, also when
// it is handled late (in the pass after Start); a step whose values hang on
// the zero (a distance) waits out the countdown, while a velocity records
// every sample from the zeroing on. A zeroing asked for before (the page's
// entry) marks none of the run's samples, and a wake-up that brings nothing
// new is no sample.
TEST_F(SignalThread, ARunRecordsFromItsZeroingWhateverTheCountdown)
{
    // Records each new reading the dispatch hands it.
    class TZapisKrok : public ICaptureStep {
    public:
        explicit TZapisKrok(bool zerowany) : m_zerowany(zerowany) {}
        bool ReadsZeroedDistance() const override { return m_zerowany; }
        void StepTick(TMeasurementState& s) override
        {
            if (s.NowaWartosc)
                wartosci.push_back(s.Sygnal_Pomiarowy.Wartosc);
        }
        std::vector<double> wartosci;

    private:
        bool m_zerowany;
    };
    // A sample frame as the decoder takes it: the countdown first.
    auto probka = [](double v) {
        std::int32_t z = headState().Zerowanie_Licznik.load();
        if (z > 0)
            headState().Zerowanie_Licznik.store(z - 1);
        publikuj(v);
    };
    struct Case {
        const char* name;
        bool zerowany;
        std::vector<double> zapis;
    };
    // The samples 10, 11, ... come after the run's zeroing; the one that
    // counts it down to 0 (the 30th) is the first after the countdown.
    auto od = [](int pierwsza) {
        std::vector<double> w;
        for (int v = pierwsza; v < 10 + ZeroingSampleCount + 3; ++v)
            w.push_back(v);
        return w;
    };
    const Case cases[] = {
        {"velocity", false, od(10)},
        {"distance", true, od(9 + ZeroingSampleCount)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Is_Pomiar_Start.store(false);
        headState().Zerowanie_Licznik.store(0);
        naStronie(6, TCaptureMode::none);
        Typ_Pomiar.store(_predkosc);
        auto krok = std::make_shared<TZapisKrok>(c.zerowany);
        setCaptureStep(6, krok);
        auto t = gotowy();

        // The page's entry zeroes; Start comes before its countdown is over.
        headState().Zerowanie();
        probka(1.0);
        probka(2.0);
        t->RunPass(true);
        probka(3.0);  // handled late: after Start and its zeroing
        Is_Pomiar_Start.store(true);
        headState().Zerowanie();
        probka(10.0);
        probka(11.0);
        t->RunPass(true);
        t->RunPass(true);  // nothing new
        for (int v = 12; v < 10 + ZeroingSampleCount + 3; ++v) {
            probka(double(v));
            t->RunPass(true);
        }
        EXPECT_EQ(headState().Zerowanie_Licznik.load(), 0);
        EXPECT_EQ(krok->wartosci, c.zapis);
        setCaptureStep(6, nullptr);
    }
}

// A trigger belongs to the run it came in: the head's remote input latched
// while no run was started is not the next run's first point, while a press
// right after Start, kept waiting by the start's zeroing, reaches the run's
// first step.
TEST_F(SignalThread, OnlyATriggerFromAfterTheStartReachesTheRunsFirstStep)
{
    TFakeRotaryLink link;
    setRotaryLinkState(&link);
    auto krok = std::make_shared<TFakeKrok>();
    setCaptureStep(3, krok);
    auto t = gotowy();
    // Each pass brings a reading: a trigger waits for one.
    auto pass = [&t] {
        publikuj(0.0);
        t->RunPass(true);
    };

    headState().Read_Flaga.store(kFlagiOk | FlagRemoteEvent);
    pass();
    headState().Read_Flaga.store(kFlagiOk);
    m_zegar.advance(20);
    pass();
    EXPECT_EQ(krok->ile(), 0) << "no measurement running";
    Is_Pomiar_Start.store(true);
    pass();
    ASSERT_EQ(krok->ile(), 1);
    EXPECT_EQ(krok->akcje[0], _pomiar_reset);
    EXPECT_FALSE(krok->wyzwalacze[0]) << "the latch from before the start";

    Is_Pomiar_Start.store(false);
    pass();
    Is_Pomiar_Start.store(true);
    headState().Zerowanie_Licznik.store(5);
    t->Zalicz();
    pass();
    pass();
    EXPECT_EQ(krok->ile(), 1) << "zeroing samples are no run's";
    headState().Zerowanie_Licznik.store(0);
    pass();
    ASSERT_EQ(krok->ile(), 2);
    EXPECT_EQ(krok->akcje[1], _pomiar_reset);
    EXPECT_TRUE(krok->wyzwalacze[1]) << "the press after the start";
}

TEST_F(SignalThread, ExceptionsOfAMainThreadCallAreCountedAndTheLoopGoesOn)
{
    struct Rzuca : ICaptureStep {
        int n = 0;
        void StepTick(TMeasurementState&) override
        {
            ++n;
            throw std::runtime_error("page gone");
        }
    };
    TFakeRotaryLink link;
    setRotaryLinkState(&link);
    auto krok = std::make_shared<Rzuca>();
    setCaptureStep(3, krok);
    Is_Pomiar_Start.store(true);
    auto t = gotowy();
    t->RunPass(true);
    t->RunPass(true);
    EXPECT_EQ(krok->n, 2);
    EXPECT_EQ(t->bledy(), 2u);
    EXPECT_EQ(m_okno.wartosci.size(), 2u);
}

// ---------------------------------------------------------------- the thread

// A "main thread" the test drives by hand: posted calls wait in a queue
// until the test runs them.
class TKolejkaGlowna {
public:
    TInvoker invoker()
    {
        return [this](std::function<void()> f) {
            std::lock_guard lk(m_mx);
            m_kolejka.push_back(std::move(f));
        };
    }
    int obsluz()
    {
        std::deque<std::function<void()>> k;
        {
            std::lock_guard lk(m_mx);
            k.swap(m_kolejka);
        }
        for (auto& f : k)
            f();
        return int(k.size());
    }
    std::size_t czeka()
    {
        std::lock_guard lk(m_mx);
        return m_kolejka.size();
    }

private:
    std::mutex m_mx;
    std::deque<std::function<void()>> m_kolejka;
};

template <class F>
bool czekaj(F warunek, int ms = 30000)
{
    const auto koniec = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < koniec) {
        if (warunek())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return warunek();
}

TEST_F(SignalThread, QuickOffThenOnAlwaysLeavesANewThreadRunning)
{
    m_env.sampleEvent = &m_ev;
    m_env.czekanieMs = 20;
    naStronie(15, TCaptureMode::dynamic);  // keep-alive never runs out here
    setSignalThreadEnvironment(m_env);

    ASSERT_TRUE(OdczytSygnaluOn());
    auto pierwszy = OdczytSygnaluThread();
    ASSERT_TRUE(pierwszy);
    EXPECT_TRUE(OdczytSygnaluOn()) << "a running thread is kept";
    EXPECT_EQ(OdczytSygnaluThread(), pierwszy);

    auto poprzedni = pierwszy;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(OdczytSygnaluOff());
        EXPECT_EQ(OdczytSygnaluThread(), nullptr);
        ASSERT_TRUE(OdczytSygnaluOn());
        auto nowy = OdczytSygnaluThread();
        ASSERT_TRUE(nowy) << i;
        EXPECT_NE(nowy, poprzedni);
        EXPECT_TRUE(nowy->running());
        EXPECT_FALSE(poprzedni->running()) << "the old loop ended before the new one started";
        poprzedni = nowy;
    }
    // Calls reach the running thread.
    EXPECT_TRUE(OdczytSygnaluZalicz());
    EXPECT_TRUE(OdczytSygnaluReset());
    EXPECT_TRUE(OdczytSygnaluResetXY(_xy_reset_x_on));
    SignalThreadFinish();
    EXPECT_FALSE(poprzedni->running());
    EXPECT_EQ(OdczytSygnaluThread(), nullptr);
    EXPECT_TRUE(OdczytSygnaluOff()) << "nothing to stop is not a failure";
}

TEST_F(SignalThread, CaptureRunsOnTheMainThreadAndAPendingCallIsDroppedOnRestart)
{
    TFakeRotaryLink link;
    setRotaryLinkState(&link);
    TKolejkaGlowna glowny;
    m_env.sampleEvent = &m_ev;
    m_env.czekanieMs = 20;
    m_env.naGlowny = glowny.invoker();
    naStronie(15, TCaptureMode::dynamic);
    Is_Pomiar_Start.store(true);
    auto krok = std::make_shared<TFakeKrok>();
    setCaptureStep(15, krok);
    setSignalThreadEnvironment(m_env);

    ASSERT_TRUE(OdczytSygnaluOn());
    auto stary = OdczytSygnaluThread();
    // Feed samples and play the main thread until the capture ran.
    ASSERT_TRUE(czekaj([&] {
        m_ev.set();
        glowny.obsluz();
        return krok->ile() >= 2;
    }));
    {
        std::lock_guard lk(krok->mx);
        EXPECT_EQ(krok->watki[0], std::this_thread::get_id()) << "the step runs on the main thread";
        EXPECT_EQ(krok->stany[0], &stary->stan());
    }

    // Let the loop post a call and wait for it; then stop and restart
    // without serving the queue: the old loop must not hold the restart.
    m_ev.set();
    ASSERT_TRUE(czekaj([&] { return glowny.czeka() > 0; }));
    ASSERT_TRUE(OdczytSygnaluOff());
    ASSERT_TRUE(OdczytSygnaluOn());
    EXPECT_FALSE(stary->running());
    EXPECT_GE(stary->dropped(), 1u);  // its call was dropped, not waited for
    auto nowy = OdczytSygnaluThread();
    ASSERT_TRUE(nowy);
    ASSERT_NE(nowy, stary);

    // The stale call runs nothing of the old thread.
    const int przed = krok->ile();
    glowny.obsluz();
    {
        std::lock_guard lk(krok->mx);
        for (std::size_t i = std::size_t(przed); i < krok->stany.size(); ++i)
            EXPECT_NE(krok->stany[i], &stary->stan());
    }
    SignalThreadFinish();
    glowny.obsluz();
    Is_Pomiar_Start.store(false);
    setCaptureStep(15, nullptr);
}

TEST_F(SignalThread, ThreadEndsItselfWhenTheHeadStaysSilent)
{
    m_env.sampleEvent = &m_ev;
    m_env.czekanieMs = 1;
    setSignalThreadEnvironment(m_env);
    ASSERT_TRUE(OdczytSygnaluOn());
    auto t = OdczytSygnaluThread();
    ASSERT_TRUE(t);
    ASSERT_TRUE(czekaj([&] { return !t->running(); }, 60000));
    EXPECT_EQ(ramki(kKeepAlive), 50);
    EXPECT_EQ(m_okno.ile("rozlacz"), 1);
    EXPECT_FALSE(Is_System.load());
    EXPECT_EQ(OdczytSygnaluThread(), nullptr);
    // A new start after the self-stop runs again.
    Is_System.store(true);
    naStronie(15, TCaptureMode::dynamic);
    ASSERT_TRUE(OdczytSygnaluOn());
    EXPECT_TRUE(OdczytSygnaluThread());
}

// ---------------------------------------------------------------- batches

// Records the value (whole millimetres) of every sample the dispatch hands
// over; `przy` runs inside the step with that value.
class TKrokWartosci : public ICaptureStep {
public:
    std::mutex mx;
    std::vector<double> wartosci;
    std::function<void(double)> przy;
    void StepTick(TMeasurementState& s) override
    {
        const double mm = std::round(s.Wartosc_Real);
        {
            std::lock_guard lk(mx);
            wartosci.push_back(mm);
        }
        if (przy)
            przy(mm);
    }
    std::vector<double> kopia()
    {
        std::lock_guard lk(mx);
        return wartosci;
    }
};

// Records the value (whole millimetres) of every sample that came with a
// trigger, and takes the trigger.
class TKrokWyzwalaczy : public ICaptureStep {
public:
    std::vector<double> wyzwolone;
    void StepTick(TMeasurementState& s) override
    {
        if (s.Zdalne_Zaliczenie.load())
            wyzwolone.push_back(std::round(s.Wartosc_Real));
        s.Zdalne_Zaliczenie.store(false);
    }
};

// 1, 2, 3 ... n: every value once, in order.
::testing::AssertionResult kolejne(const std::vector<double>& w, int od, int ile)
{
    if (int(w.size()) != ile)
        return ::testing::AssertionFailure() << w.size() << " values, not " << ile;
    for (int i = 0; i < ile; ++i)
        if (w[std::size_t(i)] != double(od + i))
            return ::testing::AssertionFailure() << "value " << i << " is " << w[std::size_t(i)];
    return ::testing::AssertionSuccess();
}

class SignalBatches : public SignalThread {
protected:
    void SetUp() override
    {
        SignalThread::SetUp();
        setRotaryLinkState(&m_obrotowy);
        Is_Pomiar_Start.store(true);
        setCaptureStep(3, m_krok);
        m_env.naGlowny = m_glowny.invoker();
    }
    void TearDown() override { SignalThread::TearDown(); }
    // A sample of `mm` millimetres, 3 ms after the previous one.
    void probka(TOdczytSygnaluThread& t, int mm)
    {
        publikuj(double(mm) * 1e7);
        t.RunPass(true);
        m_zegar.advance(3);
    }
    // The reset and the start of a thread driven by hand, handled.
    void uruchom(TOdczytSygnaluThread& t)
    {
        t.RunPass(true);
        t.RunPass(true);
        m_glowny.obsluz();
    }

    TFakeRotaryLink m_obrotowy;
    TKolejkaGlowna m_glowny;
    std::shared_ptr<TKrokWartosci> m_krok = std::make_shared<TKrokWartosci>();
};

TEST_F(SignalBatches, AThousandSamplesReachTheStepInOrderAsOneBatch)
{
    m_env.batchPeriodUs = 0;
    TOdczytSygnaluThread t(m_env);
    uruchom(t);
    const auto przed = t.batches();
    for (int i = 1; i <= 1000; ++i)
        probka(t, i);
    EXPECT_TRUE(m_krok->kopia().empty()) << "nothing runs before the main thread takes the batch";
    EXPECT_EQ(m_glowny.czeka(), 1u) << "one batch on its way, not one call per sample";
    m_glowny.obsluz();
    EXPECT_EQ(t.batches() - przed, 1u);
    EXPECT_TRUE(kolejne(m_krok->kopia(), 1, 1000));
    // The display saw them all too; the last one is what stays on screen.
    ASSERT_EQ(m_okno.wartosci.size(), 1000u);
    EXPECT_NEAR(m_okno.wartosci.back().Wartosc_Real, 1000.0, 1e-9);
    EXPECT_EQ(t.dropped(), 0u);
}

// The reader decodes several frames of one read before the signal thread
// wakes: every sample among them reaches the step once, in the order the
// head sent them, whichever stream carries it. A status reply or a
// high-rate block among them adds no sample; the newest record is handled
// still, for the status word it carries.
TEST_F(SignalBatches, EverySamplePublishedBetweenTwoPassesReachesTheStepInOrder)
{
    struct TKrokOdczytow : ICaptureStep {
        std::vector<double> nowe;  // the readings of samples that brought one (mm)
        int wywolania = 0;
        void StepTick(TMeasurementState& s) override
        {
            ++wywolania;
            if (s.NowaWartosc)
                nowe.push_back(std::round(s.Wartosc_Real));
        }
    };
    auto status = [] {
        headState().Read_Sygnal_Pomiarowy.publish([](TMeasurementReading& o) {
            o.statusOnly = true;
            o.flaga = headState().Read_Flaga.load();
        });
    };
    struct Case {
        const char* strumien;
        std::int32_t typ;
    };
    const Case cases[] = {
        {"distance", 22}, {"distance of the high-resolution head", 13}, {"velocity and continuous tests", 21}, {"dynamic", 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strumien);
        auto krok = std::make_shared<TKrokOdczytow>();
        setCaptureStep(3, krok);
        m_env.batchPeriodUs = 0;
        TOdczytSygnaluThread t(m_env);
        uruchom(t);
        krok->nowe.clear();
        krok->wywolania = 0;
        for (int mm = 1; mm <= 4; ++mm)
            publikuj(mm * 1e7, c.typ);
        status();
        publikuj(5e7, 23);  // a high-rate block: its samples have a buffer of their own
        for (int mm = 5; mm <= 7; ++mm)
            publikuj(mm * 1e7, c.typ);
        t.RunPass(true);
        m_glowny.obsluz();
        EXPECT_EQ(krok->nowe, (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(krok->wywolania, 7);
        // The newest is a block: handled for its status, with no reading.
        publikuj(8e7, c.typ);
        publikuj(9e7, 23);
        t.RunPass(true);
        m_glowny.obsluz();
        EXPECT_EQ(krok->nowe.back(), 8.0);
        EXPECT_EQ(krok->wywolania, 9);
        // A wake-up with nothing new brings no reading.
        t.RunPass(true);
        m_glowny.obsluz();
        EXPECT_EQ(krok->nowe.size(), 8u);
        EXPECT_EQ(t.dropped(), 0u);
    }
}

// More samples between two passes than the head state keeps: the newest
// ones reach the step, the lost ones are counted.
TEST_F(SignalBatches, SamplesBeyondWhatIsKeptBetweenTwoPassesAreCountedAsDropped)
{
    m_env.batchPeriodUs = 0;
    TOdczytSygnaluThread t(m_env);
    uruchom(t);
    const int n = int(THeadState::KeptSamples) + 10;
    for (int mm = 1; mm <= n; ++mm)
        publikuj(mm * 1e7);
    t.RunPass(true);
    m_glowny.obsluz();
    EXPECT_TRUE(kolejne(m_krok->kopia(), 11, int(THeadState::KeptSamples)));
    EXPECT_EQ(t.dropped(), 10u);
}

// The samples published before a thread starts are not its run's: it takes
// the newest only.
TEST_F(SignalBatches, ANewThreadStartsFromTheNewestSample)
{
    m_env.batchPeriodUs = 0;
    for (int mm = 1; mm <= 5; ++mm)
        publikuj(mm * 1e7);
    TOdczytSygnaluThread t(m_env);
    uruchom(t);  // the newest resets it, then nothing new initialises it
    probka(t, 6);
    m_glowny.obsluz();
    EXPECT_EQ(m_krok->kopia(), std::vector<double>{6});
}

// The accept button pressed while samples from before the press wait for
// the main thread: the first sample the loop takes after the press takes
// the point, never one of those (their readings are from before it).
TEST_F(SignalBatches, AnAcceptIsTakenByTheFirstSampleTakenAfterThePress)
{
    auto krok = std::make_shared<TKrokWyzwalaczy>();
    setCaptureStep(3, krok);
    m_env.batchPeriodUs = 0;
    TOdczytSygnaluThread t(m_env);
    uruchom(t);
    probka(t, 1);
    probka(t, 2);  // both waiting in the batch on its way
    t.Zalicz();
    probka(t, 3);
    m_glowny.obsluz();
    EXPECT_EQ(krok->wyzwolone, std::vector<double>{3});
    // Pressed with nothing waiting: the next sample takes it, once.
    t.Zalicz();
    probka(t, 4);
    probka(t, 5);
    m_glowny.obsluz();
    EXPECT_EQ(krok->wyzwolone, (std::vector<double>{3, 4}));
}

// A press from any source waits for a reading of its own that came after
// it: the samples queued from before, a wake-up that repeats the last
// reading and a status reply (which may carry the head's input itself)
// take none; the next reading takes it, once.
TEST_F(SignalBatches, EveryPressIsTakenByTheFirstNewReadingAfterIt)
{
    auto status = [] {
        headState().Read_Sygnal_Pomiarowy.publish([](TMeasurementReading& o) {
            o.statusOnly = true;
            o.flaga = headState().Read_Flaga.load();
        });
    };
    struct Case {
        const char* zrodlo;
        std::function<void(TOdczytSygnaluThread&)> nacisnij;
    };
    const Case cases[] = {
        {"accept button", [](TOdczytSygnaluThread& t) { t.Zalicz(); }},
        {"simulated remote input", [](TOdczytSygnaluThread& t) { t.ZaliczZdalnieSymulacja(); }},
        {"head's remote input on a status reply",
         [&](TOdczytSygnaluThread&) {
             headState().Read_Flaga.store(kFlagiOk | FlagRemoteEvent);
             status();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zrodlo);
        auto krok = std::make_shared<TKrokWyzwalaczy>();
        setCaptureStep(3, krok);
        m_env.batchPeriodUs = 0;
        TOdczytSygnaluThread t(m_env);
        uruchom(t);
        m_zegar.advance(1000);
        probka(t, 1);
        probka(t, 2);  // waiting in the batch on its way
        c.nacisnij(t);
        t.RunPass(true);  // the pass that sees the press: no reading of its own
        headState().Read_Flaga.store(kFlagiOk);
        t.RunPass(true);  // a wake-up with nothing new
        status();
        t.RunPass(true);  // a status reply
        m_glowny.obsluz();
        EXPECT_TRUE(krok->wyzwolone.empty()) << "taken with " << krok->wyzwolone.front();
        probka(t, 3);
        probka(t, 4);
        m_glowny.obsluz();
        EXPECT_EQ(krok->wyzwolone, std::vector<double>{3});
    }
}

TEST_F(SignalBatches, TheThreadHandsOverAtMostOneBatchPerScreenFrame)
{
    // Each sample is published once the loop has taken the previous one; the
    // test plays the main thread in between.
    auto podaj = [&](double wartosc) {
        publikuj(wartosc);
        m_ev.set();
        return czekaj([&] {
            m_glowny.obsluz();
            return !m_ev.isSet();
        });
    };
    auto poZerach = [&] {
        std::vector<double> w = m_krok->kopia();
        w.erase(w.begin(), std::find_if(w.begin(), w.end(), [](double v) { return v != 0.0; }));
        return w;
    };
    auto start = [&](int periodUs) {
        m_env.sampleEvent = &m_ev;
        m_env.czekanieMs = 200;
        m_env.batchPeriodUs = periodUs;
        setSignalThreadEnvironment(m_env);
        m_krok = std::make_shared<TKrokWartosci>();
        setCaptureStep(3, m_krok);
        ASSERT_TRUE(OdczytSygnaluOn());
    };

    // A frame longer than the test: its one batch goes with the first
    // sample, then nothing, however many samples come and however often the
    // main thread looks.
    {
        SCOPED_TRACE("a frame of ten minutes");
        start(600 * 1000 * 1000);
        auto t = OdczytSygnaluThread();
        ASSERT_TRUE(t);
        ASSERT_TRUE(czekaj([&] { return podaj(0.0) && t->batches() >= 1; }));
        const auto taken = m_krok->kopia();
        for (int i = 1; i <= 1000; ++i)
            ASSERT_TRUE(podaj(double(i) * 1e7)) << i;
        m_glowny.obsluz();
        EXPECT_EQ(t->batches(), 1u);
        EXPECT_EQ(m_krok->kopia(), taken);
        EXPECT_EQ(m_glowny.czeka(), 0u);
        SignalThreadFinish();
        m_glowny.obsluz();
    }
    // Screen frames: every sample reaches the step in order, in fewer batches
    // than samples, and the last ones go with the next frame, without a new
    // sample.
    {
        SCOPED_TRACE("screen frames");
        start(16667);
        auto t = OdczytSygnaluThread();
        ASSERT_TRUE(t);
        // Zeros until the step has one: the thread is past its reset and start.
        ASSERT_TRUE(czekaj([&] { return podaj(0.0) && !m_krok->kopia().empty(); }));
        for (int i = 1; i <= 1000; ++i)
            ASSERT_TRUE(podaj(double(i) * 1e7)) << i;
        ASSERT_TRUE(czekaj([&] {
            m_glowny.obsluz();
            return poZerach().size() >= 1000;
        })) << poZerach().size() << " values";
        EXPECT_TRUE(kolejne(poZerach(), 1, 1000));
        EXPECT_EQ(t->dropped(), 0u);
        EXPECT_LT(t->batches(), 1000u) << "not a call per sample";
        SignalThreadFinish();
        m_glowny.obsluz();
    }
}

TEST_F(SignalBatches, EachSampleIsHandledWithWhatTheMainThreadDidBeforeIt)
{
    // The page zeroes at the third sample of a batch; the samples behind it
    // in the batch came before the head zeroed and reach no step, like those
    // of the zeroing itself. Once it is over the step goes on.
    m_env.batchPeriodUs = 0;
    TOdczytSygnaluThread t(m_env);
    uruchom(t);
    m_krok->przy = [](double mm) {
        if (mm == 3)
            headState().Zerowanie_Licznik.store(2);
    };
    for (int i = 1; i <= 6; ++i)
        probka(t, i);
    m_glowny.obsluz();
    EXPECT_TRUE(kolejne(m_krok->kopia(), 1, 3));
    ASSERT_EQ(m_okno.wartosci.size(), 6u) << "the display goes on";

    headState().Zerowanie_Licznik.store(1);  // the reader counts it down
    probka(t, 7);
    m_glowny.obsluz();
    EXPECT_EQ(m_krok->kopia().size(), 3u);
    headState().Zerowanie_Licznik.store(0);
    probka(t, 8);
    probka(t, 9);
    m_glowny.obsluz();
    EXPECT_EQ(m_krok->kopia(), (std::vector<double>{1, 2, 3, 8, 9}));

    // A reset asked for by the main thread in the middle of a batch takes
    // the next sample of that batch, as it took the next one of the loop.
    m_krok->przy = [&t](double mm) {
        if (mm == 10)
            t.Reset();
    };
    for (int i = 10; i <= 14; ++i)
        probka(t, i);
    m_glowny.obsluz();
    EXPECT_EQ(m_krok->kopia(), (std::vector<double>{1, 2, 3, 8, 9, 10, 13, 14}))
        << "11 resets the reading, 12 starts it again";
}

TEST_F(SignalBatches, ASettlePausePassesOverTheSamplesOfItsTime)
{
    m_env.batchPeriodUs = 0;
    TCaptureCommon wspolne = TCaptureCommon::withServices(m_okno);
    m_krok->przy = [&](double mm) {
        if (mm == 2)
            wspolne.SettlePause(10);
    };
    TOdczytSygnaluThread t(m_env);
    uruchom(t);
    for (int i = 1; i <= 8; ++i)
        probka(t, i);  // 3 ms apart: 3..5 came during the pause after 2
    m_glowny.obsluz();
    EXPECT_EQ(m_krok->kopia(), (std::vector<double>{1, 2, 6, 7, 8}));
    EXPECT_EQ(m_okno.wartosci.size(), 5u) << "passed over entirely, as the waiting loop missed them";

    // A pause at the end of a batch reaches into the next one.
    m_krok->przy = [&](double mm) {
        if (mm == 9)
            wspolne.SettlePause(7);
    };
    probka(t, 9);
    m_glowny.obsluz();
    probka(t, 10);
    probka(t, 11);
    probka(t, 12);
    m_glowny.obsluz();
    EXPECT_EQ(m_krok->kopia(), (std::vector<double>{1, 2, 6, 7, 8, 9, 12}));

    // Handled at once, a sample is the loop's own wait: nothing to pass over.
    m_env.naGlowny = nullptr;
    TOdczytSygnaluThread od(m_env);
    od.RunPass(true);
    od.RunPass(true);
    m_krok->wartosci.clear();
    m_krok->przy = [&](double) { wspolne.SettlePause(50); };
    for (int i = 1; i <= 3; ++i)
        probka(od, i);
    EXPECT_TRUE(kolejne(m_krok->kopia(), 1, 3));
}

TEST_F(SignalBatches, AStepThatTurnsTheEventLoopDoesNotHandleTheNextBatchInside)
{
    m_env.batchPeriodUs = 0;
    TOdczytSygnaluThread t(m_env);
    uruchom(t);
    int zagniezdzone = -1;
    m_krok->przy = [&](double mm) {
        if (mm != 2)
            return;
        // Meanwhile the loop takes two more, and the step's processEvents
        // runs their batch's delivery.
        probka(t, 4);
        probka(t, 5);
        m_glowny.obsluz();
        zagniezdzone = int(m_krok->kopia().size());
    };
    for (int i = 1; i <= 3; ++i)
        probka(t, i);
    m_glowny.obsluz();
    EXPECT_EQ(zagniezdzone, 2) << "no step ran inside the step";
    EXPECT_TRUE(kolejne(m_krok->kopia(), 1, 3));
    probka(t, 6);  // the next sample sends the waiting ones on
    m_glowny.obsluz();
    EXPECT_TRUE(kolejne(m_krok->kopia(), 1, 6));
}

TEST_F(SignalBatches, AMainThreadThatDoesNotComeKeepsTheNewestSamples)
{
    m_env.batchPeriodUs = 0;
    TOdczytSygnaluThread t(m_env);
    uruchom(t);
    const int n = int(TOdczytSygnaluThread::MaxQueuedSamples) + 100;
    for (int i = 1; i <= n; ++i)
        probka(t, i);
    EXPECT_EQ(t.dropped(), 100u);
    m_glowny.obsluz();
    EXPECT_TRUE(kolejne(m_krok->kopia(), 101, int(TOdczytSygnaluThread::MaxQueuedSamples)));
}

} // namespace
