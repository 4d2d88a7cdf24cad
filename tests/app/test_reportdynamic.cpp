// The reports of the velocity, vibration, dynamic and continuous-test pages:
// the results blocks the pages hand over, the document each page makes
// (which pages, which texts, no question, no table), the buttons off while it
// is made, a failure told to the operator, and the printed PDFs.

#include "app/mainform.h"
#include "app/pages/continuous/dccontroller.h"
#include "app/pages/continuous/dcpage.h"
#include "app/pages/continuous/dpcontroller.h"
#include "app/pages/continuous/dp3dview.h"
#include "app/pages/continuous/dpview.h"
#include "app/pages/continuous/dppage.h"
#include "app/pages/dynamic/dynamiccontroller.h"
#include "app/pages/dynamic/dynamicpage.h"
#include "app/pages/dynamic/fftcontroller.h"
#include "app/pages/dynamic/fftpage.h"
#include "app/pages/dynamic/velocitycontroller.h"
#include "app/pages/dynamic/velocitypage.h"
#include "app/pages/dynamic/velocityview.h"
#include "platform/chart/chart.h"
#include "platform/chart/chartlegend.h"
#include "app/reports/reportentry.h"
#include "app/reports/reportform.h"
#include "app/reports/reporthelpers.h"
#include "app/reports/reportresults_dynamic.h"
#include "app/reports/reportsource.h"
#include "app/reports/reportvalues.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "app/filedispatch.h"
#include "link/capture_other.h"
#include "link/headstate.h"
#include "link/status.h"
#include "tests/support/pdftext.h"
#include "tests/support/reportpdf.h"
#include "tests/support/dcrecording.h"
#include "tests/support/dprecording.h"
#include "tests/support/fakefiledialogs.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrinter>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

using namespace zyl;

namespace {

using testsupport::pdfText;

// The first value the DP report's grid holds.
QString firstGridValue(const TDPReport& r)
{
    // A row whose second cell is empty or absent is passed over, since value(1) gives an empty
    // string for both. With no result in the grid the answer is an empty string, so a caller has
    // to rule that out before using it in contains(), which finds an empty string in any text.
    for (const QStringList& row : r.rows)
        if (!row.value(1).isEmpty())
            return row.value(1);
    return QString();
}

// Lines of a results block as "caption = value".
QStringList lines(const TReportResults& r)
{
    // The captions set the number of lines. A caption without a value of the same index still gets
    // its line, ending after the equals sign, because value(i) yields an empty string past the end
    // of the list.
    QStringList out;
    for (int i = 0; i < r.captions.size(); ++i)
        out << r.captions[i] + QStringLiteral(" = ") + r.values.value(i);
    return out;
}

// The main window with every page of these reports quiet, and the report
// holder with its preview caught.
struct Window {
    // Declared first and so destroyed last: the saved globals go only after the form, the holder
    // and the messenger that were used with them.
    testsupport::TGlobalState globals;
    // The program is given the address of this object in the constructor, so it has to outlive the
    // form. The destructor takes the address back before the member itself goes.
    TScriptedMessenger msg;
    testsupport::TFakeFileDialogs dialogs;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TReportForm> holder;
    TReportDocument shown;
    // Counts runs of the caught preview. Tests compare it with 1 to show that a document was made
    // once, and with 0 to show that none was made.
    int previews = 0;
    int questions = 0;
    // The answer the caught preview gives. Set to false before a report is started, it plays a
    // preview that could not be shown, and the page's report then ends as Failed.
    bool previewOk = true;
    // The page's print and preview buttons while the document was shown.
    QList<QPushButton*> buttons;
    // Grows by one entry per watched button at each preview, in the order of the buttons list.
    // After one preview with both buttons off it is {false, false}, and it stays empty when no
    // preview ran.
    QList<bool> enabledMeanwhile;

    Window()
    {
        // The current settings have to be kept before the next line overwrites them with default
        // values, or there would be nothing to put back.
        globals.keep(ProgramSettings());
        ProgramSettings() = TSettingsValues{};
        globals.set(Is_System, false);
        globals.set(Is_Pomiar_Start, false);
        globals.set(Is_cyrkulacja, false);
        globals.set(Is_Rotary_Pomiar, false);
        // Units are pinned because the tests compare whole texts such as "1500.000 mm", and a unit
        // left over from another test would change both the number and its ending.
        globals.set(Dystans_Unit, _mm);
        globals.set(Predkosc_Unit, _mm_s);
        globals.set(Przyspieszenie_Unit, _m_s);
        globals.set(Kat_Unit, _asec);
        globals.set(DynamicWyswietlanie, _dynamic_dystans);
        globals.set(SampleRate, _1kHz);
        globals.set(ProstoliniowoscTypKorekty, 0);
        globals.set(Typ_Pomiar, _dystans);
        globals.set(DPErrorIsToHigh, false);
        globals.set(DPDisplaySign, 1);
        globals.set(DP3DDisplaySign, 1);
        globals.set(activePageMeasurementIndex, TPage::Menu);
        globals.set(SciezkaDoLogo, QString());
        // The separator is read and written through a pair of functions, so it is kept by way of
        // them and not as a plain variable. The expected texts are written with a point, hence the
        // fixed '.'.
        globals.keepThrough(decimalSeparator, setDecimalSeparator);
        setDecimalSeparator(QLatin1Char('.'));
        // This flag word is not kept by globals. The destructor sets it to 0 by hand, so a new
        // flag added here needs no further care there.
        headState().Read_Flaga = FlagHeadOk | FlagSignalOk | FlagHeadOn;
        // Messages are answered with Ok at once, so no test stops at a box. What was said can be
        // read afterwards from msg.asked.
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        // Set before the main window is built, so that a message raised during its construction
        // also reaches the scripted messenger.
        setMessenger(&msg);
        form = std::make_unique<TMainForm>(testsupport::quietHooks());
        form->Pliki().setDialogs(&dialogs);
        // The callback leaves the machine data it is handed as it is. The name and the humidity
        // are then filled in directly; the tests look for "Mill 3" in the printed text and for "41
        // %" on the parameters page.
        form->Pliki().setMachineData([](TDane_Maszyna&) {});
        form->Dane_Maszyna.Nazwa = QStringLiteral("Mill 3");
        form->Dane_Maszyna.Wilgotnosc = QStringLiteral("41 %");
        // Needs the finished form, because the hooks are set on pages that are looked up in it.
        hooks();
        holder = std::make_unique<TReportForm>();
        InstallReportValueHandlers(*holder);
        // Stands in for the preview window. The document is copied, so tests can read it after the
        // report call has returned, and the buttons are sampled here because this is the moment at
        // which the document counts as shown.
        holder->previewRunner = [this](const TReportDocument& d, QWidget*) {
            shown = d;
            ++previews;
            for (QPushButton* b : buttons)
                enabledMeanwhile << b->isEnabled();
            return previewOk;
        };
        // A question would be answered Yes and counted, so a report that asks something runs on to
        // its end and fails the test by its count, where an open box would block the run.
        SetMyMessageDlgHandler([this](const QString&, QMessageBox::Icon, QMessageBox::StandardButtons,
                                      const QStringList&, const QString&) {
            ++questions;
            return int(QMessageBox::Yes);
        });
    }
    ~Window()
    {
        // The handler captures this object, so it is taken out first. The holder and the form are
        // then destroyed while the messenger is still set, since either may use it, and only then
        // is the messenger's address withdrawn.
        SetMyMessageDlgHandler({});
        holder.reset();
        form.reset();
        setMessenger(nullptr);
        headState().Read_Flaga = 0;
    }

    void hooks()
    {
        // A page that the form does not have is skipped here without a word. The test that needs
        // it fails later, when page<P>() throws.
        if (auto* v = form->pageOf<TVelocityPage>()) {
            TVelocityPageHooks h;
            h.signalOn = [] { return true; };
            h.signalOff = [] {};
            // The assignments run from right to left: menu takes the empty function and the others
            // copy it. The hooks in such a chain must share one signature, which is why those that
            // answer true are set on their own.
            h.zeroing = h.weatherOn = h.weatherReset = h.weatherFinish = h.menu = [] {};
            // Returns at once, whatever time is asked for, so the tests do not spend real time
            // waiting.
            h.wait = [](int) {};
            v->setHooks(h);
        }
        if (auto* f = form->pageOf<TFftPage>()) {
            TFftPageHooks h;
            h.signalOn = [] { return true; };
            h.signalOff = h.zeroing = h.weatherOn = h.weatherReset = h.weatherFinish = h.menu = [] {};
            h.wait = [](int) {};
            f->setHooks(h);
        }
        if (auto* d = form->pageOf<TDynamicPage>()) {
            TDynamicPageHooks h;
            h.signalOn = [] { return true; };
            h.signalOff = h.zeroing = h.weatherOn = h.weatherReset = h.weatherFinish = h.menu = [] {};
            h.wait = [](int) {};
            h.usbLink = [] { return true; };
            h.angularOptics = [] { return true; };
            d->setHooks(h);
        }
        // Both pages are of the class TDPPage, so a lookup by type could not tell them apart. They
        // are fetched by page id and then cast.
        for (TPage::Id n : {TPage::DP, TPage::DP3D})
            if (auto* p = qobject_cast<TDPPage*>(form->page(n))) {
                TDPPageHooks h;
                h.signalOn = [] { return true; };
                h.zeroing = h.weatherOn = h.weatherReset = h.weatherFinish = h.menu = [] {};
                h.waitMs = [](int) {};
                h.mayLeave = [] { return true; };
                p->setHooks(h);
            }
        if (auto* c = form->pageOf<TDCPage>()) {
            TDCPageHooks h;
            h.signalOn = [] { return true; };
            h.weatherReset = h.weatherFinish = h.zeroing = h.menu = [] {};
            h.weatherOn = [] { return true; };
            h.pause = [](int) {};
            h.mayLeave = [] { return true; };
            c->setHooks(h);
        }
    }

    // Reached by naming the page class, as in page<TDPPage>(id). A plain page(0) cannot deduce P
    // and so goes to the overload below, which returns the texts of a document page.
    template <class P>
    P& page(TPage::Id n)
    {
        // The cast gives null for a missing page and for a page of another class. Both end in the
        // exception, so callers can use the reference without a check.
        auto* p = qobject_cast<P*>(form->page(n));
        if (!p)
            throw std::logic_error("no page");
        return *p;
    }

    // The page's Print and Preview buttons, watched while the preview shows.
    void watch(TPage::Id n, const char* print, const char* preview)
    {
        buttons = {&testsupport::child<QPushButton>(*form->page(n), print),
                   &testsupport::child<QPushButton>(*form->page(n), preview)};
        // The buttons are switched on first, so an "off" seen during the preview was brought about
        // by the report and was not there before it. The old samples are dropped for the same
        // reason.
        for (QPushButton* b : buttons)
            b->setEnabled(true);
        enabledMeanwhile.clear();
    }

    // Every text of page i of the shown document, joined.
    QString page(int i) const { return shown.texts(i).join(QLatin1Char('\n')); }
    QString all() const
    {
        QStringList t;
        for (int i = 0; i < shown.pageCount(); ++i)
            t << page(i);
        return t.join(QLatin1Char('\n'));
    }

    // Prints page n to a PDF through the File menu's Print; returns its text.
    QString printed(TPage::Id n, const QString& path)
    {
        // The menu item takes no page as an argument, so the wanted page has to be made the
        // current one before it is clicked.
        form->ChangeMeasurementPage(n);
        // Answers in place of the print dialog: it points the printer at a PDF file and returns
        // true, as if the operator had accepted. The path is captured by value.
        holder->printDialog = [path](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        };
        form->Pliki().DrukujMenuItemClick();
        // Emptied again so that a later print does not write over this file.
        holder->printDialog = {};
        return pdfText(path);
    }

    // ------------------------------------------------ records
    // Velocity samples (mm/s) at 25 a second, browsed.
    void velocity(int n, double mm_s)
    {
        // The record is one run in the form's own cycle. The reference stays good while the points
        // are added because no further run is added after it. Record n samples span n - 1
        // intervals: 51 samples at 25 a second last 50 / 25 = 2 s.
        TCykl& c = form->Cykl;
        c.Clear();
        TC& run = c.Add();
        for (int i = 0; i < n; ++i)
            run.Punkt.Add(TP{mm_s, 0.0, 0.0});
        // The samples are in the cycle before browsing is started, as the controller is given no
        // data in the call.
        page<TVelocityPage>(TPage::Velocity).controller().PredkoscPrzegladanie();
    }
    // A vibration block alternating between 2 and 3 µm, browsed.
    void vibration(int n)
    {
        TFftController& c = page<TFftPage>(TPage::Fft).controller();
        c.PomiarFFTKasuj();
        for (int i = 0; i < n; ++i) {
            // Even samples are 2 µm and odd ones 3 µm, so an even n has as many of each and the
            // mean is 2.5 µm. The second and third quantities get simple values of their own,
            // twice the first and a constant 0.5.
            const double mm = i % 2 ? 0.003 : 0.002;
            c.PomiarFFTDodajPunkt(i, mm, 2.0 * mm, 0.5);
        }
        c.FFTPrzegladanie();
    }
    // A vibration of 0.5 µm at 125 Hz about 2.5 µm, 1000 samples a
    // second, browsed: its mean, highest and lowest are those of vibration().
    void vibrationSine(int n)
    {
        TFftController& c = page<TFftPage>(TPage::Fft).controller();
        c.PomiarFFTKasuj();
        for (int i = 0; i < n; ++i) {
            // Eight samples make one period, which at 1000 samples a second is 125 Hz. Sample 2 is
            // the top, 0.0025 + 0.0005 = 0.003 mm, and sample 6 the bottom, 0.002 mm. The mean is
            // exactly the middle only over whole periods, so n should be a multiple of 8; 256
            // gives 32 periods.
            const double mm = 0.0025 + 0.0005 * std::sin(2.0 * std::numbers::pi * i / 8.0);
            c.PomiarFFTDodajPunkt(i, mm, 2.0 * mm, 0.5);
        }
        c.FFTPrzegladanie();
    }
    // A dynamic record of distances 0, 1, 2 ... mm (metres stored), browsed.
    void dynamic(int n)
    {
        TCykl& c = form->Cykl;
        c.Clear();
        // Unlike velocity(), which stores mm/s, this record stores metres: sample 3 is 0.003,
        // which is reported as 3.000 mm.
        TC& run = c.Add();
        for (int i = 0; i < n; ++i)
            run.Punkt.Add(TP{0.001 * i, 0.0, 0.0});
        page<TDynamicPage>(TPage::Dynamic).controller().DynamicPrzegladanie();
    }
    // A DP or DP3D run of four 100 mm passes at 3000 mm/min, analysed.
    void continuous(TPage::Id n)
    {
        TDPController& c = page<TDPPage>(n).controller();
        // The plan's length has to agree with the exit points given below, 0 and 100, because the
        // passes are made to run between them.
        testsupport::TDPRecordingPlan plan;
        plan.feedMmMin = 3000.0;
        plan.length = 100.0;
        plan.passes = 4;
        plan.backlash = 0.004;
        plan.scaleError = 2e-5;
        // The order follows a real measurement: the two end points, the start, the samples, the
        // stop, and only then the analysis. The report read by the tests exists after the last of
        // these calls.
        c.DPFirstPointExit(0.0);
        c.DPLastPointExit(100.0);
        c.DPStartButtonClick();
        // The samples go in through the capture interface of the controller, the way a running
        // measurement delivers them, and not by writing to its data.
        IContinuousCaptureView& v = c;
        v.Clear();
        const std::vector<double> rec = testsupport::makeDPRecording(plan);
        for (std::size_t i = 0; i < rec.size(); ++i) {
            // The recording is in the millimetres of the plan and the view takes a thousandth of
            // that, so a position of 100 mm goes in as 0.1.
            v.AddPoint(rec[i] / 1000.0);
            // For page id 18 every fourth sample, beginning with the first, brings a sideways
            // point as well: a sine of the position in one axis and a slow straight rise in the
            // other. At 100 mm that is 2 sin(2.5), about 1.2, and 1.0.
            if (n == 18 && i % 4 == 0)
                v.AddXYPoint(2.0 * std::sin(rec[i] / 40.0), 0.01 * rec[i]);
        }
        v.Stop();
        c.DPShowReportButtonClick();
    }
    // A circular test of one forward and one backward circle, analysed.
    void circular(const testsupport::TDCRecordingPlan& plan = {})
    {
        // Here the raw data are filled directly, without a capture. The clearing comes before the
        // points and the stop after them, since the tests read the controller's result once this
        // function has returned.
        TDCController& c = page<TDCPage>(TPage::DC).controller();
        c.DCBitBtnClick();
        c.ClearDCData();
        for (const TDoublePoint& p : testsupport::makeDCRecording(plan)) {
            c.DCData().XYRawData.Add(p);
            // One value goes in for every point, so the two raw lists keep the same length. The
            // value is constant because only the path matters to these tests.
            c.DCData().DPRawData.Add(0.001);
        }
        c.DCStop();
    }
};

} // namespace

// Tests that drive pages build a Window of their own as a local object, so records, messages and
// counters do not pass from one test to the next. The tests of the result functions alone work
// without a window.
class TestReportDynamic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before the tests. Many expected texts are literal English, such as "Mean velocity", and
    // would not match with another language loaded.
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    // A figure has one name in every document: the extremes of the velocity
    // and circular test documents read as those of the vibration and dynamic
    // ones, the continuous test's reversal line as the results beside it,
    // and its reverse runs as the positioning documents' (with the shipped
    // English texts).
    void documentsNameEachFigureOnce()
    {
        // An empty cycle is enough here: the results blocks still carry their captions, and only
        // these are compared.
        TCykl empty;
        const TReportResults velocity = VelocityReportResults(empty, 0, 0, _mm_min);
        const TReportResults fft = FftReportResults(empty, _fft_dystans, TFftUnits{});
        const TReportResults dynamic = DynamicReportResults(empty, 0, TDynamicSettings{});
        // Captions 1 and 2 are the maximum and the minimum. Caption 0 is left out because it names
        // the mean of the chosen quantity and so differs from one quantity to another.
        QCOMPARE(fft.captions.mid(1, 2), dynamic.captions.mid(1, 2));
        const QString maximum = fft.captions.value(1), minimum = fft.captions.value(2);
        QVERIFY(!maximum.isEmpty() && !minimum.isEmpty());
        // The velocity block is searched by text and not by index, because its captions stand in
        // another arrangement with a distance and an acceleration among them.
        QVERIFY2(velocity.captions.contains(minimum), qPrintable(velocity.captions.join(u'|')));
        QVERIFY2(velocity.captions.contains(maximum), qPrintable(velocity.captions.join(u'|')));

        TDCSpliter spliter;
        const TDCResultView dc = DCResultOf(spliter);
        // Guards the direct indexing below, which goes up to row 10.
        QVERIFY(dc.captions.size() > 10);
        // Rows 7 and 9 are minima, rows 8 and 10 maxima. The added blank demands that the shared
        // word stands alone at the start and is followed by more text, such as the direction.
        for (int row : {7, 9})
            QVERIFY2(dc.captions[row].startsWith(minimum + u' '), qPrintable(dc.captions[row]));
        for (int row : {8, 10})
            QVERIFY2(dc.captions[row].startsWith(maximum + u' '), qPrintable(dc.captions[row]));
        // The reverse direction as the positioning results name it.
        const QString reverse = L("InfoWTyl");
        QVERIFY2(dc.captions[9].contains(reverse), qPrintable(dc.captions[9]));

        // With no data the report still has its rows and series, so the names can be checked
        // without a measurement. The last argument chooses the standard by tab number: 0 here, 1
        // for the other one below.
        const TDPReport iso = DPStandardReport({}, QStringLiteral("1200"), 0);
        QString heading;
        // A heading in the grid is a row that ends in a colon and has no value. The first one that
        // begins with the wanted text is taken, and the colon is cut off so that it can be
        // compared with the title of the chart line.
        for (const QStringList& row : iso.rows)
            if (row.value(0).endsWith(u':') && row.value(1).isEmpty() && heading.isEmpty()
                && row.value(0).startsWith(L("InfoBlabPow")))
                heading = row.value(0).chopped(1);
        QVERIFY(!heading.isEmpty());
        const auto line = std::find_if(iso.series.begin(), iso.series.end(),
                                       [](const TDPSeries& s) { return s.name == QStringLiteral("BacklashSeries"); });
        QVERIFY(line != iso.series.end());
        QCOMPARE(line->title, heading);
        // The series titles must use the shared word for the reverse direction, so the other
        // English word may not turn up in them at all.
        for (const TDPSeries& s : iso.series)
            QVERIFY2(!s.title.contains(QStringLiteral("Backward")), qPrintable(s.title));
        // Three language keys for three pages, but one text: a change to one of them in the
        // language file has to be made in the others and in InfoWTyl.
        for (const char* key : {"DPBackwardMeasurement", "DP3DBackwardMeasurement", "DCBackwardMeasurement"})
            QCOMPARE(L(key), reverse);
        const TDPReport vdi = DPStandardReport({}, QStringLiteral("1200"), 1);
        QVERIFY(std::any_of(vdi.rows.begin(), vdi.rows.end(),
                            [](const QStringList& r) { return r.value(0) == QStringLiteral("Ps max"); }));
    }
    void velocityResultsInThePairedUnits_data();
    void velocityResultsInThePairedUnits();
    void vibrationAndDynamicResultsByQuantity();
    void continuousGridWithAndWithoutFeedRate();
    void dpStandardIsTheChosenTab();
    void chartReportsOfVelocityAndDynamicAskNothing();
    void velocityReportFollowsTheVisibleRange();
    void vibrationReportHasTwoChartsTitledByPrintOrPreview();
    void continuousPagesMakeTheSimpleAndTheDp3dReport();
    void pagesWithoutDataPrintNothing();
    void failureIsToldAndButtonsComeBack();
    void printedPdfsHoldMeasuredValues();
    void dp3dRangeOverEveryPass();
    void dynamicPageShowsWhatItPrints();
    void velocityChartPrintsItsLegend();
    void continuousReportTellsRunsFromMeans();
};

// The expected lists need not be complete. The test looks for each listed line in the block and
// checks the number of lines separately, so a row names just what its unit or separator changes.
void TestReportDynamic::velocityResultsInThePairedUnits_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QStringList>("expected");
    // 51 samples of 750 mm/s: 2 s, 1500 mm, no acceleration.
    QTest::addRow("m/s")
        << int(_m_s) << QChar(u'.')
        << QStringList{QStringLiteral("Mean velocity = 0.75000 m/s"), QStringLiteral("Minimum = 0.75000 m/s"),
                       QStringLiteral("Maximum = 0.75000 m/s"), QStringLiteral("Distance = 1.500 m"),
                       QStringLiteral("Mean acceleration = 0.000 m/s^2")};
    // The decimal comma is checked on the distance alone, as the other lines are covered with the
    // point in the row before.
    QTest::addRow("m/s, decimal comma") << int(_m_s) << QChar(u',')
                                        << QStringList{QStringLiteral("Distance = 1,500 m")};
    // The velocity unit decides the units of the other lines: m/s brings metres and m/s^2, mm/s
    // brings millimetres and mm/s^2, and mm/min also gives the distance in millimetres.
    QTest::addRow("mm/s") << int(_mm_s) << QChar(u'.')
                          << QStringList{QStringLiteral("Distance = 1500.000 mm"),
                                         QStringLiteral("Mean acceleration = 0.000 mm/s^2")};
    QTest::addRow("mm/min") << int(_mm_min) << QChar(u'.')
                            << QStringList{QStringLiteral("Distance = 1500.000 mm")};
}

void TestReportDynamic::velocityResultsInThePairedUnits()
{
    QFETCH(int, unit);
    QFETCH(QChar, separator);
    QFETCH(QStringList, expected);
    // Keeps the program's separator, as this test changes it without having a Window to do so.
    testsupport::TGlobalState g;
    g.keepThrough(decimalSeparator, setDecimalSeparator);
    setDecimalSeparator(separator);
    TCykl c;
    TC& run = c.Add();
    for (int i = 0; i < 51; ++i)
        run.Punkt.Add(TP{750.0, 0.0, 0.0});
    // The range -1 to -1 stands for the whole record here: the expected 1500 mm needs all 51
    // samples, 750 mm/s over 2 s.
    const QStringList got = lines(VelocityReportResults(c, -1, -1, TDystans_Unit(unit)));
    QCOMPARE(got.size(), 5);
    for (const QString& e : expected)
        QVERIFY2(got.contains(e), qPrintable(got.join(QStringLiteral(" | "))));
    // A rising record: the acceleration is the rise over the time.
    TCykl rising;
    // The values climb from 0 to 250 mm/s in 26 samples, which are 25 intervals or one second, so
    // the acceleration is 250 mm/s^2.
    TC& r = rising.Add();
    for (int i = 0; i < 26; ++i)
        r.Punkt.Add(TP{10.0 * i, 0.0, 0.0});
    // Both ends of the range are sample indexes counted from 0, and the last one is included. The
    // unit is fixed here but the separator is the data row's, so the expected text is put together
    // with it.
    const QStringList up = lines(VelocityReportResults(rising, 0, 25, _mm_s));
    QVERIFY2(up.contains(QStringLiteral("Mean acceleration = 250") + separator + QStringLiteral("000 mm/s^2")),
             qPrintable(up.join(QStringLiteral(" | "))));
}

void TestReportDynamic::vibrationAndDynamicResultsByQuantity()
{
    TCykl c;
    TC& run = c.Add();
    // One point carries all three quantities. The second runs from 4 to 11, which gives the mean
    // 7.5 and the maximum 11 expected below; the first alternates between 2 and 3 µm.
    for (int i = 0; i < 8; ++i)
        run.Punkt.Add(TP{i % 2 ? 0.003 : 0.002, 4.0 + i, 0.5 * i});
    // Each quantity has its own unit, and the three are chosen to differ in kind, so a mix-up
    // between them shows in the texts.
    TFftUnits u;
    u.dystans = _um;
    u.predkosc = _mm_s;
    u.przyspieszenie = _inch_s;
    struct Case {
        TFFT_Typ typ;
        QStringList expected;
    };
    const Case cases[] = {
        {_fft_dystans,
         {QStringLiteral("Mean distance = 2.500 \u00B5m"), QStringLiteral("Maximum = 3.000 \u00B5m"),
          QStringLiteral("Minimum = 2.000 \u00B5m")}},
        {_fft_predkosc, {QStringLiteral("Mean velocity = 7.500 mm/s"), QStringLiteral("Maximum = 11.000 mm/s")}},
        {_fft_przyspieszenie, {QStringLiteral("Mean acceleration = ")}},
    };
    // The lines are searched as one joined text, so an expected entry may be just the beginning of
    // a line, as it is for the acceleration.
    for (const Case& k : cases) {
        const QStringList got = lines(FftReportResults(c, k.typ, u));
        QCOMPARE(got.size(), 3);
        for (const QString& e : k.expected)
            QVERIFY2(got.join(QLatin1Char('|')).contains(e), qPrintable(got.join(QStringLiteral(" | "))));
    }
    // The acceleration's unit is the one paired with the chosen unit.
    QVERIFY(FftReportResults(c, _fft_przyspieszenie, u).values[0].endsWith(QStringLiteral(" in/s^2")));

    // Dynamic: distances 0 .. 9 mm; the statistics end at count - 3 (7 mm).
    TCykl d;
    TC& dr = d.Add();
    for (int i = 0; i < 10; ++i)
        dr.Punkt.Add(TP{0.001 * i, 0.0, 0.0});
    // The units differ from one quantity to the next, so the ending of a value tells which setting
    // was used for it.
    TDynamicSettings s;
    s.typ = _dynamic_dystans;
    s.dystansUnit = _mm;
    s.predkoscUnit = _m_min;
    s.przyspieszenieUnit = _m_s;
    s.katUnit = _dyst_deg;
    // The samples that count are 0 to 7 mm: their sum is 28 over 8 samples, hence the mean 3.500
    // mm.
    QCOMPARE(lines(DynamicReportResults(d, 0, s)),
             (QStringList{QStringLiteral("Mean distance = 3.500 mm"), QStringLiteral("Maximum = 7.000 mm"),
                          QStringLiteral("Minimum = 0.000 mm")}));
    struct Item {
        int item;
        QString caption, unit;
    };
    // Items 1 to 4 override the quantity set in s.typ, which stays at distance. Item 3, in
    // degrees, is captioned with a bare "Mean", and item 4 gives the distance again.
    const Item items[] = {{1, QStringLiteral("Mean velocity"), QStringLiteral(" m/min")},
                          {2, QStringLiteral("Mean acceleration"), QStringLiteral(" m/s^2")},
                          {3, QStringLiteral("Mean"), QStringLiteral(" deg")},
                          {4, QStringLiteral("Mean distance"), QStringLiteral(" mm")}};
    for (const Item& it : items) {
        const TReportResults r = DynamicReportResults(d, it.item, s);
        QCOMPARE(r.captions.value(0), it.caption);
        for (const QString& v : r.values)
            QVERIFY2(v.endsWith(it.unit), qPrintable(v));
    }
    // An item number past the known ones gives an empty block and not a fallback to the distance.
    QVERIFY(DynamicReportResults(d, 5, s).captions.isEmpty());
}

void TestReportDynamic::continuousGridWithAndWithoutFeedRate()
{
    // The first row is the heading, with an empty caption cell. Row B has no value but must keep
    // its line, and the third column is there to show that only the second one is handed over.
    const QList<QStringList> grid{{QString(), QStringLiteral("Value [\u00B5m]"), QStringLiteral("Max [\u00B5m]")},
                                  {QStringLiteral("A"), QStringLiteral("4.2"), QStringLiteral("10")},
                                  {QStringLiteral("B"), QString(), QString()}};
    // With the flag set, two lines follow the three of the grid: an empty one as a gap and the
    // feed rate with its unit added.
    const TReportResults dp = ContinuousReportResults(grid, true, QStringLiteral("1200"));
    QCOMPARE(dp.captions, (QStringList{QString(), QStringLiteral("A"), QStringLiteral("B"), QString(),
                                       QStringLiteral("Feed rate")}));
    QCOMPARE(dp.values, (QStringList{QStringLiteral("Value [\u00B5m]"), QStringLiteral("4.2"), QString(), QString(),
                                     QStringLiteral("1200 mm/min")}));
    // The same feed rate is passed in, but the flag is off, so it must not appear and the block
    // ends with the grid.
    const TReportResults dc = ContinuousReportResults(grid, false, QStringLiteral("1200"));
    QCOMPARE(dc.captions.size(), 3);
    QVERIFY(!dc.values.join(QLatin1Char('|')).contains(QStringLiteral("mm/min")));
}

void TestReportDynamic::dpStandardIsTheChosenTab()
{
    // The tab numbers are the index of the standard, and -1, no tab chosen, gives an empty name.
    QCOMPARE(DPReportStandard(0), QStringLiteral("ISO 230-2:2014"));
    QCOMPARE(DPReportStandard(1), QStringLiteral("VDI 3441"));
    QVERIFY(DPReportStandard(-1).isEmpty());

    Window w;
    w.continuous(TPage::DP);
    TDPPage& dp = w.page<TDPPage>(TPage::DP);
    // The tab is changed after the measurement has been analysed; the source made afterwards must
    // already name the new standard.
    dp.controller().DPTabControlChange(1);
    QCOMPARE(dp.reportSource().normText, QStringLiteral("VDI 3441"));
    // No tab chosen: the report has no standard line.
    TReportSource none = dp.reportSource();
    // Only the local copy of the source is changed. It is handed to the report function directly,
    // because the page would fill in its own standard again.
    none.normText.clear();
    QCOMPARE(RaportDrukowanieWykresOn(false, nullptr, QString(), QString(), none), TReportOutcome::Previewed);
    QVERIFY2(!w.all().contains(QStringLiteral("Standard")), qPrintable(w.all()));
}

void TestReportDynamic::chartReportsOfVelocityAndDynamicAskNothing()
{
    // The record is made by a function that takes the Window, since each case is run in a new one.
    struct Case {
        TPage::Id page;
        const char *print, *preview;
        std::function<void(Window&)> record;
        QString title, result;
    };
    const Case cases[] = {
        {TPage::Velocity, "PredkoscCyklDrukujButton", "PredkoscCyklPodgladButton", [](Window& w) { w.velocity(51, 750.0); },
         L("InfoWykPred"), QStringLiteral("1500.000 mm")},
        {TPage::Dynamic, "DynamicRaportDrukujButton", "DynamicRaportPodgladButton", [](Window& w) { w.dynamic(10); },
         L("InfoWykDynamic"), QStringLiteral("3.500 mm")},
    };
    for (const Case& k : cases) {
        // A new Window for each case, so the counters of previews, questions and messages start
        // from zero.
        Window w;
        k.record(w);
        w.watch(k.page, k.print, k.preview);
        w.form->page(k.page)->PrintPreview();
        QCOMPARE(w.previews, 1);
        QCOMPARE(w.questions, 0);
        // The counter above covers the message dialog and this the messenger. A report can speak
        // through either, so both have to be silent.
        QVERIFY(w.msg.asked.isEmpty());
        // Title, parameters, chart: no table.
        QCOMPARE(w.shown.pageCount(), 3);
        QVERIFY2(w.page(1).contains(k.result), qPrintable(w.page(1)));
        QVERIFY(w.page(1).contains(QStringLiteral("41 %")));
        QVERIFY2(w.page(2).contains(k.title), qPrintable(w.page(2)));
        QVERIFY(!w.all().contains(L("RaportNrSerii", "Series no.")));
        // The chart page holds its picture as a named item. The picture must have content as well,
        // since an item with an empty picture would print as a blank area.
        const QList<const TReportItem*> obraz = w.shown.pages[2].named(QStringLiteral("ChartPicture"));
        QVERIFY(!obraz.isEmpty() && obraz.first()->hasPicture());
        // Both buttons were off while the document was shown, and are on again.
        QCOMPARE(w.enabledMeanwhile, (QList<bool>{false, false}));
        for (QPushButton* b : w.buttons)
            QVERIFY(b->isEnabled());
    }
}

void TestReportDynamic::velocityReportFollowsTheVisibleRange()
{
    Window w;
    w.velocity(51, 750.0);
    TVelocityPage& p = w.page<TVelocityPage>(TPage::Velocity);
    // The chart shows points 1 to 26: samples 0 to 25, one second.
    p.controller().PredkoscWyswietlParametry(1.0, 26.0);
    QVERIFY2(lines(p.reportSource().results[0]).contains(QStringLiteral("Distance = 750.000 mm")),
             qPrintable(lines(p.reportSource().results[0]).join(QStringLiteral(" | "))));
    // A new record is reported whole again.
    w.velocity(26, 750.0);
    QVERIFY(lines(p.reportSource().results[0]).contains(QStringLiteral("Distance = 750.000 mm")));
}

void TestReportDynamic::vibrationReportHasTwoChartsTitledByPrintOrPreview()
{
    Window w;
    // Half of the 64 samples are 2 µm and half 3 µm, which gives the 2.500 µm looked for on the
    // parameters page.
    w.vibration(64);
    w.watch(TPage::Fft, "FFTCyklDrukujButton", "FFTCyklPodgladButton");
    // Goes through the page's own button handler, where the other pages are tested through
    // PrintPreview().
    w.page<TFftPage>(TPage::Fft).FFTCyklPodgladButtonClick();
    QCOMPARE(w.previews, 1);
    QCOMPARE(w.questions, 0);
    // Title, parameters, frequency chart, time chart.
    QCOMPARE(w.shown.pageCount(), 4);
    const QString sep = QStringLiteral(" - ");
    QVERIFY2(w.page(2).contains(L("InfoWykFFT") + sep + L("InfoOsCzest")), qPrintable(w.page(2)));
    QVERIFY2(w.page(3).contains(L("InfoWykFFT") + sep + L("InfoOsCzas")), qPrintable(w.page(3)));
    QVERIFY2(w.page(1).contains(QStringLiteral("2.500 \u00B5m")), qPrintable(w.page(1)));
    QVERIFY(w.page(1).contains(L("InfoDynamicSredniaDystans")));
    QCOMPARE(w.enabledMeanwhile, (QList<bool>{false, false}));
    // Printing titles the time chart with the small "time".
    const QStringList druk = w.page<TFftPage>(TPage::Fft).controller().reportTitles(true);
    QCOMPARE(druk.value(1), L("InfoWykFFT") + sep + L("InfoCzasMal"));
    QCOMPARE(druk.value(0), L("InfoWykFFT") + sep + L("InfoOsCzest"));
}

void TestReportDynamic::continuousPagesMakeTheSimpleAndTheDp3dReport()
{
    {
        // Each block ends the life of its Window before the next one is built. Two at once would
        // not work, since the constructor sets the program-wide messenger and dialog handler and
        // the destructor clears them.
        Window w;
        w.continuous(TPage::DP);
        w.watch(TPage::DP, "DPPrintReportButton", "DPViewReportButton");
        w.form->page(TPage::DP)->PrintPreview();
        QCOMPARE(w.previews, 1);
        QCOMPARE(w.questions, 0);
        QCOMPARE(w.shown.pageCount(), 1);
        const QString t = w.page(0);
        QVERIFY2(t.contains(QStringLiteral("Standard: ISO 230-2:2014")), qPrintable(t));
        QVERIFY(t.contains(L("FeedRate")));
        QVERIFY(t.contains(QStringLiteral("3000 mm/min")));
        // The grid's heading row and its first result.
        const TDPReport& rep = w.page<TDPPage>(TPage::DP).controller().report();
        QVERIFY(t.contains(rep.header.value(1)));
        // Has to come before the search for the value, because an empty string would be found in
        // any page and the check would prove nothing.
        QVERIFY(!firstGridValue(rep).isEmpty());
        QVERIFY2(t.contains(firstGridValue(rep)), qPrintable(firstGridValue(rep)));
        QCOMPARE(w.enabledMeanwhile, (QList<bool>{false, false}));
    }
    {
        Window w;
        w.circular();
        w.watch(TPage::DC, "DCPrintReportButton", "DCViewReportButton");
        w.form->page(TPage::DC)->PrintPreview();
        QCOMPARE(w.previews, 1);
        QCOMPARE(w.questions, 0);
        QCOMPARE(w.shown.pageCount(), 1);
        const QString t = w.page(0);
        // The circular test has neither a positioning standard nor a feed rate, so neither may be
        // carried over from the layout it shares with the DP report.
        QVERIFY2(!t.contains(QStringLiteral("Standard")), qPrintable(t));
        QVERIFY(!t.contains(QStringLiteral("mm/min")));
        const TDCResultView& r = w.page<TDCPage>(TPage::DC).controller().result();
        // The texts mean something only when the result holds values. Captions and texts run in
        // parallel, so index 2 is one result line with its name.
        QVERIFY(r.values);
        QVERIFY(t.contains(r.texts[2]));
        QVERIFY(t.contains(r.captions[2]));
        // The polar chart is drawn into the report's picture.
        const QList<const TReportItem*> obraz = w.shown.pages[0].named(QStringLiteral("ChartPicture"));
        QVERIFY(!obraz.isEmpty() && obraz.first()->hasPicture());
        QCOMPARE(w.enabledMeanwhile, (QList<bool>{false, false}));
    }
    {
        Window w;
        w.continuous(TPage::DP3D);
        TDPPage& p = w.page<TDPPage>(TPage::DP3D);
        // The choice is made before the preview so that the document is made with it: number 1
        // must come out as the text for least squares fitting and also stand in the page's report
        // source.
        p.controller().DP3DStatisticsChosen(1);
        w.watch(TPage::DP3D, "DP3DPrintReportButton", "DP3DViewReportButton");
        p.PrintPreview();
        QCOMPARE(w.previews, 1);
        QCOMPARE(w.questions, 0);
        QCOMPARE(w.shown.pageCount(), 3);
        const QString t = w.page(0);
        QVERIFY2(t.contains(QStringLiteral("3000 mm/min")), qPrintable(t));
        // Its results are of the standard chosen, as the DP report's are:
        // its title names the standard the same way.
        QVERIFY2(t.contains(L("PomPoz", "Positioning") + QStringLiteral(" Standard: ISO 230-2:2014")), qPrintable(t));
        QVERIFY2(w.all().contains(L("ReportLeastSquaresFitting", "least squares fitting")), qPrintable(w.all()));
        QCOMPARE(p.reportSource().dp3dStatistics, 1);
        QCOMPARE(w.enabledMeanwhile, (QList<bool>{false, false}));
    }
}

void TestReportDynamic::pagesWithoutDataPrintNothing()
{
    // One Window serves all the pages here, without any record, so the messages add up and can be
    // counted at the end.
    Window w;
    struct Case {
        TPage::Id page;
        std::function<TReportOutcome()> run;
    };
    const Case cases[] = {
        {TPage::Velocity, [&] { return w.page<TVelocityPage>(TPage::Velocity).raport(false); }},
        {TPage::Fft, [&] { return w.page<TFftPage>(TPage::Fft).raport(false); }},
        {TPage::Dynamic, [&] { return w.page<TDynamicPage>(TPage::Dynamic).raport(false); }},
        {TPage::DP, [&] { return w.page<TDPPage>(TPage::DP).raport(false); }},
        {TPage::DC, [&] { return w.page<TDCPage>(TPage::DC).raport(false); }},
        {TPage::DP3D, [&] { return w.page<TDPPage>(TPage::DP3D).raport(false); }},
    };
    for (const Case& k : cases) {
        // The page itself must say that it has nothing to print, and a report asked for all the
        // same must end as Cancelled. That is neither a success nor a failure.
        QVERIFY2(!w.form->page(k.page)->HasPrint(), qPrintable(QString::number(k.page)));
        QCOMPARE(k.run(), TReportOutcome::Cancelled);
    }
    QCOMPARE(w.previews, 0);
    QCOMPARE(w.questions, 0);
    // Each says that there is nothing to print yet.
    QCOMPARE(w.msg.asked.size(), int(std::size(cases)));
    for (const auto& a : w.msg.asked) {
        QCOMPARE(a.kind, TMsgKind::Information);
        QCOMPARE(a.text, L("InfoNicDoWydruku"));
    }
}

void TestReportDynamic::failureIsToldAndButtonsComeBack()
{
    Window w;
    w.velocity(51, 750.0);
    w.watch(TPage::Velocity, "PredkoscCyklDrukujButton", "PredkoscCyklPodgladButton");
    // From here on the caught preview reports failure. The document is still made, so the buttons
    // have been switched off and have to be switched on again on the way out.
    w.previewOk = false;
    QCOMPARE(w.page<TVelocityPage>(TPage::Velocity).raport(false), TReportOutcome::Failed);
    QCOMPARE(w.msg.asked.size(), 1);
    QCOMPARE(w.msg.asked[0].kind, TMsgKind::Error);
    QCOMPARE(w.msg.asked[0].caption, L("ErrInfo"));
    QCOMPARE(w.msg.asked[0].text, L("ErrDrukWykr"));
    for (QPushButton* b : w.buttons)
        QVERIFY(b->isEnabled());

    // Without the report holder nothing is made, and the operator hears it.
    w.holder.reset();
    w.msg.asked.clear();
    w.vibration(64);
    // This time through printing, so both ways of making a report are shown to end in the same
    // message.
    QCOMPARE(w.page<TFftPage>(TPage::Fft).raport(true), TReportOutcome::Failed);
    QCOMPARE(w.msg.asked.size(), 1);
    QCOMPARE(w.msg.asked[0].text, L("ErrDrukWykr"));
}

void TestReportDynamic::printedPdfsHoldMeasuredValues()
{
    // The text is read back from the PDF with this outside tool. Where it is not installed the
    // test is skipped and does not count as failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    struct Case {
        const char* name;
        TPage::Id page;
        std::function<void(Window&)> record;
        // Called after the record has been made and printed, because some of the expected texts
        // are results read from the page's controller or view.
        std::function<QStringList(Window&)> expected;  // measured texts
        int pages;
    };
    const QString sep = QStringLiteral(" - ");
    const Case cases[] = {
        // Composite reports.
        {"velocity", TPage::Velocity, [](Window& w) { w.velocity(51, 750.0); },
         [](Window&) { return QStringList{QStringLiteral("1500.000 mm"), QStringLiteral("750.000 mm/s")}; }, 3},
        {"fft-vibration", TPage::Fft, [](Window& w) { w.vibrationSine(256); },
         [&](Window&) {
             // The second text is the title of the time chart as printed, which differs from the
             // one in the preview.
             return QStringList{QStringLiteral("2.500 \u00B5m"), L("InfoWykFFT") + sep + L("InfoCzasMal")};
         },
         4},
        // Distances 0 .. 9 mm: the results end at count - 3, 7 mm.
        {"dynamic", TPage::Dynamic, [](Window& w) { w.dynamic(10); },
         [](Window&) {
             // One leading form feed puts the text on the second page, where the parameters and
             // results stand.
             return QStringList{QStringLiteral("\f") + QStringLiteral("3.500 mm"),
                                QStringLiteral("\f") + QStringLiteral("7.000 mm")};
         },
         3},
        // Simple reports.
        {"dp", TPage::DP, [](Window& w) { w.continuous(TPage::DP); },
         [](Window& w) {
             return QStringList{QStringLiteral("3000 mm/min"),
                                firstGridValue(w.page<TDPPage>(TPage::DP).controller().report())};
         },
         1},
        // An oval path with play in both axes.
        {"dc-circular-test", TPage::DC,
         [](Window& w) {
             testsupport::TDCRecordingPlan plan;
             plan.lobes = 2;
             plan.lobeAmp = 1.5;
             plan.backlashX = 2.0;
             plan.backlashY = 1.0;
             plan.noise = 0.1;
             w.circular(plan);
         },
         [](Window& w) { return QStringList{w.page<TDCPage>(TPage::DC).controller().result().texts.value(2)}; }, 1},
        // The three-page DP3D report: each straightness page with the
        // result its chart shows on the page, its two lines named as the
        // forward and the backward mean they are.
        {"dp3d", TPage::DP3D, [](Window& w) { w.continuous(TPage::DP3D); },
         [](Window& w) {
             // The two result texts belong to different charts: the one for true is looked for on
             // the second page and the one for false on the third.
             const TDP3DTabs& xy = *w.page<TDPPage>(TPage::DP3D).view().tabs3D();
             return QStringList{QStringLiteral("3000 mm/min"), QStringLiteral("\f") + xy.resultText(true),
                                QStringLiteral("\f\f") + xy.resultText(false),
                                QStringLiteral("\f") + L("ForwardMean"), QStringLiteral("\f") + L("BackwardMean"),
                                QStringLiteral("\f\f") + L("ForwardMean"),
                                QStringLiteral("\f\f") + L("BackwardMean")};
         },
         3},
    };
    for (const Case& k : cases) {
        Window w;
        k.record(w);
        const QString t = w.printed(k.page, testsupport::reportPdfPath(QLatin1String(k.name) + QStringLiteral(".pdf")));
        QVERIFY2(t.contains(QStringLiteral("Mill 3")), k.name);
        // pdftotext ends each page with a form feed, so splitting there gives the pages in order,
        // followed by one empty piece after the last.
        const QStringList pages = t.split(QLatin1Char('\f'));
        for (QString e : k.expected(w)) {
            // A leading form feed per page names the page the text is on.
            qsizetype page = 0;
            // Two form feeds in front make the index 2, the third page. They are taken off so that
            // only the text itself is searched for.
            while (e.startsWith(QLatin1Char('\f'))) {
                e.remove(0, 1);
                ++page;
            }
            // An empty result would be found on every page, so it fails the test here.
            QVERIFY2(!e.isEmpty(), k.name);
            // Runs of blanks print as one.
            e = e.simplified();
            // A text with a page mark must be on that page. One without a mark, index 0, may be
            // anywhere in the document.
            QVERIFY2(pages.value(page).simplified().contains(e) || (page == 0 && t.simplified().contains(e)),
                     qPrintable(QLatin1String(k.name) + QStringLiteral(": ") + e + QLatin1Char('\n') + t));
        }
        // As the form feeds close the pages, their number is the number of pages printed.
        QCOMPARE(t.count(QLatin1Char('\f')), k.pages);
        QVERIFY(w.msg.asked.isEmpty());
    }
}

// With the whole record in view the page's figures are the printed ones:
// distances 0 .. 9 mm, counted to count - 3 (7 mm) on the page as on paper.
void TestReportDynamic::dynamicPageShowsWhatItPrints()
{
    Window w;
    w.dynamic(10);
    TDynamicController& c = w.page<TDynamicPage>(TPage::Dynamic).controller();
    // The limits lie far outside the record, so the view takes in all of it and the page must
    // count to the same last sample as the report.
    c.DynamicWyswietlParametry(-1e9, 1e9);
    const QString shown = c.parameterTexts().join(QLatin1Char('|'));
    for (const char* v : {"3.500 mm", "7.000 mm", "0.000 mm"})
        QVERIFY2(shown.contains(QLatin1String(v)), qPrintable(shown));
}

// The DP3D result spans the points of every pass the chart draws.
void TestReportDynamic::dp3dRangeOverEveryPass()
{
    // The lowest value is in one pass and the highest in the other, so a range taken from a single
    // pass would be wrong. Here it is 1.25 - (-0.50) = 1.75; the forward pass alone gives 1.25 -
    // 0.25 = 1.00.
    TDPSeries forward, backward;
    forward.pts = {{0.0, 0.25}, {50.0, 1.25}, {100.0, 0.5}};
    backward.pts = {{100.0, -0.5}, {0.0, 0.0}};
    QCOMPARE(DP3DRangeText({forward, backward}),
             QStringLiteral("Min: -0.50 \u00B5m  Max: 1.25 \u00B5m  Ds: 1.75 \u00B5m"));
    QCOMPARE(DP3DRangeText({forward}), QStringLiteral("Min: 0.25 \u00B5m  Max: 1.25 \u00B5m  Ds: 1.00 \u00B5m"));
    // No pass at all and a pass without points both give an empty text, so no made-up limits are
    // shown.
    QVERIFY(DP3DRangeText({}).isEmpty());
    QVERIFY(DP3DRangeText({TDPSeries{}}).isEmpty());
}

// The printed velocity chart says what its lines are (the measured
// velocity and the green mean); on screen it stays without a legend.
void TestReportDynamic::velocityChartPrintsItsLegend()
{
    Window w;
    w.velocity(51, 750.0);
    TVelocityPage& p = w.page<TVelocityPage>(TPage::Velocity);
    TChart* chart = p.view().chart();
    QStringList printed;
    bool shownWhilePrinted = false;
    // Replaces the runner set by Window, so its counter and document stay untouched in this test.
    // The legend has to be read in here, because it is visible only while the report is being
    // made.
    w.holder->previewRunner = [&](const TReportDocument&, QWidget*) {
        shownWhilePrinted = chart->chart()->legend()->isVisible();
        for (QLegendMarker* m : chart->chart()->legend()->markers())
            if (m->isVisible())
                printed << m->label();
        return true;
    };
    p.PrintPreview();
    QVERIFY(shownWhilePrinted);
    // Both lists are sorted because the test asks which names are there and not in what order.
    printed.sort();
    QStringList expected{L("InfoPredkosc"), L("InfoPredSred")};
    expected.sort();
    QCOMPARE(printed, expected);
    QVERIFY(!chart->chart()->legend()->isVisible());
}

// The report chart of DP and DP3D (the first printed page) tells the runs'
// values from the means on its legend as in its plot: the values as dots in
// the passes' light colours, the means as wider lines in the full ones.
void TestReportDynamic::continuousReportTellsRunsFromMeans()
{
    // The title is a language key and is translated when it is compared. The line width also tells
    // the kind of series: above 0 a line series, 0 a point series.
    struct Look {
        const char* title;
        QColor colour;
        int lineWidth; // 0: dots
    };
    const Look looks[] = {{"ForwardMeasurements", QColor(130, 130, 255), 0},
                          {"BackwardMeasurements", QColor(255, 130, 130), 0},
                          {"ForwardMean", QColor(0, 0, 255), 2},
                          {"BackwardMean", QColor(255, 0, 0), 2}};
    for (TPage::Id n : {TPage::DP, TPage::DP3D}) {
        Window w;
        w.continuous(n);
        TChart* chart = w.page<TDPPage>(n).view().reportChart();
        for (const Look& k : looks) {
            // A series with the right title counts only if the legend shows it. One that is drawn
            // without a legend entry leaves this null, and the test then fails with the page and
            // the title named.
            TChartSeries* found = nullptr;
            for (TChartSeries* s : chart->seriesList())
                if (s->title() == L(k.title) && ShownOnLegend(*chart, *s))
                    found = s;
            const QString tag = QStringLiteral("page %1, %2").arg(n).arg(QLatin1String(k.title));
            QVERIFY2(found, qPrintable(tag));
            QCOMPARE(found->color(), k.colour);
            auto* line = qobject_cast<TLineSeries*>(found);
            // Checks both directions at once: the runs must be a point series, and the means must
            // not be one.
            QVERIFY2((k.lineWidth == 0) == (qobject_cast<TPointSeries*>(found) != nullptr), qPrintable(tag));
            if (k.lineWidth > 0) {
                QVERIFY2(line, qPrintable(tag));
                QCOMPARE(line->pen().width(), k.lineWidth);
            }
        }
    }
}

// Gives the test a QApplication, without which no widget could be built. The moc output is
// included below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestReportDynamic)
#include "test_reportdynamic.moc"
