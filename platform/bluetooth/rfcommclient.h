#pragma once
// RFCOMM client: the serial link to a Bluetooth device (the laser head, the
// rotary device, the level).
//
// The link is set up with the device address, the RFCOMM channel (0: look the
// serial-port service up on the device) and a time-out for the connect. A
// connect runs in the background and ends with the connect handler; received
// bytes are handed to the data handler as they come, in chunks of any size.
//
// Addresses are the 48-bit Bluetooth addresses in the low bits of a 64-bit
// number (00:11:22:33:44:55 is 0x001122334455), as the device lists keep them.

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace zyl {

enum class TRfcommState : int {
    Disconnected = 0,
    Connecting = 1,  // service lookup or link set-up in progress
    Connected = 2,
    Disconnecting = 3,
};

enum class TRfcommError : int {
    None = 0,
    NoAddress,        // no device address was set
    Busy,             // a connect is already running or the link is up
    NoBluetooth,      // no Bluetooth stack or no usable radio on this machine
    TimedOut,         // the connect did not finish within the time-out
    ServiceNotFound,  // the device offers no serial-port service
    HostNotFound,     // the stack does not know the device (discover it first)
    ConnectFailed,    // refused, out of range, pairing refused, ...
    Aborted,          // disconnect() during the connect
};

// The serial-port service class looked up when the channel is 0.
inline constexpr const char* kSerialPortServiceUuid = "00001101-0000-1000-8000-00805F9B34FB";

class IRfcommClient {
public:
    // Handlers run on the client's own thread (not the caller's). They must
    // be quick and must not set handlers of the same client.
    using DataHandler = std::function<void(const std::uint8_t* data, std::int64_t size)>;
    using ConnectHandler = std::function<void(TRfcommError result)>;
    using DisconnectHandler = std::function<void()>;

    virtual ~IRfcommClient() = default;

    virtual void setAddress(std::uint64_t device) = 0;
    virtual std::uint64_t address() const = 0;
    // 0 looks the serial-port service up; 1..30 connects to that channel.
    virtual void setChannel(int channel) = 0;
    virtual int channel() const = 0;
    virtual void setTimeout(int ms) = 0;
    virtual int timeout() const = 0;

    // Starts a connect through the local radio `radio` (0: the system's
    // choice). True: the attempt runs and the connect handler is called once
    // with its outcome. False: nothing started and no handler call follows;
    // lastError() says why.
    virtual bool connect(std::uint64_t radio = 0) = 0;
    // Ends the link or the attempt in progress. The disconnect handler runs
    // when a link that was up goes down, whoever ended it.
    virtual void disconnect() = 0;
    virtual TRfcommState state() const = 0;
    // Blocks while the state is Connecting, at most ms; returns the state then.
    virtual TRfcommState waitWhileConnecting(int ms) = 0;
    virtual TRfcommError lastError() const = 0;

    // Writes all n bytes unless the link fails or does not take them in time.
    // Returns the count the system took (n on success), -1 when nothing could
    // be written (not connected, link failed).
    virtual std::int64_t write(const std::uint8_t* data, std::int64_t n) = 0;

    virtual void setDataHandler(DataHandler h) = 0;
    virtual void setConnectHandler(ConnectHandler h) = 0;
    virtual void setDisconnectHandler(DisconnectHandler h) = 0;

    virtual QString description() const { return {}; }
};

// The client over the system's Bluetooth stack. Channel 0 connects through
// Qt Bluetooth to the serial-port service (with BlueZ 5.46 and later this is
// BlueZ's profile connect, which needs bluetoothd running and the device known
// to it: discovered or paired). A channel 1..30 opens a kernel RFCOMM socket
// to that channel directly, bound to the given radio.
//
// Every call may come from any thread. The socket lives on a thread of the
// client's own with its event loop, so nobody else needs an event loop and a
// connect never waits for the caller's thread.
class TRfcommClient final : public IRfcommClient {
public:
    TRfcommClient();
    ~TRfcommClient() override;  // ends the link without calling handlers
    TRfcommClient(const TRfcommClient&) = delete;
    TRfcommClient& operator=(const TRfcommClient&) = delete;

    void setAddress(std::uint64_t device) override;
    std::uint64_t address() const override;
    void setChannel(int channel) override;
    int channel() const override;
    void setTimeout(int ms) override;  // default 10,000 ms
    int timeout() const override;
    // How long one write may wait for room in the link's send buffer.
    void setWriteTimeout(int ms);  // default 1,000 ms

    bool connect(std::uint64_t radio = 0) override;
    void disconnect() override;
    TRfcommState state() const override;
    TRfcommState waitWhileConnecting(int ms) override;
    TRfcommError lastError() const override;
    QString errorString() const;

    std::int64_t write(const std::uint8_t* data, std::int64_t n) override;

    void setDataHandler(DataHandler h) override;
    void setConnectHandler(ConnectHandler h) override;
    void setDisconnectHandler(DisconnectHandler h) override;

    QString description() const override;

    // Takes over a stream socket that is already connected (a descriptor that
    // another component set up, or one end of a socketpair in tests) and runs
    // it as this client's link: state Connected at once, no connect handler.
    // The client owns and closes the descriptor. False when busy or fd < 0.
    bool adoptConnectedSocket(int fd);

    // "00:11:22:33:44:55" for 0x001122334455.
    static QString addressText(std::uint64_t address);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zyl
