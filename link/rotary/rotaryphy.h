#pragma once
// The rotary device's physical layer: found devices, the abstract layer and
// its Bluetooth implementation (discovery through IBtManager, the serial link
// through an IRfcommClient). Every IO_ operation returns an error flag:
// true means failure.
//
// The RFCOMM client is the byte channel under the layer: the real one runs
// over a kernel socket, and tests hand it one end of a socketpair, so a whole
// connect runs through the same code as with a device.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zyl {
class IBtManager;
class IRfcommClient;
} // namespace zyl

namespace zyl::rotary {

enum TConnectionType { _none = 0, _usb = 1, _bt = 2, _serial = 3, _simulator = 4 };
enum TConnectionError { _ok = 0, _error = 1 };

struct TDevice_ID {
    TConnectionType Fconnection_type = _none;
    QString Ffull_name;
    std::int32_t Fserial_number = 0;
    std::uint64_t Fbt_radio = 0;
    std::uint64_t Fbt_address = 0;

    void Assign(const TDevice_ID& other) { *this = other; }
};

using TDevices_ID_List = std::vector<TDevice_ID>;
void Devices_ListToStringList(const TDevices_ID_List& list, QStringList& out);

class TPhyLayer {
public:
    virtual ~TPhyLayer() = default;

    // Appends the devices found to `list`.
    virtual bool IO_EnumDevices(TDevices_ID_List& list) = 0;
    virtual bool IO_Connect(const TDevice_ID& device) = 0;
    virtual bool IO_Disconnect() = 0;
    virtual bool IO_Reset() = 0;
    virtual bool IO_Write(const std::uint8_t* data, int size) = 0;
    // Copies at most `size` pending bytes; `read` says how many.
    virtual bool IO_Read(std::uint8_t* buf, int size, int& read) = 0;
    virtual bool IO_GetReadDataCount(int& count) = 0;
    virtual QString IO_GetDriverVersion() = 0;

    // Called on the layer's receiving thread after new bytes came (the
    // reader waits on it). Set before the link is opened.
    void SetDataArrived(std::function<void()> fn) { m_dataArrived = std::move(fn); }

    // 0 when the name is shorter than 10 characters, else its last six
    // characters as a decimal number (0 when they are not one).
    static std::int32_t GetSerialNumber(const QString& name);

protected:
    void dataArrived()
    {
        if (m_dataArrived)
            m_dataArrived();
    }

private:
    std::function<void()> m_dataArrived;
};

// Bluetooth: discovery of devices named "...ROTARY..." and the serial link.
// Discovery and connect run on the manager's thread (the main thread); the
// receive ring is written on the client's thread and read by the reader.
class TBTConnection final : public TPhyLayer {
public:
    static constexpr int RingSize = 10000;
    // A reader further behind than this drops the backlog.
    static constexpr int MaxBacklog = 3200;
    static constexpr int DiscoveryMs = 5000;
    static constexpr int DiscoveryWaitMs = 10000;
    static constexpr int ClientTimeoutMs = 20000;
    static constexpr int ConnectWaitMs = 10000;
    static constexpr int DisconnectWaitMs = 5000;
    static constexpr int ResetPauseMs = 5000;

    TBTConnection(IBtManager* manager, std::unique_ptr<IRfcommClient> client);
    ~TBTConnection() override;
    TBTConnection(const TBTConnection&) = delete;
    TBTConnection& operator=(const TBTConnection&) = delete;

    // Sets the client up (channel 0: the serial-port service); error without a manager.
    bool Init();

    bool IO_EnumDevices(TDevices_ID_List& list) override;
    bool IO_Connect(const TDevice_ID& device) override;
    bool IO_Disconnect() override;
    bool IO_Reset() override;
    bool IO_Write(const std::uint8_t* data, int size) override;
    bool IO_Read(std::uint8_t* buf, int size, int& read) override;
    bool IO_GetReadDataCount(int& count) override;
    QString IO_GetDriverVersion() override { return {}; }

    // Backlogs dropped because the reader fell more than MaxBacklog behind.
    std::uint64_t droppedBacklogs() const;

private:
    struct TFoundDevice {
        std::uint64_t radio = 0;
        std::uint64_t device = 0;
    };

    void received(const std::uint8_t* data, std::int64_t n);
    void emptyRing();
    bool waitForState(int state, int ms);

    IBtManager* FwclBluetoothManager;
    std::vector<TFoundDevice> FFoundDeviceList;
    int m_resetPauseMs = ResetPauseMs;

    // The ring: positions are totals of bytes ever written and read, so a lap
    // of the writer is always recognised.
    mutable std::mutex m_ringMx;
    std::vector<std::uint8_t> FDataBuffer;
    std::uint64_t FMainBufferIndex = 0;
    std::uint64_t FReadBufferIndex = 0;
    std::uint64_t m_dropped = 0;

    // Last, so that it goes first: its data handler writes the ring.
    std::unique_ptr<IRfcommClient> FwclRfCommClient;
};

} // namespace zyl::rotary
