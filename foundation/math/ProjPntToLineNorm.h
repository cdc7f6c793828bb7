#pragma once
// The foot parameter of a point on a line, shared by the ray queries, the
// plane tests and the round operations, and its form that also gives the
// foot.

// ((p - o) . d) / (d . d): the parameter of p's perpendicular foot on the line
// o + t d, which is the signed distance from o along d when d is unit (and the
// signed height above the plane through o when d is a plane's unit normal).
// 0 when d . d is exactly 0.
template <class T, class V>
inline T ProjPntToLineNorm(const V& p, const V& o, const V& d) {
  const T dd = d.Dot(d);
  if (dd == T(0)) return T(0);
  return (p - o).Dot(d) / dd;
}

// The same parameter t, and foot = a + t d: the perpendicular foot of p on
// the line (a itself for a zero d).
template <class T, class V>
inline T ProjPntToLineNorm(V& foot, const V& p, const V& a, const V& d) {
  const T t = ProjPntToLineNorm<T, V>(p, a, d);
  foot = a + d * t;
  return t;
}
