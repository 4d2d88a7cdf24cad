#pragma once
// A head on the far end of a byte stream (the master of a pty pair, or one
// end of a socket pair): reads 8-byte command frames, checks their CRC, lets
// a simulator answer them and writes the answer back. A reset frame is
// answered with the boot text and the greeting, as the simulator's restart
// queues them.

#include "link/sendtable.h"
#include "link/simulator.h"

#include <QtCore/QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace zyl::testsupport {

class TScriptedHead {
public:
    using Klucz = std::pair<int, int>;

    // Takes over `fd`: the head's end of the stream (closed by the head).
    explicit TScriptedHead(int fd = -1) : m_fd(fd) {}
    ~TScriptedHead()
    {
        stop();
        breakLink();
    }
    TScriptedHead(const TScriptedHead&) = delete;
    TScriptedHead& operator=(const TScriptedHead&) = delete;

    // A head behind a new pty; slave() is the program's serial device.
    bool openPty()
    {
        const int m = posix_openpt(O_RDWR | O_NOCTTY);
        char name[128] = {};
        if (m < 0 || grantpt(m) != 0 || unlockpt(m) != 0 || ptsname_r(m, name, sizeof name) != 0) {
            if (m >= 0)
                ::close(m);
            return false;
        }
        std::lock_guard lk(m_fdMx);
        m_fd = m;
        m_slave = QString::fromLocal8Bit(name);
        return true;
    }

    bool ok() const { return m_fd >= 0; }
    QString slave() const { return m_slave; }

    // The head hangs up when it receives this frame.
    void breakAt(Klucz k)
    {
        std::lock_guard lk(m_mx);
        m_breakAt = k;
        m_breakSet = true;
    }
    // The head stops answering (the line stays open) when it receives this
    // frame; it still reads and records what comes.
    void fallSilentAt(Klucz k)
    {
        std::lock_guard lk(m_mx);
        m_silentAt = k;
        m_silentSet = true;
    }
    bool silent() const { return m_silent.load(); }
    // The head hangs up now.
    void breakLink()
    {
        std::lock_guard lk(m_fdMx);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    void start()
    {
        m_thread = std::jthread([this](std::stop_token st) { runLoop(st); });
    }
    void stop()
    {
        if (m_thread.joinable()) {
            m_thread.request_stop();
            m_thread.join();
        }
    }

    std::vector<Klucz> receivedBytes() const
    {
        std::lock_guard lk(m_mx);
        return m_odebrane;
    }
    int badFrameCount() const { return m_badFrames.load(); }
    TSimulatorState& stan() { return m_sim.state(); }

private:
    void runLoop(const std::stop_token& st)
    {
        std::vector<std::uint8_t> bufor;
        while (!st.stop_requested()) {
            int fd = -1;
            {
                std::lock_guard lk(m_fdMx);
                fd = m_fd;
            }
            if (fd < 0)
                return;
            pollfd p{fd, POLLIN, 0};
            const int n = ::poll(&p, 1, 10);
            if (n > 0 && !(p.revents & POLLIN)) {
                // No program on the line (a pty's other end closed): poll
                // returns at once, so wait here for it to come back.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            if (n <= 0)
                continue;
            std::uint8_t b[256];
            const ssize_t r = ::read(fd, b, sizeof b);
            if (r <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            bufor.insert(bufor.end(), b, b + r);
            // Resynchronise on the start byte; a command frame is 8 bytes.
            for (;;) {
                while (!bufor.empty() && bufor.front() != 0xAA)
                    bufor.erase(bufor.begin());
                if (bufor.size() < 8)
                    break;
                const std::vector<std::uint8_t> ramka(bufor.begin(), bufor.begin() + 8);
                bufor.erase(bufor.begin(), bufor.begin() + 8);
                if (LiczCrc(std::span<const std::uint8_t>(ramka.data(), ramka.size())) != 0) {
                    ++m_badFrames;
                    continue;
                }
                if (!odpowiedz(fd, ramka))
                    return;
            }
        }
    }

    bool odpowiedz(int fd, const std::vector<std::uint8_t>& ramka)
    {
        const Klucz k{ramka[1], ramka[2]};
        {
            std::lock_guard lk(m_mx);
            m_odebrane.push_back(k);
            if (m_breakSet && m_breakAt == k) {
                breakLink();
                return false;
            }
            if (m_silentSet && m_silentAt == k)
                m_silent = true;
        }
        if (m_silent.load())
            return true;
        m_sim.write(ramka.data(), std::int64_t(ramka.size()));
        if (k == Klucz(TargetSYS, 82))
            m_sim.SymulujWyslijRamke(0, 0, TSymulator::RamkaPowitalna);
        const std::vector<std::uint8_t> out = m_sim.takeQueued();
        return out.empty() || ::write(fd, out.data(), out.size()) == ssize_t(out.size());
    }

    int m_fd = -1;
    QString m_slave;
    TSymulator m_sim;
    mutable std::mutex m_mx;
    std::mutex m_fdMx;
    std::vector<Klucz> m_odebrane;
    Klucz m_breakAt{};
    bool m_breakSet = false;
    Klucz m_silentAt{};
    bool m_silentSet = false;
    std::atomic<bool> m_silent{false};
    std::atomic<int> m_badFrames{0};
    std::jthread m_thread;
};

} // namespace zyl::testsupport
