/*
 * Checks series of measurement points and lists of such series: their byte streams, their
 * direction and their copying. The helpers build the expected bytes without SaveToStream: le64,
 * le32 and leDouble write little-endian fields, and seriesBytes joins them into header length,
 * header, point count and points. A list stream starts the same way, then holds the stream of each
 * series behind its own 64-bit length. The corruption test cuts and patches these bytes at
 * computed offsets, so a change of layout must reach the helpers and those offsets together.
 */
#include "measure/geometry/straightseries.h"

#include "core/lestream.h"

#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zyl;
using namespace zyl::StraightnessUniversalSeriesUnit;

namespace {

QByteArray le64(qint64 v)
{
    QByteArray b(8, '\0');
    qToLittleEndian<qint64>(v, b.data());
    return b;
}

QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

QByteArray leDouble(double v)
{
    quint64 bits;
    // The bit pattern is copied into an integer because the byte order is set on integers;
    // converting the value instead would lose the fraction.
    std::memcpy(&bits, &v, 8);
    QByteArray b(8, '\0');
    qToLittleEndian<quint64>(bits, b.data());
    return b;
}

// A document as the stream header holds it: UTF-16LE with a byte-order mark.
QByteArray document(const QString& text)
{
    QByteArray b("\xFF\xFE", 2);
    for (QChar c : text) {
        // Low byte first, to agree with the mark FF FE: '<' (U+003C) becomes 3C 00.
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

// The two documents differ in their element names, so a list header can be offered to a series as
// a well-formed but wrong one.
const QByteArray kSeriesHeader = document(QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<Series>\n  <SeriesInfo/>\n</Series>\n"));
const QByteArray kListHeader = document(QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<ListOfSeries>\n  <ListOfSeriesInfo/>\n</ListOfSeries>\n"));

TSeries series(const std::vector<std::pair<double, double>>& points)
{
    TSeries s;
    for (const auto& [d, e] : points)
        s.AddPoint().SetData(d, e);
    return s;
}

QByteArray seriesBytes(const std::vector<std::pair<double, double>>& points)
{
    // The length counts bytes, not characters: two per UTF-16 unit plus two for the byte-order
    // mark. It does not include its own 8 bytes.
    QByteArray b = le64(kSeriesHeader.size()) + kSeriesHeader + le32(static_cast<qint32>(points.size()));
    for (const auto& [d, e] : points)
        b += leDouble(d) + leDouble(e);
    return b;
}

} // namespace

TEST(StraightSeries, TwoPointStreamByteForByteAndBack)
{
    const TSeries s = series({{0.0, 0.0015}, {500.0, -2.5e-4}});
    const std::unique_ptr<QBuffer> stream = s.SaveToStream();
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->pos(), 0);
    const QByteArray expected = seriesBytes({{0.0, 0.0015}, {500.0, -2.5e-4}});
    // 32 is two points of two 8-byte doubles; the 4 is the point count.
    EXPECT_EQ(stream->data().size(), 8 + kSeriesHeader.size() + 4 + 32);
    EXPECT_EQ(stream->data().toHex(), expected.toHex());

    TSeries back = series({{7, 7}}); // loading replaces what was there
    stream->seek(stream->size());     // and reads from the start
    back.LoadFromStream(stream.get());
    EXPECT_EQ(back, s);

    TSeries fromBytes;
    QBuffer raw;
    raw.setData(expected);
    fromBytes.LoadFromStream(&raw);
    EXPECT_EQ(fromBytes, s);

    // A null stream is no error, but it still empties the series.
    TSeries none = series({{1, 2}});
    none.LoadFromStream(nullptr);
    EXPECT_EQ(none.Count(), 0);
}

TEST(StraightSeries, ListStreamRoundTrip)
{
    TListOfSeries list;
    list.AddSeries() = series({{0, 1}, {10, 2}, {20, 3}});
    // An empty series in the middle must still take its place in the stream, with its own length,
    // header and a count of 0.
    list.AddSeries();
    list.AddSeries() = series({{-5, 0.5}});
    const std::unique_ptr<QBuffer> stream = list.SaveToStream();

    QByteArray expected = le64(kListHeader.size()) + kListHeader + le32(3);
    for (const auto& pts : std::vector<std::vector<std::pair<double, double>>>{
             {{0, 1}, {10, 2}, {20, 3}}, {}, {{-5, 0.5}}}) {
        const QByteArray one = seriesBytes(pts);
        // The entry length covers the whole series stream, including that stream's own header
        // length and count.
        expected += le64(one.size()) + one;
    }
    EXPECT_EQ(stream->data().toHex(), expected.toHex());

    TListOfSeries back;
    back.AddSeries() = series({{9, 9}});
    back.LoadFromStream(stream.get());
    ASSERT_EQ(back.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back.Items(i), list.Items(i)) << i;
}

TEST(StraightSeries, CorruptedStreamsFailWithoutAllocating)
{
    // Each corruption promises more than the stream holds (a length or count
    // that would need gigabytes), or ends early, or holds no header document.
    const QByteArray good = seriesBytes({{0, 1}, {5, 2}});
    const qsizetype countAt = 8 + kSeriesHeader.size();
    // The replacement has the same size, so the length and the later offsets stay right and only
    // the header's content is wrong.
    QByteArray garbledHeader = good;
    garbledHeader.replace(8, kSeriesHeader.size(), QByteArray(kSeriesHeader.size(), 'x'));
    // The lengths and counts are wrong by as little as one: after the length field good.size() - 8
    // bytes remain, and the case claims one more. A count of 3 needs 48 bytes where 32 are left.
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"header length 2^62", le64(qint64(1) << 62) + good.mid(8)},
        {"header length negative", le64(-1) + good.mid(8)},
        {"header length one past the end", le64(good.size() - 8 + 1) + good.mid(8)},
        {"count 2^31-1", good.left(countAt) + le32(0x7fffffff) + good.mid(countAt + 4)},
        {"count one too many", good.left(countAt) + le32(3) + good.mid(countAt + 4)},
        {"last point cut short", good.left(good.size() - 1)},
        {"count missing", good.left(countAt + 2)},
        {"header not a document", garbledHeader},
        {"header of a list", le64(kListHeader.size()) + kListHeader + good.mid(countAt)},
        {"length field cut short", good.left(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer stream;
        stream.setData(c.bytes);
        // Starting with one point shows that a failed load drops the old content too, and keeps no
        // points read before the error.
        TSeries s = series({{1, 1}});
        EXPECT_THROW(s.LoadFromStream(&stream), StreamError);
        EXPECT_EQ(s.Count(), 0);
    }

    // The same inside a list: the list's own count and each entry's length.
    TListOfSeries list;
    list.AddSeries() = series({{0, 1}});
    list.AddSeries() = series({{2, 3}});
    const QByteArray listGood = list.SaveToStream()->data();
    const qsizetype listCountAt = 8 + kListHeader.size();
    const qsizetype firstLengthAt = listCountAt + 4;
    // Same bytes as the first entry of the list, so it can be patched and put back without moving
    // what follows.
    const QByteArray entry = seriesBytes({{0, 1}});
    // In the entry with the false count the outer length is still correct: 1000 points would need
    // 16000 bytes, but the entry holds 16. In the last case the first entry is intact, yet the
    // list must end up empty.
    struct ListCase {
        const char* name;
        QByteArray bytes;
    } listCases[] = {
        {"series count 2^31-1", listGood.left(listCountAt) + le32(0x7fffffff) + listGood.mid(listCountAt + 4)},
        {"entry length 2^62", listGood.left(firstLengthAt) + le64(qint64(1) << 62) + listGood.mid(firstLengthAt + 8)},
        {"entry length negative", listGood.left(firstLengthAt) + le64(-8) + listGood.mid(firstLengthAt + 8)},
        {"entry whose own count lies",
         listGood.left(firstLengthAt) + le64(entry.size()) + entry.left(countAt) + le32(1000)
             + entry.mid(countAt + 4) + listGood.mid(firstLengthAt + 8 + entry.size())},
        {"second entry cut short", listGood.left(listGood.size() - 3)},
    };
    for (const ListCase& c : listCases) {
        SCOPED_TRACE(c.name);
        QBuffer stream;
        stream.setData(c.bytes);
        TListOfSeries l;
        l.AddSeries();
        EXPECT_THROW(l.LoadFromStream(&stream), StreamError);
        EXPECT_EQ(l.Count(), 0);
    }
}

TEST(StraightSeries, Direction)
{
    // The tolerance scales with the positions: at 1e6 a step of 1e-7 is 1e-13 of the value and
    // counts as equal, while 1e-5 is 1e-11 and counts as a move. Next to 0 a step of 1e-13 is also
    // ignored, which a purely relative comparison would not do.
    struct Case {
        std::vector<std::pair<double, double>> points;
        TSeriesDirection expected;
    } cases[] = {
        {{{0, 0}, {250, 1}, {500, 0}}, _sd_increasing},
        {{{500, 0}, {250, 1}, {0, 0}}, _sd_decreasing},
        {{{42, 3}}, _sd_undefined},
        {{{0, 0}, {500, 1}, {0, 2}}, _sd_undefined},
        {{{0, 0}, {1e-13, 1}}, _sd_undefined},       // within the tolerance
        {{{1e6, 0}, {1e6 + 1e-7, 0}}, _sd_undefined}, // relative tolerance
        {{{1e6, 0}, {1e6 + 1e-5, 0}}, _sd_increasing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(series(c.points).GetDirection(), c.expected) << c.points.front().first;
    // One point gives an undefined direction, but an empty series throws.
    EXPECT_THROW(TSeries().GetDirection(), std::out_of_range);
}

TEST(StraightSeries, CopyingAndIndexing)
{
    TSeries a = series({{1, 10}, {2, 20}});
    const TSeries b = series({{3, 30}});
    a.Assign(b); // appends after the points present
    EXPECT_EQ(a, series({{1, 10}, {2, 20}, {3, 30}}));
    // Copying must stop at the three points present at the start; a loop up to the growing count
    // would not end.
    a.Assign(a); // a series assigned to itself doubles
    EXPECT_EQ(a, series({{1, 10}, {2, 20}, {3, 30}, {1, 10}, {2, 20}, {3, 30}}));

    a.SetItem(1, TMeasurementPoint(-2, -20));
    EXPECT_EQ(a.GetItem(1), TMeasurementPoint(-2, -20));
    TMeasurementPoint p(5, 6);
    p.Assign(a.Items(0));
    EXPECT_EQ(p, TMeasurementPoint(1, 10));
    // -1 and Count() are the nearest invalid indexes on either side; with six points 0 to 5 are
    // valid.
    for (int bad : {-1, a.Count()}) {
        EXPECT_THROW(a.Items(bad), std::out_of_range) << bad;
        EXPECT_THROW(a.SetItem(bad, p), std::out_of_range) << bad;
    }

    TListOfSeries list;
    list.AddSeries() = series({{1, 1}});
    TListOfSeries other;
    other.AddSeries() = series({{2, 2}});
    other.AddSeries() = series({{3, 3}});
    list.Assign(other); // replaces
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0), series({{2, 2}}));
    other.Items(0).AddPoint(); // copies, not shared
    EXPECT_EQ(list.Items(0).Count(), 1);
    // Unlike a series, a list assigned to itself stays as it is. Clearing the target before
    // reading the source would lose both entries.
    list.Assign(list);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1), series({{3, 3}}));
    EXPECT_THROW(list.Items(2), std::out_of_range);
    EXPECT_THROW(list.SetItem(-1, TSeries()), std::out_of_range);
}
