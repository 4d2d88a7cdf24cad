#pragma once
// The angular test device: an FTDI USB-serial instrument of its own, reached
// straight through our D2XX layer (platform/ftdi), never through the head's
// USB routines (in simulation those answer with the head simulator and stop
// it on enumeration and close).
//
// It talks in 12-byte frames starting with 0xA7 at 3,000,000 baud 8N1, words
// low byte first, no checksum. This file holds the device identity and list,
// the physical layer, the connection on top of it and the frame decoding; the
// receiver thread is in tavoreceiver.h.
//
// Threads: TTavoConnection may be used from any thread at once (the receiver
// thread reads, the test run and the main thread send); one lock orders the
// calls on the layer.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zyl::tavo {

enum TConnectionType { _none, _usb, _bt, _serial, _simulator };
enum TConnectionError { _ok, _error };

inline constexpr std::uint8_t FrameStart = 0xA7;
inline constexpr int FrameSize = 12;
inline constexpr std::uint32_t BaudRate = 3000000;
inline constexpr int MaxDevices = 50;
// What every listed device carries as its serial number.
inline constexpr std::int32_t FixedSerialNumber = 287454020;

struct TDeviceID {
    TConnectionType connectionType = _none;
    QString BTAddress;
    QString BTRadio;
    std::int32_t serialNumber = 0;
    QString fullName;  // the USB description
};

using TDevicesIdList = std::vector<TDeviceID>;

// The full names in list order.
QStringList DevicesListToStringList(const TDevicesIdList& list);

// The physical layer. Every operation answers true on success.
class TPhyLayer {
public:
    virtual ~TPhyLayer() = default;
    // Appends the angular devices found; none found is no error.
    virtual bool IOEnumDevices(TDevicesIdList& list) = 0;
    virtual bool IOConnect(const TDeviceID& device) = 0;
    virtual bool IODisconnect() = 0;
    virtual bool IOReset() = 0;
    virtual bool IOWrite(const std::uint8_t* buffer, std::uint32_t& size) = 0;
    // Reads at most `size` bytes that are already there; size := bytes read.
    virtual bool IORead(std::uint8_t* buffer, std::uint32_t& size) = 0;
    virtual bool IOGetReadDataCount(std::uint32_t& size) = 0;
    virtual QString IOGetDriverVersion() = 0;
    virtual void SetLatencyTimer(std::uint8_t ms) { (void)ms; }
    std::int32_t GetSerialNumber(const QString& fullName) const
    {
        (void)fullName;
        return FixedSerialNumber;
    }
};

// The layer over the D2XX calls (libftdi1 or the kernel's ftdi_sio tty).
class TUSBConnection final : public TPhyLayer {
public:
    ~TUSBConnection() override;  // closes
    // Devices whose description (at most 64 characters) holds "ANGULAR".
    bool IOEnumDevices(TDevicesIdList& list) override;
    // Opens the first free device whose description equals the device's full
    // name and sets it up; a device whose set-up fails is closed again. Only
    // that one device is ever opened.
    bool IOConnect(const TDeviceID& device) override;
    bool IODisconnect() override;
    bool IOReset() override;
    bool IOWrite(const std::uint8_t* buffer, std::uint32_t& size) override;
    bool IORead(std::uint8_t* buffer, std::uint32_t& size) override;
    bool IOGetReadDataCount(std::uint32_t& size) override;
    QString IOGetDriverVersion() override;
    void SetLatencyTimer(std::uint8_t ms) override;
    std::uint32_t handle() const { return m_handle; }

    static constexpr std::uint8_t DefaultLatencyMs = 16;
    static constexpr std::uint8_t HighLatencyMs = 20;
    static constexpr std::uint8_t LowLatencyMs = 5;

private:
    std::uint32_t m_handle = 0;
};

class TTavoConnection {
public:
    // Makes the layer of a device type; the default makes TUSBConnection for
    // _usb and nothing for the others.
    using TLayerFactory = std::function<std::unique_ptr<TPhyLayer>(TConnectionType)>;

    explicit TTavoConnection(TLayerFactory factory = {});
    ~TTavoConnection();  // disconnects
    TTavoConnection(const TTavoConnection&) = delete;
    TTavoConnection& operator=(const TTavoConnection&) = delete;

    // Lists the angular devices (into the kept list) and answers their names.
    bool GetAvailableDevices(QStringList& names);
    // Selects the listed device of that name; no match keeps the selection.
    void SetDeviceID(const QString& name);
    TDeviceID DeviceID() const;

    bool Connect();
    bool Connect(const TDeviceID& device);
    bool Disconnect();
    // A layer exists and answers a queue query.
    bool CheckConnection();

    // Not connected: size 0 and false. A failed queue query (the device was
    // unplugged) closes the device and leaves the link disconnected.
    bool GetReadDataCount(std::uint32_t& size);
    bool Read(std::uint8_t* buffer, std::uint32_t& size);
    bool Send(const std::uint8_t* buffer, std::uint32_t& size);

    QString GetDriverVersion();
    bool IsConnectedViaUSB() const;
    bool IsConnectedViaBT() const;
    void SetDefaultLatencyTimer();
    void SetHighLatencyTimer();
    void SetLowLatencyTimer();

    bool Connected() const { return m_connected.load(); }
    TConnectionError Error() const { return m_error.load(); }

private:
    bool connectLocked();
    void dropLayerLocked();

    TLayerFactory m_factory;
    mutable std::recursive_mutex m_mx;
    std::unique_ptr<TPhyLayer> m_layer;
    TDeviceID m_selected;
    TDevicesIdList m_devices;
    std::atomic<bool> m_connected{false};
    std::atomic<TConnectionError> m_error{_ok};
};

// Where decoded values go (the test object).
class ITavoDataSink {
public:
    virtual ~ITavoDataSink() = default;
    // Measured values: pair 0 is values 1 and 2, pair 1 values 3 and 4; each
    // value is a + b / 1000.
    virtual void AddRawData(int value, std::uint16_t a, std::uint16_t b) = 0;
    // Four samples of profile 0 or 1 from sample `first` on.
    virtual void SetChartSamples(int chart, int first, const std::uint16_t (&samples)[4]) = 0;
};

// Decodes one frame at `buffer`. Fewer than 12 bytes: false, decoded 0.
bool DecodeSTDFrame(const std::uint8_t* buffer, std::size_t size, std::size_t& decoded, ITavoDataSink& sink);

// Walks `count` bytes: skips bytes other than 0xA7, decodes whole frames and
// moves an incomplete frame's bytes to the front. Answers how many were kept.
std::size_t ReadData(std::uint8_t* buffer, std::size_t count, ITavoDataSink& sink);

// Points the D2XX scan at a made-up sysfs tree (its tty nodes under
// <root>/dev) when ZYL_TAVO_TEST_SYSFS is set: only for trying the program
// against a scripted device. Answers whether it did.
bool ApplyTestSysfsFromEnvironment();

} // namespace zyl::tavo
