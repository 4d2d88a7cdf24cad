#include "link/fftspectrum.h"
#include "link/log.h"

#include "core/units.h"
#include "platform/fft/realfft.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace zyl {

void FFTWylicz(TFFT_Typ typ, const TCykl& cykl, TPunkt& fft)
{
    fft.Clear();
    try {
        if (cykl.Count() == 0)
            return;
        const TPunkt& p = cykl[0].Punkt;
        const int n = p.Count();
        const std::size_t un = std::size_t(n);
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
        // One line per two samples (the odd last one included).
        const int lines = (n + 1) / 2;
        fft.Reserve(lines);
        for (int j = 0; j < lines; ++j)
            fft.Add();
        if (n < 2)
            return;  // no line to compute: one sample gives no bin below N/2
        const int m = n / 2;
        // The transform may work in place: the samples are not needed after it.
        TRealFFT(n).do_fft(we.data(), we.data());
        const double* wy = we.data();
        for (int j = 0; j < m && j < fft.Count(); ++j) {
            TP& line = fft[j];
            line.Xa = 2.0 * wy[std::size_t(j)] / m;
            line.Xr = j > 0 ? -2.0 * wy[std::size_t(m + j)] / m : 0.0;
        }
    } catch (const std::exception& e) {
        logCaught(zylLinkSignal(), "the spectrum", e);
        // A length the transform refuses, or no memory: the lines stay empty.
        for (int j = 0; j < fft.Count(); ++j)
            fft[j] = TP{};
    } catch (...) {
        logCaught(zylLinkSignal(), "the spectrum");
        for (int j = 0; j < fft.Count(); ++j)
            fft[j] = TP{};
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
