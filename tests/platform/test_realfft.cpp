/*
 * Checks the spectrum that TRealFFT writes against a slow direct sum, and for tones and constant
 * input against values known in closed form. An object is built for one length, and do_fft then
 * reads and writes that many doubles, with the real and imaginary parts packed into one array.
 * Seeded random input goes through the transform, and the result is compared element by element,
 * where -1 means no mismatch. Further cases cover arrays that are shared or misaligned, refused
 * lengths, and objects built and used on several threads at once.
 */
#include "platform/fft/realfft.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <latch>
#include <numbers>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

using zyl::TRealFFT;

namespace {

// O(N^2) DFT in long double, written straight into the expected layout:
// real parts of bins 0..N/2, then -Im of bins 1..N/2-1.
std::vector<double> naiveLayout(const std::vector<double>& x)
{
    const long n = static_cast<long>(x.size());
    std::vector<double> out(x.size());
    for (long k = 0; k <= n / 2; ++k) {
        long double re = 0, im = 0;
        for (long j = 0; j < n; ++j) {
            // Reduce k*j mod n first so the angle stays exact for large n.
            const long double a = -2.0L * std::numbers::pi_v<long double> * ((k * j) % n) / n;
            re += x[j] * std::cos(a);
            im += x[j] * std::sin(a);
        }
        out[k] = static_cast<double>(re);
        // Bins 0 and N/2 of real input have no imaginary part, so they get no second element. With
        // n = 4, elements 0 to 2 take the real parts and element 3 takes -Im of bin 1; n = 1 and n
        // = 2 have real parts only.
        if (k > 0 && k < n / 2)
            out[n / 2 + k] = static_cast<double>(-im);
    }
    return out;
}

std::vector<double> randomInput(long n, unsigned seed)
{
    // A fixed seed gives the same input on each run, so a mismatch can be reproduced.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (double& v : x)
        v = dist(gen);
    return x;
}

// The allowance grows with the length because more terms add up more rounding: about 1e-8 for n =
// 1024. The constant keeps a small floor for the shortest lengths.
double tolerance(long n) { return 1e-11 * static_cast<double>(n) + 1e-12; }

// Index of the first element differing by more than tol, or -1.
long firstMismatch(const std::vector<double>& got, const double* want, double tol)
{
    // The negated comparison makes a NaN count as a mismatch, which a plain "> tol" would let
    // through. The caller must supply at least got.size() expected values.
    for (std::size_t i = 0; i < got.size(); ++i)
        if (!(std::abs(got[i] - want[i]) <= tol))
            return static_cast<long>(i);
    return -1;
}

std::vector<double> transform(const std::vector<double>& x)
{
    TRealFFT fft(static_cast<long>(x.size()));
    // The filler makes an element that do_fft leaves unwritten show up as a mismatch instead of
    // passing as a zero.
    std::vector<double> out(x.size(), 12345.0);
    fft.do_fft(x.data(), out.data());
    return out;
}

} // namespace

TEST(RealFft, MatchesNaiveDftForRandomInput)
{
    for (long n : {1L, 2L, 4L, 8L, 16L, 32L, 1024L, 2048L}) {
        SCOPED_TRACE(n);
        const auto x = randomInput(n, static_cast<unsigned>(n) * 7u + 1u);
        const auto copy = x;
        const auto got = transform(x);
        const auto want = naiveLayout(x);
        EXPECT_EQ(firstMismatch(got, want.data(), tolerance(n)), -1);
        EXPECT_EQ(x, copy) << "input was changed";
    }
}

// A cosine at bin k puts N/2 into element k; a sine puts +N/2 into element
// N/2+k (its true imaginary part is -N/2). Everything else stays zero.
TEST(RealFft, PureTonesLandInTheirElements)
{
    struct Case { long n; long k; };
    // The bins include both ends of the range that has a sine element, 1 and n/2 - 1, such as 1
    // and 7 for n = 16.
    const Case cases[] = {{4, 1}, {16, 1}, {16, 5}, {16, 7}, {1024, 3}, {1024, 511}, {1L << 21, 1},
                          {1L << 21, (1L << 20) - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n=" << c.n << " k=" << c.k);
        std::vector<double> cosine(static_cast<std::size_t>(c.n)), sine(cosine.size());
        for (long j = 0; j < c.n; ++j) {
            const double a = 2.0 * std::numbers::pi * static_cast<double>((c.k * j) % c.n)
                             / static_cast<double>(c.n);
            cosine[j] = std::cos(a);
            sine[j] = std::sin(a);
        }
        std::vector<double> wantCos(cosine.size(), 0.0), wantSin(cosine.size(), 0.0);
        wantCos[c.k] = c.n / 2.0;
        // For n = 16 and k = 5 the cosine gives 8 in element 5 and the sine gives 8 in element 13.
        wantSin[c.n / 2 + c.k] = c.n / 2.0;
        const double tol = 1e-9 * static_cast<double>(c.n);
        EXPECT_EQ(firstMismatch(transform(cosine), wantCos.data(), tol), -1) << "cosine";
        EXPECT_EQ(firstMismatch(transform(sine), wantSin.data(), tol), -1) << "sine";
    }
}

TEST(RealFft, DcAndNyquistBins)
{
    for (long n : {2L, 8L, 1024L}) {
        SCOPED_TRACE(n);
        const std::vector<double> dc(static_cast<std::size_t>(n), 3.5);
        std::vector<double> want(dc.size(), 0.0);
        // All terms add up in bin 0: for n = 8 that is 28.
        want[0] = 3.5 * n;
        EXPECT_EQ(firstMismatch(transform(dc), want.data(), tolerance(n)), -1) << "DC";

        std::vector<double> nyquist(dc.size());
        for (long j = 0; j < n; ++j)
            nyquist[j] = (j % 2 == 0) ? 2.0 : -2.0;
        // The array still holds the DC expectation, which has to go before the Nyquist value is
        // set.
        std::fill(want.begin(), want.end(), 0.0);
        want[n / 2] = 2.0 * n;
        EXPECT_EQ(firstMismatch(transform(nyquist), want.data(), tolerance(n)), -1) << "Nyquist";
    }
}

TEST(RealFft, InPlaceAndMisalignedArraysGiveTheSameSpectrum)
{
    // FFTW's vector code for some of these lengths faults on misaligned arrays.
    for (long n : {2L, 8L, 32L, 64L, 1024L}) {
        SCOPED_TRACE(n);
        const auto x = randomInput(n, 99u);
        const auto want = naiveLayout(x);
        // One object serves all three calls below, so its result must not depend on which arrays
        // it is given.
        TRealFFT fft(n);

        std::vector<double> inPlace = x;
        fft.do_fft(inPlace.data(), inPlace.data());
        EXPECT_EQ(firstMismatch(inPlace, want.data(), tolerance(n)), -1) << "in place";

        // One double off the 16-byte boundary that vector storage has.
        std::vector<double> inStore(x.size() + 1), outStore(x.size() + 1);
        std::copy(x.begin(), x.end(), inStore.begin() + 1);
        fft.do_fft(inStore.data() + 1, outStore.data() + 1);
        const std::vector<double> shifted(outStore.begin() + 1, outStore.end());
        EXPECT_EQ(firstMismatch(shifted, want.data(), tolerance(n)), -1) << "misaligned";
        EXPECT_TRUE(std::equal(x.begin(), x.end(), inStore.begin() + 1)) << "input was changed";

        // Aligned input, misaligned output.
        fft.do_fft(x.data(), outStore.data() + 1);
        const std::vector<double> shifted2(outStore.begin() + 1, outStore.end());
        EXPECT_EQ(firstMismatch(shifted2, want.data(), tolerance(n)), -1) << "misaligned output";
    }
}

TEST(RealFft, RejectsLengthsThatAreNotPowersOfTwo)
{
    for (long n : {0L, -1L, -8L, 3L, 6L, 12L, 1000L, 1025L, TRealFFT::maxLength() * 2}) {
        SCOPED_TRACE(n);
        // The braces matter: TRealFFT(n) as a statement would declare a new variable n instead of
        // building an object from the length.
        EXPECT_THROW(TRealFFT{n}, std::invalid_argument);
    }
    EXPECT_EQ(TRealFFT(1).length(), 1);
    EXPECT_EQ(TRealFFT(65536).length(), 65536);
}

// Objects of new lengths are made on several threads at once (planning races),
// two threads share one length, and transforms run side by side.
TEST(RealFft, ConcurrentTransformsOfDifferentSizes)
{
    const std::vector<long> sizes = {64, 128, 256, 512, 512, 2048};
    std::vector<std::vector<double>> inputs, wants;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        inputs.push_back(randomInput(sizes[i], 1000u + static_cast<unsigned>(i)));
        // Expected spectra are finished before any thread starts, so the threads only read these
        // vectors.
        wants.push_back(naiveLayout(inputs.back()));
    }

    std::atomic<int> failures{0};
    std::latch start(static_cast<std::ptrdiff_t>(sizes.size()));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // The index is captured by value because the loop goes on changing it; the rest is shared
        // by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, i] {
            // Each thread waits here until all have arrived, so that the constructors run as close
            // together as possible.
            start.arrive_and_wait();
            try {
                TRealFFT fft(sizes[i]);
                std::vector<double> out(inputs[i].size());
                for (int round = 0; round < 200; ++round) {
                    fft.do_fft(inputs[i].data(), out.data());
                    if (firstMismatch(out, wants[i].data(), tolerance(sizes[i])) != -1)
                        ++failures;
                }
            } catch (...) {
                // An exception leaving a thread's function would end the whole program, so it is
                // counted as a failure instead.
                ++failures;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}
