// The measurement writers on a device that refuses writes: each one fails,
// the system's reason is there for the message, and the file that was there
// keeps its content. No writer may leave an empty file and call it saved.
#include "core/savefile.h"
#include "measure/compensation/tablefile.h"
#include "measure/dynamic/dpfiles.h"
#include "measure/dynamic/velocityfiles.h"
#include "measure/paths/pathfile.h"
#include "measure/positioning/mpstest.h"
#include "measure/positioning/stepfiles.h"
#include "measure/straightness/straightfile.h"

#include "tests/support/filesizelimit.h"
#include "tests/support/globalstate.h"
#include "tests/support/refusingfolder.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

namespace zyl {
namespace {

using testsupport::TRefusingFolder;
using Kind = TRefusingFolder::Kind;

const QByteArray kOld = "the measurement that was there\n";

std::shared_ptr<const TCykl> smallRuns()
{
    auto made = std::make_shared<TCykl>();
    TCykl& runs = *made;
    for (int r = 0; r < 2; ++r) {
        TC& run = runs.Add();
        for (int k = 0; k < 3; ++k) {
            TP& p = run.Punkt.Add();
            p.Dystans = 10.0 * k;
            p.Xa = 0.001 * (k + r);
            p.Xr = -0.002 * k;
            run.Punkt_X.Add(p);
            run.Punkt_Y.Add(p);
        }
    }
    return made;
}

TDane_Maszyna machine()
{
    TDane_Maszyna m;
    m.Nazwa = QStringLiteral("Mill");
    m.Os = QStringLiteral("X");
    return m;
}

TDPRawData distances()
{
    TDPRawData d;
    for (int i = 0; i < 20; ++i)
        d.Add(i * 0.001);
    return d;
}

struct Writer {
    const char* name;
    // What a small save writes: the files it replaces (the first is the one
    // that names the save), and the save itself.
    std::function<QStringList(const QString& base)> files;
    std::function<bool(const QString& base)> save;
};

QStringList one(const QString& base)
{
    return {base};
}

std::vector<Writer> writers()
{
    const std::shared_ptr<const TCykl> runs = smallRuns();
    return {
        {"positioning (.dt2)", one,
         [runs](const QString& p) {
             return ZapisDaneCykl(*runs, p, QString(), machine(), RunLayout{TCaptureMode::positioning, true});
         }},
        {"straightness (.dt4)", one,
         [runs](const QString& p) { return ProstoliniowoscZapiszPlik(p, *runs, machine(), {}, -1); }},
        {"straightness text", one,
         [runs](const QString& p) { return ProstoliniowoscZapiszTekst(p, *runs, machine(), false); }},
        {"velocity (.dt3)", one, [runs](const QString& p) { return VelocitySaveFile(p, *runs, machine()); }},
        {"dynamic (.dt10)", one,
         [runs](const QString& p) {
             TDane_Maszyna m = machine();
             return DynamicSaveFile(p, *runs, m, 1000, true);
         }},
        {"DP (.dt12)", one,
         [](const QString& p) { return DPSaveFile(p, distances(), TDPConfig{}, machine()); }},
        {"circular test (.dt13)", one,
         [](const QString& p) {
             TDP3DRawData d;
             d.DPRawData = distances();
             for (int i = 0; i < 5; ++i)
                 d.XYRawData.Add(i * 0.5, -i * 0.25);
             return DCSaveFile(p, d, TDCConfig{}, machine());
         }},
        {"DP text export", one,
         [](const QString& p) { return DPExportToTXTFile(p, distances(), QLatin1Char('.')); }},
        {"MPS index (.dt9) and its axis files",
         [](const QString& p) {
             QStringList all{p};
             for (const QString& axis : MpsAxisPaths(p))
                 all << axis;
             return all;
         },
         [runs](const QString& p) { return MpsZapisz(*runs, *runs, *runs, p, machine()); }},
        {"path program", one,
         [](const QString& p) { return WritePathFile(p, {QStringLiteral("G0 X0"), QStringLiteral("M30")}); }},
        {"compensation table", one,
         [](const QString& p) { return SaveTableLines(p, {QStringLiteral("1 0.001"), QStringLiteral("2 0.002")}).ok; }},
    };
}

struct Refusal {
    Kind kind;
    const char* what;
    QStringList reasons;
};

void checkWriters(const Refusal& refusal)
{
    testsupport::TGlobalState globals;
    globals.keep(activeCaptureMode);
    TRefusingFolder folder(refusal.kind);
    if (!folder.available())
        GTEST_SKIP() << refusal.what << ": " << folder.why().toStdString();
    const auto all = writers();
    std::vector<QStringList> existing;
    for (std::size_t i = 0; i < all.size(); ++i) {
        existing.push_back(all[i].files(folder.path(QStringLiteral("old%1.dat").arg(i))));
        for (const QString& f : existing.back())
            ASSERT_TRUE(folder.put(QFileInfo(f).fileName(), kOld + f.toUtf8()));
    }
    ASSERT_TRUE(folder.refuse()) << refusal.what;
    const QStringList before = folder.entries();

    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(std::string(all[i].name) + " on a " + refusal.what);
        for (const QString& name : {QStringLiteral("old%1.dat").arg(i), QStringLiteral("new%1.dat").arg(i)}) {
            TSaveReason route;
            EXPECT_FALSE(all[i].save(folder.path(name))) << name.toStdString();
            EXPECT_TRUE(refusal.reasons.contains(LastSaveError()))
                << name.toStdString() << ": " << LastSaveError().toStdString();
        }
        for (const QString& f : existing[i])
            EXPECT_EQ(folder.contents(QFileInfo(f).fileName()), kOld + f.toUtf8()) << f.toStdString();
    }
    EXPECT_EQ(folder.entries(), before) << refusal.what;
}

TEST(SaveFailures, EveryMeasurementWriterFailsOnAFullDeviceAndKeepsTheOldFiles)
{
    checkWriters({Kind::Full, "full device", {QStringLiteral("No space left on device")}});
}

TEST(SaveFailures, EveryMeasurementWriterFailsInAReadOnlyFolderAndKeepsTheOldFiles)
{
    checkWriters({Kind::ReadOnly, "read-only folder",
                  {QStringLiteral("Read-only file system"), QStringLiteral("Permission denied")}});
}

// A disk that fills part way through a save: the system took the first bytes
// and refused the rest. Each writer fails with the system's reason, whether it
// wrote one block, a stream or lines, and the files that were there stay.
TEST(SaveFailures, EveryMeasurementWriterGivesTheSystemsReasonWhenTheDiskFillsPartWay)
{
    testsupport::TGlobalState globals;
    globals.keep(activeCaptureMode);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto all = writers();
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].name);
        // The size of its file when the disk takes all of it.
        const QString whole = dir.filePath(QStringLiteral("whole%1.dat").arg(i));
        ASSERT_TRUE(all[i].save(whole)) << LastSaveError().toStdString();
        const qint64 size = QFileInfo(whole).size();
        ASSERT_GE(size, 2);

        const QStringList old = all[i].files(dir.filePath(QStringLiteral("old%1.dat").arg(i)));
        for (const QString& f : old) {
            QFile out(f);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(kOld + f.toUtf8()) > 0);
        }
        const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        TSaveReason route;
        bool saved = true;
        {
            testsupport::TFileSizeLimit limit(rlim_t(size / 2));
            ASSERT_TRUE(limit.active());
            saved = all[i].save(old.first());
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(LastSaveError(), testsupport::TFileSizeLimit::reason());
        for (const QString& f : old) {
            QFile in(f);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            EXPECT_EQ(in.readAll(), kOld + f.toUtf8()) << f.toStdString();
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    }
}

// The MPS index and its three axis files are one measurement: on a device
// with room for the axis files but not for the index, none of the four may be
// replaced or left behind.
TEST(SaveFailures, AnMpsSetWithRoomForItsAxisFilesOnlyLeavesEveryFileAsItWas)
{
    struct Case {
        const char* what;
        bool earlierSet;  // a set under the name before
    };
    // An earlier set whose files have a second name too (a copy linked
    // elsewhere): replacing them gives no room back.
    for (const Case& c : {Case{"a new name", false}, Case{"over an earlier set that keeps its room", true}}) {
        SCOPED_TRACE(c.what);
        testsupport::TGlobalState globals;
        globals.keep(activeCaptureMode);
        TRefusingFolder folder(Kind::Full);
        if (!folder.available())
            GTEST_SKIP() << folder.why().toStdString();
        const std::shared_ptr<const TCykl> runs = smallRuns();
        auto save = [&runs](const QString& index) { return MpsZapisz(*runs, *runs, *runs, index, machine()); };

        // The room the axis files take, from a save of the same set beside.
        const QString probe = folder.path(QStringLiteral("probe.dt9"));
        ASSERT_TRUE(save(probe));
        const qint64 block = folder.blockSize();
        ASSERT_GT(block, 0);
        qint64 axisRoom = 0;
        for (const QString& p : MpsAxisPaths(probe)) {
            axisRoom += (QFileInfo(p).size() + block - 1) / block * block;
            ASSERT_TRUE(QFile::remove(p));
        }
        ASSERT_TRUE(QFile::remove(probe));

        const QString index = folder.path(QStringLiteral("set.dt9"));
        QStringList set{index};
        for (const QString& p : MpsAxisPaths(index))
            set << p;
        if (c.earlierSet)
            for (const QString& p : set) {
                const QString name = QFileInfo(p).fileName();
                ASSERT_TRUE(folder.put(name, kOld + name.toUtf8()));
                ASSERT_EQ(::link(QFile::encodeName(p).constData(), QFile::encodeName(p + QStringLiteral(".copy")).constData()), 0);
            }
        ASSERT_TRUE(folder.refuse(axisRoom));
        const QStringList before = folder.entries();

        TSaveReason route;
        EXPECT_FALSE(save(index));
        EXPECT_EQ(LastSaveError(), QStringLiteral("No space left on device"));
        if (c.earlierSet)
            for (const QString& p : set) {
                const QString name = QFileInfo(p).fileName();
                EXPECT_EQ(folder.contents(name), kOld + name.toUtf8()) << name.toStdString();
            }
        EXPECT_EQ(folder.entries(), before);
    }
}

} // namespace
} // namespace zyl
