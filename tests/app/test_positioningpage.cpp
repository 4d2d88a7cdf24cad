// Page 3, the step positioning test, installed in a main window and driven
// by the signal thread's capture dispatch with scripted readings: a
// bidirectional linear test, a mirrored one-way test whose last point ends
// the test, the standard pilgrim method's extra target, the live chart's
// removal of a point taken again, the sign reversal of the report, the
// unsaved-data question on leaving, the restart after a signal error, and
// saving and reopening through the page's file routines.

#include "app/config/configwindow.h"
#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/positioninggrid.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/positioning/positioningreportpage.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/poskonfig.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/headlink.h"
#include "link/headstate.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "measure/positioning/offaxis.h"
#include "platform/chart/chart.h"
#include "tests/support/waits.h"
#include "ui/controls/directionarrow.h"
#include "ui/controls/extstringgrid.h"

#include <QtWidgets/QScrollBar>
#include "ui/controls/progressbar.h"
#include "ui/controls/realspinedit.h"
#include "ui/dialogs/charteditor.h"
#include "tests/support/openscene.h"
#include "tests/support/widgetlookup.h"
#include "tests/support/fakefiledialogs.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextDocument>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtCore/QTimer>

#include <cmath>
#include <memory>
#include <numbers>
#include <tuple>
#include <vector>

using namespace zyl;
using testsupport::child;

namespace {

constexpr std::int32_t kFlagiOk = FlagHeadOk | FlagSignalOk | FlagHeadOn;
constexpr int kLS = 3;  // settled samples of automatic acceptance

struct Recorder {
    std::vector<std::tuple<int, int, int, int>> frames;
    TMainFormHooks hooks()
    {
        TMainFormHooks h;
        h.sendFrame = [this](int c, int r, int dh, int dl) {
            frames.emplace_back(c, r, dh, dl);
            return true;
        };
        h.serviceOff = [] {};
        h.resetErrorFlags = [] {};
        h.signalOff = [] {};
        h.signalReset = [] {};
        h.rotaryPresent = [] { return false; };
        h.rotaryZero = [] {};
        h.statusTexts = [] {};
        h.disconnectHead = [] {};
        return h;
    }
};

using TDialogi = testsupport::TFakeFileDialogs;

void resetGlobals()
{
    ProgramSettings() = TSettingsValues{};
    Is_System = true;
    Is_Polaczenie = true;
    Is_Pomiar_Start = false;
    Is_Rotary_Pomiar = false;
    Typ_Pomiar = _dystans;
    Dystans_Unit = _mm;
    Kat_Unit = _asec;
    Rozszerzona_Precyzja = false;
    measurement3DWithInterferometer = true;
    Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = false;
    PozycjonowaniePonownaKorekcjaWartosci = false;
    Dystans_Punkt_Startowy = 0.0;
    UstawWartoscResult.set({0.0, 100.0});
    headState().Read_Flaga = kFlagiOk;
    headState().Zerowanie_Licznik = 0;
    noref = true;
    setDecimalSeparator(QLatin1Char('.'));
}

// The capture as the signal thread runs it: one dispatch per sample.
struct Sygnal {
    TManualResetEvent ev;
    std::unique_ptr<TOdczytSygnaluThread> t;
    Sygnal()
    {
        TSignalThreadEnvironment env;
        env.wyslij = [](int, int, int, int) {};
        env.sampleEvent = &ev;
        t = std::make_unique<TOdczytSygnaluThread>(env);
    }
    void probka(double x)
    {
        t->stan().Wartosc_Real = x;
        t->WykonaniePomiar();
    }
    // Leaves the last point through `z` (two samples: movement, then out of
    // its window) and settles at cel + blad.
    void najazd(double z, double cel, double blad)
    {
        probka(z);
        probka(z);
        for (int i = 0; i < kLS + 4; ++i)
            probka(cel + blad);
    }
    // The first approach: the overtravel to `przejazd` below the start, back,
    // and settling at `osiadanie` (the page zeroes, then takes the first point).
    void zerowanie(double osiadanie = 0.0, double przejazd = -3.0)
    {
        probka(0.0);
        probka(0.0);
        probka(przejazd);
        for (int i = 0; i < kLS + 3; ++i)
            probka(osiadanie);
    }
    // Cycle c of a bidirectional test of five targets `T` after zeroing:
    // forward up, the overtravel above the last, back down; each point
    // settling at its target plus ef[c][k] forward, er[c][k] in reverse.
    void cyklDwukierunkowy(const std::vector<double>& T, int c, const double (*ef)[5], const double (*er)[5])
    {
        if (c == 1)
            najazd(-3.0, T[0], ef[1][0]);
        for (std::size_t k = 1; k < 5; ++k)
            najazd(T[k] - 5.0, T[k], ef[c][k]);
        najazd(T[4] + 3.0, T[4], er[c][4]);
        for (int k = 3; k >= 0; --k)
            najazd(T[std::size_t(k)] + 5.0, T[std::size_t(k)], er[c][k]);
    }
};

// The deviations of the two-cycle tests: forward and reverse, per cycle and target.
constexpr double kEf[2][5] = {{0.0, 0.0012, -0.0021, 0.0034, 0.0045}, {0.0005, 0.0011, -0.0019, 0.0031, 0.0048}};
constexpr double kEr[2][5] = {{-0.0011, 0.0018, -0.0004, 0.0027, 0.0041}, {-0.0009, 0.0016, -0.0006, 0.0024, 0.0044}};

struct Fixture {
    Recorder rec;
    std::unique_ptr<TMainForm> form;
    TPositioningPage* page = nullptr;
    TScriptedMessenger msg;
    TDialogi dialogi;
    int zerowania = 0, raportPierwszy = 0, signalOn = 0;

    Fixture()
    {
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        setMessenger(&msg);
        form = std::make_unique<TMainForm>(rec.hooks());
        page = form->pageOf<TPositioningPage>();
        if (!page) {
            page = new TPositioningPage(*form);
            delete form->ReplacePage(page);
            page->AfterPagesCreated();
        }
        TPositioningPageHooks h;
        h.signalOn = [this] { ++signalOn; return true; };
        h.signalAccept = [] { return true; };
        h.weatherOn = [] { return true; };
        h.weatherReset = [] {};
        h.weatherFinish = [] {};
        h.zeroing = [this] { ++zerowania; };
        h.czekaj = [](int) {};
        h.uslugi = &silentCaptureServices();
        h.showMetafile = [](QLabel*, const QString&) {};
        h.reportFirstCycle = [this] { ++raportPierwszy; };
        page->setHooks(h);
        form->Pliki().setDialogs(&dialogi);
        form->Pliki().setMachineData([](TDane_Maszyna&) {});
    }
    ~Fixture()
    {
        form.reset();
        setMessenger(nullptr);
    }

    // The linear configuration of the test, loaded by opening the page.
    void konfiguruj(TPozycjonowanie_Metoda metoda, int cykle, bool jednokierunkowy)
    {
        KonfPoz = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::liniowa());
        KonfRotary = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::obrotowa());
        KonfPoz->setPointAcceptance(1);
        KonfPoz->setPunkty(1);
        KonfPoz->setClearApproach(false);
        KonfPoz->setKorekcjaWartosci(false);
        KonfPoz->setStopAfterEachCycle(false);
        KonfPoz->setMeasurement3D(false);
        KonfPoz->setMeasurementMethod(metoda);
        KonfPoz->setCycleCount(cykle);
        KonfPoz->setMeasurementForward(jednokierunkowy);
        KonfPoz->setVibration(0.02);
        KonfPoz->setStandstillTime(kLS);
        KonfPoz->setRounding(1.0);
        KonfPoz->ZaladujDoZmiennychGlobalnych(false);
    }
    void cele(const std::vector<double>& t)
    {
        form->Punkty.Clear();
        for (double d : t)
            form->Punkty.Add().Dystans = d;
    }
    // Opens the page from the menu page's button and starts with the two points.
    void start(double punktStartowy, double drugiPunkt)
    {
        form->ChangeMeasurementPage(TPage::Menu);
        auto* b = form->page(TPage::Menu)->findChild<QPushButton*>(QStringLiteral("MenuPozycjonowanieBitBtn"));
        QVERIFY(b);
        b->click();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Positioning);
        child<TOldRealSpinEdit>(*page, "PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit").SetValue(punktStartowy);
        child<TOldRealSpinEdit>(*page, "PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit").SetValue(drugiPunkt);
        page->PozycjonowaniePomiarStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
    }
    // A linear test of two runs on the targets 0, -10 and -20 started, and
    // its first two points taken by the signal returned.
    std::unique_ptr<Sygnal> dwaPunktyZmierzone()
    {
        konfiguruj(_poz_liniowa, 2, false);
        cele({0.0, -10.0, -20.0});
        start(0.0, -10.0);
        auto s = std::make_unique<Sygnal>();
        s->zerowanie();
        s->najazd(5.0, 10.0, 0.002);
        return s;
    }
    // A run started, a point taken and stopped, its runs then emptied: the
    // page between runs, ready to be given kept runs of the test's own
    // making (a run that took no point leaves no cycle panel).
    bool stoppedEmpty()
    {
        page->PozycjonowaniePomiarStartButtonClick();
        form->Cykl[0].Punkt.Add().Dystans = 0.0;
        page->controller().PozycjonowanieStop(false);
        if (!page->controller().showsCyclePanel())
            return false;
        form->Cykl.Clear();
        return true;
    }
    QStringList zapytania() const
    {
        QStringList t;
        for (const auto& a : msg.asked)
            t << a.text;
        return t;
    }
};

// A bidirectional linear test of the targets `T` over two cycles, each
// point settling at its target plus the given error.
void przeprowadzTest(const std::vector<double>& T, const double (*ef)[5], const double (*er)[5])
{
    Sygnal s;
    s.zerowanie(0.001);
    for (int c = 0; c < 2; ++c)
        s.cyklDwukierunkowy(T, c, ef, er);
}

QStringList wierszeTabeli(const TExtStringGrid* g)
{
    QStringList w;
    for (int r = 0; r < g->RowCount(); ++r) {
        QStringList komorki;
        for (int c = 0; c < g->ColCount(); ++c)
            komorki << g->Cells(c, r);
        w << komorki.join(QLatin1Char('|'));
    }
    return w;
}

std::vector<double> xSerii(const TXYSeries* s)
{
    std::vector<double> x;
    for (int i = 0; i < s->count(); ++i)
        x.push_back(s->x(i));
    return x;
}

// A linear test of five targets, shown by point number (chosen before
// the page ever drew a computed range).
void openFivePointsByPointNumber(Fixture& fx)
{
    fx.konfiguruj(_poz_liniowa, 1, false);
    fx.cele({0.0, 10.0, 20.0, 30.0, 40.0});
    fx.form->ChangeMeasurementPage(TPage::Menu);
    fx.page->MenuPozycjonowanieBitBtnClick();
    child<QAction>(*fx.page, "PozycjonowanieNumerPunktuMenuItem").setChecked(true);
    child<QAction>(*fx.page, "PozycjonowanieDystansMenuItem").setChecked(false);
}

} // namespace

class TestPositioningPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(testsupport::useShippedEnglish());
    }
    void init() { resetGlobals(); }

    // ------------------------------------------------ direction and chart editor

    // The capture's direction shows beside the target display as the
    // yellow arrowhead on black, pointing the way of the run.
    void directionArrowFollowsTheRun()
    {
        Fixture fx;
        fx.page->MenuPozycjonowanieBitBtnClick();
        auto& strzalka = testsupport::child<TDirectionArrow>(*fx.page, "PozycjonowanieWyswietlaczZadanaImage");
        fx.page->controller().WyswietlanieKierunekPomiar(_w_przod);
        QVERIFY(strzalka.isVisibleTo(fx.page));
        QCOMPARE(strzalka.kierunek(), 0);
        fx.page->controller().WyswietlanieKierunekPomiar(_w_tyl);
        QCOMPARE(strzalka.kierunek(), 1);
    }

    // A double click on any of the three live charts opens the chart
    // editor over that chart; an axis set there holds on the chart, and the
    // main chart's vertical ends become the page's Y-axis choice.
    void doubleClickOnALiveChartOpensTheEditor_data()
    {
        QTest::addColumn<int>("wykres");
        QTest::newRow("main axis") << 0;
        QTest::newRow("component X") << 1;
        QTest::newRow("component Y") << 2;
    }
    void doubleClickOnALiveChartOpensTheEditor()
    {
        QFETCH(int, wykres);
        static const char* const kNazwy[3] = {"PozycjonowanieWykresChart", "PozycjonowanieWykresXChart",
                                              "PozycjonowanieWykresYChart"};
        Fixture fx;
        Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = true;
        fx.page->MenuPozycjonowanieBitBtnClick();
        fx.form->resize(1280, 800);
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
        auto& zakladki = testsupport::child<QTabWidget>(*fx.page, "PozycjonowanieWyswietlaniePageControl");
        zakladki.setTabVisible(wykres, true);
        zakladki.setCurrentIndex(wykres);
        auto& w = testsupport::child<TChart>(*fx.page, kNazwy[wykres]);
        QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), kTestWaitMs);
        fx.form->PozycjonowanieWykres_Y_Min_Auto = true;
        fx.form->PozycjonowanieWykres_Y_Max_Auto = true;
        bool otwarte = false;
        QTimer::singleShot(0, qApp, [&] {
            TChartEditorForm* f = ChartEditorForm();
            if (!f)
                return;
            otwarte = true;
            f->OsComboBox->setCurrentIndex(1);  // the left axis
            f->MaksimumAutoCheckBox->click();
            f->MinimumAutoCheckBox->click();
            f->MaksimumRealSpinEdit->SetValue(8.0);
            f->MinimumRealSpinEdit->SetValue(-3.0);
            f->ZastosujButton->click();
        });
        QTest::mouseDClick(w.viewport(), Qt::LeftButton, {}, w.viewport()->rect().center());
        QVERIFY(otwarte);
        QVERIFY(!Is_Form(ChartEditorForm()));
        QCOMPARE(w.leftAxis()->minimum(), -3.0);
        QCOMPARE(w.leftAxis()->maximum(), 8.0);
        QCOMPARE(fx.form->PozycjonowanieWykres_Y_Min_Auto, wykres != 0);
        QCOMPARE(fx.form->PozycjonowanieWykres_Y_Max_Auto, wykres != 0);
        fx.form->hide();
    }

    // The live deviation grid beside the chart shows its every column whole
    // in the window of a 1280 x 800 or a 1366 x 768 screen (as the program
    // opens there, and maximised): no horizontal scroll bar, with the rows
    // of a test starting and with more rows than the grid shows at once.
    void liveDeviationGridShowsEveryColumn_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("wiersze");
        QTest::addColumn<bool>("jednokierunkowy");
        const std::pair<const char*, QSize> okna[] = {{"1280 x 800", QSize(1024, 775)},
                                                      {"1366 x 768", QSize(1101, 743)},
                                                      {"1280 x 800 maximised", QSize(1280, 720)}};
        for (const auto& [nazwa, okno] : okna)
            for (int wiersze : {2, 80})
                for (bool jeden : {false, true})
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2 rows, %3")
                                                 .arg(QLatin1String(nazwa))
                                                 .arg(wiersze)
                                                 .arg(jeden ? QStringLiteral("one way") : QStringLiteral("both ways"))))
                        << okno << wiersze << jeden;
    }
    void liveDeviationGridShowsEveryColumn()
    {
        QFETCH(QSize, window);
        QFETCH(int, wiersze);
        QFETCH(bool, jednokierunkowy);
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 1, jednokierunkowy);
        fx.cele({0.0, 10.0, 20.0, 30.0, 40.0});
        fx.form->ChangeMeasurementPage(TPage::Menu);
        fx.page->MenuPozycjonowanieBitBtnClick();
        fx.form->resize(window);
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
        auto& g = child<TExtStringGrid>(*fx.page, "PozycjonowanieOdchylkaStringGrid");
        QTRY_VERIFY_WITH_TIMEOUT(g.isVisible(), kTestWaitMs);
        QCOMPARE(g.ColCount(), jednokierunkowy ? 2 : 3);
        // The rows a run adds: the columns keep the widths they were given.
        g.SetRowCount(wiersze);
        for (int r = 1; r < wiersze; ++r) {
            g.SetCells(0, r, QString::number(10.0 * r, 'f', 2));
            for (int c = 1; c < g.ColCount(); ++c)
                g.SetCells(c, r, QStringLiteral("-0.8"));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        // The view lays out its scroll bars on a later pass.
        if (wiersze > 20)
            QTRY_VERIFY_WITH_TIMEOUT(g.verticalScrollBar()->isVisible(), kTestWaitMs);
        int suma = 0;
        for (int c = 0; c < g.ColCount(); ++c)
            suma += g.ColWidths(c);
        const QString opis = QStringLiteral("columns %1 in %2 (grid %3)").arg(suma).arg(g.viewport()->width()).arg(g.width());
        QVERIFY2(suma <= g.viewport()->width(), qPrintable(opis));
        QVERIFY2(!g.horizontalScrollBar()->isVisible(), qPrintable(opis));
        QFont gruba = g.font();
        gruba.setBold(true);
        const QFontMetrics fb(gruba);
        for (int c = 0; c < g.ColCount(); ++c)
            QVERIFY2(g.ColWidths(c) > fb.horizontalAdvance(g.Cells(c, 0)), qPrintable(g.Cells(c, 0)));
    }

    // ------------------------------------------------ shared grid and chart helpers

    void gridCellStyles()
    {
        const QColor szary(221, 221, 221);
        QCOMPARE(DeviationCellStyle(0, 0), (TDeviationCellStyle{true, szary, Qt::black}));
        QCOMPARE(DeviationCellStyle(0, 5), (TDeviationCellStyle{true, szary, Qt::black}));
        QCOMPARE(DeviationCellStyle(2, 0), (TDeviationCellStyle{true, szary, Qt::black}));
        QCOMPARE(DeviationCellStyle(1, 3), (TDeviationCellStyle{false, Qt::white, Qt::blue}));
        QCOMPARE(DeviationCellStyle(2, 3), (TDeviationCellStyle{false, Qt::white, Qt::red}));
        QCOMPARE(DeviationColumnWidth(300, 17, false), 94);
        QCOMPARE(DeviationColumnWidth(300, 17, true), 141);
        QCOMPARE(DeviationColumnWidth(10, 17, false), 0);
    }

    void chartHelpers()
    {
        QCOMPARE(ArcsecToDegStr(-5430), QStringLiteral("-1\u00B0 30'"));
        QCOMPARE(ArcsecToDegStr(7259), QStringLiteral("2\u00B0 0'"));
        TAxisFormat f = PrzygotujFormat(0.0, 0.0);
        QCOMPARE(f.format, QStringLiteral("#####"));
        QCOMPARE(f.przyrost, 1.0);
        f = PrzygotujFormat(0.0, 0.5);
        QCOMPARE(f.format, QStringLiteral("#####0.###"));
        // Labels one increment apart need the increment's decimals only.
        QCOMPARE(f.chartFormat, QStringLiteral("%.2f"));
        QVERIFY(std::fabs(f.przyrost - 0.05) < 1e-15);
        // The increment is a round step of about a tenth of the span.
        struct StepTick {
            double a, b, przyrost;
            const char* format;
        };
        for (const StepTick& k : {StepTick{0.0, 4.55, 0.5, "%.1f"}, StepTick{-1.3, 3.25, 0.5, "%.1f"},
                              StepTick{0.0, 1.0, 0.1, "%.1f"}, StepTick{-3.0, 12.0, 2.0, "%.0f"},
                              StepTick{12.0, -3.0, 2.0, "%.0f"}, StepTick{0.0, 0.0137, 0.002, "%.3f"},
                              StepTick{0.0, 1000.0, 100.0, "%.0f"}, StepTick{0.0, 30.0, 5.0, "%.0f"}}) {
            const TAxisFormat g = PrzygotujFormat(k.a, k.b);
            const QString tag = QStringLiteral("%1..%2: %3").arg(k.a).arg(k.b).arg(g.przyrost);
            QVERIFY2(std::fabs(g.przyrost - k.przyrost) < 1e-12 * k.przyrost, qPrintable(tag));
            QCOMPARE(g.chartFormat, QString::fromLatin1(k.format));
        }
        f = PrzygotujFormat(0.0, std::nan(""));
        QCOMPARE(f.format, QStringLiteral("0"));

        TChart chart;
        TChartAxis* os = chart.leftAxis();
        os->setAutomatic(false);
        os->setMinMax(-100.0, 100.0);
        UstawZakresOsi(os, true, true, 2.0, 4.0);
        QVERIFY(std::fabs(os->minimum() - 1.9) < 1e-12);
        QVERIFY(std::fabs(os->maximum() - 4.1) < 1e-12);
        UstawZakresOsi(os, true, false, -10.0, 0.0);  // only the minimum is automatic
        QVERIFY(std::fabs(os->minimum() + 10.5) < 1e-12);
        QVERIFY(std::fabs(os->maximum() - 4.1) < 1e-12);
        UstawZakresOsi(os, true, true, 1e12, -1e12);  // no data: nothing moves
        QVERIFY(std::fabs(os->minimum() + 10.5) < 1e-12);
        // Rounding noise keeps the axis's least span, about its middle or
        // above the end given by hand.
        os->setLeastSpan(0.1);
        UstawZakresOsi(os, true, true, 5.0 - 2e-12, 5.0 + 3e-12);
        QVERIFY(std::fabs(os->minimum() - 4.95) < 1e-12);
        QVERIFY(std::fabs(os->maximum() - 5.05) < 1e-12);
        os->setMinMax(-1.0, 1.0);
        UstawZakresOsi(os, false, true, -1.0, -1.0 + 1e-13);
        QCOMPARE(os->minimum(), -1.0);
        QVERIFY(std::fabs(os->maximum() + 0.9) < 1e-12);
        os->setLeastSpan(0.0);

        // A range wholly above 0 has no zero line; one across 0 has.
        TLineSeries* zero = chart.addLineSeries(QStringLiteral("zero"));
        chart.bottomAxis()->setMinMax(0.0, 10.0);
        os->setMinMax(1.0, 5.0);
        WykresLiniaZeraWyswietl(&chart, zero);
        QCOMPARE(zero->count(), 0);
        os->setMinMax(-1.0, 5.0);
        WykresLiniaZeraWyswietl(&chart, zero);
        QCOMPARE(zero->count(), 2);
        QCOMPARE(zero->y(0), 0.0);
        QCOMPARE(zero->x(1), 10.0);

        // A copy to the clipboard is on white with its title readable, and
        // the chart has its own colours again afterwards.
        TChart kopia;
        kopia.resize(400, 300);
        const QColor tlo(200, 200, 230);
        kopia.chart()->setBackgroundBrush(tlo);
        const QBrush tytul = kopia.chart()->titleBrush();
        auto ciemneUGory = [&kopia] {
            if (!WykresKopiujDoSchowka(&kopia))
                return -1;
            const QImage obraz = QGuiApplication::clipboard()->image();
            if (obraz.isNull() || obraz.pixelColor(2, 2) != QColor(Qt::white))
                return -1;
            int n = 0;
            for (int y = 0; y < obraz.height() / 6; ++y)
                for (int x = obraz.width() / 4; x < obraz.width() * 3 / 4; ++x)
                    n += qGray(obraz.pixel(x, y)) < 128;
            return n;
        };
        const int bezTytulu = ciemneUGory();
        QVERIFY(bezTytulu >= 0);
        kopia.setTitle(QStringLiteral("Positioning chart - X - 2026-12-16"));
        const int zTytulem = ciemneUGory();
        QVERIFY2(zTytulem > bezTytulu + 20, qPrintable(QStringLiteral("%1 / %2").arg(bezTytulu).arg(zTytulem)));
        QCOMPARE(kopia.chart()->backgroundBrush().color(), tlo);
        QCOMPARE(kopia.chart()->titleBrush(), tytul);
    }

    // ------------------------------------------------ the test run

    void bidirectionalLinearTestStoresTheDeviations()
    {
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 2, false);
        const std::vector<double> T{0.0, 10.0, 20.0, 30.0, 40.0};
        fx.cele(T);
        fx.start(0.0, 40.0);
        TPositioningPage& p = *fx.page;
        QVERIFY(fx.zerowania >= 1);  // the page zeroes at its start
        fx.zerowania = 0;
        QCOMPARE(fx.form->Cykl.Count(), 1);
        // While measuring only Exit is offered in File.
        QVERIFY(!fx.form->menuItem(QStringLiteral("OtworzMenuItem"))->isEnabled());
        QVERIFY(!fx.form->menuItem(QStringLiteral("ZapiszMenuItem"))->isEnabled());
        QVERIFY(fx.form->menuItem(QStringLiteral("KoniecMenuItem"))->isEnabled());

        const auto& ef = kEf;
        const auto& er = kEr;
        Sygnal s;
        // First cycle: zeroing, then the first point.
        s.zerowanie(0.001);
        QCOMPARE(fx.zerowania, 1);
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 1);
        // While measuring, each chart's title has a second line with the
        // cycle and the point, as the chart reads its (HTML) title.
        for (const char* nazwa : {"PozycjonowanieWykresChart", "PozycjonowanieWykresXChart", "PozycjonowanieWykresYChart"}) {
            QTextDocument d;
            d.setHtml(child<TChart>(p, nazwa).title());
            const QStringList linie = d.toPlainText().split(QLatin1Char('\n'));
            QCOMPARE(linie.size(), 2);
            QCOMPARE(linie[1], WyswietlString(QStringLiteral("InfoCykl")) + QStringLiteral(" - 1 / ")
                                   + WyswietlString(QStringLiteral("InfoPunkt")) + QStringLiteral(" - 1"));
        }
        for (int c = 0; c < 2; ++c) {
            s.cyklDwukierunkowy(T, c, ef, er);
            if (c == 0) {
                QVERIFY(Is_Pomiar_Start.load());
                QCOMPARE(fx.form->Cykl.Count(), 1);
            }
        }

        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(fx.msg.asked.isEmpty());
        const TCykl& cykl = fx.form->Cykl;
        QCOMPARE(cykl.Count(), 2);
        for (int c = 0; c < 2; ++c) {
            QCOMPARE(cykl[c].Punkt.Count(), 5);
            for (int k = 0; k < 5; ++k) {
                const TP& pt = cykl[c].Punkt[k];
                QCOMPARE(pt.Dystans, T[std::size_t(k)]);
                QVERIFY2(std::fabs(pt.Xa - ef[c][k]) < 1e-9, qPrintable(QStringLiteral("Xa %1 %2").arg(c).arg(k)));
                QVERIFY2(std::fabs(pt.Xr - er[c][k]) < 1e-9, qPrintable(QStringLiteral("Xr %1 %2").arg(c).arg(k)));
            }
        }
        // The targets stay where they were; the cycle panel without Next.
        for (int k = 0; k < 5; ++k)
            QCOMPARE(fx.form->Punkty[k].Dystans, T[std::size_t(k)]);
        QCOMPARE(child<QStackedWidget>(p, "PozycjonowanieMenuPageControl").currentWidget(), &child<QWidget>(p, "PozycjonowanieMenuCyklTabSheet"));
        QVERIFY(!child<QPushButton>(p, "PozycjonowanieCyklNastepnyButton").isEnabled());
        QVERIFY(!fx.form->Is_Zapisane);
        // The live grid shows the last cycle in micrometres.
        QCOMPARE(child<TExtStringGrid>(p, "PozycjonowanieOdchylkaStringGrid").RowCount(), 6);
        QCOMPARE(child<TExtStringGrid>(p, "PozycjonowanieOdchylkaStringGrid").Cells(1, 3), DystToStr(_um, ef[1][2]));
        QCOMPARE(child<TExtStringGrid>(p, "PozycjonowanieOdchylkaStringGrid").Cells(2, 5), DystToStr(_um, er[1][4]));
        QCOMPARE(child<TLineSeries>(p, "PozycjonowaniePomiarDoTyluLineSeries").count(), 5);
        QCOMPARE(child<TPointSeries>(p, "PozycjonowaniePomiaryDoPrzoduLineSeries").count(), 10);
        // Menus and status after the test.
        QVERIFY(fx.form->menuItem(QStringLiteral("ZapiszMenuItem"))->isEnabled());
        QVERIFY(!fx.form->menuItem(QStringLiteral("DrukujMenuItem"))->isEnabled());
        QCOMPARE(p.controller().StatusPanel(1), WyswietlString(QStringLiteral("InfoLiczCykl")) + QStringLiteral(": 2 / 2"));
        QCOMPARE(p.controller().StatusPanel(2), WyswietlString(QStringLiteral("InfoMetPom")) + QStringLiteral(": ")
                                        + WyswietlString(QStringLiteral("InfoLin")));
    }

    void measuredTestIsEvaluatedSavedAndReopenedToTheSameResults()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 2, false);
        const std::vector<double> T{0.0, 10.0, 20.0, 30.0, 40.0};
        fx.cele(T);
        fx.start(0.0, 40.0);
        przeprowadzTest(T, kEf, kEr);
        QVERIFY(!Is_Pomiar_Start.load());
        QCOMPARE(fx.form->Cykl.Count(), 2);

        // Evaluation on the report page.
        auto* raport = fx.form->pageOf<TPositioningReportPage>();
        QVERIFY(raport);
        raport->PozycjonowanieRaportStart(true);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::PositioningReport);
        const QStringList wyniki =
            wierszeTabeli(&testsupport::child<TExtStringGrid>(*raport, "PozycjonowanieRaportWynikiStringGrid"));
        QVERIFY(wyniki.size() > 3);
        // The bidirectional mean at the last target: (4.5 + 4.8 + 4.1 + 4.4) / 4 µm.
        QCOMPARE(fx.form->Srednia.Count(), 5);
        QVERIFY(std::fabs(fx.form->Srednia[4].Xa - 0.00465) < 1e-9);
        QVERIFY(std::fabs(fx.form->Srednia[4].Xr - 0.00425) < 1e-9);

        // Saved through the File menu, read back: the same rows.
        const QString plik = dir.filePath(QStringLiteral("test.dt2"));
        fx.dialogi.path = plik;
        QVERIFY(fx.form->Pliki().ZapiszMenuItemClick(nullptr));
        QVERIFY(QFileInfo::exists(plik));
        QVERIFY(fx.form->Is_Zapisane);
        fx.form->Cykl.Clear();
        fx.form->Srednia.Clear();
        QVERIFY(fx.form->Pliki().OtworzMenuItemClick(fx.form->menuItem(QStringLiteral("OtworzMenuItem"))));
        QCOMPARE(fx.form->Cykl.Count(), 2);
        raport->PozycjonowanieRaportStart(true);
        QCOMPARE(wierszeTabeli(&testsupport::child<TExtStringGrid>(*raport, "PozycjonowanieRaportWynikiStringGrid")),
                 wyniki);
    }

    void mirroredOneWayTestStoresItsLastPointOnTheTestsTargets()
    {
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 1, true);
        fx.cele({0.0, -10.0, -20.0, -30.0});
        fx.start(0.0, -10.0);
        // Running: the targets in the head's coordinates.
        QCOMPARE(fx.form->Punkty[3].Dystans, 30.0);
        QVERIFY(fx.page->controller().MeasurementRunning());

        Sygnal s;
        s.zerowanie();
        s.najazd(5.0, 10.0, 0.002);
        s.najazd(15.0, 20.0, -0.001);
        s.najazd(25.0, 30.0, 0.004);  // the last point ends the test

        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(fx.msg.asked.isEmpty());
        const TPunkt& p = fx.form->Cykl[0].Punkt;
        QCOMPARE(p.Count(), 4);
        const double dystans[4] = {0.0, -10.0, -20.0, -30.0};
        const double xa[4] = {0.0, -0.002, 0.001, -0.004};
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(p[k].Dystans, dystans[k]);
            QVERIFY2(std::fabs(p[k].Xa - xa[k]) < 1e-9, qPrintable(QString::number(k)));
            QVERIFY(!IsMeasured(p[k].Xr));
        }
        // After Stop the targets are the operator's again.
        for (int k = 0; k < 4; ++k)
            QCOMPARE(fx.form->Punkty[k].Dystans, dystans[k]);
        QVERIFY(!fx.page->controller().MeasurementRunning());
        // One-way: two grid columns.
        QCOMPARE(child<TExtStringGrid>(*fx.page, "PozycjonowanieOdchylkaStringGrid").ColCount(), 2);
        // Next mirrors the targets again for the new cycle.
        fx.page->PozycjonowanieCyklNastepnyButtonClick(true);
        QCOMPARE(fx.form->Punkty[2].Dystans, 20.0);
        QCOMPARE(fx.form->Cykl.Count(), 2);
        fx.page->PozycjonowaniePomiarStartButtonClick();  // Stop
        QCOMPARE(fx.form->Punkty[2].Dystans, -20.0);
    }

    // File > Save on the measuring page between the cycles of a test shows
    // the saved runs in the report; Back there returns to the test as it
    // stood, and Next goes on with the cycles left.
    void aSaveBetweenCyclesLetsTheTestGoOn()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 3, true);
        fx.cele({0.0, -10.0, -20.0});
        fx.start(0.0, -10.0);
        Sygnal s;
        s.zerowanie();
        s.najazd(5.0, 10.0, 0.002);
        s.najazd(15.0, 20.0, -0.001);  // the first cycle's last point
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 3);
        QVERIFY(Is_Pomiar_Start.load());
        fx.page->PozycjonowaniePomiarStartButtonClick();  // Stop after the first cycle
        QVERIFY(fx.page->controller().showsCyclePanel());
        auto& nastepny = child<QPushButton>(*fx.page, "PozycjonowanieCyklNastepnyButton");
        QVERIFY(nastepny.isEnabled());

        fx.dialogi.path = dir.filePath(QStringLiteral("test.dt2"));
        QVERIFY(fx.form->Pliki().ZapiszMenuItemClick(fx.form->menuItem(QStringLiteral("ZapiszJakoMenuItem"))));
        QVERIFY(QFileInfo::exists(fx.dialogi.path));
        QVERIFY(fx.form->Is_Zapisane);
        QCOMPARE(fx.raportPierwszy, 1);

        auto* raport = fx.form->pageOf<TPositioningReportPage>();
        QVERIFY(raport);
        fx.form->ChangeMeasurementPage(TPage::PositioningReport);
        raport->PozycjonowanieRaportPrzegladanieWrocButtonClick();
        QCOMPARE(activePageMeasurementIndex.load(), int(TPage::Positioning));
        QVERIFY(fx.page->controller().showsCyclePanel());
        QVERIFY(nastepny.isEnabled());
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 3);
        nastepny.click();
        QVERIFY(Is_Pomiar_Start.load());
        QCOMPARE(fx.form->Cykl.Count(), 2);
    }

    void standardPilgrimExtraTargetIsAddedAndRemoved()
    {
        Fixture fx;
        fx.konfiguruj(_poz_pielgrzym_std, 1, false);
        const std::vector<double> T{0.0, 10.0, 20.0, 30.0, 40.0};
        fx.cele(T);
        fx.start(0.0, 40.0);
        QCOMPARE(fx.form->Punkty.Count(), 6);
        QCOMPARE(fx.form->Punkty[5].Dystans, 42.0);
        // The service page's return restarts the page: still one extra target.
        fx.page->controller().PozycjonowanieStart(true);
        QCOMPARE(fx.form->Punkty.Count(), 6);

        Sygnal s;
        s.najazd(-3.0, 0.0, 0.0);                 // T0 forward (zeroing, then the point)
        s.najazd(5.0, 10.0, 0.001);               // T1 forward
        s.najazd(5.0, 0.0, -0.002);               // T0 reverse
        for (int n = 2; n <= 4; ++n) {
            s.najazd(T[std::size_t(n)] - 5.0, T[std::size_t(n)], 0.001 * n);          // Tn forward
            s.najazd(T[std::size_t(n)] - 5.0, T[std::size_t(n - 1)], -0.001 * n);     // Tn-1 reverse
        }
        s.najazd(41.0, 42.0, 0.003);              // the extra target forward
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 6);
        s.najazd(41.0, 40.0, -0.005);             // T4 reverse
        QVERIFY(Is_Pomiar_Start.load());
        s.probka(45.0);                           // leaving T4 ends the test
        s.probka(45.0);

        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(fx.msg.asked.isEmpty());
        QCOMPARE(fx.form->Punkty.Count(), 5);
        QVERIFY(!fx.page->controller().ExtraTarget());
        const TPunkt& p = fx.form->Cykl[0].Punkt;
        QCOMPARE(p.Count(), 5);
        QVERIFY(std::fabs(p[4].Xr + 0.005) < 1e-9);
        QVERIFY(std::fabs(p[4].Xa - 0.004) < 1e-9);
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(p[k].Dystans, T[std::size_t(k)]);
            QVERIFY(IsMeasured(p[k].Xr));
        }
        // Nothing of the extra target is drawn.
        for (double x : xSerii(&child<TPointSeries>(*fx.page, "PozycjonowaniePomiaryDoPrzoduLineSeries")))
            QVERIFY(x <= 5.0);  // point-number axis: 1..5
        // The runs were filled side by side: no single last run to repeat.
        QCOMPARE(child<QStackedWidget>(*fx.page, "PozycjonowanieMenuPageControl").currentWidget(), &child<QWidget>(*fx.page, "PozycjonowanieMenuCyklTabSheet"));
        QVERIFY(!child<QPushButton>(*fx.page, "PozycjonowanieCyklPowtorzButton").isEnabled());
    }

    // Two runs, stopped by the operator after the first run approached the
    // extra target and before the second did: the extra target's point
    // leaves the first run as well, and the first run's measured reverse
    // values reach the report.
    void standardPilgrimStoppedBeforeTheLastRunReachedTheExtraTarget()
    {
        Fixture fx;
        fx.konfiguruj(_poz_pielgrzym_std, 2, false);
        const std::vector<double> T{0.0, 10.0, 20.0, 30.0, 40.0, 42.0};  // 42: the extra target
        fx.cele({T.begin(), T.end() - 1});
        fx.start(0.0, 40.0);
        QCOMPARE(fx.form->Punkty.Count(), 6);
        auto wPrzod = [](int n, int c) { return 0.001 * n + 0.0001 * c; };
        auto wTyl = [](int n, int c) { return -0.001 * n - 0.0001 * c; };

        Sygnal s;
        s.najazd(-3.0, 0.0, 0.0);            // T0 forward, run 1 (zeroing, then the point)
        s.najazd(-3.0, 0.0, wPrzod(0, 1));   // T0 forward, run 2
        // Target n forward and n-1 in reverse, in run 1, then in run 2.
        for (int n = 1; n <= 5; ++n) {
            for (int c = 0; c < 2 && !(n == 5 && c == 1); ++c) {
                const double miedzy = T[std::size_t(n)] - 1.0;
                s.najazd(miedzy, T[std::size_t(n)], wPrzod(n, c));
                s.najazd(miedzy, T[std::size_t(n - 1)], wTyl(n - 1, c));
            }
        }
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 6);
        QCOMPARE(fx.form->Cykl[1].Punkt.Count(), 5);
        QVERIFY(Is_Pomiar_Start.load());
        fx.page->PozycjonowaniePomiarStartButtonClick();  // Stop

        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(fx.msg.asked.isEmpty());
        QCOMPARE(fx.form->Punkty.Count(), 5);
        for (int c = 0; c < 2; ++c) {
            const TPunkt& p = fx.form->Cykl[c].Punkt;
            QCOMPARE(p.Count(), 5);
            for (int k = 0; k < 5; ++k)
                QCOMPARE(p[k].Dystans, T[std::size_t(k)]);
        }
        const std::optional<TTrimmedCycles> w = fx.page->controller().Store().PomiarPozycjonowanieSprawdzCykle();
        QVERIFY(w);
        QCOMPARE(w->Cykl.Count(), 2);
        const TPunkt& pierwszy = w->Cykl[0].Punkt;
        QCOMPARE(pierwszy.Count(), 4);  // the second run has no reverse value at T4
        for (int k = 0; k < 4; ++k)
            QVERIFY2(std::fabs(pierwszy[k].Xr - wTyl(k, 0)) < 1e-9, qPrintable(QString::number(k)));

        // The sheet after Stop is that of the evaluated runs: T4, which the
        // second run never measured in reverse, is neither listed nor drawn,
        // and each mean is over both runs.
        const TDystans_Unit u1 = TypDystansUnit(_typ_odchylka, false);
        const auto& siatka = child<TExtStringGrid>(*fx.page, "PozycjonowanieOdchylkaStringGrid");
        QCOMPARE(siatka.RowCount(), 5);
        for (int k = 0; k < 4; ++k) {
            const TP& a = w->Cykl[0].Punkt[k];
            const TP& b = w->Cykl[1].Punkt[k];
            QCOMPARE(siatka.Cells(1, k + 1), DystToStr(u1, (a.Xa + b.Xa) / 2.0));
            QCOMPARE(siatka.Cells(2, k + 1), DystToStr(u1, (a.Xr + b.Xr) / 2.0));
        }
        QCOMPARE(child<TPointSeries>(*fx.page, "PozycjonowaniePomiaryDoPrzoduLineSeries").count(), 8);
        QCOMPARE(child<TPointSeries>(*fx.page, "PozycjonowaniePomiaryDoTyluLineSeries").count(), 8);
        QCOMPARE(child<TLineSeries>(*fx.page, "PozycjonowaniePomiarDoPrzoduLineSeries").count(), 4);
        // A redraw asked for later (a click on the grid) shows the same.
        const QStringList poStopie = wierszeTabeli(&siatka);
        fx.page->controller().PozycjonowanieOdchylkaStringGridMouseUp(1);
        QCOMPARE(wierszeTabeli(&siatka), poStopie);
    }

    // The window title and every status bar of the page name the method
    // with the same words.
    void titleAndStatusBarNameTheSameMethod_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::addColumn<QString>("klucz");
        QTest::newRow("linear") << int(_poz_liniowa) << "InfoLin";
        QTest::newRow("pendulum") << int(_poz_pendulum) << "InfoPiel1";
        QTest::newRow("pilgrim both ways") << int(_poz_pielgrzym_eff) << "InfoPiel2";
        QTest::newRow("pilgrim standard") << int(_poz_pielgrzym_std) << "InfoPiel3";
    }
    void titleAndStatusBarNameTheSameMethod()
    {
        QFETCH(int, metoda);
        QFETCH(QString, klucz);
        Fixture fx;
        fx.konfiguruj(static_cast<TPozycjonowanie_Metoda>(metoda), 2, false);
        fx.cele({0.0, 10.0});
        fx.form->ChangeMeasurementPage(TPage::Menu);
        fx.page->MenuPozycjonowanieBitBtnClick();
        const QString nazwa = WyswietlString(klucz);
        QVERIFY(!nazwa.isEmpty());
        QVERIFY2(fx.form->windowTitle().endsWith(QStringLiteral(": ") + nazwa), qPrintable(fx.form->windowTitle()));
        QCOMPARE(fx.page->controller().StatusPanel(2),
                 WyswietlString(QStringLiteral("InfoMetPom")) + QStringLiteral(": ") + nazwa);
    }

    // The program-wide off-axis generator lives with the main window: a
    // rotary test stores its points without an error box, each corrected
    // for the off-axis optics relative to the first point; the window's end
    // frees it.
    void rotaryTestCorrectsItsPointsWithTheWindowsOffAxisGenerator()
    {
        {
            Fixture fx;
            QVERIFY(RotaryOffAxisGenerator);
            // Set up as the path dialog does for a rotary program: optics
            // 50 mm off the axis.
            TOffAxisGenerator& g = *RotaryOffAxisGenerator;
            const double kDeg = std::numbers::pi / 180.0;
            g.SetXMinusAlpha(10.0 + 50.0 * std::sin(-15.0 * kDeg));
            g.SetX0(10.0 + 50.0 * std::sin(30.0 * kDeg));
            g.SetXPlusAlpha(10.0 + 50.0 * std::sin(75.0 * kDeg));
            g.Init();
            g.ChangeStartPoint(0.0);
            QVERIFY(std::fabs(g.Amplitude() - 50.0) < 1e-9);

            fx.konfiguruj(_poz_liniowa, 1, true);
            KonfRotary->setPointAcceptance(1);
            KonfRotary->setPunkty(1);
            KonfRotary->setClearApproach(false);
            KonfRotary->setKorekcjaWartosci(false);
            KonfRotary->setStopAfterEachCycle(false);
            KonfRotary->setMeasurementMethod(_poz_liniowa);
            KonfRotary->setCycleCount(1);
            KonfRotary->setMeasurementForward(true);
            KonfRotary->setStandstillTime(kLS);
            KonfRotary->setVibration(0.5);
            KonfRotary->setPermissibleError(4.0);
            KonfRotary->setMinimumSpacing(4.0);
            const std::vector<double> T{0.0, 36000.0, 72000.0};  // 0, 10, 20 degrees in arcseconds
            fx.cele(T);
            fx.form->ChangeMeasurementPage(TPage::Menu);
            fx.page->RotaryBitBtnClick();
            QVERIFY(Is_Rotary_Pomiar.load());
            child<TOldRealSpinEdit>(*fx.page, "PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit").SetValue(0.0);
            child<TOldRealSpinEdit>(*fx.page, "PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit").SetValue(36000.0);
            fx.page->PozycjonowaniePomiarStartButtonClick();
            QVERIFY(Is_Pomiar_Start.load());

            Sygnal s;
            s.zerowanie(0.0, -30.0);
            const double blad[3] = {0.0, 1.5, -1.2};  // arcseconds
            s.najazd(18000.0, T[1], blad[1]);
            s.najazd(54000.0, T[2], blad[2]);  // the last point ends the test

            QVERIFY(!Is_Pomiar_Start.load());
            QVERIFY2(fx.msg.asked.isEmpty(), qPrintable(fx.zapytania().join(u'\n')));
            const TPunkt& p = fx.form->Cykl[0].Punkt;
            QCOMPARE(p.Count(), 3);
            QCOMPARE(p[0].Xa, 0.0);
            const double odniesienie = g.GetPointIncrementValueOfPerpendicularAxis(0.0);
            QCOMPARE(g.OffsetOfPerpendicularAxis(), odniesienie);
            for (int k = 1; k < 3; ++k) {
                const double i = g.GetPointIncrementValueOfPerpendicularAxis(T[std::size_t(k)] / 3600.0);
                const double poprawka = std::atan((i - odniesienie) * 2.28128e-6 / 30.0) * 180.0 / std::numbers::pi * 3600.0;
                QVERIFY(std::fabs(poprawka) > 0.01);  // the correction is not negligible here
                QVERIFY2(std::fabs(p[k].Xa - (blad[k] - poprawka)) < 1e-6,
                         qPrintable(QStringLiteral("%1: %2").arg(k).arg(p[k].Xa)));
            }
        }
        QVERIFY(!RotaryOffAxisGenerator);
    }

    // "Add" on the report page of a mirrored test measures the added run as
    // the runs before it: on targets in the head's coordinates, with the
    // deviations' sign of the test, and the Stop after it leaves the
    // operator's targets as they were.
    void runAddedOnTheReportPageOfAMirroredTestIsMeasuredAsTheOthers()
    {
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 1, false);
        const std::vector<double> T{0.0, -10.0, -20.0, -30.0, -40.0};
        const std::vector<double> H{0.0, 10.0, 20.0, 30.0, 40.0};  // the head's coordinates
        fx.cele(T);
        fx.start(0.0, -10.0);
        const auto& ef = kEf;
        const auto& er = kEr;
        Sygnal s;
        s.zerowanie();
        s.cyklDwukierunkowy(H, 0, ef, er);
        QVERIFY(!Is_Pomiar_Start.load());
        QCOMPARE(fx.form->Cykl.Count(), 1);

        auto* raport = fx.form->pageOf<TPositioningReportPage>();
        QVERIFY(raport);
        raport->hooks().WstawCyklOn = [] { return _cykl_pomiar; };
        raport->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::PositioningReport);
        raport->PozycjonowanieRaportPrzegladanieDodajButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Positioning);
        QCOMPARE(fx.form->Cykl.Count(), 2);
        for (int k = 0; k < 5; ++k)
            QCOMPARE(fx.form->Punkty[k].Dystans, H[std::size_t(k)]);

        s.cyklDwukierunkowy(H, 1, ef, er);
        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(fx.msg.asked.isEmpty());
        for (int c = 0; c < 2; ++c) {
            const TPunkt& p = fx.form->Cykl[c].Punkt;
            QCOMPARE(p.Count(), 5);
            for (int k = 0; k < 5; ++k) {
                const QString tag = QStringLiteral("run %1, target %2").arg(c).arg(k);
                QCOMPARE(p[k].Dystans, T[std::size_t(k)]);
                // A mirrored test: the deviations change sign.
                QVERIFY2(std::fabs(p[k].Xa + ef[c][k]) < 1e-9, qPrintable(tag));
                QVERIFY2(std::fabs(p[k].Xr + er[c][k]) < 1e-9, qPrintable(tag));
            }
        }
        for (int k = 0; k < 5; ++k)
            QCOMPARE(fx.form->Punkty[k].Dystans, T[std::size_t(k)]);
    }

    // The live display's start point stays on that page: the positioning
    // edits show their own points before, during and after a run (units
    // refreshed at every start), leaving an edit untouched moves nothing,
    // the next run measures from the point the test started with, and a
    // unit change keeps both points' lengths.
    void startPointsAreThePagesOwnAndEveryRunMeasuresFromTheTests()
    {
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 2, false);
        fx.cele({0.0, 10.0, 20.0});
        auto* lin = fx.form->pageOf<TLinearPage>();
        QVERIFY(lin);
        auto& linStart = child<TOldRealSpinEdit>(*lin, "LinioweParametryPunktStartowyRealSpinEdit");
        linStart.SetValue(10.25);
        lin->LinioweParametryPunktStartowyRealSpinEditUpDownChange();
        QCOMPARE(Dystans_Punkt_Startowy.load(), 10.25);

        auto& start = child<TOldRealSpinEdit>(*fx.page, "PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit");
        auto& drugi = child<TOldRealSpinEdit>(*fx.page, "PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit");
        ProgramSettings().Dystans_Punkt_Startowy_Pozycjonowanie = 0.0;
        ProgramSettings().Dystans_Punkt_Startowy2_Pozycjonowanie = 20.0;
        fx.form->ChangeMeasurementPage(TPage::Menu);
        fx.page->MenuPozycjonowanieBitBtnClick();
        // Opened: the page measures from its own start point; passing
        // through its edit without a change keeps it.
        QCOMPARE(start.Value(), 0.0);
        QCOMPARE(Dystans_Punkt_Startowy.load(), 0.0);
        Q_EMIT start.Exit();
        QCOMPARE(Dystans_Punkt_Startowy.load(), 0.0);

        fx.start(0.0, 20.0);
        QCOMPARE(start.Value(), 0.0);
        QCOMPARE(drugi.Value(), 20.0);
        QCOMPARE(Dystans_Punkt_Startowy.load(), 0.0);
        QCOMPARE(UstawWartoscResult.get(), (std::array<double, 2>{0.0, 20.0}));
        QCOMPARE(linStart.Value(), 10.25);

        fx.form->Cykl[0].Punkt.Add().Dystans = 0.0;  // the run took a point
        fx.page->PozycjonowaniePomiarStartButtonClick();  // Stop
        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(fx.page->controller().showsCyclePanel());
        // Whatever the edits show now, the test's second run measures from
        // the points it started with.
        start.SetValue(10.12);
        fx.page->PozycjonowanieCyklNastepnyButtonClick(true);
        QVERIFY(Is_Pomiar_Start.load());
        QCOMPARE(fx.form->Cykl.Count(), 2);
        QCOMPARE(Dystans_Punkt_Startowy.load(), 0.0);
        QCOMPARE(UstawWartoscResult.get(), (std::array<double, 2>{0.0, 20.0}));
        fx.page->PozycjonowaniePomiarStartButtonClick();
        QCOMPARE(fx.form->Cykl.Count(), 1);  // the second run took no point: no cycle
        QCOMPARE(Dystans_Punkt_Startowy.load(), 0.0);
        QCOMPARE(linStart.Value(), 10.25);

        // Inches and back: each page's points keep their lengths.
        start.SetValue(5.0);
        drugi.SetValue(25.0);
        // Within half the last decimal each edit shows.
        auto blisko = [](TOldRealSpinEdit& e, double v) {
            return std::fabs(e.Value() - v) <= 0.5 * std::pow(10.0, -e.Precision()) + 1e-9;
        };
        Dystans_Unit = _inch;
        fx.form->UstawJednostki();
        QVERIFY2(blisko(start, 5.0 / 25.4), qPrintable(QString::number(start.Value(), 'g', 12)));
        QVERIFY2(blisko(drugi, 25.0 / 25.4), qPrintable(QString::number(drugi.Value(), 'g', 12)));
        QVERIFY(std::fabs(ProgramSettings().Dystans_Punkt_Startowy_Wyswietlacz - 10.25 / 25.4) < 1e-12);
        // Back in millimetres, as near as the inch edits held them.
        const double cal = 0.5 * std::pow(10.0, -start.Precision()) * 25.4 + 1e-9;
        Dystans_Unit = _mm;
        fx.form->UstawJednostki();
        QVERIFY2(std::fabs(start.Value() - 5.0) <= cal, qPrintable(QString::number(start.Value(), 'g', 12)));
        QVERIFY2(std::fabs(drugi.Value() - 25.0) <= cal, qPrintable(QString::number(drugi.Value(), 'g', 12)));
        QVERIFY(std::fabs(ProgramSettings().Dystans_Punkt_Startowy_Wyswietlacz - 10.25) < 1e-12);
    }

    // The start and second points kept in millimetres and shown in the
    // distance unit come back exactly when the operator leaves them alone:
    // the run measures from them and leaving the page keeps them, opening
    // after opening, also across a change of digits and of unit. A point
    // typed is taken as shown.
    void untouchedStartPointsKeepTheirMillimetres_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("mm");
        const std::pair<const char*, int> jednostki[] = {{"mm", _mm}, {"inch", _inch}, {"mils", _mils}};
        for (const auto& [nazwa, unit] : jednostki)
            for (double mm : {100.0, 300.0, 37.0, 0.1, 12.345678})
                QTest::addRow("%s, %g mm", nazwa, mm) << unit << mm;
    }

    void untouchedStartPointsKeepTheirMillimetres()
    {
        QFETCH(int, unit);
        QFETCH(double, mm);
        Dystans_Unit = TDystans_Unit(unit);
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 2, false);
        fx.cele({0.0, 10.0, 20.0});
        ProgramSettings().Dystans_Punkt_Startowy_Pozycjonowanie = mm;
        ProgramSettings().Dystans_Punkt_Startowy2_Pozycjonowanie = 3.0 * mm;
        auto& start = child<TOldRealSpinEdit>(*fx.page, "PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit");
        auto& drugi = child<TOldRealSpinEdit>(*fx.page, "PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit");
        auto exact = [](double got, double want) {
            return got == want ? QString() : QString::number(got, 'g', 17) + QStringLiteral(" != ")
                                                 + QString::number(want, 'g', 17);
        };
        auto sprawdz = [&](const QString& kiedy) {
            const auto [a, b] = UstawWartoscResult.get();
            for (const auto& [got, want] :
                 {std::pair{a, mm}, std::pair{b, 3.0 * mm}, std::pair{Dystans_Punkt_Startowy.load(), mm},
                  std::pair{ProgramSettings().Dystans_Punkt_Startowy_Pozycjonowanie, mm},
                  std::pair{ProgramSettings().Dystans_Punkt_Startowy2_Pozycjonowanie, 3.0 * mm}})
                QVERIFY2(exact(got, want).isEmpty(), qPrintable(kiedy + QStringLiteral(": ") + exact(got, want)));
        };
        for (int otwarcie = 1; otwarcie <= 3; ++otwarcie) {
            fx.form->ChangeMeasurementPage(TPage::Menu);
            fx.page->MenuPozycjonowanieBitBtnClick();
            QCOMPARE(activePageMeasurementIndex.load(), TPage::Positioning);
            if (otwarcie == 2) {
                // Another count of digits shows the same points anew.
                fx.page->controller().PozycjonowanieWyswietlaczMierzonaCyfryUpDownChangingEx(+1);
                fx.page->controller().PozycjonowanieWyswietlaczMierzonaCyfryUpDownChangingEx(-1);
                fx.page->controller().PozycjonowanieWyswietlaczMierzonaCyfryUpDownChangingEx(-1);
            }
            Q_EMIT start.Exit();
            fx.page->PozycjonowaniePomiarStartButtonClick();
            QVERIFY(Is_Pomiar_Start.load());
            fx.page->PozycjonowaniePomiarStartButtonClick();  // Stop
            fx.page->controller().PozycjonowaniePomiarMenuButtonClick();
            sprawdz(QStringLiteral("opening %1").arg(otwarcie));
        }

        // Millimetres shown in inches and back, or the other way.
        fx.form->ChangeMeasurementPage(TPage::Menu);
        fx.page->MenuPozycjonowanieBitBtnClick();
        Dystans_Unit = unit == _mm ? _inch : _mm;
        fx.form->UstawJednostki();
        Dystans_Unit = TDystans_Unit(unit);
        fx.form->UstawJednostki();
        fx.page->PozycjonowaniePomiarStartButtonClick();
        fx.page->PozycjonowaniePomiarStartButtonClick();
        fx.page->controller().PozycjonowaniePomiarMenuButtonClick();
        sprawdz(QStringLiteral("after a change of unit"));

        // Changed: the point shown is the point taken.
        fx.page->MenuPozycjonowanieBitBtnClick();
        drugi.SetValue(7.0);
        Q_EMIT drugi.Exit();
        fx.page->PozycjonowaniePomiarStartButtonClick();
        fx.page->PozycjonowaniePomiarStartButtonClick();
        fx.page->controller().PozycjonowaniePomiarMenuButtonClick();
        const double wpisany = unit == _mm ? 7.0 : Dyst_inch_mm(7.0);
        QCOMPARE(drugi.text(), QString::number(7.0, 'f', drugi.Precision()));
        QVERIFY2(exact(ProgramSettings().Dystans_Punkt_Startowy2_Pozycjonowanie, wpisany).isEmpty(),
                 qPrintable(exact(ProgramSettings().Dystans_Punkt_Startowy2_Pozycjonowanie, wpisany)));
        QVERIFY(exact(ProgramSettings().Dystans_Punkt_Startowy_Pozycjonowanie, mm).isEmpty());
    }

    // Stop takes every prompt of the approach off the display, the
    // overtravel prompt too.
    // Tab walks every control of the page in turn and comes back to where
    // it started; Shift+Tab walks the same way back.
    void tabReachesEveryControlAndWraps()
    {
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 1, false);
        fx.form->ChangeMeasurementPage(TPage::Menu);
        child<QPushButton>(*fx.form->page(TPage::Menu), "MenuPozycjonowanieBitBtn").click();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Positioning);
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowActive(fx.form.get(), kTestWaitMs));
        TPositioningPage& p = *fx.page;
        auto& menu = child<QPushButton>(p, "PozycjonowaniePomiarMenuButton");
        menu.setFocus(Qt::TabFocusReason);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), &menu, kTestWaitMs);

        auto walk = [](Qt::Key key) {
            QStringList names;
            QWidget* first = QApplication::focusWidget();
            for (int i = 0; i < 40; ++i) {
                QTest::keyClick(QApplication::focusWidget(), key);
                QWidget* now = QApplication::focusWidget();
                names << (now ? now->objectName() : QStringLiteral("(none)"));
                if (now == first)
                    break;
            }
            return names;
        };
        const QStringList forward = walk(Qt::Key_Tab);
        QCOMPARE(forward.last(), menu.objectName());
        const QStringList expected{"PozycjonowanieWyswietlaczMierzonaCyfryUpButton",
                                   "PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit",
                                   "PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit",
                                   "PozycjonowanieTypPomiaruComboBox",
                                   "PozycjonowanieWyswietlaczZnakPlusSpeedButton",
                                   "PozycjonowanieWyswietlaczZnakMinusSpeedButton",
                                   "PozycjonowanieWykresChart",
                                   "PozycjonowanieOdchylkaStringGrid",
                                   "PozycjonowaniePomiarStartButton",
                                   "PozycjonowaniePomiarZerowanieButton"};
        int last = -1;
        for (const QString& name : expected) {
            const QWidget& w = child<QWidget>(p, qPrintable(name));
            if (!w.isVisibleTo(&p) || !w.isEnabled())
                continue;  // this set-up does not offer it
            const int at = forward.indexOf(name);
            QVERIFY2(at > last, qPrintable(name + QStringLiteral(" in ") + forward.join(u' ')));
            last = at;
        }
        QStringList back = walk(Qt::Key_Backtab);
        QCOMPARE(back.last(), menu.objectName());
        std::reverse(back.begin(), back.end() - 1);
        QCOMPARE(back, forward);
    }

    void stopClearsTheOvertravelPrompt()
    {
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 1, false);
        fx.cele({0.0, 10.0, 20.0});
        fx.start(0.0, 20.0);
        TPositioningPage& p = *fx.page;
        p.controller().ShowLabel(TPositioningLabel::LuzZwrotny, true);
        QVERIFY(child<QLabel>(p, "PozycjonowanieWyswietlaczLuzZwrotnyLabel").isVisibleTo(&p));
        p.PozycjonowaniePomiarStartButtonClick();  // Stop
        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(!child<QLabel>(p, "PozycjonowanieWyswietlaczLuzZwrotnyLabel").isVisibleTo(&p));
    }

    // Each hint of the approach shows and goes again many times a test:
    // the controls below its line stay where they are, the chart too.
    void hintLineKeepsItsRoomAsHintsComeAndGo_data()
    {
        QTest::addColumn<int>("hint");
        QTest::newRow("overtravel") << int(TPositioningLabel::LuzZwrotny);
        QTest::newRow("searching") << int(TPositioningLabel::Searching);
        QTest::newRow("in window") << int(TPositioningLabel::InWindow);
        QTest::newRow("accepted") << int(TPositioningLabel::PointAccepted);
    }
    void hintLineKeepsItsRoomAsHintsComeAndGo()
    {
        QFETCH(int, hint);
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 1, false);
        fx.cele({0.0, 10.0, 20.0});
        fx.start(0.0, 20.0);
        fx.form->resize(1024, 775);
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
        TPositioningPage& p = *fx.page;
        auto& parametry = child<QWidget>(p, "PozycjonowanieParametryPanel");
        auto& wykresy = child<QWidget>(p, "PozycjonowanieMainPageControl");
        auto miejsca = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return std::pair(parametry.mapTo(&p, QPoint(0, 0)), wykresy.geometry());
        };
        const auto bez = miejsca();
        p.controller().ShowLabel(TPositioningLabel(hint), true);
        const auto z = miejsca();
        p.controller().ShowLabel(TPositioningLabel(hint), false);
        const auto znowuBez = miejsca();
        QCOMPARE(z.first, bez.first);
        QCOMPARE(z.second, bez.second);
        QCOMPARE(znowuBez.first, bez.first);
        QCOMPARE(znowuBez.second, bez.second);
    }

    // The live chart's ticks: round values on the deviation axis, whole
    // numbers on the point-number axis, whether the range is the data's own
    // (while measuring) or set with its margin.
    void liveChartTicksAreRoundAndPointNumbersWhole()
    {
        Fixture fx;
        openFivePointsByPointNumber(fx);
        TC& run = fx.form->Cykl[0];
        const double xa[5] = {0.0, 0.00137, 0.00455, 0.00291, -0.00033};
        for (int k = 0; k < 5; ++k) {
            TP& pt = run.Punkt.Add();
            pt.Dystans = 10.0 * k;
            pt.Xa = xa[k];
            pt.Xr = xa[k] - 0.0004;
            run.Punkt_X.Add();
            run.Punkt_Y.Add();
        }
        auto okragly = [](double krok) {
            if (!(krok > 0.0))
                return false;
            const double m = krok / std::pow(10.0, std::floor(std::log10(krok) + 1e-12));
            return std::fabs(m - 1.0) < 1e-9 || std::fabs(m - 2.0) < 1e-9 || std::fabs(m - 5.0) < 1e-9;
        };
        // Laid out at a size a screen gives it.
        fx.form->resize(1280, 900);
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
        TChart* c = &child<TChart>(*fx.page, "PozycjonowanieWykresChart");
        for (bool automatyczny : {true, false, true}) {
            fx.page->controller().WykresPozycjonowanieWyswietl(automatyczny);
            c->refresh();
            const QString tag = automatyczny ? QStringLiteral("automatic") : QStringLiteral("computed");
            const double pion = c->leftAxis()->qtAxis()->tickInterval();
            QVERIFY2(okragly(pion), qPrintable(tag + QStringLiteral(": ") + QString::number(pion)));
            // Anchored at 0, so every tick sits on a multiple of the step.
            QCOMPARE(c->leftAxis()->qtAxis()->tickAnchor(), 0.0);
            const double poziom = c->bottomAxis()->qtAxis()->tickInterval();
            QVERIFY2(poziom >= 1.0 && poziom == std::floor(poziom), qPrintable(tag + QString::number(poziom)));
            QCOMPARE(c->bottomAxis()->labelText(3.0), QStringLiteral("3"));
        }
        // By position the ticks are round too.
        fx.page->PozycjonowanieDystansMenuItemClick();
        c->refresh();
        QVERIFY(okragly(c->bottomAxis()->qtAxis()->tickInterval()));
    }

    // A simulator run reaches every target exactly: the deviations are
    // rounding noise. The live charts show them in a range of 0.1 µm with
    // labels of that range's step, whether the range follows the data or is
    // computed; the markers of the first and the last point stand whole.
    void liveChartOfRoundingNoiseKeepsAReadableRange()
    {
        Fixture fx;
        openFivePointsByPointNumber(fx);
        TC& run = fx.form->Cykl[0];
        const double szum[5] = {0.0, 3.4e-15, -1.1e-15, 2.2e-15, 0.0}; // mm
        for (int k = 0; k < 5; ++k) {
            TP& pt = run.Punkt.Add();
            pt.Dystans = 10.0 * k;
            pt.Xa = szum[k];
            pt.Xr = -szum[k];
            run.Punkt_X.Add().Xa = szum[4 - k];
            run.Punkt_Y.Add().Xa = -szum[k];
        }
        fx.form->resize(1280, 900);
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
        for (bool automatyczny : {true, false}) {
            fx.page->controller().WykresPozycjonowanieWyswietl(automatyczny);
            for (const char* nazwa : {"PozycjonowanieWykresChart", "PozycjonowanieWykresXChart"}) {
                TChart* c = &child<TChart>(*fx.page, nazwa);
                c->refresh();
                const TChartAxis* os = c->leftAxis();
                const QString tag = QStringLiteral("%1 %2: %3 .. %4 um, %5")
                                        .arg(QLatin1String(nazwa), automatyczny ? "automatic" : "computed")
                                        .arg(os->minimum())
                                        .arg(os->maximum())
                                        .arg(os->labelText(os->qtAxis()->tickInterval()));
                QVERIFY2(os->maximum() - os->minimum() >= 0.1 - 1e-9, qPrintable(tag));
                QVERIFY2(os->maximum() - os->minimum() < 0.2, qPrintable(tag));
                const QString etykieta = os->labelText(os->qtAxis()->tickInterval());
                QVERIFY2(etykieta.size() - etykieta.indexOf(QLatin1Char('.')) - 1 <= 3, qPrintable(tag));
                // Ticks at round values of the range: 0.02 or 0.01 apart.
                QVERIFY2(os->qtAxis()->tickInterval() >= 0.01 - 1e-12, qPrintable(tag));
            }
            TChart* c = &child<TChart>(*fx.page, "PozycjonowanieWykresChart");
            const QRectF pole = c->plotArea();
            const QPointF pierwszy = c->pixelOf(QPointF(1.0, 0.0)), ostatni = c->pixelOf(QPointF(5.0, 0.0));
            QVERIFY2(pierwszy.x() - 3.0 >= pole.left() && ostatni.x() + 3.0 <= pole.right(),
                     qPrintable(QStringLiteral("%1 .. %2 in %3 .. %4").arg(pierwszy.x()).arg(ostatni.x()).arg(pole.left()).arg(pole.right())));
        }
    }

    // ------------------------------------------------ the live chart

    void takingAPointAgainRemovesThatPointFromTheLiveChart()
    {
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 1, false);
        fx.cele({0.0, -10.0, -20.0});
        fx.start(0.0, -10.0);
        fx.page->PozycjonowanieDystansMenuItemClick();  // x = target position
        // A mirrored run as the store holds it (operator's coordinates).
        TC& run = fx.form->Cykl[0];
        for (int k = 0; k < 3; ++k) {
            TP& pt = run.Punkt.Add();
            pt.Dystans = -10.0 * k;
            pt.Xa = 0.001 * k;
            pt.Xr = 1e12;
            run.Punkt_X.Add();
            run.Punkt_Y.Add();
            fx.page->controller().WykresPozycjonowanieDodajPunkt(0, k, _w_przod);
        }
        for (int k = 2; k >= 0; --k) {
            run.Punkt[k].Xr = 0.002 * k + 0.0005;
            fx.page->controller().WykresPozycjonowanieDodajPunkt(0, k, _w_tyl);
        }
        TXYSeries* tyl = &child<TLineSeries>(*fx.page, "PozycjonowaniePomiarDoTyluLineSeries");
        QCOMPARE(xSerii(tyl), (std::vector<double>{-20.0, -10.0, 0.0}));

        // The reverse point of target 1 goes, whatever its place in the series.
        fx.page->controller().WykresPozycjonowanieUsunPunktPunkt(0, 1, _w_tyl);
        QCOMPARE(xSerii(tyl), (std::vector<double>{-20.0, 0.0}));
        QCOMPARE(child<TExtStringGrid>(*fx.page, "PozycjonowanieOdchylkaStringGrid").Cells(2, 2), QString());
        QVERIFY(!child<TExtStringGrid>(*fx.page, "PozycjonowanieOdchylkaStringGrid").Cells(2, 3).isEmpty());
        // Added again, it is back in its place.
        fx.page->controller().WykresPozycjonowanieDodajPunkt(0, 1, _w_tyl);
        QCOMPARE(xSerii(tyl), (std::vector<double>{-20.0, -10.0, 0.0}));
        // The forward point of the last target (first in the series) goes the same way.
        fx.page->controller().WykresPozycjonowanieUsunPunktPunkt(0, 2, _w_przod);
        QCOMPARE(xSerii(&child<TLineSeries>(*fx.page, "PozycjonowaniePomiarDoPrzoduLineSeries")), (std::vector<double>{-10.0, 0.0}));
        QCOMPARE(child<TExtStringGrid>(*fx.page, "PozycjonowanieOdchylkaStringGrid").RowCount(), 3);
        // Removing what is not drawn does nothing.
        fx.page->controller().WykresPozycjonowanieUsunPunktPunkt(0, 2, _w_przod);
        QCOMPARE(child<TLineSeries>(*fx.page, "PozycjonowaniePomiarDoPrzoduLineSeries").count(), 2);
    }

    void reverseSignOfTheReportNeverStaysInTheRuns()
    {
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 3, false);
        fx.form->Cykl.Clear();
        for (int c = 0; c < 2; ++c) {
            TC& r = fx.form->Cykl.Add();
            for (int k = 0; k < 3; ++k) {
                TP& pt = r.Punkt.Add();
                pt.Dystans = 10.0 * k;
                pt.Xa = 0.001 * (k + 1);
                pt.Xr = -0.002 * (k + 1);
            }
        }
        fx.form->Cykl[1].Punkt[2].Xr = 1e12;
        fx.form->ChangeMeasurementPage(TPage::Positioning);
        fx.form->Is_Zapisane = false;
        // The report shows the opposite sign by negating the runs.
        ProgramSettings().ReverseError = true;
        TMenuCommands* menu = PoleceniaMenu(*fx.form);
        QVERIFY(menu);
        menu->ReverseErrorSign();
        QVERIFY(std::fabs(fx.form->Cykl[0].Punkt[1].Xa + 0.002) < 1e-15);

        // Measuring on: the runs carry the measured sign again.
        fx.page->PozycjonowanieCyklNastepnyButtonClick(true);
        QVERIFY(!fx.form->IsReversedErrorSign);
        QCOMPARE(fx.form->Cykl.Count(), 3);
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 3; ++k) {
                QCOMPARE(fx.form->Cykl[c].Punkt[k].Xa, 0.001 * (k + 1));
                if (!(c == 1 && k == 2))
                    QCOMPARE(fx.form->Cykl[c].Punkt[k].Xr, -0.002 * (k + 1));
            }
        QCOMPARE(fx.form->Cykl[1].Punkt[2].Xr, 1e12);
        // The live chart draws them in that sign.
        QVERIFY(std::fabs(child<TPointSeries>(*fx.page, "PozycjonowaniePomiaryDoPrzoduLineSeries").y(0) - 1.0) < 1e-9);
    }

    // ------------------------------------------------ leaving, restart, files

    void leavingWithUnsavedRunsAsksFirst()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 1, true);
        fx.cele({0.0, 10.0});
        fx.start(0.0, 10.0);
        Sygnal s;
        s.zerowanie();
        s.najazd(5.0, 10.0, 0.003);
        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(!fx.form->Is_Zapisane);
        const QString pytanie = WyswietlString(QStringLiteral("InfoPomNieZap"));

        // Cancel: the page and its runs stay.
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Cancel; };
        QTest::mouseClick(&child<QPushButton>(*fx.page, "PozycjonowanieCyklMenuButton"), Qt::LeftButton);
        QCOMPARE(fx.zapytania(), QStringList{pytanie});
        QCOMPARE(fx.msg.asked[0].kind, TMsgKind::Warning);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Positioning);
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 2);
        QVERIFY(!fx.form->FormCloseQuery());

        // Yes, but the save dialog is cancelled: nothing is lost, the page stays.
        fx.msg.asked.clear();
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Yes; };
        fx.dialogi.path.clear();
        QTest::mouseClick(&child<QPushButton>(*fx.page, "PozycjonowanieCyklMenuButton"), Qt::LeftButton);
        QCOMPARE(fx.dialogi.saves.size(), 1);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Positioning);
        QVERIFY(!fx.form->Is_Zapisane);

        // Yes with a file: saved, then the menu page.
        fx.msg.asked.clear();
        fx.dialogi.path = dir.filePath(QStringLiteral("run.dt2"));
        QTest::mouseClick(&child<QPushButton>(*fx.page, "PozycjonowanieCyklMenuButton"), Qt::LeftButton);
        QCOMPARE(fx.zapytania(), QStringList{pytanie});
        QVERIFY(QFileInfo::exists(fx.dialogi.path));
        QVERIFY(fx.form->Is_Zapisane);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);

        // No: leaves without saving; a new Start on saved data asks nothing.
        fx.start(0.0, 10.0);
        Sygnal s2;
        s2.zerowanie();
        s2.najazd(5.0, 10.0, 0.001);
        fx.msg.asked.clear();
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
        fx.page->PozycjonowaniePomiarStartButtonClick();
        QCOMPARE(fx.zapytania(), QStringList{pytanie});
        QVERIFY(Is_Pomiar_Start.load());
        QCOMPARE(fx.form->Cykl.Count(), 1);
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 0);
    }

    // The point left out where a learnt run turned back is named in the
    // display unit, converted once: 300 mm is 11.811024 inch.
    void overtravelNoticeNamesThePointInTheDisplayUnit_data()
    {
        QTest::addColumn<int>("jednostka");
        QTest::newRow("inch") << int(_inch);
        QTest::newRow("mils (positions in inch)") << int(_mils);
    }
    void overtravelNoticeNamesThePointInTheDisplayUnit()
    {
        QFETCH(int, jednostka);
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 1, false);
        Dystans_Unit = TDystans_Unit(jednostka);
        fx.form->ChangeMeasurementPage(TPage::Menu);
        fx.page->MenuPozycjonowanieBitBtnClick();
        fx.page->controller().LearntRunTurned(300.0);
        const QString said = child<QLabel>(*fx.page, "PozycjonowaniePomiarKomunikatLabel").text();
        QVERIFY2(said.contains(QStringLiteral("11.811024 inch")), qPrintable(said));
        Dystans_Unit = _mm;
    }

    // The notice where the learnt run turned back belongs to that run: the
    // next run starts with the message line hidden, as every start of the
    // page with the head ready hides it.
    void learntRunNoticeGoesWithTheNextRun()
    {
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 3, false);
        fx.form->ChangeMeasurementPage(TPage::Menu);
        fx.page->MenuPozycjonowanieBitBtnClick();
        fx.page->PozycjonowaniePomiarStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        auto& komunikat = child<QLabel>(*fx.page, "PozycjonowaniePomiarKomunikatLabel");
        fx.page->controller().LearntRunTurned(300.0);
        QVERIFY(komunikat.isVisibleTo(fx.page));
        QVERIFY(komunikat.text().contains(QStringLiteral("300")));
        // The capture's own next run, then the one after.
        for (int run = 2; run <= 3; ++run) {
            fx.page->controller().PozycjonowanieNastepnyCykl();
            QCOMPARE(fx.form->Cykl.Count(), run);
            QVERIFY(Is_Pomiar_Start.load());
            QVERIFY2(!komunikat.isVisibleTo(fx.page), qPrintable(komunikat.text()));
        }
        fx.page->PozycjonowaniePomiarStartButtonClick();  // Stop
    }

    // An MPS axis leaves the page back to the MPS page by either Menu button:
    // both read "Back", before a run and after it; a plain test reads "Menu".
    void mpsAxisButtonsReadBack_data()
    {
        QTest::addColumn<bool>("mps");
        QTest::newRow("MPS axis") << true;
        QTest::newRow("positioning") << false;
    }
    void mpsAxisButtonsReadBack()
    {
        QFETCH(bool, mps);
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 2, false);
        fx.form->Is_MPS = mps;
        fx.form->ChangeMeasurementPage(TPage::Menu);
        fx.page->MenuPozycjonowanieBitBtnClick();
        const QString want = mps ? QStringLiteral("Back") : QStringLiteral("Menu");
        auto& pomiar = child<QPushButton>(*fx.page, "PozycjonowaniePomiarMenuButton");
        auto& cykl = child<QPushButton>(*fx.page, "PozycjonowanieCyklMenuButton");
        QCOMPARE(pomiar.text(), want);
        fx.page->PozycjonowaniePomiarStartButtonClick();
        fx.form->Cykl[0].Punkt.Add({0.0, 0.001, 0.002});
        fx.form->Cykl[0].Punkt_X.Add({0.0, 0.0, 0.0});
        fx.form->Cykl[0].Punkt_Y.Add({0.0, 0.0, 0.0});
        fx.page->PozycjonowaniePomiarStartButtonClick();  // Stop: the cycle panel
        QVERIFY(fx.page->controller().showsCyclePanel());
        QVERIFY(cykl.isVisibleTo(fx.page));
        QCOMPARE(cykl.text(), want);
        QCOMPARE(pomiar.text(), want);
        fx.form->Is_MPS = false;
    }

    // A configuration applied while the page keeps its runs leaves them what
    // they are: a 3D test stays 3D, so its transverse profiles are saved, and
    // the captions name the unit the displays show (the language reload of
    // Apply brings back captions that name millimetres).
    void configurationAppliedOverKeptRunsKeepsTheirKindAndUnit()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 2, false);  // the configuration says 1D
        fx.cele({0.0, 100.0, 200.0});
        Dystans_Unit = _inch;
        fx.form->ChangeMeasurementPage(TPage::Menu);
        fx.page->MenuPozycjonowanieBitBtnClick();
        auto& typ = child<QComboBox>(*fx.page, "PozycjonowanieTypPomiaruComboBox");
        QCOMPARE(typ.currentIndex(), 0);
        QTest::keyClick(&typ, Qt::Key_Down);  // the operator picks 3D
        QCOMPARE(typ.currentIndex(), 1);
        QVERIFY(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load());
        QVERIFY(fx.stoppedEmpty());
        for (int c = 0; c < 2; ++c) {
            TC& r = fx.form->Cykl.Add();
            for (int k = 0; k < 3; ++k) {
                r.Punkt.Add({100.0 * k, 0.001 * (k + c), -0.001 * k});
                r.Punkt_X.Add({100.0 * k, 0.002 * k + 0.001, 0.0017 * k});
                r.Punkt_Y.Add({100.0 * k, -0.0013 * k, 0.0009 * k + 0.002});
            }
        }
        fx.form->Is_Zapisane = false;

        fx.form->show();  // a language reload refreshes a window on screen
        TConfigHooks h;
        h.sendFrame = [](int, int, int, int) { return true; };
        h.services = &silentCaptureServices();
        TMainConfigForm okno(*fx.form, h);
        okno.ApplyButtonClick();

        QVERIFY(fx.page->controller().showsCyclePanel());
        QVERIFY(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load());
        for (const char* etykieta : {"PozycjonowanieWyswietlaczMierzonaLabel", "PozycjonowanieWyswietlaczZadanaLabel",
                                     "PozycjonowanieWyswietlaczMierzonaPunktStartowyLabel",
                                     "PozycjonowanieWyswietlaczDrugiPunktLabel"}) {
            const QString t = child<QLabel>(*fx.page, etykieta).text();
            QVERIFY2(t.endsWith(QStringLiteral("[inch]")), qPrintable(QString::fromLatin1(etykieta) + u' ' + t));
        }

        const QString plik = dir.filePath(QStringLiteral("pomiar3d.dt2"));
        QVERIFY(fx.page->SaveDataFile(plik));
        fx.form->Cykl.Clear();
        QVERIFY(fx.page->OdczytDanych(plik, false));
        QCOMPARE(fx.form->Cykl.Count(), 2);
        QCOMPARE(fx.form->Cykl[1].Punkt_X.Count(), 3);
        QVERIFY(std::fabs(fx.form->Cykl[1].Punkt_X[2].Xa - 0.005) < 1e-12);
        QVERIFY(std::fabs(fx.form->Cykl[1].Punkt_Y[2].Xr - 0.0038) < 1e-12);
        Dystans_Unit = _mm;
        Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = false;
    }

    // Runs kept on screen keep the direction and method they were measured
    // with when a configuration saying otherwise is applied over them: a
    // two-way test read as one-way loses its reverse runs from the page, the
    // report and the compensation tables. The next test (New) takes the
    // configuration's.
    void configurationAppliedOverKeptRunsKeepsTheirDirection_data()
    {
        QTest::addColumn<bool>("dwukierunkowy");  // the kept test
        QTest::addColumn<int>("strona");
        QTest::addColumn<bool>("innaMetoda");      // the window also picks pendulum
        QTest::addColumn<bool>("obrotowa");        // a rotary axis
        QTest::newRow("two-way kept, one-way applied, positioning page") << true << int(TPage::Positioning) << false << false;
        QTest::newRow("two-way kept, one-way applied, report") << true << int(TPage::PositioningReport) << false << false;
        QTest::newRow("one-way kept, two-way applied, positioning page") << false << int(TPage::Positioning) << false << false;
        QTest::newRow("one-way kept, two-way applied, report") << false << int(TPage::PositioningReport) << false << false;
        QTest::newRow("two-way kept, pendulum applied, report") << true << int(TPage::PositioningReport) << true << false;
        QTest::newRow("rotary two-way kept, one-way applied, positioning page") << true << int(TPage::Positioning) << false << true;
        QTest::newRow("rotary one-way kept, two-way applied, report") << false << int(TPage::PositioningReport) << false << true;
    }
    void configurationAppliedOverKeptRunsKeepsTheirDirection()
    {
        QFETCH(bool, dwukierunkowy);
        QFETCH(int, strona);
        QFETCH(bool, innaMetoda);
        QFETCH(bool, obrotowa);
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 2, !dwukierunkowy);
        TPozycjonowanieKonfiguracja& k = obrotowa ? *KonfRotary : *KonfPoz;
        if (obrotowa) {
            k.setPointAcceptance(1);
            k.setPunkty(1);
            k.setMeasurementMethod(_poz_liniowa);
            k.setCycleCount(2);
            k.setMeasurementForward(!dwukierunkowy);
        }
        fx.cele({0.0, 100.0, 200.0});
        fx.form->ChangeMeasurementPage(TPage::Menu);
        if (obrotowa)
            fx.page->RotaryBitBtnClick();
        else
            fx.page->MenuPozycjonowanieBitBtnClick();
        QCOMPARE(Is_Rotary_Pomiar.load(), obrotowa);
        QVERIFY(fx.stoppedEmpty());
        for (int c = 0; c < 2; ++c) {
            TC& r = fx.form->Cykl.Add();
            for (int k = 0; k < 3; ++k) {
                const double xr = dwukierunkowy ? -0.002 * k : kNotMeasuredYet;
                r.Punkt.Add({100.0 * k, 0.001 * (k + c), xr});
                r.Punkt_X.Add({100.0 * k, 0.0, dwukierunkowy ? 0.0 : kNotMeasuredYet});
                r.Punkt_Y.Add({100.0 * k, 0.0, dwukierunkowy ? 0.0 : kNotMeasuredYet});
            }
        }
        fx.form->Is_Zapisane = true;  // saved and still on screen
        auto* raport = fx.form->pageOf<TPositioningReportPage>();
        QVERIFY(raport);
        if (strona == TPage::PositioningReport)
            raport->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        QCOMPARE(activePageMeasurementIndex.load(), strona);

        TConfigHooks h;
        h.sendFrame = [](int, int, int, int) { return true; };
        h.services = &silentCaptureServices();
        {
            TMainConfigForm okno(*fx.form, h);
            auto& jedno = child<QCheckBox>(okno, obrotowa ? "AngularPositioningUnidirectionalCheckBox"
                                                           : "PositioningUnidirectionalMeasurementCheckBox");
            QCOMPARE(jedno.isChecked(), !dwukierunkowy);
            jedno.setChecked(dwukierunkowy);
            if (innaMetoda) {
                jedno.setChecked(false);  // one-way is for the linear method only
                child<QToolButton>(okno, "PositioningPendulumSpeedButton").click();
            }
            okno.ApplyButtonClick();
        }
        QCOMPARE(k.PomiarWPrzod(), dwukierunkowy && !innaMetoda);
        const auto metodaKonfiguracji = TPozycjonowanie_Metoda(k.MetodaPomiaru() & 0xFF);
        QCOMPARE(metodaKonfiguracji != _poz_liniowa, innaMetoda);

        QCOMPARE(fx.form->Cykl.Count(), 2);
        QCOMPARE(activePageMeasurementIndex.load(), strona);
        QCOMPARE(Pozycjonowanie_Pomiar_Jednokierunkowy.load(), !dwukierunkowy);
        QCOMPARE(Pozycjonowanie_Metoda.load(), _poz_liniowa);
        const int kolumny = dwukierunkowy ? 3 : 2;
        if (strona == TPage::Positioning) {
            QVERIFY(fx.page->controller().showsCyclePanel());
            QCOMPARE(child<TExtStringGrid>(*fx.page, "PozycjonowanieOdchylkaStringGrid").ColCount(), kolumny);
            raport->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        }
        const auto& siatka = child<TExtStringGrid>(*raport, "PozycjonowanieRaportOdchylkaStringGrid");
        QCOMPARE(siatka.ColCount(), kolumny);
        if (dwukierunkowy && !obrotowa)
            QCOMPARE(siatka.Cells(2, 3), DystToStr(TypDystansUnit(_typ_odchylka, false), -0.004));

        // A new test is the configuration's.
        fx.form->ChangeMeasurementPage(TPage::Positioning);
        fx.page->PozycjonowanieCyklNowyButtonClick();
        for (int c = 0; c < fx.form->Cykl.Count(); ++c)
            QCOMPARE(fx.form->Cykl[c].Punkt.Count(), 0);
        QCOMPARE(Pozycjonowanie_Pomiar_Jednokierunkowy.load(), dwukierunkowy && !innaMetoda);
        QCOMPARE(Pozycjonowanie_Metoda.load(), metodaKonfiguracji);
        QCOMPARE(Is_Rotary_Pomiar.load(), obrotowa);
        Pozycjonowanie_Pomiar_Jednokierunkowy = false;
        Pozycjonowanie_Metoda = _poz_liniowa;
        Is_Rotary_Pomiar = false;
    }

    void restartAfterASignalErrorKeepsTheRuns()
    {
        Fixture fx;
        const std::unique_ptr<Sygnal> s = fx.dwaPunktyZmierzone();
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 2);
        // The status check stops the capture, then restarts the page.
        Is_Pomiar_Start = false;
        fx.form->RestartOknaPomiarowego();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Positioning);
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 2);
        QCOMPARE(fx.form->Punkty[2].Dystans, -20.0);  // back in the operator's coordinates
        QVERIFY(!fx.page->controller().MeasurementRunning());
        QCOMPARE(child<QStackedWidget>(*fx.page, "PozycjonowanieMenuPageControl").currentWidget(), &child<QWidget>(*fx.page, "PozycjonowanieMenuCyklTabSheet"));
        QVERIFY(child<QPushButton>(*fx.page, "PozycjonowanieCyklPowtorzButton").isEnabled());
        // Saved (or empty) runs: the page opens afresh.
        fx.form->Is_Zapisane = true;
        fx.form->RestartOknaPomiarowego();
        QCOMPARE(fx.form->Cykl.Count(), 1);
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 0);
        QCOMPARE(child<QStackedWidget>(*fx.page, "PozycjonowanieMenuPageControl").currentWidget(), &child<QWidget>(*fx.page, "PozycjonowanieMenuPomiarTabSheet"));
    }

    // Stop pressed on a test the status check cut off (before the head's
    // return restarts the page) ends it as at Stop: the runs stay, nothing
    // is asked, no new test starts.
    void stopOnATestCutOffEndsIt()
    {
        Fixture fx;
        const std::unique_ptr<Sygnal> s = fx.dwaPunktyZmierzone();
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 2);
        Is_Pomiar_Start = false;  // the status check stops the capture
        fx.msg.asked.clear();
        child<QPushButton>(*fx.page, "PozycjonowaniePomiarStartButton").click();
        QVERIFY(fx.msg.asked.isEmpty());
        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(!fx.page->controller().MeasurementRunning());
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 2);
        QCOMPARE(fx.form->Punkty[2].Dystans, -20.0);  // back in the operator's coordinates
        QCOMPARE(child<QStackedWidget>(*fx.page, "PozycjonowanieMenuPageControl").currentWidget(), &child<QWidget>(*fx.page, "PozycjonowanieMenuCyklTabSheet"));
        QVERIFY(child<QPushButton>(*fx.page, "PozycjonowanieCyklPowtorzButton").isEnabled());
    }

    void saveAndReopenGiveTheSameRuns()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 2, false);
        fx.form->ChangeMeasurementPage(TPage::Menu);
        fx.page->MenuPozycjonowanieBitBtnClick();
        fx.form->Cykl.Clear();
        for (int c = 0; c < 2; ++c) {
            TC& r = fx.form->Cykl.Add();
            for (int k = 0; k < 4; ++k) {
                TP& pt = r.Punkt.Add();
                pt.Dystans = -12.5 * k;
                pt.Xa = 0.00123 * (k + 1) * (c + 1);
                pt.Xr = c == 1 && k == 3 ? 1e12 : -0.00071 * (k + 2);
                r.Punkt_X.Add();
                r.Punkt_Y.Add();
            }
        }
        fx.form->Is_Zapisane = false;
        TCykl oryginal;
        oryginal.Assign(fx.form->Cykl);

        const QString plik = dir.filePath(QStringLiteral("pomiar.dt2"));
        QVERIFY(fx.page->FileKind());
        QCOMPARE(QString::fromLatin1(fx.page->FileKind()->FileExtension), QStringLiteral("dt2"));
        QVERIFY(fx.page->SaveDataFile(plik));
        QVERIFY(fx.form->Is_Zapisane);
        QCOMPARE(fx.form->Lista_Pliki_Pozycjonowanie.At(0), plik);
        QCOMPARE(fx.raportPierwszy, 1);

        fx.form->Cykl.Clear();
        fx.form->Punkty.Clear();
        fx.form->Is_Zapisane = false;
        QVERIFY(fx.page->OdczytDanych(plik, false));
        QVERIFY(fx.msg.asked.isEmpty());
        QVERIFY(fx.form->Is_Zapisane);
        const TCykl& cykl = fx.form->Cykl;
        QCOMPARE(cykl.Count(), 2);
        for (int c = 0; c < 2; ++c) {
            QCOMPARE(cykl[c].Punkt.Count(), 4);
            for (int k = 0; k < 4; ++k) {
                const TP& a = cykl[c].Punkt[k];
                const TP& b = oryginal[c].Punkt[k];
                QCOMPARE(a.Dystans, b.Dystans);
                QVERIFY(std::fabs(a.Xa - b.Xa) < 1e-12);
                QVERIFY(std::fabs(a.Xr - b.Xr) < 1e-12 || (a.Xr == 1e12 && b.Xr == 1e12));
            }
        }
        // The targets and the start point come from the first run.
        QCOMPARE(fx.form->Punkty.Count(), 4);
        QCOMPARE(fx.form->Punkty[3].Dystans, -37.5);
        QCOMPARE(Dystans_Punkt_Startowy.load(), 0.0);
        QCOMPARE(child<QComboBox>(*fx.page, "PozycjonowanieTypPomiaruComboBox").currentIndex(), 0);

        // Appending a file whose runs differ in length is refused.
        fx.form->Cykl[0].Punkt.Delete(3);
        QVERIFY(!fx.page->OdczytDanych(plik, true));
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.form->Cykl.Count(), 2);

        // A file that is not a positioning file reports its error.
        fx.msg.asked.clear();
        const QString zly = dir.filePath(QStringLiteral("zly.dt2"));
        {
            QFile f(zly);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a measurement");
        }
        QVERIFY(!fx.page->OdczytDanych(zly, false));
        const QStringList pytania = fx.zapytania();
        QCOMPARE(pytania.size(), 1);
        const QString fault = testsupport::refusedFileFault(pytania[0], zly);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(fx.form->Cykl.Count(), 2);
    }

    // The transverse tables of a 3D export are levelled over the targets,
    // whichever positioning page writes the file: the head reads positions
    // beside the targets, and a fit over those gave the measuring page's
    // export other values than its report's.
    void textExportOfA3DTestIsTheSameFromThePageAndItsReport_data()
    {
        QTest::addColumn<int>("rodzaj");
        QTest::newRow("end-point line") << 0;
        QTest::newRow("least squares") << 1;
        QTest::newRow("not levelled") << 2;
    }
    void textExportOfA3DTestIsTheSameFromThePageAndItsReport()
    {
        QFETCH(int, rodzaj);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 2, false);
        fx.form->ChangeMeasurementPage(TPage::Menu);
        fx.page->MenuPozycjonowanieBitBtnClick();
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = rodzaj;
        Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = true;
        fx.page->controller().setMeasurementType(1);
        PunktX0 = 0;
        PunktX1 = -1;
        PunktY0 = 0;
        PunktY1 = -1;
        // Positions the head read, off the targets by up to 2 mm.
        const double odejscie[5] = {0.0, 1.5, -1.0, 2.0, -0.5};
        fx.form->Cykl.Clear();
        for (int c = 0; c < 2; ++c) {
            TC& r = fx.form->Cykl.Add();
            for (int k = 0; k < 5; ++k) {
                const double cel = 100.0 * k;
                r.Punkt.Add({cel, 0.001 * (k + c), -0.001 * k});
                r.Punkt_X.Add({cel + odejscie[k], 0.0021 * k * k + 0.001 * c, 0.0017 * k * k});
                r.Punkt_Y.Add({cel + odejscie[k], -0.0013 * k * k, 0.0009 * k * (k - c)});
            }
        }
        const auto czytaj = [](const QString& plik) {
            QFile f(plik);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QString zPomiaru = dir.filePath(QStringLiteral("pomiar.txt"));
        const QString zRaportu = dir.filePath(QStringLiteral("raport.txt"));
        QVERIFY(fx.page->ExportData(zPomiaru));
        TPage* raport = fx.form->page(TPage::PositioningReport);
        QVERIFY(raport);
        QVERIFY(raport->ExportData(zRaportu));
        const QByteArray a = czytaj(zPomiaru);
        // Every value of the runs is in the file.
        QVERIFY(!a.isEmpty() && !a.contains("\t--"));
        QCOMPARE(QString::fromLatin1(a), QString::fromLatin1(czytaj(zRaportu)));
    }

    void averagingBarFollowsTheIntervalTimer()
    {
        Fixture fx;
        fx.konfiguruj(_poz_liniowa, 1, false);
        KonfPoz->setPointAcceptance(0);  // manual acceptance
        fx.cele({0.0, 10.0});
        fx.start(0.0, 10.0);
        TPositioningPage& p = *fx.page;
        QVERIFY(child<QPushButton>(p, "PozycjonowaniePomiarZaliczenieButton").isVisibleTo(&p));
        p.controller().StartAveraging(3, false);
        p.controller().PozycjonowaniePomiarZaliczenieButton(false);
        QVERIFY(child<TALProgressBar>(p, "PozycjonowanieUsrednianieProgressBar").isVisibleTo(&p));
        QCOMPARE(child<TALProgressBar>(p, "PozycjonowanieUsrednianieProgressBar").Position(), 3);
        fx.form->MikroSekundaTimerTimer();
        QCOMPARE(child<TALProgressBar>(p, "PozycjonowanieUsrednianieProgressBar").Position(), 2);
        QVERIFY(!child<QPushButton>(p, "PozycjonowaniePomiarZaliczenieButton").isVisibleTo(&p));
        fx.form->MikroSekundaTimerTimer();
        fx.form->MikroSekundaTimerTimer();
        QVERIFY(!child<TALProgressBar>(p, "PozycjonowanieUsrednianieProgressBar").isVisibleTo(&p));
        QVERIFY(child<QPushButton>(p, "PozycjonowaniePomiarZaliczenieButton").isVisibleTo(&p));
        QVERIFY(child<QPushButton>(p, "PozycjonowaniePomiarZaliczenieButton").isEnabled());
        QVERIFY(!fx.form->MikroSekundaTimer->isActive());
    }
};

QTEST_MAIN(TestPositioningPage)
#include "test_positioningpage.moc"
