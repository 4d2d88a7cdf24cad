#include "link/firmwarefile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <array>
#include <cstring>

namespace zyl {

namespace {

// Hex digit values; -1 for any other character.
constexpr std::array<std::int8_t, 256> makeHexTable()
{
    std::array<std::int8_t, 256> t{};
    for (auto& v : t)
        v = -1;
    for (int c = '0'; c <= '9'; ++c)
        t[std::size_t(c)] = std::int8_t(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        t[std::size_t(c)] = std::int8_t(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c)
        t[std::size_t(c)] = std::int8_t(c - 'a' + 10);
    return t;
}
constexpr std::array<std::int8_t, 256> kHex = makeHexTable();

inline int hexDigit(char c)
{
    return kHex[static_cast<unsigned char>(c)];
}

// Value of the digit pair at p; -1 when either is no hex digit.
inline int hexByte(const char* p)
{
    const int hi = hexDigit(p[0]);
    const int lo = hexDigit(p[1]);
    return (hi | lo) < 0 ? -1 : (hi << 4) | lo;
}

// Position (relative to p) of the first character that is no hex digit among
// the n at p; -1 when all are.
int firstNonHex(const char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (hexDigit(p[i]) < 0)
            return i;
    return -1;
}

QString describeChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7F)
        return QStringLiteral("'%1'").arg(QChar(u));
    return QStringLiteral("byte 0x%1").arg(u, 2, 16, QChar('0'));
}

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

class TParser {
public:
    TParser(const QByteArray& text, TFirmwareKind kind, TFirmwareImage& image, TFirmwareFileFault& fault)
        : m_text(text), m_kind(kind), m_image(image), m_fault(fault)
    {
    }

    bool run()
    {
        m_image.clear();
        m_image.kind = m_kind;
        if (m_kind == TFirmwareKind::None)
            return fail(0, QStringLiteral("the file name's extension is not that of a firmware file"));
        // A frame is at most 6 + 122 bytes for 2 x 122 + 11 characters.
        m_image.reserve(std::size_t(m_text.size() / 2 + 16), std::size_t(m_text.size() / 40 + 4));
        const bool tek = IsTektronixFirmware(m_kind);
        const char* p = m_text.constData();
        const char* const end = p + m_text.size();
        int line = 0;
        bool ended = false;
        while (p < end) {
            ++line;
            const char* eol = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
            if (!eol)
                eol = end;
            const char* last = eol;
            while (last > p && blank(last[-1]))
                --last;
            const char* first = p;
            p = eol < end ? eol + 1 : end;
            if (first == last)
                continue;  // blank line
            if (ended) {
                // An old editor's end-of-file mark is no record.
                if (last - first == 1 && *first == '\x1A')
                    continue;
                return fail(line, QStringLiteral("records follow the end record"));
            }
            const int n = int(last - first);
            if (!(tek ? tektronix(line, first, n, ended) : intel(line, first, n, ended)))
                return false;
        }
        if (!ended)
            return fail(0, tek ? QStringLiteral("the closing record is missing")
                               : QStringLiteral("the end record (type 01) is missing"));
        if (m_image.dataRecords() == 0)
            return fail(0, QStringLiteral("the file holds no data records"));
        return true;
    }

private:
    bool fail(int line, const QString& what)
    {
        m_image.clear();
        m_fault.line = line;
        m_fault.what = what;
        return false;
    }

    bool notHex(int line, const char* p, int at)
    {
        return fail(line, QStringLiteral("%1 at column %2 is no hexadecimal digit").arg(describeChar(p[at])).arg(at + 1));
    }

    // "%", length LL (characters after the "%"), type T, checksum CC, address
    // length digit, eight address digits, data digits.
    bool tektronix(int line, const char* s, int n, bool& ended)
    {
        if (s[0] != '%')
            return fail(line, QStringLiteral("a record must start with '%', found %1").arg(describeChar(s[0])));
        if (n < 3)
            return fail(line, QStringLiteral("the record is too short"));
        if (const int bad = firstNonHex(s + 1, 2); bad >= 0)
            return notHex(line, s, 1 + bad);
        const int length = hexByte(s + 1);
        if (length != n - 1)
            return fail(line, QStringLiteral("the record length says %1 characters, the line has %2").arg(length).arg(n - 1));
        if (length < 14)
            return fail(line, QStringLiteral("the record length %1 is below 14").arg(length));
        if (const int bad = firstNonHex(s + 1, n - 1); bad >= 0)
            return notHex(line, s, 1 + bad);
        if (s[6] != '8')
            return fail(line, QStringLiteral("the address length digit is %1, not 8").arg(QChar(s[6])));
        const int dataDigits = length - 14;
        if (dataDigits % 2 != 0)
            return fail(line, QStringLiteral("the record has an odd number of data digits"));
        const int count = dataDigits / 2;
        if (count > kTektronixMaxDataBytes)
            return fail(line, QStringLiteral("the record holds %1 data bytes, more than %2").arg(count).arg(kTektronixMaxDataBytes));
        std::uint32_t address = 0;
        for (int i = 0; i < 4; ++i)
            address = (address << 8) | std::uint32_t(hexByte(s + 7 + 2 * i));
        std::uint8_t data[kTektronixMaxDataBytes];
        for (int i = 0; i < count; ++i)
            data[i] = std::uint8_t(hexByte(s + 15 + 2 * i));
        if (s[3] == '6') {
            m_image.addFrame(address, data, count);
        } else {
            // The closing record goes to the boot loader's own address.
            m_image.addFrame(0x00001111u, data, count);
            ended = true;
        }
        return true;
    }

    // ":", count NN, address AAAA, type TT, 2 x NN data digits, checksum CC.
    bool intel(int line, const char* s, int n, bool& ended)
    {
        if (s[0] != ':')
            return fail(line, QStringLiteral("a record must start with ':', found %1").arg(describeChar(s[0])));
        if (n < 11) {
            if (const int bad = firstNonHex(s + 1, n - 1); bad >= 0)
                return notHex(line, s, 1 + bad);
            return fail(line, QStringLiteral("the record is too short"));
        }
        if (const int bad = firstNonHex(s + 1, n - 1); bad >= 0)
            return notHex(line, s, 1 + bad);
        const int count = hexByte(s + 1);
        if (n != 11 + 2 * count)
            return fail(line, QStringLiteral("the record says %1 data bytes, the line holds %2 digits for them")
                                  .arg(count)
                                  .arg(n - 11));
        if (count > kIntelMaxDataBytes)
            return fail(line, QStringLiteral("the record holds %1 data bytes, more than %2").arg(count).arg(kIntelMaxDataBytes));
        std::uint8_t bytes[4 + kIntelMaxDataBytes + 1];
        unsigned sum = 0;
        const int total = 4 + count + 1;
        for (int i = 0; i < total; ++i) {
            bytes[i] = std::uint8_t(hexByte(s + 1 + 2 * i));
            sum += bytes[i];
        }
        if ((sum & 0xFF) != 0)
            return fail(line, QStringLiteral("the checksum is wrong"));
        const std::uint32_t address = (std::uint32_t(bytes[1]) << 8) | bytes[2];
        const int type = bytes[3];
        const std::uint8_t* data = bytes + 4;
        switch (type) {
        case 0x00:
            m_image.addFrame((m_upper << 16) | address, data, count);
            break;
        case 0x01:
            m_image.addIntelEndFrame();
            ended = true;
            break;
        case 0x02:
            // The boot loader knows only linear addresses; a segment would
            // put the data elsewhere than the file means.
            if (count != 2)
                return fail(line, QStringLiteral("an extended segment address record must hold 2 bytes"));
            if (data[0] != 0 || data[1] != 0)
                return fail(line, QStringLiteral("extended segment addresses (type 02) are not supported"));
            break;
        case 0x04:
            if (count != 2)
                return fail(line, QStringLiteral("an extended linear address record must hold 2 bytes"));
            m_upper = (std::uint32_t(data[0]) << 8) | data[1];
            break;
        default:
            break;  // start addresses and the like: nothing to program
        }
        return true;
    }

    const QByteArray& m_text;
    TFirmwareKind m_kind;
    TFirmwareImage& m_image;
    TFirmwareFileFault& m_fault;
    std::uint32_t m_upper = 0;
};

} // namespace

bool IsDspFirmware(TFirmwareKind kind)
{
    return kind == TFirmwareKind::Dsp || kind == TFirmwareKind::Dsp3D;
}

bool IsTektronixFirmware(TFirmwareKind kind)
{
    return IsDspFirmware(kind);
}

TFirmwareKind FirmwareKindFromName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    struct Suffix {
        const char* text;
        TFirmwareKind kind;
    };
    static const Suffix suffixes[] = {
        {".x00", TFirmwareKind::Dsp}, {".x03", TFirmwareKind::Dsp3D}, {".hex", TFirmwareKind::Avr},
        {".mcs", TFirmwareKind::Fpga}, {".zig", TFirmwareKind::ZigBee},
    };
    for (const Suffix& s : suffixes) {
        const QLatin1String suffix(s.text);
        if (name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive))
            return s.kind;
    }
    return TFirmwareKind::None;
}

TFirmwareKind FirmwareFileKind(const QString& path)
{
    const TFirmwareKind kind = FirmwareKindFromName(path);
    if (kind == TFirmwareKind::None)
        return kind;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return TFirmwareKind::None;
    char first = 0;
    if (f.read(&first, 1) != 1)
        return TFirmwareKind::None;
    return first == (IsTektronixFirmware(kind) ? '%' : ':') ? kind : TFirmwareKind::None;
}

QString FirmwareStartCaption(TFirmwareKind kind)
{
    switch (kind) {
    case TFirmwareKind::Dsp: return QStringLiteral("Program DSP");
    case TFirmwareKind::Dsp3D: return QStringLiteral("Program DSP 3D");
    case TFirmwareKind::Fpga: return QStringLiteral("Program FPGA");
    case TFirmwareKind::Avr: return QStringLiteral("Program AVR");
    case TFirmwareKind::ZigBee: return QStringLiteral("Program ZigBee");
    case TFirmwareKind::None: break;
    }
    return QStringLiteral("Program");
}

QString FirmwareFileDialogFilter()
{
    return QStringLiteral("DSP files (*.x03);;Old DSP files (*.x00);;AVR files (*.hex);;MCS files (*.mcs);;"
                          "ZigBee files (*.zig)");
}

QString FirmwareDspSuffix(TFirmwareKind kind)
{
    if (kind == TFirmwareKind::Dsp)
        return QStringLiteral("x00");
    if (kind == TFirmwareKind::Dsp3D)
        return QStringLiteral("x03");
    return {};
}

void TFirmwareImage::clear()
{
    m_bytes.clear();
    m_starts.clear();
}

void TFirmwareImage::reserve(std::size_t bytes, std::size_t frames)
{
    m_bytes.reserve(bytes);
    m_starts.reserve(frames + 1);
}

void TFirmwareImage::addFrame(std::uint32_t address, const std::uint8_t* data, int n)
{
    if (m_starts.empty())
        m_starts.push_back(0);
    m_bytes.push_back(kFirmwareFrameMark);
    m_bytes.push_back(std::uint8_t(n));
    m_bytes.push_back(std::uint8_t(address >> 24));
    m_bytes.push_back(std::uint8_t(address >> 16));
    m_bytes.push_back(std::uint8_t(address >> 8));
    m_bytes.push_back(std::uint8_t(address));
    m_bytes.insert(m_bytes.end(), data, data + n);
    m_starts.push_back(std::uint32_t(m_bytes.size()));
}

void TFirmwareImage::addIntelEndFrame()
{
    if (m_starts.empty())
        m_starts.push_back(0);
    for (std::uint8_t b : {kFirmwareFrameMark, std::uint8_t(0x00), std::uint8_t(0x2F), std::uint8_t(0xFF),
                           std::uint8_t(0xFF), std::uint8_t(0xFF)})
        m_bytes.push_back(b);
    m_starts.push_back(std::uint32_t(m_bytes.size()));
}

QString TFirmwareFileFault::text() const
{
    return line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(what) : what;
}

bool ParseFirmware(const QByteArray& text, TFirmwareKind kind, TFirmwareImage& image, TFirmwareFileFault& fault)
{
    return TParser(text, kind, image, fault).run();
}

bool LoadFirmwareFile(const QString& path, TFirmwareImage& image, TFirmwareFileFault& fault)
{
    image.clear();
    const TFirmwareKind kind = FirmwareKindFromName(path);
    if (kind == TFirmwareKind::None) {
        fault = {0, QStringLiteral("the file name's extension is not that of a firmware file")};
        return false;
    }
    QByteArray text;
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            fault = {0, QStringLiteral("the file cannot be opened: %1").arg(f.errorString())};
            return false;
        }
        if (f.size() > kFirmwareMaxFileBytes) {
            fault = {0, QStringLiteral("the file is larger than %1 MB").arg(kFirmwareMaxFileBytes >> 20)};
            return false;
        }
        text = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            fault = {0, QStringLiteral("the file cannot be read: %1").arg(f.errorString())};
            return false;
        }
    }
    if (text.size() > kFirmwareMaxFileBytes) {
        fault = {0, QStringLiteral("the file is larger than %1 MB").arg(kFirmwareMaxFileBytes >> 20)};
        return false;
    }
    if (text.isEmpty() || text[0] != (IsTektronixFirmware(kind) ? '%' : ':')) {
        fault = {0, QStringLiteral("the file does not start with a record of its kind")};
        return false;
    }
    return ParseFirmware(text, kind, image, fault);
}

} // namespace zyl
