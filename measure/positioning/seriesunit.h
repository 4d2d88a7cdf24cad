#pragma once
// Runs of a bidirectional positioning test as handed to the standard
// evaluators: per target the position and the forward and reverse deviation.
//
// Distinct from the straightness series of the same class names; this set
// lives in zyl::SeriesUnit.
//
// A deviation of kNotMeasured (1e12, either sign) or more marks a value that was not
// measured. The evaluators use the same marker in their result series for a
// value they cannot give (for instance a reverse mean where no reverse value
// was measured), so whoever draws a series skips values that fail
// IsMeasured().

#include "core/datamodel.h"

#include <vector>

namespace zyl::SeriesUnit {

inline constexpr double kNotMeasured = kNotMeasuredYet;

class TNewPoint {
public:
    TNewPoint() = default;
    TNewPoint(double distance, double forwardError, double backwardError)
        : FDistance(distance), FForwardError(forwardError), FBackwardError(backwardError)
    {
    }

    double Distance() const { return FDistance; }
    double ForwardError() const { return FForwardError; }
    double BackwardError() const { return FBackwardError; }

    void SetDistance(double v) { FDistance = v; }
    void SetForwardError(double v) { FForwardError = v; }

    void Assign(const TNewPoint& source) { *this = source; }

    bool operator==(const TNewPoint&) const = default;

private:
    double FDistance = 0.0;
    double FForwardError = 0.0;
    double FBackwardError = 0.0;
};

// One run (or one per-target result series), in target order.
class TSeries {
public:
    // Appends a zero point and returns it (valid until the series changes size).
    TNewPoint& Add();
    TNewPoint& Add(const TNewPoint& p);

    // Appends a copy of every point of source; the series is NOT emptied
    // first. Assigning a series to itself doubles it.
    void Assign(const TSeries& source);

    int Count() const { return static_cast<int>(m_points.size()); }
    bool isEmpty() const { return m_points.empty(); }
    void Clear() { m_points.clear(); }

    // Index checked: std::out_of_range outside [0, Count()).
    TNewPoint& Items(int i);
    const TNewPoint& Items(int i) const;
    TNewPoint& operator[](int i) { return Items(i); }
    const TNewPoint& operator[](int i) const { return Items(i); }
    void SetItem(int i, const TNewPoint& p) { Items(i) = p; }

    std::vector<TNewPoint>::const_iterator begin() const { return m_points.begin(); }
    std::vector<TNewPoint>::const_iterator end() const { return m_points.end(); }

    bool operator==(const TSeries&) const = default;

private:
    std::vector<TNewPoint> m_points;
};

// The runs of one test.
class TListOfSeries {
public:
    // Appends an empty series and returns it (valid until the list changes size).
    TSeries& Add();

    // Replaces the list with copies of source's series.
    void Assign(const TListOfSeries& source);

    int Count() const { return static_cast<int>(m_series.size()); }
    bool isEmpty() const { return m_series.empty(); }
    void Clear() { m_series.clear(); }

    // Index checked: std::out_of_range outside [0, Count()).
    TSeries& Items(int i);
    const TSeries& Items(int i) const;
    TSeries& operator[](int i) { return Items(i); }
    const TSeries& operator[](int i) const { return Items(i); }
    void SetItem(int i, const TSeries& s) { Items(i) = s; }

    std::vector<TSeries>::const_iterator begin() const { return m_series.begin(); }
    std::vector<TSeries>::const_iterator end() const { return m_series.end(); }

private:
    std::vector<TSeries> m_series;
};

} // namespace zyl::SeriesUnit
