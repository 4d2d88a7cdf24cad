#pragma once
// Lines of the electronic level. The level answers in fixed-length ASCII
// lines that start with ':' and end with LF:
//   ":L..." 30 bytes (LF at 29): angle; byte 15 mode digit, byte 17 units
//           digit, bytes 19..24 the value;
//   ":M..." 31 bytes (LF at 30): temperature and voltage, not used here;
//   ":" with any other second character: a line we do not know, up to LF.
// A value is read only from a whole line: an angle or status line whose LF
// is not where it belongs (cut short by a lost byte, or run into the next
// line) is skipped up to its LF and counted, never read at the wrong offset.
//
// No threads in here: the reader thread feeds the buffer, tests and the
// benchmark feed it directly.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zyl::tiltor {

inline constexpr std::uint8_t LineStart = ':';
inline constexpr std::uint8_t LineEnd = '\n';
inline constexpr int AngleLineSize = 30;
inline constexpr int StatusLineSize = 31;

enum class TLineKind {
    Incomplete,  // no LF after the ':' yet: wait for more bytes
    Angle,       // a whole angle line with a readable value
    BadValue,    // a whole angle line whose mode, units or value is unreadable
    Status,      // a whole status line
    Other,       // a line of another kind, skipped
    Malformed,   // an angle or status line of the wrong length, skipped
};

// Decodes the line that starts at p[0] == ':' (TReadTiltorFrame).
class TReadTiltorFrame {
public:
    // Looks at the n bytes from the ':'. `consumed` is the line's length up
    // to and including its LF (0 when Incomplete); `angle` is set for Angle.
    static TLineKind Dekoduj(const std::uint8_t* p, int n, int& consumed, double& angle);
    // The angle of a whole angle line (AngleLineSize bytes), arcseconds;
    // none when the mode or units is not a digit or the value not a number.
    // The value is read with '.' as the decimal point whatever the locale.
    static std::optional<double> OdczytLFrame(const std::uint8_t* line);
};

struct TLevelLineCounts {
    std::uint64_t angleLines = 0;
    std::uint64_t badValues = 0;
    std::uint64_t statusLines = 0;
    std::uint64_t otherLines = 0;
    std::uint64_t malformedLines = 0;  // short or overlong angle/status lines
    std::uint64_t fullBufferDrops = 0; // a full buffer without LF cut back
    std::uint64_t skippedBytes = 0;    // bytes outside lines and dropped
};

// The reader's buffer: what was read and not yet decoded, with a line cut
// by a read carried over at its start (OdczytDanych).
class TLevelLineBuffer {
public:
    static constexpr int Size = 999;

    // Where the next read goes and how much room is there. Room is never 0
    // after added(): a full buffer without a line end is cut back.
    std::uint8_t* tail() { return m_buf + m_count; }
    int room() const { return Size - m_count; }
    // n bytes were read into tail(): decode every whole line.
    void added(int n);
    // Copies in and decodes data of any length (tests, benchmark).
    void feed(const std::uint8_t* data, std::size_t n);

    int carried() const { return m_count; }
    const TLevelLineCounts& counts() const { return m_counts; }
    // The angle of the last readable angle line, arcseconds.
    std::optional<double> lastAngle() const { return m_lastAngle; }
    void clear();

private:
    void OdczytDanych();

    std::uint8_t m_buf[Size];
    int m_count = 0;
    TLevelLineCounts m_counts;
    std::optional<double> m_lastAngle;
};

} // namespace zyl::tiltor
