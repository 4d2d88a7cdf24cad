// The rotary device's link beside what it must keep up with: the device
// streams 16-byte frames every 20 ms (800 bytes/s), so the decoder has room
// to spare many times over; the target is 50 MB/s of mixed frames and
// garbage. BM_RotaryDecode measures the decoder alone, BM_RotaryDecodeIntoModel
// with the model's value setters behind it, as the reader thread runs it.
// BM_RotarySignalSample is the signal thread's per-sample work
// (GetCompensatedValue and AutoRotate); it fails when that work allocates.
#include "link/rotary/rotary.h"
#include "link/rotary/rotaryframe.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace {

std::atomic<std::uint64_t> g_allocations{0};

} // namespace

// Counts every allocation of the program, so a benchmark can tell whether its
// loop allocates.
void* operator new(std::size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace zyl::rotary;

Bytes frame(std::uint8_t rozkaz, std::uint32_t n)
{
    std::array<std::uint8_t, 12> d{};
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = std::uint8_t(n >> (i % 4 * 8));
    d[10] = 80;  // battery, byte 13
    const TSimFrame f = BuildRotaryFrame(TypRotary, rozkaz, d);
    return Bytes(f.begin(), f.end());
}

// Per period: 20 streamed angles (6), one absolute angle (1), one rotation
// acknowledgement (17), one monitor frame (64), then 0 to 31 bytes of line
// noise, a start marker among them now and then (a false start to resync).
Bytes stream(std::size_t size)
{
    std::mt19937 rng(7);
    Bytes out;
    out.reserve(size + 1024);
    std::uint32_t n = 0;
    auto add = [&](const Bytes& f) { out.insert(out.end(), f.begin(), f.end()); };
    while (out.size() < size) {
        for (int i = 0; i < 20; ++i)
            add(frame(6, n++));
        add(frame(1, n++));
        add(frame(17, 0));
        add(frame(64, n++));
        const int noise = int(rng() % 32);
        for (int i = 0; i < noise; ++i)
            out.push_back(rng() % 16 == 0 ? 0xAA : std::uint8_t(rng()));
    }
    out.resize(size);
    return out;
}

struct Counting final : IRotaryFrameHandler {
    std::uint64_t frames = 0;
    std::uint64_t sum = 0;
    void RamkaSTDDekoduj(const std::uint8_t* f) override
    {
        ++frames;
        sum += f[2];
    }
};

void feedInReads(TRotaryFrameAssembler& a, const Bytes& data)
{
    // As the reader gets it: pieces of at most 3,200 bytes (the ring's limit).
    constexpr std::size_t kRead = 3200;
    for (std::size_t at = 0; at < data.size(); at += kRead)
        a.Feed(data.data() + at, std::min(kRead, data.size() - at));
}

void BM_RotaryDecode(benchmark::State& state)
{
    const Bytes data = stream(1 << 20);
    Counting c;
    TRotaryFrameAssembler a(c);
    for (auto _ : state) {
        feedInReads(a, data);
        benchmark::DoNotOptimize(c.sum);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
    state.counters["frames_per_MB"] = double(c.frames) / double(state.iterations());
}
BENCHMARK(BM_RotaryDecode)->Unit(benchmark::kMillisecond);

void BM_RotaryDecodeIntoModel(benchmark::State& state)
{
    const Bytes data = stream(1 << 20);
    TRotary rotary(nullptr);
    TRotaryFrameAssembler a(rotary);
    for (auto _ : state) {
        feedInReads(a, data);
        benchmark::DoNotOptimize(rotary.RelativeValue());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}
BENCHMARK(BM_RotaryDecodeIntoModel)->Unit(benchmark::kMillisecond);

void BM_RotarySignalSample(benchmark::State& state)
{
    TRotary rotary(nullptr);
    rotary.SetAveraging(3);
    rotary.SetRawRelativeValue(12.5);
    rotary.SetLinkedWithLaser(true);
    double laser = 0.0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = g_allocations.load(std::memory_order_relaxed);
        laser = laser > 1000.0 ? -1000.0 : laser + 0.37;
        rotary.AutoRotate(laser);
        benchmark::DoNotOptimize(rotary.GetCompensatedValue(laser));
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocations"] = double(allocations);
    if (allocations != 0)
        state.SkipWithError("the per-sample rotary work allocated");
}
BENCHMARK(BM_RotarySignalSample);

} // namespace
