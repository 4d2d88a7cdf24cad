#include "core/errorlog.h"
#include "core/log.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace zyl;

namespace {

Q_LOGGING_CATEGORY(testCat, "zyl.test")

// What reached the handler installed before the error log. Handlers are
// called from every thread that logs, so the list is guarded.
QStringList gSeen;
std::mutex gSeenLock;
void recordingHandler(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    std::lock_guard<std::mutex> guard(gSeenLock);
    gSeen << msg;
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

class ErrorLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QString::fromLatin1(kErrorLogFileName));
        gSeen.clear();
        // Distributions may switch debug output off; these tests need all levels on.
        QLoggingCategory::setFilterRules(u"zyl.*=true"_qs);
        before = qInstallMessageHandler(recordingHandler);
    }
    void TearDown() override
    {
        removeErrorLog();
        qInstallMessageHandler(before);
    }
    QTemporaryDir dir;
    QString path;
    QtMessageHandler before = nullptr;
};

} // namespace

TEST_F(ErrorLog, WritesWarningsAndAboveWithTimeLevelCategoryAndChains)
{
    ASSERT_TRUE(installErrorLog(path));
    EXPECT_EQ(errorLogPath(), path);
    qCDebug(testCat) << "debug text";
    qCInfo(testCat) << "info text";
    qCWarning(testCat, "warn %d", 1);
    qCCritical(zylCoreFiles, "broken\nsecond line");

    const QStringList lines = readLines(path);
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].contains(u" START zyl: "_qs)) << lines[0].toStdString();
    const QRegularExpression shape(
        u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z (\\S+) (\\S+): (.*)$"_qs);
    const auto w = shape.match(lines[1]);
    ASSERT_TRUE(w.hasMatch()) << lines[1].toStdString();
    EXPECT_EQ(w.captured(1), u"WARNING"_qs);
    EXPECT_EQ(w.captured(2), u"zyl.test"_qs);
    EXPECT_EQ(w.captured(3), u"warn 1"_qs);
    const auto c = shape.match(lines[2]);
    ASSERT_TRUE(c.hasMatch()) << lines[2].toStdString();
    EXPECT_EQ(c.captured(1), u"ERROR"_qs);
    EXPECT_EQ(c.captured(2), u"zyl.core.files"_qs);
    EXPECT_EQ(c.captured(3), u"broken | second line"_qs);

    // Everything, debug included, still reaches the handler installed before.
    EXPECT_EQ(gSeen.size(), 4);

    // Removed: nothing more goes to the file, the old handler is back.
    removeErrorLog();
    EXPECT_TRUE(errorLogPath().isEmpty());
    qCWarning(testCat, "after removal");
    EXPECT_EQ(readLines(path).size(), 3);
    EXPECT_EQ(gSeen.size(), 5);
}

TEST_F(ErrorLog, RotatesToDotOneWhenOverTheCap)
{
    const qint64 cap = 600;
    ASSERT_TRUE(installErrorLog(path, cap));
    for (int i = 0; i < 40; ++i)
        qCWarning(testCat, "line %02d %s", i, "................................");

    const QStringList current = readLines(path);
    const QStringList older = readLines(path + u".1"_qs);
    ASSERT_FALSE(older.isEmpty());
    EXPECT_LE(QFile(path).size(), cap);
    EXPECT_LE(QFile(path + u".1"_qs).size(), cap);
    // The newest line is in the current file, the one just before the break
    // ends the older file: nothing in between was lost.
    EXPECT_TRUE(current.last().contains(u"line 39"_qs));
    const int firstCurrent = current.first().section(u"line "_qs, 1).left(2).toInt();
    EXPECT_TRUE(older.last().contains(QString::asprintf("line %02d", firstCurrent - 1)))
        << older.last().toStdString() << " / " << current.first().toStdString();
    EXPECT_FALSE(QFile::exists(path + u".2"_qs));
}

TEST_F(ErrorLog, ManyThreadsWriteWholeLines)
{
    ASSERT_TRUE(installErrorLog(path));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                qCWarning(testCat, "thread %d line %d end", t, i);
        });
    for (auto& th : threads)
        th.join();
    const QStringList lines = readLines(path);
    ASSERT_EQ(lines.size(), 1 + 4 * 200);
    for (int i = 1; i < lines.size(); ++i)
        ASSERT_TRUE(lines[i].endsWith(u" end"_qs)) << lines[i].toStdString();
}

TEST_F(ErrorLog, RefusesAPathThatCannotBeOpened)
{
    QString why;
    EXPECT_FALSE(installErrorLog(dir.filePath(u"missing/sub/x.log"_qs), kErrorLogCap, &why));
    EXPECT_FALSE(why.isEmpty());  // the system's reason, for the operator
    EXPECT_TRUE(errorLogPath().isEmpty());
    qCWarning(testCat, "goes to the old handler only");
    EXPECT_EQ(gSeen.size(), 1);
}

// A file that opens but takes no line (a full disk) is no log either: the
// start line would be lost, and every line after it, without a word.
TEST_F(ErrorLog, RefusesAFileThatTakesNoLine)
{
    if (!QFile::exists(u"/dev/full"_qs))
        GTEST_SKIP() << "no /dev/full here";
    QString why;
    EXPECT_FALSE(installErrorLog(u"/dev/full"_qs, kErrorLogCap, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(errorLogPath().isEmpty());
    // Qt's own complaint about the device may come first.
    qCWarning(testCat, "goes to the old handler only");
    EXPECT_EQ(gSeen.last(), u"goes to the old handler only"_qs);
}

TEST_F(ErrorLog, LogCaughtNamesThePlaceAndWhatWasThrown)
{
    ASSERT_TRUE(installErrorLog(path));
    struct Case { std::function<void()> thrower; bool typed; const char* expected; };
    const std::vector<Case> cases = {
        {[] { throw std::runtime_error("disk full"); }, true, "place A: disk full"},
        {[] { throw std::runtime_error("no space"); }, false, "place A: no space"},
        {[] { throw 42; }, false, "place A: unknown exception"},
    };
    for (const Case& c : cases) {
        gSeen.clear();
        try {
            c.thrower();
        } catch (const std::exception& e) {
            if (c.typed)
                logCaught(zylCore(), "place A", e);
            else
                logCaught(zylCore(), "place A");
        } catch (...) {
            logCaught(zylCore(), "place A");
        }
        ASSERT_EQ(gSeen.size(), 1);
        EXPECT_EQ(gSeen[0], QString::fromLatin1(c.expected));
    }
    const QStringList lines = readLines(path);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[3].endsWith(u"WARNING zyl.core: place A: unknown exception"_qs))
        << lines[3].toStdString();
}
