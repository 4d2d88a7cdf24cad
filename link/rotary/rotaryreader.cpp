/*
 * Pumps bytes from the connection into the frame assembler on a worker thread. Each pass takes
 * what is pending, feeds it on in pieces of at most BufferSize and publishes the assembler's
 * counters as atomics for other threads. When a pass reads nothing, the thread waits on the
 * connection.
 */
#include "link/rotary/rotaryreader.h"

#include "link/rotary/rotaryconnection.h"
#include "link/rotary/rotarylog.h"

#include <algorithm>

namespace zyl::rotary {

TReadFrameThread::TReadFrameThread(TConnection& connection, IRotaryFrameHandler& handler)
    : m_connection(connection), m_assembler(handler), FBuforOdczytu(std::size_t(BufferSize))
{
}

TReadFrameThread::~TReadFrameThread()
{
    Stop();
}

void TReadFrameThread::Start()
{
    m_slot.start([this](std::stop_token st) { Execute(st); });
}

void TReadFrameThread::Stop()
{
    m_slot.stop();
}

bool TReadFrameThread::ReadPass()
{
    int count = 0;
    // TConnection's calls return true on success, the opposite of the IO_ calls below it.
    if (!m_connection.GetReadDataCount(count) || count <= 0)
        return false;
    bool any = false;
    while (count > 0) {
        int got = 0;
        const int want = std::min(count, BufferSize);
        if (!m_connection.Read(FBuforOdczytu.data(), want, got) || got <= 0)
            break;
        any = true;
        count -= got;
        m_assembler.Feed(FBuforOdczytu.data(), std::size_t(got));
    }
    m_frames.store(m_assembler.frames());
    m_crcErrors.store(m_assembler.crcErrors());
    return any;
}

void TReadFrameThread::Execute(std::stop_token st)
{
    m_assembler.Reset();
    while (!st.stop_requested()) {
        // Taken before the pass, so that bytes arriving during it make the sequence differ from
        // seen.
        const std::uint64_t seen = m_connection.DataSequence();
        m_passes.fetch_add(1, std::memory_order_relaxed);
        bool read = false;
        try {
            read = ReadPass();
        } catch (const std::exception& e) {
            m_failures.caught(zylLinkRotary(), "the rotary frame reader", e);
            m_connection.ReportLinkLost(QStringLiteral("frame reader: ") + QString::fromLocal8Bit(e.what()));
        } catch (...) {
            m_failures.caught(zylLinkRotary(), "the rotary frame reader");
            m_connection.ReportLinkLost(QStringLiteral("frame reader: unknown exception"));
        }
        // A pass that threw leaves read false, so it goes through the wait as well.
        if (!read)
            m_connection.WaitForData(st, seen, m_idleWakeMs.load());
    }
}

} // namespace zyl::rotary
