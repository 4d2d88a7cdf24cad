/*
 * Runs point lists through their whole life: loading from binary and text files, saving as text,
 * inserting a distance, cutting decimals and generating positions. The file tests write bytes into
 * a temporary folder, hand the path to the loader or saver, then compare the list or the bytes on
 * disk. Many loads start from a list that already holds two points, so a replaced, an extended and
 * an untouched list can be told apart. The decimal separator is shared by the whole process and
 * steers both writing and reading, so the fixture sets it and puts it back.
 */
#include "core/pointlist.h"

#include "core/numberformat.h"
#include "core/readrefusal.h"
#include "core/savefile.h"

#include "tests/support/filesizelimit.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

using namespace zyl;

namespace {

// A bare point stream written field by field: count, then Dystans, Xa, Xr.
QByteArray binaryList(int32_t count, const std::vector<TP>& points)
{
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    LEWriter w(buf);
    // The count is written as given and not compared with the points, so a test can make a stream
    // that contradicts itself: binaryList(5, two) names five points in 4 + 2 * 24 = 52 bytes.
    w.writeI32(count);
    for (const TP& p : points) {
        w.writeF64(p.Dystans);
        w.writeF64(p.Xa);
        w.writeF64(p.Xr);
    }
    return data;
}

// Keeps the positions in list order and drops Xa and Xr, so a comparison through this helper says
// nothing about those two fields.
std::vector<double> dystanse(const TPunkt& p)
{
    std::vector<double> v;
    for (const TP& x : p)
        v.push_back(x.Dystans);
    return v;
}

// A list with recognisable content, to see that a failed load left it alone.
TPunkt sentinel()
{
    // Built anew on every call, so comparing a list with sentinel() after a failed load compares
    // it with a fresh copy and not with itself.
    TPunkt p;
    p.Add() = TP{-7.0, 1.0, 2.0};
    p.Add() = TP{42.0, 3.0, 4.0};
    return p;
}

// Gives each test its own folder and a known decimal separator. The helpers report with EXPECT,
// not ASSERT, because a fatal check cannot be used in a function that returns a value.
class PointFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedSep = decimalSeparator();
        // The texts and expected bytes in these tests are spelled with a point, so they must not
        // depend on the separator found at the start.
        setDecimalSeparator(u'.');
    }
    // Runs after a failed ASSERT in the test body too, so a test that stopped with ',' set does
    // not pass it on to the next one.
    void TearDown() override { setDecimalSeparator(savedSep); }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        // Truncating lets a test use one name for many cases. The file object goes out of scope on
        // return, which closes it and flushes its buffer before the caller opens the path.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QByteArray read(const QString& path)
    {
        // Opened without QIODevice::Text, so the line ends reach the comparison exactly as they
        // are on disk.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir dir;
    QChar savedSep;
};

} // namespace

TEST_F(PointFiles, BinaryStreamLoadsUnderAnyOtherName)
{
    const std::vector<TP> pts{{0.0, 1.5, -1.5}, {12.5, 2.0, 3.0}, {-3.25, 0.0, 9.0}};
    const QByteArray bin = binaryList(3, pts);
    // A 4-byte count and three 8-byte numbers for each point make 76 bytes. The size is the
    // measure for telling a binary list from text, so a helper that wrote another layout would
    // spoil the tests that follow.
    ASSERT_EQ(bin.size(), 4 + 3 * 24);

    for (const char* name : {"list.pts", "LIST.DAT", "list", "list.txt.bak"}) {
        SCOPED_TRACE(name);
        // The two points already there must go: a loader that appended would end with five points
        // instead of three.
        TPunkt p = sentinel();
        ASSERT_TRUE(OdczytPunkty(p, write(name, bin)));
        ASSERT_EQ(p.Count(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(p[i], pts[size_t(i)]); // all three fields come from the file
    }

    // An empty stream is an empty list, not a failure.
    TPunkt p = sentinel();
    // Four bytes holding a count of zero are a complete stream. A file without any bytes is
    // another case, refused under a binary name further down.
    EXPECT_TRUE(OdczytPunkty(p, write("empty.dat", binaryList(0, {}))));
    EXPECT_TRUE(p.isEmpty());
}

TEST_F(PointFiles, TxtInAnyLetterCaseIsTextOrElseABinaryList)
{
    const QByteArray text = "1.5\r\n-2\r\n3E-6\r\n";
    for (const char* name : {"a.txt", "b.TXT", "c.Txt"}) {
        SCOPED_TRACE(name);
        TPunkt p = sentinel();
        ASSERT_TRUE(OdczytPunkty(p, write(name, text)));
        EXPECT_EQ(dystanse(p), (std::vector<double>{1.5, -2.0, 3e-6}));
        // A text line carries the position alone, so the other two fields come back as zero and
        // not as leftovers of the sentinel, whose first point has 1.0 and 2.0 there.
        EXPECT_EQ(p[0].Xa, 0.0);
        EXPECT_EQ(p[0].Xr, 0.0);
    }

    // A binary list under a text name (lists were written so under ".TXT")
    // is no text: it is taken by its layout, all three fields of each point.
    const std::vector<TP> pts{{5.0, 0.25, -0.5}, {7.5, 1.0, 2.0}};
    for (const char* name : {"bin.TXT", "bin.txt", "bin.Txt"}) {
        SCOPED_TRACE(name);
        TPunkt p = sentinel();
        ASSERT_TRUE(OdczytPunkty(p, write(name, binaryList(2, pts))));
        ASSERT_EQ(p.Count(), 2);
        EXPECT_EQ(p[0], pts[0]);
        EXPECT_EQ(p[1], pts[1]);

        TPunkt none = sentinel();
        ASSERT_TRUE(OdczytPunkty(none, write(name, binaryList(0, {}))));
        EXPECT_TRUE(none.isEmpty());

        // Neither text nor a whole stream: refused, the list kept.
        TPunkt q = sentinel();
        // Three named points need 76 bytes and the file has 52, so the fallback from text to the
        // binary layout must fail as well.
        EXPECT_FALSE(OdczytPunkty(q, write(name, binaryList(3, pts))));
        EXPECT_EQ(q, sentinel());
    }
}

TEST_F(PointFiles, OtherExtensionIsBinaryOnlyWhenTheSizeFitsExactly)
{
    // Text under another extension (what the window saves when given such a name).
    TPunkt p = sentinel();
    // The first four characters, '1', '0', CR and LF, would make a huge count if taken as one,
    // which 11 bytes cannot fit, so the content is left to be read as text.
    ASSERT_TRUE(OdczytPunkty(p, write("text.pts", "10\r\n20.25\r\n")));
    EXPECT_EQ(dystanse(p), (std::vector<double>{10.0, 20.25}));

    // Binary streams that do not fit their count: neither binary nor text.
    const std::vector<TP> two{{1.0, 0.0, 0.0}, {2.0, 0.0, 0.0}};
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Two points take 52 bytes: the first case needs 76, the second has 51 and the third 53. The
    // short count is given with its length, since its second byte is a zero that would otherwise
    // end the literal.
    const Case cases[] = {
        {"count 3, two points", binaryList(3, two)},
        {"one byte missing", binaryList(2, two).chopped(1)},
        {"one byte too many", binaryList(2, two) + QByteArray(1, '\0')},
        {"negative count", binaryList(-1, {})},
        {"count cut short", QByteArray("\x02\x00", 2)},
        // Even a list of no points holds its count.
        {"no bytes at all", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPunkt q = sentinel();
        EXPECT_FALSE(OdczytPunkty(q, write("cut.pts", c.bytes)));
        EXPECT_EQ(q, sentinel());
    }
}

// A binary list of the wrong length is refused for its length, under any
// name; no reason quotes the file's bytes, whose control characters would
// garble the message.
TEST_F(PointFiles, ABinaryListOfTheWrongLengthIsRefusedForItsLength)
{
    const std::vector<TP> two{{1.0, 0.0, 0.0}, {2.0, 0.0, 0.0}};
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason;
    };
    // Chopping one byte from 52 leaves 47 after the count: one whole point of 24 bytes and 23
    // bytes of the next, hence "holds 1 and a part of one". The last case ends in a control
    // character, so a reason that quoted the file's bytes would fail the check below.
    const Case cases[] = {
        {"count 5, two points", binaryList(5, two), "it names 5 points and holds 2"},
        {"count 2, a part of the second", binaryList(2, two).chopped(1), "it names 2 points and holds 1 and a part of one"},
        {"a byte too many", binaryList(2, two) + QByteArray(1, '\x07'), "1 bytes after its 2 points"},
    };
    for (const char* name : {"cut.pts", "cut.txt"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.what);
            TPunkt q = sentinel();
            // OdczytPunkty returns just success or failure; the reason travels separately.
            // Starting the read here and taking the refusal after the load ties the reason to this
            // case.
            BeginFileRead();
            EXPECT_FALSE(OdczytPunkty(q, write(QString::fromLatin1(name), c.bytes)));
            EXPECT_EQ(q, sentinel());
            const QString reason = TakeReadRefusal().reason;
            EXPECT_TRUE(reason.contains(QString::fromLatin1(c.reason))) << reason.toStdString();
            for (const QChar ch : reason)
                EXPECT_NE(ch.category(), QChar::Other_Control) << reason.toStdString();
        }
    }
}

// Whatever a reader quotes of a file, the reason reads on one line without
// control characters.
TEST(ReadRefusal, AReasonQuotingTheFileShowsNoControlCharacter)
{
    BeginFileRead();
    // The literal is split after \x02 because a hex escape takes in all hex digits that follow,
    // and 'a' and 'b' are such digits.
    RefuseFileRead(QStringLiteral("/m/a.pts"),
                   QString::fromLatin1("'\x01\x02" "ab\r\ncd\x7f\x1b[2J' is not a valid floating point value"));
    const TReadRefusal r = TakeReadRefusal();
    // CR and LF each turn into a blank, which gives the two blanks between "ab" and "cd"; the
    // other control characters become U+FFFD. "[2J" stays, as it is printable once the escape
    // character before it is replaced.
    EXPECT_EQ(r.reason, QStringLiteral("'\uFFFD\uFFFDab  cd\uFFFD\uFFFD[2J' is not a valid floating point value"));

    BeginFileRead();
    RefuseFileRead(QString(), QString(1000, u'x'));
    const QString cut = TakeReadRefusal().reason;
    // A reason of 1000 characters is shortened and ends in an ellipsis. The bound is loose on
    // purpose of the check: it asks that the text be cut, not at which character.
    EXPECT_LT(cut.size(), 400);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
}

TEST_F(PointFiles, FailedTextLoadLeavesTheListAsItWas)
{
    // Each text begins with a good line, so a reader that filled the caller's list while parsing
    // would leave a 1 behind and fail the comparison.
    const QByteArray bad[] = {
        "1\r\n2\r\nabc\r\n4\r\n", // a word
        "1\r\n\r\n3\r\n",         // an empty line inside
        "1\r\n2;3\r\n",           // two values on one line
        "1\r\n2 mm\r\n",          // a unit after the number
        "1\r\n+-5\r\n",           // two signs
        "1\r\n5-\r\n",            // a sign after the digits
    };
    for (const QByteArray& b : bad) {
        SCOPED_TRACE(b.constData());
        TPunkt p = sentinel();
        EXPECT_FALSE(OdczytPunkty(p, write("bad.txt", b)));
        EXPECT_EQ(p, sentinel());
    }

    TPunkt p = sentinel();
    // Both failing loads use the same list, so one comparison at the end covers them.
    EXPECT_FALSE(OdczytPunkty(p, dir.filePath("missing.txt")));
    EXPECT_FALSE(OdczytPunkty(p, dir.path())); // a folder
    EXPECT_EQ(p, sentinel());
}

TEST_F(PointFiles, TextLineEndsAndByteOrderMarks)
{
    const std::vector<double> want{1.0, 2.5, -3.0};
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const QString text = QStringLiteral("1\r\n2.5\r\n-3\r\n");
    QByteArray utf16le("\xFF\xFE", 2);
    // Writing the low byte and then a zero is valid UTF-16LE here because the text is plain ASCII,
    // whose high bytes are all zero.
    for (QChar c : text)
        utf16le.append(char(c.unicode())).append('\0');
    const Case cases[] = {
        {"CR LF", "1\r\n2.5\r\n-3\r\n"},
        {"no end after the last line", "1\r\n2.5\r\n-3"},
        {"LF", "1\n2.5\n-3\n"},
        {"CR", "1\r2.5\r-3\r"},
        {"blanks around numbers", " 1\r\n2.5 \r\n\t-3\r\n"},
        {"UTF-8 BOM", "\xEF\xBB\xBF" "1\r\n2.5\r\n-3\r\n"},
        {"UTF-16LE BOM", utf16le},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPunkt p;
        ASSERT_TRUE(OdczytPunkty(p, write("le.txt", c.bytes)));
        EXPECT_EQ(dystanse(p), want);
    }

    TPunkt p = sentinel();
    // Under a text name no bytes at all mean an empty list, while the same content under "cut.pts"
    // is refused: here the name decides.
    EXPECT_TRUE(OdczytPunkty(p, write("empty.txt", QByteArray())));
    EXPECT_TRUE(p.isEmpty());
}

TEST_F(PointFiles, DecimalSeparatorOfTheProgram)
{
    // 0.1 and 1234.5678 have no exact binary form, so the exact comparison after loading shows
    // that the text kept enough digits to give back the same doubles.
    TPunkt list;
    for (double d : {0.1, -2.5, 100.0, 1234.5678})
        list.Add().Dystans = d;

    for (const QChar sep : {QChar(u'.'), QChar(u',')}) {
        SCOPED_TRACE(sep.toLatin1());
        // Neither the saver nor the loader takes a separator as an argument; both follow this
        // setting, so it must be in place before either call.
        setDecimalSeparator(sep);
        const QString path = dir.filePath(QStringLiteral("sep.txt"));
        ASSERT_TRUE(ZapisPunkty(list, path));
        QByteArray want = "0.1\r\n-2.5\r\n100\r\n1234.5678\r\n";
        want.replace('.', sep.toLatin1());
        EXPECT_EQ(read(path), want);

        TPunkt back;
        ASSERT_TRUE(OdczytPunkty(back, path));
        EXPECT_EQ(dystanse(back), dystanse(list));

        // A list written while the other separator was in use still loads.
        const QChar other = sep == u'.' ? u',' : u'.';
        // With '.' in use this makes "0,1" and "-2,5", and with ',' in use the point forms, so
        // each separator is read while the other one is set.
        QByteArray foreign = "0.1\r\n-2.5\r\n";
        foreign.replace('.', other.toLatin1());
        TPunkt f;
        ASSERT_TRUE(OdczytPunkty(f, write("foreign.txt", foreign)));
        EXPECT_EQ(dystanse(f), (std::vector<double>{0.1, -2.5}));
    }
}

TEST_F(PointFiles, SavingWritesTextWhateverTheNameAndLoadsBack)
{
    TPunkt list;
    // The 7 and 8 are there to be lost: the saved text has one position on each line, and the
    // expected bytes hold no trace of them.
    list.Add() = TP{0.5, 7.0, 8.0};
    list.Add() = TP{-250.125, 0.0, 0.0};

    for (const char* name : {"out.txt", "out.dat", "OUT.PTS", "out"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        ASSERT_TRUE(ZapisPunkty(list, path));
        // These 15 bytes cannot be mistaken for a binary list, whose sizes are 4, 28, 52 and so
        // on, so "out.dat" and "OUT.PTS" load back as text.
        EXPECT_EQ(read(path), QByteArray("0.5\r\n-250.125\r\n"));
        TPunkt back = sentinel();
        ASSERT_TRUE(OdczytPunkty(back, path));
        EXPECT_EQ(dystanse(back), (std::vector<double>{0.5, -250.125}));
    }

    // The settings code's entry points are the same reader and writer.
    const QString defp = dir.filePath(QString::fromLatin1(kDefaultPointsFile));
    // Mind the argument order: SavePoints and LoadPoints take the path first, ZapisPunkty and
    // OdczytPunkty the list first.
    ASSERT_TRUE(SavePoints(defp, list));
    TPunkt back;
    ASSERT_TRUE(LoadPoints(defp, back));
    EXPECT_EQ(dystanse(back), dystanse(list));

    // The file holds two points from the save before, so this also shows that saving an empty list
    // under this name empties the file.
    ASSERT_TRUE(ZapisPunkty(TPunkt(), defp));
    EXPECT_TRUE(read(defp).isEmpty());

    // An empty list would be a file of no bytes, which only a text name
    // reads back: under any other name it is refused and nothing is written.
    for (const char* name : {"empty.pts", "empty"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        TSaveReason route;
        EXPECT_FALSE(ZapisPunkty(TPunkt(), path));
        EXPECT_TRUE(LastSaveError().contains(QStringLiteral("nothing to save"))) << LastSaveError().toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }

    EXPECT_FALSE(ZapisPunkty(list, dir.filePath(QStringLiteral("no/such/folder/p.txt"))));
    EXPECT_FALSE(ZapisPunkty(list, dir.path()));
}

TEST_F(PointFiles, FailedSaveKeepsTheFileThatWasThere)
{
    const QString path = write("keep.txt", "1\r\n2\r\n");
    TPunkt big;
    // 2000 lines of at least seven bytes each, such as "0.125" with CR LF, come to 14000 bytes or
    // more, far over the limit of 1000 set below.
    for (int i = 0; i < 2000; ++i)
        big.Add().Dystans = i + 0.125;

    // Let the disk refuse the write half way (file size limit of this process).
    TSaveReason route;
    bool ok = true;
    {
        // The limit applies to the whole process, so it lives in a block of its own and is gone
        // before the checks. If it were not active the save would go through and the test would
        // show nothing.
        testsupport::TFileSizeLimit limit(1000);
        ASSERT_TRUE(limit.active());
        ok = ZapisPunkty(big, path);
    }

    EXPECT_FALSE(ok);
    EXPECT_EQ(LastSaveError(), testsupport::TFileSizeLimit::reason());
    EXPECT_EQ(read(path), QByteArray("1\r\n2\r\n"));
    // With one name in the folder, the broken save left no partial or temporary file beside the
    // old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
}

TEST(PointList, WstawDystansKeepsAscendingOrderWithoutDuplicates)
{
    struct Case {
        std::vector<double> before;
        double value;
        std::vector<double> after;
    };
    // Covers an empty list, a place inside, at the front and at the end, a value already present
    // inside and as the first element, and negative positions.
    const Case cases[] = {
        {{}, 3.0, {3.0}},
        {{2.0, 8.0}, 5.0, {2.0, 5.0, 8.0}},
        {{2.0, 8.0}, 1.0, {1.0, 2.0, 8.0}},
        {{2.0, 8.0}, 9.0, {2.0, 8.0, 9.0}},
        {{2.0, 5.0, 8.0}, 5.0, {2.0, 5.0, 8.0}},
        {{2.0, 5.0, 8.0}, 2.0, {2.0, 5.0, 8.0}},
        {{-1.0, 0.0}, -0.5, {-1.0, -0.5, 0.0}},
    };
    for (const Case& c : cases) {
        TPunkt p;
        for (double d : c.before)
            p.Add().Dystans = d;
        WstawDystans(p, c.value);
        EXPECT_EQ(dystanse(p), c.after) << "insert " << c.value;
    }

    // Only the positions move; the other fields stay at their places.
    TPunkt p;
    p.Add() = TP{1.0, 10.0, 11.0};
    p.Add() = TP{3.0, 30.0, 31.0};
    WstawDystans(p, 2.0);
    ASSERT_EQ(p.Count(), 3);
    EXPECT_EQ(p[0], (TP{1.0, 10.0, 11.0}));
    // The new slot opens at the end of the list: position 3 moves from index 1 to index 2, where
    // the other fields are zero, and 2 takes index 1 beside the 30 and 31 that stayed there.
    EXPECT_EQ(p[1], (TP{2.0, 30.0, 31.0}));
    EXPECT_EQ(p[2], (TP{3.0, 0.0, 0.0}));
}

TEST(PointList, PoprawPrecyzjeCutsWithoutRounding)
{
    struct Case {
        const char* text;
        char sep;
        int decimals;
        const char* want;
    };
    // Rounding would give "2.00" for 1.99999 and "-0,9877" for -0,98765. With zero decimals the
    // separator goes too, and a text with fewer digits is not padded.
    const Case cases[] = {
        {"1.23456", '.', 3, "1.234"},
        {"1.99999", '.', 2, "1.99"},
        {"-0,98765", ',', 4, "-0,9876"},
        {"1,5", '.', 1, "1,5"},     // other separator: unchanged
        {"12.5", '.', 3, "12.5"},   // fewer digits than asked
        {"12.500", '.', 3, "12.500"},
        {"12.75", '.', 0, "12"},
        {"42", '.', 2, "42"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PoprawPrecyzje(QString::fromLatin1(c.text), QChar::fromLatin1(c.sep), c.decimals),
                  QString::fromLatin1(c.want))
            << c.text << " " << c.decimals;
}

TEST(PointList, StepModeEndsAtTheFirstPointAtOrBeyondTheDistance)
{
    struct Case {
        const char* what;
        TPointListParameters p;
        std::vector<double> want;
    };
    // Takes start, distance, end, step and the flag that picks between distance and end; the one
    // not picked is passed as 0 in these cases.
    auto step = [](double s, double d, double e, double odstep, bool zDystansu) {
        TPointListParameters p;
        p.Start = s;
        p.Dystans = d;
        p.LastPosition = e;
        p.Odstep = odstep;
        p.FromDistance = zDystansu;
        p.FromStep = true;
        return p;
    };
    // Steps of 3 towards 10 stop at 12, the first point not short of it. The step is positive even
    // when the list runs down. In doubles 0.7 * 3 falls just below 2.1, so a plain comparison
    // would add a fifth point at 2.8.
    const Case cases[] = {
        {"beyond", step(0, 10, 0, 3, true), {0, 3, 6, 9, 12}},
        {"exactly", step(0, 10, 0, 2.5, true), {0, 2.5, 5, 7.5, 10}},
        {"negative distance", step(0, -10, 0, 2, true), {0, -2, -4, -6, -8, -10}},
        {"rounding of c x step", step(0, 2.1, 0, 0.7, true), {0, 0.7, 1.4, 0.7 * 3}},
        {"end below start", step(5, 0, 1, 2, false), {5, 3, 1}},
        {"end above start", step(1, 0, 4, 1.5, false), {1, 2.5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TPointListResult w = GeneratePoints(c.p);
        ASSERT_TRUE(w.ok());
        ASSERT_EQ(w.PointPositions.size(), c.want.size());
        for (size_t i = 0; i < c.want.size(); ++i)
            EXPECT_DOUBLE_EQ(w.PointPositions[i], c.want[i]) << i;
        // The count is what this mode works out, so it is returned; the step was given by the
        // caller and its field stays empty.
        ASSERT_TRUE(w.PointCount);
        EXPECT_EQ(*w.PointCount, int(c.want.size()));
        EXPECT_FALSE(w.Odstep);
    }

    // What is shown back: the end from the distance, or the distance from the end.
    EXPECT_EQ(GeneratePoints(step(2, -10, 0, 2, true)).LastPosition, std::optional<double>(-8.0));
    EXPECT_EQ(GeneratePoints(step(5, 0, 1, 2, false)).Dystans, std::optional<double>(4.0));

    // A distance of 50000 in steps of 1 would need 50001 points. The list is cut to the start and
    // kMaxSteps steps, and so ends at 10000, short of the target.
    const TPointListResult big = GeneratePoints(step(0, 50000, 0, 1, true));
    ASSERT_EQ(big.PointPositions.size(), size_t(kMaxSteps + 1));
    EXPECT_EQ(big.PointPositions.back(), 10000.0);
}

TEST(PointList, NumberModeMakesExactlyNPointsEndingAtTheTarget)
{
    TPointListParameters p;
    p.FromStep = false;
    p.FromDistance = false;
    p.Start = 0;
    p.LastPosition = 1;
    // Eleven points leave ten gaps, so the step is 1 / 10 = 0.1 and the point at index 3 lies at
    // 0.3.
    p.PointCount = 11;
    TPointListResult w = GeneratePoints(p);
    ASSERT_TRUE(w.ok());
    ASSERT_EQ(w.PointPositions.size(), 11u);
    // Compared exactly, unlike the point at index 3: the last point has to be the target itself
    // and not a sum of rounded steps.
    EXPECT_EQ(w.PointPositions.back(), 1.0);
    EXPECT_DOUBLE_EQ(w.PointPositions[3], 0.3);
    EXPECT_EQ(w.Dystans, std::optional<double>(1.0));
    EXPECT_EQ(w.Odstep, std::optional<double>(0.1));
    EXPECT_FALSE(w.PointCount);

    // Downwards with a distance: the step shown is positive.
    p.FromDistance = true;
    // LastPosition is still 1 from above but no longer counts once FromDistance is set. Eight
    // points leave seven gaps, and 0.7 / 7 gives the step of 0.1.
    p.Start = 10;
    p.Dystans = -0.7;
    p.PointCount = 8;
    w = GeneratePoints(p);
    ASSERT_TRUE(w.ok());
    ASSERT_EQ(w.PointPositions.size(), 8u);
    EXPECT_EQ(w.PointPositions.front(), 10.0);
    EXPECT_EQ(w.PointPositions.back(), 10.0 - 0.7);
    EXPECT_DOUBLE_EQ(*w.Odstep, 0.1);
    for (size_t i = 1; i < w.PointPositions.size(); ++i)
        EXPECT_LT(w.PointPositions[i], w.PointPositions[i - 1]);

    // The count is kept inside its range.
    p.PointCount = 1;
    EXPECT_EQ(GeneratePoints(p).PointPositions.size(), size_t(kMinPointCount));
    p.PointCount = 1000000;
    EXPECT_EQ(GeneratePoints(p).PointPositions.size(), size_t(kMaxPointCount));
}

TEST(PointList, GenerationErrors)
{
    struct Case {
        const char* what;
        bool zOdstepu;
        bool zDystansu;
        double s, d, e, odstep;
        TPointListError want;
    };
    using B = TPointListError;
    // The unused target differs from the start in the distance-0 rows, and the unused distance is
    // 9 in the last row, so a check of the wrong field would miss the error. A distance of -2 with
    // step 2 shows that the size counts without its sign and that equal is already too short.
    const Case cases[] = {
        {"step: distance 0", true, true, 0, 0, 5, 1, B::DistanceZero},
        {"step: distance 0 before step 0", true, true, 0, 0, 5, 0, B::DistanceZero},
        {"step: step 0", true, true, 0, 10, 0, 0, B::StepNotPositive},
        {"step: negative step", true, false, 0, 0, 10, -1, B::StepNotPositive},
        {"step: distance equals step", true, true, 0, -2, 0, 2, B::DistanceNotAboveStep},
        {"step: distance below step", true, true, 0, 1, 0, 2, B::DistanceNotAboveStep},
        {"step: end equals start", true, false, 3, 0, 3, 1, B::EndEqualsStart},
        {"number: distance 0", false, true, 0, 0, 5, 1, B::DistanceZero},
        {"number: end equals start", false, false, 3, 9, 3, 1, B::EndEqualsStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPointListParameters p;
        p.FromStep = c.zOdstepu;
        p.FromDistance = c.zDystansu;
        p.Start = c.s;
        p.Dystans = c.d;
        p.LastPosition = c.e;
        p.Odstep = c.odstep;
        const TPointListResult w = GeneratePoints(p);
        EXPECT_EQ(w.Blad, c.want);
        EXPECT_TRUE(w.PointPositions.empty());
        // On an error none of the four optional results is filled, so a caller has no
        // half-computed value to show.
        EXPECT_FALSE(w.Dystans || w.LastPosition || w.Odstep || w.PointCount);
    }
}
