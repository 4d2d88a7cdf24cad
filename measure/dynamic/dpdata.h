#pragma once
// Sample stores of the continuous tests and their binary streams.
//
// Stream layouts (little-endian, no header, no padding):
//   distance samples   Int32 n, then n x Float64 (millimetres)
//   point series       Int32 m, then m x (Float64 X, Float64 Y)
//   transverse record  distance samples, then point series
//
// Readers check every count against the bytes that remain before they
// allocate, and read into a temporary: a damaged stream throws StreamError
// (core/lestream.h) and leaves the store as it was. Writers throw StreamError
// for a store too large for an Int32 count or a failed write.
//
// Nothing here changes the sign of stored samples: the stores keep the
// samples as measured, and analyses that need the other direction work with
// a sign factor on their own copies.

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QChar>
#include <QtCore/QIODevice>
#include <QtCore/QString>

#include <cstddef>
#include <memory>
#include <vector>

namespace zyl {

// One (x, y) point of a series (not the plain pair of core/utils.h).
struct TDoublePoint {
    double X = 0.0;
    double Y = 0.0;

    TDoublePoint() = default;
    TDoublePoint(double x, double y) : X(x), Y(y) {}

    static constexpr int ByteSize = 16;
    // X then Y, little-endian doubles.
    QByteArray SaveToByteArray() const;
    // (0, 0) unless `bytes` is exactly 16 bytes long.
    void LoadFromByteArray(const QByteArray& bytes);

    bool operator==(const TDoublePoint&) const = default;
};

// The distance samples of one run, millimetres, in arrival order.
class TDPRawData {
public:
    int Count() const { return static_cast<int>(m_values.size()); }
    bool isEmpty() const { return m_values.empty(); }
    double Items(int i) const { return m_values[static_cast<std::size_t>(i)]; }
    double operator[](int i) const { return m_values[static_cast<std::size_t>(i)]; }
    double& operator[](int i) { return m_values[static_cast<std::size_t>(i)]; }
    void Add(double v) { m_values.push_back(v); }
    void Clear() { m_values.clear(); }
    void reserve(std::size_t n) { m_values.reserve(n); }

    const double* data() const { return m_values.data(); }
    const std::vector<double>& values() const { return m_values; }
    std::vector<double>& values() { return m_values; }

    // A new open buffer holding the distance-sample stream, positioned at 0.
    std::unique_ptr<QBuffer> SaveToStream() const;
    // Clears the store for a missing stream; otherwise rewinds the stream
    // and reads it.
    void LoadFromStream(QIODevice* stream);
    // An open read-only device with the bytes of SaveToStream, served from
    // the store without copying the samples (for writing large files). The
    // store must outlive it and stay unchanged while it is read.
    std::unique_ptr<QIODevice> OpenStream() const;

    // The stream at the device's current position.
    void WriteTo(QIODevice& dev) const;
    void ReadFrom(QIODevice& dev);

    bool operator==(const TDPRawData&) const = default;

private:
    std::vector<double> m_values;
};

// A series of points.
class TDPData {
public:
    int Count() const { return static_cast<int>(m_points.size()); }
    bool isEmpty() const { return m_points.empty(); }
    const TDoublePoint& Items(int i) const { return m_points[static_cast<std::size_t>(i)]; }
    const TDoublePoint& operator[](int i) const { return m_points[static_cast<std::size_t>(i)]; }
    TDoublePoint& operator[](int i) { return m_points[static_cast<std::size_t>(i)]; }
    void Add(const TDoublePoint& p) { m_points.push_back(p); }
    void Add(double x, double y) { m_points.emplace_back(x, y); }
    void Clear() { m_points.clear(); }
    void reserve(std::size_t n) { m_points.reserve(n); }

    const std::vector<TDoublePoint>& points() const { return m_points; }
    std::vector<TDoublePoint>& points() { return m_points; }

    // A deep copy of `source`.
    void Assign(const TDPData& source) { m_points = source.m_points; }

    // A new open buffer holding the point-series stream, positioned at 0.
    std::unique_ptr<QBuffer> SaveToStream() const;
    // Reads the series from the stream's current position (no rewind).
    void LoadFromStream(QIODevice& stream) { ReadFrom(stream); }

    void WriteTo(QIODevice& dev) const;
    void ReadFrom(QIODevice& dev);

    bool operator==(const TDPData&) const = default;

private:
    std::vector<TDoublePoint> m_points;
};

// Distance samples (millimetres) and transverse deviations (micrometres) of
// one run; the two lists are filled independently.
class TDP3DRawData {
public:
    TDPRawData DPRawData;
    TDPData XYRawData;

    // A new open buffer: the distance stream, then the point stream.
    std::unique_ptr<QBuffer> SaveToStream() const;
    // Nothing for a missing stream; otherwise rewinds it and reads both
    // parts. Both lists are replaced only when both were read.
    void LoadFromStream(QIODevice* stream);
    // As TDPRawData::OpenStream: both parts without copying them.
    std::unique_ptr<QIODevice> OpenStream() const;

    void WriteTo(QIODevice& dev) const;
    void ReadFrom(QIODevice& dev);

    // Text exports (CR LF lines, numbers with `separator`). True when the
    // file was written; a failed write leaves what was there.
    // One "%.6f" line per distance sample.
    bool SaveDistanceToTxt(const QString& path, QChar separator) const;
    // One "%.1f;%.1f" line (X;Y) per transverse point.
    bool Save3DToTxt(const QString& path, QChar separator) const;

    bool operator==(const TDP3DRawData&) const = default;
};

// ---------------------------------------------------------------- store routines
// What the capture step and the pages do to the stores of the measurement on
// screen. The capture step hands distances in metres; the stores hold
// millimetres. The DP and DP3D clear routines also clear DPErrorIsToHigh.

void ClearDPData(TDPRawData& store);
void DPAddPoint(TDPRawData& store, double metres);
bool IsDPDataOK(const TDPRawData& store);

void ClearDP3DData(TDP3DRawData& store);
void DP3DAddPoint(TDP3DRawData& store, double metres);
// Micrometres, stored as given.
void DP3DAddXYPoint(TDP3DRawData& store, double x, double y);
bool IsDP3DDataOK(const TDP3DRawData& store);

// The circular test's store (its clear leaves DPErrorIsToHigh alone).
void ClearDCData(TDP3DRawData& store);
void DCAddPoint(TDP3DRawData& store, double metres);
void DCAddXYPoint(TDP3DRawData& store, double x, double y);
bool IsDCDataOK(const TDP3DRawData& store);

} // namespace zyl
