#include "core/errorlog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>

#include <cstdio>
#include <memory>
#include <mutex>

namespace zyl {

namespace {

struct TErrorLogState {
    std::mutex lock;
    std::unique_ptr<QFile> file;
    qint64 cap = kErrorLogCap;
    QtMessageHandler previous = nullptr;
    bool installed = false;
    bool failing = false;  // the file took no line since it last said so
    QString lastError;     // why the last line did not go in
};

// Never destroyed: messages may still arrive while statics are torn down.
TErrorLogState& state()
{
    static auto* s = new TErrorLogState;
    return *s;
}

// A message raised while the file is being written (a warning from QFile)
// must not come back in and take the lock again.
thread_local bool tWriting = false;

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtWarningMsg: return "WARNING";
    case QtCriticalMsg: return "ERROR";
    case QtFatalMsg: return "FATAL";
    case QtInfoMsg: return "INFO";
    case QtDebugMsg: return "DEBUG";
    }
    return "?";
}

QByteArray formatLine(const char* level, const char* category, const QString& msg)
{
    QString text = msg;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" | ")).replace(u'\n', QStringLiteral(" | ")).replace(u'\r', u' ');
    QByteArray line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8();
    line += ' ';
    line += level;
    line += ' ';
    line += category ? category : "default";
    line += ": ";
    line += text.toUtf8();
    line += '\n';
    return line;
}

// Moves the full file to "<path>.1" and starts an empty one. Caller holds the lock.
void rotate(TErrorLogState& s)
{
    const QString path = s.file->fileName();
    s.file->close();
    const QString old = path + QStringLiteral(".1");
    QFile::remove(old);
    if (!QFile::rename(path, old))
        QFile::remove(path);  // cannot keep it: start over rather than grow past the cap
    s.file->open(QIODevice::WriteOnly | QIODevice::Append);
}

// The line could not be written: said once on stderr, not again until a
// line has gone in. Caller holds the lock.
void lineLost(TErrorLogState& s)
{
    s.lastError = s.file->errorString();
    if (s.failing)
        return;
    s.failing = true;
    std::fprintf(stderr, "zyl: the log %s takes no lines (%s); messages go to stderr only until it does\n",
                 qPrintable(s.file->fileName()), qPrintable(s.lastError));
}

bool writeLine(TErrorLogState& s, const QByteArray& line)
{
    if (!s.file)
        return false;
    // A file that could not be started again after a move is tried again.
    if (!s.file->isOpen() && !s.file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        lineLost(s);
        return false;
    }
    const qint64 size = s.file->size();
    if (size > 0 && size + line.size() > s.cap)
        rotate(s);
    if (!s.file->isOpen()) {
        lineLost(s);
        return false;
    }
    if (s.file->write(line) != line.size() || !s.file->flush()) {
        lineLost(s);
        // What went in part way is not kept open: the next line starts clean.
        s.file->close();
        return false;
    }
    s.failing = false;
    return true;
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    TErrorLogState& s = state();
    QtMessageHandler previous = nullptr;
    const bool toFile = type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
    if (!tWriting) {
        tWriting = true;
        try {
            std::lock_guard<std::mutex> guard(s.lock);
            previous = s.previous;
            if (toFile)
                writeLine(s, formatLine(levelName(type), context.category, msg));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zyl: error log write failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "zyl: error log write failed: unknown exception\n");
        }
        tWriting = false;
    } else {
        previous = s.previous;  // read without the lock: it is held further up this thread
    }
    if (previous) {
        previous(type, context, msg);
    } else {
        const QByteArray text = qFormatLogMessage(type, context, msg).toLocal8Bit();
        std::fprintf(stderr, "%s\n", text.constData());
    }
}

} // namespace

bool installErrorLog(const QString& path, qint64 capBytes, QString* why)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (why)
            *why = file->errorString();
        return false;
    }
    QStringList who{QCoreApplication::applicationName(), QCoreApplication::applicationVersion()};
    who.removeIf([](const QString& part) { return part.isEmpty(); });
    QString start = QStringLiteral("log opened by process ") + QString::number(QCoreApplication::applicationPid());
    if (!who.isEmpty())
        start = who.join(u' ') + QStringLiteral(": ") + start;

    TErrorLogState& s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.file = std::move(file);
        s.cap = capBytes > 0 ? capBytes : kErrorLogCap;
        s.failing = true;  // the start line is told by the caller, not on stderr
        // The start line proves the file takes lines (a full disk opens fine).
        if (!writeLine(s, formatLine("START", "zyl", start))) {
            if (why)
                *why = s.lastError;
            s.file.reset();
            return false;
        }
    }
    if (!s.installed) {
        QtMessageHandler previous = qInstallMessageHandler(handler);
        std::lock_guard<std::mutex> guard(s.lock);
        s.previous = previous;
        s.installed = true;
    }
    return true;
}

void removeErrorLog()
{
    TErrorLogState& s = state();
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.installed)
            return;
        previous = s.previous;
        s.installed = false;
    }
    qInstallMessageHandler(previous);
    std::lock_guard<std::mutex> guard(s.lock);
    s.previous = nullptr;
    s.file.reset();
}

QString errorLogPath()
{
    TErrorLogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.installed && s.file ? s.file->fileName() : QString();
}

} // namespace zyl
