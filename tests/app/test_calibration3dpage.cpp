// The detector calibration tab driven as the operator drives it, against a
// head that keeps the table frames it gets and sends its table when asked.
#include "core/numberformat.h"
#include "app/calibrationwiring.h"
#include "app/pages/service/calibration3dview.h"
#include "tests/support/waits.h"
#include "ui/controls/realspinedit.h"
#include "core/language.h"
#include "core/messenger.h"
#include "link/decoder_adcdsp.h"
#include "service/calibrationdata.h"

#include "tests/support/globalstate.h"
#include "tests/support/fakefiledialogs.h"
#include "tests/support/refusingfolder.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>

#include <map>
#include <memory>
#include <vector>

using namespace zyl;
using testsupport::child;

namespace {

struct Head {
    std::vector<std::vector<std::uint8_t>> frames;
    std::map<std::pair<int, int>, std::pair<std::uint16_t, std::uint16_t>> table;
    std::pair<int, int> params{0, 0};
    TCalibrationCommunicationManager* manager = nullptr;

    // Both lambdas capture this object's address, so the Head whose links were handed out must
    // stay in place for as long as the controller uses them.
    TCalibrationCommunicationManager::TLinks links()
    {
        TCalibrationCommunicationManager::TLinks l;
        // The two words of a frame come low byte first: bytes 0x88 and 0x13 at d[3] and d[4] give
        // 0x88 | 0x13 << 8 = 5000. A frame marked 255 sets the size, one marked 254 is recorded
        // but stored nowhere, and the rest are table entries keyed by d[1] and d[2], a later entry
        // replacing an earlier one with the same key.
        l.write = [this](const std::uint8_t* d, int n) {
            frames.emplace_back(d, d + n);
            if (d[1] == 255)
                params = {d[3] | (d[4] << 8), d[5] | (d[6] << 8)};
            else if (d[1] != 254)
                table[{d[1], d[2]}] = {std::uint16_t(d[3] | (d[4] << 8)), std::uint16_t(d[5] | (d[6] << 8))};
            return true;
        };
        // Ignores what range is asked for and replays everything inside the call: the size first,
        // then the entries in key order, then the 254 frame that ends the table.
        l.request = [this](int, int, int, int) {
            manager->receiveFrame(255, 255, std::uint16_t(params.first), std::uint16_t(params.second));
            for (const auto& [k, w] : table)
                manager->receiveFrame(std::uint32_t(k.first), std::uint32_t(k.second), w.first, w.second);
            manager->receiveFrame(254, 255, 0, 0);
            return true;
        };
        return l;
    }
};

// Builds a calibration file for both beams with errors that differ by node, so a swapped axis, row
// or beam shows up. With n = 3, half is 500: the top row's last x is -500 + 1000 + 2 = 502 for the
// first beam and 504 for the second, and the bottom row's y is 500 - 1000 - 2 = -502.
QByteArray gridFile(int n = 3)
{
    QByteArray t = "500.000;" + QByteArray::number(n) + "\r\n";
    const double half = (n - 1) * 500.0 / 2;
    for (int beam = 0; beam < 2; ++beam) {
        t += "***\r\n";
        for (int r = 0; r < n; ++r) {
            for (int j = 0; j < n; ++j)
                t += QByteArray::number(-half + 500 * j + beam * 2 + j, 'f', 3) + ';'
                     + QByteArray::number(half - 500 * r - r, 'f', 3) + ';';
            t += "\r\n";
        }
    }
    return t;
}

// Shown alone when the count is edited, and appended to the load and read messages when the grid
// that arrives is even.
const QString kEven = QStringLiteral("Number of points in line should be odd value");

} // namespace

// Each test works on a fresh controller and frame joined to the scripted head. Buttons and edits
// are driven through their object names, and results are read from the status label, the table,
// the controller's data and the frames the head has kept. Transfers finish from the event loop, so
// their results are waited for rather than read right after the click.
class TestCalibration3DPage : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Declared before the controller, whose links point into it; init assigns a new value to this
    // same object, so its address never changes.
    Head head;
    std::shared_ptr<TCalibrationController> controller;
    // The frame's hooks hold this object's address. A test sets `path` to the file the next dialog
    // returns, and `opens` shows whether a load dialog was asked for.
    testsupport::TFakeFileDialogs dialogs;
    QStringList asked;
    // What the confirm hook returns; false plays an operator who declines.
    bool answer = true;
    std::unique_ptr<TCalibrationFrame> frame;

    // Setting the value is not enough: Exit is emitted as well, as when the operator leaves the
    // field. QFAIL returns from this helper alone, so the calling test is marked failed but runs
    // on.
    void edit(const char* name, double value)
    {
        if (auto* e = frame->findChild<TOldRealSpinEdit*>(QLatin1String(name)))
            e->SetValue(value), Q_EMIT e->Exit();
        else
            QFAIL(name);
    }
    // QPushButton::click does nothing on a disabled button, so this cannot get past a locked
    // control.
    void click(const char* name) { child<QPushButton>(*frame, name).click(); }
    QString status() { return child<QLabel>(*frame, "lblMeasurementState").text(); }
    QTableWidget& grid() { return child<QTableWidget>(*frame, "FPointGrid"); }
    // The counter is static, so files get different names across all tests and none overwrites one
    // written earlier to the shared folder.
    QString write(const QByteArray& text)
    {
        static int n = 0;
        const QString p = dir.filePath(QStringLiteral("f%1.txt").arg(++n));
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        return p;
    }
    // States come back in the order of the names, ready to compare with a vector of the same
    // length.
    std::vector<bool> enabled(std::initializer_list<const char*> names)
    {
        std::vector<bool> out;
        for (const char* n : names)
            out.push_back(child<QWidget>(*frame, n).isEnabled());
        return out;
    }

private Q_SLOTS:
    // The order matters: the head is emptied first, the controller is built on its links, and then
    // the head gets the address of that controller's manager to reply through.
    void init()
    {
        head = Head{};
        asked.clear();
        answer = true;
        dialogs = testsupport::TFakeFileDialogs{};
        controller = std::make_shared<TCalibrationController>(nullptr, head.links());
        head.manager = &controller->ReceiveAndSendDataController();
        TCalibrationViewHooks hooks;
        hooks.dialogs = &dialogs;
        hooks.confirm = [this](const QString& q) {
            asked << q;
            return answer;
        };
        // The lambda keeps its own shared pointer, so the hook can still return the controller if
        // the test drops its copy.
        hooks.controller = [c = controller] { return c; };
        frame = std::make_unique<TCalibrationFrame>(std::move(hooks));
        frame->show();
    }
    // The frame goes before the controller it displays. The head's manager pointer is stale after
    // this until init clears and sets it again.
    void cleanup()
    {
        frame.reset();
        controller.reset();
    }

    // Walks through the checks Start makes, pitch before point count, then through the locking of
    // the controls during a capture.
    void startNeedsTheGridAndLocksTheControls()
    {
        click("StartButton");
        QCOMPARE(status(), QStringLiteral("Enter pitch"));
        // Set to 499.6, the edit holds 500.0 once it has been left.
        edit("edtPitch", 499.6);
        QCOMPARE(child<TOldRealSpinEdit>(*frame, "edtPitch").Value(), 500.0);
        click("StartButton");
        QCOMPARE(status(), QStringLiteral("Enter number of points in line"));

        // An even count is taken with a warning, each time the edit is
        // left; one below 3 is refused and the edit shows the grid's own.
        edit("edtNumPoint", 3);
        // The status still shows the refusal from Start: an accepted odd count writes no message
        // of its own.
        QCOMPARE(status(), QStringLiteral("Enter number of points in line"));
        edit("edtNumPoint", 4);
        QCOMPARE(status(), kEven);
        QCOMPARE(child<TOldRealSpinEdit>(*frame, "edtNumPoint").Value(), 4.0);
        QCOMPARE(controller->MeasurementBeamCalibrationData().NumberOfPointsInRow(), 4);
        QCOMPARE(controller->ReferenceBeamCalibrationData().NumberOfPointsInRow(), 4);
        edit("edtNumPoint", 2);
        QCOMPARE(status(), QStringLiteral("Number of points in line should be from 3 to 127"));
        QCOMPARE(child<TOldRealSpinEdit>(*frame, "edtNumPoint").Value(), 4.0);
        QCOMPARE(controller->MeasurementBeamCalibrationData().NumberOfPointsInRow(), 4);
        // The count is already 4, so this shows that the warning does not depend on a change; it
        // also replaces the refusal of 2.
        edit("edtNumPoint", 4);
        QCOMPARE(status(), kEven);

        // The eight controls that a capture locks, checked before, during and after it. StopButton
        // is tested apart because it goes the opposite way.
        const auto locked = {"LoadButton", "SaveButton", "ReadButton", "SendButton", "ClearTableButton",
                             "edtNumPoint", "edtPitch", "FPointGrid"};
        QCOMPARE(enabled(locked), std::vector<bool>(8, true));
        QVERIFY(!child<QWidget>(*frame, "StopButton").isEnabled());
        // The grid is still 4 by 4 here, so an even count warns but does not keep a capture from
        // starting.
        click("StartButton");
        QCOMPARE(status(), QStringLiteral("Measurement started"));
        QCOMPARE(controller->CalibrationState(), TCalibrationCaptureState::_init);
        QCOMPARE(enabled(locked), std::vector<bool>(8, false));
        QVERIFY(child<QWidget>(*frame, "StopButton").isEnabled());
        // A file chosen now is not loaded.
        dialogs.path = write(gridFile());
        click("LoadButton");
        QCOMPARE(dialogs.opens.size(), qsizetype(0));

        // No reading has come, so a capture stopped in its initial state must also return to
        // standby and release the controls.
        click("StopButton");
        QCOMPARE(status(), QStringLiteral("Measuremnt finished"));
        QCOMPARE(controller->CalibrationState(), TCalibrationCaptureState::_standby);
        QCOMPARE(enabled(locked), std::vector<bool>(8, true));
    }

    void loadShowsTheGridsAndABadFileChangesNothing()
    {
        dialogs.path = write(gridFile());
        click("LoadButton");
        QCOMPARE(status(), QStringLiteral("File loaded"));
        QCOMPARE(child<TOldRealSpinEdit>(*frame, "edtNumPoint").Value(), 3.0);
        QCOMPARE(child<TOldRealSpinEdit>(*frame, "edtPitch").Value(), 500.0);
        // One table row per node, 3 x 3 = 9, for the selected beam. Column 0 is the node's number,
        // 1 its x and 2 its y.
        QCOMPARE(grid().rowCount(), 9);
        // Deviations of the measurement beam: row 0 is the top row.
        QCOMPARE(grid().item(0, 0)->text(), QStringLiteral("1"));
        // Row 2 is the top row's last node: x is 502 against a nominal 500, so the deviation is
        // 2.000.
        QCOMPARE(grid().item(2, 1)->text(), QStringLiteral("2.000"));
        // Row 8 is the bottom right node: y is -502 against a nominal -500.
        QCOMPARE(grid().item(8, 2)->text(), QStringLiteral("-2.000"));
        // The second beam's x at the same node is 504, hence 4.000.
        child<QRadioButton>(*frame, "TableRadioGroupDetector2").click();
        QCOMPARE(grid().item(2, 1)->text(), QStringLiteral("4.000"));
        QCOMPARE(grid().item(0, 0)->text(), QStringLiteral("1"));
        // Switches from deviations to measured positions. The button's caption names the view the
        // next click would give, not the current one.
        click("ChangeValueView");
        QCOMPARE(grid().item(2, 1)->text(), QStringLiteral("504.000"));
        QCOMPARE(child<QPushButton>(*frame, "ChangeValueView").text(), QStringLiteral("Show error"));
        {
            // The table writes in the program's decimal separator.
            testsupport::TGlobalState separator;
            // Puts the separator back when this block ends, so the file saved further down is
            // written with the point again.
            separator.keepThrough(decimalSeparator, setDecimalSeparator);
            setDecimalSeparator(u',');
            click("ChangeValueView");
            QCOMPARE(grid().item(2, 1)->text(), QStringLiteral("4,000"));
            click("ChangeValueView");
            QCOMPARE(grid().item(2, 1)->text(), QStringLiteral("504,000"));
        }

        // The header now promises 5 points in line while the beams still hold 9 nodes each, not
        // 25. The file must be refused as a whole, with the earlier grid left in both the table
        // and the controller.
        dialogs.path = write(QByteArray(gridFile()).replace("500.000;3", "500.000;5"));
        click("LoadButton");
        QCOMPARE(status(), QStringLiteral("Not a calibration file: nothing loaded"));
        QCOMPARE(grid().rowCount(), 9);
        QCOMPARE(controller->MeasurementBeamCalibrationData().NumberOfPointsInRow(), 3);

        const QString saved = dir.filePath(QStringLiteral("saved.txt"));
        dialogs.path = saved;
        click("SaveButton");
        QCOMPARE(status(), QStringLiteral("File saved"));
        QFile f(saved);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Equal byte for byte to the file loaded first, although the table is showing the second
        // beam's positions and a bad file was tried in between.
        QCOMPARE(f.readAll(), gridFile());
    }

    void anEvenGridLoadsSendsAndReadsBackWithTheWarning()
    {
        dialogs.path = write(gridFile(4));
        click("LoadButton");
        QCOMPARE(status(), QStringLiteral("File loaded. ") + kEven);
        QCOMPARE(child<TOldRealSpinEdit>(*frame, "edtNumPoint").Value(), 4.0);
        QCOMPARE(grid().rowCount(), 16);
        // Top row's last node: 3 µm right of its nominal 750.
        QCOMPARE(grid().item(3, 1)->text(), QStringLiteral("3.000"));
        QCOMPARE(grid().item(15, 2)->text(), QStringLiteral("-3.000"));

        click("SendButton");
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Table sent and read back equal"), kTestWaitMs);
        // Two beams of 16 nodes make 32 entries; the size frame and the end frame bring it to 34.
        QCOMPARE(head.frames.size(), std::size_t(34));
        // The pitch travels in tenths: 500.000 is sent as 5000.
        QCOMPARE(head.params, (std::pair<int, int>{5000, 4}));

        // Empties the controller, so the values checked after the read can come from the head
        // alone.
        controller->clearData();
        click("ReadButton");
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("End frame has been received. ") + kEven, kTestWaitMs);
        QCOMPARE(grid().rowCount(), 16);
        QCOMPARE(grid().item(3, 1)->text(), QStringLiteral("3.000"));
        QCOMPARE(controller->MeasurementBeamCalibrationData().NumberOfPointsInRow(), 4);

        // Clear sends a zero table of the even size.
        click("ClearTableButton");
        // The 34 frames of the first send plus 34 for the zero table: clearing sends a full table
        // and not a short command.
        QTRY_COMPARE_WITH_TIMEOUT(head.frames.size(), std::size_t(68), kTestWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Table sent and read back equal"), kTestWaitMs);
        QCOMPARE(grid().rowCount(), 16);

        // An odd grid loads without the warning.
        dialogs.path = write(gridFile(3));
        click("LoadButton");
        QCOMPARE(status(), QStringLiteral("File loaded"));
    }

    // A head whose table size is out of range is named with its figures,
    // the pitch in the program's decimal separator, and nothing is taken.
    void aTableSizeOutOfRangeIsNamedAndNotTaken()
    {
        testsupport::TGlobalState separator;
        separator.keepThrough(decimalSeparator, setDecimalSeparator);
        // Taken before any reply, to show that a refused size leaves the table as it was.
        const int rows = grid().rowCount();
        // The second pass expects a different text, so its wait cannot be met by the message left
        // from the first.
        for (const auto& [sep, pitch] : {std::pair{u'.', "12.5"}, std::pair{u',', "12,5"}}) {
            setDecimalSeparator(sep);
            // In tenths 125 is a pitch of 12.5; the point count is one above the limit. The head
            // has no entries here, so its reply is the size and the end frame.
            head.params = {125, kMaxPointsInRow + 1};
            click("ReadButton");
            QTRY_COMPARE_WITH_TIMEOUT(status(),
                                      QStringLiteral("The head's table size is out of range (N %1, pitch %2): not taken")
                                          .arg(kMaxPointsInRow + 1)
                                          .arg(QLatin1String(pitch)),
                                      kTestWaitMs);
            QCOMPARE(grid().rowCount(), rows);
        }
    }

    void sendReadsBackAndClearAsksFirst()
    {
        dialogs.path = write(gridFile());
        click("LoadButton");
        click("SendButton");
        // Checked right after the click: the transfer is still under way, and the controls stay
        // locked until the read-back is over.
        QVERIFY(!child<QWidget>(*frame, "LoadButton").isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Table sent and read back equal"), kTestWaitMs);
        // Two beams of 9 nodes, plus the size and end frames.
        QCOMPARE(head.frames.size(), std::size_t(20));
        QVERIFY(child<QWidget>(*frame, "LoadButton").isEnabled());

        // Declined, the clear must ask once, send nothing and leave the table's values alone.
        answer = false;
        click("ClearTableButton");
        QCOMPARE(asked.size(), qsizetype(1));
        QCOMPARE(head.frames.size(), std::size_t(20));
        QCOMPARE(grid().item(2, 1)->text(), QStringLiteral("2.000"));

        answer = true;
        click("ClearTableButton");
        QVERIFY(!child<QWidget>(*frame, "LoadButton").isEnabled());
        // The status already reads "sent and read back equal" from the first send, so waiting on
        // that text could succeed too early. The frame count and the unlocked button show that the
        // second transfer is done.
        QTRY_COMPARE_WITH_TIMEOUT(head.frames.size(), std::size_t(40), kTestWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(child<QWidget>(*frame, "LoadButton").isEnabled(), kTestWaitMs);
        QCOMPARE(status(), QStringLiteral("Table sent and read back equal"));
        // The zero table has the same size as the first, so its entries replace all the old ones
        // under the same keys; a skipped node would still hold its old deviation.
        for (const auto& [k, w] : head.table)
            QCOMPARE(w, (std::pair<std::uint16_t, std::uint16_t>{0, 0}));
        QCOMPARE(grid().item(2, 1)->text(), QStringLiteral("0.000"));

        // Reading fills the table from the head's entries.
        click("ReadButton");
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("End frame has been received"), kTestWaitMs);
        // Zero entries still count as nodes: the grid's size comes from the size frame, not from
        // which values differ from zero.
        QCOMPARE(grid().rowCount(), 9);
    }

    // The head sends deviations: a read table lists them, whatever a capture
    // or the operator's switch left the table showing.
    void aReadTableShowsTheHeadsDeviations_data()
    {
        QTest::addColumn<bool>("capture");
        QTest::newRow("after a capture") << true;
        QTest::newRow("after the switch to measured positions") << false;
    }

    // The head is given a table first, then the view is moved to measured positions in one of two
    // ways, and the read has to bring it back to deviations.
    void aReadTableShowsTheHeadsDeviations()
    {
        QFETCH(bool, capture);
        dialogs.path = write(gridFile());
        click("LoadButton");
        click("SendButton");
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Table sent and read back equal"), kTestWaitMs);
        QPushButton& view = child<QPushButton>(*frame, "ChangeValueView");
        if (capture) {
            // Started and stopped without a reading: starting a capture is enough to leave the
            // table on measured positions.
            click("StartButton");
            QCOMPARE(status(), QStringLiteral("Measurement started"));
            click("StopButton");
        } else {
            click("ChangeValueView");
            QCOMPARE(grid().item(2, 1)->text(), QStringLiteral("502.000"));
        }
        QCOMPARE(view.text(), QStringLiteral("Show error"));

        click("ReadButton");
        // Emptied while the head's entries come.
        QCOMPARE(grid().rowCount(), 0);
        // This caption means that deviations are showing; the view changes when the read begins,
        // not when its end frame comes.
        QCOMPARE(view.text(), QStringLiteral("Show real"));
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("End frame has been received"), kTestWaitMs);
        QCOMPARE(grid().rowCount(), 9);
        QCOMPARE(view.text(), QStringLiteral("Show real"));
        QCOMPARE(grid().item(2, 1)->text(), QStringLiteral("2.000"));
        // A negative deviation crosses the link as an unsigned 16-bit word, so this also checks
        // that its sign is restored.
        QCOMPARE(grid().item(8, 2)->text(), QStringLiteral("-2.000"));
        // The switch still shows the positions rebuilt from them.
        click("ChangeValueView");
        // The nominal 500 plus the deviation of 2 read from the head.
        QCOMPARE(grid().item(2, 1)->text(), QStringLiteral("502.000"));
        QCOMPARE(view.text(), QStringLiteral("Show error"));
    }

    // The capture's log on a device that refuses writes: the capture goes on,
    // and the operator gets the save-failure message with the system's
    // reason, once, when the log fails (at the start when it cannot even be
    // made, else when the capture ends and the log should go in place).
    void aCaptureLogThatCannotBeKeptIsToldAsEverySave_data()
    {
        using testsupport::TRefusingFolder;
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<QStringList>("reasons");
        QTest::newRow("full device") << int(TRefusingFolder::Kind::Full) << false
                                     << QStringList{QStringLiteral("No space left on device")};
        // Two reasons are accepted, since the system may refuse the write either for the file
        // system or for the folder's permissions.
        QTest::newRow("read-only folder")
            << int(TRefusingFolder::Kind::ReadOnly) << true
            << QStringList{QStringLiteral("Read-only file system"), QStringLiteral("Permission denied")};
    }

    void aCaptureLogThatCannotBeKeptIsToldAsEverySave()
    {
        using testsupport::TRefusingFolder;
        QFETCH(int, kind);
        QFETCH(bool, atStart);
        QFETCH(QStringList, reasons);
        TRefusingFolder folder{TRefusingFolder::Kind(kind)};
        // Not every machine can provide such a folder; the row is then skipped with the reason and
        // not failed.
        if (!folder.available())
            QSKIP(qPrintable(folder.why()));
        // A log that cannot be made leaves the old one; on a full device
        // there is none whose room the new one could take.
        const QByteArray old = "the log of an earlier capture\n";
        if (atStart)
            QVERIFY(folder.put(QStringLiteral("log.txt"), old));
        // Comes after the old log is put in place, because from here on the folder takes no
        // writes.
        QVERIFY(folder.refuse());
        // Set before Start, since the log is made when the capture starts.
        controller->setLogPath(folder.path(QStringLiteral("log.txt")));
        TScriptedMessenger messages;
        setMessenger(&messages);
        // Declared after `messages`, so it runs first on leaving, also when a check fails midway,
        // and the program never keeps a pointer to a destroyed messenger.
        const auto restore = qScopeGuard([] { setMessenger(nullptr); });

        edit("edtPitch", 500);
        edit("edtNumPoint", 3);
        click("StartButton");
        QCOMPARE(controller->CalibrationState(), TCalibrationCaptureState::_init);
        // The read-only folder has already been reported by now; the full device has not, because
        // its failure shows when the capture ends.
        QCOMPARE(messages.asked.size(), atStart ? 1 : 0);
        // Two readings: the capture starts and logs the second.
        controller->SetBeamPositions(1000, 1000, 0, 0);
        controller->SetBeamPositions(0, 0, 0, 0);
        QCOMPARE(controller->CalibrationState(), TCalibrationCaptureState::_capturing);
        click("StopButton");
        QCOMPARE(status(), QStringLiteral("Measuremnt finished"));

        // One message in total for both kinds: a failure told at the start is not told again at
        // the stop.
        QCOMPARE(messages.asked.size(), 1);
        QCOMPARE(messages.asked[0].kind, TMsgKind::Error);
        // The first line is the program's general save error, the second the system's own reason.
        const QStringList lines = messages.asked[0].text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0],
                 WyswietlString(QStringLiteral("ErrBladZapPlikDane"), QStringLiteral("Error while saving the data file.")));
        QVERIFY2(reasons.contains(lines[1]), qPrintable(lines[1]));
        // The read-only folder still holds the earlier log unchanged, and the full device is left
        // with no partial log.
        QCOMPARE(folder.contents(QStringLiteral("log.txt")), atStart ? old : QByteArray());
    }

    // Uses the controller that the program installs for itself, not the one made in init, and
    // follows a decoded frame to it through the shared links.
    void theProgramsControllerGetsTheDecodersCalls()
    {
        InstallDetectorCalibration();
        // This shared pointer keeps the controller alive past the uninstall, so its counters can
        // still be read at the end.
        const auto c = MeasurementBeamCalibrationController();
        QVERIFY(c);
        QCOMPARE(adcDspLinks().beamCalibration().get(), static_cast<IMeasurementBeamCalibration*>(c.get()));
        // A table entry the program did not ask for reaches the controller
        // and changes nothing.
        std::uint8_t entry[16] = {0xAA, 213, 174, 2, 1, 10, 0, 20, 0};
        TDspDecoder decoder(adcDspLinks());
        decoder.Decode(entry);
        QCOMPARE(c->ReceiveAndSendDataController().status().ignored, 1);
        QCOMPARE(c->MeasurementBeamCalibrationData().measuredCount(), 0);

        UninstallDetectorCalibration();
        QVERIFY(!MeasurementBeamCalibrationController());
        decoder.Decode(entry);
        // Still 1 and not 2: the same decoder on the same links no longer reaches the controller
        // once the calibration is uninstalled.
        QCOMPARE(c->ReceiveAndSendDataController().status().ignored, 1);
    }
};

QTEST_MAIN(TestCalibration3DPage)
#include "test_calibration3dpage.moc"
