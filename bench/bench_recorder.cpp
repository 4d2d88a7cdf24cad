// The interval recorder over a long recording: 100,000 records appended one
// by one (each formatted as the window does) and the save of 100,000 rows.
// Targets: the appends within 2 s, the save within 1 s.

#include "core/recorder.h"

#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zyl;

namespace {

constexpr int kRows = 100000;

class TStepClock final : public IRecorderClock {
public:
    int64_t ms = 0;
    int64_t monotonicMs() override { return ms; }
    // In UTC: the time-zone look-ups of local time are the C library's, once
    // a second in the program, and would dominate a loop of 100,000 stamps.
    QDateTime wallTime() override { return m_start.addMSecs(ms); }

private:
    QDateTime m_start{QDate(2026, 12, 14), QTime(0, 0), Qt::UTC};
};

TRecorderReadings readings(int k)
{
    TRecorderReadings r;
    r.value = 1234.5678 + k * 0.001;
    r.valueDecimals = 4;
    r.x = -0.0125;
    r.y = 0.033;
    r.humidity = QStringLiteral("45.3 %");
    r.pressure = QStringLiteral("1013.25 hPa");
    r.airTemperature = QStringLiteral("20.12 \u00B0C");
    r.temperature1 = QStringLiteral("20.01 \u00B0C");
    r.temperature2 = QStringLiteral("20.02 \u00B0C");
    r.temperature3 = QStringLiteral("20.03 \u00B0C");
    return r;
}

void fill(TRecorder& rec, TStepClock& clock)
{
    rec.schedule().setInterval(1000);
    rec.schedule().start();
    for (int k = 0; k < kRows; ++k) {
        clock.ms += 1001;
        rec.tick(readings(k), u',');
    }
}

void BM_Append100k(benchmark::State& state)
{
    for (auto _ : state) {
        TStepClock clock;
        TRecorder rec(clock, QStringLiteral("HH:mm:ss"));
        fill(rec, clock);
        if (rec.table().records() != kRows)
            state.SkipWithError("records missing");
        benchmark::DoNotOptimize(rec.table().records());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Save100k(benchmark::State& state)
{
    TStepClock clock;
    TRecorder rec(clock, QStringLiteral("HH:mm:ss"));
    fill(rec, clock);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recording.csv"));
    for (auto _ : state) {
        if (!SaveRecorderCsv(rec.table(), path))
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(BM_Append100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save100k)->Unit(benchmark::kMillisecond);
