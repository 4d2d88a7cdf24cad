#pragma once
// The electronic level's byte channel: the seam between the level's
// connection and whatever carries its bytes. The real one is a Bluetooth
// RFCOMM link (TBTConnection); tests run the same class over a socket pair
// standing in for RFCOMM.
//
// Received bytes go into a receive ring of 10,000 bytes; a reader that falls
// more than 3,200 bytes behind drops the backlog. The reader does not poll:
// waitForData() sleeps until bytes arrive, the link goes down, it is asked to
// stop, or the time is over.

#include "platform/bluetooth/btmanager.h"
#include "platform/bluetooth/rfcommclient.h"

#include <QtCore/QList>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

namespace zyl::tiltor {

Q_DECLARE_LOGGING_CATEGORY(zylLinkLevel)  // zyl.link.level: the electronic level

// A level found by a search, or the one selected.
struct TDevice_ID {
    QString Ffull_name;              // the level's Bluetooth name
    std::int32_t Fserial_number = 0;
    std::uint64_t Fbt_radio = 0;     // the local radio that found it
    std::uint64_t Fbt_address = 0;   // the level's address

    bool operator==(const TDevice_ID&) const = default;
};
using TDevices_ID_List = QList<TDevice_ID>;
QStringList Devices_ListToStringList(const TDevices_ID_List& list);

// 0 for names shorter than 6 characters, else the last six characters as a
// decimal number (0 when they are not one).
std::int32_t GetSerialNumber(const QString& name);
// A found device is a level when its name contains this (case matters).
inline constexpr char LevelNameWord[] = "Level";

class ILevelChannel {
public:
    virtual ~ILevelChannel() = default;

    // Connects to the device; what was received before is dropped.
    virtual bool open(const TDevice_ID& device) = 0;
    // Ends the link; true when it is down afterwards.
    virtual bool close() = 0;
    virtual bool isOpen() const = 0;
    // The device the link was opened to (empty when none).
    virtual TDevice_ID device() const = 0;
    // True when every byte was taken.
    virtual bool write(const std::uint8_t* data, std::int64_t n) = 0;
    // Bytes received and not read; -1 while the link is down.
    virtual std::int64_t pending() = 0;
    // Up to maxLen pending bytes; -1 while the link is down.
    virtual std::int64_t read(std::uint8_t* buf, std::int64_t maxLen) = 0;
    // Sleeps until bytes are pending, the link went up or down since the
    // last call, stop is requested, or timeoutMs passed.
    virtual void waitForData(std::stop_token stop, int timeoutMs) = 0;
    // Drops what was received and ends the link, then pauses.
    virtual bool reset() = 0;
};

// The receive ring (10,000 bytes). One producer (the client's thread), one
// consumer; a mutex keeps the two apart, the producer never waits long.
class TLevelReceiveRing {
public:
    static constexpr std::int64_t Size = 10000;
    static constexpr std::int64_t MaxBacklog = 3200;

    void write(const std::uint8_t* data, std::int64_t n);
    // Pending bytes; a backlog above MaxBacklog (or one the producer has
    // lapped) is dropped and gives 0.
    std::int64_t pending();
    std::int64_t read(std::uint8_t* out, std::int64_t maxLen);
    void clear();
    std::uint64_t drops() const;

    // Sleeps until bytes are pending, wake() was called, stop is requested
    // or the time is over.
    void waitForData(std::stop_token stop, int timeoutMs);
    void wake();

private:
    std::int64_t pendingLocked();

    mutable std::mutex m_mx;
    std::condition_variable_any m_cv;
    std::vector<std::uint8_t> m_buf = std::vector<std::uint8_t>(std::size_t(Size));
    std::uint64_t m_written = 0;
    std::uint64_t m_read = 0;
    std::uint64_t m_drops = 0;
    bool m_woken = false;
};

// Bluetooth: an RFCOMM client on the serial-port service (channel 0), no
// pairing answers of its own (the system's agent pairs).
class TBTConnection final : public ILevelChannel {
public:
    static constexpr int ClientTimeoutMs = 20000;
    static constexpr int ConnectWaitMs = 10000;
    static constexpr int DisconnectWaitMs = 5000;
    static constexpr int ResetPauseMs = 5000;

    TBTConnection(IBtManager* manager, std::unique_ptr<IRfcommClient> client);
    ~TBTConnection() override;  // ends the link; no handler runs afterwards
    TBTConnection(const TBTConnection&) = delete;
    TBTConnection& operator=(const TBTConnection&) = delete;

    bool open(const TDevice_ID& device) override;
    bool close() override;
    bool isOpen() const override;
    TDevice_ID device() const override;
    bool write(const std::uint8_t* data, std::int64_t n) override;
    std::int64_t pending() override;
    std::int64_t read(std::uint8_t* buf, std::int64_t maxLen) override;
    void waitForData(std::stop_token stop, int timeoutMs) override;
    bool reset() override;

private:
    bool waitForState(TRfcommState state, int ms);

    QPointer<IBtManager> m_manager;
    std::unique_ptr<IRfcommClient> m_client;
    TLevelReceiveRing m_ring;
    mutable std::mutex m_deviceMx;
    TDevice_ID m_device;
};

} // namespace zyl::tiltor
