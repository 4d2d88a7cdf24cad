#include "measure/straightness/straightstore.h"

#include "core/mathunit.h"
#include "measure/geometry/straightfits.h"

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

bool aboveZero(double v) { return std::isfinite(v) && v > 0.0; }

double firstAboveZero(double a, double b)
{
    if (aboveZero(a))
        return a;
    return aboveZero(b) ? b : 0.0;
}

bool validRun(const TCykl& c, int i) { return i >= 0 && i < c.Count(); }

} // namespace

bool PomiarProstoliniowoscKasuj(TStraightnessStores& stores, int numer_cyklu, int liczbaCykli)
{
    if (numer_cyklu >= 0) {
        if (!validRun(stores.Cykl, numer_cyklu) || !validRun(stores.Prostoliniowosc, numer_cyklu))
            return false;
        stores.Cykl[numer_cyklu].Punkt.Clear();
        stores.Prostoliniowosc[numer_cyklu].Punkt.Clear();
        return true;
    }
    stores.Cykl.Clear();
    stores.Prostoliniowosc.Clear();
    for (int i = 0; i < liczbaCykli; ++i) {
        stores.Cykl.Add();
        stores.Prostoliniowosc.Add();
    }
    return true;
}

bool PomiarProstoliniowoscDodajPunkt(TCykl& Cykl, const TStraightnessPointContext& ctx, int numer_cyklu,
                                     int numer_punktu, double wartosc_real, double wartosc_pozioma_real,
                                     double wartosc_pionowa_real)
{
    if (!validRun(Cykl, numer_cyklu))
        return false;
    TPunkt& punkty = Cykl[numer_cyklu].Punkt;
    if (numer_punktu != punkty.Count())
        return false;

    const TStraightnessDistanceCoordinate& k = ctx.wspolrzedne;
    TP p;
    p.Dystans = k.GetPositionOfPoint(numer_punktu);
    p.Xr = 0.0;
    const TP* prev = numer_punktu > 0 ? &punkty[numer_punktu - 1] : nullptr;
    switch (ctx.metoda) {
    case _prost_katowa:
        // The profile is the running sum of the steps; the first reading
        // only sets the reference.
        p.Xa = prev ? prev->Xa + k.Interval * std::sin(Sek2Rad(wartosc_real)) : 0.0;
        break;
    case _prost_wollaston:
        p.Xa = wartosc_real;
        break;
    case _prost_3d:
        if (ctx.withInterferometer && ctx.beamInterrupted)
            // The position reading is lost with the beam: count steps
            // instead, in the direction of the run.
            p.Dystans = prev ? prev->Dystans + k.DirectionSign() * k.Interval : k.StartPosition;
        else
            p.Dystans = wartosc_real;
        p.Xa = wartosc_pionowa_real;
        p.Xr = wartosc_pozioma_real;
        break;
    case _prost_pitch:
        p.Xa = prev ? wartosc_real : 0.0;
        break;
    }
    punkty.Add(p);
    return true;
}

bool PomiarProstoliniowoscDomierzPunkt3D(TCykl& Cykl, TProstoliniowosc_Metoda metoda, int numer_cyklu,
                                         int numer_punktu, double wartosc_real, double wartosc_pozioma_real,
                                         double wartosc_pionowa_real)
{
    if (metoda != _prost_3d || !validRun(Cykl, numer_cyklu))
        return false;
    TPunkt& punkty = Cykl[numer_cyklu].Punkt;
    if (numer_punktu < 0 || numer_punktu >= punkty.Count())
        return false;
    TP& p = punkty[numer_punktu];
    p.Dystans = wartosc_real;
    p.Xa = wartosc_pionowa_real / 1000.0;
    p.Xr = wartosc_pozioma_real / 1000.0;
    return true;
}

bool Is_PomiarProstoliniowosc_OK(const TCykl& Cykl)
{
    for (int i = 0; i < Cykl.Count(); ++i)
        if (!Cykl[i].Punkt.isEmpty())
            return true;
    return false;
}

// ---------------------------------------------------------------- true values

double EffectiveOpticsCoefficient(const TTrueValueOptions& o)
{
    return firstAboveZero(o.wspOptyki, o.configuredWspOptyki);
}

double EffectiveBaseLength(const TTrueValueOptions& o)
{
    return firstAboveZero(o.dlugoscPodstawki, o.configuredDlugoscPodstawki);
}

bool TrueValuesApply(const TTrueValueOptions& o)
{
    // The QV1 gives the profile itself: no optics correction belongs to it.
    if (o.typKorekty == 1 || (o.metoda != _prost_katowa && o.metoda != _prost_pitch))
        return false;
    return EffectiveOpticsCoefficient(o) > 0.0 && EffectiveBaseLength(o) > 0.0;
}

bool WyliczPrawdziweWartosciProstoliniowosci(const TPunkt& zrodlo, TPunkt& cel, const TTrueValueOptions& o)
{
    if (!TrueValuesApply(o))
        return false;
    const double W = EffectiveOpticsCoefficient(o);
    const double podstawka = EffectiveBaseLength(o);

    const int n = zrodlo.Count();
    const bool pitch = o.metoda == _prost_pitch;
    const int k = pitch ? 1 : 0;

    double L = n > 1 ? zrodlo[1].Dystans - zrodlo[0].Dystans : podstawka;
    if (!std::isfinite(L) || L == 0.0)
        L = podstawka;

    // Direction of the linear term; the automatic type reads it from the
    // slope between the end points (a line through the first and the last
    // point only, which has the same slope as the whole profile's).
    int d = 1;
    if (o.typKorekty == 0) {
        TPunkt ends, residuals;
        if (n > 0) {
            ends.Add(zrodlo[0]);
            ends.Add(zrodlo[n - 1]);
        }
        double pion = 0.0, poz = 0.0;
        ProstoliniowoscMPK_2(ends, residuals, 0, -1, pion, poz);
        d = pion < 0.0 ? 1 : -1;
    } else if (o.typKorekty == 3) {
        d = -1;
    }
    const int s = o.typKorekty == 2 ? -o.znakKorekty * d : o.znakKorekty * d;
    const double sign = o.typKorekty == 2 ? -1.0 : 1.0;

    // Worked in place in `cel` (which may be `zrodlo` itself), reusing its
    // storage: the evaluation runs this after every accepted point.
    cel.Assign(zrodlo);
    // Back to optical displacements; backwards, so each step still sees the
    // measured point before it.
    for (int i = n - 1; i >= 0; --i) {
        double v = 0.0;
        if (pitch)
            v = std::sin(Sek2Rad(cel[i].Xa)) * W;
        else if (i > 0)
            v = (cel[i].Xa - cel[i - 1].Xa) * W / L;
        else
            v = cel[0].Xa * W / L;
        cel[i].Xa = sign * v;
    }

    // Linear correction, then integrated again or back to an angle.
    for (int i = 0; i < n; ++i) {
        const double c = i == 0 ? 0.0 : static_cast<double>((i - 1 + k) * s) * L * kStraightnessLinearTerm;
        const double v = cel[i].Xa + c;
        if (pitch)
            cel[i].Xa = Rad2Sek(ArcSinSafe(v / W));
        else
            cel[i].Xa = i > 0 ? L * v / W + cel[i - 1].Xa : L * v / W;
    }
    return true;
}

// ---------------------------------------------------------------- extent

TStraightnessExtent DsMax(const TCykl& Prostoliniowosc, int numer_cyklu, int numer_punktu_pionowy_start,
                          int numer_punktu_pionowy_end, int numer_punktu_poziomy_start,
                          int numer_punktu_poziomy_end)
{
    TStraightnessExtent e;
    if (!validRun(Prostoliniowosc, numer_cyklu))
        return e;
    const TPunkt& p = Prostoliniowosc[numer_cyklu].Punkt;
    const int last = p.Count() - 1;

    // The first value of a range sets both extremes: a deviation beyond the
    // markers is a value like any other, and a range is empty only when it
    // covers no value (a point that is not a number is none).
    const auto scan = [&](int start, int end, double TP::*field, double& mx, double& mn) {
        start = std::max(start, 0);
        end = std::min(end, last);
        int points = 0;
        for (int i = start; i <= end; ++i) {
            const double v = p[i].*field;
            if (std::isnan(v))
                continue;
            mx = points == 0 ? v : std::max(mx, v);
            mn = points == 0 ? v : std::min(mn, v);
            ++points;
        }
        return points;
    };
    e.verticalPoints = scan(numer_punktu_pionowy_start, numer_punktu_pionowy_end, &TP::Xa, e.max_A, e.min_A);
    e.horizontalPoints = scan(numer_punktu_poziomy_start, numer_punktu_poziomy_end, &TP::Xr, e.max_R, e.min_R);

    e.Ds_X = e.horizontalPoints > 0 ? e.max_R - e.min_R : 0.0;
    e.Ds_Y = e.verticalPoints > 0 ? e.max_A - e.min_A : 0.0;
    return e;
}

// ---------------------------------------------------------------- mean profile

void ObliczProstoliniowoscSrednia(const TCykl& runs, TPunkt& srednia)
{
    srednia.Clear();
    const int nRuns = runs.Count();
    if (nRuns == 0)
        return;
    int common = runs[0].Punkt.Count();
    for (int r = 1; r < nRuns; ++r)
        common = std::min(common, runs[r].Punkt.Count());
    srednia.Reserve(common);
    for (int i = 0; i < common; ++i) {
        double a = 0.0, h = 0.0;
        for (int r = 0; r < nRuns; ++r) {
            a += runs[r].Punkt[i].Xa;
            h += runs[r].Punkt[i].Xr;
        }
        srednia.Add({runs[0].Punkt[i].Dystans, a / nRuns, h / nRuns});
    }
}

QList<int> StraightnessMeasuredRuns(const TCykl& runs)
{
    QList<int> out;
    for (int r = 0; r < runs.Count(); ++r)
        if (runs[r].Punkt.Count() >= kStraightnessRunMinPoints)
            out << r;
    return out;
}

void ObliczProstoliniowoscSrednia(const TCykl& runs, const QList<int>& which, TPunkt& srednia)
{
    TCykl wybrane;
    for (int r : which)
        if (r >= 0 && r < runs.Count())
            wybrane.Add().Punkt.Assign(runs[r].Punkt);
    ObliczProstoliniowoscSrednia(wybrane, srednia);
}

} // namespace zyl
