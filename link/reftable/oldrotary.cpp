/*
 * Drives the reference table through a byte transport: callers send commands while one reader
 * thread collects the steps the table reports. Connect needs a port picked by SetDeviceID from the
 * last GetAvailableDevices list; it then starts the reader, which feeds m_lines, stores each
 * decoded step in m_position and sends queued commands. Direct and queued commands meet in
 * writeLocked, which spaces them. Where locks nest, m_linkMx is taken before m_postMx or
 * m_writeMx. The reader never takes m_linkMx, so it can be joined while that mutex is held.
 */
#include "link/reftable/oldrotary.h"

#include "link/clock.h"
#include "link/log.h"
#include "link/ttytransport.h"

#include <QtCore/QFileInfo>
#include <QtSerialPort/QSerialPortInfo>

namespace zyl {

namespace {

QStringList systemPorts()
{
    QStringList out;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
        out << p.systemLocation();
    // Extra nodes a bench set-up names (a pty of a table simulator).
    const QString extra = qEnvironmentVariable("ZYL_REFTABLE_PORTS");
    // Empty parts are skipped, so "a::b" gives two paths; a path that does not exist or is already
    // listed is left out.
    for (const QString& path : extra.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QFileInfo::exists(path) && !out.contains(path))
            out << path;
    return out;
}

} // namespace

TOldRotary::TOldRotary(TReferenceTableLinks links) : m_links(std::move(links))
{
    if (!m_links.listPorts)
        m_links.listPorts = systemPorts;
    if (!m_links.makePort)
        m_links.makePort = [](const QString& path) -> std::unique_ptr<IByteTransport> {
            return std::make_unique<TTtyTransport>(path, BaudRate, WriteTimeoutMs);
        };
}

TOldRotary::~TOldRotary()
{
    std::lock_guard lk(m_linkMx);
    closeLocked();
}

IClock& TOldRotary::clock() const
{
    return m_links.clock ? *m_links.clock : linkClock();
}

bool TOldRotary::GetAvailableDevices(QStringList& names)
{
    QStringList found;
    // The search runs before m_linkMx is taken, so a slow one does not hold up the other calls. If
    // it throws, the device list becomes empty and the result is still true.
    try {
        found = m_links.listPorts();
    } catch (const std::exception& e) {
        logCaught(zylLinkTransport(), "reference table: port list", e);
    }
    std::lock_guard lk(m_linkMx);
    m_devices = found;
    names << found;
    return true;
}

QStringList TOldRotary::Devices() const
{
    std::lock_guard lk(m_linkMx);
    return m_devices;
}

void TOldRotary::SetDeviceID(const QString& name)
{
    std::lock_guard lk(m_linkMx);
    if (m_devices.contains(name))
        m_selected = name;
}

QString TOldRotary::SelectedDevice() const
{
    std::lock_guard lk(m_linkMx);
    return m_selected;
}

QString TOldRotary::LastError() const
{
    std::lock_guard lk(m_linkMx);
    return m_error;
}

void TOldRotary::closeLocked()
{
    // A stop asked for before a start would hold for the next reader.
    if (m_reader.running())
        m_reader.stop();
    else
        m_reader.join();
    m_connected.store(false);
    {
        std::lock_guard p(m_postMx);
        m_posted.clear();
    }
    // Taken only after the join: the reader's writePosted locks the same mutex, so joining while
    // holding it could deadlock. A SendFrame under way finishes before the port goes.
    std::lock_guard w(m_writeMx);
    if (m_port)
        m_port->close();
    m_port.reset();
    // -1 means nothing was sent on this port yet, so the first command after a reopen does not
    // wait.
    m_lastWriteMs = -1;
}

bool TOldRotary::Connect()
{
    std::lock_guard lk(m_linkMx);
    if (m_selected.isEmpty()) {
        m_error = QStringLiteral("no port selected");
        return false;
    }
    if (m_connected.load() && !m_lost.load() && m_port && m_port->isOpen())
        return true;
    // A lost or half-open link is closed before the port opens again.
    closeLocked();
    m_lost.store(false);
    std::unique_ptr<IByteTransport> port;
    try {
        port = m_links.makePort(m_selected);
        if (!port || !port->open()) {
            // Only the tty back end has an error text to fetch; the cast gives null for another
            // transport and for a null port.
            auto* tty = dynamic_cast<TTtyTransport*>(port.get());
            m_error = tty ? tty->errorString() : QStringLiteral("the port did not open");
            return false;
        }
        port->purge(true, true);
    } catch (const std::exception& e) {
        logCaught(zylLinkTransport(), "reference table: open", e);
        m_error = QString::fromLocal8Bit(e.what());
        return false;
    }
    {
        std::lock_guard w(m_writeMx);
        m_port = std::move(port);
    }
    // The reader is not running here, so its buffer needs no lock. Half a line from the old link
    // must not join the new bytes.
    m_lines.clear();
    m_error.clear();
    // Set before the start, because readLoop ends as soon as it sees m_connected false.
    m_connected.store(true);
    try {
        m_reader.start([this](std::stop_token st) { readLoop(st); });
    } catch (const std::exception& e) {
        logCaught(zylLinkTransport(), "reference table: reader", e);
        m_error = QString::fromLocal8Bit(e.what());
        closeLocked();
        return false;
    }
    return true;
}

bool TOldRotary::Disconnect()
{
    std::lock_guard lk(m_linkMx);
    closeLocked();
    m_lost.store(false);
    return true;
}

void TOldRotary::lose(const QString& why)
{
    // The reader and writers only mark the link; the port closes on the
    // next Connect or Disconnect (the reader cannot join itself).
    m_connected.store(false);
    if (!m_lost.exchange(true))
        qCWarning(zylLinkTransport) << "reference table: link lost:" << why;
}

void TOldRotary::readLoop(std::stop_token stop)
{
    try {
        while (!stop.stop_requested() && m_connected.load()) {
            const int room = m_lines.freeSpace();
            if (room > 0) {
                // Never more than there is room for; the rest waits.
                const std::int64_t n = m_port->read(m_lines.writePointer(), room);
                if (n < 0) {
                    lose(QStringLiteral("read failed"));
                    return;
                }
                m_lines.commit(int(n));
            }
            if (m_lines.pending() > 0)
                m_lines.decode([this](int step) { m_position.store(step); });
            // Sends at most one queued command per pass; reading pauses while it waits out the
            // command gap or a SendFrame.
            writePosted();
            clock().sleepMs(ReadPassMs);
        }
    } catch (const std::exception& e) {
        logCaught(zylLinkTransport(), "reference table: reader", e);
        lose(QStringLiteral("reader error"));
    }
}

bool TOldRotary::writeLocked(const QByteArray& text)
{
    if (!m_connected.load() || !m_port)
        return false;
    if (m_lastWriteMs >= 0) {
        // With the last write at 1000 ms and the clock at 1030, left is 1000 + 100 - 1030 = 70 ms
        // to sleep.
        const std::int64_t left = m_lastWriteMs + CommandGapMs - clock().nowMs();
        if (left > 0)
            clock().sleepMs(left);
    }
    const QByteArray frame = text + '\r';
    const std::int64_t n =
        m_port->write(reinterpret_cast<const std::uint8_t*>(frame.constData()), frame.size());
    m_lastWriteMs = clock().nowMs();
    if (n != frame.size()) {
        lose(QStringLiteral("write failed"));
        return false;
    }
    return true;
}

bool TOldRotary::SendFrame(const QByteArray& text)
{
    // Held through the sleep below, so no other thread can write until the gap is over.
    std::lock_guard w(m_writeMx);
    if (!writeLocked(text))
        return false;
    clock().sleepMs(CommandGapMs);
    return true;
}

bool TOldRotary::PostFrame(const QByteArray& text)
{
    if (!m_connected.load())
        return false;
    std::lock_guard lk(m_postMx);
    m_posted.push_back(text);
    return true;
}

void TOldRotary::writePosted()
{
    QByteArray next;
    {
        // Released before m_writeMx is taken, so PostFrame does not block while a command waits
        // for its gap.
        std::lock_guard lk(m_postMx);
        if (m_posted.empty())
            return;
        next = m_posted.front();
        m_posted.pop_front();
    }
    std::lock_guard w(m_writeMx);
    writeLocked(next);
}

QByteArray TOldRotary::StepCommand(int step)
{
    // C++ keeps the sign in a remainder: -1 stays -1 and becomes 71 below ("A71"), 72 gives "A00"
    // and 5 gives "A05".
    int s = step % TReferenceLineBuffer::Steps;
    if (s < 0)
        s += TReferenceLineBuffer::Steps;
    return QByteArray("A") + QByteArray::number(s).rightJustified(2, '0');
}

bool TOldRotary::GoToHomePosition()
{
    return SendFrame(QByteArrayLiteral("H"));
}

bool TOldRotary::SetRotaryPosition(int step)
{
    return SendFrame(StepCommand(step));
}

} // namespace zyl
