/*
 * Reads, edits and writes ini text while keeping comments, blank lines and the spelling of
 * untouched lines. Bytes are decoded by their byte-order mark or NUL pattern, split into lines and
 * grouped into sections; each section indexes its keys by case-folded name, and the typed reads
 * and writes all go through that index. Saving joins the raw lines again and encodes them as they
 * were loaded, or as UTF-16 when Windows-1250 cannot hold the text. The indexes store positions,
 * so a change that moves lines or sections must rebuild them. Characters lost in Windows-1250
 * encoding are collected per thread in nested TCodePageLosses objects.
 */
#include "core/inidoc.h"
#include "core/savefile.h"

#include "core/log.h"
#include "core/numberformat.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>
#include <QtCore/QStringEncoder>

#include <limits>
#include <optional>

namespace zyl {

namespace {

// Windows-1250, bytes 0x80..0xFF. The five bytes the code page leaves
// undefined (0x81, 0x83, 0x88, 0x90, 0x98) map to the C1 control of the same
// value, as Windows and ICU do.
constexpr char16_t kCp1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Whether Qt knows this name depends on how Qt was built, hence the isValid() checks and the table
// as the fallback.
const char* const kCp1250Name = "windows-1250";

// Section and key names are stored and looked up in this form, so "Port" and "PORT" are the same
// key. A lookup that skips it misses entries.
QString fold(const QString& s) { return s.toCaseFolded(); }

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Expects a character that isHexDigit() accepted; anything else falls through to the last line and
// gives a meaningless number.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return u - u'A' + 10;
}

// Integer text as the settings and language files write it: optional sign,
// then decimal digits or "$"/"0x" and hex digits. `bits` is 32 or 64; hex of
// up to bits/4 digits is taken as that many bits of two's complement.
bool parseInteger(const QString& text, int bits, std::int64_t* out)
{
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        neg = s[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < s.size() && s[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // A sign or a hex prefix with nothing behind it, such as "-" or "0x", is no number; neither is
    // an empty text.
    if (i >= s.size())
        return false;

    if (hex) {
        std::uint64_t v = 0;
        int digits = 0;
        for (; i < s.size(); ++i) {
            if (!isHexDigit(s[i]))
                return false;
            v = (v << 4) | static_cast<std::uint64_t>(hexValue(s[i]));
            // Leading zeros do not count towards the limit, so "$00000000FF" is a valid 32-bit
            // 255. The test on digits keeps counting once a first nonzero digit was seen, even if
            // later shifts push that digit out of v.
            if (v != 0 || digits > 0)
                ++digits;
            if (digits > bits / 4)
                return false;
        }
        std::int64_t r;
        // The narrowing cast gives the sign: with 32 bits "$FFFFFFFF" reads as -1, with 64 bits as
        // 4294967295.
        if (bits == 32)
            r = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        else
            r = static_cast<std::int64_t>(v);
        if (neg) {
            // The 64-bit minimum has no positive counterpart, and negating it would overflow.
            if (r == std::numeric_limits<std::int64_t>::min())
                return false;
            r = -r;
            // Negating the 32-bit minimum leaves the 32-bit range: "-$80000000" would be
            // 2147483648 and is refused.
            if (bits == 32 && (r < std::numeric_limits<std::int32_t>::min()
                               || r > std::numeric_limits<std::int32_t>::max()))
                return false;
        }
        *out = r;
        return true;
    }

    // Decimal, accumulated as a negative number so the minimum fits.
    const std::int64_t lo = bits == 32 ? std::numeric_limits<std::int32_t>::min()
                                       : std::numeric_limits<std::int64_t>::min();
    const std::int64_t hi = bits == 32 ? std::numeric_limits<std::int32_t>::max()
                                       : std::numeric_limits<std::int64_t>::max();
    std::int64_t acc = 0;
    for (; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u < u'0' || u > u'9')
            return false;
        const int d = u - u'0';
        // Tests before multiplying, so acc cannot overflow. For 32 bits with acc = -214748364, the
        // digit 8 gives the limit -214748364 and passes, ending at -2147483648; the digit 9 gives
        // -214748363 and is refused.
        if (acc < (lo + d) / 10)
            return false;
        acc = acc * 10 - d;
    }
    if (!neg) {
        // The positive range is one shorter: "2147483648" gets this far in 32 bits and is refused,
        // while "-2147483648" is accepted.
        if (acc < -hi)
            return false;
        acc = -acc;
    }
    *out = acc;
    return true;
}

// The CR LF pair is replaced first so that it becomes one space instead of two. The trim matches
// what LoadFromText() does to values, so a stored value reads back the same.
QString oneLine(const QString& v)
{
    QString r = v;
    r.replace(QLatin1String("\r\n"), QLatin1String(" "));
    r.replace(u'\r', u' ');
    r.replace(u'\n', u' ');
    return r.trimmed();
}

} // namespace

// ---------------------------------------------------------------- code page

namespace detail {

// One byte gives one UTF-16 unit, which lets the result be sized up front. Each of the 256 byte
// values has a mapping, so this decoding cannot fail.
QString DecodeWindows1250Table(const QByteArray& bytes)
{
    QString r;
    r.resize(bytes.size());
    QChar* out = r.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = b < 0x80 ? QChar(char16_t(b)) : QChar(kCp1250High[b - 0x80]);
    }
    return r;
}

QByteArray EncodeWindows1250Table(const QString& text, bool* lossless)
{
    QByteArray r;
    r.reserve(text.size());
    bool ok = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            r.append(static_cast<char>(u));
            continue;
        }
        int found = -1;
        for (int k = 0; k < 128; ++k) {
            if (kCp1250High[k] == u) {
                found = k;
                break;
            }
        }
        if (found < 0) {
            ok = false;
            r.append('?');
        } else {
            r.append(static_cast<char>(0x80 + found));
        }
    }
    if (lossless)
        *lossless = ok;
    return r;
}

} // namespace detail

// Prefers Qt's codec and falls back to the table when the codec is not available or reports an
// error, so the result does not depend on the codec being there.
QString DecodeWindows1250(const QByteArray& bytes)
{
    QStringDecoder dec(kCp1250Name, QStringConverter::Flag::Stateless);
    if (!dec.isValid())
        return detail::DecodeWindows1250Table(bytes);
    QString r = dec.decode(bytes);
    if (dec.hasError())
        return detail::DecodeWindows1250Table(bytes);
    return r;
}

// The Greek letter U+03BC is not in the code page table and would be written as '?'; the micro
// sign U+00B5 is there and looks the same. The list is taken by value, so the caller's lines stay
// as they were.
QStringList MicroSignForMu(QStringList lines)
{
    for (QString& line : lines)
        line.replace(QChar(0x03BC), QChar(0x00B5));
    return lines;
}

// Ends each line with CR LF, the last one too, so an empty list gives an empty file. No `lossless`
// is passed on, which means that characters the code page cannot hold do not fail the save but go
// to the thread's TCodePageLosses, if there is one.
bool SaveWindows1250Lines(const QString& fileName, const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1String("\r\n");
    return SaveFileWhole(fileName, EncodeWindows1250(text)).ok;
}

namespace {
// Innermost collector alive on this thread, or null. Being thread_local it needs no lock, but an
// encoding done on another thread is not recorded here.
thread_local TCodePageLosses* t_codePageLosses = nullptr;

bool inCodePage(char16_t u)
{
    if (u < 0x80)
        return true;
    for (char16_t c : kCp1250High)
        if (c == u)
            return true;
    return false;
}

// The characters of `text` one by one; one beyond the BMP is its two
// halves together.
QStringList charactersOf(const QString& text)
{
    QStringList r;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as 2 units and the index moves one further, so the second half
        // is not visited again on its own.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        r << text.mid(i, n);
        i += n - 1;
    }
    return r;
}
} // namespace

// Becomes the current collector and remembers the one before it. Collectors form a stack, so they
// must be destroyed in reverse order and on the thread that made them; a local variable gives
// both.
TCodePageLosses::TCodePageLosses() : m_outer(t_codePageLosses)
{
    t_codePageLosses = this;
}

TCodePageLosses::~TCodePageLosses()
{
    t_codePageLosses = m_outer;
    // What was lost in the inner scope was also lost in the outer one, so the characters are
    // handed outwards, where add() drops those already known.
    if (m_outer)
        m_outer->add(m_characters);
}

QStringList TCodePageLosses::each() const
{
    return charactersOf(m_characters);
}

// Keeps each lost character once, in order of first appearance: adding "żλλ" to "λ" gives "λż".
void TCodePageLosses::add(const QString& characters)
{
    for (const QString& c : charactersOf(characters))
        if (!m_characters.contains(c))
            m_characters += c;
}

// Without a collector on this thread the loss goes unrecorded. Repeats are left to add(), so
// `lost` may hold the same character several times.
void TCodePageLosses::noteLost(const QString& text)
{
    if (!t_codePageLosses)
        return;
    QString lost;
    // Two units mean a character beyond the BMP, which the code page cannot hold; a single unit is
    // looked up in the same table the encoder uses.
    for (const QString& c : charactersOf(text))
        if (c.size() > 1 || !inCodePage(c[0].unicode()))
            lost += c;
    t_codePageLosses->add(lost);
}

QByteArray EncodeWindows1250(const QString& text, bool* lossless)
{
    // The table says exactly which characters the code page holds; the codec
    // may substitute "best fit" characters without reporting it.
    bool ok = true;
    const QByteArray viaTable = detail::EncodeWindows1250Table(text, &ok);
    // A caller that asks for the flag handles the loss itself, as ToBytes() does by changing to
    // UTF-16; recording it as well would report characters that are not lost in the end.
    if (lossless)
        *lossless = ok;
    else if (!ok)
        TCodePageLosses::noteLost(text);
    QStringEncoder enc(kCp1250Name, QStringConverter::Flag::Stateless);
    if (!enc.isValid() || !ok)
        return viaTable;
    // Reached when the table encoded each character, so one byte per UTF-16 unit is expected; a
    // codec result of another length is discarded for the table's.
    QByteArray r = enc.encode(text);
    if (enc.hasError() || r.size() != viaTable.size())
        return viaTable;
    return r;
}

// ---------------------------------------------------------------- document

void TIniDocument::Section::reindex()
{
    index.clear();
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].key.isEmpty())
            continue;
        const QString f = fold(lines[i].key);
        if (!index.contains(f))
            index.insert(f, i);
    }
}

TIniDocument::TIniDocument() = default;

TIniDocument::TIniDocument(const QString& fileName) { LoadFromFile(fileName); }

// Drops the content and the damage notes but leaves the file name, encoding and load error, so the
// load methods set those themselves.
void TIniDocument::Clear()
{
    m_decodeDamage.clear();
    m_lastLineUnended = false;
    m_preamble.clear();
    m_sections.clear();
    m_sectionIndex.clear();
}

namespace {

// The length of `bytes` up to and including its last line end, in the
// encoding its byte-order mark gives (UTF-16 line ends are two bytes at an
// even offset).
qsizetype wholeLines(const QByteArray& bytes)
{
    const auto b = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const bool le = bytes.size() >= 2 && b(0) == 0xFF && b(1) == 0xFE;
    const bool be = bytes.size() >= 2 && b(0) == 0xFE && b(1) == 0xFF;
    // Without a line end lastIndexOf() gives -1, and the length becomes 0.
    if (!le && !be)
        return bytes.lastIndexOf('\n') + 1;
    // Starts at the last complete two-byte unit: 9 bytes start at offset 6 and ignore the odd one.
    // It stops before offset 0, where the byte-order mark is.
    for (qsizetype i = (bytes.size() - 2) & ~qsizetype(1); i >= 2; i -= 2)
        if ((le && b(i) == '\n' && b(i + 1) == 0) || (be && b(i) == 0 && b(i + 1) == '\n'))
            return i + 2;
    return 0;
}

// Opens `f` to read; without a file or when it does not open, the result to
// give (and the reason in `error`).
std::optional<TIniLoadResult> openForReading(QFile& f, QString& error)
{
    if (!f.exists())
        return TIniLoadResult::Missing;
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return TIniLoadResult::Failed;
    }
    return std::nullopt;
}

} // namespace

// The name is kept whatever the result, so that UpdateFile() can create a file that was missing.
// After a failure the document is empty as well; check the result before saving, because
// UpdateFile() would then put that empty document at the same path.
TIniLoadResult TIniDocument::LoadFromFile(const QString& fileName)
{
    m_fileName = fileName;
    Clear();
    m_encoding = TIniEncoding::Utf16LE;
    m_loadError.clear();
    m_refusedSize = 0;
    QFile f(fileName);
    if (const std::optional<TIniLoadResult> refused = openForReading(f, m_loadError)) {
        m_loadResult = *refused;
        return m_loadResult;
    }
    // Tested before reading, so an oversized file does not get loaded into memory.
    if (f.size() > MaxFileSize) {
        m_refusedSize = f.size();
        m_loadError = QStringLiteral("The file is too large (%1 bytes; at most %2)").arg(f.size()).arg(MaxFileSize);
        qCWarning(zylCoreFiles).noquote() << fileName << "not read:" << m_loadError;
        m_loadResult = TIniLoadResult::Failed;
        return m_loadResult;
    }
    const QByteArray bytes = f.readAll();
    // readAll() returns what it got before an error, and a partial text would look like a shorter
    // but valid file.
    if (f.error() != QFileDevice::NoError) {
        m_loadError = f.errorString();
        m_loadResult = TIniLoadResult::Failed;
        return m_loadResult;
    }
    LoadFromBytes(bytes);
    m_loadResult = TIniLoadResult::Loaded;
    return m_loadResult;
}

TIniLoadResult TIniDocument::LoadHeaderFromFile(const QString& fileName)
{
    // With no file name UpdateFile() fails. The document holds just the start of the file, and
    // saving it there would cut off the rest.
    m_fileName.clear();
    Clear();
    m_encoding = TIniEncoding::Utf16LE;
    m_loadError.clear();
    m_refusedSize = 0;
    QFile f(fileName);
    if (const std::optional<TIniLoadResult> refused = openForReading(f, m_loadError)) {
        m_loadResult = *refused;
        return m_loadResult;
    }
    QByteArray bytes = f.read(HeaderBytes);
    if (f.error() != QFileDevice::NoError) {
        m_loadError = f.errorString();
        m_loadResult = TIniLoadResult::Failed;
        return m_loadResult;
    }
    // When more of the file follows, the part read may end inside a line, so it is cut back to the
    // last line end. If the first line is longer than HeaderBytes, nothing is left and the result
    // is an empty document that still counts as loaded.
    if (!f.atEnd())
        bytes.truncate(wholeLines(bytes));
    LoadFromBytes(bytes);
    m_loadResult = TIniLoadResult::Loaded;
    return m_loadResult;
}

// Byte-order marks are tested first, then a NUL in one of the first two bytes, which shows UTF-16
// because an ini text normally begins with an ASCII character. The rest is taken as Windows-1250.
// The encoding found here is the one ToBytes() writes later.
void TIniDocument::LoadFromBytes(const QByteArray& bytes)
{
    const auto b = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    QString damage;
    // Decodes `part`; bytes that are no text of `encoding` are remembered.
    const auto decode = [&damage](QStringConverter::Encoding encoding, const QByteArray& part, const char* name) {
        QStringDecoder dec(encoding, QStringConverter::Flag::ConvertInitialBom);
        QString text = dec.decode(part);
        const bool utf16 = encoding != QStringConverter::Utf8;
        // The decoder keeps an odd last byte as the possible first half of a unit instead of
        // reporting an error, so the length is tested as well.
        if (dec.hasError() || (utf16 && part.size() % 2 != 0))
            damage = QStringLiteral("the text is not valid %1").arg(QLatin1String(name));
        return text;
    };
    QString text;
    if (bytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) {
        m_encoding = TIniEncoding::Utf8;
        text = decode(QStringConverter::Utf8, bytes.mid(3), "UTF-8");
    } else if (bytes.size() >= 2 && b(0) == 0xFF && b(1) == 0xFE) {
        m_encoding = TIniEncoding::Utf16LE;
        text = decode(QStringConverter::Utf16LE, bytes.mid(2), "UTF-16");
    } else if (bytes.size() >= 2 && b(0) == 0xFE && b(1) == 0xFF) {
        m_encoding = TIniEncoding::Utf16BE;
        text = decode(QStringConverter::Utf16BE, bytes.mid(2), "UTF-16");
    } else if (bytes.size() >= 2 && b(0) != 0 && b(1) == 0) {
        // UTF-16LE without a BOM: an 8-bit ini text never holds a NUL byte.
        m_encoding = TIniEncoding::Utf16LE;
        text = decode(QStringConverter::Utf16LE, bytes, "UTF-16");
    } else if (bytes.size() >= 2 && b(0) == 0 && b(1) != 0) {
        m_encoding = TIniEncoding::Utf16BE;
        text = decode(QStringConverter::Utf16BE, bytes, "UTF-16");
    } else {
        m_encoding = TIniEncoding::Windows1250;
        text = DecodeWindows1250(bytes);
    }
    // A UTF-16 text whose byte-order mark was damaged reads as 8-bit text
    // full of NUL bytes.
    if (damage.isEmpty() && text.contains(QChar(u'\0')))
        damage = QStringLiteral("the text holds NUL characters");
    const TIniEncoding keep = m_encoding;
    LoadFromText(text);
    m_encoding = keep;
    // Stored after the parse, because LoadFromText() calls Clear(), which empties this field.
    m_decodeDamage = damage;
}

// Gives the first sign of damage, or an empty string: decoding errors, then stray text before the
// first section, then a last line without an end. The last one matters because "Limit=12" may be
// what remains of "Limit=125". A hand-made file without a final line end is reported too.
QString TIniDocument::TextDamage() const
{
    if (!m_decodeDamage.isEmpty())
        return m_decodeDamage;
    for (qsizetype i = 0; i < m_preamble.size(); ++i) {
        const QString t = m_preamble[i].raw.trimmed();
        if (!t.isEmpty() && !t.startsWith(u';') && !t.startsWith(u'#'))
            return QStringLiteral("line %1 comes before the first section and is no comment").arg(i + 1);
    }
    if (m_lastLineUnended)
        return QStringLiteral("the last line has no line end: the file was cut inside it");
    return {};
}

// Stricter than LoadFromFile(): a text with damage is dropped and reported as Failed, so a caller
// cannot take half a file for the whole. The file name stays set.
TIniLoadResult TIniDocument::LoadCheckedFromFile(const QString& fileName)
{
    if (LoadFromFile(fileName) != TIniLoadResult::Loaded)
        return m_loadResult;
    const QString damage = TextDamage();
    if (damage.isEmpty())
        return m_loadResult;
    qCWarning(zylCoreFiles).noquote() << fileName << "not read:" << damage;
    Clear();
    m_encoding = TIniEncoding::Utf16LE;
    m_loadError = damage;
    m_loadResult = TIniLoadResult::Failed;
    return m_loadResult;
}

void TIniDocument::LoadFromText(const QString& text)
{
    Clear();
    QStringList lines;
    {
        qsizetype start = 0;
        const qsizetype n = text.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = text[i];
            // CR, LF and CR LF each end one line; the LF of a pair is skipped so that it does not
            // add an empty line. Text that ends with a line end gives no extra last line.
            if (c == u'\r' || c == u'\n') {
                lines.append(text.mid(start, i - start));
                if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                    ++i;
                start = i + 1;
            }
            ++i;
        }
        if (start < n) {
            lines.append(text.mid(start));
            m_lastLineUnended = !text.mid(start).trimmed().isEmpty();
        }
    }

    // Points into m_sections, where an append may move the elements; it is therefore taken anew
    // after each append.
    Section* current = nullptr;
    for (const QString& raw : lines) {
        const QString t = raw.trimmed();
        if (t.size() >= 2 && t.front() == u'[' && t.back() == u']') {
            // "[ Net ]" gives the name "Net", while the header line is kept as written.
            const QString name = t.mid(1, t.size() - 2).trimmed();
            const QString f = fold(name);
            auto it = m_sectionIndex.constFind(f);
            if (it != m_sectionIndex.constEnd()) {
                // A repeated section continues the first one.
                current = &m_sections[it.value()];
            } else {
                m_sections.append(Section{name, raw, {}, {}});
                m_sectionIndex.insert(f, int(m_sections.size() - 1));
                current = &m_sections.last();
            }
            continue;
        }
        Line line;
        line.raw = raw;
        const bool comment = t.startsWith(u';') || t.startsWith(u'#');
        const qsizetype eq = t.indexOf(u'=');
        // The first '=' splits, so "a=b=c" has the key "a" and the value "b=c". A line such as
        // "=5" or one without '=' gets no key: it is saved again but cannot be read as a value.
        if (current && !comment && eq > 0) {
            line.key = t.left(eq).trimmed();
            line.value = t.mid(eq + 1).trimmed();
        }
        if (current) {
            current->lines.append(line);
        } else {
            line.key.clear();
            m_preamble.append(line);
        }
    }
    for (Section& s : m_sections)
        s.reindex();
}

// Writes the raw lines, not key and value, which keeps spacing and comments. Line ends become CR
// LF whatever the file had, and the lines of a repeated section appear under its first header.
QString TIniDocument::ToText() const
{
    QString out;
    const QLatin1String eol("\r\n");
    for (const Line& l : m_preamble)
        out += l.raw + eol;
    for (const Section& s : m_sections) {
        out += s.header + eol;
        for (const Line& l : s.lines)
            out += l.raw + eol;
    }
    return out;
}

QByteArray TIniDocument::ToBytes() const
{
    const QString text = ToText();
    switch (m_encoding) {
    case TIniEncoding::Windows1250: {
        bool lossless = true;
        QByteArray r = EncodeWindows1250(text, &lossless);
        if (lossless)
            return r;
        // The code page cannot hold this text: UTF-16 keeps every character
        // and is read back through its BOM.
        [[fallthrough]];
    }
    case TIniEncoding::Utf16LE: {
        QStringEncoder enc(QStringConverter::Utf16LE);
        // The encoder adds no byte-order mark without the WriteBom flag, so it is put in front
        // here. A file that was loaded without one gets it on saving.
        QByteArray r("\xFF\xFE", 2);
        r.append(QByteArray(enc.encode(text)));
        return r;
    }
    case TIniEncoding::Utf16BE: {
        QStringEncoder enc(QStringConverter::Utf16BE);
        QByteArray r("\xFE\xFF", 2);
        r.append(QByteArray(enc.encode(text)));
        return r;
    }
    case TIniEncoding::Utf8:
        QByteArray r("\xEF\xBB\xBF", 3);
        r.append(text.toUtf8());
        return r;
    }
    return {};
}

bool TIniDocument::SaveToFile(const QString& fileName) const
{
    if (fileName.isEmpty())
        return false;
    const QFileInfo fi(fileName);
    // mkpath() also succeeds when the folder exists. A failure has to be noted here because
    // SaveFileWhole() is not reached.
    if (!QDir().mkpath(fi.absolutePath())) {
        NoteSaveFailure(QStringLiteral("The folder %1 could not be made").arg(fi.absolutePath()));
        return false;
    }
    return SaveFileWhole(fileName, ToBytes()).ok;
}

bool TIniDocument::UpdateFile() const { return SaveToFile(m_fileName); }

// Trims and folds the name as loading does; null when there is none. The pointer goes stale once a
// section is added or removed.
const TIniDocument::Section* TIniDocument::findSection(const QString& name) const
{
    const auto it = m_sectionIndex.constFind(fold(name.trimmed()));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[it.value()];
}

TIniDocument::Section* TIniDocument::findSection(const QString& name)
{
    const auto it = m_sectionIndex.constFind(fold(name.trimmed()));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[it.value()];
}

TIniDocument::Section& TIniDocument::sectionForWrite(const QString& name)
{
    if (Section* s = findSection(name))
        return *s;
    // Keep a blank line between the sections, as a hand-written file has.
    QList<Line>* last = m_sections.isEmpty() ? &m_preamble : &m_sections.last().lines;
    const bool empty = m_sections.isEmpty() && m_preamble.isEmpty();
    if (!empty && (last->isEmpty() || !last->last().raw.trimmed().isEmpty()))
        last->append(Line{});
    const QString n = name.trimmed();
    m_sections.append(Section{n, QLatin1Char('[') + n + QLatin1Char(']'), {}, {}});
    m_sectionIndex.insert(fold(n), int(m_sections.size() - 1));
    return m_sections.last();
}

// Removing a section moves the later ones down: without section 1, the former section 2 is at
// position 1.
void TIniDocument::rebuildSectionIndex()
{
    m_sectionIndex.clear();
    for (int i = 0; i < m_sections.size(); ++i)
        m_sectionIndex.insert(fold(m_sections[i].name), i);
}

// Null means that section or key is missing, which a present but empty value is not. The pointer
// leads into the document and holds until the next change.
const QString* TIniDocument::findValue(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    const auto it = s->index.constFind(fold(key.trimmed()));
    return it == s->index.constEnd() ? nullptr : &s->lines[it.value()].value;
}

// A key with nothing after '=' returns an empty string, not `def`.
QString TIniDocument::ReadString(const QString& section, const QString& key,
                                 const QString& def) const
{
    const QString* v = findValue(section, key);
    return v ? *v : def;
}

// Text that is no complete 32-bit integer, such as "12a" or "3000000000", gives `def`, the same as
// a missing key.
int TIniDocument::ReadInteger(const QString& section, const QString& key, int def) const
{
    const QString* v = findValue(section, key);
    std::int64_t r = 0;
    if (!v || !parseInteger(*v, 32, &r))
        return def;
    return static_cast<int>(r);
}

std::int64_t TIniDocument::ReadInt64(const QString& section, const QString& key,
                                     std::int64_t def) const
{
    const QString* v = findValue(section, key);
    std::int64_t r = 0;
    if (!v || !parseInteger(*v, 64, &r))
        return def;
    return r;
}

// Goes through ReadInteger(), so any nonzero number is true, while the word "true" is no integer
// and gives `def`.
bool TIniDocument::ReadBool(const QString& section, const QString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniDocument::ReadFloat(const QString& section, const QString& key, double def) const
{
    const QString* v = findValue(section, key);
    if (!v)
        return def;
    bool ok = false;
    // The decimal point is fixed to match WriteFloat(), so a file reads the same under any system
    // locale.
    const double r = parseDouble(*v, QLatin1Char('.'), &ok);
    return ok ? r : def;
}

// Replaces the value of an existing key or adds a new one. The key is tested before
// sectionForWrite(), so a refused key does not leave an empty section behind; the refusal is
// silent.
void TIniDocument::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString k = key.trimmed();
    // A key that would read back as something else is not written.
    if (k.isEmpty() || k.contains(u'=') || k.contains(u'\r') || k.contains(u'\n')
        || k.startsWith(u'[') || k.startsWith(u';') || k.startsWith(u'#'))
        return;
    const QString v = oneLine(value);
    Section& s = sectionForWrite(section);
    const auto it = s.index.constFind(fold(k));
    if (it != s.index.constEnd()) {
        Line& l = s.lines[it.value()];
        // An equal value leaves the raw line alone, so "Port = 5" keeps its spaces. A new value 6
        // rewrites it as "Port=6", with the key spelled as in the file.
        if (l.value != v) {
            l.value = v;
            l.raw = l.key + QLatin1Char('=') + v;
        }
        return;
    }
    // New key: after the section's last non-blank line.
    qsizetype at = s.lines.size();
    // Steps back over trailing blank lines so they still separate this section from the next: with
    // "A=1" and a blank line, the new key goes to position 1.
    while (at > 0 && s.lines[at - 1].key.isEmpty() && s.lines[at - 1].raw.trimmed().isEmpty())
        --at;
    s.lines.insert(at, Line{k + QLatin1Char('=') + v, k, v});
    s.reindex();
}

void TIniDocument::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniDocument::WriteInt64(const QString& section, const QString& key, std::int64_t value)
{
    WriteString(section, key, QString::number(static_cast<qlonglong>(value)));
}

void TIniDocument::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniDocument::WriteFloat(const QString& section, const QString& key, double value)
{
    WriteString(section, key, formatGeneral(value, QLatin1Char('.')));
}

bool TIniDocument::SectionExists(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool TIniDocument::ValueExists(const QString& section, const QString& key) const
{
    return findValue(section, key) != nullptr;
}

QStringList TIniDocument::ReadSections() const
{
    QStringList r;
    r.reserve(m_sections.size());
    for (const Section& s : m_sections)
        r.append(s.name);
    return r;
}

QStringList TIniDocument::ReadSection(const QString& section) const
{
    QStringList r;
    const Section* s = findSection(section);
    if (!s)
        return r;
    for (int i = 0; i < s->lines.size(); ++i) {
        const Line& l = s->lines[i];
        // The index holds the first line of each key, so a later duplicate is skipped and the list
        // agrees with what ReadString() finds.
        if (!l.key.isEmpty() && s->index.value(fold(l.key), -1) == i)
            r.append(l.key);
    }
    return r;
}

QList<TIniEntry> TIniDocument::ReadSectionValues(const QString& section) const
{
    QList<TIniEntry> r;
    const Section* s = findSection(section);
    if (!s)
        return r;
    for (int i = 0; i < s->lines.size(); ++i) {
        const Line& l = s->lines[i];
        if (!l.key.isEmpty() && s->index.value(fold(l.key), -1) == i)
            r.append(TIniEntry{l.key, l.value});
    }
    return r;
}

// The comments among the section's lines go with it. Removal shifts the sections behind it, so the
// index is rebuilt.
void TIniDocument::EraseSection(const QString& section)
{
    const auto it = m_sectionIndex.constFind(fold(section.trimmed()));
    if (it == m_sectionIndex.constEnd())
        return;
    m_sections.removeAt(it.value());
    rebuildSectionIndex();
}

void TIniDocument::DeleteKey(const QString& section, const QString& key)
{
    Section* s = findSection(section);
    if (!s)
        return;
    const QString f = fold(key.trimmed());
    // Removes every line with this key: if a duplicate stayed, reindex() would make it the current
    // value and the key would seem to come back. The section itself remains, even when empty.
    const auto removed = s->lines.removeIf(
        [&](const Line& l) { return !l.key.isEmpty() && fold(l.key) == f; });
    if (removed)
        s->reindex();
}

} // namespace zyl
