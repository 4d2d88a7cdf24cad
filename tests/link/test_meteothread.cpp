/*
 * Tests of the weather path: raw station samples go through TWeatherProcessing::StepTick,
 * PublishWeather folds the result into the published values and their extremes, and
 * TOdczytMeteoThread drives this from an event. Most tests need no thread; they build a
 * TWeatherInput, step one processor and compare numbers and label texts. A processor keeps its
 * history and last picture levels between steps, so the order of StepTick calls within a test
 * matters. The thread tests at the end feed samples through a head state and an event, and watch a
 * recording sink. The Meteo fixture saves the shared globals and slots first, because the code
 * under test reads and writes them.
 */
#include "link/meteothread.h"
#include "link/linkcontext.h"

#include "core/capturemode.h"
#include "core/global.h"
#include "core/machinedata.h"
#include "core/material.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/headevents.h"
#include "link/headstate.h"
#include "tests/support/globalstate.h"
#include "tests/support/headstatekeeper.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace zyl;

namespace {

const QString kDash = QStringLiteral("--");
// The leading space is part of the suffix, so a number text can be joined to it directly.
const QString kC = QStringLiteral(" \u00B0C");

// One weather sample as the decoder leaves it; every sensor reports unless
// its battery is set to 0.
TWeatherInput probka(std::array<std::int32_t, 4> temp, std::int32_t wilg = 45,
                     std::int32_t cis = 10132)
{
    // Raw units are hundredths of a degree, whole percent and tenths of hPa: 2150 means 21.50 °C
    // and 10132 means 1013.2 hPa. Index 0 is the air sensor, 1 to 3 are the material sensors.
    TWeatherInput we;
    we.Odczyt.IORead_Temperatura = temp;
    we.Odczyt.IORead_Wilgotnosc = wilg;
    we.Odczyt.IORead_Cisnienie = cis;
    we.Odczyt.IORead_Batt = {20, 20, 20, 20};
    we.Odczyt.IORead_Syg = {9, 9, 9, 9};
    return we;
}

// An absent label gives nullopt, which differs from a label whose text is "--". Tests rely on that
// to tell "not updated" from "updated to no reading".
std::optional<QString> tekst(const std::vector<TWeatherLabel>& e, const QString& nazwa)
{
    for (const TWeatherLabel& x : e)
        if (x.Nazwa == nazwa)
            return x.Tekst;
    return std::nullopt;
}

// Looks only among the live display labels. Service page labels sit in Serwis and ServiceActual
// and must be searched with the overload above.
std::optional<QString> tekst(const TWeatherResult& w, const char* nazwa)
{
    return tekst(w.Wyswietlanie.WeatherLabels, QString::fromLatin1(nazwa));
}

// Used where the colour matters as well as the text. The pointer refers into the given vector, so
// it holds only while that result is alive and unchanged.
const TWeatherLabel* znajdz(const std::vector<TWeatherLabel>& e, const char* nazwa)
{
    for (const TWeatherLabel& x : e)
        if (x.Nazwa == QLatin1String(nazwa))
            return &x;
    return nullptr;
}

class Meteo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The separator is registered for restoring before it is changed further down; the
        // expected texts such as "21.50" are written with a point and would fail under another
        // separator.
        globals.keepThrough(decimalSeparator, setDecimalSeparator);
        globals.set(Is_HR_Meteo, false);
        globals.set(Temperatura_Unit, _stC);
        globals.set(Cisnienie_Unit, _hPa);
        globals.set(Is_Pomiar_Start, false);
        globals.set(activeCaptureMode, TCaptureMode::intro);
        // keep() only registers the present value, for state that a test or the fixture overwrites
        // later. It has to come before the two slots are reset below, otherwise the reset values
        // would be the ones put back.
        globals.keep(Temperatura_Odniesienia);
        globals.keep(WeatherPublishedSlot);
        globals.keep(WeatherSwitchesSlot);
        testsupport::keepHeadState(globals);  // the weather samples
        setDecimalSeparator(QLatin1Char('.'));
        WeatherPublishedSlot.set(TWeatherPublished{});
        WeatherSwitchesSlot.set(TWeatherSwitches{});
    }
    // Runs before the fixture's members are destroyed, so a reader left behind by a failed
    // assertion is stopped while the link context and the saved globals still exist. It is also
    // called when no reader was started.
    void TearDown() override { WeatherReaderStop(); }

    testsupport::TGlobalState globals;
    TLinkContextScope linkScope;  // the weather thread and its sink are this test's
};

// Every sensor switched off, with the operator's values 23.5 °C air,
// 24.5 °C material, 33 % and 990 hPa.
void operatorValuesOnly(TWeatherInput& we)
{
    // All four switches are cleared together, so no raw value in the sample can reach the
    // published numbers. The values are in base units, not in the raw hundredths and tenths.
    TWeatherSwitches& s = we.Switches;
    s.LinioweWiTemperaturaPowietrzaCheckBox = false;
    s.LinioweWiTemperaturaBazyCheckBox = false;
    s.LinioweWiWilgotnoscCheckBox = false;
    s.LinioweWiCisnienieCheckBox = false;
    s.Def_Temperatura_Powietrza = 23.5;
    s.Def_Temperatura_Materialu = 24.5;
    s.Def_Wilgotnosc = 33.0;
    s.Def_Cisnienie = 990.0;
}

} // namespace

// ---------------------------------------------------------------- overrides

TEST_F(Meteo, OperatorOverridesReplaceReadingsUnlessNotSet)
{
    TWeatherProcessing p;
    TWeatherInput we = probka({2000, 2100, 2200, 2300}, 45, 10132);
    // WeatherNotSet lets the station's reading through, while any other value, 0 included,
    // replaces it. The sample 2000, 2100, 2200, 2300 therefore becomes 2500, 2100, 0, 2300.
    we.OperatorValues.User_Temperatura_Meteo = {2500, WeatherNotSet, 0, WeatherNotSet};
    we.OperatorValues.User_Wilgotnosc_Meteo = 60;
    we.OperatorValues.User_Cisnienie_Meteo = WeatherNotSet;
    const TWeatherResult w = p.StepTick(we);

    EXPECT_EQ(w.Temperatura_Meteo, (std::array<std::int32_t, 4>{2500, 2100, 0, 2300}));
    EXPECT_EQ(w.Wilgotnosc_Meteo, 60);
    EXPECT_EQ(w.Cisnienie_Meteo, 10132);
    EXPECT_DOUBLE_EQ(w.Temperatura_Powietrza, 25.0);
    EXPECT_DOUBLE_EQ(w.Wilgotnosc, 60.0);
    // An override of 0 is "no reading": the sensor drops out of the average.
    EXPECT_EQ(tekst(w, "LinioweWiTemperatura2ValueLabel"), kDash);
    EXPECT_DOUBLE_EQ(w.Temperatura_Materialu, (21.0 + 23.0) / 2);

    // Battery and signal always come from the station.
    we.OperatorValues.User_Cisnienie_Meteo = 9000;
    // A battery value of 0 marks the sensor as absent. 17 gives level 2 and 25 gives level 4,
    // while the pressure override 9000 is published as 900.0 hPa.
    we.Odczyt.IORead_Batt = {0, 17, 0, 25};
    const TWeatherResult w2 = p.StepTick(we);
    EXPECT_DOUBLE_EQ(w2.Cisnienie, 900.0);
    EXPECT_EQ(w2.skyvane_on_tab, (std::array<bool, 4>{false, true, false, true}));
    EXPECT_EQ(w2.PoziomBaterii, (std::array<int, 4>{0, 2, 0, 4}));
}

// ---------------------------------------------------------------- ranges and substitutes

TEST_F(Meteo, RangeChecksPublishSubstitutesAndDashes)
{
    // One case per row: the raw input, then the published numbers, then the label texts. A
    // rejected reading has a number and a text that disagree on purpose: the substitute is
    // published for later calculations, but the display shows "--".
    struct Przypadek {
        const char* opis;
        std::int32_t t0, wilg, cis;
        double powietrze, wilgotnosc, cisnienie;
        const char* tPow;
        const char* tWilg;
        const char* tCis;
    };
    // The valid ranges are inclusive: 1 to 5500 for temperature, 5 to 95 for humidity, 7000 to
    // 11500 for pressure. One step outside, as with 5501 or 6999, publishes 20.0 °C, 50 % or
    // 1013.2 hPa instead. Each quantity is judged alone, so a bad sensor 0 leaves humidity and
    // pressure as read.
    const Przypadek przypadki[] = {
        {"all valid", 2150, 45, 10132, 21.5, 45.0, 1013.2, "21.50 \u00B0C", "45%", "1013.2 hPa"},
        {"upper bounds", 5500, 95, 11500, 55.0, 95.0, 1150.0, "55.00 \u00B0C", "95%", "1150.0 hPa"},
        {"lower bounds", 1, 5, 7000, 0.01, 5.0, 700.0, "0.01 \u00B0C", "5%", "700.0 hPa"},
        {"just above", 5501, 96, 11501, 20.0, 50.0, 1013.2, "--", "--", "--"},
        {"sensor 0 at 56.00", 5600, 45, 10132, 20.0, 45.0, 1013.2, "--", "45%", "1013.2 hPa"},
        {"just below", 0, 4, 6999, 20.0, 50.0, 1013.2, "--", "--", "--"},
        {"no readings", 0, 0, 0, 20.0, 50.0, 1013.2, "--", "--", "--"},
        {"negative override", -5, -1, -1, 20.0, 50.0, 1013.2, "--", "--", "--"},
    };
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.opis);
        // A new processor for each case, so neither history nor picture levels from the previous
        // row can influence the result.
        TWeatherProcessing p;
        TWeatherInput we = probka({c.t0, 2000, 2000, 2000}, c.wilg, c.cis);
        we.SerwisMeteo = true;
        const TWeatherResult w = p.StepTick(we);
        EXPECT_DOUBLE_EQ(w.Temperatura_Powietrza, c.powietrze);
        EXPECT_DOUBLE_EQ(w.Wilgotnosc, c.wilgotnosc);
        EXPECT_DOUBLE_EQ(w.Cisnienie, c.cisnienie);
        EXPECT_EQ(tekst(w, "LinioweWiTemperaturaPowietrzaValueLabel"), QString::fromUtf8(c.tPow));
        // With its switch on, sensor 0 is the air temperature, so its own label and the air label
        // must carry the same text.
        EXPECT_EQ(tekst(w, "LinioweWiTemperatura0ValueLabel"), QString::fromUtf8(c.tPow));
        EXPECT_EQ(tekst(w, "LinioweWiWilgotnoscValueLabel"), QString::fromUtf8(c.tWilg));
        EXPECT_EQ(tekst(w, "LinioweWiCisnienieValueLabel"), QString::fromUtf8(c.tCis));
    }
}

// The service page has two parts: Serwis with the raw numbers in decimal and four-digit hex (2000
// is 07D0), and ServiceActual with the converted values. Here a raw 0 is drawn in grey as a figure
// below the valid range rather than as "--".
TEST_F(Meteo, ServicePageShowsRawAndConvertedValuesWithGreyBelowBounds)
{
    TWeatherProcessing p;
    TWeatherInput we = probka({2000, 0, 255, 5600}, 0, 0);
    // Not on the service tab: nothing for it.
    EXPECT_TRUE(p.StepTick(we).Serwis.empty());

    we.SerwisMeteo = true;
    const TWeatherResult w = p.StepTick(we);
    EXPECT_EQ(tekst(w.Serwis, QStringLiteral("SerwisMeteoTemperatura0DecLabel")), QStringLiteral("2000"));
    EXPECT_EQ(tekst(w.Serwis, QStringLiteral("SerwisMeteoTemperatura0HexLabel")), QStringLiteral("07D0"));
    EXPECT_EQ(tekst(w.Serwis, QStringLiteral("SerwisMeteoTemperatura2HexLabel")), QStringLiteral("00FF"));
    EXPECT_EQ(tekst(w.Serwis, QStringLiteral("SerwisMeteoCisnienieDecLabel")), QStringLiteral("0"));
    EXPECT_EQ(w.Serwis.size(), 12u);

    struct Oczekiwane {
        const char* nazwa;
        const char* tekst;
        TWeatherColour kolor;
    };
    // Raw 0 maps to fixed grey texts: -1.00 °C for temperature, and 4% and 699.0 hPa, which are
    // one unit under the lower bounds of 5 % and 700 hPa. Any positive temperature in the table is
    // black.
    const Oczekiwane oczekiwane[] = {
        {"SerwisMeteoTemperatura0WartoscLabel", "20.00 \u00B0C", TWeatherColour::BlackColour},
        {"SerwisMeteoTemperatura1WartoscLabel", "-1.00 \u00B0C", TWeatherColour::GreyColour},
        {"SerwisMeteoTemperatura2WartoscLabel", "2.55 \u00B0C", TWeatherColour::BlackColour},
        // Out of range for the live display, yet black here (above 0).
        {"SerwisMeteoTemperatura3WartoscLabel", "56.00 \u00B0C", TWeatherColour::BlackColour},
        {"SerwisMeteoWilgotnoscWartoscLabel", "4%", TWeatherColour::GreyColour},
        {"SerwisMeteoCisnienieWartoscLabel", "699.0 hPa", TWeatherColour::GreyColour},
    };
    for (const Oczekiwane& o : oczekiwane) {
        SCOPED_TRACE(o.nazwa);
        const TWeatherLabel* e = znajdz(w.ServiceActual, o.nazwa);
        // Must be a fatal check, because the pointer is dereferenced right after it.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Tekst, QString::fromUtf8(o.tekst));
        EXPECT_EQ(e->Kolor, o.kolor);
    }
    // Pressure raw 0 on the live display: "--" and 1013.2 published.
    EXPECT_EQ(tekst(w, "LinioweWiCisnienieValueLabel"), kDash);
    EXPECT_DOUBLE_EQ(w.Cisnienie, 1013.2);
}

// With a switch off, the result holds no entry at all for that label, so nullopt is expected here
// and not "--". The readings in the sample are all valid, which shows that the switch alone
// decides, not the range check.
TEST_F(Meteo, UncheckedQuantitiesPublishTheOperatorsValuesAndLeaveTheirLabels)
{
    TWeatherProcessing p;
    TWeatherInput we = probka({2150, 2200, 2300, 2400}, 45, 10132);
    operatorValuesOnly(we);
    const TWeatherResult w = p.StepTick(we);
    EXPECT_DOUBLE_EQ(w.Temperatura_Powietrza, 23.5);
    EXPECT_DOUBLE_EQ(w.Temperatura_Materialu, 24.5);
    EXPECT_DOUBLE_EQ(w.Wilgotnosc, 33.0);
    EXPECT_DOUBLE_EQ(w.Cisnienie, 990.0);
    for (const char* n : {"LinioweWiTemperaturaPowietrzaValueLabel", "LinioweWiTemperatura0ValueLabel",
                          "LinioweWiTemperaturaBazyValueLabel", "LinioweWiWilgotnoscValueLabel",
                          "LinioweWiCisnienieValueLabel"})
        EXPECT_FALSE(tekst(w, n).has_value()) << n;
    // The material sensors' own labels are always shown.
    EXPECT_EQ(tekst(w, "LinioweWiTemperatura1ValueLabel"), QStringLiteral("22.00") + kC);
}

TEST_F(Meteo, MaterialAverageUsesValidShownSensorsElseTheReferenceTemperature)
{
    TWeatherProcessing p;
    TWeatherInput we = probka({2000, 2000, 2100, 6000});
    // WiTemp_visible has three entries for the material sensors, so index 0 belongs to sensor 1.
    // With all shown, 6000 is out of range and the mean is (20.00 + 21.00) / 2 = 20.5.
    we.Switches.WiTemp_visible = {true, true, true};
    TWeatherResult w = p.StepTick(we);
    EXPECT_DOUBLE_EQ(w.Temperatura_Materialu, 20.5);  // sensor 3 out of range
    EXPECT_EQ(tekst(w, "LinioweWiTemperaturaBazyValueLabel"), QStringLiteral("20.50") + kC);
    EXPECT_EQ(tekst(w, "LinioweWiTemperatura3ValueLabel"), kDash);

    // Hiding sensor 2 removes its 21.00 from the mean; sensor 3 is still invalid, so only sensor 1
    // remains with 20.00.
    we.Switches.WiTemp_visible = {true, false, true};
    w = p.StepTick(we);
    EXPECT_DOUBLE_EQ(w.Temperatura_Materialu, 20.0);
    // A hidden sensor still shows its own value.
    EXPECT_EQ(tekst(w, "LinioweWiTemperatura2ValueLabel"), QStringLiteral("21.00") + kC);

    // The one shown sensor is invalid, so nothing is left to average. The reference temperature is
    // published, yet the label reads "--" because it was not measured.
    we.Switches.WiTemp_visible = {false, false, true};
    we.Temperatura_Odniesienia = 19.25;
    w = p.StepTick(we);
    EXPECT_DOUBLE_EQ(w.Temperatura_Materialu, 19.25);
    EXPECT_EQ(tekst(w, "LinioweWiTemperaturaBazyValueLabel"), kDash);
}

// Sensors 1 to 3 agree when no two of those present and valid are more than 1.00 °C apart. A
// battery of 0 or an out-of-range value takes a sensor out of the comparison, and with none left
// the answer is true. Sensor 0 takes no part: in the 1.00 row it is 4.99 °C away from sensor 1.
TEST_F(Meteo, TempInRangeComparesPresentValidMaterialSensors)
{
    struct Przypadek {
        const char* opis;
        std::array<std::int32_t, 4> temp;
        std::array<std::int32_t, 4> bateria;
        bool wZakresie;
    };
    const Przypadek przypadki[] = {
        {"1.2 apart", {2000, 2000, 2080, 2120}, {20, 20, 20, 20}, false},
        {"third absent", {2000, 2000, 2080, 2120}, {20, 20, 20, 0}, true},
        {"third invalid", {2000, 2000, 2080, 5600}, {20, 20, 20, 20}, true},
        {"pair 2-3 only", {2000, 2000, 2050, 2151}, {20, 20, 20, 20}, false},
        // Exactly 1 degree apart: agreed, also where the converted values
        // differ by a hair more than 1.0 in floating point.
        {"exactly 1.00 apart", {2000, 1501, 1601, 1550}, {20, 20, 20, 20}, true},
        {"1.01 apart", {2000, 1501, 1602, 1550}, {20, 20, 20, 20}, false},
        {"none present", {2000, 1000, 3000, 5000}, {20, 0, 0, 0}, true},
    };
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.opis);
        TWeatherProcessing p;
        TWeatherInput we = probka(c.temp);
        we.Odczyt.IORead_Batt = c.bateria;
        // The raw integers decide the limit cases: 1601 - 1501 = 100 still agrees, 1602 - 1501 =
        // 101 does not.
        EXPECT_EQ(p.StepTick(we).TempInRange, c.wZakresie);
    }
}

// ---------------------------------------------------------------- smoothing

TEST_F(Meteo, SmoothingOffLeavesValuesAndHistoryAlone)
{
    TWeatherProcessing p;
    // A copy of the history as constructed, compared again at the end. The three spot checks pin
    // the start values, which are not zero, so an accidental refill or shift would show up.
    const auto start = p.Tabela_Meteo();
    EXPECT_EQ(start[0][49], 550);
    EXPECT_EQ(start[4][0], 950);
    EXPECT_EQ(start[5][0], 11500);
    TWeatherInput we = probka({2000, 2001, 2002, 2003}, 45, 10132);
    for (int i = 0; i < 3; ++i) {
        const TWeatherResult w = p.StepTick(we);
        EXPECT_EQ(w.Temperatura_Meteo, we.Odczyt.IORead_Temperatura);
        EXPECT_EQ(w.Cisnienie_Meteo, 10132);
        // The reading changes between steps, so a history that was written in spite of the switch,
        // or an output that lagged behind, could not go unnoticed.
        we.Odczyt.IORead_Temperatura[0] += 7;
    }
    EXPECT_EQ(p.Tabela_Meteo(), start);
}

// Each quantity has a row of 50 samples. A new sample within the allowed jump is shifted in and
// the row's mean is returned; a larger step refills the whole row, so a real change is followed at
// once instead of over 50 samples.
TEST_F(Meteo, SmoothingMovesGraduallyWithinTheAllowedJumpAndRefillsBeyondIt)
{
    TWeatherProcessing p;
    TWeatherInput we = probka({2000, 2000, 2000, 2000}, 45, 10000);
    we.Switches.SerwisMeteoUsrednianieCheckBox = true;
    // The allowed jump is in raw units: 10 means 0.10 °C for temperature and, being tripled there,
    // 30 or 3.0 hPa for pressure.
    we.Switches.SerwisMeteoUsrednianieScrollBar = 10;

    // The first sample is far from the start values: every row refilled.
    TWeatherResult w = p.StepTick(we);
    EXPECT_EQ(w.Temperatura_Meteo[0], 2000);
    EXPECT_EQ(w.Wilgotnosc_Meteo, 45);
    EXPECT_EQ(w.Cisnienie_Meteo, 10000);

    // 2005 is within 10: it enters the row and the average creeps up.
    we.Odczyt.IORead_Temperatura[0] = 2005;
    std::vector<std::int32_t> srednie;
    for (int i = 1; i <= 50; ++i) {
        w = p.StepTick(we);
        srednie.push_back(w.Temperatura_Meteo[0]);
        // After i steps the row holds i new and 50 - i old samples. Integer division drops the
        // fraction: at i = 1 the mean is 100005 / 50 = 2000, and 2001 is first reached at i = 10.
        // This is why front() below is still 2000.
        EXPECT_EQ(w.Temperatura_Meteo[0], (2000 * (50 - i) + 2005 * i) / 50) << i;
    }
    EXPECT_EQ(srednie.front(), 2000);
    EXPECT_EQ(srednie.back(), 2005);
    EXPECT_DOUBLE_EQ(w.Temperatura_Powietrza, 20.05);
    EXPECT_EQ(p.Tabela_Meteo()[0][0], 2005);

    // 2100 is more than 10 away: the row is refilled and the average jumps.
    we.Odczyt.IORead_Temperatura[0] = 2100;
    w = p.StepTick(we);
    EXPECT_EQ(w.Temperatura_Meteo[0], 2100);
    TWeatherRow pelny;
    pelny.fill(2100);
    // Comparing the whole row proves a refill; the mean alone would not show whether older samples
    // were left in it.
    EXPECT_EQ(p.Tabela_Meteo()[0], pelny);

    // Pressure allows three times the jump.
    we.Odczyt.IORead_Cisnienie = 10030;  // within 30: shifted in
    w = p.StepTick(we);
    // 500030 / 50 is 10000.6 and is cut to 10000. The limit is inclusive: exactly 30 is still
    // shifted in.
    EXPECT_EQ(w.Cisnienie_Meteo, (10000 * 49 + 10030) / 50);
    we.Odczyt.IORead_Cisnienie = 10061;  // 31 from the newest: refilled
    w = p.StepTick(we);
    EXPECT_EQ(w.Cisnienie_Meteo, 10061);
}

// The raw labels show what the station sent, the converted label shows the smoothed value. 2050 is
// exactly 50 away from 2000, the full allowed jump, so it is shifted in: (49 * 2000 + 2050) / 50 =
// 2001, shown as 20.01 °C.
TEST_F(Meteo, SmoothingShowsTheNewRawValueOnTheServicePage)
{
    TWeatherProcessing p;
    TWeatherInput we = probka({2000, 2000, 2000, 2000});
    we.Switches.SerwisMeteoUsrednianieCheckBox = true;
    we.Switches.SerwisMeteoUsrednianieScrollBar = 50;
    we.SerwisMeteo = true;
    p.StepTick(we);
    we.Odczyt.IORead_Temperatura[0] = 2050;
    const TWeatherResult w = p.StepTick(we);
    EXPECT_EQ(tekst(w.Serwis, QStringLiteral("SerwisMeteoTemperatura0DecLabel")), QStringLiteral("2050"));
    EXPECT_EQ(w.Temperatura_Meteo[0], 2001);
    EXPECT_EQ(tekst(w.ServiceActual, QStringLiteral("SerwisMeteoTemperatura0WartoscLabel")),
              QStringLiteral("20.01") + kC);
}

// If the first four entries are all 0 the mean is 0, whatever follows, so a sensor that falls
// silent is not kept alive by its old samples. A single non-zero value among the four brings back
// the plain mean over all 50.
TEST_F(Meteo, HistoryAverageSkipsTheTailOfARowStartingWithZeros)
{
    struct Przypadek {
        const char* opis;
        std::function<void(TWeatherRow&)> wypelnij;
        std::int32_t srednia;
    };
    // The divisor stays 50 even when zeros are present: (1 + 46000) / 50 = 920. Fractions are cut,
    // not rounded: 549 / 50 = 10.98 gives 10.
    const Przypadek przypadki[] = {
        {"uniform", [](TWeatherRow& r) { r.fill(2001); }, 2001},
        {"first four zero", [](TWeatherRow& r) { r.fill(1000); r[0] = r[1] = r[2] = r[3] = 0; }, 0},
        {"one of the first four set", [](TWeatherRow& r) { r.fill(1000); r[1] = r[2] = r[3] = 0; r[0] = 1; },
         (1 + 46 * 1000) / 50},
        {"truncated", [](TWeatherRow& r) { r.fill(10); r[0] = 59; }, (59 + 49 * 10) / 50},
    };
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.opis);
        TWeatherRow r{};
        c.wypelnij(r);
        EXPECT_EQ(TWeatherProcessing::WeatherTableMean(r), c.srednia);
    }
    // An absent sensor averages to 0 and so stays "no reading".
    TWeatherProcessing p;
    TWeatherInput we = probka({2000, 0, 2000, 2000});
    we.Switches.SerwisMeteoUsrednianieCheckBox = true;
    const TWeatherResult w = p.StepTick(we);
    EXPECT_EQ(w.Temperatura_Meteo[1], 0);
    EXPECT_EQ(tekst(w, "LinioweWiTemperatura1ValueLabel"), kDash);
}

// ---------------------------------------------------------------- pictures

TEST_F(Meteo, SensorPicturesChangeOnlyWithTheirLevel)
{
    TWeatherProcessing p;
    TWeatherInput we = probka({2000, 2000, 2000, 2000});
    // These battery values stand at or near the level limits: 8 gives 1, 16 gives 2, 23 gives 3,
    // and 32 is past the top range and gives 0.
    we.Odczyt.IORead_Batt = {8, 16, 23, 32};
    we.Odczyt.IORead_Syg = {0, 30, 0, 100};
    TWeatherResult w = p.StepTick(we);
    // 30 and 100 lie more than 10 from the previous 0: the smoothed value jumps.
    EXPECT_EQ(w.PoziomSygnalu, (std::array<int, 4>{0, 4, 0, 4}));
    EXPECT_EQ(w.PoziomBaterii, (std::array<int, 4>{1, 2, 3, 0}));
    // The next checks use fixed positions: Syg0 comes at 0 and Bat1 at 3. Nazwa ends in the sensor
    // number and ResourceName in the level, so Bat1 with bat2 means sensor 1 at level 2.
    ASSERT_EQ(w.Wyswietlanie.WeatherPictures.size(), 8u);  // first sample: every picture
    EXPECT_EQ(w.Wyswietlanie.WeatherPictures[0].Nazwa, QStringLiteral("Syg0"));
    EXPECT_EQ(w.Wyswietlanie.WeatherPictures[0].ResourceName, QStringLiteral("syg0"));
    EXPECT_EQ(w.Wyswietlanie.WeatherPictures[3].Nazwa, QStringLiteral("Bat1"));
    EXPECT_EQ(w.Wyswietlanie.WeatherPictures[3].ResourceName, QStringLiteral("bat2"));

    // Same levels: no picture is replaced.
    w = p.StepTick(we);
    EXPECT_TRUE(w.Wyswietlanie.WeatherPictures.empty());

    // Sensor 1's signal falls from 30 to 25, within 10: smoothed to 29.75,
    // still level 4. Its battery falls to 15: one picture.
    we.Odczyt.IORead_Syg[1] = 25;
    we.Odczyt.IORead_Batt[1] = 15;
    w = p.StepTick(we);
    ASSERT_EQ(w.Wyswietlanie.WeatherPictures.size(), 1u);
    EXPECT_EQ(w.Wyswietlanie.WeatherPictures[0].Nazwa, QStringLiteral("Bat1"));
    EXPECT_EQ(w.Wyswietlanie.WeatherPictures[0].ResourceName, QStringLiteral("bat1"));

    // A steady 9 after 0 is approached step by step (0.05 x 9 + 0.95 x
    // previous): the picture changes at samples 2, 8, 22 and 43.
    we.Odczyt.IORead_Syg[0] = 9;
    std::vector<std::pair<int, QString>> zmiany;
    for (int n = 1; n <= 50; ++n) {
        w = p.StepTick(we);
        for (const TWeatherPicture& o : w.Wyswietlanie.WeatherPictures)
            if (o.Nazwa == QStringLiteral("Syg0"))
                zmiany.emplace_back(n, o.ResourceName);
    }
    EXPECT_EQ(zmiany, (std::vector<std::pair<int, QString>>{
                          {2, QStringLiteral("syg1")},
                          {8, QStringLiteral("syg2")},
                          {22, QStringLiteral("syg3")},
                          {43, QStringLiteral("syg4")}}));

    // Signal levels by the smoothed value.
    const std::pair<double, int> progi[] = {{8.01, 4}, {8.0, 3}, {6.0, 2}, {3.0, 1}, {0.5, 0}, {0.51, 1}};
    for (const auto& [v, poziom] : progi)
        EXPECT_EQ(TWeatherProcessing::SignalLevelFrom(v), poziom) << v;
    // Pairs on both sides of each battery limit. Values below 8, negative ones and 32 all give
    // level 0, so the scale does not stay at 4 beyond its top.
    for (const auto& [b, poziom] : std::initializer_list<std::pair<int, int>>{
             {7, 0}, {8, 1}, {15, 1}, {16, 2}, {18, 2}, {19, 3}, {23, 3}, {24, 4}, {31, 4}, {32, 0}, {-1, 0}})
        EXPECT_EQ(TWeatherProcessing::StanBaterii(b), poziom) << b;
}

// ---------------------------------------------------------------- units

TEST_F(Meteo, LabelsFollowTheChosenUnits)
{
    TWeatherProcessing p;
    TWeatherInput we = probka({2000, 2000, 2000, 2000}, 45, 10132);
    // The units travel in the input and affect only the live texts: 20 °C becomes 68.00 °F and
    // 1013.2 hPa becomes 759.96 mmHg.
    we.Temperatura_Unit = _stF;
    we.Cisnienie_Unit = _mmHg;
    TWeatherResult w = p.StepTick(we);
    EXPECT_EQ(tekst(w, "LinioweWiTemperaturaPowietrzaValueLabel"), QStringLiteral("68.00 \u00B0F"));
    EXPECT_EQ(tekst(w, "LinioweWiTemperaturaBazyValueLabel"), QStringLiteral("68.00 \u00B0F"));
    EXPECT_EQ(tekst(w, "LinioweWiCisnienieValueLabel"), QStringLiteral("759.96 mmHg"));
    // Published values stay in base units.
    EXPECT_DOUBLE_EQ(w.Temperatura_Powietrza, 20.0);
    EXPECT_DOUBLE_EQ(w.Cisnienie, 1013.2);
    // The service page always shows deg C and hPa.
    we.SerwisMeteo = true;
    w = p.StepTick(we);
    EXPECT_EQ(tekst(w.ServiceActual, QStringLiteral("SerwisMeteoCisnienieWartoscLabel")),
              QStringLiteral("1013.2 hPa"));

    // Unlike the two units, this flag is set as a global and not in the input. It adds one decimal
    // to the humidity text.
    Is_HR_Meteo = true;
    w = p.StepTick(we);
    EXPECT_EQ(tekst(w, "LinioweWiWilgotnoscValueLabel"), QStringLiteral("45.0%"));
    Is_HR_Meteo = false;
}

// ---------------------------------------------------------------- extremes

TEST_F(Meteo, ExtremesMoveOnlyDuringAMeasurement)
{
    TWeatherProcessing p;
    TWeatherPublished pub;
    // One processor and one published state serve all calls, as in a running program. The last
    // argument decides only whether the extremes may move; the current values are published either
    // way.
    auto krok = [&](std::int32_t t0, std::int32_t wilg, std::int32_t cis, bool pomiar) {
        PublishWeather(pub, p.StepTick(probka({t0, 2200, 2200, 2200}, wilg, cis)), pomiar);
    };

    krok(2100, 40, 10100, false);
    EXPECT_DOUBLE_EQ(pub.Temperatura_Powietrza, 21.0);
    // The untouched minimum is a huge positive mark and the maximum its negative, so the first
    // measured sample replaces both. TempToStr must recognise the marks and give "--" instead of
    // printing them.
    EXPECT_DOUBLE_EQ(pub.Temperatura_Powietrza_min, WeatherMarker);
    EXPECT_DOUBLE_EQ(pub.Temperatura_Powietrza_max, -WeatherMarker);
    EXPECT_EQ(TempToStr(_stC, pub.Temperatura_Powietrza_max, pub.Temperatura_Powietrza_min), kDash);

    ZerujMeteoMinMax(pub);
    krok(2100, 40, 10100, true);
    krok(2050, 42, 10150, true);
    krok(2120, 41, 10120, true);
    // The current air value follows this sample to 10.0, checked below, while the minimum stays at
    // 20.5 because no measurement runs.
    krok(1000, 90, 9000, false);  // after the measurement: extremes stay
    EXPECT_DOUBLE_EQ(pub.Temperatura_Powietrza_min, 20.5);
    EXPECT_DOUBLE_EQ(pub.Temperatura_Powietrza_max, 21.2);
    EXPECT_DOUBLE_EQ(pub.Temperatura_Materialu_min, 22.0);
    EXPECT_DOUBLE_EQ(pub.Temperatura_Materialu_max, 22.0);
    EXPECT_DOUBLE_EQ(pub.Wilgotnosc_min, 40.0);
    EXPECT_DOUBLE_EQ(pub.Wilgotnosc_max, 42.0);
    EXPECT_DOUBLE_EQ(pub.Cisnienie_min, 1010.0);
    EXPECT_DOUBLE_EQ(pub.Cisnienie_max, 1015.0);
    EXPECT_DOUBLE_EQ(pub.Temperatura_Powietrza, 10.0);

    ZakonczPomiarMeteoMinMax(pub);  // nothing at a mark: unchanged
    EXPECT_DOUBLE_EQ(pub.Temperatura_Powietrza_min, 20.5);
    EXPECT_EQ(TempToStr(_stC, pub.Temperatura_Powietrza_max, pub.Temperatura_Powietrza_min),
              QStringLiteral("20.50 - 21.20") + kC);
    EXPECT_EQ(WilgToStr(pub.Wilgotnosc_max, pub.Wilgotnosc_min), QStringLiteral("40 - 42 %"));
    EXPECT_EQ(CisToStr(_hPa, pub.Cisnienie_max, pub.Cisnienie_min), QStringLiteral("1010.0 - 1015.0 hPa"));
}

// A substitute such as 50 % or 1013.2 hPa is published for the calculations but must not appear in
// a report as a measured condition. The Measured flags keep the two apart, and the extremes accept
// only real readings or the operator's values.
TEST_F(Meteo, StandInsStayOutOfTheRecordedConditions)
{
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
    auto record = [&](const TWeatherPublished& pub) {
        // Works on a copy, since completing the extremes overwrites the marks and the caller goes
        // on using its own state. Completion comes first and fills untouched extremes with
        // defaults, so a "--" in the record shows that the defaults were not taken for measured
        // values.
        TWeatherPublished end = pub;
        ZakonczPomiarMeteoMinMax(end);
        WeatherPublishedSlot.set(end);
        TDane_Maszyna r;
        DaneMaszynaUstawWarunki(r, MeasurementConditions(), now, QLocale::c());
        return r;
    };

    // Air valid; material sensors silent; humidity out of range all along;
    // pressure valid once, then gone.
    TWeatherProcessing p;
    TWeatherPublished pub;
    ZerujMeteoMinMax(pub);
    // 96 is just over the humidity limit of 95, and the zeros silence the material sensors. Only
    // air and pressure count as measured in this step.
    PublishWeather(pub, p.StepTick(probka({2100, 0, 0, 0}, 96, 10100)), true);
    PublishWeather(pub, p.StepTick(probka({2150, 0, 0, 0}, 96, 0)), true);
    EXPECT_DOUBLE_EQ(pub.Wilgotnosc, 50.0);  // the stand-in is still what the compensation uses
    EXPECT_DOUBLE_EQ(pub.Cisnienie, 1013.2);
    EXPECT_TRUE(pub.AirMeasured);
    EXPECT_FALSE(pub.MaterialMeasured);
    EXPECT_FALSE(pub.HumidityMeasured);
    // The flag stays set although the second sample had no pressure: one valid reading during the
    // run is enough.
    EXPECT_TRUE(pub.PressureMeasured);
    EXPECT_DOUBLE_EQ(pub.Cisnienie_min, 1010.0);
    EXPECT_DOUBLE_EQ(pub.Cisnienie_max, 1010.0);  // 1013.2 was no reading
    EXPECT_DOUBLE_EQ(pub.Wilgotnosc_min, WeatherMarker);
    TDane_Maszyna r = record(pub);
    EXPECT_EQ(r.Temperatura_Powietrza, QStringLiteral("21.00 - 21.50") + kC);
    EXPECT_EQ(r.Temperatura_Materialu, kDash);
    EXPECT_EQ(r.Wilgotnosc, kDash);
    EXPECT_EQ(r.Cisnienie, CisToStr(_hPa, 1010.0, 1010.0));

    // No weather sample in the whole run: nothing was measured.
    ZerujMeteoMinMax(pub);
    r = record(pub);
    for (const QString& t : {r.Temperatura_Powietrza, r.Temperatura_Materialu, r.Wilgotnosc, r.Cisnienie})
        EXPECT_EQ(t, kDash);

    // The operator's values of switched-off sensors are the run's conditions.
    TWeatherInput we = probka({0, 0, 0, 0}, 0, 0);
    operatorValuesOnly(we);
    ZerujMeteoMinMax(pub);
    PublishWeather(pub, p.StepTick(we), true);
    r = record(pub);
    EXPECT_EQ(r.Temperatura_Powietrza, TempToStr(_stC, 23.5, 23.5));
    EXPECT_EQ(r.Temperatura_Materialu, TempToStr(_stC, 24.5, 24.5));
    EXPECT_EQ(r.Wilgotnosc, WilgToStr(33.0, 33.0));
    EXPECT_EQ(r.Cisnienie, CisToStr(_hPa, 990.0, 990.0));
}

// The overloads without an argument work on WeatherPublishedSlot. After a run with no samples the
// end step replaces the marks with 20.0 °C, 50 % and 1013.2 hPa, so the marks do not get into
// later calculations.
TEST_F(Meteo, MeasurementEndCompletesUntouchedExtremes)
{
    ZerujMeteoMinMax();
    TWeatherPublished p = WeatherPublishedSlot.get();
    EXPECT_DOUBLE_EQ(p.Cisnienie_min, 9999999.0);
    EXPECT_DOUBLE_EQ(p.Cisnienie_max, -9999999.0);
    ZakonczPomiarMeteoMinMax();
    p = WeatherPublishedSlot.get();
    for (double v : {p.Temperatura_Powietrza_min, p.Temperatura_Powietrza_max, p.Temperatura_Materialu_min,
                     p.Temperatura_Materialu_max})
        EXPECT_DOUBLE_EQ(v, 20.0);
    EXPECT_DOUBLE_EQ(p.Wilgotnosc_min, 50.0);
    EXPECT_DOUBLE_EQ(p.Wilgotnosc_max, 50.0);
    EXPECT_DOUBLE_EQ(p.Cisnienie_min, 1013.2);
    EXPECT_DOUBLE_EQ(p.Cisnienie_max, 1013.2);

    // Only the untouched side is completed.
    TWeatherPublished q;
    q.Wilgotnosc_max = 60.0;
    ZakonczPomiarMeteoMinMax(q);
    EXPECT_DOUBLE_EQ(q.Wilgotnosc_max, 60.0);
    EXPECT_DOUBLE_EQ(q.Wilgotnosc_min, 50.0);

    Temperatura_Odniesienia = 21.5;  // put back by the fixture
    // Gathers the extremes from the published slot and the reference temperature from its global.
    const TMeasurementConditions w = MeasurementConditions();
    EXPECT_DOUBLE_EQ(w.Cisnienie_max, 1013.2);
    EXPECT_DOUBLE_EQ(w.Temperatura_Odniesienia, 21.5);
}

TEST_F(Meteo, SwitchesComeFromTheSettingsStore)
{
    TSettingsValues u;
    u.Def_Cisnienie = 999.9;
    u.Def_Temperatura_Materialu = 18.0;
    u.LinioweWiWilgotnoscCheckBox = false;
    u.SerwisMeteoUsrednianieCheckBox = true;
    u.SerwisMeteoUsrednianieScrollBar = 7;
    // Set before the settings are applied, so that the last check catches a load which replaces
    // the whole struct instead of only the fields the settings own.
    WeatherSwitchesSlot.update([](TWeatherSwitches& s) { s.WiTemp_visible = {false, true, false}; });
    WeatherSwitchesFromSettings(u);
    const TWeatherSwitches s = WeatherSwitchesSlot.get();
    EXPECT_DOUBLE_EQ(s.Def_Cisnienie, 999.9);
    EXPECT_DOUBLE_EQ(s.Def_Temperatura_Materialu, 18.0);
    EXPECT_FALSE(s.LinioweWiWilgotnoscCheckBox);
    EXPECT_TRUE(s.SerwisMeteoUsrednianieCheckBox);
    EXPECT_EQ(s.SerwisMeteoUsrednianieScrollBar, 7);
    // The main window's own fields are left as they were.
    EXPECT_EQ(s.WiTemp_visible, (std::array<bool, 3>{false, true, false}));
}

// A plain TEST without the weather fixture, so it saves its own globals. Both the current
// coefficient and the table are kept, because the user entry is changed below.
TEST(Material, TableAndCurrentCoefficient)
{
    testsupport::TGlobalState globals;
    globals.keep(Wspolczynnik_Rozszerzalnosci_Materialu);
    globals.keep(Wspolczynnik_Rozszerzalnosci_Materialu_Table);
    EXPECT_DOUBLE_EQ(Wspolczynnik_Rozszerzalnosci_Materialu.load(), 24.5e-6);
    const double oczekiwane[] = {24.5e-6, 17.4e-6, 22.6e-6, 11.7e-6, 8.5e-6,
                                 8.0e-6,  12.0e-6, 1.9e-6,  0.2e-6,  11.7e-6};
    for (int i = 0; i < MaterialCount; ++i)
        EXPECT_DOUBLE_EQ(MaterialFactor(i), oczekiwane[i]) << i;

    EXPECT_TRUE(SetMaterial(_invar));
    EXPECT_DOUBLE_EQ(Wspolczynnik_Rozszerzalnosci_Materialu.load(), 1.9e-6);
    // Valid indices run from 0 to 9. A refused index returns false and leaves the current
    // coefficient alone, which the repeated check for 1.9e-6 confirms.
    EXPECT_FALSE(SetMaterial(10));
    EXPECT_FALSE(SetMaterial(-1));
    EXPECT_DOUBLE_EQ(Wspolczynnik_Rozszerzalnosci_Materialu.load(), 1.9e-6);

    // The user's factor is stored first and becomes current when _uzytkownik is selected. NaN is
    // refused and must not disturb the stored 2.5e-6. The steel entry starts with the same number
    // as the user entry, so it is checked for not having changed along with it.
    EXPECT_TRUE(SetUserFactor(2.5e-6));
    EXPECT_FALSE(SetUserFactor(std::nan("")));
    EXPECT_TRUE(SetMaterial(_uzytkownik));
    EXPECT_DOUBLE_EQ(Wspolczynnik_Rozszerzalnosci_Materialu.load(), 2.5e-6);
    EXPECT_DOUBLE_EQ(Wspolczynnik_Rozszerzalnosci_Materialu_Table[_stal], 11.7e-6);
}

// ---------------------------------------------------------------- the thread

namespace {

// Records what the thread shows; `poPierwszej` runs inside the first live
// display call (on the weather thread).
class RecordingSink : public IWeatherSink {
public:
    void WyswietlMeteoIndicator(bool widoczny) override
    {
        std::lock_guard lk(mx);
        wskaznik.push_back(widoczny);
    }
    void WyswietlMeteoRzeczywiste(const TWeatherDisplay& w) override
    {
        // The callback is copied under the lock but called after it is released. The mutex is not
        // recursive, so a callback that asked this sink for its records would otherwise deadlock.
        std::function<void()> f;
        {
            std::lock_guard lk(mx);
            wyswietlenia.push_back(w);
            // Only the first display triggers the callback. It sends another sample, so firing on
            // each display would feed the thread without end.
            if (wyswietlenia.size() == 1)
                f = poPierwszej;
        }
        if (f)
            f();
    }
    std::vector<bool> wskazniki() const
    {
        std::lock_guard lk(mx);
        return wskaznik;
    }
    std::size_t liczbaWyswietlen() const
    {
        std::lock_guard lk(mx);
        return wyswietlenia.size();
    }
    TWeatherDisplay ostatnie() const
    {
        std::lock_guard lk(mx);
        // Needs at least one recorded display, as back() on an empty vector is undefined. Callers
        // wait for liczbaWyswietlen() first.
        return wyswietlenia.back();
    }

    // Not guarded by the mutex when assigned, so it has to be set before the thread is started.
    std::function<void()> poPierwszej;

private:
    mutable std::mutex mx;
    std::vector<bool> wskaznik;
    std::vector<TWeatherDisplay> wyswietlenia;
};

// Polls until the condition holds, so the long limit costs time only when a test fails. The steady
// clock keeps the limit independent of changes to the system time.
bool czekajNa(const std::function<bool()>& warunek, int ms = 30000)
{
    const auto koniec = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < koniec) {
        if (warunek())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look, since the condition may have become true during the final sleep.
    return warunek();
}

void wyslij(THeadState& stan, TManualResetEvent& ev, std::array<std::int32_t, 4> temp, std::int32_t cis)
{
    // The sample is published before the event is set. The other way round, the woken thread could
    // read the previous sample. Only sensors 0 and 1 get a battery value, so sensors 2 and 3 count
    // as absent.
    stan.Meteo.publish([&](TWeatherReading& m) {
        m.IORead_Temperatura = temp;
        m.IORead_Wilgotnosc = 45;
        m.IORead_Cisnienie = cis;
        m.IORead_Batt = {20, 20, 0, 0};
    });
    ev.set();
}

} // namespace

TEST_F(Meteo, ThreadHidesTheIndicatorWithoutSamplesAndPublishesEachSample)
{
    // The thread gets bare pointers to these two, so they are declared before it and outlive it
    // even if a fatal assertion leaves the test early.
    THeadState stan;
    TManualResetEvent ev;
    ev.set();  // a stale sample from before the start is not taken
    auto sink = std::make_shared<RecordingSink>();
    TOdczytMeteoThread t(sink, &stan, &ev);
    t.start();
    ASSERT_TRUE(t.running());

    // No samples: the indicator goes off after 500 + 200 ms; nothing published.
    ASSERT_TRUE(czekajNa([&] { return !sink->wskazniki().empty(); }));
    EXPECT_EQ(sink->wskazniki().front(), false);
    EXPECT_EQ(t.probki(), 0u);
    EXPECT_EQ(WeatherPublishedSlot.get().Probki, 0u);

    // A measurement runs: the extremes follow the samples.
    ZerujMeteoMinMax();
    // The reset and the flag must both be in place before the sample is sent, otherwise it could
    // be processed as lying outside a measurement and leave the maximum at its mark.
    Is_Pomiar_Start = true;
    wyslij(stan, ev, {2150, 2200, 0, 0}, 10100);
    ASSERT_TRUE(czekajNa([&] { return sink->liczbaWyswietlen() >= 1; }));
    // Waiting for the display is enough only as long as the thread publishes a sample before
    // showing it. Whoever changes that order must change this wait too.
    TWeatherPublished p = WeatherPublishedSlot.get();
    EXPECT_DOUBLE_EQ(p.Temperatura_Powietrza, 21.5);
    EXPECT_DOUBLE_EQ(p.Temperatura_Materialu, 22.0);
    EXPECT_DOUBLE_EQ(p.Cisnienie, 1010.0);
    EXPECT_DOUBLE_EQ(p.Temperatura_Powietrza_max, 21.5);
    EXPECT_TRUE(SkyvaneTempOn());
    EXPECT_EQ(tekst(sink->ostatnie().WeatherLabels, QStringLiteral("LinioweWiTemperaturaPowietrzaValueLabel")),
              QStringLiteral("21.50") + kC);
    EXPECT_TRUE(sink->wskazniki().back());

    t.stop();
    EXPECT_FALSE(t.running());
    EXPECT_EQ(t.exceptions(), 0u);
}

// A signal that arrives during processing must not be lost. If the thread cleared the event after
// its work instead of before reading the sample, the second sample would wait for a third signal
// and the count would stay at 1.
TEST_F(Meteo, ThreadTakesASampleThatArrivesWhileTheLastOneIsProcessed)
{
    THeadState stan;
    TManualResetEvent ev;
    auto sink = std::make_shared<RecordingSink>();
    // While the first sample is being shown, the next one comes in.
    sink->poPierwszej = [&] { wyslij(stan, ev, {2300, 0, 0, 0}, 10200); };
    TOdczytMeteoThread t(sink, &stan, &ev);
    t.start();
    // Give the thread time to reach its first wait (it resets the event on
    // start).
    ASSERT_TRUE(czekajNa([&] { return !sink->wskazniki().empty(); }));
    wyslij(stan, ev, {2100, 0, 0, 0}, 10100);
    ASSERT_TRUE(czekajNa([&] { return t.probki() >= 2; }, 60000));
    // 23.0 is the sample sent from inside the display call; 21.0 would mean that the first one was
    // published last.
    EXPECT_DOUBLE_EQ(WeatherPublishedSlot.get().Temperatura_Powietrza, 23.0);
    t.stop();
}

// Both switches can be repeated without harm: Off succeeds with no thread, On succeeds with one
// already running. Off followed directly by On must leave a new working thread, which is then
// proved with a real sample.
TEST_F(Meteo, OffAndOnAtOnceLeaveAThreadRunning)
{
    EXPECT_TRUE(OdczytMeteoOff());  // none yet
    EXPECT_FALSE(WeatherReaderRunning());
    auto sink = std::make_shared<RecordingSink>();
    // Set once, before the first start; the thread started after the stop still reports to this
    // same sink.
    setWeatherSink(sink);
    ASSERT_TRUE(OdczytMeteoOn());
    EXPECT_TRUE(WeatherReaderRunning());
    EXPECT_TRUE(OdczytMeteoOn());  // already runs

    // The stop wakes its wait for a sample (the event's wait on a stop
    // token, link/event.h, tested with the event).
    EXPECT_TRUE(OdczytMeteoOff());
    EXPECT_FALSE(WeatherReaderRunning());
    ASSERT_TRUE(OdczytMeteoOn());
    EXPECT_TRUE(WeatherReaderRunning());

    // The new thread takes samples of the program's head state.
    headState().Meteo.publish([](TWeatherReading& m) {
        m.IORead_Temperatura = {1990, 0, 0, 0};
        m.IORead_Wilgotnosc = 50;
        m.IORead_Cisnienie = 10000;
    });
    // The thread resets the event as it starts; keep signalling until it
    // has taken the sample.
    ASSERT_TRUE(czekajNa([&] {
        Meteo_Event.set();
        return sink->liczbaWyswietlen() >= 1;
    }));
    EXPECT_DOUBLE_EQ(WeatherPublishedSlot.get().Temperatura_Powietrza, 19.9);

    EXPECT_TRUE(WeatherReaderStop());
    EXPECT_FALSE(WeatherReaderRunning());
}
