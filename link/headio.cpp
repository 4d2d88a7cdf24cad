/*
 * Carries raw frames to the head over whichever transport is installed and keeps the sequences
 * built on that write: reset and zeroing. A frame passes the sniffer filter, may leave a log line,
 * and then goes through one shared write function that checks link type and transport, writes
 * under a mutex and reports a line found dead. The state sits in the link context, so a transport
 * and a link type must be set there before a write can succeed. Transport and hooks are swapped
 * under one mutex, and callers work on copies taken under it.
 */
#include "link/headio.h"

#include "core/global.h"
#include "link/clock.h"
#include "link/headlink.h"
#include "link/headstate.h"
#include "link/linkcontext.h"
#include "link/log.h"

#include <algorithm>
#include <mutex>

namespace zyl {

TCurrentLinkType Typ_Polaczenie;

TTyp_Polaczenie TCurrentLinkType::load() const { return linkContext().linkType.load(); }
void TCurrentLinkType::store(TTyp_Polaczenie typ) { linkContext().linkType.store(typ); }
TTyp_Polaczenie TCurrentLinkType::exchange(TTyp_Polaczenie typ) { return linkContext().linkType.exchange(typ); }

namespace {

// Both run for every frame: a line that is gone fails each time.
RepeatLimitedLog g_writeFailures;
RepeatLimitedLog g_sentLogFailures;

// Copies a shared pointer or hook under linkMx and returns with the mutex free, so the copy can be
// used or called at length while another thread installs a replacement.
template <class T>
T snapshot(const T& holder)
{
    std::lock_guard lk(linkContext().linkMx);
    return holder;
}

// The raw write shared by every path; false with no link or a closed one.
bool writeLink(const std::uint8_t* bufor, int n)
{
    if (!bufor || n <= 0)
        return false;
    // The type alone does not prove a link: IO_Disconnect leaves it set after closing, so the
    // missing transport below is what stops those writes.
    if (Typ_Polaczenie.load() == _brak_polaczenia)
        return false;
    const auto t = headTransport();
    if (!t)
        return false;
    try {
        bool wyslane = false;
        {
            // Open check and write share one lock, so frames from two threads cannot mix on the
            // line. It is released before the loss report, so a hook that writes does not block on
            // it. A short count fails too: 5 of 8 bytes gives false.
            std::lock_guard lk(linkContext().writeMx);
            wyslane = t->isOpen() && t->write(bufor, n) == n;
        }
        // A write that failed because the line is gone ends the link now,
        // not when the keep-alive runs out.
        if (!wyslane && LinkBroken(*t))
            ReportLinkLoss(t.get(), QStringLiteral("a write failed (the line hung up or the device is gone)"));
        return wyslane;
    } catch (const std::exception& e) {
        g_writeFailures.caught(zylLinkSender(), "writing to the head", e);
        return false;
    } catch (...) {
        g_writeFailures.caught(zylLinkSender(), "writing to the head");
        return false;
    }
}

} // namespace

void setHeadTransport(std::shared_ptr<IByteTransport> transport)
{
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.linkMx);
    c.transport = std::move(transport);
}

std::shared_ptr<IByteTransport> headTransport()
{
    return snapshot(linkContext().transport);
}

void setSentFrameSink(std::shared_ptr<ISentFrameSink> sink)
{
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.linkMx);
    c.sentFrameSink = std::move(sink);
}

void setSimulationResetHook(std::function<void()> hook)
{
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.linkMx);
    c.resetSimulationHook = std::move(hook);
}

void setRotaryZeroHook(std::function<void()> hook)
{
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.linkMx);
    c.rotaryZeroHook = std::move(hook);
}

// Tick 1200 with bytes AA B0 48 gives "1200 AA,B0,48,"; the trailing comma stays. A null buffer or
// a count below one leaves the tick and a space.
QString SniffSentLine(std::int64_t tick, const std::uint8_t* bufor, int liczba_danych)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QString line = QString::number(tick);
    line += QLatin1Char(' ');
    // Eight bytes at most, never more than the buffer holds.
    const int n = bufor ? std::min(liczba_danych, 8) : 0;
    for (int i = 0; i < n; ++i) {
        line += QLatin1Char(hex[bufor[i] >> 4]);
        line += QLatin1Char(hex[bufor[i] & 0x0F]);
        line += QLatin1Char(',');
    }
    return line;
}

bool SniffPassSent(const std::uint8_t* bufor, int liczba_danych)
{
    if (!SniffMonitor.load() || !SniffFiltrWyslane.load())
        return false;
    if (!bufor || liczba_danych < 2)
        return true;  // no target byte: like any other target
    switch (bufor[1]) {
    case TargetADC: return SniffFiltrADC.load();
    case TargetSYS: return SniffFiltrSYS.load();
    case TargetDSP: return SniffFiltrDSP.load();
    default: return true;
    }
}

bool IO_SendString(const std::uint8_t* bufor, int liczba_danych)
{
    if (!bufor || liczba_danych <= 0)
        return false;
    if (SniffPassSent(bufor, liczba_danych)) {
        if (const auto sink = snapshot(linkContext().sentFrameSink)) {
            try {
                sink->ZapiszWyslaneDane(
                    SniffSentLine(linkClock().nowMs(), bufor, liczba_danych));
            } catch (const std::exception& e) {
                // A failing log never stops the frame.
                g_sentLogFailures.caught(zylLinkSender(), "the sent-data log", e);
            } catch (...) {
                g_sentLogFailures.caught(zylLinkSender(), "the sent-data log");
            }
        }
    }
    // The sniffer line was made before this write, so a logged frame is no proof that it went out.
    return writeLink(bufor, liczba_danych);
}

// Blocks the caller for 800 ms over Bluetooth and 100 ms over USB. Write results are dropped here;
// a USB connect learns them from the guard it installs as transport beforehand.
void IO_Reset()
{
    static const TWysylanie_Ramka reset = BuildFrame(TargetSYS, 82, 0, 0);
    IClock& clock = linkClock();
    switch (Typ_Polaczenie.load()) {
    case _polacz_bt:
        clock.sleepMs(300);
        writeLink(reset.data(), int(reset.size()));
        clock.sleepMs(200);
        writeLink(reset.data(), int(reset.size()));
        clock.sleepMs(300);
        break;
    case _polacz_usb:
        writeLink(reset.data(), int(reset.size()));
        clock.sleepMs(50);
        writeLink(reset.data(), int(reset.size()));
        clock.sleepMs(50);
        if (Is_Symulacja.load()) {
            if (const auto hook = snapshot(linkContext().resetSimulationHook))
                hook();
        }
        break;
    case _brak_polaczenia:
        break;
    }
}

bool IO_Zerowanie()
{
    return IO_Zerowanie([](int c, int r, int h, int l) { return WysylanieRamka(c, r, h, l); },
                        snapshot(linkContext().rotaryZeroHook));
}

// wyslij must be callable, while rotaryZero may be empty. What wyslij returns is ignored:
// Bluetooth gives true, no link gives false, and over USB the purge decides.
bool IO_Zerowanie(const std::function<bool(int, int, int, int)>& wyslij, const std::function<void()>& rotaryZero)
{
    if (rotaryZero)
        rotaryZero();
    headState().Zerowanie();
    wyslij(TargetSYS, 72, 0, 0);
    wyslij(TargetSYS, 64, 0, 0);
    if (Typ_Polaczenie.load() == _polacz_bt)
        return true;
    if (Typ_Polaczenie.load() == _brak_polaczenia)
        return false;
    const auto t = headTransport();
    try {
        // Drops received bytes only; the transmit side is kept, since the two commands just sent
        // may still be waiting there.
        return t && t->isOpen() && t->purge(true, false);
    } catch (const std::exception& e) {
        logCaught(zylLinkTransport(), "purging the line after zeroing", e);
        return false;
    } catch (...) {
        logCaught(zylLinkTransport(), "purging the line after zeroing");
        return false;
    }
}

} // namespace zyl
