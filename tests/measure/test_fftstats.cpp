// The vibration record's numbers: mean and extremes in the chart's
// quantity, padding, the record's rate and the spectrum line values.

#include "measure/dynamic/fftstats.h"

#include "core/language.h"
#include "link/fftspectrum.h"
#include "measure/dynamic/fftfile.h"
#include "measure/dynamic/velocityfiles.h"

#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cmath>
#include <numbers>

using namespace zyl;

namespace {

TCykl record(std::initializer_list<TP> samples)
{
    TCykl c;
    TPunkt& p = c.Add().Punkt;
    for (const TP& s : samples)
        p.Add(s);
    c.Add();
    c.Add();
    return c;
}

} // namespace

TEST(FFTObliczLiczbePunktow, ZerosMissingToAPowerOfTwo)
{
    struct Case {
        int n, brak;
    };
    for (const Case c : {Case{512, 0}, Case{1000, 24}, Case{1, 0}, Case{3, 1}, Case{0, 0}, Case{-5, 0},
                         Case{2097151, 1}, Case{65537, 65535}})
        EXPECT_EQ(FFTObliczLiczbePunktow(c.n), c.brak) << c.n;
}

TEST(FFTRateOfCount, ARecordReadFromAFileTakesItsRateFromItsLength)
{
    EXPECT_EQ(FFTRateOfCount(16384), 1000.0);
    EXPECT_EQ(FFTRateOfCount(65000), 1000.0);
    EXPECT_EQ(FFTRateOfCount(65001), 100000.0);
    EXPECT_EQ(FFTRateOfCount(65536), 100000.0);
}

TEST(FFTSrednia, MeanAndExtremesInTheQuantityAndUnitShown)
{
    const TCykl c = record({{0.001, 10.0, 1.0}, {0.003, -20.0, -0.5}, {-0.002, 4.0, 2.0}});
    const TFftUnits u{_um, _mm_s, _m_s};
    EXPECT_NEAR(FFTSrednia(c, _fft_dystans, u), 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(FFTSrednia(c, _fft_predkosc, u), -2.0, 1e-12);
    EXPECT_NEAR(FFTSrednia(c, _fft_przyspieszenie, u), 2.5 / 3.0, 1e-12);
    double mn = 0, mx = 0;
    FFTMinMax(c, _fft_dystans, u, mn, mx);
    EXPECT_NEAR(mn, -2.0, 1e-12);
    EXPECT_NEAR(mx, 3.0, 1e-12);
    FFTMinMax(c, _fft_predkosc, TFftUnits{_mils, _m_s, _m_s}, mn, mx);
    EXPECT_NEAR(mn, -0.02, 1e-12);
    EXPECT_NEAR(mx, 0.01, 1e-12);
    // Acceleration in inches, as the chart draws it.
    FFTMinMax(c, _fft_przyspieszenie, TFftUnits{_um, _mm_s, _inch_s}, mn, mx);
    EXPECT_NEAR(mn, -0.5 / 0.0254, 1e-9);
    EXPECT_NEAR(mx, 2.0 / 0.0254, 1e-9);
}

TEST(FFTSrednia, NoRecordOrAnEmptyRecord)
{
    const TFftUnits u;
    TCykl brak;
    EXPECT_EQ(FFTSrednia(brak, _fft_dystans, u), 0.0);
    double mn = 0, mx = 0;
    FFTMinMax(brak, _fft_dystans, u, mn, mx);
    EXPECT_EQ(mn, 2147483647.0);
    EXPECT_EQ(mx, -2147483647.0);
    const TCykl pusty = record({});
    EXPECT_EQ(FFTSrednia(pusty, _fft_predkosc, u), 0.0);  // no 0/0
    FFTMinMax(pusty, _fft_dystans, u, mn, mx);
    EXPECT_EQ(mn, 2147483647.0);
    EXPECT_EQ(mx, -2147483647.0);
}

TEST(FFTPaddedRecord, TheCopyIsPaddedTheRecordIsNot)
{
    TCykl c;
    TPunkt& p = c.Add().Punkt;
    for (int i = 0; i < 1000; ++i)
        p.Add(TP{1.0 + i, 2.0, 3.0});
    const TPunkt k = FFTPaddedRecord(c);
    ASSERT_EQ(k.Count(), 1024);
    EXPECT_EQ(c[0].Punkt.Count(), 1000);
    EXPECT_EQ(k[999], (TP{1000.0, 2.0, 3.0}));
    for (int i = 1000; i < 1024; ++i)
        EXPECT_EQ(k[i], TP{}) << i;
    // The mean of the record is that of its own samples.
    EXPECT_NEAR(FFTSrednia(c, _fft_dystans, TFftUnits{_mm, _mm_s, _m_s}), 500.5, 1e-9);
    EXPECT_EQ(FFTPaddedRecord(TCykl{}).Count(), 0);
}

TEST(FFTDistanceUnit, MetricOperatorsGetMicrometresOthersMils)
{
    EXPECT_EQ(FFTDistanceUnit(_mm), _um);
    EXPECT_EQ(FFTDistanceUnit(_um), _um);
    EXPECT_EQ(FFTDistanceUnit(_inch), _mils);
    EXPECT_EQ(FFTDistanceUnit(_mils), _mils);
}

// Every line takes the one factor of the spectrum: a cosine of amplitude A
// on line k shows 2A, a constant c on line 0 shows 4c (its real part, no
// imaginary part); the phases are those of the signal.
TEST(FFTLineValue, EveryLineTakesTheOneFactorTheConstantOneIncluded)
{
    constexpr double pi = std::numbers::pi;
    Dystans_Unit.store(_mm);
    const int n = 256;
    struct Case {
        double amplituda, stala;
        int k;
    };
    for (const Case cs : {Case{1.5, 0.25, 5}, Case{0.004, -3.0, 17}, Case{2.0, 0.0, 100}}) {
        TCykl c;
        TPunkt& p = c.Add().Punkt;
        for (int i = 0; i < n; ++i)
            p.Add(TP{cs.amplituda * std::cos(2 * pi * cs.k * i / n) + cs.stala, 0, 0});
        TPunkt fft;
        FFTWylicz(_fft_dystans, c, fft);
        ASSERT_EQ(fft.Count(), n / 2);
        auto v = [&](TFftLinia l, int bin) { return FFTLineValue(l, fft[bin].Xa, fft[bin].Xr); };
        EXPECT_NEAR(v(TFftLinia::Amplituda, cs.k), 2 * cs.amplituda, 1e-9);
        EXPECT_NEAR(v(TFftLinia::Rzeczywista, cs.k), 2 * cs.amplituda, 1e-9);
        EXPECT_NEAR(v(TFftLinia::Faza, cs.k), 0.0, 1e-6);
        EXPECT_NEAR(v(TFftLinia::Amplituda, 0), 4.0 * std::abs(cs.stala), 1e-9);
        EXPECT_NEAR(v(TFftLinia::Rzeczywista, 0), 4.0 * cs.stala, 1e-9);
        EXPECT_EQ(v(TFftLinia::Urojona, 0), 0.0);
        // A negative constant lies on the negative real axis.
        if (cs.stala < 0) {
            EXPECT_NEAR(v(TFftLinia::Faza, 0), -180.0, 1e-9);
        }
        EXPECT_NEAR(v(TFftLinia::Amplituda, cs.k + 1), 0.0, 1e-9);
    }
    // A sine: its line lies on the negative imaginary axis, -90 degrees.
    TCykl c;
    TPunkt& p = c.Add().Punkt;
    for (int i = 0; i < n; ++i)
        p.Add(TP{0.5 * std::sin(2 * pi * 9 * i / n), 0, 0});
    TPunkt fft;
    FFTWylicz(_fft_dystans, c, fft);
    EXPECT_NEAR(FFTLineValue(TFftLinia::Faza, fft[9].Xa, fft[9].Xr), -90.0, 1e-6);
    EXPECT_NEAR(FFTLineValue(TFftLinia::Urojona, fft[9].Xa, fft[9].Xr), -1.0, 1e-9);
    EXPECT_NEAR(FFTLineValue(TFftLinia::Amplituda, fft[9].Xa, fft[9].Xr), 1.0, 1e-9);
}

// A record of equal samples: the mean shown is their value, rounded as the
// extremes beside it are (a plain sum of 100 samples of 19.9995 reads
// 19.999 beside a minimum of 20.000).
TEST(FFTSrednia, MeanOfEqualSamplesRoundsAsItsExtremes)
{
    TCykl c;
    TPunkt& p = c.Add().Punkt;
    for (int i = 0; i < 100; ++i)
        p.Add(TP{19.9995, 0, 0});
    const TFftUnits u{_mm, _mm_s, _m_s};
    double mn = 0, mx = 0;
    FFTMinMax(c, _fft_dystans, u, mn, mx);
    const double m = FFTSrednia(c, _fft_dystans, u);
    EXPECT_EQ(QString::number(m, 'f', 3), QString::number(mn, 'f', 3));
    EXPECT_EQ(QString::number(m, 'f', 3), QString::number(mx, 'f', 3));
}

// The text export: the machine data and the notes, then the column header
// at once (no blank line), as the velocity export writes them.
TEST(FFTExportLines, HeaderFollowsTheNotesAsInTheVelocityExport)
{
    TDane_Maszyna d;
    d.Nazwa = QStringLiteral("Mill 3");
    d.Informacje[0] = QStringLiteral("first note");
    d.Informacje[2] = QStringLiteral("third note");
    TPunkt p;
    p.Add(TP{0.001, 2.0, 3.0});
    p.Add(TP{0.002, 4.0, 5.0});
    const QStringList linie = FFTExportLines(p, d, 1000.0, TFftUnits{_um, _mm_s, _m_s});
    const QStringList dane = MachineDataExportLines(d);
    ASSERT_GT(linie.size(), dane.size() + 2);
    EXPECT_EQ(linie.mid(0, dane.size()), dane);
    EXPECT_TRUE(linie[dane.size()].startsWith(L("InfoNr", "No.") + u'\t')) << linie[dane.size()].toStdString();
    EXPECT_TRUE(linie[dane.size() + 1].startsWith(QStringLiteral("0.\t")));
    EXPECT_EQ(linie.size(), dane.size() + 1 + 2);
    for (const QString& l : linie)
        EXPECT_FALSE(l.isEmpty());
}
