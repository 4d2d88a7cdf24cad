// The Rotary tab's reference table and calibration sheets, driven through
// their widgets the way the technician does, over an in-memory table port.

#include "core/numberformat.h"
#include "app/mainform.h"
#include "app/pages/positioning/positioningcontroller.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/service/servicecontroller.h"
#include "app/pages/service/servicepage.h"
#include "core/settings.h"
#include "tests/support/mainform_hooks.h"
#include "app/pages/service/rotaryreftable.h"
#include "link/clock.h"
#include "link/reftable/oldrotary.h"
#include "platform/chart/chart.h"
#include "tests/support/waits.h"
#include "ui/controls/realspinedit.h"
#include "tests/support/stopnotingclock.h"
#include "tests/support/widgetlookup.h"
#include "tests/support/globalstate.h"
#include "core/global.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <atomic>
#include <deque>
#include <mutex>

using namespace zyl;
using testsupport::child;

namespace {

// The table's side of the port: what the program wrote, what it reads, and
// a failure to inject.
struct Wire {
    // Guards written and incoming, which the port and the test body both touch. The atomics below
    // are read and set without it.
    std::mutex mx;
    QByteArray written;
    std::deque<std::uint8_t> incoming;
    // While true, both read() and write() return -1, though isOpen() still reports the port as
    // open. That is how a link breaks here without being closed.
    std::atomic<bool> failed{false};
    std::atomic<bool> opens{true};
    // Counts port listings. It goes up before onList runs, so a search nested in another one would
    // show as 2.
    std::atomic<int> lists{0};

    // Returns a copy made under the lock, so a caller compares a snapshot that a later write
    // cannot change.
    QByteArray writtenSoFar()
    {
        std::lock_guard lk(mx);
        return written;
    }
    void clearWritten()
    {
        std::lock_guard lk(mx);
        written.clear();
    }
    // Adds to the end of the queue, so replies are read in the order they were given. One reply
    // may be split over several reads.
    void answer(const QByteArray& b)
    {
        std::lock_guard lk(mx);
        incoming.insert(incoming.end(), b.begin(), b.end());
    }
};

// Every port made in one test works on the same Wire, so bytes and the failure switch carry over
// when the program closes one port and opens another.
class WirePort final : public IByteTransport {
public:
    explicit WirePort(std::shared_ptr<Wire> w) : m_w(std::move(w)) {}
    // Stores the outcome as well as returning it, so a refused open leaves isOpen() false.
    bool open() override { return m_open = m_w->opens.load(); }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    int64_t write(const uint8_t* d, int64_t n) override
    {
        if (m_w->failed)
            return -1;
        std::lock_guard lk(m_w->mx);
        // Appends without marking where one write ends and the next begins. Two commands sent in
        // turn therefore read as one string, such as "A71\rH\r".
        m_w->written.append(reinterpret_cast<const char*>(d), int(n));
        return n;
    }
    int64_t bytesAvailable() override
    {
        std::lock_guard lk(m_w->mx);
        return int64_t(m_w->incoming.size());
    }
    // Does not wait for data: an empty queue gives 0, which means idle, while -1 is kept for a
    // failed link. At most maxLen bytes are taken and the rest stay queued.
    int64_t read(uint8_t* buf, int64_t maxLen) override
    {
        if (m_w->failed)
            return -1;
        std::lock_guard lk(m_w->mx);
        int64_t n = 0;
        while (n < maxLen && !m_w->incoming.empty()) {
            buf[n++] = m_w->incoming.front();
            m_w->incoming.pop_front();
        }
        return n;
    }
    // Reports success but drops nothing, so a reply queued with answer() survives a purge.
    bool purge(bool, bool) override { return true; }

private:
    std::shared_ptr<Wire> m_w;
    bool m_open = false;
};

// A table that reaches every step at once, for a run in virtual time.
class InstantTable final : public IReferenceTable {
public:
    bool GoToHomePosition() override { return SetRotaryPosition(0); }
    bool SetRotaryPosition(int step) override
    {
        // The remainder is taken twice because C++ keeps the sign of a negative number: -1 % 72 is
        // -1, adding 72 gives 71, and 71 stays 71. Step 72 becomes 0.
        pos = ((step % 72) + 72) % 72;
        return true;
    }
    int GetActualRotaryPosition() const override { return pos.load(); }
    bool isConnected() const override { return true; }
    // Atomic because the calibration run sets it on its own thread, while test code may read it
    // from another.
    std::atomic<int> pos{0};
};

} // namespace

// Each test calls build() for a fresh wire, table and pair of sheets, then finds widgets by object
// name and clicks them. What the table receives is read from wire, and what the technician sees is
// read from the labels.
class TestRotaryRefTable : public QObject {
    Q_OBJECT

    std::shared_ptr<Wire> wire;
    // Read anew at each search, so a test changes what the next search finds by changing this
    // list.
    QStringList ports;
    std::shared_ptr<TOldRotary> table;
    std::unique_ptr<QTabWidget> notebook;
    // Set again by each build() and not deleted here. Use it while notebook is alive.
    TReferenceTableController* controller = nullptr;
    std::function<void()> onList;  // runs inside the port search

    // Takes the hooks a test cares about and fills in the rest. The table hook is overwritten
    // whatever the caller passed, while baseSensors gets an empty function only if it was left
    // unset. The Wire is new each time, so switches on it must be set after this call.
    void build(TReferenceTableHooks hooks = {})
    {
        wire = std::make_shared<Wire>();
        TReferenceTableLinks links;
        links.listPorts = [this] {
            ++wire->lists;
            if (onList)
                onList();
            return ports;
        };
        // Holds its own reference to the Wire, so a port made later still reaches the bytes the
        // test looks at.
        links.makePort = [w = wire](const QString&) { return std::make_unique<WirePort>(w); };
        table = std::make_shared<TOldRotary>(links);
        hooks.table = [t = table] { return t; };
        if (!hooks.baseSensors)
            hooks.baseSensors = [](bool) {};
        notebook = std::make_unique<QTabWidget>();
        controller = BuildRotaryReferenceSheets(notebook.get(), std::move(hooks));
    }
    QString status() { return child<QLabel>(*notebook, "CalibratorStatusLabel").text(); }
    QPushButton& btn(const char* name) { return child<QPushButton>(*notebook, name); }
    QListWidget& list() { return child<QListWidget>(*notebook, "CalibratorDeviceListListBox"); }

private Q_SLOTS:
    // Runs before each test and each data row. Clearing onList matters because the one test object
    // is used for all of them, and a leftover function would run inside the next test's searches.
    void init() { ports = {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1")}; onList = {}; }
    void cleanup()
    {
        notebook.reset();
        table.reset();
    }

    void searchFillsTheListOnce()
    {
        build();
        QCOMPARE(notebook->count(), 2);
        QVERIFY(!btn("CalibratorConnectButton").isEnabled());
        // A second search while one runs (a click handled meanwhile) does nothing.
        onList = [this] { btn("CalibratorSearchButton").click(); };
        btn("CalibratorSearchButton").click();
        // Had the nested click started a search of its own, the count would be 2.
        QCOMPARE(wire->lists.load(), 1);
        QCOMPARE(status(), QStringLiteral("Search completed"));
        QCOMPARE(list().count(), 2);
        QCOMPARE(list().currentRow(), 0);
        QVERIFY(btn("CalibratorConnectButton").isEnabled());

        onList = {};
        // An empty result must clear the two old entries, not leave them beside the new outcome.
        ports.clear();
        btn("CalibratorSearchButton").click();
        QCOMPARE(list().count(), 0);
        QVERIFY(!btn("CalibratorConnectButton").isEnabled());
        // click() does nothing on a disabled button, so it is enabled by force to reach the
        // handler's own check for a missing selection.
        btn("CalibratorConnectButton").setEnabled(true);
        btn("CalibratorConnectButton").click();
        QCOMPARE(status(), QStringLiteral("Select device"));
    }

    void connectSendsHomeAndDisconnectNeedsANewSearch()
    {
        build();
        btn("CalibratorSearchButton").click();
        // Picks the second device, because row 0 is selected by the search itself and would not
        // show that the choice is respected.
        list().setCurrentRow(1);
        btn("CalibratorConnectButton").click();
        QCOMPARE(status(), QStringLiteral("Connected"));
        QCOMPARE(table->SelectedDevice(), QStringLiteral("/dev/ttyUSB1"));
        QVERIFY(!btn("CalibratorConnectButton").isEnabled());
        QVERIFY(btn("CalibratorDisconnectButton").isEnabled());
        // Connecting sends the table home without a further click. The bytes may arrive after the
        // click has returned, hence the polling.
        QTRY_COMPARE_WITH_TIMEOUT(wire->writtenSoFar(), QByteArray("H\r"), kTestWaitMs);
        wire->clearWritten();

        // One step back from home wraps round: -1 + 72 = 71, so the command expected below is A71.
        child<TRealSpinEdit>(*notebook, "OldRotaryRealSpinEdit").SetValue(-1);
        btn("OldRotaryRotateButton").click();
        btn("OldRotaryGoHomeButton").click();
        // Both commands must go out, in the order of the clicks, with neither replacing the other.
        QTRY_COMPARE_WITH_TIMEOUT(wire->writtenSoFar(), QByteArray("A71\rH\r"), kTestWaitMs);

        // The table's reply reaches the position read-out.
        wire->answer("01017\r\n");
        // The five digits 01017 must show as 17, without the leading part.
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(*notebook, "OldRotaryPositionLabel").text(), QStringLiteral("17"), kTestWaitMs);

        btn("CalibratorDisconnectButton").click();
        QCOMPARE(status(), QStringLiteral("Disconnected"));
        // Disconnecting also empties the list, so a device has to be searched for again before the
        // next connection.
        QCOMPARE(list().count(), 0);
        QVERIFY(!btn("CalibratorDisconnectButton").isEnabled());
        QVERIFY(!table->isConnected());
        // Calls the handler directly, so the outcome does not hang on whether the button is
        // enabled. With the list empty there is no device to connect to.
        controller->CalibratorConnectButtonClick(0);
        QCOMPARE(status(), QStringLiteral("Select device"));
    }

    void refusedPortIsAConnectionError()
    {
        build();
        // Set after build(), which makes a new Wire with opens back at true.
        wire->opens = false;
        btn("CalibratorSearchButton").click();
        btn("CalibratorConnectButton").click();
        QCOMPARE(status(), QStringLiteral("Connection error"));
        QVERIFY(btn("CalibratorConnectButton").isEnabled());
        QVERIFY(!btn("CalibratorDisconnectButton").isEnabled());
        // Not linked: no reader runs and no command can be posted, so the
        // line stays as it is now.
        QVERIFY(!table->isConnected());
        // Without a link the command is refused with false and not kept for a later connection to
        // send.
        QVERIFY(!table->PostHome());
        QVERIFY(wire->writtenSoFar().isEmpty());
    }

    void lostLinkShowsAndConnectsAgain()
    {
        build();
        btn("CalibratorSearchButton").click();
        btn("CalibratorConnectButton").click();
        QCOMPARE(status(), QStringLiteral("Connected"));
        // From here on reads and writes fail. No button is pressed: the program has to notice the
        // loss by itself.
        wire->failed = true;
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Link lost"), kTestWaitMs);
        QVERIFY(btn("CalibratorConnectButton").isEnabled());
        wire->failed = false;
        // No new search comes first. Unlike a disconnect, a lost link leaves the device selected,
        // so Connect works straight away.
        btn("CalibratorConnectButton").click();
        QCOMPARE(status(), QStringLiteral("Connected"));
        QVERIFY(table->isConnected());
        wire->answer("01009\r\n");
        // The status text alone would not show that replies are read again after the second
        // connection, so a position is sent through it.
        QTRY_COMPARE_WITH_TIMEOUT(table->GetActualRotaryPosition(), 9, kTestWaitMs);
    }

    // A whole run in virtual time: the timer's pass fills the table and the
    // chart with every series.
    void calibrationFillsChartAndTable()
    {
        QTemporaryDir dir;
        auto fakeTable = std::make_shared<InstantTable>();
        // The run gets the address of this local clock, so it has to be over before the function
        // returns. Its waits pass in virtual time, and the 7000 set below costs no real waiting.
        TFakeClock clock{1000};
        std::atomic<int> sensorsOff{0};
        TReferenceTableHooks hooks;
        // Keeps a balance: off adds 1 and on takes 1 away. One start gives 1 and the matching stop
        // brings it back to 0, so a missing or doubled call shows.
        hooks.baseSensors = [&](bool on) { sensorsOff += on ? -1 : 1; };
        hooks.calibrationEnv = [&] {
            TCalibrationEnv env;
            env.table = fakeTable;
            env.clock = &clock;
            env.folder = dir.path();
            env.deviceConnected = [] { return true; };
            env.requestAbsolutePosition = [] {};
            env.absolutePosition = [&] { return 9000.0 + fakeTable->pos * 18000.0; };
            // Lies 2.5 above an exact 18000 per step: at step 40 it is 720002.5 against 720000.
            // The 2.50 checked in the grid comes from this constant difference.
            env.measuredAngle = [&]() -> std::optional<double> { return fakeTable->pos * 18000.0 + 2.5; };
            env.zeroReading = [] {};
            return env;
        };
        build(std::move(hooks));
        // Must be set before Start is clicked, since the run is expected to take its wait from the
        // sheet.
        child<TRealSpinEdit>(*notebook, "BriskWaitTimeBeforePointCaptureRealSpinEdit").SetValue(7000);
        btn("StartCalibrationNewRotaryButton").click();
        QVERIFY(controller->statusTimerActive());
        QCOMPARE(sensorsOff.load(), 1);
        QVERIFY(controller->calibration());
        // Waits for the run to finish, and the timer's handler is then called by hand. The sheet
        // is thus filled from a complete run, whatever the real timer does.
        controller->calibration()->join();
        controller->NewRotaryCalibrationStatusTimerTimer();
        QCOMPARE(child<QLabel>(*notebook, "RotaryCalibrationStateLabel").text(), QStringLiteral("success"));
        // The wait set on the sheet, not the default.
        QCOMPARE(controller->calibration()->WaitTimeBeforeCaptureTimeout(), 7000);
        auto& grid = child<QTableWidget>(*notebook, "RotaryCalibrationStringGrid");
        QCOMPARE(grid.rowCount(), 72);
        // One row for each of the 72 steps, with the angle in column 0: 360 / 72 = 5 degrees a
        // step, so row 71 reads 355.
        QCOMPARE(grid.item(71, 0)->text(), QStringLiteral("355"));
        QCOMPARE(grid.item(40, 16)->text(), QStringLiteral("2.50"));
        {
            // The table writes in the program's decimal separator.
            testsupport::TGlobalState separator;
            // Has to come before the separator is changed, so that the old one is what gets kept.
            separator.keepThrough(decimalSeparator, setDecimalSeparator);
            setDecimalSeparator(u',');
            // A further pass writes the cells again even though the run is over, which turns 2.50
            // into 2,50.
            controller->NewRotaryCalibrationStatusTimerTimer();
            QCOMPARE(grid.item(40, 16)->text(), QStringLiteral("2,50"));
        }
        auto& chart = child<TChart>(*notebook, "RotaryCalibrationChart");
        QCOMPARE(chart.seriesList().size(), 16);
        // Two timer passes have run by now. A count of 72 and not 144 shows that a pass does not
        // add the same points twice.
        for (TChartSeries* s : chart.seriesList())
            QCOMPARE(static_cast<TLineSeries*>(s)->count(), 72);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("calibration_final.cal"))));

        // The run has already ended, yet Stop still has work to do: it halts the status timer,
        // switches the sensors back on and lets go of the calibration.
        btn("StopCalibrationNewRotaryButton").click();
        QVERIFY(!controller->statusTimerActive());
        QCOMPARE(sensorsOff.load(), 0);
        QVERIFY(!controller->calibration());
        // A new run starts with an empty table.
        controller->calibrationCleared();
        // A cleared cell may have no item or an item without text, and both count as empty.
        QVERIFY(grid.item(40, 16) == nullptr || grid.item(40, 16)->text().isEmpty());
    }

    // "link rotary": while the link is made the button is off, the sheet says
    // so and the program is set for an angular run; afterwards the sheet says
    // whether the device is linked and the button is back.
    void linkNewRotarySaysWhetherTheDeviceLinked_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("after");
        QTest::newRow("linked") << true << "Start calibration";
        QTest::newRow("not linked") << false << "error - wrong paramteres";
    }

    void linkNewRotarySaysWhetherTheDeviceLinked()
    {
        QFETCH(bool, linked);
        QFETCH(QString, after);
        testsupport::TGlobalState globals;
        // Starts from a linear, non-rotary state, so the angular values seen during the link can
        // come only from the click.
        globals.set(Typ_Pomiar, _dystans);
        globals.set(Is_Rotary_Pomiar, false);
        // The starting values are the opposite of what is expected, so a hook that is not called
        // cannot pass the checks.
        struct {
            int calls = 0;
            QString status;
            bool buttonEnabled = true;
            TTyp_Pomiar typ = _dystans;
            bool rotary = false;
        } during;
        TReferenceTableHooks hooks;
        // Runs inside the click, which makes the passing state of the sheet visible. It uses the
        // notebook that build() makes further down, which works because nothing calls it before
        // then.
        hooks.linkRotary = [&] {
            ++during.calls;
            during.status = status();
            during.buttonEnabled = btn("LinkNewRotaryButton").isEnabled();
            during.typ = Typ_Pomiar.load();
            during.rotary = Is_Rotary_Pomiar.load();
        };
        hooks.rotaryLinked = [linked] { return linked; };
        build(std::move(hooks));
        QVERIFY(btn("LinkNewRotaryButton").isEnabled());
        btn("LinkNewRotaryButton").click();
        QCOMPARE(during.calls, 1);
        QCOMPARE(during.status, QStringLiteral("preparing rotary link"));
        QVERIFY(!during.buttonEnabled);
        QCOMPARE(during.typ, _kat);
        QVERIFY(during.rotary);
        QCOMPARE(status(), after);
        QVERIFY(btn("LinkNewRotaryButton").isEnabled());
        // Again: the button is not left locked by the first link.
        btn("LinkNewRotaryButton").click();
        // A button left disabled would ignore the click and the count would stay at 1.
        QCOMPARE(during.calls, 2);
    }

    // The angle measurement a rotary function takes lasts while the service
    // page is on screen: the page left, the program measures as before (a
    // linear positioning test stays linear, a rotary one rotary).
    void angleMeasurementEndsWithTheServicePage_data()
    {
        QTest::addColumn<int>("way");  // 0 the menu, 1 Back to the page before
        QTest::addColumn<bool>("rotaryBefore");
        QTest::newRow("menu") << 0 << false;
        QTest::newRow("back to linear positioning") << 1 << false;
        QTest::newRow("back to rotary positioning") << 1 << true;
    }

    void angleMeasurementEndsWithTheServicePage()
    {
        QFETCH(int, way);
        QFETCH(bool, rotaryBefore);
        testsupport::TGlobalState globals;
        // Kept before the form exists, so that what the form and its pages change in the settings
        // comes after the copy.
        globals.keep(ProgramSettings());
        globals.set(Typ_Pomiar, _dystans);
        globals.set(Is_Rotary_Pomiar, false);
        globals.set(Is_System, false);
        // Declared after globals, so the form is destroyed first and globals outlives it.
        TMainForm form(testsupport::quietHooks());
        QCOMPARE(MainForm, &form);
        auto* poz = form.pageOf<TPositioningPage>();
        QVERIFY(poz);
        TPositioningPageHooks ph;
        // The checks answer yes and the actions do nothing, so opening the positioning page waits
        // for no device and no operator.
        ph.signalOn = [] { return true; };
        ph.signalAccept = [] { return true; };
        ph.weatherOn = [] { return true; };
        ph.weatherReset = [] {};
        ph.weatherFinish = [] {};
        ph.zeroing = [] {};
        ph.czekaj = [](int) {};
        ph.showMetafile = [](QLabel*, const QString&) {};
        poz->setHooks(ph);
        if (rotaryBefore)
            poz->controller().RotaryBitBtnClick();
        else
            form.ChangeMeasurementPage(TPage::Positioning);
        // Read once the positioning page is open, because this is the measurement type that
        // leaving the service page has to bring back.
        const TTyp_Pomiar typ = Typ_Pomiar.load();
        // Names the page that the Back button is expected to return to.
        form.Panel_Przed_Serwis = TPage::Positioning;
        form.ChangeMeasurementPage(TPage::Service);

        TReferenceTableHooks hooks;
        hooks.linkRotary = [] {};
        hooks.rotaryLinked = [] { return true; };
        build(std::move(hooks));
        btn("LinkNewRotaryButton").click();
        // Confirms that the link really switched to an angle measurement. Without that, the linear
        // cases would pass with nothing to undo.
        QVERIFY(Is_Rotary_Pomiar.load());
        QCOMPARE(Typ_Pomiar.load(), _kat);

        if (way == 0)
            form.ChangeMeasurementPage(TPage::Menu);
        else
            form.pageOf<TServicePage>()->controller().SerwisWrocButtonClick();
        // True in one row of the three: Back to a rotary test. The menu row and the linear row
        // both expect false.
        QCOMPARE(Is_Rotary_Pomiar.load(), rotaryBefore && way == 1);
        QCOMPARE(Typ_Pomiar.load(), typ);
        if (way == 1) {
            QCOMPARE(activePageMeasurementIndex.load(), TPage::Positioning);
            // Checks the page as well as the flags: its file kind must again be the one for rotary
            // (dt11) or linear (dt2) positioning.
            QCOMPARE(QString::fromLatin1(form.activePage()->FileKind()->FileExtension),
                     rotaryBefore ? QStringLiteral("dt11") : QStringLiteral("dt2"));
        }
    }

    // Stop ends a run that waits between points at once, and the values so
    // far stay on screen.
    void stopEndsARunningCalibration()
    {
        auto fakeTable = std::make_shared<InstantTable>();
        TReferenceTableHooks hooks;
        QTemporaryDir dir;
        // The real clock, noting what the run still sleeps once Stop is pressed.
        testsupport::TStopNotingClock zegar;
        hooks.calibrationEnv = [&] {
            TCalibrationEnv env;
            env.clock = &zegar;
            env.table = fakeTable;
            env.folder = dir.path();
            env.deviceConnected = [] { return true; };
            env.requestAbsolutePosition = [] {};
            env.absolutePosition = [] { return 0.0; };
            env.measuredAngle = []() -> std::optional<double> { return 0.0; };
            env.zeroReading = [] {};
            return env;
        };
        build(std::move(hooks));
        btn("StartCalibrationNewRotaryButton").click();
        // The run must still be under way here, or Stop would have nothing to interrupt.
        QVERIFY(controller->calibration()->running());
        // Set before the click, so that sleeps begun during the stop are counted too.
        zegar.stopping = true;
        btn("StopCalibrationNewRotaryButton").click();
        // Woken within the pause slice it was in, it slept no more.
        QVERIFY2(zegar.afterStop.load() <= 100, "Stop waited for the run's pauses");
        QVERIFY(!controller->calibration());
        // Any text will do. The check is that Stop does not blank the state label.
        QCOMPARE(child<QLabel>(*notebook, "RotaryCalibrationStateLabel").text().isEmpty(), false);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestRotaryRefTable)
#include "test_rotaryreftable.moc"
