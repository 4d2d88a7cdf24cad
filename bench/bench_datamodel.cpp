// Streaming a pass as long as the dynamic sample buffer, against a plain copy
// of the same bytes.

#include "core/datamodel.h"

#include <QtCore/QBuffer>
#include <benchmark/benchmark.h>

#include <cstring>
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

} // namespace
