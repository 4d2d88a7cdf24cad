// The velocity page on the window: a run through the real capture step
// fills the record and the live chart with its running mean, the capture
// ends the run at its limit, the parameters cover the part the chart shows,
// a saved record reads back the same, an unreadable file leaves the record
// alone, and unsaved samples are asked about before they would be lost.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/dynamic/velocitycontroller.h"
#include "app/pages/dynamic/velocitypage.h"
#include "app/pages/dynamic/velocityview.h"
#include "app/reports/reportsource.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/headstate.h"
#include "link/status.h"
#include "measure/dynamic/velocitystats.h"
#include "tests/support/waits.h"
#include "ui/controls/display.h"
#include "tests/support/cutrun.h"
#include "tests/support/formfixture.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"
#include "platform/chart/chart.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QSignalSpy>
#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

#include <cmath>
#include <memory>
#include <vector>

using namespace zyl;

namespace {

struct Fixture : testsupport::TFormFixture {
    TVelocityPage* page = nullptr;
    TMeasurementState s;
    int signalOn = 0, signalOff = 0, menu = 0;

    Fixture()
    {
        ProgramSettings() = TSettingsValues{};
        globals.set(Is_System, true);
        globals.set(Predkosc_Unit, _mm_s);
        globals.set(Typ_Pomiar, _dystans);
        globals.set(activePageMeasurementIndex, TPage::Menu);
        headState().Read_Flaga = FlagHeadOk | FlagSignalOk | FlagHeadOn;
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        openFormRecordingFrames();
        form->Pliki().setMachineData([](TDane_Maszyna&) {});
        page = form->pageOf<TVelocityPage>();
        TVelocityPageHooks p;
        p.signalOn = [this] { ++signalOn; return true; };
        p.signalOff = [this] { ++signalOff; };
        p.menu = [this] { ++menu; };
        testsupport::quietMeasurementHooks(p);
        if (page)
            page->setHooks(p);
    }
    ~Fixture()
    {
        closeForm();
        headState().Read_Flaga = 0;
    }
    TVelocityController& c() { return page->controller(); }
    int count() const { return form->Cykl.Count() ? form->Cykl[0].Punkt.Count() : -1; }

    // A run of these velocities (mm/s) through the capture step; the first
    // one starts the run, as the dispatch hands it over.
    void run(const std::vector<double>& v)
    {
        c().PredkoscPomiarStartButtonClick();
        s.Pomiar_Akcja = _pomiar_reset;
        for (double x : v) {
            s.Wartosc_Real = x;
            c().CaptureStep()->StepTick(s);
        }
    }
};

} // namespace

class TestVelocityPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    // Menu, Start: the head is prepared, each sample is stored and drawn with
    // the running mean (2, 4, 6 mm/s give 2, 3, 4), Stop leads to the browse
    // view with the parameters of the whole record.
    // A run the status check ended (signal, head) while the page still
    // shows Stop: whatever meets it first (the check's own report to the
    // page, Stop, the page's restart when the head is back) ends it as a
    // stop, with its samples and without a question; it never starts a new
    // run over the record.
    void runCutByTheStatusCheckEndsAsAStop()
    {
        for (testsupport::TCutRunEnd konc : testsupport::kCutRunEnds) {
            Fixture fx;
            fx.c().MenuPredkoscBitBtnClick();
            fx.run({2.0, 4.0, 6.0});
            QVERIFY(Is_Pomiar_Start.load());
            Is_Pomiar_Start.store(false);  // the status check's stop
            fx.ramki.clear();
            testsupport::meetCutRun(*fx.page, konc, [&] { fx.c().PredkoscPomiarStartButtonClick(); });
            QVERIFY(fx.msg.asked.isEmpty());
            QVERIFY(!Is_Pomiar_Start.load());
            QVERIFY(fx.c().browsing());
            QCOMPARE(fx.count(), 3);
            QVERIFY(!fx.c().isShown(TVelocityControl::StartButton));
            QVERIFY(fx.c().isShown(TVelocityControl::ChartMenu));
            // Over: a later report or restart leaves the record view alone.
            static_cast<TPage*>(fx.page)->PokazKomunikatGlowicy(_brakbledu);
            QVERIFY(fx.c().browsing());
            // New asks about the unsaved record, then the page is ready to run.
            fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
            fx.c().PredkoscCyklNowyButtonClick();
            QCOMPARE(fx.msg.asked.size(), 1);
            QVERIFY(fx.c().isShown(TVelocityControl::StartButton));
            QCOMPARE(fx.count(), 0);
        }
    }

    void runThroughTheCapture()
    {
        Fixture fx;
        QVERIFY(fx.page);
        if (QAction* a = fx.form->menuItem(QStringLiteral("PredkoscSredniaMenuItem")))
            a->setChecked(true);
        fx.c().MenuPredkoscBitBtnClick();
        QCOMPARE(Typ_Pomiar.load(), _predkosc);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Velocity);
        QVERIFY(fx.c().isShown(TVelocityControl::StartButton));
        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(fx.ramki.contains(QList<int>{176, 52, 0, 1}));
        QVERIFY(fx.ramki.contains(QList<int>{176, 73, 0, 0}));

        QSignalSpy punkty(&fx.c(), &TVelocityController::chartPointAdded);
        fx.run({2.0, 4.0, 6.0});
        // The live chart chooses its own label steps (one label per sample
        // would stall a long run).
        QCOMPARE(fx.page->view().chart()->bottomAxis()->increment(), 0.0);
        QVERIFY(Is_Pomiar_Start.load());
        QVERIFY(!fx.form->Is_Zapisane);
        QCOMPARE(fx.count(), 3);
        QCOMPARE(punkty.size(), 3);
        const double srednie[3] = {2.0, 3.0, 4.0};
        for (int i = 0; i < 3; ++i) {
            const QPointF p = punkty[i][0].toPointF();
            const QPointF m = punkty[i][1].toPointF();
            QCOMPARE(p.x(), double(i + 1));
            QCOMPARE(m.y(), srednie[i]);
        }

        QSignalSpy parametry(&fx.c(), &TVelocityController::parametersShown);
        fx.c().PredkoscPomiarStartButtonClick();  // Stop
        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(fx.c().browsing());
        QVERIFY(fx.signalOff > 0);
        QVERIFY(!parametry.isEmpty());
        const QStringList t = fx.c().parameterTexts();
        QCOMPARE(t.size(), 4);
        QVERIFY2(t[0].contains(PredToStr(_mm_s, 4.0)), qPrintable(t[0]));
        // distance (2 + 6 + 2 x 4) / 50 = 0.32 mm; acceleration (6 - 2) / (2 / 25) = 50 mm/s^2
        QVERIFY2(t[2].contains(QStringLiteral("0.320 mm")), qPrintable(t[2]));
        QVERIFY2(t[3].contains(QStringLiteral("50.000 mm/s^2")), qPrintable(t[3]));
    }

    // The capture stops the run at its limit and says so.
    void captureEndsTheRunAtItsLimit()
    {
        Fixture fx;
        fx.c().MenuPredkoscBitBtnClick();
        fx.run(std::vector<double>(TVelocityCapture::MaxSampleCount + 5, 1.0));
        QCOMPARE(fx.count(), TVelocityCapture::MaxSampleCount);
        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(fx.c().browsing());
        QVERIFY(!fx.msg.asked.isEmpty());
    }

    // In time mode the axis from 0.1 s to 0.5 s covers samples 2 to 12; by
    // point number the chart's 3..5 are samples 2..4.
    void parametersOfTheVisiblePart()
    {
        Fixture fx;
        fx.c().MenuPredkoscBitBtnClick();
        std::vector<double> v;
        for (int i = 0; i < 40; ++i)
            v.push_back(double(i));
        fx.run(v);
        fx.c().PredkoscPomiarStartButtonClick();
        fx.c().PredkoscCzasMenuItemClick();
        QVERIFY(fx.c().timeAxis());
        fx.c().PredkoscWyswietlParametry(0.1, 0.5);
        QVERIFY2(fx.c().parameterTexts()[0].contains(PredToStr(_mm_s, 7.0)), qPrintable(fx.c().parameterTexts()[0]));
        fx.c().PredkoscNumerPunktuMenuItemClick();
        fx.c().PredkoscWyswietlParametry(3.0, 5.0);
        QVERIFY2(fx.c().parameterTexts()[0].contains(PredToStr(_mm_s, 3.0)), qPrintable(fx.c().parameterTexts()[0]));
        // One sample on screen leaves the texts as they were.
        const QStringList przed = fx.c().parameterTexts();
        fx.c().PredkoscWyswietlParametry(7.0, 7.2);
        QCOMPARE(fx.c().parameterTexts(), przed);
        // The distance and the mean acceleration in the program's separator.
        const QChar was = decimalSeparator();
        for (const QChar sep : {u'.', u','}) {
            setDecimalSeparator(sep);
            fx.c().PredkoscWyswietlParametry(3.0, 5.0);
            for (int k : {2, 3}) {
                const QString t = fx.c().parameterTexts()[k];
                const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(": -?\\d+(\\D)\\d{3} ")).match(t);
                QVERIFY2(m.hasMatch() && m.captured(1) == QString(sep), qPrintable(t));
            }
        }
        setDecimalSeparator(was);
    }

    // The mean line is the mean of the part the chart shows, as the panel's
    // figure and the printed report's: zoomed to points 3..5 (samples 2..4
    // of 0, 1, 2, ...) all three read 3; undoing the zoom gives the whole
    // record's 19.5 back.
    void meanLineIsTheVisiblePartsMean()
    {
        Fixture fx;
        fx.form->resize(1280, 760);
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
        if (QAction* a = fx.form->menuItem(QStringLiteral("PredkoscSredniaMenuItem")))
            a->setChecked(true);
        fx.c().MenuPredkoscBitBtnClick();
        std::vector<double> v;
        for (int i = 0; i < 40; ++i)
            v.push_back(double(i));
        fx.run(v);
        fx.c().PredkoscPomiarStartButtonClick();  // Stop: the browse view
        TChart* chart = fx.page->view().chart();
        auto* srednia = chart->findChild<TXYSeries*>(QStringLiteral("PredkoscSredniaLineSeries"));
        QVERIFY(srednia);
        auto poziom = [&] {
            QList<double> ys;
            for (int i = 0; i < srednia->count(); ++i)
                ys << srednia->y(i);
            return ys;
        };
        QCOMPARE(poziom(), (QList<double>{19.5, 19.5}));

        chart->zoomToValues(QRectF(QPointF(2.6, -5.0), QPointF(5.4, 50.0)));
        QTRY_COMPARE_WITH_TIMEOUT(fx.c().visibleRange(), (std::pair<int, int>(2, 4)), kTestWaitMs);
        QCOMPARE(poziom(), (QList<double>{3.0, 3.0}));
        QVERIFY2(fx.c().parameterTexts()[0].contains(PredToStr(_mm_s, 3.0)), qPrintable(fx.c().parameterTexts()[0]));
        const TReportSource raport = fx.page->reportSource();
        QVERIFY2(raport.results[0].values.value(0).startsWith(PredToStr(_mm_s, 3.0)),
                 qPrintable(raport.results[0].values.value(0)));

        chart->undoZoom();
        QTRY_COMPARE_WITH_TIMEOUT(poziom(), (QList<double>{19.5, 19.5}), kTestWaitMs);
    }

    // The operator's Y-axis choice outlives Start: the flags stay as the
    // axis dialog left them and the fixed end comes back after the live run
    // let the axis follow the samples.
    void yAxisChoiceOutlivesStart()
    {
        Fixture fx;
        fx.c().MenuPredkoscBitBtnClick();
        fx.run({1.0, 2.0, 3.0});
        fx.c().PredkoscPomiarStartButtonClick();  // Stop
        TChartAxis* y = fx.page->view().chart()->leftAxis();
        fx.page->setAxisDialog([y](bool& autoMax, bool& autoMin) {
            autoMax = false;  // the maximum fixed at 500, the minimum automatic
            autoMin = true;
            y->setAutomaticMaximum(false);
            y->setMaximum(500.0);
            return true;
        });
        fx.page->PredkoscOsYMenuItemClick();
        QCOMPARE(y->maximum(), 500.0);
        fx.form->Is_Zapisane = true;  // nothing to ask before the next run
        fx.run({10.0, 20.0, 30.0});  // Start: the live chart follows 10 .. 30
        QVERIFY(Is_Pomiar_Start.load());
        QVERIFY(!fx.c().yMaxAuto());
        QVERIFY(fx.c().yMinAuto());
        QVERIFY(y->maximum() < 500.0);
        fx.c().PredkoscPomiarStartButtonClick();  // Stop
        QVERIFY(!fx.c().yMaxAuto());
        QCOMPARE(y->maximum(), 500.0);
        QVERIFY(y->minimum() < 10.0);
    }

    // The grid's number column and header row: black bold on light grey;
    // the values blue on white.
    void gridHeaderCellsBoldOnLightGrey()
    {
        Fixture fx;
        fx.form->resize(1280, 760);
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
        fx.c().MenuPredkoscBitBtnClick();
        fx.run({1.5, 2.5});
        fx.c().PredkoscPomiarStartButtonClick();
        auto& siatka = testsupport::child<QTableView>(*fx.page, "PredkoscWartosciStringGrid");
        QAbstractItemModel* m = siatka.model();
        const QColor szary(221, 221, 221);
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(m->index(r, 0).data(Qt::BackgroundRole).value<QColor>(), szary);
            QVERIFY(m->index(r, 0).data(Qt::FontRole).value<QFont>().bold());
            QCOMPARE(m->index(r, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
            QCOMPARE(m->index(r, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
            QVERIFY(!m->index(r, 2).data(Qt::FontRole).value<QFont>().bold());
        }
        // The header row as drawn: light grey behind its text.
        QHeaderView* h = siatka.horizontalHeader();
        QTRY_VERIFY_WITH_TIMEOUT(h->isVisible(), kTestWaitMs);
        const QImage obraz = h->grab().toImage();
        QCOMPARE(QColor(obraz.pixel(h->sectionPosition(1) + 3, 3)), szary);
        QVERIFY(m->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    }

    // The read-out's digits up-down: one decimal more or less, within 0 and
    // the unit's digits (mm/s 3, m/min 6); Start shows the chosen decimals.
    void digitsUpDownSetsTheReadout()
    {
        Fixture fx;
        fx.c().MenuPredkoscBitBtnClick();
        auto& d = testsupport::child<TDisplay>(*fx.form, "PredkoscWyswietlaczDisplay");
        auto& gora = testsupport::child<QToolButton>(*fx.page, "PredkoscWyswietlaczCyfryUpButton");
        auto& dol = testsupport::child<QToolButton>(*fx.page, "PredkoscWyswietlaczCyfryDownButton");
        QCOMPARE(d.Precision(), fx.c().digits());
        for (int i = 0; i < 6; ++i)
            gora.click();
        QCOMPARE(fx.c().digits(), 3);  // mm/s: 3 decimals at most
        QCOMPARE(d.Precision(), 3);
        for (int i = 0; i < 6; ++i)
            dol.click();
        QCOMPARE(fx.c().digits(), 0);
        QCOMPARE(d.Precision(), 0);
        Predkosc_Unit.store(_m_min);
        fx.c().MenuPredkoscBitBtnClick();  // the unit's captions and limits
        for (int i = 0; i < 9; ++i)
            gora.click();
        QCOMPARE(fx.c().digits(), 6);
        gora.click();
        QCOMPARE(fx.c().digits(), 6);
        // A new page keeps the operator's decimals.
        fx.c().MenuPredkoscBitBtnClick();
        QCOMPARE(d.Precision(), 6);
    }

    // Enter starts a measurement on the positioning and straightness pages
    // only: here it neither starts a run nor stops one.
    void enterStartsNothing()
    {
        Fixture fx;
        fx.c().MenuPredkoscBitBtnClick();
        QVERIFY(fx.c().isShown(TVelocityControl::StartButton));
        const QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        fx.form->PreviewKey(enter);
        QVERIFY(!Is_Pomiar_Start.load());
        fx.run({1.0});
        fx.form->PreviewKey(enter);
        QVERIFY(Is_Pomiar_Start.load());
        QVERIFY(!fx.c().browsing());
    }

    // A live run's chart and grid are drawn a few times a second, not at
    // each sample, while the grid's rows and the status bar take every
    // sample as it comes; Stop draws the whole record at once. (The pace is set out of a test's reach,
    // so nothing here waits on the clock.)
    void theLiveChartIsDrawnAtThePaceAndTheCountsAtEachSample()
    {
        Fixture fx;
        fx.form->resize(1366, 768);
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
        fx.c().MenuPredkoscBitBtnClick();
        auto& chart = testsupport::child<TChart>(*fx.page, "PredkoscWykresChart");
        auto& pomiar = testsupport::child<TLineSeries>(chart, "PredkoscPomiarLineSeries");
        auto& siatka = testsupport::child<QTableView>(*fx.page, "PredkoscWartosciStringGrid");
        auto& panel = testsupport::child<QLabel>(*fx.page, "PredkoscStatusBarPanel0");
        const QString klucz = WyswietlString(QStringLiteral("InfoLiczPunkt")) + QStringLiteral(": ");
        fx.run({1.0});
        QTRY_COMPARE_WITH_TIMEOUT(pomiar.drawnPointCount(), 1, kTestWaitMs);
        struct TPaints : QObject {
            int n = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                n += e->type() == QEvent::Paint;
                return false;
            }
        } paints, rowPaints;
        chart.viewport()->installEventFilter(&paints);
        siatka.viewport()->installEventFilter(&rowPaints);
        const int pace = LivePaceMs();
        SetLivePaceMs(3'600'000);
        std::vector<double> v{1.0};
        for (int i = 2; i <= 26; ++i) {
            v.push_back(0.5 * i);
            fx.s.Wartosc_Real = v.back();
            fx.c().CaptureStep()->StepTick(fx.s);
            QCoreApplication::processEvents();
            QCOMPARE(siatka.model()->rowCount(), i);
            QCOMPARE(panel.text(), klucz + QString::number(i));
            QCOMPARE(pomiar.count(), i);
        }
        const int live = paints.n;
        const int rowsLive = rowPaints.n;
        const int drawnLive = pomiar.drawnPointCount();
        fx.c().PredkoscPomiarStartButtonClick();  // Stop
        QTRY_COMPARE_WITH_TIMEOUT(pomiar.drawnPointCount(), 26, kTestWaitMs);
        SetLivePaceMs(pace);
        // At most the drawing of the first sample reaches the screen meanwhile.
        QVERIFY2(live <= 1, qPrintable(QString::number(live)));
        // The grid's pace began at the program's own with the first sample:
        // on a slow machine it may end once before the test's pace holds.
        QVERIFY2(rowsLive <= 2, qPrintable(QString::number(rowsLive)));
        QCOMPARE(drawnLive, 1);
        QVERIFY(siatka.updatesEnabled());
        QCOMPARE(fx.count(), 26);
        QCOMPARE(pomiar.count(), 26);
        QCOMPARE(pomiar.y(25), 13.0);
        QCOMPARE(siatka.model()->rowCount(), 26);
        QCOMPARE(siatka.model()->index(25, 2).data().toString(), VelocityGridText(v, _mm_s, 25, 2));
        QCOMPARE(panel.text(), klucz + QStringLiteral("26"));
    }

    // The page's status bar counts the samples of the record at every
    // moment: each sample the capture step takes during the run, the whole
    // record after Stop and after a read, none after New.
    void statusBarCountsTheSamples()
    {
        Fixture fx;
        QTemporaryDir dir;
        fx.c().MenuPredkoscBitBtnClick();
        auto& pasek = testsupport::child<QWidget>(*fx.page, "PredkoscStatusBar");
        auto& panel = testsupport::child<QLabel>(pasek, "PredkoscStatusBarPanel0");
        const QString klucz = WyswietlString(QStringLiteral("InfoLiczPunkt"));
        auto liczba = [&](int n) -> QString { return klucz + QStringLiteral(": ") + QString::number(n); };
        QCOMPARE(panel.text(), liczba(0));

        fx.run({});
        QVERIFY(Is_Pomiar_Start.load());
        QCOMPARE(panel.text(), liczba(0));
        const std::vector<double> probki{1.0, 2.0, 3.0, 4.0, 5.0};
        for (std::size_t i = 0; i < probki.size(); ++i) {
            fx.s.Wartosc_Real = probki[i];
            fx.c().CaptureStep()->StepTick(fx.s);
            QTRY_COMPARE_WITH_TIMEOUT(panel.text(), liczba(int(i) + 1), kTestWaitMs);
        }
        // A status reply without a value is not a sample.
        fx.s.NowaWartosc = false;
        fx.c().CaptureStep()->StepTick(fx.s);
        fx.s.NowaWartosc = true;
        QCOMPARE(panel.text(), liczba(5));

        fx.c().PredkoscPomiarStartButtonClick();  // Stop
        QVERIFY(!Is_Pomiar_Start.load());
        QCOMPARE(panel.text(), liczba(5));

        fx.form->Dane_Maszyna.Nazwa = QStringLiteral("Lathe 7");
        const QString plik = dir.filePath(QStringLiteral("v.dt3"));
        QVERIFY(fx.c().SaveDataFile(plik));
        fx.c().PredkoscCyklNowyButtonClick();  // New
        QCOMPARE(fx.count(), 0);
        QCOMPARE(panel.text(), liczba(0));
        QVERIFY(fx.c().PredkoscOdczytDanych(plik));
        QCOMPARE(panel.text(), liczba(5));
    }

    // The figures under the chart after a run of large velocities: each
    // read whole, none over another, in the main window of a 1280 x 800 or
    // 1366 x 768 screen.
    void parametersAreReadWholeOnSmallScreens_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280 x 800") << QSize(1024, 775);
        QTest::newRow("1366 x 768") << QSize(1366, 740);
    }
    void parametersAreReadWholeOnSmallScreens()
    {
        QFETCH(QSize, window);
        Fixture fx;
        fx.form->resize(window);
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
        fx.c().MenuPredkoscBitBtnClick();
        std::vector<double> v;
        for (int i = 0; i < 400; ++i)
            v.push_back(i % 50 < 25 ? 1047.123456 : 0.0);
        fx.run(v);
        fx.c().PredkoscPomiarStartButtonClick();  // Stop: the browse view with its figures
        QVERIFY(!Is_Pomiar_Start.load());
        QList<QLabel*> etykiety;
        for (const char* n : {"PredkoscWykresSredniaLabel", "PredkoscMinMaxLabel", "PredkoscDystansLabel",
                              "PredkoscSredniePrzyspieszenieLabel"})
            etykiety << &testsupport::child<QLabel>(*fx.page, n);
        QTRY_VERIFY_WITH_TIMEOUT(etykiety[0]->isVisible(), kTestWaitMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QList<QRect> miejsca;
        for (QLabel* l : etykiety) {
            QVERIFY2(!l->text().isEmpty(), qPrintable(l->objectName()));
            QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->objectName() + u' ' + l->text()));
            const QRect r(l->mapTo(fx.page, QPoint(0, 0)), l->size());
            QVERIFY2(fx.page->rect().contains(r), qPrintable(l->objectName()));
            for (const QRect& inny : miejsca)
                QVERIFY2(!r.intersects(inny), qPrintable(l->objectName()));
            miejsca << r;
        }
    }

    // Save, open again: the same samples; the text export numbers its rows
    // from 0; a file that cannot be read leaves the record as it was.
    void filesRoundTrip()
    {
        Fixture fx;
        QTemporaryDir dir;
        fx.c().MenuPredkoscBitBtnClick();
        fx.run({10.0, 12.5, -3.25});
        fx.c().PredkoscPomiarStartButtonClick();
        fx.form->Dane_Maszyna.Nazwa = QStringLiteral("Lathe 7");
        const QString plik = dir.filePath(QStringLiteral("v.dt3"));
        QVERIFY(fx.c().SaveDataFile(plik));
        QVERIFY(fx.form->Is_Zapisane);
        const QString tekst = dir.filePath(QStringLiteral("v.txt"));
        QVERIFY(fx.c().ExportData(tekst));
        QFile f(tekst);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList linie = DecodeWindows1250(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QVERIFY(linie.first().endsWith(QStringLiteral("Lathe 7")));
        QCOMPARE(linie.size(), 12 + 1 + 3);
        QVERIFY2(linie[13].startsWith(QStringLiteral("0.\t")), qPrintable(linie[13]));
        QVERIFY(linie[15].endsWith(PredToStr(_mm_s, -3.25)));

        fx.c().MenuPredkoscBitBtnClick();
        QCOMPARE(fx.count(), 0);
        fx.form->Dane_Maszyna.Nazwa.clear();
        QVERIFY(fx.c().PredkoscOdczytDanych(plik));
        QCOMPARE(fx.count(), 3);
        QCOMPARE(fx.form->Cykl[0].Punkt[1].Dystans, 12.5);
        QCOMPARE(fx.form->Cykl[0].Punkt[2].Dystans, -3.25);
        QCOMPARE(fx.form->Dane_Maszyna.Nazwa, QStringLiteral("Lathe 7"));
        QVERIFY(fx.c().browsing());

        QFile zly(dir.filePath(QStringLiteral("bad.dt3")));
        QVERIFY(zly.open(QIODevice::WriteOnly));
        zly.write("not a velocity file");
        zly.close();
        fx.msg.asked.clear();
        QVERIFY(!fx.c().PredkoscOdczytDanych(zly.fileName()));
        QCOMPARE(fx.count(), 3);
        QCOMPARE(fx.form->Cykl[0].Punkt[2].Dystans, -3.25);
        QCOMPARE(fx.msg.asked.size(), 1);
    }

    // Unsaved samples: Cancel keeps them and the page, No lets them go, Yes
    // answers with the save's own result.
    void unsavedSamplesAreAskedAbout()
    {
        Fixture fx;
        QTemporaryDir dir;
        fx.c().MenuPredkoscBitBtnClick();
        fx.run({1.0, 2.0});
        fx.c().PredkoscPomiarStartButtonClick();
        QVERIFY(!fx.form->Is_Zapisane);

        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Cancel; };
        fx.c().PredkoscCyklNowyButtonClick();
        QCOMPARE(fx.count(), 2);
        fx.c().PredkoscCyklMenuButtonClick();
        QCOMPARE(fx.menu, 0);

        // Yes, then the save dialog is cancelled: nothing was saved, nothing lost.
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Yes; };
        fx.dialogi.path.clear();
        QVERIFY(!fx.page->SavedCheck());
        QCOMPARE(fx.count(), 2);
        // Yes with a file: saved, and the check passes.
        fx.dialogi.path = dir.filePath(QStringLiteral("kept.dt3"));
        QVERIFY(fx.page->SavedCheck());
        QVERIFY(fx.form->Is_Zapisane);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("kept.dt3"))));

        fx.form->Is_Zapisane = false;
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
        fx.c().PredkoscCyklMenuButtonClick();
        QCOMPARE(fx.menu, 1);
    }

    // Without a head the page says so and offers no Start.
    void withoutAHead()
    {
        Fixture fx;
        Is_System.store(false);
        QSignalSpy teksty(&fx.c(), &TVelocityController::controlText);
        fx.c().MenuPredkoscBitBtnClick();
        QVERIFY(!fx.c().isShown(TVelocityControl::StartButton));
        QVERIFY(fx.c().isShown(TVelocityControl::MessageLabel));
        bool brak = false;
        for (const auto& t : teksty)
            brak = brak || t[1].toString() == WyswietlString(QStringLiteral("InfoBrakInterf"));
        QVERIFY(brak);
    }

    // The read-out's figures fill its box at any height the layout gives it.
    void readingFillsItsBox_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("value");
        QTest::newRow("designed height") << 81 << 12.34;
        QTest::newRow("tall box") << 160 << 12.34;
        QTest::newRow("wide number shrinks to fit") << 160 << -123456.78;
    }
    void readingFillsItsBox()
    {
        QFETCH(int, height);
        QFETCH(double, value);
        Fixture fx;
        auto& d = testsupport::child<TDisplay>(*fx.form, "PredkoscWyswietlaczDisplay");
        d.setFixedSize(540, height);
        d.SetValue(value);
        d.grab();
        QVERIFY2(d.LastFontSize() >= height / 2, qPrintable(QString::number(d.LastFontSize())));
        QFont f = d.font();
        f.setPixelSize(d.LastFontSize());
        QVERIFY(QFontMetrics(f).height() <= height);
        QVERIFY(QFontMetrics(f).horizontalAdvance(d.DisplayText()) <= d.width());
    }
};

QTEST_MAIN(TestVelocityPage)
#include "test_velocitypage.moc"
