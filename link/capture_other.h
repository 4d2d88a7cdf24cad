#pragma once
// Point capture of the velocity, straightness, vibration (FFT), dynamic and
// continuous (DP, DC, DP3D) pages.
//
// Each step runs on the main thread while the signal thread waits, one call
// per converted sample. It reads the thread's current value or the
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
#include <vector>

namespace zyl {

// "Too many points" with the limit shown.
QString TekstZaDuzoPunktow(int limit);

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
    static constexpr int MaksLiczbaProbek = 5999;

    explicit TVelocityCapture(IVelocityCaptureView& strona, TCaptureCommon wspolne = {})
        : m_strona(strona), m_wspolne(std::move(wspolne)) {}
    void Krok(TStanPomiaru& s) override;

private:
    IVelocityCaptureView& m_strona;
    TCaptureCommon m_wspolne;
};

// ---------------------------------------------------------------- straightness (page 7)
class IStraightnessCaptureView {
public:
    virtual ~IStraightnessCaptureView() = default;

    // --- state read
    virtual TProstoliniowosc_Metoda Metoda() const = 0;
    virtual bool ReczneZaliczenie() const = 0;        // MAN
    virtual bool AutomatyczneZaliczenie() const = 0;  // AUT
    virtual bool SzybkieZaliczanie() const = 0;       // CheckBox1
    virtual int Cykl_Wyswietlany() const = 0;
    virtual bool Is_Mapa_Plaskosci() const = 0;
    virtual double CzasPostoju() const = 0;           // dwell time, seconds
    // Vibration band of the 3D method (mm): the reading must leave it
    // before the next automatic point.
    virtual double Prostoliniowosc_Punkt_Drgania() const = 0;

    // --- the dwell countdown (MikroSekunda_Licznik, 100 ms ticks)
    virtual int MikroSekunda_Licznik() const = 0;
    virtual void UstawMikroSekunda_Licznik(int v) = 0;
    virtual void StartMikroSekundaTimer() = 0;
    virtual void StopMikroSekundaTimer() = 0;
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
    static constexpr int MaksNumerPunktu = 9999;

    explicit TStraightnessCapture(IStraightnessCaptureView& strona, TCaptureCommon wspolne = {})
        : m_strona(strona), m_wspolne(std::move(wspolne)) {}
    // The 3D method or the angular/Wollaston/pitch one, by the page's method.
    void Krok(TStanPomiaru& s) override;

    void PomiarProstoliniowosc_Katowa_Wollaston(TStanPomiaru& s);
    void PomiarProstoliniowosc_3D(TStanPomiaru& s);
    void PomiarProstoliniowoscWyswietlKomunikat(int n);

private:
    void RestartPostoju3D(bool timer);
    void Zalicz3D(TStanPomiaru& s, double X, double Y, bool szybko);
    void PoPunkcie();
    bool KoniecPunktow(TStanPomiaru& s);

    IStraightnessCaptureView& m_strona;
    TCaptureCommon m_wspolne;
    bool m_szybko = false;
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
struct TFFTProbki {
    std::vector<double> d, v, a;
};
TFFTProbki PrzeliczBlokFFT(const std::vector<std::int64_t>& surowe, double czestotliwosc);

// The air wavelength for the circularity mode, nanometres.
double DlugoscFaliCyrkulacji();

class TFftCapture : public ICaptureStep {
public:
    // Samples at rest in a row after which a circle side is complete.
    static constexpr int LiczbaProbekSpoczynku = 2000;
    static constexpr double PasmoSpoczynku = 0.1;  // mm

    explicit TFftCapture(IFftCaptureView& strona, TCaptureCommon wspolne = {})
        : m_strona(strona), m_wspolne(std::move(wspolne)) {}
    void Krok(TStanPomiaru& s) override;

    // Block length of the current method and link.
    int DlugoscBloku() const;
    static double Czestotliwosc();

    // Circularity state, for the page and tests.
    bool StronaPomiaru() const { return m_strona2; }
    int NrPunktuCyrkulacji() const { return m_nrPunktu; }

private:
    void Widmo(TStanPomiaru& s);
    void Cyrkulacja(TStanPomiaru& s);
    // Displacement (mm) at buffer index i; the running sum includes each
    // index once.
    double Przesuniecie(std::int32_t i, double lambda);

    IFftCaptureView& m_strona;
    TCaptureCommon m_wspolne;
    int m_N = 0;
    std::vector<std::int64_t> m_oczekujace;  // samples taken, not yet in a block
    std::int32_t m_poz = 0;                  // next buffer index to take

    // circularity
    bool m_strona2 = false;          // StronaPomiaru
    int m_nrPunktu = 0;              // NrPunktuCyrkulacji
    std::int32_t m_poczatek = 0;     // PoczatekBufora
    std::int32_t m_sumaDo = 0;       // indices summed so far
    double m_suma = 0.0;             // dystans_temp (metres)
    double m_wyrownanie = 0.0;
    int m_spoczynek = 0;             // LiczbaPunktowDoUsuniecia
    bool m_przedzial = false;
};

// ---------------------------------------------------------------- dynamic buffers
// Takes what the frame reader has stored under the buffer's lock and
// restarts the buffer there, so that nothing arriving meanwhile is lost.
// Fewer than `minimum` waiting samples (or pairs) are left for the next call.
struct TDynamicPobranie {
    std::vector<std::int64_t> probki;
    std::vector<TDynamic3DSample> xy;
    bool sa3D = false;  // xy holds a taken batch
};
TDynamicPobranie PobierzDynamic(bool z3D, int minimum = 10);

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
        : m_strona(strona), m_wspolne(std::move(wspolne)) {}
    void Krok(TStanPomiaru& s) override;
    int DynamicNrPunktu() const { return m_nr; }

private:
    IDynamicCaptureView& m_strona;
    TCaptureCommon m_wspolne;
    int m_N = 0;
    int m_nr = 0;
    bool m_koniec = false;
};

// ---------------------------------------------------------------- continuous tests (pages 16-18)
enum class TTestCiagly { DP, DC, DP3D };

class IContinuousCaptureView {
public:
    virtual ~IContinuousCaptureView() = default;
    virtual void Clear() = 0;                        // ClearDPData / ClearDCData / ClearDP3DData
    virtual void AddPoint(double wartosc) = 0;       // DPAddPoint / DCAddPoint / DP3DAddPoint
    virtual void AddXYPoint(double x, double y) = 0; // DCAddXYPoint / DP3DAddXYPoint
    virtual void Stop() = 0;                         // DPStop / DCStop / DP3DStop
};

class TContinuousCapture : public ICaptureStep {
public:
    static constexpr double BrakRuchu = 4294967295.0;
    static constexpr double PredkoscRuchu = 10.0;   // mm/min
    static constexpr double CzasPostojuMs = 5000.0;

    TContinuousCapture(TTestCiagly test, IContinuousCaptureView& strona, TCaptureCommon wspolne = {})
        : m_test(test), m_strona(strona), m_wspolne(std::move(wspolne)) {}
    void Krok(TStanPomiaru& s) override;

private:
    TTestCiagly m_test;
    IContinuousCaptureView& m_strona;
    TCaptureCommon m_wspolne;
    bool m_koniec = false;
};

} // namespace zyl
