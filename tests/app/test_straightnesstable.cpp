// Page 9, the straightness table, installed in a main window: the cells of
// a small measurement per method and unit, the run on screen evaluated on
// the way in, no leftover rows, Back to the straightness page's browse view
// without touching the machine data or the head, the caption and status
// texts, and the report: the record handed to the table routine, the mean,
// a failed print.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/straightness/straightnesstablepage.h"
#include "app/pages/straightness/straightnessreportsource.h"
#include "app/reports/reportform.h"
#include "app/reports/reportsource.h"
#include "app/reports/reportvalues.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "measure/straightness/straighteval.h"
#include "tests/support/waits.h"
#include "ui/controls/extstringgrid.h"
#include "ui/localize.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/pdftext.h"
#include "tests/support/reportpdf.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QBuffer>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <cmath>
#include <memory>
#include <vector>

using namespace zyl;
using testsupport::child;

namespace {

struct Pt {
    double d, xa, xr;
};

void dodajCykl(TCykl& c, const std::vector<Pt>& pts)
{
    TC& run = c.Add();
    for (const Pt& p : pts) {
        TP& t = run.Punkt.Add();
        t.Dystans = p.d;
        t.Xa = p.xa;
        t.Xr = p.xr;
    }
}

// A stand-in for the straightness page: records what the table asks of it.
// Its stop routine stamps the machine data and sends a frame, as the real
// one does; the table must never reach it.
class TStronaProstoliniowosci : public TPage, public IPageCommands {
    Q_OBJECT
public:
    explicit TStronaProstoliniowosci(TMainForm& f)
        : TPage(f, TPage::Straightness, QStringLiteral("ProstoliniowoscMainTabSheet"))
    {
    }
    void ProstoliniowoscPrzegladanie() override
    {
        ++przegladania;
        form().ChangeMeasurementPage(TPage::Straightness);
    }
    Q_INVOKABLE void ProstoliniowoscStatystyka(int cykl) { oceny << cykl; }
    Q_INVOKABLE void ProstoliniowoscStop()
    {
        ++zatrzymania;
        form().Dane_Maszyna.Data = QStringLiteral("now");
    }
    int przegladania = 0;
    int zatrzymania = 0;
    QList<int> oceny;
};

void resetGlobals()
{
    ProgramSettings() = TSettingsValues{};
    ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = _prost_brak;
    Dystans_Unit = _mm;
    Kat_Unit = _asec;
    Rozszerzona_Precyzja = false;
    DynamicStraightness = false;
    Is_Pomiar_Start = false;
    activePageMeasurementIndex = -1;
    setDecimalSeparator(QLatin1Char('.'));
}

struct Fixture {
    std::unique_ptr<TMainForm> form;
    TStraightnessTablePage* page = nullptr;
    int ramki = 0;

    Fixture()
    {
        TMainFormHooks h = testsupport::quietHooks();
        h.sendFrame = [this](int, int, int, int) {
            ++ramki;
            return true;
        };
        form = std::make_unique<TMainForm>(h);
        page = form->pageOf<TStraightnessTablePage>();
    }
    // The evaluation as none: the table shows the runs as measured.
    void bezOceny()
    {
        TStraightnessTableHooks h = page->controller().hooks();
        h.evaluate = [this](int) { CopyRunsInto(form->Cykl, form->Prostoliniowosc); };
        page->controller().setHooks(h);
    }
    // Two runs of five points (mm).
    void dwaCykle()
    {
        dodajCykl(form->Cykl, {{0, 0, 0}, {25, 0.001, -0.0004}, {50, 0.002, 0.0006}, {75, -0.0015, 0.0011},
                               {100, 0.0005, -0.002}});
        dodajCykl(form->Cykl, {{0, 0, 0}, {25, 0.0012, 0.0003}, {50, -0.0021, 0.0009}, {75, 0.0004, -0.0007},
                               {100, 0.0033, 0.0015}});
        form->Cykl_Wyswietlany = 1;
    }
    TExtStringGrid* g() const { return &child<TExtStringGrid>(*page, "ProstoliniowoscTabelaStringGrid"); }
};

} // namespace

class TestStraightnessTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        QWidget w;
        QString id = QStringLiteral("en");
        QVERIFY(WczytajJezyk(&w, id));
    }
    void init() { resetGlobals(); }
    void cleanup() { setMessenger(nullptr); }

    // ------------------------------------------------ cells

    void cells_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::addColumn<int>("dystans");
        QTest::addColumn<int>("kat");
        QTest::addColumn<QStringList>("naglowek");
        QTest::addColumn<QStringList>("punkt1");
        QTest::addColumn<QStringList>("punkt4");
        const QString mm = QStringLiteral("Distance [mm]");
        QTest::newRow("Wollaston mm") << int(_prost_wollaston) << int(_mm) << int(_asec)
            << QStringList{"No.", mm, "Xv [\u00B5m]", "Xh [\u00B5m]", "Dv [mm]", "Dh [mm]"}
            << QStringList{"1", "25.0000", "1.2", "--", "0.0012", "--"}
            << QStringList{"4", "100.0000", "3.3", "--", "0.0033", "--"};
        QTest::newRow("angular inch") << int(_prost_katowa) << int(_inch) << int(_asec)
            << QStringList{"No.", "Distance [inch]", "Xv [mils]", "Xh [mils]", "Dv [inch]", "Dh [inch]"}
            << QStringList{"1", "0.984252", "0.05", "--", "0.000047", "--"}
            << QStringList{"4", "3.937008", "0.13", "--", "0.000130", "--"};
        QTest::newRow("3D mm") << int(_prost_3d) << int(_mm) << int(_asec)
            << QStringList{"No.", mm, "Xv [\u00B5m]", "Xh [\u00B5m]", "Dv [mm]", "Dh [mm]"}
            << QStringList{"1", "25.0000", "1.2", "0.3", "0.0012", "0.0003"}
            << QStringList{"4", "100.0000", "3.3", "1.5", "0.0033", "0.0015"};
        // Pitch/yaw: deviations are angles (Xa in arcseconds), positions stay lengths.
        QTest::newRow("pitch arcsec") << int(_prost_pitch) << int(_mm) << int(_asec)
            << QStringList{"No.", mm, "Xv [" + DystUnitText(_asec) + "]", "Xh [" + DystUnitText(_asec) + "]",
                           "Dv [" + DystUnitText(_asec) + "]", "Dh [" + DystUnitText(_asec) + "]"}
            << QStringList{"1", "25.0000", "0", "--", "0", "--"}
            << QStringList{"4", "100.0000", "0", "--", "0", "--"};
        QTest::newRow("pitch degrees, inch") << int(_prost_pitch) << int(_inch) << int(_dyst_deg)
            << QStringList{"No.", "Distance [inch]", "Xv [" + DystUnitText(_dyst_mdeg) + "]",
                           "Xh [" + DystUnitText(_dyst_mdeg) + "]", "Dv [" + DystUnitText(_dyst_deg) + "]",
                           "Dh [" + DystUnitText(_dyst_deg) + "]"}
            << QStringList{"1", "0.984252", "0.00", "--", "0.000", "--"}
            << QStringList{"4", "3.937008", "0.00", "--", "0.000", "--"};
    }

    void cells()
    {
        QFETCH(int, metoda);
        QFETCH(int, dystans);
        QFETCH(int, kat);
        QFETCH(QStringList, naglowek);
        QFETCH(QStringList, punkt1);
        QFETCH(QStringList, punkt4);
        ProgramSettings().Prostoliniowosc_Metoda = TProstoliniowosc_Metoda(metoda);
        Dystans_Unit = TDystans_Unit(dystans);
        Kat_Unit = TDystans_Unit(kat);
        Fixture fx;
        fx.bezOceny();
        fx.dwaCykle();
        if (metoda == _prost_pitch) {
            // Angles of 3600 and 3.6 arcseconds: 1 degree and 1 millidegree.
            fx.form->Cykl[1].Punkt[1].Xa = 3600.0;
            fx.form->Cykl[1].Punkt[4].Xa = 3.6;
            punkt1[2] = kat == _asec ? "3600" : "1000.00";
            punkt1[4] = kat == _asec ? "3600" : "1.000";
            punkt4[2] = kat == _asec ? "4" : "1.00";
            punkt4[4] = kat == _asec ? "4" : "0.001";
        }
        fx.page->ProstoliniowoscTabelaPomiarStart();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::StraightnessTable);
        QCOMPARE(fx.g()->RowCount(), 6);
        QCOMPARE(fx.g()->ColCount(), 6);
        QCOMPARE(fx.g()->Rows(0), naglowek);
        QCOMPARE(fx.g()->Rows(2), punkt1);
        QCOMPARE(fx.g()->Rows(5), punkt4);
        QCOMPARE(fx.g()->Cells(0, 1), QStringLiteral("0"));
        // No header is cut: each column is at least as wide as its text.
        QFont gruba = fx.g()->font();
        gruba.setBold(true);
        for (int c = 0; c < fx.g()->ColCount(); ++c)
            QVERIFY2(fx.g()->ColWidths(c) > QFontMetrics(gruba).horizontalAdvance(naglowek[c]), qPrintable(naglowek[c]));
    }

    // The way in evaluates the run on screen: a straight slope with one bump,
    // levelled by its end points, leaves the bump only.
    void evaluatesRunOnScreen()
    {
        ProgramSettings().Prostoliniowosc_Metoda = _prost_wollaston;
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = _prost_punktow_koncowych;
        Fixture fx;
        dodajCykl(fx.form->Cykl, {{0, 0.5, 0}, {10, 0.5, 0}});
        dodajCykl(fx.form->Cykl, {{0, 0.01, 0}, {25, 0.02, 0}, {50, 0.032, 0}, {75, 0.04, 0}, {100, 0.05, 0}});
        fx.form->Cykl_Wyswietlany = 1;
        // The straightness page evaluates the run; its end points are those
        // its start leaves (first and last point).
        const std::int32_t x0 = PunktX0, x1 = PunktX1;
        PunktX0 = 0;
        PunktX1 = -1;
        fx.page->ProstoliniowoscTabelaPomiarStart();
        PunktX0 = x0;
        PunktX1 = x1;
        QCOMPARE(fx.g()->RowCount(), 6);
        QStringList xv;
        for (int r = 1; r < fx.g()->RowCount(); ++r)
            xv << fx.g()->Cells(2, r);
        QCOMPARE(xv, (QStringList{"0.0", "0.0", "2.0", "0.0", "0.0"}));
        // The measured runs stay as they were.
        QCOMPARE(fx.form->Cykl[1].Punkt[2].Xa, 0.032);

        // With the straightness page there, its own evaluation is asked for the run on screen.
        auto* strona = new TStronaProstoliniowosci(*fx.form);
        delete fx.form->ReplacePage(strona);
        fx.form->Cykl_Wyswietlany = 0;
        fx.page->ProstoliniowoscTabelaPomiarStart();
        QCOMPARE(strona->oceny, QList<int>{0});
    }

    // The table's own evaluation (its printed report's, for runs not yet
    // evaluated) takes the optics as the straightness page does: a QV1 run,
    // or a line of a map of QV1 lines whatever the page was set to since,
    // is levelled as measured; a right VX2 one gets its true values.
    void evaluationFollowsTheOptics()
    {
        ProgramSettings().Prostoliniowosc_Metoda = _prost_katowa;
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = _prost_punktow_koncowych;
        const std::int32_t typPrzed = ProstoliniowoscTypKorekty.load();
        const double wspPrzed = wspOptykiQV1ZPomiaru;
        wspOptykiQV1ZPomiaru = 30.0;
        const struct {
            const char* co;
            int typ;       // the page's optics button
            bool linia;    // a line of a flatness map
            int typMapy;   // the optics of the map's lines
            bool jakZmierzony;
        } przypadki[] = {
            {"QV1", 1, false, 3, true},
            {"right VX2", 3, false, 1, false},
            {"a line of a QV1 map, the page set to right VX2", 3, true, 1, true},
            {"a line of a right VX2 map, the page set to QV1", 1, true, 3, false},
        };
        // 0, -3, 2, 1 um levelled by the end points.
        const double jakZmierzony[] = {0.0, -0.003 - 0.001 / 3.0, 0.002 - 0.002 / 3.0, 0.0};
        for (const auto& k : przypadki) {
            Fixture fx;
            TMainForm& f = *fx.form;
            f.Dlugosc_Podstawka = 100.0;
            dodajCykl(f.Cykl, {{0, 0, 0}, {100, -0.003, 0}, {200, 0.002, 0}, {300, 0.001, 0}});
            ProstoliniowoscTypKorekty = k.typ;
            f.Prostoliniowosc_Mapa_Plaskosci = k.linia;
            f.MapaPlaskosciTypKorekty = k.typMapy;
            TCykl ocenione, nrPunktu;
            TStraightnessStores st{f.Cykl, ocenione, nrPunktu};
            QVERIFY(ProstoliniowoscStatystyka(st, -1, StraightnessTableEvalOptions(f, 0)));
            QCOMPARE(ocenione[0].Punkt.Count(), 4);
            bool rowne = true;
            for (int i = 0; i < 4; ++i)
                rowne = rowne && std::abs(ocenione[0].Punkt[i].Xa - jakZmierzony[i]) < 1e-9;
            QVERIFY2(rowne == k.jakZmierzony, k.co);
            f.Prostoliniowosc_Mapa_Plaskosci = false;
        }
        ProstoliniowoscTypKorekty = typPrzed;
        wspOptykiQV1ZPomiaru = wspPrzed;
    }

    void noLeftoverRows()
    {
        ProgramSettings().Prostoliniowosc_Metoda = _prost_wollaston;
        Fixture fx;
        fx.bezOceny();
        fx.dwaCykle();
        dodajCykl(fx.form->Cykl, {{0, 0, 0}, {30, 0.0007, 0}});
        fx.form->Cykl.Add();  // a run without points
        TMenuCommands& polecenia = ConnectMenuCommands(*fx.form);

        fx.page->ProstoliniowoscTabelaPomiarStart();
        QCOMPARE(fx.g()->RowCount(), 6);
        // Another run on screen, the table opened again from itself by the Edit menu.
        fx.form->Cykl_Wyswietlany = 2;
        polecenia.TabelaPomiarowMenuItemClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::StraightnessTable);
        QCOMPARE(fx.g()->RowCount(), 3);
        QCOMPARE(fx.g()->Rows(2), (QStringList{"1", "30.0000", "0.7", "--", "0.0007", "--"}));
        fx.form->Cykl_Wyswietlany = 3;
        fx.page->Restart();
        QCOMPARE(fx.g()->RowCount(), 1);
        QCOMPARE(fx.g()->Cells(0, 0), QStringLiteral("No."));
        // A run index beyond the runs: the header only, nothing read out of range.
        fx.form->Cykl_Wyswietlany = 9;
        fx.page->Restart();
        QCOMPARE(fx.g()->RowCount(), 1);
    }

    // The operator widens a column by dragging its edge in the header row;
    // reopening the table keeps it, a resized window fits the columns again.
    void operatorColumnWidthsStayThroughRefresh()
    {
        ProgramSettings().Prostoliniowosc_Metoda = _prost_wollaston;
        Fixture fx;
        fx.bezOceny();
        fx.dwaCykle();
        fx.form->resize(1280, 800);
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
        fx.page->ProstoliniowoscTabelaPomiarStart();
        TExtStringGrid* g = fx.g();
        QTRY_VERIFY_WITH_TIMEOUT(g->isVisible(), kTestWaitMs);
        const int dopasowana = g->ColWidths(1);
        const QRect komorka = g->visualRect(g->model()->index(0, 1));
        const QPoint krawedz = g->viewport()->mapTo(g, QPoint(komorka.right() + 1, komorka.center().y()));
        QWidget* pod = g->childAt(krawedz);
        QVERIFY(pod);
        QTest::mousePress(pod, Qt::LeftButton, Qt::NoModifier, pod->mapFrom(g, krawedz));
        const QPoint cel = pod->mapFrom(g, krawedz + QPoint(60, 0));
        QMouseEvent ruch(QEvent::MouseMove, QPointF(cel), QPointF(pod->mapToGlobal(cel)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pod, &ruch);
        QTest::mouseRelease(pod, Qt::LeftButton, Qt::NoModifier, cel);
        QCOMPARE(g->ColWidths(1), dopasowana + 60);
        // The widened columns no longer fit: the horizontal scroll bar comes
        // and takes height from the grid, which leaves the widths alone.
        QTRY_VERIFY_WITH_TIMEOUT(g->horizontalScrollBar()->isVisible() || g->ColWidths(1) != dopasowana + 60, kTestWaitMs);
        QCOMPARE(g->ColWidths(1), dopasowana + 60);
        QVERIFY(g->horizontalScrollBar()->isVisible());

        fx.form->Cykl_Wyswietlany = 0;
        fx.page->ProstoliniowoscTabelaPomiarStart();
        QCOMPARE(g->Cells(1, 5), QStringLiteral("100.0000"));
        QCOMPARE(g->ColWidths(1), dopasowana + 60);

        fx.form->resize(1366, 768);
        QTRY_VERIFY_WITH_TIMEOUT(g->ColWidths(1) != dopasowana + 60, kTestWaitMs);
        QVERIFY(g->ColWidths(1) >= dopasowana);
    }

    // ------------------------------------------------ back

    void backOnlyBrowses()
    {
        Fixture fx;
        fx.bezOceny();
        fx.dwaCykle();
        auto* strona = new TStronaProstoliniowosci(*fx.form);
        delete fx.form->ReplacePage(strona);
        fx.form->Dane_Maszyna.Nazwa = QStringLiteral("M1");
        fx.form->Dane_Maszyna.Data = QStringLiteral("2026-03-01 10:15");
        fx.form->Dane_Maszyna.Temperatura_Powietrza = QStringLiteral("20.1");
        fx.form->Dane_Maszyna.Cisnienie = QStringLiteral("1013");
        const TDane_Maszyna przed = fx.form->Dane_Maszyna;
        fx.form->Is_Zapisane = true;
        Prostoliniowosc_Liczba_Cykl = 3;

        fx.form->ChangeMeasurementPage(TPage::Straightness);
        ConnectMenuCommands(*fx.form).TabelaPomiarowMenuItemClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::StraightnessTable);
        fx.ramki = 0;
        child<QPushButton>(*fx.page, "ProstoliniowoscTabelaWrocButton").click();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Straightness);
        QCOMPARE(strona->przegladania, 1);
        QCOMPARE(strona->zatrzymania, 0);
        QVERIFY(fx.form->Dane_Maszyna == przed);
        QVERIFY(fx.form->Is_Zapisane);
        QCOMPARE(fx.ramki, 0);
        Prostoliniowosc_Liczba_Cykl = 1;
    }

    void backWithoutStraightnessPage()
    {
        Fixture fx;
        fx.bezOceny();
        fx.dwaCykle();
        fx.page->ProstoliniowoscTabelaPomiarStart();
        fx.page->ProstoliniowoscTabelaWrocButtonClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Straightness);
        QCOMPARE(fx.ramki, 0);
    }

    // ------------------------------------------------ caption and status

    void captionAndStatus()
    {
        ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
        Fixture fx;
        fx.bezOceny();
        fx.dwaCykle();
        const QString poczatek = L("CapLaserSysPomZYL") + QStringLiteral(" - ");
        fx.page->ProstoliniowoscTabelaPomiarStart();
        QCOMPARE(fx.form->windowTitle(), poczatek + L("CapProsto") + QStringLiteral(" - untitled"));
        DynamicStraightness = true;
        fx.form->Pliki().OpenDialog.FileName = QStringLiteral("/data/bed y.dt4");
        fx.page->Restart();
        QCOMPARE(fx.form->windowTitle(), poczatek + L("CapDynProsto") + QStringLiteral(" - bed y.dt4"));
        QVERIFY(L("CapProsto") != L("CapDynProsto"));

        QVERIFY(child<QLabel>(*fx.page, "ProstoliniowoscTabelaStatusPanel0").text().contains(QStringLiteral("5")));
        QVERIFY(!child<QLabel>(*fx.page, "ProstoliniowoscTabelaStatusPanel1").text().isEmpty());
        QVERIFY(!child<QLabel>(*fx.page, "ProstoliniowoscTabelaStatusPanel2").text().isEmpty());
        QVERIFY(fx.form->menuItem(QStringLiteral("DrukujMenuItem"))->isEnabled());
        QVERIFY(fx.form->menuItem(QStringLiteral("TabelaPomiarowMenuItem"))->isEnabled());
    }

    // ------------------------------------------------ report

    // The buttons and File/Print preview hand the table routine the page's
    // record: every run as measured and evaluated, in the units of the page,
    // and the mean of the runs; one run has no mean.
    void previewHandsTheRunsAndTheirMean()
    {
        ProgramSettings().Prostoliniowosc_Metoda = _prost_wollaston;
        Fixture fx;
        fx.bezOceny();
        fx.dwaCykle();
        QList<bool> wywolania;
        int strona = 0, serie = -1, ocenione = -1, sredniaPunkty = -1;
        double sredniaXa = 0.0;
        bool wylaczony = false;
        auto* podglad = &child<QPushButton>(*fx.page, "ProstoliniowoscTabelaPodgladButton");
        TStraightnessTableHooks h = fx.page->controller().hooks();
        h.report = [&](bool druk, const TReportSource& s) {
            wywolania << druk;
            wylaczony = !podglad->isEnabled();
            strona = s.page;
            serie = s.runs ? s.runs->Count() : -1;
            ocenione = s.straightnessRuns ? s.straightnessRuns->Count() : -1;
            sredniaPunkty = s.straightnessMean ? s.straightnessMean->Count() : -1;
            sredniaXa = s.straightnessMean && s.straightnessMean->Count() == 5 ? (*s.straightnessMean)[4].Xa : 0.0;
            return druk ? TReportOutcome::Printed : TReportOutcome::Previewed;
        };
        fx.page->controller().setHooks(h);
        fx.page->ProstoliniowoscTabelaPomiarStart();
        podglad->click();
        QCOMPARE(wywolania, QList<bool>{false});
        QVERIFY(wylaczony);
        QVERIFY(podglad->isEnabled());
        QCOMPARE(strona, 9);
        QCOMPARE(serie, 2);
        QCOMPARE(ocenione, 2);
        QCOMPARE(sredniaPunkty, 5);
        QCOMPARE(sredniaXa, (0.0005 + 0.0033) / 2);

        // One run, from File/Print preview: no mean.
        fx.form->Cykl.Clear();
        dodajCykl(fx.form->Cykl, {{0, 0, 0}, {1, 0.0001, 0}});
        fx.form->Cykl_Wyswietlany = 0;
        fx.page->ProstoliniowoscTabelaPomiarStart();
        fx.form->Pliki().PodgladWydrukuMenuItemClick();
        QCOMPARE(wywolania, (QList<bool>{false, false}));
        QCOMPARE(serie, 1);
        QCOMPARE(sredniaPunkty, -1);

        // Nothing measured: nothing is asked of the routine.
        fx.form->Cykl.Clear();
        fx.page->ProstoliniowoscTabelaPomiarStart();
        podglad->click();
        QCOMPARE(wywolania.size(), 2);
    }

    void meanOfRunsOfDifferentLength()
    {
        ProgramSettings().Prostoliniowosc_Metoda = _prost_wollaston;
        Fixture fx;
        fx.bezOceny();
        fx.dwaCykle();
        dodajCykl(fx.form->Cykl, {{0, 0.003, 0}, {25, 0.0009, 0}});
        fx.page->ProstoliniowoscTabelaPomiarStart();
        {
            TStraightnessReportData d;
            fx.page->controller().ReportData(d);
            QVERIFY(d.source.straightnessMean);
            QCOMPARE(d.mean.Count(), 2);  // the points every run has
            QCOMPARE(d.mean[0].Xa, 0.001);  // (0 + 0 + 3) / 3 µm
        }
        // Only the run on screen evaluated (as after reading a file): the
        // tables and the mean still cover every run.
        TStraightnessTableHooks h = fx.page->controller().hooks();
        h.evaluate = [&fx](int c) {
            fx.form->Prostoliniowosc.Clear();
            for (int i = 0; i < fx.form->Cykl.Count(); ++i)
                fx.form->Prostoliniowosc.Add();
            fx.form->Prostoliniowosc[c].Punkt.Assign(fx.form->Cykl[c].Punkt);
        };
        fx.page->controller().setHooks(h);
        fx.page->ProstoliniowoscTabelaPomiarStart();
        QCOMPARE(fx.g()->RowCount(), 6);
        {
            TStraightnessReportData d;
            fx.page->controller().ReportData(d);
            QVERIFY(d.source.straightnessRuns == &d.evaluated);
            QCOMPARE(d.evaluated.Count(), 3);
            for (int i = 0; i < 3; ++i)
                QCOMPARE(d.evaluated[i].Punkt.Count(), fx.form->Cykl[i].Punkt.Count());
            QCOMPARE(d.mean.Count(), 2);
            // The window's own store is left as it was.
            QCOMPARE(fx.form->Prostoliniowosc[0].Punkt.Count(), 0);
        }
        // A line of a flatness map has no mean table.
        fx.form->Prostoliniowosc_Mapa_Plaskosci = true;
        TStraightnessReportData d;
        fx.page->controller().ReportData(d);
        QVERIFY(!d.source.straightnessMean);
        QVERIFY(d.source.straightnessOfFlatness);
    }

    // The printed table heads its columns as the page does: in 3D the
    // vertical and horizontal deviations (Xv, Xh); one component has no
    // second value, so that column prints "--", not a column of zeros.
    void printedColumnsByComponents_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::addColumn<QStringList>("naglowki");
        QTest::addColumn<QStringList>("nieNaglowki");
        QTest::addColumn<bool>("drugaWartosc");
        QTest::newRow("3D") << int(_prost_3d) << QStringList{"Xv", "Xh"}
                            << QStringList{L("TabPomProKol3"), L("TabPomProKol4")} << true;
        QTest::newRow("Wollaston") << int(_prost_wollaston) << QStringList{L("TabPomProKol3")}
                                   << QStringList{"Xv", "Xh"} << false;
        QTest::newRow("angular") << int(_prost_katowa) << QStringList{L("TabPomProKol3")}
                                 << QStringList{"Xv", "Xh"} << false;
    }
    void printedColumnsByComponents()
    {
        QFETCH(int, metoda);
        QFETCH(QStringList, naglowki);
        QFETCH(QStringList, nieNaglowki);
        QFETCH(bool, drugaWartosc);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        ProgramSettings().Prostoliniowosc_Metoda = TProstoliniowosc_Metoda(metoda);
        const QString pdf = testsupport::reportPdfPath(
            QStringLiteral("straightness-table-%1.pdf").arg(QString::fromLatin1(QTest::currentDataTag()).toLower()));
        TReportForm raporty;
        InstallReportValueHandlers(raporty);
        raporty.printDialog = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        Fixture fx;
        fx.bezOceny();
        // A run of one component holds no second value (0); of two the
        // horizontal one.
        const double h = drugaWartosc ? 0.0017 : 0.0;
        dodajCykl(fx.form->Cykl, {{0, 0, 0}, {25, 0.0011, h}, {50, -0.0023, -h}, {75, 0.0009, 2 * h}});
        fx.form->Cykl_Wyswietlany = 0;
        fx.page->ProstoliniowoscTabelaPomiarStart();
        child<QPushButton>(*fx.page, "ProstoliniowoscTabelaDrukujButton").click();
        const QString t = testsupport::pdfText(pdf);
        QVERIFY2(t.contains(L("TabPomPro")), qPrintable(t));
        for (const QString& n : naglowki)
            QVERIFY2(t.contains(n), qPrintable(n + QStringLiteral("\n") + t));
        for (const QString& n : nieNaglowki)
            QVERIFY2(!t.contains(n), qPrintable(n + QStringLiteral("\n") + t));
        // The rows of points: number, position, first value, second value.
        const TDystans_Unit u = TypDystansUnit(_typ_odchylka, false);
        int wiersze = 0;
        for (const QString& l : t.split(QLatin1Char('\n'))) {
            const QStringList k = l.simplified().split(QLatin1Char(' '));
            if (k.size() != 4 || k[1] != DystToStr(_mm, 25.0 * k[0].toInt() - 25.0))
                continue;
            ++wiersze;
            const TP& p = fx.form->Cykl[0].Punkt[k[0].toInt() - 1];
            QCOMPARE(k[2], DystToStr(u, p.Xa));
            QCOMPARE(k[3], drugaWartosc ? DystToStr(u, p.Xr) : QStringLiteral("--"));
        }
        QCOMPARE(wiersze, 4);
    }

    void failedPrintIsReported()
    {
        TScriptedMessenger m;
        setMessenger(&m);
        Fixture fx;
        fx.bezOceny();
        fx.dwaCykle();
        QPushButton* podglad = &child<QPushButton>(*fx.page, "ProstoliniowoscTabelaPodgladButton");
        QPushButton* drukuj = &child<QPushButton>(*fx.page, "ProstoliniowoscTabelaDrukujButton");
        int wlaczonePodczas = 0;
        TStraightnessTableHooks h = fx.page->controller().hooks();
        h.report = [&](bool druk, const TReportSource&) {
            if (drukuj->isEnabled() || podglad->isEnabled())
                ++wlaczonePodczas;
            if (druk)
                throw std::runtime_error("printer gone");
            return TReportOutcome::Cancelled;
        };
        fx.page->controller().setHooks(h);
        fx.page->ProstoliniowoscTabelaPomiarStart();
        // A cancelled dialog is no failure.
        podglad->click();
        QVERIFY(m.asked.isEmpty());
        drukuj->click();
        QCOMPARE(wlaczonePodczas, 0);
        QCOMPARE(m.asked.size(), 1);
        QCOMPARE(m.asked[0].kind, TMsgKind::Error);
        QCOMPARE(m.asked[0].text, L("ErrDrukTab"));
        QVERIFY(drukuj->isEnabled() && podglad->isEnabled());
    }
};

QTEST_MAIN(TestStraightnessTable)
#include "test_straightnesstable.moc"
