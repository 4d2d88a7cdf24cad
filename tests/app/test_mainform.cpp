// The main window's page table, page switching, menu state per page and the
// dispatch to the page on screen.

#include "app/connectionwindow.h"
#include "app/mainform.h"
#include "app/pages/continuous/dp3dpage.h"
#include "app/pages/continuous/dppage.h"
#include "app/pages/shell/emptypage.h"
#include "app/pages/shell/intropage.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/positioning/positioningreportpage.h"
#include "app/pages/positioning/positioningtable.h"
#include "app/pages/service/servicepage.h"
#include "app/statusbar.h"
#include "app/pages/dynamic/velocitypage.h"
#include "app/pages/dynamic/dynamicpage.h"
#include "core/capturemode.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "tests/support/globalstate.h"
#include "tests/support/shipped_language.h"
#include "platform/chart/chart.h"
#include "platform/chart/charthelper.h"
#include "ui/controls/display.h"
#include "ui/dialogs/about.h"
#include "ui/localize.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QGroupBox>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

using namespace zyl;

namespace {

using Frame = std::tuple<int, int, int, int>;

// Counts what the window sends out through its hooks, so a test can compare frames and totals.
// Tests declare it before the form it serves, so it is destroyed after the form and the hooks
// never point at a dead object.
struct Recorder {
    std::vector<Frame> frames;
    int serviceOff = 0, resetFlags = 0, signalOff = 0, signalReset = 0, rotaryZero = 0;
    bool rotary = false;

    // Each lambda holds `this`, so the hooks write into this very object: a copy of the recorder
    // taken later would not see the counts, and the recorder must stay in place as long as the
    // window may call them.
    TMainFormHooks hooks()
    {
        TMainFormHooks h;
        // Frames are kept in the order they are sent, so comparing the vector checks the sequence
        // as well as the contents. The answer is true each time, so the window sees each frame as
        // accepted.
        h.sendFrame = [this](int c, int r, int dh, int dl) {
            frames.emplace_back(c, r, dh, dl);
            return true;
        };
        h.serviceOff = [this] { ++serviceOff; };
        h.resetErrorFlags = [this] { ++resetFlags; };
        h.signalOff = [this] { ++signalOff; };
        h.signalReset = [this] { ++signalReset; };
        // The flag is read at the moment of the call, not when the hooks are made. A test can
        // therefore build the window first and set `rotary` afterwards, as the restart test does
        // between two restarts.
        h.rotaryPresent = [this] { return rotary; };
        h.rotaryZero = [this] { ++rotaryZero; };
        return h;
    }
};

// A measurement page that records what the shell asks of it and shows a
// small File menu with its recent files.
class TRecordingPage : public TPage {
public:
    // The object name is made from the number, so two recording pages in one window stay apart: at
    // Positioning, number 3, it is "Recording3". The name differs from the one the table gives its
    // own page there.
    TRecordingPage(TMainForm& f, TPage::Id n) : TPage(f, n, QStringLiteral("Recording%1").arg(n)) {}

    int shown = 0, restarts = 0, menus = 0, spaces = 0, enters = 0;
    QStringList opened;
    // Owned by the page and handed to the shell by address. A test fills it directly, but the File
    // menu follows only when UstawMenu runs again, so entries are set before the page is entered.
    TRecentFileList recent;

    void Shown() override { ++shown; }
    void RestartPage() override { ++restarts; }
    void SpaceKey() override { ++spaces; }
    void Enter() override { ++enters; }
    TRecentFileList* RecentList() override { return &recent; }
    // Keeps the path and reports success without reading the file, so a test can check exactly
    // which path the shell passed on, whatever the file holds.
    bool OpenDataFile(const QString& path) override
    {
        opened << path;
        return true;
    }
    // Runs when the window enters the page and again when the window's own UstawMenu is called.
    // The flag given with each item is its enabled state, not its visibility: Export, given false,
    // is shown greyed, while items not named here, such as Save, stay hidden.
    void UstawMenu() override
    {
        ++menus;
        TMainForm& f = form();
        f.MenuItemsOn(QStringLiteral("PlikMenuItem"), true);
        // The running flag is read once per call. A measurement that starts or stops later changes
        // this item only after the menu is set again.
        f.MenuItemsOn(QStringLiteral("OtworzMenuItem"), !Is_Pomiar_Start);
        f.MenuItemsOn(QStringLiteral("EksportMenuItem"), false);
        f.MenuItemsOn(QStringLiteral("KoniecMenuItem"), true);
        f.MenuItemsOn(QStringLiteral("EdycjaMenuItem"), true);
        f.MenuItemsOn(QStringLiteral("DaneMaszynyMenuItem"), true);
        f.MenuItemsOn(QStringLiteral("PomiarMenuItem"), true);
        f.MenuItemsOn(QStringLiteral("PunktyAutomatycznieMenuItem"), true);
        f.MenuBelkaOn();
        f.PrzypiszListePlikowMenu(recent);
    }
};

// A name without an item gives false, so a positive check also proves that the item exists. The
// visibility read is the action's own, independent of the window being on screen, so tests need
// not show the window before asking.
bool shown(TMainForm& f, const char* name)
{
    QAction* a = f.menuItem(QString::fromLatin1(name));
    return a && a->isVisible();
}

// Kept apart from shown() because an item can be visible and greyed at once. Tests that mean
// "greyed" ask for both, since a missing item also reads as not enabled here.
bool enabled(TMainForm& f, const char* name)
{
    QAction* a = f.menuItem(QString::fromLatin1(name));
    return a && a->isEnabled();
}

// The page of class P is found, and it is the page at `id`.
template <class P>
bool foundAt(TMainForm& f, TPage::Id id)
{
    // The order matters: pageOf comes first because it builds a page that waits for its first use,
    // and builtPageOf, which builds nothing, must then return the same object. The cast to TPage
    // lets the pointer be compared with what the table holds at that number.
    P* p = f.pageOf<P>();
    return p && static_cast<TPage*>(p) == f.page(id) && f.builtPageOf<P>() == p;
}

} // namespace

// Each test makes its own window, but the program's globals and settings outlive it. What a test
// changes beyond the two values reset in init() it has to put back itself, or the tests after it
// start from a different state.
class TestMainForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test and each data row. A failed check returns from its test
    // at once and may leave the running flag set, so both values are put right here rather than at
    // the end of tests. With -1 as the page, the window's own choice of the first page can be
    // seen.
    void init()
    {
        Is_Pomiar_Start = false;
        activePageMeasurementIndex = -1;
    }

    // Before or without the language file the menu items read as the English
    // file has them, not as their names: the positioning status bar shows
    // the checked points source and the stop item by these texts.
    void menuItemsCarryTheirEnglishTextsWithoutALanguage()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        TIniDocument en;
        // The file is only read as a document here and is not applied to the window, so the texts
        // compared below are those the window was built with.
        QCOMPARE(en.LoadFromFile(testsupport::shippedEnglishPath()), TIniLoadResult::Loaded);
        const QString sekcja = QStringLiteral("MainForm");
        auto angielski = [&](const QString& nazwa) {
            return en.ReadString(sekcja, nazwa + QStringLiteral(".Caption"), QString());
        };
        // This item is put in by hand because it hangs in a menu only on the straightness pages;
        // the walk over the menu bar below would not come across it on the intro page. The walk
        // goes one level deep, into the direct items of each top menu.
        QList<QAction*> pozycje{f.menuItem(QStringLiteral("KonfiguracjaAZPMenuItem"))};
        for (QAction* gorne : f.menuBar()->actions())
            if (gorne->menu())
                pozycje += gorne->menu()->actions();
        int porownane = 0;
        for (QAction* a : pozycje) {
            QVERIFY(a);
            const QString nazwa = a->objectName();
            // Separators carry no text, and an item without a caption in the English file has
            // nothing to be compared with. Both are passed over without counting.
            if (a->isSeparator() || angielski(nazwa).isEmpty())
                continue;
            // Checked before the comparison so that a failure gives the item's name; the
            // comparison alone would show just the two texts.
            QVERIFY2(a->text() != nazwa, qPrintable(nazwa));
            QCOMPARE(a->text(), angielski(nazwa));
            ++porownane;
        }
        // Guards the loop itself: if the section or key were spelt wrongly, each item would be
        // skipped and the test would pass without comparing anything.
        QVERIFY(porownane >= 30);

        auto* p = f.pageOf<TPositioningPage>();
        QVERIFY(p);
        f.menuItem(QStringLiteral("StopCyklMenuItem"))->setChecked(true);
        // Called directly, since the page is not on screen and nothing else refreshes its status
        // here. The stop item has to be checked before this call, as the panels read below are
        // filled from the state found now.
        p->WyswietlanieStatus();
        QCOMPARE(p->controller().StatusPanel(0), QStringLiteral("Points generated automatically"));
        QCOMPARE(p->controller().StatusPanel(3), QStringLiteral("Stop cycle"));
    }

    // The large readings of the measuring pages write a decimal point
    // whatever separator the program uses elsewhere, as the linear page's.
    void largeReadingsWriteADecimalPoint()
    {
        // Takes the current separator as it is created and puts it back in its destructor, also
        // when a failed check leaves the test early. It must therefore stand before the separator
        // is changed; otherwise the comma would be saved and carried into later tests.
        struct Separator {
            QChar was = decimalSeparator();
            ~Separator() { setDecimalSeparator(was); }
        } restore;
        setDecimalSeparator(QLatin1Char(','));
        Recorder rec;
        TMainForm f(rec.hooks());
        const std::pair<TPage::Id, const char*> readings[] = {
            {TPage::Linear, "LinioweWyswietlaczDisplay"},
            {TPage::Positioning, "PozycjonowanieWyswietlaczMierzonaDisplay"},
            {TPage::Positioning, "PozycjonowanieWyswietlaczZadanaDisplay"},
            {TPage::Velocity, "PredkoscWyswietlaczDisplay"},
            {TPage::Straightness, "ProstoliniowoscWyswietlaczDisplay"},
            {TPage::Straightness, "ProstoliniowoscWykresPionowyDisplay"},
            {TPage::DP, "DPDistanceDisplay"},
            {TPage::DC, "DCDistanceDisplay"},
            {TPage::DC, "DCVelocityDisplay"},
            {TPage::DP3D, "DP3DDistanceDisplay"},
            {TPage::DP3D, "DP3DXDisplay"},
        };
        // page() builds the diagonal pages if they are not there yet, so their displays are
        // covered like those of pages made with the window.
        for (const auto& [id, name] : readings) {
            TPage* p = f.page(id);
            QVERIFY(p);
            auto* d = p->findChild<TDisplay*>(QString::fromLatin1(name));
            QVERIFY2(d, name);
            d->SetPrecision(2);
            d->SetValue(-12.5);
            // One value shows three things: -12.5 at precision 2 keeps its sign, is filled up to
            // two places, and has a point although the program's separator is a comma at this
            // moment.
            QCOMPARE(d->DisplayText(), QStringLiteral("-12.50"));
        }
    }

    // The live and result charts of the measuring pages follow the mouse
    // with the dashed cursor and the box of its position in axis units.
    void measuringChartsHaveTheCursorAndTheReadout()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        const std::pair<TPage::Id, const char*> charts[] = {
            {TPage::DP, "DPChart"},
            {TPage::DP3D, "DP3DChart"},
            {TPage::Dynamic, "DynamicChart"},
            {TPage::Fft, "FFTWykresCzasChart"},
            {TPage::Fft, "FFTWykresCzestotliwoscChart"},
            {TPage::Velocity, "PredkoscWykresChart"},
            {TPage::Positioning, "PozycjonowanieWykresChart"},
            {TPage::Positioning, "PozycjonowanieWykresXChart"},
            {TPage::Positioning, "PozycjonowanieWykresYChart"},
            {TPage::PositioningReport, "PozycjonowanieRaportWykresChart"},
            {TPage::PositioningReport, "PozycjonowanieRaportWykresXChart"},
            {TPage::PositioningReport, "PozycjonowanieRaportWykresYChart"},
            {TPage::Straightness, "ProstoliniowoscWykresPionowyChart"},
            {TPage::Straightness, "ProstoliniowoscWykresPoziomyChart"},
        };
        for (const auto& [id, name] : charts) {
            TPage* p = f.page(id);
            QVERIFY(p);
            // The search goes through the whole page, so a chart may move to another panel of its
            // page without a change here; its object name has to stay.
            auto* c = p->findChild<TChart*>(QString::fromLatin1(name));
            QVERIFY2(c, name);
            QVERIFY2(TChartHelper::GetCursorTool(c), name);
            QVERIFY2(TChartHelper::GetReadoutTool(c), name);
            // The pen must be exactly this red: QColor compares its components, alpha included, so
            // a translucent or slightly different red fails.
            QVERIFY2(c->zoomAllowed() && c->zoomPen().color() == QColor(Qt::red), name);
        }
    }

    void pageTableHasEveryPageAtItsNumber()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        // The position in this array is the page number, so the order is part of what is checked.
        // A name put in the middle shifts all those after it, and the list has to grow together
        // with kPageCount.
        const char* sheets[kPageCount] = {
            "WstepMainTabSheet", "MenuMainTabSheet", "LinioweMainTabSheet", "PozycjonowanieMainTabSheet4",
            "PozycjonowanieRaportMainTabSheet", "PozycjonowanieTabelaMainTabSheet", "PredkoscMainTabSheet",
            "ProstoliniowoscMainTabSheet", "Prostoliniowosc3DMainTabSheet", "ProstoliniowoscTabelaMainTabSheet",
            "MapaPlaskosciMainTabSheet", "FFTMainTabSheet", "SerwisMainTabSheet", "RownolegloscMainTabSheet",
            "MPSMainTabSheet", "DynamicMainTabSheet", "DPMainTabSheet", "CircularityMainTabSheet",
            "DP3DMainTabSheet", "StraightnessAnalysisTabSheet", "SquarenessDiagonalTabSheet"};
        // Counted before the loop asks for any page, so it also shows that pages still to be built
        // already hold their places. Without that the later pages would stand at the wrong index.
        QCOMPARE(f.MainNotebook->count(), kPageCount);
        for (int i = 0; i < kPageCount; ++i) {
            // Asking for the page builds it where needed, so the checks below see the real page in
            // the stack and not what kept its place.
            TPage* p = f.page(TPage::Id(i));
            QVERIFY2(p, qPrintable(QString::number(i)));
            QCOMPARE(p->number(), i);
            QCOMPARE(f.MainNotebook->widget(i), static_cast<QWidget*>(p));
            QCOMPARE(p->objectName(), QString::fromLatin1(sheets[i]));
            // The lookup by name runs over the whole window and must end at the page itself;
            // another widget found first under the same name would fail here.
            QCOMPARE(f.findChild<QWidget*>(QString::fromLatin1(sheets[i])), static_cast<QWidget*>(p));
        }
        QVERIFY(dynamic_cast<TIntroPage*>(f.page(TPage::Intro)));
        QVERIFY(dynamic_cast<TMenuPage*>(f.page(TPage::Menu)));
        QVERIFY(dynamic_cast<TLinearPage*>(f.page(TPage::Linear)));
        QVERIFY(dynamic_cast<TPositioningPage*>(f.page(TPage::Positioning)));
        QVERIFY(dynamic_cast<TPositioningReportPage*>(f.page(TPage::PositioningReport)));
        QVERIFY(dynamic_cast<TPositioningTablePage*>(f.page(TPage::PositioningTable)));
        QVERIFY(dynamic_cast<TServicePage*>(f.page(TPage::Service)));
        QVERIFY(dynamic_cast<TVelocityPage*>(f.page(TPage::Velocity)));
        QVERIFY(dynamic_cast<TDynamicPage*>(f.page(TPage::Dynamic)));
        // Pages not built yet stand in the table as empty pages.
        for (TPage::Id i : {TPage::UnusedParallelism})
            QVERIFY(dynamic_cast<TEmptyPage*>(f.page(i)));
        // The numbers just outside both ends give null, not the nearest page. Callers that compute
        // a number have to expect that.
        QVERIFY(!f.page(TPage::Id(-1)));
        QVERIFY(!f.page(TPage::Id(kPageCount)));
        // The global pointer has to name the window just built, as code that is not given a window
        // reaches it that way.
        QCOMPARE(MainForm, &f);
    }

    // The diagonal tests, the straightness analysis and squareness by
    // diagonals are built on their first use, in their place in the stack,
    // once, without a page change; their menu keys build and open them.
    void rarelyUsedPagesAreBuiltOnFirstUse()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        const QList<TPage::Id> later{TPage::DP, TPage::DP3D, TPage::StraightnessAnalysis, TPage::SquarenessDiagonal};
        // Looks with builtPage, because page() would build what it is asked for and spoil the
        // check. The comparison works both ways: a page on the list must be absent, and a page not
        // on it must already be there.
        for (int n = 0; n < kPageCount; ++n)
            QCOMPARE(f.builtPage(TPage::Id(n)) == nullptr, later.contains(TPage::Id(n)));
        QCOMPARE(f.MainNotebook->count(), kPageCount);

        f.ChangeMeasurementPage(TPage::Menu);
        QWidget* naEkranie = f.MainNotebook->currentWidget();
        // Created after the change to the menu page, so it starts from zero and counts only stack
        // changes that come from here on.
        QSignalSpy zmiany(f.MainNotebook, &QStackedWidget::currentChanged);
        TPage* p = f.page(TPage::StraightnessAnalysis);
        QVERIFY(p);
        QCOMPARE(p->number(), TPage::StraightnessAnalysis);
        QCOMPARE(f.builtPage(TPage::StraightnessAnalysis), p);
        // Asking again returns the same object. A second build would leave pointers to the first
        // page dangling or stale.
        QCOMPARE(f.page(TPage::StraightnessAnalysis), p);
        QCOMPARE(f.MainNotebook->widget(TPage::StraightnessAnalysis), static_cast<QWidget*>(p));
        QCOMPARE(f.MainNotebook->count(), kPageCount);
        // Putting a page into the stack must not move what is on screen: the widget, the global
        // page number and the signal count are checked separately, as each could change without
        // the others.
        QCOMPARE(f.MainNotebook->currentWidget(), naEkranie);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);
        QCOMPARE(zmiany.count(), 0);
        // Building one page leaves the other waiting, so the cost of first use is paid per page.
        QVERIFY(!f.builtPage(TPage::SquarenessDiagonal));

        auto* menu = f.pageOf<TMenuPage>();
        QVERIFY(menu);
        menu->Kliknij(TMenuKlawisz::SquarenessDiagonal);
        QVERIFY(f.builtPage(TPage::SquarenessDiagonal));
        QCOMPARE(activePageMeasurementIndex.load(), TPage::SquarenessDiagonal);
        QCOMPARE(f.MainNotebook->currentWidget(), static_cast<QWidget*>(f.builtPage(TPage::SquarenessDiagonal)));
        // Its own key handler now, and only that: one page change per click.
        f.ChangeMeasurementPage(TPage::Menu);
        // Read after the return to the menu page, so that change is already counted and the single
        // one expected below belongs to the click.
        const int przed = zmiany.count();
        menu->Kliknij(TMenuKlawisz::SquarenessDiagonal);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::SquarenessDiagonal);
        QCOMPARE(zmiany.count(), przed + 1);
    }

    // Whatever page the operator enters first, parallelism and squareness
    // among them (they never read the head), the status bar shows the link
    // as it is: "no link" left from the program's start is not the link.
    void everyPageEnteredFirstShowsTheLinkAsItIs_data()
    {
        // Both states are run because the link fields start each page from the same "no
        // connection" kind: with the link up the field has to turn green, and with it down the red
        // must come from the real state.
        QTest::addColumn<bool>("linked");
        QTest::newRow("link up") << true;
        QTest::newRow("link down") << false;
    }
    void everyPageEnteredFirstShowsTheLinkAsItIs()
    {
        QFETCH(bool, linked);
        // Declared before the window, so it is still there when the window is destroyed. The page
        // loop writes Typ_Komunikat directly, which is why that global is also handed to it.
        testsupport::TGlobalState globals;
        globals.set(Is_System, linked);
        globals.set(Is_Polaczenie, linked);
        globals.keep(Typ_Komunikat);
        Recorder rec;
        TMainForm f(rec.hooks());
        f.resize(1024, 720);
        f.show();
        // Needed before anything is measured: child widgets count as visible only once their
        // window is shown, and the loop decides by visibility which pages to check.
        QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
        int shown = 0;
        for (int n = 0; n < kPageCount; ++n) {
            // As the program starts: no page has derived a kind yet.
            Typ_Komunikat = _error_polaczenie;
            f.ChangeMeasurementPage(TPage::Id(n));
            // Lets posted events, layout and repaint among them, run before the status bar is
            // grabbed; otherwise the picture could still show the page before.
            QCoreApplication::processEvents();
            if (!f.HackStatusPanel->isVisible())
                continue;
            ++shown;
            const QImage img = f.LinioweStatusBar->grab().toImage();
            const QRect pole = f.LinioweStatusBar->panelRect(0);
            QVERIFY2(pole.isValid(), qPrintable(QStringLiteral("page %1").arg(n)));
            // Samples the background two pixels in from the field's top left corner, past its
            // outermost edge: a field starting at (0, 0) is read at (2, 2). A change of the
            // border's width or of the text's place can reach this pixel.
            const QColor kolor = img.pixelColor(pole.left() + 2, pole.top() + 2);
            QVERIFY2(kolor == (linked ? StatusGreen : StatusRed),
                     qPrintable(QStringLiteral("page %1: link field %2").arg(n).arg(kolor.name())));
        }
        // Pages without the status panel are skipped above, so a window that never showed it would
        // pass an empty loop. At least fifteen pages must really have been checked.
        QVERIFY(shown >= 15);
    }

    // pageOf finds a page by its class through the table, as page() finds
    // it by name: a later-built page is built, builtPageOf only looks, and a
    // page put in place of the table's class is not taken for it.
    void typedLookupGoesThroughTheTable()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        QVERIFY(foundAt<TIntroPage>(f, TPage::Intro));
        QVERIFY(foundAt<TMenuPage>(f, TPage::Menu));
        QVERIFY(foundAt<TLinearPage>(f, TPage::Linear));
        QVERIFY(foundAt<TPositioningPage>(f, TPage::Positioning));
        QVERIFY(foundAt<TPositioningReportPage>(f, TPage::PositioningReport));
        QVERIFY(foundAt<TPositioningTablePage>(f, TPage::PositioningTable));
        QVERIFY(foundAt<TVelocityPage>(f, TPage::Velocity));
        QVERIFY(foundAt<TServicePage>(f, TPage::Service));
        QVERIFY(foundAt<TDynamicPage>(f, TPage::Dynamic));

        // The DP3D page is a DP page too; each class has its own line.
        QVERIFY(!f.builtPageOf<TDPPage>());
        QVERIFY(!f.builtPageOf<TDP3DPage>());
        QVERIFY(!f.builtPage(TPage::DP));
        // Builds the DP page alone. The check below that DP3D is still missing shows that the
        // lookup goes by the class's own table line and does not settle for a derived class.
        auto* dp = f.pageOf<TDPPage>();
        QVERIFY(dp);
        QCOMPARE(dp->number(), TPage::DP);
        QCOMPARE(f.builtPageOf<TDPPage>(), dp);
        QVERIFY(!f.builtPage(TPage::DP3D));
        QVERIFY(foundAt<TDP3DPage>(f, TPage::DP3D));

        // A class without a line of its own finds nothing.
        QVERIFY(!f.pageOf<TPage>());
        QVERIFY(!f.pageOf<TRecordingPage>());
        // ReplacePage hands back the page it took out, and deleting that is the caller's part; the
        // new page belongs to the window from then on. The same pattern is used wherever a
        // recording page is put in.
        delete f.ReplacePage(new TRecordingPage(f, TPage::Positioning));
        // The table still has a line for this class, but the object standing there is of another
        // class. Null is the needed answer, since a plain cast would give a pointer to a type the
        // object does not have.
        QVERIFY(!f.pageOf<TPositioningPage>());
        QVERIFY(!f.builtPageOf<TPositioningPage>());
    }

    // The error log names a page from its table line, without building it;
    // the connection host hands the name of the page on screen to the link.
    void logNamesComeFromThePageTable()
    {
        const struct {
            int number;
            const char* name;
        } cases[] = {
            {TPage::Positioning, "page 3 (positioning)"},
            {TPage::Fft, "page 11 (vibration (FFT))"},
            {TPage::UnusedParallelism, "page 13 (empty sheet)"},
            {TPage::SquarenessDiagonal, "page 20 (squareness by diagonals)"},
            {kPageCount, "page 21"},
            {-1, "page -1"},
        };
        // Done before a window exists, so the names cannot depend on built pages. Numbers outside
        // the table, 21 and -1, still give a usable text, just without a name in brackets.
        for (const auto& c : cases)
            QCOMPARE(PageLogName(c.number), QString::fromLatin1(c.name));

        Recorder rec;
        TMainForm f(rec.hooks());
        // Holds on to the window it is given, so it is declared after it and goes first when the
        // test ends.
        TConnectionWindow okno(f);
        f.ChangeMeasurementPage(TPage::Linear);
        QCOMPARE(okno.ActivePageLogName(), QStringLiteral("page 2 (linear display)"));
        // The number is set directly instead of changing the page, because a page change would
        // build DP3D, and the last check has to show that naming a page does not.
        activePageMeasurementIndex = TPage::DP3D;
        QCOMPARE(okno.ActivePageLogName(), QStringLiteral("page 18 (continuous positioning 3D)"));
        QVERIFY(!f.builtPage(TPage::DP3D));
    }

    void creationSelectsIntroAndHidesMenu()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        // init() set the page number to -1, so finding Intro here shows that the constructor
        // entered the page itself; that entry is also the one page change counted below.
        QCOMPARE(f.MainNotebook->currentIndex(), TPage::Intro);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Intro);
        QCOMPARE(f.pageChangedCount(), 1);
        for (const char* top : {"PlikMenuItem", "EdycjaMenuItem", "PomiarMenuItem", "CNCMenuItem",
                                "WidokMenuItem", "PomocMenuItem"})
            QVERIFY2(!shown(f, top), top);
        // The intro page stops nothing and sends nothing.
        QVERIFY(rec.frames.empty());
        QCOMPARE(rec.signalOff, 0);
    }

    void changePageSwitchesStackGlobalAndRunsPageChangedOnce()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        // The status panel is checked with isVisible() below, which is false for a child of a
        // hidden window whatever the page wants.
        f.show();
        auto* page5 = new TRecordingPage(f, TPage::PositioningTable);
        delete f.ReplacePage(page5);
        // Building the window has already counted one change, so the test measures from here
        // instead of from zero.
        const int before = f.pageChangedCount();

        f.ChangeMeasurementPage(TPage::PositioningTable);
        QCOMPARE(f.MainNotebook->currentIndex(), TPage::PositioningTable);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::PositioningTable);
        // The mode belongs to the table's line, whatever page stands there.
        QCOMPARE(activeCaptureMode.load(), TCaptureMode::positioningResults);
        QCOMPARE(f.pageChangedCount(), before + 1);
        QCOMPARE(page5->shown, 1);
        QCOMPARE(page5->menus, 1);
        QVERIFY(f.HackStatusPanel->isVisible());

        f.ChangeMeasurementPage(TPage::Intro);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Intro);
        QCOMPARE(activeCaptureMode.load(), TCaptureMode::intro);
        QCOMPARE(f.pageChangedCount(), before + 2);
        QVERIFY(!f.HackStatusPanel->isVisible());
        // Still one: leaving a page must not run its Shown() again.
        QCOMPARE(page5->shown, 1);

        // Out of the table: nothing changes.
        f.ChangeMeasurementPage(TPage::Id(kPageCount));
        f.ChangeMeasurementPage(TPage::Id(-1));
        QCOMPARE(f.MainNotebook->currentIndex(), TPage::Intro);
        QCOMPARE(activeCaptureMode.load(), TCaptureMode::intro);
        // Both calls are refused before anything is counted, so no page is entered a second time
        // by a wrong number.
        QCOMPARE(f.pageChangedCount(), before + 2);
    }

    void pageChangeSetsTheCaptureModeOfItsTableLine()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        const struct {
            TPage::Id page;
            TCaptureMode mode;
        } cases[] = {
            {TPage::Straightness, TCaptureMode::straightness},  {TPage::StraightnessTable, TCaptureMode::straightnessResults},
            {TPage::Mps, TCaptureMode::multiAxisPositioning}, {TPage::Dynamic, TCaptureMode::dynamic},
            {TPage::DP, TCaptureMode::diagonal},     {TPage::DP3D, TCaptureMode::diagonal3D},
            {TPage::Flatness, TCaptureMode::none},         {TPage::Menu, TCaptureMode::none},
        };
        // The order carries meaning: Flatness follows DP3D, so its "none" shows that the mode is
        // cleared on the change and not carried over from the page before.
        for (const auto& c : cases) {
            f.ChangeMeasurementPage(c.page);
            QCOMPARE(activePageMeasurementIndex.load(), c.page);
            QCOMPARE(activeCaptureMode.load(), c.mode);
        }
    }

    void menuPageStopsTransmissionsEachTime()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        // An unusual value, so that the 7 ending the third frame below can come only from this
        // setting and not from a constant. It is a global, hence the 5 written at the end.
        Usrednianie3D = 7;
        // The first frame is expected twice in a row; the repetition is part of the sequence.
        // Creating the window sends nothing, so the record holds just what entering the menu page
        // sent.
        const std::vector<Frame> once = {
            {176, 60, 0, 0}, {176, 60, 0, 0}, {213, 34, 20, 7}, {176, 50, 0, 1}};
        f.ChangeMeasurementPage(TPage::Menu);
        QCOMPARE(rec.frames, once);
        QCOMPARE(rec.serviceOff, 1);
        QCOMPARE(rec.resetFlags, 1);
        QCOMPARE(rec.signalOff, 1);
        QVERIFY(f.windowTitle().endsWith(QStringLiteral(" - Main menu")));

        // The menu page is already on screen, and the whole sequence is expected again: four
        // frames become eight. A shortcut that skips entering the current page would break this.
        f.ChangeMeasurementPage(TPage::Menu);
        std::vector<Frame> twice = once;
        twice.insert(twice.end(), once.begin(), once.end());
        QCOMPARE(rec.frames, twice);
        QCOMPARE(rec.signalOff, 2);
        for (const char* top : {"PlikMenuItem", "EdycjaMenuItem", "CNCMenuItem", "PomocMenuItem"})
            QVERIFY2(!shown(f, top), top);
        Usrednianie3D = 5;
    }

    void menuStateFollowsThePage()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        // The real positioning page would set its own menu; this one sets a small fixed one, so
        // the expectations below follow from its UstawMenu alone.
        auto* page3 = new TRecordingPage(f, TPage::Positioning);
        delete f.ReplacePage(page3);

        f.ChangeMeasurementPage(TPage::Positioning);
        QVERIFY(shown(f, "PlikMenuItem") && enabled(f, "PlikMenuItem"));
        QVERIFY(shown(f, "OtworzMenuItem") && enabled(f, "OtworzMenuItem"));
        // Visible but greyed, as the page gave it false; Save, which the page did not name, is
        // hidden altogether.
        QVERIFY(shown(f, "EksportMenuItem") && !enabled(f, "EksportMenuItem"));
        QVERIFY(shown(f, "KoniecMenuItem"));
        QVERIFY(!shown(f, "ZapiszMenuItem"));
        QVERIFY(shown(f, "EdycjaMenuItem"));
        QVERIFY(!shown(f, "TabelaPomiarowMenuItem"));
        // Separators with shown items on both sides come on, others stay off.
        QVERIFY(shown(f, "N13"));
        QVERIFY(shown(f, "N1"));
        QVERIFY(shown(f, "N2"));
        // Shown items on one side only: N3 has none after it, N4 and N5 none before.
        QVERIFY(!shown(f, "N3"));
        QVERIFY(!shown(f, "N4"));
        QVERIFY(!shown(f, "N5"));
        // No recent files: the four items and their separator stay hidden.
        for (int i = 0; i < 4; ++i)
            QVERIFY(!f.menuItem(QStringLiteral("Plik%1MainMenu").arg(i))->isVisible());
        QVERIFY(!shown(f, "PlikListaMenuItem"));

        // A running measurement: the page's own conditions follow.
        Is_Pomiar_Start = true;
        // The flag alone changes nothing on screen: the window has to ask the page again, and only
        // then is Open greyed.
        f.UstawMenu();
        QVERIFY(shown(f, "OtworzMenuItem") && !enabled(f, "OtworzMenuItem"));
        Is_Pomiar_Start = false;

        // Pages without a menu hide everything again, separators included.
        for (TPage::Id p : {TPage::Intro, TPage::Menu, TPage::Linear, TPage::Service, TPage::UnusedParallelism,
                            TPage::SquarenessDiagonal}) {
            // Each round goes through the positioning page first, so the items are on just before
            // the page under test has to hide them. Going straight from one page without a menu to
            // the next would prove nothing.
            f.ChangeMeasurementPage(TPage::Positioning);
            f.ChangeMeasurementPage(p);
            for (const char* n : {"PlikMenuItem", "OtworzMenuItem", "KoniecMenuItem", "N13", "N1", "N2"})
                QVERIFY2(!shown(f, n), qPrintable(QStringLiteral("%1 on page %2").arg(QLatin1String(n)).arg(p)));
        }
        // The straightness analysis keeps the menu hidden too: its files come
        // in through its own file list.
        f.ChangeMeasurementPage(TPage::Positioning);
        f.ChangeMeasurementPage(TPage::StraightnessAnalysis);
        for (const char* n : {"PlikMenuItem", "OtworzMenuItem", "PomocMenuItem", "N13"})
            QVERIFY2(!shown(f, n), n);
    }

    void recentFilesFillTheFileMenuAndOpenOnThePage()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        auto* page3 = new TRecordingPage(f, TPage::Positioning);
        delete f.ReplacePage(page3);
        // Files that are there: a missing one is refused before the page.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString first = dir.filePath(QStringLiteral("first.pos"));
        const QString third = dir.filePath(QStringLiteral("third.pos"));
        // One byte is written and flushed so that a failure to create the file shows here. The
        // QFile closes as each pass ends, before the window looks at the path.
        for (const QString& plik : {first, third}) {
            QFile zapis(plik);
            QVERIFY(zapis.open(QIODevice::WriteOnly) && zapis.write("x") == 1 && zapis.flush());
        }
        // Slots 0 and 2 are filled and 1 and 3 left empty. The slot number is the menu item's
        // number, so a gap stays a gap: item 1 is hidden and the third file does not move up.
        page3->recent.Set(0, first);
        page3->recent.Set(2, third);

        f.ChangeMeasurementPage(TPage::Positioning);
        QAction* p0 = f.menuItem(QStringLiteral("Plik0MainMenu"));
        QAction* p2 = f.menuItem(QStringLiteral("Plik2MainMenu"));
        QVERIFY(p0->isVisible() && p0->isEnabled());
        // The item shows the bare file name, while triggering it must still deliver the full path.
        // The two come apart only because the files lie in a folder.
        QCOMPARE(p0->text(), QStringLiteral("first.pos"));
        QVERIFY(!f.menuItem(QStringLiteral("Plik1MainMenu"))->isVisible());
        QCOMPARE(p2->text(), QStringLiteral("third.pos"));
        QVERIFY(!f.menuItem(QStringLiteral("Plik3MainMenu"))->isVisible());
        QVERIFY(shown(f, "PlikListaMenuItem") && enabled(f, "PlikListaMenuItem"));

        // The item opens its full path on the page on screen.
        p2->trigger();
        QCOMPARE(page3->opened, QStringList{third});

        // Adding a file already in the list moves it to the front.
        page3->recent.Set(1, QStringLiteral("/b"));
        page3->recent.Set(3, QStringLiteral("/d"));
        f.DodajPlikDoListy(page3->recent, third);
        // The list was first, /b, third, /d. Adding third takes it out of slot 2 and puts it in
        // front, so the ones before it move down by one and /d keeps its place; nothing is dropped
        // or doubled.
        QCOMPARE(page3->recent.Entries(), (QStringList{third, first, QStringLiteral("/b"), QStringLiteral("/d")}));
    }

    void restartReachesOnlyThePageOnScreen()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        auto* page3 = new TRecordingPage(f, TPage::Positioning);
        auto* page4 = new TRecordingPage(f, TPage::PositioningReport);
        delete f.ReplacePage(page3);
        delete f.ReplacePage(page4);

        f.ChangeMeasurementPage(TPage::PositioningReport);
        // Sets a fault first, so the check for "no error" below shows that the restart cleared it
        // and did not merely find it clear.
        Typ_Komunikat = _error_stabilizacja;
        // Takes no window or page, so it works on the global window and whatever page that has on
        // screen. The page change just above decides which recording page hears it.
        RestartOknaPomiarowego();
        QCOMPARE(page4->restarts, 1);
        QCOMPARE(page3->restarts, 0);
        QCOMPARE(Typ_Komunikat.load(), _brakbledu);
        QCOMPARE(rec.signalReset, 1);
        QCOMPARE(rec.rotaryZero, 0);

        // Takes effect on the hooks already given to the window. From here a restart also zeroes
        // the rotary axis, which it must not do while none is present.
        rec.rotary = true;
        f.ChangeMeasurementPage(TPage::Positioning);
        RestartOknaPomiarowego();
        QCOMPARE(page3->restarts, 1);
        QCOMPARE(page4->restarts, 1);
        QCOMPARE(rec.rotaryZero, 1);

        // A page without a restart only resets the signal state.
        f.ChangeMeasurementPage(TPage::Straightness3D);
        RestartOknaPomiarowego();
        // Three restarts, three signal resets, while the two pages together stay at two: the third
        // restart had no recording page on screen.
        QCOMPARE(rec.signalReset, 3);
        QCOMPARE(page3->restarts + page4->restarts, 2);
    }

    void acceptanceConfigurationIsDetachedOnEveryPage()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        QAction* automatyczne = f.menuItem(QStringLiteral("AutomatyczneZaliczenieMenuItem"));
        // The action is kept by pointer because detaching takes it out of the menu without
        // destroying it, and the same object is attached again later.
        QAction* konfiguracja = f.menuItem(QStringLiteral("KonfiguracjaAZPMenuItem"));
        // Asks for the submenu afresh on each call and allows for none, as automatic acceptance
        // may have no submenu while the item is detached.
        const auto attached = [&] { return automatyczne->menu() && automatyczne->menu()->actions().contains(konfiguracja); };
        // The straightness pages hang it under automatic acceptance, every
        // other page takes it away again.
        const std::pair<TPage::Id, bool> strony[] = {
            {TPage::Straightness, true}, {TPage::Linear, false}, {TPage::StraightnessTable, true},
            {TPage::Positioning, false}, {TPage::Straightness, true}, {TPage::Menu, false}};
        // Runs in the listed order within one window, so each expectation depends on the page
        // before: Straightness comes twice to show that the item can be attached again after it
        // was taken away.
        for (const auto& [strona, jest] : strony) {
            f.ChangeMeasurementPage(strona);
            QVERIFY2(attached() == jest, qPrintable(QString::number(int(strona))));
        }
    }

    void helpAboutOpensTheAboutBoxWithTheMenuPageTexts()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        f.show();
        auto* menu = f.pageOf<TMenuPage>();
        QVERIFY(menu);
        // The texts are copied out while the box is up, because it no longer exists when the
        // checks run.
        QString wersja, nota;
        QWidget* rodzic = nullptr;
        // The box is modal: read it while it is up, then close it.
        QTimer::singleShot(0, &f, [&] {
            // Runs inside the box's own event loop, since the call that opens it does not return
            // before it closes. If no box is up, nothing is copied and the comparison of the
            // parent fails.
            if (TAboutForm* a = AboutForm().data()) {
                wersja = a->VersionLabel->text();
                nota = a->NoticeLabel->text();
                rodzic = a->parentWidget();
                a->close();
            }
        });
        // Offered as a page offers it.
        f.MenuItemsOn(QStringLiteral("OProgramieMenuItem"), true);
        f.menuItem(QStringLiteral("OProgramieMenuItem"))->trigger();
        QCOMPARE(wersja, testsupport::child<QLabel>(*menu, "MenuWersjaLabel").text());
        QCOMPARE(nota, testsupport::child<QLabel>(*menu, "MenuNotaLabel").text());
        QCOMPARE(rodzic, &f);
        // The handle is cleared when the box is destroyed, so null here means that closing it left
        // no hidden box behind.
        QVERIFY(AboutForm().isNull());
    }

    void menuPageButtons()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        f.show();
        f.ChangeMeasurementPage(TPage::Menu);
        auto* analysis = f.findChild<QPushButton*>(QStringLiteral("MenuStraightnessAnalysisBitBtn"));
        QVERIFY(analysis);
        // With a recording page in its place, the click opens this one and the real analysis page
        // is never built for the test. The button then needs no more than the table to lead
        // somewhere.
        delete f.ReplacePage(new TRecordingPage(f, TPage::StraightnessAnalysis));
        f.ChangeMeasurementPage(TPage::Menu);
        QVERIFY(analysis->isEnabled());
        analysis->click();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::StraightnessAnalysis);
        QVERIFY(f.HackStatusPanel->isVisible());

        f.ChangeMeasurementPage(TPage::Menu);
        auto* koniec = f.findChild<QPushButton*>(QStringLiteral("MenuKoniecBitBtn"));
        QVERIFY(koniec);
        koniec->click();
        // click() runs its handlers before it returns, so the window must already be closed here,
        // without a turn of the event loop.
        QVERIFY(!f.isVisible());
    }

    void keysReachServiceModeSpaceAndEnter()
    {
        // Set before the window is built and returned to the default at the end, as the settings
        // are shared by the whole program.
        ProgramSettings().ServiceKeyCode = QStringLiteral("4712");
        Recorder rec;
        TMainForm f(rec.hooks());
        auto* page3 = new TRecordingPage(f, TPage::Positioning);
        delete f.ReplacePage(page3);
        auto* button = new QPushButton(QStringLiteral("focus"), page3);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
        f.ChangeMeasurementPage(TPage::Positioning);
        button->setFocus();
        // Focus arrives through the event loop, so it is waited for. Without it the button would
        // not react to Space anyway, and the check that it was not pressed would mean nothing.
        QTRY_VERIFY_WITH_TIMEOUT(button->hasFocus(), kTestWaitMs);

        // Space accepts on the page and never presses the focused button.
        QTest::keyClick(button, Qt::Key_Space);
        // keyClick sends a press and a release, and a focused push button fires on the release of
        // Space. No click therefore means that both were kept from it, not just the press.
        QCOMPARE(page3->spaces, 1);
        QCOMPARE(clicks, 0);
        // Enter starts and goes on.
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(page3->enters, 1);

        // A wrong digit restarts the count; keypad digits count like the others.
        QTest::keyClicks(button, QStringLiteral("479"));
        // The first two digits were right and the third wrong. The full code typed next has to
        // work from its first digit, with nothing left over from this attempt.
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Positioning);
        QTest::keyClick(button, Qt::Key_4);
        QTest::keyClick(button, Qt::Key_7, Qt::KeypadModifier);
        QTest::keyClick(button, Qt::Key_1);
        // Three right digits are not enough; the page must change with the fourth and not before.
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Positioning);
        QTest::keyClick(button, Qt::Key_2, Qt::KeypadModifier);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Service);
        // The page that was on screen when service mode was entered is remembered.
        QCOMPARE(f.Panel_Przed_Serwis, TPage::Positioning);
        ProgramSettings().ServiceKeyCode = QString::fromLatin1(kDefaultServiceKey);
    }

    // Presses built one after another in the same place (the system's own
    // key events live on the stack), with no release between and no event
    // loop turn: each one acts, Space as often as it is pressed.
    void pressesBuiltInOnePlaceEachAct()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        auto* page3 = new TRecordingPage(f, TPage::Positioning);
        delete f.ReplacePage(page3);
        auto* button = new QPushButton(QStringLiteral("focus"), page3);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
        f.ChangeMeasurementPage(TPage::Positioning);
        button->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(button->hasFocus(), kTestWaitMs);

        // Holds each event in the same storage: emplace destroys the old one and builds the next
        // at the same address. A local made anew in each pass would usually land there too, but
        // nothing would ensure it.
        std::optional<QKeyEvent> e;
        const void* miejsce = nullptr;
        const std::pair<int, QString> klawisze[] = {{Qt::Key_Space, QStringLiteral(" ")},
                                                    {Qt::Key_Space, QStringLiteral(" ")},
                                                    {Qt::Key_Return, QStringLiteral("\r")},
                                                    {Qt::Key_Space, QStringLiteral(" ")}};
        for (const auto& [k, t] : klawisze) {
            e.emplace(QEvent::KeyPress, k, Qt::NoModifier, t);
            // Checks the condition the test rests on. The first pass has no earlier address to
            // compare; from the second on, a different address would mean that the case is not
            // being exercised.
            QVERIFY(!miejsce || miejsce == &*e);
            miejsce = &*e;
            QApplication::sendEvent(button, &*e);
        }
        // Two Spaces follow each other directly and a third comes after Enter. A filter that knew
        // events by their address would take the later ones for repeats and count fewer.
        QCOMPARE(page3->spaces, 3);
        QCOMPARE(page3->enters, 1);
    }

    void settlingTimerCountsDownToThePage()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        QList<int> ticks;
        // Gets the count that is left after each tick, so a start at 3 reports 2, 1 and 0, and 0
        // is the last call.
        f.MicrosecondStep = [&](int left) { ticks << left; };
        f.StartMicrosecond(3);
        // The timer runs, but the test never turns the event loop, so it cannot fire by itself.
        // The ticks come from the direct calls below, and the result does not depend on time.
        QVERIFY(f.MikroSekundaTimer->isActive());
        for (int i = 0; i < 3; ++i)
            f.MikroSekundaTimerTimer();
        QCOMPARE(ticks, (QList<int>{2, 1, 0}));
        QVERIFY(!f.MikroSekundaTimer->isActive());
        QCOMPARE(f.MikroSekunda_Licznik, 0);
    }

    void shippedLanguageReachesMenuAndButtons()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        QString id = QStringLiteral("en");
        QVERIFY(WczytajJezyk(&f, id));
        QCOMPARE(f.menuItem(QStringLiteral("DaneMaszynyMenuItem"))->text(), QStringLiteral("Machine data..."));
        // This item hangs in no menu on the intro page, so a translation that walked only the
        // menus would miss it.
        QCOMPARE(f.menuItem(QStringLiteral("KonfiguracjaAZPMenuItem"))->text(), QStringLiteral("Configuration..."));
        // The top entry is looked up as a QMenu, since its text is the menu's title; the ampersand
        // marks the access key and belongs to the caption.
        QCOMPARE(f.findChild<QMenu*>(QStringLiteral("PomiarMenuItem"))->title(), QStringLiteral("&Measurement"));
        QCOMPARE(f.findChild<QPushButton*>(QStringLiteral("MenuPitchBitBtn"))->text(), QStringLiteral("Pitch"));
        // A text that belongs to no widget: it shows that loading the language filled the string
        // table as well as the window.
        QVERIFY(!WyswietlString(QStringLiteral("CapMenuGlow")).isEmpty());
    }

    // The menu page's buttons read as the pages they open are named, as
    // designed and in the shipped English alike.
    void menuPageCaptions()
    {
        const std::pair<const char*, const char*> captions[] = {
            {"MenuLinioweBitBtn", "Linear"},
            {"MenuPozycjonowanieBitBtn", "Positioning"},
            {"MenuProstoliniowoscBitBtn", "Straightness"},
            {"DP3DBitBtn", "Dynamic positioning 3D"},
            {"RotaryBitBtn", "Rotary"},
            {"DPBitBtn", "Dynamic positioning"},
            {"DSBitBtn", "Dynamic straightness"},
            {"MenuPitchBitBtn", "Pitch"},
            {"MenuFFTBitBtn", "Vibration"},
            {"DynamicBitBtn", "Dynamic"},
            {"MenuMapaPlaskosciBitBtn", "Flatness"},
            {"RownolegloscBitBtn", "Parallelism"},
            {"ProstopadloscBitBtn", "Squareness"},
            {"MenuSquarenessDiagonalBitBtn", "Squareness by diagonals"},
            {"DCBitBtn", "Dynamic circularity"},
            {"MenuKonfiguracjaBitBtn", "Configuration"},
            {"MenuKoniecBitBtn", "Exit"},
        };
        Recorder rec;
        TMainForm f(rec.hooks());
        // A failed check inside this lambda leaves only the lambda. The failure is still recorded,
        // but the test goes on, so the second pass runs even when the first one failed.
        auto check = [&](const char* how) {
            for (const auto& [name, caption] : captions) {
                auto* b = f.findChild<QPushButton*>(QLatin1String(name));
                QVERIFY2(b, name);
                QVERIFY2(b->text() == QLatin1String(caption),
                         qPrintable(QStringLiteral("%1 %2: \"%3\"").arg(QLatin1String(how), QLatin1String(name), b->text())));
            }
        };
        check("designed");
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        QString id = QStringLiteral("en");
        QVERIFY(WczytajJezyk(&f, id));
        check("English");
    }

    // A page built on its first use shows the window's language, not its
    // designed texts, even when the window took the language long before.
    void aPageBuiltLaterShowsTheWindowsLanguage()
    {
        QTemporaryDir dir;
        QFile plik(dir.filePath(QStringLiteral("ZYL_Software_Test.lng")));
        QVERIFY(plik.open(QIODevice::WriteOnly));
        // A language of its own with captions found in no shipped file, so neither the designed
        // texts nor the English ones can pass for it. Each caption belongs to a page that is built
        // late.
        const QString tekst = QStringLiteral("[ID]\r\nId_Jezyk=qq\r\nNazwa_Jezyk=Test\r\n[MainForm]\r\n"
                                             "SDAxis1GroupBox.Caption=Os odniesienia\r\n"
                                             "StraightnessAnalysisOpenButton.Caption=Otworz pliki\r\n");
        // The byte order mark of little-endian UTF-16. The text after it is written as the
        // string's own 16-bit units, two bytes each, which is why the length is doubled.
        plik.write("\xFF\xFE", 2);
        plik.write(reinterpret_cast<const char*>(tekst.utf16()), tekst.size() * 2);
        // Closed here so that the whole text is on disk before the window reads it.
        plik.close();
        SetLanguageFolders({dir.path()});
        const QString poprzedni = Jezyk_ID;
        Jezyk_ID = QStringLiteral("qq");
        // Puts the language id back and clears the folders even if a check fails. Declared after
        // the folder and before the window, it runs once the window is gone and while the folder
        // still exists.
        struct Przywroc {
            QString id;
            ~Przywroc()
            {
                Jezyk_ID = id;
                SetLanguageFolders({});
            }
        } przywroc{poprzedni};

        Recorder rec;
        TMainForm f(rec.hooks());
        // The language is loaded while both pages are still missing, so this pass over the window
        // cannot reach their captions.
        f.MainWczytajJezyk();
        QVERIFY(!f.builtPage(TPage::StraightnessAnalysis) && !f.builtPage(TPage::SquarenessDiagonal));
        // page() builds the page in the middle of the check, and no language is loaded again in
        // between; the caption must come from the building itself.
        QCOMPARE(testsupport::child<QGroupBox>(*f.page(TPage::SquarenessDiagonal), "SDAxis1GroupBox").title(), QStringLiteral("Os odniesienia"));
        QCOMPARE(testsupport::child<QPushButton>(*f.page(TPage::StraightnessAnalysis), "StraightnessAnalysisOpenButton").text(),
                 QStringLiteral("Otworz pliki"));
    }
};

// Supplies main() with an application object that allows widgets. The moc file included after it
// is needed because the test class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestMainForm)
#include "test_mainform.moc"
