// The continuous-test pages 16 (DP) and 18 (DP3D) on the main window: the
// frames of entering, starting and stopping, the run fed through the capture
// view from synthetic back-and-forth recordings, the passes, backlash and
// standard report that come out, the files with the .dt4 beside a DP3D file,
// and the questions that must never lose a run or reach the head unasked.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/continuous/dp3dpage.h"
#include "app/pages/continuous/dppage.h"
#include "app/pages/continuous/dpview.h"
#include "core/datamodel.h"
#include "core/global.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "core/machinedata.h"
#include "core/machinelimits.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/capture_other.h"
#include "link/headstate.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "measure/positioning/stepfiles.h"
#include "platform/chart/chart.h"
#include "platform/chart/chartgroups.h"
#include "platform/chart/chartlegend.h"
#include "tests/support/waits.h"
#include "ui/controls/display.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/speedgauge.h"
#include "tests/support/dprecording.h"
#include "tests/support/fakefiledialogs.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QXYSeries>
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtCore/QSet>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <tuple>

using namespace zyl;

using testsupport::TDPRecordingPlan;

Q_DECLARE_METATYPE(zyl::TDPKind)

namespace {

using Frame = std::tuple<int, int, int, int>;

struct Fixture {
    testsupport::TGlobalState globals;
    TScriptedMessenger msg;
    testsupport::TFakeFileDialogs dialogs;
    QList<Frame> frames;
    std::unique_ptr<TMainForm> form;
    TDPPage* page = nullptr;
    int menus = 0;
    int leaveAsked = 0;
    bool allowLeave = true;

    explicit Fixture(TDPKind kind)
    {
        globals.keep(ProgramSettings());
        globals.set(Is_System, true);
        globals.set(Is_Pomiar_Start, false);
        globals.set(Dystans_Unit, _mm);
        globals.set(Typ_Pomiar, _dystans);
        globals.set(DPErrorIsToHigh, false);
        globals.set(DPDisplaySign, 1);
        globals.set(DP3DDisplaySign, 1);
        globals.set(activePageMeasurementIndex, TPage::Menu);
        headState().Read_Flaga = FlagHeadOk | FlagSignalOk | FlagHeadOn;
        setMessenger(&msg);
        TMainFormHooks h = testsupport::quietHooks();
        h.sendFrame = [this](int c, int r, int dh, int dl) {
            frames << Frame{c, r, dh, dl};
            return true;
        };
        form = std::make_unique<TMainForm>(h);
        form->Pliki().setDialogs(&dialogs);
        form->Pliki().setMachineData([](TDane_Maszyna&) {});
        page = qobject_cast<TDPPage*>(form->page(kind == TDPKind::DP3D ? TPage::DP3D : TPage::DP));
        TDPPageHooks ph;
        ph.signalOn = [] { return true; };
        ph.zeroing = [] {};
        ph.weatherOn = [] {};
        ph.weatherReset = [] {};
        ph.weatherFinish = [] {};
        ph.waitMs = [](int) {};
        ph.mayLeave = [this] {
            ++leaveAsked;
            return allowLeave;
        };
        ph.menu = [this] { ++menus; };
        if (page)
            page->setHooks(ph);
    }
    ~Fixture()
    {
        form.reset();
        setMessenger(nullptr);
        headState().Read_Flaga = 0;
    }

    TDPController& c() { return page->controller(); }

    bool sent(int rozkaz, int dh = -1, int dl = -1) const
    {
        for (const Frame& f : frames)
            if (std::get<1>(f) == rozkaz && (dh < 0 || std::get<2>(f) == dh) && (dl < 0 || std::get<3>(f) == dl))
                return true;
        return false;
    }
    QList<int> commands() const
    {
        QList<int> r;
        for (const Frame& f : frames)
            r << std::get<1>(f);
        return r;
    }

    void points(double start, double end)
    {
        c().DPFirstPointExit(start);
        c().DPLastPointExit(end);
    }

    // The window shown at `window` on the page with a run from 0 to 100 set
    // up; false when it never showed.
    bool readyAt(QSize window)
    {
        form->resize(window);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get(), kTestWaitMs))
            return false;
        c().DPBitBtnClick();
        points(0, 100);
        return true;
    }
    // The same at 1024 x 775 (a laptop's screen under a window manager),
    // the run started.
    bool startShownOnALaptop()
    {
        if (!readyAt(QSize(1024, 775)))
            return false;
        c().DPStartButtonClick();
        return true;
    }
    static QString namePrefix(TDPKind kind) { return kind == TDPKind::DP3D ? QStringLiteral("DP3D") : QStringLiteral("DP"); }
    // The page's notice and chart of `kind`.
    QLabel& noticeLabel(TDPKind kind) const
    {
        return testsupport::child<QLabel>(*page, qPrintable(namePrefix(kind) + QStringLiteral("NoticeLabel")));
    }
    TChart& chartOf(TDPKind kind) const
    {
        return testsupport::child<TChart>(*page, qPrintable(namePrefix(kind) + QStringLiteral("Chart")));
    }
    // The running recording handed samples of a machine at rest, then ended.
    void stopAtRest(bool moved = true)
    {
        IContinuousCaptureView& v = c();
        if (moved)
            for (int i = 0; i < 2000; ++i)
                v.AddPoint(0.03);
        v.Stop();
    }

    // A run started by the operator, the recording handed in through the
    // capture view (metres), one transverse point per four distance samples
    // for DP3D, and the standstill stop.
    void run(const TDPRecordingPlan& plan, bool transverse = true)
    {
        points(plan.origin, plan.origin + plan.sign * plan.length);
        c().DPStartButtonClick();
        QVERIFY(c().running());
        IContinuousCaptureView& v = c();
        v.Clear();
        const std::vector<double> rec = testsupport::makeDPRecording(plan);
        for (std::size_t i = 0; i < rec.size(); ++i) {
            v.AddPoint(rec[i] / 1000.0);
            if (transverse && i % 4 == 0)
                v.AddXYPoint(2.0 * std::sin(rec[i] / 40.0), 0.01 * rec[i]);
        }
        v.Stop();
    }
};

TDPRecordingPlan plan(double backlash = 0.004, double scaleError = 2e-5)
{
    TDPRecordingPlan p;
    p.feedMmMin = 3000.0;
    p.length = 100.0;
    p.passes = 4;
    p.backlash = backlash;
    p.scaleError = scaleError;
    return p;
}

} // namespace

class TestDPPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }
    void framesOfEnteringAndRunning_data();
    void framesOfEnteringAndRunning();
    void equalPointsShowTheHintAndStartNothing_data();
    void equalPointsShowTheHintAndStartNothing();
    void runCutByTheLinkEndsAsAStop_data();
    void runCutByTheLinkEndsAsAStop();
    void runGivesPassesMeansBacklashAndReport_data();
    void runGivesPassesMeansBacklashAndReport();
    void reportGridOfTwoPassPairs();
    void spreadPlausibility();
    void valueOverLimitIsRed();
    void failedAnalysisDisablesTheReport();
    void menuAsksBeforeStoppingTheHead_data();
    void menuAsksBeforeStoppingTheHead();
    void cancelledOrFailedSaveKeepsTheRun();
    void saveOpenRoundTripAndExport_data();
    void saveOpenRoundTripAndExport();
    void dp3dSaveWritesTheStraightnessFile();
    void dp3dWithoutResultWritesNoStraightnessFile();
    void dp3dChoicesRedrawTheStraightnessCharts();
    void pageShowsPassesInOrderAndTheReportGrid();
    void serviceChartShownAgainDrawsTheSameSteps();
    void menuItemsAndThePictogram_data();
    void menuItemsAndThePictogram();
    void tabHeadersFollowTheServicePageBox_data();
    void tabHeadersFollowTheServicePageBox();
    void overheatIsSaidDuringARun_data();
    void overheatIsSaidDuringARun();
    void runSaysWhatItWaitsForAndWhyItGaveNothing_data();
    void runSaysWhatItWaitsForAndWhyItGaveNothing();
    void noticeIsDrawnOnTheChart_data();
    void noticeIsDrawnOnTheChart();
    void noticeLeavesTheAxisLabelsReadable_data();
    void noticeLeavesTheAxisLabelsReadable();
    void resultTabsNameTheButtonTheyShow_data();
    void resultTabsNameTheButtonTheyShow();
    void menuKeepsItsSlotThroughTheRun_data();
    void menuKeepsItsSlotThroughTheRun();
    void liveDistanceIsTheLargeReading_data();
    void liveDistanceIsTheLargeReading();
    void pointsPassedThroughKeepTheirValue_data();
    void pointsPassedThroughKeepTheirValue();
    void speedGaugeAndLabelReadTheSame_data();
    void speedGaugeAndLabelReadTheSame();
    void millimetresLastWhileThePageIsShown_data();
    void millimetresLastWhileThePageIsShown();
};

void TestDPPages::framesOfEnteringAndRunning_data()
{
    QTest::addColumn<TDPKind>("kind");
    QTest::newRow("DP") << TDPKind::DP;
    QTest::newRow("DP3D") << TDPKind::DP3D;
}

void TestDPPages::framesOfEnteringAndRunning()
{
    QFETCH(TDPKind, kind);
    const bool d3 = kind == TDPKind::DP3D;
    {
        // No measuring system: only the status text.
        Fixture f(kind);
        QVERIFY(f.page);
        Is_System.store(false);
        f.c().DPBitBtnClick();
        QCOMPARE(f.c().text(TDPControl::StatusLabel), L("InfoBrakInterf"));
        QVERIFY(!f.c().isShown(TDPControl::StartButton));
        QVERIFY(!f.sent(d3 ? 176 : 174));
        QCOMPARE(activePageMeasurementIndex.load(), d3 ? TPage::DP3D : TPage::DP);
    }
    {
        // Head not ready: 60 and 50 (and 88 for the transverse channel), no run.
        Fixture f(kind);
        headState().Read_Flaga = FlagHeadOn;
        f.c().DPBitBtnClick();
        QVERIFY(f.sent(60, 0, 0));
        const QList<int> c = f.commands();
        const int i60 = c.lastIndexOf(60);
        QVERIFY(c.indexOf(50, i60) > i60);
        if (d3)
            QVERIFY(c.indexOf(88, i60) > c.indexOf(50, i60));
        QCOMPARE(f.c().text(TDPControl::StatusLabel), L("InfoLasTrakWygrz"));
        QVERIFY(!f.c().isShown(TDPControl::StartButton));
        QVERIFY(!f.sent(d3 ? 176 : 174));
    }
    {
        // Ready: the run starts high-rate sampling and Stop ends it.
        Fixture f(kind);
        f.c().DPBitBtnClick();
        if (d3)
            QVERIFY(f.sent(34, 250, 10));
        QVERIFY(f.c().isShown(TDPControl::StartButton));
        f.points(0, 100);
        f.frames.clear();
        f.c().DPStartButtonClick();
        QVERIFY(f.sent(d3 ? 176 : 174, 100, 0));
        QCOMPARE(f.c().text(TDPControl::StartButton), L("InfoStopBut"));
        QVERIFY(f.c().isShown(TDPControl::Gauge));
        QVERIFY(!f.form->Is_Zapisane);
        f.frames.clear();
        f.c().DPStartButtonClick();
        QVERIFY(!f.c().running());
        const QList<int> expected = d3 ? QList<int>{177, 50, 88} : QList<int>{175, 50};
        QCOMPARE(f.commands(), expected);
        QVERIFY(f.c().isShown(TDPControl::PreviewPanel));
        QVERIFY(!f.c().isShown(TDPControl::Gauge));
    }
}

void TestDPPages::equalPointsShowTheHintAndStartNothing_data()
{
    QTest::addColumn<bool>("d3");
    QTest::newRow("DP") << false;
    QTest::newRow("DP 3D") << true;
}

void TestDPPages::equalPointsShowTheHintAndStartNothing()
{
    QFETCH(bool, d3);
    Fixture f(d3 ? TDPKind::DP3D : TDPKind::DP);
    f.c().DPBitBtnClick();
    f.points(25, 25);
    QSignalSpy hint(&f.c(), &TDPController::hintShown);
    f.frames.clear();
    f.c().DPStartButtonClick();
    QCOMPARE(hint.count(), 1);
    // The page's own text: the straightness dialog's asks for a base length
    // this page does not have.
    QCOMPARE(hint.at(0).at(0).toString(), L("DPSetParamWarning"));
    QVERIFY(hint.at(0).at(0).toString() != L("ProstSetParamWarning"));
    QVERIFY(!Is_Pomiar_Start.load());
    QVERIFY(f.frames.isEmpty());
    // Points that differ take the note away; equal ones again leave it.
    f.points(25, 40);
    QCOMPARE(hint.count(), 2);
    QVERIFY(hint.at(1).at(0).toString().isEmpty());
    f.points(40, 40);
    QCOMPARE(hint.count(), 2);
}

void TestDPPages::runCutByTheLinkEndsAsAStop_data()
{
    // What meets the run the link cut first: the status check's own report
    // to the page, the operator's Stop, or the page's restart when the head
    // is back.
    QTest::addColumn<QString>("ending");
    QTest::newRow("status check") << QStringLiteral("status");
    QTest::newRow("Stop button") << QStringLiteral("stop");
    QTest::newRow("restart") << QStringLiteral("restart");
}

void TestDPPages::runCutByTheLinkEndsAsAStop()
{
    QFETCH(QString, ending);
    Fixture f(TDPKind::DP);
    f.c().DPBitBtnClick();
    f.points(0, 100);
    f.c().DPStartButtonClick();
    QSignalSpy runs(&f.c(), &TDPController::runningChanged);
    IContinuousCaptureView& v = f.c();
    v.AddPoint(0.001);
    // A signal error: the link clears the run.
    Is_Pomiar_Start.store(false);
    f.frames.clear();
    if (ending == u"status")
        static_cast<TPage*>(f.page)->PokazKomunikatGlowicy(_error_sygnal);
    else if (ending == u"stop")
        f.c().DPStartButtonClick();
    else
        f.page->Restart();
    QVERIFY(f.msg.asked.isEmpty());  // never a new run's question
    QVERIFY(!Is_Pomiar_Start.load());
    QCOMPARE(f.commands(), (QList<int>{175, 50}));
    QVERIFY(f.c().isShown(TDPControl::PreviewPanel));
    QVERIFY(!f.c().isShown(TDPControl::Gauge));
    QVERIFY(!runs.isEmpty());
    QCOMPARE(runs.last().at(0).toBool(), false);
    QCOMPARE(f.c().distances().Count(), 1);
    // The next restart is an ordinary one.
    f.frames.clear();
    f.page->Restart();
    QVERIFY(!f.sent(175));
    QVERIFY(f.sent(50));
}

void TestDPPages::runGivesPassesMeansBacklashAndReport_data()
{
    QTest::addColumn<TDPKind>("kind");
    QTest::addColumn<double>("sign");
    QTest::newRow("DP") << TDPKind::DP << 1.0;
    QTest::newRow("DP counting negative") << TDPKind::DP << -1.0;
    QTest::newRow("DP3D") << TDPKind::DP3D << 1.0;
}

void TestDPPages::runGivesPassesMeansBacklashAndReport()
{
    QFETCH(TDPKind, kind);
    QFETCH(double, sign);
    Fixture f(kind);
    f.c().DPBitBtnClick();
    TDPRecordingPlan p = plan(0.004);
    p.sign = sign;
    f.run(p);
    QVERIFY(!f.c().running());
    QVERIFY(!f.c().errorTooHigh());
    QCOMPARE(int(f.c().spliter().ResultList().size()), 4);
    QVERIFY2(std::abs(std::abs(f.c().spliter().Backlash()) * 1000.0 - 4.0) < 0.5,
             qPrintable(QString::number(f.c().spliter().Backlash())));

    // The chart: four passes in their colours, then the two means.
    const TDPPassChart& chart = f.c().passChart();
    QCOMPARE(chart.series.size(), 6);
    QCOMPARE(chart.series[0].color, QColor(130, 130, 255));
    QCOMPARE(chart.series[1].color, QColor(255, 130, 130));
    QCOMPARE(chart.series[4].color, QColor(0, 0, 255));
    QCOMPARE(chart.series[5].color, QColor(255, 0, 0));
    QCOMPARE(chart.series[4].penWidth, 2);
    for (int i = 0; i < 4; ++i)
        QVERIFY(chart.series[i].pts.size() > 10);
    // The passes lie on the same positions over the travel.
    QCOMPARE(chart.series[1].pts.front().x(), chart.series[0].pts.front().x());
    QVERIFY(std::abs(chart.series[0].pts.back().x() - chart.series[0].pts.front().x()) > 90.0);
    QVERIFY(f.c().isShown(TDPControl::BacklashLabel));
    QVERIFY(f.c().text(TDPControl::BacklashLabel).startsWith(L("InfoLuzZwrot") + QStringLiteral(": ")));
    QVERIFY(f.c().isEnabled(TDPControl::ReportButton));

    // The report: ISO grid of 19 rows with the reversal as measured, VDI of 12.
    f.c().DPShowReportButtonClick();
    QCOMPARE(f.c().tab(), TDPTab::Report);
    const TDPReport iso = f.c().report();
    QCOMPARE(iso.rows.size(), 19);
    QCOMPARE(iso.header.size(), 3);
    QCOMPARE(iso.rows[11][0], L("InfoSredni") + QStringLiteral(" B"));
    // The mean reversal is that of the two means the chart shows.
    const TDPData& af = f.c().spliter().AvgDataForward();
    const TDPData& ab = f.c().spliter().AvgDataBackward();
    const int n = std::min(af.Count(), ab.Count());
    QVERIFY(n > 10);
    double sumB = 0.0, sumU = 0.0;
    for (int j = 0; j < n; ++j) {
        sumB += (af[j].Y - ab[j].Y) * 1000.0;
        sumU += std::abs(af[j].Y - ab[j].Y) * 1000.0;
    }
    QVERIFY2(std::abs(iso.rows[11][1].toDouble() - sumB / n) < 0.05,
             qPrintable(iso.rows[11][1] + QStringLiteral(" vs ") + QString::number(sumB / n)));
    QVERIFY(iso.feedRate.contains(QStringLiteral("3000")));
    QVERIFY(!iso.series.isEmpty());
    f.c().DPTabControlChange(1);
    const TDPReport vdi = f.c().report();
    QCOMPARE(vdi.rows.size(), 12);
    QCOMPARE(vdi.rows[1][0], QStringLiteral("Pa"));
    QVERIFY2(std::abs(vdi.rows[10][1].toDouble() - sumU / n) < 0.05, qPrintable(vdi.rows[10][1]));

    if (kind == TDPKind::DP3D) {
        QVERIFY(!f.c().spliter3D().AvgXRawStraightnessData().isEmpty());
    }
}

void TestDPPages::reportGridOfTwoPassPairs()
{
    // Two pass pairs, forward +1 µm and backward -1 µm at every position:
    // a reversal of 2 µm, no spread.
    std::vector<TDPData> passes(4);
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j <= 10; ++j)
            passes[std::size_t(k)].Add(j * 10.0, k % 2 == 0 ? 0.001 : -0.001);
    const TDPReport iso = DPStandardReport(passes, QStringLiteral("1200"), 0);
    QCOMPARE(iso.rows.size(), 19);
    QCOMPARE(iso.rows[11][1], QStringLiteral("2.00"));  // mean B
    QCOMPARE(iso.rows[12][1], QStringLiteral("2.00"));  // max B
    QCOMPARE(iso.rows[6][1], QStringLiteral("0.00"));   // forward R
    QCOMPARE(iso.rows[1][1], QStringLiteral("0.00"));   // forward A
    QCOMPARE(iso.rows[3][1], QStringLiteral("2.00"));   // bidirectional A
    QCOMPARE(iso.rows[4][1], QString());                // cleared
    QCOMPARE(iso.rows[11][2], QStringLiteral("--"));    // no machine: no limit, nothing over it
    QVERIFY(!DPValueOverLimit(iso.rows[11][1], iso.rows[11][2]));
    QCOMPARE(iso.backlashUm, 2.0);
    QCOMPARE(iso.feedRate, L("FeedRate") + QStringLiteral(": 1200 mm/min"));
    const TDPReport vdi = DPStandardReport(passes, QStringLiteral("1200"), 1);
    QCOMPARE(vdi.rows[10][1], QStringLiteral("2.00"));  // mean U
    QCOMPARE(vdi.rows[11][1], QStringLiteral("2.00"));  // max U
    QCOMPARE(vdi.rows[1][1], QStringLiteral("0.00"));   // Pa: the means' middle does not move

    // The first machine's DP limits stand beside the figures; a limit of 0
    // is none set: "--", and the figure is not over it.
    {
        std::unique_ptr<TMachineList> saved = std::move(MachineList);
        MachineList = std::make_unique<TMachineList>();
        TMachine* m = MachineList->Add();
        const struct {
            double limit;
            const char* shown;
            bool over;
        } limity[] = {{0.0, "--", false}, {1.5, "1.50", true}, {2.0, "2.00", false}, {3.0, "3.00", false}};
        // In the program's separator, whichever it is, and read back in it.
        const QChar was = decimalSeparator();
        for (const QChar sep : {u'.', u','}) {
            setDecimalSeparator(sep);
            for (const auto& k : limity) {
                m->DPParameters().ISO2014().ReverseMean = k.limit;
                const TDPReport r = DPStandardReport(passes, QStringLiteral("1200"), 0);
                QCOMPARE(r.rows[11][1], QStringLiteral("2.00").replace(u'.', sep));
                QCOMPARE(r.rows[11][2], QString::fromLatin1(k.shown).replace(u'.', sep));
                QCOMPARE(DPValueOverLimit(r.rows[11][1], r.rows[11][2]), k.over);
            }
        }
        setDecimalSeparator(was);
        MachineList = std::move(saved);
    }

    // A reversal that rounds to nothing reads 0.00 without a sign, either way round.
    for (const double b : {-0.000001, 0.000001}) {
        std::vector<TDPData> tiny(2);
        for (int j = 0; j <= 10; ++j) {
            tiny[0].Add(j * 10.0, b);
            tiny[1].Add(j * 10.0, 0.0);
        }
        const TDPReport r = DPStandardReport(tiny, QStringLiteral("1200"), 0);
        QCOMPARE(r.rows[11][1], QStringLiteral("0.00"));
    }

    // One pass pair: no spread; the repeatability is the reversal alone.
    const struct {
        int standard, row;
        const char* value;
    } jedenPrzebieg[] = {{0, 6, "0.00"},  // forward R
                         {0, 7, "0.00"},  // reverse R
                         {0, 8, "2.00"},  // R = max |B|
                         {1, 5, "0.00"},  // Ps max
                         {1, 6, "0.00"},  // Ps mean
                         {1, 7, "2.00"}}; // Ps + U = U max
    for (const auto& k : jedenPrzebieg) {
        const TDPReport one = DPStandardReport({passes[0], passes[1]}, QStringLiteral("1200"), k.standard);
        QCOMPARE(one.rows[k.row][1], QLatin1String(k.value));
    }

    // Fewer than two passes: no result, no curves; a figure without a
    // result reads "--", never 0.
    const TDPReport none = DPStandardReport({passes[0]}, QStringLiteral("0"), 0);
    QCOMPARE(none.rows[1][1], QStringLiteral("--"));
    QCOMPARE(none.rows[3][1], QStringLiteral("--"));
    QCOMPARE(none.rows[0][1], QString());  // a heading has no value
    for (const TDPSeries& s : none.series)
        QVERIFY(s.pts.isEmpty());
}

void TestDPPages::spreadPlausibility()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct {
        double mn, mx;
        bool ok;
    } cases[] = {{0.0, 2.0, true},       {-1.0, 1.0, true},  {0.0, 2.000001, false}, {2.000001, 0.0, false},
                 {nan, 0.5, false},       {0.0, nan, false},  {0.0, 0.0, true},
                 {2147483647.0, -2147483648.0, false}};  // the extremes of an analysis without passes
    for (auto c : cases)
        QVERIFY2(DPSpreadPlausible(c.mn, c.mx) == c.ok, qPrintable(QStringLiteral("%1 %2").arg(c.mn).arg(c.mx)));
}

void TestDPPages::valueOverLimitIsRed()
{
    struct {
        const char *v, *l;
        bool red;
    } cases[] = {{"3.00", "2.00", true}, {"2.00", "2.00", false}, {"1.00", "2.00", false},
                 {"3.00", "", false},    {"3.00", "x", false},    {"", "0.00", false},
                 {"abc", "-1.00", true}};  // no number reads as 0
    for (auto c : cases)
        QVERIFY2(DPValueOverLimit(QString::fromLatin1(c.v), QString::fromLatin1(c.l)) == c.red, c.v);
}

void TestDPPages::failedAnalysisDisablesTheReport()
{
    Fixture f(TDPKind::DP);
    f.c().DPBitBtnClick();
    f.run(plan());
    QVERIFY(f.c().isEnabled(TDPControl::ReportButton));
    // A recording of a machine that never moved: no pass.
    f.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Cancel; };
    f.c().DPNewMeasurementButtonClick();  // unsaved: the question comes
    QCOMPARE(f.msg.asked.size(), 1);      // Cancel keeps it
    QCOMPARE(f.c().distances().Count() > 0, true);
    f.form->Is_Zapisane = true;
    f.c().DPNewMeasurementButtonClick();
    f.points(0, 100);
    f.c().DPStartButtonClick();
    IContinuousCaptureView& v = f.c();
    for (int i = 0; i < 20000; ++i)
        v.AddPoint(0.0);
    v.Stop();
    QVERIFY(f.c().errorTooHigh());
    QVERIFY(DPErrorIsToHigh.load());
    QVERIFY(!f.c().isEnabled(TDPControl::ReportButton));
    QVERIFY(!f.page->HasPrint());
    QVERIFY(f.c().passChart().series.isEmpty());
    QVERIFY(!f.c().isShown(TDPControl::BacklashLabel));
}

void TestDPPages::menuAsksBeforeStoppingTheHead_data()
{
    QTest::addColumn<TDPKind>("kind");
    QTest::newRow("DP") << TDPKind::DP;
    QTest::newRow("DP3D") << TDPKind::DP3D;
}

void TestDPPages::menuAsksBeforeStoppingTheHead()
{
    QFETCH(TDPKind, kind);
    Fixture f(kind);
    f.c().DPBitBtnClick();
    f.points(0, 100);
    f.c().DPStartButtonClick();
    QVERIFY(f.c().running());
    IContinuousCaptureView& v = f.c();
    // The axis stands, then moves 10 mm: a run worth asking about.
    for (int i = 0; i < 2000; ++i)
        v.AddPoint(i < 1000 ? 0.0 : 1e-5 * (i - 1000));

    // Declined: nothing reaches the head and the run goes on.
    f.frames.clear();
    f.allowLeave = false;
    f.c().DPMenuButtonClick();
    QCOMPARE(f.leaveAsked, 1);
    QVERIFY(f.frames.isEmpty());
    QVERIFY(f.c().running());
    QCOMPARE(f.menus, 0);

    // Accepted: the head stops, the unsaved run is asked about (No), then the menu.
    f.allowLeave = true;
    f.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
    f.c().DPMenuButtonClick();
    QVERIFY(!f.c().running());
    QVERIFY(f.sent(kind == TDPKind::DP3D ? 177 : 175));
    if (kind == TDPKind::DP3D)
        QVERIFY(f.sent(34, 20));
    QCOMPARE(f.msg.asked.size(), 1);
    QCOMPARE(f.msg.asked[0].text, L("InfoPomNieZap"));
    QCOMPARE(f.menus, 1);
    QCOMPARE(f.c().distances().Count(), 0);
}

void TestDPPages::cancelledOrFailedSaveKeepsTheRun()
{
    Fixture f(TDPKind::DP);
    f.c().DPBitBtnClick();
    f.run(plan());
    const int n = f.c().distances().Count();
    QVERIFY(n > 1000);
    f.msg.answer = [](const TScriptedMessenger::Asked& a) {
        return a.buttons == TMsgButtons::YesNoCancel ? TMsgAnswer::Yes : TMsgAnswer::Ok;
    };
    // Yes, then the save dialog is cancelled: the run stays, no new run starts.
    f.dialogs.path.clear();
    f.frames.clear();
    f.c().DPNewMeasurementButtonClick();
    QCOMPARE(f.dialogs.saves.size(), 1);
    QCOMPARE(f.c().distances().Count(), n);
    QVERIFY(!f.sent(50));
    QVERIFY(!f.page->SavedCheck());
    // Yes, and the file cannot be written: the same.
    f.dialogs.path = QStringLiteral("/nonexistent-folder/x/run.dt12");
    QVERIFY(!f.page->SavedCheck());
    QCOMPARE(f.c().distances().Count(), n);
    QVERIFY(!f.form->Is_Zapisane);
    QVERIFY(!f.form->Lista_Pliki_DP.Contains(QStringLiteral("/nonexistent-folder/x/run.dt12")));
}

void TestDPPages::saveOpenRoundTripAndExport_data()
{
    QTest::addColumn<TDPKind>("kind");
    QTest::newRow("DP") << TDPKind::DP;
    QTest::newRow("DP3D") << TDPKind::DP3D;
}

void TestDPPages::saveOpenRoundTripAndExport()
{
    QFETCH(TDPKind, kind);
    const bool d3 = kind == TDPKind::DP3D;
    QTemporaryDir dir;
    Fixture f(kind);
    f.c().DPBitBtnClick();
    f.run(plan(0.006));
    const TDP3DRawData before = f.c().store();
    const double backlash = f.c().spliter().Backlash();
    const QString path = dir.filePath(d3 ? QStringLiteral("run.dt14") : QStringLiteral("run.dt12"));
    QVERIFY(f.page->SaveDataFile(path));
    QVERIFY(f.form->Is_Zapisane);
    QVERIFY((d3 ? f.form->Lista_Pliki_DP3D : f.form->Lista_Pliki_DP).Contains(path));

    // A new run empties the store; opening the file brings back the same analysis.
    f.c().DPNewMeasurementButtonClick();
    QCOMPARE(f.c().distances().Count(), 0);
    f.c().DPFirstPointExit(7);
    QVERIFY(f.page->OdczytDanych(path, false));
    QVERIFY(f.c().store() == before);
    QCOMPARE(f.c().config().Axis1().EndPoint, 100.0);
    QCOMPARE(f.c().config().Axis1().StartPoint, 0.0);
    QCOMPARE(f.c().spliter().Backlash(), backlash);
    QVERIFY(f.c().isShown(TDPControl::PreviewPanel));
    QVERIFY(f.form->windowTitle().endsWith(QStringLiteral("untitled")) ||
            f.form->windowTitle().contains(QStringLiteral("run.dt")));
    // nothing is added to a continuous run
    QVERIFY(!f.page->OdczytDanych(path, true));

    // A damaged file: told, and the run on screen stays.
    const QString bad = dir.filePath(QStringLiteral("bad.dt12"));
    QFile b(bad);
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write("not a measurement file");
    b.close();
    f.msg.asked.clear();
    QVERIFY(!f.page->OdczytDanych(bad, false));
    QCOMPARE(f.msg.asked.size(), 1);
    QVERIFY(f.c().store() == before);

    // Export: DP one file, DP3D two beside the name and nothing under it.
    const QString txt = dir.filePath(QStringLiteral("out.txt"));
    QVERIFY(f.page->ExportData(txt));
    QCOMPARE(QFile::exists(txt), !d3);
    QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("out_Distance.txt"))), d3);
    QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("out_3D.txt"))), d3);
}

void TestDPPages::dp3dSaveWritesTheStraightnessFile()
{
    QTemporaryDir dir;
    Fixture f(TDPKind::DP3D);
    f.c().DPBitBtnClick();
    f.run(plan());
    const TDPData& avgX = f.c().spliter3D().AvgXRawStraightnessData();
    const TDPData& avgY = f.c().spliter3D().AvgYRawStraightnessData();
    QVERIFY(avgX.Count() > 2);
    const QString path = dir.filePath(QStringLiteral("axisX.dt14"));
    f.dialogs.path = path;
    QVERIFY(f.form->Pliki().ZapiszMenuItemClick(nullptr));
    QVERIFY(QFile::exists(path));
    const QString dt4 = dir.filePath(QStringLiteral("axisX.dt4"));
    QVERIFY(QFile::exists(dt4));
    QCOMPARE(f.form->Dane_Maszyna.Dane, QStringLiteral("3"));

    TCykl runs;
    QString comment;
    TStepFileState state;
    TDane_Maszyna header;
    QVERIFY(OdczytDaneCykl(runs, dt4, &header, comment, state));
    QCOMPARE(runs.Count(), 1);
    QCOMPARE(runs[0].Punkt.Count(), avgX.Count());
    for (int i = 0; i < avgX.Count(); ++i) {
        QCOMPARE(runs[0].Punkt[i].Dystans, avgX[i].X);
        QCOMPARE(runs[0].Punkt[i].Xa, avgX[i].Y);
        QCOMPARE(runs[0].Punkt[i].Xr, avgY[i].Y);
    }
}

void TestDPPages::dp3dWithoutResultWritesNoStraightnessFile()
{
    QTemporaryDir dir;
    Fixture f(TDPKind::DP3D);
    f.c().DPBitBtnClick();
    // Distance passes but no transverse samples: no straightness result.
    f.run(plan(), false);
    QVERIFY(f.c().spliter3D().AvgXRawStraightnessData().isEmpty());
    const QString path = dir.filePath(QStringLiteral("axisY.dt14"));
    f.dialogs.path = path;
    f.msg.asked.clear();
    QVERIFY(!f.form->Pliki().ZapiszMenuItemClick(nullptr));
    // the measurement file is written first
    QVERIFY(QFile::exists(path));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("axisY.dt4"))));
    QCOMPARE(f.msg.asked.size(), 1);
    QCOMPARE(f.msg.asked[0].text, L("DP3DNoStraightnessFile"));
}

void TestDPPages::dp3dChoicesRedrawTheStraightnessCharts()
{
    Fixture f(TDPKind::DP3D);
    f.c().DP3DStatisticsChosen(0);
    f.c().DP3DAvgLevelChosen(2);
    // Entering the page always starts with "none" and "medium".
    f.c().DPBitBtnClick();
    QCOMPARE(f.c().statistics(), 2);
    QCOMPARE(f.c().avgLevel(), 1);
    f.run(plan());
    QSignalSpy spy(&f.c(), &TDPController::straightnessChanged);
    f.c().DP3DStatisticsChosen(1);
    QCOMPARE(spy.count(), 1);
    const auto charts = spy.at(0).at(0).value<TDP3DStraightness>();
    QVERIFY(!charts.x.isEmpty());
    QCOMPARE(charts.x.size(), charts.y.size());
    QCOMPARE(charts.x[0].color, QColor(0, 0, 255));
    // The two lines are the forward and the backward mean of the passes, on
    // the legend under those names (not as a pass of run 1).
    for (const QVector<TDPSeries>* chart : {&charts.x, &charts.y}) {
        QStringList names;
        for (const TDPSeries& line : *chart) {
            QVERIFY(line.onLegend);
            names << line.title;
        }
        QCOMPARE(names, QStringList({WyswietlString(QStringLiteral("ForwardMean")),
                                     WyswietlString(QStringLiteral("BackwardMean"))}));
        QCOMPARE(chart->at(1).color, QColor(255, 0, 0));
    }
    // Least-squares fitted: the mean of every series' line is gone.
    double sum = 0;
    for (const QPointF& p : charts.x[0].pts)
        sum += p.y();
    QVERIFY(std::abs(sum / charts.x[0].pts.size()) < 0.5);
    f.c().DP3DAvgLevelChosen(0);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(f.c().spliter3D().DP3DAvgLevel(), _dp3d_avg_low);

    // The speed charts: passes alternate between the two charts.
    QSignalSpy vel(&f.c(), &TDPController::velocityChanged);
    f.c().DP3DShowVelocityChart(5);
    QCOMPARE(vel.count(), 1);
    const auto v = vel.at(0).at(0).value<TDP3DVelocity>();
    QVERIFY(!v.forward.isEmpty());
    QVERIFY(!v.backward.isEmpty());
    // At full speed the mean of five steps is the feed.
    const QVector<QPointF>& s = v.forward[0].pts;
    QVERIFY(std::abs(s[s.size() / 2].y() - 3000.0) < 100.0);
    QVERIFY(std::abs(s[1].x() - s[0].x() - 0.005) < 1e-9);
}

void TestDPPages::pageShowsPassesInOrderAndTheReportGrid()
{
    Fixture f(TDPKind::DP);
    f.page->resize(1200, 800);
    f.c().DPBitBtnClick();
    f.run(plan(0.004));
    auto* chart = (&testsupport::child<TChart>(*f.page, "DPChart"));
    QCOMPARE(chart->seriesList().size(), 6);
    auto* pass = qobject_cast<TXYSeries*>(chart->seriesList()[1]);
    QVERIFY(pass);
    QCOMPARE(pass->xOrder(), TValueOrder::None);
    // One legend entry per series group (forward passes, backward passes,
    // the means), named by the page's texts; a click on one switches its group.
    f.form->resize(1280, 800);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), kTestWaitMs));
    QCoreApplication::processEvents();
    const QList<TChartSeries*> s = chart->seriesList();
    const bool onLegend[] = {true, true, false, false, true, false};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(ShownOnLegend(*chart, *s[i]), onLegend[i]);
    // The pictures' legend: the entries under the groups' names.
    const QStringList names{L("DPForwardMeasurement"), L("DPBackwardMeasurement"), L("DPAvgMeasurement")};
    for (int g = 0; g < 3; ++g) {
        const auto markers = chart->chart()->legend()->markers(s[g == 2 ? 4 : g]->legendSeries());
        QVERIFY(!markers.isEmpty());
        QCOMPARE(markers.front()->label(), names[g]);
    }
    auto activeOf = [](const QList<TChartSeries*>& list) {
        QList<bool> a;
        for (TChartSeries* x : list)
            a << x->active();
        return a;
    };
    // The entries are the check boxes along the chart's bottom.
    auto* groups = chart->findChild<TChartSeriesGroups*>();
    QVERIFY(groups);
    QCOMPARE(groups->entryGroups(), (QList<int>{0, 1, 2}));
    for (int g = 0; g < 3; ++g)
        QCOMPARE(groups->checkBox(g)->text(), names[g]);
    QTRY_VERIFY_WITH_TIMEOUT(groups->isVisible(), kTestWaitMs);
    QVERIFY(groups->geometry().top() > chart->plotArea().bottom());
    groups->checkBox(0)->click();
    QCOMPARE(activeOf(s), (QList<bool>{false, true, false, true, true, true}));
    groups->checkBox(2)->click();
    QCOMPARE(activeOf(s), (QList<bool>{false, true, false, true, false, false}));
    groups->checkBox(0)->click();
    groups->checkBox(2)->click();
    QCOMPARE(activeOf(s), QList<bool>(6, true));

    // A pass drawn as travelled back (falling x) is not collapsed by the reduction.
    TChart falling;
    falling.resize(800, 500);
    TDPSeries back;
    back.color = Qt::red;
    for (int i = 0; i <= 200000; ++i)
        back.pts.append(QPointF(100.0 - i * 0.0005, std::sin(i * 0.001)));
    ShowDPSeries(falling, {back});
    auto* drawn = qobject_cast<TLineSeries*>(falling.seriesList().front());
    QVERIFY(drawn);
    QVERIFY2(drawn->drawnPointCount() >= int(falling.plotArea().width()),
             qPrintable(QString::number(drawn->drawnPointCount())));
    QVERIFY((&testsupport::child<QLabel>(*f.page, "DPBacklashLabel"))->isVisibleTo(f.page));
    auto* report = (&testsupport::child<QPushButton>(*f.page, "DPShowReportButton"));
    QVERIFY(report->isEnabled());
    report->click();
    auto* grid = (&testsupport::child<QTableWidget>(*f.page, "DPParametersStringGrid"));
    QCOMPARE(grid->rowCount(), 19);
    QCOMPARE(grid->columnCount(), 3);
    QCOMPARE(grid->item(11, 0)->text(), L("InfoSredni") + QStringLiteral(" B"));
    auto* reportChart = (&testsupport::child<TChart>(*f.page, "DPReportChart"));
    QVERIFY(reportChart->seriesList().size() >= 9);
    // The legend beside the plot, one entry a line, each whole.
    auto* reportGroups = reportChart->findChild<TChartSeriesGroups*>();
    QVERIFY(reportGroups);
    QCOMPARE(reportChart->screenLegendEdge(), Qt::RightEdge);
    QTRY_VERIFY_WITH_TIMEOUT(reportGroups->isVisible(), kTestWaitMs);
    QVERIFY(reportGroups->geometry().left() > reportChart->plotArea().right());
    const QList<TChartSeries*> r = reportChart->seriesList();
    int previous = -1;
    for (int g : reportGroups->entryGroups()) {
        QCheckBox* box = reportGroups->checkBox(g);
        QCOMPARE(box->text(), r[g]->title());
        QVERIFY2(box->width() >= box->sizeHint().width() && reportGroups->rect().contains(box->geometry()),
                 qPrintable(box->text()));
        QVERIFY(box->geometry().top() > previous);
        previous = box->geometry().bottom();
    }
    // Switching a plus line on the legend switches its minus line with it.
    const int plus = 4, minus = 6;
    QCOMPARE(r[plus]->objectName(), QStringLiteral("PlusSigmaForwardSeries"));
    QCOMPARE(r[minus]->objectName(), QStringLiteral("MinusSigmaForwardSeries"));
    QVERIFY(ShownOnLegend(*reportChart, *r[plus]));
    QVERIFY(!ShownOnLegend(*reportChart, *r[minus]));
    QVERIFY(reportGroups->entryGroups().contains(plus));
    QVERIFY(!reportGroups->entryGroups().contains(minus));
    reportGroups->checkBox(plus)->click();
    QVERIFY(!r[plus]->active());
    QVERIFY(!r[minus]->active());
    QVERIFY(r[plus + 1]->active());
    QVERIFY(r[minus + 1]->active());
    reportGroups->checkBox(plus)->click();
    QVERIFY(r[plus]->active());
    QVERIFY(r[minus]->active());
    // Any other entry switches its own line.
    reportGroups->checkBox(0)->click();
    QVERIFY(!r[0]->active());
    QVERIFY(r[1]->active());
}

// The service tab shown, hidden and shown again: each showing draws every
// step of the recording once, with one threshold line and the analysis'
// marks, and hiding it leaves nothing drawn (the speed line's memory is
// kept for the next showing).
void TestDPPages::serviceChartShownAgainDrawsTheSameSteps()
{
    Fixture f(TDPKind::DP);
    f.c().DPBitBtnClick();
    f.run(plan(0.004));
    auto* chart = &testsupport::child<TChart>(*f.page, "DPServiceChart");
    const TDPServiceChart expected = DPServiceChart(f.c().distances().values(), f.c().spliter());
    QVERIFY(expected.speed.size() > 1000);
    const qsizetype marks = qsizetype(expected.splitIds.size() + expected.calcIds.size() + expected.viewIds.size());
    QVERIFY(marks > 0);
    for (int showing = 0; showing < 3; ++showing) {
        f.c().DPServiceTabShown(true);
        QCOMPARE(chart->seriesList().size(), 2);
        auto* speed = qobject_cast<TXYSeries*>(chart->seriesList()[0]);
        auto* threshold = qobject_cast<TXYSeries*>(chart->seriesList()[1]);
        QVERIFY(speed && threshold);
        QCOMPARE(speed->objectName(), QStringLiteral("DPVelocitySeries"));
        QCOMPARE(std::size_t(speed->count()), expected.speed.size());
        bool same = true;
        for (std::size_t i = 0; i < expected.speed.size() && same; ++i)
            same = speed->points()[i].x() == expected.speed[i].x() && speed->points()[i].y() == expected.speed[i].y();
        QVERIFY2(same, qPrintable(QStringLiteral("showing %1").arg(showing)));
        QCOMPARE(threshold->count(), 2);
        QCOMPARE(chart->tools().size(), marks);
        f.c().DPServiceTabShown(false);
        QCOMPARE(chart->seriesList().size(), 1);
        QCOMPARE(speed->count(), 0);
        QCOMPARE(chart->tools().size(), 0);
    }
}

// The service page's box decides, when a page is entered, whether its tab
// headers show: unticked (as at every program start), none; ticked, every
// sheet's but the report's, which its button still shows. Through the
// service header the service chart of a run is reached.
void TestDPPages::menuItemsAndThePictogram_data()
{
    QTest::addColumn<TDPKind>("kind");
    QTest::newRow("DP") << TDPKind::DP;
    QTest::newRow("DP3D") << TDPKind::DP3D;
}

// The page's menu: print and preview with data, the tolerance limits and the
// pictogram while idle; the pictogram item puts the set-up picture in front
// and takes it away again.
void TestDPPages::menuItemsAndThePictogram()
{
    QFETCH(TDPKind, kind);
    Fixture f(kind);
    const QString pre = Fixture::namePrefix(kind);
    f.c().DPBitBtnClick();
    auto item = [&](const char* n) { return f.form->menuItem(QString::fromLatin1(n)); };
    for (const char* n : {"DrukujMenuItem", "PodgladWydrukuMenuItem"})
        QVERIFY2(item(n)->isVisible() && !item(n)->isEnabled(), n);  // no run yet
    for (const char* n : {"DopuszczalneBledyMaszynMenuItem", "PokazPiktogramMenuItem"})
        QVERIFY2(item(n)->isVisible() && item(n)->isEnabled(), n);

    auto& pages = testsupport::child<QTabWidget>(*f.page, pre + QStringLiteral("PageControl"));
    QAction* piktogram = item("PokazPiktogramMenuItem");
    const bool zaznaczony = piktogram->isChecked();
    piktogram->trigger();
    QCOMPARE(piktogram->isChecked(), !zaznaczony);
    const QString pierwszy = piktogram->isChecked() ? QStringLiteral("PictogramTabSheet")
                                                    : QStringLiteral("MeasurementTabSheet");
    QCOMPARE(pages.currentWidget()->objectName(), pre + pierwszy);
    QVERIFY(piktogram->isEnabled());
    piktogram->trigger();
    const QString drugi = piktogram->isChecked() ? QStringLiteral("PictogramTabSheet")
                                                 : QStringLiteral("MeasurementTabSheet");
    QCOMPARE(pages.currentWidget()->objectName(), pre + drugi);
    QVERIFY(pierwszy != drugi);
    auto& obraz = testsupport::child<QLabel>(*f.page, pre + QStringLiteral("PictogramImage"));
    QVERIFY(!obraz.pixmap().isNull());

    // A run in progress: the item waits.
    Is_Pomiar_Start.store(true);
    f.form->UstawMenu();
    QVERIFY(piktogram->isVisible() && !piktogram->isEnabled());
    Is_Pomiar_Start.store(false);
}

void TestDPPages::tabHeadersFollowTheServicePageBox_data()
{
    QTest::addColumn<TDPKind>("kind");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QStringList>("headers");
    QTest::newRow("DP, unticked") << TDPKind::DP << false << QStringList{};
    QTest::newRow("DP, ticked") << TDPKind::DP << true
                                << QStringList{QStringLiteral("DPMeasurementTabSheet"),
                                               QStringLiteral("DPServiceTabSheet")};
    QTest::newRow("DP3D, unticked") << TDPKind::DP3D << false << QStringList{};
    QTest::newRow("DP3D, ticked") << TDPKind::DP3D << true
                                  << QStringList{QStringLiteral("DP3DMeasurementTabSheet"),
                                                 QStringLiteral("DP3DServiceTabSheet"),
                                                 QStringLiteral("DP3DXYTabSheet"),
                                                 QStringLiteral("DP3DVelocityTabSheet")};
}

void TestDPPages::tabHeadersFollowTheServicePageBox()
{
    QFETCH(TDPKind, kind);
    QFETCH(bool, ticked);
    QFETCH(QStringList, headers);
    Fixture f(kind);
    const QString pre = Fixture::namePrefix(kind);
    auto& box = testsupport::child<QCheckBox>(*f.form->page(TPage::Service), "DPShowServiceTabCheckBox");
    QVERIFY(!box.isChecked());
    if (ticked)
        box.click();
    f.c().DPBitBtnClick();

    auto& pages = testsupport::child<QTabWidget>(*f.page, pre + QStringLiteral("PageControl"));
    QCOMPARE(pages.currentWidget()->objectName(), pre + QStringLiteral("MeasurementTabSheet"));
    QCOMPARE(!pages.tabBar()->isHidden(), ticked);
    if (!ticked)
        return;
    QStringList shown;
    int service = -1;
    for (int i = 0; i < pages.count(); ++i) {
        if (pages.isTabVisible(i))
            shown << pages.widget(i)->objectName();
        if (pages.widget(i)->objectName() == pre + QStringLiteral("ServiceTabSheet"))
            service = i;
    }
    QCOMPARE(shown, headers);

    // A run, then its service chart through the header, as the operator
    // clicks it.
    f.run(plan(0.004));
    auto& chart = testsupport::child<TChart>(*f.page, pre + QStringLiteral("ServiceChart"));
    QCOMPARE(chart.seriesList().size(), 0);
    pages.tabBar()->setCurrentIndex(service);
    QCOMPARE(pages.currentWidget()->objectName(), pre + QStringLiteral("ServiceTabSheet"));
    QCOMPARE(chart.seriesList().size(), 2);
    QVERIFY(qobject_cast<TXYSeries*>(chart.seriesList()[0])->count() > 1000);

    // The report has no header but its button still shows it.
    f.c().DPShowReportButtonClick();
    QCOMPARE(pages.currentWidget()->objectName(), pre + QStringLiteral("ReportTabSheet"));
    QVERIFY(!pages.isTabVisible(pages.currentIndex()));
    QVERIFY(pages.currentWidget()->isVisibleTo(&pages));
}

void TestDPPages::overheatIsSaidDuringARun_data()
{
    QTest::addColumn<TDPKind>("kind");
    QTest::newRow("DP") << TDPKind::DP;
    QTest::newRow("DP3D") << TDPKind::DP3D;
}

// The status bar only flashes for an overheated head; the page says it in
// its status label during the run, takes it back once the head is ready,
// and says nothing of it over a result.
void TestDPPages::overheatIsSaidDuringARun()
{
    QFETCH(TDPKind, kind);
    Fixture f(kind);
    f.c().DPBitBtnClick();
    f.points(0, 100);
    f.c().DPStartButtonClick();
    QVERIFY(f.c().running());
    QVERIFY(!f.c().isShown(TDPControl::StatusLabel));
    const QString przegrzana = WyswietlString(QStringLiteral("InfoLasPrzegrzanie"), QStringLiteral("laser head overheat"));

    f.form->activePage()->PokazKomunikatGlowicy(_error_overheat);
    QVERIFY(f.c().isShown(TDPControl::StatusLabel));
    QCOMPARE(f.c().text(TDPControl::StatusLabel), przegrzana);
    QCOMPARE(testsupport::child<QLabel>(*f.page, kind == TDPKind::DP3D ? "DP3DLaserStatusLabel" : "DPLaserStatusLabel")
                 .text(),
             przegrzana);
    f.form->activePage()->PokazKomunikatGlowicy(_brakbledu);
    QVERIFY(!f.c().isShown(TDPControl::StatusLabel));

    f.c().DPStartButtonClick();  // Stop: the result
    QVERIFY(!f.c().running());
    f.form->activePage()->PokazKomunikatGlowicy(_error_overheat);
    QVERIFY(!f.c().isShown(TDPControl::StatusLabel));
}

QTEST_MAIN(TestDPPages)
// A run says what it waits for until the machine moves and what it records
// then; a run that gave no passes says why: no sample came, the machine stood
// still, or (only for a recording that moved) the error is too high.
void TestDPPages::runSaysWhatItWaitsForAndWhyItGaveNothing_data()
{
    QTest::addColumn<TDPKind>("kind");
    QTest::addColumn<bool>("simulator");
    QTest::addColumn<QString>("recorded");  // "none", "still", "humming", "moved", "moved at once" or "moved briefly"
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("detail");
    for (TDPKind k : {TDPKind::DP, TDPKind::DP3D}) {
        const bool d3 = k == TDPKind::DP3D;
        const char* n = d3 ? "DP3D" : "DP";
        const QString tooHigh = L(d3 ? "DP3DErrorIsTooHigh" : "DPErrorIsTooHigh");
        const QString solution = L(d3 ? "DP3DErrorIsTooHighSolution" : "DPErrorIsTooHighSolution");
        QTest::newRow((std::string(n) + ", no sample").c_str())
            << k << false << "none" << L("InfoDPCzekaNaRuch") << L("InfoDPBrakProbek") << QString();
        QTest::newRow((std::string(n) + ", standing still").c_str())
            << k << false << "still" << L("InfoDPCzekaNaRuch") << L("InfoDPBezRuchu") << QString();
        // A machine that hums by a few micrometres where it stands has not moved.
        QTest::newRow((std::string(n) + ", humming at rest").c_str())
            << k << false << "humming" << L("InfoDPCzekaNaRuch") << L("InfoDPBezRuchu") << QString();
        QTest::newRow((std::string(n) + ", moved without passes").c_str())
            << k << false << "moved" << L("InfoDPCzekaNaRuch") << tooHigh << solution;
        // A run that moves from its first sample, or ends within a second,
        // moved all the same.
        QTest::newRow((std::string(n) + ", moved from its first sample").c_str())
            << k << false << "moved at once" << L("InfoDPCzekaNaRuch") << tooHigh << solution;
        QTest::newRow((std::string(n) + ", moved for 0.8 s").c_str())
            << k << false << "moved briefly" << L("InfoDPCzekaNaRuch") << tooHigh << solution;
    }
    // The simulator streams no transverse samples: said at once, and after.
    QTest::newRow("DP3D, simulator") << TDPKind::DP3D << true << "none" << L("InfoSymulatorBezProbek")
                                     << L("InfoDPBrakProbek") << L("InfoSymulatorNieWysyla");
}

void TestDPPages::runSaysWhatItWaitsForAndWhyItGaveNothing()
{
    QFETCH(TDPKind, kind);
    QFETCH(bool, simulator);
    QFETCH(QString, recorded);
    QFETCH(QString, waiting);
    QFETCH(QString, after);
    QFETCH(QString, detail);
    Fixture f(kind);
    f.globals.set(Is_Symulacja, simulator);
    f.c().DPBitBtnClick();
    QVERIFY(f.c().notice().text.isEmpty());
    f.points(0, 100);
    f.c().DPStartButtonClick();
    QVERIFY(f.c().running());
    QCOMPARE(f.c().notice().text, waiting);
    QVERIFY(!f.c().notice().error);

    // The live samples as the signal thread hands them: standing, then moving
    // faster than the capture's motion threshold.
    TMeasuredValue w;
    w.strona = kind == TDPKind::DP3D ? TPage::DP3D : TPage::DP;
    f.c().WyswietlanieWartoscPomiarowa(w);
    QCOMPARE(f.c().notice().text, waiting);
    IContinuousCaptureView& v = f.c();
    if (recorded != u"none") {
        const bool moved = recorded.startsWith(u"moved");
        if (moved) {
            double krok = 1e-12;
            while (std::abs(DystToDystUnit(_mm_min, krok)) < 10.0 * TContinuousCapture::MotionVelocity)
                krok *= 10.0;
            w.DPDistanceValue = krok;
            f.c().WyswietlanieWartoscPomiarowa(w);
            QCOMPARE(f.c().notice().text, L(kind == TDPKind::DP3D ? "DP3DMeasurementInProgress" : "DPMeasurementInProgress"));
        }
        // A move of 50 mm once, there and back: no pass of the test's 100 mm.
        // Standing, the reading jitters by a few nanometres as a head's does,
        // or hums by 5 um at 50 Hz on a machine that vibrates.
        // Moving at once: 0 -> 100 mm at 70 mm/s from the first sample, then
        // at rest; briefly: 0.8 s over 40 mm.
        const bool hums = recorded == u"humming";
        const int n = recorded == u"moved briefly" ? 800 : 20000;
        for (int i = 0; i < n; ++i)
            v.AddPoint(recorded == u"moved at once"   ? std::min(100.0, 0.07 * i) * 1e-3
                       : recorded == u"moved briefly" ? 0.05 * i * 1e-3
                       : moved                        ? 0.05 * std::sin(i * 3.14159 / 20000.0)
                       : hums ? 0.02 + 0.0025 * std::sin(2.0 * 3.14159265358979 * 50.0 * i / 1000.0)
                              : 0.02 + (i % 5 - 2) * 1e-9);
    }
    v.Stop();
    QVERIFY(!f.c().running());
    QCOMPARE(f.c().notice().text, after);
    QCOMPARE(f.c().notice().detail, detail);
    QVERIFY(f.c().notice().error);
    QVERIFY(!f.c().isEnabled(TDPControl::ReportButton));
    // What was recorded stays for the operator to keep or drop.
    QCOMPARE(f.c().distances().isEmpty(), recorded == u"none");

    // New asks to save only a recording of a move: one that never moved is,
    // as the notice says, nothing, and New starts afresh without a question.
    const bool ask = recorded.startsWith(u"moved");
    f.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Cancel; };
    f.msg.asked.clear();
    f.c().DPNewMeasurementButtonClick();
    QCOMPARE(f.msg.asked.size(), ask ? 1 : 0);
    if (ask)
        QCOMPARE(f.msg.asked[0].text, L("InfoPomNieZap"));
    QCOMPARE(f.c().distances().isEmpty(), !ask);
    QCOMPARE(f.c().isShown(TDPControl::MenuPanel), !ask);
    // The window's close asks the same.
    QCOMPARE(f.page->SavedCheck(), !ask);
}

// The notice is drawn on the pass chart: centred, whole, the top of its
// first line at a quarter of the chart's height less that line's.
void TestDPPages::noticeIsDrawnOnTheChart_data()
{
    QTest::addColumn<TDPKind>("kind");
    QTest::newRow("DP") << TDPKind::DP;
    QTest::newRow("DP3D") << TDPKind::DP3D;
}

void TestDPPages::noticeIsDrawnOnTheChart()
{
    QFETCH(TDPKind, kind);
    Fixture f(kind);
    QVERIFY(f.startShownOnALaptop());
    f.stopAtRest();
    auto& notice = f.noticeLabel(kind);
    auto& chart = f.chartOf(kind);
    QTRY_VERIFY_WITH_TIMEOUT(notice.isVisible(), kTestWaitMs);
    QCOMPARE(notice.text(), L("InfoDPBezRuchu"));
    // The button the notice sends the operator to is the one shown.
    const QRegularExpressionMatch press = QRegularExpression(QStringLiteral("Press (\\w+)")).match(notice.text());
    QVERIFY(press.hasMatch());
    bool shown = false;
    for (QPushButton* b : f.page->findChildren<QPushButton*>())
        shown = shown || (b->isVisible() && QString(b->text()).remove(QLatin1Char('&')) == press.captured(1));
    QVERIFY2(shown, qPrintable(press.captured(1)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(notice.parentWidget(), &chart);
    QVERIFY(notice.palette().color(QPalette::WindowText) == QColor(Qt::red));
    QVERIFY(notice.font().bold());
    QCOMPARE(notice.font().pointSize(), 16);
    auto placed = [&] {
        const QRect n = notice.geometry();
        return chart.rect().contains(n) && std::abs(n.center().x() - chart.rect().center().x()) <= 1 &&
               n.top() == (chart.height() - notice.fontMetrics().height()) / 4 &&
               notice.height() >= notice.heightForWidth(notice.width());
    };
    QTRY_VERIFY2_WITH_TIMEOUT(placed(), qPrintable(QStringLiteral("notice %1,%2 %3x%4 on a chart of %5x%6")
                                          .arg(notice.x()).arg(notice.y()).arg(notice.width()).arg(notice.height())
                                          .arg(chart.width()).arg(chart.height())), kTestWaitMs);
    // Wherever the chart's size goes.
    chart.resize(chart.width() - 150, chart.height() - 120);
    QTRY_VERIFY_WITH_TIMEOUT(placed(), kTestWaitMs);
    // A new run (the still recording dropped) takes it away.
    f.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
    f.c().DPNewMeasurementButtonClick();
    QTRY_VERIFY_WITH_TIMEOUT(!notice.isVisible(), kTestWaitMs);
}

// The notice lies within the plot, whatever the window's size: the axes'
// titles and labels beside and below it stay readable, the waiting notice
// in large type as the no-result notice in smaller; so does a run's gauge.
void TestDPPages::noticeLeavesTheAxisLabelsReadable_data()
{
    QTest::addColumn<TDPKind>("kind");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("waiting");
    const QList<std::pair<const char*, QSize>> windows = {
        {"1366 x 768", QSize(1366, 740)}, {"1280 x 800", QSize(1280, 770)}, {"1920 x 1080", QSize(1920, 1050)}};
    for (TDPKind k : {TDPKind::DP, TDPKind::DP3D})
        for (const auto& [name, size] : windows)
            for (bool waiting : {true, false}) {
                const std::string row = std::string(k == TDPKind::DP3D ? "DP3D, " : "DP, ") + name +
                                        (waiting ? ", waiting" : ", no result");
                QTest::newRow(row.c_str()) << k << size << waiting;
            }
}

void TestDPPages::noticeLeavesTheAxisLabelsReadable()
{
    QFETCH(TDPKind, kind);
    QFETCH(QSize, window);
    QFETCH(bool, waiting);
    Fixture f(kind);
    QVERIFY(f.readyAt(window));
    f.c().DPStartButtonClick();
    QVERIFY(f.c().running());
    if (!waiting)
        f.stopAtRest();
    const QString prefix = f.namePrefix(kind);
    auto& notice = f.noticeLabel(kind);
    auto& chart = f.chartOf(kind);
    QTRY_VERIFY_WITH_TIMEOUT(notice.isVisible(), kTestWaitMs);
    QCOMPARE(notice.text().startsWith(L("InfoDPCzekaNaRuch")), waiting);
    QCOMPARE(notice.font().pointSize(), waiting ? 22 : 16);
    const auto plot = [&] {
        return chart.mapFromScene(chart.plotArea()).boundingRect().translated(chart.viewport()->pos());
    };
    const auto clear = [&] {
        const QRect n = notice.geometry();
        const QRect p = plot();
        return n.left() >= p.left() && n.right() <= p.right() && n.bottom() <= p.bottom() &&
               notice.height() >= notice.heightForWidth(notice.width()) &&
               std::abs(n.center().x() - chart.rect().center().x()) <= 1 &&
               n.top() == (chart.height() - notice.fontMetrics().height()) / 4;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(clear(), qPrintable(QStringLiteral("notice %1,%2 %3x%4, plot %5,%6 %7x%8 on a chart of %9x%10")
                                         .arg(notice.x()).arg(notice.y()).arg(notice.width()).arg(notice.height())
                                         .arg(plot().x()).arg(plot().y()).arg(plot().width()).arg(plot().height())
                                         .arg(chart.width()).arg(chart.height())), kTestWaitMs);
    // The speed gauge of a run also leaves the labels readable.
    QWidget* gauge = f.c().isShown(TDPControl::Gauge)
                         ? f.page->findChild<QWidget*>(prefix + QStringLiteral("VelocityGaugeSeries"))
                         : nullptr;
    const auto gaugeClear = [&] { return !gauge || plot().contains(gauge->geometry()); };
    QTRY_VERIFY_WITH_TIMEOUT(gaugeClear(), kTestWaitMs);
    // Wider axis labels narrow the plot: the notice follows.
    chart.leftAxis()->setTitle(chart.leftAxis()->title() + QStringLiteral(" of the whole run measured"));
    chart.leftAxis()->setLeastSpan(1e7);
    QTRY_VERIFY_WITH_TIMEOUT(clear(), kTestWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(gaugeClear(), kTestWaitMs);
}

// The DP 3D result tabs show Back, not the page's New or Start: a reason
// repeated there names the button an operator can press on that tab, and
// Back brings the page whose notice names its own.
void TestDPPages::resultTabsNameTheButtonTheyShow_data()
{
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("tabs");
    QTest::newRow("no sample") << false << L("InfoDPBrakProbekWstecz");
    QTest::newRow("standing still") << true << L("InfoDPBezRuchuWstecz");
}

void TestDPPages::resultTabsNameTheButtonTheyShow()
{
    QFETCH(bool, moved);
    QFETCH(QString, tabs);
    Fixture f(TDPKind::DP3D);
    QVERIFY(f.startShownOnALaptop());
    f.stopAtRest(moved);
    QVERIFY(f.c().notice().error);

    const auto namesAShownButton = [&f](const QLabel& notice) -> QString {
        const QRegularExpressionMatch press = QRegularExpression(QStringLiteral("Press (\\w+)")).match(notice.text());
        if (!press.hasMatch())
            return QStringLiteral("no button named: ") + notice.text();
        for (QPushButton* b : f.page->findChildren<QPushButton*>())
            if (b->isVisible() && QString(b->text()).remove(QLatin1Char('&')) == press.captured(1))
                return QString();
        return press.captured(1) + QStringLiteral(" is not shown: ") + notice.text();
    };
    auto& page = testsupport::child<QLabel>(*f.page, "DP3DNoticeLabel");
    struct Tab {
        const char* notice;
        std::function<void()> open;
    };
    const Tab tabsShown[] = {
        {"DP3DXYNoticeLabel", [&f] { f.c().DP3D3DButtonClick(); }},
        {"DP3DVelocityNoticeLabel", [&f] { f.c().DP3DVelocityTabClick(); }},
    };
    for (const Tab& t : tabsShown) {
        t.open();
        auto& notice = testsupport::child<QLabel>(*f.page, t.notice);
        QTRY_VERIFY2_WITH_TIMEOUT(notice.isVisible(), t.notice, kTestWaitMs);
        const QString why = namesAShownButton(notice);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY(notice.text().startsWith(tabs));
        f.c().DP3DBackButtonClick();
        QTRY_VERIFY_WITH_TIMEOUT(page.isVisible(), kTestWaitMs);
        const QString back = namesAShownButton(page);
        QVERIFY2(back.isEmpty(), qPrintable(back));
    }
}

// Menu is the same button slot before a run, during it and beside its
// result: a click meant for Menu just after Stop does not open the report
// (nothing recorded) or the result's other views, and it leaves the page.
void TestDPPages::menuKeepsItsSlotThroughTheRun_data()
{
    QTest::addColumn<TDPKind>("kind");
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<QSize>("window");
    for (TDPKind k : {TDPKind::DP, TDPKind::DP3D}) {
        const std::string n = k == TDPKind::DP3D ? "DP3D" : "DP";
        QTest::newRow((n + ", nothing recorded, 1366 x 768").c_str()) << k << false << QSize(1366, 740);
        QTest::newRow((n + ", passes, 1280 x 800").c_str()) << k << true << QSize(1280, 770);
        QTest::newRow((n + ", nothing recorded, 1024 x 775").c_str()) << k << false << QSize(1024, 775);
    }
}

void TestDPPages::menuKeepsItsSlotThroughTheRun()
{
    QFETCH(TDPKind, kind);
    QFETCH(bool, recorded);
    QFETCH(QSize, window);
    Fixture f(kind);
    QVERIFY(f.readyAt(window));
    const QString prefix = f.namePrefix(kind);
    // The centre of the Menu button on screen, in the window's coordinates.
    auto menuAt = [&]() -> QPoint {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (const char* name : {"MenuButton", "MenuReportButton"}) {
            auto* b = f.page->findChild<QPushButton*>(prefix + QLatin1String(name));
            if (b && b->isVisible())
                return b->mapTo(f.form.get(), b->rect().center());
        }
        return QPoint(-1, -1);  // none shown
    };
    const QPoint idle = menuAt();
    QVERIFY(idle != QPoint(-1, -1));
    f.c().DPStartButtonClick();
    QVERIFY(f.c().running());
    QTRY_COMPARE_WITH_TIMEOUT(menuAt(), idle, kTestWaitMs);
    if (recorded) {
        IContinuousCaptureView& v = f.c();
        TDPRecordingPlan p = plan();
        for (double x : testsupport::makeDPRecording(p))
            v.AddPoint(x / 1000.0);
    }
    f.c().DPStartButtonClick();  // Stop
    QVERIFY(!f.c().running());
    QTRY_VERIFY_WITH_TIMEOUT(f.c().isShown(TDPControl::PreviewPanel), kTestWaitMs);
    QCOMPARE(f.c().isEnabled(TDPControl::ReportButton), recorded);
    QTRY_COMPARE_WITH_TIMEOUT(menuAt(), idle, kTestWaitMs);
    // What a click there meets is that Menu button, and it leaves the page.
    auto* there = qobject_cast<QPushButton*>(f.form->childAt(idle));
    QVERIFY(there);
    QCOMPARE(there->objectName(), prefix + QStringLiteral("MenuReportButton"));
    f.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
    QTest::mouseClick(there, Qt::LeftButton);
    QCOMPARE(f.menus, 1);
}

// The live distance is the large reading of the other pages (yellow on
// black filling its box), and it follows the machine during a run.
void TestDPPages::liveDistanceIsTheLargeReading_data()
{
    QTest::addColumn<TDPKind>("kind");
    QTest::newRow("DP") << TDPKind::DP;
    QTest::newRow("DP3D") << TDPKind::DP3D;
}

void TestDPPages::liveDistanceIsTheLargeReading()
{
    QFETCH(TDPKind, kind);
    Fixture f(kind);
    QVERIFY(f.startShownOnALaptop());
    QVERIFY(f.c().running());
    TMeasuredValue w;
    w.strona = kind == TDPKind::DP3D ? TPage::DP3D : TPage::DP;
    w.Wartosc_Real = 42.125;
    f.c().WyswietlanieWartoscPomiarowa(w);
    const QString prefix = f.namePrefix(kind);
    auto& d = testsupport::child<TDisplay>(*f.page, qPrintable(prefix + QStringLiteral("DistanceDisplay")));
    QCOMPARE(d.Value(), 42.125);
    const QImage obraz = d.grab().toImage();
    QCOMPARE(obraz.pixelColor(2, 2), QColor(Qt::black));
    int zolte = 0;
    for (int y = 0; y < obraz.height(); ++y)
        for (int x = 0; x < obraz.width(); ++x) {
            const QColor k = obraz.pixelColor(x, y);
            zolte += k.red() > 200 && k.green() > 200 && k.blue() < 80;
        }
    // Figures of at least half the box's height.
    QVERIFY2(d.LastFontSize() * 2 >= d.height(), qPrintable(QString::number(d.LastFontSize())));
    QVERIFY(zolte > 100);
    f.c().DPStartButtonClick();  // Stop
}

// The start and end points show to the display's decimals; passing through
// an edit without a change keeps the point as it was, also after a change of
// decimals, and a changed point is taken as shown.
void TestDPPages::pointsPassedThroughKeepTheirValue_data()
{
    QTest::addColumn<TDPKind>("kind");
    QTest::newRow("DP") << TDPKind::DP;
    QTest::newRow("DP3D") << TDPKind::DP3D;
}

void TestDPPages::speedGaugeAndLabelReadTheSame_data()
{
    QTest::addColumn<TDPKind>("kind");
    QTest::newRow("DP") << TDPKind::DP;
    QTest::newRow("DP3D") << TDPKind::DP3D;
}

void TestDPPages::pointsPassedThroughKeepTheirValue()
{
    QFETCH(TDPKind, kind);
    Fixture f(kind);
    f.c().DPBitBtnClick();
    const double start = 12.3456789;
    const double end = 300.0 / 7.0;
    f.c().ShowPathPoints(start, end);
    auto& first = testsupport::child<TOldRealSpinEdit>(*f.page, qPrintable(Fixture::namePrefix(kind) + QStringLiteral("FirstPointOldRealSpinEdit")));
    auto& last = testsupport::child<TOldRealSpinEdit>(*f.page, qPrintable(Fixture::namePrefix(kind) + QStringLiteral("LastPointOldRealSpinEdit")));
    QVERIFY2(first.text() != QString::number(start, 'f', 7), qPrintable(first.text()));
    for (int krok = 0; krok < 2; ++krok) {
        Q_EMIT first.Exit();
        Q_EMIT last.Exit();
        QVERIFY2(f.c().config().Axis1().StartPoint == start,
                 qPrintable(QString::number(f.c().config().Axis1().StartPoint, 'g', 17)));
        QVERIFY2(f.c().config().Axis1().EndPoint == end,
                 qPrintable(QString::number(f.c().config().Axis1().EndPoint, 'g', 17)));
        f.c().DPDisplayDigitsStep(false);
    }
    first.SetValue(5.0);
    Q_EMIT first.Exit();
    QCOMPARE(f.c().config().Axis1().StartPoint, 5.0);
    QVERIFY(f.c().config().Axis1().EndPoint == end);
}

void TestDPPages::speedGaugeAndLabelReadTheSame()
{
    QFETCH(TDPKind, kind);
    Fixture f(kind);
    QVERIFY(f.readyAt(QSize(1280, 800)));
    const QString prefix = f.namePrefix(kind);
    auto& gauge = testsupport::child<TSpeedGauge>(*f.page, qPrintable(prefix + QStringLiteral("VelocityGaugeSeries")));
    auto* label = f.page->findChild<QLabel*>(prefix + QStringLiteral("VelocityLabel"));
    QCOMPARE(label != nullptr, kind == TDPKind::DP);
    TMeasuredValue w;
    w.strona = kind == TDPKind::DP3D ? TPage::DP3D : TPage::DP;
    const double metresPerMmMin = 1.0 / DystToDystUnit(_mm_min, 1.0);
    auto feed = [&](double mmMin) {
        w.DPDistanceValue = w.DPOldDistanceValue + mmMin * metresPerMmMin;
        f.c().WyswietlanieWartoscPomiarowa(w);
    };
    auto agree = [&](const QString& text) {
        QCOMPARE(gauge.readingText(), text);
        if (label)
            QCOMPARE(label->text(), text);
    };

    // The axis already moves when Start is pressed: the gauge opens on the
    // speed the label shows, not on an old one.
    feed(1500.0);
    QVERIFY(gauge.isHidden());
    f.c().DPStartButtonClick();
    QVERIFY(f.c().running());
    QVERIFY(!gauge.isHidden());
    agree(QStringLiteral("1500 mm/min"));

    struct {
        double mmMin;
        const char* text;
        double needle;
    } cases[] = {{1234.4, "1234 mm/min", 1234.4},
                 {2999.6, "3000 mm/min", 2999.6},
                 // Past the scale's end the needle stops there and the number
                 // still tells the speed; the reading itself stops at 3100.
                 {3050.0, "3050 mm/min", 3000.0},
                 {5000.0, "3100 mm/min", 3000.0},
                 {0.0, "0 mm/min", 0.0}};
    for (const auto& c : cases) {
        feed(c.mmMin);
        agree(QString::fromLatin1(c.text));
        QCOMPARE(gauge.value(), c.needle);
    }
    f.c().DPStartButtonClick();  // Stop
    QVERIFY(gauge.isHidden());
}

void TestDPPages::millimetresLastWhileThePageIsShown_data()
{
    QTest::addColumn<TDPKind>("kind");
    QTest::newRow("DP") << TDPKind::DP;
    QTest::newRow("DP3D") << TDPKind::DP3D;
}

// The page measures in millimetres; the unit the operator chose comes back
// with the next page, and is what the settings keep.
void TestDPPages::millimetresLastWhileThePageIsShown()
{
    QFETCH(TDPKind, kind);
    Fixture f(kind);
    QVERIFY(f.page);
    Dystans_Unit.store(_inch);
    f.c().DPBitBtnClick();
    QCOMPARE(Dystans_Unit.load(), _mm);
    f.c().DPBitBtnClick();
    QCOMPARE(Dystans_Unit.load(), _mm);
    f.form->ChangeMeasurementPage(TPage::Menu);
    QCOMPARE(Dystans_Unit.load(), _inch);
}

#include "test_dppages.moc"
