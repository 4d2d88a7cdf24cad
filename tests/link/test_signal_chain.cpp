// The acquisition chain in virtual time: the simulator's sample frames go
// through the frame assembler and the real decoders into the signal thread's
// loop body, which converts them and hands them to the page's capture step.

#include "core/capturemode.h"
#include "core/global.h"
#include "core/units.h"
#include "link/capture_other.h"
#include "link/capture_positioning.h"
#include "link/clock.h"
#include "link/linkcontext.h"
#include "link/headdecoders.h"
#include "link/headlink.h"
#include "link/headstate.h"
#include "link/receiver.h"
#include "link/sendtable.h"
#include "link/signalthread.h"
#include "link/simulator.h"
#include "tests/support/fakecaptureservices.h"
#include "tests/support/globalstate.h"
#include "tests/support/headstatekeeper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace zyl;

namespace {

struct Nagrywanie final : ICaptureStep {
    std::vector<double> wartosci;
    void StepTick(TMeasurementState& s) override { wartosci.push_back(s.Wartosc_Real); }
};

class SignalChain : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The decoders write the head state; the rest is set here.
        testsupport::keepHeadState(globals);
        for (auto* v : {&Is_System, &Is_Polaczenie, &Is_Pomiar_Start, &Analiza_Danych, &Reset_Bios})
            globals.keep(*v);
        globals.keep(activePageMeasurementIndex);
        globals.keep(activeCaptureMode);
        globals.keep(Typ_Pomiar);
        globals.keep(Dystans_Punkt_Startowy);
        globals.keep(Typ_Komunikat);
        globals.keep(DP3DX);
        globals.keep(DP3DY);
        Is_System.store(true);
        Is_Polaczenie.store(true);
        activePageMeasurementIndex.store(3);  // the key of the step below
        activeCaptureMode.store(TCaptureMode::positioning);
        Is_Pomiar_Start.store(true);
        Typ_Pomiar.store(_dystans);
        Dystans_Punkt_Startowy.store(0.0);
        Analiza_Danych.store(false);
        Reset_Bios.store(false);
        setCaptureStep(3, krok);
        env.zegar = &zegar;
        env.wyslij = [this](int c, int r, int, int) { wyslane.push_back(c * 256 + r); };
    }
    void TearDown() override { Is_Pomiar_Start.store(false); }

    // The velocity page's step in place of the positioning one, the
    // simulator's head on with a good signal.
    template <class Strona>
    void stronaPredkosci(Strona& strona)
    {
        setCaptureStep(6, std::make_shared<TVelocityCapture>(strona));
        activePageMeasurementIndex.store(6);
        activeCaptureMode.store(TCaptureMode::none);
        Typ_Pomiar.store(_predkosc);
        sym.state().HeadFlags = SimFlagHeadOnOff | SimFlagSignal | SimFlagStabilisation;
    }
    // Queues command cel/rozkaz to the simulator as the send table would.
    void polecenie(std::uint8_t cel, std::uint8_t rozkaz)
    {
        const auto f = BuildFrame(cel, rozkaz, 0, 0);
        sym.write(f.data(), std::int64_t(f.size()));
    }
    // The simulator's passes of one sample interval, or as many as its axis
    // needs to get to the distance set (it travels at the feed limit); what
    // they queued goes through assembler and decoders, the last sample where
    // the axis is.
    void przebiegSymulatora()
    {
        const std::int64_t cel = sym.state().SymulowanyDystans.load();
        const std::int64_t droga = (std::abs(cel - osTu) + TSymulator::MaxAxisStep - 1) / TSymulator::MaxAxisStep;
        for (std::int64_t ms = 0; ms < droga + TSymulator::SampleMs; ++ms) {
            sym.DataPass(zegar);
            std::uint8_t buf[4096];
            std::int64_t n;
            while ((n = sym.read(buf, sizeof buf)) > 0)
                asm_.OdczytDanych(buf, n);
        }
        osTu = cel;
    }

    testsupport::TGlobalState globals;
    // First: the assembler below reads its greeting mode, the capture step
    // is this test's alone.
    TLinkContextScope linkScope;
    TFakeClock zegar{0};
    TSymulator sym;
    THeadDecoders dekodery;
    TFrameAssembler asm_{&dekodery, nullptr};
    std::shared_ptr<Nagrywanie> krok = std::make_shared<Nagrywanie>();
    TSignalThreadEnvironment env;
    std::vector<int> wyslane;
    std::int64_t osTu = 0;  // the distance the axis was last brought to
};

} // namespace

TEST_F(SignalChain, SimulatedDistanceReachesTheCaptureInProportionAfterTheStartPhases)
{
    sym.state().HeadFlags = SimFlagHeadOnOff | SimFlagSignal | SimFlagStabilisation;
    polecenie(176, 50);  // single samples on
    przebiegSymulatora();  // the command's own reply
    TOdczytSygnaluThread t(env);

    const std::int32_t liczniki[] = {5000, 5000, 5000, 10000, -5000};
    for (std::int32_t d : liczniki) {
        sym.state().SymulowanyDystans = d;
        przebiegSymulatora();
        t.RunPass(true);
    }
    // First sample resets the thread, second initialises it, then each
    // sample is converted and captured.
    ASSERT_EQ(krok->wartosci.size(), 3u);
    const double jednostka = krok->wartosci[0] / 5000.0;
    EXPECT_GT(jednostka, 0.0);
    EXPECT_NEAR(krok->wartosci[1], 10000 * jednostka, 1e-9);
    EXPECT_NEAR(krok->wartosci[2], -5000 * jednostka, 1e-9);
    // A count is a fraction of the wavelength: well under a micrometre.
    EXPECT_LT(jednostka, 1e-3);
    // The head is fine; without a rotary device connected the status check
    // reports that device as missing, whatever the head says.
    EXPECT_TRUE(Typ_Komunikat.load() == _brakbledu || Typ_Komunikat.load() == _error_rotary_present)
        << Typ_Komunikat.load();
    EXPECT_TRUE(wyslane.empty());  // samples came: no keep-alive
}

TEST_F(SignalChain, SilentSimulatorGetsKeepAlivesAndAnsweringRestoresTheSamples)
{
    sym.state().HeadFlags = SimFlagHeadOnOff | SimFlagSignal | SimFlagStabilisation;
    TOdczytSygnaluThread t(env);
    // Samples off: every wait ends in silence and the thread polls the head.
    for (int i = 0; i < 5; ++i) {
        przebiegSymulatora();
        t.RunPass(false);
    }
    const int keepAlive = 176 * 256 + 73;
    EXPECT_EQ(std::count(wyslane.begin(), wyslane.end(), keepAlive), 5);
    EXPECT_TRUE(krok->wartosci.empty());

    polecenie(176, 50);
    for (int i = 0; i < 4; ++i) {
        sym.state().SymulowanyDystans = 1000;
        przebiegSymulatora();
        t.RunPass(true);
    }
    EXPECT_EQ(krok->wartosci.size(), 2u);
    EXPECT_EQ(std::count(wyslane.begin(), wyslane.end(), keepAlive), 5);
}

namespace {

// The velocity page as its capture step sees it: the series it was handed.
struct VelocitySeries final : IVelocityCaptureView {
    std::vector<double> punkty;
    void PomiarPredkoscDodajPunkt(int n, double wartosc) override
    {
        EXPECT_EQ(n, int(punkty.size()));
        punkty.push_back(wartosc);
    }
    void WykresPredkoscDodajPunkt(int) override {}
    void PredkoscStop() override {}
};

} // namespace

// A velocity series holds the samples the head sent, each once: a wake-up by
// the status reply to a keep-alive, a sample that carries no reading, or a
// wake-up with nothing new (an event set twice) adds no point.
TEST_F(SignalChain, VelocitySeriesHoldsOnlyTheSamplesTheHeadSent)
{
    VelocitySeries strona;
    stronaPredkosci(strona);
    polecenie(176, 50);
    przebiegSymulatora();
    TOdczytSygnaluThread t(env);

    // Start phases, then the third sample starts the run and is its first.
    for (std::int32_t d : {100, 100, 100}) {
        sym.state().SymulowanyDystans = d;
        przebiegSymulatora();
        t.RunPass(true);
    }
    ASSERT_EQ(strona.punkty.size(), 1u);
    sym.state().SymulowanyDystans = 200;
    przebiegSymulatora();
    t.RunPass(true);
    ASSERT_EQ(strona.punkty.size(), 2u);
    const double v200 = strona.punkty[1];

    struct Krok {
        const char* co;
        bool probka;     // a new sample frame before the pass
        bool keepAlive;  // the head's reply to a keep-alive before the pass
        std::int32_t typ7;  // a distance frame of command 7 (no reading) when not 0
        std::size_t punkty;
    };
    const Krok kroki[] = {
        {"sample", true, false, 0, 3},
        {"the same event again, nothing new", false, false, 0, 3},
        {"status reply to the keep-alive", false, true, 0, 3},
        {"status reply repeated", false, true, 0, 3},
        {"command 7 frame", false, false, 44, 3},
        {"sample after them", true, false, 0, 4},
    };
    for (const Krok& k : kroki) {
        if (k.probka) {
            przebiegSymulatora();
        } else if (k.keepAlive) {
            polecenie(176, 51);  // samples off: the head falls silent
            przebiegSymulatora();
            polecenie(176, 73);
            przebiegSymulatora();
            polecenie(176, 50);  // samples on again for the next rows
        } else if (k.typ7) {
            std::array<std::uint8_t, 16> f{};
            f[0] = 0xAA;
            f[1] = 176;
            f[2] = 7;
            f[6] = std::uint8_t(k.typ7);
            f[12] = std::uint8_t(sym.state().HeadFlags.load() >> 8);
            f[13] = std::uint8_t(sym.state().HeadFlags.load() & 0xFF);
            f[14] = 0xFF;
            dekodery.OdczytDanychSYS(f.data(), int(f.size()));
        }
        t.RunPass(true);
        EXPECT_EQ(strona.punkty.size(), k.punkty) << k.co;
    }
    EXPECT_DOUBLE_EQ(strona.punkty[2], v200) << "the simulator repeats the distance";
    setCaptureStep(6, nullptr);
}

namespace {

// The positioning page as its capture step sees it: a target list, automatic
// acceptance without overtravel, and the points it was handed.
struct PositioningPoints final : IPositioningCaptureView {
    std::vector<double> cele;
    std::vector<std::pair<int, double>> punkty;  // target number, reading
    int msl = 0;

    int LiczbaCykli() const override { return 1; }
    int PointCount() const override { return int(cele.size()); }
    double Punkt(int n) const override { return cele.at(std::size_t(n)); }
    bool Menu(TPositioningMenuItem m) const override
    {
        return m == TPositioningMenuItem::AutomaticAccept || m == TPositioningMenuItem::KasujNajazd;
    }
    bool MinusSign() const override { return false; }
    int MikroSekunda_Licznik() const override { return msl; }
    void SetMicrosecondCounter(int v) override { msl = v; }
    bool MicrosecondTimerActive() const override { return false; }
    void StopMicrosecondTimer() override {}
    void StartAveraging(int, bool) override { ADD_FAILURE() << "no averaging without straightness"; }
    void PomiarPozycjonowanieDodajPunkt(int, int n, TKierunek_Pomiar, double x, double, double) override
    {
        punkty.emplace_back(n, x);
    }
    void PomiarPozycjonowanieKasujPunkt(int, int) override {}
    void AddTargetPoint(double) override { ADD_FAILURE() << "the targets come from the list"; }
    void WykresPozycjonowanieDodajPunkt(int, int, TKierunek_Pomiar) override {}
    void WykresPozycjonowanieUsunPunktPunkt(int, int, TKierunek_Pomiar) override {}
    void WykresPozycjonowanieWyswietl(bool) override {}
    void WykresPozycjonowanieWyswietlanieTytul(int, int) override {}
    void PozycjonowanieStop(bool) override {}
    void PozycjonowanieNastepnyCykl() override {}
    void PozycjonowaniePomiarZerowanieButtonClick() override {}
    void LinioweParametryZnakPlusSpeedButtonClick() override {}
    void LinioweParametryZnakMinusSpeedButtonClick() override {}
    void ShowLabel(TPositioningLabel, bool) override {}
    void ShowTargetPoint(std::optional<double>) override {}
    void WyswietlanieKierunekPomiar(TKierunek_Pomiar) override {}
    void RestoreDefaultCursor() override {}
    void PozycjonowaniePomiarZaliczenieButton(bool) override {}
    void HideZeroButton() override {}
    void LearntRunTurned(double) override { ADD_FAILURE() << "the targets come from the list"; }
    void LearntRunTooShort() override { ADD_FAILURE() << "the targets come from the list"; }
    void PressNotTaken(TPressRefusal, double, double) override {}
};

} // namespace

// The head stops its samples while the machine is still moving inside the
// target window; the keep-alive requests get their status replies (on time,
// lost, late, repeated). Each reply wakes the thread with the last reading
// again: those passes must not count as the machine at rest. The point is
// taken where the machine stopped, once the samples come again.
TEST_F(SignalChain, PositioningSettlesOnlyOnSamplesNotOnStatusRepliesToKeepAlives)
{
    for (auto* v : {&Pozycjonowanie_Punkt_Min_Odstep, &Pozycjonowanie_Punkt_Dopuszczalny_Blad,
                    &Pozycjonowanie_Punkt_Drgania})
        globals.keep(*v);
    globals.set(Pozycjonowanie_Metoda, _poz_liniowa);
    globals.set(Pozycjonowanie_Punkt_Liczba_Sprawdzen, 3);
    globals.set(Pozycjonowanie_Liczba_Cykl, 1);
    globals.set(Pozycjonowanie_Pomiar_Jednokierunkowy, true);
    globals.set(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc, false);
    Pozycjonowanie_Punkt_Min_Odstep.store(0.5);
    Pozycjonowanie_Punkt_Dopuszczalny_Blad.store(0.5);
    Pozycjonowanie_Punkt_Drgania.store(0.002);
    globals.keep(UstawWartoscResult).set({0.0, 100.0});

    PositioningPoints strona;
    strona.cele = {0.0, 10.0};
    testsupport::TRecordingCaptureServices uslugi;
    setCaptureStep(3, std::make_shared<TPositioningCapture>(strona, TCaptureCommon::withServices(uslugi)));
    sym.state().HeadFlags = SimFlagHeadOnOff | SimFlagSignal | SimFlagStabilisation;
    polecenie(176, 50);
    przebiegSymulatora();
    TOdczytSygnaluThread t(env);

    constexpr std::int64_t naMm = 10'000'000;  // counts of the simulated distance per mm
    auto probka = [&](double mm) {
        sym.state().SymulowanyDystans = std::int64_t(std::llround(mm * naMm));
        przebiegSymulatora();
        t.RunPass(true);
    };
    auto stojDoPunktu = [&](double mm) {
        const std::size_t przed = strona.punkty.size();
        for (int i = 0; i < 12 && strona.punkty.size() == przed; ++i)
            probka(mm);
        return strona.punkty.size() > przed;
    };

    // Point 0 at the start, then the machine moves into the window of 10 mm.
    ASSERT_TRUE(stojDoPunktu(0.0));
    ASSERT_EQ(strona.punkty.back().first, 0);
    for (double mm : {2.0, 5.0, 8.0, 9.6, 9.7})
        probka(mm);
    ASSERT_EQ(strona.punkty.size(), 1u) << "inside the window, still moving";

    // Samples off; the machine creeps on to 10 mm unseen.
    polecenie(176, 51);
    przebiegSymulatora();
    sym.state().SymulowanyDystans = 10 * naMm;
    const std::size_t keepAlivesBefore = wyslane.size();

    struct Cisza {
        const char* co;
        int zapytania;    // keep-alive requests, one per silent wait
        int odpowiedzi;   // replies that come, the last one repeated when more
    };
    const Cisza cisze[] = {
        {"reply on time", 1, 1},
        {"request lost", 1, 0},
        {"reply late, after the next request", 2, 1},
        {"reply repeated", 1, 2},
        {"late reply and the next one together, one repeated", 2, 3},
    };
    int zapytania = 0;
    for (const Cisza& c : cisze) {
        std::vector<std::vector<std::uint8_t>> odp;
        for (int i = 0; i < c.zapytania; ++i) {
            t.RunPass(false);  // the wait ran out: a keep-alive goes out
            ++zapytania;
            polecenie(176, 73);
            sym.DataPass(zegar);
            std::vector<std::uint8_t> bajty(256);
            const std::int64_t n = sym.read(bajty.data(), std::int64_t(bajty.size()));
            ASSERT_GT(n, 0) << c.co;
            bajty.resize(std::size_t(n));
            odp.push_back(std::move(bajty));
        }
        for (int i = 0; i < c.odpowiedzi; ++i) {
            const auto& b = odp[std::min<std::size_t>(std::size_t(i), odp.size() - 1)];
            asm_.OdczytDanych(b.data(), std::int64_t(b.size()));
            t.RunPass(true);
        }
        EXPECT_EQ(strona.punkty.size(), 1u) << c.co;
    }
    EXPECT_EQ(std::count(wyslane.begin() + std::ptrdiff_t(keepAlivesBefore), wyslane.end(), 176 * 256 + 73),
              zapytania);
    EXPECT_TRUE(Is_System.load()) << "the replies keep the link";

    // Samples again: the point is where the machine stands, not where it
    // was last seen.
    polecenie(176, 50);
    ASSERT_TRUE(stojDoPunktu(10.0));
    EXPECT_EQ(strona.punkty.back().first, 1);
    EXPECT_NEAR(strona.punkty.back().second, 10.0, 1e-9);
    setCaptureStep(3, nullptr);
}

namespace {

// The dynamic page as its capture step sees it: the samples it was handed.
struct DynamicRecord final : IDynamicCaptureView {
    int liczba = 100000;
    std::vector<double> probki;
    int stops = 0;
    int Dynamic_Liczba_Probek() const override { return liczba; }
    void SampleCountBar(int, int) override {}
    void SampleCountBarPosition(int) override {}
    void PomiarDynamicKasuj() override { probki.clear(); }
    void PomiarDynamicDodajPunkt(int, double wartosc) override { probki.push_back(wartosc); }
    void WykresDynamicWyswietl(bool) override {}
    void DynamicStop() override { ++stops; }
};

} // namespace

class DynamicChain : public SignalChain {
protected:
    void SetUp() override
    {
        SignalChain::SetUp();
        setCaptureStep(15, dynamiczny);
        activePageMeasurementIndex.store(15);
        activeCaptureMode.store(TCaptureMode::dynamic);
        dynamicHandOver().reset();
        sym.state().HeadFlags = SimFlagHeadOnOff | SimFlagSignal | SimFlagStabilisation;
        // What the page sends for a run: single samples, then the dynamic stream.
        polecenie(176, 50);
        polecenie(176, 174);
    }
    void TearDown() override
    {
        setCaptureStep(15, nullptr);
        dynamicHandOver().reset();
        SignalChain::TearDown();
    }
    // One simulator pass as above; with `status` the status word of every
    // dynamic block is replaced, as a head sends its own there.
    void przebiegDynamiczny(std::optional<std::uint16_t> status)
    {
        sym.DataPass(zegar);
        std::vector<std::uint8_t> buf(std::size_t(TSymulator::MaxCursor) * TSymulator::FrameSize);
        const std::int64_t n = sym.read(buf.data(), std::int64_t(buf.size()));
        for (std::int64_t p = 0; status && p + 4 < n; p += TSymulator::FrameSize) {
            if (buf[std::size_t(p)] == 0xAB && buf[std::size_t(p + 1)] == TSymulator::SignalLevel
                && buf[std::size_t(p + 2)] == 23) {
                buf[std::size_t(p + 3)] = std::uint8_t(*status >> 8);
                buf[std::size_t(p + 4)] = std::uint8_t(*status & 0xFF);
            }
        }
        if (n > 0)
            asm_.OdczytDanych(buf.data(), n);
    }

    DynamicRecord strona;
    std::shared_ptr<TDynamicCapture> dynamiczny = std::make_shared<TDynamicCapture>(strona);
};

// The simulator's blocks as they come carry its head's status word and the
// simulated distance: a run with a ready head goes on far past the few
// seconds a filler status word once allowed, and takes the axis forty
// samples a block, one a millisecond, travelling to each new distance at the
// feed limit and jittering at rest.
TEST_F(DynamicChain, SimulatorBlocksCarryItsStatusAndDistanceAndTheRunGoesOn)
{
    TOdczytSygnaluThread t(env);
    const std::uint16_t zdrowy = SimFlagHeadOnOff | SimFlagSignal | SimFlagStabilisation;
    ASSERT_EQ(sym.state().HeadFlags.load(), zdrowy);
    const std::int64_t t0 = zegar.nowMs();
    const double szum = double(TSymulator::RestNoise) * 1e-10;
    const double krok = double(TSymulator::MaxAxisStep) * 1e-10;
    const std::size_t naPrzebieg = std::size_t(TSymulator::DynamicBlocks) * TSymulator::DynamicSamples;
    int i = 0;
    for (; i < 3 || zegar.nowMs() - t0 <= 5000; ++i) {
        ASSERT_LT(i, 40) << "the run never reached five seconds";
        const std::int64_t dystans = 1000000LL * (i - 3);  // 0.1 mm a pass, through zero
        sym.state().SymulowanyDystans = dystans;
        const std::size_t bylo = strona.probki.size();
        przebiegDynamiczny(std::nullopt);
        t.RunPass(true);
        ASSERT_TRUE(Is_Pomiar_Start.load()) << "pass " << i << ", message " << Typ_Komunikat.load();
        // Nothing the head's status word says (no rotary device here).
        for (TTyp_Komunikat zly : {_error_overheat, _error_sygnal, _error_predkosc, _error_predkosc_sygnal,
                                   _error_stabilizacja, _warning_stabilizacja, _warning_sygnal, _error_glowica_on})
            EXPECT_NE(Typ_Komunikat.load(), zly) << i;
        EXPECT_EQ(headState().Read_Flaga.load(), zdrowy) << i;
        // Pass 1 resets the thread; the single samples of pass 2 (each is
        // handled) initialise it and restart the record; from pass 3 on
        // each pass hands over its ten blocks.
        if (i < 2) {
            EXPECT_EQ(strona.probki.size(), bylo) << i;
            continue;
        }
        ASSERT_EQ(strona.probki.size(), bylo + naPrzebieg) << i;
        // The axis goes from the last distance to the new one within the
        // pass, never faster than the feed limit, and rests there.
        const double od = double(dystans - 1000000) * 1e-10;
        const double cel = double(dystans) * 1e-10;
        double poprzednia = od;
        for (std::size_t k = bylo; k < strona.probki.size(); ++k) {
            const double p = strona.probki[k];
            ASSERT_GE(p, od - szum - 1e-12) << i << "/" << k - bylo;
            ASSERT_LE(p, cel + szum + 1e-12) << i << "/" << k - bylo;
            ASSERT_LE(std::abs(p - poprzednia), krok + 2 * szum + 1e-12) << i << "/" << k - bylo;
            poprzednia = p;
        }
        for (std::size_t k = strona.probki.size() - naPrzebieg / 2; k < strona.probki.size(); ++k)
            ASSERT_NEAR(strona.probki[k], cel, szum + 1e-12) << i << "/" << k - bylo;
    }
    EXPECT_GT(i, 4);
    EXPECT_EQ(strona.stops, 0);
}

// What the head's status word says ends the run also when it comes in the
// dynamic blocks: an overheated head (its every frame, or the blocks alone
// while no single samples come), or a simulated head without its signal.
TEST_F(DynamicChain, AnOverheatOrNoSignalInTheBlocksEndsTheRun)
{
    const std::uint16_t zdrowy = SimFlagHeadOnOff | SimFlagSignal | SimFlagStabilisation;
    struct Case {
        const char* name;
        std::uint16_t headFlags;               // the simulated head's own
        bool singles;                          // single samples beside the blocks
        std::optional<std::uint16_t> inBlocks; // a head's status word in its blocks
        TTyp_Komunikat typ;
    };
    const Case cases[] = {
        {"overheated head", std::uint16_t(zdrowy | FlagOverheat), true, std::nullopt, _error_overheat},
        {"overheat in the blocks alone", zdrowy, false, std::uint16_t(zdrowy | FlagOverheat), _error_overheat},
        {"no signal", std::uint16_t(zdrowy & ~SimFlagSignal), true, std::nullopt, _error_sygnal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Is_Pomiar_Start.store(true);
        Typ_Komunikat.store(_brakbledu);
        strona.probki.clear();
        sym.state().HeadFlags = c.headFlags;
        polecenie(176, c.singles ? 50 : 51);
        przebiegDynamiczny(std::nullopt);  // takes the command's echo
        TOdczytSygnaluThread t(env);
        for (int i = 0; i < 6 && Is_Pomiar_Start.load(); ++i) {
            przebiegDynamiczny(c.inBlocks);
            t.RunPass(true);
        }
        EXPECT_FALSE(Is_Pomiar_Start.load());
        EXPECT_EQ(Typ_Komunikat.load(), c.typ);
        EXPECT_EQ(headState().Read_Flaga.load(), c.inBlocks.value_or(c.headFlags));
        EXPECT_TRUE(strona.probki.empty());
    }
}

// The velocity page's record with the simulator as the head: 25 samples a
// second, each the axis' speed, so the page's time (sample i at i / 25 s)
// and the distance it integrates are the axis' own. The axis travels 60 mm
// at the feed limit (1.2 s), then stands. Every velocity the head sent is in
// the record once, in order, whether the signal thread wakes with each read
// that brought a frame or only every fifth sample (a loaded machine: the
// reader decodes five of the head's frames before the thread takes any).
namespace {

struct VelocityRecordCase {
    const char* name;
    std::int64_t passEveryMs;  // 0: a pass after each read that brought a frame
};

class VelocityRecord : public SignalChain, public ::testing::WithParamInterface<VelocityRecordCase> {};

} // namespace

TEST_P(VelocityRecord, KeepsTheHeadsTimeTheAxisTravelAndEverySample)
{
    VelocitySeries strona;
    stronaPredkosci(strona);
    polecenie(176, 52);  // velocity samples on
    TOdczytSygnaluThread t(env);
    std::size_t odczyty = 0;  // velocity frames the reader decoded
    // `coIle` 0: a pass as the loop would run it once a frame has come.
    auto przebieg = [&](std::int64_t ms, std::int64_t coIle) {
        const std::int64_t koniec = zegar.nowMs() + ms;
        std::int64_t doPrzejscia = coIle;
        while (zegar.nowMs() < koniec) {
            const std::uint64_t przed = headState().Read_Sygnal_Pomiarowy.seq();
            sym.DataPass(zegar);
            std::uint8_t buf[4096];
            std::int64_t n;
            bool ramka = false;
            while ((n = sym.read(buf, sizeof buf)) > 0) {
                asm_.OdczytDanych(buf, n);
                ramka = true;
            }
            odczyty += headState().Read_Sygnal_Pomiarowy.seq() - przed;
            if (coIle == 0 ? ramka : --doPrzejscia == 0) {
                t.RunPass(true);
                doPrzejscia = coIle;
            }
        }
    };
    przebieg(200, GetParam().passEveryMs == 0 ? 0 : 1);  // the start phases
    ASSERT_FALSE(strona.punkty.empty());
    const std::size_t przed = strona.punkty.size();
    odczyty = 0;
    sym.state().SymulowanyDystans = 60 * 10000000LL;
    przebieg(3000, GetParam().passEveryMs);
    t.RunPass(true);
    const std::size_t n = strona.punkty.size() - przed;
    EXPECT_EQ(n, odczyty) << "every sample the head sent";
    EXPECT_NEAR(double(n), 3000.0 / TSymulator::VelocitySampleMs, 1.0);
    // The page's time axis and its trapezoid distance: 60 mm in 1.2 s.
    double droga = 0.0;
    int przyGranicy = 0;
    for (std::size_t i = przed; i < strona.punkty.size(); ++i) {
        const double v = strona.punkty[i];  // mm/s
        ASSERT_GE(v, -1e-9) << i;
        ASSERT_LE(v, 50.0 + 1e-9) << i;
        przyGranicy += std::abs(v - 50.0) < 1e-6;
        droga += v / 25.0;
    }
    EXPECT_NEAR(droga, 60.0, 50.0 / 25.0);
    EXPECT_GE(przyGranicy, 1200 / TSymulator::VelocitySampleMs - 2);
    EXPECT_NEAR(strona.punkty.back(), 0.0, 1e-9);
    // One stroke: up to the feed limit, along it, down to rest, never back.
    const auto szczyt = std::max_element(strona.punkty.begin() + std::ptrdiff_t(przed), strona.punkty.end());
    EXPECT_TRUE(std::is_sorted(strona.punkty.begin() + std::ptrdiff_t(przed), szczyt));
    EXPECT_TRUE(std::is_sorted(szczyt, strona.punkty.end(), std::greater<>()));
    setCaptureStep(6, nullptr);
}

INSTANTIATE_TEST_SUITE_P(SignalChain, VelocityRecord,
                         ::testing::Values(VelocityRecordCase{"PassWithEachRead", 0},
                                           VelocityRecordCase{"PassEveryFifthSample", 5 * TSymulator::VelocitySampleMs}),
                         [](const ::testing::TestParamInfo<VelocityRecordCase>& i) { return std::string(i.param.name); });

namespace {

// The continuous test's page as its capture step sees it.
struct ContinuousRecord final : IContinuousCaptureView {
    std::vector<double> probki;
    int stops = 0;
    void Clear() override { probki.clear(); }
    void AddPoint(double wartosc) override { probki.push_back(wartosc); }
    void AddXYPoint(double, double) override {}
    void Stop() override { ++stops; }
};

} // namespace

// A DP run on the simulator: a stroke longer than the five seconds of the
// standstill stop. The speed the page reads (the single samples' velocity
// reference) is the axis' own while it travels, so the run goes on to the
// end of the stroke and stops five seconds after the axis came to rest.
TEST_F(DynamicChain, AContinuousRunOfTheSimulatorEndsFiveSecondsAfterTheStrokeNotDuringIt)
{
    setCaptureStep(15, nullptr);
    ContinuousRecord dp;
    TCaptureCommon wspolne;
    wspolne.zegar = &zegar;
    setCaptureStep(16, std::make_shared<TContinuousCapture>(TContinuousTestKind::DP, dp, wspolne));
    activePageMeasurementIndex.store(16);
    activeCaptureMode.store(TCaptureMode::diagonal);
    sym.seed(5);
    TOdczytSygnaluThread t(env);
    for (int i = 0; i < 3; ++i) {  // reset, ready, the run's start
        przebiegDynamiczny(std::nullopt);
        t.RunPass(true);
    }
    ASSERT_EQ(dp.stops, 0);
    // 400 mm at 3000 mm/min: eight seconds of travel.
    const std::int64_t cel = 400 * 10000000LL;
    sym.state().SymulowanyDystans = cel;
    const std::int64_t start = zegar.nowMs();
    std::int64_t stanelo = -1;  // when the recording first read the axis at rest at the end
    std::vector<double> predkosci;  // mm/min, as the gauge reads them
    while (dp.stops == 0 && zegar.nowMs() - start < 20000) {
        przebiegDynamiczny(std::nullopt);
        t.RunPass(true);
        const auto& sp = t.stan().Sygnal_Pomiarowy;
        predkosci.push_back(std::abs(DystToDystUnit(_mm_min, sp.DPDistanceValue - sp.DPOldDistanceValue)));
        // The recording is in metres; the head's jitter at rest is 2 nm.
        if (stanelo < 0 && !dp.probki.empty() && std::abs(dp.probki.back() - 0.4) < 1e-8)
            stanelo = zegar.nowMs();
    }
    ASSERT_EQ(dp.stops, 1) << "the run never ended; " << dp.probki.size() << " samples, stood at " << stanelo
                           << ", measuring " << Is_Pomiar_Start.load() << ", message " << Typ_Komunikat.load()
                           << ", last speed " << (predkosci.empty() ? -1.0 : predkosci.back());
    ASSERT_GE(stanelo, 0) << "the stroke never ended";
    EXPECT_GE(stanelo - start, 7900);
    // The stop came five seconds after the axis stood, not before: the step
    // looks once a burst (400 ms), the speed is that of the last 25 samples
    // (250 ms).
    const std::int64_t burst = TSymulator::DynamicBlocks * TSymulator::DynamicBlockMs;
    EXPECT_GE(zegar.nowMs() - stanelo, 5000 - burst);
    EXPECT_LE(zegar.nowMs() - stanelo, 5000 + 2 * burst + 250);
    // While it travelled the gauge read the feed, not 0.
    ASSERT_GE(predkosci.size(), 20u);
    for (std::size_t i = 1; i < 18; ++i)
        EXPECT_NEAR(predkosci[i], 3000.0, 1.0) << i;
    EXPECT_NEAR(predkosci.back(), 0.0, 1e-6);
    setCaptureStep(16, nullptr);
}

namespace {

// The levels the thread gives the level bar of the page on screen.
struct LevelBar final : ISignalWindow {
    std::vector<std::int32_t> shown;
    void WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t) override { shown.push_back(poziom); }
};

} // namespace

// Whatever streams a page's run switches the head to, the bar is given the
// level the head sends: a dynamic block carries it in byte 1 as a single
// sample does in byte 14. A block read for a level from any other byte put
// the bars of the DP and dynamic pages at the bottom of their range during a
// run, flickering with the single samples' level.
TEST_F(SignalChain, TheLevelBarGetsTheHeadsLevelWhateverStreamsARunUses)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> commands;
        int passesPerRound;  // simulator passes between two of the thread's
        bool blocks;
    };
    const Case cases[] = {
        {"distance samples (positioning, straightness, circularity, DP 3D)", {50}, 30, false},
        {"velocity samples (velocity)", {52}, 90, false},
        {"distance samples and dynamic blocks (DP, dynamic)", {50, 174}, 1, true},
        {"dynamic blocks alone", {174}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSymulator s;
        s.state().HeadFlags = SimFlagHeadOnOff | SimFlagSignal | SimFlagStabilisation;
        THeadDecoders dekoder;
        TFrameAssembler odbior{&dekoder, nullptr};
        dynamicHandOver().reset();
        for (std::uint8_t r : c.commands) {
            const auto f = BuildFrame(176, r, 0, 0);
            s.write(f.data(), std::int64_t(f.size()));
        }
        LevelBar bar;
        TSignalThreadEnvironment e = env;
        e.okno = &bar;
        TOdczytSygnaluThread t(e);
        int blocksRead = 0;
        constexpr int kRounds = 8;
        for (int round = 0; round < kRounds; ++round) {
            for (int k = 0; k < c.passesPerRound; ++k)
                s.DataPass(zegar);
            std::vector<std::uint8_t> buf(std::size_t(TSymulator::MaxCursor) * TSymulator::FrameSize);
            const std::int64_t n = s.read(buf.data(), std::int64_t(buf.size()));
            ASSERT_GT(n, 0) << round;
            for (std::int64_t p = 0; p < n; p += TSymulator::FrameSize)
                blocksRead += buf[std::size_t(p)] == 0xAB;
            odbior.OdczytDanych(buf.data(), n);
            t.RunPass(true);
        }
        EXPECT_EQ(blocksRead > 0, c.blocks);
        // The first pass resets the thread, the second sees the head ready;
        // each one after gives the bar a level at least.
        ASSERT_GE(bar.shown.size(), std::size_t(kRounds - 2));
        for (std::size_t i = 0; i < bar.shown.size(); ++i)
            ASSERT_EQ(bar.shown[i], TSymulator::SignalLevel) << "level " << i << " of " << bar.shown.size();
        dynamicHandOver().reset();
    }
}
