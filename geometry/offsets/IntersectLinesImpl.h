#pragma once
// The body of IntersectLines, for the crossing pass of the cut lists, which
// calls it once a pair of an outline's neighbours: inlined there, the pair's
// ends stay in registers instead of going through a call. Include only from
// .cpp files.

#include <cmath>
#include <limits>

#include "foundation/math/BRay.h"
#include "geometry/offsets/IntersectLines.h"

namespace intersectlines {

template <class T>
inline void SnapEnds(T& t, T len, T tol) {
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

// The same from the chords' starts and directions da = a1 - a0 and
// db = b1 - b0, for a caller that has them.
template <class T>
[[gnu::always_inline]] inline bool IntersectChords(T& t1, T& t2, const Vec3<T>& a0, const Vec3<T>& da,
                                                   const Vec3<T>& b0, const Vec3<T>& db, T tol, e_PAxis axis) {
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

template <class T>
[[gnu::always_inline]] inline bool IntersectLinesInline(T& t1, T& t2, const Vec3<T>& a0, const Vec3<T>& a1, const Vec3<T>& b0,
                    const Vec3<T>& b1, T tol, e_PAxis axis) {
  return IntersectChords(t1, t2, a0, a1 - a0, b0, b1 - b0, tol, axis);
}

}  // namespace intersectlines
