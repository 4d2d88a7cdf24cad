// The service page's connection tab and the link indicator, driven like an
// operator against the built-in simulator: connect and disconnect with the
// buttons, the reconnect timer, the greeting log after a hardware reset, the
// device search into the tab's list, and the blinking indicator.

#include "app/connectionwindow.h"
#include "app/linkindicator.h"
#include "app/mainform.h"
#include "app/pages/service/servicepage.h"

#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/clock.h"
#include "link/connection.h"
#include "link/headio.h"
#include "link/headlink.h"
#include "link/linkcontext.h"
#include "link/receiver.h"
#include "link/sendtable.h"
#include "link/simulator.h"
#include "tests/support/postedsentinel.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"
#include "tests/support/shipped_language.h"
#include "ui/localize.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>

#include <memory>
#include <thread>
#include <tuple>
#include <vector>
#include "link/headstate.h"

using namespace zyl;
using zyl::testsupport::child;

namespace {

using Frame = std::tuple<int, int, int, int>;

// A USB bus with heads whose links never open.
class TNieotwieralnaMagistrala final : public IHeadUsbBus {
public:
    QStringList opisy;
    // Counts the calls of MakeTransport(), so a test can tell how many times the connect tried to
    // open a head.
    int attempts = 0;

    // Listing succeeds even when opisy is empty, with a count of 0. The count and
    // DeviceDescriptions() come from the same list, so they agree as long as opisy is filled
    // before the bus is used.
    bool CreateDeviceList(std::uint32_t& count) override
    {
        count = std::uint32_t(opisy.size());
        return true;
    }
    QStringList DeviceDescriptions() override { return opisy; }
    // The null result is what makes an open fail: the head is listed, but no transport for it ever
    // comes. The call is counted first, so failed tries show up too.
    std::shared_ptr<IByteTransport> MakeTransport(const QString&) override
    {
        ++attempts;
        return nullptr;
    }
    std::uint32_t Handle(const IByteTransport&) const override { return 0; }
};

// The configuration window's connection fields while it is open.
class TKonfiguracja final : public IConnectionFields {
public:
    // The answer WybraneUrzadzenie() gives; a test sets it before the connection window asks.
    TSelectedDevice wybrane;
    // Texts are kept in order of arrival, so comparing the whole list also catches a status shown
    // twice.
    QStringList statusy;
    // Positions handed to SelectInterface(), in call order; the search test empties the list
    // before each radio it checks.
    std::vector<int> interfejsy;

    TSelectedDevice WybraneUrzadzenie() const override { return wybrane; }
    void ShowConnectionStatus(const QString& tekst) override { statusy << tekst; }
    void SelectInterface(int pozycja) override { interfejsy.push_back(pozycja); }
};

// Reads the colour from the label's palette and not from drawn pixels, so it works on a form that
// was never shown.
QColor kolorTekstu(const QLabel* l)
{
    return l->palette().color(QPalette::WindowText);
}

} // namespace

// Each test gets its own link scope, main form, service page and connection window from init(),
// and cleanup() takes them down in a fixed order. The globals (Is_Symulacja, Nazwa_Urzadzenia, the
// connection log) outlive a test, so they are put back by hand. The tests click real buttons and
// then read both the widgets and the link's globals.
class TestConnectionTab : public QObject {
    Q_OBJECT

private:
    // The link of one test: made in init(), ended in cleanup().
    std::unique_ptr<TLinkContextScope> m_link;
    // Owns the pages. m_page is a plain pointer into the form and is valid only between init() and
    // cleanup().
    std::unique_ptr<TMainForm> m_form;
    TServicePage* m_page = nullptr;
    std::shared_ptr<TConnectionWindow> m_okno;
    // Every frame passed to the form's sendFrame hook, oldest first, as target, command, high and
    // low byte of the data.
    std::vector<Frame> m_frames;
    int m_signalOff = 0;
    // Stands in for the message dialogs: it records each question in asked and replies through
    // answer, so no test blocks on a modal window.
    TScriptedMessenger m_msg;

    // A widget of the page under test by its objectName.
    template <class T>
    T& tab(const char* name)
    {
        return child<T>(*m_page, name);
    }

    // The hooks capture this, so the form must not outlive the test object; cleanup() destroys it
    // after each test. sendFrame returns true, which reports each frame as sent without any head.
    TMainFormHooks hooks()
    {
        TMainFormHooks h;
        h.sendFrame = [this](int c, int r, int dh, int dl) {
            m_frames.emplace_back(c, r, dh, dl);
            return true;
        };
        h.serviceOff = [] {};
        h.resetErrorFlags = [] {};
        h.signalOff = [this] { ++m_signalOff; };
        return h;
    }

    QLabel* label(TPage::Id page, const char* name) const
    {
        // Gives null when the page has no label of that name; the callers use the result
        // unchecked, so a renamed label ends the test with a crash and not a failed compare.
        return m_form->page(page)->findChild<QLabel*>(QLatin1String(name));
    }

    // The link indicator label of the menu page; one like it when the menu
    // page has none.
    QLabel* dodajWskaznik()
    {
        if (auto* l = m_form->findChild<QLabel*>(QStringLiteral("TypPolaczeniaLabel")))
            return l;
        auto* panel = m_form->page(TPage::Menu)->findChild<QWidget*>(QStringLiteral("MenuPanel"));
        // The parent owns the new label, so it goes away with the form and nobody deletes it here.
        auto* l = new QLabel(panel ? panel : m_form->page(TPage::Menu));
        // The indicator finds its label by this name: the blinking test renames it and the text
        // then stops changing.
        l->setObjectName(QStringLiteral("TypPolaczeniaLabel"));
        return l;
    }

    // The radio is clicked first because it sets Is_Symulacja, which the connect depends on. A
    // failing QVERIFY here leaves only this helper; the calling test is marked failed but runs on.
    void polaczSymulator()
    {
        tab<QRadioButton>("SerwisPolaczenieSymulatorRadioButton").click();
        tab<QPushButton>("SerwisPolaczeniePolaczButton").click();
        QVERIFY(Is_Polaczenie.load());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(testsupport::useShippedEnglish());
    }

    void cleanupTestCase() { SetLanguageFolders({}); }

    // The order matters: globals are reset first, then the link scope is made, and only then the
    // hooks, form and window that use it. The host is set last, once the window exists.
    void init()
    {
        Is_Symulacja = false;
        Nazwa_Urzadzenia.clear();
        m_frames.clear();
        m_signalOff = 0;
        m_msg.asked.clear();
        // The default reply to any question. Tests that expect no message check that asked stayed
        // empty, since an unexpected one would otherwise pass unnoticed.
        m_msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        setMessenger(&m_msg);
        m_link = std::make_unique<TLinkContextScope>();
        // Set after the new scope is made, because hooks belong to the scope and end with it.
        setSimulationResetHook([] { ResetSymulacji(); });

        m_form = std::make_unique<TMainForm>(hooks());
        m_page = new TServicePage(*m_form);
        // ReplacePage() hands back the page it took out, and that one is deleted here. The new
        // page now belongs to the form.
        delete m_form->ReplacePage(m_page);
        m_okno = std::make_shared<TConnectionWindow>(*m_form);
        setConnectionHost(m_okno);
    }

    // QtTest calls this after a failed test as well, so it must cope with a link that is still
    // open, with both threads running, and with one that was never opened.
    void cleanup()
    {
        // Threads and the simulator end with the link.
        WysylanieRamkaOff();
        OdczytRamkaOff();
        IO_Disconnect();
        Symulator().stop();
        m_link.reset();  // the window, hooks, bus and clock go with the test's link
        m_okno.reset();
        m_form.reset();
        m_page = nullptr;
        // Done after the form is gone, so a message raised while it is torn down would still reach
        // the scripted messenger.
        setMessenger(nullptr);
        WyswietlPolaczenieTerminalSL.Clear();
        Is_Symulacja = false;
        Nazwa_Urzadzenia.clear();
    }

    void pageHasNoMenuAndNoLinearStatusBar()
    {
        QCOMPARE(m_page->objectName(), QStringLiteral("SerwisMainTabSheet"));
        // Every tab of the service notebook in its order; the connection and
        // version tabs among them.
        const QStringList zakladki{
            "SerwisMeteoTabSheet",      "SerwisXYTabSheet",     "SerwisNewXYTabSheet",   "SerwisXYZTabSheet",
            "SerwisOptykaTabSheet",     "SerwisADCTabSheet",    "SerwisPolaczenieTabSheet", "SerwisUstawieniaTabSheet",
            "SerwisWersjaTabSheet",     "SerwisZYLTabSheet",    "SerwisSnifferTabSheet", "ZYLRFTabSheet",
            "RotaryTabSheet",           "TavoTabSheet",         "ServiceCalibration3DTabSheet"};
        QTabWidget& notes = tab<QTabWidget>("SerwisPageControl");
        // The count is compared before the loop, so the loop cannot index past the 15 names when
        // the notebook has gained a tab.
        QCOMPARE(notes.count(), int(zakladki.size()));
        for (int i = 0; i < notes.count(); ++i)
            QCOMPARE(notes.widget(i)->objectName(), zakladki[i]);
        const int polaczenie = notes.indexOf(&tab<QWidget>("SerwisPolaczenieTabSheet"));
        // The tabs carry their Polish texts here because no language was loaded into this form;
        // shippedLanguageReachesTheTab() loads English and expects "Connection" for the same tab.
        QCOMPARE(notes.tabText(polaczenie), QStringLiteral("Połączenie"));
        QCOMPARE(notes.tabText(notes.indexOf(&tab<QWidget>("SerwisWersjaTabSheet"))), QStringLiteral("Wersja"));

        m_form->ChangeMeasurementPage(TPage::Positioning);
        // isHidden() is asked and not isVisible(): the form itself is never shown, so isVisible()
        // would be false for each of its children, whatever the page change did.
        QVERIFY(!m_form->HackStatusPanel->isHidden());
        m_form->ChangeMeasurementPage(TPage::Service);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Service);
        // The head's status bar, as on every page but the intro and the menu.
        QVERIFY(!m_form->HackStatusPanel->isHidden());
        m_form->ChangeMeasurementPage(TPage::Menu);
        QVERIFY(m_form->HackStatusPanel->isHidden());
        m_form->ChangeMeasurementPage(TPage::Service);
        for (const char* top : {"PlikMenuItem", "EdycjaMenuItem", "PomiarMenuItem", "CNCMenuItem", "WidokMenuItem",
                                "PomocMenuItem"})
            QVERIFY2(!m_form->menuItem(QLatin1String(top))->isVisible(), top);

        // Nothing connected yet: only disconnect is off.
        QVERIFY(tab<QPushButton>("SerwisPolaczeniePolaczButton").isEnabled());
        QVERIFY(!tab<QPushButton>("SerwisPolaczenieRozlaczButton").isEnabled());
        QVERIFY(tab<QRadioButton>("SerwisPolaczenieUSBRadioButton").isChecked());
    }

    void connectAndDisconnectWithTheButtons()
    {
        // Choosing the radio alone already switches simulation on and the search off, before
        // anything is connected.
        tab<QRadioButton>("SerwisPolaczenieSymulatorRadioButton").click();
        QVERIFY(Is_Symulacja.load());
        QVERIFY(!tab<QPushButton>("SerwisPolaczenieSzukajButton").isEnabled());

        tab<QPushButton>("SerwisPolaczeniePolaczButton").click();
        QVERIFY(m_msg.asked.isEmpty());
        QVERIFY(Is_Polaczenie.load());
        // The simulator counts as a USB link, so the type alone does not tell the two apart;
        // Is_Symulacja does.
        QCOMPARE(Typ_Polaczenie.load(), _polacz_usb);
        QVERIFY(WysylanieRamkaThread() != nullptr);
        QVERIFY(FrameReaderRunning());
        // The number in brackets is the try, counted from 0: the simulator opened at the first
        // one. In the failing test three tries end at "usb (2)".
        QCOMPARE(label(TPage::Intro, "WstepLabel2")->text(), QStringLiteral("usb (0)"));

        QVERIFY(!tab<QPushButton>("SerwisPolaczeniePolaczButton").isEnabled());
        QVERIFY(tab<QPushButton>("SerwisPolaczenieRozlaczButton").isEnabled());
        QVERIFY(!tab<QPushButton>("SerwisPolaczenieSzukajButton").isEnabled());
        // The interface cannot be changed while the link is open, so all three radios are locked
        // but keep their check marks.
        for (QRadioButton* r : {&tab<QRadioButton>("SerwisPolaczenieUSBRadioButton"),
                                &tab<QRadioButton>("SerwisPolaczenieRSRadioButton"),
                                &tab<QRadioButton>("SerwisPolaczenieSymulatorRadioButton")})
            QVERIFY2(!r->isEnabled(), qPrintable(r->objectName()));
        QVERIFY(tab<QRadioButton>("SerwisPolaczenieSymulatorRadioButton").isChecked());
        QVERIFY(!tab<QRadioButton>("SerwisPolaczenieUSBRadioButton").isChecked());
        QCOMPARE(tab<QStatusBar>("SerwisStatusBar").currentMessage(), QStringLiteral("Connection opened"));

        // A second connect cannot be asked for while the link is open.
        tab<QPushButton>("SerwisPolaczeniePolaczButton").click();
        // click() on a disabled button does nothing in Qt, so no handler ran and no message could
        // come.
        QVERIFY(m_msg.asked.isEmpty());

        // init() emptied m_frames and m_signalOff, and connecting is counted as well, so the
        // totals below cover the whole test up to this click.
        tab<QPushButton>("SerwisPolaczenieRozlaczButton").click();
        // Every transmission of the head was stopped first.
        QCOMPARE(std::count(m_frames.begin(), m_frames.end(), Frame{176, 60, 0, 0}), 2);
        QCOMPARE(m_signalOff, 1);
        QVERIFY(!Is_Polaczenie.load());
        QCOMPARE(Typ_Polaczenie.load(), _polacz_usb);  // the closed link's type stays
        QVERIFY(WysylanieRamkaThread() == nullptr);
        QVERIFY(!FrameReaderRunning());
        QVERIFY(tab<QPushButton>("SerwisPolaczeniePolaczButton").isEnabled());
        QVERIFY(!tab<QPushButton>("SerwisPolaczenieRozlaczButton").isEnabled());
        for (QRadioButton* r : {&tab<QRadioButton>("SerwisPolaczenieUSBRadioButton"),
                                &tab<QRadioButton>("SerwisPolaczenieRSRadioButton"),
                                &tab<QRadioButton>("SerwisPolaczenieSymulatorRadioButton")})
            QVERIFY2(r->isEnabled(), qPrintable(r->objectName()));
        // Still the simulator: no search, simulation on for the next connect.
        QVERIFY(!tab<QPushButton>("SerwisPolaczenieSzukajButton").isEnabled());
        QVERIFY(Is_Symulacja.load());
        QCOMPARE(tab<QStatusBar>("SerwisStatusBar").currentMessage(), QStringLiteral("Connection closed"));

        // The search depends on the chosen interface as well as on the closed link: back on USB it
        // is available again.
        tab<QRadioButton>("SerwisPolaczenieUSBRadioButton").click();
        QVERIFY(tab<QPushButton>("SerwisPolaczenieSzukajButton").isEnabled());
    }

    void failedConnectReportsTheCodeAndKeepsTheButtons()
    {
        TFakeClock zegar;  // the three tries' pauses pass at once
        setLinkClock(&zegar);
        TNieotwieralnaMagistrala bus;
        bus.opisy = {QStringLiteral("ZYL 000001")};
        setHeadUsbBus(&bus);
        // Fills the tab's list directly and not through the search, so the connect has a device to
        // try. The name equals the one the bus lists.
        m_page->SetDeviceItems({{QStringLiteral("ZYL 000001")}, 0});

        tab<QPushButton>("SerwisPolaczeniePolaczButton").click();
        // One transport was asked for per try, and the last try, number 2 counted from 0, stays on
        // the intro page.
        QCOMPARE(bus.attempts, 3);
        QCOMPARE(label(TPage::Intro, "WstepLabel2")->text(), QStringLiteral("usb (2)"));
        QCOMPARE(m_msg.asked.size(), 1);
        QCOMPARE(m_msg.asked[0].kind, TMsgKind::Error);
        // The caption is the translated title followed by the error code of the failed open.
        QCOMPARE(m_msg.asked[0].caption, WyswietlString(QStringLiteral("ErrInfo")) + QStringLiteral(" (-5)"));
        const QString blad = WyswietlString(QStringLiteral("ErrOtwPolacz"));
        // Guards the two compares below: with a missing language entry both sides would be empty
        // and the test would pass without proving anything.
        QVERIFY(!blad.isEmpty());
        QCOMPARE(m_msg.asked[0].text, blad);
        QCOMPARE(tab<QStatusBar>("SerwisStatusBar").currentMessage(), blad);
        QVERIFY(!Is_Polaczenie.load());
        QVERIFY(tab<QPushButton>("SerwisPolaczeniePolaczButton").isEnabled());
        QVERIFY(!tab<QPushButton>("SerwisPolaczenieRozlaczButton").isEnabled());
        QVERIFY(tab<QRadioButton>("SerwisPolaczenieUSBRadioButton").isEnabled());
    }

    void indicatorShowsTheLinkAndBlinks()
    {
        QLabel* wskaznik = dodajWskaznik();
        // Constructing the indicator starts the 500 ms display timer at once; the reconnect timer
        // waits for StartPolaczenieTimer().
        TLinkIndicator indicator(m_form.get());
        QVERIFY(indicator.TypPolaczeniaTimer->isActive());
        QCOMPARE(indicator.TypPolaczeniaTimer->interval(), 500);
        QVERIFY(!indicator.PolaczenieTimer->isActive());

        // A text that is certainly not empty, so the next check proves that the tick clears the
        // label when no link is open.
        wskaznik->setText(QStringLiteral("stale"));
        indicator.TypPolaczeniaTimerTimer();
        QCOMPARE(wskaznik->text(), QString());

        polaczSymulator();
        // The running timer puts the link's name up by itself.
        QTRY_COMPARE_WITH_TIMEOUT(wskaznik->text(), QStringLiteral("Simulator"), kTestWaitMs);

        const QColor podswietlenie = m_okno->HighlightColour();
        const QColor tlo = m_okno->BackgroundColour();
        // If both colours were equal, the alternation checked below could never be seen.
        QVERIFY(podswietlenie != tlo);
        QCOMPARE(tlo, m_form->page(TPage::Menu)->findChild<QWidget*>(QStringLiteral("MenuPanel"))->palette().color(QPalette::Window));
        std::vector<QColor> kolory;
        // The ticks are called by hand with no event loop in between, so the running timer cannot
        // slip in an extra one and break the alternation.
        for (int i = 0; i < 4; ++i) {
            indicator.TypPolaczeniaTimerTimer();
            QCOMPARE(wskaznik->text(), QStringLiteral("Simulator"));
            kolory.push_back(kolorTekstu(wskaznik));
        }
        for (std::size_t i = 0; i < kolory.size(); ++i) {
            QVERIFY(kolory[i] == podswietlenie || kolory[i] == tlo);
            // Only the change from one tick to the next is checked. The first colour is left open,
            // because the timer may have ticked any number of times while the test waited for the
            // name.
            if (i > 0)
                QVERIFY(kolory[i] != kolory[i - 1]);
        }

        tab<QPushButton>("SerwisPolaczenieRozlaczButton").click();
        indicator.TypPolaczeniaTimerTimer();
        QCOMPARE(wskaznik->text(), QString());

        // Without the label the tick still runs.
        const QString nazwa = wskaznik->objectName();
        // With the name changed the indicator finds no label. The link is opened next, so a tick
        // that still reached this label would write "Simulator" into it.
        wskaznik->setObjectName(QStringLiteral("gone"));
        polaczSymulator();
        indicator.TypPolaczeniaTimerTimer();
        QCOMPARE(wskaznik->text(), QString());
        // And on the running timer's own tick (the spy hears it after the tick ran).
        QSignalSpy tick(indicator.TypPolaczeniaTimer, &QTimer::timeout);
        // The 60 seconds are only an upper limit; wait() returns at the first timeout, normally
        // within the 500 ms interval.
        QVERIFY(tick.wait(60000));
        QCOMPARE(wskaznik->text(), QString());
        wskaznik->setObjectName(nazwa);
    }

    void reconnectTimerConnectsOnceAndLoadsTheProgram()
    {
        int ladowania = 0;
        // Counts program loads, so the test can tell one load after the connect from a repeated
        // one.
        setLoadProgramHook([&ladowania] { ++ladowania; });
        tab<QRadioButton>("SerwisPolaczenieSymulatorRadioButton").click();

        TLinkIndicator indicator(m_form.get());
        // Replaces the display tick with an empty one, so that only the reconnect timer acts in
        // this test.
        indicator.setLinkTypeTick([] {});
        indicator.StartPolaczenieTimer();
        QVERIFY(indicator.PolaczenieTimer->isActive());
        // The macro keeps the event loop running while it waits, which lets the reconnect timer
        // fire. The load is awaited and not the link, since it is the last step looked for.
        QTRY_COMPARE_WITH_TIMEOUT(ladowania, 1, kTestWaitMs);
        QVERIFY(Is_Polaczenie.load());
        QVERIFY(!indicator.PolaczenieTimer->isActive());
        QCOMPARE(label(TPage::Intro, "WstepLabel")->text(), WyswietlString(QStringLiteral("InfoLaczSys")));
        QCOMPARE(tab<QStatusBar>("SerwisStatusBar").currentMessage(), QStringLiteral("Connection opened"));
        // The reconnect timer is off (above); what the connect posted has run.
        QVERIFY(testsupport::RunPostedBefore());
        QVERIFY(!indicator.PolaczenieTimer->isActive());
        // Checked again after the posted events have run: a second load queued by the connect
        // would make this 2.
        QCOMPARE(ladowania, 1);

        // The load button starts the start-up again; connect alone does not.
        tab<QPushButton>("SerwisPolaczenieLoadButton").click();
        QCOMPARE(ladowania, 2);
    }

    void connectionLogShowsTheGreetingAfterAReset()
    {
        WyswietlPolaczenieTerminalSL.Clear();
        WyswietlPolaczenieTerminalSL.Add(QStringLiteral("first"));
        WyswietlPolaczenieTerminalSL.Add(QStringLiteral("second"));
        // Adding lines to the log does not touch the widget; the list is refilled when this event
        // is reported. On the GUI thread that happens before the call returns, so the count can be
        // checked straight away.
        reportLinkEvent({TLinkEventKind::ConnectionLogChanged});
        QListWidget* log = &tab<QListWidget>("SerwisPolaczenieListBox");
        QCOMPARE(log->count(), 2);
        QCOMPARE(log->item(1)->text(), QStringLiteral("second"));
        // The newest line is made current: with two lines that is row 1, and with three it is row
        // 2.
        QCOMPARE(log->currentRow(), 1);

        // From a worker the display is posted, never run on its thread.
        std::thread watek([] {
            WyswietlPolaczenieTerminalSL.Add(QStringLiteral("third"));
            reportLinkEvent({TLinkEventKind::ConnectionLogChanged});
        });
        // After join() the worker has surely reported its event. The count is still 2 because this
        // thread has not returned to its event loop, and 3 is reached only while the macro below
        // runs it.
        watek.join();
        QCOMPARE(log->count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(log->count(), 3, kTestWaitMs);
        QCOMPARE(log->currentRow(), 2);

        polaczSymulator();
        tab<QPushButton>("SerwisPolaczenieResetButton").click();
        QCOMPARE(tab<QListWidget>("SerwisPolaczenieListBox").count(), 0);
        // The simulator greets; its system number closes the greeting.
        QTRY_VERIFY_WITH_TIMEOUT(!Reset_Bios.load(), kTestWaitMs);
        // Reported once more so the widget holds every line of the greeting before it is compared
        // with the log.
        reportLinkEvent({TLinkEventKind::ConnectionLogChanged});
        const QStringList linie = WyswietlPolaczenieTerminalSL.Lines();
        QVERIFY(!linie.isEmpty());
        QCOMPARE(linie.last(), QString::number(headState().Nr_Systemu.load()));
        QCOMPARE(log->count(), int(linie.size()));
        for (int i = 0; i < log->count(); ++i)
            QCOMPARE(log->item(i)->text(), linie[i]);
        QCOMPARE(log->currentRow(), log->count() - 1);
    }

    void searchFillsTheTabListAndTheConnectTakesItsChoice()
    {
        TNieotwieralnaMagistrala bus;
        // Three devices are on the bus but only the two ZYL heads should reach the list, so
        // "Other" shows that the search filters.
        bus.opisy = {QStringLiteral("ZYL 000001"), QStringLiteral("ZYL 000002"), QStringLiteral("Other")};
        setHeadUsbBus(&bus);
        // The remembered name has a hyphen where the bus reports a space. The search should still
        // match it to the second head, select row 1 and store the name in the bus's spelling.
        Nazwa_Urzadzenia = QStringLiteral("ZYL-000002");

        tab<QPushButton>("SerwisPolaczenieSzukajButton").click();
        QListWidget* lista = &tab<QListWidget>("SerwisPolaczenieUrzadzeniaListBox");
        QCOMPARE(lista->count(), 2);
        QCOMPARE(lista->item(0)->text(), QStringLiteral("ZYL 000001"));
        QCOMPARE(lista->currentRow(), 1);
        QCOMPARE(Nazwa_Urzadzenia, QStringLiteral("ZYL 000002"));
        QVERIFY(tab<QPushButton>("SerwisPolaczenieSzukajButton").isEnabled());
        TSelectedDevice w = connectionHost()->SelectedDevice();
        QCOMPARE(w.indeks, 1);
        QCOMPARE(w.tekst, QStringLiteral("ZYL 000002"));

        // The operator picks the other head.
        lista->setCurrentRow(0);
        w = connectionHost()->SelectedDevice();
        QCOMPARE(w.indeks, 0);
        QCOMPARE(w.tekst, QStringLiteral("ZYL 000001"));
        // In Qt this drops the selection but keeps the current row, which is still 0. The answer
        // of -1 therefore shows that the choice follows the selection.
        lista->clearSelection();
        QCOMPARE(connectionHost()->SelectedDevice().indeks, -1);

        // An open configuration window has the say; it mirrors the radios.
        TKonfiguracja connectionFields;
        connectionFields.wybrane = {QStringLiteral("ZYL BT 123456"), 0};
        // The window gets a function and not the object, so it can ask anew whether a
        // configuration window is open. While one is, its device wins over the tab's list.
        m_okno->setConnectionFields([&connectionFields] { return &connectionFields; });
        QCOMPARE(connectionHost()->SelectedDevice().tekst, QStringLiteral("ZYL BT 123456"));
        // The status sent to the configuration window joins both intro labels with four spaces:
        // "Intro" and "BT (1)" become "Intro    BT (1)".
        label(TPage::Intro, "WstepLabel")->setText(QStringLiteral("Intro"));
        reportLinkEvent({TLinkEventKind::Attempt, QStringLiteral("BT (1)")});
        QCOMPARE(connectionFields.statusy, QStringList{QStringLiteral("Intro    BT (1)")});
        QCOMPARE(label(TPage::Intro, "WstepLabel2")->text(), QStringLiteral("BT (1)"));
        // Pairs each radio with the position expected in the configuration window: USB 0, RS 1,
        // simulator 2. The order on the tab plays no part.
        const std::tuple<QRadioButton*, int> radia[] = {{&tab<QRadioButton>("SerwisPolaczenieRSRadioButton"), 1},
                                                        {&tab<QRadioButton>("SerwisPolaczenieUSBRadioButton"), 0},
                                                        {&tab<QRadioButton>("SerwisPolaczenieSymulatorRadioButton"), 2}};
        for (const auto& [radio, pozycja] : radia) {
            radio->setChecked(true);
            // Emptied after the radio is checked, so that only what AttemptsEnded itself passes on
            // is compared, and exactly once.
            connectionFields.interfejsy.clear();
            reportLinkEvent({TLinkEventKind::AttemptsEnded});
            QCOMPARE(connectionFields.interfejsy, std::vector<int>{pozycja});
        }
        // connectionFields is a local, so the window must forget it before the test returns and
        // cleanup() closes the link.
        m_okno->setConnectionFields({});
    }

    void shippedLanguageReachesTheTab()
    {
        QString id = QStringLiteral("en");
        QVERIFY(WczytajJezyk(m_form.get(), id));
        QTabWidget& notes = tab<QTabWidget>("SerwisPageControl");
        QCOMPARE(notes.tabText(notes.indexOf(&tab<QWidget>("SerwisPolaczenieTabSheet"))), QStringLiteral("Connection"));
        QCOMPARE(tab<QPushButton>("SerwisPolaczeniePolaczButton").text(), QStringLiteral("Connect"));
        QCOMPARE(tab<QPushButton>("SerwisPolaczenieRozlaczButton").text(), QStringLiteral("Disconnect"));
        // The ampersand is Qt's mark for the keyboard mnemonic; text() returns it although the
        // screen does not show it as a character.
        QCOMPARE(tab<QRadioButton>("SerwisPolaczenieSymulatorRadioButton").text(), QStringLiteral("&Simulator"));
    }
};

// Makes a main() with a QApplication, which the widgets need. The include after it brings in the
// moc output that a Q_OBJECT class defined in a .cpp file requires.
QTEST_MAIN(TestConnectionTab)
#include "test_connectiontab.moc"
