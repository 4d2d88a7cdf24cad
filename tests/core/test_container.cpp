#include "core/container.h"
#include "core/lestream.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTemporaryFile>
#include <QtCore/QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

using namespace zyl;

namespace {

const char kPass[] = "#QUIET&VOLKA+DYMEK@";

QByteArray le32(uint32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

// The cipher written the slow, obvious way.
QByteArray referenceCipher(const QByteArray& in, qint64 offset = 0)
{
    QByteArray out = in;
    for (qint64 i = 0; i < in.size(); ++i) {
        const qint64 k = offset + i;
        out[i] = char(uchar(in[i]) ^ uchar(kPass[k % 19]) ^ uchar(k % 256));
    }
    return out;
}

// Bitwise CRC-32 (IEEE, reflected) as the reference for the fast ones.
uint32_t referenceCrc(const char* p, qint64 n, uint32_t start = 0)
{
    uint32_t c = ~start;
    for (qint64 i = 0; i < n; ++i) {
        c ^= uchar(p[i]);
        for (int b = 0; b < 8; ++b)
            c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}

uint32_t referenceCrc(const QByteArray& d)
{
    return referenceCrc(d.constData(), d.size());
}

QByteArray randomBytes(qint64 n, uint32_t seed)
{
    std::mt19937 gen(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (qint64 i = 0; i < n; ++i)
        b[i] = char(gen() & 0xFF);
    return b;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

// Image of a container file holding the given streams.
QByteArray containerOf(const std::vector<QByteArray>& streams)
{
    std::vector<std::unique_ptr<QBuffer>> bufs;
    TZYLMeasurementFile f;
    for (const auto& s : streams) {
        bufs.push_back(std::make_unique<QBuffer>());
        bufs.back()->setData(s);
        f.Add(bufs.back().get());
    }
    return f.SaveToBytes();
}

// Loads an image into `n` fresh buffers.
bool loadInto(const QByteArray& image, int n, std::vector<QByteArray>* out = nullptr)
{
    std::vector<std::unique_ptr<QBuffer>> bufs;
    TZYLMeasurementFile f;
    for (int i = 0; i < n; ++i) {
        bufs.push_back(std::make_unique<QBuffer>());
        f.Add(bufs.back().get());
    }
    const bool ok = f.LoadFromBytes(image);
    if (out) {
        out->clear();
        for (auto& b : bufs)
            out->push_back(b->data());
    }
    return ok;
}

// A container image built the slow, obvious way from the format alone.
QByteArray referenceImage(const std::vector<QByteArray>& streams)
{
    QByteArray plain;
    QByteArray table;
    uint32_t count = 0;
    for (const auto& s : streams) {
        if (s.isEmpty())
            continue;
        plain += s;
        table += le32(uint32_t(s.size()));
        ++count;
    }
    QByteArray body = referenceCipher(plain) + table + le32(count);
    return body + le32(referenceCrc(body) ^ TFileHeader::Mask) + QByteArrayLiteral("QZ");
}

// Replaces the trailer of an image with a valid one for its body.
QByteArray reseal(QByteArray body)
{
    TFileHeader h;
    h.AddHeader(body);
    return body;
}

// A device that claims a size but fails to deliver it.
class BrokenDevice : public QIODevice {
public:
    explicit BrokenDevice(qint64 size) : m_size(size) { open(QIODevice::ReadOnly); }
    qint64 size() const override { return m_size; }
    bool isSequential() const override { return false; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 m_size;
};

} // namespace

TEST(SimpleCrypter, KeyOfByte256IsPassPhraseCharacter9AndZero)
{
    const QByteArray plain = randomBytes(300, 1);
    QByteArray c = plain;
    TSimpleCrypter::Encrypt(c);
    EXPECT_EQ(uchar(c[256]), uchar(plain[256]) ^ uchar('L'));
    EXPECT_EQ(uchar(c[0]), uchar(plain[0]) ^ uchar('#'));
    EXPECT_EQ(c, referenceCipher(plain));
    TSimpleCrypter::Decrypt(c);
    EXPECT_EQ(c, plain);
}

TEST(SimpleCrypter, FastPathMatchesReferenceAtAnyOffsetAndLength)
{
    const QByteArray plain = randomBytes(3 * 4864 + 77, 2);
    for (qint64 offset : {0, 1, 18, 255, 4863, 4864, 100001}) {
        for (qint64 len : {0, 1, 31, 33, 4864, 4865, 3 * 4864 + 77}) {
            QByteArray c = plain.left(len);
            TSimpleCrypter::Apply(c.data(), c.size(), offset);
            EXPECT_EQ(c, referenceCipher(plain.left(len), offset)) << offset << " " << len;
        }
    }
}

TEST(SimpleCrypter, StreamFormsAcrossChunkBoundaries)
{
    // More than two 1 MiB pieces: the key must continue across pieces.
    const QByteArray plain = randomBytes((2 << 20) + 12345, 3);
    const QByteArray expected = referenceCipher(plain);

    QBuffer in;
    in.setData(plain);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    TSimpleCrypter::Encrypt(&in, &out);
    EXPECT_EQ(out.data(), expected);
    EXPECT_EQ(in.pos(), 0);
    EXPECT_EQ(out.pos(), 0);

    QBuffer same;
    same.setData(plain);
    same.open(QIODevice::ReadWrite);
    TSimpleCrypter::Encrypt(&same, &same);
    EXPECT_EQ(same.data(), expected);
    TSimpleCrypter::Decrypt(&same, &same);
    EXPECT_EQ(same.data(), plain);
    EXPECT_EQ(same.pos(), 0);
}

TEST(FileHeader, ChecksumIsCrc32)
{
    EXPECT_EQ(TFileHeader::CRC32(QByteArrayLiteral("123456789")), 0xCBF43926u);
    const QByteArray data = randomBytes(1000, 4);
    for (int len : {0, 1, 7, 8, 9, 15, 16, 17, 999, 1000})
        EXPECT_EQ(TFileHeader::CRC32(data.left(len)), referenceCrc(data.left(len))) << len;
    // Incremental use continues the same checksum.
    EXPECT_EQ(TFileHeader::CRC32(data.constData() + 300, 700,
                                 TFileHeader::CRC32(data.constData(), 300)),
              TFileHeader::CRC32(data));
}

TEST(FileHeader, EveryMethodMatchesBitwiseAtAnyLengthAlignmentAndStart)
{
    using M = TFileHeader::CrcMethod;
    const QByteArray data = randomBytes(70000, 11);
    const char* p0 = data.constData();
    std::vector<M> methods;
    for (M m : {M::Table, M::Clmul, M::WideClmul}) {
        uint32_t probe = 0;
        if (TFileHeader::CRC32By(m, p0, 1, probe))
            methods.push_back(m);
    }
    ASSERT_FALSE(methods.empty());
    std::mt19937 gen(12);
    // Short, medium and long lengths: the folding forms start at 64 and 128
    // bytes, work in 16-byte lanes and leave the rest to the table.
    const qint64 maxLen[] = {200, 600, 5000, 69000 - 64};
    for (int round = 0; round < 400; ++round) {
        const qint64 offset = gen() % 64;
        const qint64 len = gen() % (maxLen[round % 4] + 1);
        const uint32_t start = round % 3 == 0 ? 0u : uint32_t(gen());
        const qint64 cut = qint64(gen() % (len + 1));
        const char* p = p0 + offset;
        const uint32_t expected = referenceCrc(p, len, start);
        ASSERT_EQ(TFileHeader::CRC32(p, len, start), expected)
            << "offset " << offset << " length " << len << " start " << start;
        for (M m : methods) {
            uint32_t crc = start;
            ASSERT_TRUE(TFileHeader::CRC32By(m, p, len, crc));
            ASSERT_EQ(crc, expected) << "method " << int(m) << " offset " << offset << " length " << len;
            // Any split continues the same checksum.
            crc = start;
            TFileHeader::CRC32By(m, p, cut, crc);
            TFileHeader::CRC32By(m, p + cut, len - cut, crc);
            ASSERT_EQ(crc, expected) << "method " << int(m) << " length " << len << " cut " << cut;
        }
    }
}

TEST(Container, ImagesAreByteIdenticalToTheFormat)
{
    // Sizes around the cipher's key period (4864), the pieces cipher and
    // checksum share (4 periods) and the 1 MiB copy pieces, at odd offsets
    // in the block.
    const std::vector<std::vector<qint64>> cases = {
        {1},
        {63, 64, 65},
        {19455, 3, 19457},
        {0, 3 * 4864 + 1, (2 << 20) + 3},
        {(1 << 20) + 17, 0, 5},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    uint32_t seed = 20;
    for (const auto& sizes : cases) {
        std::vector<QByteArray> streams;
        for (qint64 n : sizes)
            streams.push_back(randomBytes(n, seed++));
        const QByteArray expected = referenceImage(streams);
        const QByteArray image = containerOf(streams);
        ASSERT_EQ(image, expected) << sizes.size() << " streams, first " << sizes[0];

        // The file form writes the same bytes, also with a file device as
        // the stream (read in pieces instead of taken from memory).
        QTemporaryFile last(dir.filePath(QStringLiteral("sXXXXXX")));
        ASSERT_TRUE(last.open());
        last.write(streams.back());
        std::vector<std::unique_ptr<QBuffer>> bufs;
        TZYLMeasurementFile f;
        for (size_t k = 0; k + 1 < streams.size(); ++k) {
            bufs.push_back(std::make_unique<QBuffer>());
            bufs.back()->setData(streams[k]);
            f.Add(bufs.back().get());
        }
        f.Add(&last);
        const QString path = dir.filePath(QStringLiteral("same.dp"));
        ASSERT_TRUE(f.SaveToFile(path));
        EXPECT_EQ(fileBytes(path), expected);

        // Read back through the image and through the separate steps.
        std::vector<QByteArray> stored;
        for (const auto& s : streams)
            if (!s.isEmpty())
                stored.push_back(s);
        std::vector<QByteArray> got;
        ASSERT_TRUE(loadInto(expected, int(stored.size()), &got));
        EXPECT_EQ(got, stored);

        QByteArray data = expected;
        TFileHeader h;
        ASSERT_TRUE(h.CheckHeader(data));
        std::vector<std::unique_ptr<QBuffer>> outs;
        TDataContainer c;
        for (size_t k = 0; k < stored.size(); ++k) {
            outs.push_back(std::make_unique<QBuffer>());
            c.Add(outs.back().get());
        }
        ASSERT_TRUE(c.LoadData(data));
        for (size_t k = 0; k < stored.size(); ++k)
            EXPECT_EQ(outs[k]->data(), stored[k]) << k;
    }
}

TEST(Container, BadChecksumLeavesTheStreamsAsTheyWere)
{
    const QByteArray a = randomBytes((1 << 20) + 100, 30);
    const QByteArray b = randomBytes(50000, 31);
    const QByteArray good = containerOf({a, b});
    const qint64 block = a.size() + b.size();
    // Positions in the first, a middle and the last cache piece of the
    // block, past the first 1 MiB, in the size table and in the checksum.
    for (qint64 pos : {qint64(0), qint64(19456 + 7), qint64(1 << 20), block - 1, block + 2, block + 9}) {
        QByteArray bad = good;
        bad[pos] = char(bad[pos] ^ 0x10);
        QBuffer r1, r2;
        r1.setData(QByteArrayLiteral("before 1"));
        r2.open(QIODevice::ReadWrite);
        r2.write("before 2");
        TZYLMeasurementFile f;
        f.Add(&r1);
        f.Add(&r2);
        EXPECT_FALSE(f.LoadFromBytes(bad)) << pos;
        EXPECT_EQ(r1.data(), QByteArrayLiteral("before 1")) << pos;
        EXPECT_EQ(r2.data(), QByteArrayLiteral("before 2")) << pos;
    }
}

TEST(Container, SaveDataAppendsAndContinuesTheChecksum)
{
    const QByteArray s1 = randomBytes(70000, 40);
    const QByteArray s2 = randomBytes(33, 41);
    const QByteArray image = containerOf({s1, s2});
    const QByteArray body = image.left(image.size() - 6);
    QBuffer b1, b2;
    b1.setData(s1);
    b2.setData(s2);
    TDataContainer c;
    c.Add(&b1);
    c.Add(&b2);

    const QByteArray prefix = QByteArrayLiteral("prefix");
    QByteArray data = prefix;
    uint32_t crc = TFileHeader::CRC32(prefix);
    ASSERT_TRUE(c.SaveData(data, &crc));
    EXPECT_EQ(data, prefix + body);
    EXPECT_EQ(crc, referenceCrc(data));

    QByteArray pieces;
    crc = 0;
    ASSERT_TRUE(c.WriteData([&pieces](const char* p, qint64 n) { pieces.append(p, n); }, &crc));
    EXPECT_EQ(pieces, body);
    EXPECT_EQ(crc, referenceCrc(body));

    // A stream that fails on reading leaves the array as it was.
    BrokenDevice broken(100);
    c.Add(&broken);
    data = prefix;
    EXPECT_THROW(c.SaveData(data, &crc), StreamError);
    EXPECT_EQ(data, prefix);
}

TEST(Container, ByteLayoutOfTwoStreams)
{
    const QByteArray a = QByteArrayLiteral("ABC");
    const QByteArray b = QByteArrayLiteral("hello!!");
    const QByteArray img = containerOf({a, b});

    ASSERT_EQ(img.size(), 10 + 4 * 2 + 10);
    // Enciphered data block, then sizes 3 and 7, count 2.
    const QByteArray plain = a + b;
    QByteArray data;
    for (int i = 0; i < 10; ++i)
        data.append(char(uchar(plain[i]) ^ uchar(kPass[i]) ^ uchar(i)));
    EXPECT_EQ(img.left(10), data);
    EXPECT_EQ(img.mid(10, 12), le32(3) + le32(7) + le32(2));
    EXPECT_EQ(img.mid(22, 4), le32(TFileHeader::CRC32(img.left(22)) ^ TFileHeader::Mask));
    EXPECT_EQ(img.right(2), QByteArrayLiteral("QZ"));

    std::vector<QByteArray> got;
    ASSERT_TRUE(loadInto(img, 2, &got));
    EXPECT_EQ(got[0], a);
    EXPECT_EQ(got[1], b);

    // Open buffers with stale content, one over the caller's own array.
    QByteArray external = QByteArrayLiteral("0123456789abcdefghij");
    QBuffer o1, o2(&external);
    o1.open(QIODevice::ReadWrite);
    o1.write("stale content, longer than the stream");
    o2.open(QIODevice::ReadWrite);
    TZYLMeasurementFile g;
    g.Add(&o1);
    g.Add(&o2);
    ASSERT_TRUE(g.LoadFromBytes(img));
    EXPECT_EQ(o1.data(), a);
    EXPECT_EQ(external, b);
    EXPECT_EQ(o1.pos(), 0);
    EXPECT_EQ(o2.pos(), 0);
    EXPECT_EQ(o2.readAll(), b);
}

TEST(Container, NoStoredStreamGivesTenByteFileThatDoesNotLoad)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("empty.dat"));

    QBuffer empty;
    TZYLMeasurementFile f;
    f.Add(nullptr);
    f.Add(&empty);
    ASSERT_TRUE(f.SaveToFile(path));
    const QByteArray img = fileBytes(path);
    ASSERT_EQ(img.size(), 10);
    EXPECT_EQ(img.left(4), le32(0));
    EXPECT_EQ(img.mid(4, 4), le32(TFileHeader::CRC32(le32(0)) ^ TFileHeader::Mask));
    EXPECT_EQ(img.right(2), QByteArrayLiteral("QZ"));

    TZYLMeasurementFile g;
    QBuffer into;
    g.Add(&into);
    EXPECT_FALSE(g.LoadFromFile(path));
    EXPECT_EQ(containerOf({}), img);
}

TEST(Container, EmptyStreamIsSkippedAndLaterStreamsMoveUp)
{
    const QByteArray a = randomBytes(10, 5);
    const QByteArray c = randomBytes(5, 6);
    QBuffer ba, bb, bc;
    ba.setData(a);
    bc.setData(c);
    TZYLMeasurementFile f;
    f.Add(&ba);
    f.Add(&bb);
    f.Add(&bc);
    const QByteArray img = f.SaveToBytes();
    ASSERT_EQ(f.DataContainer().SizeHeader().Count(), 2);
    EXPECT_EQ(f.DataContainer().SizeHeader().Items(0), 10u);
    EXPECT_EQ(f.DataContainer().SizeHeader().Items(1), 5u);
    EXPECT_EQ(img.size(), 15 + 4 * 2 + 10);

    // Three readers: the third is left as it was. Old, longer content of
    // the others is replaced, not overwritten in front.
    QBuffer r1, r2, r3;
    r1.setData(QByteArray(50, 'x'));
    r1.open(QIODevice::ReadWrite);
    r1.seek(20);
    r3.setData(QByteArrayLiteral("keep"));
    TZYLMeasurementFile g;
    g.Add(&r1);
    g.Add(&r2);
    g.Add(&r3);
    ASSERT_TRUE(g.LoadFromBytes(img));
    EXPECT_EQ(r1.data(), a);
    EXPECT_EQ(r2.data(), c);
    EXPECT_EQ(r3.data(), QByteArrayLiteral("keep"));
    EXPECT_EQ(r1.pos(), 0);
    EXPECT_EQ(r2.pos(), 0);
    EXPECT_TRUE(r2.isReadable());
    EXPECT_EQ(r2.readAll(), c);

    // Fewer readers than stored streams, or a nil reader, fails.
    EXPECT_FALSE(loadInto(img, 1));
    TZYLMeasurementFile h;
    QBuffer x;
    h.Add(&x);
    h.Add(nullptr);
    EXPECT_FALSE(h.LoadFromBytes(img));
}

TEST(Container, CorruptedFilesFail)
{
    const QByteArray good = containerOf({randomBytes(10, 7), randomBytes(5, 8)});
    ASSERT_EQ(good.size(), 33);
    ASSERT_TRUE(loadInto(good, 2));
    const QByteArray body = good.left(good.size() - 6); // data, sizes, count
    ASSERT_TRUE(loadInto(reseal(body), 2)); // resealing alone keeps it valid

    auto flip = [](QByteArray b, int pos) {
        b[pos] = char(b[pos] ^ 0x01);
        return b;
    };
    auto withTable = [&](std::vector<uint32_t> sizes, uint32_t count) {
        QByteArray b = body.left(15);
        for (uint32_t s : sizes)
            b += le32(s);
        return reseal(b + le32(count));
    };

    struct Case {
        const char* what;
        QByteArray image;
    };
    const Case cases[] = {
        {"data byte changed", flip(good, 3)},
        {"size table byte changed", flip(good, 16)},
        {"count changed", flip(good, 23)},
        {"checksum changed", flip(good, 28)},
        {"trailer cut", good.left(good.size() - 1)},
        {"magic wrong", good.left(good.size() - 1) + 'Y'},
        {"magic only", QByteArrayLiteral("QZ")},
        {"five bytes", good.right(5)},
        {"nothing", QByteArray()},
        {"count beyond the file", withTable({10, 5}, 1000)},
        {"count with overflowing table size", withTable({10, 5}, 0xFFFFFFFFu)},
        {"count of 0x40000000", withTable({10, 5}, 0x40000000u)},
        {"sizes one more than data", withTable({11, 5}, 2)},
        {"sizes one less than data", withTable({10, 4}, 2)},
        {"sizes wrapping 32 bits", withTable({0xFFFFFFFFu, 16}, 2)},
        {"count 0 over data", withTable({}, 0)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(loadInto(c.image, 3)) << c.what;
}

TEST(Container, EverySingleByteChangeIsDetected)
{
    const QByteArray good = containerOf({randomBytes(20, 9), randomBytes(7, 10)});
    ASSERT_TRUE(loadInto(good, 2));
    for (int pos = 0; pos < good.size(); ++pos) {
        for (int mask : {0x01, 0x80, 0xFF, 0x5A}) {
            QByteArray bad = good;
            bad[pos] = char(bad[pos] ^ mask);
            EXPECT_FALSE(loadInto(bad, 2)) << "byte " << pos << " mask " << mask;
        }
    }
}

TEST(Container, RoundTripThroughFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("run.dp"));
    for (qint64 size : {qint64(1), qint64(4863), qint64(4865), qint64((1 << 20) + 3), qint64(3 << 20)}) {
        const QByteArray s1 = randomBytes(size, uint32_t(size));
        const QByteArray s2 = randomBytes(size / 3 + 1, uint32_t(size + 1));
        // A file device as the second stream takes the generic path.
        QTemporaryFile tf(dir.filePath(QStringLiteral("s2XXXXXX")));
        ASSERT_TRUE(tf.open());
        tf.write(s2);
        QBuffer b1;
        b1.setData(s1);
        TZYLMeasurementFile f;
        f.Add(&b1);
        f.Add(&tf);
        ASSERT_TRUE(f.SaveToFile(path)) << size;
        EXPECT_EQ(QFileInfo(path).size(), s1.size() + s2.size() + 4 * 2 + 10);

        QBuffer r1;
        QTemporaryFile r2(dir.filePath(QStringLiteral("r2XXXXXX")));
        ASSERT_TRUE(r2.open());
        r2.write(QByteArray(s2.size() + 100, 'z')); // stale, longer content
        TZYLMeasurementFile g;
        g.Add(&r1);
        g.Add(&r2);
        ASSERT_TRUE(g.LoadFromFile(path)) << size;
        EXPECT_EQ(r1.data(), s1);
        EXPECT_EQ(r2.pos(), 0);
        EXPECT_EQ(r2.readAll(), s2);
    }
}

TEST(Container, FailedSaveKeepsTheExistingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("keep.dc"));
    const QByteArray before = containerOf({QByteArrayLiteral("old")});
    writeFile(path, before);

    BrokenDevice broken(100);
    TZYLMeasurementFile f;
    f.Add(&broken);
    EXPECT_FALSE(f.SaveToFile(path));
    EXPECT_EQ(fileBytes(path), before);

    // A stream the 32-bit size table cannot describe fails before reading.
    BrokenDevice huge(qint64(std::numeric_limits<uint32_t>::max()) + 1);
    TZYLMeasurementFile g;
    g.Add(&huge);
    EXPECT_FALSE(g.SaveToFile(path));
    EXPECT_EQ(fileBytes(path), before);

    // Unwritable target.
    QBuffer one;
    one.setData(QByteArrayLiteral("x"));
    TZYLMeasurementFile h;
    h.Add(&one);
    EXPECT_FALSE(h.SaveToFile(dir.filePath(QStringLiteral("no/such/dir/f.dat"))));
    EXPECT_FALSE(h.SaveToFile(QString()));
}

TEST(Container, UnreadableFilesFailCleanly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QBuffer r;
    TZYLMeasurementFile f;
    f.Add(&r);
    EXPECT_FALSE(f.LoadFromFile(dir.filePath(QStringLiteral("missing.dat"))));
    EXPECT_FALSE(f.LoadFromFile(dir.path()));
    EXPECT_FALSE(f.LoadFromFile(QString()));

    // A sparse file over the size limit is refused without being read.
    const QString big = dir.filePath(QStringLiteral("big.dat"));
    {
        QFile bf(big);
        ASSERT_TRUE(bf.open(QIODevice::WriteOnly));
        ASSERT_TRUE(bf.resize(TZYLMeasurementFile::MaxFileSize + 1));
    }
    EXPECT_FALSE(f.LoadFromFile(big));
    EXPECT_TRUE(r.data().isEmpty());
}

TEST(Container, ItemsAreCheckedAndReplaceable)
{
    QBuffer a, b;
    TZYLMeasurementFile f;
    f.Add(&a);
    EXPECT_EQ(f.Count(), 1);
    EXPECT_EQ(f.Items(0), &a);
    f.SetItems(0, &b);
    EXPECT_EQ(f.Items(0), &b);
    EXPECT_THROW(f.Items(1), std::out_of_range);
    EXPECT_THROW(f.Items(-1), std::out_of_range);
    f.Clear();
    EXPECT_EQ(f.Count(), 0);

    TSizeHeader h;
    h.SetItems(5, 42); // at or beyond the end appends
    EXPECT_EQ(h.Count(), 1);
    EXPECT_EQ(h.Items(0), 42u);
    EXPECT_THROW(h.Items(1), std::out_of_range);
}
