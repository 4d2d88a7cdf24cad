/*
 * Holds straightness points in series and series in lists, and turns both into binary streams and
 * back. Saving writes a header length, an XML header, a count and then the entries; a list embeds
 * the complete stream of each series behind its length. Loading empties the object, rewinds the
 * device, checks the header and reads the entries into a local container. That container is moved
 * into the object only after the last read, so a StreamError leaves the object empty.
 */
#include "measure/geometry/straightseries.h"

#include "core/lestream.h"
#include "core/utils.h"
#include "core/xmlhelper.h"

#include <limits>
#include <stdexcept>

namespace zyl::StraightnessUniversalSeriesUnit {

namespace {

// Two 8-byte doubles, distance and error; the loader uses it to test a point count against the
// bytes left.
constexpr qint64 kPointBytes = 16;

// Header document: the root holding one empty element.
QByteArray headerDocument(const QString& root, const QString& info)
{
    // The child element has to come from the same document as the root, hence the call through
    // ownerDocument().
    TXMLFileHelper helper;
    QDomElement element = helper.BeginSaveToStream(root);
    element.appendChild(element.ownerDocument().createElement(info));
    const std::unique_ptr<QBuffer> stream = helper.EndSaveToStream();
    return stream->data();
}

int32_t countField(std::size_t n, const char* what)
{
    // Tested before the cast, which would otherwise turn a large size into a wrong or negative
    // count.
    if (n > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw StreamError(what);
    return static_cast<int32_t>(n);
}

// Reads the header length and document and returns the document's root
// (valid while `helper` lives).
QDomElement readHeader(LEReader& r, TXMLFileHelper& helper, const QString& root)
{
    // The length comes first in the stream and fixes how many bytes belong to the document, which
    // leaves the reader at the count that follows. A null root becomes a StreamError, so callers
    // always get a usable element.
    const int64_t length = r.readI64();
    QBuffer document;
    document.setData(r.readBytes(length)); // checks the length first
    const QDomElement element = helper.LoadFromStream(&document, root);
    if (element.isNull())
        throw StreamError("stream header is not a readable document");
    return element;
}

void rewind(QIODevice& stream)
{
    // A device that is already open keeps its mode; only a closed one is opened. The device must
    // be seekable, as a sequential one fails at seek.
    if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly))
        throw StreamError("stream cannot be opened");
    if (!stream.seek(0))
        throw StreamError("stream cannot be read from its start");
}

} // namespace

// ---- TSeries ----

TMeasurementPoint& TSeries::AddPoint() { return FPoints.emplace_back(); }

void TSeries::Assign(const TSeries& source)
{
    // The count is taken before appending, because with source equal to this series the size grows
    // during the loop and a live bound would never be reached.
    const std::size_t n = source.FPoints.size();
    FPoints.reserve(FPoints.size() + n);
    for (std::size_t i = 0; i < n; ++i)
        FPoints.push_back(source.FPoints[i]);
}

TMeasurementPoint& TSeries::Items(int i)
{
    // The check precedes the cast, which would turn a negative index into a huge one.
    if (i < 0 || i >= Count())
        throw std::out_of_range("straightness point index out of range");
    return FPoints[static_cast<std::size_t>(i)];
}

const TMeasurementPoint& TSeries::Items(int i) const
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("straightness point index out of range");
    return FPoints[static_cast<std::size_t>(i)];
}

TSeriesDirection TSeries::GetDirection() const
{
    // Only the two ends count: distances 0, 5, 3 are increasing because 0 < 3. A single point is
    // compared with itself and gives _sd_undefined.
    const double a = Items(0).Distance();
    const double b = Items(Count() - 1).Distance();
    if (TUtils::CompareDoubleValues(a, b, TDoubleRelationship::LessThanValue))
        return _sd_increasing;
    if (TUtils::CompareDoubleValues(a, b, TDoubleRelationship::GreaterThanValue))
        return _sd_decreasing;
    return _sd_undefined;
}

std::unique_ptr<QBuffer> TSeries::SaveToStream() const
{
    const int32_t count = countField(FPoints.size(), "series too long for its stream");
    const QByteArray header = headerDocument(QStringLiteral("Series"), QStringLiteral("SeriesInfo"));
    auto stream = std::make_unique<QBuffer>();
    stream->open(QIODevice::ReadWrite);
    LEWriter w(*stream);
    w.writeI64(header.size());
    w.writeBytes(header);
    w.writeI32(count);
    // Each point must be written in the order the loader reads it, distance then error. A series
    // of three points takes 8 + header + 4 + 48 bytes.
    for (const TMeasurementPoint& p : FPoints) {
        w.writeF64(p.Distance());
        w.writeF64(p.Error());
    }
    stream->seek(0);
    return stream;
}

void TSeries::LoadFromStream(QIODevice* stream)
{
    // Cleared before the null test and before any read that can throw, so both a null stream and a
    // failed load leave an empty series.
    FPoints.clear();
    FSeriesInfo = TSeriesInfo();
    if (!stream)
        return;
    rewind(*stream);
    LEReader r(*stream);
    TXMLFileHelper helper;
    const QDomElement root = readHeader(r, helper, QStringLiteral("Series"));
    TSeriesInfo info;
    info.LoadFromXML(root.firstChildElement(QStringLiteral("SeriesInfo")));
    const int32_t count = r.readCount(kPointBytes); // checks the count first
    std::vector<TMeasurementPoint> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const double distance = r.readF64();
        const double error = r.readF64();
        points.emplace_back(distance, error);
    }
    // Reached only when every point has been read, so a partly read series is never kept.
    FPoints = std::move(points);
    FSeriesInfo = info;
}

// ---- TListOfSeries ----

TSeries& TListOfSeries::AddSeries() { return *FItems.emplace_back(std::make_unique<TSeries>()); }

void TListOfSeries::Assign(const TListOfSeries& source)
{
    // Without this test, clearing FItems would destroy the source before it is copied.
    if (&source == this)
        return;
    FItems.clear();
    FItems.reserve(source.FItems.size());
    // Each series is copied into a new object, so later changes in one list do not show in the
    // other.
    for (const auto& s : source.FItems)
        FItems.push_back(std::make_unique<TSeries>(*s));
}

TSeries& TListOfSeries::Items(int i)
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("straightness series index out of range");
    return *FItems[static_cast<std::size_t>(i)];
}

const TSeries& TListOfSeries::Items(int i) const
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("straightness series index out of range");
    return *FItems[static_cast<std::size_t>(i)];
}

std::unique_ptr<QBuffer> TListOfSeries::SaveToStream() const
{
    const int32_t count = countField(FItems.size(), "too many series for the stream");
    const QByteArray header = headerDocument(QStringLiteral("ListOfSeries"), QStringLiteral("ListOfSeriesInfo"));
    auto stream = std::make_unique<QBuffer>();
    stream->open(QIODevice::ReadWrite);
    LEWriter w(*stream);
    w.writeI64(header.size());
    w.writeBytes(header);
    w.writeI32(count);
    for (const auto& s : FItems) {
        // The nested stream is built first because its size has to be written ahead of its bytes.
        const std::unique_ptr<QBuffer> series = s->SaveToStream();
        w.writeI64(series->size());
        w.writeBytes(series->data());
    }
    stream->seek(0);
    return stream;
}

void TListOfSeries::LoadFromStream(QIODevice* stream)
{
    FItems.clear();
    if (!stream)
        return;
    rewind(*stream);
    LEReader r(*stream);
    {
        // The root is not used; the call checks the header and moves the reader on to the count.
        TXMLFileHelper helper;
        readHeader(r, helper, QStringLiteral("ListOfSeries"));
    }
    // Every entry holds at least its 8-byte length.
    const int32_t count = r.readCount(8);
    std::vector<std::unique_ptr<TSeries>> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const int64_t length = r.readI64();
        // The entry gets its own buffer, so a series cannot read into the next one and its rewind
        // goes to the start of the entry, not of the list. The buffer is still closed here;
        // TSeries::LoadFromStream opens it through rewind.
        QBuffer entry;
        entry.setData(r.readBytes(length)); // checks the length first
        auto series = std::make_unique<TSeries>();
        series->LoadFromStream(&entry);
        items.push_back(std::move(series));
    }
    FItems = std::move(items);
}

} // namespace zyl::StraightnessUniversalSeriesUnit
