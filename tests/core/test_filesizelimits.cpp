// Settings and language files have a size limit: a file beyond it is refused
// without being read, and the language list reads each file's head only.
#include "core/inidoc.h"
#include "core/language.h"
#include "tests/support/bytesread.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace zyl {
namespace {

constexpr qint64 kHuge = qint64(100) * 1024 * 1024;
// What a file refused unread (or read at its head only) may cost in reads:
// far below kHuge, far above a head.
constexpr qint64 kUnread = qint64(4) * 1024 * 1024;

QByteArray encoded(const QString& text, const char* encoding)
{
    const QByteArray e(encoding);
    QByteArray b;
    if (e == "utf16le" || e == "utf16be") {
        b = e == "utf16le" ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
        for (const QChar c : text) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            b.append(e == "utf16le" ? lo : hi);
            b.append(e == "utf16le" ? hi : lo);
        }
    } else if (e == "utf8") {
        b = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    } else {
        b = text.toLatin1();
    }
    return b;
}

// Writes `head`, then grows the file to `size` (the rest is a hole of
// zeros: no disk space, no time).
void writeFile(const QString& path, const QByteArray& head, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(head), head.size());
    if (size > head.size()) {
        ASSERT_TRUE(f.resize(size));
    }
}

TEST(FileSizeLimits, ASettingsFileBeyondTheLimitIsRefusedUnread)
{
    QTemporaryDir dir;
    const QByteArray head("[Options]\r\nLanguage=pl\r\n");
    struct Case {
        qint64 size;
        bool loaded;
    } const cases[] = {
        {qint64(head.size()), true},
        {TIniDocument::MaxFileSize, true},
        {TIniDocument::MaxFileSize + 1, false},
        {kHuge, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QString path = dir.filePath(QStringLiteral("s%1.ini").arg(c.size));
        writeFile(path, head, c.size);
        TIniDocument doc;
        const qint64 readBefore = testsupport::BytesReadByProcess();
        const TIniLoadResult r = doc.LoadFromFile(path);
        const qint64 read = testsupport::BytesReadByProcess() - readBefore;
        if (c.loaded) {
            EXPECT_EQ(r, TIniLoadResult::Loaded);
            EXPECT_EQ(doc.ReadString(QStringLiteral("Options"), QStringLiteral("Language")), QStringLiteral("pl"));
            EXPECT_TRUE(doc.LoadError().isEmpty());
            EXPECT_EQ(doc.RefusedSize(), 0);
        } else {
            EXPECT_LT(read, kUnread) << "read before it was refused";
            EXPECT_EQ(r, TIniLoadResult::Failed);
            EXPECT_TRUE(doc.ReadString(QStringLiteral("Options"), QStringLiteral("Language")).isEmpty());
            EXPECT_TRUE(doc.LoadError().contains(QStringLiteral("too large"))) << doc.LoadError().toStdString();
            EXPECT_EQ(doc.RefusedSize(), c.size);
        }
    }
}

// The head is cut at its last whole line in every encoding: no key is read
// with half its value, and the keys of the head's start are all there.
TEST(FileSizeLimits, TheHeadOfAFileEndsAtAWholeLine)
{
    QTemporaryDir dir;
    QString text = QStringLiteral("[ID]\r\nId_Jezyk=xx\r\nNazwa_Jezyk=Test \u0142\r\n[Strings]\r\n");
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("Key%1=value of key %1 end\r\n").arg(i);
    for (const char* encoding : {"utf16le", "utf16be", "utf8", "8bit"}) {
        SCOPED_TRACE(encoding);
        const QByteArray bytes = encoded(text, encoding);
        ASSERT_GT(bytes.size(), TIniDocument::HeaderBytes);
        const QString path = dir.filePath(QString::fromLatin1(encoding));
        writeFile(path, bytes, kHuge);

        TIniDocument doc;
        ASSERT_EQ(doc.LoadHeaderFromFile(path), TIniLoadResult::Loaded);
        EXPECT_EQ(doc.ReadString(QStringLiteral("ID"), QStringLiteral("Id_Jezyk")), QStringLiteral("xx"));
        if (QByteArray(encoding) != "8bit") {
            EXPECT_EQ(doc.ReadString(QStringLiteral("ID"), QStringLiteral("Nazwa_Jezyk")),
                      QStringLiteral("Test \u0142"));
        }
        const QList<TIniEntry> keys = doc.ReadSectionValues(QStringLiteral("Strings"));
        ASSERT_GT(keys.size(), 100);
        ASSERT_LT(keys.size(), 5000);
        for (int i = 0; i < keys.size(); ++i)
            ASSERT_EQ(keys[i].value, QStringLiteral("value of key %1 end").arg(i)) << i;
    }
}

class LanguageSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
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

// A language file of 100 MB whose head is a proper [ID] section still lists,
// quickly, by its ID; loading its texts refuses it.
TEST_F(LanguageSearch, ListsEachFileByItsHeadAndRefusesToLoadAnOversizedOne)
{
    writeFile(dir.filePath(QStringLiteral("ZYL_Software_Big.lng")),
              encoded(QStringLiteral("[ID]\r\nId_Jezyk=bg\r\nNazwa_Jezyk=Big\r\n[Strings]\r\nErrInfo=Big error\r\n"),
                      "utf16le"),
              kHuge);
    writeFile(dir.filePath(QStringLiteral("ZYL_Software_English.lng")),
              encoded(QStringLiteral("[ID]\r\nId_Jezyk=en\r\nNazwa_Jezyk=English\r\n[Strings]\r\nErrInfo=Error\r\n"),
                      "utf16le"),
              0);

    qint64 readBefore = testsupport::BytesReadByProcess();
    TLista_Jezyk lista;
    QStringList pliki;
    SzukajListaJezykow(lista, &pliki);
    EXPECT_LT(testsupport::BytesReadByProcess() - readBefore, kUnread) << "more than the heads read";
    ASSERT_EQ(lista.Count(), 2);
    EXPECT_EQ(lista.Items(0).Wartosc, QStringLiteral("bg"));
    EXPECT_EQ(lista.Items(0).Nazwa, QStringLiteral("Big"));
    EXPECT_EQ(lista.Items(1).Wartosc, QStringLiteral("en"));

    readBefore = testsupport::BytesReadByProcess();
    EXPECT_FALSE(WczytajJezykKomunikat(QStringLiteral("bg")));
    EXPECT_LT(testsupport::BytesReadByProcess() - readBefore, kUnread) << "read before it was refused";
    EXPECT_EQ(WyswietlString(QStringLiteral("ErrInfo"), QStringLiteral("none")), QStringLiteral("none"));
    ASSERT_TRUE(WczytajJezykKomunikat(QStringLiteral("en")));
    EXPECT_EQ(WyswietlString(QStringLiteral("ErrInfo")), QStringLiteral("Error"));
}

// A language file whose strings come before its [ID] section, past the
// head the list reads first, still lists by its ID and name.
TEST_F(LanguageSearch, ListsAFileWhoseIdSectionLiesPastItsHead)
{
    QString text = QStringLiteral("[Strings]\r\n");
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("Key%1=value of key %1 end\r\n").arg(i);
    text += QStringLiteral("[ID]\r\nId_Jezyk=lt\r\nNazwa_Jezyk=Late\r\n");
    const QByteArray bytes = encoded(text, "utf16le");
    ASSERT_GT(bytes.size(), TIniDocument::HeaderBytes);
    writeFile(dir.filePath(QStringLiteral("ZYL_Software_Late.lng")), bytes, 0);

    TLista_Jezyk lista;
    QStringList pliki;
    SzukajListaJezykow(lista, &pliki);
    ASSERT_EQ(lista.Count(), 1);
    EXPECT_EQ(lista.Items(0).Wartosc, QStringLiteral("lt"));
    EXPECT_EQ(lista.Items(0).Nazwa, QStringLiteral("Late"));
    ASSERT_TRUE(WczytajJezykKomunikat(QStringLiteral("lt")));
    EXPECT_EQ(WyswietlString(QStringLiteral("Key2999")), QStringLiteral("value of key 2999 end"));
}

} // namespace
} // namespace zyl
