// The positioning capture driven sample by sample against a recording page,
// with a small machine model: the page's zero and sign buttons act on the
// reading the capture sees, as the head's display would.

#include "link/capture_positioning.h"
#include "tests/support/fakecaptureservices.h"

#include "core/messenger.h"
#include "link/linkcontext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace zyl;

namespace {

struct TZapis {
    int c;
    int n;
    TKierunek_Pomiar k;
    double x;
    double X;
    double Y;
};

using Klucz = std::tuple<int, int, int>;  // c, n, direction

std::string kier(TKierunek_Pomiar k) { return k == _w_przod ? "f" : "b"; }

class TFakeStrona : public IPositioningCaptureView {
public:
    // page state
    std::vector<double> punkty;  // Punkty
    bool punktyUczone = false;   // targets were not taken from a list
    int cykle = 1;               // runs in Cykl
    bool stopPoCyklu = false;
    std::set<TPositioningMenuItem> menu;
    bool minus = false;
    int msl = 0;
    bool timer = false;
    bool stop = false;
    double zeroMaszyny = 0.0;  // machine position the display was zeroed at
    double maszyna = 0.0;      // machine position now

    // records
    std::vector<std::string> log;
    std::vector<TZapis> zapisane;
    std::map<Klucz, double> wCyklu;  // the run store after removals
    std::vector<std::optional<double>> pokazaneCele;
    std::vector<TKierunek_Pomiar> strzalki;
    std::map<TPositioningLabel, bool> etykiety;
    int zerowania = 0;

    // The reading the capture sees for the machine position.
    double odczyt() const { return (minus ? -1.0 : 1.0) * (maszyna - zeroMaszyny); }

    int LiczbaCykli() const override { return cykle; }
    int PointCount() const override { return int(punkty.size()); }
    double Punkt(int n) const override { return punkty.at(std::size_t(n)); }
    bool Menu(TPositioningMenuItem item) const override { return menu.count(item) != 0; }
    bool MinusSign() const override { return minus; }
    int MikroSekunda_Licznik() const override { return msl; }
    void SetMicrosecondCounter(int v) override { msl = v; }
    bool MicrosecondTimerActive() const override { return timer; }
    void StopMicrosecondTimer() override { timer = false; }
    void StartAveraging(int m, bool automatyczne) override
    {
        log.push_back("usrednianie " + std::to_string(m) + (automatyczne ? " auto" : " reczne"));
        timer = true;
    }
    void PomiarPozycjonowanieDodajPunkt(int c, int n, TKierunek_Pomiar k, double x, double X,
                                        double Y) override
    {
        EXPECT_LT(c, cykle) << "run must exist";
        EXPECT_LT(n, PointCount()) << "target must exist";
        log.push_back("dodaj " + std::to_string(c) + " " + std::to_string(n) + " " + kier(k));
        zapisane.push_back({c, n, k, x, X, Y});
        wCyklu[{c, n, k}] = x;
    }
    void PomiarPozycjonowanieKasujPunkt(int c, int n) override
    {
        log.push_back("kasuj " + std::to_string(c) + " " + std::to_string(n));
        wCyklu.erase({c, n, _w_przod});
        wCyklu.erase({c, n, _w_tyl});
        if (c == 0 && punktyUczone && n < PointCount())
            punkty.erase(punkty.begin() + n);
    }
    void AddTargetPoint(double d) override
    {
        log.push_back("cel " + std::to_string(d));
        punkty.push_back(d);
    }
    void WykresPozycjonowanieDodajPunkt(int c, int n, TKierunek_Pomiar k) override
    {
        log.push_back("wykres " + std::to_string(c) + " " + std::to_string(n) + " " + kier(k));
    }
    void WykresPozycjonowanieUsunPunktPunkt(int c, int n, TKierunek_Pomiar k) override
    {
        log.push_back("wykres usun " + std::to_string(c) + " " + std::to_string(n) + " " + kier(k));
    }
    void WykresPozycjonowanieWyswietl(bool) override { log.push_back("wykres odswiez"); }
    void WykresPozycjonowanieWyswietlanieTytul(int, int) override {}
    void PozycjonowanieStop(bool) override
    {
        log.push_back("stop");
        stop = true;
    }
    void PozycjonowanieNastepnyCykl() override
    {
        log.push_back("nastepny cykl");
        if (!stopPoCyklu && cykle < Pozycjonowanie_Liczba_Cykl.load())
            ++cykle;
        else
            PozycjonowanieStop(false);
    }
    void PozycjonowaniePomiarZerowanieButtonClick() override
    {
        log.push_back("zeruj");
        ++zerowania;
        zeroMaszyny = maszyna;
    }
    void LinioweParametryZnakPlusSpeedButtonClick() override
    {
        log.push_back("znak +");
        minus = false;
    }
    void LinioweParametryZnakMinusSpeedButtonClick() override
    {
        log.push_back("znak -");
        minus = true;
    }
    void ShowLabel(TPositioningLabel e, bool v) override { etykiety[e] = v; }
    void ShowTargetPoint(std::optional<double> z) override { pokazaneCele.push_back(z); }
    void WyswietlanieKierunekPomiar(TKierunek_Pomiar k) override { strzalki.push_back(k); }
    void RestoreDefaultCursor() override {}
    void PozycjonowaniePomiarZaliczenieButton(bool v) override
    {
        log.push_back(v ? "akceptuj pokaz" : "akceptuj ukryj");
    }
    void HideZeroButton() override {}
    void LearntRunTurned(double pominiety) override { log.push_back("nawrot " + std::to_string(pominiety)); }
    void LearntRunTooShort() override { log.push_back("nawrot za wczesnie"); }
    // Each press refused, with its reason.
    std::vector<TPressRefusal> odrzucone;
    void PressNotTaken(TPressRefusal why, double, double) override { odrzucone.push_back(why); }
};

// The capture with its page and the machine that makes the readings.
struct Stanowisko {
    TFakeStrona strona;
    // Event processing writes "komunikaty" into the page's log, in order.
    testsupport::TRecordingCaptureServices uslugi{&strona.log};
    TPositioningCapture pomiar{strona, TCaptureCommon::withServices(uslugi)};
    TMeasurementState s;
    int probki = 0;

    // One sample at the machine's current position.
    void probka(bool wyzwalacz = false)
    {
        if (strona.stop)
            return;
        if (wyzwalacz)
            s.Zdalne_Zaliczenie.store(true);
        s.Wartosc_Real = strona.odczyt();
        pomiar.StepTick(s);
        ++probki;
    }
    void stoj(int n)
    {
        for (int i = 0; i < n; ++i)
            probka();
    }
    // Automatic acceptance on its way to the second of the targets 0 and
    // 10 mm, in step `akcja`.
    void doCelu10(TPomiar_Akcja akcja)
    {
        strona.punkty = {0.0, 10.0};
        strona.menu = {TPositioningMenuItem::AutomaticAccept};
        s.Pomiar_Akcja = akcja;
        s.Is_Punkty = true;
        s.Numer_Punktu = 1;
    }
    // Moves to p in equal steps, one sample each.
    void jedz(double p, int kroki = 5)
    {
        const double od = strona.maszyna;
        for (int i = 1; i <= kroki; ++i) {
            strona.maszyna = od + (p - od) * i / kroki;
            probka();
        }
    }
    // Learnt points accepted by hand: the machine stands, runs over to
    // `naciagniecie` against the measuring direction in `kroki` steps, stands.
    void uczoneReczne(double naciagniecie, int kroki = 1)
    {
        strona.punktyUczone = true;
        strona.menu = {TPositioningMenuItem::ManualAccept};
        stoj(2);
        jedz(naciagniecie, kroki);
        stoj(2);
    }
    // Moves to p in `kroki` steps, stands `stoi` samples, then the operator's
    // trigger: exactly one point stored, by the trigger.
    bool zaliczRecznie(double p, int kroki = 1, int stoi = 2)
    {
        jedz(p, kroki);
        stoj(stoi);
        const std::size_t przed = strona.zapisane.size();
        probka(true);
        stoj(2);
        return strona.zapisane.size() == przed + 1;
    }
    // Moves to p and stands until a point is stored.
    bool zaliczW(double p, int kroki = 5, int maks = 40)
    {
        const std::size_t przed = strona.zapisane.size();
        jedz(p, kroki);
        for (int i = 0; i < maks && strona.zapisane.size() == przed && !strona.stop; ++i)
            probka();
        return strona.zapisane.size() > przed;
    }
};

class CapturePositioning : public ::testing::Test {
protected:
    void SetUp() override
    {
        Pozycjonowanie_Metoda.store(_poz_liniowa);
        Pozycjonowanie_Punkt_Min_Odstep.store(0.5);
        Pozycjonowanie_Punkt_Dopuszczalny_Blad.store(0.5);
        Pozycjonowanie_Punkt_Drgania.store(0.002);
        Pozycjonowanie_Punkt_Liczba_Sprawdzen.store(3);
        Pozycjonowanie_Punkt_Zaokraglenia.store(1.0);
        Pozycjonowanie_Liczba_Cykl.store(1);
        Pozycjonowanie_Pomiar_Jednokierunkowy.store(false);
        Pozycjonowanie_Punkt3D_Usednianie.store(2);
        Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.store(false);
        PozycjonowaniePonownaKorekcjaWartosci.store(false);
        WlaczUsrednianie3D.store(true);
        usrednianie_x_3d.store(0.0);
        usrednianie_y_3d.store(0.0);
        Is_Rotary_Pomiar.store(false);
        UstawWartoscResult.set({0.0, 100.0});
        Dystans_Punkt_Startowy.store(0.0);
        setMessenger(&m_msg);
    }
    void TearDown() override { setMessenger(nullptr); }

    static std::vector<std::string> kolejnosc(const TFakeStrona& f)
    {
        std::vector<std::string> v;
        for (const TZapis& p : f.zapisane)
            v.push_back(std::to_string(p.c) + std::to_string(p.n) + kier(p.k));
        return v;
    }

    TScriptedMessenger m_msg;
    TLinkContextScope m_link;  // no rotary device
};

// ---------------------------------------------------------------- linear method

TEST_F(CapturePositioning, LinearOneWayWithTargetListRunsEveryRunForwardAndStopsAtTheLastTarget)
{
    Pozycjonowanie_Liczba_Cykl.store(2);
    Pozycjonowanie_Pomiar_Jednokierunkowy.store(true);
    Stanowisko r;
    r.strona.punkty = {0.0, 10.0, 20.0};
    r.strona.menu = {TPositioningMenuItem::AutomaticAccept};

    r.stoj(2);        // reset, start: overtravel expected
    r.jedz(-1.0);     // overtravel against the measuring direction
    ASSERT_TRUE(r.zaliczW(0.0));
    EXPECT_EQ(r.strona.zerowania, 1);
    ASSERT_TRUE(r.zaliczW(10.0));
    ASSERT_TRUE(r.zaliczW(20.0));
    EXPECT_FALSE(r.strona.stop);
    // Back to the start: the next run opens when the machine leaves the last target.
    ASSERT_TRUE(r.zaliczW(0.0, 10));
    ASSERT_TRUE(r.zaliczW(10.0));
    ASSERT_TRUE(r.zaliczW(20.0));

    EXPECT_EQ(kolejnosc(r.strona), (std::vector<std::string>{"00f", "01f", "02f", "10f", "11f", "12f"}));
    EXPECT_TRUE(r.strona.stop);
    EXPECT_EQ(r.strona.cykle, 2);
    EXPECT_EQ(r.strona.zerowania, 1) << "only the first point of the first run zeroes";
    for (const TZapis& p : r.strona.zapisane)
        EXPECT_NEAR(p.x, r.strona.punkty[std::size_t(p.n)], 1e-9);
    // The settle sleeps on the main thread once per settled sample.
    ASSERT_FALSE(r.uslugi.sleeps.empty());
    EXPECT_TRUE(std::all_of(r.uslugi.sleeps.begin(), r.uslugi.sleeps.end(),
                            [](int ms) { return ms == 50; }));
}

TEST_F(CapturePositioning, LinearBidirectionalWithTargetListEndsOnPointZeroBackwardInTheLastRun)
{
    Pozycjonowanie_Liczba_Cykl.store(2);
    Stanowisko r;
    r.strona.punkty = {0.0, 10.0, 20.0};
    r.strona.menu = {TPositioningMenuItem::AutomaticAccept, TPositioningMenuItem::KasujNajazd};

    r.stoj(2);
    for (int cykl = 0; cykl < 2; ++cykl) {
        for (double t : {0.0, 10.0, 20.0})
            ASSERT_TRUE(r.zaliczW(t)) << cykl << " " << t;
        r.jedz(21.0, 2);  // past the last target before the way back
        for (double t : {20.0, 10.0, 0.0})
            ASSERT_TRUE(r.zaliczW(t)) << cykl << " " << t;
        r.jedz(-1.0, 2);
    }
    EXPECT_EQ(kolejnosc(r.strona),
              (std::vector<std::string>{"00f", "01f", "02f", "02b", "01b", "00b",
                                        "10f", "11f", "12f", "12b", "11b", "10b"}));
    EXPECT_TRUE(r.strona.stop);
    EXPECT_EQ(r.strona.zerowania, 0) << "no zeroing without overtravel";
}

TEST_F(CapturePositioning, LinearLearntTargetsRoundToTheStepAndTheTurningPointIsDropped)
{
    Stanowisko r;
    r.strona.punktyUczone = true;
    r.strona.menu = {TPositioningMenuItem::AutomaticAccept};

    r.stoj(2);
    r.jedz(-1.0);
    ASSERT_TRUE(r.zaliczW(0.0));
    ASSERT_TRUE(r.zaliczW(10.2));
    ASSERT_TRUE(r.zaliczW(20.1));
    // The machine turns back: the point at the turn is not a target, and the
    // way back starts at the previous one.
    ASSERT_TRUE(r.zaliczW(10.0));
    ASSERT_TRUE(r.zaliczW(0.0));

    EXPECT_EQ(kolejnosc(r.strona), (std::vector<std::string>{"00f", "01f", "02f", "01b", "00b"}));
    EXPECT_EQ(r.strona.punkty, (std::vector<double>{0.0, 10.0}));
    EXPECT_EQ(r.strona.wCyklu.count({0, 2, _w_przod}), 0u);
    EXPECT_NE(std::find(r.strona.log.begin(), r.strona.log.end(), "kasuj 0 2"), r.strona.log.end());
    EXPECT_NEAR(r.strona.wCyklu.at({0, 1, _w_przod}), 10.2, 1e-9) << "the reading is stored, not the target";
    EXPECT_TRUE(r.strona.stop);
}

TEST_F(CapturePositioning, LinearLearntOneWayTurnOpensTheNextRun)
{
    Pozycjonowanie_Liczba_Cykl.store(2);
    Pozycjonowanie_Pomiar_Jednokierunkowy.store(true);
    Stanowisko r;
    r.strona.punktyUczone = true;
    r.strona.menu = {TPositioningMenuItem::AutomaticAccept, TPositioningMenuItem::KasujNajazd};

    r.stoj(2);
    ASSERT_TRUE(r.zaliczW(0.0));
    ASSERT_TRUE(r.zaliczW(5.3));
    ASSERT_TRUE(r.zaliczW(7.0));
    r.jedz(0.0, 7);  // turn back: the run ends
    EXPECT_EQ(r.strona.cykle, 2);
    EXPECT_EQ(r.strona.punkty, (std::vector<double>{0.0, 5.0}));
    // The second run takes the learnt targets.
    ASSERT_TRUE(r.zaliczW(0.0, 1));
    ASSERT_TRUE(r.zaliczW(5.0));
    EXPECT_TRUE(r.strona.stop);
    EXPECT_EQ(kolejnosc(r.strona), (std::vector<std::string>{"00f", "01f", "02f", "10f", "11f"}));
}

// Learning by hand: the operator moves the machine to each point and accepts
// it, forward to the far end and back. A machine jogged in steps parks between
// samples, so the sample after the move reads the same as the move itself; the
// turn must be found all the same, whichever way the axis runs.
TEST_F(CapturePositioning, LinearLearntManualTurnIsFoundForSteppedAndSmoothMachines)
{
    struct Przypadek {
        const char* nazwa;
        int krokow;      // samples per move: 1 is a step that parks at once
        double kierunek;  // the machine's way along its axis: +1 or -1
        double drugi;     // the second point, above or below the start point
    };
    const Przypadek przypadki[] = {
        {"stepped, rising axis, second point above", 1, +1.0, 100.0},
        {"stepped, rising axis, second point below", 1, +1.0, -100.0},
        {"stepped, falling axis, second point above", 1, -1.0, 100.0},
        {"stepped, falling axis, second point below", 1, -1.0, -100.0},
        {"smooth, rising axis, second point above", 5, +1.0, 100.0},
        {"smooth, rising axis, second point below", 5, +1.0, -100.0},
        {"smooth, falling axis, second point above", 5, -1.0, 100.0},
        {"smooth, falling axis, second point below", 5, -1.0, -100.0},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        UstawWartoscResult.set({0.0, p.drugi});
        Stanowisko r;
        r.uczoneReczne(-p.kierunek, p.krokow);
        for (double cel : {0.0, 10.0, 20.0, 10.0, 0.0})
            ASSERT_TRUE(r.zaliczRecznie(p.kierunek * cel, p.krokow, 3)) << cel;

        EXPECT_EQ(kolejnosc(r.strona), (std::vector<std::string>{"00f", "01f", "02f", "01b", "00b"}));
        EXPECT_EQ(r.strona.punkty, (std::vector<double>{0.0, 10.0}));
        EXPECT_EQ(r.s.Kierunek_Pomiar, _w_tyl);
        EXPECT_TRUE(r.strona.stop) << "the last run ends on point 0 backward";
        for (const TZapis& z : r.strona.zapisane)
            EXPECT_NEAR(z.x, r.strona.punkty[std::size_t(z.n)], 1e-9);
    }
    UstawWartoscResult.set({0.0, 100.0});
}

// Learning by hand, where the turn comes at different points of the run: the
// point taken last before the turn is the overtravel and is left out, and the
// page is told which, even when that leaves the start as the only target; a
// turn off the first point leaves no test, so the test ends there with the
// point kept and the page is told why; a nudge
// forward off a point that then goes back is a turn all the same.
TEST_F(CapturePositioning, LinearLearntTurnLeavesOutOnlyTheOvertravelAndSaysSo)
{
    struct Przypadek {
        const char* nazwa;
        bool jednokierunkowy;
        std::vector<double> przod;   // points accepted forward
        double potem;                // where the machine goes next, no point taken
        std::vector<std::string> kolejnosc;  // points stored
        std::vector<std::string> wykaz;      // of the page's log: turns, removals, stop
        std::vector<double> cele;            // targets after the turn
        std::set<std::pair<int, int>> wCyklu;  // forward points the run holds
    };
    const Przypadek przypadki[] = {
        {"overtravel point taken past the last target", false, {0.0, 10.0, 20.0, 22.0}, 10.0,
         {"00f", "01f", "02f", "03f"}, {"kasuj 0 3", "nawrot " + std::to_string(22.0)}, {0.0, 10.0, 20.0},
         {{0, 0}, {0, 1}, {0, 2}}},
        {"one-way: overtravel point taken past the last target", true, {0.0, 10.0, 20.0}, 0.0,
         {"00f", "01f", "02f"}, {"kasuj 0 2", "nawrot " + std::to_string(20.0), "nastepny cykl"}, {0.0, 10.0},
         {{0, 0}, {0, 1}}},
        {"turned back after the second point", false, {0.0, 100.0}, 0.0, {"00f", "01f"},
         {"kasuj 0 1", "nawrot " + std::to_string(100.0)}, {0.0}, {{0, 0}}},
        {"one-way: turned back after the second point", true, {0.0, 100.0}, 0.0, {"00f", "01f"},
         {"kasuj 0 1", "nawrot " + std::to_string(100.0), "nastepny cykl"}, {0.0}, {{0, 0}}},
        {"turned back after the first point", false, {0.0}, -5.0, {"00f"}, {"stop", "nawrot za wczesnie"},
         {0.0}, {{0, 0}}},
        // Off the last point by more than the vibration band forward, still in
        // its window, then back: the turn.
        {"nudged forward off the point, then back", false, {0.0, 10.0, 20.0}, 20.1, {"00f", "01f", "02f"},
         {"kasuj 0 2", "nawrot " + std::to_string(20.0)}, {0.0, 10.0}, {{0, 0}, {0, 1}}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Pozycjonowanie_Liczba_Cykl.store(3);
        Pozycjonowanie_Pomiar_Jednokierunkowy.store(p.jednokierunkowy);
        Stanowisko r;
        r.uczoneReczne(-2.0);
        for (double cel : p.przod)
            ASSERT_TRUE(r.zaliczRecznie(cel)) << cel;
        r.jedz(p.potem, 1);
        r.stoj(2);
        r.jedz(p.potem < 5.0 ? p.potem : 0.0, 1);  // back to the start
        r.stoj(2);

        EXPECT_EQ(kolejnosc(r.strona), p.kolejnosc);
        std::vector<std::string> wykaz;
        for (const std::string& w : r.strona.log)
            if (w.rfind("kasuj", 0) == 0 || w.rfind("nawrot", 0) == 0 || w == "stop" || w == "nastepny cykl")
                wykaz.push_back(w);
        EXPECT_EQ(wykaz, p.wykaz);
        EXPECT_EQ(r.strona.punkty, p.cele);
        std::set<std::pair<int, int>> wCyklu;
        for (const auto& [k, x] : r.strona.wCyklu)
            if (std::get<2>(k) == _w_przod)
                wCyklu.insert({std::get<0>(k), std::get<1>(k)});
        EXPECT_EQ(wCyklu, p.wCyklu);
    }
    Pozycjonowanie_Liczba_Cykl.store(1);
    Pozycjonowanie_Pomiar_Jednokierunkowy.store(false);
}

// Turned back after one target past the start: that point is the overtravel,
// and the backward run starts at the start, then the runs go on over it.
TEST_F(CapturePositioning, LinearLearntTurnAfterOneTargetRunsBackFromTheStart)
{
    Pozycjonowanie_Liczba_Cykl.store(2);
    Pozycjonowanie_Pomiar_Jednokierunkowy.store(false);
    Stanowisko r;
    r.uczoneReczne(-2.0);
    ASSERT_TRUE(r.zaliczRecznie(0.0));
    ASSERT_TRUE(r.zaliczRecznie(100.0));
    r.jedz(50.0, 1);  // turned back: down onto the start from above
    r.stoj(2);
    ASSERT_TRUE(r.zaliczRecznie(0.0));
    EXPECT_EQ(r.strona.cykle, 1);
    EXPECT_EQ(r.strona.punkty, (std::vector<double>{0.0}));
    EXPECT_EQ(kolejnosc(r.strona), (std::vector<std::string>{"00f", "01f", "00b"}));
    EXPECT_EQ(std::count(r.strona.log.begin(), r.strona.log.end(), "nawrot za wczesnie"), 0);
    EXPECT_FALSE(r.strona.stop);
    Pozycjonowanie_Liczba_Cykl.store(1);
}

TEST_F(CapturePositioning, OvertravelDirectionSetsTheDisplaySignAndTheFirstSettleZeroes)
{
    struct Przypadek {
        double naciagniecie;
        bool minusPrzed;
        std::vector<std::string> znak;
    };
    const Przypadek przypadki[] = {
        {-1.0, false, {}},          // against the targets: sign right
        {+1.0, false, {"znak -"}},  // positive overtravel: display turned
        {-1.0, true, {"znak +"}},   // display already turned: a falling machine reads rising
        {+1.0, true, {}},
    };
    for (const Przypadek& p : przypadki) {
        Stanowisko r;
        r.strona.punkty = {0.0, 10.0};
        r.strona.minus = p.minusPrzed;
        r.strona.menu = {TPositioningMenuItem::AutomaticAccept};
        r.stoj(2);
        EXPECT_TRUE(r.strona.etykiety[TPositioningLabel::LuzZwrotny]);
        r.jedz(p.naciagniecie);
        EXPECT_FALSE(r.strona.etykiety[TPositioningLabel::LuzZwrotny]);
        r.jedz(0.0);
        std::vector<std::string> znak;
        for (const std::string& l : r.strona.log)
            if (l.rfind("znak", 0) == 0)
                znak.push_back(l);
        EXPECT_EQ(znak, p.znak) << p.naciagniecie;

        // Settle: the third settled sample zeroes, the next one takes the point.
        r.stoj(2);
        EXPECT_EQ(r.strona.zerowania, 0);
        r.stoj(1);
        EXPECT_EQ(r.strona.zerowania, 1);
        EXPECT_TRUE(r.strona.zapisane.empty());
        EXPECT_EQ(r.s.Wlacz_Zerowanie_Start, _zerowanie_zdarzenie);
        r.stoj(1);
        ASSERT_EQ(r.strona.zapisane.size(), 1u);
        EXPECT_EQ(r.s.Wlacz_Zerowanie_Start, _zerowanie_off);
        EXPECT_EQ(r.strona.zapisane[0].x, 0.0);
    }
}

TEST_F(CapturePositioning, WithoutOvertravelTheFirstPointIsTakenUnzeroedOneSampleLater)
{
    Stanowisko r;
    r.strona.punkty = {0.0, 10.0};
    r.strona.menu = {TPositioningMenuItem::AutomaticAccept, TPositioningMenuItem::KasujNajazd};
    r.strona.maszyna = 0.0004;
    r.stoj(2);
    EXPECT_EQ(r.s.Pomiar_Akcja, _zaliczenie_punktu);
    EXPECT_FALSE(r.strona.etykiety[TPositioningLabel::LuzZwrotny]);
    r.stoj(3);
    EXPECT_TRUE(r.strona.zapisane.empty());
    r.stoj(1);
    ASSERT_EQ(r.strona.zapisane.size(), 1u);
    EXPECT_EQ(r.strona.zerowania, 0);
    EXPECT_DOUBLE_EQ(r.strona.zapisane[0].x, 0.0004);
}

TEST_F(CapturePositioning, WindowEdgeIsOutsideOnEntryButInsideOnceThere)
{
    Stanowisko r;
    r.doCelu10(_wjazd_w_okno);

    r.strona.maszyna = 10.5;  // exactly DB away
    r.probka();
    EXPECT_EQ(r.s.Pomiar_Akcja, _wjazd_w_okno);
    r.strona.maszyna = 10.25;
    r.probka();
    EXPECT_EQ(r.s.Pomiar_Akcja, _zaliczenie_punktu);
    r.strona.maszyna = 10.5;
    r.probka();
    EXPECT_EQ(r.s.Pomiar_Akcja, _zaliczenie_punktu);
    r.strona.maszyna = 10.5001;
    r.probka();
    EXPECT_EQ(r.s.Pomiar_Akcja, _wjazd_w_okno);
}

TEST_F(CapturePositioning, AutomaticAcceptanceNeedsTheSettledCountInsideTheVibrationBand)
{
    Stanowisko r;
    r.doCelu10(_zaliczenie_punktu);
    r.s.Aktualny_Cykl = 0;
    r.strona.maszyna = 10.0;
    r.s.Wartosc_Real_Stop = 10.0;

    r.stoj(2);
    r.strona.maszyna = 10.003;  // outside the band: count restarts from here
    r.probka();
    EXPECT_EQ(r.s.Licznik_Punkt_Stop, 0);
    EXPECT_DOUBLE_EQ(r.s.Wartosc_Real_Stop, 10.003);
    r.strona.maszyna = 10.0045;  // within 0.002 of the new reference
    r.stoj(2);
    EXPECT_TRUE(r.strona.zapisane.empty());
    r.stoj(1);
    ASSERT_EQ(r.strona.zapisane.size(), 1u);
    EXPECT_DOUBLE_EQ(r.strona.zapisane[0].x, 10.0045);
    EXPECT_EQ(r.s.Pomiar_Akcja, _detekcja_ruchu);
}

// A pass that brought no reading of its own (the status reply to a
// keep-alive) repeats the last reading: in every method it neither counts as
// settled, nor breaks the count, nor pauses, nor takes a point.
TEST_F(CapturePositioning, PassesWithoutAReadingOfTheirOwnNeitherSettleNorTakeAPoint)
{
    for (TPozycjonowanie_Metoda m : {_poz_liniowa, _poz_pendulum, _poz_pielgrzym_eff, _poz_pielgrzym_std}) {
        Pozycjonowanie_Metoda.store(m);
        Stanowisko r;
        r.doCelu10(_zaliczenie_punktu);
        r.strona.maszyna = 10.0;
        r.s.Wartosc_Real_Stop = 10.0;
        auto bezOdczytu = [&r](int ile) {
            r.s.NowaWartosc = false;
            for (int i = 0; i < ile; ++i)
                r.pomiar.StepTick(r.s);
            r.s.NowaWartosc = true;
        };

        r.probka();  // settled: 1
        r.strona.maszyna = 10.3;  // still moving inside the window, unseen
        bezOdczytu(5);
        EXPECT_TRUE(r.strona.zapisane.empty()) << int(m);
        EXPECT_EQ(r.s.Licznik_Punkt_Stop, 1) << int(m);
        r.probka();  // the move seen: the count starts again here
        EXPECT_EQ(r.s.Licznik_Punkt_Stop, 0) << int(m);
        for (int i = 0; i < 2; ++i) {
            bezOdczytu(1);
            r.probka();
        }
        bezOdczytu(3);
        EXPECT_TRUE(r.strona.zapisane.empty()) << int(m) << ": two settled samples only";
        r.probka();
        ASSERT_EQ(r.strona.zapisane.size(), 1u) << int(m);
        EXPECT_DOUBLE_EQ(r.strona.zapisane[0].x, 10.3) << int(m);
        EXPECT_EQ(r.uslugi.sleeps.size(), 4u) << int(m) << ": a pause per settled sample only";
    }
}

TEST_F(CapturePositioning, ManualAcceptanceTakesThePointOnTheTriggerOnly)
{
    Pozycjonowanie_Liczba_Cykl.store(1);
    Stanowisko r;
    r.strona.punkty = {0.0, 10.0};
    r.strona.menu = {TPositioningMenuItem::ManualAccept, TPositioningMenuItem::KasujNajazd};
    r.stoj(2);
    r.stoj(10);
    EXPECT_TRUE(r.strona.zapisane.empty()) << "no point without the trigger";
    r.probka(true);
    ASSERT_EQ(r.strona.zapisane.size(), 1u);
    // With KN and a target list the same trigger carries on to the next target.
    r.probka();
    EXPECT_EQ(r.s.Pomiar_Akcja, _wyjazd_z_okna);
    r.probka();
    EXPECT_EQ(r.s.Pomiar_Akcja, _wjazd_w_okno);
    EXPECT_EQ(r.s.Numer_Punktu, 1);
    EXPECT_FALSE(r.s.Zdalne_Zaliczenie.load());
    // Outside the window the trigger only brings the capture back to the approach.
    r.strona.maszyna = 3.0;
    r.probka(true);
    EXPECT_EQ(r.s.Pomiar_Akcja, _zaliczenie_punktu);
    r.probka(true);
    EXPECT_EQ(r.s.Pomiar_Akcja, _wjazd_w_okno);
    EXPECT_FALSE(r.s.Zdalne_Zaliczenie.load());
    EXPECT_EQ(r.strona.zapisane.size(), 1u);
    // Inside it, a trigger while the machine still moves waits for it to
    // stand: the point is where it rests.
    r.strona.maszyna = 10.3;
    r.probka(true);
    r.strona.maszyna = 10.31;
    r.probka(true);
    EXPECT_EQ(r.strona.zapisane.size(), 1u);
    EXPECT_TRUE(r.s.Zdalne_Zaliczenie.load()) << "the press is pending";
    r.stoj(2);
    ASSERT_EQ(r.strona.zapisane.size(), 2u);
    EXPECT_EQ(r.strona.zapisane[1].n, 1);
    EXPECT_DOUBLE_EQ(r.strona.zapisane[1].x, 10.31);
}

// A press made while the machine moves: the first reading after it takes
// the point when it lies in the target's window, otherwise the press is
// refused with its reason; no press is dropped without a word.
TEST_F(CapturePositioning, EveryPressIsTakenInTheWindowOrRefusedWithItsReason)
{
    using R = TPressRefusal;
    // The linear method goes on to 10 mm, the pendulum and pilgrim-2 (one
    // run) come back to 0 mm from the other side.
    for (TPozycjonowanie_Metoda metoda : {_poz_liniowa, _poz_pendulum, _poz_pielgrzym_eff}) {
        const bool liniowa = metoda == _poz_liniowa;
        SCOPED_TRACE(int(metoda));
        Pozycjonowanie_Metoda.store(metoda);
        Pozycjonowanie_Liczba_Cykl.store(1);
        Stanowisko r;
        r.strona.punkty = {0.0, 10.0};
        r.strona.menu = {TPositioningMenuItem::ManualAccept};
        // Point 0 taken; on its way to 10 mm the machine is still at 0.
        r.s.Pomiar_Akcja = _wjazd_w_okno;
        r.s.Is_Punkty = true;
        r.stoj(3);
        r.probka(true);
        r.probka();
        ASSERT_EQ(r.strona.zapisane.size(), 1u);
        EXPECT_TRUE(r.strona.odrzucone.empty()) << "the press that took the point is no refused one";
        // Pressed again before the machine left the point: refused at once.
        r.probka(true);
        ASSERT_EQ(r.strona.odrzucone, std::vector<R>{R::PointTakenHere});
        // Pressed as the machine leaves the point: refused.
        r.strona.maszyna = 0.2;
        r.probka();
        r.strona.maszyna = 0.4;
        r.probka(true);
        EXPECT_EQ(r.strona.odrzucone, (std::vector<R>{R::PointTakenHere, R::PointTakenHere}));
        // Pressed on the way, before the next target's approach began.
        r.strona.maszyna = 4.0;
        r.probka(true);
        EXPECT_EQ(r.strona.odrzucone.back(), R::Moving);
        // Pressed in the approach, outside the target's window: refused,
        // nothing stored, and the capture waits for the target again.
        r.strona.maszyna = 6.0;
        r.probka();
        r.probka(true);
        r.strona.maszyna = 8.0;
        r.probka();
        EXPECT_EQ(r.strona.odrzucone.back(), R::OutsideWindow);
        EXPECT_EQ(r.strona.odrzucone.size(), 4u);
        EXPECT_EQ(r.strona.zapisane.size(), 1u);
        EXPECT_EQ(r.s.Pomiar_Akcja, _wjazd_w_okno);
        EXPECT_FALSE(r.s.Zdalne_Zaliczenie.load()) << "a refused press waits for nothing";
        // At the target the next press, made while the machine still runs
        // in, waits for it to stand and takes the point there.
        const double cel = liniowa ? 10.0 : 0.0;
        r.strona.maszyna = cel + 0.01;
        r.probka();
        r.probka(true);
        r.strona.maszyna = cel + 0.02;
        r.probka();
        EXPECT_EQ(r.strona.zapisane.size(), 1u);
        r.stoj(2);
        ASSERT_EQ(r.strona.zapisane.size(), 2u);
        EXPECT_DOUBLE_EQ(r.strona.zapisane[1].x, cel + 0.02);
        EXPECT_EQ(r.strona.odrzucone.size(), 4u);
    }
    // Under automatic acceptance a press is refused and the settle goes on.
    Pozycjonowanie_Metoda.store(_poz_liniowa);
    Stanowisko r;
    r.doCelu10(_wjazd_w_okno);
    r.strona.maszyna = 10.0;
    r.probka(true);
    EXPECT_EQ(r.strona.odrzucone, std::vector<R>{R::Automatic});
    EXPECT_TRUE(r.zaliczW(10.0));
}

// A press while the machine moves takes no point there, whatever the method,
// the axis or where the targets come from: it waits, pending, until the
// machine stands (the settle count within the vibration band), and the
// point is where it rests; a listed target passed by is refused with its
// reason once the machine has left its window. From the point taken at 0
// the machine is sent on (mm, or degrees on a rotary axis, each with a
// window of 0.5); the press comes at 30 on the way to 50, or in the window
// of a listed target at 30, as the machine passes through or runs into it.
TEST_F(CapturePositioning, APressWhileTheMachineMovesWaitsForItToStand)
{
    using R = TPressRefusal;
    struct Przypadek {
        const char* nazwa;
        TPozycjonowanie_Metoda metoda;
        bool rotary;
        bool lista;                 // targets 0 and 30 listed, or learnt from 0 on
        std::vector<double> droga;  // the machine's readings after 29
        std::size_t nacisk;         // the reading the press comes with
        std::optional<double> punkt;  // where the point is taken, if any
        std::vector<R> odrzucone;
    };
    auto dalej = [](std::vector<double> v) {
        for (double x = 31.0; x <= 50.0; x += 1.0)
            v.push_back(x);
        return v;
    };
    const std::vector<double> wPrzejezdzie = dalej({30.0});
    const std::vector<double> przezOkno = dalej({29.6, 29.8, 30.0, 30.2, 30.4, 30.6});
    const std::vector<double> hamuje{29.6, 29.8, 29.9, 30.0};
    const Przypadek przypadki[] = {
        {"linear method, learnt", _poz_liniowa, false, false, wPrzejezdzie, 0, 50.0, {}},
        {"linear method, learnt, rotary axis", _poz_liniowa, true, false, wPrzejezdzie, 0, 50.0, {}},
        {"pendulum, learnt", _poz_pendulum, false, false, wPrzejezdzie, 0, 50.0, {}},
        {"pilgrim-2, learnt, rotary axis", _poz_pielgrzym_eff, true, false, wPrzejezdzie, 0, 50.0, {}},
        {"pilgrim-3, learnt", _poz_pielgrzym_std, false, false, wPrzejezdzie, 0, 50.0, {}},
        {"linear method, listed, passed through", _poz_liniowa, false, true, przezOkno, 1, std::nullopt,
         {R::OutsideWindow}},
        {"linear method, listed, passed through, rotary axis", _poz_liniowa, true, true, przezOkno, 1,
         std::nullopt, {R::OutsideWindow}},
        {"pendulum, listed, passed through", _poz_pendulum, false, true, przezOkno, 1, std::nullopt,
         {R::OutsideWindow}},
        {"linear method, listed, run into", _poz_liniowa, false, true, hamuje, 1, 30.0, {}},
        {"pilgrim-2, listed, run into, rotary axis", _poz_pielgrzym_eff, true, true, hamuje, 1, 30.0, {}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const double skala = p.rotary ? 3600.0 : 1.0;  // a degree in arcseconds
        Pozycjonowanie_Metoda.store(p.metoda);
        Pozycjonowanie_Liczba_Cykl.store(2);
        Is_Rotary_Pomiar.store(p.rotary);
        Pozycjonowanie_Punkt_Min_Odstep.store(0.5 * skala);
        Pozycjonowanie_Punkt_Dopuszczalny_Blad.store(0.5 * skala);
        Stanowisko r;
        r.strona.punktyUczone = !p.lista;
        r.strona.punkty = p.lista ? std::vector<double>{0.0, 30.0 * skala} : std::vector<double>{0.0};
        r.strona.menu = {TPositioningMenuItem::ManualAccept};
        // Point 0 taken, on the way to the next one.
        r.s.Pomiar_Akcja = _wjazd_w_okno;
        r.s.Is_Punkty = p.lista;
        r.s.Numer_Punktu = 1;
        r.stoj(3);
        for (int x = 1; x <= 29; ++x) {
            r.strona.maszyna = x * skala;
            r.probka();
        }
        for (std::size_t i = 0; i < p.droga.size(); ++i) {
            r.strona.maszyna = p.droga[i] * skala;
            r.probka(i == p.nacisk);
            if (i + 1 < p.droga.size()) {
                ASSERT_TRUE(r.strona.zapisane.empty()) << "taken on the move at " << p.droga[i];
            }
        }
        r.stoj(10);
        EXPECT_EQ(r.strona.odrzucone, p.odrzucone);
        if (!p.punkt) {
            EXPECT_TRUE(r.strona.zapisane.empty());
            continue;
        }
        ASSERT_EQ(r.strona.zapisane.size(), 1u);
        EXPECT_EQ(r.strona.zapisane[0].n, 1);
        EXPECT_DOUBLE_EQ(r.strona.zapisane[0].x, *p.punkt * skala) << "where the machine stood";
        ASSERT_EQ(r.strona.punkty.size(), 2u);
        EXPECT_DOUBLE_EQ(r.strona.punkty[1], *p.punkt * skala);
        EXPECT_FALSE(r.s.Zdalne_Zaliczenie.load()) << "the press is used";
    }
    Is_Rotary_Pomiar.store(false);
    Pozycjonowanie_Liczba_Cykl.store(1);
    Pozycjonowanie_Punkt_Min_Odstep.store(0.5);
    Pozycjonowanie_Punkt_Dopuszczalny_Blad.store(0.5);
}

TEST_F(CapturePositioning, RetakeRequestRemovesThePointAndWaitsForTheSameTarget)
{
    Stanowisko r;
    r.strona.punkty = {0.0, 10.0};
    r.strona.menu = {TPositioningMenuItem::AutomaticAccept, TPositioningMenuItem::KasujNajazd};
    r.stoj(2);
    ASSERT_TRUE(r.zaliczW(0.0));
    ASSERT_TRUE(r.zaliczW(10.0));
    PozycjonowaniePonownaKorekcjaWartosci.store(true);
    r.probka();
    EXPECT_FALSE(PozycjonowaniePonownaKorekcjaWartosci.load());
    EXPECT_EQ(r.s.Pomiar_Akcja, _zaliczenie_punktu);
    EXPECT_EQ(r.strona.wCyklu.count({0, 1, _w_przod}), 0u);
    const std::vector<std::string> ogon(r.strona.log.end() - 3, r.strona.log.end());
    EXPECT_EQ(ogon, (std::vector<std::string>{"kasuj 0 1", "wykres usun 0 1 f", "komunikaty"}));
    ASSERT_TRUE(r.zaliczW(10.001, 1));
    EXPECT_DOUBLE_EQ(r.strona.wCyklu.at({0, 1, _w_przod}), 10.001);
    EXPECT_EQ(r.s.Numer_Punktu, 1);
}

TEST_F(CapturePositioning, DescendingTargetsAreShownMirroredWithTheArrowReversed)
{
    UstawWartoscResult.set({0.0, -20.0});
    Stanowisko r;
    r.strona.punkty = {0.0, -10.0, -20.0};
    r.strona.menu = {TPositioningMenuItem::AutomaticAccept, TPositioningMenuItem::KasujNajazd};
    r.stoj(2);
    for (double t : {0.0, -10.0, -20.0})
        ASSERT_TRUE(r.zaliczW(t)) << t;
    EXPECT_EQ(kolejnosc(r.strona), (std::vector<std::string>{"00f", "01f", "02f"}));
    for (const TZapis& p : r.strona.zapisane)
        EXPECT_DOUBLE_EQ(p.x, r.strona.punkty[std::size_t(p.n)]) << "the store gets the reading itself";
    ASSERT_GE(r.strona.pokazaneCele.size(), 3u);
    EXPECT_EQ(r.strona.pokazaneCele[0], std::optional<double>(0.0));
    EXPECT_TRUE(std::find(r.strona.pokazaneCele.begin(), r.strona.pokazaneCele.end(),
                          std::optional<double>(10.0)) != r.strona.pokazaneCele.end());
    EXPECT_TRUE(std::find(r.strona.pokazaneCele.begin(), r.strona.pokazaneCele.end(),
                          std::optional<double>(20.0)) != r.strona.pokazaneCele.end());
    ASSERT_FALSE(r.strona.strzalki.empty());
    for (TKierunek_Pomiar k : r.strona.strzalki)
        EXPECT_EQ(k, _w_tyl) << "forward run on falling targets points left";
}

TEST(CapturePositioningMirror, MirrorFollowsTheSecondPointAndTreatsNaNAsBelow)
{
    struct Przypadek {
        std::array<double, 2> punkty;
        double start;
        double v;
        double wyswietl;
        double znak;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Przypadek przypadki[] = {
        {{0.0, 100.0}, 5.0, 12.0, 12.0, 12.0},
        {{0.0, 0.0}, 5.0, 12.0, 12.0, 12.0},  // equal points: not mirrored
        {{0.0, -100.0}, 5.0, 12.0, -2.0, -12.0},
        {{nan, 100.0}, 5.0, 12.0, -2.0, -12.0},
    };
    for (const Przypadek& p : przypadki) {
        UstawWartoscResult.set(p.punkty);
        Dystans_Punkt_Startowy.store(p.start);
        EXPECT_DOUBLE_EQ(PozKorygujWyswietlanie(p.v), p.wyswietl);
        EXPECT_DOUBLE_EQ(PozKorygujZnak(p.v), p.znak);
    }
    UstawWartoscResult.set({0.0, 100.0});
    Dystans_Punkt_Startowy.store(0.0);
    EXPECT_EQ(ZmienZnak(_w_przod), _w_tyl);
    EXPECT_EQ(ZmienZnak(_w_tyl), _w_przod);
}

TEST_F(CapturePositioning, ManualAcceptanceWithStraightnessWaitsForTheAveraging)
{
    Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.store(true);
    Stanowisko r;
    r.strona.punkty = {0.0, 10.0};
    r.strona.menu = {TPositioningMenuItem::ManualAccept};
    r.s.Pomiar_Akcja = _zaliczenie_punktu;
    r.s.Is_Punkty = true;
    r.s.Wartosc_X_Real = 0.004;
    r.s.Wartosc_Y_Real = -0.002;

    r.stoj(3);  // the machine stands
    r.probka(true);
    EXPECT_TRUE(r.strona.zapisane.empty());
    EXPECT_EQ(r.strona.msl, 20);
    EXPECT_FALSE(WlaczUsrednianie3D.load());
    EXPECT_DOUBLE_EQ(usrednianie_x_3d.load(), 0.004);
    EXPECT_NE(std::find(r.strona.log.begin(), r.strona.log.end(), "akceptuj ukryj"), r.strona.log.end());
    // The trigger stays pending while the timer counts down.
    for (int tick = 0; tick < 19; ++tick) {
        --r.strona.msl;
        r.probka();
        ASSERT_TRUE(r.strona.zapisane.empty());
        ASSERT_TRUE(r.s.Zdalne_Zaliczenie.load());
    }
    r.strona.msl = 0;
    r.strona.timer = false;
    usrednianie_x_3d.store(0.005);  // what the averaging made of the readings
    r.probka();
    ASSERT_EQ(r.strona.zapisane.size(), 1u);
    EXPECT_DOUBLE_EQ(r.strona.zapisane[0].X, 0.005);
    EXPECT_DOUBLE_EQ(r.strona.zapisane[0].Y, -0.002);
    EXPECT_TRUE(WlaczUsrednianie3D.load());
    EXPECT_EQ(std::count(r.strona.log.begin(), r.strona.log.end(), "usrednianie 20 reczne"), 1);
}

TEST_F(CapturePositioning, AutomaticAcceptanceWithStraightnessAveragesAtTheSettledCount)
{
    Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.store(true);
    Stanowisko r;
    r.strona.punkty = {0.0, 10.0};
    r.strona.menu = {TPositioningMenuItem::AutomaticAccept};
    r.s.Pomiar_Akcja = _zaliczenie_punktu;
    r.s.Is_Punkty = true;
    r.stoj(3);
    EXPECT_TRUE(r.strona.zapisane.empty());
    EXPECT_EQ(r.strona.msl, 20);
    EXPECT_EQ(std::count(r.strona.log.begin(), r.strona.log.end(), "usrednianie 20 auto"), 1);
    r.strona.msl = 0;
    r.strona.timer = false;
    r.probka();
    EXPECT_EQ(r.strona.zapisane.size(), 1u);
}

// ---------------------------------------------------------------- point limit

TEST_F(CapturePositioning, Point9999StopsTheTestWithTheLimitMessage)
{
    Pozycjonowanie_Liczba_Cykl.store(5);
    struct Przypadek {
        TPozycjonowanie_Metoda metoda;
        bool automatyczne;
        int n;
        bool limit;
    };
    const Przypadek przypadki[] = {
        {_poz_liniowa, true, 9999, true},   {_poz_liniowa, false, 9999, true},
        {_poz_liniowa, true, 9998, false},  {_poz_pendulum, true, 9999, true},
        {_poz_pielgrzym_std, false, 9999, true},
    };
    for (const Przypadek& p : przypadki) {
        Pozycjonowanie_Metoda.store(p.metoda);
        m_msg.asked.clear();
        Stanowisko r;
        r.strona.punktyUczone = true;
        r.strona.punkty.assign(std::size_t(p.n), 0.0);  // targets learnt so far
        r.strona.menu = {p.automatyczne ? TPositioningMenuItem::AutomaticAccept : TPositioningMenuItem::ManualAccept};
        r.s.Pomiar_Akcja = _zaliczenie_punktu;
        r.s.Numer_Punktu = p.n;
        r.strona.maszyna = 123.0;
        r.s.Wartosc_Real_Stop = 123.0;
        r.stoj(3);  // stands: taken automatically, or by the press
        if (!p.automatyczne)
            r.probka(true);

        ASSERT_EQ(r.strona.zapisane.size(), 1u) << p.n;
        EXPECT_EQ(r.strona.zapisane[0].n, p.n);
        EXPECT_EQ(r.strona.stop, p.limit) << p.metoda << " " << p.n;
        if (!p.limit) {
            EXPECT_TRUE(m_msg.asked.isEmpty());
            continue;
        }
        ASSERT_EQ(m_msg.asked.size(), 1);
        EXPECT_EQ(m_msg.asked[0].kind, TMsgKind::Error);
        EXPECT_TRUE(m_msg.asked[0].text.contains(QStringLiteral("10000"))) << m_msg.asked[0].text.toStdString();
        EXPECT_FALSE(m_msg.asked[0].text.contains(QStringLiteral("%d")));
        // Stopped before the box is shown.
        const auto st = std::find(r.strona.log.begin(), r.strona.log.end(), "stop");
        EXPECT_NE(st, r.strona.log.end());
    }
}

TEST_F(CapturePositioning, APointBeyondTheStoreEndsTheTestUnstored)
{
    Stanowisko r;
    r.strona.punkty = {0.0};
    r.strona.menu = {TPositioningMenuItem::ManualAccept};
    r.s.Pomiar_Akcja = _zaliczenie_punktu;
    r.s.Is_Punkty = true;
    r.s.Kierunek_Pomiar = _w_tyl;
    r.s.Aktualny_Cykl = 3;  // only one run exists
    r.stoj(3);
    r.probka(true);
    EXPECT_TRUE(r.strona.zapisane.empty());
    EXPECT_TRUE(r.strona.stop);
}

// ---------------------------------------------------------------- rotary targets

TEST_F(CapturePositioning, LearntRotaryTargetsRoundToTheNearestDegreeInEveryAcceptanceMode)
{
    Is_Rotary_Pomiar.store(true);
    struct Przypadek {
        TPozycjonowanie_Metoda metoda;
        bool automatyczne;
        double x;
        double cel;
    };
    const Przypadek przypadki[] = {
        {_poz_pendulum, false, 5760.0, 7200.0},   // 1.6 deg by hand: 2 deg
        {_poz_pendulum, true, 5760.0, 7200.0},
        {_poz_pendulum, false, -5760.0, -7200.0},
        {_poz_pielgrzym_eff, false, 4000.0, 3600.0},
        {_poz_pielgrzym_std, false, 9000.0, 10800.0},  // 2.5 deg
        {_poz_liniowa, false, 5760.0, 7200.0},
        {_poz_liniowa, true, -5760.0, -7200.0},
    };
    for (const Przypadek& p : przypadki) {
        Pozycjonowanie_Metoda.store(p.metoda);
        Stanowisko r;
        r.strona.punktyUczone = true;
        r.strona.menu = {p.automatyczne ? TPositioningMenuItem::AutomaticAccept : TPositioningMenuItem::ManualAccept};
        r.s.Pomiar_Akcja = _zaliczenie_punktu;
        r.strona.maszyna = p.x;
        r.s.Wartosc_Real_Stop = p.x;
        r.stoj(3);  // stands: taken automatically, or by the press
        if (!p.automatyczne)
            r.probka(true);
        ASSERT_EQ(r.strona.punkty.size(), 1u) << p.metoda << " " << p.x;
        EXPECT_DOUBLE_EQ(r.strona.punkty[0], p.cel) << p.metoda << " " << p.x;
    }
}

TEST_F(CapturePositioning, LearntTargetsOfThePendulumMethodsRoundToWholeUnits)
{
    Pozycjonowanie_Metoda.store(_poz_pendulum);
    Pozycjonowanie_Punkt_Zaokraglenia.store(5.0);  // linear method only
    Stanowisko r;
    r.strona.punktyUczone = true;
    r.strona.menu = {TPositioningMenuItem::ManualAccept};
    r.s.Pomiar_Akcja = _zaliczenie_punktu;
    r.strona.maszyna = 12.6;
    r.stoj(3);
    r.probka(true);
    ASSERT_EQ(r.strona.punkty.size(), 1u);
    EXPECT_DOUBLE_EQ(r.strona.punkty[0], 13.0);
}

// ---------------------------------------------------------------- pendulum and pilgrim methods

// Drives a whole test: after each point the machine leaves the window
// upwards, then approaches the capture's next target from below (forward)
// or from above (backward).
std::vector<std::string> przejedz(Stanowisko& r, int maksPunktow = 60)
{
    r.strona.maszyna = -3.0;
    r.stoj(2);  // reset, start
    while (!r.strona.stop && int(r.strona.zapisane.size()) < maksPunktow) {
        const int n = r.s.Numer_Punktu;
        const double t = n < int(r.strona.punkty.size()) ? r.strona.punkty[std::size_t(n)] : 10.0 * n;
        const double podjazd = r.s.Kierunek_Pomiar == _w_przod ? t - 2.0 : t + 2.0;
        r.jedz(podjazd, 3);
        if (!r.zaliczW(t, 3)) {
            ADD_FAILURE() << "no point at target " << n;
            break;
        }
        r.jedz(t + 3.0, 3);  // leave the window
    }
    std::vector<std::string> v;
    for (const TZapis& p : r.strona.zapisane)
        v.push_back(std::to_string(p.c) + std::to_string(p.n) + kier(p.k));
    return v;
}

TEST_F(CapturePositioning, PendulumAndPilgrimMethodsVisitTargetsInTheirOrderAndStop)
{
    struct Przypadek {
        TPozycjonowanie_Metoda metoda;
        int cykle;
        int cele;
        std::vector<std::string> kolejnosc;
    };
    const std::vector<Przypadek> przypadki = {
        {_poz_pendulum, 2, 3,
         {"00f", "00b", "10f", "10b", "01f", "01b", "11f", "11b", "02f", "02b", "12f", "12b"}},
        {_poz_pielgrzym_eff, 2, 3,
         {"00f", "10f", "00b", "10b", "01f", "11f", "01b", "11b", "02f", "12f", "02b", "12b"}},
        {_poz_pielgrzym_std, 1, 4, {"00f", "01f", "00b", "02f", "01b", "03f", "02b"}},
        {_poz_pielgrzym_std, 2, 4,
         {"00f", "10f", "01f", "00b", "11f", "10b", "02f", "01b", "12f", "11b", "03f", "02b", "13f", "12b"}},
    };
    for (const Przypadek& p : przypadki) {
        Pozycjonowanie_Metoda.store(p.metoda);
        Pozycjonowanie_Liczba_Cykl.store(p.cykle);
        Stanowisko r;
        r.strona.cykle = p.cykle;  // the page created every run when it cleared the store
        for (int i = 0; i < p.cele; ++i)
            r.strona.punkty.push_back(10.0 * i);
        r.strona.menu = {TPositioningMenuItem::AutomaticAccept};
        EXPECT_EQ(przejedz(r), p.kolejnosc) << int(p.metoda) << " L=" << p.cykle;
        EXPECT_TRUE(r.strona.stop) << int(p.metoda);
        EXPECT_EQ(r.strona.zerowania, 1) << "the first settle zeroes once";
    }
}

TEST_F(CapturePositioning, PilgrimThreeWithLearntTargetsDoesNotStopByItself)
{
    Pozycjonowanie_Metoda.store(_poz_pielgrzym_std);
    Stanowisko r;
    r.strona.punktyUczone = true;
    r.strona.menu = {TPositioningMenuItem::AutomaticAccept, TPositioningMenuItem::AutomaticPoints};
    const auto v = przejedz(r, 9);
    EXPECT_EQ(v, (std::vector<std::string>{"00f", "01f", "00b", "02f", "01b", "03f", "02b", "04f", "03b"}));
    EXPECT_FALSE(r.strona.stop);
    EXPECT_EQ(r.strona.punkty, (std::vector<double>{0.0, 10.0, 20.0, 30.0, 40.0}));
}

TEST_F(CapturePositioning, PendulumZeroingAtTheFirstSettleTurnsTheSignForAFallingSettle)
{
    Pozycjonowanie_Metoda.store(_poz_pendulum);
    Stanowisko r;
    r.strona.punkty = {0.0, 10.0};
    r.strona.menu = {TPositioningMenuItem::AutomaticAccept, TPositioningMenuItem::KasujNajazd};
    r.s.Pomiar_Akcja = _zaliczenie_punktu;
    r.s.Wlacz_Zerowanie_Start = _zerowanie_on;
    r.s.Is_Punkty = true;
    r.strona.maszyna = 0.001;
    r.s.Wartosc_Real_Stop = 0.001;
    r.stoj(2);
    r.strona.maszyna = 0.0005;  // settles slightly below the reference
    r.probka();
    EXPECT_EQ(r.strona.zerowania, 1);
    EXPECT_NE(std::find(r.strona.log.begin(), r.strona.log.end(), "znak -"), r.strona.log.end())
        << "KN does not suppress the zeroing of these methods";
    EXPECT_EQ(r.s.Wlacz_Zerowanie_Start, _zerowanie_off);
    EXPECT_TRUE(r.strona.zapisane.empty());
}

// ---------------------------------------------------------------- linear display trigger

TEST(CaptureLinearDisplay, TriggerStartsTheExportTimerBeepsAndClears)
{
    struct Strona : ILinearCaptureView {
        std::vector<std::string> log;
        void StartSpreadsheetValueTimer() override { log.push_back("timer"); }
    } strona;
    testsupport::TRecordingCaptureServices uslugi{&strona.log, true};
    TLinearCapture krok(strona, TCaptureCommon::withServices(uslugi));
    TMeasurementState s;
    s.Zdalne_Zaliczenie.store(true);
    krok.StepTick(s);
    EXPECT_EQ(strona.log, (std::vector<std::string>{"timer", "beep"}));
    EXPECT_FALSE(s.Zdalne_Zaliczenie.load());
}

TEST_F(CapturePositioning, UnknownMethodDoesNothing)
{
    Pozycjonowanie_Metoda.store(static_cast<TPozycjonowanie_Metoda>(7));
    Stanowisko r;
    r.strona.punkty = {0.0};
    r.stoj(5);
    EXPECT_EQ(r.s.Pomiar_Akcja, _pomiar_reset);
    EXPECT_TRUE(r.strona.log.empty());
}

} // namespace
