/*
 * Runs Qt Bluetooth discoveries and pairings, at most one of each per local radio. A start call
 * puts an entry keyed by the radio's address into a map and connects the Qt object's signals.
 * Whichever comes first, the stack's answer, an error or the guard timer, removes the entry and
 * reports the end. Names heard during discoveries go into a separate map that outlives them. Qt
 * may answer from inside the call that starts the work, so the entry is in place before that call.
 */
#include "platform/bluetooth/btmanager.h"

#include <QtBluetooth/QBluetoothAddress>
#include <QtBluetooth/QBluetoothDeviceDiscoveryAgent>
#include <QtBluetooth/QBluetoothDeviceInfo>
#include <QtBluetooth/QBluetoothHostInfo>
#include <QtBluetooth/QBluetoothLocalDevice>
#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QSet>
#include <QtCore/QTimer>

#include <utility>

namespace zyl {

namespace {

// Drops what a caller keeps above the 48 address bits, so map keys and comparisons see the bare
// address.
constexpr quint64 kAddressMask = 0xFFFFFFFFFFFFull;
// Extra time after the limit before a discovery the stack did not end is
// stopped by us, so every discovery completes.
constexpr int kDiscoveryGraceMs = 2000;
// BlueZ gives up on a pairing after its own time-outs well before this.
constexpr int kPairingGuardMs = 60000;

// A discovery that has not ended; its presence in the map is what isDiscovering() and the
// one-per-radio rule go by.
struct Discovery {
    QBluetoothDeviceDiscoveryAgent* agent = nullptr;
    QTimer* guard = nullptr;
    // The agent can report a device more than once; this set limits deviceFound to one per
    // discovery.
    QSet<quint64> reported;
    bool ok = true;
};

// A pairing in progress; the local device object has to live until the answer, since its signals
// carry it.
struct Pairing {
    QBluetoothLocalDevice* local = nullptr;
    QTimer* guard = nullptr;
    quint64 device = 0;
};

} // namespace

struct TBtManager::Private {
    TBtManager* q;
    QHash<quint64, Discovery> discoveries;  // by radio
    QHash<quint64, Pairing> pairings;       // by radio
    // Keyed by radio and device. Entries stay after a discovery ends, and a newer name replaces
    // the older.
    QHash<QPair<quint64, quint64>, QString> names;
    // 0 means none; startDiscovery refuses a radio address of 0, so the two cannot be confused.
    quint64 starting = 0;  // radio whose discovery is being started
    bool startFailed = false;

    explicit Private(TBtManager* owner) : q(owner) {}

    // An empty name is ignored, so a report without one does not wipe a name learned earlier.
    void noteName(quint64 radio, const QBluetoothDeviceInfo& info)
    {
        if (!info.name().isEmpty())
            names.insert({radio, info.address().toUInt64()}, info.name());
    }

    void found(quint64 radio, const QBluetoothDeviceInfo& info)
    {
        auto it = discoveries.find(radio);
        if (it == discoveries.end())
            return;
        // RFCOMM needs the classic (BR/EDR) radio of the device.
        if (!info.coreConfigurations().testFlag(QBluetoothDeviceInfo::BaseRateCoreConfiguration))
            return;
        // Stored before the duplicate check and the signal: a repeated report can still bring a
        // name, and a deviceFound handler can already ask remoteName().
        noteName(radio, info);
        const quint64 device = info.address().toUInt64();
        if (device == 0 || it->reported.contains(device))
            return;
        // Marked before the signal. A handler may call stopDiscovery(), which erases the entry, so
        // the iterator is not used after the emit.
        it->reported.insert(device);
        Q_EMIT q->deviceFound(radio, device);
    }

    // Finished, canceled, error and guard all end here. The first removes the entry; a later call
    // for that discovery finds none and does nothing.
    void complete(quint64 radio, bool ok)
    {
        auto it = discoveries.find(radio);
        if (it == discoveries.end())
            return;
        // Copied and erased before any signal goes out, so a handler sees this radio as idle and
        // may start a new discovery on it.
        Discovery disc = *it;
        discoveries.erase(it);
        disc.guard->stop();
        // Picks up names the agent learned after it first reported a device.
        for (const QBluetoothDeviceInfo& info : disc.agent->discoveredDevices())
            noteName(radio, info);
        // A late signal of this agent would otherwise end a newer discovery on the same radio.
        // Deletion is deferred because this may run inside a signal of the agent or the timer.
        QObject::disconnect(disc.agent, nullptr, q, nullptr);
        disc.agent->deleteLater();
        disc.guard->deleteLater();
        if (radio == starting) {
            startFailed = !ok;
            if (!ok)
                return;  // startDiscovery reports the failure itself
        }
        Q_EMIT q->discoveryCompleted(radio, ok);
        // Tested after the handlers of discoveryCompleted ran: if one of them started another
        // discovery, the map is not empty and this signal waits for that one.
        if (discoveries.isEmpty())
            Q_EMIT q->allDiscoveriesCompleted();
    }

    // The device must match as well as the radio, so a late answer for an earlier device cannot
    // end the pairing now running.
    void finishPairing(quint64 radio, quint64 device, bool paired)
    {
        auto it = pairings.find(radio);
        if (it == pairings.end() || it->device != device)
            return;
        Pairing p = *it;
        pairings.erase(it);
        p.guard->stop();
        QObject::disconnect(p.local, nullptr, q, nullptr);
        p.local->deleteLater();
        p.guard->deleteLater();
        // Qt may answer from inside requestPairing; callers get it from the loop.
        QMetaObject::invokeMethod(
            q, [q = q, radio, device, paired] { Q_EMIT q->pairingFinished(radio, device, paired); },
            Qt::QueuedConnection);
    }
};

TBtManager::TBtManager(QObject* parent) : IBtManager(parent), d(std::make_unique<Private>(this)) {}

TBtManager::~TBtManager()
{
    // Disconnected before stop(), or a canceled signal from inside it would reach complete() and
    // emit while the manager is being destroyed.
    for (const Discovery& disc : std::as_const(d->discoveries)) {
        QObject::disconnect(disc.agent, nullptr, this, nullptr);
        disc.agent->stop();
    }
    for (const Pairing& p : std::as_const(d->pairings))
        QObject::disconnect(p.local, nullptr, this, nullptr);
}

QList<TBtRadio> TBtManager::radios()
{
    // Without BlueZ (or without D-Bus) Qt finds no adapter and says so on the
    // log; the list is then empty.
    QList<TBtRadio> out;
    const QList<QBluetoothHostInfo> hosts = QBluetoothLocalDevice::allDevices();
    for (const QBluetoothHostInfo& h : hosts) {
        if (h.address().isNull())
            continue;
        // The host info holds just address and name; the power state has to be asked from a device
        // object.
        QBluetoothLocalDevice local(h.address());
        TBtRadio r;
        r.address = h.address().toUInt64();
        r.name = h.name();
        r.available = local.isValid() && local.hostMode() != QBluetoothLocalDevice::HostPoweredOff;
        out.append(r);
    }
    return out;
}

// Lists the radios anew at each call, so the answer reflects the power state of the moment.
// Address 0 matches nothing.
std::optional<TBtRadio> TBtManager::findRadioByAddress(std::uint64_t address)
{
    const quint64 wanted = quint64(address) & kAddressMask;
    if (wanted == 0)
        return std::nullopt;
    for (const TBtRadio& r : radios()) {
        if (r.available && r.address == wanted)
            return r;
    }
    return std::nullopt;
}

bool TBtManager::startDiscovery(std::uint64_t radioAddress, int timeLimitMs)
{
    const quint64 radio = quint64(radioAddress) & kAddressMask;
    if (timeLimitMs < 1 || d->discoveries.contains(radio) || !findRadioByAddress(radio))
        return false;

    auto* agent = new QBluetoothDeviceDiscoveryAgent(QBluetoothAddress(radio), this);
    // The constructor already reports an unusable adapter. Nothing is connected or stored yet, so
    // a plain delete will do.
    if (agent->error() != QBluetoothDeviceDiscoveryAgent::NoError) {
        delete agent;
        return false;
    }
    // With BlueZ this limit ends the whole discovery, classic included.
    agent->setLowEnergyDiscoveryTimeout(timeLimitMs);
    auto* guard = new QTimer(this);
    guard->setSingleShot(true);
    // Must precede start(): found() and complete() ignore a radio without an entry.
    d->discoveries.insert(radio, Discovery{agent, guard, {}, true});

    connect(agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
            [this, radio](const QBluetoothDeviceInfo& info) { d->found(radio, info); });
    connect(agent, &QBluetoothDeviceDiscoveryAgent::finished, this, [this, radio] { d->complete(radio, true); });
    connect(agent, &QBluetoothDeviceDiscoveryAgent::canceled, this, [this, radio] { d->complete(radio, true); });
    connect(agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
            [this, radio](QBluetoothDeviceDiscoveryAgent::Error) { d->complete(radio, false); });
    connect(guard, &QTimer::timeout, this, [this, radio, agent] {
        agent->stop();
        d->complete(radio, true);
    });

    // While this is set, complete() records a failure instead of signalling it, so a refused start
    // returns false without a discoveryCompleted.
    d->starting = radio;
    d->startFailed = false;
    agent->start(QBluetoothDeviceDiscoveryAgent::ClassicMethod);
    d->starting = 0;
    if (d->startFailed)
        return false;
    // Looked up again because the discovery may have ended inside start(). A limit of 10000 ms
    // gives a guard of 12000 ms, leaving the stack time to end by itself.
    if (auto it = d->discoveries.find(radio); it != d->discoveries.end())
        it->guard->start(timeLimitMs + kDiscoveryGraceMs);
    return true;
}

void TBtManager::stopDiscovery()
{
    // A copy of the keys, since complete() erases entries and its handlers may add or end
    // discoveries during the loop.
    const QList<quint64> running = d->discoveries.keys();
    for (quint64 radio : running) {
        auto it = d->discoveries.find(radio);
        if (it == d->discoveries.end())
            continue;
        it->agent->stop();
        d->complete(radio, true);  // in case the stack did not answer the stop
    }
}

bool TBtManager::isDiscovering() const
{
    return !d->discoveries.isEmpty();
}

QString TBtManager::remoteName(std::uint64_t radio, std::uint64_t device) const
{
    return d->names.value({quint64(radio) & kAddressMask, quint64(device) & kAddressMask});
}

bool TBtManager::requestPairing(std::uint64_t radioAddress, std::uint64_t deviceAddress)
{
    const quint64 radio = quint64(radioAddress) & kAddressMask;
    const quint64 device = quint64(deviceAddress) & kAddressMask;
    if (device == 0 || d->pairings.contains(radio) || !findRadioByAddress(radio))
        return false;
    auto* local = new QBluetoothLocalDevice(QBluetoothAddress(radio), this);
    if (!local->isValid()) {
        delete local;
        return false;
    }
    auto* guard = new QTimer(this);
    guard->setSingleShot(true);
    // Stored before the request, because finishPairing() drops an answer that has no entry.
    d->pairings.insert(radio, Pairing{local, guard, device});

    connect(local, &QBluetoothLocalDevice::pairingFinished, this,
            [this, radio, device](const QBluetoothAddress& addr, QBluetoothLocalDevice::Pairing pairing) {
                // The signal names the device it is about; answers for others are ignored. Paired
                // and AuthorizedPaired both count as success.
                if (addr.toUInt64() == device)
                    d->finishPairing(radio, device, pairing != QBluetoothLocalDevice::Unpaired);
            });
    // The error signal carries no address, so an error on this object counts as the failure of
    // this pairing.
    connect(local, &QBluetoothLocalDevice::errorOccurred, this,
            [this, radio, device](QBluetoothLocalDevice::Error) { d->finishPairing(radio, device, false); });
    connect(guard, &QTimer::timeout, this, [this, radio, device] { d->finishPairing(radio, device, false); });
    // Started before the request, so that an answer from inside requestPairing finds the timer
    // running and stops it.
    guard->start(kPairingGuardMs);
    local->requestPairing(QBluetoothAddress(device), QBluetoothLocalDevice::Paired);
    return true;
}

bool TBtManager::isPaired(std::uint64_t radio, std::uint64_t device)
{
    const quint64 r = quint64(radio) & kAddressMask;
    const quint64 dev = quint64(device) & kAddressMask;
    // Qt takes a null adapter address to mean the default adapter, so a zero radio would be
    // answered for a radio nobody named.
    if (r == 0 || dev == 0)
        return false;
    QBluetoothLocalDevice local{QBluetoothAddress(r)};
    return local.isValid() && local.pairingStatus(QBluetoothAddress(dev)) != QBluetoothLocalDevice::Unpaired;
}

} // namespace zyl
