/*
 * Searches for levels over Bluetooth, links one by name and keeps asking it for its angle. Manager
 * signals collect radio and device pairs during a search, and finishSearch turns them into the
 * named list that Connect selects from. Connect opens the link, starts the reader and then the
 * timer, whose ticks send the request while the reader takes in the replies. Disconnect and a
 * failed connect both go through endSession, which resets the shared flags and gives the base
 * length back. Connect and Disconnect stop the reader before they touch the link.
 */
#include "link/rotary/levellink.h"

#include "core/global.h"
#include "core/log.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zyl::tiltor {

TConnection::ChannelFactory TLevelLink::bluetoothChannels(IBtManager* manager, ClientFactory clients)
{
    // The factory is stored and runs at a later connect. If the manager is destroyed by then, the
    // QPointer yields null instead of a dangling pointer.
    QPointer<IBtManager> m(manager);
    return [m, clients = std::move(clients)]() -> std::unique_ptr<ILevelChannel> {
        std::unique_ptr<IRfcommClient> client = clients ? clients() : std::make_unique<TRfcommClient>();
        if (!client)
            return nullptr;
        return std::make_unique<TBTConnection>(m.data(), std::move(client));
    };
}

TLevelLink::TLevelLink(IBtManager* manager, TConnection::ChannelFactory channels, QObject* parent)
    : QObject(parent),
      m_manager(manager),
      m_connection(channels ? std::move(channels) : bluetoothChannels(manager, {})),
      m_reader(m_connection)
{
    TiltorTimer.setInterval(PollIntervalMs);
    connect(&TiltorTimer, &QTimer::timeout, this, &TLevelLink::TiltorTimerTimer);
    m_searchDeadline.setSingleShot(true);
    // Should stopping make the manager report completion at once, finishSearch has already run
    // when it is called here, and its m_searching test makes the second call do nothing.
    connect(&m_searchDeadline, &QTimer::timeout, this, [this] {
        if (m_manager)
            m_manager->stopDiscovery();
        finishSearch();
    });
}

TLevelLink::~TLevelLink()
{
    // QObject would drop these connections only after m_found and the other members are gone, so
    // they are cut while the handlers can still run.
    for (const auto& c : m_searchConnections)
        disconnect(c);
    TiltorTimer.stop();
    m_reader.Stop();
    // An object without a session leaves the global flags alone.
    if (m_session) {
        IsTiltorConnected.store(false);
        IsTiltorMeasurement.store(false);
    }
    // The connection ends the link as it goes.
}

void TLevelLink::setBaseLengthHooks(std::function<double()> read, std::function<void(double)> write)
{
    m_readBase = std::move(read);
    m_writeBase = std::move(write);
}

// ---------------------------------------------------------------- search

bool TLevelLink::StartSearch()
{
    if (m_searching || !m_manager)
        return false;
    m_searching = true;
    m_found.clear();
    IBtManager* m = m_manager.data();
    m_searchConnections.push_back(connect(m, &IBtManager::deviceFound, this, [this](quint64 radio, quint64 device) {
        const std::pair<std::uint64_t, std::uint64_t> f{radio, device};
        // The same device may be reported repeatedly and is kept once per radio; seen through two
        // radios, it stays as two entries.
        if (std::find(m_found.begin(), m_found.end(), f) == m_found.end())
            m_found.push_back(f);
    }));
    m_searchConnections.push_back(
        connect(m, &IBtManager::allDiscoveriesCompleted, this, &TLevelLink::finishSearch));
    bool started = false;
    for (const TBtRadio& r : m->radios()) {
        // One radio that starts is enough to wait for; a radio that is unavailable or refuses is
        // passed over.
        if (r.available && m->startDiscovery(r.address, DiscoveryMs))
            started = true;
    }
    if (!started) {
        // Nothing to wait for; the result still comes from the event loop.
        QMetaObject::invokeMethod(this, &TLevelLink::finishSearch, Qt::QueuedConnection);
        return true;
    }
    m_searchDeadline.start(m_searchLimitMs);
    return true;
}

void TLevelLink::finishSearch()
{
    // The completion signal, the deadline and the queued call can all lead here; the first one
    // ends the search and the others return.
    if (!m_searching)
        return;
    m_searching = false;
    m_searchDeadline.stop();
    for (const auto& c : m_searchConnections)
        disconnect(c);
    m_searchConnections.clear();

    TDevices_ID_List list;
    if (m_manager) {
        for (const auto& [radioAddress, device] : m_found) {
            const auto radio = m_manager->findRadioByAddress(radioAddress);
            // The radio may have gone since it reported the device; such a device is left out.
            if (!radio)
                continue;
            const QString name = m_manager->remoteName(radio->address, device);
            if (!name.contains(QLatin1String(LevelNameWord), Qt::CaseSensitive))
                continue;
            list.push_back(TDevice_ID{name, GetSerialNumber(name), radioAddress, device});
        }
    }
    // Stored before the signal, so a slot can call deviceNames() or Connect() straight away.
    m_connection.SetDevices(list);
    Q_EMIT searchFinished(Devices_ListToStringList(list));
}

QStringList TLevelLink::deviceNames() const
{
    return Devices_ListToStringList(m_connection.Devices_List());
}

// ---------------------------------------------------------------- link

bool TLevelLink::Connect(const QString& name)
{
    // An unknown name returns before anything is stopped, so a session already running goes on.
    if (!m_connection.SetDeviceID(name))
        return false;
    // The reader never runs while the link under it changes, and never twice.
    m_reader.Stop();
    if (!m_connection.Connect()) {
        // This also closes an earlier session: its base length is given back and
        // connectedChanged(false) is sent. Without an earlier session no signal follows.
        endSession();
        return false;
    }
    // Before the reader starts, since its first failed count may set the flag again and clearing
    // it afterwards would hide that failure. Left set, it would stop the poll at the first tick.
    TiltorError.store(false);
    m_reader.Start();
    IsTiltorConnected.store(true);
    if (!m_baseReplaced && m_readBase && m_writeBase) {
        // A second connect keeps the value of the first: that is the one to
        // give back.
        m_savedBase = m_readBase();
        old_dlugosc_podstawki = m_savedBase;
        m_writeBase(LevelBaseLengthMm);
        m_baseReplaced = true;
    }
    TiltorTimer.start();
    m_session = true;
    Q_EMIT connectedChanged(true);
    return true;
}

void TLevelLink::endSession()
{
    TiltorTimer.stop();
    m_reader.Stop();
    IsTiltorConnected.store(false);
    IsTiltorMeasurement.store(false);
    if (m_baseReplaced) {
        // Dropped together with the restore, so a second call cannot write the old length over a
        // newer one.
        m_baseReplaced = false;
        if (m_writeBase)
            m_writeBase(m_savedBase);
    }
    // The exchange gives one signal per session, however often this runs.
    if (std::exchange(m_session, false))
        Q_EMIT connectedChanged(false);
}

bool TLevelLink::Disconnect()
{
    TiltorTimer.stop();
    m_reader.Stop();
    // The reader has to be stopped before the link closes, which is why the stops do not wait for
    // endSession. The session ends even when the close fails; only the result tells.
    const bool ok = m_connection.Disconnect();
    endSession();
    return ok;
}

bool TLevelLink::send(const char* text)
{
    // strlen leaves the terminating zero out of what is sent.
    return m_connection.Send(reinterpret_cast<const std::uint8_t*>(text), std::int64_t(std::strlen(text)));
}

bool TLevelLink::Zero()
{
    return send("!Z\n");
}

// ---------------------------------------------------------------- poll

void TLevelLink::TiltorTimerTimer()
{
    // A failed read stops the poll; this tick still asks once more.
    if (TiltorError.load())
        TiltorTimer.stop();
    if (send("?L\n"))
        return;
    // The flag makes the next tick stop the timer, but that tick still sends, so a level that
    // stays away is reported lost twice. The session and the saved base length remain until
    // Disconnect() or a failed Connect() ends them.
    TiltorError.store(true);
    IsTiltorConnected.store(false);
    IsTiltorMeasurement.store(false);
    Q_EMIT levelLost();
}

} // namespace zyl::tiltor
