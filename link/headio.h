#pragma once
// The current head link: which kind of link is open, the transport that
// carries it, the raw frame write with its sniffer line, the reset frame and
// the zeroing commands.

#include "core/enums.h"
#include "link/sendtable.h"
#include "link/transport.h"

#include <QtCore/QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace zyl {

// The link in use; every write and read of the head link branches on it.
// No link until a connect succeeds. Kept by the current link context
// (link/linkcontext.h); this reads and writes it there.
class TCurrentLinkType {
public:
    TTyp_Polaczenie load() const;
    void store(TTyp_Polaczenie typ);
    TTyp_Polaczenie exchange(TTyp_Polaczenie typ);
    TTyp_Polaczenie operator=(TTyp_Polaczenie typ)
    {
        store(typ);
        return typ;
    }
    operator TTyp_Polaczenie() const { return load(); }
};
extern TCurrentLinkType Typ_Polaczenie;

// The transport of the open head link (null when none is installed). Callers
// get a snapshot that stays valid while they use it.
void setHeadTransport(std::shared_ptr<IByteTransport> transport);
std::shared_ptr<IByteTransport> headTransport();

// Receives the sent-frame sniffer lines (the service page's log). Called on
// the thread that writes the frame.
class ISentFrameSink {
public:
    virtual ~ISentFrameSink() = default;
    virtual void ZapiszWyslaneDane(const QString& line) = 0;
};
void setSentFrameSink(std::shared_ptr<ISentFrameSink> sink);

// "<tick> AA,B0,48,...," for at most the first 8 bytes.
QString SniffSentLine(std::int64_t tick, const std::uint8_t* bufor, int liczba_danych);
// Whether a sent frame is logged under the current sniffer switches.
bool SniffPassSent(const std::uint8_t* bufor, int liczba_danych);

// Writes the bytes to the open link in one write; true when all went out.
// Logs the frame to the sniffer first when the filters let it through.
bool IO_SendString(const std::uint8_t* bufor, int liczba_danych);

// Writes the reset frame twice with the pauses of the link type.
void IO_Reset();

// Zero the display: rotary zero frame, the skip counter of the head state
// (headState().Zerowanie_Licznik := 30), the two zeroing commands and, over
// USB, drop unread input.
bool IO_Zerowanie();
// The same through a given frame sender and rotary zero (the windows' own).
bool IO_Zerowanie(const std::function<bool(int, int, int, int)>& wyslij, const std::function<void()>& rotaryZero);

// Hooks installed by later layers; none installed: nothing happens.
// Restart of the built-in simulator after a reset in simulation mode.
void setSimulationResetHook(std::function<void()> hook);
// Sends the rotary device its zero frame when it is connected.
void setRotaryZeroHook(std::function<void()> hook);

} // namespace zyl
