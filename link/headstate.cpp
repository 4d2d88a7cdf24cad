/*
 * Stores batches of samples for other threads to read, in an FFT buffer and in dynamic buffers
 * with 3D points, and marks in both where the samples after a zeroing begin. An append copies the
 * batch under the buffer's mutex, publishes the index after it and then paces the wake-up; readers
 * take the same mutex or stay below the published index. Zerowanie sets the marks, and a later
 * restartAtZeroing moves what came after them to the front, so without a zeroing before it nothing
 * is kept.
 */
#include "link/headstate.h"

#include "link/clock.h"

#include <algorithm>
#include <new>

namespace zyl {

namespace {

// Pacing of the waiting threads: a frame that finds the counter at the
// threshold wakes them and restarts it.
bool pace(std::int32_t& counter, std::int32_t prog, std::int32_t krok)
{
    // The call that wakes does not add its own step: with threshold 9 and step 4 the counter goes
    // 4, 8, 12, and the fourth call wakes and returns it to 0.
    if (counter >= prog) {
        counter = 0;
        return true;
    }
    counter += krok;
    return false;
}

} // namespace

// ---------------------------------------------------------------- FFT buffer

TFFTBuffer::TFFTBuffer()
    // calloc: zeroed pages that are only touched once samples arrive.
    : m_data(static_cast<std::int64_t*>(std::calloc(std::size_t(FftBufferSize), sizeof(std::int64_t))))
{
    // calloc reports failure with a null pointer; throwing here lets the other methods use m_data
    // without a check.
    if (!m_data)
        throw std::bad_alloc();
}

std::int64_t TFFTBuffer::at(std::int32_t i) const
{
    // Takes no lock: the acquire in index() pairs with the release store in append, so a sample
    // below the index is complete.
    if (i < 0 || i >= index())
        return 0;
    return m_data[std::size_t(i)];
}

std::int32_t TFFTBuffer::copy(std::int32_t from, std::span<std::int64_t> out) const
{
    std::lock_guard lk(m_mx);
    const std::int32_t end = m_index.load();
    if (from < 0 || from >= end)
        return 0;
    const auto n = std::min<std::size_t>(out.size(), std::size_t(end - from));
    std::copy_n(m_data.get() + from, n, out.begin());
    return std::int32_t(n);
}

std::int32_t TFFTBuffer::takeFrom(std::int32_t from, std::vector<std::int64_t>& out,
                                  std::int32_t resetAt)
{
    std::lock_guard lk(m_mx);
    const std::int32_t end = m_index.load();
    // Past the end: someone else restarted the buffer; its samples are new.
    if (from < 0 || from > end)
        from = 0;
    out.insert(out.end(), m_data.get() + from, m_data.get() + end);
    if (end >= resetAt) {
        m_index.store(0, std::memory_order_release);
        m_pacing = 0;
        return 0;
    }
    return end;
}

void TFFTBuffer::reset()
{
    std::lock_guard lk(m_mx);
    m_index.store(0, std::memory_order_release);
    m_pacing = 0;
    m_zeroMark.reset();
}

void TFFTBuffer::markZeroing()
{
    std::lock_guard lk(m_mx);
    m_zeroMark = m_index.load();
}

void TFFTBuffer::restartAtZeroing()
{
    std::lock_guard lk(m_mx);
    const std::int32_t end = m_index.load();
    // A mark of 300 with 1000 samples stored moves samples 300 to 999 to the front and leaves the
    // index at 700. Without a mark od equals end and the buffer becomes empty. The clamp covers an
    // index that was restarted below the mark.
    const std::int32_t od = m_zeroMark ? std::clamp(*m_zeroMark, 0, end) : end;
    std::copy(m_data.get() + od, m_data.get() + end, m_data.get());
    m_index.store(end - od, std::memory_order_release);
    m_pacing = 0;
    m_zeroMark.reset();
}

std::int32_t TFFTBuffer::pacing() const
{
    std::lock_guard lk(m_mx);
    return m_pacing;
}

TAppendResult TFFTBuffer::append(std::span<const std::int64_t> batch, std::int32_t limit,
                                std::int32_t krok)
{
    std::lock_guard lk(m_mx);
    TAppendResult w;
    const std::int32_t i = m_index.load(std::memory_order_relaxed);
    // A batch is stored whole or not at all: at index 2199993 four samples end at 2199997 and fit,
    // while forty would pass the buffer's end and are refused.
    if (i >= 0 && i < limit && std::size_t(i) + batch.size() <= std::size_t(FftBufferSize)) {
        std::copy(batch.begin(), batch.end(), m_data.get() + i);
        m_index.store(i + std::int32_t(batch.size()), std::memory_order_release);
        w.zapisane = true;
    }
    // Paced even when the batch was refused, so waiting threads are still woken once the buffer is
    // full.
    w.wakeWaiters = pace(m_pacing, FftPacingThreshold, krok);
    return w;
}

bool TFFTBuffer::setIndex(std::int32_t i)
{
    if (i < 0 || i > FftBufferSize)
        return false;
    std::lock_guard lk(m_mx);
    m_index.store(i, std::memory_order_release);
    return true;
}

// ---------------------------------------------------------------- dynamic buffers

void TDynamicHandOver::reset()
{
    std::lock_guard lk(m_mx);
    Read_Index_Dynamic.store(0);
    ReadIndexDynamic3D.store(0);
    Read_Event_Dynamic.store(0);
    m_last3D = {};
    m_zeroMark.reset();
}

void TDynamicHandOver::markZeroing()
{
    std::lock_guard lk(m_mx);
    m_zeroMark = std::pair(Read_Index_Dynamic.load(), ReadIndexDynamic3D.load());
}

void TDynamicHandOver::restartAtZeroing()
{
    std::lock_guard lk(m_mx);
    // The indices serve as array offsets below, and a full buffer carries a marker as its index,
    // so both are first limited to the array sizes.
    const auto end = std::int32_t(clampIndex(Read_Index_Dynamic.load(), DynamicBufferSize));
    const auto end3D = std::int32_t(clampIndex(ReadIndexDynamic3D.load(), Dynamic3DBufferSize));
    const std::int32_t od = m_zeroMark ? std::clamp(m_zeroMark->first, 0, end) : end;
    const std::int32_t od3D = m_zeroMark ? std::clamp(m_zeroMark->second, 0, end3D) : end3D;
    std::copy(Read_Bufor_Dynamic.begin() + od, Read_Bufor_Dynamic.begin() + end, Read_Bufor_Dynamic.begin());
    std::copy(Dynamic3DBuffer.begin() + od3D, Dynamic3DBuffer.begin() + end3D, Dynamic3DBuffer.begin());
    Read_Index_Dynamic.store(end - od, std::memory_order_release);
    ReadIndexDynamic3D.store(end3D - od3D, std::memory_order_release);
    Read_Event_Dynamic.store(0);
    // The last valid point before the kept ones is not this recording's.
    if (end3D - od3D == 0)
        m_last3D = {};
    m_zeroMark.reset();
}

TAppendResult TDynamicHandOver::append(std::span<const std::int64_t> batch, std::int32_t krok,
                                      const TDynamic3DSample* xy, bool mark3D)
{
    // Give a reader that still announces itself through the flag a moment to
    // finish (1 ms pauses, 11 at most); the lock below is what guards the data.
    IClock& clock = linkClock();
    for (int n = 0; n < 11 && analiza_danych_dynamic.load(); ++n)
        clock.sleepMs(1);

    std::lock_guard lk(m_mx);
    analiza_ramki_dynamic.store(true);
    TAppendResult w;
    const std::int32_t i = Read_Index_Dynamic.load(std::memory_order_relaxed);
    if (i >= 0 && i < DynamicLimit && std::size_t(i) + batch.size() <= std::size_t(DynamicBufferSize)) {
        std::copy(batch.begin(), batch.end(), Read_Bufor_Dynamic.begin() + i);
        if (xy)
            m_last3D = *xy;
        if (xy || mark3D) {
            const std::int32_t j = ReadIndexDynamic3D.load(std::memory_order_relaxed);
            if (j >= 0 && j < Dynamic3DBufferSize) {
                // Only the copy is marked invalid when xy is null, so a reader can tell a repeated
                // point from a measured one; m_last3D stays as it came.
                TDynamic3DSample slot = m_last3D;
                slot.valid = xy != nullptr;
                Dynamic3DBuffer[std::size_t(j)] = slot;
                ReadIndexDynamic3D.store(j + 1, std::memory_order_release);
            }
        }
        // Published after the 3D index, so a reader that acquires the new sample index also finds
        // the point stored with it.
        Read_Index_Dynamic.store(i + std::int32_t(batch.size()), std::memory_order_release);
        w.zapisane = true;
    } else {
        // DynamicFull is not below DynamicLimit, so later batches are refused too until the index
        // is moved back.
        Read_Index_Dynamic.store(DynamicFull, std::memory_order_release);
        if (mark3D)
            ReadIndexDynamic3D.store(DynamicFull, std::memory_order_release);
    }
    std::int32_t counter = Read_Event_Dynamic.load(std::memory_order_relaxed);
    w.wakeWaiters = pace(counter, DynamicPacingThreshold, krok);
    Read_Event_Dynamic.store(counter);
    analiza_ramki_dynamic.store(false);
    return w;
}

TDynamicHandOver& dynamicHandOver()
{
    static TDynamicHandOver instance;
    return instance;
}

void THeadState::Zerowanie()
{
    // The serial first: a sample stamped meanwhile counts as one from before.
    ZeroingSerial.fetch_add(1);
    Zerowanie_Licznik.store(ZeroingSampleCount);
    FFT.markZeroing();
    // The dynamic buffers are the program's: only its own head marks them.
    if (this == &headState())
        dynamicHandOver().markZeroing();
}

THeadState& headState()
{
    // Constructed once, on the first call, even when several threads make it together; this
    // includes the FFT buffer's allocation, which can throw.
    static THeadState instance;
    return instance;
}

} // namespace zyl
