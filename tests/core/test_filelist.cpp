// The folder listing of the analysis pages: extensions without case, names
// and times sorted as such, getters outside the list.

#include "core/filelist.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

using namespace zyl;

namespace {

void touch(const QString& path, const QDateTime& modified)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    // The byte has to reach the file before the time is set; left in the buffer, it would be
    // written on close and move the modification time to now.
    f.flush();
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    f.close();
}

QStringList names(const TFileList& l)
{
    QStringList r;
    for (int i = 0; i < l.GetCount(); ++i)
        r << l.GetFileName(i);
    return r;
}

} // namespace

TEST(FileList, ListsTheExtensionsWithoutCaseAndSortsNamesAndDates)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Whole seconds, so the time read back can be compared exactly.
    const QDateTime base(QDate(2024, 1, 2), QTime(10, 0, 0));
    touch(dir.filePath(QStringLiteral("a.dt4")), base);                   // 02.01.2024
    touch(dir.filePath(QStringLiteral("B.DT4")), base.addDays(-18));      // 15.12.2023
    touch(dir.filePath(QStringLiteral("c.txt")), base);
    touch(dir.filePath(QStringLiteral("dt4")), base);                      // no extension
    // A folder whose name ends like a listed file; it must not appear in the list.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub.dt4")));

    TFileList l;
    l.Init(dir.path(), {QStringLiteral("dt4")});
    l.Sort(TFileList::byName, false);
    // By character code B comes before a, so this order holds only when case is ignored.
    EXPECT_EQ(names(l), (QStringList{QStringLiteral("a.dt4"), QStringLiteral("B.DT4")}));
    l.Sort(TFileList::byName, true);
    EXPECT_EQ(names(l), (QStringList{QStringLiteral("B.DT4"), QStringLiteral("a.dt4")}));
    // Dates as dates: December 2023 before January 2024, whatever the text.
    l.Sort(TFileList::byDate, false);
    // Compared as text, 02.01.2024 would come before 15.12.2023 and put a.dt4 first.
    EXPECT_EQ(names(l), (QStringList{QStringLiteral("B.DT4"), QStringLiteral("a.dt4")}));
    EXPECT_EQ(l.GetFileLastModified(0), base.addDays(-18));
    EXPECT_EQ(l.GetFilePath(1), QDir(dir.path()).absoluteFilePath(QStringLiteral("a.dt4")));
    EXPECT_FALSE(l.GetFileLastModifiedDateTime(0).isEmpty());

    // Two entries give indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_TRUE(l.GetFilePath(2).isEmpty());
    EXPECT_TRUE(l.GetFilePath(-1).isEmpty());
    EXPECT_TRUE(l.GetFileLastModifiedDateTime(5).isEmpty());

    // The count is 2, not 4, because Init replaces the earlier list. The dot and the capitals of
    // .DT4 make no difference, and dt12 matches nothing here.
    l.Init(dir.path(), {QStringLiteral("dt12"), QStringLiteral(".DT4")});
    EXPECT_EQ(l.GetCount(), 2);
    l.Init(dir.filePath(QStringLiteral("missing")), {QStringLiteral("dt4")});
    EXPECT_EQ(l.GetCount(), 0);
}
