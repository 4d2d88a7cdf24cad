#include "link/tavo/tavoreceiver.h"

#include "link/log.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace zyl::tavo {

TReceiverThread::TReceiverThread(TTavoConnection& connection, ITavoDataSink& sink)
    : m_connection(connection), m_sink(sink)
{
}

TReceiverThread::~TReceiverThread()
{
    stop();
}

void TReceiverThread::start()
{
    m_slot.start([this](std::stop_token st) { loop(st); });
}

void TReceiverThread::stop()
{
    m_slot.stop();
}

void TReceiverThread::pass()
{
    if (m_buffer.empty())
        m_buffer.resize(BufferSize);
    std::uint32_t waiting = 0;
    if (m_connection.GetReadDataCount(waiting) && waiting > 0) {
        std::uint32_t n = std::uint32_t(std::min<std::size_t>(waiting, BufferSize - m_kept));
        if (n > 0 && m_connection.Read(m_buffer.data() + m_kept, n))
            m_kept += n;
    }
    if (m_kept > 0)
        m_kept = ReadData(m_buffer.data(), m_kept, m_sink);
}

void TReceiverThread::loop(std::stop_token stop)
{
    std::mutex mx;
    std::condition_variable_any cv;
    while (!stop.stop_requested()) {
        try {
            pass();
        } catch (const std::exception& e) {
            ++m_failures;
            m_kept = 0;
            m_log.caught(zylLinkReceiver(), "angular device receiver", e);
        }
        ++m_passes;
        std::unique_lock lk(mx);
        cv.wait_for(lk, stop, std::chrono::milliseconds(PeriodMs), [] { return false; });
    }
}

} // namespace zyl::tavo
