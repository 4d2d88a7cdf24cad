/*
 * Measures how far a rotary device's angle departs from the known steps of a table and turns the
 * result into a correction file. run() drives the table with move(), fills the series through
 * makeSeries(), then writes the raw values and, if Corrections() accepts them, the correction
 * words. TBriskInterpolator brings the averaged deviations from the device's own positions onto an
 * even grid. Progress and results live in m_data under m_mx, and the getters copy them out.
 */
#include "service/rotarycalibration.h"

#include "core/language.h"
#include "core/log.h"
#include "core/numberformat.h"
#include "core/savefile.h"
#include "core/textformat.h"
#include "link/clock.h"
#include "link/rotary/rotaryeeprom.h"

#include <QtCore/QDir>

#include <algorithm>
#include <cmath>

namespace zyl {

using namespace rotarycal;

namespace {

// The longest single sleep in pause(), and so roughly the longest time a stop request goes
// unnoticed there.
constexpr int PauseSliceMs = 100;

// The default floating-point text with the program's decimal separator.
QString number(double v)
{
    return formatGeneral(v);
}

bool isValue(double v)
{
    // An exact comparison is enough, because NoValue is stored as it is and not computed.
    return v != NoValue;
}

// x reduced into [0, 360°).
double onTurn(double x)
{
    // fmod keeps the sign of x: -10 stays -10 and becomes 350 below, while 370 gives 10.
    double r = std::fmod(x, FullTurn);
    if (r < 0)
        r += FullTurn;
    return r;
}

} // namespace

// ---------------------------------------------------------------- interpolation

double TBriskInterpolator::LinearInterpolation(const TDoublePoint& p0, const TDoublePoint& p1, double x)
{
    // Two points on one position define no line; the 0 avoids a division by zero.
    const double dx = p1.X - p0.X;
    if (dx == 0.0)
        return 0.0;
    return p0.Y + (p1.Y - p0.Y) * (x - p0.X) / dx;
}

// Expects positions within one turn, as onTurn() gives them: the closing points at 0 and 360 are
// added at the ends without sorting again.
std::optional<TCalibrationSeries> TBriskInterpolator::Calc() const
{
    if (Data.empty())
        return std::nullopt;
    // A NaN position would break the ordering that the sort relies on.
    for (const TDoublePoint& d : Data)
        if (!std::isfinite(d.X) || !std::isfinite(d.Y))
            return std::nullopt;
    std::vector<TDoublePoint> p = Data;
    std::stable_sort(p.begin(), p.end(), [](const TDoublePoint& a, const TDoublePoint& b) { return a.X < b.X; });
    // Close the circle: the value at 0° lies on the line from the highest
    // position (one turn back) to the lowest.
    const TDoublePoint last{p.back().X - FullTurn, p.back().Y};
    // With the highest position 350 at value 1 and the lowest 10 at value 3, last is (-10, 1) and
    // y0 is 1 + 2 * 10 / 20 = 2.
    const double y0 = LinearInterpolation(last, p.front(), 0.0);
    p.insert(p.begin(), TDoublePoint{0.0, y0});
    // The same value at both ends keeps the curve free of a jump where the turn closes.
    p.push_back(TDoublePoint{FullTurn, y0});

    TCalibrationSeries out{};
    for (int i = 0; i < Steps; ++i) {
        const double x = i * StepAngle;
        bool found = false;
        for (std::size_t q = 0; q + 1 < p.size(); ++q) {
            // A position on 0° meets the circle's closing point there: that
            // pair has no width and would read 0, not the value.
            if (p[q].X == p[q + 1].X)
                continue;
            // Both ends count, so a grid angle exactly on a measured position cannot fall between
            // two pairs.
            if (p[q].X <= x && x <= p[q + 1].X) {
                // The correction cancels the deviation, hence the minus: a mean deviation of 0.2
                // gives -0.2.
                out[std::size_t(i)] = -LinearInterpolation(p[q], p[q + 1], x);
                found = true;
                break;
            }
        }
        // A grid point without its pair would shift every later word.
        if (!found)
            return std::nullopt;
    }
    return out;
}

// Words are in tenths: a correction of -1.26 becomes -12.6 and then -13. Words beyond the grid are
// written as 0, so the file covers FirstWord to LastWord without gaps.
QStringList TBriskInterpolator::CorrectionLines(const TCalibrationSeries& correction)
{
    QStringList l;
    l << QStringLiteral("index;value");
    for (int k = FirstWord; k <= LastWord; ++k) {
        const int i = k - FirstWord;
        // nearbyint rounds halves to even in the default rounding mode.
        const std::int32_t v =
            i < Steps ? std::int32_t(std::nearbyint(10.0 * correction[std::size_t(i)])) : 0;
        l << rotary::TEepromContainter::LineOf(k, v);
    }
    return l;
}

// ---------------------------------------------------------------- checks and files

bool TCalibrationThread::AbsolutePositionsValid(const TCalibrationSeries& absolute)
{
    // A position that was not recorded, as after an early stop, fails the check at once.
    for (double v : absolute)
        if (!isValue(v) || !std::isfinite(v))
            return false;
    // The device may count either way as the table turns forward, but the
    // same way at every step.
    for (const double dir : {1.0, -1.0}) {
        bool even = true;
        for (int q = 0; q < Steps && even; ++q) {
            const double a = onTurn(absolute[std::size_t(q)]);
            // The index wraps, so the step from the last position back to the first is checked
            // too.
            const double b = onTurn(absolute[std::size_t((q + 1) % Steps)]);
            // onTurn removes the jump at the full turn: from 355 to 5 the difference is -350,
            // which becomes 10. For a device that counts down, dir = -1 makes the step positive.
            const double d = onTurn(dir * (b - a));
            even = std::abs(d - StepAngle) <= StepTolerance;
        }
        if (even)
            return true;
    }
    return false;
}

// Averages the series before the last one with values and pairs each mean with the device's
// position at that step. With values in series 0, 1 and 2, k is 2 and the mean is taken over
// series 0 and 1.
std::optional<QStringList> TCalibrationThread::Corrections(
    const TCalibrationSeries& absolute, const std::array<TCalibrationSeries, SeriesCount>& series)
{
    int k = -1;
    for (int s = 0; s < SeriesCount; ++s)
        if (std::any_of(series[std::size_t(s)].begin(), series[std::size_t(s)].end(), isValue))
            k = s;
    // The last series holding values is left out; at least one before it.
    if (k <= 0 || !AbsolutePositionsValid(absolute))
        return std::nullopt;
    TBriskInterpolator bi;
    for (int q = 0; q < Steps; ++q) {
        double sum = 0.0;
        for (int s = 0; s < k; ++s) {
            const double v = series[std::size_t(s)][std::size_t(q)];
            // One gap in an averaged series refuses the whole table, since the division by k needs
            // k values at each step.
            if (!isValue(v))
                return std::nullopt;
            sum += v;
        }
        bi.Data.push_back({onTurn(absolute[std::size_t(q)]), sum / k});
    }
    const auto corr = bi.Calc();
    if (!corr)
        return std::nullopt;
    return TBriskInterpolator::CorrectionLines(*corr);
}

// Unmeasured places are written as the number NoValue, so each block keeps its full length and a
// value's place in it gives the step.
QStringList TCalibrationThread::RawLines(const TCalibrationSeries& absolute,
                                         const std::array<TCalibrationSeries, SeriesCount>& series)
{
    QStringList l;
    l << QStringLiteral("AbsolutePosition");
    for (double v : absolute)
        l << number(v);
    for (int s = 0; s < SeriesCount; ++s) {
        l << QStringLiteral("series %1").arg(s + 1);
        for (double v : series[std::size_t(s)])
            l << number(v);
    }
    return l;
}

// An empty folder means the current directory. A save error becomes the failure of the run, unless
// an earlier one already stands.
bool TCalibrationThread::writeFile(const QString& name, const QStringList& lines)
{
    const QString path = QDir(m_env.folder.isEmpty() ? QDir::currentPath() : m_env.folder).filePath(name);
    const QByteArray text = lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
    const TSaveResult saved = SaveFileWhole(path, text);
    if (!saved) {
        setState(FormatTextV(L("RotaryKalibBladPliku", "file error: %s: %s"), path, saved.reason), true);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the run

TCalibrationThread::TCalibrationThread(TCalibrationEnv env) : m_env(std::move(env))
{
    // NoValue marks what is not measured yet; the checks on the data rely on it to recognise a
    // partial run.
    m_data.absolute.fill(NoValue);
    for (auto& s : m_data.series)
        s.fill(NoValue);
}

TCalibrationThread::~TCalibrationThread()
{
    // run() uses the members of this object, so it has to be over before they go.
    m_slot.stop();
}

IClock& TCalibrationThread::clock() const
{
    return m_env.clock ? *m_env.clock : linkClock();
}

void TCalibrationThread::start()
{
    {
        // Set before run() starts, so a snapshot taken right after start() does not show the run
        // as finished.
        std::lock_guard lk(m_mx);
        m_data.running = true;
    }
    m_slot.start([this](std::stop_token st) { run(st); });
}

TCalibrationSnapshot TCalibrationThread::snapshot() const
{
    std::lock_guard lk(m_mx);
    TCalibrationSnapshot s = m_data;
    return s;
}

QString TCalibrationThread::CalibrationState() const
{
    std::lock_guard lk(m_mx);
    return m_data.state;
}

bool TCalibrationThread::failed() const
{
    std::lock_guard lk(m_mx);
    return m_data.failed;
}

TCalibrationSeries TCalibrationThread::GetSeries(int index) const
{
    std::lock_guard lk(m_mx);
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge std::size_t and
    // is caught as well.
    return m_data.series.at(std::size_t(index));
}

void TCalibrationThread::setState(const QString& s, bool failure)
{
    std::lock_guard lk(m_mx);
    // The first failure is what the technician needs to see.
    if (m_data.failed)
        return;
    // A message that is no failure can still be replaced, so a failure may follow "success" or
    // "terminated".
    m_data.state = s;
    m_data.failed = failure;
}

bool TCalibrationThread::pause(int ms, std::stop_token& stop)
{
    // 250 ms are slept as 100, 100 and 50, with the stop tested before each. Zero or less sleeps
    // not at all and just reports the stop.
    while (ms > 0) {
        if (stop.stop_requested())
            return false;
        const int slice = std::min(ms, PauseSliceMs);
        clock().sleepMs(slice);
        ms -= slice;
    }
    return !stop.stop_requested();
}

// False means either a stop or a position not reached in MoveAttempts tries; callers ask the token
// which of the two it was.
bool TCalibrationThread::move(int step, std::stop_token& stop)
{
    // The remainder keeps the sign in C++, so a negative step needs the added Steps: -1 becomes
    // Steps - 1, and Steps itself becomes 0.
    const int target = ((step % Steps) + Steps) % Steps;
    for (int attempt = 0; attempt < MoveAttempts; ++attempt) {
        if (stop.stop_requested())
            return false;
        m_env.table->SetRotaryPosition(target);
        if (!pause(MoveSettleMs, stop))
            return false;
        if (m_env.table->GetActualRotaryPosition() == target)
            return pause(MoveSettleMs, stop);
    }
    return false;
}

// Measures where the table stands and then moves on, so the caller must have brought it to step 0
// first.
bool TCalibrationThread::makeSeries(int sign, std::stop_token& stop)
{
    int seriesIndex = 0;
    {
        std::lock_guard lk(m_mx);
        m_data.pointIndex = 0;
        seriesIndex = m_data.seriesIndex;
    }
    const bool first = seriesIndex == 0;
    if (first) {
        for (int i = 0; i < 3; ++i) {
            m_env.requestAbsolutePosition();
            // The break leaves just this loop; the step loop below notices the stop and records
            // it.
            if (!pause(AbsoluteRequestMs, stop))
                break;
        }
    }
    for (int step = 0; step < Steps; ++step) {
        // The callbacks are called before m_mx is taken, so a slow one does not hold up the
        // getters.
        const std::optional<double> angle = m_env.measuredAngle();
        if (!angle) {
            setState(L("RotaryKalibBrakKata", "terminated: the angle is not read outside the service page"), true);
            return false;
        }
        // Stores the deviation from the nominal angle: a reading of 30.2 where the step stands for
        // 30 gives 0.2.
        const double value = std::abs(*angle) - step * StepAngle;
        // The positions recorded here serve Corrections() for the later series as well.
        const double absolute = first && sign > 0 ? m_env.absolutePosition() : NoValue;
        {
            std::lock_guard lk(m_mx);
            m_data.series[std::size_t(seriesIndex)][std::size_t(step)] = value;
            if (first && sign > 0)
                m_data.absolute[std::size_t(step)] = absolute;
            m_data.pointIndex = step + 1;
        }
        setState(QStringLiteral("Series %1 Point %2/%3").arg(seriesIndex + 1).arg(step + 1).arg(Steps));
        // Tested after the value is stored, so a stop keeps the point just measured.
        if (stop.stop_requested()) {
            setState(QStringLiteral("terminated"));
            return false;
        }
        if (!move(step + 1, stop)) {
            if (stop.stop_requested())
                setState(QStringLiteral("terminated"));
            else
                setState(QStringLiteral("old rotary error %1").arg(sign * (step + 1)), true);
            return false;
        }
        // Read anew at each step, so a changed wait takes effect during the run; a negative one
        // counts as 0.
        const int wait = std::max(0, m_waitMs.load());
        if (first) {
            // The requests go out after the first and second third of the wait, which leaves the
            // last third for an answer before the next step reads the position.
            for (int i = 0; i < 3; ++i) {
                if (!pause(wait / 3, stop))
                    break;
                if (i < 2)
                    m_env.requestAbsolutePosition();
            }
        } else {
            // The result can be dropped: the next step, or run() after the last one, tests the
            // token.
            pause(wait, stop);
        }
    }
    return true;
}

void TCalibrationThread::run(std::stop_token stop)
{
    bool measured = false;
    try {
        setState(QStringLiteral("set home position"));
        // The table is tested for null here once; move() relies on that. An empty deviceConnected
        // counts as not connected.
        if (!m_env.table || !m_env.table->isConnected()) {
            setState(L("RotaryKalibStolNiepodlaczony", "old rotary not connected"), true);
        } else if (!m_env.deviceConnected || !m_env.deviceConnected()) {
            setState(L("RotaryKalibUrzadzenieNiepodlaczone", "rotary device not connected"), true);
        } else {
            // From here on the raw file is written, even when the first move fails.
            measured = true;
            // Each pass fills two series, hence half of SeriesCount.
            for (int pass = 0; pass < SeriesCount / 2 && !stop.stop_requested(); ++pass) {
                // Step 0 approached from below.
                bool ok = move(0, stop) && move(-1, stop) && move(0, stop) && pause(ApproachSettleMs, stop);
                if (ok && pass == 0) {
                    // Zeroed in the first pass alone, so the deviations of all series refer to one
                    // zero.
                    m_env.zeroReading();
                    ok = pause(ZeroSettleMs, stop);
                }
                if (!ok) {
                    if (!stop.stop_requested())
                        setState(QStringLiteral("old rotary error %1").arg(-1), true);
                    break;
                }
                if (!makeSeries(+1, stop))
                    break;
                {
                    // Advanced after a complete series: makeSeries() reads it to choose where to
                    // store, and SeriesCount reached means that none was cut short.
                    std::lock_guard lk(m_mx);
                    ++m_data.seriesIndex;
                }
                // And from above.
                if (!(move(0, stop) && move(1, stop) && move(0, stop) && pause(ApproachSettleMs, stop))) {
                    if (!stop.stop_requested())
                        setState(QStringLiteral("old rotary error %1").arg(1), true);
                    break;
                }
                if (!makeSeries(-1, stop))
                    break;
                std::lock_guard lk(m_mx);
                ++m_data.seriesIndex;
            }
            // Not the last word: a file error or refused data below can still replace "success".
            if (stop.stop_requested())
                setState(QStringLiteral("terminated"));
            else if (snapshot().seriesIndex == SeriesCount)
                setState(QStringLiteral("success"));
        }
        if (measured) {
            // One copy feeds both files, so they describe the same data.
            const TCalibrationSnapshot d = snapshot();
            // The raw values whatever the outcome; the table only from
            // enough data.
            if (writeFile(QStringLiteral("calibration.txt"), RawLines(d.absolute, d.series))) {
                if (const auto lines = Corrections(d.absolute, d.series))
                    writeFile(QStringLiteral("calibration_final.cal"), *lines);
                else
                    setState(QStringLiteral("calibration data error"), true);
            }
        }
    } catch (const std::exception& e) {
        logCaught(zylCore(), "rotary calibration", e);
        setState(FormatTextV(L("RotaryKalibBlad", "calibration error: %s"), QString::fromLocal8Bit(e.what())), true);
    } catch (...) {
        logCaught(zylCore(), "rotary calibration");
        setState(L("RotaryKalibBladNieznany", "calibration error"), true);
    }
    // Reached after a caught exception too. Once running reads false, the files are no longer
    // being written.
    std::lock_guard lk(m_mx);
    m_data.running = false;
}

} // namespace zyl
