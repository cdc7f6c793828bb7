#pragma once
// Fitting B-spline curve pieces to points, beside the chord-length
// parameters of foundation/math/CurveInterpolation.h and its solvers:
// global interpolation into a segment, least-squares approximation with fixed
// end points, and the weighted correction of control points along given
// directions that the legacy curve offset uses. All follow The NURBS Book
// (Piegl and Tiller, 2nd ed.), chapter 9.
//
// Failure contract: a system the LU decomposition finds singular, or a
// solution that is not finite, makes the routine answer false and leaves
// every output as it was; so do sizes that cannot form the system.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/IdxItem.h"
#include "geometry/curves/PRef.h"

template <class T>
class BaseSegment;

// Global interpolation (A9.1): the segment passes through the n points Q at
// the parameters uk (n values open, n + 1 closed, from CalcParamUkEq95). Its
// knots become the averaged ones of BKnot::AllocKnotEq98 for the degree
// min(degree, n - 1) (which raises a requested degree 1 to the default
// degree of the count; the system is then built for the knots' degree), and
// its control points the solution, n of them, plus the first p repeated at
// the end when closed (the last p basis columns wrap onto the first p). The
// segment's own point references are replaced by positions without points.
// False, segment unchanged, for fewer than two points, too few parameters, a
// singular system or a result that is not finite. The collocation system
// is banded (closed: banded around the circle) and solved by BandedLU in
// O(n p^2).
template <class T>
bool InterpolateBSpline(BaseSegment<T>& seg, const VectorArray<Vec3<T>, T>& q, const DynamicArray<T>& uk,
                        int degree, bool closed);

// Least-squares approximation (A9.7) of the m + 1 points Q by n + 1 control
// points of degree min(p, n), the first and last exactly Q[0] and Q[m]: uk =
// the chord-length parameters (the padded variant with extra = p), U =
// BKnot::AllocKnotEq969(uk, n, p), and the interior control points solve the
// normal equations (N'^T N') X = N'^T R. R is a control-point reference kind
// (PntP or PntPw); cps becomes the n + 1 references (weight 1, no point).
// False, nothing written, unless 1 <= n <= m and p >= 1, or when the system
// is singular or the result not finite. The normal matrix has bandwidth p
// and goes to BandedLU: O(m p^2 + n p^2).
template <class T, class R>
bool GlobalCurveAprox(const VectorArray<Vec3<T>, T>& q, int p, int n, BKnot<T>& U, ObjectArray<R>& cps,
                      DynamicArray<T>& uk);

// Moves the control points Pw along the directions v (one per item) so that
// the curve moves by a[k] at item k's parameter measured along v[k]: with R
// the rational basis, M[l][m] = cos(v[m], v[l]) R_l,m over the items, the
// columns of a periodic curve (as many items as distinct control points,
// count - p) wrapped; M x = a; P_l = Pw_l / w_l + x_l v_l, weight kept. out
// gets Pw's count of references (no points, state -1), the periodic repeats
// copying the first p. Items: one per distinct control point (count or count
// - p of them), with v and a of the same length. False, out unchanged, for
// sizes that do not fit, a singular system or a result that is not finite.
template <class T>
bool GlobalCurveAproxVn(const VectorArray<Vec3<T>, T>& v, const DynamicArray<IdxItem<T>>& items,
                        const BKnot<T>& U, const DynamicArray<T>& a, const ObjectArray<PntPw<T>>& pw,
                        ObjectArray<PntPw<T>>& out);
