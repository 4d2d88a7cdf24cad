/*
 * Runs one export at a time through a Python child process: each request is one JSON line on its
 * standard input and each reply one line on its standard output. start() launches the helper and
 * queues the open request, writeCells() and readCells() queue more, and drain() matches each reply
 * to the oldest entry of m_pending, so requests and replies must keep the same order. Failures
 * while an export is under way meet in fail(), which acts only in the Opening and Ready states and
 * thereby reports once. stop() and fail() hand the process to endProcess(), which clears m_proc at
 * once and lets the old helper finish in the background.
 */
#include "platform/spreadsheet/spreadsheetbridge.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>

#include <cmath>

#include <signal.h>
#include <sys/types.h>

namespace zyl {

namespace {

const QString kScript = QStringLiteral("zyl_calc_bridge.py");
const QString kPython = QStringLiteral("/usr/bin/python3");
// start() blocks for up to this long while the process is launched; opening the sheet is not part
// of it.
constexpr int kStartMs = 5000;     // for the helper process itself
constexpr int kStopGraceMs = 15000; // for the helper to close the sheet and end the office

// Compact output holds no raw line break, since one inside a text is escaped, so the appended
// newline marks the end of exactly one request.
QByteArray jsonLine(const QJsonObject& o)
{
    QByteArray b = QJsonDocument(o).toJson(QJsonDocument::Compact);
    b.append('\n');
    return b;
}

} // namespace

TSpreadsheetBridge::TSpreadsheetBridge(QObject* parent) : QObject(parent)
{
    m_program = kPython;
    const QString script = BridgeScript();
    // Without a script the arguments stay empty, which start() takes as "helper not found" unless
    // setProgram() fills them first.
    if (!script.isEmpty())
        m_arguments = {script};
    m_openTimer = new QTimer(this);
    m_openTimer->setSingleShot(true);
    connect(m_openTimer, &QTimer::timeout, this, [this] {
        if (m_state == TState::Opening) {
            // Set before fail(), which emits failed() directly: a slot can already ask
            // openTimedOut().
            m_openTimedOut = true;
            fail(TFailure::Start, QStringLiteral("the office did not open the sheet in time"));
        }
    });
}

TSpreadsheetBridge::~TSpreadsheetBridge()
{
    // At program end the helpers (the current one and any still closing)
    // get a bounded time to close what they started; the office itself runs
    // in its own process group.
    if (m_proc && exporting())
        m_proc->write(jsonLine({{QStringLiteral("op"), QStringLiteral("close")},
                                {QStringLiteral("terminate"), m_headless}}));
    // Helpers given up by endProcess() are still children of this object, so they are found here
    // along with the current one.
    const QList<QProcess*> helpers = findChildren<QProcess*>(Qt::FindDirectChildrenOnly);
    for (QProcess* p : helpers) {
        // No slot of this object may run during the waits below, while it is being destroyed.
        p->disconnect(this);
        if (p->state() != QProcess::NotRunning)
            p->closeWriteChannel();
    }
    // One deadline for all helpers together, as their inputs were all closed before the first
    // wait. If the first takes 3 s, the others have 2 s left; one that has to be killed adds up to
    // 1 s more.
    const QDeadlineTimer end(5000);
    for (QProcess* p : helpers) {
        if (p->state() != QProcess::NotRunning && !p->waitForFinished(int(std::max<qint64>(1, end.remainingTime())))) {
            p->kill();
            p->waitForFinished(1000);
        }
        delete p;
    }
    m_proc = nullptr;
}

void TSpreadsheetBridge::setProgram(const QString& program, const QStringList& arguments)
{
    // Read at the next start(); a running helper is not touched. An empty argument list makes
    // start() refuse.
    m_program = program;
    m_arguments = arguments;
}

QString TSpreadsheetBridge::BridgeScript()
{
    // A path set in the environment is final: when it does not exist the result is empty, and the
    // other places are not tried.
    const QString env = qEnvironmentVariable("ZYL_CALC_BRIDGE");
    if (!env.isEmpty())
        return QFileInfo::exists(env) ? env : QString();
    QStringList where;
    // applicationDirPath() needs the application object, so without one the places beside the
    // program are left out.
    if (QCoreApplication::instance()) {
        const QString dir = QCoreApplication::applicationDirPath();
        where << dir + QLatin1Char('/') + kScript << dir + QStringLiteral("/../share/zylsoftware/") + kScript;
    }
#ifdef ZYL_CALC_BRIDGE_SOURCE
    where << QStringLiteral(ZYL_CALC_BRIDGE_SOURCE);
#endif
    for (const QString& p : where)
        if (QFileInfo::exists(p))
            return QDir::cleanPath(p);
    return {};
}

QString TSpreadsheetBridge::OfficeProgram()
{
    // As with the script, a set variable that points nowhere gives an empty result and no search.
    const QString env = qEnvironmentVariable("ZYL_SOFFICE");
    if (!env.isEmpty())
        return QFileInfo::exists(env) ? env : QString();
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (!onPath.isEmpty())
        return onPath;
    const QString debian = QStringLiteral("/usr/lib/libreoffice/program/soffice");
    return QFileInfo::exists(debian) ? debian : QString();
}

bool TSpreadsheetBridge::OfficeShowsWindows()
{
    const QString program = OfficeProgram();
    if (program.isEmpty())
        return false;
    // /usr/bin/soffice is a link into the office's program folder.
    const QString dir = QFileInfo(QFileInfo(program).canonicalFilePath()).absolutePath();
    return !QDir(dir).entryList({QStringLiteral("libvclplug_*")}, QDir::Files).isEmpty();
}

bool TSpreadsheetBridge::CalcInstalled()
{
    // Checks the fixed interpreter path and BridgeScript(), not what setProgram() may have put in
    // their place.
    const bool uno = QFileInfo::exists(QStringLiteral("/usr/lib/python3/dist-packages/uno.py")) ||
                     QFileInfo::exists(QStringLiteral("/usr/lib/libreoffice/program/uno.py"));
    return !OfficeProgram().isEmpty() && uno && QFileInfo::exists(kPython) && !BridgeScript().isEmpty();
}

bool TSpreadsheetBridge::start(const TSpreadsheetOpen& open)
{
    // Must come before m_headless is overwritten below: the earlier office is ended or kept
    // according to how that export was opened.
    if (m_proc)
        stop(m_headless);
    m_pending.clear();
    m_error.clear();
    m_read.reset();
    m_headless = open.headless;
    m_officePid = 0;
    m_officeStart = 0;
    m_openTimedOut = false;
    m_openTimeoutMs = std::max(1, open.timeoutMs);
    if (m_arguments.isEmpty()) {
        // The two early failures here set the state and lastError() and return false; failed() is
        // not emitted for them.
        m_error = QStringLiteral("the spreadsheet helper was not found");
        m_state = TState::Failed;
        return false;
    }

    m_proc = new QProcess(this);
    // The helper's error output goes to this program's own, so standard output carries nothing but
    // the lines drain() parses.
    m_proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_proc, &QProcess::readyReadStandardOutput, this, &TSpreadsheetBridge::drain);
    connect(m_proc, &QProcess::finished, this, &TSpreadsheetBridge::onFinished);
    m_proc->start(m_program, m_arguments);
    if (!m_proc->waitForStarted(kStartMs)) {
        m_error = m_proc->errorString();
        m_proc->disconnect(this);
        m_proc->kill();
        m_proc->deleteLater();
        m_proc = nullptr;
        m_state = TState::Failed;
        return false;
    }
    // Set before send(), because fail() does nothing outside Opening and Ready and a failed write
    // would go unreported.
    m_state = TState::Opening;
    // The helper takes its limit in seconds: 60000 ms goes out as 60. The timer below then fires
    // at 65000 ms, leaving the helper's own error time to arrive first.
    QJsonObject o{{QStringLiteral("op"), QStringLiteral("open")},
                  {QStringLiteral("sheet"), open.sheetName},
                  {QStringLiteral("headless"), open.headless},
                  {QStringLiteral("timeout"), std::max(1, open.timeoutMs) / 1000.0}};
    if (!open.accept.isEmpty())
        o.insert(QStringLiteral("accept"), open.accept);
    if (!open.profile.isEmpty())
        o.insert(QStringLiteral("profile"), open.profile);
    send(TRequest::Open, jsonLine(o));
    // The helper has its own limit; this one catches a helper that hangs.
    m_openTimer->start(std::max(1, open.timeoutMs) + 5000);
    return true;
}

bool TSpreadsheetBridge::writeCells(const QList<TSpreadsheetCell>& cells)
{
    // Cells are also taken while the sheet is still opening; their requests queue up behind the
    // open request.
    if (!exporting())
        return false;
    QJsonArray a;
    for (const TSpreadsheetCell& c : cells) {
        // JSON has no NaN: a value that is no number goes as an empty text.
        const bool number = c.number && std::isfinite(c.value);
        // The helper counts from 0 and takes the column first: the number 7.5 in row 1, column 3
        // goes as [2, 0, "n", 7.5].
        a.append(QJsonArray{c.col - 1, c.row - 1, number ? QStringLiteral("n") : QStringLiteral("s"),
                            number ? QJsonValue(c.value) : QJsonValue(c.number ? QString() : c.text)});
    }
    return send(TRequest::Cells,
                jsonLine({{QStringLiteral("op"), QStringLiteral("cells")}, {QStringLiteral("cells"), a}}));
}

void TSpreadsheetBridge::stop(bool terminate)
{
    m_openTimer->stop();
    if (!m_proc) {
        // A failed export stays Failed, so its state and error can still be read after stop().
        if (m_state != TState::Failed)
            m_state = TState::Idle;
        return;
    }
    if (exporting())
        m_proc->write(jsonLine({{QStringLiteral("op"), QStringLiteral("close")},
                                {QStringLiteral("terminate"), terminate}}));
    // The close request is not entered in m_pending, since endProcess() disconnects drain() and
    // its reply is never read. The call returns without waiting for the helper.
    m_state = TState::Idle;
    m_pending.clear();
    endProcess(kStopGraceMs);
}

void TSpreadsheetBridge::endProcess(int graceMs, bool endOffice)
{
    // The helper ends by itself at the end of its input; it is killed only
    // when it does not, and freed when it is gone.
    QProcess* p = m_proc;
    // Cleared first, so a new export can start while this helper is still ending.
    m_proc = nullptr;
    if (!p) {
        if (endOffice)
            killStartedOffice();
        return;
    }
    // Late output or the end of this helper must not reach drain() or onFinished(), which by then
    // may serve the next export.
    p->disconnect(this);
    // A process that has already ended emits finished() no more, so it is freed here and not by
    // the connection below.
    if (p->state() == QProcess::NotRunning) {
        p->deleteLater();
        if (endOffice)
            killStartedOffice();
        return;
    }
    // The channel closes only after the data already written has gone out, so a close request
    // queued just before still arrives.
    p->closeWriteChannel();
    connect(p, &QProcess::finished, p, &QObject::deleteLater);
    QPointer<QProcess> guard(p);
    // Copied now, because the members may belong to a later export by the time the helper ends.
    const qint64 pid = endOffice ? m_officePid : 0;
    const qint64 start = m_officeStart;
    if (pid > 0) {
        // The helper ends the office itself; one that is left once the
        // helper is gone (it was killed, or it died) goes here.
        connect(p, &QProcess::finished, this, [this, pid, start](int code, QProcess::ExitStatus how) {
            // An exit with code 0 counts as the helper having ended the office itself. The numbers
            // are compared so that an earlier helper's end does not kill the office of a later
            // export.
            if ((how == QProcess::CrashExit || code != 0) && m_officePid == pid && m_officeStart == start)
                killStartedOffice();
        });
    }
    QTimer::singleShot(graceMs, p, [guard] {
        if (guard && guard->state() != QProcess::NotRunning)
            guard->kill();
    });
}

namespace {

// The start time (clock ticks since boot) and process group of `pid`, read
// from /proc; none when it is gone or a zombie.
std::optional<std::pair<qint64, qint64>> processStart(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = f.readAll();
    // The command name may hold blanks and brackets: the fields follow the last ")".
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // Skips ") ", so the list starts at the state: "42 (a b) S 1 42 ..." gives "S", "1", "42".
    // Index 2 is the process group and index 19 the start time.
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 20 || fields[0] == "Z")
        return std::nullopt;
    return std::pair{fields[19].toLongLong(), fields[2].toLongLong()};
}

} // namespace

bool TSpreadsheetBridge::endingOffice() const
{
    if (m_officePid <= 0)
        return false;
    // A process number can be used again, so the number alone proves nothing; number and start
    // time together identify the office.
    const auto st = processStart(m_officePid);
    return st && st->first == m_officeStart;
}

void TSpreadsheetBridge::killStartedOffice()
{
    const qint64 pid = m_officePid;
    // Cleared before anything else, so a second call does nothing and startedOffice() turns false.
    m_officePid = 0;
    if (pid <= 0)
        return;
    const auto st = processStart(pid);
    // Another process that took the number is not it.
    if (!st || st->first != m_officeStart)
        return;
    qWarning("spreadsheet export: the office the helper started (%lld) is ended", pid);
    // Its own session: the group is the office and what it started.
    if (st->second == pid)
        ::killpg(pid_t(pid), SIGKILL);
    else
        ::kill(pid_t(pid), SIGKILL);
}

bool TSpreadsheetBridge::send(TRequest kind, const QByteArray& line)
{
    // The kind is queued only once the whole line is accepted, which keeps m_pending in step with
    // the requests written.
    if (!m_proc || m_proc->write(line) != line.size()) {
        fail(m_state == TState::Opening ? TFailure::Start : TFailure::Write,
             QStringLiteral("the spreadsheet helper does not take requests"));
        return false;
    }
    m_pending.push_back(kind);
    return true;
}

void TSpreadsheetBridge::drain()
{
    // m_proc is tested on every round: fail(), or a slot on opened() that calls stop(), clears it
    // inside the loop.
    while (m_proc && m_proc->canReadLine()) {
        const QByteArray line = m_proc->readLine().trimmed();
        if (line.isEmpty())
            continue;
        QJsonParseError err{};
        const QJsonObject r = QJsonDocument::fromJson(line, &err).object();
        // An announcement, not a reply: it comes unasked and must not use up an entry of
        // m_pending.
        if (err.error == QJsonParseError::NoError && r.value(QStringLiteral("event")).toString() == u"office") {
            // An office started for this export: known, to be ended should
            // the export be given up while opening and the helper not end it.
            m_officePid = qint64(r.value(QStringLiteral("pid")).toDouble());
            m_officeStart = qint64(r.value(QStringLiteral("start")).toDouble());
            continue;
        }
        if (err.error != QJsonParseError::NoError || m_pending.isEmpty()) {
            fail(m_state == TState::Opening ? TFailure::Start : TFailure::Write,
                 QStringLiteral("the spreadsheet helper answered out of turn: %1").arg(QString::fromUtf8(line)));
            return;
        }
        const TRequest kind = m_pending.takeFirst();
        const bool ok = r.value(QStringLiteral("ok")).toBool();
        const QString error = r.value(QStringLiteral("error")).toString();
        switch (kind) {
        case TRequest::Open:
            m_openTimer->stop();
            if (!ok) {
                fail(TFailure::Start, error);
                return;
            }
            // Cells may have been queued before this point; their replies follow in later rounds.
            if (m_state == TState::Opening) {
                m_state = TState::Ready;
                Q_EMIT opened();
            }
            break;
        case TRequest::Cells:
            if (!ok) {
                fail(TFailure::Write, error);
                return;
            }
            break;
        case TRequest::Read: {
            m_readDone = true;
            // A refused read does not fail the export: m_read stays empty and readCells() returns
            // nothing.
            if (!ok)
                break;
            QVariantList values;
            for (const QJsonValue& v : r.value(QStringLiteral("values")).toArray())
                values.push_back(v.isDouble() ? QVariant(v.toDouble())
                                 : v.isString() ? QVariant(v.toString())
                                                : QVariant());
            m_read = values;
            break;
        }
        case TRequest::Close:
            break;
        }
    }
}

void TSpreadsheetBridge::onFinished()
{
    // Takes the last lines first, so an error reply written just before the helper ended is
    // reported rather than its exit code. If that already failed the export, m_proc is null and
    // nothing is left to do.
    drain();
    if (!m_proc)
        return;
    const QString why = m_proc->exitStatus() == QProcess::CrashExit
                            ? QStringLiteral("the spreadsheet helper crashed")
                            : QStringLiteral("the spreadsheet helper ended with code %1").arg(m_proc->exitCode());
    if (m_state == TState::Opening)
        fail(TFailure::Start, why);
    else if (m_state == TState::Ready)
        fail(TFailure::Write, why);
    else
        endProcess(0);
}

void TSpreadsheetBridge::fail(TFailure kind, const QString& error)
{
    if (!exporting())
        return;
    // Kept before the state changes: only an export given up while opening has its office ended.
    // After a write failure the office is left alone.
    const bool opening = m_state == TState::Opening;
    m_openTimer->stop();
    m_state = TState::Failed;
    m_error = error.isEmpty() ? QStringLiteral("the spreadsheet helper failed") : error;
    m_pending.clear();
    // Releases a readCells() that is waiting for a reply that will not come.
    m_readDone = true;
    // Given up while the sheet was opening: what it opens is closed and an
    // office started for it ended, as soon as the helper gets to it (it
    // reads the request once its open returns); should the helper not end
    // in time, it is killed and the office with it.
    if (opening && m_proc && m_proc->state() != QProcess::NotRunning)
        m_proc->write(jsonLine({{QStringLiteral("op"), QStringLiteral("close")},
                                {QStringLiteral("terminate"), true}}));
    endProcess(kStopGraceMs, opening);
    // Emitted last, when state and error are set and the helper has been handed over.
    Q_EMIT failed(kind, m_error);
}

template <class Done>
bool TSpreadsheetBridge::waitFor(int ms, Done done)
{
    // No event loop is needed: waitForReadyRead() emits the signal that runs drain(), which
    // changes what `done` tests.
    const QDeadlineTimer end(ms);
    while (!done()) {
        if (!m_proc || end.hasExpired())
            return done();
        // The wait can itself deliver finished() and clear m_proc, hence the second test. Calling
        // onFinished() for a dead helper settles the state, so the loop does not spin until the
        // deadline.
        if (!m_proc->waitForReadyRead(int(std::max<qint64>(1, end.remainingTime()))) && m_proc &&
            m_proc->state() == QProcess::NotRunning)
            onFinished();
    }
    return true;
}

bool TSpreadsheetBridge::waitReady(int ms)
{
    waitFor(ms, [this] { return m_state != TState::Opening; });
    return m_state == TState::Ready;
}

bool TSpreadsheetBridge::waitIdle(int ms)
{
    // A failure also clears m_pending, so the wait stops on either and the result below tells them
    // apart.
    waitFor(ms, [this] { return m_pending.isEmpty() || !exporting(); });
    return exporting() && m_pending.isEmpty();
}

std::optional<QVariantList> TSpreadsheetBridge::readCells(int row, int col, int count, int ms)
{
    if (!exporting())
        return std::nullopt;
    // Both are reset before sending: m_readDone says that an answer came, m_read whether it held
    // values.
    m_read.reset();
    m_readDone = false;
    if (!send(TRequest::Read, jsonLine({{QStringLiteral("op"), QStringLiteral("read")},
                                        {QStringLiteral("row"), row - 1},
                                        {QStringLiteral("col"), col - 1},
                                        {QStringLiteral("count"), count}})))
        return std::nullopt;
    // Replies come in order, so `ms` also has to cover the requests queued before this one.
    waitFor(ms, [this] { return m_readDone; });
    return m_read;
}

} // namespace zyl
