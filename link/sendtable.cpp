#include "link/sendtable.h"
#include "link/log.h"
#include "link/linkcontext.h"

#include "link/headio.h"
#include "link/headstreams.h"

#include <algorithm>

namespace zyl {

std::uint8_t LiczCrc(std::uint8_t crc, std::uint8_t nowy)
{
    for (int bit = 0; bit < 8; ++bit) {
        if ((crc ^ nowy) & 0x80)
            crc = std::uint8_t((crc << 1) ^ 0x31);
        else
            crc = std::uint8_t(crc << 1);
        nowy = std::uint8_t(nowy << 1);
    }
    return crc;
}

std::uint8_t LiczCrc(std::span<const std::uint8_t> data, std::uint8_t crc)
{
    for (std::uint8_t b : data)
        crc = LiczCrc(crc, b);
    return crc;
}

TWysylanie_Ramka BuildFrame(int cel, int rozkaz, int dane_h, int dane_l)
{
    TWysylanie_Ramka r{};
    r[0] = 0xAA;
    r[1] = std::uint8_t(cel & 0xFF);
    r[2] = std::uint8_t(rozkaz & 0xFF);
    r[3] = std::uint8_t((dane_h >> 8) & 0xFF);
    r[4] = std::uint8_t(dane_h & 0xFF);
    r[5] = std::uint8_t((dane_l >> 8) & 0xFF);
    r[6] = std::uint8_t(dane_l & 0xFF);
    r[7] = LiczCrc(std::span<const std::uint8_t>(r.data(), 7));
    return r;
}

// ---------------------------------------------------------------- TSendTable

int TSendTable::findSlotLocked(int key) const
{
    // A pending frame of the same command is replaced; an abandoned one of the
    // same command is reused first.
    for (int i = 0; i < kSlots; ++i)
        if (m_acks[i].key == key)
            return i;
    for (int i = 0; i < kSlots; ++i)
        if (m_acks[i].sendsLeft == 0)
            return i;
    return -1;
}

bool TSendTable::TryQueue(int cel, int rozkaz, int dane_h, int dane_l)
{
    const TWysylanie_Ramka r = BuildFrame(cel, rozkaz, dane_h, dane_l);
    const int key = FrameKey(cel, rozkaz);
    std::lock_guard lk(m_mx);
    if (m_closed)
        return false;
    const int i = findSlotLocked(key);
    if (i < 0)
        return false;
    m_frames[i] = r;
    m_acks[i] = TSlotAck{key, kSends, 0};
    m_queuedAs[i] = ++m_lastQueued;
    m_wentOut[i] = false;
    m_firstWrite[i] = TFirstWrite::None;
    ++m_gen[i];
    m_queued.notify_all();
    return true;
}

bool TSendTable::Queue(int cel, int rozkaz, int dane_h, int dane_l, IClock& clock,
                       std::int64_t waitMs)
{
    const std::int64_t start = clock.nowMs();
    for (;;) {
        if (TryQueue(cel, rozkaz, dane_h, dane_l))
            return true;
        if (isClosed() || clock.nowMs() - start >= waitMs)
            return false;
        clock.sleepMs(kPollMs);
    }
}

void TSendTable::Acknowledge(int cel, int rozkaz)
{
    const int key = FrameKey(cel, rozkaz);
    std::lock_guard lk(m_mx);
    for (int i = 0; i < kSlots; ++i) {
        if (m_acks[i].key != key)
            continue;
        if (!m_wentOut[i]) {
            // Nothing of this frame has reached the head: the reply is one to
            // an earlier frame of its command (a resend's, or one given up).
            // While its first write is under way, the write decides.
            if (m_firstWrite[i] != TFirstWrite::None)
                m_firstWrite[i] = TFirstWrite::Answered;
            return;
        }
        clearSlotLocked(i);
        return;
    }
}

void TSendTable::clearSlotLocked(int i)
{
    m_acks[i] = TSlotAck{};
    m_wentOut[i] = false;
    m_firstWrite[i] = TFirstWrite::None;
    ++m_gen[i];
}

void TSendTable::Clear()
{
    std::lock_guard lk(m_mx);
    for (int i = 0; i < kSlots; ++i)
        clearSlotLocked(i);
}

void TSendTable::Close()
{
    std::lock_guard lk(m_mx);
    m_closed = true;
    m_queued.notify_all();
}

void TSendTable::WaitForPending(const std::stop_token& st)
{
    std::unique_lock lk(m_mx);
    m_queued.wait(lk, st, [&] {
        if (m_closed)
            return true;
        for (const auto& a : m_acks)
            if (a.sendsLeft > 0)
                return true;
        return false;
    });
}

bool TSendTable::isClosed() const
{
    std::lock_guard lk(m_mx);
    return m_closed;
}

bool TSendTable::dueLocked(int i, std::int64_t now) const
{
    const TSlotAck& a = m_acks[i];
    return a.sendsLeft > 0 && (a.lastTick == 0 || now - a.lastTick > kResendMs);
}

// Also the vibrometer and 3D sampling switches the simulator does not play:
// a 179 resent after its 180 would leave the head sampling after Stop.
bool TSendTable::isStreamSwitch(int key)
{
    return IsOrderedHeadSwitch(key / 256, key % 256);
}

bool TSendTable::heldBackLocked(int i) const
{
    if (!isStreamSwitch(m_acks[i].key))
        return false;
    for (int j = 0; j < kSlots; ++j)
        if (j != i && m_acks[j].sendsLeft > 0 && isStreamSwitch(m_acks[j].key) && m_queuedAs[j] < m_queuedAs[i])
            return true;
    return false;
}

void TSendTable::ServicePass(IClock& clock, const TFrameWriter& writer)
{
    // A freed low slot takes the next new frame: the slot index says nothing
    // of which frame came first.
    std::array<int, kSlots> order{};
    int count = 0;
    {
        std::lock_guard lk(m_mx);
        for (int i = 0; i < kSlots; ++i)
            if (m_acks[i].sendsLeft > 0)
                order[std::size_t(count++)] = i;
        std::sort(order.begin(), order.begin() + count,
                  [this](int a, int b) { return m_queuedAs[std::size_t(a)] < m_queuedAs[std::size_t(b)]; });
    }
    for (int k = 0; k < count; ++k) {
        const int i = order[std::size_t(k)];
        bool pause = false;
        {
            std::lock_guard lk(m_mx);
            if (!dueLocked(i, clock.nowMs()) || heldBackLocked(i))
                continue;
            pause = m_acks[i].sendsLeft < kPauseBelowLeft;
        }
        if (pause)
            clock.sleepMs(1);

        // Take the bytes only now: a frame replaced during the pause goes out
        // with its new data, never with a mix.
        TWysylanie_Ramka copy;
        std::uint32_t gen = 0;
        {
            std::lock_guard lk(m_mx);
            if (!dueLocked(i, clock.nowMs()) || heldBackLocked(i))
                continue;
            copy = m_frames[i];
            gen = m_gen[i];
            // The head can answer before the write returns; whether such a
            // reply is this frame's depends on the write going out.
            if (!m_wentOut[i])
                m_firstWrite[i] = TFirstWrite::Writing;
        }

        bool ok = false;
        try {
            ok = writer && writer(copy.data(), int(copy.size()));
        } catch (const std::exception& e) {
            m_writeFailures.caught(zylLinkSender(), "writing a frame", e);
            ++m_writeErrors;
            ok = false;
        } catch (...) {
            m_writeFailures.caught(zylLinkSender(), "writing a frame");
            ++m_writeErrors;
            ok = false;
        }
        std::lock_guard lk(m_mx);
        // Acknowledged, replaced or cleared while being written: the new state
        // stands (a replacement has not been sent yet).
        if (m_gen[i] != gen)
            continue;
        const bool answered = m_firstWrite[i] == TFirstWrite::Answered;
        m_firstWrite[i] = TFirstWrite::None;
        // A failed write keeps its send: the slot is tried again next pass. A
        // reply that came meanwhile was not this frame's.
        if (!ok)
            continue;
        m_wentOut[i] = true;
        if (answered) {
            clearSlotLocked(i);
            continue;
        }
        --m_acks[i].sendsLeft;
        m_acks[i].lastTick = clock.nowMs();
    }
}

TWysylanie_Ramka TSendTable::frame(int i) const
{
    std::lock_guard lk(m_mx);
    return (i >= 0 && i < kSlots) ? m_frames[i] : TWysylanie_Ramka{};
}

TSendTable::TSlotAck TSendTable::ack(int i) const
{
    std::lock_guard lk(m_mx);
    return (i >= 0 && i < kSlots) ? m_acks[i] : TSlotAck{};
}

TSendTable::TFrameState TSendTable::state(int cel, int rozkaz) const
{
    const int key = FrameKey(cel, rozkaz);
    std::lock_guard lk(m_mx);
    for (const auto& a : m_acks)
        if (a.key == key)
            return a.sendsLeft > 0 ? TFrameState::Pending : TFrameState::Dropped;
    return TFrameState::Gone;
}

int TSendTable::pendingCount() const
{
    std::lock_guard lk(m_mx);
    int n = 0;
    for (const auto& a : m_acks)
        if (a.sendsLeft > 0)
            ++n;
    return n;
}

// ---------------------------------------------------------------- TWysylanieRamkaThread

TWysylanieRamkaThread::TWysylanieRamkaThread(TFrameWriter writer)
    : m_writer(writer ? std::move(writer) : TFrameWriter(&IO_SendString))
{
}

TWysylanieRamkaThread::~TWysylanieRamkaThread()
{
    stop();
}

void TWysylanieRamkaThread::start()
{
    if (m_slot.running())
        return;
    // The table is new and empty: frames of an earlier sender are never sent,
    // and nothing queued after start() is wiped by the loop.
    m_slot.start([this](std::stop_token st) { Execute(st); });
}

void TWysylanieRamkaThread::requestStop()
{
    m_table.Close();
    m_slot.requestStop();
}

void TWysylanieRamkaThread::join()
{
    m_slot.join();
    if (!m_slot.running())
        m_table.Clear();
}

void TWysylanieRamkaThread::stop()
{
    requestStop();
    join();
}

void TWysylanieRamkaThread::Execute(std::stop_token st)
{
    nameCurrentThread("zyl-sender");
    RepeatLimitedLog passFailures;
    while (!st.stop_requested()) {
        IClock& clock = linkClock();
        try {
            // Nothing to send: no pass every 6 ms, a queued frame wakes it.
            m_table.WaitForPending(st);
            if (st.stop_requested())
                break;
            m_table.ServicePass(clock, m_writer);
        } catch (const std::exception& e) {
            passFailures.caught(zylLinkSender(), "a send pass", e);
            ++m_loopErrors;
        } catch (...) {
            passFailures.caught(zylLinkSender(), "a send pass");
            ++m_loopErrors;
        }
        clock.sleepMs(3);
        clock.sleepMs(3);
    }
}

bool TWysylanieRamkaThread::WysylanieRamka(int cel, int rozkaz, int dane_h, int dane_l)
{
    return m_table.Queue(cel, rozkaz, dane_h, dane_l, linkClock());
}

void TWysylanieRamkaThread::PotwierdzRamke(int cel, int rozkaz)
{
    m_table.Acknowledge(cel, rozkaz);
}

void TWysylanieRamkaThread::WyczyscBuforACK()
{
    m_table.Clear();
}

// ---------------------------------------------------------------- the program's sender

std::shared_ptr<TWysylanieRamkaThread> WysylanieRamkaThread()
{
    return linkContext().sender.current();
}

bool WysylanieRamka(int cel, int rozkaz, int dane_h, int dane_l)
{
    try {
        // The wait for a free slot runs on the snapshot, outside the lock.
        const auto sender = WysylanieRamkaThread();
        return sender && sender->WysylanieRamka(cel, rozkaz, dane_h, dane_l);
    } catch (const std::exception& e) {
        logCaught(zylLinkSender(), "WysylanieRamka", e);
        return false;
    } catch (...) {
        logCaught(zylLinkSender(), "WysylanieRamka");
        return false;
    }
}

void PotwierdzRamke(int cel, int rozkaz)
{
    try {
        if (const auto sender = WysylanieRamkaThread())
            sender->PotwierdzRamke(cel, rozkaz);
    } catch (const std::exception& e) {
        logCaught(zylLinkSender(), "PotwierdzRamke", e);
    } catch (...) {
        logCaught(zylLinkSender(), "PotwierdzRamke");
    }
}

TSendTable::TFrameState StanRamki(int cel, int rozkaz)
{
    // Without a sender nothing queued can reach the head.
    const auto sender = WysylanieRamkaThread();
    return sender ? sender->table().state(cel, rozkaz) : TSendTable::TFrameState::Dropped;
}

bool WysylanieRamkaOn()
{
    try {
        return linkContext().sender.start([] { return std::make_shared<TWysylanieRamkaThread>(); });
    } catch (const std::exception& e) {
        logCaught(zylLinkSender(), "starting the sender", e);
        return false;
    } catch (...) {
        logCaught(zylLinkSender(), "starting the sender");
        return false;
    }
}

bool WysylanieRamkaOff()
{
    try {
        linkContext().sender.stop();
        return true;
    } catch (const std::exception& e) {
        logCaught(zylLinkSender(), "stopping the sender", e);
        return false;
    } catch (...) {
        logCaught(zylLinkSender(), "stopping the sender");
        return false;
    }
}

} // namespace zyl
