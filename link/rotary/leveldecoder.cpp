/*
 * Cuts the level's byte stream into lines and turns angle lines into arcseconds. New bytes go in
 * at the buffer's tail and added() announces them; the buffer is then walked from its start, each
 * line is classified and measured by Dekoduj, and OdczytLFrame works out the value of an angle
 * line. Every outcome is counted, and a line still without its end moves to the front, where the
 * next read completes it.
 */
#include "link/rotary/leveldecoder.h"

#include "core/mathunit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace zyl::tiltor {

namespace {

// Offsets from the ':' at 0. The value field ends before byte 25, inside a 30-byte line, so
// OdczytLFrame checks no bounds and relies on Dekoduj having checked the length.
constexpr int ModePos = 15;
constexpr int UnitsPos = 17;
constexpr int ValuePos = 19;
constexpr int ValueLen = 6;

bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// The value field: blanks around it allowed, an optional sign, digits and
// '.'. from_chars knows no locale, so a ',' locale cannot change the result.
std::optional<double> parseValue(const char* b, const char* e)
{
    while (b < e && *b == ' ')
        ++b;
    while (e > b && e[-1] == ' ')
        --e;
    bool negative = false;
    if (b < e && (*b == '+' || *b == '-')) {
        negative = *b == '-';
        ++b;
    }
    // A second sign is refused here because from_chars accepts a '-' of its own: "--5" would
    // otherwise be read as 5.
    if (b == e || *b == '+' || *b == '-')
        return std::nullopt;
    double v = 0.0;
    const auto r = std::from_chars(b, e, v, std::chars_format::fixed);
    // The number must fill the field, so "12 3.4" is refused. The isfinite test is for "inf" and
    // "nan", which from_chars accepts.
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
        return std::nullopt;
    return negative ? -v : v;
}

} // namespace

std::optional<double> TReadTiltorFrame::OdczytLFrame(const std::uint8_t* line)
{
    const std::uint8_t mode = line[ModePos];
    const std::uint8_t units = line[UnitsPos];
    if (!isDigit(mode) || !isDigit(units))
        return std::nullopt;
    const char* v = reinterpret_cast<const char*>(line + ValuePos);
    std::optional<double> value = parseValue(v, v + ValueLen);
    if (!value)
        return std::nullopt;
    double x = *value;
    // For "+12.50", mode '2' keeps 12.5 and any other digit gives 1.25. With units '0' that 1.25
    // then enters uRad2Sek as 12.5.
    if (mode != '2')
        x /= 10.0;
    if (units == '0')
        x = uRad2Sek(x * 10.0);  // the value counts tens of microradians
    return x;
}

TLineKind TReadTiltorFrame::Dekoduj(const std::uint8_t* p, int n, int& consumed, double& angle)
{
    consumed = 0;
    // The search starts behind the ':', so a line end found here also proves that p[1] exists for
    // the switch below.
    const void* lf = n > 1 ? std::memchr(p + 1, LineEnd, std::size_t(n - 1)) : nullptr;
    if (!lf)
        return TLineKind::Incomplete;
    const int at = int(static_cast<const std::uint8_t*>(lf) - p);
    // Set before the kind is judged, so the caller can step over a bad line as well as a good one.
    consumed = at + 1;
    switch (p[1]) {
    case 'L':
        if (consumed != AngleLineSize)
            return TLineKind::Malformed;
        if (const auto a = OdczytLFrame(p)) {
            angle = *a;
            return TLineKind::Angle;
        }
        return TLineKind::BadValue;
    case 'M':
        return consumed == StatusLineSize ? TLineKind::Status : TLineKind::Malformed;
    default:
        return TLineKind::Other;
    }
}

void TLevelLineBuffer::clear()
{
    // The counts are left alone and go on adding up over restarts of the reader.
    m_count = 0;
    m_lastAngle.reset();
}

void TLevelLineBuffer::added(int n)
{
    if (n <= 0)
        return;
    // Limited to the room, so m_count cannot pass Size whatever the caller reports.
    m_count += std::min(n, room());
    OdczytDanych();
}

void TLevelLineBuffer::feed(const std::uint8_t* data, std::size_t n)
{
    while (n > 0) {
        // Relies on added() always leaving room: with none, k would be 0 and the loop would not
        // end.
        const int k = int(std::min<std::size_t>(n, std::size_t(room())));
        std::memcpy(tail(), data, std::size_t(k));
        added(k);
        data += k;
        n -= std::size_t(k);
    }
}

void TLevelLineBuffer::OdczytDanych()
{
    int pos = 0;
    while (pos < m_count) {
        if (m_buf[pos] != LineStart) {
            const void* c = std::memchr(m_buf + pos, LineStart, std::size_t(m_count - pos));
            // With no ':' left, everything up to m_count is skipped and the buffer ends empty.
            const int next = c ? int(static_cast<const std::uint8_t*>(c) - m_buf) : m_count;
            m_counts.skippedBytes += std::uint64_t(next - pos);
            pos = next;
            continue;
        }
        int consumed = 0;
        double angle = 0.0;
        switch (TReadTiltorFrame::Dekoduj(m_buf + pos, m_count - pos, consumed, angle)) {
        case TLineKind::Incomplete:
            // Only a line at the very start needs this; from a later pos the move below frees
            // space. If the next ':' is at 40, 40 bytes are dropped and the walk goes on there
            // with 959 left.
            if (pos == 0 && m_count == Size) {
                // A whole buffer without a line end: no line can come of it.
                // Keep what follows the next ':' (a line may start there).
                const void* c = std::memchr(m_buf + 1, LineStart, std::size_t(Size - 1));
                consumed = c ? int(static_cast<const std::uint8_t*>(c) - m_buf) : Size;
                ++m_counts.fullBufferDrops;
                m_counts.skippedBytes += std::uint64_t(consumed);
                break;
            }
            // memmove, because the two ranges can overlap.
            std::memmove(m_buf, m_buf + pos, std::size_t(m_count - pos));
            m_count -= pos;
            return;
        case TLineKind::Angle:
            ++m_counts.angleLines;
            m_lastAngle = angle;
            break;
        case TLineKind::BadValue:
            ++m_counts.badValues;
            break;
        case TLineKind::Status:
            ++m_counts.statusLines;
            break;
        case TLineKind::Other:
            ++m_counts.otherLines;
            break;
        case TLineKind::Malformed:
            ++m_counts.malformedLines;
            break;
        }
        pos += consumed;
    }
    m_count = 0;
}

} // namespace zyl::tiltor
