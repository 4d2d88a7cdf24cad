/*
 * Moves integers, doubles, byte blocks and UTF-16 text between a QIODevice and memory in
 * little-endian order, whatever the byte order of the host. Typed reads end in readRaw and typed
 * writes in writeRaw, which turn a short or failed transfer into StreamError. Signed values and
 * doubles travel as the unsigned integer with the same bits. Neither class seeks back after an
 * error, so a caller that wants to try again must restore the position itself.
 */
#include "core/lestream.h"

#include <QtCore/QtEndian>

#include <cstring>

namespace zyl {

qint64 LEReader::remaining() const
{
    if (m_dev.isSequential())
        return m_dev.bytesAvailable();
    const qint64 left = m_dev.size() - m_dev.pos();
    // A position past the end counts as nothing left.
    return left < 0 ? 0 : left;
}

void LEReader::readRaw(void* dst, qint64 n)
{
    if (n < 0)
        throw StreamError("negative read length");
    if (n == 0)
        return;
    if (n > remaining())
        throw StreamError("stream ends before the data it promises");
    char* p = static_cast<char*>(dst);
    qint64 done = 0;
    // read may deliver fewer bytes than asked for, so the loop continues at `done`. A result of 0
    // is an error too, since otherwise the loop might never end.
    while (done < n) {
        const qint64 got = m_dev.read(p + done, n - done);
        if (got <= 0)
            throw StreamError("read error");
        done += got;
    }
}

uint8_t LEReader::readU8()
{
    uint8_t v;
    readRaw(&v, 1);
    return v;
}

uint32_t LEReader::readU32()
{
    uchar b[4];
    readRaw(b, 4);
    return qFromLittleEndian<quint32>(b);
}

int32_t LEReader::readI32() { return static_cast<int32_t>(readU32()); }

uint64_t LEReader::readU64()
{
    uchar b[8];
    readRaw(b, 8);
    return qFromLittleEndian<quint64>(b);
}

int64_t LEReader::readI64() { return static_cast<int64_t>(readU64()); }

double LEReader::readF64()
{
    const uint64_t bits = readU64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

QByteArray LEReader::readBytes(qint64 n)
{
    if (n < 0 || n > remaining())
        throw StreamError("stream ends before the data it promises");
    QByteArray out(static_cast<qsizetype>(n), Qt::Uninitialized);
    readRaw(out.data(), n);
    return out;
}

int32_t LEReader::readCount(qint64 elemSize)
{
    const int32_t n = readI32();
    if (n <= 0)
        return 0;
    // The product is taken in 64 bits: 2000000000 elements of 24 bytes give 48000000000 instead of
    // wrapping. An elemSize of 0 or less turns the check off.
    if (elemSize > 0 && static_cast<qint64>(n) * elemSize > remaining())
        throw StreamError("count larger than the data that follows");
    return n;
}

QString LEReader::readString()
{
    const int32_t bytes = readI32();
    if (bytes <= 0)
        return {};
    // Rejected here because readUtf16 would accept the count: 7 bytes would give 3 characters with
    // the last byte dropped.
    if (bytes % 2 != 0)
        throw StreamError("odd UTF-16 byte count");
    return readUtf16(bytes);
}

QString LEReader::readUtf16(int32_t bytes)
{
    if (bytes <= 0)
        return {};
    const QByteArray raw = readBytes(bytes);
    const int chars = bytes / 2;
    QString s(chars, Qt::Uninitialized);
    const auto* src = reinterpret_cast<const uchar*>(raw.constData());
    for (int i = 0; i < chars; ++i)
        s[i] = QChar(qFromLittleEndian<quint16>(src + 2 * i));
    return s;
}

void LEWriter::writeRaw(const void* src, qint64 n)
{
    if (n <= 0)
        return;
    // A partial write counts as a failure, though the bytes already accepted stay in the device.
    if (m_dev.write(static_cast<const char*>(src), n) != n)
        throw StreamError("write error");
}

void LEWriter::writeU8(uint8_t v) { writeRaw(&v, 1); }

void LEWriter::writeU32(uint32_t v)
{
    uchar b[4];
    qToLittleEndian<quint32>(v, b);
    writeRaw(b, 4);
}

void LEWriter::writeI32(int32_t v) { writeU32(static_cast<uint32_t>(v)); }

void LEWriter::writeU64(uint64_t v)
{
    uchar b[8];
    qToLittleEndian<quint64>(v, b);
    writeRaw(b, 8);
}

void LEWriter::writeI64(int64_t v) { writeU64(static_cast<uint64_t>(v)); }

void LEWriter::writeF64(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    writeU64(bits);
}

void LEWriter::writeBytes(const QByteArray& b) { writeRaw(b.constData(), b.size()); }

void LEWriter::writeString(const QString& s)
{
    QByteArray raw(s.size() * 2, Qt::Uninitialized);
    uchar* dst = reinterpret_cast<uchar*>(raw.data());
    for (qsizetype i = 0; i < s.size(); ++i)
        qToLittleEndian<quint16>(s.at(i).unicode(), dst + 2 * i);
    // The count is in bytes, not characters: "abc" is stored as 6 followed by 6 bytes. An empty
    // text is the count 0 alone.
    writeI32(static_cast<int32_t>(raw.size()));
    writeBytes(raw);
}

} // namespace zyl
