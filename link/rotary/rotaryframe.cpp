/*
 * Builds 16-byte command frames and recovers frames from a byte stream cut at arbitrary points.
 * Feed first completes a frame carried over from the previous call, then walks the rest in the
 * caller's memory; both steps go through Dekoduj, which calls the handler when the CRC fits. An
 * unfinished tail goes into the carry for the next Feed. Nothing here locks, so one assembler must
 * be fed by one thread at a time.
 */
#include "link/rotary/rotaryframe.h"
#include "link/crc8.h"

#include <algorithm>
#include <cstring>

namespace zyl::rotary {

std::uint8_t RotaryCrc(const std::uint8_t* data, std::size_t n, std::uint8_t crc)
{
    return crc8Update(data, n, crc);
}

TSimFrame BuildRotaryFrame(std::uint8_t typ, std::uint8_t rozkaz, std::span<const std::uint8_t> dane)
{
    TSimFrame f{};
    f[0] = ZnacznikPoczatku;
    f[1] = typ;
    f[2] = rozkaz;
    const std::size_t n = std::min<std::size_t>(dane.size(), RamkaDaneMax);
    if (n)
        std::memcpy(f.data() + 3, dane.data(), n);
    f[15] = RotaryCrc(f.data(), 15);
    return f;
}

TSimFrame LagTestFrame()
{
    return BuildRotaryFrame(TypRotary, 96);
}

bool IsWholeFrame(const std::uint8_t* frame)
{
    // Running this CRC over a message followed by its own CRC byte leaves 0. Neither marker nor
    // type is looked at, and 16 bytes must be readable.
    return RotaryCrc(frame, RamkaRozmiar) == 0;
}

std::int32_t FrameInt32(const std::uint8_t* f, int at)
{
    // Each byte is widened to unsigned first, so the shift by 24 never reaches a sign bit; FE FF
    // FF FF reads as -2.
    const std::uint32_t v = std::uint32_t(f[at]) | std::uint32_t(f[at + 1]) << 8 |
                            std::uint32_t(f[at + 2]) << 16 | std::uint32_t(f[at + 3]) << 24;
    return std::int32_t(v);
}

std::uint16_t FrameWord(const std::uint8_t* f, int at)
{
    return std::uint16_t(f[at] | f[at + 1] << 8);
}

void PutInt32(std::uint8_t* dst, std::int32_t v)
{
    const auto u = std::uint32_t(v);
    dst[0] = std::uint8_t(u);
    dst[1] = std::uint8_t(u >> 8);
    dst[2] = std::uint8_t(u >> 16);
    dst[3] = std::uint8_t(u >> 24);
}

bool TOdczytRamkaSTD::Dekoduj(const std::uint8_t* buf, std::size_t size, std::size_t& consumed)
{
    if (size < RamkaRozmiar) {
        consumed = 0;
        return false;
    }
    if (!IsWholeFrame(buf)) {
        ++m_crcErrors;
        // Gives up just the marker, since it may have been a data byte with a real frame starting
        // inside these 16 bytes. True with 1 consumed means go on, not that a frame was found.
        consumed = 1;
        return true;
    }
    consumed = RamkaRozmiar;
    m_handler.RamkaSTDDekoduj(buf);
    return true;
}

TRotaryFrameAssembler::TRotaryFrameAssembler(IRotaryFrameHandler& handler) : m_decoder(handler) {}

void TRotaryFrameAssembler::Feed(const std::uint8_t* data, std::size_t n)
{
    if (n == 0)
        return;
    struct DropOnThrow {
        TRotaryFrameAssembler& a;
        bool armed = true;
        ~DropOnThrow()
        {
            if (armed)
                a.m_carried = 0;
        }
    } guard{*this};

    // A frame carried over is completed from the new bytes first; the rest
    // is walked in place, so the common case copies nothing.
    while (m_carried > 0 && n > 0) {
        const std::size_t take = std::min(n, RamkaRozmiar - m_carried);
        std::memcpy(m_carry.data() + m_carried, data, take);
        const std::size_t have = m_carried + take;
        // Here take was all of the new data, so returning loses nothing.
        if (have < RamkaRozmiar) {
            m_carried = have;
            guard.armed = false;
            return;
        }
        std::size_t used = 0;
        m_decoder.Dekoduj(m_carry.data(), have, used);
        if (used == RamkaRozmiar) {
            ++m_frames;
            m_carried = 0;
            data += take;
            n -= take;
            break;
        }
        // Bad CRC: drop the marker and look again from the next byte, which
        // may lie in the carried part or in the new data.
        const std::uint8_t* next = static_cast<const std::uint8_t*>(
            std::memchr(m_carry.data() + 1, ZnacznikPoczatku, m_carried - 1));
        if (next) {
            // With 10 bytes carried and the next marker at index 4, keep is 6 and 3 bytes count as
            // skipped; the rejected marker counts as a CRC error instead. data has not advanced,
            // so the next pass copies 10 bytes from its start again.
            const std::size_t keep = std::size_t(m_carry.data() + m_carried - next);
            m_skipped += m_carried - keep - 1;
            std::memmove(m_carry.data(), next, keep);
            m_carried = keep;
            continue;  // refill from the same new data
        }
        m_skipped += m_carried - 1;
        m_carried = 0;
    }
    m_carried = OdczytDanych(data, n);
    guard.armed = false;
}

std::size_t TRotaryFrameAssembler::OdczytDanych(const std::uint8_t* buf, std::size_t n)
{
    std::size_t i = 0;
    while (i < n) {
        const auto* p = static_cast<const std::uint8_t*>(std::memchr(buf + i, ZnacznikPoczatku, n - i));
        if (!p) {
            m_skipped += n - i;
            return 0;
        }
        const std::size_t at = std::size_t(p - buf);
        m_skipped += at - i;
        std::size_t used = 0;
        if (!m_decoder.Dekoduj(p, n - at, used)) {
            // Dekoduj returns false only below 16 bytes, so rest is at most 15 and fits the carry.
            const std::size_t rest = n - at;
            std::memcpy(m_carry.data(), p, rest);
            return rest;
        }
        if (used == RamkaRozmiar)
            ++m_frames;
        i = at + used;
    }
    return 0;
}

} // namespace zyl::rotary
