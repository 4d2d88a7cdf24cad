#pragma once
// Questions about the head's latest status word, the remote acceptance of a
// point, the rotary device's link state, and the options the head offers for
// each pin of its external connector.

#include "core/enums.h"
#include "link/clock.h"

#include <QtCore/QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace zyl {

// ---------------------------------------------------------------- status word
inline constexpr std::int32_t FlagHeadOk = 0x0001;       // head ready
inline constexpr std::int32_t FlagRemoteInput = 0x0002;   // remote acceptance input active
inline constexpr std::int32_t FlagOverheat = 0x0004;     // overheat
inline constexpr std::int32_t FlagSignalOk = 0x0008;        // measuring signal good
inline constexpr std::int32_t FlagVelocityError = 0x0100;    // velocity out of range
inline constexpr std::int32_t FlagRemoteEvent = 0x0200; // remote acceptance latched by the head
inline constexpr std::int32_t FlagHeadWarning = 0x0800;  // head warning
inline constexpr std::int32_t FlagHeadOn = 0x1000;       // head switched on
inline constexpr std::int32_t FlagPolarisationError = 0x8000; // polarisation wrong

constexpr bool Is_Glowica_Ok(std::int32_t f) { return (f & FlagHeadOk) != 0; }
constexpr bool Is_Overheat(std::int32_t f) { return (f & FlagOverheat) != 0; }
constexpr bool Is_Sygnal_Ok(std::int32_t f) { return (f & FlagSignalOk) != 0; }
constexpr bool Is_Predkosc_Ok(std::int32_t f) { return (f & FlagVelocityError) == 0; }
constexpr bool Is_Glowica_Warning(std::int32_t f) { return (f & FlagHeadWarning) != 0; }
constexpr bool Is_Glowica_On(std::int32_t f) { return (f & FlagHeadOn) != 0; }
constexpr bool Is_Polaryzacja_Ok(std::int32_t f) { return (f & FlagPolarisationError) == 0; }

// The same for the latest status word (`Read_Flaga` of headState()). Any thread.
bool Is_Glowica_Ok();
bool Is_Overheat();
bool Is_Sygnal_Ok();
bool Is_Predkosc_Ok();
bool Is_Glowica_Warning();
bool Is_Glowica_On();
bool Is_Polaryzacja_Ok();

// What else than the status word decides the head's message kind.
struct THeadKindInputs {
    bool ignoreSignalLevel = false;     // the service settings' boxes
    bool firstBeamBreak = false;
    bool ignoreExcessiveSpeed = false;
    bool straightness3D = false;        // the 3D straightness method reads
    bool interferometer3D = false;      // ... with the interferometer
    bool rotaryPresent = false;
    bool rotaryMeasuring = false;       // Is_Rotary_Pomiar
    bool rotaryLinked = false;
};

// The message kind of status word `f` (the status bar's, Typ_Komunikat),
// the link being up. `beforeHeadOn` gets the kind as it stands before a
// switched-off head outranks it.
TTyp_Komunikat HeadMessageKind(std::int32_t f, const THeadKindInputs& w, TTyp_Komunikat* beforeHeadOn = nullptr);

// ---------------------------------------------------------------- remote acceptance
// Edge detector of the remote acceptance: one latched event (bit 9) gives
// true once; it gives true again only after the bit was seen clear and a new
// sighting comes more than 10 ms after the last one. Every sighting asks the
// head to clear its latch (176/64 with 1, 0). The input bit (bit 1) gives true
// on every call while it is set. One thread only (the one that handles the
// signal thread's samples).
class TRemoteAccept {
public:
    using TSendFn = std::function<void(int cel, int rozkaz, int dane_h, int dane_l)>;

    // clock null: linkClock() at each call; wyslij empty: `WysylanieRamka`.
    explicit TRemoteAccept(IClock* clock = nullptr, TSendFn wyslij = {});

    bool Is_Zdalne_Zaliczenie(std::int32_t flaga);
    // The same for a status word seen at `terazMs` on the clock's scale (a
    // sample handled after it came).
    bool Is_Zdalne_Zaliczenie(std::int32_t flaga, std::int64_t terazMs);

private:
    IClock* m_clock;
    TSendFn m_send;
    // Tick of the last sighting of bit 9; none yet: the first one counts.
    std::optional<std::int64_t> Zdalne_Zaliczenie_Punktu_Czas;
    int Zdalne_zalicz_reset = 0;
};

// The program's detector over the latest status word; signal thread only.
bool Is_Zdalne_Zaliczenie();

// ---------------------------------------------------------------- rotary device
// What the status needs of the rotary device's link; the rotary layer
// installs its implementation.
class IRotaryLinkState {
public:
    virtual ~IRotaryLinkState() = default;
    virtual bool FConnected() const = 0;
    virtual bool FLinkedWithLaser() const = 0;
    virtual void ClearLinkedWithLaser() = 0;
};

// Null (the default): no rotary device.
void setRotaryLinkState(IRotaryLinkState* state);
IRotaryLinkState* rotaryLinkState();
// The rotary device is connected; when it is not, its laser link is dropped.
bool Is_Rotary_Present();
// The rotary device is connected and linked with the laser.
bool Is_Rotary_Link();

// ---------------------------------------------------------------- connector pin options
inline constexpr int PinCount = 10;       // pins 2..11 of the connector
inline constexpr int MaxOptionCount = 256;   // list positions 0..255

// `pin_opcje` and `wybrane_opcje`: the option texts of each configurable pin
// (a list exists from the first option received on) and the selected index
// with a changed flag. Written by the frame reader, read by the
// configuration window.
class TPinOptions {
public:
    // Creates the pin's list on first use, pads it with empty lines up to
    // `nr_na_liscie`, puts `tresc` there and selects `nr_wybrany`. A pin or
    // list position out of range changes nothing (false).
    bool DodajOpcjeDoPinu(int nr_pinu, int nr_na_liscie, int nr_wybrany, const QString& tresc);

    // Whether pin k has received an option.
    bool istnieje(int k) const;
    // A copy of pin k's option texts (empty when none or k out of range).
    QStringList pin_opcje(int k) const;
    // Element 0: selected index; element 1: changed flag (0 or 1).
    std::array<std::int32_t, 2> wybrane_opcje(int k) const;
    // The configuration window's changes; false for k out of range.
    bool setSelected(int k, std::int32_t wybrany, std::int32_t zmieniony);
    // Forgets every list and selection: the options belong to one head.
    void Clear();

private:
    mutable std::mutex m_mx;
    std::array<std::optional<QStringList>, PinCount> m_options;
    std::array<std::array<std::int32_t, 2>, PinCount> m_wybrane{};
};

TPinOptions& pinOptions();
// pinOptions().DodajOpcjeDoPinu(...)
bool DodajOpcjeDoPinu(int nr_pinu, int nr_na_liscie, int nr_wybrany, const QString& tresc);

} // namespace zyl
