#pragma once
// The thread that reads the rotary device's link and decodes its frames.
// It sleeps until bytes come (or the link changes), and wakes at least every
// IdleWakeMs so that the connection's watchdog can notice a silent device.
// A failure of a pass (of the decoder or of an observer behind it) is caught,
// counted and reported as a lost link; the loop goes on.

#include "core/log.h"
#include "core/workerslot.h"
#include "link/rotary/rotaryframe.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace zyl::rotary {

class TConnection;

class TReadFrameThread {
public:
    static constexpr int IdleWakeMs = 1000;
    static constexpr int BufferSize = 69999;

    TReadFrameThread(TConnection& connection, IRotaryFrameHandler& handler);
    ~TReadFrameThread();  // stops and joins
    TReadFrameThread(const TReadFrameThread&) = delete;
    TReadFrameThread& operator=(const TReadFrameThread&) = delete;

    void Start();
    void Stop();
    bool Running() const { return m_slot.running(); }

    // One read-and-decode step; false when nothing was there to read.
    bool ReadPass();

    std::uint64_t LoopFailures() const { return m_failures.count(); }
    std::uint64_t Frames() const { return m_frames.load(); }
    // Passes of the thread's loop (it sleeps between them until woken).
    std::uint64_t LoopPasses() const { return m_passes.load(); }

    // Tests: how often an idle reader looks at the watchdog.
    void SetIdleWakeMs(int ms) { m_idleWakeMs.store(ms); }

private:
    void Execute(std::stop_token st);

    TConnection& m_connection;
    TRotaryFrameAssembler m_assembler;
    std::vector<std::uint8_t> FBuforOdczytu;
    std::atomic<std::uint64_t> m_frames{0};
    std::atomic<std::uint64_t> m_crcErrors{0};
    std::atomic<std::uint64_t> m_passes{0};
    std::atomic<int> m_idleWakeMs{IdleWakeMs};
    RepeatLimitedLog m_failures;

    WorkerSlot m_slot;  // last: stopped before the rest goes
};

} // namespace zyl::rotary
