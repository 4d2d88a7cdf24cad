// Spectrum lines of a recorded run and the phase of a line.

#include "link/fftspectrum.h"

#include "core/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zyl;

namespace {

constexpr double pi = std::numbers::pi;

TCykl run(int n, auto f)
{
    TCykl c;
    TPunkt& p = c.Add().Punkt;
    for (int i = 0; i < n; ++i) {
        TP& q = p.Add();
        q.Dystans = f(i);
        q.Xa = 2.0 * f(i);
        q.Xr = 3.0 * f(i);
    }
    return c;
}

TEST(FFTWylicz, CosineAndSineAmplitudesLandOnTheirLine)
{
    Dystans_Unit.store(_mm);
    Predkosc_Unit.store(_mm_s);
    const int n = 64;
    // 1.5 cos(2 pi 5 i / N) + 0.5 sin(2 pi 9 i / N) + 0.25
    const TCykl c = run(n, [&](int i) {
        return 1.5 * std::cos(2 * pi * 5 * i / n) + 0.5 * std::sin(2 * pi * 9 * i / n) + 0.25;
    });
    TPunkt fft;
    fft.Add();  // cleared first
    FFTWylicz(_fft_dystans, c, fft);
    ASSERT_EQ(fft.Count(), n / 2);
    // Lines scaled by 2 / (N / 2): an amplitude A shows as 2A.
    EXPECT_NEAR(fft[5].Xa, 3.0, 1e-9);
    EXPECT_NEAR(fft[5].Xr, 0.0, 1e-9);
    EXPECT_NEAR(fft[9].Xa, 0.0, 1e-9);
    EXPECT_NEAR(fft[9].Xr, -1.0, 1e-9);  // sin: imaginary part -N/2 x A
    EXPECT_NEAR(fft[0].Xa, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(fft[0].Xr, 0.0);
    EXPECT_NEAR(fft[3].Xa, 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(fft[5].Dystans, 0.0);

    // Velocity in its unit, acceleration as stored.
    Predkosc_Unit.store(_m_s);
    FFTWylicz(_fft_predkosc, c, fft);
    EXPECT_NEAR(fft[5].Xa, 3.0 * 2.0 / 1000.0, 1e-12);
    FFTWylicz(_fft_przyspieszenie, c, fft);
    EXPECT_NEAR(fft[5].Xa, 9.0, 1e-9);
    Predkosc_Unit.store(_mm_s);
}

TEST(FFTWylicz, EmptyShortAndNonPowerOfTwoRunsGiveNoSpectrum)
{
    TCykl pusty;
    TPunkt fft;
    FFTWylicz(_fft_dystans, pusty, fft);
    EXPECT_EQ(fft.Count(), 0);
    FFTWylicz(_fft_dystans, run(1, [](int) { return 4.0; }), fft);
    EXPECT_EQ(fft.Count(), 1);
    EXPECT_EQ(fft[0], TP{});
    FFTWylicz(_fft_dystans, run(12, [](int i) { return double(i); }), fft);  // refused length
    ASSERT_EQ(fft.Count(), 6);
    for (int j = 0; j < fft.Count(); ++j)
        EXPECT_EQ(fft[j], TP{});
}

TEST(LiczFaza, AllQuadrantsAndTheAxes)
{
    const double nan = std::nan("");
    struct Case {
        double re, im, faza;
    };
    for (const Case c : {Case{1, 1, pi / 4}, Case{-1, 1, 3 * pi / 4}, Case{-1, -1, -3 * pi / 4},
                         Case{1, -1, -pi / 4}, Case{0, 2, pi / 2}, Case{0, -2, -pi / 2},
                         Case{0, 0, -pi / 2}, Case{0, nan, pi / 2}, Case{-1, 0, -pi},
                         Case{nan, 1, 0.0}}) {
        EXPECT_NEAR(LiczFaza(c.re, c.im), c.faza, 1e-12) << c.re << " " << c.im;
    }
}

} // namespace

// Every line against a direct DFT of the same samples: Xa = s Re X_k and
// Xr = s Im X_k with X_k = sum x_i e^(-2 pi i k i / N) and s = 2 / (N / 2).
TEST(FFTWylicz, LinesMatchADirectTransformOnSeveralSizes)
{
    Dystans_Unit.store(_mm);
    for (int n : {8, 256, 2048}) {
        unsigned seed = 12345u + unsigned(n);
        const TCykl c = run(n, [&](int) {
            seed = seed * 1103515245u + 12345u;
            return double((seed >> 8) % 2001) / 1000.0 - 1.0;
        });
        TPunkt fft;
        FFTWylicz(_fft_dystans, c, fft);
        ASSERT_EQ(fft.Count(), n / 2) << n;
        const TPunkt& x = c[0].Punkt;
        const double s = 2.0 / (n / 2);
        for (int k = 0; k < n / 2; ++k) {
            long double re = 0, im = 0;
            for (int i = 0; i < n; ++i) {
                const long double a = 2.0L * std::numbers::pi_v<long double> * k * i / n;
                re += x[i].Dystans * std::cos(a);
                im -= x[i].Dystans * std::sin(a);
            }
            EXPECT_NEAR(fft[k].Xa, double(s * re), 1e-9) << "n " << n << " line " << k;
            EXPECT_NEAR(fft[k].Xr, double(s * im), 1e-9) << "n " << n << " line " << k;
        }
    }
}
