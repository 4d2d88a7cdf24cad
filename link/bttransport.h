#pragma once
// A byte link over a Bluetooth RFCOMM client. Whatever the client receives is
// appended to a receive ring (TBtRing) on the client's thread, with no flow
// control; read() takes it from there. A reader that falls more than
// TBtRing::MaxBacklog bytes behind loses the backlog (read() returns 0 once
// and skips() counts it) and goes on with what comes next.

#include "link/btring.h"
#include "link/transport.h"
#include "platform/bluetooth/rfcommclient.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace zyl {

class TBtTransport final : public IByteTransport {
public:
    explicit TBtTransport(std::unique_ptr<IRfcommClient> client);
    ~TBtTransport() override;
    TBtTransport(const TBtTransport&) = delete;
    TBtTransport& operator=(const TBtTransport&) = delete;

    // The local radio open() connects through (0: the system's choice).
    void setRadio(std::uint64_t radio) { m_radio = radio; }

    // Reading starts at what arrives from now on. A connected client is taken
    // as it is; otherwise a connect is started (or one running is joined) and
    // awaited for at most the client's time-out.
    bool open() override;
    void close() override;
    bool isOpen() const override;
    // The client's own result; -1 while the link is not up.
    std::int64_t write(const std::uint8_t* data, std::int64_t n) override;
    std::int64_t bytesAvailable() override;
    // What the ring holds for us, in order; 0 when nothing came (or a backlog
    // was just dropped); -1 once the link is down and everything was read.
    std::int64_t read(std::uint8_t* buf, std::int64_t maxLen) override;
    // rx drops what was received and not read; nothing waits to be sent, the
    // client writes straight to the link.
    bool purge(bool rx, bool tx) override;
    QString description() const override;

    IRfcommClient& client() { return *m_client; }
    const TBtRing& ring() const { return m_ring; }
    std::uint64_t skips() const { return m_ring.skips(); }

    // Called on the client's thread after each received chunk went into the
    // ring, with its size (the connect logic waits for the head's first answer
    // this way). Must be quick.
    void setReceiveObserver(std::function<void(std::int64_t size)> observer);

private:
    void received(const std::uint8_t* data, std::int64_t n);

    std::unique_ptr<IRfcommClient> m_client;
    TBtRing m_ring;
    std::uint64_t m_radio = 0;

    std::mutex m_readMx;  // the cursor: read() against open() and purge()
    TBtRing::Cursor m_cursor;

    std::mutex m_observerMx;
    std::function<void(std::int64_t)> m_observer;
};

} // namespace zyl
