#pragma once
// The angular device's receiver thread: every 3 ms it takes what the device
// sent, decodes the whole frames into the sink and keeps a frame's start
// that has not fully arrived for the next pass. It reads only while the
// connection is connected; an unplug shows as a disconnected connection.
// Nothing it meets leaves the thread: a failure is logged and counted.

#include "core/log.h"
#include "core/workerslot.h"
#include "link/tavo/tavolink.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace zyl::tavo {

class TReceiverThread {
public:
    static constexpr std::size_t BufferSize = 69999;
    static constexpr int PeriodMs = 3;

    // Both must outlive the thread (the destructor joins it).
    TReceiverThread(TTavoConnection& connection, ITavoDataSink& sink);
    ~TReceiverThread();  // stops and joins
    TReceiverThread(const TReceiverThread&) = delete;
    TReceiverThread& operator=(const TReceiverThread&) = delete;

    void start();
    void stop();
    bool running() const { return m_slot.running(); }

    // Passes of the loop so far, and the ones a failure ended.
    std::uint64_t passes() const { return m_passes.load(); }
    std::uint64_t failures() const { return m_failures.load(); }

    // One pass: read what is waiting and decode it.
    void pass();

private:
    void loop(std::stop_token stop);

    TTavoConnection& m_connection;
    ITavoDataSink& m_sink;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_kept = 0;
    std::atomic<std::uint64_t> m_passes{0};
    std::atomic<std::uint64_t> m_failures{0};
    RepeatLimitedLog m_log;
    WorkerSlot m_slot;
};

} // namespace zyl::tavo
