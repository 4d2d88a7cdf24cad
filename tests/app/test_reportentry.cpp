// The report entry routines with the value handlers and texts: which pages
// a document has, what its variables print, and what the routine says
// happened.

#include "app/page.h"
#include "app/reports/reportentry.h"
#include "app/reports/reportform.h"
#include "app/reports/reporthelpers.h"
#include "app/reports/reportsource.h"
#include "app/reports/reporttexts.h"
#include "app/reports/reportvalues.h"
#include "app/reports/reportresults_positioning.h"
#include "core/datamodel.h"
#include "core/global.h"
#include "core/numberformat.h"
#include "core/units.h"
#include "platform/chart/chart.h"
#include "platform/report/reportpaint.h"
#include "tests/support/pdftext.h"
#include "tests/support/reportpdf.h"
#include "tests/support/globalstate.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace zyl;

namespace {

// Two runs of three targets; deviations in mm.
void fillRuns(TCykl& c)
{
    // Run r, point i gets Dystans 100 * i, Xa 0.0012 * (i + 1) + 0.0001 * r and Xr -0.0021 * (i +
    // 1). Run 1, point 2 thus holds 200, 0.0037 and -0.0063, which in µm are 3.7 and -6.3. Xa
    // differs between the runs, so a test can tell which run a printed text came from; Xr is the
    // same in both.
    for (int r = 0; r < 2; ++r) {
        TC& run = c.Add();
        for (int i = 0; i < 3; ++i) {
            TP& p = run.Punkt.Add();
            p.Dystans = 100.0 * i;
            p.Xa = 0.0012 * (i + 1) + 0.0001 * r;
            p.Xr = -0.0021 * (i + 1);
        }
    }
}

// The returned source keeps the address of `runs`, not a copy, so the caller's store must outlive
// every report made from it. Only results[0] is filled; tests of combined reports add results[1]
// and results[2] themselves.
TReportSource positioningSource(const TCykl& runs)
{
    TReportSource s;
    s.page = TPage::PositioningReport;
    s.machine.Nazwa = QStringLiteral("Lathe 7");
    s.machine.Os = QStringLiteral("X");
    s.machine.Wilgotnosc = QStringLiteral("45 %");
    s.machine.Cisnienie = QStringLiteral("1013 hPa");
    s.machine.Temperatura_Powietrza = QStringLiteral("20.1 C");
    s.machine.Temperatura_Materialu = QStringLiteral("20.3 C");
    s.machine.Temperatura_Odniesienia = QStringLiteral("20.0 C");
    // The empty entries are deliberate: parametersPagePrintsStandardResultsAndConditions expects
    // the three filled notes to print on consecutive lines.
    s.machine.Informacje = {QString(), QStringLiteral("second"), QString(), QStringLiteral("fourth"),
                            QStringLiteral("fifth")};
    s.normText = QStringLiteral("ISO 230-2:2014");
    // Captions and values are parallel lists, line for line: "Result" stands beside the unit
    // "[µm]", "A" beside 4.2, the blank beside the blank and "B" beside 1.5.
    s.results[0].captions = {QStringLiteral("Result"), QStringLiteral("A"), QStringLiteral(" "), QStringLiteral("B")};
    s.results[0].values = {QStringLiteral("[\u00B5m]"), QStringLiteral("4.2"), QStringLiteral(" "), QStringLiteral("1.5")};
    s.runs = &runs;
    s.positionUnit = _mm;
    s.deviationUnit = _um;
    return s;
}

using testsupport::pdfText;
using testsupport::pdfWords;
using testsupport::PdfWord;

} // namespace

class TestReportEntry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void positioningQuestionChoosesTheDocument_data();
    void positioningQuestionChoosesTheDocument();
    void parametersPagePrintsStandardResultsAndConditions();
    void tablePrintsEveryRunAndReversesTheSignUnderVdi2617();
    void valuesColumnIsNormalAfterABoldReport();
    void outcomesOfPrintAndPreview();
    void printedPdfHoldsAMeasuredValue();
    void combinedPositioningReportHasTenPagesInOrder();
    void combinedPositioningPdfHoldsAComponentValue();
    void parallelismIsBoldWithThreeChartsThenPositioningIsNormal();
    void tableRowsFollowThePageAndCounter_data();
    void tableRowsFollowThePageAndCounter();
    void tablePrintsNoRowAStoreDoesNotHold();
    void straightnessMeanTableFollowsTheRuns();
    void flatnessCrossTableRoundsAndLeavesNoValueEmpty();
    void flatnessCrossTableHeadsPositionsWithTheUnitsDecimals_data();
    void flatnessCrossTableHeadsPositionsWithTheUnitsDecimals();
    void kindTextsByPage_data();
    void kindTextsByPage();
    void dp3dReportPrintsStatisticsChoice_data();
    void dp3dReportPrintsStatisticsChoice();
    void diagonalReportPrintsEachMeasurementsOwnData();
    void diagonalFirstPageNamesTheMachine_data();
    void diagonalFirstPageNamesTheMachine();
    void diagonalPagesWrapALongMachineName();
    void listingsPrintTheirLines();
    void componentResultsAreNineLines();
    void extendedReportDrawsItsChartAsVectors();
    void listingValuesStandUnderTheirHeadings_data();
    void listingValuesStandUnderTheirHeadings();
    void machineDataIsPrintedWhole_data();
    void machineDataIsPrintedWhole();

private:
    // Print goes to the PDF `path` without asking.
    void printTo(const QString& path)
    {
        // The path is captured by value because the dialog runs later, from inside the report
        // routine, when the argument of printTo may be gone. Returning true stands for a user who
        // accepted the dialog; false makes the routine report Cancelled.
        m_form->printDialog = [path](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        };
    }

    testsupport::TGlobalState m_globals;
    // Made anew in init() and dropped in cleanup(), so fonts, titles and handlers changed by one
    // test do not reach the next.
    std::unique_ptr<TReportForm> m_form;
    TCykl m_runs;
    // A copy of the last previewed document. init() does not clear it, so a test should first
    // check that the outcome was Previewed before reading pages from it.
    TReportDocument m_shown;
    int m_previews = 0;
    // Counts the questions of both kinds, the three-button one and "ExtRaport" together.
    int m_asked = 0;
    int m_answer = QMessageBox::No;    // the three-button question
    int m_extAnswer = QMessageBox::No; // "ExtRaport"
    QTemporaryDir m_dir;
};

// The order matters in one place: the value handlers need the form to exist. The rest puts
// answers, counters and globals back to known values, so that a test states just what it changes.
void TestReportEntry::init()
{
    // An empty logo path keeps the reports independent of the settings of the machine the test
    // runs on.
    m_globals.set(SciezkaDoLogo, QString());
    m_form = std::make_unique<TReportForm>();
    InstallReportValueHandlers(*m_form);
    m_runs.Clear();
    fillRuns(m_runs);
    m_previews = 0;
    m_asked = 0;
    m_answer = QMessageBox::No;
    m_extAnswer = QMessageBox::No;
    // tableRowsFollowThePageAndCounter assigns this global directly; setting it here brings the
    // next test back to mm.
    m_globals.set(Dystans_Unit, _mm);
    // Stands in for the preview window: it keeps the document and returns at once, so no test
    // waits for a user. The true result is what turns into TReportOutcome::Previewed; with false
    // the routine returns Failed.
    m_form->previewRunner = [this](const TReportDocument& doc, QWidget*) {
        m_shown = doc;
        ++m_previews;
        return true;
    };
    // Answers the message boxes without showing them. The two questions are told apart by their
    // number of button captions: three belong to the positioning question and get m_answer, any
    // other number gets m_extAnswer. A further question with three captions would also receive
    // m_answer.
    SetMyMessageDlgHandler([this](const QString&, QMessageBox::Icon, QMessageBox::StandardButtons,
                                  const QStringList& captions, const QString&) {
        ++m_asked;
        return captions.size() == 3 ? m_answer : m_extAnswer;
    });
}

void TestReportEntry::cleanup()
{
    // The form holds callbacks that capture this object or a test's local variables, so it goes
    // away before the next test starts.
    m_form.reset();
    // The message handler is installed globally and captures `this`. Clearing it keeps a later
    // message box from calling into this object.
    SetMyMessageDlgHandler({});
}

// Yes gives the one-page simple report, No the three pages of the standard report, and Cancel the
// extended one, which is the standard report plus the measurement table.
void TestReportEntry::positioningQuestionChoosesTheDocument_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("firstTexts"); // a text each page must hold, in order
    QTest::addColumn<bool>("landscapeFirst");
    // Closing the question counts as its cancel button.
    QTest::addRow("simple") << int(QMessageBox::Yes)
                            << QStringList{QStringLiteral("Positioning Standard: ISO 230-2:2014")} << true;
    QTest::addRow("standard") << int(QMessageBox::No)
                              << QStringList{QStringLiteral("Positioning"), QStringLiteral("Results"),
                                             QStringLiteral("Positioning chart")}
                              << false;
    QTest::addRow("extended (also closed)")
        << int(QMessageBox::Cancel)
        << QStringList{QStringLiteral("Positioning"), QStringLiteral("Results"),
                       QStringLiteral("Positioning chart"), QStringLiteral("Positioning measurement table")}
        << false;
    // Ok is none of the three buttons offered, so this row fixes the fallback: an unexpected
    // answer yields the standard report.
    QTest::addRow("other answer: standard") << int(QMessageBox::Ok)
                                            << QStringList{QStringLiteral("Positioning"),
                                                           QStringLiteral("Results"),
                                                           QStringLiteral("Positioning chart")}
                                            << false;
}

void TestReportEntry::positioningQuestionChoosesTheDocument()
{
    QFETCH(int, answer);
    QFETCH(QStringList, firstTexts);
    QFETCH(bool, landscapeFirst);
    m_answer = answer;
    const TReportSource s = positioningSource(m_runs);
    QCOMPARE(RaportDrukowanieWykresOn(false, nullptr, QStringLiteral("Positioning chart"), QString(), s),
             TReportOutcome::Previewed);
    // Exactly one question and one preview: a second prompt or a second document would be a change
    // the user sees.
    QCOMPARE(m_asked, 1);
    QCOMPARE(m_previews, 1);
    // Must come before the loop, since a failed QCOMPARE leaves the function and so keeps the loop
    // from asking for a page that does not exist.
    QCOMPARE(m_shown.pageCount(), firstTexts.size());
    QCOMPARE(m_shown.name, QStringLiteral("Report"));
    for (int i = 0; i < firstTexts.size(); ++i) {
        // The texts of a page are joined, so this looks for a part of the page's text and not for
        // a whole item. "Positioning" would also match inside "Positioning chart"; the page count
        // above narrows that down.
        const QString all = m_shown.texts(i).join(QLatin1Char('\n'));
        QVERIFY2(all.contains(firstTexts[i]), qPrintable(QStringLiteral("page %1: %2").arg(i + 1).arg(all)));
    }
    // Only the simple report starts in landscape, so one flag per row covers both orientations.
    QCOMPARE(m_shown.pages[0].orientation == QPageLayout::Landscape, landscapeFirst);
    // The document's titles are gone afterwards.
    QVERIFY(m_form->Title.isEmpty());
}

void TestReportEntry::parametersPagePrintsStandardResultsAndConditions()
{
    m_answer = QMessageBox::No;
    const TReportSource s = positioningSource(m_runs);
    QCOMPARE(RaportDrukowanieWykresOn(false, nullptr, QStringLiteral("Positioning chart"), QString(), s),
             TReportOutcome::Previewed);
    // Page indexes count from 0: index 1 is the parameters page, after the title page.
    // QStringList::contains compares whole items, so each expected string below must equal the
    // complete text of one object, line breaks included.
    const QStringList texts = m_shown.texts(1);
    QVERIFY2(texts.contains(QStringLiteral("Standard: ISO 230-2:2014")), qPrintable(texts.join(QLatin1Char('|'))));
    // "[µm]" names the unit of every value; a single blank stays one.
    QVERIFY(texts.contains(QStringLiteral("\n4.2 \u00B5m\n \n1.5 \u00B5m")));
    // The captions keep the same four lines as the values. The value text starts with an empty
    // line where "[µm]" stood, so "A" stays level with "4.2 µm" and "B" with "1.5 µm".
    QVERIFY(texts.contains(QStringLiteral("Result\nA\n \nB")));
    // The conditions are one text in a fixed order: humidity, pressure, then the temperatures of
    // air, material and reference. The values carry their own units and are printed as given.
    QVERIFY(texts.contains(QStringLiteral("45 %\n1013 hPa\n20.1 C\n20.3 C\n20.0 C")));
    // Empty note lines leave no gaps.
    QVERIFY(texts.contains(QStringLiteral("second\nfourth\nfifth")));
    QVERIFY(texts.contains(QStringLiteral("Machine: Lathe 7")));
    // The component pages of a combined report carry no standard line.
    QVERIFY(PrepareNormHeader(s, 2).isEmpty());
    // The number selects the result block, counted from 1. Blocks 2 and 3 belong to the component
    // pages, and they stay empty here although the source has a norm text.
    QVERIFY(PrepareNormResultsHeaders(s, 3).isEmpty());
}

void TestReportEntry::tablePrintsEveryRunAndReversesTheSignUnderVdi2617()
{
    // `sign` is the factor expected between a stored value and its printed text: 1 as stored, -1
    // with reverseSign set.
    struct Case {
        bool reverse;
        double sign;
    };
    for (const Case c : {Case{false, 1.0}, Case{true, -1.0}}) {
        // A fresh source for each case, so the flag of the first case cannot carry over into the
        // second.
        TReportSource s = positioningSource(m_runs);
        s.reverseSign = c.reverse;
        // The table routine is called directly, so the document holds the table and none of the
        // result values such as 4.2 that could be mistaken for a measured one.
        QCOMPARE(RaportTabelaPomiarowPozycjonowanieOn(false, s), TReportOutcome::Previewed);
        QStringList all;
        for (int p = 0; p < m_shown.pageCount(); ++p)
            all << m_shown.texts(p);
        QVERIFY(all.contains(QStringLiteral("Positioning measurement table")));
        QVERIFY(all.contains(QStringLiteral("Series no.: 1")));
        QVERIFY(all.contains(QStringLiteral("Series no.: 2")));
        QVERIFY(all.contains(QStringLiteral("\u00B5m")));
        // Checks both values of the six points. In µm the Xa texts are 1.2, 2.4, 3.6 for the first
        // run and 1.3, 2.5, 3.7 for the second, and the Xr texts are -2.1, -4.2, -6.3 for both,
        // with the signs turned when reversed.
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < 3; ++i) {
                const TP& p = m_runs[r].Punkt[i];
                QVERIFY2(all.contains(DystToStr(_um, c.sign * p.Xa)),
                         qPrintable(QStringLiteral("%1 missing").arg(DystToStr(_um, c.sign * p.Xa))));
                QVERIFY(all.contains(DystToStr(_um, c.sign * p.Xr)));
            }
        // The stored sign must not show under VDI 2617 (and vice versa).
        QVERIFY(!all.contains(DystToStr(_um, -c.sign * m_runs[0].Punkt[2].Xa)));
    }
}

void TestReportEntry::valuesColumnIsNormalAfterABoldReport()
{
    // This is the object in the form's template, not in a prepared document. Its font outlives a
    // single report, so a change made for one report shows in the next unless the routine sets it
    // again.
    TReportObject* o = m_form->ParametersPagefrxReport.templ().findObject(QStringLiteral("NormResultsDataMemo"));
    QVERIFY(o);
    o->font.bold = true; // as a parallelism report leaves it
    m_answer = QMessageBox::No;
    QCOMPARE(RaportDrukowanieWykresOn(false, nullptr, QString(), QString(), positioningSource(m_runs)),
             TReportOutcome::Previewed);
    // Looks at the template object itself: the routine has to write the normal weight explicitly
    // and cannot count on finding it there.
    QVERIFY(!o->font.bold);
}

void TestReportEntry::outcomesOfPrintAndPreview()
{
    const TReportSource s = positioningSource(m_runs);
    m_answer = QMessageBox::No;
    bool accept = false;
    QString target = m_dir.filePath(QStringLiteral("c.pdf"));
    m_form->printDialog = [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        return accept;
    };
    // The dialog has set a file name but returns false. Refusing it counts as Cancelled, which is
    // distinct from a failure.
    QCOMPARE(RaportDrukowanieWykresOn(true, nullptr, QString(), QString(), s), TReportOutcome::Cancelled);
    accept = true;
    // The folder "missing" is not created in the temporary directory, so the PDF cannot be opened
    // for writing. An accepted dialog with an unusable target must come back as Failed, not as
    // Printed.
    target = m_dir.filePath(QStringLiteral("missing/p.pdf"));
    QCOMPARE(RaportDrukowanieWykresOn(true, nullptr, QString(), QString(), s), TReportOutcome::Failed);
    target = testsupport::reportPdfPath("sample-positioning-standard.pdf");
    QCOMPARE(RaportDrukowanieWykresOn(true, nullptr, QString(), QString(), s), TReportOutcome::Printed);
    QVERIFY(QFile::exists(target));
    // The dialog stand-in is the caller's again.
    QVERIFY(m_form->printDialog);
    // A preview that cannot be shown is reported the same way as a print that cannot be written.
    m_form->previewRunner = [](const TReportDocument&, QWidget*) { return false; };
    QCOMPARE(RaportDrukowanieWykresOn(false, nullptr, QString(), QString(), s), TReportOutcome::Failed);
}

void TestReportEntry::printedPdfHoldsAMeasuredValue()
{
    const TReportSource s = positioningSource(m_runs);
    // Cancel selects the extended report, the one with the measurement table. Without the table
    // the value of run 1, point 1 would have no page to stand on.
    m_answer = QMessageBox::Cancel;
    const QString target = testsupport::reportPdfPath("sample-positioning-extended.pdf");
    printTo(target);
    QCOMPARE(RaportDrukowanieWykresOn(true, nullptr, QStringLiteral("Positioning chart"), QString(), s),
             TReportOutcome::Printed);
    const QString text = pdfText(target);
    // Checks the unit substitution and the µ sign in the finished file, not just in the prepared
    // document: both must survive fonts and text encoding. The value below, 0.0024 + 0.0001 =
    // 0.0025 mm, comes from the table page.
    QVERIFY2(text.contains(QStringLiteral("4.2 \u00B5m")), qPrintable(text));
    QVERIFY(text.contains(DystToStr(_um, m_runs[1].Punkt[1].Xa)));
    QVERIFY(text.contains(QStringLiteral("ISO 230-2:2014")));
}

namespace {

// Two runs whose transverse components differ from the main axis.
void fillComponents(TCykl& c, const TCykl& runs)
{
    // Copies the main axis first, so the components get the same runs and the same distances. The
    // points of the two components are then appended; `runs` is expected to hold none yet, or the
    // indexes would no longer match.
    c.Assign(runs);
    for (int r = 0; r < c.Count(); ++r)
        for (int i = 0; i < c[r].Punkt.Count(); ++i) {
            // The stores are kept apart by size: in µm the main axis lies between 1.2 and 3.7,
            // Punkt_X starts at 30.1 and Punkt_Y at 40.1. For run 1, point 2 they are 3.7, 32.2
            // and 42.2, so a table that reads the wrong list prints a recognisably wrong number.
            TP& x = c[r].Punkt_X.Add();
            x.Dystans = c[r].Punkt[i].Dystans;
            x.Xa = 0.0301 + 0.001 * i + 0.0001 * r;
            x.Xr = -0.0302;
            TP& y = c[r].Punkt_Y.Add();
            y.Dystans = c[r].Punkt[i].Dystans;
            y.Xa = 0.0401 + 0.001 * i + 0.0001 * r;
            y.Xr = -0.0402;
        }
}

// Collects the texts of the pages from `from` up to but not including `to`; a negative `to` means
// up to the last page.
QStringList allTexts(const TReportDocument& d, int from = 0, int to = -1)
{
    QStringList all;
    for (int p = from; p < (to < 0 ? d.pageCount() : to); ++p)
        all << d.texts(p);
    return all;
}

// Returns the first item of that name on the page, or null if there is none, so callers check the
// pointer first. The item belongs to the document: fetch it again after another preview has
// replaced m_shown.
const TReportItem* itemNamed(const TReportDocument& d, int page, const QString& name)
{
    const QList<const TReportItem*> items = d.pages[page].named(name);
    return items.isEmpty() ? nullptr : items.first();
}

} // namespace

// The ten pages are one title page, a parameters page and a chart for each of the three axes, and
// three measurement tables: 1 + 3 * 2 + 3. Answering No to "ExtRaport" drops the tables and leaves
// seven.
void TestReportEntry::combinedPositioningReportHasTenPagesInOrder()
{
    TCykl components;
    fillComponents(components, m_runs);
    TReportSource s = positioningSource(m_runs);
    s.threeComponents = true;
    s.componentRuns = &components;
    TPozycjonowanieDs3D fwd, bwd;
    fwd.min = -0.0011;
    fwd.max = 0.0022;
    fwd.ds = 0.0033;
    // The ds is set on purpose although min and max are not. Were it printed, 4.4 µm would appear
    // where "--" is expected.
    bwd.ds = 0.0044; // min and max not measured: no range, so no ds either
    // Forward and reverse are swapped between the two blocks, so the horizontal and the vertical
    // results cannot be exchanged unnoticed. The bool chooses the heading: true for horizontal,
    // false for vertical.
    s.results[1] = PositioningComponentResults(fwd, bwd, true, _um);
    s.results[2] = PositioningComponentResults(bwd, fwd, false, _um);
    m_extAnswer = QMessageBox::Yes;
    const std::array<QString, 3> titles = {QStringLiteral("Main chart"), QStringLiteral("H chart"),
                                           QStringLiteral("V chart")};
    QCOMPARE(RaportDrukowanieWykresMultiOn(false, {nullptr, nullptr, nullptr}, titles, {}, s),
             TReportOutcome::Previewed);
    // The combined report puts just the "ExtRaport" question; the three-button question belongs to
    // the single-chart routine.
    QCOMPARE(m_asked, 1);
    QCOMPARE(m_shown.pageCount(), 10);
    // A text each page must hold, in order.
    const QStringList order = {QStringLiteral("Positioning"),
                               QStringLiteral("Standard: ISO 230-2:2014"),
                               QStringLiteral("Main chart"),
                               QStringLiteral("Straightness - horizontal"),
                               QStringLiteral("H chart"),
                               QStringLiteral("Straightness - vertical"),
                               QStringLiteral("V chart"),
                               QStringLiteral("Positioning measurement table"),
                               QStringLiteral("Positioning measurement table - horizontal axis"),
                               QStringLiteral("Positioning measurement table - vertical axis")};
    // A whole item must match, so the plain "Positioning measurement table" on the eighth page is
    // not satisfied by the longer title of a component table.
    for (int p = 0; p < order.size(); ++p)
        QVERIFY2(m_shown.texts(p).contains(order[p]),
                 qPrintable(QStringLiteral("page %1: %2").arg(p + 1).arg(m_shown.texts(p).join(QLatin1Char('|')))));
    // The standard line only on the first parameters page.
    QVERIFY(!m_shown.texts(3).contains(QStringLiteral("Standard: ISO 230-2:2014")));
    // Nine caption lines: heading, min, max and ds for the forward direction, an empty line, then
    // the same four for reverse.
    QVERIFY(m_shown.texts(3).contains(QStringLiteral("Horizontal - Forward\nmin\nmax\nds\n\nHorizontal - Reverse\nmin\nmax\nds")));
    // The nine value lines that go with them. The first is empty beside the forward heading, then
    // -1.1, 2.2 and 3.3 µm, one empty line as the gap and one beside the reverse heading, and "--"
    // three times for the unmeasured direction. A missing empty line would shift the values
    // against their captions.
    QVERIFY2(m_shown.texts(3).contains(QStringLiteral("\n-1.1 \u00B5m\n2.2 \u00B5m\n3.3 \u00B5m\n\n\n--\n--\n--")),
             qPrintable(m_shown.texts(3).join(QLatin1Char('|'))));
    QVERIFY(m_shown.texts(5).contains(QStringLiteral("Vertical - Forward\nmin\nmax\nds\n\nVertical - Reverse\nmin\nmax\nds")));
    // Each component table reads its own component.
    const QStringList main = m_shown.texts(7), h = m_shown.texts(8), v = m_shown.texts(9);
    // Run 1, point 2 is the largest Xa of each store: 3.7 on the main table, 32.2 on the
    // horizontal one and 42.2 on the vertical one. Horizontal reads Punkt_X and vertical reads
    // Punkt_Y.
    QVERIFY(main.contains(DystToStr(_um, m_runs[1].Punkt[2].Xa)));
    QVERIFY(h.contains(DystToStr(_um, components[1].Punkt_X[2].Xa)));
    QVERIFY(!h.contains(DystToStr(_um, components[1].Punkt_Y[2].Xa)));
    QVERIFY(v.contains(DystToStr(_um, components[1].Punkt_Y[2].Xa)));
    QVERIFY(v.contains(DystToStr(_um, components[0].Punkt_Y[0].Xr)));
    // The titles live on the form and are shared by the report routines, so one left behind could
    // head the charts of a later report.
    QVERIFY(m_form->Title.isEmpty() && m_form->Title2.isEmpty() && m_form->Title3.isEmpty());

    // Without the table: seven pages; the table page alone: three tables.
    m_extAnswer = QMessageBox::No;
    QCOMPARE(RaportDrukowanieWykresMultiOn(false, {nullptr, nullptr, nullptr}, titles, {}, s),
             TReportOutcome::Previewed);
    QCOMPARE(m_shown.pageCount(), 7);
    // The table routine on its own takes the number of tables from threeComponents, as the last
    // step shows: three tables with it, one without, from the same source.
    s.page = TPage::PositioningTable;
    QCOMPARE(RaportTabelaPomiarowPozycjonowanieOn(false, s), TReportOutcome::Previewed);
    QCOMPARE(m_shown.pageCount(), 3);
    QVERIFY(m_shown.texts(2).contains(QStringLiteral("Positioning measurement table - vertical axis")));
    // Not combined: the page-5 table is one table.
    s.threeComponents = false;
    QCOMPARE(RaportTabelaPomiarowPozycjonowanieOn(false, s), TReportOutcome::Previewed);
    QCOMPARE(m_shown.pageCount(), 1);
}

void TestReportEntry::combinedPositioningPdfHoldsAComponentValue()
{
    TCykl components;
    fillComponents(components, m_runs);
    TReportSource s = positioningSource(m_runs);
    s.threeComponents = true;
    s.componentRuns = &components;
    // The tables are needed here, because the component value searched for, 0.0401 + 0.001 +
    // 0.0001 = 0.0412 mm, is a measured point and not a result.
    m_extAnswer = QMessageBox::Yes;
    const QString target = testsupport::reportPdfPath("sample-positioning-combined.pdf");
    printTo(target);
    QCOMPARE(RaportDrukowanieWykresMultiOn(true, {nullptr, nullptr, nullptr}, {}, {}, s), TReportOutcome::Printed);
    const QString text = pdfText(target);
    QVERIFY2(text.contains(DystToStr(_um, components[1].Punkt_Y[1].Xa)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("vertical axis")));
}

void TestReportEntry::parallelismIsBoldWithThreeChartsThenPositioningIsNormal()
{
    // Built from scratch instead of from positioningSource, so there are no runs and no machine
    // data. The m_extAnswer left at No by init() keeps tables out of the document.
    TReportSource par;
    par.page = TPage::Flatness;
    par.parallelismKind = _rownoleglosc;
    par.normText = QStringLiteral("ISO 230-1:2014");
    par.results[0].captions = {QStringLiteral("Slope")};
    par.results[0].values = {QStringLiteral("0.012 mm/m")};
    const std::array<QString, 3> titles = {QStringLiteral("Parallelism - Axis 1"), QStringLiteral("Parallelism - Axis 2"),
                                           QStringLiteral("Parallelism")};
    // The third chart is none (no squareness frame): an empty picture.
    QCOMPARE(RaportDrukowanieWykresMultiOn(false, {nullptr, nullptr, nullptr}, titles, {}, par),
             TReportOutcome::Previewed);
    // A title page, a parameters page and one page for each of the three charts.
    QCOMPARE(m_shown.pageCount(), 5);
    QVERIFY(m_shown.texts(0).contains(QStringLiteral("Parallelism")));
    const TReportItem* values = itemNamed(m_shown, 1, QStringLiteral("NormResultsDataMemo"));
    QVERIFY(values);
    QVERIFY(values->font.bold);
    for (int p = 2; p < 5; ++p) {
        QVERIFY(m_shown.texts(p).contains(titles[std::size_t(p - 2)]));
        const TReportItem* picture = itemNamed(m_shown, p, QStringLiteral("ChartPicture"));
        // The page and its picture object must still be there when no chart was given; just the
        // picture itself is empty.
        QVERIFY(picture && !picture->hasPicture());
    }
    // A positioning report made right after prints its values normal.
    m_answer = QMessageBox::No;
    QCOMPARE(RaportDrukowanieWykresOn(false, nullptr, QString(), QString(), positioningSource(m_runs)),
             TReportOutcome::Previewed);
    // Fetched again because the second preview has assigned a new document to m_shown. Unlike
    // valuesColumnIsNormalAfterABoldReport, which sets the font by hand, this goes through a real
    // parallelism report first.
    values = itemNamed(m_shown, 1, QStringLiteral("NormResultsDataMemo"));
    QVERIFY(values && !values->font.bold);
}

void TestReportEntry::tableRowsFollowThePageAndCounter_data()
{
    QTest::addColumn<TPage::Id>("page");
    QTest::addColumn<int>("kind");          // TTyp_Pomiar_Rownoleglosc
    QTest::addColumn<bool>("lines");        // straightness lines of a flatness
    QTest::addColumn<int>("distanceUnit");  // Dystans_Unit
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("position");  // the position of point 2
    QTest::addColumn<QString>("unit");      // the position unit's caption
    QTest::addColumn<bool>("reverseDash");  // the reverse column prints "--"
    QTest::addColumn<QString>("backUnit");
    const QString um = QStringLiteral("\u00B5m");
    // The one row that reads the positioning runs; the others read the straightness store.
    QTest::addRow("positioning") << TPage::PositioningReport << int(_brak) << false << int(_mm) << "Positioning measurement table"
                                 << "Series no.: 1" << DystToStr(_mm, 100.0) << "mm" << false << um;
    QTest::addRow("straightness in mm") << TPage::Straightness << int(_brak) << false << int(_um) << "Straightness measurement table"
                                        << "Series no.: 1" << DystToStr(_mm, 100.0) << "mm" << false << um;
    // positionUnit of the source stays at mm in this test, so the "inch" expected here shows that
    // a straightness table takes its position unit from Dystans_Unit. With mils selected the
    // positions are given in inch, and with µm, in the row above, in mm.
    QTest::addRow("straightness in inch") << TPage::StraightnessTable << int(_brak) << false << int(_mils)
                                          << "Straightness measurement table" << "Series no.: 1"
                                          << DystToStr(_inch, 100.0) << "inch" << false << um;
    // A straightness that is part of a parallelism counts its runs as "Line", not as "Series no.",
    // while the title stays that of a straightness.
    QTest::addRow("straightness of a parallelism") << TPage::Straightness << int(_rownoleglosc) << false << int(_mm)
                                                   << "Straightness measurement table" << "Line: 1"
                                                   << DystToStr(_mm, 100.0) << "mm" << false << um;
    // Flatness, parallelism and squareness have lines measured in one direction: the reverse
    // column and its unit print "--" instead of a value.
    QTest::addRow("flatness lines") << TPage::Flatness << int(_plaskosc) << true << int(_mm) << "Flatness measurement table"
                                    << "Line: 1" << DystToStr(_mm, 100.0) << "mm" << true << "--";
    QTest::addRow("parallelism") << TPage::Flatness << int(_rownoleglosc) << true << int(_mm) << "Parallelism measurement table"
                                 << "Line: 1" << DystToStr(_mm, 100.0) << "mm" << true << "--";
    QTest::addRow("squareness") << TPage::Flatness << int(_prostopadlosc) << true << int(_mm) << "Squareness measurement table"
                                << "Line: 1" << DystToStr(_mm, 100.0) << "mm" << true << "--";
}

void TestReportEntry::tableRowsFollowThePageAndCounter()
{
    QFETCH(TPage::Id, page);
    QFETCH(int, kind);
    QFETCH(bool, lines);
    QFETCH(int, distanceUnit);
    QFETCH(QString, title);
    QFETCH(QString, series);
    QFETCH(QString, position);
    QFETCH(QString, unit);
    QFETCH(bool, reverseDash);
    QFETCH(QString, backUnit);
    Dystans_Unit = TDystans_Unit(distanceUnit);
    // The straightness store differs from Cykl so the table shows which it read.
    TCykl straight;
    // Assign brings over the runs with their distances and Xr; then Xa is overwritten. In µm the
    // new values begin at 50.5 and reach 52.6 at run 1, point 2, against 3.7 in m_runs. Xr remains
    // equal in both stores, so it cannot tell them apart and is used just to see whether the
    // reverse column is filled.
    straight.Assign(m_runs);
    for (int r = 0; r < straight.Count(); ++r)
        for (int i = 0; i < straight[r].Punkt.Count(); ++i)
            straight[r].Punkt[i].Xa = 0.0505 + 0.001 * i + 0.0001 * r;
    TReportSource s = positioningSource(m_runs);
    s.page = page;
    s.parallelismKind = TTyp_Pomiar_Rownoleglosc(kind);
    s.straightnessOfFlatness = lines;
    s.straightnessRuns = &straight;
    // Straightness runs of two components: the second column is theirs.
    s.straightness3D = true;
    s.positionUnit = _mm;
    s.reverseSign = false;
    QCOMPARE(RaportTabelaPomiarowPozycjonowanieOn(false, s), TReportOutcome::Previewed);
    const QStringList all = allTexts(m_shown);
    QVERIFY2(all.contains(title), qPrintable(all.join(QLatin1Char('|'))));
    QVERIFY(all.contains(series));
    QVERIFY(all.contains(position));
    QVERIFY(all.contains(unit));
    // Compares both ways: "--" has to appear in the rows that expect it and must be absent from
    // the others, where a dash would mean a value was lost.
    QCOMPARE(all.contains(QStringLiteral("--")), reverseDash || backUnit == QStringLiteral("--"));
    // Picks the store the table should have read. Page 4 is the positioning report; the other
    // pages in the data rows read the straightness runs.
    const bool fromStraightness = page != 4;
    const TCykl& read = fromStraightness ? straight : m_runs;
    const TCykl& other = fromStraightness ? m_runs : straight;
    QVERIFY(all.contains(DystToStr(_um, read[1].Punkt[2].Xa)));
    QVERIFY(!all.contains(DystToStr(_um, other[1].Punkt[2].Xa)));
    // Xr of run 1, point 2 is -0.0063 mm. It prints as the reverse value, except in the rows where
    // that column shows dashes.
    QCOMPARE(all.contains(DystToStr(_um, read[1].Punkt[2].Xr)), !reverseDash);
}

void TestReportEntry::tablePrintsNoRowAStoreDoesNotHold()
{
    // Cykl has two runs of three points; the straightness store one run of
    // two points: only those two rows print.
    TCykl straight;
    // One run with two points, at 0 and 100 mm. The source also carries the two runs of three
    // points from m_runs, so a table that took its counters from there would ask for a second run
    // and for a third point at 200 mm.
    TC& run = straight.Add();
    for (int i = 0; i < 2; ++i) {
        TP& p = run.Punkt.Add();
        p.Dystans = 100.0 * i;
        p.Xa = 0.0707 + 0.001 * i;
        p.Xr = -0.0708;
    }
    TReportSource s = positioningSource(m_runs);
    s.page = TPage::StraightnessTable;
    s.straightnessRuns = &straight;
    QCOMPARE(RaportTabelaPomiarowPozycjonowanieOn(false, s), TReportOutcome::Previewed);
    // The mean table of page 9 has no mean here (none given): runs table only.
    const QStringList all = allTexts(m_shown);
    QVERIFY(all.contains(QStringLiteral("Series no.: 1")));
    QVERIFY(!all.contains(QStringLiteral("Series no.: 2")));
    QVERIFY(all.contains(DystToStr(_um, straight[0].Punkt[1].Xa)));
    // A row that is out of range must be left out altogether. Neither its position, 200 mm, nor
    // the value of the same point in the other store may show up as a substitute.
    QVERIFY(!all.contains(DystToStr(_mm, 200.0)));
    QVERIFY(!all.contains(DystToStr(_um, m_runs[0].Punkt[2].Xa)));
    // The components of a combined table with no levelled runs: no rows.
    TReportSource c = positioningSource(m_runs);
    c.page = TPage::PositioningTable;
    c.threeComponents = true;
    // An existing store without runs, as opposed to a null pointer. The component tables keep
    // their pages, three in total, but print no series on them.
    TCykl none;
    c.componentRuns = &none;
    QCOMPARE(RaportTabelaPomiarowPozycjonowanieOn(false, c), TReportOutcome::Previewed);
    QCOMPARE(m_shown.pageCount(), 3);
    QVERIFY(!m_shown.texts(1).contains(QStringLiteral("Series no.: 1")));
}

void TestReportEntry::straightnessMeanTableFollowsTheRuns()
{
    // The mean profile is given directly and not computed from the runs. Its values, 90.9, 91.9
    // and 92.9 µm, lie far from those of the runs, so finding 92.9 shows that the table printed
    // this profile.
    TPunkt mean;
    for (int i = 0; i < 3; ++i) {
        TP& p = mean.Add();
        p.Dystans = 100.0 * i;
        p.Xa = 0.0909 + 0.001 * i;
        p.Xr = -0.0909;
    }
    // A single run has nothing to average, so with this store the mean table is expected to be
    // left out even though a mean is supplied.
    TCykl one;
    one.Add().Punkt = m_runs[0].Punkt;
    struct Case {
        TPage::Id page;
        bool table;         // ExtRaport answered Yes (the straightness page)
        const TCykl* runs;
        int pages;          // of the whole document
        bool meanLast;
    };
    // Three pages come first on the straightness page: title, parameters and chart. Yes adds the
    // runs table and two runs add the mean table, which makes 5. No gives 4 with the mean still
    // last, and one run with Yes gives 4 without a mean. The table page alone has the runs table
    // and the mean, 2 pages.
    for (const Case c : {Case{TPage::Straightness, true, &m_runs, 5, true}, Case{TPage::Straightness, false, &m_runs, 4, true},
                         Case{TPage::Straightness, true, &one, 4, false}, Case{TPage::StraightnessTable, false, &m_runs, 2, true}}) {
        TReportSource s = positioningSource(*c.runs);
        s.page = c.page;
        s.straightnessRuns = c.runs;
        s.straightnessMean = &mean;
        m_extAnswer = c.table ? QMessageBox::Yes : QMessageBox::No;
        const TReportOutcome o = c.page == TPage::StraightnessTable ? RaportTabelaPomiarowPozycjonowanieOn(false, s)
                                             : RaportDrukowanieWykresOn(false, nullptr, QString(), QString(), s);
        QCOMPARE(o, TReportOutcome::Previewed);
        QCOMPARE(m_shown.pageCount(), c.pages);
        const QStringList last = m_shown.texts(m_shown.pageCount() - 1);
        // Compared with the flag instead of just verified, so a mean table that appears for the
        // single run fails as well.
        QCOMPARE(last.contains(QStringLiteral("Straightness measurement table - Mean")), c.meanLast);
        if (c.meanLast) {
            // The mean profile says which runs it averages, not "Series no.: 1".
            QVERIFY2(last.contains(QStringLiteral("Mean of series 1 to %1").arg(c.runs->Count())),
                     qPrintable(last.join(QLatin1Char('|'))));
            QVERIFY(!last.contains(QStringLiteral("Series no.: 1")));
            QVERIFY(last.contains(DystToStr(_um, mean[2].Xa)));
        }
        // The flag sits on the form, which the four cases share. Left set, it would add a mean
        // table to the next report.
        QVERIFY(!m_form->AddStraightnessMean);
    }
}

void TestReportEntry::flatnessCrossTableRoundsAndLeavesNoValueEmpty()
{
    TReportSource s;
    s.page = TPage::Flatness;
    s.parallelismKind = _plaskosc;
    // flatnessX gives the row headings and flatnessY the column headings, so flatnessCells holds
    // two rows of three cells, indexed row first. Different lengths are used to reveal swapped
    // axes.
    s.flatnessX = {0.0, 50.0};
    s.flatnessY = {0.0, 25.0, 75.0};
    // 2147483647.0 marks a cell without a value. It stands once inside a row and once at the end
    // of one, because an empty text is easiest to lose in the last place.
    s.flatnessCells = {{12.6, 2147483647.0, -3.2}, {0.4, 7.0, 2147483647.0}};
    m_extAnswer = QMessageBox::Yes;
    QCOMPARE(RaportDrukowanieWykresOn(false, nullptr, QStringLiteral("Flatness map"), QString(), s),
             TReportOutcome::Previewed);
    // Title, parameters and chart, then the cross table, which the Yes to "ExtRaport" adds.
    QCOMPARE(m_shown.pageCount(), 4);
    const QStringList table = m_shown.texts(3);
    QVERIFY2(table.contains(QStringLiteral("Flatness measurement table")), qPrintable(table.join(QLatin1Char('|'))));
    // Corner, column headers, then each row header with its cells.
    const auto mm = [](double v) { return DystToStr(_mm, v); };
    // Reads as empty corner, 0, 25, 75; then row 0 with 13, empty, -3; then row 50 with 0, 7,
    // empty. So 12.6 is rounded up to 13, -3.2 to -3 and 0.4 to 0. The closing "||" holds the
    // empty last cell and needs one more text after the table on the page.
    const QString expected = QStringLiteral("||%1|%2|%3|%1|13||-3|%4|0|7||").arg(mm(0), mm(25), mm(75), mm(50));
    QVERIFY2(table.join(QLatin1Char('|')).contains(expected), qPrintable(table.join(QLatin1Char('|'))));
    // Guards against the marker being formatted as if it were a measured value.
    QVERIFY(!table.join(QLatin1Char('|')).contains(QStringLiteral("2147483647")));
}

// The positions along a diagonal are lengths with as many digits as a
// double holds: the headings print them with the position unit's decimals.
void TestReportEntry::flatnessCrossTableHeadsPositionsWithTheUnitsDecimals_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QList<double>>("positions"); // in the unit
    QTest::addColumn<QStringList>("headings");
    // The positions are already in the unit of the row and are only rounded: with four decimals
    // for mm, 70.7106781187 becomes 70.7107 and 141.421356237 becomes 141.4214.
    QTest::addRow("mm, diagonal") << int(_mm) << QList<double>{0.0, 70.7106781187, 141.421356237}
                                  << QStringList{"0.0000", "70.7107", "141.4214"};
    // Six decimals for inch. Trailing zeros are kept, so 5.56776993063 is printed as 5.567770 and
    // the headings line up.
    QTest::addRow("inch, diagonal") << int(_inch) << QList<double>{0.0, 2.78388496531, 5.56776993063}
                                    << QStringList{"0.000000", "2.783885", "5.567770"};
    // -0.00001 rounds to zero at four decimals and must lose its sign: "0.0000", not "-0.0000".
    QTest::addRow("mm, below zero") << int(_mm) << QList<double>{-0.00001, 12.5} << QStringList{"0.0000", "12.5000"};
}

void TestReportEntry::flatnessCrossTableHeadsPositionsWithTheUnitsDecimals()
{
    QFETCH(int, unit);
    QFETCH(QList<double>, positions);
    QFETCH(QStringList, headings);
    TReportSource s;
    s.page = TPage::Flatness;
    s.parallelismKind = _plaskosc;
    s.positionUnit = TDystans_Unit(unit);
    s.flatnessX = positions;
    s.flatnessY = positions;
    // The same positions serve both axes, so the cells form a square. Their value, 1.0, is rounded
    // to a whole number and cannot be taken for a heading with decimals.
    for (qsizetype i = 0; i < positions.size(); ++i)
        s.flatnessCells << QList<double>(positions.size(), 1.0);
    m_extAnswer = QMessageBox::Yes;
    QCOMPARE(RaportDrukowanieWykresOn(false, nullptr, QStringLiteral("Flatness map"), QString(), s),
             TReportOutcome::Previewed);
    const QStringList table = m_shown.texts(m_shown.pageCount() - 1);
    const QString all = table.join(QLatin1Char('|'));
    // Taken by value because the decimal point is replaced by the separator in use; the expected
    // texts in the data rows are written with a point.
    for (QString h : headings) {
        h.replace(QLatin1Char('.'), decimalSeparator());
        QVERIFY2(table.count(h) == 2, qPrintable(h + QStringLiteral(" in ") + all)); // a row and a column
    }
}

void TestReportEntry::kindTextsByPage_data()
{
    QTest::addColumn<TPage::Id>("page");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("rotary");
    QTest::addColumn<QString>("report");  // title page
    QTest::addColumn<QString>("simple");  // the simple report's kind
    // The row names begin with the number of the page. `report` is what the title page shows and
    // `simple` what the simple report shows; the two differ on pages 16 and 17 alone.
    QTest::addRow("3") << TPage::Positioning << int(_brak) << false << "Positioning" << "Positioning";
    QTest::addRow("4 rotary") << TPage::PositioningReport << int(_brak) << true << "Angular positioning" << "Angular positioning";
    QTest::addRow("6") << TPage::Velocity << int(_brak) << false << "Velocity" << "Velocity";
    QTest::addRow("7") << TPage::Straightness << int(_brak) << false << "Straightness" << "Straightness";
    QTest::addRow("10 flatness") << TPage::Flatness << int(_plaskosc) << false << "Flatness" << "Flatness";
    QTest::addRow("10 parallelism") << TPage::Flatness << int(_rownoleglosc) << false << "Parallelism" << "Parallelism";
    QTest::addRow("10 squareness") << TPage::Flatness << int(_prostopadlosc) << false << "Squareness" << "Squareness";
    // Page 10 covers three kinds of measurement, so without a kind there is nothing to name and
    // both texts are empty.
    QTest::addRow("10 none") << TPage::Flatness << int(_brak) << false << "" << "";
    QTest::addRow("11") << TPage::Fft << int(_brak) << false << "Vibration" << "Vibration";
    QTest::addRow("14") << TPage::Mps << int(_brak) << false << "MPS" << "MPS";
    QTest::addRow("15") << TPage::Dynamic << int(_brak) << false << "Dynamic measurement" << "Dynamic measurement";
    // These two pages have no text for a title page, while the simple report does name them.
    QTest::addRow("16") << TPage::DP << int(_brak) << false << "" << "Positioning";
    QTest::addRow("17") << TPage::DC << int(_brak) << false << "" << "Circular test";
}

void TestReportEntry::kindTextsByPage()
{
    QFETCH(TPage::Id, page);
    QFETCH(int, kind);
    QFETCH(bool, rotary);
    QFETCH(QString, report);
    QFETCH(QString, simple);
    TReportSource s;
    s.page = page;
    s.parallelismKind = TTyp_Pomiar_Rownoleglosc(kind);
    s.rotary = rotary;
    // The two text functions are checked on their own first, so a failure here can be told from
    // one in the printed report below.
    QCOMPARE(ReportKindText(s), report);
    QCOMPARE(SimpleReportKindText(s), simple);
    // The simple report names it before the standard line.
    s.normText = QStringLiteral("N1");
    QCOMPARE(RaportDrukowanieWykresOn2(false, nullptr, QString(), QString(), s), TReportOutcome::Previewed);
    // The kind and the standard form one text with a blank between them. For the row "10 none" the
    // kind is empty, and the expected text begins with that blank: " Standard: N1".
    QVERIFY2(m_shown.texts(0).contains(simple + QStringLiteral(" Standard: N1")),
             qPrintable(m_shown.texts(0).join(QLatin1Char('|'))));
}

void TestReportEntry::dp3dReportPrintsStatisticsChoice_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("text");
    QTest::addRow("end point") << 0 << "Statistics: end point fitting";
    QTest::addRow("least squares") << 1 << "Statistics: least squares fitting";
    QTest::addRow("none") << 2 << "Statistics: none";
    // With -1 no entry has been chosen: the label stays and nothing follows its blank. That
    // differs from choice 2, which prints the word "none".
    QTest::addRow("not chosen") << -1 << "Statistics: ";
}

void TestReportEntry::dp3dReportPrintsStatisticsChoice()
{
    QFETCH(int, choice);
    QFETCH(QString, text);
    TReportSource s;
    s.page = TPage::DP3D;
    s.dp3dStatistics = choice;
    s.normText = QStringLiteral("ISO 230-2:2014");
    s.results[0].captions = {QStringLiteral("FeedRate")};
    s.results[0].values = {QStringLiteral("1000 mm/min")};
    // Null charts are allowed, and just the first of the three titles is given. The report has its
    // three pages regardless.
    QCOMPARE(RaportDrukowanieDP3D(false, {nullptr, nullptr, nullptr}, {QStringLiteral("T1")}, {}, s),
             TReportOutcome::Previewed);
    QCOMPARE(m_shown.pageCount(), 3);
    QCOMPARE(m_shown.name, QStringLiteral("Report"));
    const QStringList all = allTexts(m_shown);
    QVERIFY2(all.contains(text), qPrintable(all.join(QLatin1Char('|'))));
    QVERIFY(all.contains(QStringLiteral("Positioning Standard: ISO 230-2:2014")));
    QVERIFY(all.contains(QStringLiteral("Straightness - vertical")));
    QVERIFY(all.contains(QStringLiteral("Straightness - horizontal")));
    QVERIFY(all.contains(QStringLiteral("1000 mm/min")));
    // Title and picture are both kept on the form while the report is made and must be released
    // afterwards.
    QVERIFY(m_form->Title.isEmpty() && m_form->ChartPicture.isNull());
}

void TestReportEntry::diagonalReportPrintsEachMeasurementsOwnData()
{
    std::array<TDane_Maszyna, 4> data;
    // Slots 1 to 3 hold the three measurements and are printed on the pages with the same index.
    // Slot 0 gets a name of its own below, to show that it is not printed.
    for (int i = 1; i < 4; ++i) {
        data[std::size_t(i)].Nazwa = QStringLiteral("Mill %1").arg(i);
        data[std::size_t(i)].Os = QStringLiteral("Axis%1").arg(i);
        data[std::size_t(i)].Informacje = {QStringLiteral("note %1").arg(i), QString(), QStringLiteral("end %1").arg(i)};
    }
    data[0].Nazwa = QStringLiteral("overview, not printed");
    TReportSource s;
    s.page = TPage::SquarenessDiagonal;
    QCOMPARE(RaportDrukowanieSqrDiagonal(false, {nullptr, nullptr, nullptr, nullptr}, {}, data, s),
             TReportOutcome::Previewed);
    QCOMPARE(m_shown.pageCount(), 4);
    QVERIFY(m_shown.texts(0).contains(QStringLiteral("Squareness")));
    // The first page names the machines of the three, in their order.
    QVERIFY2(m_shown.texts(0).contains(QStringLiteral("Machine: Mill 1, Mill 2, Mill 3")),
             qPrintable(m_shown.texts(0).join(QLatin1Char('|'))));
    // The list counts from 0 and the pages from 1, hence axes[i - 1] below: page 1 is the
    // reference axis, page 2 the second axis and page 3 the diagonal.
    const QStringList axes = {QStringLiteral("reference axis"), QStringLiteral("second axis"),
                              QStringLiteral("diagonal")};
    for (int i = 1; i < 4; ++i) {
        const QStringList page = m_shown.texts(i);
        QVERIFY2(page.contains(QStringLiteral("Machine: Mill %1").arg(i)), qPrintable(page.join(QLatin1Char('|'))));
        QVERIFY(page.contains(QStringLiteral("Axis: Axis%1").arg(i)));
        // The empty note between the two is dropped, as on the parameters page of a positioning
        // report.
        QVERIFY(page.contains(QStringLiteral("note %1\nend %1").arg(i)));
        QVERIFY(page.contains(QStringLiteral("Positioning - ") + axes[i - 1]));
        // Also looks for the other two machines, so a page that printed the data of a neighbour,
        // or of all three, fails.
        for (int j = 1; j < 4; ++j)
            if (j != i)
                QVERIFY(!page.contains(QStringLiteral("Machine: Mill %1").arg(j)));
    }
    QVERIFY(!allTexts(m_shown).join(QLatin1Char('|')).contains(QStringLiteral("overview")));
}

// Page 1 of the squareness by diagonals names the machine, its serial
// number and when it was measured, as the first pages of the other
// reports do: what the three measurements share once, else each value.
void TestReportEntry::diagonalFirstPageNamesTheMachine_data()
{
    // Different dates are listed in the order of the measurements, separated by a comma; a date
    // shared by all three appears once; an empty one is skipped. When no date is left, "--" is
    // printed.
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QString>("printed");
    QTest::addRow("measured one after another")
        << QStringList{"2026-12-14 09:00:00", "2026-12-14 09:20:00", "2026-12-14 09:40:00"}
        << "Measurement date: 2026-12-14 09:00:00, 2026-12-14 09:20:00, 2026-12-14 09:40:00";
    QTest::addRow("one date") << QStringList{"2026-12-14 09:00:00", "2026-12-14 09:00:00", "2026-12-14 09:00:00"}
                              << "Measurement date: 2026-12-14 09:00:00";
    QTest::addRow("the second without a date") << QStringList{"2026-12-14 09:00:00", "", "2026-12-14 09:40:00"}
                                               << "Measurement date: 2026-12-14 09:00:00, 2026-12-14 09:40:00";
    // "--" among the inputs counts as no date, so it is not listed as a value of its own and the
    // line shows a single "--".
    QTest::addRow("no dates") << QStringList{"", "--", ""} << "Measurement date: --";
}

void TestReportEntry::diagonalFirstPageNamesTheMachine()
{
    QFETCH(QStringList, dates);
    QFETCH(QString, printed);
    std::array<TDane_Maszyna, 4> data;
    for (int i = 1; i < 4; ++i) {
        data[std::size_t(i)].Nazwa = QStringLiteral("Portal 3");
        data[std::size_t(i)].Nr_Seryjny = QStringLiteral("SN-0042");
        data[std::size_t(i)].Data = dates.value(i - 1);
        data[std::size_t(i)].Os = QStringLiteral("Axis%1").arg(i);
    }
    TReportSource s;
    s.page = TPage::SquarenessDiagonal;
    // A name that must not be printed: the first page takes its machine from the three
    // measurements, not from the source.
    s.machine.Nazwa = QStringLiteral("main window's machine");
    const QString pdf = testsupport::reportPdfPath("squareness-diagonals-first-page.pdf");
    printTo(pdf);
    QCOMPARE(RaportDrukowanieSqrDiagonal(true, {nullptr, nullptr, nullptr, nullptr}, {}, data, s),
             TReportOutcome::Printed);
    // Pages are separated by form feeds in the extracted text, so the first part is page 1.
    // simplified() turns line breaks into blanks, which lets the long line with three dates match
    // even if it wraps.
    const QString page1 = pdfText(pdf).split(QLatin1Char('\f')).value(0).simplified();
    for (const QString& want : {QStringLiteral("Machine: Portal 3"), QStringLiteral("Serial number: SN-0042"), printed})
        QVERIFY2(page1.contains(want), qPrintable(want + QStringLiteral(" not in: ") + page1));
    QVERIFY(!page1.contains(QStringLiteral("main window")));
}

// The axis pages of the diagonals document wrap a long machine name at the
// size of the lines beside it, as the DP pages do, never shrink it.
void TestReportEntry::diagonalPagesWrapALongMachineName()
{
    std::array<TDane_Maszyna, 4> data;
    const QString name = QStringLiteral("Horizontal boring and milling centre HBM-130 serial 4711-B, hall 3 west");
    for (int i = 1; i < 4; ++i) {
        data[std::size_t(i)].Nazwa = name;
        data[std::size_t(i)].Operator = QStringLiteral("Operator%1").arg(i);
        data[std::size_t(i)].Os = QStringLiteral("Axis%1").arg(i);
    }
    TReportSource s;
    s.page = TPage::SquarenessDiagonal;
    const QString pdf = testsupport::reportPdfPath("squareness-diagonals-long-name.pdf");
    printTo(pdf);
    QCOMPARE(RaportDrukowanieSqrDiagonal(true, {nullptr, nullptr, nullptr, nullptr}, {}, data, s),
             TReportOutcome::Printed);
    const QList<PdfWord> all = pdfWords(pdf);
    // Page indexes of PdfWord count from 0, so 1 to 3 are the axis pages and the title page is
    // left out. The messages add 1 to give the usual page number.
    for (int page = 1; page <= 3; ++page) {
        // The tallest word beginning with "Operator" on the page gives the normal text size; both
        // the label and the value match.
        double reference = 0.0;
        for (const PdfWord& w : all)
            if (w.page == page && w.text.startsWith(QStringLiteral("Operator")))
                reference = std::max(reference, w.mm.height());
        // Text of the expected size is more than 2.5 mm high. The check also catches a reference
        // that was not found, since with 0 the comparison below would hold for every word.
        QVERIFY2(reference > 2.5, qPrintable(QString::number(page)));
        int words = 0;
        for (const PdfWord& w : all)
            if (w.page == page && w.text.size() > 3 && name.contains(w.text)) {
                // 5 % of tolerance for differences in the measured box. Words of up to three
                // characters are skipped, because short pieces such as "3" can be part of the name
                // by chance.
                QVERIFY2(w.mm.height() > 0.95 * reference,
                         qPrintable(QStringLiteral("page %1, %2: %3 mm high, %4 beside it")
                                        .arg(page + 1).arg(w.text).arg(w.mm.height()).arg(reference)));
                ++words;
            }
        // The name has nine words longer than three characters, from "Horizontal" to "west". At
        // least eight must be found, so a name that was cut off does not pass merely because the
        // rest has the right height.
        QVERIFY2(words >= 8, qPrintable(QString::number(page)));
    }
}

void TestReportEntry::listingsPrintTheirLines()
{
    // Pairs a report of the form with the list it prints. Both are pointers into m_form, so they
    // are valid while the form lives.
    struct Case {
        TReport* report;
        QStringList* lines;
        QString title;
    };
    m_form->CompensationTableLines = {QStringLiteral("N10 X1.5"), QStringLiteral("N20 X-0.25")};
    m_form->GCodeLines = {QStringLiteral("G01 X100 F1000")};
    m_form->DPGCodeLines = {QStringLiteral("G04 P2"), QStringLiteral("M30")};
    for (const Case& c : {Case{&m_form->CompensationTablefrxReport, &m_form->CompensationTableLines,
                               QStringLiteral("Compensation table")},
                          Case{&m_form->GCodefrxReport, &m_form->GCodeLines, QStringLiteral("Measurement path program")},
                          Case{&m_form->DPGCodefrxReport, &m_form->DPGCodeLines, QStringLiteral("Measurement path program")}}) {
        // The reports are prepared directly, without the print or preview path; the lists must be
        // filled before this call.
        QVERIFY(c.report->PrepareReport(true));
        const QStringList all = allTexts(c.report->prepared());
        QVERIFY2(all.contains(c.title), qPrintable(all.join(QLatin1Char('|'))));
        // Whole items are compared, so each line of a listing has to be a text object of its own
        // with its spacing unchanged.
        for (const QString& line : *c.lines)
            QVERIFY2(all.contains(line), qPrintable(line));
    }
}

void TestReportEntry::componentResultsAreNineLines()
{
    // `b` stays as constructed, which stands for a direction that was not measured, and yields
    // "--" for min, max and ds.
    TPozycjonowanieDs3D f, b;
    f.min = -0.002;
    f.max = 0.003;
    f.ds = 0.005;
    const TReportResults r = PositioningComponentResults(f, b, false, _um);
    QCOMPARE(r.captions, (QStringList{QStringLiteral("Vertical - Forward"), QStringLiteral("min"),
                                      QStringLiteral("max"), QStringLiteral("ds"), QString(),
                                      QStringLiteral("Vertical - Reverse"), QStringLiteral("min"),
                                      QStringLiteral("max"), QStringLiteral("ds")}));
    // Index 0 and index 5 are empty beside the two headings, and index 4 is the gap between the
    // directions. The lists must have the same length, because they are printed side by side as
    // two texts.
    QCOMPARE(r.values, (QStringList{QString(), DystToStr(_um, -0.002) + QStringLiteral(" \u00B5m"),
                                    DystToStr(_um, 0.003) + QStringLiteral(" \u00B5m"),
                                    DystToStr(_um, 0.005) + QStringLiteral(" \u00B5m"), QString(), QString(),
                                    QStringLiteral("--"), QStringLiteral("--"), QStringLiteral("--")}));
}

namespace {

// Runs the program and returns what it wrote to standard output. If it does not finish within 30
// seconds or exits with a code other than 0, the result is an empty string.
QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The encodings of the images on page `page` (1-based), from pdfimages.
QStringList imagesOnPage(const QString& pdf, int page)
{
    const QString n = QString::number(page);
    // -f and -l both name the same page, which limits the list to it.
    const QStringList lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral("-f"), n,
                                                                     QStringLiteral("-l"), n, pdf})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList out;
    // The first two lines of the output are the column names and a rule. simplified() reduces the
    // padding to single blanks, so that field 8, counted from 0, is the encoding column.
    for (const QString& l : lines.mid(2))
        out << l.simplified().section(QLatin1Char(' '), 8, 8);
    return out;
}

// `page` counts from 0 here, unlike in imagesOnPage, where the first page is 1.
QList<PdfWord> wordsOn(const QList<PdfWord>& all, int page)
{
    QList<PdfWord> out;
    for (const PdfWord& w : all)
        if (w.page == page)
            out << w;
    return out;
}

} // namespace

void TestReportEntry::extendedReportDrawsItsChartAsVectors()
{
    TChart chart;
    // The chart is not shown on screen, so it gets its size explicitly before it is drawn into the
    // report.
    chart.resize(900, 500);
    TLineSeries* line = chart.addLineSeries(QStringLiteral("Forward"));
    // 201 points of a sine with an amplitude of 3: a curve long enough that its cost in the file
    // matters for the size check at the end.
    for (int i = 0; i <= 200; ++i)
        line->add(5.0 * i, 3.0 * std::sin(i / 15.0));
    chart.bottomAxis()->setTitle(QStringLiteral("Targetposition [mm]"));
    chart.leftAxis()->setTitle(QStringLiteral("Deviation [um]"));
    const TReportSource s = positioningSource(m_runs);
    m_answer = QMessageBox::Cancel; // extended: title, parameters, chart, table
    const QString target = testsupport::reportPdfPath("sample-positioning-extended-vector-chart.pdf");
    printTo(target);
    QCOMPARE(RaportDrukowanieWykresOn(true, &chart, QStringLiteral("Positioning chart"), QString(), s),
             TReportOutcome::Printed);
    // Index 2 is the third page, the chart page of the extended report. The image check below
    // names the same page as 3.
    const QList<PdfWord> chartPage = wordsOn(pdfWords(target), 2);
    QStringList texts;
    for (const PdfWord& w : chartPage)
        texts << w.text;
    QVERIFY2(texts.contains(QStringLiteral("Positioning")), qPrintable(texts.join(QLatin1Char(' '))));
    // The chart's own texts are text on the page: axis titles and ticks.
    QVERIFY2(texts.contains(QStringLiteral("Targetposition")), qPrintable(texts.join(QLatin1Char(' '))));
    QVERIFY(texts.contains(QStringLiteral("Deviation")));
    // No picture of the chart: its page holds no image at all.
    QCOMPARE(imagesOnPage(target, 3), QStringList());
    // Remaining bitmaps (the logo) are not JPEG either.
    QVERIFY(!imagesOnPage(target, 1).contains(QStringLiteral("jpeg")));
    // 200 KiB for the whole document. A chart stored as a bitmap of print resolution would be
    // likely to exceed it, and so would a vector curve written wastefully.
    const qint64 size = QFileInfo(target).size();
    QVERIFY2(size < 200 * 1024, qPrintable(QString::number(size)));
}

void TestReportEntry::listingValuesStandUnderTheirHeadings_data()
{
    QTest::addColumn<int>("listing");
    QTest::newRow("compensation table") << int(TListing::CompensationTable);
    QTest::newRow("G-code") << int(TListing::GCode);
    QTest::newRow("DP G-code") << int(TListing::DPGCode);
}

// Fixed columns as the listings make them: right-aligned in fields of 6,
// 20 and 12 characters.
void TestReportEntry::listingValuesStandUnderTheirHeadings()
{
    QFETCH(int, listing);
    // Pads on the left up to the width; a text longer than the field would be left as it is and
    // push the columns after it to the right.
    auto right = [](const QString& t, int w) { return t.rightJustified(w, QLatin1Char(' ')); };
    QStringList lines = {QStringLiteral("Machine unit [MU] - 0.001 mm"), QString(),
                         right(QStringLiteral("Pos. #"), 6) + right(QStringLiteral("Pos.Value [mm]"), 20)
                             + right(QStringLiteral("Fwd. [MU]"), 12) + right(QStringLiteral("Rev. [MU]"), 12),
                         QString()};
    // Row i has the position 100 * (i - 1), a forward value of 7 * i and a reverse value of -i.
    // Row 10 gets -1111 instead of 70 to have one clearly wider number in the column.
    for (int i = 1; i <= 12; ++i)
        lines << right(QString::number(i), 6) + right(QString::number(100.0 * (i - 1), 'f', 4), 20)
                     + right(QString::number(i == 10 ? -1111 : 7 * i), 12) + right(QString::number(-i), 12);
    // The listing goes to the preview, so no print dialog is needed, and the one in place is taken
    // out.
    m_form->printDialog = {};
    const QString target = testsupport::reportPdfPath(
        QStringLiteral("sample-listing-%1.pdf").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
    // Writes the previewed document to a PDF, because the positions of words can be measured
    // there. The result of the writing becomes the result of the preview, so a failed file makes
    // PrintListing fail too.
    m_form->previewRunner = [&](const TReportDocument& doc, QWidget*) {
        m_shown = doc;
        return WriteReportPdf(target, doc);
    };
    QVERIFY(m_form->PrintListing(TListing(listing), lines, false));
    // The preview is titled by the listing's title.
    QVERIFY2(m_shown.name == QStringLiteral("Compensation table")
                 || m_shown.name == QStringLiteral("Measurement path program"),
             qPrintable(m_shown.name));
    const QList<PdfWord> all = pdfWords(target);
    // The words on the line of the first word `first`, left to right.
    auto line = [&](const QString& first) {
        QList<PdfWord> out;
        for (const PdfWord& w : all)
            if (w.text == first) {
                // Words count as one line if their upper edges differ by less than 0.5 mm on the
                // same page. Sorting by the left edge then gives the columns in reading order.
                for (const PdfWord& o : all)
                    if (o.page == w.page && qAbs(o.mm.top() - w.mm.top()) < 0.5)
                        out << o;
                break;
            }
        std::sort(out.begin(), out.end(), [](const PdfWord& a, const PdfWord& b) { return a.mm.left() < b.mm.left(); });
        return out;
    };
    const QList<PdfWord> heading = line(QStringLiteral("Pos.Value"));
    // Blanks split the four headings into eight words: "Pos." "#", "Pos.Value" "[mm]", "Fwd."
    // "[MU]", "Rev." "[MU]". The right edge of a column is therefore that of the words 1, 3, 5 and
    // 7.
    QCOMPARE(heading.size(), 8);
    const double columnRight[] = {heading[1].mm.right(), heading[3].mm.right(), heading[5].mm.right(),
                                  heading[7].mm.right()};
    // Row 1 has the shortest numbers, row 10 the wide -1111 and a row number of two digits, and
    // row 11 the first position above 999, 1000.0000. In a proportional font, padding with blanks
    // would move these by different amounts.
    for (int row : {1, 10, 11}) {
        const QList<PdfWord> values = line(QString::number(row));
        QCOMPARE(values.size(), 4);
        // The columns are right-aligned, so the right edges are compared, with 0.3 mm of
        // tolerance.
        for (int c = 0; c < 4; ++c)
            QVERIFY2(qAbs(values[c].mm.right() - columnRight[c]) < 0.3,
                     qPrintable(QStringLiteral("row %1 column %2: %3 under %4").arg(row).arg(c)
                                    .arg(values[c].mm.right()).arg(columnRight[c])));
    }
}

void TestReportEntry::machineDataIsPrintedWhole_data()
{
    // DP is printed with the simple report, the other two pages with the chart report.
    QTest::addColumn<TPage::Id>("page");
    QTest::newRow("simple report") << TPage::DP;
    QTest::newRow("chart report") << TPage::Mps;
    QTest::newRow("parallelism chart report") << TPage::Flatness;
}

void TestReportEntry::machineDataIsPrintedWhole()
{
    QFETCH(TPage::Id, page);
    TReportSource s = positioningSource(m_runs);
    s.page = page;
    // Too long for one line, so the text object has to wrap it; the last of the five notes shows
    // whether the end of the list is still inside its box.
    s.machine.Nazwa = QStringLiteral("Horizontal boring and milling centre HBM-130 serial 4711-B, hall 3 west");
    s.machine.Informacje = {QStringLiteral("spindle warm for 20 min"), QStringLiteral("coolant off"),
                            QStringLiteral("laser head on the table"), QStringLiteral("fourth line of notes"),
                            QStringLiteral("fifth line: checked by QA")};
    if (page == TPage::DP) {
        // A name of two lines and a note of two.
        s.machine.Informacje[0] = QStringLiteral("spindle warm for 20 min at 2000 rpm before the first run, "
                                                 "axis X at rest for ten minutes");
    }
    // A file name for each page, so the data rows do not overwrite one another's PDF.
    const QString target = testsupport::reportPdfPath(
        QStringLiteral("sample-long-machine-data-%1.pdf")
            .arg(page == TPage::DP ? QStringLiteral("simple") : QStringLiteral("chart-%1").arg(int(page))));
    printTo(target);
    QCOMPARE(RaportDrukowanieWykresOn(true, nullptr, QStringLiteral("Chart"), QString(), s), TReportOutcome::Printed);
    // Takes the prepared document from the report that did the printing; it supplies the boxes,
    // while the PDF supplies the words. Page 16 is the simple report, TPage::DP.
    const TReportDocument& doc = page == 16 ? m_form->SimplePagefrxReport.prepared() : m_form->MainfrxReport.prepared();
    const QList<PdfWord> all = pdfWords(target);
    // Each text stays in its object: every word of it inside the box.
    int checked = 0;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const TReportItem& it : doc.pages[p].items) {
            const QString text = doc.text(p, it);
            // Looks just at the text objects that hold the long name or the last note, the two
            // that could run out of their space.
            if (it.kind != TReportItemKind::Text || !(text.contains(QStringLiteral("HBM-130"))
                                                      || text.contains(QStringLiteral("fifth line"))))
                continue;
            QStringList inside;
            // The box is widened by 0.3 mm on each side for rounding. The words inside, joined,
            // must equal the full text: a word that was cut off or lies outside is missing, and a
            // word of another object that overlaps the box is one too many.
            for (const PdfWord& w : all)
                if (w.page == p && it.rect.adjusted(-0.3, -0.3, 0.3, 0.3).contains(w.mm))
                    inside << w.text;
            QCOMPARE(inside.join(QLatin1Char(' ')), text.simplified());
            ++checked;
        }
    // Without a match the loop would have checked nothing and passed.
    QVERIFY(checked >= 1);
    // They wrap at the size of the lines beside them, never shrunk to fit:
    // on the simple report's page beside the operator, on a chart page
    // beside the axis.
    const int on = page == TPage::DP ? 0 : doc.pageCount() - 1;
    // Words are compared exactly, so on the simple report the label "Operator:" with its colon is
    // searched, and on a chart page the axis value "X" standing alone.
    const QString besideIt = page == TPage::DP ? QStringLiteral("Operator:") : s.machine.Os;
    double reference = 0.0;
    for (const PdfWord& w : all)
        if (w.page == on && w.text == besideIt)
            reference = w.mm.height();
    // Fails if the word beside it was not found, because the reference is then still 0 and the
    // height check below would accept anything.
    QVERIFY(reference > 2.5);
    int words = 0;
    for (const PdfWord& w : all)
        if (w.page == on && (s.machine.Nazwa.contains(w.text) || s.machine.Informacje[0].contains(w.text)) &&
            w.text.size() > 3) {
            QVERIFY2(w.mm.height() > 0.95 * reference,
                     qPrintable(QStringLiteral("%1: %2 mm high, %3 beside it").arg(w.text).arg(w.mm.height()).arg(reference)));
            ++words;
        }
    // A name printed once has nine words longer than three characters. The 13 for the simple
    // report therefore also takes words of the long note; on a chart page eight words of the name
    // are enough.
    QVERIFY(words >= (page == TPage::DP ? 13 : 8));
}

// Supplies main() with the application object that widgets and fonts need. The moc output is
// included after it because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestReportEntry)
#include "test_reportentry.moc"
