#pragma once
// CRC-8 of the head's and the rotary device's frames: poly 0x31, preset 0xFF,
// MSB first, no final XOR. A frame read back whole gives 0 over all its bytes.

#include <array>
#include <cstddef>
#include <cstdint>

namespace zyl {

namespace crc8detail {
constexpr std::array<std::uint8_t, 256> makeTable()
{
    std::array<std::uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        auto c = std::uint8_t(i);
        for (int b = 0; b < 8; ++b)
            c = (c & 0x80) ? std::uint8_t((c << 1) ^ 0x31) : std::uint8_t(c << 1);
        t[std::size_t(i)] = c;
    }
    return t;
}
inline constexpr auto kTable = makeTable();
} // namespace crc8detail

// Continues `crc` over `n` bytes at `p`.
inline std::uint8_t crc8Update(const std::uint8_t* p, std::size_t n, std::uint8_t crc = 0xFF)
{
    for (std::size_t i = 0; i < n; ++i)
        crc = crc8detail::kTable[crc ^ p[i]];
    return crc;
}

} // namespace zyl
