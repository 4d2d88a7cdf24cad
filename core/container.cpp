#include "core/container.h"
#include "core/readrefusal.h"
#include "core/savefile.h"
#include "core/log.h"

#include "core/lestream.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileDevice>
#include <QtCore/QtEndian>

#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZYL_CRC_CLMUL 1
#endif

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

// d[i] = s[i] ^ k[i]; d may be s.
void xorBytes(unsigned char* d, const unsigned char* s, const unsigned char* k, qint64 n)
{
    qint64 i = 0;
    for (; i + 32 <= n; i += 32) {
        uint64_t a[4], b[4];
        std::memcpy(a, s + i, 32);
        std::memcpy(b, k + i, 32);
        a[0] ^= b[0];
        a[1] ^= b[1];
        a[2] ^= b[2];
        a[3] ^= b[3];
        std::memcpy(d + i, a, 32);
    }
    for (; i < n; ++i)
        d[i] = s[i] ^ k[i];
}

// The cipher from `s` to `d` (which may be `s`), s[0] being byte `offset`
// of the block.
void applyKey(unsigned char* d, const unsigned char* s, qint64 size, qint64 offset)
{
    const qint64 start = offset % TSimpleCrypter::KeyPeriod;
    // After a whole period the key lines up again at `start`.
    while (size > 0) {
        const qint64 n = qMin<qint64>(size, TSimpleCrypter::KeyPeriod);
        xorBytes(d, s, kKey.data() + start, n);
        d += n;
        s += n;
        size -= n;
    }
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

// Slice-by-8 on the inverted register.
uint32_t crcTable(const unsigned char* p, qint64 size, uint32_t crc)
{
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
    return crc;
}

#ifdef ZYL_CRC_CLMUL
// Folding with carry-less multiplication (Gopal et al., "Fast CRC
// Computation for Generic Polynomials Using PCLMULQDQ Instruction"), in the
// bit-reflected domain. A 128-bit lane is folded onto the lane d bits later
// with the pair (x^(d+32) mod P, x^(d-32) mod P), each reflected and shifted
// left by one; the end reduces 128 bits to 32 with x^64 mod P and Barrett's
// pair floor(x^64 / P), P.
#define ZYL_CLMUL __attribute__((target("pclmul")))
#define ZYL_CLMUL_WIDE __attribute__((target("avx2,vpclmulqdq,pclmul")))

ZYL_CLMUL inline __m128i loadLane(const unsigned char* q)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}

ZYL_CLMUL inline __m128i foldLane(__m128i acc, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(acc, k, 0x00), _mm_clmulepi64_si128(acc, k, 0x11)),
                         next);
}

// Folds the remaining whole lanes into `x` and reduces it to the register.
ZYL_CLMUL uint32_t clmulFinish(__m128i x, const unsigned char* p, qint64 size)
{
    const __m128i k128 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k64 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    for (; size >= 16; p += 16, size -= 16)
        x = foldLane(x, k128, loadLane(p));
    x = _mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(x, k128, 0x10));
    x = _mm_xor_si128(_mm_srli_si128(x, 4), _mm_clmulepi64_si128(_mm_and_si128(x, low32), k64, 0x00));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    x = _mm_xor_si128(x, t);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x, 4)));
}

// Four 128-bit lanes, 64 bytes a round. `size` at least 64 and a multiple
// of 16; works on the inverted register.
ZYL_CLMUL uint32_t crcClmul(const unsigned char* p, qint64 size, uint32_t crc)
{
    const __m128i k512 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k128 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    __m128i x1 = _mm_xor_si128(loadLane(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = loadLane(p + 16);
    __m128i x3 = loadLane(p + 32);
    __m128i x4 = loadLane(p + 48);
    for (p += 64, size -= 64; size >= 64; p += 64, size -= 64) {
        x1 = foldLane(x1, k512, loadLane(p));
        x2 = foldLane(x2, k512, loadLane(p + 16));
        x3 = foldLane(x3, k512, loadLane(p + 32));
        x4 = foldLane(x4, k512, loadLane(p + 48));
    }
    x1 = foldLane(x1, k128, x2);
    x1 = foldLane(x1, k128, x3);
    x1 = foldLane(x1, k128, x4);
    return clmulFinish(x1, p, size);
}

ZYL_CLMUL_WIDE inline __m256i loadLanes(const unsigned char* q)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
}

ZYL_CLMUL_WIDE inline __m256i foldLanes(__m256i acc, __m256i k, __m256i next)
{
    return _mm256_xor_si256(
        _mm256_xor_si256(_mm256_clmulepi64_epi128(acc, k, 0x00), _mm256_clmulepi64_epi128(acc, k, 0x11)), next);
}

// Eight lanes in four 256-bit registers, 128 bytes a round: about twice the
// rate of the 128-bit form where the processor has the wide multiply.
// `size` at least 128 and a multiple of 16.
ZYL_CLMUL_WIDE uint32_t crcClmulWide(const unsigned char* p, qint64 size, uint32_t crc)
{
    const __m256i k1024 = _mm256_setr_epi64x(0x01e88ef372, 0x014a7fe880, 0x01e88ef372, 0x014a7fe880);
    const __m256i k256 = _mm256_setr_epi64x(0x00f1da05aa, 0x015a546366, 0x00f1da05aa, 0x015a546366);
    const __m128i k128 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    __m256i y1 = _mm256_xor_si256(loadLanes(p), _mm256_castsi128_si256(_mm_cvtsi32_si128(static_cast<int>(crc))));
    __m256i y2 = loadLanes(p + 32);
    __m256i y3 = loadLanes(p + 64);
    __m256i y4 = loadLanes(p + 96);
    for (p += 128, size -= 128; size >= 128; p += 128, size -= 128) {
        y1 = foldLanes(y1, k1024, loadLanes(p));
        y2 = foldLanes(y2, k1024, loadLanes(p + 32));
        y3 = foldLanes(y3, k1024, loadLanes(p + 64));
        y4 = foldLanes(y4, k1024, loadLanes(p + 96));
    }
    y1 = foldLanes(y1, k256, y2);
    y1 = foldLanes(y1, k256, y3);
    y1 = foldLanes(y1, k256, y4);
    for (; size >= 32; p += 32, size -= 32)
        y1 = foldLanes(y1, k256, loadLanes(p));
    const __m128i x = foldLane(_mm256_castsi256_si128(y1), k128, _mm256_extracti128_si256(y1, 1));
    return clmulFinish(x, p, size);
}

// Cipher and checksum in one pass of 128-byte rounds: each round is read
// once, enciphered (or deciphered) and folded into the checksum while the
// next is on its way from memory. The checksum runs over the enciphered
// bytes: those written when `Encipher`, those read otherwise.
static_assert(TSimpleCrypter::KeyPeriod % 128 == 0, "a key period holds whole rounds");

template <bool Encipher>
ZYL_CLMUL_WIDE inline void cipherRound(unsigned char* d, const unsigned char* s, const unsigned char* key,
                                       __m256i (&summed)[4])
{
    for (int i = 0; i < 4; ++i) {
        const __m256i in = loadLanes(s + 32 * i);
        const __m256i out = _mm256_xor_si256(in, loadLanes(key + 32 * i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32 * i), out);
        summed[i] = Encipher ? out : in;
    }
}

// `size` at least 128 and a multiple of 128; `key` is the key stream at
// s[0]; `d` may be `s`. Works on the inverted register.
template <bool Encipher>
ZYL_CLMUL_WIDE uint32_t cipherSummedWide(unsigned char* d, const unsigned char* s, qint64 size,
                                         const unsigned char* key, uint32_t crc)
{
    const __m256i k1024 = _mm256_setr_epi64x(0x01e88ef372, 0x014a7fe880, 0x01e88ef372, 0x014a7fe880);
    const __m256i k256 = _mm256_setr_epi64x(0x00f1da05aa, 0x015a546366, 0x00f1da05aa, 0x015a546366);
    const __m128i k128 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    __m256i c[4];
    cipherRound<Encipher>(d, s, key, c);
    __m256i y1 = _mm256_xor_si256(c[0], _mm256_castsi128_si256(_mm_cvtsi32_si128(static_cast<int>(crc))));
    __m256i y2 = c[1];
    __m256i y3 = c[2];
    __m256i y4 = c[3];
    qint64 k = 128; // position in the key period
    for (qint64 done = 128; done < size; done += 128) {
        if (k == TSimpleCrypter::KeyPeriod)
            k = 0;
        cipherRound<Encipher>(d + done, s + done, key + k, c);
        k += 128;
        y1 = foldLanes(y1, k1024, c[0]);
        y2 = foldLanes(y2, k1024, c[1]);
        y3 = foldLanes(y3, k1024, c[2]);
        y4 = foldLanes(y4, k1024, c[3]);
    }
    y1 = foldLanes(y1, k256, y2);
    y1 = foldLanes(y1, k256, y3);
    y1 = foldLanes(y1, k256, y4);
    const __m128i x = foldLane(_mm256_castsi256_si128(y1), k128, _mm256_extracti128_si256(y1, 1));
    return clmulFinish(x, nullptr, 0);
}

bool cpuHas(TFileHeader::CrcMethod method)
{
    static const bool clmul = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") != 0;
    }();
    static const bool wide = clmul && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq");
    switch (method) {
    case TFileHeader::CrcMethod::Table:
        return true;
    case TFileHeader::CrcMethod::Clmul:
        return clmul;
    case TFileHeader::CrcMethod::WideClmul:
        return wide;
    }
    return false;
}
#else
bool cpuHas(TFileHeader::CrcMethod method)
{
    return method == TFileHeader::CrcMethod::Table;
}
#endif

// The checksum on the inverted register by the given method, which the
// processor must have.
uint32_t crcBy(TFileHeader::CrcMethod method, const unsigned char* p, qint64 size, uint32_t crc)
{
#ifdef ZYL_CRC_CLMUL
    qint64 folded = 0;
    if (method == TFileHeader::CrcMethod::WideClmul && size >= 128) {
        folded = size & ~qint64(15);
        crc = crcClmulWide(p, folded, crc);
    } else if (method != TFileHeader::CrcMethod::Table && size >= 64) {
        folded = size & ~qint64(15);
        crc = crcClmul(p, folded, crc);
    }
    p += folded;
    size -= folded;
#else
    Q_UNUSED(method);
#endif
    return size > 0 ? crcTable(p, size, crc) : crc;
}

TFileHeader::CrcMethod fastestCrc()
{
    static const TFileHeader::CrcMethod best = cpuHas(TFileHeader::CrcMethod::WideClmul)
        ? TFileHeader::CrcMethod::WideClmul
        : cpuHas(TFileHeader::CrcMethod::Clmul) ? TFileHeader::CrcMethod::Clmul : TFileHeader::CrcMethod::Table;
    return best;
}

// Without the wide multiply, cipher and checksum take turns over pieces that
// stay in the first-level cache, so every byte still comes from memory once.
constexpr qint64 kCachePiece = 4 * TSimpleCrypter::KeyPeriod;

// Enciphers `n` bytes from `s` into `d` (which may be `s`), s[0] being byte
// `offset` of the block; continues `crc` over the enciphered bytes.
uint32_t encipherSummed(char* d, const char* s, qint64 n, qint64 offset, uint32_t crc)
{
    auto* dd = reinterpret_cast<unsigned char*>(d);
    const auto* ss = reinterpret_cast<const unsigned char*>(s);
#ifdef ZYL_CRC_CLMUL
    if (n >= 256 && fastestCrc() == TFileHeader::CrcMethod::WideClmul) {
        const qint64 m = n & ~qint64(127);
        crc = ~cipherSummedWide<true>(dd, ss, m, kKey.data() + offset % TSimpleCrypter::KeyPeriod, ~crc);
        dd += m;
        ss += m;
        n -= m;
        offset += m;
    }
#endif
    while (n > 0) {
        const qint64 m = qMin(n, kCachePiece);
        applyKey(dd, ss, m, offset);
        crc = TFileHeader::CRC32(reinterpret_cast<const char*>(dd), m, crc);
        dd += m;
        ss += m;
        n -= m;
        offset += m;
    }
    return crc;
}

// Continues `crc` over `n` stored bytes at `d` and deciphers them in place.
uint32_t decipherSummed(char* d, qint64 n, qint64 offset, uint32_t crc)
{
    auto* dd = reinterpret_cast<unsigned char*>(d);
#ifdef ZYL_CRC_CLMUL
    if (n >= 256 && fastestCrc() == TFileHeader::CrcMethod::WideClmul) {
        const qint64 m = n & ~qint64(127);
        crc = ~cipherSummedWide<false>(dd, dd, m, kKey.data() + offset % TSimpleCrypter::KeyPeriod, ~crc);
        dd += m;
        n -= m;
        offset += m;
    }
#endif
    while (n > 0) {
        const qint64 m = qMin(n, kCachePiece);
        crc = TFileHeader::CRC32(reinterpret_cast<const char*>(dd), m, crc);
        applyKey(dd, dd, m, offset);
        dd += m;
        n -= m;
        offset += m;
    }
    return crc;
}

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
    auto* d = reinterpret_cast<unsigned char*>(data);
    applyKey(d, d, size, blockOffset);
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
    return ~crcBy(fastestCrc(), reinterpret_cast<const unsigned char*>(data), size, ~crc);
}

bool TFileHeader::CRC32By(CrcMethod method, const char* data, qint64 size, uint32_t& crc)
{
    if (!cpuHas(method))
        return false;
    crc = ~crcBy(method, reinterpret_cast<const unsigned char*>(data), size, ~crc);
    return true;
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

std::vector<TDataContainer::Stored> TDataContainer::storedStreams(qint64& total) const
{
    std::vector<Stored> stored;
    total = 4;
    for (QIODevice* dev : m_streams) {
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
        stored.push_back({dev, size});
    }
    return stored;
}

uint32_t TDataContainer::writeStreams(const std::vector<Stored>& stored, char* image, const Sink* sink,
                                      uint32_t crc)
{
    FSizeHeader.Clear();
    qint64 blockSize = 0;
    for (const Stored& s : stored)
        blockSize += s.size;
    // Without an image the pieces go through one reused buffer.
    QByteArray piece;
    if (!image)
        piece = QByteArray(static_cast<qsizetype>(qMin(kChunk, qMax<qint64>(blockSize, 1))), Qt::Uninitialized);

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
            char* out = image ? image + offset : piece.data();
            if (buf) {
                const QByteArray& src = buf->data();
                if (src.size() < done + n)
                    throw StreamError("stream shrank while saved");
                crc = encipherSummed(out, src.constData() + done, n, offset, crc);
            } else {
                for (qint64 got = 0; got < n;) {
                    const qint64 r = dev->read(out + got, n - got);
                    if (r <= 0)
                        throw StreamError("stream ends before its size");
                    got += r;
                }
                crc = encipherSummed(out, out, n, offset, crc);
            }
            if (sink)
                (*sink)(out, n);
            done += n;
            offset += n;
        }
        if (opened)
            dev->close();
        FSizeHeader.SetItems(FSizeHeader.Count(), static_cast<uint32_t>(size));
    }
    QByteArray table;
    FSizeHeader.AddHeader(table);
    crc = TFileHeader::CRC32(table.constData(), table.size(), crc);
    if (image)
        std::memcpy(image + offset, table.constData(), size_t(table.size()));
    if (sink)
        (*sink)(table.constData(), table.size());
    return crc;
}

bool TDataContainer::SaveData(QByteArray& data, uint32_t* crc)
{
    qint64 total = 0;
    const auto stored = storedStreams(total);
    const qsizetype before = data.size();
    // Sized once and written in place: no growth and no copy through a
    // buffer; the room for the trailer spares the caller a reallocation.
    data.reserve(before + static_cast<qsizetype>(total + 6));
    data.resize(before + static_cast<qsizetype>(total));
    try {
        const uint32_t sum = writeStreams(stored, data.data() + before, nullptr, crc ? *crc : 0);
        if (crc)
            *crc = sum;
    } catch (...) {
        data.truncate(before);
        throw;
    }
    return FSizeHeader.Count() != 0;
}

bool TDataContainer::WriteData(const Sink& sink, uint32_t* crc)
{
    qint64 total = 0;
    const auto stored = storedStreams(total);
    const uint32_t sum = writeStreams(stored, nullptr, &sink, crc ? *crc : 0);
    if (crc)
        *crc = sum;
    return FSizeHeader.Count() != 0;
}

bool TDataContainer::LoadData(QByteArray& data)
{
    if (!FSizeHeader.CheckHeader(data))
        return false;
    TSimpleCrypter::Decrypt(data);
    return deliver(data);
}

bool TDataContainer::LoadData(QByteArray& data, uint32_t crc)
{
    // The count gives where the block ends; the table itself is read only
    // once the checksum holds.
    if (data.size() < TSizeHeader::SizeOfCount())
        return false;
    const qint64 tableSize = 4 + 4 * qint64(readU32At(data, TSizeHeader::CountPosition(data.size())));
    if (tableSize > data.size())
        return false;
    const qint64 blockSize = data.size() - tableSize;
    uint32_t sum = decipherSummed(data.data(), blockSize, 0, 0);
    sum = TFileHeader::CRC32(data.constData() + blockSize, tableSize, sum);
    if (sum != crc)
        return false;
    if (!FSizeHeader.CheckHeader(data))
        return false;
    return deliver(data);
}

bool TDataContainer::deliver(QByteArray& data)
{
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
    uint32_t crc = 0;
    m_data.SaveData(data, &crc);
    data.append(m_header.MakeHeader(crc));
    return data;
}

QString TZYLMeasurementFile::kindText() const
{
    return m_kind.isEmpty() ? QStringLiteral("a measurement file") : m_kind;
}

bool TZYLMeasurementFile::LoadFromBytes(QByteArray data)
{
    // The reasons go to the reader that named the file (core/readrefusal.h).
    try {
        if (data.size() > MaxFileSize)
            return RefuseFileRead(QString(), QStringLiteral("the file is larger than %1 can be").arg(kindText()));
        // No bytes at all: nothing was ever written there.
        if (data.isEmpty())
            return RefuseFileRead(QString(), QStringLiteral("the file is empty"));
        if (!m_header.ReadHeader(data) || m_header.FMagicNumber != TFileHeader::Magic)
            return RefuseFileRead(QString(), QStringLiteral("the file does not end as %1 does").arg(kindText()));
        m_header.RemoveHeader(data);
        if (!m_data.LoadData(data, m_header.FCRC ^ TFileHeader::Mask))
            return RefuseFileRead(QString(), QStringLiteral("the checksum or the table of parts does not match the data"));
        return true;
    } catch (const std::exception& e) {
        logCaught(zylCoreFiles(), "reading a measurement file", e);
        return RefuseFileRead(QString(), e);
    } catch (...) {
        logCaught(zylCoreFiles(), "reading a measurement file");
        return RefuseFileRead(QString(), QString());
    }
}

bool TZYLMeasurementFile::SaveToFile(const QString& path)
{
    try {
        if (path.isEmpty())
            return false;
        return SaveFileWhole(path, [this](QIODevice& file) {
            auto write = [&file](const char* p, qint64 n) {
                for (qint64 done = 0; done < n;) {
                    const qint64 put = file.write(p + done, n - done);
                    if (put <= 0)
                        throw StreamError("file write failed");
                    done += put;
                }
            };
            // Any throw leaves the temporary file uncommitted: the old file stays.
            uint32_t crc = 0;
            m_data.WriteData(write, &crc);
            const QByteArray trailer = m_header.MakeHeader(crc);
            return file.write(trailer) == trailer.size();
        }).ok;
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
    BeginFileRead();
    try {
        if (path.isEmpty())
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return RefuseFileRead(path, file.errorString());
        const qint64 size = file.size();
        if (size < 0 || size > MaxFileSize)
            return RefuseFileRead(path, QStringLiteral("the file is larger than %1 can be").arg(kindText()));
        QByteArray data(static_cast<qsizetype>(size), Qt::Uninitialized);
        qint64 done = 0;
        while (done < size) {
            const qint64 got = file.read(data.data() + done, size - done);
            if (got <= 0)
                return RefuseFileRead(path, file.errorString());
            done += got;
        }
        file.close();
        return LoadFromBytes(std::move(data)) || RefuseFileRead(path, QString());
    } catch (const std::exception& e) {
        logCaught(zylCoreFiles(), "loading a measurement file", e);
        return RefuseFileRead(path, e);
    } catch (...) {
        logCaught(zylCoreFiles(), "loading a measurement file");
        return RefuseFileRead(path, QString());
    }
}

} // namespace zyl
