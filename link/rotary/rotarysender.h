#pragma once
// The rotary device's frame table and the thread that sends it.
//
// Callers on any thread (main, signal, signal search, service tests) queue a
// frame under a key (type * 256 + command); a frame queued while an earlier
// one of the same key still waits replaces it. The sender copies a pending
// frame out under the same lock the queueing takes, so a frame is never
// written half rewritten, and writes the copy outside the lock. The thread
// sleeps until something is queued.

#include "core/log.h"
#include "core/workerslot.h"
#include "link/rotary/rotaryframe.h"

#include <QtCore/QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

namespace zyl {
class IClock;
} // namespace zyl

namespace zyl::rotary {

class TSendFrameThread {
public:
    static constexpr int kSlots = 100;
    static constexpr int kResendMs = 300;
    // How long a caller waits for a free slot when all 100 are pending.
    static constexpr int kFullTableWaitMs = 500;

    struct TAck {
        std::uint32_t key = 0;        // type * 256 + command
        std::uint32_t sendsLeft = 0;  // pending while above 0
        std::int64_t lastTick = 0;    // 0: not sent since queued
    };

    // Writes one whole frame; true when it went out.
    using TWriter = std::function<bool(const std::uint8_t* data, int size)>;
    // Told about each failure of the loop (on the sender's thread).
    using TFailureHandler = std::function<void(const QString& what)>;

    explicit TSendFrameThread(TWriter writer, IClock* clock = nullptr);
    ~TSendFrameThread();  // stops and joins
    TSendFrameThread(const TSendFrameThread&) = delete;
    TSendFrameThread& operator=(const TSendFrameThread&) = delete;

    void Start();
    void Stop();
    bool Running() const { return m_slot.running(); }
    void SetFailureHandler(TFailureHandler h);

    // Queue a frame; false when the table stayed full for the wait (nothing
    // queued then).
    bool WysylanieRamka(int typ, int rozkaz, std::span<const std::uint8_t> dane);
    // A 32-bit integer, little-endian in bytes 3..6.
    bool WysylanieRamka(int typ, int rozkaz, std::int32_t value);
    // Four bytes in bytes 3..6, in this order.
    bool WysylanieRamka(int typ, int rozkaz, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4);
    // Two 16-bit words, each high byte first, in bytes 3..6.
    bool WysylanieRamka(int typ, int rozkaz, std::uint16_t word1, std::uint16_t word2);

    // The reader's acknowledgement of a received frame; counts command 17.
    void PotwierdzRamke(int typ, int rozkaz);
    // Clears all keys, counts and ticks.
    void WyczyscBuforACK();

    // One pass over the table: writes every due frame. The number written.
    int SendPass();
    // Waits (real time) until no frame is pending or being written; false
    // when ms passed first.
    bool WaitUntilSent(int ms);

    // The lag view's counters: command-17 frames sent and acknowledged. A
    // frame counts as sent from the start of its write (taken back when the
    // write fails), so the acknowledged count never runs ahead of it.
    std::uint64_t SendRelativeCounterFrameCounter() const { return m_sent17.load(); }
    std::uint64_t RelativeIncrementAckCounter() const { return m_ack17.load(); }
    void ClearRelativeCounters();

    // Failures of the loop caught so far, and queueings refused by a full table.
    std::uint64_t LoopFailures() const { return m_failures.count(); }
    std::uint64_t FullTableRefusals() const { return m_fullRefusals.load(); }
    // Passes of the thread's loop (it sleeps between them until woken).
    std::uint64_t LoopPasses() const { return m_passes.load(); }

    void SetFullTableWaitMs(int ms) { m_fullWaitMs.store(ms); }

    // Tests: the slot's bookkeeping and bytes.
    TAck Slot(int i) const;
    TSimFrame SlotFrame(int i) const;

private:
    void Execute(std::stop_token st);
    int findSlotLocked(std::uint32_t key) const;
    bool anyPendingLocked() const;
    void loopFailed(const QString& what);

    TWriter m_writer;
    IClock* m_clock;

    mutable std::mutex m_mx;  // the table: queueing and sending
    std::condition_variable_any m_workCv;  // something was queued
    std::condition_variable m_freeCv;      // a slot was sent (became free)
    std::array<TSimFrame, kSlots> FRamka_Table{};
    std::array<TAck, kSlots> FRamka_Table_ACK{};
    std::uint64_t m_generation = 0;
    bool m_writing = false;  // a copied-out frame is being written

    std::atomic<std::uint64_t> m_sent17{0};
    std::atomic<std::uint64_t> m_ack17{0};
    std::atomic<std::uint64_t> m_fullRefusals{0};
    std::atomic<std::uint64_t> m_passes{0};
    std::atomic<int> m_fullWaitMs{kFullTableWaitMs};
    RepeatLimitedLog m_failures;
    RepeatLimitedLog m_fullLog;

    std::mutex m_handlerMx;
    TFailureHandler m_onFailure;

    WorkerSlot m_slot;  // last: stopped before the rest goes
};

} // namespace zyl::rotary
