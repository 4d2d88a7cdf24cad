#pragma once
// The mean and the extremes of a run of values, taken in one pass.
//
// A page shows the three figures side by side, each rounded alike: the mean
// must never read below the minimum or above the maximum. A plain sum over
// many equal values can end a unit in the last place below them and round
// the other way ("mean 19.999, minimum 20.000"), so the sum is taken from
// the first value on (exact for a run of equal values) and the mean is kept
// between the extremes it lies between by definition.

#include <algorithm>

namespace zyl {

class TMeanMinMax {
public:
    // Extremes before the first value (the statistics' own start values).
    TMeanMinMax(double minimumStart, double maximumStart) : m_min(minimumStart), m_max(maximumStart) {}

    void add(double v)
    {
        if (m_n == 0)
            m_pierwsza = v;
        m_suma += v - m_pierwsza;
        ++m_n;
        m_min = std::min(m_min, v);
        m_max = std::max(m_max, v);
    }
    long long count() const { return m_n; }
    // 0 without a value.
    double mean() const
    {
        if (m_n == 0)
            return 0.0;
        const double m = m_pierwsza + m_suma / double(m_n);
        // Values that are not numbers leave no extremes to keep to.
        return m_min <= m_max ? std::clamp(m, m_min, m_max) : m;
    }
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }

private:
    double m_min, m_max;
    double m_pierwsza = 0.0;
    double m_suma = 0.0;
    long long m_n = 0;
};

} // namespace zyl
