/*
 * Answers questions about the head's status word, ranks its faults into one message kind, turns
 * the remote acceptance bits into accept decisions, and keeps the rotary link pointer and the
 * connector pin options. The questions without an argument load the shared word from headState()
 * and pass it to the header's bit tests. Remote acceptance carries state between calls; the rotary
 * pointer is atomic and the pin options sit behind a mutex.
 */
#include "link/status.h"

#include "link/headstate.h"
#include "link/linkcontext.h"
#include "link/sendtable.h"

#include <atomic>

namespace zyl {

namespace {

// Loaded afresh for each question, so two questions in a row may judge different words. Load once
// and pass the word when answers must agree.
std::int32_t flaga() { return headState().Read_Flaga.load(); }


// More than this many ms between two sightings of the latched bit start a new event.
constexpr std::int64_t kRemoteSpacingMs = 10;

} // namespace

bool Is_Glowica_Ok() { return Is_Glowica_Ok(flaga()); }
bool Is_Overheat() { return Is_Overheat(flaga()); }
bool Is_Sygnal_Ok() { return Is_Sygnal_Ok(flaga()); }
bool Is_Predkosc_Ok() { return Is_Predkosc_Ok(flaga()); }
bool Is_Glowica_Warning() { return Is_Glowica_Warning(flaga()); }
bool Is_Glowica_On() { return Is_Glowica_On(flaga()); }
bool Is_Polaryzacja_Ok() { return Is_Polaryzacja_Ok(flaga()); }

// Later checks overwrite earlier ones, so their order is the ranking, lowest first. With f =
// 0x1101 and default inputs, the missing rotary device gives way to the missing signal, and the
// speed bit turns that into _error_predkosc_sygnal. With f = 0 the result is _error_glowica_on,
// while beforeHeadOn gets _error_stabilizacja.
TTyp_Komunikat HeadMessageKind(std::int32_t f, const THeadKindInputs& w, TTyp_Komunikat* beforeHeadOn)
{
    TTyp_Komunikat typ = _brakbledu;
    if (!w.rotaryPresent)
        typ = _error_rotary_present;
    if (!Is_Sygnal_Ok(f) && !w.ignoreSignalLevel) {
        // The 3D method with the interferometer goes on without a signal.
        if (!(w.straightness3D && w.interferometer3D))
            typ = _error_sygnal;
    } else if (!Is_Polaryzacja_Ok(f) && !w.firstBeamBreak) {
        typ = _warning_sygnal;
    }
    if (!Is_Predkosc_Ok(f) && !w.ignoreExcessiveSpeed && !w.straightness3D)
        typ = typ == _error_sygnal ? _error_predkosc_sygnal : _error_predkosc;
    if (Is_Glowica_Warning(f) && typ != _error_sygnal && typ != _error_predkosc && typ != _error_predkosc_sygnal)
        typ = _warning_stabilizacja;
    if (w.rotaryPresent && w.rotaryMeasuring && !w.rotaryLinked)
        typ = _error_rotary_link;
    if (!Is_Glowica_Ok(f))
        typ = _error_stabilizacja;
    if (Is_Overheat(f))
        typ = _error_overheat;
    if (beforeHeadOn)
        *beforeHeadOn = typ;
    return Is_Glowica_On(f) ? typ : _error_glowica_on;
}

// ---------------------------------------------------------------- remote acceptance

TRemoteAccept::TRemoteAccept(IClock* clock, TSendFn wyslij)
    : m_clock(clock), m_send(std::move(wyslij))
{
    if (!m_send)
        m_send = [](int cel, int rozkaz, int h, int l) { WysylanieRamka(cel, rozkaz, h, l); };
}

bool TRemoteAccept::Is_Zdalne_Zaliczenie(std::int32_t f)
{
    return Is_Zdalne_Zaliczenie(f, (m_clock ? *m_clock : linkClock()).nowMs());
}

bool TRemoteAccept::Is_Zdalne_Zaliczenie(std::int32_t f, std::int64_t teraz)
{
    bool wynik = false;
    if (f & FlagRemoteEvent) {
        // Each sighting moves the tick, counted or not. After an accepted event at 100 ms and then
        // a clear word, a sighting at 108 is refused (8 ms), and the next at 119 passes (11 ms
        // after 108).
        const bool odstep =
            !Zdalne_Zaliczenie_Punktu_Czas || teraz - *Zdalne_Zaliczenie_Punktu_Czas > kRemoteSpacingMs;
        if (Zdalne_zalicz_reset == 0 && odstep) {
            wynik = true;
            Zdalne_zalicz_reset = 1;
        }
        Zdalne_Zaliczenie_Punktu_Czas = teraz;
        m_send(176, 64, 1, 0);  // clear the head's latch
    } else {
        // A clear bit re-arms the detector but leaves the tick, so the spacing still applies to
        // the next sighting.
        Zdalne_zalicz_reset = 0;
    }
    if (f & FlagRemoteInput)
        wynik = true;
    return wynik;
}

bool Is_Zdalne_Zaliczenie()
{
    static TRemoteAccept detektor;
    return detektor.Is_Zdalne_Zaliczenie(flaga());
}

// ---------------------------------------------------------------- rotary device

void setRotaryLinkState(IRotaryLinkState* state) { linkContext().rotaryLinkState.store(state); }
IRotaryLinkState* rotaryLinkState() { return linkContext().rotaryLinkState.load(); }

bool Is_Rotary_Present()
{
    // Loaded once, so the null test and the calls use the same pointer even if another thread
    // replaces it. The object is not owned here.
    IRotaryLinkState* r = linkContext().rotaryLinkState.load();
    if (!r)
        return false;
    if (r->FConnected())
        return true;
    r->ClearLinkedWithLaser();
    return false;
}

bool Is_Rotary_Link()
{
    IRotaryLinkState* r = linkContext().rotaryLinkState.load();
    return r && r->FLinkedWithLaser() && r->FConnected();
}

// ---------------------------------------------------------------- connector pin options

bool TPinOptions::DodajOpcjeDoPinu(int nr_pinu, int nr_na_liscie, int nr_wybrany, const QString& tresc)
{
    if (nr_pinu < 0 || nr_pinu >= PinCount || nr_na_liscie < 0 || nr_na_liscie >= MaxOptionCount)
        return false;
    std::lock_guard lk(m_mx);
    auto& lista = m_options[std::size_t(nr_pinu)];
    if (!lista)
        lista.emplace();
    // Options may arrive in any order: a first one for position 2 gets two empty lines before it,
    // and a later one for position 0 fills its line.
    while (lista->size() <= nr_na_liscie)
        lista->append(QString());
    (*lista)[nr_na_liscie] = tresc;
    // The last option received decides the selection; the changed flag in element 1 keeps its
    // value.
    m_wybrane[std::size_t(nr_pinu)][0] = nr_wybrany;
    return true;
}

bool TPinOptions::istnieje(int k) const
{
    if (k < 0 || k >= PinCount)
        return false;
    std::lock_guard lk(m_mx);
    return m_options[std::size_t(k)].has_value();
}

QStringList TPinOptions::pin_opcje(int k) const
{
    if (k < 0 || k >= PinCount)
        return {};
    std::lock_guard lk(m_mx);
    return m_options[std::size_t(k)].value_or(QStringList());
}

std::array<std::int32_t, 2> TPinOptions::wybrane_opcje(int k) const
{
    if (k < 0 || k >= PinCount)
        return {};
    std::lock_guard lk(m_mx);
    return m_wybrane[std::size_t(k)];
}

bool TPinOptions::setSelected(int k, std::int32_t wybrany, std::int32_t zmieniony)
{
    if (k < 0 || k >= PinCount)
        return false;
    std::lock_guard lk(m_mx);
    m_wybrane[std::size_t(k)] = {wybrany, zmieniony};
    return true;
}

void TPinOptions::Clear()
{
    std::lock_guard lk(m_mx);
    // Reset rather than emptied, so that istnieje answers false again.
    for (auto& lista : m_options)
        lista.reset();
    m_wybrane = {};
}

TPinOptions& pinOptions()
{
    static TPinOptions instance;
    return instance;
}

bool DodajOpcjeDoPinu(int nr_pinu, int nr_na_liscie, int nr_wybrany, const QString& tresc)
{
    return pinOptions().DodajOpcjeDoPinu(nr_pinu, nr_na_liscie, nr_wybrany, tresc);
}

} // namespace zyl
