#include "link/fftspectrum.h"
#include "link/log.h"

#include "core/units.h"
#include "platform/fft/realfft.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace zyl {

namespace {

// The lines of a failed transform: what is there set to zero, the rest
// added (into the room reserved for them, so nothing is allocated here).
void zeroLines(TPunkt& fft, int lines, bool reserved)
{
    for (int j = 0; j < fft.Count(); ++j)
        fft[j] = TP{};
    if (reserved)
        while (fft.Count() < lines)
            fft.Add();
}

} // namespace

void FFTWylicz(TFFT_Typ typ, const TCykl& cykl, TPunkt& fft)
{
    fft.Clear();
    int lines = 0;
    bool reserved = false;
    try {
        if (cykl.Count() == 0)
            return;
        const TPunkt& p = cykl[0].Punkt;
        const int n = p.Count();
        const std::size_t un = std::size_t(n);
        // One line per two samples (the odd last one included).
        lines = (n + 1) / 2;
        fft.Reserve(lines);
        reserved = true;
        if (n < 2) {
            zeroLines(fft, lines, reserved);  // one sample gives no bin below N/2
            return;
        }
        // Refuses a length that is not a power of two before any work.
        const TRealFFT transform(n);
        const TP* src = p.data();
        // Kept per thread and only grown: a block after block run would
        // otherwise touch a fresh array of megabytes every time.
        thread_local std::vector<double> we;
        if (we.size() < un)
            we.resize(un);
        const TDystans_Unit du = Dystans_Unit.load();
        const TDystans_Unit pu = Predkosc_Unit.load();
        switch (typ) {
        case _fft_dystans:
            for (std::size_t i = 0; i < un; ++i)
                we[i] = DystToDystUnit(du, src[i].Dystans);
            break;
        case _fft_predkosc:
            for (std::size_t i = 0; i < un; ++i)
                we[i] = DystToDystUnit(pu, src[i].Xa);
            break;
        case _fft_przyspieszenie:
            for (std::size_t i = 0; i < un; ++i)
                we[i] = src[i].Xr;
            break;
        }
        const int m = n / 2;
        // The transform may work in place: the samples are not needed after it.
        transform.do_fft(we.data(), we.data());
        // The lines are written once, in one pass over the fresh array.
        const double* wy = we.data();
        fft.Add(TP{0.0, 2.0 * wy[0] / m, 0.0});
        for (int j = 1; j < m; ++j)
            fft.Add(TP{0.0, 2.0 * wy[std::size_t(j)] / m, -2.0 * wy[std::size_t(m + j)] / m});
    } catch (const std::exception& e) {
        logCaught(zylLinkSignal(), "the spectrum", e);
        // A length the transform refuses, or no memory: the lines stay empty.
        zeroLines(fft, lines, reserved);
    } catch (...) {
        logCaught(zylLinkSignal(), "the spectrum");
        zeroLines(fft, lines, reserved);
    }
}

double LiczFaza(double re, double im)
{
    constexpr double pi = std::numbers::pi;
    const bool imDodatnie = im > 0 || std::isnan(im);
    if (re == 0.0)
        return imDodatnie ? pi / 2 : -pi / 2;
    const double r = std::atan(im / re);
    if (std::isnan(r))
        return 0.0;
    if (re > 0)
        return r;
    if (re < 0)
        return imDodatnie ? r + pi : r - pi;
    return 0.0;  // re is not a number
}

} // namespace zyl
