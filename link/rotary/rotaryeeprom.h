#pragma once
// The image of the rotary device's 200-word EEPROM: words 0..99 are its
// parameter table, 100..199 its calibration table. Read from the device word
// by word (one reply 80 per word), written back word by word (command 81,
// each acknowledged by a reply 81), kept in a dump text file.
//
// A dump is checked whole (header, 200 lines "k [2k-1];value" with a number
// in each) before any word of the image changes; a write reports every word
// the device did not acknowledge.

#include "link/event.h"
#include "link/observer.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zyl {
class IClock;
} // namespace zyl

namespace zyl::rotary {

class TEepromContainter : public TSubject {
public:
    static constexpr int Words = 200;
    static constexpr int TableWords = 100;
    static constexpr int WordPauseMs = 20;
    static constexpr int AckWaitMs = 1000;  // 20 waits of 50 ms

    // Queues one command frame of type 0xC1 to the device.
    using TRequest = std::function<bool(int rozkaz, std::span<const std::uint8_t> dane)>;
    // Whether the device's link is up.
    using TLinkUp = std::function<bool()>;

    struct TSendResult {
        bool started = false;           // the link was up and the write began
        std::vector<int> unacknowledged;  // words the device did not acknowledge
        QString error;
        bool ok() const { return started && unacknowledged.empty(); }
    };

    explicit TEepromContainter(TRequest request = {}, TLinkUp linkUp = {}, IClock* clock = nullptr);

    void ClearEeprom();
    // Asks the device for all words; replies arrive through SetValue.
    bool ReadEeprom();
    // Writes all 200 words, one at a time, each waiting for its acknowledgement.
    // Blocks for at least 4 s: run it off the main thread. `cancel` is asked
    // before each word; words not sent count as unacknowledged.
    TSendResult SendEeprom(const std::function<bool()>& cancel = {});

    // Reader thread: one word received.
    void SetValue(std::int32_t offset, std::int32_t value);
    void SetAckEvent() { FAckEvent.set(); }

    QStringList SaveToStringList() const;
    bool SaveToFile(const QString& path) const;
    // False (image unchanged) when the file is missing, unreadable or not a
    // whole valid dump.
    bool LoadFromFile(const QString& path);
    // The dump without its first line ("index;value" first); false (image
    // unchanged) unless all 200 lines are valid.
    bool LoadFromStringList(const QStringList& list);
    // The parameter table alone ("index;value" and lines 0..99), same checks.
    bool SetEepromTable(const QStringList& list);
    QStringList GetEepromTable() const;
    QStringList GetCalibrationTable() const;

    std::int32_t Word(int i) const { return FEeprom.at(std::size_t(i)).load(); }
    bool ReadError() const { return FReadError.load(); }
    int ReceivedDataCount() const { return FReceivedDataCount.load(); }

    void SetRequest(TRequest request, TLinkUp linkUp);
    // Tests: shorter waits.
    void SetAckWaitMs(int ms) { m_ackWaitMs = ms; }

    static QString LineOf(int k, std::int32_t value);

private:
    // Parses lines [first, first + count) of `list` as words 0..count-1.
    static bool parseWords(const QStringList& list, int count, std::vector<std::int32_t>& out);
    QStringList extract(int from, int to) const;

    TRequest m_request;
    TLinkUp m_linkUp;
    IClock* m_clock;
    int m_ackWaitMs = AckWaitMs;

    TManualResetEvent FAckEvent;
    std::array<std::atomic<std::int32_t>, Words> FEeprom{};
    std::atomic<std::int32_t> FLastOffset{-1};
    std::atomic<bool> FReadError{false};
    std::atomic<int> FReceivedDataCount{0};
};

} // namespace zyl::rotary
