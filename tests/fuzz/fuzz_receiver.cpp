// libFuzzer target: whatever a peer sends, through the Bluetooth ring and the
// frame assembler, in reads of any size and with greeting mode switched on
// and off between reads. Traps when the assembler hands over a frame that
// breaks its own rules or leaves a state it cannot be in.
#include "link/btring.h"
#include "link/receiver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

std::uint8_t crc8(const std::uint8_t* p, int n)
{
    std::uint8_t crc = 0xFF;
    for (int i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80) ? std::uint8_t((crc << 1) ^ 0x31) : std::uint8_t(crc << 1);
    }
    return crc;
}

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

class TCheckingDecoders final : public zyl::IFrameDecoders {
public:
    void OdczytDanychSYS(const std::uint8_t* d, int len) override
    {
        switch (d[0]) {
        case 0xAA: check(len == 16 && d[1] == 176 && crc8(d, 16) == 0); break;
        case 0xAB: check(len == 117); break;
        case 0xAC: check(len == 26); break;
        case 0xAD: check(len == 30); break;
        default: check(false);
        }
    }
    void OdczytDanychADC(const std::uint8_t* d) override { check(d[0] == 0xAA && d[1] == 173 && crc8(d, 16) == 0); }
    void OdczytDanychDSP(const std::uint8_t* d) override { check(d[0] == 0xAA && d[1] == 213 && crc8(d, 16) == 0); }
};

bool validState(int s, bool greeting)
{
    if (greeting)
        return s >= 0 && s <= 13;
    return s == 0 || (s >= 1 && s <= 15) || (s >= 50 && s <= 165) || (s >= 210 && s <= 234)
           || (s >= 240 && s <= 268);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // Byte 0: the first read size (1..256, times 64 when bit 7 of byte 1 is
    // set); byte 1: greeting mode switches, one bit per read.
    std::size_t step = std::size_t(data[0]) + 1;
    if (data[1] & 0x80)
        step *= 64;
    const std::uint8_t modes = data[1];
    data += 2;
    size -= 2;

    static zyl::TBtRing ring;
    TCheckingDecoders dec;
    zyl::TFrameAssembler as(&dec, nullptr);
    zyl::TBtRing::Cursor cursor = ring.startReading();
    static std::vector<std::uint8_t> buf(static_cast<std::size_t>(zyl::TFrameAssembler::MaxBlock));
    zyl::EndGreetingMode();

    int read = 0;
    for (std::size_t i = 0; i < size;) {
        const std::size_t n = std::min(step, size - i);
        ring.write(data + i, std::int64_t(n));
        i += n;
        step = step * 5 % 70001 + 1;  // sizes vary from read to read
        if (modes & (1u << (read++ % 7))) {
            if (zyl::Reset_Bios.load())
                zyl::EndGreetingMode();
            else
                zyl::EnterGreetingMode();
        }
        const std::int64_t got = ring.read(cursor, buf.data(), std::int64_t(buf.size()));
        check(got >= 0 && got <= std::int64_t(n) + zyl::TBtRing::MaxBacklog);
        as.OdczytDanych(buf.data(), got);
        check(validState(as.Licznik_Danych(), zyl::Reset_Bios.load()));
    }
    zyl::EndGreetingMode();
    return 0;
}
