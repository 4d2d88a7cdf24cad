/*
 * Compares both sides of a recorded circular path with one sine and cosine reference and returns
 * the deviations as chart points. CircularitySearchWindows derives index ranges from the sample
 * count, CircularityHit tests the samples in them, and CircularityCompare lays one full turn of
 * the reference between the two places found. Callers check ok first, since the curves are filled
 * only when it is true.
 */
#include "measure/dynamic/fftcircularity.h"

#include <cmath>
#include <numbers>

namespace zyl {

TCircularityWindows CircularitySearchWindows(int n)
{
    TCircularityWindows w;
    if (n < 1)
        return w;
    w.T = (n - 1) / 4;
    // The default rounding mode rounds halves to even.
    w.startA = int(std::nearbyint(0.9 * w.T));
    // For n = 1001, T is 250: window A covers 225 to 274 and window B runs from 775 down to 726,
    // 50 steps each.
    w.startB = int(std::nearbyint(3.1 * w.T));
    while (w.steps < 0.2 * w.T)
        ++w.steps;
    return w;
}

bool CircularityHit(double d)
{
    const double a = std::abs(d);
    return a >= 29.9995 && a <= 30.0005;
}

TCircularityResult CircularityCompare(const TPunkt& rekord)
{
    TCircularityResult r;
    const int n = rekord.Count();
    if (n < 1)
        return r;
    double suma = 0.0;
    for (const TP& p : rekord)
        suma += std::abs(p.Dystans - p.Xa) / n;
    r.L = suma;

    const TCircularityWindows w = CircularitySearchWindows(n);
    int first = -1, last = -1;
    int a = w.startA, b = w.startB;
    for (int k = 0; k < w.steps; ++k, ++a, --b) {
        // The last hit in each window wins.
        if (a >= 0 && a < n && CircularityHit(rekord[a].Dystans))
            first = a;
        if (b >= 0 && b < n && CircularityHit(rekord[b].Dystans))
            last = b;
    }
    if (first < 0 || last < 0)
        return r;
    // Both ends move one sample past their hits, so a hit at n - 1 gives last = n and is turned
    // down below.
    ++first;
    ++last;
    if (last <= first || last >= n)
        return r;

    r.ok = true;
    r.first = first;
    r.last = last;
    const int span = last - first;
    // Hits at 250 and 750 give first = 251, last = 751 and a span of 500, hence 501 points with
    // both 0° and 360° present.
    const double dTheta = 2.0 * std::numbers::pi / span;
    const double dPhi = 360.0 / span;
    const double A = kCircularityAmplitude;
    const std::size_t m = std::size_t(span + 1);
    r.bladA.reserve(m);
    r.bladB.reserve(m);
    r.zeroLine.reserve(m);
    r.polarA.reserve(m);
    r.polarIdeal.reserve(m);
    r.polarB.reserve(m);
    auto extremes = [&r](double e) {
        if (e < r.minimum)
            r.minimum = e;
        if (e > r.maximum)
            r.maximum = e;
    };
    for (int q = first; q <= last; ++q) {
        const double theta = (q - first) * dTheta;
        const double kat = (q - first) * dPhi;
        // The curve starts and ends at -2A = -30 and passes through 0 at 90° and 180°.
        const double ref = A * std::sin(theta) - A * std::cos(theta) - A;
        const double eA = ref - rekord[q].Dystans;
        extremes(eA);
        r.bladA.emplace_back(q, 1000.0 * eA);
        r.polarA.emplace_back(kat, eA + kCircularityRadius);
        r.polarIdeal.emplace_back(kat, kCircularityRadius);
    }
    for (int q = first; q <= last; ++q) {
        const double theta = (q - first) * dTheta;
        const double kat = (q - first) * dPhi;
        const double ref = A * std::sin(theta) - A * std::cos(theta) - A;
        const double eB = ref - rekord[q].Xa;
        extremes(eB);
        r.bladB.emplace_back(q, 1000.0 * eB);
        r.zeroLine.emplace_back(q, eB);
        r.polarB.emplace_back(kat, eB + kCircularityRadius + r.L);
    }
    return r;
}

} // namespace zyl
