// Throughput of the electronic level's line decoder on 1 MB of angle and
// status lines, unknown lines, cut and run-on lines and garbage, fed in
// reads of the sizes the reader sees. The level itself sends about 300
// bytes/s; the goal is 50 MB/s or more, so that a burst of garbage never
// holds the reader.
#include "link/rotary/leveldecoder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string angleLine(unsigned n)
{
    std::string l = ":L 01 02 03 04 2 1 ";
    const std::string v = std::to_string(n % 1000000);
    l += std::string(6 - v.size(), '0') + v;
    l += " 00 \n";
    return l;
}

Bytes mixedStream(std::size_t size)
{
    std::mt19937 rng(7);
    Bytes out;
    out.reserve(size + 64);
    unsigned n = 0;
    while (out.size() < size) {
        std::string piece;
        switch (rng() % 8) {
        case 0:
            piece = ":M 01 02 03 04 05 06 025 3.6 \n";
            break;
        case 1:
            piece = ":X unknown line\n";
            break;
        case 2:
            piece = angleLine(n++);
            piece.erase(7, 1);  // cut short
            break;
        case 3:
            for (unsigned i = 0, k = rng() % 40; i < k; ++i)
                piece += char(rng() % 256);
            break;
        default:
            piece = angleLine(n++);
            break;
        }
        out.insert(out.end(), piece.begin(), piece.end());
    }
    out.resize(size);
    return out;
}

void BM_LevelDecode1MB(benchmark::State& state)
{
    const Bytes stream = mixedStream(1 << 20);
    const std::size_t chunk = std::size_t(state.range(0));
    for (auto _ : state) {
        zyl::tiltor::TLevelLineBuffer b;
        for (std::size_t i = 0; i < stream.size(); i += chunk)
            b.feed(stream.data() + i, std::min(chunk, stream.size() - i));
        benchmark::DoNotOptimize(b.counts().angleLines);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(stream.size()));
}
BENCHMARK(BM_LevelDecode1MB)->Arg(31)->Arg(256)->Arg(999);

} // namespace
