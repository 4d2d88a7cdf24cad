/*
 * Keeps one link to a selected level and runs the thread that turns its bytes into angles. One
 * thread selects, opens, closes and reopens the channel; the reader thread reaches the same
 * channel through an atomic pointer, asks how many bytes are pending, reads them into its line
 * buffer and waits when there are none. A new angle is published twice, under a mutex for Angle()
 * and in the global TiltorAngleInSek. The channel object is made once and lives as long as the
 * connection, so the reader has to be joined before the connection goes.
 */
#include "link/rotary/levelconnection.h"

#include "core/global.h"
#include "link/clock.h"

#include <algorithm>
#include <condition_variable>

namespace zyl::tiltor {

// ---------------------------------------------------------------- connection

TConnection::TConnection(ChannelFactory factory) : m_factory(std::move(factory)) {}

TConnection::~TConnection()
{
    // The flag falls first, so later sends and reads are refused before the channel closes. The
    // channel object itself is freed after this body, together with the members.
    m_connected.store(false);
    if (m_owned)
        m_owned->close();
    m_channel.store(nullptr);
}

void TConnection::SetDevices(TDevices_ID_List list)
{
    std::lock_guard lk(m_listMx);
    m_devices = std::move(list);
}

TDevices_ID_List TConnection::Devices_List() const
{
    std::lock_guard lk(m_listMx);
    return m_devices;
}

bool TConnection::SetDeviceID(const QString& name)
{
    std::lock_guard lk(m_listMx);
    bool found = false;
    for (const TDevice_ID& d : m_devices) {
        if (d.Ffull_name == name) {
            m_selected = d;
            found = true;
        }
    }
    return found;
}

TDevice_ID TConnection::SelectedDevice() const
{
    std::lock_guard lk(m_listMx);
    return m_selected;
}

bool TConnection::Connect(const TDevice_ID& device)
{
    {
        std::lock_guard lk(m_listMx);
        m_selected = device;
    }
    return Connect();
}

bool TConnection::Connect()
{
    // A copy, so that m_listMx is not held while open() works and the device lists stay available.
    const TDevice_ID device = SelectedDevice();
    if (device.Ffull_name.isEmpty())
        return false;
    try {
        // Made once and then reused: a pointer the reader thread has already loaded stays valid
        // through later connects.
        if (!m_owned) {
            if (!m_factory)
                return false;
            m_owned = m_factory();
            if (!m_owned)
                return false;
            m_channel.store(m_owned.get());
        }
        // An open link with no bytes waiting also counts as up, since pending() then gives 0. It
        // is kept only when it leads to the selected device.
        if (CheckConnection() && m_owned->device() == device) {
            m_connected.store(true);
            return true;
        }
        // Lowered before open(), so that counts, reads and sends starting meanwhile return false
        // instead of using a link that is being changed.
        m_connected.store(false);
        const bool ok = m_owned->open(device);
        m_connected.store(ok);
        return ok;
    } catch (const std::exception& e) {
        logCaught(zylLinkLevel(), "connecting the level", e);
        m_connected.store(false);
        return false;
    }
}

bool TConnection::Disconnect()
{
    ILevelChannel* c = channel();
    // A failed close leaves m_connected as it was. With no channel made yet there is nothing to
    // close, and the call succeeds.
    if (c && !c->close())
        return false;
    m_connected.store(false);
    return true;
}

bool TConnection::CheckConnection()
{
    // A negative count means the link is down; 0 means it is up with nothing to read.
    ILevelChannel* c = channel();
    return c && c->pending() >= 0;
}

bool TConnection::Reconnect()
{
    ILevelChannel* c = channel();
    if (!c || SelectedDevice().Ffull_name.isEmpty())
        return false;
    // Stays false through the whole pause, so the reader's counts fail during that time and set
    // its error flags.
    m_connected.store(false);
    c->reset();
    c->close();
    linkClock().sleepMs(ReconnectPauseMs);
    // The selection is read again after the pause: a device chosen in the meantime is the one
    // opened.
    const bool ok = c->open(SelectedDevice());
    m_connected.store(ok);
    return ok;
}

bool TConnection::Send(const std::uint8_t* data, std::int64_t n)
{
    ILevelChannel* c = channel();
    return m_connected.load() && c && c->write(data, n);
}

bool TConnection::GetReadDataCount(std::int64_t& size)
{
    // Zeroed first, so a caller that gets false never sees an old count.
    size = 0;
    ILevelChannel* c = channel();
    if (!m_connected.load() || !c)
        return false;
    const std::int64_t n = c->pending();
    if (n < 0)
        return false;
    size = n;
    return true;
}

bool TConnection::Read(std::uint8_t* buf, std::int64_t size, std::int64_t& got)
{
    got = 0;
    ILevelChannel* c = channel();
    if (!m_connected.load() || !c)
        return false;
    const std::int64_t n = c->read(buf, size);
    if (n < 0)
        return false;
    got = n;
    return true;
}

void TConnection::WaitForData(std::stop_token stop, int timeoutMs)
{
    if (ILevelChannel* c = channel()) {
        c->waitForData(std::move(stop), timeoutMs);
        return;
    }
    // No link was ever made: sleep until asked to stop or the time is over.
    std::mutex mx;
    // The _any variant is needed because it accepts a stop token. Nobody notifies it, and the
    // predicate stays false, so a spurious wake does not end the sleep early. A negative limit
    // becomes 0.
    std::condition_variable_any cv;
    std::unique_lock lk(mx);
    cv.wait_for(lk, stop, std::chrono::milliseconds(std::max(0, timeoutMs)), [] { return false; });
}

// ---------------------------------------------------------------- reader

TReadTiltorFrameThread::TReadTiltorFrameThread(TConnection& connection) : m_conn(connection) {}

TReadTiltorFrameThread::~TReadTiltorFrameThread()
{
    m_slot.stop();
}

bool TReadTiltorFrameThread::Start()
{
    // Never two readers on one buffer and one link.
    Stop();
    m_error.store(false);
    // Only after Stop() has joined the old run, because the reader uses this buffer without a
    // lock. m_angle is not reset: Angle() keeps the value of an earlier run until a new angle line
    // arrives.
    m_buffer.clear();
    ++m_starts;
    try {
        return m_slot.start([this](std::stop_token stop) { Execute(stop); });
    } catch (const std::exception& e) {
        logCaught(zylLinkLevel(), "starting the level reader", e);
        return false;
    }
}

void TReadTiltorFrameThread::Stop()
{
    // A stop asked for before the first start would hold for that start.
    if (m_starts.load() > 0)
        m_slot.stop();
}

std::optional<double> TReadTiltorFrameThread::Angle() const
{
    std::lock_guard lk(m_mx);
    return m_angle;
}

TLevelLineCounts TReadTiltorFrameThread::Counts() const
{
    std::lock_guard lk(m_mx);
    return m_counts;
}

void TReadTiltorFrameThread::fail()
{
    // The two flags live differently: a later successful read clears m_error, while nothing in
    // this thread clears TiltorError.
    m_error.store(true);
    TiltorError.store(true);
}

void TReadTiltorFrameThread::Execute(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        ++m_passes;
        try {
            if (m_passHook)
                m_passHook();
            std::int64_t n = 0;
            if (!m_conn.GetReadDataCount(n)) {
                fail();
                // Without this wait a link that is down would make the loop spin. The token lets
                // Stop() cut the wait short.
                m_conn.WaitForData(stop, IdleWaitMs);
                continue;
            }
            if (n == 0) {
                m_conn.WaitForData(stop, IdleWaitMs);
                continue;
            }
            std::int64_t got = 0;
            // Never more than the buffer can take. With 1200 bytes pending and an empty buffer of
            // 999, this pass asks for 999 and the rest is counted again on the next pass.
            if (!m_conn.Read(m_buffer.tail(), std::min<std::int64_t>(n, m_buffer.room()), got)) {
                fail();
                m_conn.WaitForData(stop, IdleWaitMs);
                continue;
            }
            m_error.store(false);
            // The line count tells whether these bytes held an angle; comparing angles would miss
            // two equal readings. Of several angle lines in one read only the last is published.
            const std::uint64_t before = m_buffer.counts().angleLines;
            m_buffer.added(int(got));
            const bool newAngle = m_buffer.counts().angleLines != before;
            {
                // Decoding is already done, so Angle() and Counts() wait only for these copies.
                std::lock_guard lk(m_mx);
                m_counts = m_buffer.counts();
                if (newAngle)
                    m_angle = m_buffer.lastAngle();
            }
            if (newAngle)
                TiltorAngleInSek.store(*m_buffer.lastAngle());
        } catch (const std::exception& e) {
            // Reported as a lost link (before it is counted); the loop goes on.
            fail();
            m_exceptions.caught(zylLinkLevel(), "the level reader", e);
            m_conn.WaitForData(stop, IdleWaitMs);
        }
    }
}

} // namespace zyl::tiltor
