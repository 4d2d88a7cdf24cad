#pragma once
// The weather-station thread: turns the station's raw samples into the air
// and material temperatures, humidity and pressure that the wavelength and
// material compensation and the reports use, keeps their extremes during a
// measurement and hands the live display and the service page their texts.
//
// Layout:
//  - TMeteoPrzetwarzanie is one sample's processing (operator overrides,
//    optional smoothing, conversion, range checks, display texts). It has no
//    thread inside; the thread and the tests drive it sample by sample.
//  - MeteoPublikowane holds what the rest of the program reads, handed over
//    whole under a lock. The thread writes it after every sample; the
//    measurement pages reset and complete the extremes through
//    ZerujMeteoMinMax / ZakonczPomiarMeteoMinMax under the same lock, so a
//    reset is never lost to a sample being published at the same moment.
//  - MeteoPrzelaczniki holds the state of the windows the processing depends
//    on (check boxes, smoothing, operator values); the main thread keeps it
//    current, the thread reads a copy per sample and never touches a widget.
//  - IMeteoSink receives the texts to show; the default does nothing.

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
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace zyl {

struct TUstawienia;

// An extreme not yet set: +MeteoZnacznik for a minimum, -MeteoZnacznik for a
// maximum.
inline constexpr double MeteoZnacznik = 9999999.0;

// Published in place of a reading that is missing or out of range, and given
// to an extreme that no sample touched.
inline constexpr double MeteoTemperaturaZastepcza = 20.0;  // deg C
inline constexpr double MeteoWilgotnoscZastepcza = 50.0;   // %
inline constexpr double MeteoCisnienieZastepcze = 1013.2;  // hPa

// Smoothing history: values per quantity, and the start values of the rows.
inline constexpr int MeteoHistoria = 50;
inline constexpr std::int32_t MeteoStartTemperatura = 550;   // 0.01 deg C
inline constexpr std::int32_t MeteoStartWilgotnosc = 950;
inline constexpr std::int32_t MeteoStartCisnienie = 11500;   // 0.1 hPa

// The thread's pacing.
inline constexpr int MeteoCzekanieMs = 500;  // longest wait for a sample
inline constexpr int MeteoPrzerwaMs = 200;   // pause after a wait in vain

// ---------------------------------------------------------------- published values

struct TMeteoPublikowane {
    double Temperatura_Powietrza = MeteoTemperaturaZastepcza;  // air, deg C
    double Temperatura_Materialu = MeteoTemperaturaZastepcza;  // material, deg C
    double Wilgotnosc = MeteoWilgotnoscZastepcza;               // %
    double Cisnienie = MeteoCisnienieZastepcze;                 // hPa

    double Temperatura_Powietrza_min = MeteoZnacznik;
    double Temperatura_Powietrza_max = -MeteoZnacznik;
    double Temperatura_Materialu_min = MeteoZnacznik;
    double Temperatura_Materialu_max = -MeteoZnacznik;
    double Wilgotnosc_min = MeteoZnacznik;
    double Wilgotnosc_max = -MeteoZnacznik;
    double Cisnienie_min = MeteoZnacznik;
    double Cisnienie_max = -MeteoZnacznik;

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

extern Guarded<TMeteoPublikowane> MeteoPublikowane;

// Every minimum := +9999999, every maximum := -9999999. Each measurement
// start runs it.
void ZerujMeteoMinMax(TMeteoPublikowane& p);
void ZerujMeteoMinMax();
// Each extreme still at its mark := 20.0 deg C, 50.0 % or 1013.2 hPa. Each
// measurement end runs it.
void ZakonczPomiarMeteoMinMax(TMeteoPublikowane& p);
void ZakonczPomiarMeteoMinMax();
// True when any material sensor (1..3) reports.
bool SkyvaneTempOn(const TMeteoPublikowane& p);
bool SkyvaneTempOn();
// The extremes of the run and the reference temperature, as the machine
// data of a finished measurement takes them.
TWarunkiPomiaru WarunkiPomiaru();

// ---------------------------------------------------------------- window state

struct TMeteoPrzelaczniki {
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

extern Guarded<TMeteoPrzelaczniki> MeteoPrzelaczniki;

// Takes the operator's values, the live display's check boxes and the
// smoothing controls from the settings store (main thread, after the
// settings were read and whenever those controls change).
void MeteoPrzelacznikiZUstawien(const TUstawienia& u);

// ---------------------------------------------------------------- displays

enum class TMeteoKolor { Bez, Czarny, Szary };  // Szary: RGB 128, 128, 128

struct TMeteoEtykieta {
    QString Nazwa;  // the label's objectName
    QString Tekst;
    TMeteoKolor Kolor = TMeteoKolor::Bez;  // Bez: the font is left as it is
};

struct TMeteoObrazek {
    QString Nazwa;  // "Syg0".."Syg3", "Bat0".."Bat3"
    QString Zasob;  // PNG resource "syg0".."syg4", "bat0".."bat4"
};

struct TMeteoWyswietlanie {
    std::vector<TMeteoObrazek> Obrazki;   // only pictures whose level changed
    std::vector<TMeteoEtykieta> Etykiety;
};

// Called on the weather thread. An implementation queues the work to the
// main thread; if it waits for the main thread instead, stop the thread from
// the main thread only through OdczytMeteoOn / OdczytMeteoZatrzymaj, which
// keep the main thread's events flowing while they wait.
class IMeteoSink {
public:
    virtual ~IMeteoSink() = default;
    // SerwisMeteoReadLabel shown (a sample came) or hidden (none for 500 ms).
    virtual void WyswietlMeteoIndicator(bool widoczny) {}
    // Service weather tab: the raw values in decimal and hexadecimal.
    virtual void WyswietlMeteoSerwis(const std::vector<TMeteoEtykieta>& etykiety) {}
    // Service weather tab: the converted values with their font colours.
    virtual void WyswietlMeteoRzeczywisteSerwis(const std::vector<TMeteoEtykieta>& etykiety) {}
    // Live display: sensor pictures and value labels.
    virtual void WyswietlMeteoRzeczywiste(const TMeteoWyswietlanie& w) {}
};

IMeteoSink& noMeteoSink();

// ---------------------------------------------------------------- one sample

using TMeteoWiersz = std::array<std::int32_t, MeteoHistoria>;

struct TMeteoWejscie {
    TMeteoOdczyt Odczyt;
    TMeteoUzytkownik Uzytkownik;
    TMeteoPrzelaczniki Przelaczniki;
    bool SerwisMeteo = false;  // service page with its weather tab on screen
    double Temperatura_Odniesienia = 20.0;
    TTemperatura_Unit Temperatura_Unit = _stC;
    TCisnienie_Unit Cisnienie_Unit = _hPa;
};

struct TMeteoWynik {
    // Raw values after the overrides and the smoothing: temperatures in
    // 0.01 deg C, humidity in %, pressure in 0.1 hPa.
    std::array<std::int32_t, 4> Temperatura_Meteo{};
    std::int32_t Wilgotnosc_Meteo = 0;
    std::int32_t Cisnienie_Meteo = 0;
    // Converted (a substitute outside the valid range for a raw value <= 0).
    std::array<double, 4> Real_Temperatura_Meteo{};
    double Real_Wilgotnosc_Meteo = 0.0;
    double Real_Cisnienie_Meteo = 0.0;
    std::array<bool, 4> TemperaturaOK{};
    bool WilgotnoscOK = false;
    bool CisnienieOK = false;

    // To be published.
    double Temperatura_Powietrza = MeteoTemperaturaZastepcza;
    double Temperatura_Materialu = MeteoTemperaturaZastepcza;
    double Wilgotnosc = MeteoWilgotnoscZastepcza;
    double Cisnienie = MeteoCisnienieZastepcze;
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
    std::vector<TMeteoEtykieta> Serwis;
    std::vector<TMeteoEtykieta> SerwisRzeczywiste;
    TMeteoWyswietlanie Wyswietlanie;
};

class TMeteoPrzetwarzanie {
public:
    // History rows at their start values, no picture shown yet.
    TMeteoPrzetwarzanie();

    TMeteoWynik Krok(const TMeteoWejscie& we);

    // Rows 0..3 the temperatures, 4 humidity, 5 pressure; element 0 newest.
    const std::array<TMeteoWiersz, 6>& Tabela_Meteo() const { return m_tabela; }

    // The value enters the row: shifted in when it lies within
    // czynnik x prog of the newest element, otherwise the row is refilled
    // with it.
    static void UzupelnijTabeleMeteo(TMeteoWiersz& wiersz, std::int32_t wartosc, int czynnik,
                                     std::int32_t prog);
    // Sum of the row / 50 (integer division); the first four elements are
    // always added, later ones only while the sum is not 0.
    static std::int32_t SredniaTabeliMeteo(const TMeteoWiersz& wiersz);
    // Battery level 0..4 of a battery value.
    static int StanBaterii(std::int32_t bateria);
    // Signal level 0..4 of a smoothed signal value.
    static int PoziomSygnaluZ(double usredniony);

private:
    int StanSygnalu(int k, std::int32_t sygnal);

    std::array<TMeteoWiersz, 6> m_tabela{};
    std::array<std::int32_t, 4> m_sygnalBak{};      // Sygnal_Skyvane_bak
    std::array<double, 4> m_sygnalUsred{};          // Sygnal_Skyvane_usred
    std::array<int, 4> m_oldBatteryLevelIndex{};
    std::array<int, 4> m_oldSignalLevelIndex{};
};

// Writes one sample's values into `p`; the extremes move only while
// `pomiar` (a measurement runs): a maximum when the value is >= it, a
// minimum when the value is <= it.
void OpublikujMeteo(TMeteoPublikowane& p, const TMeteoWynik& w, bool pomiar);

// ---------------------------------------------------------------- the thread

// One weather thread. It waits at most 500 ms for Meteo_Event; a wait in vain
// is followed by a 200 ms pause and hides the indicator. A sample is taken
// as a snapshot after the event has been reset, so one arriving during the
// processing wakes the next wait instead of being lost. Errors of one cycle
// are counted and the loop goes on.
class TOdczytMeteoThread {
public:
    // Null `state` / `event`: headState() and Meteo_Event.
    explicit TOdczytMeteoThread(std::shared_ptr<IMeteoSink> sink = {}, THeadState* state = nullptr,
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

    std::uint64_t probki() const { return m_probki.load(); }    // samples processed
    std::uint64_t przerwy() const { return m_przerwy.load(); }  // waits in vain
    std::uint64_t wyjatki() const { return m_wyjatki.load(); }  // exceptions caught

private:
    void Execute(std::stop_token st);
    bool CzekajNaProbke(const std::stop_token& st);
    void Spij(const std::stop_token& st, int ms);
    void Probka();

    std::shared_ptr<IMeteoSink> m_sink;
    THeadState& m_state;
    TManualResetEvent& m_event;
    TMeteoPrzetwarzanie m_przetwarzanie;
    std::mutex m_spijMx;
    std::condition_variable_any m_spijCv;
    std::atomic<std::uint64_t> m_probki{0};
    std::atomic<std::uint64_t> m_przerwy{0};
    std::atomic<std::uint64_t> m_wyjatki{0};
    WorkerSlot m_slot;  // last: the loop ends before the members above go
};

// The program's weather thread. The sink is taken by the next OdczytMeteoOn.
void setMeteoSink(std::shared_ptr<IMeteoSink> sink);
// Starts the thread unless one runs; a thread still ending is waited for
// first, so an Off followed at once by an On leaves a thread running. False
// when it cannot be started.
bool OdczytMeteoOn();
// Asks the thread to end without waiting; true also without a thread, false
// only on an error.
bool OdczytMeteoOff();
// Stops the thread and waits for it (program end); false on an error.
bool OdczytMeteoZatrzymaj();
// A thread runs and has not been asked to end.
bool OdczytMeteoDziala();

} // namespace zyl
