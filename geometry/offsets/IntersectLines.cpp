#include "geometry/offsets/IntersectLines.h"

#include <cmath>
#include <limits>

#include "foundation/math/BRay.h"

namespace {

template <class T>
void SnapEnds(T& t, T len, T tol) {
  const T m = tol / len;  // infinite for a zero chord: everything snaps
  if (t > -m && t < m) t = T(0);
  if (t > T(1) - m && t < T(1) + m) t = T(1);
}

// The crossing in the plane of components x and y, by Cramer's rule:
// a0 + t1 da = b0 + t2 db  <=>  t1 da - t2 db = b0 - a0. Inlined, so that
// the plan view's constant components need no look-up.
template <class T>
[[gnu::always_inline]] inline bool CrossInPlane(T& t1, T& t2, const Vec3<T>& a0, const Vec3<T>& da,
                                                const Vec3<T>& b0, const Vec3<T>& db, int x, int y) {
  const T det = da[x] * (-db[y]) - da[y] * (-db[x]);
  // Parallel (or degenerate) chords have no crossing; answering before the
  // division keeps infinities and NaN out of the caller's fractions.
  if (!(det != T(0)) || !std::isfinite(det)) return false;
  const T rx = b0[x] - a0[x], ry = b0[y] - a0[y];
  const T s1 = (rx * (-db[y]) - ry * (-db[x])) / det;
  const T s2 = (da[x] * ry - da[y] * rx) / det;
  if (!std::isfinite(s1) || !std::isfinite(s2)) return false;
  t1 = s1;
  t2 = s2;
  return true;
}

}  // namespace

template <class T>
bool IntersectLines(T& t1, T& t2, const Vec3<T>& a0, const Vec3<T>& a1, const Vec3<T>& b0,
                    const Vec3<T>& b1, T tol, e_PAxis axis) {
  const Vec3<T> da = a1 - a0;
  const Vec3<T> db = b1 - b0;
  if (axis == PAXIS_PZ || axis == PAXIS_NZ) {
    if (!CrossInPlane(t1, t2, a0, da, b0, db, xpaxis[PAXIS_PZ], ypaxis[PAXIS_PZ])) return false;
  } else if (IsPrincipalAxis(axis)) {
    if (!CrossInPlane(t1, t2, a0, da, b0, db, xpaxis[axis], ypaxis[axis])) return false;
  } else {
    const BRay<T> ra(a0, da), rb(b0, db);
    t1 = ra.ProjectRayToRay(rb);
    t2 = rb.ProjectRayToRay(ra);
    if (t1 == std::numeric_limits<T>::max() || t2 == std::numeric_limits<T>::max()) return false;
    const Vec3<T> pa = a0 + da * t1;
    const Vec3<T> pb = b0 + db * t2;
    if (!((pa - pb).Len() <= tol)) return false;
  }
  SnapEnds(t1, da.Len(), tol);
  SnapEnds(t2, db.Len(), tol);
  return t1 >= T(0) && t1 <= T(1) && t2 >= T(0) && t2 <= T(1);
}

template bool IntersectLines(double&, double&, const Vec3<double>&, const Vec3<double>&,
                             const Vec3<double>&, const Vec3<double>&, double, e_PAxis);
template bool IntersectLines(float&, float&, const Vec3<float>&, const Vec3<float>&,
                             const Vec3<float>&, const Vec3<float>&, float, e_PAxis);

template <class T>
bool CrossingSurelyBehindAhead(const Vec3<T>& d1, const Vec3<T>& d2, T t1, T t2, T scale) {
  if constexpr (sizeof(T) < sizeof(double)) return false;
  const T sine = std::abs(d2.x * d1.y - d1.x * d2.y);
  // Unit directions give a sine of at most about 1; an infinite one (from
  // directions that are not unit) would make the margin 0.
  if (!(sine > T(1e-6)) || !std::isfinite(sine)) return false;
  const T margin = T(64e6) * std::numeric_limits<T>::epsilon() * (scale + std::abs(t1) + std::abs(t2)) / sine;
  return t1 < -margin && t2 > margin;
}

template bool CrossingSurelyBehindAhead(const Vec3<double>&, const Vec3<double>&, double, double, double);
template bool CrossingSurelyBehindAhead(const Vec3<float>&, const Vec3<float>&, float, float, float);
