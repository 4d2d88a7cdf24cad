// The report engine without a device: template checks, the page model a
// template lays out into (positions, band order, repeated headers, page
// breaks, splits, cross tables) and the variables.

#include "platform/report/report.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reporttemplate.h"
#include "tests/support/logcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace zyl;

namespace {

// Every variable prints as "<name>", so a test finds an item by its text.
TReportValueChain echoChain()
{
    // Overwrites whatever value it is handed, so a template variable such as [axis] comes out as
    // <axis>. Page numbers are not taken from this handler: the layout test that uses this chain
    // still expects the footer to read "1 / 1".
    TReportValueChain c;
    c.add([](const QString& name, QVariant& v) { v = QStringLiteral("<%1>").arg(name); });
    return c;
}

// `datasets` holds the names a template may refer to; a band naming another one is refused at
// loading. A refusal becomes an exception carrying the loader's reason, so a mistyped template
// fails its test with that text instead of laying out an empty page.
TReportTemplate load(const char* json, const QStringList& datasets = {})
{
    TReportTemplate t;
    QString error;
    if (!LoadReportTemplate(QByteArray(json), datasets, t, &error))
        throw std::runtime_error(error.toStdString());
    return t;
}

// Items on `page` whose printed text is `text`.
QList<QRectF> placesOf(const TReportDocument& doc, int page, const QString& text)
{
    // Compares with the resolved text from doc.text(), not with the raw item text, so a footer can
    // be looked up as "1 / 3" although the item holds a marker for its page number. `page` counts
    // from 0 and must exist. With no match the list is empty, and callers that read value(0) then
    // get a null rectangle, which fails their comparison instead of crashing.
    QList<QRectF> out;
    for (const TReportItem& i : doc.pages[page].items)
        if (i.kind == TReportItemKind::Text && doc.text(page, i) == text)
            out.append(i.rect);
    return out;
}

// Positions are millimetres from the top left corner of the paper, so expected values include the
// 10 mm margin that template coordinates leave out. The 0.1 mm tolerance absorbs rounding but is
// far below any band height used here.
void expectRect(const QRectF& r, double x, double y, double w, double h)
{
    EXPECT_NEAR(r.left(), x, 0.1);
    EXPECT_NEAR(r.top(), y, 0.1);
    EXPECT_NEAR(r.width(), w, 0.1);
    EXPECT_NEAR(r.height(), h, 0.1);
}

// A listing: page header 20, one 10 mm row per dataset row, footer 10 with
// the page count. Printable height 277: (277 - 20 - 10) / 10 = 24 rows a page.
const char* kListing = R"({"name": "listing", "orientation": "portrait", "pages": [{"bands": [
  {"kind": "pageHeader", "height": 20, "objects": [{"type": "text", "at": [0, 0, 190, 20], "text": "[title]"}]},
  {"kind": "masterData", "height": 10, "dataset": "rows", "objects": [{"type": "text", "at": [0, 0, 190, 10], "text": "row [row]"}]},
  {"kind": "pageFooter", "height": 10, "objects": [{"type": "text", "at": [100, 0, 90, 10], "text": "[Page#] / [TotalPages#]"}]}
]}]})";

// A master block once, a header repeated on every page, series and points.
const char* kTable = R"({"name": "table", "orientation": "portrait", "pages": [{"bands": [
  {"kind": "pageHeader", "height": 5, "objects": [{"type": "text", "at": [0, 0, 97, 5], "text": "head"}]},
  {"kind": "masterData", "height": 41, "split": true, "objects": [{"type": "text", "at": [0, 0.1, 190, 12], "text": "TITLE"}]},
  {"kind": "header", "height": 21, "repeat": true, "objects": [{"type": "text", "at": [0, 0, 40, 11], "text": "COLUMNS"}]},
  {"kind": "detail", "height": 9, "dataset": "series", "objects": [{"type": "text", "at": [0, 0, 190, 9], "text": "series [s]"}]},
  {"kind": "subDetail", "height": 8, "dataset": "points", "objects": [{"type": "text", "at": [40, 0, 50, 8], "text": "point [s].[p]"}]},
  {"kind": "pageFooter", "height": 5, "objects": [{"type": "text", "at": [132, 0, 58, 5], "text": "[Page#] / [TotalPages#]"}]}
]}]})";

// Two nested datasets and a context that reads them. The context points at the chain, and the
// lambdas keep `this`, so an instance must stay where it was built and outlive the layout; a copy
// would still refer to the first one.
struct TableData {
    TReportDataset series{QStringLiteral("series")};
    TReportDataset points{QStringLiteral("points")};
    TReportValueChain chain;
    TReportContext ctx;

    // `nPoints` is the number of points for each series, not the total: TableData(3, 40) gives 3
    // captions and 120 points.
    TableData(int nSeries, int nPoints)
    {
        series.setCount(nSeries);
        // Both hooks share one handler, so the first series gets its points in the same way as
        // those after it. Past the last series the points are emptied, which keeps rows from being
        // printed for a series that does not exist.
        series.onFirst = series.onNext = [this, nPoints] { points.setCount(series.eof() ? 0 : nPoints); };
        // recNo() counts from 0 and the printed numbers from 1, so the first point of the first
        // series prints as "point 1.1". Names other than s and p leave the value as it came.
        chain.add([this](const QString& name, QVariant& v) {
            if (ReportNameIs(name, QLatin1StringView("s")))
                v = series.recNo() + 1;
            else if (ReportNameIs(name, QLatin1StringView("p")))
                v = points.recNo() + 1;
        });
        ctx.values = &chain;
        // The return type is spelled out because the branches return a TReportDataset* and a
        // nullptr, from which the compiler could not deduce one type. The datasets stay owned by
        // this struct.
        ctx.dataset = [this](const QString& n) -> TReportDataset* {
            if (n == series.name())
                return &series;
            if (n == points.name())
                return &points;
            return nullptr;
        };
    }
};

} // namespace

// Each case is a small template with one fault, together with a piece of the reason the loader
// must give. Besides the refusal itself, the test holds the loader to leaving its output argument
// alone, then loads a template that comes close to the same limits and must pass.
TEST(ReportTemplate, TheCheckerRefusesWhatCannotBeLaidOut)
{
    // `what` names the case in a failure message. `reason` is only a fragment of the expected
    // error, so the loader may add details such as the band concerned without breaking the test.
    struct Case {
        const char* what;
        const char* json;
        const char* reason;
    };
    // Two cases depend on sums. The object at 191 with width 10 ends at 201 mm, past the 190 mm
    // printable width of a portrait page; it names no orientation, and landscape's 277 mm would
    // have held it. The page object is measured from the margin but checked against the paper: 10
    // + 200 + 91 = 301 mm is more than the 297 mm of landscape A4.
    const Case cases[] = {
        {"unknown band kind",
         R"({"name": "t", "pages": [{"bands": [{"kind": "groupFooter", "height": 5}]}]})", "unknown band kind"},
        {"object below its band",
         R"({"name": "t", "pages": [{"bands": [{"kind": "pageHeader", "height": 5, "objects": [
            {"type": "text", "at": [0, 6, 10, 2], "text": "x"}]}]}]})", "outside its band"},
        {"object right of the printable width",
         R"({"name": "t", "pages": [{"bands": [{"kind": "masterData", "height": 5, "objects": [
            {"type": "text", "at": [191, 0, 10, 2], "text": "x"}]}]}]})", "outside its band"},
        {"object above its band",
         R"({"name": "t", "pages": [{"bands": [{"kind": "masterData", "height": 5, "objects": [
            {"type": "text", "at": [0, -1, 10, 2], "text": "x"}]}]}]})", "outside its band"},
        {"dataset nobody supplies",
         R"({"name": "t", "pages": [{"bands": [{"kind": "masterData", "height": 5, "dataset": "nowhere"}]}]})",
         "missing dataset"},
        {"detail without a dataset",
         R"({"name": "t", "pages": [{"bands": [{"kind": "detail", "height": 5}]}]})", "needs a dataset"},
        {"header without a data band",
         R"({"name": "t", "pages": [{"bands": [{"kind": "header", "height": 5}, {"kind": "pageFooter", "height": 5}]}]})",
         "needs a data band"},
        {"band without height",
         R"({"name": "t", "pages": [{"bands": [{"kind": "masterData", "height": 0}]}]})", "height"},
        {"unknown object type",
         R"({"name": "t", "pages": [{"bands": [{"kind": "masterData", "height": 5, "objects": [{"type": "chart", "at": [0,0,1,1]}]}]}]})",
         "unknown object type"},
        {"page object off the paper",
         R"({"name": "t", "orientation": "landscape", "pages": [{"bands": [], "objects": [
            {"type": "picture", "at": [200, 0, 91, 31]}]}]})", "outside the paper"},
        {"not JSON", "{\"name\": ", "not a template"},
    };
    for (const Case& c : cases) {
        TReportTemplate t;
        // A mark the loader must not disturb: if it filled the template while parsing and found
        // the fault later, the name would already read "t".
        t.name = QStringLiteral("untouched");
        QString error;
        // The checks do not stop the loop, so one run shows all the cases that fail. The one
        // dataset on offer is "known", which is what makes "nowhere" a missing one.
        EXPECT_FALSE(LoadReportTemplate(QByteArray(c.json), {QStringLiteral("known")}, t, &error)) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.what << ": " << error.toStdString();
        EXPECT_EQ(t.name, QStringLiteral("untouched")) << c.what;
    }
    // The same shapes that are sound load: a known dataset (any case), a
    // footer object reaching below its band, a logo above the printable area.
    EXPECT_NO_THROW(load(R"({"name": "t", "orientation": "landscape", "pages": [{"bands": [
        {"kind": "masterData", "height": 5, "dataset": "KNOWN"},
        {"kind": "pageFooter", "height": 6, "objects": [{"type": "text", "at": [233, 5, 44, 5], "text": "x"}]}],
        "objects": [{"type": "picture", "at": [186, -4.4, 91, 31]}]}]})",
                         {QStringLiteral("known")}));
}

// Checks absolute positions on a landscape page, whose printable area is 277 x 190 mm. Header 15,
// child 164 and footer 6 add up to 185 mm, so everything fits on one page with 5 mm left between
// the child and the footer.
TEST(ReportLayout, BandsGoWhereTheTemplatePutsThemInMillimetres)
{
    const TReportTemplate t = load(R"({"name": "t", "orientation": "landscape", "pages": [{"bands": [
        {"kind": "pageHeader", "height": 15, "objects": [{"type": "text", "at": [0, 6.3, 277, 8], "text": "[chartsubtitle]"}]},
        {"kind": "child", "height": 164, "objects": [{"type": "text", "at": [253, 158, 24, 6], "text": "[axis]"},
                                                     {"type": "line", "at": [233, 4, 39, 0]}]},
        {"kind": "pageFooter", "height": 6, "objects": [{"type": "text", "at": [233, 5, 44, 5], "text": "[Page#] / [TotalPages#]"}]}],
        "objects": [{"type": "picture", "name": "Logo", "at": [186, -4.4, 91, 31]}]}]})");
    // The context only points at the chain, so the chain has to live until the layout has run.
    const TReportValueChain chain = echoChain();
    TReportContext ctx;
    ctx.values = &chain;
    TReportDocument doc;
    // The checks below index page 0, so a failed layout or a different page count has to end the
    // test here.
    ASSERT_TRUE(LayoutReport(t, ctx, doc));
    ASSERT_EQ(doc.pageCount(), 1);
    const TReportPage& page = doc.pages[0];
    EXPECT_EQ(page.orientation, QPageLayout::Landscape);
    EXPECT_DOUBLE_EQ(page.paper.width(), 297);
    // Margins of 10 mm; the child right below the page header; the footer
    // at the bottom of the printable area (210 - 10 - 6).
    expectRect(placesOf(doc, 0, QStringLiteral("<chartsubtitle>")).value(0), 10, 16.3, 277, 8);
    // The child band starts at 10 + 15 = 25 mm, and the object lies 158 mm into it, hence 183 mm
    // from the top; to the right it is 10 + 253 = 263 mm.
    expectRect(placesOf(doc, 0, QStringLiteral("<axis>")).value(0), 263, 10 + 15 + 158, 24, 6);
    // The footer band covers 194 to 200 mm, and its object at 5 mm with height 5 reaches down to
    // 204 mm. That overhang into the margin is accepted for a footer, where another band would be
    // refused for it.
    expectRect(placesOf(doc, 0, QStringLiteral("1 / 1")).value(0), 243, 194 + 5, 44, 5);
    // The logo belongs to the page and not to a band, so its offset counts from the margin corner:
    // 10 + 186 = 196 and 10 - 4.4 = 5.6 mm, above the printable area.
    const auto logo = page.named(QStringLiteral("Logo"));
    ASSERT_EQ(logo.size(), 1);
    expectRect(logo[0]->rect, 196, 5.6, 91, 31);
    // Without this flag the loop would pass on a page that holds no line at all.
    bool line = false;
    for (const TReportItem& i : page.items)
        if (i.kind == TReportItemKind::Line) {
            // A horizontal line is a rectangle of height 0. It starts 4 mm into the child band: 10
            // + 15 + 4 = 29 mm.
            expectRect(i.rect, 243, 29, 39, 0);
            line = true;
        }
    EXPECT_TRUE(line);
}

// Rows have 267 mm a page between page header and footer. Page one loses 62 mm to title and column
// header and keeps 205; later pages lose 21 and keep 246. Three series with 120 points need 987
// mm, more than the 205 + 3 x 246 = 943 mm of four pages, so the run crosses several breaks.
TEST(ReportLayout, ATableLongerThanAPageRepeatsItsHeaderAndPrintsItsTitleOnce)
{
    // 3 series of 40 points: 3 x 9 + 120 x 8 mm of rows after a 41 + 21 mm start.
    TableData data(3, 40);
    TReportDocument doc;
    // Both dataset names have to be given to the loader, or it refuses the detail bands before any
    // layout takes place.
    ASSERT_TRUE(LayoutReport(load(kTable, {QStringLiteral("series"), QStringLiteral("points")}), data.ctx, doc));
    ASSERT_GE(doc.pageCount(), 4);
    int titles = 0, points = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        titles += int(placesOf(doc, p, QStringLiteral("TITLE")).size());
        // Every page: the page header on top, then the column header.
        const auto head = placesOf(doc, p, QStringLiteral("head"));
        const auto cols = placesOf(doc, p, QStringLiteral("COLUMNS"));
        // Asserted before indexing. Exactly one also rules out a header printed twice, once in its
        // own turn and once more as a repeat.
        ASSERT_EQ(head.size(), 1) << "page " << p + 1;
        ASSERT_EQ(cols.size(), 1) << "page " << p + 1;
        EXPECT_NEAR(head[0].top(), 10, 0.01);
        // On page one the column header comes after the 41 mm title block, at 56 mm. From page two
        // on there is no title, so it moves up to 15 mm, right under the page header.
        EXPECT_NEAR(cols[0].top(), p == 0 ? 10 + 5 + 41 : 10 + 5, 0.01) << "page " << p + 1;
        // Nothing of the body runs into the footer (bottom margin 10, footer 5).
        for (const TReportItem& i : doc.pages[p].items) {
            if (doc.text(p, i).startsWith(QLatin1String("point"))) {
                // 282 mm is the top of the footer. The tiny allowance is for rounding in sums of
                // many row heights, not for a row that really overlaps.
                EXPECT_LE(i.rect.bottom(), 297 - 10 - 5 + 1e-6);
            }
        }
        // The total is unknown while the first pages are being laid out, so finding "1 / n" on
        // page one shows that page numbers are resolved from the finished document.
        EXPECT_EQ(placesOf(doc, p, QStringLiteral("%1 / %2").arg(p + 1).arg(doc.pageCount())).size(), 1);
        for (const TReportItem& i : doc.pages[p].items)
            points += doc.text(p, i).startsWith(QLatin1String("point")) ? 1 : 0;
    }
    EXPECT_EQ(titles, 1);
    // 3 x 40: a row lost at a page break or printed on both sides of it would change this sum.
    EXPECT_EQ(points, 120);
    // Rows in order: series 1 first, its points, then series 2.
    const QStringList first = doc.texts(0);
    // texts() lists the resolved texts in the order they were laid out, so comparing indexes
    // compares print order.
    EXPECT_LT(first.indexOf(QStringLiteral("series 1")), first.indexOf(QStringLiteral("point 1.1")));
    EXPECT_LT(first.indexOf(QStringLiteral("point 1.1")), first.indexOf(QStringLiteral("point 1.2")));
    // The row after a page break stands right under the repeated header.
    const auto p2 = placesOf(doc, 1, doc.texts(1).value(2));
    // Index 2 on page two skips "head" and "COLUMNS" and gives the first row. Page one has 196 mm
    // left after the caption, enough for 24 points of 8 mm, so this row is still one of series 1.
    ASSERT_FALSE(p2.isEmpty());
    EXPECT_NEAR(p2[0].top(), 10 + 5 + 21, 0.01);
}

// After the 240 mm master 37 mm remain. Header, caption and first point need 21 + 9 + 8 = 38 mm,
// so they miss by one millimetre, although header and caption alone would fit. A header or caption
// must not be left at the foot of a page without the row it introduces.
TEST(ReportLayout, AHeaderAndADetailRowStayWithTheRowAfterThem)
{
    // Room for the master block and the header, not for a series caption and
    // its first point as well: header and caption both move on.
    const char* json = R"({"name": "t", "pages": [{"bands": [
        {"kind": "masterData", "height": 240},
        {"kind": "header", "height": 21, "repeat": true, "objects": [{"type": "text", "at": [0, 0, 40, 11], "text": "COLUMNS"}]},
        {"kind": "detail", "height": 9, "dataset": "series", "objects": [{"type": "text", "at": [0, 0, 190, 9], "text": "series [s]"}]},
        {"kind": "subDetail", "height": 8, "dataset": "points", "objects": [{"type": "text", "at": [40, 0, 50, 8], "text": "point [s].[p]"}]}
    ]}]})";
    TableData data(1, 2);
    TReportDocument doc;
    ASSERT_TRUE(LayoutReport(load(json, {QStringLiteral("series"), QStringLiteral("points")}), data.ctx, doc));
    ASSERT_EQ(doc.pageCount(), 2);
    // The 240 mm master has no objects, so page one carries no text; any text here would be a
    // header or caption left behind.
    EXPECT_TRUE(doc.texts(0).isEmpty());
    // The whole list is compared, so COLUMNS may stand there once only: a header that moved to the
    // new page must not also be repeated on top of it.
    EXPECT_EQ(doc.texts(1), (QStringList{QStringLiteral("COLUMNS"), QStringLiteral("series 1"),
                                         QStringLiteral("point 1.1"), QStringLiteral("point 1.2")}));
}

// After master, header and caption 47 mm remain, which hold five points of 8 mm and leave 7. The
// raw string needs its own delimiter because the continued text ends in a bracket followed by a
// quote, which would close a plain raw string early.
TEST(ReportLayout, ASeriesWhoseRowsRunOnSaysAgainWhoseTheyAre)
{
    // Room on the first page for five points of series 1; its other three
    // go on under the column header and the series caption marked as
    // continued. Series 2 starts on that page and prints as usual.
    const char* json = R"json({"name": "t", "pages": [{"bands": [
        {"kind": "masterData", "height": 200},
        {"kind": "header", "height": 21, "repeat": true, "objects": [{"type": "text", "at": [0, 0, 40, 11], "text": "COLUMNS"}]},
        {"kind": "detail", "height": 9, "dataset": "series", "repeat": true, "objects": [
          {"type": "text", "at": [0, 0, 190, 9], "text": "series [s]", "continued": "series [s] (more)"}]},
        {"kind": "subDetail", "height": 8, "dataset": "points", "objects": [{"type": "text", "at": [40, 0, 50, 8], "text": "point [s].[p]"}]}
    ]}]})json";
    TableData data(2, 8);
    TReportDocument doc;
    ASSERT_TRUE(LayoutReport(load(json, {QStringLiteral("series"), QStringLiteral("points")}), data.ctx, doc));
    ASSERT_EQ(doc.pageCount(), 2);
    // The dot keeps the caption "series 1" and the points of series 2 out of the count.
    EXPECT_EQ(doc.texts(0).filter(QStringLiteral("point 1.")).size(), 5);
    // The expected page is spelled out in full, which also checks what must be absent: no plain
    // "series 1" on this page, and no "(more)" behind series 2, whose caption appears here for the
    // first time.
    QStringList second{QStringLiteral("COLUMNS"), QStringLiteral("series 1 (more)")};
    for (int p = 6; p <= 8; ++p)
        second << QStringLiteral("point 1.%1").arg(p);
    second << QStringLiteral("series 2");
    for (int p = 1; p <= 8; ++p)
        second << QStringLiteral("point 2.%1").arg(p);
    EXPECT_EQ(doc.texts(1), second);
    const auto caption = placesOf(doc, 1, QStringLiteral("series 1 (more)"));
    ASSERT_EQ(caption.size(), 1);
    // The repeated caption takes real space: it stands under the 21 mm header at 31 mm and pushes
    // point 1.6 down by its own 9 mm, to 40 mm.
    expectRect(caption[0], 10, 10 + 21, 190, 9);
    expectRect(placesOf(doc, 1, QStringLiteral("point 1.6")).value(0), 50, 10 + 21 + 9, 50, 8);
}

// Lays out the same listing with different row counts around a page boundary, then joins a
// document to itself. In both situations the numbers in the footer must agree with the pages the
// document finally has.
TEST(ReportLayout, PageNumbersAreKnownOnlyWhenTheDocumentIsWhole)
{
    struct Case {
        int rows, pages;
    };
    // 24 rows fill a page exactly; one more starts a page.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{24, 1}, Case{25, 2}, Case{60, 3}}) {
        TReportDataset rows(QStringLiteral("rows"));
        rows.setCount(c.rows);
        TReportValueChain chain;
        // Captures the dataset by reference, so the row number is the one current when a band
        // prints, not the one at the time the handler was added.
        chain.add([&rows](const QString& name, QVariant& v) {
            if (ReportNameIs(name, QLatin1StringView("row")))
                v = rows.recNo();
        });
        TReportContext ctx;
        ctx.values = &chain;
        // Answers with the one dataset whatever name is asked for, which is enough for a template
        // that has a single data band.
        ctx.dataset = [&rows](const QString&) { return &rows; };
        TReportDocument doc;
        ASSERT_TRUE(LayoutReport(load(kListing, {QStringLiteral("rows")}), ctx, doc));
        // With no rows there is still one page, because header and footer print anyway. 60 rows
        // give 24 + 24 + 12, so three pages.
        ASSERT_EQ(doc.pageCount(), c.pages) << c.rows << " rows";
        for (int p = 0; p < c.pages; ++p)
            EXPECT_EQ(placesOf(doc, p, QStringLiteral("%1 / %2").arg(p + 1).arg(c.pages)).size(), 1);
        if (c.rows == 0) {
            // The empty first entry is the title: no handler answers [title], and its object is
            // still laid out with an empty text.
            EXPECT_EQ(doc.texts(0), (QStringList{QString(), QStringLiteral("1 / 1")})) << "header and footer only";
        }
        // Appended behind another document, the numbers count the whole.
        TReportDocument two = doc;
        // Appending joins pages that are already laid out, with no new layout. Their footers can
        // change only because the items keep a marker in place of a fixed number.
        two.append(doc);
        // Looks at the first page of the appended half and finds its footer by the marker in the
        // raw text. With 25 rows each half has two pages, so a footer that read "1 / 2" on its own
        // now reads "3 / 4".
        EXPECT_EQ(two.text(c.pages, *std::find_if(two.pages[c.pages].items.cbegin(), two.pages[c.pages].items.cend(),
                                                   [](const TReportItem& i) { return i.text.contains(kReportPageMarker); })),
                  QStringLiteral("%1 / %2").arg(c.pages + 1).arg(2 * c.pages));
    }
}

// One text object mixes all the situations: a variable one handler knows, one nobody knows, one
// two handlers answer, the built-in date and time, and a bracket that is not closed.
TEST(ReportLayout, VariablesComeFromTheLastHandlerThatKnowsThemAndUnknownOnesPrintEmpty)
{
    const TReportTemplate t = load(R"({"name": "t", "pages": [{"bands": [{"kind": "masterData", "height": 10, "objects": [
        {"type": "text", "at": [0, 0, 190, 5], "text": "a=[Machine] b=[nobody] c=[shared] [Date] [Time] [unclosed"}]}]}]})");
    TReportValueChain chain;
    chain.add([](const QString& name, QVariant& v) {
        // The template writes [Machine] and the handler compares with "machine": variable names
        // match without regard to case.
        if (ReportNameIs(name, QLatin1StringView("machine")))
            v = QStringLiteral("M1");
        if (ReportNameIs(name, QLatin1StringView("shared")))
            v = QStringLiteral("first");
    });
    // Runs after the first handler and overwrites its answer, so c prints "second". It leaves
    // Machine alone, and the earlier value M1 survives.
    chain.add([](const QString& name, QVariant& v) {
        if (ReportNameIs(name, QLatin1StringView("shared")))
            v = QStringLiteral("second");
    });
    chain.add([](const QString&, QVariant&) {}); // knows nothing, changes nothing
    TReportContext ctx;
    ctx.values = &chain;
    // A given time makes the expected text fixed; otherwise the result would depend on the clock.
    ctx.now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    TReportDocument doc;
    ASSERT_TRUE(LayoutReport(t, ctx, doc));
    // "[unclosed" has no closing bracket, so it is printed as it stands and not treated as an
    // unknown variable.
    EXPECT_EQ(doc.texts(0).value(0), QStringLiteral("a=M1 b= c=second %1 14:07:09 [unclosed")
                                          .arg(ReportDateText(ctx.now)));
    // Without any handler every variable is empty.
    TReportDocument bare;
    ctx.values = nullptr;
    ASSERT_TRUE(LayoutReport(t, ctx, bare));
    // Compares only up to the third variable; date and time follow it and are not the concern
    // here.
    EXPECT_TRUE(bare.texts(0).value(0).startsWith(QLatin1String("a= b= c= ")));
}

// A page has 277 mm, so 7 mm are left for the 41 mm band. The 5 mm object at its top fits into
// them; the one 20 mm down does not.
TEST(ReportLayout, ASplittableBandLeavesWhatDoesNotFitForTheNextPage)
{
    // 270 mm used; a 41 mm master that may split: its top object stays, the
    // lower one moves to the top of the next page.
    const char* json = R"({"name": "t", "pages": [{"bands": [
        {"kind": "masterData", "height": 270},
        {"kind": "masterData", "height": 41, "split": true, "objects": [
            {"type": "text", "at": [0, 0, 190, 5], "text": "upper"},
            {"type": "text", "at": [0, 20, 190, 5], "text": "lower"}]},
        {"kind": "masterData", "height": 10, "objects": [{"type": "text", "at": [0, 0, 10, 5], "text": "after"}]}
    ]}]})";
    TReportDocument doc;
    ASSERT_TRUE(LayoutReport(load(json), TReportContext(), doc));
    // Two pages, not three: the rest of the split band and the band after it share page two.
    ASSERT_EQ(doc.pageCount(), 2);
    expectRect(placesOf(doc, 0, QStringLiteral("upper")).value(0), 10, 280, 190, 5);
    // 7 of the band's 41 mm were used up on page one, so an object at 20 continues at 20 - 7 = 13
    // mm below the top margin.
    expectRect(placesOf(doc, 1, QStringLiteral("lower")).value(0), 10, 10 + 13, 190, 5);
    // The next band follows the unused rest of the split one: 41 - 7 = 34 mm below the margin.
    expectRect(placesOf(doc, 1, QStringLiteral("after")).value(0), 10, 10 + 34, 10, 5);
}

// The expected order is the first rows with columns 1-15, the same rows with columns 16-20, and
// then the next rows. A sixteenth column would need 286.8 mm, more than the 277 there are.
TEST(ReportLayout, ACrossTableGoesAcrossThenDownWithItsHeadersOnEveryBlock)
{
    // 20 columns do not fit one landscape width (11.6 + 15 x 17.2 = 269.6 of
    // 277), so each row block prints columns 1-15, then 16-20.
    const TReportTemplate t = load(R"({"name": "t", "orientation": "landscape", "pages": [{"bands": [
        {"kind": "pageHeader", "height": 5},
        {"kind": "masterData", "height": 36, "split": true, "objects": [
            {"type": "crossTable", "name": "TableCross", "at": [0, 0], "cell": [17.2, 5.8], "rowHeader": 11.6, "headerSize": 10}]},
        {"kind": "pageFooter", "height": 5, "objects": [{"type": "text", "at": [219, 0, 58, 5], "text": "[Page#]"}]}
    ]}]})");
    TReportContext ctx;
    // Counts the requests for data: the table is filled once and then cut into blocks, however
    // many pages it takes.
    int filled = 0;
    ctx.fillCrossTable = [&filled](const QString& name, TReportCrossTable& table) {
        ++filled;
        EXPECT_EQ(name, QStringLiteral("TableCross"));
        // The reversed order makes sure that the ascending rows found below come from the table's
        // own sorting. The keys are i * 10 and j * 2.5, while the cell text keeps the plain
        // indexes, so "3:4" would belong under the headers 30 and 10.
        for (int i = 40; i >= 1; --i) // rows arrive in descending order
            for (int j = 0; j < 20; ++j)
                if (!(i == 3 && j == 4)) // one cell without a value
                    table.add(i * 10, j * 2.5, QStringLiteral("%1:%2").arg(i).arg(j));
    };
    TReportDocument doc;
    ASSERT_TRUE(LayoutReport(t, ctx, doc));
    EXPECT_EQ(filled, 1);
    // The first block: the corner, 15 column headers, then row 10 first.
    const TReportPage& p1 = doc.pages[0];
    // Items are read by position up to index 17: the corner at 0, column headers at 1 to 15, the
    // first row header at 16 and its first value at 17.
    ASSERT_GT(p1.items.size(), 17);
    expectRect(p1.items[0].rect, 10, 15, 11.6, 5.8);
    EXPECT_EQ(p1.items[1].text, QStringLiteral("0"));
    EXPECT_EQ(p1.items[2].text, QStringLiteral("2.5"));
    // The fifteenth column header is 14 x 2.5 = 35, the last one that fits in this block.
    EXPECT_EQ(p1.items[15].text, QStringLiteral("35"));
    EXPECT_EQ(p1.items[16].text, QStringLiteral("10")); // row header: rows sorted ascending
    expectRect(p1.items[16].rect, 10, 15 + 5.8, 11.6, 5.8);
    EXPECT_EQ(p1.items[17].text, QStringLiteral("1:0"));
    // Values begin after the 11.6 mm row header, at 10 + 11.6 = 21.6 mm, and one cell height below
    // the column headers.
    expectRect(p1.items[17].rect, 21.6, 15 + 5.8, 17.2, 5.8);
    // Header cells are filled and bold, value cells are not filled. The counting below relies on
    // this to tell a corner from a missing value.
    EXPECT_TRUE(p1.items[16].fill.isValid());
    EXPECT_TRUE(p1.items[16].font.bold);
    EXPECT_FALSE(p1.items[17].fill.isValid());
    // Every value once, the missing one as an empty cell; every block under
    // a column header row.
    int values = 0, empty = 0, cornerCells = 0;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const TReportItem& i : doc.pages[p].items) {
            // Of all the texts in this report only cell values contain a colon; headers are plain
            // numbers.
            if (i.text.contains(QLatin1Char(':')))
                ++values;
            // The missing value still takes its cell, without text or fill, so the columns behind
            // it do not shift.
            if (i.text.isEmpty() && !i.fill.isValid())
                ++empty;
            if (i.text.isEmpty() && i.fill.isValid())
                ++cornerCells;
            // The footer lies below the limit checked next and has to be left out of it.
            if (i.text.contains(kReportPageMarker))
                continue; // the footer
            EXPECT_LE(i.rect.bottom(), 210 - 10 - 5 + 1e-6);
            EXPECT_LE(i.rect.right(), 297 - 10 + 1e-6);
        }
    // 800 cells less the one that was never added; a row or column repeated or dropped between
    // blocks would change the sum.
    EXPECT_EQ(values, 40 * 20 - 1);
    EXPECT_EQ(empty, 1);
    // Across then down: the block of columns 16-20 for the first rows comes
    // before any row of the second row block.
    int firstWideBlock = -1, secondRowBlock = -1;
    for (int p = 0; p < doc.pageCount() && (firstWideBlock < 0 || secondRowBlock < 0); ++p)
        for (const TReportItem& i : doc.pages[p].items) {
            // "1:15" is the sixteenth column of the first row, thus the first cell of the
            // right-hand column block.
            if (firstWideBlock < 0 && i.text == QStringLiteral("1:15"))
                firstWideBlock = p;
            // "40:0" lies in the last row, so it can only come after the right-hand block of the
            // first rows if the order is across, then down.
            if (secondRowBlock < 0 && i.text == QStringLiteral("40:0"))
                secondRowBlock = p;
        }
    EXPECT_LT(firstWideBlock, secondRowBlock);
    EXPECT_GE(cornerCells, 4); // two column blocks of at least two row blocks
}

// Between page header and footer 180 mm remain, and the repeated header takes 20 of them. The
// other 160 mm hold 27 lines of 5.8 mm, of which one is the column header row, so 60 rows need
// three pages.
TEST(ReportLayout, ARepeatedHeaderOverACrossTablePrintsItsContinuedTextsOnEveryLaterPage)
{
    // 60 rows of 5.8 mm run over three landscape pages; the header names the
    // table and its unit on each of them, the title marked as continued.
    const TReportTemplate t = load(R"json({"name": "t", "orientation": "landscape", "pages": [{"bands": [
        {"kind": "pageHeader", "height": 5},
        {"kind": "header", "height": 20, "repeat": true, "objects": [
            {"type": "text", "at": [0, 0, 277, 12], "text": "TABLE", "continued": "TABLE (more)"},
            {"type": "text", "at": [0, 14, 185, 5], "text": "units: [unit]"}]},
        {"kind": "masterData", "height": 36, "split": true, "objects": [
            {"type": "crossTable", "name": "TableCross", "at": [0, 0], "cell": [17.2, 5.8], "rowHeader": 11.6}]},
        {"kind": "pageFooter", "height": 5, "objects": [{"type": "text", "at": [219, 0, 58, 5], "text": "[Page#]"}]}
    ]}]})json");
    TReportValueChain chain;
    // Answers any variable with the same text, which will do because [unit] is the only one whose
    // value the test looks at.
    chain.add([](const QString&, QVariant& v) { v = QStringLiteral("mm"); });
    TReportContext ctx;
    ctx.values = &chain;
    ctx.fillCrossTable = [](const QString&, TReportCrossTable& table) {
        for (int i = 1; i <= 60; ++i)
            for (int j = 0; j < 5; ++j)
                table.add(i, j, QStringLiteral("%1:%2").arg(i).arg(j));
    };
    TReportDocument doc;
    ASSERT_TRUE(LayoutReport(t, ctx, doc));
    ASSERT_GE(doc.pageCount(), 3);
    for (int p = 0; p < doc.pageCount(); ++p) {
        SCOPED_TRACE(p + 1);
        // The first page prints "text", later ones "continued". The search is for the exact text,
        // so the plain title does not match the marked one.
        const auto title = placesOf(doc, p, p == 0 ? QStringLiteral("TABLE") : QStringLiteral("TABLE (more)"));
        ASSERT_EQ(title.size(), 1);
        EXPECT_NEAR(title[0].top(), 10 + 5, 0.01);
        // This object has no continued text, so it repeats unchanged on later pages.
        EXPECT_EQ(placesOf(doc, p, QStringLiteral("units: mm")).size(), 1);
        // The table's first row block starts under the header.
        for (const TReportItem& i : doc.pages[p].items) {
            // The unit line contains a colon as well and belongs to the header, so it must be kept
            // out of the check on the table's cells.
            if (i.text.contains(QLatin1Char(':')) && !i.text.startsWith(QLatin1String("units"))) {
                EXPECT_GE(i.rect.top(), 10 + 5 + 20 - 1e-6);
            }
        }
    }
    EXPECT_TRUE(placesOf(doc, 1, QStringLiteral("TABLE")).isEmpty());
}

// A caption with nothing to say leaves no framed grey box; with a text, or
// without the option, the box prints as the template draws it.
TEST(ReportLayout, AnEmptyTextMarkedToHidePrintsNothing)
{
    // `hide` is pasted into the JSON as a bare true or false, `value` is what the variable [norm]
    // yields, and `printed` says whether the box must appear.
    struct Case {
        const char* name;
        const char* hide;
        QString value;
        bool printed;
    };
    // Blanks count as nothing to say, so the second case hides the box too. The last case shows
    // that an empty text alone does not remove it; the option has to be set.
    const Case cases[] = {
        {"empty, hidden", "true", QString(), false},
        {"blank, hidden", "true", QStringLiteral("  "), false},
        {"with a text", "true", QStringLiteral("Standard: ISO 230-2"), true},
        {"empty, not hidden", "false", QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first piece is made a QByteArray so that + joins texts; the pieces around c.hide are
        // plain character pointers, which cannot be added to each other.
        const QByteArray json = QByteArray(R"({"name": "t", "pages": [{"bands": [
            {"kind": "masterData", "height": 20, "objects": [
              {"type": "text", "at": [0, 1, 190, 6], "text": "[norm]", "hideEmpty": )") + c.hide + R"(, "frame": "all", "fill": "grey"},
              {"type": "text", "at": [0, 7, 90, 7], "text": "Results", "frame": "all", "fill": "grey"}]}
        ]}]})";
        TReportTemplate tpl;
        QString error;
        ASSERT_TRUE(LoadReportTemplate(json, {}, tpl, &error)) << error.toStdString();
        TReportValueChain chain;
        chain.add([&c](const QString&, QVariant& v) { v = c.value; });
        TReportContext ctx;
        ctx.values = &chain;
        TReportDocument doc;
        ASSERT_TRUE(LayoutReport(tpl, ctx, doc));
        ASSERT_EQ(doc.pageCount(), 1);
        QList<const TReportItem*> boxes;
        // The box is found by its place, 10 + 1 = 11 mm, because an empty text gives nothing to
        // search for. The results caption has the same fill but starts at 17 mm. The pointers stay
        // valid as long as `doc` is not changed.
        for (const TReportItem& i : doc.pages[0].items)
            if (i.kind == TReportItemKind::Text && i.fill.isValid() && std::abs(i.rect.top() - 11) < 0.01)
                boxes << &i;
        EXPECT_EQ(boxes.size(), c.printed ? 1 : 0);
        if (c.printed) {
            // For the case that is empty but not hidden this compares with an empty text: the
            // framed box is there without words.
            EXPECT_EQ(boxes[0]->text, c.value);
            EXPECT_EQ(boxes[0]->frame, FrameAll);
        }
        // The results caption stays where it is.
        expectRect(placesOf(doc, 0, QStringLiteral("Results")).value(0), 10, 17, 90, 7);
    }
}

// Lets a layout fail in two ways, by an exception inside a handler and by a dataset the context
// does not supply, both times into a document that already has a page.
TEST(ReportLayout, AFailureLeavesTheDocumentAsItWasAndIsLogged)
{
    TReportDocument doc;
    // The page that was there before; a count of 1 after each failure shows that no half-finished
    // page was added and none was taken away.
    doc.pages.append(TReportPage());
    test::TLogCapture log;
    // A handler that throws.
    TReportValueChain chain;
    // The exception does not leave LayoutReport: it comes back as false, with the exception's text
    // as the error.
    chain.add([](const QString&, QVariant&) { throw std::runtime_error("store gone"); });
    TReportContext ctx;
    ctx.values = &chain;
    QString error;
    EXPECT_FALSE(LayoutReport(load(R"({"name": "t", "pages": [{"bands": [{"kind": "masterData", "height": 5,
        "objects": [{"type": "text", "at": [0, 0, 5, 5], "text": "[x]"}]}]}]})"), ctx, doc, &error));
    EXPECT_EQ(error, QStringLiteral("store gone"));
    EXPECT_EQ(doc.pageCount(), 1);
    // A dataset the program does not supply.
    EXPECT_FALSE(LayoutReport(load(kListing, {QStringLiteral("rows")}), TReportContext(), doc, &error));
    // The template itself loads, since the name "rows" was given to the loader. The lack shows
    // only at layout, where the empty context has no dataset to offer.
    EXPECT_TRUE(error.contains(QLatin1String("missing dataset")));
    EXPECT_EQ(doc.pageCount(), 1);
    // One warning for each of the two failures.
    EXPECT_EQ(log.warnings().filter(QStringLiteral("zyl.platform.report")).size(), 2);
}

// Follows one TReport through several preparations: its template and pictures stay with it from
// one to the next, while the argument of PrepareReport decides whether the prepared pages are
// replaced (true) or added to (false).
TEST(Report, PreparingAppendsOrClearsAndPicturesGoOnlyIntoPictureObjects)
{
    TReport r(QStringLiteral("r"));
    EXPECT_FALSE(r.PrepareReport()) << "no template";
    r.setTemplate(load(R"({"name": "t", "pages": [{"bands": [{"kind": "masterData", "height": 5, "objects": [
        {"type": "picture", "name": "Pic", "at": [0, 0, 50, 5]}, {"type": "text", "name": "Txt", "at": [60, 0, 5, 5]}]}]}]})"));
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    // A name is not enough: the object must exist and be a picture object, so the text object
    // "Txt" is refused just like an unknown name.
    EXPECT_FALSE(r.setPicture(QStringLiteral("Txt"), red));
    EXPECT_FALSE(r.setPicture(QStringLiteral("Nothing"), red));
    ASSERT_TRUE(r.setPicture(QStringLiteral("Pic"), red));
    int starts = 0;
    r.OnProgressStart = [&starts](TReport&) { ++starts; };
    ASSERT_TRUE(r.PrepareReport(true));
    ASSERT_TRUE(r.PrepareReport(false));
    // Once for each preparation, whether it clears or appends. The attempt without a template came
    // before the handler was set.
    EXPECT_EQ(starts, 2);
    ASSERT_EQ(r.prepared().pageCount(), 2);
    // The second page has the picture although it was set just once, before both preparations.
    EXPECT_EQ(r.prepared().pages[1].named(QStringLiteral("Pic")).value(0)->picture, red);
    // Takes effect with the next preparation. The object itself stays on the page and carries a
    // null picture.
    r.clearPictures();
    ASSERT_TRUE(r.PrepareReport(true));
    ASSERT_EQ(r.prepared().pageCount(), 1);
    EXPECT_TRUE(r.prepared().pages[0].named(QStringLiteral("Pic")).value(0)->picture.isNull());
}

TEST(Report, ADocumentMadeOfSeveralTemplatesPrintsOneTime)
{
    // A composite document lays its templates out one after another, each
    // a moment later than the one before; every page still prints the time
    // the document was begun. The clock is given, so the second template's
    // layout "happens" a second later.
    const char* stamp = R"({"name": "%1", "pages": [{"bands": [{"kind": "pageHeader", "height": 5, "objects": [
        {"type": "text", "at": [0, 0, 190, 5], "text": "%1 [Date] [Time]"}]}]}]})";
    TReport r(QStringLiteral("composite"));
    // Both places marked %1 are replaced, the template's name and the word in its text, so the
    // printed line tells which template a page came from. The temporary bytes live until load()
    // returns.
    r.setTemplate(load(QString::fromLatin1(stamp).arg(QStringLiteral("title")).toUtf8().constData()));
    const QDateTime begun(QDate(2026, 12, 16), QTime(6, 5, 11));
    r.now = begun;
    ASSERT_TRUE(r.PrepareReport(true));
    r.setTemplate(load(QString::fromLatin1(stamp).arg(QStringLiteral("table")).toUtf8().constData()));
    // Would print 06:05:12 if an appended template used its own time; the pages added next must
    // still show 06:05:11.
    r.now = begun.addSecs(1);
    ASSERT_TRUE(r.PrepareReport(false));
    ASSERT_TRUE(r.PrepareReport(false));
    ASSERT_EQ(r.prepared().pageCount(), 3);
    const QString at = QStringLiteral(" 2026-12-16 06:05:11");
    EXPECT_EQ(r.prepared().texts(0).value(0), QStringLiteral("title") + at);
    EXPECT_EQ(r.prepared().texts(1).value(0), QStringLiteral("table") + at);
    EXPECT_EQ(r.prepared().texts(2).value(0), QStringLiteral("table") + at);
    // The time is kept in the document itself, which is where appended pages can find it.
    EXPECT_EQ(r.prepared().printed, begun);

    // A new document takes its own time.
    ASSERT_TRUE(r.PrepareReport(true));
    // r.now still holds the later time, which counts now because a cleared document starts afresh.
    EXPECT_EQ(r.prepared().texts(0).value(0), QStringLiteral("table 2026-12-16 06:05:12"));
    // Without a given time, a new document reads the clock once for all its pages.
    r.now = QDateTime();
    ASSERT_TRUE(r.PrepareReport(true));
    // An invalid time makes the report read the clock. The value is kept so that the appended page
    // can be compared with it, even if a second passes in between.
    const QDateTime read = r.prepared().printed;
    ASSERT_TRUE(read.isValid());
    ASSERT_TRUE(r.PrepareReport(false));
    EXPECT_EQ(r.prepared().texts(1).value(0), r.prepared().texts(0).value(0));
    EXPECT_EQ(r.prepared().printed, read);
}
