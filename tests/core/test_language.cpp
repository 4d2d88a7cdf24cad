/*
 * Checks the program's translated texts: how placeholders are filled, how product names are
 * respelled, how language files are found and loaded, and whether the English file has the keys
 * the sources use. The file tests write small language files into a temporary folder, point the
 * search at it, load one by its id and read texts back through WyswietlString. Loaded texts are
 * merged into one table shared by the whole process, Lista_Jezyk(), so the tests that fill it
 * clear it before and after. The last test scans the source tree and uses neither that table nor
 * the folder list.
 */
#include "core/inidoc.h"
#include "core/language.h"
#include "core/textformat.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

#include "tests/support/shipped_language.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace zyl;

namespace {

// Writes a language file as the program ships them: UTF-16LE with a BOM.
void writeLng(const QString& path, const QString& text)
{
    QFile f(path);
    // A fatal assertion returns from the function it stands in, so this helper must return void,
    // and a failure here ends the helper but not the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray b("\xFF\xFE", 2);
    // The low byte goes first: U+0142 is written as 42 01. A character beyond the BMP is two
    // QChars and so comes out as its two surrogates in order.
    for (const QChar c : text) {
        b.append(static_cast<char>(c.unicode() & 0xFF));
        b.append(static_cast<char>(c.unicode() >> 8));
    }
    ASSERT_EQ(f.write(b), b.size());
}

QString sourceRoot() { return testsupport::sourceRoot(); }

// Restores the default folders and an empty table after each test.
class LanguageFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Merging keeps keys that the new texts lack, so entries left by an earlier test would
        // still be found here.
        Lista_Jezyk().Clear();
        SetLanguageFolders({dir.path()});
    }
    void TearDown() override
    {
        SetLanguageFolders({});
        Lista_Jezyk().Clear();
    }
    QTemporaryDir dir;
};

} // namespace

// ---------------------------------------------------------------- formatter

TEST(FormatText, PlaceholdersAndTolerance)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* pattern;
        QVariantList args;
        QString expected;
    };
    // A star takes its width or precision from the arguments before the value: "%.*f" with 1 and
    // 2.26 prints 2.26 to one decimal, 2.3. An explicit index also moves the position for what
    // follows: in "%1:s %0:s %s" the last placeholder comes after index 0, so it takes argument 1
    // and the result is "b a b". For %e the precision counts significant digits, so "%.3e" gives
    // 1.23E+04 and not 1.235E+04.
    const Case cases[] = {
        {"%s", {"abc"}, "abc"},
        {"%d points", {42}, "42 points"},
        {"[%5d]", {42}, "[   42]"},
        {"[%-5d]", {42}, "[42   ]"},
        {"[%05d]", {-42}, "[-0042]"},
        {"%.3d", {7}, "007"},
        {"%+d", {7}, "+7"},
        {"%u", {-1}, "4294967295"},
        {"%x/%X", {255, 255}, "FF/FF"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%ld %lld", {5, qlonglong(12345678901LL)}, "5 12345678901"},
        {"%f", {1.5}, "1.50"},
        {"%.3f", {2.0}, "2.000"},
        {"[%8.2f]", {-3.14159}, "[   -3.14]"},
        {"%.*f", {1, 2.26}, "2.3"},
        {"[%*d]", {4, 7}, "[   7]"},
        {"%g", {0.1}, "0.1"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.3e", {12345.0}, "1.23E+04"},
        {"%c", {65}, "A"},
        {"%.2s|%5s|", {"abcdef", "ab"}, "ab|   ab|"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        // %% and stray percent signs
        {"%%", {}, "%"},
        {"100%", {}, "100%"},
        {"50% off", {}, "50% off"},
        {"%", {1}, "%"},
        {"%5.", {1}, "%5."},
        // too few arguments: the placeholder stays as written
        {"%s and %s", {"a"}, "a and %s"},
        {"%d", {}, "%d"},
        {"%2:d", {1, 2}, "%2:d"},
        {"[%*d]", {4}, "[%*d]"},
        // unknown types stay as written and take no argument
        {"%y %s", {"x"}, "%y x"},
        {"%p", {1}, "%p"},
        // arguments of other types are converted
        {"%d", {"12"}, "12"},
        {"%d", {2.6}, "3"},
        {"%d", {"abc"}, "abc"},
        {"%d %s", {"x", 5}, "x 5"},
        {"%s", {2.5}, "2.5"},
        {"%s", {7}, "7"},
        {"%s", {true}, "True"},
        {"%s", {QVariant()}, ""},
        {"%f", {"1.25"}, "1.25"},
        {"%f", {"x"}, "x"},
        {"%f", {3}, "3.00"},
        {"%d", {nan}, "NAN"},
        {"%f", {nan}, "NAN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The separator is passed in, so the expected texts hold under whatever locale the tests
        // run.
        EXPECT_EQ(FormatText(QString::fromLatin1(c.pattern), c.args, QLatin1Char('.')), c.expected);
    }
    // The decimal separator is the one given, never the process locale's.
    EXPECT_EQ(FormatText("%.1f|%g|%n", {2.54, 0.5, 1234.5}, QLatin1Char(',')),
              QStringLiteral("2,5|0,5|1 234,50"));
    // This form is given no separator, so the case keeps to a string and an integer, whose texts
    // have no decimals.
    EXPECT_EQ(FormatTextV("%s: %d", QStringLiteral("file"), 3), QStringLiteral("file: 3"));
    // An absurd width is capped rather than allocating without bound.
    EXPECT_EQ(FormatText("%999999999999d", {1}, QLatin1Char('.')).size(), 1000);
}

// ---------------------------------------------------------------- rebranding

TEST(Language, Rebranding)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // A rule counts as applied only if it alters the text. In "zyl 3d and ZYL-3D" the spaced name
    // is respelled and the hyphenated one is then left alone. In "ZYL 3D and zyl-3d" the spaced
    // name is already right, so the hyphen rule gets its turn.
    const Case cases[] = {
        {"Welcome to ZYL-3D", "Welcome to ZYL 3D"},
        {"zyl 3d software 2.0", "ZYL Software 2.0"},
        {"zyl 3d and ZYL-3D", "ZYL 3D and ZYL-3D"},  // the first rule that changes wins
        {"ZYL 3D and zyl-3d", "ZYL 3D and ZYL 3D"},
        {"about zyl software", "about ZYL Software"},
        {"plain text", "plain text"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rebranding(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// ---------------------------------------------------------------- files and lookups

TEST_F(LanguageFiles, ListsLanguagesAndLoadsMessagesWithExactKeys)
{
    // The Polish file is written first but expected second, so the order of the list cannot come
    // from the order of creation.
    writeLng(dir.filePath("ZYL_Software_Polski.lng"),
             "[ID]\r\nId_Jezyk=pl\r\nNazwa_Jezyk=Polski\r\n"
             "[Strings]\r\nErrInfo=B\u0142\u0105d\r\nInfoTylkoPl=tylko\r\n");
    writeLng(dir.filePath("ZYL_Software_English.lng"),
             "[ID]\r\nId_Jezyk=en\r\nNazwa_Jezyk=English\r\n"
             "[Strings]\r\nErrInfo=Error\r\nErrTylkoEn=Only English %s\r\n");
    writeLng(dir.filePath("ZYL_Software_Empty.lng"), "[ID]\r\nId_Jezyk=\r\nNazwa_Jezyk=X\r\n");
    writeLng(dir.filePath("Other_English.lng"), "[ID]\r\nId_Jezyk=xx\r\n");
    // A folder whose name fits the file pattern must not be listed as a language.
    ASSERT_TRUE(QDir(dir.path()).mkdir("ZYL_Software_Folder.lng"));

    TLista_Jezyk lista;
    QStringList pliki;
    // The list and the paths run in parallel: pliki[1] is the file that Items(1) was read from.
    SzukajListaJezykow(lista, &pliki);
    ASSERT_EQ(lista.Count(), 2);  // sorted by file name; empty id and other names skipped
    EXPECT_EQ(lista.Items(0).Nazwa, QStringLiteral("English"));
    EXPECT_EQ(lista.Items(0).Wartosc, QStringLiteral("en"));
    EXPECT_EQ(lista.Items(1).Wartosc, QStringLiteral("pl"));
    ASSERT_EQ(pliki.size(), 2);
    EXPECT_TRUE(pliki[1].endsWith("ZYL_Software_Polski.lng"));
    EXPECT_TRUE(LanguageFilePath("PL").isEmpty());  // ids compare exactly

    // The search above filled only the local list. The shared table that WyswietlString reads is
    // still empty, so the default comes back.
    EXPECT_EQ(WyswietlString("ErrInfo", "default"), QStringLiteral("default"));  // nothing loaded
    ASSERT_TRUE(WczytajJezykKomunikat("en"));
    EXPECT_EQ(WyswietlString("ErrInfo"), QStringLiteral("Error"));
    EXPECT_EQ(WyswietlString("errinfo", "dflt"), QStringLiteral("dflt"));  // keys are case-sensitive
    EXPECT_EQ(FormatText(WyswietlString("ErrTylkoEn"), {"x"}), QStringLiteral("Only English x"));

    // Another language overwrites what it has and keeps what it lacks.
    ASSERT_TRUE(WczytajJezykKomunikat("pl"));
    EXPECT_EQ(WyswietlString("ErrInfo"), QStringLiteral("B\u0142\u0105d"));
    EXPECT_EQ(WyswietlString("ErrTylkoEn"), QStringLiteral("Only English %s"));
    EXPECT_EQ(WyswietlString("InfoTylkoPl"), QStringLiteral("tylko"));
    // The three are ErrInfo, ErrTylkoEn and InfoTylkoPl; the entries of the [ID] section do not go
    // into the table.
    EXPECT_EQ(Lista_Jezyk().Count(), 3);

    EXPECT_FALSE(WczytajJezykKomunikat("de"));
    EXPECT_FALSE(WczytajJezykKomunikat(""));
    // An unknown or empty id leaves the texts loaded so far in place.
    EXPECT_EQ(Lista_Jezyk().Count(), 3);
}

TEST_F(LanguageFiles, FolderBesideTheProgramOverridesTheInstalledOne)
{
    QTemporaryDir installed;
    ASSERT_TRUE(installed.isValid());
    writeLng(dir.filePath("ZYL_Software_English.lng"),
             "[ID]\r\nId_Jezyk=en\r\nNazwa_Jezyk=English (local)\r\n");
    writeLng(installed.filePath("ZYL_Software_English.lng"),
             "[ID]\r\nId_Jezyk=en\r\nNazwa_Jezyk=English (installed)\r\n");
    writeLng(installed.filePath("ZYL_Software_Deutsch.lng"),
             "[ID]\r\nId_Jezyk=de\r\nNazwa_Jezyk=Deutsch\r\n");
    // Earlier folders take precedence. The trailing slash and the folder that does not exist are
    // there to show that neither upsets the search.
    SetLanguageFolders({dir.path(), installed.path() + "/", dir.filePath("missing")});

    TLista_Jezyk lista;
    QStringList pliki;
    SzukajListaJezykow(lista, &pliki);
    // Three files give two entries, because the installed English file is hidden by the local one.
    // Deutsch comes last although it sorts before English, so folder order counts before file
    // name.
    ASSERT_EQ(lista.Count(), 2);
    EXPECT_EQ(lista.Items(0).Nazwa, QStringLiteral("English (local)"));
    EXPECT_EQ(lista.Items(1).Nazwa, QStringLiteral("Deutsch"));
    EXPECT_TRUE(pliki[1].startsWith(installed.path()));
}

TEST(Language, DefaultLanguageFromTheUserLocale)
{
    struct Case {
        QString id;
        QLocale locale;
        QString expected;
    };
    // Only the language of the locale matters, not the country: German in Austria gives "de". The
    // C locale names no language and falls back to "en".
    const Case cases[] = {
        {"", QLocale(QLocale::Polish, QLocale::Poland), "pl"},
        {"", QLocale(QLocale::German, QLocale::Austria), "de"},
        {"", QLocale::c(), "en"},
        {"cs", QLocale(QLocale::Polish), "cs"},  // a chosen id is kept
    };
    for (const Case& c : cases) {
        QString id = c.id;
        // The id is changed in place, so each case works on a copy.
        SprawdzJezykDomyslny(id, c.locale);
        EXPECT_EQ(id, c.expected) << c.locale.name().toStdString();
    }
}

TEST(Language, ListOperations)
{
    TLista_Jezyk l;
    l.Add().Nazwa = "a";
    l.Add("b", "2");
    l.Add("c", "3");
    l.Delete(0);
    l.Delete(7);  // out of range: nothing
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Items(0).Nazwa, QStringLiteral("b"));
    // After the first entry is deleted the others move down, which puts "c" with value "3" at
    // index 1.
    EXPECT_EQ(l.IndexOfWartosc("3"), 1);
    EXPECT_EQ(l.IndexOfWartosc("4"), -1);
}

// Workers read while the main thread merges: every snapshot a reader sees is
// a whole table (both keys of one generation), and lookups keep working.
TEST(Language, ReadersSeeWholeTablesWhileMerging)
{
    // This test does not use the fixture, so it clears the shared table itself, here and at the
    // end.
    Lista_Jezyk().Clear();
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        // The threads hold references to the local atomics, so they must be joined before this
        // function returns.
        readers.emplace_back([&] {
            while (!stop.load()) {
                // Both keys are read from one snapshot. Two separate lookups could fall on either
                // side of a merge and differ without any table being torn. Before the first merge
                // both keys are absent and compare equal.
                const auto snap = Lista_Jezyk().Current();
                if (snap->value("InfoA") != snap->value("InfoB"))
                    ++torn;
                (void)WyswietlString("InfoA", "x");
                ++reads;
            }
        });
    }
    for (int gen = 0; gen < 300; ++gen) {
        TLista_Jezyk texts;
        const QString v = QString::number(gen);
        texts.Add("InfoA", v);
        // The fillers lie between InfoA and InfoB, so a merge that changed the visible table entry
        // by entry would leave the two keys unequal for longer and be caught more easily.
        for (int k = 0; k < 50; ++k)
            texts.Add(QStringLiteral("Filler%1").arg(k), v);
        texts.Add("InfoB", v);
        Lista_Jezyk().Merge(texts);
    }
    // The merges may finish before the readers have properly started, so the test waits for 1000
    // reads before it trusts the count.
    while (reads.load() < 1000)
        std::this_thread::yield();
    // The flag must be set before the joins, or the readers would loop forever.
    stop = true;
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(WyswietlString("InfoB"), QStringLiteral("299"));
    Lista_Jezyk().Clear();
}

// ---------------------------------------------------------------- the English file

// Every message key the program passes as a literal to WyswietlString, to its
// short form L, or to a print button's error message has a text in the
// English file, which every install has.
TEST(Language, EnglishFileHasEveryKeyTheCodeUses)
{
    const QString root = sourceRoot();
    ASSERT_TRUE(QFile::exists(root + "/core/language.h")) << root.toStdString();
    const QString englishPath = root + "/resources/Languages/ZYL_Software_English.lng";

    // The raw bytes are checked separately because TIniDocument also loads other encodings, so a
    // successful load would not prove this one.
    QFile raw(englishPath);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.read(2) == QByteArray("\xFF\xFE", 2)) << "UTF-16LE with BOM";
    TIniDocument english(englishPath);
    ASSERT_EQ(english.LoadResult(), TIniLoadResult::Loaded);
    EXPECT_EQ(english.ReadString("ID", "Id_Jezyk"), QStringLiteral("en"));
    EXPECT_FALSE(english.ReadString("ID", "Nazwa_Jezyk").isEmpty());
    QSet<QString> known;
    for (const TIniEntry& e : english.ReadSectionValues("Strings")) {
        EXPECT_FALSE(e.value.isEmpty()) << "empty text for " << e.key.toStdString();
        known.insert(e.key);
    }

    // Program sources only: tests use made-up keys of their own.
    static const QRegularExpression call(
        QStringLiteral(R"re(\bWyswietlString\s*\(\s*(?:QStringLiteral\s*\(\s*|QLatin1String(?:View)?\s*\(\s*|QString(?:::fromLatin1|::fromUtf8)?\s*\(\s*)?(?:u8|u|L)?"((?:[^"\\]|\\.)*)")re"));
    // L("Key", "default") and the error key a report button hands on.
    static const QRegularExpression shortCall(QStringLiteral(R"re((?<![\w.>])L\s*\(\s*"([A-Za-z0-9_]+)")re"));
    // The pattern skips over arguments up to the first string literal that follows a comma. It
    // crosses neither a quote nor a semicolon, so it cannot run on into the next statement.
    static const QRegularExpression reportError(
        QStringLiteral(R"re(\bRunReportEntry\s*\([^;"]*?,\s*"([A-Za-z0-9_]+)")re"));
    const QStringList skipTop{"tests", "bench", "resources", "cmake", "scripts"};
    QSet<QString> used;
    QStringList missing;
    int files = 0;
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        // For "core/language.h" this is "core"; for a file directly in the root it is the file
        // name itself.
        const QString top = rel.section(u'/', 0, 0);
        if (skipTop.contains(top) || top.startsWith("build") || top.startsWith('.'))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        ++files;
        const QString text = QString::fromUtf8(f.readAll());
        // Each of the three patterns captures the key as its first group, so one loop serves them
        // all.
        for (const QRegularExpression* re : {&call, &shortCall, &reportError}) {
            auto m = re->globalMatch(text);
            while (m.hasNext()) {
                const QString key = m.next().captured(1);
                // A key used in several places is reported once, with the first file it was met
                // in.
                if (used.contains(key))
                    continue;
                used.insert(key);
                if (!known.contains(key))
                    missing.append(key + " (" + rel + ")");
            }
        }
    }
    // Without this a scan that found no sources would pass with nothing checked.
    EXPECT_GT(files, 3);
    // The directory walk has no fixed order, so sorting keeps the failure message stable.
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << "keys missing from ZYL_Software_English.lng:\n  "
                                   << missing.join("\n  ").toStdString();
}
