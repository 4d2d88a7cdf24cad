// Positioning runs that never came back: wherever their values leave the
// program (the report's measurement tables, the screen tables, the text
// export, the compensation tables) a reverse value not measured reads "--"
// or is refused by name, never its mark as a number; whether the runs were
// just measured, trimmed for the report, or read back from a file saved
// with the mark in it.

#include "app/pages/positioning/positioningtable.h"
#include "app/reports/reportentry.h"
#include "app/reports/reportform.h"
#include "app/reports/reportsource.h"
#include "app/reports/reportvalues.h"
#include "core/datamodel.h"
#include "core/global.h"
#include "core/machinedata.h"
#include "core/messenger.h"
#include "core/recentfiles.h"
#include "core/units.h"
#include "measure/compensation/compensation.h"
#include "measure/positioning/pointstore.h"
#include "measure/positioning/statistics.h"
#include "measure/positioning/stepfiles.h"
#include "tests/support/globalstate.h"
#include "tests/support/pdftext.h"
#include "tests/support/positioningstores.h"
#include "tests/support/reportpdf.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QtTest>

#include <memory>

using namespace zyl;

namespace {

constexpr int kPoints = 5;
const QString kDash = QStringLiteral("--");
// The mark printed as a number: 1e12 mm in mm, um or as stored in a file
// (a power of ten of 10 digits or more), or in inch or mils.
const QRegularExpression kMarkAsNumber(QStringLiteral("(?<!\\d)(10{9}|3937007874)"));

// A run of five targets 0..400 mm with its transverse passes; `back`: its
// reverse pass came.
void addRun(TCykl& c, int index, bool back)
{
    TC& run = c.Add();
    for (int j = 0; j < kPoints; ++j) {
        const double d = 100.0 * j;
        run.Punkt.Add(TP{d, 0.001 * (j + 1) + 0.0001 * index, back ? -0.002 * (j + 1) : kNotMeasuredYet});
        // A transverse pass holds a plain 0 for a reverse value never taken.
        run.Punkt_X.Add(TP{d, 0.0003 * (j + 1), back ? 0.0004 * (j + 1) : 0.0});
        run.Punkt_Y.Add(TP{d, -0.0005 * (j + 1), back ? -0.0006 * (j + 1) : 0.0});
    }
}

using Stores = testsupport::TPositioningPageStores;

TStepFileState positioningState()
{
    TStepFileState s;
    s.mode = TCaptureMode::positioning;
    s.straightness = true;
    return s;
}

// The runs saved by File Save and opened again: the mark goes to the file
// scaled like every deviation and must come back as the mark.
TCykl savedAndRead(const TCykl& runs, const QString& path)
{
    Stores out;
    out.Cykl.Assign(runs);
    TPositioningSaveOptions o;
    if (!PozycjonowanieZapisDanych(out.refs, path, false, o, positioningState()))
        return {};
    Stores in;
    TStepFileState state = positioningState();
    if (!PozycjonowanieOdczytDanych(in.refs, path, false, state).przyjeto())
        return {};
    return std::move(in.Cykl);
}

QStringList allTexts(const TReportDocument& d)
{
    QStringList all;
    for (int p = 0; p < d.pageCount(); ++p)
        all << d.texts(p);
    return all;
}

} // namespace

class TestNotMeasuredValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_globals.set(SciezkaDoLogo, QString());
        m_globals.set(Dystans_Unit, _mm);
        m_globals.set(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc, true);
        m_form = std::make_unique<TReportForm>();
        InstallReportValueHandlers(*m_form);
        m_form->previewRunner = [this](const TReportDocument& doc, QWidget*) {
            m_shown = doc;
            return true;
        };
        setMessenger(&m_messages);
    }
    void cleanup()
    {
        setMessenger(nullptr);
        m_form.reset();
    }

    void everyOutputShowsTheReverseValueAsNotMeasured_data()
    {
        QTest::addColumn<int>("source");
        // Each row: how the runs came; the first run (and only it) lacks
        // its reverse values at all five targets.
        QTest::addRow("one forward run, just measured") << 0;
        QTest::addRow("one forward run, saved before the report and opened") << 1;
        QTest::addRow("forward run and a whole run, trimmed for the report") << 2;
        QTest::addRow("forward run and a whole run, saved untrimmed and opened") << 3;
    }

    void everyOutputShowsTheReverseValueAsNotMeasured()
    {
        QFETCH(int, source);
        TCykl taken;
        addRun(taken, 0, false);
        if (source >= 2)
            addRun(taken, 1, true);
        TCykl runs;
        if (source == 1 || source == 3) {
            runs = savedAndRead(taken, m_dir.filePath(QStringLiteral("runs.dt2")));
        } else if (source == 2) {
            const std::optional<TTrimmedCycles> t = PomiarPozycjonowanieSprawdzCykle(taken, TPositioningOptions{});
            QVERIFY(t);
            runs.Assign(t->Cykl);
        } else {
            runs.Assign(taken);
        }
        QCOMPARE(runs.Count(), taken.Count());
        QCOMPARE(runs[0].Punkt.Count(), kPoints);
        QVERIFY(!IsMeasured(runs[0].Punkt[2].Xr));
        const bool whole = runs.Count() > 1;

        // The report's measurement table and its two component tables, as
        // printed.
        TReportSource s;
        s.page = TPage::PositioningTable;
        s.runs = &runs;
        s.componentRuns = &runs;
        s.threeComponents = true;
        s.positionUnit = _mm;
        s.deviationUnit = _um;
        const QString pdf = testsupport::reportPdfPath(QStringLiteral("positioning-table-not-measured-%1.pdf").arg(source));
        m_form->printDialog = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        QCOMPARE(RaportTabelaPomiarowPozycjonowanieOn(false, s), TReportOutcome::Previewed);
        const QStringList printed = allTexts(m_shown);
        QVERIFY2(!printed.join(u'|').contains(kMarkAsNumber), qPrintable(printed.join(u'|')));
        // Five reverse cells of the first run in each of the three tables.
        QCOMPARE(printed.count(kDash), 3 * kPoints);
        QVERIFY(printed.contains(DystToStr(_um, runs[0].Punkt[4].Xa)));
        QVERIFY(printed.contains(DystToStr(_um, runs[0].Punkt_X[4].Xa)));
        if (whole) {
            QVERIFY(printed.contains(DystToStr(_um, runs[1].Punkt[4].Xr)));
            QVERIFY(printed.contains(DystToStr(_um, runs[1].Punkt_Y[4].Xr)));
        }
        QCOMPARE(RaportTabelaPomiarowPozycjonowanieOn(true, s), TReportOutcome::Printed);
        const QString pdfText = testsupport::pdfText(pdf);
        QVERIFY2(!pdfText.contains(kMarkAsNumber), qPrintable(pdfText));
        QVERIFY(pdfText.contains(kDash));

        // The screen tables: main pass and the two transverse passes.
        const TC& first = runs[0];
        const QList<QStringList> main = PositioningTableRows(first.Punkt, first.Punkt, kPoints, false, _mm, _um);
        const QList<QStringList> x = PositioningTableRows(first.Punkt_X, first.Punkt_X, kPoints, false, _mm, _um,
                                                          &first.Punkt);
        for (const QList<QStringList>* t : {&main, &x}) {
            for (int j = 1; j <= kPoints; ++j) {
                QCOMPARE(t->at(j).at(3), kDash);  // Xr
                QCOMPARE(t->at(j).at(5), kDash);  // Dr
                QVERIFY(t->at(j).at(2) != kDash);
            }
        }

        // The text export with its transverse tables.
        const QStringList lines = PositioningExportLines(runs, TDane_Maszyna(), &runs, false, QLatin1Char(','));
        const QString exported = lines.join(u'\n');
        QVERIFY2(!exported.contains(kMarkAsNumber), qPrintable(exported));
        int missing = 0;
        for (const QString& l : lines)
            if (QRegularExpression(QStringLiteral("^\\d+\\.\\t")).match(l).hasMatch())
                missing += l.split(u'\t').value(3) == kDash ? 1 : 0;  // the first run's Xr
        QCOMPARE(missing, 3 * kPoints);

        // The compensation tables: written from what was measured, or
        // refused naming the run; a Renishaw file holds each run's own
        // values and so refuses a run that never came back.
        TCompensationInput in;
        SredniaOdchylka(runs, in.Srednia, in.SredniaXx, in.SredniaYy);
        in.Cykl = &runs;
        in.positionUnit = _mm;
        in.deviationUnit = _um;
        in.is3D = true;
        in.now = QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC);
        in.Dane_Maszyna.Nazwa = QStringLiteral("Mill");
        in.Dane_Maszyna.Os = QStringLiteral("X");
        for (int f = 0; f < kFormatCount; ++f) {
            TCompensationOptions o;
            o.format = TFormat_Danych(f);
            const char* name = FORMAT_DANYCH_STRING[std::size_t(f)];
            try {
                const TCompensationText t = WriteCompensationTable(in, o);
                QStringList all = t.lines;
                for (const TCompensationFile& file : t.files)
                    all << file.lines;
                QVERIFY2(whole && o.format != TFormat_Danych::_renishaw, name);
                const QString text = all.join(u'\n');
                QVERIFY2(!text.contains(kMarkAsNumber), qPrintable(name + QStringLiteral(": ") + text));
            } catch (const CompensationError& e) {
                const QString why = QString::fromStdString(e.what());
                QVERIFY2(!whole || o.format == TFormat_Danych::_renishaw, qPrintable(why));
                QVERIFY2(why.contains(QStringLiteral("un 1")), qPrintable(why));
                QVERIFY2(!why.contains(QStringLiteral("un 2")), qPrintable(why));
            }
        }
    }

private:
    testsupport::TGlobalState m_globals;
    std::unique_ptr<TReportForm> m_form;
    TReportDocument m_shown;
    TScriptedMessenger m_messages;
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestNotMeasuredValues)
#include "test_notmeasuredvalues.moc"
