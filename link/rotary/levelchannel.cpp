/*
 * Connects to an electronic level over RFCOMM and buffers what it sends until a reader asks for
 * it. The client's data handler writes into the ring and wakes the reader, which sleeps in
 * waitForData and then calls read. A link change also wakes the reader, and pending and read then
 * give -1 if the link is down. The ring's mutex guards its bytes and counters, while m_deviceMx
 * guards just the stored device.
 */
#include "link/rotary/levelchannel.h"

#include "core/log.h"
#include "link/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace zyl::tiltor {

Q_LOGGING_CATEGORY(zylLinkLevel, "zyl.link.level")

QStringList Devices_ListToStringList(const TDevices_ID_List& list)
{
    QStringList names;
    for (const TDevice_ID& d : list)
        names << d.Ffull_name;
    return names;
}

std::int32_t GetSerialNumber(const QString& name)
{
    if (name.size() < 6)
        return 0;
    bool ok = false;
    // Base 10 is given so leading zeros do no harm: "Level 001234" gives 1234, while "Level
    // A12345" gives 0 for the letter.
    const int n = name.right(6).toInt(&ok, 10);
    return ok ? n : 0;
}

// ---------------------------------------------------------------- ring

void TLevelReceiveRing::write(const std::uint8_t* data, std::int64_t n)
{
    if (!data || n <= 0)
        return;
    {
        std::lock_guard lk(m_mx);
        // Only the newest Size bytes can stay: for 12000 bytes the first 2000 are skipped, yet
        // still counted in m_written so the reader's backlog shows them.
        if (n > Size) {
            m_written += std::uint64_t(n - Size);
            data += n - Size;
            n = Size;
        }
        std::size_t pos = std::size_t(m_written % std::uint64_t(Size));
        // Splits the copy at the end of the buffer: 30 bytes at position 9990 put 10 there and 20
        // at the start.
        const std::size_t first = std::min<std::size_t>(std::size_t(n), std::size_t(Size) - pos);
        std::copy(data, data + first, m_buf.begin() + std::ptrdiff_t(pos));
        std::copy(data + first, data + n, m_buf.begin());
        m_written += std::uint64_t(n);
    }
    m_cv.notify_all();
}

std::int64_t TLevelReceiveRing::pendingLocked()
{
    // Both counters only grow and are reduced modulo Size for a position, so their difference is
    // the backlog. The caller holds m_mx.
    const std::uint64_t d = m_written - m_read;
    // A backlog of 3200 is kept; 3201 drops all of it, not just the excess. As MaxBacklog is below
    // Size, this also catches overwritten bytes before read copies them.
    if (d > std::uint64_t(MaxBacklog)) {
        m_read = m_written;
        ++m_drops;
        return 0;
    }
    return std::int64_t(d);
}

std::int64_t TLevelReceiveRing::pending()
{
    std::lock_guard lk(m_mx);
    return pendingLocked();
}

std::int64_t TLevelReceiveRing::read(std::uint8_t* out, std::int64_t maxLen)
{
    if (!out || maxLen <= 0)
        return 0;
    std::lock_guard lk(m_mx);
    const std::int64_t n = std::min(pendingLocked(), maxLen);
    std::size_t pos = std::size_t(m_read % std::uint64_t(Size));
    for (std::int64_t i = 0; i < n; ++i) {
        out[i] = m_buf[pos];
        if (++pos == std::size_t(Size))
            pos = 0;
    }
    m_read += std::uint64_t(n);
    return n;
}

void TLevelReceiveRing::clear()
{
    std::lock_guard lk(m_mx);
    m_read = m_written;
}

std::uint64_t TLevelReceiveRing::drops() const
{
    std::lock_guard lk(m_mx);
    return m_drops;
}

void TLevelReceiveRing::wake()
{
    {
        std::lock_guard lk(m_mx);
        // The flag stays set until a wait consumes it, so a wake that comes while nobody sleeps is
        // not lost.
        m_woken = true;
    }
    m_cv.notify_all();
}

void TLevelReceiveRing::waitForData(std::stop_token stop, int timeoutMs)
{
    std::unique_lock lk(m_mx);
    m_cv.wait_for(lk, stop, std::chrono::milliseconds(std::max(0, timeoutMs)),
                  [this] { return m_woken || m_written != m_read; });
    m_woken = false;
}

// ---------------------------------------------------------------- Bluetooth

TBTConnection::TBTConnection(IBtManager* manager, std::unique_ptr<IRfcommClient> client)
    : m_manager(manager), m_client(std::move(client))
{
    m_client->setTimeout(ClientTimeoutMs);
    m_client->setChannel(0);  // the serial-port service
    m_client->setDataHandler([this](const std::uint8_t* data, std::int64_t n) { m_ring.write(data, n); });
    // What was not read is lost with the link (reads fail from now on), and a
    // reader asleep on the ring learns at once that the link went down.
    m_client->setDisconnectHandler([this] {
        m_ring.clear();
        m_ring.wake();
    });
}

TBTConnection::~TBTConnection()
{
    // Both handlers capture this, so they are removed before the disconnect that would otherwise
    // call into the object being destroyed.
    m_client->setDataHandler(nullptr);
    m_client->setDisconnectHandler(nullptr);
    if (m_client->state() != TRfcommState::Disconnected) {
        m_client->disconnect();
        waitForState(TRfcommState::Disconnected, DisconnectWaitMs);
    }
}

bool TBTConnection::waitForState(TRfcommState state, int ms)
{
    if (state == TRfcommState::Connected) {
        // This wait can also end because the attempt failed or time ran out, so the state decides
        // the result.
        m_client->waitWhileConnecting(ms);
        return m_client->state() == state;
    }
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    // The state is tested before the clock, so a state already reached counts even with a wait of
    // 0 ms.
    while (m_client->state() != state) {
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool TBTConnection::open(const TDevice_ID& device)
{
    try {
        m_ring.clear();
        // An address of 0 counts as not set, and m_manager turns null once the manager object is
        // destroyed.
        if (device.Fbt_address == 0 || device.Fbt_radio == 0 || !m_manager)
            return false;
        const auto radio = m_manager->findRadioByAddress(device.Fbt_radio);
        if (!radio)
            return false;
        if (m_client->state() != TRfcommState::Disconnected) {
            m_client->disconnect();
            if (!waitForState(TRfcommState::Disconnected, DisconnectWaitMs))
                return false;
        }
        m_client->setAddress(device.Fbt_address);
        {
            std::lock_guard lk(m_deviceMx);
            // Stored before the attempt, so device() names this level even if connecting fails.
            m_device = device;
        }
        if (!m_client->connect(radio->address)) {
            qCWarning(zylLinkLevel) << "level connect refused:" << int(m_client->lastError());
            return false;
        }
        if (!waitForState(TRfcommState::Connected, ConnectWaitMs)) {
            // Our wait is shorter than the client's own time-out: end the attempt.
            m_client->disconnect();
            qCWarning(zylLinkLevel) << "level connect failed:" << int(m_client->lastError());
            return false;
        }
        // Drops what arrived before the link was confirmed, then wakes a sleeping reader to see
        // that it is up.
        m_ring.clear();
        m_ring.wake();
        return true;
    } catch (const std::exception& e) {
        logCaught(zylLinkLevel(), "connecting the level", e);
        return false;
    }
}

bool TBTConnection::close()
{
    if (m_client->state() == TRfcommState::Disconnected)
        return true;
    m_client->disconnect();
    const bool down = waitForState(TRfcommState::Disconnected, DisconnectWaitMs);
    m_ring.clear();
    m_ring.wake();
    return down;
}

bool TBTConnection::isOpen() const
{
    return m_client->state() == TRfcommState::Connected;
}

TDevice_ID TBTConnection::device() const
{
    std::lock_guard lk(m_deviceMx);
    return m_device;
}

bool TBTConnection::write(const std::uint8_t* data, std::int64_t n)
{
    // An empty write may pass a null pointer; a negative count is refused.
    if (!isOpen() || n < 0 || (n > 0 && !data))
        return false;
    return m_client->write(data, n) == n;
}

std::int64_t TBTConnection::pending()
{
    if (!isOpen())
        return -1;
    return m_ring.pending();
}

std::int64_t TBTConnection::read(std::uint8_t* buf, std::int64_t maxLen)
{
    if (!isOpen())
        return -1;
    return m_ring.read(buf, maxLen);
}

void TBTConnection::waitForData(std::stop_token stop, int timeoutMs)
{
    m_ring.waitForData(std::move(stop), timeoutMs);
}

bool TBTConnection::reset()
{
    m_ring.clear();
    if (m_client->state() == TRfcommState::Connected) {
        m_client->disconnect();
        // The five-second pause blocks the calling thread and is skipped when the link was not up.
        // The state is read only after it, which gives the disconnect time to finish.
        linkClock().sleepMs(ResetPauseMs);
    }
    m_ring.wake();
    return m_client->state() == TRfcommState::Disconnected;
}

} // namespace zyl::tiltor
