#pragma once
// A serial tty (the kernel's ftdi_sio /dev/ttyUSB nodes, or a pty in tests)
// that any thread may use at once. The QSerialPort lives in a thread of its
// own with an event loop that moves received bytes into a queue at once, so
// nothing is lost while callers are busy and no caller needs an event loop.
// Writes go straight to the descriptor with an exact count of what the kernel
// took, so a write that times out never sends its rest later.

#include <QtCore/QString>
#include <QtSerialPort/QSerialPort>

#include <cstdint>
#include <memory>

namespace zyl {

class TTtyPort {
public:
    TTtyPort();
    ~TTtyPort();  // closes
    TTtyPort(const TTtyPort&) = delete;
    TTtyPort& operator=(const TTtyPort&) = delete;

    // Opens the node raw at 9600 baud, 8 data bits, no parity, 1 stop bit.
    // On failure nothing stays open and errorString() says why.
    bool open(const QString& path);
    void close();
    bool isOpen() const;
    QString path() const;
    QString errorString() const;

    bool setBaudRate(std::int32_t baud);
    // dataBits 5..8; stopBits 1 or 2; parity 'N', 'O', 'E', 'M' or 'S'.
    bool setDataFormat(int dataBits, int stopBits, char parity);

    // Writes until all n bytes are taken by the kernel or timeoutMs has
    // passed. Returns the count taken, -1 when closed or the link failed.
    std::int64_t write(const std::uint8_t* data, std::int64_t n, int timeoutMs);
    // Received bytes not read yet; -1 when closed or failed with none left.
    std::int64_t bytesAvailable() const;
    // Waits at most timeoutMs (0: not at all) until maxLen bytes are there,
    // then hands over what there is. -1 when closed or failed with none left.
    std::int64_t read(std::uint8_t* buf, std::int64_t maxLen, int timeoutMs);
    // Drops unread input and/or unsent output.
    bool purge(bool rx, bool tx);
    // The port reported a lost device (unplugged, pty master gone).
    bool failed() const;
    // Reads that found nothing where input had been (dropped by a purge
    // meanwhile) and left the line open.
    std::uint64_t passingReadErrors() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Whether a failed read means the line is gone. The toolkit reports a read
// that finds nothing (input dropped by a purge between the readiness and the
// read; a raw tty then reads 0) as a read error or, with a stale errno of
// EAGAIN or EIO, as a lost resource: neither code tells. The descriptor does:
// a hang-up, an error or no descriptor (`revents` of a poll() for input) end
// the line, and so do more than 100 failed reads in a row with no byte
// between them (a descriptor that fails without saying so).
bool TtyReadFailureEndsTheLine(QSerialPort::SerialPortError error, short revents, int failuresInARow);

} // namespace zyl
