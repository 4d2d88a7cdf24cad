#pragma once
// A scripted angular test device for link and service tests: a pty behind a
// made-up sysfs tree as the kernel's ftdi_sio driver shows its ports, so our
// D2XX layer finds it by its description and opens its tty. The far side
// answers A7 07 with two measured-value frames and A7 02 with the 256 frames
// of the profile asked for, records every command, and can be unplugged.

#include "platform/ftdi/d2xx.h"
#include "tests/support/pty.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace zyl::testsupport {

// A sysfs tree holding ftdi_sio ports; each port's /dev node links to a pty.
class AngularSysfs {
public:
    explicit AngularSysfs(const std::filesystem::path& root) : m_root(root)
    {
        namespace fs = std::filesystem;
        fs::create_directories(m_root / "bus/usb-serial/devices");
        fs::create_directories(m_root / "bus/usb-serial/drivers/ftdi_sio");
        fs::create_directories(m_root / "dev");
    }

    void add(int tty, const std::string& product, const std::string& node)
    {
        namespace fs = std::filesystem;
        const std::string devName = "1-" + std::to_string(10 + tty);
        const fs::path dev = m_root / "devices/usb1" / devName;
        const fs::path iface = dev / (devName + ":1.0");
        const std::string name = "ttyUSB" + std::to_string(tty);
        const fs::path ttyDir = iface / name;
        fs::create_directories(ttyDir);
        put(dev / "idVendor", "0403");
        put(dev / "idProduct", "6001");
        put(dev / "busnum", "1");
        put(dev / "devnum", std::to_string(10 + tty));
        put(dev / "bNumInterfaces", " 1");
        put(dev / "product", product);
        put(dev / "serial", "TV" + std::to_string(tty));
        put(iface / "bInterfaceNumber", "00");
        put(ttyDir / "latency_timer", "16");
        fs::create_directory_symlink(m_root / "bus/usb-serial/drivers/ftdi_sio", ttyDir / "driver");
        fs::create_directory_symlink(ttyDir, m_root / "bus/usb-serial/devices" / name);
        fs::create_symlink(node, m_root / "dev" / name);
    }

    TD2xxEnvironment environment() const
    {
        return {QString::fromStdString(m_root.string()), QString::fromStdString((m_root / "dev").string()), false};
    }

private:
    static void put(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text << '\n'; }
    std::filesystem::path m_root;
};

// Little-endian 12-byte frame.
inline std::vector<std::uint8_t> angularFrame(std::uint8_t target, std::uint8_t id, std::uint8_t chart,
                                              std::array<std::uint16_t, 4> w)
{
    std::vector<std::uint8_t> f{0xA7, target, id, chart};
    for (std::uint16_t v : w) {
        f.push_back(std::uint8_t(v & 0xFF));
        f.push_back(std::uint8_t(v >> 8));
    }
    return f;
}

class ScriptedAngularDevice {
public:
    using Frame = std::vector<std::uint8_t>;

    // Value words of the two measured-value frames.
    std::array<std::uint16_t, 4> pair0{12, 500, 3, 1000};   // 12.5, 4.0
    std::array<std::uint16_t, 4> pair1{100, 0, 2, 250};     // 100.0, 2.25
    // Sample i of profile c.
    static std::uint16_t sample(int chart, int i) { return std::uint16_t(chart * 2000 + i); }

    ScriptedAngularDevice() { m_thread = std::thread([this] { run(); }); }
    ~ScriptedAngularDevice() { unplug(); }
    ScriptedAngularDevice(const ScriptedAngularDevice&) = delete;
    ScriptedAngularDevice& operator=(const ScriptedAngularDevice&) = delete;

    bool ok() const { return m_pty.ok(); }
    std::string slavePath() const { return m_pty.slavePath(); }

    // Commands received so far, as whole frames.
    std::vector<Frame> commands() const
    {
        std::lock_guard lk(m_mx);
        return m_commands;
    }
    std::size_t commandCount() const
    {
        std::lock_guard lk(m_mx);
        return m_commands.size();
    }
    // Sends raw bytes to the host.
    bool send(const Frame& b) { return m_pty.send(b); }

    // The cable is pulled: the far side goes away.
    void unplug()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        m_pty.closeMaster();
    }

private:
    void run()
    {
        std::vector<std::uint8_t> in;
        while (!m_stop) {
            pollfd p{m_pty.master(), POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0 || !(p.revents & POLLIN))
                continue;
            std::uint8_t buf[256];
            const ssize_t r = ::read(m_pty.master(), buf, sizeof buf);
            if (r <= 0)
                continue;
            in.insert(in.end(), buf, buf + r);
            std::size_t i = 0;
            while (in.size() - i >= 12) {
                if (in[i] != 0xA7) {
                    ++i;
                    continue;
                }
                Frame f(in.begin() + std::ptrdiff_t(i), in.begin() + std::ptrdiff_t(i + 12));
                i += 12;
                answer(f);
            }
            in.erase(in.begin(), in.begin() + std::ptrdiff_t(i));
        }
    }

    void answer(const Frame& f)
    {
        {
            std::lock_guard lk(m_mx);
            m_commands.push_back(f);
        }
        Frame out;
        if (f[1] == 7) {
            for (auto&& part : {angularFrame(8, 0, 0, pair0), angularFrame(8, 1, 0, pair1)})
                out.insert(out.end(), part.begin(), part.end());
        } else if (f[1] == 2) {
            const int chart = f[3];
            for (int id = 0; id < 256; ++id) {
                const auto part = angularFrame(3, std::uint8_t(id), std::uint8_t(chart),
                                               {sample(chart, id * 4), sample(chart, id * 4 + 1),
                                                sample(chart, id * 4 + 2), sample(chart, id * 4 + 3)});
                out.insert(out.end(), part.begin(), part.end());
            }
        }
        if (!out.empty())
            m_pty.send(out);
    }

    PtyPair m_pty;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mx;
    std::vector<Frame> m_commands;
    std::thread m_thread;
};

} // namespace zyl::testsupport
