#include "link/ttytransport.h"

#include <algorithm>

namespace zyl {

TTtyTransport::TTtyTransport(QString portPath, std::int32_t baudRate, int writeTimeoutMs)
    : m_path(std::move(portPath)), m_baud(baudRate), m_writeTimeoutMs(std::max(0, writeTimeoutMs))
{
}

TTtyTransport::~TTtyTransport()
{
    close();
}

bool TTtyTransport::open()
{
    if (!m_port.open(m_path))
        return false;
    if (m_baud != 9600 && !m_port.setBaudRate(m_baud)) {
        m_port.close();
        return false;
    }
    return true;
}

void TTtyTransport::close()
{
    m_port.close();
}

bool TTtyTransport::isOpen() const
{
    return m_port.isOpen();
}

std::int64_t TTtyTransport::write(const std::uint8_t* data, std::int64_t n)
{
    const std::int64_t w = m_port.write(data, n, m_writeTimeoutMs);
    return (n > 0 && w == 0) ? -1 : w;
}

std::int64_t TTtyTransport::bytesAvailable()
{
    return std::max<std::int64_t>(0, m_port.bytesAvailable());
}

std::int64_t TTtyTransport::read(std::uint8_t* buf, std::int64_t maxLen)
{
    return m_port.read(buf, maxLen, 0);
}

bool TTtyTransport::purge(bool rx, bool tx)
{
    return m_port.purge(rx, tx);
}

} // namespace zyl
