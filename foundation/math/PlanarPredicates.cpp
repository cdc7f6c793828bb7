#include "foundation/math/PlanarPredicates.h"

#include <numbers>

template <class T>
bool CalcSurfNormFnc(Vec3<T>& n, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c, T tol) {
  const Vec3<T> u = (b - a).Unit();
  const Vec3<T> v = (c - a).Unit();
  const T g = u.Angle(v);
  if (tol >= g || g >= std::numbers::pi_v<T> - tol) return false;
  n = CrossRight(u, v).Unit();
  return n.Len() >= T(1e-5f);
}

template bool CalcSurfNormFnc<double>(Vec3<double>&, const Vec3<double>&, const Vec3<double>&,
                                      const Vec3<double>&, double);
template bool CalcSurfNormFnc<float>(Vec3<float>&, const Vec3<float>&, const Vec3<float>&,
                                     const Vec3<float>&, float);
