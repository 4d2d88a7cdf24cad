#include "link/usbdevice.h"
#include "link/log.h"

#include "core/global.h"
#include "link/simulator.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <set>

namespace zyl {

namespace {

constexpr std::uint32_t kSimulatedVersion = 12345678;

// The program's simulator behind the interface.
class TProgramSimulator final : public ISimulatedHead {
public:
    std::int64_t write(const std::uint8_t* data, std::int64_t n) override { return Symulator().write(data, n); }
    std::int64_t queueStatus() override { return Symulator().queueStatus(); }
    std::int64_t read(std::uint8_t* buf, std::int64_t maxLen) override { return Symulator().read(buf, maxLen); }
    void clearQueue() override { Symulator().clearQueue(); }
    bool waitForReplies(int timeoutMs, const std::stop_token& st) override
    {
        return Symulator().waitForReplies(timeoutMs, st);
    }
    void stop() override { Symulator().stop(); }
};

struct TSimState {
    std::mutex mx;
    std::shared_ptr<ISimulatedHead> head;
    std::set<std::uint32_t> open;  // simulated handles not closed yet
    std::uint32_t next = FT_MAX_HANDLE + 1;
};

TSimState& sim()
{
    static TSimState* s = new TSimState;  // outlives every static user
    return *s;
}

std::shared_ptr<ISimulatedHead> simulator()
{
    std::lock_guard lk(sim().mx);
    if (!sim().head)
        sim().head = std::make_shared<TProgramSimulator>();
    return sim().head;
}

std::uint32_t newSimHandle()
{
    std::lock_guard lk(sim().mx);
    std::uint32_t h = sim().next;
    while (sim().open.count(h))
        h = h == UINT32_MAX ? FT_MAX_HANDLE + 1 : h + 1;
    sim().next = h == UINT32_MAX ? FT_MAX_HANDLE + 1 : h + 1;
    sim().open.insert(h);
    return h;
}

bool simHandleOpen(std::uint32_t h)
{
    std::lock_guard lk(sim().mx);
    return sim().open.count(h) != 0;
}

void forgetSimHandle(std::uint32_t h)
{
    std::lock_guard lk(sim().mx);
    sim().open.erase(h);
}

bool simulation()
{
    return Is_Symulacja.load();
}

// Runs f and turns any exception into `fallback`.
template <class T, class F>
T guarded(T fallback, F f)
{
    try {
        return f();
    } catch (const std::exception& e) {
        logCaught(zylLinkTransport(), "a USB device call", e);
        return fallback;
    } catch (...) {
        logCaught(zylLinkTransport(), "a USB device call");
        return fallback;
    }
}

std::uint32_t clampU32(std::int64_t v)
{
    return std::uint32_t(std::clamp<std::int64_t>(v, 0, UINT32_MAX));
}

} // namespace

void SetSimulatedHead(std::shared_ptr<ISimulatedHead> head)
{
    std::lock_guard lk(sim().mx);
    sim().head = std::move(head);
}

std::shared_ptr<ISimulatedHead> SimulatedHead()
{
    return simulator();
}

QString UsbDeviceName(const FT_Device_List_Info_Node& node)
{
    const auto len = std::find(std::begin(node.Name), std::end(node.Name), '\0') - std::begin(node.Name);
    return QString::fromUtf8(node.Name, len);
}

bool IsSimulatedUsbHandle(std::uint32_t handle)
{
    return handle > FT_MAX_HANDLE;
}

bool CreateUSBDeviceInfoList(std::uint32_t& count)
{
    count = 0;
    return guarded(false, [&] {
        if (simulation()) {
            const auto s = simulator();
            s->stop();
            s->clearQueue();
            count = 1;
            return true;
        }
        std::uint32_t n = 0;
        if (FT_CreateDeviceInfoList(&n) != FT_OK)
            return false;
        count = n;
        return true;
    });
}

int GetUSBDeviceInfoList(TUsbDeviceTable& table)
{
    table.fill(FT_Device_List_Info_Node{});
    return guarded(0, [&] {
        if (simulation()) {
            std::memcpy(table[0].Name, "ZYL", 4);
            return 1;
        }
        std::uint32_t n = 0;
        if (FT_GetDeviceInfoList(table.data(), std::uint32_t(table.size()), &n) != FT_OK)
            return 0;
        return int(n);
    });
}

bool OpenUSBDeviceName(std::uint32_t& handle, const QString& description)
{
    handle = 0;
    return guarded(false, [&] {
        if (simulation()) {
            handle = newSimHandle();
            return true;
        }
        FT_HANDLE h = 0;
        if (FT_OpenEx(description.toUtf8().constData(), FT_OPEN_BY_DESCRIPTION, &h) != FT_OK)
            return false;
        handle = h;
        return true;
    });
}

bool CloseUSBDevice(std::uint32_t handle)
{
    return guarded(false, [&] {
        bool ok = true;
        if (IsSimulatedUsbHandle(handle))
            forgetSimHandle(handle);
        else if (handle != 0 || !simulation())
            ok = FT_Close(handle) == FT_OK;
        simulator()->stop();
        // In simulation closing always succeeds.
        return ok || simulation() || IsSimulatedUsbHandle(handle);
    });
}

bool CycleUSBPort(std::uint32_t handle)
{
    return guarded(false, [&] {
        if (IsSimulatedUsbHandle(handle))
            return simHandleOpen(handle);
        return FT_CyclePort(handle) == FT_OK;
    });
}

bool PurgeUSBDevice(std::uint32_t handle, std::uint32_t mask)
{
    return guarded(false, [&] {
        if (IsSimulatedUsbHandle(handle))
            return simHandleOpen(handle);
        return FT_Purge(handle, mask) == FT_OK;
    });
}

bool SetUSBDeviceBaudRate(std::uint32_t handle, std::uint32_t baud)
{
    return guarded(false, [&] {
        if (IsSimulatedUsbHandle(handle))
            return simHandleOpen(handle);
        return FT_SetBaudRate(handle, baud) == FT_OK;
    });
}

bool SetUSBDeviceDataCharacteristics(std::uint32_t handle, std::uint8_t wordLength, std::uint8_t stopBits,
                                     std::uint8_t parity)
{
    return guarded(false, [&] {
        if (IsSimulatedUsbHandle(handle))
            return simHandleOpen(handle);
        return FT_SetDataCharacteristics(handle, wordLength, stopBits, parity) == FT_OK;
    });
}

bool SetUSBDeviceTimeOuts(std::uint32_t handle, std::uint32_t readMs, std::uint32_t writeMs)
{
    return guarded(false, [&] {
        if (IsSimulatedUsbHandle(handle))
            return simHandleOpen(handle);
        return FT_SetTimeouts(handle, readMs, writeMs) == FT_OK;
    });
}

bool SetUSBDeviceBuffers(std::uint32_t handle, std::uint32_t n)
{
    return SetUSBDeviceTimeOuts(handle, n, 0);
}

bool SetUSBDeviceLatencyTimer(std::uint32_t handle, std::uint8_t ms)
{
    return guarded(false, [&] {
        if (IsSimulatedUsbHandle(handle))
            return simHandleOpen(handle);
        return FT_SetLatencyTimer(handle, ms) == FT_OK;
    });
}

std::int32_t GetUSBDeviceQueueStatus(std::uint32_t handle)
{
    return guarded(std::int32_t(0), [&]() -> std::int32_t {
        if (IsSimulatedUsbHandle(handle)) {
            if (!simHandleOpen(handle))
                return 0;
            const std::int64_t n = simulator()->queueStatus();
            return n <= 0 ? -1 : std::int32_t(std::min<std::int64_t>(n, INT32_MAX));
        }
        std::uint32_t n = 0;
        if (FT_GetQueueStatus(handle, &n) != FT_OK)
            return 0;
        return std::int32_t(std::min<std::uint32_t>(n, INT32_MAX));
    });
}

std::uint32_t GetUSBLibraryVersion()
{
    return guarded(std::uint32_t(0), [] {
        if (simulation())
            return kSimulatedVersion;
        std::uint32_t v = 0;
        return FT_GetLibraryVersion(&v) == FT_OK ? v : 0u;
    });
}

std::uint32_t WriteUSBDevice(std::uint32_t handle, const void* buffer, std::uint32_t count)
{
    if (!buffer || count == 0)
        return 0;
    return guarded(std::uint32_t(0), [&]() -> std::uint32_t {
        if (IsSimulatedUsbHandle(handle)) {
            if (!simHandleOpen(handle))
                return 0;
            return clampU32(simulator()->write(static_cast<const std::uint8_t*>(buffer), count));
        }
        std::uint32_t written = 0;
        if (FT_Write(handle, buffer, count, &written) != FT_OK)
            return 0;
        return written;
    });
}

std::uint32_t ReadUSBDevice(std::uint32_t handle, void* buffer, std::uint32_t count)
{
    if (!buffer || count == 0)
        return 0;
    return guarded(std::uint32_t(0), [&]() -> std::uint32_t {
        if (IsSimulatedUsbHandle(handle)) {
            if (!simHandleOpen(handle))
                return 0;
            // Never more than the caller's buffer holds.
            return std::min(count, clampU32(simulator()->read(static_cast<std::uint8_t*>(buffer), count)));
        }
        std::uint32_t got = 0;
        if (FT_Read(handle, buffer, count, &got) != FT_OK)
            return 0;
        return got;
    });
}

// ---------------------------------------------------------------- TUsbTransport

TUsbLinkSettings HeadUsbSettings(const QString& description)
{
    TUsbLinkSettings s;
    s.baudRate = description.contains(QLatin1String("ZYL")) ? 3000000 : 57600;
    return s;
}

TUsbTransport::TUsbTransport(QString description, TUsbLinkSettings settings)
    : m_description(std::move(description)), m_settings(settings)
{
}

TUsbTransport::TUsbTransport(QString description)
    : TUsbTransport(description, HeadUsbSettings(description))
{
}

TUsbTransport::~TUsbTransport()
{
    close();
}

bool TUsbTransport::open()
{
    close();
    return guarded(false, [&] {
        std::uint32_t h = 0;
        if (!OpenUSBDeviceName(h, m_description))
            return false;
        const TUsbLinkSettings& s = m_settings;
        const bool ok = SetUSBDeviceBaudRate(h, s.baudRate)
                        && SetUSBDeviceDataCharacteristics(h, s.wordLength, s.stopBits, s.parity)
                        && SetUSBDeviceTimeOuts(h, s.readTimeoutMs, s.writeTimeoutMs)
                        && (s.buffers == 0 || SetUSBDeviceBuffers(h, s.buffers))
                        && SetUSBDeviceLatencyTimer(h, s.latencyMs);
        if (!ok) {
            CloseUSBDevice(h);
            return false;
        }
        m_handle = h;
        return true;
    });
}

void TUsbTransport::close()
{
    const std::uint32_t h = m_handle.exchange(0);
    if (h != 0)
        CloseUSBDevice(h);
}

std::int64_t TUsbTransport::write(const std::uint8_t* data, std::int64_t n)
{
    if (n < 0 || (n > 0 && !data))
        return -1;
    const std::uint32_t h = m_handle.load();
    if (h == 0)
        return -1;
    if (n == 0)
        return 0;
    std::int64_t done = 0;
    while (done < n) {
        const auto chunk = std::uint32_t(std::min<std::int64_t>(n - done, 1 << 20));
        const std::uint32_t w = WriteUSBDevice(h, data + done, chunk);
        done += w;
        if (w < chunk)
            break;
    }
    return done > 0 ? done : -1;
}

std::int64_t TUsbTransport::bytesAvailable()
{
    const std::uint32_t h = m_handle.load();
    if (h == 0)
        return 0;
    return std::max<std::int32_t>(0, GetUSBDeviceQueueStatus(h));
}

std::int64_t TUsbTransport::read(std::uint8_t* buf, std::int64_t maxLen)
{
    if (maxLen < 0 || (maxLen > 0 && !buf))
        return -1;
    const std::uint32_t h = m_handle.load();
    if (h == 0)
        return -1;
    if (maxLen == 0)
        return 0;
    const auto want = std::uint32_t(std::min<std::int64_t>(maxLen, UINT32_MAX));
    if (IsSimulatedUsbHandle(h))
        return simHandleOpen(h) ? std::int64_t(ReadUSBDevice(h, buf, want)) : -1;
    std::uint32_t got = 0;
    if (FT_ReadAvailable(h, buf, want, &got) != FT_OK)
        return -1;
    return got;
}

bool TUsbTransport::waitForInput(int timeoutMs, const std::stop_token& st)
{
    const std::uint32_t h = m_handle.load();
    if (h == 0 || !IsSimulatedUsbHandle(h) || !simHandleOpen(h))
        return false;
    return guarded(false, [&] { return simulator()->waitForReplies(timeoutMs, st); });
}

bool TUsbTransport::purge(bool rx, bool tx)
{
    const std::uint32_t h = m_handle.load();
    if (h == 0)
        return false;
    const std::uint32_t mask = (rx ? FT_PURGE_RX : 0u) | (tx ? FT_PURGE_TX : 0u);
    return mask == 0 || PurgeUSBDevice(h, mask);
}

} // namespace zyl
