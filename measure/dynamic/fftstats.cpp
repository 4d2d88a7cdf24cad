/*
 * Works out the figures of the vibration record held in run 0 and the values drawn for spectrum
 * lines. FFTWartosc turns a stored sample into a display value, and both the mean and the extremes
 * go through it, so they share one unit. FFTPaddedRecord takes the number of samples to append
 * from FFTObliczLiczbePunktow.
 */
#include "measure/dynamic/fftstats.h"

#include "core/meanminmax.h"

#include <cmath>
#include <numbers>

namespace zyl {

TDystans_Unit FFTDistanceUnit(TDystans_Unit operatorUnit)
{
    return operatorUnit == _mm || operatorUnit == _um ? _um : _mils;
}

double FFTWartosc(const TP& p, TFFT_Typ typ, const TFftUnits& u)
{
    switch (typ) {
    case _fft_dystans: return DystToDystUnit(u.dystans, p.Dystans);
    case _fft_predkosc: return DystToDystUnit(u.predkosc, p.Xa);
    case _fft_przyspieszenie: return PrzyspToPrzyspUnit(u.przyspieszenie, p.Xr);
    }
    return 0.0;
}

double FFTSrednia(const TCykl& cykl, TFFT_Typ typ, const TFftUnits& u)
{
    if (cykl.Count() == 0 || cykl[0].Punkt.Count() == 0)
        return 0.0;
    // Never outside the extremes shown beside it.
    TMeanMinMax m(2147483647.0, -2147483647.0);
    for (const TP& q : cykl[0].Punkt)
        m.add(FFTWartosc(q, typ, u));
    return m.mean();
}

void FFTMinMax(const TCykl& cykl, TFFT_Typ typ, const TFftUnits& u, double& minimum, double& maximum)
{
    minimum = 2147483647.0;
    maximum = -2147483647.0;
    if (cykl.Count() == 0)
        return;
    // A NaN value fails both comparisons and so leaves the extremes as they were.
    for (const TP& q : cykl[0].Punkt) {
        const double v = FFTWartosc(q, typ, u);
        if (v < minimum)
            minimum = v;
        if (v > maximum)
            maximum = v;
    }
}

int FFTObliczLiczbePunktow(int n)
{
    if (n < 1)
        return 0;
    // p is wider than int because the next power of two can pass its range: for n = 2^30 + 1 it is
    // 2^31, while the difference, 2^30 - 1, fits again.
    long long p = 1;
    while (p < n)
        p *= 2;
    return int(p - n);
}

TPunkt FFTPaddedRecord(const TCykl& cykl)
{
    TPunkt kopia;
    if (cykl.Count() == 0)
        return kopia;
    kopia.Assign(cykl[0].Punkt);
    // Worked out once before the loop, because Count() grows as samples are added.
    const int brak = FFTObliczLiczbePunktow(kopia.Count());
    kopia.Reserve(kopia.Count() + brak);
    for (int i = 0; i < brak; ++i)
        kopia.Add();
    return kopia;
}

double FFTRateOfCount(int samples)
{
    // Exactly 65000 samples still take the lower rate.
    return samples > 65000 ? 100000.0 : 1000.0;
}

double FFTLineValue(TFftLinia linia, double re, double im)
{
    switch (linia) {
    case TFftLinia::Amplituda: return std::sqrt(re * re + im * im);
    case TFftLinia::Faza: return LiczFaza(re, im) * 180.0 / std::numbers::pi;
    case TFftLinia::Rzeczywista: return re;
    case TFftLinia::Urojona: return im;
    }
    return 0.0;
}

} // namespace zyl
