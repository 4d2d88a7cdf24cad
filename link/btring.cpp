#include "link/btring.h"

#include <algorithm>

namespace zyl {

TBtRing::TBtRing() = default;

void TBtRing::write(const uint8_t* bytes, int64_t n)
{
    if (!bytes || n <= 0)
        return;
    std::lock_guard lk(m_writeMx);
    uint64_t w = m_written.load(std::memory_order_relaxed);
    if (n > Size) {
        // Only the tail of an oversized chunk fits; the rest would be
        // overwritten by it anyway.
        bytes += n - Size;
        w += uint64_t(n - Size);
        n = Size;
    }
    const uint64_t end = w + uint64_t(n);
    // Announce the bytes about to be overwritten before touching them, so a
    // reader copying at the same time can tell that its copy is torn.
    m_reserved.store(end, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    int64_t pos = int64_t(w % uint64_t(Size));
    for (int64_t i = 0; i < n; ++i) {
        m_buf[size_t(pos)].store(bytes[i], std::memory_order_relaxed);
        if (++pos == Size)
            pos = 0;
    }
    m_written.store(end, std::memory_order_release);
}

int64_t TBtRing::writeIndex() const
{
    return int64_t(m_written.load(std::memory_order_acquire) % uint64_t(Size));
}

TBtRing::Cursor TBtRing::startReading() const
{
    return Cursor{m_written.load(std::memory_order_acquire)};
}

int64_t TBtRing::pending(const Cursor& c) const
{
    const uint64_t w = m_written.load(std::memory_order_acquire);
    return w > c.total ? int64_t(w - c.total) : 0;
}

int64_t TBtRing::read(Cursor& c, uint8_t* out, int64_t maxLen)
{
    const uint64_t w = m_written.load(std::memory_order_acquire);
    if (w <= c.total) {
        c.total = w;  // a cursor of another ring or stream: start again here
        return 0;
    }
    const uint64_t distance = w - c.total;
    if (distance > uint64_t(MaxBacklog)) {
        c.total = w;
        m_skips.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    if (!out || maxLen <= 0)
        return 0;
    const int64_t n = std::min<int64_t>(int64_t(distance), maxLen);
    int64_t pos = int64_t(c.total % uint64_t(Size));
    for (int64_t i = 0; i < n; ++i) {
        if (i == n / 2 && m_midCopy)
            m_midCopy();
        out[i] = m_buf[size_t(pos)].load(std::memory_order_relaxed);
        if (++pos == Size)
            pos = 0;
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    if (m_reserved.load(std::memory_order_relaxed) > c.total + uint64_t(Size)) {
        // The producer lapped us while we copied: what we hold is mixed.
        c.total = m_written.load(std::memory_order_acquire);
        m_skips.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    c.total += uint64_t(n);
    return n;
}

} // namespace zyl
