#pragma once
// The straightness runs: turning an accepted reading into a profile point,
// clearing, re-measuring a 3D point, the true values of angular and
// pitch/yaw profiles, the extent of the visible part of an evaluated run and
// the mean profile of the runs.
//
// A run keeps its points in TC::Punkt: Dystans is the position along the
// axis in mm, Xa the main value (profile height in mm; pitch/yaw: the angle
// in arcseconds), Xr the horizontal deviation of a 3D run in mm (0 for the
// other methods). Points stay in the order they were captured or read.
//
// No routine here touches a list outside its range: an index that does not
// exist makes the routine return false and change nothing.
//
// Main thread only.

#include "core/datamodel.h"
#include "core/enums.h"
#include "core/geometry_types.h"

#include <QtCore/QList>

namespace zyl {

// The optics coefficient of a fresh installation.
inline constexpr double kDefaultOpticsCoefficient = 30.0;
// Displacement of the linear correction, mm per mm of step and per point.
inline constexpr double kStraightnessLinearTerm = 2.28128e-6;

// The three lists of runs of the straightness page (the main window's).
struct TStraightnessStores {
    TCykl& Cykl;                     // runs as measured
    TCykl& Prostoliniowosc;          // evaluated, drawn against the position
    TCykl& ProstoliniowoscNrPunktu;  // evaluated, drawn against the point number
};

// What the point routine needs to know about the measurement running.
struct TStraightnessPointContext {
    TProstoliniowosc_Metoda metoda = _prost_katowa;
    TStraightnessDistanceCoordinate wspolrzedne;  // StraightnessDistanceCoordinate
    bool withInterferometer = true;               // measurement3DWithInterferometer
    bool beamInterrupted = false;                 // Flaga_Przerwanej_Wiazki_Prost_3D
};

// numer_cyklu >= 0: empties that run in Cykl and in Prostoliniowosc (false,
// nothing changed, when either list lacks it). Negative: empties both lists
// and gives each `liczbaCykli` new empty runs (none for a count below 1).
// ProstoliniowoscNrPunktu is not touched.
bool PomiarProstoliniowoscKasuj(TStraightnessStores& stores, int numer_cyklu, int liczbaCykli);

// Appends the point numer_punktu to run numer_cyklu and fills it from the
// reading: wartosc_real is the capture step's value (angular and pitch/yaw:
// arcseconds; Wollaston: mm; 3D: the position in mm), the other two the 3D
// head's horizontal and vertical deviation in mm. numer_punktu must be the
// run's point count before the call; otherwise, or for a run that does not
// exist, it returns false and appends nothing. The page then puts the two
// end-point arrows on point 0 and on the new point.
bool PomiarProstoliniowoscDodajPunkt(TCykl& Cykl, const TStraightnessPointContext& ctx, int numer_cyklu,
                                     int numer_punktu, double wartosc_real, double wartosc_pozioma_real,
                                     double wartosc_pionowa_real);

// Re-measures an existing point of a 3D run from the page's displays
// (position in mm, deviations in µm). False, nothing changed, for another
// method or an index that does not exist.
bool PomiarProstoliniowoscDomierzPunkt3D(TCykl& Cykl, TProstoliniowosc_Metoda metoda, int numer_cyklu,
                                         int numer_punktu, double wartosc_real, double wartosc_pozioma_real,
                                         double wartosc_pionowa_real);

// Some run holds a point.
bool Is_PomiarProstoliniowosc_OK(const TCykl& Cykl);

// ---------------------------------------------------------------- true values

struct TTrueValueOptions {
    TProstoliniowosc_Metoda metoda = _prost_katowa;
    int typKorekty = 0;  // ProstoliniowoscTypKorekty: 0 auto, 1 QV1, 2 VX2 left, 3 VX2 right
    int znakKorekty = 1;         // ProstoliniowoscZnakKorekrty
    // The coefficient of the measurement (wspOptykiQV1ZPomiaru) and the one
    // configured, used when the first is not above 0.
    double wspOptyki = kDefaultOpticsCoefficient;
    double configuredWspOptyki = kDefaultOpticsCoefficient;
    // The base length of the angular optics (Dlugosc_Podstawka) and the one
    // configured, used when the first is not above 0.
    double dlugoscPodstawki = 100.0;
    double configuredDlugoscPodstawki = 100.0;
};

// The first value that is finite and above 0, else 0.
double EffectiveOpticsCoefficient(const TTrueValueOptions& o);
double EffectiveBaseLength(const TTrueValueOptions& o);

// Writes the true values of the angular or pitch/yaw profile `zrodlo` into
// `cel`: back to optical displacements, the linear correction of the
// correction type, integrated again (angular) or back to an angle
// (pitch/yaw). Dystans and Xr of `cel` are those of `zrodlo`. The step is the
// distance of the first two points; a single point, or two at one position,
// use the base length.
//
// Returns false and leaves `cel` as it was (callers fill it with a copy of
// `zrodlo` first) for a QV1 run (correction type 1, also the electronic
// level's), whose profile is taken as measured, when the method is neither
// angular nor pitch/yaw, or when no coefficient or base length above 0 is at
// hand: the profile never turns into NaN.
//
// Every page that shows a stored angular or pitch/yaw run (straightness,
// analysis, flatness and squareness lines, the compensation table) goes
// through here with the run's own correction type, so one file reads as
// one profile wherever it is opened.
//
// The conversion belongs to the whole profile: where it applies, the
// straightness page's end points (PunktX0..PunktY1) go back to the first and
// the last point, and a line of a flatness map is fitted end to end.
bool WyliczPrawdziweWartosciProstoliniowosci(const TPunkt& zrodlo, TPunkt& cel, const TTrueValueOptions& o);

// Whether WyliczPrawdziweWartosciProstoliniowosci converts a profile with
// these options (its first checks, without the profile).
bool TrueValuesApply(const TTrueValueOptions& o);

// ---------------------------------------------------------------- extent

inline constexpr double kExtentMarker = 1e12;

struct TStraightnessExtent {
    double Ds_X = 0.0;  // horizontal range (Xr)
    double Ds_Y = 0.0;  // vertical range (Xa)
    double max_A = -kExtentMarker;
    double max_R = -kExtentMarker;
    double min_A = kExtentMarker;
    double min_R = kExtentMarker;
    // How many points each range covered: 0 says the markers above stand
    // for no point, whatever the values of the points would have been.
    int verticalPoints = 0;    // Xa
    int horizontalPoints = 0;  // Xr
};

// Extent of run numer_cyklu of the evaluated runs over the vertical points
// start..end (Xa) and the horizontal points start..end (Xr), both inclusive;
// a start below 0 counts from 0, an end beyond the last point stops there,
// an end below the start covers nothing. A range without a value (and a run
// that does not exist) gives a zero range, the ±1e12 markers and a count of
// 0 points.
TStraightnessExtent DsMax(const TCykl& Prostoliniowosc, int numer_cyklu, int numer_punktu_pionowy_start,
                          int numer_punktu_pionowy_end, int numer_punktu_poziomy_start,
                          int numer_punktu_poziomy_end);

// ---------------------------------------------------------------- mean profile

// The mean profile of the runs over the points every run has: point i takes
// Dystans of the first run and the means of Xa and Xr over all runs. Empty
// without runs. Never throws.
void ObliczProstoliniowoscSrednia(const TCykl& runs, TPunkt& srednia);

// The runs that hold a profile (two points or more), by index in order.
// After a run the page prepares the next one empty: until it is measured it
// is no run of the test, neither a table of its own nor a part of the mean;
// a run stopped at its first point has no profile either (the mean would
// shrink to that one point). Documents, charts and compensation tables all
// count runs by this one rule.
inline constexpr int kStraightnessRunMinPoints = 2;
QList<int> StraightnessMeasuredRuns(const TCykl& runs);

// The mean profile of the runs `which` (indexes into `runs`), as above.
void ObliczProstoliniowoscSrednia(const TCykl& runs, const QList<int>& which, TPunkt& srednia);

} // namespace zyl
