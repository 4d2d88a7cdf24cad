#pragma once
// The vibration record's numbers: the value of a sample in the quantity the
// time chart shows, its mean and extremes, the padding to a power of two,
// the record's sample rate and the value a spectrum line is drawn with.
//
// A record lives in run 0 of a TCykl: Dystans = distance (mm), Xa = velocity
// (mm/s), Xr = acceleration (m/s²). Headless; main thread or any other.

#include "core/datamodel.h"
#include "core/units.h"
#include "link/fftspectrum.h"

namespace zyl {

// The display units the vibration page shows its record in.
struct TFftUnits {
    TDystans_Unit dystans = _um;          // distance
    TDystans_Unit predkosc = _mm_s;       // velocity
    TDystans_Unit przyspieszenie = _m_s;  // acceleration: _m_s or _inch_s
};

// The page's own length unit: micrometres for an operator who works in
// millimetres or micrometres, mils otherwise. The operator's unit is kept.
TDystans_Unit FFTDistanceUnit(TDystans_Unit operatorUnit);

// Sample `p` in the quantity `typ`, in the display units.
double FFTWartosc(const TP& p, TFFT_Typ typ, const TFftUnits& u);

// Mean of the quantity over every sample of run 0; 0 without a sample.
double FFTSrednia(const TCykl& cykl, TFFT_Typ typ, const TFftUnits& u);

// Extremes of the quantity over every sample of run 0. They start at
// 2147483647 and -2147483647 and stay so without a sample.
void FFTMinMax(const TCykl& cykl, TFFT_Typ typ, const TFftUnits& u, double& minimum, double& maximum);

// Zero samples missing to the next power of two (from 1): 512 gives 0,
// 1000 gives 24, 1 gives 0, 3 gives 1; 0 for n below 1.
int FFTObliczLiczbePunktow(int n);

// A copy of run 0 with zero samples appended up to a power of two: the
// spectrum and the circularity comparison work on it; the record itself is
// never padded.
TPunkt FFTPaddedRecord(const TCykl& cykl);

// Sample rate of a record read from a file, which carries none: more than
// 65,000 samples were taken over USB at 100 kHz, fewer over Bluetooth at
// 1 kHz.
double FFTRateOfCount(int samples);

// What the frequency chart shows of a line.
enum class TFftLinia { Amplituda, Faza, Rzeczywista, Urojona };

// The value drawn for a spectrum line with real part `re` and imaginary
// part `im` as FFTWylicz scales them (a cosine of amplitude A shows as 2A,
// the peak-to-peak value). Every line, the constant component (line 0)
// included, is drawn with that one factor: line 0 of a record with mean m
// shows 4m. Phases in degrees.
double FFTLineValue(TFftLinia linia, double re, double im);

} // namespace zyl
