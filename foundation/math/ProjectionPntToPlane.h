#pragma once
// Perpendicular projection of a point onto a plane given by a point and a
// normal.

#include "foundation/math/ProjPntToLineNorm.h"
#include "foundation/math/Vec.h"

// t = ((p - a) . n) / (n . n), 0 when n . n is 0; out = p - t n, the foot of p
// on the plane through a with normal n (out = p for a zero normal). Returns t,
// the signed distance of p from the plane for a unit n. out may alias p.
template <class T>
inline T ProjectionPntToPlane(Vec3<T>& out, const Vec3<T>& p, const Vec3<T>& a,
                              const Vec3<T>& n) {
  const T t = ProjPntToLineNorm<T, Vec3<T>>(p, a, n);
  out = p - n * t;
  return t;
}
