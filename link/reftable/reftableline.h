#pragma once
// The reference table's reply lines: "0" or "1", a second type digit, the
// text of the line and CR LF. A line of type 1 ends in the three digits of
// the step the table reached. The buffer keeps the bytes of an unfinished
// line for the next read and never takes more than its free space.

#include <cstdint>
#include <functional>

namespace zyl {

class TReferenceLineBuffer {
public:
    static constexpr int Size = 999;
    // A line start with more bytes than this and no CR LF is dropped a byte
    // at a time, so a stream without terminators cannot fill the buffer.
    static constexpr int LongestLine = 50;
    static constexpr int Steps = 72;

    using TStepSink = std::function<void(int step)>;

    // Room for the next read.
    int freeSpace() const { return Size - m_count; }
    std::uint8_t* writePointer() { return m_buf + m_count; }
    // `n` bytes were read into writePointer() (clipped to the free space).
    void commit(int n);
    // Appends what fits; returns the count taken.
    int append(const std::uint8_t* data, int n);
    // Decodes every complete line; each reached step goes to `sink`. What
    // may still become a line stays for the next pass.
    void decode(const TStepSink& sink);
    int pending() const { return m_count; }
    void clear() { m_count = 0; }

    // One line from its start (bytes [0, n)): 0 when no line is complete
    // yet, otherwise the bytes it takes. `step` is set to the reached step
    // of a well-formed position line, -1 otherwise.
    static int takeLine(const std::uint8_t* p, int n, int& step);

private:
    std::uint8_t m_buf[Size] = {};
    int m_count = 0;
};

} // namespace zyl
