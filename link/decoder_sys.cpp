/*
 * Decodes reply and sample frames of target TargetSYS and spreads their contents over the head
 * state, the displays and the events other threads wait on. Decode checks the length, then picks a
 * handler by the command byte. Sample frames are unpacked into absolute values, appended to the
 * FFT or dynamic buffers and published as the current reading, and they bypass the
 * acknowledgement. Replies store their values first, then refresh the display, and end in
 * acknowledge. The display pointer and the remote-take hook live in linkContext, so they are
 * shared by the whole process, while the other hooks belong to one decoder.
 */
#include "link/decoder_sys.h"

#include "core/capturemode.h"
#include "link/headevents.h"
#include "link/linkcontext.h"
#include "link/sendtable.h"
#include "link/status.h"

#include <QtCore/QtEndian>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include "link/headstate.h"

namespace zyl {

namespace {

constexpr int kShortFrame = 16;   // 0xAA reply
constexpr int kFrameAC = 24;       // bytes a 0xAC sample frame needs (checksum aside)
constexpr int kFrameAD = 28;       // the same for 0xAD with its transverse values
// 5 header bytes plus 112 bytes of packed samples: 38 + 39 * 22 = 896 bits = 112 bytes.
constexpr int kFrameAB = 117;      // packed block
// In the X field of a 0xAD frame this value means that the frame brings no transverse position.
constexpr std::uint16_t kNo3D = 0x7FFF;
constexpr int kChartPointsMax = 1000;

// ---- big-endian fields

std::uint32_t u16(const std::uint8_t* d, int i) { return std::uint32_t(d[i]) << 8 | d[i + 1]; }
std::uint32_t u24(const std::uint8_t* d, int i) { return std::uint32_t(d[i]) << 16 | u16(d, i + 1); }
std::uint32_t u32(const std::uint8_t* d, int i) { return std::uint32_t(d[i]) << 24 | u24(d, i + 1); }
std::int16_t s16(const std::uint8_t* d, int i) { return std::int16_t(std::uint16_t(u16(d, i))); }
std::int32_t s32(const std::uint8_t* d, int i) { return std::int32_t(u32(d, i)); }

std::uint64_t bajty(const std::uint8_t* d, int i, int n)
{
    std::uint64_t v = 0;
    for (int k = 0; k < n; ++k)
        v = v << 8 | d[i + k];
    return v;
}

// 7 bytes, sign from the top bit.
std::int64_t s56(const std::uint8_t* d, int i)
{
    // The shift left by 8 moves the top bit of the 7-byte number into bit 63, and the signed shift
    // back copies it down. FF FF FF FF FF FF FE gives -2.
    return std::int64_t(bajty(d, i, 7) << 8) >> 8;
}

// 6 bytes; negative only above 2^47 (2^47 itself stays positive).
std::int64_t a48(const std::uint8_t* d, int i)
{
    const std::uint64_t v = bajty(d, i, 6);
    // 0x800000000000 stays 140737488355328, while 0x800000000001 becomes -140737488355327.
    return v > (std::uint64_t(1) << 47) ? std::int64_t(v) - (std::int64_t(1) << 48) : std::int64_t(v);
}

// 4 bytes; negative only above 2^31 (2^31 itself stays positive).
std::int64_t d32(const std::uint8_t* d, int i)
{
    const std::uint64_t v = u32(d, i);
    // Differs from s32 in one value: 0x80000000 gives 2147483648 here and -2147483648 there.
    return v > (std::uint64_t(1) << 31) ? std::int64_t(v) - (std::int64_t(1) << 32) : std::int64_t(v);
}

// Bit stream, most significant bit first.
class TBity {
public:
    // At most kMaxBajtow bytes are read; the copy is padded with zeros so
    // that every read can load a whole 64-bit window.
    static constexpr std::size_t kMaxBajtow = 128;

    TBity(const std::uint8_t* p, std::size_t nBajtow)
    {
        // The cut comes before the copy and before m_koniec is set, so neither the buffer nor the
        // bit limit can be exceeded.
        nBajtow = std::min(nBajtow, kMaxBajtow);
        std::memcpy(m_bufor.data(), p, nBajtow);
        m_koniec = nBajtow * 8;
    }
    // n-bit two's complement value (1 <= n <= 57); false when the stream
    // is exhausted.
    bool readDataFile(int n, std::int64_t& out)
    {
        // A value that would run past the end is refused whole: m_bit and out stay as they were.
        if (m_bit + std::size_t(n) > m_koniec)
            return false;
        std::uint64_t okno;
        std::memcpy(&okno, m_bufor.data() + (m_bit >> 3), sizeof okno);
        // Drops the bits of the first byte that were already read. Up to 7 are lost, which leaves
        // 57 usable bits in the window and sets the upper limit for n.
        okno = qFromBigEndian(okno) << (m_bit & 7);
        std::uint64_t v = okno >> (64 - n);
        m_bit += std::size_t(n);
        // Extends the sign by filling the bits above the n read ones. With n = 22, 0x3FFFFF
        // becomes -1.
        if (v >> (n - 1) & 1u)
            v |= ~std::uint64_t(0) << n;
        out = std::int64_t(v);
        return true;
    }

private:
    // The 8 spare bytes cover a window that starts in the last data byte.
    std::array<std::uint8_t, kMaxBajtow + 8> m_bufor{};
    std::size_t m_bit = 0;
    std::size_t m_koniec = 0;
};

using TPaczka = std::array<std::int64_t, 40>;

// 0xAC/0xAD: a 48-bit start (bytes 6-11) and three 32-bit steps.
int rozpakujKrotka(const std::uint8_t* d, TPaczka& out)
{
    // The steps are differences, so the samples are running sums: start 1000 with steps 5, -2, 3
    // gives 1000, 1005, 1003, 1006. The last step ends at byte 23, hence kFrameAC.
    std::int64_t v = a48(d, 6);
    out[0] = v;
    for (int k = 0; k < 3; ++k) {
        v += d32(d, 12 + 4 * k);
        out[std::size_t(k + 1)] = v;
    }
    return 4;
}

// 0xAB: from byte 5, a 38-bit start and 39 steps of 22 bits.
int rozpakujBlok(const std::uint8_t* d, TPaczka& out)
{
    // A full block holds exactly 40 values, so the early exits below matter only if kFrameAB or
    // the bit widths change. The caller must have checked that 117 bytes are there.
    TBity bity(d + 5, kFrameAB - 5);
    std::int64_t v = 0;
    if (!bity.readDataFile(38, v))
        return 0;
    out[0] = v;
    int n = 1;
    for (; n < 40; ++n) {
        std::int64_t krok = 0;
        if (!bity.readDataFile(22, krok))
            break;
        v += krok;
        out[std::size_t(n)] = v;
    }
    return n;
}

// Years outside 1..9999 count as invalid as well.
QDate dataLubDomyslna(int dzien, int miesiac, int rok)
{
    if (rok >= 1 && rok <= 9999 && QDate::isValid(rok, miesiac, dzien))
        return QDate(rok, miesiac, dzien);
    // The replacement is an ordinary date, so later code cannot tell it from one the head really
    // sent.
    return QDate(2013, 1, 1);
}

// ---- process-wide sink and signal-thread hook

ISysDisplay g_brakWyswietlania;

void zaliczDomyslnie()
{
    std::function<void()> f;
    {
        // The hook is copied under the lock and called after it is released, so a slow hook does
        // not hold up setRemoteAcceptSimulation, and a hook may replace itself without a deadlock.
        std::lock_guard lk(linkContext().remoteTakeMx);
        f = linkContext().remoteTakeHook;
    }
    if (f)
        f();
}

} // namespace

ISysDisplay& sysDisplay()
{
    // The pointer is read once, so a change between the test and the use cannot yield a null
    // reference.
    ISysDisplay* d = linkContext().sysDisplay.load();
    return d ? *d : g_brakWyswietlania;
}

// The pointer is stored without ownership: a display must outlive the calls still running on it.
// Null brings back the built-in sink.
void setSysDisplay(ISysDisplay* display) { linkContext().sysDisplay.store(display); }

void setRemoteAcceptSimulation(std::function<void()> f)
{
    std::lock_guard lk(linkContext().remoteTakeMx);
    linkContext().remoteTakeHook = std::move(f);
}

// ---------------------------------------------------------------- decoder

TSysDecoder::TSysDecoder(THeadState& state) : m_state(state)
{
    // Fills in the default hooks, so that m_hooks can be called without testing for empty
    // functions.
    setHooks({});
}

// Replaces the whole set: a hook left empty goes back to its default, not to the one installed
// before. m_hooks has no lock here, so this must not run while another thread is in Decode.
void TSysDecoder::setHooks(Hooks hooks)
{
    if (!hooks.PotwierdzRamke)
        hooks.PotwierdzRamke = [](int cel, int rozkaz) { zyl::PotwierdzRamke(cel, rozkaz); };
    if (!hooks.ZaliczZdalnieSymulacja)
        hooks.ZaliczZdalnieSymulacja = zaliczDomyslnie;
    if (!hooks.DodajOpcjeDoPinu)
        hooks.DodajOpcjeDoPinu = [](int p, int l, int w, const QString& t) {
            zyl::DodajOpcjeDoPinu(p, l, w, t);
        };
    m_hooks = std::move(hooks);
}

void TSysDecoder::acknowledge(int rozkaz)
{
    Ack_Event.set();
    m_hooks.PotwierdzRamke(TargetSYS, rozkaz);
}

// Cases that return send no acknowledgement; cases that break reach acknowledge at the end, even
// when their handler ignored the contents. A new command must pick one of the two on purpose.
void TSysDecoder::Decode(const std::uint8_t* d, int len)
{
    // 16 bytes cover the command byte and the fields up to byte 14 that the short replies use, so
    // their handlers do no length checks of their own.
    if (!d || len < kShortFrame) {
        ++m_rejected;
        return;
    }
    const int rozkaz = d[2];
    int potrzeba = kShortFrame;
    switch (rozkaz) {
    case 9:
    case 13: potrzeba = kFrameAC; break;
    case 24: potrzeba = kFrameAD; break;
    case 12:
    case 23: potrzeba = kFrameAB; break;
    default: break;
    }
    // Long frames are checked against their own size before a handler reads them. A rejected frame
    // is counted and neither stored nor acknowledged.
    if (len < potrzeba) {
        ++m_rejected;
        return;
    }

    ISysDisplay& disp = display();
    switch (rozkaz) {
    case 7:
    case 21:
    case 22: singleSample(d, rozkaz); return;
    case 9:
    case 12: fftSample(d, rozkaz); return;
    case 13:
    case 23:
    case 24: dynamicSample(d, rozkaz); return;
    case 10: weatherFrame(d); return;
    case 191: pinOption(d); return;
    // Dropped without an acknowledgement, unlike unknown commands.
    case 235: return;

    case 73: status73(d); break;
    case 56:
        headState().Nr_Systemu.store(std::int32_t(u32(d, 3)));
        // Set after the number is stored, so a thread that sees the flag finds the new value. The
        // other replies that set it keep the same order.
        m_state.Dane_Odpowiedz_OK.store(true);
        disp.WyswietlNumerSystemu();
        break;
    case 68: opticsAddress(d); break;
    case 79:
        headState().Skyvane_System_Number.store(std::int32_t(u24(d, 3)));
        m_state.Dane_Odpowiedz_OK.store(true);
        disp.WyswietlSkyvaneSystemNumber();
        break;
    case 83:
        m_state.WyswietlWersjaSystemu_Value.store(std::int32_t(u16(d, 3)));
        m_state.WyswietlWersjaBoard_Value.store(std::int32_t(u16(d, 5)));
        m_state.Dane_Odpowiedz_OK.store(true);
        disp.WyswietlWersjaSystemu();
        disp.WyswietlWersjaBoard();
        break;
    case 97:
    case 99: calibrationBlock(d); break;
    case 123: opticsMemory(d); break;
    case 161:
        m_state.WyswietlLaserP.store(std::int32_t(u16(d, 3)));
        m_state.WyswietlLaserD.store(std::int32_t(u16(d, 5)));
        disp.WyswietlUstawieniaPID();
        break;
    case 163:
        // Sent in tenths: 125 becomes 12.5.
        headState().OutputStd.store(u16(d, 3) / 10.0);
        disp.ShowOutputStd();
        break;
    case 164:
        m_state.WyswietlUstawieniaZYL_Offset1.store(std::int32_t(u16(d, 3)));
        m_state.WyswietlUstawieniaZYL_Offset2.store(std::int32_t(u16(d, 5)));
        m_state.WyswietlUstawieniaZYL_Amplification1.store(std::int32_t(u16(d, 7)));
        m_state.WyswietlUstawieniaZYL_Amplification2.store(std::int32_t(u16(d, 9)));
        disp.WyswietlUstawieniaZYLWiazka();
        break;
    case 167: zylChart(d); break;
    case 169:
        m_state.LifeTime.store(std::int32_t(u32(d, 3)));
        disp.WyswietlCzasPracySystemu();
        break;
    case 170:
        m_state.LiczbaUruchomienSystemu.store(std::int32_t(u16(d, 3)));
        disp.WyswietlLiczbaUruchomienSystemu();
        break;
    case 181:
        headState().Faza_ZYL.store(std::int32_t(u16(d, 3)));
        m_state.Dane_Odpowiedz_OK.store(true);
        disp.WyswietlFazaZYL();
        break;
    case 192: calibrationDates(d, false); break;
    case 195: calibrationDates(d, true); break;
    case 200: operatorWeather(d); break;
    case 241:
        headState().OutputStdHysteresis.store(std::int32_t(u16(d, 3)));
        disp.ShowOutputStdHysteresis();
        break;
    default:  // 189 and anything unknown: acknowledged only
        break;
    }
    // Comes last, so whoever Ack_Event wakes finds the reply's values already stored.
    acknowledge(rozkaz);
}

// ---- samples

void TSysDecoder::singleSample(const std::uint8_t* d, int rozkaz)
{
    // Command 21 carries a 7-byte value in bytes 3-9, commands 7 and 22 a 4-byte one in bytes 3-6.
    // The flags and the level sit at the same place in all three.
    const double wartosc = rozkaz == 21 ? double(s56(d, 3)) : double(s32(d, 3));
    const std::int32_t flaga = std::int32_t(u16(d, 12));
    // The factor 4.0 turns on the velocity reference for command 21; 0.0 leaves it untouched for 7
    // and 22.
    publishSample(wartosc, rozkaz, d[14], flaga, rozkaz == 21 ? 4.0 : 0.0, false);
    if (rozkaz == 21 && (flaga & 0x0002))
        m_hooks.ZaliczZdalnieSymulacja();
    // Signalled after publishing, so a woken reader finds this sample.
    Measure_Event.set();
}

void TSysDecoder::publishSample(double wartosc, int rozkaz, int poziom, std::int32_t flaga,
                                 double predkoscWsp, bool wysokaCzestotliwosc)
{
    // Counted before the sample goes out, so that it carries what is left.
    std::int32_t zostalo = 0;
    if (wysokaCzestotliwosc) {
        // A high-rate frame ends the countdown of skipped samples at once; its reading carries 0.
        m_state.Zerowanie_Licznik.store(0);
    } else {
        // The zeroing may set the counter meanwhile: count down only from above 0.
        std::int32_t z = m_state.Zerowanie_Licznik.load();
        // A failed exchange reloads z, so a count set meanwhile is taken over instead of being
        // overwritten.
        while (z > 0 && !m_state.Zerowanie_Licznik.compare_exchange_weak(z, z - 1)) {
        }
        // z still holds the count before the decrement: 3 in the counter gives 2 in the reading. A
        // count of 0 or less is passed on unchanged.
        zostalo = z > 0 ? z - 1 : z;
    }
    m_state.Read_Sygnal_Pomiarowy.publish([&](TMeasurementReading& p) {
        // A zeroing since the reading before this one.
        const std::uint32_t zerowanie = m_state.ZeroingSerial.load();
        // p still holds the previous reading here, so this comparison must come before
        // p.zeroingSerial is overwritten below.
        const bool poZerowaniu = zostalo > 0 || p.zeroingSerial != zerowanie;
        p.sygnal.Wartosc = wartosc;
        p.sygnal.Typ = rozkaz;
        p.sygnal.Poziom = poziom;
        p.flaga = flaga;
        p.statusOnly = false;
        p.zerowanie = zostalo;
        p.zeroingSerial = zerowanie;
        if (predkoscWsp != 0.0) {
            // Velocity reference of the continuous tests: every 25th frame.
            // It starts again at a zeroing (every run starts with one) and
            // through the samples the zeroing skips: a reading before it is
            // another time's (the stream stopped meanwhile) or another
            // count's, and the two would read as a move.
            const double x = wartosc * 1e-7 * predkoscWsp;
            // Both distances get the same value, so their difference is zero until 25 more frames
            // have been counted.
            if (poZerowaniu) {
                p.sygnal.DPOldDistanceValue = x;
                p.sygnal.DPDistanceValue = x;
                m_state.DPVelocityRefreshCounter.store(0);
            } else if (const std::int32_t n = m_state.DPVelocityRefreshCounter.load() + 1; n >= 25) {
                // The older distance takes over the newer one before that is replaced, so the pair
                // stays 25 frames apart.
                p.sygnal.DPOldDistanceValue = p.sygnal.DPDistanceValue;
                p.sygnal.DPDistanceValue = x;
                m_state.DPVelocityRefreshCounter.store(0);
            } else {
                m_state.DPVelocityRefreshCounter.store(n);
            }
        }
    });
    m_state.Read_Flaga.store(flaga);
}

void TSysDecoder::fftSample(const std::uint8_t* d, int rozkaz)
{
    TPaczka paczka{};
    int n;
    int poziom;
    std::int32_t flaga;
    TAppendResult w;
    // The two layouts differ: a short frame has the level in byte 3 and the flags in bytes 4-5, a
    // packed block has them in byte 1 and bytes 3-4.
    if (rozkaz == 9) {
        n = rozpakujKrotka(d, paczka);
        poziom = d[3];
        flaga = std::int32_t(u16(d, 4));
        w = m_state.FFT.append(std::span(paczka.data(), std::size_t(n)), FFTLimit4, 4);
    } else {
        n = rozpakujBlok(d, paczka);
        poziom = d[1];
        flaga = std::int32_t(u16(d, 3));
        w = m_state.FFT.append(std::span(paczka.data(), std::size_t(n)), FFTLimit40, 40);
    }
    // The samples themselves go through the FFT buffer; the reading carries 0.0 with the level and
    // the flags.
    publishSample(0.0, rozkaz, poziom, flaga, 0.0, true);
    if (w.wakeWaiters)
        Measure_Event.set();
}

void TSysDecoder::dynamicSample(const std::uint8_t* d, int rozkaz)
{
    TPaczka paczka{};
    int n;
    int poziom;
    std::int32_t flaga;
    TAppendResult w;
    if (rozkaz == 23) {
        n = rozpakujBlok(d, paczka);
        poziom = d[1];
        flaga = std::int32_t(u16(d, 3));
        // A packed block has no transverse values, hence the null pointer.
        w = dynamicHandOver().append(std::span(paczka.data(), std::size_t(n)), 40, nullptr, false);
        publishSample(0.0, rozkaz, poziom, flaga, 0.0, true);
    } else {
        n = rozpakujKrotka(d, paczka);
        poziom = d[3];
        flaga = std::int32_t(u16(d, 4));
        TDynamic3DSample xy;
        const TDynamic3DSample* pxy = nullptr;
        // The command is tested first because a frame of command 13 is only guaranteed to have 24
        // bytes, and bytes 24-27 may not exist.
        if (rozkaz == 24 && u16(d, 24) != kNo3D) {
            // Tenths with the sign turned: a raw 125 gives -12.5.
            xy.X = -double(s16(d, 24)) / 10.0;
            xy.Y = -double(s16(d, 26)) / 10.0;
            pxy = &xy;
        }
        // pxy points to a local variable, so it is valid only during this call. The last argument
        // is true for command 24 even when the position is absent.
        w = dynamicHandOver().append(std::span(paczka.data(), std::size_t(n)), 4, pxy, rozkaz == 24);
        publishSample(double(paczka[0]), rozkaz, poziom, flaga, 10.0, true);
    }
    // Short frames wake the waiters each time; a packed block does so when append asks for it.
    if (w.wakeWaiters || rozkaz != 23)
        Measure_Event.set();
}

void TSysDecoder::status73(const std::uint8_t* d)
{
    const std::int32_t flaga = std::int32_t(u16(d, 12));
    const int poziom = d[14];
    // Only the level, the flags and the zeroing fields change, so the last measured value and its
    // type stay in the reading. The countdown is read but not lowered, since no sample has
    // arrived.
    m_state.Read_Sygnal_Pomiarowy.publish([&](TMeasurementReading& p) {
        p.sygnal.Poziom = poziom;
        p.flaga = flaga;
        p.statusOnly = true;
        p.zerowanie = m_state.Zerowanie_Licznik.load();
        p.zeroingSerial = m_state.ZeroingSerial.load();
    });
    m_state.Read_Flaga.store(flaga);
    Measure_Event.set();
}

void TSysDecoder::weatherFrame(const std::uint8_t* d)
{
    const int kanal = d[3];
    m_state.Meteo.publish([&](TWeatherReading& m) {
        // Channels 0-3 index the arrays; a higher number must not reach them. The pressure below
        // is taken from any channel.
        if (kanal < 4) {
            const auto k = std::size_t(kanal);
            m.IORead_Temperatura[k] = std::int32_t(u16(d, 4));
            // Humidity comes with channel 0 alone; byte 6 of the other channels is ignored.
            if (kanal == 0)
                m.IORead_Wilgotnosc = d[6];
            m.IORead_Batt[k] = d[7];
            m.IORead_Syg[k] = d[8];
        }
        m.IORead_Cisnienie = std::int32_t(u16(d, 9));
    });
    Meteo_Event.set();
}

// ---- replies

void TSysDecoder::calibrationBlock(const std::uint8_t* d)
{
    const int offset = d[14];
    const int item = offset >> 3;
    // Checks both the flag index and the end of the eight bytes, as the offset comes straight from
    // the frame.
    if (item >= DaneKalibracjaOkSize || offset + 8 > DaneKalibracjaSize)
        return;
    if (headState().Dane_Kalibracja_OK.at(item))
        return;  // a repeated reply
    headState().Dane_Kalibracja.update([&](auto& a) {
        for (int k = 0; k < 8; ++k)
            a[std::size_t(offset + k)] = d[3 + k];
    });
    // Set after the bytes are stored, so a thread that sees the flag finds the block complete.
    // Until the flag is cleared, further replies for this item are ignored.
    headState().Dane_Kalibracja_OK.setAt(item, true);
    display().ZapiszOdebraneDane(QString::number(item));
}

void TSysDecoder::opticsAddress(const std::uint8_t* d)
{
    ISysDisplay& disp = display();
    for (int k = 0; k < 3; ++k)
        disp.PutText(QStringLiteral("SerwisXYZOptykaAdres%1Edit").arg(k + 1),
                        QString::number(d[5 + k], 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

void TSysDecoder::opticsMemory(const std::uint8_t* d)
{
    ISysDisplay& disp = display();
    bool ok = false;
    // The reply is matched with the address now in the edit field, read as decimal. If the field
    // is not a number or has changed since the request, the data are not shown.
    const int adres = disp.Tekst(QStringLiteral("SerwisXYZOptykaAdresEdit")).trimmed().toInt(&ok);
    if (!ok || adres != d[3])
        return;
    std::array<QString, 4> slowa;
    // Low byte first, unlike the other fields of these frames: 0x34 0x12 gives 4660.
    for (int k = 0; k < 4; ++k)
        slowa[std::size_t(k)] = QString::number(d[5 + 2 * k] | d[6 + 2 * k] << 8);
    // The optics memory block the four words come from.
    const int blok = d[4];
    if (blok == 0) {
        for (int k = 0; k < 4; ++k)
            disp.PutText(QStringLiteral("SerwisXYZOptykaData%1Edit").arg(k + 1), slowa[std::size_t(k)]);
    } else if (blok == 2) {
        disp.PutText(QStringLiteral("SerwisXYZOptykaData5Edit"), slowa[0]);
        disp.PutText(QStringLiteral("SerwisXYZOptykaData6Edit"), slowa[1]);
        disp.PutText(QStringLiteral("SerwisOptykaKalibracjaTypEdit"), slowa[2]);
        disp.PutText(QStringLiteral("SerwisOptykaKalibracjaWspolczynnikEdit"), slowa[3]);
        // Called after the four fields are filled, because it follows from their new contents.
        disp.ObliczOptykaData();
    }
}

void TSysDecoder::zylChart(const std::uint8_t* d)
{
    if (activeCaptureMode.load() != TCaptureMode::service)
        return;
    ISysDisplay& disp = display();
    // Read once, so the three points of a frame are either all recorded or all left out.
    const bool nagrywaj = Nagrywaj.load();
    for (int k = 0; k < 3; ++k) {
        const auto x = u16(d, 3 + 4 * k);
        const auto y = u16(d, 5 + 4 * k);
        disp.AddZYLSeriesPoint(x, y);
        if (nagrywaj)
            disp.StoreSignalQuality(QString::number(x) + QLatin1Char(' ') + QString::number(y));
    }
    // Three points come in and three go out: 999 grows to 1002 and falls back to 999, so the
    // series stays bounded.
    if (disp.ZYLSeriesCount() > kChartPointsMax)
        disp.RemoveOldestZYLSeriesPoint(3);
    std::int32_t krok = m_state.ZYLOdzwiezWykresStep.load();
    // A step of 0 would make the remainder below divide by zero; 1 refreshes on each frame.
    if (krok <= 0)
        krok = 1;
    std::int32_t licznik = m_state.ZYLOdswiezWykres.load();
    // With a step of 5 the chart is refreshed at count 0, the count then runs from 1 to 5, and the
    // fifth frame after refreshes again.
    if (licznik % krok == 0) {
        disp.RefreshServiceZYLChart();
        licznik = 0;
    }
    m_state.ZYLOdswiezWykres.store(licznik + 1);
}

void TSysDecoder::pinOption(const std::uint8_t* d)
{
    QString tresc;
    // The text is at most 9 characters and ends at the first zero byte; without one it fills bytes
    // 6-14.
    for (int k = 6; k <= 14 && d[k] != 0; ++k)
        tresc += QChar(char16_t(d[k]));
    m_hooks.DodajOpcjeDoPinu(d[3], d[4], d[5], tresc);
}

void TSysDecoder::calibrationDates(const std::uint8_t* d, bool czujniki)
{
    // Day, month, then a two-byte year. Each date is checked alone, so one bad date does not
    // discard the other.
    const QDate pierwsza = dataLubDomyslna(d[3], d[4], int(u16(d, 5)));
    const QDate druga = dataLubDomyslna(d[7], d[8], int(u16(d, 9)));
    // Both dates of a pair change in one update, and the pair of the other kind is left as it was.
    m_state.DatyKalibracji.update([&](TCalibrationDates& t) {
        if (czujniki) {
            t.data_kalibracji_czujnikow = pierwsza;
            t.data_nastepnej_kalibracji_czujnikow = druga;
        } else {
            t.data_kalibracji_lasera = pierwsza;
            t.data_nastepnej_kalibracji_lasera = druga;
        }
    });
}

void TSysDecoder::operatorWeather(const std::uint8_t* d)
{
    const int flagi = d[3];
    // Each bit of byte 3 says whether its value is set: bits 0-3 the temperatures, 4 the pressure,
    // 5 the humidity. With 0x11 the first temperature and the pressure are taken and the rest
    // become WeatherNotSet, whatever their bytes hold.
    auto wartosc = [&](int bit, std::int32_t v) { return (flagi >> bit & 1) ? v : WeatherNotSet; };
    m_state.MeteoUzytkownik.update([&](TOperatorWeather& m) {
        for (int k = 0; k < 4; ++k)
            m.User_Temperatura_Meteo[std::size_t(k)] = wartosc(k, std::int32_t(u16(d, 4 + 2 * k)));
        m.User_Cisnienie_Meteo = wartosc(4, std::int32_t(u16(d, 12)));
        m.User_Wilgotnosc_Meteo = wartosc(5, d[14]);
    });
}

} // namespace zyl
