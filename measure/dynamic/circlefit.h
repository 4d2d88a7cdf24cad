#pragma once
// Least-squares circle through a list of points: Taubin's algebraic fit in
// the formulation with centred moments, a cubic characteristic polynomial and
// Newton's method from 0 for its root.
//
// The fit checks what the formulas cannot survive: fewer than three points,
// a zero determinant (all points equal or on one straight line) and results
// that are not finite. A failed fit leaves FX, FY and FR at 0 and says why.

#include "measure/dynamic/dpdata.h"

#include <span>

namespace zyl {

enum class TCircleFitFailure {
    None,
    TooFewPoints, // fewer than three points
    Degenerate,   // all points equal or collinear
    NotFinite,    // a coordinate or a result is not a finite number
};

class TCircleFitter {
public:
    TCircleFitter() { clear(); }

    // Every field 0, iter_max 99.
    void clear();

    // Fits the points; true when FX, FY and FR hold the circle. Can be called
    // again on the same object: it starts from clear.
    bool circleFittingTaubin(std::span<const TDoublePoint> PointList);
    TCircleFitFailure failure() const { return m_failure; }

    // The steps, in the order circleFittingTaubin runs them.
    void evaluateMean(std::span<const TDoublePoint> PointList);
    void evaluateMoments(std::span<const TDoublePoint> PointList);
    void evaluateCoefficientsOfCharPolynominal();
    void iterToFit();
    void evaluateParametersOfCircle();

    // Working state, named as in the published formulation.
    double x_centr, y_centr;
    double Mxx, Myy, Mxy, Mxz, Myz, Mzz;
    double Mz;
    double A0, A1, A2, A3;
    double A22, A33;
    double cov_xy, var_z;
    double x_new, y_new, x_old, y_old;
    double Xi, Yi, Zi;
    double DET;
    double Center_X, Center_Y;
    int i, iter;
    int iter_max;
    int points;
    double FX, FY, FR;

private:
    TCircleFitFailure m_failure = TCircleFitFailure::None;
};

} // namespace zyl
