#pragma once
// Tolerant comparison of doubles for the continuous-test analyses, inline
// because the splitter compares every step of recordings of millions of
// samples. Same rule as TUtils::CompareDoubleValues: equal when they differ by
// at most max(1e-12, 1e-12 x the smaller magnitude); every relation with a NaN
// is false.

#include <algorithm>
#include <cmath>

namespace zyl::dptol {

// -1, 0 or +1; 2 when either is NaN.
inline int compare(double a, double b)
{
    if (a == b)
        return 0;
    if (std::isnan(a) || std::isnan(b))
        return 2;
    if (!std::isinf(a) && !std::isinf(b)) {
        const double eps = std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
        if (std::fabs(a - b) <= eps)
            return 0;
    }
    return a < b ? -1 : 1;
}

inline bool less(double a, double b) { return compare(a, b) == -1; }
inline bool greater(double a, double b) { return compare(a, b) == 1; }
inline bool lessOrEqual(double a, double b)
{
    const int c = compare(a, b);
    return c == -1 || c == 0;
}
inline bool greaterOrEqual(double a, double b)
{
    const int c = compare(a, b);
    return c == 1 || c == 0;
}
inline bool equal(double a, double b) { return compare(a, b) == 0; }
inline bool differ(double a, double b)
{
    const int c = compare(a, b);
    return c == -1 || c == 1;
}

// The same relation against a fixed bound b >= 0 for finite x >= 0 (steps
// and speeds), where the tolerance needs neither the NaN nor the infinity
// cases: x above b when x - b exceeds max(1e-12, 1e-12 b).
struct Above {
    double b, eps;
    explicit Above(double bound) : b(bound), eps(std::max(1e-12, 1e-12 * bound)) {}
    bool operator()(double x) const { return x - b > eps; }
};

} // namespace zyl::dptol
