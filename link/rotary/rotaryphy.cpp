/*
 * Finds rotary devices over Bluetooth, opens the serial link to one and buffers what it sends
 * until a reader takes it. Discovery returns each match with the radio and address that
 * IO_Connect() needs later. Incoming bytes reach received() through the handler that Init()
 * installs, so Init() has to come before a connect. They go into a ring guarded by m_ringMx and
 * leave it through IO_GetReadDataCount() followed by IO_Read(). Both ring positions are running
 * totals: their difference is the number of unread bytes, and each one modulo RingSize is the
 * place in the buffer.
 */
#include "link/rotary/rotaryphy.h"

#include "link/rotary/rotarylog.h"
#include "platform/bluetooth/btmanager.h"
#include "platform/bluetooth/rfcommclient.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace zyl::rotary {

void Devices_ListToStringList(const TDevices_ID_List& list, QStringList& out)
{
    for (const TDevice_ID& d : list)
        out << d.Ffull_name;
}

// "ROTARY 001234" gives 1234: base 10 is fixed, so leading zeros do not switch the number to
// octal. A result of 0 can also mean that the name holds no usable number.
std::int32_t TPhyLayer::GetSerialNumber(const QString& name)
{
    if (name.size() < 10)
        return 0;
    bool ok = false;
    const int v = name.right(6).toInt(&ok, 10);
    return ok ? v : 0;
}

// ---------------------------------------------------------------- Bluetooth

TBTConnection::TBTConnection(IBtManager* manager, std::unique_ptr<IRfcommClient> client)
    : FwclBluetoothManager(manager), FDataBuffer(std::size_t(RingSize)), FwclRfCommClient(std::move(client))
{
}

TBTConnection::~TBTConnection()
{
    if (!FwclRfCommClient)
        return;
    // An exception that left the destructor would end the program, so a failing disconnect is only
    // logged and the client is still destroyed below.
    try {
        if (FwclRfCommClient->state() != TRfcommState::Disconnected) {
            FwclRfCommClient->disconnect();
            waitForState(int(TRfcommState::Disconnected), DisconnectWaitMs);
        }
        // The handler captures this object, so it is detached before the client goes.
        FwclRfCommClient->setDataHandler({});
    } catch (const std::exception& e) {
        logCaught(zylLinkRotary(), "closing the rotary device's Bluetooth link", e);
    }
    FwclRfCommClient.reset();
}

// Returns the error flag like the IO_ calls. Without a manager the client is still set up, and
// only the result reports the error.
bool TBTConnection::Init()
{
    emptyRing();
    if (!FwclRfCommClient)
        return true;
    FwclRfCommClient->setTimeout(ClientTimeoutMs);
    FwclRfCommClient->setChannel(0);
    FwclRfCommClient->setDataHandler([this](const std::uint8_t* p, std::int64_t n) { received(p, n); });
    // Pairing is confirmed by the system's agent, not here.
    return FwclBluetoothManager == nullptr;
}

void TBTConnection::received(const std::uint8_t* data, std::int64_t n)
{
    if (n <= 0)
        return;
    {
        std::lock_guard lk(m_ringMx);
        // Of a chunk longer than the ring only its tail can be kept.
        const std::int64_t keep = std::min<std::int64_t>(n, RingSize);
        const std::uint8_t* src = data + (n - keep);
        // Skipped bytes count as written too, so that the position stays a true total. A chunk of
        // 10500 bytes moves it by 500 here and by 10000 in the loop.
        FMainBufferIndex += std::uint64_t(n - keep);
        std::int64_t left = keep;
        // At most two passes, the second one after the wrap. With the position at 9990, a chunk of
        // 25 bytes puts 10 at the end of the buffer and 15 at its start.
        while (left > 0) {
            const auto at = std::size_t(FMainBufferIndex % RingSize);
            const std::int64_t piece = std::min<std::int64_t>(left, std::int64_t(RingSize - at));
            std::memcpy(FDataBuffer.data() + at, src, std::size_t(piece));
            src += piece;
            left -= piece;
            FMainBufferIndex += std::uint64_t(piece);
        }
    }
    // Called after m_ringMx is released, because the mutex is not recursive and a callback that
    // read the ring would deadlock.
    dataArrived();
}

void TBTConnection::emptyRing()
{
    std::lock_guard lk(m_ringMx);
    // Moving the reader up to the writer is enough; the old bytes stay in the buffer and are
    // overwritten later.
    FReadBufferIndex = FMainBufferIndex;
}

std::uint64_t TBTConnection::droppedBacklogs() const
{
    std::lock_guard lk(m_ringMx);
    return m_dropped;
}

// Polls every 10 ms and blocks the calling thread. The state is tested before the time, so even a
// wait of 0 ms looks once. The client must not be null.
bool TBTConnection::waitForState(int state, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (int(FwclRfCommClient->state()) == state)
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool TBTConnection::IO_EnumDevices(TDevices_ID_List& list)
{
    FFoundDeviceList.clear();
    if (!FwclBluetoothManager)
        return false;
    IBtManager& m = *FwclBluetoothManager;

    QEventLoop loop;
    // Connected before discovery starts, so that early results are not lost. The lambda only
    // collects addresses; names are asked for after the loop has ended.
    const auto found = QObject::connect(&m, &IBtManager::deviceFound, &loop, [this](quint64 radio, quint64 device) {
        FFoundDeviceList.push_back({radio, device});
    });
    const auto done = QObject::connect(&m, &IBtManager::allDiscoveriesCompleted, &loop, &QEventLoop::quit);
    int started = 0;
    for (const TBtRadio& r : m.radios())
        if (r.available && m.startDiscovery(r.address, DiscoveryMs))
            ++started;
    if (started > 0) {
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Twice the length asked of the discovery itself, so this timer ends the loop only when
        // the completion signal does not come.
        deadline.start(DiscoveryWaitMs);
        loop.exec();
        if (m.isDiscovering())
            m.stopDiscovery();
    }
    QObject::disconnect(found);
    QObject::disconnect(done);

    for (const TFoundDevice& f : FFoundDeviceList) {
        // A radio that went away during the discovery can no longer be used to ask for the name or
        // to connect.
        if (!m.findRadioByAddress(f.radio))
            continue;
        const QString name = m.remoteName(f.radio, f.device);
        if (!name.contains(QLatin1String("ROTARY"), Qt::CaseSensitive))
            continue;
        TDevice_ID d;
        d.Fconnection_type = _bt;
        d.Ffull_name = name;
        d.Fserial_number = GetSerialNumber(name);
        d.Fbt_radio = f.radio;
        d.Fbt_address = f.device;
        list.push_back(d);
    }
    return false;
}

// True means failure, as in every IO_ call. An old link is closed first, because the client may
// still be connected to another device. Exceptions are logged and turned into the same error flag.
bool TBTConnection::IO_Connect(const TDevice_ID& device)
{
    emptyRing();
    try {
        if (!FwclRfCommClient || device.Fbt_address == 0 || device.Fbt_radio == 0)
            return true;
        if (!FwclBluetoothManager || !FwclBluetoothManager->findRadioByAddress(device.Fbt_radio))
            return true;
        IRfcommClient& c = *FwclRfCommClient;
        c.setAddress(device.Fbt_address);
        if (c.state() != TRfcommState::Disconnected) {
            c.disconnect();
            waitForState(int(TRfcommState::Disconnected), DisconnectWaitMs);
        }
        if (!c.connect(device.Fbt_radio)) {
            qCWarning(zylLinkRotary) << "rotary device: the connect did not start, error" << int(c.lastError());
            return true;
        }
        if (c.waitWhileConnecting(ConnectWaitMs) != TRfcommState::Connected) {
            qCWarning(zylLinkRotary) << "rotary device: no link, error" << int(c.lastError());
            c.disconnect();
            return true;
        }
        // Emptied a second time: bytes that came while the old link was closing or the new one was
        // opening must not reach the reader as data of this connection.
        emptyRing();
        return false;
    } catch (const std::exception& e) {
        logCaught(zylLinkRotary(), "connecting the rotary device", e);
        return true;
    }
}

// Having no client or no open link counts as success. Otherwise it blocks for up to
// DisconnectWaitMs and fails if the link is still not down.
bool TBTConnection::IO_Disconnect()
{
    if (!FwclRfCommClient || FwclRfCommClient->state() == TRfcommState::Disconnected)
        return false;
    FwclRfCommClient->disconnect();
    return !waitForState(int(TRfcommState::Disconnected), DisconnectWaitMs);
}

bool TBTConnection::IO_Reset()
{
    emptyRing();
    if (!FwclRfCommClient)
        return true;
    if (FwclRfCommClient->state() == TRfcommState::Connected) {
        FwclRfCommClient->disconnect();
        // A fixed pause, not a poll: the caller is blocked for the whole m_resetPauseMs even if
        // the link drops at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(m_resetPauseMs));
    }
    return FwclRfCommClient->state() != TRfcommState::Disconnected;
}

bool TBTConnection::IO_Write(const std::uint8_t* data, int size)
{
    if (!FwclRfCommClient || size <= 0)
        return true;
    // A partial write is a failure too, since the caller is not told how many bytes went out.
    return FwclRfCommClient->write(data, size) != size;
}

bool TBTConnection::IO_GetReadDataCount(int& count)
{
    count = 0;
    if (!FwclRfCommClient || FwclRfCommClient->state() != TRfcommState::Connected)
        return true;
    std::lock_guard lk(m_ringMx);
    const std::uint64_t pending = FMainBufferIndex - FReadBufferIndex;
    // With 3200 bytes pending the count is reported; with 3201 all of them are dropped and the
    // call succeeds with a count of 0. The reader then goes on with fresh bytes.
    if (pending > std::uint64_t(MaxBacklog)) {
        FReadBufferIndex = FMainBufferIndex;
        ++m_dropped;
        return false;
    }
    count = int(pending);
    return false;
}

bool TBTConnection::IO_Read(std::uint8_t* buf, int size, int& read)
{
    read = 0;
    if (size <= 0)
        return false;
    std::lock_guard lk(m_ringMx);
    const std::uint64_t pending = FMainBufferIndex - FReadBufferIndex;
    auto n = std::int64_t(std::min<std::uint64_t>(pending, std::uint64_t(size)));
    // Copies in up to two pieces, as received() does. From position 9990, a read of 25 bytes takes
    // 10 from the end of the buffer and 15 from its start.
    while (n > 0) {
        const auto at = std::size_t(FReadBufferIndex % RingSize);
        const std::int64_t piece = std::min<std::int64_t>(n, std::int64_t(RingSize - at));
        std::memcpy(buf + read, FDataBuffer.data() + at, std::size_t(piece));
        read += int(piece);
        n -= piece;
        FReadBufferIndex += std::uint64_t(piece);
    }
    return false;
}

} // namespace zyl::rotary
