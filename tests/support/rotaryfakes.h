#pragma once
// Fakes for the rotary device's link: a scripted physical layer whose state
// (what was written, what the device sends, failures to inject) outlives each
// layer the connection makes, and helpers to build and split frames.

#include "link/rotary/rotaryconnection.h"
#include "link/rotary/rotaryframe.h"
#include "link/rotary/rotaryphy.h"
#include "tests/support/threadstate.h"

#include <QtCore/QCoreApplication>

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zyl::testsupport {

// The CRC written out bit by bit, independent of the program's table.
inline std::uint8_t crc8Bitwise(const std::uint8_t* p, std::size_t n)
{
    std::uint8_t crc = 0xFF;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80) ? std::uint8_t((crc << 1) ^ 0x31) : std::uint8_t(crc << 1);
    }
    return crc;
}

// A device frame as the device would send it: type, command, data from byte 3.
inline std::vector<std::uint8_t> deviceFrame(std::uint8_t typ, std::uint8_t rozkaz,
                                             std::vector<std::uint8_t> dane = {})
{
    std::vector<std::uint8_t> f(16, 0);
    f[0] = 0xAA;
    f[1] = typ;
    f[2] = rozkaz;
    for (std::size_t i = 0; i < dane.size() && i < 12; ++i)
        f[3 + i] = dane[i];
    f[15] = crc8Bitwise(f.data(), 15);
    return f;
}

inline std::vector<std::uint8_t> le32(std::int32_t v)
{
    const auto u = std::uint32_t(v);
    return {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
}

// A position frame (command 1, 2 or 6): angle in arcseconds, battery at byte 13.
inline std::vector<std::uint8_t> positionFrame(std::uint8_t rozkaz, double arcsec, std::uint8_t battery = 0,
                                               std::int32_t gyroZ = 0)
{
    std::vector<std::uint8_t> d(11, 0);
    const auto a = le32(std::int32_t(arcsec * 10.0));
    std::copy(a.begin(), a.end(), d.begin());
    const auto g = le32(gyroZ);
    std::copy(g.begin(), g.end(), d.begin() + 4);
    d[10] = battery;  // byte 13 of the frame
    return deviceFrame(0xC1, rozkaz, d);
}

// What the layers of one test share: the wire in both directions and the
// faults to inject.
struct TFakeRotaryWire {
    std::mutex mx;
    std::condition_variable cv;
    std::vector<std::uint8_t> written;  // host -> device, in order
    std::deque<std::uint8_t> incoming;  // device -> host, not read yet
    rotary::TDevices_ID_List devices;   // what a search finds
    std::atomic<bool> up{false};
    std::atomic<bool> connectFails{false};
    std::atomic<int> throwOnCount{0};   // the next n data counts throw
    std::atomic<int> throwOnWrite{0};   // the next n writes throw
    std::atomic<int> layersMade{0};
    std::atomic<int> connects{0};
    std::atomic<int> disconnects{0};
    std::function<void()> dataArrived;  // of the live layer
    // The kernel's ids of the threads that last looked for data and wrote
    // (the connection's reader and sender), so a test can see them asleep.
    std::atomic<pid_t> readerTid{0};
    std::atomic<pid_t> writerTid{0};

    // The device sends bytes.
    void deliver(const std::vector<std::uint8_t>& bytes)
    {
        // Under the lock, so that the layer cannot go meanwhile.
        std::lock_guard lk(mx);
        incoming.insert(incoming.end(), bytes.begin(), bytes.end());
        if (dataArrived)
            dataArrived();
    }

    std::vector<std::uint8_t> writtenBytes()
    {
        std::lock_guard lk(mx);
        return written;
    }

    void clearWritten()
    {
        std::lock_guard lk(mx);
        written.clear();
    }

    // Waits (real time) until at least n bytes were written.
    bool waitWritten(std::size_t n, std::chrono::milliseconds limit = std::chrono::milliseconds(60000))
    {
        std::unique_lock lk(mx);
        return cv.wait_for(lk, limit, [&] { return written.size() >= n; });
    }
};

class TFakeRotaryLayer final : public rotary::TPhyLayer {
public:
    explicit TFakeRotaryLayer(std::shared_ptr<TFakeRotaryWire> wire) : m_wire(std::move(wire))
    {
        m_wire->layersMade.fetch_add(1);
    }
    ~TFakeRotaryLayer() override
    {
        std::lock_guard lk(m_wire->mx);
        m_wire->dataArrived = nullptr;
    }

    bool IO_EnumDevices(rotary::TDevices_ID_List& list) override
    {
        std::lock_guard lk(m_wire->mx);
        list.insert(list.end(), m_wire->devices.begin(), m_wire->devices.end());
        return false;
    }
    bool IO_Connect(const rotary::TDevice_ID&) override
    {
        m_wire->connects.fetch_add(1);
        if (m_wire->connectFails.load())
            return true;
        {
            std::lock_guard lk(m_wire->mx);
            m_wire->dataArrived = [this] { dataArrived(); };
        }
        m_wire->up.store(true);
        return false;
    }
    bool IO_Disconnect() override
    {
        m_wire->disconnects.fetch_add(1);
        m_wire->up.store(false);
        return false;
    }
    bool IO_Reset() override { return false; }
    bool IO_Write(const std::uint8_t* data, int size) override
    {
        int left = m_wire->throwOnWrite.load();
        while (left > 0)
            if (m_wire->throwOnWrite.compare_exchange_weak(left, left - 1))
                throw std::runtime_error("injected write failure");
        m_wire->writerTid.store(threadId());
        if (!m_wire->up.load())
            return true;
        {
            std::lock_guard lk(m_wire->mx);
            m_wire->written.insert(m_wire->written.end(), data, data + size);
        }
        m_wire->cv.notify_all();
        return false;
    }
    bool IO_Read(std::uint8_t* buf, int size, int& read) override
    {
        std::lock_guard lk(m_wire->mx);
        read = 0;
        while (read < size && !m_wire->incoming.empty()) {
            buf[read++] = m_wire->incoming.front();
            m_wire->incoming.pop_front();
        }
        return false;
    }
    bool IO_GetReadDataCount(int& count) override
    {
        count = 0;
        int left = m_wire->throwOnCount.load();
        while (left > 0)
            if (m_wire->throwOnCount.compare_exchange_weak(left, left - 1))
                throw std::runtime_error("injected layer failure");
        m_wire->readerTid.store(threadId());
        if (!m_wire->up.load())
            return true;
        std::lock_guard lk(m_wire->mx);
        count = int(m_wire->incoming.size());
        return false;
    }
    QString IO_GetDriverVersion() override { return {}; }

private:
    std::shared_ptr<TFakeRotaryWire> m_wire;
};

inline rotary::TConnection::TLayerFactory fakeLayerFactory(std::shared_ptr<TFakeRotaryWire> wire)
{
    return [wire]() -> std::unique_ptr<rotary::TPhyLayer> { return std::make_unique<TFakeRotaryLayer>(wire); };
}

inline rotary::TDevice_ID rotaryDevice(const QString& name, std::uint64_t address = 0x0011223344C1ull,
                                       std::uint64_t radio = 0x00A0B0C0D0E0ull)
{
    rotary::TDevice_ID d;
    d.Fconnection_type = rotary::_bt;
    d.Ffull_name = name;
    d.Fserial_number = rotary::TPhyLayer::GetSerialNumber(name);
    d.Fbt_radio = radio;
    d.Fbt_address = address;
    return d;
}

// Cuts a byte stream into 16-byte frames; false when its length is not a
// multiple of 16.
inline bool splitFrames(const std::vector<std::uint8_t>& bytes, std::vector<std::vector<std::uint8_t>>& out)
{
    out.clear();
    if (bytes.size() % 16 != 0)
        return false;
    for (std::size_t i = 0; i < bytes.size(); i += 16)
        out.emplace_back(bytes.begin() + std::ptrdiff_t(i), bytes.begin() + std::ptrdiff_t(i + 16));
    return true;
}

// Turns the event loop until `pred` holds; false when `ms` pass first. The
// bound is generous: a loaded machine may run the threads seconds late.
template <class Pred>
bool eventually(Pred pred, int ms = 10000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Turns the event loop for `ms`.
inline void pumpFor(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace zyl::testsupport
