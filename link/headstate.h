#pragma once
// The head's live state as the frame reader leaves it: the status word, the
// latest measurement and weather samples, the FFT sample buffer, the service
// values of the main processor, the operator's weather values held in the
// head, and the head's identity and calibration. Values the frame reader also
// keeps in core/global.h (live beam position, signal quality, link counters,
// dynamic buffers ...) stay there.
//
// Samples are handed to waiting threads as snapshots: the reader thread
// publishes a whole record under a lock, bumps its sequence number, and only
// then sets the event; a waiter takes snapshot() after the event and can tell
// from the sequence number whether anything new arrived.
//
// Sample buffer hand-over (FFT buffer here, dynamic buffers of core/global.h
// through dynamicHandOver()):
//  - The frame reader decodes a frame's samples into a local batch and appends
//    the batch under the buffer's lock; the index is published (release) only
//    after every sample of the batch is in place.
//  - Samples below an index read with index() (acquire) are complete and do
//    not change until the next reset: a reader may read them without the lock.
//  - read(f) runs f under the lock with a consistent view (samples and
//    indices of one moment); keep f short, the frame reader waits meanwhile.
//  - reset() restarts filling from index 0; it takes the lock, so it never
//    interleaves with a batch being stored.

#include "core/global.h"

#include <QtCore/QDate>

#include <array>
#include <optional>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>
#include <type_traits>
#include <algorithm>
#include <span>

namespace zyl {

// Operator weather value not set.
inline constexpr std::int32_t WeatherNotSet = 1234567;
// Samples skipped after a zeroing of the display.
inline constexpr std::int32_t ZeroingSampleCount = 30;

// FFT buffer: indices 0..2,199,998. A frame stores only while the index is
// below its limit, so a whole frame always fits.
inline constexpr std::int32_t FftBufferSize = 2199999;
inline constexpr std::int32_t FFTLimit4 = 2199994;   // frames of 4 samples
inline constexpr std::int32_t FFTLimit40 = 2199958;  // blocks of 40 samples
inline constexpr std::int32_t FftPacingThreshold = 255;
// Dynamic buffers: stores only while the index is below DynamicLimit; a full
// buffer is marked by the index DynamicFull.
inline constexpr std::int32_t DynamicLimit = 160565;
inline constexpr std::int32_t DynamicFull = 160566;
inline constexpr std::int32_t DynamicPacingThreshold = 9;

// One measurement sample as the signal thread sees it.
struct TSygnal_Pomiarowy {
    double Wartosc = 0.0;        // distance in the head's counts
    std::int32_t Typ = 0;        // command of the frame that carried it
    std::int32_t Poziom = 0;     // signal level byte
    double DPDistanceValue = 0.0;
    double DPOldDistanceValue = 0.0;
    std::int32_t LaserSyncCounter = 0;  // not written by the frame reader
};

// The latest sample together with the status word that came with it.
struct TMeasurementReading {
    TSygnal_Pomiarowy sygnal;
    std::int32_t flaga = 0;
    // Set by the status reply to the keep-alive request: it brings the
    // status word and the level, not a new reading.
    bool statusOnly = false;
    // Samples still to skip after a zeroing once this one was counted
    // (Zerowanie_Licznik as it came).
    std::int32_t zerowanie = 0;
    // The zeroings asked for before it came (THeadState::ZeroingSerial): a
    // sample with the serial of the latest zeroing came after it.
    std::uint32_t zeroingSerial = 0;
};

// Raw weather-station values, converted by the weather-station thread.
struct TWeatherReading {
    std::array<std::int32_t, 4> IORead_Temperatura{};
    std::int32_t IORead_Wilgotnosc = 0;  // channel 0 only
    std::int32_t IORead_Cisnienie = 0;
    std::array<std::int32_t, 4> IORead_Batt{};
    std::array<std::int32_t, 4> IORead_Syg{};
};

// Operator weather values held in the head; WeatherNotSet = not set.
struct TOperatorWeather {
    std::array<std::int32_t, 4> User_Temperatura_Meteo{WeatherNotSet, WeatherNotSet,
                                                       WeatherNotSet, WeatherNotSet};
    std::int32_t User_Cisnienie_Meteo = WeatherNotSet;
    std::int32_t User_Wilgotnosc_Meteo = WeatherNotSet;
};

// Calibration dates read from the head (an invalid date arrives as 1 Jan 2013).
struct TCalibrationDates {
    QDate data_kalibracji_lasera;
    QDate data_nastepnej_kalibracji_lasera;
    QDate data_kalibracji_czujnikow;
    QDate data_nastepnej_kalibracji_czujnikow;
};

// A record written whole by one thread and read whole by others. With
// `Kept` above 0 it also keeps its last `Kept` versions, so a reader that
// comes late still gets each record published since it last looked.
template <class T, std::size_t Kept = 0>
class TSnapshotCell {
public:
    struct Snapshot {
        T value{};
        std::uint64_t seq = 0;  // number of publishes so far
    };

    Snapshot snapshot() const
    {
        std::lock_guard lk(m_mx);
        return {m_value, m_seq};
    }
    T get() const
    {
        std::lock_guard lk(m_mx);
        return m_value;
    }
    std::uint64_t seq() const
    {
        std::lock_guard lk(m_mx);
        return m_seq;
    }
    // f(T&) changes the record; the sequence number rises once.
    template <class F>
    void publish(F&& f)
    {
        std::lock_guard lk(m_mx);
        f(m_value);
        ++m_seq;
        keep();
    }
    void clear()
    {
        std::lock_guard lk(m_mx);
        m_value = T{};
        ++m_seq;
        keep();
    }
    // The versions published after the one numbered `after`, oldest first,
    // into `out` (cleared first); the number of them no longer kept (more
    // than `Kept` came since) is returned. The last one is snapshot().
    std::uint64_t since(std::uint64_t after, std::vector<Snapshot>& out) const
        requires(Kept > 0)
    {
        out.clear();
        std::lock_guard lk(m_mx);
        if (after >= m_seq)
            return 0;
        const std::uint64_t nowe = m_seq - after;
        const std::uint64_t n = std::min<std::uint64_t>(nowe, Kept);
        for (std::uint64_t q = m_seq - n + 1; q <= m_seq; ++q)
            out.push_back(m_kept[std::size_t(q % Kept)]);
        return nowe - n;
    }

private:
    void keep()
    {
        if constexpr (Kept > 0)
            m_kept[std::size_t(m_seq % Kept)] = {m_value, m_seq};
    }
    struct Empty {};
    mutable std::mutex m_mx;
    T m_value{};
    std::uint64_t m_seq = 0;
    [[no_unique_address]] std::conditional_t<(Kept > 0), std::array<Snapshot, Kept>, Empty> m_kept{};
};

// What one append did: whether the batch was stored, and whether the pacing
// counter says the waiting threads are due to be woken.
struct TAppendResult {
    bool zapisane = false;
    bool wakeWaiters = false;
};

// The FFT samples the frame reader stores and the capture takes: the samples,
// the index of the next free one and the pacing that wakes a waiting reader.
class TFFTBuffer {
public:
    TFFTBuffer();
    TFFTBuffer(const TFFTBuffer&) = delete;
    TFFTBuffer& operator=(const TFFTBuffer&) = delete;

    // --- reader side
    // Next free index; samples below it are complete.
    std::int32_t index() const { return m_index.load(std::memory_order_acquire); }
    // Sample i, or 0 when i is not below index().
    std::int64_t at(std::int32_t i) const;
    // f(std::span<const int64_t> samples) under the lock.
    template <class F>
    decltype(auto) read(F&& f) const
    {
        std::lock_guard lk(m_mx);
        return f(std::span<const std::int64_t>(m_data.get(), std::size_t(m_index.load())));
    }
    // Copies samples from `from` on into `out` (as many as fit and exist);
    // the number copied.
    std::int32_t copy(std::int32_t from, std::span<std::int64_t> out) const;
    // Appends the samples from `from` on to `out` and, when the buffer holds
    // `resetAt` samples or more, restarts it, both under one lock so no
    // sample stored meanwhile is lost. Returns where the next take starts.
    std::int32_t takeFrom(std::int32_t from, std::vector<std::int64_t>& out, std::int32_t resetAt);
    // Index and pacing counter to 0.
    void reset();
    // A zeroing was asked for: what is stored from here on came after it.
    void markZeroing();
    // The start of a recording: keeps only the samples stored since the
    // latest zeroing (a run's start zeroes, so they are the run's), moved
    // to the front; without a zeroing since the last restart, as reset().
    void restartAtZeroing();
    std::int32_t pacing() const;

    // --- writer side (frame reader only)
    // Stores the batch when the index is below `limit` (and the batch fits),
    // then paces: a counter at FftPacingThreshold or more wakes and restarts,
    // otherwise it rises by the batch's nominal size `krok`.
    TAppendResult append(std::span<const std::int64_t> batch, std::int32_t limit, std::int32_t krok);
    // Continue filling at index i (0..FftBufferSize); other values are refused.
    bool setIndex(std::int32_t i);

private:
    struct FreeDeleter {
        void operator()(std::int64_t* p) const { std::free(p); }
    };
    mutable std::mutex m_mx;
    std::unique_ptr<std::int64_t[], FreeDeleter> m_data;
    std::atomic<std::int32_t> m_index{0};
    std::int32_t m_pacing = 0;
    std::optional<std::int32_t> m_zeroMark;  // the index at the latest zeroing
};

// The dynamic sample buffers of core/global.h (`Read_Bufor_Dynamic`,
// `Read_Index_Dynamic`, `Read_Event_Dynamic`, `Dynamic3DBuffer`,
// `ReadIndexDynamic3D`). Readers that still follow the flag protocol
// (`analiza_danych_dynamic` set while they take samples) are waited for at
// most about 11 ms before each batch; the lock is what makes it sound.
class TDynamicHandOver {
public:
    // --- reader side
    std::int32_t index() const { return Read_Index_Dynamic.load(std::memory_order_acquire); }
    // f(samples, xy) under the lock: the stored samples and 3D points of one
    // moment. When the buffer is full, samples spans up to DynamicFull.
    template <class F>
    decltype(auto) read(F&& f) const
    {
        std::lock_guard lk(m_mx);
        return f(std::span<const std::int64_t>(Read_Bufor_Dynamic.data(),
                                               clampIndex(Read_Index_Dynamic.load(), DynamicBufferSize)),
                 std::span<const TDynamic3DSample>(Dynamic3DBuffer.data(),
                                                   clampIndex(ReadIndexDynamic3D.load(), Dynamic3DBufferSize)));
    }
    // `OdczytRamkaDynamicReset`: both indices and the pacing counter to 0.
    void reset();
    // As the FFT buffer's: the indices of the latest zeroing, and a restart
    // that keeps what was stored since (samples and 3D points alike).
    void markZeroing();
    void restartAtZeroing();

    // --- writer side (frame reader only)
    // Stores the batch while the index is below DynamicLimit; otherwise marks
    // the buffer full (with `mark3D` also the 3D index). `xy` (may be null) is
    // stored as the next 3D point when the batch was stored. A batch of a 3D
    // frame (`mark3D`) without a valid point still takes its 3D slot, with the
    // last valid point of the run ((0, 0) before the first), so that every 3D
    // point stays with its distance samples. Pacing as for FFT with
    // DynamicPacingThreshold.
    TAppendResult append(std::span<const std::int64_t> batch, std::int32_t krok,
                        const TDynamic3DSample* xy, bool mark3D);

private:
    static std::size_t clampIndex(std::int32_t i, std::int32_t size)
    {
        return i <= 0 ? 0 : std::size_t(i < size ? i : size);
    }
    mutable std::mutex m_mx;
    TDynamic3DSample m_last3D{};   // guarded by m_mx
    // The indices (samples, 3D points) at the latest zeroing; guarded by m_mx.
    std::optional<std::pair<std::int32_t, std::int32_t>> m_zeroMark;
};

TDynamicHandOver& dynamicHandOver();

// The head's live state. One instance for the program (headState()); the
// frame reader writes it, the other threads read it.
class THeadState {
public:
    THeadState() = default;
    THeadState(const THeadState&) = delete;
    THeadState& operator=(const THeadState&) = delete;

    // The head's 16-bit status word of the latest sample frame; read it
    // through the predicates of link/status.h. 0 after the frame reader ends.
    std::atomic<std::int32_t> Read_Flaga{0};
    // `Read_Sygnal_Pomiarowy`: the latest sample (Measure_Event follows it),
    // and the ones before it that the signal thread has not taken yet: the
    // reader may decode several frames of one read before that thread wakes.
    static constexpr std::size_t KeptSamples = 1024;
    TSnapshotCell<TMeasurementReading, KeptSamples> Read_Sygnal_Pomiarowy;
    // Samples still to skip after a zeroing: set by the zeroing, counted down
    // by single samples, cleared by high-rate samples.
    std::atomic<std::int32_t> Zerowanie_Licznik{0};
    // Zeroings asked for so far. Every run starts with one, so a sample
    // stamped with the latest serial came after the run's start, whether
    // or not the countdown above is over.
    std::atomic<std::uint32_t> ZeroingSerial{0};
    // Frames since the last velocity reference (frame reader only).
    std::atomic<std::int32_t> DPVelocityRefreshCounter{0};

    // Raw weather sample (Meteo_Event follows it).
    TSnapshotCell<TWeatherReading> Meteo;
    // Operator weather values held in the head.
    Guarded<TOperatorWeather> MeteoUzytkownik;

    // Set by every decoder when a single-value reply (identity, versions,
    // optics parameters ...) has arrived; the start-up thread clears it before
    // a request and polls it. Kept apart from the calibration block's flags
    // so that a reply never marks calibration item 0 as received.
    std::atomic<bool> Dane_Odpowiedz_OK{false};

    // Service values of the main processor.
    std::atomic<std::int32_t> LifeTime{0};  // minutes
    std::atomic<std::int32_t> LiczbaUruchomienSystemu{0};
    Guarded<TCalibrationDates> DatyKalibracji;
    std::atomic<std::int32_t> WyswietlWersjaSystemu_Value{0};
    std::atomic<std::int32_t> WyswietlWersjaBoard_Value{0};
    std::atomic<std::int32_t> WyswietlLaserP{0};
    std::atomic<std::int32_t> WyswietlLaserD{0};
    std::atomic<std::int32_t> WyswietlUstawieniaZYL_Offset1{0};
    std::atomic<std::int32_t> WyswietlUstawieniaZYL_Offset2{0};
    std::atomic<std::int32_t> WyswietlUstawieniaZYL_Amplification1{0};
    std::atomic<std::int32_t> WyswietlUstawieniaZYL_Amplification2{0};

    // Service signal chart: frame counter and repaint step (the service
    // page's track bar sets the step).
    std::atomic<std::int32_t> ZYLOdswiezWykres{0};
    std::atomic<std::int32_t> ZYLOdzwiezWykresStep{10};

    // FFT samples.
    TFFTBuffer FFT;

    // Identity: which head, which converter board and optics, what it can do.
    std::atomic<std::int32_t> Nr_Systemu{0};
    std::atomic<std::int32_t> Nr_ADC{0};
    std::atomic<std::int32_t> Faza_ZYL{0};
    std::atomic<std::int32_t> Skyvane_System_Number{0};
    std::atomic<bool> Is_Dynamic3D_Available{false};
    std::atomic<bool> Is_Absolute3D_Available{false};
    std::atomic<bool> Is_SignalQuality3D_Available{false};
    std::atomic<bool> superSpeedAvailable{false};

    // Calibration: wavelengths, detector offsets, scales and ranges, optics
    // angles, output levels, and the raw calibration block with the flags of
    // the items received so far.
    std::atomic<double> Lambda{632.9912526};   // nm
    std::atomic<double> Lambda2{632.9912526};  // nm
    std::atomic<std::int32_t> XY_Offset_X{0};
    std::atomic<std::int32_t> XY_Offset_Y{0};
    std::atomic<double> XY_Kalibracja_X{1.0};
    std::atomic<double> XY_Kalibracja_Y{1.0};
    std::atomic<std::int32_t> XYZ_G0_min{0};
    std::atomic<std::int32_t> XYZ_G0_max{0};
    std::atomic<std::int32_t> XYZ_G1_min{0};
    std::atomic<std::int32_t> XYZ_G1_max{0};
    std::atomic<std::int32_t> XYZ_G2_min{0};
    std::atomic<std::int32_t> XYZ_G2_max{0};
    std::atomic<double> XYZ_Offset_X{0.0};
    std::atomic<double> XYZ_Offset_Y{0.0};
    std::atomic<double> XYZ_Offset_Z{0.0};
    std::atomic<double> XYZ_Zakres_X{1.0};
    std::atomic<double> XYZ_Zakres_Y{1.0};
    std::atomic<double> XYZ_Zakres_Z{1.0};
    Guarded<std::array<double, 2>> XYZ_Kat;         // degrees
    Guarded<std::array<double, 2>> XYZ_Kat_optyka;  // degrees
    std::atomic<double> OutputStd{1.0};
    std::atomic<double> MidLevel{1.0};
    std::atomic<std::int32_t> OutputStdAQB{1000};
    std::atomic<std::int32_t> OutputStdHysteresis{10};
    Guarded<std::array<std::uint8_t, DaneKalibracjaSize>> Dane_Kalibracja;
    Guarded<std::array<bool, DaneKalibracjaOkSize>> Dane_Kalibracja_OK;

    // The zeroing: the next ZeroingSampleCount single samples are skipped
    // by the steps that read the zeroed distance. The serial first: a sample
    // stamped meanwhile counts as one from before.
    // The high-rate buffers mark where the samples after it begin.
    void Zerowanie();
};

THeadState& headState();

} // namespace zyl
