/*
 * Solves for the parameter s along the first line in the two coordinates a principal view shows,
 * then carries the whole 3-D point along that line. The two-point form turns its end points into
 * directions and hands over to the direction form, which does all the checking and writes the
 * result last.
 */
#include "geometry/mesh/IntersectStraightLinesAxis.h"

#include "foundation/math/PAxis.h"

template <class T>
bool intersectStraightLinesNormAxis(Vec3<T>& out, const Vec3<T>& p1, const Vec3<T>& d1, const Vec3<T>& p2,
                                    const Vec3<T>& d2, int axis) {
  if (!IsPrincipalAxis(axis)) return false;
  const int i = xpaxis[axis];
  const int j = ypaxis[axis];
  const Vec3<T> ab = p2 - p1;
  // s solves p1 + s d1 = p2 + r d2 in the view plane (Cramer's rule).
  const T den = d1[i] * d2[j] - d1[j] * d2[i];
  const T parallel = static_cast<T>(9.999999747378752e-6);
  // A NaN determinant fails both comparisons and passes on to the finiteness test below, which
  // refuses it.
  if (den >= -parallel && den <= parallel) return false;
  // For p1 (0,0,0), d1 (2,0,2), p2 (1,-1,5), d2 (0,2,0) in view 2, den is 4 and s is 2 / 4 = 0.5,
  // giving (1,0,1).
  const T s = (ab[i] * d2[j] - ab[j] * d2[i]) / den;
  const Vec3<T> p = p1 + d1 * s;
  // A point or direction that is not a number crosses nowhere.
  if (!p.IsFinite()) return false;
  out = p;
  return true;
}

template <class T>
bool intersectStraightLinesAxis(Vec3<T>& out, const Vec3<T>& a0, const Vec3<T>& a1, const Vec3<T>& b0,
                                const Vec3<T>& b1, int axis) {
  return intersectStraightLinesNormAxis(out, a0, a1 - a0, b0, b1 - b0, axis);
}

template bool intersectStraightLinesAxis<double>(Vec3<double>&, const Vec3<double>&, const Vec3<double>&,
                                                 const Vec3<double>&, const Vec3<double>&, int);
template bool intersectStraightLinesAxis<float>(Vec3<float>&, const Vec3<float>&, const Vec3<float>&,
                                                const Vec3<float>&, const Vec3<float>&, int);
template bool intersectStraightLinesNormAxis<double>(Vec3<double>&, const Vec3<double>&, const Vec3<double>&,
                                                     const Vec3<double>&, const Vec3<double>&, int);
template bool intersectStraightLinesNormAxis<float>(Vec3<float>&, const Vec3<float>&, const Vec3<float>&,
                                                    const Vec3<float>&, const Vec3<float>&, int);
