#pragma once
// The two small pieces of arithmetic the snap refinements share with the
// snap engine and the work-plane axis snap: rounding to a grid or ruler step,
// and the crossing of two lines seen along a principal axis.

#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"

template <class T>
class BaseSegment;
template <class T>
class GeomPick;
class GObj;

// v to the nearest multiple of step, halves away from zero: with h = step/2,
// n = floor((v + h)/step) for v > 0, else ceil((v - h)/step), as a 32-bit
// count; m = n step, r = v - m; then m + step when r > h, m - step when
// r < -h, else m (the two corrections mend what the division rounds).
// False, v unchanged, when step is not a positive finite number or the
// count lies outside the 32-bit range (v not finite included).
bool RoundToSnapStep(double& v, double step);

// The component of n of largest magnitude (0, 1 or 2): 0 when |x| exceeds
// both others, else 1 when |y| > |z| and |y| >= |x|, else 2; the later
// component wins ties.
int DominantNormalAxis(const Vec3<double>& n);

// The geometry a snap pick names in obj: its curve segment, its surface
// edge, or the two ends of its polygon edge (corner e to corner e + 1,
// wrapping). Null or false when the pick names no such thing.
BaseSegment<double>* CurveSegOf(GObj& obj, const GeomPick<double>& pick);
BaseSegment<double>* SurfEdgOf(GObj& obj, const GeomPick<double>& pick);
bool PolEdgOf(GObj& obj, const GeomPick<double>& pick, Vec3<double>& a, Vec3<double>& b);
