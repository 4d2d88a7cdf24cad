/*
 * Checks the little-endian stream reader and writer against literal byte arrays held in a QBuffer,
 * so that the two cannot simply agree on a wrong layout. Written bytes are compared first and then
 * read back. Input that ends early or claims more than it holds must throw StreamError, while a
 * zero or negative count reads as 0.
 */
#include "core/lestream.h"

#include <QtCore/QBuffer>
#include <gtest/gtest.h>

#include <functional>

using namespace zyl;

namespace {
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(static_cast<char>(x));
    return b;
}
} // namespace

TEST(LEStream, RoundTripOfEveryWidthIsLittleEndian)
{
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    LEWriter w(buf);
    w.writeI32(-2);
    w.writeU32(0x01020304u);
    w.writeF64(1.5);
    w.writeString(QStringLiteral("Zażółć"));
    buf.close();

    EXPECT_EQ(data.left(8), bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01}));
    // 1.5 = 0x3FF8000000000000
    EXPECT_EQ(data.mid(8, 8), bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
    // The prefix counts bytes, not characters: six UTF-16 units make 12.
    EXPECT_EQ(data.mid(16, 4), bytes({12, 0, 0, 0}));

    buf.open(QIODevice::ReadOnly);
    LEReader r(buf);
    EXPECT_EQ(r.readI32(), -2);
    EXPECT_EQ(r.readU32(), 0x01020304u);
    EXPECT_EQ(r.readF64(), 1.5);
    EXPECT_EQ(r.readString(), QStringLiteral("Zażółć"));
    EXPECT_EQ(r.remaining(), 0);
}

TEST(LEStream, ShortAndLyingStreamsFailCleanly)
{
    struct Case {
        const char* name;
        QByteArray data;
        std::function<void(LEReader&)> read;
    };
    // Count 3 has its three bytes behind it, so being odd is the one reason left to refuse it.
    const std::vector<Case> cases = {
        {"short int", bytes({1, 2, 3}), [](LEReader& r) { r.readI32(); }},
        {"short double", bytes({1, 2, 3, 4, 5, 6, 7}), [](LEReader& r) { r.readF64(); }},
        {"count beyond data", bytes({0xFF, 0xFF, 0xFF, 0x7F, 1, 2}),
         [](LEReader& r) { r.readCount(24); }},
        {"string beyond data", bytes({0x00, 0x00, 0x00, 0x40, 'a', 0}),
         [](LEReader& r) { r.readString(); }},
        {"odd string length", bytes({3, 0, 0, 0, 'a', 0, 'b'}),
         [](LEReader& r) { r.readString(); }},
    };
    for (const auto& c : cases) {
        // QBuffer takes a pointer to a non-const array and keeps using it, hence the local copy.
        QByteArray d = c.data;
        QBuffer buf(&d);
        buf.open(QIODevice::ReadOnly);
        LEReader r(buf);
        EXPECT_THROW(c.read(r), StreamError) << c.name;
    }
}

TEST(LEStream, NonPositiveCountReadsNothing)
{
    QByteArray d = bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    QBuffer buf(&d);
    buf.open(QIODevice::ReadOnly);
    LEReader r(buf);
    // As an int32 these four bytes are -1.
    EXPECT_EQ(r.readCount(24), 0);
    EXPECT_EQ(r.readCount(24), 0);
}
