// The report entry routines with the value handlers and texts: which pages
// a document has, what its variables print, and what the routine says
// happened.

#include "app/reports/reportentry.h"
#include "app/reports/reportform.h"
#include "app/reports/reporthelpers.h"
#include "app/reports/reportsource.h"
#include "app/reports/reporttexts.h"
#include "app/reports/reportvalues.h"
#include "core/datamodel.h"
#include "core/global.h"
#include "tests/support/globalstate.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QtTest>

#include <memory>

using namespace zyl;

namespace {

// Two runs of three targets; deviations in mm.
void fillRuns(TCykl& c)
{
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

TReportSource positioningSource(const TCykl& runs)
{
    TReportSource s;
    s.page = 4;
    s.machine.Nazwa = QStringLiteral("Lathe 7");
    s.machine.Os = QStringLiteral("X");
    s.machine.Wilgotnosc = QStringLiteral("45 %");
    s.machine.Cisnienie = QStringLiteral("1013 hPa");
    s.machine.Temperatura_Powietrza = QStringLiteral("20.1 C");
    s.machine.Temperatura_Materialu = QStringLiteral("20.3 C");
    s.machine.Temperatura_Odniesienia = QStringLiteral("20.0 C");
    s.machine.Informacje = {QString(), QStringLiteral("second"), QString(), QStringLiteral("fourth"),
                            QStringLiteral("fifth")};
    s.normText = QStringLiteral("ISO 230-2:2014");
    s.results[0].captions = {QStringLiteral("Result"), QStringLiteral("A"), QStringLiteral(" "), QStringLiteral("B")};
    s.results[0].values = {QStringLiteral("[\u00B5m]"), QStringLiteral("4.2"), QStringLiteral(" "), QStringLiteral("1.5")};
    s.runs = &runs;
    s.positionUnit = _mm;
    s.deviationUnit = _um;
    return s;
}

QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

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

private:
    testsupport::TGlobalState m_globals;
    std::unique_ptr<TReportForm> m_form;
    TCykl m_runs;
    TReportDocument m_shown;
    int m_previews = 0;
    int m_asked = 0;
    int m_answer = QMessageBox::No;
    QTemporaryDir m_dir;
};

void TestReportEntry::init()
{
    m_globals.set(SciezkaDoLogo, QString());
    m_form = std::make_unique<TReportForm>();
    InstallReportValueHandlers(*m_form);
    m_runs.Clear();
    fillRuns(m_runs);
    m_previews = 0;
    m_asked = 0;
    m_answer = QMessageBox::No;
    m_form->previewRunner = [this](const TReportDocument& doc, QWidget*) {
        m_shown = doc;
        ++m_previews;
        return true;
    };
    SetMyMessageDlgHandler([this](const QString&, QMessageBox::Icon, QMessageBox::StandardButtons,
                                  const QStringList& captions, const QString&) {
        ++m_asked;
        return captions.size() == 3 ? m_answer : int(QMessageBox::No);
    });
}

void TestReportEntry::cleanup()
{
    m_form.reset();
    SetMyMessageDlgHandler({});
}

void TestReportEntry::positioningQuestionChoosesTheDocument_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("firstTexts"); // a text each page must hold, in order
    QTest::addColumn<bool>("landscapeFirst");
    // Closing the question counts as its cancel button.
    QTest::addRow("simple") << int(QMessageBox::Yes) << QStringList{QStringLiteral("Positioning chart")} << true;
    QTest::addRow("standard") << int(QMessageBox::No)
                              << QStringList{QStringLiteral("Positioning measurement"), QStringLiteral("Results"),
                                             QStringLiteral("Positioning chart")}
                              << false;
    QTest::addRow("extended (also closed)")
        << int(QMessageBox::Cancel)
        << QStringList{QStringLiteral("Positioning measurement"), QStringLiteral("Results"),
                       QStringLiteral("Positioning chart"), QStringLiteral("Positioning measurement table")}
        << false;
    QTest::addRow("other answer: standard") << int(QMessageBox::Ok)
                                            << QStringList{QStringLiteral("Positioning measurement"),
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
    QCOMPARE(m_asked, 1);
    QCOMPARE(m_previews, 1);
    QCOMPARE(m_shown.pageCount(), firstTexts.size());
    QCOMPARE(m_shown.name, QStringLiteral("Report"));
    for (int i = 0; i < firstTexts.size(); ++i) {
        const QString all = m_shown.texts(i).join(QLatin1Char('\n'));
        QVERIFY2(all.contains(firstTexts[i]), qPrintable(QStringLiteral("page %1: %2").arg(i + 1).arg(all)));
    }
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
    const QStringList texts = m_shown.texts(1);
    QVERIFY2(texts.contains(QStringLiteral("Standard: ISO 230-2:2014")), qPrintable(texts.join(QLatin1Char('|'))));
    // "[µm]" names the unit of every value; a single blank stays one.
    QVERIFY(texts.contains(QStringLiteral("\n4.2 \u00B5m\n \n1.5 \u00B5m")));
    QVERIFY(texts.contains(QStringLiteral("Result\nA\n \nB")));
    QVERIFY(texts.contains(QStringLiteral("45 %\n1013 hPa\n20.1 C\n20.3 C\n20.0 C")));
    // Empty note lines leave no gaps.
    QVERIFY(texts.contains(QStringLiteral("second\nfourth\nfifth")));
    QVERIFY(texts.contains(QStringLiteral("Machine: Lathe 7")));
    // The component pages of a combined report carry no standard line.
    QVERIFY(PrepareNormHeader(s, 2).isEmpty());
    QVERIFY(PrepareNormResultsHeaders(s, 3).isEmpty());
}

void TestReportEntry::tablePrintsEveryRunAndReversesTheSignUnderVdi2617()
{
    struct Case {
        bool reverse;
        double sign;
    };
    for (const Case c : {Case{false, 1.0}, Case{true, -1.0}}) {
        TReportSource s = positioningSource(m_runs);
        s.reverseSign = c.reverse;
        QCOMPARE(RaportTabelaPomiarowPozycjonowanieOn(false, s), TReportOutcome::Previewed);
        QStringList all;
        for (int p = 0; p < m_shown.pageCount(); ++p)
            all << m_shown.texts(p);
        QVERIFY(all.contains(QStringLiteral("Positioning measurement table")));
        QVERIFY(all.contains(QStringLiteral("Series no.: 1")));
        QVERIFY(all.contains(QStringLiteral("Series no.: 2")));
        QVERIFY(all.contains(QStringLiteral("\u00B5m")));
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
    TReportObject* o = m_form->ParametersPagefrxReport.templ().findObject(QStringLiteral("NormResultsDataMemo"));
    QVERIFY(o);
    o->font.bold = true; // as a parallelism report leaves it
    m_answer = QMessageBox::No;
    QCOMPARE(RaportDrukowanieWykresOn(false, nullptr, QString(), QString(), positioningSource(m_runs)),
             TReportOutcome::Previewed);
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
    QCOMPARE(RaportDrukowanieWykresOn(true, nullptr, QString(), QString(), s), TReportOutcome::Cancelled);
    accept = true;
    target = m_dir.filePath(QStringLiteral("missing/p.pdf"));
    QCOMPARE(RaportDrukowanieWykresOn(true, nullptr, QString(), QString(), s), TReportOutcome::Failed);
    target = m_dir.filePath(QStringLiteral("p.pdf"));
    QCOMPARE(RaportDrukowanieWykresOn(true, nullptr, QString(), QString(), s), TReportOutcome::Printed);
    QVERIFY(QFile::exists(target));
    // The dialog stand-in is the caller's again.
    QVERIFY(m_form->printDialog);
    m_form->previewRunner = [](const TReportDocument&, QWidget*) { return false; };
    QCOMPARE(RaportDrukowanieWykresOn(false, nullptr, QString(), QString(), s), TReportOutcome::Failed);
}

void TestReportEntry::printedPdfHoldsAMeasuredValue()
{
    const TReportSource s = positioningSource(m_runs);
    m_answer = QMessageBox::Cancel;
    const QString target = m_dir.filePath(QStringLiteral("ext.pdf"));
    m_form->printDialog = [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        return true;
    };
    QCOMPARE(RaportDrukowanieWykresOn(true, nullptr, QStringLiteral("Positioning chart"), QString(), s),
             TReportOutcome::Printed);
    const QString text = pdfText(target);
    QVERIFY2(text.contains(QStringLiteral("4.2 \u00B5m")), qPrintable(text));
    QVERIFY(text.contains(DystToStr(_um, m_runs[1].Punkt[1].Xa)));
    QVERIFY(text.contains(QStringLiteral("ISO 230-2:2014")));
}

QTEST_MAIN(TestReportEntry)
#include "test_reportentry.moc"
