/*
 * Keeps the single link to the rotary device and lets several threads use it while it comes and
 * goes. Connect makes the layer through the factory and joins the selected device; Send, Read and
 * GetReadDataCount work on their own shared copy of the layer, so a Disconnect elsewhere cannot
 * destroy it under them. m_opMx keeps searching, connecting and disconnecting apart, m_mx guards
 * the layer pointer, the device data and the watchdog, and m_writeMx separates writes.
 * GetReadDataCount also notices a dead or silent link and hands it to ReportLinkLost. SignalData
 * wakes a reader waiting in WaitForData.
 */
#include "link/rotary/rotaryconnection.h"

#include "link/clock.h"
#include "link/rotary/rotarylog.h"
#include "platform/bluetooth/rfcommclient.h"

#include <algorithm>
#include <chrono>

namespace zyl::rotary {

TConnection::TConnection(IBtManager* manager, TLayerFactory factory, IClock* clock)
    : FwclBluetoothManager(manager), m_factory(std::move(factory)), m_clock(clock ? clock : &linkClock())
{
    if (!m_factory) {
        m_factory = [manager]() -> std::unique_ptr<TPhyLayer> {
            auto bt = std::make_unique<TBTConnection>(manager, std::make_unique<TRfcommClient>());
            // Init returns true on failure, as do the layer's IO_ calls, hence the negations
            // throughout this class.
            if (bt->Init())
                return nullptr;
            return bt;
        };
    }
}

TConnection::~TConnection()
{
    // An exception leaving a destructor would end the program.
    try {
        Disconnect();
    } catch (const std::exception& e) {
        logCaught(zylLinkRotary(), "closing the rotary device's connection", e);
    }
    // Disconnect keeps the layer when closing fails or throws, so it is let go here in any case.
    setLayer(nullptr);
}

std::shared_ptr<TPhyLayer> TConnection::layer() const
{
    std::lock_guard lk(m_mx);
    return FConnection;
}

void TConnection::setLayer(std::shared_ptr<TPhyLayer> l)
{
    std::shared_ptr<TPhyLayer> old;
    {
        std::lock_guard lk(m_mx);
        old = std::move(FConnection);
        FConnection = std::move(l);
    }
    // `old` goes here, outside the lock (its end may wait for the link).
}

bool TConnection::GetAvailableDevices(QStringList& list)
{
    std::lock_guard op(m_opMx);
    // The search uses a layer of its own and leaves a connected one alone.
    std::unique_ptr<TPhyLayer> temp = m_factory ? m_factory() : nullptr;
    if (!temp)
        return false;
    TDevices_ID_List found;
    {
        std::lock_guard lk(m_mx);
        found = FDevices_List;
    }
    // Works on a copy that starts with the devices already known, so m_mx is not held during a
    // slow search. Even after an error the resulting list is stored and handed out.
    const bool err = temp->IO_EnumDevices(found);
    // One entry per serial number: the first found stays.
    TDevices_ID_List unique;
    for (const TDevice_ID& d : found) {
        const bool seen = std::any_of(unique.begin(), unique.end(),
                                      [&](const TDevice_ID& u) { return u.Fserial_number == d.Fserial_number; });
        if (!seen)
            unique.push_back(d);
    }
    {
        std::lock_guard lk(m_mx);
        FDevices_List = unique;
    }
    Devices_ListToStringList(unique, list);
    return !err;
}

void TConnection::SetDeviceID(const QString& name)
{
    std::lock_guard lk(m_mx);
    // An unknown name keeps the earlier selection. If two devices share a name, the later one is
    // taken.
    for (const TDevice_ID& d : FDevices_List)
        if (d.Ffull_name == name)
            FSelectedDevice.Assign(d);
}

TDevice_ID TConnection::SelectedDevice() const
{
    std::lock_guard lk(m_mx);
    return FSelectedDevice;
}

TDevices_ID_List TConnection::Devices() const
{
    std::lock_guard lk(m_mx);
    return FDevices_List;
}

bool TConnection::IsConnectedViaBT() const
{
    std::lock_guard lk(m_mx);
    return FSelectedDevice.Fconnection_type == _bt;
}

bool TConnection::IsConnectedViaUSB() const
{
    std::lock_guard lk(m_mx);
    return FSelectedDevice.Fconnection_type == _usb;
}

bool TConnection::Connect(const TDevice_ID& device)
{
    {
        std::lock_guard lk(m_mx);
        FSelectedDevice.Assign(device);
    }
    // Connect locks m_mx itself, so the block above has to end first.
    return Connect();
}

bool TConnection::IO_CheckConnection(const std::shared_ptr<TPhyLayer>& l)
{
    if (!l)
        return false;
    // The count is not used; what matters is whether the layer can still answer.
    int count = 0;
    return !l->IO_GetReadDataCount(count);
}

bool TConnection::Connect()
{
    std::lock_guard op(m_opMx);
    TDevice_ID dev;
    {
        std::lock_guard lk(m_mx);
        m_watchDogRunning = true;
        FConnectionWatchDog = m_clock->nowMs();
        dev = FSelectedDevice;
    }
    if (dev.Ffull_name.isEmpty())
        return false;
    std::shared_ptr<TPhyLayer> l = layer();
    if (!l) {
        if (dev.Fconnection_type != _bt)
            return false;
        std::unique_ptr<TPhyLayer> made = m_factory ? m_factory() : nullptr;
        if (!made)
            return false;
        // Set before the layer is published and connected, so that the first data already wakes
        // the reader.
        made->SetDataArrived([this] { SignalData(); });
        l = std::move(made);
        setLayer(l);
    }
    // A link that still answers is kept, so connecting twice does not dial again.
    bool ok = IO_CheckConnection(l);
    if (!ok)
        ok = !l->IO_Connect(dev);
    if (ok) {
        {
            std::lock_guard lk(m_mx);
            // Joining may have taken a while, so the silence is counted from now.
            m_watchDogRunning = true;
            FConnectionWatchDog = m_clock->nowMs();
        }
        // Stored before the connected flag, so a thread that sees the flag does not find an old
        // error.
        m_error.store(_ok);
        m_connected.store(true);
    } else {
        m_error.store(_error);
    }
    SignalData();
    return ok;
}

bool TConnection::Disconnect()
{
    std::lock_guard op(m_opMx);
    {
        std::lock_guard lk(m_mx);
        m_watchDogRunning = false;
    }
    // Not connected first, so that the reader does not take the link going
    // down for a loss. Also after a lost link: the radio link may still be up
    // and must close.
    m_connected.store(false);
    std::shared_ptr<TPhyLayer> l = layer();
    // A link that did not close keeps its layer, so the call can be repeated, although it already
    // counts as not connected.
    if (l && l->IO_Disconnect())
        return false;
    setLayer(nullptr);
    // Drops the last reference held here, so the layer ends before the reader is woken unless
    // another thread is still using it.
    l.reset();
    SignalData();
    return true;
}

bool TConnection::CheckConnection()
{
    return IO_CheckConnection(layer());
}

bool TConnection::Reconnect()
{
    std::shared_ptr<TPhyLayer> l = layer();
    TDevice_ID dev = SelectedDevice();
    // Comes before the lock because Connect takes m_opMx itself.
    if (!l)
        return Connect();
    std::lock_guard op(m_opMx);
    if (!dev.Ffull_name.isEmpty())
        l->IO_Reset();
    // The result is ignored, since the link may well be down already.
    l->IO_Disconnect();
    m_connected.store(false);
    m_clock->sleepMs(m_reconnectPauseMs);
    const bool ok = !l->IO_Connect(dev);
    if (ok) {
        std::lock_guard lk(m_mx);
        m_watchDogRunning = true;
        FConnectionWatchDog = m_clock->nowMs();
    }
    m_error.store(ok ? _ok : _error);
    m_connected.store(ok);
    SignalData();
    return ok;
}

bool TConnection::Send(const std::uint8_t* data, int size)
{
    if (!m_connected.load())
        return false;
    std::shared_ptr<TPhyLayer> l = layer();
    if (!l)
        return false;
    // The sender thread and direct writes such as the lag test may meet here; without the lock
    // their frames could overlap.
    std::lock_guard w(m_writeMx);
    return !l->IO_Write(data, size);
}

bool TConnection::Read(std::uint8_t* buf, int size, int& read)
{
    read = 0;
    if (!m_connected.load())
        return false;
    std::shared_ptr<TPhyLayer> l = layer();
    if (!l)
        return false;
    return !l->IO_Read(buf, size, read);
}

bool TConnection::GetReadDataCount(int& size)
{
    size = 0;
    bool silent = false;
    {
        std::lock_guard lk(m_mx);
        if (m_watchDogEnabled.load() && m_watchDogRunning && m_connected.load() &&
            m_clock->nowMs() - FConnectionWatchDog > WatchDogMs) {
            // Stopped at once, so that one silence is reported once.
            m_watchDogRunning = false;
            silent = true;
        }
    }
    // Reported after m_mx is released, because the handler may call back into this class.
    if (silent)
        ReportLinkLost(QStringLiteral("no data from the rotary device for 120 s"));
    if (!m_connected.load())
        return false;
    std::shared_ptr<TPhyLayer> l = layer();
    if (!l)
        return false;
    if (l->IO_GetReadDataCount(size)) {
        size = 0;
        ReportLinkLost(QStringLiteral("the rotary device's link went down"));
        return false;
    }
    std::lock_guard lk(m_mx);
    // The watchdog measures from the first empty poll after data, not from the last byte. Any
    // waiting data stops it, and later empty polls do not restart a running one.
    if (size == 0) {
        if (!m_watchDogRunning) {
            m_watchDogRunning = true;
            FConnectionWatchDog = m_clock->nowMs();
        }
    } else {
        m_watchDogRunning = false;
    }
    return true;
}

QString TConnection::GetDriverVersion()
{
    std::shared_ptr<TPhyLayer> l = layer();
    return l ? l->IO_GetDriverVersion() : QString();
}

void TConnection::ReportLinkLost(const QString& reason)
{
    // Only the caller that flips the flag goes on, so a loss seen by reader and sender together is
    // handled once, and one after Disconnect not at all.
    if (!m_connected.exchange(false))
        return;
    m_lost.fetch_add(1);
    m_error.store(_error);
    qCWarning(zylLinkRotary).noquote() << "rotary device link lost:" << reason;
    TLinkLostHandler h;
    {
        std::lock_guard lk(m_handlerMx);
        // Copied so that the handler runs without the lock and may itself set another handler.
        h = m_lostHandler;
    }
    if (h) {
        try {
            h(reason);
        } catch (const std::exception& e) {
            logCaught(zylLinkRotary(), "the rotary device's link-lost handler", e);
        }
    }
    SignalData();
}

void TConnection::SetLinkLostHandler(TLinkLostHandler handler)
{
    std::lock_guard lk(m_handlerMx);
    m_lostHandler = std::move(handler);
}

void TConnection::SignalData()
{
    {
        // Counted under the lock; otherwise a waiter could test the count, miss the notification
        // and then sleep until its timeout.
        std::lock_guard lk(m_waitMx);
        m_dataSeq.fetch_add(1);
    }
    m_waitCv.notify_all();
}

void TConnection::WaitForData(std::stop_token st, std::uint64_t seen, int maxMs)
{
    std::unique_lock lk(m_waitMx);
    // The caller passes the count it saw before looking for data. If data came in between, the
    // counts differ and the wait ends at once. A stop request also ends it.
    m_waitCv.wait_for(lk, st, std::chrono::milliseconds(std::max(0, maxMs)),
                      [&] { return m_dataSeq.load() != seen; });
}

} // namespace zyl::rotary
