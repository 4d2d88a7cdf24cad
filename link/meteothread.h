#pragma once
// The weather-station thread: turns the station's raw samples into the air
// and material temperatures, humidity and pressure that the wavelength and
// material compensation and the reports use, keeps their extremes during a
// measurement and hands the live display and the service page their texts.
//
// Layout:
//  - TWeatherProcessing is one sample's processing (operator overrides,
//    optional smoothing, conversion, range checks, display texts). It has no
//    thread inside; the thread and the tests drive it sample by sample.
//  - WeatherPublishedSlot holds what the rest of the program reads, handed over
//    whole under a lock. The thread writes it after every sample; the
//    measurement pages reset and complete the extremes through
//    ZerujMeteoMinMax / ZakonczPomiarMeteoMinMax under the same lock, so a
//    reset is never lost to a sample being published at the same moment.
//  - WeatherSwitchesSlot holds the state of the windows the processing depends
//    on (check boxes, smoothing, operator values); the main thread keeps it
//    current, the thread reads a copy per sample and never touches a widget.
//  - IWeatherSink receives the texts to show; the default does nothing.

#include "core/global.h"
#include "core/machinedata.h"
#include "core/units.h"
#include "core/workerslot.h"
#include "link/event.h"
#include "link/headstate.h"

#include <QtCore/QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace zyl {

struct TSettingsValues;

// An extreme not yet set: +WeatherMarker for a minimum, -WeatherMarker for a
// maximum.
inline constexpr double WeatherMarker = 9999999.0;

// Published in place of a reading that is missing or out of range, and given
// to an extreme that no sample touched.
inline constexpr double WeatherTemperatureStandIn = 20.0;  // deg C
inline constexpr double WeatherHumidityStandIn = 50.0;   // %
inline constexpr double WeatherPressureStandIn = 1013.2;  // hPa

// Smoothing history: values per quantity, and the start values of the rows.
inline constexpr int WeatherHistory = 50;
inline constexpr std::int32_t WeatherStartTemperature = 550;   // 0.01 deg C
inline constexpr std::int32_t WeatherStartHumidity = 950;
inline constexpr std::int32_t WeatherStartPressure = 11500;   // 0.1 hPa

// The thread's pacing.
inline constexpr int WeatherWaitMs = 500;  // longest wait for a sample
inline constexpr int WeatherPauseMs = 200;   // pause after a wait in vain

// ---------------------------------------------------------------- published values

struct TWeatherPublished {
    double Temperatura_Powietrza = WeatherTemperatureStandIn;  // air, deg C
    double Temperatura_Materialu = WeatherTemperatureStandIn;  // material, deg C
    double Wilgotnosc = WeatherHumidityStandIn;               // %
    double Cisnienie = WeatherPressureStandIn;                 // hPa

    double Temperatura_Powietrza_min = WeatherMarker;
    double Temperatura_Powietrza_max = -WeatherMarker;
    double Temperatura_Materialu_min = WeatherMarker;
    double Temperatura_Materialu_max = -WeatherMarker;
    double Wilgotnosc_min = WeatherMarker;
    double Wilgotnosc_max = -WeatherMarker;
    double Cisnienie_min = WeatherMarker;
    double Cisnienie_max = -WeatherMarker;

    // [1..3]: material sensor k reports (its battery value is not 0);
    // element 0 is not used.
    std::array<bool, 4> skyvane_on_tab{};
    // The reporting material sensors agree within 1 deg C.
    bool TempInRange = true;

    // Last battery and radio-signal values of the four temperature sensors,
    // and the levels (0..4) the pictures show.
    std::array<std::int32_t, 4> Bateria_Skyvane{};
    std::array<std::int32_t, 4> Sygnal_Skyvane{};
    std::array<int, 4> PoziomBaterii{};
    std::array<int, 4> PoziomSygnalu{};

    // Samples processed since the program started.
    std::uint64_t Probki = 0;

    // A value measured by a sensor or entered by the operator (not a
    // stand-in) entered the extremes since they were reset.
    bool AirMeasured = false;
    bool MaterialMeasured = false;
    bool HumidityMeasured = false;
    bool PressureMeasured = false;
};

extern Guarded<TWeatherPublished> WeatherPublishedSlot;

// Every minimum := +9999999, every maximum := -9999999. Each measurement
// start runs it.
void ZerujMeteoMinMax(TWeatherPublished& p);
void ZerujMeteoMinMax();
// Each extreme still at its mark := 20.0 deg C, 50.0 % or 1013.2 hPa. Each
// measurement end runs it.
void ZakonczPomiarMeteoMinMax(TWeatherPublished& p);
void ZakonczPomiarMeteoMinMax();
// True when any material sensor (1..3) reports.
bool SkyvaneTempOn(const TWeatherPublished& p);
bool SkyvaneTempOn();
// The extremes of the run and the reference temperature, as the machine
// data of a finished measurement takes them.
TMeasurementConditions MeasurementConditions();
// A measurement brought in from elsewhere (another device's text): the
// weather station did not follow it, so no weather of the last run goes
// with it; only the reference temperature set now.
TMeasurementConditions ConditionsNotFollowed();

// ---------------------------------------------------------------- window state

struct TWeatherSwitches {
    // Service page: smoothing on, and the allowed jump in raw units (the
    // scroll bar position, 0..50).
    bool SerwisMeteoUsrednianieCheckBox = false;
    std::int32_t SerwisMeteoUsrednianieScrollBar = 40;
    // The service page's weather tab is on screen.
    bool SerwisMeteoTabSheet = false;
    // Live display: measured (checked) or the operator's value (unchecked).
    bool LinioweWiTemperaturaPowietrzaCheckBox = true;
    bool LinioweWiTemperaturaBazyCheckBox = true;
    bool LinioweWiWilgotnoscCheckBox = true;
    bool LinioweWiCisnienieCheckBox = true;
    // WiTemp1_visible .. WiTemp3_visible: material sensor k enters the average.
    std::array<bool, 3> WiTemp_visible{true, true, true};
    // The operator's values used for an unchecked quantity.
    double Def_Temperatura_Powietrza = 20.0;
    double Def_Temperatura_Materialu = 20.0;
    double Def_Wilgotnosc = 50.0;
    double Def_Cisnienie = 1013.2;
};

extern Guarded<TWeatherSwitches> WeatherSwitchesSlot;

// Takes the operator's values, the live display's check boxes and the
// smoothing controls from the settings store (main thread, after the
// settings were read and whenever those controls change).
void WeatherSwitchesFromSettings(const TSettingsValues& u);

// ---------------------------------------------------------------- displays

enum class TWeatherColour { NoColour, BlackColour, GreyColour };  // GreyColour: RGB 128, 128, 128

struct TWeatherLabel {
    QString Nazwa;  // the label's objectName
    QString Tekst;
    TWeatherColour Kolor = TWeatherColour::NoColour;  // NoColour: the font is left as it is
};

// The service page's weather labels, one row per sensor: the four
// temperatures, the humidity and the pressure; raw value in decimal, raw
// value in four hex digits, converted value.
struct TWeatherServiceRow {
    const char* dec;
    const char* hex;
    const char* wartosc;
};
inline constexpr TWeatherServiceRow WeatherServiceRows[6] = {
    {"SerwisMeteoTemperatura0DecLabel", "SerwisMeteoTemperatura0HexLabel", "SerwisMeteoTemperatura0WartoscLabel"},
    {"SerwisMeteoTemperatura1DecLabel", "SerwisMeteoTemperatura1HexLabel", "SerwisMeteoTemperatura1WartoscLabel"},
    {"SerwisMeteoTemperatura2DecLabel", "SerwisMeteoTemperatura2HexLabel", "SerwisMeteoTemperatura2WartoscLabel"},
    {"SerwisMeteoTemperatura3DecLabel", "SerwisMeteoTemperatura3HexLabel", "SerwisMeteoTemperatura3WartoscLabel"},
    {"SerwisMeteoWilgotnoscDecLabel", "SerwisMeteoWilgotnoscHexLabel", "SerwisMeteoWilgotnoscWartoscLabel"},
    {"SerwisMeteoCisnienieDecLabel", "SerwisMeteoCisnienieHexLabel", "SerwisMeteoCisnienieWartoscLabel"},
};
inline constexpr std::size_t WeatherServiceHumidityRow = 4;
inline constexpr std::size_t WeatherServicePressureRow = 5;

struct TWeatherPicture {
    QString Nazwa;  // "Syg0".."Syg3", "Bat0".."Bat3"
    QString ResourceName;  // PNG resource "syg0".."syg4", "bat0".."bat4"
};

struct TWeatherDisplay {
    std::vector<TWeatherPicture> WeatherPictures;   // only pictures whose level changed
    std::vector<TWeatherLabel> WeatherLabels;
};

// Called on the weather thread. An implementation queues the work to the
// main thread; if it waits for the main thread instead, stop the thread from
// the main thread only through OdczytMeteoOn / WeatherReaderStop, which
// keep the main thread's events flowing while they wait.
class IWeatherSink {
public:
    virtual ~IWeatherSink() = default;
    // SerwisMeteoReadLabel shown (a sample came) or hidden (none for 500 ms).
    virtual void WyswietlMeteoIndicator(bool widoczny) {}
    // Service weather tab: the raw values in decimal and hexadecimal.
    virtual void WyswietlMeteoSerwis(const std::vector<TWeatherLabel>& etykiety) {}
    // Service weather tab: the converted values with their font colours.
    virtual void WyswietlMeteoRzeczywisteSerwis(const std::vector<TWeatherLabel>& etykiety) {}
    // Live display: sensor pictures and value labels.
    virtual void WyswietlMeteoRzeczywiste(const TWeatherDisplay& w) {}
};

IWeatherSink& noWeatherSink();

// ---------------------------------------------------------------- one sample

using TWeatherRow = std::array<std::int32_t, WeatherHistory>;

struct TWeatherInput {
    TWeatherReading Odczyt;
    TOperatorWeather OperatorValues;
    TWeatherSwitches Switches;
    bool SerwisMeteo = false;  // service page with its weather tab on screen
    double Temperatura_Odniesienia = 20.0;
    TTemperatura_Unit Temperatura_Unit = _stC;
    TCisnienie_Unit Cisnienie_Unit = _hPa;
};

struct TWeatherResult {
    // Raw values after the overrides and the smoothing: temperatures in
    // 0.01 deg C, humidity in %, pressure in 0.1 hPa.
    std::array<std::int32_t, 4> Temperatura_Meteo{};
    std::int32_t Wilgotnosc_Meteo = 0;
    std::int32_t Cisnienie_Meteo = 0;
    // Converted (a substitute outside the valid range for a raw value <= 0).
    std::array<double, 4> Real_Temperatura_Meteo{};
    double Real_Wilgotnosc_Meteo = 0.0;
    double Real_Cisnienie_Meteo = 0.0;
    std::array<bool, 4> TemperatureOk{};
    bool HumidityOk = false;
    bool PressureOk = false;

    // To be published.
    double Temperatura_Powietrza = WeatherTemperatureStandIn;
    double Temperatura_Materialu = WeatherTemperatureStandIn;
    double Wilgotnosc = WeatherHumidityStandIn;
    double Cisnienie = WeatherPressureStandIn;
    // The value above is a stand-in: its sensor is switched on but gave no
    // valid value.
    bool AirStandIn = true;
    bool MaterialStandIn = true;
    bool HumidityStandIn = true;
    bool PressureStandIn = true;
    std::array<bool, 4> skyvane_on_tab{};
    bool TempInRange = true;
    std::array<std::int32_t, 4> Bateria_Skyvane{};
    std::array<std::int32_t, 4> Sygnal_Skyvane{};
    std::array<int, 4> PoziomBaterii{};
    std::array<int, 4> PoziomSygnalu{};

    // Empty unless the service weather tab is on screen.
    std::vector<TWeatherLabel> Serwis;
    std::vector<TWeatherLabel> ServiceActual;
    TWeatherDisplay Wyswietlanie;
};

class TWeatherProcessing {
public:
    // History rows at their start values, no picture shown yet.
    TWeatherProcessing();

    TWeatherResult StepTick(const TWeatherInput& we);

    // Rows 0..3 the temperatures, 4 humidity, 5 pressure; element 0 newest.
    const std::array<TWeatherRow, 6>& Tabela_Meteo() const { return m_weatherTable; }

    // The value enters the row: shifted in when it lies within
    // czynnik x prog of the newest element, otherwise the row is refilled
    // with it.
    static void UzupelnijTabeleMeteo(TWeatherRow& wiersz, std::int32_t wartosc, int czynnik,
                                     std::int32_t prog);
    // Sum of the row / 50 (integer division); the first four elements are
    // always added, later ones only while the sum is not 0.
    static std::int32_t WeatherTableMean(const TWeatherRow& wiersz);
    // Battery level 0..4 of a battery value.
    static int StanBaterii(std::int32_t bateria);
    // Signal level 0..4 of a smoothed signal value.
    static int SignalLevelFrom(double usredniony);

private:
    int StanSygnalu(int k, std::int32_t sygnal);

    std::array<TWeatherRow, 6> m_weatherTable{};
    std::array<std::int32_t, 4> Sygnal_Skyvane_bak{};  // the previous signal values
    std::array<double, 4> Sygnal_Skyvane_usred{};      // the smoothed signal values
    std::array<int, 4> m_oldBatteryLevelIndex{};
    std::array<int, 4> m_oldSignalLevelIndex{};
};

// Writes one sample's values into `p`; the extremes move only while
// `pomiar` (a measurement runs): a maximum when the value is >= it, a
// minimum when the value is <= it.
void PublishWeather(TWeatherPublished& p, const TWeatherResult& w, bool pomiar);

// ---------------------------------------------------------------- the thread

// One weather thread. It waits at most 500 ms for Meteo_Event; a wait in vain
// is followed by a 200 ms pause and hides the indicator. A sample is taken
// as a snapshot after the event has been reset, so one arriving during the
// processing wakes the next wait instead of being lost. Errors of one cycle
// are counted and the loop goes on.
class TOdczytMeteoThread {
public:
    // Null `state` / `event`: headState() and Meteo_Event.
    explicit TOdczytMeteoThread(std::shared_ptr<IWeatherSink> sink = {}, THeadState* state = nullptr,
                                TManualResetEvent* event = nullptr);
    ~TOdczytMeteoThread();  // stops and waits
    TOdczytMeteoThread(const TOdczytMeteoThread&) = delete;
    TOdczytMeteoThread& operator=(const TOdczytMeteoThread&) = delete;

    void start();
    // Asks the loop to end and returns at once.
    void requestStop();
    // Asks the loop to end and waits for it (core/workerslot.h). From the
    // thread itself it only asks.
    void stop();
    void join() { m_slot.join(); }

    bool running() const { return m_slot.running(); }
    bool stopRequested() const;
    bool onWorkerThread() const { return m_slot.onWorkerThread(); }

    std::uint64_t probki() const { return m_samples.load(); }    // samples processed
    std::uint64_t pauses() const { return m_pauses.load(); }  // waits in vain
    std::uint64_t exceptions() const { return m_wyjatki.load(); }  // exceptions caught

private:
    void Execute(std::stop_token st);
    bool WaitForSample(const std::stop_token& st);
    void Sleep(const std::stop_token& st, int ms);
    void Sample();

    std::shared_ptr<IWeatherSink> m_sink;
    THeadState& m_state;
    TManualResetEvent& m_event;
    TWeatherProcessing m_processing;
    std::mutex m_sleepMx;
    std::condition_variable_any m_sleepCv;
    std::atomic<std::uint64_t> m_samples{0};
    std::atomic<std::uint64_t> m_pauses{0};
    std::atomic<std::uint64_t> m_wyjatki{0};
    WorkerSlot m_slot;  // last: the loop ends before the members above go
};

// The program's weather thread. The sink is taken by the next OdczytMeteoOn.
void setWeatherSink(std::shared_ptr<IWeatherSink> sink);
// Starts the thread unless one runs; a thread still ending is waited for
// first, so an Off followed at once by an On leaves a thread running. False
// when it cannot be started.
bool OdczytMeteoOn();
// Asks the thread to end without waiting; true also without a thread, false
// only on an error.
bool OdczytMeteoOff();
// Stops the thread and waits for it (program end); false on an error.
bool WeatherReaderStop();
// A thread runs and has not been asked to end.
bool WeatherReaderRunning();

} // namespace zyl
