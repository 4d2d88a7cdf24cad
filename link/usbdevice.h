#pragma once
// The USB routines of the head link, the angular test device and the firmware
// update: small wrappers over our D2XX-style calls (platform/ftdi/d2xx.h)
// that answer with a Boolean or a count. Failures give False or 0; nothing
// throws.
//
// In simulation mode (Is_Symulacja) the head simulator answers in place of a
// device. Opening then gives a simulated handle, above FT_MAX_HANDLE; calls on
// such a handle go to the simulator, calls on any other handle to the device,
// so turning simulation on or off never strands an open device and nothing is
// written to a handle that was closed.

#include "link/transport.h"
#include "platform/ftdi/d2xx.h"

#include <QtCore/QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <stop_token>

namespace zyl {

// What answers the USB routines in simulation mode. Each call is whole on its
// own: an implementation guards its reply queue itself.
class ISimulatedHead {
public:
    virtual ~ISimulatedHead() = default;
    // Takes the bytes as one command frame and queues the head's answers.
    // Returns the count taken (all of them).
    virtual std::int64_t write(const std::uint8_t* data, std::int64_t n) = 0;
    // Queued reply bytes (16 per frame); -1 when nothing is queued.
    virtual std::int64_t queueStatus() = 0;
    // Hands over at most maxLen queued bytes in order; the rest stays queued.
    virtual std::int64_t read(std::uint8_t* buf, std::int64_t maxLen) = 0;
    virtual void clearQueue() = 0;
    // Waits until a reply is queued, the stop request or timeoutMs, and
    // returns true; false at once when it cannot wait.
    virtual bool waitForReplies(int timeoutMs, const std::stop_token& st) { return false; }
    // Stops the data thread (waits for it) and hides the simulator window.
    virtual void stop() = 0;
};

// Installs the simulator the routines use; null goes back to the program's
// own (Symulator() of link/simulator.h).
void SetSimulatedHead(std::shared_ptr<ISimulatedHead> head);
std::shared_ptr<ISimulatedHead> SimulatedHead();

inline constexpr int UsbDeviceTableSize = 50;
using TUsbDeviceTable = std::array<FT_Device_List_Info_Node, UsbDeviceTableSize>;

// The description of a list entry: its Name up to the first 0.
QString UsbDeviceName(const FT_Device_List_Info_Node& node);
bool IsSimulatedUsbHandle(std::uint32_t handle);

// True and the number of devices; False and 0 on failure. In simulation the
// simulator is stopped, its replies dropped, and there is one device.
bool CreateUSBDeviceInfoList(std::uint32_t& count);
// Fills the table (entries past the count are cleared); the number filled.
// In simulation one entry named "ZYL".
int GetUSBDeviceInfoList(TUsbDeviceTable& table);
// Opens the device whose description equals `description`; on failure the
// handle is 0 and nothing stays open.
bool OpenUSBDeviceName(std::uint32_t& handle, const QString& description);
// Also stops the simulator and hides its window, in both modes.
bool CloseUSBDevice(std::uint32_t handle);
bool CycleUSBPort(std::uint32_t handle);
// mask: 1 receive queue, 2 transmit queue, 3 both.
bool PurgeUSBDevice(std::uint32_t handle, std::uint32_t mask);
bool SetUSBDeviceBaudRate(std::uint32_t handle, std::uint32_t baud);
// FT_BITS_*, FT_STOP_BITS_*, FT_PARITY_*.
bool SetUSBDeviceDataCharacteristics(std::uint32_t handle, std::uint8_t wordLength, std::uint8_t stopBits,
                                     std::uint8_t parity);
bool SetUSBDeviceTimeOuts(std::uint32_t handle, std::uint32_t readMs, std::uint32_t writeMs);
// Read time-out n, write time-out 0 (the driver's default limit).
bool SetUSBDeviceBuffers(std::uint32_t handle, std::uint32_t n);
bool SetUSBDeviceLatencyTimer(std::uint32_t handle, std::uint8_t ms);
// Bytes waiting to be read; 0 on failure. Simulated: -1 when none is queued.
std::int32_t GetUSBDeviceQueueStatus(std::uint32_t handle);
// The driver library's version; 0 on failure; 12345678 in simulation.
std::uint32_t GetUSBLibraryVersion();
// Bytes written; 0 on failure.
std::uint32_t WriteUSBDevice(std::uint32_t handle, const void* buffer, std::uint32_t count);
// Waits at most the read time-out for `count` bytes; the count read, 0 when
// none came. Simulated: what is queued, at most `count`, without waiting.
std::uint32_t ReadUSBDevice(std::uint32_t handle, void* buffer, std::uint32_t count);

// How the head link sets up its USB device.
struct TUsbLinkSettings {
    std::uint32_t baudRate = 3000000;
    std::uint8_t wordLength = FT_BITS_8;
    std::uint8_t stopBits = FT_STOP_BITS_1;
    std::uint8_t parity = FT_PARITY_NONE;
    std::uint32_t readTimeoutMs = 10000;
    std::uint32_t writeTimeoutMs = 10000;
    // SetUSBDeviceBuffers after the time-outs; 0 skips it.
    std::uint32_t buffers = 65000;
    std::uint8_t latencyMs = 5;
};

// The head's settings: 3,000,000 baud when the description carries the
// product word "ZYL", else 57,600.
TUsbLinkSettings HeadUsbSettings(const QString& description);

// The head link over the USB routines (device or simulator). Reads never
// wait: they take what the receive queue holds.
class TUsbTransport final : public IByteTransport {
public:
    // `description` is the device list's Name of the device to open.
    TUsbTransport(QString description, TUsbLinkSettings settings);
    explicit TUsbTransport(QString description);
    ~TUsbTransport() override;
    TUsbTransport(const TUsbTransport&) = delete;
    TUsbTransport& operator=(const TUsbTransport&) = delete;

    // Opens and sets up the device; when any step fails it is closed again.
    bool open() override;
    void close() override;
    bool isOpen() const override { return m_handle.load() != 0; }
    std::int64_t write(const std::uint8_t* data, std::int64_t n) override;
    std::int64_t bytesAvailable() override;
    std::int64_t read(std::uint8_t* buf, std::int64_t maxLen) override;
    // On the simulator's handle: until it queues a reply. A device: false.
    bool waitForInput(int timeoutMs, const std::stop_token& st) override;
    bool purge(bool rx, bool tx) override;
    QString description() const override { return m_description; }

    std::uint32_t handle() const { return m_handle.load(); }
    const TUsbLinkSettings& settings() const { return m_settings; }

private:
    QString m_description;
    TUsbLinkSettings m_settings;
    std::atomic<std::uint32_t> m_handle{0};
};

} // namespace zyl
