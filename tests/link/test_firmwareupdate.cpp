// The firmware upload against a scripted boot loader in virtual time: the
// whole DSP, AVR and FPGA runs, the device search, the refused generation, a
// silent or vanishing device, and files refused before anything is written.

#include "link/firmwareupdate.h"

#include "core/global.h"
#include "link/sendtable.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/firmwarebootloader.h"

namespace zyl {
namespace {

using testsupport::Bytes;
using testsupport::bytesOf;
using testsupport::frameBytes;
using testsupport::intel;
using testsupport::tek;
using testsupport::TPortProxy;
using testsupport::TScriptedBootLoader;

// Stores what the updater reports, in order, for a test to compare after the run. The outcome
// starts as InternalError, so a run that never calls FirmwareFinished cannot pass for a success,
// and the finished counter shows a missing or doubled final call.
class TRecordingObserver final : public IFirmwareObserver {
public:
    std::vector<std::pair<TFirmwareText, QString>> statuses;
    std::vector<std::pair<TFirmwareText, QString>> errors;
    QString device;
    std::vector<int> erase;
    std::vector<std::pair<int, int>> progress;
    int finished = 0;
    TFirmwareOutcome outcome = TFirmwareOutcome::InternalError;
    bool reconnect = false;
    // Runs inside FirmwareProgress, after the pair is stored, so a test can act in the middle of
    // an upload. Assigning a fresh TRecordingObserver clears it along with the records.
    std::function<void(int)> onProgress;

    void FirmwareStatus(TFirmwareText id, const QString& text) override { statuses.emplace_back(id, text); }
    void FirmwareError(TFirmwareText id, const QString& text) override { errors.emplace_back(id, text); }
    void FirmwareDevice(const QString& d) override { device = d; }
    void FirmwareErase(int step) override { erase.push_back(step); }
    void FirmwareProgress(int done, int total) override
    {
        progress.emplace_back(done, total);
        if (onProgress)
            onProgress(done);
    }
    void FirmwareFinished(TFirmwareOutcome o, bool r) override
    {
        ++finished;
        outcome = o;
        reconnect = r;
    }
    // With no status yet it gives InternalError rather than calling back() on an empty vector,
    // which would be undefined.
    TFirmwareText lastStatus() const { return statuses.empty() ? TFirmwareText::InternalError : statuses.back().first; }
};

// Joins one updater to a scripted loader, a virtual clock and a recording observer. Is_Symulacja
// is program-wide and blocks uploads, so it is put to false both before and after each test.
class FirmwareUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Is_Symulacja = false;
    }
    void TearDown() override { Is_Symulacja = false; }

    // Writes one record per line, ended by CR LF, and returns the full path. The QFile closes at
    // the end of the function, so the data is on disk before the updater reads it. The suffix in
    // the name matters: it decides which start frame and acknowledgement the upload uses.
    QString writeFile(const QString& name, const std::vector<std::string>& records)
    {
        QFile f(m_dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        for (const std::string& r : records)
            f.write(QByteArray::fromStdString(r + "\r\n"));
        return f.fileName();
    }

    // Builds data records of four bytes, the first byte being the record's index, with addresses
    // from 0x100 in steps of 8. Record 4 thus has address 0x100 + 4 * 8 = 0x120 and begins with
    // 0x04, which lets a test tell the frames apart.
    QString dspFile(const QString& name, int records)
    {
        std::vector<std::string> recs;
        for (int i = 0; i < records; ++i)
            recs.push_back(tek('6', 0x100u + unsigned(i) * 8, {std::uint8_t(i), 0x11, 0x22, 0x33}));
        // The closing record carries no data and is not counted in the progress total: five data
        // records give a total of 5, not 6.
        recs.push_back(tek('8', 0, {}));
        return writeFile(name, recs);
    }

    // The leading type 0x04 record sets the upper half of the address to 0x0001 for the data
    // records after it. Record 1, at offset 4, must therefore reach the device with the address
    // bytes 00 01 00 04.
    QString intelFile(const QString& name, int records)
    {
        std::vector<std::string> recs{intel(0x04, 0, {0x00, 0x01})};
        for (int i = 0; i < records; ++i)
            recs.push_back(intel(0x00, unsigned(i) * 4, {std::uint8_t(i), 1, 2, 3}));
        recs.push_back(intel(0x01, 0, {}));
        return writeFile(name, recs);
    }

    // Prepares and runs the update to its end.
    bool run(const QString& path)
    {
        // False means only that Prepare refused the file. An upload that starts and then fails
        // still gives true, so callers have to check the outcome as well. Wait comes before
        // anything recorded is read.
        if (!m_update.Prepare(path))
            return false;
        EXPECT_TRUE(m_update.Start());
        m_update.Wait();
        return true;
    }

    // The order of these members matters: the loader is built on the clock, and the updater on the
    // observer and the clock. Destruction runs in reverse, so the updater goes first, while all
    // that it uses still exists.
    QTemporaryDir m_dir;
    TFakeClock m_clock{1000};
    TScriptedBootLoader m_loader{m_clock};
    int m_portsMade = 0;
    TRecordingObserver m_obs;
    TFirmwareUpdate m_update{m_obs, m_clock, [this]() -> std::unique_ptr<IFirmwarePort> {
                                 // Each port is a new proxy in front of the same m_loader, so the
                                 // loader's records outlive the port. The counter lets a test
                                 // prove that no port was even created.
                                 ++m_portsMade;
                                 return std::make_unique<TPortProxy>(m_loader);
                             }};
};

const Bytes kDspStart{0xAA, 0xD5, 0x2B, 0x00, 0x02, 0x00, 0x02, 0x86};

TEST_F(FirmwareUpdate, DspUploadRunsToDoneAndTheHeadMayReconnect)
{
    const QString path = dspFile("head.x03", 5);
    ASSERT_TRUE(run(path));
    EXPECT_EQ(m_obs.outcome, TFirmwareOutcome::Success);
    EXPECT_EQ(m_obs.finished, 1);
    EXPECT_TRUE(m_obs.reconnect);
    EXPECT_EQ(m_obs.lastStatus(), TFirmwareText::Success);
    EXPECT_TRUE(m_obs.errors.empty());

    EXPECT_EQ(m_loader.opened, QStringLiteral("ZYL Laser Head"));
    EXPECT_EQ(m_obs.device, QStringLiteral("ZYL Laser Head"));
    // The rate goes with the device found: 3000000 for this one, while the device search test
    // expects 115200 for another.
    EXPECT_EQ(m_loader.settings.baudRate, 3000000u);
    ASSERT_GE(m_loader.writes.size(), 3u);
    EXPECT_EQ(m_loader.writes[0], kDspStart);
    EXPECT_EQ(m_loader.writes[1], bytesOf("Fgh"));
    // Each record frame exactly as the file gives it, then the closing frame.
    ASSERT_EQ(m_loader.writes.size(), 2u + 5u + 1u);
    // Count 4, two zero bytes, address 0x0100, then the data. Index 6 in the next check is the
    // fifth record, after the start, the generation bytes and four records: address 0x0120, first
    // data byte 0x04.
    EXPECT_EQ(m_loader.writes[2], (Bytes{0xDF, 4, 0, 0, 0x01, 0x00, 0x00, 0x11, 0x22, 0x33}));
    EXPECT_EQ(m_loader.writes[6], (Bytes{0xDF, 4, 0, 0, 0x01, 0x20, 0x04, 0x11, 0x22, 0x33}));
    EXPECT_EQ(m_loader.writes.back(), (Bytes{0xDF, 0, 0, 0, 0x11, 0x11}));

    // Erase bar through the H G F groups to 5; programming bar to the end.
    EXPECT_EQ(m_obs.erase, (std::vector<int>{0, 1, 2, 3, 4, 2, 3, 4, 2, 2, 3, 4, 5}));
    ASSERT_FALSE(m_obs.progress.empty());
    EXPECT_EQ(m_obs.progress.front(), std::make_pair(0, 5));
    EXPECT_EQ(m_obs.progress.back(), std::make_pair(5, 5));

    // Latency low during the upload, the head link's value back before closing.
    EXPECT_EQ(m_loader.latency, (std::vector<int>{1, 5}));
    EXPECT_EQ(m_loader.closes, 1);
    // The list of latency values cannot show whether the last one was set before or after the
    // close, so the loader notes that order separately.
    EXPECT_TRUE(m_loader.closedAfterLatencyRestore);
    EXPECT_FALSE(m_loader.open);
}

TEST_F(FirmwareUpdate, OldDspFileOnAnOldHeadGetsTheSingleStartByte)
{
    // With this answer the loader plays a head that takes x00 files and refuses x03 ones. The
    // reply to it is "F" alone, where the newer pair gets "Fgh".
    m_loader.dspAnswer = 'L';
    ASSERT_TRUE(run(dspFile("head.x00", 2)));
    EXPECT_EQ(m_obs.outcome, TFirmwareOutcome::Success);
    ASSERT_GE(m_loader.writes.size(), 2u);
    EXPECT_EQ(m_loader.writes[1], bytesOf("F"));
}

TEST_F(FirmwareUpdate, RefusedGenerationSendsNothingFurtherAndSaysWhichFileToUse)
{
    struct Case {
        const char* name;
        char answer;
        const char* needed;
    };
    // Both mismatched pairs are tried. The needed suffix is the one that would suit the head's
    // answer: 'H' calls for x03 and 'L' for x00.
    for (const Case c : {Case{"head.x00", 'H', "x03"}, Case{"head.x03", 'L', "x00"}}) {
        SCOPED_TRACE(c.name);
        m_loader.writes.clear();
        m_loader.latency.clear();
        m_loader.closes = 0;
        m_loader.dspAnswer = c.answer;
        // Assigned in place, because the updater keeps working with this same object; only its
        // contents start afresh for the next case.
        m_obs = TRecordingObserver{};
        ASSERT_TRUE(run(dspFile(c.name, 3)));
        EXPECT_EQ(m_obs.outcome, TFirmwareOutcome::Refused);
        // The start frame has already gone out, so the head may not be reconnected, unlike the
        // searches that fail before any write.
        EXPECT_FALSE(m_obs.reconnect);
        ASSERT_EQ(m_loader.writes.size(), 1u) << "only the boot-loader start";
        EXPECT_EQ(m_loader.writes[0], kDspStart);
        ASSERT_EQ(m_obs.errors.size(), 1u);
        EXPECT_EQ(m_obs.errors[0].first, TFirmwareText::WrongGeneration);
        EXPECT_TRUE(m_obs.errors[0].second.contains(c.needed)) << m_obs.errors[0].second.toStdString();
        EXPECT_EQ(m_obs.lastStatus(), TFirmwareText::Refused);
        EXPECT_TRUE(m_obs.statuses.back().second.contains(c.needed));
        EXPECT_EQ(m_loader.closes, 1);
    }
}

TEST_F(FirmwareUpdate, SilentBootLoaderEndsAtTheTimeLimitInVirtualTimeWithTheDeviceClosed)
{
    m_loader.silent = true;
    // The clock is virtual, so the two minutes pass without real waiting. Only the difference
    // counts, since the clock starts at 1000.
    const std::int64_t before = m_clock.nowMs();
    ASSERT_TRUE(run(dspFile("head.x03", 3)));
    EXPECT_EQ(m_obs.outcome, TFirmwareOutcome::TimeLimit);
    EXPECT_FALSE(m_obs.reconnect);
    const std::int64_t waited = m_clock.nowMs() - before;
    EXPECT_GE(waited, 120000);
    // The limit may be noticed late, by up to two read timeouts and 100 ms, because a read under
    // way has to end first.
    EXPECT_LT(waited, 120000 + 2 * std::int64_t(m_loader.settings.readTimeoutMs) + 100);
    ASSERT_EQ(m_obs.errors.size(), 1u);
    EXPECT_EQ(m_obs.errors[0].first, TFirmwareText::TimeLimitError);
    EXPECT_EQ(m_obs.lastStatus(), TFirmwareText::TimeLimit);
    // Only the start frame was written: without an answer it is neither repeated nor followed by
    // record data.
    EXPECT_EQ(m_loader.writes.size(), 1u);
    EXPECT_EQ(m_loader.closes, 1);
    EXPECT_FALSE(m_loader.open);
    EXPECT_EQ(m_loader.latency, (std::vector<int>{1, 5}));
}

TEST_F(FirmwareUpdate, BootLoaderThatStopsDuringProgrammingEndsAtTheTimeLimit)
{
    // A DSP record needs the full "OK". With the "O" alone the first record stays unanswered, so
    // the second is not sent and the count of data frames stays at 1.
    m_loader.ack = bytesOf("O");  // never the K
    ASSERT_TRUE(run(dspFile("head.x03", 3)));
    EXPECT_EQ(m_obs.outcome, TFirmwareOutcome::TimeLimit);
    EXPECT_EQ(m_loader.dataFramesWritten(), 1);
    EXPECT_EQ(m_loader.closes, 1);
}

TEST_F(FirmwareUpdate, FileWithOneBadDigitIsRefusedWithZeroWrites)
{
    std::string bad = tek('6', 0x100, {1, 2, 3, 4});
    bad[20] = 'Z';
    const QString path = writeFile("head.x03", {tek('6', 0x0, {9}), bad, tek('8', 0, {})});
    EXPECT_FALSE(m_update.Prepare(path));
    EXPECT_FALSE(m_update.Start());
    // Wait must also return when Start refused and there is no run to wait for.
    m_update.Wait();
    EXPECT_EQ(m_portsMade, 0);
    EXPECT_TRUE(m_loader.writes.empty());
    EXPECT_EQ(m_update.outcome(), TFirmwareOutcome::BadFile);
    EXPECT_EQ(m_obs.lastStatus(), TFirmwareText::BadFile);
    EXPECT_TRUE(m_obs.statuses.back().second.contains("line 2")) << m_obs.statuses.back().second.toStdString();
    // A refused file shows in the status and in outcome(); FirmwareFinished belongs to runs that
    // really started.
    EXPECT_EQ(m_obs.finished, 0);
}

TEST_F(FirmwareUpdate, NothingStartsInSimulationOrWithoutAFile)
{
    const QString good = dspFile("head.x03", 1);
    Is_Symulacja = true;
    EXPECT_FALSE(m_update.Prepare(good));
    EXPECT_EQ(m_obs.lastStatus(), TFirmwareText::Simulation);
    Is_Symulacja = false;
    EXPECT_FALSE(m_update.Prepare(QString()));
    EXPECT_EQ(m_obs.lastStatus(), TFirmwareText::NoFileName);
    EXPECT_FALSE(m_update.Prepare(m_dir.filePath("missing.x03")));
    EXPECT_EQ(m_obs.lastStatus(), TFirmwareText::BadFile);
    EXPECT_FALSE(m_update.Start());
    // Simulation switched on between the check and the start.
    ASSERT_TRUE(m_update.Prepare(good));
    // Start must look at the flag itself: the Prepare just before passed with simulation off.
    Is_Symulacja = true;
    EXPECT_FALSE(m_update.Start());
    EXPECT_EQ(m_obs.lastStatus(), TFirmwareText::Simulation);
    Is_Symulacja = false;
    EXPECT_EQ(m_portsMade, 0);
    // Drops the repeated Simulation status. The texts left must be three different ones, for
    // Simulation, NoFileName and BadFile.
    m_obs.statuses.pop_back();
    // Each status has a text of its own.
    std::set<QString> texts;
    for (const auto& s : m_obs.statuses)
        texts.insert(s.second);
    EXPECT_EQ(texts.size(), 3u);
}

TEST_F(FirmwareUpdate, IntelUploadsRunToDoneOnTheirOwnAcknowledgements)
{
    struct Case {
        const char* name;
        Bytes start;       // the boot-loader start on a head
        Bytes ack;
        bool leadByte;     // 0xDE before the first record
    };
    // The loader acknowledges as each kind expects: "O" is enough for board.mcs, while the other
    // two need "OK" and a 0xDE written on its own before the records.
    const Case cases[]{
        {"board.mcs", frameBytes(BuildFrame(209, 112, 0, 0)), bytesOf("O"), false},
        {"avr.hex", frameBytes(BuildFrame(209, 128, 0, 0)), bytesOf("OK"), true},
        {"radio.zig", frameBytes(BuildFrame(209, 144, 0, 0)), bytesOf("OK"), true},
    };
    // The expected frames come from BuildFrame itself, so their last bytes are also pinned to
    // literal values; an error in BuildFrame would otherwise match on both sides.
    EXPECT_EQ(cases[0].start.back(), 0xC2);
    EXPECT_EQ(cases[1].start.back(), 0x34);
    EXPECT_EQ(cases[2].start.back(), 0x48);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_loader.writes.clear();
        m_loader.ack = c.ack;
        m_obs = TRecordingObserver{};
        ASSERT_TRUE(run(intelFile(c.name, 4)));
        EXPECT_EQ(m_obs.outcome, TFirmwareOutcome::Success);
        // Start, the optional lead byte, four records and the closing frame: 6 writes for
        // board.mcs and 7 for the other two.
        ASSERT_EQ(m_loader.writes.size(), 1u + (c.leadByte ? 1u : 0u) + 4u + 1u);
        EXPECT_EQ(m_loader.writes[0], c.start);
        if (c.leadByte) {
            EXPECT_EQ(m_loader.writes[1], Bytes{0xDE});
        }
        // The second record, moved one place further by the lead byte. Its address joins the upper
        // half 00 01 with the offset 00 04, and its data starts with index 1.
        EXPECT_EQ(m_loader.writes[c.leadByte ? 3 : 2], (Bytes{0xDF, 4, 0x00, 0x01, 0x00, 0x04, 1, 1, 2, 3}));
        EXPECT_EQ(m_loader.writes.back(), (Bytes{0xDF, 0x00, 0x2F, 0xFF, 0xFF, 0xFF}));
        EXPECT_EQ(m_obs.erase.back(), 5);
    }
}

TEST_F(FirmwareUpdate, DeviceSearchTakesTheFirstFittingDeviceInListOrder)
{
    struct Case {
        QStringList devices;
        std::set<QString> openFails;
        TFirmwareOutcome outcome;
        QString opened;
        std::uint32_t baud;
    };
    // An unsuitable name is passed over, and list order decides between two that fit. A ZYL device
    // that fails to open gives way to the next, but a failed RVD05 ends the search with
    // DeviceSetupFailed although a usable head follows it. The baud rate 0 in the failing rows is
    // not compared.
    const Case cases[]{
        {{"FT232R USB UART", "ZYL Laser Head", "QM47 Programmer"}, {}, TFirmwareOutcome::Success, "ZYL Laser Head", 3000000},
        {{"QM47 Programmer", "ZYL Laser Head"}, {}, TFirmwareOutcome::Success, "QM47 Programmer", 115200},
        {{"ZYL A", "ZYL B"}, {"ZYL A"}, TFirmwareOutcome::Success, "ZYL B", 3000000},
        {{"RVD05", "ZYL Laser Head"}, {"RVD05"}, TFirmwareOutcome::DeviceSetupFailed, "", 0},
        {{"FT232R USB UART"}, {}, TFirmwareOutcome::NoDevice, "", 0},
        {{}, {}, TFirmwareOutcome::NoDevice, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.devices.join(", ").toStdString());
        m_loader.devices = c.devices;
        m_loader.openFails = c.openFails;
        // Has to be emptied for each case, since the failing rows expect no opened device and
        // would otherwise see the previous name.
        m_loader.opened.clear();
        m_loader.writes.clear();
        m_obs = TRecordingObserver{};
        ASSERT_TRUE(run(intelFile("board.mcs", 2)));
        EXPECT_EQ(m_obs.outcome, c.outcome);
        EXPECT_EQ(m_loader.opened, c.opened);
        if (c.outcome == TFirmwareOutcome::Success) {
            EXPECT_EQ(m_loader.settings.baudRate, c.baud);
        } else {
            EXPECT_TRUE(m_loader.writes.empty());
            EXPECT_TRUE(m_obs.reconnect) << "the head was never touched";
        }
        EXPECT_FALSE(m_loader.open);
    }
}

TEST_F(FirmwareUpdate, EachFailureBeforeTheBootLoaderHasItsOwnStatus)
{
    std::map<TFirmwareText, QString> seen;
    // Runs one attempt on a fresh loader with a single fault set by the caller. Each must end
    // without a write and with the device closed. The last status and its text go into the map,
    // where two failures sharing a status would collapse into one entry.
    const auto attempt = [&](auto setup) {
        m_loader = TScriptedBootLoader(m_clock);
        setup(m_loader);
        m_obs = TRecordingObserver{};
        EXPECT_TRUE(run(intelFile("radio.zig", 1)));
        EXPECT_TRUE(m_loader.writes.empty());
        EXPECT_FALSE(m_loader.open);
        seen[m_obs.lastStatus()] = m_obs.statuses.back().second;
        return m_obs.outcome;
    };
    EXPECT_EQ(attempt([](TScriptedBootLoader& p) { p.listFails = true; }), TFirmwareOutcome::DeviceListFailed);
    EXPECT_EQ(attempt([](TScriptedBootLoader& p) { p.devices = {"other"}; }), TFirmwareOutcome::NoDevice);
    EXPECT_EQ(attempt([](TScriptedBootLoader& p) { p.configureFails = true; }), TFirmwareOutcome::DeviceSetupFailed);
    EXPECT_EQ(attempt([](TScriptedBootLoader& p) { p.devices = {"Tolvek Arin"}; }), TFirmwareOutcome::WrongInterface);
    EXPECT_EQ(seen.size(), 4u);
    std::set<QString> texts;
    for (const auto& [id, text] : seen)
        texts.insert(text);
    // The map proves four different ids; this set proves that their texts differ too.
    EXPECT_EQ(texts.size(), 4u);
    EXPECT_EQ(seen[TFirmwareText::WrongInterface], QStringLiteral("Wrong Interface"));
}

TEST_F(FirmwareUpdate, RecordRefusedOrDeviceLostEndsAtOnceWithTheDeviceClosed)
{
    // The third record is written and then refused, so three data frames are counted out of six,
    // and the status names record 3.
    m_loader.refuseRecord = 3;
    ASSERT_TRUE(run(dspFile("head.x03", 6)));
    EXPECT_EQ(m_obs.outcome, TFirmwareOutcome::RecordRefused);
    EXPECT_TRUE(m_obs.statuses.back().second.contains("3"));
    EXPECT_EQ(m_loader.dataFramesWritten(), 3);
    // The clock began at 1000, so a run that used up the whole 120000 ms limit would end at 121000
    // or later.
    EXPECT_LT(m_clock.nowMs(), 1000 + 120000) << "not waited out to the time limit";
    EXPECT_EQ(m_loader.closes, 1);

    m_loader = TScriptedBootLoader(m_clock);
    m_loader.vanishAfterRecords = 2;
    m_obs = TRecordingObserver{};
    ASSERT_TRUE(run(dspFile("head.x03", 6)));
    EXPECT_EQ(m_obs.outcome, TFirmwareOutcome::DeviceLost);
    EXPECT_EQ(m_obs.lastStatus(), TFirmwareText::DeviceLost);
    EXPECT_EQ(m_loader.dataFramesWritten(), 2) << "the second record's answer never came";
    EXPECT_EQ(m_loader.closes, 1);
    EXPECT_FALSE(m_obs.reconnect);
}

TEST_F(FirmwareUpdate, CancelStopsTheUploadAndClosesTheDevice)
{
    // Cancels from within the progress report for two finished records. The count of 3 below shows
    // that one more frame than reported goes out, and that the other 17 do not.
    m_obs.onProgress = [this](int done) {
        if (done == 2)
            m_update.Cancel();
    };
    ASSERT_TRUE(m_update.Prepare(dspFile("head.x03", 20)));
    ASSERT_TRUE(m_update.Start());
    m_update.Wait();
    EXPECT_EQ(m_obs.outcome, TFirmwareOutcome::Cancelled);
    EXPECT_EQ(m_loader.dataFramesWritten(), 3);
    EXPECT_EQ(m_loader.closes, 1);
    EXPECT_EQ(m_obs.lastStatus(), TFirmwareText::Cancelled);
    // A new check of the file is needed before the next upload.
    EXPECT_FALSE(m_update.Start());
}

} // namespace
} // namespace zyl
