// Streaming a pass as long as the dynamic sample buffer, against a plain copy
// of the same bytes; and opening a straightness file of 10 runs of 100,000
// points as the page does, with the process's peak memory while it opens
// ("peak_MB", the resident high-water mark from just before the first open).

#include "core/datamodel.h"
#include "bench/benchstraightfile.h"
#include "measure/straightness/straightfile.h"
#include "measure/straightness/straightstore.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace zyl;

namespace {

constexpr int kPoints = 160667;
constexpr qint64 kBytes = qint64(kPoints) * qint64(sizeof(TP));

TPunkt longPass()
{
    TPunkt p;
    p.Reserve(kPoints);
    for (int i = 0; i < kPoints; ++i)
        p.Add() = TP{i * 0.001, i * 1e-6, -i * 1e-6};
    return p;
}

void BM_PassWrite(benchmark::State& state)
{
    const TPunkt pass = longPass();
    QByteArray data(4 + kBytes, '\0');
    QBuffer buf(&data);
    buf.open(QIODevice::ReadWrite);
    for (auto _ : state) {
        buf.seek(0);
        pass.SaveToStream(buf);
        benchmark::DoNotOptimize(data.constData());
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_PassWrite)->Unit(benchmark::kMicrosecond);

// Into a pass that keeps its storage: the stream path alone.
void BM_PassRead(benchmark::State& state)
{
    QByteArray data(4 + kBytes, '\0');
    {
        QBuffer out(&data);
        out.open(QIODevice::ReadWrite);
        longPass().SaveToStream(out);
    }
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    TPunkt pass;
    for (auto _ : state) {
        buf.seek(0);
        pass.Clear();
        pass.LoadFromStream(buf);
        benchmark::DoNotOptimize(pass.data());
    }
    if (pass.Count() != kPoints)
        state.SkipWithError("short read");
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_PassRead)->Unit(benchmark::kMicrosecond);

// Into a new pass each time, as a file load does (allocation included).
void BM_PassReadFresh(benchmark::State& state)
{
    QByteArray data(4 + kBytes, '\0');
    {
        QBuffer out(&data);
        out.open(QIODevice::ReadWrite);
        longPass().SaveToStream(out);
    }
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    for (auto _ : state) {
        buf.seek(0);
        TPunkt pass;
        pass.LoadFromStream(buf);
        benchmark::DoNotOptimize(pass.data());
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_PassReadFresh)->Unit(benchmark::kMicrosecond);

void BM_Memcpy(benchmark::State& state)
{
    std::vector<char> src(static_cast<size_t>(kBytes), 1);
    std::vector<char> dst(static_cast<size_t>(kBytes), 0);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), dst.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

// A size of /proc/self/status ("VmHWM:", the resident high-water mark;
// "VmRSS:", resident now) in MB; -1 where the system does not tell.
double statusMb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string k = key;
    while (std::getline(status, line))
        if (line.rfind(k, 0) == 0)
            return std::stod(line.substr(k.size())) / 1024.0;
    return -1.0;
}

// Sets the high-water mark to what is resident now.
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

bool writeStraightnessFile(const QString& file)
{
    TCykl runs;
    for (int r = 0; r < 10; ++r) {
        TPunkt& p = runs.Add().Punkt;
        p.Reserve(100000);
        for (int i = 0; i < 100000; ++i)
            p.Add({0.01 * i, 0.002 * std::sin(i / 7000.0 + r) + 1e-7 * i, 0.001 * std::cos(i / 5000.0 - r)});
    }
    return ProstoliniowoscZapiszPlik(file, runs, TDane_Maszyna(), TStraightnessFileInfo());
}

// Reading a .dt4 of 10 x 100,000 points and taking it into the page's stores
// ("held_MB": resident after the last one). The file is ZYL_BENCH_DT4 when
// set (written there first when missing, so that a second run under
// /usr/bin/time -v reads only), else a temporary one.
void BM_OpenStraightnessFile_10x100000(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString given = qEnvironmentVariable("ZYL_BENCH_DT4");
    const QString file = given.isEmpty() ? dir.filePath(QStringLiteral("bench.dt4")) : given;
    if (!QFile::exists(file) && !writeStraightnessFile(file)) {
        state.SkipWithError("could not write the file");
        return;
    }
#ifdef __GLIBC__
    // What the writing freed goes back to the system, so the peak is the reading's.
    malloc_trim(0);
#endif
    const bool peakKnown = resetPeak();
    if (!ReadAndTakeStraightnessFile(state, file))
        return;
    state.counters["peak_MB"] = peakKnown ? statusMb("VmHWM:") : -1.0;
    state.counters["held_MB"] = statusMb("VmRSS:");
    state.SetBytesProcessed(state.iterations() * qint64(QFile(file).size()));
}
BENCHMARK(BM_OpenStraightnessFile_10x100000)->Unit(benchmark::kMillisecond);

} // namespace
