/*
 * Implements the FT_ calls over two back ends: ports the kernel's ftdi_sio driver holds as ttys,
 * and interfaces opened directly through libftdi1. A scan merges both into one sorted list;
 * FT_OpenEx scans afresh, opens the first match it can and keeps it in a registry under a numeric
 * handle. Later calls turn the handle back into a shared device object and run on it, with
 * exceptions turned into status codes. The registry, the cached list and the environment have a
 * mutex each. A directly opened device also runs a reader thread, which fills the queue that reads
 * are served from.
 */
#include "platform/ftdi/d2xx.h"
#include "platform/log.h"

#include "platform/ftdi/ttyport.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace zyl {

namespace {

constexpr std::uint16_t kFtdiVendor = 0x0403;
// One background USB read waits at most this long; it bounds how long a
// close waits for the reader thread (the chip answers every latency period).
constexpr int kUsbReadSliceMs = 1000;
// 4 << 20 is 4,194,304 bytes. Once the queue holds that many, the reader drops newly arrived bytes
// and keeps the older ones.
constexpr std::size_t kRxLimit = std::size_t(4) << 20;
// The reader thread's buffer has this size too.
constexpr std::uint32_t kUsbWriteChunk = 4096;
constexpr int kNameBytes = 63;    // Name[64] with its terminator
constexpr int kSerialBytes = 15;  // Serial_Number[16]

// ------------------------------------------------------------------ scan

struct TDeviceEntry {
    // Chooses the back end: set for a port the kernel driver holds, clear for one opened through
    // libftdi.
    bool tty = false;
    int bus = 0;
    int address = 0;
    int iface = 0;
    // Above 1, scanAll adds a port letter to the description and the serial.
    int interfaces = 1;
    std::uint16_t vid = 0;
    std::uint16_t pid = 0;
    QByteArray description;  // UTF-8, cut to the list entry's size
    QByteArray serial;
    QString node;         // tty: the device node
    QString latencyFile;  // tty: the driver's latency_timer attribute
    // Stays -1 for entries without a tty; otherwise it breaks ties in the sort.
    int ttyNumber = -1;

    // Identity of a port between scans: FT_OpenEx stores it in the opened device, and handleOfKey
    // compares it to tell whether a freshly scanned entry is already open. The prefixes keep the
    // two kinds apart. A USB device that gets a new address after replugging also gets a new key.
    std::string key() const
    {
        if (tty)
            return "tty:" + node.toStdString();
        return "usb:" + std::to_string(bus) + ':' + std::to_string(address) + ':' + std::to_string(iface);
    }
    // Packs bus, address and interface into one number: bus 1, address 5, interface 1 gives
    // 0x00010501. An unknown bus gives 0.
    std::uint32_t locId() const
    {
        if (bus <= 0)
            return 0;
        return (std::uint32_t(bus & 0xFFFF) << 16) | (std::uint32_t(address & 0xFF) << 8)
               | std::uint32_t(iface & 0xFF);
    }
};

// Cuts UTF-8 text to at most maxBytes without splitting a character.
QByteArray cutUtf8(const QByteArray& s, int maxBytes)
{
    if (s.size() <= maxBytes)
        return s;
    // Steps back while the first byte to be dropped is a continuation byte (10xxxxxx). With
    // maxBytes 2, the three bytes of "Aé" would be cut before 0xA9, so n falls to 1 and "A"
    // remains.
    int n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return s.left(n);
}

// An attribute that is missing or unreadable gives an empty array, the same as one without
// content. Trimming removes the newline sysfs puts at the end.
QByteArray readAttr(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(4096).trimmed();
}

// Falls back for a missing file as well as for text that is no number, since toInt reports both
// through ok.
int readInt(const QString& path, int base, int fallback)
{
    bool ok = false;
    const int v = QString::fromLatin1(readAttr(path)).toInt(&ok, base);
    return ok ? v : fallback;
}

// Kernel tty nodes of the ftdi_sio driver.
std::vector<TDeviceEntry> scanTtys(const TD2xxEnvironment& env)
{
    std::vector<TDeviceEntry> out;
    // The usb-serial bus lists the ports of other converter drivers too, hence the driver check in
    // the loop.
    const QDir dir(env.sysfsRoot + QStringLiteral("/bus/usb-serial/devices"));
    const QStringList names = dir.entryList({QStringLiteral("ttyUSB*")},
                                            QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString link = dir.filePath(name);
        // The link resolves to the port's folder inside its interface's folder inside the
        // device's, such as 1-2/1-2:1.0/ttyUSB0. The first cdUp therefore reaches the interface
        // attributes, the second the device attributes.
        const QString real = QFileInfo(link).canonicalFilePath();
        // An empty canonical path means the link's target does not exist, as when the adapter was
        // unplugged during the scan.
        if (real.isEmpty())
            continue;
        const QString driver = QFileInfo(link + QStringLiteral("/driver")).canonicalFilePath();
        if (QFileInfo(driver).fileName() != QLatin1String("ftdi_sio"))
            continue;
        QDir ifaceDir(real);
        if (!ifaceDir.cdUp())
            continue;
        QDir devDir(ifaceDir);
        if (!devDir.cdUp())
            continue;
        TDeviceEntry e;
        e.tty = true;
        // sysfs prints the ids and the interface number in hexadecimal without a prefix, but bus
        // and device numbers in decimal: "0403" read with base 16 is 1027.
        e.vid = std::uint16_t(readInt(devDir.filePath(QStringLiteral("idVendor")), 16, 0));
        e.pid = std::uint16_t(readInt(devDir.filePath(QStringLiteral("idProduct")), 16, 0));
        e.bus = readInt(devDir.filePath(QStringLiteral("busnum")), 10, 0);
        e.address = readInt(devDir.filePath(QStringLiteral("devnum")), 10, 0);
        e.interfaces = std::max(1, readInt(devDir.filePath(QStringLiteral("bNumInterfaces")), 10, 1));
        e.iface = readInt(ifaceDir.filePath(QStringLiteral("bInterfaceNumber")), 16, 0);
        e.description = readAttr(devDir.filePath(QStringLiteral("product")));
        e.serial = readAttr(devDir.filePath(QStringLiteral("serial")));
        e.node = env.devRoot + QLatin1Char('/') + name;
        e.latencyFile = real + QStringLiteral("/latency_timer");
        // Skips the six letters of "ttyUSB", so "ttyUSB12" gives 12 and the sort compares numbers,
        // not text.
        e.ttyNumber = name.mid(6).toInt();
        out.push_back(std::move(e));
    }
    return out;
}

// Product and serial strings of a USB device from sysfs (readable by anyone).
bool sysfsStrings(const TD2xxEnvironment& env, int bus, int address, QByteArray& product,
                  QByteArray& serial)
{
    const QDir dir(env.sysfsRoot + QStringLiteral("/bus/usb/devices"));
    const QStringList names = dir.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (name.contains(QLatin1Char(':')))
            continue;  // an interface, not a device
        const QString d = dir.filePath(name);
        // The fallback of -1 equals no real bus or device number, so an entry without these
        // attributes is passed over.
        if (readInt(d + QStringLiteral("/busnum"), 10, -1) != bus
            || readInt(d + QStringLiteral("/devnum"), 10, -1) != address)
            continue;
        product = readAttr(d + QStringLiteral("/product"));
        serial = readAttr(d + QStringLiteral("/serial"));
        // Finding the device counts as success even when it has no strings; the device itself is
        // then not asked.
        return true;
    }
    return false;
}

// The same strings asked from the device; it is closed again at once.
void usbStrings(libusb_device* dev, const libusb_device_descriptor& dd, QByteArray& product,
                QByteArray& serial)
{
    libusb_device_handle* h = nullptr;
    // Opening can fail for lack of access rights; the strings then stay empty and the device is
    // still listed.
    if (libusb_open(dev, &h) != 0 || !h)
        return;
    const std::unique_ptr<libusb_device_handle, void (*)(libusb_device_handle*)> guard(h, libusb_close);
    unsigned char buf[256];
    // Index 0 in the descriptor means the device has no such string.
    if (dd.iProduct) {
        const int r = libusb_get_string_descriptor_ascii(h, dd.iProduct, buf, sizeof buf);
        if (r > 0)
            product = QByteArray(reinterpret_cast<const char*>(buf), r);
    }
    if (dd.iSerialNumber) {
        const int r = libusb_get_string_descriptor_ascii(h, dd.iSerialNumber, buf, sizeof buf);
        if (r > 0)
            serial = QByteArray(reinterpret_cast<const char*>(buf), r);
    }
}

// FTDI interfaces no kernel driver holds as a tty.
std::vector<TDeviceEntry> scanLibusb(const TD2xxEnvironment& env, const std::vector<TDeviceEntry>& ttys)
{
    std::vector<TDeviceEntry> out;
    libusb_context* ctx = nullptr;
    if (libusb_init(&ctx) != 0 || !ctx)
        return out;  // no USB access at all: nothing to list
    const std::unique_ptr<libusb_context, void (*)(libusb_context*)> ctxGuard(ctx, libusb_exit);
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(ctx, &list);
    if (n < 0 || !list)
        return out;
    const auto freeList = [](libusb_device** l) { libusb_free_device_list(l, 1); };
    // Declared after the context's guard and so destroyed before it: the list has to be freed
    // before libusb_exit runs. The 1 passed in freeList also releases the references the list
    // holds on its devices.
    const std::unique_ptr<libusb_device*, decltype(freeList)> listGuard(list, freeList);
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor dd{};
        if (libusb_get_device_descriptor(list[i], &dd) != 0 || dd.idVendor != kFtdiVendor)
            continue;
        const int bus = libusb_get_bus_number(list[i]);
        const int address = libusb_get_device_address(list[i]);
        // Stays 1 when the active configuration cannot be read.
        int interfaces = 1;
        libusb_config_descriptor* cfg = nullptr;
        if (libusb_get_active_config_descriptor(list[i], &cfg) == 0 && cfg) {
            interfaces = std::max<int>(1, cfg->bNumInterfaces);
            libusb_free_config_descriptor(cfg);
        }
        QByteArray product, serial;
        if (!sysfsStrings(env, bus, address, product, serial))
            usbStrings(list[i], dd, product, serial);
        // libftdi knows four interfaces, A to D, and TUsbDevice::open refuses a higher number.
        for (int iface = 0; iface < std::min(interfaces, 4); ++iface) {
            // Compared per interface for the sake of multi-port chips: with port A bound to a tty
            // and port B free, B alone is added here.
            const bool held = std::any_of(ttys.begin(), ttys.end(), [&](const TDeviceEntry& t) {
                return t.bus == bus && t.address == address && t.iface == iface;
            });
            if (held)
                continue;
            TDeviceEntry e;
            e.bus = bus;
            e.address = address;
            e.iface = iface;
            e.interfaces = interfaces;
            e.vid = dd.idVendor;
            e.pid = dd.idProduct;
            e.description = product;
            e.serial = serial;
            out.push_back(std::move(e));
        }
    }
    return out;
}

std::vector<TDeviceEntry> scanAll(const TD2xxEnvironment& env)
{
    std::vector<TDeviceEntry> all = scanTtys(env);
    if (env.useLibusb) {
        // Needs the finished tty list, to leave out the ports in it.
        std::vector<TDeviceEntry> usb = scanLibusb(env, all);
        all.insert(all.end(), std::make_move_iterator(usb.begin()), std::make_move_iterator(usb.end()));
    }
    // Orders by position on the bus, so the place in the list does not depend on which driver
    // holds a port. Entries with an unknown bus (0) come last, as false sorts before true; the tty
    // number decides between entries that otherwise tie.
    std::stable_sort(all.begin(), all.end(), [](const TDeviceEntry& a, const TDeviceEntry& b) {
        return std::make_tuple(a.bus <= 0, a.bus, a.address, a.iface, a.ttyNumber)
               < std::make_tuple(b.bus <= 0, b.bus, b.address, b.iface, b.ttyNumber);
    });
    for (TDeviceEntry& e : all) {
        if (e.interfaces > 1) {
            // Each interface of a multi-port chip gets a description of its own.
            const char letter = char('A' + std::clamp(e.iface, 0, 25));
            // Interface 1 of a chip named "Dual" with serial "X7" becomes "Dual B" and "X7B", so
            // that FT_OpenEx can pick one port of the chip.
            e.description += ' ';
            e.description += letter;
            e.serial += letter;
        }
        // Cut after the letter is added, so the results fit the fixed-size fields fillNode copies
        // them to.
        e.description = cutUtf8(e.description, kNameBytes);
        e.serial = cutUtf8(e.serial, kSerialBytes);
    }
    return all;
}

// ------------------------------------------------------------------ devices

class TDevice {
public:
    virtual ~TDevice() = default;
    // Both back ends implement these calls. They can run on several threads at once, since
    // withDevice holds no lock while a call is in progress.
    virtual FT_STATUS close() = 0;
    virtual FT_STATUS cycle() = 0;
    virtual FT_STATUS queueStatus(std::uint32_t& n) = 0;
    virtual FT_STATUS purge(bool rx, bool tx) = 0;
    // Sets got on failure too. Fewer than n bytes together with FT_OK is a normal result, as after
    // a timeout.
    virtual FT_STATUS read(std::uint8_t* buf, std::uint32_t n, std::uint32_t timeoutMs, std::uint32_t& got) = 0;
    virtual FT_STATUS write(const std::uint8_t* buf, std::uint32_t n, std::uint32_t timeoutMs,
                            std::uint32_t& put) = 0;
    virtual FT_STATUS setBaudRate(std::uint32_t baud) = 0;
    virtual FT_STATUS setDataCharacteristics(std::uint8_t bits, std::uint8_t stop, std::uint8_t parity) = 0;
    virtual FT_STATUS setLatency(std::uint8_t ms) = 0;

    // Set by FT_OpenEx before the device enters the registry and left alone afterwards, so
    // handleOfKey can read it under the registry mutex.
    std::string key;
    // Atomic because FT_SetTimeouts may store a value while another thread starts a read or write.
    // On a USB device 0 makes a read return at once with what is queued.
    std::atomic<std::uint32_t> readTimeout{0};
    std::atomic<std::uint32_t> writeTimeout{0};
};

// Bounds the parity as well, which TTtyDevice needs because it uses the value as a table index.
bool validDataCharacteristics(std::uint8_t bits, std::uint8_t stop, std::uint8_t parity)
{
    return (bits == FT_BITS_7 || bits == FT_BITS_8) && (stop == FT_STOP_BITS_1 || stop == FT_STOP_BITS_2)
           && parity <= FT_PARITY_SPACE;
}

// A count above INT_MAX would not fit the int the callees take: 3000000000 becomes 2147483647.
int clampMs(std::uint32_t ms)
{
    return int(std::min<std::uint32_t>(ms, INT_MAX));
}

// An interface opened through libftdi1. A thread of its own keeps reading
// the chip into a queue, as the chip's small buffer overflows within a
// millisecond at 3 Mbaud when nobody asks.
class TUsbDevice final : public TDevice {
public:
    // After FT_Close this runs close a second time; it then finds m_ctx null and has nothing left
    // to free.
    ~TUsbDevice() override { close(); }

    FT_STATUS open(const TDeviceEntry& e)
    {
        // libftdi counts its interfaces up from INTERFACE_A, so 0 to 3 map to A to D.
        if (e.iface < 0 || e.iface > 3)
            return FT_OPEN_FAILED;
        m_ctx = ftdi_new();
        if (!m_ctx)
            return FT_OPEN_FAILED;
        // The interface has to be chosen before opening; libftdi refuses the change on an open
        // device.
        if (ftdi_set_interface(m_ctx, ftdi_interface(INTERFACE_A + e.iface)) < 0)
            return failOpen();
        // Never take an interface away from the kernel's tty driver.
        m_ctx->module_detach_mode = DONT_DETACH_SIO_MODULE;

        libusb_device** list = nullptr;
        // The scan's libusb context and its device pointers are gone by now, so the device is
        // looked up again by bus and address in libftdi's own context. If it was unplugged in the
        // meantime, r stays -1 and the open fails.
        const ssize_t n = libusb_get_device_list(m_ctx->usb_ctx, &list);
        if (n < 0 || !list)
            return failOpen();
        int r = -1;
        for (ssize_t i = 0; i < n; ++i) {
            if (libusb_get_bus_number(list[i]) == e.bus && libusb_get_device_address(list[i]) == e.address) {
                r = ftdi_usb_open_dev(m_ctx, list[i]);
                break;
            }
        }
        // An opened handle keeps its own reference to the device, so the list can go at once.
        libusb_free_device_list(list, 1);
        if (r < 0)
            return failOpen();
        m_ctx->usb_read_timeout = kUsbReadSliceMs;
        m_ctx->usb_write_timeout = int(FT_DEFAULT_WRITE_TIMEOUT_MS);
        // Started last, once m_ctx and its timeouts are set, because the thread uses the context
        // without taking m_ctlMx.
        try {
            m_reader = std::thread([this] { readerLoop(); });
        } catch (const std::exception& e) {
            logCaught(zylPlatformFtdi(), "starting the reader thread", e);
            return failOpen();
        } catch (...) {
            logCaught(zylPlatformFtdi(), "starting the reader thread");
            return failOpen();
        }
        return FT_OK;
    }

    // Ends in a fixed order: mark closed and wake waiting reads, tell the reader to stop and join
    // it, then free the context. Freeing before the join would pull the context away from under a
    // running ftdi_read_data.
    FT_STATUS close() override
    {
        {
            std::lock_guard lk(m_rxMx);
            m_closed = true;
        }
        m_rxCv.notify_all();
        {
            std::lock_guard lk(m_pauseMx);
            // Set under the mutex, so the reader cannot miss the wake-up between testing its
            // condition and going to sleep.
            m_stop = true;
        }
        m_pauseCv.notify_all();
        // Can wait for a USB read still under way, about kUsbReadSliceMs at most. A thread that
        // joins itself gets an exception, hence the id test.
        if (m_reader.joinable() && m_reader.get_id() != std::this_thread::get_id())
            m_reader.join();
        std::lock_guard ctl(m_ctlMx);
        if (!m_ctx)
            return FT_OK;
        const int r = m_ctx->usb_dev ? ftdi_usb_close(m_ctx) : 0;
        ftdi_free(m_ctx);
        m_ctx = nullptr;
        return r < 0 ? FT_IO_FAILED : FT_OK;
    }

    FT_STATUS cycle() override
    {
        std::lock_guard ctl(m_ctlMx);
        if (!usable())
            return FT_BAD_HANDLE;
        // Keeps the reader off the chip until the settings are restored; it goes on when pause
        // leaves its scope.
        TPause pause(*this);
        const int r = libusb_reset_device(m_ctx->usb_dev);
        if (r == LIBUSB_ERROR_NOT_FOUND) {
            // The chip came back as a new device: this handle is done.
            setFailed();
            return FT_OK;
        }
        if (r != 0)
            return FT_IO_FAILED;
        // A reset chip is back at its defaults.
        if (ftdi_set_baudrate(m_ctx, int(m_baud)) < 0
            || ftdi_set_line_property(m_ctx, m_bits, m_stopBits, m_parity) < 0
            || ftdi_set_latency_timer(m_ctx, m_latency) < 0)
            return FT_IO_FAILED;
        return FT_OK;
    }

    FT_STATUS queueStatus(std::uint32_t& n) override
    {
        std::lock_guard lk(m_rxMx);
        n = std::uint32_t(m_rx.size());
        if (m_closed)
            return FT_BAD_HANDLE;
        // A failure is held back while bytes are queued, so the caller can still fetch what
        // arrived before it.
        return (m_failed && m_rx.empty()) ? FT_IO_FAILED : FT_OK;
    }

    FT_STATUS purge(bool rx, bool tx) override
    {
        std::lock_guard ctl(m_ctlMx);
        if (!usable())
            return FT_BAD_HANDLE;
        if (tx && ftdi_tcoflush(m_ctx) < 0)
            return FT_IO_FAILED;
        if (rx) {
            // The pause lasts beyond the clear, so a read that began before the flush cannot add
            // old bytes to the emptied queue.
            TPause pause(*this);
            if (ftdi_tciflush(m_ctx) < 0)
                return FT_IO_FAILED;
            std::lock_guard lk(m_rxMx);
            m_rx.clear();
        }
        return FT_OK;
    }

    FT_STATUS read(std::uint8_t* buf, std::uint32_t n, std::uint32_t timeoutMs, std::uint32_t& got) override
    {
        got = 0;
        std::unique_lock lk(m_rxMx);
        if (timeoutMs > 0 && n > 0) {
            // Waits for the full n bytes, not just the first. After a timeout the code below hands
            // over what has come: with 10 asked for and 4 queued, got is 4. The wait releases
            // m_rxMx, so the reader can add bytes meanwhile.
            m_rxCv.wait_for(lk, std::chrono::milliseconds(timeoutMs),
                            [&] { return m_closed || m_failed || m_rx.size() >= n; });
        }
        // A closed device gives up its queued bytes, while a failed one still delivers them before
        // it reports the error.
        if (m_closed)
            return FT_BAD_HANDLE;
        if (m_rx.empty() && m_failed)
            return FT_IO_FAILED;
        got = std::uint32_t(std::min<std::size_t>(n, m_rx.size()));
        std::copy_n(m_rx.begin(), got, buf);
        m_rx.erase(m_rx.begin(), m_rx.begin() + std::ptrdiff_t(got));
        return FT_OK;
    }

    FT_STATUS write(const std::uint8_t* buf, std::uint32_t n, std::uint32_t timeoutMs,
                    std::uint32_t& put) override
    {
        put = 0;
        // Writes and control requests take turns on this mutex. The reader is not paused, so
        // receiving goes on during a long write.
        std::lock_guard ctl(m_ctlMx);
        if (!usable())
            return FT_BAD_HANDLE;
        if (failed())
            return FT_IO_FAILED;
        // libftdi applies this limit to each USB transfer, so a call of several chunks can take
        // longer than timeoutMs in total.
        m_ctx->usb_write_timeout = clampMs(timeoutMs);
        while (put < n) {
            // 10000 bytes go out as 4096, 4096 and 1808.
            const std::uint32_t chunk = std::min(n - put, kUsbWriteChunk);
            const int r = ftdi_write_data(m_ctx, buf + put, int(chunk));
            if (r < 0) {
                if (r == LIBUSB_ERROR_NO_DEVICE)
                    setFailed();
                // Bytes already sent are reported as success, so the caller can continue from put;
                // the error status is for a call that sent nothing.
                return put > 0 ? FT_OK : FT_IO_FAILED;
            }
            // Nothing accepted and no error either: without this break the loop might not end.
            if (r == 0)
                break;
            put += std::uint32_t(r);
        }
        return FT_OK;
    }

    FT_STATUS setBaudRate(std::uint32_t baud) override
    {
        std::lock_guard ctl(m_ctlMx);
        if (!usable())
            return FT_BAD_HANDLE;
        // The upper bound keeps the value within the int that libftdi takes.
        if (baud == 0 || baud > INT_MAX)
            return FT_BAD_PARAMETER;
        const int r = ftdi_set_baudrate(m_ctx, int(baud));
        // libftdi answers -1 for a rate it cannot produce, and other negative values for a failed
        // request or a missing device.
        if (r == -1)
            return FT_BAD_PARAMETER;
        if (r < 0)
            return FT_IO_FAILED;
        // Remembered after success, so cycle restores the last rate the chip accepted.
        m_baud = baud;
        return FT_OK;
    }

    FT_STATUS setDataCharacteristics(std::uint8_t bits, std::uint8_t stop, std::uint8_t parity) override
    {
        std::lock_guard ctl(m_ctlMx);
        if (!usable())
            return FT_BAD_HANDLE;
        // FT_SetDataCharacteristics has checked the values before; here anything unknown turns
        // into 8 bits, 1 stop bit and no parity.
        const ftdi_bits_type b = bits == FT_BITS_7 ? BITS_7 : BITS_8;
        const ftdi_stopbits_type s = stop == FT_STOP_BITS_2 ? STOP_BIT_2 : STOP_BIT_1;
        ftdi_parity_type p = NONE;
        switch (parity) {
        case FT_PARITY_ODD: p = ODD; break;
        case FT_PARITY_EVEN: p = EVEN; break;
        case FT_PARITY_MARK: p = MARK; break;
        case FT_PARITY_SPACE: p = SPACE; break;
        default: p = NONE; break;
        }
        if (ftdi_set_line_property(m_ctx, b, s, p) < 0)
            return FT_IO_FAILED;
        m_bits = b;
        m_stopBits = s;
        m_parity = p;
        return FT_OK;
    }

    FT_STATUS setLatency(std::uint8_t ms) override
    {
        std::lock_guard ctl(m_ctlMx);
        if (!usable())
            return FT_BAD_HANDLE;
        const int r = ftdi_set_latency_timer(m_ctx, ms);
        // As with the baud rate, -1 is libftdi's answer for a value out of range.
        if (r == -1)
            return FT_BAD_PARAMETER;
        if (r < 0)
            return FT_IO_FAILED;
        m_latency = ms;
        return FT_OK;
    }

private:
    // Holds the reader thread between two USB reads, for calls that must
    // not run beside one (purge drops libftdi's read buffer, reset).
    class TPause {
    public:
        // Registers the hold first, so the reader starts no further read, then waits for the one
        // under way to end, which can take a read slice. m_holds is a count, so the reader resumes
        // when the last hold is gone.
        explicit TPause(TUsbDevice& d) : m_d(d)
        {
            std::unique_lock lk(m_d.m_pauseMx);
            ++m_d.m_holds;
            m_d.m_pauseCv.wait(lk, [&] { return !m_d.m_reading; });
        }
        ~TPause()
        {
            {
                std::lock_guard lk(m_d.m_pauseMx);
                --m_d.m_holds;
            }
            m_d.m_pauseCv.notify_all();
        }

    private:
        TUsbDevice& m_d;
    };

    // Undoes a partly finished open. Clearing m_ctx keeps the close in the destructor from freeing
    // it again.
    FT_STATUS failOpen()
    {
        if (m_ctx)
            ftdi_free(m_ctx);  // closes the USB handle when it got that far
        m_ctx = nullptr;
        return FT_OPEN_FAILED;
    }

    // Call it with m_ctlMx held, as close frees m_ctx under that mutex, and without m_rxMx, which
    // closed() locks: one thread must not lock a std::mutex twice.
    bool usable() const { return m_ctx && m_ctx->usb_dev && !closed(); }
    bool closed() const
    {
        std::lock_guard lk(m_rxMx);
        return m_closed;
    }
    bool failed() const
    {
        std::lock_guard lk(m_rxMx);
        return m_failed;
    }
    // Final for this object, as nothing in the class clears m_failed again. The notify spares
    // waiting reads the rest of their timeout.
    void setFailed()
    {
        {
            std::lock_guard lk(m_rxMx);
            m_failed = true;
        }
        m_rxCv.notify_all();
    }

    // Runs until close sets m_stop or the device fails. One round waits for holds to end, reads
    // the chip and appends the bytes to m_rx. On a quiet line the read still returns after a
    // latency period, which gives the thread a chance to notice a hold or a stop.
    void readerLoop()
    {
        std::vector<unsigned char> buf(kUsbWriteChunk);
        // Counts errors since data last arrived; empty reads and timeouts leave it as it is.
        int errors = 0;
        for (;;) {
            {
                std::unique_lock lk(m_pauseMx);
                // A stop ends the wait even during a hold, so close can join the reader.
                m_pauseCv.wait(lk, [&] { return m_stop || m_holds == 0; });
                if (m_stop)
                    return;
                // Set in the same locked section as the test of m_holds; otherwise a TPause could
                // still see false and go ahead just as the read starts.
                m_reading = true;
            }
            // No mutex is held here: the call may block for a whole read slice, and callers asking
            // for queued bytes must not wait for it.
            const int r = ftdi_read_data(m_ctx, buf.data(), int(buf.size()));
            {
                std::lock_guard lk(m_pauseMx);
                m_reading = false;
            }
            m_pauseCv.notify_all();
            if (r > 0) {
                errors = 0;
                {
                    std::lock_guard lk(m_rxMx);
                    // With 4,194,300 bytes queued, room is 4, so of 62 new bytes the first 4 are
                    // kept. The inner min keeps the unsigned subtraction from wrapping.
                    const std::size_t room = kRxLimit - std::min(kRxLimit, m_rx.size());
                    m_rx.insert(m_rx.end(), buf.begin(), buf.begin() + std::ptrdiff_t(std::min<std::size_t>(room, std::size_t(r))));
                }
                m_rxCv.notify_all();
            } else if (r < 0 && r != LIBUSB_ERROR_TIMEOUT) {
                // A device that is gone ends the thread at once. Other errors are retried after 10
                // ms, and the twentieth without data in between ends it too.
                if (r == LIBUSB_ERROR_NO_DEVICE || ++errors >= 20) {
                    setFailed();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    }

    // Created by open and freed by close after the reader has been joined, which is why the reader
    // can use it without m_ctlMx.
    ftdi_context* m_ctx = nullptr;
    std::mutex m_ctlMx;  // control requests and writes, one at a time
    std::thread m_reader;

    // Guards the three flags and counts below. Lock order: m_ctlMx comes first, then this mutex or
    // m_rxMx; those two are not held together.
    std::mutex m_pauseMx;
    std::condition_variable m_pauseCv;
    int m_holds = 0;
    // True from just before a USB read until just after it; TPause waits for it to be false.
    bool m_reading = false;
    bool m_stop = false;

    // Guards m_rx, m_closed and m_failed; mutable because const queries lock it.
    mutable std::mutex m_rxMx;
    std::condition_variable m_rxCv;
    std::deque<std::uint8_t> m_rx;
    // Closed from our side, which calls answer with FT_BAD_HANDLE. m_failed stands for a device
    // lost while open and leads to FT_IO_FAILED.
    bool m_closed = false;
    bool m_failed = false;

    // Settings to restore after a port reset.
    std::uint32_t m_baud = 9600;
    ftdi_bits_type m_bits = BITS_8;
    ftdi_stopbits_type m_stopBits = STOP_BIT_1;
    ftdi_parity_type m_parity = NONE;
    // In milliseconds; 16 is the chip's own default, so restoring it before the first setLatency
    // changes nothing.
    unsigned char m_latency = 16;
};

// An interface the kernel's ftdi_sio driver holds, used through its tty.
class TTtyDevice final : public TDevice {
public:
    FT_STATUS open(const TDeviceEntry& e)
    {
        // Kept because cycle and setLatency need the paths after the scanned entry is gone.
        m_node = e.node;
        m_latencyFile = e.latencyFile;
        return m_port.open(m_node) ? FT_OK : FT_OPEN_FAILED;
    }

    FT_STATUS close() override
    {
        m_port.close();
        return FT_OK;
    }

    FT_STATUS cycle() override
    {
        std::lock_guard lk(m_mx);
        // A port that has failed may still be cycled, which can bring it back; one that is simply
        // closed may not.
        if (!m_port.isOpen() && !m_port.failed())
            return FT_BAD_HANDLE;
        // A tty cannot reset its USB port; closing and reopening it drops the
        // modem lines and restarts the driver's side of the line.
        m_port.close();
        // The chain stops at the first failure, so the settings go to a port that did reopen. They
        // are the last ones accepted, or 9600 baud, 8 bits, no parity and 1 stop bit at the start.
        if (!m_port.open(m_node) || !m_port.setBaudRate(m_baud) || !m_port.setDataFormat(m_bits, m_stopBits, m_parity))
            return FT_IO_FAILED;
        return FT_OK;
    }

    FT_STATUS queueStatus(std::uint32_t& n) override
    {
        const std::int64_t r = m_port.bytesAvailable();
        // A negative result signals an error: n is then 0 and the status carries the news.
        n = r > 0 ? std::uint32_t(std::min<std::int64_t>(r, UINT32_MAX)) : 0;
        return r < 0 ? failure() : FT_OK;
    }

    FT_STATUS purge(bool rx, bool tx) override
    {
        if (!m_port.isOpen())
            return FT_BAD_HANDLE;
        return m_port.purge(rx, tx) ? FT_OK : FT_IO_FAILED;
    }

    FT_STATUS read(std::uint8_t* buf, std::uint32_t n, std::uint32_t timeoutMs, std::uint32_t& got) override
    {
        got = 0;
        const std::int64_t r = m_port.read(buf, n, clampMs(timeoutMs));
        if (r < 0)
            return failure();
        got = std::uint32_t(r);
        return FT_OK;
    }

    FT_STATUS write(const std::uint8_t* buf, std::uint32_t n, std::uint32_t timeoutMs,
                    std::uint32_t& put) override
    {
        put = 0;
        const std::int64_t r = m_port.write(buf, n, clampMs(timeoutMs));
        if (r < 0)
            return failure();
        put = std::uint32_t(r);
        return FT_OK;
    }

    FT_STATUS setBaudRate(std::uint32_t baud) override
    {
        std::lock_guard lk(m_mx);
        if (!m_port.isOpen())
            return FT_BAD_HANDLE;
        if (baud == 0 || baud > INT_MAX)
            return FT_BAD_PARAMETER;
        if (!m_port.setBaudRate(std::int32_t(baud)))
            return FT_IO_FAILED;
        m_baud = std::int32_t(baud);
        return FT_OK;
    }

    FT_STATUS setDataCharacteristics(std::uint8_t bits, std::uint8_t stop, std::uint8_t parity) override
    {
        std::lock_guard lk(m_mx);
        if (!m_port.isOpen())
            return FT_BAD_HANDLE;
        // Indexed by the parity value. validDataCharacteristics has to run first, as a value
        // beyond the last entry would read past the table.
        static constexpr char kParity[] = {'N', 'O', 'E', 'M', 'S'};
        const int stopBits = stop == FT_STOP_BITS_2 ? 2 : 1;
        if (!m_port.setDataFormat(bits, stopBits, kParity[parity]))
            return FT_IO_FAILED;
        m_bits = bits;
        m_stopBits = stopBits;
        m_parity = kParity[parity];
        return FT_OK;
    }

    FT_STATUS setLatency(std::uint8_t ms) override
    {
        if (!m_port.isOpen())
            return FT_BAD_HANDLE;
        if (ms == 0)
            return FT_BAD_PARAMETER;
        QFile f(m_latencyFile);
        // Without the attribute there is nothing to set, and the call still succeeds.
        if (m_latencyFile.isEmpty() || !f.exists())
            return FT_OK;
        // Root owns the attribute unless a udev rule opens it: without write
        // access the driver keeps its own latency and the line still works.
        if (!f.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered))
            return FT_OK;
        // The file is unbuffered, so the result of write is the driver's own answer and a refused
        // value shows up here.
        const QByteArray v = QByteArray::number(ms) + '\n';
        return f.write(v) == v.size() ? FT_OK : FT_IO_FAILED;
    }

private:
    // Tells an I/O error on a port that is still open from a call on one that is not.
    FT_STATUS failure() const { return m_port.isOpen() ? FT_IO_FAILED : FT_BAD_HANDLE; }

    TTtyPort m_port;
    QString m_node;
    QString m_latencyFile;
    std::mutex m_mx;  // settings and cycle
    std::int32_t m_baud = 9600;
    int m_bits = 8;
    int m_stopBits = 1;
    char m_parity = 'N';
};

// ------------------------------------------------------------------ registry

struct TRegistry {
    std::mutex mx;  // open devices and the handle counter
    // Ownership is shared: a call in progress keeps its device object alive after FT_Close has
    // taken it out of the map.
    std::map<FT_HANDLE, std::shared_ptr<TDevice>> devices;
    // 0 is kept to mean no handle, so the numbers begin at 1.
    FT_HANDLE next = 1;

    std::mutex openMx;  // one open at a time: two never take the same device

    // Guards the cached scan that FT_GetDeviceInfoList reads. listMade tells a scan that found
    // nothing from one not yet made.
    std::mutex listMx;
    std::vector<TDeviceEntry> list;
    bool listMade = false;

    std::mutex envMx;
    TD2xxEnvironment env;
};

// Never destroyed: devices still open at exit keep their threads, and no
// static destructor races them.
TRegistry& reg()
{
    // Created at the first call; the language runs this initialization once even when several
    // threads arrive together.
    static TRegistry* r = new TRegistry;
    return *r;
}

// Hands out a copy, so a scan works on one consistent environment without holding the mutex.
TD2xxEnvironment currentEnv()
{
    std::lock_guard lk(reg().envMx);
    return reg().env;
}

std::shared_ptr<TDevice> findDevice(FT_HANDLE h)
{
    std::lock_guard lk(reg().mx);
    const auto it = reg().devices.find(h);
    return it == reg().devices.end() ? nullptr : it->second;
}

// Our handle of the device with this key, 0 when it is not open here.
FT_HANDLE handleOfKey(const std::string& key)
{
    std::lock_guard lk(reg().mx);
    for (const auto& [h, d] : reg().devices) {
        if (d->key == key)
            return h;
    }
    return 0;
}

void fillNode(FT_Device_List_Info_Node& node, const TDeviceEntry& e)
{
    // Clearing the node first also supplies the terminators: the copies below fill at most 63 of
    // 64 and 15 of 16 bytes.
    node = FT_Device_List_Info_Node{};
    // Looked up now, not at scan time, so the opened flag is current even for a cached entry.
    node.FT_Handle = handleOfKey(e.key());
    node.Flags = node.FT_Handle ? FT_FLAGS_OPENED : 0;
    node.Typ = e.pid;
    // Vendor 0x0403 with product 0x6001 gives 0x04036001.
    node.ID = (std::uint32_t(e.vid) << 16) | e.pid;
    node.Loc_ID = e.locId();
    std::memcpy(node.Serial_Number, e.serial.constData(), std::size_t(std::min<qsizetype>(e.serial.size(), kSerialBytes)));
    std::memcpy(node.Name, e.description.constData(), std::size_t(std::min<qsizetype>(e.description.size(), kNameBytes)));
}

std::shared_ptr<TDevice> openEntry(const TDeviceEntry& e)
{
    // A tty entry has to go through the kernel driver, which keeps its hold on the interface.
    if (e.tty) {
        auto d = std::make_shared<TTtyDevice>();
        if (d->open(e) != FT_OK)
            return nullptr;
        return d;
    }
    auto d = std::make_shared<TUsbDevice>();
    if (d->open(e) != FT_OK)
        return nullptr;
    return d;
}

// Common path of the calls on an open device: look up the handle, run f, and turn an exception
// into FT_INTERNAL_ERROR so that it does not reach the caller. No registry lock is held while f
// runs, so a blocking read does not hold up other handles. Checks made inside f come after the
// lookup: a bad handle is reported before a bad parameter there.
template <class F>
FT_STATUS withDevice(FT_HANDLE h, F f)
{
    try {
        const std::shared_ptr<TDevice> d = findDevice(h);
        if (!d)
            return FT_BAD_HANDLE;
        return f(*d);
    } catch (const std::exception& e) {
        logCaught(zylPlatformFtdi(), "a call on an open device", e);
        return FT_INTERNAL_ERROR;
    } catch (...) {
        logCaught(zylPlatformFtdi(), "a call on an open device");
        return FT_INTERNAL_ERROR;
    }
}

} // namespace

// ------------------------------------------------------------------ calls

void D2xxSetEnvironment(const TD2xxEnvironment& env)
{
    {
        std::lock_guard lk(reg().envMx);
        reg().env = env;
    }
    // A cached list would describe the old environment; dropping it makes the next
    // FT_GetDeviceInfoList scan again.
    std::lock_guard lk(reg().listMx);
    reg().list.clear();
    reg().listMade = false;
}

TD2xxEnvironment D2xxEnvironment()
{
    return currentEnv();
}

FT_STATUS FT_CreateDeviceInfoList(std::uint32_t* numDevs)
{
    if (!numDevs)
        return FT_BAD_PARAMETER;
    *numDevs = 0;
    try {
        // Scans before taking listMx, so a slow scan does not block callers reading the previous
        // list.
        std::vector<TDeviceEntry> entries = scanAll(currentEnv());
        std::lock_guard lk(reg().listMx);
        reg().list = std::move(entries);
        reg().listMade = true;
        *numDevs = std::uint32_t(reg().list.size());
        return FT_OK;
    } catch (const std::exception& e) {
        logCaught(zylPlatformFtdi(), "building the device list", e);
        return FT_INTERNAL_ERROR;
    } catch (...) {
        logCaught(zylPlatformFtdi(), "building the device list");
        return FT_INTERNAL_ERROR;
    }
}

FT_STATUS FT_GetDeviceInfoList(FT_Device_List_Info_Node* list, std::uint32_t capacity, std::uint32_t* numDevs)
{
    if (!numDevs)
        return FT_BAD_PARAMETER;
    *numDevs = 0;
    // A null list is accepted with capacity 0; the call then reports 0 entries.
    if (capacity > 0 && !list)
        return FT_BAD_PARAMETER;
    try {
        bool made = false;
        {
            std::lock_guard lk(reg().listMx);
            made = reg().listMade;
        }
        // listMx has been released by now, as it must be: FT_CreateDeviceInfoList locks it itself.
        if (!made) {
            std::uint32_t count = 0;
            const FT_STATUS s = FT_CreateDeviceInfoList(&count);
            if (s != FT_OK)
                return s;
        }
        std::vector<TDeviceEntry> entries;
        {
            std::lock_guard lk(reg().listMx);
            // Works on a copy, so that fillNode takes the registry mutex without listMx being
            // held.
            entries = reg().list;
        }
        // The count returned is that of the entries filled, not found: with 3 found and room for
        // 2, numDevs becomes 2.
        const std::uint32_t n = std::min<std::uint32_t>(capacity, std::uint32_t(entries.size()));
        for (std::uint32_t i = 0; i < n; ++i)
            fillNode(list[i], entries[i]);
        *numDevs = n;
        return FT_OK;
    } catch (const std::exception& e) {
        logCaught(zylPlatformFtdi(), "reading the device list", e);
        return FT_INTERNAL_ERROR;
    } catch (...) {
        logCaught(zylPlatformFtdi(), "reading the device list");
        return FT_INTERNAL_ERROR;
    }
}

FT_STATUS FT_OpenEx(const char* arg, std::uint32_t flags, FT_HANDLE* handle)
{
    if (!handle)
        return FT_BAD_PARAMETER;
    *handle = 0;
    if (!arg || (flags != FT_OPEN_BY_DESCRIPTION && flags != FT_OPEN_BY_SERIAL_NUMBER))
        return FT_BAD_PARAMETER;
    try {
        const bool byName = flags == FT_OPEN_BY_DESCRIPTION;
        // Cut like the scanned strings; otherwise a name over the limit would not match its own
        // entry.
        const QByteArray want = cutUtf8(QByteArray(arg), byName ? kNameBytes : kSerialBytes);
        // Held from the scan until the device is registered, so a second open of the same port
        // finds its key taken.
        std::lock_guard ol(reg().openMx);
        // A fresh scan, not the cached list: the call works without a list made before and sees
        // what is plugged in now.
        const std::vector<TDeviceEntry> entries = scanAll(currentEnv());
        // Becomes FT_OPEN_FAILED at the first match, so the caller can tell a missing device from
        // one that is present but could not be opened.
        FT_STATUS status = FT_NOT_FOUND;
        for (const TDeviceEntry& e : entries) {
            if ((byName ? e.description : e.serial) != want)
                continue;
            status = FT_OPEN_FAILED;
            if (handleOfKey(e.key()) != 0)
                continue;  // already ours: D2XX does not open a device twice
            std::shared_ptr<TDevice> d = openEntry(e);
            // Several devices can share a description, so a match that does not open leads on to
            // the next one.
            if (!d)
                continue;
            d->key = e.key();
            try {
                std::lock_guard lk(reg().mx);
                // Takes the next free number and wraps to 1 after FT_MAX_HANDLE: with next at the
                // maximum and that number in use, 1 is tried. Counting on instead of reusing the
                // lowest free number makes it less likely that a stale handle reaches a newer
                // device.
                FT_HANDLE h = reg().next;
                while (reg().devices.count(h))
                    h = h >= FT_MAX_HANDLE ? 1 : h + 1;
                reg().next = h >= FT_MAX_HANDLE ? 1 : h + 1;
                reg().devices.emplace(h, d);
                *handle = h;
            } catch (...) {
                // Unwinding has already released the registry mutex, so this close, which may wait
                // for the reader thread, does not block other calls.
                d->close();
                throw;
            }
            return FT_OK;
        }
        return status;
    } catch (const std::exception& e) {
        logCaught(zylPlatformFtdi(), "opening a device", e);
        *handle = 0;
        return FT_INTERNAL_ERROR;
    } catch (...) {
        logCaught(zylPlatformFtdi(), "opening a device");
        *handle = 0;
        return FT_INTERNAL_ERROR;
    }
}

FT_STATUS FT_Close(FT_HANDLE handle)
{
    try {
        std::shared_ptr<TDevice> d;
        {
            std::lock_guard lk(reg().mx);
            const auto it = reg().devices.find(handle);
            if (it == reg().devices.end())
                return FT_BAD_HANDLE;
            // Taken out of the map under the lock but closed outside it, as joining the reader can
            // take a second. The handle is invalid from here on, even if close reports an error,
            // and a second FT_Close gets FT_BAD_HANDLE.
            d = std::move(it->second);
            reg().devices.erase(it);
        }
        return d->close();
    } catch (const std::exception& e) {
        logCaught(zylPlatformFtdi(), "closing a device", e);
        return FT_INTERNAL_ERROR;
    } catch (...) {
        logCaught(zylPlatformFtdi(), "closing a device");
        return FT_INTERNAL_ERROR;
    }
}

FT_STATUS FT_CyclePort(FT_HANDLE handle)
{
    // FT_OK does not promise a usable handle: when a USB device came back as a new one, writes
    // fail, as do reads once the queue is empty, and it has to be closed and opened again.
    return withDevice(handle, [](TDevice& d) { return d.cycle(); });
}

FT_STATUS FT_GetLibraryVersion(std::uint32_t* version)
{
    if (!version)
        return FT_BAD_PARAMETER;
    const ftdi_version_info v = ftdi_get_library_version();
    // Clamped to one byte, so a part cannot spill into its neighbour: 2, 3 and 4 give 0x020304.
    const auto part = [](int x) { return std::uint32_t(std::clamp(x, 0, 255)); };
    *version = (part(v.major) << 16) | (part(v.minor) << 8) | part(v.micro);
    return FT_OK;
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, std::uint32_t* rxBytes)
{
    if (!rxBytes)
        return FT_BAD_PARAMETER;
    *rxBytes = 0;
    return withDevice(handle, [&](TDevice& d) { return d.queueStatus(*rxBytes); });
}

FT_STATUS FT_Purge(FT_HANDLE handle, std::uint32_t mask)
{
    // Unknown bits are refused; a mask of 0 passes with neither side selected.
    if (mask & ~(FT_PURGE_RX | FT_PURGE_TX))
        return FT_BAD_PARAMETER;
    return withDevice(handle, [&](TDevice& d) { return d.purge(mask & FT_PURGE_RX, mask & FT_PURGE_TX); });
}

FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, std::uint32_t n, std::uint32_t* bytesRead)
{
    if (!bytesRead)
        return FT_BAD_PARAMETER;
    *bytesRead = 0;
    if (n > 0 && !buffer)
        return FT_BAD_PARAMETER;
    return withDevice(handle, [&](TDevice& d) {
        return d.read(static_cast<std::uint8_t*>(buffer), n, d.readTimeout.load(), *bytesRead);
    });
}

FT_STATUS FT_ReadAvailable(FT_HANDLE handle, void* buffer, std::uint32_t n, std::uint32_t* bytesRead)
{
    if (!bytesRead)
        return FT_BAD_PARAMETER;
    *bytesRead = 0;
    if (n > 0 && !buffer)
        return FT_BAD_PARAMETER;
    return withDevice(handle, [&](TDevice& d) {
        // Passes 0 in place of the stored read timeout, to take what has already arrived.
        return d.read(static_cast<std::uint8_t*>(buffer), n, 0, *bytesRead);
    });
}

FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, std::uint32_t n, std::uint32_t* written)
{
    if (!written)
        return FT_BAD_PARAMETER;
    *written = 0;
    if (n > 0 && !buffer)
        return FT_BAD_PARAMETER;
    return withDevice(handle, [&](TDevice& d) {
        const std::uint32_t t = d.writeTimeout.load();
        // A stored 0 selects the default; handed on as it is, libusb would take it as no limit.
        return d.write(static_cast<const std::uint8_t*>(buffer), n, t ? t : FT_DEFAULT_WRITE_TIMEOUT_MS,
                       *written);
    });
}

FT_STATUS FT_SetBaudRate(FT_HANDLE handle, std::uint32_t baud)
{
    return withDevice(handle, [&](TDevice& d) { return d.setBaudRate(baud); });
}

FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, std::uint8_t wordLength, std::uint8_t stopBits,
                                    std::uint8_t parity)
{
    return withDevice(handle, [&](TDevice& d) {
        // Checked here for both back ends, which rely on it.
        if (!validDataCharacteristics(wordLength, stopBits, parity))
            return FT_BAD_PARAMETER;
        return d.setDataCharacteristics(wordLength, stopBits, parity);
    });
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, std::uint8_t ms)
{
    return withDevice(handle, [&](TDevice& d) { return ms == 0 ? FT_BAD_PARAMETER : d.setLatency(ms); });
}

FT_STATUS FT_SetTimeouts(FT_HANDLE handle, std::uint32_t readMs, std::uint32_t writeMs)
{
    return withDevice(handle, [&](TDevice& d) {
        // Takes effect with the next read or write; a call already waiting keeps the limit it
        // started with.
        d.readTimeout = readMs;
        d.writeTimeout = writeMs;
        return FT_OK;
    });
}

} // namespace zyl
