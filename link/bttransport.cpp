/*
 * Offers a Bluetooth RFCOMM client as a byte-stream transport. The client's data handler pushes
 * incoming chunks into the ring, and read() takes them out through m_cursor, while outgoing bytes
 * go straight to the client. m_readMx guards the cursor and m_observerMx the observer; the
 * connection state is asked of the client each time.
 */
#include "link/bttransport.h"

namespace zyl {

namespace {

// Beyond the client's own connect time-out, which ends the attempt itself.
constexpr int kOpenGraceMs = 1000;

} // namespace

TBtTransport::TBtTransport(std::unique_ptr<IRfcommClient> client) : m_client(std::move(client))
{
    m_cursor = m_ring.startReading();
    m_client->setDataHandler([this](const std::uint8_t* data, std::int64_t n) { received(data, n); });
}

TBtTransport::~TBtTransport()
{
    // Once this returns no chunk is on its way into the ring.
    m_client->setDataHandler(nullptr);
}

void TBtTransport::received(const std::uint8_t* data, std::int64_t n)
{
    // The bytes are in the ring before the observer hears of them, so it can prompt a read at
    // once.
    m_ring.write(data, n);
    std::lock_guard lk(m_observerMx);
    if (m_observer)
        m_observer(n);
}

void TBtTransport::setReceiveObserver(std::function<void(std::int64_t)> observer)
{
    // Waits for an observer call under way on another thread, so the old observer is no longer
    // running there afterwards.
    std::lock_guard lk(m_observerMx);
    m_observer = std::move(observer);
}

bool TBtTransport::open()
{
    {
        // Done before connecting: leftovers of an earlier connection are skipped, but bytes
        // arriving during the connect are kept. On an open link this drops unread bytes.
        std::lock_guard lk(m_readMx);
        m_cursor = m_ring.startReading();
    }
    switch (m_client->state()) {
    case TRfcommState::Connected:
        return true;
    case TRfcommState::Disconnected:
        if (!m_client->connect(m_radio))
            return false;
        break;
    // An attempt already under way is joined, not started again.
    case TRfcommState::Connecting:
        break;
    case TRfcommState::Disconnecting:
        return false;
    }
    return m_client->waitWhileConnecting(m_client->timeout() + kOpenGraceMs) == TRfcommState::Connected;
}

void TBtTransport::close()
{
    m_client->disconnect();
}

bool TBtTransport::isOpen() const
{
    return m_client->state() == TRfcommState::Connected;
}

std::int64_t TBtTransport::write(const std::uint8_t* data, std::int64_t n)
{
    if (n < 0 || (n > 0 && !data) || m_client->state() != TRfcommState::Connected)
        return -1;
    return m_client->write(data, n);
}

std::int64_t TBtTransport::bytesAvailable()
{
    std::lock_guard lk(m_readMx);
    return m_ring.pending(m_cursor);
}

std::int64_t TBtTransport::read(std::uint8_t* buf, std::int64_t maxLen)
{
    if (maxLen < 0 || (maxLen > 0 && !buf))
        return -1;
    std::lock_guard lk(m_readMx);
    const std::int64_t n = m_ring.read(m_cursor, buf, maxLen);
    if (n > 0)
        return n;
    // The end is reported only once the ring is drained, so bytes received before a disconnect are
    // still delivered. A dropped backlog gives 0 on a live link.
    if (m_client->state() != TRfcommState::Connected && m_ring.pending(m_cursor) == 0)
        return -1;
    return 0;
}

bool TBtTransport::purge(bool rx, bool /*tx*/)
{
    // Moves only the cursor; no outgoing bytes are held here, so the second flag has no effect.
    if (rx) {
        std::lock_guard lk(m_readMx);
        m_cursor = m_ring.startReading();
    }
    return true;
}

QString TBtTransport::description() const
{
    return m_client->description();
}

} // namespace zyl
