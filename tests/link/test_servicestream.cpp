// The service recordings' file: the lines the threads append reach the file
// chosen while the recording runs, so it can be watched and a program that
// dies keeps them. A device that refuses writes ends the recording with the
// lines written before, and the reason is there for the message.
#include "link/servicestream.h"

#include "core/savefile.h"
#include "tests/support/refusingfolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace zyl {
namespace {

using testsupport::TRefusingFolder;
using Kind = TRefusingFolder::Kind;

const QByteArray kOld = "the recording that was there\r\n";

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Waits for the file to hold `want` (the writer thread's work), without a
// timer of the stream's own; false when it never came.
bool fileBecomes(const QString& path, const QByteArray& want)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (contents(path) != want) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(ServiceStream, LinesReachTheChosenFileWhileTheRecordingRuns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.txt"));
    ASSERT_TRUE(SaveFileWhole(path, kOld).ok);
    TServiceStream s;
    ASSERT_TRUE(s.open(path));
    // The file chosen is the recording's from the start.
    EXPECT_EQ(contents(path), QByteArray());
    s.append(QStringLiteral("one"));
    EXPECT_TRUE(fileBecomes(path, "one\r\n")) << contents(path).toStdString();
    // From another thread, as the frame threads append.
    std::thread([&s] { s.append(QStringLiteral("two")); }).join();
    EXPECT_TRUE(fileBecomes(path, "one\r\ntwo\r\n")) << contents(path).toStdString();
    EXPECT_TRUE(s.isOpen());
    s.append(QStringLiteral("three"));
    ASSERT_TRUE(s.close());
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(contents(path), QByteArray("one\r\ntwo\r\nthree\r\n"));
    EXPECT_EQ(s.lines(), 3u);
    // Nothing else beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("rec.txt")});

    // A new recording into the same file starts it afresh.
    ASSERT_TRUE(s.open(path));
    s.append(QStringLiteral("four"));
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(contents(path), QByteArray("four\r\n"));
    ASSERT_TRUE(s.close());
}

// Lines the writer thread has not taken yet (fewer than its amount, or more
// than it took at one wake) are in the file, in order, once the recording
// is closed.
TEST(ServiceStream, EveryLineIsInTheFileWhenTheRecordingCloses)
{
    struct Case {
        const char* what;
        int lines;
    };
    // 64 bytes a line in two-byte characters.
    const Case cases[] = {
        {"one line", 1},
        {"less than the writer's amount", 100},
        {"several of the writer's amounts", int(3 * TServiceStream::kWakeBytes / 64) + 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rec.txt"));
        TServiceStream s(TStreamEncoding::Utf16Le);
        ASSERT_TRUE(s.open(path));
        QString want;
        for (int i = 0; i < c.lines; ++i) {
            const QString line = QStringLiteral("%1 AA,B0,07,00,00,00,00,00").arg(i, 6, 10, QLatin1Char('0'));
            s.append(line);
            want += line + QStringLiteral("\r\n");
        }
        ASSERT_TRUE(s.close());
        const QByteArray b = contents(path);
        ASSERT_EQ(b.size(), c.lines * 64);
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2), want);
        EXPECT_EQ(s.dropped(), 0u);
    }
}

// A program killed in the middle of a recording (no close, no destructor)
// leaves every line that the page's timer flushed, and the lines of the
// writer thread before it.
TEST(ServiceStream, AProgramKilledMidRecordingKeepsItsLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.txt"));
    ASSERT_TRUE(SaveFileWhole(path, kOld).ok);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        TServiceStream s(TStreamEncoding::Utf16Le);
        if (!s.open(path))
            ::_exit(2);
        for (int i = 0; i < 1000; ++i)
            s.append(QStringLiteral("%1 AA,B0,07,").arg(i, 4, 10, QLatin1Char('0')));
        const char flushed = s.flush() ? 'y' : 'n';
        (void)!::write(ready[1], &flushed, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char flushed = 0;
    ASSERT_EQ(::read(ready[0], &flushed, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(flushed, 'y');

    const QByteArray b = contents(path);
    // 14 characters and CR LF, two bytes each, for every line.
    ASSERT_EQ(b.size(), 1000 * 32);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.first(), QStringLiteral("0000 AA,B0,07,"));
    EXPECT_EQ(lines[999], QStringLiteral("0999 AA,B0,07,"));
}

TEST(ServiceStream, ARecordingOnADeviceThatRefusesWritesEndsWithTheLinesWrittenAndSaysWhy)
{
    enum class End { Open, Flush, Close };  // where the refusal shows
    struct Case {
        Kind kind;
        const char* what;
        End end;
        QStringList reasons;
    };
    const QStringList full{QStringLiteral("No space left on device")};
    const Case cases[] = {
        {Kind::Full, "full device, found by the timer's write", End::Flush, full},
        {Kind::Full, "full device, found when the recording ends", End::Close, full},
        {Kind::ReadOnly, "read-only folder", End::Open,
         {QStringLiteral("Read-only file system"), QStringLiteral("Permission denied")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRefusingFolder folder(c.kind);
        if (!folder.available())
            GTEST_SKIP() << folder.why().toStdString();
        // A full device: no old file whose room the recording could take.
        if (c.end == End::Open) {
            ASSERT_TRUE(folder.put(QStringLiteral("rec.txt"), kOld));
        }
        ASSERT_TRUE(folder.refuse());

        TSaveReason route;
        TServiceStream s;
        bool ok = s.open(folder.path(QStringLiteral("rec.txt")));
        EXPECT_EQ(ok, c.end != End::Open);
        if (ok) {
            s.append(QStringLiteral("a line"));
            ok = c.end == End::Flush ? s.flush() : s.close();
        }
        EXPECT_FALSE(ok);
        EXPECT_FALSE(s.isOpen());
        EXPECT_TRUE(c.reasons.contains(s.lastError())) << s.lastError().toStdString();
        // Told by its owner from lastError(): a route open meanwhile (a
        // press whose save fails for a reason of its own) never gets it.
        EXPECT_TRUE(route.reason().isEmpty()) << route.reason().toStdString();
        // Given up: later lines go nowhere and the close has nothing to do.
        s.append(QStringLiteral("later"));
        EXPECT_TRUE(s.close());
        // A file that could not be opened is left alone; one opened holds
        // what reached it before the device refused: nothing here.
        EXPECT_EQ(folder.contents(QStringLiteral("rec.txt")), c.end == End::Open ? kOld : QByteArray());
        EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("rec.txt")});
    }
}

// Threads append while the writer writes: every line arrives whole and in
// the order each thread appended it.
TEST(ServiceStream, LinesOfSeveralThreadsArriveWholeAndInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.txt"));
    TServiceStream s;
    ASSERT_TRUE(s.open(path));
    std::vector<std::thread> writers;
    for (char who : {'A', 'B', 'C'})
        writers.emplace_back([&s, who] {
            for (int i = 0; i < 2000; ++i)
                s.append(QStringLiteral("%1%2").arg(QLatin1Char(who)).arg(i, 5, 10, QLatin1Char('0')));
        });
    for (std::thread& t : writers)
        t.join();
    ASSERT_TRUE(s.close());
    EXPECT_EQ(s.dropped(), 0u);
    const QList<QByteArray> lines = contents(path).split('\n');
    ASSERT_EQ(lines.size(), 6001);
    EXPECT_TRUE(lines.last().isEmpty());
    int next[3] = {0, 0, 0};
    for (int i = 0; i < 6000; ++i) {
        const QByteArray& l = lines[i];
        ASSERT_EQ(l.size(), 7) << l.toStdString();
        ASSERT_TRUE(l.endsWith('\r'));
        const int who = l[0] - 'A';
        ASSERT_TRUE(who >= 0 && who < 3);
        EXPECT_EQ(l.mid(1, 5).toInt(), next[who]++);
    }
}

} // namespace
} // namespace zyl
