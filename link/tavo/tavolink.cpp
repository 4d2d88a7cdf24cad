/*
 * Finds and opens angular measuring devices on FTDI USB ports, moves bytes to and from them, and
 * decodes the received frames into a data sink. TUSBConnection owns one driver handle, and
 * TTavoConnection guards a layer, the last device list, the selection and the last error with one
 * mutex. The usual order is GetAvailableDevices, SetDeviceID, Connect, then GetReadDataCount and
 * Read. ReadData and DecodeSTDFrame are separate from the connection and work on the caller's
 * buffer.
 */
#include "link/tavo/tavolink.h"

#include "core/log.h"
#include "link/log.h"
#include "platform/ftdi/d2xx.h"

#include <QtCore/QByteArray>

#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace zyl::tavo {

namespace {

const QString kAngular = QStringLiteral("ANGULAR");

// The length is bounded because a name that fills the array has no terminator.
QString entryName(const FT_Device_List_Info_Node& n)
{
    return QString::fromUtf8(n.Name, qsizetype(strnlen(n.Name, sizeof n.Name)));
}

// The device list now; false when the driver could not make it.
bool deviceTable(std::vector<FT_Device_List_Info_Node>& out)
{
    out.clear();
    std::uint32_t count = 0;
    if (FT_CreateDeviceInfoList(&count) != FT_OK)
        return false;
    // With no devices the query is skipped and got stays 0, which gives an empty list and still
    // counts as success.
    std::array<FT_Device_List_Info_Node, MaxDevices> table{};
    std::uint32_t got = 0;
    if (count > 0 && FT_GetDeviceInfoList(table.data(), std::uint32_t(table.size()), &got) != FT_OK)
        return false;
    out.assign(table.begin(), table.begin() + std::min<std::uint32_t>(got, MaxDevices));
    return true;
}

// Low byte first: bytes 0x34, 0x12 give 0x1234 whatever the host's byte order or the pointer's
// alignment.
std::uint16_t word(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

} // namespace

QStringList DevicesListToStringList(const TDevicesIdList& list)
{
    QStringList names;
    for (const TDeviceID& d : list)
        names << d.fullName;
    return names;
}

// ---------------------------------------------------------------- USB layer

TUSBConnection::~TUSBConnection()
{
    IODisconnect();
}

// Appends to the list without clearing it. Devices already opened are listed too, although
// IOConnect passes over them. An exception becomes false, and entries added before it stay in the
// list.
bool TUSBConnection::IOEnumDevices(TDevicesIdList& list)
{
    try {
        std::vector<FT_Device_List_Info_Node> table;
        if (!deviceTable(table))
            return false;
        for (const auto& n : table) {
            const QString name = entryName(n);
            if (!name.contains(kAngular))
                continue;
            TDeviceID d;
            d.connectionType = _usb;
            d.serialNumber = GetSerialNumber(name);
            d.fullName = name;
            list.push_back(d);
        }
        return true;
    } catch (const std::exception& e) {
        logCaught(zylLinkTransport(), "listing angular devices", e);
        return false;
    }
}

bool TUSBConnection::IOConnect(const TDeviceID& device)
{
    // An empty name is contained in every name, so it would match the first free device.
    if (device.fullName.isEmpty())
        return false;
    // Closed before the table is read, so that a device held by this object is not passed over as
    // opened.
    IODisconnect();
    std::vector<FT_Device_List_Info_Node> table;
    if (!deviceTable(table))
        return false;
    // The first free device that matches is the one: opening every match in
    // turn would lock the others and leak their handles.
    const FT_Device_List_Info_Node* chosen = nullptr;
    for (const auto& n : table)
        if (!(n.Flags & FT_FLAGS_OPENED) && entryName(n).contains(device.fullName)) {
            chosen = &n;
            break;
        }
    if (!chosen)
        return false;
    FT_HANDLE h = 0;
    // Opened by the table's full name, since the requested name may match only a part of it.
    if (FT_OpenEx(chosen->Name, FT_OPEN_BY_DESCRIPTION, &h) != FT_OK || h == 0)
        return false;
    const bool ok = FT_SetBaudRate(h, BaudRate) == FT_OK
                    && FT_SetDataCharacteristics(h, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE) == FT_OK
                    && FT_SetTimeouts(h, 10000, 10000) == FT_OK
                    && FT_Purge(h, FT_PURGE_RX | FT_PURGE_TX) == FT_OK;
    // The result is not part of ok: a refused latency setting does not fail the connect.
    FT_SetLatencyTimer(h, DefaultLatencyMs);
    if (!ok) {
        qCWarning(zylLinkTransport).noquote() << "angular device" << device.fullName << ": set-up failed, closed";
        FT_Close(h);
        return false;
    }
    m_handle = h;
    return true;
}

bool TUSBConnection::IODisconnect()
{
    if (m_handle == 0)
        return true;
    const bool ok = FT_Close(m_handle) == FT_OK;
    // Cleared even when the close failed, so the handle is never closed twice. A repeated
    // disconnect then returns true, which lets TTavoConnection::Disconnect drop its layer on the
    // second try.
    m_handle = 0;
    return ok;
}

bool TUSBConnection::IOReset()
{
    return m_handle != 0 && FT_CyclePort(m_handle) == FT_OK;
}

// On entry size is the number of bytes to send, on return the number written, 0 on failure. True
// can come with fewer bytes than asked, so callers compare size.
bool TUSBConnection::IOWrite(const std::uint8_t* buffer, std::uint32_t& size)
{
    std::uint32_t written = 0;
    const bool ok = m_handle != 0 && FT_Write(m_handle, buffer, size, &written) == FT_OK;
    size = ok ? written : 0;
    return ok;
}

bool TUSBConnection::IORead(std::uint8_t* buffer, std::uint32_t& size)
{
    std::uint32_t got = 0;
    const bool ok = m_handle != 0 && FT_ReadAvailable(m_handle, buffer, size, &got) == FT_OK;
    size = ok ? got : 0;
    return ok;
}

bool TUSBConnection::IOGetReadDataCount(std::uint32_t& size)
{
    std::uint32_t n = 0;
    const bool ok = m_handle != 0 && FT_GetQueueStatus(m_handle, &n) == FT_OK;
    size = ok ? n : 0;
    return ok;
}

QString TUSBConnection::IOGetDriverVersion()
{
    std::uint32_t v = 0;
    if (FT_GetLibraryVersion(&v) != FT_OK)
        v = 0;
    return QStringLiteral("FTDI dll version: ") + QString::number(v);
}

void TUSBConnection::SetLatencyTimer(std::uint8_t ms)
{
    if (m_handle != 0)
        FT_SetLatencyTimer(m_handle, ms);
}

// ---------------------------------------------------------------- connection

TTavoConnection::TTavoConnection(TLayerFactory factory) : m_factory(std::move(factory))
{
    // The default factory knows USB only; for another type it returns null, which connectLocked
    // reports as an error.
    if (!m_factory)
        m_factory = [](TConnectionType t) -> std::unique_ptr<TPhyLayer> {
            if (t == _usb)
                return std::make_unique<TUSBConnection>();
            return nullptr;
        };
}

TTavoConnection::~TTavoConnection()
{
    std::lock_guard lk(m_mx);
    dropLayerLocked();
}

// The caller holds m_mx.
void TTavoConnection::dropLayerLocked()
{
    if (m_layer)
        m_layer->IODisconnect();
    m_layer.reset();
    m_connected = false;
}

bool TTavoConnection::GetAvailableDevices(QStringList& names)
{
    std::lock_guard lk(m_mx);
    m_devices.clear();
    names.clear();
    // A temporary layer does the listing, so an open connection in m_layer is not disturbed.
    std::unique_ptr<TPhyLayer> layer = m_factory(_usb);
    const bool ok = layer && layer->IOEnumDevices(m_devices);
    if (m_devices.size() > std::size_t(MaxDevices))
        m_devices.resize(MaxDevices);
    m_error = ok ? _ok : _error;
    names = DevicesListToStringList(m_devices);
    return ok;
}

// Searches the list of the last GetAvailableDevices. An unknown name keeps the old selection, and
// among equal names the last one wins.
void TTavoConnection::SetDeviceID(const QString& name)
{
    std::lock_guard lk(m_mx);
    for (const TDeviceID& d : m_devices)
        if (d.fullName == name)
            m_selected = d;
}

TDeviceID TTavoConnection::DeviceID() const
{
    std::lock_guard lk(m_mx);
    return m_selected;
}

bool TTavoConnection::Connect()
{
    std::lock_guard lk(m_mx);
    return connectLocked();
}

bool TTavoConnection::Connect(const TDeviceID& device)
{
    std::lock_guard lk(m_mx);
    m_selected = device;
    return connectLocked();
}

bool TTavoConnection::connectLocked()
{
    if (m_selected.fullName.isEmpty()) {
        m_error = _error;
        return false;
    }
    if (!m_layer && m_selected.connectionType == _usb)
        m_layer = m_factory(_usb);
    if (!m_layer) {
        m_error = _error;
        return false;
    }
    std::uint32_t n = 0;
    // A layer that answers the queue query is already open and is kept as it is, so a newly
    // selected device takes effect only after Disconnect. After a failed open the layer stays for
    // the next try.
    const bool ok = m_layer->IOGetReadDataCount(n) || m_layer->IOConnect(m_selected);
    m_connected = ok;
    m_error = ok ? _ok : _error;
    return ok;
}

bool TTavoConnection::Disconnect()
{
    std::lock_guard lk(m_mx);
    if (!m_connected || !m_layer) {
        m_error = _ok;
        return true;
    }
    const bool ok = m_layer->IODisconnect();
    m_error = ok ? _ok : _error;
    if (ok) {
        m_layer.reset();
        m_connected = false;
    }
    return ok;
}

bool TTavoConnection::CheckConnection()
{
    std::lock_guard lk(m_mx);
    std::uint32_t n = 0;
    // Asks the device itself and leaves m_connected and m_error alone.
    return m_layer && m_layer->IOGetReadDataCount(n);
}

bool TTavoConnection::GetReadDataCount(std::uint32_t& size)
{
    std::lock_guard lk(m_mx);
    if (!m_connected || !m_layer) {
        size = 0;
        m_error = _error;
        return false;
    }
    if (!m_layer->IOGetReadDataCount(size)) {
        // Unplugged or failed: the device is closed and the link is down.
        qCWarning(zylLinkTransport).noquote() << "angular device" << m_selected.fullName
                                               << ": queue query failed, disconnected";
        size = 0;
        m_error = _error;
        // Later calls then fail at the check above until Connect makes a new layer. Read and Send
        // only record their error and keep the layer.
        dropLayerLocked();
        return false;
    }
    m_error = _ok;
    return true;
}

bool TTavoConnection::Read(std::uint8_t* buffer, std::uint32_t& size)
{
    std::lock_guard lk(m_mx);
    if (!m_connected || !m_layer) {
        size = 0;
        m_error = _error;
        return false;
    }
    const bool ok = m_layer->IORead(buffer, size);
    m_error = ok ? _ok : _error;
    return ok;
}

bool TTavoConnection::Send(const std::uint8_t* buffer, std::uint32_t& size)
{
    std::lock_guard lk(m_mx);
    if (!m_connected || !m_layer) {
        size = 0;
        m_error = _error;
        return false;
    }
    const bool ok = m_layer->IOWrite(buffer, size);
    m_error = ok ? _ok : _error;
    return ok;
}

QString TTavoConnection::GetDriverVersion()
{
    std::lock_guard lk(m_mx);
    return m_layer ? m_layer->IOGetDriverVersion() : QString();
}

bool TTavoConnection::IsConnectedViaUSB() const
{
    std::lock_guard lk(m_mx);
    // Tells the type of the selected device, whether or not it is connected.
    return m_selected.connectionType == _usb;
}

bool TTavoConnection::IsConnectedViaBT() const
{
    std::lock_guard lk(m_mx);
    return m_selected.connectionType == _bt;
}

// The latency timer is how long the FTDI chip holds a partly filled packet before sending it.
// IOConnect sets the default again on opening, so another choice must be repeated afterwards.
void TTavoConnection::SetDefaultLatencyTimer()
{
    std::lock_guard lk(m_mx);
    if (m_layer && m_selected.connectionType == _usb)
        m_layer->SetLatencyTimer(TUSBConnection::DefaultLatencyMs);
}

void TTavoConnection::SetHighLatencyTimer()
{
    std::lock_guard lk(m_mx);
    if (m_layer && m_selected.connectionType == _usb)
        m_layer->SetLatencyTimer(TUSBConnection::HighLatencyMs);
}

void TTavoConnection::SetLowLatencyTimer()
{
    std::lock_guard lk(m_mx);
    if (m_layer && m_selected.connectionType == _usb)
        m_layer->SetLatencyTimer(TUSBConnection::LowLatencyMs);
}

// ---------------------------------------------------------------- frames

bool DecodeSTDFrame(const std::uint8_t* buffer, std::size_t size, std::size_t& decoded, ITavoDataSink& sink)
{
    decoded = 0;
    if (size < std::size_t(FrameSize))
        return false;
    const std::uint8_t target = buffer[1];
    const std::uint8_t id = buffer[2];
    const std::uint8_t chart = buffer[3];
    const std::uint16_t w[4] = {word(buffer + 4), word(buffer + 6), word(buffer + 8), word(buffer + 10)};
    if (target == 3) {
        if (chart <= 1)
            sink.SetChartSamples(chart, int(id) * 4, w);
    } else if (target == 8) {
        if (id <= 1) {
            sink.AddRawData(id * 2 + 1, w[0], w[1]);
            sink.AddRawData(id * 2 + 2, w[2], w[3]);
        }
    }
    decoded = FrameSize;
    return true;
}

// Returns how many bytes of an unfinished frame were moved to the front; the caller must put the
// next read right behind them. One full frame followed by the first 3 bytes of another sends one
// frame to the sink and returns 3.
std::size_t ReadData(std::uint8_t* buffer, std::size_t count, ITavoDataSink& sink)
{
    std::size_t i = 0;
    while (i < count) {
        if (buffer[i] != FrameStart) {
            ++i;
            continue;
        }
        const std::size_t left = count - i;
        if (left < std::size_t(FrameSize)) {
            std::memmove(buffer, buffer + i, left);
            return left;
        }
        std::size_t used = 0;
        // The result needs no check: left covers a whole frame, so used becomes FrameSize and the
        // loop advances.
        DecodeSTDFrame(buffer + i, left, used, sink);
        i += used;
    }
    return 0;
}

bool ApplyTestSysfsFromEnvironment()
{
    // An unset and an empty variable are treated alike: the driver's environment stays unchanged.
    const QByteArray root = qgetenv("ZYL_TAVO_TEST_SYSFS");
    if (root.isEmpty())
        return false;
    const QString r = QString::fromLocal8Bit(root);
    D2xxSetEnvironment({r, r + QStringLiteral("/dev"), false});
    return true;
}

} // namespace zyl::tavo
