#pragma once
// Program-wide state shared by every page, thread and dialog.
//
// One writer per variable. Scalars that a worker thread (frame reader, signal
// thread, start-up thread, accessory readers) writes, or that such a thread
// reads while the main thread writes them, are std::atomic; arrays written by
// the frame reader sit in a Guarded holder. Everything else is touched by the
// main thread only and is plain.
//
// Objects of later layers (log file, rotary device, accessory links and their
// reader threads, continuous-test configurations and results, off-axis
// generator, service objects, sniffer files) are declared by those layers.

#include "core/enums.h"
#include "core/geometry_types.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <array>
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace zyl {

// A value shared between threads, read and written whole under a lock.
template <class T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T v) : value_(std::move(v)) {}
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    // A copy of the whole value (consistent: never half old, half new).
    T get() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return value_;
    }
    void set(T v)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        value_ = std::move(v);
    }
    // Runs f(value) under the lock: several changes that belong together.
    template <class F>
    decltype(auto) update(F&& f)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::forward<F>(f)(value_);
    }
    // One element of an array value; an index out of range reads a default
    // element and is not written.
    template <class I>
    auto at(I i) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        using E = std::decay_t<decltype(value_[0])>;
        return inRange(i) ? value_[std::size_t(i)] : E{};
    }
    template <class I, class E>
    bool setAt(I i, E v)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!inRange(i))
            return false;
        value_[std::size_t(i)] = v;
        return true;
    }

private:
    template <class I>
    bool inRange(I i) const
    {
        static_assert(std::is_integral_v<I>);
        if constexpr (std::is_signed_v<I>) {
            if (i < 0)
                return false;
        }
        return static_cast<std::make_unsigned_t<I>>(i) < value_.size();
    }

    mutable std::mutex mutex_;
    T value_{};
};

// True while the dialog held in `p` lives; false for none or a freed one.
// Dialogs are held in QPointer, which becomes null when the object is deleted.
template <class T>
bool Is_Form(const QPointer<T>& p)
{
    return !p.isNull();
}

// `text` with every character other than 0-9, A-Z, a-z and '_' replaced by
// '_' (same length in UTF-16 units: a character outside the BMP gives "__").
QString RemoveSpecChar(const QString& text);

// ---------------------------------------------------------------- sizes
inline constexpr int DynamicBufferSize = 160667;    // indices 0..160666
inline constexpr int Dynamic3DBufferSize = 160567; // indices 0..160566
inline constexpr int DaneKalibracjaSize = 336;     // indices 0..335
inline constexpr int DaneKalibracjaOkSize = 43;    // indices 0..42

// Transverse X/Y sample of a 3D dynamic recording.
struct TDynamic3DSample {
    double X = 0.0;
    double Y = 0.0;
    // False for a frame that carried no transverse values: its slot repeats
    // the last valid point (the DP3D analysis keeps one point per four
    // distance samples), and a test that must not count it can skip it.
    bool valid = true;
};

using TBufor_Dynamic = std::array<std::int64_t, DynamicBufferSize>;
using TDynamic3DBuffer = std::array<TDynamic3DSample, Dynamic3DBufferSize>;

// ---------------------------------------------------------------- program and language
extern QString Katalog_Glowny;     // working folder, with a trailing '/'
extern QString Jezyk_ID;           // "en"
extern QString SciezkaDoLogo;
extern QString Nazwa_Urzadzenia;
extern std::atomic<bool> Is_Symulacja;
extern std::atomic<bool> Is_System;  // start-up and signal threads write it
extern std::int32_t clLightGray;     // 0x00DDDDDD
extern bool checkForUpdate;
extern QString urlUpdate;
extern QString squarenessOpenPath;

// ---------------------------------------------------------------- measurement selection
// Number of the page on screen; selects every page dispatch and the stream
// layout of the run model. Written by the main thread, read by workers.
extern std::atomic<int> activePageMeasurementIndex;
extern std::atomic<bool> Is_Pomiar_Start;
extern std::atomic<TTyp_Pomiar> Typ_Pomiar;          // _dystans
extern std::atomic<TOs_Pomiar> Os_Pomiar;            // _os_X
extern std::atomic<TTyp_Pomiar_3D> Typ_Pomiar_3D;    // _none
extern TOs_Pomiar MPS_os;                            // _os_X
extern std::atomic<bool> Is_Rotary_Pomiar;
// Positioning with straightness: runs carry the transverse point lists.
extern std::atomic<bool> Pozycjonowanie_Pozycjonowanie_Prostoliniowosc;
extern std::atomic<bool> PozycjonowaniePonownaKorekcjaWartosci;
extern TTyp_Pomiar_Rownoleglosc typ_pomiaru_rownoleglosc;  // _brak
extern bool rownoleglosc;
extern std::atomic<bool> Is_cyrkulacja;
extern std::atomic<bool> DynamicStraightness;
extern bool NewMeasurement;        // true
extern std::int32_t deadpath;
extern std::int32_t deadpathsign;
extern std::atomic<TTyp_Komunikat> Typ_Komunikat;    // _error_polaczenie
extern std::atomic<bool> Stabilizacja_warning;
extern bool is_komunikat_visible;
extern std::int32_t prostoliniowosc_domierzany_punkt;  // -1

// ---------------------------------------------------------------- display settings
extern std::atomic<std::uint8_t> Usrednianie;    // 0
extern std::atomic<std::uint8_t> Usrednianie3D;  // 5
// Extended display precision (settings key Extended_Precision).
extern std::atomic<bool> Rozszerzona_Precyzja;
extern bool noref;                                // true
extern std::atomic<std::int32_t> Zakres_Wskaznik_Min;  // 0
extern std::atomic<std::int32_t> Zakres_Wskaznik_Max;  // 1
extern std::atomic<std::int32_t> DPDisplaySign;        // 1
extern std::atomic<std::int32_t> DP3DDisplaySign;      // 1

// ---------------------------------------------------------------- head readings and link counters
// Written by the frame reader of the head link. The head's identity and
// calibration live in the head state object (link/headstate.h); these are
// live readings (beam position and power, signal quality, speed mode) and
// the link's own counters.
extern std::atomic<std::int32_t> XY_X;
extern std::atomic<std::int32_t> XY_Y;
extern std::atomic<std::int32_t> XY_Delta_X;  // 1000
extern std::atomic<std::int32_t> XY_Delta_Y;  // 2000
extern std::atomic<std::int32_t> XY_Moc_X;    // 25
extern std::atomic<std::int32_t> XY_Moc_Y;    // 25
extern std::atomic<bool> superSpeedEnabled;
extern Guarded<TSignalQuality3D> SignalQuality3D;
extern std::atomic<std::int32_t> CRCError;
extern std::atomic<std::uint32_t> skyvane_reconnect_time;
extern std::atomic<bool> skyvane_reconnect_status;

// ---------------------------------------------------------------- frame sniffer and signal recording
// Filters are read by the frame sender and reader threads.
extern std::atomic<bool> SniffMonitor;              // false
extern std::atomic<bool> SniffZapis;                // true
extern std::atomic<bool> SniffAutoStart;            // false
extern std::atomic<bool> SniffFiltrWyslane;         // true
extern std::atomic<bool> SniffFiltrOdebrane;        // true
extern std::atomic<bool> SniffFiltrADC;             // true
extern std::atomic<bool> SniffFiltrDSP;             // true
extern std::atomic<bool> SniffFiltrSYS;             // true
extern std::atomic<bool> SniffFiltrDane;            // false
extern std::atomic<bool> SniffFiltrCRC;             // false
extern std::atomic<bool> SniffFiltrRamkaPowitalna;  // false
extern std::atomic<bool> Nagrywaj;                  // false

// ---------------------------------------------------------------- straightness, flatness, squareness
extern TStraightnessDistanceCoordinate StraightnessDistanceCoordinate;
extern std::atomic<std::int32_t> ProstoliniowoscTypKorekty;    // 0
extern std::atomic<std::int32_t> ProstoliniowoscZnakKorekrty;  // 1
extern bool ProstoliniowoscPierwszeUruchomienie;               // true
extern TStraightnessCalibrationSign ProstoliniowoscCalibrationSign;  // _scs_undefined
extern bool PierwszeUruchomienieProstoliniowosciKatowe;        // true
extern bool PierwszeUruchomienieProstoliniowosciWollaston;     // true
extern std::int32_t ProstoliniowoscMetodaZaliczaniaPunktow;    // 0
extern std::int32_t ProstoliniowoscOdliczanie;                 // 0
extern std::int32_t ProstoliniowoscCzasUsredeniania3D;         // 3
extern std::int32_t Prostoliniowosc_Liczba_Cykl;                // runs of a straightness test (1)
extern std::atomic<TStraightness3DAvg> straightness3DAvg;      // _s3d_avg_normal
extern std::atomic<bool> measurement3DWithInterferometer;      // true
extern std::atomic<bool> WlaczUsrednianie3D;                   // true
extern std::atomic<double> usredniana_wartosc_x_3d;
extern std::atomic<double> usredniana_wartosc_y_3d;
extern std::atomic<double> usrednianie_x_3d;
extern std::atomic<double> usrednianie_y_3d;
extern std::atomic<bool> Flaga_Przerwanej_Wiazki_Prost_3D;
extern double wspOptykiQV1ZPomiaru;
extern double old_dlugosc_podstawki;
extern double old_dlugosc_podstawki_wczytaj_plik;
extern std::int32_t PunktX0;
extern std::int32_t PunktX1;
extern std::int32_t PunktY0;
extern std::int32_t PunktY1;
extern double MinimumZone;
extern QList<double> FlatnessReportListXValues;
extern QList<double> FlatnessReportListYValues;
extern QList<QList<double>> FlatnessReportTable;

// ---------------------------------------------------------------- electronic level
extern std::atomic<bool> IsTiltorConnected;
extern std::atomic<bool> IsTiltorMeasurement;
extern std::atomic<double> TiltorAngleInSek;  // written by the level's reader thread
extern std::atomic<bool> TiltorError;

// ---------------------------------------------------------------- rotary device and rotary axes
extern std::atomic<bool> Is_Rotary_Kalibracja;
extern std::atomic<double> wartosc_kalibracja;
extern std::atomic<double> wartosc_r;  // 30.0
extern std::atomic<double> wartosc_b;
extern std::atomic<double> wartoscKata;
extern std::atomic<double> wartoscKata2;
extern std::atomic<double> poziomSygnaluBrisk;
extern std::atomic<std::int32_t> briskLagTest;
extern TOffAxisParameters OffAxisParameters;

// ---------------------------------------------------------------- dynamic and FFT recordings
extern std::atomic<TTyp_Dynamic> DynamicWyswietlanie;  // _dynamic_dystans
extern std::atomic<TSampleRate> SampleRate;            // _1kHz
extern std::atomic<double> poprzednia_wartosc;
extern std::atomic<double> sample_wartosc;
extern std::atomic<std::int32_t> wartosc_osx;
extern std::atomic<bool> dynamic_przegladanie_wynikow;
extern std::atomic<bool> dynamic_typ_polaczenia;
extern std::atomic<double> OldDynamicMartwyCzas;
// Hand-over flags of the dynamic buffers between the frame reader and the
// signal thread; they govern every access to the two buffers below.
extern std::atomic<bool> analiza_ramki_dynamic;  // true
extern std::atomic<bool> analiza_danych_dynamic; // false
extern TBufor_Dynamic Read_Bufor_Dynamic;
extern std::atomic<std::int32_t> Read_Index_Dynamic;
extern std::atomic<std::int32_t> Read_Event_Dynamic;
extern TDynamic3DBuffer Dynamic3DBuffer;
extern std::atomic<std::int32_t> ReadIndexDynamic3D;

// ---------------------------------------------------------------- continuous tests
extern std::atomic<bool> DPErrorIsToHigh;
extern std::atomic<double> DP3DX;
extern std::atomic<double> DP3DY;

// ---------------------------------------------------------------- three-axis (MPS) chart
// [point of axis 1][point of axis 2][point of axis 3]
extern std::vector<std::vector<std::vector<TPoint3d>>> wspolrzedneMPS1;
extern std::vector<std::vector<std::vector<TPoint3d>>> wspolrzedneMPS2;
extern double px;
extern double py;
extern double pz;

// ---------------------------------------------------------------- service
extern bool XYZOptykaKalibracjaTest;  // true

} // namespace zyl
