#pragma once
// The rotary device: a motorised turntable with its own encoder, gyroscope,
// accelerometer and battery, reached over Bluetooth. TRotary owns its
// connection, frame sender and frame reader for its whole life, keeps the
// device's last reported values, sends its commands, computes the compensated
// angle the measurement uses, turns the device after the laser, and holds the
// image of its EEPROM. Angles are in arcseconds (a turn is 1,296,000); the
// link carries tenths.
//
// Threads: the value setters run on the reader thread and store atomics;
// GetCompensatedValue and AutoRotate run on the signal thread and take no
// lock and allocate nothing (a rotation they decide on queues one frame, which
// takes the frame table's lock for a 16-byte copy). The timers and connect,
// disconnect and search belong to the thread that created the model (the main
// thread, whose event loop runs the timers). Observers are notified on the
// reader thread after each position frame.

#include "link/event.h"
#include "link/observer.h"
#include "link/rotary/rotaryconnection.h"
#include "link/rotary/rotaryeeprom.h"
#include "link/rotary/rotaryframe.h"
#include "link/rotary/rotaryreader.h"
#include "link/rotary/rotarysender.h"
#include "link/signalthread.h"
#include "link/status.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace zyl {
class IBtManager;
class IClock;
} // namespace zyl

namespace zyl::rotary {

enum TRotaryMode { _rm_position = 0, _rm_velocity = 1, _rm_gyroscope = 2 };

struct TXYZ {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

struct TPIDData {
    std::uint16_t Id = 0;
    std::int32_t Value = 0;
};

struct TBatteryData {
    std::uint8_t Cmd = 0;
    std::uint16_t Id = 0;
    std::int32_t Value = 0;
    std::int32_t Value2 = 0;
};

struct TBatteryManufacturerParameter {
    std::array<std::uint8_t, 12> RawData{};
    // Bytes 11 down to 5 as two-digit upper-case hex.
    QString GetRawDataAsString() const;
};

// A triple of doubles that one thread writes and others read, each value
// whole (not the three as one).
class TAtomicXYZ {
public:
    void store(double x, double y, double z)
    {
        m_x.store(x);
        m_y.store(y);
        m_z.store(z);
    }
    TXYZ load() const { return {m_x.load(), m_y.load(), m_z.load()}; }
    double z() const { return m_z.load(); }

private:
    std::atomic<double> m_x{0.0}, m_y{0.0}, m_z{0.0};
};

class TRotary final : public TSubject,
                      public IRotaryFrameHandler,
                      public ISignalRotary,
                      public IRotaryLinkState {
public:
    static constexpr double FullTurn = 1296000.0;
    static constexpr std::int64_t UnknownFirmware = -1;
    static constexpr double UnknownFirmwareVersion = 999999.0;
    static constexpr int ValueTimerMs = 30;
    static constexpr int InitParamsTimerMs = 3000;
    static constexpr int StreamIntervalMs = 20;
    static constexpr int ZeroedSamples = 10;
    static constexpr std::array<std::array<double, 2>, 6> FAvgParameters{
        {{0.0, 1.0}, {0.3, 0.7}, {0.5, 0.5}, {0.8, 0.2}, {0.98, 0.02}, {0.998, 0.002}}};

    // Without a factory the link is Bluetooth over `manager` and the real
    // RFCOMM client; without a clock the link's clock. Starts both threads.
    explicit TRotary(IBtManager* manager, TConnection::TLayerFactory factory = {}, IClock* clock = nullptr);
    ~TRotary() override;  // ends the reader, then the sender, then the link
    TRotary(const TRotary&) = delete;
    TRotary& operator=(const TRotary&) = delete;

    // ---- link
    TConnection& Connection() { return *FConnection; }
    TSendFrameThread& SendFrameThread() { return *FSendFrameThread; }
    TReadFrameThread& ReadFrameThread() { return *FReadFrameThread; }
    // Connects the selected device; then normal mode, firmware unknown, and the
    // parameter timer until the device has told its version.
    bool Connect();
    // Stops the stream, lets the sender write it, disconnects.
    bool Disconnect();

    // ---- commands (frames of type 0xC1; false: not queued)
    bool SendGetAbsolutePosition();
    bool SendGetRelativePosition();
    void SendZeroFrame();
    bool SendStartStreamFrame(std::int32_t interval);
    bool SetPosition(double angle);
    bool RotateByAngle(double angle);
    bool SendTurnEngineOnFrame();
    bool SendTurnEngineOffFrame();
    bool SendGetBatteryParameterFrame(std::uint8_t cmd, std::uint16_t id);
    bool SetBatteryParameter(std::uint8_t cmd, std::uint16_t id, std::int32_t value);
    bool SendGetLinkStateFrame();
    bool SendSetLinkFrame();
    void SendBreakLinkFrame() override;
    bool SendGetMonitorDataFrame();
    bool SetMonitorDataChannels(std::uint8_t ch1, std::uint8_t ch2, std::uint8_t ch3);
    bool SendGetPIDDataFrame(TPIDData pid1, TPIDData pid2);
    bool SetPIDValues(TPIDData pid1, TPIDData pid2);
    bool SetPositionMode();
    bool SetVelocityMode();
    void SetGyroscopeMode() override;
    bool SetVelocity(std::int32_t velocity);
    bool SendGetFirmwareVersion();
    bool SendAccelerometerOn();
    bool SendAccelerometerOff();
    bool SendGetAccelerometerRawData();
    bool SendGetAccelerometerData();
    bool SendGetGyroscopeRawData();
    bool SendGetGyroscopeData();
    bool SendClearGyroscopeOffset();
    // Written directly, past the table.
    bool SendNormalModeFrame();
    bool SendLagTestFrame();

    // ---- signal thread
    double GetCompensatedValue(double laser) override;
    void AutoRotate(double laser) override;
    double RelativeAngle() const override { return RelativeValue(); }
    bool FLinkedWithLaser() const override { return m_linkedWithLaser.load(); }
    void UnlinkFromLaser() override { m_linkedWithLaser.store(false); }

    // ---- link state for the status
    bool FConnected() const override { return FConnection->FConnected(); }
    void ClearLinkedWithLaser() override { m_linkedWithLaser.store(false); }

    // ---- other operations
    void GoToHomePosition();
    void SetHomePosition();
    void SetAveraging(int index);
    int AvgIndex() const { return m_avgIndex.load(); }
    void SetCalibrationMode(bool on) { m_calibrationMode.store(on); }
    bool IsInternalAutoRotationAvailable() const;
    bool IsOldFirmwareVersion() const;
    QString GetFirmwareVersionAsString() const;

    // ---- value setters (reader thread)
    void RamkaSTDDekoduj(const std::uint8_t* frame) override;
    void AddAccelerometerData(std::int32_t x, std::int32_t y, std::int32_t z);
    void AddAccelerometerRawData(std::int32_t x, std::int32_t y, std::int32_t z);
    void AddGyroscopeData(std::int32_t x, std::int32_t y, std::int32_t z);
    void AddGyroscopeRawData(std::int32_t x, std::int32_t y, std::int32_t z);
    void AddRawBatteryData(std::uint8_t cmd, std::uint16_t id, std::int32_t value, std::int32_t value2);
    void AddRawMonitorData(std::int32_t ch1, std::int32_t ch2, std::int32_t ch3);
    void AddRawPID1(std::uint16_t id, std::int32_t value);
    void AddRawPID2(std::uint16_t id, std::int32_t value);
    void AddRawFirmwareVersion(std::int32_t version);
    void SetRawAbsoluteValue(double angle);
    void SetRawRelativeValue(double angle);
    void SetRawRelativeVirtualValue(double absolute);
    void SetRotateAckEvent();
    void SetAckLagTestFrame();
    void SetAutoRotateFrameFlag(std::uint8_t link, std::uint8_t mode);
    void AddRawBatteryManufacturerData(const std::uint8_t* bytes12);
    void SetBatteryLevel(int percent) { m_batteryLevel.store(percent); }

    // ---- timers (the creating thread's event loop; tests call them)
    void OnGetValueTimer();
    void OnInitParamsTimer();
    bool GetValueTimerActive() const { return FGetValueTimer.isActive(); }
    int GetValueTimerInterval() const { return FGetValueTimer.interval(); }
    bool InitParamsTimerActive() const { return FInitParamsTimer.isActive(); }

    // ---- properties
    void SetLinkedWithLaser(bool on) { m_linkedWithLaser.store(on); }
    int AutoRotateSign() const { return m_autoRotateSign.load(); }
    void SetAutoRotateSign(int sign) { m_autoRotateSign.store(sign < 0 ? -1 : 1); }
    double AbsoluteValue() const { return m_absolute.load(); }
    double RelativeValue() const { return m_relative.load(); }
    double RelativeVirtualValue() const { return m_relativeVirtual.load(); }
    int BatteryLevel() const { return m_batteryLevel.load(); }
    std::array<std::int32_t, 3> MonitorData() const;
    TPIDData PIDCH1() const;
    TPIDData PIDCH2() const;
    TBatteryData BatteryData() const;
    TBatteryManufacturerParameter BatteryManufacturerParameter() const;
    TEepromContainter& EepromContainter() { return *FEepromContainter; }
    double FirmwareVersion() const;
    TXYZ AccelerometerData() const { return m_accelerometer.load(); }
    TXYZ GyroscopeData() const { return m_gyroscope.load(); }
    std::int64_t LagCounter() const { return m_lagCounter.load(); }
    std::int64_t LagTestCounter() const { return m_lagTestCounter.load(); }
    int RotationCounter() const { return m_rotationCounter.load(); }
    double OldCompensatedValue() const { return m_oldCompensated.load(); }
    TManualResetEvent& RotateAckEvent() { return FRotateAckEvent; }

    // Sends the EEPROM image (see TEepromContainter::SendEeprom).
    TEepromContainter::TSendResult SendEeprom(const std::function<bool()>& cancel = {});

private:
    bool command(int rozkaz, std::span<const std::uint8_t> dane = {});
    bool command4(int rozkaz, std::uint8_t b1, std::uint8_t b2 = 0, std::uint8_t b3 = 0, std::uint8_t b4 = 0);
    bool commandInt(int rozkaz, std::int32_t v);
    bool writeRaw(const std::uint8_t* data, int n);
    // Runs fn on the timers' thread (now when already there).
    void onTimerThread(std::function<void()> fn);
    // interval < 0 keeps the interval; then runs or stops the value timer.
    void applyValueTimer(int interval);
    // The device reported a version that streams and rotates on its own.
    bool IsInternalAutoRotationKnown() const;
    std::int64_t now() const;

    IClock* m_clock;
    QTimer FGetValueTimer;
    QTimer FInitParamsTimer;

    std::atomic<double> m_absolute{0.0};
    std::atomic<double> m_relative{0.0};
    std::atomic<double> m_relativeVirtual{0.0};
    std::atomic<double> m_zeroAbsolute{0.0};
    std::atomic<double> m_previousAbsolute{0.0};
    std::atomic<int> m_rotationCounter{0};
    std::atomic<double> m_oldCompensated{0.0};
    std::atomic<double> m_oldError{0.0};
    std::atomic<double> m_homePosition{0.0};
    std::atomic<int> m_setZeroPositionCounter{0};
    std::atomic<int> m_batteryLevel{0};
    std::atomic<int> m_avgIndex{2};
    std::atomic<int> m_autoRotateSign{1};
    std::atomic<bool> m_linkedWithLaser{false};
    std::atomic<bool> m_autorotateFrame{false};
    std::atomic<bool> m_calibrationMode{false};
    std::atomic<std::int64_t> m_autoRotateStopwatch{0};
    std::atomic<std::int64_t> m_arSpeedStopwatch{0};
    std::atomic<std::int64_t> m_lagCounter{0};
    std::atomic<std::int64_t> m_lagTestCounter{0};
    std::atomic<std::int64_t> m_firmwareRaw{UnknownFirmware};
    std::atomic<TRotaryMode> m_rotaryMode{_rm_position};

    std::array<std::atomic<std::int32_t>, 3> m_monitor{};
    std::atomic<std::uint16_t> m_pid1Id{0}, m_pid2Id{0};
    std::atomic<std::int32_t> m_pid1Value{0}, m_pid2Value{0};
    std::atomic<std::uint8_t> m_batteryCmd{0};
    std::atomic<std::uint16_t> m_batteryId{0};
    std::atomic<std::int32_t> m_batteryValue{0}, m_batteryValue2{0};
    std::array<std::atomic<std::uint8_t>, 12> m_batteryManufacturer{};
    TAtomicXYZ m_accelerometer, m_accelerometerRaw, m_gyroscope, m_gyroscopeRaw;

    TManualResetEvent FRotateAckEvent;
    std::unique_ptr<TEepromContainter> FEepromContainter;

    // The link: the connection outlives the threads that use it.
    std::unique_ptr<TConnection> FConnection;
    std::unique_ptr<TSendFrameThread> FSendFrameThread;
    std::unique_ptr<TReadFrameThread> FReadFrameThread;
};

} // namespace zyl::rotary
