#include "geometry/curves/ArcBezier.h"

#include <cmath>
#include <cstdlib>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"

namespace {
// More steps than any arc drawn in a model needs; a larger count comes from a
// wild angle and would only exhaust memory.
constexpr double kMaxSteps = 1 << 24;
}  // namespace

template <class T>
ArcBezier<T>::ArcBezier(const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c) : P0(a), P3(c) {
  const Vec3<T> d1 = (b - a).Unit();
  const Vec3<T> d2 = (b - c).Unit();
  // AngleCos answers -1 for a zero leg, so that case is straight as well.
  const T theta = std::acos(Vec3<T>::AngleCos(d1, d2));
  const T phi = (static_cast<T>(3.141592653589793) - theta) * T(0.5);
  const T s = std::sin(phi);
  const T tn = std::tan(phi);
  if (!(s > T(0)) || !(tn > T(0)) || !std::isfinite(s / tn)) {
    P1 = a + (c - a) * (T(1) / T(3));
    P2 = a + (c - a) * (T(2) / T(3));
    return;
  }
  const T r = (b - a).Len() / tn;
  const T h = (T(1) - std::cos(phi)) * static_cast<T>(1.3333333333333333) / s * r;
  P1 = a + d1 * h;
  P2 = c + d2 * h;
}

template <class T>
ArcAnglePnt<T>::ArcAnglePnt(T angle, T radius, int n) {
  if (n < 1) n = 1;
  const T quarters = static_cast<T>(n) * angle / static_cast<T>(1.5707963267948966);
  if (!std::isfinite(quarters) || !std::isfinite(radius) || std::fabs(quarters) > T(kMaxSteps)) return;
  long long m = std::llabs(static_cast<long long>(quarters));
  if (m < n) m = n;
  const int cnt = static_cast<int>(m) + 1;
  this->ReAlloc(cnt);
  for (int j = 0; j < cnt; ++j) {
    const T a = static_cast<T>(j) * angle / static_cast<T>(m);
    this->items[j] = Vec3<T>(radius * std::cos(a), radius * std::sin(a), T(0));
  }
}

template class ArcBezier<double>;
template class ArcBezier<float>;
template class ArcAnglePnt<double>;
template class ArcAnglePnt<float>;

template <class T>
void BaseSegment<T>::AllocArcBezier(const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>& p2) {
  const ArcBezier<T> arc(p0, p1, p2);
  AllocP(4);
  if (Count() != 4) return;  // a kind with no room for four control points
  PM(0).AllocCp(arc.P0);
  PM(1).AllocCp(arc.P1);
  PM(2).AllocCp(arc.P2);
  PM(3).AllocCp(arc.P3);
  AllocDefKnot(false);
  RefreshBox();
}

template void BaseSegment<double>::AllocArcBezier(const Vec3<double>&, const Vec3<double>&, const Vec3<double>&);
template void BaseSegment<float>::AllocArcBezier(const Vec3<float>&, const Vec3<float>&, const Vec3<float>&);
