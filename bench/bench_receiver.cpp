// Throughput of the frame assembler beside the head's link rate: 3,000,000
// baud is 300,000 bytes/s; the counter "x_link" is how many links one core
// could keep up with. BM_Assembler measures the assembler alone (decoders
// that do nothing); BM_AssemblerAndDecoders runs the program's real decoders
// behind it, as the reader thread does.
#include "link/headdecoders.h"
#include "link/receiver.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr double LinkBytesPerSecond = 300000.0;

std::uint8_t crc8(const Bytes& f, std::size_t n)
{
    std::uint8_t crc = 0xFF;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= f[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80) ? std::uint8_t((crc << 1) ^ 0x31) : std::uint8_t(crc << 1);
    }
    return crc;
}

Bytes ramkaAA(std::uint8_t rozkaz, std::uint32_t n)
{
    Bytes f(16);
    f[0] = 0xAA;
    f[1] = 176;
    f[2] = rozkaz;
    for (int i = 3; i < 15; ++i)
        f[std::size_t(i)] = std::uint8_t(n >> (i % 4 * 8));
    f[15] = crc8(f, 15);
    return f;
}

Bytes blokAB(std::uint32_t n)
{
    Bytes f(117);
    f[0] = 0xAB;
    f[2] = 23;
    for (std::size_t i = 3; i < f.size(); ++i)
        f[i] = std::uint8_t(n * 31 + i * 7);
    return f;
}

enum class Mix { Realistic, MeasurementOnly, BlocksOnly };

// Realistic: per period 20 measurement frames (176/7), one weather frame
// (176/10) and four 117-byte blocks, a few idle bytes between periods.
Bytes stream(Mix mix, std::size_t size)
{
    Bytes out;
    out.reserve(size + 1024);
    std::uint32_t n = 0;
    auto add = [&](const Bytes& f) { out.insert(out.end(), f.begin(), f.end()); };
    while (out.size() < size) {
        switch (mix) {
        case Mix::Realistic:
            for (int i = 0; i < 20; ++i)
                add(ramkaAA(7, n++));
            add(ramkaAA(10, n++));
            for (int i = 0; i < 4; ++i)
                add(blokAB(n++));
            add(Bytes{0x00, 0x00});
            break;
        case Mix::MeasurementOnly: add(ramkaAA(7, n++)); break;
        case Mix::BlocksOnly: add(blokAB(n++)); break;
        }
    }
    return out;
}

class TNoDecoders final : public zyl::IFrameDecoders {
public:
    void OdczytDanychSYS(const std::uint8_t* data, int len) override { benchmark::DoNotOptimize(data[len - 1]); }
    void OdczytDanychADC(const std::uint8_t* data) override { benchmark::DoNotOptimize(data[15]); }
    void OdczytDanychDSP(const std::uint8_t* data) override { benchmark::DoNotOptimize(data[15]); }
};

// range(0): the mix; range(1): bytes per read (1,800 is what 6 ms of a busy
// link brings, 65,000 the largest read).
void BM_Assembler(benchmark::State& state)
{
    const Bytes data = stream(Mix(state.range(0)), 4u << 20);
    const std::size_t chunk = std::size_t(state.range(1));
    TNoDecoders dec;
    zyl::TFrameAssembler as(&dec, nullptr);
    for (auto _ : state) {
        for (std::size_t i = 0; i < data.size(); i += chunk)
            as.OdczytDanych(data.data() + i, std::int64_t(std::min(chunk, data.size() - i)));
    }
    const double bytes = double(data.size()) * double(state.iterations());
    state.SetBytesProcessed(std::int64_t(bytes));
    state.counters["x_link"] = benchmark::Counter(bytes / LinkBytesPerSecond, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Assembler)
    ->ArgNames({"mix", "read"})
    ->Args({int(Mix::Realistic), 1800})
    ->Args({int(Mix::Realistic), 65000})
    ->Args({int(Mix::Realistic), 16})
    ->Args({int(Mix::MeasurementOnly), 1800})
    ->Args({int(Mix::BlocksOnly), 1800})
    ->Unit(benchmark::kMillisecond);

// The same mixes through the program's decoders (measurement samples stored
// and published, weather samples, blocks), as the reader thread runs them.
void BM_AssemblerAndDecoders(benchmark::State& state)
{
    const Bytes data = stream(Mix(state.range(0)), 4u << 20);
    const std::size_t chunk = std::size_t(state.range(1));
    zyl::THeadDecoders dec;
    zyl::TFrameAssembler as(&dec, nullptr);
    for (auto _ : state) {
        for (std::size_t i = 0; i < data.size(); i += chunk)
            as.OdczytDanych(data.data() + i, std::int64_t(std::min(chunk, data.size() - i)));
    }
    const double bytes = double(data.size()) * double(state.iterations());
    state.SetBytesProcessed(std::int64_t(bytes));
    state.counters["x_link"] = benchmark::Counter(bytes / LinkBytesPerSecond, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_AssemblerAndDecoders)
    ->ArgNames({"mix", "read"})
    ->Args({int(Mix::Realistic), 1800})
    ->Args({int(Mix::MeasurementOnly), 1800})
    ->Unit(benchmark::kMillisecond);

} // namespace
