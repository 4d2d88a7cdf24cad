#pragma once
// Frames that must reach the head one by one, each acknowledged before the
// next goes out.
//
// The send table keeps one pending frame per target and command and replaces
// it by a newer one, so frames of the same command queued back to back are
// lost unless each waits for its acknowledgement. SendAcknowledged does that
// for one frame (queue, wait, queue again a bounded number of times, give
// up); TAckTransfer runs a list of frames through it on a worker thread of its
// own, with progress, cancel and a result. Waits go through an IClock, so
// tests run in virtual time. Neither ever blocks the main thread: the helper
// is for worker threads, the runner has its own.

#include "core/workerslot.h"
#include "link/clock.h"
#include "link/sendtable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace zyl {

struct TAckFrame {
    int cel = 0;
    int rozkaz = 0;
    int dane_h = 0;
    int dane_l = 0;
    // Pause after the acknowledgement, before the next frame (the head needs
    // time after some commands).
    int pauseAfterMs = 0;
    // False: a request some heads leave unanswered (an optics unit that is
    // not there); it is sent once and, unacknowledged, the transfer goes on.
    bool required = true;
};

// How a frame reaches the head and how its fate is seen. Empty members: the
// program's sender (WysylanieRamka, StanRamki).
struct TAckLink {
    std::function<bool(const TAckFrame&)> send;
    std::function<TSendTable::TFrameState(int cel, int rozkaz)> state;
};

struct TAckOptions {
    // Times one frame is queued before the transfer gives up on it.
    int attempts = 3;
    // Longest wait for one attempt; the table itself drops a frame after its
    // six sends (about 1 s).
    std::int64_t attemptTimeoutMs = 2000;
    std::int64_t pollMs = 2;
};

enum class TAckResult {
    Acked,      // the head acknowledged the frame
    NotQueued,  // the sender refused it on every attempt (no link, table full)
    NoAck,      // queued, never acknowledged
    Cancelled,
};

// Sends one frame and waits for its acknowledgement (see above). From a
// worker thread only: it sleeps on `clock`.
TAckResult SendAcknowledged(const TAckFrame& frame, const TAckLink& link, IClock& clock,
                            const std::stop_token& stop, const TAckOptions& options = {});

struct TTransferResult {
    enum class TStatus { Done, Failed, TimedOut, Cancelled };
    TStatus status = TStatus::Done;
    int frame = -1;  // index of the frame it stopped at; -1 when done
    int acked = 0;   // frames acknowledged
    int total = 0;
};

// A list of frames sent one after another, each acknowledged (see above).
// Failed: the sender refused frame k; TimedOut: the head never acknowledged
// frame k. The callbacks run on the runner's thread.
class TAckTransfer {
public:
    using TProgress = std::function<void(int handled, int total)>;
    using TFinished = std::function<void(const TTransferResult&)>;

    // `clock` null: the system clock.
    explicit TAckTransfer(TAckLink link = {}, std::shared_ptr<IClock> clock = nullptr,
                          TAckOptions options = {});
    ~TAckTransfer();  // cancels and joins
    TAckTransfer(const TAckTransfer&) = delete;
    TAckTransfer& operator=(const TAckTransfer&) = delete;

    // False (nothing starts) while a transfer runs.
    bool start(std::vector<TAckFrame> frames, TProgress progress = {}, TFinished finished = {});
    // Asks the transfer to end after the frame under way; returns at once.
    void cancel();
    bool running() const;
    // Waits for the transfer to end (not from its own callbacks).
    void wait();
    // The last finished transfer's result.
    std::optional<TTransferResult> result() const;

private:
    void run(std::stop_token st, const std::vector<TAckFrame>& frames, const TProgress& progress,
             const TFinished& finished);

    TAckLink m_link;
    std::shared_ptr<IClock> m_clock;
    TAckOptions m_options;
    mutable std::mutex m_mx;
    std::optional<TTransferResult> m_result;
    WorkerSlot m_slot;  // last: the thread ends before the members above go
};

} // namespace zyl
