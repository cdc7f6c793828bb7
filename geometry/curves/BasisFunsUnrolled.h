#pragma once
// The unrolled basis-and-derivatives recurrence behind DersBasisFunsFast,
// for the files that evaluate curves and surfaces by it: included where the
// degree is known, it inlines into the evaluation.

#include "foundation/math/Vec.h"

namespace basisfuns {

// inv[m] = 1 / d[m] for m < M, two at a time where T is double (one packed
// division gives both quotients, each the IEEE quotient a scalar division
// gives, so the values are the same bits).
template <class T, int M>
inline void Reciprocals(const T (&d)[M], T (&inv)[M]) {
  int m = 0;
  if constexpr (sizeof(T) == 8 && M >= 2) {
    typedef double Pair __attribute__((vector_size(16)));
    for (; m + 1 < M; m += 2) {
      const Pair q = Pair{1.0, 1.0} / Pair{d[m], d[m + 1]};
      inv[m] = q[0];
      inv[m + 1] = q[1];
    }
  }
  for (; m < M; ++m) inv[m] = T(1) / d[m];
}

// The basis and its first two derivatives from one pass of the A2.2
// recurrence (The NURBS Book eq. 2.9, applied once and twice):
//   N'_{j,p}  = p (N_{j,p-1} / (u_{j+p} - u_j) - N_{j+1,p-1} / (u_{j+p+1} - u_{j+1}))
//   N''_{j,p} = p (N'_{j,p-1} / (u_{j+p} - u_j) - N'_{j+1,p-1} / (u_{j+p+1} - u_{j+1}))
// The recurrence forms the quotients N_{j,l-1} / (knot difference of level l)
// at every level l anyway; those of level p give row 1, those of level p - 1
// give N'_{.,p-1} and so row 2. So the derivatives cost a few products and
// no division beyond the p (p + 1) / 2 reciprocals of the basis itself,
// which depend on u and the knots only and so are all taken first, side by
// side. P is the degree, fixed per instance so that every loop unrolls.
template <class T, int P>
inline void DersBasisFunsUnrolled(int i, T u, int n, const T* k, T (&ders)[4][4]) {
  T left[P + 1];
  T right[P + 1];
  T N[P + 1];
  T inv[P + 1][P + 1];  // inv[l][r]: 1 / the r-th knot difference of level l
  T q[P + 1][P + 1];    // q[l][r] = N_{r,l-1} inv[l][r]
  for (int j = 1; j <= P; ++j) {
    left[j] = u - k[i + 1 - j];
    right[j] = k[i + j] - u;
  }
  if constexpr (P > 0) {
    constexpr int M = P * (P + 1) / 2;
    T d[M], r1[M];
    int m = 0;
    for (int j = 1; j <= P; ++j)
      for (int r = 0; r < j; ++r) d[m++] = right[r + 1] + left[j - r];
    Reciprocals(d, r1);
    m = 0;
    for (int j = 1; j <= P; ++j)
      for (int r = 0; r < j; ++r) inv[j][r] = r1[m++];
  }
  N[0] = T(1);
  for (int j = 1; j <= P; ++j) {
    T saved = T(0);
    for (int r = 0; r < j; ++r) {
      const T temp = N[r] * inv[j][r];
      q[j][r] = temp;
      N[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N[j] = saved;
  }
  for (int j = 0; j <= P; ++j) ders[0][j] = N[j];
  if (n < 1) return;
  if constexpr (P == 0) {
    ders[1][0] = T(0);
    if (n >= 2) ders[2][0] = T(0);
  } else {
    // Row 1: p (q[p][r - 1] - q[p][r]), the terms outside 0 .. p - 1 zero.
    ders[1][0] = -T(P) * q[P][0];
    for (int r = 1; r < P; ++r) ders[1][r] = T(P) * (q[P][r - 1] - q[P][r]);
    ders[1][P] = T(P) * q[P][P - 1];
    if (n < 2) return;
    if constexpr (P == 1) {
      ders[2][0] = T(0);
      ders[2][1] = T(0);
    } else {
      // e[s] = N'_{s,p-1} inv[p][s], then row 2 as row 1 with e for q.
      T e[P];
      e[0] = -T(P - 1) * q[P - 1][0] * inv[P][0];
      for (int s = 1; s < P - 1; ++s) e[s] = T(P - 1) * (q[P - 1][s - 1] - q[P - 1][s]) * inv[P][s];
      e[P - 1] = T(P - 1) * q[P - 1][P - 2] * inv[P][P - 1];
      ders[2][0] = -T(P) * e[0];
      for (int r = 1; r < P; ++r) ders[2][r] = T(P) * (e[r - 1] - e[r]);
      ders[2][P] = T(P) * e[P - 1];
    }
  }
}

}  // namespace basisfuns
