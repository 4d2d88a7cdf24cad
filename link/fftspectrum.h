#pragma once
// Spectrum of the recorded vibration and the phase of a spectrum line.

#include "core/datamodel.h"

namespace zyl {

// Which value of the recorded samples is transformed.
enum TFFT_Typ : int { _fft_dystans, _fft_predkosc, _fft_przyspieszenie };

// Fills `fft` with the spectrum of run 0 of `cykl`: N samples give N / 2
// lines, the line's Xa the real and Xr the imaginary amplitude (both scaled
// by 2 / (N / 2)); the line's Dystans (frequency) is left to the caller.
// Distances are taken in Dystans_Unit, velocities in Predkosc_Unit,
// accelerations as stored (m/s²). A length that is not a power of two, or
// any other failure, leaves the lines at zero. Never throws.
void FFTWylicz(TFFT_Typ typ, const TCykl& cykl, TPunkt& fft);

// Phase of re + i im in radians, -pi .. pi; a re of 0 gives +-pi/2.
double LiczFaza(double re, double im);

} // namespace zyl
