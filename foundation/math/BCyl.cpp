#include "foundation/math/BCyl.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

template <class T>
T Clamp01(T t) {
  return t < T(0) ? T(0) : (t > T(1) ? T(1) : t);
}

// Whether a squared distance is within the sum of two radii.
template <class T>
bool Within(T distSq, T r) {
  return r >= T(0) && distSq <= r * r;
}

// Squared distance of p to the box, per axis the part outside its slab.
template <class T>
T DistSqPntBox(const Vec3<T>& p, const Vec3<T>& m, const Vec3<T>& mx) {
  T s = T(0);
  for (int a = 0; a < 3; ++a) {
    const T v = p[a] < m[a] ? m[a] - p[a] : (p[a] > mx[a] ? p[a] - mx[a] : T(0));
    s += v * v;
  }
  return s;
}

}  // namespace

template <class T>
T BCyl<T>::DistSqPntSeg(const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& d) {
  const T dd = d.Dot(d);
  const T t = dd > T(0) ? Clamp01((p - a).Dot(d) / dd) : T(0);
  return (a + d * t - p).LenSq();
}

template <class T>
T BCyl<T>::DistSqSegSeg(const Vec3<T>& a1, const Vec3<T>& d1, const Vec3<T>& a2, const Vec3<T>& d2) {
  const Vec3<T> w = a1 - a2;
  const T a = d1.Dot(d1);
  const T e = d2.Dot(d2);
  const T f = d2.Dot(w);
  T s = T(0), t = T(0);
  if (a <= T(0) && e <= T(0)) return w.LenSq();
  if (a <= T(0)) {
    t = Clamp01(f / e);
  } else {
    const T c = d1.Dot(w);
    if (e <= T(0)) {
      s = Clamp01(-c / a);
    } else {
      const T b = d1.Dot(d2);
      const T denom = a * e - b * b;
      // Parallel segments (no single closest pair): start from s = 0 and
      // let the projections below find the overlap.
      s = denom > T(0) ? Clamp01((b * f - c * e) / denom) : T(0);
      t = (b * s + f) / e;
      if (t < T(0)) {
        t = T(0);
        s = Clamp01(-c / a);
      } else if (t > T(1)) {
        t = T(1);
        s = Clamp01((b - c) / a);
      }
    }
  }
  return (a1 + d1 * s - (a2 + d2 * t)).LenSq();
}

template <class T>
T BCyl<T>::DistSqSegBox(const Vec3<T>& a, const Vec3<T>& d, const Vec3<T>& m, const Vec3<T>& mx) {
  // Between two neighbouring parameters where a coordinate crosses a face
  // plane, every coordinate stays below, inside or above its slab, so the
  // squared distance is one quadratic there: its least value in the piece
  // is at the vertex of the parabola, or at an end.
  for (int k = 0; k < 3; ++k)
    if (std::isnan(a[k]) || std::isnan(d[k])) return std::numeric_limits<T>::quiet_NaN();
  T ts[8];
  int n = 0;
  ts[n++] = T(0);
  ts[n++] = T(1);
  for (int k = 0; k < 3; ++k) {
    if (d[k] == T(0)) continue;
    for (T face : {m[k], mx[k]}) {
      const T t = (face - a[k]) / d[k];
      if (t > T(0) && t < T(1)) ts[n++] = t;
    }
  }
  std::sort(ts, ts + n);
  T best = DistSqPntBox(a, m, mx);
  for (int i = 0; i + 1 < n; ++i) {
    const T t0 = ts[i], t1 = ts[i + 1];
    const Vec3<T> mid = a + d * ((t0 + t1) / T(2));
    T qa = T(0), qb = T(0);
    for (int k = 0; k < 3; ++k) {
      const T bound = mid[k] < m[k] ? m[k] : (mid[k] > mx[k] ? mx[k] : mid[k]);
      if (bound == mid[k]) continue;
      qa += d[k] * d[k];
      qb += T(2) * d[k] * (a[k] - bound);
    }
    T t = t1;
    if (qa > T(0)) t = std::clamp(-qb / (T(2) * qa), t0, t1);
    best = std::min({best, DistSqPntBox(a + d * t, m, mx), DistSqPntBox(a + d * t1, m, mx)});
  }
  return best;
}

template <class T>
bool BCyl<T>::IsBubColl(const Vec3<T>& c, const Vec3<T>& u, T h, T r, const Vec3<T>& b, T rb) {
  return Within(DistSqPntSeg(b, c, u * h), r + rb);
}

template <class T>
bool BCyl<T>::IsCylColl(const Vec3<T>& c1, const Vec3<T>& u1, T h1, T r1, const Vec3<T>& c2, const Vec3<T>& u2,
                        T h2, T r2) {
  return Within(DistSqSegSeg(c1, u1 * h1, c2, u2 * h2), r1 + r2);
}

template <class T>
bool BCyl<T>::IsBoxColl(const Vec3<T>& c, const Vec3<T>& u, T h, T r, const Vec3<T>& m, const Vec3<T>& mx) {
  for (int k = 0; k < 3; ++k)
    if (!(m[k] <= mx[k])) return false;
  return Within(DistSqSegBox(c, u * h, m, mx), r);
}

template class BCyl<double>;
template class BCyl<float>;
