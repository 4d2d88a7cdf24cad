/*
 * Drives a list of frames through a sender that only reports frame states, turning it into
 * blocking, acknowledged steps by polling. TAckTransfer::start moves the list to the worker slot's
 * thread, where run() calls SendAcknowledged for one frame after another and maps its outcome to a
 * transfer status. Cancelling travels through the stop token, which is looked at between short
 * sleeps. The result is shared with other threads under m_mx and is stored before the finished
 * callback runs.
 */
#include "link/acksender.h"

#include "core/log.h"
#include "link/log.h"

#include <algorithm>
#include <utility>

namespace zyl {

namespace {

bool sendFrame(const TAckLink& link, const TAckFrame& f)
{
    if (link.send)
        return link.send(f);
    return WysylanieRamka(f.cel, f.rozkaz, f.dane_h, f.dane_l);
}

TSendTable::TFrameState frameState(const TAckLink& link, const TAckFrame& f)
{
    if (link.state)
        return link.state(f.cel, f.rozkaz);
    return StanRamki(f.cel, f.rozkaz);
}

// Sleeps `ms` on the clock in poll steps; false when asked to stop meanwhile.
bool pause(IClock& clock, std::int64_t ms, std::int64_t step, const std::stop_token& stop)
{
    const std::int64_t end = clock.nowMs() + ms;
    while (clock.nowMs() < end) {
        if (stop.stop_requested())
            return false;
        // The last sleep is cut to the time left: 7 ms in steps of 2 sleeps 2, 2, 2 and 1.
        clock.sleepMs(std::min(step, end - clock.nowMs()));
    }
    // Catches a stop that arrived during the last sleep, or when there was nothing to wait for.
    return !stop.stop_requested();
}

} // namespace

TAckResult SendAcknowledged(const TAckFrame& frame, const TAckLink& link, IClock& clock,
                            const std::stop_token& stop, const TAckOptions& options)
{
    // At least 1 ms, so that every sleep moves the clock towards the deadline.
    const std::int64_t poll = std::max<std::int64_t>(1, options.pollMs);
    bool queuedOnce = false;
    for (int attempt = 0; attempt < std::max(1, options.attempts); ++attempt) {
        if (stop.stop_requested())
            return TAckResult::Cancelled;
        if (!sendFrame(link, frame)) {
            // The sender may come back (a slot frees, the link returns).
            if (!pause(clock, options.attemptTimeoutMs / 4 + 1, poll, stop))
                return TAckResult::Cancelled;
            continue;
        }
        // One accepted attempt is enough to report NoAck instead of NotQueued, even if later ones
        // are refused.
        queuedOnce = true;
        const std::int64_t deadline = clock.nowMs() + options.attemptTimeoutMs;
        for (;;) {
            const auto s = frameState(link, frame);
            // Tested before the deadline, so an acknowledgement seen on the last poll still
            // counts.
            if (s == TSendTable::TFrameState::Gone)
                return TAckResult::Acked;
            // A dropped frame is queued again at once, without waiting out the rest of its time.
            if (s == TSendTable::TFrameState::Dropped || clock.nowMs() >= deadline)
                break;
            if (stop.stop_requested())
                return TAckResult::Cancelled;
            clock.sleepMs(poll);
        }
    }
    return queuedOnce ? TAckResult::NoAck : TAckResult::NotQueued;
}

// ---------------------------------------------------------------- runner

TAckTransfer::TAckTransfer(TAckLink link, std::shared_ptr<IClock> clock, TAckOptions options)
    : m_link(std::move(link)),
      m_clock(clock ? std::move(clock) : std::make_shared<TSystemClock>()),
      m_options(options)
{
}

TAckTransfer::~TAckTransfer()
{
    m_slot.stop();
}

bool TAckTransfer::start(std::vector<TAckFrame> frames, TProgress progress, TFinished finished)
{
    if (m_slot.running())
        return false;
    // The closure owns the frames and callbacks, so the caller's copies may go; it also holds
    // `this`, which is why the destructor stops the slot.
    return m_slot.start([this, frames = std::move(frames), progress = std::move(progress),
                         finished = std::move(finished)](std::stop_token st) {
        run(st, frames, progress, finished);
    });
}

void TAckTransfer::cancel()
{
    m_slot.requestStop();
}

bool TAckTransfer::running() const
{
    return m_slot.running();
}

void TAckTransfer::wait()
{
    m_slot.join();
}

std::optional<TTransferResult> TAckTransfer::result() const
{
    // Until a running transfer ends, this still gives the previous result, or nothing if there was
    // none.
    std::lock_guard lk(m_mx);
    return m_result;
}

void TAckTransfer::run(std::stop_token st, const std::vector<TAckFrame>& frames, const TProgress& progress,
                       const TFinished& finished)
{
    using S = TTransferResult::TStatus;
    // An empty list keeps the default Done status and still reaches the finished callback.
    TTransferResult r;
    r.total = int(frames.size());
    try {
        for (std::size_t k = 0; k < frames.size(); ++k) {
            // A request that may go unanswered is not worth asking again.
            TAckOptions o = m_options;
            if (!frames[k].required)
                o.attempts = 1;
            const TAckResult a = SendAcknowledged(frames[k], m_link, *m_clock, st, o);
            // Only a missing answer is forgiven; an optional frame that the sender refuses still
            // ends the transfer as Failed.
            const bool skipped = a == TAckResult::NoAck && !frames[k].required;
            if (a != TAckResult::Acked && !skipped) {
                r.status = a == TAckResult::Cancelled ? S::Cancelled
                           : a == TAckResult::NotQueued ? S::Failed
                                                        : S::TimedOut;
                r.frame = int(k);
                break;
            }
            if (!skipped)
                ++r.acked;
            if (progress)
                progress(int(k + 1), r.total);
            if (frames[k].pauseAfterMs > 0 &&
                !pause(*m_clock, frames[k].pauseAfterMs, std::max<std::int64_t>(1, m_options.pollMs), st)) {
                // A stop during the pause after the last frame leaves the status Done, as nothing
                // remains to send. Of 3 frames, a stop after the second gives Cancelled with frame
                // 2.
                if (k + 1 < frames.size()) {
                    r.status = S::Cancelled;
                    r.frame = int(k + 1);
                }
                break;
            }
        }
    } catch (const std::exception& e) {
        logCaught(zylLinkSender(), "acknowledged transfer", e);
        r.status = S::Failed;
        r.frame = r.acked;
    }
    {
        // The lock ends with this block, so the finished callback can call result() and gets this
        // transfer's outcome.
        std::lock_guard lk(m_mx);
        m_result = r;
    }
    if (finished) {
        try {
            finished(r);
        } catch (const std::exception& e) {
            logCaught(zylLinkSender(), "acknowledged transfer's end", e);
        }
    }
}

} // namespace zyl
