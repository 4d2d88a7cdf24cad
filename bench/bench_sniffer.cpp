// The frame assembler with the service page's sniffer on and every filter
// set: each frame becomes a line in the received-frames file (two bytes a
// character), appended by the reader to a buffer that the stream's writer
// thread empties into the file as it comes (and a flush now and then, as the
// page's timer does). "x_link" is how many 3,000,000-baud
// links (300,000 bytes/s) one core keeps up with.
#include "core/global.h"
#include "link/receiver.h"
#include "link/servicestream.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstdint>
#include <ctime>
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

// 20 replies of the three targets, one with a bad CRC, and four blocks.
Bytes stream(std::size_t size)
{
    Bytes out;
    std::uint32_t n = 0;
    const std::uint8_t cele[] = {176, 173, 213};
    while (out.size() < size) {
        for (int i = 0; i < 20; ++i) {
            Bytes f(16);
            f[0] = 0xAA;
            f[1] = cele[i % 3];
            f[2] = std::uint8_t(i == 0 ? 7 : 40 + i);
            for (int k = 3; k < 15; ++k)
                f[std::size_t(k)] = std::uint8_t(n >> (k % 4 * 8));
            f[15] = std::uint8_t(crc8(f, 15) ^ (i == 19 ? 1 : 0));
            out.insert(out.end(), f.begin(), f.end());
            ++n;
        }
        for (int b = 0; b < 4; ++b) {
            Bytes f(117);
            f[0] = 0xAB;
            f[2] = 23;
            for (std::size_t i = 3; i < f.size(); ++i)
                f[i] = std::uint8_t(n * 31 + i * 7);
            out.insert(out.end(), f.begin(), f.end());
        }
    }
    return out;
}

// The CPU time of all the process's threads, in milliseconds.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

class TSniffSink final : public zyl::IReceiverSink {
public:
    explicit TSniffSink(zyl::TServiceStream& s) : m_s(s) {}
    void ZapiszOdebraneDane(const QString& line) override { m_s.append(line); }

private:
    zyl::TServiceStream& m_s;
};

void BM_AssemblerSniffing(benchmark::State& state)
{
    using namespace zyl;
    const Bytes data = stream(4u << 20);
    const std::size_t chunk = 1800;
    for (auto* f : {&SniffMonitor, &SniffFiltrOdebrane, &SniffFiltrADC, &SniffFiltrDSP, &SniffFiltrSYS,
                    &SniffFiltrCRC, &SniffFiltrDane, &SniffFiltrRamkaPowitalna})
        f->store(true);
    TServiceStream plik(TStreamEncoding::Utf16Le);
    if (!plik.open(QDir::temp().filePath(QStringLiteral("zyl_bench_LaserRx.xor")))) {
        state.SkipWithError("cannot create the sniffer file");
        return;
    }
    TSniffSink sink(plik);
    TFrameAssembler as(nullptr, &sink);
    const double cpuBefore = processCpuMs();
    for (auto _ : state) {
        int odczyty = 0;
        for (std::size_t i = 0; i < data.size(); i += chunk) {
            as.OdczytDanych(data.data() + i, std::int64_t(std::min(chunk, data.size() - i)));
            // The page's timer: every 250 ms, some 40 reads of a busy link.
            if (++odczyty % 40 == 0)
                plik.flush();
        }
        plik.flush();
    }
    state.counters["process_cpu_ms"] = (processCpuMs() - cpuBefore) / double(state.iterations());
    state.counters["dropped"] = double(plik.dropped());
    plik.close();
    QFile::remove(plik.fileName());
    const double bytes = double(data.size()) * double(state.iterations());
    state.SetBytesProcessed(std::int64_t(bytes));
    state.counters["x_link"] = benchmark::Counter(bytes / LinkBytesPerSecond, benchmark::Counter::kIsRate);
    SniffMonitor = false;
}

BENCHMARK(BM_AssemblerSniffing)->Unit(benchmark::kMillisecond);

} // namespace
