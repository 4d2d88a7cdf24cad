// Statistics of the velocity record and the derived values of the dynamic
// record, worked out by hand from small records.

#include "measure/dynamic/velocitystats.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <cmath>
#include <limits>
#include <vector>

using namespace zyl;

namespace {

TCykl Record(const std::vector<double>& v)
{
    TCykl c;
    TC& tc = c.Add();
    for (double x : v)
        tc.Punkt.Add(TP{x, 0.0, 0.0});
    return c;
}

TDynamicSettings Mode(TTyp_Dynamic typ, double f)
{
    TDynamicSettings s;
    s.typ = typ;
    s.sampleRate = f;
    s.dystansUnit = _mm;
    s.predkoscUnit = _mm_s;
    s.przyspieszenieUnit = _m_s;
    s.katUnit = _asec;
    return s;
}

} // namespace

TEST(VelocityStats, RunningMeanOfTheDisplayedValues)
{
    double m = 2.0;  // sample 0 shows itself
    m = PredkoscSredniaContinous(1, 4.0, m);
    EXPECT_DOUBLE_EQ(m, 3.0);
    m = PredkoscSredniaContinous(2, 6.0, m);
    EXPECT_DOUBLE_EQ(m, 4.0);
}

TEST(VelocityStats, RangeStatisticsWithClamping)
{
    const TCykl c = Record({10, 20, 30, 40, 50});
    struct Case {
        int first, last;
        double mean, min, max, distance, accel;
    } cases[] = {
        // whole record: trapezoid (10 + 50 + 2*(20+30+40)) / 50
        {0, 4, 30.0, 10.0, 50.0, 240.0 / 50.0, 40.0 / (4.0 / 25.0)},
        // a negative first index starts at 0, a last past the end stops at 4
        {-1, 99, 30.0, 10.0, 50.0, 240.0 / 50.0, 40.0 / (4.0 / 25.0)},
        {1, 2, 25.0, 20.0, 30.0, 50.0 / 50.0, 10.0 * 25.0},
        // a first index past the end also counts from sample 0
        {7, 1, 15.0, 10.0, 20.0, 30.0 / 50.0, 10.0 * 25.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.first << ".." << k.last);
        EXPECT_DOUBLE_EQ(PredkoscSrednia(c, k.first, k.last), k.mean);
        double mn = 0, mx = 0;
        PredkoscMinMax(c, k.first, k.last, mn, mx);
        EXPECT_DOUBLE_EQ(mn, k.min);
        EXPECT_DOUBLE_EQ(mx, k.max);
        EXPECT_DOUBLE_EQ(PredkoscDystans(c, k.first, k.last), k.distance);
        EXPECT_DOUBLE_EQ(PredkoscSredniePrzyspieszenie(c, k.first, k.last), k.accel);
    }
}

TEST(VelocityStats, WorkedExamples)
{
    EXPECT_DOUBLE_EQ(PredkoscDystans(Record({10, 10, 10}), 0, 2), 0.8);
    EXPECT_DOUBLE_EQ(PredkoscSredniePrzyspieszenie(Record({0, 25}), 0, 1), 625.0);
    EXPECT_DOUBLE_EQ(PredkoscSredniePrzyspieszenie(Record({0, 25}), 1, 1), 0.0);
}

TEST(VelocityStats, EmptyRecordsAndEmptyRanges)
{
    const TCykl brak;
    const TCykl pusty = Record({});
    for (const TCykl* c : {&brak, &pusty}) {
        EXPECT_EQ(PredkoscSrednia(*c, 0, 10), 0.0);
        EXPECT_EQ(PredkoscDystans(*c, 0, 10), 0.0);
        EXPECT_EQ(PredkoscSredniePrzyspieszenie(*c, 0, 10), 0.0);
        double mn = 0, mx = 0;
        PredkoscMinMax(*c, 0, 10, mn, mx);
        EXPECT_EQ(mn, 2147483647.0);
        EXPECT_EQ(mx, -2147483647.0);
    }
    // last below first inside the record: nothing in the range
    const TCykl c = Record({1, 2, 3, 4});
    double mn = 0, mx = 0;
    PredkoscMinMax(c, 3, 1, mn, mx);
    EXPECT_EQ(mn, 2147483647.0);
    EXPECT_EQ(mx, -2147483647.0);
    EXPECT_EQ(PredkoscSrednia(c, 3, 1), 0.0);
    EXPECT_EQ(PredkoscDystans(c, 3, 1), 0.0);
}

TEST(VelocityStats, VisibleRange)
{
    struct Case {
        int count;
        bool time;
        double min, max;
        int first, last;
    } cases[] = {
        {0, false, 3, 9, 0, 0},
        {0, true, 0.1, 0.5, 0, 0},
        {100, false, 2.5, 7.5, 2, 8},   // ties to even
        {100, false, 3.5, 6.4, 4, 6},
        {100, true, 0.1, 0.5, 2, 12},
        {100, true, 0.0, 100.0, 0, 99},
        {100, true, -1.0, -0.5, 0, 99},  // an axis left of the record: both ends stay
        {100, false, -1e300, 1e300, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.count << (k.time ? " time " : " number ") << k.min << ".." << k.max);
        const auto [a, b] = WykresPredkoscWidocznosc(k.count, k.time, k.min, k.max);
        EXPECT_EQ(a, k.first);
        EXPECT_EQ(b, k.last);
    }
}

TEST(VelocityStats, PairedUnits)
{
    EXPECT_DOUBLE_EQ(VelocityPairedLength(_mm_s, 254.0), 254.0);
    EXPECT_DOUBLE_EQ(VelocityPairedLength(_m_min, 254.0), 0.254);
    EXPECT_DOUBLE_EQ(VelocityPairedLength(_inch_s, 254.0), 10.0);
    EXPECT_DOUBLE_EQ(VelocityPairedAcceleration(_mm_s, 2.0), 2.0);
    EXPECT_DOUBLE_EQ(VelocityPairedAcceleration(_mm_min, 2.0), 7200.0);
    EXPECT_DOUBLE_EQ(VelocityPairedAcceleration(_m_min, 1000.0), 3600.0);
    EXPECT_DOUBLE_EQ(VelocityPairedAcceleration(_inch_min, 25.4), 3600.0);
}

TEST(DynamicDerived, VelocityAndAccelerationModes)
{
    // 0, 0.001, 0.003 m at 1 kHz: 1000 and 2000 mm/s
    {
        TDynamicDerivation d(Mode(_dynamic_predkosc, 1000));
        d.DynamicObliczWartosci(DynamicDisplayValue(d.settings(), 0.0));
        EXPECT_NEAR(d.DynamicObliczWartosci(DynamicDisplayValue(d.settings(), 0.001)), 1000.0, 1e-9);
        EXPECT_NEAR(d.DynamicObliczWartosci(DynamicDisplayValue(d.settings(), 0.003)), 2000.0, 1e-9);
    }
    // 0, 1, 4, 9 at 10 Hz: a steady speed-up of +200
    {
        TDynamicDerivation d(Mode(_dynamic_przyspieszenie, 10));
        d.DynamicObliczWartosci(0);
        d.DynamicObliczWartosci(1);
        EXPECT_DOUBLE_EQ(d.DynamicObliczWartosci(4), 200.0);
        EXPECT_DOUBLE_EQ(d.DynamicObliczWartosci(9), 200.0);
        EXPECT_DOUBLE_EQ(d.poprzednia_wartosc, 9.0);
        EXPECT_DOUBLE_EQ(d.poprzednia_wartosc2, 5.0);
    }
    // two derivations keep their own memory
    TDynamicDerivation a(Mode(_dynamic_predkosc, 1)), b(Mode(_dynamic_predkosc, 1));
    a.DynamicObliczWartosci(5);
    EXPECT_DOUBLE_EQ(b.DynamicObliczWartosci(1), 1000.0);
    EXPECT_DOUBLE_EQ(a.DynamicObliczWartosci(6), 1000.0);
}

TEST(DynamicDerived, DistanceAngleAndWollaston)
{
    TDynamicSettings s = Mode(_dynamic_dystans, 1000);
    s.dystansUnit = _um;
    // 2 mm as metres: shown in micrometres
    EXPECT_NEAR(TDynamicDerivation(s).DynamicObliczWartosci(DynamicDisplayValue(s, 0.002)), 2000.0, 1e-9);
    s.typ = _dynamic_wollaston;
    s.wspWollaston = 2.0;
    EXPECT_DOUBLE_EQ(TDynamicDerivation(s).DynamicObliczWartosci(DynamicDisplayValue(s, 1e-6)), 2.0);
    s.typ = _dynamic_kat;
    s.wspOptykiKatowej = 30.0;
    const double asec = 206264.8 * std::asin(0.015 * 1000.0 / 30.0);
    EXPECT_NEAR(TDynamicDerivation(s).DynamicObliczWartosci(0.015), asec, 1e-6);
    s.katUnit = _dyst_deg;
    EXPECT_NEAR(TDynamicDerivation(s).DynamicObliczWartosci(0.015), asec / 3600.0, 1e-9);
    s.rotary = true;
    EXPECT_EQ(TDynamicDerivation(s).DynamicObliczWartosci(0.015), 0.0);
}

// The statistics range ends two samples short of the record (count - 3);
// the priming then moves both ends in by its own samples.
TEST(DynamicDerived, StatisticsPrimeAndClamp)
{
    const std::vector<double> piec{0.001, 0.002, 0.004, 0.008, 0.016};  // 1, 2, 4, 8, 16 mm
    const double nic = std::numeric_limits<double>::quiet_NaN();  // no value counted
    struct Case {
        const char* what;
        TTyp_Dynamic typ;
        double f;
        std::vector<double> rekord;
        int first, last;
        double mean, min, max;
    } cases[] = {
        // distance mode in mm: samples 0 .. count - 3
        {"whole record", _dynamic_dystans, 100, piec, -1, -1, 7.0 / 3.0, 1.0, 4.0},
        {"a last index past count - 3 stops there", _dynamic_dystans, 100, piec, 2, 99, 4.0, 4.0, 4.0},
        {"a first index past count - 3 starts at 0", _dynamic_dystans, 100, piec, 3, 1, 1.5, 1.0, 2.0},
        {"a range inside", _dynamic_dystans, 100, piec, 1, 2, 3.0, 2.0, 4.0},
        // velocity at 100 Hz: primed with the range's first sample, the
        // last moved in by one
        {"velocity, whole record", _dynamic_predkosc, 100, piec, -1, -1, 100.0, 100.0, 100.0},
        {"velocity, 0 .. 2", _dynamic_predkosc, 100, piec, 0, 2, 100.0, 100.0, 100.0},
        {"velocity, 1 .. 2: nothing left", _dynamic_predkosc, 100, piec, 1, 2, 0.0, nic, nic},
        // acceleration: two primed, both ends in by two
        {"acceleration, three samples", _dynamic_przyspieszenie, 10, {0, 1, 4}, -1, -1, 0.0, nic, nic},
        {"acceleration, five samples", _dynamic_przyspieszenie, 10, {0, 1, 4, 9, 16}, -1, -1, 0.0, nic, nic},
        {"acceleration, seven samples", _dynamic_przyspieszenie, 10, {0, 1, 4, 9, 16, 25, 36}, -1, -1, 200.0,
         200.0, 200.0},
        {"one sample", _dynamic_dystans, 100, {0.003}, -1, -1, 0.0, nic, nic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TCykl r = Record(c.rekord);
        const TDynamicSettings s = Mode(c.typ, c.f);
        EXPECT_NEAR(DynamicSrednia(r, s, c.first, c.last), c.mean, 1e-9);
        double mn = 7, mx = 8;
        const double m = DynamicSredniaMinMax(r, s, mn, mx, c.first, c.last);
        EXPECT_NEAR(m, c.mean, 1e-9);
        double mn2 = 7, mx2 = 8;
        DynamicMinMax(r, s, mn2, mx2, c.first, c.last);
        if (std::isnan(c.min)) {
            // Nothing counted: the extremes keep their start values.
            EXPECT_EQ(mn, kStatMinStart);
            EXPECT_EQ(mx, kStatMaxStart);
            EXPECT_EQ(mn2, kStatMinStart);
            EXPECT_EQ(mx2, kStatMaxStart);
        } else {
            EXPECT_NEAR(mn, c.min, 1e-9);
            EXPECT_NEAR(mx, c.max, 1e-9);
            EXPECT_NEAR(mn2, c.min, 1e-9);
            EXPECT_NEAR(mx2, c.max, 1e-9);
        }
    }
    // empty: 0, extremes as passed
    const TDynamicSettings s = Mode(_dynamic_przyspieszenie, 10);
    double mn = 7;
    double mx = 8;
    DynamicMinMax(Record({}), s, mn, mx);
    EXPECT_EQ(mn, 7.0);
    EXPECT_EQ(mx, 8.0);
    EXPECT_EQ(DynamicSrednia(TCykl(), s), 0.0);
}

// Equal samples: the mean is the samples' value, never a unit in the last
// place below it, so the three figures round alike ("mean 19.999, minimum
// 20.000" was the sum's drift over 100 samples of 19.9995 mm).
TEST(DynamicDerived, MeanOfEqualSamplesRoundsAsItsExtremes)
{
    const TCykl r = Record(std::vector<double>(100 + 3, 0.0199995));
    const TDynamicSettings s = Mode(_dynamic_dystans, 1000);
    double mn = 0, mx = 0;
    const double m = DynamicSredniaMinMax(r, s, mn, mx);
    EXPECT_EQ(QString::number(m, 'f', 3), QString::number(mn, 'f', 3));
    EXPECT_EQ(QString::number(m, 'f', 3), QString::number(mx, 'f', 3));
    EXPECT_GE(m, mn);
    EXPECT_LE(m, mx);
    // The velocity record's mean beside its extremes likewise.
    const TCykl v = Record(std::vector<double>(100, 19.9995));
    double vmn = 0, vmx = 0;
    PredkoscMinMax(v, 0, 99, vmn, vmx);
    EXPECT_EQ(QString::number(PredkoscSrednia(v, 0, 99), 'f', 3), QString::number(vmn, 'f', 3));
}

TEST(DynamicDerived, LineKeepsValuesAndRemovesTheTrend)
{
    // a ramp of 21 samples in distance mode at 100 Hz: 10-sample end windows
    std::vector<double> v;
    for (int i = 0; i < 21; ++i)
        v.push_back(i * 1e-3);
    TCykl c = Record(v);
    const TDynamicSettings s = Mode(_dynamic_dystans, 100);
    const TDynamicLine plain = DynamicDerivedLine(c, s, false);
    ASSERT_EQ(plain.ys.size(), 21u);
    EXPECT_DOUBLE_EQ(plain.ys[20], 20.0);
    EXPECT_DOUBLE_EQ(c[0].Punkt[20].Xa, 20.0);
    EXPECT_DOUBLE_EQ(plain.minimum, 0.0);
    EXPECT_DOUBLE_EQ(plain.maksimum, 20.0);

    const TDynamicLine flat = DynamicDerivedLine(c, s, true);
    // means 4.5 and 15.5 over 21 samples
    EXPECT_DOUBLE_EQ(flat.slope, 11.0 / 21.0);
    EXPECT_NEAR(flat.ys[20], 20.0 - 20.0 * 11.0 / 21.0, 1e-12);
    EXPECT_DOUBLE_EQ(c[0].Punkt[20].Xa, 20.0);  // the stored values keep the trend

    // 20 samples are never detrended
    v.pop_back();
    TCykl c20 = Record(v);
    EXPECT_EQ(DynamicDerivedLine(c20, s, true).slope, 0.0);

    // velocity mode at 200 Hz on 30 samples: derived values 0.2 (2i - 1)
    // mm/s from sample 1; the 20-sample windows start at the first derived
    // sample
    std::vector<double> w(30, 0.0);
    for (int i = 0; i < 30; ++i)
        w[std::size_t(i)] = 1e-6 * i * i;
    TCykl cv = Record(w);
    const TDynamicLine lv = DynamicDerivedLine(cv, Mode(_dynamic_predkosc, 200), true);
    ASSERT_EQ(lv.first, 1);
    ASSERT_EQ(lv.ys.size(), 29u);
    // means of 0.2 x (1, 3, ... 39) = 4 and of 0.2 x (19, ... 57) = 7.6 over 29 samples
    EXPECT_NEAR(lv.slope, 3.6 / 29.0, 1e-9);
    EXPECT_NEAR(lv.ys[0], 0.2, 1e-9);
    EXPECT_NEAR(lv.ys[28], 11.4 - 28.0 * 3.6 / 29.0, 1e-9);
    EXPECT_NEAR(lv.maksimum, 11.4, 1e-9);
    // a 1 kHz window (100) is cut to the 29 derived samples: no trend is left
    TCykl cw = Record(w);
    EXPECT_NEAR(DynamicDerivedLine(cw, Mode(_dynamic_predkosc, 1000), true).slope, 0.0, 1e-9);
}

TEST(DynamicFiles, DaneAndRunParameters)
{
    struct Case {
        const char* dane;
        bool ok;
        int rate;
        bool usb;
    } cases[] = {
        {"10001", true, 10000, true}, {"1000", true, 1000, false}, {"51", true, 50, true},
        {"100001", true, 100000, true}, {"0", false, 0, false},     {"", false, 0, false},
        {"abc", false, 0, false},     {"1234", false, 0, false},   {"-1", false, 0, false},
        {"200000", false, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dane);
        int rate = -5;
        bool usb = false;
        EXPECT_EQ(DecodeDynamicDane(QString::fromLatin1(k.dane), rate, usb), k.ok);
        if (k.ok) {
            EXPECT_EQ(rate, k.rate);
            EXPECT_EQ(usb, k.usb);
            EXPECT_EQ(EncodeDynamicDane(rate, usb), QString::fromLatin1(k.dane));
        } else {
            EXPECT_EQ(rate, -5);  // a refused text leaves the rate alone
        }
    }
    EXPECT_EQ(DynamicSampleCount(60, 100000), 6000000);
    EXPECT_EQ(DynamicSampleCount(100, 100000), 6000000);
    EXPECT_EQ(DynamicSampleCount(1.9, 50), 50);
    EXPECT_EQ(DeadTimeWords(1.5), std::make_pair(2, 18928));
    EXPECT_EQ(DeadTimeWords(0.0), std::make_pair(0, 0));
    EXPECT_EQ(DynamicSampleRates().size(), 11u);
}

// A page redraws into the line of its last redraw: the values must be those
// of a fresh line, with nothing left of a longer record before, whatever the
// mode, the trend removal or a record too short to derive anything.
TEST(DynamicDerived, RefilledLineEqualsAFreshOne)
{
    std::vector<double> dluga(64);
    for (std::size_t i = 0; i < dluga.size(); ++i)
        dluga[i] = 1e-3 * std::sin(0.3 * double(i)) + 1e-4 * double(i);
    struct Case {
        TTyp_Dynamic typ;
        std::size_t samples;
        bool trend;
    };
    const Case cases[] = {
        {_dynamic_dystans, 25, true},      {_dynamic_dystans, 25, false},   {_dynamic_predkosc, 30, true},
        {_dynamic_przyspieszenie, 22, true}, {_dynamic_przyspieszenie, 2, false}, {_dynamic_predkosc, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(k.typ) << ", " << k.samples << " samples");
        const TDynamicSettings s = Mode(k.typ, 100);
        TCykl stary = Record(dluga);
        TDynamicLine line;
        DynamicDerivedLineInto(stary, s, !k.trend, line);
        const std::vector<double> v(dluga.begin(), dluga.begin() + long(k.samples));
        TCykl c1 = Record(v), c2 = Record(v);
        DynamicDerivedLineInto(c1, s, k.trend, line);
        const TDynamicLine fresh = DynamicDerivedLine(c2, s, k.trend);
        EXPECT_EQ(line.first, fresh.first);
        EXPECT_EQ(line.ys, fresh.ys);
        EXPECT_EQ(line.minimum, fresh.minimum);
        EXPECT_EQ(line.maksimum, fresh.maksimum);
        EXPECT_EQ(line.slope, fresh.slope);
    }
}
