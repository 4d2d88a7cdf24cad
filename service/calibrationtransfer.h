#pragma once
// The detector's correction table between the grids and the head.
//
// Sending writes 0xA9 table frames straight to the head link, one every
// 25 ms, driven by tick() from a timer of the caller (never a blocking
// wait), then asks the head for its table and compares what comes back with
// what was sent. Reading asks the head for its table (DSP 174) and takes the
// entries the frame reader hands to receiveFrame. Columns 0..N-1 are the
// measurement beam and N..2N-1 the reference beam in both directions.
//
// A received table is built apart and replaces the grids only when it is
// whole; a table that cannot be sent whole (size out of range, an empty
// node, a deviation beyond 16 bits) sends nothing.

#include "link/clock.h"
#include "link/decoder_adcdsp.h"
#include "link/observer.h"
#include "service/calibrationdata.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zyl {

enum class TCalibrationTransferState {
    _standby,
    _parametersFrameReceived,
    _receivingData,
    _endFrameReceived,
    _startFrameSent,
    _paramteresFrameSent,
    _sendingPoints,
    _endFrameSent,
    _verifying,  // the table sent is being read back
};

// How the last transfer ended.
enum class TTransferOutcome {
    None,
    Running,
    Completed,     // read whole, or sent and read back equal
    Mismatch,      // read back differs from what was sent
    Incomplete,    // the head's table lacks nodes or its size is out of range
    TimedOut,      // the head stopped answering
    WriteFailed,   // a frame could not be written, or the request not queued
    Refused,       // the grids cannot be sent (see TSendCheck)
    Cancelled,
};

// Why a table cannot be sent.
enum class TSendCheck { Ok, SizeOutOfRange, EmptyNode, DeviationOutOfRange, Busy };

using TTableFrame = std::array<std::uint8_t, 8>;

struct TTransferStatus {
    TCalibrationTransferState state = TCalibrationTransferState::_standby;
    TTransferOutcome outcome = TTransferOutcome::None;
    int IndexX = 65535;
    int IndexY = 65535;
    int done = 0;        // frames sent, or entries received
    int total = 0;       // frames to send, or entries expected (0: unknown yet)
    int missing = 0;     // nodes absent from a table read
    int differing = 0;   // nodes read back unlike what was sent
    int ignored = 0;     // entries outside the table, or unasked for
    int pointsInRow = 0;  // measurement grid's N and pitch after the step
    double pitch = 0.0;
};

// Where the table goes and what times it.
struct TCalibrationLinks {
    // Writes one table frame to the head link; default IO_SendString.
    std::function<bool(const std::uint8_t*, int)> write;
    // Queues an acknowledged command frame; default WysylanieRamka.
    std::function<bool(int cel, int rozkaz, int h, int l)> request;
    IClock* clock = nullptr;  // default linkClock()
};

class TCalibrationCommunicationManager : public TDualLink, public ICalibrationCommunicationManager {
public:
    static constexpr int kFramePauseMs = 25;
    // Time the head may stay silent after the request or its last entry.
    static constexpr int kReplyTimeoutMs = 3000;

    using TLinks = TCalibrationLinks;

    explicit TCalibrationCommunicationManager(TLinks links = {});

    void init(std::shared_ptr<TCalibrationGrids> grids);

    // Frame builders. A node's words are the deviations x 10 truncated
    // toward zero; nullopt when one leaves the signed 16-bit range.
    static TTableFrame TableFrame(int column, int row, std::uint16_t word1, std::uint16_t word2);
    static TTableFrame ParametersFrame(double pitch, int pointsInRow);
    static TTableFrame EndFrame();
    static std::optional<TTableFrame> NodeFrame(int column, int row, float errX, float errY);

    // What keeps the grids from being sent (Ok when nothing).
    TSendCheck checkSendable() const;

    // Back to standby, the last entry forgotten, both grids emptied. Refused
    // (false) while a transfer runs.
    bool clearData();
    // Asks the head for its table. False when a transfer runs or the
    // request was not queued (the outcome tells).
    bool readCalibrationData();
    // Prepares the frames of both grids and starts sending at the next
    // tick. Anything but Ok sends nothing.
    TSendCheck sendCalibrationData();
    // Sends what is due and checks the time-out; the caller's timer, every
    // few milliseconds while busy().
    void tick();
    // Ends a transfer; a table partly sent stays partly sent on the head.
    void cancel();

    bool busy() const;
    TTransferStatus status() const;

    // One table entry from the head (frame reader's thread).
    void receiveFrame(std::uint32_t frameID, std::uint32_t DeviceId, std::uint16_t word1,
                      std::uint16_t word2) override;

    void Notify(TSubjectBase&) override {}

private:
    enum class TMode { Idle, Reading, Sending, Verifying };

    struct TPlanned {
        TTableFrame frame;
        TCalibrationTransferState state;
        int indexX;
        int indexY;
    };

    struct TTable {
        int n = 0;
        std::uint16_t pitchWord = 0;
        // words[row][column] over both beams; row 0 is the bottom row.
        std::vector<std::vector<std::optional<std::pair<std::uint16_t, std::uint16_t>>>> words;
    };

    void finishLocked(TTransferOutcome outcome);
    void endOfTableLocked();
    std::int64_t now() const;

    TLinks m_links;
    std::shared_ptr<TCalibrationGrids> m_grids;

    mutable std::mutex m_mx;  // everything below; taken before the grids' lock
    TMode m_mode = TMode::Idle;
    TTransferStatus m_status;
    std::vector<TPlanned> m_plan;
    std::size_t m_next = 0;
    std::int64_t m_due = 0;
    std::int64_t m_deadline = 0;
    std::optional<TTable> m_received;
    TTable m_sent;  // the words sent, to compare with the read-back
};

} // namespace zyl
