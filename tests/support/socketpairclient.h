#pragma once
// The real RFCOMM client with an already connected socket (one end of a
// socket pair, the other end being the device) in place of a radio link.
// A test says in its own connect() which address reaches which socket and
// hands that socket to adopt() (or its own end to adoptOwn()); everything
// else goes to the real client.

#include "platform/bluetooth/rfcommclient.h"

#include <cstdint>
#include <utility>

#include <unistd.h>

namespace zyl::testsupport {

class TSocketPairClientBase : public IRfcommClient {
public:
    TSocketPairClientBase() = default;
    // `fd`: the client's own end, closed here unless a connect took it.
    explicit TSocketPairClientBase(int fd) : m_own(fd) {}
    ~TSocketPairClientBase() override
    {
        if (m_own >= 0)
            ::close(m_own);
    }

    void setAddress(std::uint64_t device) override { m_in.setAddress(device); }
    std::uint64_t address() const override { return m_in.address(); }
    void setChannel(int channel) override { m_in.setChannel(channel); }
    int channel() const override { return m_in.channel(); }
    void setTimeout(int ms) override { m_in.setTimeout(ms); }
    int timeout() const override { return m_in.timeout(); }
    void disconnect() override { m_in.disconnect(); }
    TRfcommState state() const override { return m_in.state(); }
    TRfcommState waitWhileConnecting(int ms) override { return m_in.waitWhileConnecting(ms); }
    TRfcommError lastError() const override { return m_in.lastError(); }
    std::int64_t write(const std::uint8_t* data, std::int64_t n) override { return m_in.write(data, n); }
    void setDataHandler(DataHandler h) override { m_in.setDataHandler(std::move(h)); }
    void setConnectHandler(ConnectHandler h) override { m_in.setConnectHandler(std::move(h)); }
    void setDisconnectHandler(DisconnectHandler h) override { m_in.setDisconnectHandler(std::move(h)); }

protected:
    // The real client takes `fd` as its link and owns it from then on; false
    // when it is busy or fd < 0.
    bool adopt(int fd) { return m_in.adoptConnectedSocket(fd); }
    // The client's own end as its link, once.
    bool adoptOwn()
    {
        if (m_own < 0 || !adopt(m_own))
            return false;
        m_own = -1;
        return true;
    }

private:
    TRfcommClient m_in;
    int m_own = -1;
};

} // namespace zyl::testsupport
