/*
 * Fits a circle by reducing the points to moments about their centroid, building a cubic from them
 * and following Newton's method to its root, which gives centre and radius in closed form.
 * circleFittingTaubin runs the steps and checks between them. The steps pass everything on through
 * the object's fields, so each relies on the earlier ones having run on the same points.
 */
#include "measure/dynamic/circlefit.h"

#include <cmath>
#include <limits>

namespace zyl {

void TCircleFitter::clear()
{
    x_centr = y_centr = 0.0;
    Mxx = Myy = Mxy = Mxz = Myz = Mzz = 0.0;
    Mz = 0.0;
    A0 = A1 = A2 = A3 = 0.0;
    A22 = A33 = 0.0;
    cov_xy = var_z = 0.0;
    x_new = y_new = x_old = y_old = 0.0;
    Xi = Yi = Zi = 0.0;
    DET = 0.0;
    Center_X = Center_Y = 0.0;
    i = iter = 0;
    points = 0;
    FX = FY = FR = 0.0;
    // A limit set by a caller does not outlast circleFittingTaubin, which starts by coming here.
    iter_max = 99;
    m_failure = TCircleFitFailure::None;
}

void TCircleFitter::evaluateMean(std::span<const TDoublePoint> PointList)
{
    double sx = 0.0, sy = 0.0;
    for (const TDoublePoint& p : PointList) {
        sx += p.X;
        sy += p.Y;
    }
    const double n = static_cast<double>(PointList.size());
    x_centr = sx / n;
    y_centr = sy / n;
}

void TCircleFitter::evaluateMoments(std::span<const TDoublePoint> PointList)
{
    double sxx = 0.0, syy = 0.0, sxy = 0.0, sxz = 0.0, syz = 0.0, szz = 0.0;
    for (const TDoublePoint& p : PointList) {
        // Centring first keeps the fourth powers in zi * zi small for a circle far from the
        // origin, where rounding would swamp the differences taken later.
        const double xi = p.X - x_centr;
        const double yi = p.Y - y_centr;
        const double zi = xi * xi + yi * yi;
        sxy += xi * yi;
        sxx += xi * xi;
        syy += yi * yi;
        sxz += xi * zi;
        syz += yi * zi;
        szz += zi * zi;
    }
    if (!PointList.empty()) {
        const TDoublePoint& last = PointList.back();
        Xi = last.X - x_centr;
        Yi = last.Y - y_centr;
        Zi = Xi * Xi + Yi * Yi;
    }
    const double n = static_cast<double>(PointList.size());
    Mxx = sxx / n;
    Myy = syy / n;
    Mxy = sxy / n;
    Mxz = sxz / n;
    Myz = syz / n;
    Mzz = szz / n;
}

void TCircleFitter::evaluateCoefficientsOfCharPolynominal()
{
    Mz = Mxx + Myy;
    cov_xy = Mxx * Myy - Mxy * Mxy;
    var_z = Mzz - Mz * Mz;
    A3 = 4.0 * Mz;
    A2 = -3.0 * Mz * Mz - Mzz;
    A1 = var_z * Mz + 4.0 * cov_xy * Mz - Mxz * Mxz - Myz * Myz;
    A0 = Mxz * (Mxz * Myy - Myz * Mxy) + Myz * (Myz * Mxx - Mxz * Mxy) - var_z * cov_xy;
    A22 = 2.0 * A2;
    A33 = 3.0 * A3;
    x_old = 0.0;
    y_old = A0;
}

void TCircleFitter::iterToFit()
{
    for (iter = 0; iter <= iter_max; ++iter) {
        // The divisor is the cubic's slope, hence the 2 in A22 and the 3 in A33. A step that is
        // not finite or brings the value no nearer 0 is discarded, so x_old keeps the last good
        // one.
        x_new = x_old - y_old / (A1 + x_old * (A22 + A33 * x_old));
        if (x_new == x_old)
            break;
        y_new = A0 + x_new * (A1 + x_new * (A2 + x_new * A3));
        if (!std::isfinite(x_new) || !std::isfinite(y_new) || !std::isfinite(y_old) ||
            std::abs(y_new) >= std::abs(y_old))
            break;
        x_old = x_new;
        y_old = y_new;
    }
}

void TCircleFitter::evaluateParametersOfCircle()
{
    const double x = x_old;
    DET = x * x - x * Mz + cov_xy;
    Center_X = (Mxz * (Myy - x) - Myz * Mxy) / DET / 2.0;
    Center_Y = (Myz * (Mxx - x) - Mxz * Mxy) / DET / 2.0;
    // Back from the centroid to the caller's coordinates. Points (6,5), (4,5), (5,6), (5,4) have
    // Mz 1, root 0 and DET 0.25: the offset is 0 and the circle is (5,5) with radius 1.
    FX = Center_X + x_centr;
    FY = Center_Y + y_centr;
    FR = std::sqrt(Mz + Center_X * Center_X + Center_Y * Center_Y);
}

bool TCircleFitter::circleFittingTaubin(std::span<const TDoublePoint> PointList)
{
    clear();
    points = static_cast<int>(std::min<std::size_t>(PointList.size(), std::numeric_limits<int>::max()));
    const auto fail = [this](TCircleFitFailure why) {
        FX = FY = FR = 0.0;
        m_failure = why;
        return false;
    };
    if (PointList.size() < 3)
        return fail(TCircleFitFailure::TooFewPoints);
    evaluateMean(PointList);
    // One NaN or infinite coordinate spoils its sum, so testing the mean covers the whole list.
    if (!std::isfinite(x_centr) || !std::isfinite(y_centr))
        return fail(TCircleFitFailure::NotFinite);
    evaluateMoments(PointList);
    evaluateCoefficientsOfCharPolynominal();
    // Equal points: no spread at all. Collinear points: the determinant at
    // the root is zero up to rounding (it scales with the fourth power of the
    // spread).
    if (!(Mz > 0.0))
        return fail(TCircleFitFailure::Degenerate);
    iterToFit();
    const double x = x_old;
    // The same formula as DET, by which evaluateParametersOfCircle divides; the two must change
    // together. For (0,0), (1,0), (2,0) both cov_xy and the root are 0, so this is 0 and the fit
    // is Degenerate.
    const double det = x * x - x * Mz + cov_xy;
    if (!std::isfinite(det))
        return fail(TCircleFitFailure::NotFinite);
    if (std::abs(det) <= 1e-12 * Mz * Mz)
        return fail(TCircleFitFailure::Degenerate);
    evaluateParametersOfCircle();
    if (!std::isfinite(FX) || !std::isfinite(FY) || !std::isfinite(FR))
        return fail(TCircleFitFailure::NotFinite);
    return true;
}

} // namespace zyl
