// Container throughput over a 100 MB block: the cipher and checksum alone,
// a whole in-memory save and load, a save and load through a file, and
// plain memcpy of the same block (into warm and into new memory) as the
// yardsticks.
//
// BM_SaveLoadInMemory times a memcpy into fresh memory next to every save
// and load and reports vs_memcpy_fresh: the save + load throughput as a
// fraction of that copy's (1.0 = as fast as the copy), on the thread's CPU
// time like the bytes_per_second columns, and vs_memcpy_fresh_wall on
// wall-clock time. The two run alternately, so a busy machine slows both
// alike.

#include "core/container.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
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

// Wall-clock and CPU time of this thread, in seconds.
struct Stamp {
    double wall;
    double cpu;
};

Stamp now()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
            double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec)};
}

// A copy of the block into newly allocated memory, as every save image and
// every file read needs: first-touch page faults included.
void memcpyFresh(const QByteArray& src)
{
    QByteArray dst(kSize, Qt::Uninitialized);
    std::memcpy(dst.data(), src.constData(), kSize);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
}

QByteArray saveImage(QBuffer& in)
{
    TZYLMeasurementFile w;
    w.Add(&in);
    return w.SaveToBytes();
}

bool loadImage(QByteArray image)
{
    QBuffer out;
    TZYLMeasurementFile r;
    r.Add(&out);
    const bool ok = r.LoadFromBytes(std::move(image));
    benchmark::DoNotOptimize(out.data().constData());
    return ok && out.data().size() == kSize;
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

void BM_MemcpyFresh(benchmark::State& state)
{
    const QByteArray& src = block();
    for (auto _ : state)
        memcpyFresh(src);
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

// The save alone: enciphering and summing the stream into a new image.
void BM_SaveInMemory(benchmark::State& state)
{
    QBuffer in;
    in.setData(block());
    for (auto _ : state) {
        QByteArray image = saveImage(in);
        benchmark::DoNotOptimize(image.constData());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

// The same into memory touched before: what the save costs beyond the
// first-touch page faults of its image (compare BM_Memcpy).
void BM_SaveWarm(benchmark::State& state)
{
    QBuffer in;
    in.setData(block());
    TDataContainer c;
    c.Add(&in);
    QByteArray image;
    uint32_t crc = 0;
    c.SaveData(image, &crc);
    for (auto _ : state) {
        image.resize(0); // keeps the allocation
        crc = 0;
        c.SaveData(image, &crc);
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

// The load alone: checking and deciphering an image in place, handing it to
// the stream. The copy of the image and freeing the stream stay outside
// the timing.
void BM_LoadInMemory(benchmark::State& state)
{
    QBuffer in;
    in.setData(block());
    const QByteArray master = saveImage(in);
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray image = master;
        image.detach();
        auto out = std::make_unique<QBuffer>();
        TZYLMeasurementFile r;
        r.Add(out.get());
        state.ResumeTiming();
        if (!r.LoadFromBytes(std::move(image)) || out->data().size() != kSize)
            state.SkipWithError("load failed");
        state.PauseTiming();
        out.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

// Save to an image and load it back, without the disk, against a memcpy
// into fresh memory timed in the same rounds (outside the benchmark's own
// timing).
void BM_SaveLoadInMemory(benchmark::State& state)
{
    const QByteArray& src = block();
    QBuffer in;
    in.setData(src);
    Stamp copy{0, 0};
    Stamp saveLoad{0, 0};
    for (auto _ : state) {
        state.PauseTiming();
        Stamp t0 = now();
        memcpyFresh(src);
        Stamp t1 = now();
        copy.wall += t1.wall - t0.wall;
        copy.cpu += t1.cpu - t0.cpu;
        state.ResumeTiming();

        t0 = now();
        const bool ok = loadImage(saveImage(in));
        t1 = now();
        saveLoad.wall += t1.wall - t0.wall;
        saveLoad.cpu += t1.cpu - t0.cpu;
        if (!ok)
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * kSize);
    const double n = double(state.iterations());
    state.counters["memcpy_fresh_ms"] = 1000 * copy.cpu / n;
    state.counters["vs_memcpy_fresh"] = saveLoad.cpu > 0 ? copy.cpu / saveLoad.cpu : 0;
    state.counters["vs_memcpy_fresh_wall"] = saveLoad.wall > 0 ? copy.wall / saveLoad.wall : 0;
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
BENCHMARK(BM_SaveInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadInMemory)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SaveLoadInMemory)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveLoadFile)->Unit(benchmark::kMillisecond);
