// The firmware page driven as an operator does: a file chosen and recognised
// by its suffix and first byte, a missing or damaged file refused before the
// head is touched, whole uploads against a scripted boot loader in virtual
// time, the ends that must not reconnect the head, and a window that cannot
// close while an upload runs.

#include "app/config/configwindow.h"
#include "app/config/firmwaretab.h"
#include "app/mainform.h"
#include "core/global.h"
#include "core/messenger.h"
#include "link/clock.h"
#include "link/firmwareupdate.h"
#include "tests/support/fakecaptureservices.h"
#include "tests/support/firmwarebootloader.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using namespace zyl;
using testsupport::child;
using testsupport::tek;
using testsupport::TPortProxy;
using testsupport::TScriptedBootLoader;

namespace {

// A main window whose head link only counts, and the configuration window
// over it with the firmware page's engine on a virtual clock and a scripted
// boot loader.
struct TFirmwareRig {
    // Without an argument the loader runs on the rig's own clock, so waits on the device side also
    // move the engine's time. Passing another clock separates the two, which is how a test keeps
    // the engine's time limit from arriving. Reading clock in this initializer relies on clock
    // being declared before loader.
    explicit TFirmwareRig(TFakeClock* loaderClock = nullptr)
        : loader(loaderClock ? *loaderClock : clock)
    {
        // The quiet hooks are the base, and the one for disconnecting the head is replaced by a
        // counter, so a test can tell whether and how often an upload took the head away.
        TMainFormHooks mh = testsupport::quietHooks();
        mh.disconnectHead = [this] { ++disconnects; };
        form = std::make_unique<TMainForm>(mh);
        TConfigHooks ch;
        ch.services = &services;
        ch.clock = &clock;
        // Stands in for the file dialog: it notes the filter it was offered and answers with
        // nextFile at once. An empty nextFile plays the operator cancelling.
        ch.openFile = [this](const QString&, const QString& filter) {
            filters.push_back(filter);
            return nextFile;
        };
        window = new TMainConfigForm(*form, ch);
        // Each upload asks for a new port, yet all the proxies lead to the one loader, so its
        // record of writes and closes adds up over repeated uploads. The disconnect count is
        // copied at this moment to prove the order: 1 means the head was released before the
        // device was asked for.
        tab().setPortFactory([this]() -> std::unique_ptr<IFirmwarePort> {
            disconnectsWhenPortMade = disconnects.load();
            ++portsMade;
            return std::make_unique<TPortProxy>(loader);
        });
        tab().setReconnectHead([this] { ++reconnects; });
    }
    // This body runs before the members are destroyed, so the window goes while the form,
    // services, clock and loader it uses still exist. If a test has already deleted the window,
    // the QPointer is null and the delete does nothing.
    ~TFirmwareRig() { delete window.data(); }

    TFirmwareUpdateTab& tab() const { return window->firmwareUpdateTab(); }
    template <class T>
    T& w(const char* name) const { return child<T>(*window, name); }

    // Sets the answer before the click, because the click asks the openFile hook for it. An empty
    // path therefore acts as a cancelled dialog.
    void choose(const QString& path)
    {
        nextFile = path;
        w<QPushButton>("FirmwareUpdateOpenButton").click();
    }
    // Start, then the event loop until the window is enabled again.
    bool runToEnd()
    {
        // Both conditions are needed: the controls coming back and the tab no longer running. The
        // result tells only that the upload ended within kTestWaitMs, not that it succeeded, so
        // callers check the status themselves.
        w<QPushButton>("FirmwareUpdateStartButton").click();
        return QTest::qWaitFor([this] { return w<QPushButton>("ApplyButton").isEnabled() && !tab().Running(); },
                               kTestWaitMs);
    }
    QString status() const { return w<QLabel>("FirmwareUpdateStatusEdit").text(); }
    // Start is left out of this check because its state also depends on the chosen file. Tests
    // that care about it look at it separately.
    bool windowEnabled() const
    {
        return w<QPushButton>("ApplyButton").isEnabled() && w<QPushButton>("CancelButton").isEnabled()
               && w<QListWidget>("AdvancedListBox").isEnabled()
               && w<QPushButton>("FirmwareUpdateOpenButton").isEnabled();
    }

    // Has to stay above loader, whose initializer may take it. The start value of 1000 is what the
    // whole-upload test compares against to see that virtual time has moved.
    TFakeClock clock{1000};
    TScriptedBootLoader loader;
    testsupport::TRecordingCaptureServices services;
    std::unique_ptr<TMainForm> form;
    // A guarded pointer, because one test deletes the window itself and then checks that this has
    // become null.
    QPointer<TMainConfigForm> window;
    QString nextFile;
    QStringList filters;
    std::atomic<int> disconnects{0};
    // Starts at -1 so that a port that was not made can be told from one made with no disconnect
    // before it, which would store 0.
    std::atomic<int> disconnectsWhenPortMade{-1};
    std::atomic<int> portsMade{0};
    // A plain int beside the atomic counters: the reconnect callback has to run on the same thread
    // as the test that reads it.
    int reconnects = 0;
};

} // namespace

class TestConfigFirmware : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Shared by all tests and installed through its address, so init() has to empty its record
    // before each row and cleanupTestCase() has to withdraw it before this object dies.
    TScriptedMessenger m_msg;

    // Writes the lines with CR LF endings into the shared temporary folder, replacing a file of
    // the same name. It returns an empty path if the file cannot be opened, which choose() would
    // treat as a cancelled dialog.
    QString writeFile(const QString& name, const std::vector<std::string>& lines)
    {
        const QString path = m_dir.filePath(name);
        // A name may contain a folder, as "fw.x03/notes.txt" does, and opening the file would fail
        // if that folder were not there yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        for (const std::string& l : lines)
            f.write(QByteArray::fromStdString(l + "\r\n"));
        return path;
    }
    // Builds the given number of data records and one closing record, so the list is one longer
    // than the argument. Addresses step by 8: two records lie at 0x100 and 0x108. The first byte
    // of each is its index, which makes the records differ.
    std::vector<std::string> dspRecords(int records)
    {
        std::vector<std::string> recs;
        for (int i = 0; i < records; ++i)
            recs.push_back(tek('6', 0x100u + unsigned(i) * 8, {std::uint8_t(i), 0x11, 0x22, 0x33}));
        recs.push_back(tek('8', 0, {}));
        return recs;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(testsupport::useShippedEnglish());
        setMessenger(&m_msg);
    }
    void init()
    {
        Is_Symulacja = false;
        m_msg.asked.clear();
    }
    // The flag is global, and a failed check leaves the test function early. Clearing it here
    // keeps simulation from leaking into whatever runs next.
    void cleanup() { Is_Symulacja = false; }
    void cleanupTestCase() { setMessenger(nullptr); }

    void theKindComesFromTheSuffixAndTheFirstByte_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        // The status line's reason when refused: the text and its argument.
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("reasonArg");
        // Marks the rows where the file is accepted, for which the status line must be empty.
        const int none = -1;
        const int start = int(TFirmwareText::NotFirmwareStart);
        QTest::newRow("x03 DSP") << "head.x03" << "%" << "Program DSP 3D" << true << none << QString();
        QTest::newRow("x00 DSP") << "head.x00" << "%" << "Program DSP" << true << none << QString();
        QTest::newRow("AVR") << "avr.hex" << ":" << "Program AVR" << true << none << QString();
        QTest::newRow("FPGA") << "fpga.mcs" << ":" << "Program FPGA" << true << none << QString();
        QTest::newRow("ZigBee") << "radio.zig" << ":" << "Program ZigBee" << true << none << QString();
        // For a wrong start the last column is the character the suffix calls for, not the one
        // found: a .hex file beginning with "%" is told that ":" was expected.
        QTest::newRow("hex starting with %") << "avr2.hex" << "%" << "Program" << false << start << ":";
        QTest::newRow("x03 starting with :") << "bad.x03" << ":" << "Program" << false << start << "%";
        QTest::newRow("suffix only in the folder")
            << "fw.x03/notes.txt" << "%" << "Program" << false << int(TFirmwareText::NotFirmwareName) << QString();
        QTest::newRow("a folder named as firmware")
            << "folder.x03" << "" << "Program" << false << int(TFirmwareText::FileUnreadable) << QString();
    }
    void theKindComesFromTheSuffixAndTheFirstByte()
    {
        QFETCH(QString, name);
        QFETCH(QString, firstLine);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        QFETCH(int, reason);
        QFETCH(QString, reasonArg);
        QString path;
        // An empty first line marks the row whose path is a folder. Its suffix is a firmware one,
        // so the refusal has to come from failing to read it.
        if (firstLine.isEmpty()) {
            path = m_dir.filePath(name);
            QVERIFY(QDir().mkpath(path));
        } else {
            // A line such as "%0000" is no complete record, yet the accepted rows enable Start
            // with it. Choosing a file looks no further than the first byte; the records are
            // examined when Start is pressed.
            path = writeFile(name, {firstLine.toStdString() + "0000"});
        }
        TFirmwareRig rig;
        // A reason an earlier refused file left on the status line goes
        // when the next file is chosen.
        rig.choose(writeFile(QStringLiteral("earlier.txt"), {"%0000"}));
        QCOMPARE(rig.status(), FirmwareTextString(TFirmwareText::NotFirmwareName));
        // The earlier choice has already recorded a filter. Without this the list would hold two
        // entries and the comparison below would fail.
        rig.filters.clear();
        auto& start = rig.w<QPushButton>("FirmwareUpdateStartButton");
        QVERIFY(!start.isEnabled());
        QCOMPARE(start.text(), QStringLiteral("Program"));

        rig.choose(path);
        QCOMPARE(rig.filters,
                 QStringList{QStringLiteral("DSP files (*.x03)|*.x03|Old DSP files (*.x00)|*.x00|AVR files "
                                            "(*.hex)|*.hex|MCS files (*.mcs)|*.mcs|ZigBee files (*.zig)|*.zig")});
        QCOMPARE(start.text(), caption);
        QCOMPARE(start.isEnabled(), enabled);
        QCOMPARE(rig.w<QLineEdit>("FirmwareUpdateFilePathEdit").text(), path);
        QCOMPARE(rig.status(), reason < 0 ? QString() : FirmwareTextString(TFirmwareText(reason), reasonArg));
        // A file refused for its name, start or readability is explained on the status line alone.
        // A missing file differs and brings up a message box.
        QVERIFY(m_msg.asked.isEmpty());
        QCOMPARE(rig.disconnects.load(), 0);
    }

    void aMissingFileIsReportedAndDisablesStart()
    {
        TFirmwareRig rig;
        rig.choose(writeFile(QStringLiteral("good.x03"), dspRecords(2)));
        auto& start = rig.w<QPushButton>("FirmwareUpdateStartButton");
        QVERIFY(start.isEnabled());

        rig.choose(m_dir.filePath(QStringLiteral("gone.x03")));
        // Exactly one box, and the count is compared again after the cancelled dialog to show that
        // cancelling does not repeat the report.
        QCOMPARE(m_msg.asked.size(), 1);
        QCOMPARE(m_msg.asked[0].text, FirmwareTextString(TFirmwareText::FileMissing));
        QVERIFY(!start.isEnabled());
        QCOMPARE(start.text(), QStringLiteral("Program"));
        QCOMPARE(rig.tab().FileTypeFlag(), TFirmwareKind::None);

        // A cancelled dialog changes nothing.
        rig.choose(QString());
        QCOMPARE(m_msg.asked.size(), 1);
        QVERIFY(!start.isEnabled());
    }

    // Refusals before anything is touched: the head stays connected, no
    // device is opened, the window stays usable, the status line says why.
    void refusedBeforeTheHeadIsTouched_data()
    {
        QTest::addColumn<bool>("simulation");
        QTest::addColumn<int>("badDigitAt");  // -1: a sound file
        QTest::addColumn<int>("text");
        QTest::newRow("one bad digit") << false << 20 << int(TFirmwareText::BadFile);
        QTest::newRow("simulation") << true << -1 << int(TFirmwareText::Simulation);
    }
    void refusedBeforeTheHeadIsTouched()
    {
        QFETCH(bool, simulation);
        QFETCH(int, badDigitAt);
        QFETCH(int, text);
        std::vector<std::string> recs = dspRecords(4);
        if (badDigitAt >= 0)
            recs[2][std::size_t(badDigitAt)] = 'G';
        // The digit position makes the names differ between rows: 20 gives refused21.x03, and the
        // sound file with -1 gives refused0.x03.
        const QString path = writeFile(QStringLiteral("refused%1.x03").arg(badDigitAt + 1), recs);
        TFirmwareRig rig;
        rig.choose(path);
        // The damaged digit is in the third record, beyond what choosing a file looks at, so Start
        // is still offered and the refusal must come from pressing it.
        QVERIFY(rig.w<QPushButton>("FirmwareUpdateStartButton").isEnabled());
        // Set after the file is chosen, so it is Start that must notice simulation rather than the
        // file choice.
        Is_Symulacja = simulation;

        rig.w<QPushButton>("FirmwareUpdateStartButton").click();
        // Lets queued events arrive first, so that the checks below would also see an upload that
        // began by way of the event loop.
        QCoreApplication::processEvents();
        QVERIFY(!rig.tab().Running());
        // The text up to its placeholder (the fault's place follows it).
        const QString expected = FirmwareTextString(TFirmwareText(text));
        // For a text without "%s", indexOf gives -1 and left(-1) returns the whole string, so both
        // rows can share this check.
        QVERIFY2(rig.status().startsWith(expected.left(expected.indexOf(QLatin1String("%s")))),
                 qPrintable(rig.status()));
        QCOMPARE(rig.disconnects.load(), 0);
        QCOMPARE(rig.portsMade.load(), 0);
        QVERIFY(rig.loader.writes.empty());
        QCOMPARE(rig.reconnects, 0);
        QVERIFY(rig.windowEnabled());
        QVERIFY(m_msg.asked.isEmpty());
    }

    void aWholeUploadEndsWithSuccessAndReconnects()
    {
        const int records = 7;
        const QString path = writeFile(QStringLiteral("full.x03"), dspRecords(records));
        TFirmwareRig rig;
        rig.choose(path);
        QCOMPARE(rig.w<QPushButton>("FirmwareUpdateStartButton").text(), QStringLiteral("Program DSP 3D"));

        rig.w<QPushButton>("FirmwareUpdateStartButton").click();
        // Until the end is reported on the main thread, nothing can be
        // applied, cancelled, navigated or started again.
        QCOMPARE(rig.disconnects.load(), 1);
        QVERIFY(!rig.w<QPushButton>("ApplyButton").isEnabled());
        QVERIFY(!rig.w<QPushButton>("CancelButton").isEnabled());
        QVERIFY(!rig.w<QListWidget>("AdvancedListBox").isEnabled());
        QVERIFY(!rig.w<QPushButton>("FirmwareUpdateOpenButton").isEnabled());
        QVERIFY(!rig.w<QPushButton>("FirmwareUpdateStartButton").isEnabled());

        QVERIFY(QTest::qWaitFor([&] { return rig.windowEnabled() && !rig.tab().Running(); }, kTestWaitMs));
        // The count stored when the port was made is 1, so the disconnect came before the device
        // was opened and not merely at some time during the upload.
        QCOMPARE(rig.disconnectsWhenPortMade.load(), 1);
        QCOMPARE(rig.status(), FirmwareTextString(TFirmwareText::Success));
        QCOMPARE(rig.w<QLineEdit>("FirmwareUpdateDeviceEdit").text(), QStringLiteral("ZYL Laser Head"));
        auto& erase = rig.w<QProgressBar>("FirmwareUpdateErasingStateProgressBar");
        QCOMPARE(erase.maximum(), 5);
        QCOMPARE(erase.value(), 5);
        auto& program = rig.w<QProgressBar>("FirmwareUpdateProgrammingStateProgressBar");
        // The bar counts data records: the file has eight lines here, but the closing record is
        // not part of the 7.
        QCOMPARE(program.maximum(), records);
        QCOMPARE(program.value(), records);
        QCOMPARE(rig.reconnects, 1);
        QVERIFY(rig.w<QPushButton>("FirmwareUpdateStartButton").isEnabled());
        QVERIFY(m_msg.asked.isEmpty());
        // Every record went out; the device was closed.
        QCOMPARE(rig.loader.dataFramesWritten(), records);
        QCOMPARE(rig.loader.closes, 1);
        QVERIFY(!rig.loader.open);
        QVERIFY2(rig.clock.nowMs() > 1000, "the engine ran on the window's virtual clock");

        // The same file can go again at once (the worker has ended).
        QVERIFY(rig.runToEnd());
        // The counters run on from the first upload, so 2 means one more port and one more
        // reconnect for the second run.
        QCOMPARE(rig.portsMade.load(), 2);
        QCOMPARE(rig.reconnects, 2);
    }

    // Ends after the boot loader was reached: an error box, the window
    // enabled again, the head left disconnected.
    void failedUploadsShowAnErrorAndDoNotReconnect_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<int>("writes");
        // The argument is the generation of the connected head, not that of the file, and the same
        // argument fills both the box and the status line.
        QTest::newRow("x00 file on an x03 head") << "old.x00" << false << int(TFirmwareText::WrongGeneration)
                                                 << int(TFirmwareText::Refused) << "x03" << 1;
        QTest::newRow("silent device") << "mute.x03" << true << int(TFirmwareText::TimeLimitError)
                                       << int(TFirmwareText::TimeLimit) << QString() << 1;
    }
    void failedUploadsShowAnErrorAndDoNotReconnect()
    {
        QFETCH(QString, name);
        QFETCH(bool, silent);
        QFETCH(int, error);
        QFETCH(int, status);
        QFETCH(QString, arg);
        QFETCH(int, writes);
        // Both rows get the same records, so the first differs from an acceptable file only by its
        // .x00 suffix.
        const QString path = writeFile(name, dspRecords(3));
        TFirmwareRig rig;
        // With this answer the loader plays the x03 head of the first row. In the silent row the
        // outcome is the time limit instead.
        rig.loader.dspAnswer = 'H';
        rig.loader.silent = silent;
        rig.choose(path);
        // The loader shares the rig's clock here, so a silent device brings the engine to its time
        // limit in virtual time without a real wait.
        QVERIFY(rig.runToEnd());

        QCOMPARE(m_msg.asked.size(), 1);
        QCOMPARE(m_msg.asked[0].kind, TMsgKind::Error);
        QCOMPARE(m_msg.asked[0].caption, QStringLiteral("Error"));
        QCOMPARE(m_msg.asked[0].text, FirmwareTextString(TFirmwareText(error), arg));
        QCOMPARE(rig.status(), FirmwareTextString(TFirmwareText(status), arg));
        QCOMPARE(rig.disconnects.load(), 1);
        QCOMPARE(rig.reconnects, 0);
        QVERIFY(rig.windowEnabled());
        // Only the boot-loader start went out: no erase of a head that
        // would not be programmed.
        QCOMPARE(int(rig.loader.writes.size()), writes);
        QCOMPARE(rig.loader.dataFramesWritten(), 0);
        QCOMPARE(rig.loader.closes, 1);
    }

    void theWindowCannotCloseDuringAnUploadAndItsEndStopsIt()
    {
        const QString path = writeFile(QStringLiteral("long.x03"), dspRecords(3));
        // The device's waits pass on a clock of their own: the engine's time
        // limit never comes, only a stop ends the upload.
        TFakeClock deviceClock{1000};
        // The rig is declared after deviceClock and so is destroyed before it, which keeps the
        // clock alive for as long as the loader may use it.
        auto rig = std::make_unique<TFirmwareRig>(&deviceClock);
        rig->loader.silent = true;
        rig->window->show();
        rig->window->SetActivePage(TAdvancedPage::FirmwareUpdate);
        rig->choose(path);
        rig->w<QPushButton>("FirmwareUpdateStartButton").click();
        QVERIFY(rig->tab().Running());

        // Closing the window and pressing Escape are separate ways out of a dialog, and both must
        // be refused while the upload runs. Events are processed before looking, so a delayed
        // close would show too.
        rig->window->close();
        QTest::keyClick(rig->window.data(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(rig->window->isVisible());
        QVERIFY(rig->tab().Running());

        // Destroying the window anyway stops the upload and closes the device.
        delete rig->window.data();
        // The null pointer also keeps the rig's destructor from deleting the window a second time.
        QVERIFY(rig->window.isNull());
        QCoreApplication::processEvents();
        QCOMPARE(rig->loader.closes, 1);
        QVERIFY(!rig->loader.open);
        QCOMPARE(rig->loader.dataFramesWritten(), 0);
        QCOMPARE(rig->reconnects, 0);
    }

    void theConnectionStateIsShown()
    {
        TFirmwareRig rig;
        rig.tab().ShowConnectionState(QStringLiteral("usb (2)"));
        rig.tab().SetConnectionProgress(40);
        QCOMPARE(rig.w<QLineEdit>("FirmwareUpdateConnectionStateEdit").text(), QStringLiteral("usb (2)"));
        QCOMPARE(rig.w<QProgressBar>("FirmwareUpdateConnectionStateProgressBar").value(), 40);
        // Values above the range are held at the end of the bar: 250 shows as 100.
        rig.tab().SetConnectionProgress(250);
        QCOMPARE(rig.w<QProgressBar>("FirmwareUpdateConnectionStateProgressBar").value(), 100);
    }
};

QTEST_MAIN(TestConfigFirmware)
#include "test_configfirmware.moc"
