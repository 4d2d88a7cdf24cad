/*
 * Checks how values are written to and read from XML documents, and how whole documents are saved
 * and loaded through streams and container files. A TXMLFileHelper gives out a root element, the
 * static TXMLHelper functions add values under it, and an EndSave call turns the tree into bytes;
 * a second helper then loads these and the values are read back. Other tests feed hand-made texts
 * to the readers to pin down which are accepted and what an unreadable or absent one gives. The
 * small helpers at the top build those inputs, and each load returns a null element when the input
 * is refused.
 */
#include "core/xmlhelper.h"

#include "core/container.h"
#include "core/numberformat.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace zyl;

namespace {

// Gives the expected bytes of a text with the low byte of each code unit first and no byte order
// mark, so "A" becomes 41 00. A character outside the basic plane simply gives its two surrogates
// in turn.
QByteArray utf16le(const QString& s)
{
    QByteArray b;
    for (QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

// Parses a UTF-8 document given as text; root "File".
QDomElement parse(TXMLFileHelper& h, const QString& xml, const QString& root = QStringLiteral("File"))
{
    // The buffer dies when this function returns while the element is still read by the caller, so
    // the loaded tree must not depend on its stream. It is also handed over unopened.
    QBuffer b;
    b.setData(xml.toUtf8());
    return h.LoadFromStream(&b, root);
}

// A document whose child <V> holds `text`.
QDomElement valueDoc(TXMLFileHelper& h, const QString& text)
{
    // Building the document through the DOM leaves the escaping to the serialiser, so the text may
    // hold any markup character. Loading it again makes the value pass through the same parser as
    // a real document.
    QDomDocument d;
    QDomElement root = d.createElement(QStringLiteral("File"));
    d.appendChild(root);
    QDomElement v = d.createElement(QStringLiteral("V"));
    v.appendChild(d.createTextNode(text));
    root.appendChild(v);
    QBuffer b;
    b.setData(d.toByteArray());
    return h.LoadFromStream(&b, QStringLiteral("File"));
}

QDateTime dt(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Names and values here are paired by hand with those in checkAllKinds; a change in one needs the
// same change in the other.
void fillAllKinds(QDomElement root)
{
    // Blanks at both ends, letters outside ASCII, markup characters and both kinds of quotes: each
    // is lost or breaks the document if trimming, encoding or escaping goes wrong.
    TXMLHelper::AddNewStringValue(root, QStringLiteral("Name"), QStringLiteral(" Zażółć <a&b> \"q\" 'x' "));
    TXMLHelper::AddNewStringValue(root, QStringLiteral("Empty"), QString());
    TXMLHelper::AddNewIntegerValue(root, QStringLiteral("Zero"), 0);
    TXMLHelper::AddNewIntegerValue(root, QStringLiteral("Neg"), -42);
    TXMLHelper::AddNewIntegerValue(root, QStringLiteral("Min"), INT_MIN);
    TXMLHelper::AddNewIntegerValue(root, QStringLiteral("Max"), INT_MAX);
    // The doubles are later compared exactly, so the written text needs enough digits to give back
    // the same value. They cover a negative exponent, a large magnitude, a fraction with no exact
    // binary form (0.1) and fifteen whole digits.
    TXMLHelper::AddNewDoubleValue(root, QStringLiteral("D1"), 2.5);
    TXMLHelper::AddNewDoubleValue(root, QStringLiteral("D2"), -1.25e-7);
    TXMLHelper::AddNewDoubleValue(root, QStringLiteral("D3"), 1.5e20);
    TXMLHelper::AddNewDoubleValue(root, QStringLiteral("D4"), 0.1);
    TXMLHelper::AddNewDoubleValue(root, QStringLiteral("D5"), 123456789012345.0);
    TXMLHelper::AddNewBooleanValue(root, QStringLiteral("T"), true);
    TXMLHelper::AddNewBooleanValue(root, QStringLiteral("F"), false);
    TXMLHelper::AddNewDateTimeValue(root, QStringLiteral("When"), dt(2021, 12, 31, 23, 59, 59));
    TXMLHelper::AddNewDateTimeValue(root, QStringLiteral("Leap"), dt(2024, 2, 29, 0, 0, 1));
    // A QDomElement is a handle to a shared node, so what is added to sub after it was appended
    // still ends up in the tree.
    QDomElement sub = root.ownerDocument().createElement(QStringLiteral("Axis"));
    root.appendChild(sub);
    TXMLHelper::AddStringAttribute(sub, QStringLiteral("id"), QStringLiteral("X & Y"));
    TXMLHelper::AddIntegerAttribute(sub, QStringLiteral("n"), -7);
    TXMLHelper::AddNewDoubleValue(sub, QStringLiteral("Val"), 3.75);
}

void checkAllKinds(const QDomElement& root)
{
    // A failed ASSERT leaves only this function; the calling test goes on after it.
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(TXMLHelper::ReadStringValue(root, QStringLiteral("Name")),
              QStringLiteral(" Zażółć <a&b> \"q\" 'x' "));
    // QString compares null and empty as equal, so this does not tell an empty element from an
    // absent one.
    EXPECT_EQ(TXMLHelper::ReadStringValue(root, QStringLiteral("Empty")), QString());
    EXPECT_EQ(TXMLHelper::ReadIntegerValue(root, QStringLiteral("Zero")), 0);
    EXPECT_EQ(TXMLHelper::ReadIntegerValue(root, QStringLiteral("Neg")), -42);
    EXPECT_EQ(TXMLHelper::ReadIntegerValue(root, QStringLiteral("Min")), INT_MIN);
    EXPECT_EQ(TXMLHelper::ReadIntegerValue(root, QStringLiteral("Max")), INT_MAX);
    EXPECT_EQ(TXMLHelper::ReadDoubleValue(root, QStringLiteral("D1")), 2.5);
    EXPECT_EQ(TXMLHelper::ReadDoubleValue(root, QStringLiteral("D2")), -1.25e-7);
    EXPECT_EQ(TXMLHelper::ReadDoubleValue(root, QStringLiteral("D3")), 1.5e20);
    EXPECT_EQ(TXMLHelper::ReadDoubleValue(root, QStringLiteral("D4")), 0.1);
    EXPECT_EQ(TXMLHelper::ReadDoubleValue(root, QStringLiteral("D5")), 123456789012345.0);
    EXPECT_TRUE(TXMLHelper::ReadBooleanValue(root, QStringLiteral("T")));
    EXPECT_FALSE(TXMLHelper::ReadBooleanValue(root, QStringLiteral("F")));
    EXPECT_EQ(TXMLHelper::ReadDateTimeValue(root, QStringLiteral("When")), dt(2021, 12, 31, 23, 59, 59));
    EXPECT_EQ(TXMLHelper::ReadDateTimeValue(root, QStringLiteral("Leap")), dt(2024, 2, 29, 0, 0, 1));
    const QDomElement sub = root.firstChildElement(QStringLiteral("Axis"));
    EXPECT_EQ(TXMLHelper::ReadStringAttribute(sub, QStringLiteral("id")), QStringLiteral("X & Y"));
    EXPECT_EQ(TXMLHelper::ReadIntegerAttribute(sub, QStringLiteral("n")), -7);
    // Without a name, the value is read from the given element itself instead of from a child of
    // it.
    EXPECT_EQ(TXMLHelper::ReadDoubleValue(sub.firstChildElement(QStringLiteral("Val"))), 3.75);
}

} // namespace

TEST(XMLHelper, EveryKindRoundTripsThroughStreamAndFile)
{
    {
        TXMLFileHelper w;
        fillAllKinds(w.BeginSaveToStream(QStringLiteral("Series")));
        // The caller owns the returned buffer, and it comes rewound to position 0 so that it can
        // be loaded as it is.
        std::unique_ptr<QBuffer> s = w.EndSaveToStream();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->pos(), 0);
        TXMLFileHelper r;
        checkAllKinds(r.LoadFromStream(s.get(), QStringLiteral("Series")));
    }
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("limits.dat"));
        TXMLFileHelper w;
        // The file form takes no root name: it uses "File" for both saving and loading.
        fillAllKinds(w.BeginSaveToFile());
        ASSERT_TRUE(w.EndSaveToFile(path));
        TXMLFileHelper r;
        checkAllKinds(r.LoadFromFile(path));
    }
}

TEST(XMLHelper, SerialisedFormIsIndentedUtf16LeWithDeclaration)
{
    TXMLFileHelper w;
    QDomElement root = w.BeginSaveToFile();
    TXMLHelper::AddNewIntegerValue(root, QStringLiteral("A"), 1);
    // The buffer is a temporary that is gone at the end of this statement, so its bytes are kept
    // in a QByteArray of their own. BeginSaveToFile may be ended into a stream: the first call
    // settles the root, the last one the target.
    const QByteArray bytes = w.EndSaveToStream()->data();
    ASSERT_GE(bytes.size(), 2);
    // The byte order mark of little-endian UTF-16; the declaration is looked for right after these
    // two bytes.
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    const QByteArray decl = utf16le(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"));
    EXPECT_EQ(bytes.mid(2, decl.size()), decl);
    EXPECT_TRUE(bytes.contains(utf16le(QStringLiteral("<File>\n  <A>1</A>\n</File>"))));
}

TEST(XMLHelper, DoublesUseDotWhateverTheProgramSeparator)
{
    const QChar saved = decimalSeparator();
    // The separator is a setting of the whole program, so it is saved first and put back at the
    // end.
    setDecimalSeparator(QLatin1Char(','));

    TXMLFileHelper w;
    QDomElement root = w.BeginSaveToFile();
    TXMLHelper::AddNewDoubleValue(root, QStringLiteral("V"), 2.5);
    const QByteArray bytes = w.EndSaveToStream()->data();
    EXPECT_TRUE(bytes.contains(utf16le(QStringLiteral("<V>2.5</V>"))));
    EXPECT_EQ(decimalSeparator(), QLatin1Char(','));

    TXMLFileHelper r;
    // A comma is not accepted even while it is the program's separator: the text is unreadable and
    // gives 0.
    EXPECT_EQ(TXMLHelper::ReadDoubleValue(valueDoc(r, QStringLiteral("2,5")), QStringLiteral("V")), 0.0);
    // Blanks on both sides are allowed for a double, whereas an integer with a trailing blank
    // reads as 0.
    EXPECT_EQ(TXMLHelper::ReadDoubleValue(valueDoc(r, QStringLiteral(" 2.5 ")), QStringLiteral("V")), 2.5);
    EXPECT_EQ(decimalSeparator(), QLatin1Char(','));

    // Only EXPECT checks come before this line, so a failed one does not skip it and leave the
    // comma to later tests.
    setDecimalSeparator(saved);
}

TEST(XMLHelper, IntegerTexts)
{
    struct Case {
        const char* text;
        int value;
    };
    // Both "$" and "0x" start a hexadecimal number, and a sign may precede them: "-$10" is -16.
    // Hexadecimal digits fill the 32 bits, so "$FFFFFFFF" is -1, and "$100000000" needs a 33rd bit
    // and fails. Decimals do not wrap: 2147483648, one above INT_MAX, reads as 0. A leading blank
    // is accepted, a trailing one is not.
    const Case cases[] = {
        {"12", 12}, {"-12", -12}, {"+7", 7}, {" 5", 5}, {"$1F", 31}, {"0x1F", 31},
        {"0X1f", 31}, {"-$10", -16}, {"$FFFFFFFF", -1}, {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        // Unreadable texts read as 0.
        {"2147483648", 0}, {"-2147483649", 0}, {"$100000000", 0}, {"12a", 0}, {"5 ", 0},
        {"", 0}, {"$", 0}, {"0x", 0}, {"-", 0}, {"1.5", 0}, {"1e3", 0}, {"$G", 0},
    };
    TXMLFileHelper h;
    for (const auto& c : cases)
        EXPECT_EQ(TXMLHelper::ReadIntegerValue(valueDoc(h, QString::fromLatin1(c.text)), QStringLiteral("V")),
                  c.value)
            << c.text;
}

TEST(XMLHelper, BooleanAndDateTimeTexts)
{
    TXMLFileHelper h;
    // Only the exact lower-case word counts as true; other case, a leading blank or "1" all read
    // as false.
    for (const char* t : {"True", "TRUE", "1", "", " true"})
        EXPECT_FALSE(TXMLHelper::ReadBooleanValue(valueDoc(h, QString::fromLatin1(t)), QStringLiteral("V"))) << t;
    EXPECT_TRUE(TXMLHelper::ReadBooleanValue(valueDoc(h, QStringLiteral("true")), QStringLiteral("V")));

    // The value that stands for a date that cannot be read.
    const QDateTime def = dt(1900, 1, 1, 0, 0, 0);
    struct Case {
        const char* text;
        QDateTime value;
    };
    // The order is day, month, year, so "1-2-2021" is the first of February. One-digit parts are
    // accepted, and the seconds or the whole time may be left out and count as zero. A day that
    // does not exist, hour 24, other separators or a two-digit year give the default, never a date
    // moved to a near one.
    const Case cases[] = {
        {"31-12-2021 23:59:59", dt(2021, 12, 31, 23, 59, 59)},
        {"1-2-2021 3:04:05", dt(2021, 2, 1, 3, 4, 5)},
        {"01-02-2021", dt(2021, 2, 1, 0, 0, 0)},
        {"01-02-2021 10:30", dt(2021, 2, 1, 10, 30, 0)},
        {"2021-12-31", def},
        {"31-02-2021 00:00:00", def},
        {"31-12-2021 24:00:00", def},
        {"31/12/2021 23:59:59", def},
        {"31-12-21 23:59:59", def},
        {"", def},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TXMLHelper::ReadDateTimeValue(valueDoc(h, QString::fromLatin1(c.text)), QStringLiteral("V")),
                  c.value)
            << c.text;
}

TEST(XMLHelper, MissingValuesReadAsDefaults)
{
    TXMLFileHelper h;
    const QDomElement root = parse(h, QStringLiteral("<File a=\"x\"><Other>5</Other></File>"));
    ASSERT_FALSE(root.isNull());
    const QString n = QStringLiteral("Missing");
    EXPECT_EQ(TXMLHelper::ReadStringValue(root, n), QString());
    EXPECT_EQ(TXMLHelper::ReadIntegerValue(root, n), 0);
    EXPECT_EQ(TXMLHelper::ReadDoubleValue(root, n), 0.0);
    EXPECT_FALSE(TXMLHelper::ReadBooleanValue(root, n));
    EXPECT_EQ(TXMLHelper::ReadDateTimeValue(root, n), dt(1900, 1, 1, 0, 0, 0));
    EXPECT_EQ(TXMLHelper::ReadStringAttribute(root, n), QString());
    // A missing attribute gives 0, unlike one that is present but unreadable, which throws.
    EXPECT_EQ(TXMLHelper::ReadIntegerAttribute(root, n), 0);
    // Shows that the document itself is readable, so the defaults above come from the missing
    // names.
    EXPECT_EQ(TXMLHelper::ReadIntegerValue(root, QStringLiteral("Other")), 5);
}

TEST(XMLHelper, IntegerAttributeThatIsNoIntegerThrows)
{
    TXMLFileHelper h;
    // Attributes are stricter than element values: a text that is no integer throws instead of
    // giving 0, and so does an empty one. The accepted forms still include hexadecimal ("$10" is
    // 16) and a leading blank.
    const QDomElement root = parse(h, QStringLiteral("<File a=\"abc\" b=\"\" c=\"$10\" d=\" -3\"/>"));
    ASSERT_FALSE(root.isNull());
    EXPECT_THROW(TXMLHelper::ReadIntegerAttribute(root, QStringLiteral("a")), XMLConvertError);
    EXPECT_THROW(TXMLHelper::ReadIntegerAttribute(root, QStringLiteral("b")), XMLConvertError);
    EXPECT_EQ(TXMLHelper::ReadIntegerAttribute(root, QStringLiteral("c")), 16);
    EXPECT_EQ(TXMLHelper::ReadIntegerAttribute(root, QStringLiteral("d")), -3);
}

TEST(XMLHelper, LoadingRefusesWrongInput)
{
    TXMLFileHelper h;
    QBuffer empty;
    EXPECT_TRUE(h.LoadFromStream(&empty, QStringLiteral("File")).isNull());
    EXPECT_TRUE(h.LoadFromStream(nullptr, QStringLiteral("File")).isNull());
    // The root's name is compared with the one asked for; the same kind of document under its
    // expected name loads below.
    EXPECT_TRUE(parse(h, QStringLiteral("<File/>"), QStringLiteral("Series")).isNull());
    EXPECT_TRUE(parse(h, QStringLiteral("<File><A></File>")).isNull());
    EXPECT_FALSE(parse(h, QStringLiteral("<Series/>"), QStringLiteral("Series")).isNull());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(h.LoadFromFile(dir.filePath(QStringLiteral("missing"))).isNull());

    // A container holding two streams, a non-XML stream, or another root.
    auto save = [&](const QString& name, std::initializer_list<QByteArray> streams) {
        // The container is given raw pointers, so the buffers are kept here until it has been
        // saved; declared before it, they also outlive it.
        std::vector<std::unique_ptr<QBuffer>> bufs;
        TZYLMeasurementFile f;
        for (const auto& s : streams) {
            bufs.push_back(std::make_unique<QBuffer>());
            bufs.back()->setData(s);
            f.Add(bufs.back().get());
        }
        const QString path = dir.filePath(name);
        EXPECT_TRUE(f.SaveToFile(path));
        return path;
    };
    const QByteArray fileDoc = QByteArrayLiteral("<File><A>1</A></File>");
    // The accepted case: the refusals after it differ from it only in the number or the content of
    // the streams.
    EXPECT_FALSE(h.LoadFromFile(save(QStringLiteral("one"), {fileDoc})).isNull());
    EXPECT_TRUE(h.LoadFromFile(save(QStringLiteral("two"), {fileDoc, fileDoc})).isNull());
    EXPECT_TRUE(h.LoadFromFile(save(QStringLiteral("bin"), {QByteArrayLiteral("\x01\x02zz")})).isNull());
    EXPECT_TRUE(h.LoadFromFile(save(QStringLiteral("root"), {QByteArrayLiteral("<Series/>")})).isNull());
}

TEST(XMLHelper, EntitiesNeverReachLocalFilesOrExplode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString secretPath = dir.filePath(QStringLiteral("secret.txt"));
    {
        // The inner scope closes the file, so the marker is on disk before a document refers to
        // it.
        QFile f(secretPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SECRET-MARKER-7731");
    }
    const QString url = QStringLiteral("file://") + secretPath;
    // Three ways to name an outside file: an entity used in the text, an external document type,
    // and a parameter entity used within the declaration.
    const QString docs[] = {
        QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE File [<!ENTITY x SYSTEM \"") + url
            + QStringLiteral("\">]><File><Name>&x;</Name></File>"),
        QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE File SYSTEM \"") + url
            + QStringLiteral("\"><File><Name>a</Name></File>"),
        QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE File [<!ENTITY % p SYSTEM \"") + url
            + QStringLiteral("\"> %p;]><File><Name>a</Name></File>"),
    };
    for (const QString& xml : docs) {
        TXMLFileHelper h;
        const QDomElement root = parse(h, xml);
        // Refusing the document and loading it without the file's content are both accepted.
        if (!root.isNull()) {
            EXPECT_FALSE(TXMLHelper::ReadStringValue(root, QStringLiteral("Name")).contains(QStringLiteral("SECRET-MARKER")));
        }
        // The whole document is searched too, since the marker could end up somewhere other than
        // in Name.
        EXPECT_FALSE(h.Document().toString().contains(QStringLiteral("SECRET-MARKER"))) << xml.toStdString();
    }

    // Nested internal entities that would expand to 10^9 copies.
    QString bomb = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE File [<!ENTITY e0 \"lol\">");
    // Each entity holds ten references to the one before, so e1 stands for 10 copies of "lol", e2
    // for 100 and e9 for 10^9, about three billion characters from a short document.
    for (int i = 1; i <= 9; ++i)
        bomb += QStringLiteral("<!ENTITY e%1 \"").arg(i)
              + QStringLiteral("&e%1;").arg(i - 1).repeated(10) + QStringLiteral("\">");
    bomb += QStringLiteral("]><File><Name>&e9;</Name></File>");
    TXMLFileHelper h;
    const QDomElement root = parse(h, bomb);
    if (!root.isNull()) {
        // The limit of 1048576 characters lies far below the full expansion, whichever way the
        // parser cuts it short.
        EXPECT_LT(TXMLHelper::ReadStringValue(root, QStringLiteral("Name")).size(), 1 << 20);
    }
}

TEST(XMLHelper, TextsXmlCannotHoldAreDroppedSoTheDocumentStaysReadable)
{
    // U+0001, a surrogate without its partner and U+FFFF are not allowed in XML, even as character
    // references. They are to vanish without a replacement, while the accented letter and the tab
    // stay.
    const QString zly = QStringLiteral("A") + QChar(0x01) + QStringLiteral("B") + QChar(0xD800)
                        + QStringLiteral("C") + QChar(0xFFFF) + QStringLiteral("\u00e9\tD");
    TXMLFileHelper w;
    QDomElement root = w.BeginSaveToStream(QStringLiteral("Series"));
    TXMLHelper::AddNewStringValue(root, QStringLiteral("Name"), zly);
    TXMLHelper::AddStringAttribute(root, QStringLiteral("Note"), zly);
    std::unique_ptr<QBuffer> s = w.EndSaveToStream();
    ASSERT_TRUE(s);
    TXMLFileHelper r;
    const QDomElement back = r.LoadFromStream(s.get(), QStringLiteral("Series"));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(TXMLHelper::ReadStringValue(back, QStringLiteral("Name")), QStringLiteral("ABC\u00e9\tD"));
    // A parser turns a raw tab in an attribute into a blank, so the tab survives only if it is
    // written as a character reference.
    EXPECT_EQ(TXMLHelper::ReadStringAttribute(back, QStringLiteral("Note")), QStringLiteral("ABC\u00e9\tD"));
}

TEST(XMLHelper, TextsOfOnlyBlanksTabsAndLineBreaksComeBackWhole)
{
    // A parser turns a raw "\r" or "\r\n" into "\n", so carriage returns come back only if they
    // are written as character references. Texts of nothing but whitespace must also be told apart
    // from indentation.
    const QString texts[] = {
        QStringLiteral(" "),  QStringLiteral("   "), QStringLiteral("\t"),   QStringLiteral("\n"),
        QStringLiteral("\r"), QStringLiteral("\r\n"), QStringLiteral(" \t\r\n \n\n\t "),
        QStringLiteral("  x  "), QStringLiteral("\r\nx\r\n"),
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("blanks.dat"));
    // Each text gets a parent of its own, M0 to M8, and is stored once as it is and once doubled.
    auto fill = [&](QDomElement root) {
        int i = 0;
        for (const QString& t : texts) {
            QDomElement m = root.ownerDocument().createElement(QStringLiteral("M%1").arg(i++));
            root.appendChild(m);
            TXMLHelper::AddNewStringValue(m, QStringLiteral("Name"), t);
            TXMLHelper::AddNewStringValue(m, QStringLiteral("Notes"), t + t);
        }
    };
    auto check = [&](const QDomElement& root, const char* how) {
        SCOPED_TRACE(how);
        ASSERT_FALSE(root.isNull());
        int i = 0;
        for (const QString& t : texts) {
            const QDomElement m = root.firstChildElement(QStringLiteral("M%1").arg(i++));
            // The counter has already moved on, so a failure in M0 is reported as 1.
            EXPECT_EQ(TXMLHelper::ReadStringValue(m, QStringLiteral("Name")), t) << i;
            EXPECT_EQ(TXMLHelper::ReadStringValue(m, QStringLiteral("Notes")), t + t) << i;
            // The indentation between elements is no text of the parent.
            EXPECT_TRUE(m.firstChild().isElement()) << i;
        }
        EXPECT_TRUE(root.firstChild().isElement());
    };

    TXMLFileHelper w1;
    fill(w1.BeginSaveToStream(QStringLiteral("Series")));
    std::unique_ptr<QBuffer> s = w1.EndSaveToStream();
    TXMLFileHelper r1;
    check(r1.LoadFromStream(s.get(), QStringLiteral("Series")), "stream");

    TXMLFileHelper w2;
    fill(w2.BeginSaveToFile());
    ASSERT_TRUE(w2.EndSaveToFile(path));
    TXMLFileHelper r2;
    check(r2.LoadFromFile(path), "file");

    // Written by hand, raw whitespace and character references alike.
    TXMLFileHelper r3;
    const QDomElement root = parse(r3, QStringLiteral("<File>\n  <A>   </A>\n  <B>&#xd;&#xa;</B>\n"
                                                      "  <C/>\n  <D></D>\n  <E> <F>f</F> </E>\n</File>"));
    ASSERT_FALSE(root.isNull());
    // Blanks that are an element's whole content are its value, while those around child elements,
    // as in E, are dropped.
    EXPECT_EQ(TXMLHelper::ReadStringValue(root, QStringLiteral("A")), QStringLiteral("   "));
    EXPECT_EQ(TXMLHelper::ReadStringValue(root, QStringLiteral("B")), QStringLiteral("\r\n"));
    EXPECT_EQ(TXMLHelper::ReadStringValue(root, QStringLiteral("C")), QString());
    EXPECT_EQ(TXMLHelper::ReadStringValue(root, QStringLiteral("D")), QString());
    // E has no text of its own left, so its value is that of its child F.
    EXPECT_EQ(TXMLHelper::ReadStringValue(root, QStringLiteral("E")), QStringLiteral("f"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("E")).childNodes().size(), 1);
}

TEST(XMLHelper, ASignIsTakenOnlyAtTheStartOfANumber)
{
    struct Case {
        const char* text;
        int integer;
        double real;
    };
    // A second sign makes the text unreadable, as does a sign at the end. Hexadecimal is an
    // integer form only: "-$A" is -10 as an integer but 0 as a double.
    const Case cases[] = {
        {"+5", 5, 5.0},   {"-5", -5, -5.0}, {"+-5", 0, 0.0}, {"-+5", 0, 0.0},
        {"--5", 0, 0.0},  {"++5", 0, 0.0},  {"5-", 0, 0.0},  {"-$A", -10, 0.0},
        {"+-$A", 0, 0.0}, {"+-0x10", 0, 0.0},
    };
    for (const Case& c : cases) {
        TXMLFileHelper h;
        const QDomElement root = valueDoc(h, QString::fromLatin1(c.text));
        ASSERT_FALSE(root.isNull());
        EXPECT_EQ(TXMLHelper::ReadIntegerValue(root, QStringLiteral("V")), c.integer) << c.text;
        EXPECT_EQ(TXMLHelper::ReadDoubleValue(root, QStringLiteral("V")), c.real) << c.text;
        int v = 77;
        // A nonzero integer serves as the sign of success here, which holds only while no readable
        // text in the table means 0; a case such as "0" would need a column of its own.
        EXPECT_EQ(TXMLHelper::TryStrToInt(QString::fromLatin1(c.text), v), c.integer != 0) << c.text;
    }
}
