#pragma once
// Straightness profiles of the off-line analysis: points (position along the
// axis, straightness error there), series of them and lists of series, with
// copying, the direction of a series and a binary stream form.
//
// Not the positioning runs of the same class names (zyl::SeriesUnit).
//
// Series stream, little-endian:
//   int64  header length, then that many bytes: an XML document (UTF-16)
//          with the root "Series" holding an empty "SeriesInfo"
//   int32  point count, then per point distance and error (two doubles)
// List stream:
//   int64  header length, then the document: root "ListOfSeries" holding
//          an empty "ListOfSeriesInfo"
//   int32  series count, then per series its stream length (int64) and
//          its series stream
// Readers check every length and count against the bytes that remain before
// allocating anything and throw StreamError (core/lestream.h) on a stream
// that is short, lies about a length or holds no readable header.

#include <QtCore/QBuffer>
#include <QtXml/QDomElement>

#include <memory>
#include <vector>

namespace zyl::StraightnessUniversalSeriesUnit {

enum TSeriesDirection : int { _sd_undefined = 0, _sd_increasing = 1, _sd_decreasing = 2 };

class TMeasurementPoint {
public:
    TMeasurementPoint() = default;
    TMeasurementPoint(double distance, double error) : FDistance(distance), FError(error) {}

    double Distance() const { return FDistance; }
    double Error() const { return FError; }
    void SetDistance(double v) { FDistance = v; }
    void SetError(double v) { FError = v; }
    void SetData(double distance, double error)
    {
        FDistance = distance;
        FError = error;
    }
    void Assign(const TMeasurementPoint& source) { *this = source; }

    bool operator==(const TMeasurementPoint&) const = default;

private:
    double FDistance = 0.0;
    double FError = 0.0;
};

// Header of a series; holds nothing yet and writes an empty element.
class TSeriesInfo {
public:
    void SaveToXML(QDomElement element) const {}
    void LoadFromXML(const QDomElement& element) {}

    bool operator==(const TSeriesInfo&) const = default;
};

class TSeries {
public:
    // Appends an empty point and returns it (valid until the series changes
    // size).
    TMeasurementPoint& AddPoint();
    // Appends a copy of every point of source after the points present
    // (assigning a series to itself doubles it).
    void Assign(const TSeries& source);

    int Count() const { return static_cast<int>(FPoints.size()); }
    bool isEmpty() const { return FPoints.empty(); }
    void Clear() { FPoints.clear(); }

    // Index checked: std::out_of_range outside [0, Count()).
    TMeasurementPoint& Items(int i);
    const TMeasurementPoint& Items(int i) const;
    const TMeasurementPoint& GetItem(int i) const { return Items(i); }
    void SetItem(int i, const TMeasurementPoint& p) { Items(i) = p; }

    std::vector<TMeasurementPoint>::const_iterator begin() const { return FPoints.begin(); }
    std::vector<TMeasurementPoint>::const_iterator end() const { return FPoints.end(); }

    const TSeriesInfo& SeriesInfo() const { return FSeriesInfo; }

    // First against last distance under the tolerant comparison; equal ends
    // are undefined. std::out_of_range on an empty series.
    TSeriesDirection GetDirection() const;

    // A new stream at position 0, owned by the caller. StreamError when the
    // series has more points than the count field holds.
    std::unique_ptr<QBuffer> SaveToStream() const;
    // Empties the series, then (stream given) reads it from position 0.
    // On StreamError the series stays empty.
    void LoadFromStream(QIODevice* stream);

    bool operator==(const TSeries&) const = default;

private:
    std::vector<TMeasurementPoint> FPoints;
    TSeriesInfo FSeriesInfo;
};

class TListOfSeries {
public:
    TListOfSeries() = default;
    TListOfSeries(const TListOfSeries& other) { Assign(other); }
    TListOfSeries& operator=(const TListOfSeries& other)
    {
        Assign(other);
        return *this;
    }

    // Appends an empty series and returns it (valid while it is in the list).
    TSeries& AddSeries();
    // Replaces the list with copies of source's series.
    void Assign(const TListOfSeries& source);

    int Count() const { return static_cast<int>(FItems.size()); }
    bool isEmpty() const { return FItems.empty(); }
    void Clear() { FItems.clear(); }

    // Index checked: std::out_of_range outside [0, Count()).
    TSeries& Items(int i);
    const TSeries& Items(int i) const;
    const TSeries& GetItem(int i) const { return Items(i); }
    // Replaces series i with a copy of s.
    void SetItem(int i, const TSeries& s) { Items(i) = s; }

    std::unique_ptr<QBuffer> SaveToStream() const;
    // Empties the list, then (stream given) reads it from position 0. On
    // StreamError the list stays empty.
    void LoadFromStream(QIODevice* stream);

private:
    std::vector<std::unique_ptr<TSeries>> FItems;
};

} // namespace zyl::StraightnessUniversalSeriesUnit
