// Saving to a device that refuses writes: every writer of the core says so,
// gives the system's reason, and leaves the file that was there as it was.
#include "core/container.h"
#include "core/inidoc.h"
#include "core/machinelimits.h"
#include "core/recorder.h"
#include "core/savefile.h"

#include "tests/support/filesizelimit.h"
#include "tests/support/refusingfolder.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace zyl {
namespace {

using testsupport::TRefusingFolder;
using Kind = TRefusingFolder::Kind;

struct Writer {
    const char* name;
    // Saves something small (a few hundred bytes at most) to the path.
    std::function<bool(const QString& path)> save;
};

const QByteArray kOld = "the file that was there\n";

std::vector<Writer> coreWriters()
{
    return {
        {"SaveFileWhole", [](const QString& p) { return SaveFileWhole(p, QByteArray("new")).ok; }},
        {"SaveFileWhole with a writer",
         [](const QString& p) {
             return SaveFileWhole(p, [](QIODevice& d) { return d.write("new") == 3; }).ok;
         }},
        {"SaveFilesWhole",
         [](const QString& p) {
             auto write = [](QIODevice& d) { return d.write("new") == 3; };
             return SaveFilesWhole({{p, write}, {p + QStringLiteral(".part"), write}}).ok;
         }},
        {"SaveWindows1250Lines",
         [](const QString& p) { return SaveWindows1250Lines(p, {QStringLiteral("a"), QStringLiteral("b")}); }},
        {"TIniDocument::SaveToFile",
         [](const QString& p) {
             TIniDocument doc;
             doc.WriteString(QStringLiteral("Main"), QStringLiteral("Key"), QStringLiteral("value"));
             return doc.SaveToFile(p);
         }},
        {"TZYLMeasurementFile::SaveToFile",
         [](const QString& p) {
             QByteArray data("stream bytes");
             QBuffer stream(&data);
             stream.open(QIODevice::ReadOnly);
             TZYLMeasurementFile f;
             f.Add(&stream);
             return f.SaveToFile(p);
         }},
        {"TMachineList::SaveToFile",
         [](const QString& p) {
             TMachineList list;
             list.Add()->FName = QStringLiteral("Mill");
             return list.SaveToFile(p);
         }},
        {"SaveRecorderCsv",
         [](const QString& p) {
             TRecorderTable table;
             table.append({QStringLiteral("1"), QStringLiteral("2")});
             QString error;
             const bool ok = SaveRecorderCsv(table, p, &error);
             // The caller's own reason is the system's too.
             if (!ok && error != LastSaveError())
                 return true;
             return ok;
         }},
    };
}

TEST(SaveFile, WritesTheFileAndForgetsAnEarlierFailure)
{
    QTemporaryDir dir;
    TSaveReason route;
    NoteSaveFailure(QStringLiteral("earlier"));
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    const TSaveResult r = SaveFileWhole(path, QByteArray("bytes"));
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.reason.isEmpty());
    EXPECT_TRUE(LastSaveError().isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("bytes"));
    EXPECT_EQ(WithSaveReason(QStringLiteral("Saved.")), QStringLiteral("Saved."));
}

// A failure's reason belongs to the route that saved: a route after it, one
// around it, or one on another thread never gives it in its message.
TEST(SaveFile, AReasonStaysWithItsRoute)
{
    QTemporaryDir dir;
    const QString nowhere = dir.filePath(QStringLiteral("missing/a.bin"));
    const QString why = QStringLiteral("No such file or directory");
    const QString message = QStringLiteral("Not saved.");
    const std::vector<std::pair<const char*, std::function<void()>>> earlier = {
        {"outside any route", [&] { EXPECT_EQ(SaveFileWhole(nowhere, QByteArray("x")).reason, why); }},
        {"a route before, not told",
         [&] {
             TSaveReason route;
             EXPECT_FALSE(SaveFileWhole(nowhere, QByteArray("x")).ok);
             EXPECT_EQ(route.reason(), why);
         }},
        {"a route on another thread",
         [&] {
             std::thread other([&] {
                 TSaveReason route;
                 EXPECT_FALSE(SaveFileWhole(nowhere, QByteArray("x")).ok);
                 EXPECT_EQ(route.reason(), why);
             });
             other.join();
         }},
    };
    for (const auto& [what, fail] : earlier) {
        SCOPED_TRACE(what);
        fail();
        EXPECT_TRUE(LastSaveError().isEmpty());
        EXPECT_EQ(WithSaveReason(message), message);
        TSaveReason route;
        {
            // A route inside: its reason is its own and ends with it.
            TSaveReason inner;
            RefuseSave(nowhere, QStringLiteral("inner"));
            EXPECT_EQ(inner.reason(), QStringLiteral("inner"));
        }
        EXPECT_TRUE(route.reason().isEmpty());
        EXPECT_EQ(WithSaveReason(message), message);
        EXPECT_FALSE(SaveFileWhole(nowhere, QByteArray("x")).ok);
        EXPECT_EQ(WithSaveReason(message), message + QLatin1Char('\n') + why);
        EXPECT_EQ(route.with(message), message);
    }
}

TEST(SaveFile, AWriterThatGivesUpLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    ASSERT_TRUE(SaveFileWhole(path, kOld).ok);
    const TSaveResult r = SaveFileWhole(path, [](QIODevice& d) {
        d.write("half");
        return false;
    });
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.reason.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kOld);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// A set of files goes in place only when every one of them is written.
TEST(SaveFile, ASetReplacesItsFilesOnlyWhenEveryOneIsWritten)
{
    using Write = std::function<bool(QIODevice&)>;
    const Write good = [](QIODevice& d) { return d.write("new") == 3; };
    const Write givesUp = [](QIODevice& d) {
        d.write("half");
        return false;
    };
    const Write throws = [](QIODevice& d) -> bool {
        d.write("half");
        throw std::runtime_error("no more data");
    };
    struct Case {
        const char* what;
        Write first, second;
        bool saved;
    };
    const Case cases[] = {
        {"both written", good, good, true},
        {"the last one gives up", good, givesUp, false},
        {"the first one throws", throws, good, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("set.idx")), b = dir.filePath(QStringLiteral("set.dat"));
        ASSERT_TRUE(SaveFileWhole(a, kOld).ok);
        ASSERT_TRUE(SaveFileWhole(b, kOld).ok);
        TSaveReason route;
        const TSaveResult r = SaveFilesWhole({{b, c.first}, {a, c.second}});
        EXPECT_EQ(r.ok, c.saved);
        EXPECT_EQ(r.reason.isEmpty(), c.saved);
        EXPECT_EQ(LastSaveError(), r.reason);
        for (const QString& p : {a, b}) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.saved ? QByteArray("new") : kOld) << p.toStdString();
        }
        // No temporary file left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
}

// A set that names one file twice would have its second part silently
// replace the first: it is refused before anything is written, whatever the
// spelling of the path.
TEST(SaveFile, ASetNamingOneFileTwiceIsRefusedAndWritesNothing)
{
    const auto good = [](QIODevice& d) { return d.write("new") == 3; };
    struct Case {
        const char* what;
        // The second name of the set's first file (`a`).
        std::function<QString(const QDir& dir, const QString& a)> again;
    };
    const Case cases[] = {
        {"the same path", [](const QDir&, const QString& a) { return a; }},
        {"through \".\" and \"..\"",
         [](const QDir& dir, const QString&) -> QString { return dir.path() + QStringLiteral("/sub/../././set.idx"); }},
        {"through a link to its folder",
         [](const QDir& dir, const QString&) { return dir.filePath(QStringLiteral("alias/set.idx")); }},
        // Leading nowhere yet when the file is new: the save would write
        // through it all the same.
        {"through a link to the file itself",
         [](const QDir& dir, const QString&) {
             const QString link = dir.filePath(QStringLiteral("link.idx"));
             return QFile::link(QStringLiteral("set.idx"), link) ? link : QString();
         }},
        {"through a link to a link to the file",
         [](const QDir& dir, const QString& a) {
             const QString first = dir.filePath(QStringLiteral("first.idx")), second = dir.filePath(QStringLiteral("second.idx"));
             return QFile::link(a, first) && QFile::link(QStringLiteral("first.idx"), second) ? second : QString();
         }},
    };
    for (const bool existing : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (existing ? ", over files that are there" : ", new files"));
            QTemporaryDir tmp;
            const QDir dir(tmp.path());
            ASSERT_TRUE(dir.mkdir(QStringLiteral("sub")));
            ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(QStringLiteral("alias"))));
            const QString a = dir.filePath(QStringLiteral("set.idx")), b = dir.filePath(QStringLiteral("set.dat"));
            if (existing) {
                ASSERT_TRUE(SaveFileWhole(a, kOld).ok);
                ASSERT_TRUE(SaveFileWhole(b, kOld).ok);
            }
            const QString again = c.again(dir, a);
            ASSERT_FALSE(again.isEmpty());
            const QStringList before = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
            TSaveReason route;
            const TSaveResult r = SaveFilesWhole({{a, good}, {b, good}, {again, good}});
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.reason.contains(QStringLiteral("twice"))) << r.reason.toStdString();
            EXPECT_EQ(LastSaveError(), r.reason);
            EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden | QDir::System), before);
            if (existing)
                for (const QString& p : {a, b}) {
                    QFile f(p);
                    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                    EXPECT_EQ(f.readAll(), kOld) << p.toStdString();
                }
        }
    }
    // Two different files are a set as before.
    QTemporaryDir tmp;
    EXPECT_TRUE(SaveFilesWhole({{tmp.filePath(QStringLiteral("x")), good}, {tmp.filePath(QStringLiteral("y")), good}}).ok);
}

struct Refusal {
    Kind kind;
    const char* what;
    // Any of these is the system's reason for it.
    QStringList reasons;
};

const Refusal kRefusals[] = {
    {Kind::Full, "full device", {QStringLiteral("No space left on device")}},
    {Kind::ReadOnly, "read-only folder",
     {QStringLiteral("Read-only file system"), QStringLiteral("Permission denied")}},
};

// Every core writer, over an existing file and to a new name.
void checkWriters(const Refusal& refusal)
{
    {
        TRefusingFolder folder(refusal.kind);
        if (!folder.available())
            GTEST_SKIP() << refusal.what << ": " << folder.why().toStdString();
        const auto writers = coreWriters();
        for (std::size_t i = 0; i < writers.size(); ++i)
            ASSERT_TRUE(folder.put(QStringLiteral("old%1.dat").arg(i), kOld));
        ASSERT_TRUE(folder.refuse()) << refusal.what;
        const QStringList before = folder.entries();

        for (std::size_t i = 0; i < writers.size(); ++i) {
            const Writer& w = writers[i];
            SCOPED_TRACE(std::string(w.name) + " on a " + refusal.what);
            for (const QString& name : {QStringLiteral("old%1.dat").arg(i), QStringLiteral("new%1.dat").arg(i)}) {
                TSaveReason route;
                EXPECT_FALSE(w.save(folder.path(name))) << name.toStdString();
                const QString reason = LastSaveError();
                EXPECT_TRUE(refusal.reasons.contains(reason)) << name.toStdString() << ": " << reason.toStdString();
                EXPECT_EQ(WithSaveReason(QStringLiteral("Not saved.")), QStringLiteral("Not saved.\n") + reason);
                // Shown once: the next message does not repeat it.
                EXPECT_EQ(WithSaveReason(QStringLiteral("Other.")), QStringLiteral("Other."));
            }
            EXPECT_EQ(folder.contents(QStringLiteral("old%1.dat").arg(i)), kOld);
        }
        // No new file, no empty one and no temporary file left behind.
        EXPECT_EQ(folder.entries(), before) << refusal.what;
    }
}

TEST(SaveFile, EveryCoreWriterFailsOnAFullDeviceAndKeepsTheOldFile)
{
    checkWriters(kRefusals[0]);
}

TEST(SaveFile, EveryCoreWriterFailsInAReadOnlyFolderAndKeepsTheOldFile)
{
    checkWriters(kRefusals[1]);
}

// A disk that fills part way through a save: the system took the first
// bytes and refused the rest. Every writer gives the system's reason, and the
// file that was there keeps its content.
TEST(SaveFile, EveryCoreWriterGivesTheSystemsReasonWhenTheDiskFillsPartWay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto writers = coreWriters();
    for (std::size_t i = 0; i < writers.size(); ++i) {
        const Writer& w = writers[i];
        SCOPED_TRACE(w.name);
        // The size of its file when the disk takes all of it.
        const QString whole = dir.filePath(QStringLiteral("whole%1.dat").arg(i));
        ASSERT_TRUE(w.save(whole));
        const qint64 size = QFileInfo(whole).size();
        ASSERT_GE(size, 2);

        const QString path = dir.filePath(QStringLiteral("old%1.dat").arg(i));
        ASSERT_TRUE(SaveFileWhole(path, kOld).ok);
        const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        TSaveReason route;
        bool saved = true;
        {
            testsupport::TFileSizeLimit limit(rlim_t(size / 2));
            ASSERT_TRUE(limit.active());
            saved = w.save(path);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(LastSaveError(), testsupport::TFileSizeLimit::reason());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), kOld);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    }
}

} // namespace
} // namespace zyl
