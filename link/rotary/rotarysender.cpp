/*
 * Keeps a table of outgoing frames and writes the pending ones from a single worker thread.
 * WysylanieRamka() fills a slot and raises m_generation, which wakes Execute(); SendPass() then
 * copies each due frame out under m_mx and writes it with the lock released. Freed slots and
 * finished writes are announced on m_freeCv, where both callers facing a full table and
 * WaitUntilSent() wait. Frames go out in slot order, which need not be the order of queueing.
 */
#include "link/rotary/rotarysender.h"

#include "link/clock.h"
#include "link/rotary/rotarylog.h"

#include <QtCore/QScopeGuard>

#include <chrono>
#include <stdexcept>

namespace zyl::rotary {

TSendFrameThread::TSendFrameThread(TWriter writer, IClock* clock)
    : m_writer(std::move(writer)), m_clock(clock ? clock : &linkClock())
{
}

TSendFrameThread::~TSendFrameThread()
{
    Stop();
}

void TSendFrameThread::Start()
{
    m_slot.start([this](std::stop_token st) { Execute(st); });
}

void TSendFrameThread::Stop()
{
    m_slot.stop();
}

void TSendFrameThread::SetFailureHandler(TFailureHandler h)
{
    std::lock_guard lk(m_handlerMx);
    m_onFailure = std::move(h);
}

// The search for the same key comes first, so that a key does not end up in two slots. Only then
// is a slot with nothing left to send reused, whatever key it held. Needs m_mx held.
int TSendFrameThread::findSlotLocked(std::uint32_t key) const
{
    for (int i = 0; i < kSlots; ++i)
        if (FRamka_Table_ACK[std::size_t(i)].key == key)
            return i;
    for (int i = 0; i < kSlots; ++i)
        if (FRamka_Table_ACK[std::size_t(i)].sendsLeft == 0)
            return i;
    return -1;
}

bool TSendFrameThread::anyPendingLocked() const
{
    for (const TAck& a : FRamka_Table_ACK)
        if (a.sendsLeft > 0)
            return true;
    return false;
}

bool TSendFrameThread::WysylanieRamka(int typ, int rozkaz, std::span<const std::uint8_t> dane)
{
    // Type 2 with command 17 gives 2 * 256 + 17 = 529. Only the low byte of each counts.
    const auto key = std::uint32_t((typ & 0xFF) * 256 + (rozkaz & 0xFF));
    const TSimFrame frame = BuildRotaryFrame(std::uint8_t(typ), std::uint8_t(rozkaz), dane);
    {
        std::unique_lock lk(m_mx);
        int slot = findSlotLocked(key);
        if (slot < 0) {
            // The predicate searches again at each wake-up and leaves its find in slot. The wait
            // releases m_mx, so the sender can free slots meanwhile.
            m_freeCv.wait_for(lk, std::chrono::milliseconds(std::max(0, m_fullWaitMs.load())),
                              [&] { return (slot = findSlotLocked(key)) >= 0; });
            if (slot < 0) {
                m_fullRefusals.fetch_add(1);
                m_fullLog.caught(zylLinkRotary(), "queueing a frame for the rotary device",
                                 std::runtime_error("the frame table stayed full; frame " +
                                                    std::to_string(rozkaz) + " dropped"));
                return false;
            }
        }
        FRamka_Table[std::size_t(slot)] = frame;
        // One send is due, and tick 0 lets it go at once even if the same key was sent less than
        // kResendMs ago.
        FRamka_Table_ACK[std::size_t(slot)] = TAck{key, 1, 0};
        ++m_generation;
    }
    m_workCv.notify_all();
    return true;
}

bool TSendFrameThread::WysylanieRamka(int typ, int rozkaz, std::int32_t value)
{
    std::array<std::uint8_t, 4> d{};
    PutInt32(d.data(), value);
    return WysylanieRamka(typ, rozkaz, std::span<const std::uint8_t>(d));
}

bool TSendFrameThread::WysylanieRamka(int typ, int rozkaz, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3,
                                      std::uint8_t b4)
{
    const std::array<std::uint8_t, 4> d{b1, b2, b3, b4};
    return WysylanieRamka(typ, rozkaz, std::span<const std::uint8_t>(d));
}

bool TSendFrameThread::WysylanieRamka(int typ, int rozkaz, std::uint16_t word1, std::uint16_t word2)
{
    // Words 0x1234 and 0x0005 go out as 12 34 00 05, unlike the 32-bit overload, which puts the
    // low byte first.
    const std::array<std::uint8_t, 4> d{std::uint8_t(word1 >> 8), std::uint8_t(word1), std::uint8_t(word2 >> 8),
                                        std::uint8_t(word2)};
    return WysylanieRamka(typ, rozkaz, std::span<const std::uint8_t>(d));
}

void TSendFrameThread::PotwierdzRamke(int /*typ*/, int rozkaz)
{
    if (rozkaz == 17)
        m_ack17.fetch_add(1);
}

// Frames still pending are dropped unsent, though one already copied out by SendPass() is still
// written. Waking m_freeCv lets blocked callers see the emptied table.
void TSendFrameThread::WyczyscBuforACK()
{
    {
        std::lock_guard lk(m_mx);
        FRamka_Table_ACK.fill(TAck{});
    }
    m_freeCv.notify_all();
}

void TSendFrameThread::ClearRelativeCounters()
{
    m_sent17.store(0);
    m_ack17.store(0);
}

int TSendFrameThread::SendPass()
{
    int written = 0;
    for (int i = 0; i < kSlots; ++i) {
        TSimFrame f;
        {
            std::lock_guard lk(m_mx);
            TAck& a = FRamka_Table_ACK[std::size_t(i)];
            if (a.sendsLeft == 0)
                continue;
            const std::int64_t now = m_clock->nowMs();
            if (a.lastTick != 0 && now - a.lastTick <= kResendMs)
                continue;
            // Copied out and counted down under the lock: a frame queued
            // during the write below is pending again and goes next pass.
            f = FRamka_Table[std::size_t(i)];
            // The send is used up before the write, so a write that fails or throws does not make
            // the frame pending again.
            --a.sendsLeft;
            // Tick 0 is reserved for "not sent", so a clock reading of 0 is stored as 1.
            a.lastTick = now != 0 ? now : 1;
            m_writing = true;
        }
        // The slot may be taken again during the write, because the write uses the copy. All
        // waiters are woken, since they wait for different conditions.
        m_freeCv.notify_all();
        // Done in a destructor so that a throwing writer also clears m_writing; otherwise
        // WaitUntilSent() would keep seeing a write in progress.
        struct WriteDone {
            TSendFrameThread& t;
            ~WriteDone()
            {
                {
                    std::lock_guard lk(t.m_mx);
                    t.m_writing = false;
                }
                t.m_freeCv.notify_all();
            }
        } done{*this};
        // A rotation is counted before its write: the device's
        // acknowledgement can come before the write call returns, and the
        // lag view must never show more acknowledged than sent. A write that
        // fails takes its count back.
        const bool obrot = f[2] == 17;
        if (obrot)
            m_sent17.fetch_add(1);
        // Declared before the guard that reads it. The guard is destroyed before done, so the
        // count is corrected before WaitUntilSent() is woken.
        bool ok = false;
        const auto cofnij = qScopeGuard([&] {
            if (obrot && !ok)
                m_sent17.fetch_sub(1);
        });
        ok = m_writer && m_writer(f.data(), RamkaRozmiar);
        if (ok)
            ++written;
    }
    return written;
}

bool TSendFrameThread::WaitUntilSent(int ms)
{
    std::unique_lock lk(m_mx);
    // An empty table is not enough: the last frame is no longer pending while its write still
    // runs, and m_writing covers that time.
    return m_freeCv.wait_for(lk, std::chrono::milliseconds(std::max(0, ms)), [&] { return !anyPendingLocked() && !m_writing; });
}

TSendFrameThread::TAck TSendFrameThread::Slot(int i) const
{
    std::lock_guard lk(m_mx);
    return FRamka_Table_ACK.at(std::size_t(i));
}

TSimFrame TSendFrameThread::SlotFrame(int i) const
{
    std::lock_guard lk(m_mx);
    return FRamka_Table.at(std::size_t(i));
}

void TSendFrameThread::loopFailed(const QString& what)
{
    TFailureHandler h;
    {
        std::lock_guard lk(m_handlerMx);
        // Copied so that the handler runs without the lock and may itself call
        // SetFailureHandler().
        h = m_onFailure;
    }
    if (!h)
        return;
    try {
        h(what);
    } catch (const std::exception& e) {
        logCaught(zylLinkRotary(), "the rotary sender's failure handler", e);
    }
}

void TSendFrameThread::Execute(std::stop_token st)
{
    while (!st.stop_requested()) {
        std::uint64_t seen = 0;
        {
            std::lock_guard lk(m_mx);
            // Read before the pass: a frame queued during it, perhaps into a slot already passed,
            // changes the generation, so the wait below returns at once.
            seen = m_generation;
        }
        m_passes.fetch_add(1, std::memory_order_relaxed);
        try {
            SendPass();
        } catch (const std::exception& e) {
            m_failures.caught(zylLinkRotary(), "the rotary frame sender", e);
            loopFailed(QStringLiteral("frame sender: ") + QString::fromLocal8Bit(e.what()));
        } catch (...) {
            m_failures.caught(zylLinkRotary(), "the rotary frame sender");
            loopFailed(QStringLiteral("frame sender: unknown exception"));
        }
        // Asleep until a frame is queued. A frame still pending is one being
        // resent (not before kResendMs) or one queued during the pass.
        std::unique_lock lk(m_mx);
        if (anyPendingLocked())
            m_workCv.wait_for(lk, st, std::chrono::milliseconds(kResendMs), [&] { return m_generation != seen; });
        else
            m_workCv.wait(lk, st, [&] { return m_generation != seen; });
    }
}

} // namespace zyl::rotary
