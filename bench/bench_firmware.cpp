// Reading and checking a 4 MB firmware file must stay well under 100 ms, as
// the operator waits for it before the upload starts. BM_ParseIntel and
// BM_ParseTektronix check text already in memory; BM_LoadFile includes
// reading the file from disk (the page cache, after the first pass).
#include "link/firmwarefile.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdint>
#include <string>

namespace {

constexpr int kFileBytes = 4 << 20;

const char* const kDigits = "0123456789ABCDEF";

void hex2(std::string& s, unsigned v)
{
    s += kDigits[(v >> 4) & 0xF];
    s += kDigits[v & 0xF];
}

// 32-byte data records with an extended linear address every 64 KB.
QByteArray intelText(int size)
{
    std::string s;
    s.reserve(std::size_t(size) + 256);
    std::uint32_t address = 0;
    while (int(s.size()) < size) {
        if ((address & 0xFFFF) == 0) {
            const unsigned upper = address >> 16;
            s += ":02000004";
            hex2(s, upper >> 8);
            hex2(s, upper & 0xFF);
            hex2(s, (0x100 - ((2 + 4 + (upper >> 8) + (upper & 0xFF)) & 0xFF)) & 0xFF);
            s += "\r\n";
        }
        unsigned sum = 32 + ((address >> 8) & 0xFF) + (address & 0xFF);
        s += ':';
        hex2(s, 32);
        hex2(s, (address >> 8) & 0xFF);
        hex2(s, address & 0xFF);
        s += "00";
        for (int i = 0; i < 32; ++i) {
            const unsigned b = (address + unsigned(i) * 7) & 0xFF;
            hex2(s, b);
            sum += b;
        }
        hex2(s, (0x100 - (sum & 0xFF)) & 0xFF);
        s += "\r\n";
        address += 32;
    }
    s += ":00000001FF\r\n";
    return QByteArray::fromStdString(s);
}

// 32-byte data records and the closing record.
QByteArray tektronixText(int size)
{
    std::string s;
    s.reserve(std::size_t(size) + 256);
    std::uint32_t address = 0;
    while (int(s.size()) < size) {
        s += "%4E6008";
        for (int shift = 24; shift >= 0; shift -= 8)
            hex2(s, (address >> shift) & 0xFF);
        for (int i = 0; i < 32; ++i)
            hex2(s, (address + unsigned(i) * 3) & 0xFF);
        s += "\r\n";
        address += 32;
    }
    s += "%0E800800000000\r\n";
    return QByteArray::fromStdString(s);
}

void parse(benchmark::State& state, const QByteArray& text, zyl::TFirmwareKind kind)
{
    zyl::TFirmwareImage image;
    zyl::TFirmwareFileFault fault;
    for (auto _ : state) {
        if (!zyl::ParseFirmware(text, kind, image, fault)) {
            state.SkipWithError(fault.text().toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(image.frameCount());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * text.size());
    state.counters["records"] = image.dataRecords();
}

void BM_ParseIntel(benchmark::State& state)
{
    parse(state, intelText(kFileBytes), zyl::TFirmwareKind::Avr);
}
BENCHMARK(BM_ParseIntel)->Unit(benchmark::kMillisecond);

void BM_ParseTektronix(benchmark::State& state)
{
    parse(state, tektronixText(kFileBytes), zyl::TFirmwareKind::Dsp3D);
}
BENCHMARK(BM_ParseTektronix)->Unit(benchmark::kMillisecond);

void BM_LoadFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.x03"));
    {
        QFile f(path);
        if (!dir.isValid() || !f.open(QIODevice::WriteOnly) || f.write(tektronixText(kFileBytes)) < kFileBytes) {
            state.SkipWithError("cannot write the test file");
            return;
        }
    }
    zyl::TFirmwareImage image;
    zyl::TFirmwareFileFault fault;
    for (auto _ : state) {
        if (!zyl::LoadFirmwareFile(path, image, fault)) {
            state.SkipWithError(fault.text().toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(image.frameCount());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kFileBytes);
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

} // namespace
