#pragma once

#include <cstddef>

namespace zyl {

// Forward real-input FFT of a power-of-two length N, unscaled, kernel e^(-2*pi*i*k*n/N).
//
// Output layout (N doubles), as the spectrum code expects it:
//   out[0 .. N/2]        real parts of bins 0 .. N/2
//   out[N/2+k], 0<k<N/2  imaginary part of bin k with the sign inverted
// The imaginary parts of bins 0 and N/2 are always zero and are not stored.
//
// Plans are made once per length and shared by all objects of that length, so
// constructing a TRealFFT is cheap after the first time. All FFTW planning in the
// program goes through this class: the planner is guarded by one mutex here.
// do_fft itself takes no lock and may run on several threads at once, on one
// object or on many.
class TRealFFT
{
public:
    // Throws std::invalid_argument unless length is a power of two (1 included)
    // no larger than maxLength().
    explicit TRealFFT(long length);

    long length() const noexcept { return n_; }

    // in and out each hold length() doubles; they may be the same array.
    // in is left untouched unless it is also out.
    void do_fft(const double* in, double* out) const;

    static constexpr long maxLength() noexcept { return 1L << 30; }

private:
    long n_;
    void* plan_;  // fftw_plan owned by the shared cache; nullptr for length 1
};

} // namespace zyl
