/*
 * Captures two calibration grids from a stream of beam readings, logs the readings, and saves and
 * loads the grids as text. SetBeamPositions stores both positions and notifies, Notify takes the
 * grids' lock, and readingLocked moves the capture on and takes nodes through windowTest,
 * checkTimer and takeNodeLocked. The grids are shared with the communication manager and guarded
 * by their own mutex, which also covers the logger and the capture's working fields; the state is
 * atomic so that it can be read without the lock. A capture begins with start and ends with stop
 * or when the measurement grid is full.
 */
#include "service/calibrationcontroller.h"

#include "core/savefile.h"
#include "core/textlines.h"

#include <QtCore/QFile>

#include <cmath>

namespace zyl {

// ---------------------------------------------------------------- logger

TDataLogger::TDataLogger() = default;
TDataLogger::~TDataLogger() = default;

// An earlier log is closed first, and its outcome is then replaced by that of the new one. When
// opening fails, m_file stays null, so every later line is dropped quietly while result() keeps
// the reason.
bool TDataLogger::init(const QString& filename)
{
    release();
    auto f = std::make_unique<TGrowingFile>();
    if (!f->open(filename)) {
        m_result = {false, f->reason()};
        qCWarning(zylServiceCalibration) << "capture log not opened:" << filename << m_result.reason;
        return false;
    }
    m_file = std::move(f);
    m_result = {true, {}};
    return true;
}

bool TDataLogger::release()
{
    // With no file open, the last outcome is returned, so a log that line() gave up earlier still
    // reports false here.
    if (!m_file)
        return m_result.ok;
    const QString name = m_file->fileName();
    if (!m_file->close()) {
        m_result = {false, m_file->reason()};
        qCWarning(zylServiceCalibration) << "capture log not synced:" << name << m_result.reason;
    }
    m_file.reset();
    return m_result.ok;
}

namespace {
QString pointText(const TPoint3D& p)
{
    return QString::number(p.X, 'f', 3) + u';' + QString::number(p.Y, 'f', 3) + u';'
           + QString::number(p.Z, 'f', 3);
}
} // namespace

// The one place where log text is written. After a failed write the file is dropped, which makes
// all further calls return at once and leaves the first reason standing in m_result.
void TDataLogger::line(const QString& text)
{
    if (!m_file)
        return;
    if (!m_file->write((text + u'\n').toLatin1())) {
        // Given up: the lines written before stay, and the capture goes on
        // without a log.
        m_result = {false, m_file->reason()};
        qCWarning(zylServiceCalibration) << "capture log given up:" << m_file->fileName() << m_result.reason;
        m_file->close(false);
        m_file.reset();
    }
}

// The marker stands before and after the point, so a taken node can be told from the plain
// readings around it in the log.
void TDataLogger::saveAssignedPoint(const TPoint3D& p)
{
    line(QStringLiteral("***ASSIGNED***"));
    line(pointText(p));
    line(QStringLiteral("***ASSIGNED***"));
}

void TDataLogger::saveInvalidPoint(const TPoint3D& p)
{
    line(QStringLiteral("***INVALID***"));
    line(pointText(p));
    line(QStringLiteral("***INVALID***"));
}

void TDataLogger::saveUnasignedPoint(const TPoint3D& p)
{
    line(pointText(p));
}

// ---------------------------------------------------------------- controller

TCalibrationController::TCalibrationController(IClock* clock, TCalibrationCommunicationManager::TLinks links)
    : m_clock(clock)
{
    // The manager runs on the controller's clock unless its links bring their own, so a test clock
    // given here drives both.
    if (!links.clock)
        links.clock = clock;
    m_manager = std::make_shared<TCalibrationCommunicationManager>(std::move(links));
    // The manager gets the same grids object, not a copy: what it puts there is what the
    // controller shows, saves and captures into, under the one mutex.
    m_manager->init(m_grids);
}

TCalibrationController::~TCalibrationController()
{
    // Detached before the lock is taken, as in stop(), because Notify takes the same mutex when a
    // reading arrives.
    m_xyData.RemoveObserver(this);
    std::lock_guard g(m_grids->mx);
    m_logger.release();
}

QString TCalibrationController::takeLogFailure()
{
    std::lock_guard g(m_grids->mx);
    if (m_logger.result().ok || m_logFailureTold)
        return {};
    m_logFailureTold = true;
    return m_logger.result().reason;
}

// Takes no grid lock itself; the methods here ask it before they lock the grids.
bool TCalibrationController::busy() const
{
    return m_state.load() != TCalibrationCaptureState::_standby || m_manager->busy();
}

bool TCalibrationController::setPointsInRow(int n)
{
    if (busy() || !pointsInRowAllowed(n))
        return false;
    std::lock_guard g(m_grids->mx);
    m_grids->measurement.setNumberOfPointsInRow(n);
    m_grids->reference.setNumberOfPointsInRow(n);
    return true;
}

bool TCalibrationController::setPitch(double pitch)
{
    if (!std::isfinite(pitch))
        return false;
    // Rounded before the range is checked, so 0.6 is accepted as 1 while 0.4 becomes 0 and is
    // refused.
    const double whole = std::round(pitch);
    if (busy() || !pitchAllowed(whole))
        return false;
    std::lock_guard g(m_grids->mx);
    m_grids->measurement.setPitch(whole);
    m_grids->reference.setPitch(whole);
    return true;
}

// Both grids get the measurement grid's size and are emptied, so that nodes taken together later
// stand at the same place in each. The state becomes _init only after the grids and the log are
// ready, all under one lock, so no reading can meet a half-prepared capture.
bool TCalibrationController::start()
{
    if (busy())
        return false;
    {
        std::lock_guard g(m_grids->mx);
        TCalibrationData& m = m_grids->measurement;
        if (!pointsInRowAllowed(m.NumberOfPointsInRow()) || !pitchAllowed(m.Pitch()))
            return false;
        // The second pass reads the size from the measurement grid after the first pass has
        // cleared it, so clearData and createLists must leave pitch and number of points alone.
        for (TCalibrationData* d : {&m_grids->measurement, &m_grids->reference}) {
            d->setPitch(m.Pitch());
            d->setNumberOfPointsInRow(m.NumberOfPointsInRow());
            d->clearData();
            d->createLists();
        }
        FIsAfterAssigningPoint = false;
        FIsTimeChecking = false;
        FBeginningTicCount = 0;
        if (!m_logPath.isEmpty()) {
            m_logFailureTold = false;
            m_logger.init(m_logPath);  // the capture runs without its log when it fails
        }
        m_state.store(TCalibrationCaptureState::_init);
    }
    // A capture that completes by itself leaves the observer attached. The exchange keeps the next
    // start from adding it a second time, which would process every reading twice.
    if (!m_observing.exchange(true))
        m_xyData.AddObserver(this);
    return true;
}

// Harmless when nothing runs: the observer is removed only if it was attached, and releasing a
// closed log does nothing. A partly filled grid stays as it is.
bool TCalibrationController::stop()
{
    if (m_observing.exchange(false))
        m_xyData.RemoveObserver(this);
    std::lock_guard g(m_grids->mx);
    m_logger.release();
    m_state.store(TCalibrationCaptureState::_standby);
    return true;
}

bool TCalibrationController::clearData()
{
    if (busy())
        return false;
    return m_manager->clearData();
}

// The size is read before anything is cleared and written back to both grids. Every row then gets
// n zero points in the measured and the deviation lists alike, so the grids count n nodes per row
// instead of being empty.
bool TCalibrationController::zeroData()
{
    if (busy())
        return false;
    std::lock_guard g(m_grids->mx);
    const int n = m_grids->measurement.NumberOfPointsInRow();
    const double pitch = m_grids->measurement.Pitch();
    if (!pointsInRowAllowed(n) || !pitchAllowed(pitch))
        return false;
    for (TCalibrationData* d : {&m_grids->measurement, &m_grids->reference}) {
        d->setPitch(pitch);
        d->setNumberOfPointsInRow(n);
        d->clearData();
        d->createLists();
        for (auto* list : {&d->PointList(), &d->ErrorPointList()})
            for (auto& row : *list)
                row.assign(std::size_t(n), TPoint3D{});
    }
    return true;
}

// Only a running capture is refused here; whether the transfer itself can begin is the manager's
// answer.
bool TCalibrationController::readCalibrationData()
{
    if (m_state.load() != TCalibrationCaptureState::_standby)
        return false;
    return m_manager->readCalibrationData();
}

TSendCheck TCalibrationController::sendCalibrationData()
{
    if (m_state.load() != TCalibrationCaptureState::_standby)
        return TSendCheck::Busy;
    return m_manager->sendCalibrationData();
}

// The lock is needed because readingLocked rewrites the point with every reading, and its
// coordinates must come from the same one.
TPoint3D TCalibrationController::CurrentPoint() const
{
    std::lock_guard g(m_grids->mx);
    return FCurrentPoint;
}

TCalibrationData TCalibrationController::MeasurementBeamCalibrationData() const
{
    std::lock_guard g(m_grids->mx);
    return m_grids->measurement;
}

TCalibrationData TCalibrationController::ReferenceBeamCalibrationData() const
{
    std::lock_guard g(m_grids->mx);
    return m_grids->reference;
}

void TCalibrationController::SetBeamPositions(double x1, double y1, double x2, double y2)
{
    // The reference position goes in before the observers are notified, because takeNodeLocked
    // reads it during that notification. Stored afterwards, a node would pair the new measurement
    // position with the previous reference position.
    m_referenceXYData.set(x2, y2);
    m_xyData.set(x1, y1);
    m_xyData.NotifyAllObservers();
}

void TCalibrationController::Notify(TSubjectBase& subject)
{
    if (&subject != &m_xyData)
        return;
    bool tell = false;
    {
        std::lock_guard g(m_grids->mx);
        tell = readingLocked();
    }
    // Told after the lock is released: an observer that fetches a grid copy takes the same mutex
    // and would otherwise block on it.
    if (tell)
        NotifyAllObservers();
}

// One step of the capture for one reading; the caller holds the grids' lock. An invalid reading is
// logged and changes neither the anchor point, the timer nor the state. In standby only the
// current point is updated, since the observer may still be attached after a finished capture.
bool TCalibrationController::readingLocked()
{
    FCurrentPoint = {float(m_xyData.X()), float(m_xyData.Y()), 0.0f};
    if (!m_xyData.IsValid()) {
        m_logger.saveInvalidPoint(FCurrentPoint);
        return false;
    }
    bool tell = false;
    switch (m_state.load()) {
    case TCalibrationCaptureState::_init:
        // The first valid reading is only an anchor and is not stored as a node. Treating it like
        // a node just taken means the beam has to move more than kOutRange away before the first
        // node can be taken.
        FPreviousPoint = FCurrentPoint;
        FIsAfterAssigningPoint = true;
        m_state.store(TCalibrationCaptureState::_capturing);
        break;
    case TCalibrationCaptureState::_capturing:
        if (FIsAfterAssigningPoint) {
            // The result is not needed: windowTest itself clears FIsAfterAssigningPoint once the
            // beam has left the last node, and the next reading then goes to the branches below.
            windowTest(kOutRange);
            m_logger.saveUnasignedPoint(FCurrentPoint);
        } else if (!windowTest(kInRange) || !checkTimer()) {
            m_logger.saveUnasignedPoint(FCurrentPoint);
        } else {
            takeNodeLocked();
            tell = true;
        }
        break;
    default:
        return false;
    }
    // Complete: the deviations once, and the capture ends.
    TCalibrationData& m = m_grids->measurement;
    // For N = 3 the capture ends with the ninth node. Going to standby here means the deviations
    // are computed once and later readings no longer reach the grids.
    if (m_state.load() == TCalibrationCaptureState::_capturing
        && m.measuredCount() >= m.NumberOfPointsInRow() * m.NumberOfPointsInRow()) {
        m_state.store(TCalibrationCaptureState::_standby);
        m_grids->measurement.evaluateError();
        m_grids->reference.evaluateError();
        m_logger.release();
        tell = true;
    }
    return tell;
}

bool TCalibrationController::windowTest(int halfWidth)
{
    const float w = float(halfWidth);
    if (std::fabs(FCurrentPoint.X - FPreviousPoint.X) <= w && std::fabs(FCurrentPoint.Y - FPreviousPoint.Y) <= w)
        return true;
    FIsAfterAssigningPoint = false;
    FPreviousPoint = FCurrentPoint;
    return false;
}

// The first call only notes the time and returns false. Later calls return true once more than
// kWaitingTime has passed and disarm the timer, so the next node starts a new wait: begun at 10000
// ms, 13500 is still false and 13501 is true.
bool TCalibrationController::checkTimer()
{
    const std::int64_t now = (m_clock ? *m_clock : linkClock()).nowMs();
    if (!FIsTimeChecking) {
        FBeginningTicCount = now;
        FIsTimeChecking = true;
        return false;
    }
    if (now - FBeginningTicCount > kWaitingTime) {
        FIsTimeChecking = false;
        FBeginningTicCount = 0;
        return true;
    }
    return false;
}

// Adds the current point to both grids, so a node has the same row and column in each. The point
// also becomes the anchor from which the beam must move away before another can be taken.
void TCalibrationController::takeNodeLocked()
{
    FIsAfterAssigningPoint = true;
    const auto append = [](TCalibrationData& d, const TPoint3D& p) {
        // Fills the first row that still has room, so rows fill in order: with three points per
        // row the fourth node opens the second row. The rows must already exist from createLists;
        // when all are full, the point is dropped.
        for (auto& row : d.PointList()) {
            if (int(row.size()) < d.NumberOfPointsInColumn()) {
                row.push_back(p);
                return;
            }
        }
    };
    append(m_grids->measurement, FCurrentPoint);
    append(m_grids->reference, {float(m_referenceXYData.X()), float(m_referenceXYData.Y()), 0.0f});
    FPreviousPoint = FCurrentPoint;
    m_logger.saveAssignedPoint(FCurrentPoint);
}

// ---------------------------------------------------------------- files

QByteArray CalibrationFileText(const TCalibrationData& measurement, const TCalibrationData& reference)
{
    // The head line carries only the measurement grid's number of points, so both grids must have
    // the same size for the text to be read back; SaveToFile checks this beforehand.
    const int n = measurement.NumberOfPointsInRow();
    QByteArray out = QString::number(measurement.Pitch(), 'f', 3).toLatin1() + ';' + QByteArray::number(n) + "\r\n";
    for (const TCalibrationData* d : {&measurement, &reference}) {
        out += "***\r\n";
        for (const auto& row : d->PointList()) {
            for (const TPoint3D& p : row)
                out += QString::number(p.X, 'f', 3).toLatin1() + ';' + QString::number(p.Y, 'f', 3).toLatin1() + ';';
            out += "\r\n";
        }
    }
    return out;
}

bool WriteCalibrationFile(const QString& path, const TCalibrationData& measurement,
                          const TCalibrationData& reference)
{
    const TSaveResult saved = SaveFileWhole(path, CalibrationFileText(measurement, reference));
    if (!saved)
        qCWarning(zylServiceCalibration) << "calibration file not written:" << path << saved.reason;
    return saved.ok;
}

namespace {

bool number(const QByteArray& field, float& out)
{
    // Always '.', never a group separator, whatever the process locale.
    bool ok = false;
    const double v = field.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 1e7)
        return false;
    out = float(v);
    return true;
}

} // namespace

bool ParseCalibrationFile(const QByteArray& text, TCalibrationData& measurement, TCalibrationData& reference,
                          QString* why)
{
    const auto fail = [why](const QString& w) {
        if (why)
            *why = w;
        return false;
    };
    // Its writer ends every line: a last line without its end was cut.
    if (!EndsWithLineEnd(text))
        return fail(CutLastLineReason());
    // Line ends are stripped by hand, so a file with plain LF is read as well as one with CR LF.
    // Blank lines at the end are dropped before counting, since the split leaves an empty piece
    // after the last line end.
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return fail(QStringLiteral("empty file"));
    const QList<QByteArray> head = lines[0].split(';');
    if (head.size() != 2)
        return fail(QStringLiteral("line 1: pitch and number of points expected"));
    float pitch = 0.0f;
    bool nOk = false;
    const int n = head[1].trimmed().toInt(&nOk);
    if (!number(head[0], pitch) || !nOk)
        return fail(QStringLiteral("line 1: not a number"));
    if (!pitchAllowed(pitch) || !pointsInRowAllowed(n))
        return fail(QStringLiteral("line 1: pitch or number of points out of range"));
    // One head line, then a separator and n rows for each of two beams: 1 + 2 * (n + 1), which is
    // 9 for n = 3. With the count checked here, the indexing below cannot run past the list.
    if (lines.size() != 2 * n + 3)
        return fail(QStringLiteral("%1 lines where %2 are expected").arg(lines.size()).arg(2 * n + 3));

    // Both grids are built aside and moved out only at the end, so a file refused at its last line
    // leaves the caller's grids unchanged.
    TCalibrationData built[2];
    for (int beam = 0; beam < 2; ++beam) {
        // For n = 3 the separators are at index 1 and 5, and the rows follow at 2 to 4 and 6 to 8.
        // Messages add 1 because people count lines from 1.
        const int sep = 1 + beam * (n + 1);
        if (lines[sep].trimmed() != "***")
            return fail(QStringLiteral("line %1: \"***\" expected").arg(sep + 1));
        TCalibrationData& d = built[beam];
        d.setPitch(pitch);
        d.setNumberOfPointsInRow(n);
        d.createLists();
        for (int q = 0; q < n; ++q) {
            const int li = sep + 1 + q;
            const QList<QByteArray> f = lines[li].split(';');
            // "X;Y;" per node: 2N fields and the empty one after the last ';'.
            if (f.size() != 2 * n + 1 || !f.last().trimmed().isEmpty())
                return fail(QStringLiteral("line %1: %2 pairs expected").arg(li + 1).arg(n));
            for (int j = 0; j < n; ++j) {
                TPoint3D p;
                if (!number(f[2 * j], p.X) || !number(f[2 * j + 1], p.Y))
                    return fail(QStringLiteral("line %1: not a number").arg(li + 1));
                d.PointList()[q].push_back(p);
            }
        }
        d.evaluateError();
    }
    measurement = std::move(built[0]);
    reference = std::move(built[1]);
    return true;
}

TCalibrationFileResult TCalibrationController::SaveToFile(const QString& path)
{
    if (busy())
        return TCalibrationFileResult::Busy;
    // The grids are copied under the lock and written without it, so a slow disk does not hold up
    // the readings.
    TCalibrationData m, r;
    {
        std::lock_guard g(m_grids->mx);
        m = m_grids->measurement;
        r = m_grids->reference;
    }
    if (!m.complete(false) || !r.complete(false) || r.NumberOfPointsInRow() != m.NumberOfPointsInRow())
        return TCalibrationFileResult::IncompleteGrid;
    return WriteCalibrationFile(path, m, r) ? TCalibrationFileResult::Ok : TCalibrationFileResult::CannotWrite;
}

// The file is read and checked without the grids' lock, and the grids are replaced only after it
// parsed completely. An even number of points is loaded all the same, with a warning in the log.
TCalibrationFileResult TCalibrationController::loadFromFile(const QString& path)
{
    if (busy())
        return TCalibrationFileResult::Busy;
    // Far beyond the largest grid (127 x 127 nodes of two beams).
    constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes)
        return TCalibrationFileResult::CannotRead;
    // Asks for one byte more than allowed, so content that exceeds the limit despite the size
    // reported above is noticed instead of being cut silently.
    const QByteArray text = f.read(kMaxFileBytes + 1);
    if (text.size() > kMaxFileBytes)
        return TCalibrationFileResult::CannotRead;
    TCalibrationData m, r;
    QString why;
    if (!ParseCalibrationFile(text, m, r, &why)) {
        qCWarning(zylServiceCalibration) << "calibration file refused:" << path << why;
        return TCalibrationFileResult::Invalid;
    }
    if (pointsInRowEven(m.NumberOfPointsInRow()))
        qCWarning(zylServiceCalibration) << "calibration file" << path << "has" << m.NumberOfPointsInRow()
                                         << "points in line:" << kEvenPointsInRowWarning;
    {
        // Both grids are replaced under one lock, so nothing holding it sees grids from two files.
        // The views are told after it is released, as they lock it to fetch their copies.
        std::lock_guard g(m_grids->mx);
        m_grids->measurement = std::move(m);
        m_grids->reference = std::move(r);
    }
    NotifyAllObservers();
    return TCalibrationFileResult::Ok;
}

// ---------------------------------------------------------------- program-wide

namespace {
// Guards only the pointer below, not the controller it points to.
std::mutex g_controllerMx;
std::shared_ptr<TCalibrationController> g_controller;
} // namespace

// The caller gets its own share, so the controller lives on while in use even if it is replaced
// meanwhile. The result can be null and must be checked.
std::shared_ptr<TCalibrationController> MeasurementBeamCalibrationController()
{
    std::lock_guard lk(g_controllerMx);
    return g_controller;
}

void setMeasurementBeamCalibrationController(std::shared_ptr<TCalibrationController> controller)
{
    std::lock_guard lk(g_controllerMx);
    // If this was the last share of the previous controller, it is destroyed here with the mutex
    // held, so its destructor must not call either of these two functions.
    g_controller = std::move(controller);
}

} // namespace zyl
