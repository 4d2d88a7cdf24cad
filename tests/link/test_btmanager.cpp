// The Bluetooth manager on a machine without Bluetooth (CI has no adapter and
// no BlueZ): no radios, nothing starts, nothing hangs, nothing crashes; and
// the same with a D-Bus system bus that has no BlueZ on it.

#include "platform/bluetooth/btmanager.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStandardPaths>

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

using namespace zyl;

namespace {

// No Bluetooth: the kernel has no Bluetooth sockets or lists no adapter.
bool machineHasNoBluetooth()
{
    const int fd = ::socket(AF_BLUETOOTH, SOCK_STREAM, 3 /* RFCOMM */);
    if (fd < 0)
        return true;
    ::close(fd);
    return QDir(QStringLiteral("/sys/class/bluetooth")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot);
}

} // namespace

TEST(BtManagerNoAdapter, NoRadiosAndNothingStarts)
{
    if (!machineHasNoBluetooth())
        GTEST_SKIP() << "this machine has Bluetooth";

    TBtManager manager;
    int signals = 0;
    QObject::connect(&manager, &IBtManager::deviceFound, [&] { ++signals; });
    QObject::connect(&manager, &IBtManager::discoveryCompleted, [&] { ++signals; });
    QObject::connect(&manager, &IBtManager::allDiscoveriesCompleted, [&] { ++signals; });
    QObject::connect(&manager, &IBtManager::pairingFinished, [&] { ++signals; });

    EXPECT_TRUE(manager.radios().isEmpty());
    EXPECT_FALSE(manager.findRadioByAddress(0x001A7DDA7113ull).has_value());
    EXPECT_FALSE(manager.startDiscovery(0x001A7DDA7113ull, 7000));
    EXPECT_FALSE(manager.isDiscovering());
    manager.stopDiscovery();
    EXPECT_FALSE(manager.requestPairing(0x001A7DDA7113ull, 0x0002A5F0E1D2ull));
    EXPECT_FALSE(manager.isPaired(0x001A7DDA7113ull, 0x0002A5F0E1D2ull));
    EXPECT_TRUE(manager.remoteName(0x001A7DDA7113ull, 0x0002A5F0E1D2ull).isEmpty());

    // A refused start promises no completion: nothing is queued for later.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(signals, 0);
}

// The same program again, its system bus a private D-Bus daemon with nothing
// on it: Qt then asks the bus for BlueZ and must get a quick "no".
TEST(BtManagerNoAdapter, WithADBusSystemBusButNoBlueZ)
{
    if (!machineHasNoBluetooth())
        GTEST_SKIP() << "this machine has Bluetooth";
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    if (qEnvironmentVariableIsSet("ZYL_BT_CHILD"))
        GTEST_SKIP() << "already the child";

    QProcess bus;
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted(-1));
    QByteArray address;
    // Until the daemon has printed its address, or is gone.
    while (!address.contains('\n') && bus.state() == QProcess::Running) {
        bus.waitForReadyRead(-1);
        address += bus.readAllStandardOutput();
    }
    address = address.trimmed();
    ASSERT_FALSE(address.isEmpty());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromUtf8(address));
    env.insert(QStringLiteral("ZYL_BT_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=BtManagerNoAdapter.NoRadiosAndNothingStarts")});
    const bool finished = child.waitForFinished(-1);
    const QByteArray out = child.readAll();
    if (!finished)
        child.kill();
    bus.kill();
    bus.waitForFinished(-1);
    ASSERT_TRUE(finished) << out.constData();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.constData();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}
