/*
 * Runs the workshop tests of the rotary device on a worker thread and collects their readings in a
 * record that other threads may read meanwhile. Each test is a function that returns a body;
 * start() makes a fresh record, runs the body with it and a stop token, and turns the way the body
 * ends into a final state. Bodies move the device, wait in sleeps that a stop cuts short, and may
 * add rows of four numbers whose meaning depends on the test. The stabilisation and step tests
 * write their rows to a log at the end, also after a stop.
 */
#include "service/rotarytestruns.h"

#include "core/language.h"
#include "core/log.h"
#include "core/numberformat.h"
#include "core/savefile.h"
#include "core/textformat.h"
#include "link/clock.h"
#include "link/reftable/referencetable.h"
#include "service/rotarytestlog.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace zyl {

Q_LOGGING_CATEGORY(zylServiceRotaryTests, "zyl.service.rotarytests")

// ---- record

void TRotaryTestRecord::add(const TRotaryTestRow& row)
{
    std::lock_guard lk(m_mx);
    m_rows.push_back(row);
}

std::vector<TRotaryTestRow> TRotaryTestRecord::rows() const
{
    std::lock_guard lk(m_mx);
    // A copy taken under the lock, so the caller can go through it while the run keeps adding
    // rows.
    return m_rows;
}

std::size_t TRotaryTestRecord::size() const
{
    std::lock_guard lk(m_mx);
    return m_rows.size();
}

TRotaryTestState TRotaryTestRecord::state() const
{
    std::lock_guard lk(m_mx);
    return m_state;
}

void TRotaryTestRecord::setState(TRotaryTestState s)
{
    std::lock_guard lk(m_mx);
    m_state = s;
}

QString TRotaryTestRecord::error() const
{
    std::lock_guard lk(m_mx);
    return m_error;
}

void TRotaryTestRecord::fail(const QString& why)
{
    // State and text change under one lock, so a reader that sees Failed finds the matching text
    // in error().
    std::lock_guard lk(m_mx);
    m_state = TRotaryTestState::Failed;
    m_error = why;
}

QString TRotaryTestRecord::status() const
{
    std::lock_guard lk(m_mx);
    return m_status;
}

void TRotaryTestRecord::setStatus(const QString& text)
{
    std::lock_guard lk(m_mx);
    m_status = text;
}

QString TRotaryTestRecord::logPath() const
{
    std::lock_guard lk(m_mx);
    return m_logPath;
}

void TRotaryTestRecord::setLogPath(const QString& path)
{
    std::lock_guard lk(m_mx);
    m_logPath = path;
}

// ---- files

QString UniqueLogPath(const QString& folder, const QString& stem, const QDateTime& when)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QString base = stem + QLatin1Char('-') + QLocale::c().toString(when, QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = dir.filePath(base + QStringLiteral(".txt"));
    // The first name has no number; a second log of the same stem within the same second gets
    // "-2", the next "-3".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(base + QLatin1Char('-') + QString::number(n) + QStringLiteral(".txt"));
    return path;
}

bool WriteLogLines(const QString& path, const QStringList& lines, QString* error)
{
    QByteArray data;
    for (const QString& l : lines) {
        data += l.toUtf8();
        // Every line gets its ending, the last one too; an empty list gives empty data.
        data += "\r\n";
    }
    const TSaveResult saved = SaveFileWhole(path, data);
    if (!saved && error)
        *error = path + QStringLiteral(": ") + saved.reason;
    return saved.ok;
}

namespace {

QString fixed(double v, int decimals)
{
    return QLocale::c().toString(v, 'f', decimals);
}

IClock& clockOf(const TRotaryTestContext& ctx)
{
    return ctx.clock ? *ctx.clock : linkClock();
}

// Writes the log of a run under a new name; a failure fails the record.
void writeLog(const TRotaryTestContext& ctx, TRotaryTestRecord& rec, const QString& stem, const QStringList& lines)
{
    const QDateTime when = ctx.now ? ctx.now() : QDateTime::currentDateTime();
    const QString path = UniqueLogPath(ctx.logFolder, stem, when);
    QString why;
    if (WriteLogLines(path, lines, &why)) {
        rec.setLogPath(path);
        return;
    }
    qCWarning(zylServiceRotaryTests, "test log not written: %s", qPrintable(why));
    // fail() leaves the record in Failed, which start() does not overwrite once the body returns.
    // The rows stay in the record.
    rec.fail(FormatTextV(L("RotaryTestBladLogu", "The log could not be written: %s"), why));
}

void requireDevice(const TRotaryTestDevice& d)
{
    // These four are called by the bodies without a check of their own; the other calls of the set
    // are tested where they are used. The exception is caught in start() and becomes the record's
    // error text.
    if (!d.RotateByAngle || !d.AbsoluteValue || !d.RelativeValue || !d.LaserAngle)
        throw std::logic_error("rotary test run without a device");
}

} // namespace

QStringList StabilizationLogLines(const std::vector<TRotaryTestRow>& rows)
{
    QStringList l;
    for (const auto& r : rows)
        // Read in a spreadsheet: the program's decimal separator (the step
        // comparison's file keeps its point).
        l << formatFixed(r[0], 2) + QLatin1Char(';') + formatFixed(r[1], 2) + QLatin1Char(';') +
                 formatFixed(r[2], 2) + QLatin1Char(';') + formatFixed(r[3], 2);
    return l;
}

QStringList StepComparisonLogLines(const std::vector<TRotaryTestRow>& rows)
{
    QStringList l{QStringLiteral("--------RAW----------"), QStringLiteral("pLaser;pBrisk;Laser;Brisk")};
    for (const auto& r : rows)
        l << fixed(r[0], 1) + QLatin1Char(';') + fixed(r[1], 1) + QLatin1Char(';') + fixed(r[2], 1) +
                 QLatin1Char(';') + fixed(r[3], 1);
    // Per step: how far the device turned, and how far the laser saw it turn.
    l << QStringLiteral("--------CALC---------") << QStringLiteral("brisk;maszyna?");
    // Columns 0 and 1 hold laser and device before the step, 2 and 3 the same after it. A row of
    // 0.0, 0.0, 3599.2, 3600.0 gives "3600.0;3599.2".
    for (const auto& r : rows)
        l << fixed(r[3] - r[1], 1) + QLatin1Char(';') + fixed(r[2] - r[0], 1);
    return l;
}

// ---- settle wait and lag pacing

TSettleResult WaitUntilSettled(const std::function<double()>& value, IClock& clock, const std::stop_token& st,
                               std::optional<double> start)
{
    // At 100 ms between samples the wait ends after about 15 seconds at the latest. A value that
    // never moves uses up all 150 samples and comes back unsettled.
    constexpr int maxSamples = 150;
    constexpr int quietSamples = 20;
    constexpr double threshold = 0.5;
    TSettleResult w;
    bool moved = false;
    int count = 0;
    double previous = start.value_or(0.0);
    while (w.samples < maxSamples && !st.stop_requested()) {
        const double v = value();
        // Without a start value the first sample has nothing to be compared with and only sets the
        // baseline. With one, a move that was over before the first sample still counts as a move.
        if (w.samples > 0 || start) {
            if (std::abs(v - previous) > threshold) {
                moved = true;
                count = 0;
            } else if (moved) {
                // Quiet samples count only after a move, and a new jump sets them back to 0. From
                // start 0, a value that reads 3600 from the first sample on settles at sample 21,
                // after 2 seconds of sleep.
                ++count;
            }
        }
        // The comparison is with the sample before, not with a fixed point, so a slow drift of 0.4
        // per sample counts as quiet.
        previous = v;
        ++w.samples;
        if (count >= quietSamples) {
            w.settled = true;
            break;
        }
        if (!SleepUnlessStopped(clock, 100, st))
            break;
    }
    return w;
}

TLagTestTicker::TTick TLagTestTicker::tick(std::int64_t counter)
{
    TTick t;
    const bool answered = counter >= 0 && counter < 10000;
    if (answered) {
        t.show = true;
        t.value = counter;
    }
    // An answered frame is followed by the next one on the tenth tick after it was sent; without
    // an answer the next goes out on the hundredth.
    if (m_briskLagTest > 10 && (answered || m_briskLagTest > 100)) {
        t.send = true;
        // The increment below runs in this same tick, so the tick after a send starts from 2.
        m_briskLagTest = 1;
    }
    ++m_briskLagTest;
    return t;
}

// ---- run

TRotaryTestRun::TRotaryTestRun() : m_record(std::make_shared<TRotaryTestRecord>()) {}

TRotaryTestRun::~TRotaryTestRun()
{
    m_slot.stop();
}

void TRotaryTestRun::start(Body body)
{
    // Only a running loop is asked to stop: the slot keeps a stop asked
    // before its first start for that start.
    if (m_slot.running())
        m_slot.stop();
    // Each run has its own record, so whoever still holds the previous one keeps its rows
    // unchanged. It is set to Running and published before the worker starts, so record() already
    // gives the new run once start() returns.
    auto rec = std::make_shared<TRotaryTestRecord>();
    rec->setState(TRotaryTestState::Running);
    {
        std::lock_guard lk(m_mx);
        m_record = rec;
    }
    m_slot.start([rec, body = std::move(body)](std::stop_token st) {
        try {
            body(*rec, st);
            // Only a record still Running gets a final state here: a body that failed its record,
            // as writeLog does, returns normally and must stay Failed.
            if (rec->state() == TRotaryTestState::Running)
                rec->setState(st.stop_requested() ? TRotaryTestState::Stopped : TRotaryTestState::Finished);
        } catch (const std::exception& e) {
            logCaught(zylServiceRotaryTests(), "rotary test run", e);
            rec->fail(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            logCaught(zylServiceRotaryTests(), "rotary test run");
            rec->fail(L("RotaryTestBladNieznany", "unknown error"));
        }
    });
}

void TRotaryTestRun::requestStop()
{
    // Asking an idle slot would leave the stop waiting there, and the next start would receive it.
    if (m_slot.running())
        m_slot.requestStop();
}

void TRotaryTestRun::stop()
{
    if (m_slot.running())
        m_slot.stop();
    else
        m_slot.join();  // a loop that ended by itself: only its thread is left
}

bool TRotaryTestRun::running() const
{
    return m_slot.running();
}

std::shared_ptr<const TRotaryTestRecord> TRotaryTestRun::record() const
{
    // The lock covers only the pointer; the record guards its own contents. The caller shares
    // ownership, so the record outlives a later start().
    std::lock_guard lk(m_mx);
    return m_record;
}

// ---- bodies

TRotaryTestRun::Body StabilizationTest(TRotaryTestContext ctx, TStabilizationParams p)
{
    return [ctx = std::move(ctx), p](TRotaryTestRecord& rec, std::stop_token st) {
        requireDevice(ctx.device);
        // Checked before the device moves, as the step is the divisor of the number of moves
        // below.
        if (p.stepArcsec <= 0)
            throw std::invalid_argument("stabilisation step must be positive");
        IClock& clock = clockOf(ctx);
        if (ctx.device.SetPosition)
            ctx.device.SetPosition(0.0);
        SleepUnlessStopped(clock, 5000, st);
        // Counting from 1 leaves out the move that would close the circle: a step of 18000 gives n
        // = 72 and 71 moves, ending at 355 degrees. A step that does not divide the full turn is
        // rounded down to whole moves.
        const int n = 1296000 / p.stepArcsec;
        for (int i = 1; i < n && !st.stop_requested(); ++i) {
            ctx.device.RotateByAngle(double(p.sign) * p.stepArcsec);
            double lo = std::numeric_limits<double>::infinity();
            double hi = -std::numeric_limits<double>::infinity();
            SleepUnlessStopped(clock, 5000, st);
            // A wait of 3000 ms gives 100 readings, taken after the 5 seconds of settling. A wait
            // under 30 ms gives none, and the run then ends at its first step.
            for (int k = 0; k < p.waitBeforeNextMoveMs / 30 && !st.stop_requested(); ++k) {
                const double v = ctx.device.AbsoluteValue();
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                SleepUnlessStopped(clock, 30, st);
            }
            // A step stopped before its window took a reading has no range:
            // it is left out rather than logged with the search's start
            // values.
            if (lo > hi)
                break;
            // The position now is the step's own; the range is the window's
            // alone, as the reading after it belongs to no window.
            rec.add({ctx.device.AbsoluteValue(), lo, hi, hi - lo});
        }
        // A stop only leaves the loop, so the steps completed until then are still logged.
        writeLog(ctx, rec, QStringLiteral("stabTest"), StabilizationLogLines(rec.rows()));
    };
}

bool MoveReferenceTable(IReferenceTable& table, int step, IClock& clock, const std::stop_token& st)
{
    // -1 becomes 71. Only one turn is added and nothing is wrapped from above, so the step has to
    // lie in -72..71.
    const int cel = step < 0 ? step + 72 : step;
    bool osiagniety = false;
    // Up to five attempts, each sending the target again and giving the table 3.5 seconds before
    // its position is compared. Only an exact match counts.
    for (int proba = 0; proba < 5 && !osiagniety; ++proba) {
        if (st.stop_requested())
            return false;
        table.SetRotaryPosition(cel);
        if (!SleepUnlessStopped(clock, 3500, st))
            return false;
        osiagniety = table.GetActualRotaryPosition() == cel;
    }
    // Ten more seconds of rest once the table is there; a stop during them still makes the result
    // false.
    if (osiagniety)
        SleepUnlessStopped(clock, 10000, st);
    return osiagniety && !st.stop_requested();
}

TRotaryTestRun::Body PendulumTest(TRotaryTestContext ctx, TPendulumParams p,
                                  std::shared_ptr<IReferenceTable> table, QString* why)
{
    // Tested when the body is made, not when it runs: the caller gets an empty body and the
    // reason, and must check for it before start().
    if (!table || !table->isConnected()) {
        if (why)
            *why = L("RotaryTestBrakStolu", "The reference rotary table is not linked.");
        return {};
    }
    return [ctx = std::move(ctx), p, table](TRotaryTestRecord& rec, std::stop_token st) {
        requireDevice(ctx.device);
        IClock& clock = clockOf(ctx);
        // Asked anew for each reading, so a sign changed during the run takes effect at the next
        // one.
        const auto sign = [&] { return ctx.device.AutoRotateSign ? ctx.device.AutoRotateSign() : 1; };
        const auto link = [&](bool on) {
            if (ctx.device.SetLinkedWithLaser)
                ctx.device.SetLinkedWithLaser(on);
        };
        SleepUnlessStopped(clock, 200, st);
        MoveReferenceTable(*table, 0, clock, st);
        // 10800 arcseconds are 3 degrees: the device stands at +3, 0, -3 and 0 after the four
        // swings, so a full cycle ends where it began.
        static constexpr double swings[4] = {10800.0, -10800.0, -10800.0, 10800.0};
        while (!st.stop_requested()) {
            for (int i = 0; i < 72 && !st.stop_requested(); ++i) {
                for (int c = 0; c < p.cyclesPerPosition && !st.stop_requested(); ++c) {
                    for (double s : swings) {
                        ctx.device.RotateByAngle(s);
                        // Leaves only the swings; the loops around it end through their own stop
                        // checks. The reading is skipped because the wait was cut short.
                        if (!SleepUnlessStopped(clock, p.waitBeforeNextMoveMs, st))
                            break;
                        // The laser's angle less the device's own, with the device's sign applied;
                        // the three other columns are unused.
                        rec.add({ctx.device.LaserAngle() - sign() * ctx.device.RelativeValue(), 0.0, 0.0, 0.0});
                    }
                }
                if (!SleepUnlessStopped(clock, 2000, st))
                    break;
                // The link is on only around the table's move, with 2 seconds of rest on either
                // side, so the swings run unlinked.
                link(true);
                const bool doszedl = MoveReferenceTable(*table, i, clock, st);
                // A missed position is only logged and the run goes on from where the table
                // stands; a stop also gives false but is no miss.
                if (!doszedl && !st.stop_requested())
                    qCWarning(zylServiceRotaryTests, "pendulum test: the reference table did not reach step %d", i);
                SleepUnlessStopped(clock, 2000, st);
                link(false);
                SleepUnlessStopped(clock, 2000, st);
            }
        }
        // The pendulum test writes no file: its values are seen on the
        // chart while it swings.
        link(false);
    };
}

TRotaryTestRun::Body StepComparisonTest(TRotaryTestContext ctx, TStepComparisonParams p)
{
    return [ctx = std::move(ctx), p](TRotaryTestRecord& rec, std::stop_token st) {
        requireDevice(ctx.device);
        IClock& clock = clockOf(ctx);
        const auto prompt = [&](bool move) {
            if (p.prompt)
                p.prompt(move);
        };
        SleepUnlessStopped(clock, 100, st);
        while (!st.stop_requested()) {
            if (!SleepUnlessStopped(clock, 1000, st))
                break;
            // Both values are read before the turn, as they are the base of the row's differences.
            // The device's one is also the start of the settle wait, so a quick move is not
            // missed.
            const double prevBrisk = ctx.device.RelativeValue();
            const double prevLaser = ctx.device.LaserAngle();
            ctx.device.RotateByAngle(double(p.sign) * p.stepArcsec);
            const TSettleResult d = WaitUntilSettled(ctx.device.RelativeValue, clock, st, prevBrisk);
            if (!d.settled && !st.stop_requested())
                qCWarning(zylServiceRotaryTests, "step comparison: the device did not settle");
            const double actLaser = ctx.device.LaserAngle();
            // The row is added even when the device did not settle or a stop cut the wait short.
            rec.add({prevLaser, prevBrisk, actLaser, ctx.device.RelativeValue()});
            prompt(true);
            // Waits for the laser's angle to leave actLaser and come to rest, with the prompt on
            // meanwhile. The result is not used: after the time limit the next step starts anyway.
            WaitUntilSettled(ctx.device.LaserAngle, clock, st, actLaser);
            prompt(false);
        }
        writeLog(ctx, rec, QStringLiteral("testBrisk"), StepComparisonLogLines(rec.rows()));
    };
}

TRotaryTestRun::Body LoadTest(TRotaryTestContext ctx, TRotaryLoadKind kind)
{
    return [ctx = std::move(ctx), kind](TRotaryTestRecord& rec, std::stop_token st) {
        requireDevice(ctx.device);
        IClock& clock = clockOf(ctx);
        // Starts the two counts from this run's own moves.
        if (ctx.device.ClearRelativeCounters)
            ctx.device.ClearRelativeCounters();
        const auto count = [](const std::function<std::uint64_t()>& f) { return f ? f() : 0; };
        for (std::uint64_t i = 0; !st.stop_requested(); ++i) {
            // Forward turns 1 degree on every 200 ms and sets no status text; the other kind
            // swings.
            if (kind == TRotaryLoadKind::Forward) {
                ctx.device.RotateByAngle(3600.0);
                SleepUnlessStopped(clock, 200, st);
                continue;
            }
            // Even rounds go forward and odd ones back, so the device moves between its start and
            // +1 degree. Each round takes 500 ms, and the counts are read 400 ms after the move to
            // leave time for its acknowledgement.
            ctx.device.RotateByAngle(i % 2 == 0 ? 3600.0 : -3600.0);
            SleepUnlessStopped(clock, 400, st);
            rec.setStatus(QStringLiteral("Q: %1 A: %2")
                              .arg(count(ctx.device.SentRelativeMoves))
                              .arg(count(ctx.device.AckedRelativeMoves)));
            SleepUnlessStopped(clock, 100, st);
        }
    };
}

} // namespace zyl
