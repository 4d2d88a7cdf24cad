#pragma once
// Opening and closing the head link (USB, Bluetooth, or the simulator that
// answers the USB routines in simulation mode), the lists of heads that can
// be reached, and the command that clears the head's error flags. The status
// word's predicates, the remote acceptance and the connector pin options are
// in link/status.h.
//
// Everything here runs on the main thread. The waits for the Bluetooth stack
// keep handling the thread's Qt events, so timers and the stack's signals go
// on while a connect or a search waits, and they measure their limits on
// linkClock(), so tests run them in virtual time.

#include "core/enums.h"
#include "link/transport.h"
#include "platform/bluetooth/btmanager.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zyl {

class TBtTransport;

// ---------------------------------------------------------------- results
// IO_Connect's result codes; the connect routine shows the failing one.
inline constexpr int IOConnectOk = 1;
// No FTDI device, an empty device table, or no link type asked for.
inline constexpr int IOConnectNoDevices = -1;
// An exception during the Bluetooth or USB steps.
inline constexpr int IOConnectException = -3;
// FTDI devices present, but none whose description holds the name could be
// opened, set up and reset.
inline constexpr int IOConnectNotOpened = -5;
// Bluetooth connected, but the head did not answer the reset frames in time
// (or the link dropped before it did).
inline constexpr int IOConnectNoAnswer = -7;
// The Bluetooth client was still connecting when the wait ended.
inline constexpr int IOConnectInProgress = -8;
// The Bluetooth client is not connected.
inline constexpr int IOConnectNotConnected = -10;

// Time limits of the Bluetooth waits, milliseconds.
inline constexpr int BtPauseAfterDisconnectMs = 1000;
inline constexpr int BtConnectLimitMs = 10000;
inline constexpr int BtResetPauseMs = 100;
inline constexpr int BtAnswerLimitMs = 5000;
inline constexpr int BtLimitResetEventMs = 1000;
inline constexpr int BtSearchTimeMs = 7000;
inline constexpr int BtSearchLimitMs = 20000;

// Which devices a device search lists.
enum TSearchConnection : int { _sc_usb = 0, _sc_bt = 1, _sc_all = 2 };

// The product word a head's USB description or Bluetooth name carries.
inline constexpr char ProductWord[] = "ZYL";

// ---------------------------------------------------------------- link state
// The link is open. Set by IO_Connect, cleared by IO_Disconnect (and by the
// signal thread's report of a lost link).
extern std::atomic<bool> Is_Polaczenie;
// The FTDI handle of the open USB device; 0 when none is open.
extern std::atomic<std::uint32_t> Con_Handle;
// True while IO_Connect waits for the head's first answer over Bluetooth.
extern std::atomic<bool> send_message;

// The link chosen for the next connect is ProgramSettings().Typ_Polaczenie_To_Be
// (core/settings.h); the link in use is Typ_Polaczenie (link/headio.h).

// The type of the last link that was opened; like Typ_Polaczenie it is kept
// after IO_Disconnect. The settings writer remembers this one.
// _brak_polaczenia until a connect succeeds.
TTyp_Polaczenie LastConnection();

// ---------------------------------------------------------------- USB devices
// How the head link reaches the FTDI devices: the USB routines of
// link/usbdevice.h (answered by the simulator in simulation mode) unless a
// test installs another bus.
class IHeadUsbBus {
public:
    virtual ~IHeadUsbBus() = default;
    // The driver's device count; false when the driver failed.
    virtual bool CreateDeviceList(std::uint32_t& count) = 0;
    // The descriptions of the device table in table order (at most
    // UsbDeviceTableSize entries).
    virtual QStringList DeviceDescriptions() = 0;
    // The head link over the device with this description, not opened yet;
    // its open() opens and sets the device up, or leaves nothing open.
    virtual std::shared_ptr<IByteTransport> MakeTransport(const QString& description) = 0;
    // The FTDI handle behind a transport made here; 0 when it is not open.
    virtual std::uint32_t Handle(const IByteTransport& transport) const = 0;
};

// A serial device the operator named for the head (a head behind another
// adapter, a test rig): the USB routines' bus offers it after the FTDI
// devices, under TtyDeviceName(path), and opens it as a tty at the
// head's 3,000,000 baud. Not offered in simulation mode. Empty: none.
void setHeadTty(const QString& path);
QString headTty();
// The device list's line of a named serial device.
QString TtyDeviceName(const QString& path);
// Whether a device list line is the line of the named serial device: such a
// device is opened as the USB kind whatever its path contains.
bool IsTtyDevice(const QString& name);

IHeadUsbBus& headUsbBus();
// Null restores the USB routines.
void setHeadUsbBus(IHeadUsbBus* bus);

// ---------------------------------------------------------------- Bluetooth objects
// The main window's Bluetooth manager and the head's RFCOMM link (a
// transport over the client, whose receive ring takes what the client
// receives). The shell installs them once; until then a Bluetooth connect
// fails with IOConnectNotConnected and a Bluetooth search finds nothing.
// Installing a transport sets its receive observer (the head's answer during
// a connect); nothing else may set it.
void setHeadBluetooth(IBtManager* manager, std::shared_ptr<TBtTransport> transport);
IBtManager* headBtManager();
std::shared_ptr<TBtTransport> headBtTransport();

// A device reported by a discovery: the local radio that found it and the
// device's own address.
struct TFoundDevice {
    std::int64_t radioAddress = 0;
    std::int64_t devAddress = 0;

    static TFoundDevice Create(std::int64_t rAddr, std::int64_t devAddr) { return {rAddr, devAddr}; }
};

// The devices reported during the last search (btFoundDeviceList).
std::vector<TFoundDevice> btFoundDeviceList();

// The available radio of the manager whose address is `addr`; none without a
// manager.
std::optional<TBtRadio> FindRadioByAddress(std::uint64_t addr);

// ---------------------------------------------------------------- connect and disconnect
// Opens the head link; returns one of the IOConnect* codes and shows nothing.
//  USB: the first device in table order whose description contains bt_name
//    (case-sensitive) that opens, sets up and takes the reset frames is kept;
//    every other device tried is closed again.
//  Bluetooth: the frame sender and reader are stopped (the caller restarts
//    them), the client connects to com_polaczenie_in through the radio
//    bt_radio (0: the system's choice), the reset frame goes out three times
//    and the head's first answer is awaited (5,000 ms, then 1,000 ms).
//  In simulation mode the USB path is taken whatever was asked.
// A connect first closes the link that was open. On failure nothing stays
// open, Typ_Polaczenie stays _brak_polaczenia and Is_Polaczenie false; on
// success the link's transport is the head transport.
int IO_Connect(TTyp_Polaczenie typ_polaczenie_in, std::uint64_t com_polaczenie_in, std::uint64_t bt_radio,
               const QString& bt_name);

// Closes the head link. True over Bluetooth; over USB whether an open device
// was closed (in simulation always true). Afterwards Is_Symulacja and
// Is_Polaczenie are false, Con_Handle 0 and no head transport is installed;
// Typ_Polaczenie keeps the type of the closed link. The frame threads are
// the caller's.
bool IO_Disconnect();

// ---------------------------------------------------------------- device lists
// Both add lines to `lista` without clearing it first.
// USB: every device whose description holds the product word, normalised
// with Rebranding. True when a device table was read and was not empty.
bool usbEnumDevices(QStringList& lista);
// Bluetooth: a 7-second discovery on every radio, awaited at most 20,000 ms;
// every found device whose remote name holds the product word (any letter
// case) is added to `lista` (Rebranding) and to the settings' bt_address_list,
// bt_radio_list and bt_name_list (addresses as unsigned decimal text), which
// are cleared first. False without a manager or on an error.
bool btEnumDevices(QStringList& lista);

// ---------------------------------------------------------------- head commands
// Queues 176/61, 176/63, 176/65 and 176/64 (data 0, 0) and pauses 50 ms.
void ResetFlagiBledowSystem();

// ---------------------------------------------------------------- a failed link
// The transport of the open link failed: a read or write error, the far
// side hung up, the device was unplugged. The frame reader and writer report
// it from their threads. The first report for the transport in use ends the
// link at once: Is_Polaczenie and Is_System false, Typ_Komunikat
// _error_polaczenie, and the loss hook runs once (on the reporting thread;
// the shell hands it to the main thread). `cause` says what failed, for the
// error log (after the transport's description); it is kept with whether a
// measurement was running then
// (LastLinkLoss). A report for a transport that is no longer in use, or
// while no link is open, does nothing. True when this report ended the link.
bool ReportLinkLoss(const IByteTransport* transport, const QString& cause = {});
// The cause of the last link that ended by ReportLinkLoss and whether a
// measurement was running when it was noticed.
struct TLinkLossReport {
    QString cause;
    bool measurementRunning = false;
};
TLinkLossReport LastLinkLoss();
// What the program does about a lost link; empty: nothing beyond the flags.
void setLinkLossHook(std::function<void()> hook);
// Whether the transport's line failed: it is closed, or a read of nothing
// reports an error (a hung-up line whose port still counts as open).
bool LinkBroken(IByteTransport& transport);

// ---------------------------------------------------------------- waiting
// Waits until `warunek` holds or `limitMs` passed on linkClock(), handling
// the calling thread's Qt events meanwhile. Returns the last answer of
// `warunek`.
bool WaitProcessingEvents(const std::function<bool()>& warunek, std::int64_t limitMs);

} // namespace zyl
