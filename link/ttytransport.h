#pragma once
// A byte link over a serial tty: a /dev/ttyUSB node of the kernel's FTDI
// driver, any other serial port, or a pty in tests.

#include "link/transport.h"
#include "platform/ftdi/ttyport.h"

#include <QtCore/QString>

#include <cstdint>

namespace zyl {

class TTtyTransport final : public IByteTransport {
public:
    // The port opens raw, 8 data bits, no parity, 1 stop bit at `baudRate`.
    // A write that the line does not take within writeTimeoutMs fails.
    explicit TTtyTransport(QString portPath, std::int32_t baudRate = 9600, int writeTimeoutMs = 1000);
    ~TTtyTransport() override;

    bool open() override;
    void close() override;
    bool isOpen() const override;
    std::int64_t write(const std::uint8_t* data, std::int64_t n) override;
    std::int64_t bytesAvailable() override;
    std::int64_t read(std::uint8_t* buf, std::int64_t maxLen) override;
    bool purge(bool rx, bool tx) override;
    QString description() const override { return m_path; }

    QString errorString() const { return m_port.errorString(); }
    TTtyPort& port() { return m_port; }

private:
    QString m_path;
    std::int32_t m_baud;
    int m_writeTimeoutMs;
    TTtyPort m_port;
};

} // namespace zyl
