/*
 * Drives a measuring run on a worker thread and keeps it within the lifetime of the test object it
 * reads. Each series logs a line at its start position, then a line after each step made by
 * PrepareDevices, forward and, unless the position is fixed, back again. Lines gather in
 * LogSeries; WriteToLog moves them to m_written and rewrites the whole file from that list.
 * Answers to the requests sent here arrive through the test object's receiver thread, hence the
 * waits between a request and the reading of its values.
 */
#include "service/tavorun.h"

#include "core/language.h"
#include "core/log.h"
#include "core/textformat.h"
#include "link/clock.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace zyl::service {

TTavoTestThread::TTavoTestThread(TTavoTest& test, TTavoRunSettings settings, TTavoRunDevices devices,
                                 TTavoRunDisplay display)
    : m_test(test), m_s(std::move(settings)), m_dev(std::move(devices)), m_display(std::move(display))
{
    if (!m_dev.clock)
        m_dev.clock = &linkClock();
}

TTavoTestThread::~TTavoTestThread()
{
    m_slot.stop();
}

// fail stores an exception's text before finished is called, so a handler that then reaps the run
// finds the reason. finished still runs on the worker itself, so the join belongs on another
// thread.
bool TTavoTestThread::start()
{
    return m_slot.start([this](std::stop_token st) {
        try {
            Execute(st);
        } catch (const std::exception& e) {
            logCaught(zylCore(), "angular test run", e);
            fail(QString::fromUtf8(e.what()));
        }
        if (m_display.finished)
            m_display.finished();
    });
}

QString TTavoTestThread::failure() const
{
    std::lock_guard lk(m_mx);
    return m_failure;
}

// The lock ends before status is called: the display callback may ask for failure(), which takes
// the same non-recursive mutex.
void TTavoTestThread::fail(const QString& why)
{
    {
        std::lock_guard lk(m_mx);
        m_failure = why;
    }
    status(why);
}

void TTavoTestThread::status(const QString& s)
{
    if (m_display.status)
        m_display.status(s);
}

// Waits in short pieces so that Stop is not kept waiting by a long delay.
void TTavoTestThread::sleep(int ms, std::stop_token stop)
{
    // The end is fixed once, so the overshoot of single pieces does not add up. 120 ms is slept as
    // about 50, 50 and 20, with a look at the stop request before each piece.
    const std::int64_t end = m_dev.clock->nowMs() + ms;
    for (;;) {
        const std::int64_t left = end - m_dev.clock->nowMs();
        if (left <= 0 || stop.stop_requested())
            return;
        m_dev.clock->sleepMs(std::min<std::int64_t>(left, 50));
    }
}

void TTavoTestThread::Execute(std::stop_token stop)
{
    m_written.clear();
    LogSeries.clear();
    // Writing an empty file first reports an unusable path before any device is moved.
    if (!TavoWriteLines(m_s.LogFilePath, {})) {
        fail(FormatTextV(L("TavoBladZapisu", "cannot write %s"), m_s.LogFilePath));
        return;
    }
    // The first line is logged before any step, so the values are requested here and get a second
    // to arrive.
    m_test.SendGetDataFrame();
    sleep(1000, stop);
    bool ok = true;
    for (int i = 1; ok && i <= m_s.SeriesCount && !stop.stop_requested(); ++i) {
        // The chart's x restarts with each series: with RotationCount 3 the forward points lie at
        // -1, 0, 1, 2 and the backward ones at 2, 1, 0, -1.
        m_simX = -1;
        AddToLog();
        for (int j = 1; ok && j <= m_s.RotationCount; ++j) {
            status(QString::asprintf("Series: %d, +Point: %d", i, j));
            if (stop.stop_requested())
                break;
            // A false result ends the direction and the series loop, yet WriteToLog below still
            // runs, so the lines already taken reach the file.
            ok = PrepareDevices(+1, stop);
            if (ok)
                AddToLog();
        }
        if (ok && !m_s.FixedPosition) {
            if (stop.stop_requested()) {
                WriteToLog();
                break;
            }
            AddToLog();
            for (int j = 1; ok && j <= m_s.RotationCount; ++j) {
                status(QString::asprintf("Series: %d, -Point: %d", i, j));
                if (stop.stop_requested())
                    break;
                ok = PrepareDevices(-1, stop);
                if (ok)
                    AddToLog();
            }
        }
        if (!WriteToLog()) {
            fail(FormatTextV(L("TavoBladZapisu", "cannot write %s"), m_s.LogFilePath));
            return;
        }
    }
    // Finished or stopped (a stop inside a step ends it without a failure):
    // the run says it ended. A failure keeps its own text on the status.
    if (failure().isEmpty())
        status(QStringLiteral("thread -> exit"));
}

// False means that the rotation was not sent or that a stop came while waiting for it; a target
// missed in time still counts as a step.
bool TTavoTestThread::PrepareDevices(int sign, std::stop_token stop)
{
    if (m_s.MoveBrisk) {
        m_test.SendGetData2Frame(4, 3);
        m_test.SendGetData2Frame(17, 3);
        const double start = m_dev.rotaryAngle ? m_dev.rotaryAngle() : 0.0;
        // The target counts from the angle just read, not from the previous target. From 100 with
        // sign -1 and an interval of 3600 it is -3500, and readings from -3503 to -3497 count as
        // reached.
        const double target = start + sign * double(m_s.RotationInterval);
        if (!m_dev.rotateByAngle || !m_dev.rotateByAngle(sign * double(m_s.RotationInterval))) {
            fail(L("TavoObrotNieWyslany", "rotary device: rotation not sent"));
            return false;
        }
        bool reached = false;
        for (int k = 0; k < ReachPolls && !stop.stop_requested(); ++k) {
            if (std::fabs(m_dev.rotaryAngle() - target) <= ReachTolerance) {
                reached = true;
                break;
            }
            m_dev.clock->sleepMs(ReachPollMs);
        }
        if (stop.stop_requested())
            return false;
        // The step goes on: its line logs the angle the device did reach.
        if (!reached)
            qCWarning(zylCore) << "angular test run: the rotary device did not reach" << target << "asec within"
                               << ReachPolls * ReachPollMs << "ms; at" << m_dev.rotaryAngle();
        // The cast keeps all 16 bits: 40000 becomes -25536 here and 40000 again when the frame is
        // built.
        m_test.SendGetData2Frame(4, std::int16_t(m_s.Data2));
        m_test.SendGetData2Frame(17, std::int16_t(m_s.Data3));
    }
    sleep(m_s.Delay, stop);
    m_simX += sign;
    m_test.SendGetDataFrame();
    sleep(100, stop);
    return true;
}

void TTavoTestThread::AddToLog()
{
    const double laser = m_dev.laserReading ? m_dev.laserReading() : 0.0;
    const double rotary = m_dev.rotaryAngle ? m_dev.rotaryAngle() : 0.0;
    // Read once, because the receiver thread may change it between the log line and the label.
    const double d1 = m_test.Data1();
    const QString line = TavoValues({laser, d1, m_test.Data2(), m_test.Data3(), m_test.Data4(), rotary});
    if (m_display.value1)
        m_display.value1(d1);
    // Negative turns only the charted reading; the logged one keeps its sign.
    if (m_display.UpdateChart)
        m_display.UpdateChart(double(m_simX), rotary, m_s.Negative ? -laser : laser);
    LogSeries << line;
}

bool TTavoTestThread::WriteToLog()
{
    if (m_s.FixedPosition) {
        m_written << LogSeries;
    } else {
        // The backward run is written in the order of its positions.
        const qsizetype h = LogSeries.size() / 2;
        for (qsizetype k = 0; k < h; ++k)
            m_written << LogSeries[k];
        for (qsizetype k = LogSeries.size() - 1; k >= h; --k)
            m_written << LogSeries[k];
    }
    LogSeries.clear();
    return TavoWriteLines(m_s.LogFilePath, m_written);
}

// ---------------------------------------------------------------- session

TTavoSession::TTavoSession(TestFactory make) : m_make(std::move(make)) {}

TTavoSession::~TTavoSession()
{
    Close();
}

void TTavoSession::Open()
{
    Close();
    m_test = m_make();
}

void TTavoSession::Close()
{
    // The run holds a reference to the test object, so it must be joined and freed before m_test
    // is.
    if (m_run) {
        m_run->requestStop();
        m_run->join();
        m_run.reset();
    }
    m_test.reset();
}

bool TTavoSession::StartRun(const TTavoRunSettings& s, const TTavoRunDevices& d, const TTavoRunDisplay& disp)
{
    if (!m_test || RunActive())
        return false;
    // Frees a run that ended by itself. Its failure text is dropped here, so a caller who wants it
    // must call ReapRun before starting anew.
    ReapRun();
    m_run = std::make_unique<TTavoTestThread>(*m_test, s, d, disp);
    return m_run->start();
}

void TTavoSession::StopRun()
{
    if (m_run)
        m_run->requestStop();
}

bool TTavoSession::RunActive() const
{
    return m_run && m_run->running();
}

QString TTavoSession::ReapRun()
{
    if (!m_run)
        return QString();
    m_run->join();
    const QString why = m_run->failure();
    m_run.reset();
    return why;
}

} // namespace zyl::service
