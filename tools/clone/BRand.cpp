#include "tools/clone/BRand.h"

#include <cmath>
#include <numbers>

#include "foundation/math/Rand.h"
#include "geometry/mesh/Points.h"

template <class T>
T BRand<T>::Unit() {
  return static_cast<T>(RandInt::Next()) / static_cast<T>(RandInt::kMax);
}

template <class T>
bool BRand<T>::RandCirclePnt(Vec3<T>& out, T radius) {
  if (!std::isfinite(radius)) return false;
  // r / 2^31 stays below 1: the angle never reaches a full turn twice and
  // the radius never overshoots the rim.
  constexpr T kTwo31 = static_cast<T>(2147483648.0);
  const T a = -2 * std::numbers::pi_v<T> * static_cast<T>(RandInt::Next()) / kTwo31;
  const T t = static_cast<T>(RandInt::Next()) / kTwo31;
  // sqrt of a uniform share of the area: uniform over the disc, not
  // crowded at the centre.
  const T rho = std::sqrt(radius * radius * t);
  out = Vec3<T>(rho * std::cos(a), rho * std::sin(a), 0);
  return true;
}

template <class T>
int BRand<T>::TriIndexAt(const DynamicArray<T>& cumulative, T v) {
  return cumulative.FindBinTreeFloatHigh_legacy(static_cast<double>(v));
}

template <class T>
int BRand<T>::RandTriIndex(const DynamicArray<T>& cumulative) {
  if (cumulative.count == 0) return -1;
  return TriIndexAt(cumulative, Unit() * cumulative.items[cumulative.count - 1]);
}

template <class T>
bool BRand<T>::RandTrianglePnt(Vec3<T>& out, const Points<T>& points, const Vec3<int>& triangle) {
  const int n = points.pnt.count;
  for (int i : {triangle.x, triangle.y, triangle.z}) {
    if (i < 0 || i >= n) return false;
  }
  // Rejecting the half square beyond the diagonal keeps (u, v) uniform
  // over the triangle; half the draws pass, so the loop ends quickly.
  T u, v;
  do {
    u = Unit();
    v = Unit();
  } while (u + v > 1);
  const Vec3<T>& p0 = points.pnt.items[triangle.x].pos;
  const Vec3<T>& p1 = points.pnt.items[triangle.y].pos;
  const Vec3<T>& p2 = points.pnt.items[triangle.z].pos;
  out = p0 * u + p1 * v + p2 * (1 - u - v);
  return true;
}

template class BRand<double>;
