#pragma once
// Parallelism and squareness of two machine axes from one straightness
// profile along each: each profile is fitted by a straight line, and the
// slope of the second axis minus the slope of the first (in the plane the
// operator chose for each) is the result. Squareness subtracts the error of
// the reference square and adds 90 degrees.
//
// One routine serves the two profiles loaded in the parallelism and
// squareness frame and a pair reopened from a file, so the same lines give
// the same answer wherever they come from.
//
// Positions and deviations in mm, slopes and angles in arcseconds.
// Main thread only.

#include "core/datamodel.h"
#include "measure/straightness/straightstore.h"

#include <QtCore/QPointF>
#include <QtCore/QString>

#include <array>
#include <optional>
#include <vector>

namespace zyl {

// 1 arcsecond as a slope, in µm per m.
inline constexpr double kUmPerMPerArcsec = 4.84813;
// 90 degrees in arcseconds.
inline constexpr double kRightAngleArcsec = 324000.0;

enum class TSquarenessKind { Parallelism, Squareness };
enum class TSquarenessFit { EndPoints, LeastSquares };

// The mean profile of the runs: one point per point of run 0 with its
// Dystans and the mean Xa and Xr over the runs. An Xr of 1e12 or more (not
// measured) empties the sum of that point's Xr. A run shorter than run 0
// adds to the points it has; the points of a longer run beyond run 0's are
// left out. Empty without runs.
TPunkt ProstoliniowoscSredniaOdchylka(const TCykl& runs);

// The points of `profil` whose position lies in [od, do_] (either order).
TPunkt PointsInBand(const TPunkt& profil, double od, double do_);

struct TSquarenessOptions {
    TSquarenessKind kind = TSquarenessKind::Squareness;
    TSquarenessFit fit = TSquarenessFit::EndPoints;
    // The plane of each axis: true takes Xa and the vertical slope, false Xr
    // and the horizontal slope.
    bool firstVertical = true;
    bool secondVertical = true;
    // Error of the reference square in arcseconds (squareness only).
    double bladWzorca = 0.0;
    // Angular profiles are turned into true values first; without options
    // (Wollaston and 3D lines) the profiles are taken as they are.
    std::optional<TTrueValueOptions> trueValues;
};

struct TSquarenessAxisResult {
    bool hasPoints = false;
    bool fitted = false;      // a line could be fitted (two points at two positions)
    TPunkt residual;          // the profile less its fitted line
    double slopeVertical = 0.0;    // arcseconds
    double slopeHorizontal = 0.0;  // arcseconds
    // The slope of the chosen plane.
    double slope(bool vertical) const { return vertical ? slopeVertical : slopeHorizontal; }
};

struct TSquarenessResult {
    std::array<TSquarenessAxisResult, 2> axes;
    // Both axes hold a fitted line: the figures below exist.
    bool ok = false;
    double s1 = 0.0;  // slope of the first axis in its plane
    double s2 = 0.0;  // slope of the second axis in its plane
    // s2 - s1, less the reference square's error for squareness (arcseconds).
    double d = 0.0;
    double umPerM = 0.0;  // d in µm/m
    // Squareness: 90 degrees + d; parallelism: d (arcseconds).
    double angle = 0.0;
};

TSquarenessResult EvaluateSquareness(const TPunkt& first, const TPunkt& second, const TSquarenessOptions& o);

// Degrees, minutes and seconds of an angle in arcseconds, each truncated
// toward zero (a negative angle gives negative parts).
struct TDms {
    int D = 0;
    int M = 0;
    int S = 0;
};
TDms ArcsecToDms(double arcsec);

// The result text: squareness D° M' S" = u µm/m; parallelism d <sec> = u µm/m,
// numbers with two decimals and `sep`; "---" when the result does not exist.
QString SquarenessResultText(const TSquarenessResult& r, TSquarenessKind kind, const QString& sekundy, QChar sep);

// The sketch of the result on a plane of -100..100 by 0..100: the reference
// (two lines for parallelism, a right angle for squareness; a break between
// two points is a NaN point) and the measured line, whose tilt shows u in
// tens of µm/m, limited at ±200 µm/m.
struct TSquarenessSketch {
    std::vector<QPointF> reference;
    std::array<QPointF, 2> measured;
};
TSquarenessSketch SquarenessSketch(TSquarenessKind kind, double umPerM);

} // namespace zyl
