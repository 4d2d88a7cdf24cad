#pragma once
// The angular test run: series of steps of the rotary device forward and
// back, each step logged with the laser's angle reading, the angular device's
// four values and the rotary device's own angle. And the tab's session: the
// test object while the tab is shown and at most one run, which is always
// stopped and joined before the test object it uses goes.

#include "core/workerslot.h"
#include "service/tavotest.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>

namespace zyl {
class IClock;
}

namespace zyl::service {

struct TTavoRunSettings {
    QString LogFilePath;
    int RotationInterval = 0;  // arcseconds per step
    int RotationCount = 0;     // steps per direction
    int SeriesCount = 0;
    int Delay = 0;             // ms after each move
    bool Negative = false;     // draw the laser reading negated
    bool NegativeWL = false;
    bool FixedPosition = false;  // no backward run
    bool MoveBrisk = false;      // turn the rotary device at each step
    std::uint16_t Data2 = 0;     // sent with command 4 after each move
    std::uint16_t Data3 = 0;     // sent with command 17 after each move
    bool Laser = false;
};

// What the run reads and moves; called on the run's thread.
struct TTavoRunDevices {
    std::function<double()> laserReading;         // latest angle reading, arcseconds
    std::function<double()> rotaryAngle;          // the rotary device's relative angle
    std::function<bool(double)> rotateByAngle;    // false: the command did not go
    IClock* clock = nullptr;                      // null: the link's clock
};

// What the run shows; called on the run's thread (the tab posts them on).
struct TTavoRunDisplay {
    std::function<void(const QString&)> status;
    std::function<void(double)> value1;                         // "%f" of value 1
    std::function<void(double x, double rotary, double laser)> UpdateChart;
    std::function<void()> finished;
};

class TTavoTestThread {
public:
    static constexpr int ReachTolerance = 3;   // arcseconds
    static constexpr int ReachPollMs = 10;
    static constexpr int ReachPolls = 2001;    // about 20 s

    TTavoTestThread(TTavoTest& test, TTavoRunSettings settings, TTavoRunDevices devices,
                    TTavoRunDisplay display = {});
    ~TTavoTestThread();  // stops and joins
    TTavoTestThread(const TTavoTestThread&) = delete;
    TTavoTestThread& operator=(const TTavoTestThread&) = delete;

    bool start();
    void requestStop() { m_slot.requestStop(); }
    void join() { m_slot.join(); }
    bool running() const { return m_slot.running(); }

    // Runs on the calling thread (the worker's loop).
    void Execute(std::stop_token stop);

    // Why the run ended early (empty: it did not).
    QString failure() const;

private:
    bool PrepareDevices(int sign, std::stop_token stop);
    void AddToLog();
    bool WriteToLog();
    void status(const QString& s);
    void fail(const QString& why);
    void sleep(int ms, std::stop_token stop);

    TTavoTest& m_test;
    TTavoRunSettings m_s;
    TTavoRunDevices m_dev;
    TTavoRunDisplay m_display;
    QStringList LogSeries;
    QStringList m_written;
    int m_simX = -1;
    mutable std::mutex m_mx;
    QString m_failure;
    WorkerSlot m_slot;  // last: joined before the rest goes
};

class TTavoSession {
public:
    using TestFactory = std::function<std::unique_ptr<TTavoTest>()>;

    explicit TTavoSession(TestFactory make);
    ~TTavoSession();  // Close()
    TTavoSession(const TTavoSession&) = delete;
    TTavoSession& operator=(const TTavoSession&) = delete;

    // The tab is shown: a new test object (its receiver starts).
    void Open();
    // The tab is hidden: a running test is stopped and joined, then the
    // test object is freed.
    void Close();
    TTavoTest* Test() const { return m_test.get(); }

    // Starts a run unless one is active or there is no test object.
    bool StartRun(const TTavoRunSettings& s, const TTavoRunDevices& d, const TTavoRunDisplay& disp);
    // Asks the run to end after its current step.
    void StopRun();
    // A run exists and its thread has not ended.
    bool RunActive() const;
    // Joins and frees the run (after its finished call, the join is at
    // once); its failure text, if any.
    QString ReapRun();

private:
    TestFactory m_make;
    std::unique_ptr<TTavoTest> m_test;
    std::unique_ptr<TTavoTestThread> m_run;  // freed before m_test
};

} // namespace zyl::service
