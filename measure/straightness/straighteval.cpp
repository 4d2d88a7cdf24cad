#include "measure/straightness/straighteval.h"

#include "measure/geometry/straightfits.h"

#include <algorithm>

namespace zyl {

namespace {

void resizeRuns(TCykl& c, int n)
{
    while (c.Count() > n)
        c.Delete(c.Count() - 1);
    while (c.Count() < n)
        c.Add();
}

// Both end points inside a list of `count` points (-1 as p1: the last).
TEndPoints clampToList(int p0, int p1, int count)
{
    const int last = std::max(count - 1, 0);
    TEndPoints e;
    e.p0 = std::clamp(p0, 0, last);
    e.p1 = p1 < 0 ? last : std::min(p1, last);
    return e;
}

// The evaluated copy of one list into both targets.
void fitInto(const TPunkt& zrodlo, TPunkt& cel, TPunkt& celNrPunktu,
             TProstoliniowosc_Rodzaj_Statystyki statystyka, int p0, int p1)
{
    double pion = 0.0, poz = 0.0;
    if (statystyka == _prost_najmniejszych_kwadratow) {
        ProstoliniowoscMNK(zrodlo, cel, pion, poz);
    } else {
        const TEndPoints e = clampToList(p0, p1, zrodlo.Count());
        ProstoliniowoscMPK_2(zrodlo, cel, e.p0, e.p1, pion, poz);
    }
    celNrPunktu.Assign(cel);
}

// The profile run i is evaluated from: its true values (in `scratch`) for
// angular and pitch/yaw, otherwise the measured run itself.
const TPunkt& profileOf(const TPunkt& measured, TPunkt& scratch, const TTrueValueOptions& o)
{
    return WyliczPrawdziweWartosciProstoliniowosci(measured, scratch, o) ? scratch : measured;
}

void fitRun(TStraightnessStores& s, const TPunkt& profile, int i, TProstoliniowosc_Rodzaj_Statystyki statystyka,
            bool method3D, int p0, int p1)
{
    TC& cel = s.Prostoliniowosc[i];
    TC& celNr = s.ProstoliniowoscNrPunktu[i];
    if (method3D) {
        fitInto(s.Cykl[i].Punkt_X, cel.Punkt_X, celNr.Punkt_X, statystyka, p0, p1);
        fitInto(s.Cykl[i].Punkt_Y, cel.Punkt_Y, celNr.Punkt_Y, statystyka, p0, p1);
    }
    fitInto(profile, cel.Punkt, celNr.Punkt, statystyka, p0, p1);
}

// A run shown without slope removal. Assignments reuse the lists' storage.
void copyRun(TC& cel, const TC& measured, const TPunkt& profile)
{
    cel.Punkt = profile;
    cel.Punkt_X = measured.Punkt_X;
    cel.Punkt_Y = measured.Punkt_Y;
}

} // namespace

void CopyRunsInto(const TCykl& zrodlo, TCykl& cel)
{
    if (&zrodlo == &cel)
        return;
    resizeRuns(cel, zrodlo.Count());
    for (int i = 0; i < zrodlo.Count(); ++i)
        cel[i] = zrodlo[i];
}

TEndPoints StraightnessRunEndPoints(const TPunkt& run, int arrow1, int arrow2, bool chartsByPointNumber)
{
    const int n = run.Count();
    if (n == 0)
        return {};
    const int last = n - 1;
    const int a1 = arrow1 < 0 ? 0 : std::min(arrow1, last);
    const int a2 = arrow2 < 0 ? last : std::min(arrow2, last);
    const bool backwards = !chartsByPointNumber && run[last].Dystans < run[0].Dystans;
    if (backwards)
        return {last - a2, last - a1};
    return {a1, a2};
}

bool ProstoliniowoscStatystyka(TStraightnessStores& s, int numer_cyklu, const TStraightnessEvalOptions& o)
{
    const TProstoliniowosc_Rodzaj_Statystyki statystyka = o.flatnessLine ? _prost_punktow_koncowych : o.statystyka;
    const TProstoliniowosc_Metoda metoda = o.trueValues.metoda;
    const bool method3D = metoda == _prost_3d;
    const bool angle = metoda == _prost_katowa || metoda == _prost_pitch;

    const int runs = s.Cykl.Count();
    resizeRuns(s.Prostoliniowosc, runs);
    resizeRuns(s.ProstoliniowoscNrPunktu, runs);

    TPunkt scratch;

    if (numer_cyklu >= 0) {
        const int c = o.Cykl_Wyswietlany;
        if (c < 0 || c >= runs)
            return false;
        const TPunkt& profile = profileOf(s.Cykl[c].Punkt, scratch, o.trueValues);
        if (statystyka == _prost_brak) {
            // The current run with its true values, the others as measured.
            for (int i = 0; i < runs; ++i) {
                const TPunkt& p = i == c ? profile : s.Cykl[i].Punkt;
                copyRun(s.Prostoliniowosc[i], s.Cykl[i], p);
                if (angle)
                    copyRun(s.ProstoliniowoscNrPunktu[i], s.Cykl[i], p);
            }
        } else if (o.flatnessLine && &profile == &scratch) {
            // The true values took the end points back to the first and the
            // last point: a map levels its lines end to end.
            fitRun(s, profile, c, statystyka, method3D, 0, -1);
        } else {
            fitRun(s, profile, c, statystyka, method3D, o.PunktX0, o.PunktX1);
        }
        return true;
    }

    for (int i = 0; i < runs; ++i) {
        const TPunkt& profile = profileOf(s.Cykl[i].Punkt, scratch, o.trueValues);
        if (statystyka == _prost_brak) {
            copyRun(s.Prostoliniowosc[i], s.Cykl[i], profile);
            if (angle || method3D)
                copyRun(s.ProstoliniowoscNrPunktu[i], s.Cykl[i], profile);
            continue;
        }
        const TEndPoints e = StraightnessRunEndPoints(profile, o.arrow1, o.arrow2, o.chartsByPointNumber);
        fitRun(s, profile, i, statystyka, method3D, e.p0, e.p1);
    }
    return true;
}

} // namespace zyl
