#pragma once
// Little-endian binary reader and writer over a QIODevice.
//
// Every count or byte length taken from a stream is checked against the bytes
// that remain before anything is allocated or read, so a short or lying file
// fails cleanly with StreamError instead of crashing or allocating gigabytes.

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtCore/QString>

#include <cstdint>
#include <stdexcept>

namespace zyl {

class StreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LEReader {
public:
    explicit LEReader(QIODevice& dev) : m_dev(dev) {}

    // Bytes left between the current position and the end (sequential
    // devices: what is available now).
    qint64 remaining() const;

    uint8_t readU8();
    int32_t readI32();
    uint32_t readU32();
    int64_t readI64();
    uint64_t readU64();
    double readF64();
    // Exactly n bytes or StreamError.
    QByteArray readBytes(qint64 n);
    // A signed 32-bit count of elements of elemSize bytes each. Negative
    // counts read as 0 (nothing follows); a count whose elements cannot fit
    // in the remaining bytes is StreamError.
    int32_t readCount(qint64 elemSize);
    // 32-bit byte count followed by UTF-16LE text.
    QString readString();
    // `bytes` bytes of UTF-16LE text (an odd last byte is skipped); nothing
    // for 0 or less.
    QString readUtf16(int32_t bytes);

    // Raw bulk read into caller memory (exactly n bytes or StreamError).
    void readRaw(void* dst, qint64 n);

    QIODevice& device() { return m_dev; }

private:
    QIODevice& m_dev;
};

class LEWriter {
public:
    explicit LEWriter(QIODevice& dev) : m_dev(dev) {}

    void writeU8(uint8_t v);
    void writeI32(int32_t v);
    void writeU32(uint32_t v);
    void writeI64(int64_t v);
    void writeU64(uint64_t v);
    void writeF64(double v);
    void writeBytes(const QByteArray& b);
    void writeRaw(const void* src, qint64 n);
    // 32-bit byte count followed by UTF-16LE text.
    void writeString(const QString& s);

    QIODevice& device() { return m_dev; }

private:
    QIODevice& m_dev;
};

} // namespace zyl
