#pragma once
// A pseudo-terminal pair for link tests: the code under test opens the slave
// as its serial port, the test plays the far side on the master.

#include <QtCore/QString>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace zyl::testsupport {

class PtyPair {
public:
    using Bytes = std::vector<std::uint8_t>;

    PtyPair()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        char name[128] = {};
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0
            && ptsname_r(m_master, name, sizeof name) == 0)
            m_slave = name;
    }
    ~PtyPair() { closeMaster(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return m_master >= 0 && !m_slave.empty(); }
    const std::string& slavePath() const { return m_slave; }
    QString slave() const { return QString::fromStdString(m_slave); }
    int master() const { return m_master; }

    // Writes all bytes to the slave's reader; false when that failed.
    bool send(const Bytes& b) const
    {
        return ::write(m_master, b.data(), b.size()) == ssize_t(b.size());
    }

    // What the far side receives within timeoutMs, up to n bytes.
    Bytes receive(std::size_t n, int timeoutMs) const
    {
        using Clock = std::chrono::steady_clock;
        Bytes out;
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < n) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd p{m_master, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, int(left)) <= 0 || !(p.revents & POLLIN))
                break;
            std::uint8_t buf[512];
            const ssize_t r = ::read(m_master, buf, std::min(sizeof buf, n - out.size()));
            if (r <= 0)
                break;
            out.insert(out.end(), buf, buf + r);
        }
        return out;
    }

    // The line settings the slave's user set (the master sees them).
    termios lineSettings() const
    {
        termios t{};
        tcgetattr(m_master, &t);
        return t;
    }

    // The far side hangs up.
    void closeMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    std::string m_slave;
};

// Polls f until it holds or timeoutMs pass.
template <class F>
bool waitUntil(F f, int timeoutMs = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!f()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace zyl::testsupport
