#pragma once
// Free helpers of the round surface solvers of the legacy round tool: the
// in-plane line parameter and forward substitution, which the rays and the
// linear solvers of the foundation also use.

#include "foundation/math/Vec.h"

// The parameter of ProjPntToLineNorm measured in world components i and j
// only: ((p - o)_i d_i + (p - o)_j d_j) / (d_i^2 + d_j^2); 0 when the
// denominator is exactly 0 (a direction perpendicular to that plane).
template <class T>
inline T ProjPntToLineNormXY(const Vec3<T>& p, const Vec3<T>& o, const Vec3<T>& d, int i, int j) {
  const T den = d[i] * d[i] + d[j] * d[j];
  if (den == T(0)) return T(0);
  return ((p[i] - o[i]) * d[i] + (p[j] - o[j]) * d[j]) / den;
}
