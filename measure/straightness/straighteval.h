#pragma once
// Evaluation of the straightness runs: true values of angular and pitch/yaw
// profiles, then the reference line removed by the chosen statistic.
//
// The measured runs (Cykl) are never changed. The two evaluated lists get
// exactly as many runs as Cykl before anything is written.
//
// Main thread only.

#include "measure/straightness/straightstore.h"

namespace zyl {

// How the reference line is removed (settings "Straightness_Statistics_Type").
enum TProstoliniowosc_Rodzaj_Statystyki : int {
    _prost_punktow_koncowych = 0,    // end-point line between the arrows
    _prost_najmniejszych_kwadratow,  // least-squares line
    _prost_brak,                     // none
};

// Everything the evaluation reads besides the runs.
struct TStraightnessEvalOptions {
    TTrueValueOptions trueValues;  // its metoda is the measurement's method
    TProstoliniowosc_Rodzaj_Statystyki statystyka = _prost_punktow_koncowych;
    // A flatness line is always evaluated by end points.
    bool flatnessLine = false;
    int Cykl_Wyswietlany = 0;
    // End points of the one-run evaluation (-1 as PunktX1: the last point);
    // a flatness line converted to true values is fitted end to end instead.
    int PunktX0 = 0;
    int PunktX1 = -1;
    // Point indices of the two end-point arrows (-1: not set) for the
    // evaluation of all runs.
    int arrow1 = -1;
    int arrow2 = -1;
    // The charts are drawn against the point number, not the position.
    bool chartsByPointNumber = false;
};

// Makes `cel` a copy of `zrodlo` (the page's copy of Cykl into
// ProstoliniowoscNrPunktu after each accepted point) reusing the storage
// `cel` already has, which a fresh copy of long runs would have to fault in
// again every time.
void CopyRunsInto(const TCykl& zrodlo, TCykl& cel);

struct TEndPoints {
    int p0 = 0;
    int p1 = 0;
};

// The end points of one run from the arrows: an arrow that is not set
// stands for the first (arrow 1) or last (arrow 2) point; both are clamped to
// the run's points. The arrows mark positions on the chart, so for a run
// measured backwards (last position below the first, charts against the
// position) the indices are mirrored. Each run is worked out on its own:
// nothing carries over from another run. An empty run gives 0, 0.
TEndPoints StraightnessRunEndPoints(const TPunkt& run, int arrow1, int arrow2, bool chartsByPointNumber);

// Evaluates every run (numer_cyklu < 0) or only run Cykl_Wyswietlany (any
// other value) of Cykl into Prostoliniowosc and ProstoliniowoscNrPunktu; for
// 3D also the transverse lists Punkt_X and Punkt_Y. False, with the
// evaluated lists sized but not filled, when the one run asked for does not
// exist. Never throws for data of any shape.
bool ProstoliniowoscStatystyka(TStraightnessStores& stores, int numer_cyklu, const TStraightnessEvalOptions& o);

} // namespace zyl
