// The long-record pages' chart lines read their records when drawn instead
// of holding copies: the continuous test's speed line, the dynamic page's
// derived line and the vibration page's time and spectrum lines give the
// points the pages' arrays held, and a record that grows, shrinks or is
// replaced afterwards is read where it is then (past its end: not a
// number), never through memory it has left.
#include "app/pages/continuous/dpcontroller.h"
#include "app/pages/dynamic/dynamiccontroller.h"
#include "app/pages/dynamic/fftcontroller.h"
#include "core/units.h"
#include "measure/dynamic/velocitystats.h"

#include <QtTest/QTest>

#include <cmath>
#include <vector>

using namespace zyl;

namespace {

TCykl recordOf(int n, double (*f)(int))
{
    TCykl c;
    TPunkt& p = c.Add().Punkt;
    for (int i = 0; i < n; ++i)
        p.Add(TP{f(i), 0.5 * f(i + 1), -f(i + 2)});
    return c;
}

double wave(int i)
{
    return 1e-3 * std::sin(i * 0.05) + 1e-6 * i;
}

} // namespace

class TestRecordLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void speedLineFollowsTheRecording();
    void dynamicLineIsTheDerivedLine();
    void dynamicLineOutlivesItsRecordSafely();
    void vibrationLinesReadRecordAndSpectrum();
};

void TestRecordLines::speedLineFollowsTheRecording()
{
    std::vector<double> rec;
    for (int i = 0; i < 5000; ++i)
        rec.push_back(wave(i));
    const TDPSpliter spliter;
    const TDPServiceChart c = DPServiceChart(rec, spliter);
    QVERIFY(c.speed.source());
    QCOMPARE(c.speed.size(), rec.size() - 1);
    const TChartPoints copy = c.speed; // owns its points
    // The recording grows (its samples move) and its start changes.
    rec.reserve(rec.capacity() * 4 + 1000);
    rec.insert(rec.end(), 100000, 0.25);
    rec[0] = 7.0;
    QCOMPARE(c.speed.size(), std::size_t(4999));
    QCOMPARE(c.speed[0].y(), std::abs(rec[1] - 7.0) * 1000.0 * 60.0);
    QCOMPARE(c.speed[4998].y(), std::abs(rec[4999] - rec[4998]) * 1000.0 * 60.0);
    QCOMPARE(copy[0].y(), std::abs(wave(1) - wave(0)) * 1000.0 * 60.0);
    // It shrinks: the steps past its end are no numbers.
    rec.resize(100);
    QCOMPARE(c.speed[98].y(), std::abs(rec[99] - rec[98]) * 1000.0 * 60.0);
    QVERIFY(std::isnan(c.speed[99].y()));
    QVERIFY(std::isnan(c.speed[4998].y()));
    QCOMPARE(c.speed[4998].x(), 4998.0);
}

// For every quantity, with and without the trend taken out, and on both
// bottom axes: the line the chart reads is the page's derived line.
void TestRecordLines::dynamicLineIsTheDerivedLine()
{
    for (TTyp_Dynamic typ : {_dynamic_dystans, _dynamic_predkosc, _dynamic_przyspieszenie, _dynamic_wollaston}) {
        for (bool trend : {false, true}) {
            TCykl c = recordOf(3000, wave);
            TDynamicSettings s;
            s.typ = typ;
            s.sampleRate = 2000;
            const TDynamicLine full = DynamicDerivedLine(c, s, trend);
            TDynamicLine l;
            DynamicDerivedTrendInto(c, s, trend, l);
            QVERIFY(l.ys.empty());
            QCOMPARE(std::size_t(l.count), full.ys.size());
            QCOMPARE(l.slope, full.slope);
            for (double k : {1.0 / 2000.0, 1.0}) {
                const auto src = DynamicLineSource(c, l, k);
                QCOMPARE(src->size(), full.ys.size());
                for (std::size_t j = 0; j < full.ys.size(); ++j) {
                    QCOMPARE(src->y(j), full.ys[j]);
                    QCOMPARE(src->x(j), double(full.first + int(j)) * k);
                }
            }
        }
    }
}

void TestRecordLines::dynamicLineOutlivesItsRecordSafely()
{
    TCykl c = recordOf(1000, wave);
    TDynamicSettings s;
    s.typ = _dynamic_predkosc;
    TDynamicLine l;
    DynamicDerivedTrendInto(c, s, false, l);
    const auto src = DynamicLineSource(c, l, 1.0);
    const double y10 = src->y(10);
    // More runs (the runs' list moves) and a longer run 0 (its samples move).
    for (int i = 0; i < 20; ++i)
        c.Add();
    for (int i = 0; i < 50000; ++i)
        c[0].Punkt.Add(TP{});
    QCOMPARE(src->y(10), y10);
    // Replaced by a shorter record, as a file read replaces it.
    c = recordOf(5, wave);
    QVERIFY(std::isnan(src->y(500)));
    c.Clear();
    QVERIFY(std::isnan(src->y(0)));
}

void TestRecordLines::vibrationLinesReadRecordAndSpectrum()
{
    TCykl c = recordOf(256, wave);
    const TFftUnits u;
    const auto dist = FftTimeSource(c, 256, false, 1000.0, TFftTimeValue::Quantity, _fft_dystans, u);
    const auto sideB = FftTimeSource(c, 256, true, 1000.0, TFftTimeValue::SideB, _fft_dystans, u);
    QCOMPARE(dist->size(), std::size_t(256));
    for (int i : {0, 17, 255}) {
        QCOMPARE(dist->x(std::size_t(i)), i / 1000.0);
        QCOMPARE(dist->y(std::size_t(i)), FFTWartosc(c[0].Punkt[i], _fft_dystans, u));
        QCOMPARE(sideB->x(std::size_t(i)), double(i + 1));
        QCOMPARE(sideB->y(std::size_t(i)), DystToDystUnit(u.dystans, c[0].Punkt[i].Xa));
    }
    TPunkt fft;
    for (int k = 0; k < 128; ++k)
        fft.Add(TP{0, 0.01 * k, -0.02 * k});
    const auto spectrum = FftSpectrumSource(fft, 1, 128, 1000.0 / 256, TFftLinia::Amplituda, 1000.0);
    QCOMPARE(spectrum->size(), std::size_t(127));
    QCOMPARE(spectrum->x(0), 1000.0 / 256);
    QCOMPARE(spectrum->y(9), FFTLineValue(TFftLinia::Amplituda, fft[10].Xa * 1000.0, fft[10].Xr * 1000.0));
    // The next block clears both first.
    c[0].Punkt.Clear();
    fft.Clear();
    QVERIFY(std::isnan(dist->y(3)));
    QVERIFY(std::isnan(spectrum->y(3)));
}

QTEST_MAIN(TestRecordLines)
#include "test_recordlines.moc"
