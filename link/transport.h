#pragma once
// One byte link to the head (or an accessory), whatever carries it: the FTDI
// chip through libftdi1, a tty, a Bluetooth RFCOMM socket, the built-in
// simulator or a scripted fake in tests. Calls never block for long.

#include <QtCore/QString>

#include <cstdint>
#include <stop_token>

namespace zyl {

class IByteTransport {
public:
    virtual ~IByteTransport() = default;

    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Writes all n bytes or reports failure; returns the count written
    // (n on success, less or -1 on failure).
    virtual int64_t write(const uint8_t* data, int64_t n) = 0;
    // Bytes received and not read yet.
    virtual int64_t bytesAvailable() = 0;
    // Reads what is there, at most maxLen bytes; never waits. Returns the
    // count read, 0 when nothing came, -1 when the link failed.
    virtual int64_t read(uint8_t* buf, int64_t maxLen) = 0;
    // Where the link can tell when bytes come: waits until there are bytes
    // to read, the stop request or timeoutMs, and returns true. False at
    // once when it cannot tell; the reader then paces its reads itself.
    virtual bool waitForInput(int timeoutMs, const std::stop_token& st) { return false; }
    // Drops unread input (rx) and/or unsent output (tx).
    virtual bool purge(bool rx, bool tx) = 0;

    virtual QString description() const { return {}; }
};

} // namespace zyl
