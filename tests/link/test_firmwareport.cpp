// The firmware upload over the real D2XX port: the kernel-driver tty path on
// a made-up sysfs tree whose tty is a pty, with a boot loader played on the
// pty's far side in real time. Checks the latency timer (low during the
// upload, the head link's value afterwards) and that the device is closed.

#include "link/firmwareupdate.h"

#include "core/global.h"
#include "link/sendtable.h"
#include "platform/ftdi/d2xx.h"

#include "tests/support/pty.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace zyl {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testsupport::PtyPair;

const std::string kHead = "ZYL Laser Head";

// One ftdi_sio port in a sysfs tree, its tty node a link to the pty.
class OnePortSysfs {
public:
    OnePortSysfs(const fs::path& root, const std::string& node) : m_root(root)
    {
        const fs::path dev = root / "devices/usb1/1-5";
        m_ttyDir = dev / "1-5:1.0/ttyUSB0";
        fs::create_directories(m_ttyDir);
        fs::create_directories(root / "bus/usb-serial/devices");
        fs::create_directories(root / "bus/usb-serial/drivers/ftdi_sio");
        fs::create_directories(root / "dev");
        put(dev / "idVendor", "0403");
        put(dev / "idProduct", "6001");
        put(dev / "busnum", "1");
        put(dev / "devnum", "5");
        // The leading space is deliberate: sysfs pads this number to two characters, so a reader
        // has to cope with it.
        put(dev / "bNumInterfaces", " 1");
        put(dev / "product", kHead);
        put(dev / "serial", "ZY000001");
        put(dev / "1-5:1.0/bInterfaceNumber", "00");
        // The starting value is neither of the two the tests look for (1 during the upload, 5
        // after it), so both must have been written by the code under test.
        put(m_ttyDir / "latency_timer", "16");
        fs::create_directory_symlink(root / "bus/usb-serial/drivers/ftdi_sio", m_ttyDir / "driver");
        fs::create_directory_symlink(m_ttyDir, root / "bus/usb-serial/devices/ttyUSB0");
        // Opening the tty node by its usual name ends up at the pty's slave side, while the test
        // holds the other end.
        fs::create_symlink(node, root / "dev/ttyUSB0");
    }

    std::string latency() const
    {
        // The timer is an ordinary file here, so this gives back whatever was last written to it.
        std::ifstream f(m_ttyDir / "latency_timer");
        std::string s;
        std::getline(f, s);
        return s;
    }

    TD2xxEnvironment environment() const
    {
        return {QString::fromStdString(m_root.string()), QString::fromStdString((m_root / "dev").string()), false};
    }

private:
    // The stream is a temporary, closed at the end of the statement, so the value can be read at
    // once. The line end matches real sysfs files.
    static void put(const fs::path& p, const std::string& text) { std::ofstream(p) << text << '\n'; }
    fs::path m_root;
    fs::path m_ttyDir;
};

class TEndObserver final : public IFirmwareObserver {
public:
    std::atomic<int> finished{0};
    // Starts as a failure, so a run that never reports its end cannot pass for Success or
    // DeviceLost.
    TFirmwareOutcome outcome = TFirmwareOutcome::InternalError;
    void FirmwareStatus(TFirmwareText, const QString&) override {}
    void FirmwareError(TFirmwareText, const QString&) override {}
    void FirmwareDevice(const QString&) override {}
    void FirmwareErase(int) override {}
    void FirmwareProgress(int, int) override {}
    void FirmwareFinished(TFirmwareOutcome o, bool) override
    {
        // The outcome is stored before the atomic count goes up, so a thread that sees the new
        // count also sees the outcome.
        outcome = o;
        ++finished;
    }
};

class FirmwarePort : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(pty.ok());
        Is_Symulacja = false;
        // Must come before an upload starts, so that the port is looked up in the made-up tree and
        // not among the machine's own devices.
        D2xxSetEnvironment(sysfs.environment());
        QFile f(dir.filePath("head.x03"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two data records of five bytes each, for 0x100 and 0x104, and a closing record. The
        // length 0x18 is 14 + 10 data digits = 24.
        f.write("%186008000001000102030405\r\n"
                "%186008000001040607080910\r\n"
                "%0E800800000000\r\n");
        path = f.fileName();
    }
    // The tree goes away with the fixture, so the default environment is put back for later tests.
    void TearDown() override { D2xxSetEnvironment(TD2xxEnvironment{}); }

    // No handle of this process holds the device any more.
    bool deviceClosed()
    {
        std::uint32_t n = 0;
        FT_Device_List_Info_Node list[4];
        // The first call builds the list and the second copies it, so the order matters. A failed
        // call, or a count other than one, is reported as not closed.
        if (FT_CreateDeviceInfoList(&n) != FT_OK || FT_GetDeviceInfoList(list, 4, &n) != FT_OK || n != 1)
            return false;
        return (list[0].Flags & FT_FLAGS_OPENED) == 0 && list[0].FT_Handle == 0;
    }

    // The order of these members matters: sysfs is built from the path of dir and the slave path
    // of pty, so both have to exist first.
    QTemporaryDir dir;
    PtyPair pty;
    OnePortSysfs sysfs{fs::path(dir.path().toStdString()), pty.slavePath()};
    QString path;
    TEndObserver obs;
};

TEST_F(FirmwarePort, UploadThroughTheTtyRunsToDoneWithTheLatencyLowAndRestored)
{
    std::vector<Bytes> frames;
    Bytes start, go;
    std::string latencyDuring;
    std::thread loader([&] {
        start = pty.receive(8, 30000);
        pty.send({'H'});
        go = pty.receive(3, 30000);
        // Read while the uploader still waits for the answer below, so the upload is certain to be
        // in progress.
        latencyDuring = sysfs.latency();
        pty.send({0xA8, 0x11, 0x22, 'E', 'D', 'C', 'B', 'A'});
        for (;;) {
            Bytes f = pty.receive(2, 30000);
            // A short read means that nothing more is coming; leaving the loop lets join() return.
            if (f.size() < 2)
                return;
            // The second byte of a frame is its data count; four address bytes come before the
            // data. A count of 5 leaves 9 bytes to read, 11 in all.
            const Bytes rest = pty.receive(4u + f[1], 30000);
            f.insert(f.end(), rest.begin(), rest.end());
            frames.push_back(f);
            // The closing frame is known by the low half of its address, 0x1111. The size test
            // comes first because the read may have been cut short.
            const bool closing = f.size() >= 6 && f[4] == 0x11 && f[5] == 0x11;
            pty.send(closing ? Bytes{'D', 'O', 'N', 'E'} : Bytes{'O', 'K'});
            if (closing)
                return;
        }
    });
    TFirmwareUpdate update(obs);
    ASSERT_TRUE(update.Prepare(path));
    ASSERT_TRUE(update.Start());
    update.Wait();
    // The loader thread fills frames, start, go and latencyDuring without a lock; they may be read
    // only after this join.
    loader.join();

    EXPECT_EQ(obs.outcome, TFirmwareOutcome::Success);
    EXPECT_EQ(start, (Bytes{0xAA, 0xD5, 0x2B, 0x00, 0x02, 0x00, 0x02, 0x86}));
    EXPECT_EQ(go, (Bytes{'F', 'g', 'h'}));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], (Bytes{0xDF, 5, 0, 0, 1, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(frames[1], (Bytes{0xDF, 5, 0, 0, 1, 4, 6, 7, 8, 9, 0x10}));
    EXPECT_EQ(frames[2], (Bytes{0xDF, 0, 0, 0, 0x11, 0x11}));
    EXPECT_EQ(latencyDuring, "1");
    // The timer ends at 5, not at the 16 it had before the upload.
    EXPECT_EQ(sysfs.latency(), "5");
    EXPECT_TRUE(deviceClosed());
}

TEST_F(FirmwarePort, DeviceGoneDuringTheUploadEndsAtOnceAndClosesIt)
{
    std::thread loader([&] {
        pty.receive(8, 30000);
        pty.send({'H'});
        pty.receive(3, 30000);
        pty.send({0xA8, 0x11, 0x22, 'E', 'D', 'C', 'B', 'A'});
        // The whole first frame: 2 + 4 + 5 bytes. It gets no answer, so the port closes while the
        // uploader is waiting for one.
        pty.receive(11, 30000);  // the first record
        pty.closeMaster();      // unplugged
    });
    TFirmwareUpdate update(obs);
    ASSERT_TRUE(update.Prepare(path));
    ASSERT_TRUE(update.Start());
    update.Wait();
    loader.join();
    // Lost, not timed out: the end came from the device, not the 120 s limit.
    EXPECT_EQ(obs.outcome, TFirmwareOutcome::DeviceLost);
    // The made-up tree stays when the pty is closed, so the restored timer and the closed handle
    // can still be checked.
    EXPECT_EQ(sysfs.latency(), "5");
    EXPECT_TRUE(deviceClosed());
}

} // namespace
} // namespace zyl
