#pragma once
// The rotary device's workshop test runs: the stabilisation test (steps
// round a full turn and records how far the position wanders after each
// step), the pendulum test (swings at every step of the reference table),
// the step comparison of the device against the laser, the two link load
// tests and the lag test's pacing.
//
// A run is one object: it owns its worker thread (stopped and joined before
// anything it uses goes), keeps what it measured in a snapshot any thread
// may read while it runs and after it ended, catches whatever its thread
// throws and shows it as its error, and writes its log under a time-stamped
// name that never replaces an earlier log.

#include "core/workerslot.h"
#include "service/rotarytestdevice.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace zyl {

class IClock;
class IReferenceTable;

enum class TRotaryTestState { Idle, Running, Finished, Stopped, Failed };

// One recorded row: stabilisation (absolute value, minimum, maximum,
// difference); pendulum (laser minus device, -, -, -); step comparison
// (previous laser, previous device, current laser, current device angle).
using TRotaryTestRow = std::array<double, 4>;

// What a run shares with the page: rows, state, texts. Safe from any thread.
class TRotaryTestRecord {
public:
    void add(const TRotaryTestRow& row);
    std::vector<TRotaryTestRow> rows() const;
    std::size_t size() const;
    TRotaryTestState state() const;
    void setState(TRotaryTestState s);
    QString error() const;
    void fail(const QString& why);
    QString status() const;
    void setStatus(const QString& text);
    QString logPath() const;
    void setLogPath(const QString& path);

private:
    mutable std::mutex m_mx;
    std::vector<TRotaryTestRow> m_rows;
    TRotaryTestState m_state = TRotaryTestState::Idle;
    QString m_error;
    QString m_status;
    QString m_logPath;
};

// "<folder>/<stem>-yyyyMMdd-HHmmss.txt", with "-2", "-3", ... added while
// such a file exists.
QString UniqueLogPath(const QString& folder, const QString& stem, const QDateTime& when);
// Writes the lines with CR LF through a save file; false and `error` when
// the file cannot be written.
bool WriteLogLines(const QString& path, const QStringList& lines, QString* error);

// The settle wait: samples `value` every 100 ms, at most 150 times. Settled
// when, after a change above 0.5 arcsecond was seen, 20 samples in a row
// stay within 0.5 of the one before. The first change is measured from
// `start` (the value before the move) or, without one, from the first
// sample; never from zero, so a device that never moves never settles.
struct TSettleResult {
    bool settled = false;
    int samples = 0;
};
TSettleResult WaitUntilSettled(const std::function<double()>& value, IClock& clock, const std::stop_token& st,
                               std::optional<double> start = std::nullopt);

// The lag test's 100 ms tick: shows an answer below 10 s, sends a new frame
// a second after an answer came, or ten seconds after the last frame while
// none came.
class TLagTestTicker {
public:
    struct TTick {
        bool show = false;          // LagTestLabel and the series get `value`
        std::int64_t value = 0;
        bool send = false;          // SendLagTestFrame
    };
    TTick tick(std::int64_t lagTestCounter);

private:
    int m_briskLagTest = 0;
};

// What every run is started with.
struct TRotaryTestContext {
    TRotaryTestDevice device;
    IClock* clock = nullptr;  // the link's clock when null
    QString logFolder;        // where the logs go
    std::function<QDateTime()> now;  // local time for log names; current time when empty
};

struct TStabilizationParams {
    int stepArcsec = 7200;
    int sign = 1;                     // +1 or -1: the direction of the moves
    int waitBeforeNextMoveMs = 1000;  // how long each position is watched
};

struct TPendulumParams {
    int waitBeforeNextMoveMs = 1000;
    int cyclesPerPosition = 100;
};

struct TStepComparisonParams {
    int stepArcsec = 3600;
    int sign = -1;
    // Main thread: the operator is asked to move the machine (true) or the
    // point is being taken (false). Called from the worker; must not block.
    std::function<void(bool moveMachine)> prompt;
};

enum class TRotaryLoadKind { Alternating, Forward };

// One run of one kind. The object outlives its thread: stop() or the
// destructor joins it, and the record stays readable after that.
class TRotaryTestRun {
public:
    using Body = std::function<void(TRotaryTestRecord&, std::stop_token)>;

    TRotaryTestRun();
    ~TRotaryTestRun();  // stops and joins
    TRotaryTestRun(const TRotaryTestRun&) = delete;
    TRotaryTestRun& operator=(const TRotaryTestRun&) = delete;

    // Starts `body` on the run's thread with a fresh record; a running body
    // is stopped and joined first. Exceptions of the body fail the record.
    void start(Body body);
    void requestStop();
    void stop();
    bool running() const;
    std::shared_ptr<const TRotaryTestRecord> record() const;

private:
    mutable std::mutex m_mx;
    std::shared_ptr<TRotaryTestRecord> m_record;
    WorkerSlot m_slot;  // last: joined before the rest goes
};

// The bodies of the runs (each runs on the calling thread until done or
// stopped; the tests call them through a TRotaryTestRun).
TRotaryTestRun::Body StabilizationTest(TRotaryTestContext ctx, TStabilizationParams p);
// Refused (null body) without a reference table; `why` says so. Writes no
// log: its values are the record's.
TRotaryTestRun::Body PendulumTest(TRotaryTestContext ctx, TPendulumParams p,
                                  std::shared_ptr<IReferenceTable> table, QString* why);
TRotaryTestRun::Body StepComparisonTest(TRotaryTestContext ctx, TStepComparisonParams p);
TRotaryTestRun::Body LoadTest(TRotaryTestContext ctx, TRotaryLoadKind kind);

// The pendulum's table move: up to five tries of the step (negative steps
// count from 72), each followed by 3.5 s before the reported step is
// compared; 10 s more once it was reached. False when not reached or stopped.
bool MoveReferenceTable(IReferenceTable& table, int step, IClock& clock, const std::stop_token& st);

// The stabilisation log's lines and the step comparison's, as written.
QStringList StabilizationLogLines(const std::vector<TRotaryTestRow>& rows);
QStringList StepComparisonLogLines(const std::vector<TRotaryTestRow>& rows);

} // namespace zyl
