#pragma once
// Statistics of the velocity record (page 6) and the derived quantity of the
// dynamic record (page 15), over the samples of cycle 0. Pure: they read the
// record they are handed and the settings passed in, nothing program-wide.

#include "core/datamodel.h"
#include "core/enums.h"
#include "core/units.h"

#include <QtCore/QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace zyl {

// ---------------------------------------------------------------- velocity record
// The velocity page takes 25 samples a second; sample i is at i / 25 s.
inline constexpr int kVelocitySamplesPerSecond = 25;
// Extremes start here and come back unchanged from an empty range.
inline constexpr double kStatMinStart = 2147483647.0;
inline constexpr double kStatMaxStart = -2147483647.0;

// The running mean after sample n: (n x previous + value) / (n + 1).
double PredkoscSredniaContinous(int n, double wartosc, double poprzedniaSrednia);

// Velocity samples (mm/s) are the Dystans of cycle 0; a record without a
// cycle counts as empty. Every range is first brought into the record: a
// first index outside it becomes 0, a last index outside it the last sample.
double PredkoscSrednia(const TCykl& cykl, int pierwszy, int ostatni);             // mm/s
void PredkoscMinMax(const TCykl& cykl, int pierwszy, int ostatni, double& minimum, double& maksimum);
double PredkoscDystans(const TCykl& cykl, int pierwszy, int ostatni);             // mm, trapezoid
double PredkoscSredniePrzyspieszenie(const TCykl& cykl, int pierwszy, int ostatni);  // mm/s^2

// The sample range the velocity chart shows: by point number the axis ends
// rounded (ties to even); by time the last samples whose time the axis ends
// reach. (0, 0) for an empty record.
std::pair<int, int> WykresPredkoscWidocznosc(int liczbaProbek, bool osCzasu, double osMin, double osMax);

// Distance (mm) and acceleration (mm/s^2) in the length and acceleration
// units paired with a velocity unit (mm, m or in; per s^2 or per min^2).
double VelocityPairedLength(TDystans_Unit predkoscUnit, double mm);
double VelocityPairedAcceleration(TDystans_Unit predkoscUnit, double mm_s2);

// ---------------------------------------------------------------- dynamic record
// What the derived value of a dynamic sample depends on.
struct TDynamicSettings {
    TTyp_Dynamic typ = _dynamic_dystans;
    double sampleRate = 1000.0;        // Hz
    bool rotary = false;               // Is_Rotary_Pomiar: no angle is derived
    double wspOptykiKatowej = 30.0;    // angular optics coefficient
    double wspWollaston = 91.0;
    TDystans_Unit dystansUnit = _mm;
    TDystans_Unit predkoscUnit = _mm_s;
    TDystans_Unit przyspieszenieUnit = _m_s;
    TDystans_Unit katUnit = _asec;

    // The program's settings now.
    static TDynamicSettings current();
};

// A raw sample (Dystans, metres) in the units the derivation of `typ` takes.
double DynamicDisplayValue(const TDynamicSettings& s, double dystans);

// The first sample a mode derives a value for: 1 for velocity, 2 for
// acceleration (the earlier ones prime the differences), else 0.
int DynamicFirstDerived(TTyp_Dynamic typ);

// The derived value of consecutive samples. The velocity and acceleration
// modes are differences: the object keeps the previous value and the
// previous difference between calls.
class TDynamicDerivation {
public:
    explicit TDynamicDerivation(const TDynamicSettings& s) : m_s(s) {}
    const TDynamicSettings& settings() const { return m_s; }
    void reset() { poprzednia_wartosc = 0.0; poprzednia_wartosc2 = 0.0; }
    // `wartosc` in display units (DynamicDisplayValue).
    double DynamicObliczWartosci(double wartosc);

    double poprzednia_wartosc = 0.0;   // the previous sample
    double poprzednia_wartosc2 = 0.0;  // the previous first difference

private:
    TDynamicSettings m_s;
};

// Mean and extremes of the derived values over sample range [pierwszy,
// ostatni] of cycle 0 (-1, -1: the whole record). An end outside 0 ..
// count - 3 becomes 0 or count - 3; the derivation is primed with the
// range's first sample(s) and both ends move in by as many (velocity one,
// acceleration two). The mean never reads outside the extremes.
// An empty record gives 0 and leaves the extremes as passed; a range left
// empty by the priming gives 0 and the extremes' start values.
double DynamicSrednia(const TCykl& cykl, const TDynamicSettings& s, int pierwszy = -1, int ostatni = -1);
void DynamicMinMax(const TCykl& cykl, const TDynamicSettings& s, double& minimum, double& maksimum,
                   int pierwszy = -1, int ostatni = -1);
// Both in one pass over the record (the page's parameters on every zoom).
double DynamicSredniaMinMax(const TCykl& cykl, const TDynamicSettings& s, double& minimum, double& maksimum,
                            int pierwszy = -1, int ostatni = -1);

// The chart line of a dynamic record: the derived values of samples
// first..count-1 (also written into Xa of each sample), with the linear trend
// between the two ends of the record taken out when asked.
struct TDynamicLine {
    int first = 0;               // sample of ys[0]
    int count = 0;               // samples of the line (ys.size() where they are kept)
    std::vector<double> ys;      // after trend removal
    double minimum = 1e12, maksimum = -1e12;  // extremes before trend removal
    double slope = 0.0;          // per sample
};
// `usunTrend`: straightness optics type 2 or 3. Records of 20 samples or
// fewer are never detrended. The end means use SampleRate / 10 samples
// (rounded), fewer when the record is shorter, from the first derived sample
// and from the end.
TDynamicLine DynamicDerivedLine(TCykl& cykl, const TDynamicSettings& s, bool usunTrend);
// The same into `w`, whose buffer is kept: a page that redraws a long record
// does not take fresh memory every time.
void DynamicDerivedLineInto(TCykl& cykl, const TDynamicSettings& s, bool usunTrend, TDynamicLine& w);
// All of it but the values (`w.ys` is left empty): they stay in Xa of the
// samples, where a chart reads them (DynamicLineValue) without a copy of
// the record.
void DynamicDerivedTrendInto(TCykl& cykl, const TDynamicSettings& s, bool usunTrend, TDynamicLine& w);
// Value j of the line (sample first + j) from that sample's Xa: with the
// trend taken out (a line whose trend stayed has slope 0).
inline double DynamicLineValue(const TDynamicLine& w, int j, double xa)
{
    return xa - double(j) * w.slope;
}

// Dane of a dynamic file: the rate, plus one when it was taken over USB.
// Refused (false) unless the text is an integer whose rate, after the USB
// offset, is one of the eleven rates.
bool DecodeDynamicDane(const QString& dane, int& sampleRate, bool& usb);
QString EncodeDynamicDane(int sampleRate, bool usb);
// The eleven rates, 50 Hz to 100 kHz; the first five are the Bluetooth ones.
const std::vector<int>& DynamicSampleRates();
// Sample count of a run: trunc(time) x rate, never above 6,000,000.
inline constexpr int kDynamicMaxSamples = 6000000;
int DynamicSampleCount(double czasSekundy, int sampleRate);
// The dead-time frame's two words: trunc(t x 100000) split into high and
// low 16 bits.
std::pair<int, int> DeadTimeWords(double sekundy);

} // namespace zyl
