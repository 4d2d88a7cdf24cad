// Save and load of a DP file of 10^7 distance samples (80 MB of samples),
// through a file on disk and as an in-memory image. Target: within 1 s each.
// Yardsticks: the container's own load of the same file (read, checksum,
// decipher) and the plain read of its bytes.

#include "measure/dynamic/dpfiles.h"

#include "core/container.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>

#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>

using namespace zyl;

namespace {

constexpr int kSamples = 10'000'000;

const TDPRawData& recording()
{
    static const TDPRawData d = [] {
        TDPRawData r;
        r.reserve(kSamples);
        for (int i = 0; i < kSamples; ++i)
            r.Add(500.0 * std::sin(i * 1e-5) + (i % 13) * 1e-6);
        return r;
    }();
    return d;
}

TDPConfig config()
{
    TDPConfig c;
    c.Axis1().Name = QStringLiteral("X");
    c.Axis1().EndPoint = 500.0;
    return c;
}

const QString& preparedFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath("run.dt12");
        if (!DPSaveFile(p, recording(), config(), TDane_Maszyna()))
            throw std::runtime_error("cannot prepare the file");
        return p;
    }();
    return path;
}

void BM_DPSaveFile(benchmark::State& state)
{
    const TDPRawData& d = recording();
    QTemporaryDir dir;
    const QString path = dir.filePath("run.dt12");
    const TDPConfig c = config();
    const TDane_Maszyna m;
    for (auto _ : state) {
        if (!DPSaveFile(path, d, c, m))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * qint64(kSamples) * 8);
}

void BM_DPLoadFile(benchmark::State& state)
{
    const QString& path = preparedFile();
    for (auto _ : state) {
        TDPRawData d;
        TDPConfig c;
        TDane_Maszyna m;
        if (!DPLoadFile(path, d, c, m) || d.Count() != kSamples)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(d.data());
    }
    state.SetBytesProcessed(state.iterations() * qint64(kSamples) * 8);
}

void BM_ContainerLoadOnly(benchmark::State& state)
{
    const QString& path = preparedFile();
    for (auto _ : state) {
        QBuffer xml, raw;
        TZYLMeasurementFile f;
        f.Add(&xml);
        f.Add(&raw);
        if (!f.LoadFromFile(path))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(raw.data().constData());
    }
}

void BM_FileReadOnly(benchmark::State& state)
{
    const QString& path = preparedFile();
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            state.SkipWithError("open failed");
        const QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(bytes.constData());
    }
}

void BM_DPImageRoundTrip(benchmark::State& state)
{
    const TDPRawData& d = recording();
    const TDPConfig c = config();
    const QDateTime when = QDateTime::currentDateTime();
    for (auto _ : state) {
        QByteArray image = DPFileImage(d, c, TDane_Maszyna(), when);
        TDPRawData back;
        TDPConfig c2;
        TDane_Maszyna m;
        if (!DPReadFileImage(std::move(image), back, c2, m))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(back.data());
    }
}

} // namespace

BENCHMARK(BM_DPSaveFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DPLoadFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ContainerLoadOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FileReadOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DPImageRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(3);
