/*
 * Turns raw weather station readings into published air, material, humidity and pressure values. A
 * worker thread waits on an event, copies the head state, operator values and switches, and passes
 * them to StepTick, which overrides, smooths, converts and range-checks them and builds the
 * display texts. The result goes under lock into WeatherPublishedSlot, which also keeps the
 * extremes of a measurement run. The extremes must be reset before a run and completed after it,
 * or markers remain in them. The functions at the end start and stop the thread kept in the
 * current link context.
 */
#include "link/meteothread.h"

#include "core/capturemode.h"
#include "core/material.h"
#include "core/settings.h"
#include "link/headevents.h"
#include "link/linkcontext.h"
#include "link/log.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace zyl {

// Both slots are file-level and not part of TLinkContext, so the weather threads of different
// contexts publish to and read from the same ones.
Guarded<TWeatherPublished> WeatherPublishedSlot;
Guarded<TWeatherSwitches> WeatherSwitchesSlot;

namespace {

// History rows.
constexpr std::size_t kHumidityRow = 4;
constexpr std::size_t kPressureRow = 5;

// Valid ranges on the raw values (bounds included): 0..55 deg C in
// 0.01 deg C, 5..95 %, 700..1150 hPa in 0.1 hPa. Raw 0 means no reading.
// Checked on the integers, so a bound never fails by a rounding of the
// converted value.
bool temperaturaOK(std::int32_t raw) { return raw > 0 && raw <= 5500; }
bool wilgotnoscOK(std::int32_t raw) { return raw >= 5 && raw <= 95; }
bool cisnienieOK(std::int32_t raw) { return raw >= 7000 && raw <= 11500; }

// The substitutes for raw <= 0 lie outside the valid ranges.
double naTemperature(std::int32_t raw) { return raw > 0 ? raw / 100.0 : -1.0; }
double naWilgotnosc(std::int32_t raw) { return raw > 0 ? double(raw) : 4.0; }
double naCisnienie(std::int32_t raw) { return raw > 0 ? raw / 10.0 : 699.0; }

// Only WeatherNotSet lets the reading through; any other operator value wins, even one outside the
// valid range, which the later checks then reject.
std::int32_t zNadpisaniem(std::int32_t uzytkownik, std::int32_t odczyt)
{
    return uzytkownik != WeatherNotSet ? uzytkownik : odczyt;
}

// Two material sensors agree when either gives no valid reading or does not
// report, or when they lie at most 1 deg C apart.
bool TestRange(const TWeatherResult& w, int a, int b)
{
    const auto ia = std::size_t(a);
    const auto ib = std::size_t(b);
    if (!w.TemperatureOk[ia] || !w.TemperatureOk[ib])
        return true;
    if (!w.skyvane_on_tab[ia] || !w.skyvane_on_tab[ib])
        return true;
    // Raw units are 0.01 deg C, so 100 is one degree: 2150 and 2250 agree, 2150 and 2251 do not.
    // The difference is taken in 64 bits so that extreme values cannot overflow.
    return std::llabs(std::int64_t(w.Temperatura_Meteo[ia]) - w.Temperatura_Meteo[ib]) <= 100;
}

QString hex4(std::int32_t v)
{
    // Four digits are the minimum, not a limit: 2150 gives 0866, while -1 goes through the
    // unsigned cast and gives FFFFFFFF.
    return QString::number(std::uint32_t(v), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

QString dash() { return QStringLiteral("--"); }

TWeatherLabel etykieta(QString nazwa, QString tekst, TWeatherColour kolor = TWeatherColour::NoColour)
{
    return {std::move(nazwa), std::move(tekst), kolor};
}

} // namespace

// ---------------------------------------------------------------- published values

void ZerujMeteoMinMax(TWeatherPublished& p)
{
    // Each minimum starts at the positive marker and each maximum at the negative one, so the
    // first value lying between them replaces both.
    p.Temperatura_Powietrza_min = WeatherMarker;
    p.Temperatura_Powietrza_max = -WeatherMarker;
    p.Temperatura_Materialu_min = WeatherMarker;
    p.Temperatura_Materialu_max = -WeatherMarker;
    p.Wilgotnosc_min = WeatherMarker;
    p.Wilgotnosc_max = -WeatherMarker;
    p.Cisnienie_min = WeatherMarker;
    p.Cisnienie_max = -WeatherMarker;
    p.AirMeasured = p.MaterialMeasured = p.HumidityMeasured = p.PressureMeasured = false;
}

void ZerujMeteoMinMax()
{
    WeatherPublishedSlot.update([](TWeatherPublished& p) { ZerujMeteoMinMax(p); });
}

void ZakonczPomiarMeteoMinMax(TWeatherPublished& p)
{
    auto min = [](double& v, double zastepcza) {
        if (v == WeatherMarker)
            v = zastepcza;
    };
    auto max = [](double& v, double zastepcza) {
        if (v == -WeatherMarker)
            v = zastepcza;
    };
    min(p.Temperatura_Powietrza_min, WeatherTemperatureStandIn);
    max(p.Temperatura_Powietrza_max, WeatherTemperatureStandIn);
    min(p.Temperatura_Materialu_min, WeatherTemperatureStandIn);
    max(p.Temperatura_Materialu_max, WeatherTemperatureStandIn);
    min(p.Wilgotnosc_min, WeatherHumidityStandIn);
    max(p.Wilgotnosc_max, WeatherHumidityStandIn);
    min(p.Cisnienie_min, WeatherPressureStandIn);
    max(p.Cisnienie_max, WeatherPressureStandIn);
}

void ZakonczPomiarMeteoMinMax()
{
    WeatherPublishedSlot.update([](TWeatherPublished& p) { ZakonczPomiarMeteoMinMax(p); });
}

bool SkyvaneTempOn(const TWeatherPublished& p)
{
    // Index 0, the air sensor, is left out: StepTick sets this flag only for the material sensors
    // 1 to 3.
    return p.skyvane_on_tab[1] || p.skyvane_on_tab[2] || p.skyvane_on_tab[3];
}

bool SkyvaneTempOn()
{
    return WeatherPublishedSlot.update([](const TWeatherPublished& p) { return SkyvaneTempOn(p); });
}

TMeasurementConditions MeasurementConditions()
{
    // One copy is taken, so that the extremes and their measured flags come from the same moment
    // even while the weather thread publishes.
    const TWeatherPublished p = WeatherPublishedSlot.get();
    TMeasurementConditions w;
    w.Temperatura_Powietrza_min = p.Temperatura_Powietrza_min;
    w.Temperatura_Powietrza_max = p.Temperatura_Powietrza_max;
    w.Temperatura_Materialu_min = p.Temperatura_Materialu_min;
    w.Temperatura_Materialu_max = p.Temperatura_Materialu_max;
    w.Wilgotnosc_min = p.Wilgotnosc_min;
    w.Wilgotnosc_max = p.Wilgotnosc_max;
    w.Cisnienie_min = p.Cisnienie_min;
    w.Cisnienie_max = p.Cisnienie_max;
    w.Temperatura_Odniesienia = Temperatura_Odniesienia.load();
    w.AirMeasured = p.AirMeasured;
    w.MaterialMeasured = p.MaterialMeasured;
    w.HumidityMeasured = p.HumidityMeasured;
    w.PressureMeasured = p.PressureMeasured;
    return w;
}

TMeasurementConditions ConditionsNotFollowed()
{
    // The extremes keep the defaults of the struct; the cleared flags tell the reader that none of
    // them was measured.
    TMeasurementConditions w;
    w.Temperatura_Odniesienia = Temperatura_Odniesienia.load();
    w.AirMeasured = w.MaterialMeasured = w.HumidityMeasured = w.PressureMeasured = false;
    return w;
}

// The current values and the sample count change on every call, the extremes only while pomiar is
// true. The caller must hold the slot's lock, as Sample does by calling this inside update.
void PublishWeather(TWeatherPublished& p, const TWeatherResult& w, bool pomiar)
{
    p.Temperatura_Powietrza = w.Temperatura_Powietrza;
    p.Temperatura_Materialu = w.Temperatura_Materialu;
    p.Wilgotnosc = w.Wilgotnosc;
    p.Cisnienie = w.Cisnienie;
    p.skyvane_on_tab = w.skyvane_on_tab;
    p.TempInRange = w.TempInRange;
    p.Bateria_Skyvane = w.Bateria_Skyvane;
    p.Sygnal_Skyvane = w.Sygnal_Skyvane;
    p.PoziomBaterii = w.PoziomBaterii;
    p.PoziomSygnalu = w.PoziomSygnalu;
    ++p.Probki;
    if (!pomiar)
        return;
    // A stand-in is no condition of the run: it stays out of the extremes, so
    // a run without a valid value is recorded as not measured.
    auto sledz = [](double v, bool standIn, double& min, double& max, bool& measured) {
        if (standIn)
            return;
        measured = true;
        // Two separate tests, not an else: the first value must set both bounds. After a reset,
        // 21.5 becomes maximum and minimum, and a following 21.0 lowers only the minimum.
        if (v >= max)
            max = v;
        if (v <= min)
            min = v;
    };
    sledz(w.Temperatura_Powietrza, w.AirStandIn, p.Temperatura_Powietrza_min, p.Temperatura_Powietrza_max,
          p.AirMeasured);
    sledz(w.Temperatura_Materialu, w.MaterialStandIn, p.Temperatura_Materialu_min, p.Temperatura_Materialu_max,
          p.MaterialMeasured);
    sledz(w.Wilgotnosc, w.HumidityStandIn, p.Wilgotnosc_min, p.Wilgotnosc_max, p.HumidityMeasured);
    sledz(w.Cisnienie, w.PressureStandIn, p.Cisnienie_min, p.Cisnienie_max, p.PressureMeasured);
}

// ---------------------------------------------------------------- window state

void WeatherSwitchesFromSettings(const TSettingsValues& u)
{
    // One update carries all the fields, so a sample sees either the old settings or the new ones.
    // The service tab and sensor visibility switches are not touched here and keep their values.
    WeatherSwitchesSlot.update([&u](TWeatherSwitches& s) {
        s.SerwisMeteoUsrednianieCheckBox = u.SerwisMeteoUsrednianieCheckBox;
        s.SerwisMeteoUsrednianieScrollBar = u.SerwisMeteoUsrednianieScrollBar;
        s.LinioweWiTemperaturaPowietrzaCheckBox = u.LinioweWiTemperaturaPowietrzaCheckBox;
        s.LinioweWiTemperaturaBazyCheckBox = u.LinioweWiTemperaturaBazyCheckBox;
        s.LinioweWiWilgotnoscCheckBox = u.LinioweWiWilgotnoscCheckBox;
        s.LinioweWiCisnienieCheckBox = u.LinioweWiCisnienieCheckBox;
        s.Def_Temperatura_Powietrza = u.Def_Temperatura_Powietrza;
        s.Def_Temperatura_Materialu = u.Def_Temperatura_Materialu;
        s.Def_Wilgotnosc = u.Def_Wilgotnosc;
        s.Def_Cisnienie = u.Def_Cisnienie;
    });
}

IWeatherSink& noWeatherSink()
{
    // A plain base-class object stands in when no sink is installed, so the thread can call its
    // sink without testing for null.
    static IWeatherSink sink;
    return sink;
}

// ---------------------------------------------------------------- one sample

TWeatherProcessing::TWeatherProcessing()
{
    // Rows 0 to 3 hold the temperatures, the two after them humidity and pressure. Filling them
    // gives the first sample a newest entry to be compared with.
    for (std::size_t k = 0; k < 4; ++k)
        m_weatherTable[k].fill(WeatherStartTemperature);
    m_weatherTable[kHumidityRow].fill(WeatherStartHumidity);
    m_weatherTable[kPressureRow].fill(WeatherStartPressure);
    // Levels run from 0 to 4, so -1 matches none and the first sample sends every picture.
    m_oldBatteryLevelIndex.fill(-1);
    m_oldSignalLevelIndex.fill(-1);
}

// Adds a value to a history row, newest first. A step from the newest entry of at most czynnik *
// prog shifts the row by one; a larger one overwrites the whole row, so the mean jumps at once
// instead of creeping. With factor 1, threshold 50 and newest entry 2150, a 2190 is shifted in and
// a 2300 fills the row.
void TWeatherProcessing::UzupelnijTabeleMeteo(TWeatherRow& wiersz, std::int32_t wartosc,
                                               int czynnik, std::int32_t prog)
{
    const std::int64_t skok = std::llabs(std::int64_t(wiersz[0]) - wartosc);
    if (skok <= std::int64_t(czynnik) * prog) {
        // The ranges overlap with the target to the right, so the copy has to run from the end;
        // the oldest entry drops out.
        std::move_backward(wiersz.begin(), wiersz.end() - 1, wiersz.end());
        wiersz[0] = wartosc;
    } else {
        wiersz.fill(wartosc);
    }
}

// Entries from the fifth on count only if the sum is not zero by then. Four newest zeros therefore
// give a mean of 0, which means no reading, although older entries still hold values. The division
// truncates, and the 64-bit sum cannot overflow.
std::int32_t TWeatherProcessing::WeatherTableMean(const TWeatherRow& wiersz)
{
    std::int64_t suma = 0;
    for (std::size_t i = 0; i < wiersz.size(); ++i) {
        if (i < 4 || suma != 0)
            suma += wiersz[i];
    }
    return std::int32_t(suma / WeatherHistory);
}

// Values below 8 or above 31 give level 0. The bands join without gaps: 18 is still level 2, 19 is
// level 3.
int TWeatherProcessing::StanBaterii(std::int32_t bateria)
{
    if (bateria >= 8 && bateria <= 15)
        return 1;
    if (bateria >= 16 && bateria <= 18)
        return 2;
    if (bateria >= 19 && bateria <= 23)
        return 3;
    if (bateria >= 24 && bateria <= 31)
        return 4;
    return 0;
}

// The limits are strict: an average of exactly 8 gives level 3 and exactly 0.5 gives level 0.
int TWeatherProcessing::SignalLevelFrom(double usredniony)
{
    if (usredniony > 8)
        return 4;
    if (usredniony > 6)
        return 3;
    if (usredniony > 3)
        return 2;
    if (usredniony > 0.5)
        return 1;
    return 0;
}

// Smooths the signal before grading it and keeps the state per sensor, so it must run once per
// sample. The step is measured against the previous raw value, not the average; a step above 10
// restarts the average at the new value. With average 6.0 and previous value 6, a 9 gives 0.45 +
// 5.7 = 6.15, which lifts the level from 2 to 3.
int TWeatherProcessing::StanSygnalu(int k, std::int32_t sygnal)
{
    const auto i = std::size_t(k);
    if (std::llabs(std::int64_t(sygnal) - Sygnal_Skyvane_bak[i]) <= 10)
        Sygnal_Skyvane_usred[i] = 0.05 * sygnal + 0.95 * Sygnal_Skyvane_usred[i];
    else
        Sygnal_Skyvane_usred[i] = sygnal;
    Sygnal_Skyvane_bak[i] = sygnal;
    return SignalLevelFrom(Sygnal_Skyvane_usred[i]);
}

// Processes one sample from the copies in we. The order matters: overrides come first so that they
// are smoothed and checked like readings, and the range checks come after smoothing so that they
// judge the value that is published. Besides its result it changes only the history rows, the
// signal averages and the last picture levels.
TWeatherResult TWeatherProcessing::StepTick(const TWeatherInput& we)
{
    TWeatherResult w;
    const TWeatherSwitches& s = we.Switches;

    // Operator overrides replace the readings; battery and signal as read.
    for (std::size_t k = 0; k < 4; ++k) {
        w.Temperatura_Meteo[k] =
            zNadpisaniem(we.OperatorValues.User_Temperatura_Meteo[k], we.Odczyt.IORead_Temperatura[k]);
        w.Bateria_Skyvane[k] = we.Odczyt.IORead_Batt[k];
        // A battery value other than 0 is what marks a material sensor as reporting; sensor 0
        // stays false whatever its battery says.
        w.skyvane_on_tab[k] = k >= 1 && w.Bateria_Skyvane[k] != 0;
        w.Sygnal_Skyvane[k] = we.Odczyt.IORead_Syg[k];
    }
    w.Wilgotnosc_Meteo = zNadpisaniem(we.OperatorValues.User_Wilgotnosc_Meteo, we.Odczyt.IORead_Wilgotnosc);
    w.Cisnienie_Meteo = zNadpisaniem(we.OperatorValues.User_Cisnienie_Meteo, we.Odczyt.IORead_Cisnienie);

    // Taken before smoothing, so the service page shows the raw values with the operator's
    // overrides already applied.
    if (we.SerwisMeteo) {
        auto surowa = [&w](const TWeatherServiceRow& r, std::int32_t v) {
            w.Serwis.push_back(etykieta(QString::fromLatin1(r.dec), QString::number(v)));
            w.Serwis.push_back(etykieta(QString::fromLatin1(r.hex), hex4(v)));
        };
        for (std::size_t k = 0; k < 4; ++k)
            surowa(WeatherServiceRows[k], w.Temperatura_Meteo[k]);
        surowa(WeatherServiceRows[WeatherServiceHumidityRow], w.Wilgotnosc_Meteo);
        surowa(WeatherServiceRows[WeatherServicePressureRow], w.Cisnienie_Meteo);
    }

    // Smoothing over the history rows.
    if (s.SerwisMeteoUsrednianieCheckBox) {
        // The threshold is in raw units, so the same number means different steps: 50 is 0.5 deg C
        // for temperature but 50 % for humidity.
        const std::int32_t prog = s.SerwisMeteoUsrednianieScrollBar;
        for (std::size_t k = 0; k < 4; ++k) {
            UzupelnijTabeleMeteo(m_weatherTable[k], w.Temperatura_Meteo[k], 1, prog);
            w.Temperatura_Meteo[k] = WeatherTableMean(m_weatherTable[k]);
        }
        UzupelnijTabeleMeteo(m_weatherTable[kHumidityRow], w.Wilgotnosc_Meteo, 1, prog);
        w.Wilgotnosc_Meteo = WeatherTableMean(m_weatherTable[kHumidityRow]);
        // Factor 3 widens the step allowed for pressure: a threshold of 50 lets through 150 raw
        // units, which is 15 hPa.
        UzupelnijTabeleMeteo(m_weatherTable[kPressureRow], w.Cisnienie_Meteo, 3, prog);
        w.Cisnienie_Meteo = WeatherTableMean(m_weatherTable[kPressureRow]);
    }

    // Conversion and range checks.
    for (std::size_t k = 0; k < 4; ++k) {
        // Conversion and validity are kept apart: 2150 gives 21.5 and passes, 6000 gives 60.0 but
        // fails, and 0 gives the substitute -1.0 and fails.
        w.Real_Temperatura_Meteo[k] = naTemperature(w.Temperatura_Meteo[k]);
        w.TemperatureOk[k] = temperaturaOK(w.Temperatura_Meteo[k]);
    }
    w.Real_Wilgotnosc_Meteo = naWilgotnosc(w.Wilgotnosc_Meteo);
    w.HumidityOk = wilgotnoscOK(w.Wilgotnosc_Meteo);
    w.Real_Cisnienie_Meteo = naCisnienie(w.Cisnienie_Meteo);
    w.PressureOk = cisnienieOK(w.Cisnienie_Meteo);

    if (we.SerwisMeteo) {
        // The substitutes -1, 4 and 699 fall below the limits used here and come out grey. These
        // rows stay in deg C and hPa whatever units the operator chose.
        auto kolor = [](bool czarny) { return czarny ? TWeatherColour::BlackColour : TWeatherColour::GreyColour; };
        for (std::size_t k = 0; k < 4; ++k) {
            const double v = w.Real_Temperatura_Meteo[k];
            w.ServiceActual.push_back(
                etykieta(QString::fromLatin1(WeatherServiceRows[k].wartosc), TempToStr(_stC, v), kolor(v > 0.0)));
        }
        const TWeatherServiceRow& wilg = WeatherServiceRows[WeatherServiceHumidityRow];
        const TWeatherServiceRow& cis = WeatherServiceRows[WeatherServicePressureRow];
        w.ServiceActual.push_back(etykieta(QString::fromLatin1(wilg.wartosc), WilgToStr(w.Real_Wilgotnosc_Meteo),
                                           kolor(w.Real_Wilgotnosc_Meteo > 5.0)));
        w.ServiceActual.push_back(etykieta(QString::fromLatin1(cis.wartosc), CisToStr(_hPa, w.Real_Cisnienie_Meteo),
                                           kolor(w.Real_Cisnienie_Meteo > 700.0)));
    }

    // Live display: sensor pictures where their level changed.
    TWeatherDisplay& d = w.Wyswietlanie;
    // Pictures are sent only when a level changes, so the sink has to keep what it was last given.
    // StanSygnalu still runs for every sensor on each sample to keep its average going.
    for (int k = 0; k < 4; ++k) {
        const auto i = std::size_t(k);
        w.PoziomSygnalu[i] = StanSygnalu(k, w.Sygnal_Skyvane[i]);
        if (w.PoziomSygnalu[i] != m_oldSignalLevelIndex[i]) {
            m_oldSignalLevelIndex[i] = w.PoziomSygnalu[i];
            d.WeatherPictures.push_back({QStringLiteral("Syg%1").arg(k), QStringLiteral("syg%1").arg(w.PoziomSygnalu[i])});
        }
        w.PoziomBaterii[i] = StanBaterii(w.Bateria_Skyvane[i]);
        if (w.PoziomBaterii[i] != m_oldBatteryLevelIndex[i]) {
            m_oldBatteryLevelIndex[i] = w.PoziomBaterii[i];
            d.WeatherPictures.push_back({QStringLiteral("Bat%1").arg(k), QStringLiteral("bat%1").arg(w.PoziomBaterii[i])});
        }
    }

    auto temp = [&we](double v) { return TempToStr(we.Temperatura_Unit, v); };

    // Air.
    if (s.LinioweWiTemperaturaPowietrzaCheckBox) {
        // Only a switched-on sensor gets its labels written. With the switch off, the default is
        // used and no label is sent, so the window keeps its text.
        const bool ok = w.TemperatureOk[0];
        w.Temperatura_Powietrza = ok ? w.Real_Temperatura_Meteo[0] : WeatherTemperatureStandIn;
        w.AirStandIn = !ok;
        const QString tekst = ok ? temp(w.Temperatura_Powietrza) : dash();
        d.WeatherLabels.push_back(etykieta(QStringLiteral("LinioweWiTemperaturaPowietrzaValueLabel"), tekst));
        d.WeatherLabels.push_back(etykieta(QStringLiteral("LinioweWiTemperatura0ValueLabel"), tekst));
    } else {
        w.Temperatura_Powietrza = s.Def_Temperatura_Powietrza;
        w.AirStandIn = false;
    }

    // Material sensors and their average.
    double suma = 0.0;
    int liczba = 0;
    for (std::size_t k = 1; k < 4; ++k) {
        const QString nazwa = QStringLiteral("LinioweWiTemperatura%1ValueLabel").arg(k);
        if (w.TemperatureOk[k]) {
            d.WeatherLabels.push_back(etykieta(nazwa, temp(w.Real_Temperatura_Meteo[k])));
            // Visibility decides only about the average; the sensor's own label is written either
            // way. With 21.0 and 22.0 visible and the third sensor hidden, the average is 21.5.
            if (s.WiTemp_visible[k - 1]) {
                suma += w.Real_Temperatura_Meteo[k];
                ++liczba;
            }
        } else {
            d.WeatherLabels.push_back(etykieta(nazwa, dash()));
        }
    }
    // All three pairs are needed, because agreement does not carry over: 2100, 2180 and 2260 agree
    // as neighbours, yet the first and last lie 160 apart. Hidden sensors are compared too.
    w.TempInRange = TestRange(w, 1, 2) && TestRange(w, 1, 3) && TestRange(w, 2, 3);

    w.MaterialStandIn = s.LinioweWiTemperaturaBazyCheckBox && liczba == 0;
    // Three cases: switch off takes the default, at least one valid visible sensor gives the mean,
    // and none falls back to the reference temperature. The test of liczba also keeps the division
    // from a zero count.
    if (!s.LinioweWiTemperaturaBazyCheckBox) {
        w.Temperatura_Materialu = s.Def_Temperatura_Materialu;
    } else if (liczba > 0) {
        w.Temperatura_Materialu = suma / liczba;
        d.WeatherLabels.push_back(
            etykieta(QStringLiteral("LinioweWiTemperaturaBazyValueLabel"), temp(w.Temperatura_Materialu)));
    } else {
        w.Temperatura_Materialu = we.Temperatura_Odniesienia;
        d.WeatherLabels.push_back(etykieta(QStringLiteral("LinioweWiTemperaturaBazyValueLabel"), dash()));
    }

    // Humidity.
    w.HumidityStandIn = s.LinioweWiWilgotnoscCheckBox && !w.HumidityOk;
    if (!s.LinioweWiWilgotnoscCheckBox) {
        w.Wilgotnosc = s.Def_Wilgotnosc;
    } else if (w.HumidityOk) {
        w.Wilgotnosc = w.Real_Wilgotnosc_Meteo;
        d.WeatherLabels.push_back(etykieta(QStringLiteral("LinioweWiWilgotnoscValueLabel"), WilgToStr(w.Wilgotnosc)));
    } else {
        w.Wilgotnosc = WeatherHumidityStandIn;
        d.WeatherLabels.push_back(etykieta(QStringLiteral("LinioweWiWilgotnoscValueLabel"), dash()));
    }

    // Pressure.
    w.PressureStandIn = s.LinioweWiCisnienieCheckBox && !w.PressureOk;
    if (!s.LinioweWiCisnienieCheckBox) {
        w.Cisnienie = s.Def_Cisnienie;
    } else if (w.PressureOk) {
        // The published value stays in hPa; only the label is converted to the operator's unit.
        w.Cisnienie = w.Real_Cisnienie_Meteo;
        d.WeatherLabels.push_back(etykieta(QStringLiteral("LinioweWiCisnienieValueLabel"),
                                      CisToStr(we.Cisnienie_Unit, w.Cisnienie)));
    } else {
        w.Cisnienie = WeatherPressureStandIn;
        d.WeatherLabels.push_back(etykieta(QStringLiteral("LinioweWiCisnienieValueLabel"), dash()));
    }
    return w;
}

// ---------------------------------------------------------------- the thread

TOdczytMeteoThread::TOdczytMeteoThread(std::shared_ptr<IWeatherSink> sink, THeadState* state,
                                       TManualResetEvent* event)
    : m_sink(std::move(sink)),
      m_state(state ? *state : headState()),
      m_event(event ? *event : Meteo_Event)
{
}

// The thread's function works on this object through a captured pointer, so it is stopped before
// the members go.
TOdczytMeteoThread::~TOdczytMeteoThread()
{
    stop();
}

// True only while the thread is running with a stop pending; once it has ended this is false
// again.
bool TOdczytMeteoThread::stopRequested() const
{
    return m_slot.running() && m_slot.stopRequested();
}

void TOdczytMeteoThread::start()
{
    m_slot.start([this](std::stop_token st) { Execute(st); });
}

void TOdczytMeteoThread::requestStop()
{
    m_slot.requestStop();  // also wakes a pause (condition_variable_any)
}

void TOdczytMeteoThread::stop()
{
    m_slot.stop();
}

void TOdczytMeteoThread::Sleep(const std::stop_token& st, int ms)
{
    std::unique_lock lk(m_sleepMx);
    // The predicate stays false, so a notification or spurious wakeup cannot shorten the pause;
    // only the timeout or a stop request ends it.
    m_sleepCv.wait_for(lk, st, std::chrono::milliseconds(ms), [] { return false; });
}

bool TOdczytMeteoThread::WaitForSample(const std::stop_token& st)
{
    return m_event.waitFor(WeatherWaitMs, st);
}

// Runs one cycle on values copied into we, so StepTick calculates without holding a slot. An
// exception from the processing or the sink goes up to Execute, which counts it.
void TOdczytMeteoThread::Sample()
{
    // Reset before the snapshot: a sample stored from now on sets the event
    // again and is taken by the next cycle.
    m_event.reset();
    IWeatherSink& sink = m_sink ? *m_sink : noWeatherSink();
    sink.WyswietlMeteoIndicator(true);

    TWeatherInput we;
    we.Odczyt = m_state.Meteo.get();
    we.OperatorValues = m_state.MeteoUzytkownik.get();
    we.Switches = WeatherSwitchesSlot.get();
    // Service rows are built only when the service mode is active and its weather tab is on;
    // otherwise both lists stay empty and are not sent.
    we.SerwisMeteo = activeCaptureMode.load() == TCaptureMode::service && we.Switches.SerwisMeteoTabSheet;
    we.Temperatura_Odniesienia = Temperatura_Odniesienia.load();
    we.Temperatura_Unit = Temperatura_Unit.load();
    we.Cisnienie_Unit = Cisnienie_Unit.load();

    const TWeatherResult w = m_processing.StepTick(we);
    if (we.SerwisMeteo) {
        sink.WyswietlMeteoSerwis(w.Serwis);
        sink.WyswietlMeteoRzeczywisteSerwis(w.ServiceActual);
    }
    // The measurement flag is read under the lock, next to the extremes a
    // measurement start or end resets or completes under it.
    WeatherPublishedSlot.update([&w](TWeatherPublished& p) { PublishWeather(p, w, Is_Pomiar_Start.load()); });
    // Counted after publishing, so whoever sees the count grow finds that sample already in the
    // slot.
    m_samples.fetch_add(1);
    sink.WyswietlMeteoRzeczywiste(w.Wyswietlanie);
}

// Prepares a fresh state, then loops over waiting and sampling until a stop is requested. A failed
// preparation is logged and counted, but the loop still starts.
void TOdczytMeteoThread::Execute(std::stop_token st)
{
    nameCurrentThread("zyl-weather");
    try {
        // A restarted thread must not average with the history of its last run; the new object
        // also sends all pictures again. Resetting the event drops a sample signalled before the
        // start, and clearing the flags stops sensors of the last run from counting as on.
        m_processing = TWeatherProcessing();
        m_event.reset();
        WeatherPublishedSlot.update([](TWeatherPublished& p) { p.skyvane_on_tab.fill(false); });
    } catch (const std::exception& e) {
        logCaught(zylLinkWeather(), "preparing the weather thread", e);
        m_wyjatki.fetch_add(1);
    } catch (...) {
        logCaught(zylLinkWeather(), "preparing the weather thread");
        m_wyjatki.fetch_add(1);
    }
    RepeatLimitedLog passFailures;  // a broken station fails on every sample
    while (!st.stop_requested()) {
        try {
            const bool probka = WaitForSample(st);
            // The wait may also end through the stop request, so this is tested first and no
            // sample is processed after it.
            if (st.stop_requested())
                break;
            // No sample came in time: the loop pauses, then turns the indicator off. A stop during
            // the pause leaves the loop before the sink is called again.
            if (!probka) {
                m_pauses.fetch_add(1);
                Sleep(st, WeatherPauseMs);
                if (st.stop_requested())
                    break;
                (m_sink ? *m_sink : noWeatherSink()).WyswietlMeteoIndicator(false);
                continue;
            }
            Sample();
        } catch (const std::exception& e) {
            // Caught inside the loop, so a failed pass costs only its own sample and the thread
            // goes on.
            passFailures.caught(zylLinkWeather(), "a weather pass", e);
            m_wyjatki.fetch_add(1);
        } catch (...) {
            passFailures.caught(zylLinkWeather(), "a weather pass");
            m_wyjatki.fetch_add(1);
        }
    }
}

// ---------------------------------------------------------------- the program's thread

void setWeatherSink(std::shared_ptr<IWeatherSink> sink)
{
    // A running thread keeps the sink it was built with; the new one takes effect with the next
    // thread that OdczytMeteoOn creates.
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.meteoMx);
    c.meteoSink = std::move(sink);
}

bool OdczytMeteoOn()
{
    try {
        // One asked to end may still be in its last cycle: it is waited for
        // first, so two threads never process and publish side by side. False
        // from the thread itself: it cannot replace itself.
        TLinkContext& c = linkContext();
        // The lock covers only reading the sink and building the object. The thread shares
        // ownership of the sink, so a later setWeatherSink cannot destroy it while in use.
        return c.weatherFrame.start([&c] {
            std::lock_guard lk(c.meteoMx);
            return std::make_shared<TOdczytMeteoThread>(c.meteoSink);
        });
    } catch (const std::exception& e) {
        logCaught(zylLinkWeather(), "starting the weather thread", e);
        return false;
    } catch (...) {
        logCaught(zylLinkWeather(), "starting the weather thread");
        return false;
    }
}

// Only asks the thread to end and returns at once: true means the request was made, not that the
// thread is gone. WeatherReaderStop is the one to use before the context is replaced.
bool OdczytMeteoOff()
{
    try {
        linkContext().weatherFrame.requestStop();
        return true;
    } catch (const std::exception& e) {
        logCaught(zylLinkWeather(), "asking the weather thread to stop", e);
        return false;
    } catch (...) {
        logCaught(zylLinkWeather(), "asking the weather thread to stop");
        return false;
    }
}

bool WeatherReaderStop()
{
    try {
        return linkContext().weatherFrame.stop();  // from the thread itself it only asks
    } catch (const std::exception& e) {
        logCaught(zylLinkWeather(), "stopping the weather thread", e);
        return false;
    } catch (...) {
        logCaught(zylLinkWeather(), "stopping the weather thread");
        return false;
    }
}

bool WeatherReaderRunning()
{
    return linkContext().weatherFrame.active() != nullptr;
}

} // namespace zyl
