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
