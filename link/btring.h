#pragma once
// Receive ring of the Bluetooth head link. The Bluetooth data event (one
// producer) appends what arrives; the frame reader (one consumer) keeps its
// own cursor and takes what lies between the cursor and the write position.
// There is no flow control: the producer never waits and overwrites old bytes,
// and a reader that has fallen too far behind skips the backlog.
//
// Positions are kept as 64-bit totals of bytes ever written, so a lap of the
// producer is always recognised; the familiar ring index is the total modulo
// the ring size. Bytes are stored as relaxed atomics so that a lap racing a
// copy is never undefined behaviour; such a torn copy is detected and dropped.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace zyl {

class TBtRing {
public:
    static constexpr int64_t Size = 60000;
    // A reader further behind than this drops the backlog and starts again at
    // the write position.
    static constexpr int64_t MaxBacklog = 0x3000;  // 12,288

    // The reader's position, private to the consumer thread.
    struct Cursor {
        uint64_t total = 0;  // bytes of the stream consumed (or skipped)
        int64_t position() const { return int64_t(total % uint64_t(Size)); }
    };

    TBtRing();
    TBtRing(const TBtRing&) = delete;
    TBtRing& operator=(const TBtRing&) = delete;

    // Producer: appends n bytes (n <= 0 does nothing). Of a chunk longer than
    // the ring only its last Size bytes can be kept; the write position still
    // advances by the whole chunk.
    void write(const uint8_t* bytes, int64_t n);

    // Position 0..Size-1 where the next byte will be written.
    int64_t writeIndex() const;
    uint64_t writtenTotal() const { return m_written.load(std::memory_order_acquire); }

    // Consumer: a cursor at the current write position, so bytes already in
    // the ring are not read.
    Cursor startReading() const;
    // Bytes between the cursor and the write position.
    int64_t pending(const Cursor& c) const;
    // Copies up to maxLen pending bytes into out and advances the cursor.
    // When more than MaxBacklog bytes are pending (or the producer lapped the
    // copy), the cursor jumps to the write position and 0 is returned.
    int64_t read(Cursor& c, uint8_t* out, int64_t maxLen);

    // Counts of backlogs dropped (fell behind, or overwritten during a copy).
    uint64_t skips() const { return m_skips.load(std::memory_order_relaxed); }

    // Tests only: runs half way through each copy, where a racing producer
    // would strike.
    void setMidCopyHook(std::function<void()> hook) { m_midCopy = std::move(hook); }

private:
    std::array<std::atomic<uint8_t>, Size> m_buf;
    std::atomic<uint64_t> m_written{0};   // published end of the stream
    std::atomic<uint64_t> m_reserved{0};  // end of the write in progress
    std::mutex m_writeMx;                 // in case two producers ever write
    std::function<void()> m_midCopy;
    std::atomic<uint64_t> m_skips{0};
};

} // namespace zyl
