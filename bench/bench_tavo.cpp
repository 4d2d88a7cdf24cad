// Decoding the angular test device's frames as its receiver thread does: a
// buffer of mixed measured-value and profile frames (and a frame cut at the
// end) through ReadData into the real test object. Its link, 3,000,000 baud
// 8N1, carries 25,000 frames/s; the counter "x_link" says how many such links
// one core keeps up with.
#include "link/tavo/tavolink.h"
#include "service/tavotest.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr double LinkFramesPerSecond = 25000.0;

void put(Bytes& b, std::uint8_t target, std::uint8_t id, std::uint8_t chart, std::uint16_t w)
{
    const std::uint8_t f[12] = {0xA7, target, id, chart, std::uint8_t(w), std::uint8_t(w >> 8), 1, 0, 2, 0, 3, 0};
    b.insert(b.end(), f, f + 12);
}

// One receiver pass's worth: 256 profile frames, two value frames, a cut frame.
Bytes block()
{
    Bytes b;
    for (int id = 0; id < 256; ++id)
        put(b, 3, std::uint8_t(id), std::uint8_t(id & 1), std::uint16_t(id * 7));
    put(b, 8, 0, 0, 12);
    put(b, 8, 1, 0, 13);
    b.insert(b.end(), {0xA7, 0x08, 0x00});
    return b;
}

void BM_TavoDecode(benchmark::State& state)
{
    zyl::service::TTavoTest test(QDir::tempPath());
    const Bytes src = block();
    Bytes work(src.size());
    const int frames = 258;
    for (auto _ : state) {
        std::copy(src.begin(), src.end(), work.begin());
        benchmark::DoNotOptimize(zyl::tavo::ReadData(work.data(), work.size(), test));
    }
    const double total = double(state.iterations()) * frames;
    state.counters["frames_per_s"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
    state.counters["x_link"] = benchmark::Counter(total / LinkFramesPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TavoDecode);

} // namespace
