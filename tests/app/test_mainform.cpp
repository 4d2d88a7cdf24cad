// The main window's page table, page switching, menu state per page and the
// dispatch to the page on screen.

#include "app/mainform.h"
#include "app/pages/shell/emptypage.h"
#include "app/pages/shell/intropage.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "tests/support/widgetlookup.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/positioning/positioningreportpage.h"
#include "app/pages/positioning/positioningtable.h"
#include "app/pages/service/servicepage.h"
#include "app/pages/dynamic/velocitypage.h"
#include "app/pages/dynamic/dynamicpage.h"
#include "core/capturemode.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/language.h"
#include "core/settings.h"
#include "tests/support/shipped_language.h"
#include "ui/dialogs/about.h"
#include "ui/localize.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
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
#include <tuple>
#include <vector>

using namespace zyl;

namespace {

using Frame = std::tuple<int, int, int, int>;

struct Recorder {
    std::vector<Frame> frames;
    int serviceOff = 0, resetFlags = 0, signalOff = 0, signalReset = 0, rotaryZero = 0;
    bool rotary = false;

    TMainFormHooks hooks()
    {
        TMainFormHooks h;
        h.sendFrame = [this](int c, int r, int dh, int dl) {
            frames.emplace_back(c, r, dh, dl);
            return true;
        };
        h.serviceOff = [this] { ++serviceOff; };
        h.resetErrorFlags = [this] { ++resetFlags; };
        h.signalOff = [this] { ++signalOff; };
        h.signalReset = [this] { ++signalReset; };
        h.rotaryPresent = [this] { return rotary; };
        h.rotaryZero = [this] { ++rotaryZero; };
        return h;
    }
};

// A measurement page that records what the shell asks of it and shows a
// small File menu with its recent files.
class TRecordingPage : public TPage {
public:
    TRecordingPage(TMainForm& f, int n) : TPage(f, n, QStringLiteral("Recording%1").arg(n)) {}

    int shown = 0, restarts = 0, menus = 0, spaces = 0, enters = 0;
    QStringList opened;
    TRecentFileList recent;

    void Shown() override { ++shown; }
    void Restart() override { ++restarts; }
    void SpaceKey() override { ++spaces; }
    void Enter() override { ++enters; }
    TRecentFileList* RecentList() override { return &recent; }
    void OpenDataFile(const QString& path) override { opened << path; }
    void UstawMenu() override
    {
        ++menus;
        TMainForm& f = form();
        f.MenuItemsOn(QStringLiteral("PlikMenuItem"), true);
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

bool shown(TMainForm& f, const char* name)
{
    QAction* a = f.menuItem(QString::fromLatin1(name));
    return a && a->isVisible();
}

bool enabled(TMainForm& f, const char* name)
{
    QAction* a = f.menuItem(QString::fromLatin1(name));
    return a && a->isEnabled();
}

} // namespace

class TestMainForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        QCOMPARE(en.LoadFromFile(testsupport::shippedEnglishPath()), TIniLoadResult::Loaded);
        const QString sekcja = QStringLiteral("MainForm");
        auto angielski = [&](const QString& nazwa) {
            return en.ReadString(sekcja, nazwa + QStringLiteral(".Caption"), QString());
        };
        QList<QAction*> pozycje{f.menuItem(QStringLiteral("KonfiguracjaAZPMenuItem"))};
        for (QAction* gorne : f.menuBar()->actions())
            if (gorne->menu())
                pozycje += gorne->menu()->actions();
        int porownane = 0;
        for (QAction* a : pozycje) {
            QVERIFY(a);
            const QString nazwa = a->objectName();
            if (a->isSeparator() || angielski(nazwa).isEmpty())
                continue;
            QVERIFY2(a->text() != nazwa, qPrintable(nazwa));
            QCOMPARE(a->text(), angielski(nazwa));
            ++porownane;
        }
        QVERIFY(porownane >= 30);

        auto* p = qobject_cast<TPositioningPage*>(f.page(3));
        QVERIFY(p);
        f.menuItem(QStringLiteral("StopCyklMenuItem"))->setChecked(true);
        p->WyswietlanieStatus();
        QCOMPARE(p->controller().StatusPanel(0), QStringLiteral("Points generated automatically"));
        QCOMPARE(p->controller().StatusPanel(3), QStringLiteral("Stop cycle"));
    }

    void pageTableHasEveryPageAtItsNumber()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        const char* sheets[kPageCount] = {
            "WstepMainTabSheet", "MenuMainTabSheet", "LinioweMainTabSheet", "PozycjonowanieMainTabSheet4",
            "PozycjonowanieRaportMainTabSheet", "PozycjonowanieTabelaMainTabSheet", "PredkoscMainTabSheet",
            "ProstoliniowoscMainTabSheet", "Prostoliniowosc3DMainTabSheet", "ProstoliniowoscTabelaMainTabSheet",
            "MapaPlaskosciMainTabSheet", "FFTMainTabSheet", "SerwisMainTabSheet", "RownolegloscMainTabSheet",
            "MPSMainTabSheet", "DynamicMainTabSheet", "DPMainTabSheet", "CircularityMainTabSheet",
            "DP3DMainTabSheet", "StraightnessAnalysisTabSheet", "SquarenessDiagonalTabSheet"};
        QCOMPARE(f.MainNotebook->count(), kPageCount);
        for (int i = 0; i < kPageCount; ++i) {
            TPage* p = f.page(i);
            QVERIFY2(p, qPrintable(QString::number(i)));
            QCOMPARE(p->number(), i);
            QCOMPARE(f.MainNotebook->widget(i), static_cast<QWidget*>(p));
            QCOMPARE(p->objectName(), QString::fromLatin1(sheets[i]));
            QCOMPARE(f.findChild<QWidget*>(QString::fromLatin1(sheets[i])), static_cast<QWidget*>(p));
        }
        QVERIFY(dynamic_cast<TIntroPage*>(f.page(0)));
        QVERIFY(dynamic_cast<TMenuPage*>(f.page(1)));
        QVERIFY(dynamic_cast<TLinearPage*>(f.page(2)));
        QVERIFY(dynamic_cast<TPositioningPage*>(f.page(3)));
        QVERIFY(dynamic_cast<TPositioningReportPage*>(f.page(4)));
        QVERIFY(dynamic_cast<TPositioningTablePage*>(f.page(5)));
        QVERIFY(dynamic_cast<TServicePage*>(f.page(12)));
        QVERIFY(dynamic_cast<TVelocityPage*>(f.page(6)));
        QVERIFY(dynamic_cast<TDynamicPage*>(f.page(15)));
        // Pages not built yet stand in the table as empty pages.
        for (int i : {13})
            QVERIFY(dynamic_cast<TEmptyPage*>(f.page(i)));
        QVERIFY(!f.page(-1));
        QVERIFY(!f.page(kPageCount));
        QCOMPARE(MainForm, &f);
    }

    // The diagonal tests, the straightness analysis and squareness by
    // diagonals are built on their first use, in their place in the stack,
    // once, without a page change; their menu keys build and open them.
    void rarelyUsedPagesAreBuiltOnFirstUse()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        const QList<int> later{16, 18, 19, 20};
        for (int n = 0; n < kPageCount; ++n)
            QCOMPARE(f.builtPage(n) == nullptr, later.contains(n));
        QCOMPARE(f.MainNotebook->count(), kPageCount);

        f.ChangeMeasurementPage(1);
        QWidget* naEkranie = f.MainNotebook->currentWidget();
        QSignalSpy zmiany(f.MainNotebook, &QStackedWidget::currentChanged);
        TPage* p = f.page(19);
        QVERIFY(p);
        QCOMPARE(p->number(), 19);
        QCOMPARE(f.builtPage(19), p);
        QCOMPARE(f.page(19), p);
        QCOMPARE(f.MainNotebook->widget(19), static_cast<QWidget*>(p));
        QCOMPARE(f.MainNotebook->count(), kPageCount);
        QCOMPARE(f.MainNotebook->currentWidget(), naEkranie);
        QCOMPARE(activePageMeasurementIndex.load(), 1);
        QCOMPARE(zmiany.count(), 0);
        QVERIFY(!f.builtPage(20));

        auto* menu = qobject_cast<TMenuPage*>(f.page(1));
        QVERIFY(menu);
        menu->Kliknij(TMenuKlawisz::SquarenessDiagonal);
        QVERIFY(f.builtPage(20));
        QCOMPARE(activePageMeasurementIndex.load(), 20);
        QCOMPARE(f.MainNotebook->currentWidget(), static_cast<QWidget*>(f.builtPage(20)));
        // Its own key handler now, and only that: one page change per click.
        f.ChangeMeasurementPage(1);
        const int przed = zmiany.count();
        menu->Kliknij(TMenuKlawisz::SquarenessDiagonal);
        QCOMPARE(activePageMeasurementIndex.load(), 20);
        QCOMPARE(zmiany.count(), przed + 1);
    }

    void creationSelectsIntroAndHidesMenu()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        QCOMPARE(f.MainNotebook->currentIndex(), 0);
        QCOMPARE(activePageMeasurementIndex.load(), 0);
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
        f.show();
        auto* page5 = new TRecordingPage(f, 5);
        delete f.ReplacePage(page5);
        const int before = f.pageChangedCount();

        f.ChangeMeasurementPage(5);
        QCOMPARE(f.MainNotebook->currentIndex(), 5);
        QCOMPARE(activePageMeasurementIndex.load(), 5);
        // The mode belongs to the table's line, whatever page stands there.
        QCOMPARE(activeCaptureMode.load(), TCaptureMode::positioningResults);
        QCOMPARE(f.pageChangedCount(), before + 1);
        QCOMPARE(page5->shown, 1);
        QCOMPARE(page5->menus, 1);
        QVERIFY(f.HackStatusPanel->isVisible());

        f.ChangeMeasurementPage(0);
        QCOMPARE(activePageMeasurementIndex.load(), 0);
        QCOMPARE(activeCaptureMode.load(), TCaptureMode::intro);
        QCOMPARE(f.pageChangedCount(), before + 2);
        QVERIFY(!f.HackStatusPanel->isVisible());
        QCOMPARE(page5->shown, 1);

        // Out of the table: nothing changes.
        f.ChangeMeasurementPage(21);
        f.ChangeMeasurementPage(-1);
        QCOMPARE(f.MainNotebook->currentIndex(), 0);
        QCOMPARE(activeCaptureMode.load(), TCaptureMode::intro);
        QCOMPARE(f.pageChangedCount(), before + 2);
    }

    void pageChangeSetsTheCaptureModeOfItsTableLine()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        const struct {
            int page;
            TCaptureMode mode;
        } cases[] = {
            {7, TCaptureMode::straightness},  {9, TCaptureMode::straightnessResults},
            {14, TCaptureMode::multiAxisPositioning}, {15, TCaptureMode::dynamic},
            {16, TCaptureMode::diagonal},     {18, TCaptureMode::diagonal3D},
            {10, TCaptureMode::none},         {1, TCaptureMode::none},
        };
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
        Usrednianie3D = 7;
        const std::vector<Frame> once = {
            {176, 60, 0, 0}, {176, 60, 0, 0}, {213, 34, 20, 7}, {176, 50, 0, 1}};
        f.ChangeMeasurementPage(1);
        QCOMPARE(rec.frames, once);
        QCOMPARE(rec.serviceOff, 1);
        QCOMPARE(rec.resetFlags, 1);
        QCOMPARE(rec.signalOff, 1);
        QVERIFY(f.windowTitle().endsWith(QStringLiteral(" - Main menu")));

        f.ChangeMeasurementPage(1);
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
        auto* page3 = new TRecordingPage(f, 3);
        delete f.ReplacePage(page3);

        f.ChangeMeasurementPage(3);
        QVERIFY(shown(f, "PlikMenuItem") && enabled(f, "PlikMenuItem"));
        QVERIFY(shown(f, "OtworzMenuItem") && enabled(f, "OtworzMenuItem"));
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
        f.UstawMenu();
        QVERIFY(shown(f, "OtworzMenuItem") && !enabled(f, "OtworzMenuItem"));
        Is_Pomiar_Start = false;

        // Pages without a menu hide everything again, separators included.
        for (int p : {0, 1, 2, 12, 13, 20}) {
            f.ChangeMeasurementPage(3);
            f.ChangeMeasurementPage(p);
            for (const char* n : {"PlikMenuItem", "OtworzMenuItem", "KoniecMenuItem", "N13", "N1", "N2"})
                QVERIFY2(!shown(f, n), qPrintable(QStringLiteral("%1 on page %2").arg(QLatin1String(n)).arg(p)));
        }
        // The straightness analysis opens files through the File menu; with
        // nothing loaded there is nothing to print.
        f.ChangeMeasurementPage(19);
        QVERIFY(shown(f, "OtworzMenuItem") && enabled(f, "OtworzMenuItem"));
        QVERIFY(!shown(f, "ZapiszMenuItem"));
        QVERIFY(!shown(f, "DrukujMenuItem") || !enabled(f, "DrukujMenuItem"));
    }

    void recentFilesFillTheFileMenuAndOpenOnThePage()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        auto* page3 = new TRecordingPage(f, 3);
        delete f.ReplacePage(page3);
        // Files that are there: a missing one is refused before the page.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString first = dir.filePath(QStringLiteral("first.pos"));
        const QString third = dir.filePath(QStringLiteral("third.pos"));
        for (const QString& plik : {first, third}) {
            QFile zapis(plik);
            QVERIFY(zapis.open(QIODevice::WriteOnly) && zapis.write("x") == 1 && zapis.flush());
        }
        page3->recent.Set(0, first);
        page3->recent.Set(2, third);

        f.ChangeMeasurementPage(3);
        QAction* p0 = f.menuItem(QStringLiteral("Plik0MainMenu"));
        QAction* p2 = f.menuItem(QStringLiteral("Plik2MainMenu"));
        QVERIFY(p0->isVisible() && p0->isEnabled());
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
        QCOMPARE(page3->recent.Entries(), (QStringList{third, first, QStringLiteral("/b"), QStringLiteral("/d")}));
    }

    void restartReachesOnlyThePageOnScreen()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        auto* page3 = new TRecordingPage(f, 3);
        auto* page4 = new TRecordingPage(f, 4);
        delete f.ReplacePage(page3);
        delete f.ReplacePage(page4);

        f.ChangeMeasurementPage(4);
        Typ_Komunikat = _error_stabilizacja;
        RestartOknaPomiarowego();
        QCOMPARE(page4->restarts, 1);
        QCOMPARE(page3->restarts, 0);
        QCOMPARE(Typ_Komunikat.load(), _brakbledu);
        QCOMPARE(rec.signalReset, 1);
        QCOMPARE(rec.rotaryZero, 0);

        rec.rotary = true;
        f.ChangeMeasurementPage(3);
        RestartOknaPomiarowego();
        QCOMPARE(page3->restarts, 1);
        QCOMPARE(page4->restarts, 1);
        QCOMPARE(rec.rotaryZero, 1);

        // A page without a restart only resets the signal state.
        f.ChangeMeasurementPage(8);
        RestartOknaPomiarowego();
        QCOMPARE(rec.signalReset, 3);
        QCOMPARE(page3->restarts + page4->restarts, 2);
    }

    void acceptanceConfigurationIsDetachedOnEveryPage()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        QAction* automatyczne = f.menuItem(QStringLiteral("AutomatyczneZaliczenieMenuItem"));
        f.AttachAzpConfiguration();
        QVERIFY(automatyczne->menu());
        QVERIFY(automatyczne->menu()->actions().contains(f.menuItem(QStringLiteral("KonfiguracjaAZPMenuItem"))));
        f.ChangeMeasurementPage(2);
        QVERIFY(!automatyczne->menu());
    }

    void helpAboutOpensTheAboutBoxWithTheMenuPageTexts()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        f.show();
        auto* menu = qobject_cast<TMenuPage*>(f.page(1));
        QVERIFY(menu);
        QString wersja, nota;
        QWidget* rodzic = nullptr;
        // The box is modal: read it while it is up, then close it.
        QTimer::singleShot(0, &f, [&] {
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
        QVERIFY(AboutForm().isNull());
    }

    void menuPageButtons()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        f.show();
        f.ChangeMeasurementPage(1);
        auto* analysis = f.findChild<QPushButton*>(QStringLiteral("MenuStraightnessAnalysisBitBtn"));
        QVERIFY(analysis);
        delete f.ReplacePage(new TRecordingPage(f, 19));
        f.ChangeMeasurementPage(1);
        QVERIFY(analysis->isEnabled());
        analysis->click();
        QCOMPARE(activePageMeasurementIndex.load(), 19);
        QVERIFY(f.HackStatusPanel->isVisible());

        f.ChangeMeasurementPage(1);
        auto* koniec = f.findChild<QPushButton*>(QStringLiteral("MenuKoniecBitBtn"));
        QVERIFY(koniec);
        koniec->click();
        QVERIFY(!f.isVisible());
    }

    void keysReachServiceModeSpaceAndEnter()
    {
        ProgramSettings().ServiceKeyCode = QStringLiteral("4712");
        Recorder rec;
        TMainForm f(rec.hooks());
        auto* page3 = new TRecordingPage(f, 3);
        delete f.ReplacePage(page3);
        auto* button = new QPushButton(QStringLiteral("focus"), page3);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.ChangeMeasurementPage(3);
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());

        // Space accepts on the page and never presses the focused button.
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(page3->spaces, 1);
        QCOMPARE(clicks, 0);
        // Enter starts and goes on.
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(page3->enters, 1);

        // A wrong digit restarts the count; keypad digits count like the others.
        QTest::keyClicks(button, QStringLiteral("479"));
        QCOMPARE(activePageMeasurementIndex.load(), 3);
        QTest::keyClick(button, Qt::Key_4);
        QTest::keyClick(button, Qt::Key_7, Qt::KeypadModifier);
        QTest::keyClick(button, Qt::Key_1);
        QCOMPARE(activePageMeasurementIndex.load(), 3);
        QTest::keyClick(button, Qt::Key_2, Qt::KeypadModifier);
        QCOMPARE(activePageMeasurementIndex.load(), 12);
        QCOMPARE(f.Panel_Przed_Serwis, 3);
        ProgramSettings().ServiceKeyCode = QString::fromLatin1(kDefaultServiceKey);
    }

    void settlingTimerCountsDownToThePage()
    {
        Recorder rec;
        TMainForm f(rec.hooks());
        QList<int> ticks;
        f.MicrosecondStep = [&](int left) { ticks << left; };
        f.StartMicrosecond(3);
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
        QCOMPARE(f.menuItem(QStringLiteral("KonfiguracjaAZPMenuItem"))->text(), QStringLiteral("Configuration..."));
        QCOMPARE(f.findChild<QMenu*>(QStringLiteral("PomiarMenuItem"))->title(), QStringLiteral("&Measurement"));
        QCOMPARE(f.findChild<QPushButton*>(QStringLiteral("MenuPitchBitBtn"))->text(), QStringLiteral("Pitch"));
        QVERIFY(!WyswietlString(QStringLiteral("CapMenuGlow")).isEmpty());
    }

    // A page built on its first use shows the window's language, not its
    // designed texts, even when the window took the language long before.
    void aPageBuiltLaterShowsTheWindowsLanguage()
    {
        QTemporaryDir dir;
        QFile plik(dir.filePath(QStringLiteral("ZYL_Software_Test.lng")));
        QVERIFY(plik.open(QIODevice::WriteOnly));
        const QString tekst = QStringLiteral("[ID]\r\nId_Jezyk=qq\r\nNazwa_Jezyk=Test\r\n[MainForm]\r\n"
                                             "SDAxis1GroupBox.Caption=Os odniesienia\r\n"
                                             "StraightnessAnalysisOpenButton.Caption=Otworz pliki\r\n");
        plik.write("\xFF\xFE", 2);
        plik.write(reinterpret_cast<const char*>(tekst.utf16()), tekst.size() * 2);
        plik.close();
        SetLanguageFolders({dir.path()});
        const QString poprzedni = Jezyk_ID;
        Jezyk_ID = QStringLiteral("qq");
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
        f.MainWczytajJezyk();
        QVERIFY(!f.builtPage(19) && !f.builtPage(20));
        QCOMPARE(testsupport::child<QGroupBox>(*f.page(20), "SDAxis1GroupBox").title(), QStringLiteral("Os odniesienia"));
        QCOMPARE(testsupport::child<QPushButton>(*f.page(19), "StraightnessAnalysisOpenButton").text(),
                 QStringLiteral("Otworz pliki"));
    }
};

QTEST_MAIN(TestMainForm)
#include "test_mainform.moc"
