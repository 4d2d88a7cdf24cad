#pragma once
// The rotary device's connection: the list of found devices, the selected
// one, the physical layer while a link is open, and the watchdog that turns
// 120 s without data into a lost link. Results are success flags (true =
// success), unlike the layer's error flags.
//
// Threads: search, connect and disconnect run on the main thread (discovery
// needs its event loop); the reader thread counts and reads, the sender
// thread and the main thread write (one frame at a time on the wire). The
// layer is held by a shared pointer, so a disconnect never frees it under a
// read or write in progress.

#include "link/rotary/rotaryphy.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>

namespace zyl {
class IBtManager;
class IClock;
} // namespace zyl

namespace zyl::rotary {

class TConnection {
public:
    // Makes the layer of a new link (set up and ready to connect), or null.
    using TLayerFactory = std::function<std::unique_ptr<TPhyLayer>()>;
    // Told once per link that was up and is lost, on the thread that noticed
    // (the reader or sender usually): it must not wait for the main thread.
    using TLinkLostHandler = std::function<void(const QString& reason)>;

    static constexpr std::int64_t WatchDogMs = 120000;
    static constexpr int ReconnectPauseMs = 4780;

    // Without a factory the layer is the Bluetooth one over the real RFCOMM
    // client and `manager`. Without a clock the link's clock (link/clock.h).
    explicit TConnection(IBtManager* manager, TLayerFactory factory = {}, IClock* clock = nullptr);
    ~TConnection();  // disconnects
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    // Searches and appends the names of the device list (which keeps what
    // earlier searches found, one entry per serial number) to `list`.
    bool GetAvailableDevices(QStringList& list);
    // Selects the (last) listed device of that name.
    void SetDeviceID(const QString& name);
    TDevice_ID SelectedDevice() const;
    TDevices_ID_List Devices() const;

    bool Connect();
    bool Connect(const TDevice_ID& device);
    bool Disconnect();
    bool CheckConnection();
    bool Reconnect();

    bool Send(const std::uint8_t* data, int size);
    bool Read(std::uint8_t* buf, int size, int& read);
    // Also runs the watchdog; an error when not connected.
    bool GetReadDataCount(int& size);
    QString GetDriverVersion();

    bool IsConnectedViaBT() const;
    bool IsConnectedViaUSB() const;

    bool FConnected() const { return m_connected.load(); }
    TConnectionError FError() const { return m_error.load(); }

    // Marks a link that was up as lost and tells the handler; the reader and
    // sender call it when their loop fails, the watchdog when 120 s pass
    // without data, the data count when the layer's link went down.
    void ReportLinkLost(const QString& reason);
    std::uint64_t LinkLostCount() const { return m_lost.load(); }
    void SetLinkLostHandler(TLinkLostHandler handler);

    // The reader's wake-up: a count that grows whenever bytes came or the
    // link changed; WaitForData returns once it differs from `seen`, the stop
    // is asked for, or maxMs passed (real time).
    std::uint64_t DataSequence() const { return m_dataSeq.load(); }
    void WaitForData(std::stop_token st, std::uint64_t seen, int maxMs);
    void SignalData();

    void setReconnectPauseMs(int ms) { m_reconnectPauseMs = ms; }

private:
    std::shared_ptr<TPhyLayer> layer() const;
    bool IO_CheckConnection(const std::shared_ptr<TPhyLayer>& l);
    void setLayer(std::shared_ptr<TPhyLayer> l);

    IBtManager* FwclBluetoothManager;
    TLayerFactory m_factory;
    IClock* m_clock;

    std::mutex m_opMx;  // search, connect, disconnect: one at a time
    mutable std::mutex m_mx;
    std::shared_ptr<TPhyLayer> FConnection;
    TDevice_ID FSelectedDevice;
    TDevices_ID_List FDevices_List;
    bool m_watchDogRunning = false;
    std::int64_t FConnectionWatchDog = 0;  // tick since which no data came
    std::atomic<bool> m_watchDogEnabled{true};

    std::atomic<bool> m_connected{false};
    std::atomic<TConnectionError> m_error{_ok};
    std::atomic<std::uint64_t> m_lost{0};
    std::mutex m_handlerMx;
    TLinkLostHandler m_lostHandler;

    std::mutex m_writeMx;  // one write at a time on the wire

    std::mutex m_waitMx;
    std::condition_variable_any m_waitCv;
    std::atomic<std::uint64_t> m_dataSeq{0};

    int m_reconnectPauseMs = ReconnectPauseMs;
};

} // namespace zyl::rotary
