#include "core/inidoc.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringDecoder>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <thread>

using namespace zyl;

namespace {

QByteArray utf16le(const QString& s, bool bom)
{
    QByteArray r = bom ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (const QChar c : s) {
        r.append(static_cast<char>(c.unicode() & 0xFF));
        r.append(static_cast<char>(c.unicode() >> 8));
    }
    return r;
}

QByteArray utf16be(const QString& s)
{
    QByteArray r("\xFE\xFF", 2);
    for (const QChar c : s) {
        r.append(static_cast<char>(c.unicode() >> 8));
        r.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return r;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& b)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

// "[OptionsSource]\r\nNazwa=Łódź żółw\r\n" with Polish letters that differ between
// Latin-1 and Windows-1250.
const QString kPolishText = QStringLiteral("[Opcje]\r\nNazwa=\u0141\u00F3d\u017A \u017C\u00F3\u0142w\r\n");
const QString kPolishValue = QStringLiteral("\u0141\u00F3d\u017A \u017C\u00F3\u0142w");

} // namespace

// Each encoding is recognised from its first bytes, decoded, and written back
// byte for byte the same.
TEST(IniDocument, EncodingFromByteOrderMarkRoundTrips)
{
    const QByteArray cp1250("[Opcje]\r\nNazwa=\xA3\xF3\x64\x9F \xBF\xF3\xB3w\r\n");
    struct Case {
        const char* name;
        QByteArray bytes;
        TIniEncoding encoding;
        bool identicalOnSave;
    };
    const Case cases[] = {
        {"utf16le", utf16le(kPolishText, true), TIniEncoding::Utf16LE, true},
        {"utf16be", utf16be(kPolishText), TIniEncoding::Utf16BE, true},
        {"utf8", QByteArray("\xEF\xBB\xBF") + kPolishText.toUtf8(), TIniEncoding::Utf8, true},
        {"cp1250", cp1250, TIniEncoding::Windows1250, true},
        // No BOM but NUL high bytes: still UTF-16LE, saved with a BOM.
        {"utf16le-nobom", utf16le(kPolishText, false), TIniEncoding::Utf16LE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIniDocument doc;
        doc.LoadFromBytes(c.bytes);
        EXPECT_EQ(doc.Encoding(), c.encoding);
        EXPECT_EQ(doc.ReadString("Opcje", "Nazwa"), kPolishValue);
        const QByteArray saved = doc.ToBytes();
        if (c.identicalOnSave)
            EXPECT_EQ(saved, c.bytes);
        else
            EXPECT_EQ(saved, utf16le(kPolishText, true));
        TIniDocument again;
        again.LoadFromBytes(saved);
        EXPECT_EQ(again.ReadString("Opcje", "Nazwa"), kPolishValue);
    }
}

// Our fallback table and Qt's codec agree on every byte, both ways.
TEST(IniDocument, Windows1250TableMatchesCodec)
{
    QStringDecoder dec("windows-1250");
    if (!dec.isValid())
        GTEST_SKIP() << "no windows-1250 codec in this Qt";
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString viaQt = dec.decode(all);
    EXPECT_EQ(detail::DecodeWindows1250Table(all), viaQt);
    EXPECT_EQ(DecodeWindows1250(all), viaQt);
    bool lossless = false;
    EXPECT_EQ(detail::EncodeWindows1250Table(viaQt, &lossless), all);
    EXPECT_TRUE(lossless);
    EXPECT_EQ(EncodeWindows1250(viaQt, &lossless), all);

    EncodeWindows1250(QStringLiteral("\u0416"), &lossless);  // Cyrillic: not in the page
    EXPECT_FALSE(lossless);
}

// A writer that keeps the code page learns which characters went to "?":
// each once, in order, a character beyond the BMP whole; a caller that asks
// (and keeps the text some other way) loses nothing, so nothing is noted;
// nothing is noted outside a collector's life, nor on another thread.
TEST(IniDocument, CharactersTheCodePageLacksAreNotedForTheSave)
{
    {
        TCodePageLosses lost;
        EXPECT_EQ(EncodeWindows1250(QStringLiteral("Engineer \u00E4 \u00F8")), QByteArray("Engineer \xE4 ?"));
        EncodeWindows1250(QStringLiteral("\u00F8 \u20AC \u017C \u0416 \U0001F600 \u00F8"));
        bool lossless = true;
        EncodeWindows1250(QStringLiteral("\u4E2D"), &lossless);
        EXPECT_FALSE(lossless);
        std::thread([] { EncodeWindows1250(QStringLiteral("\u00E6")); }).join();
        // The euro sign and z with dot have their bytes: only ø, Ж and 😀.
        EXPECT_EQ(lost.characters(), QStringLiteral("\u00F8\u0416\U0001F600"));
        {
            TCodePageLosses inner;
            EncodeWindows1250(QStringLiteral("\u00DF\u0153"));  // ß is in the page, œ is not
            EXPECT_EQ(inner.characters(), QStringLiteral("\u0153"));
        }
        EXPECT_EQ(lost.characters(), QStringLiteral("\u00F8\u0416\U0001F600\u0153"));
        // One by one for the message: the character beyond the BMP is one.
        EXPECT_EQ(lost.each(), (QStringList{QStringLiteral("\u00F8"), QStringLiteral("\u0416"),
                                            QStringLiteral("\U0001F600"), QStringLiteral("\u0153")}));
    }
    EncodeWindows1250(QStringLiteral("\u00F8"));
    TCodePageLosses later;
    EXPECT_TRUE(later.isEmpty());
    EncodeWindows1250(QStringLiteral("Inżynier ąę"));
    EXPECT_TRUE(later.isEmpty());
}

// A Windows-1250 file that gets a character the page lacks is saved as
// UTF-16 rather than losing it.
TEST(IniDocument, Windows1250DocumentKeepsCharactersOutsideThePage)
{
    TIniDocument doc;
    doc.LoadFromBytes("[Directory]\r\nDirectory_FFT=/tmp\r\n");
    ASSERT_EQ(doc.Encoding(), TIniEncoding::Windows1250);
    EXPECT_EQ(doc.ToBytes(), QByteArray("[Directory]\r\nDirectory_FFT=/tmp\r\n"));
    const QString path = QStringLiteral("/home/\u0416\u0443\u043A/\u65E5\u672C");
    doc.WriteString("Directory", "Directory_FFT", path);
    const QByteArray bytes = doc.ToBytes();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    TIniDocument back;
    back.LoadFromBytes(bytes);
    EXPECT_EQ(back.ReadString("directory", "directory_fft"), path);
}

TEST(IniDocument, CaseInsensitiveLookupKeepsTheWrittenSpelling)
{
    TIniDocument doc;
    doc.LoadFromText(QStringLiteral(
        "[Options]\r\nWollaston_Coeff=9100\r\n[Directory]\r\nDirectory_Straighness=/data/s\r\n"));
    EXPECT_TRUE(doc.SectionExists("OPTIONS"));
    EXPECT_EQ(doc.ReadInteger("options", "WOLLASTON_COEFF", 0), 9100);
    // A misspelt key is found only by its own spelling.
    EXPECT_EQ(doc.ReadString("Directory", "directory_straighness"), QStringLiteral("/data/s"));
    EXPECT_FALSE(doc.ValueExists("Directory", "Directory_Straightness"));
    EXPECT_EQ(doc.ReadString("Directory", "Directory_Straightness", "none"), QStringLiteral("none"));

    // Writing under another spelling updates the one key in place.
    doc.WriteInteger("OPTIONS", "Wollaston_coeff", 9200);
    EXPECT_EQ(doc.ReadSection("Options"), QStringList{"Wollaston_Coeff"});
    EXPECT_EQ(doc.ToText(), QStringLiteral("[Options]\r\nWollaston_Coeff=9200\r\n[Directory]\r\n"
                                           "Directory_Straighness=/data/s\r\n"));
}

// A rewrite changes only what was written: comments, blank lines, unknown
// keys, lines that are no keys and the spacing of untouched lines stay.
TEST(IniDocument, RewriteKeepsEverythingItDidNotWrite)
{
    const QString original = QStringLiteral(
        "; settings\r\n"
        "[Options]\r\n"
        "Language = pl\r\n"
        "Old_Key_2019=abc\r\n"
        "# kept comment\r\n"
        "not a key line\r\n"
        "Distance_Unit=0\r\n"
        "\r\n"
        "[Files]\r\n"
        "File_Positioning_7=/x/y.dt2\r\n");
    TIniDocument doc;
    doc.LoadFromText(original);
    EXPECT_EQ(doc.ToText(), original);
    EXPECT_EQ(doc.ReadString("Options", "Language"), QStringLiteral("pl"));

    doc.WriteInteger("Options", "Distance_Unit", 2);
    doc.WriteBool("Options", "Auto_Sign", true);  // new key: end of its section
    doc.WriteString("Statistics", "FFT", "3");     // new section: end of file
    EXPECT_EQ(doc.ToText(), QStringLiteral(
                                "; settings\r\n"
                                "[Options]\r\n"
                                "Language = pl\r\n"
                                "Old_Key_2019=abc\r\n"
                                "# kept comment\r\n"
                                "not a key line\r\n"
                                "Distance_Unit=2\r\n"
                                "Auto_Sign=1\r\n"
                                "\r\n"
                                "[Files]\r\n"
                                "File_Positioning_7=/x/y.dt2\r\n"
                                "\r\n"
                                "[Statistics]\r\n"
                                "FFT=3\r\n"));
    // A value with a line break cannot split the line.
    doc.WriteString("Options", "Operator_name", "Jan\r\nKowalski");
    EXPECT_EQ(doc.ReadString("Options", "Operator_name"), QStringLiteral("Jan Kowalski"));
    // Keys that could not be read back as written are refused.
    const QString before = doc.ToText();
    for (const char* k : {"a=b", "[x]", "; c", "line\nbreak", "  "})
        doc.WriteString("Options", k, "v");
    EXPECT_EQ(doc.ToText(), before);
    TIniDocument back;
    back.LoadFromBytes(doc.ToBytes());
    EXPECT_EQ(back.ReadSection("Options"),
              (QStringList{"Language", "Old_Key_2019", "Distance_Unit", "Auto_Sign",
                           "Operator_name"}));
}

TEST(IniDocument, IntegerBoolAndFloatTexts)
{
    struct IntCase {
        const char* text;
        int expected;  // with default -99
    };
    const IntCase ints[] = {
        {"12", 12},           {" -7 ", -7},         {"+5", 5},
        {"$1F", 31},          {"0x1f", 31},         {"0X1F", 31},
        {"$FFFFFFFF", -1},    {"-$10", -16},        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", -99},  {"$1FFFFFFFF", -99},  {"abc", -99},
        {"12abc", -99},       {"", -99},            {"1.5", -99},
        {"$", -99},           {"0x", -99},          {"- 5", -99},
        {"1 2", -99},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.text);
        TIniDocument doc;
        doc.WriteString("S", "K", QString::fromLatin1(c.text));
        EXPECT_EQ(doc.ReadInteger("S", "K", -99), c.expected);
    }

    TIniDocument doc;
    doc.LoadFromText(QStringLiteral(
        "[S]\nOne=1\nZero=0\nTwo=2\nMinus=-1\nWord=true\nBig=50000000000000\n"
        "TooBig=9223372036854775808\nHexBig=$FFFFFFFFFFFFFFFF\nF1=2.5\nF2=2,5\nF3=1E-6\nF4=x\n"));
    EXPECT_TRUE(doc.ReadBool("S", "One", false));
    EXPECT_FALSE(doc.ReadBool("S", "Zero", true));
    EXPECT_TRUE(doc.ReadBool("S", "Two", false));
    EXPECT_TRUE(doc.ReadBool("S", "Minus", false));
    EXPECT_TRUE(doc.ReadBool("S", "Word", true));    // not an integer: default
    EXPECT_FALSE(doc.ReadBool("S", "Word", false));
    EXPECT_TRUE(doc.ReadBool("S", "Missing", true));
    EXPECT_EQ(doc.ReadInteger("S", "Big", 7), 7);    // beyond 32 bits
    EXPECT_EQ(doc.ReadInt64("S", "Big", 7), 50000000000000LL);
    EXPECT_EQ(doc.ReadInt64("S", "TooBig", 7), 7);
    EXPECT_EQ(doc.ReadInt64("S", "HexBig", 7), -1);
    EXPECT_DOUBLE_EQ(doc.ReadFloat("S", "F1", 0), 2.5);
    EXPECT_DOUBLE_EQ(doc.ReadFloat("S", "F2", 9), 9);  // only '.' separates decimals
    EXPECT_DOUBLE_EQ(doc.ReadFloat("S", "F3", 0), 1e-6);
    EXPECT_DOUBLE_EQ(doc.ReadFloat("S", "F4", 3), 3);

    TIniDocument w;
    w.WriteFloat("S", "F", 0.1);
    w.WriteInt64("S", "I", -50000000000000LL);
    w.WriteBool("S", "B", false);
    EXPECT_EQ(w.ReadString("S", "F"), QStringLiteral("0.1"));
    EXPECT_EQ(w.ReadInt64("S", "I", 0), -50000000000000LL);
    EXPECT_EQ(w.ReadString("S", "B"), QStringLiteral("0"));
}

// First occurrence wins for reading and writing; a second block of the same
// section is merged into the first; DeleteKey removes every occurrence.
TEST(IniDocument, DuplicatesAndRemoval)
{
    TIniDocument doc;
    doc.LoadFromText(QStringLiteral("[A]\nK=first\nk=second\n[B]\nX=1\n[a]\nL=third\n"));
    EXPECT_EQ(doc.ReadSections(), (QStringList{"A", "B"}));
    EXPECT_EQ(doc.ReadString("A", "K"), QStringLiteral("first"));
    EXPECT_EQ(doc.ReadString("A", "L"), QStringLiteral("third"));
    EXPECT_EQ(doc.ReadSection("A"), (QStringList{"K", "L"}));
    const QList<TIniEntry> values = doc.ReadSectionValues("a");
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0].key, QStringLiteral("K"));
    EXPECT_EQ(values[0].value, QStringLiteral("first"));

    doc.WriteString("A", "K", "new");
    EXPECT_EQ(doc.ReadString("A", "K"), QStringLiteral("new"));
    doc.DeleteKey("A", "k");
    EXPECT_FALSE(doc.ValueExists("A", "K"));  // the second one must not surface
    EXPECT_EQ(doc.ReadSection("A"), QStringList{"L"});

    doc.EraseSection("b");
    EXPECT_FALSE(doc.SectionExists("B"));
    EXPECT_EQ(doc.ReadString("A", "L"), QStringLiteral("third"));
    doc.WriteString("B", "Y", "2");
    EXPECT_EQ(doc.ReadSections(), (QStringList{"A", "B"}));
    EXPECT_EQ(doc.ReadInteger("b", "y", 0), 2);
    // Key lines before the first section are kept but are no keys.
    TIniDocument pre;
    pre.LoadFromText(QStringLiteral("Orphan=1\n[S]\n=novalue\nK=v=w\n"));
    EXPECT_EQ(pre.ReadSection("S"), QStringList{"K"});
    EXPECT_EQ(pre.ReadString("S", "K"), QStringLiteral("v=w"));
    EXPECT_EQ(pre.ToText(), QStringLiteral("Orphan=1\r\n[S]\r\n=novalue\r\nK=v=w\r\n"));
}

TEST(IniDocument, FilesLoadMissingAndSaveAtomically)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString path = tmp.filePath("ZYL_Software/ZYL_Software.ini");

    TIniDocument doc(path);
    EXPECT_EQ(doc.LoadResult(), TIniLoadResult::Missing);
    doc.WriteString("Options", "Language", "pl");
    ASSERT_TRUE(doc.UpdateFile());  // creates the folder
    const QByteArray first = readAll(path);
    EXPECT_TRUE(first.startsWith("\xFF\xFE"));  // a new document is UTF-16LE

    // Keeps the encoding it was read in.
    ASSERT_TRUE(writeAll(path, "[Options]\r\nLanguage=de\r\n"));
    TIniDocument cp(path);
    EXPECT_EQ(cp.LoadResult(), TIniLoadResult::Loaded);
    cp.WriteString("Options", "Language", "cs");
    ASSERT_TRUE(cp.UpdateFile());
    EXPECT_EQ(readAll(path), QByteArray("[Options]\r\nLanguage=cs\r\n"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(tmp.filePath("ZYL_Software")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"ZYL_Software.ini"});

    // A save that cannot complete leaves what is there alone.
    const QString dirTarget = tmp.filePath("adir");
    ASSERT_TRUE(QDir().mkpath(dirTarget + "/inside"));
    EXPECT_FALSE(cp.SaveToFile(dirTarget));
    EXPECT_TRUE(QFileInfo(dirTarget + "/inside").isDir());
    EXPECT_FALSE(TIniDocument().UpdateFile());  // no file name

    // A path that exists but is no readable file: Failed, empty document.
    TIniDocument bad;
    EXPECT_EQ(bad.LoadFromFile(dirTarget), TIniLoadResult::Failed);
    EXPECT_TRUE(bad.ReadSections().isEmpty());
}

// A settings file whose first bytes or encoding are damaged is no ini text:
// read unchecked it gives no keys at all (every setting would silently take
// its default); the checked load refuses it with the reason and an empty
// document. Sound texts in every encoding, with comments and blank lines
// before the first section, still load. A text cut at a line's end cannot be
// told from a whole one; cut inside a line (a key, a value or a section
// header) it is refused, whatever the keys before the cut would read.
TEST(IniDocument, CheckedLoadRefusesADamagedText)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString path = tmp.filePath("s.ini");
    const QString text = QStringLiteral("[Options]\r\nLanguage=pl\r\n[Files]\r\nFile_DP_0=/a b.dtdp\r\n");
    const QByteArray good = utf16le(text, true);

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;  // empty: loads
    };
    QByteArray bomLost = good;  // FF FE -> FF FF: read as 8-bit text
    bomLost[1] = '\xFF';
    QByteArray bomZeroed = good;  // FF FE -> 00 FE: read as UTF-16BE
    bomZeroed[0] = '\0';
    QByteArray bomHalf = good;  // FF FE -> FF 00: an extra letter before "["
    bomHalf[1] = '\0';
    QByteArray bracket = good;  // "[" -> "{"
    bracket[2] = '{';
    const QByteArray cut = good.left(good.size() - 1);
    const QByteArray badUtf8 = QByteArray("\xEF\xBB\xBF[Options]\r\nLanguage=\xC3\x28\r\n");
    // Cuts at a character boundary inside a line: in the key "File_DP_0",
    // inside its value, and inside the section header "[Files]".
    const auto cutAfter = [&](const QString& head) { return utf16le(head, true); };
    const std::vector<Case> cases = {
        {"sound UTF-16LE", good, ""},
        {"sound 8-bit with comment and blank line first", "; kept\r\n\r\n[Options]\r\nLanguage=pl\r\n", ""},
        {"sound UTF-8", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), ""},
        {"empty file", QByteArray(), ""},
        {"byte-order mark damaged", bomLost, "NUL"},
        {"first byte zeroed", bomZeroed, "before the first section"},
        {"second byte zeroed", bomHalf, "line 1 comes before the first section"},
        {"section bracket damaged", bracket, "line 1 comes before the first section"},
        {"cut in a character", cut, "not valid UTF-16"},
        {"bytes that are no UTF-8", badUtf8, "not valid UTF-8"},
        {"sound, cut at a line end", cutAfter(QStringLiteral("[Options]\r\nLanguage=pl\r\n")), ""},
        {"sound, blanks after the last line end", good + utf16le(QStringLiteral("  "), false), ""},
        {"cut inside a key", cutAfter(QStringLiteral("[Options]\r\nLanguage=pl\r\n[Files]\r\nFile_D")), "cut inside it"},
        {"cut inside a value", cutAfter(QStringLiteral("[Options]\r\nLanguage=pl\r\n[Files]\r\nFile_DP_0=/a")),
         "cut inside it"},
        {"cut inside a section header", cutAfter(QStringLiteral("[Options]\r\nLanguage=pl\r\n[Fil")), "cut inside it"},
        {"8-bit text cut inside a value", QByteArray("[Options]\r\nLanguage=pl\r\nUnit=m"), "cut inside it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(path, c.bytes));
        TIniDocument doc;
        const bool sound = QByteArray(c.reason).isEmpty();
        EXPECT_EQ(doc.LoadCheckedFromFile(path), sound ? TIniLoadResult::Loaded : TIniLoadResult::Failed);
        if (sound) {
            EXPECT_TRUE(doc.LoadError().isEmpty());
            if (!c.bytes.isEmpty()) {
                EXPECT_EQ(doc.ReadString("Options", "Language"), "pl");
            }
            continue;
        }
        EXPECT_TRUE(doc.LoadError().contains(QLatin1String(c.reason))) << doc.LoadError().toStdString();
        EXPECT_TRUE(doc.ReadSections().isEmpty());
        // The unchecked load reads it as it ever did, and names the damage.
        TIniDocument plain;
        EXPECT_EQ(plain.LoadFromFile(path), TIniLoadResult::Loaded);
        EXPECT_FALSE(plain.TextDamage().isEmpty());
        // Damage at the head loses every key of the first section.
        if (c.bytes.size() == good.size()) {
            EXPECT_NE(plain.ReadString("Options", "Language", "-"), "pl");
        }
        // Nothing was written.
        EXPECT_EQ(readAll(path), c.bytes);
    }
}
