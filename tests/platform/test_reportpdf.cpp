// The report engine on real devices: PDF files read back with poppler's
// pdfinfo and pdftotext, printing through a stand-in print dialog, and the
// preview window's navigation, zoom, print and save.

#include "platform/report/reportlayout.h"
#include "platform/report/reportpaint.h"
#include "platform/report/reportpreview.h"
#include "core/messenger.h"
#include "core/savefile.h"
#include "tests/support/logcapture.h"
#include "tests/support/refusingfolder.h"
#include "tests/support/waits.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>

using namespace zyl;

namespace {

// PDF lengths are points, 72 to the inch. Dividing by this constant gives millimetres: 842 /
// 2.8346 is about 297.
constexpr double kPtPerMm = 72.0 / 25.4;

// A program that does not start, takes longer than 30 seconds or exits with an error gives an
// empty string. The callers turn that into no words, no pages or a count of 0, so the comparison
// in the test fails.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "WxH" in whole points of each page, in order.
QStringList pageSizes(const QString& pdf, int pages)
{
    // The page range makes pdfinfo print a numbered size line for each page, which the pattern
    // below depends on; without a range there is one line with no page number.
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                         QString::number(pages), pdf});
    QStringList out;
    static const QRegularExpression re(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+)"));
    for (auto it = re.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        // Rounding hides the fractions of A4, 595.276 x 841.89 points, so a portrait page reads
        // "595x842" and a landscape one "842x595".
        out << QStringLiteral("%1x%2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble()));
    }
    return out;
}

// Gives 0 when the file is missing or unreadable, because there is then nothing to match and an
// empty capture converts to 0.
int pageCount(const QString& pdf)
{
    static const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    return re.match(run(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

// `page` counts from 0, as the pages of a TReportDocument do, so both can be indexed with the same
// number.
struct Word {
    int page;
    QString text;
    QRectF mm; // on the paper
};

// Every word of the file with its box, in reading order.
QList<Word> words(const QString& pdf)
{
    // With -bbox pdftotext writes a page element followed by its words, each with its box in
    // points; the final dash sends this to standard output.
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<Word> out;
    // One pattern for both kinds of tag, so that a single pass meets them in file order and knows
    // to which page a word belongs. For a page tag the captures stay empty.
    static const QRegularExpression re(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    // The first page tag raises this to 0 before any word is read.
    int page = -1;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        // pdftotext measures from the top left corner downwards, as the report does, so a change
        // of unit is enough and the y axis need not be turned.
        const double x0 = m.captured(1).toDouble() / kPtPerMm, y0 = m.captured(2).toDouble() / kPtPerMm;
        const double x1 = m.captured(3).toDouble() / kPtPerMm, y1 = m.captured(4).toDouble() / kPtPerMm;
        out.append({page, m.captured(5), QRectF(QPointF(x0, y0), QPointF(x1, y1))});
    }
    return out;
}

// Keeps the order of the words, so the first entry is the first word printed on that page.
QList<Word> wordsOn(const QList<Word>& all, int page)
{
    QList<Word> out;
    for (const Word& w : all)
        if (w.page == page)
            out.append(w);
    return out;
}

// No dataset is on offer, so templates for these tests must do without dataset bands. A template
// that does not load is a mistake in the test itself, and qFatal ends the whole program with the
// loader's reason.
TReportTemplate load(const char* json)
{
    TReportTemplate t;
    QString error;
    if (!LoadReportTemplate(QByteArray(json), {}, t, &error))
        qFatal("%s", qPrintable(error));
    return t;
}

// Portrait, landscape, portrait: a title page, a chart page and a third,
// each with its page count at the foot.
TReportDocument threePages()
{
    const TReportTemplate portrait = load(R"({"name": "p", "orientation": "portrait", "pages": [{"bands": [
        {"kind": "masterData", "height": 20, "objects": [{"type": "text", "at": [0, 0, 100, 10], "text": "[what]", "size": 20}]},
        {"kind": "pageFooter", "height": 5, "objects": [{"type": "text", "at": [130, 0, 58, 5], "text": "[Page#] / [TotalPages#]", "halign": "right"}]}
    ]}]})");
    const TReportTemplate landscape = load(R"({"name": "l", "orientation": "landscape", "pages": [{"bands": [
        {"kind": "masterData", "height": 20, "objects": [{"type": "text", "at": [0, 0, 100, 10], "text": "[what]", "size": 20}]},
        {"kind": "pageFooter", "height": 6, "objects": [{"type": "text", "at": [233, 5, 44, 5], "text": "[Page#] / [TotalPages#]", "halign": "right"}]}
    ]}]})");
    // The three layouts below go into this one document, and each adds its page behind the earlier
    // ones. The footers therefore count to 3 although each template makes one page.
    TReportDocument doc;
    // The preview derives the file name it suggests from this: "Report.pdf".
    doc.name = QStringLiteral("Report");
    for (const auto& [t, what] : {std::pair{&portrait, "TITLEPAGE"}, std::pair{&landscape, "CHARTPAGE"},
                                  std::pair{&portrait, "TABLEPAGE"}}) {
        TReportValueChain chain;
        // Captured by value. Handler and chain end with each pass of the loop, while the document
        // is used long afterwards; the texts must already be filled in by then, all but the page
        // numbers.
        const QString w = QLatin1String(what);
        chain.add([w](const QString&, QVariant& v) { v = w; });
        TReportContext ctx;
        ctx.values = &chain;
        // The two orientations go into one document, which lets the tests check that a page keeps
        // its own paper format.
        if (!LayoutReport(*t, ctx, doc))
            qFatal("layout failed");
    }
    return doc;
}

} // namespace

// Tests run in the order they are declared. A slot ending in _data supplies the rows for the test
// of the same name, which then runs once for each row.
class TestReportPdf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pagesKeepTheirOrientationAndTextsTheirPlace();
    void aFileThatCannotBeWrittenIsAFailureAndLeavesNoHalfFile();
    void printingGoesThroughTheDialogAndACancelIsNoFailure();
    void previewNavigatesZoomsAndPaintsOnlyWhatIsSeen();
    void previewCountsThePageOnScreenAfterAWholePageZoom_data();
    void previewCountsThePageOnScreenAfterAWholePageZoom();
    void previewSavesAndReportsAFailedPrint();
    void aPrintThatFailedInThePreviewKeepsItsReasonPastALaterPrint();
    void printingToAFileOnARefusingDeviceFailsWithItsReasonAndLeavesNoFile_data();
    void printingToAFileOnARefusingDeviceFailsWithItsReasonAndLeavesNoFile();
    void previewTellsAFailedSaveAsEverySaveIsTold_data();
    void previewTellsAFailedSaveAsEverySaveIsTold();
    void previewIsTitledByItsDocumentAndFindsText_data();
    void previewIsTitledByItsDocumentAndFindsText();
    void drawingsStayVectorsAndBitmapsLossless();
    void textTooLargeForItsBoxShrinksUntilAllOfItShows_data();
    void textTooLargeForItsBoxShrinksUntilAllOfItShows();

private:
    // Shared by all tests and removed with this object. Since files stay until then, a test that
    // checks for a file's absence needs a name no other test writes.
    QTemporaryDir m_dir;
};

// If this fails, QtTest runs none of the tests, which gives one clear message about the missing
// tool instead of many failures caused by empty output.
void TestReportPdf::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(),
             "poppler-utils missing (scripts/install-deps.sh installs it)");
    QVERIFY(m_dir.isValid());
}

// Writes the mixed document and reads it back with poppler, so the sizes and positions checked are
// those in the file and not those of the page model.
void TestReportPdf::pagesKeepTheirOrientationAndTextsTheirPlace()
{
    const QString pdf = m_dir.filePath(QStringLiteral("three.pdf"));
    QString error;
    QVERIFY2(WriteReportPdf(pdf, threePages(), &error), qPrintable(error));
    QCOMPARE(pageCount(pdf), 3);
    QCOMPARE(pageSizes(pdf, 3), (QStringList{QStringLiteral("595x842"), QStringLiteral("842x595"),
                                             QStringLiteral("595x842")}));
    const QList<Word> all = words(pdf);
    // Each page its own text, in the order the parts were added.
    QStringList firsts;
    // value(0) gives an empty word for a page without text, so a blank page shows up as a
    // difference in the list.
    for (int p = 0; p < 3; ++p)
        firsts << wordsOn(all, p).value(0).text;
    QCOMPARE(firsts, (QStringList{QStringLiteral("TITLEPAGE"), QStringLiteral("CHARTPAGE"), QStringLiteral("TABLEPAGE")}));
    // The count on page 2 reads "2 / 3", right-aligned in its object
    // (landscape: right edge at 10 + 233 + 44 mm, less the inset), and the
    // left-aligned title starts at the margin.
    const QList<Word> p2 = wordsOn(all, 1);
    QStringList texts;
    for (const Word& w : p2)
        texts << w.text;
    // pdftotext splits at spaces, so "2 / 3" comes as three words; mid(1) drops the title in front
    // of them.
    QCOMPARE(texts.mid(1), (QStringList{QStringLiteral("2"), QStringLiteral("/"), QStringLiteral("3")}));
    // The object ends at 10 + 233 + 44 = 287 mm and the text keeps 0.5 mm from that edge.
    QVERIFY2(qAbs(p2.last().mm.right() - (287 - 0.5)) < 1.0, qPrintable(QString::number(p2.last().mm.right())));
    // The footer band begins at 10 + 184 = 194 mm, the object 5 mm below that, and it is 5 mm
    // high: its lower edge is at 204 mm. The wider tolerance allows for the space a font leaves
    // around its letters.
    QVERIFY2(qAbs(p2.last().mm.bottom() - (10 + 184 + 5 + 5)) < 2.0, qPrintable(QString::number(p2.last().mm.bottom())));
    QVERIFY(qAbs(p2.first().mm.left() - 10.5) < 1.0);
    QVERIFY(qAbs(p2.first().mm.top() - 10.25) < 2.0);
}

// Two failures with different causes: a folder that does not exist, and a document without pages
// aimed at a file that does.
void TestReportPdf::aFileThatCannotBeWrittenIsAFailureAndLeavesNoHalfFile()
{
    test::TLogCapture log;
    QString error;
    const QString nowhere = m_dir.filePath(QStringLiteral("missing-folder/x.pdf"));
    QVERIFY(!WriteReportPdf(nowhere, threePages(), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(nowhere));
    // An earlier file stays whole when nothing can be painted.
    const QString old = m_dir.filePath(QStringLiteral("old.pdf"));
    {
        // The inner scope closes the file, so its content is on disk before the writer is pointed
        // at it.
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // A document with no pages cannot make a PDF; the refusal must come without emptying or
    // replacing the file.
    QVERIFY(!WriteReportPdf(old, TReportDocument(), &error));
    QFile f(old);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old"));
    // One warning for each of the two failed writes.
    QCOMPARE(log.warnings().filter(QStringLiteral("zyl.platform.report")).size(), 2);
}

// The dialog is a function passed in by the caller, so no window opens. It sets up the printer as
// an operator would, and its result says whether printing goes ahead.
void TestReportPdf::printingGoesThroughTheDialogAndACancelIsNoFailure()
{
    const TReportDocument doc = threePages();
    const QString out = m_dir.filePath(QStringLiteral("printed.pdf"));
    int asked = 0;
    // Accepted: the pages reach the printer (here a PDF file).
    QVERIFY(PrintReportDocument(doc, nullptr, [&](QPrinter& printer, QWidget*) {
        ++asked;
        // Turns the printer into a PDF file that poppler can read, which makes printed pages as
        // testable as saved ones.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return true;
    }));
    QCOMPARE(asked, 1);
    QCOMPARE(pageCount(out), 3);
    // The second page is landscape here too: the page format has to change in the middle of a
    // print job.
    QCOMPARE(pageSizes(out, 3).value(1), QStringLiteral("842x595"));
    // Cancelled: nothing printed, and not a failure.
    const QString cancelled = m_dir.filePath(QStringLiteral("cancelled.pdf"));
    // The printer has already been given a file name when the dialog says no, so the test also
    // shows that a cancel creates no file. The call still returns true, because callers take false
    // as a failure to report.
    QVERIFY(PrintReportDocument(doc, nullptr, [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(cancelled);
        return false;
    }));
    QVERIFY(!QFile::exists(cancelled));
    // A printer that fails: false, and logged.
    test::TLogCapture log;
    // The dialog accepts, and the failure comes from the device: the folder for the output is
    // missing.
    QVERIFY(!PrintReportDocument(doc, nullptr, [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir.filePath(QStringLiteral("missing-folder/p.pdf")));
        return true;
    }));
    QVERIFY(!log.warnings().filter(QStringLiteral("zyl.platform.report")).isEmpty());
}

// Drives the real window. Page numbers come in two forms: the view counts from 0, the number box
// from 1, and both must move together.
void TestReportPdf::previewNavigatesZoomsAndPaintsOnlyWhatIsSeen()
{
    TReportDocument doc = threePages();
    doc.append(threePages()); // 6 pages
    TReportPreview preview(doc);
    preview.resize(900, 700);
    preview.show();
    // Page positions and painting depend on a window that is really on screen, so nothing is
    // checked before it is.
    QVERIFY(QTest::qWaitForWindowExposed(&preview, kTestWaitMs));
    TReportPagesView* view = preview.view();
    auto* number = preview.findChild<QSpinBox*>(QStringLiteral("PreviewPageNumber"));
    QVERIFY(number);
    QCOMPARE(number->maximum(), 6);
    QCOMPARE(view->currentPage(), 0);
    preview.nextPage();
    QCOMPARE(view->currentPage(), 1);
    QCOMPARE(number->value(), 2);
    preview.lastPage();
    QCOMPARE(view->currentPage(), 5);
    QCOMPARE(number->value(), 6);
    preview.priorPage();
    QCOMPARE(view->currentPage(), 4);
    // Setting the box moves the view, the opposite direction to the buttons above.
    number->setValue(3);
    QCOMPARE(view->currentPage(), 2);
    // A typed page number is read as typed: "-5" is no page 5, "1e9" no
    // page 19; past the pages the first or the last is shown.
    const struct {
        const char* typed;
        int page;
    } typed[] = {{"-5", 1}, {"1e9", 6}, {"9", 6}, {"4", 4}};
    for (const auto& t : typed) {
        // Key presses go to the widget with the focus, so the window is made active and the old
        // number selected first; what is typed then replaces it.
        preview.activateWindow();
        number->setFocus();
        number->selectAll();
        QTest::keyClicks(number, QLatin1String(t.typed));
        // Return completes the entry; the checks that follow look at the finished number and not
        // at digits still being typed.
        QTest::keyClick(number, Qt::Key_Return);
        QVERIFY2(number->value() == t.page, qPrintable(QStringLiteral("%1: %2 %3").arg(QLatin1String(t.typed), number->text()).arg(number->value())));
        QVERIFY2(view->currentPage() == t.page - 1, t.typed);
        // The box must show the page it went to, "6" after "9" was typed, and not the text as
        // entered.
        QCOMPARE(number->text(), QString::number(t.page));
    }
    preview.firstPage();
    QCOMPARE(view->currentPage(), 0);
    // Zoom keeps the page on screen and the page's proportions.
    preview.nextPage();
    const double z = view->zoom();
    preview.zoomIn();
    QVERIFY(view->zoom() > z);
    QCOMPARE(view->currentPage(), 1);
    // Page 1 is the landscape one. If width and height were rounded or scaled apart, the ratio of
    // 297 / 210 would be lost.
    const QRect landscape = view->pageRect(1);
    QVERIFY(qAbs(double(landscape.width()) / landscape.height() - 297.0 / 210.0) < 0.01);
    // Two steps: the first undoes zoomIn, the second goes below the zoom at the start.
    preview.zoomOut();
    preview.zoomOut();
    QVERIFY(view->zoom() < z);
    view->zoomToWholePage();
    QVERIFY(view->pageRect(view->currentPage()).height() <= view->viewport()->height());
    // A repaint draws the pages in sight, not all six.
    view->setZoom(1.0);
    view->showPage(0);
    // repaint() paints before it returns, so paintedPages() tells about this very paint.
    view->viewport()->repaint();
    QVERIFY(!view->paintedPages().isEmpty());
    QVERIFY(view->paintedPages().size() < 6);
    QCOMPARE(view->paintedPages().first(), 0);
    // The picture on screen is the page: the page's title is drawn (dark
    // pixels in the top left of page 1, white paper elsewhere).
    const QImage shot = view->viewport()->grab().toImage();
    // pageRect() is measured in the whole scrolled area; taking off the scroll positions gives the
    // place in the grabbed picture.
    const QRect page = view->pageRect(0).translated(-view->horizontalScrollBar()->value(), -view->verticalScrollBar()->value());
    // Pixels per millimetre at zoom 1.0, the zoom set above; another zoom would need its factor
    // here.
    const double k = view->logicalDpiX() / 25.4;
    // Counts dark pixels from 11 to 60 mm across and 11 to 18 mm down, inside the title's object,
    // which starts at 10 mm. Fifty is far fewer than large letters give, yet more than a page edge
    // or a speck would.
    int dark = 0;
    for (int y = page.top() + int(11 * k); y < page.top() + int(18 * k); ++y)
        for (int x = page.left() + int(11 * k); x < page.left() + int(60 * k); ++x)
            dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
    QVERIFY2(dark > 50, qPrintable(QString::number(dark)));
    // At 150, 100 mm the template prints nothing: the title's object ends at 110 mm across, and
    // the footer comes near the bottom.
    QCOMPARE(qGray(shot.pixel(page.left() + int(150 * k), page.top() + int(100 * k))), 255);
}

// Zoomed to the whole page on the last page, the last page is on screen
// with the edge of the one before it at the top: the counter names the
// page shown and Previous goes back one page, at any page count.
void TestReportPdf::previewCountsThePageOnScreenAfterAWholePageZoom_data()
{
    // Two page counts with three window sizes make six rows. The last page is portrait in both,
    // but the one before it is portrait with 4 pages and landscape with 6, so the step back meets
    // different page heights.
    QTest::addColumn<int>("pages");
    QTest::addColumn<QSize>("window");
    for (int pages : {4, 6})
        for (QSize window : {QSize(900, 700), QSize(1280, 800), QSize(1366, 768)})
            QTest::addRow("%d pages, %dx%d", pages, window.width(), window.height()) << pages << window;
}

void TestReportPdf::previewCountsThePageOnScreenAfterAWholePageZoom()
{
    QFETCH(int, pages);
    QFETCH(QSize, window);
    TReportDocument doc = threePages();
    doc.append(threePages());
    // Six pages cut down to the number wanted; the footers count the pages that are left.
    doc.pages.resize(pages);
    TReportPreview preview(doc);
    preview.resize(window);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview, kTestWaitMs));
    TReportPagesView* view = preview.view();
    auto* number = preview.findChild<QSpinBox*>(QStringLiteral("PreviewPageNumber"));
    auto* zoom = preview.findChild<QComboBox*>(QStringLiteral("PreviewZoom"));
    QVERIFY(number && zoom);
    preview.lastPage();
    QCOMPARE(number->value(), pages);
    // As the operator chooses it from the list.
    zoom->setCurrentIndex(zoom->findData(-1));
    // QComboBox sends activated() only for a choice made by the user, not for setCurrentIndex(),
    // so the signal is sent by hand. The entry for the whole page is the one whose data is -1.
    Q_EMIT zoom->activated(zoom->currentIndex());
    // Waits for the new zoom to reach the page's size, then lets the remaining events run, so that
    // the scroll position read next is final.
    QTRY_VERIFY_WITH_TIMEOUT(view->pageRect(pages - 1).height() <= view->viewport()->height(), kTestWaitMs);
    QApplication::processEvents();
    const int top = view->verticalScrollBar()->value();
    const QRect last = view->pageRect(pages - 1);
    // Page and scroll position share the same coordinates, so the page is wholly in sight when it
    // lies between the top of the viewport and the top plus its height.
    QVERIFY2(last.top() >= top && last.bottom() <= top + view->viewport()->height(), "the last page is whole in sight");
    QCOMPARE(view->currentPage(), pages - 1);
    QCOMPARE(number->value(), pages);
    preview.priorPage();
    // One page back and not two: a counter that took the page showing its edge at the top for the
    // current one would already stand here and go on to the page before.
    QCOMPARE(view->currentPage(), pages - 2);
    QCOMPARE(number->value(), pages - 1);
    const QRect before = view->pageRect(pages - 2);
    const int at = view->verticalScrollBar()->value();
    // It is not enough that the counter is right; the page it names must be wholly visible.
    QVERIFY(before.top() >= at && before.bottom() <= at + view->viewport()->height());
    preview.nextPage();
    // Returns to the last page, so the counter is right in both directions.
    QCOMPARE(number->value(), pages);
}

void TestReportPdf::previewSavesAndReportsAFailedPrint()
{
    TReportDocument doc = threePages();
    // Every document can be saved from its preview.
    QVERIFY(!doc.previewSave);
    // The preview is used without being shown: saving and printing need no visible window.
    TReportPreview preview(doc);
    QVERIFY(preview.findChild<QAction*>(QStringLiteral("PreviewSave")));
    const QString saved = m_dir.filePath(QStringLiteral("saved.pdf"));
    // Stands in for the file dialog and gives a path only if the suggested name is right. With
    // another suggestion it returns an empty path, nothing is saved, and the page count below
    // fails.
    preview.savePath = [&](QWidget*, const QString& suggested) {
        return suggested == QStringLiteral("Report.pdf") ? saved : QString();
    };
    preview.saveDocument();
    QCOMPARE(pageCount(saved), 3);
    QVERIFY(preview.succeeded());
    // A document of a measurement proposes that measurement's folder.
    TReportDocument wFolderze = threePages();
    // The folder need not exist for this check, since only the suggested path is looked at.
    wFolderze.folder = m_dir.filePath(QStringLiteral("measurements"));
    TReportPreview zFolderu(wFolderze);
    QString proponowana;
    zFolderu.savePath = [&](QWidget*, const QString& suggested) {
        proponowana = suggested;
        // An empty path is how the dialog reports a cancel, so nothing is written here.
        return QString();
    };
    zFolderu.saveDocument();
    QCOMPARE(proponowana, m_dir.filePath(QStringLiteral("measurements/Report.pdf")));
    // Printing from the preview on a failing printer marks the preview failed.
    preview.printDialog = [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir.filePath(QStringLiteral("missing-folder/p.pdf")));
        return true;
    };
    preview.printDocument();
    // succeeded() tells about printing: it was true after the save and turns false with the failed
    // print.
    QVERIFY(!preview.succeeded());
    // PreviewReportDocument returns what the window saw: closed at once, true.
    QTimer::singleShot(0, [] {
        // PreviewReportDocument blocks until its window closes. The timer set before the call
        // fires inside the window's own event loop and closes it; without it the test would hang.
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    QVERIFY(PreviewReportDocument(doc, nullptr));
}

// Prints twice from one preview, first into a missing folder and then into a good file. The later
// success must not wipe out the first failure or its reason.
void TestReportPdf::aPrintThatFailedInThePreviewKeepsItsReasonPastALaterPrint()
{
    // The failure is told once the preview closes, with the system's reason
    // of the print that failed, though a print after it went through.
    const TReportDocument doc = threePages();
    const QString good = m_dir.filePath(QStringLiteral("printed-after.pdf"));
    QString failedReason;
    int prints = 0;
    const auto dialog = [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The counter is read before it is raised: the first call gets the missing folder, the
        // second the good file.
        printer.setOutputFileName(prints++ == 0 ? m_dir.filePath(QStringLiteral("missing-folder/p.pdf")) : good);
        return true;
    };
    // Shows that the timer's steps ran to the end; if no preview had been found, the checks on the
    // prints would mean nothing.
    bool closed = false;
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<TReportPreview*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        auto* print = preview->findChild<QAction*>(QStringLiteral("PreviewPrint"));
        print->trigger();
        // Read between the two prints, while the reason can only be that of the first.
        failedReason = preview->failure();
        print->trigger();
        closed = true;
        preview->close();
    });
    // Has to exist before the preview runs and until LastSaveError() is read at the end of the
    // test.
    TSaveReason route;
    QVERIFY(!PreviewReportDocument(doc, nullptr, dialog));
    QVERIFY(closed);
    // Both prints reached the dialog, so a first failure does not block printing again.
    QCOMPARE(prints, 2);
    QCOMPARE(pageCount(good), 3);
    QVERIFY(!failedReason.isEmpty());
    // What the caller gets after the window has closed is the same reason the preview held just
    // after the failed print.
    QCOMPARE(LastSaveError(), failedReason);
}

void TestReportPdf::printingToAFileOnARefusingDeviceFailsWithItsReasonAndLeavesNoFile_data()
{
    using testsupport::TRefusingFolder;
    // The kind travels as an int and is turned back into TRefusingFolder::Kind in the test.
    // `reasons` lists acceptable messages, since a read-only folder can be refused with either of
    // two.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("reasons");
    const QStringList full{QStringLiteral("No space left on device")};
    const QStringList readOnly{QStringLiteral("Read-only file system"), QStringLiteral("Permission denied")};
    QTest::newRow("full device, new file") << int(TRefusingFolder::Kind::Full) << QStringLiteral("new.pdf") << full;
    QTest::newRow("full device, over a file") << int(TRefusingFolder::Kind::Full) << QStringLiteral("old.pdf") << full;
    QTest::newRow("read-only, new file") << int(TRefusingFolder::Kind::ReadOnly) << QStringLiteral("new.pdf")
                                         << readOnly;
}

// Runs with a full or a read-only folder that holds an earlier report, and checks three things
// after the failed print: the reason, the list of files, and the content of the earlier report.
void TestReportPdf::printingToAFileOnARefusingDeviceFailsWithItsReasonAndLeavesNoFile()
{
    // The print dialog's "Print to File (PDF)": a failure, with the
    // system's reason for the message, and neither an empty file nor a
    // spoilt earlier one.
    using testsupport::TRefusingFolder;
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QStringList, reasons);
    TRefusingFolder folder{TRefusingFolder::Kind(kind)};
    // Where the system cannot provide such a folder the test is skipped with the cause, not
    // failed.
    if (!folder.available())
        QSKIP(qPrintable(folder.why()));
    const QByteArray old = "the report printed before\n";
    // The earlier report has to be written before refuse(), as the folder takes no more files
    // afterwards.
    QVERIFY(folder.put(QStringLiteral("old.pdf"), old));
    QVERIFY(folder.refuse());
    const QStringList before = folder.entries();
    TSaveReason route;
    // Plants an old reason on purpose. If the print failed without noting its own, this text would
    // still be there and would not be among the expected ones.
    NoteSaveFailure(QStringLiteral("a reason from before"));
    test::TLogCapture log;
    QVERIFY(!PrintReportDocument(threePages(), nullptr, [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.path(name));
        return true;
    }));
    QVERIFY2(reasons.contains(LastSaveError()), qPrintable(LastSaveError()));
    // The same names as before: neither an empty new file nor a temporary one may be left behind.
    QCOMPARE(folder.entries(), before);
    QCOMPARE(folder.contents(QStringLiteral("old.pdf")), old);
    QVERIFY(!log.warnings().filter(QStringLiteral("zyl.platform.report")).isEmpty());
}

void TestReportPdf::previewTellsAFailedSaveAsEverySaveIsTold_data()
{
    using testsupport::TRefusingFolder;
    // Two ways for the system to refuse a write, with the texts it may give. The read-only row
    // accepts two, because the refusal can come from the file system or from the folder's
    // permissions.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("reasons");  // any of these is the system's reason
    QTest::newRow("full device") << int(TRefusingFolder::Kind::Full)
                                 << QStringList{QStringLiteral("No space left on device")};
    QTest::newRow("read-only folder") << int(TRefusingFolder::Kind::ReadOnly)
                                      << QStringList{QStringLiteral("Read-only file system"),
                                                     QStringLiteral("Permission denied")};
}

// A failed save is told by a message at once, unlike a failed print, whose reason is kept until
// the preview closes. A scripted messenger records the message instead of showing it.
void TestReportPdf::previewTellsAFailedSaveAsEverySaveIsTold()
{
    using testsupport::TRefusingFolder;
    QFETCH(int, kind);
    QFETCH(QStringList, reasons);
    TRefusingFolder folder{TRefusingFolder::Kind(kind)};
    if (!folder.available())
        QSKIP(qPrintable(folder.why()));
    const QByteArray old = "the report saved before\n";
    QVERIFY(folder.put(QStringLiteral("old.pdf"), old));
    // From here on the folder refuses writes, so the earlier file must already be in it; the list
    // taken next is what the folder has to look like at the end.
    QVERIFY(folder.refuse());
    const QStringList before = folder.entries();

    TScriptedMessenger messages;
    setMessenger(&messages);
    // The messenger is global and points at a local object. A failed check returns from the middle
    // of the test, so a guard resets it; being declared after `messages`, the guard runs before
    // that object is destroyed.
    const auto restore = qScopeGuard([] { setMessenger(nullptr); });
    const TReportDocument doc = threePages();
    TReportPreview preview(doc);
    // Chooses the existing file, so the test covers a save over an earlier report.
    preview.savePath = [&](QWidget*, const QString&) { return folder.path(QStringLiteral("old.pdf")); };
    preview.saveDocument();

    // The save-failure message every writer shows, with the system's reason,
    // above the preview; told once, so closing the preview adds none.
    QCOMPARE(messages.asked.size(), 1);
    const TScriptedMessenger::Asked& told = messages.asked.front();
    QCOMPARE(told.kind, TMsgKind::Error);
    // The text has two lines, the fixed sentence and the system's reason, so each can be checked
    // by itself.
    const QStringList lines = told.text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Error while saving the data file."));
    QVERIFY2(reasons.contains(lines[1]), qPrintable(lines[1]));
    // The message belongs to the preview, which puts it above that window and not behind it.
    QCOMPARE(told.owner.data(), &preview);
    // A failed save does not count against the preview, since the operator has been told already;
    // a failed print does.
    QVERIFY(preview.succeeded());
    QCOMPARE(folder.contents(QStringLiteral("old.pdf")), old);
    QCOMPARE(folder.entries(), before);
}

void TestReportPdf::previewIsTitledByItsDocumentAndFindsText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("window");
    // The three rows give the order of choice: the title if there is one, otherwise the name,
    // otherwise the word "Report".
    QTest::newRow("unnamed") << QString() << QString() << QStringLiteral("Report");
    QTest::newRow("listing") << QStringLiteral("Compensation table") << QString() << QStringLiteral("Compensation table");
    QTest::newRow("titled") << QStringLiteral("Report") << QStringLiteral("Positioning chart")
                            << QStringLiteral("Positioning chart");
}

void TestReportPdf::previewIsTitledByItsDocumentAndFindsText()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, window);
    TReportDocument doc = threePages();
    // threePages() sets the name "Report", so it is replaced even in the unnamed row, where it
    // must be empty.
    doc.name = name;
    doc.title = title;
    TReportPreview preview(doc);
    QCOMPARE(preview.windowTitle(), window);
    // The actions are looked up by object name, which other tests here rely on to press them.
    for (const char* action : {"PreviewPrint", "PreviewSave", "PreviewFirst", "PreviewNext", "PreviewZoomIn", "PreviewFind"})
        QVERIFY2(preview.findChild<QAction*>(QLatin1String(action)), action);
    QVERIFY(preview.findChild<QLineEdit*>(QStringLiteral("PreviewFindText")));
    preview.resize(800, 600);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview, kTestWaitMs));
    // Without regard to case, from the page after the current one, round.
    QVERIFY(preview.find(QStringLiteral("tablepage")));
    // The search starts behind page 0 and reaches the third page.
    QCOMPARE(preview.view()->currentPage(), 2);
    // From the last page the search goes on at the front and finds the first page, this time with
    // a capital letter in the word.
    QVERIFY(preview.find(QStringLiteral("Titlepage")));
    QCOMPARE(preview.view()->currentPage(), 0);
    QVERIFY(!preview.find(QStringLiteral("nowhere")));
    // A search without result leaves the view where it was.
    QCOMPARE(preview.view()->currentPage(), 0);
}

namespace {

// pdfimages -list: one line per image, its encoding ("jpeg", "image", ...).
QStringList imageEncodings(const QString& pdf)
{
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    QStringList out;
    // The first two lines are the column titles and a rule. With empty output from pdfimages there
    // is nothing behind them and the list stays empty.
    for (const QString& l : lines.mid(2)) {
        const QStringList f = l.simplified().split(QLatin1Char(' '));
        // The encoding is the ninth column, index 8. The check also drops the empty piece after
        // the last line break.
        if (f.size() > 8)
            out << f[8];
    }
    return out;
}

// Builds a page by hand, without template or layout, so item rectangles are places on the paper
// itself and no margin is added.
TReportDocument onePage(QList<TReportItem> items)
{
    TReportDocument doc;
    doc.name = QStringLiteral("Report");
    TReportPage page;
    page.items = std::move(items);
    doc.pages.append(page);
    return doc;
}

} // namespace

void TestReportPdf::drawingsStayVectorsAndBitmapsLossless()
{
    // A chart-like drawing 400 x 200 report pixels with an axis caption,
    // printed into an object of 100 x 50 mm.
    TReportItem chart;
    chart.kind = TReportItemKind::Picture;
    chart.rect = QRectF(20, 30, 100, 50);
    // The drawing is 2 to 1, like the 100 x 50 mm object, so it fills the object without
    // distortion.
    chart.drawing.size = QSizeF(400, 200);
    {
        // The painter records into the drawing. The block ends it before the item is copied into a
        // page, so the recording is complete by then.
        QPainter p(&chart.drawing.commands);
        p.setPen(QPen(Qt::blue, 2));
        p.drawLine(QPointF(0, 200), QPointF(400, 0));
        p.setPen(Qt::black);
        p.setFont(QFont(QStringLiteral("Arial"), 10));
        p.drawText(QPointF(150, 190), QStringLiteral("Distance [mm]"));
    }
    // A bitmap of fine detail: every pixel differs from its neighbours.
    QImage bits(60, 40, QImage::Format_RGB32);
    // Fine detail is what lossy compression would damage. The pixel at 0,0 is (0, 0, 0) and its
    // right neighbour (37, 0, 91), so there are no even areas.
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            bits.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, ((x + y) * 91) % 256));
    TReportItem logo;
    logo.kind = TReportItemKind::Picture;
    logo.rect = QRectF(20, 100, 60, 40);
    logo.picture = bits;
    const QString pdf = m_dir.filePath(QStringLiteral("pictures.pdf"));
    QString error;
    QVERIFY2(WriteReportPdf(pdf, onePage({chart, logo}), &error), qPrintable(error));
    // One image only (the bitmap), not stored as JPEG.
    const QStringList images = imageEncodings(pdf);
    // A chart turned into pixels would be listed as a second image.
    QCOMPARE(images.size(), 1);
    QVERIFY2(images.first() != QStringLiteral("jpeg"), qPrintable(images.join(QLatin1Char(','))));
    // The drawing's caption is text, inside the object, at the size it has
    // in the drawing scaled to the object (10 pt at 400 px onto 100 mm).
    QList<Word> caption;
    // The caption comes as two words. Finding them at all shows that it was written as text and
    // not as outlines or pixels.
    for (const Word& w : words(pdf))
        if (w.text.startsWith(QStringLiteral("Distance")) || w.text == QStringLiteral("[mm]"))
            caption << w;
    QCOMPARE(caption.size(), 2);
    for (const Word& w : caption)
        QVERIFY2(chart.rect.contains(w.mm), qPrintable(QStringLiteral("%1 %2 %3").arg(w.text).arg(w.mm.left()).arg(w.mm.top())));
    // At 96 dots per inch 400 pixels are 105.8 mm, and they are printed onto 100 mm, so the scale
    // is about 0.945.
    const double scale = 100.0 / (400 / (96 / 25.4));
    // 10 points are 3.53 mm, scaled about 3.33 mm. A word's box is not exactly as high as the font
    // size, so heights from about 2.7 to 4.7 mm are accepted.
    const double expected = 10 * 25.4 / 72 * scale; // the font's em in mm
    QVERIFY2(caption.first().mm.height() > 0.8 * expected && caption.first().mm.height() < 1.4 * expected,
             qPrintable(QString::number(caption.first().mm.height())));
}

void TestReportPdf::textTooLargeForItsBoxShrinksUntilAllOfItShows_data()
{
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    // Five lines in 14 mm leave 2.8 mm for each. The line breaks are part of the text, so wrapping
    // cannot save space here and the font has to become smaller.
    QTest::newRow("five comment lines") << QRectF(104, 21, 181, 14)
                                       << QStringLiteral("one alpha\ntwo bravo\nthree charlie\nfour delta\nfive echo") << true;
    QTest::newRow("long machine name")
        << QRectF(11, 11, 93, 5)
        << QStringLiteral("Machine: Horizontal boring mill HBM-130 serial 4711 hall B west bay") << true;
    // Without wrapping the text must stay on one line, so the width of 60 mm alone decides how
    // small it gets.
    QTest::newRow("long line, no wrap") << QRectF(11, 60, 60, 5)
                                        << QStringLiteral("Operator: Maximilian Alexander Oberhuber-Wittgenstein") << false;
    // Has no line breaks of its own: a smaller font also changes where the lines break, and so how
    // many of them there are.
    QTest::newRow("long paragraph") << QRectF(11, 80, 50, 10)
                                    << QStringLiteral("the spindle was warmed up for twenty minutes before the first "
                                                      "run and the coolant was off during the measurement")
                                    << true;
}

void TestReportPdf::textTooLargeForItsBoxShrinksUntilAllOfItShows()
{
    QFETCH(QRectF, box);
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    // Kind and font stay at their defaults; box, text and wrapping are what the rows vary.
    TReportItem it;
    it.rect = box;
    it.text = text;
    it.wordWrap = wrap;
    const QString pdf = m_dir.filePath(QStringLiteral("shrink.pdf"));
    QString error;
    QVERIFY2(WriteReportPdf(pdf, onePage({it}), &error), qPrintable(error));
    QStringList printed;
    // 0.3 mm of tolerance on each side, for rounding and for letter boxes slightly larger than the
    // letters.
    const QRectF inside = box.adjusted(-0.3, -0.3, 0.3, 0.3);
    for (const Word& w : words(pdf)) {
        printed << w.text;
        // A word outside the box fails the test even if it is readable, since it would run into
        // the neighbouring objects.
        QVERIFY2(inside.contains(w.mm), qPrintable(QStringLiteral("%1 at %2,%3-%4,%5").arg(w.text).arg(w.mm.left())
                                                    .arg(w.mm.top()).arg(w.mm.right()).arg(w.mm.bottom())));
    }
    // Text cut off at the edge would be missing from this list. simplified() turns line breaks
    // into spaces, so the comparison does not depend on where the lines were broken.
    QCOMPARE(printed, text.simplified().split(QLatin1Char(' ')));
}

// Provides main() with a QApplication, which the preview windows need. The include below it brings
// in the moc code for the Q_OBJECT class, which is declared in a source file and not in a header.
QTEST_MAIN(TestReportPdf)
#include "test_reportpdf.moc"
