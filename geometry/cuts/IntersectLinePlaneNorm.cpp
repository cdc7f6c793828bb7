/*
 * Solves n . (a + s d - q) = 0 for s and steps that far along the line.
 */
#include "geometry/cuts/IntersectLinePlaneNorm.h"

#include <limits>

template <class T>
T intersectLinePlaneNorm(Vec3<T>& out, const Vec3<T>& a, const Vec3<T>& d, const Vec3<T>& q,
                         const Vec3<T>& n) {
  const T nd = n.Dot(d);
  if (nd == T(0)) return std::numeric_limits<T>::lowest();
  // With a = (0, 0, 5), d = (0, 0, -2), q = 0 and n = (0, 0, 3) this is -15 / -6 = 2.5.
  const T s = n.Dot(q - a) / nd;
  out = a + d * s;
  return s;
}

template float intersectLinePlaneNorm<float>(Vec3<float>&, const Vec3<float>&, const Vec3<float>&,
                                             const Vec3<float>&, const Vec3<float>&);
template double intersectLinePlaneNorm<double>(Vec3<double>&, const Vec3<double>&, const Vec3<double>&,
                                               const Vec3<double>&, const Vec3<double>&);
