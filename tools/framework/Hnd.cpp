#include "tools/framework/Hnd.h"

#include <cmath>

template <class T>
bool MinDistLineLine(T& s, T& t, const Vec3<T>& p1, const Vec3<T>& d1, const Vec3<T>& p2, const Vec3<T>& d2) {
  const T a = d1.Dot(d1);
  const T b = d1.Dot(d2);
  const T c = d2.Dot(d2);
  const Vec3<T> w = p2 - p1;
  const T e = d1.Dot(w);
  const T f = d2.Dot(w);
  const T m = a * c - b * b;
  if (a == T(0) || m == T(0)) return false;
  // s from the first normal equation (a*s - b*t = e): it divides by |d1|²,
  // which is never 0 here, where the second one divides by d1·d2.
  const T tt = (e * b - a * f) / m;
  const T ss = (e + b * tt) / a;
  if (!std::isfinite(ss) || !std::isfinite(tt)) return false;
  s = ss;
  t = tt;
  return true;
}

template bool MinDistLineLine<double>(double&, double&, const Vec3<double>&, const Vec3<double>&, const Vec3<double>&,
                                      const Vec3<double>&);
template bool MinDistLineLine<float>(float&, float&, const Vec3<float>&, const Vec3<float>&, const Vec3<float>&,
                                     const Vec3<float>&);
