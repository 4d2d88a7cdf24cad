#pragma once
// Our D2XX-style device layer for FTDI USB-serial chips on Linux.
//
// A chip interface is reached one of two ways:
//  - through libftdi1 (libusb) when no kernel driver holds it;
//  - through its /dev/ttyUSBn node when the kernel's ftdi_sio driver holds it.
//    The driver is never detached: the tty works for a user in the dialout
//    group, and the latency timer is set through sysfs where that is writable.
// Both kinds appear in one device list, in bus/address/interface order; a chip
// with several interfaces lists each with " A", " B"... after its description.
//
// Handles are numbers from 1 to 0x7FFFFFFF (0 is no device), counted up and
// not reused before the count wraps, so a stale handle fails instead of
// reaching another device. Every call may come from any thread, never throws,
// and reports through its status.

#include <QtCore/QString>

#include <cstdint>

namespace zyl {

using FT_HANDLE = std::uint32_t;

enum FT_STATUS : std::uint32_t {
    FT_OK = 0,
    FT_BAD_HANDLE,       // no such open device (closed, never opened)
    FT_NOT_FOUND,        // nothing in the device list matches
    FT_OPEN_FAILED,      // found, but busy, not permitted or gone
    FT_IO_FAILED,        // the device failed or vanished
    FT_BAD_PARAMETER,
    FT_UNSUPPORTED,
    FT_INTERNAL_ERROR,
};

// How FT_OpenEx reads its argument.
inline constexpr std::uint32_t FT_OPEN_BY_SERIAL_NUMBER = 1;
inline constexpr std::uint32_t FT_OPEN_BY_DESCRIPTION = 2;

// FT_SetDataCharacteristics values.
inline constexpr std::uint8_t FT_BITS_7 = 7;
inline constexpr std::uint8_t FT_BITS_8 = 8;
inline constexpr std::uint8_t FT_STOP_BITS_1 = 0;
inline constexpr std::uint8_t FT_STOP_BITS_2 = 2;
inline constexpr std::uint8_t FT_PARITY_NONE = 0;
inline constexpr std::uint8_t FT_PARITY_ODD = 1;
inline constexpr std::uint8_t FT_PARITY_EVEN = 2;
inline constexpr std::uint8_t FT_PARITY_MARK = 3;
inline constexpr std::uint8_t FT_PARITY_SPACE = 4;

// FT_Purge mask bits.
inline constexpr std::uint32_t FT_PURGE_RX = 1;
inline constexpr std::uint32_t FT_PURGE_TX = 2;

// Flags of a device list entry.
inline constexpr std::uint32_t FT_FLAGS_OPENED = 1;  // open in this process

// Largest handle we issue; the values above are free for callers' own use.
inline constexpr FT_HANDLE FT_MAX_HANDLE = 0x7FFFFFFF;

// Write time-out used when a device's write time-out is 0.
inline constexpr std::uint32_t FT_DEFAULT_WRITE_TIMEOUT_MS = 5000;

// One entry of the device list.
struct FT_Device_List_Info_Node {
    std::uint32_t Flags = 0;   // FT_FLAGS_OPENED
    std::uint32_t Typ = 0;     // USB product id of the chip (0x6001, 0x6010...)
    std::uint32_t ID = 0;      // vendor id << 16 | product id
    std::uint32_t Loc_ID = 0;  // bus << 16 | address << 8 | interface; 0 unknown
    char Serial_Number[16] = {};  // 0-terminated
    char Name[64] = {};           // the description, UTF-8, 0-terminated
    std::uint32_t FT_Handle = 0;  // our handle while open in this process
};

// Scans for devices and keeps the list; numDevs := its length.
FT_STATUS FT_CreateDeviceInfoList(std::uint32_t* numDevs);
// Copies at most `capacity` entries of the list last made (made now when
// there is none) into `list`; numDevs := the count copied.
FT_STATUS FT_GetDeviceInfoList(FT_Device_List_Info_Node* list, std::uint32_t capacity,
                               std::uint32_t* numDevs);
// Opens the first device, in list order and not already open here, whose
// description (FT_OPEN_BY_DESCRIPTION) or serial number equals `arg`
// exactly. On any failure *handle := 0 and nothing stays open.
FT_STATUS FT_OpenEx(const char* arg, std::uint32_t flags, FT_HANDLE* handle);
FT_STATUS FT_Close(FT_HANDLE handle);
// Resets the USB port (libftdi) or closes and reopens the tty; the handle and
// its settings stay.
FT_STATUS FT_CyclePort(FT_HANDLE handle);
// libftdi1's version as major << 16 | minor << 8 | micro.
FT_STATUS FT_GetLibraryVersion(std::uint32_t* version);
// Bytes received and not read yet.
FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, std::uint32_t* rxBytes);
FT_STATUS FT_Purge(FT_HANDLE handle, std::uint32_t mask);
// Waits at most the read time-out (0: not at all) for n bytes and hands over
// what came; a closed handle ends the wait at once.
FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, std::uint32_t n, std::uint32_t* bytesRead);
// Sends n bytes within the write time-out; *written says how many went.
FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, std::uint32_t n, std::uint32_t* written);
FT_STATUS FT_SetBaudRate(FT_HANDLE handle, std::uint32_t baud);
FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, std::uint8_t wordLength, std::uint8_t stopBits,
                                    std::uint8_t parity);
// 1..255 ms.
FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, std::uint8_t ms);
FT_STATUS FT_SetTimeouts(FT_HANDLE handle, std::uint32_t readMs, std::uint32_t writeMs);

// Not a D2XX call: hands over at most n received bytes without waiting.
FT_STATUS FT_ReadAvailable(FT_HANDLE handle, void* buffer, std::uint32_t n, std::uint32_t* bytesRead);

// Where the scan looks. Tests point it at a made-up sysfs tree whose tty
// nodes are links to ptys, with libusb off.
struct TD2xxEnvironment {
    QString sysfsRoot = QStringLiteral("/sys");
    QString devRoot = QStringLiteral("/dev");
    bool useLibusb = true;
};
void D2xxSetEnvironment(const TD2xxEnvironment& env);
TD2xxEnvironment D2xxEnvironment();

} // namespace zyl
