#pragma once
// Statistics of a step positioning test: per-target means and standard
// deviations over the runs, reversal (backlash) values, and the accuracy and
// repeatability figures of the two families of standards: ISO 230-2:2014
// with bands of two standard deviations, every other standard with three.
//
// Missing values: a deviation of magnitude 1e12 or more (or NaN) is a value not
// measured and never enters a sum. Means divide by the values present;
// standard deviations divide by n - 1 over the n values present (n_fwd +
// n_rev - 1 for the bidirectional one). The reverse value of a transverse
// component counts only when the main axis has its reverse value too (the
// transverse passes keep 0, not the marker, for a reverse point never taken).
//
// No result: a figure with nothing to be computed from is std::nullopt, never
// a division by zero or a range of the +-1e12 start values. Accuracy figures
// and bands take a standard deviation that cannot be computed as 0 (one run:
// the accuracy is the range of the deviations). Repeatability figures need
// repeated runs: with at least two, a direction with a single value at a
// target (a run stopped early) counts there with s = 0 like everywhere else;
// only 6 max sj (RBidirectional) keeps to targets with two values of each
// direction. With fewer than two runs every standard deviation is 0, the
// bidirectional one too (one forward and one reverse value differ by the
// reversal, not by scatter); repeatability then has no result.
//
// Runs of unequal length: the targets are those of the first run; a shorter
// run contributes no value for the targets it lacks, points beyond the first
// run's count are ignored.
//
// All values in base units (mm, arcseconds for a rotary axis); nothing here
// converts units. Free functions without state.

#include "core/datamodel.h"
#include "core/enums.h"

#include <cmath>
#include <optional>
#include <vector>

namespace zyl {

// A figure, or no result.
using TOutcome = std::optional<double>;

// Which pass of a run a statistic is taken over.
enum TStatComponent : int { _sc_main = 0, _sc_x = 1, _sc_y = 2 };

// Statistics of one target over the runs.
struct TTargetStats {
    double Dystans = 0.0;       // target (the first run's point)
    int nForward = 0;            // forward values present
    int nBackward = 0;              // reverse values present
    double meanForward = 0.0; // x-bar up (0 without values)
    double meanBackward = 0.0;   // x-bar down (0 without values)
    double sigmaForward = 0.0;   // s up (0 with fewer than two values)
    double sigmaBackward = 0.0;     // s down
    double sigma = 0.0;         // bidirectional s over all values present

    bool hasMeanForward() const { return nForward > 0; }
    bool hasMeanBackward() const { return nBackward > 0; }
    bool hasTwoMeans() const { return nForward > 0 && nBackward > 0; }
    bool hasSigmaForward() const { return nForward > 1; }
    bool hasSigmaBackward() const { return nBackward > 1; }
    // Bidirectional mean x-bar and reversal B = x-bar up - x-bar down; only
    // meaningful with both means.
    double srednia() const { return (meanForward + meanBackward) / 2.0; }
    double luz() const { return meanForward - meanBackward; }
};

// Statistics of every target of a test.
struct TStatistics {
    std::vector<TTargetStats> TargetStats;
    int LiczbaCykli = 0;  // runs taken
};

// Means and standard deviations per target of one pass kind over the runs.
TStatistics ComputeStatistics(const TCykl& cykl, TStatComponent skladowa = _sc_main);

// Statistics from ready mean and sigma lists (`Srednia`/`Sigma` layout),
// taking every value as present in each of `liczbaCykli` runs.
TStatistics StatisticsFromLists(const TPunkt& srednia, const TPunkt& sigma, int liczbaCykli);

// Fill the main window's lists. Per target j: Srednia[j] = (target, mean
// forward, mean reverse); Sigma[j] = (bidirectional s, forward s, reverse s).
// Values that cannot be computed are 0. With no run the lists are empty.
void SredniaOdchylka(const TCykl& cykl, TPunkt& srednia, TPunkt& sredniaX, TPunkt& sredniaY);
void OdchylenieStandartowe(const TCykl& cykl, TPunkt& sigma, TPunkt& sigmaX, TPunkt& sigmaY);
void MeanFromStatistics(const TStatistics& s, TPunkt& srednia);
void SigmaFromStatistics(const TStatistics& s, TPunkt& sigma);

// Mean reversal of run `cykl` of the runs, over the points that have both
// values; no result for an index outside the runs or a run without such a
// point.
TOutcome LuzZwrotnyAvg(const TCykl& cykl, int indeks);

// Reversal of the mean list: B = x-bar up - x-bar down per target, absolute
// for VDI 3441 and VDI 2617, signed for every other standard. Srednia is the
// mean of B, Max the largest |B|. A continuous test's backlash, when given,
// replaces the mean (the max stays).
struct TBacklash {
    TOutcome Srednia;
    TOutcome Max;
};
TBacklash LuzZwrotny(const TStatistics& s, TNorma norma,
                       std::optional<double> continuousBacklash = std::nullopt);
// The same over a mean list whose values are all taken as present.
TBacklash LuzZwrotny(const TPunkt& srednia, TNorma norma,
                       std::optional<double> continuousBacklash = std::nullopt);

// Range of the slope-corrected transverse means.
struct TPozycjonowanieDs3D {
    double min = kNotMeasuredYet;
    double max = -kNotMeasuredYet;
    double ds = 0.0;
};
// Resets the four records; when `indeks` is below `liczbaCykli`, forwardV /
// backwardV take the range of Xa / Xr of sredniaYy, forwardH / backwardH
// those of sredniaXx. ds is set only for a list with values.
void Ds3DMax(TPozycjonowanieDs3D& forwardH, TPozycjonowanieDs3D& backwardH,
             TPozycjonowanieDs3D& forwardV, TPozycjonowanieDs3D& backwardV, int indeks,
             int liczbaCykli, const TPunkt& sredniaXx, const TPunkt& sredniaYy);

// ---------------------------------------------------------------- ISO 230-2:2014 (2 s)

struct TAccuracyISO {
    TOutcome AForward;  // max(x-bar up + 2 s up) - min(x-bar up - 2 s up)
    TOutcome ABackward;
    TOutcome A;        // both directions
};
TAccuracyISO DokladnoscISO(const TStatistics& s);

struct TRepeatabilityISO {
    TOutcome RForward;  // 4 max s up
    TOutcome RBackward;    // 4 max s down
    TOutcome R;        // max of |B| + 2 s up + 2 s down, R up, R down
};
TRepeatabilityISO PowtarzalnoscISO(const TStatistics& s);

// Systematic positional deviation: ranges of the forward, reverse and all
// means (also DokladnoscCykl of the three-sigma family).
struct TPositionDeviation {
    TOutcome EForward;
    TOutcome EBackward;
    TOutcome E;
};
TPositionDeviation DokladnoscCyklISO(const TStatistics& s);

// Range of the bidirectional means (targets with both means).
TOutcome PositionalDeviationMeanBidirectionalISO(const TStatistics& s);

// ---------------------------------------------------------------- every other standard (3 s)

struct TAccuracy {
    TOutcome AForward;     // max(x-bar up + 3 s up) - min(x-bar up - 3 s up)
    TOutcome ABackward;
    TOutcome ABidirectional;    // with the bidirectional mean and s
    TOutcome A;           // both directions
    TOutcome Pa;          // range of the bidirectional means
    TOutcome P;           // position uncertainty
};
TAccuracy Dokladnosc(const TStatistics& s);

TPositionDeviation DokladnoscCykl(const TStatistics& s);

struct TRepeatability {
    TOutcome RForward;     // 6 max s up
    TOutcome RBackward;       // 6 max s down
    TOutcome RBidirectional;    // 6 max s
    TOutcome R;           // max of Ps + U, R up, R down
    TOutcome PsMax;       // 3 max(s up + s down)
    TOutcome PsMean;      // mean of 3 (s up + s down)
    TOutcome PsU;         // max(|B| + 3 (s up + s down))
};
TRepeatability Powtarzalnosc(const TStatistics& s);

// Largest half range of the signed forward deviations of the main axis at a
// target over the runs; targets with fewer than two values are skipped.
TOutcome PowtarzalnoscCykl(const TCykl& cykl);

} // namespace zyl
