#include "core/mathunit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zyl {

namespace {
constexpr double kSekPerRad = 206264.8;
constexpr double kURadPerSek = 4.848136811;
constexpr double kUmPerMPerSek = 4.84813;
constexpr double kSekPerDeg = 3600.0;

// Value and step as integers of the scale 10^(precision + 1).
struct Scaled {
    std::int64_t V; // |value| x s, truncated
    std::int64_t R; // rounding x s, truncated, >= 1
    double s;
    bool negative;
};

// Keeps q x R + R below 2^63 for every V and R accepted here.
constexpr double kLimit = 4611686018427387904.0; // 2^62

std::optional<Scaled> scale(double value, double rounding, int precision)
{
    if (!std::isfinite(value) || !std::isfinite(rounding))
        return std::nullopt;
    const int p = std::max(precision, 0) + 1;
    // Powers of ten are exact up to 1e22; past ~1e308 s becomes inf and the
    // range checks below reject it, so the loop need not go further.
    double s = 1.0;
    for (int i = 0; i < p && i < 400; ++i)
        s *= 10.0;
    const double a = std::fabs(value * s);
    double r = rounding * s;
    // The step is a decimal the caller worked out in floating point (m / 1000),
    // so its scaled value may lie a few ulps below the whole number it stands
    // for: 0.3 / 1000 x 10^4 is 2.9999999999999996, which truncation would
    // turn into a step of 2. Such a value is that whole number; a step with
    // more decimals than the scale still loses them by truncation.
    if (const double whole = std::nearbyint(r);
        whole >= 1.0 && std::fabs(r - whole) <= 8.0 * std::numeric_limits<double>::epsilon() * whole)
        r = whole;
    if (!(a < kLimit) || !(r >= 1.0) || !(r < kLimit))
        return std::nullopt;
    return Scaled{static_cast<std::int64_t>(a), static_cast<std::int64_t>(r), s, value < 0.0};
}

TRoundResult finish(double value, const Scaled& sc, std::int64_t m)
{
    TRoundResult res;
    // 0 rather than -0 for small negative values
    res.RoundedValue = m == 0 ? 0.0 : (sc.negative ? -1.0 : 1.0) * static_cast<double>(m) / sc.s;
    res.Difference = value - res.RoundedValue;
    return res;
}
} // namespace

double Rad2Sek(double rad) { return rad * kSekPerRad; }
double Sek2Rad(double sek) { return sek / kSekPerRad; }
double Sek2uRad(double sek) { return sek * kURadPerSek; }
double uRad2Sek(double urad) { return urad / kURadPerSek; }
double Sec2Deg(double asec) { return asec / kSekPerDeg; }
double Deg2Sec(double deg) { return deg * kSekPerDeg; }
double Sek2mDeg(double sek) { return Sec2Deg(sek) * 1000.0; }
double mDeg2Sek(double mdeg) { return Deg2Sec(mdeg / 1000.0); }
double Sek2umPerM(double sec) { return sec * kUmPerMPerSek; }

double ArcSinSafe(double x)
{
    if (x >= -1.0 && x <= 1.0)
        return std::asin(x);
    return 0.0;
}

std::optional<TRoundResult> Round4(double value, double rounding, int precision)
{
    const auto sc = scale(value, rounding, precision);
    if (!sc)
        return std::nullopt;
    // Exact integer form of "V / R rounded half to even": a floating
    // quotient can misjudge ties once V passes 2^52.
    std::int64_t q = sc->V / sc->R;
    const std::int64_t rem = sc->V % sc->R;
    const std::int64_t rest = sc->R - rem;
    if (rem > rest || (rem == rest && (q & 1) != 0))
        ++q;
    return finish(value, *sc, q * sc->R);
}

std::optional<TRoundResult> Round3(double value, double rounding, int precision)
{
    const auto sc = scale(value, rounding, precision);
    if (!sc)
        return std::nullopt;
    const std::int64_t q = sc->V / sc->R;
    const std::int64_t rem = sc->V % sc->R;
    // "Half or more" compared exactly (2 x rem >= R): halving R by integer
    // division would call 1/3 of an odd step a half, and with R = 1 would
    // move values already on the step by a whole step.
    const std::int64_t m = q * sc->R + (rem >= sc->R - rem ? sc->R : 0);
    return finish(value, *sc, m);
}

} // namespace zyl
