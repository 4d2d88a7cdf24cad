/*
 * Turns the head's byte stream into frames for the decoders or, while the head greets after a
 * reset, into log lines and a system number. OdczytDanych drives it: syncMode picks up a mode
 * change, then bytes go to greetingByte or gather in m_data until finish routes the full frame by
 * its length. m_phase holds the position in both modes from one block to the next, so a frame or
 * greeting may be cut at any byte. The mode flag and its generation are shared with other threads,
 * which is why leaving greeting mode takes a lock.
 */
#include "link/receiver.h"
#include "link/crc8.h"
#include "link/log.h"

#include "core/capturemode.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "link/clock.h"
#include "link/headevents.h"
#include "link/linkcontext.h"
#include "link/sendtable.h"  // targets of the head

#include <algorithm>
#include <cstring>
#include "link/headstate.h"

namespace zyl {

std::atomic<bool> Reset_Bios{false};
std::atomic<bool> Analiza_Danych{false};
TConnectionLog WyswietlPolaczenieTerminalSL;

namespace {

// The count of bad frames starts again after this value.
constexpr std::int32_t CRCErrorLimit = 1000000;

// Every entry to or exit from greeting mode bumps the generation, so an
// assembler notices even a second reset that arrives while it is still in
// greeting mode. The mutex keeps the assembler's own exit from undoing a
// reset that was requested at the same moment.

std::uint8_t crc8(const std::uint8_t* p, int n)
{
    // A negative length counts as empty; cast as it is, it would become a huge size.
    return crc8Update(p, std::size_t(n < 0 ? 0 : n));
}

constexpr char kHex[] = "0123456789ABCDEF";

QString hex2(std::uint8_t b)
{
    const char s[2] = {kHex[b >> 4], kHex[b & 0x0F]};
    return QString::fromLatin1(s, 2);
}

// Compares the plain sum of n bytes with the big-endian pair right behind them, so p must hold n +
// 2 bytes. A sum of 300 matches the pair 01 2C, since 1 * 256 + 44 = 300. Null fails the check.
bool sumaZgodna(const std::uint8_t* p, int n)
{
    if (!p)
        return false;
    int suma = 0;
    for (int i = 0; i < n; ++i)
        suma += p[i];
    return suma == p[n] * 256 + p[n + 1];
}

class TNoSink final : public IReceiverSink {};

} // namespace

void EnterGreetingMode()
{
    std::lock_guard lk(linkContext().modeMx);
    linkContext().modeGeneration.fetch_add(1);
    Reset_Bios.store(true);
}

// The new generation also reaches an assembler that is already in frame mode: its next syncMode
// sees the difference and drops a half-read frame.
void EndGreetingMode()
{
    std::lock_guard lk(linkContext().modeMx);
    linkContext().modeGeneration.fetch_add(1);
    Reset_Bios.store(false);
}

// ---------------------------------------------------------------- connection log

void TConnectionLog::Add(const QString& line)
{
    std::lock_guard lk(m_mx);
    m_lines.append(line);
    while (m_lines.size() > MaxLines)
        m_lines.removeFirst();
}

void TConnectionLog::Clear()
{
    std::lock_guard lk(m_mx);
    m_lines.clear();
}

QStringList TConnectionLog::Lines() const
{
    std::lock_guard lk(m_mx);
    return m_lines;
}

int TConnectionLog::Count() const
{
    std::lock_guard lk(m_mx);
    return int(m_lines.size());
}

// The bytes 'O', 'K', 00, CA, '!' come out as "OK<00 CA>!": the first byte of a binary run opens
// the bracket, later ones add a space, and the next printable byte closes it.
QString GreetingText(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    bool inHex = false;
    for (const char ch : bytes) {
        const auto b = std::uint8_t(ch);
        const bool text = b >= 0x20 && b <= 0x7E;
        if (text) {
            if (inHex)
                out += QLatin1Char('>');
            inHex = false;
            out += QLatin1Char(ch);
            continue;
        }
        out += inHex ? QLatin1Char(' ') : QLatin1Char('<');
        inHex = true;
        out += hex2(b);
    }
    // A run that reaches the end of the input has no printable byte after it to close the bracket.
    if (inHex)
        out += QLatin1Char('>');
    return out;
}

IReceiverSink& noReceiverSink()
{
    static TNoSink sink;
    return sink;
}

// ---------------------------------------------------------------- checks

bool SprawdzSume(const std::uint8_t* data_in)
{
    return sumaZgodna(data_in, FrameLengthAC - 2);
}

bool SprawdzSumeDynamiczne3D(const std::uint8_t* data_in)
{
    return sumaZgodna(data_in, FrameLengthAD - 2);
}

std::int32_t CountCRCError(IReceiverSink& sink, bool dynamicCRC)
{
    // The reader is the only writer of the count.
    const std::int32_t shown = CRCError.load() + 1;
    CRCError.store(shown);
    sink.ShowCRCError(shown);
    if (dynamicCRC && activeCaptureMode.load() == TCaptureMode::dynamic && Is_Pomiar_Start.load())
        sink.DynamicUstawCRC(false);
    // With the count at 1000000 the next bad frame shows 1000001 and stores 0, so the one after it
    // shows 1.
    if (shown > CRCErrorLimit)
        CRCError.store(0);
    return shown;
}

// ---------------------------------------------------------------- assembler

TFrameAssembler::TFrameAssembler(IFrameDecoders* decoders, IReceiverSink* sink)
    : m_dec(decoders), m_sink(sink ? sink : &noReceiverSink())
{
    // The generation is read before the flag: a reset landing between the two reads leaves m_gen
    // old, so the first syncMode still sees a change and restarts. m_sink is never null from here
    // on, while m_dec may be and is tested before each use.
    m_gen = linkContext().modeGeneration.load();
    m_greeting = Reset_Bios.load();
    m_tekst.reserve(MaxGreetingText);
}

void TFrameAssembler::Restart()
{
    m_phase = 0;
    m_cr = false;
    m_tekst.clear();
}

void TFrameAssembler::syncMode()
{
    // Read the flag before the generation: EnterGreetingMode bumps the
    // generation first, so a new flag always comes with its new generation.
    const bool greeting = Reset_Bios.load();
    const std::uint32_t gen = linkContext().modeGeneration.load();
    if (greeting != m_greeting || gen != m_gen) {
        // A mode change never continues a half-read frame or greeting.
        Restart();
        m_greeting = greeting;
        m_gen = gen;
    }
}

// Each turn of the loop checks the mode, then handles one greeting byte, or finds a start byte, or
// copies one piece of a frame. The index moves past the input before a decoder or sink runs, so an
// exception never makes the same bytes come round again.
void TFrameAssembler::OdczytDanych(const std::uint8_t* bufor_danych, std::int64_t liczba_danych)
{
    if (!bufor_danych || liczba_danych <= 0)
        return;
    const std::uint8_t* p = bufor_danych;
    const std::int64_t n = liczba_danych;
    std::int64_t i = 0;
    while (i < n) {
        syncMode();
        try {
            if (m_greeting) {
                greetingByte(p[i++]);
                continue;
            }
            // The cast to an unsigned byte makes one comparison cover both ends of the range: 0xA9
            // wraps to 255 and is skipped, 0xAC gives 2 and stops the scan.
            if (m_phase == 0) {
                // Skip to the next start byte (0xAA..0xAD).
                while (i < n && std::uint8_t(p[i] - FrameStartAA) > 3)
                    ++i;
                if (i == n)
                    break;
                const std::uint8_t b = p[i++];
                m_data[0] = b;
                // Each kind of frame has its own range of phases, and its first value means one
                // byte is held. The scan above lets only four values through, so the default case
                // is 0xAD.
                switch (b) {
                case FrameStartAA: m_phase = 1; break;
                case FrameStartAB: m_phase = 50; break;
                case FrameStartAC: m_phase = 210; break;
                default: m_phase = 240; break;
                }
                continue;
            }
            // Inside a frame: take as much of it as this block holds.
            int idx;
            int len;
            if (m_phase >= 1 && m_phase <= 15) {
                idx = m_phase;
                len = FrameLengthAA;
            } else if (m_phase >= 50 && m_phase <= 165) {
                idx = m_phase - 49;
                len = FrameLengthAB;
            } else if (m_phase >= 210 && m_phase <= 234) {
                idx = m_phase - 209;
                len = FrameLengthAC;
            } else if (m_phase >= 240 && m_phase <= 268) {
                idx = m_phase - 239;
                len = FrameLengthAD;
            } else {
                m_phase = 0;
                continue;
            }
            // Takes what the frame still needs or what the block still has, whichever is less. In
            // a 16-byte 0xAA frame at phase 5 with 4 bytes left in the block, k = min(11, 4) = 4
            // and the phase becomes 9; the next block supplies the other 7.
            const int k = int(std::min<std::int64_t>(len - idx, n - i));
            std::memcpy(m_data.data() + idx, p + i, std::size_t(k));
            i += k;
            m_phase += k;
            if (idx + k == len)
                finish(len);
        } catch (const std::exception& e) {
            m_decodeFailures.caught(zylLinkReceiver(), "decoding a frame", e);
            // A decoder or display failed on this frame; the state is already
            // back at a frame boundary, so the rest of the block goes on.
            ++m_bledy;
        } catch (...) {
            m_decodeFailures.caught(zylLinkReceiver(), "decoding a frame");
            ++m_bledy;
        }
    }
}

void TFrameAssembler::finish(int len)
{
    // Reset before any decoder or sink is called: if one throws, the next byte is again searched
    // for a start byte.
    m_phase = 0;
    switch (len) {
    case FrameLengthAA: finishAA(); break;
    case FrameLengthAB: finishAB(); break;
    case FrameLengthAC: finishSum(len, SprawdzSume(m_data.data())); break;
    default: finishSum(len, SprawdzSumeDynamiczne3D(m_data.data())); break;
    }
}

// Three characters per byte, the comma after the last one included: AA 05 gives "AA,05,". The
// clamp keeps the reads inside m_data.
QString TFrameAssembler::hexText(int len) const
{
    len = std::clamp(len, 0, FrameBufferSize);
    QByteArray s;
    s.resize(qsizetype(len) * 3);
    char* o = s.data();
    for (int i = 0; i < len; ++i) {
        *o++ = kHex[m_data[std::size_t(i)] >> 4];
        *o++ = kHex[m_data[std::size_t(i)] & 0x0F];
        *o++ = ',';
    }
    return QString::fromLatin1(s);
}

void TFrameAssembler::finishAA()
{
    IReceiverSink& sink = *m_sink;
    // The CRC runs over the whole frame, so a good one leaves 0. A frame with any other result is
    // counted and logged but does not reach a decoder.
    const std::uint8_t crc = crc8(m_data.data(), FrameLengthAA);
    if (crc != 0) {
        const bool sniff = SniffMonitor.load() && SniffFiltrOdebrane.load() && SniffFiltrCRC.load();
        const bool show = sink.TerminalShowData();
        const bool save = sink.TerminalStoreData();
        QString text;
        if (sniff || show || save)
            text = hexText(FrameLengthAA);
        // The sniffer and the data list get the bytes followed by the computed CRC and the mark,
        // while the data file further down gets the bytes alone.
        const QString bad = sniff || show ? text + hex2(crc) + QStringLiteral("[ER]") : QString();
        if (sniff)
            sink.ZapiszOdebraneDane(bad);
        CountCRCError(sink, true);
        if (show)
            sink.WyswietlDaneTerminal(bad);
        if (save)
            sink.ZapisDaneTerminal(text);
        return;
    }

    const std::uint8_t cel = m_data[1];
    const std::uint8_t rozkaz = m_data[2];
    // Picks the sniffer filter for a SYS frame. In service mode the same commands, together with
    // 8, count as data for the terminal.
    const bool daneSYS = rozkaz == 7 || rozkaz == 9 || rozkaz == 97 || rozkaz == 99;
    if (SniffMonitor.load() && SniffFiltrOdebrane.load()) {
        bool pass;
        switch (cel) {
        case TargetADC: pass = SniffFiltrADC.load(); break;
        case TargetSYS: pass = daneSYS ? SniffFiltrDane.load() : SniffFiltrSYS.load(); break;
        case TargetDSP: pass = SniffFiltrDSP.load(); break;
        default: pass = true; break;
        }
        if (pass) {
            sink.ZapiszOdebraneDane(QString::number(linkClock().nowMs()) + QLatin1Char(' ')
                                    + hexText(FrameLengthAA));
        }
    }
    if (activeCaptureMode.load() == TCaptureMode::service) {
        const QString text = hexText(FrameLengthAA);
        // Data goes only where a box is ticked; with both off it appears nowhere in the terminal,
        // not even in the frame list.
        if (cel == TargetSYS && (daneSYS || rozkaz == 8)) {
            if (sink.TerminalShowData())
                sink.WyswietlDaneTerminal(text);
            if (sink.TerminalStoreData())
                sink.ZapisDaneTerminal(text);
        } else {
            sink.WyswietlRamkaTerminal(text);
        }
    }
    if (!m_dec)
        return;
    switch (cel) {
    case TargetADC: m_dec->OdczytDanychADC(m_data.data()); break;
    case TargetSYS: m_dec->OdczytDanychSYS(m_data.data(), FrameLengthAA); break;
    case TargetDSP: m_dec->OdczytDanychDSP(m_data.data()); break;
    default: break;  // another target: logged only
    }
}

void TFrameAssembler::finishAB()
{
    // The decoder runs before the log line here, the reverse of finishAA, so a decoder that throws
    // leaves no sniffer line for this block.
    if (m_dec)
        m_dec->OdczytDanychSYS(m_data.data(), FrameLengthAB);
    if (SniffMonitor.load() && SniffFiltrOdebrane.load() && SniffFiltrDane.load())
        m_sink->ZapiszOdebraneDane(hexText(FrameLengthAB));
}

void TFrameAssembler::finishSum(int len, bool ok)
{
    // A data frame goes to the decoder even with a bad sum; it is counted.
    if (m_dec)
        m_dec->OdczytDanychSYS(m_data.data(), len);
    // dynamicCRC keeps its default of false, so a bad sum changes the count but not the dynamic
    // page's indicator.
    if (!ok)
        CountCRCError(*m_sink);
    if (SniffMonitor.load() && SniffFiltrOdebrane.load() && SniffFiltrDane.load()) {
        const QString text = hexText(len);
        m_sink->ZapiszOdebraneDane(ok ? text : QStringLiteral("ERROR") + text);
    }
}

// ---------------------------------------------------------------- greeting

void TFrameAssembler::greetingByte(std::uint8_t b)
{
    if (m_phase < 0 || m_phase > 14)
        Restart();
    if (m_phase <= 4) {
        // Four text lines, each ended by CR LF.
        if (m_phase == 0) {
            m_tekst.clear();
            m_cr = false;
            m_phase = 1;
        }
        // A CR counts only for the very next byte. In CR CR LF the second CR sets the flag again
        // and the line ends; in CR 'B' the CR is dropped and the line goes on with 'B'.
        const bool crBefore = m_cr;
        m_cr = false;
        if (b == '\n') {
            if (crBefore)
                greetingLineEnd();
            return;  // an LF on its own is dropped
        }
        if (b == '\r') {
            m_cr = true;  // ends the line only if an LF follows, in this read or the next
            return;
        }
        if (m_tekst.size() < MaxGreetingText)
            m_tekst.append(char(b));
        return;
    }
    if (m_phase <= 8) {
        // The four bytes after the lines.
        if (m_tekst.size() < MaxGreetingText)
            m_tekst.append(char(b));
        // Phases 5 to 8 take one byte each. The text is not cleared after them, so these four
        // bytes open the same log line as the marker text.
        ++m_phase;
        return;
    }
    if (m_phase == 9) {
        // Up to and including the marker.
        if (m_tekst.size() < MaxGreetingText)
            m_tekst.append(char(b));
        // The marker is looked for only in phase 9, so a C8 or C9 among the four bytes before it
        // does not end the text.
        if (b == 0xC8 || b == 0xC9)
            greetingMarker();
        return;
    }
    if (m_phase <= 12) {
        // Phases 10 to 12 fill m_data[0] to m_data[2]; phase 13 falls through to the last byte
        // below, which completes the number.
        m_data[std::size_t(m_phase - 10)] = b;
        ++m_phase;
        return;
    }
    m_data[3] = b;
    greetingNumber();
}

void TFrameAssembler::greetingLineEnd()
{
    WyswietlPolaczenieTerminalSL.Add(GreetingText(m_tekst));
    m_tekst.clear();
    // The phase moves on before the display is called, so a sink that throws does not make the
    // next line count as this one. After the fourth line it becomes 5.
    ++m_phase;
    m_sink->WyswietlPolaczenieTerminal();
}

void TFrameAssembler::greetingMarker()
{
    m_phase = 10;
    const QString text = GreetingText(m_tekst);
    m_tekst.clear();
    WyswietlPolaczenieTerminalSL.Add(text);
    m_sink->WyswietlPolaczenieTerminal();
    if (SniffMonitor.load() && SniffFiltrOdebrane.load() && SniffFiltrRamkaPowitalna.load())
        m_sink->ZapiszOdebraneDane(text);
}

void TFrameAssembler::greetingNumber()
{
    // Big-endian: 00 01 E2 40 gives 123456. The connection log shows it as a signed decimal, the
    // sniffer as the eight hex digits 0001E240.
    const std::uint32_t nr = (std::uint32_t(m_data[0]) << 24) | (std::uint32_t(m_data[1]) << 16)
                             | (std::uint32_t(m_data[2]) << 8) | std::uint32_t(m_data[3]);
    m_phase = 0;
    headState().Nr_Systemu.store(std::int32_t(nr));

    // Logged before the start-up is woken: its own lines follow the number.
    // A failing display must not keep the greeting mode on.
    try {
        m_sink->WyswietlNumerSystemu();
        WyswietlPolaczenieTerminalSL.Add(QString::number(std::int32_t(nr)));
        m_sink->WyswietlPolaczenieTerminal();
        if (SniffMonitor.load() && SniffFiltrOdebrane.load() && SniffFiltrRamkaPowitalna.load())
            m_sink->ZapiszOdebraneDane(QStringLiteral("%1").arg(nr, 8, 16, QLatin1Char('0')).toUpper());
    } catch (const std::exception& e) {
        m_decodeFailures.caught(zylLinkReceiver(), "showing the system number", e);
    } catch (...) {
        m_decodeFailures.caught(zylLinkReceiver(), "showing the system number");
    }

    // Leave greeting mode unless a new reset was asked for meanwhile.
    bool done = false;
    {
        std::lock_guard lk(linkContext().modeMx);
        // m_gen is the generation this greeting was read under. If it has moved on, the flag stays
        // as the other thread set it and the next syncMode starts afresh. The comparison and the
        // store share one lock, so no reset can slip in between them.
        if (linkContext().modeGeneration.load() == m_gen) {
            Reset_Bios.store(false);
            // Set together with the flag, so the next syncMode sees no change of mode.
            m_greeting = false;
            done = true;
        }
    }
    // Signalled only after the flag is cleared, so a woken start-up finds the reader taking
    // frames. When the generation has changed, nobody is woken for this number.
    if (done)
        Startup_Event.set();
}

} // namespace zyl
