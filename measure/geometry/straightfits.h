#pragma once
// Slope removal of a straightness profile: end-point lines and the
// least-squares line.
//
// A profile is a TPunkt whose points carry the position along the axis in
// Dystans, the vertical value in Xa and the horizontal value in Xr (0 where
// the method has none). Each fit treats Xa and Xr independently against
// Dystans, writes the residuals into `cel` (same points, Dystans copied, Xa/Xr
// replaced by the deviation from the fitted line) and returns the two slopes
// as angles in arcseconds, as if ordinate and position were in the same unit.
//
// Every routine first sets both angles to 0. It returns true when a line was
// fitted. When none can be (fewer than two points, the two end points or all
// points at one position, a chosen end point that does not exist), it returns
// false with both angles 0 and `cel`:
//   - empty when the profile is empty or a chosen end point does not exist,
//     and for a one-point ramp (ProstoliniowoscMPK_3);
//   - otherwise an unchanged copy of the profile, so that callers walking the
//     profile and `cel` side by side still find every point.
// Positions count as the same under the tolerant comparison of
// TUtils::CompareDoubleValues. `zrodlo` is never changed, even when it is the
// same list as `cel`.

#include "core/datamodel.h"

namespace zyl {

// Line through the first and the last point. Vertical angle arcsin(slope)
// (0 when |slope| > 1), horizontal angle arctan(slope).
bool ProstoliniowoscMPK(const TPunkt& zrodlo, TPunkt& cel, double& nachylenie_pionowa,
                        double& nachylenie_pozioma);

// Line through points punkt0 and punkt1 (negative punkt0: the first point,
// negative punkt1: the last). Points outside the pair are measured from the
// same line. The vertical angle folds slopes beyond ±1 by whole half turns
// (see VerticalAngleWrapped); horizontal angle arctan(slope).
bool ProstoliniowoscMPK_2(const TPunkt& zrodlo, TPunkt& cel, int punkt0, int punkt1,
                          double& nachylenie_pionowa, double& nachylenie_pozioma);

// End-point residuals through the first and last point, each then raised by
// a ramp from punkt_poczatek at the first point to punkt_koniec at the last,
// advancing by point index. Angles as ProstoliniowoscMPK_2.
bool ProstoliniowoscMPK_3(const TPunkt& zrodlo, TPunkt& cel, double punkt_poczatek, double punkt_koniec,
                          double& nachylenie_pionowa, double& nachylenie_pozioma);

// Least-squares line of each ordinate. Both angles arctan(slope).
bool ProstoliniowoscMNK(const TPunkt& zrodlo, TPunkt& cel, double& nachylenie_pionowa,
                        double& nachylenie_pozioma);

// The vertical angle of the end-point fits with wrap-around, in arcseconds:
// with q = ceil(|a|) div 2 (0 when |a| <= 1), arcsin(a - 2q) + q x 180° for
// a >= 0 and arcsin(a + 2q) - q x 180° for a < 0.
double VerticalAngleWrapped(double a);

} // namespace zyl
