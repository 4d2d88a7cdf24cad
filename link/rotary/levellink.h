#pragma once
// The electronic level as the program uses it: one object owns the level's
// connection, its reader thread and its poll, so that it can sit wherever
// the program keeps its links. It runs on the main thread.
//
// - Search: StartSearch() runs a classic discovery on every radio and ends
//   with searchFinished() when the manager reports all discoveries completed
//   or the time limit passes, whichever comes first (no nested event loop).
// - Connect(name): links the level of that name found by the last search,
//   starts a new reader (the old one is stopped and joined first), sets
//   IsTiltorConnected, clears TiltorError, replaces the base length by the
//   level's 150 mm through the base-length hooks and starts the poll. It
//   waits for the link (at most TBTConnection::ConnectWaitMs). A connect
//   while connected keeps the base length saved by the first one.
// - Disconnect(): stops the poll, stops and joins the reader, ends the link,
//   clears IsTiltorConnected and IsTiltorMeasurement, and gives the base
//   length back that the connect replaced.
// - The poll (TiltorTimer, every 100 ms) asks the level for an angle line; the
//   reader puts the angle into TiltorAngleInSek.

#include "link/rotary/levelconnection.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace zyl::tiltor {

// The base length (mm) the connect replaces and the disconnect restores.
inline constexpr double LevelBaseLengthMm = 150.0;

class TLevelLink : public QObject {
    Q_OBJECT
public:
    using ClientFactory = std::function<std::unique_ptr<IRfcommClient>()>;

    static constexpr int PollIntervalMs = 100;
    static constexpr int DiscoveryMs = 5000;      // each radio's classic discovery
    static constexpr int SearchLimitMs = 15000;   // the whole search at most

    // The level found and reached through `manager` (not owned). Each link
    // runs over a channel from `channels`; without one, over Bluetooth with
    // the system's RFCOMM client.
    explicit TLevelLink(IBtManager* manager, TConnection::ChannelFactory channels = {},
                        QObject* parent = nullptr);
    // Bluetooth channels through `manager`, each on a client from `clients`.
    static TConnection::ChannelFactory bluetoothChannels(IBtManager* manager, ClientFactory clients);
    // Stops the poll, stops and joins the reader, then ends the link. The
    // base-length hooks are not called: restore through Disconnect() first
    // when the base length is to be saved.
    ~TLevelLink() override;

    // Reads and writes the main window's base length (mm). Without them the
    // base length is left alone.
    void setBaseLengthHooks(std::function<double()> read, std::function<void(double)> write);

    // ------------------------------------------------ search
    // False when a search runs or there is no manager (no signal follows).
    bool StartSearch();
    bool searching() const { return m_searching; }
    void setSearchLimitMs(int ms) { m_searchLimitMs = ms; }
    // Names of the levels of the last search, in the order found.
    QStringList deviceNames() const;

    // ------------------------------------------------ link
    bool Connect(const QString& name);
    bool Disconnect();
    // The link is up (it may have dropped since: see the poll).
    bool isConnected() const { return m_connection.IsConnected(); }

    // "!Z": zero the level. False when it could not be sent.
    bool Zero();

    // ------------------------------------------------ poll
    // One tick of the poll: asks for an angle line. A failed send marks the
    // level lost (TiltorError, IsTiltorConnected and IsTiltorMeasurement) and
    // emits levelLost(); a tick that finds TiltorError set stops the poll.
    void TiltorTimerTimer();
    bool polling() const { return TiltorTimer.isActive(); }

    TConnection& connection() { return m_connection; }
    const TReadTiltorFrameThread& reader() const { return m_reader; }

Q_SIGNALS:
    void searchFinished(const QStringList& names);
    void connectedChanged(bool connected);
    // The poll could not reach the level (show the disconnected picture).
    void levelLost();

private:
    void finishSearch();
    bool send(const char* text);
    void endSession();

    QPointer<IBtManager> m_manager;
    TConnection m_connection;
    TReadTiltorFrameThread m_reader;  // after the connection: stopped before it goes
    QTimer TiltorTimer;

    std::function<double()> m_readBase;
    std::function<void(double)> m_writeBase;
    bool m_session = false;  // connected, and not disconnected since
    bool m_baseReplaced = false;
    double m_savedBase = 0.0;

    bool m_searching = false;
    int m_searchLimitMs = SearchLimitMs;
    QTimer m_searchDeadline;
    std::vector<QMetaObject::Connection> m_searchConnections;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_found;  // radio, device
};

} // namespace zyl::tiltor
