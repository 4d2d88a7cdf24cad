#pragma once
// Firmware file records written the way the boot loader files spell them, for
// the parser and engine tests.

#include <cstdint>
#include <string>
#include <vector>

namespace zyl::testsupport {

inline std::string hex2(unsigned v)
{
    static const char* d = "0123456789ABCDEF";
    return {d[(v >> 4) & 0xF], d[v & 0xF]};
}

// One Intel hex record with its checksum.
inline std::string intel(unsigned type, unsigned address, const std::vector<std::uint8_t>& data)
{
    std::string rec = hex2(unsigned(data.size())) + hex2(address >> 8) + hex2(address & 0xFF) + hex2(type);
    unsigned sum = unsigned(data.size()) + (address >> 8) + (address & 0xFF) + type;
    for (std::uint8_t b : data) {
        rec += hex2(b);
        sum += b;
    }
    return ":" + rec + hex2((0x100 - (sum & 0xFF)) & 0xFF);
}

} // namespace zyl::testsupport
