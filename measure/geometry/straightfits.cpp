/*
 * Takes a fitted line out of both ordinates of a profile and reports its two slopes as angles in
 * arcseconds. The end-point fits choose two points, get the slopes from endPointSlopes and the
 * residuals from endPointResiduals, while the least-squares fit works out its own sums. Each fit
 * zeroes the angles before anything else and leaves through noFit when there is no usable line.
 * Residuals are built in a separate list and reach `cel` last, because `cel` may be the list being
 * read.
 */
#include "measure/geometry/straightfits.h"

#include "core/mathunit.h"
#include "core/utils.h"

#include <cmath>
#include <utility>

namespace zyl {

namespace {

constexpr double kHalfTurnSek = 648000.0; // 180 degrees

bool samePosition(double a, double b)
{
    return TUtils::CompareDoubleValues(a, b, TDoubleRelationship::EqualsValue);
}

// No line: the profile unchanged (or nothing), angles 0.
bool noFit(const TPunkt& zrodlo, TPunkt& cel, bool keepProfile)
{
    if (!keepProfile)
        cel.Clear();
    else if (&cel != &zrodlo)
        cel.Assign(zrodlo);
    return false;
}

// Residuals from the lines A0 + a·(D - D0) and R0 + b·(D - D0), plus an
// optional ramp start + i·step on both ordinates.
TPunkt endPointResiduals(const TPunkt& zrodlo, int ref, double a, double b, double rampStart = 0.0,
                         double rampStep = 0.0, bool ramp = false)
{
    // The reference point lies on the line, so its residual is 0 before any ramp. With a = 0.5 and
    // a reference at distance 10 with Xa 2, a point at distance 14 with Xa 5 gives 5 - (0.5·4 + 2)
    // = 1.
    const TP& p0 = zrodlo[ref];
    TPunkt out;
    out.Reserve(zrodlo.Count());
    for (int i = 0; i < zrodlo.Count(); ++i) {
        const TP& p = zrodlo[i];
        const double d = p.Dystans - p0.Dystans;
        TP& q = out.Add();
        q.Dystans = p.Dystans;
        q.Xa = p.Xa - (a * d + p0.Xa);
        q.Xr = p.Xr - (b * d + p0.Xr);
        // The ramp follows the index, not the distance, so unevenly spaced points still rise by
        // equal steps.
        if (ramp) {
            q.Xa = q.Xa + i * rampStep + rampStart;
            q.Xr = q.Xr + i * rampStep + rampStart;
        }
    }
    return out;
}

// Slopes of the line through points i0 and i1; false when the two share a
// position or the slope does not come out finite.
bool endPointSlopes(const TPunkt& zrodlo, int i0, int i1, double& a, double& b)
{
    const TP& p0 = zrodlo[i0];
    const TP& p1 = zrodlo[i1];
    // Checked before dividing by L. The order of i0 and i1 does not matter, since swapping them
    // changes the sign of both differences.
    if (samePosition(p1.Dystans, p0.Dystans))
        return false;
    const double L = p1.Dystans - p0.Dystans;
    a = (p1.Xa - p0.Xa) / L;
    b = (p1.Xr - p0.Xr) / L;
    return std::isfinite(a) && std::isfinite(b);
}

} // namespace

double VerticalAngleWrapped(double a)
{
    // Folding brings the slope into [-1, 1], where an arcsine exists, and q counts the half turns
    // to put back. For a = 2.5, q = floor(3 / 2) = 1 and folded = 0.5, so 108000 + 648000 =
    // 756000; a = -2.5 gives -756000.
    double q = 0.0;
    double folded = a;
    if (a < -1.0 || a > 1.0) {
        q = std::floor(std::ceil(std::fabs(a)) / 2.0);
        folded = a >= 0.0 ? a - 2.0 * q : a + 2.0 * q;
    }
    const double base = Rad2Sek(ArcSinSafe(folded));
    return a < 0.0 ? base - q * kHalfTurnSek : base + q * kHalfTurnSek;
}

bool ProstoliniowoscMPK(const TPunkt& zrodlo, TPunkt& cel, double& nachylenie_pionowa,
                        double& nachylenie_pozioma)
{
    nachylenie_pionowa = 0.0;
    nachylenie_pozioma = 0.0;
    const int n = zrodlo.Count();
    if (n == 0)
        return noFit(zrodlo, cel, false);
    double a = 0.0, b = 0.0;
    // A one-point profile compares point 0 with itself here, so it is copied unchanged.
    if (!endPointSlopes(zrodlo, 0, n - 1, a, b))
        return noFit(zrodlo, cel, true);
    cel = endPointResiduals(zrodlo, 0, a, b);
    // No folding here: a slope of 1.5 gives 0, where VerticalAngleWrapped gives 540000.
    nachylenie_pionowa = Rad2Sek(ArcSinSafe(a));
    nachylenie_pozioma = Rad2Sek(std::atan(b));
    return true;
}

bool ProstoliniowoscMPK_2(const TPunkt& zrodlo, TPunkt& cel, int punkt0, int punkt1,
                          double& nachylenie_pionowa, double& nachylenie_pozioma)
{
    nachylenie_pionowa = 0.0;
    nachylenie_pozioma = 0.0;
    const int n = zrodlo.Count();
    const int p0 = punkt0 < 0 ? 0 : punkt0;
    const int p1 = punkt1 < 0 ? n - 1 : punkt1;
    // Past this check both indexes lie in [0, n). Equal indexes are let through and end as an
    // unchanged copy, because endPointSlopes finds one position.
    if (n == 0 || p0 >= n || p1 >= n)
        return noFit(zrodlo, cel, false);
    double a = 0.0, b = 0.0;
    if (!endPointSlopes(zrodlo, p0, p1, a, b))
        return noFit(zrodlo, cel, true);
    cel = endPointResiduals(zrodlo, p0, a, b);
    nachylenie_pionowa = VerticalAngleWrapped(a);
    nachylenie_pozioma = Rad2Sek(std::atan(b));
    return true;
}

bool ProstoliniowoscMPK_3(const TPunkt& zrodlo, TPunkt& cel, double punkt_poczatek, double punkt_koniec,
                          double& nachylenie_pionowa, double& nachylenie_pozioma)
{
    nachylenie_pionowa = 0.0;
    nachylenie_pozioma = 0.0;
    const int n = zrodlo.Count();
    // A ramp needs two points to span.
    if (n < 2)
        return noFit(zrodlo, cel, false);
    // At least two points keep the divisor above 0. A ramp from 2 to 5 over four points has step 1
    // and adds 2, 3, 4, 5.
    const double step = (punkt_koniec - punkt_poczatek) / (n - 1);
    double a = 0.0, b = 0.0;
    if (!endPointSlopes(zrodlo, 0, n - 1, a, b))
        return noFit(zrodlo, cel, true);
    cel = endPointResiduals(zrodlo, 0, a, b, punkt_poczatek, step, true);
    nachylenie_pionowa = VerticalAngleWrapped(a);
    nachylenie_pozioma = Rad2Sek(std::atan(b));
    return true;
}

bool ProstoliniowoscMNK(const TPunkt& zrodlo, TPunkt& cel, double& nachylenie_pionowa,
                        double& nachylenie_pozioma)
{
    nachylenie_pionowa = 0.0;
    nachylenie_pozioma = 0.0;
    const int n = zrodlo.Count();
    if (n == 0)
        return noFit(zrodlo, cel, false);

    const TP& p0 = zrodlo[0];
    // One point away from the first position is enough, so a profile that returns to its start can
    // still be fitted here, unlike in the end-point fits.
    bool spread = false;
    for (const TP& p : zrodlo)
        spread = spread || !samePosition(p.Dystans, p0.Dystans);
    if (!spread)
        return noFit(zrodlo, cel, true);

    // Coordinates relative to the first point; centred sums avoid the
    // cancellation of Sx² - n·Sxx on long profiles.
    double mx = 0.0, ma = 0.0, mr = 0.0;
    for (const TP& p : zrodlo) {
        mx += p.Dystans - p0.Dystans;
        ma += p.Xa - p0.Xa;
        mr += p.Xr - p0.Xr;
    }
    mx /= n;
    ma /= n;
    mr /= n;
    double sxx = 0.0, sxa = 0.0, sxr = 0.0;
    for (const TP& p : zrodlo) {
        // For relative distances 0, 1, 2 and relative Xa 0, 1, 5 the means are 1 and 2, sxx = 2
        // and sxa = 5. That gives a = 2.5, c = -0.5 and residuals 0.5, -1, 0.5.
        const double dx = (p.Dystans - p0.Dystans) - mx;
        sxx += dx * dx;
        sxa += dx * ((p.Xa - p0.Xa) - ma);
        sxr += dx * ((p.Xr - p0.Xr) - mr);
    }
    // Written as a negation so that a NaN sum is refused along with a zero one.
    if (!(sxx > 0.0))
        return noFit(zrodlo, cel, true);
    const double a = sxa / sxx;
    const double b = sxr / sxx;
    const double c = ma - a * mx;
    const double e = mr - b * mx;
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(e))
        return noFit(zrodlo, cel, true);

    // p0 refers into `zrodlo` and is read for each point, so writing into a shared list during the
    // loop would spoil the later residuals.
    TPunkt out;
    out.Reserve(n);
    for (const TP& p : zrodlo) {
        const double x = p.Dystans - p0.Dystans;
        TP& q = out.Add();
        q.Dystans = p.Dystans;
        q.Xa = p.Xa - (x * a + p0.Xa + c);
        q.Xr = p.Xr - (x * b + p0.Xr + e);
    }
    cel = std::move(out);
    nachylenie_pionowa = Rad2Sek(std::atan(a));
    nachylenie_pozioma = Rad2Sek(std::atan(b));
    return true;
}

} // namespace zyl
