// The configuration window as a whole: where it opens for the page on screen,
// the category panels, what Apply loads into the capture state and which
// page it starts again, Cancel, and the one-window-at-a-time opening.

#include "app/config/configcategory.h"
#include "app/config/configwindow.h"
#include "app/connectionwindow.h"
#include "app/mainform.h"
#include "app/pages/dynamic/dynamicpage.h"
#include "app/pages/dynamic/velocitypage.h"
#include "core/settings.h"
#include "tests/support/waits.h"
#include "ui/controls/realspinedit.h"
#include "core/language.h"
#include "core/messenger.h"
#include "app/pages/straightness/straightnesspage.h"
#include "core/enums.h"
#include "core/global.h"
#include "core/poskonfig.h"
#include "tests/support/fakecaptureservices.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

#include <algorithm>

#include <memory>
#include <tuple>
#include <vector>

using namespace zyl;

namespace {

using Frame = std::tuple<int, int, int, int>;

template <class T>
T* ch(const QObject* parent, const char* name)
{
    // The lookup hands back a reference, so the pointer made from it is dereferenced by the tests
    // without a null check. The name is the Qt object name of the child, which ties these tests to
    // the names the windows give their widgets.
    return &testsupport::child<T>(*parent, name);
}

// The two positioning configurations, put back when a test ends.
struct TSavedConfigurations {
    // Hold the objects that KonfPoz and KonfRotary owned before the test, for as long as this
    // struct lives.
    std::unique_ptr<TPozycjonowanieKonfiguracja> poz, rotary;
    // The members start empty, so each swap takes the current object out and leaves the global
    // null until a fresh default configuration is made for it below. A test therefore begins with
    // a default linear and a default rotary configuration, whatever ran before it.
    TSavedConfigurations()
    {
        poz.swap(KonfPoz);
        rotary.swap(KonfRotary);
        KonfPoz = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::liniowa());
        KonfRotary = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::obrotowa());
    }
    // After these swaps the members own the test's configurations and free them as the struct
    // goes. Tests declare this struct ahead of the main form and the configuration window, so both
    // of those are destroyed first and never outlive the configurations they worked with.
    ~TSavedConfigurations()
    {
        KonfPoz.swap(poz);
        KonfRotary.swap(rotary);
    }
};

// Builds the window's hooks so that no frame leaves the process and no file or folder dialog
// opens. The vector and the services are held as plain pointers, so both must outlive the window
// that gets the hooks.
TConfigHooks quietConfigHooks(std::vector<Frame>* frames, ICaptureServices* services)
{
    TConfigHooks h;
    h.sendFrame = [frames](int c, int r, int dh, int dl) {
        // With a null vector a frame is still reported as sent, just not recorded. The tests that
        // look for frames after Apply record them through the main form's own hooks instead.
        if (frames)
            frames->emplace_back(c, r, dh, dl);
        return true;
    };
    h.services = services;
    // A null string is also what Qt's file dialogs return when the user cancels, so to the window
    // this looks like a dismissed dialog.
    h.openFile = [](const QString&, const QString&) { return QString(); };
    h.chooseFolder = [](const QString&, const QString&) { return QString(); };
    return h;
}

} // namespace

// Qt Test runs the private slots in order and, where a slot has a partner ending in _data, runs it
// once for each row. The two members belong to the fixture and are shared by all of those runs.
class TestConfigWindow : public QObject {
    Q_OBJECT

    testsupport::TGlobalState globals;
    testsupport::TRecordingCaptureServices services;

private Q_SLOTS:
    void initTestCase()
    {
        // Points the QStandardPaths locations at test directories, so it has to run before any
        // form is built that might read or write the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        // Later tests compare literal English texts, such as the Info item and the simulator
        // notice, so the English language file must be loaded first.
        QVERIFY(testsupport::useShippedEnglish());
    }

    // Runs after each test function and each data row, also when a failed check has returned
    // early. The test's local forms are already destroyed by then, so the globals go back with no
    // window left that uses them.
    void cleanup() { globals.restore(); }

    void opensAtThePageThatFitsThePageOnScreen_data()
    {
        // The item column carries a row number within the list of the expected category. It is an
        // int because the values come from two different enums, one for the general and one for
        // the measurement pages.
        QTest::addColumn<TPage::Id>("page");
        QTest::addColumn<bool>("rotary");
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("item");
        const int general = int(TConfigCategory::General);
        const int measurement = int(TConfigCategory::Measurement);
        QTest::newRow("menu") << TPage::Menu << false << general << int(TGeneralPage::Connection);
        // The axis is rotary here and the general category is still expected: the axis only
        // decides between the two positioning items, not on the live display.
        QTest::newRow("linear") << TPage::Linear << true << general << int(TGeneralPage::Connection);
        QTest::newRow("positioning") << TPage::Positioning << false << measurement << int(TMeasurementPage::Positioning);
        QTest::newRow("positioning, rotary axis") << TPage::Positioning << true << measurement
                                                  << int(TMeasurementPage::AngularPositioning);
        QTest::newRow("report, rotary axis") << TPage::PositioningReport << true << measurement
                                             << int(TMeasurementPage::AngularPositioning);
        QTest::newRow("table") << TPage::PositioningTable << false << measurement << int(TMeasurementPage::Positioning);
        QTest::newRow("straightness") << TPage::Straightness << false << measurement << int(TMeasurementPage::Straightness);
        QTest::newRow("straightness 3D chart") << TPage::Straightness3D << false << measurement
                                               << int(TMeasurementPage::Straightness);
        QTest::newRow("straightness table") << TPage::StraightnessTable << false << measurement
                                            << int(TMeasurementPage::Straightness);
        QTest::newRow("flatness") << TPage::Flatness << false << measurement << int(TMeasurementPage::Flatness);
        QTest::newRow("empty sheet") << TPage::UnusedParallelism << false << general << int(TGeneralPage::Connection);
    }
    void opensAtThePageThatFitsThePageOnScreen()
    {
        QFETCH(TPage::Id, page);
        QFETCH(bool, rotary);
        QFETCH(int, category);
        QFETCH(int, item);
        TSavedConfigurations konf;
        // Set before the main form exists so that the page starts with the wanted axis, and
        // registered here so that cleanup puts the old value back.
        globals.set(Is_Rotary_Pomiar, rotary);
        TMainForm f(testsupport::quietHooks());
        f.ChangeMeasurementPage(page);
        Is_Rotary_Pomiar = rotary;  // a page's start may choose the axis itself
        // The page to open at is settled while the window is constructed: the checks below read it
        // without showing the window or running an event loop.
        TMainConfigForm w(f, quietConfigHooks(nullptr, &services));

        QCOMPARE(int(w.activeCategory()), category);
        QCOMPARE(w.activeItem(), item);
        auto* main = ch<QStackedWidget>(&w, "MainConfigPageControl");
        // The category number doubles as the index into the page stack and into the two name
        // arrays below, so all three must keep the order of TConfigCategory.
        QCOMPARE(main->currentIndex(), category);
        // Exactly the one panel is open, and its list shows the page chosen.
        const char* panels[] = {"GeneralSettingsCategoryPanel", "MeasurementCategoryPanel",
                                "AdvancedCategoryPanel"};
        for (int c = 0; c < 3; ++c)
            QCOMPARE(ch<TCategoryPanel>(&w, panels[c])->expanded(), c == category);
        const char* lists[] = {"GeneralSettingsListBox", "MeasurementListBox", "AdvancedListBox"};
        QCOMPARE(ch<QListWidget>(&w, lists[category])->currentRow(), item);
    }

    // Items are indented, every list starts at its first page, and choosing a
    // panel and an item shows that page; another panel closes the first.
    void panelsAndListsShowTheirPages()
    {
        TMainForm f(testsupport::quietHooks());
        f.ChangeMeasurementPage(TPage::Menu);
        TMainConfigForm w(f, quietConfigHooks(nullptr, &services));
        w.show();
        // Needed because isVisible() is checked further down, and that is true only for a widget
        // whose whole parent chain is shown.
        QVERIFY(QTest::qWaitForWindowExposed(&w, kTestWaitMs));

        auto* advanced = ch<QListWidget>(&w, "AdvancedListBox");
        QCOMPARE(advanced->count(), 5);
        // The seven leading spaces are the indent and part of the item text, so they count in the
        // comparison.
        QCOMPARE(advanced->item(4)->text(), QStringLiteral("       Info"));
        QCOMPARE(advanced->currentRow(), 0);

        auto* panel = ch<TCategoryPanel>(&w, "AdvancedCategoryPanel");
        QVERIFY(!panel->expanded());
        // The click goes to the header child, not to the panel itself, since the header is what
        // opens and closes a panel.
        QTest::mouseClick(ch<QWidget>(panel, "AdvancedCategoryPanelHeader"), Qt::LeftButton);
        QVERIFY(panel->expanded());
        QVERIFY(!ch<TCategoryPanel>(&w, "GeneralSettingsCategoryPanel")->expanded());
        QCOMPARE(w.activeCategory(), TConfigCategory::Advanced);
        // The list still stands at row 0, so opening the panel alone must bring up the first
        // advanced page.
        QCOMPARE(w.activeTab()->objectName(), QStringLiteral("ParametersTabSheet"));

        // Changing the row emits the list's signal at once, so the page has switched by the time
        // this call returns.
        advanced->setCurrentRow(3);
        QCOMPARE(w.activeTab()->objectName(), QStringLiteral("MeteoTabSheet"));
        QVERIFY(w.activeTab()->isVisible());

        // The argument's enum type names the category as well as the page, so this call has to
        // leave the advanced category and close its panel.
        w.SetActivePage(TGeneralPage::Tiltor);
        QVERIFY(!panel->expanded());
        QCOMPARE(w.activeTab()->objectName(), QStringLiteral("TiltorTabSheet"));
        w.close();
    }

    // The capture state takes the configuration of the axis on screen: the
    // rotary one off the live display, the linear one on the positioning
    // pages, neither on the live display.
    void applyLoadsTheConfigurationOfTheAxisOnScreen_data()
    {
        QTest::addColumn<TPage::Id>("page");
        QTest::addColumn<bool>("rotary");
        // Three different methods tell the outcomes apart: pendulum comes from the linear
        // configuration, pielgrzym_std from the rotary one, and liniowa is the value set just
        // before Apply, so finding it again means nothing was loaded.
        QTest::addColumn<int>("method");  // Pozycjonowanie_Metoda afterwards
        QTest::newRow("live display, rotary axis: none") << TPage::Linear << true << int(_poz_liniowa);
        QTest::newRow("menu, rotary axis: rotary") << TPage::Menu << true << int(_poz_pielgrzym_std);
        QTest::newRow("positioning, rotary axis: rotary") << TPage::Positioning << true << int(_poz_pielgrzym_std);
        QTest::newRow("positioning: linear") << TPage::Positioning << false << int(_poz_pendulum);
        QTest::newRow("table: linear") << TPage::PositioningTable << false << int(_poz_pendulum);
        QTest::newRow("menu: none") << TPage::Menu << false << int(_poz_liniowa);
    }
    void applyLoadsTheConfigurationOfTheAxisOnScreen()
    {
        QFETCH(TPage::Id, page);
        QFETCH(bool, rotary);
        QFETCH(int, method);
        TSavedConfigurations konf;
        KonfPoz->setMeasurementMethod(_poz_pendulum);
        KonfRotary->setMeasurementMethod(_poz_pielgrzym_std);
        // Registered without changing the value, because the test assigns both globals directly
        // below and cleanup has to undo that.
        globals.keep(Is_Rotary_Pomiar);
        globals.keep(Pozycjonowanie_Metoda);
        TMainForm f(testsupport::quietHooks());
        f.ChangeMeasurementPage(page);
        // Assigned after the page change, as entering a page may have set the axis. The marker
        // method follows for the same reason, so only Apply can replace it afterwards.
        Is_Rotary_Pomiar = rotary;
        Pozycjonowanie_Metoda = _poz_liniowa;
        TMainConfigForm w(f, quietConfigHooks(nullptr, &services));
        w.ApplyButtonClick();
        QCOMPARE(int(Pozycjonowanie_Metoda.load()), method);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // Apply on the live display starts it again: it selects its page and
    // switches the head's streams on.
    void applyStartsTheLiveDisplayAgain()
    {
        TSavedConfigurations konf;
        globals.set(Is_Rotary_Pomiar, true);
        std::vector<Frame> frames;
        TMainFormHooks h = testsupport::quietHooks();
        h.sendFrame = [&](int c, int r, int dh, int dl) {
            frames.emplace_back(c, r, dh, dl);
            return true;
        };
        TMainForm f(h);
        f.ChangeMeasurementPage(TPage::Linear);
        // Entering the page has already sent frames. Dropping them ensures that a start frame
        // found below was sent by Apply, and the page change count is taken here for the same
        // purpose.
        frames.clear();
        const int changes = f.pageChangedCount();
        TMainConfigForm w(f, quietConfigHooks(nullptr, &services));
        w.ApplyButtonClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Linear);
        QVERIFY(f.pageChangedCount() > changes);
        // Searched for anywhere in the record, so other frames may come before or after it without
        // failing the test.
        QVERIFY(std::find(frames.begin(), frames.end(), Frame{176, 50, 0, 1}) != frames.end());
    }

    // Apply on the velocity page enters it again from the menu while its
    // measuring view is on screen and draws a browsed record again; on the
    // dynamic page it starts the page again in either view.
    void applyRestartsTheVelocityAndTheDynamicPage_data()
    {
        // Each page is tried in both views. Only the velocity page in browsing expects no start;
        // for the dynamic page the view makes no difference.
        QTest::addColumn<TPage::Id>("page");
        QTest::addColumn<bool>("browsing");
        QTest::addColumn<int>("startCommand");  // the page's first frame (176, command, 0, 1)
        QTest::addColumn<bool>("started");
        QTest::newRow("velocity, measuring") << TPage::Velocity << false << 52 << true;
        QTest::newRow("velocity, browsing") << TPage::Velocity << true << 52 << false;
        QTest::newRow("dynamic, measuring") << TPage::Dynamic << false << 50 << true;
        QTest::newRow("dynamic, browsing") << TPage::Dynamic << true << 50 << true;
    }
    void applyRestartsTheVelocityAndTheDynamicPage()
    {
        QFETCH(TPage::Id, page);
        QFETCH(bool, browsing);
        QFETCH(int, startCommand);
        const Frame startFrame{176, startCommand, 0, 1};
        QFETCH(bool, started);
        TSavedConfigurations konf;
        globals.set(Is_Rotary_Pomiar, false);
        globals.set(Is_System, false);
        globals.set(Is_Pomiar_Start, false);
        // Entering the velocity page raises a counter in the settings, so the whole settings
        // object is put back afterwards.
        globals.keep(ProgramSettings());
        std::vector<Frame> frames;
        TMainFormHooks h = testsupport::quietHooks();
        h.sendFrame = [&](int c, int r, int dh, int dl) {
            frames.emplace_back(c, r, dh, dl);
            return true;
        };
        TMainForm f(h);
        f.ChangeMeasurementPage(page);
        int signalOn = 0, signalOff = 0;
        // Counts the call and reports success in one expression: the first call makes the counter
        // 1, and 1 > 0 is true. The hooks get copies of this lambda, but they all share the one
        // counter by reference.
        auto on = [&] { return ++signalOn > 0; };
        auto off = [&] { ++signalOff; };
        TVelocityPage* velocity = nullptr;
        TDynamicPage* dynamic = nullptr;
        if (page == 6) {
            velocity = f.pageOf<TVelocityPage>();
            QVERIFY(velocity);
            TVelocityPageHooks vh;
            vh.signalOn = on;
            vh.signalOff = off;
            vh.zeroing = [] {};
            vh.weatherOn = [] {};
            // An empty wait lets the page's start sequence run through without real delays.
            vh.wait = [](int) {};
            // The page was entered with the quiet hooks; from here on its signal calls reach the
            // counters of this test.
            velocity->setHooks(vh);
            if (browsing)
                velocity->controller().PredkoscPrzegladanie();
            // Confirms that the set-up reached the view the row asks for, since otherwise the
            // checks after Apply would prove nothing.
            QCOMPARE(velocity->controller().browsing(), browsing);
        } else {
            dynamic = f.pageOf<TDynamicPage>();
            QVERIFY(dynamic);
            TDynamicPageHooks dh;
            dh.signalOn = on;
            dh.signalOff = off;
            dh.zeroing = [] {};
            dh.weatherOn = [] {};
            dh.wait = [](int) {};
            // Reports the USB link as present, so the page's start does not depend on a connected
            // head.
            dh.usbLink = [] { return true; };
            dynamic->setHooks(dh);
            if (browsing)
                dynamic->controller().DynamicPrzegladanie();
            QCOMPARE(dynamic->controller().browsing(), browsing);
        }
        // Entry and browsing may both have sent frames and switched the signal. Frames and
        // counters are emptied, and the entry count is noted, so that everything measured below
        // stems from Apply.
        frames.clear();
        signalOn = signalOff = 0;
        const std::int32_t entries = ProgramSettings().Statystyki.Predkosc;

        TMainConfigForm w(f, quietConfigHooks(nullptr, &services));
        w.ApplyButtonClick();
        QCOMPARE(activePageMeasurementIndex.load(), page);
        // Compares presence with the expectation, so a browsing velocity row also fails if the
        // start frame does turn up.
        QCOMPARE(std::find(frames.begin(), frames.end(), startFrame) != frames.end(), started);
        if (velocity) {
            // Started: the signal thread on and the measuring view; a browsed
            // record is drawn again with the thread off.
            QCOMPARE(signalOn > 0, started);
            QCOMPARE(velocity->controller().browsing(), !started);
            QCOMPARE(signalOff > 0, !started);
            // Entered from the menu, not only started: the entry is counted.
            QCOMPARE(ProgramSettings().Statystyki.Predkosc, entries + (started ? 1 : 0));
        } else {
            // Holds for both rows: the browsing one was in browsing before Apply, so the restart
            // must have taken it back to the measuring view.
            QVERIFY(!dynamic->controller().browsing());
        }
    }

    // Cancel runs no Apply step and leaves the page alone.
    void cancelChangesNothing()
    {
        TSavedConfigurations konf;
        globals.set(Is_Rotary_Pomiar, false);
        globals.keep(Pozycjonowanie_Metoda);
        KonfPoz->setMeasurementMethod(_poz_pendulum);
        TMainForm f(testsupport::quietHooks());
        f.ChangeMeasurementPage(TPage::Positioning);
        // Differs from the pendulum method in KonfPoz. On this page with a linear axis Apply would
        // load pendulum, so a value that stays liniowa shows that no Apply step ran.
        Pozycjonowanie_Metoda = _poz_liniowa;
        const int changes = f.pageChangedCount();
        TMainConfigForm w(f, quietConfigHooks(nullptr, &services));
        // Clicks the real button rather than calling a handler, so the button's connection is
        // tested too.
        QTest::mouseClick(ch<QPushButton>(&w, "CancelButton"), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(int(Pozycjonowanie_Metoda.load()), int(_poz_liniowa));
        QCOMPARE(f.pageChangedCount(), changes);
    }

    // Apply on the straightness page with measured runs not saved: a new
    // number of series empties them, so the unsaved-data question comes
    // first; Cancel applies nothing and keeps the window open, No drops
    // them. A change that keeps the number (a unit) drops nothing, not even
    // between the cycles of a run; a line of a flatness map keeps the map.
    void straightnessApplyAsksBeforeDroppingRuns_data()
    {
        // The answer is scripted for each row, also where no question is expected. Those rows use
        // Cancel, so a question asked by mistake would also stop Apply and fail the applied check.
        QTest::addColumn<bool>("newCount");
        QTest::addColumn<bool>("lineMode");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("kept");
        QTest::newRow("new count, Cancel") << true << false << int(TMsgAnswer::Cancel) << true << false << true;
        QTest::newRow("new count, No") << true << false << int(TMsgAnswer::No) << true << true << false;
        QTest::newRow("same count, between cycles") << false << false << int(TMsgAnswer::Cancel) << false << true
                                                    << true;
        QTest::newRow("new count, a line of a map") << true << true << int(TMsgAnswer::Cancel) << false << true
                                                    << true;
    }
    void straightnessApplyAsksBeforeDroppingRuns()
    {
        QFETCH(bool, newCount);
        QFETCH(bool, lineMode);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, applied);
        QFETCH(bool, kept);
        globals.keep(ProgramSettings());
        globals.set(Is_System, false);
        globals.set(Is_Pomiar_Start, false);
        // The number of series in force before Apply. Entering 5 in the window is a change,
        // entering 3 is not.
        globals.set(Prostoliniowosc_Liczba_Cykl, 3);
        globals.set(PierwszeUruchomienieProstoliniowosciKatowe, false);
        globals.set(typ_pomiaru_rownoleglosc, lineMode ? _plaskosc : _brak);
        globals.keep(ProstoliniowoscCalibrationSign);
        TScriptedMessenger msg;
        msg.answer = [answer](const TScriptedMessenger::Asked&) { return TMsgAnswer(answer); };
        setMessenger(&msg);
        // Takes the messenger out again even when a check returns early. It is declared after msg
        // and so destroyed before it, which keeps the global from pointing at a dead object; the
        // form and the window, declared later still, are gone by then.
        struct TReset {
            ~TReset() { setMessenger(nullptr); }
        } reset;
        TMainForm f(testsupport::quietHooks());
        auto* p = f.pageOf<TStraightnessPage>();
        QVERIFY(p);
        TStraightnessPageHooks h;
        h.signalOn = [] { return true; };
        h.signalOff = [] {};
        h.zeroing = [] {};
        h.parametersDialog = [](int) { return true; };
        // Must come before the page is entered, so that the parameters dialog is answered by the
        // hook and does not open and block the test.
        p->setHooks(h);
        p->controller().MenuProstoliniowoscBitBtnClick(false);
        // Set after the page is entered, and checked again at the end to show that Apply leaves
        // the mode as it was.
        f.Prostoliniowosc_Mapa_Plaskosci = lineMode;
        // The first cycle measured, the next one set up.
        for (int i = 0; i < 3; ++i)
            f.Cykl[0].Punkt.Add().Dystans = 100.0 * i;
        // Cycle 0 holds three points, at 0, 100 and 200, while the cycle on display is 1 and has
        // none of its own. Data must count as unsaved even though the current cycle is empty.
        f.Cykl_Wyswietlany = 1;
        f.Is_Zapisane = false;
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Straightness);

        TMainConfigForm w(f, quietConfigHooks(nullptr, &services));
        testsupport::child<TRealSpinEdit>(w, "StraightnessSeriesCountRealSpinEdit").SetValue(newCount ? 5 : 3);
        w.ApplyButtonClick();
        // Also catches a question put twice: exactly one is allowed where one is expected.
        QCOMPARE(msg.asked.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(msg.asked[0].text, L("InfoPomNieZap"));
        // The number becomes 5 only when a new one was entered and Apply went through. After
        // Cancel it must still be 3, although the edit field shows 5.
        QCOMPARE(Prostoliniowosc_Liczba_Cykl, applied && newCount ? 5 : 3);
        // A QDialog's result starts out as Rejected, so the Cancel row reads that value from a
        // window that was never accepted.
        QCOMPARE(w.result(), applied ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // The count is tested first because dropping the runs can leave the list empty, and cycle
        // 0 must not be indexed then.
        QCOMPARE(f.Cykl.Count() > 0 && f.Cykl[0].Punkt.Count() == 3, kept);
        QCOMPARE(f.Prostoliniowosc_Mapa_Plaskosci, lineMode);
    }

    // While an upload or a reconnect holds the buttons, neither the title
    // bar nor Escape closes the window.
    void heldButtonsKeepTheWindowOpen()
    {
        TMainForm f(testsupport::quietHooks());
        f.ChangeMeasurementPage(TPage::Menu);
        TMainConfigForm w(f, quietConfigHooks(nullptr, &services));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, kTestWaitMs));
        w.setApplyCancelEnabled(false);
        w.close();
        QVERIFY(w.isVisible());
        // Escape reaches a QDialog through reject() and not through the close event, so it needs a
        // check separate from close().
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        // The same close() that was refused above now succeeds, which shows that the refusal hung
        // on the held buttons alone.
        w.setApplyCancelEnabled(true);
        w.close();
        QVERIFY(!w.isVisible());
    }

    // Settings made with the simulator are not kept: the window says so
    // while the simulator is the link, and follows a connect made from it.
    void simulatorNoticeFollowsTheLink_data()
    {
        QTest::addColumn<bool>("atOpen");
        QTest::addColumn<bool>("afterConnect");
        // The event kind is stored as an int and cast back in the test. A disconnect is included
        // because it too must make the notice follow the simulator flag.
        QTest::addColumn<int>("event");
        QTest::newRow("simulator, then a head") << true << false << int(TLinkEventKind::Connected);
        QTest::newRow("head, then the simulator") << false << true << int(TLinkEventKind::Connected);
        QTest::newRow("simulator, then disconnected") << true << false << int(TLinkEventKind::Disconnected);
    }
    void simulatorNoticeFollowsTheLink()
    {
        QFETCH(bool, atOpen);
        QFETCH(bool, afterConnect);
        QFETCH(int, event);
        globals.set(Is_Symulacja, atOpen);
        TMainForm f(testsupport::quietHooks());
        f.ChangeMeasurementPage(TPage::Menu);
        // Link events enter through this connection window; the configuration window is not called
        // directly and has to learn of them from there.
        TConnectionWindow host(f);
        TMainConfigForm w(f, quietConfigHooks(nullptr, &services));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, kTestWaitMs));
        auto* notice = ch<QLabel>(&w, "SimulatorSettingsLabel");
        // The text is compared in every row, as the label carries it even while hidden; only its
        // visibility follows the link.
        QCOMPARE(notice->text(), QStringLiteral("Settings made with the simulator are not kept."));
        QCOMPARE(notice->isVisible(), atOpen);

        // The flag changes before the event is delivered, because the event made here carries only
        // its kind and the notice has to match the flag. The check follows at once, so the update
        // must happen within the call.
        Is_Symulacja = afterConnect;
        host.linkEvent(TLinkEvent(TLinkEventKind(event)));
        QCOMPARE(notice->isVisible(), afterConnect);
        w.close();
    }

    // Each opening builds the window anew and frees it afterwards; while it
    // is open it is MainConfigForm, and a second opening only raises it.
    void openingBuildsAndFreesTheWindow()
    {
        TMainForm f(testsupport::quietHooks());
        f.ChangeMeasurementPage(TPage::Menu);
        // A QPointer turns null when its object is deleted, which is how the test sees below that
        // the window was freed.
        QPointer<TMainConfigForm> seen;
        bool nested = false;
        // Queued before the opening call, which blocks until the window closes. The timer fires
        // inside the event loop of that call, while the window is open, and its click on Cancel
        // lets the call return.
        QTimer::singleShot(0, [&] {
            seen = MainConfigForm;
            if (seen) {
                nested = KonfiguracjaOn(f);  // raises the one open
                // The nested call must return without freeing the window. A failed check here
                // leaves only the lambda, not the test function around it.
                QVERIFY(seen);
                QTest::mouseClick(ch<QPushButton>(seen.data(), "CancelButton"), Qt::LeftButton);
            }
        });
        // True although the window is closed with Cancel, so the return value does not tell
        // whether settings were applied.
        QVERIFY(KonfiguracjaOn(f, quietConfigHooks(nullptr, &services)));
        QVERIFY(nested);
        QVERIFY(seen.isNull());  // freed
        QVERIFY(MainConfigForm.isNull());
    }
};

// Supplies a main() that creates the QApplication the widgets need. The moc output is included
// below it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestConfigWindow)
#include "test_configwindow.moc"
