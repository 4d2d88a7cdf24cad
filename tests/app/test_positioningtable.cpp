// Page 5, the positioning table, installed in a main window: the cells of a
// known test in each display unit, the marker of a value not measured, the
// sign option, the transverse tables of a 3D test, the column widths, the
// way in through the Edit menu and the way back, the caption, printing
// while the reports are missing, the file commands and the unsaved-data
// question.

#include "app/filedispatch.h"
#include "tests/support/mainform_hooks.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/shell/emptypage.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/positioning/positioningtable.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/poskonfig.h"
#include "core/settings.h"
#include "core/units.h"
#include "measure/positioning/statistics.h"
#include "ui/controls/extstringgrid.h"
#include "ui/localize.h"
#include "tests/support/reportcells.h"
#include "tests/support/fakefiledialogs.h"
#include "tests/support/pdftext.h"
#include "tests/support/reportholder.h"
#include "tests/support/reportpdf.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontMetrics>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <memory>
#include <vector>

using namespace zyl;
using testsupport::child;

namespace {

// A point as the tests write it: target, forward value and reverse value in the program's stored
// unit, millimetres for a linear axis and seconds of arc for a rotary one. A value of 1e12 or
// -1e12 stands for one not measured.
struct Pt {
    double d, xa, xr;
};

// Appends one run and gives its two transverse lists the same length as the main list, so that a
// test may index Punkt_X and Punkt_Y with the main point's number. The returned reference lies in
// the form's store; the callers finish with it before they add another run.
TC& dodajCykl(TCykl& c, const std::vector<Pt>& pts)
{
    TC& run = c.Add();
    for (const Pt& p : pts) {
        TP& t = run.Punkt.Add();
        t.Dystans = p.d;
        t.Xa = p.xa;
        t.Xr = p.xr;
        // The transverse points get their target here but no deviations; a test that needs those
        // writes them through the returned run.
        run.Punkt_X.Add().Dystans = p.d;
        run.Punkt_Y.Add().Dystans = p.d;
    }
    return run;
}


// A stand-in for the positioning and report pages: counts restarts (which
// select it, as the report's start does) and records the file calls when it
// takes them.
class TStronaTestowa : public TPage {
public:
    TStronaTestowa(TMainForm& f, TPage::Id n, bool pliki)
        : TPage(f, n, QStringLiteral("Testowa%1").arg(n)), m_files(pliki)
    {
    }
    // Selecting the page as well as counting lets a test check both that the table came back here
    // and that it did so through a restart.
    void RestartPage() override
    {
        ++restarty;
        form().ChangeMeasurementPage(number());
    }
    // Null says that this page takes no file commands. The two file tests differ in this answer:
    // with null the table page reads and saves by itself, otherwise it hands the calls to this
    // page.
    const TFileKind* FileKind() const override
    {
        return m_files ? &FileKinds::Pozycjonowanie : nullptr;
    }
    // Reading answers true and saving false, so that a test can tell from the table page's result
    // that it passed this page's answer on.
    bool OdczytDanych(const QString& p, bool d) override
    {
        odczyty << qMakePair(p, d);
        return true;
    }
    bool SaveDataFile(const QString& p) override
    {
        zapisy << p;
        return false;
    }
    int restarty = 0;
    QList<QPair<QString, bool>> odczyty;
    QStringList zapisy;

private:
    bool m_files;
};

using TDialogiTestowe = testsupport::TFakeFileDialogs;

// These values are global to the process, so without the reset a test or data row would inherit
// the units, axis type and sign option of the one before. A test that needs other values sets them
// after this has run. The runs need no reset, as they belong to the form of each fixture.
void resetGlobals()
{
    ProgramSettings() = TSettingsValues{};
    Dystans_Unit = _mm;
    Kat_Unit = _asec;
    Is_Rotary_Pomiar = false;
    Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = false;
    Pozycjonowanie_Metoda = _poz_liniowa;
    Rozszerzona_Precyzja = false;
    PozycjonowanieWyswietlaczMierzonaCyfry = 4;
    Is_Pomiar_Start = false;
    activePageMeasurementIndex = -1;
    PunktX0 = 0;
    PunktX1 = -1;
    PunktY0 = 0;
    PunktY1 = -1;
    // The expected cell texts are written with a point, whatever separator the system's locale
    // uses.
    setDecimalSeparator(QLatin1Char('.'));
}

struct Fixture {
    std::unique_ptr<TMainForm> form;
    TPositioningTablePage* page = nullptr;
    TStronaTestowa* strona3 = nullptr;
    TStronaTestowa* strona4 = nullptr;

    // `raportZPlikami`: the stand-in report page takes the file commands.
    explicit Fixture(bool raportZPlikami = false)
    {
        form = std::make_unique<TMainForm>(testsupport::quietHooks());
        // Millimetres with four decimals on the positioning page's selector.
        if (QObject* cyfry = form->findChild<QObject*>(QStringLiteral("PozycjonowanieWyswietlaczMierzonaCyfryUpDown")))
            cyfry->setProperty("Tag", 4);
        // Set again once the form is built, so that the four decimals in the expected cells don't
        // depend on what building the form left in the global.
        PozycjonowanieWyswietlaczMierzonaCyfry = 4;
        page = new TPositioningTablePage(*form);
        // ReplacePage returns the page that stood in this place, and the caller has to delete it.
        delete form->ReplacePage(page);
        strona3 = new TStronaTestowa(*form, TPage::Positioning, false);
        delete form->ReplacePage(strona3);
        strona4 = new TStronaTestowa(*form, TPage::PositioningReport, raportZPlikami);
        delete form->ReplacePage(strona4);
    }
    // Two runs of three targets; the second one's reverse run is unfinished
    // (one marker shown with the opposite sign, as a sign reversal leaves it).
    void znanyTest()
    {
        dodajCykl(form->Cykl, {{0, 0, 0.0004}, {10, 0.0011, 0.0009}, {20, -0.0005, 0.0002}});
        dodajCykl(form->Cykl, {{0, 0, 0.0012}, {10, 0.0021, 1e12}, {20, -0.0035, -1e12}});
        // The index counts from 0, so the second run is shown.
        form->Cykl_Wyswietlany = 1;
        // The runs count as saved from here on. A test of the unsaved state has to change the flag
        // after this call, which would otherwise overwrite it.
        form->Is_Zapisane = true;
    }
    // Enters the table with the report as the page before it, without going through the Edit menu.
    // The cells show the runs and settings as they are at this call; after a later change a test
    // calls Restart, or UstawJednostki for the units.
    void zRaportu()
    {
        form->ChangeMeasurementPage(TPage::PositioningReport);
        page->PozycjonowanieTabelaPomiarStart();
    }
    TExtStringGrid* g() const { return &child<TExtStringGrid>(*page, "PozycjonowanieTabelaStringGrid"); }
};

} // namespace

// Every test builds its own form through Fixture, fills the runs, enters the table and compares
// cell texts or results. What outlives a form is handled around each test: init resets the
// globals, and cleanup takes the messenger out.
class TestPositioningTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The tests compare headings with literal English words, so the shipped English texts have to
    // be loaded before the first form is built.
    void initTestCase()
    {
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        QWidget w;
        QString id = QStringLiteral("en");
        QVERIFY(WczytajJezyk(&w, id));
    }
    void init() { resetGlobals(); }
    // The scripted messenger is a local of the test that installs it; the global pointer must not
    // outlive it, also when a failed check leaves the test early.
    void cleanup() { setMessenger(nullptr); }

    // ------------------------------------------------ cells

    void mainTableOfShownRun()
    {
        Fixture fx;
        fx.znanyTest();
        fx.zRaportu();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::PositioningTable);
        // One heading row and a row for each of the three targets.
        QCOMPARE(fx.g()->RowCount(), 4);
        QCOMPARE(fx.g()->Rows(0), (QStringList{QStringLiteral("No."), QStringLiteral("Distance [mm]"),
                                                 QStringLiteral("Xa [\u00B5m]"), QStringLiteral("Xr [\u00B5m]"),
                                                 QStringLiteral("Da [mm]"), QStringLiteral("Dr [mm]")}));
        // The same deviation appears twice: the stored 0.0012 mm reads 1.2 in the micrometre
        // column Xr and 0.0012 in the millimetre column Dr. The first column numbers the points
        // from 0.
        QCOMPARE(fx.g()->Rows(1), (QStringList{"0", "0.0000", "0.0", "1.2", "0.0000", "0.0012"}));
        QCOMPARE(fx.g()->Rows(2), (QStringList{"1", "10.0000", "2.1", "--", "0.0021", "--"}));
        // The stored reverse value is -1e12 here, and the marker has to be recognised with either
        // sign; otherwise a huge number would stand in the cell.
        QCOMPARE(fx.g()->Rows(3), (QStringList{"2", "20.0000", "-3.5", "--", "-0.0035", "--"}));

        // Another run shown, fewer targets: the table shrinks with it.
        dodajCykl(fx.form->Cykl, {{0, 0.0001, 0.0002}});
        fx.form->Cykl_Wyswietlany = 2;
        fx.page->Restart();
        // Heading plus one target. The three rows of the longer run must not stay behind.
        QCOMPARE(fx.g()->RowCount(), 2);
        QCOMPARE(fx.g()->Rows(1), (QStringList{"0", "0.0000", "0.1", "0.2", "0.0001", "0.0002"}));

        // A shown-run index outside the runs: the headings only.
        fx.form->Cykl_Wyswietlany = 7;
        // With three runs the valid indices are 0 to 2; 7 must neither be read from the store nor
        // leave the last run's rows on screen.
        fx.page->Restart();
        QCOMPARE(fx.g()->RowCount(), 1);
        QCOMPARE(fx.g()->Cells(0, 0), QStringLiteral("No."));
    }

    // Each row gives the stored values and the texts expected in columns 1, 2 and 4. In the first
    // row 25.4 mm is 1 inch, and 0.0254 mm is 0.001 inch, which is 1 mil.
    void displayUnits_data()
    {
        QTest::addColumn<int>("dystansUnit");
        QTest::addColumn<int>("katUnit");
        QTest::addColumn<bool>("rotary");
        QTest::addColumn<double>("cel");
        QTest::addColumn<double>("xa");
        QTest::addColumn<QStringList>("naglowek");
        QTest::addColumn<QStringList>("komorki");
        // A rotary axis heads column 1 with the angle caption and shows
        // columns 1, 4 and 5 in the deviation's angle unit.
        QTest::newRow("inch") << int(_inch) << int(_asec) << false << 25.4 << 0.0254
                              << QStringList{"Distance [inch]", "Xa [mils]", "Da [inch]"}
                              << QStringList{"1.000000", "1.00", "0.001000"};
        // The targets stay in inches when mils are chosen. -0.0508 mm / 25.4 = -0.002 inch, shown
        // as -2.00 mils in the Xa column.
        QTest::newRow("mils") << int(_mils) << int(_asec) << false << 25.4 << -0.0508
                              << QStringList{"Distance [inch]", "Xa [mils]", "Da [inch]"}
                              << QStringList{"1.000000", "-2.00", "-0.002000"};
        QTest::newRow("rotary asec") << int(_mm) << int(_asec) << true << 3600.0 << 2.0
                                     << QStringList{"Angle [asec]", "Xa [asec]", "Da [asec]"}
                                     << QStringList{"3600", "2", "2"};
        // 3600 seconds of arc are one degree, so 1000 mdeg; 3.6 seconds are a thousandth of that,
        // 1 mdeg. The millimetre setting has no effect on a rotary axis.
        QTest::newRow("rotary deg") << int(_mm) << int(_dyst_deg) << true << 3600.0 << 3.6
                                    << QStringList{"Angle [mdeg]", "Xa [mdeg]", "Da [mdeg]"}
                                    << QStringList{"1000.00", "1.00", "1.00"};
    }
    void displayUnits()
    {
        QFETCH(int, dystansUnit);
        QFETCH(int, katUnit);
        QFETCH(bool, rotary);
        QFETCH(double, cel);
        QFETCH(double, xa);
        QFETCH(QStringList, naglowek);
        QFETCH(QStringList, komorki);
        // The units are set before the form is built and after init has reset them.
        Dystans_Unit = TDystans_Unit(dystansUnit);
        Kat_Unit = TDystans_Unit(katUnit);
        Is_Rotary_Pomiar = rotary;
        Fixture fx;
        // The point under test is the second one, so its cells are in row 2, below the headings
        // and the zero point. Its reverse value is the marker, which must show as "--" in every
        // unit instead of being converted like a length.
        dodajCykl(fx.form->Cykl, {{0, 0, 0}, {cel, xa, 1e12}});
        fx.zRaportu();
        QCOMPARE((QStringList{fx.g()->Cells(1, 0), fx.g()->Cells(2, 0), fx.g()->Cells(4, 0)}), naglowek);
        QCOMPARE((QStringList{fx.g()->Cells(1, 2), fx.g()->Cells(2, 2), fx.g()->Cells(4, 2)}), komorki);
        QCOMPARE(fx.g()->Cells(3, 2), QStringLiteral("--"));
        QCOMPARE(fx.g()->Cells(5, 2), QStringLiteral("--"));
        // A change of unit reaches the page on screen.
        Dystans_Unit = _mm;
        Kat_Unit = _asec;
        // Nothing restarts the page here: the form passes the change on, and the headings follow.
        // The rotary rows go by Kat_Unit, the linear ones by Dystans_Unit.
        fx.form->UstawJednostki();
        QVERIFY(fx.g()->Cells(1, 0).endsWith(rotary ? QStringLiteral("[asec]") : QStringLiteral("[mm]")));
    }

    void signOptionKeepsMarkers()
    {
        ProgramSettings().ReverseError = true;
        Fixture fx;
        fx.znanyTest();
        fx.zRaportu();
        // The option turns the sign of both deviation columns, 0.0021 mm giving -2.1 and -0.0021,
        // and leaves the target alone. The next row holds -1e12, which a change of sign turns into
        // 1e12: still not measured.
        QCOMPARE(fx.g()->Rows(2), (QStringList{"1", "10.0000", "-2.1", "--", "-0.0021", "--"}));
        QCOMPARE(fx.g()->Rows(3), (QStringList{"2", "20.0000", "3.5", "--", "0.0035", "--"}));
        // The page never changes the stored runs.
        QCOMPARE(fx.form->Cykl[1].Punkt[1].Xa, 0.0021);
    }

    // ------------------------------------------------ 3D test

    void transverseTables()
    {
        Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = true;
        Fixture fx;
        TC& run = dodajCykl(fx.form->Cykl, {{0, 0, 0}, {10, 0.001, 0.002}, {20, 0.002, 0.001}});
        // The transverse target now differs from the main axis's 10 mm, so the table shows which
        // of the two it takes for column 1.
        run.Punkt_X[1].Dystans = 10.004;
        run.Punkt_X[1].Xa = 0.005;
        run.Punkt_Y[2].Xr = 1e12;
        // The last transverse point is missing (a broken store).
        run.Punkt_Y.Delete(2);
        fx.form->Cykl_Wyswietlany = 0;
        int przygotowania = 0;
        TPositioningTableHooks h;
        // The hook receives the stored runs and a second store to fill. It copies first and alters
        // just the copy, which is what the transverse tables then show.
        h.prepareStatistics = [&](const TCykl& c, TCykl& w) {
            ++przygotowania;
            w.Assign(c);
            for (int i = 0; i < w.Count(); ++i)
                for (TP& p : w[i].Punkt_X)
                    p.Xa += 0.001;  // marks the levelled values
        };
        // Installed before the table is entered, so that the first filling already goes through
        // the hook.
        fx.page->setHooks(h);
        fx.zRaportu();
        QVERIFY(child<QTabWidget>(*fx.page, "PozycjonowanieTabelaRaportPageControl").isTabVisible(1));
        QVERIFY(child<QTabWidget>(*fx.page, "PozycjonowanieTabelaRaportPageControl").isTabVisible(2));
        // The number of calls is left open; what matters is that the values went through the hook
        // at all.
        QVERIFY(przygotowania >= 1);

        const TExtStringGrid* x = &child<TExtStringGrid>(*fx.page, "PozycjonowanieTabelaXStringGrid");
        const TExtStringGrid* y = &child<TExtStringGrid>(*fx.page, "PozycjonowanieTabelaYStringGrid");
        QCOMPARE(x->RowCount(), 4);
        QCOMPARE(x->Cells(1, 0), QStringLiteral("Distance [mm]"));
        // Column 1 the main axis's target (whatever the transverse list
        // holds), the values after levelling.
        QCOMPARE(x->Rows(2), (QStringList{"1", "10.0000", "6.0", "0.0", "0.0060", "0.0000"}));
        QCOMPARE(y->RowCount(), 4);
        // The main axis has three points and the Y list two. The row count and the target come
        // from the main axis, and the values that have no transverse point show as not measured.
        QCOMPARE(y->Rows(3), (QStringList{"2", "20.0000", "--", "--", "--", "--"}));
        // A file without transverse targets (all 0): the targets still show.
        for (TP& p : fx.form->Cykl[0].Punkt_X)
            p.Dystans = 0.0;
        fx.page->Restart();
        QCOMPARE(x->Cells(1, 3), QStringLiteral("20.0000"));

        // The program's own levelling: the end-point line leaves both end
        // points at zero.
        fx.page->setHooks({});
        fx.form->Cykl[0].Punkt_X[2].Xa = 0.004;
        fx.page->Restart();
        QCOMPARE(x->Cells(2, 1), QStringLiteral("0.0"));
        QCOMPARE(x->Cells(2, 3), QStringLiteral("0.0"));
        // 6.0 was the hook's result; any other value shows that the page no longer uses it. The
        // exact figure is left open, because the transverse targets were set to 0 above.
        QVERIFY(x->Cells(2, 2) != QStringLiteral("6.0"));

        // 1D: the transverse tabs go, their tables stay as they were.
        Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = false;
        const QStringList przed = x->Rows(2);
        fx.form->Cykl[0].Punkt_X[1].Dystans = 99.0;
        fx.page->Restart();
        QVERIFY(!child<QTabWidget>(*fx.page, "PozycjonowanieTabelaRaportPageControl").isTabVisible(1));
        QVERIFY(!child<QTabWidget>(*fx.page, "PozycjonowanieTabelaRaportPageControl").isTabVisible(2));
        QCOMPARE(x->Rows(2), przed);
    }

    // ------------------------------------------------ column widths

    void columnWidthRule_data()
    {
        QTest::addColumn<int>("klient");
        QTest::addColumn<int>("scrollbar");
        QTest::addColumn<QList<int>>("szerokosci");
        // The first column gets a tenth of the width, the second a fifth, the next three about a
        // sixth each, rounded down. The last takes what is left: 1000 - 100 - 200 - 3 * 166 = 202.
        QTest::newRow("1000") << 1000 << 0 << QList<int>{100, 200, 166, 166, 166, 202};
        // The scroll bar's width comes off before the division: 1017 - 17 = 1000, hence the same
        // columns as above.
        QTest::newRow("scroll bar kept") << 1017 << 17 << QList<int>{100, 200, 166, 166, 166, 202};
        // 37 gives 3, 7 and three times 6 after rounding down; the last column gets 37 - 28 = 9,
        // so the sum still fills the width.
        QTest::newRow("remainder to the last") << 37 << 0 << QList<int>{3, 7, 6, 6, 6, 9};
        // 10 - 20 is negative, and the columns must then be 0, not negative.
        QTest::newRow("narrower than the bar") << 10 << 20 << QList<int>{0, 0, 0, 0, 0, 0};
    }
    void columnWidthRule()
    {
        QFETCH(int, klient);
        QFETCH(int, scrollbar);
        QFETCH(QList<int>, szerokosci);
        const auto k = PositioningTableWidths(klient, scrollbar);
        QCOMPARE(QList<int>(k.begin(), k.end()), szerokosci);
    }

    void columnWidthsOnScreen()
    {
        Fixture fx;
        // A fixed width in place of the platform style's own, so that the page and the check below
        // reckon with the same 17 pixels.
        fx.form->Szerokosc_Scrollbar = 17;
        fx.znanyTest();
        fx.form->resize(1200, 800);
        // Qt holds back the resize event of a hidden widget until it is shown, so the window has
        // to be on screen for the resizes below to reach the grid at once.
        fx.form->show();
        fx.zRaportu();
        TExtStringGrid* g = fx.g();

        // Wide: every column by the rule.
        g->resize(1000, 300);
        // The rule is applied to the client width that the grid reports, as a frame may take part
        // of the 1000 pixels.
        const auto k = PositioningTableWidths(g->ClientWidth(), 17);
        for (int c = 0; c < kPositioningTableColumns; ++c)
            QCOMPARE(g->ColWidths(c), k[std::size_t(c)]);

        // Narrow: no column narrower than its widest text + 2.
        g->resize(120, 300);
        // At 120 pixels the rule alone would give the first column about 10, too little for its
        // heading, so the width of the texts decides. Texts in bold run wider and have to be
        // measured in bold.
        QFont gruba = g->font();
        gruba.setBold(true);
        const QFontMetrics fg(gruba), fz(g->font());
        for (int c = 0; c < g->ColCount(); ++c)
            for (int r = 0; r < g->RowCount(); ++r) {
                // The heading row and the number column are drawn bold, the other cells in the
                // plain font.
                const QFontMetrics& fm = (c == 0 || r == 0) ? fg : fz;
                QVERIFY2(g->ColWidths(c) >= fm.horizontalAdvance(g->Cells(c, r)) + 2,
                         qPrintable(g->Cells(c, r)));
            }
        fx.form->hide();
    }

    // ------------------------------------------------ way in and back

    void menuEntryAndReturn()
    {
        Fixture fx;
        fx.znanyTest();
        TMenuCommands& polecenia = ConnectMenuCommands(*fx.form);

        // Nothing from the menu page.
        fx.form->ChangeMeasurementPage(TPage::Menu);
        // The command has no effect on the menu page: the active page must stay what it was.
        polecenia.TabelaPomiarowMenuItemClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);

        // From the report and back to it, in its browse view (its restart).
        fx.form->ChangeMeasurementPage(TPage::PositioningReport);
        polecenia.TabelaPomiarowMenuItemClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::PositioningTable);
        QCOMPARE(fx.g()->RowCount(), 4);
        QVERIFY(fx.form->menuItem(QStringLiteral("TabelaPomiarowMenuItem"))->isEnabled());
        // A restart on the table page keeps where it came from.
        fx.form->RestartOknaPomiarowego();
        // The restart must not make the table its own page of origin, or the back button below
        // would lead nowhere.
        QCOMPARE(activePageMeasurementIndex.load(), TPage::PositioningTable);
        child<QPushButton>(*fx.page, "PozycjonowanieTabelaWrocButton").click();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::PositioningReport);
        // The way back goes through the report page's RestartPage, once for this return; the
        // counter then runs on through the test.
        QCOMPARE(fx.strona4->restarty, 1);

        // From the positioning page: back into the report's browse view too.
        fx.form->ChangeMeasurementPage(TPage::Positioning);
        polecenia.TabelaPomiarowMenuItemClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::PositioningTable);
        child<QPushButton>(*fx.page, "PozycjonowanieTabelaWrocButton").click();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::PositioningReport);
        // Coming from the positioning page makes no difference to the way back: that page is not
        // restarted, and the report gets its second restart.
        QCOMPARE(fx.strona3->restarty, 0);
        QCOMPARE(fx.strona4->restarty, 2);

        // The report's own way into its browse view, when given.
        int przegladanie = 0;
        TPositioningTableHooks h;
        h.reportBrowse = [&] { ++przegladanie; };
        fx.page->setHooks(h);
        fx.zRaportu();
        fx.page->PozycjonowanieTabelaWrocButtonClick();
        QCOMPARE(przegladanie, 1);
        QCOMPARE(fx.strona4->restarty, 2);
    }

    void caption()
    {
        Fixture fx;
        fx.znanyTest();
        fx.zRaportu();
        const QString poczatek = L("CapLaserSysPomZYL") + QStringLiteral(" - ") + L("CapPoz") + QStringLiteral(" - ");
        QCOMPARE(fx.form->windowTitle(), poczatek + QStringLiteral("untitled"));
        // The caption takes the name without its folder, blanks included; while no file name is
        // set it says "untitled". It is renewed by the restart.
        fx.form->Pliki().OpenDialog.FileName = QStringLiteral("/data/runs/axis x.dt2");
        fx.page->Restart();
        QCOMPARE(fx.form->windowTitle(), poczatek + QStringLiteral("axis x.dt2"));
    }

    void statusBar()
    {
        Fixture fx;
        fx.znanyTest();
        fx.zRaportu();
        // The table lists one run: the bar says which of the runs, and its points.
        const auto panel = [&fx](const char* nazwa) { return child<QLabel>(*fx.page, nazwa).text(); };
        // The bar counts from 1: index 1 of two runs reads 2 / 2.
        QCOMPARE(panel("PozycjonowanieTabelaStatusPanel0"), L("InfoCykl") + QStringLiteral(": 2 / 2"));
        QCOMPARE(panel("PozycjonowanieTabelaStatusPanel1"), L("InfoLiczPunkt") + QStringLiteral(": 3"));
        QVERIFY(panel("PozycjonowanieTabelaStatusPanel2").contains(L("InfoLin")));
        // The first run, shorter than the last: its own count.
        dodajCykl(fx.form->Cykl, {{0, 0.0001, 0.0002}});
        fx.form->Cykl_Wyswietlany = 0;
        // Leaves two points in the run shown: the table has 3 rows with its heading, and the bar
        // reports 2 points. Index 0 of now three runs reads 1 / 3.
        fx.form->Cykl[0].Punkt.Delete(2);
        fx.page->Restart();
        QCOMPARE(fx.g()->RowCount(), 3);
        QCOMPARE(panel("PozycjonowanieTabelaStatusPanel0"), L("InfoCykl") + QStringLiteral(": 1 / 3"));
        QCOMPARE(panel("PozycjonowanieTabelaStatusPanel1"), L("InfoLiczPunkt") + QStringLiteral(": 2"));
    }

    // ------------------------------------------------ printing

    void printingNeedsRunsAndReportsFailures()
    {
        TScriptedMessenger m;
        setMessenger(&m);
        Fixture fx;
        fx.form->Dane_Maszyna.Nazwa = QStringLiteral("M1");
        QPushButton* podglad = &child<QPushButton>(*fx.page, "PozycjonowanieTabelaPodgladButton");
        QPushButton* drukuj = &child<QPushButton>(*fx.page, "PozycjonowanieTabelaDrukujButton");
        // No runs: nothing to print, nothing asked.
        QList<bool> wywolania;
        TReportSource widziane;
        int wlaczonePodczas = 0;
        // The hook holds this variable by reference, so changing it later in the test changes what
        // the next report call answers.
        TReportOutcome wynik = TReportOutcome::Failed;
        TPositioningTableHooks h;
        h.reportTable = [&](bool druk, const TReportSource& z) {
            wywolania << druk;
            widziane = z;
            widziane.runs = nullptr; // the page's own copy goes with the call
            // Both buttons have to be disabled while a report is being made, so that a second one
            // can't be started from within the first. The count must stay 0.
            if (podglad->isEnabled() || drukuj->isEnabled())
                ++wlaczonePodczas;
            return wynik;
        };
        fx.page->setHooks(h);
        fx.zRaportu();
        QVERIFY(!fx.page->HasPrint());
        QVERIFY(!podglad->isEnabled() && !drukuj->isEnabled());
        // The menu commands reach the page without its buttons, so they need their own check that
        // a table without runs starts no report and shows no message.
        fx.form->Pliki().DrukujMenuItemClick();
        fx.form->Pliki().PodgladWydrukuMenuItemClick();
        QVERIFY(wywolania.isEmpty() && m.asked.isEmpty());

        // With runs: the page's record goes to the table report; a failure
        // of either is told under "ErrInfo" with "ErrDrukTab".
        fx.znanyTest();
        fx.zRaportu();
        QVERIFY(fx.page->HasPrint());
        QVERIFY(podglad->isEnabled() && drukuj->isEnabled());
        podglad->click();
        drukuj->click();
        // Preview passes false and Print passes true, in the order of the clicks.
        QCOMPARE(wywolania, (QList<bool>{false, true}));
        QCOMPARE(widziane.page, 5);
        QCOMPARE(widziane.machine.Nazwa, QStringLiteral("M1"));
        QCOMPARE(wlaczonePodczas, 0);
        QCOMPARE(m.asked.size(), 2);
        QCOMPARE(m.asked[0].kind, TMsgKind::Error);
        QCOMPARE(m.asked[0].caption, L("ErrInfo"));
        QCOMPARE(m.asked[0].text, L("ErrDrukTab"));
        QVERIFY(drukuj->isEnabled() && podglad->isEnabled());
        // A report that succeeds adds no message, so the count stays at the two failures from
        // before.
        wynik = TReportOutcome::Previewed;
        podglad->click();
        QCOMPARE(m.asked.size(), 2);
    }

    // The Print button's document, printed to PDF and read back: the table
    // of every run with each deviation of the page; with transverse
    // components their two tables after it.
    void printedTableOfEveryRun_data()
    {
        QTest::addColumn<bool>("poprzeczne");
        QTest::addColumn<QString>("plik");
        QTest::addRow("linear") << false << QStringLiteral("positioning-table.pdf");
        QTest::addRow("transverse components") << true << QStringLiteral("positioning-table-3d.pdf");
    }
    void printedTableOfEveryRun()
    {
        QFETCH(bool, poprzeczne);
        QFETCH(QString, plik);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        TScriptedMessenger m;
        setMessenger(&m);
        Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = poprzeczne;
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 2;  // the transverse values as measured
        Fixture fx;
        fx.form->Dane_Maszyna.Nazwa = QStringLiteral("Lathe 12");
        for (int c = 0; c < 3; ++c) {
            std::vector<Pt> pts;
            // The deviations differ from run to run and point to point, so that a missing one can
            // be noticed. The last point of the third run has 0.001 * 5 + 0.0003 * 2 = 0.0056 mm
            // forward and -0.0068 mm in reverse.
            for (int j = 0; j < 5; ++j)
                pts.push_back({100.0 * j, 0.001 * (j + 1) + 0.0003 * c, -0.0012 * (j + 1) - 0.0004 * c});
            TC& run = dodajCykl(fx.form->Cykl, pts);
            for (int j = 0; j < 5; ++j) {
                // The last X value of the third run is 0.0021 * 4 + 0.0001 * 2 = 0.0086 mm, larger
                // than any deviation of the main axis. Its text in the document can therefore come
                // just from a transverse table, and the linear case checks that it is absent.
                run.Punkt_X[j].Xa = 0.0021 * j + 0.0001 * c;
                run.Punkt_X[j].Xr = 0.0019 * j;
                run.Punkt_Y[j].Xa = -0.0017 * j - 0.0001 * c;
                run.Punkt_Y[j].Xr = -0.0015 * j;
            }
        }
        fx.form->Cykl_Wyswietlany = 0;
        fx.form->Is_Zapisane = true;
        fx.zRaportu();
        testsupport::Reports r;
        // The path has to be set before the click, which produces the document at once.
        r.pdf = testsupport::reportPdfPath(plik);
        child<QPushButton>(*fx.page, "PozycjonowanieTabelaDrukujButton").click();
        QVERIFY(m.asked.isEmpty());
        const QString text = testsupport::pdfText(r.pdf);
        // pdftotext ends each page with a form feed, so splitting there gives the pages.
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY2(!pages.isEmpty(), "no PDF");
        QVERIFY2(pages[0].contains(WyswietlString(QStringLiteral("TabPomPoz"), QStringLiteral("Positioning measurement table"))),
                 qPrintable(pages[0]));
        QVERIFY(text.contains(QStringLiteral("Lathe 12")));
        // The expected texts come from the program's own formatting, so these checks prove that
        // each value is printed, not how it is rounded.
        const TDystans_Unit u = TypDystansUnit(_typ_odchylka, false);
        for (int c = 0; c < 3; ++c)
            for (int j = 0; j < 5; ++j) {
                const TP& p = fx.form->Cykl[c].Punkt[j];
                QVERIFY2(text.contains(DystToStr(u, p.Xa)) && text.contains(DystToStr(u, p.Xr)),
                         qPrintable(QStringLiteral("run %1 point %2\n%3").arg(c).arg(j).arg(text)));
            }
        if (poprzeczne) {
            for (const QString& tytul :
                 {WyswietlString(QStringLiteral("TabPomPoz2"), QStringLiteral("Positioning measurement table - vertical axis")),
                  WyswietlString(QStringLiteral("TabPomPoz3"), QStringLiteral("Positioning measurement table - horizontal axis"))})
                QVERIFY2(text.contains(tytul), qPrintable(tytul + QLatin1Char('\n') + text));
            // Values only the transverse tables hold.
            QVERIFY2(text.contains(DystToStr(u, fx.form->Cykl[2].Punkt_X[4].Xa)), qPrintable(text));
            QVERIFY2(text.contains(DystToStr(u, fx.form->Cykl[2].Punkt_Y[4].Xa)), qPrintable(text));
        } else {
            QVERIFY(!text.contains(DystToStr(u, fx.form->Cykl[2].Punkt_X[4].Xa)));
        }
        // Every heading and value of the tables in its cell's own font,
        // clear of the frame.
        child<QPushButton>(*fx.page, "PozycjonowanieTabelaPodgladButton").click();
        // The print before it added nothing to this list, so the single entry is the preview,
        // whose cells are measured next.
        QCOMPARE(r.shown.size(), 1);
        const QStringList zle = testsupport::cellsShrunkOrTouching(r.last());
        QVERIFY2(zle.isEmpty(), qPrintable(zle.mid(0, 8).join(QLatin1Char('\n'))));
    }

    // ------------------------------------------------ files

    void fileKindFollowsAxis()
    {
        Fixture fx;
        QCOMPARE(QString::fromLatin1(fx.page->FileKind()->FileExtension), QStringLiteral("dt2"));
        QCOMPARE(fx.page->RecentList(), &fx.form->Lista_Pliki_Pozycjonowanie);
        QCOMPARE(fx.page->ExportKind(), &ExportKinds::Pozycjonowanie);
        // The axis type changes under a living page: file kind and recent list are worked out at
        // each call, not fixed when the page is built.
        Is_Rotary_Pomiar = true;
        QCOMPARE(QString::fromLatin1(fx.page->FileKind()->FileExtension), QStringLiteral("dt11"));
        QCOMPARE(fx.page->RecentList(), &fx.form->Lista_Pliki_Rotary);
    }

    void filesWithoutReportPage()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString plik = dir.filePath(QStringLiteral("run.dt2"));
        Fixture fx;
        fx.znanyTest();
        fx.zRaportu();
        // Any value other than 0, so that the reset by the save can be seen.
        PunktX0 = 2;

        QVERIFY(fx.page->SaveDataFile(plik));
        QVERIFY(QFile::exists(plik));
        // The report page then shows its first run.
        QCOMPARE(fx.form->Cykl_Wyswietlany, 0);
        QCOMPARE(PunktX0, 0);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::PositioningReport);
        QCOMPARE(fx.form->Lista_Pliki_Pozycjonowanie.At(0), plik);

        // Store emptied and flag cleared, so that the runs and the saved state found below can
        // come just from the file.
        fx.form->Cykl.Clear();
        fx.form->Is_Zapisane = false;
        QVERIFY(fx.page->OdczytDanych(plik, false));
        QCOMPARE(fx.form->Cykl.Count(), 2);
        QCOMPARE(fx.form->Cykl[1].Punkt[1].Xa, 0.0021);
        // The marker has to survive writing and reading; otherwise an unfinished reverse run would
        // come back as a measured one.
        QVERIFY(!IsMeasured(fx.form->Cykl[1].Punkt[1].Xr));
        QVERIFY(fx.form->Is_Zapisane);

        // The table shows what was read.
        fx.form->Cykl_Wyswietlany = 1;
        fx.zRaportu();
        QCOMPARE(fx.g()->Rows(2), (QStringList{"1", "10.0000", "2.1", "--", "0.0021", "--"}));
    }

    void measurementTypeFollowsTheFileOnTheMeasuringPage()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString plik = dir.filePath(QStringLiteral("run3d.dt2"));
        const QString eksport1D = dir.filePath(QStringLiteral("a.txt"));
        const QString eksport3D = dir.filePath(QStringLiteral("b.txt"));
        Fixture fx;
        // The measuring page itself at page 3: it holds the 1D/3D choice.
        auto* poz = new TPositioningPage(*fx.form);
        delete fx.form->ReplacePage(poz);
        fx.znanyTest();
        fx.zRaportu();

        Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = true;
        QVERIFY(fx.page->SaveDataFile(plik));
        // Both the global and the page's own choice go back to 1D before reading, so that the 3D
        // state found afterwards can come just from the file.
        Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = false;
        poz->controller().setMeasurementType(0);
        fx.form->Cykl.Clear();
        fx.form->Is_Zapisane = false;
        QVERIFY(fx.page->OdczytDanych(plik, false));
        QVERIFY(poz->controller().is3D());
        QCOMPARE(child<QComboBox>(*poz, "PozycjonowanieTypPomiaruComboBox").currentIndex(), 1);

        // The export writes the transverse values only for 3D.
        Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = false;
        poz->controller().setMeasurementType(0);
        QVERIFY(fx.page->ExportData(eksport1D));
        poz->controller().setMeasurementType(1);
        QVERIFY(fx.page->ExportData(eksport3D));
        QFile a(eksport1D), b(eksport3D);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // The same runs are exported twice; the 3D file has to be the longer one by its transverse
        // values.
        QVERIFY(a.readAll().size() < b.readAll().size());
    }

    void filesGoToReportPage()
    {
        // The report page takes files here, so the table page hands over path and flag unchanged
        // and returns the answer it gets. Neither path has to exist.
        Fixture fx(true);
        QVERIFY(fx.page->OdczytDanych(QStringLiteral("/x/a.dt2"), true));
        QVERIFY(!fx.page->SaveDataFile(QStringLiteral("/x/b.dt2")));
        QCOMPARE(fx.strona4->odczyty, (QList<QPair<QString, bool>>{{QStringLiteral("/x/a.dt2"), true}}));
        QCOMPARE(fx.strona4->zapisy, QStringList{QStringLiteral("/x/b.dt2")});
    }

    void unsavedQuestion_data()
    {
        QTest::addColumn<bool>("dane");
        QTest::addColumn<bool>("zapisane");
        QTest::addColumn<int>("odpowiedz");
        QTest::addColumn<bool>("dialogWybiera");
        QTest::addColumn<int>("pytania");
        QTest::addColumn<bool>("wynik");
        // The scripted answer is Cancel, which would make the result false if the question came
        // up; true with 0 questions shows that it didn't. Without runs the cleared saved flag
        // doesn't matter.
        QTest::newRow("no data") << false << false << int(TMsgAnswer::Cancel) << false << 0 << true;
        QTest::newRow("saved") << true << true << int(TMsgAnswer::Cancel) << false << 0 << true;
        QTest::newRow("cancel") << true << false << int(TMsgAnswer::Cancel) << false << 1 << false;
        QTest::newRow("no") << true << false << int(TMsgAnswer::No) << false << 1 << true;
        QTest::newRow("yes, saved") << true << false << int(TMsgAnswer::Yes) << true << 1 << true;
        // Yes followed by no file chosen counts as a refusal: going on would lose the runs.
        QTest::newRow("yes, save cancelled") << true << false << int(TMsgAnswer::Yes) << false << 1 << false;
    }
    void unsavedQuestion()
    {
        QFETCH(bool, dane);
        QFETCH(bool, zapisane);
        QFETCH(int, odpowiedz);
        QFETCH(bool, dialogWybiera);
        QFETCH(int, pytania);
        QFETCH(bool, wynik);
        QTemporaryDir dir;
        TScriptedMessenger m;
        m.answer = [odpowiedz](const TScriptedMessenger::Asked&) { return TMsgAnswer(odpowiedz); };
        setMessenger(&m);
        TDialogiTestowe dialogi;
        if (dialogWybiera)
            dialogi.path = dir.filePath(QStringLiteral("saved.dt2"));
        Fixture fx;
        fx.form->Pliki().setDialogs(&dialogi);
        fx.form->Pliki().setMachineData([](TDane_Maszyna&) {});
        if (dane)
            fx.znanyTest();
        // Has to follow znanyTest, which marks the runs as saved.
        fx.form->Is_Zapisane = zapisane;
        fx.zRaportu();
        QCOMPARE(fx.page->SavedCheck(), wynik);
        QCOMPARE(int(m.asked.size()), pytania);
        if (pytania) {
            QCOMPARE(m.asked[0].kind, TMsgKind::Warning);
            QCOMPARE(m.asked[0].text, L("InfoPomNieZap"));
            QCOMPARE(m.asked[0].buttons, TMsgButtons::YesNoCancel);
        }
        if (dialogWybiera)
            QVERIFY(QFile::exists(dialogi.path));
        // Detaches the local dialogs from the form before the test leaves its scope.
        fx.form->Pliki().setDialogs(nullptr);
    }
};

// QTEST_MAIN supplies main with the QApplication that the widgets need. As the class is declared
// in a source file and not in a header, its meta-object code has to be included after it.
QTEST_MAIN(TestPositioningTable)
#include "test_positioningtable.moc"
