// The configuration window's connection page, driven as an operator would:
// the search of each interface, Connect for the head (disconnect, the
// reconnect timer, the start-up against the simulator reporting back into
// the window, the buttons given back, Cancel keeping the new link), Connect
// for the rotary device with its warnings, and the rotary device's view
// (state texts, the device list, the battery panel).

#include "app/config/configwindow.h"
#include "app/config/connectiontab.h"
#include "app/config/rotaryconnectionview.h"
#include "app/connectionwindow.h"
#include "app/linkindicator.h"
#include "app/mainform.h"
#include "app/pages/shell/intropage.h"
#include "app/pages/rotarybattery.h"
#include "app/pages/service/servicepage.h"
#include "app/picturelibrary.h"
#include "app/shellwiring.h"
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
#include "link/rotary/rotary.h"
#include "link/sendtable.h"
#include "link/simulator.h"
#include "link/startup.h"
#include "tests/support/fakebtmanager.h"
#include "tests/support/fakecaptureservices.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/rotaryfakes.h"
#include "tests/support/shipped_language.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"

#include <QtTest/QtTest>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <memory>
#include <vector>

using namespace zyl;
using namespace zyl::testsupport;

namespace {

// A USB bus whose heads are listed but never open; it keeps the names the
// connect asked for.
class TListedBus final : public IHeadUsbBus {
public:
    // Both the count and the descriptions come from this list, so the two cannot disagree. A test
    // fills it before the search; init() empties it again.
    QStringList opisy;
    // One entry per MakeTransport call, in call order and with repeats kept, so a test can read
    // off both the head asked for and the number of tries.
    QStringList otwierane;

    // Returns true even for an empty list: a bus without heads is a search that worked and found
    // zero devices, which the "nothing found" rows rely on.
    bool CreateDeviceList(std::uint32_t& count) override
    {
        count = std::uint32_t(opisy.size());
        return true;
    }
    QStringList DeviceDescriptions() override { return opisy; }
    // The name is noted before the null is returned. A null transport makes the try fail, so a
    // connect over this bus goes through its tries and ends in the failure path.
    std::shared_ptr<IByteTransport> MakeTransport(const QString& opis) override
    {
        otwierane << opis;
        return nullptr;
    }
    std::uint32_t Handle(const IByteTransport&) const override { return 0; }
};

// The scripted rotary layer, telling the test when the device is searched
// for and connected (to see what the page shows meanwhile).
class TWatchedRotaryLayer final : public rotary::TPhyLayer {
public:
    // The scripted layer inside raises its own data signal, but the rotary code listens to this
    // outer layer. The signal therefore has to be passed on here, otherwise arriving data would go
    // unnoticed. Capturing this is sound because m_inner is a member and goes away together with
    // the wrapper.
    TWatchedRotaryLayer(std::shared_ptr<TFakeRotaryWire> wire, std::function<void(const QString&)> note)
        : m_inner(std::move(wire)), m_note(std::move(note))
    {
        m_inner.SetDataArrived([this] { dataArrived(); });
    }
    // The note comes before the inner call on purpose: it samples the page while the search is
    // still under way. Taken afterwards, it would miss what the page shows during the search.
    bool IO_EnumDevices(rotary::TDevices_ID_List& list) override
    {
        m_note(QStringLiteral("search"));
        return m_inner.IO_EnumDevices(list);
    }
    // As with the search, the note is taken first. The full name goes into it, so connecting the
    // second device leaves "connect ROTARY 100002".
    bool IO_Connect(const rotary::TDevice_ID& d) override
    {
        m_note(QStringLiteral("connect ") + d.Ffull_name);
        return m_inner.IO_Connect(d);
    }
    bool IO_Disconnect() override { return m_inner.IO_Disconnect(); }
    bool IO_Reset() override { return m_inner.IO_Reset(); }
    bool IO_Write(const std::uint8_t* data, int size) override { return m_inner.IO_Write(data, size); }
    bool IO_Read(std::uint8_t* buf, int size, int& read) override { return m_inner.IO_Read(buf, size, read); }
    bool IO_GetReadDataCount(int& count) override { return m_inner.IO_GetReadDataCount(count); }
    QString IO_GetDriverVersion() override { return m_inner.IO_GetDriverVersion(); }

private:
    TFakeRotaryLayer m_inner;
    std::function<void(const QString&)> m_note;
};

// In init() this device is put first on the scripted wire and kRotary2 second, so after a search
// they stand in rows 0 and 1. Tests that pick row 1 mean kRotary2.
const QString kRotary1 = QStringLiteral("ROTARY 100001");
const QString kRotary2 = QStringLiteral("ROTARY 100002");

} // namespace

// A test builds its world in a fixed order: init() has prepared the link, the globals and the
// fakes, then makeForm(), then installRotary() if the device is needed, and openWindow() last.
// State that the page reads on opening, such as the intro caption or the checked radio, has to be
// set before openWindow(). cleanup() takes it all down again.
class TestConfigConnection : public QObject {
    Q_OBJECT

private:
    // One test's world: a fresh link, the main window, and the configuration
    // window on its connection page.
    std::unique_ptr<TLinkContextScope> m_link;
    std::unique_ptr<TGlobalState> m_globals;
    // The configuration window is built on a reference to this form, so the form must outlive
    // m_window. cleanup() resets the window first for that reason.
    std::unique_ptr<TMainForm> m_form;
    std::unique_ptr<TMainConfigForm> m_window;
    // Handed to the window by address in openWindow(). Its list of sleeps shows which pauses the
    // connect asked for.
    TRecordingCaptureServices m_services;
    // Stands in for the message boxes: it keeps what was asked and answers through a function that
    // a test may replace to look at the state at the moment of the question.
    TScriptedMessenger m_msg;
    // The link's USB bus and clock when a test installs them (they outlive
    // the link's threads).
    TListedBus m_bus;
    // Installed by the failed reconnect test alone; the other tests run on the link's own clock.
    TFakeClock m_clock;
    // Raised by the disconnectHead hook that makeForm() sets. Tests read it both for the number of
    // disconnects and, from inside a message's answer, for the order of warning and disconnect.
    int m_disconnects = 0;
    // Set by makeForm() and read by installRotary(), so makeForm() has to run first.
    bool m_programLinks = false;
    // Shared between the test and the layer made by the factory. The test scripts it from outside
    // (devices, connectFails) and reads the number of connects back.
    std::shared_ptr<TFakeRotaryWire> m_wire;
    // What the page showed when the device was searched for or connected.
    QStringList m_seen;

    // Dereferences m_window, so it may be used only after openWindow().
    TConnectionTab& tab() { return m_window->connectionTab(); }
    template <class T>
    T& w(const char* name)
    {
        return child<T>(*m_window, name);
    }
    // The enum value serves as the index among the group's radio buttons, so the buttons must be
    // created in the order of TInterface. Adding or moving an interface means changing both
    // together; the list of texts in the first test pins the visible order.
    QRadioButton& interfaceButton(TConnectionTab::TInterface i)
    {
        auto buttons = w<QGroupBox>("ConnectionInterfaceRadioGroup").findChildren<QRadioButton*>();
        return *buttons.at(int(i));
    }
    // The texts in row order, so one comparison covers content, order and count.
    QStringList listed()
    {
        QStringList l;
        auto& lista = w<QListWidget>("ConnectionDeviceListListBox");
        for (int i = 0; i < lista.count(); ++i)
            l << lista.item(i)->text();
        return l;
    }

    // The main window; with the program's links (connection window, start-up
    // shell, reconnect timer, start-up hooks) or without them. Its
    // disconnect is the program's, counted.
    void makeForm(bool programLinks)
    {
        // Starts from the quiet hooks and replaces just the disconnect, because the tests need the
        // real one to run and be counted.
        TMainFormHooks h = quietHooks();
        // Counts first and then runs the real routine. The hook captures this, and the form that
        // holds it is destroyed in cleanup(), while the test object still lives.
        h.disconnectHead = [this] {
            ++m_disconnects;
            SerwisPolaczenieRozlaczButtonClick();
        };
        m_form = std::make_unique<TMainForm>(h);
        m_programLinks = programLinks;
        if (programLinks)
            InstallProgramLinks(*m_form);
    }

    // The rotary device on the scripted layer (the page's watch on it).
    void installRotary()
    {
        // Without the program's links the head's Bluetooth has to be put in by hand, here with a
        // fake manager. With them this step is skipped, so it is not installed a second time.
        if (!m_programLinks) {
            auto* manager = new TFakeBtManager;
            InstallHeadBluetooth(*m_form, manager, nullptr);
        }
        // A copy of the shared pointer for the factory to capture by value. The factory then holds
        // on to this test's wire, whatever m_wire is set to later.
        auto wire = m_wire;
        auto* self = this;
        // The accessories get a factory, not a finished layer. The layer it returns is the
        // watching one, and its note adds to m_seen.
        InstalujAkcesoria(*m_form, {[wire, self]() -> std::unique_ptr<rotary::TPhyLayer> {
                              return std::make_unique<TWatchedRotaryLayer>(wire, [self](const QString& co) {
                                  // With the window open, one call adds three entries: the action,
                                  // the status text and the state of the bar. A search gives
                                  // "search", "Searching...", "marquee".
                                  self->m_seen << co;
                                  // The device may be connected before the window exists, as in
                                  // the Bluetooth warning test. Then only the action is noted,
                                  // since w() would dereference a null m_window.
                                  if (!self->m_window)
                                      return;
                                  self->m_seen << self->w<QLineEdit>("ConnectionStatusEdit").text();
                                  // A QProgressBar with a maximum of 0 (and a minimum of 0) draws
                                  // the busy animation, so the maximum is enough to tell it from
                                  // the normal bar.
                                  self->m_seen << (self->w<QProgressBar>("ConnectionStatusProgressBar").maximum() == 0
                                                       ? QStringLiteral("marquee")
                                                       : QStringLiteral("normal"));
                              });
                          },
                          {}});
    }

    void openWindow()
    {
        // The window gets the recording services, so the pauses of a connect land in m_services.
        TConfigHooks hooks;
        hooks.services = &m_services;
        m_window = std::make_unique<TMainConfigForm>(*m_form, hooks);
        m_window->show();
        // Selecting the page is what brings the rotary view to life, so it belongs to the common
        // set-up and not to the single tests.
        m_window->SetActivePage(TGeneralPage::Connection);
        QVERIFY(m_window->activeTab() == &tab());
    }

    // Needs the accessories, so installRotary() must have run. The test without the device
    // therefore works through the view alone.
    rotary::TRotary& rot() { return m_form->akcesoria()->rotary(); }

private Q_SLOTS:
    // The tests compare literal English texts such as "Searching completed". If the language
    // cannot be loaded, a failure here makes Qt Test skip the test functions instead of reporting
    // a wrong text in each.
    void initTestCase() { QVERIFY(useShippedEnglish()); }

    // Runs before each test function and again before each data row, so rows do not see each
    // other's link, messages or counters.
    void init()
    {
        m_link = std::make_unique<TLinkContextScope>();
        m_globals = std::make_unique<TGlobalState>();
        m_globals->set(Is_Symulacja, false);
        // The search test assigns Nazwa_Urzadzenia directly, so it is handed to the keeper before
        // any test can touch it.
        m_globals->keep(Nazwa_Urzadzenia);
        m_globals->keep(ProgramSettings());
        m_disconnects = 0;
        m_seen.clear();
        // Assigning a fresh value clears the recorded sleeps while the object stays at the same
        // address.
        m_services = TRecordingCaptureServices{};
        m_msg.asked.clear();
        // The default is to agree to whatever is asked. It also replaces the function a previous
        // test left behind, which may have captured that test's locals by reference.
        m_msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        setMessenger(&m_msg);
        m_bus = TListedBus{};
        m_wire = std::make_shared<TFakeRotaryWire>();
        m_wire->devices = {rotaryDevice(kRotary1), rotaryDevice(kRotary2, 0x0011223344C2ull)};
    }

    // Qt Test calls this after a failed test too, so any step may find its object missing; hence
    // the check of m_form. The order matters: the window goes before the form it refers to, the
    // start-up, sending and reading are stopped before the link they use is dropped, and the
    // messenger is taken out last, so that a message raised on the way down still reaches the
    // scripted one.
    void cleanup()
    {
        m_window.reset();
        LoadProgramOff();
        WysylanieRamkaOff();
        OdczytRamkaOff();
        IO_Disconnect();
        Symulator().stop();
        // The links are removed while the form they were installed on still exists.
        if (m_form)
            UninstallProgramLinks();
        m_form.reset();
        m_link.reset();
        m_globals.reset();
        setMessenger(nullptr);
    }

    void pageIsPreparedAndTheViewFollowsThePage()
    {
        makeForm(false);
        // The caption and the last try are set before the window opens, because the page picks
        // them up on opening. They appear joined by four spaces: "Intro" and "usb (1)" give "Intro
        // usb (1)".
        m_form->pageOf<TIntroPage>()->PokazWstep(QStringLiteral("Intro"));
        m_form->pageOf<TIntroPage>()->ShowAttempt(QStringLiteral("usb (1)"));
        openWindow();

        QCOMPARE(w<QGroupBox>("ConnectionInterfaceRadioGroup").title(), QStringLiteral("Interface"));
        QStringList items;
        for (auto* b : w<QGroupBox>("ConnectionInterfaceRadioGroup").findChildren<QRadioButton*>())
            items << b->text();
        QCOMPARE(items, (QStringList{"USB", "Bluetooth", "Simulator", "Brisk"}));
        QCOMPARE(tab().ChosenInterface(), int(TConnectionTab::Usb));
        QCOMPARE(w<QLineEdit>("ConnectionStatusEdit").text(), QStringLiteral("Intro    usb (1)"));
        QCOMPARE(w<QListWidget>("ConnectionDeviceListListBox").count(), 0);
        QVERIFY(w<QPushButton>("ConnectionSearchButton").isEnabled());
        // USB is chosen and the list is empty, so there is no head to connect to yet; Search is
        // the way forward.
        QVERIFY(!w<QPushButton>("ConnectionConnectButton").isEnabled());
        QVERIFY(w<QFrame>("BriskBatteryPanel").isHidden());

        // The view lives while the page is on screen.
        QVERIFY(tab().rotaryView());
        QVERIFY(tab().rotaryView()->BatteryTimer().isActive());
        QCOMPARE(tab().rotaryView()->BatteryTimer().interval(), 1000);
        // Leaving the page destroys the view and coming back makes a new one. A pointer taken from
        // rotaryView() must therefore be fetched again after a change of page.
        m_window->SetActivePage(TGeneralPage::Units);
        QVERIFY(!tab().rotaryView());
        m_window->SetActivePage(TGeneralPage::Connection);
        QVERIFY(tab().rotaryView());
    }

    // The page opens on the link in use, as the service page's radio buttons
    // show it, and names that link instead of the tries' caption.
    void pageShowsTheLinkInUse_data()
    {
        // Enums travel as int, which spares registering them as metatypes for the data columns.
        QTest::addColumn<int>("radio");  // TLinkRadio of the service page
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("connect");
        // Connect is enabled here although nothing has been searched, because the simulator needs
        // no line from the list. The Bluetooth and USB rows expect it disabled for the same empty
        // list.
        QTest::newRow("simulator, connected")
            << int(TLinkRadio::Symulator) << true << int(TConnectionTab::Simulator) << "Intro    Simulator" << true;
        QTest::newRow("bluetooth, connected")
            << int(TLinkRadio::Bluetooth) << true << int(TConnectionTab::Bluetooth) << "Intro    Bluetooth" << false;
        QTest::newRow("usb, connected") << int(TLinkRadio::USB) << true << int(TConnectionTab::Usb) << "Intro    USB"
                                        << false;
        // Not connected: the choice for the next connect and the last try.
        QTest::newRow("simulator, not connected")
            << int(TLinkRadio::Symulator) << false << int(TConnectionTab::Simulator) << "Intro    usb (0)" << true;
        QTest::newRow("usb, not connected")
            << int(TLinkRadio::USB) << false << int(TConnectionTab::Usb) << "Intro    usb (0)" << false;
    }

    void pageShowsTheLinkInUse()
    {
        QFETCH(int, radio);
        QFETCH(bool, connected);
        QFETCH(int, item);
        QFETCH(QString, status);
        QFETCH(bool, connect);
        makeForm(false);
        // The connected flag decides which text the page shows: the link's name when set, the last
        // try "usb (0)" otherwise. It must be set before openWindow().
        m_globals->set(Is_Polaczenie, connected);
        m_form->pageOf<TIntroPage>()->PokazWstep(QStringLiteral("Intro"));
        m_form->pageOf<TIntroPage>()->ShowAttempt(QStringLiteral("usb (0)"));
        m_form->pageOf<TServicePage>()->CheckRadio(TLinkRadio(radio));
        openWindow();

        QCOMPARE(tab().ChosenInterface(), item);
        // Checked next to ChosenInterface(), so that the value the tab reports and the button the
        // operator sees cannot drift apart.
        QVERIFY(interfaceButton(TConnectionTab::TInterface(item)).isChecked());
        QCOMPARE(w<QLineEdit>("ConnectionStatusEdit").text(), status);
        QCOMPARE(w<QPushButton>("ConnectionConnectButton").isEnabled(), connect);
    }

    void searchFillsTheListOfTheChosenInterface_data()
    {
        QTest::addColumn<int>("interfejs");
        QTest::addColumn<QStringList>("bus");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("connect");
        // "Other" is on the bus but missing from all the expected lists: the search offers the
        // heads named ZYL and drops the rest.
        const QStringList heads{"ZYL 000001", "ZYL 000002", "Other"};
        // The remembered name has a dash where the bus reports a space. "ZYL-000002" must still
        // match "ZYL 000002", which is row 1.
        QTest::newRow("usb, remembered head reselected")
            << int(TConnectionTab::Usb) << heads << "ZYL-000002" << QStringList{"ZYL 000001", "ZYL 000002"} << 1
            << true;
        // No line matches the remembered name, so the selection falls back to row 0 and Connect is
        // still possible.
        QTest::newRow("usb, unknown name: first line")
            << int(TConnectionTab::Usb) << heads << "ZYL 999999" << QStringList{"ZYL 000001", "ZYL 000002"} << 0
            << true;
        // With no line the current row is -1, and a USB connect has nothing to take.
        QTest::newRow("usb, nothing found") << int(TConnectionTab::Usb) << QStringList{} << "" << QStringList{} << -1
                                            << false;
        // The simulator lists the real USB heads, but connects without one.
        QTest::newRow("simulator, heads") << int(TConnectionTab::Simulator) << heads << ""
                                          << QStringList{"ZYL 000001", "ZYL 000002"} << 0 << true;
        QTest::newRow("simulator, nothing found") << int(TConnectionTab::Simulator) << QStringList{} << ""
                                                  << QStringList{} << -1 << true;
        // Bluetooth searches the radio only: no USB head is offered.
        QTest::newRow("bluetooth, no radio") << int(TConnectionTab::Bluetooth) << heads << "" << QStringList{}
                                             << -1 << false;
    }

    void searchFillsTheListOfTheChosenInterface()
    {
        QFETCH(int, interfejs);
        QFETCH(QStringList, bus);
        QFETCH(QString, remembered);
        QFETCH(QStringList, expected);
        QFETCH(int, selected);
        QFETCH(bool, connect);

        m_bus.opisy = bus;
        // The bus holds the address of a member, which outlives the link that cleanup() tears
        // down.
        setHeadUsbBus(&m_bus);
        Nazwa_Urzadzenia = remembered;
        makeForm(false);
        openWindow();

        interfaceButton(TConnectionTab::TInterface(interfejs)).click();
        QCOMPARE(tab().ChosenInterface(), interfejs);
        // The search runs inside the click, so the list can be checked straight away without
        // waiting.
        w<QPushButton>("ConnectionSearchButton").click();
        QCOMPARE(listed(), expected);
        QCOMPARE(w<QListWidget>("ConnectionDeviceListListBox").currentRow(), selected);
        QCOMPARE(w<QPushButton>("ConnectionConnectButton").isEnabled(), connect);
        QVERIFY(w<QPushButton>("ConnectionSearchButton").isEnabled());
        // The connect routines take the line chosen here.
        const TSelectedDevice d = tab().WybraneUrzadzenie();
        QCOMPARE(d.indeks, selected);
        // With no selection the index is -1 and the text is empty; the condition also keeps -1
        // from being used as an index into expected.
        QCOMPARE(d.tekst, selected >= 0 ? expected[selected] : QString());
        QCOMPARE(Is_Symulacja.load(), false);  // the search itself leaves the mode alone
    }

    void connectWithTheSimulatorReconnectsAndCancelKeepsTheLink()
    {
        makeForm(true);
        // Linked to the simulator as after the program's start.
        Is_Symulacja = true;
        // The flag was set first, because it steers this connect to the simulator. The test thus
        // begins with a live link that the page has to drop.
        QCOMPARE(SerwisPolaczeniePolaczButtonClick(), IOConnectOk);
        QVERIFY(Is_Polaczenie.load());
        openWindow();
        // Put in by the program's links, so it exists only after makeForm(true). Tests with
        // makeForm(false) create their own.
        auto* wskaznik = m_form->findChild<TLinkIndicator*>();
        QVERIFY(wskaznik);

        interfaceButton(TConnectionTab::Simulator).click();
        QVERIFY(w<QPushButton>("ConnectionConnectButton").isEnabled());
        w<QPushButton>("ConnectionConnectButton").click();

        // Disconnected and armed; the buttons wait for the start-up.
        QCOMPARE(m_disconnects, 1);
        QVERIFY(!Is_Polaczenie.load());
        // Exactly one pause of 500 is asked for during the connect. It is counted by value, so
        // pauses of other lengths do not disturb the check.
        QVERIFY(std::count(m_services.sleeps.begin(), m_services.sleeps.end(), 500) == 1);
        QVERIFY(wskaznik->PolaczenieTimer->isActive());
        QCOMPARE(w<QProgressBar>("ConnectionStatusProgressBar").value(), 0);
        QVERIFY(!w<QPushButton>("ConnectionConnectButton").isEnabled());
        QVERIFY(!w<QPushButton>("ApplyButton").isEnabled());
        QVERIFY(!w<QPushButton>("CancelButton").isEnabled());
        auto* serwis = m_form->pageOf<TServicePage>();
        QCOMPARE(serwis->CheckedRadio(), TLinkRadio::Symulator);

        // The reconnect and the start-up against the simulator report here.
        QTRY_VERIFY_WITH_TIMEOUT(w<QPushButton>("ApplyButton").isEnabled(), kTestWaitMs);
        QVERIFY(Is_Polaczenie.load());
        QVERIFY(LastLoadProgramThread());
        // The buttons can come back while the start-up thread is still finishing, so its end is
        // awaited before its result is read.
        QTRY_VERIFY_WITH_TIMEOUT(!LastLoadProgramThread()->running(), kTestWaitMs);
        QCOMPARE(LastLoadProgramThread()->wynik(), TStartupResult::SystemOk);
        // Still one: the reconnect itself does not disconnect a second time.
        QCOMPARE(m_disconnects, 1);
        QCOMPARE(w<QProgressBar>("ConnectionStatusProgressBar").value(), 100);
        QCOMPARE(w<QLineEdit>("ConnectionStatusEdit").text(), WyswietlString(QStringLiteral("InfoSysOk")));
        QVERIFY(w<QPushButton>("ConnectionConnectButton").isEnabled());
        QVERIFY(w<QPushButton>("CancelButton").isEnabled());
        // The connect mirrored the service page's radio: the simulator stays chosen.
        QCOMPARE(tab().ChosenInterface(), int(TConnectionTab::Simulator));
        QVERIFY(m_msg.asked.isEmpty());

        // Cancel closes without undoing the connect.
        w<QPushButton>("CancelButton").click();
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->result(), int(QDialog::Rejected));
        QVERIFY(Is_Polaczenie.load());
        // Besides the flag, the sending thread and the frame reader must still be there; a link
        // without them would be connected in name only.
        QVERIFY(WysylanieRamkaThread() != nullptr);
        QVERIFY(FrameReaderRunning());
    }

    void failedReconnectTakesTheChosenHeadAndStillGivesTheButtonsBack()
    {
        setLinkClock(&m_clock);  // the tries' pauses pass at once
        // Two heads, so that picking the second one proves the chosen line is used and not simply
        // the first.
        m_bus.opisy = {QStringLiteral("ZYL 000001"), QStringLiteral("ZYL 000002")};
        setHeadUsbBus(&m_bus);
        makeForm(true);
        openWindow();

        w<QPushButton>("ConnectionSearchButton").click();
        w<QListWidget>("ConnectionDeviceListListBox").setCurrentRow(1);
        w<QPushButton>("ConnectionConnectButton").click();
        QVERIFY(!w<QPushButton>("CancelButton").isEnabled());

        // The buttons were disabled by the connect. A failure has to give them back as well, or
        // the operator could not leave the window.
        QTRY_VERIFY_WITH_TIMEOUT(w<QPushButton>("CancelButton").isEnabled(), kTestWaitMs);
        // Three tries, all for the chosen head. They are counted from 0, so the last caption below
        // is "usb (2)".
        QCOMPARE(m_bus.otwierane, QStringList(3, QStringLiteral("ZYL 000002")));
        QVERIFY(!Is_Polaczenie.load());
        // One error for the whole connect, not one for each of the three tries.
        QCOMPARE(m_msg.asked.size(), 1);
        QCOMPARE(m_msg.asked[0].kind, TMsgKind::Error);
        QVERIFY(w<QPushButton>("ApplyButton").isEnabled());
        QVERIFY(w<QPushButton>("ConnectionConnectButton").isEnabled());
        // "usb (2)" is 7 characters long; taking the right end leaves out whatever intro caption
        // stands before it.
        QCOMPARE(w<QLineEdit>("ConnectionStatusEdit").text().right(7), QStringLiteral("usb (2)"));
        // Nothing more is armed.
        QVERIFY(!m_form->findChild<TLinkIndicator*>()->PolaczenieTimer->isActive());
    }

    void bluetoothConnectWarnsWhileTheRotaryDeviceIsLinked_data()
    {
        QTest::addColumn<int>("interfejs");
        QTest::addColumn<bool>("rotaryLinked");
        QTest::addColumn<bool>("warned");
        // The warning needs both conditions, Bluetooth chosen and the rotary device linked. The
        // other two rows take away one of them each.
        QTest::newRow("bluetooth, rotary linked") << int(TConnectionTab::Bluetooth) << true << true;
        QTest::newRow("bluetooth, rotary not linked") << int(TConnectionTab::Bluetooth) << false << false;
        QTest::newRow("usb, rotary linked") << int(TConnectionTab::Usb) << true << false;
    }

    void bluetoothConnectWarnsWhileTheRotaryDeviceIsLinked()
    {
        QFETCH(int, interfejs);
        QFETCH(bool, rotaryLinked);
        QFETCH(bool, warned);

        makeForm(false);
        installRotary();
        if (rotaryLinked)
            QVERIFY(rot().Connection().Connect(rotaryDevice(kRotary1)));
        // The reconnect timer of the main window, its tick recorded.
        auto* wskaznik = new TLinkIndicator(m_form.get());
        // The tick is replaced by a counter, so the timer's firing can be seen without a head
        // connect being tried.
        int ticks = 0;
        wskaznik->setConnectionTick([&ticks] { ++ticks; });
        openWindow();

        // -1 stands for "never asked". A 0 afterwards shows that the warning came before the
        // disconnect, a 1 would mean the link was already dropped.
        int disconnectsAtWarning = -1;
        m_msg.answer = [&](const TScriptedMessenger::Asked&) {
            disconnectsAtWarning = m_disconnects;
            return TMsgAnswer::Ok;
        };
        interfaceButton(TConnectionTab::TInterface(interfejs)).click();
        // Called directly, because the list is empty and the Connect button is disabled for these
        // interfaces; click() on a disabled button does nothing.
        tab().ConnectionConnectButtonClick();

        QCOMPARE(m_msg.asked.size(), warned ? 1 : 0);
        if (warned) {
            QCOMPARE(m_msg.asked[0].kind, TMsgKind::Warning);
            QCOMPARE(m_msg.asked[0].caption, QStringLiteral("Warning"));
            QCOMPARE(m_msg.asked[0].text, QStringLiteral("If Brisk is connected laser has to be connected via USB."));
            QCOMPARE(disconnectsAtWarning, 0);
        }
        // The connect goes on all the same.
        QCOMPARE(m_disconnects, 1);
        auto* serwis = m_form->pageOf<TServicePage>();
        QCOMPARE(serwis->CheckedRadio(),
                 interfejs == TConnectionTab::Bluetooth ? TLinkRadio::Bluetooth : TLinkRadio::USB);
        QVERIFY(wskaznik->PolaczenieTimer->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(ticks, 1, kTestWaitMs);
        // The counting tick starts nothing that would give the buttons back, so Apply stays
        // disabled.
        QVERIFY(!w<QPushButton>("ApplyButton").isEnabled());
        // The rotary device keeps its own link.
        QCOMPARE(rot().FConnected(), rotaryLinked);
    }

    // After a firmware upload the head comes back over USB even while the
    // page shows the rotary device's interface.
    void reconnectAfterAnUploadTakesTheHeadOverUsb()
    {
        makeForm(false);
        installRotary();
        auto* wskaznik = new TLinkIndicator(m_form.get());
        int ticks = 0;
        wskaznik->setConnectionTick([&ticks] { ++ticks; });
        openWindow();
        interfaceButton(TConnectionTab::Brisk).click();
        tab().ReconnectHead();

        // The tab itself switches from Brisk to Usb, so the page shows the interface that the
        // reconnect uses.
        QCOMPARE(tab().ChosenInterface(), int(TConnectionTab::Usb));
        QCOMPARE(m_disconnects, 1);
        auto* serwis = m_form->pageOf<TServicePage>();
        QCOMPARE(serwis->CheckedRadio(), TLinkRadio::USB);
        QTRY_COMPARE_WITH_TIMEOUT(ticks, 1, kTestWaitMs);
        QVERIFY(!rot().FConnected());
    }

    void briskConnectWarnsWhenTheHeadIsOnBluetoothThenConnectsTheDevice_data()
    {
        QTest::addColumn<bool>("headLinked");
        QTest::addColumn<int>("headLink");
        QTest::addColumn<bool>("warned");
        QTest::newRow("head on bluetooth") << true << int(_polacz_bt) << true;
        QTest::newRow("head on usb") << true << int(_polacz_usb) << false;
        QTest::newRow("no head") << false << int(_brak_polaczenia) << false;
    }

    void briskConnectWarnsWhenTheHeadIsOnBluetoothThenConnectsTheDevice()
    {
        QFETCH(bool, headLinked);
        QFETCH(int, headLink);
        QFETCH(bool, warned);

        makeForm(false);
        installRotary();
        openWindow();
        // Set after the window is open: the page comes up as unlinked, and the warning has to look
        // at the head's state at the time of the connect.
        m_globals->set(Is_Polaczenie, headLinked);
        // The old value has to be handed over before the store below overwrites it.
        m_globals->keep(Typ_Polaczenie);
        Typ_Polaczenie.store(TTyp_Polaczenie(headLink));
        // Same scheme as in the Bluetooth test, here with the wire's count of connects: 0 shows
        // that the warning came before the device was touched.
        int connectsAtWarning = -1;
        m_msg.answer = [&](const TScriptedMessenger::Asked&) {
            connectsAtWarning = m_wire->connects.load();
            return TMsgAnswer::Ok;
        };

        interfaceButton(TConnectionTab::Brisk).click();
        QVERIFY(!w<QPushButton>("ConnectionConnectButton").isEnabled());
        // Cleared just before the click, so the list holds the notes of this search alone.
        m_seen.clear();
        w<QPushButton>("ConnectionSearchButton").click();
        QCOMPARE(m_seen, (QStringList{"search", "Searching...", "marquee"}));
        QCOMPARE(listed(), (QStringList{kRotary1, kRotary2}));
        QCOMPARE(w<QListWidget>("ConnectionDeviceListListBox").currentRow(), 0);
        QCOMPARE(w<QLineEdit>("ConnectionStatusEdit").text(), QStringLiteral("Searching completed"));
        // A maximum of 100 means the bar has left the busy state it had during the search.
        QCOMPARE(w<QProgressBar>("ConnectionStatusProgressBar").maximum(), 100);
        QVERIFY(w<QPushButton>("ConnectionConnectButton").isEnabled());
        // Rotary lines are never a head for the head's connect.
        QCOMPARE(tab().WybraneUrzadzenie().indeks, -1);

        w<QListWidget>("ConnectionDeviceListListBox").setCurrentRow(1);
        m_seen.clear();
        w<QPushButton>("ConnectionConnectButton").click();

        QCOMPARE(m_msg.asked.size(), warned ? 1 : 0);
        if (warned) {
            QCOMPARE(m_msg.asked[0].kind, TMsgKind::Warning);
            QCOMPARE(m_msg.asked[0].text, QStringLiteral("If Brisk is connected laser has to be connected via USB."));
            QCOMPARE(connectsAtWarning, 0);
        }
        // Exactly one connect, for the line chosen in row 1, with the page already showing the
        // text and the busy bar when the layer is called.
        QCOMPARE(m_seen, (QStringList{"connect " + kRotary2, "Connection with system...", "marquee"}));
        QVERIFY(rot().FConnected());
        QCOMPARE(rot().Connection().SelectedDevice().Ffull_name, kRotary2);
        QCOMPARE(tab().rotaryView()->State(), TConfigConnectionState::_connected);
        QCOMPARE(w<QLineEdit>("ConnectionStatusEdit").text(), QStringLiteral("Connected"));
        QCOMPARE(w<QProgressBar>("ConnectionStatusProgressBar").maximum(), 100);
        QVERIFY(!w<QFrame>("BriskBatteryPanel").isHidden());
        // The head's link and the window's buttons are left alone.
        QCOMPARE(m_disconnects, 0);
        QVERIFY(w<QPushButton>("ApplyButton").isEnabled());
        QCOMPARE(Is_Polaczenie.load(), headLinked);
    }

    void rotaryViewStatesAndTheDeviceShownAgain()
    {
        makeForm(false);
        installRotary();
        openWindow();
        interfaceButton(TConnectionTab::Brisk).click();
        TNewConfigRotaryConnectionView* v = tab().rotaryView();
        QVERIFY(v);
        // The edit belongs to the page and not to the view, so this reference stays in use across
        // the page change below while v is fetched anew.
        auto& status = w<QLineEdit>("ConnectionStatusEdit");
        QCOMPARE(v->State(), TConfigConnectionState::_disconnected);
        QCOMPARE(status.text(), QStringLiteral("Disconnected"));

        // Connect without a line: the error.
        v->Connect();
        QCOMPARE(v->State(), TConfigConnectionState::_error);
        QCOMPARE(status.text(), QStringLiteral("Device is connected via USB or is not responding!"));
        // The error is found in the view; the layer is not asked at all.
        QCOMPARE(m_wire->connects.load(), 0);

        // A device that does not answer: the error again, bar back to normal.
        v->Search();
        // Set after the search, so a line is selected and this error comes from the device and not
        // from an empty selection.
        m_wire->connectFails = true;
        v->Connect();
        QCOMPARE(v->State(), TConfigConnectionState::_error);
        QCOMPARE(status.text(), QStringLiteral("Device is connected via USB or is not responding!"));
        QCOMPARE(w<QProgressBar>("ConnectionStatusProgressBar").maximum(), 100);
        QVERIFY(!rot().FConnected());
        QVERIFY(w<QFrame>("BriskBatteryPanel").isHidden());

        m_wire->connectFails = false;
        w<QListWidget>("ConnectionDeviceListListBox").setCurrentRow(1);
        v->Connect();
        QCOMPARE(status.text(), QStringLiteral("Connected"));
        QCOMPARE(v->DeviceId(), kRotary2);
        v->CheckConnection();
        QCOMPARE(v->State(), TConfigConnectionState::_connected);
        // Without a pause the Reconnect below does not hold up the test.
        rot().Connection().setReconnectPauseMs(0);
        v->Reconnect();
        QCOMPARE(v->State(), TConfigConnectionState::_connected);
        QVERIFY(rot().FConnected());

        // Off the page and back: the connected device is the only line.
        m_window->SetActivePage(TGeneralPage::Units);
        m_window->SetActivePage(TGeneralPage::Connection);
        // The view from before the page change is gone, so the old pointer must not be used.
        v = tab().rotaryView();
        QCOMPARE(v->State(), TConfigConnectionState::_connected);
        // The earlier search had found two devices. After the return nothing has been searched, so
        // just the connected one is listed.
        QCOMPARE(listed(), QStringList{kRotary2});
        QCOMPARE(w<QListWidget>("ConnectionDeviceListListBox").currentRow(), 0);
        QVERIFY(!w<QFrame>("BriskBatteryPanel").isHidden());

        // A new search selects the device connected last.
        v->Search();
        QCOMPARE(listed(), (QStringList{kRotary1, kRotary2}));
        // Row 1 is kRotary2, the device connected before; the default after a search without such
        // a device is row 0.
        QCOMPARE(w<QListWidget>("ConnectionDeviceListListBox").currentRow(), 1);

        v->Disconnect();
        QCOMPARE(v->State(), TConfigConnectionState::_disconnected);
        QCOMPARE(status.text(), QStringLiteral("Disconnected"));
        QVERIFY(!rot().FConnected());
        QVERIFY(w<QFrame>("BriskBatteryPanel").isHidden());
        // A check on a device that was disconnected on purpose must not bring the link back or
        // turn the state into an error.
        v->CheckConnection();
        QCOMPARE(v->State(), TConfigConnectionState::_disconnected);

        // A line the link does not know is not taken for the device chosen
        // before it.
        const int connects = m_wire->connects.load();
        w<QListWidget>("ConnectionDeviceListListBox").addItem(QStringLiteral("ROTARY 999999"));
        // Rows 0 and 1 hold the two devices found, so the added line is row 2.
        w<QListWidget>("ConnectionDeviceListListBox").setCurrentRow(2);
        v->Connect();
        QCOMPARE(v->State(), TConfigConnectionState::_error);
        QCOMPARE(m_wire->connects.load(), connects);
        QVERIFY(!rot().FConnected());

        // Back to a head interface: the rotary lines go.
        interfaceButton(TConnectionTab::Usb).click();
        QCOMPARE(w<QListWidget>("ConnectionDeviceListListBox").count(), 0);
        QVERIFY(!w<QPushButton>("ConnectionConnectButton").isEnabled());
    }

    void rotaryViewWithoutTheDevice()
    {
        makeForm(false);  // no accessories
        openWindow();
        interfaceButton(TConnectionTab::Brisk).click();
        TNewConfigRotaryConnectionView* v = tab().rotaryView();
        w<QPushButton>("ConnectionSearchButton").click();
        QCOMPARE(w<QListWidget>("ConnectionDeviceListListBox").count(), 0);
        // Without a device the search still ends in the completed state, with an empty list, and
        // the page does not stay in "searching".
        QCOMPARE(v->State(), TConfigConnectionState::_searching_completed);
        QVERIFY(!w<QPushButton>("ConnectionConnectButton").isEnabled());
        // A line is added by hand so that Connect gets past the missing selection and fails
        // because there is no device.
        w<QListWidget>("ConnectionDeviceListListBox").addItem(kRotary1);
        w<QListWidget>("ConnectionDeviceListListBox").setCurrentRow(0);
        v->Connect();
        QCOMPARE(v->State(), TConfigConnectionState::_error);
        v->Reconnect();
        QCOMPARE(v->State(), TConfigConnectionState::_error);
        v->CheckConnection();
        // The check replaces the error state with the disconnected one, since there is no link to
        // confirm.
        QCOMPARE(v->State(), TConfigConnectionState::_disconnected);
        // The timer runs whenever the page is on screen, so its handler must cope with a missing
        // device; it then shows 0 %.
        v->OnBatteryTimer();
        QCOMPARE(w<QLabel>("BriskBatteryLevelLabel").text(), QStringLiteral("0 %"));
    }

    // The rows sit on both sides of each limit: from 71 up picture 3, from 40 to 70 picture 2,
    // from 10 to 39 picture 1, below 10 picture 0.
    void batteryLevelAndPicture_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("picture");
        QTest::newRow("100") << 100 << 3;
        QTest::newRow("71") << 71 << 3;
        QTest::newRow("70") << 70 << 2;
        QTest::newRow("40") << 40 << 2;
        QTest::newRow("39") << 39 << 1;
        QTest::newRow("10") << 10 << 1;
        QTest::newRow("9") << 9 << 0;
        QTest::newRow("0") << 0 << 0;
    }

    void batteryLevelAndPicture()
    {
        QFETCH(int, level);
        QFETCH(int, picture);
        makeForm(false);
        installRotary();
        openWindow();
        TNewConfigRotaryConnectionView* v = tab().rotaryView();
        // From another picture, so that this one is loaded.
        rot().SetBatteryLevel(picture == 3 ? 0 : 100);
        v->OnBatteryTimer();
        rot().SetBatteryLevel(level);
        v->OnBatteryTimer();
        QCOMPARE(w<QLabel>("BriskBatteryLevelLabel").text(), QString::number(level) + QStringLiteral(" %"));
        QCOMPARE(v->BatteryImageIndex(), picture);
        auto& obraz = w<QLabel>("BriskBatteryImage");
        QCOMPARE(obraz.property("Obrazek").toString(), RotaryBatteryPicture(picture));
        // Guards the comparison below: if the picture were missing, both sides could be empty and
        // still match.
        QVERIFY(PictureExists(TPictureKind::PNG, RotaryBatteryPicture(picture)));
        // The expected image takes the same way through QPixmap as the shown one, so a conversion
        // of the pixel format cannot make equal pictures differ.
        QCOMPARE(obraz.pixmap().toImage(), QPixmap::fromImage(Obrazek(TPictureKind::PNG, RotaryBatteryPicture(picture))).toImage());

        // The timer keeps the label current.
        rot().SetBatteryLevel(level == 55 ? 56 : 55);
        QTRY_COMPARE_WITH_TIMEOUT(w<QLabel>("BriskBatteryLevelLabel").text(),
                                  QString::number(rot().BatteryLevel()) + QStringLiteral(" %"), kTestWaitMs);
    }

    void startupShellReachesTheOpenWindow()
    {
        makeForm(true);
        // The shell is driven directly, without a start-up thread, so each report can be checked
        // right after its call.
        TStartupShell shell(*m_form);
        // Without the window only the service page shows the progress.
        shell.WyswietlaniePostep(30);
        // Must also work while no configuration window is open, as at the program's normal start.
        shell.ConfigureAfterStart();
        auto* serwis = m_form->page(TPage::Service);
        QCOMPARE(child<QProgressBar>(*serwis, "SerwisPolaczenieProgressBar").value(), 30);

        openWindow();
        // Puts the buttons into the state a running connect leaves them in, so that the final
        // ConfigureAfterStart() has something to give back.
        m_window->setApplyCancelEnabled(false);
        w<QPushButton>("ConnectionConnectButton").setEnabled(false);
        // With the window open the same report goes to two bars, the service page's and the
        // connection page's.
        shell.WyswietlaniePostep(75);
        QCOMPARE(child<QProgressBar>(*serwis, "SerwisPolaczenieProgressBar").value(), 75);
        QCOMPARE(w<QProgressBar>("ConnectionStatusProgressBar").value(), 75);
        shell.WyswietlanieNapisWstep(QStringLiteral("Reading"));
        QCOMPARE(w<QLineEdit>("ConnectionStatusEdit").text(), QStringLiteral("Reading"));
        shell.ConfigureAfterStart();
        QVERIFY(w<QPushButton>("ConnectionConnectButton").isEnabled());
        QVERIFY(w<QPushButton>("ApplyButton").isEnabled());
        QVERIFY(w<QPushButton>("CancelButton").isEnabled());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestConfigConnection)
#include "test_configconnection.moc"
