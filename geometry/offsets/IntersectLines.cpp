/*
 * Compiles the chord crossing once each for double and float by handing the chords' ends to the
 * inline body, so ordinary callers link to these copies while a hot loop can inline the same
 * arithmetic.
 */
#include "geometry/offsets/IntersectLines.h"

#include <cmath>
#include <limits>

#include "foundation/math/BRay.h"
#include "geometry/offsets/IntersectLinesImpl.h"

template <class T>
bool IntersectLines(T& t1, T& t2, const Vec3<T>& a0, const Vec3<T>& a1, const Vec3<T>& b0,
                    const Vec3<T>& b1, T tol, e_PAxis axis) {
  return intersectlines::IntersectLinesInline(t1, t2, a0, a1, b0, b1, tol, axis);
}

template bool IntersectLines(double&, double&, const Vec3<double>&, const Vec3<double>&,
                             const Vec3<double>&, const Vec3<double>&, double, e_PAxis);
template bool IntersectLines(float&, float&, const Vec3<float>&, const Vec3<float>&,
                             const Vec3<float>&, const Vec3<float>&, float, e_PAxis);
