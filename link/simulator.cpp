#include "link/simulator.h"
#include "link/log.h"

#include "core/language.h"
#include "core/messenger.h"
#include "core/workerslot.h"
#include "link/clock.h"
#include "link/headstreams.h"
#include "link/sendtable.h"

#include <QtCore/QScopeGuard>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <system_error>
#include <utility>

namespace zyl {

namespace {

constexpr std::uint8_t kSYS = 176;
constexpr std::uint8_t kADC = 173;
constexpr std::uint8_t kDSP = 213;

using Bytes = std::initializer_list<std::uint8_t>;

std::span<const std::uint8_t> span(Bytes b) { return {b.begin(), b.size()}; }

} // namespace

// ---------------------------------------------------------------- TSymulator

TSymulator::TSymulator(TSimulatorState* state)
    : m_state(state ? state : &m_ownState)
    , m_rng(DefaultSeed)
{
}

TSymulator::~TSymulator() { StopThread(); }

TSymulator::TSimFrame TSymulator::BuildSimFrame(std::uint8_t cel, std::uint8_t rozkaz,
                                           std::span<const std::uint8_t> dane)
{
    TSimFrame r{};
    if (cel == 0 && rozkaz == 0) {
        std::copy_n(dane.begin(), std::min<std::size_t>(dane.size(), r.size()), r.begin());
        return r;
    }
    r[0] = 0xAA;
    r[1] = cel;
    r[2] = rozkaz;
    std::copy_n(dane.begin(), std::min<std::size_t>(dane.size(), 12), r.begin() + 3);
    r[15] = LiczCrc(std::span<const std::uint8_t>(r.data(), 15));
    return r;
}

void TSymulator::PushLocked(const TSimFrame& r)
{
    // A full queue keeps its entries: the newest frame replaces the last one.
    if (m_cursorPos < MaxCursor)
        ++m_cursorPos;
    m_bufor[m_cursorPos - 1] = r;
}

void TSymulator::QueueLocked(std::uint8_t cel, std::uint8_t rozkaz, std::span<const std::uint8_t> dane)
{
    PushLocked(BuildSimFrame(cel, rozkaz, dane));
}

void TSymulator::SymulujWyslijRamke(std::uint8_t cel, std::uint8_t rozkaz, std::span<const std::uint8_t> dane)
{
    {
        std::lock_guard lk(m_mx);
        OrAfterBurstLocked([this, cel, rozkaz, d = std::vector<std::uint8_t>(dane.begin(), dane.end())] {
            QueueLocked(cel, rozkaz, d);
        });
    }
    WakeReaders();
}

void TSymulator::OrAfterBurstLocked(std::function<void()> f)
{
    if (m_inBurst)
        m_afterBurst.push_back(std::move(f));
    else
        f();
}

namespace {

// Cuts the start byte, byte 1, the command and the data into 16-byte
// entries.
template <class Push>
void cutBlock(std::uint8_t start, std::uint8_t bajt1, std::uint8_t rozkaz, std::span<const std::uint8_t> dane,
              Push push)
{
    std::vector<std::uint8_t> blok;
    blok.reserve(dane.size() + 3);
    blok.push_back(start);
    blok.push_back(bajt1);
    blok.push_back(rozkaz);
    blok.insert(blok.end(), dane.begin(), dane.end());
    for (std::size_t pos = 0; pos < blok.size(); pos += TSymulator::FrameSize) {
        TSymulator::TSimFrame r{};
        std::copy_n(blok.begin() + pos, std::min<std::size_t>(TSymulator::FrameSize, blok.size() - pos),
                    r.begin());
        push(r);
    }
}

} // namespace

void TSymulator::SymulujWyslijRamkeDanePM(std::uint8_t start, std::uint8_t cel, std::span<const std::uint8_t> dane,
                                          std::uint8_t rozkaz)
{
    {
        std::lock_guard lk(m_mx);
        OrAfterBurstLocked([this, start, cel, rozkaz, d = std::vector<std::uint8_t>(dane.begin(), dane.end())] {
            cutBlock(start, cel, rozkaz, d, [this](const TSimFrame& r) { PushLocked(r); });
        });
    }
    WakeReaders();
}

void TSymulator::EchoLocked(std::uint8_t cel, std::uint8_t rozkaz)
{
    QueueLocked(cel, rozkaz, span({rozkaz}));
}

void TSymulator::AnswerLocked(std::uint8_t cel, std::uint8_t rozkaz)
{
    if (cel == kSYS) {
        if (const THeadStreamCommand* s = FindHeadStreamCommand(cel, rozkaz)) {
            const std::uint8_t przed = m_dataFlag;
            m_dataFlag = std::uint8_t((m_dataFlag | s->set) & ~s->clear);
            // One stream of single samples: the distance after 50, the
            // velocity after 52, each while its bit is on.
            const bool predkosci = m_velocitySamples;
            if (rozkaz == 52)
                m_velocitySamples = true;
            else if (rozkaz == 50)
                m_velocitySamples = false;
            if (!(m_dataFlag & VelocityStream))
                m_velocitySamples = false;
            else if (!(m_dataFlag & SampleStream))
                m_velocitySamples = true;
            // The other kind starts at once, at its own rate.
            if (m_velocitySamples != predkosci)
                m_nextSingle.reset();
            // A new recording starts with the axis of the millisecond it
            // starts in, not where the last one ended.
            if ((m_dataFlag & DynamicStream) && !(przed & DynamicStream))
                m_gridNext.reset();
            EchoLocked(cel, rozkaz);
            return;
        }
        switch (rozkaz) {
        case 56:  // system number 0xDEADC0DE
            QueueLocked(cel, rozkaz, span({0xDE, 0xAD, 0xC0, 0xDE, 0x00, 0x00, 0xC9}));
            return;
        case 57: case 58: case 59: case 61: case 63: case 64: case 65:
            return;
        case 72:  // the zeroing (taken as the command came): answered, no stream changes
            EchoLocked(cel, rozkaz);
            return;
        case 73: {  // status word and level
            const std::uint16_t f = m_state->HeadFlags.load();
            QueueLocked(cel, rozkaz,
                        span({0, 0, 0, 0, 0, 0, 0, 0, 0, std::uint8_t(f >> 8), std::uint8_t(f & 0xFF), SignalLevel}));
            return;
        }
        case 79:
            QueueLocked(cel, rozkaz, {});
            return;
        case 80: case 81: case 82:  // line ends of the boot text
            QueueLocked(0x0D, 0x0A, span({0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x01, 0x09, 0x00}));
            return;
        case 83:  // system version 0xAABB, board version 0
            QueueLocked(cel, rozkaz, span({0xAA, 0xBB}));
            return;
        case 95: case 96: case 97:
            for (int k = 0; k < 24; ++k)
                QueueLocked(cel, rozkaz, span({0x00, 0x15, 0x00, 0x15, 0x00, 0x15, 0x00, 0x15, 0, 0, 0,
                                               std::uint8_t(8 * k)}));
            return;
        case 98: case 99:
            for (int k = 0; k < 24; ++k)
                QueueLocked(cel, rozkaz, span({0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0, 0, 0,
                                               std::uint8_t(8 * k)}));
            return;
        case 100: case 101: case 102: case 103: case 104: case 109: case 110: case 255:
            QueueLocked(cel, rozkaz, span({0xFF, 0xFF, 0xFF, 0xFF}));
            return;
        default:
            // Unknown: a reply with command 0, which acknowledges nothing.
            QueueLocked(cel, 0, span({rozkaz}));
            return;
        }
    }
    if (cel == kADC) {
        switch (rozkaz) {
        case 15: QueueLocked(cel, rozkaz, span({0x25, 0xBA, 0xAE, 0x58})); return;
        case 17:
        case 18: QueueLocked(cel, rozkaz, span({0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0xAA, 0xBB})); return;
        case 21: QueueLocked(cel, rozkaz, span({0x00, 0x64, 0xCC, 0xDD, 0xEE, 0xFF, 0xAA, 0xBB})); return;
        case 44: QueueLocked(cel, rozkaz, span({0xDE, 0xAD, 0xC0, 0xDE})); return;
        case 46: QueueLocked(cel, rozkaz, span({0xDE, 0xAD})); return;
        case 54: QueueLocked(cel, rozkaz, span({0x07, 0xD0})); return;
        default: EchoLocked(cel, rozkaz); return;
        }
    }
    if (cel == kDSP) {
        if (rozkaz == 3)
            QueueLocked(cel, rozkaz, span({0x27, 0x0F}));
        else
            EchoLocked(cel, rozkaz);
    }
    // Any other target: the head stays silent.
}

std::int64_t TSymulator::write(const std::uint8_t* data, std::int64_t n)
{
    if (n < 0 || (n > 0 && !data))
        return -1;
    // Shorter than target and command: nothing to answer.
    if (n >= 3) {
        {
            std::lock_guard lk(m_mx);
            // The samples due before the command go out before its reply.
            if (m_batchClock)
                CatchUpLocked(m_batchClock->nowMs());
            const std::uint8_t cel = data[1];
            const std::uint8_t rozkaz = data[2];
            // A head zeroes as the command comes, where the axis is then; its
            // reply may wait for the burst.
            if (cel == kSYS && rozkaz == 72) {
                if (IClock* c = m_batchClock ? m_batchClock : m_onLinkClock ? &linkClock() : nullptr)
                    TakeZeroLocked(c->nowMs());
                else
                    m_zeroPending = true;
            }
            OrAfterBurstLocked([this, cel, rozkaz] { AnswerLocked(cel, rozkaz); });
        }
        WakeReaders();
    }
    return n;
}

std::int64_t TSymulator::pendingBytesLocked() const
{
    return std::int64_t(m_cursorPos) * FrameSize - m_offset;
}

std::int64_t TSymulator::queueStatus()
{
    std::lock_guard lk(m_mx);
    return m_cursorPos == 0 || m_inBurst ? -1 : pendingBytesLocked();
}

int TSymulator::queuedFrames() const
{
    std::lock_guard lk(m_mx);
    return m_cursorPos;
}

std::int64_t TSymulator::read(std::uint8_t* buf, std::int64_t maxLen)
{
    if (!buf || maxLen <= 0)
        return 0;
    std::lock_guard lk(m_mx);
    const std::int64_t n = m_inBurst ? 0 : std::min(pendingBytesLocked(), maxLen);
    if (n <= 0)
        return 0;
    // The pending bytes are contiguous in the entry array from m_offset.
    const auto* flat = reinterpret_cast<const std::uint8_t*>(m_bufor.data());
    static_assert(sizeof(m_bufor) == std::size_t(MaxCursor) * FrameSize);
    std::memcpy(buf, flat + m_offset, std::size_t(n));
    const std::int64_t consumed = m_offset + n;
    const int fullEntries = int(consumed / FrameSize);
    m_offset = int(consumed % FrameSize);
    std::move(m_bufor.begin() + fullEntries, m_bufor.begin() + m_cursorPos, m_bufor.begin());
    m_cursorPos -= fullEntries;
    if (m_cursorPos == 0)
        m_offset = 0;
    return n;
}

std::vector<std::uint8_t> TSymulator::takeQueued()
{
    std::vector<std::uint8_t> out(std::size_t(MaxCursor) * FrameSize);
    out.resize(std::size_t(read(out.data(), std::int64_t(out.size()))));
    return out;
}

bool TSymulator::waitForReplies(int timeoutMs, const std::stop_token& st)
{
    std::unique_lock lk(m_mx);
    m_cv.wait_for(lk, st, std::chrono::milliseconds(std::max(timeoutMs, 0)), [this] { return m_cursorPos > 0 && !m_inBurst; });
    return true;
}

void TSymulator::clearQueue()
{
    std::lock_guard lk(m_mx);
    m_cursorPos = 0;
    m_offset = 0;
}

std::uint8_t TSymulator::dataflag() const
{
    std::lock_guard lk(m_mx);
    return m_dataFlag;
}

void TSymulator::seed(std::uint32_t s)
{
    std::lock_guard lk(m_mx);
    m_rng.seed(s);
}

void TSymulator::QueueSingleLocked(std::int64_t wartosc)
{
    // A single sample that finds no room during the burst is lost: the
    // last entry may be a block's, which the sample would cut.
    if (m_inBurst && m_cursorPos >= MaxCursor)
        return;
    // The value as a 56-bit big-endian two's complement number.
    std::uint16_t f = m_state->HeadFlags.load();
    if (m_state->RemoteInput.exchange(false))
        f |= SimFlagRemoteInput;
    std::array<std::uint8_t, 12> p{};
    for (int i = 0; i < 7; ++i)
        p[std::size_t(i)] = std::uint8_t(std::uint64_t(wartosc) >> (8 * (6 - i)));
    p[9] = std::uint8_t(f >> 8);
    p[10] = std::uint8_t(f & 0xFF);
    p[11] = SignalLevel;
    QueueLocked(kSYS, 21, p);
}

std::int64_t TSymulator::ZeroAtLocked(std::int64_t t) const
{
    const auto j = std::upper_bound(m_zeros.begin(), m_zeros.end(), t,
                                    [](std::int64_t czas, const auto& z) { return czas < z.first; });
    return j == m_zeros.begin() ? m_zeroBase : std::prev(j)->second;
}

void TSymulator::TakeZeroLocked(std::int64_t t)
{
    m_zeroPending = false;
    ReadAxisLocked(t);
    // In time order: a pass's moment may have been read before a command
    // that came meanwhile.
    t = std::max(t, m_zeros.empty() ? t : m_zeros.back().first);
    m_zeros.emplace_back(t, AxisAt(m_readings, t));
}

void TSymulator::AxisAndSingleSampleLocked(std::int64_t t)
{
    ReadAxisLocked(t);
    if (m_zeroPending)
        TakeZeroLocked(t);
    if (!(m_dataFlag & (SampleStream | VelocityStream))) {
        m_nextSingle.reset();
        return;
    }
    const std::int64_t okres = m_velocitySamples ? VelocitySampleMs : SampleMs;
    if (!m_nextSingle)
        m_nextSingle = t;  // the stream's first sample at once
    if (t < *m_nextSingle)
        return;
    // One sample an interval; a thread that woke late sends the one due
    // now, not those it missed.
    *m_nextSingle += okres;
    if (*m_nextSingle <= t)
        m_nextSingle = t + okres;
    const std::int64_t x = AxisAt(m_readings, t);
    if (!m_velocitySamples) {
        QueueSingleLocked(x - ZeroAtLocked(t));
        return;
    }
    // The mean speed over the interval: counts a millisecond are the head's
    // velocity units (1e-7 mm / 1e-3 s = 0.1 um/s).
    const std::int64_t x0 = AxisAt(m_readings, t - okres);
    QueueSingleLocked(std::llround(double(x - x0) / double(okres)));
}

std::array<std::uint8_t, TSymulator::DynamicBlockLen - 3>
TSymulator::DynamicBlockData(std::uint16_t flagi, const std::array<std::int64_t, DynamicSamples>& probki)
{
    // The head's own status word, then a packed run: a 38-bit start and 39
    // steps of 22 bits. A status word of filler bytes would read as an
    // overheated head moving too fast.
    std::array<std::uint8_t, DynamicBlockLen - 3> b{};
    b[0] = std::uint8_t(flagi >> 8);
    b[1] = std::uint8_t(flagi & 0xFF);
    constexpr std::int64_t granica = (std::int64_t(1) << 37) - 1;
    constexpr std::int64_t krokMax = (std::int64_t(1) << 21) - 1;
    int bit = 16;
    auto put = [&](std::int64_t v, int n) {
        const std::uint64_t u = std::uint64_t(v);
        for (int k = n - 1; k >= 0; --k, ++bit) {
            if ((u >> k) & 1u)
                b[std::size_t(bit / 8)] |= std::uint8_t(0x80u >> (bit % 8));
        }
    };
    std::int64_t byl = std::clamp(probki[0], -granica, granica);
    put(byl, 38);
    for (std::size_t k = 1; k < probki.size(); ++k) {
        const std::int64_t cel = std::clamp(probki[k], -granica, granica);
        const std::int64_t krok = std::clamp(cel - byl, -krokMax, krokMax);
        put(krok, 22);
        byl += krok;
    }
    return b;
}

std::int64_t TSymulator::AxisAt(const TAxisReadings& odczyty, std::int64_t t)
{
    if (odczyty.empty())
        return 0;
    const auto j = std::lower_bound(odczyty.begin(), odczyty.end(), t,
                                    [](const auto& r, std::int64_t czas) { return r.first < czas; });
    if (j == odczyty.begin())
        return odczyty.front().second;
    if (j == odczyty.end())
        return odczyty.back().second;
    const auto [t0, v0] = *std::prev(j);
    const auto [t1, v1] = *j;
    return v0 + std::llround(double(v1 - v0) * double(t - t0) / double(t1 - t0));
}

std::array<std::int64_t, TSymulator::DynamicSamples> TSymulator::GridSamples(const TAxisReadings& odczyty,
                                                                             std::int64_t od)
{
    std::array<std::int64_t, DynamicSamples> out{};
    for (int k = 0; k < DynamicSamples; ++k)
        out[std::size_t(k)] = AxisAt(odczyty, od + k);
    return out;
}

void TSymulator::ReadAxisLocked(std::int64_t now)
{
    // The axis goes to the distance set at the feed a machine would: a
    // distance typed or dragged is travelled, not jumped to.
    const std::int64_t cel = m_state->SymulowanyDystans.load();
    if (m_readings.empty()) {
        m_readings.emplace_back(now, cel);
        return;
    }
    const auto [t, v] = m_readings.back();
    if (now <= t)
        return;
    const std::int64_t zasieg = MaxAxisStep * (now - t);
    m_readings.emplace_back(now, v + std::clamp(cel - v, -zasieg, zasieg));
}

void TSymulator::TrimReadings(TAxisReadings& odczyty, std::optional<std::int64_t> nextBlock, bool blocksOn)
{
    if (odczyty.empty())
        return;
    std::int64_t potrzebna = odczyty.back().first - std::max(VelocitySampleMs, DynamicSamples);
    // A grid left from a recording that ended would keep every reading after it.
    if (nextBlock && blocksOn)
        potrzebna = std::min(potrzebna, *nextBlock);
    // From the last reading at or before that millisecond on.
    const auto po = std::find_if(odczyty.begin(), odczyty.end(), [&](const auto& r) { return r.first > potrzebna; });
    if (po != odczyty.begin())
        odczyty.erase(odczyty.begin(), std::prev(po));
}

void TSymulator::TrimReadingsLocked()
{
    TrimReadings(m_readings, m_gridNext, (m_dataFlag & DynamicStream) != 0);
    // A zero no sample can be read before any more becomes the base.
    if (!m_readings.empty()) {
        std::int64_t potrzebna = m_readings.front().first;
        if (m_gridNext && (m_dataFlag & DynamicStream))
            potrzebna = std::min(potrzebna, *m_gridNext);
        while (!m_zeros.empty() && m_zeros.front().first < potrzebna - DynamicSamples) {
            m_zeroBase = m_zeros.front().second;
            m_zeros.erase(m_zeros.begin());
        }
    }
}

std::uint8_t TSymulator::PassLocked(IClock& clock, const std::stop_token& st, std::unique_lock<std::mutex>* burst,
                                    std::int64_t t)
{
    const std::uint8_t flags = m_dataFlag;
    AxisAndSingleSampleLocked(t);
    if ((flags & DynamicStream) && burst)
        BurstLocked(clock, st, *burst);
    if ((flags & XYStream) && m_beamCounter == 0) {
        m_beamCounter = BeamPasses;
        QueueLocked(kDSP, 1, span({0, 0, 0, 0, 0, BeamDelta, 0, BeamDelta, m_state->PowerX.load(),
                                   m_state->PowerY.load(), 0, 0xFF}));
    }
    if (m_beamCounter > 0)
        --m_beamCounter;
    TrimReadingsLocked();
    ++m_passes;
    return flags;
}

// A head sends the ten blocks back to back: a reader gets them whole, and a
// reply or a window's frame due meanwhile goes out after them. The lock is
// let go between blocks, so the writer (the main thread) never waits out the
// burst.
void TSymulator::BurstLocked(IClock& clock, const std::stop_token& st, std::unique_lock<std::mutex>& lk)
{
    // A reader that missed the moment between two bursts (a loaded machine)
    // gets a while to take what waits: a full queue would overwrite the last
    // entry, and a block with a foreign entry in it unpacks as garbage.
    // A block's entries, and those of the single samples of its time.
    const int naBlok = (DynamicBlockLen + FrameSize - 1) / FrameSize;
    const int zProbkami = naBlok + (DynamicBlockMs + SampleMs - 1) / SampleMs;
    for (int w = 0; w < RoomWaitMs && m_cursorPos + DynamicBlocks * zProbkami > MaxCursor && !st.stop_requested();
         ++w) {
        lk.unlock();
        WakeReaders();
        clock.sleepMs(1);
        lk.lock();
    }
    m_inBurst = true;
    const int lostBefore = m_lostBlocks;
    auto koniec = qScopeGuard([&] {
        if (!lk.owns_lock())
            lk.lock();
        m_inBurst = false;
        if (m_lostBlocks != lostBefore)
            qCWarning(zylLinkTransport) << "simulator: the reader left the queue full," << m_lostBlocks - lostBefore
                                        << "dynamic blocks lost";
        for (std::function<void()>& f : std::exchange(m_afterBurst, {}))
            f();
    });
    for (int i = 0; i < DynamicBlocks && !st.stop_requested(); ++i) {
        AxisAndSingleSampleLocked(clock.nowMs());
        // The first block of a recording: the axis of the 40 ms up to now.
        if (!m_gridNext)
            m_gridNext = clock.nowMs() - (DynamicSamples - 1);
        // The block is due once its last millisecond has come; meanwhile the
        // axis is read every millisecond, so each sample is where the axis
        // was at its own moment, and the single samples go out at theirs.
        const std::int64_t od = *m_gridNext;
        while (clock.nowMs() < od + DynamicSamples - 1 && !st.stop_requested()) {
            lk.unlock();
            clock.sleepMs(1);
            lk.lock();
            AxisAndSingleSampleLocked(clock.nowMs());
        }
        std::array<std::int64_t, DynamicSamples> probki = GridSamples(m_readings, od);
        std::uniform_int_distribution<std::int64_t> szum(-RestNoise, RestNoise);
        for (int k = 0; k < DynamicSamples; ++k)
            probki[std::size_t(k)] += szum(m_rng) - ZeroAtLocked(od + k);
        m_gridNext = od + DynamicSamples;
        TrimReadingsLocked();
        // Still no room: the block is lost whole, as a head's unread data
        // is; the next one has the milliseconds after it.
        if (m_cursorPos + naBlok <= MaxCursor) {
            const std::array<std::uint8_t, DynamicBlockLen - 3> blok =
                DynamicBlockData(m_state->HeadFlags.load(), probki);
            // A block has no target byte: a head's blocks carry the signal
            // level in byte 1, and the frame reader takes it from there.
            cutBlock(0xAB, SignalLevel, 23, blok, [this](const TSimFrame& r) { PushLocked(r); });
        } else {
            ++m_lostBlocks;
        }
    }
}

void TSymulator::DataPass(IClock& clock, std::stop_token st)
{
    std::uint8_t flags = 0;
    const std::int64_t t = clock.nowMs();
    {
        std::unique_lock lk(m_mx);
        flags = PassLocked(clock, st, &lk, t);
    }
    WakeReaders();
    clock.sleepMs(PassSleepMs);
    if (flags == 0)
        clock.sleepMs(IdleSleepMs);
}

namespace {

bool batchable(std::uint8_t flags)
{
    return flags != 0 && !(flags & TSymulator::DynamicStream);
}

} // namespace

void TSymulator::CatchUpLocked(std::int64_t now)
{
    const std::int64_t due = std::clamp<std::int64_t>(now - m_batchSince, 0, MaxBatchPasses);
    // A command may have switched the streams during the sleep: its own
    // catch-up made the passes before it, and none is made after it here
    // when it left no stream on or started the burst.
    for (std::int64_t k = 0; k < due && batchable(m_dataFlag); ++k)
        PassLocked(*m_batchClock, {}, nullptr, m_batchSince + k);
    m_batchSince = std::max(m_batchSince, now);
}

std::int64_t TSymulator::DataBatch(IClock& clock, std::int64_t since, std::stop_token st)
{
    const std::uint8_t flags = dataflag();
    if (flags == 0 && clock.realTime()) {
        WaitForStream(clock, st);
        return clock.nowMs();
    }
    if (!batchable(flags)) {
        DataPass(clock, st);
        return clock.nowMs();
    }
    {
        std::lock_guard lk(m_mx);
        m_batchClock = &clock;
        m_batchSince = since;
    }
    std::int64_t now = since;
    try {
        clock.sleepMs(BatchMs);
        now = clock.nowMs();
    } catch (...) {
        std::lock_guard lk(m_mx);
        m_batchClock = nullptr;
        throw;
    }
    {
        std::lock_guard lk(m_mx);
        CatchUpLocked(now);
        m_batchClock = nullptr;
    }
    WakeReaders();
    return now;
}

void TSymulator::WaitForStream(IClock& clock, const std::stop_token& st)
{
    const std::int64_t t0 = clock.nowMs();
    std::unique_lock lk(m_mx);
    m_cv.wait(lk, st, [this] { return m_dataFlag != 0; });
    // The idle passes of that time, as the beam count runs on in them.
    const std::int64_t idle = std::max<std::int64_t>(clock.nowMs() - t0, 0) / (PassSleepMs + IdleSleepMs);
    m_beamCounter = int(std::max<std::int64_t>(m_beamCounter - idle, 0));
    m_passes += std::uint64_t(idle);
}

namespace {

// A pause after a failed pass, so a pass that keeps failing does not spin.
void idleAfterError()
{
    static RepeatLimitedLog pauseFailures;
    try {
        linkClock().sleepMs(TSymulator::IdleSleepMs);
    } catch (const std::exception& e) {
        pauseFailures.caught(zylLinkTransport(), "the simulator's pause", e);
    } catch (...) {
        pauseFailures.caught(zylLinkTransport(), "the simulator's pause");
    }
}

} // namespace

void TSymulator::ExecuteDataThread(std::stop_token st)
{
    nameCurrentThread("zyl-simulator");
    RepeatLimitedLog passFailures;
    std::int64_t since = linkClock().nowMs();
    while (!st.stop_requested()) {
        try {
            since = DataBatch(linkClock(), since, st);
        } catch (const std::exception& e) {
            passFailures.caught(zylLinkTransport(), "a simulator pass", e);
            ++m_loopErrors;
            idleAfterError();
            since = linkClock().nowMs();
        } catch (...) {
            passFailures.caught(zylLinkTransport(), "a simulator pass");
            ++m_loopErrors;
            idleAfterError();
            since = linkClock().nowMs();
        }
    }
}

bool TSymulator::StartThread()
{
    std::lock_guard lk(m_threadMx);
    if (m_thread.joinable())
        return true;
    const auto onLinkClock = [this](bool on) {
        std::lock_guard lk(m_mx);
        m_onLinkClock = on;
    };
    onLinkClock(true);
    try {
        m_thread = std::jthread([this](std::stop_token st) { ExecuteDataThread(st); });
        return true;
    } catch (const std::system_error& e) {
        onLinkClock(false);
        logCaught(zylLinkTransport(), "starting the simulator thread", e);
        return false;
    }
}

void TSymulator::StopThread()
{
    std::lock_guard lk(m_threadMx);
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    m_thread = std::jthread();
    std::lock_guard off(m_mx);
    m_onLinkClock = false;
}

bool TSymulator::dataThreadRunning() const
{
    std::lock_guard lk(m_threadMx);
    return m_thread.joinable();
}

void TSymulator::setWindow(std::shared_ptr<ISimulatorWindow> window)
{
    std::lock_guard lk(m_windowMx);
    m_window = std::move(window);
}

std::shared_ptr<ISimulatorWindow> TSymulator::window() const
{
    std::lock_guard lk(m_windowMx);
    return m_window;
}

void TSymulator::ResetSymulacji()
{
    StopThread();
    if (const auto w = window())
        w->ShowSimulator();
    // The greeting goes in before the new thread runs, so no sample frame can
    // come between the boot text and the greeting's system number.
    {
        std::lock_guard lk(m_mx);
        // A restarted head has no zero: it reads the axis position again.
        m_zeroPending = false;
        m_zeros.clear();
        m_zeroBase = 0;
        QueueLocked(0, 0, RamkaPowitalna);
    }
    WakeReaders();
    if (!StartThread())
        ShowError(WyswietlString(QStringLiteral("ErrSymulatorWatek"),
                                 QStringLiteral("Błąd utworzenia wątku symulatora!")));
}

void TSymulator::stop()
{
    StopThread();
    {
        std::lock_guard lk(m_mx);
        m_readings.clear();
    }
    if (const auto w = window())
        w->HideSimulator();
}

// ---------------------------------------------------------------- TSimulatorTransport

bool TSimulatorTransport::open()
{
    m_open = true;
    return true;
}

void TSimulatorTransport::close()
{
    m_sim.stop();
    m_open = false;
}

std::int64_t TSimulatorTransport::write(const std::uint8_t* data, std::int64_t n)
{
    if (!m_open.load())
        return -1;
    return m_sim.write(data, n);
}

std::int64_t TSimulatorTransport::bytesAvailable()
{
    return m_open.load() ? std::max<std::int64_t>(m_sim.queueStatus(), 0) : 0;
}

std::int64_t TSimulatorTransport::read(std::uint8_t* buf, std::int64_t maxLen)
{
    if (!m_open.load())
        return -1;
    return m_sim.read(buf, maxLen);
}

bool TSimulatorTransport::waitForInput(int timeoutMs, const std::stop_token& st)
{
    return m_open.load() && m_sim.waitForReplies(timeoutMs, st);
}

bool TSimulatorTransport::purge(bool rx, bool /*tx*/)
{
    if (rx)
        m_sim.clearQueue();
    return true;
}

QString TSimulatorTransport::description() const { return QStringLiteral("ZYL"); }

// ---------------------------------------------------------------- program-wide

TSymulator& Symulator()
{
    static TSymulator s;
    return s;
}

void ResetSymulacji() { Symulator().ResetSymulacji(); }

} // namespace zyl
