/*
 * Stores the samples of continuous tests and moves them to and from a little-endian binary form: a
 * 32-bit count followed by raw doubles. Saving either copies the samples into a memory buffer or
 * opens a read-only view over them, and both give the same bytes. Loading fills temporaries first
 * and takes them over at the end, so a damaged stream leaves the old samples in place. The
 * transverse record is a distance block followed by a point block. The free routines at the end
 * are what a capture calls to clear, fill and test a store.
 */
#include "measure/dynamic/dpdata.h"

#include "core/global.h"
#include "core/lestream.h"
#include "measure/dynamic/dplargeblocks.h"
#include "measure/dynamic/dptextlines.h"

#include <QtCore/QtEndian>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>

namespace zyl {

namespace {

constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

// The format holds the count as a signed 32-bit number, so a larger size must throw instead of
// being cut off by the cast.
int32_t checkedCount(std::size_t n)
{
    if (n > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw StreamError("too many samples for the file format");
    return static_cast<int32_t>(n);
}

// A count of elements of `elemSize` bytes that must all lie in what remains.
std::size_t readElementCount(LEReader& in, qint64 elemSize)
{
    const int32_t n = in.readI32();
    if (n < 0)
        throw StreamError("negative count");
    // Dividing avoids an overflow that multiplying the count could cause. With 20 bytes left and 8
    // per element at most 2 fit, so a count of 3 throws before any memory is reserved for it.
    if (static_cast<qint64>(n) > in.remaining() / elemSize)
        throw StreamError("count larger than the bytes that remain");
    return static_cast<std::size_t>(n);
}

// `count` doubles as little-endian bytes.
void writeDoubles(QIODevice& dev, const double* values, std::size_t count)
{
    LEWriter out(dev);
    if constexpr (kLittleEndianHost) {
        out.writeRaw(values, static_cast<qint64>(count * sizeof(double)));
    } else {
        for (std::size_t i = 0; i < count; ++i)
            out.writeF64(values[i]);
    }
}

void readDoubles(LEReader& in, double* values, std::size_t count)
{
    // The raw bytes land directly in the target; on a big-endian host each value is then swapped
    // in place, through an integer so that no half-converted double is handled.
    in.readRaw(values, static_cast<qint64>(count * sizeof(double)));
    if constexpr (!kLittleEndianHost) {
        for (std::size_t i = 0; i < count; ++i) {
            uint64_t bits;
            std::memcpy(&bits, values + i, sizeof bits);
            bits = qFromLittleEndian(bits);
            std::memcpy(values + i, &bits, sizeof bits);
        }
    }
}

// Read-only bytes made of pieces of memory owned elsewhere.
class TSegmentDevice : public QIODevice {
public:
    // Stores the address, not the bytes: the memory must stay alive and unmoved as long as the
    // device is read. Segments join without gaps, each starting at the size reached so far.
    void add(const void* data, qint64 size)
    {
        if (size > 0) {
            m_segments.push_back({static_cast<const char*>(data), m_size, size});
            m_size += size;
        }
    }
    // The little-endian count kept here, then `count` elements at `data`.
    void addCounted(int32_t count, const void* data, qint64 elemSize)
    {
        // Each count gets its own heap block, so its address stays valid when m_counts grows.
        m_counts.push_back(std::make_unique<char[]>(4));
        qToLittleEndian(count, m_counts.back().get());
        add(m_counts.back().get(), 4);
        add(data, qint64(count) * elemSize);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char* out, qint64 max) override
    {
        // One read may span several segments. With a 4-byte count followed by 16 data bytes,
        // reading 10 bytes at position 2 copies 2 from the count, moves on to position 4 and
        // copies 8 from the data.
        qint64 at = pos();
        qint64 done = 0;
        for (const Segment& s : m_segments) {
            if (done >= max || at >= m_size)
                break;
            if (at >= s.start + s.size || at < s.start)
                continue;
            const qint64 n = std::min(max - done, s.start + s.size - at);
            std::memcpy(out + done, s.data + (at - s.start), std::size_t(n));
            done += n;
            at += n;
        }
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Segment {
        const char* data;
        qint64 start;
        qint64 size;
    };
    std::vector<Segment> m_segments;
    std::vector<std::unique_ptr<char[]>> m_counts;
    qint64 m_size = 0;
};

std::unique_ptr<QIODevice> openSegments(std::unique_ptr<TSegmentDevice> dev)
{
    // Unbuffered, so reads go from the samples to the caller without a further copy in QIODevice's
    // own buffer.
    if (!dev->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw StreamError("cannot open a sample stream");
    return dev;
}

// Room for `n` elements whose pages are not touched yet.
template <class T>
void reserveUntouched(std::vector<T>& v, std::size_t n)
{
    // Reserving allocates without writing elements, so the advice reaches the pages before the
    // caller's resize first touches them. Resizing to the same n then does not reallocate.
    v.reserve(n);
    dpblocks::AdviseHugePages(v.data(), n * sizeof(T));
}

std::unique_ptr<QBuffer> openBuffer(QByteArray bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    if (!buffer->open(QIODevice::ReadWrite))
        throw StreamError("cannot open a memory stream");
    return buffer;
}

} // namespace

// ---------------------------------------------------------------- point

QByteArray TDoublePoint::SaveToByteArray() const
{
    QByteArray bytes(ByteSize, Qt::Uninitialized);
    qToLittleEndian(std::bit_cast<uint64_t>(X), bytes.data());
    qToLittleEndian(std::bit_cast<uint64_t>(Y), bytes.data() + 8);
    return bytes;
}

void TDoublePoint::LoadFromByteArray(const QByteArray& bytes)
{
    X = 0.0;
    Y = 0.0;
    // Any other length leaves the point at 0, 0 instead of reading past the end.
    if (bytes.size() != ByteSize)
        return;
    X = std::bit_cast<double>(qFromLittleEndian<quint64>(bytes.constData()));
    Y = std::bit_cast<double>(qFromLittleEndian<quint64>(bytes.constData() + 8));
}

// ---------------------------------------------------------------- distance samples

void TDPRawData::WriteTo(QIODevice& dev) const
{
    LEWriter(dev).writeI32(checkedCount(m_values.size()));
    writeDoubles(dev, m_values.data(), m_values.size());
}

void TDPRawData::ReadFrom(QIODevice& dev)
{
    LEReader in(dev);
    const std::size_t n = readElementCount(in, sizeof(double));
    std::vector<double> values;
    reserveUntouched(values, n);
    values.resize(n);
    readDoubles(in, values.data(), n);
    // Swapped in only after everything was read; an exception above leaves m_values as it was.
    m_values.swap(values);
}

std::unique_ptr<QBuffer> TDPRawData::SaveToStream() const
{
    const int32_t n = checkedCount(m_values.size());
    // The exact size is allocated at once, 4 + 8 * n bytes, so three samples take 28. Every byte
    // is written below, which is why it can start uninitialized.
    QByteArray bytes(4 + qsizetype(n) * qsizetype(sizeof(double)), Qt::Uninitialized);
    qToLittleEndian(n, bytes.data());
    if constexpr (kLittleEndianHost) {
        if (n > 0)
            std::memcpy(bytes.data() + 4, m_values.data(), std::size_t(n) * sizeof(double));
    } else {
        for (int32_t i = 0; i < n; ++i)
            qToLittleEndian(std::bit_cast<uint64_t>(m_values[std::size_t(i)]), bytes.data() + 4 + 8 * i);
    }
    return openBuffer(bytes);
}

// Gives the bytes of SaveToStream without copying the samples. The device points into m_values, so
// the store must not be changed or destroyed while it is open. A big-endian host needs converted
// bytes and gets a copy instead.
std::unique_ptr<QIODevice> TDPRawData::OpenStream() const
{
    if constexpr (!kLittleEndianHost)
        return SaveToStream();
    auto dev = std::make_unique<TSegmentDevice>();
    dev->addCounted(checkedCount(m_values.size()), m_values.data(), sizeof(double));
    return openSegments(std::move(dev));
}

void TDPRawData::LoadFromStream(QIODevice* stream)
{
    if (!stream) {
        Clear();
        return;
    }
    // Reading starts at the beginning wherever the caller left the position, and a stream that
    // cannot seek is refused.
    if (!stream->seek(0))
        throw StreamError("cannot rewind the stream");
    ReadFrom(*stream);
}

// ---------------------------------------------------------------- point series

void TDPData::WriteTo(QIODevice& dev) const
{
    LEWriter(dev).writeI32(checkedCount(m_points.size()));
    // The points are handed over as a flat run of doubles, which holds only if the struct has no
    // padding or further members.
    static_assert(sizeof(TDoublePoint) == 2 * sizeof(double));
    writeDoubles(dev, reinterpret_cast<const double*>(m_points.data()), 2 * m_points.size());
}

void TDPData::ReadFrom(QIODevice& dev)
{
    LEReader in(dev);
    const std::size_t n = readElementCount(in, TDoublePoint::ByteSize);
    std::vector<TDoublePoint> points;
    reserveUntouched(points, n);
    points.resize(n);
    readDoubles(in, reinterpret_cast<double*>(points.data()), 2 * n);
    m_points.swap(points);
}

std::unique_ptr<QBuffer> TDPData::SaveToStream() const
{
    auto buffer = openBuffer(QByteArray());
    WriteTo(*buffer);
    // Writing leaves the position at the end; without the rewind a caller would read nothing.
    buffer->seek(0);
    return buffer;
}

// ---------------------------------------------------------------- transverse record

void TDP3DRawData::WriteTo(QIODevice& dev) const
{
    // The order, distances then points, is fixed by the format and must match ReadFrom and
    // OpenStream.
    DPRawData.WriteTo(dev);
    XYRawData.WriteTo(dev);
}

void TDP3DRawData::ReadFrom(QIODevice& dev)
{
    // Both blocks are read before either is taken over, so an error in the points cannot leave new
    // distances beside old points.
    TDPRawData distances;
    TDPData points;
    distances.ReadFrom(dev);
    points.ReadFrom(dev);
    DPRawData = std::move(distances);
    XYRawData = std::move(points);
}

std::unique_ptr<QBuffer> TDP3DRawData::SaveToStream() const
{
    auto buffer = openBuffer(QByteArray());
    WriteTo(*buffer);
    buffer->seek(0);
    return buffer;
}

std::unique_ptr<QIODevice> TDP3DRawData::OpenStream() const
{
    if constexpr (!kLittleEndianHost)
        return SaveToStream();
    // References to the record's own vectors, not copies: the device returned reads straight from
    // them, so the record must outlive it unchanged.
    const std::vector<double>& v = DPRawData.values();
    const std::vector<TDoublePoint>& p = XYRawData.points();
    auto dev = std::make_unique<TSegmentDevice>();
    dev->addCounted(checkedCount(v.size()), v.data(), sizeof(double));
    dev->addCounted(checkedCount(p.size()), p.data(), TDoublePoint::ByteSize);
    return openSegments(std::move(dev));
}

void TDP3DRawData::LoadFromStream(QIODevice* stream)
{
    // A null stream leaves the record as it is, whereas TDPRawData::LoadFromStream clears its
    // samples.
    if (!stream)
        return;
    if (!stream->seek(0))
        throw StreamError("cannot rewind the stream");
    ReadFrom(*stream);
}

bool TDP3DRawData::SaveDistanceToTxt(const QString& path, QChar separator) const
{
    const dptext::TNumberText text(separator);
    const std::vector<double>& v = DPRawData.values();
    // One line per distance, in millimetres with six decimals.
    return dptext::WriteLines(
        path, v.size(), [&](std::size_t i, QByteArray& out) { text.fixed(out, v[i], 6); },
        "exporting the distances of a DP3D run");
}

bool TDP3DRawData::Save3DToTxt(const QString& path, QChar separator) const
{
    const dptext::TNumberText text(separator);
    const std::vector<TDoublePoint>& p = XYRawData.points();
    return dptext::WriteLines(
        path, p.size(),
        [&](std::size_t i, QByteArray& out) {
            text.fixed(out, p[i].X, 1);
            // The columns are always divided by a semicolon; the separator argument goes to the
            // number formatting alone.
            out.append(';');
            text.fixed(out, p[i].Y, 1);
        },
        "exporting the transverse deviations of a DP3D run");
}

// ---------------------------------------------------------------- store routines

void ClearDPData(TDPRawData& store)
{
    store.Clear();
    // The flag is shared by the whole program, so it is reset with the samples to keep an earlier
    // run's state out of the next one.
    DPErrorIsToHigh.store(false);
}

void DPAddPoint(TDPRawData& store, double metres)
{
    // Captured distances arrive in metres and are kept in millimetres: 0.25 is stored as 250.
    store.Add(metres * 1000.0);
}

bool IsDPDataOK(const TDPRawData& store)
{
    return !store.isEmpty();
}

void ClearDP3DData(TDP3DRawData& store)
{
    store.DPRawData.Clear();
    store.XYRawData.Clear();
    DPErrorIsToHigh.store(false);
}

void DP3DAddPoint(TDP3DRawData& store, double metres)
{
    store.DPRawData.Add(metres * 1000.0);
}

void DP3DAddXYPoint(TDP3DRawData& store, double x, double y)
{
    store.XYRawData.Add(x, y);
}

bool IsDP3DDataOK(const TDP3DRawData& store)
{
    // Distances alone decide; a record without transverse points still passes.
    return !store.DPRawData.isEmpty();
}

// Empties both sample lists but, unlike the DP and DP3D versions, leaves DPErrorIsToHigh alone.
void ClearDCData(TDP3DRawData& store)
{
    store.DPRawData.Clear();
    store.XYRawData.Clear();
}

void DCAddPoint(TDP3DRawData& store, double metres)
{
    store.DPRawData.Add(metres * 1000.0);
}

void DCAddXYPoint(TDP3DRawData& store, double x, double y)
{
    store.XYRawData.Add(x, y);
}

bool IsDCDataOK(const TDP3DRawData& store)
{
    return !store.DPRawData.isEmpty();
}

} // namespace zyl
