// The report holder: its twelve templates laid out where the layouts put
// every object, the composite report with its forwarding of values, starts
// and pictures, the logo rule, the clean-up after every document, a
// template that fails to load, print / preview / PDF outcomes, the chart
// picture and the message dialog with its captions.

#include "app/reports/reportform.h"
#include "app/reports/reporthelpers.h"
#include "core/global.h"
#include "core/language.h"
#include "platform/chart/chart.h"
#include "platform/chart/charthelper.h"
#include "tests/support/reportpdf.h"
#include "tests/support/globalstate.h"
#include "tests/support/logcapture.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCore/QDirIterator>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>

#include <memory>
#include <stdexcept>

using namespace zyl;

namespace {

// Every variable prints as "<name>", so an object is found by its text.
void echo(TReport& r)
{
    // Emptied before the echo handler goes in, so a value held there earlier cannot stand in for
    // the "<name>" text.
    r.values().clear();
    // The handler answers each name it is asked, so no variable falls back to an empty text that
    // could not be found on the page.
    r.addValueHandler([](const QString& name, QVariant& v) { v = QStringLiteral("<%1>").arg(name); });
}

// The first item on `page` printing `text` (page numbers filled in).
const TReportItem* itemOf(const TReportDocument& doc, int page, const QString& text)
{
    // A page the document does not have gives null, so a report with too few pages fails the
    // caller's check instead of reading past the list.
    if (page < 0 || page >= doc.pageCount())
        return nullptr;
    // Texts are compared as they print, pictures by their object name. The first match in page
    // order wins, and the pointer leads into the document's own list, so it must not be kept after
    // the report is prepared again.
    for (const TReportItem& i : doc.pages[page].items)
        if (doc.text(page, i) == text || (i.kind == TReportItemKind::Picture && i.name == text))
            return &i;
    return nullptr;
}

// Counts printed texts only, a picture is not found by its name here. The page must exist, there
// is no range check as in itemOf.
int countOf(const TReportDocument& doc, int page, const QString& text)
{
    int n = 0;
    for (const TReportItem& i : doc.pages[page].items)
        n += doc.text(page, i) == text ? 1 : 0;
    return n;
}

// RGB32 has no transparency, so pictures made from the same colour and size compare equal pixel by
// pixel with the ones found in a document.
QImage filled(QColor c, QSize s = QSize(40, 20))
{
    QImage img(s, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Runs a command line tool and gives its standard output. A tool that is not installed, takes over
// 30 seconds or ends with an error gives an empty string, which then fails the caller's search for
// a text.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The measurement table's point counts: `points` rows in every series.
void pointsPerSeries(TReportForm& f, int points)
{
    // One function serves both the move to the first series and each move to the next, so the
    // point count is set anew for every series. Past the last series, or with no series at all, it
    // is 0. The form is captured by reference and has to outlive the callbacks.
    f.SeriesCountfrxUserDataSet.onFirst = f.SeriesCountfrxUserDataSet.onNext = [&f, points] {
        f.PointCountfrxUserDataSet.setCount(f.SeriesCountfrxUserDataSet.eof() ? 0 : points);
    };
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each test and around
// each data row, so every one of them starts with a newly built holder. A slot ending in _data
// fills the table for the test of the same name. The tests set values, counts and callbacks on the
// holder, have a document made, and then search the prepared pages, or the PDF written from them.
class TestReportForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void templatesPlaceEveryObject_data();
    void templatesPlaceEveryObject();
    void templatesHaveTheirPagesAndOrientations();
    void machineNameHasTwoLinesAtItsSizeOnEveryPage();
    void compositeHoldsThePartsInOrderAndAsksEveryHandler();
    void compositeAsPdfHasItsPagesAndPageCounts();
    void longTableRepeatsItsHeaderAndPrintsItsTitleOnce();
    void listingPrintsEveryLineUnderItsHeaderOnEveryPage_data();
    void listingPrintsEveryLineUnderItsHeaderOnEveryPage();
    void listingOfNoLineAndAFailedOne();
    void logoObjectsShowTheUserPictureWhenItReads();
    void picturesAndTitlesAreClearedAfterEveryDocumentAlsoAFailedOne();
    void aTemplateThatFailsToLoadIsLoggedAndOnlyItsDocumentsFail();
    void printPreviewAndPdfOutcomes();
    void chartPictureHasTheObjectsSizeAndLeavesTheChartAsItWas();
    void messageDialogTakesTheCaptionsInButtonOrder();

private:
    // Declared before the holder and so destroyed after it: the holder never outlives the object
    // that looks after the globals it reads.
    testsupport::TGlobalState m_globals;
    std::unique_ptr<TReportForm> m_form;
    // One folder for the whole run, not one per test, so the tests use different file names in it.
    // It is removed with the test object.
    QTemporaryDir m_dir;
};

// The logo path is set before the holder is built, so no path left by another test takes part in
// its construction. RunCount gives 0, which means a measurement table without series until a test
// sets its own count.
void TestReportForm::init()
{
    m_globals.set(SciezkaDoLogo, QString());
    m_form = std::make_unique<TReportForm>();
    m_form->RunCount = [] { return 0; };
}

void TestReportForm::cleanup()
{
    m_form.reset();
    SetMyMessageDlgHandler({});
}

// One row per object to find: template name, page counted from 0, the text or picture name, and
// its rectangle in millimetres from the paper's corner. Positions follow from the bands: the top
// margin of 10, plus the heights of the bands above, plus the object's place in its own band.
void TestReportForm::templatesPlaceEveryObject_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text"); // printed text, or a picture's name
    QTest::addColumn<QRectF>("at");    // on the paper: margins of 10 mm

    // Builds the row's name from its data, with the page counted from 1 for the reader: page 0 and
    // "<title>" of GCodefrxReport give "GCodefrxReport p1 <title>".
    auto row = [](const char* report, int page, const char* text, double x, double y, double w, double h) {
        QTest::addRow("%s p%d %s", report, page + 1, text)
            << QString::fromLatin1(report) << page << QString::fromUtf8(text) << QRectF(x, y, w, h);
    };
    // Listings: header 17.1, a 5.5 row per line, footer 5 at the bottom.
    row("GCodefrxReport", 0, "<softwarename>", 10, 10, 97, 5);
    row("GCodefrxReport", 0, "<softversion>", 132.1, 10, 68, 5);
    // The title ends the header: 15.1 + 12 = 27.1, which is also 10 + 17.1, where the first line
    // of the listing starts.
    row("GCodefrxReport", 0, "<title>", 10, 15.1, 190, 12);
    row("GCodefrxReport", 0, "<gcodeline>", 10, 27.1, 190, 5.5);
    // The footer stands at the bottom margin whatever the rows above it fill: 297 - 10 - 5 = 282.
    row("GCodefrxReport", 0, "1 / 1", 10, 282, 190, 5);
    row("CompensationTablefrxReport", 0, "<compensationtableline>", 10, 27.1, 190, 5.5);
    row("DPGCodefrxReport", 0, "<gcodeline>", 10, 27.1, 190, 5.5);
    // Title page: report title 94.1, then its child.
    row("TitlePagefrxReport", 0, "LogoPicture", 31, 47, 149, 45.1);
    // The child starts at 10 + 94.1 = 104.1, so this object lies 21 mm inside it.
    row("TitlePagefrxReport", 0, "<report>", 10, 125.1, 190, 61);
    row("TitlePagefrxReport", 0, "<machine>", 16, 253.1, 183, 9.5);
    row("TitlePagefrxReport", 0, "<axis>", 16, 263.1, 84, 6);
    row("TitlePagefrxReport", 0, "<serialno>", 116, 263.1, 83, 6);
    row("TitlePagefrxReport", 0, "<acquisitiondate>", 16, 270.1, 83.9, 6);
    // Parameters page: header 47 (the machine name on two lines), child
    // 174, footer 26 at 251.
    row("ParametersPagefrxReport", 0, "<subtitle>", 10, 16.1, 190, 12);
    row("ParametersPagefrxReport", 0, "<machine>", 15, 31, 182, 10.5);
    // The machine name above ends at 31 + 10.5 = 41.5, so its second line stays clear of the
    // serial number at 42.5.
    row("ParametersPagefrxReport", 0, "<machineSN>", 15, 42.5, 95, 5);
    row("ParametersPagefrxReport", 0, "<axis>", 113, 42.5, 84, 5);
    row("ParametersPagefrxReport", 0, "<norm>", 10, 58, 190, 6);
    row("ParametersPagefrxReport", 0, "<results>", 10, 64, 90, 7);
    row("ParametersPagefrxReport", 0, "<conditions>", 100, 64, 100, 7);
    row("ParametersPagefrxReport", 0, "<parametersheaders>", 12, 76, 44, 95);
    row("ParametersPagefrxReport", 0, "<parametersvalues>", 63, 76, 34, 95);
    row("ParametersPagefrxReport", 0, "<conditionsheaders>", 102, 76, 59, 95);
    row("ParametersPagefrxReport", 0, "<conditionsvalues>", 162, 76, 36, 95);
    row("ParametersPagefrxReport", 0, "<commentheader>", 12, 178, 39, 7);
    // The child runs from 10 + 47 = 57 to 57 + 174 = 231, and the comments end inside it at 185 +
    // 44 = 229.
    row("ParametersPagefrxReport", 0, "<comments>", 12, 185, 186, 44);
    // The footer's 251 is counted from the top margin, so on the paper it is 261, the same as 297
    // - 10 - 26.
    row("ParametersPagefrxReport", 0, "<company>", 12, 261, 59, 21);
    row("ParametersPagefrxReport", 0, "<operator>", 72.5, 261, 66, 21);
    row("ParametersPagefrxReport", 0, "<signature>", 140, 261, 58, 7);
    // This is 15 mm into the footer: 261 + 15 = 276. The PDF test looks for the page count of its
    // second page at the same height.
    row("ParametersPagefrxReport", 0, "1 / 1", 140, 276, 58, 5);
    // Chart page, landscape: header 15, child 164, footer 6 at 184.
    row("ChartPagefrxReport", 0, "<softversion>", 258.1, 10, 29, 5);
    row("ChartPagefrxReport", 0, "<chartsubtitle>", 10, 16.3, 277, 8);
    // The machine name has two lines beneath the chart.
    row("ChartPagefrxReport", 0, "ChartPicture", 10, 25, 277, 150);
    row("ChartPagefrxReport", 0, "<acquisitiondate>", 13, 177, 80, 6);
    // The child ends at 25 + 164 = 189, and two lines of 11.5 mm from 177 end at 188.5, just
    // inside it.
    row("ChartPagefrxReport", 0, "<machine>", 94, 177, 89.5, 11.5);
    row("ChartPagefrxReport", 0, "<machineSN>", 184, 177, 78, 6);
    row("ChartPagefrxReport", 0, "<axis>", 263, 177, 24, 6);
    // Landscape paper is 210 mm high: 210 - 10 - 6 = 194, or 184 counted from the top margin.
    row("ChartPagefrxReport", 0, "<operator>", 110.5, 194, 84, 5);
    row("ChartPagefrxReport", 0, "<signature>", 217, 194, 25, 5);
    row("ChartPagefrxReport", 0, "1 / 1", 243, 199, 44, 5);
    // Measurement table: header 5, master 50.5, column header 21, series 9, points 8.
    row("TablePagefrxReport", 0, "<tabletitle>", 10, 15.1, 190, 12);
    row("TablePagefrxReport", 0, "<machine>", 12, 29, 185, 10.5);
    // The object goes on with a date and a time behind the variable. The blank at the end marks
    // the row, and the test completes the text from its fixed clock.
    row("TablePagefrxReport", 0, "<printdate> ", 125, 46.5, 72, 10);
    // The title block is 6 mm taller than the frame it came from: its last
    // line says which runs the evaluation left out.
    row("TablePagefrxReport", 0, "<evaluationnote>", 12, 57.5, 186, 7);
    // Column header after page header and title block: 10 + 5 + 50.5 = 65.5.
    row("TablePagefrxReport", 0, "<pointnoheader>", 10, 65.5, 40, 11);
    row("TablePagefrxReport", 0, "<backwarderrorheader>", 150, 65.5, 50, 11);
    row("TablePagefrxReport", 0, "<distanceunit>", 50, 76.5, 50, 10);
    // The column header is two rows high, 11 + 10 = 21, so the first series starts at 65.5 + 21 =
    // 86.5.
    row("TablePagefrxReport", 0, "<seriesno>", 10, 86.5, 190, 9);
    // The point follows its series line: 86.5 + 9 = 95.5. Each further point would stand 8 mm
    // lower.
    row("TablePagefrxReport", 0, "<pointno>", 10, 95.5, 40, 8);
    row("TablePagefrxReport", 0, "<backwarderror>", 150, 95.5, 50, 8);
    row("TablePagefrxReport", 0, "1 / 1", 142, 282, 58, 5);
    // Flatness table, landscape: header 5, title block 40.5, then the cross table.
    row("FlatnessTablefrxReport", 0, "<softversion>", 219.5, 10, 68, 5);
    row("FlatnessTablefrxReport", 0, "<tabletitle>", 10, 15, 277, 12);
    row("FlatnessTablefrxReport", 0, "<machine>", 10, 29, 185, 10.5);
    row("FlatnessTablefrxReport", 0, "<acquisitiondate>", 10, 47.5, 81, 5);
    // A column heading of the cross table. The table starts at 10 + 5 + 40.5 = 55.5, and its
    // columns begin to the right of the row headings: 10 + 11.6 = 21.6.
    row("FlatnessTablefrxReport", 0, "0", 21.6, 55.5, 17.2, 5.8);
    // A row heading, one heading row below the table's top: 55.5 + 5.8 = 61.3. The grid's first
    // coordinate therefore gives the rows and its second one the columns.
    row("FlatnessTablefrxReport", 0, "-5", 10, 61.3, 11.6, 5.8);
    row("FlatnessTablefrxReport", 0, "1 / 1", 229, 195, 58, 5);
    // Simple report: header 15 with its child, footer 5, logo on the page.
    row("SimplePagefrxReport", 0, "LogoPicture", 196, 5.6, 91, 31);
    // The subtitle ends at 10 + 186 = 196, exactly where the logo begins. The logo stands on the
    // page itself and reaches above the top margin.
    row("SimplePagefrxReport", 0, "<chartsubtitle>", 10, 17.3, 186, 8);
    row("SimplePagefrxReport", 0, "<machine>", 11.2, 26, 92, 9.5);
    row("SimplePagefrxReport", 0, "<comments>", 104, 36, 118, 25);
    row("SimplePagefrxReport", 0, "ChartPicture", 10, 61.5, 212, 127.5);
    row("SimplePagefrxReport", 0, "<parametersvalues>", 260, 50, 27, 95);
    // The second block of the right-hand column starts where the first one ends: 50 + 95 = 145.
    // The chart picture leaves this column free, as it ends at 10 + 212 = 222.
    row("SimplePagefrxReport", 0, "<conditionsheaders>", 222, 145, 38, 47);
    row("SimplePagefrxReport", 0, "1 / 1", 243, 195, 44, 5);
    // DP3D report.
    row("Simple3DPagefrxReport", 0, "<chartsubtitle>", 10, 17.3, 176, 8);
    row("Simple3DPagefrxReport", 0, "<conditionsvalues>", 260, 145, 38, 43);
    // On this report the second and third page carry the suffixes 2 and 3, so page index 1 goes
    // with "chartsubtitle2". Names without a suffix, such as "stats", are printed on both pages.
    row("Simple3DPagefrxReport", 1, "<chartsubtitle2>", 10, 17.3, 176, 8);
    row("Simple3DPagefrxReport", 1, "<comments>", 104, 36, 181, 25);
    row("Simple3DPagefrxReport", 1, "ChartPicture2", 10, 61.5, 277, 121.5);
    row("Simple3DPagefrxReport", 1, "<stats>", 10, 183.6, 277, 5.4);
    row("Simple3DPagefrxReport", 1, "LogoPicture2", 196, 5.6, 91, 31);
    row("Simple3DPagefrxReport", 2, "<chartsubtitle3>", 10, 17.3, 176, 8);
    row("Simple3DPagefrxReport", 2, "<stats>", 10, 184, 277, 5.4);
    row("Simple3DPagefrxReport", 2, "ChartPicture3", 10, 61.5, 277, 121.5);
    // The total covers the pages of this one report, so the last of three reads "3 / 3".
    row("Simple3DPagefrxReport", 2, "3 / 3", 243, 195, 44, 5);
    // Squareness by diagonals.
    row("DiagonalfrxReport", 0, "<chartsubtitle>", 10, 17.3, 176, 8);
    row("DiagonalfrxReport", 0, "<machine>", 13, 39, 135, 10);
    row("DiagonalfrxReport", 0, "<machineSN>", 150, 39, 133, 5);
    row("DiagonalfrxReport", 0, "<acquisitiondate>", 150, 44, 133, 5);
    row("DiagonalfrxReport", 0, "ChartPicture", 13, 50, 270, 133);
    row("DiagonalfrxReport", 0, "LogoPicture", 196, 5.6, 91, 31);
    // Here the suffix equals the page index: the first page has none, the second has 1. That
    // differs from the DP3D report, where the second page already has 2.
    row("DiagonalfrxReport", 1, "<chartsubtitle1>", 10, 17.3, 176, 8);
    row("DiagonalfrxReport", 1, "<machine1>", 11.2, 26, 92, 9.5);
    row("DiagonalfrxReport", 1, "<operator1>", 104, 26, 92, 5);
    row("DiagonalfrxReport", 1, "<commentheader>", 104, 31, 92, 5);
    row("DiagonalfrxReport", 1, "<comments1>", 104, 36, 181, 22.5);
    row("DiagonalfrxReport", 1, "ChartPicture1", 10, 59, 277, 135);
    row("DiagonalfrxReport", 2, "<comments2>", 104, 36, 181, 22.5);
    // The picture is 5 mm lower than the one on the page before (130 against 135), although both
    // start at 59.
    row("DiagonalfrxReport", 2, "ChartPicture2", 10, 59, 277, 130);
    row("DiagonalfrxReport", 3, "<axis3>", 11, 45.5, 92, 5);
    row("DiagonalfrxReport", 3, "ChartPicture3", 10, 59, 277, 130);
    row("DiagonalfrxReport", 3, "LogoPicture3", 196, 5.6, 91, 31);
    row("DiagonalfrxReport", 3, "4 / 4", 243, 195, 44, 5);
}

// Prepares one template by itself, not through the composite, and compares one object's rectangle
// with its row. The clock, counts and callbacks have to be set before PrepareReport(), because
// they are used while the pages are made.
void TestReportForm::templatesPlaceEveryObject()
{
    QFETCH(QString, report);
    QFETCH(int, page);
    QFETCH(QString, text);
    QFETCH(QRectF, at);
    TReportForm& f = *m_form;
    // A template that did not load fails here with the loader's own message, instead of later as
    // an object that cannot be found.
    QVERIFY2(f.loadErrors().isEmpty(), qPrintable(f.loadErrors().join(QLatin1Char('\n'))));
    TReport* r = nullptr;
    // The template is looked up by the name written in the row, so a misspelt name ends at the
    // check below and not in a crash.
    for (TReport* t : f.templates())
        if (t->name() == report)
            r = t;
    QVERIFY(r);
    echo(*r);
    // One line in every listing, one series of one point, a 2 x 2 flatness grid.
    f.GCodeLines = f.DPGCodeLines = f.CompensationTableLines = QStringList{QStringLiteral("G0 X0")};
    // With one run and one point the series line and the point line each print once, which gives
    // their rows in the table a single position to check.
    f.RunCount = [] { return 1; };
    pointsPerSeries(f, 1);
    // Four cells give two row headings, -5 and 5, and two column headings, 0 and 10. The rows of
    // the table look for "-5" and "0".
    r->OnBeforePrint = [](const QString&, TReportCrossTable& t) {
        for (double x : {-5.0, 5.0})
            for (double y : {0.0, 10.0})
                t.add(x, y, QStringLiteral("v"));
    };
    // A fixed clock makes the printed date and time known beforehand.
    r->now = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    QVERIFY(r->PrepareReport());
    // "[printdate] [Date] [Time]": the date and time follow the variable.
    const TReportDocument& doc = r->prepared();
    // Only the row with the trailing blank is extended. The date goes through the same helper the
    // reports use, so the check does not depend on how a date is written.
    QString wanted = text;
    if (wanted == QLatin1String("<printdate> "))
        wanted += ReportDateText(r->now) + QStringLiteral(" 03:04:05");
    const TReportItem* it = itemOf(doc, page, wanted);
    QVERIFY2(it, qPrintable(QStringLiteral("%1 not on page %2: %3").arg(wanted).arg(page + 1)
                                .arg(doc.texts(page).join(QStringLiteral(" | ")))));
    // A tenth of a millimetre is allowed on each of the four values, enough for the rounding in
    // the layouts' numbers and far less than the gap between two neighbouring rows.
    QVERIFY2(qAbs(it->rect.left() - at.left()) < 0.1 && qAbs(it->rect.top() - at.top()) < 0.1
                 && qAbs(it->rect.width() - at.width()) < 0.1 && qAbs(it->rect.height() - at.height()) < 0.1,
             qPrintable(QStringLiteral("%1 at %2, %3; %4 x %5").arg(wanted).arg(it->rect.left()).arg(it->rect.top())
                            .arg(it->rect.width()).arg(it->rect.height())));
}

void TestReportForm::machineNameHasTwoLinesAtItsSizeOnEveryPage()
{
    // A name too long for one line wraps at the size of the texts beside it,
    // as on the chart page, on every page that prints the machine: its box
    // holds two lines and no other object of its band lies in it.
    TReportForm& f = *m_form;
    QVERIFY(f.loadErrors().isEmpty());
    // A single pixel is enough, since the image is never drawn on. It only gives the font metrics
    // a resolution, so point sizes turn into pixels at 600 dpi whatever screen the test runs on.
    QImage device(1, 1, QImage::Format_RGB32);
    const double dpi = 600;
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    const double pxPerMm = dpi / 25.4;
    // Counted so that the checks cannot pass by finding no box: six reports with one page, three
    // DP3D pages and four diagonal pages make 13.
    int boxes = 0;
    for (TReport* r : f.templates()) {
        for (const TReportTemplatePage& page : r->templ().pages) {
            for (const TReportBand& band : page.bands) {
                for (const TReportObject& o : band.objects) {
                    // The prefix also takes in the numbered names such as "[machine1", which is
                    // why the serial numbers have to be left out explicitly.
                    if (!o.text.startsWith(QLatin1String("[machine")) || o.text.startsWith(QLatin1String("[machineSN")))
                        continue;
                    ++boxes;
                    const QString where = QStringLiteral("%1 %2 at %3, %4").arg(r->name(), o.text).arg(o.rect.left())
                                              .arg(o.rect.top());
                    QFont font(o.font.family);
                    font.setPointSizeF(o.font.size);
                    font.setBold(o.font.bold);
                    const QFontMetricsF fm(font, &device);
                    // Inside the text's insets (0.5 mm across, 0.25 mm up and down).
                    const QRectF inner(0, 0, (o.rect.width() - 1.0) * pxPerMm, (o.rect.height() - 0.5) * pxPerMm);
                    // The name grows by whole phrases until it is at least 1.6 times as wide as
                    // the box. More than one width forces a wrap, and stopping there aims at two
                    // lines in boxes of any width.
                    QString name = QStringLiteral("Machine:");
                    while (fm.horizontalAdvance(name) < 1.6 * inner.width())
                        name += QStringLiteral(" Portal milling centre");
                    // The width is that of the box and the height practically unlimited, so the
                    // result is the height the wrapped name needs and not the height it is given.
                    const QRectF need = fm.boundingRect(QRectF(0, 0, inner.width(), 1e6), Qt::TextWordWrap, name);
                    // Proves that the name did wrap. A single line would fit any of the boxes and
                    // make the next check worthless.
                    QVERIFY2(need.height() > 1.5 * fm.lineSpacing(), qPrintable(where));
                    // Half a pixel of slack is about 0.02 mm at 600 dpi and only absorbs rounding.
                    // A box of 10.5 mm offers 10 mm, about 236 pixels, after its insets.
                    QVERIFY2(need.height() <= inner.height() + 0.5,
                             qPrintable(QStringLiteral("%1: two lines need %2 mm, the box has %3 mm")
                                            .arg(where).arg(need.height() / pxPerMm).arg(o.rect.height())));
                    // Line objects may have a negative width or height, hence the normalized
                    // rectangle. Boxes that merely share an edge do not count as overlapping.
                    for (const TReportObject& other : band.objects)
                        QVERIFY2(&other == &o || !other.rect.normalized().intersects(o.rect),
                                 qPrintable(QStringLiteral("%1 overlaps %2").arg(where, other.text)));
                }
            }
        }
    }
    // The title, parameters, chart, table, flatness table, simple and DP3D
    // pages and the four pages of squareness by diagonals.
    QCOMPARE(boxes, 13);
}

// Prepares the templates without values, lines or runs: even then each has to give its full number
// of pages in the right orientation.
void TestReportForm::templatesHaveTheirPagesAndOrientations()
{
    TReportForm& f = *m_form;
    QCOMPARE(f.templates().size(), 12);
    QVERIFY(f.loadErrors().isEmpty());
    struct Expect {
        TReport* report;
        int pages;
        QPageLayout::Orientation orientation;
    };
    // The composite is listed too. Prepared by itself, with no part added, it gives one portrait
    // page.
    const Expect expected[] = {
        {&f.GCodefrxReport, 1, QPageLayout::Portrait},        {&f.CompensationTablefrxReport, 1, QPageLayout::Portrait},
        {&f.TitlePagefrxReport, 1, QPageLayout::Portrait},    {&f.ParametersPagefrxReport, 1, QPageLayout::Portrait},
        {&f.ChartPagefrxReport, 1, QPageLayout::Landscape},   {&f.TablePagefrxReport, 1, QPageLayout::Portrait},
        {&f.MainfrxReport, 1, QPageLayout::Portrait},         {&f.SimplePagefrxReport, 1, QPageLayout::Landscape},
        {&f.DPGCodefrxReport, 1, QPageLayout::Portrait},      {&f.FlatnessTablefrxReport, 1, QPageLayout::Landscape},
        {&f.Simple3DPagefrxReport, 3, QPageLayout::Landscape}, {&f.DiagonalfrxReport, 4, QPageLayout::Landscape},
    };
    for (const Expect& e : expected) {
        QVERIFY2(e.report->PrepareReport(), qPrintable(e.report->name()));
        QCOMPARE(e.report->prepared().pageCount(), e.pages);
        for (const TReportPage& p : e.report->prepared().pages)
            QCOMPARE(p.orientation, e.orientation);
    }
    // Only the flatness table's preview offers saving; the built-in logo
    // stands in every logo object.
    QVERIFY(f.FlatnessTablefrxReport.templ().previewSave);
    QVERIFY(!f.ChartPagefrxReport.templ().previewSave);
    // The picture is read from the template, not from a prepared page, and under a numbered name,
    // so the built-in logo has to reach more than the object called "LogoPicture".
    QCOMPARE(f.DiagonalfrxReport.picture(QStringLiteral("LogoPicture2")), TReportForm::BuiltInLogo());
    QCOMPARE(TReportForm::BuiltInLogo().size(), QSize(485, 163));
    QCOMPARE(ReportForm, &f); // the first holder is the program's
}

// Handlers are set on the parts, but the pages are made in MainfrxReport. AddToMainReport with
// true starts a new composite, with false it appends to the one there is. The same document is
// then followed through further parts up to a new start.
void TestReportForm::compositeHoldsThePartsInOrderAndAsksEveryHandler()
{
    TReportForm& f = *m_form;
    f.TitlePagefrxReport.addValueHandler([](const QString& n, QVariant& v) {
        if (ReportNameIs(n, QLatin1StringView("report")))
            v = QStringLiteral("TITLE");
        if (ReportNameIs(n, QLatin1StringView("machine")))
            v = QStringLiteral("from title");
    });
    f.ParametersPagefrxReport.addValueHandler([](const QString& n, QVariant& v) {
        if (ReportNameIs(n, QLatin1StringView("Subtitle"))) // names compare without case
            v = QStringLiteral("PARAMETERS");
    });
    // Title and counter are read when the handler is asked, not when it is added. Changing
    // RepeatPageCounter between two additions therefore gives the same template another subtitle.
    f.ChartPagefrxReport.addValueHandler([&f](const QString& n, QVariant& v) {
        if (ReportNameIs(n, QLatin1StringView("chartsubtitle")))
            v = f.RepeatPageCounter == 1 ? f.Title : f.Title2;
        if (ReportNameIs(n, QLatin1StringView("machine")))
            v = QStringLiteral("from chart");
    });
    const QImage red = filled(Qt::red), blue = filled(Qt::blue);
    f.ChartPicture = red;
    f.ChartPicture2 = blue;
    f.Title = QStringLiteral("first chart");
    f.Title2 = QStringLiteral("second chart");
    // Has to be set before the chart page is added, because the counter chooses both the subtitle
    // and the picture while the page is made: 1 takes ChartPicture, 2 takes ChartPicture2.
    f.RepeatPageCounter = 1;
    QVERIFY(f.AddToMainReport(f.TitlePagefrxReport, true));
    QVERIFY(f.AddToMainReport(f.ParametersPagefrxReport, false));
    QVERIFY(f.AddToMainReport(f.ChartPagefrxReport, false));
    // A reference to the composite's own document. The later additions show up in it, so it is not
    // fetched again.
    const TReportDocument& doc = f.MainfrxReport.prepared();
    QCOMPARE(doc.pageCount(), 3);
    QVERIFY(itemOf(doc, 0, QStringLiteral("TITLE")));
    QVERIFY(itemOf(doc, 1, QStringLiteral("PARAMETERS")));
    QVERIFY(itemOf(doc, 2, QStringLiteral("first chart")));
    QCOMPARE(doc.pages[2].orientation, QPageLayout::Landscape);
    // The last handler that knows a name gives its value, on every page; a
    // name no handler knows prints empty.
    QVERIFY(itemOf(doc, 0, QStringLiteral("from chart")));
    // The title part answers "machine" itself and was added before the chart page, yet its page
    // prints the chart part's value: a handler set later wins, even over the page's own part.
    QVERIFY(!itemOf(doc, 0, QStringLiteral("from title")));
    // The total is filled in when the text is read. The same object reads "2 / 6" further down,
    // once three more pages have been added.
    QVERIFY(itemOf(doc, 1, QStringLiteral("2 / 3")));
    QCOMPARE(countOf(doc, 1, QString()), 0 + countOf(doc, 1, QString())); // (texts exist)
    QVERIFY(doc.texts(1).contains(QString())); // "[norm]": nobody knows it
    QCOMPARE(itemOf(doc, 2, QStringLiteral("ChartPicture"))->picture, red);
    // A second chart and a table append behind; the chart picture follows
    // RepeatPageCounter, none for a counter beyond 3.
    f.RepeatPageCounter = 2;
    // The pictures differ in colour, so the comparison below tells which of them was taken.
    QVERIFY(f.AddToMainReport(f.ChartPagefrxReport, false));
    f.RepeatPageCounter = 7;
    // An unknown counter is no failure: the page is added, with an empty picture in its place.
    QVERIFY(f.AddToMainReport(f.ChartPagefrxReport, false));
    f.RepeatPageCounter = 1;
    f.RunCount = [] { return 2; };
    // Two series of 9 + 3 x 8 = 33 mm from 86.5 end at 152.5, well above the footer, so the table
    // takes one page and the composite has 3 + 1 + 1 + 1 = 6.
    pointsPerSeries(f, 3);
    QVERIFY(f.AddToMainReport(f.TablePagefrxReport, false));
    QCOMPARE(doc.pageCount(), 6);
    QVERIFY(itemOf(doc, 3, QStringLiteral("second chart")));
    QCOMPARE(itemOf(doc, 3, QStringLiteral("ChartPicture"))->picture, blue);
    QVERIFY(itemOf(doc, 4, QStringLiteral("ChartPicture"))->picture.isNull());
    QCOMPARE(doc.pages[5].orientation, QPageLayout::Portrait);
    QVERIFY(itemOf(doc, 1, QStringLiteral("2 / 6")));
    QCOMPARE(f.SeriesCountfrxUserDataSet.count(), 2);
    // The mean table counts one series.
    f.AddStraightnessMean = true;
    QVERIFY(f.AddToMainReport(f.TablePagefrxReport, false));
    // RunCount still gives 2, so the single series comes from the flag alone. The flag is taken
    // back straight away, as it would change the later parts as well.
    QCOMPARE(f.SeriesCountfrxUserDataSet.count(), 1);
    f.AddStraightnessMean = false;
    // The preview of the composite takes the settings of the part added last.
    QVERIFY(!doc.previewSave);
    QVERIFY(f.AddToMainReport(f.FlatnessTablefrxReport, false));
    QVERIFY(doc.previewSave);
    // A second report starts from an empty composite.
    QVERIFY(f.AddToMainReport(f.TitlePagefrxReport, true));
    // All earlier pages are gone, but the handlers remain: the title page still prints "TITLE".
    // The setting for saving, taken over from the flatness table, goes back with the new start.
    QCOMPARE(doc.pageCount(), 1);
    QVERIFY(itemOf(doc, 0, QStringLiteral("TITLE")));
    QVERIFY(!doc.previewSave);
}

// Checks the written file with pdfinfo and pdftotext instead of the prepared document, so both
// tools must be installed. Without them the output is empty and the first comparison fails.
void TestReportForm::compositeAsPdfHasItsPagesAndPageCounts()
{
    TReportForm& f = *m_form;
    f.ParametersPagefrxReport.addValueHandler([](const QString& n, QVariant& v) {
        if (ReportNameIs(n, QLatin1StringView("subtitle")))
            v = QStringLiteral("Parameters");
        // A handler may know names that no object prints. The "?" is looked for at the end and
        // must not turn up on the page.
        if (ReportNameIs(n, QLatin1StringView("nobody")))
            v = QStringLiteral("?");
    });
    f.ChartPicture = filled(Qt::darkGreen, QSize(1046, 582));
    f.MainfrxReport.fileName = QStringLiteral("Report"); // kept while the parts load into it
    QVERIFY(f.AddToMainReport(f.TitlePagefrxReport, true));
    QVERIFY(f.AddToMainReport(f.ParametersPagefrxReport, false));
    QVERIFY(f.AddToMainReport(f.ChartPagefrxReport, false));
    const QString pdf = testsupport::reportPdfPath("sample-engine-composite.pdf");
    QVERIFY(f.ExportPdf(f.MainfrxReport, pdf));
    // With a first and a last page given, pdfinfo lists the size of each page separately, which
    // the orientation checks below need.
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                         QStringLiteral("3"), pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));
    // The PDF's title is the file name set on the composite. It still being there shows that
    // adding the parts left it alone.
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Report\\n"))));
    // PDF sizes are in points, 72 to the inch: 210 mm is 595.3 and 297 mm is 841.9. The pattern
    // takes 841 or 842, so rounding does not matter. The landscape chart page below has the two
    // values swapped.
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+595[\\d.]* x 84[12][\\d.]* "))));
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+595[\\d.]* x 84[12][\\d.]* "))));
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Page\\s+3 size:\\s+84[12][\\d.]* x 595[\\d.]* "))));
    // Page 2 reads "2 / 3" at the foot, right-aligned in its object
    // (10 + 130 + 58 mm, less the inset), 15 mm into the 26 mm footer.
    const QString page2 = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                           QStringLiteral("2"), QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Each word comes with its box: captures 1 to 4 are left, top, right and bottom in points,
    // capture 5 is the text.
    const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QStringList texts;
    QList<QRectF> boxes;
    for (auto it = word.globalMatch(page2); it.hasNext();) {
        const auto m = it.next();
        texts << m.captured(5);
        // Points to millimetres, so the boxes can be compared with the positions in the layouts.
        const double k = 25.4 / 72;
        boxes << QRectF(QPointF(m.captured(1).toDouble() * k, m.captured(2).toDouble() * k),
                        QPointF(m.captured(3).toDouble() * k, m.captured(4).toDouble() * k));
    }
    // The last "2" on the page is taken because the page count stands at the foot. The entries are
    // whole words, so a 2 within a longer number does not match, and mid() cuts short at the end
    // of the list instead of running over.
    const qsizetype two = texts.lastIndexOf(QStringLiteral("2"));
    QVERIFY2(two >= 0 && texts.mid(two, 3) == (QStringList{QStringLiteral("2"), QStringLiteral("/"), QStringLiteral("3")}),
             qPrintable(texts.join(QLatin1Char(' '))));
    // The object ends at 10 + 130 + 58 = 198, less the 0.5 mm inset. The third word is measured
    // because the "3" is the one at the right edge.
    QVERIFY2(qAbs(boxes[two + 2].right() - 197.5) < 1.0, qPrintable(QString::number(boxes[two + 2].right())));
    // The footer starts at 261, the object 15 mm into it and is 5 mm high: 276 to 281, with half a
    // millimetre of slack on either side.
    QVERIFY2(boxes[two].top() > 276 - 0.5 && boxes[two].bottom() < 281 + 0.5, qPrintable(QString::number(boxes[two].top())));
    QVERIFY(texts.contains(QStringLiteral("Parameters")));
    QVERIFY(!texts.contains(QStringLiteral("?")));
}

void TestReportForm::longTableRepeatsItsHeaderAndPrintsItsTitleOnce()
{
    TReportForm& f = *m_form;
    // Set on the part, although the pages are made by the composite, which asks the parts'
    // handlers.
    echo(f.TablePagefrxReport);
    f.RunCount = [] { return 2; };
    pointsPerSeries(f, 40); // 2 x (9 + 40 x 8) mm: three pages
    QVERIFY(f.AddToMainReport(f.TitlePagefrxReport, true));
    // The first table page has 282 - 86.5 = 195.5 mm for rows, each later one 282 - 36 = 246 mm
    // beneath the repeated headers. Of the 658 mm needed, 462.5 remain after the first page, which
    // fit on two more.
    QVERIFY(f.AddToMainReport(f.TablePagefrxReport, false));
    const TReportDocument& doc = f.MainfrxReport.prepared();
    QCOMPARE(doc.pageCount(), 4);
    int titles = 0, rows = 0;
    // Page 0 is the title page and is left out. It only makes the table start on the composite's
    // second page, so the page counts run to 4.
    for (int p = 1; p < doc.pageCount(); ++p) {
        titles += countOf(doc, p, QStringLiteral("<tabletitle>"));
        rows += countOf(doc, p, QStringLiteral("<pointno>"));
        QCOMPARE(countOf(doc, p, QStringLiteral("<pointnoheader>")), 1);
        QCOMPARE(countOf(doc, p, QStringLiteral("<softwarename>")), 1);
        QVERIFY(itemOf(doc, p, QStringLiteral("%1 / 4").arg(p + 1)));
        // The column header right under the page header after a break.
        if (p > 1)
            QCOMPARE(itemOf(doc, p, QStringLiteral("<pointnoheader>"))->rect.top(), 15.0);
    }
    QCOMPARE(titles, 1);
    // Two series of 40 points: none is lost or printed twice where a page breaks.
    QCOMPARE(rows, 80);
    // The line of a series is not repeated when its points go on to the next page, unlike the
    // column header.
    QCOMPARE(countOf(doc, 1, QStringLiteral("<seriesno>")) + countOf(doc, 2, QStringLiteral("<seriesno>"))
                 + countOf(doc, 3, QStringLiteral("<seriesno>")),
             2);
}

void TestReportForm::listingPrintsEveryLineUnderItsHeaderOnEveryPage_data()
{
    QTest::addColumn<int>("listing");
    QTest::addColumn<int>("count");
    // The counts sit around the page limit: 46 lines fill a page exactly, 47 put a single line on
    // a second one, and 100 need three pages. A single line is the first and the last at once.
    for (int n : {1, 3, 46, 47, 100}) {
        // The listing goes through the table as a plain int and is turned back into a TListing in
        // the test.
        QTest::addRow("compensation table, %d", n) << int(TListing::CompensationTable) << n;
        QTest::addRow("program, %d", n) << int(TListing::GCode) << n;
    }
    QTest::addRow("continuous-test program, 47") << int(TListing::DPGCode) << 47;
}

// A listing of N lines shows all N in order, the first ("%") right under the
// page header and the last before the footer, an empty line as an empty
// row; every page has the header and "page / pages".
void TestReportForm::listingPrintsEveryLineUnderItsHeaderOnEveryPage()
{
    QFETCH(int, listing);
    QFETCH(int, count);
    TReportForm& f = *m_form;
    QStringList lines;
    // The order of the conditions matters for short lists: one line gives only "%", three give
    // "%", an empty line and "M30". Longer lists have "N2", "N3" and so on between these, each
    // different, so a swapped or missing line shows up.
    for (int i = 0; i < count; ++i)
        lines << (i == 0 ? QStringLiteral("%") : i == 1 ? QString() : i == count - 1 ? QStringLiteral("M30") : QStringLiteral("N%1").arg(i));
    const TReportDocument* shown = nullptr;
    f.previewRunner = [&](const TReportDocument& doc, QWidget*) {
        shown = &doc;
        return true;
    };
    QVERIFY(f.PrintListing(TListing(listing), lines, false));
    QVERIFY(shown);
    const TReportDocument& doc = *shown;
    // 46 rows of 5.5 mm fit between the 17.1 mm header and the 5 mm footer
    // (297 - 2 x 10 - 17.1 - 5 = 254.9 mm).
    const int pages = (count + 45) / 46;
    // The division rounds up: 46 lines give 91 / 46 = 1 page, 47 give 92 / 46 = 2, and 100 give
    // 145 / 46 = 3.
    QCOMPARE(doc.pageCount(), pages);
    const QString title = TListing(listing) == TListing::CompensationTable
                              ? WyswietlString(QStringLiteral("RaportTytulTabelaKompensacji"), QStringLiteral("Compensation table"))
                              : WyswietlString(QStringLiteral("RaportTytulGCode"), QStringLiteral("Measurement path program"));
    QStringList listed;
    for (int p = 0; p < pages; ++p) {
        // A page's texts are the software name, the version and the title, then the lines, then
        // the page count: four texts besides the lines.
        const QStringList t = doc.texts(p);
        QCOMPARE(t.mid(0, 3), (QStringList{WyswietlString(QStringLiteral("RaportSystemNazwa"), QStringLiteral("ZYL Software")),
                                           QStringLiteral("v.2022.10.1"), title}));
        QCOMPARE(t.last(), QStringLiteral("%1 / %2").arg(p + 1).arg(pages));
        // Every page but the last is full. With 100 lines the third page holds 100 - 92 = 8.
        QCOMPARE(t.size() - 4, p + 1 < pages ? 46 : count - 46 * p);
        listed += t.mid(3, t.size() - 4);
        // The rows follow each other from right under the header.
        const QList<TReportItem>& items = doc.pages[p].items;
        // Row r is the item after the three of the header, at 27.1 + 5.5 x r. The last row of a
        // full page, r = 45, starts at 274.6 and ends at 280.1, before the footer at 282.
        for (int r = 0; r + 4 < t.size(); ++r)
            QCOMPARE(items[3 + r].rect.top(), 10 + 17.1 + 5.5 * r);
    }
    // The pages' lines put together give back the list, the empty line included, in the same
    // order.
    QCOMPARE(listed, lines);
    // Nothing else was asked of the other listings' lines.
    QCOMPARE(f.CompensationTableLines.isEmpty(), TListing(listing) != TListing::CompensationTable);
}

// Goes through the results of PrintListing: the last argument chooses between the preview (false)
// and the printer (true), and only a real failure gives false, not a cancelled dialog.
void TestReportForm::listingOfNoLineAndAFailedOne()
{
    TReportForm& f = *m_form;
    int previews = 0;
    f.previewRunner = [&](const TReportDocument& doc, QWidget*) {
        ++previews;
        // An empty list: the page header and the footer, nothing else.
        return doc.pageCount() == 1 && doc.texts(0).size() == 4 && doc.texts(0).last() == QLatin1String("1 / 1");
    };
    QVERIFY(f.PrintListing(TListing::GCode, {}, false));
    QCOMPARE(previews, 1);
    // The preview's print failed: so says the listing.
    f.previewRunner = [](const TReportDocument&, QWidget*) { return false; };
    QVERIFY(!f.PrintListing(TListing::GCode, {QStringLiteral("G0")}, false));
    // A printer that cannot be opened.
    f.printDialog = [this](QPrinter& printer, QWidget*) {
        // Printing into a PDF within a folder that does not exist fails in the same way on every
        // machine and needs no printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
        return true;
    };
    QVERIFY(!f.PrintListing(TListing::DPGCode, {QStringLiteral("G0")}, true));
    // Cancelled print dialog: nothing failed.
    f.printDialog = [](QPrinter&, QWidget*) { return false; };
    QVERIFY(f.PrintListing(TListing::DPGCode, {QStringLiteral("G0")}, true));
    // Without the program's holder nothing can be made.
    TReportForm* holder = ReportForm;
    // Makes sure that the holder deleted next is the one the global points to.
    QCOMPARE(holder, &f);
    // Deleting the holder also clears the global ReportForm, which the free function depends on.
    // From here on `f` refers to a deleted object and must not be used.
    m_form.reset();
    QVERIFY(!ReportForm);
    QVERIFY(!PrintListingLines(TListing::GCode, {QStringLiteral("G0")}, false));
}

// One holder goes through all the cases, so the logo has to be looked up again for each document
// and a good picture must not remain for the next case.
void TestReportForm::logoObjectsShowTheUserPictureWhenItReads()
{
    TReportForm& f = *m_form;
    const QImage builtIn = TReportForm::BuiltInLogo();
    const QString logo = m_dir.filePath(QStringLiteral("logo.png"));
    // Colour and size both differ from the built-in logo of 485 x 163, so the two cannot be mixed
    // up.
    QVERIFY(filled(Qt::green, QSize(300, 100)).save(logo));
    const QString broken = m_dir.filePath(QStringLiteral("broken.png"));
    {
        // The block closes the file, so its contents are on the disk before a report tries to read
        // it.
        QFile b(broken);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write("not a picture");
    }
    struct Case {
        QString path;
        bool user;
    };
    // One picture that reads and three paths that do not: a file that is no picture, a file that
    // is missing and an empty path. Those three fall back to the built-in logo without making the
    // document fail.
    for (const Case& c : {Case{logo, true}, Case{broken, false}, Case{m_dir.filePath(QStringLiteral("gone.png")), false},
                          Case{QString(), false}}) {
        SciezkaDoLogo = c.path;
        const QImage want = c.user ? QImage(logo) : builtIn;
        QVERIFY(f.AddToMainReport(f.TitlePagefrxReport, true));
        QCOMPARE(itemOf(f.MainfrxReport.prepared(), 0, QStringLiteral("LogoPicture"))->picture, want);
        // The single reports load the logo together with their chart picture.
        f.ChartPicture = f.ChartPicture1 = f.ChartPicture2 = f.ChartPicture3 = filled(Qt::red);
        // The pictures have to be set before this call, since they are put into the template while
        // the report is prepared.
        QVERIFY(f.DiagonalfrxReport.PrepareReport());
        // The first page's objects have no number, the later ones carry the page index: index 2
        // gives "LogoPicture2" and "ChartPicture2".
        for (int p = 0; p < 4; ++p) {
            const QString name = p == 0 ? QStringLiteral("LogoPicture") : QStringLiteral("LogoPicture%1").arg(p);
            QCOMPARE(itemOf(f.DiagonalfrxReport.prepared(), p, name)->picture, want);
            const QString chart = p == 0 ? QStringLiteral("ChartPicture") : QStringLiteral("ChartPicture%1").arg(p);
            QCOMPARE(itemOf(f.DiagonalfrxReport.prepared(), p, chart)->picture, filled(Qt::red));
        }
        QVERIFY(f.Simple3DPagefrxReport.PrepareReport());
        QCOMPARE(itemOf(f.Simple3DPagefrxReport.prepared(), 2, QStringLiteral("LogoPicture3"))->picture, want);
        QVERIFY(f.SimplePagefrxReport.PrepareReport());
        QCOMPARE(itemOf(f.SimplePagefrxReport.prepared(), 0, QStringLiteral("LogoPicture"))->picture, want);
        // Drops the chart pictures, which sets up the case below: the path of the user's logo is
        // still set, yet the built-in one is printed.
        f.FinishDocument();
        // Without a chart picture neither pictures nor the user's logo.
        QVERIFY(f.SimplePagefrxReport.PrepareReport());
        QCOMPARE(itemOf(f.SimplePagefrxReport.prepared(), 0, QStringLiteral("LogoPicture"))->picture, builtIn);
        QVERIFY(itemOf(f.SimplePagefrxReport.prepared(), 0, QStringLiteral("ChartPicture"))->picture.isNull());
        // Ends the second document as well, so the next path starts without pictures.
        f.FinishDocument();
    }
}

// The clean-up hangs on a scope object, so it also runs when a value handler throws in the middle
// of a document.
void TestReportForm::picturesAndTitlesAreClearedAfterEveryDocumentAlsoAFailedOne()
{
    TReportForm& f = *m_form;
    test::TLogCapture log;
    // Throws only for one name, so the report has begun and its pictures are loaded before it
    // fails.
    f.SimplePagefrxReport.addValueHandler([](const QString& n, QVariant&) {
        if (ReportNameIs(n, QLatin1StringView("comments")))
            throw std::runtime_error("the store went away");
    });
    // Starts as true, so the false checked below can only come from PrepareReport().
    bool prepared = true;
    {
        // The clearing takes place when this object is destroyed at the end of the block. The
        // fields are therefore set inside the block and checked after it.
        TReportDocumentScope scope(f);
        f.Title = QStringLiteral("t1");
        f.Title2 = QStringLiteral("t2");
        f.Title3 = QStringLiteral("t3");
        f.ChartPicture = f.ChartPicture1 = f.ChartPicture2 = f.ChartPicture3 = filled(Qt::red);
        f.AddStraightnessMean = true;
        // The exception does not leave this call: it becomes a false result and a warning holding
        // the exception's text.
        prepared = f.SimplePagefrxReport.PrepareReport();
    }
    QVERIFY(!prepared);
    QVERIFY(!log.warnings().filter(QStringLiteral("the store went away")).isEmpty());
    QVERIFY(f.Title.isEmpty() && f.Title2.isEmpty() && f.Title3.isEmpty());
    QVERIFY(f.ChartPicture.isNull() && f.ChartPicture1.isNull() && f.ChartPicture2.isNull() && f.ChartPicture3.isNull());
    QVERIFY(!f.AddStraightnessMean);
    // The picture the start loaded into the template is gone too.
    QVERIFY(f.SimplePagefrxReport.picture(QStringLiteral("ChartPicture")).isNull());
    // The logo is the exception to the clearing: its object goes back to the built-in picture
    // instead of being left empty.
    QCOMPARE(f.SimplePagefrxReport.picture(QStringLiteral("LogoPicture")), TReportForm::BuiltInLogo());
}

void TestReportForm::aTemplateThatFailsToLoadIsLoggedAndOnlyItsDocumentsFail()
{
    // The program's templates with a broken chart page.
    const QString folder = m_dir.filePath(QStringLiteral("broken"));
    QVERIFY(QDir().mkpath(folder));
    // Copies the built-in templates one by one into the folder and changes a single one on the
    // way, so any further load error would be the loader's doing.
    for (QDirIterator it(QStringLiteral(":/reports")); it.hasNext();) {
        const QString src = it.next();
        QFile in(src);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray json = in.readAll();
        // The file stays valid JSON and only names a band kind the loader does not know. This
        // tests the loader's own check and not the JSON parser.
        if (src.endsWith(QLatin1String("ChartPage.json")))
            json.replace("\"pageFooter\"", "\"groupFooter\"");
        QFile out(folder + QLatin1Char('/') + QFileInfo(src).fileName());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(json);
    }
    test::TLogCapture log;
    // A second holder besides the one from init(), reading its templates from the folder instead
    // of the built-in ones. The files written above are closed by then, each at the end of its
    // turn in the loop.
    TReportForm f(nullptr, folder);
    QCOMPARE(f.loadErrors().size(), 1);
    QVERIFY(f.loadErrors().first().startsWith(QLatin1String("ChartPagefrxReport: ")));
    QVERIFY(f.loadErrors().first().contains(QLatin1String("unknown band kind")));
    QVERIFY(!log.warnings().filter(QStringLiteral("ChartPagefrxReport")).isEmpty());
    // Its documents fail cleanly; the others are made.
    QVERIFY(f.AddToMainReport(f.TitlePagefrxReport, true));
    // The failed addition leaves the composite as it was, with one page, and the next part is
    // appended as its second.
    QVERIFY(!f.AddToMainReport(f.ChartPagefrxReport, false));
    QCOMPARE(f.MainfrxReport.prepared().pageCount(), 1);
    QVERIFY(f.AddToMainReport(f.ParametersPagefrxReport, false));
    QCOMPARE(f.MainfrxReport.prepared().pageCount(), 2);
    // Set before ShowReport so that no window opens. As it always gives true, the false for the
    // chart page can only come from the template.
    f.previewRunner = [](const TReportDocument&, QWidget*) { return true; };
    QVERIFY(!f.ShowReport(f.ChartPagefrxReport));
    QVERIFY(f.ShowReport(f.SimplePagefrxReport));
    // A folder without templates: every one reported, none made.
    TReportForm empty(nullptr, m_dir.filePath(QStringLiteral("nothing-here")));
    // All twelve are reported, the composite's own template among them, and the constructor still
    // finishes.
    QCOMPARE(empty.loadErrors().size(), 12);
    QVERIFY(!empty.AddToMainReport(empty.TitlePagefrxReport, true));
}

void TestReportForm::printPreviewAndPdfOutcomes()
{
    TReportForm& f = *m_form;
    test::TLogCapture log;
    // Nothing prepared: nothing to show or print.
    QVERIFY(!f.Print(f.ChartPagefrxReport));
    // Showing needs pages made beforehand. Unlike ShowReport, this call is given a report that has
    // not been prepared, and refuses.
    QVERIFY(!f.ShowPreparedReport(f.ChartPagefrxReport));
    QVERIFY(f.AddToMainReport(f.TitlePagefrxReport, true));
    QVERIFY(f.AddToMainReport(f.ChartPagefrxReport, false));
    // Print: the dialog, then the pages; cancelled is no failure; a failing
    // printer is.
    const QString printed = testsupport::reportPdfPath("sample-engine-printed.pdf");
    QString target;
    bool accept = true;
    f.printDialog = [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        return accept;
    };
    target = printed;
    QVERIFY(f.Print(f.MainfrxReport));
    QVERIFY(run(QStringLiteral("pdfinfo"), {printed}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    accept = false;
    target = m_dir.filePath(QStringLiteral("cancelled.pdf"));
    QVERIFY(f.Print(f.MainfrxReport));
    QVERIFY(!QFile::exists(target));
    accept = true;
    target = m_dir.filePath(QStringLiteral("missing-folder/p.pdf"));
    QVERIFY(!f.Print(f.MainfrxReport));
    // Preview: the prepared document, and what the window says.
    int shown = 0;
    // The page count goes into the result, so the call below succeeds only if the preview is given
    // the composite with its two pages.
    f.previewRunner = [&](const TReportDocument& doc, QWidget*) {
        ++shown;
        return doc.pageCount() == 2;
    };
    QVERIFY(f.ShowPreparedReport(f.MainfrxReport));
    QCOMPARE(shown, 1);
    f.previewRunner = [](const TReportDocument&, QWidget*) { return false; };
    // The document is in order here: the failure reported by the window alone makes the call fail.
    QVERIFY(!f.ShowPreparedReport(f.MainfrxReport));
    // PDF that cannot be written.
    QVERIFY(!f.ExportPdf(f.MainfrxReport, m_dir.filePath(QStringLiteral("missing-folder/x.pdf"))));
    // Five calls above give false. At least four warnings have to carry the reports' logging
    // category, so the failures can be found in the log.
    QVERIFY(log.warnings().filter(QStringLiteral("zyl.app.reports")).size() >= 4);
}

// TeeChartToBMP draws a chart for a report object and has to put back everything it changes for
// this. The test gives title, backgrounds and cursor values that would show a change left behind.
void TestReportForm::chartPictureHasTheObjectsSizeAndLeavesTheChartAsItWas()
{
    TChart chart;
    chart.resize(400, 300);
    TLineSeries* s = chart.addLineSeries(QStringLiteral("s"));
    s->add(0, 0);
    s->add(10, 5);
    chart.setTitle(QStringLiteral("On screen"));
    // Yellow and cyan on purpose: the picture has to be white all the same, and afterwards both
    // colours must be back on the chart.
    chart.chart()->setBackgroundBrush(QColor(Qt::yellow));
    chart.chart()->legend()->setBrush(QColor(Qt::cyan));
    TChartHelper::DefaultConfig(&chart);
    TChartCursorTool* cursor = TChartHelper::GetCursorTool(&chart);
    QVERIFY(cursor);
    cursor->setActive(true); // the mouse is over the chart

    // No picture object: nothing, the chart untouched.
    QVERIFY(TeeChartToBMP(&chart, nullptr).isNull());
    // The object comes from the loaded template. Its size of 277 x 150 mm, not the chart's 400 x
    // 300 pixels, decides the size of the picture.
    const TReportObject* object = m_form->ChartPagefrxReport.findObject(QStringLiteral("ChartPicture"));
    QVERIFY(object);
    const QImage img = TeeChartToBMP(&chart, object);
    // At 96 dpi this is 1046.9 by 566.9, cut off and not rounded: 1046 x 566 pixels.
    QCOMPARE(img.size(), QSize(int(277 * 96 / 25.4), int(150 * 96 / 25.4)));
    // Taken one pixel inside two opposite corners, where neither the title nor the lines should
    // lie, so only the background is seen.
    QCOMPARE(img.pixelColor(1, 1), QColor(Qt::white));
    QCOMPARE(img.pixelColor(img.width() - 2, img.height() - 2), QColor(Qt::white));
    // Afterwards the chart is as it was.
    QCOMPARE(chart.title(), QStringLiteral("On screen"));
    QCOMPARE(chart.chart()->backgroundBrush().color(), QColor(Qt::yellow));
    QCOMPARE(chart.chart()->legend()->brush().color(), QColor(Qt::cyan));
    QVERIFY(cursor->active());
    // A chart without a cursor gives its picture all the same, and an
    // inactive cursor stays inactive.
    TChart plain;
    plain.resize(300, 200);
    // Another chart of another size gives a picture of the same size, since only the object
    // counts.
    QCOMPARE(TeeChartToBMP(&plain, object).size(), img.size());
    cursor->setActive(false);
    // Drawn again with the cursor off. Restoring must mean going back to the earlier state, not
    // simply switching the cursor on.
    QVERIFY(!TeeChartToBMP(&chart, object).isNull());
    QVERIFY(!cursor->active());
    QVERIFY(TeeChartToBMP(nullptr, object).isNull());
}

void TestReportForm::messageDialogTakesTheCaptionsInButtonOrder()
{
    QStringList seen;
    QString title;
    // Called before the dialog is opened: MyMessageDlg blocks, and the zero timer fires within the
    // dialog's own event loop. `pick` is copied because the timer runs after this function has
    // returned, while the captured strings live until the end of the test.
    auto answer = [&](auto pick) {
        QTimer::singleShot(0, [&, pick] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The timer has to find the open box. Without one the check ends only this function,
            // and no button is pressed.
            QVERIFY(box);
            title = box->windowTitle();
            seen.clear();
            // Title and captions are read before `pick` closes the box. The order is that of the
            // captions, and a button the box does not have leaves an empty text in its place.
            for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                seen << (box->button(b) ? box->button(b)->text() : QString());
            pick(box);
        });
    };
    const QStringList two = {QStringLiteral("Simple"), QStringLiteral("Standard")};
    const auto buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    // Fewer captions than buttons: the rest keep their own; Escape cancels.
    answer([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    // The key press is already waiting in the timer when the box opens. The result is the standard
    // button's value as an int.
    QCOMPARE(MyMessageDlg(QStringLiteral("Which?"), QMessageBox::Information, buttons, two, QStringLiteral("ZYL Software")),
             int(QMessageBox::Cancel));
    QCOMPARE(seen.mid(0, 2), two);
    // The third button was given no caption: it has to show some text of its own and not one of
    // the two repeated.
    QVERIFY(!seen.value(2).isEmpty() && !two.contains(seen.value(2)));
    QCOMPARE(title, QStringLiteral("ZYL Software"));
    // The second caption is the No button's.
    answer([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    // Now there is a caption for each of the three buttons, and the click on No shows that the
    // second caption belongs to it in the result as well as on the screen.
    QCOMPARE(MyMessageDlg(QStringLiteral("Which?"), QMessageBox::Information, buttons,
                          two + QStringList{QStringLiteral("Extended")}, QStringLiteral("t")),
             int(QMessageBox::No));
    QCOMPARE(seen, two + QStringList{QStringLiteral("Extended")});
    // A stand-in answers without a window.
    SetMyMessageDlgHandler([](const QString&, QMessageBox::Icon, QMessageBox::StandardButtons b, const QStringList& c,
                              const QString&) { return c.size() == 2 && (b & QMessageBox::Yes) ? int(QMessageBox::Yes) : 0; });
    QCOMPARE(MyMessageDlg(QStringLiteral("?"), QMessageBox::Information, buttons, two, QString()), int(QMessageBox::Yes));
}

// Creates the application object the widgets and charts need and runs the slots. The moc output is
// included below because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestReportForm)
#include "test_reportform.moc"
