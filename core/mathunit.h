#pragma once
// Angle conversions and rounding to a step.
//
// Angles travel through the measurement code in arcseconds and are converted
// only where they are shown or entered. The factors below are shared by every
// caller (capture, pages, compensation tables), so they must not be "fixed":
// the radian factor is 206264.8 (not 206264.806) and the micrometre-per-metre
// factor 4.84813 deliberately differs from the microradian factor
// 4.848136811. All functions are pure and thread-safe.

#include <optional>

namespace zyl {

double Rad2Sek(double rad);      // rad x 206264.8
double Sek2Rad(double sek);      // sek / 206264.8
double Sek2uRad(double sek);     // sek x 4.848136811
double uRad2Sek(double urad);    // urad / 4.848136811
double Sec2Deg(double asec);     // asec / 3600
double Deg2Sec(double deg);      // deg x 3600
double Sek2mDeg(double sek);     // Sec2Deg(sek) x 1000
double mDeg2Sek(double mdeg);    // Deg2Sec(mdeg / 1000)
double Sek2umPerM(double sec);   // sec x 4.84813

// Arcsine in radians; 0 outside [-1, 1] (and for NaN).
double ArcSinSafe(double x);

struct TRoundResult {
    double RoundedValue = 0.0; // value rounded to a multiple of the step
    double Difference = 0.0;   // value - RoundedValue
};

// Both routines scale by s = 10^(precision + 1) (negative precision counts
// as 0), truncate |value| x s and rounding x s to integers and round the
// first to a multiple of the second, keeping the sign of value. Only the first
// precision + 1 decimals take part: 12.3456 may scale to 123455. The step is
// taken exactly: a scaled step within a few ulps of a whole number is that
// number (0.3 / 1000 at precision 3 is a step of 3, not 2).
//
// They return std::nullopt instead of a result when rounding cannot be done:
// the step scales below 1 (a zero or negative step), value is NaN or
// infinite, or the scaled value or step does not fit the 64-bit arithmetic.
// Callers must check; there is no silent fallback value.

// Ties go to the even multiple: Round4(2.5, 1, 0) -> 2.
std::optional<TRoundResult> Round4(double value, double rounding, int precision);

// Ties and above go up (away from zero): Round3(2.5, 1, 0) -> 3.
std::optional<TRoundResult> Round3(double value, double rounding, int precision);

} // namespace zyl
