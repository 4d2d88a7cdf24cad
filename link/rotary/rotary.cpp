/*
 * Turns the turntable's frames into stored values and the program's requests into frames. Received
 * frames enter at RamkaSTDDekoduj, which stores their fields in atomics, notifies the observers
 * after position frames and then tells the sender. Requests pass through command, command4 or
 * commandInt to the sender, while the normal-mode and lag-test frames are written straight to the
 * connection. The signal thread reads the same atomics to compute the compensated angle and to
 * decide on rotations. m_firmwareRaw steers polling and rotation, so Connect resets it and the
 * parameter timer repeats its requests until a version has arrived.
 */
#include "link/rotary/rotary.h"

#include "link/clock.h"
#include "link/rotary/rotarylog.h"

#include <QtCore/QMetaObject>
#include <QtCore/QThread>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyl::rotary {

// The signal thread's per-sample work reads and writes these without a lock.
static_assert(std::atomic<double>::is_always_lock_free);
static_assert(std::atomic<std::int64_t>::is_always_lock_free);
static_assert(std::atomic<TRotaryMode>::is_always_lock_free);

namespace {

// Tenths of an arcsecond as the link carries them; halves to even.
std::int32_t tenths(double angle)
{
    const double t = std::nearbyint(angle * 10.0);
    // Only NaN differs from itself. It must go before the cast: both range tests below are false
    // for it, and converting it to an integer is undefined.
    if (!(t == t))
        return 0;
    // An angle beyond the range saturates, at about 214,748,364.7 arcseconds or 165 turns, because
    // casting a double that does not fit is undefined too.
    if (t >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (t <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(t);
}

// Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12.
void putWord(std::uint8_t* dst, std::uint16_t v)
{
    dst[0] = std::uint8_t(v);
    dst[1] = std::uint8_t(v >> 8);
}

// Two records of six bytes, each an id followed by its value. The reply to command 71 is read in
// the same layout, starting at frame byte 3.
std::array<std::uint8_t, 12> pidBytes(TPIDData a, TPIDData b)
{
    std::array<std::uint8_t, 12> d{};
    putWord(d.data(), a.Id);
    PutInt32(d.data() + 2, a.Value);
    putWord(d.data() + 6, b.Id);
    PutInt32(d.data() + 8, b.Value);
    return d;
}

} // namespace

QString TBatteryManufacturerParameter::GetRawDataAsString() const
{
    QString s;
    // Counts down so that the highest byte is printed first. Seven bytes give 14 characters, and
    // the zero fill keeps 0x0A as 0A.
    for (int i = 11; i >= 5; --i)
        s += QStringLiteral("%1").arg(RawData[std::size_t(i)], 2, 16, QLatin1Char('0')).toUpper();
    return s;
}

TRotary::TRotary(IBtManager* manager, TConnection::TLayerFactory factory, IClock* clock)
    : m_clock(clock ? clock : &linkClock())
{
    // These callbacks reach the sender and the connection through this object, and both are made
    // further down, so neither callback may run before the constructor has got that far.
    FEepromContainter = std::make_unique<TEepromContainter>(
        [this](int rozkaz, std::span<const std::uint8_t> dane) { return command(rozkaz, dane); },
        [this] { return FConnected(); }, m_clock);
    FConnection = std::make_unique<TConnection>(manager, std::move(factory), m_clock);
    FSendFrameThread = std::make_unique<TSendFrameThread>(
        [this](const std::uint8_t* data, int size) { return FConnection->Send(data, size); }, m_clock);
    // A failed sender counts as a lost link. The handler is set before the thread starts, so an
    // early failure is reported as well.
    FSendFrameThread->SetFailureHandler([this](const QString& what) { FConnection->ReportLinkLost(what); });
    FReadFrameThread = std::make_unique<TReadFrameThread>(*FConnection, *this);

    // The value timer polls only while a device is connected (see applyValueTimer).
    FGetValueTimer.setObjectName(QStringLiteral("GetValueTimer"));
    FGetValueTimer.setInterval(ValueTimerMs);
    FInitParamsTimer.setInterval(InitParamsTimerMs);
    // The timer is its own context object, so the slot runs on the timer's thread and the
    // connection ends with the timer.
    QObject::connect(&FGetValueTimer, &QTimer::timeout, &FGetValueTimer, [this] { OnGetValueTimer(); });
    QObject::connect(&FInitParamsTimer, &QTimer::timeout, &FInitParamsTimer, [this] { OnInitParamsTimer(); });

    // The threads start last because the reader calls back into this object and the sender writes
    // through the connection.
    FSendFrameThread->Start();
    FReadFrameThread->Start();
}

TRotary::~TRotary()
{
    FGetValueTimer.stop();
    FInitParamsTimer.stop();
    // The reader calls the sender after each decoded frame and both use the connection. Another
    // order would leave a running thread with a destroyed object.
    FReadFrameThread->Stop();
    FSendFrameThread->Stop();
    FReadFrameThread.reset();
    FSendFrameThread.reset();
    FConnection.reset();
}

std::int64_t TRotary::now() const
{
    return m_clock->nowMs();
}

void TRotary::onTimerThread(std::function<void()> fn)
{
    // A QTimer may be started and stopped only on its own thread. From another thread fn is
    // queued, so the caller goes on before it has run.
    if (QThread::currentThread() == FGetValueTimer.thread())
        fn();
    else
        QMetaObject::invokeMethod(&FGetValueTimer, std::move(fn), Qt::QueuedConnection);
}

void TRotary::applyValueTimer(int interval)
{
    // A timer of interval 0 would fire without pause: 0 stops it. It runs
    // only while connected and while the device does not stream on its own.
    onTimerThread([this, interval] {
        if (interval >= 0)
            FGetValueTimer.setInterval(interval);
        // Evaluated when the lambda runs, not when it was queued, so it sees the connection and
        // the firmware version as they are by then.
        const bool run = FGetValueTimer.interval() > 0 && FConnected() && !IsInternalAutoRotationKnown();
        // Starting an active timer again would begin its wait anew, and frequent calls could hold
        // off the tick.
        if (run && !FGetValueTimer.isActive())
            FGetValueTimer.start();
        else if (!run)
            FGetValueTimer.stop();
    });
}

bool TRotary::IsInternalAutoRotationKnown() const
{
    // An unknown version counts as no here, unlike in IsInternalAutoRotationAvailable, so polling
    // is not held back before the device has answered.
    const std::int64_t v = m_firmwareRaw.load();
    return v != UnknownFirmware && v >= 3200;
}

// ---------------------------------------------------------------- link

bool TRotary::Connect()
{
    if (!FConnection->Connect())
        return false;
    SendNormalModeFrame();
    // A version left from an earlier connection would make OnInitParamsTimer stop at its first
    // tick, without sending its requests.
    m_firmwareRaw.store(UnknownFirmware);
    onTimerThread([this] { FInitParamsTimer.start(InitParamsTimerMs); });
    // Keeps the interval. After an earlier Disconnect that is 0, so the timer stays stopped until
    // OnInitParamsTimer asks for the stream.
    applyValueTimer(-1);
    return true;
}

bool TRotary::Disconnect()
{
    // Stopped first, since a tick during the shutdown would ask for the stream again.
    onTimerThread([this] { FInitParamsTimer.stop(); });
    if (FConnected()) {
        SendStartStreamFrame(0);
        // The stop frame has only been handed to the sender. Closing the link at once could lose
        // it, so the sender gets up to 500 ms.
        FSendFrameThread->WaitUntilSent(500);
    } else {
        applyValueTimer(0);
    }
    const bool ok = FConnection->Disconnect();
    // Runs after the connection has cleared its connected flag, which it does even when closing
    // fails, so the value timer ends up stopped.
    applyValueTimer(-1);
    return ok;
}

// ---------------------------------------------------------------- commands

bool TRotary::command(int rozkaz, std::span<const std::uint8_t> dane)
{
    return FSendFrameThread->WysylanieRamka(TypRotary, rozkaz, dane);
}

bool TRotary::command4(int rozkaz, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4)
{
    return FSendFrameThread->WysylanieRamka(TypRotary, rozkaz, b1, b2, b3, b4);
}

bool TRotary::commandInt(int rozkaz, std::int32_t v)
{
    return FSendFrameThread->WysylanieRamka(TypRotary, rozkaz, v);
}

bool TRotary::writeRaw(const std::uint8_t* data, int n)
{
    // An exception from the link ends here as a logged false. Connect ignores that result and goes
    // on without the frame.
    try {
        return FConnection->Send(data, n);
    } catch (const std::exception& e) {
        logCaught(zylLinkRotary(), "writing to the rotary device", e);
        return false;
    }
}

bool TRotary::SendGetAbsolutePosition() { return command4(1, 0); }
bool TRotary::SendGetRelativePosition() { return command4(2, 0); }

void TRotary::SendZeroFrame()
{
    SendClearGyroscopeOffset();
    command4(5, 0);
    m_oldError.store(0.0);
    // The averaged angle starts again from 0 after the forced zeros.
    m_oldCompensated.store(0.0);
    // The turn count compares the next angle with where the device stands
    // now; against 0 a zeroing in the last quarter turn would count a turn
    // back at the next frame.
    const double here = m_absolute.load();
    m_zeroAbsolute.store(here);
    m_previousAbsolute.store(here);
    m_rotationCounter.store(0);
    // For the next ten samples GetCompensatedValue returns 0 whatever the laser reads, and clears
    // the average each time.
    m_setZeroPositionCounter.store(ZeroedSamples);
}

bool TRotary::SendStartStreamFrame(std::int32_t interval)
{
    const bool ok = commandInt(6, interval);
    // The timer follows the request even if the frame was not queued. A negative interval becomes
    // 0, because applyValueTimer would take it as keeping the old one.
    applyValueTimer(std::max(0, interval));
    return ok;
}

bool TRotary::SetPosition(double angle) { return commandInt(16, tenths(angle)); }

bool TRotary::RotateByAngle(double angle)
{
    // Reset and time-stamped before the frame is queued, because the acknowledgement comes on the
    // reader thread and a later reset could wipe it out. m_lagCounter holds the start time until
    // SetRotateAckEvent replaces it with the delay: sent at 5000 and acknowledged at 5040 leaves
    // 40.
    FRotateAckEvent.reset();
    m_lagCounter.store(now());
    return commandInt(17, tenths(angle));
}

bool TRotary::SendTurnEngineOnFrame() { return command4(32, 1); }
bool TRotary::SendTurnEngineOffFrame() { return command4(32, 0); }

bool TRotary::SendGetBatteryParameterFrame(std::uint8_t cmd, std::uint16_t id)
{
    return command4(50, cmd, std::uint8_t(id), std::uint8_t(id >> 8), 0);
}

bool TRotary::SetBatteryParameter(std::uint8_t cmd, std::uint16_t id, std::int32_t value)
{
    // Command byte, id in bytes 1 and 2, value in bytes 3 to 6.
    std::array<std::uint8_t, 7> d{};
    d[0] = cmd;
    putWord(d.data() + 1, id);
    PutInt32(d.data() + 3, value);
    return command(51, d);
}

bool TRotary::SendGetLinkStateFrame() { return command4(52, 0); }
bool TRotary::SendSetLinkFrame() { return command4(52, 1); }
void TRotary::SendBreakLinkFrame() { command4(52, 2); }
bool TRotary::SendGetMonitorDataFrame() { return command4(64, 0); }

bool TRotary::SetMonitorDataChannels(std::uint8_t ch1, std::uint8_t ch2, std::uint8_t ch3)
{
    return command4(65, ch1, ch2, ch3, 0);
}

bool TRotary::SendGetPIDDataFrame(TPIDData pid1, TPIDData pid2)
{
    // The ids are stored before the request goes out, because AddRawPID1 and AddRawPID2 drop a
    // reply whose id does not match. Until the reply comes, the values are those passed in.
    m_pid1Id.store(pid1.Id);
    m_pid1Value.store(pid1.Value);
    m_pid2Id.store(pid2.Id);
    m_pid2Value.store(pid2.Value);
    return command(71, pidBytes(pid1, pid2));
}

bool TRotary::SetPIDValues(TPIDData pid1, TPIDData pid2)
{
    // Stored without waiting for the device, so PIDCH1 and PIDCH2 return the new values even when
    // the frame was not queued.
    m_pid1Id.store(pid1.Id);
    m_pid1Value.store(pid1.Value);
    m_pid2Id.store(pid2.Id);
    m_pid2Value.store(pid2.Value);
    return command(72, pidBytes(pid1, pid2));
}

bool TRotary::SetPositionMode()
{
    // Here and in the two methods below, m_rotaryMode records what was last requested, not what
    // the device confirmed. AutoRotate and OnGetValueTimer decide by it.
    m_rotaryMode.store(_rm_position);
    return command4(88, 0);
}

bool TRotary::SetVelocityMode()
{
    m_rotaryMode.store(_rm_velocity);
    return command4(88, 1);
}

void TRotary::SetGyroscopeMode()
{
    m_rotaryMode.store(_rm_gyroscope);
    command4(88, 2);
}

bool TRotary::SetVelocity(std::int32_t velocity) { return commandInt(89, velocity); }

bool TRotary::SendGetFirmwareVersion()
{
    // Until the reply comes the device counts as neither old nor known to rotate by itself, though
    // IsInternalAutoRotationAvailable answers yes.
    m_firmwareRaw.store(UnknownFirmware);
    return command4(96, 0);
}

bool TRotary::SendAccelerometerOn() { return command4(97, 1); }
bool TRotary::SendAccelerometerOff() { return command4(97, 0); }
bool TRotary::SendGetAccelerometerRawData() { return command4(98, 0); }
bool TRotary::SendGetAccelerometerData() { return command4(99, 0); }
bool TRotary::SendGetGyroscopeRawData() { return command4(100, 0); }
bool TRotary::SendGetGyroscopeData() { return command4(101, 0); }
bool TRotary::SendClearGyroscopeOffset() { return command4(102, 0); }

bool TRotary::SendNormalModeFrame()
{
    return writeRaw(NormalModeBytes.data(), int(NormalModeBytes.size()));
}

bool TRotary::SendLagTestFrame()
{
    const TSimFrame f = LagTestFrame();
    // Taken before the write, since the answer is handled on the reader thread. SetAckLagTestFrame
    // then replaces this start time with the time passed.
    m_lagTestCounter.store(now());
    return writeRaw(f.data(), RamkaRozmiar);
}

TEepromContainter::TSendResult TRotary::SendEeprom(const std::function<bool()>& cancel)
{
    return FEepromContainter->SendEeprom(cancel);
}

// ---------------------------------------------------------------- signal thread

double TRotary::GetCompensatedValue(double laser)
{
    int left = m_setZeroPositionCounter.load(std::memory_order_relaxed);
    while (left > 0) {
        // SendZeroFrame may set the count back to ten at the same moment. The exchange then fails
        // and reloads left, so the new count is not overwritten by an old one.
        if (m_setZeroPositionCounter.compare_exchange_weak(left, left - 1)) {
            // Also here: a zeroing that raced the last store still starts from 0.
            m_oldCompensated.store(0.0, std::memory_order_relaxed);
            return 0.0;
        }
    }
    // Each pair of weights adds up to 1, so a steady input is reached without a scale error. With
    // index 2, an old value of 100, a laser angle of 260, sign 1 and a relative angle of 60, the
    // result is 0.5 * 100 + 0.5 * 200 = 150. Index 0 does not average at all.
    const auto& w = FAvgParameters[std::size_t(m_avgIndex.load(std::memory_order_relaxed))];
    const double r = w[0] * m_oldCompensated.load(std::memory_order_relaxed) +
                     w[1] * (laser - m_autoRotateSign.load(std::memory_order_relaxed) *
                                         m_relative.load(std::memory_order_relaxed));
    m_oldCompensated.store(r, std::memory_order_relaxed);
    return r;
}

void TRotary::AutoRotate(double laser)
{
    const std::int64_t t = now();
    const double sign = m_autoRotateSign.load(std::memory_order_relaxed);
    // True for an unknown version as well. In this branch the device's own frame 52 raises the
    // flag; the other branches raise it from the mode kept here.
    if (IsInternalAutoRotationAvailable()) {
        const std::int64_t wait = m_calibrationMode.load(std::memory_order_relaxed) ? 4000 : 1000;
        // One rotation for each raised flag, once the wait counted from SetAutoRotateFrameFlag is
        // over.
        if (m_autorotateFrame.load() && t - m_autoRotateStopwatch.load() > wait) {
            RotateByAngle(std::nearbyint(-sign * laser));
            m_autorotateFrame.store(false);
        }
        // Independent of the flag: beyond 3600 arcseconds, one degree, the device is sent half the
        // way back, at most once in 500 ms. A laser angle of 7200 with sign 1 asks for -3600.
        if (t - m_arSpeedStopwatch.load() > 500 && std::fabs(laser) > 3600.0) {
            RotateByAngle(std::nearbyint(-sign * laser / 2.0));
            m_arSpeedStopwatch.store(t);
        }
    } else if (m_rotaryMode.load() != _rm_position) {
        // Restarted at each sample outside position mode, so the correcting rotation comes once,
        // more than 200 ms after the last such sample.
        m_autoRotateStopwatch.store(t);
        m_autorotateFrame.store(true);
    } else if (m_autorotateFrame.load() && t - m_autoRotateStopwatch.load() > 200) {
        RotateByAngle(std::nearbyint(-sign * laser));
        m_autorotateFrame.store(false);
    }
}

// ---------------------------------------------------------------- other operations

void TRotary::GoToHomePosition()
{
    // Rounded to a whole arcsecond. Home is 0 until SetHomePosition has stored an angle.
    SetPosition(std::nearbyint(m_homePosition.load()));
}

void TRotary::SetHomePosition()
{
    m_homePosition.store(m_absolute.load());
}

void TRotary::SetAveraging(int index)
{
    // Callers pass 0..5; anything else must not read past the weights.
    m_avgIndex.store(std::clamp(index, 0, int(FAvgParameters.size()) - 1));
}

bool TRotary::IsInternalAutoRotationAvailable() const
{
    const std::int64_t v = m_firmwareRaw.load(std::memory_order_relaxed);
    // Versions are in thousandths, so 3200 is 3.200. An unknown version counts as available.
    return v == UnknownFirmware || v >= 3200;
}

bool TRotary::IsOldFirmwareVersion() const
{
    const std::int64_t v = m_firmwareRaw.load();
    // The unknown marker is -1 and would pass the comparison alone, so it is excluded first.
    return v != UnknownFirmware && v < 3100;
}

double TRotary::FirmwareVersion() const
{
    const std::int64_t v = m_firmwareRaw.load();
    // The raw value 3200 gives 3.2. An unknown version gives 999999, which
    // GetFirmwareVersionAsString shows as 999999.000.
    return v == UnknownFirmware ? UnknownFirmwareVersion : double(v) / 1000.0;
}

QString TRotary::GetFirmwareVersionAsString() const
{
    return QString::number(FirmwareVersion(), 'f', 3);
}

std::array<std::int32_t, 3> TRotary::MonitorData() const
{
    // Each channel is read whole but on its own, so a frame arriving in between can mix old and
    // new channels. The same holds for the PID and battery getters below.
    return {m_monitor[0].load(), m_monitor[1].load(), m_monitor[2].load()};
}

TPIDData TRotary::PIDCH1() const { return {m_pid1Id.load(), m_pid1Value.load()}; }
TPIDData TRotary::PIDCH2() const { return {m_pid2Id.load(), m_pid2Value.load()}; }

TBatteryData TRotary::BatteryData() const
{
    return {m_batteryCmd.load(), m_batteryId.load(), m_batteryValue.load(), m_batteryValue2.load()};
}

TBatteryManufacturerParameter TRotary::BatteryManufacturerParameter() const
{
    TBatteryManufacturerParameter p;
    for (std::size_t i = 0; i < p.RawData.size(); ++i)
        p.RawData[i] = m_batteryManufacturer[i].load();
    return p;
}

// ---------------------------------------------------------------- value setters

void TRotary::RamkaSTDDekoduj(const std::uint8_t* f)
{
    // Frames of another type are ignored and not reported to the sender either.
    if (f[1] != TypRotary)
        return;
    const int rozkaz = f[2];
    switch (rozkaz) {
    case 1:
        // Byte 1 holds the type, byte 2 the command, and the data starts at byte 3. Angles arrive
        // in tenths, and the position frames carry the battery level in byte 13.
        SetRawAbsoluteValue(FrameInt32(f, 3) / 10.0);
        SetBatteryLevel(f[13]);
        NotifyAllObservers();
        break;
    case 2:
        SetRawRelativeValue(FrameInt32(f, 3) / 10.0);
        SetBatteryLevel(f[13]);
        NotifyAllObservers();
        break;
    case 6:
        SetRawRelativeValue(FrameInt32(f, 3) / 10.0);
        // This frame brings only the z value of the gyroscope, so x and y are stored as 0. The
        // absolute angle and the turn count stay as they were.
        AddGyroscopeData(0, 0, FrameInt32(f, 7));
        SetBatteryLevel(f[13]);
        NotifyAllObservers();
        break;
    case 17: SetRotateAckEvent(); break;
    case 50: AddRawBatteryData(f[3], FrameWord(f, 4), FrameInt32(f, 7), FrameInt32(f, 11)); break;
    case 52: SetAutoRotateFrameFlag(f[3], f[4]); break;
    case 64: AddRawMonitorData(FrameInt32(f, 3), FrameInt32(f, 7), FrameInt32(f, 11)); break;
    case 71:
        AddRawPID1(FrameWord(f, 3), FrameInt32(f, 5));
        AddRawPID2(FrameWord(f, 9), FrameInt32(f, 11));
        break;
    case 80: FEepromContainter->SetValue(FrameInt32(f, 3), FrameInt32(f, 7)); break;
    case 81: FEepromContainter->SetAckEvent(); break;
    case 96: AddRawFirmwareVersion(FrameInt32(f, 3)); break;
    case 98: AddAccelerometerRawData(FrameInt32(f, 3), FrameInt32(f, 7), FrameInt32(f, 11)); break;
    case 99: AddAccelerometerData(FrameInt32(f, 3), FrameInt32(f, 7), FrameInt32(f, 11)); break;
    case 100: AddGyroscopeRawData(FrameInt32(f, 3), FrameInt32(f, 7), FrameInt32(f, 11)); break;
    case 101: AddGyroscopeData(FrameInt32(f, 3), FrameInt32(f, 7), FrameInt32(f, 11)); break;
    default: break;
    }
    // Told last, when the values are already stored. Commands without a case above get here too.
    FSendFrameThread->PotwierdzRamke(f[1], rozkaz);
}

void TRotary::AddAccelerometerData(std::int32_t x, std::int32_t y, std::int32_t z)
{
    m_accelerometer.store(x / 100.0, y / 100.0, z / 100.0);
}

void TRotary::AddAccelerometerRawData(std::int32_t x, std::int32_t y, std::int32_t z)
{
    const TXYZ o = m_accelerometerRaw.load();
    // A running average that starts from 0: a steady reading of 1000 gives 200, then 360, then
    // 488. Loading and storing separately relies on a single writing thread.
    m_accelerometerRaw.store(0.2 * x + 0.8 * o.X, 0.2 * y + 0.8 * o.Y, 0.2 * z + 0.8 * o.Z);
}

void TRotary::AddGyroscopeData(std::int32_t x, std::int32_t y, std::int32_t z)
{
    // A raw 10000 becomes 1.0, the limit below which OnGetValueTimer takes the device to be at
    // rest.
    m_gyroscope.store(x / 10000.0, y / 10000.0, z / 10000.0);
}

void TRotary::AddGyroscopeRawData(std::int32_t x, std::int32_t y, std::int32_t z)
{
    m_gyroscopeRaw.store(x, y, z);
}

void TRotary::AddRawBatteryData(std::uint8_t cmd, std::uint16_t id, std::int32_t value, std::int32_t value2)
{
    m_batteryCmd.store(cmd);
    m_batteryId.store(id);
    m_batteryValue.store(value);
    m_batteryValue2.store(value2);
}

void TRotary::AddRawMonitorData(std::int32_t ch1, std::int32_t ch2, std::int32_t ch3)
{
    m_monitor[0].store(ch1);
    m_monitor[1].store(ch2);
    m_monitor[2].store(ch3);
}

void TRotary::AddRawPID1(std::uint16_t id, std::int32_t value)
{
    // Drops an answer to an earlier request for another id, which would otherwise show up under
    // the current one.
    if (id == m_pid1Id.load())
        m_pid1Value.store(value);
}

void TRotary::AddRawPID2(std::uint16_t id, std::int32_t value)
{
    if (id == m_pid2Id.load())
        m_pid2Value.store(value);
}

void TRotary::AddRawFirmwareVersion(std::int32_t version)
{
    // A negative report becomes 0, so it cannot be mistaken for the unknown marker -1. It then
    // counts as old firmware.
    m_firmwareRaw.store(std::max<std::int32_t>(version, 0));
    // The version is known from here on: 3200 or more stops the value timer, a lower one leaves it
    // running at its interval.
    applyValueTimer(-1);
    SetAckLagTestFrame();
}

void TRotary::SetRawAbsoluteValue(double angle)
{
    m_absolute.store(angle);
    SetRawRelativeVirtualValue(angle);
}

void TRotary::SetRawRelativeValue(double angle)
{
    m_relative.store(angle);
}

void TRotary::SetRawRelativeVirtualValue(double absolute)
{
    const double prev = m_previousAbsolute.load();
    // The bands are the last and the first quarter of a turn. A step from one to the other is
    // taken as passing zero by the shorter way, so the device must turn less than half a turn
    // between two frames. A step that starts or ends outside them leaves the count alone.
    const bool prevHigh = prev >= 972000.0 && prev <= 1296000.0;
    const bool prevLow = prev >= 0.0 && prev <= 324000.0;
    const bool newHigh = absolute >= 972000.0 && absolute <= 1296000.0;
    const bool newLow = absolute >= 0.0 && absolute <= 324000.0;
    if (prevHigh && newLow)
        m_rotationCounter.fetch_add(1);
    else if (prevLow && newHigh)
        m_rotationCounter.fetch_sub(1);
    // Zeroed at 1,295,000 and now at 500, the count has gone to 1 and the result is 1,296,000 +
    // (500 - 1,295,000) = 1500.
    m_relativeVirtual.store(m_rotationCounter.load() * FullTurn + (absolute - m_zeroAbsolute.load()));
    m_previousAbsolute.store(absolute);
}

void TRotary::SetRotateAckEvent()
{
    // The lag first: whoever waits for the event reads it next.
    m_lagCounter.store(now() - m_lagCounter.load());
    FRotateAckEvent.set();
}

void TRotary::SetAckLagTestFrame()
{
    // Turns the start time stored by SendLagTestFrame into a duration.
    m_lagTestCounter.store(now() - m_lagTestCounter.load());
}

void TRotary::SetAutoRotateFrameFlag(std::uint8_t link, std::uint8_t mode)
{
    // Other combinations leave a flag raised earlier as it is. The time is stored before the flag,
    // because AutoRotate tests the flag first and would otherwise measure from an old time.
    if (link == 1 && mode == 0) {
        m_autoRotateStopwatch.store(now());
        m_autorotateFrame.store(true);
    }
}

void TRotary::AddRawBatteryManufacturerData(const std::uint8_t* bytes12)
{
    // The caller must supply at least 12 readable bytes, the size of the array.
    for (std::size_t i = 0; i < m_batteryManufacturer.size(); ++i)
        m_batteryManufacturer[i].store(bytes12[i]);
}

// ---------------------------------------------------------------- timers

void TRotary::OnGetValueTimer()
{
    // ReportLinkLost itself clears the connected flag but does not stop this timer, so a tick can
    // come when the link is gone.
    if (!FConnected())
        return;
    // Versions known to be below 3100 are asked for their values at each tick; an unknown version
    // is not.
    if (IsOldFirmwareVersion()) {
        SendGetRelativePosition();
        SendGetAbsolutePosition();
        SendGetGyroscopeData();
    }
    // Mode frames go out only on a change, not at each tick. While linked, the device is in
    // position mode at rest and in gyroscope mode when moving. Returning to position mode is also
    // what lets AutoRotate correct devices that do not rotate by themselves.
    const TRotaryMode mode = m_rotaryMode.load();
    if (FLinkedWithLaser()) {
        if (std::fabs(m_gyroscope.z()) <= 1.0) {
            if (mode != _rm_position)
                SetPositionMode();
        } else if (mode != _rm_gyroscope) {
            SetGyroscopeMode();
        }
    } else if (mode == _rm_gyroscope) {
        SetPositionMode();
    }
}

void TRotary::OnInitParamsTimer()
{
    // Ends the repetition at the first tick after a version has arrived. Until then the whole set
    // below is sent again every 3000 ms, which covers lost frames.
    if (m_firmwareRaw.load() != UnknownFirmware) {
        FInitParamsTimer.stop();
        return;
    }
    SendGetFirmwareVersion();
    SendBreakLinkFrame();
    SetPositionMode();
    SetBatteryParameter(0, 0, 41);
    // Also sets the value timer's interval to 20 ms, which takes it out of the stop left by an
    // earlier Disconnect.
    SendStartStreamFrame(StreamIntervalMs);
}

} // namespace zyl::rotary
