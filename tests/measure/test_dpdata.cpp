/*
 * Pins down the binary form of the DP and DP3D measurement stores and the routines that fill them
 * during a capture. Small builders make stores with known values; the tests save them, compare the
 * bytes with hand-written hex, and load them back, whole or damaged. A stream is a little-endian
 * 32-bit count followed by 8-byte doubles, and a 3D record appends a second count with 16-byte
 * points. A load from a damaged stream must throw and leave the target as it was, so the target
 * gets other contents first. The last tests also follow the global DPErrorIsToHigh, which clearing
 * a store may reset.
 */
#include "measure/dynamic/dpdata.h"
#include "measure/dynamic/dpcapturestore.h"

#include "core/global.h"
#include "core/lestream.h"
#include "tests/support/globalstate.h"

#include <QtCore/QBuffer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace zyl;

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Takes ownership of the buffer; the returned QByteArray shares the data by reference count and so
// outlives it. The position check is an EXPECT because gtest's ASSERT macros need a function that
// returns void.
QByteArray streamBytes(std::unique_ptr<QBuffer> b)
{
    EXPECT_EQ(b->pos(), 0);
    return b->data();
}

// A read-only buffer over `bytes`, positioned at `pos`.
struct Source {
    // The buffer keeps a pointer to this array, so the array has to be declared, and thereby
    // constructed, before it.
    QByteArray bytes;
    QBuffer buffer;
    explicit Source(const QByteArray& b, qint64 pos = 0) : bytes(b), buffer(&bytes)
    {
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(pos);
    }
};

TDPRawData samples(std::initializer_list<double> v)
{
    TDPRawData d;
    for (double x : v)
        d.Add(x);
    return d;
}

// Saves to 72 bytes: 4 + 4 * 8 for the distances, then 4 + 2 * 16 for the points. Both lists are
// filled, so cutting the stream at each length reaches both counts and both bodies.
TDP3DRawData record()
{
    TDP3DRawData r;
    r.DPRawData = samples({0.0, -1.25, 1e300, 3.5});
    r.XYRawData.Add(1.5, -2.0);
    r.XYRawData.Add(-0.1, 12345.678);
    return r;
}

// ---------------------------------------------------------------- exact bytes

TEST(DPStreams, ExactBytes)
{
    EXPECT_EQ(streamBytes(TDPRawData().SaveToStream()), hex("00000000"));
    EXPECT_EQ(streamBytes(samples({1.5}).SaveToStream()), hex("01000000" "000000000000f83f"));
    EXPECT_EQ(streamBytes(samples({-2.0, 0.25}).SaveToStream()),
              hex("02000000" "00000000000000c0" "000000000000d03f"));

    TDPData series;
    EXPECT_EQ(streamBytes(series.SaveToStream()), hex("00000000"));
    series.Add(1.5, -2.0);
    EXPECT_EQ(streamBytes(series.SaveToStream()),
              hex("01000000" "000000000000f83f" "00000000000000c0"));

    // The second count is written even without points: one distance gives 4 + 8 + 4 = 16 bytes,
    // and an empty record gives 8.
    TDP3DRawData r;
    r.DPRawData.Add(1.5);
    EXPECT_EQ(streamBytes(r.SaveToStream()), hex("01000000" "000000000000f83f" "00000000"));
    EXPECT_EQ(streamBytes(TDP3DRawData().SaveToStream()), hex("00000000" "00000000"));
}

// The uncopied stream the file writer reads gives the bytes of the memory
// stream, whatever the piece sizes and seeks.
TEST(DPStreams, OpenStreamServesTheSameBytes)
{
    TDP3DRawData onlyPoints;
    onlyPoints.XYRawData.Add(1.0, 2.0);
    const std::vector<std::pair<std::unique_ptr<QIODevice>, QByteArray>> cases = [&] {
        std::vector<std::pair<std::unique_ptr<QIODevice>, QByteArray>> c;
        // Static, because the open streams read from these stores without a copy and are used
        // after the lambda has returned.
        static const TDPRawData empty;
        static const TDPRawData some = samples({1.5, -2.0, 0.25});
        static const TDP3DRawData rec = record();
        static const TDP3DRawData pts = onlyPoints;
        static const TDP3DRawData none;
        c.emplace_back(empty.OpenStream(), empty.SaveToStream()->data());
        c.emplace_back(some.OpenStream(), some.SaveToStream()->data());
        c.emplace_back(rec.OpenStream(), rec.SaveToStream()->data());
        c.emplace_back(pts.OpenStream(), pts.SaveToStream()->data());
        c.emplace_back(none.OpenStream(), none.SaveToStream()->data());
        return c;
    }();
    for (const auto& [dev, expected] : cases) {
        ASSERT_TRUE(dev->isOpen());
        EXPECT_EQ(dev->size(), expected.size());
        // Pieces of 1, 3 and 7 bytes cut through counts and doubles, while 1000 exceeds the
        // longest stream here, 72 bytes.
        for (int piece : {1, 3, 7, 16, 1000}) {
            ASSERT_TRUE(dev->seek(0));
            QByteArray got;
            while (!dev->atEnd()) {
                const QByteArray part = dev->read(piece);
                // Ends the test if the device reports more data but delivers none; the loop would
                // otherwise run forever.
                ASSERT_FALSE(part.isEmpty());
                got += part;
            }
            EXPECT_EQ(got, expected) << piece;
        }
        // Leaves out the empty distance store, whose stream is just the 4-byte count. In the
        // others offset 5 falls inside a double or inside the second count, so seeking must not
        // depend on field borders.
        if (expected.size() > 5) {
            ASSERT_TRUE(dev->seek(5));
            EXPECT_EQ(dev->readAll(), expected.mid(5));
        }
        EXPECT_EQ(dev->write("x", 1), -1);
    }
}

TEST(DoublePoint, SixteenBytesOrZero)
{
    const TDoublePoint p(1.5, -2.0);
    EXPECT_EQ(p.SaveToByteArray(), hex("000000000000f83f" "00000000000000c0"));
    TDoublePoint q(7.0, 8.0);
    q.LoadFromByteArray(p.SaveToByteArray());
    EXPECT_EQ(q, p);
    // A length other than 16 must zero the point, not keep 7.0 and 8.0. Longer arrays count as
    // wrong too: 17 or 32 bytes are not cut down to the first 16.
    for (int n : {0, 8, 15, 17, 32}) {
        TDoublePoint r(7.0, 8.0);
        r.LoadFromByteArray(QByteArray(n, '\x3f'));
        EXPECT_EQ(r, TDoublePoint(0.0, 0.0)) << n;
    }
}

// ---------------------------------------------------------------- round trips

TEST(DPStreams, RoundTrips)
{
    const TDPRawData d = samples({0.0, -0.0, 1e-300, -123.456, std::numeric_limits<double>::max()});
    TDPRawData back = samples({9.0});
    auto s = d.SaveToStream();
    s->seek(s->size()); // the reader rewinds
    back.LoadFromStream(s.get());
    EXPECT_EQ(back, d);
    // -0.0 == 0.0 holds for doubles, so a lost sign needs its own check.
    EXPECT_TRUE(std::signbit(back[1]));

    const TDP3DRawData r = record();
    TDP3DRawData r2;
    auto s2 = r.SaveToStream();
    s2->seek(5);
    r2.LoadFromStream(s2.get());
    EXPECT_EQ(r2, r);

    // An empty transverse list comes back empty.
    TDP3DRawData onlyDistances;
    onlyDistances.DPRawData = samples({1.0, 2.0});
    // Starts with two points, which would stay behind if the reader skipped an empty second list.
    TDP3DRawData r3 = record();
    r3.LoadFromStream(onlyDistances.SaveToStream().get());
    EXPECT_EQ(r3, onlyDistances);
    EXPECT_TRUE(r3.XYRawData.isEmpty());
}

// Unlike the two raw stores, the series does not rewind: it starts behind the 3 prefix bytes and
// consumes exactly 4 + 2 * 16 = 36, which ends at byte 39.
TEST(DPStreams, PointSeriesReadsFromTheCurrentPosition)
{
    TDPData series;
    series.Add(1.0, 2.0);
    series.Add(3.0, 4.0);
    const QByteArray prefix = hex("aabbcc");
    Source src(prefix + series.SaveToStream()->data(), prefix.size());
    TDPData back;
    back.Add(9.0, 9.0);
    back.LoadFromStream(src.buffer);
    EXPECT_EQ(back, series);
    EXPECT_TRUE(src.buffer.atEnd());
}

// The two stores differ on a null stream: the distance list is emptied, while the 3D record keeps
// both of its lists.
TEST(DPStreams, MissingStream)
{
    TDPRawData d = samples({1.0});
    d.LoadFromStream(nullptr);
    EXPECT_TRUE(d.isEmpty());

    TDP3DRawData r = record();
    r.LoadFromStream(nullptr);
    EXPECT_EQ(r, record());
}

TEST(DPData, AssignIsADeepCopy)
{
    TDPData a;
    a.Add(1.0, 2.0);
    TDPData b;
    b.Add(5.0, 5.0);
    b.Add(6.0, 6.0);
    b.Assign(a);
    EXPECT_EQ(b, a);
    a[0].X = 10.0;
    EXPECT_EQ(b[0].X, 1.0);
}

// ---------------------------------------------------------------- damaged streams

struct Damaged {
    const char* what;
    QByteArray bytes;
};

TEST(DPStreams, DamagedDistanceStreamsFailAndKeepTheStore)
{
    const QByteArray good = samples({1.0, 2.0, 3.0}).SaveToStream()->data();
    // Counts are signed: ffffffff is -1, feffffff is -2 and ffffff7f is 2147483647, whose size in
    // bytes no longer fits 32 bits. The count of 3 stands before 16 bytes, room for just two
    // doubles.
    std::vector<Damaged> cases = {
        {"negative count", hex("ffffffff")},
        {"negative count with data", hex("feffffff") + QByteArray(64, 0)},
        {"huge count", hex("ffffff7f") + QByteArray(16, 0)},
        {"count one beyond", hex("03000000") + QByteArray(16, 0)},
        {"no count", hex("010000")},
    };
    // The whole stream has 28 bytes. Cuts below 4 lose part of the count, later ones part of the
    // values it promises.
    for (int n = 0; n < good.size(); ++n)
        cases.push_back({"truncated", good.left(n)});
    for (const Damaged& k : cases) {
        TDPRawData d = samples({42.0});
        Source src(k.bytes);
        EXPECT_THROW(d.LoadFromStream(&src.buffer), StreamError) << k.what << " " << k.bytes.size();
        EXPECT_EQ(d, samples({42.0})) << k.what;
    }
}

TEST(DPStreams, DamagedTransverseRecordsFailAndKeepBothLists)
{
    const QByteArray good = record().SaveToStream()->data();
    const QByteArray distances = record().DPRawData.SaveToStream()->data();
    // The distances are intact in these cases, so the fault shows up after the first list has been
    // read. The reader may therefore not hand over the distances until the points are known to be
    // good. Two points need 32 bytes; the last case has 31.
    std::vector<Damaged> cases = {
        {"negative point count", distances + hex("ffffffff")},
        {"huge point count", distances + hex("ffffff7f") + QByteArray(32, 0)},
        {"no point count", distances},
        {"point count beyond", distances + hex("02000000") + QByteArray(31, 0)},
    };
    for (int n = 0; n < good.size(); ++n)
        cases.push_back({"truncated", good.left(n)});
    TDP3DRawData before;
    before.DPRawData = samples({7.0});
    before.XYRawData.Add(8.0, 9.0);
    for (const Damaged& k : cases) {
        TDP3DRawData r = before;
        Source src(k.bytes);
        EXPECT_THROW(r.LoadFromStream(&src.buffer), StreamError) << k.what << " " << k.bytes.size();
        EXPECT_EQ(r, before) << k.what;
    }
}

// ---------------------------------------------------------------- store routines

TEST(DPStores, CaptureRoutinesScaleAndClear)
{
    testsupport::TGlobalState globals;
    globals.set(DPErrorIsToHigh, true);

    TDPRawData dp;
    EXPECT_FALSE(IsDPDataOK(dp));
    // Distances are stored times 1000, so 0.0125 becomes 12.5. Transverse points, added further
    // down, are stored unscaled.
    DPAddPoint(dp, 0.0125);
    DPAddPoint(dp, -2.0);
    EXPECT_TRUE(IsDPDataOK(dp));
    EXPECT_EQ(dp, samples({12.5, -2000.0}));
    ClearDPData(dp);
    EXPECT_FALSE(IsDPDataOK(dp));
    EXPECT_FALSE(DPErrorIsToHigh.load());

    DPErrorIsToHigh.store(true);
    TDP3DRawData r;
    DP3DAddXYPoint(r, 1.5, -2.5);
    EXPECT_FALSE(IsDP3DDataOK(r)); // transverse points alone are no run
    DP3DAddPoint(r, 0.5);
    EXPECT_TRUE(IsDP3DDataOK(r));
    EXPECT_EQ(r.DPRawData, samples({500.0}));
    ASSERT_EQ(r.XYRawData.Count(), 1);
    EXPECT_EQ(r.XYRawData[0], TDoublePoint(1.5, -2.5));
    ClearDP3DData(r);
    EXPECT_TRUE(r.DPRawData.isEmpty());
    EXPECT_TRUE(r.XYRawData.isEmpty());
    EXPECT_FALSE(DPErrorIsToHigh.load());
}

TEST(DPStores, CaptureStepReachesTheStoreOfItsKind)
{
    testsupport::TGlobalState globals;
    TDPRawData dp = samples({1.0});
    TDP3DRawData dp3d;
    TDP3DRawData dc;
    int stops = 0;
    // The capture stores work on the caller's objects, which is why the results are read from dp,
    // dp3d and dc at the end. The steps 1 and 10 tell the callbacks apart: a sum of 11 means each
    // ran once.
    TContinuousCaptureStore toDP(dp, [&] { ++stops; });
    TContinuousCaptureStore toDP3D(TContinuousTestKind::DP3D, dp3d, [&] { stops += 10; });
    // An empty callback is allowed; Stop() must not try to call it.
    TContinuousCaptureStore toDC(TContinuousTestKind::DC, dc, {});
    IContinuousCaptureView* views[] = {&toDP, &toDP3D, &toDC};
    for (IContinuousCaptureView* v : views) {
        globals.set(DPErrorIsToHigh, true);
        v->Clear();
        // The circular test's clear leaves the plausibility flag alone.
        EXPECT_EQ(DPErrorIsToHigh.load(), v == &toDC);
        v->AddPoint(0.002);
        // The plain distance store has no place for transverse points, so for it this call must
        // leave no trace.
        v->AddXYPoint(3.0, -4.0);
        v->Stop();
    }
    EXPECT_EQ(dp, samples({2.0}));
    EXPECT_EQ(dp3d.DPRawData, samples({2.0}));
    EXPECT_EQ(dc.DPRawData, samples({2.0}));
    ASSERT_EQ(dp3d.XYRawData.Count(), 1);
    ASSERT_EQ(dc.XYRawData.Count(), 1);
    EXPECT_EQ(dc.XYRawData[0], TDoublePoint(3.0, -4.0));
    EXPECT_EQ(stops, 11);
    EXPECT_TRUE(IsDCDataOK(dc));
    // This constructor takes a 3D store, so it refuses the kind whose data is a plain distance
    // list.
    EXPECT_THROW(TContinuousCaptureStore(TContinuousTestKind::DP, dc, {}), std::invalid_argument);
}

} // namespace
