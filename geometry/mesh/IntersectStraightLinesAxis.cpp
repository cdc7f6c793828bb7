#include "geometry/mesh/IntersectStraightLinesAxis.h"

#include "foundation/math/PAxis.h"

template <class T>
bool intersectStraightLinesAxis(Vec3<T>& out, const Vec3<T>& a0, const Vec3<T>& a1, const Vec3<T>& b0,
                                const Vec3<T>& b1, int axis) {
  if (!IsPrincipalAxis(axis)) return false;
  const int i = xpaxis[axis];
  const int j = ypaxis[axis];
  const Vec3<T> da = a1 - a0;
  const Vec3<T> db = b1 - b0;
  const Vec3<T> ab = b0 - a0;
  // s solves a0 + s da = b0 + r db in the view plane (Cramer's rule).
  const T den = da[i] * db[j] - da[j] * db[i];
  const T parallel = static_cast<T>(9.999999747378752e-6);
  if (den >= -parallel && den <= parallel) return false;
  const T s = (ab[i] * db[j] - ab[j] * db[i]) / den;
  out = a0 + da * s;
  return true;
}

template bool intersectStraightLinesAxis<double>(Vec3<double>&, const Vec3<double>&, const Vec3<double>&,
                                                 const Vec3<double>&, const Vec3<double>&, int);
template bool intersectStraightLinesAxis<float>(Vec3<float>&, const Vec3<float>&, const Vec3<float>&,
                                                const Vec3<float>&, const Vec3<float>&, int);
