#pragma once
// The point store of the step positioning test.
//
// Two stores of the main window: the targets `Punkty` (only Dystans is used;
// mm or arcseconds) and the runs `Cykl`. Point p of a run belongs to target p.
// In a run's main pass `Punkt`: Dystans = the target in the operator's
// coordinates, Xa = forward deviation, Xr = reverse deviation, 1e12 while the
// reverse value is not measured. `Punkt_X` / `Punkt_Y` (positioning with
// straightness): Dystans = position at acceptance, Xa / Xr = the averaged
// transverse deviation at the forward / reverse acceptance. The three passes
// of a run always hold the same number of points; a forward point is appended
// (so it is stored when the run holds exactly p points), a reverse value is
// written into point p.
//
// The routines take the stores and the settings they read as parameters.
// While a test runs, `Punkty` holds the targets in the head's coordinates;
// the mirroring hooks turn them into the operator's.
//
// Nothing here trusts an index: a call that does not fit the stores changes
// nothing, tells the operator through the messenger and returns false (or no
// result). The evaluation trims a copy of the runs; the store keeps what was
// measured, so a later save holds it.
//
// Main thread only (the capture step reaches the store through a synchronous
// call to the main thread).

#include "core/datamodel.h"
#include "core/enums.h"

#include <functional>
#include <optional>
#include <vector>

namespace zyl {

class TOffAxisGenerator;

// What the store reads of the program state.
struct TPositioningOptions {
    TPozycjonowanie_Metoda Method = _poz_liniowa; // Pozycjonowanie_Metoda
    int LiczbaCykli = 3;                          // Pozycjonowanie_Liczba_Cykl
    bool Unidirectional = false;                 // Pozycjonowanie_Pomiar_Jednokierunkowy
    bool WithStraightness = false;              // Pozycjonowanie_Pozycjonowanie_Prostoliniowosc
    bool Rotary = false;                          // Is_Rotary_Pomiar
    bool KorekcjaWartosci = false;                // KorekcjaWartosciMenuItem checked
    bool AutomaticPoints = false;             // PunktyAutomatycznieMenuItem checked
    bool PointsFromList = true;                      // PunktyListaMenuItem checked
    double AngularOpticsFactor = 30.0;               // TMainForm.Wsp_Optyki_Katowej
    TOffAxisGenerator* OffAxis = nullptr;         // RotaryOffAxisGenerator

    // Mirroring of a test whose second point lies below its start point
    // (PozKorygujWyswietlanie / PozKorygujZnak of the signal thread). Empty:
    // the value is left as it is.
    std::function<double(double)> PozKorygujWyswietlanie;
    std::function<double(double)> PozKorygujZnak;
    // The value-correction dialog (PodajZadanaOn): the operator confirms or
    // edits the target. Empty: the target as it is.
    std::function<double(double)> AskTarget;

    // The capture settings, the positioning menu (when one is installed), the
    // rotary and straightness flags and RotaryOffAxisGenerator as they are
    // now. The main window adds its optics coefficient and the three hooks.
    static TPositioningOptions biezace();
};

// A stored run the trimming left out of the evaluation, with what tells why:
// no points at all, points without their reverse value (those points go
// first), or a length that differs from the first run's.
struct TRunLeftOut {
    int Cycle = 0;            // index in the store
    int Points = 0;           // points stored
    int WithoutReverse = 0;   // of them, points without a reverse value
    int FirstRunPoints = 0;   // points the first run is evaluated with
    bool operator==(const TRunLeftOut&) const = default;
};

// Runs trimmed for evaluation.
struct TTrimmedCycles {
    TCykl Cykl;
    // For each run of Cykl: its index in the store.
    std::vector<int> SourceCycle;
    // The stored runs not in Cykl, in store order.
    std::vector<TRunLeftOut> LeftOut;
    // A one-way test: the reverse values of Cykl are the zeros the
    // evaluation takes, not readings, so nothing shows them as values.
    bool ForwardOnly = false;
};

// Empties the store for a new measurement: all runs go; learnt targets go too
// (a target list stays); then one empty run for the linear method, or
// LiczbaCykli empty runs (none below 1) for the others, which fill their runs
// side by side.
void PomiarPozycjonowanieKasuj(TPunkt& Punkty, TCykl& Cykl, const TPositioningOptions& o);

// Stores the accepted reading v (head coordinates, base unit) as the forward
// or reverse deviation of point p of run c. Transverse values come from
// usrednianie_x_3d / usrednianie_y_3d at the moment of the call. False, with
// a message, when the point does not fit the stores (nothing is changed then)
// or when the rotary correction could not be made (the point is then stored
// without it).
bool PomiarPozycjonowanieDodajPunkt(const TPunkt& Punkty, TCykl& Cykl, int c, int p,
                                    TKierunek_Pomiar k, double v, const TPositioningOptions& o);

// Deletes point p of run c from its three passes (a re-take, the end of a
// learnt forward run, the extra target of the standard pilgrim method); in
// run 0, unless the targets come from the list, target p goes as well. False,
// with a message and nothing changed, when the indices do not fit.
bool PomiarPozycjonowanieKasujPunkt(TPunkt& Punkty, TCykl& Cykl, int c, int p,
                                    const TPositioningOptions& o);

// The runs evened out for evaluation, as a copy; `Cykl` is not changed.
// One-way linear test: every reverse value 0. Otherwise: an incomplete
// reverse run of the first run makes it a forward run that keeps all its
// points (every reverse value of its main pass not measured, of its
// transverse passes 0); in the other runs points without a reverse value
// go; then the linear method drops every
// run whose targets differ from the first run's (listed in LeftOut, so the
// operator can be told), and the side-by-side methods keep in every run
// only the targets all runs hold. Runs are compared by target (point p of
// a stored run is target p), never by position after the drops. No result, with a message, for
// a store without runs or with a run whose transverse passes do not match
// its main pass.
std::optional<TTrimmedCycles> PomiarPozycjonowanieSprawdzCykle(const TCykl& Cykl,
                                                               const TPositioningOptions& o);

// At least one run, and the last run holds points.
bool Is_PomiarPozycjonowanie_OK(const TCykl& Cykl);
// Run c exists and holds points (any index outside the runs: false).
bool Is_Cykl_OK(const TCykl& Cykl, int c);

// Deviation e (arcseconds) at target angle a (arcseconds) corrected for the
// off-axis angular optics:
//   k = (displacement at a - reference displacement) x 2.28128e-6 / coefficient
//   e - Rad2Sek(arctan k)
// No result, with a message, without a generator, with a coefficient of 0
// (or not a number) or when the result is not a number.
std::optional<double> RotKorygujOptykeKatowa(double e, double a, const TOffAxisGenerator* gen,
                                             double wspOptykiKatowej);

// The pass holds points and the test is one-way.
bool Is_Punkty_Jednokierunkowy(const TPunkt& punkty, bool jednokierunkowy);

// The value (base unit) exceeds its limit (micrometres for a linear axis,
// arcseconds for a rotary one). A limit of 0 or below is no limit.
bool Is_Wartosc_OK(double wartosc, double limit, bool rotary);

// The store as the positioning capture addresses it. The page's
// IPositioningCaptureView forwards LiczbaCykli, PointCount, Punkt,
// AddTargetPoint, PomiarPozycjonowanieDodajPunkt (without the transverse
// arguments, which the store takes from the program-wide averages) and
// PomiarPozycjonowanieKasujPunkt here.
class TPositioningStore {
public:
    using OptionsSource = std::function<TPositioningOptions()>;

    // The stores stay the caller's. `opcje` is asked at every call; empty:
    // TPositioningOptions::biezace().
    TPositioningStore(TPunkt& punkty, TCykl& cykl, OptionsSource opcje = {});

    int LiczbaCykli() const { return m_cycle.Count(); }
    int PointCount() const { return m_punkty.Count(); }
    // Dystans of target n; NaN when there is no such target.
    double Punkt(int n) const;
    // Appends a learnt target.
    void AddTargetPoint(double dystans);

    bool PomiarPozycjonowanieDodajPunkt(int c, int n, TKierunek_Pomiar k, double x);
    bool PomiarPozycjonowanieKasujPunkt(int c, int n);
    void PomiarPozycjonowanieKasuj();
    std::optional<TTrimmedCycles> PomiarPozycjonowanieSprawdzCykle() const;

private:
    TPositioningOptions opcje() const;

    TPunkt& m_punkty;
    TCykl& m_cycle;
    OptionsSource m_options;
};

// Negates Xa and Xr of every point of Punkt, Punkt_X and Punkt_Y of every
// run (the report's opposite sign). Values not measured keep their marker;
// each list is walked to its own length.
void ReverseErrorSign(TCykl& cykl);

} // namespace zyl
