#pragma once
// Multi-stream measurement-file container.
//
// File layout (little-endian): the non-empty streams concatenated and
// enciphered as one block, then one 32-bit size per stored stream, the
// 32-bit stream count, the 32-bit checksum of all preceding bytes XOR a
// fixed mask, and the magic "QZ". Everything is built and checked in memory.
//
// Streams are caller-owned QIODevice objects (normally QBuffer); the
// container never frees them.

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtCore/QList>
#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace zyl {

// Byte cipher: c = b XOR P[i mod 19] XOR (i mod 256), i counting over the
// whole data block. Applying it twice gives the plain bytes back.
class TSimpleCrypter {
public:
    static constexpr char PassPhrase[] = "#QUIET&VOLKA+DYMEK@";
    static constexpr int PassPhraseLength = 19;
    // lcm(19, 256): the key stream repeats after this many bytes.
    static constexpr int KeyPeriod = 19 * 256;

    // Transforms `size` bytes in place; `blockOffset` is the index of
    // data[0] within the whole block.
    static void Apply(char* data, qint64 size, qint64 blockOffset = 0);
    static void Encrypt(QByteArray& block) { Apply(block.data(), block.size()); }
    static void Decrypt(QByteArray& block) { Apply(block.data(), block.size()); }

    // Stream forms: the whole of `in` from position 0 goes to `out` from
    // position 0 (the same device is transformed in place); both end at
    // position 0. Throws StreamError on a read or write failure.
    static void Encrypt(QIODevice* plain, QIODevice* cipher);
    static void Decrypt(QIODevice* cipher, QIODevice* plain) { Encrypt(cipher, plain); }
};

// Abstract trailer of a data block. Headers work on the whole file held in
// a byte array; "removing" a header truncates the array.
class TBaseHeader {
public:
    virtual ~TBaseHeader() = default;
    virtual qint64 SizeOfHeader() const = 0;
    // Every trailer sits at the end of the data, so its place follows from
    // its size alone.
    qint64 HeaderPosition(qint64 dataSize) const { return dataSize - SizeOfHeader(); }
    virtual void RemoveHeader(QByteArray& data) const;
    virtual bool ReadHeader(const QByteArray& data) = 0;
    virtual void AddHeader(QByteArray& data) = 0;
    virtual bool CheckHeader(QByteArray& data) = 0;
};

// The 6-byte trailer: checksum word (checksum XOR Mask), then "QZ".
class TFileHeader : public TBaseHeader {
public:
    static constexpr uint32_t Mask = 0x5A4C3A17u;
    static constexpr uint32_t Magic = 0x5A51u; // "QZ" as a little-endian word

    // CRC-32 (IEEE 802.3, reflected polynomial 0xEDB88320): folded with
    // carry-less multiplication (256- or 128-bit) where the processor has
    // it, else slice-by-8. Detects every single-byte change and every burst
    // up to 32 bits.
    static uint32_t CRC32(const char* data, qint64 size, uint32_t crc = 0);
    static uint32_t CRC32(const QByteArray& data) { return CRC32(data.constData(), data.size()); }
    // The same by one given method, to hold the methods against each other;
    // false (and `crc` unchanged) where the processor lacks it.
    enum class CrcMethod { Table, Clmul, WideClmul };
    static bool CRC32By(CrcMethod method, const char* data, qint64 size, uint32_t& crc);

    qint64 SizeOfHeader() const override { return 6; }
    bool ReadHeader(const QByteArray& data) override;
    void AddHeader(QByteArray& data) override;
    // The trailer for data whose checksum is already known.
    QByteArray MakeHeader(uint32_t crc);
    bool CheckHeader(QByteArray& data) override;

    uint32_t FMagicNumber = 0;
    uint32_t FCRC = 0;
};

// The size table: one 32-bit size per stored stream, then their count.
class TSizeHeader : public TBaseHeader {
public:
    int Count() const { return static_cast<int>(FSizeList.size()); }
    // Reading outside the list throws std::out_of_range.
    uint32_t Items(int index) const;
    // Writing at or beyond Count appends.
    void SetItems(int index, uint32_t value);
    void Clear() { FSizeList.clear(); FCount = 0; }

    static constexpr qint64 SizeOfCount() { return 4; }
    static qint64 CountPosition(qint64 dataSize) { return dataSize - SizeOfCount(); }
    bool ReadCount(const QByteArray& data);

    qint64 SizeOfHeader() const override { return 4 + 4 * static_cast<qint64>(FCount); }
    bool ReadHeader(const QByteArray& data) override;
    void AddHeader(QByteArray& data) override;
    bool CheckHeader(QByteArray& data) override;

    uint32_t FCount = 0;

private:
    std::vector<uint32_t> FSizeList;
};

// The streams of one file in order (not owned) and their size table.
class TDataContainer {
public:
    int Count() const { return static_cast<int>(m_streams.size()); }
    // Index outside the list throws std::out_of_range.
    QIODevice* Items(int index) const;
    void SetItems(int index, QIODevice* stream);
    void Add(QIODevice* stream) { m_streams.append(stream); }
    void Clear() { m_streams.clear(); }

    TSizeHeader& SizeHeader() { return FSizeHeader; }
    const TSizeHeader& SizeHeader() const { return FSizeHeader; }

    // Appends the non-empty streams, enciphers them and appends the size
    // table. Returns whether any stream was stored. Throws on read errors or
    // a stream too large for the format. `crc`, when given, is continued
    // over the appended bytes, and `data` keeps room for the file trailer.
    bool SaveData(QByteArray& data, uint32_t* crc = nullptr);
    // The same bytes handed to `sink` in pieces of at most 1 MiB, so a file
    // can be written without holding its image in memory.
    using Sink = std::function<void(const char*, qint64)>;
    bool WriteData(const Sink& sink, uint32_t* crc = nullptr);
    // Checks the size table (removing it), deciphers the block and hands
    // each stored stream to the matching list stream. Consumes `data`.
    bool LoadData(QByteArray& data);
    // The same for a file image without its trailer, whose checksum must
    // be `crc`: it is computed while the block is deciphered, and nothing
    // reaches the streams when it differs.
    bool LoadData(QByteArray& data, uint32_t crc);

private:
    struct Stored {
        QIODevice* dev;
        qint64 size;
    };
    // The streams that go into a file; `total` gets the size of the block
    // and the size table.
    std::vector<Stored> storedStreams(qint64& total) const;
    // Writes the block and the size table to `image` (when not null, sized
    // by the caller) and to `sink` (when not null); returns `crc` continued
    // over them.
    uint32_t writeStreams(const std::vector<Stored>& stored, char* image, const Sink* sink, uint32_t crc);
    // Hands the deciphered block to the streams.
    bool deliver(QByteArray& data);

    QList<QIODevice*> m_streams;
    TSizeHeader FSizeHeader;
};

class TZYLMeasurementFile {
public:
    // Files larger than this are refused on load, and a save that would
    // produce one fails, so every saved file can be read back.
    static constexpr qint64 MaxFileSize = qint64(2) * 1024 * 1024 * 1024;

    void Add(QIODevice* stream) { m_data.Add(stream); }
    void Clear() { m_data.Clear(); }
    int Count() const { return m_data.Count(); }
    QIODevice* Items(int index) const { return m_data.Items(index); }
    void SetItems(int index, QIODevice* stream) { m_data.SetItems(index, stream); }

    // Never throw; the result tells success.
    bool SaveToFile(const QString& path);
    bool LoadFromFile(const QString& path);

    // The complete file image of the added streams (throws on failure).
    QByteArray SaveToBytes();
    // Loads from a complete file image (never throws).
    bool LoadFromBytes(QByteArray data);

    TFileHeader& FileHeader() { return m_header; }
    TDataContainer& DataContainer() { return m_data; }

    // What the file is, as a refusal names it ("a tolerance-limit file");
    // a measurement file unless set.
    void SetKindText(const QString& kind) { m_kind = kind; }

private:
    QString kindText() const;

    TFileHeader m_header;
    TDataContainer m_data;
    QString m_kind;
};

} // namespace zyl
