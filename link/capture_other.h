#pragma once
// Point capture of the velocity, straightness, vibration (FFT), dynamic and
// continuous (DP, DC, DP3D) pages.
//
// Each step runs on the main thread, one call per converted sample in the
// order the samples came (the signal thread's batches). It reads the thread's current value or the
// high-rate sample buffers the frame reader fills, hands samples and points
// to its page through the small interfaces below and ends the measurement
// itself where its rules say so. The pages implement the interfaces.
//
// Capture states (TPomiar_Akcja) used as step numbers: 1 _pomiar_start,
// 5 _wjazd_w_okno, 6 _zaliczenie_punktu, 7 _detekcja_ruchu, 8 _wyjazd_z_okna,
// 9 _zalicz_punkt_zdalnie.

#include "core/enums.h"
#include "link/captureservices.h"
#include "link/clock.h"
#include "link/signalthread.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zyl {

// "Too many points" with the limit shown.
QString TooManyPointsText(int limit);

// ---------------------------------------------------------------- velocity (page 6)
class IVelocityCaptureView {
public:
    virtual ~IVelocityCaptureView() = default;
    virtual void PomiarPredkoscDodajPunkt(int n, double wartosc) = 0;  // mm/s
    virtual void WykresPredkoscDodajPunkt(int n) = 0;
    virtual void PredkoscStop() = 0;
};

class TVelocityCapture : public ICaptureStep {
public:
    // Samples stored at most; the message shows one more.
    static constexpr int MaxSampleCount = 5999;

    explicit TVelocityCapture(IVelocityCaptureView& strona, TCaptureCommon wspolne = {})
        : m_capturePage(strona), m_common(std::move(wspolne)) {}
    void StepTick(TMeasurementState& s) override;
    // A velocity is the same whatever the zero: the run records from its
    // start, the zeroing's countdown included.
    bool ReadsZeroedDistance() const override { return false; }

private:
    IVelocityCaptureView& m_capturePage;
    TCaptureCommon m_common;
};

// ---------------------------------------------------------------- straightness (page 7)
class IStraightnessCaptureView {
public:
    virtual ~IStraightnessCaptureView() = default;

    // --- state read
    virtual TProstoliniowosc_Metoda Method() const = 0;
    virtual bool ManualAccept() const = 0;        // MAN
    virtual bool AutomaticAccept() const = 0;  // AUT
    virtual bool QuickAccept() const = 0;       // CheckBox1
    virtual int Cykl_Wyswietlany() const = 0;
    virtual bool Is_Mapa_Plaskosci() const = 0;
    virtual double CzasPostoju() const = 0;           // dwell time, seconds
    // Vibration band of the 3D method (mm): the reading must leave it
    // before the next automatic point.
    virtual double Prostoliniowosc_Punkt_Drgania() const = 0;
    // Consecutive readings within that band that make the machine at rest
    // (a 3D point taken by hand stands where the machine came to rest).
    virtual int Prostoliniowosc_Punkt_Liczba_Sprawdzen() const = 0;
    // Foot length of the angular optics (mm): an angle read over it is a
    // height, which the band above measures.
    virtual double Dlugosc_Podstawka() const = 0;

    // --- the dwell countdown (MikroSekunda_Licznik, 100 ms ticks)
    virtual int MikroSekunda_Licznik() const = 0;
    virtual void SetMicrosecondCounter(int v) = 0;
    virtual void StartMicrosecondTimer() = 0;
    virtual void StopMicrosecondTimer() = 0;
    // The dwell bar: maximum and position; its maximum as shown now.
    virtual void DwellBar(int maksimum, int pozycja) = 0;
    virtual void DwellBarPosition(int pozycja) = 0;
    virtual int DwellBarMaximum() const = 0;
    virtual void DwellBarVisible(bool widoczny) = 0;
    virtual void AveragingLabel(bool widoczna) = 0;
    virtual void AcceptButtonVisible(bool widoczny) = 0;

    // --- store, chart, statistics
    virtual void PomiarProstoliniowoscDodajPunkt(int c, int n, double wartosc, double x, double y) = 0;
    virtual void WykresProstoliniowoscDodajPunkt(int c, int n) = 0;
    virtual void WykresProstoliniowoscWyswietlanieTytul(int c, int n) = 0;
    virtual void WykresProstoliniowoscWyswietl(int c, bool flag) = 0;
    // Copies Cykl into ProstoliniowoscNrPunktu.
    virtual void CopyPointNumber() = 0;
    // May throw; the capture ignores it.
    virtual void ProstoliniowoscStatystyka(int c) = 0;
    virtual void ProstoliniowoscStop() = 0;

    // --- display
    virtual void ProstoliniowoscWyswietlKomunikat(const QString& tekst) = 0;
};

class TStraightnessCapture : public ICaptureStep {
public:
    static constexpr int MaxPointNumber = 9999;

    explicit TStraightnessCapture(IStraightnessCaptureView& strona, TCaptureCommon wspolne = {})
        : m_capturePage(strona), m_common(std::move(wspolne)) {}
    // The 3D method or the angular/Wollaston/pitch one, by the page's method.
    void StepTick(TMeasurementState& s) override;

    void PomiarProstoliniowosc_Katowa_Wollaston(TMeasurementState& s);
    void PomiarProstoliniowosc_3D(TMeasurementState& s);
    void PomiarProstoliniowoscWyswietlKomunikat(int n);

private:
    void RestartStandstill3D(bool timer);
    // The averaging of the transverse readings starts once the settle part
    // of the dwell has run out.
    void StartAveraging3D(const TMeasurementState& s);
    // `pozycja`: where the point stands along the axis (mm).
    void Accept3D(TMeasurementState& s, double pozycja, double X, double Y, bool szybko);
    void AfterPoint();
    bool PointsEnd(TMeasurementState& s);
    // A trigger that comes between two points (the pause after a point, the
    // next point's preparation) or with the run's first sample (the accept
    // pressed at once after Start) is kept for the next point: the accept
    // button is on screen then, and a press dropped there would give the
    // next press the point meant for this place.
    void HoldTrigger(TMeasurementState& s, TPomiar_Akcja stanPrzed, bool wyzwolony, bool reczne);
    // The tick's start, HoldTrigger's other half: a run starting drops a
    // trigger held from before; one held for the point now due is handed to
    // it, unless `pointTakesTrigger` is false (a point the run takes by
    // itself, which leaves the trigger held for the next). The state the tick
    // starts in and whether a trigger is there are what HoldTrigger needs at
    // its end.
    struct TTickStart {
        TPomiar_Akcja stanPrzed;
        bool wyzwolony;
    };
    TTickStart TakeHeldTrigger(TMeasurementState& s, bool pointTakesTrigger);
    // The vibration band in the unit of the angular methods' reading: a
    // Wollaston deviation is a length, an angle the height it makes over
    // the foot.
    double AngularPressBand() const;
    // A press the run does not take (it takes its points by itself) is
    // refused with its reason on the message line.
    void RefuseUnderTimedAcceptance(const TMeasurementState& s, bool reczne);

    IStraightnessCaptureView& m_capturePage;
    TCaptureCommon m_common;
    bool m_quick = false;
    bool m_triggerHeld = false;
    bool m_averaging = false;  // the averaging of the current dwell has started
    // A 3D point taken by hand: where the machine rests after the trigger
    // and its transverse readings at the last reading there.
    // The angular methods feed it every sample: a press takes its point
    // once the reading stands there.
    TStandstill m_rest;
    bool m_placed = false;
    double m_placeX = 0.0, m_placeY = 0.0;
    // Presses refused while the 3D point now taken waited for its place.
    int m_refused = 0;
};

// ---------------------------------------------------------------- FFT (page 11)
class IFftCaptureView {
public:
    virtual ~IFftCaptureView() = default;
    virtual TFFT_Metoda FFT_Metoda() const = 0;
    virtual int FFT_Pojedynczy_Liczba_Probek() const = 0;  // exponents
    virtual int FFT_Ciagly_Liczba_Probek() const = 0;
    virtual bool Is_cyrkulacja() const = 0;

    virtual void SampleCountBar(int maksimum, int pozycja) = 0;
    virtual void SampleCountBarPosition(int pozycja) = 0;
    virtual void PomiarFFTKasuj() = 0;
    virtual void PomiarFFTDodajPunkt(int n, double dystans, double predkosc, double przyspieszenie) = 0;
    virtual void PomiarFFTUsunPunktyOdKonca(int liczba) = 0;
    virtual void WykresFFTDodajPunkt(int n) = 0;
    virtual void WykresFFTWyswietl(bool a, bool b) = 0;
    virtual void FFTStop() = 0;
};

// Distance, velocity and acceleration of a block of raw samples (1e-10 m
// each) taken at `czestotliwosc` samples per second: mm, mm/s, m/s².
struct TFftSamples {
    std::vector<double> d, v, a;
};
TFftSamples ComputeFftBlock(const std::vector<std::int64_t>& surowe, double czestotliwosc);
// The same into `w`, whose arrays are kept: blocks in a row reuse them.
void ComputeFftBlockInto(std::span<const std::int64_t> surowe, double czestotliwosc, TFftSamples& w);

// The air wavelength for the circularity mode, nanometres.
double CirculationWavelength();

class TFftCapture : public ICaptureStep {
public:
    // Samples at rest in a row after which a circle side is complete.
    static constexpr int RestSampleCount = 2000;
    static constexpr double PasmoSpoczynku = 0.1;  // mm

    explicit TFftCapture(IFftCaptureView& strona, TCaptureCommon wspolne = {})
        : m_capturePage(strona), m_common(std::move(wspolne)) {}
    void StepTick(TMeasurementState& s) override;

    // Block length of the current method and link.
    int BlockLength() const;
    static double Frequency();

    // Circularity state, for the page and tests.
    bool StronaPomiaru() const { return m_page2; }
    int NrPunktuCyrkulacji() const { return m_pointNumber; }

private:
    void Spectrum(TMeasurementState& s);
    void Circulation(TMeasurementState& s);
    // Displacement (mm) at buffer index i; the running sum includes each
    // index once.
    double Shift(std::int32_t i, double lambda);

    IFftCaptureView& m_capturePage;
    TCaptureCommon m_common;
    int m_N = 0;
    std::vector<std::int64_t> m_waiting;  // samples taken, not yet in a block
    TFftSamples m_block;                  // the last block converted; its arrays are reused
    std::int32_t m_pos = 0;                  // next buffer index to take

    // circularity
    bool m_page2 = false;                // the second side of the circle
    int m_pointNumber = 0;               // the next point's index
    std::int32_t PoczatekBufora = 0;     // the next buffer index to process
    std::int32_t m_sumUntil = 0;       // indices summed so far
    double dystans_temp = 0.0;           // the running sum (metres)
    double m_alignmentShift = 0.0;
    int LiczbaPunktowDoUsuniecia = 0;    // samples at rest in a row
    bool m_interval = false;
};

// ---------------------------------------------------------------- dynamic buffers
// Takes what the frame reader has stored under the buffer's lock and
// restarts the buffer there, so that nothing arriving meanwhile is lost.
// Fewer than `minimum` waiting samples (or pairs) are left for the next call.
struct TDynamicSamplesTaken {
    std::vector<std::int64_t> probki;
    std::vector<TDynamic3DSample> xy;
    bool has3D = false;  // xy holds a taken batch
};
TDynamicSamplesTaken TakeDynamic(bool z3D, int minimum = 10);

// ---------------------------------------------------------------- dynamic (page 15)
class IDynamicCaptureView {
public:
    virtual ~IDynamicCaptureView() = default;
    virtual int Dynamic_Liczba_Probek() const = 0;
    virtual void SampleCountBar(int maksimum, int pozycja) = 0;
    virtual void SampleCountBarPosition(int pozycja) = 0;
    virtual void PomiarDynamicKasuj() = 0;
    virtual void PomiarDynamicDodajPunkt(int n, double wartosc) = 0;
    virtual void WykresDynamicWyswietl(bool flag) = 0;
    virtual void DynamicStop() = 0;
};

class TDynamicCapture : public ICaptureStep {
public:
    explicit TDynamicCapture(IDynamicCaptureView& strona, TCaptureCommon wspolne = {})
        : m_capturePage(strona), m_common(std::move(wspolne)) {}
    void StepTick(TMeasurementState& s) override;

private:
    IDynamicCaptureView& m_capturePage;
    TCaptureCommon m_common;
    int m_N = 0;
    int m_captureNumber = 0;
    bool m_koniec = false;
};

// ---------------------------------------------------------------- continuous tests (pages 16-18)
enum class TContinuousTestKind { DP, DC, DP3D };

class IContinuousCaptureView {
public:
    virtual ~IContinuousCaptureView() = default;
    virtual void Clear() = 0;                        // the page's run emptied
    virtual void AddPoint(double wartosc) = 0;       // one reading appended to the run
    virtual void AddXYPoint(double x, double y) = 0; // one transverse pair appended
    virtual void Stop() = 0;                         // the capture has ended
};

class TContinuousCapture : public ICaptureStep {
public:
    static constexpr double NoMotion = 4294967295.0;
    static constexpr double MotionVelocity = 10.0;   // mm/min
    static constexpr double StandstillMs = 5000.0;

    TContinuousCapture(TContinuousTestKind test, IContinuousCaptureView& strona, TCaptureCommon wspolne = {})
        : m_test(test), m_capturePage(strona), m_common(std::move(wspolne)) {}
    void StepTick(TMeasurementState& s) override;

private:
    TContinuousTestKind m_test;
    IContinuousCaptureView& m_capturePage;
    TCaptureCommon m_common;
    bool m_koniec = false;
};

} // namespace zyl
