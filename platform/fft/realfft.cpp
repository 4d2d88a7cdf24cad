#include "platform/fft/realfft.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

namespace zyl {

namespace {

struct FftwFree
{
    void operator()(double* p) const noexcept { fftw_free(p); }
};
using AlignedBuffer = std::unique_ptr<double[], FftwFree>;

AlignedBuffer allocAligned(long n)
{
    auto* p = static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<std::size_t>(n)));
    if (!p)
        throw std::bad_alloc();
    return AlignedBuffer(p);
}

// One plan per power of two. Plans live until the process ends: a transform on
// another thread may still be using one while static objects are destroyed.
struct PlanCache
{
    std::mutex mutex;
    std::array<fftw_plan, 31> plans{};
};

PlanCache& planCache()
{
    static auto* cache = new PlanCache;
    return *cache;
}

fftw_plan planFor(long n)
{
    const int slot = std::countr_zero(static_cast<unsigned long>(n));
    PlanCache& cache = planCache();
    std::lock_guard lock(cache.mutex);
    fftw_plan& plan = cache.plans[static_cast<std::size_t>(slot)];
    if (!plan) {
        // Planned on aligned arrays; do_fft feeds it aligned arrays only.
        // FFTW_ESTIMATE keeps planning quick (FFTW_MEASURE takes seconds at the
        // multi-million-sample block lengths) and never touches the arrays.
        AlignedBuffer in = allocAligned(n);
        AlignedBuffer out = allocAligned(n + 2);
        plan = fftw_plan_dft_r2c_1d(static_cast<int>(n), in.get(),
                                    reinterpret_cast<fftw_complex*>(out.get()), FFTW_ESTIMATE);
        if (!plan)
            throw std::runtime_error("FFTW could not plan a real transform of length "
                                     + std::to_string(n));
    }
    return plan;
}

} // namespace

TRealFFT::TRealFFT(long length)
    : n_(length), plan_(nullptr)
{
    if (length < 1 || length > maxLength() || !std::has_single_bit(static_cast<unsigned long>(length)))
        throw std::invalid_argument("real FFT length must be a power of two from 1 to 2^30, got "
                                    + std::to_string(length));
    if (length > 1)
        plan_ = planFor(length);
}

void TRealFFT::do_fft(const double* in, double* out) const
{
    if (n_ == 1) {
        out[0] = in[0];
        return;
    }
    const long half = n_ / 2;
    auto plan = static_cast<fftw_plan>(plan_);

    // The plan writes N/2+1 complex bins, two doubles more than out holds, so
    // the bins always go to a scratch array; that also makes in == out safe.
    // A 1-D r2c plan leaves its input alone, so a suitably aligned caller array
    // is read directly (the const_cast is only for FFTW's signature).
    // The scratch array is kept per thread and only grows: a fresh multi-MB
    // allocation per call costs page faults worth a fifth of the transform.
    thread_local AlignedBuffer bins;
    thread_local long binsSize = 0;
    if (binsSize < n_ + 2) {
        bins = allocAligned(n_ + 2);
        binsSize = n_ + 2;
    }
    AlignedBuffer alignedIn;
    double* src = const_cast<double*>(in);
    if (fftw_alignment_of(src) != 0) {
        alignedIn = allocAligned(n_);
        std::copy(in, in + n_, alignedIn.get());
        src = alignedIn.get();
    }
    fftw_execute_dft_r2c(plan, src, reinterpret_cast<fftw_complex*>(bins.get()));

    const double* b = bins.get();
    for (long k = 0; k <= half; ++k)
        out[k] = b[2 * k];
    for (long k = 1; k < half; ++k)
        out[half + k] = -b[2 * k + 1];
}

} // namespace zyl
