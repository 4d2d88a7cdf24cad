// Page 17, the circular test, in a main window: the menu-page button, a run
// recorded through the capture step's store and stopped, both circles on the
// polar chart with the ISO 230 table, the Menu button's question before its
// stop frames, the saved-check answered Yes returning the save's result,
// .dt13 save and reopen, a damaged file, the export and the report's content.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/continuous/dccontroller.h"
#include "app/pages/continuous/dcpage.h"
#include "app/pages/shell/menupage.h"
#include "app/reports/reportform.h"
#include "app/reports/reportvalues.h"
#include "app/pages/shell/menuview.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/textformat.h"
#include "core/units.h"
#include "link/capture_other.h"
#include "link/headstate.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "measure/dynamic/dcspliter.h"
#include "platform/chart/chart.h"
#include "platform/chart/chartgroups.h"
#include "platform/chart/polarchart.h"
#include "platform/chart/segmentbox.h"
#include "platform/report/reportpaint.h"
#include "tests/support/waits.h"
#include "ui/controls/display.h"
#include "ui/controls/realspinedit.h"
#include "tests/support/cutrun.h"
#include "tests/support/reportpdf.h"
#include "tests/support/dcrecording.h"
#include "tests/support/formfixture.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/paintrecorder.h"
#include "tests/support/pdfpicture.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <cmath>
#include <memory>

using namespace zyl;

namespace {

struct TFrame {
    int cel, rozkaz, h, l;
    bool operator==(const TFrame&) const = default;
};

struct Fixture : testsupport::TFormFixture {
    TDCPage* page = nullptr;
    QList<TMsgAnswer> odpowiedzi; // answers in order; then Yes
    QList<TFrame> ramki;
    bool mayLeave = true;
    int leaveAsked = 0;
    int menu = 0;

    Fixture()
    {
        globals.set(Is_System, false);
        globals.keepThrough(decimalSeparator, setDecimalSeparator);
        setDecimalSeparator(QLatin1Char('.'));
        msg.answer = [this](const TScriptedMessenger::Asked&) {
            return odpowiedzi.isEmpty() ? TMsgAnswer::Yes : odpowiedzi.takeFirst();
        };
        TMainFormHooks h = testsupport::quietHooks();
        h.sendFrame = [this](int c, int r, int dh, int dl) {
            ramki << TFrame{c, r, dh, dl};
            return true;
        };
        openForm(h);
        page = form->pageOf<TDCPage>();
        form->Pliki().setMachineData([](TDane_Maszyna&) {});
        TDCPageHooks ph;
        ph.pause = [](int) {};
        ph.menu = [this] { ++menu; };
        ph.mayLeave = [this] {
            ++leaveAsked;
            return mayLeave;
        };
        testsupport::quietMeasurementHooks(ph);
        page->setHooks(ph);
    }
    ~Fixture()
    {
        closeForm();
        headState().Read_Flaga = 0;
    }
    TDCController& c() const { return page->controller(); }

    // A recording as the capture step's store receives it.
    void record(const std::vector<TDoublePoint>& xy)
    {
        c().ClearDCData();
        for (const TDoublePoint& p : xy) {
            c().DCData().XYRawData.Add(p);
            c().DCData().DPRawData.Add(0.001);
        }
    }
    QString cell(int r, int k) const
    {
        auto& g = testsupport::child<QTableWidget>(*page, "DCParametersStringGrid");
        return g.item(r, k) ? g.item(r, k)->text() : QString();
    }
};

} // namespace

class TestDCPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }
    void init() { QLocale::setDefault(QLocale::c()); }

    void axisMinimumAndTableTexts();
    void tableTakesBothRunsAboutOneCentre();
    void menuButtonOpensThePageAndARunShowsBothCircles();
    void startRefusesACircleWithoutARadius();
    void runCutByTheStatusCheckEndsAsAStop();
    void shortRecordingShowsCaptionsOnly();
    void menuButtonAsksBeforeItsStopFrames();
    void savedCheckYesReturnsTheSavesResult();
    void fileSaveOpenExportAndDamagedFile();
    void reportGetsTheChartAndTheTable();
    void reportDrawsThePolarChartOnPaper();
    void tabHeadersFollowTheServicePageBox_data();
    void tabHeadersFollowTheServicePageBox();
    void aRunSaysWhatItWaitsForAndAStopWithoutMotionSaysSo_data();
    void aRunSaysWhatItWaitsForAndAStopWithoutMotionSaysSo();
    void aRunWithoutACircleSaysWhy();
    void aRunOnTheSimulatorSaysItRecordsNothing();
    void chartIsTheRecordingsChart();
    void velocityKeepsItsSign_data();
    void velocityKeepsItsSign();
    void liveReadingIsLargeAndMessagesReadWhole_data();
    void liveReadingIsLargeAndMessagesReadWhole();
    void ringValuesStandClearOfTheArrows_data();
    void ringValuesStandClearOfTheArrows();
};

void TestDCPage::axisMinimumAndTableTexts()
{
    const struct {
        double scale, minimum;
    } cases[] = {{0.0, -0.05}, {0.01, -0.05}, {0.05, -0.05}, {3.2, -3.2}, {std::nan(""), -0.05}};
    for (const auto& k : cases)
        QCOMPARE(DCAxisMinimum(k.scale), k.minimum);

    // Values of a known pair of circles, "%.3f", in their rows.
    TDCSpliter sp;
    testsupport::TDCRecordingPlan plan;
    plan.lobeAmp = 1.25;
    plan.radialMove = 0;
    plan.noise = 0.0;
    sp.Init(testsupport::makeDCRecording(plan), TDCConfig{});
    QVERIFY(sp.HasBothCircles());
    const TDCResultView r = DCResultOf(sp);
    QVERIFY(r.values);
    QCOMPARE(r.captions.size(), 12);
    QCOMPARE(r.texts.size(), 12);
    const TCircularityStandardISO230 iso(sp.ForwardResultList(), sp.BackwardResultList());
    QCOMPARE(r.texts[2], QString::asprintf("%.3f", iso.GForward()));
    QCOMPARE(r.texts[4], QString::asprintf("%.3f", iso.GBidirectional()));
    QCOMPARE(r.texts[7], QString::asprintf("%.3f", iso.FMinForward()));
    QCOMPARE(r.texts[10], QString::asprintf("%.3f", iso.FMaxBackward()));
    QCOMPARE(r.texts[11], QString::asprintf("%.3f", iso.D()));
    QVERIFY(std::abs(r.texts[2].toDouble() - 2.5) < 0.01);
    QVERIFY(r.texts[0].endsWith(QStringLiteral("[") + QChar(0x00B5) + QStringLiteral("m]")));
    // The same figures in the program's separator when it is ','.
    setDecimalSeparator(QLatin1Char(','));
    const TDCResultView comma = DCResultOf(sp);
    for (int row : {2, 4, 7, 10, 11})
        QCOMPARE(comma.texts[row], QString(r.texts[row]).replace(QLatin1Char('.'), QLatin1Char(',')));
    setDecimalSeparator(QLatin1Char('.'));
    QCOMPARE(r.captions[2], L("InfoWPrzod") + QStringLiteral(" G"));
    QCOMPARE(r.captions[11], L("InfoDwukier") + QStringLiteral(" D"));
    QVERIFY(r.texts[5].isEmpty() && r.texts[6].isEmpty());
    QCOMPARE(r.axisMinimum, -sp.Scale());
}

void TestDCPage::tableTakesBothRunsAboutOneCentre()
{
    // Each run is round about its own centre; the backward one is shifted
    // and smaller. G of each run stays 0, G of both runs and D show how far
    // the two paths lie apart, also off the origin of the readings.
    const struct {
        double cx, dx, dr, both;
    } cases[] = {{0.0, 1.0, -1.0, 2.0}, {0.0, 0.0, -1.0, 1.0}, {150.0, 0.0, 2.0, 2.0}};
    for (const auto& k : cases) {
        testsupport::TDCRecordingPlan plan;
        plan.radius = 1000.0;
        plan.radialDistance = 2830.0;
        plan.noise = 0.0;
        plan.centreX = k.cx;
        plan.backwardShiftX = k.dx;
        plan.backwardRadiusChange = k.dr;
        TDCSpliter sp;
        sp.Init(testsupport::makeDCRecording(plan), TDCConfig{});
        QVERIFY(sp.HasBothCircles());
        const TDCResultView r = DCResultOf(sp);
        QVERIFY(r.values);
        QCOMPARE(r.texts[2], QStringLiteral("0.000"));
        QCOMPARE(r.texts[3], QStringLiteral("0.000"));
        QVERIFY2(std::abs(r.texts[4].toDouble() - k.both) < 0.01, qPrintable(r.texts[4]));
        QCOMPARE(r.texts[11], r.texts[4]);
    }
}

// The radius edit holds no negative value (it stops at 0): Start refuses
// a radius of 0 with the program dialog's message, before it asks about an
// unsaved recording and before any frame goes to the head. The radius is
// taken at the edit's one decimal, as the edit shows it: what reads "0.0"
// is refused, and a run uses the radius shown.
void TestDCPage::startRefusesACircleWithoutARadius()
{
    const struct {
        const char* wpisany;
        bool startuje;
        double uzyty;  // the radius the run uses
    } cases[] = {{"0.0", false, 0.0},  {"-25.0", false, 0.0}, {"0.0004", false, 0.0}, {"0.04", false, 0.0},
                 {"0.049", false, 0.0}, {"0.06", true, 0.1},  {"0.1", true, 0.1},     {"50.0", true, 50.0},
                 {"25.04", true, 25.0}};
    for (const auto& k : cases) {
        Fixture fx;
        headState().Read_Flaga = FlagHeadOk | FlagHeadOn;
        fx.globals.set(Is_System, true);
        fx.form->pageOf<TMenuPage>()->Kliknij(TMenuKlawisz::DC);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::DC);
        fx.record(testsupport::makeDCRecording({}));  // unsaved
        fx.form->Is_Zapisane = false;
        testsupport::child<TOldRealSpinEdit>(*fx.page, "DCRadiusOldRealSpinEdit").setText(QString::fromLatin1(k.wpisany));
        fx.ramki.clear();
        fx.msg.asked.clear();
        fx.odpowiedzi = {TMsgAnswer::No};  // the recording may go unsaved
        testsupport::child<QPushButton>(*fx.page, "DCStartButton").click();

        QCOMPARE(Is_Pomiar_Start.load(), k.startuje);
        QCOMPARE(fx.ramki.contains(TFrame{176, 176, 100, 1}), k.startuje);
        QVERIFY2(!fx.msg.asked.isEmpty(), k.wpisany);
        if (k.startuje) {
            QCOMPARE(fx.msg.asked[0].text, L("InfoPomNieZap"));
            fx.c().DCStop();
            QCOMPARE(fx.c().DCConfig().Radius, k.uzyty);
            // Back on the measurement sheet the edit shows the radius used.
            QCOMPARE(testsupport::child<TOldRealSpinEdit>(*fx.page, "DCRadiusOldRealSpinEdit").Value(), k.uzyty);
            continue;
        }
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.msg.asked[0].kind, TMsgKind::Error);
        QCOMPARE(fx.msg.asked[0].text, L("DCRadiusErr"));
        QVERIFY(fx.c().IsDCDataOK());  // the recording is still there
        QCOMPARE(fx.c().text(TDCControl::StartButton), L("InfoStartBut"));
    }
}

// A run the status check ended (signal, head) while the page still shows
// Stop: whatever meets it first (the check's own report to the page, Stop,
// the page's restart when the head is back) ends it as a stop: the head
// leaves high-rate sampling, the recording is analysed and kept, nothing is
// asked and no new run starts over it.
void TestDCPage::runCutByTheStatusCheckEndsAsAStop()
{
    for (testsupport::TCutRunEnd konc : testsupport::kCutRunEnds) {
        Fixture fx;
        headState().Read_Flaga = FlagHeadOk | FlagHeadOn;
        fx.globals.set(Is_System, true);
        fx.form->pageOf<TMenuPage>()->Kliknij(TMenuKlawisz::DC);
        testsupport::child<TOldRealSpinEdit>(*fx.page, "DCRadiusOldRealSpinEdit").setText(QStringLiteral("50.0"));
        fx.c().DCStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        QVERIFY(!fx.c().isShown(TDCControl::ClearButton));
        fx.record(testsupport::makeDCRecording({}));
        const int n = fx.c().DCData().DPRawData.Count();
        Is_Pomiar_Start.store(false);  // the status check's stop
        fx.ramki.clear();
        fx.msg.asked.clear();
        testsupport::meetCutRun(*fx.page, konc, [&] { fx.c().DCStartButtonClick(); });
        QVERIFY(fx.msg.asked.isEmpty());
        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(fx.ramki.contains(TFrame{176, 177, 0, 0}));
        QVERIFY(!fx.ramki.contains(TFrame{176, 176, 100, 1}));
        QVERIFY(!fx.c().ringTurning());
        QCOMPARE(fx.c().text(TDCControl::StartButton), L("InfoStartBut"));
        QVERIFY(fx.c().isShown(TDCControl::ClearButton));
        QCOMPARE(fx.c().sheet(), 1);
        QVERIFY(fx.c().result().values);
        QCOMPARE(fx.c().DCData().DPRawData.Count(), n);
        // Over: a later report leaves the result alone.
        fx.ramki.clear();
        static_cast<TPage*>(fx.page)->PokazKomunikatGlowicy(_brakbledu);
        QVERIFY(fx.ramki.isEmpty());
        QCOMPARE(fx.c().sheet(), 1);
    }
}

void TestDCPage::menuButtonOpensThePageAndARunShowsBothCircles()
{
    Fixture fx;
    headState().Read_Flaga = FlagHeadOk | FlagHeadOn;
    fx.globals.set(Is_System, true);
    const int uzycia = ProgramSettings().Statystyki.DC;
    auto* menu = fx.form->pageOf<TMenuPage>();
    QVERIFY(menu);
    menu->Kliknij(TMenuKlawisz::DC);
    QCOMPARE(activePageMeasurementIndex.load(), TPage::DC);
    QCOMPARE(ProgramSettings().Statystyki.DC, uzycia + 1);
    QVERIFY(fx.ramki.contains(TFrame{213, 34, 200, 20}));
    QVERIFY(fx.c().isShown(TDCControl::StartButton));
    QVERIFY(!Is_Pomiar_Start.load());

    testsupport::child<TOldRealSpinEdit>(*fx.page, "DCRadiusOldRealSpinEdit").setText(QStringLiteral("50.0"));
    fx.ramki.clear();
    testsupport::child<QPushButton>(*fx.page, "DCStartButton").click();
    QVERIFY(Is_Pomiar_Start.load());
    QVERIFY(fx.ramki.contains(TFrame{176, 176, 100, 1}));
    QVERIFY(fx.c().ringTurning());
    QCOMPARE(fx.c().text(TDCControl::StartButton), L("InfoStopBut"));
    QVERIFY(!fx.form->Is_Zapisane);

    // The capture step fills the record and ends the run by its standstill rule.
    std::shared_ptr<ICaptureStep> krok = captureStep(TPage::DC);
    QCOMPARE(krok, fx.c().CaptureStep());
    fx.record(testsupport::makeDCRecording({}));
    fx.ramki.clear();
    fx.c().DCStop();
    QVERIFY(!Is_Pomiar_Start.load());
    QVERIFY(!fx.c().ringTurning());
    QVERIFY(fx.ramki.contains(TFrame{176, 177, 0, 0}));
    QCOMPARE(fx.c().sheet(), 1);
    QCOMPARE(testsupport::child<QTabWidget>(*fx.page, "DCPageControl").currentIndex(), 1);
    QCOMPARE(fx.c().DCConfig().Radius, 50.0);

    const TDCResultView& r = fx.c().result();
    QVERIFY(r.values);
    QVERIFY(r.forward.size() > 2900 && r.backward.size() > 2900);
    auto& chart = testsupport::child<TPolarChart>(*fx.page, "DCResultChart");
    QCOMPARE(chart.series(0)->count(), int(r.forward.size()));
    QCOMPARE(chart.series(2)->count(), int(r.backward.size()));
    QVERIFY(!chart.series(1)->active() && !chart.series(3)->active());
    QCOMPARE(chart.series(4)->count(), 3601);
    QVERIFY(chart.series(4)->closed() && !chart.series(0)->closed());
    QCOMPARE(chart.radialMinimum(), r.axisMinimum);
    for (int row = 2; row <= 11; ++row) {
        if (row == 5 || row == 6)
            continue;
        bool ok = false;
        fx.cell(row, 1).toDouble(&ok);
        QVERIFY2(ok, qPrintable(fx.cell(row, 1)));
    }
    QVERIFY(fx.form->windowTitle().endsWith(QStringLiteral(" - untitled")));
    // The configuration's Apply reloads the language: the page keeps its name.
    const QString title = fx.form->windowTitle();
    fx.form->MainWczytajJezyk();
    QCOMPARE(fx.form->windowTitle(), title);
}

void TestDCPage::shortRecordingShowsCaptionsOnly()
{
    Fixture fx;
    fx.c().DCBitBtnClick();
    auto rec = testsupport::makeDCRecording({});
    rec.resize(500);
    fx.record(rec);
    fx.c().DCStop();
    QCOMPARE(fx.c().sheet(), 1);
    QVERIFY(!fx.c().result().values);
    QCOMPARE(fx.cell(2, 0), L("InfoWPrzod") + QStringLiteral(" G"));
    for (int row = 1; row < 12; ++row)
        QVERIFY(fx.cell(row, 1).isEmpty());
    auto& chart = testsupport::child<TPolarChart>(*fx.page, "DCResultChart");
    QCOMPARE(chart.series(0)->count(), 0);
    QCOMPARE(chart.radialMinimum(), -0.05);
    // Nothing on screen is not a number.
    QVERIFY(std::isfinite(chart.radialMaximum()));
}

void TestDCPage::menuButtonAsksBeforeItsStopFrames()
{
    Fixture fx;
    fx.c().DCBitBtnClick();
    fx.record(testsupport::makeDCRecording({}));
    fx.c().pageRun().begin();  // a run taking samples
    fx.ramki.clear();

    // "No": nothing is sent, the run goes on.
    fx.mayLeave = false;
    testsupport::child<QPushButton>(*fx.page, "DCMenuButton").click();
    QCOMPARE(fx.leaveAsked, 1);
    QVERIFY(fx.ramki.isEmpty());
    QVERIFY(Is_Pomiar_Start.load());
    QCOMPARE(fx.menu, 0);

    // "Yes", then the unsaved recording: Cancel keeps it on the page, stopped.
    fx.mayLeave = true;
    fx.form->Is_Zapisane = false;
    fx.odpowiedzi = {TMsgAnswer::Cancel};
    fx.c().DCMenuButtonClick();
    QCOMPARE(fx.ramki.value(0), (TFrame{213, 34, 20, int(Usrednianie3D.load())}));
    QCOMPARE(fx.ramki.value(1), (TFrame{176, 177, 0, 0}));
    QVERIFY(!Is_Pomiar_Start.load());
    QCOMPARE(fx.menu, 0);
    QVERIFY(fx.c().IsDCDataOK());
    QCOMPARE(fx.c().sheet(), 1);

    // No: the data go and the menu page comes.
    fx.odpowiedzi = {TMsgAnswer::No};
    fx.c().DCMenuButtonClick();
    QCOMPARE(fx.menu, 1);
    QVERIFY(!fx.c().IsDCDataOK());
}

void TestDCPage::savedCheckYesReturnsTheSavesResult()
{
    QTemporaryDir dir;
    Fixture fx;
    fx.c().DCBitBtnClick();
    fx.record(testsupport::makeDCRecording({}));
    fx.form->Is_Zapisane = false;

    // Yes, then the save dialog cancelled: nothing saved, nothing dropped.
    fx.dialogi.path.clear();
    fx.odpowiedzi = {TMsgAnswer::Yes};
    QVERIFY(!fx.page->SavedCheck());
    QVERIFY(fx.c().IsDCDataOK());
    // "New" with Cancel leaves everything as it is.
    fx.odpowiedzi = {TMsgAnswer::Cancel};
    fx.c().DCNewMeasurementButtonClick();
    QVERIFY(fx.c().IsDCDataOK());
    QCOMPARE(fx.msg.asked.last().text, L("InfoPomNieZap"));

    // Yes with a file: written, true.
    fx.dialogi.path = dir.filePath(QStringLiteral("circle.dt13"));
    fx.odpowiedzi = {TMsgAnswer::Yes};
    QVERIFY(fx.page->SavedCheck());
    QVERIFY(QFile::exists(fx.dialogi.path));
    QVERIFY(fx.form->Is_Zapisane);
    // Saved: no question any more.
    const int asked = fx.msg.asked.size();
    QVERIFY(fx.page->SavedCheck());
    QCOMPARE(fx.msg.asked.size(), asked);
}

void TestDCPage::fileSaveOpenExportAndDamagedFile()
{
    QTemporaryDir dir;
    Fixture fx;
    fx.c().DCBitBtnClick();
    testsupport::TDCRecordingPlan plan;
    plan.lobeAmp = 3.0;
    fx.record(testsupport::makeDCRecording(plan));
    fx.c().setRadius(50.0);
    fx.c().DCConfig().Radius = 50.0;
    fx.c().DCStop();
    const QStringList before = [&] {
        QStringList t;
        for (int r = 0; r < 12; ++r)
            t << fx.cell(r, 1);
        return t;
    }();
    QVERIFY(fx.c().result().values);

    const QString path = dir.filePath(QStringLiteral("run.dt13"));
    QVERIFY(fx.page->SaveDataFile(path));
    const TDP3DRawData saved = fx.c().DCData();

    // Another page's data on screen, then the file opened again.
    fx.c().DCBitBtnClick();
    QVERIFY(!fx.c().IsDCDataOK());
    QVERIFY(fx.page->OdczytDanych(path, false));
    QVERIFY(fx.c().DCData() == saved);
    QCOMPARE(fx.c().DCConfig().Radius, 50.0);
    QCOMPARE(fx.c().sheet(), 1);
    for (int r = 0; r < 12; ++r)
        QCOMPARE(fx.cell(r, 1), before[r]);
    QVERIFY(fx.form->Is_Zapisane);

    // A damaged file: an error, and what is on screen stays.
    const QString bad = dir.filePath(QStringLiteral("bad.dt13"));
    {
        QFile f(path), g(bad);
        QVERIFY(f.open(QIODevice::ReadOnly) && g.open(QIODevice::WriteOnly));
        g.write(f.readAll().left(300));
    }
    const int asked = fx.msg.asked.size();
    QVERIFY(!fx.page->OdczytDanych(bad, false));
    QCOMPARE(fx.msg.asked.size(), asked + 1);
    QCOMPARE(fx.msg.asked.last().text, L("ErrBladOdczPlikDane") + u'\n' + QDir::toNativeSeparators(bad)
                                           + QStringLiteral(": the file does not end as a measurement file does"));
    QVERIFY(fx.c().DCData() == saved);
    QVERIFY(!fx.page->OdczytDanych(path, true)); // never added to

    // The export: one X;Y line per transverse point.
    const QString txt = dir.filePath(QStringLiteral("run.txt"));
    QVERIFY(fx.page->ExportData(txt));
    QFile f(txt);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QCOMPARE(lines.size() - (lines.last().isEmpty() ? 1 : 0), saved.XYRawData.Count());
    QVERIFY(lines[0].contains(';'));
    QCOMPARE(fx.page->FileKind(), &FileKinds::DC);
    QCOMPARE(fx.page->RecentList(), &fx.form->Lista_Pliki_DC);
}

void TestDCPage::reportGetsTheChartAndTheTable()
{
    Fixture fx;
    fx.c().DCBitBtnClick();
    fx.record(testsupport::makeDCRecording({}));
    fx.c().DCStop();
    fx.globals.set(SciezkaDoLogo, QString());
    TReportForm holder;
    InstallReportValueHandlers(holder);
    int calls = 0;
    TReportDocument doc;
    holder.previewRunner = [&](const TReportDocument& d, QWidget*) {
        ++calls;
        doc = d;
        return true;
    };
    int printed = 0;
    holder.printDialog = [&](QPrinter&, QWidget*) {
        ++printed;
        return false; // cancelled: nothing comes out, nothing is wrong
    };
    testsupport::child<QPushButton>(*fx.page, "DCViewReportButton").click();
    QCOMPARE(calls, 1);
    // The one-page report with the table's captions and values.
    QCOMPARE(doc.pageCount(), 1);
    const QStringList texts = doc.texts(0);
    const QString all = texts.join(QLatin1Char('\n'));
    QVERIFY2(all.contains(fx.cell(2, 1)), qPrintable(all));
    QVERIFY(all.contains(fx.cell(2, 0)));
    const QList<const TReportItem*> obraz = doc.pages[0].named(QStringLiteral("ChartPicture"));
    QVERIFY(!obraz.isEmpty() && obraz.first()->hasPicture());
    fx.msg.asked.clear();
    fx.page->PrintPage();
    QCOMPARE(printed, 1);
    QCOMPARE(calls, 1);
    QVERIFY(fx.msg.asked.isEmpty());

    // The chart draws its arrows after the series: at the centre, grey text colour.
    auto& chart = testsupport::child<TPolarChart>(*fx.page, "DCResultChart");
    const QImage img = chart.renderImage(QSize(600, 600));
    const QPointF c = chart.centreIn(QRectF(0, 0, 600, 600));
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    const QColor at = img.pixelColor((c + QPointF(20, -20)).toPoint());
    QVERIFY2(std::abs(at.red() - grey.red()) < 40 && std::abs(at.blue() - grey.blue()) < 40,
             qPrintable(at.name()));
}

// The polar chart goes onto paper as lines and text, not as a bitmap: the
// page holds no image of it, and the chart's scale and legend are words where
// the chart's own drawing puts them, square in the middle of its picture.
void TestDCPage::reportDrawsThePolarChartOnPaper()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        QSKIP("pdfimages is not installed");
    Fixture fx;
    fx.c().DCBitBtnClick();
    fx.record(testsupport::makeDCRecording({}));
    fx.c().DCStop();
    fx.globals.set(SciezkaDoLogo, QString());
    const QString pdf = testsupport::reportPdfPath("dc-polar-chart.pdf");
    TReportForm holder;
    InstallReportValueHandlers(holder);
    TReportDocument doc;
    holder.previewRunner = [&](const TReportDocument& d, QWidget*) {
        doc = d;
        return true;
    };
    holder.printDialog = [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    testsupport::child<QPushButton>(*fx.page, "DCViewReportButton").click();
    fx.page->PrintPage();
    // The page's only bitmap is the maker's logo.
    bool ran = false;
    const QSize logo = TReportForm::BuiltInLogo().size();
    QCOMPARE(testsupport::pdfImagesOnPage(pdf, 1, &ran),
             QStringList{QStringLiteral("%1x%2 image").arg(logo.width()).arg(logo.height())});
    QVERIFY(ran);
    QCOMPARE(doc.pageCount(), 1);
    const QList<const TReportItem*> item = doc.pages[0].named(QStringLiteral("ChartPicture"));
    QCOMPARE(item.size(), 1);
    const QRectF rect = item[0]->rect;
    const QSize natural(int(rect.width() * kReportPixelsPerMm), int(rect.height() * kReportPixelsPerMm));
    auto& chart = testsupport::child<TPolarChart>(*fx.page, "DCResultChart");
    const QList<testsupport::PdfWord> alone = testsupport::drawingWords(
        testsupport::reportPdfPath("dc-chart-alone.pdf"), natural, [&](QPainter& p, const QRectF& r) {
            const double side = std::min(r.width(), r.height());
            chart.paintChart(p, QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side));
        });
    QVERIFY2(alone.size() >= 6, qPrintable(QString::number(alone.size())));
    const QStringList missing = testsupport::drawnWordsMissing(testsupport::pdfWords(pdf), 0, rect, natural, alone);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
}

// The service page's box decides, when the page is entered, whether the
// headers of the measurement and the service sheets show; the report sheet
// keeps none and is reached by the end of a run, the service sheet with its
// chart through its header.
void TestDCPage::tabHeadersFollowTheServicePageBox_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("unticked") << false;
    QTest::newRow("ticked") << true;
}

void TestDCPage::tabHeadersFollowTheServicePageBox()
{
    QFETCH(bool, ticked);
    Fixture fx;
    auto& box = testsupport::child<QCheckBox>(*fx.form->page(TPage::Service), "DCShowServiceTabCheckBox");
    QVERIFY(!box.isChecked());
    if (ticked)
        box.click();
    // The DP pages' box is another one.
    QVERIFY(!testsupport::child<QCheckBox>(*fx.form->page(TPage::Service), "DPShowServiceTabCheckBox").isChecked());
    fx.c().DCBitBtnClick();

    auto& pages = testsupport::child<QTabWidget>(*fx.page, "DCPageControl");
    QCOMPARE(pages.currentWidget()->objectName(), QStringLiteral("DCMeasurementTabSheet"));
    QCOMPARE(!pages.tabBar()->isHidden(), ticked);
    if (!ticked)
        return;
    QStringList shown;
    int service = -1;
    for (int i = 0; i < pages.count(); ++i) {
        if (pages.isTabVisible(i))
            shown << pages.widget(i)->objectName();
        if (pages.widget(i)->objectName() == QStringLiteral("DCServiceTabSheet"))
            service = i;
    }
    QCOMPARE(shown, (QStringList{QStringLiteral("DCMeasurementTabSheet"), QStringLiteral("DCServiceTabSheet")}));
    pages.tabBar()->setCurrentIndex(service);
    QCOMPARE(pages.currentWidget()->objectName(), QStringLiteral("DCServiceTabSheet"));
    auto& chart = testsupport::child<TChart>(*fx.page, "DCServiceChart");
    QStringList titles;
    for (TChartSeries* sr : chart.seriesList())
        titles << sr->title();
    QCOMPARE(titles, (QStringList{QStringLiteral("Velocity"), QStringLiteral("split"), QStringLiteral("calc"),
                                  QStringLiteral("view"), QStringLiteral("Threshold")}));

    // A run ends on the report sheet, whose header stays hidden.
    fx.record(testsupport::makeDCRecording({}));
    fx.c().DCStop();
    QCOMPARE(pages.currentWidget()->objectName(), QStringLiteral("DCReportTabSheet"));
    QVERIFY(!pages.isTabVisible(pages.currentIndex()));
    QVERIFY(pages.currentWidget()->isVisibleTo(&pages));
}

// A run started by Start says under the turning ring what it waits for: the
// machine's motion, then its standstill. Stopped before the machine moved,
// the page stays where the run was and says that nothing was recorded (no
// empty polar chart, nothing to save); a run that moved without a circle
// says that no circle was found and keeps its recording; a run with its
// circles ends on its report.
void TestDCPage::aRunSaysWhatItWaitsForAndAStopWithoutMotionSaysSo_data()
{
    QTest::addColumn<bool>("moved");
    QTest::addColumn<bool>("circles");
    QTest::newRow("no motion, Stop") << false << false;
    QTest::newRow("moved without a circle, Stop") << true << false;
    QTest::newRow("circles run, Stop") << true << true;
}

void TestDCPage::aRunSaysWhatItWaitsForAndAStopWithoutMotionSaysSo()
{
    QFETCH(bool, moved);
    QFETCH(bool, circles);
    Fixture fx;
    headState().Read_Flaga = FlagHeadOk | FlagHeadOn;
    fx.globals.set(Is_System, true);
    fx.form->pageOf<TMenuPage>()->Kliknij(TMenuKlawisz::DC);
    QCOMPARE(activePageMeasurementIndex.load(), TPage::DC);
    auto& status = testsupport::child<QLabel>(*fx.page, "DCLaserStatusLabel");
    auto& start = testsupport::child<QPushButton>(*fx.page, "DCStartButton");
    auto& pages = testsupport::child<QTabWidget>(*fx.page, "DCPageControl");
    QVERIFY(!status.isVisibleTo(fx.page));

    start.click();
    QVERIFY(Is_Pomiar_Start.load());
    QVERIFY(fx.c().ringTurning());
    QVERIFY(status.isVisibleTo(fx.page));
    QCOMPARE(status.text(), L("InfoDCCzekaNaRuch"));

    // Samples as the signal thread hands them: the axis still, then moving
    // faster than the capture's motion threshold.
    TMeasuredValue w;
    w.strona = TPage::DC;
    w.DPOldDistanceValue = 0.0;
    w.DPDistanceValue = 0.0;
    fx.c().WyswietlanieWartoscPomiarowa(w);
    QCOMPARE(status.text(), L("InfoDCCzekaNaRuch"));
    if (moved) {
        double krok = 1e-12;
        while (std::abs(DystToDystUnit(_mm_min, krok)) < 10.0 * TContinuousCapture::MotionVelocity)
            krok *= 10.0;
        w.DPDistanceValue = krok;
        fx.c().WyswietlanieWartoscPomiarowa(w);
        QVERIFY(status.isVisibleTo(fx.page));
        QCOMPARE(status.text(), FormatTextV(L("InfoDCRejestracja"), QStringLiteral("5")));
    }
    if (circles) {
        fx.record(testsupport::makeDCRecording({}));
    } else {
        // A machine standing still: the same point over and over.
        fx.record(std::vector<TDoublePoint>(4000, TDoublePoint{50000.0, 0.0}));
    }

    fx.msg.asked.clear();
    start.click();
    QVERIFY(!Is_Pomiar_Start.load());
    QVERIFY(!fx.c().ringTurning());
    if (circles) {
        QCOMPARE(pages.currentWidget()->objectName(), QStringLiteral("DCReportTabSheet"));
        QVERIFY(fx.c().result().values);
        QVERIFY(!status.isVisibleTo(fx.page));
        return;
    }
    QCOMPARE(pages.currentWidget()->objectName(), QStringLiteral("DCMeasurementTabSheet"));
    QCOMPARE(fx.c().sheet(), 0);
    QVERIFY(status.isVisibleTo(fx.page));
    QCOMPARE(start.text(), L("InfoStartBut"));
    // Whatever was recorded stays, says why it shows no circle, and File >
    // Save keeps it; Menu asks before it drops it.
    QCOMPARE(status.text(), DCNoCircleText(moved, fx.c().DCSpliter(), 4000, 4000));
    QVERIFY(status.text().startsWith(moved ? L("InfoDCBrakKol") : FormatTextV(L("InfoDCBrakRuchu"), QStringLiteral("10"))));
    QVERIFY(status.text().endsWith(L("InfoDCNagranieZachowane")));
    QVERIFY(fx.c().IsDCDataOK());
    QAction* zapisz = nullptr;
    for (QAction* a : fx.form->findChildren<QAction*>())
        if (a->objectName() == QLatin1String("ZapiszMenuItem"))
            zapisz = a;
    QVERIFY(zapisz);
    QVERIFY(zapisz->isEnabled());
    fx.odpowiedzi = {TMsgAnswer::Cancel};
    testsupport::child<QPushButton>(*fx.page, "DCMenuButton").click();
    QCOMPARE(fx.msg.asked.size(), 1);
    QCOMPARE(fx.menu, 0);
    QVERIFY(fx.c().IsDCDataOK());
    // The next run waits for the machine again.
    fx.odpowiedzi = {TMsgAnswer::No};
    start.click();
    QCOMPARE(status.text(), L("InfoDCCzekaNaRuch"));
    QVERIFY(!fx.c().IsDCDataOK());
}

// Why a stopped run shows no circle: the machine never moved, too few
// readings of the beam position for the circle search, or no forward and
// backward run.
void TestDCPage::aRunWithoutACircleSaysWhy()
{
    TDCSpliter none;
    none.Init(std::span<const TDoublePoint>{}, TDCConfig{});
    // Nothing came: nothing to keep.
    QCOMPARE(DCNoCircleText(true, none, 0, 0), L("InfoDCBrakProbek"));
    QVERIFY(DCNoCircleText(false, none, 4000, 4000).startsWith(FormatTextV(L("InfoDCBrakRuchu"), QStringLiteral("10"))));
    QVERIFY(DCNoCircleText(true, none, DCLeastTransverseReadings - 1, 4000)
                .startsWith(FormatTextV(L("InfoDCZaKrotki"), QString::number(DCLeastTransverseReadings - 1),
                                        QString::number(DCLeastTransverseReadings))));
    QVERIFY(DCNoCircleText(true, none, DCLeastTransverseReadings, 4000).startsWith(L("InfoDCBrakKol")));
    for (bool moved : {false, true})
        QVERIFY(DCNoCircleText(moved, none, 0, 4000).endsWith(L("InfoDCNagranieZachowane")));
}

// The simulated head sends no transverse samples: the circular test on it
// says so from Start on, while the simulated axis moves, and beside the empty
// result; there is nothing to save.
void TestDCPage::aRunOnTheSimulatorSaysItRecordsNothing()
{
    Fixture fx;
    headState().Read_Flaga = FlagHeadOk | FlagHeadOn;
    fx.globals.set(Is_System, true);
    fx.globals.set(Is_Symulacja, true);
    fx.form->pageOf<TMenuPage>()->Kliknij(TMenuKlawisz::DC);
    auto& status = testsupport::child<QLabel>(*fx.page, "DCLaserStatusLabel");
    auto& start = testsupport::child<QPushButton>(*fx.page, "DCStartButton");
    start.click();
    QVERIFY(Is_Pomiar_Start.load());
    QCOMPARE(status.text(), L("InfoSymulatorBezProbek"));
    TMeasuredValue w;
    w.strona = TPage::DC;
    double krok = 1e-12;
    while (std::abs(DystToDystUnit(_mm_min, krok)) < 10.0 * TContinuousCapture::MotionVelocity)
        krok *= 10.0;
    w.DPDistanceValue = krok;
    fx.c().WyswietlanieWartoscPomiarowa(w);
    QCOMPARE(status.text(), L("InfoSymulatorBezProbek"));

    fx.msg.asked.clear();
    start.click();
    QVERIFY(!Is_Pomiar_Start.load());
    QVERIFY(status.isVisibleTo(fx.page));
    QVERIFY(status.text().startsWith(L("InfoDCBrakProbek")));
    QVERIFY(status.text().endsWith(L("InfoSymulatorNieWysyla")));
    QVERIFY(!fx.c().IsDCDataOK());
    testsupport::child<QPushButton>(*fx.page, "DCMenuButton").click();
    QCOMPARE(fx.msg.asked.size(), 0);
    QCOMPARE(fx.menu, 1);
}

// DCChart is a chart: distance in micrometres on its left axis, three
// series groups named by the page's texts, and the ring turning on it
// while a run is recorded.
void TestDCPage::chartIsTheRecordingsChart()
{
    Fixture fx;
    fx.form->pageOf<TMenuPage>()->Kliknij(TMenuKlawisz::DC);
    auto& chart = testsupport::child<TChart>(*fx.page, "DCChart");
    QCOMPARE(chart.leftAxis()->title(), L("InfoDyst") + QString::fromUtf8(" [\u00B5m]"));
    const QStringList names{L("DCForwardMeasurement"), L("DCBackwardMeasurement"), L("DCAvgMeasurement")};
    auto* groups = chart.findChild<TChartSeriesGroups*>();
    QVERIFY(groups);
    for (int g = 0; g < 3; ++g)
        QCOMPARE(groups->groupName(g), names[g]);
    QCOMPARE(testsupport::child<QWidget>(*fx.page, "DCInProgressSeries").parentWidget(), &chart);
}

// The velocity reads with the sign of the motion; a machine moving back
// starts the recording as one moving forth does.
void TestDCPage::velocityKeepsItsSign_data()
{
    QTest::addColumn<double>("sign");
    QTest::newRow("forth") << 1.0;
    QTest::newRow("back") << -1.0;
}

void TestDCPage::velocityKeepsItsSign()
{
    QFETCH(double, sign);
    Fixture fx;
    headState().Read_Flaga = FlagHeadOk | FlagHeadOn;
    fx.globals.set(Is_System, true);
    fx.form->pageOf<TMenuPage>()->Kliknij(TMenuKlawisz::DC);
    testsupport::child<QPushButton>(*fx.page, "DCStartButton").click();
    auto& status = testsupport::child<QLabel>(*fx.page, "DCLaserStatusLabel");
    QCOMPARE(status.text(), L("InfoDCCzekaNaRuch"));
    double krok = 1e-12;
    while (std::abs(DystToDystUnit(_mm_min, krok)) < 10.0 * TContinuousCapture::MotionVelocity)
        krok *= 10.0;
    TMeasuredValue w;
    w.strona = TPage::DC;
    w.DPOldDistanceValue = 1.0;
    w.DPDistanceValue = 1.0 + sign * krok;
    fx.c().WyswietlanieWartoscPomiarowa(w);
    const double v = testsupport::child<TDisplay>(*fx.page, "DCVelocityDisplay").Value();
    QCOMPARE(v, DystToDystUnit(_mm_min, w.DPDistanceValue - w.DPOldDistanceValue));
    QVERIFY(sign * v > 10.0 * TContinuousCapture::MotionVelocity);
    QCOMPARE(status.text(), FormatTextV(L("InfoDCRejestracja"), QStringLiteral("5")));
    headState().Read_Flaga = 0;
}

// During a recording the distance follows the machine in the large yellow
// on black reading of the other pages, and the run's longest message reads
// whole in the window of a 1280 x 800 or 1366 x 768 screen.
void TestDCPage::liveReadingIsLargeAndMessagesReadWhole_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("1280 x 800") << QSize(1024, 775);
    QTest::newRow("1366 x 768") << QSize(1101, 743);
}

void TestDCPage::liveReadingIsLargeAndMessagesReadWhole()
{
    QFETCH(QSize, window);
    Fixture fx;
    headState().Read_Flaga = FlagHeadOk | FlagHeadOn;
    fx.globals.set(Is_System, true);
    fx.form->resize(window);
    fx.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
    fx.form->pageOf<TMenuPage>()->Kliknij(TMenuKlawisz::DC);
    testsupport::child<QPushButton>(*fx.page, "DCStartButton").click();
    QVERIFY(Is_Pomiar_Start.load());

    TMeasuredValue w;
    w.strona = TPage::DC;
    double krok = 1e-12;
    while (std::abs(DystToDystUnit(_mm_min, krok)) < 10.0 * TContinuousCapture::MotionVelocity)
        krok *= 10.0;
    auto& d = testsupport::child<TDisplay>(*fx.page, "DCDistanceDisplay");
    for (double x : {12.5, 37.25}) {
        w.Wartosc_Real = x;
        w.DPOldDistanceValue = w.DPDistanceValue;
        w.DPDistanceValue += krok;
        fx.c().WyswietlanieWartoscPomiarowa(w);
        QCOMPARE(d.Value(), x);
    }
    const QImage obraz = d.grab().toImage();
    QCOMPARE(obraz.pixelColor(2, 2), QColor(Qt::black));
    int zolte = 0;
    for (int y = 0; y < obraz.height(); ++y)
        for (int x = 0; x < obraz.width(); ++x) {
            const QColor k = obraz.pixelColor(x, y);
            zolte += k.red() > 200 && k.green() > 200 && k.blue() < 80;
        }
    QVERIFY(zolte > 100);
    QVERIFY2(d.LastFontSize() * 2 >= d.height(), qPrintable(QString::number(d.LastFontSize())));

    // A recording without a circle: the longest message of the run.
    fx.record(std::vector<TDoublePoint>(4000, TDoublePoint{50000.0, 0.0}));
    testsupport::child<QPushButton>(*fx.page, "DCStartButton").click();
    auto& status = testsupport::child<QLabel>(*fx.page, "DCLaserStatusLabel");
    QVERIFY(status.text().startsWith(L("InfoDCBrakKol")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QTRY_VERIFY_WITH_TIMEOUT(status.isVisible(), kTestWaitMs);
    if (status.wordWrap())
        QVERIFY2(status.height() >= status.heightForWidth(status.width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(status.height()).arg(status.heightForWidth(status.width()))));
    else
        QVERIFY2(status.width() >= status.sizeHint().width(),
                 qPrintable(QStringLiteral("%1 < %2").arg(status.width()).arg(status.sizeHint().width())));
    headState().Read_Flaga = 0;
}

// Every ring value of the result chart reads whole: none lies under the
// direction arrows drawn from the centre, whatever the circle's range
// puts a ring near the centre, on the screen or on paper.
void TestDCPage::ringValuesStandClearOfTheArrows_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<QSize>("size");
    const QSize sizes[] = {QSize(420, 420), QSize(640, 520), QSize(1047, 582)};
    const double ranges[][2] = {{-6.0, 5.0}, {-5.5, 4.0}, {-12.0, 10.0}, {-0.05, 3.0}, {-2.2, 1.0}, {-1.1, 8.0}};
    for (const QSize& size : sizes)
        for (const auto& r : ranges)
            QTest::addRow("%g..%g um, %dx%d", r[0], r[1], size.width(), size.height()) << r[0] << r[1] << size;
}

void TestDCPage::ringValuesStandClearOfTheArrows()
{
    QFETCH(double, minimum);
    QFETCH(double, amplitude);
    QFETCH(QSize, size);
    Fixture fx;
    auto& chart = testsupport::child<TPolarChart>(*fx.page, "DCResultChart");
    std::vector<TPolarPoint> forward, backward;
    for (int i = 0; i < 3600; ++i) {
        const double a = i / 10.0;
        forward.push_back({a, amplitude * std::sin(a * M_PI / 90.0)});
        backward.push_back({a, 0.8 * amplitude * std::cos(a * M_PI / 60.0)});
    }
    chart.series(0)->setPoints(forward);
    chart.series(2)->setPoints(backward);
    chart.setRadialMinimum(minimum);
    chart.setAutomaticMaximum(true);
    // The arrows in a colour of their own, told apart from the grid.
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    QPalette palette = before;
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(20, 170, 40));
    QApplication::setPalette(palette);
    testsupport::TPaintRecorder rec(size);
    {
        QPainter p(&rec);
        chart.paintChart(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    const QColor arrow(20, 170, 40);
    const QString unit = QString::fromUtf8(" \u00B5m");
    int values = 0, arrowLines = 0;
    for (const testsupport::TPaintedItem& i : rec.items())
        arrowLines += std::get_if<testsupport::TPaintedLine>(&i) && std::get_if<testsupport::TPaintedLine>(&i)->colour == arrow;
    QVERIFY(arrowLines >= 2);
    for (const testsupport::TPaintedText& t : rec.texts()) {
        if (!t.text.endsWith(unit))
            continue;
        ++values;
        // The arrows' pens are 3 pixels wide (more on paper).
        const QRectF box = t.box.adjusted(-2, -2, 2, 2);
        for (const testsupport::TPaintedItem& i : rec.items())
            if (const auto* l = std::get_if<testsupport::TPaintedLine>(&i); l && l->colour == arrow)
                QVERIFY2(!SegmentMeetsRect(l->line, box),
                         qPrintable(QStringLiteral("\"%1\" at (%2, %3) under an arrow")
                                        .arg(t.text)
                                        .arg(t.box.left(), 0, 'f', 0)
                                        .arg(t.box.top(), 0, 'f', 0)));
    }
    QVERIFY2(values >= 2, qPrintable(QString::number(values)));
    const QStringList crossed = testsupport::textsCrossed(rec.items());
    QVERIFY2(crossed.isEmpty(), qPrintable(crossed.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestDCPage)
#include "test_dcpage.moc"
