/*
 * Checks how a newer release is found on a download page. The helpers build small HTML pages with
 * an attachment table, and CheckUpdatePage is given such a page, the software title and the
 * current version, and returns whether something newer exists and its link. Versions are compared
 * as single numbers, so Trim and Decode are tested first. The last test looks at the two steps in
 * between: CutAttachmentLines picks the useful lines of the table, and ParseVersionInfo turns them
 * into files.
 */
#include "core/updatecheck.h"

#include <gtest/gtest.h>

using namespace zyl;

namespace {

const QString kName = QStringLiteral("ZYL Software");
// Decodes to 20221001, the number a release has to exceed to be reported as new.
const QString kCurrent = QStringLiteral("2022.10.1");

// One attachment as the page writes it: link line, then caption line.
QString entry(const QString& title, const QString& url, const QString& caption)
{
    // Both texts go into one arg() call, which fills the places in a single pass. A '%' followed
    // by a digit inside a link is therefore not taken for another place.
    QString s = QStringLiteral("    <td><a href=\"%1\" class=\"attachment-link\" title=\"%2\">%2</a></td>\n")
                    .arg(url, title);
    // Tests for null, not for empty: an empty but non-null caption would still write a caption
    // line.
    if (!caption.isNull())
        s += QStringLiteral("    <span class=\"attachment-caption\">%1</span>\n").arg(caption);
    return s;
}

QString page(const QString& rows)
{
    // Start and end of the table stand on lines of their own, so rows may be empty and still give
    // a well-formed table.
    return QStringLiteral("<html><body>\n<table class=\"da-attachments-table\">\n") + rows
           + QStringLiteral("</table>\n</body></html>\n");
}

} // namespace

TEST(AppVersion, TrimKeepsDigitsAndInnerPoints)
{
    struct Case { const char* in; const char* out; };
    // Letters and spaces go, and so do points before the first digit. A text without digits ends
    // up empty.
    const Case cases[] = {
        {"2022.11.0 beta", "2022.11.0"},
        {"v. 2022.10.1", "2022.10.1"},  // the point after "v" leads and is dropped
        {"..2022.1", "2022.1"},
        {"beta", ""},
        {"", ""},
        {"2022.10.1.5", "2022.10.1.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TAppVersion::Trim(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(AppVersion, DecodeParts)
{
    struct Case { const char* in; qint64 out; };
    // The number is major x 10000 + minor x 100 + patch, so 2022.10.1 gives 20221001. Minor and
    // patch each have room for two digits. A missing or unreadable part counts as 0, but a text
    // without a point gives 0 as a whole. Decode does not trim: "x.10.1" keeps its empty major
    // part and gives 1001, where the trimmed "10.1" would give 100100.
    const Case cases[] = {
        {"2022.10.1", 2022 * 10000 + 10 * 100 + 1},
        {"2022.11.0", 2022 * 10000 + 11 * 100},
        {"2022.11", 2022 * 10000 + 11 * 100},
        {"2022.10.1.5", 2022 * 10000 + 10 * 100 + 0},  // a fourth part zeroes the patch
        {"2022", 0},
        {"", 0},
        {".5", 5 * 100},
        {"x.10.1", 10 * 100 + 1},
        // A major part beyond 32 bits reads as 0 instead of wrapping.
        {"99999999999.1.1", 101},
        {"214748.0.0", qint64(214748) * 10000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TAppVersion::Decode(QString::fromLatin1(c.in)), c.out) << c.in;
}

TEST(UpdatePage, ChoosesTheNewestOfThisSoftware)
{
    struct Case {
        const char* what;
        QString rows;
        bool isNew;
        const char* url;
    };
    const QString n = kName;
    const QString noCaption;  // null: no caption line
    // A later entry must be strictly greater to win. In the first row 2022.11.0 is 20221100 and
    // beats 20220903 before it and 20221002 after it, so position does not matter. 2022.10.1.5
    // decodes to 20221000, one below the current version, and is not offered.
    const Case cases[] = {
        {"newest of three wins",
         entry(n, "https://h/a-2022.9.3", "2022.9.3") + entry(n, "https://h/b-2022.11.0", "2022.11.0")
             + entry(n, "https://h/c-2022.10.2", "2022.10.2"),
         true, "https://h/b-2022.11.0"},
        {"beta caption counts", entry(n, "https://h/beta", "2022.11.0 beta"), true, "https://h/beta"},
        {"equal version gives nothing", entry(n, "https://h/same", "2022.10.1"), false, ""},
        {"older version gives nothing", entry(n, "https://h/old", "2022.9.9"), false, ""},
        {"link without caption never wins", entry(n, "https://h/nocap", noCaption), false, ""},
        {"link without caption before a newer one",
         entry(n, "https://h/nocap", noCaption) + entry(n, "https://h/new", "2022.10.2"), true,
         "https://h/new"},
        {"a fourth part zeroes the patch", entry(n, "https://h/four", "2022.10.1.5"), false, ""},
        {"equal number later does not replace",
         entry(n, "https://h/first", "2022.11.0") + entry(n, "https://h/second", "2022.11.0 final"), true,
         "https://h/first"},
        {"title ignores case", entry("zyl SOFTWARE", "https://h/case", "2022.12.0"), true, "https://h/case"},
        {"other software is ignored", entry("ZYL Viewer", "https://h/other", "2030.1.1"), false, ""},
        {"ampersand in link decoded", entry(n, "https://h/f?a=1&amp;b=2", "2023.1.0"), true,
         "https://h/f?a=1&b=2"},
    };
    for (const Case& c : cases) {
        const TUpdateChoice r = CheckUpdatePage(page(c.rows), kName, kCurrent);
        EXPECT_EQ(r.isNew, c.isNew) << c.what;
        // When nothing newer is found the link must be empty as well, so the rows without a winner
        // check both fields.
        EXPECT_EQ(r.url, QString::fromLatin1(c.url)) << c.what;
    }
}

TEST(UpdatePage, TableBounds)
{
    // Newer than the current version, so each "nothing" below is due to where the entry stands and
    // not to its number.
    const QString e = entry(kName, QStringLiteral("https://h/new"), QStringLiteral("2023.1.0"));
    // No table, or a table never closed: nothing.
    EXPECT_FALSE(CheckUpdatePage(e, kName, kCurrent).isNew);
    EXPECT_FALSE(CheckUpdatePage(QStringLiteral("<table class=\"da-attachments-table\">\n") + e, kName,
                                 kCurrent).isNew);
    // Lines outside the table are not read.
    EXPECT_FALSE(CheckUpdatePage(e + page(QString()), kName, kCurrent).isNew);
    // The last start before the first end counts.
    const QString twoStarts = QStringLiteral("<table class=\"da-attachments-table\">\n")
                              + entry(kName, QStringLiteral("https://h/outer"), QStringLiteral("2024.1.0"))
                              + page(e);
    // The entry after the first start is 2024.1.0, newer than the inner 2023.1.0. Reading from the
    // first start would return the outer link.
    EXPECT_EQ(CheckUpdatePage(twoStarts, kName, kCurrent).url, QStringLiteral("https://h/new"));
    // A caption on the closing line of the table is read; CRLF pages too.
    const QString lastLine =
        QStringLiteral("<table class=\"da-attachments-table\">\r\n"
                       "<a href=\"https://h/last\" class=\"attachment-link\" title=\"ZYL Software\">x</a>\r\n"
                       "<span class=\"attachment-caption\">2022.11.0</span></td></tr></table>\r\n");
    // The cut has to include the line that holds the closing tag, otherwise the link would be left
    // without its version and could not win.
    const TUpdateChoice r = CheckUpdatePage(lastLine, kName, kCurrent);
    EXPECT_TRUE(r.isNew);
    EXPECT_EQ(r.url, QStringLiteral("https://h/last"));
}

TEST(UpdatePage, ParseKeepsOnlyLinkAndCaptionLines)
{
    const QStringList kept = CutAttachmentLines(page(
        QStringLiteral("  <tr>\n") + entry(kName, QStringLiteral("https://h/a"), QStringLiteral("2022.11.0"))));
    // Of the table rows, the <tr> line is dropped and the link and caption lines stay. The size is
    // asserted because the next check indexes the list.
    ASSERT_EQ(kept.size(), 2);
    EXPECT_TRUE(kept[0].startsWith(QStringLiteral("<td><a href=")));  // trimmed
    // Two lines make one file: the link line supplies the address and the caption line after it
    // the version.
    const QList<TFile> files = ParseVersionInfo(kept, kName);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].url, QStringLiteral("https://h/a"));
    EXPECT_EQ(files[0].version, QStringLiteral("2022.11.0"));
}
