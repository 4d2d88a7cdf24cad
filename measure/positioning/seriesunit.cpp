/*
 * Stores the measured runs as a list of series of points, with index-checked access. The two
 * Assign methods differ: a series appends the source's points to its own, while a list replaces
 * its content. References returned by Add and Items point into vectors, so growing the container
 * can invalidate them.
 */
#include "measure/positioning/seriesunit.h"

#include <cmath>
#include <stdexcept>

namespace zyl::SeriesUnit {


TNewPoint& TSeries::Add()
{
    return m_points.emplace_back();
}

TNewPoint& TSeries::Add(const TNewPoint& p)
{
    return m_points.emplace_back(p);
}

void TSeries::Assign(const TSeries& source)
{
    // Copy first: source may be this series, whose storage moves as it grows.
    const std::vector<TNewPoint> copy = source.m_points;
    m_points.insert(m_points.end(), copy.begin(), copy.end());
}

TNewPoint& TSeries::Items(int i)
{
    // Tested while i is still signed: after the cast, -1 would be a huge index and read far
    // outside the storage.
    if (i < 0 || i >= Count())
        throw std::out_of_range("SeriesUnit::TSeries index out of range");
    return m_points[static_cast<std::size_t>(i)];
}

const TNewPoint& TSeries::Items(int i) const
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("SeriesUnit::TSeries index out of range");
    return m_points[static_cast<std::size_t>(i)];
}

TSeries& TListOfSeries::Add()
{
    return m_series.emplace_back();
}

void TListOfSeries::Assign(const TListOfSeries& source)
{
    if (&source == this)
        return;
    m_series = source.m_series;
}

TSeries& TListOfSeries::Items(int i)
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("SeriesUnit::TListOfSeries index out of range");
    return m_series[static_cast<std::size_t>(i)];
}

const TSeries& TListOfSeries::Items(int i) const
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("SeriesUnit::TListOfSeries index out of range");
    return m_series[static_cast<std::size_t>(i)];
}

} // namespace zyl::SeriesUnit
