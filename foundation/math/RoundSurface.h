#pragma once
// Free helpers of the round surface solvers of the legacy round tool: the
// in-plane line parameter and forward substitution, which the rays and the
// linear solvers of the foundation also use.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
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

// Solves the lower-triangular system l y = b top-down:
// y[i] = (b[i] - sum over k < i of l[i][k] y[k]) / l[i][i], i = 0 .. n-1 with
// n = b's count. y is sized to n first (DynamicArray::ReAlloc); an empty b
// changes nothing. Diagonal entries are not tested: the callers pass the unit
// lower factor of an LU decomposition.
template <class T>
void ForwardSolver(const DynamicGrid<T>& l, DynamicArray<T>& y, const DynamicArray<T>& b);
