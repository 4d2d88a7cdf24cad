// The service recordings' file: the lines the threads append reach the file
// chosen only when the recording ends whole. A device that refuses writes
// leaves the file that was there as it was, and the reason is there for the
// message.
#include "link/servicestream.h"

#include "core/savefile.h"
#include "tests/support/refusingfolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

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

TEST(ServiceStream, TheChosenFileKeepsItsContentUntilTheRecordingEndsWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.txt"));
    ASSERT_TRUE(SaveFileWhole(path, kOld).ok);
    TServiceStream s;
    ASSERT_TRUE(s.open(path));
    s.append(QStringLiteral("one"));
    ASSERT_TRUE(s.flush());
    s.append(QStringLiteral("two"));
    ASSERT_TRUE(s.flush());
    s.append(QStringLiteral("three"));
    // Recording: the timer has written twice, and the file is still the old one.
    EXPECT_EQ(contents(path), kOld);
    ASSERT_TRUE(s.close());
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(contents(path), QByteArray("one\r\ntwo\r\nthree\r\n"));
    // No temporary file left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("rec.txt")});
}

TEST(ServiceStream, ARecordingOnADeviceThatRefusesWritesKeepsTheOldFileAndSaysWhy)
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
        ASSERT_TRUE(folder.put(QStringLiteral("rec.txt"), kOld));
        ASSERT_TRUE(folder.refuse());
        const QStringList before = folder.entries();

        SetLastSaveError(QString());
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
        EXPECT_EQ(LastSaveError(), s.lastError());
        // Given up: later lines go nowhere and the close has nothing to do.
        s.append(QStringLiteral("later"));
        EXPECT_TRUE(s.close());
        EXPECT_EQ(folder.contents(QStringLiteral("rec.txt")), kOld);
        EXPECT_EQ(folder.entries(), before);
    }
}

} // namespace
} // namespace zyl
