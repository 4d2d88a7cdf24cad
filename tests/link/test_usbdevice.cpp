// The USB routines: the simulation branches against a recording simulator,
// the device branch with no device, and the device branch end to end through
// the kernel-driver tty path on a made-up sysfs tree whose tty is a pty.

#include "link/usbdevice.h"

#include "core/global.h"

#include "tests/support/pty.h"
#include "tests/support/threadstate.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace zyl {
namespace {

using testsupport::PtyPair;
using testsupport::waitUntil;

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// The steady clock keeps a change of the system time out of the measured waits; the result is cut
// down to whole milliseconds.
long long msSince(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// ================================================================ simulation

class RecordingHead final : public ISimulatedHead {
public:
    // Each call becomes one entry holding its own copy of the bytes, so a test can check how the
    // writes were split as well as what they held. The whole length is reported as taken.
    std::int64_t write(const std::uint8_t* data, std::int64_t n) override
    {
        writes.emplace_back(data, data + n);
        return n;
    }
    // An empty queue answers -1, not 0. The USB routine hands this on unchanged, while
    // TUsbTransport turns it into 0.
    std::int64_t queueStatus() override { return queue.empty() ? -1 : std::int64_t(queue.size()); }
    // Bytes leave from the front, at most maxLen of them. What does not fit stays queued for the
    // next call, and an empty queue gives 0 without waiting.
    std::int64_t read(std::uint8_t* buf, std::int64_t maxLen) override
    {
        std::int64_t n = 0;
        while (n < maxLen && !queue.empty()) {
            buf[n++] = queue.front();
            queue.pop_front();
        }
        return n;
    }
    void clearQueue() override
    {
        ++clears;
        queue.clear();
    }
    // Only counts. The queue is left alone, so a test can tell a stop from a clear.
    void stop() override { ++stops; }

    // Adds 16 rising bytes, so a byte's value tells its frame and place: a first of 0x40 gives
    // 0x40 to 0x4F. The cast wraps past 0xFF.
    void queueFrame(std::uint8_t first)
    {
        for (int i = 0; i < 16; ++i)
            queue.push_back(std::uint8_t(first + i));
    }

    std::vector<Bytes> writes;
    std::deque<std::uint8_t> queue;
    int clears = 0;
    int stops = 0;
};

// Puts the USB routines on their simulation branch with a fresh RecordingHead for each test. The
// fixture keeps its own pointer to the head, so tests can queue input and look at what was
// recorded.
class SimulatedUsbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Is_Symulacja = true;
        SetSimulatedHead(head);
    }
    void TearDown() override
    {
        // The flag and the head are global state that outlives the fixture, so both are put back;
        // otherwise later tests would run on the simulation branch too.
        Is_Symulacja = false;
        SetSimulatedHead(nullptr);
    }

    std::shared_ptr<RecordingHead> head = std::make_shared<RecordingHead>();
};

TEST_F(SimulatedUsbTest, DeviceListIsOneZylDeviceAndStopsTheSimulator)
{
    head->queueFrame(0);
    // A start value that no right answer gives shows that the call really writes the count.
    std::uint32_t count = 99;
    EXPECT_TRUE(CreateUSBDeviceInfoList(count));
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(head->stops, 1);
    // The recorder's stop leaves the queue as it is, so an empty queue here means that the routine
    // called clearQueue as well.
    EXPECT_TRUE(head->queue.empty());

    TUsbDeviceTable table;
    // Junk in the second entry shows that filling the table also blanks the entries beyond the one
    // device found.
    std::memset(table[1].Name, 'x', sizeof table[1].Name);
    EXPECT_EQ(GetUSBDeviceInfoList(table), 1);
    EXPECT_EQ(UsbDeviceName(table[0]), QStringLiteral("ZYL"));
    EXPECT_EQ(UsbDeviceName(table[1]), QString());
    EXPECT_EQ(GetUSBLibraryVersion(), 12345678u);
}

// Follows one handle from open to close. The setup calls have no effect on the recorder and need
// only succeed; the writes, counts and reads must pass through to it.
TEST_F(SimulatedUsbTest, OpenLinkIsAnsweredByTheSimulator)
{
    std::uint32_t h = 0;
    ASSERT_TRUE(OpenUSBDeviceName(h, QStringLiteral("ZYL")));
    EXPECT_NE(h, 0u);
    EXPECT_TRUE(IsSimulatedUsbHandle(h));
    EXPECT_TRUE(SetUSBDeviceBaudRate(h, 3000000));
    EXPECT_TRUE(SetUSBDeviceDataCharacteristics(h, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE));
    EXPECT_TRUE(SetUSBDeviceTimeOuts(h, 10000, 10000));
    EXPECT_TRUE(SetUSBDeviceBuffers(h, 65000));
    EXPECT_TRUE(SetUSBDeviceLatencyTimer(h, 5));
    EXPECT_TRUE(PurgeUSBDevice(h, 1));
    EXPECT_TRUE(CycleUSBPort(h));

    const Bytes reset{0xAA, 0xB0, 0x52, 0, 0, 0, 0, 0xB7};
    EXPECT_EQ(WriteUSBDevice(h, reset.data(), 8), 8u);
    ASSERT_EQ(head->writes.size(), 1u);
    EXPECT_EQ(head->writes[0], reset);

    // The simulator's -1 for an empty queue comes through as it is. Once two frames of 16 are
    // queued the same call gives 32.
    EXPECT_EQ(GetUSBDeviceQueueStatus(h), -1);
    head->queueFrame(0x10);
    head->queueFrame(0x40);
    EXPECT_EQ(GetUSBDeviceQueueStatus(h), 32);

    // Everything queued comes in one read, however much was asked for.
    Bytes buf(65000, 0xEE);
    ASSERT_EQ(ReadUSBDevice(h, buf.data(), 65000), 32u);
    EXPECT_EQ(buf[0], 0x10);
    // Index 16 is the first byte of the second frame and index 31 its last, 0x40 + 15 = 0x4F.
    // Index 32 still holds the filler, so nothing was written beyond the returned count.
    EXPECT_EQ(buf[16], 0x40);
    EXPECT_EQ(buf[31], 0x4F);
    EXPECT_EQ(buf[32], 0xEE);
    EXPECT_EQ(GetUSBDeviceQueueStatus(h), -1);
    EXPECT_EQ(ReadUSBDevice(h, buf.data(), 65000), 0u);

    // ...but never more than the buffer holds: the rest stays queued.
    head->queueFrame(0x10);
    head->queueFrame(0x40);
    // One byte more than the read is told about: it must keep its 0xEE. Of the 32 bytes queued, 16
    // are read and 16 remain.
    std::uint8_t small[17];
    std::memset(small, 0xEE, sizeof small);
    EXPECT_EQ(ReadUSBDevice(h, small, 16), 16u);
    EXPECT_EQ(small[16], 0xEE);
    EXPECT_EQ(GetUSBDeviceQueueStatus(h), 16);

    EXPECT_TRUE(CloseUSBDevice(h));
}

// The handle is closed while a frame is still queued, so each later call on it has something it
// could wrongly take or change.
TEST_F(SimulatedUsbTest, ClosedHandleTakesNothing)
{
    std::uint32_t h = 0;
    ASSERT_TRUE(OpenUSBDeviceName(h, QStringLiteral("ZYL")));
    head->queueFrame(0);
    EXPECT_TRUE(CloseUSBDevice(h));
    // One stop for the open and the close together.
    EXPECT_EQ(head->stops, 1);

    const Bytes frame(16, 0xAA);
    EXPECT_EQ(WriteUSBDevice(h, frame.data(), 16), 0u);
    EXPECT_TRUE(head->writes.empty());
    Bytes buf(64);
    EXPECT_EQ(ReadUSBDevice(h, buf.data(), 64), 0u);
    // The full frame is still there: neither the close nor the read on the closed handle took
    // bytes from the simulator.
    EXPECT_EQ(head->queue.size(), 16u);
    // A closed handle gives 0, which differs from the -1 that an open one gives for an empty
    // queue.
    EXPECT_EQ(GetUSBDeviceQueueStatus(h), 0);
    EXPECT_FALSE(SetUSBDeviceBaudRate(h, 3000000));
    EXPECT_FALSE(PurgeUSBDevice(h, 3));

    // A second open gets a handle of its own; the old one stays dead.
    std::uint32_t h2 = 0;
    ASSERT_TRUE(OpenUSBDeviceName(h2, QStringLiteral("ZYL")));
    // Handles are not reused at once, so a caller still holding the old number cannot reach the
    // new link. The two writes below check this from both sides.
    EXPECT_NE(h2, h);
    EXPECT_EQ(WriteUSBDevice(h, frame.data(), 16), 0u);
    EXPECT_EQ(WriteUSBDevice(h2, frame.data(), 16), 16u);
    EXPECT_TRUE(CloseUSBDevice(h2));
}

// Runs the same link through TUsbTransport, whose results differ from the routines': no data
// counts as 0 bytes, and a write after the close gives -1 instead of 0.
TEST_F(SimulatedUsbTest, TransportCarriesTheLink)
{
    TUsbTransport t(QStringLiteral("ZYL"));
    ASSERT_TRUE(t.open());
    EXPECT_EQ(t.bytesAvailable(), 0);  // the routine's -1 is no byte count
    const Bytes frame{0xAA, 0xB0, 0x38, 0, 0, 0, 0, 0x12};
    EXPECT_EQ(t.write(frame.data(), 8), 8);
    ASSERT_EQ(head->writes.size(), 1u);
    head->queueFrame(1);
    EXPECT_EQ(t.bytesAvailable(), 16);
    std::uint8_t buf[10];
    EXPECT_EQ(t.read(buf, 10), 10);
    // The frame holds 1 to 16. The first read took 1 to 10, so this one gets 11 to 16 and its last
    // byte, buf[5], is 16.
    EXPECT_EQ(t.read(buf, 10), 6);
    EXPECT_EQ(buf[5], 16);
    t.close();
    EXPECT_FALSE(t.isOpen());
    EXPECT_GE(head->stops, 1);
    EXPECT_EQ(t.write(frame.data(), 8), -1);
    // Still the one write from before the close: the refused one never reached the simulator.
    EXPECT_EQ(head->writes.size(), 1u);
}

// ================================================================ no device

class RealUsbTest : public ::testing::Test {
protected:
    void SetUp() override { Is_Symulacja = false; }
    // A default environment replaces the one a test may have set, so no later test looks into a
    // temporary directory that is gone.
    void TearDown() override { D2xxSetEnvironment(TD2xxEnvironment{}); }
};

TEST_F(RealUsbTest, NoDeviceGivesAnEmptyListAndNothingOpens)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The directory is empty, with no usb-serial bus and no dev directory below it, so the scan
    // finds no ports whatever is plugged into the machine.
    D2xxSetEnvironment({root.path(), root.path() + QStringLiteral("/dev"), false});

    std::uint32_t count = 77;
    // Finding nothing is a success with a count of 0, not an error. Callers have to look at the
    // count.
    EXPECT_TRUE(CreateUSBDeviceInfoList(count));
    EXPECT_EQ(count, 0u);
    TUsbDeviceTable table;
    std::memset(table[0].Name, 'x', sizeof table[0].Name);
    EXPECT_EQ(GetUSBDeviceInfoList(table), 0);
    EXPECT_EQ(UsbDeviceName(table[0]), QString());

    // The start value shows that a failed open sets the handle to 0, so a caller is not left with
    // an old number that looks usable.
    std::uint32_t h = 123;
    EXPECT_FALSE(OpenUSBDeviceName(h, QStringLiteral("ZYL")));
    EXPECT_EQ(h, 0u);

    const std::uint32_t version = GetUSBLibraryVersion();
    EXPECT_NE(version, 0u);
    EXPECT_NE(version, 12345678u);

    // Every routine on a handle that is not open fails quietly.
    for (const std::uint32_t bad : {0u, 1u, 4242u}) {
        // Names the handle value in a failure message, as the same checks run for all three.
        SCOPED_TRACE(bad);
        std::uint8_t b[8] = {};
        EXPECT_EQ(WriteUSBDevice(bad, b, 8), 0u);
        EXPECT_EQ(ReadUSBDevice(bad, b, 8), 0u);
        EXPECT_EQ(GetUSBDeviceQueueStatus(bad), 0);
        EXPECT_FALSE(SetUSBDeviceBaudRate(bad, 57600));
        EXPECT_FALSE(SetUSBDeviceDataCharacteristics(bad, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE));
        EXPECT_FALSE(SetUSBDeviceTimeOuts(bad, 1, 1));
        EXPECT_FALSE(SetUSBDeviceBuffers(bad, 65000));
        EXPECT_FALSE(SetUSBDeviceLatencyTimer(bad, 5));
        EXPECT_FALSE(PurgeUSBDevice(bad, 3));
        EXPECT_FALSE(CycleUSBPort(bad));
        EXPECT_FALSE(CloseUSBDevice(bad));
    }

    TUsbTransport t(QStringLiteral("ZYL"));
    EXPECT_FALSE(t.open());
    EXPECT_FALSE(t.isOpen());
    // A transport that failed to open holds handle 0, the value that a failed OpenUSBDeviceName
    // gives.
    EXPECT_EQ(t.handle(), 0u);
}

// This machine as it is, usually without any FTDI device and without access
// to USB: the scan must still succeed and agree with the table.
TEST_F(RealUsbTest, SystemScanSucceeds)
{
    std::uint32_t count = 77;
    ASSERT_TRUE(CreateUSBDeviceInfoList(count));
    TUsbDeviceTable table;
    // The scan may count more devices than the table has room for, so the number copied is the
    // smaller of the two.
    EXPECT_EQ(GetUSBDeviceInfoList(table), int(std::min<std::uint32_t>(count, UsbDeviceTableSize)));
}

// ================================================================ tty path


// A sysfs tree as the kernel's usb-serial bus shows its ports.
class FakeSysfs {
public:
    // The bus and dev directories must exist before add() runs, because it creates its links
    // inside them.
    explicit FakeSysfs(const fs::path& root) : m_root(root)
    {
        fs::create_directories(m_root / "bus/usb-serial/devices");
        fs::create_directories(m_root / "bus/usb-serial/drivers/ftdi_sio");
        fs::create_directories(m_root / "bus/usb-serial/drivers/pl2303");
        fs::create_directories(m_root / "dev");
    }

    // The defaults describe a chip with a single interface on the ftdi_sio driver and with no
    // device node. Such a port can be listed, but there is nothing behind it to open.
    struct Port {
        int tty = 0;
        int bus = 1;
        int address = 2;
        int iface = 0;
        int interfaces = 1;
        std::string product;
        std::string serial;
        std::string driver = "ftdi_sio";
        std::string node;  // what /dev/ttyUSBn points at; empty: nothing
    };
    static Port port(int tty, int bus, int address, std::string product)
    {
        Port p;
        p.tty = tty;
        p.bus = bus;
        p.address = address;
        p.product = std::move(product);
        return p;
    }

    // Writes the device, interface and tty directories with their attribute files, then links the
    // tty into the bus listing. Each tty number can be added only once, since creating a link that
    // already exists throws.
    void add(const Port& p)
    {
        // Bus 1, address 5, interface 0 and tty 0 give devices/usb1/1-5/1-5:1.0/ttyUSB0.
        const std::string devName = std::to_string(p.bus) + "-" + std::to_string(p.address);
        const fs::path dev = m_root / "devices" / ("usb" + std::to_string(p.bus)) / devName;
        const fs::path iface = dev / (devName + ":1." + std::to_string(p.iface));
        const std::string tty = "ttyUSB" + std::to_string(p.tty);
        const fs::path ttyDir = iface / tty;
        fs::create_directories(ttyDir);
        put(dev / "idVendor", "0403");
        put(dev / "idProduct", p.interfaces > 1 ? "6010" : "6001");
        put(dev / "busnum", std::to_string(p.bus));
        put(dev / "devnum", std::to_string(p.address));
        // The blank in front makes the reader of this file cope with a padded number.
        put(dev / "bNumInterfaces", " " + std::to_string(p.interfaces));
        put(dev / "product", p.product);
        put(dev / "serial", p.serial);
        // Two digits as long as the interface number is below 10.
        put(iface / "bInterfaceNumber", "0" + std::to_string(p.iface));
        // Starts at 16, so a later 5 can only come from a write to this file.
        put(ttyDir / "latency_timer", "16");
        // The driver is told by where this link points, so the last part of the target path
        // carries its name.
        fs::create_directory_symlink(m_root / "bus/usb-serial/drivers" / p.driver, ttyDir / "driver");
        fs::create_directory_symlink(ttyDir, m_root / "bus/usb-serial/devices" / tty);
        if (!p.node.empty())
            fs::create_symlink(p.node, m_root / "dev" / tty);
    }

    // Reads through the link in the bus listing, the way a driver's user would get there. The line
    // end is dropped, and a file that cannot be read gives an empty string.
    std::string latency(int tty) const
    {
        std::ifstream f(m_root / "bus/usb-serial/devices" / ("ttyUSB" + std::to_string(tty)) / "latency_timer");
        std::string s;
        std::getline(f, s);
        return s;
    }

    // The dev directory lies inside the tree as well, so opening ttyUSB0 follows the fake link and
    // not a node of the real machine.
    TD2xxEnvironment environment() const
    {
        return {QString::fromStdString(m_root.string()), QString::fromStdString((m_root / "dev").string()), false};
    }

private:
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next step.
    static void put(const fs::path& p, const std::string& text) { std::ofstream(p) << text << '\n'; }
    fs::path m_root;
};

const QString kHead = QStringLiteral("ZYL Laser Head");

class TtyUsbTest : public ::testing::Test {
protected:
    // Builds three ports, of which the library should list two, and only then switches the
    // environment to the tree. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(pty.ok());
        Is_Symulacja = false;
        auto head = FakeSysfs::port(0, 1, 5, kHead.toStdString());
        head.serial = "ZY000001";
        // ttyUSB0 leads to the slave end of the pty, so what the routines write can be received
        // from pty, and what pty sends is what they read.
        head.node = pty.slavePath();
        sysfs.add(head);
        // Only the second port of a dual chip is on the kernel driver.
        auto dual = FakeSysfs::port(1, 1, 7, "Dual RS232-HS");
        // Interface 1 of 2 is the chip's second port, which the list shows with a B after its
        // description and serial number.
        dual.iface = 1;
        dual.interfaces = 2;
        dual.serial = "FT4AB";
        sysfs.add(dual);
        // Another maker's adapter is none of ours.
        auto other = FakeSysfs::port(2, 1, 3, "USB-Serial Controller");
        // add() gives this port the same vendor and product numbers as the head, so only the
        // driver link sets it apart. Its address 3 would put it first in bus order if it were
        // listed.
        other.driver = "pl2303";
        sysfs.add(other);
        D2xxSetEnvironment(sysfs.environment());
    }
    void TearDown() override
    {
        // Handles are closed while the fake environment is still in place. The result is ignored,
        // since a failed test may leave a handle in an unknown state.
        for (std::uint32_t h : opened)
            CloseUSBDevice(h);
        D2xxSetEnvironment(TD2xxEnvironment{});
    }

    // Remembers the handle for TearDown. A failed open is reported here and returns 0, so callers
    // that go on to use the handle check it first.
    std::uint32_t openHead()
    {
        std::uint32_t h = 0;
        EXPECT_TRUE(OpenUSBDeviceName(h, kHead));
        if (h)
            opened.push_back(h);
        return h;
    }

    QTemporaryDir dir;
    PtyPair pty;
    // Must stay below dir: members are initialised in the order they are declared, and this one
    // needs the directory's path.
    FakeSysfs sysfs{fs::path(dir.path().toStdString())};
    std::vector<std::uint32_t> opened;
};

TEST_F(TtyUsbTest, ListsTheKernelDriverPortsInBusOrder)
{
    std::uint32_t count = 0;
    ASSERT_TRUE(CreateUSBDeviceInfoList(count));
    ASSERT_EQ(count, 2u);
    TUsbDeviceTable table;
    ASSERT_EQ(GetUSBDeviceInfoList(table), 2);

    EXPECT_EQ(UsbDeviceName(table[0]), kHead);
    EXPECT_STREQ(table[0].Serial_Number, "ZY000001");
    EXPECT_EQ(table[0].ID, 0x04036001u);
    // Bus, address and interface are packed into one number: bus 1, address 5, interface 0 give
    // 0x10500. The second port below gives 0x10701.
    EXPECT_EQ(table[0].Loc_ID, (1u << 16) | (5u << 8));
    EXPECT_EQ(table[0].Flags, 0u);

    EXPECT_EQ(UsbDeviceName(table[1]), QStringLiteral("Dual RS232-HS B"));
    EXPECT_STREQ(table[1].Serial_Number, "FT4ABB");
    EXPECT_EQ(table[1].Loc_ID, (1u << 16) | (7u << 8) | 1u);

    // An open device is marked in a new list.
    const std::uint32_t h = openHead();
    // The list is a snapshot, so it has to be created again before the open shows up in it.
    ASSERT_TRUE(CreateUSBDeviceInfoList(count));
    ASSERT_EQ(GetUSBDeviceInfoList(table), 2);
    EXPECT_EQ(table[0].Flags, FT_FLAGS_OPENED);
    EXPECT_EQ(table[0].FT_Handle, h);
}

TEST_F(TtyUsbTest, OpensByExactDescriptionAndSetsTheLineUp)
{
    std::uint32_t h = 5;
    EXPECT_FALSE(OpenUSBDeviceName(h, QStringLiteral("ZYL")));  // a part of the name is no match
    EXPECT_EQ(h, 0u);

    h = openHead();
    ASSERT_NE(h, 0u);
    std::uint32_t again = 0;
    // A second open of the same device fails and gives 0, while the first handle goes on working
    // below.
    EXPECT_FALSE(OpenUSBDeviceName(again, kHead));  // already open
    EXPECT_EQ(again, 0u);

    EXPECT_TRUE(SetUSBDeviceBaudRate(h, 3000000));
    EXPECT_TRUE(SetUSBDeviceDataCharacteristics(h, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE));
    termios t = pty.lineSettings();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B3000000));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));

    // A pty keeps 8 bits and drops the parity enable bit, but it shows the
    // stop bits and which parity was chosen.
    constexpr tcflag_t kSeen = CSTOPB | PARODD;
    struct Case {
        std::uint8_t stop, parity;
        tcflag_t flags;
    };
    // Each row asks for flags that differ from the row before, so a call that does nothing is
    // noticed. The last row leaves PARODD set for the check after the refused values.
    for (const Case c : {Case{FT_STOP_BITS_2, FT_PARITY_ODD, CSTOPB | PARODD}, Case{FT_STOP_BITS_1, FT_PARITY_EVEN, 0},
                         Case{FT_STOP_BITS_2, FT_PARITY_NONE, CSTOPB}, Case{FT_STOP_BITS_1, FT_PARITY_ODD, PARODD}}) {
        SCOPED_TRACE(c.stop * 10 + c.parity);
        EXPECT_TRUE(SetUSBDeviceDataCharacteristics(h, FT_BITS_8, c.stop, c.parity));
        t = pty.lineSettings();
        EXPECT_EQ(t.c_cflag & kSeen, c.flags);
    }

    // Values outside the calls' sets change nothing.
    struct Bad {
        std::uint8_t bits, stop, parity;
    };
    // Each row has one value outside its set: 6 data bits, stop code 1, parity code 5. A refusal
    // thus points to one check.
    for (const Bad b : {Bad{6, 0, 0}, Bad{8, 1, 0}, Bad{8, 2, 5}}) {
        SCOPED_TRACE(int(b.bits) * 100 + b.stop * 10 + b.parity);
        EXPECT_FALSE(SetUSBDeviceDataCharacteristics(h, b.bits, b.stop, b.parity));
    }
    t = pty.lineSettings();
    // The state from the last good call, odd parity and one stop bit, is still there, so a refused
    // call leaves the line as it was.
    EXPECT_EQ(t.c_cflag & kSeen, tcflag_t(PARODD));

    EXPECT_TRUE(SetUSBDeviceLatencyTimer(h, 5));
    EXPECT_EQ(sysfs.latency(0), "5");
    // Zero is refused, and the file keeps the 5 written before.
    EXPECT_FALSE(SetUSBDeviceLatencyTimer(h, 0));
    EXPECT_EQ(sysfs.latency(0), "5");
}

TEST_F(TtyUsbTest, WritesReadsCountsAndPurges)
{
    const std::uint32_t h = openHead();
    ASSERT_NE(h, 0u);
    // CR, LF, XON and XOFF are among the bytes to show that the line is raw. With newline
    // translation on output, for example, 0x0A would arrive as 0x0D 0x0A.
    const Bytes reset{0xAA, 0xB0, 0x52, 0x0D, 0x0A, 0x11, 0x13, 0xB7};
    EXPECT_EQ(WriteUSBDevice(h, reset.data(), 8), 8u);
    EXPECT_EQ(pty.receive(8, 30000), reset);

    Bytes in(20);
    // The values wrap: index 15 is 0xFF, index 16 is 0x00 and index 19 is 0x03. These are bytes
    // that a tty in terminal mode could treat as special on input.
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = std::uint8_t(0xF0 + i);
    ASSERT_TRUE(pty.send(in));
    // Bytes sent into the pty need not be readable at once, so the count is polled before it is
    // relied on.
    ASSERT_TRUE(waitUntil([&] { return GetUSBDeviceQueueStatus(h) == 20; }));
    Bytes got(20);
    EXPECT_EQ(ReadUSBDevice(h, got.data(), 20), 20u);
    EXPECT_EQ(got, in);
    // On the device branch an empty queue counts as 0, not as the simulator's -1.
    EXPECT_EQ(GetUSBDeviceQueueStatus(h), 0);

    ASSERT_TRUE(pty.send({1, 2, 3, 4, 5}));
    ASSERT_TRUE(waitUntil([&] { return GetUSBDeviceQueueStatus(h) == 5; }));
    // Mask 1 drops the received bytes and 3 is both directions. 4 names neither, so it is refused.
    EXPECT_TRUE(PurgeUSBDevice(h, 1));
    EXPECT_EQ(GetUSBDeviceQueueStatus(h), 0);
    EXPECT_TRUE(PurgeUSBDevice(h, 3));
    EXPECT_FALSE(PurgeUSBDevice(h, 4));
}

TEST_F(TtyUsbTest, ReadWaitsNoLongerThanItsTimeOut)
{
    const std::uint32_t h = openHead();
    ASSERT_NE(h, 0u);
    std::uint8_t buf[10];

    // Each time-out is told from a minute's, set before it: a busy machine
    // makes a wait longer, never that much.
    constexpr int kMinute = 60000;
    // The buffers call sets the read time-out.
    ASSERT_TRUE(SetUSBDeviceTimeOuts(h, kMinute, 0));
    // 300 replaces the minute set just before, so the next read should give up after about 300 ms.
    ASSERT_TRUE(SetUSBDeviceBuffers(h, 300));
    auto start = Clock::now();
    EXPECT_EQ(ReadUSBDevice(h, buf, 10), 0u);
    // 250 leaves some room below 300 for timer rounding; the upper bound of half a minute only has
    // to tell 300 ms from the minute.
    EXPECT_GE(msSince(start), 250);
    EXPECT_LT(msSince(start), kMinute / 2);

    ASSERT_TRUE(SetUSBDeviceTimeOuts(h, kMinute, 0));
    // A time-out of 0 means no waiting, not waiting for ever: the read below returns empty.
    ASSERT_TRUE(SetUSBDeviceTimeOuts(h, 0, 0));
    start = Clock::now();
    EXPECT_EQ(ReadUSBDevice(h, buf, 10), 0u);
    EXPECT_LT(msSince(start), kMinute / 2);

    // A read ends as soon as its bytes are there: they come while it waits.
    ASSERT_TRUE(SetUSBDeviceTimeOuts(h, kMinute, 0));
    // Taken here, because inside the lambda the call would give the sender's own thread.
    const pid_t reader = testsupport::threadId();
    auto late = std::async(std::launch::async, [&] {
        testsupport::waitUntilAsleep(reader, [] { return false; });
        ASSERT_TRUE(pty.send({0xAB, 0xCD, 0xEF, 0x01}));
    });
    start = Clock::now();
    // Asks for exactly the four bytes that are sent. Asking for more would keep the read waiting
    // for the rest of the minute.
    EXPECT_EQ(ReadUSBDevice(h, buf, 4), 4u);
    EXPECT_LT(msSince(start), kMinute / 2);
    EXPECT_EQ(buf[0], 0xAB);
    EXPECT_EQ(buf[3], 0x01);
    late.get();
}

TEST_F(TtyUsbTest, CloseEndsAWaitingReadAndStopsWrites)
{
    const std::uint32_t h = openHead();
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(SetUSBDeviceTimeOuts(h, 600000, 0));  // ten minutes: only the close ends it
    // Written by the reader thread and watched by this one, hence atomic. It stays 0 until the
    // reader has started.
    std::atomic<pid_t> readerId{0};
    auto reader = std::async(std::launch::async, [h, &readerId] {
        readerId = testsupport::threadId();
        std::uint8_t buf[10];
        const auto start = Clock::now();
        const std::uint32_t n = ReadUSBDevice(h, buf, 10);
        return std::make_pair(n, msSince(start));
    });
    // The close comes while the read waits.
    EXPECT_TRUE(testsupport::waitUntilAsleep(readerId, [&] {
        return reader.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }));
    EXPECT_TRUE(CloseUSBDevice(h));
    // The handle is closed already, so TearDown must not close it again.
    opened.clear();
    const auto [n, ms] = reader.get();
    EXPECT_EQ(n, 0u);
    // Half of the ten minutes: a read that ended by its own time-out would take far longer.
    EXPECT_LT(ms, 300000);

    const Bytes frame(16, 0xAA);
    EXPECT_EQ(WriteUSBDevice(h, frame.data(), 16), 0u);
    // The refused write must not reach the tty either; nothing arrives within 100 ms.
    EXPECT_TRUE(pty.receive(1, 100).empty());
    EXPECT_FALSE(CloseUSBDevice(h));

    // Closed means free: it opens again, under a new handle.
    const std::uint32_t h2 = openHead();
    EXPECT_NE(h2, 0u);
    EXPECT_NE(h2, h);
}

// A cycle must be invisible to the caller: the same handle goes on writing, and the line still has
// the speed set before.
TEST_F(TtyUsbTest, CycleKeepsTheHandleAndItsSettings)
{
    const std::uint32_t h = openHead();
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(SetUSBDeviceBaudRate(h, 57600));
    ASSERT_TRUE(CycleUSBPort(h));
    termios t = pty.lineSettings();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B57600));
    const Bytes frame{1, 2, 3};
    EXPECT_EQ(WriteUSBDevice(h, frame.data(), 3), 3u);
    EXPECT_EQ(pty.receive(3, 30000), frame);
}

// Checks that TUsbTransport's open does the whole setup in one go, then that both ways out, the
// destructor and a failed setup, free the device.
TEST_F(TtyUsbTest, TransportSetsUpTheHeadAndClosesOnFailure)
{
    {
        TUsbTransport t(kHead);
        ASSERT_TRUE(t.open());
        termios tio = pty.lineSettings();
        // The speed comes from the settings for this device name. The last check of the test shows
        // that another name gets 57600.
        EXPECT_EQ(cfgetospeed(&tio), speed_t(B3000000));
        EXPECT_EQ(sysfs.latency(0), "5");

        const Bytes out{0xAA, 0xB0, 0x32, 0, 0, 0, 0, 0x5C};
        EXPECT_EQ(t.write(out.data(), 8), 8);
        EXPECT_EQ(pty.receive(8, 30000), out);
        ASSERT_TRUE(pty.send({5, 6, 7}));
        ASSERT_TRUE(waitUntil([&] { return t.bytesAvailable() == 3; }));
        std::uint8_t buf[8];
        EXPECT_EQ(t.read(buf, 2), 2);
        // Asks for 8 with one byte left and gets that one, so a transport read returns what is
        // there and does not wait for the full length.
        EXPECT_EQ(t.read(buf, 8), 1);
        EXPECT_EQ(buf[0], 7);
        EXPECT_EQ(t.read(buf, 8), 0);
        EXPECT_TRUE(t.purge(true, true));
    }  // the destructor closes it

    // A setup step that fails leaves the device closed, so it opens again.
    TUsbLinkSettings bad;
    // Six data bits are refused by SetUSBDeviceDataCharacteristics, so open() fails at a setup
    // step and not for want of a device.
    bad.wordLength = 6;
    TUsbTransport broken(kHead, bad);
    EXPECT_FALSE(broken.open());
    EXPECT_FALSE(broken.isOpen());
    // Succeeds only if neither transport still holds the device, as a second open of an open
    // device is refused.
    openHead();

    EXPECT_EQ(HeadUsbSettings(QStringLiteral("Other FT232")).baudRate, 57600u);
}

// The device table holds 50 entries; more devices never write past it.
TEST(D2xxListTest, CopiesNoMoreThanTheTableHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FakeSysfs sysfs(fs::path(dir.path().toStdString()));
    // Addresses rise with i, so bus order is also numeric order. Sorting by tty name would put
    // ttyUSB10 before ttyUSB2, and entry 49 would not be Port 49.
    for (int i = 0; i < 60; ++i)
        sysfs.add(FakeSysfs::port(i, 2, 10 + i, "Port " + std::to_string(i)));
    D2xxSetEnvironment(sysfs.environment());

    std::uint32_t count = 0;
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
    EXPECT_EQ(count, 60u);
    // One node more than the call is told about. The mark in the last one must survive.
    FT_Device_List_Info_Node nodes[51];
    std::memset(nodes[50].Name, 'x', sizeof nodes[50].Name);
    std::uint32_t n = 0;
    ASSERT_EQ(FT_GetDeviceInfoList(nodes, 50, &n), FT_OK);
    // The number copied, in contrast to the 60 found when the list was created.
    EXPECT_EQ(n, 50u);
    EXPECT_STREQ(nodes[49].Name, "Port 49");
    EXPECT_EQ(nodes[50].Name[0], 'x');

    TUsbDeviceTable table;
    EXPECT_EQ(GetUSBDeviceInfoList(table), 50);
    // There is no fixture here to put the default environment back.
    D2xxSetEnvironment(TD2xxEnvironment{});
}

} // namespace
} // namespace zyl
