#include "core/container.h"
#include "core/log.h"

#include "core/lestream.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileDevice>
#include <QtCore/QSaveFile>
#include <QtCore/QtEndian>

#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace zyl {

namespace {

constexpr qint64 kChunk = qint64(1) << 20; // stream copies go in 1 MiB pieces

// The key stream over two periods, so that a window of one period starting
// at any offset is contiguous.
constexpr std::array<unsigned char, 2 * TSimpleCrypter::KeyPeriod> makeKey()
{
    std::array<unsigned char, 2 * TSimpleCrypter::KeyPeriod> k{};
    for (int i = 0; i < 2 * TSimpleCrypter::KeyPeriod; ++i)
        k[i] = static_cast<unsigned char>(
            static_cast<unsigned char>(TSimpleCrypter::PassPhrase[i % TSimpleCrypter::PassPhraseLength])
            ^ static_cast<unsigned char>(i % 256));
    return k;
}
constexpr auto kKey = makeKey();
static_assert(sizeof(TSimpleCrypter::PassPhrase) == TSimpleCrypter::PassPhraseLength + 1);

void xorBytes(unsigned char* d, const unsigned char* k, qint64 n)
{
    qint64 i = 0;
    for (; i + 32 <= n; i += 32) {
        uint64_t a[4], b[4];
        std::memcpy(a, d + i, 32);
        std::memcpy(b, k + i, 32);
        a[0] ^= b[0];
        a[1] ^= b[1];
        a[2] ^= b[2];
        a[3] ^= b[3];
        std::memcpy(d + i, a, 32);
    }
    for (; i < n; ++i)
        d[i] ^= k[i];
}

using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcTables makeCrcTables()
{
    CrcTables t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int b = 0; b < 8; ++b)
            c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : (c >> 1);
        t[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n)
        for (int s = 1; s < 8; ++s)
            t[s][n] = (t[s - 1][n] >> 8) ^ t[0][t[s - 1][n] & 0xFFu];
    return t;
}
constexpr CrcTables kCrc = makeCrcTables();

void appendU32(QByteArray& data, uint32_t v)
{
    uchar b[4];
    qToLittleEndian<quint32>(v, b);
    data.append(reinterpret_cast<const char*>(b), 4);
}

uint32_t readU32At(const QByteArray& data, qint64 pos)
{
    return qFromLittleEndian<quint32>(data.constData() + pos);
}

// Size of a stream's content as the container sees it.
qint64 streamSize(QIODevice* dev)
{
    if (auto* b = qobject_cast<QBuffer*>(dev))
        return b->data().size();
    return dev->size();
}

// Replaces a stream's content with the given bytes and rewinds it.
void storeStream(QIODevice* dev, const char* p, qint64 size)
{
    if (auto* b = qobject_cast<QBuffer*>(dev)) {
        if (b->isOpen()) {
            b->buffer() = QByteArray(p, size);
        } else {
            b->setData(QByteArray(p, size));
            if (!b->open(QIODevice::ReadWrite))
                throw StreamError("cannot open a stream for writing");
        }
        if (!b->seek(0))
            throw StreamError("cannot rewind a stream");
        return;
    }
    if (!dev->isOpen() && !dev->open(QIODevice::ReadWrite))
        throw StreamError("cannot open a stream for writing");
    if (!dev->seek(0))
        throw StreamError("cannot rewind a stream");
    qint64 done = 0;
    while (done < size) {
        const qint64 put = dev->write(p + done, qMin(kChunk, size - done));
        if (put <= 0)
            throw StreamError("stream write failed");
        done += put;
    }
    if (auto* f = qobject_cast<QFileDevice*>(dev))
        f->resize(size);
    if (!dev->seek(0))
        throw StreamError("cannot rewind a stream");
}

} // namespace

// ---------------------------------------------------------------- cipher

void TSimpleCrypter::Apply(char* data, qint64 size, qint64 blockOffset)
{
    if (size <= 0)
        return;
    const qint64 start = blockOffset % KeyPeriod;
    auto* d = reinterpret_cast<unsigned char*>(data);
    // After a whole period the key lines up again at `start`.
    while (size > 0) {
        const qint64 n = qMin<qint64>(size, KeyPeriod);
        xorBytes(d, kKey.data() + start, n);
        d += n;
        size -= n;
    }
}

void TSimpleCrypter::Encrypt(QIODevice* plain, QIODevice* cipher)
{
    if (!plain || !cipher)
        throw StreamError("cipher needs two streams");
    const bool same = plain == cipher;
    if (!plain->seek(0) || (!same && !cipher->seek(0)))
        throw StreamError("cannot rewind a stream");
    QByteArray buf(static_cast<qsizetype>(kChunk), Qt::Uninitialized);
    qint64 offset = 0;
    for (;;) {
        if (same && !plain->seek(offset))
            throw StreamError("cannot seek in a stream");
        const qint64 got = plain->read(buf.data(), kChunk);
        if (got < 0)
            throw StreamError("stream read failed");
        if (got == 0)
            break;
        Apply(buf.data(), got, offset);
        if (same && !cipher->seek(offset))
            throw StreamError("cannot seek in a stream");
        if (cipher->write(buf.constData(), got) != got)
            throw StreamError("stream write failed");
        offset += got;
    }
    plain->seek(0);
    cipher->seek(0);
}

// ---------------------------------------------------------------- headers

void TBaseHeader::RemoveHeader(QByteArray& data) const
{
    const qint64 pos = HeaderPosition(data.size());
    if (pos < 0)
        throw StreamError("data shorter than its header");
    data.truncate(static_cast<qsizetype>(pos));
}

uint32_t TFileHeader::CRC32(const char* data, qint64 size, uint32_t crc)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    crc = ~crc;
    while (size >= 8) {
        const uint32_t one = qFromLittleEndian<quint32>(p) ^ crc;
        const uint32_t two = qFromLittleEndian<quint32>(p + 4);
        crc = kCrc[7][one & 0xFFu] ^ kCrc[6][(one >> 8) & 0xFFu] ^ kCrc[5][(one >> 16) & 0xFFu]
            ^ kCrc[4][one >> 24] ^ kCrc[3][two & 0xFFu] ^ kCrc[2][(two >> 8) & 0xFFu]
            ^ kCrc[1][(two >> 16) & 0xFFu] ^ kCrc[0][two >> 24];
        p += 8;
        size -= 8;
    }
    while (size-- > 0)
        crc = (crc >> 8) ^ kCrc[0][(crc ^ *p++) & 0xFFu];
    return ~crc;
}

bool TFileHeader::ReadHeader(const QByteArray& data)
{
    if (data.size() < SizeOfHeader())
        return false;
    const qint64 pos = HeaderPosition(data.size());
    FCRC = readU32At(data, pos);
    FMagicNumber = qFromLittleEndian<quint16>(data.constData() + pos + 4);
    return true;
}

QByteArray TFileHeader::MakeHeader(uint32_t crc)
{
    FCRC = crc ^ Mask;
    FMagicNumber = Magic;
    QByteArray h;
    appendU32(h, FCRC);
    uchar m[2];
    qToLittleEndian<quint16>(static_cast<quint16>(FMagicNumber), m);
    h.append(reinterpret_cast<const char*>(m), 2);
    return h;
}

void TFileHeader::AddHeader(QByteArray& data)
{
    data.append(MakeHeader(CRC32(data)));
}

bool TFileHeader::CheckHeader(QByteArray& data)
{
    if (!ReadHeader(data) || FMagicNumber != Magic)
        return false;
    RemoveHeader(data);
    return (CRC32(data) ^ Mask) == FCRC;
}

uint32_t TSizeHeader::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("size list index out of range");
    return FSizeList[static_cast<size_t>(index)];
}

void TSizeHeader::SetItems(int index, uint32_t value)
{
    if (index < 0)
        throw std::out_of_range("size list index out of range");
    if (index >= Count())
        FSizeList.push_back(value);
    else
        FSizeList[static_cast<size_t>(index)] = value;
}

bool TSizeHeader::ReadCount(const QByteArray& data)
{
    if (data.size() < SizeOfCount())
        return false;
    FCount = readU32At(data, CountPosition(data.size()));
    return true;
}

bool TSizeHeader::ReadHeader(const QByteArray& data)
{
    FSizeList.clear();
    if (!ReadCount(data))
        return false;
    // 4 + 4N in 64 bits cannot overflow for a 32-bit N.
    if (data.size() < SizeOfHeader())
        return false;
    const qint64 pos = HeaderPosition(data.size());
    FSizeList.reserve(FCount);
    for (uint32_t k = 0; k < FCount; ++k)
        FSizeList.push_back(readU32At(data, pos + 4 * qint64(k)));
    return true;
}

void TSizeHeader::AddHeader(QByteArray& data)
{
    FCount = static_cast<uint32_t>(FSizeList.size());
    for (uint32_t s : FSizeList)
        appendU32(data, s);
    appendU32(data, FCount);
}

bool TSizeHeader::CheckHeader(QByteArray& data)
{
    if (!ReadHeader(data))
        return false;
    RemoveHeader(data);
    uint64_t sum = 0;
    for (uint32_t s : FSizeList)
        sum += s;
    return sum == static_cast<uint64_t>(data.size());
}

// ---------------------------------------------------------------- container

QIODevice* TDataContainer::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("stream index out of range");
    return m_streams[index];
}

void TDataContainer::SetItems(int index, QIODevice* stream)
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("stream index out of range");
    m_streams[index] = stream;
}

namespace {

// The streams that go into a file, with their sizes; `total` is the size of
// the data block and the size table.
std::vector<std::pair<QIODevice*, qint64>> storedStreams(const QList<QIODevice*>& streams, qint64& total)
{
    std::vector<std::pair<QIODevice*, qint64>> stored;
    total = 4;
    for (QIODevice* dev : streams) {
        if (!dev)
            continue;
        const qint64 size = streamSize(dev);
        if (size <= 0)
            continue;
        if (size > std::numeric_limits<uint32_t>::max())
            throw StreamError("stream too large for the container");
        total += size + 4;
        if (total + 6 > TZYLMeasurementFile::MaxFileSize)
            throw StreamError("container file would be too large");
        stored.emplace_back(dev, size);
    }
    return stored;
}

} // namespace

bool TDataContainer::SaveData(QByteArray& data)
{
    qint64 total = 0;
    storedStreams(m_streams, total);
    data.reserve(data.size() + total + 6);
    return WriteData([&data](const char* p, qint64 n) { data.append(p, n); });
}

bool TDataContainer::WriteData(const Sink& sink)
{
    FSizeHeader.Clear();
    qint64 total = 0;
    const auto stored = storedStreams(m_streams, total);

    QByteArray piece(static_cast<qsizetype>(qMin(kChunk, qMax<qint64>(total, 1))), Qt::Uninitialized);
    qint64 offset = 0; // position in the enciphered block
    for (const auto& [dev, size] : stored) {
        auto* buf = qobject_cast<QBuffer*>(dev);
        const bool opened = !buf && !dev->isOpen();
        if (!buf) {
            if (opened && !dev->open(QIODevice::ReadOnly))
                throw StreamError("cannot open a stream for reading");
            if (!dev->seek(0))
                throw StreamError("cannot rewind a stream");
        }
        for (qint64 done = 0; done < size;) {
            const qint64 n = qMin(kChunk, size - done);
            if (buf) {
                if (buf->data().size() < done + n)
                    throw StreamError("stream shrank while saved");
                std::memcpy(piece.data(), buf->data().constData() + done, size_t(n));
            } else {
                for (qint64 got = 0; got < n;) {
                    const qint64 r = dev->read(piece.data() + got, n - got);
                    if (r <= 0)
                        throw StreamError("stream ends before its size");
                    got += r;
                }
            }
            TSimpleCrypter::Apply(piece.data(), n, offset);
            sink(piece.constData(), n);
            done += n;
            offset += n;
        }
        if (opened)
            dev->close();
        FSizeHeader.SetItems(FSizeHeader.Count(), static_cast<uint32_t>(size));
    }
    QByteArray table;
    FSizeHeader.AddHeader(table);
    sink(table.constData(), table.size());
    return FSizeHeader.Count() != 0;
}

bool TDataContainer::LoadData(QByteArray& data)
{
    if (!FSizeHeader.CheckHeader(data))
        return false;
    TSimpleCrypter::Decrypt(data);
    const int n = FSizeHeader.Count();
    if (Count() < n)
        return false;
    for (int k = 0; k < n; ++k)
        if (!m_streams[k])
            return false;

    // The largest stream going to a memory buffer takes over the block
    // itself instead of a copy; the others are copied out first.
    int keep = -1;
    for (int k = 0; k < n; ++k)
        if (qobject_cast<QBuffer*>(m_streams[k])
            && (keep < 0 || FSizeHeader.Items(k) > FSizeHeader.Items(keep)))
            keep = k;
    qint64 offset = 0;
    qint64 keepOffset = 0;
    for (int k = 0; k < n; ++k) {
        const qint64 size = FSizeHeader.Items(k);
        if (k == keep)
            keepOffset = offset;
        else
            storeStream(m_streams[k], data.constData() + offset, size);
        offset += size;
    }
    if (keep >= 0) {
        const qint64 size = FSizeHeader.Items(keep);
        if (keepOffset > 0)
            std::memmove(data.data(), data.constData() + keepOffset, size_t(size));
        data.truncate(static_cast<qsizetype>(size));
        data.squeeze();
        auto* b = static_cast<QBuffer*>(m_streams[keep]);
        if (b->isOpen()) {
            b->buffer() = std::move(data);
        } else {
            b->setData(data);
            data = QByteArray();
            if (!b->open(QIODevice::ReadWrite))
                throw StreamError("cannot open a stream for writing");
        }
        if (!b->seek(0))
            throw StreamError("cannot rewind a stream");
    }
    return n != 0;
}

// ---------------------------------------------------------------- facade

QByteArray TZYLMeasurementFile::SaveToBytes()
{
    QByteArray data;
    m_data.SaveData(data);
    m_header.AddHeader(data);
    return data;
}

bool TZYLMeasurementFile::LoadFromBytes(QByteArray data)
{
    try {
        if (data.size() > MaxFileSize)
            return false;
        if (!m_header.CheckHeader(data))
            return false;
        return m_data.LoadData(data);
    } catch (const std::exception& e) {
        logCaught(zylCoreFiles(), "reading a measurement file", e);
        return false;
    } catch (...) {
        logCaught(zylCoreFiles(), "reading a measurement file");
        return false;
    }
}

bool TZYLMeasurementFile::SaveToFile(const QString& path)
{
    try {
        if (path.isEmpty())
            return false;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        uint32_t crc = 0;
        auto write = [&file, &crc](const char* p, qint64 n) {
            crc = TFileHeader::CRC32(p, n, crc);
            for (qint64 done = 0; done < n;) {
                const qint64 put = file.write(p + done, n - done);
                if (put <= 0)
                    throw StreamError("file write failed");
                done += put;
            }
        };
        // Any throw leaves the temporary file uncommitted: the old file stays.
        m_data.WriteData(write);
        const QByteArray trailer = m_header.MakeHeader(crc);
        if (file.write(trailer) != trailer.size())
            return false;
        return file.commit();
    } catch (const std::exception& e) {
        logCaught(zylCoreFiles(), "saving a measurement file", e);
        return false;
    } catch (...) {
        logCaught(zylCoreFiles(), "saving a measurement file");
        return false;
    }
}

bool TZYLMeasurementFile::LoadFromFile(const QString& path)
{
    try {
        if (path.isEmpty())
            return false;
        QFile file(path);
        if (!file.exists() || !file.open(QIODevice::ReadOnly))
            return false;
        const qint64 size = file.size();
        if (size < 0 || size > MaxFileSize)
            return false;
        QByteArray data(static_cast<qsizetype>(size), Qt::Uninitialized);
        qint64 done = 0;
        while (done < size) {
            const qint64 got = file.read(data.data() + done, size - done);
            if (got <= 0)
                return false;
            done += got;
        }
        file.close();
        return LoadFromBytes(std::move(data));
    } catch (const std::exception& e) {
        logCaught(zylCoreFiles(), "loading a measurement file", e);
        return false;
    } catch (...) {
        logCaught(zylCoreFiles(), "loading a measurement file");
        return false;
    }
}

} // namespace zyl
