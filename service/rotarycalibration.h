#pragma once
// The rotary device's calibration against the reference table: the table
// steps through its 72 positions (5° apart) while the laser measures the
// device's angle; sixteen series (eight passes, each approaching step 0 from
// below and from above) give the deviation at each step against the device's
// own absolute position. The first fifteen are averaged, interpolated onto a
// 5° grid of the device's position and written as words 100..199 of the
// device's EEPROM dump layout ("calibration_final.cal"); the raw values go
// to "calibration.txt".
//
// Angles are in arcseconds. The run is a worker of its own (owned, joined
// by stop() and the destructor); nothing it calls escapes it: a failure
// ends the run with a state text and failed() set.

#include "core/workerslot.h"
#include "link/reftable/referencetable.h"
#include "measure/dynamic/dpdata.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zyl {

class IClock;

namespace rotarycal {
constexpr int Steps = 72;
constexpr int SeriesCount = 16;
constexpr double StepAngle = 18000.0;    // 5°
constexpr double FullTurn = 1296000.0;   // 360°
constexpr double NoValue = 99999999.0;   // a point not measured
// How far apart two neighbouring absolute positions may be from 5°.
constexpr double StepTolerance = 1800.0;
constexpr int FirstWord = 100;
constexpr int LastWord = 199;
} // namespace rotarycal

using TCalibrationSeries = std::array<double, rotarycal::Steps>;

class TBriskInterpolator {
public:
    // X: the device's absolute position, Y: the deviation there.
    std::vector<TDoublePoint> Data;

    static double LinearInterpolation(const TDoublePoint& p0, const TDoublePoint& p1, double x);
    // The correction (minus the interpolated deviation) at each 5° grid
    // point, the circle closed across 0°. Empty when a grid point has no
    // pair of points around it.
    std::optional<TCalibrationSeries> Calc() const;
    // The correction file's lines: "index;value", then words 100..199 as
    // "k [2k-1];v" with v the correction of grid point k-100 in tenths of an
    // arcsecond (halves to even), 0 past the grid.
    static QStringList CorrectionLines(const TCalibrationSeries& correction);
};

// What the run uses from outside; each may be called on the run's thread.
struct TCalibrationEnv {
    std::shared_ptr<IReferenceTable> table;
    std::function<bool()> deviceConnected;          // the rotary device is linked
    std::function<void()> requestAbsolutePosition;  // ask the device for it
    std::function<double()> absolutePosition;       // the device's last reported one
    // The laser's angle of the device; empty once it is no longer fed (the
    // page that feeds it was left).
    std::function<std::optional<double>()> measuredAngle;
    std::function<void()> zeroReading;              // reset the error flags, zero the head
    IClock* clock = nullptr;                        // empty: the link's clock
    QString folder;                                 // where the two files go
};

struct TCalibrationSnapshot {
    QString state;
    int seriesIndex = 0;
    int pointIndex = 0;
    bool running = false;
    bool failed = false;
    TCalibrationSeries absolute{};
    std::array<TCalibrationSeries, rotarycal::SeriesCount> series{};
};

class TCalibrationThread {
public:
    static constexpr int DefaultWaitMs = 10000;
    static constexpr int MoveAttempts = 20;
    static constexpr int MoveSettleMs = 1000;
    static constexpr int ApproachSettleMs = 5000;
    static constexpr int ZeroSettleMs = 2000;
    static constexpr int AbsoluteRequestMs = 500;

    explicit TCalibrationThread(TCalibrationEnv env);
    ~TCalibrationThread();  // stops and joins
    TCalibrationThread(const TCalibrationThread&) = delete;
    TCalibrationThread& operator=(const TCalibrationThread&) = delete;

    // The worker's interface (core/workerslot.h RestartableWorker).
    void start();
    void requestStop() { m_slot.requestStop(); }
    void join() { m_slot.join(); }
    void stop() { m_slot.stop(); }
    bool running() const { return m_slot.running(); }
    bool stopRequested() const { return m_slot.stopRequested(); }
    bool onWorkerThread() const { return m_slot.onWorkerThread(); }

    void setWaitTimeBeforeCaptureTimeout(int ms) { m_waitMs.store(ms); }
    int WaitTimeBeforeCaptureTimeout() const { return m_waitMs.load(); }

    TCalibrationSnapshot snapshot() const;
    QString CalibrationState() const;
    bool failed() const;
    TCalibrationSeries GetSeries(int index) const;

    // Positions the device reported at the 72 steps: all there, each about
    // 5° on from the one before, all in one direction (across 360° once
    // around).
    static bool AbsolutePositionsValid(const TCalibrationSeries& absolute);
    // Averages series 0..k-1, where k is the last series holding a value;
    // the lines of the correction file, or empty (too little data).
    static std::optional<QStringList> Corrections(const TCalibrationSeries& absolute,
                                                  const std::array<TCalibrationSeries, rotarycal::SeriesCount>& series);
    static QStringList RawLines(const TCalibrationSeries& absolute,
                                const std::array<TCalibrationSeries, rotarycal::SeriesCount>& series);

private:
    void run(std::stop_token stop);
    bool makeSeries(int sign, std::stop_token& stop);
    bool move(int step, std::stop_token& stop);
    // Sleeps in short pieces; false once asked to stop.
    bool pause(int ms, std::stop_token& stop);
    void setState(const QString& s, bool failure = false);
    bool writeFile(const QString& name, const QStringList& lines);
    IClock& clock() const;

    TCalibrationEnv m_env;
    std::atomic<int> m_waitMs{DefaultWaitMs};
    mutable std::mutex m_mx;
    TCalibrationSnapshot m_data;  // under m_mx
    WorkerSlot m_slot;
};

} // namespace zyl
