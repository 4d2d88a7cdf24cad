#pragma once
// The built-in head simulator: lets the whole head link run without a laser
// head. Every command frame written to it is answered with the frames a head
// would send (fixed test contents), and a data thread produces measurement
// frames while the matching data streams are switched on. The simulator
// window sets the simulated distance, status word and beam power through
// TSimulatorState.
//
// Replies wait in a queue of 16-byte entries that the frame reader takes as a
// whole. The USB routines reach the simulator as their ISimulatedHead. One
// mutex guards the queue and the stream bits; the writer, the reader and the
// data thread all take it, briefly: the dynamic burst lets it go between its
// blocks, a reader gets the ten blocks whole, and a reply or window frame due
// meanwhile is queued after the tenth. A reader may wait for the queue (waitForReplies) instead of polling it.
//
// The data thread's timing model is one pass per millisecond with a stream
// on (11 ms with none). It makes the passes in batches: it wakes every
// BatchMs and makes the passes of the time gone by at once, so the frames a
// head would have sent in that time come in their order, never before their
// time. The dynamic burst still runs pass by pass, and on the wall clock a
// thread with no stream on waits for a command instead of passing idly.
//
// Every stream reads one machine axis, which travels to the simulated
// distance at 3000 mm/min at most, as a machine's does, so a distance typed
// or dragged makes a steady move: the axis is read every pass (every
// millisecond of the burst) and joined by straight lines between readings.
// The single samples come at a head's rate: the distance 100 times a second
// (50 switches them on), or the velocity 25 times a second (52), the axis'
// mean speed over the sample's interval in the head's units of 0.1 um/s,
// that is counts a millisecond. The dynamic blocks carry the axis as a head
// samples it: one sample a millisecond of the head's time, each where the
// axis was at that moment, none repeating the one before, with the few
// nanometres of jitter a head's reading has at rest; the single samples go
// on between the blocks, each at its own millisecond.

#include "link/transport.h"
#include "link/usbdevice.h"

#include <QtCore/QString>

#include <array>
#include <optional>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

namespace zyl {

class IClock;

// Bits of the simulated status word (meanings as in the head's status word).
inline constexpr std::uint16_t SimFlagStabilisation = 0x0001;
inline constexpr std::uint16_t SimFlagSignal = 0x0008;
inline constexpr std::uint16_t SimFlagInstrumentError = 0x0010;
inline constexpr std::uint16_t SimFlagVelocity = 0x0100;
inline constexpr std::uint16_t SimFlagVibrationError = 0x0400;
inline constexpr std::uint16_t SimFlagStabilisationWarning = 0x0800;
inline constexpr std::uint16_t SimFlagHeadOnOff = 0x1000;
// The head's remote acceptance input (TRG), carried by one single sample.
inline constexpr std::uint16_t SimFlagRemoteInput = 0x0002;

// What the simulator window edits and the data thread reads. Header-only
// atomics, so the window needs nothing of the link library.
class TSimulatorState {
public:
    // Distance in the head's counts (0.1 nm each); 64 bits, as the sample
    // frame carries 56, so the window can simulate a whole axis.
    std::atomic<std::int64_t> SymulowanyDystans{0};
    // The simulated status word (ustawflagi of the window's check boxes).
    std::atomic<std::uint16_t> HeadFlags{0};
    // Beam power levels of the measurement beam's X and Y detectors.
    std::atomic<std::uint8_t> PowerX{0};
    std::atomic<std::uint8_t> PowerY{0};
    // A press of the head's remote input: the next single sample carries
    // it, and only that one (a held bit would trigger every sample).
    std::atomic<bool> RemoteInput{false};
};

// Shows and hides the simulator window; the shell installs one (the window
// belongs to the main thread, so an implementation queues the call there).
class ISimulatorWindow {
public:
    virtual ~ISimulatorWindow() = default;
    // Shows the window when it is hidden.
    virtual void ShowSimulator() = 0;
    virtual void HideSimulator() = 0;
};

class TSymulator final : public ISimulatedHead {
public:
    using TSimFrame = std::array<std::uint8_t, 16>;

    // Entries of the reply queue; a frame queued while it is full replaces
    // the last entry.
    static constexpr int MaxCursor = 200;
    static constexpr int FrameSize = 16;
    // Greeting after a reset: four line ends, four bytes, the marker 0xC9 and
    // three bytes of the system number (the fourth is the zero padding).
    static constexpr std::array<std::uint8_t, 14> RamkaPowitalna = {
        0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0xCA, 0xC9, 0x03, 0x01, 0x63};

    // Stream bits (dataflag).
    static constexpr std::uint8_t SampleStream = 0x01;   // single samples of the distance
    static constexpr std::uint8_t VelocityStream = 0x02; // single samples of the velocity
    static constexpr std::uint8_t XYStream = 0x10;       // beam position every 300 passes
    static constexpr std::uint8_t DynamicStream = 0x40;  // ten dynamic blocks every pass

    // The signal level every frame of the simulated head carries: the status
    // reply, the single samples and the dynamic blocks alike, so a page's
    // level bar reads the same whichever of them came last.
    static constexpr std::uint8_t SignalLevel = 0xFF;

    static constexpr int BeamPasses = 300;
    // The two beam spots on the XY detector lie this many counts apart
    // (the middle of 0..199) in every beam frame: a head at rest reads the
    // same transverse position, as the dynamic samples' jitter stays within
    // nanometres.
    static constexpr std::uint8_t BeamDelta = 100;
    // The single samples' intervals: 100 distances a second (the decoder's
    // velocity reference of the continuous tests counts on that rate), 25
    // velocities a second (the velocity page's time axis does).
    static constexpr int SampleMs = 10;
    static constexpr int VelocitySampleMs = 40;
    static constexpr int DynamicBlocks = 10;
    static constexpr int DynamicBlockLen = 117;
    // A block holds 40 samples, one a millisecond of the head's time
    // (1000 a second): a block is due every 40 ms.
    static constexpr int DynamicSamples = 40;
    static constexpr int DynamicBlockMs = 40;
    // A head's reading at rest jitters by a few nanometres: the samples of
    // the dynamic blocks carry up to this many counts (0.1 nm) either way,
    // which the continuous tests take for the stillness they measure the
    // motion against.
    static constexpr std::int64_t RestNoise = 20;
    // The axis of the dynamic samples follows the simulated distance as a
    // machine axis does, at 3000 mm/min at most (the top of the continuous
    // tests' feed gauge): counts a millisecond.
    static constexpr std::int64_t MaxAxisStep = 500000;
    // How long a burst waits for the reader to make room for its blocks.
    static constexpr int RoomWaitMs = 200;
    static constexpr int PassSleepMs = 1;
    static constexpr int IdleSleepMs = 10;
    // The data thread's wake-up with a stream on, and the most passes one
    // wake-up makes up for: a second, so a thread held up by a busy machine
    // still sends every sample of that time (a velocity run summed over lost
    // samples comes out short); a longer stall drops the rest.
    static constexpr int BatchMs = 16;
    static constexpr int MaxBatchPasses = 1000;

    // The data bytes of one dynamic block (after start byte, target and
    // command): status word, then the packed run of the samples (a step at
    // most 2^21 - 1 counts: a longer one is cut to that).
    static std::array<std::uint8_t, DynamicBlockLen - 3>
    DynamicBlockData(std::uint16_t flagi, const std::array<std::int64_t, DynamicSamples>& probki);
    using TAxisReadings = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // The axis at millisecond `t`, read off its positions `odczyty` (time,
    // distance; in time order) as it was then: between two readings on the
    // straight line joining them, before the first at the first, after the
    // last at the last (0 without any).
    static std::int64_t AxisAt(const TAxisReadings& odczyty, std::int64_t t);
    // The samples of the milliseconds from `od` on, each AxisAt its moment.
    static std::array<std::int64_t, DynamicSamples> GridSamples(const TAxisReadings& odczyty, std::int64_t od);
    // Drops the readings no sample needs any more, so they stay few however
    // long the streams run: a velocity sample needs its interval back from
    // the last reading, and while blocks are recorded (`blocksOn`) the next
    // block needs them from its first millisecond `nextBlock` on.
    static void TrimReadings(TAxisReadings& odczyty, std::optional<std::int64_t> nextBlock, bool blocksOn);

    // With a null state the simulator uses one of its own.
    explicit TSymulator(TSimulatorState* state = nullptr);
    ~TSymulator() override;
    TSymulator(const TSymulator&) = delete;
    TSymulator& operator=(const TSymulator&) = delete;

    TSimulatorState& state() { return *m_state; }

    // ------------------------------------------------------------ link side
    // Interprets the bytes as one command frame and queues the replies.
    // Always reports all n bytes as written.
    std::int64_t write(const std::uint8_t* data, std::int64_t n) override;
    // Bytes waiting: 16 per queued frame (less what a short read took of the
    // first), or -1 when nothing is queued.
    std::int64_t queueStatus() override;
    // Number of queued entries (0..200).
    int queuedFrames() const;
    // Hands over at most maxLen of the queued bytes, in order; what does not
    // fit stays queued. Returns the count copied (0 when none).
    std::int64_t read(std::uint8_t* buf, std::int64_t maxLen) override;
    // All queued bytes; the queue is emptied.
    std::vector<std::uint8_t> takeQueued();
    void clearQueue() override;
    // Waits until a reply is queued, the stop request or timeoutMs; true.
    bool waitForReplies(int timeoutMs, const std::stop_token& st) override;

    // Restart after a reset frame: stop the data thread, show the window,
    // queue the greeting and start a new data thread.
    void ResetSymulacji();
    // Alias used by the USB routines.
    void reset() { ResetSymulacji(); }
    // Stops the data thread (terminate, wait) and hides the window. Started
    // again, the axis stands at the distance set: the machine has had the
    // time it stood stopped to get there.
    void stop() override;
    bool dataThreadRunning() const;

    // The stream bits switched on by commands.
    std::uint8_t dataflag() const;

    // One pass of the data thread, sleeping on `clock` after it. A stop
    // request ends the dynamic burst early.
    void DataPass(IClock& clock, std::stop_token st = {});
    // One wake-up of the data thread: with the sample or beam stream on, it
    // sleeps BatchMs and makes the passes of the time gone by since `since`
    // (at most MaxBatchPasses) at once; with the dynamic stream on, or none,
    // one DataPass. Returns the clock's time at its end, the next `since`.
    std::int64_t DataBatch(IClock& clock, std::int64_t since, std::stop_token st = {});
    // Passes made and exceptions caught by the data thread.
    std::uint64_t passes() const { return m_passes.load(); }
    // Dynamic blocks dropped whole because the reader left the queue full.
    int lostBlocks() const
    {
        std::lock_guard lk(m_mx);
        return m_lostBlocks;
    }
    std::uint64_t loopErrors() const { return m_loopErrors.load(); }

    void setWindow(std::shared_ptr<ISimulatorWindow> window);
    // The random numbers (the dynamic samples' jitter) start from
    // DefaultSeed, so a run on the simulator can be repeated; seed() starts
    // them from another.
    static constexpr std::uint32_t DefaultSeed = 20261214u;
    void seed(std::uint32_t s);

    // ------------------------------------------------------------ frame builders
    // One reply frame: AA, target, command, the data from byte 3, CRC-8 in
    // byte 15; with target and command both 0, the data raw from byte 0.
    // At most 12 (raw: 16) data bytes are used.
    static TSimFrame BuildSimFrame(std::uint8_t cel, std::uint8_t rozkaz, std::span<const std::uint8_t> dane);
    void SymulujWyslijRamke(std::uint8_t cel, std::uint8_t rozkaz, std::span<const std::uint8_t> dane);
    // A long block: start byte, target, command and data, cut into 16-byte
    // entries, the last padded with zeros; no CRC.
    void SymulujWyslijRamkeDanePM(std::uint8_t start, std::uint8_t cel, std::span<const std::uint8_t> dane,
                                  std::uint8_t rozkaz);

private:
    void AnswerLocked(std::uint8_t cel, std::uint8_t rozkaz);
    void EchoLocked(std::uint8_t cel, std::uint8_t rozkaz);
    void QueueLocked(std::uint8_t cel, std::uint8_t rozkaz, std::span<const std::uint8_t> dane);
    void PushLocked(const TSimFrame& r);
    // The frames of the pass of millisecond `t`; the dynamic burst (with
    // `clock`) only when `burst` holds the lock, which it lets go between
    // blocks. Returns the stream bits it found.
    std::uint8_t PassLocked(IClock& clock, const std::stop_token& st, std::unique_lock<std::mutex>* burst,
                            std::int64_t t);
    void BurstLocked(IClock& clock, const std::stop_token& st, std::unique_lock<std::mutex>& lk);
    // The axis read at `t`, and the single sample due then, when one is.
    void AxisAndSingleSampleLocked(std::int64_t t);
    void QueueSingleLocked(std::int64_t wartosc);
    // The zero a distance sample of millisecond `t` is read from.
    std::int64_t ZeroAtLocked(std::int64_t t) const;
    // The zeroing (72) at millisecond `t`: the axis there is the new zero.
    void TakeZeroLocked(std::int64_t t);
    // Now, or after the dynamic burst under way (with m_mx).
    void OrAfterBurstLocked(std::function<void()> f);
    // Wall clock, no stream on: waits for a command that switches one on,
    // counting the idle passes of the time it waited.
    void WaitForStream(IClock& clock, const std::stop_token& st);
    void WakeReaders() { m_cv.notify_all(); }
    // Makes the passes due until `now` of the batch under way (none when
    // no batch is).
    void CatchUpLocked(std::int64_t now);
    std::int64_t pendingBytesLocked() const;
    void ExecuteDataThread(std::stop_token st);
    void StopThread();
    bool StartThread();
    std::shared_ptr<ISimulatorWindow> window() const;

    TSimulatorState m_ownState;
    TSimulatorState* m_state;

    // The lock of the reply queue.
    mutable std::mutex m_mx;
    // Entries 0..m_cursorPos-1 are pending; m_offset bytes of entry 0 were read.
    std::array<TSimFrame, MaxCursor> m_bufor{};
    int m_cursorPos = 0;
    int m_offset = 0;
    std::uint8_t m_dataFlag = 0;
    int m_beamCounter = 0;
    // The millisecond of the next dynamic sample; none before the stream's
    // first block. The samples follow one another a millisecond apart, none
    // repeats the one before, whenever the data thread gets to send them.
    std::optional<std::int64_t> m_gridNext;
    // The millisecond of the next single sample; none while their stream is off.
    std::optional<std::int64_t> m_nextSingle;
    bool m_velocitySamples = false;
    // The axis' positions as the data thread read them (time, distance),
    // from the last one before what a sample still needs on.
    TAxisReadings m_readings;
    // A reading of the axis now: where it has got on its way to the
    // simulated distance since the last one.
    void ReadAxisLocked(std::int64_t now);
    void TrimReadingsLocked();
    int m_lostBlocks = 0;  // dynamic blocks that found the queue full
    // The zeroing (72): the distances sent are the axis less the position
    // it stood at when the command came, read on the clock of the passes (a
    // move set after the command is no part of it). Without that clock (no
    // data thread, no batch under way) the next pass takes it. The zeros in
    // time order (time, zero): a sample before a zeroing's moment (a
    // block's first milliseconds) keeps the zero before it; m_zeroBase
    // holds before the first.
    bool m_zeroPending = false;
    TAxisReadings m_zeros;
    std::int64_t m_zeroBase = 0;
    // The data thread runs, on the link clock (with m_mx).
    bool m_onLinkClock = false;
    std::mt19937 m_rng;
    // Something was queued or the stream bits changed (with m_mx).
    std::condition_variable_any m_cv;
    // The dynamic burst under way: nothing comes between its blocks, what
    // would is queued after them (with m_mx).
    bool m_inBurst = false;
    std::vector<std::function<void()>> m_afterBurst;
    // While the data thread sleeps in a batch: its clock and the time up to
    // which its passes are made.
    IClock* m_batchClock = nullptr;
    std::int64_t m_batchSince = 0;

    mutable std::mutex m_threadMx;
    std::jthread m_thread;
    std::atomic<std::uint64_t> m_passes{0};
    std::atomic<std::uint64_t> m_loopErrors{0};

    mutable std::mutex m_windowMx;
    std::shared_ptr<ISimulatorWindow> m_window;
};

// The simulator as the head link's byte transport.
class TSimulatorTransport final : public IByteTransport {
public:
    explicit TSimulatorTransport(TSymulator& symulator) : m_sim(symulator) {}

    bool open() override;
    // Stops the data thread and hides the window.
    void close() override;
    bool isOpen() const override { return m_open.load(); }
    std::int64_t write(const std::uint8_t* data, std::int64_t n) override;
    // Queued bytes; 0 when none (the USB routine's -1 is queueStatus()).
    std::int64_t bytesAvailable() override;
    std::int64_t read(std::uint8_t* buf, std::int64_t maxLen) override;
    bool waitForInput(int timeoutMs, const std::stop_token& st) override;
    // rx drops the queued replies; there is nothing unsent.
    bool purge(bool rx, bool tx) override;
    QString description() const override;

private:
    TSymulator& m_sim;
    std::atomic<bool> m_open{false};
};

// The program's simulator, created on first use and kept to the end.
TSymulator& Symulator();
// Restart of the program's simulator (after the reset frame in simulation).
void ResetSymulacji();

} // namespace zyl
