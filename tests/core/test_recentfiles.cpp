#include "core/inidoc.h"
#include "core/recentfiles.h"
#include "core/settings.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyl;

namespace {
QStringList four(const QString& a = {}, const QString& b = {}, const QString& c = {},
                 const QString& d = {})
{
    return {a, b, c, d};
}

// The lists as the start reads them: the settings file read once, the lists
// taken from it. False when the file could not be read.
bool readAtStart(TRecentFiles& lists, const QString& ini)
{
    TIniDocument doc;
    const bool read = !LoadSettingsFileAtStart(doc, ini).failed();
    lists.Load(doc);
    return read;
}

// The lists as the close writes them, with no settings (as in simulation).
bool writeAtClose(const TRecentFiles& lists, const QString& ini)
{
    return SaveSettingsFile(ini, false, &lists);
}
} // namespace

TEST(RecentFiles, NewestFirstFourAtMostNoDuplicates)
{
    TRecentFileList l;
    EXPECT_EQ(l.Entries(), four());
    for (const char* p : {"/m/a.dt2", "/m/b.dt2", "/m/c.dt2", "/m/d.dt2", "/m/e.dt2"})
        l.Add(p);
    EXPECT_EQ(l.Entries(), four("/m/e.dt2", "/m/d.dt2", "/m/c.dt2", "/m/b.dt2"));

    l.Add("/m/c.dt2");  // moves to the front, no second copy
    EXPECT_EQ(l.Entries(), four("/m/c.dt2", "/m/e.dt2", "/m/d.dt2", "/m/b.dt2"));
    l.Add("/m/./b.dt2");  // the same file written another way
    EXPECT_EQ(l.Entries(), four("/m/./b.dt2", "/m/c.dt2", "/m/e.dt2", "/m/d.dt2"));
    l.Add("/m/C.dt2");  // another file on Linux
    EXPECT_EQ(l.Entries(), four("/m/C.dt2", "/m/./b.dt2", "/m/c.dt2", "/m/e.dt2"));
    l.Add("");
    EXPECT_EQ(l.At(0), QStringLiteral("/m/C.dt2"));

    EXPECT_TRUE(l.Remove("/m/b.dt2"));
    EXPECT_FALSE(l.Remove("/m/zzz.dt2"));
    EXPECT_EQ(l.Entries(), four("/m/C.dt2", "/m/c.dt2", "/m/e.dt2"));
    EXPECT_EQ(l.Files(), (QStringList{"/m/C.dt2", "/m/c.dt2", "/m/e.dt2"}));
    EXPECT_EQ(l.At(4), QString());

    // Entries read with gaps: an add closes them up.
    TRecentFileList g;
    g.Set(1, "/x");
    g.Set(3, "/y");
    g.Add("/z");
    EXPECT_EQ(g.Entries(), four("/z", "/x", "/y"));
}

TEST(RecentFiles, KeysSpelledAsTheSettingsFileHasThem)
{
    EXPECT_EQ(RecentFileKey(TRecentKind::Positioning, 0), QStringLiteral("File_Positioning_0"));
    EXPECT_EQ(RecentFileKey(TRecentKind::Straighness, 1), QStringLiteral("File_Straighness_1"));
    EXPECT_EQ(RecentFileKey(TRecentKind::Squarness, 3), QStringLiteral("File_Squarness_3"));
    EXPECT_EQ(RecentFileKey(TRecentKind::DP3D, 2), QStringLiteral("File_DP3D_2"));
    QStringList words;
    for (int k = 0; k < kRecentKindCount; ++k)
        words.append(RecentKindWord(static_cast<TRecentKind>(k)));
    EXPECT_EQ(words, (QStringList{"Positioning", "Velocity", "Straighness", "Flatness", "MPS",
                                  "Parallelism", "Squarness", "FFT", "Dynamic", "Rotary", "DP",
                                  "DC", "DP3D"}));
}

// The lists go through the settings file as the start reads it and the close
// writes it; what else the file holds survives.
TEST(RecentFiles, PersistInTheSettingsFile)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString ini = tmp.filePath("ZYL_Software/ZYL_Software.ini");

    // No file at all: thirteen lists of four empty entries; writing them
    // gives 52 keys with empty values.
    TRecentFiles none;
    EXPECT_TRUE(readAtStart(none, ini));
    for (int k = 0; k < kRecentKindCount; ++k)
        EXPECT_EQ(none.List(static_cast<TRecentKind>(k)).Entries(), four());
    ASSERT_TRUE(writeAtClose(none, ini));
    {
        TIniDocument doc(ini);
        const auto values = doc.ReadSectionValues("Files");
        EXPECT_EQ(values.size(), 52);
        for (const auto& v : values)
            EXPECT_TRUE(v.value.isEmpty());
    }

    // Keys of the settings and a stray entry number survive a write.
    {
        TIniDocument doc(ini);
        doc.WriteString("Options", "Language", "pl");
        doc.WriteString("Files", "File_Positioning_7", "/old/seven.dt2");
        ASSERT_TRUE(doc.UpdateFile());
    }
    const QString odd = QStringLiteral("/home/u/Pomiary \u0141\u00F3d\u017A/o\u015B X.dt2");
    TRecentFiles lists;
    ASSERT_TRUE(readAtStart(lists, ini));
    lists.List(TRecentKind::Positioning).Add("/data/p1.dt2");
    lists.List(TRecentKind::Positioning).Add(odd);
    lists.List(TRecentKind::DP3D).Add("/data/dp3d.dt14");
    ASSERT_TRUE(writeAtClose(lists, ini));

    TRecentFiles back;
    ASSERT_TRUE(readAtStart(back, ini));
    EXPECT_EQ(back.List(TRecentKind::Positioning).Entries(), four(odd, "/data/p1.dt2"));
    EXPECT_EQ(back.List(TRecentKind::DP3D).Entries(), four("/data/dp3d.dt14"));
    EXPECT_EQ(back.List(TRecentKind::Velocity).Entries(), four());
    TIniDocument doc(ini);
    EXPECT_EQ(doc.ReadString("Options", "Language"), QStringLiteral("pl"));
    EXPECT_EQ(doc.ReadString("Files", "File_Positioning_7"), QStringLiteral("/old/seven.dt2"));
    EXPECT_EQ(doc.ReadString("Files", "file_positioning_0"), odd);
    EXPECT_EQ(back.List(TRecentKind::Positioning).At(3), QString());

    // A settings path that cannot be read is not overwritten.
    const QString dirPath = tmp.filePath("adir");
    ASSERT_TRUE(QDir().mkpath(dirPath));
    EXPECT_FALSE(writeAtClose(back, dirPath));
    EXPECT_FALSE(readAtStart(back, dirPath));
    EXPECT_TRUE(QFileInfo(dirPath).isDir());
}
