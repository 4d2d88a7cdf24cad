#pragma once
// Command frames to the head and the acknowledged send table.
//
// A caller queues a frame; the sender writes it at once and again every
// 200 ms until the head's reply acknowledges it, six sends at most. Frames go
// out in the order they were queued, whatever slots they took; a stream
// switch of the main processor (link/headstreams.h) also waits while an
// earlier one is unacknowledged, so a resend can never undo a later switch
// (a 50 resent after a 52 would end the velocity readings). A reply names
// only target and command, so it can be a late one to an earlier write of
// the command: a frame none of whose writes has gone out is never
// acknowledged. The table itself has no thread: TWysylanieRamkaThread drives
// it, tests drive it pass by pass in virtual time.

#include "core/log.h"
#include "core/workerslot.h"
#include "link/clock.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

namespace zyl {

// Head targets.
inline constexpr int TargetADC = 173;
inline constexpr int TargetSYS = 176;
inline constexpr int TargetDSP = 213;

// One 8-byte command frame: AA, target, command, two big-endian data words,
// CRC-8 of bytes 0..6.
using TWysylanie_Ramka = std::array<std::uint8_t, 8>;

// One step of the head's CRC-8 (poly 0x31, MSB first, no reflection, no xorout).
std::uint8_t LiczCrc(std::uint8_t crc, std::uint8_t nowy);
// The CRC-8 over a buffer, from the preset 0xFF. Over a whole frame including
// its CRC byte the result is 0.
std::uint8_t LiczCrc(std::span<const std::uint8_t> data, std::uint8_t crc = 0xFF);

// Only the low byte of cel and rozkaz and the low 16 bits of the data words go out.
TWysylanie_Ramka BuildFrame(int cel, int rozkaz, int dane_h, int dane_l);

// The table key of a command: target * 256 + command.
constexpr int FrameKey(int cel, int rozkaz) { return (cel & 0xFF) * 256 + (rozkaz & 0xFF); }

// Writes one whole frame in one call; true when all bytes went out.
using TFrameWriter = std::function<bool(const std::uint8_t* data, int n)>;

class TSendTable {
public:
    static constexpr int kSlots = 101;
    static constexpr int kSends = 6;
    static constexpr int kResendMs = 200;
    // Sends that get a 1 ms pause first: the 4th, 5th and 6th.
    static constexpr int kPauseBelowLeft = 4;
    static constexpr int kDefaultWaitMs = 2000;
    static constexpr int kPollMs = 2;

    struct TSlotAck {
        int key = 0;            // 0: acknowledged or never used
        int sendsLeft = 0;      // 0..6; the slot is pending while above 0
        std::int64_t lastTick = 0;  // 0: not sent yet
    };

    // Queues without waiting; false when all slots are pending or the table
    // is closed.
    bool TryQueue(int cel, int rozkaz, int dane_h, int dane_l);
    // Queues, waiting (polling on `clock`) at most waitMs for a free slot.
    bool Queue(int cel, int rozkaz, int dane_h, int dane_l, IClock& clock,
               std::int64_t waitMs = kDefaultWaitMs);
    // The first slot holding the key is cleared; none: no effect. A frame
    // not yet written stays: the reply is one to an earlier frame of its
    // command. One that comes during the frame's first write counts only
    // when that write goes out.
    void Acknowledge(int cel, int rozkaz);
    // Key, count and tick of every slot to 0.
    void Clear();
    // Refuses every later Queue and ends waits for a free slot.
    void Close();
    bool isClosed() const;

    // One pass of the sender over the pending slots in the order their frames
    // were queued.
    void ServicePass(IClock& clock, const TFrameWriter& writer);
    // Returns once a frame is pending, the table is closed or `st` asks to
    // stop: the sender sleeps while there is nothing to send.
    void WaitForPending(const std::stop_token& st);

    // Writes that threw (counted as failed writes).
    std::uint64_t writeErrors() const { return m_writeErrors.load(); }

    // What became of the last frame queued for target/command: still being
    // resent, given up after its last send, or no longer in the table (the
    // head acknowledged it, or it was never queued).
    enum class TFrameState { Gone, Pending, Dropped };
    TFrameState state(int cel, int rozkaz) const;

    // A consistent copy of one slot, for the service display and tests.
    TWysylanie_Ramka frame(int i) const;
    TSlotAck ack(int i) const;
    int pendingCount() const;

private:
    // The head's stream switches, whose order decides which samples come.
    static bool isStreamSwitch(int key);
    int findSlotLocked(int key) const;
    void clearSlotLocked(int i);
    bool dueLocked(int i, std::int64_t now) const;
    // A stream switch queued after another one that is still unacknowledged.
    bool heldBackLocked(int i) const;

    mutable std::mutex m_mx;
    std::condition_variable_any m_queued;  // a frame was queued or the table closed
    std::array<TWysylanie_Ramka, kSlots> m_frames{};
    std::array<TSlotAck, kSlots> m_acks{};
    // Bumped whenever a slot's frame is written, acknowledged or cleared, so a
    // send that raced with such a change is not booked against the new state.
    std::array<std::uint32_t, kSlots> m_gen{};
    // When each slot's frame was queued (a replaced frame counts as new).
    std::array<std::uint64_t, kSlots> m_queuedAs{};
    std::uint64_t m_lastQueued = 0;
    // A write of the slot's frame has gone out since it was queued.
    std::array<bool, kSlots> m_wentOut{};
    // The frame's first write: under way, and whether a reply came meanwhile.
    enum class TFirstWrite : std::uint8_t { None, Writing, Answered };
    std::array<TFirstWrite, kSlots> m_firstWrite{};
    bool m_closed = false;
    std::atomic<std::uint64_t> m_writeErrors{0};
    RepeatLimitedLog m_writeFailures;  // a gone line fails on every frame
};

// The frame sender: a thread that services the table every 6 ms while a
// frame is pending, and sleeps until one is queued otherwise.
class TWysylanieRamkaThread {
public:
    // The writer defaults to IO_SendString (the current head link).
    explicit TWysylanieRamkaThread(TFrameWriter writer = {});
    ~TWysylanieRamkaThread();
    TWysylanieRamkaThread(const TWysylanieRamkaThread&) = delete;
    TWysylanieRamkaThread& operator=(const TWysylanieRamkaThread&) = delete;

    void start();
    // Closes the table (pending frames are dropped), stops the loop and joins
    // it; from the loop's own thread it only asks.
    void stop();
    // stop() in two halves: close the table and ask; wait and clear the table.
    void requestStop();
    void join();
    bool running() const { return m_slot.running(); }
    bool stopRequested() const { return m_slot.stopRequested(); }
    bool onWorkerThread() const { return m_slot.onWorkerThread(); }

    bool WysylanieRamka(int cel, int rozkaz, int dane_h, int dane_l);
    void PotwierdzRamke(int cel, int rozkaz);
    void WyczyscBuforACK();

    TSendTable& table() { return m_table; }
    // Exceptions caught by the loop.
    std::uint64_t loopErrors() const { return m_loopErrors.load(); }

private:
    void Execute(std::stop_token st);

    TSendTable m_table;
    TFrameWriter m_writer;
    std::atomic<std::uint64_t> m_loopErrors{0};
    WorkerSlot m_slot;  // last: the loop ends before the members above go
};

// The program's sender, or null when none runs.
std::shared_ptr<TWysylanieRamkaThread> WysylanieRamkaThread();

// Queue one command frame. False when no sender runs (nothing is queued),
// when no slot freed within the wait, or on an exception. Any thread.
bool WysylanieRamka(int cel, int rozkaz, int dane_h, int dane_l);
// Acknowledge the pending frame of target/command; no sender: no effect.
void PotwierdzRamke(int cel, int rozkaz);
// The program's sender's state of target/command; Dropped when none runs.
TSendTable::TFrameState StanRamki(int cel, int rozkaz);
// Start the sender (a new one starts with an empty table); true when it runs.
bool WysylanieRamkaOn();
// Stop the sender; frames still pending are dropped.
bool WysylanieRamkaOff();

} // namespace zyl
