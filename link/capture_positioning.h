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
// Both steps run on the main thread, sample by sample in the order the
// samples came (the signal thread's batches), and see the page only through
// the interfaces below.

#include "core/poskonfig.h"
#include "link/captureservices.h"
#include "link/signalthread.h"

#include <optional>
#include <utility>

namespace zyl {

// The four hint labels of the positioning page.
enum class TPositioningLabel {
    LuzZwrotny,  // overtravel hint
    Searching,    // searching for the next target
    InWindow,        // inside the target window
    PointAccepted    // point taken
};

// Why a press took no point.
enum class TPressRefusal {
    OutsideWindow,   // the reading is outside the target's window
    PointTakenHere,  // the machine has not left the point just taken
    Moving,          // the machine is on its way to the next target
    Automatic        // the points are taken automatically
};

// The positioning page and the main window as the capture sees them.
class IPositioningCaptureView {
public:
    virtual ~IPositioningCaptureView() = default;

    // --- state read
    virtual int LiczbaCykli() const = 0;            // runs in Cykl
    virtual int PointCount() const = 0;          // targets in Punkty
    virtual double Punkt(int n) const = 0;          // Dystans of target n (n valid)
    // AutomaticAccept, ManualAccept, KasujNajazd, AutomaticPoints.
    virtual bool Menu(TPositioningMenuItem item) const = 0;
    // The linear page's minus-sign button is down.
    virtual bool MinusSign() const = 0;

    // --- the averaging countdown (MikroSekunda_Licznik, MikroSekundaTimer)
    virtual int MikroSekunda_Licznik() const = 0;
    virtual void SetMicrosecondCounter(int v) = 0;
    virtual bool MicrosecondTimerActive() const = 0;
    virtual void StopMicrosecondTimer() = 0;
    // Shows the averaging bar (maximum and position `msl`) and starts the
    // timer; automatic acceptance also disables the Start button.
    virtual void StartAveraging(int msl, bool automatyczne) = 0;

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
    virtual void ShowLabel(TPositioningLabel e, bool widoczna) = 0;
    // The target display: a target in base units (already mirrored for
    // display), or none (0 in the distance unit).
    virtual void ShowTargetPoint(std::optional<double> zadana) = 0;
    // The direction arrow.
    virtual void WyswietlanieKierunekPomiar(TKierunek_Pomiar k) = 0;
    virtual void RestoreDefaultCursor() = 0;
    // The accept button: enabled and shown, or disabled and hidden.
    virtual void PozycjonowaniePomiarZaliczenieButton(bool widoczny) = 0;
    virtual void HideZeroButton() = 0;

    // --- the end of a forward run that learns its targets
    // The machine turned back and the point taken last, the overtravel past
    // the last target, was left out: its target as shown.
    virtual void LearntRunTurned(double leftOut) = 0;
    // The machine turned back off the first point, before any target past
    // it was learnt: the test was ended with that point kept.
    virtual void LearntRunTooShort() = 0;
    // A press (button, key, remote input) took no point: the operator is
    // told why. `reading` and `target` in base units, as measured.
    virtual void PressNotTaken(TPressRefusal why, double reading, double target) = 0;
};

// The positioning capture (page 3).
class TPositioningCapture : public ICaptureStep {
public:
    // The highest point number; reaching it ends the test.
    static constexpr int MaxPointNumber = 9999;
    static constexpr int PauseMs = 50;

    explicit TPositioningCapture(IPositioningCaptureView& strona, TCaptureCommon wspolne = {})
        : m_capturePage(strona), m_common(std::move(wspolne)) {}

    // By Pozycjonowanie_Metoda; other values do nothing.
    void StepTick(TMeasurementState& s) override;

    void PomiarPozycjonowanie_Liniowe(TMeasurementState& s);
    void PomiarPozycjonowanie_Wahadlo(TMeasurementState& s);
    void PomiarPozycjonowanie_Pielgrzym2(TMeasurementState& s);
    void PomiarPozycjonowanie_Pielgrzym3(TMeasurementState& s);

private:
    // Pendulum and both pilgrim methods.
    void Pattern(TMeasurementState& s, TPozycjonowanie_Metoda metoda);

    void Reset(TMeasurementState& s);
    void Acceptance(TMeasurementState& s, bool liniowa, TPozycjonowanie_Metoda metoda);
    void AcceptLinear(TMeasurementState& s, bool automatyczne);
    void AcceptPattern(TMeasurementState& s, bool automatyczne, TPozycjonowanie_Metoda metoda);
    void AcceptanceEnd(TMeasurementState& s, bool automatyczne);
    void LinearRunOut(TMeasurementState& s);
    void PatternRunOut(TMeasurementState& s, TPozycjonowanie_Metoda metoda);

    // Stores point (c, n) and draws it; a point outside the runs, the
    // targets or the point limit ends the test instead.
    bool Save(TMeasurementState& s);
    void Rysuj(TMeasurementState& s);
    void PointLimit(const TMeasurementState& s);
    void StartAveraging(const TMeasurementState& s, bool automatyczne);
    void ToggleSign();
    void ShowPoint(int n);
    void MoveDirection(const TMeasurementState& s, bool takzeZero);
    void HideAfterPoint();

    int Liczba() const { return m_capturePage.PointCount(); }
    // Target n, or NaN when there is none.
    double T(int n) const;
    bool MT(const TMeasurementState& s) const;
    // A trigger that no state can take: refused with its reason.
    void Refuse(TMeasurementState& s, TPressRefusal why);
    // Every sample: whether the machine stands, for a press.
    void Observe(const TMeasurementState& s);
    // The tick's start: a trigger under automatic acceptance is refused.
    void RefuseUnderAutomatic(TMeasurementState& s);
    // A trigger between a point and the approach of the next target.
    void RefuseAfterPoint(TMeasurementState& s);

    IPositioningCaptureView& m_capturePage;
    TCaptureCommon m_common;
    // The machine's first move off the last point taken was rising.
    bool m_leftForward = true;
    TStandstill m_rest;
};

// The live linear display's trigger (pages 2 and 12).
class ILinearCaptureView {
public:
    virtual ~ILinearCaptureView() = default;
    // Starts the one-shot timer that adds the reading to the live export.
    virtual void StartSpreadsheetValueTimer() = 0;
};

class TLinearCapture : public ICaptureStep {
public:
    explicit TLinearCapture(ILinearCaptureView& strona, TCaptureCommon wspolne = {})
        : m_capturePage(strona), m_common(std::move(wspolne)) {}
    void StepTick(TMeasurementState& s) override;

private:
    ILinearCaptureView& m_capturePage;
    TCaptureCommon m_common;
};

} // namespace zyl
