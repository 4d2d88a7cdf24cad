// Container throughput over a 100 MB block: the cipher and checksum alone,
// a whole in-memory save and load, a save and load through a file, and
// plain memcpy of the same block (into warm and into new memory) as the
// yardsticks.

#include "core/container.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

using namespace zyl;

namespace {

constexpr qint64 kSize = 100 * 1000 * 1000;

const QByteArray& block()
{
    static const QByteArray b = [] {
        QByteArray d(kSize, Qt::Uninitialized);
        std::mt19937_64 gen(42);
        for (qint64 i = 0; i + 8 <= kSize; i += 8) {
            const uint64_t v = gen();
            std::memcpy(d.data() + i, &v, 8);
        }
        return d;
    }();
    return b;
}

void BM_Memcpy(benchmark::State& state)
{
    const QByteArray& src = block();
    QByteArray dst(kSize, '\0'); // touched once, so page faults stay out of the loop
    for (auto _ : state) {
        std::memcpy(dst.data(), src.constData(), kSize);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

// The same copy into newly allocated memory, as every save image and every
// file read needs: first-touch page faults included.
void BM_MemcpyFresh(benchmark::State& state)
{
    const QByteArray& src = block();
    for (auto _ : state) {
        QByteArray dst(kSize, Qt::Uninitialized);
        std::memcpy(dst.data(), src.constData(), kSize);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_Cipher(benchmark::State& state)
{
    QByteArray d = block();
    d.detach();
    for (auto _ : state) {
        TSimpleCrypter::Encrypt(d);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_Checksum(benchmark::State& state)
{
    const QByteArray& d = block();
    for (auto _ : state)
        benchmark::DoNotOptimize(TFileHeader::CRC32(d));
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_CipherAndChecksum(benchmark::State& state)
{
    QByteArray d = block();
    d.detach();
    for (auto _ : state) {
        TSimpleCrypter::Encrypt(d);
        benchmark::DoNotOptimize(TFileHeader::CRC32(d));
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

// Save to an image and load it back, without the disk.
void BM_SaveLoadInMemory(benchmark::State& state)
{
    QBuffer in;
    in.setData(block());
    for (auto _ : state) {
        TZYLMeasurementFile w;
        w.Add(&in);
        QByteArray image = w.SaveToBytes();
        QBuffer out;
        TZYLMeasurementFile r;
        r.Add(&out);
        if (!r.LoadFromBytes(std::move(image)))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(out.data().constData());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

// Save and load through a temporary file.
void BM_SaveLoadFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.dp"));
    QBuffer in;
    in.setData(block());
    for (auto _ : state) {
        TZYLMeasurementFile w;
        w.Add(&in);
        if (!w.SaveToFile(path))
            state.SkipWithError("save failed");
        QBuffer out;
        TZYLMeasurementFile r;
        r.Add(&out);
        if (!r.LoadFromFile(path))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(out.data().constData());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

} // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cipher)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Checksum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CipherAndChecksum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLoadInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLoadFile)->Unit(benchmark::kMillisecond);
