#pragma once
// The USB device a firmware upload talks to, behind a small interface so
// that the upload runs against a scripted boot loader in tests.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>

namespace zyl {

struct TFirmwarePortSettings {
    std::uint32_t baudRate = 3000000;
    // How long one read waits for a byte. Kept short so that the time limit
    // and a stop are noticed soon; a read that gets nothing is simply repeated.
    std::uint32_t readTimeoutMs = 100;
    std::uint32_t writeTimeoutMs = 1000;
};

class IFirmwarePort {
public:
    virtual ~IFirmwarePort() = default;
    // The descriptions of the attached devices in the driver's order; false
    // when the list cannot be read.
    virtual bool ListDevices(QStringList& descriptions) = 0;
    // Opens the device with this description; false leaves nothing open.
    virtual bool Open(const QString& description) = 0;
    // Baud rate, 8 data bits, 1 stop bit, no parity, the time-outs; both
    // queues purged.
    virtual bool Configure(const TFirmwarePortSettings& settings) = 0;
    virtual bool SetLatencyTimer(std::uint8_t ms) = 0;
    // The count written; less than n (or -1) on failure.
    virtual std::int64_t Write(const std::uint8_t* data, std::int64_t n) = 0;
    // Waits at most the read time-out for n bytes; the count read, 0 when
    // none came, -1 when the device failed or is gone.
    virtual std::int64_t Read(std::uint8_t* buf, std::int64_t n) = 0;
    // Closes the device; no effect when none is open.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

// The port over our D2XX layer (libftdi1 or the kernel's tty).
class TFtdiFirmwarePort final : public IFirmwarePort {
public:
    TFtdiFirmwarePort() = default;
    ~TFtdiFirmwarePort() override;
    TFtdiFirmwarePort(const TFtdiFirmwarePort&) = delete;
    TFtdiFirmwarePort& operator=(const TFtdiFirmwarePort&) = delete;

    bool ListDevices(QStringList& descriptions) override;
    bool Open(const QString& description) override;
    bool Configure(const TFirmwarePortSettings& settings) override;
    bool SetLatencyTimer(std::uint8_t ms) override;
    std::int64_t Write(const std::uint8_t* data, std::int64_t n) override;
    std::int64_t Read(std::uint8_t* buf, std::int64_t n) override;
    void Close() override;
    bool IsOpen() const override { return m_handle != 0; }

private:
    std::uint32_t m_handle = 0;
};

} // namespace zyl
