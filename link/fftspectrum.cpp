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
        std::vector<double> we(std::size_t(n), 0.0);
        const TDystans_Unit du = Dystans_Unit.load();
        const TDystans_Unit pu = Predkosc_Unit.load();
        for (int i = 0; i < n; ++i) {
            switch (typ) {
            case _fft_dystans: we[std::size_t(i)] = DystToDystUnit(du, p[i].Dystans); break;
            case _fft_predkosc: we[std::size_t(i)] = DystToDystUnit(pu, p[i].Xa); break;
            case _fft_przyspieszenie: we[std::size_t(i)] = p[i].Xr; break;
            }
            if (i % 2 == 0)
                fft.Add();
        }
        if (n < 2)
            return;  // no line to compute: one sample gives no bin below N/2
        const int m = n / 2;
        std::vector<double> wy(std::size_t(n), 0.0);
        TRealFFT(n).do_fft(we.data(), wy.data());
        for (int j = 0; j < m && j < fft.Count(); ++j) {
            fft[j].Xa = 2.0 * wy[std::size_t(j)] / m;
            fft[j].Xr = j > 0 ? -2.0 * wy[std::size_t(m + j)] / m : 0.0;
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
