/*
 * Moves bytes to and from one FTDI USB device through D2XX calls, turning each driver status into
 * a bool or a byte count, with -1 for failure. The handle is the state the methods share, and 0
 * means that nothing is open: Open sets it, Configure, SetLatencyTimer, Write and Read refuse to
 * work without it, and Close resets it.
 */
#include "link/firmwareport.h"
#include "link/log.h"

#include "link/usbdevice.h"
#include "platform/ftdi/d2xx.h"

#include <algorithm>
#include <climits>

namespace zyl {

TFtdiFirmwarePort::~TFtdiFirmwarePort()
{
    Close();
}

bool TFtdiFirmwarePort::ListDevices(QStringList& descriptions)
{
    descriptions.clear();
    std::uint32_t count = 0;
    if (FT_CreateDeviceInfoList(&count) != FT_OK)
        return false;
    TUsbDeviceTable table{};
    std::uint32_t filled = 0;
    // With no device attached the second call is skipped, so the result is an empty list and true,
    // not a failure.
    if (count > 0 && FT_GetDeviceInfoList(table.data(), std::uint32_t(table.size()), &filled) != FT_OK)
        return false;
    for (std::uint32_t i = 0; i < filled && i < table.size(); ++i)
        descriptions.append(UsbDeviceName(table[i]));
    return true;
}

bool TFtdiFirmwarePort::Open(const QString& description)
{
    Close();
    FT_HANDLE h = 0;
    if (FT_OpenEx(description.toUtf8().constData(), FT_OPEN_BY_DESCRIPTION, &h) != FT_OK || h == 0)
        return false;
    m_handle = h;
    return true;
}

bool TFtdiFirmwarePort::Configure(const TFirmwarePortSettings& s)
{
    if (m_handle == 0)
        return false;
    return FT_SetBaudRate(m_handle, s.baudRate) == FT_OK
           && FT_SetDataCharacteristics(m_handle, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE) == FT_OK
           && FT_SetTimeouts(m_handle, s.readTimeoutMs, s.writeTimeoutMs) == FT_OK
           && FT_Purge(m_handle, FT_PURGE_RX | FT_PURGE_TX) == FT_OK;
}

bool TFtdiFirmwarePort::SetLatencyTimer(std::uint8_t ms)
{
    return m_handle != 0 && FT_SetLatencyTimer(m_handle, ms) == FT_OK;
}

std::int64_t TFtdiFirmwarePort::Write(const std::uint8_t* data, std::int64_t n)
{
    // The count is cast to 32 bits unsigned below, where -1 would turn into 4294967295.
    if (m_handle == 0 || n < 0 || n > INT_MAX)
        return -1;
    std::uint32_t written = 0;
    if (FT_Write(m_handle, data, std::uint32_t(n), &written) != FT_OK)
        return -1;
    return written;
}

std::int64_t TFtdiFirmwarePort::Read(std::uint8_t* buf, std::int64_t n)
{
    if (m_handle == 0 || n < 0 || n > INT_MAX)
        return -1;
    std::uint32_t got = 0;
    if (FT_Read(m_handle, buf, std::uint32_t(n), &got) != FT_OK)
        return -1;
    return got;
}

void TFtdiFirmwarePort::Close()
{
    if (m_handle == 0)
        return;
    const FT_HANDLE h = m_handle;
    // Cleared before the driver is called, so that even a failed close leaves the port closed and
    // the handle is not closed twice.
    m_handle = 0;
    if (FT_Close(h) != FT_OK)
        qCWarning(zylLinkTransport) << "firmware update: closing the USB device failed";
}

} // namespace zyl
