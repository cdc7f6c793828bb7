/*
 * Projects a point onto a segment's line, clamps to the ends and returns the distance.
 */
#include "geometry/mesh/DistPntEdg.h"

template <class T>
T DistPntEdg(const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& b) {
  const Vec3<T> d = b - a;
  const T l2 = d.Dot(d);
  // Without the test a zero l2 would give 0 / 0, a NaN that passes neither end check below.
  const T t = l2 > T(0) ? (p - a).Dot(d) / l2 : T(1);
  if (t <= T(0)) return (p - a).Len();
  if (t >= T(1)) return (p - b).Len();
  return (p - (a + d * t)).Len();
}

template double DistPntEdg<double>(const Vec3<double>&, const Vec3<double>&, const Vec3<double>&);
template float DistPntEdg<float>(const Vec3<float>&, const Vec3<float>&, const Vec3<float>&);
