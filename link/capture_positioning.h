#pragma once
// Point capture of the live linear display and of the step positioning test.
//
// The positioning capture decides, sample by sample, when the reading has
// entered the window around the target and settled (or the operator or the
// head's remote input confirmed it), stores the point through the positioning
// page and moves on to the next target, direction, run or the end of the test.
// Four methods: linear (one-way or bidirectional runs), pendulum (each target
// approached forward and backward in turn), pilgrim-2 (each target L times
// forward, then L times backward) and pilgrim-3 (pairs of neighbouring
// targets). Targets come from the target list or are learnt during the first
// forward pass.
//
// Both steps run on the main thread (the signal thread waits for them) and
// see the page only through the interfaces below.

#include "core/poskonfig.h"
#include "link/captureservices.h"
#include "link/signalthread.h"

#include <optional>
#include <utility>

namespace zyl {

// The four hint labels of the positioning page.
enum class TEtykietaPozycjonowania {
    LuzZwrotny,  // overtravel hint
    Szukanie,    // searching for the next target
    Okno,        // inside the target window
    Zaliczony    // point taken
};

// The positioning page and the main window as the capture sees them.
class IPositioningCaptureView {
public:
    virtual ~IPositioningCaptureView() = default;

    // --- state read
    virtual int LiczbaCykli() const = 0;            // runs in Cykl
    virtual int LiczbaPunktow() const = 0;          // targets in Punkty
    virtual double Punkt(int n) const = 0;          // Dystans of target n (n valid)
    // AutomatyczneZaliczenie, ReczneZaliczenie, KasujNajazd, PunktyAutomatycznie.
    virtual bool Menu(PozMenuItem item) const = 0;
    // The linear page's minus-sign button is down.
    virtual bool ZnakMinus() const = 0;

    // --- the averaging countdown (MikroSekunda_Licznik, MikroSekundaTimer)
    virtual int MikroSekunda_Licznik() const = 0;
    virtual void UstawMikroSekunda_Licznik(int v) = 0;
    virtual bool MicrosecondTimerActive() const = 0;
    virtual void StopMikroSekundaTimer() = 0;
    // Shows the averaging bar (maximum and position `msl`) and starts the
    // timer; automatic acceptance also disables the Start button.
    virtual void StartUsrednianie(int msl, bool automatyczne) = 0;

    // --- the run store, the target list and the chart
    virtual void PomiarPozycjonowanieDodajPunkt(int c, int n, TKierunek_Pomiar k, double x,
                                                double X, double Y) = 0;
    virtual void PomiarPozycjonowanieKasujPunkt(int c, int n) = 0;
    // Appends a learnt target to Punkty.
    virtual void AddTargetPoint(double dystans) = 0;
    virtual void WykresPozycjonowanieDodajPunkt(int c, int n, TKierunek_Pomiar k) = 0;
    virtual void WykresPozycjonowanieUsunPunktPunkt(int c, int n, TKierunek_Pomiar k) = 0;
    virtual void WykresPozycjonowanieWyswietl(bool wszystko) = 0;
    virtual void WykresPozycjonowanieWyswietlanieTytul(int c, int n) = 0;

    // --- the test
    // Ends the test (clears Is_Pomiar_Start).
    virtual void PozycjonowanieStop(bool reset) = 0;
    // Opens the next run, or ends the test after the last one.
    virtual void PozycjonowanieNastepnyCykl() = 0;
    virtual void PozycjonowaniePomiarZerowanieButtonClick() = 0;
    virtual void LinioweParametryZnakPlusSpeedButtonClick() = 0;
    virtual void LinioweParametryZnakMinusSpeedButtonClick() = 0;

    // --- display
    virtual void PokazEtykiete(TEtykietaPozycjonowania e, bool widoczna) = 0;
    // The target display: a target in base units (already mirrored for
    // display), or none (0 in the distance unit).
    virtual void ShowTargetPoint(std::optional<double> zadana) = 0;
    // The direction arrow.
    virtual void WyswietlanieKierunekPomiar(TKierunek_Pomiar k) = 0;
    virtual void RestoreDefaultCursor() = 0;
    // The accept button: enabled and shown, or disabled and hidden.
    virtual void PozycjonowaniePomiarZaliczenieButton(bool widoczny) = 0;
    virtual void HideZeroButton() = 0;
};

// The positioning capture (page 3).
class TPositioningCapture : public ICaptureStep {
public:
    // The highest point number; reaching it ends the test.
    static constexpr int MaksNumerPunktu = 9999;
    static constexpr int UspienieMs = 50;

    explicit TPositioningCapture(IPositioningCaptureView& strona, TCaptureCommon wspolne = {})
        : m_strona(strona), m_wspolne(std::move(wspolne)) {}

    // By Pozycjonowanie_Metoda; other values do nothing.
    void Krok(TStanPomiaru& s) override;

    void PomiarPozycjonowanie_Liniowe(TStanPomiaru& s);
    void PomiarPozycjonowanie_Wahadlo(TStanPomiaru& s);
    void PomiarPozycjonowanie_Pielgrzym2(TStanPomiaru& s);
    void PomiarPozycjonowanie_Pielgrzym3(TStanPomiaru& s);

private:
    // Pendulum and both pilgrim methods.
    void Schemat(TStanPomiaru& s, TPozycjonowanie_Metoda metoda);

    void Reset(TStanPomiaru& s);
    void Akceptacja(TStanPomiaru& s, bool liniowa, TPozycjonowanie_Metoda metoda);
    void ZaliczLiniowe(TStanPomiaru& s, bool automatyczne);
    void ZaliczSchemat(TStanPomiaru& s, bool automatyczne, TPozycjonowanie_Metoda metoda);
    void KoniecZaliczenia(TStanPomiaru& s, bool automatyczne);
    void WyjazdLiniowe(TStanPomiaru& s);
    void WyjazdSchemat(TStanPomiaru& s, TPozycjonowanie_Metoda metoda);

    // Stores point (c, n) and draws it; a point outside the runs, the
    // targets or the point limit ends the test instead.
    bool Zapisz(TStanPomiaru& s);
    void Rysuj(TStanPomiaru& s);
    void LimitPunktow(const TStanPomiaru& s);
    void StartUsrednianie(const TStanPomiaru& s, bool automatyczne);
    void PrzelaczZnak();
    void PokazPunkt(int n);
    void Kierunek(const TStanPomiaru& s, bool takzeZero);
    void UkryjPoPunkcie();

    int Liczba() const { return m_strona.LiczbaPunktow(); }
    // Target n, or NaN when there is none.
    double T(int n) const;
    bool MT(const TStanPomiaru& s) const;

    IPositioningCaptureView& m_strona;
    TCaptureCommon m_wspolne;
};

// The live linear display's trigger (pages 2 and 12).
class ILinearCaptureView {
public:
    virtual ~ILinearCaptureView() = default;
    // Starts the one-shot timer that adds the reading to the live export.
    virtual void DodajWartoscOleTimerStart() = 0;
};

class TLinearCapture : public ICaptureStep {
public:
    explicit TLinearCapture(ILinearCaptureView& strona, TCaptureCommon wspolne = {})
        : m_strona(strona), m_wspolne(std::move(wspolne)) {}
    void Krok(TStanPomiaru& s) override;

private:
    ILinearCaptureView& m_strona;
    TCaptureCommon m_wspolne;
};

} // namespace zyl
