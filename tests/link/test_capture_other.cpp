// The velocity, straightness, FFT, dynamic and continuous captures driven
// sample by sample against recording pages, with the high-rate buffers filled
// as the frame reader fills them.

#include "link/capture_other.h"

#include "core/global.h"
#include "link/headio.h"
#include "link/linkcontext.h"
#include "link/headstate.h"
#include "link/status.h"
#include "tests/support/fakecaptureservices.h"
#include "tests/support/globalstate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace zyl;

namespace {

struct TZapis {
    int n;
    double a, b, c;
};

// Common recorder of stops, errors and weather ends.
struct TWspolneRejestr {
    int weatherFrame = 0;
    std::vector<QString> bledy;
    testsupport::TRecordingCaptureServices uslugi;
    TCaptureCommon wspolne(IClock* zegar = nullptr)
    {
        TCaptureCommon w;
        w.finishWeatherMinMax = [this] { ++weatherFrame; };
        w.showError = [this](const QString& t) { bledy.push_back(t); };
        w.zegar = zegar;
        w.uslugi = &uslugi;
        return w;
    }
};

void krok(ICaptureStep& k, TMeasurementState& s, double x = 0.0)
{
    s.Wartosc_Real = x;
    k.StepTick(s);
}

// ---------------------------------------------------------------- velocity

struct TPredkoscFake : IVelocityCaptureView {
    std::vector<TZapis> punkty;
    int wykres = 0, stop = 0;
    void PomiarPredkoscDodajPunkt(int n, double w) override { punkty.push_back({n, w, 0, 0}); }
    void WykresPredkoscDodajPunkt(int) override { ++wykres; }
    void PredkoscStop() override { ++stop; }
};

TEST(CapturePredkosc, StoresEverySampleAndStopsAt5999WithTheMessageShowing6000)
{
    TPredkoscFake strona;
    TWspolneRejestr r;
    TVelocityCapture k(strona, r.wspolne());
    TMeasurementState s;
    EXPECT_FALSE(k.ReadsZeroedDistance()) << "a velocity is the same whatever the zero";
    // The sample that starts the run came after its start: its first point.
    krok(k, s, 3.0);
    ASSERT_EQ(strona.punkty.size(), 1u);
    EXPECT_EQ(strona.punkty[0].n, 0);
    EXPECT_DOUBLE_EQ(strona.punkty[0].a, 3.0);
    // A pass without a reading of its own (status reply, sample of another
    // kind) repeats no point.
    s.NowaWartosc = false;
    krok(k, s, 7.0);
    EXPECT_EQ(strona.punkty.size(), 1u);
    EXPECT_EQ(s.Numer_Punktu, 1);
    s.NowaWartosc = true;
    for (int i = 0; i < 6100; ++i)
        krok(k, s, 0.5 * i);
    ASSERT_EQ(strona.punkty.size(), 5999u);
    EXPECT_EQ(strona.punkty[10].n, 10);
    EXPECT_DOUBLE_EQ(strona.punkty[10].a, 4.5);
    EXPECT_EQ(strona.stop, 1);
    ASSERT_EQ(r.bledy.size(), 1u);
    EXPECT_TRUE(r.bledy[0].contains(QStringLiteral("6000"))) << r.bledy[0].toStdString();
}

// A run whose first pass brings no reading (a status reply) stores none:
// the next sample is its first point.
TEST(CapturePredkosc, ARunStartedByAPassWithoutAReadingBeginsWithTheNextSample)
{
    TPredkoscFake strona;
    TWspolneRejestr r;
    TVelocityCapture k(strona, r.wspolne());
    TMeasurementState s;
    s.NowaWartosc = false;
    krok(k, s, 7.0);
    EXPECT_TRUE(strona.punkty.empty());
    EXPECT_EQ(s.Pomiar_Akcja, _zaliczenie_punktu);
    s.NowaWartosc = true;
    krok(k, s, 2.0);
    ASSERT_EQ(strona.punkty.size(), 1u);
    EXPECT_EQ(strona.punkty[0].n, 0);
    EXPECT_DOUBLE_EQ(strona.punkty[0].a, 2.0);
    EXPECT_EQ(strona.wykres, 1);
}

// ---------------------------------------------------------------- straightness

struct TProstFake : IStraightnessCaptureView {
    TProstoliniowosc_Metoda metoda = _prost_katowa;
    bool man = false, aut = false, szybko = false;
    double postoj = 2.0;
    double drgania = 0.02;
    int sprawdzenia = 10;
    double stopa = 100.0;
    bool mapa = false;  // a line of a flatness map or a squareness
    int msl = 0;
    bool timer = false;
    int pasekMax = 0;
    std::vector<std::tuple<int, int, double, double, double>> punkty;
    std::vector<int> rysowane;
    std::vector<QString> komunikaty;
    int stop = 0, statystyka = 0, wyswietl = 0;
    bool statystykaRzuca = false;

    // One 100 ms tick of the page's timer.
    void tick()
    {
        if (timer && msl > 0)
            --msl;
    }

    TProstoliniowosc_Metoda Method() const override { return metoda; }
    bool ManualAccept() const override { return man; }
    bool AutomaticAccept() const override { return aut; }
    bool QuickAccept() const override { return szybko; }
    int Cykl_Wyswietlany() const override { return 2; }
    bool Is_Mapa_Plaskosci() const override { return mapa; }
    double CzasPostoju() const override { return postoj; }
    double Prostoliniowosc_Punkt_Drgania() const override { return drgania; }
    int Prostoliniowosc_Punkt_Liczba_Sprawdzen() const override { return sprawdzenia; }
    double Dlugosc_Podstawka() const override { return stopa; }
    int MikroSekunda_Licznik() const override { return msl; }
    void SetMicrosecondCounter(int v) override { msl = v; }
    void StartMicrosecondTimer() override { timer = true; }
    void StopMicrosecondTimer() override { timer = false; }
    void DwellBar(int m, int) override { pasekMax = m; }
    void DwellBarPosition(int) override {}
    int DwellBarMaximum() const override { return pasekMax; }
    void DwellBarVisible(bool) override {}
    void AveragingLabel(bool) override {}
    void AcceptButtonVisible(bool) override {}
    void PomiarProstoliniowoscDodajPunkt(int c, int n, double w, double x, double y) override
    {
        punkty.emplace_back(c, n, w, x, y);
    }
    void WykresProstoliniowoscDodajPunkt(int, int n) override { rysowane.push_back(n); }
    void WykresProstoliniowoscWyswietlanieTytul(int, int) override {}
    void WykresProstoliniowoscWyswietl(int, bool) override { ++wyswietl; }
    void CopyPointNumber() override {}
    void ProstoliniowoscStatystyka(int) override
    {
        ++statystyka;
        if (statystykaRzuca)
            throw std::runtime_error("partial run");
    }
    void ProstoliniowoscStop() override { ++stop; }
    void ProstoliniowoscWyswietlKomunikat(const QString& t) override { komunikaty.push_back(t); }
};

// A run accepted by hand, a point taken at the first check of a 1 s rest,
// with no 3D averaging.
void manualRun(TProstFake& strona, TProstoliniowosc_Metoda metoda, bool szybko)
{
    strona.metoda = metoda;
    strona.man = true;
    strona.szybko = szybko;
    strona.postoj = 1.0;
    strona.sprawdzenia = 1;
    ProstoliniowoscCzasUsredeniania3D = 0;
}

class CaptureProstoliniowosc : public ::testing::Test {
protected:
    void SetUp() override
    {
        StraightnessDistanceCoordinate = {0.0, 1000.0, 100.0};
        ProstoliniowoscCzasUsredeniania3D = 3;
    }
};

TEST_F(CaptureProstoliniowosc, TimeBasedAcceptanceTakesAPointAfterTheDwellThenPauses)
{
    TProstFake strona;
    strona.statystykaRzuca = true;  // ignored by the capture
    TWspolneRejestr r;
    TStraightnessCapture k(strona, r.wspolne());
    TMeasurementState s;
    krok(k, s);       // reset
    krok(k, s, 7.0);  // state 5: message, dwell 20 ticks
    EXPECT_EQ(strona.msl, 20);
    EXPECT_EQ(r.uslugi.processed, 1) << "the message is shown before the dwell starts";
    krok(k, s, 7.0);  // state 6, n = 0: reference point, drawn
    ASSERT_EQ(strona.punkty.size(), 1u);
    EXPECT_EQ(strona.punkty[0], std::make_tuple(2, 0, 0.0, 0.0, 0.0));
    EXPECT_EQ(strona.rysowane, std::vector<int>{0});
    EXPECT_EQ(r.uslugi.beeps, 0) << "the reference point is silent";

    int ticks = 0;
    while (strona.punkty.size() < 2 && ticks < 100) {
        strona.tick();
        ++ticks;
        krok(k, s, 7.5);
    }
    EXPECT_EQ(ticks, 20);
    ASSERT_EQ(strona.punkty.size(), 2u);
    EXPECT_EQ(strona.punkty[1], std::make_tuple(2, 1, 7.5, 0.0, 0.0));
    EXPECT_EQ(r.uslugi.beeps, 1) << "an accepted point beeps";
    EXPECT_GE(strona.statystyka, 1);

    // Pause: 5 ticks before the next point's message.
    const auto komunikaty = strona.komunikaty.size();
    krok(k, s);  // state 7
    krok(k, s);  // state 8, MSL 5
    int pauza = 0;
    while (strona.komunikaty.size() == komunikaty && pauza < 100) {
        strona.tick();
        ++pauza;
        krok(k, s);  // state 8 ... 5
        krok(k, s);
    }
    EXPECT_EQ(pauza, 5);
    EXPECT_EQ(s.Numer_Punktu, 2);
}

TEST_F(CaptureProstoliniowosc, FastManualAcceptanceHasNoPauseNoChartAndStopsAtTheLimit)
{
    TProstFake strona;
    strona.man = true;
    strona.szybko = true;
    strona.sprawdzenia = 1;  // a reading of its own stands
    StraightnessDistanceCoordinate = {0.0, 1e9, 1.0};
    TWspolneRejestr r;
    TStraightnessCapture k(strona, r.wspolne());
    TMeasurementState s;
    krok(k, s);
    krok(k, s);  // state 5
    krok(k, s);  // reference point
    for (int i = 1; i < 10005 && strona.stop == 0; ++i) {
        s.Zdalne_Zaliczenie.store(true);
        krok(k, s, double(i));
        EXPECT_EQ(s.Pomiar_Akcja, _zaliczenie_punktu);
    }
    EXPECT_TRUE(strona.rysowane.empty());
    EXPECT_EQ(strona.wyswietl, 0);
    EXPECT_EQ(strona.stop, 1);
    ASSERT_EQ(r.bledy.size(), 1u);
    EXPECT_TRUE(r.bledy[0].contains(QStringLiteral("10000")));
    EXPECT_EQ(std::get<1>(strona.punkty.back()), 9998);
}

TEST_F(CaptureProstoliniowosc, ThreeDAutomaticTakesThePointAtTheNominalPositionAndWaitsForTheBand)
{
    TProstFake strona;
    strona.metoda = _prost_3d;
    strona.aut = true;
    TWspolneRejestr r;
    TStraightnessCapture k(strona, r.wspolne());
    TMeasurementState s;
    krok(k, s);
    krok(k, s, -0.5);  // state 1
    for (double x : {-0.5, -0.2, -0.01})  // approach point 0 at 0.0
        krok(k, s, x);
    EXPECT_TRUE(strona.punkty.empty());
    s.Wartosc_X_Real = 0.003;
    s.Wartosc_Y_Real = -0.004;
    krok(k, s, 0.0);  // reached
    krok(k, s, 0.0);  // state 6: taken
    ASSERT_EQ(strona.punkty.size(), 1u);
    EXPECT_EQ(strona.punkty[0], std::make_tuple(2, 0, 0.0, 0.003, -0.004));
    // Within the vibration band nothing moves on.
    for (double x : {0.01, -0.015, 0.02})
        krok(k, s, x);
    EXPECT_EQ(s.Numer_Punktu, 0);
    krok(k, s, 0.03);  // left the band
    krok(k, s, 0.03);
    EXPECT_EQ(s.Numer_Punktu, 1);
    krok(k, s, 99.0);
    krok(k, s, 99.0);
    EXPECT_EQ(strona.punkty.size(), 1u);
    krok(k, s, 100.0);  // exactly at point 1
    krok(k, s, 100.0);
    ASSERT_EQ(strona.punkty.size(), 2u);
    EXPECT_EQ(std::get<1>(strona.punkty[1]), 1);
}

// A 3D run in either direction with a machine axis that travels through the
// positions and rests at each nominal position with a head's jitter:
// automatic acceptance takes each point where the axis reaches it, in the
// order of the run, and the time method (whose axis arrives within the
// pause and the dwell) where the axis rests when the dwell runs out. The
// direction only turns the axis.
TEST_F(CaptureProstoliniowosc, ThreeDRunInEitherDirectionTakesEachPointWhereTheAxisPassesIt)
{
    struct Case {
        const char* name;
        double end;
        bool aut;
        int krokiNaOdstep;  // samples the axis takes from one point to the next
    };
    const Case cases[] = {
        {"automatic, plus", 300.0, true, 200},
        {"automatic, minus", -300.0, true, 200},
        {"time interval, plus", 300.0, false, 20},
        {"time interval, minus", -300.0, false, 20},
    };
    const double jitter[] = {0.0, 0.004, -0.004, 0.003, -0.002};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StraightnessDistanceCoordinate = {0.0, c.end, 100.0};
        const double kier = StraightnessDistanceCoordinate.DirectionSign();
        TProstFake strona;
        strona.metoda = _prost_3d;
        strona.aut = c.aut;
        strona.postoj = 1.0;
        TWspolneRejestr r;
        TStraightnessCapture k(strona, r.wspolne());
        TMeasurementState s;
        krok(k, s, 0.0);  // reset
        // The axis rests at point 0 until it is taken, then travels to the
        // next one and rests there until that one is taken, and so on.
        int cel = 0;
        int krokOsi = 0;  // steps travelled from the start
        int probki = 0;
        for (; strona.stop == 0 && probki < 20000; ++probki) {
            if (int(strona.punkty.size()) > cel)
                cel = int(strona.punkty.size());
            if (krokOsi < cel * c.krokiNaOdstep)
                ++krokOsi;
            const bool stoi = krokOsi == cel * c.krokiNaOdstep;
            const double x = kier * (100.0 / c.krokiNaOdstep) * krokOsi + (stoi ? jitter[probki % 5] : 0.0);
            strona.tick();  // one 100 ms tick a sample: the dwell is 40 samples
            krok(k, s, x);
        }
        EXPECT_EQ(strona.stop, 1);
        ASSERT_EQ(strona.punkty.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(std::get<1>(strona.punkty[std::size_t(i)]), i);
            EXPECT_NEAR(std::get<2>(strona.punkty[std::size_t(i)]), kier * 100.0 * i, 0.01) << "point " << i;
        }
    }
}

// The simulator's distance field jumps to the value typed, where an axis
// travels: a reading that lands past a nominal position takes that point
// where it landed, and a second point there as soon as the reading leaves
// the vibration band; a time-interval point is taken wherever the reading
// is when the dwell runs out, the start again when nothing was typed in
// time. Both follow the reading, not the direction.
TEST_F(CaptureProstoliniowosc, ThreeDMinusRunWithJumpsTakesThePointsWhereTheReadingLands)
{
    StraightnessDistanceCoordinate = {0.0, -300.0, 100.0};
    {
        SCOPED_TRACE("automatic");
        TProstFake strona;
        strona.metoda = _prost_3d;
        strona.aut = true;
        TWspolneRejestr r;
        TStraightnessCapture k(strona, r.wspolne());
        TMeasurementState s;
        krok(k, s, -100.0);  // reset; -100 typed before the start
        for (double x : {-100.0, -100.0, -100.0, -100.0})
            krok(k, s, x);  // point 0 (nominal 0) passed: taken at -100
        for (double x : {-100.05, -100.05, -100.05, -100.05})
            krok(k, s, x);  // point 1 (nominal -100) reached: taken there
        for (double x : {-300.0, -300.0, -300.0, -300.0})
            krok(k, s, x);  // one jump past -200: point 2 at -300
        for (double x : {-300.03, -300.03, -300.03, -300.03})
            krok(k, s, x);  // the band left at rest: point 3 at -300 too
        ASSERT_EQ(strona.punkty.size(), 4u);
        const double oczekiwane[] = {-100.0, -100.05, -300.0, -300.03};
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(std::get<2>(strona.punkty[std::size_t(i)]), oczekiwane[i]) << "point " << i;
        EXPECT_EQ(strona.stop, 1);
    }
    {
        SCOPED_TRACE("time interval");
        TProstFake strona;
        strona.metoda = _prost_3d;
        strona.postoj = 1.0;
        TWspolneRejestr r;
        TStraightnessCapture k(strona, r.wspolne());
        TMeasurementState s;
        krok(k, s, 0.0);
        // Nothing typed until after the second dwell, then -200.
        for (int i = 0; i < 1000 && strona.punkty.size() < 3; ++i) {
            strona.tick();
            krok(k, s, strona.punkty.size() < 2 ? 0.0 : -200.0);
        }
        ASSERT_EQ(strona.punkty.size(), 3u);
        EXPECT_DOUBLE_EQ(std::get<2>(strona.punkty[0]), 0.0);
        EXPECT_DOUBLE_EQ(std::get<2>(strona.punkty[1]), 0.0);
        EXPECT_DOUBLE_EQ(std::get<2>(strona.punkty[2]), -200.0);
    }
}

// A 3D run with the interferometer: a sample without the measuring signal
// marks the beam interrupted for the rest of the run (the page's start and
// zeroing clear it); without the interferometer, or with the signal, the
// mark stays as it was.
TEST_F(CaptureProstoliniowosc, ThreeDMarksTheBeamInterruptedOnlyWithTheInterferometerAndNoSignal)
{
    testsupport::TGlobalState g;
    g.keep(Flaga_Przerwanej_Wiazki_Prost_3D);
    g.keep(measurement3DWithInterferometer);
    g.keep(headState().Read_Flaga);
    struct Case {
        const char* name;
        bool interferometer;
        std::vector<std::int32_t> flags;  // the status word of each sample
        bool interrupted;
    };
    const Case cases[] = {
        {"signal throughout", true, {FlagSignalOk, FlagSignalOk, FlagSignalOk, FlagSignalOk}, false},
        {"signal lost once", true, {FlagSignalOk, FlagSignalOk, 0, FlagSignalOk, FlagSignalOk}, true},
        {"no interferometer, no signal", false, {FlagSignalOk, 0, 0, FlagSignalOk}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProstFake strona;
        strona.metoda = _prost_3d;
        strona.man = true;
        TWspolneRejestr r;
        TStraightnessCapture k(strona, r.wspolne());
        TMeasurementState s;
        measurement3DWithInterferometer.store(c.interferometer);
        Flaga_Przerwanej_Wiazki_Prost_3D.store(false);
        for (std::int32_t f : c.flags) {
            headState().Read_Flaga.store(f);
            krok(k, s, 1.0);
        }
        EXPECT_EQ(Flaga_Przerwanej_Wiazki_Prost_3D.load(), c.interrupted);
    }
}

// A 3D point taken by hand stands where the machine rested after the
// trigger, whenever the reading got there and whatever the operator did
// during the dwell, and its transverse values are those taken there. One
// sample a 100 ms tick; a rest check of 3 readings, a dwell of 2 + 3 s.
TEST_F(CaptureProstoliniowosc, ThreeDManualPointStandsWhereTheMachineRestedAfterTheTrigger)
{
    struct Case {
        const char* name;
        std::vector<double> readings;  // from the trigger's sample on; the last one repeats
        double place;                  // where the point stands
        int takenAt;                   // the sample that takes it
        bool leftEarly;                // the machine left before the dwell ran out
    };
    testsupport::TGlobalState g;
    g.keep(headState().Read_Flaga);
    g.keep(Flaga_Przerwanej_Wiazki_Prost_3D);
    headState().Read_Flaga.store(FlagSignalOk);  // the beam is there: the reading is the position
    std::vector<double> averaging(30, 100.0);
    averaging.push_back(200.0);
    const Case cases[] = {
        // Rest from the trigger's sample: 3 readings, then 50 ticks.
        {"stood still", {100.0}, 100.0, 52, false},
        {"the reading came after the trigger", {0.0, 0.0, 100.0}, 100.0, 54, false},
        {"the machine still ran in", {97.0, 99.5, 99.99, 100.0, 100.005}, 99.99, 54, false},
        {"moved on during the settle part", {100.0, 100.0, 100.0, 100.0, 100.0, 200.0}, 100.0, 5, true},
        {"moved on during the averaging", averaging, 100.0, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProstFake strona;
        strona.metoda = _prost_3d;
        strona.man = true;
        strona.postoj = 2.0;
        strona.sprawdzenia = 3;
        ProstoliniowoscCzasUsredeniania3D = 3;
        TWspolneRejestr r;
        TStraightnessCapture k(strona, r.wspolne());
        TMeasurementState s;
        Flaga_Przerwanej_Wiazki_Prost_3D.store(false);
        krok(k, s, 0.0);  // reset
        krok(k, s, 0.0);  // state 1
        krok(k, s, 0.0);  // state 5
        usrednianie_x_3d.store(-9.0);  // what the last point's averaging left
        s.Zdalne_Zaliczenie.store(true);
        int i = 0;
        for (; i < 200 && strona.punkty.empty(); ++i) {
            const double x = c.readings[std::min(std::size_t(i), c.readings.size() - 1)];
            // The transverse readings say where they were taken.
            s.Wartosc_X_Real = x / 1000.0;
            s.Wartosc_Y_Real = -x / 1000.0;
            krok(k, s, x);
            strona.tick();
        }
        ASSERT_EQ(strona.punkty.size(), 1u);
        EXPECT_EQ(i - 1, c.takenAt);
        EXPECT_EQ(std::get<1>(strona.punkty[0]), 0);
        EXPECT_NEAR(std::get<2>(strona.punkty[0]), c.place, 1e-9);
        EXPECT_NEAR(std::get<3>(strona.punkty[0]), c.place / 1000.0, 1e-4);
        EXPECT_NEAR(std::get<4>(strona.punkty[0]), -c.place / 1000.0, 1e-4);
        ASSERT_FALSE(strona.komunikaty.empty());
        EXPECT_EQ(strona.komunikaty.back().contains(QStringLiteral("moved")), c.leftEarly)
            << strona.komunikaty.back().toStdString();
        // The next point is taken by hand again.
        EXPECT_EQ(s.Pomiar_Akcja, _detekcja_ruchu);
    }
}

// Points taken by hand one after another: a press that comes in the pause
// after a point (the accept button is on screen) takes the next point
// instead of being dropped, and fast acceptance goes on after its first
// point. Each press is given once; nothing else happens between.
TEST_F(CaptureProstoliniowosc, EveryManualPressTakesAPointWhenItComes)
{
    struct Case {
        const char* name;
        TProstoliniowosc_Metoda metoda;
        bool szybko;
    };
    const Case cases[] = {
        {"angular", _prost_katowa, false},
        {"angular, fast", _prost_katowa, true},
        {"3D", _prost_3d, false},
        {"3D, fast", _prost_3d, true},
    };
    testsupport::TGlobalState g;
    g.keep(headState().Read_Flaga);
    g.keep(Flaga_Przerwanej_Wiazki_Prost_3D);
    headState().Read_Flaga.store(FlagSignalOk);
    Flaga_Przerwanej_Wiazki_Prost_3D.store(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProstFake strona;
        manualRun(strona, c.metoda, c.szybko);
        StraightnessDistanceCoordinate = {0.0, 1000.0, 100.0};
        TWspolneRejestr r;
        TStraightnessCapture k(strona, r.wspolne());
        TMeasurementState s;
        for (int i = 0; i < 3; ++i)
            krok(k, s, 0.0);  // reset, preparation (the angular reference point)
        const std::size_t przed = strona.punkty.size();
        // Three presses, each on the sample right after the previous point.
        for (int p = 0; p < 3; ++p) {
            const std::size_t ile = strona.punkty.size();
            s.Zdalne_Zaliczenie.store(true);
            for (int i = 0; i < 100 && strona.punkty.size() == ile; ++i) {
                krok(k, s, 100.0 * (p + 1));
                strona.tick();
            }
            if (strona.punkty.size() != ile + 1) {
                ADD_FAILURE() << "press " << p << " took no point";
                break;
            }
        }
        EXPECT_EQ(strona.punkty.size(), przed + 3);
        EXPECT_EQ(std::get<1>(strona.punkty.back()), int(przed) + 2);
    }
}

// The accept pressed at once after Start: the press comes with the run's
// first sample (or, for the angular methods, with the reference point the
// run takes by itself) and is the first point's, taken once.
TEST_F(CaptureProstoliniowosc, APressWithTheRunsFirstSampleTakesTheFirstPoint)
{
    struct Case {
        const char* name;
        TProstoliniowosc_Metoda metoda;
        bool szybko;
        int pressedAt;  // the tick the press comes with: 0 is the run's first
        int points;     // what the press leaves: the angular reference and point 1
    };
    const Case cases[] = {
        {"3D", _prost_3d, false, 0, 1},
        {"3D, fast", _prost_3d, true, 0, 1},
        {"angular", _prost_katowa, false, 0, 2},
        {"angular, fast", _prost_katowa, true, 0, 2},
        {"angular, with the reference point", _prost_katowa, false, 2, 2},
    };
    testsupport::TGlobalState g;
    g.keep(headState().Read_Flaga);
    g.keep(Flaga_Przerwanej_Wiazki_Prost_3D);
    headState().Read_Flaga.store(FlagSignalOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProstFake strona;
        manualRun(strona, c.metoda, c.szybko);
        Flaga_Przerwanej_Wiazki_Prost_3D.store(false);
        TWspolneRejestr r;
        TStraightnessCapture k(strona, r.wspolne());
        TMeasurementState s;
        for (int i = 0; i < 200; ++i) {
            if (i == c.pressedAt)
                s.Zdalne_Zaliczenie.store(true);
            krok(k, s, 0.0);
            strona.tick();
        }
        ASSERT_EQ(strona.punkty.size(), std::size_t(c.points)) << "one press, one point";
        EXPECT_EQ(std::get<1>(strona.punkty.back()), c.points - 1);
        EXPECT_NEAR(std::get<2>(strona.punkty.back()), 0.0, 1e-9);
    }
}

// 3D by hand, points every 100 mm: the press at 100 mm comes while the axis
// runs on to 200 and 300 mm, with a press at each; it never rests before
// 300. One point waits for one place: the press at 100 stands where the
// machine came to rest, the presses made meanwhile are refused, each with
// its message, and the accepted point says how many there were.
TEST_F(CaptureProstoliniowosc, ThreeDPressesWhileAPointWaitsForItsPlaceAreRefusedAndSaid)
{
    testsupport::TGlobalState g;
    g.keep(headState().Read_Flaga);
    g.keep(Flaga_Przerwanej_Wiazki_Prost_3D);
    headState().Read_Flaga.store(FlagSignalOk);
    Flaga_Przerwanej_Wiazki_Prost_3D.store(false);
    TProstFake strona;
    manualRun(strona, _prost_3d, false);
    strona.sprawdzenia = 3;
    StraightnessDistanceCoordinate = {0.0, 300.0, 100.0};
    TWspolneRejestr r;
    TStraightnessCapture k(strona, r.wspolne());
    TMeasurementState s;
    auto jedz = [&](double x, bool nacisk) {
        if (nacisk)
            s.Zdalne_Zaliczenie.store(true);
        krok(k, s, x);
        strona.tick();
    };
    for (int i = 0; i < 3; ++i)
        jedz(0.0, false);
    jedz(0.0, true);
    for (int i = 0; i < 40 && strona.punkty.empty(); ++i)
        jedz(0.0, false);
    ASSERT_EQ(strona.punkty.size(), 1u);
    for (int i = 0; i < 10; ++i)
        jedz(0.0, false);  // the pause after the point
    // Sent to 100, 200, 300 mm: 10 mm a sample, a press at each.
    for (int x = 10; x <= 300; x += 10)
        jedz(double(x), x % 100 == 0);
    const std::size_t komunikatyPrzed = strona.komunikaty.size();
    for (int i = 0; i < 60 && strona.punkty.size() < 2; ++i)
        jedz(300.0, false);
    ASSERT_EQ(strona.punkty.size(), 2u) << "one point for the press at 100 mm";
    EXPECT_NEAR(std::get<2>(strona.punkty[1]), 300.0, 1e-9) << "where the machine came to rest";
    int odrzucone = 0;
    for (const QString& t : strona.komunikaty)
        odrzucone += t.contains(QStringLiteral("still being taken")) ? 1 : 0;
    EXPECT_EQ(odrzucone, 2) << "the presses at 200 and 300 mm";
    ASSERT_GT(strona.komunikaty.size(), komunikatyPrzed);
    EXPECT_TRUE(strona.komunikaty.back().contains(QStringLiteral("Point 2 accepted")))
        << strona.komunikaty.back().toStdString();
    EXPECT_TRUE(strona.komunikaty.back().contains(QStringLiteral("took no point: 2")))
        << strona.komunikaty.back().toStdString();
    // The next press is the next point's again.
    for (int i = 0; i < 10; ++i)
        jedz(300.0, false);
    jedz(300.0, true);
    for (int i = 0; i < 60 && strona.punkty.size() < 3; ++i)
        jedz(300.0, false);
    EXPECT_EQ(strona.punkty.size(), 3u);
}

// A press in the pause after an angular point is kept for the next point,
// which takes it with a reading of its own: a pass that only repeats the
// last reading (a status reply, a wake-up) does not take it.
TEST_F(CaptureProstoliniowosc, AHeldPressIsTakenByTheNextNewReadingOnly)
{
    TProstFake strona;
    manualRun(strona, _prost_katowa, false);
    TWspolneRejestr r;
    TStraightnessCapture k(strona, r.wspolne());
    TMeasurementState s;
    for (int i = 0; i < 3; ++i)
        krok(k, s, 0.0);  // reset, preparation, the reference point
    s.Zdalne_Zaliczenie.store(true);
    krok(k, s, 5.0);  // point 1
    ASSERT_EQ(strona.punkty.size(), 2u);
    s.Zdalne_Zaliczenie.store(true);  // pressed in the pause
    krok(k, s, 5.0);
    for (int i = 0; i < 10 && s.Pomiar_Akcja != _zaliczenie_punktu; ++i) {
        strona.tick();
        krok(k, s, 5.0);
    }
    ASSERT_EQ(s.Pomiar_Akcja, _zaliczenie_punktu) << "point 2 is due";
    ASSERT_EQ(strona.punkty.size(), 2u);
    s.NowaWartosc = false;
    krok(k, s, 5.0);
    EXPECT_EQ(strona.punkty.size(), 2u) << "the last reading repeated takes no point";
    s.NowaWartosc = true;
    krok(k, s, 7.0);
    ASSERT_EQ(strona.punkty.size(), 3u);
    EXPECT_DOUBLE_EQ(std::get<2>(strona.punkty[2]), 7.0);
}

// A press while the machine moves takes no point there, on every line the
// straightness capture takes by hand (straightness, a flatness map's lines,
// squareness by Wollaston or 3D): it waits until the reading has stood
// within the vibration band for the configured readings, and the point is
// what the reading is there. The angular readings are angles: the band is
// the height they make over the foot (0.02 mm over 100 mm is 41 asec), so
// they move here by 100 asec a sample.
TEST_F(CaptureProstoliniowosc, APressWhileTheMachineMovesWaitsForItToStandOnEveryLine)
{
    struct Case {
        const char* name;
        TProstoliniowosc_Metoda metoda;
        bool mapa;
        double krok;  // the reading's move per sample
        int punkt;    // the point the press takes
    };
    const Case cases[] = {
        {"angular straightness", _prost_katowa, false, 100.0, 1},
        {"pitch straightness", _prost_pitch, false, 100.0, 1},
        {"flatness line, angular", _prost_katowa, true, 100.0, 1},
        {"squareness line, Wollaston", _prost_wollaston, true, 1.0, 1},
        {"squareness line, 3D", _prost_3d, true, 1.0, 0},
    };
    testsupport::TGlobalState g;
    g.keep(headState().Read_Flaga);
    g.keep(Flaga_Przerwanej_Wiazki_Prost_3D);
    headState().Read_Flaga.store(FlagSignalOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Flaga_Przerwanej_Wiazki_Prost_3D.store(false);
        TProstFake strona;
        manualRun(strona, c.metoda, false);
        strona.sprawdzenia = 3;
        strona.mapa = c.mapa;
        TWspolneRejestr r;
        TStraightnessCapture k(strona, r.wspolne());
        TMeasurementState s;
        auto probka = [&](double x, bool nacisk) {
            if (nacisk)
                s.Zdalne_Zaliczenie.store(true);
            krok(k, s, x);
            strona.tick();
        };
        for (int i = 0; i < 5; ++i)
            probka(0.0, false);  // reset, preparation, the angular reference point
        const std::size_t przed = strona.punkty.size();
        // From 0 to 50 steps, pressed at the 30th.
        for (int i = 1; i <= 50; ++i) {
            probka(c.krok * i, i == 30);
            ASSERT_EQ(strona.punkty.size(), przed) << "taken on the move at step " << i;
        }
        for (int i = 0; i < 40 && strona.punkty.size() == przed; ++i)
            probka(c.krok * 50, false);
        ASSERT_EQ(strona.punkty.size(), przed + 1);
        EXPECT_EQ(std::get<1>(strona.punkty.back()), c.punkt);
        EXPECT_NEAR(std::get<2>(strona.punkty.back()), c.krok * 50, 1e-9) << "where the machine stood";
        for (int i = 0; i < 20; ++i)
            probka(c.krok * 50, false);
        EXPECT_EQ(strona.punkty.size(), przed + 1) << "one press, one point";
    }
}

// Under time-based acceptance a press takes no point and the message line
// says so.
TEST_F(CaptureProstoliniowosc, APressUnderTimedAcceptanceIsRefusedWithItsMessage)
{
    for (TProstoliniowosc_Metoda metoda : {_prost_katowa, _prost_3d}) {
        SCOPED_TRACE(int(metoda));
        TProstFake strona;
        strona.metoda = metoda;
        TWspolneRejestr r;
        TStraightnessCapture k(strona, r.wspolne());
        TMeasurementState s;
        for (int i = 0; i < 3; ++i)
            krok(k, s, 0.0);
        const std::size_t punkty = strona.punkty.size();
        s.Zdalne_Zaliczenie.store(true);
        krok(k, s, 0.0);
        EXPECT_EQ(strona.punkty.size(), punkty);
        ASSERT_FALSE(strona.komunikaty.empty());
        EXPECT_TRUE(strona.komunikaty.back().contains(QStringLiteral("takes its points by itself")))
            << strona.komunikaty.back().toStdString();
    }
}

// ---------------------------------------------------------------- FFT

struct TFFTFake : IFftCaptureView {
    TFFT_Metoda metoda = _fft_pojedynczy;
    int pojedynczy = 10, ciagly = 4;
    bool cyrkulacja = false;
    std::vector<TZapis> punkty;
    int kasuj = 0, wyswietl = 0, stop = 0, usuniete = 0, rysowane = 0;
    TFFT_Metoda FFT_Metoda() const override { return metoda; }
    int FFT_Pojedynczy_Liczba_Probek() const override { return pojedynczy; }
    int FFT_Ciagly_Liczba_Probek() const override { return ciagly; }
    bool Is_cyrkulacja() const override { return cyrkulacja; }
    void SampleCountBar(int, int) override {}
    void SampleCountBarPosition(int) override {}
    void PomiarFFTKasuj() override
    {
        ++kasuj;
        punkty.clear();
    }
    void PomiarFFTDodajPunkt(int n, double d, double v, double a) override { punkty.push_back({n, d, v, a}); }
    void PomiarFFTUsunPunktyOdKonca(int liczba) override
    {
        usuniete += liczba;
        punkty.resize(punkty.size() - std::min<std::size_t>(punkty.size(), std::size_t(liczba)));
    }
    void WykresFFTDodajPunkt(int) override { ++rysowane; }
    void WykresFFTWyswietl(bool, bool) override { ++wyswietl; }
    void FFTStop() override { ++stop; }
};

// Stores samples as the frame reader does, in frames of 4.
void zapiszFFT(const std::vector<std::int64_t>& probki)
{
    for (std::size_t i = 0; i < probki.size(); i += 4) {
        std::vector<std::int64_t> b(probki.begin() + long(i),
                                    probki.begin() + long(std::min(probki.size(), i + 4)));
        headState().FFT.append(b, FFTLimit4, 4);
    }
}

class CaptureFFT : public ::testing::Test {
protected:
    void SetUp() override
    {
        globals.keep(headState().Lambda2);
        Typ_Polaczenie.store(_polacz_bt);
        headState().FFT.reset();
    }
    void TearDown() override { headState().FFT.reset(); }

    testsupport::TGlobalState globals;
    TLinkContextScope linkScope;
};

TEST(CaptureFFTBlock, AccelerationOfConstantAndRisingVelocity)
{
    // 10 mm/s at 1000 samples/s: 1e-5 m = 1e5 raw units per sample.
    std::vector<std::int64_t> stala(50);
    for (std::size_t i = 0; i < stala.size(); ++i)
        stala[i] = 7 + std::int64_t(i) * 100000;
    const TFftSamples p = ComputeFftBlock(stala, 1000.0);
    EXPECT_DOUBLE_EQ(p.v[0], 0.0);
    EXPECT_DOUBLE_EQ(p.a[0], 0.0);
    for (std::size_t i = 1; i < stala.size(); ++i) {
        EXPECT_NEAR(p.v[i], 10.0, 1e-9) << i;
        EXPECT_NEAR(p.a[i], 0.0, 1e-9) << i;
    }
    EXPECT_NEAR(p.d[3], (7 + 300000) * 1e-7, 1e-15);

    // Velocity rising by 1 mm/s per sample: 1 m/s².
    std::vector<std::int64_t> rosnaca(50);
    std::int64_t x = 0;
    for (std::size_t i = 0; i < rosnaca.size(); ++i) {
        rosnaca[i] = x;
        x += std::int64_t(10000 * (i + 1));  // v(i+1) = (i + 1) mm/s
    }
    const TFftSamples q = ComputeFftBlock(rosnaca, 1000.0);
    for (std::size_t i = 1; i < rosnaca.size(); ++i) {
        EXPECT_NEAR(q.v[i], double(i), 1e-9) << i;
        // The first acceleration would be v(1) - v(0) with v(0) unknown: 0.
        EXPECT_NEAR(q.a[i], i == 1 ? 0.0 : 1.0, 1e-9) << i;
    }

    // Braking: a falling velocity is a negative acceleration.
    std::vector<std::int64_t> hamuje(20);
    x = 0;
    for (std::size_t i = 0; i < hamuje.size(); ++i) {
        hamuje[i] = x;
        x += std::int64_t(10000 * (30 - i));  // v(i+1) = (30 - i) mm/s
    }
    const TFftSamples h = ComputeFftBlock(hamuje, 1000.0);
    for (std::size_t i = 2; i < hamuje.size(); ++i)
        EXPECT_NEAR(h.a[i], -1.0, 1e-9) << i;
    EXPECT_EQ(h.a[1], 0.0);
}

// Blocks in a row are converted into the arrays of the block before: each
// must come out as a fresh conversion does, with nothing left of a longer
// block (the first velocity and the first two accelerations are no
// differences of their own: 0).
TEST(CaptureFFTBlock, KeptArraysGiveWhatFreshOnesGive)
{
    std::vector<std::int64_t> dluga(40);
    for (std::size_t i = 0; i < dluga.size(); ++i)
        dluga[i] = std::int64_t(i * i) * 977 - 5000;
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 17u}) {
        std::vector<std::int64_t> blok(n);
        for (std::size_t i = 0; i < n; ++i)
            blok[i] = std::int64_t(31 * i * i) + 11 - std::int64_t(i % 3) * 400;
        TFftSamples w;
        ComputeFftBlockInto(dluga, 2000.0, w);
        ComputeFftBlockInto(blok, 1000.0, w);
        const TFftSamples fresh = ComputeFftBlock(blok, 1000.0);
        EXPECT_EQ(w.d, fresh.d) << n;
        EXPECT_EQ(w.v, fresh.v) << n;
        EXPECT_EQ(w.a, fresh.a) << n;
        if (n >= 2) {
            EXPECT_EQ(w.v[0], 0.0) << n;
            EXPECT_EQ(w.a[0], 0.0) << n;
            EXPECT_EQ(w.a[1], 0.0) << n;
        }
    }
}

TEST_F(CaptureFFT, SingleBlockOverBluetoothIsBuiltAfter1024SamplesAndStops)
{
    TFFTFake strona;
    TWspolneRejestr r;
    TFftCapture k(strona, r.wspolne());
    EXPECT_EQ(k.BlockLength(), 1024);
    Typ_Polaczenie.store(_polacz_usb);
    EXPECT_EQ(k.BlockLength(), 131072);
    // The longest block, 16 s: 2^14 samples over Bluetooth, 2^21 over USB,
    // which the buffer holds, as the status bar counts it.
    strona.pojedynczy = 14;
    EXPECT_EQ(k.BlockLength(), 2097152);
    EXPECT_LE(k.BlockLength(), FFTLimit40);
    Typ_Polaczenie.store(_polacz_bt);
    EXPECT_EQ(k.BlockLength(), 16384);
    strona.pojedynczy = 10;

    TMeasurementState s;
    krok(k, s);
    std::vector<std::int64_t> probki(1020);
    std::iota(probki.begin(), probki.end(), 0);
    zapiszFFT(probki);
    krok(k, s);
    EXPECT_EQ(strona.wyswietl, 0);
    zapiszFFT({1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027});
    krok(k, s);
    ASSERT_EQ(strona.punkty.size(), 1024u);
    EXPECT_EQ(strona.wyswietl, 1);
    EXPECT_EQ(strona.stop, 1);
    EXPECT_EQ(r.weatherFrame, 1);
    EXPECT_NEAR(strona.punkty[1023].a, 1023 * 1e-7, 1e-15);
    krok(k, s);
    EXPECT_EQ(strona.wyswietl, 1);
}

TEST_F(CaptureFFT, ContinuousBlocksKeepTheSamplesBeyondABlock)
{
    TFFTFake strona;
    strona.metoda = _fft_ciagly;
    strona.ciagly = 4;  // 16 samples
    TWspolneRejestr r;
    TFftCapture k(strona, r.wspolne());
    TMeasurementState s;
    krok(k, s);
    std::vector<std::int64_t> probki(24);
    std::iota(probki.begin(), probki.end(), 100);
    zapiszFFT(probki);
    krok(k, s);
    ASSERT_EQ(strona.punkty.size(), 16u);
    EXPECT_NEAR(strona.punkty[0].a, 100e-7, 1e-15);
    std::vector<std::int64_t> dalej(8);
    std::iota(dalej.begin(), dalej.end(), 124);
    zapiszFFT(dalej);
    krok(k, s);
    ASSERT_EQ(strona.punkty.size(), 16u);
    EXPECT_EQ(strona.wyswietl, 2);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(strona.punkty[std::size_t(i)].a, (116 + i) * 1e-7, 1e-15) << i;
    EXPECT_EQ(strona.stop, 0);
}

TEST_F(CaptureFFT, CircularityUsesTheHeadsWavelengthAndRecordsBothSides)
{
    headState().Lambda2.store(632.9912526);
    TFFTFake strona;
    strona.cyrkulacja = true;
    TWspolneRejestr r;
    TFftCapture k(strona, r.wspolne());
    TMeasurementState s;
    s.Lambda_Real = 0.0;
    krok(k, s);
    EXPECT_DOUBLE_EQ(s.Lambda_Real, 632.9912526);

    // Increments in the low 16 bits (signed); upper bits carry other data.
    auto inc = [](int v) { return (std::int64_t(0x5A) << 16) | std::int64_t(std::uint16_t(std::int16_t(v))); };
    std::vector<std::int64_t> strona1(4, inc(0));
    for (int i = 0; i < 10; ++i)
        strona1.push_back(inc(1000));   // 0.158 mm a sample
    for (int i = 0; i < 10; ++i)
        strona1.push_back(inc(-1000));  // back to rest
    for (int i = 0; i < 2002; ++i)
        strona1.push_back(inc(0));
    while (strona1.size() % 4)
        strona1.push_back(inc(0));
    zapiszFFT(strona1);
    krok(k, s);  // state 1 -> 7 -> 9 at once
    krok(k, s);
    EXPECT_TRUE(k.StronaPomiaru());
    EXPECT_EQ(strona.usuniete, 2001);
    EXPECT_EQ(headState().FFT.index(), 0);
    // First moving sample at index 4: displacement one step of 1000 counts.
    ASSERT_FALSE(strona.punkty.empty());
    EXPECT_EQ(strona.punkty[0].n, 0);
    EXPECT_NEAR(strona.punkty[0].a, 1000 * 632.9912526e-9 / 4 * 1000, 1e-9);
    EXPECT_NEAR(strona.punkty[9].a, 10000 * 632.9912526e-9 / 4 * 1000, 1e-9);
    const int poPierwszej = k.NrPunktuCyrkulacji();
    EXPECT_EQ(poPierwszej, int(strona.punkty.size()));

    // Second side: stored in the second value, indices falling.
    std::vector<std::int64_t> strona2(4, inc(0));
    for (int i = 0; i < 5; ++i)
        strona2.push_back(inc(-1000));
    for (int i = 0; i < 5; ++i)
        strona2.push_back(inc(1000));
    for (int i = 0; i < 2010; ++i)
        strona2.push_back(inc(0));
    zapiszFFT(strona2);
    krok(k, s);
    krok(k, s);
    EXPECT_EQ(strona.stop, 1);
    const auto& drugi = strona.punkty[std::size_t(poPierwszej)];
    EXPECT_EQ(drugi.n, poPierwszej);
    EXPECT_DOUBLE_EQ(drugi.a, 0.0);
    EXPECT_LT(drugi.b, -0.1);
    EXPECT_EQ(strona.punkty[std::size_t(poPierwszej) + 1].n, poPierwszej - 1);
}

// ---------------------------------------------------------------- dynamic buffers

// Empty dynamic buffers before and after; the transverse position the
// continuous capture publishes is put back too.
struct DynamicReset {
    DynamicReset()
    {
        globals.keep(DP3DX);
        globals.keep(DP3DY);
        dynamicHandOver().reset();
    }
    ~DynamicReset() { dynamicHandOver().reset(); }
    testsupport::TGlobalState globals;
};

void zapiszDynamic(std::int64_t od, int liczba, bool z3D = false)
{
    for (int i = 0; i < liczba; ++i) {
        const std::int64_t v = od + i;
        TDynamic3DSample xy{double(v), -double(v)};
        dynamicHandOver().append(std::span<const std::int64_t>(&v, 1), 1, z3D ? &xy : nullptr, false);
    }
}

TEST(CaptureDynamicHandOver, BatchesOfTenAndNothingLostWhileTheReaderStores)
{
    DynamicReset rs;
    zapiszDynamic(0, 9);
    EXPECT_TRUE(TakeDynamic(false).probki.empty());  // fewer than 10 wait
    zapiszDynamic(9, 3);
    const auto p = TakeDynamic(false);
    ASSERT_EQ(p.probki.size(), 12u);
    EXPECT_EQ(p.probki[11], 11);
    EXPECT_EQ(dynamicHandOver().index(), 0);

    // A reader thread storing all the time: every sample arrives once.
    constexpr int Liczba = 40000;
    std::atomic<bool> gotowe{false};
    std::thread pisarz([&] {
        for (int i = 0; i < Liczba; i += 4) {
            const std::int64_t b[4] = {i, i + 1, i + 2, i + 3};
            while (dynamicHandOver().index() > DynamicLimit - 8)
                std::this_thread::yield();
            dynamicHandOver().append(b, 4, nullptr, false);
        }
        gotowe = true;
    });
    std::vector<std::int64_t> receivedBytes;
    while (!gotowe.load() || dynamicHandOver().index() > 0) {
        const auto q = TakeDynamic(false, gotowe.load() ? 1 : 10);
        receivedBytes.insert(receivedBytes.end(), q.probki.begin(), q.probki.end());
    }
    pisarz.join();
    ASSERT_EQ(receivedBytes.size(), std::size_t(Liczba));
    for (int i = 0; i < Liczba; ++i)
        ASSERT_EQ(receivedBytes[std::size_t(i)], i);
}

struct TDynamicFake : IDynamicCaptureView {
    int N = 30;
    std::vector<TZapis> punkty;
    int stop = 0, wyswietl = 0;
    int Dynamic_Liczba_Probek() const override { return N; }
    void SampleCountBar(int, int) override {}
    void SampleCountBarPosition(int) override {}
    void PomiarDynamicKasuj() override { punkty.clear(); }
    void PomiarDynamicDodajPunkt(int n, double w) override { punkty.push_back({n, w, 0, 0}); }
    void WykresDynamicWyswietl(bool) override { ++wyswietl; }
    void DynamicStop() override { ++stop; }
};

TEST(CaptureDynamic, StoresSamplesInOrderAndStopsAtTheRequestedCount)
{
    DynamicReset rs;
    TDynamicFake strona;
    TWspolneRejestr r;
    TDynamicCapture k(strona, r.wspolne());
    TMeasurementState s;
    zapiszDynamic(500, 5);  // before the start: dropped by the reset
    krok(k, s);
    zapiszDynamic(0, 15);
    krok(k, s);
    ASSERT_EQ(strona.punkty.size(), 15u);
    EXPECT_EQ(strona.punkty[14].n, 14);
    EXPECT_NEAR(strona.punkty[14].a, 14e-10, 1e-20);
    zapiszDynamic(15, 5);
    krok(k, s);
    EXPECT_EQ(strona.punkty.size(), 15u);
    EXPECT_EQ(strona.stop, 0);
    zapiszDynamic(20, 10);
    krok(k, s);
    EXPECT_EQ(strona.punkty.size(), 30u);
    EXPECT_EQ(strona.stop, 1);
    EXPECT_EQ(strona.wyswietl, 1);
    EXPECT_EQ(r.weatherFrame, 1);
}

// ---------------------------------------------------------------- continuous tests

struct TCiaglyFake : IContinuousCaptureView {
    std::vector<double> punkty;
    std::vector<std::pair<double, double>> xy;
    int clear = 0, stop = 0;
    void Clear() override { ++clear; }
    void AddPoint(double w) override { punkty.push_back(w); }
    void AddXYPoint(double x, double y) override { xy.emplace_back(x, y); }
    void Stop() override { ++stop; }
};

// A continuous capture of `test` on a fake page, with empty dynamic buffers
// before and after it.
struct CiaglyRun {
    DynamicReset rs;
    TCiaglyFake strona;
    TFakeClock zegar;
    TWspolneRejestr r;
    TContinuousCapture k;
    TMeasurementState s;
    explicit CiaglyRun(TContinuousTestKind test, std::int64_t startMs = 1000)
        : zegar(startMs), k(test, strona, r.wspolne(&zegar))
    {
    }
};

TEST(CaptureCiagly, PassesSamplesOnByKind)
{
    struct Case {
        TContinuousTestKind test;
        double skala;
        bool xy;
    };
    for (const Case c : {Case{TContinuousTestKind::DP, 1e-10, false}, Case{TContinuousTestKind::DC, 0.5e-10, true},
                         Case{TContinuousTestKind::DP3D, 1e-10, true}}) {
        CiaglyRun u(c.test);
        krok(u.k, u.s);
        EXPECT_EQ(u.strona.clear, 1);
        zapiszDynamic(10, 12, true);
        krok(u.k, u.s);
        ASSERT_EQ(u.strona.punkty.size(), 12u);
        EXPECT_NEAR(u.strona.punkty[2], 12 * c.skala, 1e-20);
        EXPECT_EQ(u.strona.xy.size(), c.xy ? 12u : 0u);
        if (c.test == TContinuousTestKind::DP3D) {
            EXPECT_DOUBLE_EQ(DP3DX.load(), 10.0);
            EXPECT_DOUBLE_EQ(DP3DY.load(), -10.0);
        }
    }
}

// A run starts with a zeroing, and its step's first tick comes later (with
// the first sample the countdown lets through): what the frame reader stored
// in between is the run's first samples and transverse points; what it
// stored before the zeroing is not the run's. Without a zeroing since the
// buffer's last restart the first tick keeps nothing.
TEST(CaptureRecordingStart, SamplesStoredSinceTheRunsZeroingAreItsFirst)
{
    testsupport::TGlobalState globals;
    globals.keep(headState().Zerowanie_Licznik);
    globals.keep(headState().ZeroingSerial);
    struct Case {
        const char* name;
        TContinuousTestKind test;
        double skala;
        bool xy;
        bool zerowanie;
    };
    const Case cases[] = {
        {"DP", TContinuousTestKind::DP, 1e-10, false, true},
        {"DC", TContinuousTestKind::DC, 0.5e-10, true, true},
        {"DP3D", TContinuousTestKind::DP3D, 1e-10, true, true},
        {"DP3D, no zeroing", TContinuousTestKind::DP3D, 1e-10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CiaglyRun u(c.test);
        zapiszDynamic(500, 7, true);  // before the run
        if (c.zerowanie)
            headState().Zerowanie();
        zapiszDynamic(0, 8, true);  // after its zeroing, before its first tick
        krok(u.k, u.s);
        zapiszDynamic(8, 12, true);
        krok(u.k, u.s);
        const int od = c.zerowanie ? 0 : 8;
        ASSERT_EQ(u.strona.punkty.size(), std::size_t(20 - od));
        for (int i = od; i < 20; ++i)
            EXPECT_NEAR(u.strona.punkty[std::size_t(i - od)], i * c.skala, 1e-20) << i;
        ASSERT_EQ(u.strona.xy.size(), c.xy ? std::size_t(20 - od) : 0u);
        if (c.xy) {
            EXPECT_DOUBLE_EQ(u.strona.xy.front().first, double(od));
        }
    }

    // The dynamic recording and the spectrum alike.
    {
        DynamicReset rs;
        TDynamicFake strona;
        TWspolneRejestr r;
        TDynamicCapture k(strona, r.wspolne());
        TMeasurementState s;
        zapiszDynamic(500, 7);
        headState().Zerowanie();
        zapiszDynamic(0, 8);
        krok(k, s);
        zapiszDynamic(8, 4);
        krok(k, s);
        ASSERT_EQ(strona.punkty.size(), 12u);
        EXPECT_NEAR(strona.punkty[0].a, 0.0, 1e-20);
        EXPECT_NEAR(strona.punkty[11].a, 11e-10, 1e-20);
    }
    {
        Typ_Polaczenie.store(_polacz_bt);
        headState().FFT.reset();
        TFFTFake strona;
        strona.pojedynczy = 4;  // 16 samples
        TWspolneRejestr r;
        TFftCapture k(strona, r.wspolne());
        TMeasurementState s;
        zapiszFFT({900, 901, 902, 903});
        headState().Zerowanie();
        std::vector<std::int64_t> probki(16);
        std::iota(probki.begin(), probki.end(), 0);
        zapiszFFT({probki.begin(), probki.begin() + 8});
        krok(k, s);
        zapiszFFT({probki.begin() + 8, probki.end()});
        krok(k, s);
        ASSERT_EQ(strona.punkty.size(), 16u);
        EXPECT_EQ(strona.stop, 1);
        // The block begins with the first sample after the zeroing (mm).
        EXPECT_NEAR(strona.punkty[0].a, 0.0, 1e-15);
        EXPECT_NEAR(strona.punkty[15].a, 15e-7, 1e-15);
        headState().FFT.reset();
    }
}

TEST(CaptureCiagly, ContinuousTestsSkipFramesWithoutTransverseValues)
{
    // Slots of frames without transverse values repeat the last valid point
    // ((0, 0) before the first): the head measured none there, so neither
    // the circular path nor the DP3D series takes them, and the DP3D
    // read-out shows a measured point.
    for (const TContinuousTestKind test : {TContinuousTestKind::DC, TContinuousTestKind::DP3D}) {
        SCOPED_TRACE(int(test));
        CiaglyRun u(test);
        krok(u.k, u.s);
        DP3DX.store(-1.0);
        DP3DY.store(-1.0);
        const std::int64_t v = 1;
        const TDynamic3DSample a{5.0, 6.0}, b{7.0, 8.0}, c{9.0, 1.0};
        const TDynamic3DSample* slots[] = {nullptr, &a, nullptr, &b, nullptr, &c};
        for (int rep = 0; rep < 2; ++rep)
            for (const TDynamic3DSample* xy : slots)
                dynamicHandOver().append(std::span<const std::int64_t>(&v, 1), 1, xy, true);
        krok(u.k, u.s);
        EXPECT_EQ(u.strona.punkty.size(), 12u) << "every distance sample is kept";
        const std::vector<std::pair<double, double>> want = {{5.0, 6.0}, {7.0, 8.0}, {9.0, 1.0},
                                                             {5.0, 6.0}, {7.0, 8.0}, {9.0, 1.0}};
        EXPECT_EQ(u.strona.xy, want);
        if (test == TContinuousTestKind::DP3D) {
            EXPECT_DOUBLE_EQ(DP3DX.load(), 5.0);
            EXPECT_DOUBLE_EQ(DP3DY.load(), 6.0);
        }

        // A batch with no transverse value at all adds no point and leaves
        // the read-out at the last measured one.
        for (int n = 0; n < 12; ++n)
            dynamicHandOver().append(std::span<const std::int64_t>(&v, 1), 1, nullptr, true);
        krok(u.k, u.s);
        EXPECT_EQ(u.strona.xy.size(), want.size());
        if (test == TContinuousTestKind::DP3D) {
            EXPECT_DOUBLE_EQ(DP3DX.load(), 5.0);
            EXPECT_DOUBLE_EQ(DP3DY.load(), 6.0);
        }
    }
}

TEST(CaptureCiagly, EndsOnlyAfterMovementFollowedByFiveSecondsOfStandstill)
{
    CiaglyRun u(TContinuousTestKind::DP, 100000);
    krok(u.k, u.s);
    for (int i = 0; i < 100; ++i) {  // 20 s without movement
        u.zegar.advance(200);
        krok(u.k, u.s);
    }
    EXPECT_EQ(u.strona.stop, 0);
    // 1 mm between readings: 60 mm/min.
    u.s.Sygnal_Pomiarowy.DPDistanceValue = 11.0;
    u.s.Sygnal_Pomiarowy.DPOldDistanceValue = 10.0;
    krok(u.k, u.s);
    u.s.Sygnal_Pomiarowy.DPDistanceValue = 11.1;
    u.s.Sygnal_Pomiarowy.DPOldDistanceValue = 11.0;  // 6 mm/min: standstill
    u.zegar.advance(5000);
    krok(u.k, u.s);
    EXPECT_EQ(u.strona.stop, 0);
    u.zegar.advance(1);
    krok(u.k, u.s);
    EXPECT_EQ(u.strona.stop, 1);
}

} // namespace
